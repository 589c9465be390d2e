/*
 * Answers questions about the single global runtime and passes requests on to it. The receipt
 * getters fill an optional out pointer and return a flag, count or stored code, so a null pointer
 * still gets the answer. Weather does more: a frame update advances the pattern, turns its slots
 * into layers and binds these to the scene as distant environments. The creature calls first ask
 * for a ready think binding, then act on the profile's dungeon with the runtime's own tick, timers
 * and instance slots.
 */
#include "tk2/runtime/tk2_v1_runtime.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_weather.h"
#include "tk2/view/tk2_v1_weather_binding.h"

// The tick and champion counts and the last frame's records are the live
// record's; the scene receipt is answered as by a runtime that never drew a
// frame.

uint32_t tk2_v1_runtime_get_tick_count(void) { return g_tk2_runtime.tick_count; }

// The bytes are copied whether or not the snapshot is valid; the return value says if they count.
// The size is taken from the stored array, because out is really a pointer and its sizeof would be
// that of a pointer.
int tk2_v1_runtime_source_movement_snapshot(uint8_t out[28]) {
    const Tk2Runtime &rt = g_tk2_runtime;
    if (out) std::memcpy(out, rt.control.movement_snapshot, sizeof rt.control.movement_snapshot);
    return rt.control.movement_snapshot_valid ? 1 : 0;
}

int32_t tk2_v1_runtime_last_proceed_timers_receipt(Tk2TimerRunRecord *out) {
    if (out) *out = g_tk2_runtime.timer_run;
    return g_tk2_runtime.timer_run.ok;
}

// The pattern is copied even before the chain has started, so the return value must be read with
// it.
int tk2_v1_runtime_weather_chain_snapshot(Tk2WeatherPattern *out) {
    if (out) *out = g_tk2_runtime.weather_pattern;
    return tk2_v1_runtime_weather_chain_started();
}

int tk2_v1_runtime_weather_chain_started(void) { return g_tk2_runtime.weather_chain_started ? 1 : 0; }
int tk2_v1_runtime_weather_source_timer_pending(void) { return g_tk2_runtime.weather_pending_at_commit ? 1 : 0; }
int tk2_v1_runtime_last_spell_failure_class(void) { return g_tk2_runtime.spells.last_failure_class; }
int tk2_v1_runtime_record_pools_valid(void) { return g_tk2_runtime.pools.valid ? 1 : 0; }
uint64_t tk2_v1_runtime_dynamic_move_timer_consumptions(void) { return g_tk2_runtime.record_moves.consumptions; }
uint64_t tk2_v1_runtime_dynamic_move_successes(void) { return g_tk2_runtime.record_moves.successes; }
int tk2_v1_runtime_dynamic_move_last_failure(void) { return g_tk2_runtime.record_moves.last_failure; }
uint64_t tk2_v1_runtime_dynamic_path_attempts(void) { return g_tk2_runtime.record_moves.path_attempts; }
uint64_t tk2_v1_runtime_dynamic_path_admissions(void) { return g_tk2_runtime.record_moves.path_admissions; }
uint64_t tk2_v1_runtime_dynamic_move_queue_admissions(void) { return g_tk2_runtime.record_moves.queue_admissions; }
int tk2_v1_runtime_dynamic_path_last_failure(void) { return g_tk2_runtime.record_moves.path_last_failure; }

const char *tk2_v1_runtime_status_scope(void) {
    // A null text is answered as an empty string, so callers can print the result without a check.
    return g_tk2_runtime.status_scope ? g_tk2_runtime.status_scope : "";
}
const char *tk2_v1_runtime_status_message(void) {
    return g_tk2_runtime.status_message ? g_tk2_runtime.status_message : "";
}

int32_t tk2_v1_runtime_last_spell_failure_gdat_receipt(Tk2SpellFailureGdatReceipt *out) {
    if (out) *out = g_tk2_runtime.spells.last_failure_gdat;
    return g_tk2_runtime.spells.last_failure_gdat.valid;
}

uint32_t tk2_v1_runtime_last_timer_post_load_receipt(uint8_t out[56]) {
    const uint8_t *r = g_tk2_runtime.timer_post_load;
    if (out) std::memcpy(out, r, sizeof g_tk2_runtime.timer_post_load);
    // The receipt's first four bytes, read as little-endian, are the return value, so a caller
    // that passes null still gets them.
    return gk_le32(r);
}

int tk2_v1_runtime_last_ccm_receipt(Tk2CcmDispatchReceipt *out) {
    if (out) *out = g_tk2_runtime.last_ccm;
    return g_tk2_runtime.last_ccm_valid ? 1 : 0;
}

// The counters are filled in even while the think binding is not ready, and the leading 1 is
// fixed. The return value is what reports readiness.
int tk2_v1_runtime_floor_mecha_receipt(Tk2FloorMechaReceipt *out) {
    const Tk2RuntimeMechanismCounters &m = g_tk2_runtime.mechanisms;
    if (out)
        *out = Tk2FloorMechaReceipt{1,
                                    m.floor_successes,
                                    m.pit_successes,
                                    m.teleporter_successes,
                                    m.teleporter_failures,
                                    m.actuation_failures,
                                    {0, 0}};
    return g_tk2_runtime.think_ready ? 1 : 0;
}

// Hands out the address of the live global, not a copy, so a write through it changes the
// runtime's own value. The return value is 0 in either case and says nothing about success.
int tk2_v1_runtime_get_projectile_drain(uint32_t **out) {
    if (out) *out = &g_tk2_projectile_drain;
    return 0;
}

namespace {

// The stored weather key and style stay as they were. A count and key of 0 are enough to show that
// nothing is bound, since a bound key has its top bit set.
void clear_distant(Tk2RuntimeSceneControl &s) {
    for (Tk2DistantEnvironment &e : s.distant) e = Tk2DistantEnvironment{};
    s.distant_count = 0;
    s.distant_key = 0;
}

// The current style's weather graphics, when they carry the key the scene
// control keeps. The receipt holds every command's decoded text: one is
// kept for the thread rather than made for every tick.
const Tk2WeatherSetReceipt *keyed_weather_graphics(const Tk2Runtime &rt) {
    // Made on first use; a failed allocation gives null and is tried again on the next call. The
    // returned pointer is to this one receipt per thread, which the next call rewrites, so it must
    // not be kept across calls.
    thread_local std::unique_ptr<Tk2WeatherSetReceipt> set;
    if (!rt.profile || !rt.scene.weather_present || !rt.scene.weather_key || rt.graphics_style < 0 ||
        rt.graphics_style > 255)
        return nullptr;
    if (!set) set.reset(new (std::nothrow) Tk2WeatherSetReceipt());
    // A receipt whose check differs from the scene's weather key is refused, so layers are not
    // built from graphics other than those the scene names.
    if (!set || tk2_v1_boot_weather_gdat_receipt(rt.profile, rt.graphics_style, set.get()) != 1 || !set->valid ||
        set->check != (uint32_t)rt.scene.weather_key)
        return nullptr;
    return set.get();
}

}  // namespace

// Replaces the scene's distant layers with up to three entries, or clears them when count is 0.
// The change is all or nothing: the entries are worked out in a local array first, so a return of
// 0 leaves the earlier layers in place.
int tk2_v1_runtime_bind_weather_distant_environment(const Tk2DistantEnvironment *entries, int count) {
    Tk2Runtime &rt = g_tk2_runtime;
    if (count < 0 || count > 3 || (count > 0 && !entries)) return 0;
    if (count == 0) {
        clear_distant(rt.scene);
        return 1;
    }
    if (!rt.profile || !rt.outdoor || rt.current_map < 0 || rt.current_map > 63 || rt.graphics_style < 0 ||
        rt.graphics_style > 15)
        return 0;
    const Tk2WeatherSetReceipt *set = keyed_weather_graphics(rt);
    if (!set) return 0;
    Tk2DistantEnvironment checked[3]{};
    for (int i = 0; i < count; ++i) {
        const Tk2DistantEnvironment &e = entries[i];
        // Entry i must be for layer i, so the layers run from 0 without gaps or repeats, and the
        // first command byte must repeat the entry's kind.
        if (!e.ok || e.layer != i || !e.check || e.command[0] != e.kind) return 0;
        Tk2WeatherLayerCommand command{};
        tk2_weather_layer_command_from_bytes(e.command, &command);
        // The layer is worked out again from the entry's command bytes. This result, not the
        // caller's entry, is what gets stored once the two check values agree.
        if (tk2_v1_weather_distant_environment_receipt(set, e.kind, i, &command, &checked[i]) != 1 ||
            checked[i].check != e.check)
            return 0;
    }
    Tk2RuntimeSceneControl &s = rt.scene;
    clear_distant(s);
    for (int i = 0; i < count; ++i) s.distant[i] = checked[i];
    s.distant_count = count;
    // The top bit keeps the key from being 0, and adding 1 sets style 0 and map 0 apart from empty
    // fields. Style 2 on map 5 gives 0x80000000 | 3 << 8 | 6 = 0x80000306. The map part is at most
    // 64, so it cannot run into the style bits.
    s.distant_key = 0x80000000u | (uint32_t)(rt.graphics_style + 1) << 8 | (uint32_t)(rt.current_map + 1);
    s.distant_weather_key = s.weather_key;
    s.distant_style = rt.graphics_style;
    return 1;
}

// Advances the weather for the current tick and binds the layers it asks for. A non-null out needs
// room for three entries. Both outputs are emptied first, so an early return leaves them empty and
// not stale.
int tk2_v1_runtime_update_weather_frame(Tk2DistantEnvironment *out, int *out_count) {
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = Tk2DistantEnvironment{};
    if (out_count) *out_count = 0;
    Tk2Runtime &rt = g_tk2_runtime;
    const Tk2WeatherSetReceipt *set =
        rt.outdoor && rt.weather_chain_started ? keyed_weather_graphics(rt) : nullptr;
    // Indoors, before the chain has started or without matching graphics, the old layers are
    // dropped so that they do not stay in the scene.
    if (!set) {
        clear_distant(rt.scene);
        return 0;
    }
    const uint16_t f = set->word105;
    // An option is switched on when any bit of its group is set. A word of 0x0108 turns on the
    // intensity slot through 0x08 and the storm slot through 0x100, but not the flash; its bit 8
    // is also passed to the update on its own, as 1.
    const int options = ((f & 0x38) ? TK2_WEATHER_OPT_INTENSITY_SLOT : 0) |
                        ((f & 0x1C0) ? TK2_WEATHER_OPT_STORM_SLOT : 0) | ((f & 0x07) ? TK2_WEATHER_OPT_FLASH : 0);
    Tk2WeatherTickReport report{};
    // The weather draws from its own generator, so that the game's shared
    // one runs the same indoors and out.
    if (tk2_v1_update_weather_0(&rt.weather_pattern, rt.tick_count, options, (f >> 8) & 1, &rt.weather.seed,
                                &report) != 1 ||
        !report.ok)
        return 0;
    Tk2DistantEnvironment bound[3]{};
    int count = 0;
    // Held to 0 to 3 because the layer arrays have three places.
    const int slots = report.slot_count < 0 ? 0 : report.slot_count > 3 ? 3 : report.slot_count;
    for (; count < slots; ++count) {
        const int id = report.slots[count];
        // The first slot that cannot be used ends the loop, so count covers the good layers before
        // it. Skipping it instead would leave a gap in the layer numbers, which the binding
        // refuses.
        if (id < TK2_WEATHER_FIRST_KIND || id >= TK2_WEATHER_FIRST_KIND + TK2_WEATHER_KINDS) break;
        const Tk2WeatherCommand &c = set->commands[id - TK2_WEATHER_FIRST_KIND];
        if (c.kind != id || !c.ready) break;
        Tk2WeatherLayerCommand command{};
        command.kind = (uint8_t)id;
        // Kinds above 102 use the flip code stored with their graphics. The others follow the low
        // two bits of the flash direction, so 6 gives 2, and a negative direction gives 0.
        command.flip = id > 102 ? c.flip_code : (uint8_t)(report.flash_direction >= 0 ? report.flash_direction & 3 : 0);
        command.rect_number = c.rect_number;
        command.scale_h = command.scale_v = 64;
        if (tk2_v1_weather_distant_environment_receipt(set, id, count, &command, &bound[count]) != 1) break;
    }
    // Binding rewrites the receipt that set points to, so nothing below reads it. A count of 0
    // clears the scene's layers and still returns 1.
    const int r = tk2_v1_runtime_bind_weather_distant_environment(bound, count);
    if (r != 1) return r;
    if (out)
        for (int i = 0; i < count; ++i) out[i] = bound[i];
    if (out_count) *out_count = count;
    return 1;
}

int tk2_v1_runtime_actuator_tile_receipt(Tk2ActuatorTileReceipt *out) {
    if (!out) return 1;
    const Tk2Runtime &rt = g_tk2_runtime;
    const Tk2RuntimeMechanismCounters &m = rt.mechanisms;
    // Summed in 64 bits over the timer classes, then cut to the receipt's 32 bits, so a total of
    // 2^32 + 5 would be reported as 5.
    uint64_t dispatched = 0, no_handler = 0;
    for (int k = 0; k < TK2_TIMER_SQUARE_CLASSES; ++k) {
        dispatched += rt.class_dispatch_total[k];
        no_handler += rt.class_no_handler_total[k];
    }
    *out = Tk2ActuatorTileReceipt{1,
                                  (uint32_t)dispatched,
                                  m.wall_successes,
                                  m.floor_successes,
                                  m.pit_successes,
                                  m.door_actuations,
                                  m.teleporter_successes,
                                  m.trickwall_actuations,
                                  m.trickwall_tile_changes,
                                  m.trickwall_requeues,
                                  m.trickwall_failures,
                                  (uint32_t)no_handler,
                                  m.actuation_failures,
                                  m.door_failures,
                                  m.teleporter_failures};
    return 1;
}

int tk2_v1_runtime_think_creature_receipt(Tk2ThinkCreatureReceipt *out) {
    const Tk2Runtime &rt = g_tk2_runtime;
    // Cleared before the readiness test, so a caller told 0 holds an empty receipt and not old
    // values.
    if (out) *out = Tk2ThinkCreatureReceipt{};
    if (!rt.think_ready) return 0;
    const Tk2ThinkBinding &b = rt.think;
    if (out)
        *out = Tk2ThinkCreatureReceipt{1,          b.handled,  b.without_creature, b.with_creature, b.without_callback,
                                       b.answered_nonzero, b.answered_zero, b.last_link, b.last_map, b.last_x,
                                       b.last_y,   b.last_type, b.last_creature_type};
    return 1;
}

int tk2_v1_runtime_door_step_receipt(Tk2DoorStepReceipt *out) {
    if (out) *out = Tk2DoorStepReceipt{1, g_tk2_runtime.door_steps, g_tk2_runtime.door_requeues, 0};
    return 1;
}

int tk2_v1_runtime_caii_ready(void) { return g_tk2_runtime.caii.valid ? 1 : 0; }
// The count is read just when the slots are valid, so 0 can mean either no slots in use or no
// valid slots.
int tk2_v1_runtime_caii_alloc_count(void) { return g_tk2_runtime.caii.valid ? g_tk2_runtime.caii.in_use : 0; }
int tk2_v1_runtime_caii_init(void) { return 0; }
int tk2_v1_runtime_caii_set_slot_mode_byte(int, int) { return 0; }

namespace {

// The dungeon the creature routines may act on: bound, with the think
// binding ready (and, with `slots`, valid instance slots).
Tk2Dungeon *creature_world(bool slots) {
    Tk2Runtime &rt = g_tk2_runtime;
    if (!tk2_runtime_ensure_think_binding(&rt) || (slots && !rt.caii.valid)) return nullptr;
    return rt.profile ? rt.profile->dungeon : nullptr;
}

}  // namespace

// Asks for no instance slots, since the dungeon and the timers are all that it passes on; the
// other creature calls need the slots too.
int tk2_v1_runtime_schedule_creature_at(int map, int x, int y, uint32_t *out_ticket) {
    const Tk2Dungeon *d = creature_world(false);
    Tk2Runtime &rt = g_tk2_runtime;
    return d ? tk2_v1_creature_schedule_at(d, &rt.timers, map, rt.tick_count, x, y, out_ticket) : 0;
}

int tk2_v1_runtime_alloc_caii_at(int x, int y) {
    Tk2Dungeon *d = creature_world(true);
    Tk2Runtime &rt = g_tk2_runtime;
    // The -1 for a missing world falls under the same test as a negative answer from the lookup,
    // and the link is narrowed to 16 bits after that test.
    const int creature = d ? tk2_v1_get_creature_at(d, 0, x, y) : -1;
    return creature >= 0 ? tk2_v1_caii_alloc_to_creature(d, &rt.caii, &rt.timers, 0, rt.tick_count,
                                                         (uint16_t)creature, x, y)
                         : 0;
}

int tk2_v1_runtime_reschedule_creature_at(int x, int y) {
    Tk2Dungeon *d = creature_world(true);
    Tk2Runtime &rt = g_tk2_runtime;
    return d ? tk2_v1_caii_schedule_creature_at(d, &rt.caii, &rt.timers, 0, rt.tick_count, x, y) : 0;
}

int tk2_v1_runtime_free_caii_slot(int slot) {
    Tk2Dungeon *d = creature_world(true);
    Tk2Runtime &rt = g_tk2_runtime;
    return d ? tk2_v1_caii_free_slot(d, &rt.caii, &rt.timers, slot) : 0;
}

int tk2_v1_runtime_enqueue_source_timer(const Tk2Timer *timer, uint16_t index_word) {
    return tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, timer, index_word);
}

// The party counts once it is ready and its session record is set up; the
// commit sets both.
int32_t tk2_v1_runtime_get_champion_count(void) {
    const Tk2Runtime &rt = g_tk2_runtime;
    if (!rt.control.party_ready || !rt.control.session_ready) return 0;
    // A stored count outside 0 to 4 is answered as 0 and not clamped, so 7 gives 0, not 4.
    const int count = rt.party.champion_count;
    return count >= 0 && count <= 4 ? count : 0;
}

int tk2_v1_runtime_graphicsset_scene_receipt(Tk2V1GraphicsSetSceneReceipt *out) {
    if (out) *out = Tk2V1GraphicsSetSceneReceipt{};
    return 0;
}

void tk2_v1_runtime_last_frame_ownership(Tk2V1FrameOwnership *out) {
    if (out) *out = g_tk2_frame_ownership;
}

// Negative counts are stored as 0. The record's other fields keep what the last frame put there.
void tk2_v1_runtime_note_startup_frame_consumption(int32_t drawn, int32_t consumed) {
    g_tk2_frame_ownership.startup_frames_drawn = drawn < 0 ? 0 : drawn;
    g_tk2_frame_ownership.startup_frames_consumed = consumed < 0 ? 0 : consumed;
}

void tk2_v1_runtime_last_m11_frame_receipt(Tk2V1M11FrameReceipt *out) {
    if (out) *out = g_tk2_last_m11_frame;
}

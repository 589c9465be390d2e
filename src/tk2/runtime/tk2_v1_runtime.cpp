#include "tk2_v1_runtime.h"

#include <cstring>

#include "gk_bytes.h"
#include "tk2_runtime_creature_think.h"
#include "tk2_v1_caii_alloc.h"
#include "tk2_v1_runtime_record.h"

// The tick and champion counts and the last frame's records are the live
// record's; the scene receipt is answered as by a runtime that never drew a
// frame.

uint32_t tk2_v1_runtime_get_tick_count(void) { return g_tk2_runtime.tick_count; }

int tk2_v1_runtime_source_movement_snapshot(uint8_t out[28]) {
    const Tk2Runtime &rt = g_tk2_runtime;
    if (out) std::memcpy(out, rt.control.movement_snapshot, sizeof rt.control.movement_snapshot);
    return rt.control.movement_snapshot_valid ? 1 : 0;
}

int32_t tk2_v1_runtime_last_proceed_timers_receipt(Tk2TimerRunRecord *out) {
    if (out) *out = g_tk2_runtime.timer_run;
    return g_tk2_runtime.timer_run.ok;
}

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
    return gk_le32(r);
}

int tk2_v1_runtime_last_ccm_receipt(Tk2CcmDispatchReceipt *out) {
    if (out) *out = g_tk2_runtime.last_ccm;
    return g_tk2_runtime.last_ccm_valid ? 1 : 0;
}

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

int tk2_v1_runtime_get_projectile_drain(uint32_t **out) {
    if (out) *out = &g_tk2_projectile_drain;
    return 0;
}

int tk2_v1_runtime_actuator_tile_receipt(Tk2ActuatorTileReceipt *out) {
    if (!out) return 1;
    const Tk2Runtime &rt = g_tk2_runtime;
    const Tk2RuntimeMechanismCounters &m = rt.mechanisms;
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

int tk2_v1_runtime_schedule_creature_at(int map, int x, int y, uint32_t *out_ticket) {
    const Tk2Dungeon *d = creature_world(false);
    Tk2Runtime &rt = g_tk2_runtime;
    return d ? tk2_v1_creature_schedule_at(d, &rt.timers, map, rt.tick_count, x, y, out_ticket) : 0;
}

int tk2_v1_runtime_alloc_caii_at(int x, int y) {
    Tk2Dungeon *d = creature_world(true);
    Tk2Runtime &rt = g_tk2_runtime;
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

void tk2_v1_runtime_last_m11_frame_receipt(Tk2V1M11FrameReceipt *out) {
    if (out) *out = g_tk2_last_m11_frame;
}

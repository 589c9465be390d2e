/*
 * Gives the rest of the program a flat C-style interface to the shared runtime state: callbacks,
 * last-event values, receipts, the text overlay, door actions and save examination. The functions
 * keep no state of their own; they read or write the global runtime, reaching the dungeon through
 * the bound profile, so a profile must be bound before map queries give real answers. Door actions
 * do not touch the map here but go into the timer queue. Save imports load and parse a candidate,
 * then report through a result struct without replacing the running game.
 */
#include "tk2/runtime/tk2_v1_runtime_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/saves/tk2_v1_original_save_probe.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/saves/tk2_v1_session.h"

namespace {

// This is 2 MiB (2,097,152 bytes), the upper limit for one save read. The buffers of this size
// live in vectors, so they take heap and not stack.
constexpr size_t kSlotBuffer = 2u << 20;
constexpr int kFmTownsEdition = 3;

Tk2Runtime &rt() { return g_tk2_runtime; }

const Tk2Dungeon *bound_dungeon() { return rt().profile ? rt().profile->dungeon : nullptr; }

// A raw tile keeps its type in bits 5-7, and type 4 is a door: 0x83 >> 5 is 4, so it passes. Only
// the map number is checked here; a negative raw tile counts as no door. The tile is left
// unwritten when the map is refused, which is why callers start it at -1.
bool is_door_square(const Tk2Dungeon *d, int map, int x, int y, int *tile) {
    if (!d || map < 0 || map >= d->map_count) return false;
    *tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    return *tile >= 0 && ((*tile >> 5) & 7) == 4;
}

// Three answers mean an empty square: a negative one, the end marker and the free marker. Anything
// else is a link to a first record.
bool has_records(const Tk2Dungeon *d, int map, int x, int y) {
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    return first >= 0 && first != TK2_LINK_END && first != TK2_LINK_FREE;
}

// The struct is copied member by member, so the runtime takes over whatever the fresh overlay
// holds. The caller must not destroy its own copy after this call, and the old overlay has to be
// released before the assignment overwrites it.
void replace_overlay(const Tk2I18nOverlay &fresh) {
    if (rt().text_valid) tk2_v1_i18n_destroy(&rt().text);
    rt().text = fresh;
    rt().text_valid = 1;
}

}  // namespace

int tk2_v1_runtime_load_save_slot(const char *root, int slot) {
    std::vector<uint8_t> buffer(kSlotBuffer);
    size_t n = 0;
    tk2_sl_load(root, slot, buffer.data(), buffer.size(), &n);
    return -1;
}

int tk2_v1_runtime_load_last_session(const char *root) {
    std::vector<uint8_t> buffer(kSlotBuffer);
    size_t n = 0;
    tk2_sl_load_last_session(root, buffer.data(), buffer.size(), &n);
    return -1;
}

int tk2_v1_runtime_restore_save_candidate(void) { return -1; }

// The receipt is filled but the answer is 0 on every path, so callers learn from the receipt
// alone. Its kind is 2 with a profile and 1 without one, and a save name too long for the field is
// cut short and still terminated.
int tk2_v1_runtime_quicksave_boot_profile_with_receipt(const Tk2BootProfile *profile, Tk2QuickSaveReceipt *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->tag, "SAVE", 4);
    r->kind = profile ? 2 : 1;
    if (profile && profile->save_name) std::snprintf(r->name, sizeof r->name, "%s", profile->save_name);
    return 0;
}

void tk2_v1_runtime_set_move_callback(Tk2MoveCallback fn) { rt().host.moved = fn; }
void tk2_v1_runtime_set_turn_callback(Tk2TurnCallback fn) { rt().host.turned = fn; }
void tk2_v1_runtime_set_stairs_callback(Tk2StairsCallback fn) { rt().host.stairs = fn; }

// The context pointer is shared by both callbacks, so registering a new pair replaces all three
// values together.
void tk2_v1_runtime_set_cdda_callback(Tk2CdAudioCallback play, Tk2CdAudioCallback stop, void *context) {
    rt().cd_play = play;
    rt().cd_stop = stop;
    rt().cd_context = context;
}

// The test is on the profile's position pointer; the dungeon pointer is not looked at.
int tk2_v1_runtime_has_dungeon_data(void) { return rt().profile && rt().profile->position ? 1 : 0; }
int tk2_v1_runtime_last_render_failure_stage(void) { return g_tk2_last_render_failure_stage; }

namespace {

template <class T>
int copy_when_valid(const T &kept, T *out) {
    // With no place to copy to, the answer is 0 even when a valid receipt is kept. Otherwise the
    // caller's struct is overwritten in both cases: with the receipt, or with a value-initialised
    // one when none is valid, so no stale fields survive.
    if (!out) return 0;
    *out = kept.valid ? kept : T{};
    return kept.valid ? 1 : 0;
}

}  // namespace

int tk2_v1_runtime_last_missile_impact_receipt(Tk2MissileImpact *out) {
    return copy_when_valid(g_tk2_last_missile_impact, out);
}
int tk2_v1_runtime_last_creature_damage_receipt(Tk2CreatureDamage *out) {
    return copy_when_valid(g_tk2_last_creature_damage, out);
}
int tk2_v1_runtime_last_wield_attack_receipt(Tk2WieldAttackReceipt *out) {
    return copy_when_valid(g_tk2_last_wield_attack, out);
}
int tk2_v1_runtime_last_perform_move_receipt(Tk2PerformMovePlan *out) {
    return copy_when_valid(g_tk2_last_perform_move, out);
}

int tk2_v1_runtime_set_map_wall_gfx_list(const uint8_t *list, int length) {
    Tk2RuntimeOrnaments &o = rt().ornaments;
    // The old list is cleared before the new one is checked, so a refused list leaves the map with
    // no wall ornaments. A length of 0 is a plain clear and answers 0; a null list with length 5
    // answers -1.
    std::memset(o.wall, 0, sizeof o.wall);
    o.wall_count = 0;
    if (!list || length < 1 || length > TK2_RUNTIME_ORNAMENTS) return length == 0 ? 0 : -1;
    std::memcpy(o.wall, list, (size_t)length);
    o.wall_count = length;
    return 0;
}
int tk2_v1_runtime_is_sleeping(void) { return rt().control.sleeping; }
void tk2_v1_runtime_set_sleeping(int flag) { rt().control.sleeping = flag ? 1 : 0; }

int32_t tk2_v1_runtime_get_leader_hand_object(void) {
    // Before the session is ready the stored hand link is not exposed, and 0 stands for nothing
    // held.
    return rt().control.session_ready ? rt().hands.leader_hand_link : 0;
}

int tk2_v1_runtime_get_session_snapshot(Tk2SessionRecord *out) {
    // Both flags are needed because the copy is of the whole record. On 0 the caller's struct is
    // left as it was.
    if (!out || !rt().control.party_ready || !rt().control.session_ready) return 0;
    *out = rt().session;
    return 1;
}

int tk2_v1_runtime_get_square_type(int map, int x, int y) {
    const Tk2Dungeon *d = bound_dungeon();
    if (!d) return -1;
    return tk2_v1_dungeon_get_square_type(d, map, x, y);
}

// Answers 0 once a timer is queued and -1 when the door is refused or the queue does not take it.
// The door itself does not change during this call.
int tk2_v1_runtime_door_action(int map, int x, int y, int cell, int action) {
    const Tk2Dungeon *d = bound_dungeon();
    int tile = -1;
    // Needs a committed game on that map with its records; squares are one
    // byte in every layout, so only type 4 is a door.
    if (!d || !rt().profile->committed || !rt().control.party_ready || map != rt().current_map ||
        !is_door_square(d, map, x, y, &tile) || !has_records(d, map, x, y))
        return -1;
    Tk2Timer t{};
    // The low 24 bits hold the due tick, one after the present, and the top 8 bits hold the map.
    // Tick 0x10 on map 3 gives 0x03000011. The mask makes the tick wrap within its 24 bits instead
    // of spilling into the map number.
    t.due_map = ((rt().tick_count + 1) & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = 4;
    // The square is packed with y in the high byte: x 7, y 5 gives 0x0507.
    t.word_a = (uint16_t)((y & 0xFF) << 8 | (x & 0xFF));
    // Action 0 is queued as 2 and other actions keep their low byte. The cell is cut to 0-3, so
    // action 0 with cell 6 gives 0x0202.
    t.word_b = (uint16_t)((action == 0 ? 2 : action) << 8 | (cell & 3));
    return tk2_v1_source_timer_enqueue(&rt().timers, &t, 0) == 0 ? 0 : -1;
}

int tk2_v1_runtime_get_door_state(int map, int x, int y) {
    const Tk2Dungeon *d = bound_dungeon();
    int tile = -1;
    if (!d || map < 0 || map >= d->map_count) return -1;
    if (!is_door_square(d, map, x, y, &tile)) return -1;
    // The low three bits of a door tile are its state, so the answer is 0-7, and -1 is free to
    // mean no door. Tile 0x83 gives 3.
    return tile & 7;
}

int tk2_v1_runtime_invoke_square_actuators(void) { return -1; }
int tk2_v1_runtime_invoke_actuator(void) { return -1; }
int tk2_v1_runtime_enter_shop(void) { return -1; }
int tk2_v1_runtime_leave_shop(void) { return -1; }
int tk2_v1_runtime_buy_from_shop(void) { return -1; }
int tk2_v1_runtime_sell_to_shop(void) { return -1; }
int tk2_v1_runtime_npc_interact(void) { return -1; }
int32_t tk2_v1_runtime_get_last_npc_id(void) { return rt().events.last_npc_id; }
int32_t tk2_v1_runtime_get_last_npc_dialog_line(void) { return rt().events.last_npc_line; }

// No trigger records are bound: nothing ever fires.
int tk2_v1_runtime_signal_item_used(void) { return 0; }
int tk2_v1_runtime_signal_combat_ended(void) { return 0; }

const char *tk2_v1_runtime_get_last_target_message(void) {
    // The pointer leads into the runtime's own buffer: the caller must not free it, and should
    // copy the text if it has to outlast the next message.
    return rt().events.last_target_message[0] ? rt().events.last_target_message : nullptr;
}
int32_t tk2_v1_runtime_get_last_spawn_instance_id(void) { return rt().events.last_spawn_instance; }
int32_t tk2_v1_runtime_get_last_spawn_ai(void) { return rt().events.last_spawn_ai; }
int32_t tk2_v1_runtime_get_last_spawn_x(void) { return rt().events.last_spawn_x; }
int32_t tk2_v1_runtime_get_last_spawn_y(void) { return rt().events.last_spawn_y; }
int32_t tk2_v1_runtime_get_last_spawn_level(void) { return rt().events.last_spawn_level; }
int32_t tk2_v1_runtime_get_spawn_count(void) { return rt().events.spawn_count; }
int32_t tk2_v1_runtime_get_last_actuator_type(void) { return rt().events.last_actuator_type; }
int32_t tk2_v1_runtime_get_last_actuator_x(void) { return rt().events.last_actuator_x; }
int32_t tk2_v1_runtime_get_last_actuator_y(void) { return rt().events.last_actuator_y; }
int32_t tk2_v1_runtime_get_last_actuator_level(void) { return rt().events.last_actuator_level; }
int32_t tk2_v1_runtime_get_actuator_count(void) { return rt().events.actuator_count; }
int32_t tk2_v1_runtime_get_last_generated_object(void) { return rt().events.last_generated_object; }
int32_t tk2_v1_runtime_get_last_projectile_slot(void) { return rt().events.last_projectile_slot; }
int32_t tk2_v1_runtime_get_projectile_actuator_count(void) { return rt().events.projectile_actuator_count; }
int32_t tk2_v1_runtime_get_minion_count(void) { return rt().events.minion_count; }

int tk2_v1_runtime_get_minion_assoc(int index, uint64_t *out) {
    // The fixed limit of 16 holds even if the count is larger. A null output still gets 0 for a
    // valid index, so the call can serve as a test for existence.
    if (index < 0 || index >= 16 || index >= rt().events.minion_count) return -1;
    if (out) *out = rt().events.minion_assoc[index];
    return 0;
}

uint32_t tk2_v1_runtime_get_weather_seed(void) { return rt().weather_seed; }
void tk2_v1_runtime_set_weather_seed(uint32_t) {}

// Two flags have to agree: the first says the runtime holds an overlay, the second is the
// overlay's own mark.
int tk2_v1_runtime_i18n_ready(void) { return rt().text_valid && rt().text.valid ? 1 : 0; }

const uint8_t *tk2_v1_runtime_i18n_text(int category, int index, int entry, uint32_t *out_length) {
    // The length is cleared first, so a caller that gets null because no overlay is ready also
    // reads 0.
    if (out_length) *out_length = 0;
    if (!tk2_v1_runtime_i18n_ready()) return nullptr;
    return tk2_v1_i18n_query_text(&rt().text, category, index, entry, out_length);
}

const uint8_t *tk2_v1_runtime_query_gdat_text_override(const void *, int category, int index, int entry,
                                                       uint32_t *out_length) {
    if (out_length) *out_length = 0;
    // Category, index and entry each have to fit in one byte. The first parameter takes no part in
    // the lookup.
    if (category < 0 || category > 255 || index < 0 || index > 255 || entry < 0 || entry > 255) return nullptr;
    return tk2_v1_runtime_i18n_text(category, index, entry, out_length);
}

int tk2_v1_runtime_bind_fmtowns_english_text_companion(const uint8_t *bytes, size_t size) {
    if (!rt().profile || rt().profile->edition != kFmTownsEdition || !bytes || size < 2) return 0;
    {
        // A throwaway loader reads the bytes first, only to learn the entry count and byte order.
        // It is freed before the verdict is used, so both outcomes release it.
        auto l = std::make_unique<Tk2GdatLoader>();
        if (tk2_v1_asset_loader_init(l.get(), bytes, size) != 0) return 0;
        // The first word is read in the byte order the loader found. The size check above
        // guarantees the two bytes it needs.
        const bool fits = l->entry_count > 1 && gk_u16(bytes, l->big_endian != 0) == 0x8005;
        tk2_v1_asset_loader_free(l.get());
        if (!fits) return 0;
    }
    // The old overlay goes before the new one is loaded, so a failed load from here on leaves no
    // text bound. The built-in bind below differs: it keeps the earlier overlay until its own load
    // has succeeded.
    if (rt().text_valid) {
        tk2_v1_i18n_destroy(&rt().text);
        rt().text_valid = 0;
    }
    Tk2I18nOverlay fresh;
    tk2_v1_i18n_init(&fresh);
    if (!tk2_v1_i18n_load_english_overlay(&fresh, bytes, size)) {
        tk2_v1_i18n_destroy(&fresh);
        return 0;
    }
    // The locale is set on the local copy, so the runtime receives an overlay that is ready for
    // queries.
    tk2_v1_i18n_set_locale(&fresh, TK2_LOCALE_ENGLISH);
    replace_overlay(fresh);
    return 1;
}

int tk2_v1_runtime_bind_fmtowns_builtin_l10n_overlay(void) {
    if (!rt().profile || rt().profile->edition != kFmTownsEdition) return 0;
    Tk2I18nOverlay fresh;
    tk2_v1_i18n_init(&fresh);
    if (!tk2_v1_i18n_load_builtin_english_overlay(&fresh)) {
        tk2_v1_i18n_destroy(&fresh);
        return 0;
    }
    replace_overlay(fresh);
    return 1;
}

const char *tk2_v1_runtime_source_evidence(void) {
    return "Title C runtime host interface: the boot and frame gates of the original\n"
           "program, its save-slot reads, the door action that queues an actuate\n"
           "timer, and the weather transition generator's seed.\n";
}

// The answer is 0 on every path, and the result struct carries the outcome. Status 2 means the
// entry was refused or could not be read in full; status 3 means it was read, with the parsed
// field telling whether the parser accepted it. The parsed candidate is freed on return.
int tk2_v1_runtime_import_wmsave_receipted_candidate(const Tk2SaveCorpusEntry *entry, Tk2ImportResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    result->status = 2;
    if (!entry || (entry->kind != 1 && entry->kind != 2) || entry->payload_length == 0 || !entry->path[0]) return 0;
    std::vector<uint8_t> buffer(kSlotBuffer);
    size_t n = 0;
    // The number of bytes read must equal the length in the entry, so a file that has since become
    // shorter or longer is refused.
    if (!tk2_v1_wmsave_corpus_load_receipted_candidate(entry, buffer.data(), buffer.size(), &n) ||
        n != entry->payload_length)
        return 0;
    auto candidate = std::make_unique<Tk2SaveCandidate>();
    result->parsed = tk2_v1_session_parse_save_candidate(candidate.get(), buffer.data(), n) == 0 ? 1 : 0;
    result->kind = entry->kind;
    result->payload_length = n;
    result->status = 3;
    return 0;
}

int tk2_v1_runtime_import_original_wmsave_state_entry(const char *folder,
                                                      const Tk2V1OriginalSaveStateEntry *chosen,
                                                      Tk2V1OriginalSaveImportReceipt *out) {
    if (!out) return 0;
    *out = Tk2V1OriginalSaveImportReceipt{};
    out->status = 2;
    if (!folder || !chosen || (chosen->kind != 1 && chosen->kind != 2)) return 0;
    // The listing is made afresh: a chosen save the folder no longer holds
    // unchanged is not taken.
    auto full = std::make_unique<Tk2SaveStateProbe>();
    if (!tk2_v1_wmsave_state_corpus_probe_ordered(folder, chosen->big_endian ? 1 : 0, full.get()))
        return 0;
    auto listing = std::make_unique<Tk2V1OriginalSaveStateProbe>();
    tk2_v1_original_save_state_probe_from_corpus(full.get(), listing.get());
    // The loop below uses one index for both lists, so they must have the same number of entries.
    if (!tk2_v1_original_save_state_probe_complete(listing.get()) ||
        listing->entry_count != full->entry_count)
        return 0;
    // Set before the search, so 3 also remains when no entry equals the chosen one. A match
    // replaces it with the status of its own examination, which can be 2 again.
    out->status = 3;
    for (int i = 0; i < listing->entry_count; ++i) {
        if (!tk2_v1_original_save_state_entry_equal(&listing->entries[i], chosen)) continue;
        // Examined like any listed save; the running game is not replaced,
        // so none of the three taken-over words is set.
        Tk2ImportResult examined;
        tk2_v1_runtime_import_wmsave_receipted_candidate(&full->entries[i].scan, &examined);
        out->status = examined.status;
        break;
    }
    return 0;
}

int tk2_v1_runtime_import_wmsave_corpus(const char *folder, Tk2ImportResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    result->status = 2;
    if (!folder) return 0;
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    if (!tk2_v1_wmsave_corpus_scan(folder, scan.get()) || scan->entry_count == 0 ||
        !scan->first_accepted_path[0])
        return 0;
    // The scan names its first accepted save by path, so the entry is found by comparing paths,
    // bounded by the field size. If no entry has that path, the result keeps its cleared fields
    // and gets status 3.
    for (int i = 0; i < scan->entry_count; ++i)
        if (std::strncmp(scan->entries[i].path, scan->first_accepted_path,
                         sizeof scan->entries[i].path) == 0)
            return tk2_v1_runtime_import_wmsave_receipted_candidate(&scan->entries[i], result);
    result->status = 3;
    return 0;
}

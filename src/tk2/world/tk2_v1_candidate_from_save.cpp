// A game-load candidate from a saved game's load record: built whole in a
// scratch candidate that replaces the caller's only on success, so a failed
// build keeps whatever the caller held (an earlier save's candidate too).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_suppress_reader.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/world/tk2_v1_local_dyn.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// Turns the graphics data's start hour into a tick offset: hour 6 gives 8190, and the last hour,
// 23, gives 31395.
constexpr int k_ticks_per_hour = 1365;
constexpr int k_saved_timers = 120;  // the load record's table
const uint8_t k_all_bits[2] = {0xFF, 0xFF};

// The savegame buffer and the first of the global bytes, read again from
// the payload the record came from (the record keeps only their checks).
bool read_buffer(const uint8_t *save, size_t size, const Tk2SaveFixedStateReceipt &fixed,
                 uint8_t buffer[TK2_SAVE_SAVEGAME_BUFFER_BYTES], uint8_t *first_global) {
    // The packed part of the save begins right after the dungeon prefix. A prefix as long as the
    // payload or longer is refused, which also keeps the size below from wrapping around.
    const uint64_t base = fixed.dungeon.prefix_length;
    if (!save || base >= size) return false;
    Tk2SuppressReader reader;
    tk2_suppress_reader_init(&reader, save + base, (size_t)(size - base));
    uint8_t flags[8], bytes[64], words[128];
    // The reader moves forward through the stream, so the buffer has to be read before the global
    // bytes that follow it.
    if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_savegame_buffer(),
                                 TK2_SAVE_SAVEGAME_BUFFER_BYTES, buffer, 0) != 0 ||
        tk2_wmsave_read_fixed_globals(&reader, k_all_bits, flags, bytes, words) != 0)
        return false;
    // The payload must be the one the record was restored from.
    const bool be = fixed.dungeon.big_endian != 0;
    // The first two words, read in the save's byte order, are compared with those kept in the
    // record. This catches a payload from another save before any of the buffer is used.
    if ((be ? gk_be32(buffer) : gk_le32(buffer)) != fixed.word0 ||
        (be ? gk_be32(buffer + 4) : gk_le32(buffer + 4)) != fixed.word1) return false;
    *first_global = bytes[0];
    return true;
}

// Gathers the checks that need no allocation, so an unfit record is turned away before anything is
// built. The test that the leader is below the champion count is what lets the init index the
// champions by leader later.
bool record_ready(const Tk2SaveLoadRecord *r, const Tk2SaveCandidateSources *s) {
    if (!r || !s || r->magic != TK2_SAVE_LOAD_RECORD_MAGIC ||
        !tk2_v1_save_load_record_is_playable(r) || !r->fixed.valid || !r->set.valid ||
        !r->set.records_ready)
        return false;
    if (!s->save || s->size == 0 || !s->graphics ||
        !s->graphics->ready || !s->sound || !s->sound->valid || s->caii_capacity <= 0)
        return false;
    const Tk2SaveFixedStateReceipt &f = r->fixed;
    return f.timer_count > 0 && f.timer_count <= k_saved_timers && f.champion_count >= 1 &&
           f.champion_count <= 4 && f.leader < f.champion_count;
}

}  // namespace

// Needs the candidate's dungeon and graphics in place, since the weather zone comes from them and
// not from the save. The pattern is built in a local and the clock, seed and flags are set only
// after its checks pass.
int tk2_v1_game_load_restore_saved_weather(Tk2GameLoadCandidate *c, const Tk2SaveLoadRecord *r,
                                           const uint8_t *b, uint8_t first_global) {
    if (!c || !r || !b || !c->graphics || !c->graphics->ready || !r->fixed.valid) return 0;
    const int map = r->fixed.current_map;
    int zone = -1;
    if (map >= c->dungeon.map_count ||
        !tk2_v1_game_load_weather_zone(&c->dungeon, c->graphics, map, &zone) || zone > 4)
        return 0;
    uint16_t start_hour = 0;
    // A missing start hour is no error and counts as 0.
    if (!tk2_v1_query_gdat_entry_data_index(c->graphics, 3, 0, 11, 0, &start_hour)) start_hour = 0;
    const bool be = r->fixed.dungeon.big_endian != 0;
    Tk2WeatherPattern w{};
    w.pattern = (uint16_t)zone;
    // The save holds this as a four-byte number of which the lowest byte is kept; reading it in
    // the save's byte order first makes that the same byte for both layouts.
    w.outdoor = (uint8_t)((be ? gk_be32(b + 42) : gk_le32(b + 42)) & 0xFF);
    w.step_count = b[54];
    w.row = b[55];
    w.step_scale = b[51];
    const uint16_t intensity = gk_u16(b + 52, be);
    w.next_hour_tick = be ? gk_be32(b + 56) : gk_le32(b + 56);
    w.hour_offset = (start_hour > 23 ? 23 : start_hour) * k_ticks_per_hour;
    w.storm_counter = b[50];
    w.last_intensity_byte = b[49];
    w.flash_flag = b[46];
    w.storm_flag = b[48];
    w.direction = b[47];
    w.forced_storm = 1;
    // An intensity of 256 or more, or a non-zero one without a step scale, is refused. The check
    // precedes the cast to a signed word, so the cast cannot change the value.
    if (w.row > 3 || intensity >= 256 || (intensity != 0 && w.step_scale == 0)) {
        c->weather = Tk2WeatherPattern{};
        return 0;
    }
    w.intensity = (int16_t)intensity;
    c->weather = w;
    c->game_tick = r->fixed.word0;
    c->weather_seed = r->fixed.word1;
    c->weather_on = 1;
    c->weather_flag = first_global;
    c->weather_flag_present = 1;
    c->weather_last = 0;
    return 1;
}

// Clears the snapshot, then turns three words at bytes 30, 32 and 34 of the buffer from the save's
// byte order into the machine's. They are copied bytewise, which needs no alignment in the
// snapshot.
void tk2_v1_game_load_restore_saved_movement(Tk2GameLoadCandidate *c, const uint8_t *b,
                                             int big_endian) {
    if (!c || !b) return;
    std::memset(c->movement_snapshot, 0, sizeof c->movement_snapshot);
    for (int i = 0; i < 3; ++i) {
        const uint16_t v = gk_u16(b + 30 + 2 * i, big_endian != 0);
        std::memcpy(c->movement_snapshot + 2 * i, &v, sizeof v);
    }
    const int16_t marker = -2;
    std::memcpy(c->movement_snapshot + 26, &marker, sizeof marker);
    c->movement_valid = 1;
}

// Returns 1 with the target replaced, or 0 with the target as it was. The target is freed near the
// end, so it must hold something the free call accepts. The order of the stages matters: pool
// before dungeon records, graphics before weather, and the current map before the map's tables.
int tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(
    Tk2GameLoadCandidate *target, const Tk2SaveLoadRecord *r, const Tk2SaveCandidateSources *s) {
    if (!target || !record_ready(r, s)) return 0;
    const Tk2SaveFixedStateReceipt &f = r->fixed;
    uint8_t buffer[TK2_SAVE_SAVEGAME_BUFFER_BYTES];
    uint8_t first_global = 0;
    if (!read_buffer(s->save, s->size, f, buffer, &first_global)) return 0;
    // A zero seed would leave the game's random sequence stuck.
    const uint32_t seed = f.dungeon.prefix_check ^ f.timer_check ^ f.running_check;
    if (seed == 0) return 0;

    // Starts with every member in a defined state, because fail may hand the candidate to the free
    // call when only part of it has been filled.
    auto scratch = std::unique_ptr<Tk2GameLoadCandidate>(new (std::nothrow) Tk2GameLoadCandidate{});
    if (!scratch) return 0;
    Tk2GameLoadCandidate *c = scratch.get();
    c->magic = TK2_GAME_LOAD_CANDIDATE_MAGIC;
    // The smart pointer releases only the structure itself; buffers held through plain pointers,
    // such as the timers and the heap, need this call.
    auto fail = [&] {
        tk2_v1_game_load_runtime_session_candidate_free(c);
        return 0;
    };
    // The save's prefix is the dungeon as it was saved, in the file's layout.
    if (tk2_v1_dungeon_load(&c->dungeon, s->save, (size_t)f.dungeon.prefix_length) != 0 ||
        !c->dungeon.image || !tk2_v1_record_pool_set_clone(&c->pool, &r->set) || !c->pool.valid ||
        !tk2_v1_caii_source_owner_init(&c->ai_source, s->graphics, &c->dungeon) ||
        !tk2_v1_game_load_sound_owner_clone(&c->sound, s->sound) || !r->map_owner.layout ||
        !tk2_v1_wmsave_map_owner_clone_runtime_underlay(&c->map_owner, &r->map_owner, &c->map_layout))
        return fail();
    // The owner's layout lives in the load record, which the candidate
    // outlives: it keeps its own copy.
    c->map_layout = *r->map_owner.layout;
    c->pool.records_ready = 1;
    // Squares and records of the loaded dungeon are brought up to the restored state from the
    // record and from the pool cloned above, so the pool must be ready first.
    if (!tk2_v1_wmsave_dungeon_take_square_links(&c->dungeon, r) ||
        !tk2_v1_wmsave_dungeon_take_restored_records(&c->dungeon, &c->pool))
        return fail();

    c->timers = static_cast<Tk2Timer *>(std::malloc(k_saved_timers * sizeof(Tk2Timer)));
    c->heap = static_cast<int16_t *>(std::malloc(k_saved_timers * sizeof(int16_t)));
    if (!c->timers || !c->heap ||
        !tk2_v1_timer_queue_init(&c->queue, c->timers, c->heap, k_saved_timers))
        return fail();
    // The record's own queue when the resume built it, else the saved table.
    const bool queued = r->queue_materialized && r->queue_timers && r->queue_heap &&
                        r->queue_capacity == k_saved_timers;
    // Copies the full table from either source, which is why the record's own queue counts only
    // when its capacity is exactly 120.
    std::memcpy(c->timers, queued ? r->queue_timers : r->timers, sizeof r->timers);
    for (int i = 0; i < k_saved_timers; ++i) {
        c->heap[i] = queued ? r->queue_heap[i] : (int16_t)r->heap[i];
        // The heap entries in use must each name a timer that exists and has a type. The unsigned
        // cast covers negative indices too: -1 becomes 65535 and fails the range test.
        if (i < f.timer_count && ((uint16_t)c->heap[i] >= k_saved_timers || c->timers[c->heap[i]].type == 0))
            return fail();
    }
    c->queue.count = queued ? r->queue.count : f.timer_count;
    c->queue.extent = (int16_t)r->timer_used_end;
    c->queue.free_head = (int16_t)r->timer_free_head;
    c->queue.now = f.word0;
    c->timer_capacity = k_saved_timers;

    // The slots the load gave the save's creatures, whose think timers are
    // in the table copied above; a record made without them starts empty.
    const Tk2CaiiSlots &made = r->creatures.slots;
    if (r->creatures.runtime_ok && made.valid && made.slots && made.capacity > 0) {
        if (!tk2_v1_caii_array_init(&c->caii_slots, made.capacity)) return fail();
        std::memcpy(c->caii_slots.slots, made.slots, (size_t)made.capacity * sizeof(Tk2CaiiSlot));
        c->caii_slots.in_use = made.in_use;
    } else if (!tk2_v1_caii_array_init(&c->caii_slots, s->caii_capacity) || !c->caii_slots.slots) {
        return fail();
    }
    // The graphics are borrowed, not copied, so they must stay alive as long as the candidate. The
    // weather restore below reads them from here.
    c->graphics = s->graphics;

    const bool be = f.dungeon.big_endian != 0;
    Tk2CandidateParty &party = c->party_state;
    static_assert(sizeof(Tk2CandidateChampion) == sizeof r->champions[0]);
    std::memcpy(party.champions, r->champions, (size_t)f.champion_count * sizeof r->champions[0]);
    party.champion_count = f.champion_count;
    party.leader = f.leader;
    party.present = 1;
    c->leader_hand = r->hand;
    // With either of these two values in the saved hand, the word at byte 195 of the leader's
    // champion record is used instead. If that is 0xFFFF, the saved value stays: hand 0xFFFE
    // remains 0xFFFE.
    if (r->hand == 0xFFFE || r->hand == 0xFFFF) {
        const uint16_t slot = gk_u16(r->champions[f.leader] + 195, be);
        if (slot != 0xFFFF) c->leader_hand = slot;
    }
    c->selection_leader = f.leader;
    c->selection_count = 0;

    const uint16_t map = f.current_map;
    c->start_map = map;
    c->start_x = (uint8_t)f.party_x;
    c->start_y = (uint8_t)f.party_y;
    c->start_facing = (uint8_t)(f.facing & 3);
    c->party_map = map;
    c->party_x = c->start_x;
    c->party_y = c->start_y;
    c->party_facing = c->start_facing;
    party.map = map;

    if (!tk2_v1_game_load_restore_saved_weather(c, r, buffer, first_global)) return fail();
    tk2_v1_game_load_restore_saved_movement(c, buffer, be);
    if (!(map & 0x8000)) {
        c->map_change_valid = 1;
        c->map_change_map = map;
        c->map_change_pending = -1;
    }
    // Set to no map at all, so that the call below selects the saved map from a clean start.
    c->current_map = -1;
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 1)) return fail();

    c->id1 = 1;
    c->id2 = seed;
    c->id3 = 1;
    // The map's tables know a saved game from a new one.
    c->from_save = 1;
    {
        auto prelude = std::make_unique<Tk2LocalDynPrelude>();
        auto effects = std::make_unique<Tk2LocalDynRecordEffects>();
        Tk2LocalDynMapScan scan{};
        // The chain stops at the first failure, and its order is fixed: the record effects work
        // from both the prelude and the scan.
        const bool ok = tk2_v1_game_load_local_dyn_prelude_init(prelude.get(), c) == 1 &&
                        tk2_v1_game_load_local_dyn_map_scan_init(&scan, c) == 1 &&
                        tk2_v1_game_load_local_dyn_record_effects_init(effects.get(), c,
                                                                       prelude.get(), &scan) == 1;
        tk2_v1_game_load_local_dyn_map_scan_free(&scan);
        if (!ok) return fail();
        c->prelude_check = prelude->check;
        c->scan_check = scan.check;
        c->effects_check = effects->check;
    }
    // Folds the sources' checks, the timer count and the champion count into one number, kept as
    // id3. The result depends on the order of the folds, so moving one changes the id of every
    // candidate. A result of 0 is refused.
    uint32_t x = seed ^ 0x52534D57u;
    for (uint32_t v : {c->sound.check, c->ai_source.check, (uint32_t)f.timer_count})
        x = gk_fnv1_32_word(x, v);
    x = gk_fnv1_32_word(x, 0);
    const uint32_t check = gk_fnv1a32_word(x, party.champion_count);
    if (check == 0 || !tk2_v1_game_load_runtime_session_candidate_is_valid(c)) return fail();
    c->id3 = check;
    // From here nothing can fail, so the target's old contents may go. The copy takes over the
    // scratch's buffers by pointer.
    tk2_v1_game_load_runtime_session_candidate_free(target);
    *target = *c;
    // After the copy this pointer still leads into the scratch, which is about to be deleted, so
    // it is turned to the target's own layout. The scratch is then emptied, leaving the target the
    // one holder of the buffers.
    target->map_owner.layout = &target->map_layout;
    *c = Tk2GameLoadCandidate{};
    return 1;
}

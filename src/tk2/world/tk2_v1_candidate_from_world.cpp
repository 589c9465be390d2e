// A game-load candidate from a new-game world whose champions are chosen:
// built whole in a scratch candidate that replaces the caller's only on
// success.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/world/tk2_v1_local_dyn.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

uint32_t fnv_bytes(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    return gk_fnv1a32(b, n);
}

// Reads only, and refuses a world at the first unfinished part, so the builder below can copy
// counts, pointers and capacities without testing them again.
bool world_ready(const Tk2NewGameWorld *w) {
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || w->closed || !w->context_done ||
        !w->selection_materialised || !w->selection_valid || w->party_count < 1 ||
        w->party_count > 4 || w->leader >= w->party_count || !w->pools.valid ||
        !w->dungeon.image || w->dungeon.size == 0)
        return false;
    // The queue has to point at the world's own two arrays with the same capacity, because the
    // builder copies both by timer_capacity and then redirects the queue to the copies.
    if (w->timer_capacity <= 0 || !w->timers || !w->heap || w->queue.entries != w->timers ||
        w->queue.heap != w->heap || w->queue.capacity != w->timer_capacity)
        return false;
    if (!w->static_done || !w->local || !w->dynamic.ran || w->dynamic.failed ||
        !w->caii_slots.valid || w->caii_slots.capacity <= 0 || !w->caii_slots.slots ||
        !w->drop_ready || !w->ai_source.valid || !w->graphics || !w->graphics->ready)
        return false;
    if (!w->game_ui_done || !w->game_ui.body.valid || !w->local_graphics_done ||
        w->local_graphics_map != w->current_map || !w->sound.valid || !w->listener.done)
        return false;
    // A pending value of -1 means no map change is waiting. The map compared here was already
    // matched with current_map above, so all three agree in an accepted world.
    if (!w->map_change.valid || w->map_change.pending != -1 ||
        w->map_change.map != w->local_graphics_map)
        return false;
    // The interface event queue must be idle.
    return w->events.count == 0 && !w->events.busy && !w->events.deferred_pending;
}

}  // namespace

// Enlarges pools 14 and 15 to their capacities in two passes: the first allocates and fills both
// new arrays, the second installs them. A refusal in the first pass therefore leaves both pools as
// they were. Pointers into the old record arrays are dead after a successful call.
int tk2_v1_game_load_runtime_candidate_materialize_dynamic_pools(
    Tk2RecordPoolSet *pools, const int16_t capacities[TK2_DUNGEON_DATABASES]) {
    if (!pools || !capacities) return 0;
    uint8_t *grown[2] = {};
    const int dbs[2] = {14, 15};
    for (int i = 0; i < 2; ++i) {
        const Tk2RecordPool &p = pools->pools[dbs[i]];
        const int capacity = capacities[dbs[i]];
        // A pool already larger than its capacity is refused rather than cut, and so is one with
        // extension records.
        if (capacity <= 0 || p.record_size == 0 || p.count > (uint32_t)capacity ||
            p.extension_count != 0) {
            // For the first pool this frees null, which does nothing; for the second it releases
            // the array already made for the first.
            std::free(grown[0]);
            return 0;
        }
        // A full pool needs no new array; its null entry makes the second pass skip it.
        if ((uint32_t)capacity == p.count) continue;
        grown[i] = static_cast<uint8_t *>(std::calloc((size_t)capacity, p.record_size));
        if (!grown[i]) {
            std::free(grown[0]);
            return 0;
        }
        if (p.count) std::memcpy(grown[i], p.records, (size_t)p.count * p.record_size);
        for (uint32_t r = p.count; r < (uint32_t)capacity; ++r) {
            // Added records start with the bytes FF FF and are otherwise zero from calloc. With a
            // count of 3 and a capacity of 8, records 3 to 7 are marked so.
            grown[i][r * p.record_size] = 0xFF;
            grown[i][r * p.record_size + 1] = 0xFF;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!grown[i]) continue;
        Tk2RecordPool &p = pools->pools[dbs[i]];
        std::free(p.records);
        p.records = grown[i];
        p.count = (uint32_t)capacities[dbs[i]];
    }
    return 1;
}

// Returns 1 with the target replaced, or 0 with the target untouched. The target must already be a
// valid or empty candidate, since its old contents are freed just before the new ones are
// assigned.
int tk2_v1_game_load_runtime_session_candidate_init(Tk2GameLoadCandidate *target,
                                                    const Tk2NewGameWorld *w) {
    if (!target || !world_ready(w)) return 0;
    auto scratch = std::unique_ptr<Tk2GameLoadCandidate>(new (std::nothrow) Tk2GameLoadCandidate{});
    if (!scratch) return 0;
    Tk2GameLoadCandidate *c = scratch.get();
    c->magic = TK2_GAME_LOAD_CANDIDATE_MAGIC;
    // The unique_ptr deletes only the struct, not the blocks it points to, so failures after this
    // point leave through here.
    auto fail = [&] {
        tk2_v1_game_load_runtime_session_candidate_free(c);
        return 0;
    };
    // The world's steps wrote their changes into its image, so the
    // candidate's records are read from its own copy of that image.
    if (tk2_v1_dungeon_load(&c->dungeon, w->dungeon.image, w->dungeon.size) != 0 ||
        !c->dungeon.image ||
        !tk2_v1_record_pool_set_init_from_dungeon(&c->pool, &c->dungeon) || !c->pool.valid ||
        !tk2_v1_game_load_runtime_candidate_materialize_dynamic_pools(&c->pool, w->pool_capacity))
        return fail();
    tk2_v1_dungeon_keep_g1_recognition(&c->dungeon, &w->dungeon);
    c->pool.records_ready = 1;
    std::memcpy(c->pool_capacity, w->pool_capacity, sizeof c->pool_capacity);

    const size_t n = (size_t)w->timer_capacity;
    c->timers = static_cast<Tk2Timer *>(std::malloc(n * sizeof(Tk2Timer)));
    c->heap = static_cast<int16_t *>(std::malloc(n * sizeof(int16_t)));
    if (!c->timers || !c->heap) return fail();
    std::memcpy(c->timers, w->timers, n * sizeof(Tk2Timer));
    std::memcpy(c->heap, w->heap, n * sizeof(int16_t));
    // The struct copy still points at the world's arrays; without the next two lines the candidate
    // would queue its timers into the world.
    c->queue = w->queue;
    c->queue.entries = c->timers;
    c->queue.heap = c->heap;
    c->timer_capacity = w->timer_capacity;

    if (!tk2_v1_caii_array_init(&c->caii_slots, w->caii_slots.capacity) || !c->caii_slots.slots)
        return fail();
    // Both arrays have the same capacity, since the candidate's was just made with the world's
    // value.
    std::memcpy(c->caii_slots.slots, w->caii_slots.slots,
                (size_t)w->caii_slots.capacity * sizeof(Tk2CaiiSlot));
    c->caii_slots.in_use = w->caii_slots.in_use;
    if (!tk2_v1_caii_source_owner_clone(&c->ai_source, &w->ai_source) ||
        !tk2_v1_game_load_sound_owner_clone(&c->sound, &w->sound))
        return fail();
    // Only the reference is copied, so candidate and world use the same graphics object, unlike
    // the cloned sound and source data above.
    c->graphics = w->graphics;

    // The party in the original champion layout.
    Tk2CandidateParty &party = c->party_state;
    // The champions are copied as raw bytes, which needs both types to have the same size.
    static_assert(sizeof(Tk2Champion) == sizeof(Tk2CandidateChampion));
    std::memcpy(party.champions, w->party.champions, sizeof party.champions);
    party.champion_count = w->party_count;
    party.present = 1;
    party.leader = w->leader;
    c->leader_hand = w->leader_hand;
    c->map_change_valid = w->map_change.valid;
    c->map_change_map = w->map_change.map;
    c->map_change_pending = w->map_change.pending;
    c->events = w->events;
    c->selection_leader = w->leader;
    c->selection_count = w->party_count;
    c->game_ui = w->game_ui;
    c->drop_seed = w->drop_seed;
    c->drop_ready = 1;
    c->movement_valid = 1;
    std::memset(c->movement_snapshot, 0, sizeof c->movement_snapshot);
    const int16_t marker = -2;
    // The snapshot is zero apart from this 16-bit -2 at offset 26.
    std::memcpy(c->movement_snapshot + 26, &marker, sizeof marker);

    if (w->weather_on) {
        int zone = -1;
        // Weather is accepted only if the zone worked out afresh for the current map equals the
        // stored pattern, the row is at most 3 and the intensity lies in 0 to 255.
        if (!w->last_transition.ok ||
            !tk2_v1_game_load_weather_zone(&w->dungeon, w->graphics, w->current_map, &zone) ||
            zone != w->weather.pattern || w->weather.row > 3 || w->weather.intensity > 255 ||
            w->weather.intensity < 0)
            return fail();
        c->weather = w->weather;
        c->weather_on = 1;
        c->game_tick = w->queue.now;
        c->weather_seed = w->drop_seed;
        c->weather_flag = w->weather_flag;
        c->overlay_valid = 1;
        c->weather_last = 1;
    }

    c->start_map = w->party_map;
    c->start_x = w->party_x;
    c->start_y = w->party_y;
    c->start_facing = w->arrival_facing;
    c->party_map = w->party_map;
    c->party_x = w->party_x;
    c->party_y = w->party_y;
    c->party_facing = w->arrival_facing;
    party.map = w->current_map;
    // Starting from -1, which names no map, makes the call below enter the current map from none.
    c->current_map = -1;
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, w->current_map, 1)) return fail();
    c->wall_count = w->wall_count;
    c->floor_count = w->floor_count;
    c->door_count = w->door_count;
    std::memcpy(c->wall_list, w->wall_list, sizeof c->wall_list);
    std::memcpy(c->floor_list, w->floor_list, sizeof c->floor_list);
    std::memcpy(c->door_list, w->door_list, sizeof c->door_list);
    c->lists_map = w->local_graphics_done ? w->local_graphics_map : -1;
    c->new_game = 1;
    // The load tables of the current map must build (they are rebuilt by
    // whoever plays the candidate; their check values are kept).
    c->id1 = 1;
    // id3 stays 1 while the tables are built and the candidate is validated; the final check value
    // replaces it only afterwards.
    c->id2 = w->seed;
    c->id3 = 1;
    {
        auto prelude = std::make_unique<Tk2LocalDynPrelude>();
        auto effects = std::make_unique<Tk2LocalDynRecordEffects>();
        Tk2LocalDynMapScan scan{};
        // The order matters: the record effects take the prelude and the scan as input, and the &&
        // stops before them if either fails.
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

    // The words are chained, so their order is part of the result, and the two hash variants used
    // here are not interchangeable.
    uint32_t x = w->seed ^ 0x47534C44u;
    for (uint32_t v : {(uint32_t)c->dungeon.size, (uint32_t)c->dungeon.map_count, c->sound.check,
                       c->ai_source.check, (uint32_t)c->timer_capacity})
        x = gk_fnv1_32_word(x, v);
    x = gk_fnv1_32_word(x, 0);
    if (c->weather_on) {
        const uint32_t y = gk_fnv1a32_word(x, c->game_tick) ^ c->weather_seed;
        // The hash of the weather bytes becomes the new running value, and the value so far is
        // mixed into it through y.
        x = gk_fnv1a32_word(fnv_bytes(&c->weather, sizeof c->weather), gk_fnv1_32_word(y, 0));
        for (uint32_t v : {(uint32_t)c->weather_flag, (uint32_t)c->weather_flag_present,
                           (uint32_t)c->weather_last})
            x = gk_fnv1a32_word(x, v);
    }
    const uint32_t check = gk_fnv1a32_word(gk_fnv1a32_word(x, party.champion_count), 1u);
    // Zero is refused as a check value, so a finished candidate has a nonzero id3.
    if (check == 0 || !tk2_v1_game_load_runtime_session_candidate_is_valid(c)) return fail();
    c->id3 = check;
    // The old contents go only now, when nothing can fail any more. The queue's pointers survive
    // the struct copy because they name heap blocks, not members of the scratch struct.
    tk2_v1_game_load_runtime_session_candidate_free(target);
    *target = *c;
    *c = Tk2GameLoadCandidate{};  // the blocks are the target's now
    return 1;
}

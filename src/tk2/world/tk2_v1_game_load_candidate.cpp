// The game-load candidate's own operations. The record pool and the dungeon
// image each hold the records' chains; every move here edits both so that a
// square's chain reads the same in either.
#include "tk2/world/tk2_v1_game_load_candidate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/world/tk2_v1_candidate_shared.h"
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

namespace {

using namespace tk2_candidate_internal;

constexpr uint16_t kNone = 0xFFFF;

// The sum over all pools bounds the chain walks below: a chain that takes more steps than there
// are records must have come back to one of them.
int64_t total_records(const Tk2RecordPoolSet &p) {
    int64_t n = 0;
    for (const Tk2RecordPool &pool : p.pools) n += (int64_t)pool.count + pool.extension_count;
    return n;
}

bool on_current_map(const Tk2GameLoadCandidate *c, int x, int y) {
    return in_map(c->dungeon, c->current_map, x, y);
}

// The stored link (with its cell) of `sought` in the square's chain, or -1.
int32_t stored_link(const Tk2GameLoadCandidate *c, int map, int x, int y, uint16_t sought) {
    // The walk compares links without their top two bits but returns the link as the chain holds
    // it: sought 0x1005 finds a stored 0xD005 and answers 0xD005. The cut and the append are then
    // given that stored form.
    int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    const int64_t bound = 1 + total_records(c->pool);
    for (int64_t i = 0; i < bound && link >= 0 && link < kEnd; ++i) {
        if ((link & 0x3FFF) == (sought & 0x3FFF)) return link;
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(&c->pool, link, &next)) return -1;
        link = next;
    }
    return -1;
}

// Writes the pool's next links of a square's chain into the image's records.
bool copy_chain_to_image(Tk2GameLoadCandidate *c, int map, int x, int y) {
    // The walk follows the pool's links, so the pool must already be in its final state. A square
    // whose head is the end marker succeeds with nothing to write, while a negative head, a square
    // without a place in the list, fails.
    int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    const int64_t bound = 1 + total_records(c->pool);
    for (int64_t i = 0; link >= 0 && link < kEnd; ++i) {
        uint16_t next = 0;
        int db = -1, index = -1, size = 0;
        uint8_t *r =
            tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)link, &db, &index, &size);
        // The next link is read from the pool before the image is written, and a chain longer than
        // the bound, or one with an unknown record, stops the copy. Records already written stay
        // changed, so the caller has to undo them.
        if (i >= bound || !r || size < 2 || !tk2_v1_record_pool_next_link(&c->pool, link, &next))
            return false;
        tk2_v1_dungeon_write_record_u16(&c->dungeon, r, next);
        link = next;
    }
    return link == kEnd;
}

// Moves the record from one square's chain to the end of another's. The
// pool's chains are edited and the image's records follow them, so both
// squares read the same in either; the target must already have a place in
// the square list (its first link not -1), as the squares' heads stay where
// they are. The caller restores its copies on failure.
bool move_between(Tk2GameLoadCandidate *c, uint16_t link, int from_map, int fx, int fy, int to_map,
                  int tx, int ty) {
    // Both heads are checked before the first edit, so these refusals leave the chains untouched.
    const int32_t stored = stored_link(c, from_map, fx, fy, link);
    const int target_first = tk2_v1_dungeon_get_first_thing(&c->dungeon, to_map, tx, ty);
    if (stored < 0 || target_first < 0) return false;
    // The cut comes before the append because a record has a single next link and cannot belong to
    // two chains at once.
    if (!tk2_v1_record_pool_cut_from_tile(&c->pool, &c->dungeon, from_map, fx, fy, stored))
        return false;
    uint16_t head = (uint16_t)target_first;
    // The append works on a local head, which may change if the chain was empty, so the head is
    // written back to the square before the chains are copied into the image.
    if (!tk2_v1_record_pool_append_to_list(&c->pool, &head, stored) ||
        tk2_v1_dungeon_set_first_thing(&c->dungeon, to_map, tx, ty, head) != 0 ||
        !copy_chain_to_image(c, from_map, fx, fy) || !copy_chain_to_image(c, to_map, tx, ty))
        return false;
    // The result is proved by walking both squares again: pool and image must agree on each, the
    // record must be gone from the first and present on the second.
    int found_from = 0, found_to = 0, actuator = 0;
    return tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &c->dungeon, from_map, fx, fy,
                                                          link, &found_from, &actuator) == 1 &&
           !found_from &&
           tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &c->dungeon, to_map, tx, ty,
                                                          link, &found_to, &actuator) == 1 &&
           found_to;
}

// Owned copies of what a step may change.
struct Copies {
    std::vector<uint8_t> image;
    Tk2RecordPoolSet pool{};
    // True while `pool` owns memory of its own. The destructor frees it only then, so handing the
    // pool over must clear the flag.
    bool pool_taken = false;
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    Tk2HeapTimerQueue queue{};
    std::vector<Tk2CaiiSlot> slots;
    int32_t in_use = 0;
    Tk2GameLoadSoundOwner sound{};
    Tk2ChangeMapResult map_context{};
    Tk2CandidatePlacement placement{};
    int32_t current_map = 0, party_state_map = 0, party_map = 0;
    uint8_t party_x = 0, party_y = 0, party_facing = 0;

    // Reads the candidate without changing it. When the pool cannot be cloned the answer is false,
    // pool_taken stays false and the destructor frees no pool. Without `with_pool` the candidate's
    // pool is left alone by restore too.
    bool take(const Tk2GameLoadCandidate *c, bool with_pool) {
        image.assign(c->dungeon.image, c->dungeon.image + c->dungeon.size);
        if (with_pool) {
            if (!tk2_v1_record_pool_set_clone(&pool, &c->pool)) return false;
            pool_taken = true;
        }
        timers.assign(c->timers, c->timers + c->timer_capacity);
        heap.assign(c->heap, c->heap + c->timer_capacity);
        queue = c->queue;
        slots.assign(c->caii_slots.slots, c->caii_slots.slots + c->caii_slots.capacity);
        in_use = c->caii_slots.in_use;
        sound = c->sound;
        map_context = c->map_context;
        placement = c->placement;
        current_map = c->current_map;
        party_state_map = c->party_state.map;
        party_map = c->party_map;
        party_x = c->party_x;
        party_y = c->party_y;
        party_facing = c->party_facing;
        return true;
    }
    // Puts everything back; the copy of the pool is handed over.
    void restore(Tk2GameLoadCandidate *c) {
        // Image, timers, heap and slots are copied back into the candidate's existing buffers, so
        // pointers to them, such as those inside the queue, stay good. The buffers must not have
        // been reallocated or resized since take.
        std::memcpy(c->dungeon.image, image.data(), image.size());
        if (pool_taken) {
            // The candidate's changed pool is freed and the clone moves in as it is, without
            // another copy. Clearing the local pool and the flag keeps the destructor from freeing
            // what the candidate now owns.
            tk2_v1_record_pool_set_free(&c->pool);
            c->pool = pool;
            pool = Tk2RecordPoolSet{};
            pool_taken = false;
        }
        std::memcpy(c->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
        std::memcpy(c->heap, heap.data(), heap.size() * sizeof(int16_t));
        c->queue = queue;
        std::memcpy(c->caii_slots.slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
        c->caii_slots.in_use = in_use;
        c->sound = sound;
        c->map_context = map_context;
        c->placement = placement;
        c->current_map = current_map;
        c->party_state.map = party_state_map;
        c->party_map = party_map;
        c->party_x = party_x;
        c->party_y = party_y;
        c->party_facing = party_facing;
    }
    ~Copies() {
        if (pool_taken) tk2_v1_record_pool_set_free(&pool);
    }
};

// The viewport's cell kind of a tile's square type (top three bits): open
// floor is 0.
int tile_class(int tile) {
    // The index is the tile's top three bits: 0x20 gives 1 and so class 0, 0x80 gives 4 and so
    // class 2. A negative tile, meaning no square, gives -1 like the types without a class here.
    static const int8_t kClass[8] = {1, 0, -1, -1, 2, -1, -1, 1};
    return tile < 0 ? -1 : kClass[(tile >> 5) & 7];
}

// The queue must point at the candidate's own arrays with the same capacity. Code here changes
// entries both through the queue and through `c->timers`, which works only if they are the same
// memory.
bool timers_usable(const Tk2GameLoadCandidate *c) {
    return c->timers && c->heap && c->timer_capacity > 0 && c->queue.entries == c->timers &&
           c->queue.heap == c->heap && c->queue.capacity == c->timer_capacity;
}

}  // namespace

// Releases the parts the candidate owns and then resets the record, so none of the freed pointers
// stays in it. The graphics pointer is not among the parts released. Null is accepted.
void tk2_v1_game_load_runtime_session_candidate_free(Tk2GameLoadCandidate *c) {
    if (!c) return;
    // A record without the magic may hold anything: it is only cleared.
    if (c->magic == TK2_GAME_LOAD_CANDIDATE_MAGIC) {
        tk2_v1_game_load_runtime_candidate_sound_free(&c->sound);
        tk2_v1_wmsave_map_owner_free(&c->map_owner);
        tk2_v1_caii_array_free(&c->caii_slots);
        tk2_v1_caii_source_owner_free(&c->ai_source);
        std::free(c->heap);
        std::free(c->timers);
        tk2_v1_record_pool_set_free(&c->pool);
        tk2_v1_dungeon_free(&c->dungeon);
    }
    *c = Tk2GameLoadCandidate{};
}

// The gate for the operations that change the candidate, and for the dispatch check. It looks at
// the flags and pointers of the parts they use, but walks no chain; a broken chain is found later
// by the bounded walks.
int tk2_v1_game_load_runtime_session_candidate_is_valid(const Tk2GameLoadCandidate *c) {
    if (!c || c->magic != TK2_GAME_LOAD_CANDIDATE_MAGIC || !c->id1 || !c->id2 || !c->id3) return 0;
    if (!c->dungeon.image || c->dungeon.size == 0 || !c->dungeon.graph_valid) return 0;
    if (!c->pool.valid || !c->pool.records_ready || !timers_usable(c)) return 0;
    if (!c->caii_slots.valid || c->caii_slots.capacity <= 0 || !c->caii_slots.slots) return 0;
    if (!c->ai_source.valid || !c->graphics || !c->graphics->ready) return 0;
    if (!c->sound.valid || !c->sound.second_valid || !c->map_context.valid) return 0;
    const Tk2CandidateParty &p = c->party_state;
    // The leader is an index into the party, so it must be below the champion count: with two
    // champions, 0 or 1.
    if (p.champion_count < 1 || p.champion_count > 4 || !p.present ||
        p.leader >= p.champion_count || p.zero[0] || p.zero[1] || p.zero[2] || (p.flags[0] & 1))
        return 0;
    return !(p.flags[1] & 1) && p.flags[2] != 1;
}

int tk2_v1_game_load_record_chain_copy_to_image(Tk2GameLoadCandidate *c, int map, int x, int y) {
    return c && copy_chain_to_image(c, map, x, y) ? 1 : 0;
}

int tk2_v1_game_load_runtime_candidate_change_current_map(Tk2GameLoadCandidate *c, int map,
                                                          int force) {
    if (!c || !c->dungeon.image || map < 0 || map >= c->dungeon.map_count || !c->pool.valid)
        return 0;
    // Without `force`, asking for the current map succeeds at once and recomputes nothing, neither
    // the map context nor the placement.
    if (!force && map == c->current_map) return 1;
    Tk2ChangeMapResult r;
    // A forced change passes -1 as the old map, so that the projection does not see a change from
    // a map to itself. The result goes to a local and is stored only after all checks.
    if (tk2_v1_wmproject_change_current_map_to(&c->dungeon, force ? -1 : c->current_map, map,
                                               c->party_x, c->party_y, c->party_map,
                                               c->party_facing, &r) != 1 ||
        !r.valid || r.negative_map || r.map_too_large)
        return 0;
    for (int32_t v : r.position)
        if (v < 0) return 0;
    const Tk2CandidateTransition &t = c->pending;
    // A pending transition to this map that was not allowed blocks the change. This is tested
    // before the first write, so a refusal leaves the old map in force.
    if (t.pending && t.map == map && !t.allowed) return 0;
    c->map_context = r;
    c->current_map = map;
    c->party_state.map = map;
    // While a transition to this map is pending, the placement comes from its target square and is
    // marked 1. Otherwise it is the party's present square, marked 0.
    if (t.pending && t.map == map) {
        c->placement = {(uint16_t)t.map, (uint16_t)t.x, (uint16_t)t.y, t.facing, 1};
    } else {
        c->placement = {(uint16_t)c->party_map, c->party_x, c->party_y, c->party_facing, 0};
    }
    return 1;
}

// Answers 1 only if the chain reaches the end marker. A negative link, 0xFFFF, a record without a
// next link or too many steps gives 0. The walk goes on after `sought` is found, because the rest
// of the chain must be sound as well, so `found` should be used only when the answer is 1.
int tk2_v1_game_load_record_chain_is_bounded(const Tk2RecordPoolSet *pool, int32_t first,
                                             int32_t sought, int *found) {
    if (found) *found = 0;
    if (!pool) return 0;
    // One step more than there are records. With two records in all, a full chain meets the end
    // marker on its third step, while a loop is stopped on its fourth.
    const int64_t bound = 1 + total_records(*pool);
    int32_t link = first;
    for (int64_t i = 0;; ++i) {
        if (link == kEnd) return 1;
        if (link < 0 || link == kNone || i >= bound) return 0;
        if (found && sought >= 0 && (link & 0x3FFF) == (sought & 0x3FFF)) *found = 1;
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(pool, link, &next)) return 0;
        link = next;
    }
}

// Walks the image's head along the pool's links and requires each image record to hold the same
// next link. On the way it notes whether `sought` lies there and whether the chain holds a record
// of database 3. Both notes are complete only when the answer is 1.
int tk2_v1_game_load_record_chain_mirrors_complete(const Tk2RecordPoolSet *pool,
                                                   const Tk2Dungeon *d, int map, int x, int y,
                                                   int32_t sought, int *found, int *actuator) {
    if (found) *found = 0;
    if (actuator) *actuator = 0;
    if (!pool || !d || !d->image || !in_map(*d, map, x, y)) return 0;
    const int64_t bound = 1 + total_records(*pool);
    int32_t link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // This still counts as agreement, with both notes left at 0, so a caller looking for a record
    // must test `found` and not just the answer.
    if (link < 0) return 1;  // a square without records
    for (int64_t i = 0;; ++i) {
        if (link == kEnd) return 1;
        if (link == kNone || i >= bound) return 0;
        if (found && sought >= 0 && (link & 0x3FFF) == (sought & 0x3FFF)) *found = 1;
        if (actuator && (link >> 10 & 15) == 3) *actuator = 1;
        uint16_t next = 0;
        int db = -1, index = -1, size = 0;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &size);
        if (!tk2_v1_record_pool_next_link(pool, link, &next) || !r || size < 2 ||
            tk2_v1_dungeon_read_record_u16(d, r) != next)
            return 0;
        link = next;
    }
}

// Moves one record between two different squares of the current map and reports both heads before
// and after. The checks come first and change nothing. From the copies on, any failure puts the
// candidate back, so a caller sees either the whole move or none of it.
int tk2_v1_game_load_runtime_session_candidate_move_record_to(Tk2GameLoadCandidate *c,
                                                              uint16_t link, int fx, int fy, int tx,
                                                              int ty,
                                                              Tk2CandidateMoveResult *result) {
    Tk2CandidateMoveResult r{};
    auto finish = [&](int answer) {
        r.ok = answer;
        r.done = answer;
        if (result) *result = r;
        return answer;
    };
    r.link = link;
    r.from_x = (uint16_t)fx;
    r.from_y = (uint16_t)fy;
    r.to_x = (uint16_t)tx;
    r.to_y = (uint16_t)ty;
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c) || link >= kEnd ||
        !on_current_map(c, fx, fy) || !on_current_map(c, tx, ty) || (fx == tx && fy == ty))
        return finish(0);
    const int map = c->current_map;
    r.current_map = map;
    const int source = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, fx, fy);
    const int target = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, tx, ty);
    int in_source = 0, in_target = 0;
    // The record must be in the source chain and not yet in the target chain. A target with a
    // negative head is refused as well, because move_between needs the square to have a place in
    // the list.
    if (source < 0 ||
        !tk2_v1_game_load_record_chain_is_bounded(&c->pool, source, link, &in_source) ||
        !in_source) {
        r.source_bad = 1;
        return finish(0);
    }
    if (target < 0 ||
        !tk2_v1_game_load_record_chain_is_bounded(&c->pool, target, link, &in_target) ||
        in_target) {
        r.target_bad = 1;
        return finish(0);
    }
    r.source_head_before = (uint16_t)source;
    r.target_head_before = (uint16_t)target;
    // Cloning the pool and the image is costly, so it waits until the cheap checks have passed.
    Copies copies;
    if (!copies.take(c, true)) {
        r.copy_failed = 1;
        return finish(0);
    }
    if (!move_between(c, link, map, fx, fy, map, tx, ty)) {
        copies.restore(c);
        r.target_bad = 1;
        return finish(0);
    }
    const int source_after = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, fx, fy);
    // A square that no longer has a head is reported as 0xFFFF, which keeps it apart from 0xFFFE,
    // an empty chain.
    r.source_head_after = source_after < 0 ? kNone : (uint16_t)source_after;
    r.target_head_after = (uint16_t)tk2_v1_dungeon_get_first_thing(&c->dungeon, map, tx, ty);
    uint32_t t = gk_fnv1a32_word(gk_fnv1a32_word(c->id2, link), r.source_head_after);
    t = gk_fnv1a32_word(t, r.target_head_after);
    t = gk_fnv1a32_word((uint32_t)(fy | fx << 8), t);
    r.check = gk_fnv1a32_word((uint32_t)(ty | tx << 8), t);
    return finish(1);
}

// Walks one square's chain in the pool, counts its records by database and hashes them, changing
// nothing in the candidate. It asks for less than a fully valid candidate. On a bad chain the
// counts gathered so far stay in the result with ok at 0.
int tk2_v1_game_load_runtime_session_candidate_census_moverec_square(
    const Tk2GameLoadCandidate *c, int x, int y, Tk2CandidateCensusResult *result) {
    if (!result) return 0;
    Tk2CandidateCensusResult &r = *result;
    r = Tk2CandidateCensusResult{};
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    if (!c || c->magic != TK2_GAME_LOAD_CANDIDATE_MAGIC || !c->id1 || !c->map_context.valid ||
        !c->pool.valid || !c->pool.records_ready || !c->dungeon.image) {
        r.invalid = 1;
        return 0;
    }
    r.current_map = c->current_map;
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, c->current_map, x, y);
    // No extra step is needed here, since the loop stops on the end marker before it counts: a
    // chain of N records uses i from 0 to N-1.
    const int64_t bound = total_records(c->pool);
    if (!on_current_map(c, x, y) || tile < 0 || bound < 1 || bound > 65535) {
        r.bad_square = 1;
        return 0;
    }
    r.tile = (uint8_t)tile;
    uint32_t h = 0x811C9DC5u;
    int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, c->current_map, x, y);
    // A square without records is treated as an empty chain, which succeeds with nothing walked
    // and a check made from the end marker alone.
    r.first = link < 0 ? kEnd : (uint16_t)link;
    if (link < 0) link = kEnd;
    for (int64_t i = 0; link != kEnd; ++i) {
        const int db = link >> 10 & 15;
        const uint8_t *rec = tk2_v1_record_pool_address(&c->pool, link);
        const uint32_t size = c->pool.pools[db].record_size;
        uint16_t next = 0;
        if (link == kNone || i >= bound || !rec || size == 0 ||
            !tk2_v1_record_pool_next_link(&c->pool, link, &next)) {
            r.bad_chain = 1;
            return 0;
        }
        ++r.per_database[db];
        ++r.walked;
        // Both the link and the record's bytes enter the hash, so a change in the order of the
        // chain shows as well as a change inside a record.
        h = gk_fnv1a32_word(h, (uint32_t)link);
        h = gk_fnv1a32_update(h, rec, size);
        link = next;
    }
    r.check = gk_fnv1a32_word(h, kEnd);
    r.ok = 1;
    return 1;
}

// Checks that a move record can be dispatched on this square and reports its database and a check
// word. The candidate is const, so nothing moves here.
int tk2_v1_game_load_runtime_session_candidate_dispatch_moverec(
    const Tk2GameLoadCandidate *c, int32_t link, int x, int y, int32_t e, int32_t f,
    Tk2CandidateDispatchResult *result) {
    Tk2CandidateDispatchResult r{};
    r.link = (uint16_t)link;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.e = e;
    r.f = f;
    r.database = 255;
    auto finish = [&](int answer) {
        r.ok = r.done = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c) || !on_current_map(c, x, y)) {
        r.invalid = 1;
        return finish(0);
    }
    r.current_map = c->current_map;
    // A link of -1 stands for no record: it skips the look-up, succeeds and leaves the database at
    // 255. Other links must name a record in the pool.
    if (link != -1) {
        if (link < 0 || link >= kEnd || !tk2_v1_record_pool_address(&c->pool, link)) {
            r.bad_link = 1;
            return finish(0);
        }
        r.database = (uint8_t)(link >> 10 & 15);
    }
    r.check = gk_fnv1a32_word(
        (uint32_t)e, c->id2 ^ c->id3 ^ ((uint32_t)x << 16 | r.link) ^ (uint32_t)y ^ (uint32_t)f);
    return finish(1);
}

// Makes sure a creature on the current map has a think timer for square x, y. If it already has a
// slot, the slot's timer is moved to the square and made due now; otherwise a free slot is filled
// and a timer queued for the next tick. It does not move the record, so a move has to be done
// first.
int tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
    Tk2GameLoadCandidate *c, uint16_t link, int x, int y, Tk2CandidateActivateResult *result) {
    Tk2CandidateActivateResult r{};
    r.link = link;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.slot = r.timer = -1;
    auto finish = [&](int answer) {
        r.ok = r.done = answer;
        if (answer)
            r.check = gk_fnv1a32_word((uint32_t)x << 16 | link,
                                      (uint32_t)y ^ (uint32_t)(uint16_t)r.timer ^ c->id2 ^ c->id3);
        if (result) *result = r;
        return answer;
    };
    uint8_t *rec = tk2_v1_game_load_runtime_session_candidate_is_valid(c) &&
                           in_map(c->dungeon, c->current_map, x, y)
                       ? creature_record(c, link)
                       : nullptr;
    if (!rec) {
        r.invalid = 1;
        return finish(0);
    }
    r.current_map = c->current_map;
    const uint32_t now = c->queue.now & 0xFFFFFFu;
    // Byte 5 of the record is the creature's slot index, with 255 for none. The slot's ticket in
    // turn is the index of its timer, so both steps are checked before the timer is touched.
    if (rec[5] != 255) {
        Tk2CaiiSlot *slot = tk2_v1_caii_slot(&c->caii_slots, rec[5]);
        const int16_t index = slot ? (int16_t)slot->ticket : (int16_t)-1;
        if (!slot || index < 0 || index >= c->timer_capacity || c->timers[index].type == 0) {
            r.no_slot = 1;
            return finish(0);
        }
        Tk2Timer &t = c->timers[index];
        t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
        t.due_map = (uint32_t)c->current_map << 24 | now;
        // The due word is rewritten in place; the entry is sifted back into
        // heap order so that it does not fire out of turn.
        if (tk2_v1_timer_get_heap_index(&c->queue, index) >= 0)
            tk2_v1_timer_reheapify(&c->queue, index);
        r.repointed = 1;
        r.slot = rec[5];
        r.timer = index;
        r.timer_type = t.type;
        r.due = now;
        return finish(1);
    }
    const Tk2AiDefinition *row = ai_row(c, rec[4]);
    // Bit 0 of the row's first word marks a creature that stands still; it gets no slot. A missing
    // row is refused in the same way, and is_static tells the two apart.
    if (!row || (gk_le16(row->bytes) & 1)) {
        r.is_static = row ? 1 : 0;
        r.no_slot = 1;
        return finish(0);
    }
    int free_index = -1;
    // Bit 15 of a slot's record word marks it as free. The loop condition stops at the first free
    // one.
    for (int s = 0; s < c->caii_slots.capacity && free_index < 0; ++s)
        if (c->caii_slots.slots[s].record & 0x8000) free_index = s;
    if (free_index < 0) {
        r.no_slot = 1;
        return finish(0);
    }
    // Everything the new slot touches is copied first: the record's 16 bytes, the queue, the slot
    // and the count in use. If the timer cannot be queued, all four go back.
    std::vector<uint8_t> record_before(rec, rec + 16);
    const QueueSnapshot before(c);
    Tk2CaiiSlot &slot = c->caii_slots.slots[free_index];
    const Tk2CaiiSlot slot_before = slot;
    const int32_t in_use = c->caii_slots.in_use;
    uint8_t *b = reinterpret_cast<uint8_t *>(&slot);
    std::memset(b, 0, sizeof slot);
    // The slot keeps just the record's ten-bit index: link 0x1234 is stored as 0x34, 0x02. The
    // upper bits stay clear, so the slot no longer reads as free, and later look-ups compare these
    // ten bits with the link.
    b[0] = (uint8_t)(link & 0xFF);
    b[1] = (uint8_t)(link >> 8 & 3);
    gk_put_le16(b + 2, 0xFFFF);
    // Both bytes are meant to wrap: a clock of 100 gives 229 in byte 4 and 24 in byte 6, and a
    // clock of 0 gives 255 in byte 6.
    b[4] = (uint8_t)((now & 0xFF) - 127);
    b[6] = (uint8_t)(now / 4 - 1);
    // The square is packed over two bytes: x in five bits, the low three bits of y above it, then
    // the two high bits of y below the map. Map 3, x 5, y 10 gives 0x45 and 0x0D.
    b[12] = (uint8_t)((x & 0x1F) | (y & 7) << 5);
    b[13] = (uint8_t)(c->current_map << 2 | (y >> 3 & 3));
    gk_put_le16(b + 22, 0xFFFF);
    b[26] = 255;
    rec[5] = (uint8_t)free_index;
    rec[15] |= 4;
    ++c->caii_slots.in_use;
    const Tk2Timer t = think_timer(c, rec, c->current_map, x, y, now);
    const int16_t index = tk2_v1_timer_queue(&c->queue, &t);
    if (index < 0) {
        std::memcpy(rec, record_before.data(), 16);
        // The map has not changed in this function, so only the queue is put back.
        before.restore(c, false);
        slot = slot_before;
        c->caii_slots.in_use = in_use;
        r.queue_failed = 1;
        return finish(0);
    }
    // The ticket is known only once the timer is queued. It is what the repointing branch above
    // and the detach below use to find the timer again.
    slot.ticket = (uint16_t)index;
    b[26] = t.type == 33 ? 17 : 0;
    r.activated = 1;
    r.queued = 1;
    r.slot = (int16_t)free_index;
    r.timer = index;
    r.timer_type = t.type;
    r.due = t.due_map & 0xFFFFFFu;
    return finish(1);
}

// Takes a creature's timer out of the queue but keeps its slot. The record must lead to a slot in
// use, the slot must lead back to the record, and its ticket must name a timer that is in the
// heap.
int tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(Tk2GameLoadCandidate *c,
                                                                 uint16_t link,
                                                                 Tk2CandidateDetachResult *result) {
    Tk2CandidateDetachResult r{};
    r.link = link;
    r.slot = r.timer = -1;
    auto finish = [&](int answer) {
        r.ok = r.done = answer;
        if (result) *result = r;
        return answer;
    };
    uint8_t *rec =
        tk2_v1_game_load_runtime_session_candidate_is_valid(c) ? creature_record(c, link) : nullptr;
    Tk2CaiiSlot *slot = rec && rec[5] != 255 ? tk2_v1_caii_slot(&c->caii_slots, rec[5]) : nullptr;
    // Byte 5 of the record could point at a slot since given to another creature, so the slot's
    // ten-bit index must match the link's.
    if (!slot || (slot->record & 0x8000) || (slot->record & 0x3FF) != (link & 0x3FF)) {
        r.invalid = 1;
        return finish(0);
    }
    r.slot = rec[5];
    const int16_t index = (int16_t)slot->ticket;
    if (index < 0 || index >= c->timer_capacity || c->queue.count == 0 ||
        tk2_v1_timer_get_heap_index(&c->queue, index) < 0 || c->timers[index].type == 0 ||
        c->timers[index].actor != rec[4]) {
        r.bad_timer = 1;
        return finish(0);
    }
    r.timer = index;
    r.timer_type = c->timers[index].type;
    tk2_v1_timer_delete(&c->queue, index);
    // Read back as a signed index this is -1, so a second detach is refused as a bad timer instead
    // of deleting whatever next uses the entry.
    slot->ticket = 0xFFFF;
    r.check =
        gk_fnv1a32_word((uint32_t)(uint16_t)r.slot << 16 | link, c->id2 ^ c->id3 ^ (uint32_t)index);
    return finish(1);
}

// Takes a due move timer and carries it out: the party or a creature goes to the timer's square. A
// creature is looked for on the other maps first and then on the timer's own, moved, activated on
// the new square and announced with a sound. After the copies are taken any refusal restores them,
// so the timer is back in the queue and can be tried again.
int tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateMoveTimerResult *result) {
    Tk2CandidateMoveTimerResult r{};
    r.found_map = -1;
    r.tick = tick;
    auto finish = [&](int answer) {
        r.ok = answer;
        if (answer)
            r.check = gk_fnv1a32_word(
                (uint32_t)r.link | (uint32_t)r.target_x << 16,
                ((uint32_t)r.target_y | (uint32_t)r.timer_type << 24) ^ c->id2 ^ c->id3);
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c) || !c->sound.third_valid) {
        r.invalid = 1;
        return finish(0);
    }
    if (!timers_usable(c) || c->queue.count == 0) {
        r.timers_bad = 1;
        return finish(0);
    }
    // Taken before due_head_type, which already changes the queue's clock.
    Copies copies;
    if (!copies.take(c, true)) {
        r.timers_bad = 1;
        return finish(0);
    }
    // `word` is a field of `r`, set to give the reason before finish copies the result out. The
    // copies hold the old map and its context together, so both return at once.
    auto fail = [&](int32_t &word) {
        word = 1;
        const int remembered = copies.current_map;
        copies.restore(c);
        if (c->current_map != remembered)
            tk2_v1_game_load_runtime_candidate_change_current_map(c, remembered, 0);
        return finish(0);
    };
    const int due = due_head_type(c, tick);
    if (due != TK2_MOVE_RECORD_TIMER_TYPE_A && due != TK2_MOVE_RECORD_TIMER_TYPE_B)
        return fail(r.timers_not_due);
    Tk2Timer t{};
    if (!tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return fail(r.timers_bad);
    const int map = tk2_timer_map(t);
    const int tx = tk2_timer_x(t), ty = tk2_timer_y(t);
    r.timer_type = t.type;
    r.timer_map = map;
    r.target_x = (uint16_t)tx;
    r.target_y = (uint16_t)ty;
    r.link = t.word_b;
    if (!in_map(c->dungeon, map, tx, ty)) return fail(r.square_outside);
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0))
        return fail(r.square_bad);
    const Tk2Dungeon &d = c->dungeon;
    const uint16_t link = t.word_b;
    // 0xFFFF in the second word means the party moves; any other value is the link of a creature
    // record.
    if (link == kNone) {
        // The party.
        r.source_x = c->party_x;
        r.source_y = c->party_y;
        if (c->party_map != map || !in_map(d, map, c->party_x, c->party_y))
            return fail(r.square_bad);
        const bool own = tx == c->party_x && ty == c->party_y;
        const int target_first = tk2_v1_dungeon_get_first_thing(&d, map, tx, ty);
        const int party_first = tk2_v1_dungeon_get_first_thing(&d, map, c->party_x, c->party_y);
        const bool target_empty = target_first < 0 || target_first == kEnd;
        const bool party_empty = party_first < 0 || party_first == kEnd;
        // Unless the party stays on its own square, both squares must hold no records at all. No
        // head and an end-marker head both count as empty.
        if (!own && !(target_empty && party_empty)) return fail(r.square_bad);
        const int tile = tk2_v1_dungeon_get_tile_raw(&d, map, tx, ty);
        const int party_tile = tk2_v1_dungeon_get_tile_raw(&d, map, c->party_x, c->party_y);
        if (tile_class(tile) != 0 || tile_class(party_tile) != 0 ||
            tk2_v1_get_creature_at(&d, map, tx, ty) >= 0)
            return fail(r.square_bad);
        // The party has no record in a chain, so moving it means changing its coordinates and the
        // placement; no slot or sound is involved.
        c->party_x = (uint8_t)tx;
        c->party_y = (uint8_t)ty;
        c->placement = {(uint16_t)map, (uint16_t)tx, (uint16_t)ty, c->party_facing, 0};
        r.party_or_sound_dropped = 1;
        r.moved = 1;
        return finish(1);
    }
    // The creature must already have a slot, so the activation below repoints its existing timer
    // and does not need to look for a free slot.
    uint8_t *rec = creature_record(c, link);
    if (!rec || rec[5] == 255) return fail(r.search_failed);
    bool moved = false;
    // Another map first, square by square.
    for (int m = 0; m < d.map_count && r.found_map < 0; ++m) {
        if (m == map) continue;
        for (int x = 0; x < d.width[m] && r.found_map < 0; ++x)
            for (int y = 0; y < d.height[m] && r.found_map < 0; ++y) {
                int found = 0, actuator = 0;
                // A square where pool and image disagree is passed over like one without the
                // record, so a creature on such a square is not found by this search.
                if (tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &d, m, x, y, link,
                                                                   &found, &actuator) != 1 ||
                    !found)
                    continue;
                r.found_map = m;
                r.source_x = (uint16_t)x;
                r.source_y = (uint16_t)y;
                // A database 3 record in the same chain refuses the move, because nothing here
                // would act on the creature leaving it.
                if (actuator) return fail(r.search_failed);
            }
    }
    auto square_class_ok = [&](int m, int x, int y) {
        const int k = tile_class(tk2_v1_dungeon_get_tile_raw(&d, m, x, y));
        return k == 0 || k == 3;
    };
    if (r.found_map >= 0) {
        int found = 0, actuator = 0;
        // The target must have an allowed class and no creature, and its chain must agree in pool
        // and image without holding the record or a database 3 record.
        if (!square_class_ok(r.found_map, r.source_x, r.source_y) ||
            !square_class_ok(map, tx, ty) || tk2_v1_get_creature_at(&d, map, tx, ty) >= 0 ||
            tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &d, map, tx, ty, link, &found,
                                                           &actuator) != 1 ||
            found || actuator)
            return fail(r.search_failed);
        if (!move_between(c, link, r.found_map, r.source_x, r.source_y, map, tx, ty))
            return fail(r.search_failed);
        // Came from another map, so it is never already in place, whatever
        // its x and y were there.
        moved = true;
    } else {
        for (int y = 0; y < d.height[map] && r.found_map < 0; ++y)
            for (int x = 0; x < d.width[map] && r.found_map < 0; ++x) {
                int found = 0;
                const int first = tk2_v1_dungeon_get_first_thing(&d, map, x, y);
                if (first >= 0 &&
                    tk2_v1_game_load_record_chain_is_bounded(&c->pool, first, link, &found) &&
                    found) {
                    // -2 marks a source on the timer's own map, so values from 0 up remain the
                    // numbers of other maps.
                    r.found_map = -2;
                    r.source_x = (uint16_t)x;
                    r.source_y = (uint16_t)y;
                }
            }
        // A creature already on the target square is also refused as not found, since the move
        // below needs two different squares.
        if (r.found_map != -2 || (r.source_x == tx && r.source_y == ty)) return fail(r.not_found);
        Tk2CandidateMoveResult mr{};
        // This call undoes its own changes when it fails, but the timer has already left the
        // queue, so the outer copies are still needed.
        if (tk2_v1_game_load_runtime_session_candidate_move_record_to(c, link, r.source_x,
                                                                      r.source_y, tx, ty, &mr) != 1)
            return fail(r.search_failed);
        moved = true;
    }
    Tk2CandidateActivateResult ar{};
    // Comes after the move, so the timer points at the square where the record now lies. On the
    // success path it becomes due at the current clock.
    if (!moved ||
        tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(c, link, tx, ty, &ar) != 1)
        return fail(r.activation_failed);
    // The sound is added to a temporary queue, loaded from the owner and stored back only if the
    // step succeeds. Each way out from here frees it.
    Tk2SoundQueue *queue = static_cast<Tk2SoundQueue *>(std::calloc(1, sizeof(Tk2SoundQueue)));
    if (!queue || !tk2_v1_game_load_sound_owner_load_queue(&c->sound, queue)) {
        std::free(queue);
        return fail(r.sound_failed);
    }
    Tk2SoundListener listener = party_listener(c, map, tick);
    Tk2SoundRequestResult sr{};
    const int accepted =
        tk2_v1_sound_queue_noise_gen1(queue, 3, 0, 0x89, 97, 128, tx, ty, 1, &listener, &sr);
    if (accepted) {
        r.sound_queued = 1;
    } else if (sr.wrong_map) {
        r.party_or_sound_dropped = 1;
    } else {
        std::free(queue);
        return fail(r.sound_failed);
    }
    tk2_v1_game_load_sound_owner_store_queue(&c->sound, queue);
    std::free(queue);
    r.moved = 1;
    return finish(1);
}

namespace {

// Asks for less than the full validity check: the searches need the graphics, AI rows, slots, pool
// and map context, but not the timers or the sound.
bool search_ready(const Tk2GameLoadCandidate *c) {
    return c && c->magic == TK2_GAME_LOAD_CANDIDATE_MAGIC && c->id1 && c->graphics &&
           c->graphics->ready && c->ai_source.valid && c->caii_slots.valid && c->pool.valid &&
           c->map_context.valid;
}

Tk2CandidateSearchContext &context_of(void *context) {
    return *static_cast<Tk2CandidateSearchContext *>(context);
}

// The search's constant tables, as the original has them: start
// sub-positions by facing, the steps around a square (facing 255) and the
// steps along a facing (two per facing, read on from 2 x facing), distance
// thresholds by size class and the facing of a creature's byte 15.
const uint16_t kStart[4] = {6, 8, 18, 16};
const int16_t kAround[8] = {0, 1, 0, -1, 1, 0, -1, 0};
const int16_t kAlong[16] = {-1, 0, 0, -1, 0, -1, 1, 0, 1, 0, 0, 1, -1, 0, 0, 1};
const int16_t kThresholds[4] = {0, 3, 6, 6};
const uint8_t kFacing[4] = {0, 3, 2, 1};

// `out` is left unwritten when the type has no row, so callers must test the answer first.
int ai_flags_of(const Tk2GameLoadCandidate *c, int type, uint16_t *out) {
    const Tk2AiDefinition *row = ai_row(c, type);
    if (!row) return 0;
    *out = gk_le16(row->bytes);
    return 1;
}

}  // namespace

int tk2_v1_game_load_spatial_creature_at(int x, int y, void *context) {
    const Tk2GameLoadCandidate *c = context_of(context).candidate;
    // A square outside the map reads as one without a creature, so a search that steps over the
    // edge simply finds nothing there.
    return on_current_map(c, x, y) ? tk2_v1_get_creature_at(&c->dungeon, c->current_map, x, y)
                                   : -1;
}

const uint8_t *tk2_v1_game_load_spatial_record(uint16_t link, int *out_size, void *context) {
    Tk2GameLoadCandidate *c = context_of(context).candidate;
    if (out_size) *out_size = 0;
    // The pointer comes from the image but the size from the pool, so the pool's creature records
    // must have the 16 bytes that the callers read.
    if (c->pool.pools[4].record_size < 16) return nullptr;
    const uint8_t *r = creature_record(c, link);
    if (r && out_size) *out_size = (int)c->pool.pools[4].record_size;
    return r;
}

// The six bytes are copied into a buffer in the context, so the pointer is good only until the
// next call overwrites it. A missing row also sets the context's error, which makes the whole
// search fail afterwards.
const uint8_t *tk2_v1_game_load_spatial_ai_spec(int type, void *context) {
    Tk2CandidateSearchContext &k = context_of(context);
    const Tk2AiDefinition *row = ai_row(k.candidate, type);
    if (!row) {
        k.error = 1;
        return nullptr;
    }
    std::memcpy(k.definition, row->bytes + 30, 6);
    return k.definition;
}

// Finds the sub-position a creature takes within its square and, as a side effect, stores its
// updated animation word. The old words are kept in the context so that put_back can undo them. A
// refusal returns 12, which looks like an ordinary position, so callers must test `error`.
int tk2_v1_game_load_spatial_pos5x5(uint16_t link, const uint8_t *record, int facing,
                                    void *context) {
    Tk2CandidateSearchContext &k = context_of(context);
    Tk2GameLoadCandidate *c = k.candidate;
    auto refuse = [&]() {
        k.error = 1;
        return 12;
    };
    int size = 0;
    uint8_t *rec = const_cast<uint8_t *>(tk2_v1_game_load_spatial_record(link, &size, context));
    // The record passed in must be the very one the link leads to; a pointer to a copy is refused,
    // because the new animation word is written through the looked-up address.
    if (!rec || rec != record || size <= 15 || !c->graphics || !c->graphics->ready) return refuse();
    const Tk2AiDefinition *row = ai_row(c, rec[4]);
    if (!row) return refuse();
    // A creature that stands still keeps its animation in its record, a
    // moving one in its slot.
    uint8_t *state = nullptr;
    bool in_record = false;
    if (gk_le16(row->bytes) & 1) {
        state = rec;
        in_record = true;
    } else {
        Tk2CaiiSlot *slot = tk2_v1_caii_slot(&c->caii_slots, rec[5]);
        if (!slot || (slot->record & 0x8000) || (slot->record & 0x3FF) != (link & 0x3FF))
            return refuse();
        state = reinterpret_cast<uint8_t *>(slot);
    }
    uint64_t length = 0;
    const uint8_t *entries = tk2_v1_query_gdat_entry_data_ptr(c->graphics, 15, rec[4], 7, 253,
                                                              &length);
    if (!entries || length > 0x7FFFFFFF) return refuse();
    // Records are read in the image's byte order and slots in little-endian order, so the same
    // offset needs two ways of reading.
    auto word = [&](int at) {
        return in_record ? tk2_v1_dungeon_read_record_u16(&c->dungeon, state + at)
                         : gk_le16(state + at);
    };
    uint16_t animation = word(10);
    const uint8_t *def = tk2_v1_game_load_spatial_ai_spec(rec[4], context);
    const int sub = tk2_v1_wmproject_query_creature_5x5_pos(rec, facing, def, word(8), &animation,
                                                            entries, (size_t)length, nullptr);
    uint8_t *pool = in_record ? tk2_v1_record_pool_address_mut(&c->pool, link) : nullptr;
    // One call can save two words, and there is room for 16. The test comes before any save or
    // write, so a refusal here changes nothing: 14 saved words still pass, 15 do not.
    if (k.rewritten + 2 > 16) return refuse();
    for (uint8_t *at : {state + 10, pool ? pool + 10 : nullptr}) {
        if (!at) continue;
        k.word[k.rewritten] = at;
        std::memcpy(k.before[k.rewritten++], at, 2);
    }
    if (in_record) {
        tk2_v1_dungeon_write_record_u16(&c->dungeon, state + 10, animation);
        // The two bytes are copied raw from the image, so the pool receives the image's byte order
        // and the two records stay alike.
        if (pool) std::memcpy(pool + 10, state + 10, 2);
    } else {
        gk_put_le16(state + 10, animation);
    }
    return sub;
}

namespace {

// A failed search or classification leaves the animation words as they were.
void put_back(Tk2CandidateSearchContext &k) {
    // Undone from last to first: if a creature was queried twice, its word was saved twice, and
    // the oldest value must be written last.
    while (k.rewritten > 0) {
        --k.rewritten;
        std::memcpy(k.word[k.rewritten], k.before[k.rewritten], 2);
    }
}

}  // namespace

int tk2_v1_game_load_spatial_query_098d(int x, int y, int sub, int *out_x, int *out_y, void *) {
    return tk2_v1_wmproject_098d_000f(x, y, sub, out_x, out_y);
}

// Tells whether the creature stands beside the middle column as the party sees it. It answers 0 on
// failure and leaves the undoing of animation words to the caller, who owns the context.
int tk2_v1_game_load_runtime_candidate_creature_offset(Tk2CandidateSearchContext *k,
                                                       uint16_t link, int32_t *out) {
    if (!k || !k->candidate || !out) return 0;
    int size = 0;
    const uint8_t *rec = tk2_v1_game_load_spatial_record(link, &size, k);
    if (!rec) return 0;
    *out = 0;
    // The creature's own facing is in the top two bits of byte 15. An even sum with the party's
    // facing means both lie on the same axis, and the offset is 0 without asking for a position.
    if (((rec[15] >> 6 & 3) + k->candidate->party_facing) % 2 == 0) return 1;
    const int sub = tk2_v1_game_load_spatial_pos5x5(link, rec, k->candidate->party_facing, k);
    if (k->error) return 0;
    *out = sub % 5 != 2;
    return 1;
}

// Searches from a square, either along a facing from 0 to 3 or around it with 255. On success x
// and y are moved to where the search ended; on failure they and the animation words are as
// before, and the link is 0xFFFF.
int tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(
    Tk2GameLoadCandidate *c, int *x, int *y, int facing, uint16_t *out_link,
    Tk2CandidateNearestResult *result) {
    Tk2CandidateNearestResult r{};
    r.found = kNone;
    if (out_link) *out_link = kNone;
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!search_ready(c) || !x || !y) {
        r.invalid = 1;
        return finish(0);
    }
    r.x = (uint16_t)*x;
    r.y = (uint16_t)*y;
    r.facing = (uint16_t)facing;
    if (!on_current_map(c, *x, *y) || (facing > 3 && facing != 255) || facing < 0) {
        r.bad_square = 1;
        return finish(0);
    }
    Tk2CandidateSearchContext k{};
    k.candidate = c;
    const Tk2NearestCreatureOps ops{tk2_v1_game_load_spatial_creature_at,
                                    tk2_v1_game_load_spatial_record,
                                    tk2_v1_game_load_spatial_ai_spec,
                                    tk2_v1_game_load_spatial_pos5x5,
                                    tk2_v1_game_load_spatial_query_098d};
    const Tk2NearestCreatureTables tables{kStart,       4, kAround,    4, kAlong,
                                          8,            kThresholds, 4, kFacing, 4};
    // The routine moves these copies, so that the caller's coordinates change only after the
    // errors have been tested.
    int sx = *x, sy = *y;
    Tk2NearestCreatureResult nr{};
    const uint16_t link = tk2_v1_wmproject_query_1c9a_03cf(&sx, &sy, facing, &ops, &k, &tables, &nr);
    r.routine = nr.found;
    // A callback can fail without the routine noticing, so the context's error is tested as well.
    // Either way the words rewritten during the search are put back.
    if (k.error || nr.failed) {
        put_back(k);
        r.search_failed = 1;
        return finish(0);
    }
    r.distance = nr.distance;
    // The link may be 0xFFFF with ok at 1: the search worked and found no creature. Callers must
    // tell that from a failed search.
    r.found = link;
    if (out_link) *out_link = link;
    *x = sx;
    *y = sy;
    return finish(1);
}

// Sorts a move into classes 1 to 6, and the first rule that fits decides. The tiles come first,
// then a creature on the target, then the nearest creature around it. Answering 1 means only that
// a class was found, not that the move is free.
int tk2_v1_game_load_runtime_session_candidate_classify_move(Tk2GameLoadCandidate *c, int kind,
                                                             int fx, int fy, int tx, int ty,
                                                             Tk2CandidateClassifyResult *result) {
    Tk2CandidateClassifyResult r{};
    r.kind = kind;
    r.from_x = (uint16_t)fx;
    r.from_y = (uint16_t)fy;
    r.to_x = (uint16_t)tx;
    r.to_y = (uint16_t)ty;
    r.creature = r.nearest = kNone;
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!search_ready(c)) {
        r.invalid = 1;
        return finish(0);
    }
    const int from = on_current_map(c, fx, fy)
                         ? tk2_v1_dungeon_get_tile_raw(&c->dungeon, c->current_map, fx, fy)
                         : -1;
    const int to = on_current_map(c, tx, ty)
                       ? tk2_v1_dungeon_get_tile_raw(&c->dungeon, c->current_map, tx, ty)
                       : -1;
    if (from < 0 || to < 0) {
        r.bad_square = 1;
        return finish(0);
    }
    r.from_tile = (uint8_t)from;
    r.to_tile = (uint8_t)to;
    auto classed = [&](int k) {
        r.move_class = (uint8_t)k;
        return finish(1);
    };
    // The type is in the top three bits, so any tile from 0x60 to 0x7F matches. For kind 2 the
    // square left is tested before the square entered, so a move between two such squares is class
    // 1, not 2.
    if (kind == 2 && (from & 0xE0) == 0x60) return classed(1);
    if ((to & 0xE0) == 0x60) return classed(2);
    if (tk2_v1_wmproject_is_tile_blocked(to, &r.blocking) && r.blocking.blocks) return classed(3);
    Tk2CandidateSearchContext k{};
    k.candidate = c;
    const int creature = tk2_v1_get_creature_at(&c->dungeon, c->current_map, tx, ty);
    if (creature >= 0) {
        r.creature = (uint16_t)creature;
        const uint8_t *rec = creature_record(c, (uint16_t)creature);
        uint16_t flags = 0;
        if (!rec || !ai_flags_of(c, rec[4], &flags)) {
            r.search_failed = 1;
            return finish(0);
        }
        // A creature whose flags set bit 15 does not count as standing
        // there: the nearest-creature rule decides.
        if (!(flags & 0x8000)) {
            // The offset splits the answer: 5 for a creature beside the middle column, 4 for one
            // in it or on the party's axis. If the query fails, the words it rewrote are put back
            // here.
            if (!tk2_v1_game_load_runtime_candidate_creature_offset(&k, (uint16_t)creature,
                                                                    &r.offset)) {
                put_back(k);
                r.search_failed = 1;
                return finish(0);
            }
            return classed(r.offset ? 5 : 4);
        }
    }
    // The search moves its coordinates, so it gets copies; the result keeps the target asked for.
    // It uses a context of its own and undoes its own words if it fails.
    int nx = tx, ny = ty;
    uint16_t nearest = kNone;
    if (!tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(c, &nx, &ny, 255,
                                                                           &nearest, nullptr)) {
        r.search_failed = 1;
        return finish(0);
    }
    r.nearest = nearest;
    if (nearest == kNone) return classed(6);
    const uint8_t *rec = creature_record(c, nearest);
    uint16_t flags = 0;
    if (!rec || !ai_flags_of(c, rec[4], &flags)) {
        r.search_failed = 1;
        return finish(0);
    }
    // A nearest creature with bit 15 set is ignored as above, giving 6 as if none had been found;
    // any other gives 5.
    return classed(flags & 0x8000 ? 6 : 5);
}

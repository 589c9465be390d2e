// Saved-game load record tools no live path calls: readiness, creature slot
// diagnostics, think timers, recycler commits and flying missiles.
#include "tk2/unwired/tk2_unwired_save_creatures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/world/tk2_v1_save_creatures.h"
#include "tk2/data/tk2_v1_save_masks.h"

namespace {

// As the first word of a record, 0xFFFE ends a chain, while 0xFFFF marks the record as unused.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;
// Entries in the saved timer table, in its order list and in a queue built from them; arrays of
// this length are copied whole below.
constexpr int kTimers = 120;

bool initialised(const Tk2SaveLoadRecord *r) {
    return tk2_v1_save_load_record_is_playable(r) && r->header_word != 0;
}

// Also accepts a record stopped at the recycler boundary, which need not be playable yet but must
// have a valid record set and map owner. The magic is required either way.
bool initialised_or_boundary(const Tk2SaveLoadRecord *r) {
    return r && r->magic == TK2_SAVE_LOAD_RECORD_MAGIC &&
           (initialised(r) || (r->at_recycler_boundary && r->set.valid && r->map_owner.valid));
}

// The queue must point at the record's own two arrays and not at copies. Code that passes this
// test reads or writes all 120 entries through queue_timers and queue_heap, and takes
// queue.entries to be the same memory.
bool queue_whole(const Tk2SaveLoadRecord *r) {
    return r->queue_materialized && r->queue_timers && r->queue_heap &&
           r->queue_capacity == kTimers && r->queue.entries == r->queue_timers &&
           r->queue.heap == r->queue_heap && r->queue.count <= kTimers;
}

// The timers a diagnostic looks at: the queue's when it is built, else the
// saved table's.
const Tk2Timer *timer_table(const Tk2SaveLoadRecord *r, int *count) {
    // A whole queue is scanned over all 120 entries, since a freed one has type 0 and matches no
    // type looked for. A saved table is scanned up to its own count, and not at all when that
    // count is above 120.
    if (queue_whole(r)) {
        *count = kTimers;
        return r->queue_timers;
    }
    *count = r->fixed.timer_count <= kTimers ? r->fixed.timer_count : 0;
    return r->timers;
}

// Counts creatures by whether they are static and, for the others, by how many think timers name
// them. The preview also counts slot bytes and hashes the list. If a record can't be reached
// midway it returns 0 with ok still 0, and the counts gathered so far are partial.
int census(const Tk2SaveLoadRecord *r, bool preview, Tk2SaveCaiiCensus *out) {
    if (!out) return 0;
    *out = Tk2SaveCaiiCensus{};
    std::vector<Tk2SaveCreatureEntry> list;
    if (!initialised_or_boundary(r) || !tk2_v1_wmsave_owner_list_creatures(r, 0, &list)) return 0;
    int count = 0;
    const Tk2Timer *timers = timer_table(r, &count);
    uint32_t h = 0x50524556u;
    for (const Tk2SaveCreatureEntry &e : list) {
        const uint8_t *rec = tk2_v1_record_pool_address(&r->set, e.link);
        if (!rec) return 0;
        // Byte 5 is the creature's slot, with 0xFF for none.
        const bool slot = rec[5] != 0xFF;
        ++out->creatures;
        if (preview && slot) ++out->slot_bytes_set;
        if (e.is_static) {
            ++(slot ? out->static_with_slot : out->static_without_slot);
        } else {
            // A position packs x in bits 0 to 4, y in bits 5 to 9 and the map above them: 2149 = 2
            // * 1024 + 3 * 32 + 5 is map 2, x 5, y 3.
            const int map = (int)(e.position >> 10), x = (int)(e.position & 31),
                      y = (int)(e.position >> 5 & 31);
            int thinks = 0;
            for (int i = 0; i < count; ++i) {
                const Tk2Timer &t = timers[i];
                // A think timer carries no link to its creature, so it is matched by creature type
                // and square.
                if ((t.type == 33 || t.type == 34) && tk2_timer_map(t) == map &&
                    t.actor == e.type && tk2_timer_x(t) == x && tk2_timer_y(t) == y)
                    ++thinks;
            }
            // The conditional picks the field itself, not its value, so the increment lands in the
            // result: 0 timers, exactly one, or several.
            ++(thinks == 1 ? out->dynamic_one_think
               : thinks    ? out->dynamic_several_thinks
                           : out->dynamic_no_think);
        }
        if (preview)
            for (uint32_t v :
                 {e.position, (uint32_t)e.link, (uint32_t)rec[5], (uint32_t)e.anim_word})
                h = gk_fnv1a32_word(h, v);
    }
    // A hash of 0 is stored as 1, which leaves 0 to mean that no preview was completed.
    if (preview) out->check = h ? h : 1;
    out->ok = 1;
    return 1;
}

// The flight timer of a missile: its index when the missile's word 6 names
// a timer of type 30 that names the missile back, else -1.
int flight_timer(const Tk2SaveLoadRecord *r, uint16_t link) {
    const uint8_t *m = tk2_v1_record_pool_address(&r->set, link);
    // The timer index is the word at bytes 6 and 7, so shorter records can't hold one.
    if (!m || r->set.pools[14].record_size < 8) return -1;
    const int index = tk2_v1_record_pool_read_word(&r->set, m + 6);
    if (index < 0 || index >= kTimers || index >= r->fixed.timer_count) return -1;
    const Tk2Timer &t = r->timers[index];
    // Both links are compared without their top two bits: 0xF805 and 0x3805 name the same missile,
    // record 5 of database 14.
    return t.type == 30 && (t.word_a & 0x3FFF) == (link & 0x3FFF) ? index : -1;
}

// A record's bytes in a set, every word to 0 but the first (and, for a
// container, the second), which end the chain.
void clear_record(Tk2RecordPoolSet *set, uint16_t link, int database) {
    // The record ends up with 0xFFFE in its first word, not 0xFFFF, so it counts as in use and can
    // be given to the caller straight away.
    uint8_t *p = tk2_v1_record_pool_address_mut(set, link);
    if (!p) return;
    std::memset(p, 0, set->pools[database].record_size);
    tk2_v1_record_pool_write_word(set, p, kEnd);
    if (database == 9) tk2_v1_record_pool_write_word(set, p + 2, kEnd);
}

// Copies of the set and square model a commit changes.
struct Copies {
    Tk2RecordPoolSet set{};
    Tk2WmsaveMapOwner owner{};
    // On failure one of the two may already be cloned; the destructor frees it.
    bool take(const Tk2SaveLoadRecord *r) {
        if (!tk2_v1_record_pool_set_clone(&set, &r->set) ||
            !tk2_v1_wmsave_map_owner_clone_runtime_underlay(&owner, &r->map_owner,
                                                            r->map_owner.layout))
            return false;
        set.records_ready = r->set.records_ready;
        return true;
    }
    // Ownership moves to r: the old contents are freed, the structs are assigned, and the copies
    // are emptied. Without the emptying the destructor would free what r now owns. Record
    // addresses taken from r->set before the call are no longer valid after it.
    void commit(Tk2SaveLoadRecord *r) {
        tk2_v1_record_pool_set_free(&r->set);
        tk2_v1_wmsave_map_owner_free(&r->map_owner);
        r->set = set;
        r->map_owner = owner;
        set = Tk2RecordPoolSet{};
        owner = Tk2WmsaveMapOwner{};
    }
    ~Copies() {
        tk2_v1_record_pool_set_free(&set);
        tk2_v1_wmsave_map_owner_free(&owner);
    }
};

}  // namespace

// Changes nothing in the record. Each requirement gets its own field, so a refusal shows which
// ones failed; an unusable record leaves them all 0. The champion count, capacity and number of
// typed timers are there as information, and admission rests on the ok and ready fields.
int tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(const Tk2SaveLoadRecord *r,
                                                              Tk2SaveLoadAdmission *result) {
    Tk2SaveLoadAdmission a{};
    if (!result) return 0;
    a.record_usable = initialised_or_boundary(r) ? 1 : 0;
    if (a.record_usable) {
        const Tk2SaveFixedStateReceipt &f = r->fixed;
        const Tk2SaveDungeonReceipt &l = f.dungeon;
        a.champion_count = f.champion_count;
        a.caii_capacity = r->creatures.capacity;
        a.champions_ok = f.champion_count >= 1 && f.champion_count <= 4;
        a.map_ready = r->map_owner.valid && l.valid && f.current_map < l.map_count;
        a.queue_ready = queue_whole(r) && r->queue.extent <= kTimers;
        if (a.queue_ready)
            for (int i = 0; i < kTimers; ++i) a.typed_timers += r->queue_timers[i].type != 0;
        a.sound_ready =
            r->sound_bound && r->sound.valid && r->sound.entries && r->sound.entry_count > 0;
        a.records_ready = r->set.valid && r->set.records_ready;
        a.state_copied = r->save_state_copied != 0;
        a.creatures_ready = r->creatures.runtime_done && r->creatures.runtime_ok;
        // A save whose timer and running checks cancel out names no game.
        const uint32_t identity = f.timer_check ^ f.running_check ^ l.prefix_check;
        // The prefix check is on both sides and cancels out, so the test comes down to timer_check
        // and running_check being different.
        a.identity_ok = identity != l.prefix_check;
        a.admitted = a.champions_ok && a.map_ready && a.queue_ready && a.sound_ready &&
                     a.records_ready && a.state_copied && a.creatures_ready && a.identity_ok;
    }
    *result = a;
    return a.admitted;
}

int tk2_v1_wmsave_game_load_owner_caii_admission(const Tk2SaveLoadRecord *r,
                                                 Tk2SaveCaiiCensus *result) {
    // Without the preview, slot_bytes_set and check stay 0.
    return census(r, false, result);
}

int tk2_v1_wmsave_game_load_owner_caii_reset_fill_preview(const Tk2SaveLoadRecord *r,
                                                          Tk2SaveCaiiCensus *result) {
    return census(r, true, result);
}

// Queues a think timer for a creature, due one tick after the queue's present time. The caller's
// square must be the one where the creature is actually found, as the timer names the creature by
// square and type. It doesn't look for a think timer already queued; a second one would move the
// creature to the census's count of several.
int tk2_v1_wmsave_game_load_owner_schedule_think_timer(Tk2SaveLoadRecord *r, uint16_t creature,
                                                       int map, int x, int y,
                                                       Tk2ThinkTimerReceipt *result) {
    Tk2ThinkTimerReceipt out{};
    out.timer = -1;
    auto finish = [&](int answer) {
        out.ok = answer;
        if (result) *result = out;
        return answer;
    };
    if (!initialised(r) || r->busy || !queue_whole(r) || (creature >> 10 & 15) != 4)
        return finish(0);
    const uint8_t *rec = tk2_v1_record_pool_address(&r->set, creature);
    int at_map = -1, at_x = -1, at_y = -1;
    // Word 8 is read below, hence ten bytes. A first word of 0xFFFF means the record is not in
    // use.
    if (!rec || r->set.pools[4].record_size < 10 ||
        tk2_v1_record_pool_read_word(&r->set, rec) == kFree ||
        !tk2_v1_wmsave_owner_find_record_position(r, creature, &at_map, &at_x, &at_y) ||
        at_map != map || at_x != x || at_y != y)
        return finish(0);
    Tk2Timer t{};
    // A word 8 of 0xFFFF selects type 33, any other value type 34; the census counts both.
    t.type = tk2_v1_record_pool_read_word(&r->set, rec + 8) == kFree ? 33 : 34;
    t.actor = rec[4];
    // The tick is cut to 24 bits so that a carry can't reach the map byte: on map 3 with now at
    // 0xFFFFFF the result is 0x03000000.
    t.due_map = (uint32_t)map << 24 | ((r->queue.now + 1) & 0xFFFFFFu);
    t.word_a = (uint16_t)(x | y << 8);
    // A full queue refuses before it changes anything.
    const int16_t index = tk2_v1_timer_queue(&r->queue, &t);
    if (index < 0) return finish(0);
    out.timer = index;
    out.timer_type = t.type;
    out.creature_type = t.actor;
    out.due = t.due_map & 0xFFFFFFu;
    std::snprintf(out.text, sizeof out.text,
                  "schedule_think_timer: timer %02X for creature type %02X", t.type, t.actor);
    return finish(1);
}

// Takes a record that the recycler search offers, removes it from its square and hands it out
// cleared. On success *link names it and 1 is returned; otherwise *link is 0xFFFE and r is
// unchanged, because the work is done on copies.
int tk2_v1_wmsave_game_load_owner_commit_direct_recycler(Tk2SaveLoadRecord *r, int database,
                                                         uint16_t *link) {
    if (link) *link = kEnd;
    if (!link || !initialised_or_boundary(r) || r->busy || !r->recycler.valid) return 0;
    // Missiles, database 14, are not accepted here because their flight timer has to go with them;
    // they have a commit of their own below.
    if (database != 0 && database != 2 && database != 3 && database != 7 && database != 9) return 0;
    Tk2RecyclerCandidate found{};
    // The link must also lie in the database asked for, as 0x2401 does in database 9, since the
    // clearing uses that database's record size.
    if (tk2_v1_wmsave_game_load_owner_recycler_candidate(r, database, &found) != 1 ||
        !found.found || (found.link >> 10 & 15) != database ||
        r->set.pools[database].record_size < 2)
        return 0;
    Copies c;
    // The record leaves its square before it is cleared: a square still
    // naming a record handed out again would hold whatever it becomes.
    if (!c.take(r) || tk2_v1_wmsave_map_owner_cut_tile_record(&c.owner, &c.set, found.map, found.x,
                                                              found.y, found.link) != 1)
        return 0;
    clear_record(&c.set, found.link, database);
    c.commit(r);
    // Both cursors are set after the commit, which replaces r->map_owner: a cursor written there
    // earlier would be lost with the old one. They get the same map so that the two stay in step.
    r->recycler.start_map[database] = (uint8_t)found.map;
    r->map_owner.recycle_cursor[database] = (uint8_t)found.map;
    *link = found.link;
    return 1;
}

int tk2_v1_wmsave_game_load_owner_commit_db0_recycler(Tk2SaveLoadRecord *r, uint16_t *link) {
    return tk2_v1_wmsave_game_load_owner_commit_direct_recycler(r, 0, link);
}

// Looks for a missile that may be deleted and changes nothing. A missile without a matching flight
// timer is refused with not_its_timer, because the commit below has to free both together. The
// timer is looked up in the saved table, not in the queue.
int tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(const Tk2SaveLoadRecord *r,
                                                                Tk2MissileCandidate *result) {
    if (!result) return 0;
    *result = Tk2MissileCandidate{};
    result->link = kEnd;
    result->map = result->x = result->y = result->timer = -1;
    Tk2RecyclerCandidate found{};
    if (!initialised_or_boundary(r) || r->busy ||
        tk2_v1_wmsave_game_load_owner_recycler_candidate(r, 14, &found) != 1 || !found.found)
        return 0;
    const int timer = flight_timer(r, found.link);
    if (timer < 0) {
        result->not_its_timer = 1;
        return 0;
    }
    result->found = 1;
    result->link = found.link;
    result->map = found.map;
    result->x = found.x;
    result->y = found.y;
    result->timer = timer;
    return 1;
}

// Deletes the missile found above along with its timer. Four things must agree afterwards: the
// record set and its square, the saved timer table, the order list, and the queue if there is one.
// All are prepared on the side first, so a refusal leaves r as it was.
int tk2_v1_wmsave_game_load_owner_commit_db14_missile_delete(Tk2SaveLoadRecord *r, uint16_t *link) {
    if (link) *link = kEnd;
    Tk2MissileCandidate m{};
    if (!link || !r || r->fixed.timer_count < 1 || r->fixed.timer_count > kTimers ||
        !tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(r, &m))
        return 0;
    Copies c;
    if (!c.take(r) ||
        tk2_v1_wmsave_map_owner_cut_tile_record(&c.owner, &c.set, m.map, m.x, m.y, m.link) != 1)
        return 0;
    uint8_t *missile = tk2_v1_record_pool_address_mut(&c.set, m.link);
    if (!missile) return 0;
    std::memset(missile, 0, c.set.pools[14].record_size);
    // Unlike clear_record this writes 0xFFFF, so the record is left unused instead of ready for a
    // new chain.
    tk2_v1_record_pool_write_word(&c.set, missile, kFree);
    // The saved table, its order list without the freed timer, and the
    // queue when it was built from them.
    auto timers = std::make_unique<Tk2Timer[]>(kTimers);
    std::memcpy(timers.get(), r->timers, sizeof r->timers);
    timers[m.timer].type = 0;
    int used_end = 0, free_head = -1;
    // Works out the end of the used part and the head of the free entries again, now that the
    // missile's timer has type 0. Both are stored with the table below.
    tk2_v1_save_timer_rearrange(reinterpret_cast<uint8_t *>(timers.get()), kTimers, &used_end,
                                &free_head);
    uint16_t order[kTimers];
    int n = 0;
    // Closes the gap and keeps the order, then fills up with zeros: 4, 7, 2 without timer 7 is 4,
    // 2, 0. For timer 0 the padding zeros drop out as well, and the fill puts them back.
    for (int i = 0; i < kTimers; ++i)
        if (r->heap[i] != m.timer) order[n++] = r->heap[i];
    while (n < kTimers) order[n++] = 0;
    Tk2HeapTimerQueue queue = r->queue;
    std::vector<Tk2Timer> queued;
    std::vector<int16_t> heap;
    if (queue_whole(r)) {
        queued.assign(r->queue_timers, r->queue_timers + kTimers);
        heap.assign(r->queue_heap, r->queue_heap + kTimers);
        // The copied struct still points at r's arrays. It is turned to the local ones so that the
        // delete doesn't touch r before the commit.
        queue.entries = queued.data();
        queue.heap = heap.data();
        tk2_v1_timer_delete(&queue, m.timer);
    }
    // Everything together, nothing can fail from here.
    c.commit(r);
    std::memcpy(r->timers, timers.get(), sizeof r->timers);
    std::memcpy(r->heap, order, sizeof r->heap);
    r->timer_used_end = used_end;
    r->timer_free_head = free_head;
    // Gives the same answer as the earlier test, as nothing it looks at has changed since. The
    // pointers go back to r's own arrays, because the local ones end with this function and
    // queue_whole requires r's.
    if (queue_whole(r)) {
        std::memcpy(r->queue_timers, queued.data(), kTimers * sizeof(Tk2Timer));
        std::memcpy(r->queue_heap, heap.data(), kTimers * sizeof(int16_t));
        queue.entries = r->queue_timers;
        queue.heap = r->queue_heap;
        r->queue = queue;
    }
    *link = m.link;
    return 1;
}

// Tells whether the next due timer is a missile's flight that can be handled. The tests run in a
// fixed order and the first to fail sets its own flag. From the point where a timer is due,
// result->timer holds its index even when the answer is 0.
int tk2_v1_wmsave_game_load_owner_missile_timer_candidate(const Tk2SaveLoadRecord *r,
                                                          Tk2MissileCandidate *result) {
    if (!result) return 0;
    *result = Tk2MissileCandidate{};
    result->link = kEnd;
    result->map = result->x = result->y = result->timer = -1;
    if (!initialised_or_boundary(r) || !queue_whole(r) || !r->map_owner.layout) return 0;
    // The due test settles the heap: it works on a copy.
    std::vector<Tk2Timer> timers(r->queue_timers, r->queue_timers + kTimers);
    std::vector<int16_t> heap(r->queue_heap, r->queue_heap + kTimers);
    Tk2HeapTimerQueue q = r->queue;
    q.entries = timers.data();
    q.heap = heap.data();
    if (!tk2_v1_timer_is_due(&q)) {
        result->nothing_due = 1;
        return 0;
    }
    // The top of the heap is the timer due first.
    const int index = q.heap[0];
    const Tk2Timer &t = timers[(size_t)index];
    result->timer = index;
    if (t.type != 30) {
        result->other_type = 1;
        return 0;
    }
    const Tk2SaveDungeonReceipt &l = *r->map_owner.layout;
    // A flight timer packs its square into word_b in five-bit fields, not in bytes as a think
    // timer does in word_a: 0x65 is x 5, y 3.
    const int map = tk2_timer_map(t), x = t.word_b & 31, y = t.word_b >> 5 & 31;
    if (map >= l.map_count || x >= l.map_width[map] || y >= l.map_height[map]) {
        result->off_the_map = 1;
        return 0;
    }
    const uint16_t link = (uint16_t)(t.word_a & 0x3FFF);
    const uint8_t *missile = tk2_v1_record_pool_address(&r->set, link);
    // The top two bits are already gone, so the shift alone gives the database.
    if ((link >> 10) != 14 || !missile || r->set.pools[14].record_size < 8) {
        result->not_a_missile = 1;
        return 0;
    }
    // The missile must name this timer in return; otherwise the timer belongs to a flight that the
    // record no longer follows.
    if (tk2_v1_record_pool_read_word(&r->set, missile + 6) != index) {
        result->not_its_timer = 1;
        return 0;
    }
    int at_map = -1, at_x = -1, at_y = -1;
    if (!tk2_v1_wmsave_owner_find_record_position(r, link, &at_map, &at_x, &at_y) ||
        at_map != map || at_x != x || at_y != y) {
        result->not_on_square = 1;
        return 0;
    }
    // Any answer other than 0 refuses the missile.
    if (tk2_v1_wmsave_tile_has_creature(r, map, x, y) != 0) {
        result->beside_creature = 1;
        return 0;
    }
    result->found = 1;
    result->link = link;
    result->map = map;
    result->x = x;
    result->y = y;
    return 1;
}

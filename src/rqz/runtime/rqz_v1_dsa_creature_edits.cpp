/*
 * Adds or removes one creature of a group on a dungeon square together with its timers, and looks
 * up things that the party carries or that lie on a square. The group edit first checks that the
 * change is possible, then runs the timer edit, and alters the group record and its active copy
 * only once that has returned 1. Timers are kept both in the pool and in the timeline, joined by
 * slot_map, so both must change together.
 */
#include "rqz/runtime/rqz_v1_dsa_creature_edits.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"

namespace {

constexpr int kCap = RQZ_RQZWIN_TIMER_CAPACITY;
constexpr uint16_t kNone = RQZ_RQZWIN_NO_POSITION;

// Two type runs share the creature numbers 0 to 3, so 35 and 40 both give 2; type 37, between
// them, gives -1.
int creature_of(int type) {
    if (type >= 33 && type <= 36) return type - 33;
    if (type >= 38 && type <= 41) return type - 38;
    return -1;
}

bool on_square(const RqzV1RqzwinTimer &t, int map, int x, int y) {
    return t.live && !t.deleted && (int)(t.time >> 24) == map && t.x == x && t.y == y;
}

int slot_of(const RqzV1RqzwinTimerPool &p, int position) {
    for (int s = 0; s < kCap; ++s)
        if (p.slot_map[s] == position) return s;
    return -1;
}

bool pool_usable(const RqzV1Runtime *rt) {
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    // While a tick runs the queue still holds the records of timers it took
    // off the timeline, so the queue may be the longer of the two.
    return p.capacity == p.end_count && p.capacity <= (uint32_t)kCap && p.heap_count <= p.capacity &&
           p.heap_count >= rt->timeline.count;
}

}  // namespace

// An add copies the timer of creature 0 under a type raised by creature_offset and ignores
// creature; a removal drops that creature's timers and renumbers the higher ones. The working
// copies are static, so calls must not overlap.
int rqz_v1_runtime_dsa_mutate_monster_timers(RqzV1Runtime *rt, int map, int x, int y, int creature,
                                             int creature_offset, int add) {
    if (!rt) return 0;
    if (!rt->rqzwin_timers.live) return 1;
    if (!pool_usable(rt)) return 0;
    // Worked on a copy of the pool and the timeline: a refusal leaves both.
    static RqzV1RqzwinTimerPool pool;
    static Tk1V1EventQueue timeline;
    pool = rt->rqzwin_timers;
    timeline = rt->timeline;
    if (add) {
        int model = -1;
        for (uint32_t i = 0; i < pool.heap_count && model < 0; ++i) {
            const RqzV1RqzwinTimer &t = pool.records[pool.heap[i]];
            if (on_square(t, map, x, y) && (t.type == 33 || t.type == 38)) model = pool.heap[i];
        }
        if (model < 0) return 1;
        // 33 + 3 is 36, the end of its run, while an offset of 4 would give 37, which belongs to
        // no creature.
        if (creature_offset < 1 || creature_offset > 3 || timeline.count >= kTk1V1EventQueueCapacity) return 0;
        RqzV1RqzwinTimer copy = pool.records[model];
        copy.type = (uint8_t)(copy.type + creature_offset);
        Tk1V1Event e{};
        e.map_time = copy.time;
        e.type = copy.type;
        e.priority = copy.byte5;
        e.x = copy.x;
        e.y = copy.y;
        e.cell = copy.byte8;
        e.effect = copy.byte9;
        const int slot = tk1v1_event_add(&timeline, &e);
        if (slot < 0 || slot >= kCap || rqz_v1_rqzwin_pool_add(&pool, &copy, slot) < 0) return 0;
    } else {
        // The loop steps on only past entries that stay: a deletion fills position i with the last
        // entry, which has yet to be checked.
        for (uint32_t i = 0; i < pool.heap_count;) {
            const int n = pool.heap[i];
            RqzV1RqzwinTimer &t = pool.records[n];
            const int k = creature_of(t.type);
            if (!on_square(t, map, x, y) || k < 0 || k < creature) {
                ++i;
                continue;
            }
            const int slot = slot_of(pool, (int)i);
            if (slot < 0) return 0;
            // With creature 1 removed, type 34 goes and 35 becomes 34 in both record and event.
            // Stepping on at once keeps the new 34 from being deleted as well.
            if (k > creature) {
                --t.type;
                --timeline.events[slot].type;
                ++i;
                continue;
            }
            if (!tk1v1_event_delete(&timeline, slot)) return 0;
            t.type = 0;
            t.live = 0;
            // Cleared before the redirect below, so that when i is the last position no slot goes
            // on pointing past the shortened heap.
            pool.slot_map[slot] = kNone;
            const uint32_t last = pool.heap_count - 1;
            pool.heap[i] = pool.heap[last];
            for (int s = 0; s < kCap; ++s)
                if (pool.slot_map[s] == last) pool.slot_map[s] = (uint16_t)i;
            --pool.heap_count;
            if ((uint32_t)n < pool.free_mark) pool.free_mark = (uint32_t)n;
        }
    }
    // The heap order is rebuilt in one place; only a sound result stays.
    const RqzV1RqzwinTimerPool saved_pool = rt->rqzwin_timers;
    const Tk1V1EventQueue saved_timeline = rt->timeline;
    // The rebuild works on the runtime itself, so the copies go in first and the old pair is put
    // back if it fails.
    rt->rqzwin_timers = pool;
    rt->timeline = timeline;
    if (!rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(rt)) {
        rt->rqzwin_timers = saved_pool;
        rt->timeline = saved_timeline;
        return 0;
    }
    return 1;
}

// When adding, cells is a bit mask of allowed cells; when removing, it is the index of the
// creature. A square without a group, a full group or an index outside the group gives 1 with
// nothing changed.
int rqz_v1_runtime_dsa_mutate_monster_group(RqzV1Runtime *rt, uint32_t code, int32_t cells, int32_t add) {
    if (!rt || !rt->own_dungeon) return 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location(code);
    if (c.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, c.level, c.x, c.y) < 0) return 0;
    const uint16_t group = rqz_v1_f0217_find_group_thing_pc34_compat(d, c.level, c.x, c.y);
    if (group > 0xFFFD) return 1;
    int size = 0;
    uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(d, group, c.level, c.x, c.y, &size);
    if (!rec || size < 16) return 0;
    const int n = (rec[14] >> 5) & 3;  // creatures less one
    RqzV1ActiveGroup *active = nullptr;
    for (RqzV1ActiveGroup &g : rt->active_groups)
        if (g.in_use && (uint16_t)g.thing == group && g.map == c.level && g.x == c.x && g.y == c.y) active = &g;
    if (add) {
        RqzV1GroupReceipt attributes;
        if (!rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(d, group, &attributes)) return 0;
        const int creature_size = attributes.profile_attributes & 3;
        // Size 0 may fill all four cells; size 1 only cells 0 and 2 (mask 5), with two creatures
        // at most. Other sizes get no mask and so no new creature.
        const int mask = creature_size == 0 ? 15 : creature_size == 1 ? 5 : 0;
        const int limit = creature_size == 0 ? 4 : 2;
        if (!mask || n + 1 >= limit) return 1;
        int taken = 0;
        // Two bits a creature, lowest first: 0x24 with three creatures means cells 0, 1 and 2, so
        // taken is 7. With 255 no cell counts as taken and the byte stays 255.
        if (rec[5] != 255)
            for (int k = 0; k <= n; ++k) taken |= 1 << ((rec[5] >> (2 * k)) & 3);
        const int free_cells = cells & mask & ~taken;
        if (!free_cells) return 1;
        int cell = 0;
        while (!(free_cells & 1 << cell)) ++cell;
        // This call can refuse, so it comes before the first write to the group record.
        const int r = rqz_v1_runtime_dsa_mutate_monster_timers(rt, c.level, c.x, c.y, n + 1, n + 1, 1);
        if (r != 1) return r;
        if (rec[5] != 255) rec[5] = (uint8_t)(rec[5] | cell << (2 * (n + 1)));
        gk_put_le16(rec + 6 + 2 * (n + 1), gk_le16(rec + 6));
        if (active) {
            active->cells = rec[5];
            active->directions = (uint16_t)(active->directions | (active->directions & 3) << (2 * (n + 1)));
            active->aspects[n + 1] = active->aspects[0];
        }
        rec[14] = (uint8_t)((rec[14] & ~0x60u) | (uint32_t)(n + 1) << 5);
        return 1;
    }
    const int i = cells;
    if (i < 0 || i > 3 || n == 0 || i > n) return 1;
    const int r = rqz_v1_runtime_dsa_mutate_monster_timers(rt, c.level, c.x, c.y, i, 0, 0);
    if (r != 1) return r;
    for (int k = i; k < 3; ++k) gk_put_le16(rec + 6 + 2 * k, gk_le16(rec + 8 + 2 * k));
    gk_put_le16(rec + 12, 0);
    if (rec[5] != 255) {
        // With 0x24 and i = 1, below is 0 and above is 2, so the byte becomes 2 << 2 = 8: the two
        // creatures left keep cells 0 and 2. The mask zeroes the vacated bits, which the OR of a
        // later add relies on.
        const uint32_t below = rec[5] & ((1u << (2 * i)) - 1);
        const uint32_t above = (uint32_t)rec[5] >> (2 * (i + 1));
        rec[5] = (uint8_t)((below | above << (2 * i)) & ((1u << (2 * n)) - 1));
    }
    if (active) rqz_v1_runtime_compact_active_group_state_after_kill(rt, group, c.level, c.x, c.y, i, n + 1);
    rec[14] = (uint8_t)((rec[14] & ~0x60u) | (uint32_t)(n - 1) << 5);
    return 1;
}

// A target of 0 or more is searched for by its low 14 bits; a negative one counts a type, -1
// standing for type 0 and -5 for type 5. Lists past 127 things or nesting past depth 30 give -1,
// which also ends a looped chain.
int rqz_v1_runtime_dsa_carried_chain(const RqzV1Dungeon *d, uint16_t first, int32_t target, int32_t *count,
                                     int32_t *found, int depth) {
    if (!d || depth > 30) return -1;
    uint16_t t = first;
    for (int step = 0; t <= 0xFFFD; ++step) {
        if (step >= 127) return -1;
        int type = -1, size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
        if (!r || size < 2) return -1;
        if (target < 0) {
            if (count && type == (target == -1 ? 0 : -target)) ++*count;
        } else if ((t & 0x3FFF) == (target & 0x3FFF) || t == target) {
            if (found) *found = 1;
            return 1;
        }
        if (type == 9 && size >= 8) {
            if (rqz_v1_runtime_dsa_carried_chain(d, gk_le16(r + 2), target, count, found, depth + 1) < 0) return -1;
            if (found && *found) return 1;
        }
        t = gk_le16(r);
    }
    return 1;
}

// A who from 0 to 3 picks one champion, 4 the current one and more than 4 all of them. A find
// stores 256 * champion + slot, so 517 is champion 2, slot 5; the leader's hand counts as slot
// 255. The result is 1 even when nothing is found, with -1 in out.
int rqz_v1_runtime_dsa_is_carried(RqzV1Runtime *rt, int32_t who, int32_t thing, int32_t *out) {
    if (!rt || !out || !rt->party_active || !rt->own_dungeon) return -1;
    const int n = rt->party.champion_count;
    if (n <= 0) {
        *out = thing < 0 ? 0 : -1;
        return 1;
    }
    int current = rt->active_champion >= 0 && rt->active_champion < n ? rt->active_champion
                  : rt->party.leader >= 0 && rt->party.leader < n    ? rt->party.leader
                                                                      : -1;
    int32_t count = 0;
    for (int k = 0; k < n && k < 4; ++k) {
        if (who < 4 && who != k) continue;
        if (who == 4 && k != current) continue;
        const RqzV1Champion &ch = rt->party.champions[k];
        for (int s = 0; s < 30; ++s) {
            const uint16_t first = ch.slots[s];
            if (first > 0xFFFD) continue;
            int32_t found = 0;
            // A slot holds one thing: walk it alone, and into it when a container.
            int type = -1, size = 0;
            const uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, first, &type, nullptr, &size);
            if (!r) return -1;
            if (thing >= 0 && (first & 0x3FFF) == (thing & 0x3FFF)) found = 1;
            if (thing < 0 && type == (thing == -1 ? 0 : -thing)) ++count;
            if (!found && type == 9 && size >= 8 &&
                rqz_v1_runtime_dsa_carried_chain(rt->own_dungeon, gk_le16(r + 2), thing, &count, &found, 1) < 0)
                return -1;
            if (found) {
                *out = 256 * k + s;
                return 1;
            }
        }
        if (k == current && thing >= 0 && rt->party.leader_hand <= 0xFFFD &&
            (rt->party.leader_hand & 0x3FFF) == (thing & 0x3FFF)) {
            *out = 256 * k + 255;
            return 1;
        }
    }
    *out = thing < 0 ? count : -1;
    return 1;
}

uint16_t rqz_v1_runtime_dsa_find_teleporter_record_at(const RqzV1Dungeon *d, int map, int x, int y) {
    if (!d || d->layout != 1) return 0xFFFF;
    const int first = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0) return 0xFFFF;
    uint16_t t = (uint16_t)first;
    // The step limit ends a list that loops back on itself, with 0xFFFF as for no match.
    for (int step = 0; step < 128 && t <= 0xFFFD; ++step) {
        int type = -1, size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
        if (!r) return 0xFFFF;
        if (type == 1 && size >= 6) return t;
        t = gk_le16(r);
    }
    return 0xFFFF;
}

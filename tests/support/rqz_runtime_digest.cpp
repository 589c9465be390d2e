/*
 * Folds chosen parts of a runtime, which it only reads, into one 32-bit number. A single running
 * state takes the bytes in turn, so the order of the calls is part of the result: adding, dropping
 * or moving one changes what digests come out.
 */
#include "support/rqz_runtime_digest.h"

#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace rqztest {

namespace {

struct Fnv {
    uint32_t h = 0x811C9DC5u;
    void bytes(const void *p, size_t n) {
        const auto *b = static_cast<const uint8_t *>(p);
        h = gk_fnv1a32_update(h, b, n);
    }
    template <typename T>
    void value(const T &v) {
        // Hashes the value as it lies in memory, byte order and any padding included.
        bytes(&v, sizeof v);
    }
};

}  // namespace

uint32_t runtime_digest(const RqzV1Runtime &rt) {
    Fnv f;
    if (rt.own_dungeon && rt.own_dungeon->data)
        f.bytes(rt.own_dungeon->data, (size_t)rt.own_dungeon->data_size);
    f.value(rt.party);
    f.value(rt.party_map);
    f.value(rt.party_x);
    f.value(rt.party_y);
    f.value(rt.party_direction);
    f.value(rt.pending_damage);
    // The timeline's events in heap order, not its free slots' leftovers.
    f.value(rt.timeline.tick);
    f.value(rt.timeline.count);
    // The heap holds indices into events: a heap of 4, 1 hashes event 4 and then event 1.
    for (uint32_t i = 0; i < rt.timeline.count && i < 512; ++i)
        f.value(rt.timeline.events[rt.timeline.heap[i]]);
    f.value(rt.active_group_count);
    // Slots not in use are hashed too, but just these six fields of each.
    for (const RqzV1ActiveGroup &g : rt.active_groups) {
        f.value(g.in_use);
        f.value(g.thing);
        f.value(g.map);
        f.value(g.x);
        f.value(g.y);
        f.value(g.directions);
    }
    f.value(rt.projectiles);
    f.value(rt.explosions);
    f.value(rt.game_tick);
    f.value(rt.fired_ticks);
    f.value(rt.game_time_ms);
    f.value(rt.dispatched_total);
    f.value(rt.random_state);
    f.value(rt.party_dead);
    f.value(rt.game_won);
    return f.h;
}

}  // namespace rqztest

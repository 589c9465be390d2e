/*
 * Queues type 71 timers for a hand command and creates minion creatures as an all-or-nothing step.
 * The creation backs up the record pools, the dungeon image and the timer queue, then hands
 * tk2_v1_wmproject_create_minion a request whose callbacks all reach one MinionWork. A refused map
 * change, an allocator failure or a negative link puts the three backups back. Records live both
 * in the pools and in the dungeon image, so the association step has to write both.
 */
#include "tk2/runtime/tk2_runtime_hand_callbacks.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "tk2/runtime/creatures/tk2_runtime_creature_alloc.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kAttackTimer = 71;
constexpr uint16_t kLeaderAttacking = 0x4000;

Tk2HandCommandContext *context_of(void *c) { return static_cast<Tk2HandCommandContext *>(c); }

bool square_on_map(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

}  // namespace

// The due tick keeps its low 24 bits and the map takes the top 8, which is why a map above 255 is
// refused. Tick 100 with delay 6 on map 2 gives 0x0200006A. Returns 1 only when the timer was
// accepted by the queue; before that no counter or flag changes.
int tk2_runtime_queue_attack_timer(Tk2HandCommandContext *c, int type, int64_t tick, int delay, int map) {
    if (!c || !c->runtime || type != kAttackTimer || tick < 0 || map < 0 || map > 255) return 0;
    Tk2Runtime &rt = *c->runtime;
    Tk2Timer t{};
    t.type = kAttackTimer;
    t.due_map = (uint32_t)((tick + delay) & 0xFFFFFF) | (uint32_t)map << 24;
    if (tk2_v1_source_timer_enqueue(&rt.timers, &t, 0) != 0) return 0;
    Tk2RuntimePartyControl &control = rt.control;
    const int leader = rt.party.leader + 1;
    // Must run before the count goes up, since only the first timer marks the leader. The leader
    // index is shifted by one, so a leader of -1 becomes 0 and marks nobody.
    if (control.type71_count == 0 && leader >= 1 && leader <= 4)
        rt.party.champions[leader - 1].flags = (uint16_t)(rt.party.champions[leader - 1].flags | kLeaderAttacking);
    ++control.type71_count;
    control.type71_mirror_a = control.type71_mirror_b = control.type71_count;
    c->attack_queued = 1;
    return 1;
}

// A square off the map and a failed read both give 0, so the caller cannot tell them from a raw
// tile of 0.
int tk2_runtime_minion_tile(int x, int y, void *context) {
    Tk2HandCommandContext *c = context_of(context);
    if (!c || !square_on_map(c->dungeon, c->map, x, y)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(c->dungeon, c->map, x, y);
    return tile >= 0 && tile < 256 ? tile : 0;
}

int32_t tk2_runtime_minion_creature_at(int x, int y, void *context) {
    Tk2HandCommandContext *c = context_of(context);
    if (!c || !square_on_map(c->dungeon, c->map, x, y)) return 0;
    return tk2_v1_get_creature_at(c->dungeon, c->map, x, y);
}

// Draws from the runtime's own seed, so each call also shifts the random numbers drawn after it.
int tk2_runtime_minion_randbit(void *runtime) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(runtime);
    return rt ? (int)(tk2_v1_rand(&rt->random_seed) & 1) : 0;
}

// The hand context stays on one map. Asking for that map succeeds; any other sets failed, and that
// flag is what cancels the creation, because the minion_map adapter drops the return value.
int tk2_runtime_minion_change_map(int map, void *context) {
    Tk2HandCommandContext *c = context_of(context);
    if (!c) return 0;
    if (map == c->map) return 1;
    c->failed = 1;
    return 0;
}

int tk2_runtime_dballoc_lookup_empty(void *, uint32_t, uint32_t *out) {
    if (out) *out = 0xFFFF;
    return 0;
}

void tk2_runtime_dballoc_free_empty(void *, uint32_t) {}

int32_t tk2_runtime_minion_allocate(int creature_type, int level, int direction, int x, int y,
                                    void *allocation_context) {
    return tk2_runtime_alloc_new_creature(static_cast<Tk2CreatureAllocContext *>(allocation_context),
                                          creature_type, level, direction, x, y);
}

// Follows the creature's own list, which starts in its word 2, to the first record of pool 14 and
// stores minion_map in that record's word 2. Bits 10 to 13 of a link name the pool: 0x1005 is in
// pool 4, the only pool accepted for the creature. Returns 0 when the list holds no such record.
int tk2_runtime_minion_associate(uint16_t creature, uint16_t minion_map, void *runtime) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(runtime);
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !rt->pools.valid || (creature >> 10 & 15) != 4 || rt->pools.pools[4].record_size <= 15 ||
        rt->pools.pools[14].record_size < 8)
        return 0;
    const uint8_t *c = tk2_v1_record_pool_address(&rt->pools, creature);
    if (!c) return 0;
    uint16_t link = tk2_v1_record_pool_read_word(&rt->pools, c + 2);
    // Bounds the walk by the size of pool 14, so a list that loops back on itself still ends.
    const uint32_t limit = rt->pools.pools[14].count + rt->pools.pools[14].extension_count;
    for (uint32_t walked = 0; walked < limit && link < TK2_LINK_END; ++walked) {
        uint8_t *r = tk2_v1_record_pool_address_mut(&rt->pools, link);
        if (!r) return 0;
        if ((link >> 10 & 15) == 14) {
            int size = 0;
            // The image copy is looked up before either write; if it is missing, the pool copy
            // stays unchanged too.
            uint8_t *image = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
            if (!image || size < 8) return 0;
            tk2_v1_record_pool_write_word(&rt->pools, r + 2, minion_map);
            tk2_v1_dungeon_write_record_u16(d, image + 2, minion_map);
            return 1;
        }
        link = tk2_v1_record_pool_read_word(&rt->pools, r);
    }
    return 0;
}

namespace {

// The minion creation's callbacks over the hand context.
struct MinionWork {
    Tk2HandCommandContext *hand;
    // Carries the allocator's own failed flag, which is read once the creation has returned.
    Tk2CreatureAllocContext alloc;
};
int minion_tile(void *u, int x, int y) { return tk2_runtime_minion_tile(x, y, static_cast<MinionWork *>(u)->hand); }
int minion_creature(void *u, int x, int y) {
    return tk2_runtime_minion_creature_at(x, y, static_cast<MinionWork *>(u)->hand);
}
int minion_bit(void *u) { return tk2_runtime_minion_randbit(static_cast<MinionWork *>(u)->hand->runtime); }
void minion_map(void *u, int map) { tk2_runtime_minion_change_map(map, static_cast<MinionWork *>(u)->hand); }
int32_t minion_create(void *u, uint16_t type, uint16_t level, uint16_t direction, int x, int y) {
    return tk2_runtime_minion_allocate(type, level, direction, x, y, &static_cast<MinionWork *>(u)->alloc);
}
// The new creature arrives second here but goes first into the association.
int minion_attach(void *u, uint16_t owner, uint16_t link) {
    // The port wants 0 for an accepted minion.
    return tk2_runtime_minion_associate(link, owner, static_cast<MinionWork *>(u)->hand->runtime) ? 0 : 1;
}

}  // namespace

// Works only on the map where the party's position is. On success out_link receives the new
// creature's link; on every 0 return it holds -1.
int tk2_runtime_create_minion(Tk2HandCommandContext *c, const Tk2MinionCreation *m, int32_t *out_link) {
    if (out_link) *out_link = -1;
    if (!c || !c->runtime || !m || !c->runtime->pools.valid) return 0;
    Tk2Runtime &rt = *c->runtime;
    Tk2Dungeon *d = rt.profile ? rt.profile->dungeon : nullptr;
    if (!d || !d->image || !rt.profile->position || c->map != rt.profile->position->map) return 0;
    // All backups are taken before the first change, so a failed clone can simply return.
    Tk2RecordPoolSet pool_backup{};
    if (!tk2_v1_record_pool_set_clone(&pool_backup, &rt.pools)) return 0;
    const std::vector<uint8_t> image_backup(d->image, d->image + d->size);
    std::unique_ptr<Tk2TimerQueue> timers_backup(new (std::nothrow) Tk2TimerQueue(rt.timers));
    if (!timers_backup) {
        tk2_v1_record_pool_set_free(&pool_backup);
        return 0;
    }
    // Steps by direction: 0 goes to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1.
    static const int8_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    MinionWork work{c, {&rt, c->map, 0, 0, 0, 0}};
    Tk2MinionRequest request{};
    request.tile = minion_tile;
    request.creature_at = minion_creature;
    request.random_bit = minion_bit;
    request.change_map = minion_map;
    request.create = minion_create;
    request.attach = minion_attach;
    request.user = &work;
    request.dx = dx;
    request.dy = dy;
    request.type_word = (uint16_t)m->creature_type;
    request.word_a = (uint16_t)m->level;
    request.word_b = (uint16_t)m->direction;
    request.x = m->x;
    request.y = m->y;
    request.map = m->map;
    // Returning to the context's own map is the one change the map callback accepts.
    request.return_map = c->map;
    request.direction = m->direction_index;
    request.owner = m->minion_map;
    // Cleared first, or a refusal left from an earlier command would roll this creation back.
    c->failed = 0;
    const int32_t link = tk2_v1_wmproject_create_minion(&request);
    if (c->failed || work.alloc.failed || link < 0) {
        // Nothing of a failed creation stays.
        std::memcpy(d->image, image_backup.data(), image_backup.size());
        rt.timers = *timers_backup;
        // The live pools are released before the struct copy, which then hands the backup's
        // storage to the runtime. The backup must therefore not be freed on this path, only on the
        // successful one.
        tk2_v1_record_pool_set_free(&rt.pools);
        rt.pools = pool_backup;
        return 0;
    }
    tk2_v1_record_pool_set_free(&pool_backup);
    if (out_link) *out_link = link;
    return 1;
}

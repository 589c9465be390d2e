#include "tk2_runtime_hand_callbacks.h"

#include "tk2_v1_caii_alloc.h"
#include "tk2_v1_random.h"
#include "tk2_v1_runtime_record.h"

namespace {

constexpr int kAttackTimer = 71;
constexpr uint16_t kLeaderAttacking = 0x4000;

Tk2HandCommandContext *context_of(void *c) { return static_cast<Tk2HandCommandContext *>(c); }

bool square_on_map(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

}  // namespace

int tk2_runtime_queue_attack_timer(Tk2HandCommandContext *c, int type, int64_t tick, int delay, int map) {
    if (!c || !c->runtime || type != kAttackTimer || tick < 0 || map < 0 || map > 255) return 0;
    Tk2Runtime &rt = *c->runtime;
    Tk2Timer t{};
    t.type = kAttackTimer;
    t.due_map = (uint32_t)((tick + delay) & 0xFFFFFF) | (uint32_t)map << 24;
    if (tk2_v1_source_timer_enqueue(&rt.timers, &t, 0) != 0) return 0;
    Tk2RuntimePartyControl &control = rt.control;
    const int leader = rt.party.leader + 1;
    if (control.type71_count == 0 && leader >= 1 && leader <= 4)
        rt.party.champions[leader - 1].flags = (uint16_t)(rt.party.champions[leader - 1].flags | kLeaderAttacking);
    ++control.type71_count;
    control.type71_mirror_a = control.type71_mirror_b = control.type71_count;
    c->attack_queued = 1;
    return 1;
}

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

int tk2_runtime_minion_randbit(void *runtime) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(runtime);
    return rt ? (int)(tk2_v1_rand(&rt->random_seed) & 1) : 0;
}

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

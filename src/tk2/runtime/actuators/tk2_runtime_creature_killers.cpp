/*
 * Lets creature-killing actuators reach the live world through a table of callbacks that find a
 * creature on a square, compare its type, change its AI state or strike it. The callbacks share
 * one context, handed back as an untyped pointer. The two that change the world go through
 * changing() first, so the walk's backup is filled before the first change. They return nothing,
 * so a refusal shows only in the context's failed flag.
 */
#include "tk2/runtime/actuators/tk2_runtime_creature_killers.h"

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

Tk2CreatureKillerContext &ctx(void *context) { return *static_cast<Tk2CreatureKillerContext *>(context); }

Tk2Dungeon *dungeon_of(const Tk2CreatureKillerContext &c) {
    return c.rt && c.rt->profile ? c.rt->profile->dungeon : nullptr;
}

// The world about to be changed: its dungeon, once the walk's backup (when
// there is one) holds what the change may touch; null (and failed) else.
Tk2Dungeon *changing(Tk2CreatureKillerContext &c) {
    Tk2Dungeon *d = dungeon_of(c);
    if (!d || (c.backup && !tk2_runtime_walk_backup_take(c.backup, c.rt))) {
        c.failed = 1;
        return nullptr;
    }
    return d;
}

}  // namespace

int tk2_runtime_creature_killer_get_at(void *context, int x, int y) {
    Tk2CreatureKillerContext &c = ctx(context);
    const Tk2Dungeon *d = dungeon_of(c);
    if (!d) return 0xFFFF;
    const int link = tk2_v1_get_creature_at(d, c.map, x, y);
    // 0xFFFF stands for no creature, and the type test below turns it down because its database
    // bits are 15.
    return link < 0 ? 0xFFFF : link & 0xFFFF;
}

int tk2_runtime_creature_killer_type_matches(void *context, int creature, int value) {
    Tk2CreatureKillerContext &c = ctx(context);
    // Bits 10-13 of a link name its database: 0x1005 >> 10 gives 4, the creatures. The compared
    // word fills bytes 8 and 9, so shorter records are turned down.
    if (!c.rt || !c.rt->pools.valid || creature < 0 || ((creature >> 10) & 15) != 4 ||
        c.rt->pools.pools[4].record_size <= 9)
        return 0;
    const uint8_t *record = tk2_v1_record_pool_address(&c.rt->pools, creature);
    return record && tk2_v1_record_pool_read_word(&c.rt->pools, record + 8) == (uint16_t)value ? 1 : 0;
}

void tk2_runtime_creature_killer_set_ai_state(void *context, int creature, int x, int y, int state, int value) {
    Tk2CreatureKillerContext &c = ctx(context);
    Tk2Dungeon *d = changing(c);
    if (!d) return;
    if (!tk2_v1_caii_ai_13e4_0360(d, &c.rt->caii, &c.rt->timers, c.map, c.rt->tick_count, creature, x, y,
                                        state, value))
        c.failed = 1;
}

void tk2_runtime_creature_killer_attack(void *context, int creature, int x, int y, int flags, int chance,
                                        int damage) {
    Tk2CreatureKillerContext &c = ctx(context);
    Tk2Dungeon *d = changing(c);
    if (!d) return;
    Tk2AttackCreatureResult result{};
    tk2_v1_caii_attack_creature(d, &c.rt->caii, &c.rt->timers, &c.rt->random_seed, c.map, c.rt->tick_count,
                                creature, x, y, x, y, (uint16_t)flags, chance, damage, &result);
    // A blow that leaves the creature alive is no failure; a refused one is.
    if (result.refused) c.failed = 1;
}

void tk2_runtime_bind_creature_killers(Tk2CreatureKillerCallbacks *table, Tk2CreatureKillerContext *context) {
    if (!table) return;
    *table = Tk2CreatureKillerCallbacks{};
    // The table keeps the pointer itself, so the context must outlive it.
    table->context = context;
    table->get_creature = tk2_runtime_creature_killer_get_at;
    table->type_match = tk2_runtime_creature_killer_type_matches;
    table->set_ai_state = tk2_runtime_creature_killer_set_ai_state;
    table->attack = tk2_runtime_creature_killer_attack;
    const Tk2Dungeon *d = context ? dungeon_of(*context) : nullptr;
    // Without a dungeon or a map in range, the sizes keep the zeros of the reset above.
    if (d && context->map >= 0 && context->map < d->map_count) {
        table->map_width = d->width[context->map];
        table->map_height = d->height[context->map];
    }
}

/*
 * Advances the game by one tick. Party movement runs first and its result is copied into
 * engine->game, from which the rules steps take the party's square and level. A queued level
 * change is handled before those rules run. Blows from creatures, projectiles and poison all pass
 * through damage_member, which keeps hit points, death and the damage display in step. The view is
 * drawn last, and only when movement, a level change or a teleport reported a change.
 */
#include "zorva/world/zorva_engine_tick.h"

#include <cstdio>
#include <cstdlib>

#include "zorva/view/zorva_cg_font.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/view/zorva_viewport.h"

namespace {

// The rules modules run only without a data source, or once the action
// semantics are proven (never, with the player's data).
bool gated(const ZorvaEngine *engine) {
    // Proven semantics open this gate too, so the gate holds whenever they are proven; without a
    // data source it can hold while they are not.
    return engine->data_source_kind == ZORVA_SOURCE_NONE || zorva_v1_action_semantics_proven();
}

// Goes from party slot to roster index to champion, testing each index against both its count and
// its array size. A dead champion gives nullptr just as a bad slot does, so callers need no alive
// test of their own. The roster index is written on success only.
ZorvaChampion *live_member(ZorvaChampionPool &pool, int slot, int *roster) {
    if (slot < 0 || slot >= pool.party_count || slot >= ZORVA_PARTY_MAX) return nullptr;
    const int m = pool.party[slot];
    if (m < 0 || m >= pool.roster_count || m >= ZORVA_POOL_SLOTS) return nullptr;
    if (!pool.champions[m].alive) return nullptr;
    if (roster) *roster = m;
    return &pool.champions[m];
}

// Damage to a party member: the hit points drop, a death clears the alive
// flag and (when asked) chooses a new leader; the display shows the hit.
void damage_member(ZorvaEngine *engine, int slot, int damage, bool choose_leader) {
    int roster = -1;
    ZorvaChampion *c = live_member(engine->champion_pool, slot, &roster);
    if (!c) return;
    c->hit_points -= damage;
    // The clamp makes 5 points less a blow of 8 end at 0, not -3. The leader update takes the
    // roster index, while the display below takes the party slot.
    if (c->hit_points <= 0) {
        c->hit_points = 0;
        c->alive = 0;
        if (choose_leader) zorva_v1_champion_on_death_update_leader(&engine->champion_pool, roster);
    }
    zorva_v1_damage_display_add(&engine->damage_display, slot, damage, 0);
}

bool known_kind(const ZorvaEngine *engine, int type) {
    return type >= 0 && type < engine->creatures.type_count && type < ZORVA_CREATURE_TYPE_SLOTS;
}

void creature_actions(ZorvaEngine *engine, bool proven) {
    ZorvaCreatureManager &cm = engine->creatures;
    const int px = engine->game.x, py = engine->game.y, level = engine->game.level;
    // Read once before the loop. If a blow kills this leader, the slot fails live_member from then
    // on, so the remaining creatures land no blow this tick even if a new leader was chosen.
    const int leader = engine->champion_pool.leader_slot;
    for (int i = 0; i < cm.creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        const ZorvaCreature &c = cm.creatures[i];
        if (!c.active || c.level != level || !known_kind(engine, c.type)) continue;
        const ZorvaCreatureType &kind = cm.types[c.type];
        const int distance = zorva_v1_creature_distance(c.x, c.y, px, py);
        if (proven && kind.ranged_kind >= 1 && distance >= 2 && distance <= 5 &&
            c.state == ZORVA_CREATURE_HUNTING && (c.ticks & 7) == 0) {
            const int dx = px - c.x, dy = py - c.y;
            const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            // The longer axis decides and a tie goes to y. From (5,5) towards (8,6), dx 3 beats dy
            // 1 and gives 1; towards (7,7) both are 2, and dy above zero gives 2.
            const int direction = adx > ady ? (dx >= 1 ? 1 : 3) : (dy > 0 ? 2 : 0);
            zorva_v1_projectile_spawn(&engine->projectiles, c.x, c.y, direction, kind.ranged_kind, 2,
                                      -1, 0);
        }
        if (c.state != ZORVA_CREATURE_ATTACKING || distance > 1) continue;
        if (!live_member(engine->champion_pool, leader, nullptr) || !proven) continue;
        int damage = 0;
        if (zorva_v1_creature_attack(&cm, i, get_champion_defense(&engine->champion_pool), &damage) &&
            damage > 0)
            damage_member(engine, leader, damage, true);
        if (kind.poison >= 1 && leader < 4)
            zorva_v1_status_apply(&engine->status[leader], 0, kind.poison, 10);
    }
}

void creature_deaths(ZorvaEngine *engine) {
    ZorvaCreatureManager &cm = engine->creatures;
    for (int i = 0; i < cm.creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        ZorvaCreature &c = cm.creatures[i];
        // A death is due when the creature has no hit points left and is already inactive. The
        // reward, script and spawner calls below still need its type or index, so the type is
        // overwritten last; -2 then fails known_kind, and later ticks do not handle the same death
        // again.
        if (c.hit_points > 0 || c.active || !known_kind(engine, c.type)) continue;
        if (ZorvaChampion *leader =
                live_member(engine->champion_pool, engine->champion_pool.leader_slot, nullptr)) {
            zorva_v1_experience_award_kill(leader, c.type);
            zorva_v1_experience_check_levelup(leader);
        }
        if (engine->script_vm) zorva_script_on_creature_dead(engine->script_vm, c.type);
        zorva_v1_spawner_on_creature_death(&engine->spawners, i);
        c.type = -2;  // removed
    }
}

// A projectile's blow: the party's square hurts a live leader (no new
// leader is chosen on this path, as the original leaves it), any other
// square the creatures on it; a thrown item falls where it struck.
void projectile_hit(ZorvaEngine *engine, const ZorvaProjectileHit &hit) {
    if (hit.x == engine->game.x && hit.y == engine->game.y)
        damage_member(engine, engine->champion_pool.leader_slot, hit.damage, false);
    else
        zorva_v1_creature_manager_damage_at(&engine->creatures, hit.x, hit.y, hit.damage);
    const int item = zorva_v1_throw_on_hit(&engine->throw_state, hit.projectile);
    if (item >= 0) zorva_floor_drop(hit.x, hit.y, item, 1);
}

void rules_steps(ZorvaEngine *engine) {
    const bool gate = gated(engine), proven = zorva_v1_action_semantics_proven() != 0;
    if (!gate && !proven) return;
    if (gate) {
        zorva_v1_rest_tick(&engine->rest);
        zorva_v1_hunger_tick(&engine->hunger, &engine->champion_pool);
    }
    if (proven) {
        ZorvaSpawnRequest requests[8];
        const int n = zorva_v1_spawners_tick(&engine->spawners, requests, 8);
        for (int r = 0; r < n && r < 8; ++r) {
            const ZorvaSpawnRequest &q = requests[r];
            const int made = zorva_v1_creature_spawn_on_level(&engine->creatures, q.creature_type,
                                                              q.x, q.y, 0, q.level);
            // A failed spawn returns a negative value and leaves the spawner's live_creature as it
            // was.
            if (made >= 0 && q.spawner >= 0 && q.spawner < 32)
                engine->spawners.spawners[q.spawner].live_creature = made;
        }
    }
    if (gate) {
        zorva_v1_action_timers_tick(&engine->action_timers);
        zorva_v1_door_tick(&engine->doors);
        zorva_v1_trap_tick(&engine->traps);
    }
    if (proven) {
        const uint8_t *squares = engine->level ? engine->level->square_kind : nullptr;
        zorva_v1_creatures_tick(&engine->creatures, engine->game.x, engine->game.y, squares,
                                engine->game.level);
        ZorvaProjectileHit hits[8];
        const int n = zorva_v1_projectiles_tick(&engine->projectiles, squares, hits, 8);
        // Hits are settled before creature_deaths, so a creature they finish off can be collected
        // in this same tick. Projectiles spawned later by creature_actions wait for the next tick
        // to move.
        for (int h = 0; h < n && h < 8; ++h) projectile_hit(engine, hits[h]);
    }
    if (!gate) return;
    creature_actions(engine, proven);
    creature_deaths(engine);
    zorva_v1_light_tick();
    zorva_v1_damage_display_tick(&engine->damage_display);
    zorva_v1_messages_tick(&engine->messages);
    ZorvaChampionPool &pool = engine->champion_pool;
    // Poison is taken before the game-over check, so a death it causes counts in this tick.
    for (int s = 0; s < pool.party_count && s < ZORVA_PARTY_MAX && s < 4; ++s) {
        if (!live_member(pool, s, nullptr) || !gated(engine)) continue;
        const int poison = zorva_v1_status_poison_damage(&engine->status[s]);
        if (poison > 0) damage_member(engine, s, poison, true);
        zorva_v1_status_tick(&engine->status[s]);
    }
    zorva_v1_gameover_check(&engine->gameover, &pool);
    zorva_v1_gameover_tick(&engine->gameover, 0);
}

}  // namespace

void zorva_v1_tick(ZorvaEngine *engine) {
    if (!engine || !engine->initialised) return;
    ZorvaMechanics *m = engine->mechanics;
    int changed = zorva_mechanics_tick(m, engine);
    ZorvaGameStart &game = engine->game;
    if (m) {
        // Facing is brought into 0 to 3, so 5 becomes 1, while a negative facing is kept. The
        // comparisons must come before the copy below, which would hide the move from them.
        const int facing = m->facing >= 0 ? m->facing % 4 : m->facing;
        if (m->level != game.level)
            zorva_v1_engine_clear_external_prs3_placement_receipt(engine);
        else if (m->x != game.x || m->y != game.y || facing != game.facing)
            zorva_v1_invalidate_dgn_material_plan(engine);
        game.level = m->level;
        game.x = m->x;
        game.y = m->y;
        game.facing = facing;
    }
    if (gated(engine) && m && m->pending_level >= 0) {
        int level = -1;
        if (zorva_v1_engine_level_change(engine, &level) == 0 && engine->debug)
            std::printf("Zorva: party moved to level %d\n", level);
        changed = 1;
    }
    if (gated(engine) && m && m->teleport_pending) {
        if (engine->debug)
            std::printf("Zorva: party teleported to (%d,%d) level %d\n", m->x, m->y,
                        m->teleport_level);
        changed = 1;
    }
    if (game.started) rules_steps(engine);
    if (changed && game.started) {
        game.view_dirty = 1;
        if (engine->viewport) zorva_viewport_render(engine->viewport, engine);
    }
    // Ticks count from initialisation on, even before the game has started.
    ++game.frame_counter;
}

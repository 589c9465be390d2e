/*
 * Advances the party by one tick: a command code leaves a ring buffer, becomes a turn, move, item
 * action, cast or attack, and then creatures, statuses, hunger and gold get their turn. Callers
 * queue codes directly or through the event dispatcher, which first stores the slot a command will
 * need. ZorvaMechanics holds place, timers and requests, while ZorvaEngine holds champions,
 * creatures and the level. A change of level is only requested through pending_level; the level
 * loader must run once the new level is in the engine. With a data source bound, the tick handles
 * movement codes alone.
 */
#include "zorva/world/zorva_mechanics.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "zorva/rules/zorva_features.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/rules/zorva_inactive.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/rules/zorva_movement.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/saves/zorva_save.h"

namespace {

// Capacities of the scratch buffers used to build a creature's mesh key. A mesh with more vertices
// or faces than this is not hashed and its creature gets key 0.
constexpr int k_key_vertices = 512, k_key_faces = 512;

// Sound events of the rules; the audio-enabled flag gates the teleport's
// alone (and the level's CD tracks elsewhere).
void raise(ZorvaEngine *e, int event) {
    // Without a sound object this does nothing, so the rules can raise events without testing for
    // one.
    if (e->sound && (event != 14 || e->audio_enabled)) zorva_sound_play(e->sound, event);
}

// No data source means the full rules. Any other source kind cuts the tick down to plain movement,
// so every rule with side effects has to ask this first.
bool full_rules(const ZorvaEngine *e) { return e->data_source_kind == ZORVA_SOURCE_NONE; }

// The square the party stands on is explored on the automap.
void reveal_party_square(const ZorvaMechanics *m, ZorvaEngine *e) {
    if (e->automap) zorva_v1_automap_reveal(e->automap, m->level, m->x, m->y);
}

// Two look-ups are needed: leader_slot indexes party, and the entry found there indexes champions.
// With leader_slot 1 and party[1] equal to 5, the leader is champions[5]. An empty party or an
// index out of range gives null. A dead leader is still returned, so callers that care must test
// alive themselves.
ZorvaChampion *leader_of(ZorvaChampionPool *p) {
    if (p->party_count < 1 || p->leader_slot < 0 || p->leader_slot >= p->party_count ||
        p->leader_slot >= ZORVA_PARTY_MAX)
        return nullptr;
    const int m = p->party[p->leader_slot];
    if (m < 0 || m >= p->roster_count || m >= ZORVA_POOL_SLOTS) return nullptr;
    return &p->champions[m];
}

// Same two-step look-up as leader_of for a given party slot. Null for unfilled slots lets loops
// run to ZORVA_PARTY_MAX and simply skip them.
ZorvaChampion *member(ZorvaChampionPool *p, int slot) {
    if (slot < 0 || slot >= ZORVA_PARTY_MAX || slot >= p->party_count) return nullptr;
    const int m = p->party[slot];
    if (m < 0 || m >= p->roster_count || m >= ZORVA_POOL_SLOTS) return nullptr;
    return &p->champions[m];
}

// Stamina that runs out costs hit points; a champion who dies that way hands
// the leadership on.
void drain_stamina(ZorvaChampionPool *p, ZorvaChampion *c, int amount) {
    // Remembered before the drain so that leadership is handed on only at the moment of death, not
    // again for a champion already dead. The champion must lie inside the pool, because its roster
    // index is taken by pointer subtraction.
    const int was_alive = c->alive;
    zorva_champion_decrement_stamina(c, amount);
    if (was_alive && !c->alive)
        zorva_v1_champion_on_death_update_leader(p, (int)(c - p->champions));
}

// The low five bits are the square's kind; the upper bits are masked off, so 0x68 reads as 8. A
// missing level reads as 0, which step treats as blocked.
int square_value(const ZorvaEngine *e, int x, int y) {
    if (!e->level) return 0;
    return zorva_v1_level_get_square(e->level, x, y) & 0x1F;
}

// The result passed in is what the tick has gathered so far, such as a moving door, and it is
// handed back unchanged when the way is blocked. A completed move returns 1.
int step(ZorvaMechanics *m, ZorvaEngine *e, int code, int result) {
    int forward = 1, sideways = 0, left = 0;
    if (code == ZORVA_CMD_FORWARD)
        forward = 1;
    else if (code == ZORVA_CMD_STEP_LEFT)
        sideways = left = 1;
    else if (code == ZORVA_CMD_STEP_RIGHT)
        sideways = 1;
    else
        forward = 0;  // 2, and in the full rules 7, 10 and 16 and above
    int tx = 0, ty = 0;
    zorva_target_square(m->x, m->y, m->facing, forward, sideways, left, &tx, &ty);
    int value = square_value(e, tx, ty);
    // A square of kind 22 counts as solid unless hazard_counter is still running; food_and_water
    // counts it down.
    if (value == 22 && m->hazard_counter <= 0) value = 0;
    ZorvaChampion *leader = leader_of(&e->champion_pool);
    // An impassable door ends the step in the reduced rules. In the full rules the leader's
    // inventory decides, and an opened door is walked through in the same tick. The result becomes
    // 1 right away, so the opening is reported even if a later check refuses the move.
    if (value == 8 && !zorva_doors_is_passable(tx, ty)) {
        if (!full_rules(e)) return result;
        if (!leader || !zorva_doors_can_open(tx, ty, leader->inventory)) return result;
        zorva_doors_open(tx, ty);
        raise(e, 2);
        result = 1;
    }
    // For kinds 9 to 11 a nonzero answer stops the step before the party's position is touched.
    if (value >= 9 && value <= 11 &&
        zorva_teleporters_resolve(tx, ty, nullptr, nullptr, nullptr) != 0)
        return result;
    if (value == 0) return result;
    if (!e->level || !zorva_v1_level_move_allowed(e->level, m->x, m->y, tx, ty)) return result;
    m->x = tx;
    m->y = ty;
    // While this counts down the tick takes no further command, which is what sets the walking
    // pace. Without a leader there is no load to measure, so a fixed 8 ticks apply.
    m->move_cooldown = leader ? zorva_v1_encumbrance_move_ticks(leader, e) : 8;
    if (full_rules(e) && leader) {
        // This cost depends on the load and comes on top of the flat 3 that the tick charges
        // later. It may kill the leader and move the leadership, so the trap display below reads
        // leader_slot afresh.
        drain_stamina(&e->champion_pool, leader, zorva_v1_encumbrance_stamina_cost(leader, e));
        // The trap rules are inactive: no trap is ever sprung.
        const ZorvaTrapResult trap = zorva_v1_trap_trigger(&e->traps, tx, ty);
        if (trap.triggered && trap.damage > 0)
            zorva_v1_damage_display_add(&e->damage_display, e->champion_pool.leader_slot,
                                        trap.damage, 0);
    }
    if (full_rules(e)) {
        if (const ZorvaTransition *t =
                zorva_v1_transition_find(&e->transitions, m->level, tx, ty)) {
            // Working copies let the transition write all four values at once. Position takes
            // effect immediately, the level only becomes pending, and facing is kept when
            // to_facing is negative.
            int32_t level = m->level, x = m->x, y = m->y, facing = m->facing;
            zorva_v1_transition_apply(t, &level, &x, &y, &facing);
            m->pending_level = level;
            m->x = x;
            m->y = y;
            if (t->to_facing >= 0) m->facing = facing;
        }
    }
    // The defaults mean "stay on this square, no level, no facing" if the event writes nothing.
    // The event is asked about the square stepped onto, even if a transition has just moved the
    // party, so its answer can override that destination.
    int ox = tx, oy = ty, olevel = -1, ofacing = -1;
    const int answer = zorva_process_square_event(value, tx, ty, &ox, &oy, &olevel, &ofacing);
    // The reduced rules still process the square's event but ignore the answer.
    if (!full_rules(e)) return 1;
    switch (answer) {
    case 3:
    case 4: {
        int level = olevel;
        // Negative levels are codes: -3 is one level lower in number, -2 one higher, and other
        // negatives mean level 0. From level 4 they give 3, 5 and 0; -3 on level 0 stays at 0.
        if (olevel == -3)
            level = m->level > 0 ? m->level - 1 : 0;  // no level above the first
        else if (olevel == -2)
            level = m->level + 1;
        else if (olevel < 0)
            level = 0;
        m->pending_level = level;
        m->x = ox;
        m->y = oy;
        if (ofacing >= 0) m->facing = ofacing;
        raise(e, 13);
        break;
    }
    case 5: raise(e, 2); break;
    case 10: {
        // Here only -2 is a code, for the next level; other negatives cancel the move. The result
        // is capped at 15, so -2 on level 15 gives 16 and then 15.
        const int level = olevel == -2 ? m->level + 1 : olevel;
        if (level >= 0) {
            m->pending_level = level > 15 ? 15 : level;
            m->x = ox;
            m->y = oy;
            raise(e, 16);
        }
        break;
    }
    // Only records the request. The party moves at the start of the next tick, before another
    // command is taken.
    case 8: zorva_mechanics_teleport(m, ox, oy, olevel); break;
    case 9:
        zorva_v1_creatures_alert_all(&e->creatures, m->level);
        raise(e, 15);
        break;
    case 11:
        // Answer 11 ends the game in victory from level 15 on; on earlier levels it is merely
        // heard.
        if (m->level >= 15) {
            m->game_ended = 1;
            m->end_reason = ZORVA_END_VICTORY;
        }
        raise(e, 21);
        break;
    default: break;
    }
    return 1;
}

// Tries three uses in turn: consuming for hit points, the general item rule, then equipping.
// Returns 1 if one of them applied. Ids 0 and 255 are refused, 255 being the mark of an empty
// inventory slot.
int use_item(ZorvaMechanics *m, ZorvaEngine *e) {
    ZorvaChampion *leader = leader_of(&e->champion_pool);
    if (!leader || m->use_item_slot < 0 || m->use_item_slot >= ZORVA_INVENTORY_BYTES) return 0;
    // A reference, so later writes change the inventory itself. The definition has to be fetched
    // before the slot is overwritten.
    uint8_t &slot = leader->inventory[m->use_item_slot];
    if (slot < 1 || slot > 254) return 0;
    const ZorvaItemDef *d = zorva_itemdef_get(slot);
    if (!d) return 0;
    if (full_rules(e) && (d->use_flags & 1) && d->category == 3) {
        // Consumed even when it restores nothing, as the original does.
        slot = 255;
        const int amount = d->value_word;
        if (amount > 0 && leader->hit_points < leader->max_hit_points) {
            leader->hit_points += amount;
            if (leader->hit_points > leader->max_hit_points)
                leader->hit_points = leader->max_hit_points;
        }
        return 1;
    }
    if (zorva_v1_item_can_use()) {
        zorva_v1_item_use(leader, 0, d);
        return 1;
    }
    if (!(d->use_flags & 2)) return 0;
    // Pairs of placement bit and equipment index, tried in this order. An item with both bits 5
    // and 0 set therefore goes to equipment 5.
    static const int k_order[5][2] = {{5, 5}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto &o : k_order) {
        if (!(d->placement_bits & (1u << o[0]))) continue;
        const int32_t previous = leader->equipment[o[1]];
        leader->equipment[o[1]] = slot;
        // The item taken off lands in the inventory slot the new one came from. An equipment entry
        // of -1 masks to 255, which is exactly the inventory's empty mark, so no special case is
        // needed.
        slot = (uint8_t)(previous & 0xFF);
        return 1;
    }
    return 0;
}

int cast(ZorvaMechanics *m, ZorvaEngine *e) {
    // The spell rules are inactive: no look-up ever finds a spell, so a
    // cast only spends the runes.
    int result = 0;
    ZorvaChampion *leader = leader_of(&e->champion_pool);
    const int32_t *r = m->spell_runes;
    if (full_rules(e) && leader && r[0] >= 0 && r[1] >= 0 && r[2] >= 0) {
        // Decides which of the two look-ups comes first; equal skills give 1. If that one finds
        // nothing, the opposite flag is tried.
        const int flag = leader->skills[3] >= leader->skills[2];
        ZorvaSpellResult spell = zorva_v1_spell_lookup(r[0], r[1], r[2], flag);
        if (!spell.found) spell = zorva_v1_spell_lookup(r[0], r[1], r[2], !flag);
        if (spell.found) {
            const int power = zorva_v1_cast_spell(leader, spell.kind);
            if (power >= 1) {
                if (zorva_v1_spell_category(spell.kind) != 0) {
                    const int kind = spell.kind == 7 ? 1 : spell.kind == 3 ? 2 : 0;
                    zorva_v1_projectile_spawn(&e->projectiles, m->x, m->y, m->facing, kind, power, 0,
                                              e->champion_pool.leader_slot);
                } else if (spell.kind == 0) {
                    leader->hit_points += power;
                    if (leader->hit_points > leader->max_hit_points)
                        leader->hit_points = leader->max_hit_points;
                }
            }
            raise(e, 9);
            zorva_v1_experience_award_spell(leader, power);
            result = 1;
        }
    }
    // Runs on every path, so a failed cast uses up the runes as well and the next one needs them
    // set again.
    zorva_mechanics_clear_spell(m);
    return result;
}

// Items on the floor come before fighting: the attack is tried only when the square holds none.
// With an item there but no free inventory slot, nothing happens and 0 is returned.
int pick_or_attack(ZorvaMechanics *m, ZorvaEngine *e) {
    ZorvaChampion *leader = leader_of(&e->champion_pool);
    if (!leader) return 0;
    int item = 0, count = 0;
    const int index = zorva_floor_get_at(m->x, m->y, 0, &item, &count);
    // The square's fountain, altar, switch and container are asked too;
    // nothing here acts on their answers.
    zorva_v1_fountain_find_at(&e->fountains, m->x, m->y);
    zorva_altar_at(m->x, m->y);
    zorva_v1_switch_find_at(&e->switches, m->x, m->y);
    zorva_v1_container_find_at(&e->containers, m->x, m->y);
    if (index < 0) return mechanics_attack_adjacent_creature(e, m);
    // The first slot holding 255 takes the item. The id was already copied out by the look-up
    // above, so the floor entry can be removed afterwards, and the load is recalculated because it
    // feeds the move cooldown.
    for (int i = 0; i < ZORVA_INVENTORY_BYTES; ++i) {
        if (leader->inventory[i] != 255) continue;
        leader->inventory[i] = (uint8_t)item;
        zorva_floor_pickup(index, nullptr, nullptr);
        zorva_champion_recalc_load(leader);
        raise(e, 11);
        return 1;
    }
    return 0;
}

// Works in fixed order: creatures think, attackers strike, hunters shoot, then the party is
// checked for survivors. Only creatures on the party's level take part in the strikes and shots.
void creatures_act(ZorvaMechanics *m, ZorvaEngine *e) {
    ZorvaCreatureManager &cm = e->creatures;
    ZorvaChampionPool &pool = e->champion_pool;
    if (cm.type_count < 1 || !e->level_loaded || !e->level) return;
    // Comes first because both loops below choose creatures by their state and the shots also
    // depend on position and ticks.
    zorva_v1_creatures_tick(&cm, m->x, m->y, e->level->square_kind, m->level);
    const int n = cm.creature_count < ZORVA_MAX_CREATURES ? cm.creature_count : ZORVA_MAX_CREATURES;
    for (int i = 0; i < n; ++i) {
        ZorvaCreature &c = cm.creatures[i];
        if (!c.active || c.level != m->level || c.state != ZORVA_CREATURE_ATTACKING) continue;
        int damage = 0;
        if (zorva_v1_creature_attack(&cm, i, get_champion_defense(&pool), &damage) && damage >= 1) {
            // Damage goes to the leader, or to the first living member in party order if the
            // leader is dead or missing. The slot is tracked beside the pointer because statuses
            // are indexed by party slot, not by roster index.
            int slot = pool.leader_slot;
            ZorvaChampion *victim = leader_of(&pool);
            if (!victim || !victim->alive) {
                victim = nullptr;
                for (int s = 0; s < ZORVA_PARTY_MAX && !victim; ++s) {
                    ZorvaChampion *c2 = member(&pool, s);
                    if (c2 && c2->alive) {
                        victim = c2;
                        slot = s;
                    }
                }
            }
            if (victim) {
                zorva_v1_champion_take_damage(victim, damage);
                raise(e, 6);
                zorva_v1_rest_interrupt(&e->rest);
                const int poison = c.type >= 0 && c.type < ZORVA_CREATURE_TYPE_SLOTS
                                       ? cm.types[c.type].poison
                                       : 0;
                // Poison strength scales the first amount: a type with poison 3 passes 30, while
                // the last argument stays 10.
                if (poison >= 1 && slot >= 0 && slot < 4)
                    zorva_v1_status_apply(&e->status[slot], 0, 10 * poison, 10);
            }
        }
        if (damage >= 1) raise(e, 8);
    }
    for (int i = 0; i < n; ++i) {
        ZorvaCreature &c = cm.creatures[i];
        if (!c.active || c.level != m->level || c.is_static || c.type < 0 ||
            c.type >= ZORVA_CREATURE_TYPE_SLOTS || c.state != ZORVA_CREATURE_HUNTING)
            continue;
        const ZorvaCreatureType &t = cm.types[c.type];
        const int distance = zorva_v1_creature_distance(c.x, c.y, m->x, m->y);
        // A shot needs a distance of 2 to 6 squares and a tick count divisible by 8, so a hunter
        // fires on at most one tick in eight.
        if (!t.ranged_kind || distance < 2 || distance > 6 || c.ticks % 8 != 0) continue;
        const int dx = m->x - c.x, dy = m->y - c.y;
        const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        // The longer axis wins and a tie goes to y. Directions are 0 for smaller y, 1 for larger
        // x, 2 for larger y and 3 for smaller x: dx -4 with dy 1 gives 3, and dx 2 with dy 2 gives
        // 2.
        const int direction = adx > ady ? (dx > 0 ? 1 : 3) : (dy > 0 ? 2 : 0);
        const int kind = t.ranged_kind == 6 ? 6 : t.ranged_kind == 10 ? 1 : 0;
        // The projectile rules refuse every shot: it is heard only.
        zorva_v1_projectile_spawn(&e->projectiles, c.x, c.y, direction, kind, t.damage / 2, 0, -1);
        raise(e, 8);
    }
    if (!zorva_mechanics_party_alive(m, e)) {
        m->game_ended = 1;
        m->end_reason = ZORVA_END_PARTY_DEAD;
    }
}

// Two independent timers, food first and then water. When one reaches zero it restarts and each
// living member uses up one unit of that supply.
void food_and_water(ZorvaMechanics *m, ZorvaEngine *e) {
    ZorvaChampionPool &pool = e->champion_pool;
    int32_t *timers[2] = {&m->food_timer, &m->water_timer};
    for (int k = 0; k < 2; ++k) {
        if (*timers[k] > 0) --*timers[k];
        if (*timers[k] > 0) continue;
        *timers[k] = ZORVA_MECHANICS_TIMER;
        for (int s = 0; s < ZORVA_PARTY_MAX; ++s) {
            ZorvaChampion *c = member(&pool, s);
            if (!c || !c->alive) continue;
            int32_t &supply = k == 0 ? c->food : c->water;
            if (supply > 0) --supply;
            // Tested after the decrement, so going from 1 to 0 already costs 2 stamina in the same
            // pass. Stamina is clamped here directly instead of through drain_stamina, so this
            // loss does not turn into hit points.
            if (supply == 0) {
                c->stamina -= 2;
                if (c->stamina < 0) c->stamina = 0;
            }
        }
    }
    // Outside the loop on purpose: it falls on each call, not just when a timer expires.
    if (m->hazard_counter > 0) --m->hazard_counter;
}

// The party's place, the engine's frame counter and the champion pool blob
// go into the slot of the engine's save catalogue; the world section is
// left empty, as the original's save event wrote it.
int save_to_slot(const ZorvaMechanics *m, ZorvaEngine *e, uint32_t slot) {
    // The pool is first measured and then written. A failed allocation or a length that differs
    // from the measured one returns a write error before the save catalogue is touched. The buffer
    // is freed on return either way.
    const size_t size = zorva_v1_champion_pool_serialize_size(&e->champion_pool);
    std::unique_ptr<uint8_t[]> blob(new (std::nothrow) uint8_t[size]);
    if (!blob || zorva_v1_champion_pool_serialize(&e->champion_pool, blob.get(), size) != size)
        return ZORVA_SAVE_ERR_WRITE;
    return zorva_v1_save(&e->saves, slot, m->level, m->x, m->y, m->facing, e->frame_counter, 0,
                         blob.get(), size, nullptr, 0);
}

}  // namespace

// After the wipe, -1 marks what is not set: no level yet, no pending level, no item slot and no
// runes. The structure must stay plain data for the memset to be valid.
void zorva_mechanics_init(ZorvaMechanics *m, int x, int y, int facing) {
    if (!m) return;
    std::memset(m, 0, sizeof *m);
    m->x = x;
    m->y = y;
    m->facing = facing;
    m->level = -1;
    // Valid only if all three values are non-negative; one -1 is enough to clear it.
    m->position_valid = x >= 0 && y >= 0 && facing >= 0;
    m->pending_level = -1;
    m->food_timer = m->water_timer = ZORVA_MECHANICS_TIMER;
    m->use_item_slot = -1;
    for (int32_t &r : m->spell_runes) r = -1;
}

// A full ring refuses the new code with -1 and keeps the older ones. The count is what tells full
// from empty, since the read and write indexes are equal in both cases.
int zorva_mechanics_push_command(ZorvaMechanics *m, int code) {
    if (!m || m->count >= ZORVA_MECHANICS_RING) return -1;
    m->ring[m->write_index] = code;
    m->write_index = (m->write_index + 1) % ZORVA_MECHANICS_RING;
    ++m->count;
    return 0;
}

// Returns 0 on an empty ring and leaves *code alone; the tick relies on that by presetting
// ZORVA_CMD_NONE.
int zorva_mechanics_pop_command(ZorvaMechanics *m, int *code) {
    if (!m || m->count <= 0) return 0;
    const int c = m->ring[m->read_index];
    m->read_index = (m->read_index + 1) % ZORVA_MECHANICS_RING;
    --m->count;
    if (code) *code = c;
    return 1;
}

// True if one filled party slot leads to a living champion. Unfilled slots and bad roster indexes
// are skipped, and a missing engine counts as nobody alive.
int zorva_mechanics_party_alive(const ZorvaMechanics *, const ZorvaEngine *engine) {
    if (!engine) return 0;
    const ZorvaChampionPool &p = engine->champion_pool;
    for (int s = 0; s < ZORVA_PARTY_MAX && s < p.party_count; ++s) {
        const int m = p.party[s];
        if (m >= 0 && m < p.roster_count && m < ZORVA_POOL_SLOTS && p.champions[m].alive) return 1;
    }
    return 0;
}

void zorva_mechanics_get_party_pos(const ZorvaMechanics *m, int *x, int *y, int *facing) {
    if (!m) return;
    if (x) *x = m->x;
    if (y) *y = m->y;
    if (facing) *facing = m->facing;
}

// Holds one request; a second call before the next tick replaces the first. A negative level means
// the party stays on its current one.
void zorva_mechanics_teleport(ZorvaMechanics *m, int x, int y, int level) {
    if (!m) return;
    m->teleport_pending = 1;
    m->teleport_x = x;
    m->teleport_y = y;
    m->teleport_level = level;
}

// The coordinates change at once but the level only becomes pending, so until the loader runs they
// already belong to the new level. Facing is kept.
void zorva_mechanics_change_level(ZorvaMechanics *m, int level, int x, int y) {
    if (!m) return;
    m->pending_level = level;
    m->x = x;
    m->y = y;
}

// Any value is stored; the range is checked by use_item when the command runs.
void zorva_mechanics_set_use_item_slot(ZorvaMechanics *m, int slot) {
    if (m) m->use_item_slot = slot;
}

// A rune of -1 means not set. All four are stored, but cast looks only at the first three.
void zorva_mechanics_set_spell_runes(ZorvaMechanics *m, int r1, int r2, int r3, int r4) {
    if (!m) return;
    m->spell_runes[0] = r1;
    m->spell_runes[1] = r2;
    m->spell_runes[2] = r3;
    m->spell_runes[3] = r4;
}

void zorva_mechanics_clear_spell(ZorvaMechanics *m) {
    zorva_mechanics_set_spell_runes(m, -1, -1, -1, -1);
}

// This is a request. The pool's own leader_slot changes when the set-leader command runs and finds
// a living member there.
void zorva_mechanics_set_leader_slot(ZorvaMechanics *m, int slot) {
    if (m) m->leader_slot = slot;
}

int zorva_mechanics_tick(ZorvaMechanics *m, ZorvaEngine *e) {
    if (!m || !e) return 0;
    const bool full = full_rules(e);
    int result = 0;
    if (full) {
        // Doors move before the cooldown check, so they keep moving while the party is still held
        // by its last step.
        if (zorva_doors_tick_animation() > 0) result = 1;
        // Applied before a command is taken, so that the next move starts from the new square. A
        // level is requested only if it is non-negative and differs from the current one.
        if (m->teleport_pending) {
            m->x = m->teleport_x;
            m->y = m->teleport_y;
            if (m->teleport_level >= 0 && m->teleport_level != m->level)
                m->pending_level = m->teleport_level;
            m->teleport_pending = 0;
            raise(e, 14);
            // The general cooldown check below returns 0, which would hide the teleport from the
            // caller, so the cooldown is counted here and 1 returned.
            if (m->move_cooldown >= 1) {
                --m->move_cooldown;
                return 1;
            }
            result = 1;
        }
    } else {
        // The reduced rules do not carry out teleports: the tick stands still while one is
        // pending. They also demand a loaded level of 1 to 64 squares a side with the party inside
        // it.
        if (m->teleport_pending) return 0;
        const ZorvaLevel *l = e->level;
        if (!e->level_loaded || !l || l->width < 1 || l->width > 64 || l->height < 1 ||
            l->height > 64 || m->level > 15 || m->x < 0 || m->y < 0 || m->x >= l->width ||
            m->y >= l->height)
            return result;
    }
    // Marks the square before the cooldown can end the tick, which covers arrivals by teleport or
    // level load. It is repeated after the command for the square just reached.
    reveal_party_square(m, e);
    // Ends the whole tick, so creatures, statuses and hunger stand still too while the party is
    // between steps.
    if (m->move_cooldown >= 1) {
        --m->move_cooldown;
        return 0;
    }
    int code = ZORVA_CMD_NONE;
    zorva_mechanics_pop_command(m, &code);
    // The code has already left the ring, so a command the reduced rules do not know is discarded
    // and cannot hold up those behind it.
    if (!full && (code < ZORVA_CMD_FORWARD || code > ZORVA_CMD_STEP_RIGHT)) return 0;
    // Under the full rules this also counts ticks in which no command was waiting.
    ++m->step_count;
    ZorvaChampionPool &pool = e->champion_pool;
    switch (code) {
    case ZORVA_CMD_NONE: break;
    case ZORVA_CMD_TURN_LEFT:
    case ZORVA_CMD_TURN_RIGHT:
        zorva_turn(&m->facing, code == ZORVA_CMD_TURN_RIGHT);
        result = 1;
        break;
    case ZORVA_CMD_USE_ITEM:
        if (use_item(m, e)) result = 1;
        break;
    case ZORVA_CMD_CAST:
        if (cast(m, e)) result = 1;
        break;
    case ZORVA_CMD_PICK_OR_ATTACK:
        if (pick_or_attack(m, e)) result = 1;
        break;
    case ZORVA_CMD_NOTHING: break;
    case ZORVA_CMD_SET_LEADER: {
        // An empty slot or a dead member is refused and the old leader stays.
        ZorvaChampion *c = member(&pool, m->leader_slot);
        if (c && c->alive) {
            pool.leader_slot = m->leader_slot;
            result = 1;
        }
        break;
    }
    case ZORVA_CMD_THROW:
        // No item definition table is passed to the thrown-items rule, so
        // nothing leaves the hand; the tick still reports a change.
        if (ZorvaChampion *leader = leader_of(&pool)) {
            zorva_v1_throw_item(&e->throw_state, &e->projectiles, leader, pool.leader_slot,
                                m->throw_slot, nullptr, m->x, m->y, m->facing);
            result = 1;
        }
        break;
    case ZORVA_CMD_DROP: {
        ZorvaChampion *leader = leader_of(&pool);
        if (leader && m->drop_slot >= 0 && m->drop_slot < ZORVA_INVENTORY_BYTES &&
            leader->inventory[m->drop_slot] != 255) {
            // The original's floor kept nothing, so the item was lost; it
            // now lies where the party stands and can be picked up again.
            zorva_floor_drop(m->x, m->y, leader->inventory[m->drop_slot], 1);
            leader->inventory[m->drop_slot] = 255;
            zorva_champion_recalc_load(leader);
            result = 1;
        }
        break;
    }
    // Every code not named above ends up here; step treats those it does not know as having no
    // forward part.
    default: result = step(m, e, code, result); break;
    }
    reveal_party_square(m, e);
    if (!full) return result;

    // From here on the world advances even without a command, and creatures already see the square
    // the party has just reached.
    creatures_act(m, e);
    zorva_v1_light_tick();
    // Status entries follow party slots. Those of dead members are skipped and so stay frozen.
    for (int slot = 0; slot < 4; ++slot) {
        ZorvaChampion *c = member(&pool, slot);
        if (!c || !c->alive) continue;
        zorva_v1_status_tick(&e->status[slot]);
        // The status rules are inactive: the poison does no damage.
        zorva_v1_status_poison_damage(&e->status[slot]);
    }
    zorva_v1_rest_tick(&e->rest);
    food_and_water(m, e);
    // Anything that set the result to 1 costs the leader 3 stamina, except turning. A walked step
    // therefore pays its load cost plus 3.
    if (result == 1 && code != ZORVA_CMD_TURN_LEFT && code != ZORVA_CMD_TURN_RIGHT) {
        if (ZorvaChampion *leader = leader_of(&pool)) drain_stamina(&pool, leader, 3);
    }
    // Called for every tick with result 1, turns included, and after the position is final for
    // this tick.
    if (result == 1 && e->script_vm) zorva_script_on_party_move(e->script_vm, m->x, m->y, m->level);
    if (pool.party_count >= 1) {
        // Gold is picked up by standing on it, without a command. The amount is read before the
        // removal clears it.
        const int gold = zorva_gold_at(m->x, m->y);
        if (gold > 0) {
            m->gold += gold;
            zorva_gold_remove(m->x, m->y);
            raise(e, 20);
        }
    }
    // A level change requested outside a command is reported as well. This repeats each tick until
    // pending_level is negative again.
    if (result == 0 && m->pending_level >= 0) result = 1;
    return result;
}

// Adds up the armour of the leader alone. A missing or dead leader gives 0; a living one gives at
// least 1, so pieces of 3 and 2 give 5 and no armour gives 1.
int get_champion_defense(const ZorvaChampionPool *pool) {
    if (!pool) return 0;
    ZorvaChampion *leader = leader_of(const_cast<ZorvaChampionPool *>(pool));
    if (!leader || !leader->alive) return 0;
    // Equipment 6 is left out because the attack rule reads it as the weapon. Index 0 is not
    // counted either.
    static const int k_slots[] = {1, 2, 3, 4, 5, 10, 7, 8, 9};
    int sum = 0;
    for (int s : k_slots) {
        const ZorvaItemDef *d =
            leader->equipment[s] >= 0 ? zorva_itemdef_get(leader->equipment[s]) : nullptr;
        if (d && d->armour > 0) sum += d->armour;
    }
    return sum <= 1 ? 1 : sum;
}

// Returns 1 once a blow is struck, hit or miss, and 0 when there is no one to strike.
int mechanics_attack_adjacent_creature(ZorvaEngine *e, ZorvaMechanics *m) {
    if (!e || !m || !full_rules(e)) return 0;
    ZorvaCreatureManager &cm = e->creatures;
    ZorvaChampion *leader = leader_of(&e->champion_pool);
    if (!leader || !leader->alive || cm.creature_count < 1) return 0;
    const int n = cm.creature_count < ZORVA_MAX_CREATURES ? cm.creature_count : ZORVA_MAX_CREATURES;
    const auto candidate = [&](const ZorvaCreature &c) {
        return c.active && !c.is_static && c.type >= 0 && c.type < ZORVA_CREATURE_TYPE_SLOTS &&
               c.level == m->level;
    };
    int tx = 0, ty = 0;
    zorva_target_square(m->x, m->y, m->facing, 1, 0, 0, &tx, &ty);
    int target = -1;
    // The square straight ahead has priority; on a shared square the lowest creature index wins.
    for (int i = 0; i < n && target < 0; ++i)
        if (candidate(cm.creatures[i]) && cm.creatures[i].x == tx && cm.creatures[i].y == ty)
            target = i;
    // Runs only if nobody stood ahead. It takes the first creature in list order on one of the
    // four neighbouring squares, so a blow can also land beside or behind the party.
    for (int i = 0; i < n && target < 0; ++i) {
        if (!candidate(cm.creatures[i])) continue;
        for (int f = 0; f < 4; ++f) {
            if (cm.creatures[i].x == m->x + g_dir_dx[f] &&
                cm.creatures[i].y == m->y + g_dir_dy[f]) {
                target = i;
                break;
            }
        }
    }
    if (target < 0) return 0;
    ZorvaCreature &c = cm.creatures[target];
    const ZorvaCreatureType &t = cm.types[c.type];
    // Bare hands do 2. An item in equipment 6 replaces that with its own damage if it has a
    // positive one.
    int damage = 2;
    if (leader->equipment[6] >= 0) {
        const ZorvaItemDef *d = zorva_itemdef_get(leader->equipment[6]);
        if (d && d->damage > 0) damage = d->damage;
    }
    // The defence enters only here, in deciding whether the blow lands; a hit then takes off the
    // full damage.
    const ZorvaAttackResult hit = zorva_v1_attack(damage, t.defence);
    if (!hit.hit) {
        raise(e, 5);
        return 1;
    }
    c.hit_points -= damage;
    raise(e, 4);
    // The entry is only marked inactive, so its type and square can still be read below for
    // experience and drops.
    if (c.hit_points <= 0) {
        c.active = 0;
        zorva_v1_experience_award_kill(leader, c.type);
        raise(e, 7);
        int items[8], amounts[8];
        const int drops = zorva_drops_roll(c.type, c.x, c.y, items, amounts, 8);
        for (int i = 0; i < drops; ++i) {
            // Item 0 stands for gold. Items {0, 17} with amounts {25, 0} leave 25 gold and one
            // item 17, since a real item counts at least once.
            if (items[i] == 0 && amounts[i] > 0)
                zorva_gold_add(c.x, c.y, amounts[i]);
            else if (items[i] > 0)
                zorva_floor_drop(c.x, c.y, items[i], amounts[i] > 0 ? amounts[i] : 1);
        }
    }
    return 1;
}

// Creates a creature for each model record of kind 1 or 2 that exactly one square refers to.
// Records with no owner or several are passed over, as they give no single place to stand.
void mechanics_spawn_creatures_from_dgn(ZorvaEngine *e, int level) {
    if (!e || !e->level) return;
    const ZorvaLevel *l = e->level;
    if (l->model_count < 1 || l->model_count > (int)ZORVA_LEVEL_MAX_MODELS) return;
    const bool meshes = e->level_bytes && l->structure3_directory.directory_valid;
    // Static, so the buffers are shared by all calls and this must not run on two threads at once.
    static ZorvaMeshVertex vertices[k_key_vertices];
    static ZorvaMeshFace faces[k_key_faces];
    for (int r = 0; r < l->model_count; ++r) {
        const uint8_t kind = l->models[r][0];
        if (kind != 1 && kind != 2) continue;
        int owned = 0, cell = -1;
        for (int i = 0; i < (int)ZORVA_LEVEL_SQUARES; ++i) {
            if (l->relation_flag[i] && l->relation_ref[i] == r) {
                ++owned;
                cell = i;
            }
        }
        if (owned != 1) continue;
        // The top two bits of the third byte hold the facing: 0x80 gives 2.
        const int facing = l->models[r][2] >> 6;
        const int model = l->models[r][1];
        // Stays 0 when there is no mesh data or the mesh cannot be read into the buffers.
        uint64_t key = 0;
        if (meshes) {
            ZorvaMeshEntrySummary s{};
            // The buffers are reused for each model. Clearing them keeps bytes of the previous
            // mesh out of the key.
            std::memset(vertices, 0, sizeof vertices);
            std::memset(faces, 0, sizeof faces);
            if (zorva_v1_level_extract_structure3_mesh_entry(l, e->level_bytes, e->level_size,
                                                             model, vertices, k_key_vertices, faces,
                                                             k_key_faces, nullptr, 0, &s) == 0 &&
                s.vertex_count >= 1 && s.vertex_count <= k_key_vertices &&
                s.face_count <= k_key_faces) {
                const uint64_t start = zorva_v1_fnv1a64(nullptr, 0);
                key = start;
                // Each vertex is hashed as 12 raw bytes and then folded into the key, followed by
                // the faces. The key thus depends on their order and on the record layout, and
                // changing either gives other keys for the same mesh.
                for (int v = 0; v < s.vertex_count; ++v) {
                    uint8_t rec[12];
                    std::memcpy(rec, &vertices[v], 12);
                    key = gk_fnv1a64_word(key, zorva_v1_fnv1a64(rec, sizeof rec));
                }
                for (int f = 0; f < s.face_count; ++f) {
                    // A face as 16 bytes: four corner indexes, flags, the
                    // ninth byte, the material word, the triangle flag, zeros.
                    uint8_t rec[16] = {};
                    std::memcpy(rec, faces[f].indexes, 8);
                    rec[8] = faces[f].flags;
                    rec[9] = faces[f].byte9;
                    std::memcpy(rec + 10, &faces[f].material_word, 2);
                    rec[12] = faces[f].triangle;
                    key = gk_fnv1a64_word(key, zorva_v1_fnv1a64(rec, sizeof rec));
                }
            }
        }
        // Squares are numbered row by row, 64 to a row: cell 200 is x 8, y 3.
        zorva_v1_creature_spawn_actor(&e->creatures, cell % 64, cell / 64, facing, level, kind == 1,
                                      model, key);
    }
}

// The engine must already hold the level, 64 by 64 squares. All checks come before the first
// reset, so a refused call returns -1 and leaves the old state intact.
int zorva_v1_mechanics_load_level(ZorvaEngine *e, int level) {
    if (!e || level > 15 || !e->level_loaded || !e->level) return -1;
    if (e->level->width != 64 || e->level->height != 64) return -1;
    // Everything tied to the old level is cleared before creatures and items are placed; resetting
    // later would wipe out the new ones.
    zorva_doors_init();
    zorva_teleporters_init();
    zorva_stairs_init();
    zorva_pits_init();
    zorva_altars_init();
    zorva_floor_init();
    zorva_gold_init();
    zorva_v1_creatures_reset_active(&e->creatures);
    mechanics_spawn_creatures_from_dgn(e, level);
    if (e->item_bank_bound) {
        const ZorvaLevel *l = e->level;
        for (int i = 0; i < l->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
            const ZorvaLevelObject &o = l->objects[i];
            const int item = o.payload;
            // Takes only family 0 objects inside the map whose id is at most 242 and has a
            // definition.
            if (o.family != 0 || o.x >= 64 || o.y >= 64 || item > 242 ||
                item >= zorva_itemdef_count() || !zorva_itemdef_get(item))
                continue;
            zorva_floor_drop_source(o.x, o.y, item, 1, o.item_attributes[0], o.item_attributes[1],
                                    i);
        }
    }
    // This is where a requested level becomes the current one. pending_level is left as it is.
    if (e->mechanics) e->mechanics->level = level;
    zorva_v1_automap_set_level(e->automap, level);
    return 0;
}

// Most events store their value in the matching slot field and queue a command for a later tick. A
// field holds one value, so it must not be set again before its command has run. A return of 0
// means the event is known, not that the ring had room.
int zorva_mechanics_dispatch_event(ZorvaMechanics *m, ZorvaEngine *e, int event, int value) {
    if (!m || !e || !full_rules(e)) return -1;
    switch (event) {
    case 1:
        if (!e->automap) return -1;  // no automap to show
        zorva_v1_automap_toggle(e->automap);
        return 0;
    case 2: zorva_mechanics_push_command(m, ZORVA_CMD_CAST); return 0;
    case 3:
        m->use_item_slot = value;
        zorva_mechanics_push_command(m, ZORVA_CMD_USE_ITEM);
        return 0;
    case 4: zorva_mechanics_push_command(m, ZORVA_CMD_NOTHING); return 0;
    // Saves at once instead of queueing, so commands still waiting are not part of it. Only the
    // low byte picks the slot: 258 means slot 2.
    case 5: return save_to_slot(m, e, (uint32_t)(value & 0xFF)) == ZORVA_SAVE_OK ? 0 : -1;
    case 6:
        m->leader_slot = value;
        zorva_mechanics_push_command(m, ZORVA_CMD_SET_LEADER);
        return 0;
    case 7:
        m->throw_slot = value;
        zorva_mechanics_push_command(m, ZORVA_CMD_THROW);
        return 0;
    case 8:
        m->drop_slot = value;
        zorva_mechanics_push_command(m, ZORVA_CMD_DROP);
        return 0;
    default: return -1;
    }
}

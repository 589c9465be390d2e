/*
 * Moves projectiles and explosions forward one timeline step at a time and reports the
 * consequences as data. Creating either one claims the lowest free slot of a fixed-size list and
 * fills in the event for its first step. The step functions leave the list alone: they copy the
 * record into a caller-supplied working record and describe hits, drops, explosions, door events
 * and the next step in an outcome. A projectile step inspects the destination, resolves any
 * collision through one shared function, and otherwise schedules the next move. Explosion steps
 * deal damage by type and power, then continue, stay or finish. Both record types and their lists
 * are saved as runs of 32-bit words.
 */
#include "tk1/world/tk1_projectile.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/world/tk1_random.h"

namespace {

// These are compared with the element fields of the move facts. A fake wall blocks only while the
// facts say it is not open.
constexpr int32_t kSquareWall = 0;
constexpr int32_t kSquareStairs = 3;
constexpr int32_t kSquareDoor = 4;
constexpr int32_t kSquareFakeWall = 6;
// A destroyed door is a door state, not an element: the square still reads as a door, so tests for
// a closed door have to exclude this value separately.
constexpr int32_t kDoorDestroyed = 5;
constexpr int32_t kCreatureBlackFlame = 11;  // healed, not hurt, by fireballs

// Words read from a saved list can hold anything; sums of them wrap the
// way 32-bit words do instead of overflowing.
int32_t wrap(int64_t v) { return (int32_t)v; }

int32_t clamp_byte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Without a generator each draw is 0, so results are repeatable and take the low end: an object
// with attack 1 then passes the draw in object_passes_door, since 0 < 1.
int32_t draw(uint32_t *rng, int n) { return rng ? F0732_COMBAT_RngRandom_Compat(rng, n) : 0; }

// States 0, 1 and destroyed let everything through. The no-door value -1 is not among them, so
// callers must rule it out before reading false as a closed door.
bool door_open_state(int32_t state) { return state == 0 || state == 1 || state == kDoorDestroyed; }

// Either reason is enough: a class 1 projectile with an exploding subtype, or flag bit 0, which
// creation sets for a nonzero explosion power or a matching potion and which works for any class.
bool explodes_on_impact(const Tk1Projectile &p) {
    return (p.projectile_class == 1 && tk1_projectile_subtype_creates_explosion(p.subtype)) ||
           (p.flags & 1) != 0;
}

bool fireball_on_black_flame(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f) {
    return p.subtype == kTk1ProjFireball && f.creature_type == kCreatureBlackFlame;
}

// Whether a group struck in the projectile's cell takes the hit: only the
// harm-non-material bolt and the fireball against the black flame reach a
// non-material creature.
bool group_takes_hit(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f) {
    return p.subtype == kTk1ProjHarmNonMaterial || fireball_on_black_flame(p, f) ||
           !f.group_non_material;
}

// Expects open and destroyed doors to have been let through already, as both callers do with
// door_open_state. The draw comes last, so an object ruled out by the door, its slot mask or its
// code consumes no random number.
bool object_passes_door(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f, uint32_t *rng) {
    if (!f.door_lets_projectiles || f.door_state == kDoorDestroyed) return false;
    if (!(p.associated_slot_mask & 0x100)) return false;
    if (p.associated_code >= 176 && p.associated_code <= 191) return false;
    // A higher attack passes more easily: with attack 40 a draw of 39 passes and 40 does not. At
    // attack 128 or more, a draw below 128 cannot stop it.
    return draw(rng, 128) < p.attack;
}

// Tests run from certain to random: an open door passes all, class 1 depends only on door and
// subtype, and class 0 may use a draw. Subtypes 128 and 130 therefore stop at a closed door, even
// one that lets projectiles through.
bool passes_door(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f, uint32_t *rng) {
    if (door_open_state(f.door_state)) return true;
    if (p.projectile_class == 1)
        return f.door_lets_projectiles && p.subtype >= 131 && p.subtype != kTk1ProjOpenDoor;
    if (p.projectile_class == 0) return object_passes_door(p, f, rng);
    return false;
}

// Must run after the last change to the working record on a path, because the outcome holds plain
// copies and does not follow later changes.
void copy_position(const Tk1Projectile &p, Tk1ProjectileStepOutcome *o) {
    o->cell = p.cell;
    o->map = p.map;
    o->x = p.x;
    o->y = p.y;
    o->direction = p.direction;
    o->kinetic_energy = p.kinetic_energy;
    o->attack = p.attack;
    o->first_move = p.first_move;
}

void set_drop(const Tk1Projectile &p, Tk1ProjectileStepOutcome *o) {
    o->drop = 1;
    o->drop_code = tk1_thing_type((uint16_t)p.associated_thing) == TK1_THING_WEAPON ? 0 : 4;
}

// Power normally comes from the remaining kinetic energy, whole, halved for lightning or quartered
// for the poison bolt: energy 100 gives 100, 50 or 25. Flag bit 0 takes precedence and uses the
// stored explosion power undivided.
void build_explosion(const Tk1Projectile &p, int32_t map, int32_t x, int32_t y,
                     Tk1ProjectileStepOutcome *o) {
    int32_t power = p.kinetic_energy;
    if (p.flags & 1) {
        power = p.explosion_power;
    } else if (p.subtype == kTk1ProjLightning) {
        power >>= 1;
    } else if (p.subtype == kTk1ProjPoisonBolt) {
        power >>= 2;
    }
    // Shifting can bring a small energy to nothing: lightning with energy 1 gives 0. In that case
    // has_explosion stays clear and the outcome reports no explosion.
    if (power <= 0) return;
    Tk1ExplosionOnImpact &e = o->explosion;
    std::memset(&e, 0, sizeof e);
    e.marker = -1;
    e.type = tk1_explosion_type_for_subtype(p.subtype);
    e.map = map;
    e.x = x;
    e.y = y;
    // A poison cloud fills the square instead of one cell, marked by cell 255. Code that later
    // needs a real cell from the explosion turns 255 into 0.
    const bool cloud = p.subtype == kTk1ProjPoisonCloud;
    e.cell = cloud ? 255 : p.cell;
    e.centred = cloud ? 1 : 0;
    e.power = power;
    e.frame_limit = tk1_explosion_frame_limit(e.type);
    e.poison_attack = p.poison_attack;
    e.source_a = p.source_a;
    e.source_b = p.source_b;
    e.projectile_slot = p.slot;
    o->has_explosion = 1;
}

// Explodes on the target square (the current one when the target is off the
// map) or drops what it carried.
void explode_at_target_or_drop(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f,
                               Tk1ProjectileStepOutcome *o) {
    if (!explodes_on_impact(p)) {
        set_drop(p, o);
        return;
    }
    if (f.target_off_map) {
        build_explosion(p, p.map, p.x, p.y, o);
    } else {
        build_explosion(p, f.target_map, f.target_x, f.target_y, o);
    }
}

// Zeroing alone would leave kind 0, so -1 is set to mark an outcome that carries no event.
void clear_event(Tk1TimelineEvent *e) {
    std::memset(e, 0, sizeof *e);
    e->kind = -1;
}

// Kind 3 is the projectile's own move event. It identifies the projectile by slot in w6 and
// repeats its position, so it must be built after square and cell have been updated.
void move_event(const Tk1Projectile &p, uint32_t fire, Tk1TimelineEvent *e) {
    std::memset(e, 0, sizeof *e);
    e->kind = 3;
    e->fire_tick = fire;
    e->map = p.map;
    e->x = p.x;
    e->y = p.y;
    e->w5 = p.cell;
    e->w6 = p.slot;
    e->w7 = p.source_a;
    e->w8 = p.source_b;
    e->w9 = p.subtype;
}

bool same_square_as_target(const Tk1ProjectileMoveFacts &f) {
    return f.target_map == f.map && f.target_x == f.x && f.target_y == f.y;
}

// The step's result once the projectile has its new square and cell.
void finish_flight(const Tk1Projectile &w, const Tk1ProjectileMoveFacts &f, uint32_t tick,
                   Tk1ProjectileStepOutcome *o) {
    // The projectile passed in must already hold its new cell and square, since the event copies
    // them. Whether the map changed is judged from the facts, which still hold the old map beside
    // the target map.
    o->outcome = kTk1ProjFlewOn;
    o->ended = 0;
    F0825_PROJECTILE_ScheduleNextMove_Compat(&w, f.target_map == f.map, tick, &o->event);
}

}  // namespace

// Only the low byte counts, so 384 is treated like 128. Subtypes 129 and 132 are absent although
// they have explosion types below; they explode only when flag bit 0 is set.
int tk1_projectile_subtype_creates_explosion(int32_t subtype) {
    switch (subtype & 0xFF) {
    case 128: case 130: case 131: case 134: case 135: return 1;
    default: return 0;
    }
}

// Unlike the test above, this compares the full value. Subtype 128 and every unlisted value fall
// through to the fireball type.
int32_t tk1_explosion_type_for_subtype(int32_t subtype) {
    switch (subtype) {
    case 129: return kTk1ExplSlime;
    case 130: return kTk1ExplLightning;
    case 131: return kTk1ExplHarmNonMaterial;
    case 132: return kTk1ExplOpenDoor;
    case 134: return kTk1ExplPoisonBolt;
    case 135: return kTk1ExplPoisonCloud;
    default: return kTk1ExplFireball;
    }
}

int32_t tk1_explosion_frame_limit(int32_t type) {
    if (type > 127) return 1;
    switch (type) {
    case 0: case 1: return 3;
    case 2: case 3: case 4: return 2;
    case 6: return 1;
    case 7: case 40: return 30;
    case 50: return 1;
    case 100: case 101: return 2;
    default: return 0;
    }
}

// Returns 0 with the list and both outputs untouched when a pointer is null, the direction or cell
// is outside 0 to 3, or no slot is free. On success the slot number is both returned and stored in
// the record, and later events refer to it.
int F0810_PROJECTILE_Create_Compat(const Tk1ProjectileRequest *request, Tk1ProjectileList *list,
                                   int32_t *out_slot, Tk1TimelineEvent *out_event) {
    if (!request || !list || !out_slot || !out_event) return 0;
    if (request->direction < 0 || request->direction > 3 || request->cell < 0 || request->cell > 3)
        return 0;
    if (list->count >= kTk1ProjectileCapacity) {
        // The message is printed once per run of the program, but every request beyond the
        // capacity is still refused with 0.
        static bool warned = false;
        if (!warned) {
            warned = true;
            std::fprintf(stderr,
                         "BUG0_16: projectile list full (count=%d, cap=%d). Glimmerak silently "
                         "drops the overflow per PJE-05; the original Corvex F0220 would overflow its "
                         "per-dungeon list.\n",
                         list->count, kTk1ProjectileCapacity);
        }
        return 0;
    }
    // Despawning leaves holes, so slots are searched from the start rather than appended at count.
    // The list must not be compacted, because pending events hold slot numbers.
    int32_t slot = -1;
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        if (!list->slots[i].live) {
            slot = i;
            break;
        }
    }
    // Reached when count claims there is room but every slot is live, as a list read from saved
    // words could have it.
    if (slot < 0) return 0;
    const Tk1ProjectileRequest &r = *request;
    Tk1Projectile &p = list->slots[slot];
    // Clears whatever the slot held before, so that fields not set below start at zero.
    std::memset(&p, 0, sizeof p);
    p.slot = slot;
    p.projectile_class = r.projectile_class;
    p.subtype = r.subtype;
    p.source_a = r.source_a;
    p.source_b = r.source_b;
    p.map = r.map;
    p.x = r.x;
    p.y = r.y;
    p.cell = r.cell & 3;
    p.direction = r.direction & 3;
    // These four values are kept within 0 to 255: a request for 300 is stored as 255 and -5 as 0.
    // Explosion power and poison attack below are stored as given.
    p.kinetic_energy = clamp_byte(r.kinetic_energy);
    p.attack = clamp_byte(r.attack);
    p.step_energy = clamp_byte(r.step_energy);
    p.strength = clamp_byte(r.strength);
    p.first_move = r.first_move ? 1 : 0;
    p.launch_tick = r.launch_tick;
    p.launch_tick_plus1 = r.launch_tick + 1;
    p.explosion_power = r.explosion_power;
    p.poison_attack = r.poison_attack;
    // Class 0 with no attack type gets type 3. Class 1 keeps 0, which the spell table relies on
    // for subtypes 134 and 135.
    p.attack_type = (r.attack_type == 0 && r.projectile_class == 0) ? 3 : r.attack_type;
    // A thing value of 0 in the request means nothing is carried and becomes the explicit none
    // value, so later code has one value to test.
    const uint16_t thing = r.associated_thing == 0 ? (uint16_t)TK1_THING_NONE : (uint16_t)r.associated_thing;
    const bool potion_bolt = thing != TK1_THING_NONE && tk1_thing_type(thing) == TK1_THING_POTION &&
                             (r.subtype == kTk1ProjFireball || r.subtype == kTk1ProjPoisonCloud);
    // Bit 2 is set on every projectile. Bit 0 makes the projectile explode on impact with the
    // stored explosion power; bit 1 records that the subtype itself explodes.
    p.flags = 4;
    if (r.explosion_power != 0 || potion_bolt) p.flags |= 1;
    if (tk1_projectile_subtype_creates_explosion(r.subtype)) p.flags |= 2;
    p.associated_thing = thing;
    p.live = 1;
    ++list->count;
    *out_slot = slot;
    // The first move comes one tick after launch, the same tick as launch_tick_plus1: a launch at
    // 100 moves at 101.
    move_event(p, r.launch_tick + 1, out_event);
    return 1;
}

int F0812_PROJECTILE_CreateFromSpellEffect_Compat(const Tk1SpellEffect *effect, int32_t cell,
                                                  int32_t map, int32_t x, int32_t y,
                                                  int32_t direction, uint32_t launch_tick,
                                                  Tk1ProjectileList *list, int32_t *out_slot,
                                                  Tk1TimelineEvent *out_event) {
    // The effect index selects the same position in both tables, so they must stay in step. The
    // check below limits the index to these five entries.
    static const int32_t kSubtype[5] = {128, 130, 134, 135, 132};
    static const int32_t kAttackType[5] = {1, 7, 0, 0, 5};
    if (!effect || effect->kind != TK1_SPELL_KIND_PROJECTILE) return 0;
    const int32_t index = effect->effect;
    if (index < 0 || index > 4 || cell < 0 || cell > 3 || direction < 0 || direction > 3) return 0;
    // The effect's two power words are its strength (first) and attack
    // (second) words.
    const int32_t first = effect->strength, second = effect->attack;
    Tk1ProjectileRequest r{};
    r.projectile_class = 1;
    r.subtype = kSubtype[index];
    r.source_a = 0;
    r.source_b = cell;
    r.map = map;
    r.x = x;
    r.y = y;
    r.cell = cell;
    r.direction = direction;
    // The two words cross over here: the effect's attack word becomes flight energy and its
    // strength word becomes the attack. With strength 40 and attack 90 the projectile has attack
    // 40 and, at one energy per step after a free first one, makes 90 moves before it is spent, if
    // nothing stops it.
    r.kinetic_energy = second;
    r.attack = first;
    r.strength = first;
    r.step_energy = 1;
    r.launch_tick = launch_tick;
    // Only subtypes 134 and 135 carry poison, as strong as the effect's strength word.
    r.poison_attack = (index == 2 || index == 3) ? first : 0;
    r.attack_type = kAttackType[index];
    // Lets the projectile leave the launch cell without paying energy or striking whoever stands
    // there.
    r.first_move = 1;
    return F0810_PROJECTILE_Create_Compat(&r, list, out_slot, out_event);
}

// Clearing the record resets live, which frees the slot for the next creation. A second call for
// the same slot returns 0 and does not lower count again.
int F0813_PROJECTILE_Despawn_Compat(Tk1ProjectileList *list, int32_t slot) {
    if (!list || slot < 0 || slot >= kTk1ProjectileCapacity || !list->slots[slot].live) return 0;
    std::memset(&list->slots[slot], 0, sizeof list->slots[slot]);
    list->slots[slot].slot = -1;
    if (list->count > 0) --list->count;
    return 1;
}

// The first match wins: 5 off the map, 1 wall or closed fake wall, 2 stairs to stairs, 6 head-on,
// 4 fluxcage, 3 closed door, 0 free. These are not the collision numbers F0820 takes; F0811
// translates them: 1, 2 and 5 become 1, 3 becomes 2, 4 becomes 5, and 6 stays 6.
int F0814_PROJECTILE_InspectDestination_Compat(const Tk1ProjectileMoveFacts *facts,
                                               int32_t *out_code) {
    if (!facts || !out_code) return 0;
    const Tk1ProjectileMoveFacts &f = *facts;
    int32_t code = 0;
    if (f.target_off_map) {
        code = 5;
    } else if (f.target_element == kSquareWall ||
               (f.target_element == kSquareFakeWall && !f.target_fake_wall_open)) {
        code = 1;
    } else if (f.target_element == kSquareStairs && f.element == kSquareStairs) {
        // A struck party or group hides head-on, fluxcage and door and yields 0, which leads the
        // step on to its cell tests in the target square.
        code = 2;
    } else if (!f.party_struck && !f.group_struck) {
        if (f.head_on) {
            code = 6;
        } else if (f.target_fluxcage) {
            code = 4;
        } else if (f.door_state != -1 && !door_open_state(f.door_state)) {
            code = 3;
        }
    }
    *out_code = code;
    return 1;
}

int F0816_PROJECTILE_DoesPassThroughDoor_Compat(const Tk1Projectile *projectile,
                                                const Tk1ProjectileMoveFacts *facts,
                                                uint32_t *rng, int32_t *out_passes) {
    if (!projectile || !facts || !out_passes) return 0;
    *out_passes = passes_door(*projectile, *facts, rng) ? 1 : 0;
    return 1;
}

int F0825_PROJECTILE_ScheduleNextMove_Compat(const Tk1Projectile *projectile, int32_t same_map,
                                             uint32_t tick, Tk1TimelineEvent *out_event) {
    if (!projectile || !out_event) return 0;
    // Crossing to another map takes 3 ticks instead of 1 unless speed normalization is on: from
    // tick 100 the next move falls at 103 rather than 101.
    const uint32_t delay = (same_map || rqz_v1_projectile_speed_normalization_get()) ? 1 : 3;
    move_event(*projectile, tick + delay, out_event);
    return 1;
}

// Writes only the fields that apply to the collision, so the outcome must be cleared beforehand,
// as F0811 does. Ended is set at the start and taken back in the branches where the projectile
// flies on. An unknown collision number returns 0 with an invalid outcome.
int F0820_PROJECTILE_ResolveCollision_Compat(const Tk1Projectile *projectile,
                                             const Tk1ProjectileMoveFacts *facts,
                                             int32_t collision, uint32_t tick, uint32_t *rng,
                                             Tk1ProjectileStepOutcome *outcome) {
    if (!projectile || !facts || !outcome) return 0;
    const Tk1Projectile &p = *projectile;
    const Tk1ProjectileMoveFacts &f = *facts;
    Tk1ProjectileStepOutcome *o = outcome;
    o->ended = 1;
    switch (collision) {
    case 1:
        o->outcome = kTk1ProjHitObstacle;
        // The explosion is placed on the projectile's own square, because the target is a wall,
        // stairs or off the map.
        if (explodes_on_impact(p)) {
            build_explosion(p, p.map, p.x, p.y, o);
        } else {
            set_drop(p, o);
        }
        return 1;
    case 2:
        if (p.subtype == kTk1ProjOpenDoor) {
            o->outcome = kTk1ProjHitDoor;
            o->drop = 1;
            o->drop_code = 4;
            // The projectile ends at the door either way; only a door with this flag also gets the
            // kind 9 event, due on the next tick.
            if (f.door_flag2) {
                Tk1TimelineEvent &e = o->event;
                std::memset(&e, 0, sizeof e);
                e.kind = 9;
                e.fire_tick = tick + 1;
                e.map = f.target_map;
                e.x = f.target_x;
                e.y = f.target_y;
                e.w5 = 0;
                e.w6 = 10;
                e.w7 = 2;
                e.w8 = p.subtype;
                e.w9 = p.source_b;
                e.w10 = 0;
                o->has_door_event = 1;
            }
            return 1;
        }
        // The pass test is taken again here, with a fresh draw for objects,
        // as the original does.
        if (door_open_state(f.door_state) ||
            (p.projectile_class == 1 && p.subtype > 130 && f.door_lets_projectiles) ||
            (p.projectile_class == 0 && object_passes_door(p, f, rng))) {
            o->outcome = kTk1ProjFlewOn;
            o->ended = 0;
            return 1;
        }
        o->outcome = kTk1ProjHitDoor;
        // No generator is passed, so the builder makes no draw. The next line replaces its w6 with
        // the strength wanted here.
        F0819_PROJECTILE_BuildDoorDestructionEvent_Compat(&p, &f, p.attack, tick, nullptr,
                                                          &o->event);
        // The blow is attack + 1 plus a draw over attack + 1. With attack 40 and a draw of 12 that
        // is 53, and without a generator 41. The sum is taken in 64 bits because a loaded attack
        // can be any 32-bit value.
        o->event.w6 = wrap(int64_t{p.attack} + 1 + draw(rng, wrap(int64_t{p.attack} + 1)));
        o->has_door_damage_event = 1;
        explode_at_target_or_drop(p, f, o);
        return 1;
    case 3:
        o->outcome = kTk1ProjHitParty;
        F0818_PROJECTILE_BuildHitChampionAction_Compat(&p, &f, p.attack, p.cell, &o->damage);
        o->has_damage = 1;
        if (explodes_on_impact(p)) explode_at_target_or_drop(p, f, o);
        return 1;
    case 4: {
        // F0811 has already made this test; it is repeated for direct callers, so that a
        // non-material group is passed through instead of hit.
        if (f.group_non_material && !group_takes_hit(p, f)) {
            o->outcome = kTk1ProjFlewOn;
            o->ended = 0;
            return 1;
        }
        o->outcome = kTk1ProjHitGroup;
        int32_t attack = p.attack;
        if (!fireball_on_black_flame(p, f)) {
            const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(f.creature_type);
            // A missing profile or a defence below 1 counts as 1, which prevents a division by
            // zero and leaves the attack multiplied by the full 64.
            int32_t defence = profile ? profile->defence : 1;
            if (defence < 1) defence = 1;
            // Defence 64 leaves the attack unchanged: attack 50 against defence 80 gives 50 * 64 /
            // 80 = 40. The product needs 64 bits before the division.
            attack = (int32_t)((int64_t)attack * 64 / defence);
        }
        int32_t damage = 0;
        // Poison is added only if some attack is left after defence. Attack 1 against defence 100
        // comes to 0, so no poison is computed, but an action with damage 0 is still reported.
        if (attack > 0) {
            int32_t poison = 0;
            F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(f.creature_type, p.poison_attack,
                                                                 rng, &poison);
            damage = wrap(int64_t{attack} + poison);
        }
        F0817_PROJECTILE_BuildHitCreatureAction_Compat(&p, &f, damage, &o->damage);
        o->has_damage = 1;
        // The fireball that strikes the black flame skips the explosion as well as the defence
        // scaling above.
        if (!fireball_on_black_flame(p, f) && explodes_on_impact(p))
            explode_at_target_or_drop(p, f, o);
        return 1;
    }
    // A fluxcage swallows the projectile: it ends with no explosion, drop or damage.
    case 5:
        o->outcome = kTk1ProjAbsorbed;
        return 1;
    case 6:
        o->outcome = kTk1ProjHeadOn;
        explode_at_target_or_drop(p, f, o);
        return 1;
    default:
        o->outcome = kTk1ProjInvalid;
        return 0;
    }
}

int F0815_PROJECTILE_ComputeImpactAttack_Compat(const Tk1Projectile *projectile,
                                                int32_t *out_attack) {
    if (!projectile || !out_attack) return 0;
    *out_attack = projectile->attack;
    return 1;
}

// The attack given must already include defence and poison, since it is copied as the damage. The
// square comes from the facts, while the cell is the projectile's, so its cell must be the one
// where it strikes.
int F0817_PROJECTILE_BuildHitCreatureAction_Compat(const Tk1Projectile *projectile,
                                                   const Tk1ProjectileMoveFacts *facts,
                                                   int32_t attack, Tk1DamageAction *out_action) {
    if (!projectile || !facts || !out_action) return 0;
    Tk1DamageAction &a = *out_action;
    std::memset(&a, 0, sizeof a);
    a.kind = kTk1DamageOnGroup;
    a.attack_type = projectile->attack_type;
    a.damage = attack;
    a.map = facts->target_map;
    a.x = facts->target_x;
    a.y = facts->target_y;
    a.cell = projectile->cell;
    a.source = projectile->source_b;
    a.cell_or_creature_type = facts->creature_type;
    return 1;
}

int F0818_PROJECTILE_BuildHitChampionAction_Compat(const Tk1Projectile *projectile,
                                                   const Tk1ProjectileMoveFacts *facts,
                                                   int32_t damage, int32_t cell,
                                                   Tk1DamageAction *out_action) {
    if (!projectile || !facts || !out_action) return 0;
    Tk1DamageAction &a = *out_action;
    std::memset(&a, 0, sizeof a);
    // An invalid cell becomes 0 and that value goes into both cell fields, so they always agree.
    const int32_t c = (cell < 0 || cell > 3) ? 0 : cell;
    a.kind = kTk1DamageOnParty;
    a.mask = 6;
    a.attack_type = projectile->attack_type;
    a.damage = damage;
    a.map = facts->target_map;
    a.x = facts->target_x;
    a.y = facts->target_y;
    a.cell = c;
    a.source = projectile->source_b;
    a.cell_or_creature_type = c;
    return 1;
}

int F0819_PROJECTILE_BuildDoorDestructionEvent_Compat(const Tk1Projectile *projectile,
                                                      const Tk1ProjectileMoveFacts *facts,
                                                      int32_t attack, uint32_t tick,
                                                      uint32_t *rng, Tk1TimelineEvent *out_event) {
    if (!projectile || !facts || !out_event) return 0;
    Tk1TimelineEvent &e = *out_event;
    std::memset(&e, 0, sizeof e);
    e.kind = 10;
    e.fire_tick = tick + 1;
    e.map = facts->target_map;
    e.x = facts->target_x;
    e.y = facts->target_y;
    e.w5 = projectile->cell;
    // The draw is skipped for an attack of 0 or less, so the generator is never asked for an empty
    // range.
    e.w6 = wrap(int64_t{attack} +
                 (rng && attack > 0 ? F0732_COMBAT_RngRandom_Compat(rng, attack) : 0));
    e.w7 = projectile->subtype;
    e.w8 = projectile->source_b;
    e.w9 = projectile->source_a;
    return 1;
}

// The order matters: hits on the current square, payment of energy, the move within the square or
// the check of the next one, hits on landing, then turning. The input is not changed; the new
// state is in working. A dead or negative slot returns 1 with an invalid outcome, while a bad
// direction or cell returns 0 and marks the projectile ended.
int F0811_PROJECTILE_Advance_Compat(const Tk1Projectile *projectile,
                                    const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                    uint32_t *rng, Tk1Projectile *working,
                                    Tk1ProjectileStepOutcome *outcome) {
    if (!projectile || !facts || !working || !outcome) return 0;
    const Tk1ProjectileMoveFacts &f = *facts;
    Tk1Projectile &w = *working;
    Tk1ProjectileStepOutcome *o = outcome;
    w = *projectile;
    std::memset(o, 0, sizeof *o);
    clear_event(&o->event);
    if (w.slot < 0 || !w.live) {
        o->outcome = kTk1ProjInvalid;
        copy_position(w, o);
        return 1;
    }
    if (w.direction < 0 || w.direction > 3 || w.cell < 0 || w.cell > 3) {
        o->outcome = kTk1ProjInvalid;
        o->ended = 1;
        copy_position(w, o);
        return 0;
    }
    // Hits on the next square use the values from before this step's payment, so this copy is
    // taken ahead of it.
    const Tk1Projectile before_payment = w;
    const bool here = same_square_as_target(f);
    if (w.first_move) {
        w.first_move = 0;
    } else {
        // Cell masks hold one bit per cell: cell 2 is tested with 1 << 2 = 4. The struck facts
        // describe the target square, so they apply here only when that is also the projectile's
        // square.
        const int32_t bit = 1 << w.cell;
        if (f.party_struck && (f.party_cell_mask & bit) && here) {
            F0820_PROJECTILE_ResolveCollision_Compat(&w, &f, 3, tick, rng, o);
            copy_position(w, o);
            return 1;
        }
        // A group that cannot be hit by this projectile is skipped, and the step goes on as if the
        // cell were empty.
        if (f.group_struck && (f.group_cell_mask & bit) && here && group_takes_hit(w, f)) {
            F0820_PROJECTILE_ResolveCollision_Compat(&w, &f, 4, tick, rng, o);
            copy_position(w, o);
            return 1;
        }
        if (f.shares_cell) {
            // Met on the projectile's own square: the "target" is here.
            Tk1ProjectileMoveFacts at_home = f;
            at_home.target_map = f.map;
            at_home.target_x = f.x;
            at_home.target_y = f.y;
            at_home.target_off_map = 0;
            F0820_PROJECTILE_ResolveCollision_Compat(&w, &at_home, 6, tick, rng, o);
            copy_position(w, o);
            return 1;
        }
        // Energy equal to the step cost is already too little: 10 against 10 ends the flight, 11
        // pays and leaves 1. Checking first keeps the energy of a flying projectile above 0.
        if (w.step_energy >= w.kinetic_energy) {
            o->outcome = kTk1ProjSpent;
            o->ended = 1;
            copy_position(w, o);
            return 1;
        }
        w.kinetic_energy = wrap(int64_t{w.kinetic_energy} - w.step_energy);
        // Attack drops by the same cost but stops at 0: attack 3 with cost 5 becomes 0.
        w.attack = wrap(int64_t{w.attack} - (w.attack < w.step_energy ? w.attack : w.step_energy));
    }
    // The two cells facing direction d are d and d + 1, modulo 4; from there the step leaves the
    // square. For direction 0 these are cells 0 and 1.
    const bool front = w.cell == w.direction || w.cell == ((w.direction + 1) & 3);
    o->moves_to_other_square = front ? 1 : 0;
    // The same formula serves both kinds of step. In direction 0, cell 2 goes to 1 and cell 3 to 0
    // within the square; then 1 goes to 2 and 0 to 3, the rear cells of the next square.
    const int32_t next_cell = (((w.cell ^ w.direction) & 1) ? w.cell + 1 : w.cell - 1) & 3;

    // Returns true when the door ended the flight, with the outcome complete. False means the
    // second pass test succeeded and the step must carry on.
    auto door_collision = [&]() -> bool {
        F0820_PROJECTILE_ResolveCollision_Compat(&w, &f, 2, tick, rng, o);
        if (o->outcome != kTk1ProjFlewOn) {
            copy_position(w, o);
            return true;
        }
        return false;
    };

    // The step stays in the square, so only a door standing in it can get in the way here.
    if (!front) {
        if (f.target_element == kSquareDoor) {
            if (w.subtype == kTk1ProjOpenDoor) {
                if (f.door_state != -1 && f.door_state != kDoorDestroyed && door_collision())
                    return 1;
            } else if (f.door_state > 1 && f.door_state != kDoorDestroyed &&
                       !passes_door(w, f, rng) && door_collision()) {
                return 1;
            }
        }
        w.cell = next_cell;
        finish_flight(w, f, tick, o);
        copy_position(w, o);
        return 1;
    }

    int32_t code = 0;
    F0814_PROJECTILE_InspectDestination_Compat(&f, &code);
    // An open-door projectile reacts to any door that is not destroyed, even one already open.
    // Code 3 covers closed doors only, so this case has to come first.
    if (w.subtype == kTk1ProjOpenDoor && f.door_state != -1 && f.door_state != kDoorDestroyed) {
        if (door_collision()) return 1;
    } else if (code == 1 || code == 2 || code == 5) {
        F0820_PROJECTILE_ResolveCollision_Compat(&w, &f, 1, tick, rng, o);
        copy_position(w, o);
        return 1;
    } else if (code == 3) {
        if (!passes_door(w, f, rng) && door_collision()) return 1;
    } else if (code == 4 || code == 6) {
        F0820_PROJECTILE_ResolveCollision_Compat(&w, &f, code == 4 ? 5 : 6, tick, rng, o);
        copy_position(w, o);
        return 1;
    }
    const int32_t next_bit = 1 << next_cell;
    // Two records land on the target square: moved keeps the unpaid energy and attack for the
    // collision, and w holds the paid values for the outcome. With attack 40 and step cost 5, a
    // hit uses 40 while the outcome reports 35.
    Tk1Projectile moved = before_payment;
    moved.map = f.target_map;
    moved.x = f.target_x;
    moved.y = f.target_y;
    moved.cell = next_cell;
    w.map = f.target_map;
    w.x = f.target_x;
    w.y = f.target_y;
    w.cell = next_cell;
    // The party is tested before the group, and both before any turning, so a hit is judged by the
    // cell the projectile enters.
    if (f.party_struck && (f.party_cell_mask & next_bit)) {
        F0820_PROJECTILE_ResolveCollision_Compat(&moved, &f, 3, tick, rng, o);
        copy_position(w, o);
        return 1;
    }
    if (f.group_struck && (f.group_cell_mask & next_bit) && group_takes_hit(w, f)) {
        F0820_PROJECTILE_ResolveCollision_Compat(&moved, &f, 4, tick, rng, o);
        copy_position(w, o);
        return 1;
    }
    const int32_t turn = f.reorientation;
    // Values 4 to 19 encode a cell and a direction together: 13 gives cell 13 & 3 = 1 and
    // direction (25 >> 2) & 3 = 2. Values 0 to 3 change only the direction, and others leave both
    // as they are.
    if (turn >= 4 && turn <= 19) {
        w.cell = turn & 3;
        w.direction = ((turn + 12) >> 2) & 3;
    } else if (turn >= 0 && turn <= 3) {
        w.direction = turn;
    }
    finish_flight(w, f, tick, o);
    copy_position(w, o);
    return 1;
}

int F0219_PROJECTILE_ProcessEvents48To49_Compat(const Tk1Projectile *projectile,
                                                const Tk1ProjectileMoveFacts *facts,
                                                uint32_t tick, uint32_t *rng,
                                                Tk1Projectile *working,
                                                Tk1ProjectileStepOutcome *outcome) {
    return F0811_PROJECTILE_Advance_Compat(projectile, facts, tick, rng, working, outcome);
}

// --- Explosions ---------------------------------------------------------------

namespace {

// Kind 4 is the explosion's step event. The alternative source replaces the normal one only if its
// first word is nonzero and its second is at most 255.
void explosion_event(const Tk1Explosion &x, uint32_t fire, int32_t w7, int32_t power,
                     Tk1TimelineEvent *e) {
    std::memset(e, 0, sizeof *e);
    e->kind = 4;
    e->fire_tick = fire;
    e->map = x.map;
    e->x = x.x;
    e->y = x.y;
    e->w5 = x.cell;
    e->w6 = x.slot;
    e->w7 = w7;
    e->w8 = power;
    if (x.alt_source_a != 0 && x.alt_source_b <= 255) {
        e->w9 = x.alt_source_a;
        e->w10 = x.alt_source_b;
    } else {
        e->w9 = x.source_a;
        e->w10 = x.source_b;
    }
}

// A poison cloud deals power / 32, capped at 4, plus a small draw, and at least 1. Other types
// deal half the power plus a draw plus 2: power 100 with a draw of 20 gives 50 + 20 + 2 = 72, or
// 36 for lightning, which halves the total.
int32_t frame_damage(int32_t type, int32_t power, uint32_t *rng, bool poison_rule) {
    if (poison_rule && type == kTk1ExplPoisonCloud) {
        int32_t d = (power < 128 ? power >> 5 : 4) + draw(rng, 2);
        return d < 1 ? 1 : d;
    }
    const int32_t h = power >> 1;
    int32_t d = wrap(int64_t{h} + draw(rng, h + 1) + 2);
    if (type == kTk1ExplLightning) d >>= 1;
    return d;
}

// Takes the square from the explosion, not from the target fields of the facts. The last field
// holds a cell for the party and a creature type for a group.
void explosion_action(const Tk1Explosion &x, const Tk1ProjectileMoveFacts &f, int32_t kind,
                      int32_t mask, int32_t attack_type, int32_t damage, Tk1DamageAction *a) {
    std::memset(a, 0, sizeof *a);
    a->kind = kind;
    a->mask = mask;
    a->attack_type = attack_type;
    a->damage = damage;
    a->map = x.map;
    a->x = x.x;
    a->y = x.y;
    a->cell = x.cell == 255 ? 0 : x.cell;
    a->source = x.source_b;
    a->cell_or_creature_type = kind == kTk1DamageOnParty ? a->cell : f.creature_type;
}

}  // namespace

// Follows the same slot rules as projectile creation: lowest free slot, and 0 with nothing changed
// when the list is full or a pointer is null. The alternative source starts at zero, so a new
// explosion can strike the party and groups.
int F0821_EXPLOSION_Create_Compat(const Tk1ExplosionRequest *request, Tk1ExplosionList *list,
                                  int32_t *out_slot, Tk1TimelineEvent *out_event) {
    if (!request || !list || !out_slot || !out_event) return 0;
    if (list->count >= kTk1ExplosionCapacity) return 0;
    int32_t slot = -1;
    for (int32_t i = 0; i < kTk1ExplosionCapacity; ++i) {
        if (!list->slots[i].live) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return 0;
    const Tk1ExplosionRequest &r = *request;
    Tk1Explosion &x = list->slots[slot];
    std::memset(&x, 0, sizeof x);
    x.slot = slot;
    x.type = r.type;
    x.map = r.map;
    x.x = r.x;
    x.y = r.y;
    x.cell = r.cell;
    x.centred = r.centred ? 1 : 0;
    x.power = clamp_byte(r.power);
    x.frame_limit = tk1_explosion_frame_limit(r.type);
    x.kept = r.kept;
    // Rebirth stage 1 waits 5 ticks before its first step and every other type 1: a start at 200
    // gives 205 or 201.
    x.first_advance_tick = r.start_tick + (r.type == kTk1ExplRebirthStage1 ? 5 : 1);
    x.source_a = r.source_a;
    x.source_b = r.source_b;
    x.extra = r.extra;
    x.live = 1;
    ++list->count;
    *out_slot = slot;
    std::memset(out_event, 0, sizeof *out_event);
    out_event->kind = 4;
    out_event->fire_tick = x.first_advance_tick;
    out_event->map = x.map;
    out_event->x = x.x;
    out_event->y = x.y;
    out_event->w5 = x.cell;
    out_event->w6 = slot;
    out_event->w7 = x.type;
    out_event->w8 = r.power;
    out_event->w9 = x.source_a;
    out_event->w10 = x.source_b;
    return 1;
}

int F0213_EXPLOSION_Create_Compat(const Tk1ExplosionRequest *request, Tk1ExplosionList *list,
                                  int32_t *out_slot, Tk1TimelineEvent *out_event) {
    return F0821_EXPLOSION_Create_Compat(request, list, out_slot, out_event);
}

// Like its projectile counterpart, it empties the slot in place and returns 0 if the slot was not
// live, so count drops once per explosion.
int F0824_EXPLOSION_Despawn_Compat(Tk1ExplosionList *list, int32_t slot) {
    if (!list || slot < 0 || slot >= kTk1ExplosionCapacity || !list->slots[slot].live) return 0;
    std::memset(&list->slots[slot], 0, sizeof list->slots[slot]);
    list->slots[slot].slot = -1;
    if (list->count > 0) --list->count;
    return 1;
}

int F0823_EXPLOSION_ComputeAoE_Compat(const Tk1Explosion *explosion, uint32_t *rng,
                                      int32_t *out_damage) {
    if (!explosion || !out_damage) return 0;
    *out_damage = frame_damage(explosion->type, explosion->power, rng, true);
    return 1;
}

// Only fireball and lightning burst on creation; other types return 1 with no action. The party
// takes precedence over a group, and resistance matters only for the group.
int F0213_EXPLOSION_ComputeInitialBurst_Compat(const Tk1Explosion *explosion,
                                               const Tk1ProjectileMoveFacts *facts,
                                               int32_t resistance, uint32_t *rng,
                                               Tk1ExplosionFrameOutcome *outcome) {
    if (!explosion || !facts || !outcome) return 0;
    const Tk1Explosion &x = *explosion;
    const Tk1ProjectileMoveFacts &f = *facts;
    std::memset(outcome, 0, sizeof *outcome);
    clear_event(&outcome->event);
    outcome->power = x.power;
    outcome->frames_done = x.frames_done;
    if (x.type != kTk1ExplFireball && x.type != kTk1ExplLightning) return 1;
    // Group resistance runs up to 15. Larger values are refused with 0, and exactly 15 means
    // immunity in the group branch below.
    if (!f.party_struck && f.group_struck && resistance > 15) return 0;
    const int32_t d = frame_damage(x.type, x.power, rng, false);
    if (d <= 0) return 1;
    if (f.party_struck) {
        explosion_action(x, f, kTk1DamageOnParty, 63, 1, d, &outcome->party);
        outcome->has_party_action = 1;
    } else if (f.group_struck && resistance != 15) {
        const int32_t base = f.group_non_material ? d / 4 : d;
        // Resistance r removes a draw over 2r + 1 values. With damage 60 against a non-material
        // group the base is 15, and at resistance 4 a draw of 6 leaves 9. A result of 0 or less
        // produces no action.
        const int32_t damage = wrap(int64_t{base} - draw(rng, wrap(2 * int64_t{resistance} + 1)));
        if (damage > 0) {
            explosion_action(x, f, kTk1DamageOnGroup, 0, 1, damage, &outcome->group);
            outcome->has_group_action = 1;
        }
    }
    return 1;
}

// Deals this step's damage at the current power, then decides by type and remaining power whether
// the explosion goes on. Changes appear in working and in the outcome; the caller's explosion is
// left as it was.
int F0822_EXPLOSION_Advance_Compat(const Tk1Explosion *explosion,
                                   const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                   uint32_t *rng, Tk1Explosion *working,
                                   Tk1ExplosionFrameOutcome *outcome) {
    if (!explosion || !facts || !working || !outcome) return 0;
    const Tk1ProjectileMoveFacts &f = *facts;
    Tk1Explosion &x = *working;
    Tk1ExplosionFrameOutcome *o = outcome;
    x = *explosion;
    std::memset(o, 0, sizeof *o);
    clear_event(&o->event);
    x.frames_done = wrap(int64_t{x.frames_done} + 1);
    int32_t delay = 1;
    bool continues = false;
    switch (x.type) {
    case kTk1ExplFireball:
    case kTk1ExplLightning: {
        const bool has_door = f.door_state != -1 && f.door_state != kDoorDestroyed;
        // A nonzero alternative source stops damage to the party and groups but not to a door on
        // the square.
        const bool strikes = x.alt_source_a == 0 && (f.party_struck || f.group_struck);
        // Leaves before the draw when there is nothing to hit, so the generator does not advance.
        if (!strikes && !has_door) break;
        // One draw serves both the creature damage and the door blow below.
        const int32_t d = frame_damage(x.type, x.power, rng, true);
        const int32_t attack_type = x.type == kTk1ExplFireball ? 1 : 7;
        if (x.alt_source_a == 0) {
            if (f.party_struck) {
                explosion_action(x, f, kTk1DamageOnParty, 63, attack_type, d, &o->party);
                o->has_party_action = 1;
            } else if (f.group_struck) {
                // Non-material groups take a quarter, rounded down, so damage of 3 or less
                // produces no action.
                const int32_t damage = f.group_non_material ? d >> 2 : d;
                if (damage > 0) {
                    explosion_action(x, f, kTk1DamageOnGroup, 0, attack_type, damage, &o->group);
                    o->has_group_action = 1;
                }
            }
        }
        if (has_door) {
            // The outcome has a single event, used here for the door. That works because fireball
            // and lightning finish after this step and need no event of their own.
            Tk1TimelineEvent &e = o->event;
            std::memset(&e, 0, sizeof e);
            e.kind = 10;
            e.fire_tick = tick + 1;
            e.map = x.map;
            e.x = x.x;
            e.y = x.y;
            e.w5 = x.cell == 255 ? 0 : x.cell;
            e.w6 = d;
            e.w7 = x.type;
            e.w8 = x.source_b;
            o->has_door_event = 1;
        }
        break;
    }
    case kTk1ExplHarmNonMaterial:
        // Material creatures and the party are unaffected by this type, which ends after one step.
        if (f.group_struck && f.group_non_material) {
            const int32_t d = frame_damage(x.type, x.power, rng, true);
            explosion_action(x, f, kTk1DamageOnGroup, 0, 5, d, &o->group);
            o->has_group_action = 1;
        }
        break;
    case kTk1ExplPoisonCloud:
        if (f.party_struck) {
            const int32_t d = frame_damage(x.type, x.power, rng, true);
            explosion_action(x, f, kTk1DamageOnParty, 0, 0, d, &o->party);
            o->has_party_action = 1;
        } else if (f.group_struck) {
            const int32_t d = frame_damage(x.type, x.power, rng, true);
            int32_t poison = 0;
            // For a group the cloud's damage is treated as a poison attack and adjusted by the
            // creature's resistance; if nothing remains, no action is reported.
            F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(f.creature_type, d, rng, &poison);
            if (poison > 0) {
                explosion_action(x, f, kTk1DamageOnGroup, 0, 0, poison, &o->group);
                o->has_group_action = 1;
            }
        }
        // The cloud loses 3 power after dealing damage. Starting at 10 it strikes at 10, 7 and 4,
        // and finishes on the third step because 4 is below 6.
        if (x.power >= 6) {
            x.power -= 3;
            continues = true;
        }
        break;
    case kTk1ExplSmoke:
        // Smoke only fades: power 100 goes to 60, then 20, and the next step ends it.
        if (x.power >= 56) {
            x.power -= 40;
            continues = true;
        }
        break;
    case kTk1ExplFluxcage:
    case kTk1ExplRebirthStage2:
        // These types neither schedule another step nor ask to be despawned. The early return
        // bypasses the finishing code below, which would mark them for removal.
        o->outcome = kTk1ExplStays;
        o->power = x.power;
        o->frames_done = x.frames_done;
        return 1;
    case kTk1ExplRebirthStage1:
        // The type changes before the event is built, so the event due 5 ticks later already names
        // stage 2, and that step then reports that the explosion stays.
        x.type = kTk1ExplRebirthStage2;
        delay = 5;
        continues = true;
        break;
    default: break;
    }
    o->power = x.power;
    o->frames_done = x.frames_done;
    if (continues) {
        o->outcome = kTk1ExplContinues;
        explosion_event(x, tick + (uint32_t)delay, x.type, x.power, &o->event);
    } else {
        o->outcome = kTk1ExplFinished;
        // Only a request: the slot stays live until F0824 is called for it.
        o->despawn = 1;
    }
    return 1;
}

int F0220_EXPLOSION_ProcessEvent25_Compat(const Tk1Explosion *explosion,
                                          const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                          uint32_t *rng, Tk1Explosion *working,
                                          Tk1ExplosionFrameOutcome *outcome) {
    return F0822_EXPLOSION_Advance_Compat(explosion, facts, tick, rng, working, outcome);
}

int F0826_EXPLOSION_ScheduleNextAdvance_Compat(const Tk1Explosion *explosion, uint32_t tick,
                                               int32_t delay, Tk1TimelineEvent *out_event) {
    if (!explosion || !out_event) return 0;
    // A delay below 1 is raised to 1, so the event always falls after the given tick.
    explosion_event(*explosion, tick + (uint32_t)(delay < 1 ? 1 : delay), 0, explosion->power,
                    out_event);
    return 1;
}

// Only creature type 19 with the flag set is special: without bit 0x80 in value the attack is 0,
// otherwise it is varied by two draws. In all other cases the attack passes through, with
// negatives raised to 0.
int F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(int32_t attack, int32_t creature_type,
                                                         int32_t flag, int32_t value,
                                                         uint32_t *rng, int32_t *out_attack) {
    if (!out_attack) return 0;
    const int32_t a = attack < 0 ? 0 : attack;
    if (creature_type == 19 && flag) {
        if (!(value & 0x80)) {
            *out_attack = 0;
            return 1;
        }
        // The second draw is taken first.
        const int32_t second = draw(rng, (a >> 2) | 1);
        const int32_t first = draw(rng, 4);
        *out_attack = wrap(int64_t{a} + first + second - (a >> 3));
        return 1;
    }
    *out_attack = a;
    return 1;
}

// --- Saved forms ---------------------------------------------------------------

namespace {

template <typename T>
void put_words(const T &record, uint8_t *buffer) {
    // The saved form is the struct's memory order, word by word, so adding, removing or reordering
    // a field changes the format. Every field has to fit the 32-bit layout.
    static_assert(sizeof(T) % 4 == 0);
    gk_put_le32_words(buffer, &record, sizeof(T) / 4);
}

template <typename T>
void get_words(T *record, const uint8_t *buffer) {
    // Words are decoded into a local array and then copied over the record, so the buffer needs no
    // alignment. No value is checked, which is why the step functions test direction and cell
    // themselves.
    int32_t words[sizeof(T) / 4];
    for (size_t i = 0; i < sizeof(T) / 4; ++i) words[i] = (int32_t)gk_le32(buffer + 4 * i);
    std::memcpy(record, words, sizeof words);
}

// Returns the bytes written, or 0 with the buffer untouched if a pointer is null or the space is
// too small. A larger buffer is accepted and its remainder left alone.
template <typename T>
size_t write_record(const T *record, uint8_t *buffer, size_t size) {
    if (!record || !buffer || size < sizeof(T)) return 0;
    put_words(*record, buffer);
    return sizeof(T);
}

// Mirrors write_record: too few bytes return 0 and leave the record as it was, so a caller can
// keep its old state on failure.
template <typename T>
size_t read_record(T *record, const uint8_t *buffer, size_t size) {
    if (!record || !buffer || size < sizeof(T)) return 0;
    get_words(record, buffer);
    return sizeof(T);
}

}  // namespace

size_t F0827_PROJECTILE_InstanceSerialize_Compat(const Tk1Projectile *projectile, uint8_t *buffer,
                                                 size_t size) {
    return write_record(projectile, buffer, size);
}
size_t F0827_PROJECTILE_InstanceDeserialize_Compat(Tk1Projectile *projectile,
                                                   const uint8_t *buffer, size_t size) {
    return read_record(projectile, buffer, size);
}
size_t F0828_EXPLOSION_InstanceSerialize_Compat(const Tk1Explosion *explosion, uint8_t *buffer,
                                                size_t size) {
    return write_record(explosion, buffer, size);
}
size_t F0828_EXPLOSION_InstanceDeserialize_Compat(Tk1Explosion *explosion, const uint8_t *buffer,
                                                  size_t size) {
    return read_record(explosion, buffer, size);
}
// The lists are whole-word records too: count, carried word, slots.
size_t F0829_PROJECTILE_ListSerialize_Compat(const Tk1ProjectileList *list, uint8_t *buffer,
                                             size_t size) {
    return write_record(list, buffer, size);
}
// Replaces the whole list, including count and the live flags, exactly as saved. Creation copes
// with a count that disagrees with the slots by checking both.
size_t F0829_PROJECTILE_ListDeserialize_Compat(Tk1ProjectileList *list, const uint8_t *buffer,
                                               size_t size) {
    return read_record(list, buffer, size);
}
size_t F0829_EXPLOSION_ListSerialize_Compat(const Tk1ExplosionList *list, uint8_t *buffer,
                                            size_t size) {
    return write_record(list, buffer, size);
}
size_t F0829_EXPLOSION_ListDeserialize_Compat(Tk1ExplosionList *list, const uint8_t *buffer,
                                              size_t size) {
    return read_record(list, buffer, size);
}

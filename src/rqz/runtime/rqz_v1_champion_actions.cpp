/*
 * Turns a party member's action into runtime changes: thrown or shot projectiles, blows at the
 * square ahead, and lasting spell effects. Throws and blows share one strength calculation, which
 * draws from the caller's random state. Ranged attacks create a projectile, tag it with its
 * champion, queue its first move and then empty the hand. A blow tries a closed door before a
 * creature group and writes damage back into the dungeon record. Spells change counters and queue
 * a timeline event.
 */
#include "rqz/runtime/rqz_v1_champion_actions.h"

#include <algorithm>
#include <iterator>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_action_tables.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_random.h"

namespace {

// The index must lie inside both the limit of four and the current party size before the
// champion's health is read.
bool living_champion(const RqzV1Runtime *rt, int champion) {
    return rt && rt->party_active && champion >= 0 && champion < 4 &&
           champion < rt->party.champion_count && rt->party.champions[champion].health > 0;
}

bool is_launcher(int weapon_class) { return weapon_class >= 16 && weapon_class <= 47; }

}  // namespace

// Looks up the weapon behind a thing value. Bits 10 to 13 hold the thing type and must be 5, as in
// 0x1403, while values above 0xFFFD name no object. The low seven bits of record byte 2 then pick
// the weapon entry.
int rqz_v1_runtime_weapon_info_for_thing(const RqzV1Runtime *runtime, uint16_t thing,
                                         Tk1WeaponInfo *out) {
    if (!out) return 0;
    *out = Tk1WeaponInfo{0, 0, -1, 0, 0};
    if (!runtime || !runtime->own_dungeon || thing > 0xFFFD || ((thing >> 10) & 15) != 5) return 0;
    int size = 0;
    const uint8_t *r =
        rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, thing, nullptr, nullptr, &size);
    if (!r || size < 4) return 0;
    return tk1_weapon_info_pc34(r[2] & 0x7F, out) == 1 ? 1 : 0;
}

// Each launcher band accepts one ammunition class: launcher 20 takes class 10, launcher 40 takes
// class 11. Anything outside 16 to 47 takes nothing, so a match also proves that the first weapon
// is a launcher.
int rqz_v1_launcher_takes_ammunition(int launcher_class, int ammunition_class) {
    if (launcher_class >= 16 && launcher_class <= 31) return ammunition_class == 10;
    if (launcher_class >= 32 && launcher_class <= 47) return ammunition_class == 11;
    return 0;
}

// Acts only when slot 0 is empty and slot 1 holds a launcher. The outputs keep -1 and 0xFFFF
// unless something moved.
int rqz_v1_runtime_refill_ready_hand_after_shoot(RqzV1Runtime *runtime, int champion, int *slot,
                                                 uint16_t *thing) {
    if (slot) *slot = -1;
    if (thing) *thing = 0xFFFF;
    if (!living_champion(runtime, champion)) return 0;
    RqzV1Champion &c = runtime->party.champions[champion];
    Tk1WeaponInfo launcher;
    if (c.slots[0] != 0xFFFF ||
        !rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[1], &launcher) ||
        !is_launcher(launcher.weapon_class))
        return 0;
    static constexpr int kQuiver[4] = {12, 7, 8, 9};
    // The order decides which ammunition goes first: slot 12, then 7, 8 and 9. Empty or unsuitable
    // slots are passed over.
    for (int s : kQuiver) {
        Tk1WeaponInfo ammunition;
        if (!rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[s], &ammunition) ||
            !rqz_v1_launcher_takes_ammunition(launcher.weapon_class, ammunition.weapon_class))
            continue;
        c.slots[0] = c.slots[s];
        c.slots[s] = 0xFFFF;
        if (slot) *slot = s;
        if (thing) *thing = c.slots[0];
        return 1;
    }
    return 0;
}

// Turns weight into a bonus or penalty around two thresholds. For a maximum load of 320, q is 20
// and c is 24: weight 15 gives 3, weight 22 gives 1, and weight 30 gives -12. When q is below 12,
// c falls below q and the middle band disappears.
int rqz_v1_strength_weight_bonus(int maximum_load, int weight) {
    const int q = maximum_load / 16;
    const int c = q + ((q - 12) >> 1);
    if (weight <= q) return weight - 12;
    if (weight > c) return 2 * (c - weight);
    return (weight - q) >> 1;
}

// Gives a strength from 0 to 100 for using the thing, or -1 for unusable arguments. It takes a
// draw from *rng, so later draws depend on this call having come first.
int rqz_v1_runtime_f0312_action_hand_strength(const RqzV1Runtime *runtime, int champion,
                                              uint16_t thing, uint32_t *rng) {
    if (!runtime || !rng || champion < 0 || champion > 3 ||
        champion >= runtime->party.champion_count)
        return -1;
    const RqzV1Champion &c = runtime->party.champions[champion];
    const int strength = c.statistics[0][1];
    int s = F0732_COMBAT_RngRandom_Compat(rng, 16) + strength;
    int load = rqz_v1_runtime_champion_maximum_load_pc34_compat(runtime, champion);
    if (load <= 0) load = 8 * strength + 100;
    s += rqz_v1_strength_weight_bonus(load,
                                      rqz_v1_runtime_get_object_weight_pc34_compat(runtime, thing));
    Tk1WeaponInfo weapon;
    if (rqz_v1_runtime_weapon_info_for_thing(runtime, thing, &weapon)) {
        s += weapon.strength;
        const int k = weapon.weapon_class;
        // Skill bonuses can stack: class 2 earns both skill 4 and skill 10, so levels 3 and 2 add
        // 2 * 5 = 10. Negative levels count as 0.
        int u = (k == 0 || k == 2)
                    ? std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 4), 0)
                    : 0;
        if (k >= 1 && k <= 15)
            u += std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 10), 0);
        else if (k >= 16 && k <= 111)
            u += std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 11), 0);
        s += 2 * u;
    }
    const int h = c.max_stamina >> 1;
    // Below half of maximum stamina the result slides from full towards half. With s 40, maximum
    // 100 and stamina 25, this gives 20 + 25 * 20 / 50 = 30. Requiring h to be at least 1 prevents
    // division by zero.
    if (h >= 1 && c.stamina < h) s = s / 2 + c.stamina * (s / 2) / h;
    if (c.wounds & 8) s /= 2;
    s /= 2;
    return std::clamp(s, 0, 100);
}

// Queues the next move of an occupied projectile slot, using event 48 for the first move and 49
// afterwards. The event carries the slot number, and its tick is cut to 24 bits. An empty or
// out-of-range slot returns -1.
int rqz_v1_runtime_schedule_projectile_move_event(RqzV1Runtime *runtime, int slot) {
    if (!runtime || slot < 0 || slot >= 60 || slot > 255) return -1;
    const Tk1Projectile &p = runtime->projectiles.slots[slot];
    if (p.slot < 0) return -1;
    return rqz_v1_runtime_add_timeline_event(runtime, p.first_move ? 48 : 49, p.map,
                                             p.launch_tick_plus1 & 0xFFFFFF, p.x, p.y, slot, p.cell,
                                             p.direction);
}

// Returns the projectile's slot, or -1. The champion changes only after creation succeeds, and
// emptying the hand that supplied the thing is left to the caller.
int rqz_v1_runtime_spawn_champion_projectile(RqzV1Runtime *runtime, int champion,
                                             const RqzV1ChampionProjectile *in) {
    if (!in || !living_champion(runtime, champion) || in->action < 0 || in->action > 255) return -1;
    RqzV1Champion &c = runtime->party.champions[champion];
    const int facing = (int)(runtime->party_direction & 3);
    Tk1ProjectileRequest r{};
    r.projectile_class = in->kind;
    r.subtype = in->explosion_type;
    r.source_b = champion;
    r.map = (int32_t)runtime->party_map;
    r.x = (int32_t)runtime->party_x;
    r.y = (int32_t)runtime->party_y;
    // Chooses between the cells facing and facing + 1. With facing 1 and cell 3, (3 - 1 + 1) >> 1
    // is 1, giving cell 2. Relative cells 1 and 2 take the second, 0 and 3 the first.
    r.cell = (facing + (((c.cell - facing + 1) >> 1) & 1)) & 3;
    r.direction = facing;
    r.kinetic_energy = in->kinetic_energy;
    r.attack = r.strength = in->attack;
    r.step_energy = in->step_value;
    r.launch_tick = runtime->game_tick;
    r.poison_attack = in->further_a;
    r.attack_type = in->further_b;
    r.explosion_power = in->power;
    r.associated_thing = in->thing >= 0xFFFE ? 0xFFFF : in->thing;
    r.first_move = 1;
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    if (!F0810_PROJECTILE_Create_Compat(&r, &runtime->projectiles, &slot, &first) || slot < 0)
        return -1;
    runtime->projectile_champion[slot] = (uint8_t)(champion + 1);
    rqz_v1_runtime_schedule_projectile_move_event(runtime, slot);
    c.action_index = (uint8_t)in->action;
    return slot;
}

namespace {

int skill_level(const RqzV1Runtime *rt, int champion, int skill) {
    return std::max(rqz_v1_runtime_get_champion_skill_level(rt, champion, skill), 0);
}

}  // namespace

// A side of 0 or 1 picks the launch cell directly, and -1 derives it from where the champion
// stands. The thing leaves slot 1 only once a projectile carries it, so a failed throw keeps it in
// hand.
int rqz_v1_runtime_throw_action_hand_impl(RqzV1Runtime *runtime, int champion, int side,
                                          uint16_t *thrown) {
    if (thrown) *thrown = 0xFFFF;
    if (!living_champion(runtime, champion) || side < -1 || side > 1) return 0;
    RqzV1Champion &c = runtime->party.champions[champion];
    const uint16_t thing = c.slots[1];
    if (thing > 0xFFFD) return 0;
    Tk1WeaponInfo weapon;
    const int k =
        rqz_v1_runtime_weapon_info_for_thing(runtime, thing, &weapon) && weapon.weapon_class <= 12
            ? weapon.kinetic_energy
            : 1;
    int power = 0;
    const int explosion =
        std::max(rqz_v1_runtime_potion_projectile_subtype(runtime, thing, &power), 0);
    const int facing = (int)(runtime->party_direction & 3);
    if (side < 0) {
        // Subtracting the facing makes the cell relative to the party: facing 3 and cell 0 give 1,
        // hence side 1.
        const int own = (c.cell - facing) & 3;
        side = own == 1 || own == 2 ? 1 : 0;
    }
    uint32_t rng = 0;
    // Seeding from the seed word, tick, thing and champion makes a throw repeatable for the same
    // state. The draws below must keep their order: strength first, then r1, then r2.
    F0730_COMBAT_RngInit_Compat(&rng, runtime->seed_word ^ (runtime->game_tick * 1103515245u) ^
                                          (((uint32_t)thing << 6) & 0xF0000u) ^
                                          ((uint32_t)(thing & 0x3FF) << 4) ^
                                          (((uint32_t)champion << 24) | 0xF0328u));
    const int t = rqz_v1_runtime_f0312_action_hand_strength(runtime, champion, thing, &rng);
    const int level = skill_level(runtime, champion, 10);
    const int r1 = F0732_COMBAT_RngRandom_Compat(&rng, 16);
    const int r2 = F0732_COMBAT_RngRandom_Compat(&rng, 32);
    Tk1ProjectileRequest r{};
    r.subtype = explosion;
    r.source_b = champion;
    r.map = (int32_t)runtime->party_map;
    r.x = (int32_t)runtime->party_x;
    r.y = (int32_t)runtime->party_y;
    r.cell = (facing + side) & 3;
    r.direction = facing;
    r.kinetic_energy = k + t + (k + t) / 2 + level + r1;
    r.attack = r.strength = std::min(std::max(r2 + 8 * level, 40), 200);
    // Higher skill lowers the step energy: level 3 gives 8, and from level 6 onwards it stays at
    // 5.
    r.step_energy = std::max(11 - level, 5);
    r.launch_tick = runtime->game_tick;
    r.explosion_power = power;
    r.associated_thing = thing;
    r.first_move = 1;
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    if (!F0810_PROJECTILE_Create_Compat(&r, &runtime->projectiles, &slot, &first) || slot < 0)
        return 0;
    runtime->projectile_champion[slot] = (uint8_t)(champion + 1);
    rqz_v1_runtime_schedule_projectile_move_event(runtime, slot);
    c.slots[1] = 0xFFFF;
    if (thrown) *thrown = thing;
    return 1;
}

int rqz_v1_runtime_throw_action_hand_from_side_pc34(RqzV1Runtime *runtime, int champion, int side,
                                                    uint16_t *thrown) {
    // A side of -1 is refused here, because the shared implementation would take it as a request
    // to choose the side itself.
    if (side != 0 && side != 1) {
        if (thrown) *thrown = 0xFFFF;
        return 0;
    }
    return rqz_v1_runtime_throw_action_hand_impl(runtime, champion, side, thrown);
}

int rqz_v1_runtime_throw_action_hand(RqzV1Runtime *runtime, int champion, uint16_t *thrown) {
    return rqz_v1_runtime_throw_action_hand_impl(runtime, champion, -1, thrown);
}

// Fires the ammunition in slot 0 from the launcher in slot 1. It does not reload: the refill
// function does that, and needs the empty slot 0 that a successful shot leaves.
int rqz_v1_runtime_shoot_ready_hand(RqzV1Runtime *runtime, int champion, int *projectile) {
    if (projectile) *projectile = -1;
    if (!living_champion(runtime, champion)) return 0;
    RqzV1Champion &c = runtime->party.champions[champion];
    Tk1WeaponInfo launcher, ammunition;
    if (!rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[1], &launcher) ||
        !rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[0], &ammunition) ||
        !rqz_v1_launcher_takes_ammunition(launcher.weapon_class, ammunition.weapon_class))
        return 0;
    RqzV1ChampionProjectile p{};
    p.action = 32;
    p.kinetic_energy = launcher.kinetic_energy + ammunition.kinetic_energy;
    p.attack =
        std::min(2 * ((launcher.attributes & 0xFF) + skill_level(runtime, champion, 11)), 255);
    // Reduces the launcher class to its place in its band, but at least 1: class 35 gives 3, while
    // class 16 gives 0 and becomes 1.
    p.step_value = std::max(launcher.weapon_class - (launcher.weapon_class <= 31 ? 16 : 32), 1);
    p.thing = c.slots[0];
    const int slot = rqz_v1_runtime_spawn_champion_projectile(runtime, champion, &p);
    if (slot < 0) return 0;
    c.slots[0] = 0xFFFF;
    if (projectile) *projectile = slot;
    return 1;
}

// Returns 1 when the blow was spent on a closed door, whether or not the door gives way, and 0
// when the caller may look for another target.
int rqz_v1_runtime_try_closed_door_melee(RqzV1Runtime *runtime, int action, int map, int x, int y,
                                         int strength, RqzV1MeleeResult *result) {
    if (!runtime || !runtime->own_dungeon || !result) return 0;
    static constexpr int kBashing[6] = {2, 7, 13, 18, 19, 30};
    if (std::find(std::begin(kBashing), std::end(kBashing), action) == std::end(kBashing)) return 0;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    // Bits 5 to 7 hold the square type and the low three bits the door state; both must be 4, as
    // in 0x84.
    if (raw < 0 || ((raw >> 5) & 7) != 4 || (raw & 7) != 4) return 0;
    result->door_attempted = 1;
    const int px = (int)runtime->party_x, py = (int)runtime->party_y;
    rqz_v1_runtime_request_source_sound(runtime, 13, px, py, 1);
    rqz_v1_runtime_request_source_sound(runtime, 4, px, py, 2);
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)0xFFFE : (uint16_t)head;
    // The step limit ends the walk even if the thing links form a loop. A missing first thing
    // becomes 0xFFFE, which skips the walk entirely.
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size);
        if (!r || size < 2) break;
        if (((t >> 10) & 15) == 0 && size >= 4) {
            const int kind = r[2] & 1;
            const int defense =
                rqz_door_get_defense_points(kind ? d->door_set1[map] : d->door_set0[map]);
            // Strength equal to the defense is enough, but bit 0 of byte 3 must be set too. The
            // queued flags are raised only if the timeline accepts the event.
            if ((r[3] & 1) && defense >= 0 && strength >= defense) {
                const int slot = rqz_v1_runtime_add_timeline_event(
                    runtime, 2, map, runtime->game_tick + 2, x, y, 0, 0, 0);
                if (slot >= 0) result->door_event_queued[0] = result->door_event_queued[1] = 1;
            }
            break;
        }
        t = gk_le16(r);
    }
    return 1;
}

int rqz_v1_runtime_record_champion_action(RqzV1Runtime *runtime, int champion, int action) {
    if (!living_champion(runtime, champion) || action < 0 || action > 255 ||
        rqz_v1_champion_is_dead(&runtime->party.champions[champion]))
        return 0;
    runtime->party.champions[champion].action_index = (uint8_t)action;
    return 1;
}

// Finds the creature whose cell number equals the champion's, with two bits per creature in cells.
// For cells 0x1B, count 4 and champion cell 1, index 2 matches. Index 0 is also the fallback when
// nothing matches.
int rqz_v1_runtime_target_group_creature_index(int champion_cell, int cells, int count) {
    if (cells == 255 || count <= 1) return 0;
    for (int n = 0; n < count && n < 4; ++n)
        if (((cells >> (2 * n)) & 3) == (champion_cell & 3)) return n;
    return 0;
}

// An unarmed hand gets class 255 with zero strength and energy, action 24 adds bit 15 to the hit
// probability, and negative table results become 0.
void rqz_v1_runtime_build_melee_weapon_profile(int action, uint16_t thing,
                                               const Tk1WeaponInfo *weapon,
                                               Tk1CombatWeaponProfile *out) {
    if (!out) return;
    *out = Tk1CombatWeaponProfile{};
    const bool armed = weapon && weapon->weapon_class >= 0;
    out->weapon_thing = thing <= 0xFFFD ? thing & 0x3FF : 0;
    out->description[0] = armed ? weapon->weapon_class : 255;
    out->description[1] = armed ? weapon->strength : 0;
    out->description[2] = armed ? weapon->kinetic_energy : 0;
    const int hit = tk1_v1_graphic560_action_hit_probability_get_pc34(action);
    out->hit_probability = (hit < 0 ? 0 : hit) | (action == 24 ? 0x8000 : 0);
    const int factor = tk1_v1_graphic560_action_damage_factor_get_pc34(action);
    out->damage_factor = factor < 0 ? 0 : factor;
}

// Returns 0 only for rejected input. A miss, an empty square or a door blow still returns 1, so
// callers must read the result fields.
int rqz_v1_runtime_perform_melee_action(RqzV1Runtime *runtime, int champion, int action,
                                        RqzV1MeleeResult *result) {
    RqzV1MeleeResult local{};
    RqzV1MeleeResult &out = result ? *result : local;
    out = RqzV1MeleeResult{};
    if (!runtime || !runtime->own_dungeon || action < 0 || action > 255 ||
        !living_champion(runtime, champion) ||
        rqz_v1_champion_is_dead(&runtime->party.champions[champion]))
        return 0;
    rqz_v1_runtime_record_champion_action(runtime, champion, action);
    RqzV1Champion &c = runtime->party.champions[champion];
    const int facing = (int)(runtime->party_direction & 3);
    static constexpr int kStepX[4] = {0, 1, 0, -1}, kStepY[4] = {-1, 0, 1, 0};
    const int map = (int)runtime->party_map;
    const int x = (int)runtime->party_x + kStepX[facing], y = (int)runtime->party_y + kStepY[facing];
    out.action = action;
    out.attempted = 1;
    out.map = map;
    out.x = x;
    out.y = y;
    out.square_type = rqz_v1_dungeon_get_square_type(runtime->own_dungeon, map, x, y);
    uint32_t rng = 0;
    F0730_COMBAT_RngInit_Compat(&rng, runtime->seed_word ^ (runtime->game_tick * 1103515245u) ^
                                          0xF0231u ^
                                          (((uint32_t)champion << 4) | ((uint32_t)action << 8) |
                                           (((uint32_t)x & 0xFF) << 16) | ((uint32_t)y << 24)));
    const uint16_t hand = c.slots[1];
    // Strength comes before the door test because both kinds of target use it, and its draw from
    // rng precedes those of the combat resolver. A -1 result counts as 0.
    const int strength = std::max(rqz_v1_runtime_f0312_action_hand_strength(runtime, champion,
                                                                             hand, &rng),
                                  0);
    if (rqz_v1_runtime_try_closed_door_melee(runtime, action, map, x, y, strength, &out)) return 1;
    static constexpr int kFighting[11] = {6, 9, 14, 15, 16, 17, 24, 25, 28, 29, 31};
    if (std::find(std::begin(kFighting), std::end(kFighting), action) == std::end(kFighting))
        return 1;
    RqzV1Dungeon *d = runtime->own_dungeon;
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t group = RQZ_THING_END;
    uint8_t *rec = nullptr;
    for (uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head, step = 0;
         step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size);
        if (!r || size < 2) break;
        if (((t >> 10) & 15) == 4 && size >= 16) {
            group = t;
            rec = r;
            break;
        }
        t = gk_le16(r);
    }
    if (!rec) return 1;
    const int count = rqz_v1_runtime_group_record_count(rec);
    const int creature = rqz_v1_runtime_target_group_creature_index(c.cell & 3, rec[5], count);
    // Health words start at byte 6, so creature 2 keeps its health at bytes 10 and 11.
    const int health = gk_le16(rec + 6 + 2 * creature);
    if (health == 0) return 1;
    Tk1CreatureSnapshot cs{};
    if (!rqz_v1_runtime_fill_creature_combat_snapshot(rec[4], creature, &cs)) return 1;
    cs.health = health;
    Tk1DefenderSnapshot me{};
    me.champion = champion;
    me.health = c.health;
    me.dexterity = c.statistics[1][1] ? c.statistics[1][1] : 30;
    me.attack_strength = strength;
    me.defence_level = std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 7 | 0x4000), 0);
    me.critical_level = std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 4 | 0x4000), 0);
    me.luck = c.statistics[6][1] ? c.statistics[6][1] : 30;
    me.luck_maximum = c.statistics[6][2] ? c.statistics[6][2] : 30;
    me.luck_minimum = c.statistics[6][0] ? c.statistics[6][0] : 30;
    me.action = action;
    me.wound_mask = c.wounds;
    Tk1WeaponInfo weapon;
    const bool armed = rqz_v1_runtime_weapon_info_for_thing(runtime, hand, &weapon) == 1;
    Tk1CombatWeaponProfile profile;
    rqz_v1_runtime_build_melee_weapon_profile(action, hand, armed ? &weapon : nullptr, &profile);
    Tk1CombatResult blow{};
    F0735_COMBAT_ResolveChampionMelee_Compat(&me, &profile, &cs, &rng, &blow);
    out.group = group;
    out.creature = creature;
    out.health_before = out.health_after = health;
    if (blow.damage <= 0) return 1;
    out.hit = 1;
    out.damage = blow.damage;
    if (blow.damage < health) {
        gk_put_le16(rec + 6 + 2 * creature, (uint16_t)(health - blow.damage));
        out.health_after = health - blow.damage;
        return 1;
    }
    // A blow equal to the remaining health already kills. Removal can empty the group, so its
    // record is fetched again, and a next link of RQZ_THING_NONE is reported as group_destroyed.
    if (rqz_v1_runtime_pack_dead_group_creature(runtime, group, map, x, y, creature, &rng)) {
        out.health_after = 0;
        uint8_t *after = rqz_v1_dungeon_get_thing_record(d, group, nullptr, nullptr, nullptr);
        out.group_destroyed = after && gk_le16(after) == RQZ_THING_NONE ? 1 : 0;
    }
    return 1;
}

// Copies the runtime's counters into a Tk1MagicState. Light is read back as signed because
// darkness is stored below zero; a null runtime yields an empty state.
Tk1MagicState rqz_v1_runtime_party_magic_state(const RqzV1Runtime *runtime) {
    Tk1MagicState state{};
    if (!runtime) return state;
    state.light = (int16_t)runtime->magic.type70;
    state.party_shield = runtime->magic.type74;
    state.fire_shield = runtime->magic.type78;
    state.status71_count = runtime->magic.type71;
    state.thieves_eye_count = runtime->magic.type73;
    state.effect6_count = runtime->magic.type79;
    return state;
}

namespace {

// Adds in 32 bits and saturates instead of wrapping: 65530 + 10 gives 65535, and 5 - 8 gives 0.
uint16_t add_clamped16(uint16_t value, int32_t amount) {
    return (uint16_t)std::clamp<int32_t>((int32_t)value + amount, 0, 0xFFFF);
}
uint8_t add_clamped8(uint8_t value, int32_t amount) {
    return (uint8_t)std::clamp<int32_t>((int32_t)value + amount, 0, 0xFF);
}

}  // namespace

// Effects 0, 1 and 5 shift the light, 2, 3 and 6 add one per cast, and 4 and 8 add an amount
// supplied by the spell. The chosen type number doubles as the timeline event number.
int rqz_v1_runtime_apply_lasting_spell(RqzV1Runtime *runtime, const Tk1SpellEffect *effect) {
    if (!runtime || !effect || effect->kind != TK1_SPELL_KIND_OTHER || effect->status != 1) return 0;
    // Work goes to a copy, so a refused timeline event leaves the runtime's counters as they were.
    RqzV1MagicCounters m = runtime->magic;
    int type = 0;
    switch (effect->effect) {
    case 0:
    case 1:
    case 5:
        // The counter holds the signed light; darkness takes it below 0.
        m.type70 = (uint16_t)(int16_t)std::clamp<int32_t>((int16_t)m.type70 + effect->light, -32768, 32767);
        type = 70;
        break;
    case 2: m.type73 = add_clamped8(m.type73, 1), type = 73; break;
    case 3: m.type71 = add_clamped8(m.type71, 1), type = 71; break;
    case 4: m.type74 = add_clamped16(m.type74, effect->tenth), type = 74; break;
    case 6: m.type79 = add_clamped8(m.type79, 1), type = 79; break;
    case 8: m.type78 = add_clamped16(m.type78, effect->ninth), type = 78; break;
    default: return 0;
    }
    // A positive duration must get its event before the spell takes hold: at tick 1000 with
    // duration 200 it is due at 1200. Otherwise no event is queued and the change still applies.
    if (effect->duration > 0 &&
        rqz_v1_runtime_add_timeline_event(runtime, type, (int)runtime->party_map,
                                          (runtime->game_tick + (uint32_t)effect->duration) & 0xFFFFFF,
                                          (int)runtime->party_x, (int)runtime->party_y, 0, 0, 0) < 0)
        return 0;
    runtime->magic = m;
    return 1;
}

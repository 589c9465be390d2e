/*
 * Gathers what the combat rules need from the live world into plain snapshots, and stages damage
 * back into it. Creature snapshots combine a group, its profile and the light; defender snapshots
 * combine a champion's statistics, armour, held shields and magical shields. The lookups take a
 * const world and report failure through their return value, with outputs reset to blank ones. Two
 * functions change the world: the staging function, which adds to a champion's pending result, and
 * the wall bump, which works on copies and stores the random state and staged damage only after
 * its last check has passed.
 */
#include "tk1/world/tk1_combat_snapshots.h"

#include "tk1/world/tk1_view_light.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_world.h"

namespace {

// Attack types that the defender snapshot treats specially; other values use unscaled armour and
// the general shield sum.
constexpr int kAttackSharp = 4;
constexpr int kAttackFire = 1;
constexpr int kAttackMagic = 5;
// Bit 7 of an armour's defence bits marks a shield; the low three bits of the same field set its
// strength against sharp attacks.
constexpr int32_t kShieldBit = 0x80;

// The single gate for champion indices: a null world, an index outside 0 to 3 or an empty slot
// gives null. A dead champion still passes, so callers that care test health themselves.
const Tk1Champion *present_champion(const Tk1World *world, int champion) {
    if (!world || champion < 0 || champion > 3) return nullptr;
    const Tk1Champion *c = &world->party.champions[champion];
    return c->present ? c : nullptr;
}

bool things_loaded(const Tk1World *world) {
    return world && world->dungeon_things && world->dungeon_things->loaded;
}

// Resting is recorded in two places, and either one is enough.
int party_resting(const Tk1World *world) {
    return (world->party_resting || world->lifecycle.resting) ? 1 : 0;
}

// Against sharp attacks the class is scaled by 4 to 11 eighths. Class 40 with low bits 5 gives 40
// * 9 >> 3 = 45, while low bits 0 give 20.
int32_t sharp_scaled(int32_t armour_class, int32_t bits, int sharp) {
    return sharp ? (armour_class * ((bits & 7) + 4)) >> 3 : armour_class;
}

// The armour info of an armour thing the dungeon can read, else false.
bool armour_of(const Tk1World *world, uint16_t thing, Tk1ArmourInfo *info) {
    *info = Tk1ArmourInfo{};
    if (!things_loaded(world)) return false;
    const Tk1DungeonThings *t = world->dungeon_things;
    // The two highest thing values are turned away before type and index are taken from them, and
    // the index is checked against the table before the lookup.
    if (!t->armour || thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_ARMOUR ||
        tk1_thing_index(thing) >= t->armour_count)
        return false;
    return tk1_v1_dungeon_get_armour_info_pc34(t, thing, info) == 1;
}

// Passes the dungeon things on unchecked, so callers must already know that they are loaded.
int32_t slot_icon(const Tk1World *world, const Tk1Champion &c, int slot) {
    return tk1_v1_dungeon_get_object_icon_index_pc34(world->dungeon_things, c.slots[slot],
                                                     world->party.direction);
}

// The darkness level 0-5 of the dungeon view; 0 when the light cannot be
// computed (a snapshot that needs it then fails rather than guess).
int view_darkness_level(const Tk1World *world, int32_t *level) {
    Tk1ViewLight light;
    if (!F0890b_ORCH_ComputeDungeonViewLight_Compat(world, &light)) return 0;
    *level = light.darkness;
    return 1;
}

}  // namespace

// Copies the lifecycle experience into the rule module's form and asks for the level with the
// champion's inventory and rest state taken into account. If no inventory query can be built, the
// level comes from the lifecycle experience alone, under the same policy. An absent champion or
// unknown skill gives 0.
int F0888_ORCH_GetChampionF0303SkillLevel_Compat(const Tk1World *world, int champion, int skill) {
    const Tk1Champion *c = present_champion(world, champion);
    if (!c || skill < 0 || skill >= TK1_SKILL_COUNT) return 0;
    const Tk1LifecycleSlot &slot = world->lifecycle.slots[champion];
    Tk1SkillState state{};
    for (int i = 0; i < TK1_SKILL_COUNT; ++i) {
        state.skills[i].experience = slot.skills[i].experience;
        state.skills[i].temporary_experience = slot.skills[i].temporary_experience;
    }
    const int policy = (int)world->skill_level_policy;
    Tk1SkillQuery query;
    if (tk1_skill_build_query_from_champion_inventory(c, world->dungeon_things,
                                                      party_resting(world), &query))
        return tk1_skill_get_level_policy(&state, skill, 0, &query, policy);
    return F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(slot.skills, skill, 0, policy);
}

// Reads all three skill levels up front and lets the rule function choose by weapon class. An
// absent champion simply contributes three zeros.
int32_t F0888_ORCH_GetChampionF0312SkillBonus_Compat(const Tk1World *world, int champion,
                                                     int weapon_class) {
    if (!world) return 0;
    const int swing = F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, 4);
    const int thrown = F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, 10);
    const int shoot = F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, 11);
    return tk1_champion_f0312_skill_level_bonus_pc34(weapon_class, swing, thrown, shoot);
}

// Succeeds only for a weapon that the dungeon tables can resolve. On failure the info is blank
// with class -1, so a caller that ignores the return value does not mistake it for weapon class 0.
int F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(const Tk1World *world, int champion,
                                                      Tk1WeaponInfo *info) {
    if (!info) return 0;
    *info = Tk1WeaponInfo{};
    info->weapon_class = -1;
    const Tk1Champion *c = present_champion(world, champion);
    if (!c || !things_loaded(world)) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    const uint16_t thing = c->slots[TK1_CHAMPION_SLOT_ACTION_HAND];
    if (thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_WEAPON || !t->weapons ||
        tk1_thing_index(thing) >= t->weapon_count)
        return 0;
    // Reset again here, since the lookup was handed the caller's record and might have filled part
    // of it.
    if (tk1_weapon_info_pc34(t->weapons[tk1_thing_index(thing)].type, info) != 1) {
        *info = Tk1WeaponInfo{};
        info->weapon_class = -1;
        return 0;
    }
    return 1;
}

int32_t F0888_ORCH_GetChampionActionHandWeaponClass_Compat(const Tk1World *world, int champion) {
    Tk1WeaponInfo info;
    if (!F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(world, champion, &info)) return -1;
    return info.weapon_class;
}

// Builds a creature's combat values from its group record and its profile, then lets the melee
// planner produce the snapshot. The caller's snapshot is filled only after the planner succeeds.
int F0888_ORCH_GetCreatureSnapshot_Compat(const Tk1World *world, int group, int creature,
                                          int32_t doubled_difficulty,
                                          Tk1CreatureSnapshot *snapshot) {
    if (!snapshot) return 0;
    auto fail = [&]() {
        *snapshot = Tk1CreatureSnapshot{};
        snapshot->creature_type = -1;
        snapshot->creature_index = -1;
        return 0;
    };
    // Blanks the snapshot once at the start, so that the plain returns further down also leave
    // type and index at -1.
    fail();
    if (!things_loaded(world) || !world->dungeon_things->groups) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (group < 0 || group >= t->group_count || creature < 0 || creature > 3) return 0;
    const Tk1ThingGroup &g = t->groups[group];
    // The count field is one less than the number of creatures: 0 means that only creature 0
    // exists, 3 allows indices 0 to 3.
    if (creature > g.count_field || g.creature_type > 26) return 0;
    const Tk1CreatureProfile *p = F0890e_ORCH_GetCreatureProfileForWorld_Compat(world, g.creature_type);
    if (!p) return 0;

    Tk1V1MeleeCreatureSnapshotInput in{};
    in.group = group;
    in.count_field = g.count_field;
    in.creature_type = g.creature_type;
    in.creature = creature;
    in.health = g.health[creature];
    in.attack = p->attack;
    in.defence = p->defence;
    in.dexterity = p->dexterity;
    in.base_health = p->base_health;
    in.poison = p->poison;
    in.attack_type = p->attack_type;
    in.attributes = p->attributes;
    in.wound_probabilities = p->wound_probabilities;
    in.properties = p->properties;
    in.doubled_difficulty = doubled_difficulty;

    // An invisible party is hard to strike back at; creatures that see the
    // invisible or ignore darkness are spared the light test.
    if (world->magic.status71_count > 0 && !(p->attributes & TK1_CREATURE_SEES_INVISIBLE)) {
        // Worse than the darkest view, which gives at most 2 * 5 = 10.
        in.darkness = 16;
    } else if (!(p->attributes & 0x1000)) {
        // The starting level is only a placeholder; a failed light computation ends the whole
        // snapshot. A creature excused from this test keeps darkness 0 from the cleared input.
        int32_t level = 5;
        if (!view_darkness_level(world, &level)) return 0;
        in.darkness = 2 * level;
    }
    in.hint_valid = world->attack_target_hint_flag ? 1 : 0;
    in.hint_group = (int32_t)world->attack_target_hint_word;
    in.hint_creature = world->attack_target_hint_value;

    Tk1V1MeleeCreatureSnapshotPlan plan;
    // The planner has to both return success and mark the plan as ok.
    if (!tk1_v1_melee_creature_snapshot_plan_f0231_pc34(&in, &plan) || !plan.ok) return 0;
    *snapshot = plan.snapshot;
    return 1;
}

// Each output is optional and is zeroed before the lookup. Passing null for all three turns the
// call into a plain check that the armour can be read, which is how the wall bump uses it.
int orch_defender_armour_defense_for_thing_compat(const Tk1World *world, uint16_t thing, int sharp,
                                                  int32_t *defence, int32_t *shield,
                                                  int32_t *weight) {
    if (defence) *defence = 0;
    if (shield) *shield = 0;
    if (weight) *weight = 0;
    Tk1ArmourInfo info;
    if (!armour_of(world, thing, &info)) return 0;
    if (defence) *defence = sharp_scaled(info.armour_strength, info.defence_bits, sharp);
    if (shield) *shield = (info.defence_bits & kShieldBit) ? 1 : 0;
    if (weight) *weight = info.weight;
    return 1;
}

// Rates how strongly an arm holds an object of the given weight, from 0 to 100. Strength plus a
// weight term is reduced by low stamina, halved for a wounded hand, then halved once more and
// clamped. A null champion gives 0, and a null world falls back to the stored load.
int32_t F0312_CHAMPION_HandStrengthBaseline_Compat(const Tk1World *world,
                                                   const Tk1Champion *champion, int wound_bit,
                                                   int32_t weight) {
    if (!champion) return 0;
    const int later = world ? (int)world->later_version_rules : 0;
    const int32_t strength = champion->stat_current[TK1_ATTR_STRENGTH];
    uint32_t maximum_load;
    if (things_loaded(world)) {
        maximum_load = F0309_CHAMPION_GetMaximumLoadForSource_Compat(
            champion, slot_icon(world, *champion, TK1_CHAMPION_SLOT_FEET), later);
    } else {
        // Without dungeon things the footwear icon is unknown, so the stored maximum load is used,
        // or an estimate from strength if that is zero: strength 50 gives 500.
        maximum_load = champion->max_load ? champion->max_load : (uint32_t)(8 * strength + 100);
    }
    const int32_t l = (int32_t)(maximum_load >> 4);
    int32_t t;
    // The term rises with weight up to a sixteenth of the maximum load, then drops and turns
    // negative. With load 500, l is 31 and limit is 31 + 9 = 40. Weight 20 gives 8, weight 35
    // gives (35 - 31) >> 1 = 2, and weight 50 gives (40 - 50) * 2 = -20.
    if (weight <= l) {
        t = weight - 12;
    } else {
        const int32_t limit = l + ((l - 12) >> 1);
        t = weight <= limit ? (weight - l) >> 1 : (limit - weight) * 2;
    }
    // The threshold is half the maximum stamina, so a champion above that half suffers no loss.
    int32_t v = F0306_CHAMPION_GetStaminaAdjustedValueForSource_Compat(
        champion->stamina[0], champion->stamina[1] >> 1, strength + t, later);
    // A wound bit outside 0 to 15 counts as no wound, which also keeps the shift in range. With
    // strength 50 and term -20 at full stamina the value is 30, ending at 15, or at 7 with the
    // hand wounded.
    if (wound_bit >= 0 && wound_bit < 16 && ((champion->wounds >> wound_bit) & 1)) v >>= 1;
    v >>= 1;
    return v < 0 ? 0 : std::min(v, 100);
}

// Fails for an absent or dead champion, leaving a cleared snapshot. The attack type matters twice:
// it decides whether armour is scaled for sharpness and which shield value applies.
int orch_build_defender_champion_snapshot_compat(const Tk1World *world, int champion,
                                                 int attack_type, Tk1DefenderSnapshot *snapshot) {
    if (!snapshot) return 0;
    *snapshot = Tk1DefenderSnapshot{};
    const Tk1Champion *c = present_champion(world, champion);
    if (!c || c->health[0] == 0) return 0;
    Tk1DefenderSnapshot &s = *snapshot;
    s.champion = champion;
    s.health = c->health[0];
    s.dexterity = c->stat_current[TK1_ATTR_DEXTERITY];
    s.vitality = c->stat_current[TK1_ATTR_VITALITY];
    s.anti_fire = c->stat_current[TK1_ATTR_ANTIFIRE];
    s.anti_magic = c->stat_current[TK1_ATTR_ANTIMAGIC];
    s.wisdom = c->stat_current[TK1_ATTR_WISDOM];
    s.wound_mask = c->wounds;
    s.atari_rules = world->atari_st_rules ? 1 : 0;

    const int sharp = attack_type == kAttackSharp;
    // A shield in hand: its class plus the arm behind it, by location.
    auto hand_term = [&](int slot, int wound_bit, int location, int wide_location) -> int32_t {
        Tk1ArmourInfo info;
        if (!armour_of(world, c->slots[slot], &info) || !(info.defence_bits & kShieldBit)) return 0;
        const int32_t d = sharp_scaled(info.armour_strength, info.defence_bits, sharp);
        // The smaller shift doubles the shield's share at the location given as wide_location: a
        // product of 320 counts as 20 there and as 10 elsewhere.
        const int shift = location == wide_location ? 4 : 5;
        return ((d + F0312_CHAMPION_HandStrengthBaseline_Compat(world, c, wound_bit, info.weight)) *
                kTk1CombatWoundDefenceFactor[location]) >>
               shift;
    };
    // Worn slot of each body location; the hands wear nothing.
    static constexpr int kWorn[6] = {-1, TK1_CHAMPION_SLOT_HEAD, TK1_CHAMPION_SLOT_TORSO, -1,
                                     TK1_CHAMPION_SLOT_LEGS, TK1_CHAMPION_SLOT_FEET};
    for (int i = 0; i < 6; ++i) {
        int32_t sum = hand_term(TK1_CHAMPION_SLOT_READY_HAND, 0, i, 0);
        sum += hand_term(TK1_CHAMPION_SLOT_ACTION_HAND, 3, i, 3);
        if (kWorn[i] >= 0) {
            Tk1ArmourInfo info;
            if (armour_of(world, c->slots[kWorn[i]], &info))
                sum += sharp_scaled(info.armour_strength, info.defence_bits, sharp);
        }
        s.armour[i] = sum;
    }
    s.resting = party_resting(world);
    // Worked out for every attack type, because it also fills the alternative shield value below.
    // A fire attack with fire shield 30 and a general sum of 12 yields 30 as the main value and 12
    // as the alternative.
    const int32_t general = c->action_defense + world->magic.party_shield +
                            world->lifecycle.slots[champion].champion_shield;
    s.shield_defence = attack_type == kAttackMagic  ? world->magic.spell_shield
                       : attack_type == kAttackFire ? world->magic.fire_shield
                                                    : general;
    s.alternative_shield = 1;
    s.alternative_shield_defence = general;
    return 1;
}

// Merges a hit into what is already pending, so several hits before the result is consumed add up:
// damage and poison are summed, wounds are combined, and the latest outcome wins. A hit without
// positive damage is dropped whole, along with its wounds and poison.
void orch_stage_champion_combat_compat(Tk1World *world, int champion, int cell,
                                       const Tk1CombatResult *local) {
    if (!world || !local || champion < 0 || champion > 3 || local->damage <= 0) return;
    Tk1CombatResult &pending = world->champion_combat_results[champion].result;
    pending.damage += local->damage;
    pending.wound_mask |= local->wound_mask;
    pending.poison += local->poison;
    pending.outcome = local->outcome;
    // Packs the champion into bits 0 and 1 and the cell into bits 2 and 3, with bit 8 set so that
    // the word is nonzero even for champion 0 in cell 0. Champion 2 in cell 3 gives 0x10E.
    world->champion_damage_words[champion] = (uint32_t)champion | (uint32_t)(cell & 3) << 2 | 0x100u;
}

// Works out the defence at location 3 or 4 for a wall bump, replacing the snapshot's armour there.
// It advances the caller's random state and draw count as it goes, even if the last step fails, so
// the caller should pass copies it can discard.
int orch_iigs_bump_wound_defense_compat(const Tk1World *world, int champion, int location,
                                        Tk1DefenderSnapshot *snapshot, uint32_t *state,
                                        int32_t *draws, int32_t *defence) {
    if (defence) *defence = 0;
    const Tk1Champion *c = present_champion(world, champion);
    if (!c || (location != 3 && location != 4) || !snapshot || !state || !draws || !defence)
        return 0;
    const int later = (int)world->later_version_rules;
    int32_t b = 0;
    const int hands[2][2] = {{TK1_CHAMPION_SLOT_READY_HAND, 0}, {TK1_CHAMPION_SLOT_ACTION_HAND, 1}};
    for (const auto &hand : hands) {
        Tk1ArmourInfo info;
        // A hand without a shield is skipped before the random draw, so the number of draws
        // depends on what the champion holds. Moving the draw above this test would shift later
        // random results.
        if (!armour_of(world, c->slots[hand[0]], &info) || !(info.defence_bits & kShieldBit)) continue;
        Tk1Champion scratch = *c;
        scratch.max_load = F0309_CHAMPION_GetMaximumLoadForSource_Compat(
            c, slot_icon(world, *c, TK1_CHAMPION_SLOT_FEET), later);
        const int32_t boosted =
            scratch.stat_current[TK1_ATTR_STRENGTH] + F0732_COMBAT_RngRandom_Compat(state, 16);
        // The statistic is a 16-bit field, so the boosted strength is capped before it is stored.
        // The change is made on a copy and the real champion keeps his strength.
        scratch.stat_current[TK1_ATTR_STRENGTH] = (int16_t)std::min<int32_t>(boosted, INT16_MAX);
        ++*draws;
        b += ((F0312_CHAMPION_HandStrengthBaseline_Compat(world, &scratch, hand[1], info.weight) +
               info.armour_strength) *
              kTk1CombatWoundDefenceFactor[location]) >>
             5;
    }
    Tk1ArmourInfo worn;
    const int worn_slot = location == 3 ? TK1_CHAMPION_SLOT_TORSO : TK1_CHAMPION_SLOT_LEGS;
    const int32_t a = armour_of(world, c->slots[worn_slot], &worn) ? worn.armour_strength : 0;
    // Has to be stored before the defence routine runs, since that routine is given the snapshot.
    snapshot->armour[location] = a + b;
    int32_t used = 0;
    if (!F0733b_COMBAT_GetChampionWoundDefenseRng_Compat(snapshot, location, 0, state, defence, &used))
        return 0;
    *draws += used;
    return 1;
}

// Resolves the party running into a wall: up to two champions, one per side, may be hurt.
// Returning 0 means the request was refused with the world unchanged and the result blank;
// returning 1 covers the case where nobody is hurt. The checks come first, then random work on
// copies, then the commit.
int F0321G_WORLD_StageIigsWallBump_Compat(Tk1World *world, int bumped_x, int bumped_y,
                                          int first_side, int second_side,
                                          Tk1IigsWallBumpResult *result) {
    if (!result) return 0;
    // A target of -1 marks a side that struck nobody.
    const Tk1IigsWallBumpResult empty{{-1, -1}, {0, 0}, {0, 0}, 0, 0, 0};
    *result = empty;
    if (!world || !world->own_creature_profiles || world->game_won) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    if (!h || !h->header_loaded || !h->maps || !things_loaded(world)) return 0;
    const Tk1Party &party = world->party;
    if (party.map < 0 || party.map >= h->map_count) return 0;
    if (party.champion_count < 0 || party.champion_count > 4) return 0;
    // The second side has to be the next one around, wrapping from 3 to 0.
    if (first_side < 0 || first_side > 3 || second_side != ((first_side + 1) & 3)) return 0;
    const Tk1MapDescriptor &m = h->maps[party.map];
    if (party.x < 0 || party.x >= m.width || party.y < 0 || party.y >= m.height) return 0;
    // The bumped square may lie one step outside the map, as when walking into its border, but the
    // next check requires it to be directly beside the party, not diagonal.
    if (bumped_x < -1 || bumped_x > m.width || bumped_y < -1 || bumped_y > m.height) return 0;
    if (std::abs(bumped_x - party.x) + std::abs(bumped_y - party.y) != 1) return 0;
    // With no champions there is nothing to hurt, and the random state is not touched.
    if (party.champion_count == 0) return 1;

    static constexpr int kCheckedSlots[5] = {TK1_CHAMPION_SLOT_READY_HAND,
                                             TK1_CHAMPION_SLOT_ACTION_HAND, TK1_CHAMPION_SLOT_TORSO,
                                             TK1_CHAMPION_SLOT_LEGS, TK1_CHAMPION_SLOT_FEET};
    // Tests the living champions' equipment before any random number is drawn, so that unreadable
    // data refuses the bump early and independently of who would be hit.
    for (int i = 0; i < party.champion_count; ++i) {
        const Tk1Champion &c = party.champions[i];
        if (!c.present || c.health[0] == 0) continue;
        // Leaves room for the largest bump: with zero defence the damage is 130 >> 6 = 2, and
        // 0x7FFFFFFD + 2 still fits a signed 32-bit sum.
        if (world->champion_combat_results[i].result.damage > 0x7FFFFFFD) return 0;
        Tk1DefenderSnapshot probe;
        if (!orch_build_defender_champion_snapshot_compat(world, i, 2, &probe)) return 0;
        for (int slot : kCheckedSlots) {
            const uint16_t thing = c.slots[slot];
            if (thing == TK1_THING_NONE) continue;
            if (tk1_v1_dungeon_get_object_type_pc34(world->dungeon_things, thing) < 0) return 0;
            if (tk1_thing_type(thing) == TK1_THING_ARMOUR &&
                !orch_defender_armour_defense_for_thing_compat(world, thing, 0, nullptr, nullptr,
                                                               nullptr))
                return 0;
        }
    }

    // Draws run on a copy; an early return below leaves the world's random sequence where it was.
    uint32_t state = world->random_state;
    Tk1IigsWallBumpResult r = empty;
    Tk1CombatResult local[2]{};
    const int sides[2] = {first_side, second_side};
    for (int k = 0; k < 2; ++k) {
        const int target = F0286_CHAMPION_GetTargetChampionIndex_Compat(&party, bumped_x, bumped_y,
                                                                        sides[k], &state);
        ++r.draws;
        // A champion can be hit only once per bump. The draw for a repeated or missing target has
        // still been made and counted.
        if (target < 0 || target > 3 || (k == 1 && target == r.target[0])) continue;
        r.target[k] = target;
        Tk1DefenderSnapshot snapshot;
        if (!orch_build_defender_champion_snapshot_compat(world, target, 2, &snapshot)) return 0;
        int32_t defence3 = 0, defence4 = 0;
        if (!orch_iigs_bump_wound_defense_compat(world, target, 3, &snapshot, &state, &r.draws,
                                                 &defence3) ||
            !orch_iigs_bump_wound_defense_compat(world, target, 4, &snapshot, &state, &r.draws,
                                                 &defence4))
            return 0;
        // Half the average of the two defences is taken from 130, and the rest divided by 64.
        // Defences 0 and 0 give 2, 20 and 20 give 120 >> 6 = 1, and a sum of 268 or more gives no
        // damage.
        const int32_t damage = (130 - (defence3 + defence4) / 4) >> 6;
        // An unhurt champion stays recorded as the target with damage 0, and no wound draws are
        // made for him.
        if (damage < 1) continue;
        int32_t wounds = 0, used = 0;
        // The mask has bits 3 and 4 set, matching the two locations whose defence was just
        // computed.
        if (!F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(damage, 0x18, &snapshot, &state,
                                                               &wounds, &used))
            return 0;
        r.draws += used;
        r.damage[k] = damage;
        r.wounds[k] = wounds;
        r.total_damage += damage;
        local[k].outcome = 2;
        local[k].damage = damage;
        local[k].wound_mask = wounds;
    }
    // From here on nothing can fail, so the random state and both hits are stored together.
    // Staging inside the loop above could have left one champion hurt by a bump that was then
    // refused.
    world->random_state = state;
    for (int k = 0; k < 2; ++k) {
        if (r.target[k] >= 0 && r.damage[k] >= 1)
            orch_stage_champion_combat_compat(world, r.target[k],
                                              party.champions[r.target[k]].cell, &local[k]);
    }
    r.damaged = r.total_damage > 0 ? 1 : 0;
    *result = r;
    return 1;
}

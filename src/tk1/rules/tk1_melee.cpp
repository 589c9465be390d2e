/*
 * Works out a champion's blow against a creature in small steps, each of which reads plain values
 * and overwrites an output struct, so nothing stale survives a refused call. A packed command word
 * is built, decoded into action, direction and target square, checked for weapon, reach and
 * material, and narrowed to one creature. Snapshots of both sides then feed the damage resolution,
 * whose result drives damage, luck, experience and stamina plans. Besides the outputs, the only
 * caller data changed is the random state and the champion's luck, both in the damage resolution.
 * The last function covers the other direction and checks a creature's attack event against its
 * group record.
 */
#include "tk1/rules/tk1_melee.h"

#include <algorithm>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/rules/tk1_action_tables.h"
#include "tk1/rules/tk1_combat_model.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/world/tk1_random.h"

namespace {

constexpr int kSharpObjectQuarter = 39;  // lowers the creature's defence by a quarter
constexpr int kSharpObjectEighth = 43;   // by an eighth
constexpr int kMaterialOnlyObject = 40;  // halves its blows on material creatures
constexpr int32_t kNonMaterial = 0x40;

// Maps an action outside the table to the default one, so the skill, hit and damage lookups get a
// valid index.
int32_t table_action(int32_t action) {
    return action >= 0 && action < TK1_ACTION_COUNT ? action : TK1_MELEE_DEFAULT_ACTION;
}

int melee_contact(int32_t action) { return tk1_v1_action_is_melee_contact_f0407_pc34(action); }
int32_t action_skill(int32_t action) {
    return tk1_v1_graphic560_action_skill_index_get_pc34(table_action(action));
}

// Draws of the damage resolution, counted; n <= 0 takes no step.
struct Draws {
    // Points at the caller's generator, so each counted draw moves the caller's sequence forward.
    uint32_t *state;
    int32_t count = 0;
    // The bound is computed in 64 bits by the callers and capped here, because the generator takes
    // an int.
    int32_t random(int64_t n) {
        if (n <= 0) return 0;
        ++count;
        return F0732_COMBAT_RngRandom_Compat(state, (int)std::min<int64_t>(n, INT32_MAX));
    }
};

// Saturates instead of wrapping, so an extreme 64-bit intermediate keeps its sign when it is
// stored in a 32-bit field.
int32_t clamp32(int64_t v) {
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

uint32_t fnv1a(const uint8_t *bytes, size_t size) { return gk_fnv1a32(bytes, size); }

// Hashes the value through a fixed byte layout rather than its memory image, so the hash does not
// depend on the host's byte order.
uint32_t fnv1a_word(uint32_t value) {
    uint8_t b[4];
    gk_put_le32(b, value);
    return fnv1a(b, 4);
}

constexpr const char *kAdmitSource =
    "F0229_GROUP_SetOrderedCellsToAttack, F0230_GROUP_GetChampionDamage (creature attack admission)";

}  // namespace

int32_t F0024_MAIN_GetMinimumValue(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t tk1_v1_main_get_minimum_value_f0024_pc34(int32_t a, int32_t b) {
    return F0024_MAIN_GetMinimumValue(a, b);
}

// The minimum is tested first and so wins when the bounds are crossed: minimum 10, value 5,
// maximum 3 gives 10, while value 12 with the same bounds gives 3.
int32_t F0026_MAIN_GetBoundedValue(int32_t minimum, int32_t value, int32_t maximum) {
    if (value < minimum) return minimum;
    return value < maximum ? value : maximum;
}
int32_t tk1_v1_main_get_bounded_value_f0026_pc34(int32_t minimum, int32_t value, int32_t maximum) {
    return F0026_MAIN_GetBoundedValue(minimum, value, maximum);
}

int32_t F0030_MAIN_GetScaledProduct(int32_t a, int shift, int32_t b) {
    return tk1_scaled_product(a, shift, b);
}
int32_t tk1_v1_main_get_scaled_product_f0030_pc34(int32_t a, int shift, int32_t b) {
    return tk1_scaled_product(a, shift, b);
}
const char *tk1_v1_main_math_f0024_f0026_f0030_source_pc34() {
    return "F0024_MAIN_GetMinimumValue, F0026_MAIN_GetBoundedValue, F0030_MAIN_GetScaledProduct";
}

int tk1_v1_melee_action_tick_plan_f0402_pc34(const Tk1V1MeleeActionTickInput *input,
                                             Tk1V1MeleeActionTickPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeActionTickPlan{};
    // The output is already cleared here, so a refusal leaves ok at zero. Only champion slots 0 to
    // 3 are accepted.
    if (!input || input->champion < 0 || input->champion > 3) return 0;
    plan->ok = 1;
    // An absent champion or an action without melee contact is a valid question with no command as
    // its answer: ok is set but has_command is not.
    if (!input->present || !melee_contact(input->action)) return 1;
    plan->has_command = 1;
    plan->command = TK1_MELEE_TICK_COMMAND;
    plan->champion = input->champion;
    // 255 is the value the decoder reads as no group.
    plan->target_group = 255;
    // Bits 31 and 29 mark the action and the direction as given, bits 8 and 9 hold the direction
    // and the low byte the action. Direction 3 with action 5 gives 0xA0000305, which the decoder
    // turns back into the same pair. Bit 30 stays clear. This layout must change together with the
    // decoder.
    plan->command_word = 0x80000000u | 0x20000000u | ((uint32_t)(input->direction << 8) & 0x3FFu) |
                         ((uint32_t)input->action & 0xFFu);
    plan->valid = 1;
    plan->direction = input->direction & 3;
    return 1;
}

int tk1_v1_melee_command_decode_plan_f0402_pc34(const Tk1V1MeleeCommandDecodeInput *input,
                                                Tk1V1MeleeCommandDecodePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeCommandDecodePlan{};
    if (!input) return 0;
    const uint32_t w = input->command_word;
    Tk1V1MeleeCommandDecodePlan &p = *plan;
    p.ok = 1;
    p.action_given = (w >> 31) & 1;
    p.second_flag = (w >> 30) & 1;
    p.direction_given = (w >> 29) & 1;
    // Without the given bit the low byte is ignored. An action byte beyond the table also ends up
    // as the default, so the skill below matches the action actually used.
    p.action = p.action_given ? table_action((int32_t)(w & 0xFF)) : TK1_MELEE_DEFAULT_ACTION;
    p.skill = action_skill(p.action);
    // The word's own direction wins over the one in the input, which serves only when bit 29 is
    // clear.
    p.direction = p.direction_given ? (int32_t)((w >> 8) & 3) : (input->direction & 3);
    // Only the low byte is compared, so -1 and 255 both count as absent. The plan then carries -1
    // as the index.
    p.group_absent = (input->target_group & 0xFF) == 255;
    p.creature_absent = (input->target_creature & 0xFF) == 255;
    p.group = p.group_absent ? -1 : (input->target_group & 0xFF);
    p.creature = p.creature_absent ? -1 : (input->target_creature & 0xFF);
    p.map = input->map;
    // Direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. An attacker at (5, 5) with
    // direction 1 targets (6, 5).
    static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    p.target_x = input->x + kDx[p.direction];
    p.target_y = input->y + kDy[p.direction];
    return 1;
}

int tk1_v1_melee_weapon_availability_plan_f0402_pc34(const Tk1V1MeleeWeaponAvailabilityInput *input,
                                                     Tk1V1MeleeWeaponAvailabilityPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeWeaponAvailabilityPlan{};
    if (!input) return 0;
    plan->ok = 1;
    if (input->weapon_info_present) {
        // Three answers are possible: weapon data present proceeds normally, a given action with
        // an empty hand proceeds bare-handed with class 255, and anything else leaves proceed
        // clear although ok is set.
        plan->proceed = 1;
    } else if (input->action_given && input->action_hand_empty) {
        plan->proceed = 1;
        plan->bare_handed = 1;
        plan->bare_handed_class = 255;
    }
    return 1;
}

int tk1_v1_melee_reach_gate_plan_f0402_pc34(const Tk1V1MeleeReachGateInput *input,
                                            Tk1V1MeleeReachGatePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeReachGatePlan{};
    if (!input || input->champion < 0 || input->champion > 3) return 0;
    Tk1V1MeleeReachGatePlan &p = *plan;
    p.ok = 1;
    // A dead or absent champion returns before the -1 markers are set, so relevant must be checked
    // before the cell and blocker fields are read.
    if (!input->present || input->health <= 0) return 1;
    p.relevant = 1;
    p.blocking_champion = -1;
    p.front_cell = -1;
    p.minus_one = -1;
    const int cell = input->cell & 3;
    // Turns the cell into one relative to the facing: 0 and 1 are the front row, 2 and 3 the rear.
    // The mask also wraps negatives, so cell 0 with direction 1 gives 3, a rear position.
    p.relative_cell = (cell - input->direction) & 3;
    if (p.relative_cell < 2) return 1;
    p.rear = 1;
    // Picks the cell directly ahead of a rear champion. With direction 1, cell 0 (relative 3)
    // looks at cell 1 and cell 3 (relative 2) looks at cell 2, both in the front row.
    p.front_cell = p.relative_cell == 2 ? (cell + 3) & 3 : (cell + 1) & 3;
    // Bounds the loop to the four party slots whatever size is passed in.
    const int size = std::clamp(input->party_size, 0, 4);
    for (int i = 0; i < size; ++i) {
        // The attacker, empty slots and dead members do not block the way.
        if (i == input->champion || !input->champion_present[i] || input->champion_health[i] <= 0)
            continue;
        if ((input->champion_cell[i] & 3) == p.front_cell) {
            p.blocked = 1;
            p.blocking_champion = i;
            break;
        }
    }
    return 1;
}

int tk1_v1_melee_disrupt_material_gate_plan_f0402_pc34(const Tk1V1MeleeDisruptGateInput *input,
                                                       Tk1V1MeleeDisruptGatePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeDisruptGatePlan{};
    if (!input) return 0;
    plan->ok = 1;
    // Refuses the disrupt action against creatures whose non-material bit is clear. The opposite
    // case, an ordinary blow on a non-material creature, is turned away in the damage resolution.
    plan->blocked = input->action == TK1_MELEE_ACTION_DISRUPT &&
                    !(input->creature_attributes & kNonMaterial);
    return 1;
}

int tk1_v1_melee_preflight_plan_f0402_pc34(const Tk1V1MeleePreflightInput *input,
                                           Tk1V1MeleePreflightPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleePreflightPlan{};
    if (!input) return 0;
    Tk1V1MeleePreflightPlan &p = *plan;
    p.ok = 1;
    p.minus_one = -1;
    // Exactly one of refuse, swing_at_nothing and proceed is set on every path below. With no
    // target, swinging at nothing is allowed only if a group was named, no action was given and
    // the map has no groups.
    if (!input->target_found) {
        if (input->group_absent || input->action_given || input->map_has_groups) p.refuse = 1;
        else p.swing_at_nothing = 1;
    } else if (input->reach_blocked || input->disrupt_blocked) {
        p.refuse = 1;
        // Separates a refusal by reach or material from the other refusals, which leave this flag
        // clear.
        p.blocked = 1;
    } else if (!input->last_target && input->champion_snapshot_ok && input->creature_snapshot_ok) {
        p.proceed = 1;
    } else {
        p.refuse = 1;
    }
    return 1;
}

int tk1_v1_melee_target_creature_plan_f0177_pc34(const Tk1V1MeleeTargetCreatureInput *input,
                                                 Tk1V1MeleeTargetCreaturePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeTargetCreaturePlan{};
    if (!input || input->last_creature < 0 || input->last_creature > 3 || input->attacker_cell < 0 ||
        input->attacker_cell > 3)
        return 0;
    Tk1V1MeleeTargetCreaturePlan &p = *plan;
    p.ok = 1;
    p.fallback = -1;
    p.target = -1;
    // This is the index of the last creature, not a count, so the loops include it.
    const int n = input->last_creature;
    // The fallback is the living creature with the lowest index, and stays -1 when none is alive.
    for (int k = 0; k <= n; ++k) {
        if (input->health[k] > 0) {
            p.fallback = k;
            break;
        }
    }
    const int cells = input->cells & 0xFF;
    // 255 means the group has no separate cells, so the order of cells plays no part and the
    // fallback becomes the target. That may still be -1.
    if (cells == 255) {
        p.target = p.fallback;
        p.centred = 1;
        return 1;
    }
    uint8_t order[4];
    if (input->use_given_order) {
        for (int i = 0; i < 4; ++i) order[i] = (uint8_t)(input->given_order[i] & 3);
    } else {
        const int d = input->direction;
        // Each direction owns two table rows, chosen by the side the attacker stands on. For
        // direction 0, cells 0 and 3 take row 0 and cells 1 and 2 take row 1; for direction 1,
        // cell 2 takes row 3.
        const int row = 2 * (d & 3) + (((input->attacker_cell + 1 - (d & 1)) >> 1) & 1);
        std::memcpy(order, kOrderedCellsToAttack[row], 4);
    }
    const int facing = input->group_direction & 3;
    // Cells are tried in order of preference and the first living creature found ends the search.
    // Within a cell the highest index goes first, the reverse of the fallback. If no cell matches,
    // target stays -1 while fallback keeps its value, so the caller can tell the two apart.
    for (int i = 0; i < 4; ++i) {
        for (int k = n; k >= 0; --k) {
            if (input->health[k] <= 0) continue;
            // Each creature has two bits, starting at the bottom. With cells 228 (binary
            // 11100100), creature 2 stands in cell 2.
            const int c = (cells >> (2 * k)) & 3;
            bool on;
            if (input->creature_size == 1) {
                // Half a square: the creature covers its cell and the
                // neighbour across the line its facing runs along.
                const int u = ((c ^ facing) & 1) ? c : (c - 1) & 3;
                on = order[i] == u || order[i] == ((u + 1) & 3);
            } else {
                on = order[i] == c;
            }
            if (on) {
                p.target = k;
                return 1;
            }
        }
    }
    return 1;
}

int tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(const Tk1V1MeleeWeaponProfileInput *input,
                                                      Tk1V1MeleeWeaponProfilePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeWeaponProfilePlan{};
    if (!input) return 0;
    Tk1V1MeleeWeaponProfilePlan &p = *plan;
    p.ok = 1;
    p.action = table_action(input->action);
    p.hit_probability = tk1_v1_graphic560_action_hit_probability_get_pc34(p.action);
    p.damage_factor = tk1_v1_graphic560_action_damage_factor_get_pc34(p.action);
    // Either the disrupt action or this one object lets a blow reach non-material creatures.
    p.hits_non_material =
        p.action == TK1_MELEE_ACTION_DISRUPT || input->object == kMaterialOnlyObject;
    p.profile.object = input->object;
    p.profile.weapon_class = input->weapon_class;
    p.profile.weapon_strength = input->weapon_strength;
    p.profile.kinetic_energy = input->kinetic_energy;
    // The ability travels as a flag in the same word as the probability. The damage code tests the
    // flag and masks the low byte, so the two must not overlap.
    p.profile.hit_probability =
        p.hit_probability | (p.hits_non_material ? TK1_MELEE_HITS_NON_MATERIAL : 0);
    p.profile.damage_factor = p.damage_factor;
    p.profile.skill_level = input->skill_level;
    p.profile.attributes = input->attributes;
    return 1;
}

int tk1_v1_melee_strength_plan_f0312_pc34(const Tk1V1MeleeStrengthInput *input,
                                          Tk1V1MeleeStrengthPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeStrengthPlan{};
    if (!input) return 0;
    Tk1V1MeleeStrengthPlan &p = *plan;
    p.ok = 1;
    // A missing maximum load is derived from strength: strength 40 gives 8 * 40 + 100 = 420.
    const int64_t load = input->maximum_load > 0 ? input->maximum_load
                                                 : 8 * int64_t{input->strength} + 100;
    const int64_t l16 = load >> 4;
    const int64_t w = input->has_weapon ? input->weapon_weight : 0;
    int64_t s = int64_t{input->strength} + (input->roll & 15);
    // For load 420, l16 is 26 and limit is 33. A weight of 10 adds -2, 30 adds 2 and 36 adds -6.
    // An empty hand counts as weight 0 and so costs 12.
    const int64_t limit = l16 + ((l16 - 12) >> 1);
    if (w <= l16) s += w - 12;
    else if (limit < w) s += 2 * (limit - w);
    else s += (w - l16) >> 1;
    if (input->has_weapon) s += int64_t{input->weapon_strength} + 2 * int64_t{input->skill_bonus};
    p.after_weapon = clamp32(s);
    const int64_t m = input->maximum_stamina;
    // Below half stamina, half the strength is kept and the other half scales with what remains.
    // Strength 40 with stamina 25 of 100 gives 20 + 25 * 20 / 50 = 30. Requiring a maximum above 1
    // keeps the divisor from being zero.
    if (m > 1 && input->stamina < m / 2) {
        const int64_t half = s >> 1;
        s = half + int64_t{input->stamina} * half / (m / 2);
    }
    p.after_stamina = clamp32(s);
    // The wound halves the value already reduced by stamina; the after_ fields record the value at
    // each stage.
    if (input->wounded_hand) s >>= 1;
    p.after_wound = clamp32(s);
    p.load16 = clamp32(l16);
    p.limit = clamp32(limit);
    // The final figure is half the running sum, held to 0 to 100: 150 gives 75, 260 gives 100 and
    // a negative sum gives 0.
    p.strength = s < 0 ? 0 : (int32_t)std::min<int64_t>(s >> 1, 100);
    return 1;
}

int tk1_v1_melee_champion_snapshot_plan_f0231_pc34(const Tk1V1MeleeChampionSnapshotInput *input,
                                                   Tk1V1MeleeChampionSnapshotPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeChampionSnapshotPlan{};
    if (!input || input->champion < 0 || input->champion > 3 || !input->present ||
        input->health <= 0)
        return 0;
    int skill = input->action_skill;
    // An action skill outside 0 to 19 is replaced by one chosen from the weapon class, which also
    // keeps the index into skill_levels in range.
    if (skill < 0 || skill > 19) {
        const int c = input->weapon_class;
        skill = c == 0 ? 4 : (c >= 16 && c <= 111) ? 11 : 10;
    }
    Tk1V1MeleeChampionSnapshot &s = plan->snapshot;
    s.champion = input->champion;
    s.health = input->health;
    s.dexterity = input->dexterity;
    s.strength = input->strength;
    s.parry_level = input->parry_level;
    s.skill_level = input->skill_levels[skill];
    s.vitality = input->vitality;
    s.anti_fire = input->anti_fire;
    s.anti_magic = input->anti_magic;
    s.wisdom = input->wisdom;
    s.luck = input->luck;
    s.luck_maximum = input->luck_maximum;
    s.luck_minimum = input->luck_minimum;
    s.object = input->object;
    s.wounds = input->wounds;
    s.resting = input->resting;
    s.action_defence = input->action_defence;
    plan->skill = skill;
    plan->ok = 1;
    return 1;
}

int tk1_v1_melee_creature_snapshot_plan_f0231_pc34(const Tk1V1MeleeCreatureSnapshotInput *input,
                                                   Tk1V1MeleeCreatureSnapshotPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeCreatureSnapshotPlan{};
    // These are set before the input is checked, so a refused plan cannot be taken for creature
    // type 0, index 0.
    plan->snapshot.creature_type = -1;
    plan->snapshot.creature_index = -1;
    // count_field holds the highest creature index rather than a count, so an index equal to it is
    // accepted.
    if (!input || input->group < 0 || input->creature < 0 || input->creature > 3 ||
        input->creature > input->count_field || input->creature_type < 0)
        return 0;
    Tk1CreatureSnapshot &s = plan->snapshot;
    s.creature_type = input->creature_type;
    s.attack = input->attack;
    s.defence = input->defence;
    s.dexterity = input->dexterity;
    s.base_health = input->base_health;
    s.poison = input->poison;
    s.attack_type = input->attack_type;
    s.attributes = input->attributes;
    s.wound_probabilities = input->wound_probabilities;
    s.properties = input->properties;
    s.bonus = input->doubled_difficulty;
    s.darkness = input->darkness;
    s.creature_index = input->creature;
    s.health = input->health;
    // The hint counts only when it is valid and names both this group and this creature. The
    // damage resolution then ends at once with outcome 7.
    s.last_target = input->hint_valid && input->hint_group == input->group &&
                    input->hint_creature == input->creature;
    plan->ok = 1;
    return 1;
}

// Returns 0 only for a null pointer; a blow that cannot land still returns 1 with an empty result.
// The order and number of draws are part of the behaviour: adding, dropping or moving one changes
// every later result from the same seed.
int tk1_v1_melee_resolve_damage_f0231_pc34(Tk1V1MeleeChampionSnapshot *champion,
                                           const Tk1V1MeleeWeaponProfile *weapon,
                                           const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                           Tk1CombatResult *result) {
    if (!result) return 0;
    *result = Tk1CombatResult{};
    result->word10 = -1;
    result->event_kind = 1;
    if (!champion || !weapon || !creature || !rng) return 0;
    if (champion->champion < 0 || champion->champion > 3 || champion->health <= 0 ||
        creature->creature_type < 0 || creature->creature_type > 26)
        return 1;
    if (creature->last_target) {
        result->outcome = 7;
        return 1;
    }
    // A creature with dexterity 255 cannot be hit at all, and a non-material one only with the
    // flag set. Both exits come before the first draw, so the generator is untouched.
    const bool non_material = (creature->attributes & kNonMaterial) != 0;
    if (creature->dexterity == 255 ||
        (non_material && !(weapon->hit_probability & TK1_MELEE_HITS_NON_MATERIAL)))
        return 1;

    Draws draws{rng};
    // Shared exit once drawing has begun, for misses as well as hits, so the draw count is
    // reported on each path that used the generator.
    auto finish = [&]() {
        result->event_w6 = 110;
        result->draws = draws.count;
        return 1;
    };

    const int32_t r = draws.random(32);
    // The creature evades when its side reaches the champion's dexterity, except when the second
    // draw is 0. With bonus 4, creature dexterity 40 and champion dexterity 45, the first draw
    // must be at least 17. The second draw is skipped when the first test fails.
    if (int64_t{creature->bonus} + r + creature->dexterity - 16 >= champion->dexterity &&
        draws.random(4) != 0) {
        // A higher hit probability lowers the bar that the rescue draws must beat: 35 gives 40.
        const int32_t p = 75 - (weapon->hit_probability & 0xFF);
        bool lucky = draws.random(2) != 0 && draws.random(100) > p;
        if (!lucky) {
            // Luck is consulted only after the plain chance has failed. Success costs 2 points and
            // failure earns 2, so luck 30 becomes 28 or 32 before the champion's own bounds apply.
            // The new value goes straight into the caller's snapshot and must be written back from
            // there.
            int64_t luck = champion->luck;
            if (luck > 0) lucky = draws.random(2 * (luck & 0xFF)) > p;
            luck += lucky ? -2 : 2;
            luck = F0026_MAIN_GetBoundedValue(champion->luck_minimum, clamp32(luck),
                                              champion->luck_maximum);
            champion->luck = std::max<int32_t>(0, (int32_t)luck);
        }
        if (!lucky) return finish();
        result->lucky_blow = 1;
    }
    result->hit = 1;
    result->hit_roll = r;

    const int64_t f = champion->strength;
    int64_t d = 0;
    // Zero strength skips these draws and leaves d at 0, which leads into the weak-blow branch.
    if (f != 0) {
        const int64_t h = draws.random(f / 2 + 1);
        int64_t defence = int64_t{creature->bonus} + draws.random(32) + creature->defence;
        // The reduction uses whole-number division after the random part is added: a defence of 50
        // falls to 44 for the eighth and 38 for the quarter.
        if (weapon->object == kSharpObjectEighth) defence -= defence / 8;
        else if (weapon->object == kSharpObjectQuarter) defence -= defence / 4;
        result->defence_value = clamp32(defence);
        // The shift makes a damage factor of 32 neutral. Strength 40 with h = 10 and factor 48
        // gives 50 * 48 / 32 = 75, before the random bonus and the defence.
        d = (((f + h) * weapon->damage_factor) >> 5) + draws.random(32) - defence;
    }
    // A blow that barely beats the defence, or fails to, gets a second chance. A zero draw turns
    // it into a miss and takes back the hit flag set above; otherwise d leaves this branch as at
    // least 2.
    if (d <= 1) {
        const int64_t k = draws.random(4);
        if (k == 0) {
            result->hit = 0;
            return finish();
        }
        const int64_t j = draws.random(16);
        if (d + j <= 0 && draws.random(2) == 0) {
            d = k + 1;
        } else {
            // The weak value is kept because d is overwritten next, yet the extra damage still
            // builds on it. The floor of zero keeps a very negative value from lowering the new d.
            const int64_t old = d;
            d = draws.random(4) + k + 1;
            if (draws.random(4) == 0) {
                d += std::max<int64_t>(0, old + j + draws.random(16));
                result->extra_damage = 1;
            }
        }
    }
    // The bound is at least 1 here and two lines below, so both draws are taken even for tiny
    // values and the draw count stays regular.
    const int64_t h = draws.random(d > 3 ? d / 2 : 1);
    int64_t m = d / 2 + draws.random(4) + h;
    const int64_t o = draws.random(m >= 2 ? m : 1);
    // Shrinks the raw value to roughly a quarter plus a small random part. With d = 75, h = 10 and
    // a draw of 2, m is 49; o = 20 and a draw of 1 then give 1 + 69 / 4 = 18, so t is 19.
    m = draws.random(4) + (m + o) / 4;
    int64_t t = m + 1;
    // On a material creature, this object does no damage when m is 0 and half otherwise, so a t of
    // 19 becomes 9. Leaving at m = 0 also skips the skill draw.
    if (weapon->object == kMaterialOnlyObject && !non_material) {
        if (m == 0) return finish();
        t /= 2;
    }
    // The chance of a stronger blow grows with skill level: a t of 19 becomes 48.
    if (draws.random(64) < champion->skill_level) t = 2 * t + 10;
    if (t > 0) {
        result->outcome = 2;
        result->damage = clamp32(t);
    } else {
        result->outcome = 1;
    }
    return finish();
}

int tk1_v1_melee_runtime_result_plan_f0231_pc34(const Tk1CombatResult *result,
                                                const Tk1V1MeleeRuntimeTarget *target,
                                                Tk1V1MeleeRuntimeResult *out) {
    if (!out) return 0;
    *out = Tk1V1MeleeRuntimeResult{};
    if (!result || !target) return 0;
    out->ok = 1;
    out->result = *result;
    out->exchanged = result->outcome != 7;
    // Damage is to be applied only if there is some and the group index is valid; the indexes are
    // copied out below either way.
    out->apply = result->damage > 0 && target->group >= 0 && target->group < target->group_count;
    out->group = target->group;
    out->creature = target->creature;
    out->damage = result->damage;
    out->outcome = result->outcome;
    out->champion = target->champion;
    return 1;
}

int tk1_v1_melee_resolve_runtime_f0231_pc34(Tk1V1MeleeChampionSnapshot *champion,
                                            const Tk1V1MeleeWeaponProfile *weapon,
                                            const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                            const Tk1V1MeleeRuntimeTarget *target,
                                            Tk1V1MeleeRuntimeResult *out) {
    if (!out) return 0;
    *out = Tk1V1MeleeRuntimeResult{};
    // Checked before resolving, so a missing target spends no draws and leaves the champion's luck
    // as it was.
    if (!target) return 0;
    Tk1CombatResult r;
    if (!tk1_v1_melee_resolve_damage_f0231_pc34(champion, weapon, creature, rng, &r)) return 0;
    return tk1_v1_melee_runtime_result_plan_f0231_pc34(&r, target, out);
}

int tk1_v1_melee_runtime_apply_plan_f0231_pc34(const Tk1V1MeleeRuntimeResult *packed,
                                               Tk1V1MeleeRuntimeResult *out) {
    // The two pointers must name different objects, because out is cleared before packed is read.
    if (!out) return 0;
    *out = Tk1V1MeleeRuntimeResult{};
    if (!packed || !packed->ok) return 0;
    *out = *packed;
    return 1;
}

int tk1_v1_melee_damage_gate_plan_f0231_pc34(const Tk1V1MeleeDamageGateInput *input,
                                             Tk1V1MeleeDamageGatePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeDamageGatePlan{};
    if (!input) return 0;
    Tk1V1MeleeDamageGatePlan &p = *plan;
    p.ok = 1;
    p.hit_probability_low = input->hit_probability & 0xFF;
    p.non_material = (input->attributes & kNonMaterial) ? 1 : 0;
    p.hits_non_material = (input->hit_probability & TK1_MELEE_HITS_NON_MATERIAL) ? 1 : 0;
    // These refusals mirror those at the start of the damage resolution, in the same order and
    // with the same limits. Keep both in step, or proceed will disagree with what the resolution
    // does. No random state is needed here.
    if (input->champion < 0 || input->champion > 3 || input->health <= 0 ||
        input->creature_type < 0 || input->creature_type > 26)
        return 1;
    if (input->last_target) {
        p.outcome = 7;
        return 1;
    }
    if (input->creature_dexterity == 255 || (p.non_material && !p.hits_non_material)) return 1;
    p.proceed = 1;
    return 1;
}

int tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(const Tk1V1MeleeOutcomeInput *input,
                                                       Tk1V1MeleeOutcomePlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeOutcomePlan{};
    if (!input || !melee_contact(input->action)) return 0;
    Tk1V1MeleeOutcomePlan &p = *plan;
    p.ok = 1;
    // Without a target the blow counts as a hit only for a parry, and halving is set only when
    // there was neither a parry nor a kill.
    if (input->target == -1) {
        p.hit = input->parry ? 1 : 0;
        p.halving = (!input->parry && !input->killed) ? 1 : 0;
    } else {
        p.hit = 1;
    }
    p.ticks = std::clamp(input->disabled_ticks, 0, 255);
    // On a kill, a positive kill_ticks replaces the normal delay even when it is shorter: 300
    // disabled ticks are held to 255, but a kill with 6 gives 6.
    if (input->killed && input->kill_ticks > 0) p.ticks = std::min(input->kill_ticks, 255);
    p.damaged = input->damage > 0;
    p.damage = input->damage;
    return 1;
}

int tk1_v1_melee_damage_emission_plan_f0231_pc34(int32_t damage, int32_t target,
                                                 Tk1V1MeleeDamageEmissionPlan *plan) {
    // The values below fill the plan by position, so they depend on the order in which its fields
    // are declared.
    if (!plan) return 0;
    *plan = Tk1V1MeleeDamageEmissionPlan{1, target != -1, damage > 0, damage};
    return 1;
}

int tk1_v1_melee_kill_notify_plan_f0231_pc34(int32_t creature_type, int32_t champion,
                                             int32_t champion_present,
                                             Tk1V1MeleeKillNotifyPlan *plan) {
    if (!plan) return 0;
    // A champion index that is out of range or absent is reported as 0; the creature type is
    // passed on in either case.
    const bool named = champion >= 0 && champion <= 3 && champion_present;
    *plan = Tk1V1MeleeKillNotifyPlan{1, 1, named ? champion : 0, creature_type};
    return 1;
}

int tk1_v1_melee_luck_writeback_plan_f0231_pc34(int32_t champion, int32_t luck,
                                                int32_t party_size,
                                                Tk1V1MeleeLuckWritebackPlan *plan) {
    // Luck is limited to one byte, 0 to 255, while the second value tells whether the champion
    // index lies within the party.
    if (!plan) return 0;
    *plan = Tk1V1MeleeLuckWritebackPlan{1, champion >= 0 && champion < party_size, champion,
                                        std::clamp(luck, 0, 255)};
    return 1;
}

int tk1_v1_melee_side_effect_plan_f0231_pc34(const Tk1V1MeleeSideEffectInput *input,
                                             Tk1V1MeleeSideEffectPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1MeleeSideEffectPlan{};
    if (!input || input->champion < 0 || input->champion > 3) return 0;
    Tk1V1MeleeSideEffectPlan &p = *plan;
    p.ok = 1;
    p.skill = input->skill;
    p.map_difficulty = input->map_difficulty;
    p.tick = input->tick;
    p.flag = input->flag;
    if (input->damage > 0) {
        p.award = input->skill >= 0;
        // Four bits of the creature's properties scale the experience: damage 40 with a value of 6
        // gives 40 * 6 / 16 + 3 = 18. The 3 is granted for any damage at all.
        p.experience = clamp32(int64_t{input->damage} * ((input->creature_properties >> 8) & 15) / 16 + 3);
        p.range = 4;
    } else {
        p.range = 2;
    }
    // The remainder of a negative roll is negative in C++, so it is shifted back into range: -3
    // with range 4 gives 1. The cost is thus 4 to 7 after damage and 2 to 3 without.
    const int32_t roll = ((input->roll % p.range) + p.range) % p.range;
    p.stamina_cost = p.range + roll;
    // Works on a local copy, so the input stays unchanged and the caller has to store the new
    // stamina and health itself.
    int32_t stamina = input->stamina;
    p.health_lost = tk1_needs_decrement_stamina(&stamina, input->maximum_stamina, p.stamina_cost);
    p.new_stamina = stamina;
    p.new_health = std::max<int32_t>(0, clamp32(int64_t{input->health} - p.health_lost));
    return 1;
}

// A refusal also returns 1, so the caller must test admitted; only a null admission returns 0.
// Every refusal leaves just the source text set.
int tk1_v1_melee_target_admit_f0229_f0230_pc34(const Tk1V1MeleeTargetAdmitInput *input,
                                               Tk1V1MeleeTargetAdmission *admission) {
    if (!admission) return 0;
    *admission = Tk1V1MeleeTargetAdmission{};
    admission->source = kAdmitSource;
    if (!input || !input->rng) return 1;
    const Tk1DungeonThings *t = input->things;
    if (!t || !t->loaded || !t->groups || !t->raw[TK1_THING_GROUP]) return 1;
    const int g = input->group;
    if (g < 0 || g >= t->group_count || t->group_count != t->thing_counts[TK1_THING_GROUP]) return 1;
    // Compares addresses, not contents: the record must be the entry in the loaded table itself,
    // and a copy is refused.
    if (input->group_record != &t->groups[g]) return 1;
    const Tk1ThingGroup &rec = *input->group_record;
    const int creature = input->creature;
    if (creature < 0 || creature > 3 || creature > rec.count_field) return 1;
    const Tk1TimelineEvent &e = input->event;
    // The event must name this group in w6 and this creature in w8, where 38 to 41 stand for
    // creatures 0 to 3, so 40 fits only creature 2.
    if (e.kind != 19 || e.w6 != g || e.w8 < 38 || e.w8 > 41 || e.w8 - 38 != creature ||
        e.map != input->map)
        return 1;
    // The active state has to agree with the stored record on cells and direction, otherwise the
    // attack rests on an outdated position.
    if (input->active_group != g || (input->active_cells & 0xFF) != rec.cells ||
        (input->active_direction & 3) != (rec.direction & 3))
        return 1;
    const int size = tk1_thing_record_size(TK1_THING_GROUP);
    const uint8_t *raw = t->raw[TK1_THING_GROUP] + (size_t)g * (size_t)size;
    // Checks the decoded record against its raw bytes: link at 0, possessions at 2, type at 4,
    // cells at 5 and the direction in the low two bits of the last byte.
    const uint16_t next = gk_le16(raw);
    const uint16_t possessions = gk_le16(raw + 2);
    if (next != rec.link || possessions != rec.possessions || raw[4] != rec.creature_type ||
        raw[5] != rec.cells || (raw[size - 1] & 3) != (rec.direction & 3))
        return 1;

    // The ordering runs on a copy, so admission does not advance the caller's generator. Hashes of
    // the state before and after record what the call would consume.
    uint32_t copy = *input->rng;
    const uint32_t before = copy;
    uint8_t cells[4];
    const int cell = (rec.cells >> (2 * creature)) & 3;
    if (!F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, input->party_x, input->party_y, e.x,
                                                        e.y, cell, &copy))
        return 1;
    uint8_t event_bytes[44];
    const int32_t words[11] = {e.kind, (int32_t)e.fire_tick, e.map, e.x, e.y, e.w5,
                               e.w6,   e.w7,                 e.w8,  e.w9, e.w10};
    // Writes each of the 11 words low byte first, filling the 44 bytes the same way on any host
    // and free of struct padding.
    for (int i = 0; i < 11; ++i)
        for (int b = 0; b < 4; ++b) event_bytes[4 * i + b] = (uint8_t)((uint32_t)words[i] >> (8 * b));
    // Built apart and copied out only at the end, so a late refusal cannot leave a half-filled
    // admission.
    Tk1V1MeleeTargetAdmission a{};
    a.source = kAdmitSource;
    a.map = input->map;
    a.party_x = input->party_x;
    a.party_y = input->party_y;
    std::memcpy(a.ordered_cells, cells, 4);
    a.record_hash = fnv1a(raw, (size_t)size);
    a.event_hash = fnv1a(event_bytes, sizeof event_bytes);
    a.rng_before_hash = fnv1a_word(before);
    a.rng_after_hash = fnv1a_word(copy);
    // A zero hash is treated as no hash, and the attack is then refused.
    if (!a.record_hash || !a.event_hash || !a.rng_before_hash || !a.rng_after_hash) return 1;
    a.admitted = 1;
    *admission = a;
    return 1;
}

/*
 * Resolves blows between champions and creature groups, with every roll made here drawn from one
 * file-wide generator, so the order and number of draws shape all later results. Damage to a
 * champion is never taken from health at once: it gathers in the pending arrays of Tk1Combat until
 * an apply call moves it over. Creatures lose health immediately, and a death closes the gap in
 * the group. Poison keeps a record per champion and feeds the same pending arrays each time a dose
 * falls due.
 */
#include "tk1/rules/tk1_combat_model.h"

#include <algorithm>
#include <climits>

#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/world/tk1_random.h"

namespace {

// Shared by all combats rather than kept in Tk1Combat: an added, dropped or reordered draw shifts
// the outcome of everything rolled after it.
uint32_t g_rng_state = 1;

// Sums and products are formed in 64 bits and saturate here, so extreme inputs stop at the 32-bit
// limits instead of wrapping.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool valid_champion(const Tk1Combat *combat, int champion) {
    return combat && champion >= 0 && champion < 4;
}

// Despite the name this does not look at alive; loops bounded by it still meet dead champions and
// must test for them. The pointer must already be checked for null.
int living_count(const Tk1Combat *combat) { return std::clamp(combat->champion_count, 0, 4); }

// The weight term of the hand strength: a light weapon costs a little, one
// past a sixteenth of the maximum load costs more the heavier it is.
int64_t weight_term(int32_t weight, int32_t l16) {
    const int64_t w = weight, l = l16;
    if (w <= l) return w - 12;
    // With l = 20, g is 24: weight 10 gives -2, weight 22 gives +1 and weight 30 gives -12. For l
    // below 14, g does not exceed l, so the last return is not reached.
    const int64_t g = l + ((l - 12) >> 1);
    if (g < w) return 2 * (g - w);
    return (w - l) >> 1;
}

// The part of a blow's damage: attack - attack/8 - 1 plus a draw over twice
// an eighth and two, at least 1.
int32_t spread_damage(int32_t attack, int range) {
    // An attack of 80 has an eighth of 10, so the base is 69 and the draw over 22 is added to it.
    const int64_t eighth = attack / 8;
    const int64_t d = int64_t{attack} - eighth - 1 + tk1_combat_random(range);
    return d < 1 ? 1 : clamp32(d);
}

int area_damage_range(int32_t attack) {
    const int64_t r = 2 * int64_t{attack / 8} + 2;
    return static_cast<int>(std::clamp<int64_t>(r, INT_MIN, INT_MAX));
}

// Several hits before the next apply call add up here. The champion index must have been checked
// by the caller.
void add_pending(Tk1Combat *combat, int champion, int32_t damage) {
    combat->pending_damage[champion] = clamp32(int64_t{combat->pending_damage[champion]} + damage);
}

// The raw 16-bit value of one step of the model's generator.
uint16_t raw_step() { return static_cast<uint16_t>(tk1_combat_random(0x10000)); }

}  // namespace

// Seeds 0 and 1 give the same sequence, since the state is never set to zero.
void tk1_combat_seed_rng(uint32_t seed) { g_rng_state = seed <= 1 ? 1 : seed; }

int tk1_combat_random(int n) { return F0732_COMBAT_RngRandom_Compat(&g_rng_state, n); }

// The product is taken in 64 bits before the shift, and negative results round down. The final
// cast does not saturate, so the shift must bring the product within 32 bits.
int32_t tk1_scaled_product(int32_t a, int shift, int32_t b) {
    const int s = std::clamp(shift, 0, 63);
    return static_cast<int32_t>((int64_t{a} * b) >> s);
}

void tk1_combat_init(Tk1Combat *combat) {
    if (combat) *combat = Tk1Combat{};
}

void tk1_combat_init_champion(Tk1CombatChampion *champion) {
    if (!champion) return;
    *champion = Tk1CombatChampion{};
    // Full stamina means tk1_stamina_adjusted returns values unchanged for a fresh champion.
    champion->health = champion->maximum_health = 100;
    champion->stamina = champion->maximum_stamina = 100;
    champion->alive = 1;
}

void tk1_combat_init_group(Tk1CombatGroup *group) {
    if (group) *group = Tk1CombatGroup{};
}

// Below half the maximum stamina, half the value is kept and the other half scales with what
// stamina is left: 80 at stamina 25 of 100 gives 40 + 25 * 40 / 50 = 60. A maximum of 1 or less is
// excluded because half_max would then be no usable divisor.
int32_t tk1_stamina_adjusted(const Tk1CombatChampion *champion, int32_t value) {
    if (!champion) return value;
    const int32_t half_max = champion->maximum_stamina / 2;
    if (champion->maximum_stamina > 1 && champion->stamina < half_max) {
        const int64_t half = value / 2;
        return clamp32(half + int64_t{champion->stamina} * half / half_max);
    }
    return value;
}

// A statistic of 42 leaves the attack as it is, 106 halves it, and lower values than 42 enlarge
// it. From 155 on the attack stays at an eighth, so a high statistic alone does not cancel a large
// one.
int32_t tk1_stat_adjusted_attack(int32_t statistic, int32_t attack) {
    // Dividing (not shifting) above 154 is this model's own rounding; the
    // world's scaling shifts, and the two differ for negative attacks.
    if (statistic < 155) return clamp32((int64_t{attack} * (170 - int64_t{statistic})) >> 7);
    return attack / 8;
}

int tk1_champion_is_lucky(Tk1CombatChampion *champion, int32_t percentage, int32_t maximum_luck) {
    if (!champion || champion->luck <= 0) return 0;
    // The second draw happens only if the first is nonzero, so the number of generator steps
    // varies. Success on this path leaves luck untouched.
    if (tk1_combat_random(2) != 0 && tk1_combat_random(100) > percentage) return 1;
    const int range = 2 * (champion->luck & 0xFF);
    const int g = tk1_combat_random(range);
    const int lucky = g > percentage;
    // Success here costs 2 luck and failure earns 2, held between 0 and maximum_luck: luck 29 that
    // fails with a maximum of 30 ends at 30.
    int64_t luck = int64_t{champion->luck} + (lucky ? -2 : 2);
    luck = std::min<int64_t>(luck, maximum_luck);
    champion->luck = clamp32(std::max<int64_t>(luck, 0));
    return lucky;
}

int32_t tk1_champion_dexterity(const Tk1CombatChampion *champion) {
    if (!champion) return 1;
    // All three draws are made up front, even though only one of the two limits may use its own,
    // which keeps the number of steps constant.
    const int r1 = tk1_combat_random(8);
    const int r2 = tk1_combat_random(8);
    const int r3 = tk1_combat_random(8);
    int64_t d = int64_t{champion->dexterity} + r1;
    const int32_t max_load = tk1_combat_get_maximum_load_pc34(champion->strength);
    // With dexterity 40, a zero first draw, load 30 and maximum load 75, the load takes 30 * 20 /
    // 75 = 8, and half of the remaining 32 gives 16.
    d = (d - int64_t{champion->load} * (d / 2) / max_load) / 2;
    if (d < r2 + 1) return r2 + 1;
    return clamp32(std::min<int64_t>(d, 100 - r3));
}

// Strength 100 gives 75. The floor of 6 also keeps the division in tk1_champion_dexterity away
// from zero.
int32_t tk1_combat_get_maximum_load_pc34(int32_t strength) {
    const int64_t load = (625 * int64_t{strength} + 12500) / 1000;
    return clamp32(std::max<int64_t>(6, load));
}

// Strength, a draw, the weight term and any weapon bonus are summed, then cut by low stamina, then
// by a wounded hand, and finally halved into 0 to 100. Strength 50 with weight 10, no weapon and a
// zero draw gives 50 - 26 = 24, hence 12, or 6 with that hand wounded.
int32_t tk1_champion_slot_strength_pc34(const Tk1CombatChampion *champion, int hand,
                                        int32_t weight, const Tk1WeaponInfo *weapon) {
    if (!champion) return 0;
    const int r = tk1_combat_random(16);
    const int32_t l16 = tk1_combat_get_maximum_load_pc34(champion->strength) >> 4;
    int64_t s = int64_t{champion->strength} + r + weight_term(weight, l16);
    if (weapon) {
        const int32_t bonus = tk1_champion_f0312_skill_level_bonus_pc34(
            weapon->weapon_class, champion->swing_level, champion->throw_level, champion->shoot_level);
        s += int64_t{weapon->strength} + 2 * int64_t{bonus};
    }
    s = tk1_stamina_adjusted(champion, clamp32(s));
    // These are the bits of wound slots 0 and 1, matching 1 << slot in tk1_wound_defense.
    const int wound_bit = hand == 0 ? 1 : 2;
    if (champion->wound_mask & wound_bit) s /= 2;
    if (s < 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(s / 2, 100));
}

int32_t tk1_champion_strength(const Tk1CombatChampion *champion) {
    if (!champion) return 0;
    // Without a weapon record the weapon strength and skill bonus drop out, but weapon_weight
    // still counts.
    return tk1_champion_slot_strength_pc34(champion, champion->hand, champion->weapon_weight,
                                           champion->has_weapon ? champion->weapon : nullptr);
}

int32_t tk1_wound_defense(const Tk1Combat *combat, int champion, int slot, int sharp) {
    if (!valid_champion(combat, champion) || slot < 0 || slot > 5) return 0;
    const Tk1CombatChampion &c = combat->champions[champion];
    int64_t d = 0;
    // Shields in either hand help protect every slot. The shift of 4 instead of 5 makes a shield
    // count double for the hand that holds it. Each shield counted also spends a draw inside the
    // slot strength call.
    for (int hand = 0; hand < 2; ++hand) {
        const Tk1CombatSlot &s = c.slots[hand];
        if (!c.slot_present[hand] || !s.shield) continue;
        const Tk1ArmourPair pair{s.armour_strength, s.defence_bits};
        const int64_t a = sharp ? tk1_armor_defense(&pair, 1) : s.armour_strength;
        const int64_t t = tk1_champion_slot_strength_pc34(&c, hand, s.weight, nullptr);
        d += (g_woundDefenseFactor[slot] * (a + t)) >> (hand == slot ? 4 : 5);
    }
    int64_t v = tk1_combat_random(c.vitality / 8 + 1);
    if (sharp) v /= 2;
    d += v + c.defence_bonus[0] + c.defence_bonus[1] + combat->party_defence_bonus;
    // Slots 0 and 1 are the hands, whose shields were added above, so worn armour is read only
    // from slot 2 on.
    if (slot >= 2 && c.slot_present[slot]) {
        const Tk1ArmourPair pair{c.slots[slot].armour_strength, c.slots[slot].defence_bits};
        d += tk1_armor_defense(&pair, sharp);
    }
    // A part already wounded defends worse, by 8 plus a draw over 4; the draw is spent only in
    // that case.
    if (c.wound_mask & (1u << slot)) d -= tk1_combat_random(4) + 8;
    if (d < 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(d / 2, 100));
}

// Returns the damage queued, not health lost; health changes only in apply_pending. Type 0 skips
// defence, resistances and wounds altogether.
int32_t tk1_champion_take_damage(Tk1Combat *combat, int champion, int32_t attack,
                                 uint16_t allowed_wounds, int attack_type) {
    if (!valid_champion(combat, champion)) return 0;
    Tk1CombatChampion &c = combat->champions[champion];
    if (!c.alive || attack <= 0) return 0;
    if (attack_type == 0) {
        add_pending(combat, champion, attack);
        return attack;
    }
    int64_t total = 0;
    int parts = 0;
    for (int slot = 0; slot < 6; ++slot) {
        if (!(allowed_wounds & (1u << slot))) continue;
        total += tk1_wound_defense(combat, champion, slot, attack_type == 4);
        ++parts;
    }
    // Defence is the average over the allowed slots, not their sum, and an empty mask means no
    // defence instead of a division by zero.
    int64_t defence = parts ? total / parts : 0;
    int64_t a = attack;
    if (attack_type == 1) {
        // The resistance scales the attack first and the shield is then subtracted whole. What
        // remains still meets the armour defence below.
        a = int64_t{tk1_stat_adjusted_attack(c.anti_fire, attack)} - combat->fire_shield;
        if (a <= 0) return 0;
    } else if (attack_type == 5) {
        a = int64_t{tk1_stat_adjusted_attack(c.anti_magic, attack)} - combat->spell_shield;
        if (a <= 0) return 0;
    } else if (attack_type == 2) {
        defence = int64_t{c.defence_against_type2} + defence / 2;
    } else if (attack_type == 6) {
        if (c.wisdom > 114) return 0;
        // Wisdom 51 leaves the attack unchanged and 83 halves it.
        a = (a * (115 - int64_t{c.wisdom})) >> 6;
    }
    // A defence of 66 is neutral: an attack of 32 becomes 65 against defence 0 and 15 against
    // defence 100.
    const int64_t damage = (a * (130 - defence)) >> 6;
    if (damage <= 0) return 0;
    int64_t w = tk1_stat_adjusted_attack(c.vitality, tk1_combat_random(128) + 10);
    // Each doubling needed to reach the damage is one try at a wound: w = 10 against 35 gives two
    // tries. A try that lands on a part outside allowed_wounds has no effect. The test for w > 0
    // matters because doubling zero would never end the loop.
    while (w > 0 && w < damage) {
        w *= 2;
        combat->pending_wounds[champion] |= (1u << tk1_combat_random(8)) & allowed_wounds;
    }
    const int32_t dealt = clamp32(damage);
    add_pending(combat, champion, dealt);
    return dealt;
}

namespace {

// Wounds are merged and both pending entries cleared whether or not the champion is alive;
// spare_dead only keeps the health of the dead from being touched. Damage equal to health kills,
// and nothing here sets alive back to 1.
void apply_pending(Tk1Combat *combat, bool spare_dead) {
    if (!combat) return;
    for (int i = 0; i < living_count(combat); ++i) {
        Tk1CombatChampion &c = combat->champions[i];
        c.wound_mask |= combat->pending_wounds[i];
        const int32_t damage = combat->pending_damage[i];
        if (!spare_dead || c.alive) {
            if (damage >= c.health) {
                c.health = 0;
                c.alive = 0;
            } else {
                c.health = clamp32(int64_t{c.health} - damage);
            }
        }
        combat->pending_damage[i] = 0;
        combat->pending_wounds[i] = 0;
    }
}

}  // namespace

void tk1_apply_pending_damage(Tk1Combat *combat) { apply_pending(combat, false); }

void tk1_combat_apply_pending_damage_pc34(Tk1Combat *combat) { apply_pending(combat, true); }

// Returns 0 if nothing died, 1 if a creature died and others remain, 2 if the last one fell. In
// the last case last_index stays at 0, so callers must go by the result or by health. A defence of
// 255 makes the group immune.
int tk1_creature_take_damage(Tk1CombatGroup *group, int creature, int32_t damage) {
    if (!group || group->defence == 255 || creature < 0 || creature > group->last_index ||
        creature > 3)
        return 0;
    Tk1CombatCreature &target = group->creatures[creature];
    if (damage < target.health) {
        target.health = clamp32(int64_t{target.health} - damage);
        return 0;
    }
    if (group->last_index <= 0) {
        target.health = 0;
        return 2;
    }
    // Later creatures move down one place, so indices above the dead one are stale afterwards. If
    // creature 1 of four dies, 2 and 3 become 1 and 2.
    for (int i = creature; i < std::min(group->last_index, 3); ++i)
        group->creatures[i] = group->creatures[i + 1];
    --group->last_index;
    return 1;
}

int tk1_damage_all_creatures(Tk1CombatGroup *group, int32_t attack) {
    if (!group || group->defence == 255) return 0;
    const int range = area_damage_range(attack);
    int deaths = 0;
    // Going from the top index down means a death only shifts creatures already struck; going up
    // would skip the one that moves into the gap.
    for (int i = std::min(group->last_index, 3); i >= 0; --i) {
        const int outcome = tk1_creature_take_damage(group, i, spread_damage(attack, range));
        if (outcome == 2) return 2;
        if (outcome == 1) ++deaths;
    }
    return deaths ? 1 : 0;
}

int tk1_damage_all_champions(Tk1Combat *combat, int32_t attack, uint16_t allowed_wounds,
                             int attack_type) {
    if (!combat) return 0;
    const int range = attack < 0 ? 1 : area_damage_range(attack);
    int hurt = 0;
    for (int i = 0; i < living_count(combat); ++i) {
        // Each champion gets a separate roll, and it is spent on the dead too, before
        // tk1_champion_take_damage turns them away.
        const int32_t damage = spread_damage(attack, range);
        if (tk1_champion_take_damage(combat, i, damage, allowed_wounds, attack_type) > 0) ++hurt;
    }
    return hurt;
}

int32_t tk1_poison_adjusted_attack(int32_t resistance, int32_t attack) {
    // A resistance of -1 (an unknown creature type) would divide by zero;
    // such a creature takes no poison.
    if (resistance == 15 || attack == 0 || resistance == -1) return 0;
    // Resistance 7 is neutral apart from the draw. Attack 10 with a draw of 2 against resistance 3
    // gives 12 * 8 / 4 = 24.
    const int64_t a = int64_t{attack} + tk1_combat_random(4);
    return clamp32(a * 8 / (int64_t{resistance} + 1));
}

int32_t tk1_combat_start_poison_pc34(Tk1Combat *combat, int champion, int32_t poison) {
    if (!valid_champion(combat, champion)) return 0;
    Tk1CombatChampion &c = combat->champions[champion];
    // A poison of nothing poisons nobody; it would otherwise dose 1.
    if (!c.alive || poison <= 0) return 0;
    Tk1CombatPoison &record = combat->poison[champion];
    // New poison replaces the running one instead of adding to it, so the old record is uncounted
    // before the new one is counted.
    if (record.active) --c.poison_count;
    // A poison of 300 doses 4 now and leaves 299 for 36 ticks later. A poison of 3 makes three
    // doses of 1 and then ends.
    const int32_t damage = poison >= 128 ? poison / 64 : 1;
    add_pending(combat, champion, damage);
    if (poison == 1) {
        record = Tk1CombatPoison{};
    } else {
        record = Tk1CombatPoison{1, poison - 1, 36};
        ++c.poison_count;
    }
    return damage;
}

int32_t tk1_creature_poison_attack_pc34(Tk1Combat *combat, int champion, int32_t poison) {
    if (!valid_champion(combat, champion) || !combat->champions[champion].alive) return 0;
    if (tk1_combat_random(2) == 0) return 0;
    const int32_t adjusted = tk1_stat_adjusted_attack(combat->champions[champion].vitality, poison);
    return tk1_combat_start_poison_pc34(combat, champion, adjusted);
}

int32_t tk1_combat_tick_poison(Tk1Combat *combat) {
    if (!combat) return 0;
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        Tk1CombatPoison &record = combat->poison[i];
        if (!record.active) continue;
        Tk1CombatChampion &c = combat->champions[i];
        if (!c.alive) {
            record.active = 0;
            continue;
        }
        const int32_t was = record.ticks;
        // Saturates at the lower limit, as subtracting from the smallest value would overflow. A
        // fresh record of 36 falls due on the 36th call.
        record.ticks = was <= INT32_MIN + 1 ? INT32_MIN : was - 1;
        if (was > 1) continue;
        const int32_t remaining = record.remaining;
        // Cleared and uncounted before the restart; otherwise tk1_combat_start_poison_pc34 would
        // find it active and lower poison_count a second time.
        record = Tk1CombatPoison{};
        --c.poison_count;
        total += tk1_combat_start_poison_pc34(combat, i, remaining);
    }
    return clamp32(total);
}

// Returns a creature index, or -1 if nobody can be struck. A first creature with cell 255 is
// returned at once, without looking at cells or health.
int tk1_get_melee_target(const Tk1CombatGroup *group, int attacker_cell, int direction, int side) {
    if (!group) return -1;
    const int last = std::min(group->last_index, 3);
    if (last < 0) return -1;
    if (group->creatures[0].cell == 255) return 0;
    // Each direction owns two rows, and the attacker's cell picks one: facing 0, cells 0 and 3 use
    // row 0, cells 1 and 2 use row 1.
    const int row = 2 * (direction & 3) + (((attacker_cell + 1 - (direction & 1)) >> 1) & 1);
    for (int k = 0; k < 4; ++k) {
        const int cell = kOrderedCellsToAttack[row][k];
        // Cell order comes first; among creatures sharing a cell, the highest index wins.
        for (int i = last; i >= 0; --i) {
            const Tk1CombatCreature &c = group->creatures[i];
            if (c.health <= 0) continue;
            if (group->size == 1) {
                // A creature half a square wide covers its own cell and the
                // next one round the square, by the group's facing.
                const int u = ((c.cell ^ side) & 1) ? (c.cell & 3) : ((c.cell - 1) & 3);
                if (cell == u || cell == ((u + 1) & 3)) return i;
            } else if (c.cell == cell) {
                return i;
            }
        }
    }
    return -1;
}

int32_t tk1_melee_action_damage(Tk1Combat *combat, int champion, Tk1CombatGroup *group,
                                int creature) {
    if (!valid_champion(combat, champion) || !group) return 0;
    Tk1CombatChampion &c = combat->champions[champion];
    if (!c.alive) return 0;
    if (group->non_material && !(c.flags & 1) && c.action_hand_object != 40) return 0;
    // Strength and this draw are taken before the immunity test, so striking an immune group still
    // advances the generator.
    const int32_t strength = tk1_champion_strength(&c);
    const int r = tk1_combat_random(16);
    if (group->defence == 255) return 0;
    const int32_t d = std::max<int32_t>(tk1_champion_dexterity(&c), 1);
    const int32_t half = group->dexterity / 2;
    // Group dexterity up to 7 counts as 1, while 8 counts as 4.
    const int32_t v = half > 3 ? half : 1;
    // Stored first so that the champion's draw surely precedes the group's; within one comparison
    // the order would be unspecified.
    const int hit = tk1_combat_random(d);
    if (hit < tk1_combat_random(v)) return 0;
    const int range = static_cast<int>(std::min<int64_t>(int64_t{group->defence} + 1, INT_MAX));
    int64_t damage = r + 2 * int64_t{strength} - tk1_combat_random(range);
    if (damage < 0) damage = 0;
    // The outcome is dropped, and the value returned is the force of the blow, which can exceed
    // the health actually lost.
    tk1_creature_take_damage(group, creature, clamp32(damage));
    return clamp32(damage);
}

// The creature index has no influence, as all attack values belong to the group. A blow must get
// past dexterity, then luck, before wounds and damage are rolled; the result is queued damage.
int32_t tk1_creature_attack_champion(Tk1Combat *combat, Tk1CombatGroup *group, int creature,
                                     int champion) {
    (void)creature;
    if (!valid_champion(combat, champion) || !group) return 0;
    Tk1CombatChampion &c = combat->champions[champion];
    if (!c.alive) return 0;
    const int32_t dexterity = tk1_champion_dexterity(&c);
    const int64_t roll = int64_t{tk1_combat_random(32)} + group->dexterity - 16;
    const int chance = tk1_combat_random(4);
    // Enough dexterity dodges the blow unless the draw over 4 comes up zero.
    if (dexterity >= roll && chance != 0) return 0;
    if (c.luck > 0 && tk1_champion_is_lucky(&c, 60, 30)) return 0;
    // Bits 1 and up of the wound roll come from one step, bit 0 from a
    // second.
    const uint16_t high = raw_step() & 0xFFFE;
    const uint16_t low = raw_step() & 1;
    const uint16_t allowed = tk1_f0230_allowed_wound_pc34(high | low, group->wound_probabilities);
    int64_t a = int64_t{tk1_combat_random(16)} + group->attack - 2 * int64_t{c.attack_reduction};
    // A blow this weak either fails on a coin toss or is raised to at least 2, which keeps h at 1
    // or more as a range.
    if (a <= 1) {
        if (tk1_combat_random(2) != 0) return 0;
        a = tk1_combat_random(4) + 2;
    }
    const int h = static_cast<int>(std::min<int64_t>(a / 2, INT_MAX));
    // With a = 40, h is 20; draws of 10 and 2 make u1 = 32, a draw of 8 makes u2 = 40 / 4 = 10,
    // and a last draw of 1 raises it to 12. Separate statements fix the order of the draws.
    int64_t u1 = tk1_combat_random(h);
    u1 += h + tk1_combat_random(4);
    const int u1n = static_cast<int>(std::min<int64_t>(u1, INT_MAX));
    int64_t u2 = (u1 + tk1_combat_random(u1n)) / 4;
    u2 += tk1_combat_random(4) + 1;
    int64_t damage = u2;
    if (tk1_combat_random(2) != 0) {
        const int range = static_cast<int>(std::min<int64_t>(u2 / 2 + 1, INT_MAX));
        damage = u2 - tk1_combat_random(range) + 1;
    }
    const int32_t dealt =
        tk1_champion_take_damage(combat, champion, clamp32(damage), allowed, group->attack_type);
    // Poison needs a blow that did damage, and its first dose is queued but not included in the
    // returned value.
    if (dealt > 0 && group->poison_attack)
        tk1_creature_poison_attack_pc34(combat, champion, group->poison_attack);
    return dealt;
}

// Ticks grow from 2 to at most 8 with overload: for a maximum of 75, load 100 gives 2 + 6 * 25 /
// 75 = 4, and 150 or more gives 8. A maximum of zero or less is answered before the division.
int32_t tk1_combat_get_movement_ticks_pc34(int32_t load, int32_t maximum) {
    if (load < maximum) return 2;
    if (maximum <= 0) return 8;
    const int64_t extra = 6 * (int64_t{load} - maximum) / maximum;
    return static_cast<int32_t>(2 + std::min<int64_t>(6, extra));
}

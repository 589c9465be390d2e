/*
 * Applies eating and drinking to a champion's statistics and reports the outcome in a plan. Each
 * consume function resets the plan, rejects unusable input, changes the statistics in place and
 * leaves the change to the item itself (fewer charges, removal or an empty flask) to its caller.
 * Statistic potions also depend on a rule set number, which can be looked up from a graphics
 * checksum. The mouth frames and the swallow sound come from separate functions that act only on a
 * request marked as consumed.
 */
#include "tk1/rules/tk1_consumables.h"

#include <cstring>

#include "shared/core/gk_ascii.h"
#include "tk1/rules/tk1_sound_state.h"

namespace {

constexpr const char *kPlanSource = "consumables: water and food junk, potions by type";

constexpr int kFoodAmounts[8] = {500, 600, 650, 820, 550, 350, 990, 1400};  // icons 168-175

struct RuleSetChecksum {
    const char *md5;
    int rule_set;
};
// Checksums here must be in lower case, because the lookup lowers just the caller's text before
// comparing.
constexpr RuleSetChecksum kRuleSets[] = {
    {"b3cfd84e44cdf07ce2eeba47e87f772b", 1},
    {"7eee396993745e8af212f44d75ff6c1a", 1},
    {"5095a13692702235d2e74f6b2b1367a9", 2},
};

// -1 marks a value that was not set, since 0 is a real result: new_charges of 0 means that the
// last charge was just used. The memset requires the plan to stay plain data.
void plan_defaults(Tk1V1ConsumptionPlan *plan) {
    std::memset(plan, 0, sizeof *plan);
    plan->new_potion_type = -1;
    plan->potion_power = -1;
    plan->new_charges = -1;
    plan->source = kPlanSource;
}

// Compares in 32 bits and narrows afterwards, so a sum beyond the 16-bit range is cut to the limit
// instead of wrapping.
int16_t min16(int32_t a, int32_t b) { return static_cast<int16_t>(a < b ? a : b); }

// A statistic potion. Set 1 has no diminishing; set 2 halves the gain above
// 120 and quarters it above 180; every other set does the same above 120 and
// 150 and caps lower.
void raise_statistic(int16_t *stat, int amount, int rule_set) {
    int v = *stat;
    int cap;
    if (rule_set == 1) {
        v += amount;
        cap = 255;
    } else {
        const int second = rule_set == 2 ? 180 : 150;
        cap = rule_set == 2 ? 250 : 170;
        // The band is chosen by the value before the gain. With amount 12 in set 2, 120 rises to
        // 132, 121 to 128 and 181 to 185. The + 1 keeps a small amount from being divided down to
        // nothing.
        if (v <= 120) v += amount;
        else if (v <= second) v += amount / 2 + 1;
        else v += amount / 4 + 1;
    }
    *stat = static_cast<int16_t>(v > cap ? cap : v);
}

}  // namespace

int tk1_inventory_statistic_rules_for_graphics_md5_pc34(const char *checksum) {
    // The length is checked first because the loop below reads 32 characters without looking for
    // the end. A malformed checksum and an unknown one both give 0, which raise_statistic handles
    // in its last variant.
    if (!checksum || std::strlen(checksum) != 32) return 0;
    for (const RuleSetChecksum &r : kRuleSets) {
        bool same = true;
        for (int i = 0; i < 32 && same; ++i)
            same = gk_ascii_lower(static_cast<unsigned char>(checksum[i])) == r.md5[i];
        if (same) return r.rule_set;
    }
    return 0;
}

// 0 doubles as the answer for an icon that is not food, and the food function relies on that to
// refuse it.
int tk1_inventory_food_amount_from_icon_pc34(int icon) {
    return icon >= 168 && icon <= 175 ? kFoodAmounts[icon - 168] : 0;
}

// The offset of 139 takes type 29 to icon 168 and type 36 to icon 175, the exact range of the food
// table.
int tk1_inventory_junk_food_icon_from_type_pc34(int junk_type) {
    return junk_type >= 29 && junk_type <= 36 ? junk_type + 139 : -1;
}

int tk1_inventory_consume_water_junk_pc34(Tk1V1ConsumerStatistics *s, int icon, int charges,
                                          Tk1V1ConsumptionPlan *plan) {
    Tk1V1ConsumptionPlan local;
    if (!plan) plan = &local;
    plan_defaults(plan);
    if (!s || (icon != 8 && icon != 9)) return 0;
    // Set before the charges are checked, so a return of 0 with this kind means an empty container
    // rather than a wrong item.
    plan->kind = TK1_CONSUME_WATER;
    if (charges <= 0) return 0;
    // 1248 is 2048 - 800, so neither branch passes the limit: 1000 becomes 1800 and 1300 becomes
    // 2048.
    s->water = static_cast<int16_t>(s->water < 1248 ? s->water + 800 : 2048);
    plan->applied = 1;
    plan->one = 1;
    plan->amount = 800;
    plan->new_charges = charges - 1;
    return 1;
}

int tk1_inventory_consume_food_junk_pc34(Tk1V1ConsumerStatistics *s, int icon,
                                         Tk1V1ConsumptionPlan *plan) {
    Tk1V1ConsumptionPlan local;
    if (!plan) plan = &local;
    plan_defaults(plan);
    const int amount = tk1_inventory_food_amount_from_icon_pc34(icon);
    if (!s || amount == 0) return 0;
    // 1800 plus 500 stops at 2048, while plan->amount still reports the full 500.
    s->food = min16(s->food + amount, 2048);
    plan->kind = TK1_CONSUME_FOOD;
    plan->applied = 1;
    plan->used_up = 1;
    plan->one = 1;
    plan->amount = amount;
    return 1;
}

int tk1_inventory_consume_potion_pc34(Tk1V1ConsumerStatistics *s, int potion_type, int power,
                                      const uint16_t *random_values, int random_value_count,
                                      Tk1V1ConsumptionPlan *plan) {
    Tk1V1ConsumptionPlan local;
    if (!plan) plan = &local;
    plan_defaults(plan);
    if (!s) return 0;
    const int p = power;
    const int b = p / 25 + 8;
    // At power 100 this is 411 / 44 = 9, halved to 4, so a quarter of the maximum is restored;
    // power 0 gives 7 and power 255 gives 2. The check below keeps very high powers from leading
    // to a division by zero.
    int divisor = ((511 - p) / ((p + 1) / 8 + 32)) / 2;
    if (divisor < 1) divisor = 1;
    // Only the shield potion changes this later, so for the other types plan->amount is the base
    // figure and not the gain really applied.
    int amount = b;
    switch (potion_type) {
    case 6: raise_statistic(&s->dexterity, b, s->rule_set); break;
    case 7: raise_statistic(&s->strength, p / 35 + 5, s->rule_set); break;
    case 8: raise_statistic(&s->wisdom, b, s->rule_set); break;
    case 9: raise_statistic(&s->vitality, b, s->rule_set); break;
    case 10: s->poison = 0; break;
    case 11: {
        const int room = s->maximum_stamina - s->stamina;
        // A maximum of 600 with divisor 4 gives 150, or less when less room is left.
        s->stamina = static_cast<int16_t>(s->stamina + min16(room, s->maximum_stamina / divisor));
        break;
    }
    case 12:
        // At power 100 this is 12 + 6 = 18 with a duration of 324. From a shield of 51 up it drops
        // to 4 with a duration of 16, because the squaring follows the cut. The event is described
        // in the plan but not scheduled here.
        amount = b + b / 2;
        if (s->shield >= 51) amount /= 4;
        s->shield = static_cast<int16_t>(s->shield + amount);
        plan->timeline_kind = 72;
        plan->duration = amount * amount;
        break;
    case 13: {
        // Mana may pass its maximum, but half of the overshoot is lost. At power 100 the gain is
        // 16: mana 50 with maximum 55 reaches 66, and 66 - 11 / 2 leaves 61. Mana that is already
        // above the maximum loses half of the new gain only.
        const int m = min16(s->mana + b + p / 25, 900);
        const int above = s->maximum_mana > s->mana ? s->maximum_mana : s->mana;
        s->mana = static_cast<int16_t>(s->maximum_mana < m ? m - (m - above) / 2 : m);
        break;
    }
    case 14: {
        s->health = static_cast<int16_t>(s->health + s->maximum_health / divisor);
        if (s->wounds != 0) {
            int next = 0;
            // Once the supplied values run out, or if there are none, all ones are returned, which
            // leaves the wounds as they are.
            auto draw = [&]() -> uint16_t {
                return random_values && next < random_value_count ? random_values[next++] : 0xFFFF;
            };
            // Each AND can clear wound bits but never set one. Power 100 makes two draws in the
            // first round and one in each later round, until something changes or ten rounds have
            // passed. Power 255 can use up to 6 + 9 = 15 values.
            for (int round = 0; round < 10; ++round) {
                const uint16_t before = s->wounds;
                int draws = round == 0 ? p / 42 : 1;
                if (draws < 1) draws = 1;
                for (int k = 0; k < draws; ++k) s->wounds = static_cast<uint16_t>(s->wounds & draw());
                if (s->wounds != before) break;
            }
        }
        break;
    }
    // 448 is 2048 - 1600, the same scheme as for water junk.
    case 15: s->water = static_cast<int16_t>(s->water < 448 ? s->water + 1600 : 2048); break;
    // A type without a case has no effect of its own, yet still reaches the common ending and
    // becomes an empty flask.
    default: break;
    }
    if (s->stamina > s->maximum_stamina) s->stamina = s->maximum_stamina;
    // The health gain was added without a limit, so this is where it is cut back.
    if (s->health > s->maximum_health) s->health = s->maximum_health;
    plan->kind = TK1_CONSUME_POTION;
    plan->applied = 1;
    plan->one = 1;
    plan->amount = amount;
    plan->new_potion_type = TK1_POTION_EMPTY_FLASK;
    plan->potion_power = p;
    return 1;
}

// Null frames asks for the frame count, so that a caller can size its array. An array that is too
// short gets nothing rather than part of the sequence.
int tk1_inventory_consumables_mouth_animation_pc34(const Tk1V1MouthRequest *request,
                                                   Tk1V1MouthFrame *frames, int capacity) {
    if (!request || !request->consumed || !request->animate) return 0;
    if (!frames) return TK1_MOUTH_FRAME_COUNT;
    if (capacity < TK1_MOUTH_FRAME_COUNT) return 0;
    static constexpr Tk1V1MouthFrame kFrames[TK1_MOUTH_FRAME_COUNT] = {
        {206, 8}, {205, 8}, {206, 8}, {205, 8}};
    for (int i = 0; i < TK1_MOUTH_FRAME_COUNT; ++i) frames[i] = kFrames[i];
    return TK1_MOUTH_FRAME_COUNT;
}

// Does not look at request->animate, so the sound can be requested without the animation.
int tk1_inventory_consumables_route_swallow_sound_pc34(const Tk1V1MouthRequest *request,
                                                       Tk1SoundState *sound, int x, int y) {
    if (!request || !sound || !request->consumed || !request->sound) return 0;
    TK1_Sound_RequestPlay(sound, TK1_SOUND_SWALLOW, x, y, 0);
    return 1;
}

const char *tk1_inventory_consumables_source_evidence_pc34() {
    return "the champion's mouth: water junk (icons 8 and 9) adds 800 while below 1248, else "
           "fills to 2048; food junk (icons 168-175) adds its table amount up to 2048; potions "
           "act by type 6-15 and leave an empty flask (type 20); the mouth shows graphics 206 "
           "and 205 and asks for swallow sound 8 at once. Statistic rule sets by graphics "
           "checksum: set 1 no diminishing, cap 255; set 2 full gain to 120, less above 120 "
           "and 180, cap 250; other editions thresholds 120 and 150, cap 170";
}

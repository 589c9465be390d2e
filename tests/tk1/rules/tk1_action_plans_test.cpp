/*
 * Drives the action planners with small input records and compares the plans they fill in. A
 * planner returns 1 when it could plan and 0 when the input is refused, and a plan that succeeds
 * can still say that nothing is to be done, so the tests check the return value and the fields
 * separately. Most tests walk a table of cases and name the failing one in the message. The last
 * two tests differ: the actuator and door calls write straight into a map byte array, so they
 * check the bytes as well as the result. Records and maps are local to each test, so the tests can
 * run in any order.
 */
#include "tk1/rules/tk1_action_plans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/rules/tk1_action_tables.h"
#include "tk1/rules/tk1_skills.h"

namespace {

constexpr int kBlock = 1, kChop = 2, kClimbDown = 10, kParry = 17, kFireball = 20;
constexpr int kInvoke = 27, kShoot = 32, kFireShield = 34, kThrow = 42;

// Compares raw bytes, padding included, so it holds only for plain records that were cleared as a
// whole. Setting the fields to 0 one by one could leave stray padding and fail here.
template <typename T>
bool all_zero(const T &record) {
    T zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&zero, &record, sizeof record) == 0;
}

}  // namespace

TEST(Tk1ActionPlans, CodeFortyFourFailsEveryPlanWithAClearedRecord) {
    const int32_t code = 44;
    Tk1V1ActionXpRoute route;
    // A nonzero value is planted first, so the check below passes only if the failing call really
    // clears the record.
    route.ok = 7;
    EXPECT_EQ(tk1_v1_action_xp_route(code, &route), 0);
    EXPECT_TRUE(all_zero(route));

    Tk1V1ActionPreludeInput prelude_in{code, 0, 0};
    Tk1V1ActionPreludePlan prelude;
    EXPECT_EQ(tk1_v1_action_prelude_plan_f0407_pc34(&prelude_in, &prelude), 0);
    EXPECT_TRUE(all_zero(prelude));

    Tk1V1ActionBeginInput begin_in{code, 0, 0, 10, 10, 10};
    Tk1V1ActionBeginPlan begin;
    EXPECT_EQ(tk1_v1_action_begin_plan_f0407_pc34(&begin_in, &begin), 0);
    EXPECT_TRUE(all_zero(begin));

    Tk1V1ActionDefensePlan defense;
    EXPECT_EQ(tk1_v1_action_defense_apply_plan_f0407_pc34(&code, &defense), 0);
    EXPECT_EQ(tk1_v1_action_defense_remove_plan_f0407_pc34(&code, &defense), 0);
    Tk1V1ActionDirectDispatchPlan direct;
    EXPECT_EQ(tk1_v1_action_direct_dispatch_plan_f0407_pc34(&code, &direct), 0);
    Tk1V1ActionCompletionInput completion_in{code, 1, 10, 10, 0, 0, 0, 0};
    Tk1V1ActionCompletionPlan completion;
    EXPECT_EQ(tk1_v1_action_completion_plan_f0407_pc34(&completion_in, &completion), 0);
    Tk1V1ActionAdjustInput adjust_in{code, 1, 10, 10, 0, 0};
    Tk1V1ActionAdjustOut adjust;
    EXPECT_EQ(tk1_v1_action_adjust_f0407_tail_pc34(&adjust_in, &adjust), 0);
    Tk1V1ActionDisableInput disable_in{code, 5, 0, 0};
    Tk1V1ActionDisablePlan disable;
    EXPECT_EQ(tk1_v1_action_disable_plan_f0407_pc34(&disable_in, &disable), 0);
    Tk1V1ActionTail tail;
    EXPECT_EQ(tk1_v1_action_f0407_tail_pc34(code, &tail), 0);
    Tk1V1ActionXpAwardInput award_in{code, 5};
    Tk1V1ActionXpAwardPlan award;
    EXPECT_EQ(tk1_v1_action_xp_award_plan_f0407_pc34(&award_in, &award), 0);
    Tk1V1ClosedDoorMeleeInput door_in{code, 1, 1};
    Tk1V1ClosedDoorMeleePlan door;
    EXPECT_EQ(tk1_v1_action_closed_door_melee_plan_f0407_pc34(&door_in, &door), 0);
    Tk1V1ProjectileSpellDescriptor descriptor;
    EXPECT_EQ(tk1_v1_action_projectile_spell_descriptor_f0407_pc34(code, &descriptor), 0);
    // These helpers have no record to clear, so 0 is their whole answer. A caller can't tell a
    // refused code from a real cost, tick count or contact flag of 0.
    EXPECT_EQ(tk1_v1_action_stamina_cost_f0407_pc34(code, 0, 0), 0);
    EXPECT_EQ(tk1_v1_action_disabled_ticks_f0407_pc34(code), 0);
    EXPECT_EQ(tk1_v1_action_is_melee_contact_f0407_pc34(code), 0);
    EXPECT_EQ(tk1_v1_action_is_melee_contact_f0407_pc34(-1), 0);

    // Missing records fail too.
    EXPECT_EQ(tk1_v1_action_prelude_plan_f0407_pc34(nullptr, &prelude), 0);
    EXPECT_EQ(tk1_v1_action_prelude_plan_f0407_pc34(&prelude_in, nullptr), 0);
    EXPECT_EQ(tk1_v1_action_defense_apply_plan_f0407_pc34(nullptr, &defense), 0);
}

// Contact can't be derived from the damage factor alone: BLOCK has factor 15 and is still no
// contact, while CHOP is one.
TEST(Tk1ActionPlans, BlockIsNeverAMeleeContact) {
    EXPECT_EQ(tk1_v1_graphic560_action_damage_factor_get_pc34(kBlock), 15);
    EXPECT_EQ(tk1_v1_action_is_melee_contact_f0407_pc34(kBlock), 0);
    EXPECT_EQ(tk1_v1_action_is_melee_contact_f0407_pc34(kChop), 1);
    EXPECT_EQ(tk1_v1_action_is_melee_contact_f0407_pc34(kFireball), 0);  // no damage factor

    // Direct dispatch and damage are independent flags. PARRY has both, CHOP has damage only, and
    // BLOCK and FIREBALL are dispatched directly without damage.
    struct Case {
        int32_t action;
        int32_t direct, damage, parry;
    };
    const Case cases[] = {
        {kBlock, 1, 0, 0}, {kParry, 1, 1, 1}, {kChop, 0, 1, 0}, {kFireball, 1, 0, 0},
    };
    for (const Case &c : cases) {
        Tk1V1ActionDirectDispatchPlan p;
        ASSERT_EQ(tk1_v1_action_direct_dispatch_plan_f0407_pc34(&c.action, &p), 1);
        EXPECT_EQ(p.dispatch_directly, c.direct) << c.action;
        EXPECT_EQ(p.has_damage, c.damage) << c.action;
        EXPECT_EQ(p.is_parry, c.parry) << c.action;
    }

    Tk1V1ActionTail tail;
    ASSERT_EQ(tk1_v1_action_f0407_tail_pc34(kBlock, &tail), 1);
    EXPECT_EQ(tail.damage_factor, 15);
    EXPECT_EQ(tail.melee_contact, 0);
    // The same record is reused for three actions, so each check relies on the call just before it
    // having filled the record again.
    ASSERT_EQ(tk1_v1_action_f0407_tail_pc34(kFireShield, &tail), 1);
    EXPECT_EQ(tail.party_shield, 1);
    ASSERT_EQ(tk1_v1_action_f0407_tail_pc34(kInvoke, &tail), 1);
    EXPECT_EQ(tail.halves_on_failure, 1);
}

// Health pays half of the missing stamina, rounded down. With stamina 5 and cost 8 the shortfall
// is 3, so one point is lost; with cost 20 it is 15, so 7 are lost. health_lost reports the full 7
// even when the champion had only 1 point and ends at 0.
TEST(Tk1ActionPlans, StaminaShortfallIsPaidHalfInHealth) {
    struct Case {
        int32_t stamina, max, health, cost;
        int32_t changed, new_stamina, new_health, lost, damaged;
    };
    const Case cases[] = {
        {5, 50, 40, 6, 1, 0, 40, 0, 0},   // a shortfall of one costs nothing
        {5, 50, 40, 8, 1, 0, 39, 1, 1},   // shortfall 3: one point
        {5, 50, 1, 20, 1, 0, 0, 7, 1},    // health never below 0
        {30, 20, 40, 4, 1, 20, 40, 0, 0}, // capped at the maximum
        {5, 50, 40, 5, 1, 0, 40, 0, 0},   // a cost equal to the stamina empties it
        {5, 50, 40, 0, 0, 5, 40, 0, 0},
        {5, 50, 40, -3, 0, 5, 40, 0, 0},
    };
    for (const Case &c : cases) {
        const Tk1V1StaminaApplyInput in{c.stamina, c.max, c.health, c.cost};
        Tk1V1StaminaApplyPlan p;
        ASSERT_EQ(tk1_v1_action_stamina_apply_plan_f0325_pc34(&in, &p), 1);
        SCOPED_TRACE(testing::Message() << "stamina " << c.stamina << " cost " << c.cost);
        EXPECT_EQ(p.changed, c.changed);
        EXPECT_EQ(p.new_stamina, c.new_stamina);
        EXPECT_EQ(p.new_health, c.new_health);
        EXPECT_EQ(p.health_lost, c.lost);
        EXPECT_EQ(p.health_damaged, c.damaged);
        // The attribute bits go with the changed flag, not with damage: a cost that only drains
        // stamina sets them, while a cost of 0 or less leaves them 0.
        EXPECT_EQ(p.attributes, c.changed ? 0x300 : 0);
    }
    // Negative health is refused outright rather than raised to 0, although the cost of 4 could
    // have been paid from stamina.
    const Tk1V1StaminaApplyInput negative{5, 50, -1, 4};
    Tk1V1StaminaApplyPlan p;
    EXPECT_EQ(tk1_v1_action_stamina_apply_plan_f0325_pc34(&negative, &p), 0);
}

TEST(Tk1ActionPlans, BeginChargesTheAlternatingStaminaCost) {
    // CHOP: stamina 10, defence 0, 8 disabled ticks, 10 experience, skill CLUB.
    struct Case {
        int32_t champion, tick, cost;
    };
    // The extra point depends on the champion index and the tick together. Champion 0 at tick 1
    // and champion 1 at tick 0 both pay 11, while champion 3 at tick 7 has an even sum of 10 and
    // pays the plain 10.
    const Case cases[] = {{0, 0, 10}, {0, 1, 11}, {1, 0, 11}, {3, 7, 10}};
    for (const Case &c : cases) {
        const Tk1V1ActionBeginInput in{kChop, c.champion, c.tick, 30, 40, 50};
        Tk1V1ActionBeginPlan p;
        ASSERT_EQ(tk1_v1_action_begin_plan_f0407_pc34(&in, &p), 1);
        EXPECT_EQ(p.stamina_cost, c.cost);
        EXPECT_EQ(p.new_stamina, 30 - c.cost);
        EXPECT_EQ(p.stamina_applied, 1);
        EXPECT_EQ(p.attributes, 0x300);
        EXPECT_EQ(p.skill, TK1_SKILL_CLUB);
        EXPECT_EQ(p.base_skill, TK1_SKILL_FIGHTER);
        EXPECT_EQ(p.experience, 10);
        EXPECT_EQ(p.disabled_ticks, 8);
        EXPECT_EQ(p.melee_contact, 1);
        EXPECT_EQ(p.action, kChop);
    }
    // PARRY raises the defence; the remove plan takes it back.
    const Tk1V1ActionBeginInput parry{kParry, 0, 0, 30, 40, 50};
    Tk1V1ActionBeginPlan p;
    ASSERT_EQ(tk1_v1_action_begin_plan_f0407_pc34(&parry, &p), 1);
    EXPECT_EQ(p.defense_change, 29);
    Tk1V1ActionDefensePlan remove;
    // The defence planners take the action code by pointer, so a constant must first be put in a
    // variable. The change of -29 exactly undoes the 29 added at the start, and action 255 marks
    // that no action is left.
    const int32_t code = kParry;
    ASSERT_EQ(tk1_v1_action_defense_remove_plan_f0407_pc34(&code, &remove), 1);
    EXPECT_EQ(remove.defense, -29);
    EXPECT_EQ(remove.action, 255);

    const Tk1V1ActionBeginInput bad{kChop, 0, 0, -1, 40, 50};
    EXPECT_EQ(tk1_v1_action_begin_plan_f0407_pc34(&bad, &p), 0);
    // A negative champion index gives cost 0 here, which is what lets the prelude below succeed
    // without a champion.
    EXPECT_EQ(tk1_v1_action_stamina_cost_f0407_pc34(kChop, -1, 0), 0);

    // Without a champion the prelude still plans the action, at no stamina.
    const Tk1V1ActionPreludeInput nobody{kChop, -1, 0};
    Tk1V1ActionPreludePlan prelude;
    ASSERT_EQ(tk1_v1_action_prelude_plan_f0407_pc34(&nobody, &prelude), 1);
    EXPECT_EQ(prelude.stamina_cost, 0);
    EXPECT_EQ(prelude.disabled_ticks, 8);
}

TEST(Tk1ActionPlans, CompletionHalvesOrDropsExperienceByAction) {
    struct Case {
        const char *what;
        Tk1V1ActionCompletionInput in;
        Tk1V1ActionCompletionPlan out;
    };
    // Inputs run: action, performed, experience, ticks, climb-down refused, halving, refill
    // request, stored byte. Plans run: ok, experience, ticks, action, stored byte, restore,
    // refill. Failed FIRESHIELD turns 20 experience into 20 / 4 = 5 and 35 ticks into 17. A stored
    // byte of 0 comes out as 255, meaning none. A performed THROW sets the restore flag even then,
    // and it drops a refill that was asked for.
    const Case cases[] = {
        {"failed FIRESHIELD: half the ticks, a quarter of the experience",
         {kFireShield, 0, 20, 35, 0, 0, 0, 9}, {1, 5, 17, kFireShield, 9, 0, 0}},
        {"failed SHOOT: full ticks, no experience",
         {kShoot, 0, 20, 14, 0, 0, 0, 0}, {1, 0, 14, kShoot, 255, 0, 0}},
        {"failed FIREBALL: full ticks, half the experience",
         {kFireball, 0, 35, 42, 0, 0, 0, 0}, {1, 17, 42, kFireball, 255, 0, 0}},
        {"PARRY halving on failure",
         {kParry, 0, 17, 18, 0, 1, 0, 3}, {1, 8, 9, kParry, 3, 0, 0}},
        {"halving flag ignored when performed",
         {kParry, 1, 17, 18, 0, 1, 0, 3}, {1, 17, 18, kParry, 3, 0, 0}},
        {"performed CHOP", {kChop, 1, 10, 8, 0, 0, 0, 0}, {1, 10, 8, kChop, 255, 0, 0}},
        {"refused climb-down: actions stay enabled",
         {kClimbDown, 1, 15, 35, 1, 0, 1, 7}, {1, 15, 0, 255, 255, 0, 1}},
        {"ticks above 255 are capped", {kChop, 1, 10, 600, 0, 0, 0, 0},
         {1, 10, 255, kChop, 255, 0, 0}},
        {"no ticks: refill after a shot", {kShoot, 1, 20, 0, 0, 0, 1, 0},
         {1, 20, 0, 255, 255, 0, 1}},
        {"performed THROW restores the byte", {kThrow, 1, 5, 0, 0, 0, 1, 12},
         {1, 5, 0, 0, 12, 1, 0}},
        {"THROW with no byte", {kThrow, 1, 5, 0, 0, 0, 0, 0}, {1, 5, 0, 0, 255, 1, 0}},
        {"negative experience counts as 0", {kChop, 1, -5, 8, 0, 0, 0, 0},
         {1, 0, 8, kChop, 255, 0, 0}},
    };
    for (const Case &c : cases) {
        Tk1V1ActionCompletionPlan p;
        ASSERT_EQ(tk1_v1_action_completion_plan_f0407_pc34(&c.in, &p), 1) << c.what;
        // The whole record is compared at once, so a new or reordered field in the plan also
        // changes what the expected rows mean. The message prints the fields because a byte
        // comparison can't say which one differs.
        EXPECT_EQ(std::memcmp(&p, &c.out, sizeof p), 0)
            << c.what << ": xp " << p.experience << " ticks " << p.disabled_ticks << " action "
            << p.action << " byte " << p.stored_byte << " restore " << p.restore_byte
            << " refill " << p.refill_ready_hand;

        // The smaller adjust helper must agree with the completion plan on the same input, so both
        // are fed from one row.
        const Tk1V1ActionAdjustInput adjust_in{c.in.action,         c.in.performed,
                                               c.in.experience,     c.in.disabled_ticks,
                                               c.in.climb_down_refused, c.in.halving};
        Tk1V1ActionAdjustOut adjust;
        ASSERT_EQ(tk1_v1_action_adjust_f0407_tail_pc34(&adjust_in, &adjust), 1);
        EXPECT_EQ(adjust.experience, c.out.experience) << c.what;
        // The completion plan caps ticks at 255, so the row with 600 ticks says nothing about what
        // the adjust helper should return and is left out.
        if (c.in.disabled_ticks <= 255) {
            EXPECT_EQ(adjust.disabled_ticks, c.out.disabled_ticks) << c.what;
        }
    }

    // A negative amount is still a valid request: the call returns 1, but award is 0 and the
    // experience is raised to 0. Only a positive amount sets the award flag.
    Tk1V1ActionXpAwardInput award_in{kShoot, -4};
    Tk1V1ActionXpAwardPlan award;
    ASSERT_EQ(tk1_v1_action_xp_award_plan_f0407_pc34(&award_in, &award), 1);
    EXPECT_EQ(award.award, 0);
    EXPECT_EQ(award.experience, 0);
    award_in.experience = 20;
    ASSERT_EQ(tk1_v1_action_xp_award_plan_f0407_pc34(&award_in, &award), 1);
    EXPECT_EQ(award.award, 1);
    EXPECT_EQ(award.skill, TK1_SKILL_SHOOT);
    EXPECT_EQ(award.base_skill, TK1_SKILL_NINJA);

    // The disable plan follows the same two rules as completion: 300 ticks are cut to 255, and a
    // stored byte of 0 becomes 255.
    Tk1V1ActionDisableInput disable_in{kChop, 300, 1, 0};
    Tk1V1ActionDisablePlan disable;
    ASSERT_EQ(tk1_v1_action_disable_plan_f0407_pc34(&disable_in, &disable), 1);
    EXPECT_EQ(disable.ticks, 255);
    EXPECT_EQ(disable.action, kChop);
    EXPECT_EQ(disable.stored_byte, 255);
    EXPECT_EQ(disable.flag, 1);
}

TEST(Tk1ActionPlans, HealSpendsManaTwoAPass) {
    struct Case {
        Tk1V1HealInput in;
        Tk1V1HealPlan out;
    };
    // Each pass takes two mana, or the last single point, and heals by the level until mana or
    // missing health runs out. With 10 of 30 health, 7 mana and level 4 there are four passes: 16
    // restored, 7 spent. Experience is 2 plus 2 a pass, here 10. Full health and empty mana are
    // successful plans with their own flags and no experience.
    const Case cases[] = {
        {{10, 30, 7, 4}, {1, 1, 0, 0, 16, 7, 10}},
        {{10, 30, 1, 4}, {1, 1, 0, 0, 4, 1, 4}},     // one pass spends the single point
        {{28, 30, 50, 10}, {1, 1, 0, 0, 2, 2, 4}},   // stops when nothing is missing
        {{10, 30, 40, 0}, {1, 1, 0, 0, 20, 40, 42}}, // level below 1 heals 1 a pass
        {{10, 300, 9, 99}, {1, 1, 0, 0, 50, 9, 12}}, // level above 10 heals 10 a pass
        {{30, 30, 50, 4}, {1, 1, 1, 0, 0, 0, 0}},
        {{10, 30, 0, 4}, {1, 1, 0, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Tk1V1HealPlan p;
        ASSERT_EQ(tk1_v1_action_heal_plan_f0407_pc34(&c.in, &p), 1);
        EXPECT_EQ(std::memcmp(&p, &c.out, sizeof p), 0)
            << "health " << c.in.health << "/" << c.in.max_health << " mana " << c.in.mana
            << ": restored " << p.restored << " spent " << p.mana_spent << " xp " << p.experience;
    }
    // Unlike full health or empty mana, this input is no valid champion state, so the call returns
    // 0 instead of a plan that does nothing.
    const Tk1V1HealInput dead{0, 0, 10, 4};
    Tk1V1HealPlan p;
    EXPECT_EQ(tk1_v1_action_heal_plan_f0407_pc34(&dead, &p), 0);
}

TEST(Tk1ActionPlans, ShieldPaysFourManaOrCastsWeakened) {
    struct Case {
        Tk1V1ShieldInput in;
        Tk1V1ShieldPlan out;
    };
    // With 10 mana the shield costs 4 and keeps its power of 280. With 3 mana all 3 are taken, the
    // power falls to 140 and the increment from 8 to 4. A shield that is already strong gains a
    // quarter: at 60 the 8 becomes 2, giving 62, and at 51 the 4 becomes 1, giving 52. No mana at
    // all gives no shield, unless the second input is 0, which makes the cast free. A negative
    // current shield counts as 0.
    const Case cases[] = {
        {{1, 1, 10, 280, 0}, {1, 1, 4, 6, 77, 280, 8, 8, 1, 0, 1}},
        {{0, 1, 10, 280, 60}, {1, 1, 4, 6, 78, 280, 2, 62, 1, 0, 1}},
        {{1, 1, 3, 280, 0}, {1, 0, 3, 0, 77, 140, 4, 4, 1, 1, 1}},
        {{1, 1, 3, 280, 51}, {1, 0, 3, 0, 77, 140, 1, 52, 1, 1, 1}},
        {{1, 1, 0, 280, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 0, 0, 280, -5}, {1, 1, 0, 0, 77, 280, 8, 8, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        Tk1V1ShieldPlan p;
        ASSERT_EQ(tk1_v1_action_shield_plan_f0403_pc34(&c.in, &p), 1);
        EXPECT_EQ(std::memcmp(&p, &c.out, sizeof p), 0)
            << "mana " << c.in.mana << " shield " << c.in.current_shield << ": paid " << p.paid
            << " spent " << p.mana_spent << " increment " << p.increment << " new "
            << p.new_shield;
    }
    const Tk1V1ShieldInput powerless{1, 1, 10, 0, 0};
    Tk1V1ShieldPlan p;
    EXPECT_EQ(tk1_v1_action_shield_plan_f0403_pc34(&powerless, &p), 0);
}

TEST(Tk1ActionPlans, ProjectileSpellPowerFollowsTheManaPaid) {
    struct Case {
        Tk1V1ProjectileSpellInput in;
        int32_t subtype, attack_type, base, kinetic, cost, spent, left, step, poison;
    };
    // The cost is 7 minus the level, with a negative level counting as 0 and level 6 costing 1.
    // Too little mana is still spent and buys a share of the base: 150 / 6 = 25, which the
    // low-power bonus lifts to 28 while the step energy drops from 10 to 9. The fourth input is
    // the mana pool, and a larger one lowers the step: 0 gives 10, 16 gives 8 and 80 gives 2. For
    // INVOKE the fifth input adds to a base of 100, and the last one picks the subtype.
    const Case cases[] = {
        // Level 1 costs 6: one point of mana buys 150 / 6.
        {{kFireball, 1, 1, 0, 0, 0}, 128, 1, 150, 28, 6, 1, 0, 9, 0},
        {{kFireball, 1, 0, 0, 0, 0}, 128, 1, 150, 5, 6, 0, 0, 9, 0},
        {{kFireball, 6, 20, 80, 0, 0}, 128, 1, 150, 150, 1, 1, 19, 2, 0},
        {{23, 0, 7, 16, 0, 0}, 130, 7, 180, 180, 7, 7, 0, 8, 0},
        {{kInvoke, 6, 9, 0, 27, 0}, 134, 0, 127, 127, 1, 1, 8, 10, 90},
        {{kInvoke, 6, 9, 0, 0, 1}, 135, 0, 100, 100, 1, 1, 8, 10, 90},
        {{kInvoke, 6, 9, 0, 0, 2}, 131, 5, 100, 100, 1, 1, 8, 10, 0},
        {{kInvoke, 6, 9, 0, 0, 5}, 128, 1, 100, 100, 1, 1, 8, 10, 0},
        {{40, -3, 9, 0, 0, 0}, 128, 1, 250, 250, 7, 7, 2, 10, 0},
    };
    for (const Case &c : cases) {
        Tk1V1ProjectileSpellPlan p;
        ASSERT_EQ(tk1_v1_action_projectile_spell_plan_f0407_pc34(&c.in, &p), 1);
        SCOPED_TRACE(testing::Message() << "action " << c.in.action << " mana " << c.in.mana);
        EXPECT_EQ(p.subtype, c.subtype);
        EXPECT_EQ(p.attack_type, c.attack_type);
        EXPECT_EQ(p.base_power, c.base);
        EXPECT_EQ(p.kinetic_energy, c.kinetic);
        EXPECT_EQ(p.mana_cost, c.cost);
        EXPECT_EQ(p.mana_spent, c.spent);
        EXPECT_EQ(p.mana_left, c.left);
        EXPECT_EQ(p.step_energy, c.step);
        EXPECT_EQ(p.poison_attack, c.poison);
        EXPECT_EQ(p.attack, 90);
        EXPECT_EQ(p.use_charge, 1);
    }
    // A large mana pool lowers the bar of the low-power bonus: 25 launches as 25.
    Tk1V1ProjectileSpellInput in{kFireball, 1, 1, 320, 0, 0};
    Tk1V1ProjectileSpellPlan p;
    ASSERT_EQ(tk1_v1_action_projectile_spell_plan_f0407_pc34(&in, &p), 1);
    EXPECT_EQ(p.kinetic_energy, 25);
    EXPECT_EQ(p.step_energy, 2);
    // The roll picks one of six INVOKE outcomes, so 6 is the first value out of range and is
    // refused rather than wrapped.
    in.roll_0_5 = 6;
    in.action = kInvoke;
    EXPECT_EQ(tk1_v1_action_projectile_spell_plan_f0407_pc34(&in, &p), 0);
    in.action = kChop;
    EXPECT_EQ(tk1_v1_action_projectile_spell_plan_f0407_pc34(&in, &p), 0);
}

TEST(Tk1ActionPlans, FrightAndWindowRolls) {
    struct Case {
        Tk1V1FrightInput in;
        int ok;
        Tk1V1FrightPlan out;
    };
    // The second input adds to the action's base to give the range: 6 + 3 = 9, so rolls 0 to 8 are
    // accepted, and a negative addition counts as 0. A roll below the resistance halves the
    // experience, 20 to 10, and causes no fear. Otherwise fear lasts (16 - resistance) x 4 /
    // movement ticks: 11 x 4 / 4 = 11, or 64 with resistance 0 and one tick. Refused rows expect a
    // cleared record.
    const Case cases[] = {
        {{4, 3, 5, 7, 4}, 1, {1, 6, 9, 9, 20, 0, 1, 11}},
        {{4, 3, 5, 4, 4}, 1, {1, 6, 9, 9, 10, 1, 0, 0}},   // roll below the resistance
        {{22, 0, 15, 0, 4}, 1, {1, 12, 12, 12, 22, 1, 0, 0}},
        {{37, -2, 0, 6, 0}, 1, {1, 7, 7, 7, 35, 0, 1, 64}},  // slow creature counts 1 tick
        {{8, 0, 0, 3, 1}, 0, {}},                            // roll not below the range
        {{8, 0, 0, -1, 1}, 0, {}},
        {{kChop, 5, 0, 0, 1}, 0, {}},
    };
    for (const Case &c : cases) {
        Tk1V1FrightPlan p;
        ASSERT_EQ(tk1_v1_action_fright_plan_f0401_pc34(&c.in, &p), c.ok) << c.in.action;
        EXPECT_EQ(std::memcmp(&p, &c.out, sizeof p), 0)
            << "action " << c.in.action << " roll " << c.in.roll << ": xp " << p.experience
            << " fear " << p.fear_time;
    }
    // The range helper uses the same sum as the plan, 6 + 4 = 10, so a roll drawn below its result
    // is one the plan accepts. For an action that frightens nothing it returns 0, which leaves no
    // valid roll.
    EXPECT_EQ(tk1_v1_action_fright_random_range_f0401_pc34(41, 4), 10);
    EXPECT_EQ(tk1_v1_action_fright_random_range_f0401_pc34(kChop, 4), 0);

    EXPECT_EQ(tk1_v1_action_window_random_range_f0407_pc34(-1), 8);
    EXPECT_EQ(tk1_v1_action_window_random_range_f0407_pc34(3), 11);
    // The range is 8 plus the level, with a negative level counted as 0. At level 3 the highest
    // valid roll is therefore 10, which is tried here, and 11 must fail.
    Tk1V1WindowInput window_in{3, 10};
    Tk1V1WindowPlan window;
    ASSERT_EQ(tk1_v1_action_window_plan_f0407_pc34(&window_in, &window), 1);
    EXPECT_EQ(window.range, 11);
    EXPECT_EQ(window.duration, 15);
    EXPECT_EQ(window.event_type, 73);
    window_in.roll = 11;
    EXPECT_EQ(tk1_v1_action_window_plan_f0407_pc34(&window_in, &window), 0);

    Tk1V1LightPlan light;
    ASSERT_EQ(tk1_v1_action_light_plan_f0407_pc34(&light), 1);
    EXPECT_EQ(light.light_added, 12);
    EXPECT_EQ(light.event_type, 70);
    EXPECT_EQ(light.expiry_light_change, -2);
    EXPECT_EQ(light.delay, 2500);
    EXPECT_EQ(tk1_v1_action_light_plan_f0407_pc34(nullptr), 0);
}

TEST(Tk1ActionPlans, FreezeLifeAndCharges) {
    struct Case {
        Tk1V1FreezeLifeObjectInput in;
        Tk1V1FreezeLifeObjectPlan out;
    };
    // The subtype decides how much is added: 42 gives 30 ticks and 43 gives 125, and both use up
    // the object. Other objects give 70 and may spend a charge instead. The total stops at 200, so
    // 100 + 125 gives 200, and a negative starting count is treated as 0.
    const Case cases[] = {
        {{0, 10, 3, 0, 42}, {1, 30, 30, 1, 0, 10, 3}},
        {{100, 10, 3, 0, 43}, {1, 125, 200, 1, 0, 10, 3}},
        {{-20, 5, 4, 2, 0}, {1, 70, 70, 0, 1, 5, 4}},
        {{0, 5, 4, 0, 0}, {1, 70, 70, 0, 0, 5, 4}},    // no charges left
        {{0, 8, 4, 3, 0}, {1, 70, 70, 0, 0, 8, 4}},    // potions carry none
        {{0, -1, -1, 3, 0}, {1, 70, 70, 0, 0, -1, -1}},
    };
    for (const Case &c : cases) {
        Tk1V1FreezeLifeObjectPlan p;
        ASSERT_EQ(tk1_v1_action_freeze_life_object_plan_f0407_pc34(&c.in, &p), 1);
        EXPECT_EQ(std::memcmp(&p, &c.out, sizeof p), 0)
            << "subtype " << c.in.junk_subtype << " type " << c.in.thing_type;
    }
    // The shorter planner must give the same amount, cap and consume flag as the object one: 180 +
    // 30 is cut to 200.
    const Tk1V1FreezeLifeInput plain{180, 42};
    Tk1V1FreezeLifePlan plan;
    ASSERT_EQ(tk1_v1_action_freeze_life_plan_f0407_pc34(&plain, &plan), 1);
    EXPECT_EQ(plan.amount, 30);
    EXPECT_EQ(plan.new_ticks, 200);
    EXPECT_EQ(plan.consume_object, 1);

    Tk1V1ChargeInput charge_in{6, 2, 0};
    Tk1V1ChargePlan charge;
    ASSERT_EQ(tk1_v1_action_f0405_charge_plan_pc34(&charge_in, &charge), 1);
    // A plan with no charge to use is a success, so the caller must read use_charge and not only
    // the return value. The two inputs after it are refused.
    EXPECT_EQ(charge.use_charge, 0);
    charge_in = {7, 2, 5};
    EXPECT_EQ(tk1_v1_action_f0405_charge_plan_pc34(&charge_in, &charge), 0);
    charge_in = {10, -1, 5};
    EXPECT_EQ(tk1_v1_action_f0405_charge_plan_pc34(&charge_in, &charge), 0);
}

TEST(Tk1ActionPlans, FlipClimbDirectionAndThrow) {
    for (int coin : {0, 1}) {
        const Tk1V1FlipInput in{coin};
        Tk1V1FlipPlan p;
        ASSERT_EQ(tk1_v1_action_flip_plan_f0407_pc34(&in, &p), 1);
        EXPECT_STREQ(p.message, coin ? "IT COMES UP HEADS." : "IT COMES UP TAILS.");
    }
    const Tk1V1FlipInput bad{2};
    Tk1V1FlipPlan flip;
    EXPECT_EQ(tk1_v1_action_flip_plan_f0407_pc34(&bad, &flip), 0);

    struct Climb {
        Tk1V1ClimbDownInput in;
        int32_t try_move, moved, refused;
    };
    // The plan is asked twice. The first call, with no attempt made yet, answers try_move; the
    // second, with the third input set, turns the outcome in the fourth into moved or refused.
    // Exactly one of the three flags is set in each row.
    const Climb climbs[] = {
        {{1, 0, 0, 0}, 1, 0, 0}, {{1, 0, 1, 1}, 0, 1, 0}, {{1, 0, 1, 0}, 0, 0, 1},
        {{1, 1, 0, 0}, 0, 0, 1}, {{0, 0, 0, 0}, 0, 0, 1},
    };
    for (const Climb &c : climbs) {
        Tk1V1ClimbDownPlan p;
        ASSERT_EQ(tk1_v1_action_climb_down_plan_f0407_pc34(&c.in, &p), 1);
        EXPECT_EQ(p.try_move, c.try_move);
        EXPECT_EQ(p.moved, c.moved);
        EXPECT_EQ(p.refused, c.refused);
    }

    struct Direction {
        Tk1V1DirectionInput in;
        int32_t direction, right, tx, ty;
    };
    // Directions run clockwise from 0: y - 1, x + 1, y + 1, x - 1, so from (5, 5) direction 3
    // targets (4, 5). For THROW the right side holds when the cell is one or two steps clockwise
    // from the direction. That is cells 1 and 2 for direction 0, and cells 0 and 1 for direction
    // 3, where the count wraps past 3.
    const Direction directions[] = {
        {{35, 5, 5, 0, 1, 0}, 1, 0, 6, 5},  // FLUXCAGE: the champion's facing
        {{43, 5, 5, 2, 1, 0}, 2, 0, 5, 6},  // FUSE: the party's
        {{kThrow, 5, 5, 0, 3, 1}, 0, 1, 5, 4},
        {{kThrow, 5, 5, 0, 3, 2}, 0, 1, 5, 4},
        {{kThrow, 5, 5, 0, 3, 3}, 0, 0, 5, 4},
        {{kThrow, 5, 5, 3, 0, 0}, 3, 1, 4, 5},
        {{kThrow, 5, 5, 3, 0, 1}, 3, 1, 4, 5},
        {{kThrow, 5, 5, 3, 0, 2}, 3, 0, 4, 5},
    };
    for (const Direction &c : directions) {
        Tk1V1DirectionPlan p;
        ASSERT_EQ(tk1_v1_action_direction_plan_f0407_pc34(&c.in, &p), 1);
        SCOPED_TRACE(testing::Message() << "action " << c.in.action << " cell "
                                        << c.in.champion_cell);
        EXPECT_EQ(p.direction, c.direction);
        EXPECT_EQ(p.turn_champion, 1);
        EXPECT_EQ(p.right_side, c.right);
        EXPECT_EQ(p.target_x, c.tx);
        EXPECT_EQ(p.target_y, c.ty);
    }
    const Tk1V1DirectionInput chop{kChop, 0, 0, 0, 0, 0};
    Tk1V1DirectionPlan direction;
    EXPECT_EQ(tk1_v1_action_direction_plan_f0407_pc34(&chop, &direction), 0);

    // One record is carried through three stages: an empty hand, an object not yet thrown, and an
    // object thrown. The hand may be cleared only in the last, otherwise an object that failed to
    // launch would be lost.
    Tk1V1ThrowInput throw_in{5, 5, 1, 1, 2, 0, 0};
    Tk1V1ThrowPlan t;
    ASSERT_EQ(tk1_v1_action_throw_plan_f0407_pc34(&throw_in, &t), 1);
    EXPECT_EQ(t.nothing_to_throw, 1);
    EXPECT_EQ(t.thrown, 0);
    throw_in.has_object = 1;
    ASSERT_EQ(tk1_v1_action_throw_plan_f0407_pc34(&throw_in, &t), 1);
    EXPECT_EQ(t.has_object, 1);
    EXPECT_EQ(t.clear_hand, 0);
    EXPECT_EQ(t.value_20, 0);
    throw_in.thrown = 1;
    ASSERT_EQ(tk1_v1_action_throw_plan_f0407_pc34(&throw_in, &t), 1);
    EXPECT_EQ(t.thrown, 1);
    EXPECT_EQ(t.clear_hand, 1);
    EXPECT_EQ(t.value_20, 20);
    EXPECT_EQ(t.direction, 1);
    EXPECT_EQ(t.right_side, 1);
}

TEST(Tk1ActionPlans, ClosedDoorBlows) {
    struct Case {
        Tk1V1ClosedDoorMeleeInput in;
        int32_t breaking, hit;
    };
    // The action alone decides door_breaking; a hit also needs at least one of the other two
    // inputs. CHOP and action 30 each have one of them, action 7 has neither, and action 9 is no
    // door breaker even with both.
    const Case cases[] = {
        {{kChop, 1, 0}, 1, 1}, {{30, 0, 1}, 1, 1}, {{7, 0, 0}, 1, 0},
        {{9, 1, 1}, 0, 0},     {{31, 1, 1}, 0, 0}, {{43, 1, 1}, 0, 0},
    };
    for (const Case &c : cases) {
        Tk1V1ClosedDoorMeleePlan p;
        ASSERT_EQ(tk1_v1_action_closed_door_melee_plan_f0407_pc34(&c.in, &p), 1);
        EXPECT_EQ(p.door_breaking, c.breaking) << c.in.action;
        EXPECT_EQ(p.door_hit, c.hit) << c.in.action;
        EXPECT_EQ(p.destruction_delay, c.hit ? 2 : 0);
        EXPECT_EQ(p.hit_value, c.hit ? 6 : 0);
    }

    struct Destruction {
        Tk1V1ClosedDoorDestructionInput in;
        int32_t destroy, time;
    };
    // An attack equal to the door's defence is enough: 50 against 50 destroys it at 100 + 2 = 102,
    // and 49 does not. A delay of 0 also means no destruction, however strong the attack.
    const Destruction destructions[] = {
        {{1, 1, 50, 50, 2, 100, 3, 4, 5}, 1, 102},
        {{1, 1, 49, 50, 2, 100, 3, 4, 5}, 0, 0},
        {{1, 0, 99, 50, 2, 100, 3, 4, 5}, 0, 0},
        {{0, 1, 99, 50, 2, 100, 3, 4, 5}, 0, 0},
        {{1, 1, 99, 50, 0, 100, 3, 4, 5}, 0, 0},
    };
    for (const Destruction &c : destructions) {
        Tk1V1ClosedDoorDestructionPlan p;
        ASSERT_EQ(tk1_v1_action_closed_door_destruction_plan_f0232_pc34(&c.in, &p), 1);
        EXPECT_EQ(p.destroy, c.destroy);
        EXPECT_EQ(p.time, c.time);
        // The place and the door state are filled in even when the door survives, so only destroy
        // tells whether the event should be made.
        EXPECT_EQ(p.map, 3);
        EXPECT_EQ(p.x, 4);
        EXPECT_EQ(p.y, 5);
        EXPECT_EQ(p.door_state, 5);
    }
}

TEST(Tk1ActionPlans, ActuatorChangesOneSquareByte) {
    // A 3 x 2 map stored column by column: (x, y) at x x 2 + y.
    constexpr uint8_t kWall = 0x00, kCorridor = 0x20, kPitClosed = 0x40, kDoorOpen = 0x80;
    constexpr uint8_t kDoorClosed = 0x84, kFakeWall = 0xC0, kTeleporterOpen = 0xA8;
    struct Case {
        const char *what;
        uint8_t before;
        int32_t bits, effect;
        uint8_t after;
        int32_t old_value, new_value, changed;
    };
    // The top three bits of a square hold its type and the low five its details, which a type
    // change keeps: 0x30 cleared to a wall leaves 0x10. Effects are 1 set, 2 clear and 3 toggle,
    // where set opens and clear closes. Old and new values are the type number for walls,
    // corridors and fake walls, the state for doors, and the open bit for pits and teleporters.
    // changed reports door movement only, so a toggled wall gives 0 although its byte differs.
    const Case cases[] = {
        {"wall toggled", kWall, 8, 3, kCorridor, 0, 1, 0},
        {"corridor toggled as a wall", kCorridor, 8, 3, kWall, 1, 0, 0},
        {"fake wall toggled as a wall", kFakeWall, 8, 3, kWall, 6, 0, 0},
        {"wall cleared", kCorridor | 0x10, 8, 2, 0x10, 1, 0, 0},
        {"corridor cleared to a fake wall", kCorridor, 32, 2, kFakeWall, 1, 6, 0},
        {"fake wall toggled", kFakeWall, 4, 3, kCorridor, 6, 1, 0},
        {"open door closed", kDoorOpen, 1, 3, kDoorClosed, 0, 4, 1},
        {"half-open door toggled open", 0x82, 1, 3, kDoorOpen, 2, 0, 1},
        {"closed door cleared", kDoorClosed, 1, 2, kDoorClosed, 4, 4, 0},
        {"pit opened", kPitClosed, 2, 1, kPitClosed | 0x08, 0, 1, 0},
        {"teleporter toggled", kTeleporterOpen, 16, 3, 0xA0, 1, 0, 0},
        {"door bit before the others", kDoorOpen, 1 | 8, 2, kDoorClosed, 0, 4, 1},
        {"pit bit before wall", kPitClosed, 2 | 8, 1, kPitClosed | 0x08, 0, 1, 0},
    };
    for (const Case &c : cases) {
        uint8_t map[6] = {0, 0, 0, 0, 0, 0};
        // Column 2 of height 2 starts at index 4, so (2, 1) is the last byte, 5. Mixing up width
        // and height would write elsewhere and show in the loop over the other five bytes.
        map[2 * 2 + 1] = c.before;
        const SensorActuatorDispatch_Compat d{1, 2, 1, 0, 0, c.bits, c.effect, c.effect - 1};
        Tk1V1ActuatorResult r;
        ASSERT_EQ(tk1_v1_actuator_execute_dispatch_pc34(&d, map, 3, 2, &r), 1) << c.what;
        EXPECT_EQ(map[5], c.after) << c.what;
        EXPECT_EQ(r.old_value, c.old_value) << c.what;
        EXPECT_EQ(r.new_value, c.new_value) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        EXPECT_EQ(r.x, 2);
        EXPECT_EQ(r.y, 1);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(map[i], 0) << c.what << " byte " << i;
    }

    struct Refused {
        const char *what;
        SensorActuatorDispatch_Compat d;
    };
    const Refused refused[] = {
        {"inactive", {0, 0, 0, 0, 0, 8, 1, 0}},
        {"x outside", {1, 3, 0, 0, 0, 8, 1, 0}},
        {"y outside", {1, 0, 2, 0, 0, 8, 1, 0}},
        {"negative", {1, -1, 0, 0, 0, 8, 1, 0}},
        {"no target bit", {1, 0, 0, 0, 0, 64, 1, 0}},
        {"effect 0", {1, 0, 0, 0, 0, 8, 0, 0}},
        {"effect 4", {1, 0, 0, 0, 0, 8, 4, 0}},
    };
    for (const Refused &c : refused) {
        // The map is filled with a nonzero pattern, so a refused call that clears or alters even
        // one square is noticed.
        uint8_t map[6] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
        Tk1V1ActuatorResult r;
        EXPECT_EQ(tk1_v1_actuator_execute_dispatch_pc34(&c.d, map, 3, 2, &r), 0) << c.what;
        EXPECT_EQ(r.ok, 0);
        for (uint8_t b : map) EXPECT_EQ(b, 0x11) << c.what;
    }
}

TEST(Tk1ActionPlans, DoorAnimationStepsOneStateAtATime) {
    uint8_t map[4] = {0x80, 0x84, 0x20, 0x20};  // 2 x 2
    // The step returns 1 only while more steps remain, so the loop body sees states 3, 2 and 1.
    // The call that reaches 0 moves the door but ends the loop, and the extra push below records
    // that last state.
    std::vector<int> states;
    while (tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 0, 1, 0)) states.push_back(map[1] & 7);
    states.push_back(map[1] & 7);
    EXPECT_EQ(states, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(map[1], 0x80);
    // A door already at its target also returns 0 and stays as it is.
    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 0, 1, 0), 0);

    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 0, 0, 2), 1);
    EXPECT_EQ(map[0], 0x81);
    // Opening to closing works in the same way: the second step arrives at state 2, so it returns
    // 0 even though the byte has just changed. A caller can't take 0 to mean that nothing moved.
    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 0, 0, 2), 0);
    EXPECT_EQ(map[0], 0x82);

    // An x outside the map, a target state beyond the three state bits and a null map also return
    // 0, the same answer as a finished animation.
    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 2, 0, 0), 0);
    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(map, 2, 2, 0, 0, 8), 0);
    EXPECT_EQ(tk1_v1_actuator_door_animation_step_pc34(nullptr, 2, 2, 0, 0, 0), 0);
}

/*
 * Runs the combat rules for armour, ammunition, launch cells, wound choice and the first behaviour
 * events of creature groups against literal expected values. The table and arithmetic rules take
 * plain values, while the thing lookups need a dungeon: things are added to a builder, chained and
 * only then loaded, and the references the builder returned are what the lookups receive. The
 * bootstrap tests work on a whole world and pass a callback that tells where a group stands. It
 * counts its calls through the host pointer, so a test sees how many groups were looked up.
 */
#include "tk1/rules/tk1_combat_rules.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"

namespace {

// Weapon types used below, with their classes.
constexpr int kBow = 25;     // class 20
constexpr int kSling = 29;   // class 39
constexpr int kArrow = 27;   // class 10
constexpr int kStone = 30;   // class 11
constexpr int kSword = 8;    // class 2

}  // namespace

TEST(Tk1CombatRules, ArmourRowsAndTypesOutsideTheTable) {
    struct Case {
        int type;
        Tk1ArmourInfo info;
    };
    const Case cases[] = {
        {0, {3, 5, 1}}, {28, {11, 22, 133}}, {49, {141, 160, 4}}, {57, {2, 3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Tk1ArmourInfo out{};
        EXPECT_EQ(tk1_armour_info_pc34(c.type, &out), 1);
        EXPECT_EQ(out.weight, c.info.weight);
        EXPECT_EQ(out.armour_strength, c.info.armour_strength);
        EXPECT_EQ(out.defence_bits, c.info.defence_bits);
    }
    // Type 57 still has a row and 58 does not, so these probe the end of the table and both far
    // sides. The output starts at 9 so that the zeros prove a failed lookup clears the strength
    // and the bits, not just returns 0.
    for (int type : {58, -1, 255}) {
        Tk1ArmourInfo out{9, 9, 9};
        EXPECT_EQ(tk1_armour_info_pc34(type, &out), 0);
        EXPECT_EQ(out.armour_strength, 0);
        EXPECT_EQ(out.defence_bits, 0);
    }
}

TEST(Tk1CombatRules, ArmourDefenceAgainstSharpAttacks) {
    struct Case {
        Tk1ArmourPair pair;
        int sharp;
        int32_t defence;
    };
    const Case cases[] = {
        {{35, 132}, 0, 35},  // a shield, blunt
        {{35, 132}, 1, 35},  // resistance 4: (4 + 4) / 8 keeps it whole
        {{3, 3}, 1, 2},      // 3 x 7 >> 3
        {{100, 0}, 1, 50},   // no resistance halves it
        {{100, 7}, 1, 137},  // full resistance adds three eighths
    };
    // Against a sharp attack the strength is multiplied by the low three defence bits plus 4, then
    // shifted right by 3. For 132 only the 4 in the low bits counts, so 35 x 8 >> 3 stays 35; for
    // 7 it is 100 x 11 >> 3 = 137. A blunt attack uses the strength as it is.
    for (const Case &c : cases) EXPECT_EQ(tk1_armor_defense(&c.pair, c.sharp), c.defence);
    EXPECT_EQ(tk1_armor_defense(nullptr, 1), 0);
}

TEST(Tk1CombatRules, ArmourAndWeaponThingsOfADungeon) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    const uint16_t mail = d.builder.add_armour({.type = 57});
    const uint16_t shield = d.builder.add_armour({.type = 31});
    const uint16_t bow = d.builder.add_weapon({.type = kBow});
    const uint16_t sling = d.builder.add_weapon({.type = kSling});
    const uint16_t arrow = d.builder.add_weapon({.type = kArrow});
    const uint16_t stone = d.builder.add_weapon({.type = kStone});
    const uint16_t sword = d.builder.add_weapon({.type = kSword});
    d.builder.chain({mail, shield, bow, sling, arrow, stone, sword});
    gktest::LoadedDungeon l(d.builder);
    ASSERT_EQ(l.ok, 1);

    // The lookup goes from the thing to its type and then to the table row, so the mail of type 57
    // must give the same 2, 3, 3 as the row tested directly above.
    Tk1ArmourInfo info{};
    EXPECT_EQ(tk1_v1_dungeon_get_armour_info_pc34(&l.t, mail, &info), 1);
    EXPECT_EQ(info.weight, 2);
    EXPECT_EQ(info.armour_strength, 3);
    EXPECT_EQ(info.defence_bits, 3);
    // The cell bits of a listed thing do not matter.
    EXPECT_EQ(tk1_v1_dungeon_get_armour_info_pc34(&l.t, (uint16_t)(mail | 0xC000), &info), 1);
    // A thing of another category is refused even though it is listed, and the strength left by
    // the mail is overwritten with 0.
    EXPECT_EQ(tk1_v1_dungeon_get_armour_info_pc34(&l.t, sword, &info), 0);
    EXPECT_EQ(info.armour_strength, 0);
    EXPECT_EQ(tk1_v1_dungeon_get_armour_info_pc34(&l.t, 0xFFFE, &info), 0);

    int32_t defence = -1;
    EXPECT_EQ(tk1_v1_dungeon_get_armour_defense_f0143_pc34(&l.t, mail, 0, &defence), 1);
    EXPECT_EQ(defence, 3);
    EXPECT_EQ(tk1_v1_dungeon_get_armour_defense_f0143_pc34(&l.t, mail, 1, &defence), 1);
    EXPECT_EQ(defence, 2);
    EXPECT_EQ(tk1_v1_dungeon_get_armour_defense_f0143_pc34(&l.t, shield, 1, &defence), 1);
    EXPECT_EQ(defence, 35);
    // The bow has no armour value, so the call must replace the shield's 35 with 0. A caller that
    // ignores the return value then adds no stale defence.
    EXPECT_EQ(tk1_v1_dungeon_get_armour_defense_f0143_pc34(&l.t, bow, 1, &defence), 0);
    EXPECT_EQ(defence, 0);

    struct Pair {
        uint16_t launcher, ammunition;
        int compatible;
    };
    const Pair pairs[] = {
        {bow, arrow, 1}, {sling, stone, 1}, {sling, arrow, 0}, {bow, stone, 0},
        {sword, arrow, 0}, {bow, mail, 0}, {mail, arrow, 0},
    };
    // Both things must be weapons and their classes must belong together: arrows go with the bow,
    // stones with the sling. The sword is a weapon but launches nothing, and armour on either side
    // gives 0.
    for (const Pair &p : pairs)
        EXPECT_EQ(tk1_champion_ammunition_compatible_f0294_pc34(&l.t, p.launcher, p.ammunition), p.compatible)
            << p.launcher << " " << p.ammunition;
}

TEST(Tk1CombatRules, SkillBonusByWeaponClass) {
    struct Case {
        int weapon_class;
        int32_t bonus;
    };
    // SWING 1, THROW 10, SHOOT 100: the sum names the skills that help.
    const Case cases[] = {{0, 1}, {2, 11}, {1, 10}, {15, 10}, {16, 100}, {111, 100}, {112, 0}, {-1, 0}};
    // The cases sit on the borders of the class ranges: 15 is the last that only throws, 16 and
    // 111 both shoot, and 112 and -1 get nothing. Class 2 gains from two skills, hence 1 + 10 =
    // 11.
    for (const Case &c : cases)
        EXPECT_EQ(tk1_champion_f0312_skill_level_bonus_pc34(c.weapon_class, 1, 10, 100), c.bonus)
            << c.weapon_class;
}

TEST(Tk1CombatRules, RangedShotNeedsSuitableAmmunition) {
    Tk1WeaponInfo sling, bow, arrow, stone;
    tk1_weapon_info_pc34(kSling, &sling);
    tk1_weapon_info_pc34(kBow, &bow);
    tk1_weapon_info_pc34(kArrow, &arrow);
    tk1_weapon_info_pc34(kStone, &stone);
    Tk1RangedShootPlan plan{};

    EXPECT_EQ(tk1_ranged_shoot_resolve_pc34(&sling, &arrow, 0x1400, 0, 0, 3, &plan), 0);
    EXPECT_EQ(plan.no_ammunition, 1);
    EXPECT_EQ(plan.ok, 0);
    EXPECT_EQ(tk1_ranged_shoot_resolve_pc34(&sling, nullptr, 0x1400, 0, 0, 3, &plan), 0);
    EXPECT_EQ(plan.no_ammunition, 1);

    // The same plan object is used again after two refusals, so this call must also clear the
    // no_ammunition flag they set. The argument before the plan is the skill level, which enters
    // the attack as 2 x (3 + 50) = 106.
    ASSERT_EQ(tk1_ranged_shoot_resolve_pc34(&sling, &stone, 0x1401, 0, 1, 3, &plan), 1);
    EXPECT_EQ(plan.no_ammunition, 0);
    EXPECT_EQ(plan.ammunition_thing, 0x1401);
    EXPECT_EQ(plan.step_energy, 7);
    EXPECT_EQ(plan.kinetic_energy, 20 + 18);
    EXPECT_EQ(plan.attack, 2 * (3 + 0x32));
    EXPECT_EQ(plan.direction, 1);
    EXPECT_EQ(plan.disabled_ticks, 14);
    EXPECT_EQ(plan.stamina, 3);
    EXPECT_EQ(plan.skill, 11);

    ASSERT_EQ(tk1_ranged_shoot_resolve_pc34(&bow, &arrow, 0x1402, 2, 0, 0, &plan), 1);
    EXPECT_EQ(plan.launch_cell, 1);
    EXPECT_EQ(plan.step_energy, 4);
}

TEST(Tk1CombatRules, LaunchCellFollowsTheChampionsSide) {
    Tk1WeaponInfo bow, arrow;
    tk1_weapon_info_pc34(kBow, &bow);
    tk1_weapon_info_pc34(kArrow, &arrow);
    // Facing north, the cells 0 and 3 are the left side and shoot from the
    // facing's own cell; facing east everything turns one cell round.
    const int north[4] = {0, 1, 1, 0};
    const int east[4] = {1, 1, 2, 2};
    // The side is the cell relative to the facing, (cell - direction) & 3: 0 and 3 shoot from the
    // facing's own cell, 1 and 2 from the next one. Facing east, cell 3 becomes 2 and shoots from
    // cell 2, while cell 0 becomes 3 and shoots from cell 1.
    for (int cell = 0; cell < 4; ++cell) {
        Tk1RangedShootPlan plan{};
        ASSERT_EQ(tk1_ranged_shoot_resolve_pc34(&bow, &arrow, 0, cell, 0, 0, &plan), 1);
        EXPECT_EQ(plan.launch_cell, north[cell]) << cell;
        ASSERT_EQ(tk1_ranged_shoot_resolve_pc34(&bow, &arrow, 0, cell, 1, 0, &plan), 1);
        EXPECT_EQ(plan.launch_cell, east[cell]) << cell;
    }
}

TEST(Tk1CombatRules, AllowedWoundsOfACreatureBlow) {
    struct Case {
        uint16_t random_value;
        uint16_t probabilities;
        uint16_t mask;
    };
    const Case cases[] = {
        {0x000E, 0xFD40, 0},   // below 16, bit 0 clear: no wound
        {0x000F, 0xFD40, 1},   // below 16, bit 0 set: the ready hand
        {0x0080, 0xFD40, 0},   // bit 7 is not looked at
        {0x0010, 0xFD40, 32},  // threshold 0 meets 0
        {0x0015, 0xFD40, 8},   // 5 passes 0 and 4, meets 13
        {0x0035, 0x0000, 4},   // nothing meets 5: the last mask
        {0x0074, 0x0500, 8},
    };
    // When bits 4 to 6 are all clear, bit 0 alone decides. Otherwise the low four bits are held
    // against the four nibbles of the probabilities, lowest nibble first, and the first nibble not
    // below them picks the mask. With 0x0500 the nibbles are 0, 0, 5, 0, so the value 4 stops at
    // the third one, mask 8.
    for (const Case &c : cases)
        EXPECT_EQ(tk1_f0230_allowed_wound_pc34(c.random_value, c.probabilities), c.mask)
            << std::hex << c.random_value << " " << c.probabilities;
}

namespace {

// The caller's map of the standard fixture: group 0 on map 0, group 1 on
// map 1; any other group is nowhere.
int fixture_group_square(void *host, int group, int32_t *map, int32_t *x, int32_t *y) {
    // Counted before the group is examined, so a query for a group that is nowhere counts too.
    ++*static_cast<int *>(host);
    using S = gktest::StandardDungeon;
    if (group == 0) {
        *map = 0, *x = S::kGroup0X, *y = S::kGroup0Y;
        return 1;
    }
    if (group == 1) {
        *map = 1, *x = S::kGroup1X, *y = S::kGroup1Y;
        return 1;
    }
    return 0;
}

int behaviour_events_of(const Tk1Timeline &t, int group) {
    int n = 0;
    for (uint32_t i = 0; i < t.count; ++i)
        n += t.events[i].kind == 19 && t.events[i].w6 == group;
    return n;
}

}  // namespace

TEST(Tk1CreatureBootstrap, EveryLivingGroupGetsOneFirstBehaviourEvent) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 500;
    int asked = 0;
    Tk1V1CreatureBootstrapResult r{};
    // The world stands at tick 500 and the events must fire at 501, one tick later. Both groups
    // are alive and placed, so the callback is asked once for each of them.
    ASSERT_EQ(tk1_v1_creature_behavior_bootstrap_pc34(&w, fixture_group_square, &asked, &r), 1);
    EXPECT_EQ(r.living_groups, 2);
    EXPECT_EQ(r.scheduled, 2);
    EXPECT_EQ(r.already, 0);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(w.timeline.count, 2u);

    using S = gktest::StandardDungeon;
    struct Expected {
        int group, type, map, x, y;
    };
    const Expected expected[] = {{0, 9, 0, S::kGroup0X, S::kGroup0Y},
                                 {1, 12, 1, S::kGroup1X, S::kGroup1Y}};
    for (const Expected &x : expected) {
        SCOPED_TRACE(x.group);
        Tk1CreatureInfo info{};
        ASSERT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(x.type, &info), 1);
        const Tk1TimelineEvent *found = nullptr;
        for (uint32_t i = 0; i < w.timeline.count; ++i)
            if (w.timeline.events[i].w6 == x.group) found = &w.timeline.events[i];
        // Must stop the test here when nothing was found, because the lines below read through the
        // pointer. The last match is kept, but with two events in total and one found for both
        // groups there can be no duplicates.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, 19);
        EXPECT_EQ(found->fire_tick, 501u);
        EXPECT_EQ(found->map, x.map);
        EXPECT_EQ(found->x, x.x);
        EXPECT_EQ(found->y, x.y);
        EXPECT_EQ(found->w7, x.type);
        EXPECT_EQ(found->w8, 37);
        EXPECT_EQ(found->w10, 1279 - static_cast<int32_t>(info.movement_ticks));
        EXPECT_EQ(found->w5, 0);
        EXPECT_EQ(found->w9, 0);
    }

    // A second call finds both scheduled and adds nothing.
    asked = 0;
    ASSERT_EQ(tk1_v1_creature_behavior_bootstrap_pc34(&w, fixture_group_square, &asked, &r), 1);
    EXPECT_EQ(r.scheduled, 0);
    EXPECT_EQ(r.already, 2);
    // No square is asked for, which shows that the search for a queued event comes before the
    // callback.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(behaviour_events_of(w.timeline, 0), 1);
    EXPECT_EQ(behaviour_events_of(w.timeline, 1), 1);
}

TEST(Tk1CreatureBootstrap, DeadGroupsUnplacedGroupsAndMissingArguments) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.add_group({.creature_type = 3, .health = {0, 0, 0, 0}});            // all dead
    // count_field holds the number of creatures less one, so 1 means two creatures. The first is
    // dead, and the 7 health of the second must be enough to make the group living.
    s.builder.add_group({.creature_type = 3, .health = {0, 7, 0, 0}, .count_field = 1});
    gktest::TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Group 1 already has a behaviour event in progress (w8 40).
    Tk1TimelineEvent queued{};
    queued.kind = 19;
    queued.fire_tick = 9;
    queued.w6 = 1;
    queued.w8 = 40;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &queued), 1);

    int asked = 0;
    Tk1V1CreatureBootstrapResult r{};
    // Group 2 is dropped as dead and group 1 as already queued, so only groups 0 and 3 reach the
    // callback. An event of kind 19 counts as queued whatever its w8 is: 40 here, against the 37
    // of a first event.
    ASSERT_EQ(tk1_v1_creature_behavior_bootstrap_pc34(&w, fixture_group_square, &asked, &r), 1);
    EXPECT_EQ(r.living_groups, 3);  // groups 0, 1 and 3 (its second creature lives)
    EXPECT_EQ(r.already, 1);
    EXPECT_EQ(r.scheduled, 1);      // group 3 is nowhere, so only group 0
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(behaviour_events_of(w.timeline, 2), 0);
    EXPECT_EQ(behaviour_events_of(w.timeline, 3), 0);

    EXPECT_EQ(tk1_v1_creature_behavior_bootstrap_pc34(nullptr, fixture_group_square, &asked, &r), 0);
    EXPECT_EQ(tk1_v1_creature_behavior_bootstrap_pc34(&w, nullptr, &asked, &r), 0);
    // The counts are cleared on a refused call too; the run before had left 3 here.
    EXPECT_EQ(r.living_groups, 0);
}

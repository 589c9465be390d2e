// Non-melee champion actions on a title A view assembled over the standard
// fixture (party at (1,1) facing east; ALDA in slot 0 faces north, a wall).
#include "gameview/tk1/non_melee_actions_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

// Counts whole-line matches, each comparison adding 0 or 1. The tests use the count and not mere
// presence, so a line logged twice fails too.
int count_logged(const M11GameView *view, const std::string &text) {
    int n = 0;
    for (int i = 0; i < M11_GameView_GetMessageLogCount(view); ++i)
        n += text == M11_GameView_GetMessageLogEntry(view, i);
    return n;
}

// A fresh view with one champion at 40 of 40 mana. The reference points into the view's own party,
// so v has to be declared before alda: members are built in declaration order.
struct ActionView {
    gktest::HandGameView v;
    Tk1Champion &alda;
    ActionView() : alda(v->world.party.champions[0]) {
        v.add_champion(0, "ALDA");
        alda.mana[0] = alda.mana[1] = 40;
    }
};

TEST(NonMeleeActions, FrightActionsWithNobodyInFrontLogTheirLineAndFail) {
    // Pairs each action number with the exact line it logs for the champion's name.
    const struct {
        int action;
        const char *line;
    } cases[] = {{4, "ALDA BLOWS THE HORN"},
                 {8, "ALDA LETS OUT A WAR CRY"},
                 {22, "ALDA ATTEMPTS TO CONFUSE THE FOE"},
                 {37, "ALDA TRIES TO CALM THE BEAST"},
                 {41, "ALDA BRANDISHES A FEARSOME WEAPON"}};
    for (const auto &c : cases) {
        // Built anew for every action, so a count of 1 cannot come from a line of the previous
        // case.
        ActionView a;
        EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, c.action, "ALDA"), 0) << c.action;
        EXPECT_EQ(count_logged(a.v.get(), c.line), 1) << c.action;
    }
}

TEST(NonMeleeActions, HealAtFullHealthKeepsTheManaAndAWoundedChampionIsHealed) {
    ActionView a;
    // Current health is raised to the maximum, which leaves nothing to heal. The action still
    // returns 1 but spends no mana and leaves the experience value of 7 alone.
    a.alda.health[0] = a.alda.health[1];
    int32_t experience = 7;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 36, "ALDA", &experience), 1);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA IS ALREADY AT FULL HEALTH"), 1);
    EXPECT_EQ(a.alda.mana[0], 40);
    EXPECT_EQ(experience, 7);

    // The loss is large enough for the heal to show, but the result may not pass the maximum, so
    // both bounds are checked.
    a.alda.health[0] = 10;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 36, "ALDA", &experience), 1);
    EXPECT_GT(a.alda.health[0], 10);
    EXPECT_LE(a.alda.health[0], a.alda.health[1]);
    EXPECT_LT(a.alda.mana[0], 40);
    // The line must state the health really gained: going from 10 to 18, for example, has to log 8
    // HP.
    EXPECT_EQ(count_logged(a.v.get(), "ALDA HEALED " + std::to_string(a.alda.health[0] - 10) + " HP"), 1);

    a.alda.health[0] = 10;
    // Wounded but without mana: the action again returns 1, this time with its own message and no
    // change in health.
    a.alda.mana[0] = 0;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 36, "ALDA"), 1);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA HAS NO MANA TO HEAL"), 1);
    EXPECT_EQ(a.alda.health[0], 10);
}

TEST(NonMeleeActions, ShootingABowWithoutArrowsClearsTheShotFlag) {
    ActionView a;
    int bow = -1;
    // Looks for the first weapon type whose class lies in 16 to 31 instead of fixing a number. The
    // second loop condition ends the search at the first match, and -1 remains if there is none.
    for (int type = 0; type < 46 && bow < 0; ++type) {
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(type, &info) == 1 && info.weapon_class >= 16 && info.weapon_class <= 31)
            bow = type;
    }
    ASSERT_GE(bow, 0);
    const gktest::StandardDungeon d = gktest::make_standard_dungeon();
    // Rewrites the type in the view's own dungeon record, so the free weapon placed in slot 20
    // next acts as the bow that was found.
    a.v->world.dungeon_things->weapons[tk1_thing_index(d.free_weapons[0])].type = (uint8_t)bow;
    a.alda.slots[20] = d.free_weapons[0];
    // Set beforehand, so the failed shot has to clear it; starting from 0, the last check would
    // prove nothing.
    a.v->refill_after_shoot[0] = 1;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 32, "ALDA"), 0);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA HAS NO AMMUNITION"), 1);
    EXPECT_EQ(a.v->refill_after_shoot[0], 0);
}

TEST(NonMeleeActions, AShieldWithoutManaStillRaisesItsLine) {
    ActionView a;
    a.alda.mana[0] = 0;
    const int32_t before = a.v->world.magic.spell_shield;
    // The return value is left out on purpose of the checks: what counts is that the line appears
    // while the shield strength stays the same.
    m11_perform_non_melee_action(a.v.get(), 0, 33, "ALDA");
    EXPECT_EQ(count_logged(a.v.get(), "ALDA RAISES SPELL SHIELD"), 1);
    EXPECT_EQ(a.v->world.magic.spell_shield, before);

    a.alda.mana[0] = 40;
    // Taken before the paid shield, which must add exactly one timeline event as well as raise the
    // shield and use mana.
    const uint32_t events = a.v->world.timeline.count;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 34, "ALDA"), 1);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA RAISES FIRE SHIELD"), 1);
    EXPECT_LT(a.alda.mana[0], 40);
    EXPECT_GT(a.v->world.magic.fire_shield, 0);
    EXPECT_EQ(a.v->world.timeline.count, events + 1);
}

TEST(NonMeleeActions, LightAndBlockAndUnknownActions) {
    ActionView a;
    const int32_t light = a.v->world.magic.light;
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 38, "ALDA"), 1);
    EXPECT_GT(a.v->world.magic.light, light);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA CREATES MAGICAL LIGHT"), 1);
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 1, "ALDA"), 1);
    // Actions 1 and 17 log the same stance line but answer differently, 1 and 0, so the line is
    // expected twice below.
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 17, "ALDA"), 0);
    EXPECT_EQ(count_logged(a.v.get(), "ALDA TAKES A DEFENSIVE STANCE"), 2);
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 0, 99, "ALDA"), 0);
    // Action 1 worked for slot 0 just above, so the 0 here comes from slot 1 having no champion.
    EXPECT_EQ(m11_perform_non_melee_action(a.v.get(), 1, 1, "NOBODY"), 0);
}

TEST(NonMeleeActions, AFullProjectileListRefusesTheSixtyFirstLaunch) {
    ActionView a;
    int launched = 0;
    // Sixty-one identical launches add up to 60 only if exactly one is refused.
    for (int i = 0; i < 61; ++i)
        launched += m11_spawn_action_projectile_ex(a.v.get(), 0, 0, 1, 50, 20, 0, -1, -1, 0, 0, 0xFFFF, 0);
    EXPECT_EQ(launched, 60);
    EXPECT_EQ(m11_spawn_action_projectile_ex(a.v.get(), 2, 0, 1, 50, 20, 0, -1, -1, 0, 0, 0xFFFF, 0), 0);
}

// A launch whose first move cannot go on the full timeline leaves no
// projectile behind.
TEST(NonMeleeActions, ALaunchTheTimelineCannotTakeIsWithdrawn) {
    ActionView a;
    Tk1Timeline &tl = a.v->world.timeline;
    // Fills the timeline with far-off events at rising ticks: 5000, 5001 and so on, one for each
    // place still free. The assertion also guards the loop, because a failed schedule would not
    // raise the count and the loop would never end.
    while (tl.count < (uint32_t)kTk1TimelineCapacity) {
        Tk1TimelineEvent e{};
        e.kind = 1;
        e.fire_tick = 5000 + tl.count;
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&tl, &e), 1);
    }
    const int32_t before = a.v->world.projectiles.count;
    EXPECT_EQ(m11_spawn_action_projectile_ex(a.v.get(), 0, 0, 1, 50, 20, 0, -1, -1, 0, 0, 0xFFFF, 0), 0);
    EXPECT_EQ(a.v->world.projectiles.count, before);
    // The count alone could be right while a slot still carries the live mark, so every slot is
    // looked at as well.
    for (const Tk1Projectile &p : a.v->world.projectiles.slots) EXPECT_FALSE(p.live);
}

}  // namespace

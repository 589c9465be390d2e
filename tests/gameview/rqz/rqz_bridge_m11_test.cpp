// The running title B game as the view presents it: the blows the runtime
// shows on the champions' boxes, held long enough to read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/rqz_running_game.h"

namespace {

class RqzBlowsShown : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.ok()) << game_.error; }

    // One runtime tick and the view's note of it, as the idle step makes them.
    void tick() {
        rqz_v1_runtime_tick_v1(rt());
        m11_rqz_note_champion_blows(game_.view());
    }
    // A blow of `damage` on the champion as the runtime's rules land one.
    void strike(int champion, int damage) {
        RqzV1Champion &c = rt()->party.champions[champion];
        c.health = (int16_t)(c.health - damage);
        rqz_v1_runtime_show_champion_damage(rt(), champion, damage);
    }
    // The damage each of the two boxes shows after each of `ticks` ticks.
    std::vector<std::string> shown(int ticks) {
        std::vector<std::string> out;
        for (int t = 0; t < ticks; ++t) {
            tick();
            out.push_back(std::to_string(m11_rqz_shown_champion_damage(game_.view(), 0)) + "," +
                          std::to_string(m11_rqz_shown_champion_damage(game_.view(), 1)));
        }
        return out;
    }
    RqzV1Runtime *rt() { return game_.runtime(); }

    gktest::RqzRunningGame game_;
};

TEST_F(RqzBlowsShown, ABlowStaysOnItsBoxASecondThoughTheRuntimeHidesItAfterFive) {
    tick();
    strike(0, 12);
    const std::vector<std::string> seen = shown(M11_RQZ_BLOW_HOLD_TICKS + 1);
    for (int t = 0; t < M11_RQZ_BLOW_HOLD_TICKS; ++t) EXPECT_EQ(seen[(size_t)t], "12,0") << "tick " << t;
    EXPECT_EQ(seen.back(), "0,0");
    EXPECT_EQ(rt()->party.champions[0].damage_received, 0) << "the runtime's own event hid it long before";
}

TEST_F(RqzBlowsShown, ANewBlowShowsItsOwnDamageForAWholeSecondAgain) {
    tick();
    strike(0, 12);
    shown(10);
    // The runtime keeps its first hide event: the new damage goes with it.
    strike(0, 7);
    strike(1, 5);
    const std::vector<std::string> seen = shown(M11_RQZ_BLOW_HOLD_TICKS + 1);
    for (int t = 0; t < M11_RQZ_BLOW_HOLD_TICKS; ++t) EXPECT_EQ(seen[(size_t)t], "7,5") << "tick " << t;
    EXPECT_EQ(seen.back(), "0,0");
}

TEST_F(RqzBlowsShown, AFallenChampionsBoxShowsNoBlow) {
    tick();
    strike(1, 9);
    shown(2);
    RqzV1Champion &c = rt()->party.champions[1];
    c.health = 0;
    rqz_v1_runtime_mark_champion_dead(rt(), 1);
    const std::vector<std::string> seen = shown(3);
    for (const std::string &s : seen) EXPECT_EQ(s, "0,0");
}

TEST_F(RqzBlowsShown, AResumedGamesShownDamageIsNotANewBlow) {
    // The damage the runtime already showed when the view first looks is
    // the runtime's to hide: the view holds none of it.
    strike(0, 6);
    const std::vector<std::string> seen = shown(M11_RQZ_BLOW_HOLD_TICKS);
    EXPECT_EQ(seen.front(), "6,0");
    EXPECT_EQ(seen.back(), "0,0");
}

}  // namespace

namespace {

// The party the view reads (the inventory's life forces among it) after
// each idle tick is the runtime's as the tick left it; a champion who died
// takes the open inventory with him, as in title A.
TEST_F(RqzBlowsShown, TheViewsPartyFollowsTheTickAndADeadChampionsInventoryCloses) {
    M11GameView *v = game_.view();
    v->inventory_open = 1;
    v->inventory_champion_ordinal = 2;
    RqzV1Champion &bert = rt()->party.champions[1];
    strike(1, 9);
    ASSERT_EQ(M11_GameView_AdvanceIdleTick(v), 1);
    EXPECT_EQ(v->world.party.champions[1].health[0], bert.health);
    EXPECT_EQ(v->inventory_open, 1);
    bert.health = 0;
    rqz_v1_runtime_mark_champion_dead(rt(), 1);
    ASSERT_EQ(M11_GameView_AdvanceIdleTick(v), 1);
    EXPECT_EQ(v->world.party.champions[1].health[0], 0);
    EXPECT_EQ(v->inventory_open, 0);
    EXPECT_EQ(v->inventory_champion_ordinal, 0);
}

}  // namespace

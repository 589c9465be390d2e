#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

// The hand-assembled world other rule tests start from: the dungeon is
// borrowed (freeing the world must leave it to LoadedDungeon) and the party
// stands on the fixture's start square.
TEST(Tk1TestWorld, StandsOnTheFixtureStartWithABorrowedDungeon) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    EXPECT_EQ(w.dungeon_header, &tw.d.h);
    EXPECT_EQ(w.owns_dungeon, 0u);
    EXPECT_EQ(w.party.x, gktest::StandardDungeon::kStartX);
    EXPECT_EQ(w.party.y, gktest::StandardDungeon::kStartY);
    EXPECT_EQ(w.party.champion_count, 0);
    EXPECT_EQ(w.party.leader, -1);
}

}  // namespace

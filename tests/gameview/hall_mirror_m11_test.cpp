#include "hall_mirror_m11.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixture_game_view.h"
#include "game_view_m11.h"

namespace {

TEST(HallMirror, RecruitingFromTheCatalogue) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(M11_GameView_GetMirrorCatalogCount(&v), 1);
    char name[16], title[32];
    EXPECT_EQ(M11_GameView_GetMirrorNameByOrdinal(&v, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "HALDOR");
    EXPECT_EQ(M11_GameView_GetMirrorTitleByOrdinal(&v, 0, title, sizeof title), 1);
    EXPECT_EQ(M11_GameView_GetMirrorNameByOrdinal(&v, 5, name, sizeof name), 0);
    EXPECT_STREQ(name, "");

    ASSERT_EQ(v.world.party.champion_count, 0);
    ASSERT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 0), 1);
    const Tk1Champion &c = v.world.party.champions[0];
    EXPECT_EQ(v.world.party.champion_count, 1);
    EXPECT_EQ(c.present, 1);
    EXPECT_EQ(std::memcmp(c.name, "HALDOR", 6), 0);
    // The synthetic portraits graphic is 256x87, so the portrait is packed.
    EXPECT_EQ(c.portrait_present, 1);
    // Already in the party: answered as recruited, but nobody joins.
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 0), 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 3), 0);
    EXPECT_EQ(v.world.party.champion_count, 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(nullptr, 0), 0);
}

TEST(HallMirror, RecruitingByNameNeedsACompactParty) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    // A champion standing in slot 1 with slot 0 empty: the hall does not
    // append to such a party.
    v.world.party.champions[1].present = 1;
    v.world.party.champion_count = 2;
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 0);
    v.world.party.champions[1].present = 0;
    v.world.party.champion_count = 0;
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 1);
    EXPECT_EQ(v.world.party.champions[0].present, 1);
}

}  // namespace

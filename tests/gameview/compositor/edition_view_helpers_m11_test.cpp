// The Apple IIGS relative wall test on a small dungeon, and the Atari ST
// dungeon palette by light level.
#include "gameview/compositor/edition_view_helpers_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dungeon_builder.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/loaded_dungeon.h"
#include "support/owned_game_view.h"

namespace {

// The view borrows the loaded dungeon for the test's length.
struct BorrowedDungeon {
    M11GameView *view;
    BorrowedDungeon(M11GameView *v, Tk1DungeonHeader *h) : view(v) { view->world.dungeon_header = h; }
    ~BorrowedDungeon() { view->world.dungeon_header = nullptr; }
};

// A 5x5 map, the party at (2, 2): open squares east of it, a closed fake
// wall to its north, an opened one to its south, solid rock to its west.
gktest::DungeonBuilder small_map() {
    gktest::DungeonBuilder b;
    const int m = b.add_map(5, 5);
    b.set_square(m, 2, 2, 1);
    b.set_square(m, 3, 2, 1);
    b.set_square(m, 4, 2, 1);
    b.set_square(m, 2, 1, 6);     // fake wall, closed
    b.set_square(m, 2, 3, 6, 4);  // fake wall, open
    b.set_party(2, 2, 1);
    return b;
}

TEST(IigsRelativeWall, StepsFollowThePartysFacing) {
    gktest::LoadedDungeon d(small_map());
    ASSERT_EQ(d.ok, 1);
    gktest::OwnedGameView view;
    BorrowedDungeon borrow(view.get(), &d.h);
    Tk1Party &party = view->world.party;
    party.map = 0;
    party.x = 2;
    party.y = 2;
    struct Case {
        int32_t facing, forward, right, wall;
    };
    const Case cases[] = {
        {1, 1, 0, 0},   // facing east, one ahead: the corridor east
        {0, 0, 1, 0},   // facing north, one right: the same square
        {1, 2, 0, 0},   // two ahead, still open
        {1, 3, 0, 1},   // past the map's east edge
        {0, 1, 0, 1},   // the closed fake wall north
        {2, 1, 0, 0},   // the opened one south
        {3, 1, 0, 1},   // solid rock west
        {1, 0, -1, 1},  // facing east, left is north: the closed fake wall
        {3, 0, 1, 1},   // facing west, right is north
        {2, -1, 0, 1},  // facing south, one back is north
        {0, 3, 0, 1},   // north off the map (y below 0)
        {1, 0, 0, 0},   // the party's own square
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.facing) + ": " + std::to_string(c.forward) + "," +
                     std::to_string(c.right));
        party.direction = c.facing;
        EXPECT_EQ(m11_iigs_relative_wall(view.get(), c.forward, c.right), c.wall);
    }
    party.direction = 1;
    party.map = 1;  // no such map
    EXPECT_EQ(m11_iigs_relative_wall(view.get(), 1, 0), 1);
}

TEST(IigsRelativeWall, NoDungeonIsAWall) {
    gktest::OwnedGameView view;
    view->world.dungeon_header = nullptr;
    view->world.party.direction = 1;
    EXPECT_EQ(m11_iigs_relative_wall(view.get(), 1, 0), 1);
    EXPECT_EQ(m11_iigs_relative_wall(nullptr, 1, 0), 1);
}

int32_t g_light = 0;
int32_t light_of(const M11GameView *) { return g_light; }

class AtariStPalette : public ::testing::Test {
protected:
    void SetUp() override {
        m11_frame_services_reset();
        m11_frame_services()->dungeon_light_level = light_of;
        view->asset_loader.tk1_atari_st = 1;
    }
    void TearDown() override {
        view->asset_loader.tk1_atari_st = 0;
        m11_frame_services_reset();
    }
    gktest::OwnedGameView view;
    uint8_t palette[768] = {};
};

TEST_F(AtariStPalette, LevelsAreClampedAndColoursWidened) {
    struct Case {
        int32_t light, level;
    };
    for (const Case &c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{7, 5}, Case{-1, 0}}) {
        SCOPED_TRACE(c.light);
        g_light = c.light;
        ASSERT_EQ(m11_tk1_atari_st_dungeon_palette_rgb6(view.get(), palette), 1);
        for (int32_t i = 0; i < 256; ++i) {
            const uint16_t word = kM11Tk1AtariStDungeonPalettes[c.level][i % 16];
            ASSERT_EQ(palette[i * 3], ((word >> 8) & 7) * 9) << i;
            ASSERT_EQ(palette[i * 3 + 1], ((word >> 4) & 7) * 9) << i;
            ASSERT_EQ(palette[i * 3 + 2], (word & 7) * 9) << i;
        }
    }
    // Entry 24 of level 0 is colour 8, 0x700: full red.
    g_light = 0;
    ASSERT_EQ(m11_tk1_atari_st_dungeon_palette_rgb6(view.get(), palette), 1);
    EXPECT_EQ(palette[24 * 3], 63);
    EXPECT_EQ(palette[24 * 3 + 1], 0);
    EXPECT_EQ(palette[24 * 3 + 2], 0);
    // Colour 4 (0x066) stays lit at every level; colour 15 of level 5 is 0x222.
    g_light = 5;
    ASSERT_EQ(m11_tk1_atari_st_dungeon_palette_rgb6(view.get(), palette), 1);
    EXPECT_EQ(palette[4 * 3 + 1], 54);
    EXPECT_EQ(palette[15 * 3], 18);
}

TEST_F(AtariStPalette, OnlyForTheAtariStGraphics) {
    EXPECT_EQ(m11_tk1_atari_st_dungeon_palette_rgb6(view.get(), nullptr), 0);
    view->asset_loader.tk1_atari_st = 0;
    EXPECT_EQ(m11_tk1_atari_st_dungeon_palette_rgb6(view.get(), palette), 0);
}

}  // namespace

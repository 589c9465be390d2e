#include "dungeon_light_m11.h"

#include <gtest/gtest.h>

#include "game_view_m11.h"
#include "hand_game_view.h"

namespace {

TEST(DungeonLight, TorchChargesAndMagicalLight) {
    struct Case {
        const char *name;
        int32_t charges[8];
        int32_t magic;
        int32_t level;
    } cases[] = {
        {"one full torch", {15}, 0, 0},
        {"charge 8 alone", {0, 0, 0, 8}, 0, 2},
        {"two full torches", {15, 0, 0, 0, 0, 0, 0, 15}, 0, 0},
        {"two full torches in magical darkness", {15, 15}, -200, 5},
        {"no light at all", {}, 0, 5},
        {"dim: charge 4", {4}, 0, 3},
        {"just below 25: charge 3", {3}, 0, 4},
        {"dimmer: charge 2", {2}, 0, 4},
        {"75 is level 1", {0}, 75, 1},
        {"74 is level 2", {0}, 74, 2},
        // Only the five strongest count: eight charge-1 torches give
        // 5 + 2 + 1 + 0 + 0.
        {"eight weak torches", {1, 1, 1, 1, 1, 1, 1, 1}, 0, 4},
    };
    for (const auto &c : cases) EXPECT_EQ(m11_light_level_from_torch_charges(c.charges, c.magic), c.level) << c.name;
}

TEST(DungeonLight, ColourWordsWidenToSixBits) {
    uint16_t colours[16] = {};
    colours[0] = 0x0777;
    colours[1] = 0x0102;
    uint8_t out[768] = {};
    ASSERT_EQ(m11_palette_rgb6_from_colour_words(colours, out), 1);
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[1], 63);
    EXPECT_EQ(out[2], 63);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 18);
    EXPECT_EQ(out[16 * 3], 63);  // entry 16 repeats colour 0
    colours[5] = 0x0800;
    uint8_t untouched[768] = {};
    EXPECT_EQ(m11_palette_rgb6_from_colour_words(colours, untouched), 0);
    EXPECT_EQ(untouched[0], 0);
}

TEST(DungeonLight, TitleATakesTheWorldsLight) {
    EXPECT_EQ(m11_compute_dungeon_palette_index(nullptr), 5);
    {
        gktest::HandGameView lit;  // the fixture's maps have difficulty 0: always lit
        EXPECT_EQ(m11_compute_dungeon_palette_index(lit.get()), 0);
    }
    auto s = gktest::make_standard_dungeon();
    s.builder.set_map_words(0, 0, 0, 0, 0x3000, 0);
    gktest::HandGameView v(s.builder);
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 5);  // no light in hand
    v->world.magic.light = 60;
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 2);
    v->world.magic.light = 120;
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 0);
}

}  // namespace

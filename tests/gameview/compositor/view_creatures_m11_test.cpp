// Creature colour maps by depth and the creature sprite fitted into its zone.
#include "view_creatures_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game_view_m11.h"
#include "tk1_creature_aspects.h"
#include "view_scene.h"

namespace {

TEST(M11ViewCreatures, PaletteForDepthTakesTheReplacementColours) {
    uint8_t map[16];
    ASSERT_EQ(m11_creature_palette_for_depth(nullptr, 19, 1, map), 1);
    uint8_t expected[16];
    std::memcpy(expected, tk1_creature_palette_d2(), 16);
    expected[9] = 6;
    expected[10] = 12;
    EXPECT_EQ(0, std::memcmp(map, expected, 16));
    ASSERT_EQ(m11_creature_palette_for_depth(nullptr, 6, 2, map), 1);
    EXPECT_EQ(0, std::memcmp(map, tk1_creature_palette_d3(), 16));
    EXPECT_EQ(m11_creature_palette_for_depth(nullptr, -1, 2, map), 0);
}

TEST(M11ViewCreatures, SpriteIsFittedIntoTheZoneLessFourAndCentred) {
    const gktest::ViewScene scene{{"###", "#.#", "###"}, 1, 1, 0};
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    int32_t flip = 0;
    const int32_t graphic = tk1_creature_sprite_for_view(0, 1, 2, 0, 0, &flip);
    ASSERT_GE(graphic, 0);
    std::vector<uint8_t> px(64 * 56);
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 64; ++x) px[(size_t)y * 64 + x] = (uint8_t)(1 + (x / 8 + y / 8) % 8);
    ASSERT_TRUE(v.install(graphic, 64, 56, px));
    // Zone 40x30 at (100, 50): room 36x26, the sprite 29x26 at (105, 52).
    ASSERT_EQ(m11_draw_creature_sprite_ex_material(v.get(), v.frame(), 320, 200, 100, 50, 40, 30, 0, 1, 2, -1), 1);
    const int top = 52 + 33;
    const int left = 105;
    EXPECT_NE(v.frame()[top * 320 + left], 0);
    EXPECT_NE(v.frame()[(top + 25) * 320 + left + 28], 0);
    EXPECT_EQ(v.frame()[(top - 1) * 320 + left], 0);
    EXPECT_EQ(v.frame()[(top + 26) * 320 + left], 0);
    EXPECT_EQ(v.frame()[top * 320 + left - 1], 0);
    EXPECT_EQ(v.frame()[top * 320 + left + 29], 0);
    // A zone leaving less than 4 pixels draws nothing.
    EXPECT_EQ(m11_draw_creature_sprite_ex_material(v.get(), v.frame(), 320, 200, 0, 0, 7, 30, 0, 1, 2, -1), 0);
}

}  // namespace

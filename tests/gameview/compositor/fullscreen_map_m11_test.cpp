// Title A's full-screen map: its cell size and origin for levels of every
// size, what a drawn map shows (explored squares by type, the never-seen
// ones black, the party's marker and arrow, the texts), when it draws
// nothing, and a golden of the synthetic dungeon's first level drawn
// through the frame as the player opens it.
#include "gameview/compositor/fullscreen_map_m11.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/png_image.h"
#include "support/synthetic_dungeon.h"
#include "support/test_support.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "support/view_scene.h"

namespace {

constexpr int32_t W = 320, H = 200;

TEST(FullscreenMapLayout, CellAndOriginFollowTheLevelSize) {
    struct Case {
        int32_t width, height, map_w, map_h;
        int32_t fit, cell, x0, y0;
    };
    const Case cases[] = {
        {320, 200, 32, 32, 5, 5, 80, 24},
        {320, 200, 10, 8, 20, 12, 100, 56},
        {320, 200, 6, 5, 32, 12, 124, 74},
        {320, 200, 16, 12, 13, 12, 64, 32},
        {320, 200, 97, 1, 3, 3, 14, 102},
        // Cells never get smaller than 2: the map overhangs the area on
        // both sides and the offset rounds toward zero.
        {320, 200, 255, 1, 1, 2, -95, 103},
        {321, 200, 147, 1, 1, 2, 14, 103},
        {320, 200, 1, 255, 0, 2, 159, -151},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.map_w) + "x" + std::to_string(c.map_h) + " in " +
                     std::to_string(c.width));
        const M11FullscreenMapLayout l = m11_fullscreen_map_layout(c.width, c.height, c.map_w, c.map_h);
        EXPECT_EQ(l.fit, c.fit);
        EXPECT_EQ(l.cell, c.cell);
        EXPECT_EQ(l.x0, c.x0);
        EXPECT_EQ(l.y0, c.y0);
    }
}

TEST(FullscreenMapLayout, SquareColoursByElementType) {
    const uint8_t want[8] = {0, 12, 3, 2, 3, 14, 12, 0};
    for (uint8_t type = 0; type < 8; ++type) {
        // The low bits (the square's flags) do not change the colour.
        EXPECT_EQ(m11_fullscreen_map_square_colour((uint8_t)(type << 5 | 0x1F)), want[type]) << (int)type;
    }
}

// A drawn map, checked against pictures made with the primitives alone.
class FullscreenMap : public ::testing::Test {
protected:
    static uint8_t at(const std::vector<uint8_t> &fb, int32_t x, int32_t y) { return fb[(size_t)y * W + x]; }
    static void explore(M11GameView *v, int32_t x, int32_t y) { v->explored[x] |= 1u << y; }
    // The cell block of square (x, y) is all `colour`, and its grid row and
    // column are black.
    static ::testing::AssertionResult block_is(const std::vector<uint8_t> &fb, const M11FullscreenMapLayout &l,
                                               int32_t x, int32_t y, uint8_t colour) {
        const int32_t bx = l.x0 + l.cell * x, by = l.y0 + l.cell * y;
        for (int32_t j = 0; j < l.cell; ++j) {
            for (int32_t i = 0; i < l.cell; ++i) {
                const bool grid = i == l.cell - 1 || j == l.cell - 1;
                const uint8_t got = at(fb, bx + i, by + j), expected = grid ? 0 : colour;
                if (got != expected) {
                    return ::testing::AssertionFailure() << "square " << x << "," << y << " pixel " << i << ","
                                                         << j << " is " << (int)got << ", not " << (int)expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The text as drawn alone in the style, compared in its rows.
    static ::testing::AssertionResult text_at(const std::vector<uint8_t> &fb, int32_t x, int32_t y,
                                              const char *text, const M11TextStyle &style) {
        std::vector<uint8_t> alone((size_t)W * H, 0);
        m11_draw_text(alone.data(), W, H, x, y, text, &style);
        int lit = 0;
        for (int32_t j = y; j < y + 9 && j < H; ++j) {
            for (int32_t i = x; i < x + 60; ++i) {
                if (at(alone, i, j) == style.colour) ++lit;
                if (at(alone, i, j) && at(fb, i, j) != at(alone, i, j)) {
                    return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << i << "," << j;
                }
            }
        }
        if (!lit) return ::testing::AssertionFailure() << "\"" << text << "\" draws nothing alone";
        return ::testing::AssertionSuccess();
    }
};

// A 10 x 8 level: cells of 12 from (100, 56).
const gktest::ViewScene kLevel{{"##########",
                                "#...D..S.#",
                                "#.##.##..#",
                                "#P...T...#",
                                "#.######.#",
                                "#........#",
                                "#........#",
                                "##########"},
                               2, 3, 2};

TEST_F(FullscreenMap, ExploredSquaresByTypeAndThePartyFacingSouth) {
    gktest::SceneGameView v(kLevel, false);
    ASSERT_TRUE(v.ok());
    const int32_t seen[][2] = {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {7, 1}, {1, 3}, {5, 3}};
    for (const auto &s : seen) explore(v.get(), s[0], s[1]);
    std::vector<uint8_t> &fb = v.frame_bytes();
    std::fill(fb.begin(), fb.end(), 5);
    ASSERT_EQ(m11_draw_fullscreen_map(v.get(), fb.data(), W, H), 1);

    // The frame's outline, black inside and outside it.
    for (const auto &p : {std::pair{8, 6}, {311, 6}, {8, 193}, {311, 193}, {160, 6}, {8, 100}}) {
        EXPECT_EQ(at(fb, p.first, p.second), 12) << p.first << "," << p.second;
    }
    EXPECT_EQ(at(fb, 0, 0), 0);
    EXPECT_EQ(at(fb, 9, 7), 0);
    EXPECT_EQ(at(fb, 319, 199), 0);

    const M11FullscreenMapLayout l = m11_fullscreen_map_layout(W, H, 10, 8);
    ASSERT_EQ(l.cell, 12);
    EXPECT_TRUE(block_is(fb, l, 0, 0, 0));   // a wall
    EXPECT_TRUE(block_is(fb, l, 1, 1, 12));  // corridor
    EXPECT_TRUE(block_is(fb, l, 2, 1, 12));
    EXPECT_TRUE(block_is(fb, l, 4, 1, 3));   // door
    EXPECT_TRUE(block_is(fb, l, 7, 1, 2));   // stairs
    EXPECT_TRUE(block_is(fb, l, 1, 3, 3));   // pit
    EXPECT_TRUE(block_is(fb, l, 5, 3, 14));  // teleporter
    EXPECT_TRUE(block_is(fb, l, 3, 1, 0));   // a corridor never seen
    EXPECT_TRUE(block_is(fb, l, 8, 6, 0));

    // The party's square was never seen, yet carries its 9 x 9 marker at
    // (cx - 1, cy - 1) with the arrow of colour 2 pointing down.
    const int32_t cx = 100 + 12 * 2 + 6, cy = 56 + 12 * 3 + 6;
    int32_t white = 0, arrow_top = H, arrow_bottom = -1;
    for (int32_t y = cy - 1; y < cy + 8; ++y) {
        for (int32_t x = cx - 1; x < cx + 8; ++x) {
            const uint8_t p = at(fb, x, y);
            ASSERT_TRUE(p == 15 || p == 2) << x << "," << y << " is " << (int)p;
            if (p == 15) ++white;
            if (p == 2) {
                arrow_top = std::min(arrow_top, y);
                arrow_bottom = std::max(arrow_bottom, y);
            }
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_EQ(at(fb, cx - 2, cy - 2), 0);
    EXPECT_EQ(at(fb, cx + 8, cy + 8), 0);
    ASSERT_GE(arrow_bottom, 0);
    int32_t on_bottom = 0, on_top = 0;
    for (int32_t x = cx - 1; x < cx + 8; ++x) {
        on_bottom += at(fb, x, arrow_bottom) == 2;
        on_top += at(fb, x, arrow_top) == 2;
    }
    EXPECT_EQ(on_bottom, 1);  // the tip
    EXPECT_GT(on_top, 1);     // the wings

    EXPECT_TRUE(text_at(fb, 14, 10, "LEVEL 1", M11TextStyle{1, 1, 2, 1, 1, 0}));
    EXPECT_TRUE(text_at(fb, 14, 182, "PRESS M", M11TextStyle{1, 1, 12, 0, 0, 0}));
}

TEST_F(FullscreenMap, DensityMovesTheHint) {
    gktest::SceneGameView v(kLevel, false);
    ASSERT_TRUE(v.ok());
    for (const auto &c : {std::pair{0, 182}, {1, 182}, {2, 174}, {3, 166}}) {
        SCOPED_TRACE(c.first);
        v->ui_density = c.first;
        std::vector<uint8_t> &fb = v.frame_bytes();
        ASSERT_EQ(m11_draw_fullscreen_map(v.get(), fb.data(), W, H), 1);
        EXPECT_TRUE(text_at(fb, 14, c.second, "PRESS M", M11TextStyle{1, 1, 12, 0, 0, 0}));
    }
}

TEST_F(FullscreenMap, SmallCellsGetATwoPixelMarkerAndNoArrow) {
    gktest::ViewScene big;
    for (int y = 0; y < 32; ++y) big.rows.push_back(std::string(32, '.'));
    big.party_x = 20;
    big.party_y = 9;
    big.facing = 1;
    gktest::SceneGameView v(big, false);
    ASSERT_TRUE(v.ok());
    for (int x = 0; x < 32; ++x) v->explored[x] = 0xFFFFFFFFu;
    std::vector<uint8_t> &fb = v.frame_bytes();
    ASSERT_EQ(m11_draw_fullscreen_map(v.get(), fb.data(), W, H), 1);
    const M11FullscreenMapLayout l = m11_fullscreen_map_layout(W, H, 32, 32);
    ASSERT_EQ(l.cell, 5);
    EXPECT_TRUE(block_is(fb, l, 0, 0, 12));
    EXPECT_TRUE(block_is(fb, l, 31, 31, 12));
    const int32_t cx = 80 + 5 * 20 + 2, cy = 24 + 5 * 9 + 2;
    for (int32_t y = cy - 2; y <= cy + 1; ++y) {
        for (int32_t x = cx - 2; x <= cx + 1; ++x) {
            const bool marker = x >= cx - 1 && x <= cx && y >= cy - 1 && y <= cy;
            EXPECT_EQ(at(fb, x, y), marker ? 15 : 12) << x << "," << y;
        }
    }
    // No arrow at this size (the level's title above is of the arrow's colour).
    for (int32_t y = 24; y < 184; ++y) {
        for (int32_t x = 0; x < W; ++x) ASSERT_NE(at(fb, x, y), 2) << x << "," << y;
    }
}

TEST_F(FullscreenMap, DrawsNothingWithoutALevelToShow) {
    struct Case {
        const char *name;
        void (*spoil)(M11GameView *);
    };
    const Case cases[] = {
        {"no game", [](M11GameView *v) { v->started = 0; }},
        {"map index past the dungeon", [](M11GameView *v) { v->world.party.map = 1; }},
        {"negative map index", [](M11GameView *v) { v->world.party.map = -1; }},
        {"no dungeon", [](M11GameView *v) { v->world.dungeon_header = nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::SceneGameView v(kLevel, false);
        ASSERT_TRUE(v.ok());
        c.spoil(v.get());
        std::vector<uint8_t> &fb = v.frame_bytes();
        std::fill(fb.begin(), fb.end(), 5);
        EXPECT_EQ(m11_draw_fullscreen_map(v.get(), fb.data(), W, H), 0);
        for (uint8_t p : fb) ASSERT_EQ(p, 5);
    }
    EXPECT_EQ(m11_draw_fullscreen_map(nullptr, nullptr, W, H), 0);
}

// The synthetic dungeon started as the program starts it, the party having
// walked from the start room along the corridor to the stairs; the map
// opened (outside the classic chrome, which hides it) replaces the whole
// frame.
TEST(FullscreenMapGolden, SyntheticDungeonFirstLevel) {
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    gktest::FixtureGameView f{{.edit = [](gktest::StandardDungeon &d) { d = gktest::make_synthetic_dungeon().standard; }}};
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(v.font_loaded, 1);
    const int32_t walk[][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {1, 3}, {2, 2}, {4, 1}, {5, 1}, {6, 1},
                               {7, 1}, {8, 1}, {9, 1}, {10, 1}, {5, 0}, {6, 0}, {9, 0}, {0, 2}};
    for (const auto &s : walk) v.explored[s[0]] |= 1u << s[1];
    v.world.party.x = 9;
    v.world.party.y = 1;
    v.world.party.direction = 1;
    v.map_overlay_open = 1;
    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(M11_GameView_Draw(&v, fb.data(), W, H), 1);
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/fullscreen-map-level-1",
                                       gktest::Image::indexed(W, H, fb.data(), palette.data(), 256)));
}

}  // namespace

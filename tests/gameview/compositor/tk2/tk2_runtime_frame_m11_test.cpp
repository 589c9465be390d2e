// Title C's inventory panel copy: the region through the colour map, the
// placements refused before anything is copied, and a pixel above 15
// stopping the copy where it stands; the lighting palette, the save
// dialogue's gate and the frame trace told once per distinct frame.
#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/video/render_m11.h"

namespace {

constexpr int32_t IW = 40, IH = 30, W = 320, H = 200;

// Values run along the diagonals and stay within 0 to 15, so each one is a valid index into the
// colour map, and a copy shifted by one column or one row gives different pixels.
std::vector<uint8_t> image() {
    std::vector<uint8_t> p((size_t)IW * IH);
    for (int32_t y = 0; y < IH; ++y)
        for (int32_t x = 0; x < IW; ++x) p[(size_t)y * IW + x] = (uint8_t)((x + y) % 16);
    return p;
}

// No entry is 0 and none equals its own index, so a mapped pixel can be told both from the cleared
// frame and from a raw picture value.
uint8_t g_map[16] = {100, 101, 102, 103, 104, 105, 106, 107,
                     108, 109, 110, 111, 112, 113, 114, 115};

TEST(Tk2InventoryPanel, RegionCopiedThroughTheColourMap) {
    const std::vector<uint8_t> img = image();
    const M11Tk2PanelPlacement p = {5, 4, 80, 53, 20, 10};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H),
              1);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // The placement reads as source x and y, target x and y, width and height: 80 + 20 and
            // 53 + 10 give the exclusive ends 100 and 63. Frame pixel (80, 53) comes from picture
            // pixel (5, 4), whose value 9 becomes 109.
            const bool in = x >= 80 && x < 100 && y >= 53 && y < 63;
            const uint8_t want = in ? g_map[img[(size_t)(y - 53 + 4) * IW + (x - 80 + 5)]] : 0;
            // ASSERT rather than EXPECT ends the test at the first wrong pixel instead of
            // reporting up to 64000 of them.
            ASSERT_EQ(fb[(size_t)y * W + x], want) << x << "," << y;
        }
    }
}

TEST(Tk2InventoryPanel, BadPlacementsCopyNothing) {
    const std::vector<uint8_t> img = image();
    // In order: a negative source, a negative target, no width, no height, then one pixel too far
    // on each side (37 + 4 = 41 of 40 columns, 27 + 4 = 31 of 30 rows, 317 + 4 = 321 and 197 + 4 =
    // 201 in the frame), and last the largest int32 width.
    const M11Tk2PanelPlacement bad[] = {
        {-1, 0, 0, 0, 4, 4},  {0, 0, -1, 0, 4, 4},  {0, 0, 0, 0, 0, 4},
        {0, 0, 0, 0, 4, 0},   {37, 0, 0, 0, 4, 4},  {0, 27, 0, 0, 4, 4},
        {0, 0, 317, 0, 4, 4}, {0, 0, 0, 197, 4, 4}, {0, 0, 0, 0, 0x7FFFFFFF, 1},
    };
    for (const M11Tk2PanelPlacement &p : bad) {
        std::vector<uint8_t> fb((size_t)W * H, 0);
        EXPECT_EQ(
            m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H), 0)
            << p.source_x << "," << p.source_y << " " << p.target_x << "," << p.target_y;
        EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 0));
    }
    // The region flush with the picture's and the frame's edges is accepted.
    const M11Tk2PanelPlacement edge = {36, 26, 316, 196, 4, 4};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    // 36 + 4 = 40, 26 + 4 = 30, 316 + 4 = 320 and 196 + 4 = 200: the ends are exclusive, so a sum
    // equal to the size still fits.
    EXPECT_EQ(
        m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &edge, g_map, fb.data(), W, H), 1);
}

TEST(Tk2InventoryPanel, APixelOfSixteenStopsTheCopy) {
    std::vector<uint8_t> img = image();
    // 16 is the first value without an entry in the 16-entry map. At picture pixel (3, 2) it falls
    // on frame pixel (13, 12), since the region starts at (10, 10).
    img[(size_t)2 * IW + 3] = 16;
    const M11Tk2PanelPlacement p = {0, 0, 10, 10, 8, 5};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    // A result of 0 does not mean an untouched frame here: unlike a bad placement, a bad pixel is
    // met during the copy, and what was written before it stays.
    EXPECT_EQ(m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H),
              0);
    EXPECT_EQ(fb[(size_t)11 * W + 17], g_map[img[(size_t)1 * IW + 7]]);  // rows before it copied
    EXPECT_EQ(fb[(size_t)12 * W + 12], g_map[img[(size_t)2 * IW + 2]]);  // pixels before it too
    EXPECT_EQ(fb[(size_t)12 * W + 13], 0);  // it and what follows are not
    EXPECT_EQ(fb[(size_t)13 * W + 10], 0);
}

// A palette source whose palette is the light level in every component.
int level_palette(void *, int32_t, int32_t light, uint8_t rgb6[768], int32_t *usable) {
    // The levels installed below give 4 and 6, well away from the 40 of the previous palette, so
    // one component is enough to show which palette is in place.
    for (int32_t i = 0; i < 768; ++i) rgb6[i] = (uint8_t)(light + 1);
    *usable = 1;
    return 1;
}

TEST(Tk2LightingPalette, InstalledForItsEditionsAndLevelsOnly) {
    struct Case {
        const char *name;
        int32_t edition, light, scene, frame;
        int installed;
    };
    // Each refused case departs in one respect from values accepted elsewhere in the table: the
    // level, the edition, the scene or the frame.
    const Case cases[] = {
        {"FM Towns level 3", 3, 3, 1, 1, 1}, {"Amiga level 5", 6, 5, 1, 1, 1},
        {"FM Towns level 6", 3, 6, 1, 1, 0}, {"level -1", 3, -1, 1, 1, 0},
        {"DOS edition", 0, 3, 1, 1, 0},      {"no scene", 6, 3, 0, 1, 0},
        {"no frame", 6, 3, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // The previous frame's palette: 40 everywhere.
        uint8_t previous[768];
        std::fill(previous, previous + 768, 40);
        // Set anew for each case, otherwise a refused case could find the palette of the case
        // before it and not the 40s.
        ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(previous), M11_RENDER_OK);
        const M11Tk2LightingSource source{c.edition, 1, c.scene, 2, c.frame, c.light, nullptr, level_palette};
        EXPECT_EQ(m11_tk2_apply_physical_lighting(&source), c.installed) << c.name;
        uint8_t installed[768];
        ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
        // Index 767 is the last component of the last colour. Level 3 installed gives 4 there; a
        // refusal must leave 40.
        EXPECT_EQ(installed[767], c.installed ? c.light + 1 : 40) << c.name;
    }
    // Edition, level, scene and frame would all pass here, and the callback itself returns 1. The
    // refusal rests on the usable flag alone, so the two results of a palette source must both be
    // checked.
    const M11Tk2LightingSource unusable{3, 1, 1, 2, 1, 2, nullptr,
                                        [](void *, int32_t, int32_t, uint8_t *, int32_t *usable) {
                                            *usable = 0;
                                            return 1;
                                        }};
    EXPECT_EQ(m11_tk2_apply_physical_lighting(&unusable), 0);
    M11_Render_ClearIndexedPaletteRgb6();
}

// The game-over box lies on the dungeon view, its outline and its texts
// inside it; nothing else of the frame changes, and a frame too small or a
// missing text draws nothing.
TEST(Tk2GameOver, TheBoxOnTheViewAndNothingElse) {
    std::vector<uint8_t> fb((size_t)W * H, 0xAB);
    ASSERT_EQ(m11_tk2_draw_game_over(fb.data(), W, H, "GAME OVER", "ESC TO MENU"), 1);
    int text = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t v = fb[(size_t)y * W + x];
            // The box is 200 by 60 pixels, from (12, 70) to (211, 129) inclusive.
            const bool in = x >= 12 && x < 212 && y >= 70 && y < 130;
            const bool edge = in && (x == 12 || x == 211 || y == 70 || y == 129);
            if (!in) {
                ASSERT_EQ(v, 0xAB) << x << "," << y;
            }
            if (edge) {
                ASSERT_EQ(v, 9) << x << "," << y;
            }
            // The outline is left out of the count because its colour 9 is not 0 and would pass
            // for text.
            if (in && !edge) text += v != 0;
        }
    EXPECT_GT(text, 50) << "both lines drawn";
    // 100 rows end above the box's last row, 129, so the drawer must refuse before writing its
    // upper part.
    std::vector<uint8_t> small((size_t)W * 100, 0xAB);
    EXPECT_EQ(m11_tk2_draw_game_over(small.data(), W, 100, "GAME OVER", "ESC TO MENU"), 0);
    EXPECT_EQ(m11_tk2_draw_game_over(fb.data(), W, H, nullptr, "ESC TO MENU"), 0);
    EXPECT_EQ(std::count(small.begin(), small.end(), (uint8_t)0xAB), (long)small.size());
}

TEST(Tk2SaveDialogue, OnlyInAFullPicture) {
    int renders = 0;
    // The callback counts its calls through the user pointer, which shows whether the dialogue was
    // really rendered and not just what the drawer returned.
    const M11Tk2SaveDialogueSource source{7, 1, 1, &renders, [](void *u, uint8_t *, int32_t, int32_t) {
                                              ++*(int *)u;
                                              return 1;
                                          }};
    // Sized for the largest case; the smaller ones use the start of the same buffer.
    std::vector<uint8_t> fb((size_t)640 * 400, 0);
    struct Case {
        int32_t w, h;
        int drawn;
    };
    // The first two sizes are each one short of 320x200 in a single dimension, so both limits are
    // tested separately.
    for (const Case c : {Case{320, 199, 0}, Case{319, 200, 0}, Case{320, 200, 1}, Case{640, 400, 1}}) {
        renders = 0;
        EXPECT_EQ(m11_tk2_draw_save_dialogue(&source, fb.data(), c.w, c.h), c.drawn) << c.w << "x" << c.h;
        EXPECT_EQ(renders, c.drawn) << c.w << "x" << c.h;
    }
    // Each copy changes one field and is tried at 320x200, a size accepted above, so the refusal
    // can only come from that field.
    M11Tk2SaveDialogueSource closed = source;
    closed.dialogue_open = 0;
    EXPECT_EQ(m11_tk2_draw_save_dialogue(&closed, fb.data(), 320, 200), 0);
    M11Tk2SaveDialogueSource other = source;
    other.kind = 5;
    EXPECT_EQ(m11_tk2_draw_save_dialogue(&other, fb.data(), 320, 200), 0);
}

TEST(Tk2RenderTrace, IdenticalFramesToldOnce) {
    std::vector<uint8_t> fb((size_t)W * H, 0);
    fb[(size_t)50 * W + 10] = 3;   // the view
    fb[(size_t)10 * W + 300] = 4;  // the right HUD
    uint8_t palette[768];
    std::fill(palette, palette + 768, 63);
    // Entry 5 is the only black one among white entries, which is what the expected black=5 refers
    // to.
    palette[5 * 3] = palette[5 * 3 + 1] = palette[5 * 3 + 2] = 0;
    const M11Tk2TraceFacts facts{"tk2-dos", "pc", 0, 5, 6, 1, 0, 1, 1, 9, 0xABu, 0x12u, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
    M11Tk2TraceCache cache{};
    // Only the addresses matter: they stand for two different game views.
    int view_a = 0, view_b = 0;

    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &facts, palette, fb.data(), W, H), 1);
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &facts, palette, fb.data(), W, H), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // rfind with position 0 matches only at the start of the text, so this checks that the output
    // begins with the prefix.
    EXPECT_EQ(err.rfind("glimmerak: tk2-render-debug tk2-dos pc party=5,6 dir=1 ", 0), 0u) << err;
    // The one pixel of 3 among zeros gives one set pixel and two distinct values in a region of
    // 228 by 120.
    EXPECT_NE(err.find(" viewport=1/228x120/2/"), std::string::npos) << err;
    EXPECT_NE(err.find(" right-hud=1/92x200/2/"), std::string::npos) << err;
    EXPECT_NE(err.find(" black=5\n"), std::string::npos) << err;

    // Another picture, other facts or another game view are told again;
    // without debug logging, a palette or a picture nothing is.
    testing::internal::CaptureStderr();
    // This pixel lies outside both regions checked above, so a change anywhere in the picture has
    // to be noticed, not just one in their figures.
    fb[(size_t)180 * W + 2] = 1;
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &facts, palette, fb.data(), W, H), 1);
    M11Tk2TraceFacts turned = facts;
    turned.party_direction = 2;
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &turned, palette, fb.data(), W, H), 1);
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_b, 1, &turned, palette, fb.data(), W, H), 1);
    // These calls go back to the first facts, which differ from the turned ones just told for this
    // view, so each 0 comes from the missing condition and not from a repeated frame.
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_b, 0, &facts, palette, fb.data(), W, H), 0);
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_b, 1, &facts, nullptr, fb.data(), W, H), 0);
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_b, 1, &facts, palette, nullptr, W, H), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;

    // The lines before and after the frame's own are written with it, the
    // ones after it after it.
    static std::string order;
    // The string is static so that the lambdas can reach it without a capture, which they need to
    // convert to plain function pointers. It outlives the test body, hence the clearing.
    order.clear();
    M11Tk2TraceFacts with_lines = facts;
    // A party position not used before makes these facts new to the cache.
    with_lines.party_x = 7;
    with_lines.before = [](const void *) { order += "before,"; };
    with_lines.after = [](const void *) { order += "after,"; };
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &with_lines, palette, fb.data(), W, H), 1);
    // The repeated frame must skip the two callbacks as well as its own line, or the order string
    // would hold each name twice.
    EXPECT_EQ(m11_debug_trace_tk2_frame(&cache, &view_a, 1, &with_lines, palette, fb.data(), W, H), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(order, "before,after,") << "once, around the frame's line";

    // A small picture's regions are clipped to it.
    M11Tk2RegionStats stats;
    // The region's last two numbers are its end, not its size. It starts at row 40, below a
    // picture of 30 rows, so nothing is left of it.
    m11_tk2_region_stats(fb.data(), 100, 30, 0, 40, 228, 160, &stats);
    EXPECT_EQ(stats.width * stats.height, 0);
    // With 60 rows, rows 40 to 59 remain, giving 20, and the width of 228 is cut to the picture's
    // 100.
    m11_tk2_region_stats(fb.data(), 100, 60, 0, 40, 228, 160, &stats);
    EXPECT_EQ(stats.width, 100);
    EXPECT_EQ(stats.height, 20);
}

}  // namespace

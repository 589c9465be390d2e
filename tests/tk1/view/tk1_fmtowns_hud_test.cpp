/*
 * Checks where HUD zones land on a 320 x 200 indexed framebuffer and what the bar and picture
 * drawing writes there. A zone number and a picture size resolve to a rectangle through a chain of
 * layout records, and the drawing calls place their pixels by the same zone numbers. Calls answer
 * 1 when they did their work and 0 when they refuse, and a refusal must clear its output or leave
 * the framebuffer alone. Framebuffers start filled with a marker byte, so stray writes show up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tk1/view/tk1_fmtowns_hud.h"

namespace {

// A zone and the picture size w x h go in; x, y, vw, vh and cut_rows are the rectangle expected
// back. Where the picture does not fit, vh is what stays visible: zone 553 keeps 8 of 10 rows and
// reports 2 cut.
struct ZoneCase {
    int32_t zone, w, h, x, y, vw, vh, cut_rows;
};

// 0xEE is a value that no test here draws, so a byte that still holds it was not written.
std::vector<uint8_t> frame(int32_t w = 320, int32_t h = 200) { return std::vector<uint8_t>((size_t)w * h, 0xEE); }

}  // namespace

TEST(Tk1FmtownsHud, ZoneRectanglesForBothKinds) {
    std::vector<ZoneCase> cases = {
        {151, 67, 29, 0, 0, 67, 29, 0},   {152, 67, 29, 69, 0, 67, 29, 0},
        {113, 19, 14, 281, 0, 19, 14, 0}, {114, 19, 14, 301, 0, 19, 14, 0},
        {115, 19, 14, 301, 15, 19, 14, 0}, {116, 19, 14, 281, 15, 19, 14, 0},
        {167, 40, 7, 2, 0, 40, 7, 0},     {211, 16, 16, 4, 10, 16, 16, 0},
        {212, 16, 16, 24, 10, 16, 16, 0}, {553, 10, 10, 3, 0, 10, 8, 2},
    };
    for (int32_t c = 0; c < 4; ++c) {
        // Three bars stand 7 columns apart inside a group and the four groups stand 69 apart: zone
        // 198 is 46 + 69 * 3 = 253.
        cases.push_back({195 + c, 4, 25, 46 + 69 * c, 2, 4, 25, 0});
        cases.push_back({199 + c, 4, 25, 53 + 69 * c, 2, 4, 25, 0});
        cases.push_back({203 + c, 4, 25, 60 + 69 * c, 2, 4, 25, 0});
    }
    // Kinds 1 and 2 must give the same rectangles, so one table serves both.
    for (int32_t kind : {1, 2}) {
        for (const ZoneCase &c : cases) {
            Tk1FmtownsHudRect r{};
            ASSERT_EQ(tk1_v1_fmtowns_hud_layout_rect(kind, c.zone, c.w, c.h, &r), 1) << c.zone;
            EXPECT_EQ(r.x, c.x) << c.zone;
            EXPECT_EQ(r.y, c.y) << c.zone;
            EXPECT_EQ(r.width, c.vw) << c.zone;
            EXPECT_EQ(r.height, c.vh) << c.zone;
            EXPECT_EQ(r.cut_rows, c.cut_rows) << c.zone;
            EXPECT_EQ(r.cut_columns, 0) << c.zone;
        }
    }
}

TEST(Tk1FmtownsHud, RefusedZonesAndKinds) {
    Tk1FmtownsHudRect r{};
    r.x = 9;
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(1, 155, 43, 7, &r), 0);  // a box record
    // The 9 set above must be gone: a refused call clears the rectangle, so old values cannot pass
    // for a result.
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(1, 150, 67, 29, &r), 0);  // not drawable
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(3, 151, 67, 29, &r), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(0, 151, 67, 29, &r), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(1, 151, 0, 29, &r), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(1, 151, 67, 20001, &r), 0);
    Tk1FmtownsHudChain chain{};
    EXPECT_EQ(tk1_v1_fmtowns_hud_layout_chain(3, 151, &chain), 0);
    ASSERT_EQ(tk1_v1_fmtowns_hud_layout_chain(1, 167, &chain), 1);
    ASSERT_EQ(chain.count, 5);  // 167, 159, 155, 151, 150
    // The records run from the zone asked for up to the root. Box record 155 may stand in the
    // chain even though it is refused as a zone to draw in.
    EXPECT_EQ(chain.records[0].zone, 167);
    EXPECT_EQ(chain.records[4].zone, 150);
    int32_t colour = -1;
    EXPECT_EQ(tk1_v1_fmtowns_hud_champion_icon_color(1, 4, 0, &colour), 0);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_champion_icon_color(3, 0, 0, &colour), 0);
    const int32_t want[4] = {7, 11, 8, 14};
    for (int32_t c = 0; c < 4; ++c) {
        ASSERT_EQ(tk1_v1_fmtowns_hud_champion_icon_color(2, c, 99, &colour), 1);
        EXPECT_EQ(colour, want[c]);
    }
}

TEST(Tk1FmtownsHud, AnchorRules) {
    struct Case {
        int32_t anchor, x, y;
    };
    // A 5 x 4 box anchored at (10, 20): half sizes round up (3, 2).
    const Case cases[] = {{0, 7, 18}, {1, 10, 20}, {2, 6, 20}, {3, 6, 17}, {4, 10, 17},
                          {5, 7, 20}, {6, 6, 18},  {7, 7, 17}, {8, 10, 18}};
    // The anchor names the point of the box that sits on (10, 20). Right and bottom edges are
    // inclusive, which gives the + 1: anchor 3 is 10 - 5 + 1 = 6 and 20 - 4 + 1 = 17. Anchor 0
    // centres with the half sizes, 10 - 3 = 7 and 20 - 2 = 18.
    for (const Case &c : cases) {
        int32_t x = 0, y = 0;
        ASSERT_EQ(f0635_anchor_offset(c.anchor, 10, 20, 5, 4, &x, &y), 1);
        EXPECT_EQ(x, c.x) << c.anchor;
        EXPECT_EQ(y, c.y) << c.anchor;
    }
    int32_t x = 0, y = 0;
    EXPECT_EQ(f0635_anchor_offset(9, 0, 0, 5, 4, &x, &y), 0);
    EXPECT_EQ(f0635_anchor_offset(1, 0, 0, 0, 4, &x, &y), 0);
    x = 100;
    y = 200;
    // The relative form changes x and y in place. Kind 13 moves to the last pixel of the box: 100
    // + 5 - 1 = 104 and 200 + 4 - 1 = 203.
    ASSERT_EQ(f0635_relative_anchor_offset(13, &x, &y, 5, 4), 1);
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 203);
    EXPECT_EQ(f0635_relative_anchor_offset(9, &x, &y, 5, 4), 0);
}

TEST(Tk1FmtownsHud, BarHeights) {
    struct Case {
        int32_t current, maximum, filled;
    };
    // Filled rows are 25 * current / maximum rounded down, so 999 of 1000 gives 24. A value above
    // zero shows at least one row, one above the maximum stops at 25, and a zero maximum gives a
    // full bar for 5 and an empty one for 0.
    const Case cases[] = {{1, 1000, 1}, {999, 1000, 24}, {100, 100, 25}, {150, 100, 25},
                          {0, 100, 0},  {0, 0, 0},       {5, 0, 25},     {50, 100, 12}};
    for (const Case &c : cases) {
        std::vector<uint8_t> fb = frame();
        ASSERT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 196, c.current, c.maximum, 11, 12, fb.data(), 320, 200), 1);
        int32_t filled = 0;
        for (int32_t row = 0; row < 25; ++row) {
            const uint8_t want = fb[(size_t)(2 + row) * 320 + 115];
            for (int32_t col = 0; col < 4; ++col) ASSERT_EQ(fb[(size_t)(2 + row) * 320 + 115 + col], want);
            if (want == 11) ++filled;
            else ASSERT_EQ(want, 12);
            // An empty row must have an empty row above it, which leaves the filled rows as one
            // run ending at the bottom.
            if (row > 0 && want == 12) { ASSERT_EQ(fb[(size_t)(1 + row) * 320 + 115], 12) << "fills from the bottom"; }
        }
        EXPECT_EQ(filled, c.filled) << c.current << "/" << c.maximum;
        // Zone 196 covers rows 2 to 26, so rows 1 and 27 are its untouched neighbours.
        EXPECT_EQ(fb[(size_t)1 * 320 + 115], 0xEE);
        EXPECT_EQ(fb[(size_t)27 * 320 + 115], 0xEE);
    }
}

TEST(Tk1FmtownsHud, BarRefusals) {
    std::vector<uint8_t> fb = frame(100, 200);
    // Zone 196 stands at x 115, beyond this framebuffer: refused, nothing written.
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 196, 1, 2, 11, 12, fb.data(), 100, 200), 0);
    // Zone 198 (x 253) with a framebuffer that cuts it in the middle.
    std::vector<uint8_t> narrow = frame(255, 200);
    // Columns 253 and 254 would fit, but a bar is drawn whole or not at all.
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 198, 1, 2, 11, 12, narrow.data(), 255, 200), 0);
    for (uint8_t b : narrow) ASSERT_EQ(b, 0xEE);
    std::vector<uint8_t> full = frame();
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 194, 1, 2, 11, 12, full.data(), 320, 200), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 195, 1, 2, 16, 12, full.data(), 320, 200), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 195, -1, 2, 11, 12, full.data(), 320, 200), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(3, 195, 1, 2, 11, 12, full.data(), 320, 200), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_draw_bar(1, 195, 1, 2, 11, 12, nullptr, 320, 200), 0);
    for (uint8_t b : full) ASSERT_EQ(b, 0xEE);
}

TEST(Tk1FmtownsHud, IndexedBlitClipsAndSkipsTransparent) {
    // A 10 x 10 picture into zone 553 loses its two top rows.
    std::vector<uint8_t> pic(100);
    // The values run from 0 to 12, so the transparent colour 12 occurs, and rows of 10 do not
    // repeat the pattern, so a wrong row offset shows.
    for (int32_t i = 0; i < 100; ++i) pic[i] = (uint8_t)(i % 13);
    std::vector<uint8_t> fb = frame();
    ASSERT_EQ(tk1_v1_fmtowns_hud_blit_indexed(1, 553, pic.data(), 10, 10, 10, 10, 0, 0, fb.data(), 320, 200, 12), 1);
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            const uint8_t src = pic[(size_t)(r + 2) * 10 + c];
            EXPECT_EQ(fb[(size_t)r * 320 + 3 + c], src == 12 ? 0xEE : src) << r << "," << c;
        }
    }
    // -1 copies every pixel; a region reaching past the picture is refused.
    fb = frame();
    // The region is 5 x 4 at (5, 6) and ends exactly at the picture's edge, 5 + 5 = 10 and 6 + 4 =
    // 10. One column more, as in the next call, is refused.
    ASSERT_EQ(tk1_v1_fmtowns_hud_blit_indexed(2, 113, pic.data(), 10, 10, 5, 4, 5, 6, fb.data(), 320, 200, -1), 1);
    EXPECT_EQ(fb[281], pic[6 * 10 + 5]);
    EXPECT_EQ(tk1_v1_fmtowns_hud_blit_indexed(1, 113, pic.data(), 10, 10, 6, 4, 5, 6, fb.data(), 320, 200, -1), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_blit_indexed(1, 113, pic.data(), 10, 10, 5, 4, -1, 0, fb.data(), 320, 200, -1), 0);
    EXPECT_EQ(tk1_v1_fmtowns_hud_blit_indexed(1, 155, pic.data(), 10, 10, 5, 4, 0, 0, fb.data(), 320, 200, -1), 0);
}

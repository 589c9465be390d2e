// Title B's FM Towns switch screen: the synthetic SWITCHTW.EXP parsed, both
// pages composed from its pictures, clicks routed to the buttons, and
// programs it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rqz_fmtowns_edition.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The pointer reaches into the string, so it holds only while the string lives and is not changed;
// the tests pass named strings, not temporaries.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The page as the pictures say it must look: background, then A, B, C and
// the page's own fourth button at their places.
Bytes expected_page(int page) {
    // Pictures 5 and 6 are the backgrounds of pages 0 and 1.
    Bytes frame = gktest::rqz_fmtowns_switch_picture(5 + page);
    const struct {
        int picture, x, y, w;
    } buttons[] = {{0, 52, 15, 51}, {1, 57, 59, 42}, {2, 47, 105, 62}, {page == 0 ? 3 : 4, 50, 150, 55}};
    for (const auto &b : buttons) {
        const Bytes p = gktest::rqz_fmtowns_switch_picture(b.picture);
        // Pixels run row by row, with the height implied by size over width. For button A, 51 wide
        // at (52, 15), pixel 60 is row 1, column 9, and lands at 16 * 320 + 61 = 5,181.
        for (size_t k = 0; k < p.size(); ++k) frame[(size_t)(b.y + (int)k / b.w) * 320 + (size_t)(b.x + (int)k % b.w)] = p[k];
    }
    return frame;
}

TEST(RqzFmtownsSwitch, TheProgramsPicturesComposeBothPages) {
    const std::string program = gktest::rqz_fmtowns_switch_program();
    RqzV1FmtownsSwitch sw;
    ASSERT_EQ(1, rqz_v1_fmtowns_switch_parse(u8(program), program.size(), &sw));
    EXPECT_EQ(gktest::kRqzFmtownsSwitchPaletteOffset, sw.palette_offset);
    EXPECT_EQ(63, sw.palette[15][0]);
    EXPECT_EQ(gktest::kRqzFmtownsSwitchFirstPicture, sw.buttons[0].offset);
    // The parsed table has six entries, with D at both 3 and 4 and E at 5, so its indexes differ
    // from the picture numbers above, where E is 4.
    EXPECT_EQ(sw.buttons[3].offset, sw.buttons[4].offset) << "D twice";
    EXPECT_EQ(108u, sw.buttons[5].compressed) << "E";
    EXPECT_EQ(7314u, sw.page_size[0]);
    for (int page = 0; page < 2; ++page) {
        // The frame is 320 * 200 bytes, filled with 0xEE so that a pixel the compose step leaves
        // out shows up in the comparison.
        Bytes frame(64000, 0xEE);
        ASSERT_EQ(1, rqz_v1_fmtowns_switch_compose_page(u8(program), program.size(), &sw, page, frame.data(), frame.size()));
        EXPECT_TRUE(frame == expected_page(page)) << "page " << page;
        EXPECT_EQ(0, rqz_v1_fmtowns_switch_compose_page(u8(program), program.size(), &sw, page, frame.data(), 63999));
    }
    // Were the two pages alike, the loop above could not tell whether the page argument has any
    // effect.
    EXPECT_FALSE(expected_page(0) == expected_page(1));
}

TEST(RqzFmtownsSwitch, ClicksHitTheButtonsOfTheirPage) {
    const std::string program = gktest::rqz_fmtowns_switch_program();
    RqzV1FmtownsSwitch sw;
    ASSERT_EQ(1, rqz_v1_fmtowns_switch_parse(u8(program), program.size(), &sw));
    // Button A covers columns 52 to 102, since 52 + 51 - 1 = 102, so 103 misses. The same button
    // gives action 1 on page 0 and 4 on page 1. The fourth button reports action 0 although it was
    // hit, so callers must tell a miss by the return value or by button, which is 0 only then.
    const struct {
        int page, x, y, pressed, hit, index, action, button;
    } cases[] = {
        {1, 52, 15, 1, 1, 0, 4, 1},   {0, 52, 15, 1, 1, 0, 1, 1},  {1, 102, 52, 1, 1, 0, 4, 1},
        {1, 103, 53, 1, 0, 0, 0, 0},  {1, 103, 30, 1, 0, 0, 0, 0}, {0, 60, 60, 1, 1, 1, 2, 2},
        {1, 47, 105, 1, 1, 2, 6, 3},  {0, 50, 150, 1, 1, 3, 0, 4}, {1, 104, 180, 1, 1, 3, 0, 4},
        {1, 52, 15, 0, 0, 0, 0, 0},   {2, 52, 15, 1, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Left uninitialised, as a miss must itself write zeros to all three fields.
        RqzV1FmtownsSwitchHit hit;
        EXPECT_EQ(c.hit, rqz_v1_fmtowns_switch_route_click(&sw, c.page, c.x, c.y, c.pressed, &hit))
            << c.page << " " << c.x << "," << c.y;
        EXPECT_EQ(c.index, hit.index) << c.x << "," << c.y;
        EXPECT_EQ(c.action, hit.action) << c.x << "," << c.y;
        EXPECT_EQ(c.button, hit.button) << c.x << "," << c.y;
    }
}

TEST(RqzFmtownsSwitch, ProgramsWithoutThePicturesOrThePaletteAreRefused) {
    const std::string program = gktest::rqz_fmtowns_switch_program();
    std::string no_palette = program;
    no_palette[gktest::kRqzFmtownsSwitchPaletteOffset + 4 * 8 + 1] = 62;
    std::string short_b = program;
    // B's first code becomes a two-pixel run: B then ends one byte early.
    short_b[gktest::kRqzFmtownsSwitchFirstPicture + 499 + 1 + 4] = 0x10;
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {{"15,999 bytes", program.substr(0, 15999)},
                 {"a palette that differs", no_palette},
                 {"a picture that ends early", short_b}};
    for (const auto &c : cases) {
        RqzV1FmtownsSwitch sw;
        sw.parsed = 9;
        EXPECT_EQ(0, rqz_v1_fmtowns_switch_parse(u8(c.bytes), c.bytes.size(), &sw)) << c.what;
        EXPECT_EQ(0, sw.parsed) << c.what;
        RqzV1FmtownsSwitchHit hit;
        // This same click hits button A on a parsed program, so the 0 comes from the refused
        // parse.
        EXPECT_EQ(0, rqz_v1_fmtowns_switch_route_click(&sw, 1, 52, 15, 1, &hit)) << c.what;
    }
}

}  // namespace

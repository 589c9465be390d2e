// The title screen and the retail title menu on the synthetic disc's
// TITLE.BIN and TITLE.CG: the boot timing, the plane chosen per title
// frame, the MAPD decode and its refusals, the pictures against goldens,
// the retail check by digest, and the menu's reduce, pointer and marker
// rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "support/zorva_edition.h"
#include "zorva/view/zorva_framebuffer.h"
#include "zorva/startup/zorva_retail_menu.h"
#include "zorva/startup/zorva_title.h"

namespace {

// The result points into the string's own storage, so the string must outlive it and stay
// unmodified while it is in use.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Turns the 8-bit picture into RGBA by looking each pixel's index up in the palette, whose entries
// hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. An entry of 0x00123456 becomes
// the bytes 12 34 56 FF; alpha is fixed at 255, so the top byte of an entry never reaches the
// picture.
gktest::Image picture(const ZorvaFramebuffer &fb) {
    std::vector<uint8_t> rgba((size_t)ZORVA_FB_PIXELS * 4);
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) {
        const uint32_t c = fb.palette[fb.colour[i]];
        rgba[4 * i] = (uint8_t)(c >> 16);
        rgba[4 * i + 1] = (uint8_t)(c >> 8);
        rgba[4 * i + 2] = (uint8_t)c;
        rgba[4 * i + 3] = 255;
    }
    return gktest::Image::rgba(ZORVA_FB_WIDTH, ZORVA_FB_HEIGHT, rgba.data());
}

// A title decoded from the disc's files, holding the retail copy of
// TITLE.BIN as the English edition when `retail` is set.
struct DecodedTitle {
    ZorvaTitle title{};
    std::string bin = gktest::zorva_disc_file("TITLE.BIN"), cg = gktest::zorva_disc_file("TITLE.CG");
    // EXPECT is used because googletest's ASSERT macros return from the function, which a
    // constructor does not allow. After a failed decode the constructor therefore runs on, and the
    // test body has to notice the missing planes itself.
    explicit DecodedTitle(bool retail = true) {
        // The block runs from its offset to the end of the file. The file must be at least that
        // long, since the subtraction is unsigned.
        EXPECT_EQ(zorva_v1_title_decode_mapd(u8(bin) + ZORVA_TITLE_MAPD_OFFSET,
                                             bin.size() - ZORVA_TITLE_MAPD_OFFSET, u8(cg), cg.size(),
                                             &title),
                  1);
        if (!retail) return;
        // The title gets its own heap copy and not a pointer into `bin`, so a test can alter the
        // title's bytes and leave the file string as it was.
        title.retail_data = static_cast<uint8_t *>(std::malloc(bin.size()));
        std::memcpy(title.retail_data, bin.data(), bin.size());
        title.retail_size = (uint32_t)bin.size();
        title.retail_variant = 2;
    }
    // The title's pointers are released here once, so a DecodedTitle must not be copied: the copy
    // would hand the same planes to zorva_title_free again.
    ~DecodedTitle() { zorva_title_free(&title); }
};

class ZorvaTitleScreen : public ::testing::Test {
protected:
    // googletest skips the test body when a fatal assertion fails here, so no test of this fixture
    // runs without its catalogue.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        zorva_fb_init(fb_.get());
    }
    gktest::ScopedTestCatalogue catalogue_;
    // googletest builds a new fixture for each test, so no pixels or palette carry over from one
    // test to the next.
    std::unique_ptr<ZorvaFramebuffer> fb_ = std::make_unique<ZorvaFramebuffer>();
};

TEST(ZorvaTitleTiming, BootFramesFollowTheWarningRevealHoldAndStart) {
    // Title frames count from boot frame 48, and the picture opens from the middle by four lines a
    // frame. Boot frame 78 is title frame 30: 80 + 4 * 30 = 200 lines, from (224 - 200) / 2 = 12
    // to 212. The reveal counts as complete there, although all 224 lines show only from title
    // frame 36. During the warning every title value is 0, the countdown included.
    struct Case {
        int32_t frame;
        int32_t boot_phase, warning, title_frame, title_phase, visible, top, bottom, reveal_complete,
            start_ready, frames_until_start;
    } cases[] = {
        {-3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {47, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {48, 1, 0, 0, 0, 80, 72, 152, 0, 0, 54},
        {78, 1, 0, 30, 1, 200, 12, 212, 1, 0, 24},
        {84, 1, 0, 36, 1, 224, 0, 224, 1, 0, 18},
        {101, 1, 0, 53, 1, 224, 0, 224, 1, 0, 1},
        {102, 1, 0, 54, 2, 224, 0, 224, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        // Left uninitialised, so the values checked below must come from the call; the ASSERT ends
        // the test before they are read if the call refuses.
        ZorvaBootTiming t;
        ASSERT_EQ(zorva_v1_boot_frame(c.frame, 224, &t), 1);
        EXPECT_EQ(t.boot_phase, c.boot_phase);
        EXPECT_EQ(t.warning, c.warning);
        EXPECT_EQ(t.title_frame, c.title_frame);
        EXPECT_EQ(t.title_phase, c.title_phase);
        EXPECT_EQ(t.visible_lines, c.visible);
        EXPECT_EQ(t.reveal_top, c.top);
        EXPECT_EQ(t.reveal_bottom, c.bottom);
        EXPECT_EQ(t.reveal_complete, c.reveal_complete);
        EXPECT_EQ(t.start_ready, c.start_ready);
        EXPECT_EQ(t.start_ready_again, c.start_ready);
        EXPECT_EQ(t.frames_until_start, c.frames_until_start);
        // This one takes a boot frame and turns true at 102, whereas zorva_title_start_ready below
        // takes a title frame and turns true at 54.
        EXPECT_EQ(zorva_title_full_boot_start_ready(c.frame), c.start_ready);
    }
    ZorvaBootTiming t;
    // A picture of no lines and a null result are both refused with 0.
    EXPECT_EQ(zorva_v1_boot_frame(50, 0, &t), 0);
    EXPECT_EQ(zorva_v1_boot_frame(50, 224, nullptr), 0);
    // The stand-alone title: reveal until 29, hold until 53, start from 54.
    EXPECT_EQ(zorva_title_boot_reveal_complete(29), 0);
    EXPECT_EQ(zorva_title_boot_reveal_complete(30), 1);
    EXPECT_EQ(zorva_title_start_ready(53), 0);
    EXPECT_EQ(zorva_title_start_ready(54), 1);
    EXPECT_STREQ(zorva_v1_boot_phase_name(1), "TITLE");
    EXPECT_STREQ(zorva_v1_title_phase_name(2), "START_READY");
    EXPECT_STREQ(zorva_v1_title_phase_name(3), "UNKNOWN");
    EXPECT_EQ(zorva_title_boot_warning_frames(), 48);
    // The 48 warning frames plus the 54 title frames before the start.
    EXPECT_EQ(zorva_v1_boot_start_ready_frames(), 102);
    EXPECT_EQ(zorva_title_min_boot_frames(), 30);
    EXPECT_EQ(zorva_v1_title_start_ready_frames(), 54);
}

TEST_F(ZorvaTitleScreen, EachTitleFrameDrawsItsPlane) {
    DecodedTitle d(false);
    // Fatal, because the cases below index the planes up to 4.
    ASSERT_EQ(d.title.map_count, 5u);
    // Both sides of each change of plane: up to 39 plane 0, 40 to 80 plane 1, 81 to 120 plane 2,
    // 121 to 160 plane 3, then plane 4. Plane 1 stays one frame longer than planes 2 and 3, so the
    // changes are not plain multiples of 40.
    struct Case {
        int32_t frame, plane;
    } cases[] = {{-5, 0}, {39, 0}, {40, 1}, {80, 1}, {81, 2}, {120, 2}, {121, 3}, {160, 3}, {161, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        zorva_render_title(&d.title, fb_.get(), c.frame);
        // A plane row is 512 bytes and a screen row 320, so each side needs its own stride; the
        // screen shows the plane's left 320 columns. Row 223 is the last of the 224.
        for (int y : {0, 100, 223})
            EXPECT_EQ(0, std::memcmp(fb_->colour + y * 320, d.title.planes[c.plane] + y * 512, 320));
    }
    // The boot frame's title frame: boot frame 88 is title frame 40.
    EXPECT_EQ(zorva_render_boot_title_frame(&d.title, fb_.get(), 47), 0);
    EXPECT_EQ(zorva_render_boot_title_frame(&d.title, fb_.get(), 88), 1);
    // The loop above left plane 4 on the screen, so a match with plane 1 shows that the second
    // call really drew.
    EXPECT_EQ(0, std::memcmp(fb_->colour, d.title.planes[1], 320));
}

TEST_F(ZorvaTitleScreen, TitleAndMenuPicturesMatchTheirGoldens) {
    DecodedTitle d;
    for (int frame : {0, 40, 161}) {
        zorva_render_title(&d.title, fb_.get(), frame);
        EXPECT_TRUE(gktest::matches_golden("zorva/title-" + std::to_string(frame), picture(*fb_)));
    }
    ZorvaRetailTitleMenu menu;
    zorva_v1_retail_title_menu_init(&menu);
    // The menu has to be started first, as its render returns 0 while it is not shown.
    ASSERT_EQ(zorva_v1_retail_title_menu_reduce(&menu, ZORVA_MENU_ACTION_START, 0), 1);
    for (int item = 0; item < 3; ++item) {
        menu.selected = item;
        // The title is drawn again under each item, so that nothing the menu drew for the previous
        // item stays in the picture.
        zorva_render_title(&d.title, fb_.get(), 161);
        ASSERT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 1);
        EXPECT_TRUE(gktest::matches_golden("zorva/menu-item-" + std::to_string(item), picture(*fb_)));
    }
    // The configuration page opens only from item 2; with another item selected the call returns
    // 0.
    menu.selected = 2;
    ASSERT_EQ(zorva_v1_retail_title_menu_enter_configuration(&menu), 7);
    menu.configuration_row = 2;
    for (int frame : {0, 14}) {
        zorva_fb_init(fb_.get());  // the page on black, without the title's colours
        ASSERT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), frame), 1);
        EXPECT_TRUE(
            gktest::matches_golden("zorva/configuration-" + std::to_string(frame), picture(*fb_)));
    }
}

TEST_F(ZorvaTitleScreen, TheMenuDrawsOnlyForTheRetailTitleOfItsEdition) {
    ZorvaRetailTitleMenu menu;
    zorva_v1_retail_title_menu_init(&menu);
    menu.shown = 1;
    {
        DecodedTitle d;
        EXPECT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 1);
        d.title.retail_variant = 1;  // no Japanese digest is known
        EXPECT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 0);
        // The variant is put back first, so the changed byte alone accounts for the next refusal.
        d.title.retail_variant = 2;
        d.title.retail_data[500] ^= 1;  // no longer the edition's bytes
        EXPECT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 0);
    }
    // The planes are decoded here as well, but retail_data stays null and the size 0, and the menu
    // is refused on that account.
    DecodedTitle plain(false);
    EXPECT_EQ(zorva_v1_retail_title_menu_render(&plain.title, &menu, fb_.get(), 0), 0);
    // Not shown, or an option out of range, draws nothing either.
    DecodedTitle d;
    menu.shown = 0;
    EXPECT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 0);
    // Shown again, so the option is the only thing left to refuse; options hold 0 or 1.
    menu.shown = 1;
    menu.options[3] = 2;
    EXPECT_EQ(zorva_v1_retail_title_menu_render(&d.title, &menu, fb_.get(), 0), 0);
}

TEST(ZorvaTitleDecode, CharactersOutsideTheAtlasRangeRefuseTheWholeBlock) {
    const std::string bin = gktest::zorva_disc_file("TITLE.BIN"), cg = gktest::zorva_disc_file("TITLE.CG");
    struct Case {
        const char *what;
        // Five maps follow each other from offset 64. Each takes 7172 bytes: a 4-byte head that
        // starts with the width, then 1792 cells of 4 bytes, with the character in a cell's second
        // word. So 64 + 7172 * 4 + 4 + 4 * 1791 + 2 is the character of the last cell of the last
        // map. The top bit is not part of the number: 0x9200 still names character 0x1200.
        size_t at;  // offset in the MAPD block
        uint16_t word;
        int result;
    } cases[] = {
        {"first character", 64 + 4 + 2, 0x1200, 1},
        {"last character", 64 + 7172 * 4 + 4 + 4 * 1791 + 2, 0x2680, 1},
        {"flip bit set", 64 + 4 + 2, 0x9200, 1},
        {"below the range", 64 + 7172 * 3 + 4 + 2, 0x11FF, 0},
        {"above the range", 64 + 4 + 4 * 100 + 2, 0x2681, 0},
        {"map width", 64 + 7172 * 2, 63, 0},
        {"tag", 8, 0x5849, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so one case's change does not reach the next. The word is
        // stored high byte first, as the block holds it.
        std::string mapd = bin.substr(ZORVA_TITLE_MAPD_OFFSET);
        mapd[c.at] = (char)(c.word >> 8);
        mapd[c.at + 1] = (char)c.word;
        ZorvaTitle t{};
        EXPECT_EQ(zorva_v1_title_decode_mapd(u8(mapd), mapd.size(), u8(cg), cg.size(), &t), c.result);
        EXPECT_EQ(t.decoded, c.result);
        // The width case is recognised by its word, so no other case may use 63. Its bad map is
        // the third, which is why planes 0 and 1 survive.
        if (c.word == 63) {
            // A wrong map size stops at that map, keeping the maps before it.
            EXPECT_NE(t.planes[1], nullptr);
            EXPECT_EQ(t.planes[2], nullptr);
        } else if (!c.result) {
            // One bad character drops everything, even when it sits in the fourth map behind three
            // good ones.
            for (const uint8_t *plane : t.planes) EXPECT_EQ(plane, nullptr);
        }
        // Needed after a refusal too, since the width case leaves planes behind with `decoded` at
        // 0.
        zorva_title_free(&t);
    }
    // Short inputs.
    ZorvaTitle t{};
    const std::string mapd = bin.substr(ZORVA_TITLE_MAPD_OFFSET);
    // The maps end at 64 + 5 * 7172 = 35924, yet 35955 bytes are still too few: the length check
    // asks for more than the maps themselves.
    EXPECT_EQ(zorva_v1_title_decode_mapd(u8(mapd), 35955, u8(cg), cg.size(), &t), 0);
    // Characters 0x1200 to 0x2680 are 5249 in number; at 32 bytes each they take 167968, one byte
    // more than is given here.
    EXPECT_EQ(zorva_v1_title_decode_mapd(u8(mapd), mapd.size(), u8(cg), 167967, &t), 0);
    EXPECT_EQ(zorva_v1_title_decode_mapd(u8(mapd), mapd.size(), u8(cg), cg.size(), nullptr), 0);
}

TEST(ZorvaRetailMenu, ReduceFollowsTheMenuAndTheConfigurationPage) {
    // Results as the steps show them: 1 the menu appears, 2 nothing changes, 3 the selection
    // moves, 4 to 7 a choice is made, 8 the action is ignored. Item 1 gives 5 without the continue
    // flag and 6 with it. Choosing item 2 gives 7 but leaves the page closed;
    // zorva_v1_retail_title_menu_enter_configuration opens it.
    struct Step {
        int32_t action, continue_flag, result, selected, open, row;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing before the start", {{3, 0, 8, 0, 0, 0}, {1, 0, 8, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
                                      {0, 0, 2, 0, 0, 0}}},
        {"menu bounds", {{0, 0, 1, 0, 0, 0}, {2, 0, 8, 0, 0, 0}, {1, 0, 3, 1, 0, 0},
                         {1, 0, 3, 2, 0, 0}, {1, 0, 8, 2, 0, 0}, {2, 0, 3, 1, 0, 0}, {9, 0, 8, 1, 0, 0}}},
        {"choices", {{0, 0, 1, 0, 0, 0}, {3, 0, 4, 0, 0, 0}, {1, 0, 3, 1, 0, 0}, {3, 0, 5, 1, 0, 0},
                     {3, 1, 6, 1, 0, 0}, {1, 0, 3, 2, 0, 0}, {3, 0, 7, 2, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaRetailTitleMenu m;
        zorva_v1_retail_title_menu_init(&m);
        // The steps share one menu, so each starts from the state the one before it left, and
        // their order matters.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(zorva_v1_retail_title_menu_reduce(&m, s.action, s.continue_flag), s.result);
            EXPECT_EQ(m.selected, s.selected);
            EXPECT_EQ(m.configuration_open, s.open);
        }
    }
    // The configuration page: rows, toggles, the exit row and closing.
    ZorvaRetailTitleMenu m;
    zorva_v1_retail_title_menu_init(&m);
    EXPECT_EQ(zorva_v1_retail_title_menu_enter_configuration(&m), 0);  // not shown
    zorva_v1_retail_title_menu_reduce(&m, 0, 0);
    EXPECT_EQ(zorva_v1_retail_title_menu_enter_configuration(&m), 0);  // item 0
    // Set directly, to reach item 2 without stepping down to it.
    m.selected = 2;
    EXPECT_EQ(zorva_v1_retail_title_menu_enter_configuration(&m), 7);
    // These steps also run on one menu. Actions 3 and 5 both flip the current row's option, so
    // option 0 goes 1, 0, 1. On the exit row, 4, they part: 5 does nothing and returns 2, while 3
    // closes the page with 10. Moving past either end returns 2 here, where the menu itself
    // returns 8.
    const struct {
        int32_t action, result, row, open, option0, option2;
    } page[] = {
        {2, 2, 0, 1, 1, 0},  {3, 9, 0, 1, 0, 0},  {5, 9, 0, 1, 1, 0}, {1, 3, 1, 1, 1, 0},
        {1, 3, 2, 1, 1, 0},  {5, 9, 2, 1, 1, 1},  {1, 3, 3, 1, 1, 1}, {1, 3, 4, 1, 1, 1},
        {1, 2, 4, 1, 1, 1},  {5, 2, 4, 1, 1, 1},  {7, 8, 4, 1, 1, 1}, {3, 10, 4, 0, 1, 1},
    };
    for (const auto &p : page) {
        SCOPED_TRACE(p.action);
        EXPECT_EQ(zorva_v1_retail_title_menu_reduce(&m, p.action, 0), p.result);
        EXPECT_EQ(m.configuration_row, p.row);
        EXPECT_EQ(m.configuration_open, p.open);
        EXPECT_EQ(m.options[0], p.option0);
        EXPECT_EQ(m.options[2], p.option2);
    }
    // The last step closed the page, so it is reopened by hand to show that action 6 closes it as
    // well.
    m.configuration_open = 1;
    EXPECT_EQ(zorva_v1_retail_title_menu_reduce(&m, 6, 0), 10);
    // Out-of-range words make the menu invalid.
    m.selected = 3;
    // 0 stands for an invalid menu or a null one, and differs from 8, an action a valid menu
    // ignores.
    EXPECT_EQ(zorva_v1_retail_title_menu_reduce(&m, 0, 0), 0);
    EXPECT_EQ(zorva_v1_retail_title_menu_reduce(nullptr, 0, 0), 0);
    EXPECT_EQ(zorva_v1_retail_title_menu_init(nullptr), nullptr);
}

TEST(ZorvaRetailMenu, PressesPickItemsRowsAndOptions) {
    // Each press starts with a selection that tells a hit from a miss: 3 means the item changed, 2
    // that it was already selected, 8 that nothing was hit and the selection stays. The two upper
    // items treat their edges in opposite ways: at y 153 x 128 misses and 192 hits, at y 165 it is
    // the reverse.
    struct MenuPress {
        int32_t x, y, enabled, selected_before, result, selected_after;
    } menu_presses[] = {
        {192, 153, 0, 1, 3, 0},  // new game's right edge is inside
        {128, 153, 0, 1, 8, 1},  // and its left edge outside
        {192, 165, 0, 0, 8, 0},  // continue's right edge is outside
        {128, 165, 0, 0, 3, 1},
        {150, 170, 0, 1, 2, 1},
        {200, 180, 0, 0, 8, 0},  // configuration only when enabled
        {200, 180, 1, 0, 3, 2},
        {200, 176, 1, 0, 8, 0},
        {-1, 160, 1, 0, 8, 0},
    };
    for (const MenuPress &p : menu_presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        ZorvaRetailTitleMenu m;
        zorva_v1_retail_title_menu_init(&m);
        m.shown = 1;
        m.selected = p.selected_before;
        EXPECT_EQ(zorva_v1_retail_title_menu_select_pointer(&m, p.x, p.y, p.enabled), p.result);
        EXPECT_EQ(m.selected, p.selected_after);
    }
    ZorvaRetailTitleMenu hidden;
    zorva_v1_retail_title_menu_init(&hidden);
    EXPECT_EQ(zorva_v1_retail_title_menu_select_pointer(&hidden, 150, 155, 1), 8);

    // A press can move the row and set its option at once. It returns 9 if the option changed, 3
    // if only the row did, 2 if neither did, 8 outside the rows and 10 on the exit row. A press
    // between the two values still selects the row but leaves the option alone.
    struct PagePress {
        int32_t x, y, row_before, option0_before, result, row_after, option0_after, open_after;
    } page_presses[] = {
        {180, 70, 0, 0, 9, 0, 1, 1},   // option 0 to 1
        {180, 70, 0, 1, 2, 0, 1, 1},   // already 1
        {180, 70, 3, 1, 3, 0, 1, 1},   // only the row moves
        {210, 70, 0, 1, 9, 0, 0, 1},   // option 0 to 0
        {200, 70, 0, 1, 2, 0, 1, 1},   // between the two values
        {258, 70, 0, 1, 8, 0, 1, 1},   // on the row's right edge
        {9, 70, 0, 1, 8, 0, 1, 1},     // left of every row
        {50, 185, 1, 1, 10, 4, 1, 0},  // the exit row closes the page
        {50, 160, 1, 1, 8, 1, 1, 1},   // between the rows
        {50, 224, 1, 1, 8, 1, 1, 1},
    };
    for (const PagePress &p : page_presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        ZorvaRetailTitleMenu m;
        zorva_v1_retail_title_menu_init(&m);
        m.shown = 1;
        m.configuration_open = 1;
        m.configuration_row = p.row_before;
        m.options[0] = p.option0_before;
        EXPECT_EQ(zorva_v1_retail_title_menu_select_configuration_pointer(&m, p.x, p.y), p.result);
        EXPECT_EQ(m.configuration_row, p.row_after);
        EXPECT_EQ(m.options[0], p.option0_after);
        EXPECT_EQ(m.configuration_open, p.open_after);
    }
    // Rows 1 to 3 and their values.
    ZorvaRetailTitleMenu m;
    zorva_v1_retail_title_menu_init(&m);
    // Only the open page matters to these presses; `shown` is not set here.
    m.configuration_open = 1;
    m.options[1] = 0;
    // The presses build on each other: the second sets option 1 back to the 0 it had before the
    // first. The values do not lie the same way round in each row: x 180 means 0 in row 1 but 1 in
    // row 3. The first press moves the row and changes the option, and 9 wins over 3.
    const struct {
        int32_t x, y, result, row, option;
    } rows[] = {{250, 90, 9, 1, 1}, {180, 90, 9, 1, 0}, {240, 115, 9, 2, 1},
                {180, 140, 3, 3, 1}, {210, 140, 9, 3, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(zorva_v1_retail_title_menu_select_configuration_pointer(&m, r.x, r.y), r.result);
        EXPECT_EQ(m.configuration_row, r.row);
        EXPECT_EQ(m.options[r.row], r.option);
    }
}

TEST(ZorvaRetailMenu, MarkerFramesRunThroughFifteenPicturesEvery37Frames) {
    // Frames wrap at 37, negative ones too: -1 counts as frame 36 and gives 14, though in C++ -1 %
    // 37 is -1. Frame 74 + 13 is frame 13 of the third round.
    const struct {
        int32_t frame, marker;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {6, 2}, {7, 3}, {33, 13}, {34, 14}, {36, 14},
                 {37, 0}, {-1, 14}, {-37, 0}, {74 + 13, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(zorva_v1_retail_title_menu_marker_frame(c.frame), c.marker) << c.frame;
}

TEST(ZorvaRetailMenu, ASpriteMustFitTheDataWithItsLastHalfByte) {
    std::vector<uint8_t> data(ZORVA_TITLE_RETAIL_SIZE, 0x11);
    auto fb = std::make_unique<ZorvaFramebuffer>();
    zorva_fb_init(fb.get());
    const uint32_t end = ZORVA_TITLE_RETAIL_SIZE;
    // 3 x 3 pixels take five bytes: the ninth pixel is the high half of the fifth.
    const struct {
        uint32_t offset;
        uint16_t width, height;
        int result;
    } cases[] = {
        {end - 5, 3, 3, 1},
        {end - 4, 3, 3, 0},  // offset + 9 / 2 would still fit
        {end - 4, 2, 4, 1},
        {end, 1, 1, 0},
        {0, 0, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        const ZorvaRetailSprite s{c.offset, c.width, c.height, 10, 10, 0, 16, 0};
        EXPECT_EQ(zorva_v1_retail_title_menu_draw_sprite(data.data(), (uint32_t)data.size(), &s, fb.get()),
                  c.result);
    }
    // Off-picture pixels are skipped, flipped columns read right to left.
    data[0] = 0x12;
    // Flipped, the 2 lands on column 319 and the 1 on column 320. That one has to be skipped: its
    // index, 223 * 320 + 320 = 71680, lies just past the 320 * 224 picture. The colour stored is
    // the sprite's base, 16, plus the pixel.
    const ZorvaRetailSprite edge{0, 2, 1, 319, 223, 0, 16, 1};
    EXPECT_EQ(zorva_v1_retail_title_menu_draw_sprite(data.data(), end, &edge, fb.get()), 1);
    EXPECT_EQ(fb->colour[223 * 320 + 319], 16 + 2);
    // Not flipped, the 1 falls on column -1 and is skipped, and the 2 lands on column 0.
    const ZorvaRetailSprite negative{0, 2, 1, -1, 0, 0, 16, 0};
    EXPECT_EQ(zorva_v1_retail_title_menu_draw_sprite(data.data(), end, &negative, fb.get()), 1);
    EXPECT_EQ(fb->colour[0], 16 + 2);
}

}  // namespace

// Title A's touch-click zones: the table's shape, the smallest-area and
// primary-then-secondary hit tests, the letterbox mappings and the
// dispatch mappings.
#include "tk1/view/tk1_touch_click.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Button values as the zone rows use them. Passing 0 means no button, which the hit tests below
// treat in different ways.
constexpr int32_t kRight = 1, kLeft = 2;

// Mode 1 rows are measured against the 320x200 screen, the others against the 224x136 viewport.
TEST(TouchClick, TableHasEveryRowOnceAndRectanglesInsideTheirSpace) {
    ASSERT_EQ(TOUCHCLICK_Compat_GetZoneCount(), 104);
    std::set<std::string> names;
    for (int32_t i = 0; i < 104; ++i) {
        TouchClickZone z{};
        ASSERT_EQ(TOUCHCLICK_Compat_GetZone(i, &z), 1);
        // Has to stop the test on null, since the next line builds a std::string from the name.
        ASSERT_NE(z.name, nullptr);
        EXPECT_TRUE(names.insert(z.name).second) << z.name;
        const int32_t w = z.mode == 1 ? 320 : 224, h = z.mode == 1 ? 200 : 136;
        EXPECT_TRUE(z.x >= 0 && z.y >= 0 && z.x + z.width <= w && z.y + z.height <= h) << z.name;
    }
    TouchClickZone z{};
    // Valid indices run from 0 to 103, so the count itself is the first one refused.
    EXPECT_EQ(TOUCHCLICK_Compat_GetZone(104, &z), 0);
    EXPECT_EQ(TOUCHCLICK_Compat_GetZone(-1, &z), 0);
    EXPECT_EQ(TOUCHCLICK_Compat_GetZone(0, nullptr), 0);
    int32_t x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(TOUCHCLICK_Compat_GetSourceViewportRect(&x, &y, &w, nullptr), 0);
    ASSERT_EQ(TOUCHCLICK_Compat_GetSourceViewportRect(&x, &y, &w, &h), 1);
    // The viewport starts at column 0, row 33 of the screen. That 33 is the offset between
    // viewport and screen rows in the tests below.
    EXPECT_EQ(x + y + w + h, 0 + 33 + 224 + 136);
}

// Two rules are compared. The smallest-area test lets the tightest zone around the point win,
// while the ordered test takes the first match in its sequence of zone lists, so there the order
// decides between overlapping zones.
TEST(TouchClick, HitTests) {
    struct Case {
        const char *what;
        int32_t x, y, buttons;
        int primary;  // 1: the primary-then-secondary test, 0: the smallest-area test
        int32_t want_command;  // 0: no hit
        const char *want_name;
    };
    const Case cases[] = {
        {"inner zone beats the full-screen rows", 240, 130, 0, 0, 1, "movement.turn_left"},
        {"the view row loses to nothing smaller", 100, 100, 0, 0, 80, "viewport.dungeon"},
        {"a right button skips left rows", 240, 130, kRight, 0, 83, "inventory.toggle_leader"},
        {"right click: first primary pair", 10, 10, kRight, 1, 7, "champion0.toggle_box"},
        {"left click: the ninth pair", 10, 10, kLeft, 1, 12, "champion0.status_box"},
        {"bar graphs come before the status box", 260, 5, kLeft, 1, 10, "champion3.bar_graphs_toggle"},
        {"freeze box", 1, 199, kLeft, 1, 147, "system.freeze_game"},
        {"movement after the interface", 240, 130, kLeft, 1, 1, "movement.turn_left"},
        {"buttons 0 fail the ordered test", 10, 10, 0, 1, 0, nullptr},
        {"viewport-mode rows are not screen rows", 60, 50, kLeft, 1, 80, "viewport.dungeon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TouchClickZone z{};
        // Starts at a value no case expects, which proves that a miss writes command 0 rather than
        // leaving the record alone.
        z.command = -1;
        // Buttons 0 select the unfiltered search in the smallest-area test; in the ordered test
        // they match nothing.
        const int r = c.primary ? TOUCHCLICK_Compat_HitTestPrimaryThenSecondary(c.x, c.y, c.buttons, &z)
                      : c.buttons ? TOUCHCLICK_Compat_HitTestWithButton(c.x, c.y, c.buttons, &z)
                                  : TOUCHCLICK_Compat_HitTest(c.x, c.y, &z);
        EXPECT_EQ(r, c.want_command ? 1 : 0);
        EXPECT_EQ(z.command, c.want_command);
        if (c.want_name) { EXPECT_STREQ(z.name, c.want_name); }
    }
    TouchClickZone z{};
    // Viewport (60, 17) is screen (60, 50), the point that gave viewport.dungeon in the table
    // above. The coordinate mode picks which rows compete.
    ASSERT_EQ(TOUCHCLICK_Compat_HitTestInCoordMode(60, 17, 2, kLeft, &z), 1);
    EXPECT_EQ(z.command, 70);  // the mouth, in viewport coordinates
    EXPECT_EQ(TOUCHCLICK_Compat_HitTestInCoordMode(60, 17, 2, kRight, &z), 0);
}

TEST(TouchClick, LetterboxMapping) {
    struct Case {
        int32_t px, py, ww, wh;
        int want;
        int32_t x, y;
    };
    // The picture keeps its shape and is centred. In a 1000x500 window the scale is 500 / 200 =
    // 2.5, the picture is 800 wide and covers columns 100 to 899. Column 899 gives 799 / 2.5 =
    // 319.6, cut to 319.
    const Case cases[] = {
        {640, 400, 1280, 800, 1, 160, 100},
        {50, 250, 1000, 500, 0, 0, 0},     // left of the pillarboxed picture
        {899, 499, 1000, 500, 1, 319, 199},
        {900, 250, 1000, 500, 0, 0, 0},    // first column right of it
        {100, 0, 1000, 500, 1, 0, 0},
        {10, 5, 320, 400, 0, 0, 0},        // above the letterboxed picture (top 100)
        {319, 299, 320, 400, 1, 319, 199},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " in " << c.ww << "x" << c.wh);
        int32_t x = -1, y = -1;
        EXPECT_EQ(TOUCHCLICK_Compat_NormalizeScaledScreenPoint(c.px, c.py, c.ww, c.wh, &x, &y), c.want);
        // A point in the bars sets both outputs to 0, so the return value is what separates it
        // from a real hit at (0, 0).
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    int32_t x = 7, y = 7;
    EXPECT_EQ(TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(0, 0, 0, 200, 320, 200, &x, &y), 0);
    EXPECT_EQ(TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(0, 0, 320, 200, 320, -1, &x, &y), 0);
    // Unusable sizes are refused before the outputs are touched, unlike a point in the bars.
    EXPECT_EQ(x, 7);
    EXPECT_EQ(TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(0, 0, 320, 200, 320, 200, &x, nullptr), 0);
    // The window is twice the viewport, so its last pixel maps to the last one inside, 447 / 2 =
    // 223 and 271 / 2 = 135.
    ASSERT_EQ(TOUCHCLICK_Compat_NormalizeScaledViewportPoint(447, 271, 448, 272, &x, &y), 1);
    EXPECT_EQ(x, 223);
    EXPECT_EQ(y, 135);

    TouchClickZone z{};
    EXPECT_EQ(TOUCHCLICK_Compat_HitTestScaledScreenPoint(0, 0, 1, 1, kLeft, &z), 0);
    ASSERT_EQ(TOUCHCLICK_Compat_HitTestScaledScreenPoint(960, 520, 1280, 800, kLeft, &z), 1);
    EXPECT_EQ(z.command, 1);  // (240, 130)
}

TEST(TouchClick, DispatchMappings) {
    TouchClickDispatch d{};
    // Row 136 is the first below the viewport, whose rows are 0 to 135.
    EXPECT_EQ(TOUCHCLICK_Compat_MapDungeonViewportLocalPointToDispatch(10, 136, kLeft, &d), 0);
    EXPECT_EQ(TOUCHCLICK_Compat_MapDungeonViewportLocalPointToDispatch(-1, 10, kLeft, &d), 0);
    ASSERT_EQ(TOUCHCLICK_Compat_MapDungeonViewportLocalPointToDispatch(10, 10, kLeft, &d), 1);
    EXPECT_EQ(d.command, 80);
    EXPECT_EQ(d.x, 10);
    // Dispatch records hold screen coordinates: 10 + 33 = 43.
    EXPECT_EQ(d.y, 43);
    EXPECT_EQ(d.buttons, kLeft);

    ASSERT_EQ(TOUCHCLICK_Compat_MapViewportLocalPointToDispatch(60, 17, kLeft, &d), 1);
    EXPECT_EQ(d.command, 70);
    EXPECT_EQ(d.mode, 2);
    // The row is a screen row, 17 + 33 = 50, although mode 2 records that the zone was matched in
    // viewport coordinates.
    EXPECT_EQ(d.y, 50);
    EXPECT_EQ(TOUCHCLICK_Compat_MapViewportLocalPointToDispatch(60, 17, 0, &d), 0);
    // The record still held command 70 from the call before; a failed mapping clears it.
    EXPECT_EQ(d.command, 0);

    // A point in the pillarbox bar is clamped onto the picture's edge.
    ASSERT_EQ(TOUCHCLICK_Compat_MapScaledScreenPointToDispatch(5, 10, 1000, 500, kRight, &d), 1);
    // The hit-test mapping treats such a point as a miss, so the two must not be swapped. Here
    // column 5 lies left of the picture's start at 100 and becomes 0.
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.command, 7);
    EXPECT_EQ(TOUCHCLICK_Compat_MapScaledScreenPointToDispatch(5, 10, 0, 500, kRight, &d), 0);
    // Halved to (60, 17), the mouth again.
    ASSERT_EQ(TOUCHCLICK_Compat_MapScaledViewportPointToDispatch(120, 34, 448, 272, kLeft, &d), 1);
    EXPECT_EQ(d.command, 70);
    // Halved to (10, 10). The dungeon variant reports the view itself and adds the 33 rows as
    // well.
    ASSERT_EQ(TOUCHCLICK_Compat_MapScaledDungeonViewportPointToDispatch(20, 20, 448, 272, kLeft, &d), 1);
    EXPECT_EQ(d.command, 80);
    EXPECT_EQ(d.y, 43);
    EXPECT_EQ(TOUCHCLICK_Compat_MapScaledDungeonViewportPointToDispatch(20, 20, 448, 272, kLeft, nullptr), 0);
}

}  // namespace

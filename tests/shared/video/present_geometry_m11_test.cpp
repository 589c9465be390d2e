/*
 * Checks where the content lands in the window and which content pixel lies under a pointer
 * position. The pure functions are driven by tables of sizes and modes; the last two cases start
 * the renderer and check that its current rectangle and pointer mapping follow the same
 * arithmetic. Window sizes and pointer positions are in points, while the drawable is in pixels
 * and may be larger, so the drawable variants convert between the two. A refused calculation
 * returns -6, a call that needs a started renderer returns -7, and the point mappings return 1 for
 * a hit and 0 for a miss.
 */
#include "shared/video/present_geometry_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shared/video/render_m11.h"

namespace {

// One row of the drawable table: window size in points, drawable size in pixels, content size,
// then the settings, followed by the expected return code and rectangle. Modes 0 to 3 are 1x to
// 4x, 4 is fit and 5 is stretch. Aspect 2 is the content's own shape, and 0, 1, 3 and 4 are 4:3,
// 16:9, 16:10 and 32:9.
struct RectCase {
    int win_w, win_h, dr_w, dr_h, c_w, c_h, mode, integer, aspect;
    int rc, x, y, w, h;
    const char *why;
};

TEST(PresentGeometry, DrawableRectangle) {
    // Fitting 320x200 into 960x540 gives a width of 540 * 320 / 200 = 864 and a left bar of (960 -
    // 864) / 2 = 48. In 1000x700 the plain height is 625 and the offset 37.5 is cut to 37.
    // Snapping takes the largest whole multiple that fits, here 3, so 960x600 at (20, 50). It is
    // done in points: with a drawable twice as large, all four numbers double. A picture larger
    // than the drawable stays centred, so 3x in 800x500 starts at (800 - 960) / 2 = -80.
    const RectCase cases[] = {
        {960, 540, 960, 540, 320, 200, 4, 0, 2, 0, 48, 0, 864, 540, "default window, fit"},
        {800, 500, 800, 500, 320, 200, 1, 0, 2, 0, 80, 50, 640, 400, "2x in 800x500"},
        {1280, 800, 2560, 1600, 320, 200, 4, 0, 2, 0, 0, 0, 2560, 1600, "2x display, fit"},
        {1280, 800, 2560, 1600, 320, 200, 4, 1, 2, 0, 0, 0, 2560, 1600, "2x display, snapped fit"},
        {1000, 700, 1000, 700, 320, 200, 4, 1, 2, 0, 20, 50, 960, 600, "snap to 3x"},
        {1000, 700, 2000, 1400, 320, 200, 4, 1, 2, 0, 40, 100, 1920, 1200,
         "snap in points, scaled to pixels"},
        {1000, 700, 1000, 700, 320, 200, 4, 0, 2, 0, 0, 37, 1000, 625, "unsnapped fit"},
        {1000, 700, 1000, 700, 320, 200, 4, 1, 0, 0, 33, 0, 933, 700,
         "4:3 is not the content's aspect: no snap"},
        {1000, 700, 1000, 700, 320, 200, 5, 1, 2, 0, 0, 37, 1000, 625, "stretch never snaps"},
        {1000, 700, 1000, 700, 320, 200, 4, 0, 1, 0, 0, 69, 1000, 562, "16:9"},
        {1000, 700, 1000, 700, 320, 200, 4, 0, 3, 0, 0, 37, 1000, 625, "16:10"},
        {1000, 700, 1000, 700, 320, 200, 4, 0, 4, 0, 0, 209, 1000, 281, "32:9"},
        {1280, 800, 2560, 1600, 320, 200, 0, 0, 2, 0, 1120, 700, 320, 200,
         "1x on a 2x display: one pixel per content pixel"},
        {1280, 800, 2560, 1600, 320, 200, 0, 1, 2, 0, 960, 600, 640, 400,
         "1x in points on a 2x display: two pixels per content pixel"},
        {800, 500, 800, 500, 320, 200, 2, 0, 2, 0, -80, -50, 960, 600,
         "3x larger than the drawable"},
        {800, 500, 800, 500, 320, 200, 3, 0, 2, 0, -240, -150, 1280, 800, "4x"},
        {800, 500, 0, 0, 320, 200, 1, 0, 2, 0, 80, 50, 640, 400, "no drawable: the window's"},
        {0, 0, 800, 500, 320, 200, 4, 1, 2, 0, 80, 50, 640, 400,
         "no window: the drawable's, snapped to 2x"},
        {1, 1, 1, 1, 320, 200, 4, 0, 0, 0, 0, 0, 1, 1, "fit never gives an empty picture"},
        {1, 1, 1, 1, 320, 200, 5, 0, 0, 0, 0, 0, 1, 0, "stretch may"},
        {0, 0, 0, 0, 320, 200, 4, 0, 2, 0, -160, -100, 320, 200, "no sizes at all: default picture"},
        {0, 0, 0, 0, 320, 200, 4, 1, 2, -6, 0, 0, 0, 0, "points need a window"},
        {800, 500, 800, 500, 0, 200, 4, 0, 2, -6, 0, 0, 0, 0, "no content"},
        {800, 500, 800, 500, 320, 200, 6, 0, 2, -6, 0, 0, 0, 0, "scale mode 6"},
        {800, 500, 800, 500, 320, 200, 4, 0, 5, -6, 0, 0, 0, 0, "aspect mode 5"},
        {800, 500, 800, 500, 320, 200, -1, 1, 2, -6, 0, 0, 0, 0, "negative scale mode"},
    };
    for (const RectCase &c : cases) {
        // The trace adds the row's description to a failure message, which would otherwise not say
        // which row it was.
        SCOPED_TRACE(c.why);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(M11_Render_ComputeDrawablePresentationRect(c.win_w, c.win_h, c.dr_w, c.dr_h,
                                                             c.c_w, c.c_h, c.mode, c.integer,
                                                             c.aspect, &x, &y, &w, &h),
                  c.rc);
        // The rectangle in a refused row is filler and is not compared.
        if (c.rc != 0) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(PresentGeometry, SingleSpaceRectangle) {
    // With a single destination size there is no conversion between points and pixels. In 300x190
    // not even 1x fits, so snapping would leave no picture and the plain fit is used: 300 * 200 /
    // 320 = 187.5, cut to 187, with (190 - 187) / 2 = 1 above it.
    struct Case {
        int dst_w, dst_h, c_w, c_h, mode, integer, aspect;
        int rc, x, y, w, h;
        const char *why;
    } cases[] = {
        {1000, 700, 320, 200, 4, 1, 2, 0, 20, 50, 960, 600, "snapped fit"},
        {1000, 700, 320, 200, 4, 0, 2, 0, 0, 37, 1000, 625, "plain fit"},
        {1000, 700, 320, 200, 4, 1, 0, 0, 33, 0, 933, 700, "other aspect: no snap"},
        {300, 190, 320, 200, 4, 1, 2, 0, 0, 1, 300, 187, "less than one multiple: no snap"},
        {0, 0, 320, 200, 4, 0, 2, 0, -160, -100, 320, 200, "no destination"},
        {800, 500, 320, 200, 1, 0, 2, 0, 80, 50, 640, 400, "2x"},
        {800, 500, 0, 200, 1, 0, 2, -6, 0, 0, 0, 0, "no content"},
        {800, 500, 320, 200, 1, 0, 9, -6, 0, 0, 0, 0, "bad aspect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(M11_Render_ComputePresentationRect(c.dst_w, c.dst_h, c.c_w, c.c_h, c.mode,
                                                     c.integer, c.aspect, &x, &y, &w, &h),
                  c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    int x, y, w, h;
    EXPECT_EQ(M11_Render_ComputeFillWindowPresentationRect(640, 400, &x, &y, &w, &h), 0);
    EXPECT_EQ(x + y, 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(M11_Render_ComputeFillWindowPresentationRect(0, 400, &x, &y, &w, &h), -6);
    // The other arguments are valid here, so the missing width pointer alone causes the refusal.
    EXPECT_EQ(M11_Render_ComputeDrawablePresentationRect(800, 500, 800, 500, 320, 200, 4, 0, 2,
                                                         &x, &y, nullptr, &h),
              -6);
}

TEST(PresentGeometry, PointMappingThroughTheDrawable) {
    // The point is scaled to drawable pixels, moved by the picture's origin and scaled down to the
    // content. For 3x in 800x500 the origin is (-80, -50), so point (0, 0) gives 80 / 3 = 26 and
    // 50 / 3 = 16. On the 2x display 1279 becomes 2558, and 2558 * 320 / 2560 gives 319. The right
    // edge is exclusive: the picture from 48 with width 864 holds column 911 but not 912.
    struct Case {
        int px, py, win_w, win_h, dr_w, dr_h, mode, integer, aspect;
        int ok, fx, fy;
        const char *why;
    } cases[] = {
        {0, 0, 800, 500, 800, 500, 2, 0, 2, 1, 26, 16, "3x overhanging the window"},
        {10, 100, 960, 540, 960, 540, 4, 0, 2, 0, 0, 0, "letterbox bar"},
        {47, 100, 960, 540, 960, 540, 4, 0, 2, 0, 0, 0, "last bar column"},
        {48, 0, 960, 540, 960, 540, 4, 0, 2, 1, 0, 0, "first picture pixel"},
        {911, 539, 960, 540, 960, 540, 4, 0, 2, 1, 319, 199, "last picture column and row"},
        {912, 0, 960, 540, 960, 540, 4, 0, 2, 0, 0, 0, "first bar column on the right"},
        {1279, 799, 1280, 800, 2560, 1600, 4, 0, 2, 1, 319, 199, "2x display corner"},
        {640, 400, 1280, 800, 2560, 1600, 4, 1, 2, 1, 160, 100, "2x display centre"},
        {20, 50, 1000, 700, 1000, 700, 4, 1, 2, 1, 0, 0, "snapped picture origin"},
        {19, 50, 1000, 700, 1000, 700, 4, 1, 2, 0, 0, 0, "left of the snapped picture"},
        {-1, 10, 800, 500, 800, 500, 4, 0, 2, 0, 0, 0, "left of the window"},
        {800, 10, 800, 500, 800, 500, 4, 0, 2, 0, 0, 0, "right of the window"},
        {10, 10, 800, 500, 0, 500, 4, 0, 2, 0, 0, 0, "no drawable"},
        {10, 10, 800, 500, 800, 500, 7, 0, 2, 0, 0, 0, "bad mode"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        int fx = -1, fy = -1;
        ASSERT_EQ(M11_Render_MapPointToDrawableFramebuffer(c.px, c.py, c.win_w, c.win_h, c.dr_w,
                                                           c.dr_h, 320, 200, c.mode, c.integer,
                                                           c.aspect, &fx, &fy),
                  c.ok);
        // For a miss the return value is the whole result; the coordinates are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(fx, c.fx);
        EXPECT_EQ(fy, c.fy);
    }
    int fy;
    EXPECT_EQ(M11_Render_MapPointToDrawableFramebuffer(5, 5, 800, 500, 800, 500, 320, 200, 4, 0,
                                                       2, nullptr, &fy),
              0);
}

TEST(PresentGeometry, PointMappingInOneSpaceAndStretched) {
    int fx = -1, fy = -1;
    EXPECT_EQ(M11_Render_MapPointToFramebuffer(20, 50, 1000, 700, 320, 200, 4, 1, 2, &fx, &fy), 1);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    // The snapped picture covers 20 to 979 and 50 to 649, so this is its last pixel. The next two
    // calls try one column past the picture and one past the window.
    EXPECT_EQ(M11_Render_MapPointToFramebuffer(979, 649, 1000, 700, 320, 200, 4, 1, 2, &fx, &fy),
              1);
    EXPECT_EQ(fx, 319);
    EXPECT_EQ(fy, 199);
    EXPECT_EQ(M11_Render_MapPointToFramebuffer(980, 300, 1000, 700, 320, 200, 4, 1, 2, &fx, &fy),
              0);
    EXPECT_EQ(M11_Render_MapPointToFramebuffer(1000, 300, 1000, 700, 320, 200, 4, 1, 2, &fx, &fy),
              0);

    // Stretching scales each axis by itself: 959 * 320 / 960 gives 319 and 539 * 200 / 540 gives
    // 199. There are no bars, so the window's own edges are the limits.
    EXPECT_EQ(M11_Render_MapPointToFillWindowFramebuffer(959, 539, 960, 540, 320, 200, &fx, &fy), 1);
    EXPECT_EQ(fx, 319);
    EXPECT_EQ(fy, 199);
    EXPECT_EQ(M11_Render_MapPointToFillWindowFramebuffer(480, 270, 960, 540, 320, 200, &fx, &fy), 1);
    EXPECT_EQ(fx, 160);
    EXPECT_EQ(fy, 100);
    EXPECT_EQ(M11_Render_MapPointToFillWindowFramebuffer(960, 0, 960, 540, 320, 200, &fx, &fy), 0);
    EXPECT_EQ(M11_Render_MapPointToFillWindowFramebuffer(0, -1, 960, 540, 320, 200, &fx, &fy), 0);
    EXPECT_EQ(M11_Render_MapPointToFillWindowFramebuffer(0, 0, 960, 540, 0, 200, &fx, &fy), 0);
}

class PresentGeometryStarted : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver needs no display. The last argument overwrites a value already in the
        // environment, and the variable must be set before the video system starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A renderer left running by another test would make the calls before start succeed.
        M11_Render_Shutdown();
    }
    void TearDown() override { M11_Render_Shutdown(); }
};

TEST_F(PresentGeometryStarted, SettersRefuseBeforeStartAndOutOfRange) {
    EXPECT_EQ(M11_Render_SetScaleMode(1), -7);
    EXPECT_EQ(M11_Render_CycleScaleMode(), -7);
    EXPECT_EQ(M11_Render_SetDisplayAspectMode(1), -7);
    EXPECT_EQ(M11_Render_SetIntegerScaling(1), -7);
    EXPECT_EQ(M11_Render_SetScaleFilter(1), -7);
    EXPECT_EQ(M11_Render_SetPresentationFillWindow(1), -7);
    int x, y, w, h;
    EXPECT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), -7);
    // These two answer with a success flag, so before start they return 0 where the setters return
    // an error code.
    EXPECT_EQ(M11_Render_MapWindowToFramebuffer(10, 10, &x, &y), 0);
    EXPECT_EQ(M11_Render_GetWindowAndDrawableSize(&x, &y, &w, &h), 0);

    ASSERT_EQ(M11_Render_InitWithWindowMode(960, 540, 4, 0), 0);
    // The two bad values are the nearest ones outside the range of a setting. The accepted value
    // differs from the limit just beyond it by one, which pins down the upper end.
    struct Case {
        int (*set)(int);
        int (*get)(void);
        int bad_low, bad_high, good;
    } cases[] = {
        {M11_Render_SetScaleMode, M11_Render_GetScaleMode, -1, 6, 5},
        {M11_Render_SetDisplayAspectMode, M11_Render_GetDisplayAspectMode, -1, 5, 4},
        {M11_Render_SetIntegerScaling, M11_Render_GetIntegerScaling, -1, 2, 1},
        {M11_Render_SetScaleFilter, M11_Render_GetScaleFilter, -1, 2, 1},
        {M11_Render_SetPresentationFillWindow, M11_Render_GetPresentationFillWindow, -1, 2, 1},
    };
    for (const auto &c : cases) {
        const int before = c.get();
        EXPECT_EQ(c.set(c.bad_low), -6);
        EXPECT_EQ(c.set(c.bad_high), -6);
        // A refused value must leave the old setting in place.
        EXPECT_EQ(c.get(), before);
        EXPECT_EQ(c.set(c.good), 0);
        EXPECT_EQ(c.get(), c.good);
    }
    // On success the return value is the new mode, not a plain 0. The start at 5 comes from the
    // table above, which left the scale mode at its last valid value.
    EXPECT_EQ(M11_Render_CycleScaleMode(), 0);  // 5 wraps to 0
    EXPECT_EQ(M11_Render_CycleScaleMode(), 1);
    EXPECT_EQ(M11_Render_GetScaleMode(), 1);
}

TEST_F(PresentGeometryStarted, CurrentRectangleAndPointerFollowTheWindow) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(960, 540, 4, 0), 0);
    int x, y, w, h;
    ASSERT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), 0);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 864);
    EXPECT_EQ(h, 540);
    // The four variables are reused: x and y now receive the window size, w and h the drawable
    // size.
    ASSERT_EQ(M11_Render_GetWindowAndDrawableSize(&x, &y, &w, &h), 1);
    EXPECT_EQ(x, 960);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(M11_Render_GetWindowWidth(), 960);
    EXPECT_EQ(M11_Render_GetWindowHeight(), 540);

    ASSERT_EQ(M11_Render_HandleResize(1000, 700), 0);
    // Snapping turns the plain fit of 1000x625 into 960x600, so the rectangle below shows that
    // both the new size and the new setting took effect.
    ASSERT_EQ(M11_Render_SetIntegerScaling(1), 0);
    ASSERT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), 0);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    int fx, fy;
    // Column 19 is the last one of the left bar, since the snapped picture starts at 20.
    EXPECT_EQ(M11_Render_MapWindowToFramebuffer(19, 300, &fx, &fy), 0);
    ASSERT_EQ(M11_Render_MapWindowToFramebuffer(979, 649, &fx, &fy), 1);
    EXPECT_EQ(fx, 319);
    EXPECT_EQ(fy, 199);

    // Filling the window stretches the content over all of it.
    ASSERT_EQ(M11_Render_SetPresentationFillWindow(1), 0);
    // Whole-number scaling is still on at this point, so the full 1000x700 also shows that filling
    // the window takes precedence over it.
    ASSERT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    // Row 699 of 700 maps to 699 * 200 / 700 = 199.7, cut to 199, the last content row.
    ASSERT_EQ(M11_Render_MapWindowToFramebuffer(0, 699, &fx, &fy), 1);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 199);
    EXPECT_EQ(M11_Render_MapWindowToFramebuffer(1000, 0, &fx, &fy), 0);
    EXPECT_EQ(M11_Render_MapWindowToFramebuffer(10, 10, nullptr, &fy), 0);
}

}  // namespace

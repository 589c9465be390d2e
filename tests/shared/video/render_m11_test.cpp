/*
 * Checks the renderer from inside the process through its plain calls, then from outside by
 * running the program. In the first part a framebuffer byte passes through the installed palette,
 * or through the light-level rule when none is installed, to an RGBA picture that can be read back
 * after a present. The renderer keeps its state in one process-wide record, so the fixture shuts
 * it down before and after each of its tests. Calls report by code: -6 for a refused argument, -7
 * for a setter used before start-up, -2 for a video driver that would not start.
 */
#include "shared/video/render_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "support/test_support.h"

namespace {

// Every test built on this fixture begins with the renderer down and must start it itself,
// choosing its own window size, scale and mode. Some tests leave it down on purpose, to see what
// the calls answer then.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display and without this, the library would quietly pick
        // another driver; the tests want the one that needs nothing.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // State left by earlier code in the same process would make the next start-up answer -1,
        // so it is dropped first. The driver name is set again for each test because one test
        // replaces it with a name that does not exist.
        M11_Render_Shutdown();
    }
    void TearDown() override {
        M11_Render_Shutdown();
        // The environment belongs to the whole process. If these two stayed set, a later test that
        // pumps events could find its window closed by the automation hook.
        unsetenv("GLIMMERAK_AUTOTEST");
        unsetenv("GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL");
    }
};

// Reads back the colour a 1:1 present gives to a framebuffer value.
void presented_colour(uint8_t value, uint8_t rgb[3]) {
    // The pointer is null until start-up, so callers must have started the renderer, and at a size
    // that gives a 320-pixel-wide picture. The function returns void because the ASSERT macros
    // leave it with a plain return.
    uint8_t *fb = M11_Render_GetFramebuffer();
    ASSERT_NE(fb, nullptr);
    fb[0] = value;
    ASSERT_EQ(M11_Render_Present(), 0);
    int w = 0, h = 0;
    const uint8_t *px = M11_Render_GetPresentedRGBA(&w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 320);  // no enlargement, so pixel 0 is value 0's colour
    std::memcpy(rgb, px, 3);
    EXPECT_EQ(px[3], 255);
}

TEST_F(RenderTest, StartUpStoresItsDefaultsAndASecondStartUpChangesNothing) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(960, 540, 4, 0), 0);
    EXPECT_EQ(M11_Render_IsInitialized(), 1);
    // This points at the live record, not at a copy, so the reads after the refused second
    // start-up below would show any change it made.
    const M11RenderState *s = m11_render_state_record();
    EXPECT_EQ(s->window_width, 960);
    EXPECT_EQ(s->window_height, 540);
    EXPECT_EQ(s->drawable_width, 960);
    EXPECT_EQ(s->drawable_height, 540);
    EXPECT_EQ(M11_Render_GetScaleMode(), 4);
    EXPECT_EQ(M11_Render_GetDisplayAspectMode(), 2);
    EXPECT_EQ(M11_Render_GetPresentationFillWindow(), 0);
    EXPECT_EQ(M11_Render_GetIntegerScaling(), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 0);
    EXPECT_EQ(M11_Render_GetPaletteLevel(), 0);
    // The texture starts larger than the 320x200 content: 480x270 is the smallest size it is made
    // in, as the test of retired textures also shows.
    EXPECT_EQ(s->texture_width, 480);
    EXPECT_EQ(s->texture_height, 270);
    int w = -1, h = -1;
    EXPECT_EQ(M11_Render_GetContentSize(&w, &h), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Nothing has been presented yet, so there is no size to report and the answer is 0, while the
    // content size is known from the start.
    EXPECT_EQ(M11_Render_GetPresentedSize(&w, &h), 0);
    EXPECT_NE(M11_Render_GetWindow(), nullptr);
    EXPECT_NE(M11_Render_GetRenderer(), nullptr);
    // The dummy driver has no screen to present on.
    EXPECT_EQ(M11_Render_HasHostPresentationWindow(), 0);

    // These arguments are valid in themselves. The -1 therefore comes from the renderer already
    // running and not from the argument check, which would answer -6.
    EXPECT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 1), -1);
    EXPECT_EQ(s->window_width, 960);
    EXPECT_EQ(M11_Render_GetScaleMode(), 4);
}

TEST_F(RenderTest, StartUpRefusesBadArgumentsAndStaysDown) {
    // Each row is the valid start-up 960x540, scale 4, mode 0 with one value spoilt, so a wrong
    // answer points at the check for that value.
    const int cases[][4] = {
        {0, 540, 4, 0}, {960, 0, 4, 0}, {-5, 540, 4, 0}, {960, 540, 6, 0},
        {960, 540, -1, 0}, {960, 540, 4, 3}, {960, 540, 4, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(M11_Render_InitWithWindowMode(c[0], c[1], c[2], c[3]), -6)
            << c[0] << "x" << c[1] << " scale " << c[2] << " mode " << c[3];
        EXPECT_EQ(M11_Render_IsInitialized(), 0);
    }
}

TEST_F(RenderTest, UnknownVideoDriverFailsWithVideoCode) {
    setenv("SDL_VIDEODRIVER", "bogus", 1);
    // The message goes to standard error, so the capture has to begin before the start-up call and
    // end before the text is examined.
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_Render_InitWithWindowMode(960, 540, 4, 0), -2);
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the message.
    EXPECT_EQ(err.rfind("SDL3 init failed: ", 0), 0u) << err;
    EXPECT_EQ(M11_Render_IsInitialized(), 0);
    // A failed start-up must also leave the video subsystem down; otherwise the next start-up
    // would not begin from a clean state.
    EXPECT_EQ(PLAT_WasInit(PLAT_INIT_VIDEO), 0u);
}

TEST_F(RenderTest, OperationsBeforeStartUp) {
    // The arguments from here to the resize call are ones a running renderer accepts, so -7 can
    // only mean that it is not running. Clearing the framebuffer is the exception and answers -1.
    EXPECT_EQ(M11_Render_SetWindowMode(0), -7);
    EXPECT_EQ(M11_Render_ToggleFullscreen(), -7);
    EXPECT_EQ(M11_Render_SyncWindowModeFromWindow(), -7);
    EXPECT_EQ(M11_Render_SetWindowSize(640, 400), -7);
    EXPECT_EQ(M11_Render_SetVSync(1), -7);
    EXPECT_EQ(M11_Render_SetPaletteLevel(1), -7);
    EXPECT_EQ(M11_Render_SetCameraOffset(1, 2, 3), -7);
    EXPECT_EQ(M11_Render_HandleResize(640, 400), -7);
    EXPECT_EQ(M11_Render_ClearFramebuffer(3), -1);
    EXPECT_EQ(M11_Render_GetFramebuffer(), nullptr);
    // The size is the fixed 320 * 200 = 64000 bytes and is reported even while the framebuffer
    // itself does not exist.
    EXPECT_EQ(M11_Render_GetFramebufferSize(), 64000);
    EXPECT_EQ(M11_Render_GetWindow(), nullptr);
    EXPECT_EQ(M11_Render_GetRenderer(), nullptr);
    EXPECT_EQ(M11_Render_PumpEvents(), 0);
    EXPECT_EQ(M11_Render_IsInitialized(), 0);
    M11_Render_RaiseWindow();
    M11_Render_DiscardPresentationTexture();
    M11_Render_Shutdown();  // nothing to do, must not crash
    EXPECT_EQ(M11_Render_GetGlobalBrightness(), 100);
    EXPECT_EQ(M11_Render_GetSdlMajorVersion(), 3);
}

TEST_F(RenderTest, ShutdownForgetsEverySettingMadeBeforeOrDuringTheRun) {
    // Brightness is a percentage accepted up to 150; 49 and 151 lie just outside the range, and a
    // refused value must not be stored.
    EXPECT_EQ(M11_Render_SetGlobalBrightness(49), -6);
    EXPECT_EQ(M11_Render_SetGlobalBrightness(151), -6);
    EXPECT_EQ(M11_Render_SetGlobalBrightness(150), 0);
    M11_Render_SetBackendPreference(1);
    M11_Render_SetV2PresentationActive(7);
    // The flag is normalised when stored: any non-zero argument, here 7, is kept as 1.
    EXPECT_EQ(m11_render_state_record()->v2_presentation_active, 1);
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    EXPECT_EQ(M11_Render_GetGlobalBrightness(), 150);
    // The preference is fixed once started.
    M11_Render_SetBackendPreference(0);
    EXPECT_EQ(m11_render_state_record()->backend_preference, 1);
    M11_Render_Shutdown();
    EXPECT_EQ(M11_Render_GetGlobalBrightness(), 100);
    // The record holds 0 after shutdown while the getter on the line before answers 100. A stored
    // 0 stands for "not set" and reads as the default, so code that uses the field directly must
    // allow for that.
    EXPECT_EQ(m11_render_state_record()->global_brightness, 0);
    EXPECT_EQ(m11_render_state_record()->backend_preference, 0);
    EXPECT_EQ(m11_render_state_record()->v2_presentation_active, 0);
    EXPECT_EQ(M11_Render_IsInitialized(), 0);
    EXPECT_EQ(PLAT_WasInit(PLAT_INIT_VIDEO), 0u);
}

TEST_F(RenderTest, SoftwareBackendPreferenceChoosesTheSoftwareRenderer) {
    // The preference has to come before start-up, since that is when the renderer is created and a
    // later change is ignored.
    M11_Render_SetBackendPreference(1);
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    const char *name = PLAT_GetRendererName(M11_Render_GetRenderer());
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "software");
}

TEST_F(RenderTest, PaletteLevelRule) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 0, 0), 0);
    // A framebuffer byte carries a colour in its low nibble and a level in its high nibble; a high
    // nibble of 0 means the current level. So 37 = 0x25 is colour 5 at level 2, whatever the
    // current level is, and 200 = 0xC8 is colour 8 at level 12, which is held to 5.
    struct Case {
        int level;
        uint8_t value;
        uint8_t r, g, b;
        const char *why;
    } cases[] = {
        {0, 15, 255, 255, 255, "below 16 at the current level 0"},
        {3, 5, 73, 36, 0, "colour 5 at the current level 3"},
        {0, 37, 109, 36, 0, "37 is colour 5 at level 2"},
        {4, 37, 109, 36, 0, "the level nibble wins over the current level"},
        {0, 31, 219, 219, 219, "31 is colour 15 at level 1"},
        {0, 95, 73, 73, 73, "95 is colour 15 at level 5"},
        {0, 200, 73, 0, 0, "200 is colour 8 at level 5 (levels above 5 count as 5)"},
        {0, 255, 73, 73, 73, "255 is colour 15 at level 5"},
        {5, 15, 73, 73, 73, "colour 15 at the darkest level"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The level is set before the present because the byte is turned into a colour at that
        // point; the framebuffer itself holds only values.
        ASSERT_EQ(M11_Render_SetPaletteLevel(c.level), 0);
        uint8_t rgb[3];
        presented_colour(c.value, rgb);
        EXPECT_EQ(rgb[0], c.r);
        EXPECT_EQ(rgb[1], c.g);
        EXPECT_EQ(rgb[2], c.b);
    }
    EXPECT_EQ(M11_Render_SetPaletteLevel(6), -6);
    EXPECT_EQ(M11_Render_SetPaletteLevel(-1), -6);
    // The last row of the table set level 5, and the two refused calls must leave it there.
    EXPECT_EQ(M11_Render_GetPaletteLevel(), 5);
}

TEST_F(RenderTest, InstalledPaletteReplacesTheLevelRule) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 0, 0), 0);
    uint8_t pal[768];
    // The ramp makes the three bytes of an entry differ, so swapped channels would show. Entry 200
    // starts at byte 600, and 600 % 256 = 88, which gives 167, 166, 165.
    for (int i = 0; i < 768; ++i) pal[i] = (uint8_t)(255 - i % 256);
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb8(pal), 0);
    // The level is changed while a palette is installed to show that it has no effect then: 200 is
    // looked up directly as entry 200 and is not split into nibbles.
    ASSERT_EQ(M11_Render_SetPaletteLevel(4), 0);
    uint8_t rgb[3];
    presented_colour(200, rgb);
    EXPECT_EQ(rgb[0], pal[600]);
    EXPECT_EQ(rgb[1], pal[601]);
    EXPECT_EQ(rgb[2], pal[602]);
    // Clearing removes the installed palette as a whole, whichever form it came in. The same byte
    // then follows the level rule again and gives colour 8 at level 5, not at the current level 4,
    // because its high nibble decides.
    M11_Render_ClearIndexedPaletteRgb6();
    presented_colour(200, rgb);
    EXPECT_EQ(rgb[0], 73);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
}

TEST_F(RenderTest, PaletteInstallersConvertBetweenForms) {
    // Works before start-up: only the record is touched.
    uint8_t in[768] = {};
    uint8_t six[768], eight[768];
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(six), 0);

    // Each installer fills both stored forms. A 4-bit 15 becomes 15 * 4 = 60 and 15 * 17 = 255, so
    // the 6-bit form is not the 8-bit one shifted down, which would be 63. A 6-bit 32 widens to
    // (32 << 2) | (32 >> 4) = 130, and an 8-bit 130 narrows to 130 >> 2 = 32.
    struct Case {
        int bits;
        uint8_t in, six, eight;
        const char *why;
    } cases[] = {
        {4, 0x1F, 60, 255, "only the low nibble of a 4-bit entry counts"},
        {4, 0x08, 32, 136, "4-bit 8"},
        {6, 63, 63, 255, "6-bit full"},
        {6, 32, 32, 130, "6-bit widening repeats the top bits"},
        {6, 1, 1, 4, "6-bit 1"},
        {8, 255, 63, 255, "8-bit full"},
        {8, 130, 32, 130, "8-bit narrowing drops two bits"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::memset(in, 0, sizeof in);
        // This is the green byte of entry 7. One odd position in the middle catches an installer
        // that mixes up entries or channels, and the red byte beside it must stay 0.
        in[3 * 7 + 1] = c.in;
        int rc = c.bits == 4   ? M11_Render_SetIndexedPaletteRgb4(in)
                 : c.bits == 6 ? M11_Render_SetIndexedPaletteRgb6(in)
                               : M11_Render_SetIndexedPaletteRgb8(in);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(six), 1);
        ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb8(eight), 1);
        EXPECT_EQ(six[3 * 7 + 1], c.six);
        EXPECT_EQ(eight[3 * 7 + 1], c.eight);
        EXPECT_EQ(six[3 * 7], 0);
    }
    EXPECT_EQ(M11_Render_SetIndexedPaletteRgb4(nullptr), -6);
    EXPECT_EQ(M11_Render_SetIndexedPaletteRgb6(nullptr), -6);
    EXPECT_EQ(M11_Render_SetIndexedPaletteRgb8(nullptr), -6);
    // The copy calls answer 1 or 0 for "copied" or "nothing copied" and have no error code, so a
    // null target gives 0 where the installers give -6.
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(nullptr), 0);
    M11_Render_ClearIndexedPaletteRgb6();
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(six), 0);
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb8(eight), 0);
}

TEST_F(RenderTest, ReinstallingTheInstalledPaletteFromItselfIsStable) {
    uint8_t in[768];
    // The values run through the full 6-bit range 0 to 63, so every possible entry value takes
    // part in the comparison.
    for (int i = 0; i < 768; ++i) in[i] = (uint8_t)(i % 64);
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(in), 0);
    M11RenderState *s = m11_render_state_record();
    // Source and destination overlap: the installer reads the record's own
    // 6-bit form while writing it.
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(&s->installed_palette_rgb6[0][0]), 0);
    uint8_t six[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(six), 1);
    EXPECT_EQ(0, std::memcmp(six, in, 768));
    // Going from 6 bits to 8 and back loses nothing, because widening keeps the original bits on
    // top: 33 becomes 134, and 134 >> 2 is 33 again.
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb8(&s->installed_palette_rgb8[0][0]), 0);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(six), 1);
    EXPECT_EQ(0, std::memcmp(six, in, 768));
    M11_Render_ClearIndexedPaletteRgb6();
}

TEST_F(RenderTest, ClearFramebufferKeepsTheLowNibble) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    EXPECT_EQ(M11_Render_ClearFramebuffer(0x1F), 64000);
    const uint8_t *fb = M11_Render_GetFramebuffer();
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(fb[i], 15) << i;
}

// Mode 0 is windowed, 1 maximised and 2 full screen. The toggle moves between 2 and 0, and each
// change must agree with what a sync then reads from the window. Refused modes leave the current
// one alone.
TEST_F(RenderTest, WindowModesFollowTheWindow) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(800, 500, 4, 2), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 2);
    EXPECT_EQ(PLAT_GetWindowFlags(M11_Render_GetWindow()) & PLAT_WINDOW_RESIZABLE,
              PLAT_WINDOW_RESIZABLE);
    EXPECT_EQ(M11_Render_SyncWindowModeFromWindow(), 2);
    // Full screen: a size request is accepted and ignored.
    EXPECT_EQ(M11_Render_SetWindowSize(640, 400), 0);
    EXPECT_EQ(m11_render_state_record()->window_width, 800);
    EXPECT_EQ(M11_Render_ToggleFullscreen(), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 0);
    EXPECT_EQ(M11_Render_SyncWindowModeFromWindow(), 0);
    EXPECT_EQ(M11_Render_SetWindowSize(640, 400), 0);
    EXPECT_EQ(m11_render_state_record()->window_width, 640);
    EXPECT_EQ(m11_render_state_record()->drawable_height, 400);
    EXPECT_EQ(M11_Render_ToggleFullscreen(), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 2);
    EXPECT_EQ(M11_Render_SetWindowMode(3), -6);
    EXPECT_EQ(M11_Render_SetWindowMode(-1), -6);
    EXPECT_EQ(M11_Render_GetWindowMode(), 2);
    EXPECT_EQ(M11_Render_SetWindowMode(0), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 0);
    // The window is back in mode 0 here. In full screen a size request is accepted without effect,
    // so these limits are checked while a size would really be applied.
    EXPECT_EQ(M11_Render_SetWindowSize(0, 400), -6);
    EXPECT_EQ(M11_Render_SetWindowSize(4097, 400), -6);
}

TEST_F(RenderTest, MaximisedWindowIgnoresSizeRequests) {
    // The dummy driver keeps no window-manager state, so only the stored
    // mode can be checked here.
    ASSERT_EQ(M11_Render_InitWithWindowMode(800, 500, 4, 1), 0);
    EXPECT_EQ(M11_Render_GetWindowMode(), 1);
    EXPECT_EQ(M11_Render_SetWindowSize(640, 400), 0);
    EXPECT_EQ(m11_render_state_record()->window_width, 800);
}

TEST_F(RenderTest, ResizeUnderTheDummyDriverTakesTheEventSize) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(960, 540, 4, 0), 0);
    EXPECT_EQ(M11_Render_HandleResize(1000, 700), 0);
    const M11RenderState *s = m11_render_state_record();
    EXPECT_EQ(s->window_width, 1000);
    EXPECT_EQ(s->window_height, 700);
    EXPECT_EQ(s->drawable_width, 1000);
    EXPECT_EQ(s->drawable_height, 700);
    // Both refusals come before anything is stored, so the width of 1000 from the accepted event
    // is still there afterwards.
    EXPECT_EQ(M11_Render_HandleResize(0, 700), -6);
    EXPECT_EQ(M11_Render_HandleResize(1000, -1), -6);
    EXPECT_EQ(s->window_width, 1000);
    EXPECT_EQ(M11_Render_HandleWindowSizeEvent(800, 500, 0), 0);
    EXPECT_EQ(s->window_width, 800);
}

TEST_F(RenderTest, ResizeDecision) {
    // The resolver compares the event with the sizes read from the window and its output. An event
    // of 1600x1000 that equals the output read leaves the window at 800x500, as on a display with
    // two pixels per unit. If neither read matches, they are taken as out of date and the event
    // supplies both sizes.
    struct Case {
        int ev_w, ev_h, win_w, win_h, dr_w, dr_h;
        int rc, out_win_w, out_win_h, out_dr_w, out_dr_h;
        const char *why;
    } cases[] = {
        {800, 500, 800, 500, 1600, 1000, 0, 800, 500, 1600, 1000, "window read matches the event"},
        {1600, 1000, 800, 500, 1600, 1000, 0, 800, 500, 1600, 1000,
         "output read matches a pixel-size event"},
        {800, 500, 800, 500, 0, -1, 0, 800, 500, 800, 500, "unreadable output takes the window's"},
        {1600, 1000, 0, 0, 1600, 1000, 0, 1600, 1000, 1600, 1000,
         "output matches but no window size: the event wins"},
        {640, 400, 800, 500, 1600, 1000, 0, 640, 400, 640, 400, "nothing matches: the event wins"},
        {0, 400, 800, 500, 800, 500, -6, 0, 0, 0, 0, "bad event width"},
        {640, -4, 800, 500, 800, 500, -6, 0, 0, 0, 0, "bad event height"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        int ww = 0, wh = 0, dw = 0, dh = 0;
        EXPECT_EQ(M11_Render_ResolveSdl3ResizeEvent(c.ev_w, c.ev_h, c.win_w, c.win_h, c.dr_w,
                                                    c.dr_h, &ww, &wh, &dw, &dh),
                  c.rc);
        // A refused event promises nothing about its outputs; the zeros in those rows only fill
        // the table.
        if (c.rc != 0) continue;
        EXPECT_EQ(ww, c.out_win_w);
        EXPECT_EQ(wh, c.out_win_h);
        EXPECT_EQ(dw, c.out_dr_w);
        EXPECT_EQ(dh, c.out_dr_h);
    }
    int a, b, c, d;
    EXPECT_EQ(M11_Render_ResolveSdl3ResizeEvent(1, 1, 1, 1, 1, 1, &a, &b, &c, nullptr), -6);
    EXPECT_EQ(M11_Render_ResolveSdl3LiveDimensions(800, 500, 1600, 1000, &a, &b, &c, &d), 0);
    EXPECT_EQ(c, 1600);
    // Unlike the event resolver, which replaces an unreadable output size with the window's, this
    // one has no event to fall back on and refuses a zero.
    EXPECT_EQ(M11_Render_ResolveSdl3LiveDimensions(800, 500, 0, 1000, &a, &b, &c, &d), -6);
    EXPECT_EQ(M11_Render_ResolveSdl3LiveDimensions(800, 500, 1600, 1000, &a, &b, nullptr, &d), -6);
}

TEST_F(RenderTest, PumpSeesCloseRequestsOfItsWindowAndNeverForgetsQuit) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    EXPECT_EQ(M11_Render_PumpEvents(), 0);
    // A close request for some other window is not ours.
    const uint32_t id = PLAT_GetWindowID(M11_Render_GetWindow());
    // An id 100 higher names no window of this test. The push must return 1, or the pump would
    // answer 0 merely because no event had arrived.
    ASSERT_EQ(PLAT_PushWindowCloseRequested(id + 100), 1);
    EXPECT_EQ(M11_Render_PumpEvents(), 0);
    ASSERT_EQ(PLAT_PushWindowCloseRequested(id), 1);
    EXPECT_EQ(M11_Render_PumpEvents(), 1);
    // No new event is queued before this second pump. It still answers 1 because a close request,
    // once seen, is remembered by the renderer.
    EXPECT_EQ(M11_Render_PumpEvents(), 1);
}

TEST_F(RenderTest, AutomationHookClosesTheWindowOnce) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    setenv("GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL", "1", 1);
    EXPECT_EQ(M11_Render_PumpEvents(), 0) << "needs GLIMMERAK_AUTOTEST as well";
    setenv("GLIMMERAK_AUTOTEST", "1", 1);
    EXPECT_EQ(M11_Render_PumpEvents(), 1);
    // The hook writes "0" back into the environment when it fires, which is what keeps it from
    // closing a window again on later polls.
    EXPECT_STREQ(getenv("GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL"), "0");
}

TEST_F(RenderTest, RetiredTexturesAreKeptUpToEightThenDestroyedAtOnce) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    const M11RenderState *s = m11_render_state_record();
    uint8_t pixels[16] = {};
    // A discarded texture is set aside, not destroyed, until eight are held. Rounds 9 and 10 go
    // past that limit and the count stays at 8. Each round has to present first, since a discard
    // leaves no texture to retire.
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(M11_Render_PresentIndexed(pixels, 4, 4), 0) << i;
        ASSERT_NE(s->texture, nullptr);
        M11_Render_DiscardPresentationTexture();
        EXPECT_EQ(s->texture, nullptr);
        EXPECT_EQ(s->texture_width, 0);
        EXPECT_EQ(s->retired_texture_count, i < 8 ? i : 8) << i;
    }
    // The next present makes a fresh texture of the smallest size.
    ASSERT_EQ(M11_Render_PresentIndexed(pixels, 4, 4), 0);
    EXPECT_EQ(s->texture_width, 480);
    EXPECT_EQ(s->texture_height, 270);
}

TEST_F(RenderTest, VsyncAndCameraSetters) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 1, 0), 0);
    EXPECT_EQ(M11_Render_SetVSync(2), -6);
    EXPECT_EQ(M11_Render_SetVSync(-1), -6);
    EXPECT_EQ(M11_Render_SetVSync(0), 0);
    EXPECT_EQ(M11_Render_GetVSync(), 0);
    EXPECT_EQ(M11_Render_SetVSync(1), 0);
    EXPECT_EQ(M11_Render_GetVSync(), 1);
    EXPECT_EQ(M11_Render_SetCameraOffset(4, 5, 6), 0);
    EXPECT_EQ(m11_render_state_record()->camera_offset[2], 6);
}

// The program as a player starts it: the renderer's facts reach the verbose
// line, a video start-up failure reaches the exit status, and the window size
// survives to the next run.
std::string renderer_ready_line(const std::string &err) {
    const std::string key = "glimmerak: renderer ready ";
    const size_t at = err.find(key);
    if (at == std::string::npos) return "";
    return err.substr(at, err.find('\n', at) - at);
}

// In the first case scale mode 4 fits 320x200 into 960x540 by height: 540 * 320 / 200 = 864 wide,
// leaving (960 - 864) / 2 = 48 on each side. In the second, 2x gives 640x400, centred in 800x500
// with margins of 80 and 50.
TEST(RenderProgram, VerboseLineReportsTheRendererGeometry) {
    struct Case {
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        {{"--duration", "0", "--windowed", "--verbose"},
         "glimmerak: renderer ready video-driver=dummy window=960x540 drawable=960x540 "
         "present=48,0 864x540 window-mode=windowed scale=4 aspect=2"},
        {{"--duration", "0", "--windowed", "--verbose", "--width", "800", "--height", "500",
          "--scale-mode", "2x"},
         "glimmerak: renderer ready video-driver=dummy window=800x500 drawable=800x500 "
         "present=80,50 640x400 window-mode=windowed scale=1 aspect=2"},
    };
    for (const Case &c : cases) {
        // Each case gets its own empty home folder, so settings saved by one run cannot change the
        // window size of the next.
        gktest::TempDir home;
        const gktest::RunResult r =
            gktest::run_glimmerak(c.args, {"HOME=" + home.path(), "SDL_VIDEODRIVER=dummy"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(renderer_ready_line(r.err), c.line) << r.err;
    }
}

TEST(RenderProgram, VideoStartFailureEndsTheRunWithTheRendererCode) {
    gktest::TempDir home;
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--duration", "0"}, {"HOME=" + home.path(), "SDL_VIDEODRIVER=bogus"});
    // The renderer's own code -2 appears only in the message; the process reports a plain 1.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("SDL3 init failed: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("glimmerak: phase-a run failed (rc=-2)\n"), std::string::npos) << r.err;
}

// The saved window size opens every run; a size given on the command line
// holds for its own run only and never replaces the saved one.
TEST(RenderProgram, TheSavedWindowSizeOpensEachRunAndTheCommandLineOnlyItsOwn) {
    gktest::TempDir home;
    const std::string config = home.path() + "/.config/Glimmerak";
    ASSERT_TRUE(std::filesystem::create_directories(config));
    {
        // The inner block closes the stream, which flushes the file before the program is started
        // to read it.
        std::ofstream settings(config + "/startup-menu.toml");
        settings << "window_width = 700\nwindow_height = 450\n";
    }
    const std::vector<std::string> env = {"HOME=" + home.path(), "SDL_VIDEODRIVER=dummy"};
    gktest::RunResult r = gktest::run_glimmerak(
        {"--duration", "0", "--windowed", "--width", "640", "--height", "400", "--verbose"}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(renderer_ready_line(r.err).find(" window=640x400 drawable=640x400 "), std::string::npos) << r.err;
    // Same home folder, but no size arguments. If the first run had saved its 640x400, this run
    // would open with that size instead of 700x450.
    r = gktest::run_glimmerak({"--duration", "0", "--windowed", "--verbose"}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(renderer_ready_line(r.err).find(" window=700x450 drawable=700x450 "), std::string::npos) << r.err;
}

}  // namespace

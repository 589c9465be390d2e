// Game frame presentation: the size each presentation mode presents at,
// title C's movie frames, the host cursor and the player's screenshot key.
#include "gameview/compositor/game_frame_present_m11.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/screenshot_m11.h"
#include "support/test_support.h"

namespace {

// Every field not set here stays zero from the value initialisation, such as the frame size, the
// movie pointer and the pointer mode, so a test assigns only what it is about. An id too long for
// the field would be cut by snprintf, still terminated.
M11GameView running_view(const char *game_id, int32_t kind, int32_t mode) {
    M11GameView view{};
    view.started = 1;
    std::snprintf(view.game_id, sizeof view.game_id, "%s", game_id);
    view.kind = kind;
    view.presentation_mode = mode;
    return view;
}

// Names starting with a dot are skipped, which leaves out "." and ".." as well as hidden files. A
// folder that can't be opened counts as 0, so the function also serves before the first screenshot
// exists.
size_t files_in(const std::string &folder) {
    size_t n = 0;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

class GameFramePresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video is initialised, so the variable has to be set
        // before M11_Render_Init. The dummy driver lets the tests run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Renderer and presentation state outlive a single test, so both are cleared before the
        // new start. If the init assertion fails, googletest skips the test body but still runs
        // TearDown.
        M11_Render_Shutdown();
        m11_game_frame_present_reset();
        ASSERT_EQ(M11_Render_Init(960, 600, 4), 0);
    }
    void TearDown() override { M11_Render_Shutdown(); }
};

TEST_F(GameFramePresentTest, EachModePresentsAtItsTargetSize) {
    const struct {
        const char *id;
        int32_t kind, mode, frame_w, frame_h;
        int want_w, want_h;
    } cases[] = {
        {"tk1", M11_GAME_KIND_TK1, 0, 0, 0, 320, 200},        // V1 without a size: the framebuffer
        {"tk1", M11_GAME_KIND_TK1, 1, 320, 200, 640, 400},    // V2.0 is always 640x400
        {"tk1", M11_GAME_KIND_TK1, 1, 1280, 800, 640, 400},
        {"tk1", M11_GAME_KIND_TK1, 0, 960, 600, 960, 600},    // V1 at a chosen size
        {"rqz", M11_GAME_KIND_RQZ, 1, 0, 0, 640, 400},        // title B's filtered frame
        {"zorva", M11_GAME_KIND_ZORVA, 3, 0, 0, 320, 200},
    };
    // All rows run on the one renderer from SetUp, so each also checks that the size left by the
    // row before doesn't stick: 640x400 is followed by 960x600, then by 640x400 again.
    for (const auto &c : cases) {
        M11GameView view = running_view(c.id, c.kind, c.mode);
        view.frame_width = c.frame_w;
        view.frame_height = c.frame_h;
        const uint8_t *presented = nullptr;
        ASSERT_EQ(m11_present_game_frame(&view, &presented), 1) << c.id << " mode " << c.mode;
        EXPECT_NE(presented, nullptr);
        // The picture's own size; the renderer may enlarge it further.
        int w = 0, h = 0;
        // The content size is asked for, not the window's: the first row expects 320x200 although
        // the renderer was opened at 960x600.
        ASSERT_EQ(M11_Render_GetContentSize(&w, &h), 1);
        EXPECT_EQ(w, c.want_w) << c.id << " mode " << c.mode;
        EXPECT_EQ(h, c.want_h) << c.id << " mode " << c.mode;
        // The fill-the-window presentation is for the launcher only.
        EXPECT_EQ(M11_Render_GetPresentationFillWindow(), 0);
    }
    // With neither a view nor a place for the result, the call still reports 1.
    EXPECT_EQ(m11_present_game_frame_and_publish_startup_capture(nullptr, nullptr), 1);
}

TEST_F(GameFramePresentTest, ScaleFilterIsPutBackAfterAV1Present) {
    ASSERT_EQ(M11_Render_SetScaleFilter(1), 0);
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1, 0);
    ASSERT_EQ(m11_present_game_frame(&view, nullptr), 1);
    EXPECT_EQ(M11_Render_GetScaleFilter(), 1);
}

TEST_F(GameFramePresentTest, TitleCMovieFramesArePresentedAsTheyAre) {
    std::vector<uint8_t> rgb((size_t)320 * 200 * 3);
    // Multiplying by 13 makes neighbouring bytes differ, so swapped channels or a shifted pixel
    // would show. Pixel 1, for example, is 39, 52, 65.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)(i * 13);
    M11GameView view = running_view("tk2", M11_GAME_KIND_TK2, 0);
    view.tk2.mac_movie_active = 1;
    // The view only borrows this pointer; the vector has to stay alive and unresized until the
    // present is done.
    view.tk2.mac_movie_rgb = rgb.data();
    // A non-null start value that is never dereferenced: the null found afterwards must have been
    // written by the call.
    const uint8_t *presented = reinterpret_cast<const uint8_t *>(1);
    ASSERT_EQ(m11_present_game_frame(&view, &presented), 1);
    EXPECT_EQ(presented, nullptr);  // an RGBA present
    int w = 0, h = 0;
    const uint8_t *rgba = M11_Render_GetPresentedRGBA(&w, &h);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    // A step of 997 pixels is three rows and 37 columns, so the 65 samples wander across the
    // picture instead of testing one column. The source has three bytes a pixel and the result
    // four, hence the two strides.
    for (size_t p = 0; p < (size_t)320 * 200; p += 997) {
        EXPECT_EQ(rgba[p * 4 + 0], rgb[p * 3 + 0]);
        EXPECT_EQ(rgba[p * 4 + 1], rgb[p * 3 + 1]);
        EXPECT_EQ(rgba[p * 4 + 2], rgb[p * 3 + 2]);
        EXPECT_EQ(rgba[p * 4 + 3], 255);
    }
}

TEST_F(GameFramePresentTest, HostCursorHidesWhileTitleEDrawsItsPointer) {
    M11GameView view = running_view("zorva", M11_GAME_KIND_ZORVA, 0);
    view.zorva.pointer_mode = 1;
    ASSERT_EQ(m11_present_game_frame(&view, nullptr), 1);
    EXPECT_EQ(m11_game_frame_host_cursor_hidden(), 1);
    // The same view is presented again with the pointer off, which shows that the hidden state
    // follows each present and doesn't stay set after the first.
    view.zorva.pointer_mode = 0;
    ASSERT_EQ(m11_present_game_frame(&view, nullptr), 1);
    EXPECT_EQ(m11_game_frame_host_cursor_hidden(), 0);
    // Title A's empty hand keeps the cursor.
    M11GameView tk1 = running_view("tk1", M11_GAME_KIND_TK1, 0);
    ASSERT_EQ(m11_present_game_frame(&tk1, nullptr), 1);
    EXPECT_EQ(m11_game_frame_host_cursor_hidden(), 0);
}

TEST_F(GameFramePresentTest, ScreenshotKeyWritesTheFramebufferOrExplainsWhyNot) {
    const std::string folder = gktest::home_dir() + "/.glimmerak/screenshots";
    // The folder may already hold pictures from earlier runs, so the checks below compare against
    // this count, not against zero.
    const size_t before = files_in(folder);

    // Title A in V2.1 needs its original pictures for the presented capture.
    M11GameView tk1 = running_view("tk1", M11_GAME_KIND_TK1, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_capture_user_screenshot(&tk1, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SCREENSHOT FAILED: TK1 V2.1 requires loaded original assets\n");
    EXPECT_EQ(files_in(folder), before);

    // Nothing while no game runs.
    M11GameView idle{};
    // A value-initialised view has started at 0. This refusal is silent, unlike the one above,
    // which names its reason.
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_capture_user_screenshot(&idle, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    M11GameView tk2 = running_view("tk2", M11_GAME_KIND_TK2, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_capture_user_screenshot(&tk2, nullptr), 1);
    const std::string line = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // file name is left open.
    EXPECT_EQ(line.rfind("SCREENSHOT: " + folder + "/glimmerak-", 0), 0u) << line;
    EXPECT_EQ(files_in(folder), before + 1);
}

}  // namespace

// The start-up intro's scan panel pixel for pixel, its progress logger, the
// verbose media report, and the intro's quit.
#include "host/startup_intro_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/startup_menu_locale_m12.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/test_support.h"
#include "shared/video/ttf_renderer_m11.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// A picture of one known colour.
std::vector<uint8_t> picture(int w, int h) {
    // Four bytes per pixel in the order red, green, blue, alpha. The alpha of 7 marks untouched
    // pixels, because whatever the panel draws has 255.
    std::vector<uint8_t> p((size_t)w * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = 90;
        p[i + 1] = 60;
        p[i + 2] = 30;
        p[i + 3] = 7;
    }
    return p;
}

const uint8_t k_plain[4] = {90, 60, 30, 7};
// Two parts picture and one part panel colour (16, 17, 20), in whole numbers: red is (180 + 16) /
// 3 = 65, green 45 and blue 26.
const uint8_t k_tinted[4] = {(2 * 90 + 16) / 3, (2 * 60 + 17) / 3, (2 * 30 + 20) / 3, 255};
const uint8_t k_track[4] = {62, 63, 66, 255};
const uint8_t k_fill[4] = {200, 202, 207, 255};

// Compares all four bytes, alpha included. There is no range check, so x and y must lie inside the
// picture.
bool pixel_is(const std::vector<uint8_t> &p, int w, int x, int y, const uint8_t want[4]) {
    return std::memcmp(p.data() + ((size_t)y * w + x) * 4, want, 4) == 0;
}

// With the default total of 18 steps, 9 completed are 50 %. Game, path and the complete flag stay
// zero, and tests set them where they matter.
M12ScanProgress progress_of(uint64_t completed, uint32_t step_percent, uint64_t total = 18) {
    M12ScanProgress p{};
    p.active = 1;
    p.total_steps = total;
    p.completed_steps = completed;
    p.step_percent = step_percent;
    std::snprintf(p.task, sizeof p.task, "matching editions");
    return p;
}

class IntroPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m11_ttf_renderer_init();
        // The logger remembers its last line and its clock between calls, so without this a test
        // would depend on the one before it.
        m11_debug_scan_progress_reset();
    }
    void TearDown() override {
        // The switch is global. Clearing it here also covers tests that leave early through an
        // assertion or a skip.
        g_m11_debug_startup_detail = 0;
        m11_ttf_renderer_shutdown();
    }
};

TEST_F(IntroPanelTest, OverallPercentIsIntegerAndUnclamped) {
    EXPECT_EQ(m11_scan_progress_overall_percent(nullptr), 0u);
    const M12ScanProgress zero_total = progress_of(3, 50, 0);
    // A total of zero gives 0 and must not be divided by.
    EXPECT_EQ(m11_scan_progress_overall_percent(&zero_total), 0u);
    const M12ScanProgress half = progress_of(9, 0);
    // Completed steps count 100 each, the current step adds its own percent, and the sum is
    // divided by the total: (9 * 100 + 0) / 18 = 50.
    EXPECT_EQ(m11_scan_progress_overall_percent(&half), 50u);
    const M12ScanProgress odd = progress_of(1, 99, 18);  // 199 / 18
    EXPECT_EQ(m11_scan_progress_overall_percent(&odd), 11u);
    const M12ScanProgress over = progress_of(20, 0, 10);
    // 20 of 10 steps give 2000 / 10 = 200. Limiting this to the bar's width is left to the
    // drawing.
    EXPECT_EQ(m11_scan_progress_overall_percent(&over), 200u);
}

TEST_F(IntroPanelTest, PanelAndBarOfTheIntroPictureAtHalfway) {
    // The panel is 408 x 48 and centred: left (480 - 408) / 2 = 36, top 270 * 74 / 100 = 199. The
    // bar is 376 x 4 and sits 16 columns and 36 rows inside it, at columns 52-427 and rows
    // 235-238. Half of 376 is 188, so the fill ends at column 239.
    const int w = 480, h = 270;
    std::vector<uint8_t> p = picture(w, h);
    const M12ScanProgress half = progress_of(9, 0);
    m11_draw_intro_progress_bar(p.data(), w, h, &half, 0);
    // Panel rows 199-246, columns 36-443.
    const struct {
        int x, y;
        const uint8_t *want;
    } cases[] = {
        {36, 199, k_tinted},  {443, 199, k_tinted}, {36, 246, k_tinted}, {443, 246, k_tinted},
        {35, 199, k_plain},   {444, 199, k_plain},  {100, 198, k_plain}, {100, 247, k_plain},
        {51, 235, k_tinted},  {52, 235, k_fill},    {52, 238, k_fill},   {239, 236, k_fill},
        {240, 236, k_track},  {427, 238, k_track},  {428, 238, k_tinted}, {52, 234, k_tinted},
        {52, 239, k_tinted},
    };
    // The points come in pairs on either side of an edge, so a shift of one pixel fails.
    for (const auto &c : cases) {
        EXPECT_TRUE(pixel_is(p, w, c.x, c.y, c.want)) << c.x << "," << c.y;
    }
}

TEST_F(IntroPanelTest, PanelOnTheLauncherPictureAndOnPicturesTooSmallForIt) {
    {
        // The same formulas at this size: left (1920 - 408) / 2 = 756 and top 1080 * 74 / 100 =
        // 799, with the bar from column 772 and row 835. The panel does not grow with the picture.
        const int w = 1920, h = 1080;
        std::vector<uint8_t> p = picture(w, h);
        // A null progress still draws the panel and counts as 0 %.
        m11_draw_intro_progress_bar(p.data(), w, h, nullptr, 0);
        EXPECT_TRUE(pixel_is(p, w, 756, 799, k_tinted));
        EXPECT_TRUE(pixel_is(p, w, 755, 799, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 756, 798, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 772, 835, k_track));  // 0 %: all track
        EXPECT_TRUE(pixel_is(p, w, 771, 835, k_tinted));
    }
    {
        // Narrower than the panel but not the bar: the bar alone.
        const int w = 400, h = 200;  // top 148, bar left 12
        std::vector<uint8_t> p = picture(w, h);
        m11_draw_intro_progress_bar(p.data(), w, h, nullptr, 0);
        // Inside the picture but not tinted, because a panel of 408 does not fit in 400 columns.
        // The bar of 376 does, at columns 12 to 387.
        EXPECT_TRUE(pixel_is(p, w, 5, 148, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 12, 184, k_track));
        EXPECT_TRUE(pixel_is(p, w, 387, 187, k_track));
        EXPECT_TRUE(pixel_is(p, w, 11, 184, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 388, 184, k_plain));
    }
    {
        // Narrower than the bar: nothing but the label.
        const int w = 300, h = 300;
        std::vector<uint8_t> p = picture(w, h);
        m11_draw_intro_progress_bar(p.data(), w, h, nullptr, 0);
        // The top row by the same 74 % rule, 222; 37 rows further down is where the bar would be.
        const int top = 300 * 74 / 100;
        EXPECT_TRUE(pixel_is(p, w, 0, top + 37, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 299, top + 37, k_plain));
        EXPECT_TRUE(pixel_is(p, w, 0, top, k_plain));
    }
    {
        // Shorter than the panel: it stops at the last row.
        const int w = 480, h = 150;  // top 111: panel rows to 158, bar rows 147-150
        std::vector<uint8_t> p = picture(w, h);
        const M12ScanProgress full = progress_of(18, 0);
        m11_draw_intro_progress_bar(p.data(), w, h, &full, 0);
        EXPECT_TRUE(pixel_is(p, w, 36, 111, k_tinted));
        // Row 149 is the last of the picture. The panel would go on to row 158, and those rows
        // must not be written.
        EXPECT_TRUE(pixel_is(p, w, 36, 149, k_tinted));
        EXPECT_TRUE(pixel_is(p, w, 427, 149, k_fill));
        // The row just above the bar, 111 + 35 = 146, still shows the panel tint.
        EXPECT_TRUE(pixel_is(p, w, 427, 146, k_tinted));
    }
}

TEST_F(IntroPanelTest, ProgressAboveOneHundredFillsTheWholeBar) {
    const int w = 480, h = 270;
    std::vector<uint8_t> p = picture(w, h);
    // 30 of 18 steps are 166 %, which would make a fill of 624 columns in a bar of 376. It has to
    // stop at column 427.
    const M12ScanProgress over = progress_of(30, 0);
    m11_draw_intro_progress_bar(p.data(), w, h, &over, 0);
    EXPECT_TRUE(pixel_is(p, w, 427, 236, k_fill));
    EXPECT_TRUE(pixel_is(p, w, 52, 236, k_fill));
}

TEST_F(IntroPanelTest, LabelIsTranslatedLoggedOnceAndAWideOneStartsAtThePanelMargin) {
    int32_t width = 0;
    // Without a font no glyphs are drawn, and the check for text at the margin could not pass.
    if (!m11_ttf_measure_string("A", 12, &width)) GTEST_SKIP() << "no font on this system";
    gktest::TempDir dir;
    const std::string long_label(80, 'W');  // the whole label stays below 128 characters
    ASSERT_TRUE(gktest::write_file(dir.file("startup-menu.de.po"),
                                   "msgid \"SCANNING GAME DATA\"\nmsgstr \"" + long_label + "\"\n"));
    gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", dir.path().c_str());
    // Drops catalogs that are already loaded, so the lookup reads the file just written.
    m12_runtime_catalogs_clear();
    g_m11_debug_startup_detail = 1;
    const int w = 480, h = 270;
    std::vector<uint8_t> p = picture(w, h);
    M12ScanProgress tk2 = progress_of(9, 0);
    std::snprintf(tk2.game_id, sizeof tk2.game_id, "tk2");
    // A second picture for the second draw: the log has to stay at one line although the panel is
    // drawn twice with the same label.
    std::vector<uint8_t> again = picture(w, h);
    testing::internal::CaptureStderr();
    m11_draw_intro_progress_bar(p.data(), w, h, &tk2, 3);
    m11_draw_intro_progress_bar(again.data(), w, h, &tk2, 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "glimmerak: startup-scan-intro language-index=3 label=\"" + long_label +
                       "  Tarkaneth II: The Legend of Wendmoore  50%\"\n");
    // Too wide even at 8 pixels: drawn from the panel's left margin on.
    bool drawn_at_margin = false;
    // These rows lie between the panel's top and the bar at row 235. Text shows as red well above
    // the tint, over 65 + 40 = 105.
    for (int y = 207; y < 230 && !drawn_at_margin; ++y) {
        for (int x = 46; x < 60; ++x) {
            const uint8_t *px = p.data() + ((size_t)y * w + x) * 4;
            if (px[0] > k_tinted[0] + 40) drawn_at_margin = true;
        }
    }
    EXPECT_TRUE(drawn_at_margin);
    // The ten columns between the panel's edge at 36 and the text margin at 46 keep the plain
    // tint, so a centred label that overflows to the left fails here.
    for (int y = 207; y < 230; ++y) {
        for (int x = 36; x < 46; ++x) EXPECT_TRUE(pixel_is(p, w, x, y, k_tinted)) << x << "," << y;
    }
    // The test's translation would otherwise stay loaded for the tests that follow.
    m12_runtime_catalogs_clear();
}

TEST_F(IntroPanelTest, LoggerPrintsChangesOnlyAndRestartsItsClockAfterTheEnd) {
    g_m11_debug_startup_detail = 1;
    M12ScanProgress a = progress_of(0, 0);
    std::snprintf(a.task, sizeof a.task, "starting");
    M12ScanProgress b = progress_of(9, 0);
    std::snprintf(b.game_id, sizeof b.game_id, "tk1");
    std::snprintf(b.current_path, sizeof b.current_path, "/media/tk1");
    M12ScanProgress done = progress_of(18, 0);
    // Completion is this flag, not the step count reaching the total. It is what makes the next
    // scan start from a fresh clock.
    done.complete = 1;
    std::snprintf(done.task, sizeof done.task, "complete");
    testing::internal::CaptureStderr();
    m11_debug_log_scan_progress(&a, 0);
    m11_debug_log_scan_progress(&a, 0);  // unchanged: no line
    m11_debug_log_scan_progress(&b, 0);
    m11_debug_log_scan_progress(&done, 0);
    // The finished scan shown on every frame until its worker is collected.
    m11_debug_log_scan_progress(&done, 0);
    m11_debug_log_scan_progress(&done, 0);
    m11_debug_log_scan_progress(&a, 0);  // a new scan
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    // Splits at line ends; text after the last one would not be counted.
    for (size_t at = 0, nl; (nl = err.find('\n', at)) != std::string::npos; at = nl + 1) {
        lines.push_back(err.substr(at, nl - at));
    }
    // Seven calls give four lines: the first start, the match, the end and the new start.
    ASSERT_EQ(lines.size(), 4u) << err;
    // An empty game id is printed as "all" and an empty path as "(none)". Only the first line of a
    // scan has fixed times, so the lines between are searched for the part after them.
    EXPECT_EQ(lines[0].rfind("glimmerak: scan elapsed-ms=0 delta-ms=0 progress=0% game=all "
                             "game-label=\"\" task=starting task-label=\"STARTING\" path=(none)",
                             0),
              0u)
        << lines[0];
    EXPECT_TRUE(contains(lines[1], " progress=50% game=tk1 game-label=\"Tarkaneth\" "
                                   "task=matching editions task-label=\"MATCHING GAME VERSIONS\" "
                                   "path=/media/tk1"))
        << lines[1];
    EXPECT_TRUE(contains(lines[2], " progress=100% game=all ")) << lines[2];
    // This task has no label of its own, so its plain name stands in for one.
    EXPECT_TRUE(contains(lines[2], "task=complete task-label=\"complete\"")) << lines[2];
    EXPECT_EQ(lines[3].rfind("glimmerak: scan elapsed-ms=0 delta-ms=0 progress=0%", 0), 0u)
        << lines[3];

    // Nothing without the detail switch.
    g_m11_debug_startup_detail = 0;
    testing::internal::CaptureStderr();
    // The last line logged was for a different progress, so the silence comes from the switch and
    // not from the check for changes.
    m11_debug_log_scan_progress(&b, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(VerboseMedia, ReportsEveryEditionAndRequiredFileOfTheTitle) {
    // Zeroed, so no edition counts as matched; static storage keeps the structure off the stack.
    static M12AssetStatus status{};
    testing::internal::CaptureStderr();
    m11_verbose_original_media(&status, "tk1");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("glimmerak: tk1 available=no scan-owner=", 0), 0u) << err;
    EXPECT_TRUE(contains(err, " candidate-file=")) << err;
    EXPECT_TRUE(contains(err, " edition-result=not matched\n")) << err;
    EXPECT_TRUE(contains(err, "glimmerak: tk1 platform=PC edition=")) << err;
    EXPECT_FALSE(contains(err, " source=")) << err;  // nothing matched, nothing found
}

// Escape skips the intro (0: the run goes on to the launcher); closing the
// window ends it as a quit (1). Either way the intro's own picture was
// presented at its size.
TEST(StartupIntro, EscapeSkipsTheIntroAndClosingTheWindowQuits) {
    // Has to be set before the renderer starts, as the video driver is chosen then; the dummy
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "escape");
        // Ends a renderer an earlier test may have left, so each round starts with a new window
        // and nothing presented.
        M11_Render_Shutdown();
        ASSERT_EQ(M11_Render_Init(960, 540, 4), 0);
        PLAT_Event e{};
        // The id exists only once the renderer has opened its window, so this must follow the
        // init.
        e.window_id = PLAT_GetWindowID(M11_Render_GetWindow());
        if (close) {
            e.type = PLAT_EVENT_WINDOW_CLOSE_REQUESTED;
        } else {
            e.type = PLAT_EVENT_KEY_DOWN;
            e.key = PLAT_KEY_ESCAPE;
        }
        // Queued before the intro starts, so it is already waiting when the intro first looks for
        // input.
        ASSERT_TRUE(PLAT_PushEvent(&e));
        EXPECT_EQ(m11_play_glimmerak_startup_intro(nullptr), close ? 1 : 0);
        // The intro took the key: nothing is left of it for the next screen.
        EXPECT_EQ(M11_Render_TakeEscapePress(), 0);
        int w = 0, h = 0;
        EXPECT_EQ(M11_Render_GetPresentedSize(&w, &h), 1);
        // The presented size is that of the intro's picture, not the 960 x 540 the renderer was
        // started with.
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 270);
        M11_Render_Shutdown();
    }
}

}  // namespace

// Title E through the test build in a real window (Xvfb, SDL's X11 driver,
// the dummy audio driver): the synthetic disc's start-up frames as the
// program shows them, compared with the pictures the game view keeps of the
// same moments, and a scripted game from the title into the dungeon.
#include "build_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden.h"
#include "play_probe.h"
#include "png_image.h"
#include "replay.h"
#include "test_support.h"
#include "zorva_edition.h"

namespace {

std::string line_after(const std::string &text, const std::string &tag) {
    const size_t at = text.rfind(tag);
    if (at == std::string::npos) return "";
    const size_t start = at + tag.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ZorvaWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        written_ = gktest::write_zorva_edition(dir_->path(), &paths_, &error) &&
                   gktest::write_file(dir_->file("zorva.catalogue"), gktest::synthetic_zorva_catalogue_text());
        if (!written_) write_error_ = error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(written_) << write_error_;
        ASSERT_TRUE(display_.ok()) << display_.error();
    }

    // The boot probe of title E on `data` in the window: `frames` ticks,
    // then the script (each of its words followed by one tick), the frame
    // drawn once and written as the exit screenshot.
    gktest::PlayResult play(const std::string &data, int frames, const std::string &script,
                            const std::vector<std::string> &extra_args = {},
                            const std::vector<std::string> &env = {}) {
        gktest::TempDir out;
        const std::string log = out.file("play.log");
        std::vector<std::string> e = {"DISPLAY=" + display_.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                      "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                      // X client libraries keep allocations the leak checker cannot name.
                                      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0",
                                      "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"),
                                      "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
                                      "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log};
        e.insert(e.end(), env.begin(), env.end());
        std::vector<std::string> args = {"--boot-probe", "--game", "zorva", "--data-dir", data,
                                         "--boot-probe-frames", std::to_string(frames)};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        gktest::PlayResult r;
        r.run = gktest::run_testbuild(args, e);
        r.receipt = line_after(r.run.err, "GLIMMERAK BOOT PROBE READY: ");
        r.fields = gktest::receipt_fields(r.receipt);
        const std::string shot = line_after(r.run.err, "AUTOTEST SCREENSHOT: ");
        r.has_frame = !shot.empty() && gktest::read_bmp(shot, &r.frame);
        std::string text;
        if (gktest::read_file(log, &text)) {
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                const std::string l = text.substr(at, end - at);
                if (!l.empty()) (l.rfind("sound ", 0) == 0 ? r.sounds : r.hashes).push_back(l);
                at = end + 1;
            }
        }
        return r;
    }

    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    static bool written_;
    static std::string write_error_;
    gktest::XvfbDisplay display_;
};

gktest::TempDir *ZorvaWindow::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaWindow::paths_;
bool ZorvaWindow::written_ = false;
std::string ZorvaWindow::write_error_;

// The window's screenshot is RGB; the game view's goldens are indexed with
// the colours it installed. The golden is shown through its own palette and
// compared as the RGBA picture a person sees, so a failure still writes the
// actual and difference pictures.
::testing::AssertionResult shows_golden(const std::string &name, const gktest::Image &shot) {
    gktest::Image golden;
    std::string error;
    const std::string path = std::string(GK_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
    if (!gktest::read_png(path, &golden, &error)) return ::testing::AssertionFailure() << path << ": " << error;
    if (golden.kind != gktest::Image::Kind::Indexed)
        return ::testing::AssertionFailure() << path << " is not an indexed picture";
    std::vector<uint8_t> rgba((size_t)golden.width * golden.height * 4);
    for (size_t i = 0; i < golden.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) rgba[i * 4 + (size_t)c] = golden.palette[(size_t)golden.pixels[i] * 3 + (size_t)c];
        rgba[i * 4 + 3] = 255;
    }
    gktest::TempDir shown;
    gktest::GoldenOptions o = gktest::golden_options();
    o.golden_dir = shown.path();
    o.rewrite = false;  // the indexed golden is the one kept
    std::string write_error;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(shown.file(name)).parent_path(), ec);
    if (!gktest::write_png(shown.file(name + ".png"), gktest::Image::rgba(golden.width, golden.height, rgba.data()),
                           &write_error))
        return ::testing::AssertionFailure() << write_error;
    const gktest::GoldenResult r = gktest::check_golden(name, shot, o);
    if (r.passed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << r.message;
}

// The start-up frames the game view keeps as goldens, reached through the
// program: the title at two of its frames, the menu with its first two
// items selected, the configuration page and the dungeon of a new game
// (cleared, as its level view is not drawn). The menu is opened at title
// frame 120, as the view's pictures were: the configuration page's markers
// animate with it. Without boot frames the script's words take no tick.
TEST_F(ZorvaWindow, TheStartUpFramesInAWindow) {
    const struct {
        const char *golden;
        int frames;
        const char *script;
        const char *level;
    } cases[] = {
        {"zorva/title-60", 12, "", "0"},
        {"zorva/title-120", 72, "", "0"},
        {"zorva/menu-new-game", 0, "wait:72,return", "0"},
        {"zorva/menu-continue", 0, "wait:72,return,d", "0"},
        {"zorva/configuration", 0, "wait:72,return,d,d,return", "0"},
        {"zorva/dungeon-new-game", 0, "wait:72,return,return", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const gktest::PlayResult r = play(paths_.cue, c.frames, c.script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("levelLoaded"), c.level) << r.receipt;
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_TRUE(shows_golden(c.golden, r.frame));
    }
}

}  // namespace

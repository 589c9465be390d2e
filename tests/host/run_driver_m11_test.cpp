// The run driver as a player meets it: the built program under the dummy
// drivers with its own HOME, what it prints, how it exits and what it leaves
// in the settings file; and the driver's own decisions (combination checks,
// platform choices, the saved window size) called directly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shared/media/asset_status_m12.h"
#include "shared/settings/config_m12.h"
#include "host/phase_a_options_m11.h"
#include "platform/platform_core.h"
#include "shared/video/render_m11.h"
#include "shared/video/color_presets_m11.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "host/main_loop_m11.h"
#include "host/run_driver_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"
#include "support/tk1_art_pack.h"
#include "tk1v2/tk1_v22_inplace.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"

namespace {

const char k_header[] = "# Glimmerak startup menu config";

std::string label_of(const std::vector<std::string> &args) {
    std::string label;
    for (const std::string &a : args) label += "[" + a + "]";
    return label;
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// "key = value" lines of a settings file, in order.
std::vector<std::pair<std::string, std::string>> settings_lines(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        out.emplace_back(line.substr(0, eq), line.substr(eq + 3));
    }
    return out;
}

std::map<std::string, std::string> settings_map(const std::string &text) {
    std::map<std::string, std::string> out;
    for (const auto &kv : settings_lines(text)) out[kv.first] = kv.second;
    return out;
}

// Replaces the value of one key; fails the test when the key is missing.
std::string with_value(const std::string &text, const std::string &key, const std::string &value) {
    std::istringstream in(text);
    std::string line, out;
    bool found = false;
    while (std::getline(in, line)) {
        if (line.rfind(key + " = ", 0) == 0) {
            line = key + " = " + value;
            found = true;
        }
        out += line + "\n";
    }
    EXPECT_TRUE(found) << key;
    return out;
}

// A private HOME with its settings file at a known place.
struct Sandbox {
    gktest::TempDir dir;
    std::string settings() const { return dir.file("settings.toml"); }
    std::vector<std::string> env() const {
        return {"HOME=" + dir.path(), "GLIMMERAK_CONFIG_PATH=" + settings()};
    }
    gktest::RunResult run(std::vector<std::string> args,
                          std::vector<std::string> extra_env = {}) const {
        std::vector<std::string> e = env();
        e.insert(e.end(), extra_env.begin(), extra_env.end());
        return gktest::run_glimmerak(args, e);
    }
    std::string read_settings() const {
        std::string text;
        EXPECT_TRUE(gktest::read_file(settings(), &text)) << settings();
        return text;
    }
};

TEST(RunDriverProgram, SingleFrameRunWritesTheSettingsFileInTheUserConfigFolder) {
    gktest::TempDir home;
    const gktest::RunResult r = gktest::run_glimmerak({"--duration", "0"}, {"HOME=" + home.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "phase-a run failed")) << r.err;
    std::string text;
    ASSERT_TRUE(gktest::read_file(home.path() + "/.config/Glimmerak/startup-menu.toml", &text));
    EXPECT_EQ(text.rfind(std::string(k_header) + "\n", 0), 0u) << text.substr(0, 80);
    EXPECT_FALSE(gktest::file_exists(home.path() + "/.config/Glimmerak/startup-menu.toml.tmp"));
}

TEST(RunDriverProgram, RequestsThatCannotBeMetEndWithResultTwo) {
    gktest::TempDir media;  // an empty collection
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--game", "tk1", "--data-dir", media.path()}, "glimmerak: game unavailable for --game: tk1\n"},
        // An explicit platform the catalogue knows still needs the media.
        {{"--game", "tk1", "--platform", "pc", "--data-dir", media.path()},
         "glimmerak: game unavailable for --game: tk1\n"},
        {{"tk2", "--amiga", "--data-dir", media.path()}, "glimmerak: game unavailable for --game: tk2\n"},
        {{"--game", "tk1", "--platform", "fm-towns", "--tk1-fmtowns-ja", "--data-dir", media.path()},
         "glimmerak: --tk1-fmtowns-ja requires matched TK1 FM Towns Japanese media\n"},
        {{"--game", "rqz", "--platform", "fm-towns", "--rqz-fmtowns-ja", "--data-dir", media.path()},
         "glimmerak: --rqz-fmtowns-ja requires matched RQZ FM Towns Japanese media\n"},
        {{"--rqz-hint-oracle", "--game", "rqz", "--data-dir", media.path()},
         "glimmerak: game unavailable for --game: rqz\n"},
    };
    for (const Case &c : cases) {
        Sandbox box;
        const gktest::RunResult r = box.run(c.args);
        const std::string label = label_of(c.args);
        EXPECT_EQ(r.exit_code, 1) << label << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, c.line)) << label << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, "glimmerak: phase-a run failed (rc=2)\n")) << label << "\n" << r.err;
        EXPECT_EQ(r.out, "") << label;
    }
}

TEST(RunDriverProgram, OptionsForOneRunNeverReachTheSavedSettings) {
    Sandbox box;
    ASSERT_EQ(box.run({"--duration", "0"}).exit_code, 0);
    // Values the options below would change if they leaked into the file.
    std::string before = box.read_settings();
    before = with_value(before, "audio_music_volume", "40");
    before = with_value(before, "window_mode_index", "1");
    before = with_value(before, "scale_mode_index", "3");
    before = with_value(before, "vsync_index", "1");

    const std::vector<std::vector<std::string>> option_sets = {
        {"--presentation-mode", "v22"}, {"--scale-mode", "stretch"}, {"--fullscreen"},
        {"--windowed"},                 {"--no-vsync"},              {"--music"},
        {"--no-music"},                 {"--lang", "de"},            {"--lang", "ja", "--fullscreen"},
    };
    for (const auto &options : option_sets) {
        ASSERT_TRUE(gktest::write_file(box.settings(), before));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--duration", "0"});
        const gktest::RunResult r = box.run(args);
        const std::string label = label_of(options);
        ASSERT_EQ(r.exit_code, 0) << label << "\n" << r.err;

        // Everything but the window size reads as before.
        auto drop_window_size = [](std::vector<std::pair<std::string, std::string>> lines) {
            std::vector<std::pair<std::string, std::string>> kept;
            for (auto &kv : lines) {
                if (kv.first != "window_width" && kv.first != "window_height") kept.push_back(kv);
            }
            return kept;
        };
        const auto want = drop_window_size(settings_lines(before));
        const auto got = drop_window_size(settings_lines(box.read_settings()));
        ASSERT_EQ(got.size(), want.size()) << label;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i], want[i]) << label << " line " << i;
        }
    }
}

// The environment of a scripted launcher run that ends with its script.
const std::vector<std::string> k_scripted_env = {"GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"};

// A settings file as the launcher leaves it once its start-up scan is done
// (the launcher writes its own view of some values then), so that a later
// run that changes nothing leaves it byte for byte.
void settle_settings(const Sandbox &box) {
    ASSERT_EQ(box.run({"--duration", "-1", "--script", "wait-scan-complete,wait2"}, k_scripted_env).exit_code, 0);
}

// --width and --height size this run's window and nothing else: the
// settings file reads as before, and the next run opens at the saved size.
TEST(RunDriverProgram, CommandLineWindowSizeAppliesToItsRunOnly) {
    Sandbox box;
    settle_settings(box);
    const std::string before = with_value(with_value(box.read_settings(), "window_width", "800"), "window_height", "600");

    struct Case {
        std::vector<std::string> args;
        std::string window;
    };
    const Case cases[] = {
        {{"--width", "320", "--height", "200"}, "window=320x200 "},
        {{}, "window=800x600 "},
        // 960x540 is the default, so naming it still takes the saved size.
        {{"--width", "960", "--height", "540"}, "window=800x600 "},
        {{"--width", "961", "--height", "540"}, "window=961x540 "},
    };
    for (const Case &c : cases) {
        const std::string label = label_of(c.args);
        ASSERT_TRUE(gktest::write_file(box.settings(), before));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--verbose", "--duration", "0"});
        const gktest::RunResult r = box.run(args);
        ASSERT_EQ(r.exit_code, 0) << label << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, c.window)) << label << "\n" << r.err;
        EXPECT_EQ(box.read_settings(), before) << label;
    }
}

// Keys that act on this run alone (full screen, quick save and load, the
// graphics panel, a screenshot, the combat log) leave the settings file
// as it was; full screen does not take the screen's size for the window's.
TEST(RunDriverProgram, RunTimeKeysLeaveTheSettingsFileAsItWas) {
    Sandbox box;
    settle_settings(box);
    const std::string before = box.read_settings();
    ASSERT_EQ(settings_map(before)["window_width"], "960");

    const char *const scripts[] = {
        // Quit while full screen.
        "wait-scan-complete,key:f11,wait3",
        // Full screen and back, then the other keys of a run.
        "wait-scan-complete,key:f11,wait3,key:f11,wait3,key:f5,key:f9,key:f10,key:f12,key:l,wait3",
    };
    for (const char *script : scripts) {
        ASSERT_TRUE(gktest::write_file(box.settings(), before));
        const gktest::RunResult r = box.run({"--duration", "-1", "--script", script}, k_scripted_env);
        ASSERT_EQ(r.exit_code, 0) << script << "\n" << r.err;
        const std::string after = box.read_settings();
        EXPECT_EQ(settings_map(after)["window_width"], "960") << script;
        EXPECT_EQ(settings_map(after)["window_height"], "540") << script;
        EXPECT_EQ(after, before) << script;
    }
}

// Options of one run (a data folder, the FPS box, a language, a
// presentation, a scale, full screen, vertical sync, music) leave the
// settings file byte for byte, also once the launcher has scanned and saved
// its own view of its values; a choice on the settings pages is what
// changes it.
TEST(RunDriverProgram, OnlyTheSettingsPagesChangeTheSettingsFile) {
    Sandbox box;
    settle_settings(box);
    const std::string before = box.read_settings();
    const std::string media = box.dir.file("media");
    ASSERT_EQ(::mkdir(media.c_str(), 0755), 0);
    const std::vector<std::string> one_run[] = {
        {"--data-dir", media}, {"--fps"},          {"--lang", "de"},  {"--presentation-mode", "v21"},
        {"--scale-mode", "2x"}, {"--fullscreen"},  {"--no-vsync"},    {"--no-music"},
    };
    for (const std::vector<std::string> &options : one_run) {
        const std::string label = label_of(options);
        ASSERT_TRUE(gktest::write_file(box.settings(), before));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--duration", "-1", "--script", "wait-scan-complete,wait2"});
        const gktest::RunResult r = box.run(args, k_scripted_env);
        ASSERT_EQ(r.exit_code, 0) << label << "\n" << r.err;
        EXPECT_EQ(box.read_settings(), before) << label;
    }
    // The settings page's session timer row, one step on.
    ASSERT_TRUE(gktest::write_file(box.settings(), before));
    const gktest::RunResult r = box.run(
        {"--duration", "-1", "--script", "wait-scan-complete,esc,down,right,right,enter,down,down,down,enter"},
        k_scripted_env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(box.read_settings(), with_value(before, "session_timer_index", "1"));
}

TEST(RunDriverProgram, ABrokenSettingsFileIsKeptAsideAndSaidSo) {
    Sandbox box;
    const std::string broken("\x7f" "ELF\x02\x01 not settings at all\n\x00\xff", 30);
    ASSERT_TRUE(gktest::write_file(box.settings(), broken));
    const gktest::RunResult r = box.run({"--width", "800", "--height", "600", "--duration", "0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "settings file " + box.settings() + " has text that is not settings")) << r.err;
    std::string kept;
    ASSERT_TRUE(gktest::read_file(box.settings() + ".unreadable", &kept));
    EXPECT_EQ(kept, broken);
    // The new file is whole settings; this run's --width is not among them.
    EXPECT_EQ(box.read_settings().rfind(std::string(k_header) + "\n", 0), 0u);
    EXPECT_EQ(settings_map(box.read_settings())["window_width"], "960");
}

// The gamepad map is read at every start; a file in its place that is not
// a map is kept aside and said, and the bindings it held stay in force.
TEST(RunDriverProgram, ABrokenGamepadMapIsKeptAsideAndSaidSo) {
    const struct {
        const char *name;
        std::string text;
        bool rewritten;  // it held bindings, written back in its place
    } cases[] = {
        {"binary bytes", std::string("\x7f" "ELF\x02\x01 not a map\n\x00\xff", 19), false},
        {"a map with a broken line", "[buttons]\naccept = east\n<<<<<<< mine\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const std::string folder = box.dir.path() + "/.config/Glimmerak";
        ASSERT_EQ(::mkdir((box.dir.path() + "/.config").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string map = folder + "/gamepad.toml";
        ASSERT_TRUE(gktest::write_file(map, c.text));
        const gktest::RunResult r = box.run({"--duration", "0"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(contains(r.err, "glimmerak: gamepad map " + map + " has text that is not settings (line ")) << r.err;
        std::string kept;
        ASSERT_TRUE(gktest::read_file(map + ".unreadable", &kept));
        EXPECT_EQ(kept, c.text);
        std::string now;
        EXPECT_EQ(gktest::read_file(map, &now), c.rewritten);
        if (c.rewritten) {
            EXPECT_TRUE(contains(now, "\naccept = east\n")) << now;
        }
    }
}

TEST(RunDriverProgram, ClosingTheWindowDuringTheStartUpScanEndsNormally) {
    gktest::TempDir media;
    const std::vector<std::string> args = {"--game", "tk1", "--data-dir", media.path()};
    const std::vector<std::string> quit_env = {"GLIMMERAK_AUTOTEST=1",
                                               "GLIMMERAK_AUTOTEST_QUIT_DURING_SCAN=1"};
    {
        Sandbox box;
        // The platform choice is skipped, so the missing title is not an error.
        const gktest::RunResult r = box.run(args, quit_env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(contains(r.err, "game unavailable")) << r.err;
    }
    {
        Sandbox box;
        std::vector<std::string> env = quit_env;
        env.push_back("GLIMMERAK_FAIL_IF_NO_LAUNCH=1");
        const gktest::RunResult r = box.run(args, env);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(contains(r.err, "glimmerak: launch smoke failed: no launch reached before exit\n"))
            << r.err;
        EXPECT_TRUE(contains(r.err, "glimmerak: phase-a run failed (rc=3)\n")) << r.err;
    }
}

// A failed run still ends through the whole shutdown, whose window-size
// save keeps the saved size when only the command line asked for another.
TEST(RunDriverProgram, NoLaunchUnderFailIfNoLaunchKeepsTheSavedWindowSize) {
    Sandbox box;
    ASSERT_EQ(box.run({"--duration", "0"}).exit_code, 0);
    ASSERT_TRUE(gktest::write_file(box.settings(),
                                   with_value(with_value(box.read_settings(), "window_width", "640"),
                                              "window_height", "480")));
    const gktest::RunResult r = box.run({"--width", "700", "--height", "500", "--duration", "0"},
                                        {"GLIMMERAK_FAIL_IF_NO_LAUNCH=1"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.err, "glimmerak: phase-a run failed (rc=3)\n")) << r.err;
    auto saved = settings_map(box.read_settings());
    EXPECT_EQ(saved["window_width"], "640");
    EXPECT_EQ(saved["window_height"], "480");
}

// In-process: the test process has the dummy drivers and a private HOME.
class RunDriverInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_EQ(PLAT_setenv("GLIMMERAK_CONFIG_PATH", settings().c_str(), 1), 1);
    }
    void TearDown() override { PLAT_unsetenv("GLIMMERAK_CONFIG_PATH"); }
    std::string settings() const { return dir_.file("settings.toml"); }
    gktest::TempDir dir_;
};

TEST_F(RunDriverInProcess, RepeatsTheCombinationChecksBeforeTouchingAnything) {
    static const std::string long_path(300, 'a');
    struct Case {
        const char *name;
        void (*set)(M11PhaseAOptions &);
        const char *line;
    };
    const Case cases[] = {
        {"oracle without data", [](M11PhaseAOptions &o) { o.rqz_hint_oracle = 1; o.game_id = "rqz"; },
         "glimmerak: --rqz-hint-oracle requires --data-dir\n"},
        {"oracle for another title",
         [](M11PhaseAOptions &o) { o.rqz_hint_oracle = 1; o.data_dir = "/x"; o.game_id = "tk1"; },
         "glimmerak: --rqz-hint-oracle requires --game rqz\n"},
        {"oracle and utility disk",
         [](M11PhaseAOptions &o) {
             o.rqz_hint_oracle = 1;
             o.rqz_utility_disk = 1;
             o.data_dir = "/x";
             o.game_id = "rqz";
         },
         "glimmerak: --rqz-hint-oracle and --rqz-utility-disk cannot be combined\n"},
        {"utility disk for another title",
         [](M11PhaseAOptions &o) { o.rqz_utility_disk = 1; o.game_id = "tk1"; },
         "glimmerak: --rqz-utility-disk requires RQZ FM Towns media\n"},
        {"boot probe with an empty game id",
         [](M11PhaseAOptions &o) { o.boot_probe = 1; o.game_id = ""; },
         "glimmerak: --boot-probe requires --game <id>\n"},
        {"boot probe with the launcher",
         [](M11PhaseAOptions &o) { o.boot_probe = 1; o.game_id = "tk1"; o.menu = 1; },
         "glimmerak: --boot-probe exercises direct launch and cannot be combined with --menu\n"},
        {"title B on PC", [](M11PhaseAOptions &o) { o.game_id = "rqz"; o.platform = 1; },
         "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, atari-st, or "
         "fm-towns\n"},
        {"save path too long",
         [](M11PhaseAOptions &o) { o.game_id = "tk1"; o.save_path = long_path.c_str(); },
         "glimmerak: --save path is longer than 255 bytes\n"},
    };
    for (const Case &c : cases) {
        M11PhaseAOptions o;
        M11_PhaseA_SetDefaultOptions(&o);
        c.set(o);
        testing::internal::CaptureStderr();
        const int rc = M11_PhaseA_Run(&o);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, M11_PHASEA_ERR_REQUEST) << c.name;
        EXPECT_EQ(err, c.line) << c.name;
        // Rejected before the settings were read: nothing was written.
        EXPECT_FALSE(gktest::file_exists(settings())) << c.name;
    }
}

TEST_F(RunDriverInProcess, PlatformTheTitleNeverHadIsRefusedAfterStartUp) {
    // The command line would refuse this; a record handed over directly
    // reaches the driver's own platform choice.
    M11PhaseAOptions o;
    M11_PhaseA_SetDefaultOptions(&o);
    o.game_id = "rqz";
    o.direct_launch = 1;
    o.platform = M12_ARCH_MACINTOSH;
    o.data_dir = dir_.path().c_str();
    testing::internal::CaptureStderr();
    const int rc = M11_PhaseA_Run(&o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, M11_PHASEA_ERR_REQUEST);
    EXPECT_TRUE(contains(err, "glimmerak: requested platform Macintosh is not catalogued for the "
                              "selected game\n"))
        << err;
}

TEST_F(RunDriverInProcess, SavedWindowSizeReplacesOnlyTheDefaultSizeAndOnlyWhenUsable) {
    struct Case {
        int saved_w, saved_h, option_w, option_h, want_w, want_h;
    };
    const Case cases[] = {
        {800, 600, 960, 540, 800, 600},
        {800, 600, 961, 540, 961, 540},
        {800, 600, 960, 541, 960, 541},
        {4096, 1, 960, 540, 4096, 1},
        {0, 600, 960, 540, 960, 540},
        {800, -5, 960, 540, 960, 540},
        // A size no window can have would only make the window fail.
        {100000, 600, 960, 540, 960, 540},
        {800, 4097, 960, 540, 960, 540},
    };
    for (const Case &c : cases) {
        M12Config cfg;
        M12_Config_SetDefaults(&cfg);
        cfg.window_width = c.saved_w;
        cfg.window_height = c.saved_h;
        ASSERT_EQ(M12_Config_Save(&cfg), 1);
        M11PhaseAOptions o;
        M11_PhaseA_SetDefaultOptions(&o);
        o.window_width = c.option_w;
        o.window_height = c.option_h;
        m11_apply_persisted_window_size(&o);
        EXPECT_EQ(o.window_width, c.want_w) << c.saved_w << "x" << c.saved_h;
        EXPECT_EQ(o.window_height, c.want_h) << c.saved_w << "x" << c.saved_h;
    }
    EXPECT_EQ(m11_apply_persisted_window_size(nullptr), 0);
}

// The end of a run keeps the window's size only when the player resized
// the window by hand: windowed, neither the size it opened with nor the
// saved one.
TEST_F(RunDriverInProcess, OnlyAWindowThePlayerResizedHasItsSizeSaved) {
    struct Case {
        const char *label;
        int asked_w, asked_h;  // the size the window opened with
        int resized_w, resized_h;  // 0: left at the asked size
        int mode;
        int want_w, want_h;
    };
    const Case cases[] = {
        {"dragged to 800x600", 960, 540, 800, 600, M11_WINDOW_MODE_WINDOWED, 800, 600},
        {"left as opened", 960, 540, 0, 0, M11_WINDOW_MODE_WINDOWED, 640, 480},
        {"--width 320 --height 200", 320, 200, 0, 0, M11_WINDOW_MODE_WINDOWED, 640, 480},
        {"full screen", 960, 540, 0, 0, M11_WINDOW_MODE_FULLSCREEN, 640, 480},
    };
    for (const Case &c : cases) {
        M12Config cfg;
        M12_Config_SetDefaults(&cfg);
        cfg.window_width = 640;
        cfg.window_height = 480;
        ASSERT_EQ(M12_Config_Save(&cfg), 1);
        ASSERT_EQ(M11_Render_InitWithWindowMode(c.asked_w, c.asked_h, 4, M11_WINDOW_MODE_WINDOWED), 0);
        M11_Render_HandleResize(c.asked_w, c.asked_h);
        if (c.resized_w) M11_Render_HandleResize(c.resized_w, c.resized_h);
        if (c.mode != M11_WINDOW_MODE_WINDOWED) {
            EXPECT_EQ(M11_Render_SetWindowMode(c.mode), 0) << c.label;
        }
        M12StartupMenu menu{};
        m11_sync_and_save_window_size(&menu, c.asked_w, c.asked_h);
        M11_Render_Shutdown();
        M12_Config_Load(&cfg, nullptr);
        EXPECT_EQ(cfg.window_width, c.want_w) << c.label;
        EXPECT_EQ(cfg.window_height, c.want_h) << c.label;
    }
    // Without a window nothing is saved.
    EXPECT_EQ(m11_sync_and_save_window_size(nullptr, 960, 540), 0);
}

// A launcher record with a hand-made scan result: the editions named are
// the ones "found".
struct Launcher {
    M12StartupMenu menu{};
    explicit Launcher(std::initializer_list<std::pair<const char *, const char *>> found = {}) {
        m12_init_version_metadata(&menu.asset_status);
        for (const auto &f : found) {
            const int game = m12_game_index_from_id(f.first);
            const int32_t index = M12_AssetStatus_FindVersionIndex(f.first, f.second);
            EXPECT_GE(index, 0) << f.first << " " << f.second;
            M12AssetVersionStatus &slot = menu.asset_status.versions[game][index];
            slot.matched = 1;
            std::snprintf(slot.matched_path, sizeof slot.matched_path, "/media/%s/%s", f.first,
                          f.second);
        }
        for (M12GameOptions &slot : menu.game_options) slot.version_index = -1;
    }
    const M12GameOptions &slot(const char *game_id) const {
        return menu.game_options[M12_StartupMenu_GetGameOptionsSlot(game_id)];
    }
};

TEST(RunDriverPlatform, AutomaticChoicePicksTheFirstFoundEditionInTheTitlesOrder) {
    {
        Launcher l;
        EXPECT_EQ(m11_apply_auto_architecture_override(&l.menu, "tk1"), 0);
        EXPECT_EQ(l.slot("tk1").version_index, -1);  // untouched
    }
    {
        // Title A tries PC before Amiga, whatever the catalogue order.
        Launcher l({{"tk1", "amiga20-en"}, {"tk1", "pc34-multi"}});
        l.menu.game_options[0].architecture = M12_ARCH_AMIGA;
        EXPECT_EQ(m11_apply_auto_architecture_override(&l.menu, "tk1"), 1);
        EXPECT_EQ(l.slot("tk1").architecture, M12_ARCH_AUTO);
        EXPECT_EQ(l.slot("tk1").version_index, M12_AssetStatus_FindVersionIndex("tk1", "pc34-multi"));
    }
    {
        Launcher l({{"tk1", "pc34-en"}});
        EXPECT_EQ(m11_apply_auto_architecture_override(&l.menu, "TK1"), 0);
        EXPECT_EQ(m11_apply_auto_architecture_override(&l.menu, ""), 0);
        EXPECT_EQ(m11_apply_auto_architecture_override(&l.menu, nullptr), 0);
        EXPECT_EQ(m11_apply_auto_architecture_override(nullptr, "tk1"), 0);
    }
}

TEST(RunDriverPlatform, ExplicitArchitectureSetsEverySlotThatHasIt) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> found;
        const char *game_id;
        int32_t architecture;
        int want_set;
        const char *check_game;  // slot to check, or null
        const char *want_version;
    };
    const Case cases[] = {
        // Nothing found: the first catalogue edition of that platform.
        {"tk1 amiga, none found", {}, "tk1", M12_ARCH_AMIGA, 1, "tk1", "amiga20-en"},
        {"tk1 amiga, later one found", {{"tk1", "amiga21-en"}}, "tk1", M12_ARCH_AMIGA, 1, "tk1",
         "amiga21-en"},
        {"found elsewhere does not count", {{"tk1", "pc34-en"}}, "tk1", M12_ARCH_AMIGA, 1, "tk1",
         "amiga20-en"},
        // All titles: title B has no PC edition and is passed over; E and D
        // have none either.
        {"all titles on PC", {}, nullptr, M12_ARCH_PC, 2, "tk2", "pc-en"},
        {"all titles, empty id", {}, "", M12_ARCH_FM_TOWNS, 3, "rqz", "fmtowns-en"},
        {"title B on PC", {}, "rqz", M12_ARCH_PC, 0, nullptr, nullptr},
        {"title without that platform", {}, "zorva", M12_ARCH_AMIGA, 0, nullptr, nullptr},
        {"X68000", {}, "tk1", M12_ARCH_X68000, 0, nullptr, nullptr},
        {"above 10", {}, "tk1", 11, 0, nullptr, nullptr},
        {"automatic is not a platform", {}, "tk1", M12_ARCH_AUTO, 0, nullptr, nullptr},
        {"PC-9801 needs title C named", {}, nullptr, M12_ARCH_PC9801, 0, nullptr, nullptr},
        {"PC-9801 for title C", {}, "tk2", M12_ARCH_PC9801, 1, "tk2", "pc98-ja-demo"},
        {"unknown title", {}, "tk3", M12_ARCH_PC, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        Launcher l;
        for (const auto &f : c.found) {
            const int game = m12_game_index_from_id(f.first);
            l.menu.asset_status.versions[game][M12_AssetStatus_FindVersionIndex(f.first, f.second)]
                .matched = 1;
        }
        EXPECT_EQ(m11_apply_architecture_override(&l.menu, c.game_id, c.architecture), c.want_set)
            << c.name;
        if (c.check_game) {
            EXPECT_EQ(l.slot(c.check_game).architecture, c.architecture) << c.name;
            EXPECT_EQ(l.slot(c.check_game).version_index,
                      M12_AssetStatus_FindVersionIndex(c.check_game, c.want_version))
                << c.name;
        } else {
            for (int k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
                EXPECT_EQ(l.menu.game_options[k].architecture, 0) << c.name;
                EXPECT_EQ(l.menu.game_options[k].version_index, -1) << c.name;
            }
        }
    }
}

TEST(RunDriverPlatform, JapaneseFmTownsEditionsMustHaveBeenFound) {
    {
        Launcher l({{"rqz", "fmtowns-en"}, {"tk1", "fmtowns-ja"}});
        EXPECT_EQ(m11_apply_rqz_fmtowns_japanese_override(&l.menu), 0);
        EXPECT_EQ(l.slot("rqz").version_index, -1);
        EXPECT_EQ(m11_apply_tk1_fmtowns_japanese_override(&l.menu), 1);
        EXPECT_EQ(l.slot("tk1").architecture, M12_ARCH_FM_TOWNS);
        EXPECT_EQ(l.slot("tk1").version_index, M12_AssetStatus_FindVersionIndex("tk1", "fmtowns-ja"));
    }
    {
        Launcher l({{"rqz", "fmtowns-ja"}});
        EXPECT_EQ(m11_apply_rqz_fmtowns_japanese_override(&l.menu), 1);
        EXPECT_EQ(l.slot("rqz").version_index, M12_AssetStatus_FindVersionIndex("rqz", "fmtowns-ja"));
    }
    EXPECT_EQ(m11_apply_tk1_fmtowns_japanese_override(nullptr), 0);
}

}  // namespace

// Once the run has installed the modern layer's services, title A's start-up
// preparation sees the real art pack: a reviewed pack takes it into V2.2
// with its in-place drawing; one manifest byte changed after the review
// keeps it in V2.1.
TEST(RunDriverModernPack, AReviewedPackTakesTitleAIntoV22) {
    m11_install_modern_pack_ops();
    gktest::TempDir dir;
    gktest::Tk1ArtPack pack(dir.path());
    pack.write();
    pack.write_receipt(gktest::Tk1ArtPack::all_slots());
    auto le32 = [](uint32_t v) {
        return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
    };
    const std::string cache = std::string("GKV22C\0\0", 8) + le32(1) + le32(1) +
                              std::string(16, '\0') + le32(gktest::fnv1a32("floor_shapes")) +
                              le32(gktest::fnv1a32("floor_plain_hero_01")) + le32(1) + le32(1) +
                              le32(4) + le32(64) + std::string(8, '\0') + le32(0x00FFFFFFu);
    ASSERT_TRUE(gktest::write_file(pack.modern_dir() + "/v22_inplace_cache.bin", cache));

    Tk1V2BootStartupReceipt r;
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", pack.data_path().c_str(), 3, &r), 1);
    EXPECT_EQ(r.resolved_mode, 3);
    EXPECT_EQ(r.real_art_admitted, 1);
    EXPECT_EQ(r.promotion_state, TK1_V22_FPR_MATCH_FINISHED_REAL);
    EXPECT_EQ(r.inplace_draw_active, 1);
    EXPECT_EQ(tk1_v2_presentation_mode_is_v22(), 1);
    m11_v22_inplace_draw_shutdown();

    std::string m = pack.manifest_text();
    m[m.find("fixture")] = 'F';
    ASSERT_TRUE(gktest::write_file(pack.manifest_path(), m));
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", pack.data_path().c_str(), 3, &r), 1);
    EXPECT_EQ(r.resolved_mode, 2);
    EXPECT_EQ(r.real_art_admitted, 0);
    EXPECT_EQ(r.promotion_state, TK1_V22_FPR_STALE);
    EXPECT_EQ(r.inplace_draw_started, 0);
    EXPECT_EQ(m11_v22_inplace_draw_active(), 0);

    tk1_v2_presentation_mode_reset();
    m11_v22_set_manifest_path("");
}

// The scan's progress picture is paced by the display: the scan reports
// thousands of times, a frame is taken at most once per displayed frame,
// and within it the picture is drawn only when its figures changed.
TEST(ScanProgressPacing, AFrameIsDueOncePerDisplayedFrame) {
    struct Case {
        const char *what;
        int32_t framed;
        uint32_t frame_ms;
        uint64_t last, now;
        int due;
    } cases[] = {
        {"the first call", 0, 16, 0, 0, 1},
        {"the same millisecond", 1, 16, 1000, 1000, 0},
        {"within the frame", 1, 16, 1000, 1015, 0},
        {"one frame later", 1, 16, 1000, 1016, 1},
        {"a slower display", 1, 33, 1000, 1020, 0},
        {"a slower display's frame", 1, 33, 1000, 1033, 1},
        {"no frame time known: 16 ms", 1, 0, 1000, 1015, 0},
        {"no frame time known, a frame later", 1, 0, 1000, 1016, 1},
        {"a clock that went back", 1, 16, 1000, 10, 1},
    };
    for (const Case &c : cases) {
        M11ScanProgressContext ctx{};
        ctx.framed = c.framed;
        ctx.frame_ms = c.frame_ms;
        ctx.last_frame_ms = c.last;
        EXPECT_EQ(m11_scan_progress_frame_due(&ctx, c.now), c.due) << c.what;
    }
    EXPECT_EQ(m11_scan_progress_frame_due(nullptr, 0), 0);
}

TEST(ScanProgressPacing, ThePictureIsDrawnAgainOnlyWhenItsFiguresChanged) {
    M11ScanProgressContext ctx{};
    M12ScanProgress p{};
    p.total_steps = 18;
    std::snprintf(p.task, sizeof p.task, "%s", "matching game versions");
    std::snprintf(p.game_id, sizeof p.game_id, "%s", "tk1");
    EXPECT_EQ(m11_scan_progress_figures_changed(&ctx, &p), 1) << "nothing drawn yet";
    ctx.last_drawn = p;
    ctx.drawn = 1;
    EXPECT_EQ(m11_scan_progress_figures_changed(&ctx, &p), 0);
    struct Case {
        const char *what;
        void (*change)(M12ScanProgress *);
    } cases[] = {
        {"percent", [](M12ScanProgress *q) { q->step_percent = 1; }},
        {"step", [](M12ScanProgress *q) { q->completed_steps = 1; }},
        {"task", [](M12ScanProgress *q) { q->task[0] = 'M'; }},
        {"title", [](M12ScanProgress *q) { q->game_id[0] = '\0'; }},
        {"path", [](M12ScanProgress *q) { std::snprintf(q->current_path, sizeof q->current_path, "/m"); }},
        {"cancel asked", [](M12ScanProgress *q) { q->cancel_requested = 1; }},
        {"cancelled", [](M12ScanProgress *q) { q->cancelled = 1; }},
        {"complete", [](M12ScanProgress *q) { q->complete = 1; }},
    };
    for (const Case &c : cases) {
        M12ScanProgress q = p;
        c.change(&q);
        EXPECT_EQ(m11_scan_progress_figures_changed(&ctx, &q), 1) << c.what;
    }
}

// A scan that blocks the main thread draws its own progress picture: the
// player's colour-blind filter and interface scale must hold for it as for
// the launcher around it.
TEST(ScanProgressPacing, TheProgressPictureKeepsThePlayersFilterAndScale) {
    const size_t bytes = (size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4;
    std::vector<uint8_t> shown(bytes), expected(bytes);
    M12ScanProgress p{};
    p.active = 1;
    p.total_steps = 5;
    p.completed_steps = 2;
    std::snprintf(p.task, sizeof p.task, "%s", "matching game versions");
    std::snprintf(p.game_id, sizeof p.game_id, "%s", "tk1");
    for (int32_t mode = 0; mode <= 3; ++mode) {
        M11_UIScale_SetPercent(100);
        M11ScanProgressContext ctx{};
        ctx.rgba = shown.data();
        ctx.draw_modern = 1;
        ctx.colorblind_mode = mode;
        ctx.ui_scale_percent = 150;
        EXPECT_EQ(m11_scan_progress_callback(&p, &ctx), 1) << mode;
        EXPECT_EQ(M11_UIScale_GetPercent(), 150) << mode;
        M12_ModernMenu_RenderScanProgressLocalized(&p, 0, expected.data(), M11_LAUNCHER_RGBA_WIDTH,
                                                   M11_LAUNCHER_RGBA_HEIGHT);
        M11_Colorblind_ApplyRGBA(mode, expected.data(), M11_LAUNCHER_RGBA_WIDTH,
                                 M11_LAUNCHER_RGBA_HEIGHT);
        EXPECT_TRUE(shown == expected) << "colour-blind mode " << mode;
    }
    M11_UIScale_SetPercent(100);
}

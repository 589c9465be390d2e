// The launcher picture as a player meets it: the real program, driven by a
// script, leaves the presented 1920x1080 picture, which is compared with
// golden pictures (shown at half size) and checked at the pixels that show
// a view's parts; keys and clicks move the highlights.
//
// Golden runs turn streamer mode on (the footer hides the data folder) and
// pin the animation clock, so every run draws the same picture. Each golden
// scene runs under the dummy and the offscreen video drivers; the main view
// also runs once in a real X server under xvfb-run when that is installed.
// Scenes reached one from another share a program run: its script marks
// each scene's picture in turn.
#include <gtest/gtest.h>

#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "shared/video/screenshot_m11.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "support/tk2_synthetic_edition.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

struct LauncherRun {
    gktest::RunResult result;
    gktest::Image picture;
    bool ok = false;
    std::vector<gktest::PresentedMark> marks;  // in the order the script reached them
};

// Runs the program (or the test build with the synthetic title A edition)
// on a script without media and reads the picture it presented last.
LauncherRun run_launcher(const std::string &script, bool with_edition, const std::string &driver,
                         bool golden_setup, bool under_xvfb = false,
                         const std::vector<std::pair<std::string, std::string>> &files = {},
                         std::vector<bool> *files_left = nullptr,
                         const std::string &settings = "streamer_mode = 1\n",
                         const std::vector<std::string> &args = {}) {
    LauncherRun run;
    gktest::TempDir home;
    // Files the player left in the home before the run (path below it, bytes).
    // The save browser lists the newest first, to the second, and a busy
    // machine can write them a second apart: they all take the first one's
    // time, so their order does not depend on the load.
    std::filesystem::file_time_type stamp{};
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string file = home.file(files[i].first);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        EXPECT_TRUE(gktest::write_file(file, files[i].second));
        std::error_code ec;
        if (i == 0) stamp = std::filesystem::last_write_time(file, ec);
        if (!ec) std::filesystem::last_write_time(file, stamp, ec);
        EXPECT_FALSE(ec) << file << ": " << ec.message();
    }
    // The run ends a few frames after its script is spent, so the picture
    // presented last does not depend on how busy the machine is; the
    // duration only bounds a run that goes wrong.
    std::vector<std::string> env = {
        "HOME=" + home.path(), "GLIMMERAK_SKIP_INTRO=1", "SDL_VIDEODRIVER=" + driver,
        "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
        "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + home.file("shots")};
    if (driver != "dummy") {
        // Where a GPU driver loads, its libraries keep allocations until exit
        // (and the X driver's session-bus connection a buffer): they are the
        // system's, not ours, so the software renderer is asked for and the
        // leak checker of a sanitizer build lets the bus buffer be.
        env.push_back("SDL_RENDER_DRIVER=software");
        env.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
        EXPECT_TRUE(gktest::write_file(home.file("lsan.supp"), "leak:libdbus-1.so\n"));
        env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + home.file("lsan.supp"));
    }
    std::filesystem::create_directories(home.file(".config/Glimmerak"));
    std::filesystem::create_directories(home.file("work/assets/cards/platforms"));
    if (golden_setup) {
        env.push_back("GLIMMERAK_AUTOTEST_LAUNCHER_FRAME=7");
        // "@HOME@" in the settings stands for the run's home folder.
        std::string text = settings;
        for (size_t at; (at = text.find("@HOME@")) != std::string::npos;)
            text.replace(at, 6, home.path());
        EXPECT_TRUE(gktest::write_file(home.file(".config/Glimmerak/startup-menu.toml"), text));
    }
    // The platform pictures come from the atlas in the working folder.
    std::string atlas;
    EXPECT_TRUE(gktest::read_file(
        std::string(GK_SOURCE_DIR) + "/assets/cards/platforms/platforms.ppm", &atlas));
    EXPECT_TRUE(gktest::write_file(home.file("work/assets/cards/platforms/platforms.ppm"), atlas));
    std::string program = GK_EXE_PATH;
    if (with_edition) {
        EXPECT_TRUE(gktest::write_synthetic_edition(home.file("tk1")));
        EXPECT_TRUE(gktest::write_synthetic_catalogue(home.file("catalogue.txt")));
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + home.file("catalogue.txt"));
        env.push_back("GLIMMERAK_DATA=" + home.file("tk1"));
        program = GK_TESTBUILD_EXE_PATH;
    }
    std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", home.file("work")};
    if (under_xvfb) {
        for (const char *part : {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"})
            argv.push_back(part);
    }
    for (const std::string &part : {program, std::string("--duration"), std::string("120000"),
                                    std::string("--debug"), std::string("--script"), script}) {
        argv.push_back(part);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    run.result = gktest::run_program(argv, env);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    const std::string shot = gktest::presented_exit_path(run.result.err);
    std::string error;
    run.ok = !shot.empty() && gktest::read_bmp(shot, &run.picture, &error);
    run.marks = gktest::presented_marks(run.result.err);
    for (const gktest::PresentedMark &mark : run.marks) EXPECT_TRUE(mark.has_picture) << "mark " << mark.name;
    EXPECT_TRUE(run.ok) << "no presented picture: " << error << "\n" << run.result.err;
    EXPECT_EQ(run.picture.width, 1920);
    EXPECT_EQ(run.picture.height, 1080);
    if (files_left) {
        for (const auto &file : files)
            files_left->push_back(gktest::file_exists(home.file(file.first)));
    }
    return run;
}

// Colour at (x, y) as "r,g,b".
std::string rgb(const gktest::Image &picture, int x, int y) {
    const uint8_t *p = picture.pixels.data() + ((size_t)y * picture.width + x) * 4;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

struct Scene {
    const char *golden;
    // The steps from the scene before, when this one continues its run;
    // else the whole script.
    const char *script;
    bool continues;
    bool with_edition;
    // Pixels of the full-size picture: x, y and the colour.
    std::vector<std::pair<std::pair<int, int>, std::string>> pixels;
    const char *log_line;  // printed on the way to the scene (or null)
};

const char k_no_saves[] =
    "wait-scan-complete,esc,down,right,right,enter,up,up,up,enter";

const Scene k_scenes[] = {
    {"launcher/main",
     "wait-scan-complete,esc",
     false,
     false,
     {{{476, 140}, "232,184,88"},
      {{948, 140}, "92,83,148"},
      {{486, 42}, "70,40,24"},
      {{1430, 508}, "40,50,110"},
      {{576, 96}, "220,170,90"},
      {{960, 1020}, "92,83,148"},
      {{100, 1025}, "14,14,28"}},
     nullptr},
    {"launcher/message-art",
     "enter,enter",
     true,
     false,
     {{{960, 290}, "232,184,88"}, {{960, 720}, "232,184,88"}},
     "input=accept(9) view=3->2"},
    {"launcher/settings",
     "wait-scan-complete,esc,down,right,right,enter",
     false,
     false,
     {{{200, 55}, "42,38,74"},
      {{200, 52}, "232,184,88"},
      {{500, 55}, "16,18,38"},
      {{140, 320}, "36,42,84"},
      {{140, 390}, "20,22,48"}},
     nullptr},
    {"launcher/settings-language", "enter", true, false, {}, nullptr},
    {"launcher/message",
     k_no_saves,
     false,
     false,
     {{{960, 380}, "232,184,88"}, {{960, 636}, "232,184,88"}, {{600, 400}, "16,14,30"}},
     nullptr},
    // The rail's museum button opens the extras menu on its first row.
    {"launcher/extras",
     "wait-scan-complete,esc,left,enter,down,down",
     false,
     false,
     {},
     "input=down(2) view=0->0"},
    // The extras menu's third row opens the bestiary, drawn as in-process.
    {"launcher/bestiary", "enter", true, false, {}, "input=accept(9) view=0->13"},
    // Back on the home page, the extras menu's second row opens the manual:
    // the documents shipped with the program, the same page as in-process.
    {"launcher/manual", "esc,left,enter,down,enter", true, false, {}, "input=accept(9) view=0->5"},
    {"launcher/options-platform",
     "wait-scan-complete,enter",
     false,
     true,
     {},
     "input=accept(9) view=0->3"},
    {"launcher/options-presentation", "enter", true, true, {}, nullptr},
    {"launcher/options-detail", "right,right,enter", true, true, {}, "view=3->3 flow=1->2"},
    // A damaged save in the per-user save folder lists as unreadable; the
    // action key asks before deleting it.
    {"launcher/program-save-browser", k_no_saves, false, false, {}, "input=accept(9) view=1->11"},
    {"launcher/program-save-browser-delete", "space", true, false, {}, "input=action(11) view=11->11"},
};

constexpr int k_scene_count = (int)(sizeof k_scenes / sizeof k_scenes[0]);

// The first scene of the run a scene belongs to.
int run_start(int scene) {
    while (scene > 0 && k_scenes[scene].continues) --scene;
    return scene;
}

// The mark of a scene: its golden's name.
std::string mark_of(const Scene &scene) { return std::string(scene.golden).substr(sizeof "launcher/" - 1); }

// The files a scene's home holds before the run.
std::vector<std::pair<std::string, std::string>> files_of(const Scene &scene) {
    if (std::string(scene.golden).rfind("launcher/program-save-browser", 0) == 0)
        return {{".local/share/Glimmerak/saves/tk1/TKGAME.DAT", std::string(100, 'x')}};
    return {};
}

// The picture of a scene under a driver, taken from its run's mark. A run
// is made once for all its scenes; each takes its picture away, and a
// scene that finds its picture taken (a repeated test) runs it again.
gktest::PresentedMark scene_picture(int scene, const std::string &driver, const std::string &language = "") {
    static std::map<std::tuple<int, std::string, std::string>, std::vector<gktest::PresentedMark>> runs;
    const int start = run_start(scene);
    const std::string mark = mark_of(k_scenes[scene]);
    std::vector<gktest::PresentedMark> &marks = runs[{start, driver, language}];
    auto find = [&] {
        for (auto it = marks.begin(); it != marks.end(); ++it)
            if (it->name == mark) return it;
        return marks.end();
    };
    if (find() == marks.end()) {
        std::string script;
        for (int i = start; i < k_scene_count && (i == start || k_scenes[i].continues); ++i)
            script += (i == start ? "" : ",") + std::string(k_scenes[i].script) + ",mark:" + mark_of(k_scenes[i]);
        // The launcher's language index: 3 German, 4 Japanese.
        std::string settings = "streamer_mode = 1\n";
        if (!language.empty())
            settings += "language_index = " + std::string(language == "de" ? "3" : "4") + "\nlanguage_explicit = 1\n";
        LauncherRun run = run_launcher(script, k_scenes[start].with_edition, driver, true, false,
                                       files_of(k_scenes[start]), nullptr, settings);
        marks = std::move(run.marks);
        if (find() == marks.end()) {
            ADD_FAILURE() << "no picture at mark " << mark << "\n" << run.result.err;
            return {};
        }
    }
    const auto it = find();
    gktest::PresentedMark picture = std::move(*it);
    marks.erase(it);
    return picture;
}

class LauncherPictures : public ::testing::TestWithParam<std::tuple<int, const char *>> {};

TEST_P(LauncherPictures, MatchGoldenAndShowTheirParts) {
    const Scene &scene = k_scenes[std::get<0>(GetParam())];
    const gktest::PresentedMark shot = scene_picture(std::get<0>(GetParam()), std::get<1>(GetParam()));
    ASSERT_TRUE(shot.has_picture);
    EXPECT_EQ(shot.picture.width, 1920);
    EXPECT_EQ(shot.picture.height, 1080);
    for (const auto &[at, color] : scene.pixels) {
        EXPECT_EQ(rgb(shot.picture, at.first, at.second), color)
            << scene.golden << " at " << at.first << "," << at.second;
    }
    if (scene.log_line) {
        EXPECT_TRUE(contains(shot.output, scene.log_line)) << shot.output;
    }
    EXPECT_TRUE(gktest::matches_golden(scene.golden, gktest::half_size(shot.picture)));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LauncherPictures,
    ::testing::Combine(::testing::Range(0, k_scene_count), ::testing::Values("dummy", "offscreen")),
    [](const auto &info) {
        std::string name = mark_of(k_scenes[std::get<0>(info.param)]);
        for (char &c : name) c = c == '-' ? '_' : c;
        return name + "_" + std::get<1>(info.param);
    });

// Every page in German and in Japanese: each text the launcher translates
// shows in the language, with a glyph for every character (none drawn as
// the empty box) and, checked by eye, nothing over anything else.
class LauncherPicturesTranslated : public ::testing::TestWithParam<std::tuple<int, const char *>> {};

TEST_P(LauncherPicturesTranslated, MatchGoldenInTheLanguage) {
    const Scene &scene = k_scenes[std::get<0>(GetParam())];
    const std::string language = std::get<1>(GetParam());
    const gktest::PresentedMark shot = scene_picture(std::get<0>(GetParam()), "dummy", language);
    ASSERT_TRUE(shot.has_picture);
    if (scene.log_line) {
        EXPECT_TRUE(contains(shot.output, scene.log_line)) << shot.output;
    }
    const std::string golden =
        "launcher/" + language + "/" + std::string(scene.golden).substr(sizeof "launcher/" - 1);
    EXPECT_TRUE(gktest::matches_golden(golden, gktest::half_size(shot.picture)));
}

INSTANTIATE_TEST_SUITE_P(Scenes, LauncherPicturesTranslated,
                         ::testing::Combine(::testing::Range(0, k_scene_count), ::testing::Values("de", "ja")),
                         [](const auto &info) {
                             std::string name = mark_of(k_scenes[std::get<0>(info.param)]);
                             for (char &c : name) c = c == '-' ? '_' : c;
                             return name + "_" + std::get<1>(info.param);
                         });

TEST(LauncherPicturesX11, MainViewMatchesInARealXServer) {
    if (gktest::run_program({"sh", "-c", "command -v xvfb-run"}).exit_code != 0)
        GTEST_SKIP() << "no xvfb-run";
    const LauncherRun run = run_launcher("wait-scan-complete,esc", false, "x11", true, true);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(gktest::matches_golden("launcher/main", gktest::half_size(run.picture)));
}

// `--lang ja` on the command line: the home page in Japanese, the same
// picture as with the settings' language row. The launcher's own glyphs are
// Latin and the run's data folder (the home's, empty) holds no font, so
// every Japanese character is drawn from the system's fonts; where the
// page has no text it is the English page's picture.
TEST(LauncherPictureProgram, LangJaDrawsTheHomePageFromTheSystemFonts) {
    const LauncherRun english = run_launcher("wait-scan-complete,esc", false, "dummy", true);
    const LauncherRun japanese = run_launcher("wait-scan-complete,esc", false, "dummy", true, false,
                                              {}, nullptr, "streamer_mode = 1\n", {"--lang", "ja"});
    ASSERT_TRUE(english.ok && japanese.ok);
    EXPECT_TRUE(contains(japanese.result.err, "language-index=4")) << japanese.result.err;
    EXPECT_TRUE(gktest::matches_golden("launcher/ja/main", gktest::half_size(japanese.picture)));
    const auto differing = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += rgb(english.picture, x, y) != rgb(japanese.picture, x, y);
        return n;
    };
    // The cards' status lines and the footer's keys; title A's card picture.
    EXPECT_GT(differing(490, 95, 1880, 120), 1000);
    EXPECT_GT(differing(760, 1025, 1160, 1055), 500);
    EXPECT_EQ(differing(520, 140, 880, 400), 0);
}

// The footer's data folder as written: folder names are case-sensitive,
// so its lower-case letters keep their own glyphs (the label stays in
// capitals). The golden is the footer's left part at full size.
TEST(LauncherPicturesFooter, DataFolderShowsAsWritten) {
    const LauncherRun run = run_launcher("wait-scan-complete,esc", false, "dummy", true, false, {},
                                         nullptr, "data_dir = \"/srv/Games/tk1-originals\"\n");
    ASSERT_TRUE(run.ok);
    const int x0 = 40, y0 = 985, w = 560, h = 30;
    std::vector<uint8_t> crop((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            crop[((size_t)y * w) * 4 + x] =
                run.picture.pixels[((size_t)(y0 + y) * run.picture.width + x0) * 4 + x];
    EXPECT_TRUE(gktest::matches_golden("launcher/footer-data-folder",
                                       gktest::Image::rgba(w, h, crop.data())));
}

// The extras menu drawn here the way the program draws it, with the same
// setup as the program runs above.
TEST(LauncherPicturesExtras, ExtrasMenuMatchesItsGolden) {
    gktest::TempDir home;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", home.file("settings.toml").c_str());
    ASSERT_TRUE(gktest::write_file(home.file("settings.toml"), "streamer_mode = 1\n"));
    auto menu = std::make_unique<M12StartupMenu>();
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    M12_StartupMenu_InitWithOptions(menu.get(), home.path().c_str(), nullptr, &options);
    menu->view = M12_VIEW_MAIN;
    menu->animation_counter = 7;
    menu->pointer_extras_row = 2;
    g_nav_level = 4;
    std::vector<uint8_t> rgba((size_t)1920 * 1080 * 4);
    M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
    g_nav_level = 0;
    M12_StartupMenu_Destroy(menu.get());
    EXPECT_TRUE(gktest::matches_golden("launcher/extras",
                                       gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
}

// The gallery with two made-up screenshots in the screenshot folder of the
// test's home: a picture the program wrote, shown below the list, and a
// damaged PNG, which the viewer shows as a placeholder under the prompt
// of its deletion.
TEST(LauncherPicturesExtras, ScreenshotGalleryMatchesItsGoldens) {
    gktest::TempDir home;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", home.file("settings.toml").c_str());
    gktest::ScopedEnv folder_env("GLIMMERAK_SCREENSHOTS_DIR", nullptr);
    ASSERT_TRUE(gktest::write_file(home.file("settings.toml"), "streamer_mode = 1\n"));
    const std::string folder = M11_Screenshot_DefaultDir();
    std::vector<uint8_t> shot((size_t)320 * 200 * 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t *p = &shot[((size_t)y * 320 + x) * 4];
            p[0] = (uint8_t)(x * 255 / 319);
            p[1] = (uint8_t)(y * 255 / 199);
            p[2] = (uint8_t)(((x / 40) + (y / 40)) % 2 ? 200 : 40);
            p[3] = 255;
        }
    }
    char written[1024];
    ASSERT_EQ(
        M11_Screenshot_CaptureRGBA(shot.data(), 320, 200, folder.c_str(), written, sizeof written),
        1);
    const std::string good = folder + "/glimmerak-20261201-120000.bmp",
                      broken = folder + "/glimmerak-broken.png";
    ASSERT_EQ(std::rename(written, good.c_str()), 0);
    ASSERT_TRUE(gktest::write_file(
        broken, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x40\0\0\0\xc8", 24)));
    const utimbuf newer{2000, 2000}, older{1000, 1000};
    ASSERT_EQ(utime(good.c_str(), &newer), 0);
    ASSERT_EQ(utime(broken.c_str(), &older), 0);

    auto menu = std::make_unique<M12StartupMenu>();
    M12_StartupMenu_InitWithOptions(menu.get(), home.path().c_str(), nullptr, nullptr);
    ASSERT_EQ(menu->screenshots.count, 2);
    menu->view = M12_VIEW_SCREENSHOTS;
    menu->animation_counter = 7;
    std::vector<uint8_t> rgba((size_t)1920 * 1080 * 4);
    M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
    EXPECT_TRUE(gktest::matches_golden("launcher/gallery",
                                       gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));

    for (uint32_t token : {M12_INPUT_DOWN, M12_INPUT_ACCEPT, M12_INPUT_ACTION})
        M12_StartupMenu_HandleInput(menu.get(), token);
    ASSERT_EQ(menu->view, M12_VIEW_SCREENSHOTS);
    ASSERT_EQ(menu->screenshots.delete_armed, 1);
    M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
    EXPECT_TRUE(gktest::matches_golden("launcher/gallery-delete",
                                       gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_BACK);
    EXPECT_TRUE(gktest::file_exists(broken));
    M12_StartupMenu_Destroy(menu.get());
}

// The save browser over a damaged original save and the program's quick
// save in the per-user save folder: the list, then the prompt that a
// deletion waits for.
TEST(LauncherPicturesExtras, SaveBrowserMatchesItsGoldens) {
    gktest::TempDir home;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", home.file("settings.toml").c_str());
    ASSERT_TRUE(gktest::write_file(home.file("settings.toml"), "streamer_mode = 1\n"));
    char user[1024];
    ASSERT_EQ(FSP_GetUserDataDir(user, sizeof user), 1);
    const std::string folder = std::string(user) + "/saves/tk1";
    std::filesystem::create_directories(folder);
    std::string quick = std::string("GKM11QS1\x40\0\0\0\0\0\0\0", 16) + std::string(64, '\1');
    ASSERT_TRUE(gktest::write_file(folder + "/TKGAME.DAT", std::string(100, 'x')));
    ASSERT_TRUE(gktest::write_file(folder + "/glimmerak-tk1-tk1save.sav", quick));
    const utimbuf newer{2000, 2000}, older{1000, 1000};
    ASSERT_EQ(utime((folder + "/TKGAME.DAT").c_str(), &newer), 0);
    ASSERT_EQ(utime((folder + "/glimmerak-tk1-tk1save.sav").c_str(), &older), 0);

    auto menu = std::make_unique<M12StartupMenu>();
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    M12_StartupMenu_InitWithOptions(menu.get(), home.path().c_str(), nullptr, &options);
    menu->view = M12_VIEW_SETTINGS;
    ASSERT_EQ(M12_StartupMenu_OpenSaveBrowser(menu.get()), 0);
    ASSERT_EQ(menu->save_browser.count, 2);
    menu->animation_counter = 7;
    std::vector<uint8_t> rgba((size_t)1920 * 1080 * 4);
    M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
    EXPECT_TRUE(gktest::matches_golden("launcher/save-browser",
                                       gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_ACTION);
    ASSERT_EQ(menu->save_browser.delete_armed, 1);
    M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
    EXPECT_TRUE(gktest::matches_golden("launcher/save-browser-delete",
                                       gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_BACK);
    EXPECT_TRUE(gktest::file_exists(folder + "/TKGAME.DAT"));
    M12_StartupMenu_Destroy(menu.get());
    gktest::remove_tree(folder);
}

// The extras' other views as the program draws them: the manual, the
// changelog, the bestiary and the item encyclopedia.
TEST(LauncherPicturesExtras, ExtrasViewsMatchTheirGoldens) {
    gktest::TempDir home;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", home.file("settings.toml").c_str());
    ASSERT_TRUE(gktest::write_file(home.file("settings.toml"), "streamer_mode = 1\n"));
    auto menu = std::make_unique<M12StartupMenu>();
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    M12_StartupMenu_InitWithOptions(menu.get(), home.path().c_str(), nullptr, &options);
    menu->animation_counter = 7;
    const struct {
        int32_t view;
        const char *golden;
    } views[] = {{M12_VIEW_MANUAL, "launcher/manual"},
                 {M12_VIEW_CHANGELOG, "launcher/changelog"},
                 {M12_VIEW_BESTIARY, "launcher/bestiary"},
                 {M12_VIEW_ITEMS, "launcher/items"}};
    std::vector<uint8_t> rgba((size_t)1920 * 1080 * 4);
    for (const auto &v : views) {
        menu->view = v.view;
        M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
        EXPECT_TRUE(gktest::matches_golden(
            v.golden, gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
    }
    // The same pages and the museum's in German and Japanese (launcher
    // languages 3 and 4), with the host's language following.
    const struct {
        int32_t index;
        const char *code;
    } languages[] = {{3, "de"}, {4, "ja"}};
    for (const auto &language : languages) {
        menu->language_index = language.index;
        menu->language_explicit = 1;
        m12_sync_l10n_language(menu.get());
        for (const auto &v : views) {
            menu->view = v.view;
            M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
            const std::string golden = std::string("launcher/") + language.code + "/" + (v.golden + sizeof "launcher/" - 1);
            EXPECT_TRUE(gktest::matches_golden(golden, gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
        }
        menu->view = M12_VIEW_MUSEUM;
        M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
        EXPECT_TRUE(gktest::matches_golden(std::string("launcher/") + language.code + "/museum",
                                           gktest::half_size(gktest::Image::rgba(1920, 1080, rgba.data()))));
    }
    menu->language_index = 0;
    m12_sync_l10n_language(menu.get());
    M12_StartupMenu_Destroy(menu.get());
}

// Through the program: a damaged save in the per-user save folder opens the
// save browser from its settings row instead of the "no saves" message; the
// action key shows the delete prompt, Esc keeps the file, Enter deletes it.
TEST(LauncherPictureProgram, SaveBrowserDeletesOnlyAfterItsPrompt) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {".local/share/Glimmerak/saves/tk1/TKGAME.DAT", std::string(100, 'x')}};
    std::vector<bool> left;
    const LauncherRun kept = run_launcher(std::string(k_no_saves) + ",space,esc", false, "dummy",
                                          false, false, files, &left);
    EXPECT_TRUE(contains(kept.result.err, "input=accept(9) view=1->11")) << kept.result.err;
    EXPECT_TRUE(contains(kept.result.err, "input=back(10) view=11->11")) << kept.result.err;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0]);
    left.clear();
    const LauncherRun deleted = run_launcher(std::string(k_no_saves) + ",space,enter", false,
                                             "dummy", false, false, files, &left);
    EXPECT_TRUE(contains(deleted.result.err, "input=accept(9) view=11->11")) << deleted.result.err;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]);
}

// Keys and clicks as issue-level checks: the highlight follows the cursor.
TEST(LauncherPictureProgram, KeysAndClicksMoveTheHighlights) {
    const struct {
        const char *script;
        std::vector<std::pair<std::pair<int, int>, std::string>> pixels;
    } cases[] = {
        {"wait-scan-complete,esc,right", {{{476, 140}, "92,83,148"}, {{948, 140}, "232,184,88"}}},
        {"wait-scan-complete,esc,down", {{{476, 140}, "92,83,148"}, {{476, 606}, "232,184,88"}}},
        {"wait-scan-complete,esc,down,right,right", {{{1420, 700}, "160,180,240"}}},
        {"wait-scan-complete,esc,down,right,right,enter,key:right", {{{500, 55}, "42,38,74"}}},
        {"wait-scan-complete,esc,down,right,right,enter,down",
         {{{140, 320}, "20,22,48"}, {{140, 390}, "36,42,84"}}},
    };
    for (const auto &c : cases) {
        const LauncherRun run = run_launcher(c.script, false, "dummy", false);
        ASSERT_TRUE(run.ok) << c.script;
        for (const auto &[at, color] : c.pixels) {
            EXPECT_EQ(rgb(run.picture, at.first, at.second), color)
                << c.script << " at " << at.first << "," << at.second;
        }
    }
    // A click on the value half of the second settings row (window 300,190
    // is picture 600,380) steps the data folder back, which opens a message.
    const LauncherRun click =
        run_launcher("wait-scan-complete,esc,down,right,right,enter,click:300:190", false, "dummy", false);
    EXPECT_TRUE(contains(click.result.err,
                         "glimmerak: menu-pointer x=600 y=380 clicked=1 hit=5 index=15 view=1->2"))
        << click.result.err;
}

// A new player's keys and clicks, one run with a mark after each step:
// every arrow moves the selection the way it points on the home page's
// grid and rail, steps round the platform and presentation cards, the
// settings rows and the options list; Escape on the
// home page asks first, and then Escape or Enter ends the program; every
// button answers a click at its centre (the window shows the picture at
// half size). A step is checked by the highlighted card in the picture at
// its mark (`at` gold, or the settings card's light edge, or the quit
// question's title), or by the lines the step printed.
TEST(LauncherPictureProgram, ArrowsMoveTheWayTheyPointAndButtonsAnswerAtTheirCentres) {
    const std::string gold = "232,184,88", selected = "36,42,84", tab = "42,38,74";
    const struct {
        const char *steps;
        int x, y;  // a pixel that must be `colour` in the mark's picture (x < 0: none)
        std::string colour;
        std::vector<const char *> lines;  // printed by the step
    } cases[] = {
        {"key:right", 948, 140, gold, {"input=right(4) view=0->0"}},
        {"key:down", 948, 606, gold, {"input=down(2) view=0->0"}},
        {"key:right", 1420, 700, "160,180,240", {}},
        {"key:up", 1420, 140, gold, {}},
        {"key:left,key:left", 476, 140, gold, {}},
        {"key:up", 476, 140, gold, {}},
        {"key:left", 66, 911, gold, {}},  // the rail's museum button
        {"key:right", 476, 606, gold, {}},
        // The question's title, drawn in gold over the dimmed page.
        {"key:esc", 839, 428, gold, {"input=back(10) view=0->2"}},
        {"key:down", 476, 606, gold, {"input=down(2) view=2->0"}},
        // Title A's platforms: FM Towns, PC, Atari ST over Amiga, Apple IIGS;
        // the page opens on PC, where the edition is.
        {"key:up,key:enter", -1, 0, "", {"input=accept(9) view=0->3 flow=0->0 card=0->1"}},
        {"key:down", -1, 0, "", {"input=down(2) view=3->3 flow=0->0 card=1->2"}},
        {"key:up", -1, 0, "", {"input=up(1) view=3->3 flow=0->0 card=2->1"}},
        {"key:right", -1, 0, "", {"input=right(4) view=3->3 flow=0->0 card=1->2"}},
        {"key:left", -1, 0, "", {"input=left(3) view=3->3 flow=0->0 card=2->1"}},
        {"click:39:71", -1, 0, "", {"hit=15 index=0 view=3->0"}},  // < BACK
        {"click:350:131", -1, 0, "", {"hit=1 index=0 view=0->3"}},  // title A's card
        {"click:467:202", -1, 0, "", {"input=accept(9) view=3->3 flow=0->1"}},  // the PC card
        {"key:right", -1, 0, "", {"input=right(4) view=3->3 flow=1->1 card=0->1"}},
        {"key:down", -1, 0, "", {"input=down(2) view=3->3 flow=1->1 card=1->2"}},
        {"key:left", -1, 0, "", {"input=left(3) view=3->3 flow=1->1 card=2->1"}},
        {"click:39:71", -1, 0, "", {"hit=15 index=0 view=3->3", "flow=1->0"}},
        {"key:esc", -1, 0, "", {"input=back(10) view=3->0"}},
        {"click:118:455", -1, 0, "", {"hit=1 index=7 view=0->0"}},  // the museum button
        {"click:288:160", -1, 0, "", {"hit=12 index=2 view=0->13"}},  // the extras menu's third row
        {"click:39:71", -1, 0, "", {"hit=15 index=0 view=13->0"}},
        {"click:118:455", -1, 0, "", {"hit=1 index=7 view=0->0"}},
        {"click:39:71", -1, 0, "", {"input=back(10) view=0->0", "hit=15 index=0 view=0->0"}},
        {"click:822:364", -1, 0, "", {"hit=1 index=8 view=0->1"}},  // the settings card
        // The game tab's rows in two columns: language, data folder,
        // original data ... beside combat log, quick resume, save browser ...
        // Up and down step through them in that order and round; left and
        // right go to the neighbouring tab.
        {"key:down", 140, 390, selected, {"input=down(2) view=1->1"}},
        {"key:down", 140, 460, selected, {}},
        {"key:up,key:up,key:up", 980, 600, selected, {}},  // round to the last row
        {"key:down", 140, 320, selected, {}},              // and on to the first
        {"key:right", 500, 55, tab, {"input=right(4) view=1->1"}},
        {"key:left", 200, 55, tab, {}},
        {"click:403:34", -1, 0, "", {"hit=6 index=2 view=1->1"}},   // the third tab
        {"click:39:71", -1, 0, "", {"hit=15 index=0 view=1->0"}},
        // Title A's options list, opened by the presentation page's third
        // card on the architecture tile; up and down step through the rows
        // in their order (presentation, architecture, version ... resolution,
        // launch) and round.
        {"click:350:131,key:enter,key:right,key:right,key:enter", 750, 410, gold, {"view=3->3 flow=1->2"}},
        {"key:down", 330, 410, gold, {"input=down(2) view=3->3 flow=2->2"}},  // the version tile
        {"key:up", 750, 410, gold, {}},
        {"key:up,key:up,key:up", 750, 570, gold, {}},  // round over the launch button to the resolution
        {"key:down", 750, 570, "74,72,86", {}},        // on the launch button
        {"key:down,key:down,key:left", 750, 410, gold, {"input=left(3) view=3->3 flow=2->2"}},
        {"click:166:221", 330, 410, gold, {"hit=9 index=2"}},  // the version tile
        {"key:up", -1, 0, "", {"input=up(1) view=3->3"}},
        {"key:esc", -1, 0, "", {"input=back(10) view=3->0"}},
        {"key:esc", 839, 428, gold, {"input=back(10) view=0->2"}},
    };
    std::string script = "wait-scan-complete";
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        script += std::string(",") + cases[i].steps + ",mark:step" + std::to_string(i);
    }
    // Escape again quits at once: the steps after it are never reached,
    // though the run would otherwise go on until its script is spent.
    script += ",key:esc,wait:10,mark:after-quit";
    const LauncherRun run = run_launcher(script, true, "dummy", false);
    ASSERT_EQ(run.marks.size(), sizeof cases / sizeof cases[0]) << run.result.err;
    EXPECT_TRUE(contains(run.result.err, "input=back(10) view=2->2")) << run.result.err;
    for (size_t i = 0; i < run.marks.size(); ++i) {
        const auto &c = cases[i];
        const gktest::PresentedMark &m = run.marks[i];
        SCOPED_TRACE(std::string("step ") + std::to_string(i) + " " + c.steps);
        if (c.x >= 0 && m.has_picture) {
            EXPECT_EQ(rgb(m.picture, c.x, c.y), c.colour);
        }
        for (const char *line : c.lines) EXPECT_TRUE(contains(m.output, line)) << m.output;
    }
    EXPECT_EQ(run.result.exit_code, 0);
    // Enter answers the question as Escape does.
    const LauncherRun enter = run_launcher(
        "wait-scan-complete,esc,key:esc,key:enter,wait:10,mark:after-quit", false, "dummy", false);
    EXPECT_TRUE(enter.marks.empty()) << enter.result.err;
    EXPECT_TRUE(contains(enter.result.err, "input=accept(9) view=2->2")) << enter.result.err;
}

// A title E save the program's own writer made, in the per-user save folder
// under its slot name: the save browser lists it with its level and square,
// and the quick resume it is remembered for is offered on the main view;
// a damaged file of the same name is neither.
TEST(LauncherPictureProgram, TitleESaveIsListedAndOfferedForQuickResume) {
    gktest::TempDir scratch;
    auto pool = std::make_unique<ZorvaChampionPool>();
    auto world = std::make_unique<ZorvaWorld>();
    zorva_v1_world_init(world.get());
    zorva_v1_party_place(world.get(), 3, 10, 11, 2);
    ASSERT_EQ(
        zorva_v1_save_full_to_path_with_runtime(scratch.file("save").c_str(), 3, 10, 11, 2, 777, 0,
                                                pool.get(), world.get(), nullptr, nullptr),
        0);
    std::string save;
    ASSERT_TRUE(gktest::read_file(scratch.file("save"), &save));
    const std::string slot = ".local/share/Glimmerak/saves/zorva/zorva_save_00.dat";
    const std::string remembered = "streamer_mode = 1\nlast_save_path = \"@HOME@/" + slot + "\"\n";

    const LauncherRun listed =
        run_launcher(k_no_saves, false, "dummy", true, false, {{slot, save}});
    ASSERT_TRUE(listed.ok);
    EXPECT_TRUE(contains(listed.result.err, "input=accept(9) view=1->11")) << listed.result.err;
    EXPECT_TRUE(
        gktest::matches_golden("launcher/program-save-browser-zorva", gktest::half_size(listed.picture)));

    // The quick-resume card sits on the rail above the museum button.
    const struct {
        const char *name;
        std::string bytes;
        bool offered;
    } cases[] = {{"the written save", save, true},
                 {"a damaged file", std::string(100, 'x'), false}};
    for (const auto &c : cases) {
        const LauncherRun main = run_launcher("wait-scan-complete,esc", false, "dummy", true, false,
                                              {{slot, c.bytes}}, nullptr, remembered);
        ASSERT_TRUE(main.ok) << c.name;
        EXPECT_EQ(rgb(main.picture, 80, 1080 - 240) == "26,24,52" ||
                      rgb(main.picture, 80, 1080 - 240) == "45,39,77",
                  c.offered)
            << c.name << " " << rgb(main.picture, 80, 1080 - 240);
    }
}

// Title B's saves in the per-user save folder: the program's own save of a
// game started from the edition's campaign start, that start as an Atari
// save, the edition's rqzwin save and a damaged Atari save. The first three
// list as loadable with the level and the party the readers find in them,
// the damaged one as not loadable; the page is the same in a real X server.
TEST(LauncherPictureProgram, TitleBSavesAreListedFromWhatTheyHold) {
    gktest::TempDir media, scratch;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(media.path(), &error)) << error;
    std::string own;
    {
        gktest::ScopedTestCatalogue catalogue;
        ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        auto rt = std::make_unique<RqzV1Runtime>();
        rqz_v1_runtime_init(rt.get(), media.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt.get(), media.path().c_str(), nullptr), 0);
        const std::string mini = media.file("RQZ-B.ST") + "::MINI.DAT";
        ASSERT_EQ(rqz_v1_runtime_load_game_from_path(rt.get(), mini.c_str()), 0);
        ASSERT_EQ(rqz_v1_runtime_save_game_to_path(rt.get(), scratch.file("own").c_str()), 0);
        rqz_v1_runtime_cleanup(rt.get());
        ASSERT_TRUE(gktest::read_file(scratch.file("own"), &own));
    }
    const auto text = [](const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); };
    std::string damaged = text(gktest::rqz_synthetic_mini_dat());
    damaged[701] ^= 0x5A;
    const std::string folder = ".local/share/Glimmerak/saves/rqz/";
    const std::vector<std::pair<std::string, std::string>> files = {
        {folder + "rqz_save_0.gkav", own},
        {folder + "RQZGAME.DAT", text(gktest::rqz_synthetic_mini_dat())},
        {folder + "RQZGAME3.DAT", text(gktest::rqz_synthetic_rqzgame3_dat())},
        {folder + "RQZGAME4.DAT", damaged}};

    const LauncherRun listed = run_launcher(k_no_saves, false, "dummy", true, false, files);
    ASSERT_TRUE(listed.ok);
    EXPECT_TRUE(contains(listed.result.err, "input=accept(9) view=1->11")) << listed.result.err;
    EXPECT_TRUE(gktest::matches_golden("launcher/program-save-browser-rqz", gktest::half_size(listed.picture)));
    if (gktest::run_program({"sh", "-c", "command -v xvfb-run"}).exit_code != 0) return;
    const LauncherRun x11 = run_launcher(k_no_saves, false, "x11", true, true, files);
    ASSERT_TRUE(x11.ok);
    EXPECT_TRUE(gktest::matches_golden("launcher/program-save-browser-rqz", gktest::half_size(x11.picture)));
}

// Title C's original saved game (the synthetic DOS edition's, under the
// original's slot name) in the per-user save folder: the program's save
// browser lists it loadable, with its level and its champions' names.
TEST(LauncherPictureProgram, TitleCSaveIsListedWithItsParty) {
    const std::vector<uint8_t> &save = gktest::tk2_edition_files().dos_save;
    const LauncherRun listed = run_launcher(
        k_no_saves, false, "dummy", true, false,
        {{".local/share/Glimmerak/saves/tk2/wmsave0.dat", std::string(save.begin(), save.end())}});
    ASSERT_TRUE(listed.ok);
    EXPECT_TRUE(contains(listed.result.err, "input=accept(9) view=1->11")) << listed.result.err;
    EXPECT_TRUE(gktest::matches_golden("launcher/program-save-browser-tk2", gktest::half_size(listed.picture)));
}

}  // namespace

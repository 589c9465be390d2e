// Title B's start-up through the test build of the program, on the
// synthetic Atari ST edition. With its utility disk beside it the edition
// plays its own title animation, timed by the vertical blank with its
// sounds, and hands over to the dungeon when the animation has waited its
// V-blanks; only a boot probe's Return skips it. Without the utility disk
// the start-up pictures play instead: a boot probe that asks for frames
// sees the title, then the entrance; Return or a click on the entrance's
// door opens the doors and the game runs after them; the credits come and
// go; and the frames the program presents are the start-up's own pictures.
// The swoosh beside the edition sounds once; RESUME resumes a saved game;
// QUIT opens the launcher.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// A step of a marked run: the script since the step before, and what the
// probe shows at the mark after it: whether the start-up is still active,
// on which title frame, and the presented frame's golden (or null).
struct StartUpStep {
    const char *name;
    const char *script;
    const char *startup_active;
    const char *title_frame;
    const char *golden;
};
using StartUpSteps = std::vector<StartUpStep>;

// The steps as one script with a mark after each ("mark:step-0", ...): one
// run checked step by step, where a run per step played the start-up again
// for every one.
std::string marked(const StartUpSteps &steps) {
    std::string script;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (*steps[i].script) script += std::string(script.empty() ? "" : ",") + steps[i].script;
        script += std::string(script.empty() ? "" : ",") + "mark:step-" + std::to_string(i);
    }
    return script;
}

// The start-up pictures from the title through the doors into the game;
// a door command holds the doors closed for 20 ticks before their 31
// steps.
const StartUpSteps kThroughTheDoors = {
    {"title presents", "", "1", "1", "rqz_startup/program-title-1"},
    {"title zoom", "wait69", "1", "70", "rqz_startup/program-title-70"},
    {"title hold", "wait30", "1", "100", "rqz_startup/program-title-100"},
    {"entrance", "wait10", "1", "-1", "rqz_startup/program-entrance"},
    {"return holds the doors closed first", "return,wait9", "1", "-1", "rqz_startup/program-pre-open"},
    {"then opens them", "wait20", "1", "-1", "rqz_startup/program-doors"},
    {"the doors hand over with the first HUD frame", "wait21", "0", "-1", "rqz_startup/program-hud"},
    {"then the game draws its own frames", "wait10", "0", "-1", nullptr},
};

// The edition's own title: one V-blank a frame while it runs (the
// synthetic animation waits 71), its pictures at two V-blank counts, then
// the dungeon's start square with the start-up over.
const StartUpSteps kThroughTheTitle = {
    {"the first V-blank", "", "1", "1", "rqz_startup/program-atari-title-1"},
    {"the sprite's loop", "wait39", "1", "40", "rqz_startup/program-atari-title-40"},
    {"one V-blank short", "wait30", "1", "70", nullptr},
    {"the hand-off", "wait1", "0", "-1", nullptr},
    {"the game's first ticks", "wait5", "0", "-1", nullptr},
};

class RqzStartupPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
        // A swoosh sound of our own beside the images, where the launch's
        // scan looks for it.
        std::string swoosh(9078, '\0');
        for (size_t i = 0; i < swoosh.size(); ++i) swoosh[i] = (char)((i * 5 + 3) & 0x3F);
        ASSERT_TRUE(gktest::write_file(dir_->file("edition/SWSHSND.DAT"), swoosh));
        // The same edition without its utility disk, so without the title
        // animation: the start-up pictures play in front of the game.
        std::filesystem::create_directories(dir_->file("pictures"));
        for (const char *name : {"RQZ-A.MSA", "RQZ-B.ST", "SWSHSND.DAT"})
            std::filesystem::copy_file(dir_->file(std::string("edition/") + name),
                                       dir_->file(std::string("pictures/") + name));
    }
    static void TearDownTestSuite() {
        delete doors_;
        delete title_;
        delete dir_;
        doors_ = title_ = nullptr;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        bool has_frame = false;
        gktest::Image frame;
        std::vector<gktest::ProbeMark> marks;  // the script's marks, their screenshots read
        std::string log;                       // the play log, when one was asked for
    };

    // The edition a run plays: without the utility disk (the start-up
    // pictures) unless a test names "edition".
    static std::string folder(const std::string &name = "pictures") { return dir_->file(name); }

    static Run probe(int frames, const std::string &script,
                     const std::vector<std::string> &extra = {},
                     const std::vector<std::string> &env = {},
                     const std::string &edition = "pictures") {
        gktest::TempDir shots;
        std::vector<std::string> args = {"--game",
                                         "rqz",
                                         "--data-dir",
                                         folder(edition),
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         std::to_string(frames)};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(script);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        Run run;
        std::vector<std::string> all_env = {
            "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")};
        all_env.insert(all_env.end(), env.begin(), env.end());
        run.r = gktest::run_testbuild(args, all_env);
        run.all = run.r.out + run.r.err;
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        run.marks = gktest::probe_marks(run.r.err);
        return run;
    }

    // A probe of one frame a step whose play log is kept in the result.
    static Run logged_probe(const std::string &script, const std::string &edition) {
        gktest::TempDir logs;
        Run run = probe(1, script, {}, {"GLIMMERAK_AUTOTEST_PLAY_LOG=" + logs.file("play.log")}, edition);
        gktest::read_file(logs.file("play.log"), &run.log);
        return run;
    }

    // The start-up pictures played through the doors into the game, and
    // the edition's own title through its hand-off: each one run for the
    // suite, with a mark at every step the tests look at and the play log.
    static const Run &through_the_doors() {
        if (!doors_) doors_ = new Run(logged_probe(marked(kThroughTheDoors), "pictures"));
        return *doors_;
    }
    static const Run &through_the_title() {
        if (!title_) title_ = new Run(logged_probe(marked(kThroughTheTitle), "edition"));
        return *title_;
    }

    // Each mark of a run as its step says: the start-up's phase and title
    // frame, or the game at the dungeon's start, and the golden. The
    // edition's own title has the launch's game wait behind it on its start
    // square, and its title frame is checked at every step.
    static void expect_steps(const Run &run, const StartUpSteps &steps, bool own_title = false) {
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        ASSERT_EQ(run.marks.size(), steps.size()) << run.all;
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i) {
            const StartUpStep &s = steps[i];
            const gktest::ProbeMark &m = run.marks[i];
            if (*s.script) script += std::string(script.empty() ? "" : ",") + s.script;
            SCOPED_TRACE(std::string(s.name) + " (\"" + script + "\")");
            const bool active = std::string(s.startup_active) == "1";
            EXPECT_EQ(m.name, "step-" + std::to_string(i));
            EXPECT_EQ(m.field("startupActive"), s.startup_active) << m.receipt;
            EXPECT_EQ(m.field("phase"), active ? "rqz-startup" : "runtime") << m.receipt;
            if (own_title || active) EXPECT_EQ(m.field("titleFrame"), s.title_frame) << m.receipt;
            if (own_title || !active) EXPECT_EQ(m.field("party"), "2,2,1") << m.receipt;
            if (s.golden) {
                ASSERT_TRUE(m.has_frame) << run.all;
                EXPECT_TRUE(gktest::matches_golden(s.golden, m.frame));
            }
        }
    }

    // The program as a player runs it, without the probe: the script's
    // waits are game ticks and the run ends with it, so "wait0" leaves the
    // very first frame the program presented.
    static Run plain(const std::string &script, const std::vector<std::string> &env = {},
                     const std::string &edition = "pictures") {
        gktest::TempDir shots;
        std::vector<std::string> all_env = {
            "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")};
        all_env.insert(all_env.end(), env.begin(), env.end());
        Run run;
        run.r = gktest::run_testbuild({"--game", "rqz", "--data-dir", folder(edition),
                                       "--script-ticks", "--duration", "-1", "--script", script},
                                      all_env);
        run.all = run.r.out + run.r.err;
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        return run;
    }

    static gktest::TempDir *dir_;
    static Run *doors_, *title_;
};

gktest::TempDir *RqzStartupPlay::dir_ = nullptr;
RqzStartupPlay::Run *RqzStartupPlay::doors_ = nullptr;
RqzStartupPlay::Run *RqzStartupPlay::title_ = nullptr;

// Where each script leaves the launch: still in the start-up (and on which
// of its title frames), or in the game at the dungeon's start. One frame a
// script step, so the waits count the start-up's ticks; one run a path,
// marked at each step. Clicks are window points: the 960 x 540 window
// shows the picture 2.7 times over from x 48, so (723,135) is the
// entrance's (250,50) and (750,513) its (260,190).
TEST_F(RqzStartupPlay, TheStartUpRunsInFrontOfTheGame) {
    expect_steps(through_the_doors(), kThroughTheDoors);
    const StartUpSteps paths[] = {
        {{"keys on the title do nothing", "wait19,return,wait9,space", "1", "31", nullptr}},
        {{"a click on the door enters", "wait109,click:723:135,wait60", "0", "-1", nullptr}},
        {{"credits", "wait109,click:750:513,wait5", "1", "-1", "rqz_startup/program-credits"},
         {"any key dismisses the credits", "space,wait5", "1", "-1", "rqz_startup/program-entrance"},
         {"the entrance after the credits still enters", "return,wait60", "0", "-1", nullptr}},
    };
    for (const StartUpSteps &steps : paths) expect_steps(probe(1, marked(steps)), steps);
}

// The title's first frame, as the program presents it before any tick.
TEST_F(RqzStartupPlay, TheFirstFrameIsTheTitlesFrameZero) {
    const Run run = plain("wait0");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    ASSERT_TRUE(run.has_frame) << run.all;
    EXPECT_TRUE(gktest::matches_golden("rqz_startup/program-title-0", run.frame));
}

// The same pictures in a real window: the program on a virtual X display
// of the test's own, with SDL's X11 driver.
TEST_F(RqzStartupPlay, TheSamePicturesInAWindow) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    // As the other window tests: no session bus to wait for, and the X
    // client libraries' own allocations left out of the leak check (the
    // program's are checked on the dummy driver above).
    const std::vector<std::string> x11 = {
        "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    const Run first = plain("wait0", x11);
    ASSERT_EQ(first.r.exit_code, 0) << first.all;
    ASSERT_TRUE(first.has_frame) << first.all;
    EXPECT_TRUE(gktest::matches_golden("rqz_startup/program-title-0", first.frame));
    const StartUpSteps pictures[] = {
        {{"title zoom", "wait69", "1", "70", "rqz_startup/program-title-70"},
         {"title hold", "wait30", "1", "100", "rqz_startup/program-title-100"},
         {"entrance", "wait10", "1", "-1", "rqz_startup/program-entrance"},
         {"doors", "return,wait29", "1", "-1", "rqz_startup/program-doors"},
         {"first HUD frame", "wait21", "0", "-1", "rqz_startup/program-hud"}},
        {{"credits", "wait109,click:750:513,wait5", "1", "-1", "rqz_startup/program-credits"}},
    };
    for (const StartUpSteps &steps : pictures) expect_steps(probe(1, marked(steps), {}, x11), steps);
    // The edition's own title animation, with its utility disk beside it.
    if (!std::filesystem::exists(dir_->file(std::string("edition/") + gktest::kRqzUtilityArchive))) return;
    const StartUpSteps title = {kThroughTheTitle[0], kThroughTheTitle[1]};
    expect_steps(probe(1, marked(title), {}, x11, "edition"), title, true);
}

// Each start-up screen the program presents is checked against the
// start-up's source at that tick, in the screen's own special palette: the
// title's three stages (4, 5, 6), the entrance (7) and the credits (0). A
// frame that matches is captured once per palette; the doors (7 again) and
// the game after them add none.
TEST_F(RqzStartupPlay, EachPresentedStartUpScreenMatchesItsSource) {
    gktest::TempDir captures;
    const Run run = plain("wait109,click:750:513,wait5,space,wait5,return,wait60",
                          {"GLIMMERAK_RQZ_PRESENTED_CAPTURE_DIR=" + captures.path()});
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::count_of(run.r.err, "RQZ PRESENTED SOURCE CAPTURE: "), 5) << run.all;
    for (int palette : {4, 5, 6, 7, 0}) {
        SCOPED_TRACE(palette);
        const std::string line = "RQZ PRESENTED SOURCE CAPTURE: palette=" + std::to_string(palette) + " ";
        const std::string path = gktest::text_after(run.r.err, line);
        ASSERT_FALSE(path.empty()) << run.all;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // In that order: the title's, the entrance's, then the credits'.
    const size_t title = run.r.err.find("palette=4 "), zoom = run.r.err.find("palette=5 "),
                 subtitle = run.r.err.find("palette=6 "), entrance = run.r.err.find("palette=7 "),
                 credits = run.r.err.find("palette=0 ");
    EXPECT_LT(title, zoom);
    EXPECT_LT(zoom, subtitle);
    EXPECT_LT(subtitle, entrance);
    EXPECT_LT(entrance, credits);
    EXPECT_EQ(gktest::count_of(run.r.err, "presented capture failed"), 0) << run.all;
}

// A probe without frames, and a resumed save, still go straight into the
// game (the probe's own expectations pass on that).
TEST_F(RqzStartupPlay, AProbeWithoutFramesGoesStraightIn) {
    const Run run =
        probe(0, "", {"--boot-probe-expect-runtime", "--boot-probe-expect-title-ready", "1"});
    EXPECT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "startupActive"), "0") << run.all;
}

// The probe's own bounds of the start-up frame hold on the start-up's
// counter, and the same run twice presents the same picture.
TEST_F(RqzStartupPlay, TheStartUpFrameBoundsAndRepeatRuns) {
    const Run first =
        probe(60, "",
              {"--boot-probe-expect-startup-active", "1", "--boot-probe-expect-startup-frame-min",
               "60", "--boot-probe-expect-startup-frame-max", "60"});
    EXPECT_EQ(first.r.exit_code, 0) << first.all;
    const Run outside = probe(60, "", {"--boot-probe-expect-startup-frame-max", "59"});
    EXPECT_NE(outside.r.exit_code, 0) << outside.all;
    const Run again = probe(60, "");
    ASSERT_TRUE(first.has_frame && again.has_frame);
    EXPECT_TRUE(first.frame.pixels == again.frame.pixels);
}

// The swoosh sounds once for the whole start-up, as the title begins: the
// audio host's record, through the play log.
TEST_F(RqzStartupPlay, TheSwooshSoundsOnce) {
    const Run &run = through_the_doors();
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
    ASSERT_FALSE(run.log.empty()) << run.all;
    EXPECT_EQ(gktest::count_of(run.log, " swoosh=1\n"), 1) << run.log;
}

// RESUME at the entrance resumes the player's saved game (two champions;
// a new game has none) once the doors have opened.
TEST_F(RqzStartupPlay, ResumeAtTheEntranceResumesTheSavedGame) {
    gktest::TempDir data;
    gktest::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    char user[FSP_PATH_MAX];
    ASSERT_TRUE(FSP_GetUserDataDir(user, sizeof user));
    const std::string saves = std::string(user) + "/saves/rqz";
    std::filesystem::create_directories(saves);
    const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
    ASSERT_TRUE(gktest::write_file(saves + "/RQZGAME3.DAT", std::string(save.begin(), save.end())));
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.path()};
    // Window (750,230) is the entrance's (260,85), on RESUME.
    const Run fresh = probe(1, "wait109,return,wait60", {}, env);
    const Run resumed = probe(1, "wait109,click:750:230,wait60", {}, env);
    for (const Run *run : {&fresh, &resumed}) {
        ASSERT_EQ(run->r.exit_code, 0) << run->all;
        EXPECT_EQ(gktest::boot_probe_field(run->all, "startupActive"), "0") << run->all;
    }
    EXPECT_EQ(gktest::boot_probe_field(fresh.all, "champions"), "0") << fresh.all;
    EXPECT_EQ(gktest::boot_probe_field(resumed.all, "champions"), "2") << resumed.all;
}

// A quick save (F5) of a new game, then RESUME at the next start's
// entrance: the game goes on where the party stood when saved, one square
// east of the start, at the tick of the save or later, drawn in the Atari
// ST view and HUD as the same save given by --save is (a new game of this
// edition, which has no utility disk, is drawn in the generic frame).
TEST_F(RqzStartupPlay, ResumeAtTheEntranceResumesTheQuickSave) {
    gktest::TempDir data;
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.path()};
    const Run saved = probe(1, "wait109,return,wait60,up,wait5,key:f5,wait3,mark:saved", {}, env);
    ASSERT_EQ(saved.r.exit_code, 0) << saved.all;
    ASSERT_EQ(saved.marks.size(), 1u) << saved.all;
    EXPECT_EQ(saved.marks[0].field("party"), "3,2,1") << saved.marks[0].receipt;
    EXPECT_NE(saved.marks[0].receipt.find("rqzMessage=\"RQZ SAVE SLOT READY: RESUME TICK "), std::string::npos)
        << saved.marks[0].receipt;
    const Run resumed = probe(1, "wait109,click:750:230,wait60,mark:resumed", {}, env);
    ASSERT_EQ(resumed.r.exit_code, 0) << resumed.all;
    ASSERT_EQ(resumed.marks.size(), 1u) << resumed.all;
    const gktest::ProbeMark &m = resumed.marks[0];
    EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
    EXPECT_EQ(m.field("party"), "3,2,1") << m.receipt;
    EXPECT_GE(std::stoi(m.field("runtimeTick")), std::stoi(saved.marks[0].field("runtimeTick"))) << m.receipt;
    EXPECT_NE(m.field("rqzAtariViewHash"), "0") << m.receipt;
    EXPECT_EQ(saved.marks[0].field("rqzAtariViewHash"), "0") << "the new game in the generic frame";
    char user[FSP_PATH_MAX];
    {
        gktest::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
        ASSERT_TRUE(FSP_GetUserDataDir(user, sizeof user));
    }
    std::string save;
    for (const auto &e : std::filesystem::directory_iterator(std::string(user) + "/saves/rqz")) save = e.path().string();
    ASSERT_FALSE(save.empty());
    const Run given = probe(0, "wait:1,mark:given", {"--save", save}, env);
    ASSERT_EQ(given.marks.size(), 1u) << given.all;
    ASSERT_TRUE(m.has_frame && given.marks[0].has_frame);
    EXPECT_EQ(given.marks[0].field("rqzAtariViewHash"), m.field("rqzAtariViewHash"));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/resumed-at-the-entrance", m.frame));
}

// QUIT at the entrance, in a game started with --game, opens the launcher
// rather than ending the run. Window (750,311) is the entrance's (260,115).
TEST_F(RqzStartupPlay, QuitAtTheEntranceOpensTheLauncher) {
    gktest::TempDir out;
    const std::string json = out.file("probe.json");
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", folder(), "--script-ticks", "--debug",
         "--duration", "-1", "--script", "wait115,click:750:311,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + json});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("glimmerak: direct game ended; opening the start menu as asked\n"),
              std::string::npos)
        << r.err;
    std::string probe_json;
    ASSERT_TRUE(gktest::read_file(json, &probe_json)) << r.err;
    EXPECT_NE(probe_json.find(", \"active\": 0, \"startupActive\""), std::string::npos)
        << probe_json;
}

// Escape freezes no game on the start-up pictures: it passes the title to
// the entrance, and there, where the player chooses, it asks the way back
// as Shift+Escape does; Escape in the question keeps the entrance, YES
// opens the launcher of a run started with --game.
TEST_F(RqzStartupPlay, EscapePassesTheTitleAndAsksAtTheEntrance) {
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", folder(), "--script-ticks", "--debug", "--duration", "-1", "--script",
         "wait5,key:esc,wait3,key:esc,wait2,key:esc,wait2,key:shift+esc,wait2,key:return,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("FROZEN"), std::string::npos) << r.err;
    const std::string asks = "result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CONFIRM\"";
    const std::string steps[] = {
        "input=freeze-toggle result=1 last-ui-action=\"RQZ STARTUP\" last-ui-outcome=\"ENTRANCE\"",
        "input=freeze-toggle " + asks,
        "input=freeze-toggle result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CANCELLED\"",
        "input=back " + asks,
        "input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\"",
        "glimmerak: direct game ended; opening the start menu as asked\n",
    };
    size_t at = 0;
    for (const std::string &step : steps) {
        const size_t found = r.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << step << "\n" << r.err.substr(at);
        at = found + 1;
    }
}

// In the running game (the party steps forward first, which the trace
// tells from the runtime's own state) Escape freezes and unfreezes, as the
// original key map has it, and Shift+Escape asks the way back, warning of
// the step no save holds: its question's first answer saves and opens the
// launcher of a run started with --game. One run in the program's own
// loop, the keys pressed as the window gets them.
TEST_F(RqzStartupPlay, ShiftEscapeInTheRunningGameLeadsBackToTheLauncher) {
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", folder("edition"), "--script-ticks", "--debug", "--duration", "-1",
         "--script", "wait80,key:up,wait3,key:esc,wait2,key:esc,wait2,key:shift+esc,wait3,key:return,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const char *const steps[] = {
        "input=forward result=1",  // the party walks: the game runs
        // The runtime's own state after the step, its capabilities and
        // the hall's awake group.
        "glimmerak: game-state game=rqz source=rqz-runtime tick=",
        " level=0 party=3,2,0 dir=1 champions=0 leader=-1 active-monsters=1 ",
        "glimmerak: game-debug-capabilities game=rqz source=rqz-runtime ",
        "glimmerak: game-entity game=rqz tick=",
        " type=monster-group thing=0x1000 map=0 x=9 y=3 creature-type=10 creature-count=1 ",
        "phase=runtime active=0",
        "party=3,2 dir=1",
        "input=freeze-toggle result=1 last-ui-action=\"RQZ\" last-ui-outcome=\"FROZEN\"",
        "input=freeze-toggle result=1 last-ui-action=\"RQZ\" last-ui-outcome=\"UNFROZEN\"",
        "input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"UNSAVED\"",
        "input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\"",
        "glimmerak: direct game ended; opening the start menu as asked\n",
    };
    size_t at = 0;
    for (const char *step : steps) {
        const size_t found = r.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << step << "\n" << r.err;
        at = found;
    }
}

}  // namespace

namespace {

// The title animation on the utility disk, inside the archive beside the
// images, is found at the start and logged with the V-blanks it waits for;
// without the archive the start says so and plays the start-up all the same.
TEST_F(RqzStartupPlay, TheUtilityDisksTitleAnimationIsFoundOrSaidUnavailable) {
    const std::string archive = dir_->file(std::string("edition/") + gktest::kRqzUtilityArchive);
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the edition was written without 7zz";
    const Run &with = through_the_title();
    ASSERT_EQ(with.r.exit_code, 0) << with.all;
    const std::string waited = gktest::text_after(
        with.r.err, "glimmerak: rqz-atari-animation source=" + archive + " waited-vbl=");
    ASSERT_FALSE(waited.empty()) << with.r.err;
    EXPECT_GT(std::stoul(waited), 0u);

    gktest::TempDir bare;
    for (const char *name : {"RQZ-A.MSA", "RQZ-B.ST"})
        std::filesystem::copy_file(dir_->file(std::string("edition/") + name), bare.file(name));
    const gktest::RunResult without = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", bare.path(), "--boot-probe", "--boot-probe-frames", "1"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt")});
    const std::string all = without.out + without.err;
    EXPECT_EQ(without.exit_code, 0) << all;
    EXPECT_NE(
        without.err.find("glimmerak: rqz-atari-animation unavailable asset=" + bare.path() + " "),
        std::string::npos)
        << without.err;
    EXPECT_EQ(without.err.find("rqz-atari-animation source="), std::string::npos);
    EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "1") << all;
}

}  // namespace

namespace {

// The edition's own title, by the boot probe's frames, through its
// hand-off to the dungeon (kThroughTheTitle). Return skips the title in a
// boot probe only; a player's Return leaves it running.
TEST_F(RqzStartupPlay, TheEditionsOwnTitleHandsOverToTheDungeon) {
    if (!std::filesystem::exists(dir_->file(std::string("edition/") + gktest::kRqzUtilityArchive)))
        GTEST_SKIP() << "the edition was written without 7zz";
    expect_steps(through_the_title(), kThroughTheTitle, true);
    const StartUpSteps paths[] = {
        {{"Return skips the title", "wait4,return", "0", "-1", nullptr}},
        // The game waits behind the title: its keys move nobody.
        {{"keys on the title", "wait4,up,wait3,right,wait70", "0", "-1", nullptr}},
    };
    for (const StartUpSteps &steps : paths) expect_steps(probe(1, marked(steps), {}, {}, "edition"), steps, true);

    // As a player runs it, Return on the title changes nothing.
    gktest::TempDir out;
    const std::string json = out.file("probe.json");
    const Run held = plain("wait4,return,wait4", {"GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + json}, "edition");
    ASSERT_EQ(held.r.exit_code, 0) << held.all;
    std::string probe_json;
    ASSERT_TRUE(gktest::read_file(json, &probe_json)) << held.all;
    EXPECT_NE(probe_json.find(", \"active\": 1, \"startupActive\": 1"), std::string::npos) << probe_json;
}

// The animation's two sounds reach the sound chip when their V-blanks come
// (2 and 11), each once and in the script's order, before the game's first
// tick: the audio host's record, through the play log.
TEST_F(RqzStartupPlay, TheTitlesSoundsPlayInOrderBeforeTheGame) {
    if (!std::filesystem::exists(dir_->file(std::string("edition/") + gktest::kRqzUtilityArchive)))
        GTEST_SKIP() << "the edition was written without 7zz";
    // Played to the game's fifth tick (kThroughTheTitle).
    const Run &run = through_the_title();
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
    const std::string &log = run.log;
    ASSERT_FALSE(log.empty()) << run.all;
    const size_t first = log.find(" timer=17\n"), second = log.find(" timer=19\n"), tick = log.find("\ntick=");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second) << log;
    EXPECT_LT(second, tick) << log;
    EXPECT_EQ(gktest::count_of(log, " psg="), 2) << log;
    // The start-up pictures' swoosh belongs to their replay, not this title.
    EXPECT_EQ(gktest::count_of(log, " swoosh=1\n"), 0) << log;
}

}  // namespace

namespace {

// A desktop's or a shutdown's SIGTERM, and Ctrl+C's SIGINT, end the game
// once it runs: on a machine slower than the game (as under the sanitizers)
// the owed ticks grew from frame to frame and the quit waited behind them.
// The run waits for its second pacing report, so a backlog, where the
// machine is that slow, has grown. (The catch-up's own test shows the quit
// taken on any machine.) How long the program takes from the signal to its
// exit is no verdict: load stretches it (0.5 s on a quiet machine, 3.7 s at
// a load of 31 on 8 cores, once over a minute) while the program leaves its
// loop within a few frames and spends the same 0.1 to 0.5 s of processor
// time on its way out, most of it the leak check. A program that goes on
// working after the signal is caught by that processor time; the far
// deadline is only the net for one that stops working without ending.
TEST_F(RqzStartupPlay, TermAndIntEndTheRunningGameWithResultZero) {
    constexpr double kMostCpuSecondsAfterTheSignal = 5.0;
    for (const int sig : {SIGTERM, SIGINT}) {
        gktest::TempDir home;
        gktest::RunningProgram p({GK_TESTBUILD_EXE_PATH, "--debug", "--game", "rqz", "--data-dir",
                                  dir_->file("edition"), "--duration", "-1"},
                                 {"HOME=" + home.path(), "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt")});
        const std::string report = "glimmerak: perf game=rqz active=1 ";
        ASSERT_TRUE(p.wait_for_err(report)) << p.err();
        ASSERT_TRUE(p.wait_for_err(report, p.err().find(report) + 1)) << p.err();
        const int pid = p.pid();
        const double cpu_at_signal = gktest::process_cpu_seconds(pid);
        ASSERT_GE(cpu_at_signal, 0.0);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(pid, sig), 0);

        std::mutex m;
        std::condition_variable cv;
        bool done = false, killed = false;
        double worked = 0.0;  // processor seconds since the signal, last seen
        std::thread watchdog([&] {
            const auto net = signalled + std::chrono::seconds(gktest::k_far_deadline_seconds);
            std::unique_lock<std::mutex> lock(m);
            while (!cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
                const double cpu = gktest::process_cpu_seconds(pid);
                if (cpu >= 0.0) worked = cpu - cpu_at_signal;
                if (worked > kMostCpuSecondsAfterTheSignal || std::chrono::steady_clock::now() >= net) {
                    killed = true;
                    ::kill(pid, SIGKILL);
                    return;
                }
            }
        });
        const gktest::RunResult r = p.finish();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_one();
        watchdog.join();
        EXPECT_FALSE(killed) << "signal " << sig << ": still running " << std::setprecision(3) << seconds
                             << " s after it, having spent " << worked << " s of processor time since";
        EXPECT_EQ(r.exit_code, 0) << sig << "\n" << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    }
}

}  // namespace

// Title B's Amiga 3.1 start-ups through the test build of the program, on
// the synthetic Amiga 3.1 edition: the multilanguage title animation steps
// one frame an idle step, its language screen follows after step 605, and
// a click on a language leads to the entrance with its credits and doors,
// past which the start square draws on the Amiga surface; a main program of another digest leaves the language
// screen with its failure; the same folder named as the English edition
// goes straight in. The synthetic Amiga 3.5 editions start too: the
// multilanguage one on its language screen, the English one at its
// entrance, each into its running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_amiga35_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/test_support.h"

namespace {

// Idle steps: the first starts the animation, the 606th more passes step 605.
constexpr const char *kToLanguageScreen = "wait606";
// The window shows the picture 2.7 times over from x 48: (318, 270) is the
// picture's (100, 100), inside language 0's button.
constexpr const char *kClickLanguage0 = "click:318:270";

class RqzAmigaStartup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("edition")));
        ASSERT_TRUE(
            gktest::write_file(dir_->file("multi.txt"), gktest::rqz_amiga31_catalogue_text()));
        ASSERT_TRUE(gktest::write_file(dir_->file("english.txt"),
                                       gktest::rqz_amiga31_english_catalogue_text()));
        for (const auto &[name, edition] : {std::pair{"a35-multi", gktest::RqzAmiga35::Multi},
                                            std::pair{"a35-english", gktest::RqzAmiga35::English}}) {
            ASSERT_TRUE(gktest::write_rqz_amiga35_edition(dir_->file(name), edition));
            ASSERT_TRUE(gktest::write_file(dir_->file(std::string(name) + ".txt"),
                                           gktest::rqz_amiga35_catalogue_text(edition)));
        }
        // The same edition with a main program of another release.
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("other-main")));
        ASSERT_TRUE(gktest::write_file(dir_->file("other-main/VORRAG.HMX"),
                                       "a main program of another release"));
        // The same edition whose graphics file is not in the Amiga form,
        // named by the catalogue all the same.
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("st-graphics")));
        const gktest::Bytes st = gktest::rqz_atari_graphics_dat();
        const std::string st_text(st.begin(), st.end());
        ASSERT_TRUE(gktest::write_file(dir_->file("st-graphics/GRAPHICS.DAT"), st_text));
        std::string english = gktest::rqz_amiga31_english_catalogue_text();
        std::string amiga_md5;
        ASSERT_TRUE(gktest::read_file(dir_->file("edition/GRAPHICS.DAT"), &amiga_md5));
        amiga_md5 = gktest::md5_of(amiga_md5);
        const size_t at = english.find(amiga_md5);
        ASSERT_NE(at, std::string::npos);
        english.replace(at, amiga_md5.size(), gktest::md5_of(st_text));
        ASSERT_TRUE(gktest::write_file(dir_->file("st-graphics.txt"), english));
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        bool has_frame = false;
        gktest::Image frame;
        std::vector<gktest::ProbeMark> marks;
    };

    // A step of a marked run: the script since the step before, then a
    // mark ("mark:step-0", ...), and what the probe shows there.
    struct Step {
        const char *name;
        const char *script;
        const char *phase;
        const char *golden;  // the presented frame, or null
    };
    static std::string marked(const std::vector<Step> &steps) {
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i)
            script += std::string(i ? "," : "") + steps[i].script + ",mark:step-" + std::to_string(i);
        return script;
    }

    // The marks of a run from step `from` up to `to` as their steps say;
    // on both sides of the language screen the party stands on the
    // dungeon's start.
    static void expect_steps(const Run &run, const std::vector<Step> &steps, size_t from = 0,
                             size_t to = SIZE_MAX) {
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        ASSERT_EQ(run.marks.size(), steps.size()) << run.all;
        for (size_t i = from; i < steps.size() && i < to; ++i) {
            const Step &s = steps[i];
            const gktest::ProbeMark &m = run.marks[i];
            SCOPED_TRACE(s.name);
            EXPECT_EQ(m.name, "step-" + std::to_string(i));
            EXPECT_EQ(m.field("phase"), s.phase) << m.receipt;
            EXPECT_EQ(m.field("startupActive"), std::string(s.phase) == "runtime" ? "0" : "1") << m.receipt;
            EXPECT_EQ(m.field("party"), "2,2,1") << m.receipt;
            if (s.golden) {
                ASSERT_TRUE(m.has_frame) << run.all;
                EXPECT_TRUE(gktest::matches_golden(s.golden, m.frame));
            }
        }
    }

    // The title's frames, its language screen and, after a click on
    // language 0, the start square, as a real window shows them: the
    // program on a virtual X display of the test's own. One run for the
    // suite, marked at each (kInAWindow).
    static const Run &in_a_window() {
        if (!window_) {
            gktest::XvfbDisplay display;
            EXPECT_TRUE(display.ok()) << display.error();
            const std::vector<std::string> x11 = {
                "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
            window_ = new Run(display.ok() ? probe(marked(kInAWindow), "multi.txt", "edition", x11) : Run{});
        }
        return *window_;
    }
    static const std::vector<Step> kInAWindow;

    static Run probe(const std::string &script, const std::string &catalogue = "multi.txt",
                     const std::string &edition = "edition",
                     const std::vector<std::string> &env = {}) {
        gktest::TempDir shots;
        std::vector<std::string> args = {"--game",
                                         "rqz",
                                         "--data-dir",
                                         dir_->file(edition),
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         "1"};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(script);
        }
        std::vector<std::string> all_env = {
            "GLIMMERAK_TEST_CATALOGUE=" + dir_->file(catalogue),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")};
        all_env.insert(all_env.end(), env.begin(), env.end());
        Run run;
        run.r = gktest::run_testbuild(args, all_env);
        run.all = run.r.out + run.r.err;
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        run.marks = gktest::probe_marks(run.r.err);
        return run;
    }

    static gktest::TempDir *dir_;
    static Run *window_;
};

gktest::TempDir *RqzAmigaStartup::dir_ = nullptr;
RqzAmigaStartup::Run *RqzAmigaStartup::window_ = nullptr;

const std::vector<RqzAmigaStartup::Step> RqzAmigaStartup::kInAWindow = {
    // One frame delta an idle step once the first step started it.
    {"frame 1", "wait1", "rqz-startup", "rqz_amiga/title-frame-1"},
    {"frame 2", "wait1", "rqz-startup", "rqz_amiga/title-frame-2"},
    {"frame 20", "wait18", "rqz-startup", "rqz_amiga/title-frame-20"},
    // Step 605 still shows the title's last frame; the next the screen.
    {"still the title at step 605", "wait585", "rqz-startup", "rqz_amiga/title-frame-30"},
    {"the language screen", "wait1", "rqz-startup", "rqz_amiga/language-screen"},
    // A language leads to the entrance, drawn from the edition's graphics
    // in its own colours while the game waits behind it. Its CREDITS
    // button, (270, 192) of the picture, shows the credits; a press leaves
    // them; Return opens the doors, a step every second idle step.
    {"the entrance after a click on language 0", "click:318:270,wait5", "runtime", "rqz_amiga/entrance"},
    {"the credits", "click:777:518,wait1", "runtime", "rqz_amiga/entrance-credits"},
    {"the doors at step 11", "click:100:100,wait1,return,wait20", "runtime", "rqz_amiga/entrance-doors-opening"},
    {"past the doors", "wait100", "runtime", "rqz_amiga/start-square"},
};
// The first step of the entrance in kInAWindow.
constexpr size_t kEntranceStep = 5;

// The title's frames and its language screen as a real window shows them
// (the suite's window run up to the language screen).
TEST_F(RqzAmigaStartup, TheTitleStepsIntoTheLanguageScreenInAWindow) {
    expect_steps(in_a_window(), kInAWindow, 0, kEntranceStep);
}

// The entrance, its credits and its opening doors as a real window shows
// them (the suite's window run past the language screen).
TEST_F(RqzAmigaStartup, TheEntranceShowsItsCreditsAndOpensItsDoorsInAWindow) {
    expect_steps(in_a_window(), kInAWindow, kEntranceStep, kInAWindow.size() - 1);
}

// The running game on the Amiga surface once the entrance's doors opened:
// the start square's view from the edition's own floor, ceiling and walls
// beside the movement arrows' panel, alike whether the language screen
// (the suite's window run) or the English edition led in.
TEST_F(RqzAmigaStartup, TheStartSquareDrawsInAWindow) {
    {
        SCOPED_TRACE("past the entrance after a click on language 0");
        expect_steps(in_a_window(), kInAWindow, kInAWindow.size() - 1);
    }
    SCOPED_TRACE("the English edition");
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::vector<std::string> x11 = {
        "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    const Run run = probe("wait5,return,wait100", "english.txt", "edition", x11);
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
    ASSERT_TRUE(run.has_frame) << run.all;
    EXPECT_TRUE(gktest::matches_golden("rqz_amiga/start-square", run.frame));
}

// Without an Amiga graphics file the surface has nothing to draw from: the
// game runs and its frame stays black rather than taking another route.
TEST_F(RqzAmigaStartup, AGraphicsFileNotInTheAmigaFormLeavesTheFrameBlack) {
    const Run run = probe("wait5", "st-graphics.txt", "st-graphics");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
    ASSERT_TRUE(run.has_frame) << run.all;
    ASSERT_EQ(run.frame.pixels.size(), (size_t)320 * 200 * 4);
    for (size_t i = 0; i < run.frame.pixels.size(); i += 4) {
        ASSERT_EQ(run.frame.pixels[i] | run.frame.pixels[i + 1] | run.frame.pixels[i + 2], 0)
            << "pixel " << i / 4;
    }
}

// A click enters the game only on a language's button of the language
// screen. One run a path, marked at each step.
TEST_F(RqzAmigaStartup, AClickOnALanguageEntersTheGame) {
    const std::vector<Step> paths[] = {
        {{"a click beside the buttons does nothing", "wait606,click:30:30,wait5", "rqz-startup", nullptr},
         {"language 0", "click:318:270,wait5", "runtime", nullptr}},
        // (100, 50): language 1's button.
        {{"language 1", "wait606,click:318:135,wait5", "runtime", nullptr}},
    };
    for (const std::vector<Step> &steps : paths) expect_steps(probe(marked(steps)), steps);
}

// The ten-second title is passed before its end by a click or the confirm
// key, as the other start-up screens are: the language screen at once (the
// click that passes it, on language 0's button, chooses nothing), whose
// buttons then choose.
TEST_F(RqzAmigaStartup, TheTitleIsPassedByAClickOrTheConfirmKey) {
    const std::vector<Step> paths[] = {
        {{"a click on the title", "wait100,click:318:270,wait1", "rqz-startup", "rqz_amiga/language-screen"},
         {"language 1", "click:318:135,wait5", "runtime", nullptr}},
        {{"Return on the title", "wait3,key:return,wait1", "rqz-startup", "rqz_amiga/language-screen"},
         {"language 0", "click:318:270,wait5", "runtime", nullptr}},
    };
    for (const std::vector<Step> &steps : paths) expect_steps(probe(marked(steps)), steps);
}

TEST_F(RqzAmigaStartup, AMainProgramOfAnotherDigestKeepsTheLanguageScreen) {
    const Run run = probe(std::string(kToLanguageScreen) + "," + kClickLanguage0 + ",wait5",
                          "multi.txt", "other-main");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_NE(run.r.err.find("glimmerak: RQZ Amiga VORRAG.HMX handoff rejected"), std::string::npos)
        << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "rqz-startup") << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "startupActive"), "1") << run.all;
    ASSERT_TRUE(run.has_frame) << run.all;
    EXPECT_TRUE(gktest::matches_golden("rqz_amiga/language-screen", run.frame));
}

// Each Amiga 3.5 edition through the program to its running game, in a
// real window: the multilanguage one shows its language screen at once
// (its own layout: (421, 197) is the picture's (138, 73), on language 0's
// flag), a language leads to the entrance; the English one starts at the
// entrance. Return there opens the doors, past which the start square
// draws on the Amiga surface. One run an edition, marked at each step.
TEST_F(RqzAmigaStartup, TheAmiga35EditionsReachTheirRunningGameInAWindow) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::vector<std::string> env = gktest::window_env(display);
    const struct {
        const char *edition;
        std::vector<Step> steps;
    } cases[] = {
        {"a35-multi",
         {{"the language screen at once", "wait5", "rqz-startup", "rqz_amiga/a35m-language-screen"},
          {"a click beside the flags does nothing", "click:100:100,wait3", "rqz-startup",
           "rqz_amiga/a35m-language-screen"},
          {"the entrance after a click on language 0", "click:421:197,wait5", "runtime", "rqz_amiga/entrance"},
          {"past the doors", "return,wait100", "runtime", "rqz_amiga/start-square"}}},
        {"a35-english",
         {{"the entrance at once", "wait5", "runtime", "rqz_amiga/entrance"},
          {"past the doors", "return,wait100", "runtime", "rqz_amiga/start-square"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edition);
        const Run run = probe(marked(c.steps), std::string(c.edition) + ".txt", c.edition, env);
        expect_steps(run, c.steps);
        EXPECT_EQ(run.r.err.find("HANDOFF FAILED"), std::string::npos) << run.all;
    }
}

// The multilingual 3.5 screen's flags as the player finds them: each
// patch of colour the language screen draws over its background (found in
// the picture itself, not in the program's table), clicked in its middle in
// a run of its own, chooses its language: the release hands the game over
// with that language (--debug names it) and the entrance follows. The
// patches are found in the screen's order, top to bottom: languages 0, 2
// and 1.
TEST_F(RqzAmigaStartup, EachFlagTheMultilingualLanguageScreenDrawsChoosesItsLanguage) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::vector<std::string> env = gktest::window_env(display);
    const Run screen = probe("wait5,mark:screen", "a35-multi.txt", "a35-multi", env);
    ASSERT_EQ(screen.marks.size(), 1u) << screen.all;
    const gktest::Image &f = screen.marks[0].frame;
    ASSERT_TRUE(screen.marks[0].has_frame && f.width == 320 && f.height == 200) << screen.all;
    auto rgb = [&](int x, int y) {
        const uint8_t *q = f.pixels.data() + ((size_t)y * 320 + (size_t)x) * 4;
        return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
    };
    // The drawn patches: rows of pixels unlike the background, joined
    // while they overlap the row above.
    struct Patch {
        int x0 = 320, x1 = -1, y0 = 200, y1 = -1;
    };
    std::vector<Patch> patches;
    const uint32_t background = rgb(0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (rgb(x, y) == background) continue;
            Patch *p = nullptr;
            for (Patch &q : patches)
                if (x >= q.x0 - 1 && x <= q.x1 + 1 && y <= q.y1 + 1) p = &q;
            if (!p) p = &patches.emplace_back();
            p->x0 = std::min(p->x0, x), p->x1 = std::max(p->x1, x);
            p->y0 = std::min(p->y0, y), p->y1 = std::max(p->y1, y);
        }
    ASSERT_EQ(patches.size(), 3u) << "three flags drawn";
    const int languages[3] = {0, 2, 1};
    for (size_t i = 0; i < patches.size(); ++i) {
        const Patch &p = patches[i];
        const int x = (p.x0 + p.x1) / 2, y = (p.y0 + p.y1) / 2;
        SCOPED_TRACE("the flag around " + std::to_string(x) + "," + std::to_string(y));
        const std::string click =
            "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" + std::to_string((y * 27 + 13) / 10);
        gktest::TempDir shots;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file("a35-multi"), "--boot-probe", "--boot-probe-frames", "1",
             "--debug", "--script", "wait5," + click + ",wait5,mark:after"},
            [&] {
                std::vector<std::string> e = env;
                e.insert(e.end(), {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("a35-multi.txt"),
                                   "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
                return e;
            }());
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::string chose = "glimmerak: rqz-amiga-language point=" + std::to_string(x) + "," +
                                  std::to_string(y) + " language=" + std::to_string(languages[i]) + " result=1\n";
        EXPECT_NE(r.err.find(chose), std::string::npos) << chose << r.err;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), 1u) << r.err;
        EXPECT_EQ(marks[0].field("phase"), "runtime") << marks[0].receipt;
        ASSERT_TRUE(marks[0].has_frame);
        EXPECT_TRUE(gktest::matches_golden("rqz_amiga/entrance", marks[0].frame));
    }
}

// The periods the loop asked of the running title in a --debug run, each
// time it changed, in order ("20 55").
std::string asked_periods(const std::string &log) {
    static const char key[] = "glimmerak: tick-period-ms=";
    std::string periods;
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const size_t from = at + sizeof key - 1;
        periods += (periods.empty() ? "" : " ") + log.substr(from, log.find('\n', from) - from);
    }
    return periods;
}

// The entrance's doors open at the start-up's own pace: the loop asks for
// the start-up's 20 ms ticks from the title through the language screen
// and the entrance, whose 32 door steps take two ticks each (1.28 s), and
// the game's 55 ms ticks only past the doors. In the program's own loop,
// the ticks locked to the frames.
TEST_F(RqzAmigaStartup, TheEntranceOpensItsDoorsAtTheStartUpsPace) {
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file("edition"), "--script-ticks", "--debug", "--duration", "-1",
         "--script", std::string("wait5,key:return,wait3,") + kClickLanguage0 + ",wait5,key:return,wait80"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("multi.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: rqz-amiga-language point=100,100 language=0 result=1\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(asked_periods(r.err), "20 55") << r.err;
}

// Events of a run's error output, each after the one before.
void expect_in_order(const std::string &err, const std::vector<std::string> &steps) {
    size_t at = 0;
    for (const std::string &step : steps) {
        const size_t found = err.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << step << "\n" << err.substr(at);
        at = found + 1;
    }
}

const std::string kAsks = "result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CONFIRM\"";
const std::string kStays = "input=freeze-toggle result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CANCELLED\"";
const std::string kLeaves = "input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\"";
const std::string kLauncher = "glimmerak: direct game ended; opening the start menu as asked\n";

// Escape freezes no game before one runs: it passes the title animation to
// the language screen and closes the credits; on the language screen and
// the entrance, which wait for the player, it asks the way back, as
// Shift+Escape does. Escape in the question keeps the screen; its YES opens
// the launcher of a run started with --game. One run in the program's own
// loop, the keys pressed as the window gets them.
TEST_F(RqzAmigaStartup, EscapePassesTheTitleAndAsksWhereThePlayerChooses) {
    // Window (777,518) is the entrance's (270,192), on its credits.
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file("edition"), "--script-ticks", "--debug", "--duration", "-1",
         "--script",
         std::string("wait5,key:esc,wait3,key:esc,wait2,key:esc,wait2,key:shift+esc,wait2,key:esc,wait2,") +
             kClickLanguage0 + ",wait5,click:777:518,wait3,key:esc,wait3,key:esc,wait2,key:return,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("multi.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("FROZEN"), std::string::npos) << r.err;
    expect_in_order(r.err, {
                               // The title, passed.
                               "input=freeze-toggle result=1 last-ui-action=\"RQZ\"",
                               // The language screen asks.
                               "input=freeze-toggle " + kAsks,
                               kStays,
                               "input=back " + kAsks,
                               kStays,
                               // The entrance, after a click on language 0:
                               // its credits close, then it asks.
                               "rqz-amiga-language point=100,100 language=0 result=1",
                               "input=pointer-left point=270,191 result=1",
                               "input=freeze-toggle result=1",
                               "input=freeze-toggle " + kAsks,
                               kLeaves,
                               kLauncher,
                           });
}

// The Amiga 3.5 editions' first screens ask the same: the multilingual
// one's language screen, the English one's entrance.
TEST_F(RqzAmigaStartup, EscapeAsksOnTheFirstScreenOfEachAmiga35Edition) {
    for (const char *edition : {"a35-multi", "a35-english"}) {
        SCOPED_TRACE(edition);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file(edition), "--script-ticks", "--debug", "--duration", "-1",
             "--script", "wait5,key:esc,wait2,key:esc,wait2,key:esc,wait2,key:return,wait3"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(std::string(edition) + ".txt"),
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("FROZEN"), std::string::npos) << r.err;
        expect_in_order(r.err, {"input=freeze-toggle " + kAsks, kStays, "input=freeze-toggle " + kAsks, kLeaves,
                                kLauncher});
    }
}

TEST_F(RqzAmigaStartup, TheEnglishEditionGoesStraightIn) {
    const Run run = probe("", "english.txt");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "startupActive"), "0") << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "party"), "2,2,1") << run.all;
}

}  // namespace

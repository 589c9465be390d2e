// Title B's FM Towns start-up through the test build of the program, on the
// synthetic FM Towns English disc (--platform fm-towns): the animated title
// plays its frames, ends in the switch screens, and their game button
// leads through the entrance and its doors into the game; the title's CD
// track sounds once, and a folder with two CUE sheets plays none. The same
// pictures in a real window under Xvfb, and the Japanese edition's start-up
// from a plain copy of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_fmtowns_ja_copy.h"
#include "shared/formats/rqz_v1_fmtowns_portrait.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "support/test_support.h"

namespace {

// A step of a marked run: the script since the step before, and where the
// start-up stands at the mark after it.
struct TitleStep {
    const char *name;
    std::string script;
    const char *phase;
    const char *title_frame;
    const char *golden;  // the presented frame, or null
    bool black = false;  // the presented frame is black
};

class RqzFmtownsStartupPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_fmtowns_edition(dir_->file("cd"), &error)) << error;
        const std::string catalogue = gktest::rqz_fmtowns_catalogue_text();
        ASSERT_TRUE(gktest::write_file(dir_->file("catalogue.txt"), catalogue));
        // The same media where the disc's editor program is not the known one.
        std::string unknown_editor;
        for (size_t at = 0, end; at < catalogue.size(); at = end + 1) {
            end = catalogue.find('\n', at);
            if (end == std::string::npos) end = catalogue.size();
            const std::string line = catalogue.substr(at, end - at);
            if (line.rfind("rqz-fmtowns-utility-identity", 0) != 0) unknown_editor += line + "\n";
        }
        ASSERT_TRUE(gktest::write_file(dir_->file("catalogue-unknown-editor.txt"), unknown_editor));
        // The same disc with a second sheet beside it.
        std::filesystem::create_directories(dir_->file("two"));
        for (const char *name : {"REKZAAL.BIN", "REKZAAL.CUE"})
            std::filesystem::copy_file(dir_->file(std::string("cd/") + name),
                                       dir_->file(std::string("two/") + name));
        std::filesystem::copy_file(dir_->file("cd/REKZAAL.CUE"), dir_->file("two/OTHER.cue"));
    }
    static void TearDownTestSuite() {
        delete game_button_;
        game_button_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        std::string log;  // the play log
        bool has_frame = false;
        gktest::Image frame;
        std::vector<gktest::ProbeMark> marks;
    };

    static Run probe(const std::string &script, const std::vector<std::string> &env = {},
                     const std::string &folder = "cd", const char *entry = nullptr,
                     const char *catalogue = "catalogue.txt") {
        gktest::TempDir out;
        std::vector<std::string> args = {"--game",
                                         "rqz",
                                         "--platform",
                                         "fm-towns",
                                         "--data-dir",
                                         dir_->file(folder),
                                         entry ? entry : "--boot-probe",
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         "1",
                                         "--script",
                                         script};
        std::vector<std::string> all_env = {
            "GLIMMERAK_TEST_CATALOGUE=" + dir_->file(catalogue),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
            "GLIMMERAK_AUTOTEST_PLAY_LOG=" + out.file("play.log")};
        all_env.insert(all_env.end(), env.begin(), env.end());
        Run run;
        run.r = gktest::run_testbuild(args, all_env);
        run.all = run.r.out + run.r.err;
        gktest::read_file(out.file("play.log"), &run.log);
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        run.marks = gktest::probe_marks(run.r.err);
        return run;
    }

    // Steps as one script with a mark after each ("mark:step-0", ...): one
    // run checked step by step, where a run per step played the title
    // again for every one.
    static std::string marked(const std::vector<std::string> &steps) {
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i)
            script += (i ? "," : "") + steps[i] + ",mark:step-" + std::to_string(i);
        return script;
    }

    // The title through the switch screens' game button, the entrance and
    // its doors into the game, with the play log: its steps, and the run
    // once for the suite.
    static std::vector<TitleStep> through_the_game_button_steps();
    static const Run &through_the_game_button();

    static std::vector<std::string> scripts_of(const std::vector<TitleStep> &steps) {
        std::vector<std::string> out;
        for (const TitleStep &s : steps) out.push_back(s.script);
        return out;
    }

    // Each mark of a run as its step says. On the entrance and in the game
    // the start-up image's new game is loaded (its party on the start,
    // two champions); before, no level is.
    static void expect_steps(const Run &run, const std::vector<TitleStep> &steps) {
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        ASSERT_EQ(run.marks.size(), steps.size()) << run.all;
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i) {
            const TitleStep &s = steps[i];
            const gktest::ProbeMark &m = run.marks[i];
            script += (i ? "," : "") + s.script;
            SCOPED_TRACE(std::string(s.name) + " (\"" + script + "\")");
            EXPECT_EQ(m.name, "step-" + std::to_string(i));
            EXPECT_EQ(m.field("phase"), s.phase) << m.receipt;
            EXPECT_EQ(m.field("titleFrame"), s.title_frame) << m.receipt;
            const std::string phase = s.phase;
            if (phase == "runtime" || phase == "rqz-startup") {
                EXPECT_EQ(m.field("startupActive"), phase == "runtime" ? "0" : "1") << m.receipt;
                EXPECT_EQ(m.field("party"), "2,2,1") << m.receipt;
                EXPECT_EQ(m.field("champions"), "2") << m.receipt;
            } else {
                EXPECT_EQ(m.field("startupActive"), "1") << m.receipt;
                EXPECT_EQ(m.field("levelLoaded"), "0") << m.receipt;
                EXPECT_EQ(m.field("party"), "-1,-1,-1") << m.receipt;
            }
            if (s.golden || s.black) ASSERT_TRUE(m.has_frame) << run.all;
            if (s.golden) EXPECT_TRUE(gktest::matches_golden(s.golden, m.frame));
            if (s.black) {
                bool lit = false;
                for (size_t k = 0; k + 3 < m.frame.pixels.size(); k += 4)
                    lit = lit || m.frame.pixels[k] || m.frame.pixels[k + 1] || m.frame.pixels[k + 2];
                EXPECT_FALSE(lit) << "a lit pixel during the delay";
            }
        }
    }

    // The play log up to mark `name`: what a run that ended there logged.
    static std::string log_until(const Run &run, const std::string &name) {
        const size_t at = run.log.find("mark " + name + "\n");
        return at == std::string::npos ? std::string() : run.log.substr(0, at);
    }

    // A press on switch button i at its middle, as a window point: the
    // 960 x 540 window shows the picture 2.7 times over from x 48.
    static std::string click(int button) {
        const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
        RqzV1FmtownsSwitch sw{};
        if (rqz_v1_fmtowns_switch_parse(reinterpret_cast<const uint8_t *>(program.data()),
                                        program.size(), &sw) != 1)
            return "";
        const RqzV1FmtownsSwitchButton &b = sw.buttons[button];
        const int x = b.x + b.width / 2, y = b.y + b.height / 2;
        return "click:" + std::to_string(48 + (x * 27 + 5) / 10) + ":" +
               std::to_string((y * 27 + 5) / 10);
    }

    static gktest::TempDir *dir_;
    static Run *game_button_;
};

gktest::TempDir *RqzFmtownsStartupPlay::dir_ = nullptr;
RqzFmtownsStartupPlay::Run *RqzFmtownsStartupPlay::game_button_ = nullptr;

// The title through the game button and the entrance into the game; the
// entrance holds its doors closed for 20 ticks before their 31 steps, the
// small dungeon view showing between them as they open.
std::vector<TitleStep> RqzFmtownsStartupPlay::through_the_game_button_steps() {
    return {
        {"the title's third frame", "wait12", "rqz-fmtowns-title", "2", "rqz_fmtowns/program-title-2"},
        {"the title's fifth frame", "wait18", "rqz-fmtowns-title", "4", "rqz_fmtowns/program-title-4"},
        {"the switch page waits black", "wait20", "rqz-fmtowns-switch", "-1", nullptr},
        {"the switch page", "wait60", "rqz-fmtowns-switch", "-1", "rqz_fmtowns/program-switch"},
        {"the game button shows the entrance", click(2) + ",wait5", "rqz-startup", "-1",
         "rqz_fmtowns/program-entrance"},
        {"return on the entrance opens its doors", "return,wait29", "rqz-startup", "-1",
         "rqz_fmtowns/program-doors"},
        // Behind them the small dungeon view, not the entrance picture.
        {"the doors half open", "wait7", "rqz-startup", "-1", "rqz_fmtowns/program-doors-half-open"},
        {"the doors hand over to the game", "wait24", "runtime", "-1", nullptr},
    };
}

const RqzFmtownsStartupPlay::Run &RqzFmtownsStartupPlay::through_the_game_button() {
    if (!game_button_) game_button_ = new Run(probe(marked(scripts_of(through_the_game_button_steps()))));
    return *game_button_;
}

// Where each script leaves the start-up: on which title frame, on the
// switch screens, on the new game's entrance, or in the game at the
// start-up image's position; one run a path, marked at each step.
// (723,135) is the window point of the entrance's door at (250,50).
TEST_F(RqzFmtownsStartupPlay, TheTitleEndsInTheSwitchScreensAndTheGameFollows) {
    expect_steps(through_the_game_button(), through_the_game_button_steps());
    const std::vector<TitleStep> paths[] = {
        {{"a press before the page shows does nothing", "wait50," + click(2) + ",wait60", "rqz-fmtowns-switch",
          "-1", nullptr}},
        {{"a click on the door enters too", "wait110," + click(2) + ",wait5,click:723:135,wait60", "runtime", "-1",
          nullptr}},
        // The language button turns the page over once its delay has run,
        // the screens black meanwhile.
        {{"the language button's delay", "wait110," + click(3) + ",wait30", "rqz-fmtowns-switch", "-1", nullptr,
          true},
         {"the other language's page", "wait31", "rqz-fmtowns-switch", "-1", "rqz_fmtowns/program-switch-ja"}},
    };
    for (const std::vector<TitleStep> &steps : paths) expect_steps(probe(marked(scripts_of(steps))), steps);
}

// The utility disk opens the champion editor on its game-source dialog,
// drawn from the disc's editor program; its saved-game choice asks for the
// save medium, whose load without a save on the player's drive keeps the
// dialog and says so, and leaving goes back to the switch screens; Return
// and Escape take the dialogs' buttons as clicks do.
TEST_F(RqzFmtownsStartupPlay, TheUtilityDiskOpensTheEditorsDialogs) {
    // A press at a point of the 320 x 200 picture, as a window point.
    const auto at = [](int x, int y) {
        return "click:" + std::to_string(48 + (x * 27 + 5) / 10) + ":" + std::to_string((y * 27 + 5) / 10);
    };
    const std::string saved_game = at(158, 112), leave = at(158, 132), load = at(114, 132);
    // One run a path, marked at each step.
    struct Step {
        const char *name;
        std::string script;  // since the step before
        const char *phase;
        const char *golden;  // the presented frame
        const char *status;  // a status line the step shows, or null
    };
    const std::vector<Step> paths[] = {
        {{"the game-source dialog", "wait5", nullptr, "rqz_fmtowns/program-utility-game-source", nullptr},
         {"the save-medium dialog", saved_game + ",wait5", nullptr, "rqz_fmtowns/program-utility-save-medium",
          nullptr},
         {"loading without a save disk", load + ",wait5", nullptr, "rqz_fmtowns/program-utility-save-medium",
          "GAME SAVE DISK REQUIRED"}},
        {{"leaving", "wait5," + leave + ",wait110", "rqz-fmtowns-switch", "rqz_fmtowns/program-switch", nullptr}},
        // The same dialogs by keys: Return chooses the saved game, then
        // loads; Escape goes back from the save medium, then leaves.
        {{"Return chooses the saved game", "wait5,key:return,wait5", nullptr,
          "rqz_fmtowns/program-utility-save-medium", nullptr},
         {"Return loads", "key:return,wait5", nullptr, "rqz_fmtowns/program-utility-save-medium",
          "GAME SAVE DISK REQUIRED"},
         {"Escape goes back", "key:escape,wait5", nullptr, "rqz_fmtowns/program-utility-game-source", nullptr},
         {"Escape leaves", "key:escape,wait110", "rqz-fmtowns-switch", "rqz_fmtowns/program-switch", nullptr}},
    };
    for (const std::vector<Step> &steps : paths) {
        std::vector<std::string> scripts;
        for (const Step &s : steps) scripts.push_back(s.script);
        const Run run = probe(marked(scripts), {}, "cd", "--rqz-utility-disk");
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        ASSERT_EQ(run.marks.size(), steps.size()) << run.all;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step &c = steps[i];
            const gktest::ProbeMark &m = run.marks[i];
            SCOPED_TRACE(c.name);
            if (c.phase) EXPECT_EQ(m.field("phase"), c.phase) << m.receipt;
            if (c.status) EXPECT_NE((m.output + m.receipt).find(c.status), std::string::npos) << run.all;
            ASSERT_TRUE(m.has_frame) << run.all;
            EXPECT_TRUE(gktest::matches_golden(c.golden, m.frame));
        }
    }

    // An editor program that is not the known file is not run: the utility
    // disk is refused with a reason and a failing exit.
    const Run refused = probe("wait5", {}, "cd", "--rqz-utility-disk", "catalogue-unknown-editor.txt");
    EXPECT_NE(refused.r.exit_code, 0) << refused.all;
    EXPECT_NE(refused.r.err.find("RQZ Utility Disk requires verified FM Towns RQZ media"), std::string::npos)
        << refused.all;
}

// The editor on the player's saved game: the save-medium dialog's load
// reads the edition's own save (RQZGAME.DAT where the quick-save path
// points) with its portraits; a press on the title field at x 15 puts the
// cursor at its start, a palette colour is chosen, one button paints a
// pixel of the portrait and both buttons fill the inside of its ring; the
// save dialog's champion button writes the champion as a portrait file of
// the player's own. The picture is the editor after the edits.
TEST_F(RqzFmtownsStartupPlay, TheEditorEditsTheSavedGameAndSavesAChampion) {
    const auto at = [](int x, int y) {
        return std::to_string(48 + (x * 27 + 5) / 10) + ":" + std::to_string((y * 27 + 5) / 10);
    };
    gktest::TempDir home;
    const std::string save = home.file("saves/RQZGAME.DAT");
    std::filesystem::create_directories(home.file("saves"));
    ASSERT_TRUE(gktest::write_file(save, gktest::rqz_fmtowns_user_save()));
    // Portrait (2, 2) by one button; (15, 14), inside the ring, by both.
    const std::string pixel = at(157 + 2 * 3 + 1, 60 + 2 * 3 + 1), inside = at(157 + 15 * 3 + 1, 60 + 14 * 3 + 1);
    const std::string script = "wait5,click:" + at(158, 112) + ",wait5,click:" + at(114, 132) +
                               ",wait5,click:" + at(15, 104) + ",wait2,click:" + at(294, 43 + 9 * 8 + 3) +
                               ",wait2,click:" + pixel + ",wait2,rightdown:" + inside + ",leftdown:" + inside +
                               ",leftup:" + inside + ",rightup:" + inside + ",wait2,click:" + at(147, 190) +
                               ",wait2,click:" + at(200, 112) + ",wait5";
    const Run run = probe(script,
                          {"GLIMMERAK_QUICKSAVE_PATH=" + save, "GLIMMERAK_ORIGINALS_DIR=" + home.file("originals")},
                          "cd", "--rqz-utility-disk");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_NE(run.all.find("CHAMPION SAVED"), std::string::npos) << run.all;
    ASSERT_TRUE(run.has_frame) << run.all;
    EXPECT_TRUE(gktest::matches_golden("rqz_fmtowns/program-utility-editor-edited", run.frame));

    // The portrait file of the player's own (named after the capital
    // letters of the champion's name): the disc's file of the same champion
    // with the save's title and the edited portrait.
    std::string file;
    ASSERT_TRUE(gktest::read_file(home.file("portraits/CHAMP.CMP"), &file)) << run.all;
    ASSERT_EQ(file.size(), 508u);
    const std::string disc = gktest::rqz_fmtowns_file("PORTRAIT/LEIF.CMP");
    EXPECT_EQ(file.substr(0, 16), disc.substr(0, 16));
    EXPECT_EQ(file.substr(16, 8), std::string("CHAMP03") + '\0');
    EXPECT_EQ(file.substr(24, 14), std::string("OF PORTRAIT 3") + '\0');
    std::vector<uint8_t> pixels(928);
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_decode_planar(reinterpret_cast<const uint8_t *>(file.data()) + 44, 464,
                                                       pixels.data(), pixels.size()));
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool ring = y >= 6 && y <= 22 && x >= 8 && x <= 23 && (y == 6 || y == 22 || x == 8 || x == 23);
            const bool inner = y > 6 && y < 22 && x > 8 && x < 23;
            const int expected = (x == 2 && y == 2) || inner ? 9 : ring ? 15 : 4;
            ASSERT_EQ(pixels[(size_t)y * 32 + (size_t)x], expected) << x << "," << y;
        }
    // The game save itself is only read.
    std::string after;
    ASSERT_TRUE(gktest::read_file(save, &after));
    EXPECT_EQ(after, gktest::rqz_fmtowns_user_save());
}

// Two champions whose names reduce to the same capitals share a portrait
// file name: with CHAMP04's portrait already in the player's folder as
// CHAMP.CMP, saving CHAMP03's portrait from the editor is refused with a
// status line and the other champion's file stays as it was.
TEST_F(RqzFmtownsStartupPlay, TheEditorKeepsAnotherChampionsPortraitFile) {
    const auto at = [](int x, int y) {
        return std::to_string(48 + (x * 27 + 5) / 10) + ":" + std::to_string((y * 27 + 5) / 10);
    };
    gktest::TempDir home;
    const std::string save = home.file("saves/RQZGAME.DAT");
    std::filesystem::create_directories(home.file("saves"));
    std::filesystem::create_directories(home.file("portraits"));
    ASSERT_TRUE(gktest::write_file(save, gktest::rqz_fmtowns_user_save()));
    std::string other = gktest::rqz_fmtowns_file("PORTRAIT/LEIF.CMP");
    ASSERT_EQ(other.size(), 508u);
    other.replace(16, 8, std::string("CHAMP04") + '\0');
    ASSERT_TRUE(gktest::write_file(home.file("portraits/CHAMP.CMP"), other));
    const std::string script = "wait5,click:" + at(158, 112) + ",wait5,click:" + at(114, 132) + ",wait5,click:" +
                               at(15, 104) + ",wait2,click:" + at(147, 190) + ",wait2,click:" + at(200, 112) +
                               ",wait5";
    const Run run = probe(script,
                          {"GLIMMERAK_QUICKSAVE_PATH=" + save, "GLIMMERAK_ORIGINALS_DIR=" + home.file("originals")},
                          "cd", "--rqz-utility-disk");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_NE(run.all.find("CMP FILE HOLDS ANOTHER CHAMPION"), std::string::npos) << run.all;
    EXPECT_EQ(run.all.find("CHAMPION SAVED"), std::string::npos) << run.all;
    std::string kept;
    ASSERT_TRUE(gktest::read_file(home.file("portraits/CHAMP.CMP"), &kept));
    EXPECT_EQ(kept, other) << "the other champion's portrait was overwritten";
}

// The title's CD track sounds once, whole and not repeated, although its
// loop asks for it at every pass; with two sheets beside the disc nothing
// sounds and the title still reaches the switch screens.
TEST_F(RqzFmtownsStartupPlay, TheTitlesTrackSoundsOnceFromTheDiscsOneSheet) {
    const std::string line =
        "cd-track bytes=" + std::to_string(gktest::rqz_fmtowns_tone(7).size()) + " loop=0 track=7\n";
    // The suite's run through the game button, as far as the switch page
    // (the title's and the switch screens' 110 ticks).
    const Run &one = through_the_game_button();
    ASSERT_EQ(one.r.exit_code, 0) << one.all;
    ASSERT_EQ(through_the_game_button_steps()[3].name, std::string("the switch page"));
    const std::string title = log_until(one, "step-3");
    ASSERT_FALSE(title.empty()) << one.log;
    EXPECT_EQ(gktest::count_of(title, "cd-track"), 1) << title;
    EXPECT_EQ(gktest::count_of(title, line), 1) << title;

    const Run two = probe("wait110", {}, "two");
    ASSERT_EQ(two.r.exit_code, 0) << two.all;
    EXPECT_EQ(gktest::boot_probe_field(two.all, "phase"), "rqz-fmtowns-switch") << two.all;
    EXPECT_EQ(gktest::count_of(two.log, "cd-track"), 0) << two.log;
}

// Escape freezes no game on the start-up screens: it passes the title to
// the switch screens, and on the switch screens and the new
// game's entrance, which wait for the player, it asks the way back, as
// Shift+Escape does; Escape in the question keeps the screen, and its YES
// opens the launcher of a run started with --game. One run in the
// program's own loop.
TEST_F(RqzFmtownsStartupPlay, EscapePassesTheAnimationsAndAsksWhereThePlayerChooses) {
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--platform", "fm-towns", "--data-dir", dir_->file("cd"), "--script-ticks", "--debug",
         "--duration", "-1", "--script",
         "wait10,key:esc,wait70,key:esc,wait2,key:esc,wait2,key:shift+esc,wait2,key:esc,wait2," + click(2) +
             ",wait5,key:esc,wait2,key:esc,wait2,key:shift+esc,wait2,key:return,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("FROZEN"), std::string::npos) << r.err;
    const std::string asks = "result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CONFIRM\"";
    const std::string stays = "input=freeze-toggle result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CANCELLED\"";
    const std::string skips = "phase=rqz-fmtowns-switch";
    const std::string steps[] = {
        // The title.
        "phase=rqz-fmtowns-title",
        "input=freeze-toggle result=1",
        skips,
        // The switch page.
        "input=freeze-toggle " + asks,
        stays,
        "input=back " + asks,
        stays,
        // Its game button: the new game's entrance.
        "phase=rqz-startup",
        "input=freeze-toggle " + asks,
        stays,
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

// The disk menu's SAVE AND PLAY in a new game, then on the next start
// RESUME on the new game's entrance: the game goes on where it was saved
// (the party one square east of the start), not on the start square. The
// saves live in a per-user folder of the test's own.
TEST_F(RqzFmtownsStartupPlay, ResumeOnTheEntranceResumesTheDiskMenusSave) {
    gktest::TempDir data;
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.path()};
    const std::string entrance = "wait110," + click(2) + ",wait5";
    const Run saved = probe(entrance + ",return,wait60,up,wait3,key:ctrl+s,wait1,down,wait1,return,wait2,mark:saved",
                            env);
    ASSERT_EQ(saved.r.exit_code, 0) << saved.all;
    ASSERT_EQ(saved.marks.size(), 1u) << saved.all;
    EXPECT_EQ(saved.marks[0].field("party"), "3,2,1") << saved.marks[0].receipt;
    EXPECT_NE(saved.marks[0].receipt.find("rqzMessage=\"RQZ SAVE SLOT READY: RESUME TICK "), std::string::npos)
        << saved.marks[0].receipt;
    // Window (750,230) is the entrance's (260,85), on RESUME.
    const Run resumed = probe(entrance + ",mark:entrance,click:750:230,wait60,mark:resumed", env);
    ASSERT_EQ(resumed.r.exit_code, 0) << resumed.all;
    ASSERT_EQ(resumed.marks.size(), 2u) << resumed.all;
    EXPECT_EQ(resumed.marks[0].field("phase"), "rqz-startup") << resumed.marks[0].receipt;
    EXPECT_EQ(resumed.marks[0].field("party"), "2,2,1") << resumed.marks[0].receipt;
    EXPECT_EQ(resumed.marks[1].field("phase"), "runtime") << resumed.marks[1].receipt;
    EXPECT_EQ(resumed.marks[1].field("startupActive"), "0") << resumed.marks[1].receipt;
    EXPECT_EQ(resumed.marks[1].field("party"), "3,2,1") << resumed.marks[1].receipt;
    EXPECT_EQ(resumed.all.find("RQZ RESUME UNAVAILABLE"), std::string::npos) << resumed.all;
}

// The same pictures in a real window: the program on a virtual X display
// of the test's own, with SDL's X11 driver.
TEST_F(RqzFmtownsStartupPlay, TheSamePicturesInAWindow) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::vector<std::string> x11 = {
        "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    const std::vector<TitleStep> steps = {
        {"the title's third frame", "wait12", "rqz-fmtowns-title", "2", "rqz_fmtowns/program-title-2"},
        {"the title's fifth frame", "wait18", "rqz-fmtowns-title", "4", "rqz_fmtowns/program-title-4"},
        {"the switch page", "wait80", "rqz-fmtowns-switch", "-1", "rqz_fmtowns/program-switch"},
    };
    expect_steps(probe(marked(scripts_of(steps)), x11), steps);
}

}  // namespace

namespace {

// The Japanese edition (a plain copy of its files) plays the same title,
// shows the switch program's Japanese page, and enters its own game
// through the same entrance.
TEST(RqzFmtownsJapaneseStartupPlay, TheTitleTheJapanesePageAndTheGame) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_fmtowns_ja_copy(dir.file("copy"), &error)) << error;
    ASSERT_TRUE(
        gktest::write_file(dir.file("catalogue.txt"), gktest::rqz_fmtowns_ja_catalogue_text()));
    const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
    RqzV1FmtownsSwitch sw{};
    ASSERT_EQ(rqz_v1_fmtowns_switch_parse(reinterpret_cast<const uint8_t *>(program.data()),
                                          program.size(), &sw),
              1);
    const RqzV1FmtownsSwitchButton &game = sw.buttons[2];
    const std::string click =
        "click:" + std::to_string(48 + ((game.x + game.width / 2) * 27 + 5) / 10) + ":" +
        std::to_string(((game.y + game.height / 2) * 27 + 5) / 10);
    // One run, marked at each step.
    const struct {
        std::string script;  // since the step before
        const char *phase;
        const char *golden;
    } steps[] = {
        {"wait30", "rqz-fmtowns-title", "rqz_fmtowns/program-title-4"},
        {"wait80", "rqz-fmtowns-switch", "rqz_fmtowns/program-switch-ja"},
        {click + ",wait5", "rqz-startup", "rqz_fmtowns/program-entrance"},
        {"return,wait60", "runtime", nullptr},
    };
    std::string script;
    for (size_t i = 0; i < std::size(steps); ++i)
        script += (i ? "," : "") + steps[i].script + ",mark:step-" + std::to_string(i);
    gktest::TempDir out;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--platform", "fm-towns", "--rqz-fmtowns-ja", "--data-dir", dir.file("copy"),
         "--boot-probe", "--boot-probe-frames", "1", "--script", script},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots")});
    const std::string all = r.out + r.err;
    ASSERT_EQ(r.exit_code, 0) << all;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
    ASSERT_EQ(marks.size(), std::size(steps)) << all;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto &c = steps[i];
        const gktest::ProbeMark &m = marks[i];
        SCOPED_TRACE(c.script);
        EXPECT_EQ(m.field("phase"), c.phase) << m.receipt;
        if (std::string(c.phase) != "rqz-fmtowns-title" && std::string(c.phase) != "rqz-fmtowns-switch") {
            EXPECT_EQ(m.field("party"), "2,2,1") << m.receipt;
            EXPECT_EQ(m.field("champions"), "2") << m.receipt;
        }
        if (c.golden) {
            ASSERT_TRUE(m.has_frame) << all;
            EXPECT_TRUE(gktest::matches_golden(c.golden, m.frame));
        }
    }
}

}  // namespace

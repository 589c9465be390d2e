// Title B's hall of champions through the test build of the program, on
// the synthetic Atari ST and Amiga 3.1 editions: after the start-up hands
// over, the party of a new game walks to the hall's first mirror, a click
// on the mirror offers its champion (HALDOR), a click on resurrect takes
// him into the party, and his inventory opens. The action lines (--debug)
// give each click's answer and status, the boot probe the party.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqzwin_layout_items.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

// The pointer action lines, in order: "point result title/message".
std::vector<std::string> pointer_results(const std::string &err) {
    std::vector<std::string> out;
    const std::string head = "input=pointer-left point=";
    for (size_t at = err.find(head); at != std::string::npos; at = err.find(head, at + 1)) {
        const size_t eol = err.find('\n', at);
        const std::string line = err.substr(at + head.size(), eol - at - head.size());
        const size_t result = line.find(" result="), action = line.find(" last-ui-action=\""),
                     outcome = line.find("\" last-ui-outcome=\"");
        if (result == std::string::npos || action == std::string::npos ||
            outcome == std::string::npos)
            continue;
        const size_t action_end = action + 17, outcome_end = line.find('"', outcome + 19);
        out.push_back(line.substr(0, result) + " " + line.substr(result + 8, action - result - 8) +
                      " " + line.substr(action_end, outcome - action_end) + "/" +
                      line.substr(outcome + 19, outcome_end - outcome - 19));
    }
    return out;
}

// The window click (960 x 540, the picture fitted at 2.7 from x 48) of a
// screen point.
std::string window_click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" +
           std::to_string((y * 27 + 13) / 10);
}

// The screen point in the middle of the portrait a mirror on the wall
// ahead shows, in a view whose corner is (view_x, 33): 48 on the Atari ST
// editions, 0 on the Amiga ones.
bool mirror_point(int view_x, int *x, int *y) {
    Tk1V1FrontWallSensor sensor{};
    Tk1V1MirrorRenderReceipt render{};
    if (!TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(127, 0, 0, 1, 1, &sensor) ||
        !TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(1, &sensor, &render) ||
        render.width <= 0)
        return false;
    *x = view_x + render.dest_x + render.width / 2;
    *y = 33 + render.dest_y + render.height / 2;
    return true;
}

class RqzHallRecruit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        // Without its utility disk the edition plays the start-up pictures
        // and the generic frame follows them; with it, its own title hands
        // over to the Atari ST view and HUD.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error, false)) << error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("titled"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("amiga")));
        ASSERT_TRUE(
            gktest::write_file(dir_->file("amiga.txt"), gktest::rqz_amiga31_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        std::vector<std::string> results;
        bool has_frame = false;
        gktest::Image frame;
        std::string log;  // the play log
        std::vector<gktest::ProbeMark> marks;
        std::vector<std::vector<std::string>> mark_results;  // the results up to each mark
    };

    // An edition of the hall: its folder, its catalogue and the script
    // that plays its start-up through to the running game.
    struct Form {
        const char *name, *folder, *catalogue, *startup;
        size_t startup_clicks;  // the start-up's own pointer lines, left out of the results
        int view_x;             // the view's left column on screen
    };
    // The Atari ST start-up as in the live frame's test; the Amiga one
    // picks language 0 on its language screen, then opens the entrance's
    // doors.
    static constexpr Form kAtari{"Atari ST", "edition", "catalogue.txt", "wait109,return,wait60", 0, 48};
    static constexpr Form kAtariTitled{"Atari ST", "titled", "catalogue.txt", "wait75", 0, 48};
    static constexpr Form kAmiga{"Amiga 3.1", "amiga", "amiga.txt",
                                 "wait606,click:318:270,wait5,return,wait120", 1, 0};

    // The start-up played through, then the script; with the action lines,
    // or without (they bring the debug overlay into the picture).
    static Run play(const Form &form, const std::string &after, bool action_lines = true) {
        gktest::TempDir shots;
        std::vector<std::string> args = {"--game",
                                         "rqz",
                                         "--data-dir",
                                         dir_->file(form.folder),
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         "1",
                                         "--script",
                                         std::string(form.startup) + "," + after + ",wait3"};
        if (action_lines) args.push_back("--debug");
        Run run;
        run.r = gktest::run_testbuild(args,
                                      {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(form.catalogue),
                                       "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"),
                                       "GLIMMERAK_AUTOTEST_PLAY_LOG=" + shots.file("play.log")});
        run.all = run.r.out + run.r.err;
        gktest::read_file(shots.file("play.log"), &run.log);
        run.results = pointer_results(run.r.err);
        run.results.erase(run.results.begin(),
                          run.results.begin() +
                              (long)std::min(form.startup_clicks, run.results.size()));
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        run.marks = gktest::probe_marks(run.r.err);
        std::string before;
        for (const gktest::ProbeMark &m : run.marks) {
            before += m.output;
            std::vector<std::string> results = pointer_results(before);
            results.erase(results.begin(),
                          results.begin() + (long)std::min(form.startup_clicks, results.size()));
            run.mark_results.push_back(results);
        }
        return run;
    }

    // The start-up played through, then each step with the wait play()
    // gives a script's end and a mark after it: one run for the steps a
    // run each would play from the start. Mark i is "step-i".
    static Run play_marked(const Form &form, const std::vector<std::string> &steps, bool action_lines = true) {
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i)
            script += (i ? ",wait3,mark:step-" + std::to_string(i - 1) + "," : "") + steps[i];
        return play(form, script + ",wait3,mark:step-" + std::to_string(steps.size() - 1), action_lines);
    }

    // A run marked after the recruit joined and after his box on the top
    // row was pressed: one champion at both, the pictures their goldens.
    static void expect_recruit_and_inventory(const Run &run, const char *recruited, const char *inventory) {
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        ASSERT_EQ(run.marks.size(), 2u) << run.all;
        const char *goldens[2] = {recruited, inventory};
        for (size_t i = 0; i < 2; ++i) {
            const gktest::ProbeMark &m = run.marks[i];
            SCOPED_TRACE(goldens[i]);
            EXPECT_EQ(m.field("champions"), "1") << m.receipt;
            ASSERT_TRUE(m.has_frame) << run.all;
            EXPECT_TRUE(gktest::matches_golden(goldens[i], m.frame));
        }
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *RqzHallRecruit::dir_ = nullptr;

// From the start (2, 2) facing east: turn north, a step, turn west, a
// step: (1, 1) facing the first mirror on the west wall.
constexpr const char *kToFirstMirror = "left,wait3,up,wait3,left,wait3,up,wait3";

TEST_F(RqzHallRecruit, AMirrorsChampionJoinsTheNewGamesParty) {
    // The candidate panel's resurrect box and cancel bar.
    const std::string resurrect = window_click(130, 110), cancel = window_click(160, 150);
    // Each path one run, marked after each case's script.
    struct Case {
        const char *name;
        std::string script;  // after the case before on the path
        const char *champions;
        std::vector<std::string> results;
    };
    // The mirror is pressed where each form's view shows it.
    for (const Form &form : {kAtari, kAmiga}) {
        int mx = 0, my = 0;
        ASSERT_TRUE(mirror_point(form.view_x, &mx, &my));
        const std::string mirror = window_click(mx, my), at = std::to_string(mx) + "," + std::to_string(my);
        const std::string offered = at + " 1 MIRROR/RESURRECT OR REINCARNATE";
        const std::vector<std::vector<Case>> paths = {
            {{"resurrected",
              std::string(kToFirstMirror) + "," + mirror + ",wait3," + resurrect,
              "1",
              {offered, "130,110 1 MIRROR/RESURRECTED"}},
             // Kept, the mirror offers nobody again.
             {"a dark mirror", mirror, "1", {offered, "130,110 1 MIRROR/RESURRECTED", at + " 0 MIRROR/RESURRECTED"}}},
            {{"cancelled",
              std::string(kToFirstMirror) + "," + mirror + ",wait3," + cancel,
              "0",
              {offered, "160,150 1 MIRROR/CANCELLED"}}},
        };
        for (const std::vector<Case> &path : paths) {
            SCOPED_TRACE(std::string(form.name) + ", the path from " + path[0].name);
            std::vector<std::string> steps;
            for (const Case &c : path) steps.push_back(c.script);
            const Run run = play_marked(form, steps);
            ASSERT_EQ(run.r.exit_code, 0) << run.all;
            ASSERT_EQ(run.marks.size(), steps.size()) << run.all;
            for (size_t i = 0; i < steps.size(); ++i) {
                const Case &c = path[i];
                const gktest::ProbeMark &m = run.marks[i];
                SCOPED_TRACE(c.name);
                EXPECT_EQ(m.field("phase"), "runtime") << m.receipt;
                EXPECT_EQ(m.field("party"), "1,1,3") << m.receipt;
                EXPECT_EQ(m.field("champions"), c.champions) << m.receipt;
                EXPECT_EQ(run.mark_results[i], c.results) << run.r.err;
            }
        }
    }
}

// Past the title's hand-off the Atari ST view draws the mirror as the
// front wall's ornament where the edition's layout puts it (left of the
// wall's middle here), and the press is taken there: the middle of the
// wall, where title A's frame shows the portrait, offers nobody.
TEST_F(RqzHallRecruit, TheAtariStViewTakesTheMirrorWhereItDrawsIt) {
    int ax = 0, ay = 0, vx = 0, vy = 0;
    ASSERT_TRUE(mirror_point(kAtariTitled.view_x, &ax, &ay));
    gktest::rqz_atari_view_mirror_point(&vx, &vy);
    ASSERT_GT(std::abs(ax - vx), 16) << "the two points lie apart";
    const Run run = play(kAtariTitled, std::string(kToFirstMirror) + "," + window_click(ax, ay) + ",wait3," +
                                           window_click(vx, vy));
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "party"), "1,1,3") << run.all;
    EXPECT_NE(gktest::boot_probe_field(run.all, "rqzAtariViewHash"), "0") << run.all;
    EXPECT_EQ(gktest::boot_probe_field(run.all, "champions"), "1") << run.all;
    ASSERT_EQ(run.results.size(), 2u) << run.r.err;
    EXPECT_EQ(run.results[0].rfind(std::to_string(ax) + "," + std::to_string(ay) + " 0 ", 0), 0u)
        << run.results[0];
    EXPECT_EQ(run.results[1],
              std::to_string(vx) + "," + std::to_string(vy) + " 1 MIRROR/RESURRECT OR REINCARNATE");
}

// The mirror's offer shows the candidate's panel in the view's area; once
// resurrected, the live view is back, and the recruit's inventory opens
// from his box on the top row.
TEST_F(RqzHallRecruit, TheCandidatesPanelAndTheRecruitsInventory) {
    int mx = 0, my = 0;
    ASSERT_TRUE(mirror_point(kAtari.view_x, &mx, &my));
    const std::string offer = std::string(kToFirstMirror) + "," + window_click(mx, my);
    // One run, marked after each step.
    const struct {
        const char *name;
        std::string script;  // after the step before
        const char *golden;
    } steps[] = {
        // The offered champion already stands in the party's slot until
        // the player chooses.
        {"offered", offer, "rqz_live/candidate-panel"},
        // The panel handed over: the live view again, with the recruit.
        {"chosen", window_click(130, 110), "rqz_live/candidate-chosen"},
        {"recruited", window_click(50, 5), "rqz_live/recruit-inventory"},
    };
    std::vector<std::string> scripts;
    for (const auto &s : steps) scripts.push_back(s.script);
    const Run run = play_marked(kAtari, scripts, false);
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    ASSERT_EQ(run.marks.size(), std::size(steps)) << run.all;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = run.marks[i];
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(m.field("champions"), "1") << m.receipt;
        ASSERT_TRUE(m.has_frame) << run.all;
        EXPECT_TRUE(gktest::matches_golden(steps[i].golden, m.frame));
    }
}

// The Amiga hall as a new player meets it, in one marked run: facing the
// first mirror, the view shows it with its champion's face inside (the
// picture differs there from the one after the recruit, when the mirror
// is dark); a click in the middle of that face recruits, and the party's
// box (name and bars) stands on the top row; the recruit's box opens the
// inventory, which the Amiga runtime surface shows over the view.
TEST_F(RqzHallRecruit, TheAmigaHallShowsItsMirrorWhereAClickRecruits) {
    int mx = 0, my = 0;
    ASSERT_TRUE(mirror_point(kAmiga.view_x, &mx, &my));
    const Run run = play_marked(kAmiga,
                                {kToFirstMirror, window_click(mx, my) + ",wait3," + window_click(130, 110),
                                 window_click(50, 5)},
                                false);
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    ASSERT_EQ(run.marks.size(), 3u) << run.all;
    const struct {
        const char *champions, *golden;
    } steps[] = {{"0", "rqz_amiga/mirror-ahead"}, {"1", "rqz_amiga/recruit-view"}, {"1", "rqz_amiga/recruit-inventory"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = run.marks[i];
        SCOPED_TRACE(steps[i].golden);
        EXPECT_EQ(m.field("party"), "1,1,3") << m.receipt;
        EXPECT_EQ(m.field("champions"), steps[i].champions) << m.receipt;
        ASSERT_TRUE(m.has_frame) << run.all;
        EXPECT_TRUE(gktest::matches_golden(steps[i].golden, m.frame));
    }
    // The face is drawn where the click was taken.
    auto at = [](const gktest::Image &image, int x, int y) {
        const size_t bytes = image.kind == gktest::Image::Kind::Rgba ? 4 : 1;
        const size_t i = ((size_t)y * (size_t)image.width + (size_t)x) * bytes;
        return std::vector<uint8_t>(image.pixels.begin() + (long)i, image.pixels.begin() + (long)(i + bytes));
    };
    int differ = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            differ += at(run.marks[0].frame, mx + dx, my + dy) != at(run.marks[1].frame, mx + dx, my + dy);
    EXPECT_GT(differ, 0) << "the champion's face around " << mx << "," << my;
}

// The hall's four recruited on the Atari ST edition (a mirror on each wall
// of the first square, a turn between) walk down the hall's open pit into
// the cellar: the fall hurts each of them, shown on every box; the
// cellar's missile group casts at the party from the square ahead. Its
// missiles fell HALDOR first, alone; blows on the other three show on
// their boxes; then one fireball's blast, which strikes every champion of
// the square (the rules' own, see the runtime's table test), ends the
// three it finds weakened. One marked run, the pictures against goldens.
TEST_F(RqzHallRecruit, TheHallsFourInTheCellarFallOneAtATimeEachBlowShown) {
    // The Atari ST view's mirror, where it draws it.
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    const std::string recruit = window_click(mx, my) + ",wait3," + window_click(130, 110) + ",wait3";
    std::string script = std::string(kToFirstMirror) + "," + recruit;
    for (int k = 0; k < 3; ++k) script += ",sl,wait3,sl,wait3," + recruit;
    // From (1, 1) facing north: east along the hall, south to its pit.
    script += ",mark:recruited,right,wait3,right,wait3,sl,wait3,up,wait3,up,wait3,up,wait3,up,wait3,up,wait3,up,"
              "wait3,up,wait:1,mark:the-fall,wait:114,mark:haldor-fallen,wait:14,mark:struck,wait:28,mark:wiped";
    const Run run = play(kAtariTitled, script, false);
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    ASSERT_EQ(run.marks.size(), 5u) << run.all;
    const gktest::ProbeMark &recruited = run.marks[0], &fall = run.marks[1], &haldor = run.marks[2],
                            &struck = run.marks[3], &wiped = run.marks[4];
    EXPECT_EQ(recruited.field("champions"), "4") << recruited.receipt;
    EXPECT_EQ(fall.field("map"), "1") << fall.receipt;
    EXPECT_EQ(fall.field("party"), "1,1,1") << fall.receipt;
    const std::vector<std::string> deaths = {"champion tick=212 index=0 dead", "champion tick=255 index=1 dead",
                                             "champion tick=255 index=2 dead", "champion tick=255 index=3 dead"};
    std::vector<std::string> seen;
    const std::string head = "champion tick=";
    for (size_t at = run.log.find(head); at != std::string::npos; at = run.log.find(head, at + 1))
        seen.push_back(run.log.substr(at, run.log.find('\n', at) - at));
    EXPECT_EQ(seen, deaths) << run.log;
    EXPECT_EQ(haldor.field("runtimeTick"), "213") << haldor.receipt;
    EXPECT_EQ(wiped.field("runtimeTick"), "255") << wiped.receipt;
    for (const gktest::ProbeMark *m : {&fall, &haldor, &struck}) ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_TRUE(gktest::matches_golden("rqz_atari/cellar-the-fall", fall.frame));
    EXPECT_TRUE(gktest::matches_golden("rqz_atari/cellar-haldor-fallen", haldor.frame));
    EXPECT_TRUE(gktest::matches_golden("rqz_atari/cellar-three-struck", struck.frame));
}

// The Amiga recruit's spell panel, in one marked run. A click on the spell
// area opens it on the runtime's caster (the recruit) and the Amiga
// surface shows the spell lines; a rune key enters LO and a click on the
// second symbol VI, each paid from the champion's mana in the runtime as
// well as in the view; the cast key casts LO VI, a potion the recruit
// passes the practice test for (the hall's creature wandering meanwhile
// drew the generator's earlier numbers), and with no empty flask in hand
// the cast is refused with the title's reason, the line and its mana
// kept; cleared, MON and VI spend the last mana and a third rune is
// refused, clearing closes the panel and drops the runtime's caster, and a
// rune the caster cannot pay for is refused with its reason.
TEST_F(RqzHallRecruit, TheAmigaRecruitsSpellPanel) {
    int mx = 0, my = 0;
    ASSERT_TRUE(mirror_point(kAmiga.view_x, &mx, &my));
    const std::string recruited = std::string(kToFirstMirror) + "," + window_click(mx, my) + ",wait3," +
                                  window_click(130, 110) + ",wait3";
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file(kAmiga.folder), "--boot-probe", "--boot-probe-frames", "1",
         "--debug", "--script",
         std::string(kAmiga.startup) + "," + recruited + ",mark:closed," + window_click(260, 45) +
             ",wait3,mark:open,rune1,wait3," + window_click(255, 56) + ",wait3,mark:runes,cast,wait3,mark:cast,clear,wait3,"
             "rune6,wait3,rune2,wait3,rune1,wait3,mark:spent,clear,wait3,mark:cleared,rune1,wait3,mark:no-mana"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(kAmiga.catalogue),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
    const struct {
        const char *mark, *panel, *caster, *runes, *mana;
        std::vector<std::string> lines;  // the step's --debug lines, in order
    } steps[] = {
        {"closed", "0", "0", "-", "20", {}},
        {"open", "1", "0", "-", "20", {"input=pointer-left point=260,45 result=1"}},
        {"runes", "1", "0", "96.103", "16", {"input=spell-rune-1 result=1", "input=pointer-left point=255,56 result=1"}},
        {"cast",
         "1",
         "0",
         "96.103",
         "16",
         {"input=spell-cast result=0 last-ui-action=\"CAST\" last-ui-outcome=\"HALDOR NEEDS AN EMPTY FLASK IN "
          "HAND FOR POTION.\""}},
        // MON (6) and VI at MON's power (10) leave nothing; VEN is refused.
        {"spent",
         "1",
         "0",
         "101.103",
         "0",
         {"input=spell-clear result=1", "input=spell-rune-6 result=1", "input=spell-rune-2 result=1",
          "input=spell-rune-1 result=0"}},
        {"cleared", "0", "-1", "-", "-1", {"input=spell-clear result=1"}},
        {"no-mana",
         "1",
         "0",
         "-",
         "0",
         {"input=spell-rune-1 result=0 last-ui-action=\"RUNE\" last-ui-outcome=\"NOT ENOUGH MANA\""}},
    };
    ASSERT_EQ(marks.size(), std::size(steps)) << r.err;
    for (size_t i = 0; i < marks.size(); ++i) {
        const gktest::ProbeMark &m = marks[i];
        const auto &s = steps[i];
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.name, s.mark);
        EXPECT_EQ(m.field("champions"), "1") << m.receipt;
        EXPECT_EQ(m.field("rqzSpellPanel"), s.panel) << m.receipt;
        EXPECT_EQ(m.field("rqzSpellCaster"), s.caster) << m.receipt;
        EXPECT_EQ(m.field("rqzSpellRunes"), s.runes) << m.receipt;
        EXPECT_EQ(m.field("rqzSpellMana"), s.mana) << m.receipt;
        size_t at = 0;
        for (const std::string &line : s.lines) {
            at = m.output.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << m.output;
            if (at == std::string::npos) break;
        }
        ASSERT_TRUE(m.has_frame) << r.err;
    }
    // The spell lines show over the running view while the panel is open,
    // and go with it. The frame-rate box --debug adds (48 x 11 at 4, 4)
    // counts the wall clock, so it is blacked out before comparing.
    auto steady = [](gktest::Image image) {
        const size_t bytes = image.kind == gktest::Image::Kind::Rgba ? 4 : 1;
        for (int y = 4; y < 15 && y < image.height; ++y)
            for (int x = 4; x < 52 && x < image.width; ++x)
                for (size_t b = 0; b < bytes; ++b)
                    image.pixels[((size_t)y * (size_t)image.width + (size_t)x) * bytes + b] = b == 3 ? 255 : 0;
        return image;
    };
    const gktest::Image closed = steady(marks[0].frame), open = steady(marks[1].frame),
                        runes = steady(marks[2].frame), cleared = steady(marks[5].frame);
    EXPECT_TRUE(gktest::matches_golden("rqz_amiga/spell-panel-open", open));
    // The caster's tab and name over the spell lines, the symbols to choose
    // from, and LO and VI written in the cells of the runes entered, in the
    // edition's font (item 557 of its graphics file).
    EXPECT_TRUE(gktest::matches_golden("rqz_amiga/spell-panel-runes", runes));
    EXPECT_FALSE(runes.pixels == open.pixels);
    EXPECT_FALSE(open.pixels == closed.pixels);
    // Below the party's top row the cleared frame is the closed one again;
    // in the top row the recruit's mana bar is short of the runes' mana.
    auto split = [](const gktest::Image &image, bool top) {
        const size_t row = (size_t)image.width * (image.kind == gktest::Image::Kind::Rgba ? 4 : 1);
        return top ? std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 29 * row)
                   : std::vector<uint8_t>(image.pixels.begin() + 29 * row, image.pixels.end());
    };
    EXPECT_TRUE(split(cleared, false) == split(closed, false));
    EXPECT_FALSE(split(cleared, true) == split(closed, true));
}

// On the Atari ST form, after its title's hand-off, the Atari ST view and
// HUD are the picture, the mirror on the wall ahead included; the
// recruit's box on the top row opens the inventory in the rqzwin layout:
// the body slots' boxes and every slot's icon over the inventory picture.
TEST_F(RqzHallRecruit, TheAtariStRecruitsInventoryInItsOwnLayout) {
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    const std::string recruited = std::string(kToFirstMirror) + "," + window_click(mx, my) + ",wait3," +
                                  window_click(130, 110) + ",wait3";
    const Run run = play_marked(kAtariTitled, {recruited, window_click(50, 5)}, false);
    expect_recruit_and_inventory(run, "rqz_atari/program-recruit-view", "rqz_atari/program-recruit-inventory");
    for (const gktest::ProbeMark &m : run.marks)
        EXPECT_NE(m.field("rqzAtariViewHash"), "0") << m.name << ": " << m.receipt;
}

// On the Atari ST form the recruit walks up to the chest on (2, 4), takes
// it from the floor where the view drew it and opens his inventory; put
// into his action hand, the chest opens over the inventory with the things
// it holds, and taken back into the hand it is shut again, the picture as
// it was before. One marked run, the pointer resting on the action hand at
// each mark.
TEST_F(RqzHallRecruit, TheAtariStRecruitOpensAChestInHisActionHand) {
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    // From (1, 1) facing west to (2, 3) facing south: the chest lies ahead,
    // on the right, drawn in the near right cell up to view row 115 round
    // column 150.
    const std::string walk = "left,wait3,up,wait3,up,wait3,left,wait3,up,wait3,right,wait3";
    // Past the title's hand-off the Atari ST inventory's slots lie where the
    // edition's layout (the standard one's slot places) draws them.
    const int32_t box = tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(TK1_CHAMPION_SLOT_ACTION_HAND);
    const gktest::RqzwinHudItem layout = gktest::rqz_atari_hud_item();
    const std::string hand = window_click(layout.slots[box][0] + 48 + 8, layout.slots[box][1] + 33 + 8);
    const std::string rest = "move" + hand.substr(hand.find(':'));
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file(kAtariTitled.folder), "--boot-probe", "--boot-probe-frames", "1",
         "--script",
         std::string(kAtariTitled.startup) + "," + kToFirstMirror + "," + window_click(mx, my) + ",wait3," +
             window_click(130, 110) + ",wait3," + walk + "," + window_click(48 + 150, 33 + 110) + ",wait3," +
             window_click(50, 5) + ",wait3," + rest + ",wait3,mark:held," + hand + ",wait3,mark:open," + hand +
             ",wait3,mark:shut"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(kAtariTitled.catalogue),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
    ASSERT_EQ(marks.size(), 3u) << r.err;
    for (const gktest::ProbeMark &m : marks) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.has_frame) << r.err;
        EXPECT_EQ(m.field("champions"), "1") << m.receipt;
        EXPECT_EQ(m.field("party"), "2,3,2") << m.receipt;
    }
    // The chest is in the hand, then in the action hand, then in the hand.
    EXPECT_NE(marks[0].field("rqzLeaderHand"), "65535") << marks[0].receipt;
    EXPECT_EQ(marks[1].field("rqzLeaderHand"), "65535") << marks[1].receipt;
    EXPECT_EQ(marks[2].field("rqzLeaderHand"), marks[0].field("rqzLeaderHand")) << marks[2].receipt;
    EXPECT_TRUE(gktest::matches_golden("rqz_atari/program-open-chest", marks[1].frame));
    EXPECT_FALSE(marks[1].frame.pixels == marks[0].frame.pixels);
    EXPECT_TRUE(marks[2].frame.pixels == marks[0].frame.pixels);
}

// On the Atari ST form, after its title's hand-off, the recruit takes the
// torch from the square ahead where the view draws it and puts it down
// again, ahead on the left or on his own square. The view's object bounds
// only say where objects lie, so a held object goes down by the floor's
// zones: it used to stay in the hand for good, every click on the floor
// answering 0. The pointer shows the hand as it is after each click (it
// used to lag one press behind): parked over the black beside the view, it
// draws the torch while held and nothing once put down.
TEST_F(RqzHallRecruit, TheAtariStRecruitPutsTheTorchDownAgain) {
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    // From (1, 1) facing west to (3, 2) facing south: the torch lies ahead
    // on the right, drawn round view column 150, row 110.
    const std::string walk = "right,wait3,right,wait3,up,wait3,up,wait3,right,wait3,up,wait3";
    const std::string take = window_click(48 + 150, 33 + 110);
    const int park_x = 296, park_y = 100;
    const std::string park = "move" + window_click(park_x, park_y).substr(5) + ",wait3,mark:";
    // The 16 x 16 square round the parked pointer.
    auto pointer_square = [&](const gktest::Image &frame) {
        std::vector<uint8_t> out;
        const size_t bytes = frame.kind == gktest::Image::Kind::Rgba ? 4 : 1;
        for (int y = park_y - 8; y < park_y + 8; ++y)
            for (int x = park_x - 8; x < park_x + 8; ++x)
                for (size_t b = 0; b < bytes; ++b)
                    out.push_back(
                        frame.pixels[((size_t)y * (size_t)frame.width + (size_t)x) * bytes + b]);
        return out;
    };
    const unsigned torch = gktest::rqz_synthetic_dungeon().torch & 0x3FFFu;
    const struct {
        const char *where;
        std::string put_down;
    } cases[] = {{"ahead on the left", window_click(48 + 76, 33 + 100)},
                 {"on the party's square", window_click(48 + 60, 33 + 125)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        gktest::TempDir shots;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file(kAtariTitled.folder), "--boot-probe",
             "--boot-probe-frames", "1", "--debug", "--script",
             std::string(kAtariTitled.startup) + "," + kToFirstMirror + "," + window_click(mx, my) +
                 ",wait3," + window_click(130, 110) + ",wait3," + walk + "," + park +
                 "empty-handed," + take + ",wait3," + park + "taken," + c.put_down + ",wait3," +
                 park + "put-down"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(kAtariTitled.catalogue),
             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        // The mirror, resurrect, then the two floor clicks.
        const std::vector<std::string> results = pointer_results(r.err);
        ASSERT_EQ(results.size(), 4u) << r.err;
        for (size_t i = 2; i < results.size(); ++i)
            EXPECT_NE(results[i].find(" 1 "), std::string::npos)
                << "floor click " << i - 2 << ": " << results[i];
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), 3u) << r.err;
        for (const gktest::ProbeMark &m : marks) {
            EXPECT_EQ(m.field("party"), "3,2,2") << m.receipt;
            ASSERT_TRUE(m.has_frame) << r.err;
        }
        EXPECT_EQ(marks[0].field("rqzLeaderHand"), "65535") << marks[0].receipt;
        EXPECT_EQ((unsigned)std::atoi(marks[1].field("rqzLeaderHand").c_str()) & 0x3FFFu, torch)
            << marks[1].receipt;
        EXPECT_EQ(marks[2].field("rqzLeaderHand"), "65535") << marks[2].receipt;
        const std::vector<uint8_t> bare = pointer_square(marks[0].frame);
        EXPECT_NE(pointer_square(marks[1].frame), bare) << "the torch on the pointer";
        EXPECT_EQ(pointer_square(marks[2].frame), bare) << "the pointer without the torch";
    }
}

// After the candidate panel the party moves on. On the Atari ST form the
// generic frame's check of the first input after the panel's hand-over
// finds that frame passed and refuses that one key as stale (it used to
// refuse every key from then on); the Amiga surface makes no such check.
// Two right turns from facing the mirror (west): north on the Atari ST
// form, east on the Amiga one.
TEST_F(RqzHallRecruit, ThePartyMovesOnAfterTheRecruit) {
    const struct {
        const Form &form;
        const char *party;
    } cases[] = {{kAtari, "1,1,0"}, {kAmiga, "1,1,1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form.name);
        int mx = 0, my = 0;
        ASSERT_TRUE(mirror_point(c.form.view_x, &mx, &my));
        const std::string recruited = std::string(kToFirstMirror) + "," + window_click(mx, my) + ",wait3," +
                                      window_click(130, 110) + ",wait3";
        const Run run = play(c.form, recruited + ",tr,wait3,tr,wait3", false);
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "champions"), "1") << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "party"), c.party) << run.r.err;
    }
}

}  // namespace

// Title A as a new player meets it, played through the test build on the
// synthetic edition in a real window (see tk1_play_test.cpp): the keyboard
// route of the hands, the save disk beside the quick save, and what the
// first champion brings to the screen; every key of the dungeon's key list,
// a name typed at the mirror, and the window (F11, a resize by hand); the
// PC edition from a zip or a 7z archive; and the Apple IIGS edition, from
// its mirror to its first steps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/amiga_editions.h"
#include "support/fmtowns_edition.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/x_hand.h"

namespace {

// The hall's two mirrors (see tk1_play_test.cpp): BRAKKA resurrected, then
// ORWENA reincarnated as NOVA; the party ends at (3,5) facing south.
const std::string kRecruit =
    "tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,"
    "tr,tr,click:348:221,click:561:297,click:402:351,click:429:351,click:348:378,click:348:324,click:604:408";
// Out of the hall, over the plate that opens the door east, onto the
// square of the floor objects: scroll, armour, weapon and potion, in the
// order G picks them up.
const std::string kToTheObjects = ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up";
// The leader's ready hand in window coordinates.
const std::string kReadyHand = "click:80:49";

std::vector<std::string> trace_lines(const gktest::PlayResult &r, const std::string &prefix) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < r.run.err.size()) {
        size_t end = r.run.err.find('\n', at);
        if (end == std::string::npos) end = r.run.err.size();
        const std::string line = r.run.err.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The actions of a --debug run, as `action="..." outcome="..."`, in order.
std::vector<std::string> action_outcomes(const gktest::PlayResult &r) {
    std::vector<std::string> outcomes;
    for (const std::string &l : trace_lines(r, "glimmerak: game-action")) {
        const size_t at = l.find(" action=\""), end = l.find(" party=");
        if (at != std::string::npos && end != std::string::npos) outcomes.push_back(l.substr(at + 1, end - at - 1));
    }
    return outcomes;
}

class Tk1NewPlayer : public ::testing::Test {
protected:
    // One display and one edition for the suite: each run opens a window
    // of its own on the display and reads the edition without changing
    // it; what a test writes goes to folders of its own.
    static void SetUpTestSuite() {
        s_display_ = new gktest::XvfbDisplay;
        s_folder_ = new gktest::PlayFolder;
    }
    static void TearDownTestSuite() {
        delete s_folder_;
        s_folder_ = nullptr;
        delete s_display_;
        s_display_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(display_.ok()) << display_.error();
        ASSERT_TRUE(folder_.ok);
    }

    static gktest::XvfbDisplay *s_display_;
    static gktest::PlayFolder *s_folder_;
    const gktest::XvfbDisplay &display_ = *s_display_;
    const gktest::PlayFolder &folder_ = *s_folder_;
};

gktest::XvfbDisplay *Tk1NewPlayer::s_display_ = nullptr;
gktest::PlayFolder *Tk1NewPlayer::s_folder_ = nullptr;

// G puts the potion in the mouse hand; U then drinks it, though the ready
// hand holds the scroll, which cannot be used. With nothing at all in any
// hand U says the hands are empty.
TEST_F(Tk1NewPlayer, GThenUDrinksThePotionJustPickedUp) {
    const std::string script = kRecruit + kToTheObjects + ",use,g," + kReadyHand + ",g,down,p,up,g,down,p,up,g,use";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    const std::vector<std::string> outcomes = action_outcomes(a);
    ASSERT_GE(outcomes.size(), 2u) << a.run.err;
    const std::vector<std::string> uses = [&] {
        std::vector<std::string> u;
        for (const std::string &o : outcomes)
            if (o.rfind("action=\"USE\"", 0) == 0) u.push_back(o);
        return u;
    }();
    const std::vector<std::string> expected = {"action=\"USE\" outcome=\"HANDS ARE EMPTY\"",
                                               "action=\"USE\" outcome=\"POTION CONSUMED\""};
    EXPECT_EQ(uses, expected) << a.run.err;
    // The swallow, once.
    EXPECT_EQ(std::count_if(a.sounds.begin(), a.sounds.end(),
                            [](const std::string &s) { return s.find(" index=8") != std::string::npos; }),
              1)
        << a.run.err;
}

// The save disk writes the game's own save file (TKSAVE.DAT in the data
// folder) and F5 the quick-save file: after both, each file is there and
// holds its own format, so neither replaced the other.
TEST_F(Tk1NewPlayer, TheSaveDiskAndTheQuickSaveKeepTheirOwnFiles) {
    gktest::TempDir data;
    const std::string disk = data.path() + "/Glimmerak/saves/tk1/TKSAVE.DAT";
    const std::string quick = data.file("quick.sav");
    // The inventory's disk (184, 40) in window coordinates; Enter answers
    // SAVE GAME.
    const std::string script = kRecruit + ",key:i,click:545:109,enter,key:i,key:f5";
    const gktest::PlayResult a = gktest::play_probe(
        display_, folder_, script, 2, {"XDG_DATA_HOME=" + data.path(), "GLIMMERAK_QUICKSAVE_PATH=" + quick},
        {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    const std::vector<std::string> outcomes = action_outcomes(a);
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), "action=\"SAVE\" outcome=\"GAME SAVED\""), outcomes.end())
        << a.run.err;
    std::string disk_bytes, quick_bytes;
    ASSERT_TRUE(gktest::read_file(disk, &disk_bytes)) << a.run.err;
    ASSERT_TRUE(gktest::read_file(quick, &quick_bytes)) << a.run.err;
    EXPECT_NE(disk_bytes, quick_bytes);
    // The quick save is the program's own snapshot; the save disk's file
    // resumes from the command line on the square it was written on.
    const gktest::PlayResult c = gktest::play_probe(display_, folder_, "", 0, {}, {"--save", disk});
    ASSERT_EQ(c.run.exit_code, 0) << c.describe();
    EXPECT_EQ(c.field("party"), "3,5,2") << c.receipt;
    EXPECT_EQ(c.field("champions"), "2") << c.receipt;
}

// The spell area (x 224-319, y 42-74 of the picture) is black before
// anyone joins and shows the caster's tab and runes as soon as the first
// champion has joined, before any rune key; the golden holds the picture.
TEST_F(Tk1NewPlayer, TheRunePanelShowsOnceTheFirstChampionJoins) {
    const std::string to_the_mirror = "tr,up,sl,up,up,up,tl,up,tl";
    auto lit_pixels = [](const gktest::Image &frame) {
        const size_t bytes = frame.pixels.size() / ((size_t)frame.width * frame.height);
        int lit = 0;
        for (int y = 42; y < 75; ++y)
            for (int x = 224; x < 320; ++x) {
                const size_t at = ((size_t)y * frame.width + x) * bytes;
                if (frame.pixels[at] || frame.pixels[at + 1] || frame.pixels[at + 2]) ++lit;
            }
        return lit;
    };
    const std::string join = ",click:348:221,click:399:297";
    const gktest::PlayResult joined =
        gktest::play_probe(display_, folder_, to_the_mirror + ",mark:before" + join);
    ASSERT_EQ(joined.run.exit_code, 0) << joined.describe();
    ASSERT_EQ(joined.marks.size(), 1u) << joined.describe();
    const gktest::ProbeMark &before = joined.marks[0];
    ASSERT_TRUE(before.has_frame) << joined.describe();
    ASSERT_EQ(before.frame.width, 320);
    EXPECT_EQ(lit_pixels(before.frame), 0);

    EXPECT_EQ(joined.field("champions"), "1") << joined.receipt;
    ASSERT_TRUE(joined.has_frame) << joined.describe();
    EXPECT_GT(lit_pixels(joined.frame), 200);
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/new-player-rune-panel-after-joining", joined.frame));
}

// The dialogs' messages are centred on the view's middle and broken where
// the text breaks, their two lines apart: the wall text east of the start
// room, read with Enter, shows its two lines as written; the save disk's
// question stays inside the view, on two lines; the first mirror, its
// champion taken (Enter, Enter), read with Enter again shows whose mirror
// it was, the name over the title, inside the box (not the record's
// letters running out of it).
TEST_F(Tk1NewPlayer, DialogMessagesAreCentredAndBrokenWhereTheTextBreaks) {
    const struct {
        const char *name, *script;
    } cases[] = {
        {"new-player-wall-text-read", "up,wait:6,up,up,up,tl,enter"},
        {"new-player-save-disk-question", nullptr},
        {"new-player-emptied-mirror", "tr,up,sl,up,up,up,tl,up,tl,enter,wait:4,enter,wait:4,enter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = c.script ? c.script : kRecruit + ",key:i,click:545:109";
        const gktest::PlayResult r = gktest::play_probe(display_, folder_, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/tk1/") + c.name, r.frame));
    }
}

// Esc in a new game asks the same every time, on every edition, however
// long the party has stood (its first tick or 150 ticks on): the game is
// not saved, and the question offers SAVE AND QUIT, QUIT and CANCEL. The
// arrow lights QUIT (its caption in the highlight's colour, the picture a
// golden on the FM Towns edition, the first choice of two lines no longer
// pasted over the third), and Enter then leaves for the launcher without
// writing a save.
TEST_F(Tk1NewPlayer, TheLeaveQuestionIsTheSameEveryTimeAndLeavesWithoutSaving) {
    struct Edition {
        const char *name;
        std::string folder, catalogue;
        bool ok;
    };
    gktest::TempDir media;
    Edition editions[] = {
        {"pc", folder_.edition, folder_.catalogue, true},
        {"fmtowns", media.file("fmtowns"), media.file("fmtowns.catalogue"), false},
        {"amiga36", media.file("amiga36"), media.file("amiga36.catalogue"), false},
    };
    editions[1].ok = gktest::write_fmtowns_edition(editions[1].folder, gktest::FmtownsDungeon::Playable) &&
                     gktest::write_file(editions[1].catalogue,
                                        gktest::fmtowns_edition_catalogue_text(gktest::FmtownsDungeon::Playable));
    editions[2].ok = gktest::write_amiga36_edition(editions[2].folder) &&
                     gktest::write_file(editions[2].catalogue, gktest::amiga36_edition_catalogue_text());
    const std::string script = "wait:3,key:escape,wait:1,mark:first,key:escape,wait:150,key:escape,wait:1,mark:late,"
                               "key:right,wait:1,mark:lit,key:return,wait:3,mark:left";
    for (const Edition &e : editions) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(e.ok);
        gktest::TempDir home, shots;
        std::vector<std::string> env = gktest::window_env(display_);
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + e.catalogue, "GLIMMERAK_SKIP_INTRO=1", "HOME=" + home.path(),
                               "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                               "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk1", "--data-dir", e.folder, "--duration", "-1", "--script-ticks", "--debug", "--script", script},
            env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        auto at = [&](const std::string &mark) { return r.err.find("AUTOTEST SCREENSHOT " + mark + ": "); };
        ASSERT_NE(at("left"), std::string::npos) << r.err;
        const std::string first = r.err.substr(0, at("first")), late = r.err.substr(at("first"), at("late") - at("first"));
        for (const std::string &said : {first, late})
            EXPECT_NE(said.find("input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\""), std::string::npos)
                << said;
        EXPECT_NE(r.err.substr(at("late"), at("lit") - at("late")).find("action=\"RETURN\" outcome=\"QUIT\""),
                  std::string::npos)
            << r.err.substr(at("late"));
        const std::string left = r.err.substr(at("lit"), at("left") - at("lit"));
        EXPECT_NE(left.find("input=accept result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER UNSAVED\""),
                  std::string::npos)
            << left;
        EXPECT_NE(left.find("glimmerak: direct game ended; opening the start menu as asked"), std::string::npos) << left;
        // Nothing was written.
        EXPECT_FALSE(gktest::file_exists(home.file(".local/share/Glimmerak/saves/tk1"))) << e.name;
        if (std::string(e.name) == "fmtowns") {
            gktest::Image lit;
            ASSERT_TRUE(gktest::read_bmp(gktest::text_after(r.err, "AUTOTEST SCREENSHOT lit: "), &lit)) << r.err;
            EXPECT_TRUE(gktest::matches_golden("e2e/tk1/new-player-fmtowns-leave-question", lit));
        }
    }
}

// An arrow held down at the leave question moves its mark once, as a tap
// does: the question freezes the game, and a held key read on every frame
// went round the three choices and back within a tap, as if ignored. The
// arrow stays down over two screenshots, each a frame of its own.
TEST_F(Tk1NewPlayer, AnArrowHeldAtTheLeaveQuestionMovesItsMarkOnce) {
    gktest::TempDir home, shots;
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                           "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
    gktest::RunningProgram run({GK_TESTBUILD_EXE_PATH, "--game", "tk1", "--data-dir", folder_.edition, "--duration",
                                "600000", "--script-ticks", "--debug", "--script", "wait:3,key:escape,wait:1,mark:asked"},
                               env);
    ASSERT_TRUE(run.wait_for_err("AUTOTEST SCREENSHOT asked: ")) << run.err();
    ASSERT_NE(run.err().find("input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\""), std::string::npos)
        << run.err();
    const size_t held_at = run.err().size();
    {
        gktest::XHand hand(display_.name(), run.pid());
        ASSERT_EQ(hand.error(), "");
        hand.hold("Left");
        ASSERT_TRUE(run.wait_for_err("input=strafe-left ", held_at)) << run.err();
        size_t from = held_at;
        for (int shot = 0; shot < 2; ++shot) {
            hand.type({"F12"});
            ASSERT_TRUE(run.wait_for_err("\nSCREENSHOT: ", from)) << run.err();
            from = run.err().find("\nSCREENSHOT: ", from) + 1;
        }
        hand.let_go("Left");
        EXPECT_EQ(hand.error(), "");
        hand.ask_to_close();
    }
    const gktest::RunResult r = run.finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string held = r.err.substr(held_at);
    const size_t first = held.find("input=strafe-left ");
    ASSERT_NE(first, std::string::npos) << held;
    EXPECT_NE(held.find("outcome=\"CANCEL\"", first), std::string::npos) << held;
    EXPECT_EQ(held.find("input=strafe-left ", first + 1), std::string::npos) << held;
}

// The program's own run loop (--script-ticks, as a player's window runs):
// V takes the entered runes back and leaves the rune panel standing, its
// runes still there to click; a cast of a single rune is a meaningless
// spell, which the message area says in the game's words, once, on its
// newest row, with nothing of the status line beside it.
TEST_F(Tk1NewPlayer, VLeavesTheRunesToClickAndACastSaysItsMessageOnce) {
    gktest::TempDir out;
    const std::string shots = out.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    // The first rune at (237, 51) of the picture, in window coordinates.
    const std::string script = "wait:3,tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,wait:3,"
                               "rune1,rune4,mark:entered,clear,mark:cleared,click:688:140,wait:2,mark:clicked,"
                               "clear,rune1,cast,wait:3,mark:cast";
    const gktest::RunResult r = gktest::run_testbuild({"--game", "tk1", "--data-dir", folder_.edition, "--duration",
                                                       "-1", "--script-ticks", "--debug", "--script", script},
                                                      env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto frame = [&](const std::string &mark) {
        gktest::Image image;
        EXPECT_TRUE(gktest::read_bmp(gktest::text_after(r.err, "AUTOTEST SCREENSHOT " + mark + ": "), &image)) << mark;
        return image;
    };
    auto between = [&](const std::string &from, const std::string &to) {
        const size_t a = r.err.find("AUTOTEST SCREENSHOT " + from + ": "), b = r.err.find("AUTOTEST SCREENSHOT " + to + ": ");
        return a == std::string::npos || b == std::string::npos ? std::string() : r.err.substr(a, b - a);
    };
    EXPECT_NE(between("entered", "cleared").find("input=spell-clear result=1"), std::string::npos) << r.err;
    EXPECT_NE(between("cleared", "clicked").find("action=\"RUNE\" outcome=\"SYMBOL ENTERED\""), std::string::npos)
        << r.err;
    const gktest::Image entered = frame("entered"), cleared = frame("cleared"), cast = frame("cast");
    EXPECT_NE(entered.pixels, cleared.pixels);
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/new-player-rune-panel-after-v", cleared));
    // Which of the message area's four rows (y 173, 180, 187, 194) hold ink.
    std::string rows;
    for (int row = 0; row < 4; ++row) {
        bool ink = false;
        const size_t bytes = (size_t)cast.bytes_per_pixel();
        for (int y = 173 + 7 * row; y < 180 + 7 * row && y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const size_t at = ((size_t)y * cast.width + x) * bytes;
                ink = ink || cast.pixels[at] || (bytes > 1 && (cast.pixels[at + 1] || cast.pixels[at + 2]));
            }
        rows += ink ? '#' : '.';
    }
    EXPECT_EQ(rows, "...#");
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/new-player-cast-one-message-line", cast));
}

// Every key of the dungeon's key list, pressed in the program's own loop
// (its event pump, as a player's keyboard reaches it), a mark after each:
// what each key did, as --debug writes the input, its answer and the
// party. BRAKKA joins from the first mirror and the mirror behind gives its
// champion to `Enter` on the panel; the party stands at (3,5) facing south,
// a wall ahead and behind, open squares to the sides.
TEST_F(Tk1NewPlayer, EveryKeyOfTheKeyListAnswersInTheDungeon) {
    gktest::TempDir out;
    const std::string shots = out.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    const struct {
        const char *key, *answer;
    } steps[] = {
        {"tab", "input=cycle-champion result=1 action=\"CHAMP\" outcome=\"ACTIVE CHAMPION READY\" party=3,5 dir=2 "
                "active-champion=1"},
        {"tab", "input=cycle-champion result=1 action=\"CHAMP\" outcome=\"ACTIVE CHAMPION READY\" party=3,5 dir=2 "
                "active-champion=0"},
        // W, S, A, D, Q, E; the arrows, Home and End; the keypad's 5, 2, 1,
        // 3, 4 and 6.
        {"w", "input=forward result=1 action=\"FORWARD\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"s", "input=backward result=1 action=\"BACKSTEP\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"a", "input=strafe-left result=1 action=\"STRAFE LEFT\" outcome=\"PARTY MOVED\" party=4,5 dir=2 "},
        {"d", "input=strafe-right result=1 action=\"STRAFE RIGHT\" outcome=\"PARTY MOVED\" party=3,5 dir=2 "},
        {"q", "input=turn-left result=1 action=\"TURN LEFT\" outcome=\"FACING UPDATED\" party=3,5 dir=1 "},
        {"e", "input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=2 "},
        {"up", "input=forward result=1 action=\"FORWARD\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"down", "input=backward result=1 action=\"BACKSTEP\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"left", "input=strafe-left result=1 action=\"STRAFE LEFT\" outcome=\"PARTY MOVED\" party=4,5 dir=2 "},
        {"right", "input=strafe-right result=1 action=\"STRAFE RIGHT\" outcome=\"PARTY MOVED\" party=3,5 dir=2 "},
        {"home", "input=turn-left result=1 action=\"TURN LEFT\" outcome=\"FACING UPDATED\" party=3,5 dir=1 "},
        {"end", "input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=2 "},
        {"kp-5", "input=forward result=1 action=\"FORWARD\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"kp-2", "input=backward result=1 action=\"BACKSTEP\" outcome=\"MOVEMENT BLOCKED\" party=3,5 dir=2 "},
        {"kp-1", "input=strafe-left result=1 action=\"STRAFE LEFT\" outcome=\"PARTY MOVED\" party=4,5 dir=2 "},
        {"kp-3", "input=strafe-right result=1 action=\"STRAFE RIGHT\" outcome=\"PARTY MOVED\" party=3,5 dir=2 "},
        {"kp-4", "input=turn-left result=1 action=\"TURN LEFT\" outcome=\"FACING UPDATED\" party=3,5 dir=1 "},
        {"kp-6", "input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=2 "},
        // Space with no creature nor door in front waits a moment.
        {"space", "input=action result=1 action=\"WAIT\" outcome=\"IDLE TICK ADVANCED\" "},
        {"g", "input=pickup result=1 action=\"PICKUP\" outcome=\"NOTHING TO PICK UP\" "},
        {"p", "input=drop result=1 action=\"DROP\" outcome=\"NOTHING TO DROP\" "},
        {"u", "input=use-item result=1 action=\"USE\" outcome=\"HANDS ARE EMPTY\" "},
        {"i", "input=inventory-toggle result=1 action=\"INVENTORY PANEL\" outcome=\"OPENED\" "},
        {"i", "input=inventory-toggle result=1 action=\"INVENTORY PANEL\" outcome=\"CLOSED\" "},
        {"r", "input=rest-toggle result=1 action=\"REST\" outcome=\"PARTY IS RESTING\" "},
        {"r", "input=rest-toggle result=1 action=\"REST\" outcome=\"PARTY AWAKE\" "},
        {"x", "input=use-stairs result=1 action=\"STAIRS\" outcome=\"NO STAIRS HERE\" "},
        {"shift+1", "input=spell-rune-1 result=1 action=\"RUNE\" outcome=\"SYMBOL ENTERED\" "},
        {"shift+2", "input=spell-rune-2 result=1 action=\"RUNE\" outcome=\"SYMBOL ENTERED\" "},
        {"shift+3", "input=spell-rune-3 result=1 action=\"RUNE\" outcome=\"SYMBOL ENTERED\" "},
        {"v", "input=spell-clear result=1 "},
        // Runes 4-6 of the first rows: the keys reach them, whatever the
        // caster's mana answers.
        {"shift+4", "input=spell-rune-4 "},
        {"shift+5", "input=spell-rune-5 "},
        {"shift+6", "input=spell-rune-6 "},
        {"c", "input=spell-cast "},
        {"ctrl+s", "input=save result=1 action=\"SAVE DISK\" outcome=\"READY\" "},
        {"escape", "input=back result=1 action=\"SAVE DISK\" outcome=\"CANCELLED\" "},
        // Enter reads the writing on the wall in front; Esc puts it away.
        {"return", "input=accept result=1 action=\"INSPECT\" outcome=\"READ TEXT\" "},
        {"escape", "input=back result=1 "},
        {"escape", "input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\" "},
        {"return", "input=accept result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER\" "},
    };
    std::string script = "wait:3,tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,wait:3,tr,tr,wait:2,"
                         "click:348:221,wait:2,key:return,wait:3,mark:joined";
    for (size_t i = 0; i < std::size(steps); ++i)
        script += std::string(",key:") + steps[i].key + ",wait:1,mark:step-" + std::to_string(i);
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    const gktest::RunResult r = gktest::run_testbuild({"--game", "tk1", "--data-dir", folder_.edition, "--duration",
                                                       "-1", "--script-ticks", "--debug", "--script", script},
                                                      env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto at = [&](const std::string &mark) { return r.err.find("AUTOTEST SCREENSHOT " + mark + ": "); };
    ASSERT_NE(at("joined"), std::string::npos) << r.err;
    EXPECT_NE(r.err.substr(0, at("joined")).find("input=accept result=1 action=\"MIRROR\" outcome=\"RESURRECTED\" "
                                                 "party=3,5 dir=2 "),
              std::string::npos)
        << r.err;
    std::string before = "joined";
    for (size_t i = 0; i < std::size(steps); ++i) {
        const std::string mark = "step-" + std::to_string(i);
        SCOPED_TRACE(mark + " key:" + steps[i].key);
        const size_t from = at(before), to = at(mark);
        ASSERT_NE(to, std::string::npos) << r.err.substr(from);
        const std::string said = r.err.substr(from, to - from);
        EXPECT_NE(said.find(steps[i].answer), std::string::npos) << said;
        before = mark;
    }
}

// F11 in the program's own loop: a window the command line made 640x400
// goes to full screen (the virtual display's 1024x768 screen, where the
// presented picture keeps its 16:10 shape at 1024x640) and comes back at
// its size, the presented picture's size at each mark; the settings
// file keeps the window mode and size it had, as the key is for this run
// only (and so is --width).
TEST_F(Tk1NewPlayer, F11SwitchesToFullScreenAndBackForThisRunOnly) {
    gktest::TempDir home, shots;
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "HOME=" + home.path(), "XDG_CONFIG_HOME",
                           "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots.path()});
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk1", "--data-dir", folder_.edition, "--width", "640", "--height", "400", "--duration", "-1",
         "--script-ticks", "--script", "wait:3,mark:windowed,key:f11,wait:5,mark:full,key:f11,wait:5,mark:back"},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<gktest::PresentedMark> marks = gktest::presented_marks(r.err);
    ASSERT_EQ(marks.size(), 3u) << r.err;
    const int sizes[3][2] = {{640, 400}, {1024, 640}, {640, 400}};
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].name);
        ASSERT_TRUE(marks[i].has_picture);
        EXPECT_EQ(marks[i].picture.width, sizes[i][0]);
        EXPECT_EQ(marks[i].picture.height, sizes[i][1]);
    }
    std::string settings;
    ASSERT_TRUE(gktest::read_file(home.file(".config/Glimmerak/startup-menu.toml"), &settings)) << r.err;
    for (const char *line : {"\nwindow_mode_index = 1\n", "\nwindow_width = 960\n", "\nwindow_height = 540\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << settings;
}

// The window's picture rows [top, bottom) of a screenshot, left columns
// [0, right): a strip a golden holds.
gktest::Image strip(const gktest::Image &image, int top, int bottom, int right) {
    const int bytes = image.bytes_per_pixel();
    std::vector<uint8_t> pixels;
    for (int y = top; y < bottom; ++y)
        pixels.insert(pixels.end(), image.pixels.begin() + (std::ptrdiff_t)((size_t)y * image.width * bytes),
                      image.pixels.begin() + (std::ptrdiff_t)(((size_t)y * image.width + right) * bytes));
    return gktest::Image::rgba(right, bottom - top, pixels.data());
}

// Reincarnate by typing, as a player types at a keyboard: at the first
// mirror the panel's reincarnate asks for a name (the champion's box shows
// none meanwhile); "zed", Enter, "the bold"
// and Enter name the champion (in capitals, as the panel writes) and give
// the title; the inventory key then shows "ZED THE BOLD" over the sheet,
// in the screenshot F12 wrote.
TEST_F(Tk1NewPlayer, AReincarnatedChampionIsNamedAndTitledByTyping) {
    gktest::TempDir home, shots;
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "HOME=" + home.path(), "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
    gktest::RunningProgram run({GK_TESTBUILD_EXE_PATH, "--game", "tk1", "--data-dir", folder_.edition, "--duration",
                                "600000", "--script-ticks", "--debug", "--script",
                                "wait:3,tr,up,sl,up,up,up,tl,up,tl,click:348:221,wait:2,click:561:297,wait:3,"
                                "mark:asked"},
                               env);
    ASSERT_TRUE(run.wait_for_err("AUTOTEST SCREENSHOT asked: ")) << run.err();
    EXPECT_NE(run.err().find("action=\"MIRROR\" outcome=\"ENTER NAME\""), std::string::npos) << run.err();
    {
        // While the new name is typed the champion's box shows no name (no
        // word of the program's own): its name tab, x 0-42 and y 0-6, is
        // one colour.
        ASSERT_TRUE(run.wait_for_err("\n", run.err().find("AUTOTEST SCREENSHOT asked: "))) << run.err();
        gktest::Image asked;
        ASSERT_TRUE(gktest::read_bmp(gktest::text_after(run.err(), "AUTOTEST SCREENSHOT asked: "), &asked)) << run.err();
        ASSERT_EQ(asked.width, 320);
        const int bytes = asked.bytes_per_pixel();
        auto at = [&](int x, int y) { return std::memcmp(&asked.pixels[((size_t)y * 320 + x) * bytes], &asked.pixels[0], 3); };
        int inked = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 43; ++x) inked += at(x, y) != 0;
        EXPECT_EQ(inked, 0);
    }
    const size_t typed_at = run.err().size();
    {
        gktest::XHand hand(display_.name(), run.pid());
        ASSERT_EQ(hand.error(), "");
        hand.type({"z", "e", "d", "Return", "t", "h", "e", "space", "b", "o", "l", "d", "Return", "i", "F12"});
        EXPECT_EQ(hand.error(), "");
        ASSERT_TRUE(run.wait_for_err("\nSCREENSHOT: ", typed_at)) << run.err();
        hand.ask_to_close();
    }
    const gktest::RunResult r = run.finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string path = gktest::text_after(r.err.substr(typed_at), "\nSCREENSHOT: ");
    gktest::Image shot;
    ASSERT_TRUE(gktest::read_bmp(path, &shot)) << path << "\n" << r.err;
    ASSERT_EQ(shot.width, 320);
    // The sheet's name line, x 0-223 and y 33-46 of the picture.
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/new-player-typed-name-and-title", strip(shot, 33, 47, 224)));
}

// A window the player resized by hand keeps its size for the next run: the
// window the command line opened at 640x400 is dragged to 800x500 and
// closed, and the settings file holds 800x500; the next run, with no size
// on its command line, opens its window at that size.
TEST_F(Tk1NewPlayer, AWindowResizedByHandKeepsItsSizeForTheNextRun) {
    gktest::TempDir home, shots;
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "HOME=" + home.path(), "XDG_CONFIG_HOME",
                           "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots.path()});
    // The settings' window mode a player picks for a window of his own size.
    ASSERT_EQ(::mkdir(home.file(".config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(home.file(".config/Glimmerak").c_str(), 0755), 0);
    ASSERT_TRUE(gktest::write_file(home.file(".config/Glimmerak/startup-menu.toml"), "window_mode_index = 0\n"));
    {
        // The run waits (its --duration only bounds a run that goes wrong)
        // until its window closes.
        gktest::RunningProgram run({GK_TESTBUILD_EXE_PATH, "--game", "tk1", "--data-dir", folder_.edition, "--width",
                                    "640", "--height", "400", "--duration", "600000", "--script-ticks", "--script",
                                    "wait:3,mark:shown"},
                                   env);
        ASSERT_TRUE(run.wait_for_err("AUTOTEST PRESENTED SCREENSHOT shown: ")) << run.err();
        gktest::XHand hand(display_.name(), run.pid());
        ASSERT_EQ(hand.error(), "");
        hand.resize(800, 500);
        hand.ask_to_close();
        const gktest::RunResult r = run.finish();
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    std::string settings;
    ASSERT_TRUE(gktest::read_file(home.file(".config/Glimmerak/startup-menu.toml"), &settings));
    EXPECT_NE(settings.find("\nwindow_width = 800\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nwindow_height = 500\n"), std::string::npos) << settings;
    env.push_back("GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1");
    const gktest::RunResult next = gktest::run_testbuild(
        {"--game", "tk1", "--data-dir", folder_.edition, "--duration", "-1", "--script-ticks", "--script",
         "wait:3,mark:next"},
        env);
    ASSERT_EQ(next.exit_code, 0) << next.err;
    const std::vector<gktest::PresentedMark> marks = gktest::presented_marks(next.err);
    ASSERT_EQ(marks.size(), 1u) << next.err;
    ASSERT_TRUE(marks[0].has_picture);
    EXPECT_EQ(marks[0].picture.width, 800);
    EXPECT_EQ(marks[0].picture.height, 500);
}

// The program's own run loop (not the boot probe) with --script-ticks: a
// frame is worth one game tick whatever the clock does, so the same script
// gives the same world hash on every tick, run after run; the play log has
// a line for every tick from the first on.
TEST_F(Tk1NewPlayer, ATickLockedScriptReplaysTickForTick) {
    gktest::TempDir out;
    const std::string script = "wait:3," + kRecruit + kToTheObjects + ",g,wait:10,tl,wait:5";
    auto run = [&](const std::string &name) {
        const std::string log = out.file(name);
        std::vector<std::string> env = gktest::window_env(display_);
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                               "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk1", "--data-dir", folder_.edition, "--duration", "-1", "--script-ticks", "--script", script},
            env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::string text;
        EXPECT_TRUE(gktest::read_file(log, &text)) << r.err;
        std::vector<std::string> hashes;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at) == std::string::npos ? text.size() : text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (line.rfind("tick=", 0) == 0) hashes.push_back(line.substr(0, line.find(" hashes=")));
            at = end + 1;
        }
        return hashes;
    };
    const std::vector<std::string> a = run("first.log"), b = run("second.log");
    ASSERT_GT(a.size(), 40u);
    EXPECT_EQ(a, b);
    // Every tick has its line: the party walked and recruited as scripted.
    std::vector<std::string> ticks;
    for (const std::string &l : a) {
        const std::string tick = l.substr(0, l.find(' '));
        if (ticks.empty() || ticks.back() != tick) ticks.push_back(tick);
    }
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], "tick=" + std::to_string(i + 1));
}

// The PC edition's files packed by the system's archivers, a zip and a 7z
// (LZMA2, 7-Zip's own default, which the built-in reader reads without
// --enable-external-archive-tools) of the edition folder: the scan finds
// title A ready with its files inside the archive, and the game starts
// from the archive in the start room, drawn as from the folder (the walk's
// goldens of tk1_play_test.cpp) while the party turns and walks.
TEST_F(Tk1NewPlayer, ThePcEditionPlaysFromAZipOrA7zArchive) {
    const auto have = [](const std::string &tool) {
        return gktest::run_program({"sh", "-c", "command -v " + tool}).exit_code == 0;
    };
    std::string seven_zip;
    for (const char *tool : {"7zz", "7z", "7za"})
        if (seven_zip.empty() && have(tool)) seven_zip = tool;
    const struct {
        const char *name, *file;
        std::string tool;     // "" when none is installed
        std::string pack;     // its command, in the edition folder; $1 is the archive
        const char *package;  // the Debian package holding it
    } cases[] = {
        {"zip", "tk1.zip", have("zip") ? "zip" : "", "zip -qr \"$1\" .", "zip"},
        {"7z", "tk1.7z", seven_zip, seven_zip + " a -t7z \"$1\" . >/dev/null", "7zip"},
    };
    std::string missing;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool.empty()) {
            missing += std::string(missing.empty() ? "" : ", ") + c.name + " (Debian package " +
                       c.package + ")";
            continue;
        }
        // The archive in a folder of its own, away from the edition it was
        // packed from.
        gktest::PlayFolder packed;
        ASSERT_TRUE(packed.ok);
        const gktest::TempDir own;
        const std::string archive = own.file(c.file);
        const std::vector<std::string> pack = {"sh", "-c", "cd \"$0\" && " + c.pack, packed.edition,
                                               archive};
        ASSERT_EQ(gktest::run_program(pack).exit_code, 0);
        packed.edition = archive;

        const gktest::RunResult scan =
            gktest::run_testbuild({"--scan-data", "--data-dir", archive},
                                  {"GLIMMERAK_TEST_CATALOGUE=" + packed.catalogue});
        const std::string report = scan.out + scan.err;
        EXPECT_EQ(scan.exit_code, 0) << report;
        // Title A's row: its name, then its state after the padding.
        bool ready = false;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);)
            ready = ready || (line.rfind("Tarkaneth ", 0) == 0 &&
                              line.find_first_not_of(' ', 9) == line.rfind("READY"));
        EXPECT_TRUE(ready) << report;
        for (const char *file : {"GRAPHICS.DAT", "DUNGEON.DAT"})
            EXPECT_NE(report.find("FOUND  " + archive + "::DATA/" + file), std::string::npos) << report;

        const gktest::PlayResult r =
            gktest::play_probe(display_, packed, "mark:start,tr,mark:turn-right,up,mark:forward");
        EXPECT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("phase"), "tk1-runtime") << r.receipt;
        EXPECT_EQ(r.field("dataDir"), archive) << r.receipt;
        ASSERT_EQ(r.marks.size(), 3u) << r.describe();
        const char *parties[] = {"1,1,1", "1,1,2", "1,2,2"};
        for (size_t i = 0; i < r.marks.size(); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            EXPECT_EQ(m.field("party"), parties[i]) << m.receipt;
            EXPECT_EQ(m.field("map"), "0") << m.receipt;
            ASSERT_TRUE(m.has_frame) << r.describe();
            char golden[64];
            std::snprintf(golden, sizeof golden, "e2e/tk1/walk-%02zu-%s", i, m.name.c_str());
            EXPECT_TRUE(gktest::matches_golden(golden, m.frame)) << golden;
        }
    }
    if (!missing.empty()) GTEST_SKIP() << "not installed, so not packed: " << missing;
}

// The Apple IIGS edition as a player meets it, in one run with a mark after
// each step: Enter at the mirror offers its champion, with the objects before
// the mirror as starting equipment, and Enter again brings the champion into
// the party with what the mirror text gives; then the party turns
// and walks three squares along the corridor, the picture changing with
// each step and turn, and the text on the second square is read out on the
// message rows under the view.
TEST(Tk1IigsPlay, AChampionJoinsFromTheMirrorAndThePartyWalks) {
    const gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const gktest::PlayFolder folder{gktest::IigsEdition{}};
    ASSERT_TRUE(folder.ok);
    const gktest::PlayResult r = gktest::play_probe(
        display, folder,
        "mark:start,enter,mark:chosen,enter,mark:joined,tr,mark:east,up,mark:step-1,up,mark:step-2,up,mark:step-3,"
        "tr,mark:south",
        2, {}, {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    const char *names[] = {"start", "chosen", "joined", "east", "step-1", "step-2", "step-3", "south"};
    ASSERT_EQ(r.marks.size(), std::size(names)) << r.describe();
    const struct {
        const char *party, *champions, *panel;
    } expected[] = {{"1,1,0", "0", "0"}, {"1,1,0", "1", "1"}, {"1,1,0", "1", "0"}, {"1,1,1", "1", "0"},
                    {"2,1,1", "1", "0"}, {"3,1,1", "1", "0"}, {"4,1,1", "1", "0"}, {"4,1,2", "1", "0"}};
    for (size_t i = 0; i < r.marks.size(); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.name, names[i]);
        EXPECT_EQ(m.field("party"), expected[i].party) << m.receipt;
        EXPECT_EQ(m.field("champions"), expected[i].champions);
        EXPECT_EQ(m.field("tk1HocCandidatePanel"), expected[i].panel);
        ASSERT_TRUE(m.has_frame);
        // Every step and turn shows another picture.
        if (i > 0) EXPECT_NE(m.frame.pixels, r.marks[i - 1].frame.pixels);
    }
    // The champion of the mirror text, with the health, stamina and mana
    // its text gives (its statistics are the game view's tests').
    const std::string &chosen = r.marks[1].output, &joined = r.marks[2].output;
    EXPECT_NE(chosen.find("type=champion slot=0 present=1 hp=120/120 stamina=90/90 mana=10/10 "), std::string::npos)
        << chosen;
    EXPECT_NE(joined.find("action=\"MIRROR\" outcome=\"RESURRECTED\""), std::string::npos) << joined;
    // The message rows are empty until the text is read, then hold it.
    auto message_ink = [](const gktest::Image &frame) {
        int ink = 0;
        for (int y = 173; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const size_t bytes = (size_t)frame.bytes_per_pixel(), at = ((size_t)y * frame.width + x) * bytes;
                ink += frame.pixels[at] || (bytes > 1 && (frame.pixels[at + 1] || frame.pixels[at + 2]));
            }
        return ink;
    };
    EXPECT_EQ(message_ink(r.marks[4].frame), 0);
    EXPECT_GT(message_ink(r.marks[5].frame), 50);
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/iigs-candidate-chosen", r.marks[1].frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/iigs-text-read-on-the-second-step", r.marks[5].frame));
}

// The same edition played with the mouse alone: a click on the mirror's
// portrait offers its champion, a click on the candidate's resurrect box
// brings it in, and a click on its action hand in the status box takes the
// dagger into the leader's hand, drawn where the pointer is.
TEST(Tk1IigsPlay, TheMouseBringsTheMirrorsChampionInAndTakesItsDagger) {
    const gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const gktest::PlayFolder folder{gktest::IigsEdition{}};
    ASSERT_TRUE(folder.ok);
    const gktest::PlayResult r = gktest::play_probe(
        display, folder,
        // In window coordinates (x 48 + 2.7 x, y 2.7 y): the portrait at
        // (110, 80), the resurrect box at (120, 100), the action hand at
        // (30, 15), then the pointer off to (160, 150).
        "move:480:405,mark:start,click:345:216,mark:chosen,click:372:270,mark:joined,click:129:41,move:480:405,"
        "mark:held",
        2, {}, {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    const char *names[] = {"start", "chosen", "joined", "held"};
    ASSERT_EQ(r.marks.size(), std::size(names)) << r.describe();
    const struct {
        const char *champions, *panel;
    } expected[] = {{"0", "0"}, {"1", "1"}, {"1", "0"}, {"1", "0"}};
    for (size_t i = 0; i < r.marks.size(); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.name, names[i]);
        EXPECT_EQ(m.field("champions"), expected[i].champions) << m.receipt;
        EXPECT_EQ(m.field("tk1HocCandidatePanel"), expected[i].panel);
        ASSERT_TRUE(m.has_frame);
        if (i > 0) EXPECT_NE(m.frame.pixels, r.marks[i - 1].frame.pixels);
    }
    EXPECT_NE(r.marks[2].output.find("action=\"MIRROR\" outcome=\"RESURRECTED\""), std::string::npos)
        << r.marks[2].output;
}

}  // namespace

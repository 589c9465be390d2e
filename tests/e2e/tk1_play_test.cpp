// Title A played through the program as a player meets it: the test build
// opens the synthetic edition in a real window (Xvfb, SDL's X11 driver, the
// dummy audio driver) and a script of key presses and clicks plays it. A
// scenario is one run with a mark after each named step; the mark's picture
// is compared with its golden, its receipt with the party's place. The
// whole script run twice gives the same world hash after every tick, the
// same picture and the same effects from the audio host, in order.
#include "support/build_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/png_image.h"
#include "support/play_probe.h"

namespace {

struct PlayStep {
    const char *name;    // the golden's name and what a failure names
    const char *script;  // this step's script words, added to the ones before
    const char *party;   // the receipt's party after it: x,y,facing (0 north, 1 east, ...)
    const char *map;
};

// One display and one edition of each variant for the file's tests: each
// run opens a window of its own on the display and reads the edition
// without changing it; what a test writes goes to folders of its own.
const gktest::XvfbDisplay &shared_display() {
    static const gktest::XvfbDisplay display;
    return display;
}

const gktest::PlayFolder &shared_folder(gktest::SyntheticVariant variant) {
    if (variant == gktest::SyntheticVariant::Skirmish) {
        static const gktest::PlayFolder skirmish{gktest::SyntheticVariant::Skirmish};
        return skirmish;
    }
    static const gktest::PlayFolder standard;
    return standard;
}

class Tk1Play : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.ok()) << display_.error();
        ASSERT_TRUE(folder_.ok);
    }

    // Plays `steps` as one script with a mark after each and checks every
    // mark: its receipt gives the party's place and map, its picture the
    // golden "e2e/tk1/<scene>-NN-<name>". Returns the run (its marks in
    // order); `script_out`, when given, receives the marked script for a
    // second run.
    gktest::PlayResult play_steps(const std::string &scene, const std::vector<PlayStep> &steps,
                                  const std::vector<std::string> &env = {},
                                  std::string *script_out = nullptr) {
        std::string script;
        std::vector<std::string> cuts;  // the script up to each step, for what a failure names
        for (const PlayStep &s : steps) {
            if (*s.script) script += (script.empty() ? "" : ",") + std::string(s.script);
            cuts.push_back(script);
            script += (script.empty() ? "mark:" : ",mark:") + std::string(s.name);
        }
        if (script_out) *script_out = script;
        const gktest::PlayResult r = gktest::play_probe(display_, folder_, script, 2, env);
        const std::vector<gktest::ProbeMark> &marks = r.marks;
        EXPECT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(marks.size(), steps.size()) << r.describe();
        for (size_t i = 0; i < steps.size() && i < marks.size(); ++i) {
            const PlayStep &s = steps[i];
            const gktest::ProbeMark &m = marks[i];
            SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\": " + cuts[i]);
            EXPECT_EQ(m.name, s.name);
            EXPECT_EQ(m.field("party"), s.party) << m.receipt;
            EXPECT_EQ(m.field("map"), s.map) << m.receipt;
            EXPECT_TRUE(m.has_frame) << r.describe();
            if (!m.has_frame) continue;
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk1/%s-%02zu-%s", scene.c_str(), i, s.name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame)) << "step \"" << s.name << "\"";
        }
        // The last mark stands where the run ends.
        EXPECT_EQ(r.field("party"), steps.back().party) << r.receipt;
        return r;
    }

    const gktest::XvfbDisplay &display_ = shared_display();
    const gktest::PlayFolder &folder_ = shared_folder(gktest::SyntheticVariant::Standard);
    gktest::TempDir saves_;  // the quick-save file's folder
};

// Twice the same script: the world hash after every tick, the picture at
// the end and the effects played agree.
// `same_frame` false leaves the pictures out, for a run whose frame-rate box
// (shown under --debug) follows the clock.
void expect_same_runs(const gktest::PlayResult &a, const gktest::PlayResult &b, bool same_frame = true) {
    ASSERT_FALSE(a.hashes.empty()) << a.describe();
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i) ASSERT_EQ(a.hashes[i], b.hashes[i]) << "play log line " << i;
    EXPECT_EQ(a.sounds, b.sounds);
    if (!same_frame) return;
    ASSERT_TRUE(a.has_frame && b.has_frame);
    EXPECT_EQ(a.frame.pixels, b.frame.pixels);
}

// Walking and turning every way in the start room, bumping the west wall,
// and the floor plate east of the start opening the door beyond it.
TEST_F(Tk1Play, WalkTurnBumpAndThePlateOpensTheDoor) {
    const std::vector<PlayStep> steps = {
        {"start", "", "1,1,1", "0"},
        {"turn-right", "tr", "1,1,2", "0"},
        {"forward", "up", "1,2,2", "0"},
        {"turn-left", "tl", "1,2,1", "0"},
        {"strafe-left", "sl", "1,1,1", "0"},
        {"backward-into-the-wall", "down", "1,1,1", "0"},
        {"turn-left-again", "tl", "1,1,0", "0"},
        {"strafe-right-onto-the-plate", "sr", "2,1,0", "0"},
        {"face-the-open-door", "tr", "2,1,1", "0"},
        {"backward", "down", "1,1,1", "0"},
    };
    std::string script;
    const gktest::PlayResult a = play_steps("walk", steps, {}, &script);
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    expect_same_runs(a, b);
    // The thud of the bump into the wall, then the plate's switch and the
    // door's rattle while it opens, each on the tick it happened.
    const std::vector<std::string> sounds = {"sound tick=15 index=0", "sound tick=21 index=1",
                                             "sound tick=22 index=2", "sound tick=23 index=2",
                                             "sound tick=24 index=2"};
    EXPECT_EQ(a.sounds, sounds);
}

// Down the open pit in the start room to level 2, round its ring and along
// its corridor to the stairs, up them to level 1, and the door with a button
// east of the plate opened by a click on its button.
TEST_F(Tk1Play, ThePitDownTheStairsUpAndTheDoorButton) {
    // The button of the door in front, in window coordinates: the 320x200
    // picture is shown 2.7 times as large from x 48 in the 960x540 window,
    // and the button lies at x 160-175, y 77-85 of the picture.
    const std::vector<PlayStep> steps = {
        {"face-south", "tr", "1,1,2", "0"},
        {"beside-the-pit", "up", "1,2,2", "0"},
        {"down-the-pit", "up", "1,3,2", "1"},
        {"face-north", "tr,tr", "1,3,0", "1"},
        {"up-the-ring", "up,up", "1,1,0", "1"},
        {"face-the-corridor", "tr", "1,1,1", "1"},
        {"along-the-corridor", "up,up,up,up,up,up,up,up", "9,1,1", "1"},
        {"up-the-stairs", "up", "10,1,3", "0"},
        {"before-the-button-door", "up", "9,1,3", "0"},
        {"press-the-button", "click:499:219", "9,1,3", "0"},
        {"the-door-open", "wait:6", "9,1,3", "0"},
        {"through-the-door-onto-the-plate", "up,up", "7,1,3", "0"},
    };
    std::string script;
    const gktest::PlayResult a = play_steps("levels", steps, {}, &script);
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    expect_same_runs(a, b);
    // The button's switch and the door's rattle while it opens, then the
    // plate beyond it: its switch, and the same door rattling shut.
    const std::vector<std::string> sounds = {"sound tick=57 index=1", "sound tick=57 index=2",
                                             "sound tick=58 index=2", "sound tick=59 index=2",
                                             "sound tick=69 index=1", "sound tick=70 index=2",
                                             "sound tick=71 index=2"};
    EXPECT_EQ(a.sounds, sounds);
}

// Outside the classic chrome the map key shows the level's plan over the
// whole frame: the squares walked so far, the party's marker and arrow.
TEST_F(Tk1Play, TheMapKeyShowsTheLevelWalkedSoFar) {
    const std::vector<PlayStep> steps = {
        {"after-one-step", "up,key:m", "2,1,1", "0"},
    };
    play_steps("map", steps, {"GLIMMERAK_V1_CHROME=0"});
}

// With --fps the program draws the frame-rate box in the dungeon view's
// top-right corner (x 172-219, y 36-46), clear of the leader's name in the
// top row, over the start frame and leaves the rest of it as it was. The
// rate itself follows the clock, so only the box's frame and the picture
// around it are compared.
TEST_F(Tk1Play, TheFrameRateBoxOverTheStartFrame) {
    const gktest::PlayResult r = gktest::play_probe(display_, folder_, "", 2, {}, {"--fps"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    ASSERT_TRUE(r.has_frame) << r.describe();
    gktest::Image start;
    std::string error;
    ASSERT_TRUE(gktest::read_png(std::string(GK_SOURCE_DIR) + "/tests/goldens/e2e/tk1/walk-00-start.png", &start,
                                 &error))
        << error;
    ASSERT_EQ(start.width, r.frame.width);
    ASSERT_EQ(start.height, r.frame.height);
    ASSERT_EQ(start.pixels.size(), r.frame.pixels.size());
    const size_t bytes = start.pixels.size() / ((size_t)start.width * start.height);
    auto pixel = [&](const gktest::Image &image, int x, int y) {
        const size_t at = ((size_t)y * image.width + x) * bytes;
        return std::vector<uint8_t>(image.pixels.begin() + (long)at, image.pixels.begin() + (long)(at + bytes));
    };
    const std::vector<uint8_t> border = pixel(r.frame, 172, 36);
    EXPECT_NE(border, pixel(start, 172, 36));
    for (int y = 0; y < start.height; ++y) {
        for (int x = 0; x < start.width; ++x) {
            const bool box = x >= 172 && x <= 219 && y >= 36 && y <= 46;
            const bool edge = box && (x == 172 || x == 219 || y == 36 || y == 46);
            if (edge) {
                ASSERT_EQ(pixel(r.frame, x, y), border) << x << "," << y;
            } else if (!box) {
                ASSERT_EQ(pixel(r.frame, x, y), pixel(start, x, y)) << x << "," << y;
            }
        }
    }
}

// With GK_ACCESSIBILITY set, each drawn frame leaves its description in
// $HOME/.glimmerak/accessibility.json; the start frame's opens with the
// whole-frame region naming the state, the game as running and level 0.
TEST_F(Tk1Play, TheAccessibilityManifestDescribesTheStartFrame) {
    gktest::TempDir home;
    const gktest::PlayResult r = gktest::play_probe(display_, folder_, "", 2,
                                                    {"HOME=" + home.path(), "GK_ACCESSIBILITY=1"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    std::string text;
    ASSERT_TRUE(gktest::read_file(home.path() + "/.glimmerak/accessibility.json", &text)) << r.describe();
    const size_t first = text.find("\"elements\":[{");
    ASSERT_NE(first, std::string::npos) << text;
    const std::string root =
        "\"elements\":[{\"id\":\"gameplay_root\",\"type\":\"region\",\"label\":"
        "\"GLIMMERAK GAMEPLAY\",\"bounds\":{\"x\":0,\"y\":0,\"w\":320,\"h\":200},"
        "\"enabled\":true, \"value\":\"state=gameplay;active=1;level=0\"}";
    EXPECT_EQ(text.compare(first, root.size(), root), 0) << text;
}

// The hall of champions south of the start room: a click on the first
// mirror brings its champion's inventory up, resurrect lets BRAKKA join;
// turned round, the mirror behind gives ORWENA, who is reincarnated and
// named NOVA on the panel's keyboard. The party ends in the hall at (3,5)
// facing south.
const std::vector<PlayStep> &hall_recruit_steps() {
    // Points of the 320x200 picture, shown 2.7 times as large from x 48 in
    // the window: the mirror at (111, 82), resurrect at (130, 110),
    // reincarnate at (190, 110), the keys N (131, 130), O (141, 130),
    // V (111, 140), A (111, 120) and the OK button (205, 151).
    static const std::vector<PlayStep> steps = {
        {"first-mirror-chosen", "tr,up,sl,up,up,up,tl,up,tl,click:348:221", "3,5,0", "0"},
        {"resurrected", "click:399:297", "3,5,0", "0"},
        {"second-reincarnated-as-nova",
         "tr,tr,click:348:221,click:561:297,click:402:351,click:429:351,click:348:378,click:348:324,click:604:408",
         "3,5,2", "0"},
    };
    return steps;
}

// The script words of `steps`, in order.
std::string script_of(const std::vector<PlayStep> &steps) {
    std::string script;
    for (const PlayStep &s : steps)
        if (*s.script) script += (script.empty() ? "" : ",") + std::string(s.script);
    return script;
}

// The hall's two mirrors through the program; the top row shows both names.
TEST_F(Tk1Play, TwoChampionsJoinFromTheHallMirrors) {
    const std::vector<PlayStep> &steps = hall_recruit_steps();
    const std::vector<gktest::ProbeMark> marks = play_steps("hall", steps).marks;
    ASSERT_EQ(marks.size(), steps.size());
    struct Expected {
        const char *champions, *panel, *ordinal, *slot;
    } expected[] = {{"1", "1", "1", "0"}, {"1", "0", "-1", "-1"}, {"2", "0", "-1", "-1"}};
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(marks[i].field("champions"), expected[i].champions) << marks[i].receipt;
        EXPECT_EQ(marks[i].field("tk1HocCandidatePanel"), expected[i].panel);
        EXPECT_EQ(marks[i].field("tk1HocCandidateOrdinal"), expected[i].ordinal);
        EXPECT_EQ(marks[i].field("tk1HocCandidatePartyIndex"), expected[i].slot);
    }
}

// The hall's presented frame as the test build reports it at exit: in front
// of a champion's mirror the frame carries the mirror's material and is
// admitted with its combined hash; turned along the hall, no mirror is ahead.
TEST_F(Tk1Play, TheHallFrameBeforeAMirrorIsAdmittedWithItsHash) {
    const struct {
        const char *script, *party;
        bool mirror;
    } cases[] = {
        {"tr,up,sl,up,up,up,tl,up,tl", "3,5,0", true},
        {"tr,up,sl,up,up,up,tl,up", "3,5,1", false},
    };
    const std::string key = "TESTBUILD HOC PRESENTED FRAME CONSUMER: ";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const gktest::PlayResult r =
            gktest::play_probe(display_, folder_, c.script, 2, {"GLIMMERAK_TEST_REPORT_HOC_CONSUMER=1"});
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("party"), c.party) << r.receipt;
        const size_t at = r.run.err.find(key);
        ASSERT_NE(at, std::string::npos) << r.run.err;
        const std::string report = r.run.err.substr(at + key.size(), r.run.err.find('\n', at) - at - key.size());
        if (!c.mirror) {
            EXPECT_NE(report.find(" mirror=0 "), std::string::npos) << report;
            continue;
        }
        EXPECT_EQ(report.rfind("valid=1 admitted=1 mirror=1 ", 0), 0u) << report;
        EXPECT_EQ(report.find(" hash=00000000"), std::string::npos) << report;
        EXPECT_NE(report.find(" hash="), std::string::npos) << report;
    }
}

// The lines of the program's --debug trace that start with `prefix`.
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

// The recruited party's first steps, in one run and its repeat: out of the
// hall and over the plate through the door it opens, onto the floor objects;
// the scroll into the ready hand, the armour left on the square behind, the
// weapon into the action hand and the potion drunk from it; then back into
// the start room, where the fixture's group has followed the party, and two
// blows struck at it; the second champion then takes the lead and casts by
// runes while the group's blow kills the first. The program's --debug trace
// names what each input did and the damage each blow dealt.
TEST_F(Tk1Play, ThePartysFirstSteps) {
    // The leader's ready hand at (12, 18) and action hand at (32, 18) of the
    // picture, in window coordinates.
    const std::string ready = "click:80:49", action = "click:134:49";
    const std::string script = script_of(hall_recruit_steps()) +
                               // Out of the hall to the plate, which opens the door east.
                               ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up"
                               // The objects' square: scroll, armour, weapon, potion.
                               ",g," + ready + ",g,down,p,up,g," + action + ",g," + action + ",use," + action +
                               // Back west to the plate, facing the group south of it.
                               ",tl,tl,up,up,up,tl,wait:6,space,wait:4,space"
                               // NOVA leads and casts; the turn after it shows what the
                               // ticks in between did.
                               ",tab,rune1,rune4,rune4,cast,wait:8,tl";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "2,1,1") << a.receipt;
    EXPECT_EQ(a.field("map"), "0");
    EXPECT_EQ(a.field("champions"), "2");

    // What each input did, in the order the script gave them.
    std::vector<std::string> outcomes;
    for (const std::string &l : trace_lines(a, "glimmerak: game-action")) {
        const size_t at = l.find(" action=\"");
        const size_t end = l.find(" party=");
        if (at != std::string::npos && end != std::string::npos) outcomes.push_back(l.substr(at + 1, end - at - 1));
    }
    auto count = [&](const std::string &outcome) { return std::count(outcomes.begin(), outcomes.end(), outcome); };
    EXPECT_EQ(count("action=\"PICKUP\" outcome=\"ITEM IN HAND\""), 4);
    EXPECT_EQ(count("action=\"DROP\" outcome=\"ITEM DROPPED\""), 1);
    EXPECT_EQ(count("action=\"USE\" outcome=\"POTION CONSUMED\""), 1);
    EXPECT_EQ(count("action=\"ATTACK\" outcome=\"STRIKE COMMITTED\""), 2);
    EXPECT_EQ(count("action=\"CHAMP\" outcome=\"ACTIVE CHAMPION READY\""), 1);
    EXPECT_EQ(count("action=\"CAST\" outcome=\"SPELL COMMITTED\""), 1);
    EXPECT_EQ(count("action=\"FORWARD\" outcome=\"MOVEMENT BLOCKED\""), 0);

    // Both blows landed on the group's creature and took health off it.
    std::vector<std::string> blows;
    for (const std::string &l : trace_lines(a, "glimmerak: game-event"))
        if (l.find("type=player-attack") != std::string::npos) blows.push_back(l.substr(l.find(" damage=") + 1));
    const std::vector<std::string> expected_blows = {"damage=2 hp=40->38 from=2,1 to=2,2",
                                                     "damage=3 hp=38->35 from=2,1 to=2,2"};
    EXPECT_EQ(blows, expected_blows) << a.run.err;
    // The group's blows at the party: the first champion's death among them.
    std::vector<std::string> wounds;
    for (const std::string &l : trace_lines(a, "glimmerak: game-event"))
        if (l.find("type=champion-damaged") != std::string::npos) wounds.push_back(l.substr(l.find(" tick=") + 1));
    ASSERT_EQ(wounds.size(), 1u) << a.run.err;
    EXPECT_NE(wounds[0].find(" champion=0 "), std::string::npos) << wounds[0];
    EXPECT_NE(wounds[0].find(" hp=120->0 "), std::string::npos) << wounds[0];
    // The potion swallowed, and the strike of each blow.
    EXPECT_EQ(std::count(a.sounds.begin(), a.sounds.end(), "sound tick=114 index=8"), 1);
    EXPECT_EQ(std::count(a.sounds.begin(), a.sounds.end(), "sound tick=143 index=13"), 1);
    EXPECT_EQ(std::count(a.sounds.begin(), a.sounds.end(), "sound tick=150 index=13"), 1);

    // Again without the trace (and its frame-rate box): the same world hash
    // after every tick and the same sounds, and the picture at the end.
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/first-steps-after-the-spell", b.frame));
}

// The recruited party waits on the plate until the group, which follows it
// from the start, has killed both champions: the game-over box over the
// view and the empty bars in the top row, and a turn after it refused.
// The --debug trace gives each blow; the run without it the picture.
TEST_F(Tk1Play, TheGroupKillsTheWholeParty) {
    const std::string script = script_of(hall_recruit_steps()) + ",tr,up,tr,up,up,up,up,tr,wait:140,tl";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "2,1,1") << a.receipt;
    EXPECT_EQ(a.field("map"), "0");
    EXPECT_EQ(a.field("champions"), "2");
    // The world stood still from the tick the last champion fell.
    EXPECT_EQ(a.field("tk1WorldTick"), "203");

    // The blows that wounded: BRAKKA twice, NOVA once, each champion's last
    // leaving no health.
    std::vector<std::string> wounds;
    for (const std::string &l : trace_lines(a, "glimmerak: game-event"))
        if (l.find("type=champion-damaged") != std::string::npos) {
            const size_t at = l.find(" champion="), end = l.find(" from=");
            wounds.push_back(l.substr(l.find(" tick=") + 1, l.find(" type=") - l.find(" tick=") - 1) +
                             l.substr(at, end - at));
        }
    const std::vector<std::string> expected_wounds = {
        "tick=96 champion=0 outcome=2 attack-power=-1 damage=103 hp=120->17",
        "tick=169 champion=0 outcome=2 attack-power=-1 damage=149 hp=17->0",
        "tick=202 champion=1 outcome=2 attack-power=-1 damage=170 hp=39->0"};
    EXPECT_EQ(wounds, expected_wounds) << a.run.err;
    // The group's misses leave the champion's health as they found it.
    int misses = 0;
    for (const std::string &l : trace_lines(a, "glimmerak: game-event"))
        if (l.find("type=monster-attack") != std::string::npos && l.find(" damage=0 ") != std::string::npos) {
            ++misses;
            const size_t at = l.find(" hp=") + 4, arrow = l.find("->", at);
            EXPECT_EQ(l.substr(at, arrow - at), l.substr(arrow + 2, l.find(' ', arrow) - arrow - 2)) << l;
        }
    EXPECT_GT(misses, 0) << a.run.err;
    // The top row at the end: both champions present, none alive.
    const std::vector<std::string> hud = trace_lines(a, "glimmerak: tk1-hud-state");
    ASSERT_FALSE(hud.empty());
    EXPECT_NE(hud.back().find(" present-mask=0x3 alive-mask=0x0 "), std::string::npos) << hud.back();
    // The turn after the party's death is refused: the party still faces east.
    const std::vector<std::string> actions = trace_lines(a, "glimmerak: game-action");
    ASSERT_FALSE(actions.empty());
    EXPECT_NE(actions.back().find(" tick=203 input=turn-left result=0 "), std::string::npos) << actions.back();
    EXPECT_NE(actions.back().find(" party=2,1 dir=1 "), std::string::npos) << actions.back();

    // Again without the trace (and its frame-rate box): the same world hash
    // after every tick and the same sounds, and the game-over picture.
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/party-dead-game-over", b.frame));
}

// The same fight in the program's own loop, started with --game: once the
// party is dead the game-over box's Esc opens the launcher (the next key
// goes to it), as every way out of a game does, rather than ending the run.
// The loop takes each click a few frames after the one before, as a player
// does.
TEST_F(Tk1Play, EscAtTheGameOverOpensTheLauncher) {
    const std::string script =
        "tr,up,sl,up,up,up,tl,up,tl,click:348:221,wait:3,click:399:297,wait:3,tr,tr,click:348:221,wait:3,"
        "click:561:297,wait:3,click:402:351,wait:2,click:429:351,wait:2,click:348:378,wait:2,click:348:324,wait:2,"
        "click:604:408,wait:3,tr,up,tr,up,up,up,up,tr,wait:250,esc,wait:5,down,wait:2";
    std::vector<std::string> env = gktest::window_env(display_);
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder_.catalogue, "GLIMMERAK_SKIP_INTRO=1",
                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk1", "--data-dir", folder_.edition, "--debug", "--duration", "-1", "--script-ticks", "--script",
         script},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const char *const in_order[] = {
        " present-mask=0x3 alive-mask=0x0 ",
        " input=back result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER\" ",
        "glimmerak: direct game ended; opening the start menu as asked\n",
        "glimmerak: menu-action input=down(2) ",
    };
    size_t at = 0;
    for (const char *line : in_order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.err.substr(at > 4000 ? at - 4000 : 0);
        at = found;
    }
}

// The tick a line of the play log names.
long tick_of(const std::string &line) { return std::stol(line.substr(line.find("tick=") + 5)); }

// The world-hash lines of a marked run's play log up to its mark `name`,
// as the play log of a run ending there has them.
std::vector<std::string> hashes_before(const gktest::PlayResult &r, const std::string &name) {
    std::vector<std::string> lines;
    for (const std::string &l : r.hashes) {
        if (l == "mark " + name) break;
        if (l.rfind("tick=", 0) == 0) lines.push_back(l);
    }
    return lines;
}

// The load in a play log is where the world's tick goes back; the hash it
// gives must be the one the world had on that tick before the save.
// `loaded_at` receives the load's line.
void expect_load_gives_saved_hash(const std::vector<std::string> &log, size_t *loaded_at) {
    size_t loaded = 0;
    for (size_t i = 1; i < log.size() && !loaded; ++i)
        if (tick_of(log[i]) <= tick_of(log[i - 1])) loaded = i;
    ASSERT_NE(loaded, 0u) << "no load in the play log";
    size_t saved = loaded;
    for (size_t i = 0; i < loaded; ++i)
        if (tick_of(log[i]) == tick_of(log[loaded])) saved = i;
    ASSERT_LT(saved, loaded) << log[loaded];
    EXPECT_EQ(log[saved].substr(0, log[saved].find(" hashes=")), log[loaded]);
    *loaded_at = loaded;
}

// A quick save, a few moves, and the quick load: the world comes back with
// the hash it had when it was saved, and so does the picture.
TEST_F(Tk1Play, QuickLoadBringsBackTheSavedWorld) {
    const std::string save = saves_.file("quick.sav");
    const std::vector<std::string> env = {"GLIMMERAK_QUICKSAVE_PATH=" + save};
    const std::vector<PlayStep> steps = {
        {"walk-in", "up,tr", "2,1,2", "0"},
        {"quick-save", "key:f5", "2,1,2", "0"},
        {"move-on", "up,tl,up", "3,2,1", "0"},
        {"quick-load", "key:f9", "2,1,2", "0"},
    };
    const gktest::PlayResult r = play_steps("save", steps, env);
    const std::vector<gktest::ProbeMark> &marks = r.marks;
    ASSERT_EQ(marks.size(), steps.size());
    ASSERT_TRUE(gktest::file_exists(save));

    const std::vector<std::string> log = hashes_before(r, "quick-load");
    size_t loaded = 0;
    ASSERT_NO_FATAL_FAILURE(expect_load_gives_saved_hash(log, &loaded));
    // From there the world goes on as it went on after the save: the ticks
    // after the load are the ticks after the save, and so is the picture.
    const std::vector<std::string> after_save = hashes_before(r, "quick-save");
    const std::vector<std::string> after_load(log.begin() + (long)loaded + 1, log.end());
    ASSERT_FALSE(after_load.empty());
    ASSERT_GE(after_save.size(), after_load.size());
    EXPECT_EQ(std::vector<std::string>(after_save.end() - (long)after_load.size(), after_save.end()), after_load);
    ASSERT_TRUE(marks[1].has_frame && marks[3].has_frame);
    EXPECT_EQ(marks[1].frame.pixels, marks[3].frame.pixels);
}

// The recruited party on the chest's square: the chest picked up and
// opened in the leader's action hand in the inventory, its first object
// (the blade) taken out by a click on its slot and, the inventory closed,
// thrown from the hand by a click in the view's upper half; then a quick
// save, a step back and the quick load, which brings back the party and the
// world as they were at the save.
TEST_F(Tk1Play, ThePartyThrowsFromTheChestThenQuickLoadsTheSave) {
    const std::string save = saves_.file("quick.sav");
    const std::vector<std::string> env = {"GLIMMERAK_QUICKSAVE_PATH=" + save};
    // Points of the picture in window coordinates: the inventory's action
    // hand (70, 94), the chest's first slot (125, 100) and the throw (80, 60),
    // left of the view's middle.
    const std::string script = script_of(hall_recruit_steps()) +
                               ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up,up"
                               ",g,key:i,click:237:254,click:386:270,key:i,click:264:162,wait:2"
                               ",key:f5,down,key:f9";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, env, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "6,1,1") << a.receipt;
    EXPECT_EQ(a.field("map"), "0");
    EXPECT_EQ(a.field("champions"), "2");
    ASSERT_TRUE(gktest::file_exists(save));

    std::vector<std::string> outcomes;
    for (const std::string &l : trace_lines(a, "glimmerak: game-action")) {
        const size_t at = l.find(" action=\""), end = l.find(" party=");
        if (at != std::string::npos && end != std::string::npos) outcomes.push_back(l.substr(at + 1, end - at - 1));
    }
    auto count = [&](const std::string &outcome) { return std::count(outcomes.begin(), outcomes.end(), outcome); };
    // One object picked up (the chest), yet one thrown: the hand held the
    // chest's blade.
    EXPECT_EQ(count("action=\"PICKUP\" outcome=\"ITEM IN HAND\""), 1) << a.run.err;
    EXPECT_EQ(count("action=\"THROW\" outcome=\"THROWN LEFT\""), 1) << a.run.err;
    // The inventory's clicks each traced with their own outcome.
    EXPECT_EQ(count("action=\"INVENTORY PANEL\" outcome=\"OPENED\""), 1) << a.run.err;
    EXPECT_EQ(count("action=\"INVENTORY SLOT\" outcome=\"ITEM PLACED\""), 1) << a.run.err;
    EXPECT_EQ(count("action=\"CHEST SLOT\" outcome=\"ITEM TAKEN\""), 1) << a.run.err;
    EXPECT_EQ(count("action=\"INVENTORY PANEL\" outcome=\"CLOSED\""), 1) << a.run.err;

    size_t loaded = 0;
    ASSERT_NO_FATAL_FAILURE(expect_load_gives_saved_hash(a.hashes, &loaded));

    // Again without the trace (and its frame-rate box): the same world hash
    // after every tick, and the picture after the load.
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script, 2, env);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/party-chest-throw-quick-load", b.frame));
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

// The recruited party on the floor objects' square: the scroll put in the
// backpack and moved one box on, the armour and the weapon packed beside
// it, the potion drunk by a click on the mouth and its flask packed; then
// the inventory's disk saves the game and quits. Started again from the
// command line with that save, the game is back on the same square at the
// same tick, showing the same picture.
TEST_F(Tk1Play, PackDrinkSaveAndQuitThenResumeFromTheCommandLine) {
    // Each run keeps its data folder apart; the save disk writes the game's
    // own save file there, never the quick-save file.
    gktest::TempDir first_data, second_data;
    const std::string first = first_data.path() + "/Glimmerak/saves/tk1/TKSAVE.DAT";
    const std::string second = second_data.path() + "/Glimmerak/saves/tk1/TKSAVE.DAT";
    const std::string quick = saves_.file("quick.sav");
    // Points of the picture in window coordinates: backpack boxes 1-5 at
    // (74, 74), (91, 57), (108, 57), (125, 57) and (142, 57), the mouth
    // (64, 54), the disk (184, 40) and the menu's QUIT GAME (59, 145). The
    // empty flask goes to the backpack before the save: the saved game has
    // no place for an object held in the hand.
    const std::string script = script_of(hall_recruit_steps()) +
                               ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up"
                               ",g,key:i,click:248:200,click:248:200,click:294:154,key:i"
                               ",g,key:i,click:340:154,key:i,g,key:i,click:386:154,key:i"
                               ",g,key:i,click:221:146,click:431:154,click:545:109,click:207:392";
    const gktest::PlayResult a =
        gktest::play_probe(display_, folder_, script, 2,
                           {"XDG_DATA_HOME=" + first_data.path(), "GLIMMERAK_QUICKSAVE_PATH=" + quick}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "5,1,1") << a.receipt;
    const std::vector<std::string> outcomes = action_outcomes(a);
    auto count = [&](const std::string &outcome) { return std::count(outcomes.begin(), outcomes.end(), outcome); };
    EXPECT_EQ(count("action=\"PICKUP\" outcome=\"ITEM IN HAND\""), 4) << a.run.err;
    EXPECT_EQ(count("action=\"INVENTORY SLOT\" outcome=\"ITEM PLACED\""), 5) << a.run.err;
    EXPECT_EQ(count("action=\"INVENTORY SLOT\" outcome=\"ITEM TAKEN\""), 1) << a.run.err;
    EXPECT_EQ(count("action=\"DRINK\" outcome=\"POTION CONSUMED\""), 1) << a.run.err;
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.back(), "action=\"SAVE\" outcome=\"GAME SAVED\"");
    const std::vector<std::string> actions = trace_lines(a, "glimmerak: game-action");
    EXPECT_NE(actions.back().find(" result=2 "), std::string::npos) << actions.back();
    ASSERT_TRUE(gktest::file_exists(first));
    EXPECT_FALSE(gktest::file_exists(quick)) << "the save disk wrote the quick-save file";
    const std::string tick = a.field("tk1WorldTick");

    // Again without the trace: the same world after every tick, the same
    // picture (the view as the menu closed) and the same save.
    const gktest::PlayResult b =
        gktest::play_probe(display_, folder_, script, 2,
                           {"XDG_DATA_HOME=" + second_data.path(), "GLIMMERAK_QUICKSAVE_PATH=" + quick});
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/pack-drink-save-and-quit", b.frame));
    std::string first_bytes, second_bytes;
    ASSERT_TRUE(gktest::read_file(first, &first_bytes));
    ASSERT_TRUE(gktest::read_file(second, &second_bytes));
    EXPECT_TRUE(first_bytes == second_bytes) << "the two runs saved different games";

    // The save resumed from the command line, no frame run after it.
    const gktest::PlayResult c = gktest::play_probe(display_, folder_, "", 0, {}, {"--save", first});
    ASSERT_EQ(c.run.exit_code, 0) << c.describe();
    EXPECT_NE(c.run.err.find("RESUME: loaded save from " + first + "\n"), std::string::npos) << c.run.err;
    EXPECT_EQ(c.field("party"), "5,1,1") << c.receipt;
    EXPECT_EQ(c.field("map"), "0");
    EXPECT_EQ(c.field("champions"), "2");
    EXPECT_EQ(c.field("tk1WorldTick"), tick);
    // It shows what the game showed as it quit.
    ASSERT_TRUE(c.has_frame) << c.describe();
    EXPECT_EQ(c.frame.pixels, b.frame.pixels);
}

// The game's own clock: no frame between the script's steps, so each key
// is pressed on the tick after the one before, faster than the party can
// walk. A step keeps the next one back for as many ticks as the slowest
// champion needs: none before anyone joined, two for the recruited party,
// light as it is; a turn waits for nothing; a key pressed too early waits
// in the queue (five at most) and is taken when the two ticks are up; the
// bump into the north wall throws away what was still queued. The world's
// tick counter shows it: the ticks of the trace, and the last one.
TEST_F(Tk1Play, KeysFasterThanThePartyWalksFollowTheStepTicks) {
    const std::string script = script_of(hall_recruit_steps()) + ",tr,up,tr,up,up,up,up,up,up,tr,up,up,wait:4";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 0, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    std::vector<std::string> walk;
    for (const std::string &l : trace_lines(a, "glimmerak: game-action")) {
        if (l.find(" input=pointer-") != std::string::npos) continue;
        const size_t at = l.find(" tick="), end = l.find(" active-champion=");
        walk.push_back(l.substr(at + 1, end - at - 1));
    }
    const std::vector<std::string> expected = {
        // Nobody in the party yet: a step keeps nothing back.
        "tick=1 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=1,1 dir=2",
        "tick=2 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=1,2 dir=2",
        "tick=3 input=strafe-left result=1 action=\"STRAFE LEFT\" outcome=\"PARTY MOVED\" party=2,2 dir=2",
        "tick=4 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,3 dir=2",
        "tick=5 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,4 dir=2",
        "tick=6 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,5 dir=2",
        "tick=7 input=turn-left result=1 action=\"TURN LEFT\" outcome=\"FACING UPDATED\" party=2,5 dir=1",
        "tick=8 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=3,5 dir=1",
        "tick=9 input=turn-left result=1 action=\"TURN LEFT\" outcome=\"FACING UPDATED\" party=3,5 dir=0",
        // The two mirrors' clicks, then two champions walk out of the hall.
        "tick=10 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=1",
        "tick=11 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=2",
        "tick=12 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=3,5 dir=3",
        "tick=13 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,5 dir=3",
        "tick=14 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"FACING UPDATED\" party=2,5 dir=0",
        "tick=15 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,4 dir=0",
        "tick=16 input=forward result=0 action=\"FORWARD\" outcome=\"MOVEMENT COOLDOWN\" party=2,4 dir=0",
        "tick=17 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,3 dir=0",
        "tick=18 input=forward result=0 action=\"FORWARD\" outcome=\"MOVEMENT COOLDOWN\" party=2,3 dir=0",
        "tick=19 input=forward result=1 action=\"FORWARD\" outcome=\"PARTY MOVED\" party=2,2 dir=0",
        "tick=20 input=forward result=0 action=\"FORWARD\" outcome=\"MOVEMENT COOLDOWN\" party=2,2 dir=0",
        // The press queued at 16 is taken now, before this turn.
        "tick=21 input=turn-right result=1 action=\"TURN RIGHT\" outcome=\"PARTY MOVED\" party=2,1 dir=0",
        "tick=22 input=forward result=0 action=\"FORWARD\" outcome=\"MOVEMENT COOLDOWN\" party=2,1 dir=0",
        "tick=23 input=forward result=1 action=\"FORWARD\" outcome=\"MOVEMENT BLOCKED\" party=2,1 dir=0",
    };
    EXPECT_EQ(walk, expected) << a.run.err;
    // The turn queued at 21 went with the bump: the party still faces north.
    EXPECT_EQ(a.field("party"), "2,1,0") << a.receipt;
    EXPECT_EQ(a.field("tk1WorldTick"), "27");

    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script, 0);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
}

// The skirmish variant of the synthetic edition: the same dungeon with a
// group that dies in a couple of blows and an apple on the hall's west
// square. Its scenarios share the standard one's hall and first steps.
// The party starts in a room of its own facing north, with a group three
// squares ahead on each side two squares out: both groups show in the start
// frame in their far pictures (scaled from the near ones) and far colours.
TEST(Tk1FarSidePlay, TheStartFrameShowsTheGroupsOnTheFarSideSquares) {
    const gktest::XvfbDisplay &display = shared_display();
    ASSERT_TRUE(display.ok()) << display.error();
    gktest::PlayFolder folder{gktest::SyntheticVariant::FarSide};
    ASSERT_TRUE(folder.ok);
    const gktest::PlayResult r = gktest::play_probe(display, folder, "");
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    EXPECT_EQ(r.field("party"), "12,10,0") << r.receipt;
    EXPECT_EQ(r.field("map"), "0") << r.receipt;
    ASSERT_TRUE(r.has_frame) << r.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/far-side-groups", r.frame));
}

class Tk1SkirmishPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.ok()) << display_.error();
        ASSERT_TRUE(folder_.ok);
    }

    const gktest::XvfbDisplay &display_ = shared_display();
    const gktest::PlayFolder &folder_ = shared_folder(gktest::SyntheticVariant::Skirmish);
};

// The lines of `r`'s play-probe trace that start with `prefix` and hold `part`.
std::vector<std::string> trace_lines_with(const gktest::PlayResult &r, const std::string &prefix,
                                          const std::string &part) {
    std::vector<std::string> lines;
    for (const std::string &l : trace_lines(r, prefix))
        if (l.find(part) != std::string::npos) lines.push_back(l);
    return lines;
}

// The recruited party arms its leader on the floor objects' square, goes
// back to the plate and faces south, where the group follows it: the first
// press finds nobody in front yet, the next is a blow that takes the
// group's health to nothing, and it is gone from its square: no group left
// on the level, none in the view ahead.
TEST_F(Tk1SkirmishPlay, ThePartyKillsTheGroupUntilItIsGone) {
    const std::string ready = "click:80:49", action = "click:134:49";
    const std::string script = script_of(hall_recruit_steps()) +
                               // Out of the hall, over the plate to the floor objects.
                               ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up"
                               // Scroll into the ready hand, armour left behind, the
                               // weapon into the action hand.
                               ",g," + ready + ",g,down,p,up,g," + action +
                               // Back to the plate facing south, and three presses of the
                               // action key.
                               ",tl,tl,up,up,up,tl,wait:6,space,wait:4,space,wait:4,space,wait:4";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "2,1,2") << a.receipt;
    EXPECT_EQ(a.field("map"), "0");
    EXPECT_EQ(a.field("champions"), "2");

    std::vector<std::string> blows;
    for (const std::string &l : trace_lines_with(a, "glimmerak: game-event", "type=player-attack"))
        blows.push_back(l.substr(l.find(" damage=") + 1));
    const std::vector<std::string> expected_blows = {"damage=5 hp=5->0 from=2,1 to=2,2"};
    EXPECT_EQ(blows, expected_blows) << a.run.err;
    const std::vector<std::string> outcomes = action_outcomes(a);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "action=\"ATTACK\" outcome=\"STRIKE COMMITTED\""), 1)
        << a.run.err;
    // The strike of the blow, once.
    EXPECT_EQ(std::count(a.sounds.begin(), a.sounds.end(), "sound tick=149 index=13"), 1);
    // Before the last blow the group stood on the level; after it, neither
    // the level's group count nor the creature list holds it.
    const std::vector<std::string> states = trace_lines(a, "glimmerak: game-state");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.back().find(" active-map-groups=0 "), std::string::npos) << states.back();
    const std::vector<std::string> creatures = trace_lines(a, "glimmerak: game-entity game=tk1 type=monster");
    ASSERT_FALSE(creatures.empty()) << a.run.err;
    EXPECT_NE(creatures.back().find(" hp=5 "), std::string::npos) << creatures.back();
    const size_t last_creature = a.run.err.rfind("glimmerak: game-entity game=tk1 type=monster");
    const size_t killing_blow = a.run.err.find("hp=5->0");
    ASSERT_NE(killing_blow, std::string::npos);
    EXPECT_LT(last_creature, killing_blow);

    // Again without the trace: the same world after every tick and the same
    // sounds, and the empty square in front.
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/skirmish-group-gone", b.frame));
}

// A lone champion, resurrected from the first mirror, takes the weapon
// from the floor objects and meets the group in the corridor, where it
// stands and lets the group strike for a while before it strikes back. The
// group's blows stay in the weak creature's range (a few dozen at most, far
// below the champion's 120 health: its fixture creature dealt 149), and two
// blows kill it: the group is gone and the champion lives.
TEST_F(Tk1SkirmishPlay, ALoneChampionOutlastsTheGroup) {
    std::string script = "tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,tr,tr"
                         ",tr,up,tr,up,up,up,up,tr,wait:6,up,up,up,g,click:80:49,g,down,p,up,g,click:134:49"
                         ",tl,tl,up,up,up,wait:100";
    for (int i = 0; i < 3; ++i) script += ",space,wait:6";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("champions"), "1") << a.receipt;

    const std::vector<std::string> blows =
        trace_lines_with(a, "glimmerak: game-event", "type=monster-attack");
    ASSERT_GE(blows.size(), 4u) << a.run.err;
    for (const std::string &l : blows) {
        const int damage = std::atoi(l.c_str() + l.find(" damage=") + 8);
        EXPECT_GE(damage, 0) << l;
        EXPECT_LE(damage, 45) << l;
    }
    for (const std::string &l : trace_lines_with(a, "glimmerak: game-event", "type=champion-damaged"))
        EXPECT_GT(std::atoi(l.c_str() + l.find("->") + 2), 0) << l;
    const std::vector<std::string> kills =
        trace_lines_with(a, "glimmerak: game-event", "type=player-attack");
    ASSERT_FALSE(kills.empty()) << a.run.err;
    EXPECT_NE(kills.back().find("->0 "), std::string::npos) << kills.back();
    const std::vector<std::string> states = trace_lines(a, "glimmerak: game-state");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.back().find(" active-map-groups=0 "), std::string::npos) << states.back();
}

// The recruited party enters the hall's west square, picks the apple up in
// front of it and, in the inventory, feeds it to the leader by a click on
// the mouth; a second click on the emptied mouth shows the food and water
// bars. The apple is used up: the hand is empty after it.
TEST_F(Tk1SkirmishPlay, TheLeaderEatsTheAppleFromTheHand) {
    // The mouth at (64, 54) of the picture, in window coordinates.
    const std::string mouth = "click:221:146";
    const std::string script =
        script_of(hall_recruit_steps()) + ",tr,up,g,key:i," + mouth + ",wait:4," + mouth + ",wait:2";
    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script, 2, {}, {"--debug"});
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    EXPECT_EQ(a.field("party"), "2,5,3") << a.receipt;
    const std::vector<std::string> outcomes = action_outcomes(a);
    ASSERT_GE(outcomes.size(), 4u) << a.run.err;
    const std::vector<std::string> last(outcomes.end() - 4, outcomes.end());
    const std::vector<std::string> expected = {
        "action=\"PICKUP\" outcome=\"ITEM IN HAND\"", "action=\"INVENTORY PANEL\" outcome=\"OPENED\"",
        "action=\"EAT\" outcome=\"FOOD CONSUMED\"", "action=\"MOUTH\" outcome=\"FOOD/WATER\""};
    EXPECT_EQ(last, expected) << a.run.err;
    // The swallow, once, on the tick of the bite.
    const std::vector<std::string> eat = trace_lines_with(a, "glimmerak: game-action", "action=\"EAT\"");
    ASSERT_EQ(eat.size(), 1u);
    const std::string tick = eat[0].substr(eat[0].find(" tick=") + 6, eat[0].find(" input=") - eat[0].find(" tick=") - 6);
    EXPECT_EQ(a.sounds, std::vector<std::string>{"sound tick=" + tick + " index=8"});

    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    expect_same_runs(a, b, false);
    ASSERT_TRUE(b.has_frame) << b.describe();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk1/skirmish-apple-eaten", b.frame));
}

}  // namespace

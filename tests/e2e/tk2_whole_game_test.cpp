// Title C from start to finish through the test build of the program, on
// each form of the synthetic edition (the DOS folder and zip, the FM Towns
// disc image and its files, the Macintosh CD, the Amiga installer), one
// script over all of them: the start-up and its new game with its first
// champion (chosen at the start area's mirror where the form begins there),
// a step in the open country, Esc's question and back into the game, the
// stairs down to map 1 and the teleporter pair there (on the DOS forms both
// ways and up the stairs again on the way to the door), the entrance door
// opened and closed, an object taken, used and put away, a spell, down the
// stairs and into the pit to map 2, whose creatures come up to the party
// (the party strikes the one ahead; on the Macintosh form it first takes
// up the sword lying where it lands) and strike until its champions fall
// and the game is over, and Esc, the way back to the launcher. The boot probe runs one game tick a frame; with --debug the
// program writes the world's check value at every tick, and a second run of
// the same script gives the same value at every tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/play_probe.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"

namespace {

// Every "game-check" line of a run: tick to the world's check value.
std::map<int, std::string> world_checks(const std::string &err) {
    std::map<int, std::string> out;
    const std::string tag = "glimmerak: game-check game=tk2 tick=";
    size_t at = 0;
    while ((at = err.find(tag, at)) != std::string::npos) {
        at += tag.size();
        const int tick = std::atoi(err.c_str() + at);
        const size_t world = err.find("world=", at);
        const size_t end = err.find('\n', at);
        if (world == std::string::npos || world > end) continue;
        out[tick] = err.substr(world + 6, end - world - 6);
    }
    return out;
}

struct GameRun {
    gktest::RunResult run;
    std::vector<gktest::ProbeMark> marks;
    std::string all() const { return run.out + run.err; }
};

class Tk2WholeGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        std::string error;
        ok_ = gktest::write_tk2_edition(dir_->file("ed"), &error) &&
              gktest::write_tk2_dos_startup(dir_->file("ed/dos")) &&
              gktest::write_file(dir_->file("catalogue.txt"), gktest::tk2_edition_catalogue_text() +
                                                                  gktest::tk2_dos_startup_catalogue_text());
        display_ = new gktest::XvfbDisplay;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ok_);
        ASSERT_TRUE(display_->ok()) << display_->error();
    }

    GameRun play(const std::string &data, const std::string &script, const std::vector<std::string> &extra = {}) {
        gktest::TempDir home, saves;
        GameRun r;
        std::vector<std::string> args = {"--game",   "tk2", "--width", "320",   "--height", "200",
                                         "--debug", "--data-dir", data, "--boot-probe", "--boot-probe-frames", "10",
                                         "--script", script};
        args.insert(args.end(), extra.begin(), extra.end());
        r.run = gktest::run_testbuild(
            args,
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"), "HOME=" + home.path(),
             "GLIMMERAK_TK2_SAVE_ROOT=" + saves.path(), "DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11",
             "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
             "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
        r.marks = gktest::probe_marks(r.run.err);
        return r;
    }

    static gktest::TempDir *dir_;
    static bool ok_;
    static gktest::XvfbDisplay *display_;
};

gktest::TempDir *Tk2WholeGame::dir_ = nullptr;
bool Tk2WholeGame::ok_ = false;
gktest::XvfbDisplay *Tk2WholeGame::display_ = nullptr;

namespace {

// A marked place of a script: the words that lead there, and where the
// party then stands (map, "x,y,facing").
struct Stop {
    const char *name;
    std::string script;
    const char *map, *party;
    bool holds = false;  // the leader's hand holds an object
};

std::string times(int n, const std::string &word) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + word;
    return out;
}

}  // namespace

TEST_F(Tk2WholeGame, FromTheStartMenuToTheGameOverAndBackOnEveryForm) {
    // The way to the entrance door's east side: along row 3 from the start;
    // on the DOS forms by map 1 instead: east along row 3 and south onto
    // the stairs down; below, east and north onto the teleporter pair's
    // square a, which sends the party to b, where a turn sends it back to
    // a; two steps back and six to the side, facing north all the while,
    // onto the stairs up; then off them and west along row 6. Only there do
    // the entrance map's creatures, which stand while the party is below,
    // leave the square south of the door free for the object's step.
    // A form whose party took a second champion from the mirror east of the
    // start faces east: it goes north by side steps, and a wait stands for
    // the turn it saves, so that it meets the creatures as the others do.
    const std::vector<Stop> row3 = {{"before-the-door", "up,tr,up,up,up,up,tr,up,up,tr", "0", "9,5,3"}},
                            row3_east = {{"before-the-door", "sl,wait:10,up,up,up,up,tr,up,up,tr", "0", "9,5,3"}},
                            dos_trip = {
                                {"down-the-stairs", "sl,wait:10," + times(6, "up") + ",tr,up,up,tl,up", "1", "12,5,1"},
                                {"teleported", times(6, "up") + ",tl,up,up", "1", "18,18,0"},
                                {"teleported-back", "tl", "1", "18,3,0"},
                                {"up-the-stairs", "d,d," + times(6, "sl"), "0", "12,5,0"},
                                {"before-the-door", "sr,d,tl,up,up,up,up,tr,up,tl", "0", "9,5,3"},
                            };
    // After the spell, the way down to map 2, ahead of the entrance map's
    // creatures, which by then stand round the party: south down column 9,
    // east and north up column 13, west onto the stairs down; off them by a
    // step aside and one back (a turn or a step back on the stairs would
    // take them up again). The DOS forms have passed the teleporter pair:
    // south and east to the pit, entered going north; the others go on to
    // the pair's square a as the DOS forms did, and from b west and north
    // into the pit. Either way the party lands on map 2 facing north, where
    // map 2's creatures come up to it.
    const std::vector<Stop> dos_below =
                                {
                                    {"down-the-stairs-again",
                                     "up,up,up,tl," + times(4, "up") + ",tl," + times(4, "up") + ",tl,up", "1",
                                     "12,5,3"},
                                    {"into-the-pit", "sl,d,tl," + times(5, "up") + ",tl,up,tl,up", "2", "14,10,0"},
                                },
                            below = {
                                {"down-the-stairs",
                                 times(7, "up") + ",tl," + times(4, "up") + ",tl," + times(8, "up") + ",tl,up", "1",
                                 "12,5,3"},
                                {"teleported", "sl,d,tr,up,tr," + times(5, "up") + ",tl,up,up", "1", "18,18,0"},
                                {"into-the-pit", times(4, "sl") + "," + times(8, "up"), "2", "14,10,0"},
                            };
    const struct Form {
        const char *name;
        std::string data, start;
        std::vector<Stop> to_the_door, down_to_map_two;
        // The party's blows at the creature ahead on map 2: by the action
        // hand's picture (its first command at one press) and by the steps
        // it takes into the creature, which the acting hand strikes. The
        // FM Towns forms' champion, chosen at the mirror ahead of the
        // start, strikes with the sword it took there (the disc image's
        // hand also answers a press); the Macintosh form's, who finds no
        // sword before its mirror, takes one from the floor on landing on
        // map 2 and lays it in its first hand slot by the sheet.
        int hand_blows;
        bool blows;
        // The DOS and Amiga forms' party, whose first champion holds no
        // weapon, takes the swordsman from the mirror east of the start in
        // the time the others wait (a turn and the mirror, leaving it facing
        // east); the action hand pressed is his.
        bool recruits;
        const char *hand;
        // What the party does on landing on map 2 before it waits there.
        std::string arm = "";
    } forms[] = {
        {"dos folder", dir_->file("ed/dos"), "click:tk2-new-game,tr,act", dos_trip, dos_below, 0, true, true,
         "12,156"},
        {"dos zip", dir_->file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip"), "key:enter,tr,act", dos_trip, dos_below, 0,
         true, true, "12,156"},
        {"fmtowns image", dir_->file("ed/fmtowns-image"), "click:tk2-new-game,wait:5,space,wait:2", row3, below, 3,
         true, false, "52,156"},
        {"fmtowns files", dir_->file("ed/fmtowns"), "key:enter,wait:5,space,wait:2", row3, below, 0, true, false,
         "52,156"},
        {"macintosh", dir_->file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"),
         "wait:300,key:enter,wait:20,click:112:100,wait:2", row3, below, 3, true, false, "52,156",
         "key:g,key:i,key:enter,key:i,"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,tr,act",
         row3_east, below, 0, true, true, "12,156"},
    };
    // After each form's start, the party at (5, 5) facing north (east
    // where it took the swordsman): a step north; Esc's question and Esc back; round to the entrance door's east
    // side (9, 5), the door opened and closed; a step south to face the
    // object at (9, 7): taken, used, put away on the party's square; the
    // light spell; down to map 2; there the party waits for its creatures,
    // steps at the one that comes up ahead and presses the action hand
    // three times a cooldown apart, then waits while they strike until the
    // champion falls (a turn there is refused, and shows the fall in the
    // trace); Esc leaves the game over for the launcher (which ends the
    // probe: no mark after it).
    const std::vector<Stop> start = {
        {"outdoors", "up", "0", "5,4,0"},
        {"question", "esc,wait:5", "0", "5,4,0"},
        {"back-in-the-game", "esc,wait:3", "0", "5,4,0"},
    },
                            start_east = {
                                {"outdoors", "sl", "0", "5,4,1"},
                                {"question", "esc,wait:5", "0", "5,4,1"},
                                {"back-in-the-game", "esc,wait:3", "0", "5,4,1"},
                            };
    const std::vector<Stop> at_the_door = {
        {"door-opened", "act,wait:8", "0", "9,5,3"},
        {"door-closed", "act,wait:8", "0", "9,5,3"},
        {"facing-an-object", "tl,up", "0", "9,6,2"},
        {"taken", "key:g", "0", "9,6,2", true},
        {"used", "key:u", "0", "9,6,2", true},
        {"put-away", "key:p", "0", "9,6,2"},
        {"spell", "key:shift+1,key:shift+4,key:c", "0", "9,6,2"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string hand = std::string("click:") + f.hand + ",wait:12";
        hand[hand.find(',')] = ':';
        const std::vector<Stop> the_end = {
            {"fight", f.arm + "wait:100," + times(6, "up") + "," + times(3, hand), "2", "14,10,0"},
            {"game-over", "wait:320,tr", "2", "14,10,0"},
        };
        std::vector<Stop> stops = f.recruits ? start_east : start;
        for (const std::vector<Stop> *part : {&f.to_the_door, &at_the_door, &f.down_to_map_two, &the_end})
            stops.insert(stops.end(), part->begin(), part->end());
        std::string script = f.start + ",mark:started";
        for (const Stop &st : stops) script += "," + st.script + ",mark:" + st.name;
        script += ",esc,wait:2,up,mark:after-esc";
        const GameRun runs[2] = {play(f.data, script), play(f.data, script)};
        for (const GameRun &r : runs) {
            ASSERT_EQ(r.run.exit_code, 0) << r.all();
            ASSERT_EQ(r.marks.size(), stops.size() + 1) << "Esc leaves the game over: no mark after it\n" << r.all();
        }
        const std::vector<gktest::ProbeMark> &m = runs[0].marks;
        EXPECT_EQ(m[0].field("startupActive"), "0") << m[0].receipt;
        EXPECT_EQ(m[0].field("map"), "0");
        EXPECT_EQ(m[0].field("party"), f.recruits ? "5,5,1" : "5,5,0");
        EXPECT_EQ(m[0].field("champions"), f.recruits ? "2" : "1");
        // Every stop where the script leads: the stairs down to map 1, the
        // teleporter pair, the pit to map 2 among them.
        for (size_t i = 0; i < stops.size(); ++i) {
            const gktest::ProbeMark &at = m[i + 1];
            SCOPED_TRACE(stops[i].name);
            EXPECT_EQ(at.name, stops[i].name);
            EXPECT_EQ(at.field("map"), stops[i].map);
            EXPECT_EQ(at.field("party"), stops[i].party);
            EXPECT_EQ(at.field("tk2LeaderHand") != "-1", stops[i].holds) << at.field("tk2LeaderHand");
        }
        const auto mark = [&m](const char *name) -> const gktest::ProbeMark & {
            for (const gktest::ProbeMark &x : m)
                if (x.name == name) return x;
            return m[0];
        };
        const auto tick = [&mark](const char *name) { return std::stoi(mark(name).field("runtimeTick")); };
        // The clock stands while the question is open and runs again after.
        EXPECT_EQ(tick("question"), tick("outdoors"));
        EXPECT_EQ(tick("back-in-the-game"), tick("question") + 13);
        EXPECT_NE(mark("question").output.find("last-ui-outcome=\"UNSAVED\""), std::string::npos);
        // The door's picture changes as it opens and closes.
        EXPECT_NE(mark("door-opened").field("tk2FrameCheck"), mark("before-the-door").field("tk2FrameCheck"));
        EXPECT_NE(mark("door-closed").field("tk2FrameCheck"), mark("door-opened").field("tk2FrameCheck"));
        EXPECT_NE(mark("used").output.find("NO EAT OR DRINK"), std::string::npos) << mark("used").output;
        EXPECT_NE(mark("spell").output.find("last-ui-outcome=\"SPELL CAST\""), std::string::npos)
            << mark("spell").output;
        // The party's blows reach the creature ahead, each traced, and
        // land: the creature takes their damage.
        const std::string &fight = mark("fight").output;
        if (f.hand_blows) {
            EXPECT_EQ(gktest::count_of(fight, std::string("input=pointer-left point=") + f.hand + " result=1 "),
                      f.hand_blows)
                << fight;
        }
        if (f.blows) {
            EXPECT_GT(gktest::count_of(fight, "type=player-attack admitted=1 creature-resolved=1 creature="),
                      f.hand_blows)
                << fight;
            const int landed = gktest::count_of(fight, " hit=1 miss=0 ");
            EXPECT_GE(landed, 1) << fight;
            EXPECT_EQ(gktest::count_of(fight, "type=monster-damaged creature="), landed) << fight;
        }
        // The creatures' blows come off the champion's health until it
        // falls; the game's clock stops there.
        const std::string &end = mark("game-over").output;
        EXPECT_NE(end.find("game-health game=tk2 tick="), std::string::npos) << end;
        EXPECT_NE(end.find("->0 delta=-"), std::string::npos) << end;
        const int over = tick("game-over");
        EXPECT_LT(over, tick("fight") + 320) << "the clock stopped at the fall";
        const std::string after = runs[0].all().substr(runs[0].all().find("MARK game-over"));
        EXPECT_NE(after.find("input=back result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
                  std::string::npos)
            << after;
        // Tick by tick the two runs' worlds are the same, every tick of the
        // game written once.
        const std::map<int, std::string> first = world_checks(runs[0].run.err),
                                         second = world_checks(runs[1].run.err);
        EXPECT_EQ(first.size(), (size_t)over) << "ticks 1 to " << over;
        EXPECT_EQ(first, second);
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(runs[1].marks[i].field("tk2Session"), m[i].field("tk2Session")) << m[i].name;
            EXPECT_EQ(runs[1].marks[i].field("tk2FrameCheck"), m[i].field("tk2FrameCheck")) << m[i].name;
        }
    }
}

// The DOS edition's own save (data/wmsave0.dat, in the original format)
// given with --save: the game comes up at the saved square and plays on
// from it, a step taking the party one square on, the same in two runs.
TEST_F(Tk2WholeGame, TheDosEditionsSavePlaysOnFromItsSquare) {
    const std::string script = "wait:2,mark:resumed,up,wait:2,mark:stepped";
    const std::vector<std::string> save = {"--save", dir_->file("ed/dos/data/wmsave0.dat")};
    const GameRun runs[2] = {play(dir_->file("ed/dos"), script, save), play(dir_->file("ed/dos"), script, save)};
    for (const GameRun &r : runs) {
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
    }
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const gktest::ProbeMark &resumed = runs[0].marks[0], &stepped = runs[0].marks[1];
    EXPECT_EQ(resumed.field("startupActive"), "0") << resumed.receipt;
    EXPECT_EQ(resumed.field("map"), "0");
    EXPECT_EQ(resumed.field("party"), std::to_string(at.saved_x) + "," + std::to_string(at.saved_y) + "," +
                                          std::to_string(at.saved_facing));
    EXPECT_EQ(stepped.field("map"), "0");
    EXPECT_EQ(stepped.field("party"), std::to_string(at.saved_x) + "," + std::to_string(at.saved_y + 1) + "," +
                                          std::to_string(at.saved_facing));
    EXPECT_GT(std::stoi(stepped.field("runtimeTick")), std::stoi(resumed.field("runtimeTick")));
    EXPECT_EQ(world_checks(runs[0].run.err), world_checks(runs[1].run.err));
    EXPECT_FALSE(world_checks(runs[0].run.err).empty());
}

}  // namespace

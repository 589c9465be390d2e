// Title D as a player meets it, through the test build in a real window
// (Xvfb, SDL's X11 driver, the dummy audio driver): the synthetic US disc
// from the title screen through the stage select, the Soul Room and the
// forcefield into dungeon 1, then along the dungeon's road (walks, turns and
// sidesteps, the plate and its door, the wall actuator's passage, the
// teleporter, items of each class, the creature in the way) and back to the
// launcher. A road is one run with a mark after each step, each step checked
// for what its own inputs did and its picture against its golden; the
// ISO/WAVE disc reaches the same dungeon picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/veskar_disc_builder.h"

namespace {

namespace vk = gktest::veskar;

// Window points of the probe's 960x540 window (the 320x200 picture 2.7
// times enlarged from x 48), named by the source point they land on.
const char *const kStageRow = "click:400:193";    // (130, 71)
const char *const kMirror1 = "click:483:225";     // (161, 83)
const char *const kForcefield = "click:381:447";  // (123, 165)

struct Road {
    gktest::RunResult run;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> outcomes;  // "ACTION / OUTCOME / x,y,dir" per traced input
    std::vector<std::string> hashes;    // the play log's tick lines
    bool has_frame = false;
    gktest::Image frame;
    std::vector<gktest::ProbeMark> marks;  // the script's marks, with their pictures

    std::string field(const std::string &name) const {
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return "";
    }
};

std::string between(const std::string &line, const std::string &open, char close) {
    const size_t at = line.find(open);
    if (at == std::string::npos) return "";
    const size_t start = at + open.size();
    return line.substr(start, line.find(close, start) - start);
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string join(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

// The traced inputs of a run's error output, as "ACTION / OUTCOME / x,y,dir".
std::vector<std::string> outcomes_of(const std::string &err) {
    std::vector<std::string> out;
    for (const std::string &line : lines_of(err)) {
        if (line.rfind("glimmerak: game-action game=veskar ", 0) != 0) continue;
        const std::string party = between(line, " party=", ' ') + "," + between(line, " dir=", ' ');
        out.push_back(between(line, "action=\"", '"') + " / " + between(line, "outcome=\"", '"') + " / " + party);
    }
    return out;
}

gktest::XvfbDisplay *g_display = nullptr;
gktest::TempDir *g_dir = nullptr;

// One run of the test build on a disc folder ("bin" or "iso") with a script.
Road drive(const std::string &disc, const std::string &script, const std::vector<std::string> &extra = {}) {
    gktest::TempDir out;
    const std::string log = out.file("play.log");
    std::vector<std::string> args = {"--game", "veskar", "--data-dir", g_dir->file(disc), "--boot-probe",
                                     "--boot-probe-frames", "2", "--debug"};
    if (!script.empty()) args.insert(args.end(), {"--script", script});
    args.insert(args.end(), extra.begin(), extra.end());
    Road r;
    r.run = gktest::run_testbuild(
        args, {"DISPLAY=" + g_display->name(), "SDL_VIDEODRIVER=x11",
               "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
               // No session bus: SDL's desktop helpers would wait for one.
               "DBUS_SESSION_BUS_ADDRESS=disabled:",
               // The X client libraries keep allocations the leak checker
               // cannot name; the dummy-driver tests check the program's own.
               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0",
               "GLIMMERAK_TEST_CATALOGUE=" + g_dir->file("veskar.catalogue"),
               "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"), "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
    r.outcomes = outcomes_of(r.run.err);
    r.marks = gktest::probe_marks(r.run.err);  // while the screenshots are there
    for (const std::string &line : lines_of(r.run.err)) {
        const std::string tag = "GLIMMERAK BOOT PROBE READY: ";
        if (line.rfind(tag, 0) == 0) r.fields = gktest::receipt_fields(line.substr(tag.size()));
        const std::string shot = "AUTOTEST SCREENSHOT: ";
        if (line.rfind(shot, 0) == 0) r.has_frame = gktest::read_bmp(line.substr(shot.size()), &r.frame);
    }
    std::string text;
    if (gktest::read_file(log, &text))
        for (const std::string &l : lines_of(text))
            if (l.rfind("tick=", 0) == 0) r.hashes.push_back(l);
    return r;
}

std::string tail_of(const std::string &err) { return err.size() > 3000 ? err.substr(err.size() - 3000) : err; }

// One step of the road: its inputs (added to the road so far), what each
// of them did, and the golden of the picture after it. Without a capture
// bundle a dungeon step shows the control grid on the cleared view with the
// status and the party's square beside it: each its own golden, named
// after the step.
struct Step {
    const char *name;
    std::vector<std::string> inputs;
    std::vector<std::string> outcomes;
    const char *golden = nullptr;
    std::string golden_name() const {
        if (golden) return golden;
        const std::string n = name;
        return n.rfind("dungeon", 0) == 0 ? n : "dungeon-" + n;
    }
};

// The start-up road to dungeon 1: the Soul Room's mirrors chosen by clicks
// and by keys, one released again; three heroes cross the forcefield. A
// click raises its mirror without moving the cursor, which the arrow key
// then moves on from the first mirror to the second.
const std::vector<Step> &startup_steps() {
    static const std::vector<Step> steps = {
        {"title", {}, {}, "title"},
        {"stage-select", {"enter"}, {"STARTUP / STAGE SELECT / 0,0,0"}, "stage-select"},
        {"soul-room",
         {kStageRow, kMirror1, kMirror1, "down", "enter", kMirror1},
         {"STARTUP / SOUL ROOM / 0,0,0", "STARTUP / HERO RESURRECTED / 0,0,0", "STARTUP / HERO RELEASED / 0,0,0",
          "STARTUP / SOUL ROOM CURSOR / 0,0,0", "STARTUP / HERO RESURRECTED / 0,0,0",
          "STARTUP / HERO RESURRECTED / 0,0,0"},
         "soul-room"},
        {"dungeon-entrance", {kForcefield}, {"BOOT / VESKAR READY / 0,0,0"}},
    };
    return steps;
}

// Dungeon 1 (tests/support/veskar_disc_dungeons): the entrance (1,1) facing
// north; items on (2,1) and (1,2), the plate (3,1) opening the door (4,1),
// the teleporter (6,1) to level 1, the wall actuator's square (1,3) beside
// the closed wall (2,3), and a creature on (4,3). A pick-up selects the new
// item; the item key then moves the selection on to the next one carried.
const std::vector<Step> &dungeon_steps() {
    static const std::vector<Step> steps = {
        {"walk",
         {"up", "tr", "sr", "sl", "down", "up", "down", "tl", "tr"},
         {"MOVE / BLOCKED / 1,1,0", "TURN / RIGHT / 1,1,1", "MOVE / VESKAR STEPPED RIGHT / 1,2,1",
          "MOVE / VESKAR STEPPED LEFT / 1,1,1", "MOVE / BLOCKED / 1,1,1", "MOVE / VESKAR ADVANCED / 2,1,1",
          "MOVE / VESKAR STEPPED BACK / 1,1,1", "TURN / LEFT / 1,1,0", "TURN / RIGHT / 1,1,1"}},
        {"items",
         {"tr", "pickup", "key:i", "tl", "pickup", "key:i", "key:i", "drop", "tab", "space"},
         {"TURN / RIGHT / 1,1,2", "ITEM / ITEM PICKED UP / 1,1,2", "ITEM / Rope Gaun / 1,1,2",
          "TURN / LEFT / 1,1,1", "ITEM / ITEM PICKED UP / 1,1,1", "ITEM / Rope Gaun / 1,1,1",
          "ITEM / Sling Bel / 1,1,1", "ITEM / ITEM DROPPED / 1,1,1", "CHAMPION / ACTIVE CHAMPION: MARA / 1,1,1", "WAIT / THE PARTY WAITS / 1,1,1"}},
        {"plate-and-door",
         {"up", "up", "space", "up", "up"},
         {"MOVE / VESKAR ADVANCED / 2,1,1", "MOVE / VESKAR ADVANCED / 3,1,1", "WAIT / THE PARTY WAITS / 3,1,1",
          "MOVE / VESKAR ADVANCED / 4,1,1", "MOVE / VESKAR ADVANCED / 5,1,1"}},
        {"teleporter", {"up"}, {"MOVE / VESKAR ADVANCED / 1,1,1"}},
        {"launcher", {"esc", "enter"}, {"RETURN / UNSAVED / 1,1,1", "RETURN / BACK TO LAUNCHER / 1,1,1"}},
    };
    return steps;
}

// The passage the wall actuator opens, and the creature that holds it.
const std::vector<Step> &passage_steps() {
    static const std::vector<Step> steps = {
        {"wall-actuator",
         {"tr", "tr", "up", "up", "tl", "up"},
         {"TURN / RIGHT / 1,1,1", "TURN / RIGHT / 1,1,2", "MOVE / VESKAR ADVANCED / 1,2,2",
          "MOVE / VESKAR ADVANCED / 1,3,2", "TURN / LEFT / 1,3,1", "MOVE / VESKAR ADVANCED / 2,3,1"}},
        {"creature", {"up", "up"}, {"MOVE / VESKAR ADVANCED / 3,3,1", "MOVE / BLOCKED / 3,3,1"}},
    };
    return steps;
}

// The road so far and then the steps, a mark after each step but the
// last, which the run's end shows (a step may end the game).
std::string marked_script(const std::vector<std::string> &before, const std::vector<Step> &steps,
                          const std::string &group) {
    std::vector<std::string> script = before;
    for (size_t i = 0; i < steps.size(); ++i) {
        script.insert(script.end(), steps[i].inputs.begin(), steps[i].inputs.end());
        if (i + 1 < steps.size()) script.push_back("mark:" + group + "-" + steps[i].name);
    }
    return join(script);
}

// Checks a run of marked_script step by step: each step's own inputs must
// have done what it says, in that order and, after the first step (whose
// mark also follows the road before it), nothing else; its picture must
// match its golden.
void check_steps(const Road &r, const std::vector<Step> &steps, const std::string &group,
                 const std::string &golden_prefix = "") {
    EXPECT_EQ(r.run.exit_code, 0) << tail_of(r.run.err);
    if (r.marks.size() != steps.size() - 1) {
        ADD_FAILURE() << "reached " << r.marks.size() << " of " << steps.size() - 1 << " marks\n" << tail_of(r.run.err);
        return;
    }
    size_t traced = 0;  // the run's traced inputs before the step
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE("step " + group + "/" + step.name);
        const bool last = i + 1 == steps.size();
        std::vector<std::string> mine;
        if (!last) {
            mine = outcomes_of(r.marks[i].output);
        } else if (traced <= r.outcomes.size()) {
            mine.assign(r.outcomes.begin() + static_cast<long>(traced), r.outcomes.end());
        }
        traced += mine.size();
        // The first step's own inputs are the last it traced.
        if (i == 0 && mine.size() >= step.outcomes.size())
            mine.erase(mine.begin(), mine.end() - static_cast<long>(step.outcomes.size()));
        EXPECT_EQ(mine, step.outcomes);
        const bool has_frame = last ? r.has_frame : r.marks[i].has_frame;
        EXPECT_TRUE(has_frame) << tail_of(r.run.err);
        if (has_frame) {
            EXPECT_TRUE(gktest::matches_golden("veskar_road/" + golden_prefix + step.golden_name(),
                                               last ? r.frame : r.marks[i].frame));
        }
    }
}

// Plays the steps after the road so far as one marked run and checks it.
Road play_steps(const std::string &disc, const std::vector<std::string> &before, const std::vector<Step> &steps,
                const std::string &group, const std::vector<std::string> &extra = {},
                const std::string &golden_prefix = "") {
    Road r = drive(disc, marked_script(before, steps, group), extra);
    check_steps(r, steps, group, golden_prefix);
    return r;
}

std::vector<std::string> startup_road();

// The road along dungeon 1 and back to the launcher, marked after each
// step: one run, which the step checks and the repeat check both read.
Road *g_dungeon_road = nullptr;
std::string dungeon_script() { return marked_script(startup_road(), dungeon_steps(), "dungeon"); }
const Road &dungeon_road() {
    if (!g_dungeon_road) g_dungeon_road = new Road(drive("bin", dungeon_script()));
    return *g_dungeon_road;
}

class VeskarRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_display = new gktest::XvfbDisplay;
        g_dir = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(g_dir->file("bin")));
        ASSERT_TRUE(vk::write_us_iso(g_dir->file("iso")));
        ASSERT_TRUE(vk::write_jp(g_dir->file("jp")));
        ASSERT_TRUE(gktest::write_file(g_dir->file("veskar.catalogue"), vk::catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete g_dungeon_road;
        g_dungeon_road = nullptr;
        delete g_dir;
        delete g_display;
        g_dir = nullptr;
        g_display = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(g_display->ok()) << g_display->error(); }
};

std::vector<std::string> startup_road() {
    std::vector<std::string> road;
    for (const Step &s : startup_steps()) road.insert(road.end(), s.inputs.begin(), s.inputs.end());
    return road;
}

TEST_F(VeskarRoad, FromTheTitleIntoDungeonOne) {
    // The probe's own expectations hold at dungeon 1's entrance, where the
    // road ends.
    const Road r = play_steps("bin", {}, startup_steps(), "start",
                              {"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,0",
                               "--boot-probe-expect-champions", "3"});
    // The title step has no inputs: its mark is the disc started and left.
    ASSERT_FALSE(r.marks.empty());
    const gktest::ProbeMark &title = r.marks.front();
    EXPECT_EQ(title.field("veskarTrack01CddaReady"), "1") << tail_of(r.run.err);
    EXPECT_EQ(title.field("startupActive"), "1");
    EXPECT_EQ(r.field("startupActive"), "0");
}

TEST_F(VeskarRoad, AlongDungeonOneAndBackToTheLauncher) {
    check_steps(dungeon_road(), dungeon_steps(), "dungeon");
    play_steps("bin", startup_road(), passage_steps(), "passage");
}

// The same whole road twice: the same traced world hashes, the same
// pictures at every step.
TEST_F(VeskarRoad, TheRoadRepeats) {
    const Road &first = dungeon_road();
    const Road second = drive("bin", dungeon_script());
    ASSERT_EQ(first.run.exit_code, 0) << tail_of(first.run.err);
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.outcomes, second.outcomes);
    ASSERT_FALSE(first.marks.empty());
    ASSERT_EQ(first.marks.size(), second.marks.size()) << tail_of(second.run.err);
    for (size_t i = 0; i < first.marks.size(); ++i) {
        SCOPED_TRACE(first.marks[i].name);
        ASSERT_TRUE(first.marks[i].has_frame && second.marks[i].has_frame);
        EXPECT_EQ(first.marks[i].frame.pixels, second.marks[i].frame.pixels);
    }
    ASSERT_TRUE(first.has_frame && second.has_frame);
    EXPECT_EQ(first.frame.pixels, second.frame.pixels);
}

// The ISO/WAVE disc (no loader receipt) shows the same start-up screens and
// the same dungeon entrance, and its title music is the WAVE track: the
// title is a mark before the road's first input.
TEST_F(VeskarRoad, TheIsoAndWaveDiscReachesTheSameDungeon) {
    const Road entrance = drive("iso", "mark:title," + join(startup_road()),
                                {"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,0"});
    ASSERT_EQ(entrance.run.exit_code, 0) << tail_of(entrance.run.err);
    ASSERT_EQ(entrance.marks.size(), 1u) << tail_of(entrance.run.err);
    const gktest::ProbeMark &title = entrance.marks.front();
    EXPECT_EQ(title.field("veskarTrack01CddaReady"), "1");
    ASSERT_TRUE(title.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_road/title", title.frame));
    ASSERT_TRUE(entrance.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_road/dungeon-entrance", entrance.frame));
}

// Each other disc's Soul Room offers its heroes as the BIN's does: the same
// mirrors raised and released, three heroes across the forcefield, each
// step's picture against that disc's golden.
TEST_F(VeskarRoad, EveryDiscOffersItsHeroes) {
    for (const char *disc : {"iso", "jp"}) {
        SCOPED_TRACE(disc);
        const Road r = play_steps(disc, {}, startup_steps(), std::string("start-") + disc,
                                  {"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,0",
                                   "--boot-probe-expect-champions", "3"},
                                  std::string(disc) + "-");
        EXPECT_EQ(r.field("champions"), "3");
    }
}

// The program's own run loop (not the boot probe), a frame worth one tick:
// into the dungeon and a few steps, twice, with the same world hash on
// every traced tick, and ended by the script.
TEST_F(VeskarRoad, TheProgramsOwnLoopRepeatsTickForTick) {
    gktest::TempDir out;
    const std::string script = "wait:3," + join(startup_road()) + ",wait:3,tr,up,up,wait:5,up,tl";
    auto run = [&](const std::string &name) {
        const std::string log = out.file(name);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "veskar", "--data-dir", g_dir->file("bin"), "--duration", "-1", "--script-ticks", "--script",
             script},
            {"DISPLAY=" + g_display->name(), "SDL_VIDEODRIVER=x11",
             "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
             "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0",
             "GLIMMERAK_TEST_CATALOGUE=" + g_dir->file("veskar.catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
             "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
        EXPECT_EQ(r.exit_code, 0) << tail_of(r.err);
        std::string text;
        EXPECT_TRUE(gktest::read_file(log, &text)) << tail_of(r.err);
        std::vector<std::string> hashes;
        for (const std::string &l : lines_of(text))
            if (l.rfind("tick=", 0) == 0) hashes.push_back(l);
        return hashes;
    };
    const std::vector<std::string> a = run("first.log"), b = run("second.log");
    // Only the dungeon writes hash lines: none would mean the clicks never
    // reached it.
    ASSERT_GE(a.size(), 15u);
    EXPECT_EQ(a, b);
}

}  // namespace

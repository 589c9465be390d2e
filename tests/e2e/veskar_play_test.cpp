// Title D through the test build of the program on the synthetic US disc:
// scripted keys and clicks play the start-up screens into dungeon 1 and
// through its first squares, the traced outcomes say what each did, the
// boot probe's receipt reports the dungeon's world, and the last picture of
// each run matches its golden. The traced runs (--debug) show the rate
// box in the corner; a probe presents once, so it always reads "FPS 0".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"

namespace {

namespace vk = gktest::veskar;

// Clicks are window points: the probe's 960x540 window shows the 320x200
// picture 2.7 times enlarged from x 48. These name the start-up rows and
// the control grid by the source point they land on.
const char *const kStageRow = "click:400:193";             // (130, 71)
const char *const kMirror1 = "click:483:225";              // (161, 83)
const char *const kMirror2 = "click:483:255";              // (161, 94)
const char *const kForcefield = "click:381:447";           // (123, 165)
const char *const kGridForward = "click:686:347";          // (248, 132)
const char *const kHoverTurnRight = "move:789:339";        // (274, 125)

struct Action {
    std::string input, action, outcome;
};

struct Play {
    gktest::RunResult run;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<Action> actions;
    bool has_frame = false;
    gktest::Image frame;
    std::vector<std::string> hashes;  // the play log's "tick=... hash=..." lines
    std::vector<gktest::ProbeMark> marks;   // the script's marks, with their pictures
    std::vector<size_t> hashes_before_mark;  // how many hash lines the log had at each mark

    std::string field(const std::string &name) const {
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return "";
    }
    std::vector<std::string> outcomes() const;
};

std::string quoted(const std::string &line, const std::string &key) {
    const size_t at = line.find(key + "=\"");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return line.substr(start, line.find('"', start) - start);
}

std::string word(const std::string &line, const std::string &key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

// The traced inputs of a run's error output (or of a mark's part of it).
std::vector<Action> actions_of(const std::string &err) {
    std::vector<Action> out;
    size_t at = 0;
    while (at < err.size()) {
        size_t end = err.find('\n', at);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(at, end - at);
        at = end + 1;
        if (line.rfind("glimmerak: game-action game=veskar ", 0) == 0)
            out.push_back({word(line, "input"), quoted(line, "action"), quoted(line, "outcome")});
    }
    return out;
}

std::vector<std::string> outcomes_of(const std::vector<Action> &actions) {
    std::vector<std::string> out;
    for (const Action &a : actions) out.push_back(a.action + " / " + a.outcome);
    return out;
}

std::vector<std::string> Play::outcomes() const { return outcomes_of(actions); }

class VeskarPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(dir_->file("us")));
        ASSERT_TRUE(vk::write_us_iso(dir_->file("iso")));
        ASSERT_TRUE(vk::write_jp(dir_->file("jp")));
        ASSERT_TRUE(gktest::write_file(dir_->file("veskar.catalogue"), vk::catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete startup_;
        startup_ = nullptr;
        delete dungeon_keys_;
        dungeon_keys_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }

    // A run on the disc folder `disc`: "us" (BIN/CUE), "iso" (ISO/WAVE) or
    // "jp" (the Japanese disc).
    static Play play(const std::string &script, const std::vector<std::string> &extra = {},
                     const std::string &disc = "us") {
        gktest::TempDir out;
        const std::string log = out.file("play.log");
        std::vector<std::string> args = {"--game", "veskar", "--data-dir", dir_->file(disc), "--boot-probe",
                                         "--boot-probe-frames", "2", "--debug"};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra.begin(), extra.end());
        Play p;
        p.run = gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("veskar.catalogue"),
                                             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
                                             "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log,
                                             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
        const std::string &err = p.run.err;
        p.actions = actions_of(err);
        p.marks = gktest::probe_marks(err);  // while the screenshots are there
        size_t at = 0;
        while (at < err.size()) {
            size_t end = err.find('\n', at);
            if (end == std::string::npos) end = err.size();
            const std::string line = err.substr(at, end - at);
            at = end + 1;
            const std::string tag = "GLIMMERAK BOOT PROBE READY: ";
            if (line.rfind(tag, 0) == 0) p.fields = gktest::receipt_fields(line.substr(tag.size()));
            const std::string shot = "AUTOTEST SCREENSHOT: ";
            if (line.rfind(shot, 0) == 0) p.has_frame = gktest::read_bmp(line.substr(shot.size()), &p.frame);
        }
        std::string text;
        gktest::read_file(log, &text);
        at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.rfind("tick=", 0) == 0) p.hashes.push_back(line);
            if (line.rfind("mark ", 0) == 0) p.hashes_before_mark.push_back(p.hashes.size());
        }
        return p;
    }
    static std::string to_dungeon() {
        return std::string("enter,") + kStageRow + "," + kMirror1 + "," + kMirror2 + "," + kForcefield;
    }
    // The start-up screens as one run, a mark on the title before any input
    // and one at the stage select: the title test and the stage-select test
    // both read it.
    static const Play &startup_screens() {
        if (!startup_)
            startup_ = new Play(play(std::string("mark:title,enter,key:f5,mark:stage-select,") + kStageRow + "," +
                                     kMirror1 + "," + kMirror1));
        return *startup_;
    }

    // Keys and clicks in the dungeon as one run, a mark after the item key,
    // after the drop and after the walk, then the party turned to the
    // square it dropped the item on and taking it back: the dungeon test
    // and the forcefield test's item name both read it.
    static const Play &dungeon_keys() {
        if (!dungeon_keys_)
            dungeon_keys_ = new Play(play(to_dungeon() + ",key:f5,up,tr,pickup,key:i,mark:item,drop,mark:dropped,tab,"
                                                         "space,tl,tr," +
                                          kGridForward + "," + kHoverTurnRight +
                                          ",mark:walked,tl,tl,mark:facing-the-drop,pickup,mark:taken-back"));
        return *dungeon_keys_;
    }

    static gktest::TempDir *dir_;
    static Play *startup_, *dungeon_keys_;
};

gktest::TempDir *VeskarPlay::dir_ = nullptr;
Play *VeskarPlay::startup_ = nullptr;
Play *VeskarPlay::dungeon_keys_ = nullptr;

TEST_F(VeskarPlay, TheTitleScreenWithItsMusicReady) {
    const Play &p = startup_screens();
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    ASSERT_EQ(p.marks.size(), 2u) << p.run.err;
    const gktest::ProbeMark &title = p.marks[0];
    EXPECT_EQ(title.name, "title");
    EXPECT_EQ(title.field("veskarTrack01CddaReady"), "1");
    // The whole of the synthetic Track 01 is queued while the title shows.
    EXPECT_EQ(title.field("veskarTrack01CddaPlaying"), "1");
    EXPECT_EQ(title.field("veskarTrack01CddaSectorsQueued"), std::to_string(vk::disc().track01.size() / 2352));
    EXPECT_EQ(title.field("startupActive"), "1");
    EXPECT_EQ(title.field("levelLoaded"), "0");
    ASSERT_TRUE(title.has_frame) << p.run.err;
    EXPECT_TRUE(gktest::matches_golden("veskar_play/title", title.frame));
}

// The stage select of a fresh game refuses F5; a stage row opens the Soul
// Room, where a mirror row raises its hero and a second click releases it.
// One run, a mark at the stage select.
TEST_F(VeskarPlay, StageSelectAndSoulRoom) {
    const Play &p = startup_screens();
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    ASSERT_EQ(p.marks.size(), 2u) << p.run.err;
    const gktest::ProbeMark &select = p.marks[1];
    EXPECT_EQ(outcomes_of(actions_of(select.output)),
              (std::vector<std::string>{"STARTUP / STAGE SELECT", "SAVE / VESKAR SAVES AFTER STAGE CLEAR"}));
    // The stage select stops the title music: nothing of it stays queued.
    EXPECT_EQ(select.field("veskarTrack01CddaReady"), "1");
    EXPECT_EQ(select.field("veskarTrack01CddaPlaying"), "0");
    EXPECT_EQ(select.field("veskarTrack01CddaSectorsQueued"), "0");
    ASSERT_TRUE(select.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_play/stage-select", select.frame));

    EXPECT_EQ(p.outcomes(), (std::vector<std::string>{"STARTUP / STAGE SELECT", "SAVE / VESKAR SAVES AFTER STAGE CLEAR",
                                                      "STARTUP / SOUL ROOM", "STARTUP / HERO RESURRECTED",
                                                      "STARTUP / HERO RELEASED"}));
    ASSERT_TRUE(p.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_play/soul-room", p.frame));
}

// Two heroes raised beside the hero, the Soul Room left with Escape and
// opened again (the heroes stay chosen) and the forcefield clicked: the
// party of three stands on dungeon 1's entrance, and the receipt reports
// the loaded world.
TEST_F(VeskarPlay, TheForcefieldEntersDungeonOne) {
    const Play p = play(std::string("enter,") + kStageRow + "," + kMirror1 + "," + kMirror2 + ",key:escape," +
                            kStageRow + "," + kForcefield,
                        {"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,0",
                         "--boot-probe-expect-champions", "3"});
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    EXPECT_EQ(p.field("startupActive"), "0");
    EXPECT_EQ(p.field("veskarDungeonLevelsLoaded"), "4");
    EXPECT_EQ(p.field("veskarSourceObjects"), "15");
    EXPECT_EQ(p.field("veskarSpawnSourceAuthenticated"), "1");
    EXPECT_EQ(p.field("veskarActiveChampion"), "0");
    EXPECT_EQ(p.field("veskarTrack02ItemNameBanks"), "7");

    // The selected item's raw name in the receipt: its length and FNV-1a,
    // at the mark after the item key of the dungeon run.
    const Play &keys = dungeon_keys();
    ASSERT_EQ(keys.run.exit_code, 0) << keys.run.err;
    ASSERT_EQ(keys.marks.size(), 5u) << keys.run.err;
    const gktest::ProbeMark &item = keys.marks[0];
    const std::vector<Action> picked = actions_of(item.output);
    ASSERT_FALSE(picked.empty());
    const std::string name = picked.back().outcome;
    uint32_t fnv = 2166136261u;
    for (unsigned char c : name) fnv = gk_fnv1a32_byte(fnv, c);
    EXPECT_EQ(item.field("veskarSelectedItemNameBytes"), std::to_string(name.size())) << name;
    EXPECT_EQ(item.field("veskarSelectedItemNameFnv1a"), std::to_string(fnv));
    EXPECT_EQ(p.field("veskarSelectedItemNameBytes"), "0") << "nothing selected on arrival";

    // A wrong expectation fails the probe.
    const Play wrong = play(to_dungeon(), {"--boot-probe-expect-party", "2,1,0"});
    EXPECT_NE(wrong.run.exit_code, 0);
}

// In the dungeon: refused and made moves, the grid's FORWARD button, the
// item ahead picked up, named from the disc's names, dropped underfoot; the
// next champion, a wait, and F5 refused. The picture is the cleared frame
// with the grid, the pointed button lit, and what lies underfoot named.
// Turned to the square it was dropped on, the party sees the item named
// ahead and takes the same item back.
TEST_F(VeskarPlay, KeysAndClicksInTheDungeon) {
    const Play &p = dungeon_keys();
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    ASSERT_EQ(p.marks.size(), 5u) << p.run.err;
    std::vector<std::string> dungeon = p.outcomes();
    ASSERT_GE(dungeon.size(), 5u) << p.run.err;
    dungeon.erase(dungeon.begin(), dungeon.begin() + 5);
    EXPECT_EQ(dungeon, (std::vector<std::string>{
                           "SAVE / NO IN-DUNGEON SAVES",
                           "MOVE / BLOCKED",
                           "TURN / RIGHT",
                           "ITEM / ITEM PICKED UP",
                           "ITEM / Sling Bel",
                           "ITEM / ITEM DROPPED",
                           "CHAMPION / ACTIVE CHAMPION: HAKAR",
                           "WAIT / THE PARTY WAITS",
                           "TURN / LEFT",
                           "TURN / RIGHT",
                           "MOVE / VESKAR ADVANCED",
                           "TURN / LEFT",
                           "TURN / LEFT",
                           "ITEM / ITEM PICKED UP",
                       }));
    const gktest::ProbeMark &item = p.marks[0], &dropped = p.marks[1], &walked = p.marks[2];
    const gktest::ProbeMark &facing = p.marks[3], &taken = p.marks[4];
    EXPECT_EQ(dropped.field("party"), "1,1,1");
    EXPECT_EQ(walked.field("party"), "2,1,1");
    EXPECT_EQ(walked.field("veskarActiveChampion"), "1");
    ASSERT_TRUE(walked.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_play/dungeon", walked.frame));
    // Back to the square of the drop: the item lies ahead, named.
    EXPECT_EQ(facing.field("party"), "2,1,3");
    ASSERT_TRUE(facing.has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_play/dungeon-facing-the-drop", facing.frame));
    // Taken back: the same item, now the champion's selected one.
    EXPECT_EQ(taken.field("party"), "2,1,3");
    EXPECT_EQ(taken.field("veskarSelectedItemNameFnv1a"), item.field("veskarSelectedItemNameFnv1a"));
    EXPECT_NE(taken.field("veskarSelectedItemNameBytes"), "0");
}

// The dungeon's other keys: `U` uses what is ahead (nothing usable at the
// start), `Enter`, `Z` and `Space` each wait, and a letter with no meaning
// here (`K`) does nothing at all.
TEST_F(VeskarPlay, TheUseKeyTheWaitKeysAndALetterThatDoesNothing) {
    const Play p = play(to_dungeon() + ",key:u,key:enter,key:z,key:k,space");
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    std::vector<std::string> dungeon = p.outcomes();
    ASSERT_GE(dungeon.size(), 5u) << p.run.err;
    dungeon.erase(dungeon.begin(), dungeon.begin() + 5);
    EXPECT_EQ(dungeon, (std::vector<std::string>{
                           "USE / NOTHING USABLE AHEAD",
                           "WAIT / THE PARTY WAITS",
                           "WAIT / THE PARTY WAITS",
                           "(none) / (none)",
                           "WAIT / THE PARTY WAITS",
                       }));
    EXPECT_EQ(p.field("party"), "1,1,0");
}

// A save given to resume opens the stage select on its continue row: the
// seven stages whole below it, the roster's two lines and the hint under
// the seventh, all inside the panel; Enter there continues.
TEST_F(VeskarPlay, TheStageSelectOfAResumedSave) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));
    const Play p = play("enter,mark:stage-select,enter", {"--save", bram});
    ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
    ASSERT_EQ(p.marks.size(), 1u) << p.run.err;
    ASSERT_TRUE(p.marks[0].has_frame);
    EXPECT_TRUE(gktest::matches_golden("veskar_play/stage-select-continue", p.marks[0].frame));
    EXPECT_EQ(p.outcomes(), (std::vector<std::string>{"STARTUP / STAGE SELECT", "STARTUP / CONTINUE LOADED"}));
}

// The F10 panel over the dungeon, as a player opens it in the program's
// own loop (the probe takes no panel): its display page, then the filter
// and effect pages, which the original presentation locks, their rows each
// in its own line inside the panel, and the cheats.
TEST_F(VeskarPlay, TheF10PanelReadsOnEveryPage) {
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "veskar", "--data-dir", dir_->file("us"), "--script-ticks", "--duration", "-1", "--script",
         to_dungeon() + ",key:f10,wait:2,mark:display,key:tab,wait:1,mark:filters,key:tab,wait:1,mark:effects,"
                        "key:tab,wait:1,mark:cheats"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("veskar.catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char *page : {"display", "filters", "effects", "cheats"}) {
        SCOPED_TRACE(page);
        gktest::Image shot;
        ASSERT_TRUE(gktest::read_bmp(gktest::text_after(r.err, std::string("AUTOTEST SCREENSHOT ") + page + ": "), &shot))
            << r.err;
        EXPECT_TRUE(gktest::matches_golden(std::string("veskar_play/f10-") + page, shot));
    }
}

// The question's CANCEL row (source 160, 118) as a window point.
const char *const kQuestionCancel = "click:480:319";

// In the dungeon no letter leaves and a key with no meaning there does
// nothing (X, Ctrl+S) and writes no outcome; Escape asks the question,
// whose buttons say what they do: Escape again cancels it, down marks
// CANCEL and Enter takes it, a click on CANCEL takes it, and only the
// confirmation leaves. One run a disc, a mark per step; every disc asks
// with the same pictures.
TEST_F(VeskarPlay, OnlyTheAnsweredQuestionLeavesTheDungeon) {
    for (const char *disc : {"us", "iso", "jp"}) {
        SCOPED_TRACE(disc);
        const Play p = play(to_dungeon() + ",key:x,key:ctrl+s,key:c,mark:letters,key:escape,mark:asked,key:escape,"
                                           "mark:cancelled,key:escape,down,mark:marked,enter,mark:stayed,key:escape," +
                                kQuestionCancel + ",mark:clicked,key:escape,enter",
                            {}, disc);
        ASSERT_EQ(p.run.exit_code, 0) << p.run.err;
        ASSERT_EQ(p.marks.size(), 6u) << p.run.err;
        const gktest::ProbeMark &letters = p.marks[0];
        EXPECT_EQ(letters.field("party"), "1,1,0");
        EXPECT_EQ(letters.field("startupActive"), "0");
        // The start-up's five steps, then the three keys, which did nothing
        // and answer nothing.
        const std::vector<std::string> steps = outcomes_of(actions_of(letters.output));
        ASSERT_EQ(steps.size(), 8u) << letters.output;
        EXPECT_EQ(steps[4], "BOOT / VESKAR READY");
        for (size_t i = 5; i < steps.size(); ++i) EXPECT_EQ(steps[i], "(none) / (none)") << "key " << i - 4;

        const gktest::ProbeMark &asked = p.marks[1];
        EXPECT_EQ(outcomes_of(actions_of(asked.output)), (std::vector<std::string>{"RETURN / UNSAVED"}));
        EXPECT_EQ(asked.field("party"), "1,1,0");
        ASSERT_TRUE(asked.has_frame) << p.run.err;
        EXPECT_TRUE(gktest::matches_golden("veskar_play/leave-question", asked.frame));

        struct Step {
            const char *outcomes[3];
        } const after[] = {
            {{"RETURN / CANCELLED"}},
            {{"RETURN / UNSAVED", "RETURN / CANCEL"}},
            {{"RETURN / CANCELLED"}},
            {{"RETURN / UNSAVED", "RETURN / CANCELLED"}},
        };
        for (size_t m = 2; m < 6; ++m) {
            const gktest::ProbeMark &mark = p.marks[m];
            SCOPED_TRACE(mark.name);
            std::vector<std::string> want;
            for (const char *o : after[m - 2].outcomes)
                if (o) want.push_back(o);
            EXPECT_EQ(outcomes_of(actions_of(mark.output)), want);
            EXPECT_EQ(mark.field("party"), "1,1,0");
            EXPECT_EQ(mark.field("startupActive"), "0") << "still in the dungeon";
        }
        // Down marked CANCEL: the box shows the mark where Enter acts.
        ASSERT_TRUE(p.marks[3].has_frame) << p.run.err;
        EXPECT_TRUE(gktest::matches_golden("veskar_play/leave-question-cancel-marked", p.marks[3].frame));
        const std::vector<std::string> all = p.outcomes();
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[all.size() - 2], "RETURN / UNSAVED");
        EXPECT_EQ(all.back(), "RETURN / BACK TO LAUNCHER");
    }
}

// The trace's hash lines carry title D's world: one per step the world may
// take in the dungeon, counted in its own ticks, and the same on a second
// run of the same script. Moves and waits change the hash; the start-up
// screens before the forcefield write none (a mark just before it).
TEST_F(VeskarPlay, TheDungeonWorldHashIsTracedAndRepeats) {
    const std::string script = std::string("enter,") + kStageRow + "," + kMirror1 + "," + kMirror2 +
                               ",mark:before-the-forcefield," + kForcefield + ",tr,pickup,tab,space,tl,up,up,tr,up";
    const Play first = play(script);
    const Play second = play(script);
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    ASSERT_GE(first.hashes.size(), 9u) << first.run.err;
    EXPECT_EQ(first.hashes, second.hashes);

    std::vector<std::string> distinct;
    uint64_t last_tick = 0;
    for (const std::string &line : first.hashes) {
        const uint64_t tick = std::stoull(line.substr(5));
        EXPECT_GE(tick, last_tick) << line;
        last_tick = tick;
        const std::string hash = word(" " + line, "hash");
        EXPECT_EQ(hash.size(), 16u) << line;
        EXPECT_NE(hash, "0000000000000000") << line;
        if (distinct.empty() || distinct.back() != hash) distinct.push_back(hash);
    }
    EXPECT_GE(distinct.size(), 3u) << "moves and turns must change the world hash";
    ASSERT_EQ(first.hashes_before_mark.size(), 1u) << first.run.err;
    EXPECT_EQ(first.hashes_before_mark[0], 0u);
}

}  // namespace

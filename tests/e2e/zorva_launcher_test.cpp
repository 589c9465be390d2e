// Title E from the launcher, as a player meets it: the test build on the
// synthetic disc with no --game, driven by scripts through the launcher's
// cards, its settings and its save browser, one game tick a frame. What the
// game did is read from the --debug lines of its actions: the input, the
// answer, and where the party stands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/zorva_edition.h"
#include "support/zorva_save_fixture.h"

namespace {

// " input=... active-champion=N" of each title E action line, without the
// tick, which counts differently before and after a game starts.
std::vector<std::string> actions_of(const std::string &err) {
    std::vector<std::string> out;
    const std::string tag = "glimmerak: game-action game=zorva ";
    for (size_t at = err.find(tag); at != std::string::npos; at = err.find(tag, at + 1)) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t from = line.find(" input=");
        if (from != std::string::npos) out.push_back(line.substr(from + 1));
    }
    return out;
}

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string tail_of(const std::string &text) {
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

std::string repeat(const char *word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(",") + word;
    return s;
}

class ZorvaLauncher : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        written_ = gktest::write_zorva_edition(dir_->path(), &paths_, &error) &&
                   gktest::write_file(dir_->file("zorva.catalogue"), gktest::synthetic_zorva_catalogue_text());
        if (!written_) write_error_ = error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(written_) << write_error_; }

    gktest::RunResult run(const std::string &script, const std::vector<std::string> &extra = {}) {
        std::vector<std::string> args = {"--data-dir", paths_.cue, "--debug", "--script-ticks",
                                         "--duration", "120000", "--script", script};
        args.insert(args.end(), extra.begin(), extra.end());
        return gktest::run_testbuild(args, {"HOME=" + home_.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                            "GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                            "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue")});
    }

    gktest::TempDir home_;
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    static bool written_;
    static std::string write_error_;
};

gktest::TempDir *ZorvaLauncher::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaLauncher::paths_;
bool ZorvaLauncher::written_ = false;
std::string ZorvaLauncher::write_error_;

// The title E card's road to a launch: the card (below the first), its
// platform, its presentation.
const char *const kCard = "down,enter,enter,enter";
// From the title into a new game and one step east.
const char *const kNewGame = "wait:60,return,return,u,wait:10";

// The card starts title E; Escape in the dungeon, even while the game is
// paused, asks first, and its confirmation goes back to the launcher,
// which stays on title E, and the card starts the same game again. A run
// started with --game opens the launcher on the way back as well, instead
// of ending.
TEST_F(ZorvaLauncher, TheCardStartsTheGameAndTheWayBackLeadsToIt) {
    const std::vector<std::string> first_game = {
        "input=accept result=1 action=\"STARTUP\" outcome=\"ZORVA TITLE\" party=-1,-1 dir=-1 active-champion=-1",
        "input=accept result=1 action=\"ZORVA\" outcome=\"ready\" party=1,1 dir=1 active-champion=-1",
        "input=forward result=1 action=\"MOVE\" outcome=\"ADVANCED\" party=2,1 dir=1 active-champion=-1",
        "input=action result=1 action=\"ZORVA\" outcome=\"PAUSED\" party=2,1 dir=1 active-champion=-1",
        "input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\" party=2,1 dir=1 active-champion=-1",
        "input=accept result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER\" party=2,1 dir=1 active-champion=-1",
    };
    std::vector<std::string> want = first_game;
    want.insert(want.end(), first_game.begin(), first_game.begin() + 2);
    want.push_back("input=turn-right result=1 action=\"TURN\" outcome=\"RIGHT\" party=1,1 dir=2 active-champion=-1");
    // Back in the launcher, a game started from the card finds its options
    // page again, not the launch's notice (its presentation is the next
    // choice); one started with --game finds the main view on its card.
    const std::string back = ",space,back,return,wait:5,wait-scan-complete,";
    const std::string again = ",wait:60,return,return,tr,wait:5";
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string script;
    } cases[] = {
        {"from the card", {}, std::string("wait-scan-complete,") + kCard + "," + kNewGame + back + "enter" + again},
        {"with --game", {"--game", "zorva"}, std::string(kNewGame) + back + "enter,enter,enter" + again},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RunResult r = run(c.script, c.args);
        ASSERT_EQ(r.exit_code, 0) << tail_of(r.err);
        EXPECT_EQ(actions_of(r.err), want) << tail_of(r.err);
        EXPECT_EQ(count_of(r.err, "glimmerak: launch intent game=zorva "), 2u) << tail_of(r.err);
        EXPECT_EQ(count_of(r.err, "direct game ended; exiting"), 0u) << tail_of(r.err);
    }
}

// A save in the per-user folder, chosen in the launcher's save browser
// (settings, the last card; its game tab's save browser row), resumes
// where it says: the party walks north from (6,4) and the leader key
// passes the lead among the save's three champions.
TEST_F(ZorvaLauncher, ASaveChosenInTheSaveBrowserResumesWhereItSays) {
    ASSERT_FALSE(gktest::write_zorva_three_champion_save(home_.path()).empty());
    // The save browser row stands third from the end of the game tab: up
    // from its first row goes round to the last ones.
    const std::string script = "wait-scan-complete,down,right,right,enter," + repeat("up", 3) +
                               ",enter,enter,wait:5,u,wait:10,tab,wait:2,tab,wait:2,tab,wait:2";
    const gktest::RunResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << tail_of(r.err);
    EXPECT_EQ(count_of(r.err, "glimmerak: launch intent game=zorva "), 1u) << tail_of(r.err);
    const std::vector<std::string> want = {
        "input=forward result=1 action=\"MOVE\" outcome=\"ADVANCED\" party=6,3 dir=0 active-champion=0",
        "input=cycle-champion result=1 action=\"CHAMPION\" outcome=\"LEADER 2 OF 3\" party=6,3 dir=0 active-champion=1",
        "input=cycle-champion result=1 action=\"CHAMPION\" outcome=\"LEADER 3 OF 3\" party=6,3 dir=0 active-champion=2",
        "input=cycle-champion result=1 action=\"CHAMPION\" outcome=\"LEADER 1 OF 3\" party=6,3 dir=0 active-champion=0",
    };
    EXPECT_EQ(actions_of(r.err), want) << tail_of(r.err);
}

// The settings file's "key = value" lines.
std::map<std::string, std::string> settings_of(const std::string &path) {
    std::string text;
    std::map<std::string, std::string> out;
    if (!gktest::read_file(path, &text)) return out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return out;
}

// The arrow keys on the title's options and on the settings pages, as a
// player presses them, one run: what each Enter or value key changed is
// what the settings file holds at the end, and each row the arrows passed
// over is left as it was. On title E's options (its CUSTOM presentation)
// the list starts on the architecture; up three times goes round, over the
// presentation and the launch button, to the resolution, whose value right
// changes. On the settings' game tab down three times reaches the session
// timer, which Enter changes; down four times more reaches QUICK RESUME,
// which Enter turns off; right opens the graphics tab on its first row,
// and down twice reaches the window mode, which Enter changes.
TEST_F(ZorvaLauncher, TheArrowKeysStepOverATitlesOptionsAndTheSettingsRows) {
    const std::string script =
        "wait-scan-complete,key:down,key:return,key:return,key:right,key:right,key:return,"
        "key:up,key:up,key:up,key:right,key:escape,"
        "key:right,key:right,key:return,key:down,key:down,key:down,key:return,key:down,key:down,key:down,"
        "key:down,key:return,key:right,key:down,key:down,key:return,wait:10";
    const gktest::RunResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << tail_of(r.err);
    const std::map<std::string, std::string> got = settings_of(home_.file(".config/Glimmerak/startup-menu.toml"));
    ASSERT_FALSE(got.empty()) << tail_of(r.err);
    const struct {
        const char *key, *value;
    } want[] = {
        // Changed where the keys stopped.
        {"game_3_resolution", "1"},
        {"session_timer_index", "1"},
        {"quick_resume_enabled", "0"},
        {"window_mode_index", "2"},
        // Passed over, as they were.
        {"game_3_speed", "1"},
        {"game_3_cheats_enabled", "0"},
        {"game_3_version_index", "8"},
        {"game_3_aspect_ratio", "0"},
        {"minimap_enabled", "0"},
        {"auto_map_enabled", "1"},
        {"combat_log_enabled", "0"},
        {"presentation_mode_index", "0"},
        {"renderer_backend_index", "0"},
    };
    for (const auto &w : want) {
        const auto it = got.find(w.key);
        ASSERT_NE(it, got.end()) << w.key;
        EXPECT_EQ(it->second, w.value) << w.key;
    }
}

}  // namespace

// Title E through the test build in a real window (Xvfb, SDL's X11 driver,
// the dummy audio driver): the synthetic disc's start-up frames as the
// program shows them, compared with the pictures the game view keeps of the
// same moments, and a scripted game from the title into the dungeon.
#include "support/build_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/cd_image_fixture.h"
#include "support/iso9660_writer.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "support/zorva_edition.h"
#include "support/zorva_save_fixture.h"

namespace {

std::string line_after(const std::string &text, const std::string &tag) {
    const size_t at = text.rfind(tag);
    if (at == std::string::npos) return "";
    const size_t start = at + tag.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ZorvaWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        written_ = gktest::write_zorva_edition(dir_->path(), &paths_, &error) &&
                   gktest::write_file(dir_->file("zorva.catalogue"), gktest::synthetic_zorva_catalogue_text());
        if (!written_) write_error_ = error;
        // One display for the suite: each run opens its own window on it.
        display_ = new gktest::XvfbDisplay;
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete display_;
        dir_ = nullptr;
        display_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(written_) << write_error_;
        ASSERT_TRUE(display_->ok()) << display_->error();
    }

    // A run and the marks its script reached, each with its screenshot.
    struct MarkedRun : gktest::PlayResult {
        std::vector<gktest::ProbeMark> marks;
    };

    // The boot probe of title E on `data` in the window: `frames` ticks,
    // then the script (each of its words followed by one tick), the frame
    // drawn once and written as the exit screenshot. The marks' play-log
    // lines are kept out of the hashes, so a marked run traces what an
    // unmarked one does.
    MarkedRun play(const std::string &data, int frames, const std::string &script,
                   const std::vector<std::string> &extra_args = {}, const std::vector<std::string> &env = {}) {
        gktest::TempDir out;
        const std::string log = out.file("play.log");
        std::vector<std::string> e = gktest::window_env(*display_);
        e.insert(e.end(), {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"),
                           "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"), "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
        e.insert(e.end(), env.begin(), env.end());
        std::vector<std::string> args = {"--boot-probe", "--game", "zorva", "--data-dir", data,
                                         "--boot-probe-frames", std::to_string(frames)};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        MarkedRun r;
        r.run = gktest::run_testbuild(args, e);
        r.marks = gktest::probe_marks(r.run.err);  // while the screenshots are there
        r.receipt = line_after(r.run.err, "GLIMMERAK BOOT PROBE READY: ");
        r.fields = gktest::receipt_fields(r.receipt);
        const std::string shot = line_after(r.run.err, "AUTOTEST SCREENSHOT: ");
        r.has_frame = !shot.empty() && gktest::read_bmp(shot, &r.frame);
        std::string text;
        if (gktest::read_file(log, &text)) {
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                const std::string l = text.substr(at, end - at);
                if (!l.empty() && l.rfind("mark ", 0) != 0)
                    (l.rfind("sound ", 0) == 0 ? r.sounds : r.hashes).push_back(l);
                at = end + 1;
            }
        }
        return r;
    }

    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    static bool written_;
    static std::string write_error_;
    static gktest::XvfbDisplay *display_;
};

gktest::TempDir *ZorvaWindow::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaWindow::paths_;
bool ZorvaWindow::written_ = false;
std::string ZorvaWindow::write_error_;
gktest::XvfbDisplay *ZorvaWindow::display_ = nullptr;

// The window's screenshot is RGB; the game view's goldens are indexed with
// the colours it installed. The golden is shown through its own palette and
// compared as the RGBA picture a person sees, so a failure still writes the
// actual and difference pictures.
::testing::AssertionResult shows_golden(const std::string &name, const gktest::Image &shot) {
    gktest::Image golden;
    std::string error;
    const std::string path = std::string(GK_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
    if (!gktest::read_png(path, &golden, &error)) return ::testing::AssertionFailure() << path << ": " << error;
    if (golden.kind != gktest::Image::Kind::Indexed)
        return ::testing::AssertionFailure() << path << " is not an indexed picture";
    std::vector<uint8_t> rgba((size_t)golden.width * golden.height * 4);
    for (size_t i = 0; i < golden.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) rgba[i * 4 + (size_t)c] = golden.palette[(size_t)golden.pixels[i] * 3 + (size_t)c];
        rgba[i * 4 + 3] = 255;
    }
    gktest::TempDir shown;
    gktest::GoldenOptions o = gktest::golden_options();
    o.golden_dir = shown.path();
    o.rewrite = false;  // the indexed golden is the one kept
    std::string write_error;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(shown.file(name)).parent_path(), ec);
    if (!gktest::write_png(shown.file(name + ".png"), gktest::Image::rgba(golden.width, golden.height, rgba.data()),
                           &write_error))
        return ::testing::AssertionFailure() << write_error;
    const gktest::GoldenResult r = gktest::check_golden(name, shot, o);
    if (r.passed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << r.message;
}

// The start-up frames the game view keeps as goldens, reached through the
// program: the title at two of its frames, the menu with its first two
// items selected, the configuration page and the dungeon of a new game
// (cleared, as its level view is not drawn). The menu is opened at title
// frame 120, as the view's pictures were: the configuration page's markers
// animate with it. Without boot frames the script's words take no tick.
// The pages one after another are one run, a mark after each; the new game
// is a run of its own.
TEST_F(ZorvaWindow, TheStartUpFramesInAWindow) {
    struct Frame {
        const char *name;   // the golden's, under "zorva/"
        const char *words;  // added to the run's words before
        const char *level;
    };
    const std::vector<std::vector<Frame>> runs = {
        {
            {"title-60", "wait:12", "0"},
            {"title-120", "wait:60", "0"},
            {"menu-new-game", "return", "0"},
            {"menu-continue", "d", "0"},
            {"configuration", "d,return", "0"},
        },
        {{"dungeon-new-game", "wait:72,return,return", "1"}},
    };
    for (const std::vector<Frame> &frames : runs) {
        std::string script;
        for (const Frame &f : frames)
            script += (script.empty() ? "" : ",") + std::string(f.words) + ",mark:" + f.name;
        SCOPED_TRACE(script);
        const MarkedRun r = play(paths_.cue, 0, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        const std::vector<gktest::ProbeMark> &marks = r.marks;
        ASSERT_EQ(marks.size(), frames.size()) << r.describe();
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string golden = std::string("zorva/") + frames[i].name;
            SCOPED_TRACE(golden);
            EXPECT_EQ(marks[i].name, frames[i].name);
            EXPECT_EQ(marks[i].field("levelLoaded"), frames[i].level) << marks[i].receipt;
            ASSERT_TRUE(marks[i].has_frame) << r.describe();
            EXPECT_TRUE(shows_golden(golden, marks[i].frame));
        }
        // The run ends on its last mark's picture.
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_EQ(r.frame.pixels, marks.back().frame.pixels);
    }
}

struct WalkStep {
    const char *name;    // the golden's name and what a failure names
    const char *script;  // this step's words, added to the ones before
    const char *level;   // the receipt's levelLoaded and titleReady after it
    const char *title_ready;
    const char *party;   // x,y,facing (0 north, 1 east, ...); nullptr before a game
};

// The play log's "tick=N hash=H" lines as a trace numbered by tick.
gktest::ReplayTrace hash_trace(const gktest::PlayResult &r) {
    gktest::ReplayTrace t;
    t.unit = "tick";
    t.ok = !r.hashes.empty();
    if (!t.ok) t.error = "no play log lines: " + r.describe();
    for (const std::string &line : r.hashes) {
        gktest::ReplayRecord rec;
        rec.fields = gktest::receipt_fields(line);
        if (const std::string *tick = rec.field("tick")) rec.index = std::atol(tick->c_str());
        t.records.push_back(rec);
    }
    return t;
}

// A player's first game: the title reveals and holds Return until its start
// is ready, the menu moves, the configuration page toggles an option and
// closes, a new game stands on the start square facing east, and the party
// walks, turns, strafes and bumps the walls and the closed door in the
// dark (the level view is never drawn in this build): each step, bump and
// turn, the leader key with an empty party and F5 answer on the line over
// the dark view, with the party's square and facing. Space pauses and
// resumes; Escape asks before leaving and CANCEL stays. One run of the
// whole script, a mark after each step, its picture compared with the
// step's golden; a second run gives the same digest every tick, the same
// picture at every mark and at the end, and the stored trace.
TEST_F(ZorvaWindow, ANewGameFromTheTitleWalksTheDarkDungeon) {
    const std::vector<WalkStep> steps = {
        {"title-revealing", "wait:50", "0", "0", nullptr},
        {"return-held-before-the-start", "return", "0", "0", nullptr},
        {"title-ready", "wait:22", "0", "1", nullptr},
        {"menu", "return", "0", "1", nullptr},
        {"menu-moved", "d,d,u", "0", "1", nullptr},
        {"configuration", "d,return", "0", "1", nullptr},
        {"option-toggled", "key:right", "0", "1", nullptr},
        {"configuration-closed", "back", "0", "1", nullptr},
        {"new-game", "u,u,return", "1", "1", "1,1,1"},
        {"forward", "u,wait:10", "1", "1", "2,1,1"},
        {"south-into-the-wall", "tr,wait:10,u,wait:10", "1", "1", "2,1,2"},
        {"east-twice", "tl,wait:10,u,wait:10,u,wait:10", "1", "1", "4,1,1"},
        {"into-the-closed-door", "tr,wait:10,u,wait:10", "1", "1", "4,1,2"},
        {"backward-into-the-wall", "down,wait:10", "1", "1", "4,1,2"},
        {"strafe-left", "sl,wait:10", "1", "1", "5,1,2"},
        {"strafe-right", "sr,wait:10", "1", "1", "4,1,2"},
        {"paused", "tl,wait:10,space,u,wait:10", "1", "1", "4,1,1"},
        {"resumed", "space,u,wait:10", "1", "1", "5,1,1"},
        {"leader-key", "tab", "1", "1", "5,1,1"},
        {"quicksave", "key:f5,wait:2", "1", "1", "5,1,1"},
        // Escape asks before the dungeon is left; CANCEL keeps the party in it.
        {"leave-question", "back", "1", "1", "5,1,1"},
        {"cancelled", "d,return,wait:2", "1", "1", "5,1,1"},
    };
    std::string script;
    std::vector<std::string> cuts;  // the script up to each step, for a failure's message
    for (const WalkStep &s : steps) {
        script += (script.empty() ? "" : ",") + std::string(s.script);
        cuts.push_back(script);
        script += ",mark:" + std::string(s.name);
    }
    const MarkedRun a = play(paths_.cue, 0, script);
    const MarkedRun b = play(paths_.cue, 0, script);
    ASSERT_EQ(a.run.exit_code, 0) << a.describe();
    ASSERT_EQ(b.run.exit_code, 0) << b.describe();
    const std::vector<gktest::ProbeMark> &marks = a.marks, &again = b.marks;
    ASSERT_EQ(marks.size(), steps.size()) << a.describe();
    ASSERT_EQ(again.size(), steps.size()) << b.describe();
    for (size_t i = 0; i < steps.size(); ++i) {
        const WalkStep &s = steps[i];
        const gktest::ProbeMark &m = marks[i];
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\": " + cuts[i]);
        EXPECT_EQ(m.name, s.name);
        EXPECT_EQ(m.field("levelLoaded"), s.level) << m.receipt;
        EXPECT_EQ(m.field("titleReady"), s.title_ready) << m.receipt;
        if (s.party) {
            EXPECT_EQ(m.field("map"), "1") << m.receipt;
            EXPECT_EQ(m.field("party"), s.party) << m.receipt;
        }
        ASSERT_TRUE(m.has_frame) << a.describe();
        char name[96];
        std::snprintf(name, sizeof name, "e2e/zorva/walk-%02zu-%s", i, s.name);
        EXPECT_TRUE(gktest::matches_golden(name, m.frame)) << "step \"" << s.name << "\"";
        ASSERT_TRUE(again[i].has_frame) << b.describe();
        EXPECT_EQ(again[i].frame.pixels, m.frame.pixels);
    }

    const gktest::ReplayTrace ta = hash_trace(a), tb = hash_trace(b);
    const gktest::ReplayDifference d = gktest::compare_traces(ta, tb);
    EXPECT_TRUE(d.same) << d.message;
    ASSERT_TRUE(a.has_frame && b.has_frame);
    EXPECT_EQ(a.frame.pixels, b.frame.pixels);
    EXPECT_EQ(a.frame.pixels, marks.back().frame.pixels);
    EXPECT_TRUE(gktest::matches_stored_trace("zorva/new-game-walk", ta));
}

}  // namespace

namespace {

// The save resumes where it says, walking goes on north, and the leader
// keys cycle its three champions: Tab three times brings the first back,
// as the champion pool's part of the tick digest shows. Walks that go on
// from one another are one run, a mark at each stop.
TEST_F(ZorvaWindow, AThreeChampionSaveResumesWhereItSays) {
    gktest::TempDir home;
    const std::string save = gktest::write_zorva_three_champion_save(home.path());
    ASSERT_FALSE(save.empty());
    const std::vector<std::string> env = {"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    struct Stop {
        const char *words;  // added to the run's words before
        const char *party;
    };
    const std::vector<std::vector<Stop>> walks = {
        {{"wait:2", "6,4,0"}},
        {{"u,wait:10", "6,3,0"}, {"u,wait:10,u,wait:10", "6,1,0"}},
        {{"tl,wait:10,u,wait:10", "5,4,3"}},
    };
    std::string last[4];  // the last digest line after 0 to 3 Tabs and two ticks
    for (const std::vector<Stop> &walk : walks) {
        std::string script;
        for (size_t i = 0; i < walk.size(); ++i)
            script += (script.empty() ? "" : ",") + std::string(walk[i].words) + ",mark:stop" + std::to_string(i);
        SCOPED_TRACE(script);
        const MarkedRun r = play(paths_.cue, 0, script, {"--save", save}, env);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        const std::vector<gktest::ProbeMark> &marks = r.marks;
        ASSERT_EQ(marks.size(), walk.size()) << r.describe();
        for (size_t i = 0; i < walk.size(); ++i) {
            SCOPED_TRACE(marks[i].name);
            EXPECT_EQ(marks[i].field("levelLoaded"), "1") << marks[i].receipt;
            EXPECT_EQ(marks[i].field("map"), "1") << marks[i].receipt;
            EXPECT_EQ(marks[i].field("party"), walk[i].party) << marks[i].receipt;
            EXPECT_EQ(marks[i].field("champions"), "3") << marks[i].receipt;
        }
        EXPECT_EQ(r.field("party"), walk.back().party) << r.receipt;
        // The first walk is the two ticks without a Tab.
        if (&walk == &walks.front()) {
            ASSERT_FALSE(r.hashes.empty()) << r.describe();
            last[0] = r.hashes.back();
        }
    }
    for (int tabs = 1; tabs < 4; ++tabs) {
        std::string script;
        for (int i = 0; i < tabs; ++i) script += "tab,";
        const gktest::PlayResult r = play(paths_.cue, 0, script + "wait:2", {"--save", save}, env);
        ASSERT_FALSE(r.hashes.empty()) << r.describe();
        last[tabs] = r.hashes.back();
    }
    EXPECT_NE(last[0], last[1]);
    EXPECT_NE(last[1], last[2]);
    EXPECT_NE(last[0], last[2]);
    EXPECT_EQ(last[0], last[3]);
}

// The boot probe's own verdict: a new game or a resumed save passes when
// the level, map and party are as expected, and fails otherwise.
TEST_F(ZorvaWindow, TheBootProbeExpectationsOfAGame) {
    gktest::TempDir home;
    const std::string save = gktest::write_zorva_three_champion_save(home.path());
    ASSERT_FALSE(save.empty());
    const std::string game = "wait:72,return,return,u,wait:10";
    const struct {
        std::vector<std::string> args;
        const char *party;
        bool passes;
    } cases[] = {
        {{}, "2,1,1", true},
        {{}, "1,1,1", false},
        {{"--save", save}, "6,3,0", true},
        {{"--save", save}, "2,1,1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.party) + (c.args.empty() ? "" : " from the save"));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--boot-probe-expect-level-loaded", "1", "--boot-probe-expect-map", "1",
                                 "--boot-probe-expect-party", c.party});
        const gktest::PlayResult r =
            play(paths_.cue, 0, c.args.empty() ? game : "u,wait:10", args, {"HOME=" + home.path(), "XDG_DATA_HOME"});
        EXPECT_EQ(r.run.exit_code == 0, c.passes) << r.describe();
    }
}

}  // namespace

namespace {

// One script of a new game on every form of the synthetic disc: the same
// digest every tick and the same picture as on the sheet.
TEST_F(ZorvaWindow, EveryMediaFormPlaysTheSameGame) {
    const std::string script = "wait:72,return,return,u,wait:10,tr,wait:10,u,wait:10,tl,wait:10,u,wait:10";
    const gktest::PlayResult sheet = play(paths_.cue, 0, script);
    ASSERT_EQ(sheet.run.exit_code, 0) << sheet.describe();
    ASSERT_FALSE(sheet.hashes.empty()) << sheet.describe();
    ASSERT_TRUE(sheet.has_frame);
    EXPECT_EQ(sheet.field("party"), "3,1,1") << sheet.receipt;
    std::vector<std::pair<const char *, std::string>> forms = {
        {"raw track", paths_.cue_dir + "/" + gktest::zorva_edition_track_name(1)},
        {"cooked image", paths_.iso},
        {"zip", paths_.zip},
        {"extracted folder", paths_.extracted},
    };
    if (paths_.sevenz_written) forms.push_back({"7z package", paths_.sevenz});
    // The disc's files copied out, with the disc's sheet and tracks beside
    // them in the same folder.
    gktest::TempDir beside;
    std::error_code ec;
    for (const std::string &from : {paths_.extracted, paths_.cue_dir})
        std::filesystem::copy(from, beside.path(), std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    forms.push_back({"extracted folder with the disc beside it", beside.path()});
    for (const auto &[form, data] : forms) {
        SCOPED_TRACE(form);
        const gktest::PlayResult r = play(data, 0, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("party"), "3,1,1") << r.receipt;
        EXPECT_EQ(r.hashes, sheet.hashes);
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_EQ(r.frame.pixels, sheet.frame.pixels);
    }
}

}  // namespace

namespace {

// A sheet whose data track holds a LEV01.DGN with one byte changed: the
// disc still starts (its TK.BIN and region files are the catalogue's), but
// the new game is refused and the title's menu stays, with no level.
TEST_F(ZorvaWindow, AChangedFirstLevelRefusesTheNewGame) {
    std::vector<gktest::IsoFile> files;
    bool changed = false;
    for (const auto &[name, bytes] : gktest::zorva_disc_files()) {
        std::string b = bytes;
        if (name == "LEV01.DGN" && !b.empty()) {
            b[b.size() / 2] = (char)(b[b.size() / 2] ^ 0x55);
            changed = true;
        }
        files.push_back({name, b});
    }
    ASSERT_TRUE(changed);
    gktest::TempDir disc;
    ASSERT_TRUE(gktest::write_file(disc.file("disc.cue"), gktest::zorva_edition_cue_text()));
    ASSERT_TRUE(gktest::write_file(disc.file(gktest::zorva_edition_track_name(1)),
                                   cdfix::to_raw(gktest::iso9660_image(files, "TARKANETH_ZORVA"))));
    for (int t = 2; t <= gktest::kZorvaAudioTracks + 1; ++t)
        ASSERT_TRUE(gktest::write_file(disc.file(gktest::zorva_edition_track_name(t)),
                                       gktest::zorva_edition_audio_track()));
    const gktest::PlayResult r = play(disc.file("disc.cue"), 0, "wait:72,return,return,wait:5,u,wait:5", {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    // The refusal names the level file, in the player's words.
    EXPECT_NE(r.run.err.find("input=accept result=1 action=\"NEW GAME\" outcome=\"LEV01.DGN IS MISSING OR DAMAGED\""),
              std::string::npos)
        << r.describe();
    EXPECT_EQ(r.field("levelLoaded"), "0") << r.receipt;
    EXPECT_EQ(r.field("titleReady"), "1") << r.receipt;
    EXPECT_EQ(r.field("phase"), "zorva-title") << r.receipt;
    EXPECT_TRUE(r.has_frame) << r.describe();
}

}  // namespace

namespace {

// The shipped program knows none of the synthetic disc's files: in every
// form its scan reports title E missing and it does not start the title.
TEST_F(ZorvaWindow, TheShippedProgramDoesNotKnowTheSyntheticDisc) {
    for (const std::string &data : {paths_.cue, paths_.iso, paths_.zip, paths_.extracted}) {
        SCOPED_TRACE(data);
        const gktest::RunResult scan = gktest::run_glimmerak({"--scan-data", "--data-dir", data});
        const std::string all = scan.out + scan.err;
        const size_t at = all.find("Tarkaneth Zorva ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_NE(line.find("MISSING"), std::string::npos) << line;
        const gktest::RunResult game = gktest::run_glimmerak({"--game", "zorva", "--data-dir", data, "--boot-probe"});
        EXPECT_NE(game.exit_code, 0) << game.err;
        EXPECT_NE(game.err.find("game unavailable for --game: zorva"), std::string::npos) << game.err;
    }
}

}  // namespace

namespace {

// What the dungeon's keys answer, as the --debug trace of game actions
// names them: a step and a bump apart, the leader key with an empty party,
// Space pauses and resumes, back asks, down and Return cancel, and only
// the confirmation returns to the launcher.
TEST_F(ZorvaWindow, TheDungeonKeysAnswerAsTheyShould) {
    const gktest::PlayResult r = play(paths_.cue, 0,
                                      "wait:72,return,return,u,wait:10,tr,wait:10,u,wait:10,tab,space,space,back,d,"
                                      "return,back,return",
                                      {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    std::vector<std::string> actions;
    for (size_t at = r.run.err.find("game-action game=zorva"); at != std::string::npos;
         at = r.run.err.find("game-action game=zorva", at + 1)) {
        const size_t from = r.run.err.find(" input=", at), to = r.run.err.find(" party=", at);
        if (from != std::string::npos && to != std::string::npos) actions.push_back(r.run.err.substr(from + 1, to - from - 1));
    }
    const std::vector<std::string> want = {
        "input=accept result=1 action=\"STARTUP\" outcome=\"ZORVA TITLE\"",
        "input=accept result=1 action=\"ZORVA\" outcome=\"ready\"",
        "input=forward result=1 action=\"MOVE\" outcome=\"ADVANCED\"",
        "input=turn-right result=1 action=\"TURN\" outcome=\"RIGHT\"",
        "input=forward result=1 action=\"MOVE\" outcome=\"BLOCKED\"",
        "input=cycle-champion result=1 action=\"CHAMPION\" outcome=\"NO CHAMPION IN THE PARTY\"",
        "input=action result=1 action=\"ZORVA\" outcome=\"PAUSED\"",
        "input=action result=1 action=\"ZORVA\" outcome=\"ACTIVE\"",
        "input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\"",
        "input=backward result=1 action=\"RETURN\" outcome=\"CANCEL\"",
        "input=accept result=1 action=\"RETURN\" outcome=\"CANCELLED\"",
        "input=back result=1 action=\"RETURN\" outcome=\"UNSAVED\"",
        "input=accept result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER\"",
    };
    EXPECT_EQ(actions, want) << r.describe();
}

}  // namespace

// Title E through the test build in a real window (Xvfb, SDL's X11 driver,
// the dummy audio driver): the synthetic disc's start-up frames as the
// program shows them, compared with the pictures the game view keeps of the
// same moments, and a scripted game from the title into the dungeon.
#include "build_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "golden.h"
#include "play_probe.h"
#include "png_image.h"
#include "replay.h"
#include "test_support.h"
#include "cd_image_fixture.h"
#include "iso9660_writer.h"
#include "zorva_disc_builder.h"
#include "zorva_disc_files.h"
#include "zorva_edition.h"
#include "zorva_save_fixture.h"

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
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(written_) << write_error_;
        ASSERT_TRUE(display_.ok()) << display_.error();
    }

    // The boot probe of title E on `data` in the window: `frames` ticks,
    // then the script (each of its words followed by one tick), the frame
    // drawn once and written as the exit screenshot.
    gktest::PlayResult play(const std::string &data, int frames, const std::string &script,
                            const std::vector<std::string> &extra_args = {},
                            const std::vector<std::string> &env = {}) {
        gktest::TempDir out;
        const std::string log = out.file("play.log");
        std::vector<std::string> e = {"DISPLAY=" + display_.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                      "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                      // X client libraries keep allocations the leak checker cannot name.
                                      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0",
                                      "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"),
                                      "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
                                      "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log};
        e.insert(e.end(), env.begin(), env.end());
        std::vector<std::string> args = {"--boot-probe", "--game", "zorva", "--data-dir", data,
                                         "--boot-probe-frames", std::to_string(frames)};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        gktest::PlayResult r;
        r.run = gktest::run_testbuild(args, e);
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
                if (!l.empty()) (l.rfind("sound ", 0) == 0 ? r.sounds : r.hashes).push_back(l);
                at = end + 1;
            }
        }
        return r;
    }

    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    static bool written_;
    static std::string write_error_;
    gktest::XvfbDisplay display_;
};

gktest::TempDir *ZorvaWindow::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaWindow::paths_;
bool ZorvaWindow::written_ = false;
std::string ZorvaWindow::write_error_;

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
TEST_F(ZorvaWindow, TheStartUpFramesInAWindow) {
    const struct {
        const char *golden;
        int frames;
        const char *script;
        const char *level;
    } cases[] = {
        {"zorva/title-60", 12, "", "0"},
        {"zorva/title-120", 72, "", "0"},
        {"zorva/menu-new-game", 0, "wait:72,return", "0"},
        {"zorva/menu-continue", 0, "wait:72,return,d", "0"},
        {"zorva/configuration", 0, "wait:72,return,d,d,return", "0"},
        {"zorva/dungeon-new-game", 0, "wait:72,return,return", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const gktest::PlayResult r = play(paths_.cue, c.frames, c.script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("levelLoaded"), c.level) << r.receipt;
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_TRUE(shows_golden(c.golden, r.frame));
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
// dark (the level view is never drawn in this build). Space pauses and
// resumes; the leader keys and F5 answer nothing with an empty party. Each
// step is the script so far, run afresh, its picture compared with its
// golden; the whole script run twice gives the same digest every tick, the
// same picture, and the stored trace.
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
        {"leader-keys-and-quicksave", "tab,key:f5,wait:2", "1", "1", "5,1,1"},
    };
    std::string script;
    for (size_t i = 0; i < steps.size(); ++i) {
        const WalkStep &s = steps[i];
        script += (script.empty() ? "" : ",") + std::string(s.script);
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\": " + script);
        const gktest::PlayResult r = play(paths_.cue, 0, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("levelLoaded"), s.level) << r.receipt;
        EXPECT_EQ(r.field("titleReady"), s.title_ready) << r.receipt;
        if (s.party) {
            EXPECT_EQ(r.field("map"), "1") << r.receipt;
            EXPECT_EQ(r.field("party"), s.party) << r.receipt;
        }
        ASSERT_TRUE(r.has_frame) << r.describe();
        char name[96];
        std::snprintf(name, sizeof name, "e2e/zorva/walk-%02zu-%s", i, s.name);
        EXPECT_TRUE(gktest::matches_golden(name, r.frame)) << "step \"" << s.name << "\"";
    }

    const gktest::PlayResult a = play(paths_.cue, 0, script);
    const gktest::PlayResult b = play(paths_.cue, 0, script);
    const gktest::ReplayTrace ta = hash_trace(a), tb = hash_trace(b);
    const gktest::ReplayDifference d = gktest::compare_traces(ta, tb);
    EXPECT_TRUE(d.same) << d.message;
    ASSERT_TRUE(a.has_frame && b.has_frame);
    EXPECT_EQ(a.frame.pixels, b.frame.pixels);
    EXPECT_TRUE(gktest::matches_stored_trace("zorva/new-game-walk", ta));
}

}  // namespace

namespace {

// The save resumes where it says, walking goes on north, and the leader
// keys cycle its three champions: Tab three times brings the first back,
// as the champion pool's part of the tick digest shows.
TEST_F(ZorvaWindow, AThreeChampionSaveResumesWhereItSays) {
    gktest::TempDir home;
    const std::string save = gktest::write_zorva_three_champion_save(home.path());
    ASSERT_FALSE(save.empty());
    const std::vector<std::string> env = {"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    const struct {
        const char *script;
        const char *party;
    } cases[] = {
        {"wait:2", "6,4,0"},
        {"u,wait:10", "6,3,0"},
        {"u,wait:10,u,wait:10,u,wait:10", "6,1,0"},
        {"tl,wait:10,u,wait:10", "5,4,3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const gktest::PlayResult r = play(paths_.cue, 0, c.script, {"--save", save}, env);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("levelLoaded"), "1") << r.receipt;
        EXPECT_EQ(r.field("map"), "1") << r.receipt;
        EXPECT_EQ(r.field("party"), c.party) << r.receipt;
        EXPECT_EQ(r.field("champions"), "3") << r.receipt;
    }
    std::string last[4];
    for (int tabs = 0; tabs < 4; ++tabs) {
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
    // The refusal names itself and the start's status.
    const size_t refused = r.run.err.find("input=accept result=1 action=\"ZORVA START\" outcome=\"");
    EXPECT_NE(refused, std::string::npos) << r.describe();
    if (refused != std::string::npos)
        EXPECT_NE(r.run.err.find("outcome=\"\"", refused), r.run.err.find("outcome=", refused)) << "no status name";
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
// names them: the leader keys nothing with an empty party, Space pauses and
// resumes, and back returns to the launcher.
TEST_F(ZorvaWindow, TheDungeonKeysAnswerAsTheyShould) {
    const gktest::PlayResult r = play(paths_.cue, 0, "wait:72,return,return,tab,space,space,back", {"--debug"});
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
        "input=cycle-champion result=0 action=\"ZORVA\" outcome=\"ready\"",
        "input=action result=1 action=\"ZORVA\" outcome=\"PAUSED\"",
        "input=action result=1 action=\"ZORVA\" outcome=\"ACTIVE\"",
        "input=back result=2 action=\"RETURN\" outcome=\"BACK TO LAUNCHER\"",
    };
    EXPECT_EQ(actions, want) << r.describe();
}

}  // namespace

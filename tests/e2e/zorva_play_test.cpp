// Title E through the test build of the program: the boot probe of the
// synthetic disc reaches the title (with the start receipt line when
// verbose), also with a TK.BIN whose expansion routine does not check out,
// and a save given with --save resumes on its square, where a script of
// keys moves the party as the mechanics allow; every form of the disc
// starts, the title menu's rows answer presses as they answer keys, and a
// refused save or damaged file is named with the reason.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/cd_image_fixture.h"
#include "support/iso9660_writer.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/tk2_resumable_save.h"
#include "zorva/rules/zorva_champions.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "support/zorva_edition.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace {

std::string field(const std::string &out, const std::string &name) {
    const size_t line = out.find("GLIMMERAK BOOT PROBE READY:");
    if (line == std::string::npos) return "";
    const size_t at = out.find(" " + name + "=", line);
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return out.substr(start, out.find_first_of(" \n", start) - start);
}

class ZorvaPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
        ASSERT_TRUE(gktest::write_file(dir_->file("zorva.catalogue"),
                                       gktest::synthetic_zorva_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static gktest::RunResult probe(const std::vector<std::string> &extra) { return probe_in(paths_.cue, extra); }
    static gktest::RunResult probe_in(const std::string &data_dir, const std::vector<std::string> &extra) {
        std::vector<std::string> args = {"--game", "zorva", "--data-dir", data_dir, "--boot-probe"};
        args.insert(args.end(), extra.begin(), extra.end());
        return gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue")});
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
};

gktest::TempDir *ZorvaPlay::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaPlay::paths_;

TEST_F(ZorvaPlay, TheDiscBootsToTheTitle) {
    const gktest::RunResult r = probe({"--verbose"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string all = r.out + r.err;
    EXPECT_EQ(field(all, "gameId"), "zorva");
    EXPECT_EQ(field(all, "levelLoaded"), "0");
    EXPECT_NE(r.err.find("ZORVA STARTUP RECEIPT: status=blocked gameId=zorva dataDir=" + paths_.cue +
                         " title=1 levelLoaded=0 "),
              std::string::npos)
        << r.err;
}

// The program-code checks of TK.BIN only gather evidence: a TK.BIN whose
// expansion routine does not check out (its control-byte sentinel altered,
// its digest named by the catalogue) starts exactly as the verified one.
TEST_F(ZorvaPlay, AnUnverifiedRoutineNeverFailsTheStart) {
    std::string base;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/TK.BIN", &base));
    ASSERT_GT(base.size(), 0x14E8Du);
    std::string altered = base;
    altered[0x14E8C] = 0x02;  // big-endian word 0x0200
    altered[0x14E8D] = 0x00;
    std::string lines[2];
    const std::string *tk_bins[2] = {&base, &altered};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        gktest::TempDir folder;
        DIR *d = opendir(paths_.extracted.c_str());
        ASSERT_NE(d, nullptr);
        while (const dirent *e = readdir(d)) {
            std::string bytes;
            if (e->d_name[0] == '.' || !gktest::read_file(paths_.extracted + "/" + e->d_name, &bytes))
                continue;
            ASSERT_TRUE(gktest::write_file(folder.file(e->d_name), bytes));
        }
        closedir(d);
        ASSERT_TRUE(gktest::write_file(folder.file("TK.BIN"), *tk_bins[i]));
        std::string text = gktest::synthetic_zorva_catalogue_text();
        const std::string md5 = gktest::md5_of(base), now = gktest::md5_of(*tk_bins[i]);
        for (size_t at = text.find(md5); at != std::string::npos; at = text.find(md5, at + 32))
            text.replace(at, 32, now);
        ASSERT_TRUE(gktest::write_file(folder.file("zorva.catalogue"), text));
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "zorva", "--data-dir", folder.path(), "--boot-probe"},
            {"GLIMMERAK_TEST_CATALOGUE=" + folder.file("zorva.catalogue")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY:");
        ASSERT_NE(at, std::string::npos) << all;
        lines[i] = all.substr(at, all.find('\n', at) - at);
        EXPECT_EQ(field(all, "gameId"), "zorva");
        // Only the asset digest may differ: blank it, and the folder.
        for (const std::string &name : {std::string("assetMd5"), std::string("dataDir")}) {
            const std::string value = field(lines[i], name);
            if (value.empty()) continue;
            const size_t v = lines[i].find(" " + name + "=" + value);
            lines[i].replace(v, name.size() + 2 + value.size(), " " + name + "=*");
        }
    }
    EXPECT_EQ(lines[0], lines[1]);
}

TEST_F(ZorvaPlay, ASaveResumesAndAScriptMovesTheParty) {
    auto pool = std::make_unique<ZorvaChampionPool>();
    const std::string &rlowfix = gktest::zorva_disc_file("RLOWFIX.BIN");
    ASSERT_EQ(zorva_v1_champions_init_from_rlowfix(
                  pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()), rlowfix.size()),
              1);
    ASSERT_EQ(zorva_v1_champion_recruit(pool.get(), 0), 0);
    pool->champions[0].alive = 1;
    auto world = std::make_unique<ZorvaWorld>();
    zorva_v1_world_init(world.get());
    world->party_level = 1;
    world->party_x = 2;
    world->party_y = 1;
    world->party_facing = 1;
    const std::string save = dir_->file("zorva_save_00.dat");
    ASSERT_EQ(zorva_v1_save_full_to_path(save.c_str(), 1, 2, 1, 1, 10, 0, pool.get(), world.get()),
              ZORVA_SAVE_OK);
    // East along the corridor, a turn south into the wall, then west twice.
    // A walk that goes on from another is one run, a mark at each stop
    // before its last; the last is where the run ends.
    struct Stop {
        const char *words;  // added to the walk's words before
        const char *party;
    };
    const std::vector<std::vector<Stop>> walks = {
        {{"", "2,1,1"}},
        {{"u,wait:20", "3,1,1"}, {"tr,wait:20,u,wait:20", "3,1,2"}},
        {{"tl,wait:20,tl,wait:20,u,wait:20,u,wait:20,u,wait:20", "1,1,3"}},
    };
    for (const std::vector<Stop> &walk : walks) {
        std::string script;
        for (size_t i = 0; i < walk.size(); ++i)
            script += (i ? ",mark:stop" + std::to_string(i - 1) + "," : std::string()) + walk[i].words;
        SCOPED_TRACE(script);
        std::vector<std::string> extra = {"--save", save, "--script-ticks"};
        if (!script.empty()) extra.insert(extra.end(), {"--script", script});
        const gktest::RunResult r = probe(extra);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), walk.size() - 1) << r.err;
        for (size_t i = 0; i < walk.size(); ++i) {
            SCOPED_TRACE(walk[i].party);
            auto at_stop = [&](const char *name) { return i < marks.size() ? marks[i].field(name) : field(all, name); };
            EXPECT_EQ(at_stop("levelLoaded"), "1") << r.err;
            EXPECT_EQ(at_stop("map"), "1");
            EXPECT_EQ(at_stop("party"), walk[i].party);
        }
    }
}

// The title animates a frame a tick, and the boot probe reports the start
// package's phase and route with the title's frame.
TEST_F(ZorvaPlay, TheTitleAnimatesUnderTheBootProbe) {
    const gktest::RunResult r = probe({"--boot-probe-frames", "60"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string all = r.out + r.err;
    EXPECT_EQ(field(all, "phase"), "zorva-title");
    EXPECT_EQ(field(all, "startupAnimation"), "zorva-title");
    EXPECT_EQ(field(all, "titleFrame"), "108");
    EXPECT_EQ(field(all, "titleReady"), "1");
    EXPECT_EQ(field(all, "levelLoaded"), "0");
}

// A scripted new game: Return waits for the title, then opens the menu;
// the menu moves; its first item enters the dungeon, where keys play. Back
// leaves before the title is ready and from the dungeon alike.
TEST_F(ZorvaPlay, AScriptStartsANewGame) {
    const struct {
        const char *script;
        const char *level, *map, *title_ready;
    } cases[] = {
        {"return,wait:2", "0", "-1", "0"},
        {"wait:60,return,d,d,u,u,return,wait:20", "1", "1", "1"},
        {"back,wait:70", "0", "-1", "0"},
        {"wait:60,return,return,wait:20,back,wait:20", "1", "1", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const gktest::RunResult r = probe({"--script-ticks", "--script", c.script});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        EXPECT_EQ(field(all, "levelLoaded"), c.level) << all;
        EXPECT_EQ(field(all, "map"), c.map);
        EXPECT_EQ(field(all, "titleReady"), c.title_ready);
    }
    // In the dungeon the party turns: one run, marked before the turn.
    const gktest::RunResult turned =
        probe({"--script-ticks", "--script", "wait:60,return,return,wait:20,mark:before,tr,wait:20"});
    ASSERT_EQ(turned.exit_code, 0) << turned.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(turned.err);
    ASSERT_EQ(marks.size(), 1u) << turned.err;
    const std::string p0 = marks[0].field("party"), p1 = field(turned.out + turned.err, "party");
    ASSERT_EQ(p0.size(), p1.size());
    ASSERT_FALSE(p0.empty());
    EXPECT_EQ(p0.substr(0, p0.rfind(',')), p1.substr(0, p1.rfind(',')));
    EXPECT_EQ((p0.back() - '0' + 1) % 4, p1.back() - '0');
}

namespace {

// The --debug game actions of a run: "input / action / outcome" and the
// world tick each was taken at.
struct TracedAction {
    std::string what;
    long tick = -1;
};
std::vector<TracedAction> traced_actions(const std::string &err) {
    std::vector<TracedAction> out;
    for (size_t at = err.find("glimmerak: game-action game=zorva "); at != std::string::npos;
         at = err.find("glimmerak: game-action game=zorva ", at + 1)) {
        const std::string line = err.substr(at, err.find('\n', at) - at);
        auto word = [&](const std::string &key) {
            const size_t from = line.find(" " + key + "=");
            if (from == std::string::npos) return std::string();
            const size_t start = from + key.size() + 2;
            if (line[start] == '"') return line.substr(start + 1, line.find('"', start + 1) - start - 1);
            return line.substr(start, line.find(' ', start) - start);
        };
        out.push_back({word("input") + " / " + word("action") + " / " + word("outcome"), std::stol(word("tick"))});
    }
    return out;
}

}  // namespace

// The dungeon's keys as a player presses them (through the program's own
// key route, not the probe's): A and D turn, as the console pad's left and
// right do, the arrows left and right step aside, Q and E turn too. A new
// game and a resumed one tick at the same rate in the dungeon: one world
// tick a frame of the tick-locked run, whatever game it is.
TEST_F(ZorvaPlay, TheDungeonKeysAndTheTickRateOfNewAndResumedGames) {
    auto pool = std::make_unique<ZorvaChampionPool>();
    const std::string &rlowfix = gktest::zorva_disc_file("RLOWFIX.BIN");
    ASSERT_EQ(zorva_v1_champions_init_from_rlowfix(
                  pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()), rlowfix.size()),
              1);
    ASSERT_EQ(zorva_v1_champion_recruit(pool.get(), 0), 0);
    pool->champions[0].alive = 1;
    auto world = std::make_unique<ZorvaWorld>();
    zorva_v1_world_init(world.get());
    world->party_level = 1;
    world->party_x = 1;
    world->party_y = 1;
    world->party_facing = 1;
    const std::string save = dir_->file("keys_save.dat");
    ASSERT_EQ(zorva_v1_save_full_to_path(save.c_str(), 1, 1, 1, 1, 10, 0, pool.get(), world.get()), ZORVA_SAVE_OK);
    const std::string keys = "key:a,wait:10,key:d,wait:10,key:left,wait:10,key:right,wait:10,key:q,wait:10,key:e";
    const struct {
        const char *what;
        std::string script;
        std::vector<std::string> extra;
        size_t first;  // the first traced action that is a dungeon key
    } games[] = {
        {"a new game", "wait:72,return,return,wait:5," + keys, {}, 2},
        {"a resumed game", "wait:72,return,wait:5," + keys, {"--save", save}, 1},
    };
    const std::vector<std::string> want = {
        "turn-left / TURN / LEFT",           "turn-right / TURN / RIGHT",
        "strafe-left / MOVE / BLOCKED",      "strafe-right / MOVE / STEPPED RIGHT",
        "turn-left / TURN / LEFT",           "turn-right / TURN / RIGHT",
    };
    for (const auto &g : games) {
        SCOPED_TRACE(g.what);
        std::vector<std::string> args = {"--game", "zorva", "--data-dir", paths_.cue, "--debug", "--script-ticks",
                                         "--duration", "-1", "--script", g.script};
        args.insert(args.end(), g.extra.begin(), g.extra.end());
        const gktest::RunResult r = gktest::run_testbuild(
            args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<TracedAction> actions = traced_actions(r.err);
        ASSERT_EQ(actions.size(), g.first + want.size()) << r.err;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(actions[g.first + i].what, want[i]) << i;
            // Ten frames' wait and the key's own frames between two keys:
            // the world ticked on each.
            if (i > 0) EXPECT_EQ(actions[g.first + i].tick - actions[g.first + i - 1].tick, 13) << i;
        }
    }
}

// The F10 panel over the title and its menu, whose pictures bring their own
// palette: the current tab and row read in a colour apart from the panel
// and the other rows, and the pages title E has no settings for say so
// inside the panel.
TEST_F(ZorvaPlay, TheF10PanelReadsOverTheStartUpPictures) {
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "zorva", "--data-dir", paths_.cue, "--script-ticks", "--duration", "-1", "--script",
         "wait:110,key:f10,wait:1,mark:title-display,key:tab,wait:1,mark:title-filters,key:f10,wait:1,return,"
         "wait:5,key:f10,wait:1,mark:menu-display,key:tab,key:tab,wait:1,mark:menu-effects"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char *page : {"title-display", "title-filters", "menu-display", "menu-effects"}) {
        SCOPED_TRACE(page);
        gktest::Image shot;
        ASSERT_TRUE(gktest::read_bmp(gktest::text_after(r.err, std::string("AUTOTEST SCREENSHOT ") + page + ": "), &shot))
            << r.err;
        EXPECT_TRUE(gktest::matches_golden(std::string("zorva/f10-") + page, shot));
    }
}

// The menu's continue row answers why it does not go on in a line too long
// for the picture: the answer breaks onto a second line, whole.
TEST_F(ZorvaPlay, TheContinueAnswerReadsWhole) {
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "zorva", "--data-dir", paths_.cue, "--script-ticks", "--duration", "-1", "--script",
         "wait:72,return,wait:3,down,return,wait:3,mark:answer"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    gktest::Image shot;
    ASSERT_TRUE(gktest::read_bmp(gktest::text_after(r.err, "AUTOTEST SCREENSHOT answer: "), &shot)) << r.err;
    EXPECT_TRUE(gktest::matches_golden("zorva/continue-answer", shot));
}

// Every form of the disc, named itself or by the folder holding it, starts
// a new game.
TEST_F(ZorvaPlay, EveryFormOfTheDiscStartsANewGame) {
    std::vector<std::pair<const char *, std::string>> forms = {
        {"folder of the sheet and tracks", paths_.cue_dir},
        {"sheet", paths_.cue},
        {"folder of the ISO image", paths_.iso_dir},
        {"ISO image", paths_.iso},
        {"folder of the zip", paths_.zip_dir},
        {"zip", paths_.zip},
        {"extracted folder", paths_.extracted},
    };
    if (paths_.sevenz_written) forms.emplace_back("folder of the 7z package", paths_.sevenz_dir);
    for (const auto &[what, data_dir] : forms) {
        SCOPED_TRACE(what);
        const gktest::RunResult r = probe_in(data_dir, {"--script-ticks", "--script", "wait:60,return,return,wait:20"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        EXPECT_EQ(field(all, "gameId"), "zorva") << all;
        EXPECT_EQ(field(all, "levelLoaded"), "1") << all;
        EXPECT_EQ(field(all, "map"), "1");
    }
}

// A press on each row of the title menu does what Enter on it does: the
// same picture after it, new game in the dungeon, configuration's page
// open, and continue, with or without a save in the save folder, saying
// on the screen why it does not go on (its save screen is not captured).
// Presses are in window points of the 960 x 540 window, where the 320 x
// 200 picture is drawn 2.7 times as large; the key route takes a frame
// per move, which the press route waits instead.
TEST_F(ZorvaPlay, APressOnAMenuRowDoesWhatEnterOnItDoes) {
    const struct {
        const char *row, *keys, *press, *answer;
        bool with_save;
    } rows[] = {
        {"new game", "return", "click:480:421", "action=\"ZORVA\" outcome=\"ready\"", false},
        {"continue", "down,return", "wait:1,click:480:454",
         "action=\"CONTINUE\" outcome=\"RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE\"", false},
        {"continue with a save", "down,return", "wait:1,click:480:454",
         "action=\"CONTINUE\" outcome=\"RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE\"", true},
        {"configuration", "down,down,return", "wait:2,click:480:486", nullptr, false},
    };
    auto picture_after = [](const std::string &steps, const std::string &data_home, std::string *err) {
        gktest::TempDir run;
        const std::string shots = run.file("shots");
        EXPECT_EQ(::mkdir(shots.c_str(), 0755), 0);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "zorva", "--data-dir", paths_.cue, "--duration", "-1", "--script-ticks", "--debug",
             "--script", "wait:72,return,wait:3," + steps + ",wait:5,mark:after"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"), "XDG_DATA_HOME=" + data_home,
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        *err = r.err;
        std::string picture;
        const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT after: ");
        if (!path.empty()) gktest::read_file(path, &picture);
        return picture;
    };
    gktest::TempDir homes;
    const std::string empty_home = homes.file("empty"), save_home = homes.file("saved");
    std::error_code made;
    std::filesystem::create_directories(save_home + "/Glimmerak/saves/zorva", made);
    ASSERT_FALSE(made);
    std::filesystem::create_directories(empty_home, made);
    ASSERT_FALSE(made);
    {
        auto pool = std::make_unique<ZorvaChampionPool>();
        const std::string &rlowfix = gktest::zorva_disc_file("RLOWFIX.BIN");
        ASSERT_EQ(zorva_v1_champions_init_from_rlowfix(pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()),
                                                       rlowfix.size()),
                  1);
        auto world = std::make_unique<ZorvaWorld>();
        zorva_v1_world_init(world.get());
        world->party_level = 1;
        const std::string save = save_home + "/Glimmerak/saves/zorva/zorva_save_00.dat";
        ASSERT_EQ(zorva_v1_save_full_to_path(save.c_str(), 1, 2, 1, 1, 10, 0, pool.get(), world.get()), ZORVA_SAVE_OK);
    }
    std::string err;
    const std::string menu = picture_after("wait:1", empty_home, &err);
    ASSERT_FALSE(menu.empty()) << err;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        const std::string &home = row.with_save ? save_home : empty_home;
        std::string key_err, press_err;
        const std::string by_key = picture_after(row.keys, home, &key_err);
        const std::string by_press = picture_after(row.press, home, &press_err);
        ASSERT_FALSE(by_key.empty()) << key_err;
        EXPECT_TRUE(by_key == by_press) << press_err;
        EXPECT_TRUE(by_key != menu);
        if (row.answer) {
            EXPECT_NE(key_err.find(row.answer), std::string::npos) << key_err;
            EXPECT_NE(press_err.find(std::string("input=pointer-left point=160,")), std::string::npos) << press_err;
            EXPECT_NE(press_err.find(row.answer), std::string::npos) << press_err;
        }
    }
}

// A refused save is named with the reason in one line, on standard error
// and under the title, which stays for a new game: a save that is garbage,
// empty, another title's, missing or a folder. A damaged data file is named
// the same way: one changed byte in a file of the extracted folder, which
// the scan's report calls DAMAGED and names with the very words of the
// start; a changed level on the disc of a CUE sheet, which the report
// names inside the disc and a new game refuses by its file name; a disc
// that cannot be read (cut short, a sheet without its tracks), which the
// report calls DAMAGED and the start names.
TEST_F(ZorvaPlay, ARefusedSaveOrDamagedFileSaysWhy) {
    gktest::TempDir t;
    gktest::Tk2ResumableSave other;
    other.x = other.y = 1;
    other.facing = 0;
    const std::vector<uint8_t> other_bytes = other.file();
    ASSERT_TRUE(std::filesystem::create_directory(t.file("a-folder")));
    const struct {
        const char *what, *name;
        std::string bytes;
        bool write;
        const char *reason;
    } saves[] = {
        {"garbage", "garbage.dat", std::string(120, '\x5a'), true, "is not a Zorva save"},
        {"empty", "empty.dat", "", true, "is empty"},
        {"another title's", "WMSave03.dat", std::string(other_bytes.begin(), other_bytes.end()), true,
         "is not a Zorva save"},
        {"missing", "missing.dat", "", false, "does not exist"},
        {"a folder", "a-folder", "", false, "is a folder, not a save file"},
    };
    for (const auto &c : saves) {
        SCOPED_TRACE(c.what);
        const std::string path = t.file(c.name);
        if (c.write) ASSERT_TRUE(gktest::write_file(path, c.bytes));
        const gktest::RunResult r = probe({"--save", path});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("glimmerak: cannot resume " + path + ": " + c.reason + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(field(r.err, "levelLoaded"), "0") << "the title stays";
    }
    const std::string env = "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue");
    for (const char *name : {"TITLE.CG", "LEV01.DGN"}) {
        SCOPED_TRACE(name);
        const std::string folder = t.file(std::string("damaged-") + name);
        std::filesystem::copy(paths_.extracted, folder);
        std::string bytes;
        ASSERT_TRUE(gktest::read_file(folder + "/" + name, &bytes));
        ASSERT_GT(bytes.size(), 100u);
        bytes[100] = (char)(bytes[100] ^ 0x55);
        ASSERT_TRUE(gktest::write_file(folder + "/" + name, bytes));
        const gktest::RunResult scan = gktest::run_testbuild({"--scan-data", "--data-dir", folder}, {env});
        EXPECT_NE(scan.out.find("Tarkaneth Zorva        DAMAGED\n"), std::string::npos) << scan.out;
        const std::string line = gktest::text_after(scan.out, "  Damaged file: ");
        EXPECT_EQ(line.rfind(folder + "/" + name + ": damaged or of another edition (MD5 ", 0), 0u) << scan.out;
        const gktest::RunResult start =
            gktest::run_testbuild({"--game", "zorva", "--data-dir", folder, "--duration", "1"}, {env});
        EXPECT_NE(start.exit_code, 0);
        EXPECT_NE(start.err.find("glimmerak: " + line + "\n"), std::string::npos) << start.err;
    }
    // The disc of a CUE sheet with its first level changed.
    std::vector<gktest::IsoFile> files;
    for (const auto &[name, bytes] : gktest::zorva_disc_files()) {
        std::string b = bytes;
        if (name == "LEV01.DGN") b[b.size() / 2] = (char)(b[b.size() / 2] ^ 0x55);
        files.push_back({name, b});
    }
    const std::string disc = t.file("disc");
    ASSERT_TRUE(std::filesystem::create_directory(disc));
    ASSERT_TRUE(gktest::write_file(disc + "/disc.cue", gktest::zorva_edition_cue_text()));
    ASSERT_TRUE(gktest::write_file(disc + "/" + gktest::zorva_edition_track_name(1),
                                   cdfix::to_raw(gktest::iso9660_image(files, "TARKANETH_ZORVA"))));
    for (int track = 2; track <= gktest::kZorvaAudioTracks + 1; ++track)
        ASSERT_TRUE(gktest::write_file(disc + "/" + gktest::zorva_edition_track_name(track),
                                       gktest::zorva_edition_audio_track()));
    const gktest::RunResult scan = gktest::run_testbuild({"--scan-data", "--data-dir", disc + "/disc.cue"}, {env});
    EXPECT_NE(scan.out.find("Tarkaneth Zorva        DAMAGED\n"), std::string::npos) << scan.out;
    EXPECT_EQ(gktest::text_after(scan.out, "  Damaged file: ")
                  .rfind(disc + "/disc.cue::LEV01.DGN: damaged or of another edition (MD5 ", 0),
              0u)
        << scan.out;
    const gktest::RunResult refused = probe_in(disc + "/disc.cue", {"--script-ticks", "--script", "wait:72,return,return"});
    EXPECT_EQ(refused.exit_code, 0) << refused.err;
    EXPECT_NE(refused.err.find("glimmerak: zorva new game refused: LEV01.DGN of " + disc +
                               "/disc.cue is missing or damaged\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(field(refused.err, "levelLoaded"), "0");

    // A disc the player has that cannot be read is damaged, not missing:
    // the image cut short before the title's files, and the CUE sheet
    // without its track files. The report says which file and why, and so
    // does the start.
    const std::string cut = t.file("cut"), sheet = t.file("sheet");
    ASSERT_TRUE(std::filesystem::create_directory(cut));
    ASSERT_TRUE(std::filesystem::create_directory(sheet));
    std::string image;
    ASSERT_TRUE(gktest::read_file(paths_.iso, &image));
    const std::string cut_iso = cut + "/" + gktest::kZorvaIsoName;
    ASSERT_TRUE(gktest::write_file(cut_iso, image.substr(0, image.size() / 2)));
    ASSERT_TRUE(gktest::write_file(sheet + "/disc.cue", gktest::zorva_edition_cue_text()));
    const struct {
        std::string folder, file, why;
    } unreadable[] = {
        {cut, cut_iso, "cut short: its file TK.BIN lies past the image's end"},
        {sheet, sheet + "/disc.cue",
         "its track file \"" + gktest::zorva_edition_track_name(1) + "\" is not beside it"},
    };
    for (const auto &u : unreadable) {
        SCOPED_TRACE(u.file);
        const gktest::RunResult report = gktest::run_testbuild({"--scan-data", "--data-dir", u.folder}, {env});
        EXPECT_NE(report.out.find("Tarkaneth Zorva        DAMAGED\n"), std::string::npos) << report.out;
        EXPECT_NE(report.out.find("  Damaged file: " + u.file + ": " + u.why + "\n"), std::string::npos)
            << report.out;
        const gktest::RunResult start =
            gktest::run_testbuild({"--game", "zorva", "--data-dir", u.folder, "--duration", "1"}, {env});
        EXPECT_NE(start.exit_code, 0);
        EXPECT_NE(start.err.find("glimmerak: zorva needs TK.BIN / Saturn data marker: " + u.file + " is damaged"),
                  std::string::npos)
            << start.err;
    }
}

// Every shape of the disc the README names is found in the collection's
// folder "zorva"; a CUE sheet, a zip or a copy of the files one folder
// further, in a folder of another name, is not, and the report says where
// they are looked for.
TEST_F(ZorvaPlay, EveryShapeIsFoundWhereTheTitleLooksForIt) {
    gktest::TempDir t;
    std::vector<std::pair<const char *, std::string>> shapes = {
        {"cue", paths_.cue_dir}, {"iso", paths_.iso_dir}, {"zip", paths_.zip_dir}, {"extracted", paths_.extracted}};
    if (paths_.sevenz_written) shapes.push_back({"7z", paths_.sevenz_dir});
    const std::string env = "GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue");
    auto title_line = [](const std::string &out) {
        const size_t at = out.find("Tarkaneth Zorva ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    for (const auto &[shape, from] : shapes) {
        SCOPED_TRACE(shape);
        const std::string collection = t.file(std::string("collection-") + shape);
        std::filesystem::create_directories(collection + "/zorva");
        std::filesystem::copy(from, collection + "/zorva", std::filesystem::copy_options::recursive);
        const gktest::RunResult r = gktest::run_testbuild({"--scan-data", "--data-dir", collection}, {env});
        EXPECT_EQ(title_line(r.out), "Tarkaneth Zorva        READY") << r.out;
    }
    for (const auto &[shape, from] : shapes) {
        if (std::string(shape) == "iso" || std::string(shape) == "7z") continue;  // found at any depth
        SCOPED_TRACE(std::string(shape) + " one folder down");
        const std::string collection = t.file(std::string("elsewhere-") + shape);
        std::filesystem::create_directories(collection + "/zorva-" + shape);
        std::filesystem::copy(from, collection + "/zorva-" + shape, std::filesystem::copy_options::recursive);
        for (const char *verbose : {"", "--verbose"}) {
            std::vector<std::string> args = {"--scan-data", "--data-dir", collection};
            if (verbose[0]) args.push_back(verbose);
            const gktest::RunResult r = gktest::run_testbuild(args, {env});
            EXPECT_EQ(title_line(r.out), "Tarkaneth Zorva        MISSING") << r.out;
            EXPECT_NE(r.out.find("  Where it is looked for: a CUE sheet with its tracks, a zip of them or the "
                                 "copied disc files in " +
                                 collection + " or its folder \"zorva\""),
                      std::string::npos)
                << r.out;
        }
    }
}

// The play log of a new game has a line per tick, and two runs of the same
// script write the same log.
TEST_F(ZorvaPlay, ThePlayLogComparesTwoRuns) {
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir_->file("play" + std::to_string(i) + ".log");
        std::vector<std::string> args = {"--game", "zorva", "--data-dir", paths_.cue, "--boot-probe",
                                         "--script-ticks", "--script", "wait:60,return,return,wait:10,tr,wait:10"};
        const gktest::RunResult r = gktest::run_testbuild(
            args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("zorva.catalogue"), "GLIMMERAK_AUTOTEST_PLAY_LOG=" + path});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_TRUE(gktest::read_file(path, &logs[i]));
    }
    EXPECT_EQ(logs[0], logs[1]);
    size_t ticks = 0;
    for (size_t at = logs[0].find("tick="); at != std::string::npos; at = logs[0].find("tick=", at + 1)) ++ticks;
    EXPECT_GE(ticks, 20u) << logs[0];
    EXPECT_NE(logs[0].find(" hash="), std::string::npos);
}

}  // namespace

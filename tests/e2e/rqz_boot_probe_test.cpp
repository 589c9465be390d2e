// Title B reached through the program: the test build started on the
// synthetic Atari ST edition enters the game on the dungeon's start, or
// at the position of a save given on the command line, and names the
// reason when it cannot start; the FM Towns discs enter the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/rqz_amiga31_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_fmtowns_ja_copy.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The synthetic editions this file's probes play ("atari", "fmtowns",
// "ja", "amiga"), each written once for the program's run and shared by
// its suites, with the catalogue text that opens it as "<form>.txt" beside
// it; "" when it could not be written (*error says why).
std::string shared_edition(const std::string &form, std::string *error) {
    static gktest::TempDir dir;
    static std::vector<std::string> written;
    const std::string folder = dir.file(form);
    if (std::find(written.begin(), written.end(), form) != written.end()) return folder;
    bool ok = false;
    std::string catalogue;
    if (form == "atari") {
        ok = gktest::write_rqz_atari_edition(folder, error);
        catalogue = gktest::rqz_atari_catalogue_text();
    } else if (form == "fmtowns") {
        ok = gktest::write_rqz_fmtowns_edition(folder, error);
        catalogue = gktest::rqz_fmtowns_catalogue_text();
    } else if (form == "ja") {
        ok = gktest::write_rqz_fmtowns_ja_copy(folder, error);
        catalogue = gktest::rqz_fmtowns_ja_catalogue_text();
    } else if (form == "amiga") {
        ok = gktest::write_rqz_amiga31_edition(folder);
        catalogue = gktest::rqz_amiga31_catalogue_text();
    }
    if (!ok || !gktest::write_file(folder + ".txt", catalogue)) {
        if (error && error->empty()) *error = "could not write the " + form + " edition";
        return "";
    }
    written.push_back(form);
    return folder;
}

class RqzBootProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        const std::string edition = shared_edition("atari", &error);
        ASSERT_FALSE(edition.empty()) << error;
        files_ = new gktest::TempDir();
        edition_ = edition;
        catalogue_file_ = edition + ".txt";
        // Our own save with the party moved off the start: east one square,
        // facing south.
        gktest::ScopedTestCatalogue catalogue;
        ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        ASSERT_NE(p, nullptr);
        rqz_v1_boot_profile_init(p, edition.c_str());
        const bool entered = rqz_v1_boot_scan_assets(p) == 0 && rqz_v1_boot_enter_game(p) == 0;
        p->runtime.party_x = 3;
        p->runtime.party_direction = 2;
        save_ = files_->file("rqz_save_0.gkav");
        const bool saved = entered && rqz_v1_runtime_save_game_to_path(&p->runtime, save_.c_str()) == 0;
        // The same game as an edition with another dungeon would save it.
        std::snprintf(p->runtime.dungeon_md5, sizeof p->runtime.dungeon_md5, "%s", std::string(32, 'f').c_str());
        foreign_ = files_->file("rqz_save_1.gkav");
        const bool foreign_saved = entered && rqz_v1_runtime_save_game_to_path(&p->runtime, foreign_.c_str()) == 0;
        rqz_v1_boot_profile_free(p);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(foreign_saved);
        junk_ = files_->file("JUNK.DAT");
        ASSERT_TRUE(gktest::write_file(junk_, std::string(600, 'x')));
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }

    static gktest::RunResult probe(const std::vector<std::string> &extra) {
        std::vector<std::string> args = {"--game", "rqz", "--data-dir", edition_, "--boot-probe"};
        args.insert(args.end(), extra.begin(), extra.end());
        return gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_file_});
    }

    static gktest::TempDir *files_;
    static std::string edition_, catalogue_file_, save_, junk_, foreign_;
};

gktest::TempDir *RqzBootProbe::files_ = nullptr;
std::string RqzBootProbe::edition_, RqzBootProbe::catalogue_file_, RqzBootProbe::save_, RqzBootProbe::junk_,
    RqzBootProbe::foreign_;

TEST_F(RqzBootProbe, TheGameRunsAtTheStartOrTheSavedPosition) {
    const struct {
        const char *name;
        std::vector<std::string> save;
        const char *party;
    } cases[] = {
        {"new game", {}, "2,2,1"},
        {"resumed", {"--save", ""}, "3,2,2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra = c.save;
        if (!extra.empty()) extra[1] = save_;
        for (const char *s : {"--boot-probe-expect-runtime", "--boot-probe-expect-map", "0",
                              "--boot-probe-expect-party", c.party, "--boot-probe-expect-title-ready", "1"})
            extra.push_back(s);
        const gktest::RunResult r = probe(extra);
        EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
        const std::string all = r.out + r.err;
        EXPECT_TRUE(has(all, "phase=runtime startupActive=0")) << all;
        EXPECT_TRUE(has(all, std::string("levelLoaded=1 map=0 party=") + c.party + " ")) << all;
    }
}

TEST_F(RqzBootProbe, AWrongPartyOrAnUnloadableOrForeignSaveFails) {
    const gktest::RunResult wrong = probe({"--boot-probe-expect-party", "1,1,0"});
    EXPECT_NE(wrong.exit_code, 0);
    EXPECT_TRUE(has(wrong.err, "expected party 1,1,0 but got 2,2,1")) << wrong.err;

    const gktest::RunResult junk = probe({"--save", junk_});
    EXPECT_NE(junk.exit_code, 0);
    EXPECT_TRUE(has(junk.err, "glimmerak: RQZ boot rejected: RQZ ORIGINAL SAVE REQUIRED\n")) << junk.err;

    // Another edition's save is refused with the reason, not only as a
    // failed resume.
    const gktest::RunResult foreign = probe({"--save", foreign_});
    EXPECT_NE(foreign.exit_code, 0);
    EXPECT_TRUE(has(foreign.err, "glimmerak: RQZ boot rejected: RQZ SAVE OF ANOTHER EDITION\n")) << foreign.err;
}

// The two rqzwin saves on the edition's second disk go the rqzwin way:
// the extended one resumes (its scripts, which its level table does not
// name, bind nothing), and the legacy one, whose first block carries the
// other key, is refused as what it is rather than as a missing original
// save.
TEST_F(RqzBootProbe, TheRqzwinSavesOnTheSecondDiskAreResumedOrRefusedForWhatTheyAre) {
    struct Case {
        const char *member;
        bool resumes;
        std::vector<std::string> lines;
    };
    const std::string disk = edition_ + "/RQZ-B.ST::";
    const Case cases[] = {
        {"RQZGAME3.DAT", true, {"glimmerak: rqz-dsa save scripts not bound: " + disk + "RQZGAME3.DAT\n"}},
        {"RQZGAME2.DAT",
         false,
         {"glimmerak: RQZ rqzwin save not resumable: " + disk +
              "RQZGAME2.DAT: its first block carries the tk key (word 10), not the rqz key (word 29)\n",
          "glimmerak: RQZ boot rejected: RQZ RQZWIN SAVE NOT RESUMABLE\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        const gktest::RunResult r = probe({"--save", disk + c.member});
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exit_code == 0, c.resumes) << all;
        for (const std::string &line : c.lines) EXPECT_TRUE(has(all, line)) << line << "\n" << all;
        if (c.resumes) {
            EXPECT_TRUE(has(all, "phase=runtime startupActive=0")) << all;
            EXPECT_TRUE(has(all, "levelLoaded=1 map=0 party=2,2,1 ")) << all;
        }
    }
}

}  // namespace

namespace {

// A probe that asks for frames plays the start-up on a new game, but a
// resumed save goes straight to its position whatever the probe asks.
TEST_F(RqzBootProbe, AResumedSaveSkipsTheStartUp) {
    const gktest::RunResult r = probe({"--boot-probe-frames", "5", "--save", save_});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    const std::string all = r.out + r.err;
    EXPECT_TRUE(has(all, "phase=runtime startupActive=0")) << all;
    EXPECT_TRUE(has(all, "levelLoaded=1 map=0 party=3,2,2 ")) << all;
    const gktest::RunResult fresh = probe({"--boot-probe-frames", "5"});
    EXPECT_TRUE(has(fresh.out + fresh.err, "phase=rqz-startup startupActive=1")) << fresh.out << fresh.err;
}

}  // namespace

namespace {

// A launch smoke of title B on a folder without its media ends as "nothing
// launched" with title B's own reason after the missing files; without the
// smoke switch, and for another title, the request error stays.
TEST(RqzLaunchSmoke, AnEmptyFolderEndsAsNoLaunchWithTheTitlesReason) {
    gktest::TempDir empty;
    const std::string smoke = "GLIMMERAK_FAIL_IF_NO_LAUNCH=1";
    const struct {
        const char *game;
        bool smoke;
        bool probe;
        const char *rc;
        bool rejected;
        const char *mode = nullptr;  // the oracle keeps its own refusal
    } cases[] = {
        {"rqz", true, true, "rc=3", true},
        {"rqz", true, false, "rc=3", true},
        {"rqz", false, true, "rc=2", false},
        {"tk1", true, true, "rc=2", false},
        {"rqz", true, false, "rc=2", false, "--rqz-hint-oracle"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.smoke ? " smoke" : "") + (c.probe ? " probe" : "") +
                     (c.mode ? c.mode : ""));
        std::vector<std::string> args = {"--game", c.game, "--data-dir", empty.path()};
        if (c.probe) args.push_back("--boot-probe");
        if (c.mode) args.push_back(c.mode);
        std::vector<std::string> env;
        if (c.smoke) env.push_back(smoke);
        const gktest::RunResult r = gktest::run_testbuild(args, env);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_TRUE(has(r.err, "glimmerak: " + std::string(c.game) + " needs GRAPHICS.DAT: not found in ")) << r.err;
        EXPECT_TRUE(has(r.err, std::string("glimmerak: phase-a run failed (") + c.rc + ")\n")) << r.err;
        const std::string reason = "glimmerak: RQZ boot rejected: RQZ ASSETS MISSING\n"
                                   "glimmerak: launch smoke failed: no launch reached before exit\n";
        EXPECT_EQ(has(r.err, reason), c.rejected) << r.err;
    }
}

}  // namespace

namespace {

// The FM Towns discs through the same probe: the English CD and a plain copy
// of the Japanese files enter the game on the dungeon's start, straight from
// the probe or after the title, the switch screens' game button and the
// entrance.
TEST(RqzFmtownsBootProbe, TheGameRunsAtTheStartOfBothDiscs) {
    std::string error;
    const std::string en = shared_edition("fmtowns", &error);
    ASSERT_FALSE(en.empty()) << error;
    const std::string ja = shared_edition("ja", &error);
    ASSERT_FALSE(ja.empty()) << error;
    const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
    RqzV1FmtownsSwitch sw{};
    ASSERT_EQ(rqz_v1_fmtowns_switch_parse(reinterpret_cast<const uint8_t *>(program.data()), program.size(), &sw), 1);
    const RqzV1FmtownsSwitchButton &game = sw.buttons[2];
    // The 960 x 540 window shows the picture 2.7 times over from x 48.
    const std::string click = "click:" + std::to_string(48 + ((game.x + game.width / 2) * 27 + 5) / 10) + ":" +
                              std::to_string(((game.y + game.height / 2) * 27 + 5) / 10);
    const struct {
        const char *name;
        std::string disc;
        std::vector<std::string> script;
    } cases[] = {
        {"English", en, {}},
        {"English through the title", en, {"--boot-probe-frames", "1", "--script", "wait110," + click + ",wait5,return,wait60"}},
        {"Japanese", ja, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--game", "rqz", "--data-dir", c.disc, "--platform", "fm-towns",
                                         "--boot-probe", "--boot-probe-expect-runtime", "--boot-probe-expect-party",
                                         "2,2,1", "--boot-probe-expect-map", "0"};
        args.insert(args.end(), c.script.begin(), c.script.end());
        const gktest::RunResult r = gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + c.disc + ".txt"});
        EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
        const std::string all = r.out + r.err;
        EXPECT_TRUE(has(all, "phase=runtime startupActive=0")) << all;
        EXPECT_TRUE(has(all, "levelLoaded=1 map=0 party=2,2,1 ")) << all;
    }
    // A wrong position still fails on this form.
    const gktest::RunResult wrong = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", en, "--platform", "fm-towns", "--boot-probe",
         "--boot-probe-expect-party", "1,1,0"},
        {"GLIMMERAK_TEST_CATALOGUE=" + en + ".txt"});
    EXPECT_NE(wrong.exit_code, 0);
    EXPECT_TRUE(has(wrong.err, "expected party 1,1,0 but got 2,2,1")) << wrong.err;
}

}  // namespace

namespace {

// The same boot probe on each of the three synthetic forms (the Atari ST
// floppies, the FM Towns CD image with its sheet, the Amiga 3.1
// multilanguage folder): a new game runs on the dungeon's start, and a save
// given with --save runs where it stood, on its map, and the game ticks.
// The probe asks for no frames, so every form's own start-up is passed
// unseen (the Amiga title, language screen and entrance with the first
// language).
TEST(RqzBootProbeForms, EachFormRunsAtTheStartOrAtTheSavedPlace) {
    gktest::TempDir dir;
    std::string error;
    // Each form's folder; its catalogue beside it.
    std::map<std::string, std::string> folder;
    for (const char *form : {"atari", "fmtowns", "amiga"}) {
        folder[form] = shared_edition(form, &error);
        ASSERT_FALSE(folder[form].empty()) << error;
    }
    ASSERT_TRUE(gktest::write_file(dir.file("amiga-en.txt"), gktest::rqz_amiga31_english_catalogue_text()));
    // Our own save of each form's game with the party gone down the hall's
    // stairs: map 1's (3, 3), facing west.
    for (const char *form : {"atari", "fmtowns", "amiga"}) {
        gktest::ScopedTestCatalogue catalogue;
        std::string text;
        ASSERT_TRUE(gktest::read_file(folder[form] + ".txt", &text));
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        ASSERT_NE(p, nullptr);
        rqz_v1_boot_profile_init(p, folder[form].c_str());
        const bool entered = rqz_v1_boot_scan_assets(p) == 0 && rqz_v1_boot_enter_game(p) == 0;
        p->runtime.party_map = 1;
        p->runtime.party_x = 3;
        p->runtime.party_y = 3;
        p->runtime.party_direction = 3;
        const std::string save = dir.file(std::string(form) + ".gkav");
        const bool saved = entered && rqz_v1_runtime_save_game_to_path(&p->runtime, save.c_str()) == 0;
        rqz_v1_boot_profile_free(p);
        ASSERT_TRUE(saved) << form;
    }
    const struct {
        const char *name, *folder;
        std::string catalogue;
        std::vector<std::string> platform;
    } forms[] = {
        {"Atari ST", "atari", folder["atari"] + ".txt", {}},
        {"FM Towns", "fmtowns", folder["fmtowns"] + ".txt", {"--platform", "fm-towns"}},
        {"Amiga 3.1", "amiga", folder["amiga"] + ".txt", {}},
        // The same folder named as the English edition, which has no
        // language screen.
        {"Amiga 3.1 English", "amiga", dir.file("amiga-en.txt"), {}},
    };
    const struct {
        const char *name;
        bool save;
        const char *map, *party;
    } starts[] = {
        {"new game", false, "0", "2,2,1"},
        {"saved game", true, "1", "3,3,3"},
    };
    for (const auto &form : forms) {
        for (const auto &start : starts) {
            SCOPED_TRACE(std::string(form.name) + ", " + start.name);
            std::vector<std::string> args = {"--game", "rqz", "--data-dir", folder[form.folder]};
            args.insert(args.end(), form.platform.begin(), form.platform.end());
            if (start.save) args.insert(args.end(), {"--save", dir.file(std::string(form.folder) + ".gkav")});
            args.insert(args.end(), {"--boot-probe", "--script", "wait:5", "--boot-probe-expect-runtime",
                                     "--boot-probe-expect-party", start.party, "--boot-probe-expect-map", start.map});
            const gktest::RunResult r = gktest::run_testbuild(
                args, {"GLIMMERAK_TEST_CATALOGUE=" + form.catalogue});
            const std::string all = r.out + r.err;
            EXPECT_EQ(r.exit_code, 0) << all;
            EXPECT_EQ(gktest::boot_probe_field(all, "phase"), "runtime") << all;
            EXPECT_EQ(gktest::boot_probe_field(all, "map"), start.map) << all;
            EXPECT_EQ(gktest::boot_probe_field(all, "party"), start.party) << all;
            // Past every start-up, entrance included, the game ticks.
            EXPECT_GE(std::atoi(gktest::boot_probe_field(all, "runtimeTick").c_str()), 5) << all;
        }
    }
}

}  // namespace

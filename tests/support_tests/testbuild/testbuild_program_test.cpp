// The test build of the program on the synthetic edition, against the
// shipped program on the same files: the scan report, the direct launch as
// far as the hand-off, and the refusal of a dungeon that is not the one the
// edition names.
#include <gtest/gtest.h>

#include <fstream>

#include "support/fmtowns_edition.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class TestBuildProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        edition_ = dir_.file("tk1");
        catalogue_ = dir_.file("catalogue");
        ASSERT_TRUE(gktest::write_synthetic_edition(edition_));
        ASSERT_TRUE(gktest::write_synthetic_catalogue(catalogue_));
    }
    // The launch's selector is answered with Return, as a player would.
    std::vector<std::string> env() const {
        return {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_, "GLIMMERAK_AUTOTEST_SELECTOR_INPUT=key:return"};
    }
    // Changes one byte of the dungeon, as a damaged or foreign file would.
    void change_dungeon_byte() {
        std::fstream f(edition_ + "/DATA/DUNGEON.DAT", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(600);
        f.put('\x07');
    }

    gktest::TempDir dir_;
    std::string edition_, catalogue_;
};

TEST_F(TestBuildProgramTest, ScanFindsTheEditionOnlyInTheTestBuild) {
    const gktest::RunResult t = gktest::run_testbuild({"--scan-data", "--data-dir", edition_}, env());
    EXPECT_EQ(0, t.exit_code) << t.err;
    EXPECT_TRUE(has(t.out, "Tarkaneth              READY")) << t.out;
    EXPECT_TRUE(has(t.out, "  GRAPHICS.DAT                 FOUND  " + edition_ + "/DATA/GRAPHICS.DAT")) << t.out;
    EXPECT_TRUE(has(t.out, "  DUNGEON.DAT                  FOUND  " + edition_ + "/DATA/DUNGEON.DAT")) << t.out;
    const gktest::RunResult v = gktest::run_testbuild({"--scan-data", "--verbose", "--data-dir", edition_}, env());
    const gktest::SyntheticEditionFiles &f = gktest::synthetic_edition_files();
    EXPECT_TRUE(has(v.out, "md5: " + gktest::md5_hex(f.graphics))) << v.out;
    EXPECT_TRUE(has(v.out, "md5: " + gktest::md5_hex(f.dungeon))) << v.out;

    // The shipped program has no catalogue variable: no digest matches, and
    // the files, there and readable, are of no edition it knows.
    for (const gktest::RunResult &s : {gktest::run_glimmerak({"--scan-data", "--data-dir", edition_}, env()),
                                       gktest::run_testbuild({"--scan-data", "--data-dir", edition_})}) {
        EXPECT_EQ(0, s.exit_code) << s.err;
        EXPECT_TRUE(has(s.out, "Tarkaneth              MISSING")) << s.out;
        EXPECT_TRUE(has(s.out, "  GRAPHICS.DAT                 UNKNOWN  " + edition_ + "/DATA/GRAPHICS.DAT")) << s.out;
        EXPECT_TRUE(has(s.out, "  DUNGEON.DAT                  UNKNOWN  " + edition_ + "/DATA/DUNGEON.DAT")) << s.out;
    }
}

TEST_F(TestBuildProgramTest, LaunchGetsToTheHandOff) {
    const gktest::RunResult r = gktest::run_testbuild({"--game", "tk1", "--data-dir", edition_, "--verbose"}, env());
    EXPECT_TRUE(has(r.err, "glimmerak: selected game=tk1 platform=PC edition=pc34-en source=" + edition_ +
                               "/DATA/GRAPHICS.DAT\n"))
        << r.err;
    EXPECT_TRUE(has(r.err, "glimmerak: launch phase=game-handoff game=tk1\n")) << r.err;
    // From the hand-off on, the game view's title start answers; until it
    // opens a title A game the launch ends there.
    EXPECT_TRUE(has(r.err, "glimmerak: direct launch failed for --game tk1\n")) << r.err;
    EXPECT_EQ(1, r.exit_code);

    const gktest::RunResult s = gktest::run_glimmerak({"--game", "tk1", "--data-dir", edition_, "--verbose"}, env());
    EXPECT_TRUE(has(s.err, "glimmerak: game unavailable for --game: tk1\n")) << s.err;
    EXPECT_FALSE(has(s.err, "launch phase=game-handoff")) << s.err;
}

TEST_F(TestBuildProgramTest, ChangedDungeonIsRefusedAtItsIdentity) {
    change_dungeon_byte();
    const gktest::RunResult r = gktest::run_testbuild({"--game", "tk1", "--data-dir", edition_, "--verbose"}, env());
    // The graphics file still names the edition; the dungeon beside it is
    // not the one the edition accepts.
    EXPECT_TRUE(has(r.err, "glimmerak: selected game=tk1 platform=PC edition=pc34-en")) << r.err;
    EXPECT_TRUE(has(r.err, "glimmerak: game unavailable for --game: tk1\n")) << r.err;
    EXPECT_FALSE(has(r.err, "launch phase=game-handoff")) << r.err;
    EXPECT_EQ(1, r.exit_code);
    const gktest::RunResult s = gktest::run_testbuild({"--scan-data", "--data-dir", edition_}, env());
    EXPECT_TRUE(has(s.out, "  GRAPHICS.DAT                 FOUND")) << s.out;
    EXPECT_TRUE(has(s.out, "  DUNGEON.DAT                  UNKNOWN  " + edition_ + "/DATA/DUNGEON.DAT")) << s.out;
}

TEST_F(TestBuildProgramTest, AnUnusableCatalogueFileStopsTheTestBuild) {
    ASSERT_TRUE(gktest::write_file(dir_.file("bad"), "# fine\nedition tk1 pc34-en nodigest\n"));
    const gktest::RunResult r = gktest::run_testbuild({"--scan-data"}, {"GLIMMERAK_TEST_CATALOGUE=" + dir_.file("bad")});
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("glimmerak: test catalogue " + dir_.file("bad") + ": line 2: not a digest: nodigest\n", r.err);
    EXPECT_EQ("", r.out);
    const gktest::RunResult m = gktest::run_testbuild({"--version"}, {"GLIMMERAK_TEST_CATALOGUE=" + dir_.file("none")});
    EXPECT_EQ(2, m.exit_code);
    EXPECT_EQ("glimmerak: test catalogue " + dir_.file("none") + ": cannot be read\n", m.err);
    // An empty variable is no catalogue at all.
    const gktest::RunResult e = gktest::run_testbuild({"--version"}, {"GLIMMERAK_TEST_CATALOGUE="});
    EXPECT_EQ(0, e.exit_code) << e.err;
    EXPECT_EQ(gktest::run_glimmerak({"--version"}).out, e.out);
}

TEST(SyntheticEditionTest, WritesTheSameFilesEveryTime) {
    gktest::TempDir a, b;
    ASSERT_TRUE(gktest::write_synthetic_edition(a.path()));
    ASSERT_TRUE(gktest::write_synthetic_edition(b.path()));
    for (const char *name : {"SWOOSH", "SELECTOR", "TITLE", "DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT"}) {
        std::string x, y;
        ASSERT_TRUE(gktest::read_file(a.file(name), &x)) << name;
        ASSERT_TRUE(gktest::read_file(b.file(name), &y)) << name;
        EXPECT_EQ(x, y) << name;
    }
    // Built afresh, not only taken from the process's copy.
    EXPECT_EQ(gktest::synthetic_edition_files().graphics, gktest::synthetic_graphics_dat());
    std::string error;
    EXPECT_FALSE(gktest::write_synthetic_edition(a.file("SWOOSH") + "/below", &error));
    EXPECT_FALSE(error.empty());
}

TEST(SyntheticEditionTest, ToolWritesTheEditionAndItsCatalogue) {
    gktest::TempDir dir;
    const gktest::RunResult r = gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, dir.file("ed")});
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_TRUE(gktest::file_exists(dir.file("ed/DATA/GRAPHICS.DAT")));
    std::string catalogue;
    ASSERT_TRUE(gktest::read_file(dir.file("ed.catalogue"), &catalogue));
    EXPECT_EQ(gktest::synthetic_playable_catalogue_text(), catalogue);
    EXPECT_NE(r.out.find("play: GLIMMERAK_TEST_CATALOGUE=" + dir.file("ed.catalogue") +
                         " glimmerak-testbuild --game tk1 --data-dir " + dir.file("ed") + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(2, gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH}).exit_code);
}

// The script's usage, asked for, comes without building anything: with a
// build folder that does not exist, --help and -h still answer at once and
// say how to call it (they used to start the build, which failed here).
TEST(SyntheticEditionTest, TheScriptsHelpBuildsNothing) {
    gktest::TempDir dir;
    const std::string script = std::string(GK_SOURCE_DIR) + "/scripts/make-synthetic-edition.sh";
    for (const char *flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const gktest::RunResult r =
            gktest::run_program({"/bin/bash", script, flag}, {"GK_BUILD_DIR=" + dir.file("none")});
        EXPECT_EQ(0, r.exit_code) << r.out << r.err;
        EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--rqz-atari"), std::string::npos) << r.out;
        EXPECT_FALSE(gktest::file_exists(dir.file("none")));
    }
}

// The other editions the tool writes: their files and a catalogue that
// names them; an unknown option is a wrong command line.
TEST(SyntheticEditionTest, ToolWritesTheOtherEditions) {
    struct Case {
        const char *option, *file, *catalogue_line;
    };
    const Case cases[] = {
        {"--iigs", "ed/disk.po", "digest tk1-iigs-graphics "},
        {"--fmtowns", "ed/DATA/GRAPHICS.DAT", nullptr},
        {"--amiga36", "ed/VDEO.HMX", "edition tk1 amiga36-multi "},
        {"--amiga20", "ed/swoosh", "edition tk1 amiga20-en "},
        {"--veskar", "ed/Veskariad (US).cue", "edition veskar pce-en "},
        {"--veskar-iso", "ed/Veskariad (US) (Track 02).iso", "edition veskar pce-en-iso "},
        {"--veskar-jp", "ed/VKJP02End.iso", "digest veskar-split-jp-end "},
        // The Backup RAM template and the capture bundle for the synthetic
        // disc, with a catalogue that knows the bundle.
        {"--veskar-fixtures", "ed/template.bram", "\nveskar-capture "},
        {"--veskar-fixtures", "ed/capture/trace.vdc-io", "edition veskar pce-en "},
        // The capture manifest the tests bind, the disc it names and the
        // captured run's System Card, which the catalogue knows.
        {"--veskar-fixtures", "ed/us-capture-manifest.txt", "digest veskar-system-card "},
        {"--veskar-fixtures", "ed/us/Veskariad (US) (Track 02).bin", "edition veskar pce-en "},
        // Title E's disc with a save of it for --save.
        {"--zorva", "ed/save/zorva_save_00.dat", "digest zorva-tk-bin "},
        {"--veskar-captures", "ed/us-fifo-payload.txt", "digest veskar-system-card "},
        {"--veskar-captures", "ed/evidence/veskar_track02_object_gameplay_semantics.txt",
         "digest veskar-system-card "},
    };
    for (const Case &c : cases) {
        gktest::TempDir dir;
        const gktest::RunResult r = gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, c.option, dir.file("ed")});
        EXPECT_EQ(0, r.exit_code) << c.option << r.err;
        EXPECT_TRUE(gktest::file_exists(dir.file(c.file))) << c.option;
        std::string catalogue;
        ASSERT_TRUE(gktest::read_file(dir.file("ed.catalogue"), &catalogue)) << c.option;
        if (c.catalogue_line) EXPECT_NE(catalogue.find(c.catalogue_line), std::string::npos) << catalogue;
        else EXPECT_EQ(gktest::fmtowns_edition_catalogue_text(gktest::FmtownsDungeon::Playable), catalogue);
    }
    gktest::TempDir dir;
    EXPECT_EQ(2, gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--towns", dir.file("ed")}).exit_code);
}

// The title E save the tool writes beside its disc resumes through --save
// where the save says, with its three champions, as the tool's line says.
TEST(SyntheticEditionTest, TheZorvaSaveResumesThroughSave) {
    gktest::TempDir dir;
    const gktest::RunResult made = gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--zorva", dir.file("ed")});
    ASSERT_EQ(0, made.exit_code) << made.err;
    const std::string save = dir.file("ed/save/zorva_save_00.dat");
    EXPECT_NE(made.out.find("--save " + save + "\n"), std::string::npos) << made.out;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "zorva", "--data-dir", dir.file("ed/cue"), "--save", save, "--boot-probe",
         "--boot-probe-expect-level-loaded", "1", "--boot-probe-expect-map", "1", "--boot-probe-expect-party", "6,4,0",
         "--boot-probe-expect-champions", "3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("ed.catalogue"), "HOME=" + dir.path(), "XDG_DATA_HOME"});
    EXPECT_EQ(0, r.exit_code) << r.err;
}

}  // namespace

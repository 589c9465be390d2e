// A fixture launched through the program: the test build with a catalogue
// file that names the fixture's GRAPHICS.DAT as the PC 3.4 English edition
// and its DUNGEON.DAT as that edition's dungeon, started directly with
// --game tk1, once plainly (verbose) and once as a boot probe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "dungeon_builder.h"
#include "fixture_game_view.h"
#include "synthetic_edition.h"
#include "test_support.h"

namespace {

// A folder with the fixture's files and a catalogue naming their digests, made anew for each test.
// run() hands the catalogue to the test build through the environment.
struct FixtureProgram {
    gktest::TempDir dir;
    std::string fix, catalogue;
    FixtureProgram() {
        fix = dir.file("fix");
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded and the test carries on.
        EXPECT_EQ(::mkdir(fix.c_str(), 0755), 0);
        EXPECT_TRUE(gktest::write_fixture_folder(fix));
        // The digests are computed from the builders' bytes rather than written down, so the
        // catalogue follows when the fixture's content changes.
        const std::string graphics = gktest::md5_hex(gktest::synthetic_edition_files().graphics);
        const std::string dungeon = gktest::md5_hex(gktest::make_standard_dungeon().builder.body());
        catalogue = dir.file("catalogue.txt");
        EXPECT_TRUE(gktest::write_file(catalogue, "edition tk1 pc34-en " + graphics + "\n" +
                                                      "gameview tk1-pc34-checked.1 " + graphics + "\n" +
                                                      "required tk1 dungeon " + dungeon + "\n" +
                                                      "gameview tk1-pc34-dungeon.1 " + dungeon + "\n" +
                                                      "gameview builtin-dungeon.2 " + dungeon + "\n"));
    }
    gktest::RunResult run(const std::vector<std::string> &args) {
        return gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + catalogue});
    }
};

TEST(LaunchProgram, DirectLaunchOfTheFixture) {
    FixtureProgram p;
    // The duration makes the run end by itself, so no quit has to be sent.
    const gktest::RunResult r = p.run({"--game", "tk1", "--data-dir", p.fix, "--verbose", "--duration", "300"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string all = r.out + r.err;
    const size_t ready = all.find("TK1 READY: gameId=tk1 dataDir=");
    ASSERT_NE(ready, std::string::npos) << all;
    // Cuts out the one line that starts at the match. If no line break follows, the length becomes
    // huge and substr takes the rest of the text.
    const std::string line = all.substr(ready, all.find('\n', ready) - ready);
    EXPECT_NE(line.find("handoff=pc-img3"), std::string::npos) << line;
    EXPECT_NE(line.find("dungeonPath=" + p.fix + "/DUNGEON.DAT"), std::string::npos) << line;
}

TEST(LaunchProgram, BootProbeOfTheFixture) {
    FixtureProgram p;
    // The party position is both given to the probe as its expectation and looked up in the
    // receipt line below, so the exit code and the printed text are checked separately.
    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-frames",
                                       "2", "--boot-probe-expect-party", "1,1,1"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const size_t at = all.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 sourceKind=0 sourceId=tk1 ");
    ASSERT_NE(at, std::string::npos) << all;
    const std::string line = all.substr(at, all.find('\n', at) - at);
    EXPECT_NE(line.find("levelLoaded=1 map=0 party=1,1,1"), std::string::npos) << line;
}

}  // namespace

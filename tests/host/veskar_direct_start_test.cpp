// A direct start of title D from the synthetic disc's unpacked BIN/CUE
// folder: the launch gate passes, the rescan binds the campaign, the
// campaign validation accepts the fresh start (no capture plan yet) and the
// game view runs title D's title screen.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_archives.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

TEST(VeskarDirectStart, UnpackedMediaReachesTheTitlesStart) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("bincue")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const gktest::RunResult run = gktest::run_testbuild(
        {"--game", "veskar", "--data-dir", dir.file("bincue"), "--verbose", "--boot-probe", "--boot-probe-frames", "2"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue")});
    EXPECT_EQ(run.err.find("direct launch blocked"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("glimmerak: launch phase=game-handoff game=veskar"), std::string::npos) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Track 01 from the CUE sheet beside the disc is ready for the title screen.
    EXPECT_NE((run.out + run.err).find("veskarTrack01CddaReady=1"), std::string::npos) << run.out << run.err;
}

// The disc as a 7z set of its tracks: the scan finds Track 02 inside the
// archive, and Track 01 comes out of the same archive only when its SHA-256
// is the one the catalogue knows. Another Track 01 leaves the title screen
// silent and the game starts all the same.
TEST(VeskarDirectStart, ASevenZipSetPlaysTrack01FromTheArchiveOnlyWhenItIsTheKnownTrack) {
    if (!vk::have_7z_tool()) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    std::string other = vk::disc().track01;
    other[1000] = (char)(other[1000] ^ 0x01);
    const struct {
        const char *what;
        const std::string *track01;
        const char *ready, *queued;
    } cases[] = {{"the set's own Track 01", nullptr, "veskarTrack01CddaReady=1", "veskarTrack01CddaSectorsQueued=300"},
                 {"a Track 01 of another SHA-256", &other, "veskarTrack01CddaReady=0",
                  "veskarTrack01CddaSectorsQueued=0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir folder;
        const std::string archive = folder.file("Veskariad (USA).7z");
        ASSERT_TRUE(vk::write_us_7z(archive, c.track01));
        const gktest::RunResult run = gktest::run_testbuild(
            {"--game", "veskar", "--data-dir", folder.path(), "--verbose", "--boot-probe", "--boot-probe-frames", "2"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue")});
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_NE(run.err.find("source=" + archive + "::" + vk::kUs7zTrack02), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("glimmerak: launch phase=game-handoff game=veskar"), std::string::npos) << run.err;
        const std::string all = run.out + run.err;
        EXPECT_NE(all.find(c.ready), std::string::npos) << all;
        EXPECT_NE(all.find(c.queued), std::string::npos) << all;
    }
}

// A direct start of title D from the synthetic disc's unpacked BIN/CUE
// folder: the launch gate passes, the rescan binds the campaign, the
// campaign validation accepts the fresh start (no capture plan yet) and the
// game view runs title D's title screen.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_disc_builder.h"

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

// The readiness check of a title D data folder over the synthetic disc.
#include "veskar/world/veskar_v1_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

TEST(VeskarReadiness, AnswersForTheFoldersTrack02) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file("clone"), dir.file("both"), dir.file("empty"),
                                   dir.file("none")})
                  .exit_code,
              0);
    ASSERT_TRUE(gktest::write_file(dir.file("clone/") + vk::kUsTrack02, vk::disc().clonecd));
    ASSERT_TRUE(gktest::write_file(dir.file("both/") + vk::kUsTrack02, vk::disc().us_bin));
    ASSERT_TRUE(gktest::write_file(dir.file("both/") + vk::kJpTrack02, "not a track"));
    ASSERT_TRUE(gktest::write_file(dir.file("empty/VKUS02End.iso"), ""));
    // 33 bytes hold the 32 hex digits and the terminator. Both buffers are reused by all cases, so
    // the empty strings expected for the last two also show that a failing call clears what the
    // case before left there.
    char path[1024], md5[33];
    // -1 stands for an empty folder name, -2 for a folder with no known file name, and -3 for a
    // file that was found but not verified. With -3 the path and digest are still filled in. In
    // "both" the first name found decides, although the US image beside it would verify.
    const struct {
        std::string folder;
        int status;
        std::string file;
    } cases[] = {
        {dir.file("us"), 0, dir.file("us/") + vk::kUsTrack02},
        {dir.file("us") + "/", 0, dir.file("us/") + vk::kUsTrack02},
        {dir.file("clone"), -3, dir.file("clone/") + vk::kUsTrack02},
        {dir.file("both"), -3, dir.file("both/") + vk::kJpTrack02},  // the Japanese name first
        {dir.file("empty"), -3, dir.file("empty/VKUS02End.iso")},
        {dir.file("none"), -2, ""},
        {"", -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(veskar_v1_runtime_readiness(c.folder.c_str(), path, sizeof path, md5, sizeof md5), c.status);
        EXPECT_EQ(std::string(path), c.file);
        EXPECT_EQ(std::string(md5).size(), c.file.empty() ? 0u : 32u);
    }
    EXPECT_EQ(veskar_v1_runtime_readiness(dir.file("us").c_str(), path, sizeof path, md5, sizeof md5), 0);
    EXPECT_EQ(std::string(md5), veskar_v1_track02_md5_for_variant(2));
    // A digest buffer without room for the terminator or a path buffer of size 0 gives -4. A path
    // buffer that is merely short is no error: the path is cut to 7 characters and a terminator.
    EXPECT_EQ(veskar_v1_runtime_readiness(dir.file("us").c_str(), path, sizeof path, md5, 32), -4);
    EXPECT_EQ(veskar_v1_runtime_readiness(dir.file("us").c_str(), path, 0, md5, sizeof md5), -4);
    char short_path[8];
    EXPECT_EQ(veskar_v1_runtime_readiness(dir.file("us").c_str(), short_path, sizeof short_path, md5, sizeof md5), 0);
    EXPECT_EQ(std::string(short_path), dir.file("us").substr(0, 7));
    EXPECT_STREQ(veskar_v1_runtime_readiness_status_name(-3), "not-verified");
    EXPECT_STREQ(veskar_v1_runtime_readiness_status_name(1), "unknown");
}

namespace {

// The block transform over the one padded block of the empty message gives
// the empty message's MD5.
TEST(VeskarReadiness, Md5TransformOfTheEmptyMessage) {
    uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    // 0x80 is the padding that follows a message of no bytes. The zeros after it include the
    // 64-bit length at the end of the block.
    uint8_t block[64] = {0x80};
    md5_transform(state, block);
    char hex[33];
    // Each state word is printed lowest byte first, as MD5 defines: byte 5 comes from word 1
    // shifted by 8. Size 3 leaves room for two digits and a terminator, which the next round
    // overwrites.
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", (unsigned)(state[i / 4] >> (8 * (i % 4))) & 0xFF);
    EXPECT_STREQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace

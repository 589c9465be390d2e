// The catalogue's MD5 services on plain files, zip members and memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/media/asset_md5_m12.h"
#include "shared/media/asset_scan_cache.h"
#include "support/test_support.h"

namespace {

bool tool_exists(const char *name) {
    return gktest::run_program({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}).exit_code == 0;
}

TEST(AssetMd5M12, MemoryAndIncrementalDigests) {
    char out[33];
    ASSERT_EQ(m12_bytes_md5_hex("abc", 3, out), 1);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    // No data is no digest here, unlike an empty plain file.
    std::strcpy(out, "stale");
    EXPECT_EQ(m12_bytes_md5_hex("abc", 0, out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(m12_bytes_md5_hex(nullptr, 3, out), 0);
    EXPECT_EQ(m12_bytes_md5_hex("abc", 3, nullptr), 0);

    // Pieces of any size give the digest of the whole.
    std::string text = "The quick brown fox jumps over the lazy dog";
    M12Md5Context ctx;
    ASSERT_EQ(m12_md5_init(&ctx), 1);
    m12_md5_update(&ctx, text.data(), 10);
    m12_md5_update(&ctx, nullptr, 5);  // ignored
    m12_md5_update(&ctx, text.data() + 10, 0);
    m12_md5_update(&ctx, text.data() + 10, text.size() - 10);
    m12_md5_update(nullptr, text.data(), 3);  // ignored
    ASSERT_EQ(m12_md5_final(&ctx, out), 1);
    EXPECT_STREQ(out, "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(AssetMd5M12, FilesMembersAndExpectations) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("abc.bin"), "abc"));
    ASSERT_TRUE(gktest::write_file(dir.file("empty.bin"), ""));
    char out[33];
    ASSERT_EQ(m12_file_md5_hex(dir.file("abc.bin").c_str(), out), 1);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_EQ(m12_file_md5_hex(dir.file("empty.bin").c_str(), out), 1);
    EXPECT_STREQ(out, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(m12_file_md5_hex(dir.file("missing.bin").c_str(), out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(m12_file_md5_hex(dir.path().c_str(), out), 0) << "a folder is no file";
    EXPECT_EQ(m12_file_md5_hex("", out), 0);

    EXPECT_EQ(m12_file_md5_matches_spec(dir.file("abc.bin").c_str(), "900150983cd24fb0d6963f7d28e17f72"), 1);
    // The computed text is lower case, so an upper-case expectation never matches.
    EXPECT_EQ(m12_file_md5_matches_spec(dir.file("abc.bin").c_str(), "900150983CD24FB0D6963F7D28E17F72"), 0);
    EXPECT_EQ(m12_file_md5_matches_spec(dir.file("abc.bin").c_str(), ""), 0);
    EXPECT_EQ(m12_file_md5_matches_spec(dir.file("abc.bin").c_str(), nullptr), 0);

    if (!tool_exists("zip")) GTEST_SKIP() << "zip is needed for the member cases";
    ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && zip -q pack.zip abc.bin empty.bin"})
                  .exit_code,
              0);
    std::string member = dir.file("pack.zip") + "::abc.bin";
    ASSERT_EQ(m12_file_md5_hex(member.c_str(), out), 1);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    // An empty member is no file the catalogue could know.
    EXPECT_EQ(m12_file_md5_hex((dir.file("pack.zip") + "::empty.bin").c_str(), out), 0);
    EXPECT_EQ(m12_path_md5_hex((dir.file("pack.zip") + "::empty.bin").c_str(), out), 0);

    // A member digest stored in the scan cache answers while the archive is
    // unchanged, without reading the member.
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(asset_scan_cache_store_virtual_md5(member.c_str(), "0123456789abcdef0123456789abcdef"), 1);
    ASSERT_EQ(m12_path_md5_hex(member.c_str(), out), 1);
    EXPECT_STREQ(out, "0123456789abcdef0123456789abcdef");
    ASSERT_EQ(m12_file_md5_hex(member.c_str(), out), 1);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72") << "the plain form always reads";
    asset_scan_cache_batch_end(0);
}

}  // namespace

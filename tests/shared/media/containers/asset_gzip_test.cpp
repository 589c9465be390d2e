/*
 * Checks the built-in gzip reader: which member name a .gz file offers, how its content is
 * inflated, extracted and found by digest, and what happens with damaged input. The gzip program
 * makes the samples, and single bytes are then changed to reach the failure paths. A .gz file is
 * treated as an archive with one member whose name comes from the file name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/asset_gzip.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would go on.
#define REQUIRE_GZIP()                                                      \
    if (!cdfix::have("gzip")) GTEST_SKIP() << "gzip is not installed"

using gktest::md5_of;

std::string inflate_file(const std::string &path) {
    uint8_t *p = nullptr;
    uint32_t n = 0;
    // The marker text keeps a failure apart from content that is really empty, which comes back as
    // "".
    if (!inflate_gzip_file_to_memory(path.c_str(), &p, &n)) return "<fail>";
    std::string s(reinterpret_cast<char *>(p), n);
    std::free(p);
    return s;
}

std::string sample() {
    std::string s;
    // A fixed pattern, the same on every run: 7919 leaves 15 when divided by 26, so the text
    // starts A, P, E, T and repeats after 26 letters.
    for (int i = 0; i < 30000; ++i) s += (char)('A' + (i * 7919) % 26);
    return s;
}

TEST(AssetGzip, MemberNameComesFromTheFileName) {
    struct Case {
        const char *path;
        int ok;
        const char *name;
    } cases[] = {
        {"/m/disk.adf.gz", 1, "disk.adf"}, {"game.gzip", 1, "game"},      {"C:\\m\\GAME.GZ", 1, "GAME"},
        {"/m/.gz", 0, ""},                 {"/m/x.gzip", 1, "x"},         {"/m/.gzip", 0, ""},
        {"/m/archive.tar", 0, ""},         {"/m/dir.gz/file", 0, ""},
    };
    char name[512];
    // The name buffer is shared by all rows, so a refused path must clear it: "/m/.gz" follows a
    // row that left "GAME" there. The suffix counts in any case and only at the end of the last
    // path part, and something must stand before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(gzip_entry_name(c.path, name), c.ok);
        EXPECT_STREQ(name, c.name);
    }
    // A compressed tarball belongs to the tar reader, so the gzip test must turn it down although
    // it ends in .gz.
    EXPECT_TRUE(is_tgz_path("a.TAR.GZ"));
    EXPECT_FALSE(is_gzip_path("a.tar.gz"));
    EXPECT_TRUE(is_gzip_path("a.Gzip"));
}

TEST(AssetGzip, NamedUnnamedAndConcatenatedFiles) {
    REQUIRE_GZIP();
    gktest::TempDir dir;
    std::string data = sample();
    ASSERT_TRUE(gktest::write_file(dir.file("DUNGEON.DAT"), data));
    ASSERT_TRUE(gktest::write_file(dir.file("SECOND"), "second member"));
    // The stored name (or its absence) plays no part: the file's own name does.
    ASSERT_TRUE(cdfix::sh(dir.path(), "gzip -N -c DUNGEON.DAT > named.dat.gz && gzip -n -c DUNGEON.DAT > bare.gz"));
    ASSERT_TRUE(cdfix::sh(dir.path(), "gzip -c SECOND >> named.dat.gz"));  // a second member follows
    EXPECT_EQ(inflate_file(dir.file("named.dat.gz")), data);  // only the first member
    EXPECT_EQ(inflate_file(dir.file("bare.gz")), data);

    std::string out = dir.file("out");
    EXPECT_TRUE(asset_extract_virtual_path((dir.file("named.dat.gz") + "::named.dat").c_str(), out.c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, data);
    // DUNGEON.DAT is the name stored in the header by -N, yet it does not open the member.
    EXPECT_FALSE(asset_extract_virtual_path((dir.file("named.dat.gz") + "::DUNGEON.DAT").c_str(),
                                            dir.file("other").c_str()));
    char found[512];
    ASSERT_TRUE(scan_gzip_by_md5(dir.file("bare.gz").c_str(), md5_of(data).c_str(), found, sizeof found));
    EXPECT_EQ(std::string(found), dir.file("bare.gz") + "::bare");
}

TEST(AssetGzip, DamagedTruncatedAndEmptyFiles) {
    REQUIRE_GZIP();
    gktest::TempDir dir;
    std::string data = sample();
    ASSERT_TRUE(gktest::write_file(dir.file("D"), data));
    ASSERT_TRUE(gktest::write_file(dir.file("E"), ""));
    ASSERT_TRUE(cdfix::sh(dir.path(), "gzip -n -c D > d.gz && gzip -n -c E > e.gz"));
    std::string gz;
    ASSERT_TRUE(gktest::read_file(dir.file("d.gz"), &gz));

    // A wrong trailer CRC is not checked.
    std::string crc = gz;
    // A gzip file ends in eight bytes, the CRC and then the length, so size - 8 is the first CRC
    // byte. The XOR is sure to change it.
    crc[crc.size() - 8] ^= 0x5A;
    ASSERT_TRUE(gktest::write_file(dir.file("crc.gz"), crc));
    EXPECT_EQ(inflate_file(dir.file("crc.gz")), data);

    // Cut short at every length: a clear failure (a reader that looped
    // would never give one, and the run's own time limit would name it).
    for (size_t n = 10; n < gz.size() - 8; n += 97) {
        ASSERT_TRUE(gktest::write_file(dir.file("cut.gz"), gz.substr(0, n)));
        EXPECT_EQ(inflate_file(dir.file("cut.gz")), "<fail>") << n;
    }

    // Damaged deflate data.
    std::string bad = gz;
    // With -n the header is exactly 10 bytes, so bytes 12 to 39 lie beyond it.
    for (size_t i = 12; i < 40; ++i) bad[i] = (char)0xFF;
    ASSERT_TRUE(gktest::write_file(dir.file("bad.gz"), bad));
    EXPECT_EQ(inflate_file(dir.file("bad.gz")), "<fail>");

    // Header fields running past the end.
    std::string head = gz.substr(0, 10) + std::string(10, 'x');
    // Byte 3 holds the header flags. The ten x bytes that follow contain no zero, so the search
    // for the end of the name must stop at the end of the file.
    head[3] = 0x08;  // a name without its terminating zero
    ASSERT_TRUE(gktest::write_file(dir.file("head.gz"), head));
    EXPECT_EQ(inflate_file(dir.file("head.gz")), "<fail>");

    // An empty content decompresses, but holds no member.
    EXPECT_EQ(inflate_file(dir.file("e.gz")), "");
    // Inflating reports success with zero bytes, but extraction refuses the file and must not
    // create the target.
    EXPECT_FALSE(gzip_extract_entry_to_path(dir.file("e.gz").c_str(), "e", dir.file("eo").c_str()));
    EXPECT_FALSE(gktest::file_exists(dir.file("eo")));
}

}  // namespace

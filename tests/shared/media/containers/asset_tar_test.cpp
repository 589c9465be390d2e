/*
 * Checks the tar reader on archives from the real tar and gzip programs and on headers written by
 * hand for cases those tools do not produce. Members are reached through virtual paths of the form
 * archive::member, by direct extraction and by MD5 search, in plain and gzip-compressed archives.
 * The size-field parser is tested on its own as well, since the walk relies on it to find the next
 * header. Tests that need an external program skip themselves when it is missing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_tar.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

using gktest::md5_of;

// A failed extraction becomes "<fail>", so callers compare a single string. The read is checked
// with EXPECT because ASSERT cannot be used in a function that returns a value.
std::string extracted(const std::string &vpath, const std::string &dest) {
    if (!asset_extract_virtual_path(vpath.c_str(), dest.c_str())) return "<fail>";
    std::string s;
    EXPECT_TRUE(gktest::read_file(dest, &s));
    return s;
}

// A 512-byte header written by hand for the cases the real tool never makes.
std::string header(const std::string &name, const std::string &size_field, char type = '0',
                   const std::string &prefix = "", const char *magic = "ustar") {
    // Offsets of the ustar header: name at 0, size at 124, type at 156, magic at 257, prefix at
    // 345. The checksum field stays zero, so a reader that began to verify it would need real sums
    // here.
    std::string h(512, '\0');
    std::memcpy(&h[0], name.data(), std::min<size_t>(name.size(), 100));
    std::memcpy(&h[124], size_field.data(), std::min<size_t>(size_field.size(), 12));
    h[156] = type;
    // The terminating NUL is copied too: "ustar" then fills the six bytes of the POSIX magic, and
    // "ustar" with two spaces the eight bytes GNU tar writes.
    std::memcpy(&h[257], magic, std::strlen(magic) + 1);
    std::memcpy(&h[345], prefix.data(), std::min<size_t>(prefix.size(), 155));
    return h;
}

// The outer remainder keeps data that already fills its blocks from gaining another: 3 bytes get
// 509 zeros, 512 bytes get none.
std::string padded(const std::string &data) { return data + std::string((512 - data.size() % 512) % 512, '\0'); }

TEST(AssetTar, SizeFieldRule) {
    struct Case {
        // Octal digits with blanks or NULs around them: 1750 is 512 + 448 + 40 = 1000. The largest
        // value accepted is 37777777777, which is 2^32 - 1; 40000000000 is one more and must be
        // refused, not wrapped to 0.
        const char *field;  // 12 bytes
        int ok;
        uint32_t value;
    } cases[] = {
        {"00000001750 ", 1, 1000},
        {"     1750\0\0\0", 1, 1000},
        {"\0\0\0001750 \0\0\0", 1, 1000},
        {"000000000000", 1, 0},
        {"           \0", 0, 0},
        {"0000000175x ", 0, 0},
        {"37777777777 ", 1, 0xFFFFFFFFu},
        {"40000000000 ", 0, 0},
        {"\x80\0\0\0\0\0\0\0\0\0\x03\xe8", 0, 0},  // base-256
    };
    for (const Case &c : cases) {
        // Preset to a value no case expects, so a success that stored nothing would show, even
        // where the right answer is 0.
        uint32_t v = 12345;
        uint8_t field[12];
        std::memcpy(field, c.field, 12);
        EXPECT_EQ(tar_parse_size(field, &v), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
}

TEST(AssetTar, RealToolFormatsNameMembersCorrectly) {
    if (!cdfix::have("tar")) GTEST_SKIP() << "tar is not installed";
    gktest::TempDir dir;
    // 60 + 1 + 60 + 12 = 133 characters, too long for the 100-byte name field.
    const std::string deep = std::string(60, 'p') + "/" + std::string(60, 'q') + "/DUNGEON.DAT";  // over 100
    ASSERT_TRUE(cdfix::sh(dir.path(), "mkdir -p '" + deep.substr(0, deep.rfind('/')) + "' DATA"));
    ASSERT_TRUE(gktest::write_file(dir.file(deep), "deep dungeon bytes"));
    ASSERT_TRUE(gktest::write_file(dir.file("DATA/GRAPHICS.DAT"), "graphics bytes here"));
    for (const char *format : {"ustar", "gnu", "pax"}) {
        SCOPED_TRACE(format);
        std::string tar = dir.file(std::string("t-") + format + ".tar");
        ASSERT_TRUE(cdfix::sh(dir.path(), std::string("tar --format=") + format + " -cf '" + tar + "' DATA '" +
                                              deep + "'"));
        EXPECT_EQ(extracted(tar + "::DATA/GRAPHICS.DAT", dir.file("o1")), "graphics bytes here");
        // The long name is checked for ustar alone; the gnu and pax formats keep such names in
        // extra records instead of the prefix field.
        if (std::string(format) == "ustar") {
            // The name is split across prefix and name fields.
            EXPECT_EQ(extracted(tar + "::" + deep, dir.file("o2")), "deep dungeon bytes");
        }
        char out[512];
        ASSERT_TRUE(scan_tar_by_md5(tar.c_str(), md5_of("graphics bytes here").c_str(), out, sizeof out));
        EXPECT_EQ(std::string(out), tar + "::DATA/GRAPHICS.DAT");
    }
    // GNU incremental headers keep times where the prefix would be; the
    // member is still found by its real name.
    std::string g = dir.file("inc.tar");
    ASSERT_TRUE(cdfix::sh(dir.path(), "tar --format=gnu -G -cf '" + g + "' DATA"));
    EXPECT_EQ(extracted(g + "::DATA/GRAPHICS.DAT", dir.file("o3")), "graphics bytes here");
    char out[512];
    ASSERT_TRUE(scan_tar_by_md5(g.c_str(), md5_of("graphics bytes here").c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), g + "::DATA/GRAPHICS.DAT");
    // Read whole, a tar member is not reachable (only extraction is).
    uint8_t *p = nullptr;
    size_t n = 0;
    EXPECT_FALSE(asset_read_path_alloc((g + "::DATA/GRAPHICS.DAT").c_str(), &p, &n));
}

TEST(AssetTar, HandWrittenHeaders) {
    gktest::TempDir dir;
    // 19 bytes long, which is the octal 23 in the size fields below.
    std::string a = "first member bytes!";
    std::string tar = header("LINK", "00000000000 ", '2') + header("", "00000000003 ") + padded("abc") +
                      header("DUNGEON.DAT", "00000000023 ", '0', "DATA") + padded(a) +
                      header("B.DAT", "00000000023 ", '\0', "IGNORED", "ustar  ") + padded(a) +
                      header("A.DAT", "00000000023 ") + padded(a) + std::string(1024, '\0') +
                      header("AFTER.DAT", "00000000023 ") + padded(a);
    ASSERT_TRUE(gktest::write_file(dir.file("h.tar"), tar));
    // To get here the walk has to pass the link and the nameless entry, including the latter's
    // 512-byte data block.
    EXPECT_EQ(extracted(dir.file("h.tar") + "::DATA/DUNGEON.DAT", dir.file("o")), a);
    EXPECT_EQ(extracted(dir.file("h.tar") + "::B.DAT", dir.file("o")), a);  // GNU magic: no prefix
    EXPECT_EQ(extracted(dir.file("h.tar") + "::AFTER.DAT", dir.file("o")), "<fail>");  // past the end block
    char out[512];
    // Three reachable members have these same bytes, and A.DAT is the last of them in the archive,
    // so taking the first match would fail.
    ASSERT_TRUE(scan_tar_by_md5(dir.file("h.tar").c_str(), md5_of(a).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.file("h.tar") + "::A.DAT");  // the smallest of three names

    // A damaged size field ends the whole extraction, even for later members.
    std::string bad = header("X.DAT", "\x80\0\0\0\0\0\0\0\0\0\0\x13") + padded(a) + header("Y.DAT", "00000000023 ") +
                      padded(a);
    ASSERT_TRUE(gktest::write_file(dir.file("bad.tar"), bad));
    // Y.DAT is sound in itself, but without X.DAT's size there is no telling where its header
    // starts.
    EXPECT_EQ(extracted(dir.file("bad.tar") + "::Y.DAT", dir.file("o")), "<fail>");

    // The list form: candidates per entry, at most 64 digests.
    std::string m = md5_of(a), other = md5_of("nothing like it");
    const char *list[] = {other.c_str(), m.c_str()};
    char paths[2][512] = {};
    int found[2] = {};
    // Just the second digest matches, so the count is 1 and the path goes into slot 1, the
    // position of that digest in the list.
    EXPECT_EQ(scan_tar_by_md5_list(dir.file("h.tar").c_str(), list, 2, paths, found), 1);
    EXPECT_EQ(std::string(paths[1]), dir.file("h.tar") + "::A.DAT");
    // One digest above the limit: the whole call finds nothing, although each of the 65 would
    // match.
    std::vector<const char *> many(65, m.c_str());
    std::vector<char[512]> many_paths(65);
    std::vector<int> many_found(65, 0);
    EXPECT_EQ(scan_tar_by_md5_list(dir.file("h.tar").c_str(), many.data(), 65, many_paths.data(), many_found.data()),
              0);
}

TEST(AssetTar, MembersOver32MiBAreSkipped) {
    gktest::TempDir dir;
    // Sparse member data keeps the file cheap to make.
    const uint32_t limit = 32u << 20;
    std::string path = dir.file("big.tar");
    {
        // Eleven octal digits, a space and the terminating NUL make 13 characters; header() takes
        // the first 12.
        char sz[13];
        std::snprintf(sz, sizeof sz, "%011o ", limit + 1);
        std::string head = header("BIG.DAT", sz);
        std::snprintf(sz, sizeof sz, "%011o ", limit);
        std::string head2 = header("EDGE.DAT", sz);
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head.data(), 1, head.size(), f);
        // The data of BIG.DAT is rounded up to whole blocks: limit + 1 bytes take limit + 512, so
        // the next header starts at limit + 1024. Seeking there without writing leaves a hole that
        // reads as zeros.
        uint64_t after_big = 512 + (uint64_t)((limit + 1 + 511) / 512 * 512);
        ASSERT_EQ(fseeko(f, (off_t)after_big, SEEK_SET), 0);
        std::fwrite(head2.data(), 1, head2.size(), f);
        ASSERT_EQ(fseeko(f, (off_t)(after_big + 512 + limit), SEEK_SET), 0);
        std::string end(1024, '\0');
        std::fwrite(end.data(), 1, end.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(extracted(path + "::BIG.DAT", dir.file("o")), "<fail>");
    // EDGE.DAT has exactly the limit and must still come out. It lies behind BIG.DAT, so this also
    // shows that an oversized member is stepped over and does not end the walk.
    ASSERT_TRUE(tar_extract_file_entry(path.c_str(), "EDGE.DAT", dir.file("edge").c_str()));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("edge").c_str(), &st), 0);
    EXPECT_EQ((uint64_t)st.st_size, limit);
}

TEST(AssetTar, CompressedTar) {
    if (!cdfix::have("tar") || !cdfix::have("gzip")) GTEST_SKIP() << "tar or gzip is not installed";
    gktest::TempDir dir;
    std::string big(40000, 'z');
    ASSERT_TRUE(gktest::write_file(dir.file("A.DAT"), "member of a compressed tar"));
    ASSERT_TRUE(gktest::write_file(dir.file("Z.DAT"), big));
    ASSERT_TRUE(cdfix::sh(dir.path(), "tar --format=ustar -czf set.tgz A.DAT Z.DAT"));
    EXPECT_EQ(extracted(dir.file("set.tgz") + "::A.DAT", dir.file("o")), "member of a compressed tar");
    EXPECT_EQ(extracted(dir.file("set.tgz") + "::Z.DAT", dir.file("o")), big);
    char out[512];
    ASSERT_TRUE(scan_tgz_by_md5(dir.file("set.tgz").c_str(), md5_of(big).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.file("set.tgz") + "::Z.DAT");

    // The last member cut short (a sound gzip of a truncated tar): it cannot
    // be extracted, the one before it still can.
    std::string tar;
    ASSERT_TRUE(cdfix::sh(dir.path(), "tar --format=ustar -cf plain.tar A.DAT Z.DAT"));
    ASSERT_TRUE(gktest::read_file(dir.file("plain.tar"), &tar));
    // Keeps A.DAT's header and its single data block, Z.DAT's header, and 20000 of Z.DAT's 40000
    // bytes.
    tar.resize(512 + 512 + 512 + 20000);
    ASSERT_TRUE(gktest::write_file(dir.file("cut.tar"), tar));
    ASSERT_TRUE(cdfix::sh(dir.path(), "gzip -c cut.tar > cut.tar.gz"));
    EXPECT_EQ(extracted(dir.file("cut.tar.gz") + "::Z.DAT", dir.file("o")), "<fail>");
    EXPECT_EQ(extracted(dir.file("cut.tar.gz") + "::A.DAT", dir.file("o")), "member of a compressed tar");
}

}  // namespace

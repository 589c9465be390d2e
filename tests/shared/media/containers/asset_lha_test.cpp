/*
 * Checks the LHA reader on archives made by the jlha tool and on one assembled byte by byte,
 * through extraction by name, search by MD5 and direct header parsing. The tool-made archives
 * share one directory, filled on the first call to Archives::get(), so a test that uses them first
 * skips itself if jlha is missing, then checks the ok flag. A failed extraction becomes the text
 * "<fail>", so results compare as plain strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/asset_lha.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so in a helper the test
// itself would carry on.
#define REQUIRE_JLHA()                                                                  \
    if (!cdfix::have("jlha")) GTEST_SKIP() << "jlha (Debian package jlha-utils) is not installed"

using gktest::md5_of;

std::string extracted(const std::string &archive, const std::string &member, const std::string &dest) {
    if (!lha_extract_entry_to_path(archive.c_str(), member.c_str(), dest.c_str())) return "<fail>";
    std::string s;
    EXPECT_TRUE(gktest::read_file(dest, &s));
    return s;
}

const std::string kA = "stored member bytes, level test\n";
const std::string kB(3000, 'b');

// The archiver is slow to start, so the archives are made once.
struct Archives {
    gktest::TempDir dir;
    bool ok = true;
    Archives() {
        ok = gktest::write_file(dir.file("A.TXT"), kA) && gktest::write_file(dir.file("B.BIN"), kB);
        // Level 2 is made to show where the walk stops. The first failed command ends the loop and
        // leaves ok false.
        for (int level = 0; level <= 2 && ok; ++level) {
            std::string l = std::to_string(level);
            ok = cdfix::sh(dir.path(), "jlha cz" + l + " stored" + l + ".lzh A.TXT B.BIN");
        }
        ok = ok && cdfix::sh(dir.path(), "jlha c0 packed.lzh A.TXT B.BIN");
    }
    static Archives &get() {
        static Archives a;
        return a;
    }
};

TEST(AssetLha, StoredMembersOfLevelsZeroAndOneExtractAndHash) {
    REQUIRE_JLHA();
    Archives &a = Archives::get();
    ASSERT_TRUE(a.ok);
    for (const char *name : {"stored0.lzh", "stored1.lzh"}) {
        SCOPED_TRACE(name);
        std::string archive = a.dir.file(name);
        // Every extraction here writes to the same path, so the second round puts 32 bytes over a
        // 3000-byte file; leftovers of the old content would fail the comparison.
        EXPECT_EQ(extracted(archive, "A.TXT", a.dir.file("o")), kA);
        EXPECT_EQ(extracted(archive, "B.BIN", a.dir.file("o")), kB);
        EXPECT_EQ(extracted(archive, "a.txt", a.dir.file("o")), "<fail>");  // names are exact
        char out[512];
        ASSERT_TRUE(scan_lha_native_by_md5(archive.c_str(), md5_of(kB).c_str(), out, sizeof out));
        EXPECT_EQ(std::string(out), archive + "::B.BIN");
        // Through the virtual-path extraction too.
        std::string dest = a.dir.file("v");
        ASSERT_TRUE(asset_extract_virtual_path((archive + "::A.TXT").c_str(), dest.c_str()));
    }
}

TEST(AssetLha, WalkStopsAtLevelTwoAndSkipsCompressedMembers) {
    REQUIRE_JLHA();
    Archives &a = Archives::get();
    ASSERT_TRUE(a.ok);
    char out[512];
    EXPECT_EQ(extracted(a.dir.file("stored2.lzh"), "A.TXT", a.dir.file("o")), "<fail>");
    EXPECT_FALSE(scan_lha_native_by_md5(a.dir.file("stored2.lzh").c_str(), md5_of(kA).c_str(), out, sizeof out));
    EXPECT_EQ(extracted(a.dir.file("packed.lzh"), "B.BIN", a.dir.file("o")), "<fail>");
    EXPECT_FALSE(scan_lha_native_by_md5(a.dir.file("packed.lzh").c_str(), md5_of(kB).c_str(), out, sizeof out));

    // A compressed member and a stored one of the same name: the stored one.
    std::string packed, stored;
    ASSERT_TRUE(gktest::read_file(a.dir.file("packed.lzh"), &packed));
    ASSERT_TRUE(gktest::read_file(a.dir.file("stored0.lzh"), &stored));
    ASSERT_EQ(packed.back(), '\0');  // the end-of-archive mark
    // Left in place, the mark would end the walk before the stored archive appended behind it.
    packed.pop_back();
    ASSERT_TRUE(gktest::write_file(a.dir.file("both.lzh"), packed + stored));
    EXPECT_EQ(extracted(a.dir.file("both.lzh"), "B.BIN", a.dir.file("o")), kB);

    // Headers read one by one.
    FILE *f = std::fopen(a.dir.file("stored1.lzh").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char method[6], name[256];
    uint32_t packed_size = 0, unpacked = 0;
    int64_t data = 0, next = 0;
    ASSERT_TRUE(lha_parse_header(f, 0, method, &packed_size, &unpacked, name, &data, &next));
    EXPECT_STREQ(method, "-lh0-");
    EXPECT_STREQ(name, "A.TXT");
    EXPECT_EQ(packed_size, kA.size());
    EXPECT_EQ(unpacked, kA.size());
    EXPECT_EQ(next, data + (int64_t)kA.size());
    // Offset 1 lies inside the first header, so nothing there may pass for a header.
    EXPECT_FALSE(lha_parse_header(f, 1, method, &packed_size, &unpacked, name, &data, &next));
    std::fclose(f);
}

TEST(AssetLha, DamagedHeadersEndTheWalk) {
    gktest::TempDir dir;
    std::string h(24 + 5, '\0');
    h[0] = 24;  // header size
    std::memcpy(&h[2], "-lh0-", 5);
    h[7] = 5;   // packed
    h[11] = 5;  // unpacked
    h[20] = 0;  // level
    h[21] = 4;  // name length
    std::memcpy(&h[22], "X.DT", 4);
    std::memcpy(&h[26], "hello", 3);
    // The layout is 22 fixed bytes, the 4-byte name, 2 zero bytes, then the data at offset 28. The
    // size byte leaves out the first two bytes of the header, hence 26 below.
    std::string good = h.substr(0, 26) + std::string(2, '\0') + "hello";
    good[0] = 26;
    ASSERT_TRUE(gktest::write_file(dir.file("one.lzh"), good));
    EXPECT_EQ(extracted(dir.file("one.lzh"), "X.DT", dir.file("o")), "hello");
    struct Case {
        size_t at;
        char value;
    } cases[] = {{0, 20}, {20, 2}, {21, 0}, {21, 6}, {10, 0x10}};
    for (const Case &c : cases) {
        std::string bad = good;
        bad[c.at] = c.value;
        ASSERT_TRUE(gktest::write_file(dir.file("bad.lzh"), bad));
        EXPECT_EQ(extracted(dir.file("bad.lzh"), "X.DT", dir.file("o")), "<fail>") << c.at;
    }
}

}  // namespace

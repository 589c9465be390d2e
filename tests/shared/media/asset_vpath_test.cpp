// Virtual paths: every form the reader accepts and every malformed variant,
// the size limits of whole-file reads, container kinds, and extraction.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/test_support.h"

namespace {

// A linear congruential generator, so the same size and seed give the same bytes on each run.
// Unsigned overflow wraps by definition. The byte is taken from bits 16 to 23 because the lowest
// bits of such a generator repeat after very few steps, which could let a slice read at a wrong
// offset compare equal.
std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

// "command -v" is a shell builtin, hence the sh. The name is pasted in unquoted, so pass a plain
// word without spaces or shell characters.
bool tool_exists(const char *name) {
    return gktest::run_program({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}).exit_code == 0;
}

// Reads a path; the bytes, or nullopt-like "failed" flag.
struct Read {
    int ok = 0;
    std::string bytes;
};
Read read_path(const std::string &path) {
    Read r;
    // Both outputs start with values no failure should leave behind. A reader that returned 0
    // without touching them would be caught by the null and zero checks below.
    uint8_t *p = reinterpret_cast<uint8_t *>(0x1);
    size_t n = 99;
    r.ok = asset_read_path_alloc(path.c_str(), &p, &n);
    if (r.ok) {
        // The buffer belongs to the caller after a successful read, so it is copied by length, NUL
        // bytes included, and then freed.
        r.bytes.assign(reinterpret_cast<char *>(p), n);
        std::free(p);
    } else {
        // Nothing is freed on this branch, so a failed read has to hand back no buffer. Each test
        // that expects a failure through this helper checks this too.
        EXPECT_EQ(p, nullptr) << path;
        EXPECT_EQ(n, 0u) << path;
    }
    return r;
}

class VirtualPaths : public ::testing::Test {
protected:
    // A fatal failure here, also one inside sh(), makes GoogleTest skip the test body, so no test
    // runs on half-made fixtures. The four byte strings use different seeds, so taking one part
    // for another, or joining two in the wrong order, shows up in the contents.
    void SetUp() override {
        if (!tool_exists("zip")) {
            FAIL() << "the zip tool is missing: install the Debian package zip (scripts/setup.sh does)";
        }
        x = make_bytes(10000, 1);
        // 7156 bytes. A slice of 2352 bytes can start at 4804 at the latest (4804 + 2352 = 7156);
        // the table below tests that start and 4805, one byte too far.
        img = make_bytes(3 * 2352 + 100, 2);
        p1 = make_bytes(3000, 3);
        p2 = make_bytes(1500, 4);
        ASSERT_TRUE(gktest::write_file(dir.file("x.bin"), x));
        ASSERT_TRUE(gktest::write_file(dir.file("disc.img"), img));
        ASSERT_TRUE(gktest::write_file(dir.file("readme.txt"), "hello"));
        ASSERT_TRUE(gktest::write_file(dir.file("part1.bin"), p1));
        ASSERT_TRUE(gktest::write_file(dir.file("part2.bin"), p2));
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
        ASSERT_TRUE(gktest::write_file(dir.file("sub/part3.bin"), p2));
        // readme.txt goes in first, so selecting by the suffix .img has to pass over a member that
        // doesn't match. The -D option leaves out directory entries, and a.zip must be made before
        // outer.zip can pack it.
        sh("zip -q -D game.zip readme.txt disc.img");
        sh("zip -q -D a.zip part1.bin part2.bin sub/part3.bin");
        sh("zip -q -D outer.zip a.zip");
    }
    // The && keeps a command from running in the wrong folder if cd fails. ASSERT_EQ returns only
    // from this helper, so SetUp goes on to its next command, but the recorded fatal failure still
    // stops the test.
    void sh(const std::string &cmd) {
        gktest::RunResult r = gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && " + cmd});
        ASSERT_EQ(r.exit_code, 0) << cmd << "\n" << r.err;
    }
    gktest::TempDir dir;
    std::string x, img, p1, p2;
};

// Slice bounds are probed around the 10000 bytes of x.bin: 9999:1 is the last byte, 10000:1 starts
// past the end. In 18446744073709551615:1 offset plus length wraps round to 0 in 64 bits, so a
// check on the sum alone would let it through. A slice of a slice adds offsets: 100:200 and then
// 10:5 gives bytes 110 to 114.
TEST_F(VirtualPaths, EveryFormAndMalformedVariant) {
    const std::string d = dir.path() + "/";
    // Compared by content with each row's expected bytes, so a row that really expected this
    // eight-byte text would be taken for a failure.
    const std::string none = "\x01(fails)";
    struct Case {
        std::string path;
        std::string want;  // `none` when the read must fail
    } cases[] = {
        // plain files and zip members
        {d + "x.bin", x},
        {d + "a.zip::part1.bin", p1},
        {d + "a.zip::sub/part3.bin", p2},
        {d + "a.zip::PART1.BIN", none},
        {d + "a.zip::missing.bin", none},
        {d + "a.zip::", none},
        {"::part1.bin", none},
        {d + "nothing-here.bin", none},
        // slices of a plain file
        {d + "x.bin::slice@0:2048", x.substr(0, 2048)},
        {d + "x.bin::slice@4704:2352", x.substr(4704, 2352)},
        {d + "x.bin::slice@9999:1", x.substr(9999, 1)},
        {d + "x.bin::slice@0:10000", x},
        {d + "x.bin::slice@10000:1", none},
        {d + "x.bin::slice@0:10001", none},
        {d + "x.bin::slice@0:0", none},
        {d + "x.bin::slice@-1:5", none},
        {d + "x.bin::slice@1:-5", none},
        {d + "x.bin::slice@+1:5", none},
        {d + "x.bin::slice@0:", none},
        {d + "x.bin::slice@:5", none},
        {d + "x.bin::slice@1", none},
        {d + "x.bin::slice@1:2x", none},
        {d + "x.bin::slice@1:2:3", none},
        {d + "x.bin::slice@18446744073709551616:1", none},
        {d + "x.bin::slice@1:18446744073709551616", none},
        {d + "x.bin::slice@18446744073709551615:1", none},
        {d + "x.bin::slice@0:536870913", none},
        {"::slice@0:1", none},
        // a slice marker followed by "::" is a member path, which fails here
        {d + "a.zip::slice@1:2::y", none},
        // slices of members, of slices and of a suffix selection
        {d + "a.zip::part1.bin::slice@2:3", p1.substr(2, 3)},
        {d + "x.bin::slice@100:200::slice@10:5", x.substr(110, 5)},
        {d + "game.zip::@suffix=.img::slice@4704:2352", img.substr(4704, 2352)},
        {d + "game.zip::@suffix=.img::slice@4804:2352", img.substr(4804, 2352)},
        {d + "game.zip::@suffix=.IMG::slice@0:16", img.substr(0, 16)},
        {d + "game.zip::@suffix=.img::slice@4805:2352", none},
        {d + "game.zip::@suffix=.iso::slice@0:1", none},
        {d + "game.zip::@suffix=.img", none},
        // concatenation of two first-level members
        {d + "a.zip::@concat(part1.bin,part2.bin)", p1 + p2},
        {d + "a.zip::@concat(part2.bin,part1.bin)", p2 + p1},
        {d + "a.zip::@concat(sub/part3.bin,part2.bin)", none},
        {d + "a.zip::@concat(part1.bin,part2.bin,part1.bin)", none},
        {d + "a.zip::@concat(..part1.bin,part2.bin)", none},
        {d + "a.zip::@concat(part1.bin,part2.bin)x", none},
        {d + "a.zip::@concat(part1.bin,part2.bin))", none},
        {d + "a.zip::@concat(part1.bin,part2.bin", none},
        {d + "a.zip::@concat(part1.bin,)", none},
        {d + "a.zip::@concat(,part2.bin)", none},
        {d + "a.zip::@concat(part1.bin)", none},
        {d + "a.zip::@concat(part1.bin,missing.bin)", none},
        {d + "a.zip::@concat(part1:bin,part2.bin)", none},
        {d + "a.zip::@concat(part1\\bin,part2.bin)", none},
        {d + "a.zip::@concat(part1.bin,part2.bin)::slice@0:1", none},
        // "@concat(" only counts right after the first "::"
        {d + "outer.zip::a.zip::@concat(part1.bin,part2.bin)", none},
        // a zip inside a zip is no disk image; nothing reads through it
        {d + "outer.zip::a.zip::part1.bin", none},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the path in each
    // message names the row.
    for (const Case &c : cases) {
        Read r = read_path(c.path);
        if (c.want == none) {
            EXPECT_EQ(r.ok, 0) << c.path;
        } else {
            EXPECT_EQ(r.ok, 1) << c.path;
            // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure
            // message; the size is printed instead.
            EXPECT_TRUE(r.bytes == c.want) << c.path << " gave " << r.bytes.size() << " bytes";
        }
    }
}

// Overlong parts must give a plain failure in each form: member, concatenation and slice. In the
// last case the archive and part2.bin both exist, so only the 600-character first name can be at
// fault.
TEST_F(VirtualPaths, OverlongPartsFail) {
    std::string long_archive = dir.path() + "/" + std::string(520, 'a') + ".zip";
    EXPECT_EQ(read_path(long_archive + "::part1.bin").ok, 0);
    EXPECT_EQ(read_path(long_archive + "::@concat(a,b)").ok, 0);
    EXPECT_EQ(read_path(long_archive + "::slice@0:1").ok, 0);
    std::string long_member(600, 'm');
    EXPECT_EQ(read_path(dir.file("a.zip") + "::@concat(" + long_member + ",part2.bin)").ok, 0);
}

// The slice parser has three answers: 1 for a well-formed slice, 0 for a path that doesn't end in
// one, and -1 for a slice marker with bad numbers. A caller must not treat -1 as 0, or a malformed
// slice would be looked up as an ordinary path.
TEST(ParsePaths, SliceAndConcatForms) {
    size_t base = 0;
    uint64_t off = 0, len = 0;
    EXPECT_EQ(asset_vpath_parse_slice("t.bin::slice@4704:2352", &base, &off, &len), 1);
    // The base is the length of the text before the final "::slice@", here the five characters of
    // "t.bin". Cutting the path there gives what the slice is taken from, which may itself contain
    // "::".
    EXPECT_EQ(base, 5u);
    EXPECT_EQ(off, 4704u);
    EXPECT_EQ(len, 2352u);
    EXPECT_EQ(asset_vpath_parse_slice("g.zip::@suffix=.img::slice@1:2", &base, &off, &len), 1);
    EXPECT_EQ(base, std::strlen("g.zip::@suffix=.img"));
    EXPECT_EQ(asset_vpath_parse_slice("t.bin", &base, &off, &len), 0);
    EXPECT_EQ(asset_vpath_parse_slice("t.zip::m", &base, &off, &len), 0);
    // The marker counts only in the last part of the path; with "::m" after it this is an ordinary
    // member path.
    EXPECT_EQ(asset_vpath_parse_slice("t.zip::slice@1:2::m", &base, &off, &len), 0);
    // Twenty nines exceed the largest 64-bit value, 18446744073709551615, and must be refused
    // rather than wrapped or clamped.
    EXPECT_EQ(asset_vpath_parse_slice("t.bin::slice@99999999999999999999:1", &base, &off, &len), -1);
    // The strtoull family skips leading blanks and would accept " 1", so the parser has to insist
    // on a digit first.
    EXPECT_EQ(asset_vpath_parse_slice("t.bin::slice@ 1:2", &base, &off, &len), -1);

    char a[512], x[512], y[512];
    EXPECT_EQ(asset_vpath_parse_concat("a.zip::@concat(p1.bin,p2.bin)", a, x, y), 1);
    EXPECT_STREQ(a, "a.zip");
    EXPECT_STREQ(x, "p1.bin");
    EXPECT_STREQ(y, "p2.bin");
    // Two dots are refused anywhere in a member name, even in the middle, and so is a slash. That
    // is why sub/part3.bin can be read as a member but not joined in the table above.
    EXPECT_EQ(asset_vpath_parse_concat("a.zip::@concat(p1..bin,p2.bin)", a, x, y), 0);
    EXPECT_EQ(asset_vpath_parse_concat("a.zip::@concat(p1.bin,p/2.bin)", a, x, y), 0);
    EXPECT_EQ(asset_vpath_parse_concat("a.zip::x::@concat(p1.bin,p2.bin)", a, x, y), 0);
    // The buffer held "a.zip" after the successful parse, so a refused one clears it instead of
    // leaving an old archive name to be used by mistake.
    EXPECT_STREQ(a, "");
}

// The limit is inclusive: 16 << 20 = 16777216 bytes can be read whole, one byte more cannot. An
// empty file fails as well, so a successful read of a plain file has at least one byte.
TEST(WholeFileReads, PlainFileLimitIsSixteenMebibytes) {
    gktest::TempDir dir;
    const off_t limit = 16 << 20;
    std::string at = dir.file("at.bin");
    std::string over = dir.file("over.bin");
    std::string empty = dir.file("empty.bin");
    ASSERT_TRUE(gktest::write_file(empty, ""));
    for (auto [path, size] : {std::pair{at, limit}, std::pair{over, limit + 1}}) {
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Growing a new file with ftruncate fills it with zero bytes, without writing 16 MiB from
        // the test.
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    Read r = read_path(at);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.bytes.size(), (size_t)limit);
    EXPECT_EQ(read_path(over).ok, 0);
    EXPECT_EQ(read_path(empty).ok, 0);
    // A slice of a plain file is not held to the whole-file limit.
    Read s = read_path(over + "::slice@16777200:17");
    // 16777200 + 17 = 16777217, the full size of the larger file, so this slice includes the one
    // byte beyond the limit.
    EXPECT_EQ(s.ok, 1);
    EXPECT_EQ(s.bytes, std::string(17, '\0'));
}

// Opening a FIFO for reading waits until some process opens it for writing, and none does here. A
// reader that opens before checking the file type therefore hangs this test instead of failing it.
TEST(WholeFileReads, OnlyRegularFilesAreOpened) {
    gktest::TempDir dir;
    std::string fifo = dir.file("track.bin");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Each of these would block forever if the FIFO were opened for reading.
    EXPECT_EQ(read_path(fifo).ok, 0);
    EXPECT_EQ(read_path(fifo + "::slice@0:16").ok, 0);
    EXPECT_EQ(read_path(fifo + "::member").ok, 0);
    // 32 hex digits and the closing NUL.
    char md5[33];
    EXPECT_EQ(asset_file_md5_hex(fifo.c_str(), md5), 0);
    EXPECT_EQ(file_md5_raw(fifo.c_str(), md5), 0);
    // A .bin file with zip content is a zip in the table of the next test. Here no content can be
    // read, so the extension decides.
    EXPECT_EQ(asset_container_kind_for_path(fifo.c_str()), ASSET_CONTAINER_DISC_IMAGE) << "kind by extension";
    EXPECT_EQ(read_path("/dev/zero").ok, 0);
    // A bounded slice of the device could finish, yet it is refused too: the file type decides,
    // not the amount asked for.
    EXPECT_EQ(read_path("/dev/zero::slice@0:16").ok, 0);
    EXPECT_EQ(read_path(dir.path()).ok, 0);
}

// Some extensions win over content and others lose to it. With the same zip signature inside,
// data.cue stays a cue sheet and x.tar.gz a TGZ, while data.bin becomes a zip. Changing the order
// of the checks changes these answers.
TEST(ContainerKinds, ExtensionAndContentDecideInOrder) {
    gktest::TempDir dir;
    std::string pk("PK\x03\x04", 4);
    // Just long enough to hold the tar signature at bytes 257 to 261.
    std::string tar(300, '\0');
    tar.replace(257, 5, "ustar");
    // Long enough for both places where "CD001" is looked for; the later one ends at 37649 + 5 =
    // 37654.
    std::string iso(37660, '\0');
    std::string iso1 = iso;
    iso1.replace(32769, 5, "CD001");
    std::string iso2 = iso;
    iso2.replace(37649, 5, "CD001");
    struct Case {
        const char *name;
        // Rows with NUL bytes give the length explicitly, since a std::string built from a bare
        // literal stops at the first NUL.
        std::string content;  // empty: no file is made
        int kind;
    } cases[] = {
        {"data.cue", pk + "rest", ASSET_CONTAINER_CUE},
        {"data.bin", pk + "rest", ASSET_CONTAINER_ZIP},
        {"readme.txt", tar, ASSET_CONTAINER_TAR},
        {"data.cbz", "", ASSET_CONTAINER_ZIP},
        {"set.rar", "", ASSET_CONTAINER_EXTERNAL},
        {"x.tar.gz", pk + "rest", ASSET_CONTAINER_TGZ},
        {"x.TGZ", "", ASSET_CONTAINER_TGZ},
        {"x.gz", "", ASSET_CONTAINER_GZIP},
        {"plain.dat", std::string("\x1f\x8b\x08\x00", 4), ASSET_CONTAINER_GZIP},
        {"game.iso", iso1, ASSET_CONTAINER_DISC_IMAGE},
        {"plain.dat2", iso2, ASSET_CONTAINER_DISC_IMAGE},
        {"disk.adf", "", ASSET_CONTAINER_AMIGA_DISK},
        {"disk.dat", std::string("DOS\0xxxx", 8), ASSET_CONTAINER_AMIGA_DISK},
        {"caps.dat", std::string("CAPS\0\0\0\x0cxxxx", 12), ASSET_CONTAINER_AMIGA_DISK},
        {"caps.short", std::string("CAPS\0\0\0\x0c", 8), ASSET_CONTAINER_NONE},
        {"disk.msa", "", ASSET_CONTAINER_ATARI_MSA},
        {"disk.ST", "", ASSET_CONTAINER_ATARI_ST},
        {"disk.stx", "", ASSET_CONTAINER_ATARI_STX},
        {"disk.po", "", ASSET_CONTAINER_PRODOS_DISK},
        {"game.lha", "", ASSET_CONTAINER_LHA},
        {"lha.dat", std::string("\x20\x00-lh5-xx", 9), ASSET_CONTAINER_LHA},
        {"x.chd", "", ASSET_CONTAINER_CHD},
        {"set.tar.bz2", "", ASSET_CONTAINER_EXTERNAL},
        {"seven.dat", std::string("7z\xbc\xaf\x27\x1c\x00\x04", 8), ASSET_CONTAINER_EXTERNAL},
        {"rar5.dat", std::string("Rar!\x1a\x07\x01\x00", 8), ASSET_CONTAINER_EXTERNAL},
        {"bz.dat", "BZh91AY", ASSET_CONTAINER_EXTERNAL},
        {"notes.txt", "just words, nothing more", ASSET_CONTAINER_NONE},
    };
    for (const Case &c : cases) {
        std::string p = dir.file(c.name);
        // Without a file there is nothing to read, so these rows show what the name alone decides.
        if (!c.content.empty()) {
            ASSERT_TRUE(gktest::write_file(p, c.content));
        }
        EXPECT_EQ(asset_container_kind_for_path(p.c_str()), c.kind) << c.name;
    }
    EXPECT_EQ(asset_container_kind_for_path(nullptr), ASSET_CONTAINER_NONE);
    // Paths under four bytes skip the longer extension tests.
    EXPECT_EQ(asset_container_kind_for_path(".st"), ASSET_CONTAINER_NONE);
    // Three characters are enough for the two-character ending ".z", while ".st" alone was not
    // recognised above. "a.st" has the four characters that test needs.
    EXPECT_EQ(asset_container_kind_for_path("a.z"), ASSET_CONTAINER_EXTERNAL);
    EXPECT_EQ(asset_container_kind_for_path("a.st"), ASSET_CONTAINER_ATARI_ST);
}

TEST(ContainerKinds, CaseSuffixAndMagic) {
    EXPECT_EQ(has_case_suffix("GAME.ZIP", ".zip"), 1);
    EXPECT_EQ(has_case_suffix("game.zip", ".ZIP"), 1);
    // The text is shorter than the suffix, so comparing from its end without a length check would
    // start before the string.
    EXPECT_EQ(has_case_suffix("zip", ".zip"), 0);
    EXPECT_EQ(has_case_suffix("a", ""), 1);
    EXPECT_EQ(has_case_suffix(nullptr, ".zip"), 0);
    EXPECT_EQ(has_case_suffix("x.zip", nullptr), 0);
    gktest::TempDir dir;
    std::string p = dir.file("m.bin");
    ASSERT_TRUE(gktest::write_file(p, "0123456789ustar"));
    FILE *fp = fopen(p.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    // The offset counts from the start of the file. The calls go to 10, then back to 9, then on to
    // 11, so each has to seek for itself and not rely on where the last one stopped.
    EXPECT_EQ(asset_magic_at(fp, 10, "ustar"), 1);
    EXPECT_EQ(asset_magic_at(fp, 9, "ustar"), 0);
    EXPECT_EQ(asset_magic_at(fp, 11, "ustar"), 0) << "fewer than five bytes left";
    fclose(fp);
}

// Extraction differs from reading in two ways seen here: it does go through a zip inside a zip,
// and it refuses a plain path without a member part, even when that file exists.
TEST_F(VirtualPaths, ExtractionWritesMembersAndLeavesNothingOnFailure) {
    std::string dest = dir.file("out.bin");
    ASSERT_EQ(asset_extract_virtual_path((dir.file("a.zip") + "::part1.bin").c_str(), dest.c_str()), 1);
    std::string got;
    ASSERT_TRUE(gktest::read_file(dest, &got));
    EXPECT_EQ(got, p1);
    // A member of a zip inside the zip.
    ASSERT_EQ(asset_extract_virtual_path((dir.file("outer.zip") + "::a.zip::part2.bin").c_str(), dest.c_str()), 1);
    // The destination held 3000 bytes from the first extraction. Equality with the 1500 bytes of
    // part2.bin shows it was replaced, with no old tail left.
    ASSERT_TRUE(gktest::read_file(dest, &got));
    EXPECT_EQ(got, p2);
    // Failures keep the old destination and make no new one.
    EXPECT_EQ(asset_extract_virtual_path((dir.file("a.zip") + "::missing").c_str(), dest.c_str()), 0);
    ASSERT_TRUE(gktest::read_file(dest, &got));
    EXPECT_EQ(got, p2);
    // The member exists, but the destination's folder doesn't, and extraction doesn't create it.
    EXPECT_EQ(asset_extract_virtual_path((dir.file("a.zip") + "::part1.bin").c_str(),
                                         dir.file("no/such/folder/f").c_str()),
              0);
    EXPECT_EQ(asset_extract_virtual_path(dir.file("x.bin").c_str(), dir.file("plain").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("plain")));

    // Zero bytes count as a failure, and no empty file appears.
    EXPECT_EQ(asset_write_memory_to_path("abc", 0, dir.file("zero").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("zero")));
    EXPECT_EQ(asset_write_memory_to_path("abc", 3, dir.file("abc").c_str()), 1);
    ASSERT_TRUE(gktest::read_file(dir.file("abc"), &got));
    EXPECT_EQ(got, "abc");

    FILE *fp = fopen(dir.file("x.bin").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    // The stream was just opened and stands at 0, so the function must seek to 9000 itself. 9000 +
    // 1000 ends exactly at the file's 10000 bytes; asking for 1001 below runs one byte short.
    EXPECT_EQ(copy_file_range_to_path(fp, 9000, 1000, dir.file("tail").c_str()), 1);
    ASSERT_TRUE(gktest::read_file(dir.file("tail"), &got));
    EXPECT_EQ(got, x.substr(9000));
    EXPECT_EQ(copy_file_range_to_path(fp, 9000, 1001, dir.file("short").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("short"))) << "a short copy left a partial file";
    fclose(fp);
}

// The visitor answers 0 for a file that isn't the wanted one and 1 once it has delivered it. One
// name is a character short and one a character long, so neither a prefix match nor a match on the
// wanted length alone would pass.
TEST(DiskVisitor, MatchesWholeNameWithoutCase) {
    uint8_t *out = nullptr;
    size_t n = 0;
    AssetReadVirtualContext ctx{"dungeon.dat", &out, &n};
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(asset_read_virtual_visitor("DUNGEON.DA", bytes, 3, &ctx), 0);
    EXPECT_EQ(asset_read_virtual_visitor("DUNGEON.DAT2", bytes, 3, &ctx), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(asset_read_virtual_visitor("DUNGEON.DAT", bytes, 3, &ctx), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(out[2], 3);
    // The source is a local array, so this call is valid only because the visitor handed over a
    // heap copy, which the caller owns.
    std::free(out);
}

TEST(Md5, MatchesNeedTheExactLowerCaseText) {
    gktest::TempDir dir;
    std::string p = dir.file("abc.txt");
    ASSERT_TRUE(gktest::write_file(p, "abc"));
    EXPECT_EQ(asset_file_matches_md5(p.c_str(), "900150983cd24fb0d6963f7d28e17f72"), 1);
    // The comparison is on text, so the same digest in capitals doesn't match; expected digests
    // have to be stored in lower case. The next line drops the last digit, and a 31-character
    // prefix doesn't match either.
    EXPECT_EQ(asset_file_matches_md5(p.c_str(), "900150983CD24FB0D6963F7D28E17F72"), 0);
    EXPECT_EQ(asset_file_matches_md5(p.c_str(), "900150983cd24fb0d6963f7d28e17f7"), 0);
    EXPECT_EQ(asset_memory_matches_md5("abc", 3, "900150983cd24fb0d6963f7d28e17f72"), 1);
    // Null with length 0 counts as empty input and has a digest. Null with length 1 has to fail
    // without reading through the pointer.
    EXPECT_EQ(asset_memory_matches_md5(nullptr, 0, "d41d8cd98f00b204e9800998ecf8427e"), 1);
    EXPECT_EQ(asset_memory_matches_md5(nullptr, 1, "d41d8cd98f00b204e9800998ecf8427e"), 0);
    // The streaming context gives the same digest in pieces.
    AssetMd5Context ctx;
    ASSERT_EQ(md5_init(&ctx), 1);
    md5_update(&ctx, "a", 1);
    md5_update(&ctx, "bc", 2);
    char hex[33];
    ASSERT_EQ(md5_final(&ctx, hex), 1);
    EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
    FILE *fp = fopen(p.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    // Offset 1 and length 2 of "abc" cover "bc", which is hashed from memory below for comparison.
    EXPECT_EQ(file_range_md5(fp, 1, 2, hex), 1);
    char want[33];
    asset_memory_md5_hex("bc", 2, want);
    EXPECT_STREQ(hex, want);
    EXPECT_EQ(file_range_md5(fp, 1, 3, hex), 0) << "a short read";
    // The buffer held the digest of "bc" from the call before. A failed call empties it, so a
    // caller that ignores the result can't go on with an old digest.
    EXPECT_STREQ(hex, "");
    fclose(fp);
}

}  // namespace

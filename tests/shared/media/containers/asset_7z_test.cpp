/*
 * Runs the 7z reader and the digest searches over archives made on the spot, and checks what they
 * hand back, refuse and remember. Archives come from the 7zz program, from libarchive, or from
 * changing the bytes of a good file. Members are read by a visitor that fills a map, by name, and
 * through "archive::member" paths, and the result is compared with the bytes that were packed. The
 * scan cache works between scan_cache_begin and scan_cache_end. The lists of skipped and damaged
 * archives outlive a single call, so tests that look into them clear them first.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/media/containers/asset_7z.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would end the helper and let the test run on.
#define REQUIRE_7ZZ()                                                                \
    if (!cdfix::have("7zz")) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed"

using gktest::md5_of;

// Repeatable, compressible filler: the same size and seed give the same text, so a test can make
// the expected bytes again instead of keeping them. Each step adds six characters, a five-letter
// group and a digit, so text(20000, 1) takes 3,334 steps to 20,004 characters and is then cut to
// 20,000.
std::string text(size_t n, uint32_t seed) {
    std::string s;
    uint32_t x = seed;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods.
        s += (x >> 16) % 5 ? "wall " : "door ";
        s += (char)('0' + (x >> 20) % 10);
    }
    s.resize(n);
    return s;
}

// Visitor for the 7z reader. It copies the bytes, so the map does not depend on the reader's
// buffer after the call, and returns 0 so the visit goes on. A second member of the same name
// would replace the first.
int collect(const char *name, const uint8_t *bytes, size_t size, void *user) {
    (*static_cast<std::map<std::string, std::string> *>(user))[name] = std::string((const char *)bytes, size);
    return 0;
}

// Folds success and failure into one string so a test can compare either with EXPECT_EQ. The
// generated contents never spell "<fail>", so the marker cannot be mistaken for data.
std::string read_member(const std::string &archive, const std::string &member) {
    uint8_t *p = nullptr;
    size_t n = 0;
    if (!glimmerak_7z_read_member(archive.c_str(), member.c_str(), &p, &n)) return "<fail>";
    std::string s(reinterpret_cast<char *>(p), n);
    // The reader hands over a malloc buffer that the caller owns.
    std::free(p);
    return s;
}

// A 7z written by the archive library itself, for names the real tool
// refuses to store.
bool write_7z(const std::string &path, const std::vector<std::pair<std::string, std::string>> &files) {
    // The format must be chosen before the file is opened, and each entry needs its size set
    // before its header is written.
    struct archive *a = archive_write_new();
    archive_write_set_format_7zip(a);
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) return false;
    for (const auto &f : files) {
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, f.first.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, (la_int64_t)f.second.size());
        archive_write_header(a, e);
        archive_write_data(a, f.second.data(), f.second.size());
        archive_entry_free(e);
    }
    // A 7z keeps its member list at the end, which libarchive writes on close, so the archive is
    // not complete until this call has succeeded.
    bool ok = archive_write_close(a) == ARCHIVE_OK;
    archive_write_free(a);
    return ok;
}

// A source folder with two files that hold data (20,000 and 9,000 bytes), an empty file and an
// empty folder. dir is declared first, so the folder exists before the constructor body writes
// into it and goes away last.
struct Tree {
    gktest::TempDir dir;
    std::string a = text(20000, 1), b = text(9000, 2);
    Tree() {
        // EXPECT is used because the fatal ASSERT forms contain a return statement that a
        // constructor does not accept.
        EXPECT_TRUE(cdfix::sh(dir.path(), "mkdir -p src/DATA src/EMPTYDIR && : > src/EMPTY.DAT"));
        EXPECT_TRUE(gktest::write_file(dir.file("src/DATA/GRAPHICS.DAT"), a));
        EXPECT_TRUE(gktest::write_file(dir.file("src/DUNGEON.DAT"), b));
    }
};

TEST(Asset7z, VisitsEveryMethodAndSkipsFoldersAndEmptyFiles) {
    REQUIRE_7ZZ();
    Tree t;
    // One round for each packing method, including two with an x86 branch filter in front of the
    // packer. The contents stay the same, so only the decoding path changes.
    for (const char *method : {"-m0=lzma2", "-m0=lzma", "-m0=copy", "-mf=BCJ2", "-mf=BCJ -m0=lzma2"}) {
        SCOPED_TRACE(method);
        std::string archive = t.dir.file("set.7z");
        // "7zz a" adds to an archive that already exists, so without this the second round would
        // update the first round's file and keep its method.
        gktest::remove_tree(archive);
        // Running inside src and packing "." makes the member names relative, such as
        // "DATA/GRAPHICS.DAT" with no "src/" before it.
        ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src", std::string("7zz a -t7z ") + method + " ../set.7z ."));
        std::map<std::string, std::string> seen;
        ASSERT_TRUE(glimmerak_7z_visit_files(archive.c_str(), collect, &seen));
        // Both folders and EMPTY.DAT are stored in the archive too, but only members with bytes
        // reach the visitor.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen["DATA/GRAPHICS.DAT"], t.a);
        EXPECT_EQ(seen["DUNGEON.DAT"], t.b);
        // A request in other letter case finds the member, although the visitor reports the name
        // as stored.
        EXPECT_EQ(read_member(archive, "data/graphics.dat"), t.a);
        EXPECT_EQ(read_member(archive, "DUNGEON.DAT"), t.b);
        // Asking for an empty file by name fails just as asking for an absent one would; the
        // reader never returns a zero-length success.
        EXPECT_EQ(read_member(archive, "EMPTY.DAT"), "<fail>");
        uint8_t *p = nullptr;
        size_t n = 0;
        ASSERT_TRUE(asset_read_path_alloc((archive + "::DATA/GRAPHICS.DAT").c_str(), &p, &n));
        EXPECT_EQ(std::string((char *)p, n), t.a);
        std::free(p);
    }
}

// Tells whether path is in one of the diagnostic lists, given the list's count and its accessor.
// Both the skipped and the damaged list have this shape, so one helper serves them; a null entry
// is stepped over.
bool listed(int count, const char *(*path_at)(int), const std::string &path) {
    for (int i = 0; i < count; ++i) {
        if (path_at(i) && path == path_at(i)) return true;
    }
    return false;
}

// Methods not read here go the way of every other external archive: not
// read (and listed as skipped) without the player's switch, read through
// the program with it.
TEST(Asset7z, OtherMethodsAreReadOnlyThroughTheExternalPrograms) {
    REQUIRE_7ZZ();
    Tree t;
    for (const char *method : {"-m0=BZip2", "-m0=PPMd"}) {
        SCOPED_TRACE(method);
        std::string archive = t.dir.file("other.7z");
        gktest::remove_tree(archive);
        ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src", std::string("7zz a -t7z ") + method + " ../other.7z ."));
        char reason[160] = "";
        std::map<std::string, std::string> seen;
        // The direct reader gives its refusal and the reason whatever the switch says; the switch
        // matters only for the path and digest calls below.
        EXPECT_EQ(glimmerak_7z_visit_files_ex(archive.c_str(), collect, &seen, reason, sizeof reason),
                  GK7Z_ERR_UNSUPPORTED);
        EXPECT_NE(std::string(reason).find("not read here"), std::string::npos) << reason;
        const std::string member = archive + "::DUNGEON.DAT";
        char out[512];
        uint8_t *p = nullptr;
        size_t n = 0;
        {
            // The braces end this setting before the one that turns the programs on begins, so the
            // two never overlap on the same variable.
            gktest::ScopedEnv off("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", nullptr);
            // Both rounds use the path other.7z, so an entry left from the first round would
            // satisfy the check in the second.
            asset_scan_clear_missing_extractor_diagnostics();
            EXPECT_FALSE(asset_read_path_alloc(member.c_str(), &p, &n));
            EXPECT_FALSE(scan_container_by_md5(archive.c_str(), md5_of(t.b).c_str(), out, sizeof out));
            EXPECT_TRUE(listed(asset_scan_missing_extractor_count(), asset_scan_missing_extractor_path, archive));
        }
        gktest::ScopedEnv on("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1");
        ASSERT_TRUE(asset_read_path_alloc(member.c_str(), &p, &n));
        EXPECT_EQ(std::string((char *)p, n), t.b);
        std::free(p);
        // With the programs allowed, the search gives back the same virtual path that the read
        // above accepted.
        ASSERT_TRUE(scan_container_by_md5(archive.c_str(), md5_of(t.b).c_str(), out, sizeof out));
        EXPECT_EQ(std::string(out), member);
    }
}

// The search and the reader agree on members this reader refuses: without
// the switch such a member is neither read nor found, not even from digests
// an earlier run with the programs left in the scan cache.
TEST(Asset7z, FindAndReadAgreeOnMethodsLeftToTheExternalPrograms) {
    REQUIRE_7ZZ();
    Tree t;
    for (const char *method : {"-m0=BZip2", "-m0=Deflate", "-m0=Deflate64", "-m0=PPMd"}) {
        SCOPED_TRACE(method);
        // Each method gets its own folder, such as "set-m0=PPMd", so the folder search meets
        // exactly one archive and no digest cached for another method can answer.
        const std::string folder = t.dir.file(std::string("set") + method);
        ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src",
                              std::string("mkdir -p '") + folder + "' && 7zz a -t7z " + method + " '" + folder +
                                  "/other.7z' . >/dev/null"));
        const std::string member = folder + "/other.7z::DUNGEON.DAT";
        // The order matters. The first round has nothing cached, the second reads through the
        // programs and may leave digests behind, and the third must refuse again in spite of them.
        for (const char *tools : {"", "1", ""}) {
            SCOPED_TRACE(tools[0] ? "with the programs" : "without the programs");
            // The empty string stands for "no switch" in the loop and becomes a null value here,
            // so the variable is not set to an empty text.
            gktest::ScopedEnv env("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", tools[0] ? tools : nullptr);
            char out[512] = "";
            const int found = asset_find_by_md5(folder.c_str(), md5_of(t.b).c_str(), out, sizeof out, -1);
            uint8_t *p = nullptr;
            size_t n = 0;
            const int read = asset_read_path_alloc(member.c_str(), &p, &n);
            // After a failed read p is still null, which free accepts, so both outcomes share this
            // line.
            std::free(p);
            EXPECT_EQ(found, tools[0] ? 1 : 0) << out;
            // This is the point of the test: a search must not name a member that the reader would
            // then fail to open, nor the other way round.
            EXPECT_EQ(read, found);
            if (found) {
                EXPECT_EQ(std::string(out), member);
            }
        }
    }
}

// An empty or cut archive is damaged: no program would read it, so it is
// listed as damaged with the reason, never as waiting for the programs.
TEST(Asset7z, DamagedArchivesAreListedWithTheirReason) {
    REQUIRE_7ZZ();
    Tree t;
    ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src", "7zz a -t7z ../whole.7z DUNGEON.DAT"));
    std::string whole;
    ASSERT_TRUE(gktest::read_file(t.dir.file("whole.7z"), &whole));
    ASSERT_TRUE(gktest::write_file(t.dir.file("empty.7z"), ""));
    // The member list of a 7z lies at its end, so the first half still has the signature and start
    // header but not the list they point to.
    ASSERT_TRUE(gktest::write_file(t.dir.file("cut.7z"), whole.substr(0, whole.size() / 2)));
    // The order of the cases is also the order in which the archives are searched, and the check
    // on the reasons below relies on it by index.
    struct Case {
        const char *name;
        const char *reason;
    } cases[] = {{"empty.7z", "the file is empty"}, {"cut.7z", "cut short"}};
    // The switch is tried both ways because a damaged archive must not be reported as one that the
    // programs could open.
    for (const char *allowed : {"0", "1"}) {
        gktest::ScopedEnv tools("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", allowed);
        asset_scan_clear_missing_extractor_diagnostics();
        asset_scan_clear_damaged_archives();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " tools " + allowed);
            const std::string archive = t.dir.file(c.name);
            char out[512];
            EXPECT_FALSE(scan_container_by_md5(archive.c_str(), md5_of(t.b).c_str(), out, sizeof out));
            // A well-formed digest that belongs to no member. It sends the list form of the search
            // over the same archive a second time.
            const char *list[] = {"0123456789abcdef0123456789abcdef"};
            char paths[1][512] = {};
            int found[1] = {};
            EXPECT_EQ(scan_container_by_md5_list(archive.c_str(), list, 1, paths, found), 0);
            EXPECT_FALSE(listed(asset_scan_missing_extractor_count(), asset_scan_missing_extractor_path, archive));
            ASSERT_TRUE(listed(asset_scan_damaged_archive_count(), asset_scan_damaged_archive_path, archive));
        }
        // Two archives are each searched twice, which makes four meetings with damage but only two
        // entries: an archive is listed once.
        ASSERT_EQ(asset_scan_damaged_archive_count(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(std::string(asset_scan_damaged_archive_reason(i)).find(cases[i].reason), std::string::npos)
                << asset_scan_damaged_archive_reason(i);
        }
    }
}

TEST(Asset7z, UnsafeNamesFailTheVisitAndUnsafeRequestsFailAtOnce) {
    gktest::TempDir dir;
    std::string archive = dir.file("bad.7z");
    ASSERT_TRUE(write_7z(archive, {{"GOOD.DAT", "good bytes, nothing wrong"}, {"../x", "escape attempt"},
                                   {"LATER.DAT", "never reached"}}));
    std::map<std::string, std::string> seen;
    char reason[160];
    // The members are visited in stored order, so GOOD.DAT is handed over before "../x" stops the
    // visit and LATER.DAT is not reached. A caller must therefore expect some members to have
    // arrived even when the result is an error.
    EXPECT_EQ(glimmerak_7z_visit_files_ex(archive.c_str(), collect, &seen, reason, sizeof reason),
              GK7Z_ERR_UNSAFE_NAME);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(read_member(archive, "LATER.DAT"), "<fail>");
    EXPECT_EQ(read_member(archive, "GOOD.DAT"), "good bytes, nothing wrong");  // found before the bad one

    // A name is accepted when it is relative, uses forward slashes, has no drive colon and no
    // empty, "." or ".." part. "..." passes since only one or two dots are special, while "a/"
    // fails because an empty part follows the slash.
    struct Case {
        const char *name;
        int safe;
    } names[] = {{"a/b.dat", 1}, {"../x", 0}, {"a/../b", 0}, {"./a", 0},  {"a//b", 0}, {"/abs", 0},
                 {"\\abs", 0},   {"c:x", 0},  {"a\\b", 0},   {"", 0},     {"a/", 0},   {"...", 1}};
    for (const Case &c : names) EXPECT_EQ(glimmerak_7z_safe_member_path(c.name), c.safe) << c.name;
    // Both the name and the output pointers are bad here, and the answer is the one for the
    // arguments, so those are checked first.
    EXPECT_EQ(glimmerak_7z_read_member_ex(dir.file("missing.7z").c_str(), "../x", nullptr, nullptr, nullptr, 0),
              GK7Z_ERR_ARGS);
    uint8_t *p = nullptr;
    size_t n = 0;
    // The archive does not exist, yet the answer concerns the name: a request is judged before any
    // file is opened.
    EXPECT_EQ(glimmerak_7z_read_member_ex(dir.file("missing.7z").c_str(), "a/../b", &p, &n, reason, sizeof reason),
              GK7Z_ERR_UNSAFE_NAME);
}

TEST(Asset7z, EncryptedArchivesAreRefusedWithAClearReason) {
    REQUIRE_7ZZ();
    Tree t;
    // With a password alone the contents are encrypted but the member list stays readable; the
    // next archive adds -mhe=on, which encrypts the list as well. The reader must notice both
    // forms.
    ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src", "7zz a -t7z -psecret ../enc.7z DUNGEON.DAT"));
    ASSERT_TRUE(cdfix::sh(t.dir.path() + "/src", "7zz a -t7z -psecret -mhe=on ../head.7z DUNGEON.DAT"));
    for (const char *name : {"enc.7z", "head.7z"}) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> seen;
        char reason[160] = "";
        EXPECT_EQ(glimmerak_7z_visit_files_ex(t.dir.file(name).c_str(), collect, &seen, reason, sizeof reason),
                  GK7Z_ERR_ENCRYPTED);
        EXPECT_NE(std::string(reason).find("encrypted"), std::string::npos) << reason;
        // Not even a name may be handed over, although enc.7z shows its names in the clear.
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(read_member(t.dir.file(name), "DUNGEON.DAT"), "<fail>");
    }
}

TEST(Asset7z, SizeLimitsAndEmptyArchives) {
    gktest::TempDir dir;
    // 40 MiB (sparse) is not read here at all.
    std::string big = dir.file("big.7z");
    FILE *f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The length is given as 8 because the text contains a zero byte. The right signature makes
    // sure that the size is what gets the file refused.
    std::fwrite("7z\xbc\xaf\x27\x1c\0\4", 1, 8, f);
    // Seeking to offset 41,943,039 and writing one byte gives a file of exactly 41,943,040 bytes,
    // while hardly any disk space is used.
    ASSERT_EQ(fseeko(f, (40 << 20) - 1, SEEK_SET), 0);
    std::fputc(0, f);
    std::fclose(f);
    std::map<std::string, std::string> seen;
    // The reason buffer is optional: null with size 0 is accepted.
    EXPECT_EQ(glimmerak_7z_visit_files_ex(big.c_str(), collect, &seen, nullptr, 0), GK7Z_ERR_TOO_LARGE);

    ASSERT_TRUE(write_7z(dir.file("empty.7z"), {{"A.DAT", ""}, {"B.DAT", ""}}));
    // An archive with nothing to hand over is a success with no calls, not an error.
    EXPECT_TRUE(glimmerak_7z_visit_files(dir.file("empty.7z").c_str(), collect, &seen));
    EXPECT_TRUE(seen.empty());

    // Files adding up to more than 32 MiB unpacked are refused before any
    // is decoded.
    std::string zeros(17u << 20, '\0');
    // Each file is 17,825,792 bytes and within the limit alone; together they make 35,651,584,
    // above 33,554,432. Zeros pack down to very little, so the limit on the archive file itself is
    // not what refuses it.
    ASSERT_TRUE(write_7z(dir.file("wide.7z"), {{"A.DAT", zeros}, {"B.DAT", zeros}}));
    EXPECT_EQ(glimmerak_7z_visit_files_ex(dir.file("wide.7z").c_str(), collect, &seen, nullptr, 0),
              GK7Z_ERR_TOO_LARGE);
    EXPECT_TRUE(seen.empty());
}

// Rewrites the next header of a 7z (its size and both CRCs follow).
std::string with_header(const std::string &archive, const std::string &header) {
    // The 32-byte start header is followed by the packed data, and the offset at byte 12 tells how
    // long that is. Everything up to there is kept and the new header put behind it. Only the low
    // half of the 64-bit offset is read, which is enough for these small archives.
    std::string out = archive.substr(0, 32 + (size_t)gktest::get_le32(archive, 12)) + header;
    uint64_t size = header.size();
    for (int i = 0; i < 8; ++i) out[20 + i] = (char)(size >> (8 * i));
    uint32_t hc = (uint32_t)crc32(0, reinterpret_cast<const Bytef *>(header.data()), (uInt)header.size());
    for (int i = 0; i < 4; ++i) out[28 + i] = (char)(hc >> (8 * i));
    // This CRC covers the 20 bytes from offset 12 to 31, which include the size and the CRC just
    // written, so it has to be computed last.
    uint32_t sc = (uint32_t)crc32(0, reinterpret_cast<const Bytef *>(out.data() + 12), 20);
    for (int i = 0; i < 4; ++i) out[8 + i] = (char)(sc >> (8 * i));
    return out;
}

// Parses an archive held in memory, so that changed bytes can be tried without writing a file. It
// returns the unpacked bytes or "<fail>", and name may be null.
std::string single(const std::string &bytes, std::string *name) {
    uint8_t *p = nullptr;
    size_t n = 0;
    char nm[64];
    if (!glimmerak_7z_parse_single_lzma2(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &p, &n, nm,
                                        sizeof nm)) {
        return "<fail>";
    }
    if (name) *name = nm;
    std::string s(reinterpret_cast<char *>(p), n);
    std::free(p);
    return s;
}

TEST(Asset7z, SingleFileLzma2Reader) {
    REQUIRE_7ZZ();
    Tree t;
    std::string src = t.dir.path() + "/src";
    // -mhc=off leaves the member list unpacked, so the test can find and change single bytes in
    // it.
    ASSERT_TRUE(cdfix::sh(src, "7zz a -t7z -m0=lzma2 -mhc=off ../one.7z DUNGEON.DAT"));
    uint8_t *p = nullptr;
    size_t n = 0;
    char name[64];
    ASSERT_TRUE(glimmerak_7z_extract_single_lzma2_file(t.dir.file("one.7z").c_str(), &p, &n, name, sizeof name));
    EXPECT_EQ(std::string((char *)p, n), t.b);
    EXPECT_STREQ(name, "DUNGEON.DAT");
    std::free(p);
    // "DUNGEON.DAT" has 11 characters and needs 12 bytes with its terminator. A buffer of 11 makes
    // the call fail; the name is not cut to fit.
    EXPECT_FALSE(glimmerak_7z_extract_single_lzma2_file(t.dir.file("one.7z").c_str(), &p, &n, name, 11));

    std::string one;
    ASSERT_TRUE(gktest::read_file(t.dir.file("one.7z"), &one));
    std::string header = one.substr(32 + (size_t)gktest::get_le32(one, 12));
    // The same archive without the file's CRC is refused: nothing would
    // prove the data sound.
    size_t at = header.find(std::string("\x08\x0a\x01", 3));
    ASSERT_NE(at, std::string::npos);
    // The pattern starts at at, and the four CRC bytes follow its three. Keeping the first byte
    // and going on at at + 7 drops six bytes: two of the pattern and the CRC.
    std::string no_crc = header.substr(0, at + 1) + header.substr(at + 7);
    // The unchanged header goes through with_header too. Its success shows that the helper writes
    // a valid archive, so the failure after it comes from the dropped CRC.
    EXPECT_EQ(single(with_header(one, header), nullptr), t.b);
    EXPECT_EQ(single(with_header(one, no_crc), nullptr), "<fail>");
    // A wrong stored CRC, damaged packed data, a damaged header CRC.
    std::string bad_crc = header;
    // Changes the first byte of the file's CRC. with_header then makes the header's own CRCs match
    // again, so only the comparison with the unpacked data can fail.
    bad_crc[at + 3] ^= 1;
    EXPECT_EQ(single(with_header(one, bad_crc), nullptr), "<fail>");
    std::string bad_data = one;
    // Offset 40 is eight bytes into the packed data, past the 32-byte start header, so all the
    // headers stay valid.
    bad_data[40] ^= 0x40;
    EXPECT_EQ(single(bad_data, nullptr), "<fail>");
    std::string bad_head = one;
    // The third byte from the end belongs to the member list, whose stored CRC is deliberately
    // left as it was.
    bad_head[bad_head.size() - 3] ^= 1;
    EXPECT_EQ(single(bad_head, nullptr), "<fail>");
    // Every cut of the file fails cleanly.
    for (size_t cut = 0; cut < one.size(); cut += 37) EXPECT_EQ(single(one.substr(0, cut), nullptr), "<fail>");

    // Other layouts are not the single-file form.
    ASSERT_TRUE(cdfix::sh(src, "7zz a -t7z -m0=lzma -mhc=off ../lzma.7z DUNGEON.DAT"));
    // One archive differs in method only and the other in the number of files only, so each of the
    // two conditions is tested alone.
    ASSERT_TRUE(cdfix::sh(src, "7zz a -t7z -m0=lzma2 -mhc=off ../two.7z DUNGEON.DAT DATA/GRAPHICS.DAT"));
    for (const char *name2 : {"lzma.7z", "two.7z"}) {
        EXPECT_FALSE(glimmerak_7z_extract_single_lzma2_file(t.dir.file(name2).c_str(), &p, &n, name, sizeof name))
            << name2;
    }
}

TEST(Asset7z, DigestSearchPrefersTheSmallestPathAndRemembersCompleteArchives) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    // The same bytes go in under two names, so a digest search has two right answers and must
    // choose by path, not by the order on the command line.
    std::string same = text(5000, 9);
    ASSERT_TRUE(gktest::write_file(dir.file("ZED.DAT"), same));
    ASSERT_TRUE(gktest::write_file(dir.file("ALPHA.DAT"), same));
    ASSERT_TRUE(gktest::write_file(dir.file("OTHER.DAT"), text(3000, 4)));
    ASSERT_TRUE(cdfix::sh(dir.path(), "7zz a -t7z s.7z ZED.DAT OTHER.DAT ALPHA.DAT"));
    std::string archive = dir.file("s.7z");
    scan_cache_begin();
    char out[512];
    int handled = 0;
    ASSERT_TRUE(scan_native_7z_members_by_md5(archive.c_str(), md5_of(same).c_str(), out, sizeof out, &handled));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(std::string(out), archive + "::ALPHA.DAT");
    AssetScanCache *c = asset_scan_cache_active();
    ASSERT_NE(c, nullptr);
    int markers = 0;
    // The marker is an ordinary cache entry whose path is the archive's path with a suffix.
    // Counting it also catches one written twice.
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::string(c->entries[i].path) == archive + "@glimmerak-7z-complete-v1") ++markers;
    }
    EXPECT_EQ(markers, 1);
    // A digest that is not there: answered from the cache, still handled.
    handled = 0;
    EXPECT_FALSE(scan_native_7z_members_by_md5(archive.c_str(), md5_of("absent").c_str(), out, sizeof out, &handled));
    EXPECT_EQ(handled, 1);
    // The list form, with the cache and without.
    std::string o = md5_of(text(3000, 4)), s = md5_of(same), x = md5_of("absent");
    // Results go by position in the list: index 0 is absent and stays unfound, index 1 is
    // OTHER.DAT and index 2 the doubled file, which makes a count of 2.
    const char *list[] = {x.c_str(), o.c_str(), s.c_str()};
    char paths[3][512] = {};
    int found[3] = {};
    EXPECT_EQ(scan_native_7z_members_by_md5_list(archive.c_str(), list, 3, paths, found, &handled), 2);
    EXPECT_EQ(std::string(paths[1]), archive + "::OTHER.DAT");
    // More than one packed file: remembered with the archive's identity, so
    // the Atari disk searches of later walks do not read it whole again.
    EXPECT_EQ(native_7z_atari_disk_supported(archive.c_str()), 0);
    EXPECT_EQ(scan_native_7z_atari_stx_by_md5(archive.c_str(), s.c_str(), out, sizeof out), 0);
    int not_single = 0;
    // Two Atari questions were asked of this archive, but it must be marked once.
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::string(c->entries[i].path) == archive + "@glimmerak-7z-not-single-v1") ++not_single;
    }
    EXPECT_EQ(not_single, 1);
    scan_cache_end();
    int found2[3] = {};
    char paths2[3][512] = {};
    // With the cache closed the same list has to be answered from the archive itself, with the
    // same count and the same choice of ALPHA.DAT.
    EXPECT_EQ(scan_native_7z_members_by_md5_list(archive.c_str(), list, 3, paths2, found2, &handled), 2);
    EXPECT_EQ(std::string(paths2[2]).substr(archive.size()), "::ALPHA.DAT");
    // An archive that cannot be read is not handled.
    ASSERT_TRUE(gktest::write_file(dir.file("junk.7z"), std::string(100, 'j')));
    // handled tells "searched, not there" apart from "could not search". Both return 0, and only
    // the second leaves the archive open to another reader.
    EXPECT_FALSE(scan_native_7z_members_by_md5(dir.file("junk.7z").c_str(), s.c_str(), out, sizeof out, &handled));
    EXPECT_EQ(handled, 0);
}

// The completion marker promises a cached digest for every member. A disc
// set's sheet and its tracks are passed over by a search for another file
// (the data track is hashed for a search only when a large digest is
// wanted), yet a later search for the data track trusts the marker; so the
// passed-over members are in the cache too, and the cache answers exactly
// what a fresh visit answers.
TEST(Asset7z, TheCompletionMarkerStandsForEveryMember) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    const std::string cue = "FILE \"Disc (Track 01).bin\" BINARY\n  TRACK 01 AUDIO\n";
    const std::string track01 = text(6000, 11), track02 = text(7000, 12), readme = text(500, 13);
    ASSERT_TRUE(cdfix::sh(dir.path(), "mkdir -p src"));
    ASSERT_TRUE(gktest::write_file(dir.file("src/Disc.cue"), cue));
    ASSERT_TRUE(gktest::write_file(dir.file("src/Disc (Track 01).bin"), track01));
    ASSERT_TRUE(gktest::write_file(dir.file("src/Disc (Track 02).bin"), track02));
    ASSERT_TRUE(gktest::write_file(dir.file("src/README.DAT"), readme));
    ASSERT_TRUE(cdfix::sh(dir.file("src"), "7zz a -t7z ../disc.7z . >/dev/null"));
    const std::string archive = dir.file("disc.7z");
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    // The catalogue entry makes the second track's digest a wanted large one, which is what lets a
    // search report that track.
    ASSERT_TRUE(catalogue.install("large " + md5_of(track02) + "\n", &error)) << error;

    scan_cache_begin();
    char out[512];
    int handled = 0;
    // Only README.DAT is asked for, yet after this one search the cache must hold the digests of
    // all four members.
    ASSERT_TRUE(scan_native_7z_members_by_md5(archive.c_str(), md5_of(readme).c_str(), out, sizeof out, &handled));
    struct stat st;
    ASSERT_EQ(::stat(archive.c_str(), &st), 0);
    ASSERT_EQ(native_7z_members_cached(archive.c_str(), &st), 1);
    for (const auto &[name, bytes] : std::map<std::string, std::string>{{"Disc.cue", cue},
                                                                         {"Disc (Track 01).bin", track01},
                                                                         {"Disc (Track 02).bin", track02},
                                                                         {"README.DAT", readme}}) {
        SCOPED_TRACE(name);
        char got[33];
        // Looks into the cache itself, since the searches below do not report the sheet or the
        // first track and could not show whether they were stored.
        ASSERT_TRUE(asset_scan_cache_lookup_virtual_md5((archive + "::" + name).c_str(), got));
        EXPECT_EQ(std::string(got), md5_of(bytes));
    }
    // From the cache: the data track is found, the sheet and the other
    // track are not, one digest at a time and in a list.
    const struct {
        const std::string *bytes;
        // For these members a cached digest is not enough to be found: the cache has to pass over
        // what a visit passes over.
        const char *member;  // null: not found
    } cases[] = {{&track02, "Disc (Track 02).bin"}, {&cue, nullptr}, {&track01, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member ? c.member : "passed over");
        const std::string md5 = md5_of(*c.bytes);
        EXPECT_EQ(scan_native_7z_members_by_md5(archive.c_str(), md5.c_str(), out, sizeof out, &handled),
                  c.member ? 1 : 0);
        EXPECT_EQ(handled, 1);
        if (c.member) {
            EXPECT_EQ(std::string(out), archive + "::" + c.member);
        }
        const char *list[] = {md5.c_str()};
        char paths[1][512] = {};
        int found[1] = {};
        EXPECT_EQ(scan_native_7z_members_by_md5_list(archive.c_str(), list, 1, paths, found, &handled),
                  c.member ? 1 : 0);
    }
    scan_cache_end();
}

// A floppy image inside a 7z: its files are found and read through the
// nested virtual path, and such an archive is never marked complete (Atari
// disks are not remembered file by file, so it is opened on every scan).
TEST(Asset7z, FilesOnAnAtariDiskInsideTheArchive) {
    REQUIRE_7ZZ();
    if (!cdfix::have("mformat") || !cdfix::have("mcopy")) GTEST_SKIP() << "mtools is not installed";
    gktest::TempDir dir;
    const std::string game = "a file on an atari disk inside a 7z\n";
    ASSERT_TRUE(gktest::write_file(dir.file("GAME.DAT"), game));
    // Builds a 720 KB FAT floppy image, copies the file onto it and packs the image as the
    // archive's only member.
    ASSERT_TRUE(cdfix::sh(dir.path(), "mformat -C -i disk.st -f 720 :: && mcopy -i disk.st GAME.DAT :: && "
                                      "7zz a -t7z set.7z disk.st"));
    std::string archive = dir.file("set.7z");
    uint8_t *p = nullptr;
    size_t n = 0;
    // Each "::" opens one more container: the archive, then the disk, then the file on it, which
    // is matched without regard to case.
    ASSERT_TRUE(asset_read_path_alloc((archive + "::disk.st::game.dat").c_str(), &p, &n));
    EXPECT_EQ(std::string((char *)p, n), game);
    std::free(p);

    scan_cache_begin();
    char out[512];
    int handled = 0;
    ASSERT_TRUE(scan_native_7z_members_by_md5(archive.c_str(), md5_of(game).c_str(), out, sizeof out, &handled));
    // The search returns the name as the disk stores it, in capitals.
    EXPECT_EQ(std::string(out), archive + "::disk.st::GAME.DAT");
    AssetScanCache *c = asset_scan_cache_active();
    ASSERT_NE(c, nullptr);
    for (int32_t i = 0; i < c->count; ++i) {
        EXPECT_NE(std::string(c->entries[i].path), archive + "@glimmerak-7z-complete-v1");
    }
    scan_cache_end();
}

}  // namespace

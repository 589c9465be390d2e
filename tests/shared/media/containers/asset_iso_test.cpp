/*
 * Checks the reader for ISO 9660 disc images: lookup by path, folder listing, streamed reads,
 * digest search, and the cue sheet helpers that lead to an image. Most tests have genisoimage or
 * xorriso build an image from a few known files, then read it back through "image::path" names and
 * the direct functions. Some images are then rewritten as raw sectors, cut short or patched at
 * directory records to test layouts and damage a mastering tool would not produce. Costs are
 * checked by counting the read calls of the process, not by time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_iso.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

#define REQUIRE_ISO_TOOL()                                                                   \
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "genisoimage or xorriso is not installed"

using gktest::md5_of;

std::string read_vpath(const std::string &vpath) {
    uint8_t *p = nullptr;
    size_t n = 0;
    // The marker text differs from the content of every test file, so one comparison covers both
    // the success and the bytes.
    if (!asset_read_path_alloc(vpath.c_str(), &p, &n)) return "<fail>";
    std::string s(reinterpret_cast<char *>(p), n);
    std::free(p);
    return s;
}

// These texts differ and are all longer than 16 bytes, so the digest search hashes them and can
// tell them apart.
const std::string kGraphics = "graphics bytes of the test edition\n";
const std::string kEight = "eight folders below the root\n";
const std::string kNine = "nine folders below the root!\n";

// One image with a case for each rule: a plain file, files at and beyond the depth limit, two
// equal files, and one of 15 bytes, just under the hashing minimum. zed.dat is given before
// alpha.dat, so reporting the first in sorted order cannot come from the order given here. A
// failed build is kept in ok for the test to assert.
struct Disc {
    gktest::TempDir dir;
    std::string iso;
    bool ok = false;
    Disc() {
        iso = dir.file("gen.iso");
        ok = cdfix::make_iso(dir.path(),
                             {{"data/graphics.dat", kGraphics},
                              {"d1/d2/d3/d4/d5/d6/d7/d8/eight.txt", kEight},
                              {"d1/d2/d3/d4/d5/d6/d7/d8/d9/nine.txt", kNine},
                              {"twins/zed.dat", "same bytes in two files!"},
                              {"twins/alpha.dat", "same bytes in two files!"},
                              {"small/tiny.dat", "fifteen bytes!!"}},
                             iso);
    }
};

TEST(AssetIso, ReadsByPathIgnoringCaseAndVersion) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    // The disc stores upper-case names, so both spellings depend on a comparison that ignores
    // case. The path must be complete from the root and match whole names: neither the bare
    // "graphics.dat" nor the shortened "graphics.da" is found.
    EXPECT_EQ(read_vpath(d.iso + "::data/graphics.dat"), kGraphics);
    EXPECT_EQ(read_vpath(d.iso + "::DATA/GRAPHICS.DAT"), kGraphics);
    EXPECT_EQ(read_vpath(d.iso + "::graphics.dat"), "<fail>");
    EXPECT_EQ(read_vpath(d.iso + "::data/graphics.da"), "<fail>");
    EXPECT_EQ(read_vpath(d.iso + "::data"), "<fail>");  // a folder is no file

    std::string out = d.dir.file("out.dat");
    EXPECT_TRUE(asset_extract_virtual_path((d.iso + "::Data/Graphics.Dat").c_str(), out.c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, kGraphics);
    EXPECT_FALSE(iso_extract_entry_to_path(d.iso.c_str(), "data/none.dat", d.dir.file("none").c_str()));
    EXPECT_FALSE(gktest::file_exists(d.dir.file("none")));
}

// One folder's records, named without the folder, in the disc's order;
// a path that names no folder is not found.
TEST(AssetIso, ListsOneFoldersRecords) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    const auto list = [&](const char *folder, std::vector<std::string> *seen) {
        // Cleared on each call, so an empty vector after a failed listing shows that the callback
        // did not run.
        seen->clear();
        return iso_list_folder(
            d.iso.c_str(), folder,
            [](const char *name, int is_directory, uint32_t size, void *user) {
                // The lambda captures nothing, so that it converts to a plain function pointer;
                // the vector reaches it through user instead. A slash marks folders, as in "D4/
                // 2048".
                static_cast<std::vector<std::string> *>(user)->push_back(std::string(name) + (is_directory ? "/" : "") +
                                                                         " " + std::to_string(size));
            },
            seen);
    };
    std::vector<std::string> seen;
    EXPECT_EQ(list("twins", &seen), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"ALPHA.DAT 24", "ZED.DAT 24"}));
    EXPECT_EQ(list("D1/d2/D3", &seen), 1);
    ASSERT_EQ(seen.size(), 1u);
    // Only the start is compared, because the size of a folder depends on the program that made
    // the image.
    EXPECT_EQ(seen[0].substr(0, 3), "D4/");
    // The empty path means the root. A count of four also shows that the records for the folder
    // itself and its parent are left out.
    EXPECT_EQ(list("", &seen), 1);
    EXPECT_EQ(seen.size(), 4u) << "data, d1, small and twins";
    // A shortened name, a file, an unknown name and a trailing slash each give 0 without a single
    // callback.
    for (const char *missing : {"twin", "twins/zed.dat", "nothing", "twins/"}) {
        EXPECT_EQ(list(missing, &seen), 0) << missing;
        EXPECT_TRUE(seen.empty()) << missing;
    }
    EXPECT_EQ(iso_list_folder(d.dir.file("none.iso").c_str(), "twins", [](const char *, int, uint32_t, void *) {},
                              nullptr),
              0);
}

TEST(AssetIso, RawCopyAgreesWithBchunkAndIsReadThroughTheRawLayout) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    std::string iso;
    ASSERT_TRUE(gktest::read_file(d.iso, &iso));
    // Wraps the sectors of 2,048 bytes into raw ones of 2,352, so file data no longer lies in one
    // piece in the image.
    std::string raw = cdfix::to_raw(iso);
    ASSERT_TRUE(gktest::write_file(d.dir.file("raw.bin"), raw));
    // A raw copy keeps the name of an ordinary image: the raw layout is
    // tried after the 2,048-byte one fails.
    ASSERT_TRUE(gktest::write_file(d.dir.file("raw.iso"), raw));
    if (cdfix::have("bchunk")) {
        ASSERT_TRUE(gktest::write_file(d.dir.file("raw.cue"),
                                       "FILE \"raw.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"));
        // Turns the raw copy back with an independent program. Otherwise a mistake in to_raw could
        // be matched by the same mistake in the reader and go unnoticed.
        ASSERT_TRUE(cdfix::sh(d.dir.path(), "bchunk raw.bin raw.cue back"));
        std::string back;
        ASSERT_TRUE(gktest::read_file(d.dir.file("back01.iso"), &back));
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole disc images.
        EXPECT_TRUE(back == iso) << "the raw writer of the tests disagrees with bchunk";
    }
    EXPECT_EQ(read_vpath(d.dir.file("raw.bin") + "::data/graphics.dat"), kGraphics);
    EXPECT_EQ(read_vpath(d.dir.file("raw.iso") + "::data/graphics.dat"), kGraphics);
    char out[512];
    ASSERT_TRUE(scan_iso_by_md5(d.dir.file("raw.iso").c_str(), md5_of(kGraphics).c_str(), out, sizeof out));
    // The digest search reports names as the disc stores them, in upper case, unlike the spelling
    // used to read the file above.
    EXPECT_EQ(std::string(out), d.dir.file("raw.iso") + "::DATA/GRAPHICS.DAT");
}

// Read calls this process has made so far (/proc/self/io), -1 when unknown.
long long read_calls_so_far() {
    FILE *io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    char key[32];
    long long value = -1, found = -1;
    // The file holds lines such as "syscr: 123", read as pairs until no further pair fits. Reading
    // it costs read calls of its own, so limits based on differences need some slack.
    while (std::fscanf(io, "%31s %lld", key, &value) == 2) {
        if (std::strcmp(key, "syscr:") == 0) found = value;
    }
    std::fclose(io);
    return found;
}

// A member of several mebibytes and an odd tail, in both sector layouts:
// read whole, extracted and hashed alike, in large reads rather than one
// per sector; an image cut inside the member's last sector fails.
TEST(AssetIso, AMemberOfManySectorsIsReadInLargeRuns) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    // 3,145,728 bytes fill 1,536 sectors of 2,048, and the other 777 leave the last sector partly
    // used, so padding handed out as content would show.
    std::string member((3u << 20) + 777, '\0');
    uint32_t x = 12345;
    // A small fixed generator, so the bytes are the same on each run but do not repeat from sector
    // to sector; swapped or doubled sectors would then be noticed. The unsigned product wraps by
    // definition, and the higher bits are taken because the low ones repeat quickly.
    for (char &c : member) c = (char)('A' + ((x = x * 1103515245u + 12345u) >> 16) % 40);
    const std::string iso_path = dir.file("big.iso");
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"data/run.dat", member}}, iso_path));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(iso_path, &iso));
    ASSERT_TRUE(gktest::write_file(dir.file("raw.bin"), cdfix::to_raw(iso)));
    // Finds where the member starts. This works in the plain image, where a file's sectors follow
    // each other without headers between them.
    const size_t at = iso.find(member.substr(0, 4096));
    ASSERT_NE(at, std::string::npos);
    // Ends 10 bytes before the end of the member, inside the 777 bytes of its last sector, so all
    // earlier sectors can still be read.
    ASSERT_TRUE(gktest::write_file(dir.file("cut.iso"), iso.substr(0, at + member.size() - 10)));

    for (const std::string &image : {iso_path, dir.file("raw.bin")}) {
        SCOPED_TRACE(image);
        const long long before = read_calls_so_far();
        EXPECT_TRUE(read_vpath(image + "::data/run.dat") == member);
        // The limit is one read per 64 KiB plus 8: 3,146,505 >> 16 is 48, so 56 calls, where
        // reading by sector would need over 1,500. Without /proc/self/io, before is -1 and the
        // limit is not checked.
        const long long calls = read_calls_so_far() - before;
        // The volume descriptor and two directories, then the member.
        if (before >= 0) EXPECT_LE(calls, (long long)(member.size() >> 16) + 8);
        const std::string out = dir.file("out.dat");
        ASSERT_TRUE(iso_extract_entry_to_path(image.c_str(), "data/run.dat", out.c_str()));
        std::string got;
        ASSERT_TRUE(gktest::read_file(out, &got));
        EXPECT_TRUE(got == member);
        char found[512];
        EXPECT_TRUE(scan_iso_by_md5(image.c_str(), md5_of(member).c_str(), found, sizeof found));
        // Streamed: the same bytes, through pieces of a small buffer, and
        // hashed so when a caller only wants the member's digest.
        struct Pieces {
            std::string bytes;
            size_t largest = 0;
            size_t stop_after = 0;  // pieces; 0: never
            size_t count = 0;
        } pieces;
        // Returning 0 asks the reader to stop. The count is raised before the comparison, so with
        // stop_after 2 the first piece returns 1 and the second 0, while stop_after 0 can't be
        // met.
        auto keep = [](const uint8_t *bytes, size_t n, void *user) {
            Pieces *p = static_cast<Pieces *>(user);
            p->bytes.append(reinterpret_cast<const char *>(bytes), n);
            p->largest = std::max(p->largest, n);
            return ++p->count == p->stop_after ? 0 : 1;
        };
        EXPECT_EQ(iso_read_entry_stream(image.c_str(), "DATA/RUN.DAT", keep, &pieces), 1);
        EXPECT_TRUE(pieces.bytes == member);
        // A piece may hold at most 64 KiB, so the member of 3 MiB must arrive in many calls.
        EXPECT_LE(pieces.largest, 64u << 10);
        Pieces stopped;
        stopped.stop_after = 2;
        // A stop by the caller is reported as 0, the same as a failed read, and no third piece may
        // follow.
        EXPECT_EQ(iso_read_entry_stream(image.c_str(), "data/run.dat", keep, &stopped), 0);
        EXPECT_EQ(stopped.count, 2u) << "read on after the caller stopped";
        char md5[33];
        EXPECT_EQ(asset_file_md5_hex((image + "::data/run.dat").c_str(), md5), 1);
        EXPECT_EQ(std::string(md5), md5_of(member));
    }
    EXPECT_EQ(read_vpath(dir.file("cut.iso") + "::data/run.dat"), "<fail>");
    char md5[33];
    // Much of the member is readable before the cut shows, but a digest of that part must not get
    // out: the call fails and md5, not initialised here, has to be set to an empty string.
    EXPECT_EQ(asset_file_md5_hex((dir.file("cut.iso") + "::data/run.dat").c_str(), md5), 0);
    EXPECT_STREQ(md5, "");
}

// The digest of a path inside a disc image is taken as the bytes are read,
// but a joined read of two of its members is no member of its own name.
TEST(AssetIso, AJoinedReadOfTwoMembersIsHashedAsItIsRead) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    const std::string iso = dir.file("two.iso");
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"PART1.BIN", "the first half, "}, {"PART2.BIN", "then the second"}}, iso));
    // The part after "::" is no file on the disc but a request to join two, in the order written.
    // Looking it up as a member name would fail, so the digest code must recognise it.
    const std::string joined = iso + "::@concat(PART1.BIN,PART2.BIN)";
    // Asserted first, so a wrong digest below points to the hashing and not to the join.
    ASSERT_EQ(read_vpath(joined), "the first half, then the second");
    char md5[33];
    EXPECT_EQ(asset_file_md5_hex(joined.c_str(), md5), 1);
    EXPECT_EQ(std::string(md5), md5_of("the first half, then the second"));
}

// eight.txt lies in the eighth folder below the root and nine.txt in the ninth. Lookup by path and
// digest search must share this limit; otherwise a search could report a path that cannot be
// opened.
TEST(AssetIso, EightFoldersDeepIsFoundAndNineIsNot) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(read_vpath(d.iso + "::d1/d2/d3/d4/d5/d6/d7/d8/eight.txt"), kEight);
    EXPECT_EQ(read_vpath(d.iso + "::d1/d2/d3/d4/d5/d6/d7/d8/d9/nine.txt"), "<fail>");
    char out[512];
    EXPECT_TRUE(scan_iso_by_md5(d.iso.c_str(), md5_of(kEight).c_str(), out, sizeof out));
    EXPECT_FALSE(scan_iso_by_md5(d.iso.c_str(), md5_of(kNine).c_str(), out, sizeof out));
}

// The last check offers room for the image path and 5 bytes more, while "::DATA/GRAPHICS.DAT" and
// its terminator need 20. The search must then fail and not hand out a cut path, which would name
// something else.
TEST(AssetIso, DigestSearchRules) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    char out[512];
    // Two files with one digest: the path that sorts first is reported.
    ASSERT_TRUE(scan_iso_by_md5(d.iso.c_str(), md5_of("same bytes in two files!").c_str(), out, sizeof out));
    // ALPHA.DAT sorts before ZED.DAT, which keeps the answer the same however the image was made.
    EXPECT_EQ(std::string(out), d.iso + "::TWINS/ALPHA.DAT");
    // Files under 16 bytes are never hashed.
    EXPECT_FALSE(scan_iso_by_md5(d.iso.c_str(), md5_of("fifteen bytes!!").c_str(), out, sizeof out));
    // The whole image is the last candidate.
    std::string iso;
    ASSERT_TRUE(gktest::read_file(d.iso, &iso));
    ASSERT_TRUE(scan_iso_by_md5(d.iso.c_str(), md5_of(iso).c_str(), out, sizeof out));
    // A match on the whole image is reported as the bare image path, without "::" and a member.
    EXPECT_EQ(std::string(out), d.iso);
    // A result that does not fit the caller's buffer is not reported.
    EXPECT_FALSE(scan_iso_by_md5(d.iso.c_str(), md5_of(kGraphics).c_str(), out, d.iso.size() + 5));
}

TEST(AssetIso, ListSearchFillsEntriesOnceAndCountsNewFinds) {
    REQUIRE_ISO_TOOL();
    Disc d;
    ASSERT_TRUE(d.ok);
    std::string iso;
    ASSERT_TRUE(gktest::read_file(d.iso, &iso));
    std::string g = md5_of(kGraphics), e = md5_of(kEight), n = md5_of(kNine), w = md5_of(iso);
    const char *list[] = {g.c_str(), n.c_str(), e.c_str(), w.c_str()};
    char paths[4][512] = {};
    int found[4] = {};
    // Three of four: nine.txt lies too deep. The results follow the order of the digests, so
    // paths[1] belongs to the one not found, and the image itself fills the last slot.
    EXPECT_EQ(scan_iso_by_md5_list(d.iso.c_str(), list, 4, paths, found), 3);
    EXPECT_EQ(std::string(paths[0]), d.iso + "::DATA/GRAPHICS.DAT");
    EXPECT_EQ(found[1], 0);
    EXPECT_EQ(std::string(paths[2]), d.iso + "::D1/D2/D3/D4/D5/D6/D7/D8/EIGHT.TXT");
    EXPECT_EQ(std::string(paths[3]), d.iso);
    // paths and found are kept from the first call. Filled entries are not counted again, so a
    // caller can pass the same arrays through many images and add up the results.
    EXPECT_EQ(scan_iso_by_md5_list(d.iso.c_str(), list, 4, paths, found), 0);
}

// Folders whose records point back at the root would, without a guard,
// walk the root again and again: ten such records eight levels deep are
// 10^8 walks. The walk must end at once and still find what is there.
TEST(AssetIso, FoldersPointingBackAtTheRootDoNotFanOut) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    std::vector<std::pair<std::string, std::string>> files = {{"data/graphics.dat", kGraphics}};
    // Each folder gets a file of its own so that it has a record in the root, which can then be
    // redirected.
    for (int i = 0; i < 10; ++i) files.push_back({"loop" + std::to_string(i) + "/x.dat", "x"});
    std::string path = dir.file("loop.iso");
    ASSERT_TRUE(cdfix::make_iso(dir.path(), files, path));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(path, &iso));
    uint32_t root = cdfix::root_extent(iso);
    uint32_t root_len = cdfix::root_length(iso);
    int patched = 0;
    for (const cdfix::Record &r : cdfix::records_of(iso, root, root_len)) {
        // rfind with position 0 looks only at the start of the name, so this skips DATA and the
        // records that are not loop folders.
        if (r.id.rfind("LOOP", 0) != 0) continue;
        // In a directory record the start sector is at offset 2 and the length at offset 10, each
        // stored in both byte orders. Both must be those of the root, or the folder would point at
        // the root but show another length.
        cdfix::put_both32(iso, r.offset + 2, root);
        cdfix::put_both32(iso, r.offset + 10, root_len);
        ++patched;
    }
    // Makes sure that the loops exist; an unpatched image would pass the checks below without
    // testing anything.
    ASSERT_EQ(patched, 10);
    ASSERT_TRUE(gktest::write_file(path, iso));
    // Each folder is read once: ten links back to the root must not fan
    // out into ten times ten times ... reads.
    const long long before = read_calls_so_far();
    EXPECT_EQ(read_vpath(path + "::data/graphics.dat"), kGraphics);
    // loop3/loop3 leads back to the root twice, where nothing.dat does not exist. The lookup has
    // to end with a failure, not go on round the circle.
    EXPECT_EQ(read_vpath(path + "::loop3/loop3/nothing.dat"), "<fail>");
    char out[512];
    EXPECT_FALSE(scan_iso_by_md5(path.c_str(), md5_of("not on this disc at all").c_str(), out, sizeof out));
    // The limit covers both lookups and the full search together. Even a single further level of
    // ten folders, each reading ten more, would come close to it.
    if (before >= 0) EXPECT_LT(read_calls_so_far() - before, 200) << read_calls_so_far() - before;
}

TEST(AssetIso, DamagedImagesFailQuietly) {
    gktest::TempDir dir;
    // Long enough to contain sector 16, bytes 32,768 to 34,815, where the volume descriptor
    // belongs, but all zero, so there is no signature to find.
    std::string junk(40000, '\0');
    ASSERT_TRUE(gktest::write_file(dir.file("junk.iso"), junk));
    EXPECT_EQ(read_vpath(dir.file("junk.iso") + "::A.DAT"), "<fail>");
    // A volume descriptor whose root lies past the end of the file.
    std::string pvd = junk;
    // Type 1 and the letters CD001 mark a primary volume descriptor. With them the reader gets
    // past the signature and has to deal with the root record below.
    pvd[32768] = 1;
    std::memcpy(&pvd[32769], "CD001", 5);
    // The root record starts at byte 156 of the descriptor, so its start sector is at 158 and its
    // length at 166. Sector 0x7FFFFFF0 times 2,048 is about 4.4 * 10^12, which does not fit in 32
    // bits, and the length claims nearly 4 GiB.
    cdfix::put_both32(pvd, 32768 + 158, 0x7FFFFFF0u);
    cdfix::put_both32(pvd, 32768 + 166, 0xFFFFFFFFu);
    ASSERT_TRUE(gktest::write_file(dir.file("far.iso"), pvd));
    EXPECT_EQ(read_vpath(dir.file("far.iso") + "::A.DAT"), "<fail>");
    char out[512];
    EXPECT_FALSE(scan_iso_by_md5(dir.file("far.iso").c_str(), md5_of("x").c_str(), out, sizeof out));
    EXPECT_EQ(read_vpath(dir.file("missing.iso") + "::A.DAT"), "<fail>");
}

TEST(AssetIso, CueSheetLines) {
    char name[512];
    struct FileCase {
        const char *line;
        int ok;
        const char *name;
    } files[] = {
        {"FILE \"Game (Track 1) [a].bin\" BINARY", 1, "Game (Track 1) [a].bin"},
        {"  file game.bin binary", 1, "game.bin"},
        {"FILE Game Disc.bin BINARY", 1, "Game"},
        {"FILE \"\" BINARY", 0, ""},
        {"FILE \"open.bin BINARY", 0, ""},
        {"FILES x.bin", 0, ""},
        {"TRACK 01 MODE1/2352", 0, ""},
    };
    // Without quotes the name ends at the first space, so "Game Disc.bin" gives "Game"; with them,
    // spaces and brackets are kept. A missing closing quote or an empty name is refused, and FILES
    // is not taken for FILE. A refused line must clear the name left by the row before.
    for (const FileCase &c : files) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cue_extract_file_name(c.line, name), c.ok);
        EXPECT_STREQ(name, c.name);
    }
    struct TrackCase {
        const char *line;
        int data;
    } tracks[] = {
        {"  track 01 mode1/2352", 1}, {"TRACK 02 AUDIO", 0},  {"TRACK 03 MODE2/2352", 1},
        {"TRACK 04 MODE1/2048", 1},   {"TRACKS MODE1/2352", 0}, {"FILE x MODE1/2352", 0},
    };
    // The keyword must be the whole word TRACK in any case, and the mode decides: MODE1 and MODE2
    // are data whatever the sector size, AUDIO is not.
    for (const TrackCase &c : tracks) EXPECT_EQ(cue_track_is_data(c.line), c.data) << c.line;
    char out[512];
    EXPECT_TRUE(cue_resolve_payload_path("/media/cds/game.cue", "game.bin", out));
    EXPECT_STREQ(out, "/media/cds/game.bin");
    // A cue sheet without a folder gives "./", so the result still has a folder part.
    EXPECT_TRUE(cue_resolve_payload_path("game.cue", "game.bin", out));
    EXPECT_STREQ(out, "./game.bin");
    EXPECT_TRUE(cue_resolve_payload_path("/game.cue", "game.bin", out));
    EXPECT_STREQ(out, "/game.bin");
    // A backslash also ends the folder, but the joint is written as a forward slash, which gives a
    // mixed path.
    EXPECT_TRUE(cue_resolve_payload_path("C:\\cds\\game.cue", "game.bin", out));
    EXPECT_STREQ(out, "C:\\cds/game.bin");
    // A payload with a drive letter is already absolute and is taken as it stands.
    EXPECT_TRUE(cue_resolve_payload_path("/x/game.cue", "D:\\game.bin", out));
    EXPECT_STREQ(out, "D:\\game.bin");
    // The folder with both slashes takes 507 characters and game.bin 8 more, 515 in all, too many
    // for a buffer of 512.
    EXPECT_FALSE(cue_resolve_payload_path(("/" + std::string(505, 'a') + "/g.cue").c_str(), "game.bin", out));
    EXPECT_TRUE(is_chd_path("disc.CHD"));
    // Only the last suffix counts, so a zipped .chd is left to the zip reader.
    EXPECT_FALSE(is_chd_path("disc.chd.zip"));
}

}  // namespace

/*
 * Builds small ISO images with an external tool and checks that the disc reader lists, finds and
 * extracts their files, both from the plain image and from a raw-sector copy. The image tests
 * follow one path: make the ISO in a temporary folder, load it into a string, probe it into an
 * index, then look up entries and extract them. The sector mode is passed along with the image to
 * these calls and must match how its bytes are laid out. Other checks patch folder records or pass
 * hand-made entries that the reader must refuse. The cue sheet tests work on literal text and need
 * no tool.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/cd_image_fixture.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "support/test_support.h"

namespace {

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on. Use it directly in a test body, before the
// image is built.
#define REQUIRE_ISO_TOOL()                                                                   \
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "genisoimage or xorriso is not installed"

// The pointer is valid only while the string lives and is not modified.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Gives distinct marker strings for a path missing from the index and for a refused extraction, so
// one comparison with the expected content also tells which step went wrong.
std::string extract(const std::string &image, int mode, const FmtownsDiscIndex &disc, const char *path) {
    const FmtownsDiscEntry *e = fmtowns_disc_find(&disc, path);
    if (!e) return "<none>";
    uint8_t *p = nullptr;
    size_t n = 0;
    if (fmtowns_disc_extract_alloc(bytes(image), image.size(), mode, e, &p, &n) != 0) return "<fail>";
    std::string s(reinterpret_cast<char *>(p), n);
    std::free(p);
    return s;
}

TEST(FmtownsDisc, ProbesListsAndExtractsInBothSectorModes) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    // 5000 bytes fill two 2048-byte blocks and 904 bytes of a third, so in the raw image the
    // reader must step over the sector framing between blocks.
    std::string dungeon(5000, 'D');
    ASSERT_TRUE(cdfix::make_iso(dir.path(),
                                {{"DATA/GRAPHICS.DAT", "graphics of the disc"},
                                 {"DATA/DUNGEON.DAT", dungeon},
                                 {"JDATA/EMPTY.DAT", ""}},
                                dir.file("t.iso")));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(dir.file("t.iso"), &iso));
    std::string raw = cdfix::to_raw(iso);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::string &image = mode == 1 ? raw : iso;
        FmtownsDiscIndex disc;
        ASSERT_EQ(fmtowns_disc_probe(bytes(image), image.size(), mode, &disc), 0);
        EXPECT_EQ(disc.valid, 1u);
        EXPECT_EQ(disc.sector_mode, mode);
        // The volume counts 2048-byte blocks in either mode, so the expected number comes from the
        // plain ISO even when the raw image is probed.
        EXPECT_EQ(disc.volume_space_size, iso.size() / 2048);
        EXPECT_EQ(extract(image, mode, disc, "data/graphics.dat"), "graphics of the disc");
        EXPECT_EQ(extract(image, mode, disc, "DATA/DUNGEON.DAT"), dungeon);
        // An empty file extracts successfully with zero bytes, which the helper keeps apart from
        // "<fail>".
        EXPECT_EQ(extract(image, mode, disc, "JDATA/EMPTY.DAT"), "");
        EXPECT_EQ(extract(image, mode, disc, "DATA/NOPE.DAT"), "<none>");
        const FmtownsDiscEntry *d = fmtowns_disc_find(&disc, "jdata");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->is_directory, 1u);
    }
    // Read under the wrong sector mode, the image has no volume descriptor.
    FmtownsDiscIndex disc;
    EXPECT_EQ(fmtowns_disc_probe(bytes(iso), iso.size(), 1, &disc), -1);
    EXPECT_EQ(disc.valid, 0u);
    // The volume descriptor is in sector 16 and ends at 17 * 2048 = 34816, so this length is one
    // byte short of it.
    EXPECT_EQ(fmtowns_disc_probe(bytes(iso), 34815, 0, &disc), -1);
}

TEST(FmtownsDisc, ListsOnlyTheFirst32EntriesAndRefusesEntriesPastTheImage) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    // Numbers from 100 to 139 have equal width, so sorting by name keeps their order. The 32nd
    // file is then F131, the last one the index holds.
    for (int i = 0; i < 40; ++i) files.push_back({"F" + std::to_string(100 + i) + ".DAT", "file " + std::to_string(i)});
    ASSERT_TRUE(cdfix::make_iso(dir.path(), files, dir.file("many.iso")));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(dir.file("many.iso"), &iso));
    FmtownsDiscIndex disc;
    ASSERT_EQ(fmtowns_disc_probe(bytes(iso), iso.size(), 0, &disc), 0);
    EXPECT_EQ(disc.entry_count, 32);
    EXPECT_NE(fmtowns_disc_find(&disc, "F131.DAT"), nullptr);
    EXPECT_EQ(fmtowns_disc_find(&disc, "F132.DAT"), nullptr);

    FmtownsDiscEntry past{};
    std::memcpy(past.path, "X", 2);
    // The block count equals the number of the first block after the end, since blocks count from
    // 0.
    past.extent = (uint32_t)(iso.size() / 2048);
    past.size = 10;
    uint8_t *p = nullptr;
    size_t n = 0;
    EXPECT_EQ(fmtowns_disc_extract_alloc(bytes(iso), iso.size(), 0, &past, &p, &n), -1);
    EXPECT_EQ(p, nullptr);
    // The largest possible extent: its byte offset needs more than 32 bits, so the bounds check
    // has to use wider arithmetic.
    past.extent = 0xFFFFFFFFu;
    EXPECT_EQ(fmtowns_disc_extract_alloc(bytes(iso), iso.size(), 1, &past, &p, &n), -1);
    // Copies whole 2352-byte sectors by start and count, without asking whether they hold audio;
    // here they come from a data image.
    EXPECT_EQ(fmtowns_cdda_extract(bytes(iso), iso.size(), 0, 2, &p, &n), 0);
    EXPECT_EQ(n, 2u * 2352);
    std::free(p);
    // Rounding down gives the first sector that doesn't fit completely in the image.
    EXPECT_EQ(fmtowns_cdda_extract(bytes(iso), iso.size(), (uint32_t)(iso.size() / 2352), 1, &p, &n), -1);
}

// The package readers look a file up by its path: what the 32-entry
// listing leaves out (the Japanese folder after a full English one) is
// found, in either sector mode; a file is never entered as a folder.
TEST(FmtownsDisc, LocatesFilesTheListingLeavesOut) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 40; ++i) files.push_back({"CDATA/F" + std::to_string(100 + i) + ".DAT", "english"});
    files.push_back({"CJDATA/GRAPHICS.DAT", "japanese graphics"});
    ASSERT_TRUE(cdfix::make_iso(dir.path(), files, dir.file("two.iso")));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(dir.file("two.iso"), &iso));
    const std::string raw = cdfix::to_raw(iso);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::string &image = mode == 1 ? raw : iso;
        FmtownsDiscIndex disc;
        ASSERT_EQ(fmtowns_disc_probe(bytes(image), image.size(), mode, &disc), 0);
        // Confirms the premise: the 40 files of CDATA use up the index before this one is reached,
        // so only the direct lookup can find it.
        EXPECT_EQ(fmtowns_disc_find(&disc, "CJDATA/GRAPHICS.DAT"), nullptr);
        FmtownsDiscEntry e;
        ASSERT_EQ(fmtowns_disc_locate(bytes(image), image.size(), mode, "cjdata/graphics.dat", &e), 0);
        // The entry holds the path as it was asked for, not the upper-case spelling on the disc.
        EXPECT_STREQ(e.path, "cjdata/graphics.dat");
        EXPECT_EQ(e.is_directory, 0u);
        uint8_t *p = nullptr;
        size_t n = 0;
        ASSERT_EQ(fmtowns_disc_extract_alloc(bytes(image), image.size(), mode, &e, &p, &n), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(p), n), "japanese graphics");
        std::free(p);
        ASSERT_EQ(fmtowns_disc_locate(bytes(image), image.size(), mode, "CDATA", &e), 0);
        EXPECT_EQ(e.is_directory, 1u);
        // In order: a missing file in a real folder, a file used as a folder, a file name without
        // its folder, an empty path component, and an empty path.
        for (const char *missing : {"CJDATA/DUNGEON.DAT", "CDATA/F100.DAT/X", "GRAPHICS.DAT", "CJDATA//GRAPHICS.DAT", ""}) {
            SCOPED_TRACE(missing);
            EXPECT_EQ(fmtowns_disc_locate(bytes(image), image.size(), mode, missing, &e), -1);
            // The entry was filled by the CDATA lookup before, so an empty path here shows that a
            // failed lookup clears it.
            EXPECT_EQ(e.path[0], '\0');
        }
    }
    FmtownsDiscEntry e;
    EXPECT_EQ(fmtowns_disc_locate(bytes(iso), iso.size(), 1, "CJDATA/GRAPHICS.DAT", &e), -1);

    // A record claiming far more than the disc holds is refused before any
    // block of that size is asked for.
    FmtownsDiscEntry huge{};
    huge.extent = 20;
    // 4294967280 bytes, just under the 32-bit limit, so adding to it in 32 bits could wrap around
    // and pass a careless bounds check.
    huge.size = 0xFFFFFFF0u;
    uint8_t *p = nullptr;
    size_t n = 0;
    EXPECT_EQ(fmtowns_disc_extract_alloc(bytes(iso), iso.size(), 0, &huge, &p, &n), -1);
    EXPECT_EQ(p, nullptr);
}

// A folder record pointing back at the root would list the root again and
// again without end.
TEST(FmtownsDisc, FolderPointingBackAtTheRootEndsTheListing) {
    REQUIRE_ISO_TOOL();
    gktest::TempDir dir;
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"A/X.DAT", "x"}, {"B/Y.DAT", "y"}, {"DATA/G.DAT", "g"}},
                                dir.file("loop.iso")));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(dir.file("loop.iso"), &iso));
    uint32_t root = cdfix::root_extent(iso);
    for (const cdfix::Record &r : cdfix::records_of(iso, root, cdfix::root_length(iso))) {
        // A and B sort before DATA, so the listing meets both loops first. If it followed them,
        // the copies of the root could fill the 32 entries before DATA/G.DAT was reached.
        if (r.id == "A" || r.id == "B") {
            // In a directory record the extent is at offset 2 and the data length at offset 10,
            // each stored in both byte orders. Both are copied from the root so that the folder
            // looks like the root in full.
            cdfix::put_both32(iso, r.offset + 2, root);
            cdfix::put_both32(iso, r.offset + 10, cdfix::root_length(iso));
        }
    }
    // The listing ends, and holds each folder once rather than the root
    // over and over.
    FmtownsDiscIndex disc;
    ASSERT_EQ(fmtowns_disc_probe(bytes(iso), iso.size(), 0, &disc), 0);
    EXPECT_NE(fmtowns_disc_find(&disc, "DATA/G.DAT"), nullptr);
    EXPECT_LE(disc.entry_count, 32);
}

TEST(FmtownsDisc, CueTrackStarts) {
    const char *cue =
        "FILE \"disc.bin\" BINARY\r\n"
        "  TRACK 01 MODE1/2352\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\n"
        "    INDEX 00 12:32:00\n"
        "    INDEX 01 12:34:56\n"
        "  track 03 AUDIO\n"          // lower case is not a TRACK line
        "    INDEX 01 20:00:00\n"
        "  TRACK 30 AUDIO\n"          // beyond the table
        "    INDEX 01 30:00:00\n";
    uint32_t starts[24];
    // Fills the table with a nonzero pattern, so the zeros checked below must have been written by
    // the parser.
    std::memset(starts, 0xAB, sizeof starts);
    // The result is the highest track number plus one, not a count of tracks: the shorter sheet
    // below has only track 2 and also gives 3.
    EXPECT_EQ(fmtowns_cue_parse_track_starts(cue, std::strlen(cue), starts, 24), 3);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_EQ(starts[1], 0u);
    // Track 2 keeps the later INDEX 01 of track "03", which was no TRACK line.
    EXPECT_EQ(starts[2], 20u * 4500);
    // Slot 3 stays zero because the lower-case line opened no track. The index after TRACK 30 is
    // dropped too, or slot 2 would hold 30 minutes instead of 20.
    EXPECT_EQ(starts[3], 0u);
    const char *one = "TRACK 02 AUDIO\nINDEX 01 12:34:56\n";
    EXPECT_EQ(fmtowns_cue_parse_track_starts(one, std::strlen(one), starts, 24), 3);
    // A second has 75 frames and a minute 4500, so 12:34:56 is 54000 + 2550 + 56 = 56606.
    EXPECT_EQ(starts[2], 12u * 4500 + 34 * 75 + 56);
    EXPECT_EQ(fmtowns_cue_parse_track_starts(nullptr, 0, starts, 24), -1);
    EXPECT_EQ(fmtowns_cue_parse_track_starts(one, 3, starts, 0), -1);
}

TEST(FmtownsDisc, CueImageMember) {
    char name[512];
    // Keywords match in either case, WAVE files are passed over, and the name must be in closed
    // quotes with BINARY as a whole word after it. In the last row the 13-character name doesn't
    // fit a capacity of 8, so it is refused instead of cut.
    struct Case {
        const char *text;
        size_t capacity;
        int ok;
        const char *name;
    } cases[] = {
        {"REM x\nFILE \"Game (Disc 1) [x].bin\" BINARY\n", 512, 1, "Game (Disc 1) [x].bin"},
        {"\tfile \"a.img\"\tbinary", 512, 1, "a.img"},
        {"FILE \"a.wav\" WAVE\nFILE \"b.bin\" BINARY\n", 512, 1, "b.bin"},
        {"FILE game disc.bin BINARY\n", 512, 0, ""},
        {"FILE \"a.bin\" BINARYX\n", 512, 0, ""},
        {"FILE \"open.bin BINARY\n", 512, 0, ""},
        {"FILE \"long-name.bin\" BINARY\n", 8, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fmtowns_cue_parse_image_member(c.text, std::strlen(c.text), name, c.capacity), c.ok);
        // `name` is shared by the rows and still holds "b.bin" when the first failing one runs, so
        // the empty string shows that a refusal clears the buffer.
        EXPECT_STREQ(name, c.name);
    }
}

}  // namespace

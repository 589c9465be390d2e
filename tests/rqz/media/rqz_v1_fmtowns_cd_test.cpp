// Title B's FM Towns CD image: the file table of the synthetic disc in
// both sector layouts, the 64-entry limit, extraction, the CUE sheet's
// audio tracks and their reads, the probe and the stairs numbering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/cd_image_fixture.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "support/iso9660_writer.h"
#include "support/rqz_fmtowns_edition.h"
#include "rqz/media/rqz_v1_fmtowns_cd.h"

namespace {

// The pointer is good only while the string lives and is not changed.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

class RqzFmtownsCd : public ::testing::Test {
protected:
    // Without the built edition there is nothing to test against, so the TEST_F cases are skipped.
    // The TEST cases below build their own small inputs and run either way.
    void SetUp() override {
        if (!gktest::rqz_fmtowns_edition().error.empty()) GTEST_SKIP() << gktest::rqz_fmtowns_edition().error;
    }
    const gktest::RqzFmtownsEdition &e = gktest::rqz_fmtowns_edition();
};

TEST_F(RqzFmtownsCd, TheBinAndThePlainIsoGiveTheSameTableAndTheFilesThatWentIn) {
    auto bin = std::make_unique<RqzV1FmtownsCd>(), iso = std::make_unique<RqzV1FmtownsCd>();
    ASSERT_EQ(0, rqz_v1_fmtowns_cd_parse(u8(e.bin), e.bin.size(), bin.get()));
    ASSERT_EQ(0, rqz_v1_fmtowns_cd_parse(u8(e.iso), e.iso.size(), iso.get()));
    EXPECT_EQ(1u, bin->raw);
    EXPECT_EQ(0u, iso->raw);
    EXPECT_EQ(e.bin.size() / 2352, bin->sector_count);
    EXPECT_EQ(e.iso.size() / 2048, iso->sector_count);
    EXPECT_STREQ("VORRAG_TWE", bin->volume_id);
    ASSERT_EQ(bin->entry_count, iso->entry_count);
    EXPECT_EQ(33u, bin->entry_count)
        << "CDATA and its three files, PORTRAIT and its 24 portraits, the animation and the three programs";
    for (uint32_t i = 0; i < bin->entry_count; ++i) {
        EXPECT_STREQ(bin->entries[i].name, iso->entries[i].name);
        EXPECT_STREQ(bin->entries[i].parent, iso->entries[i].parent);
        // The start is a sector number, not a byte offset, so it is equal in both layouts although
        // a sector takes 2,352 bytes in one and 2,048 in the other.
        EXPECT_EQ(bin->entries[i].first_sector, iso->entries[i].first_sector);
        EXPECT_EQ(bin->entries[i].size, iso->entries[i].size);
    }
    const RqzV1FmtownsCdEntry *g = rqz_v1_fmtowns_cd_find(bin.get(), "cdata", "graphics.dat");
    ASSERT_NE(nullptr, g);
    EXPECT_STREQ("GRAPHICS.DAT", g->name) << "the version suffix is cut";
    EXPECT_STREQ("CDATA", g->parent);
    // An empty parent means the root alone, while a null parent, as in the next lookup, matches in
    // any folder.
    EXPECT_EQ(nullptr, rqz_v1_fmtowns_cd_find(bin.get(), "", "graphics.dat")) << "not in the root";
    EXPECT_EQ(g, rqz_v1_fmtowns_cd_find(bin.get(), nullptr, "GRAPHICS.DAT"));
    const RqzV1FmtownsCdEntry *folder = rqz_v1_fmtowns_cd_find(bin.get(), "", "cdata");
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(1u, folder->is_directory);

    for (const auto &[path, bytes] : e.files) {
        const size_t slash = path.find('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // The pairs hold pointers, so neither image is copied, and each entry is looked up in the
        // table of the image it is read from.
        for (const auto &[image, cd] : {std::pair{&e.bin, bin.get()}, std::pair{&e.iso, iso.get()}}) {
            const RqzV1FmtownsCdEntry *entry = rqz_v1_fmtowns_cd_find(cd, parent.c_str(), name.c_str());
            ASSERT_NE(nullptr, entry) << path;
            std::vector<uint8_t> out(bytes.size() + 1, 0xEE);
            ASSERT_EQ(0, rqz_v1_fmtowns_cd_extract(u8(*image), image->size(), entry, out.data(), out.size())) << path;
            EXPECT_EQ(0, std::memcmp(bytes.data(), out.data(), bytes.size())) << path;
            EXPECT_EQ(-1, rqz_v1_fmtowns_cd_extract(u8(*image), image->size(), entry, out.data(), bytes.size() - 1))
                << "a destination too small: " << path;
        }
    }
    // A zeroed entry has size 0: nothing is copied, so a null destination is accepted.
    RqzV1FmtownsCdEntry empty{};
    EXPECT_EQ(0, rqz_v1_fmtowns_cd_extract(u8(e.bin), e.bin.size(), &empty, nullptr, 0));
    RqzV1FmtownsCdEntry past = *g;
    // Sectors count from 0, so the sector count itself is the first number past the end.
    past.first_sector = (uint32_t)(e.bin.size() / 2352);
    std::vector<uint8_t> out(g->size);
    EXPECT_EQ(-1, rqz_v1_fmtowns_cd_extract(u8(e.bin), e.bin.size(), &past, out.data(), out.size()));
}

TEST(RqzFmtownsCdTable, SeventyEntriesKeepTheFirstSixtyFourInWalkOrder) {
    std::vector<gktest::IsoFile> files;
    // Counting from 100 keeps the numbers three digits long, so alphabetical order is also
    // numerical order. With the two folders the disc has 30 + 38 + 2 = 70 entries.
    for (int i = 0; i < 30; ++i) files.push_back({"AAA/F" + std::to_string(100 + i) + ".DAT", "a"});
    for (int i = 0; i < 38; ++i) files.push_back({"BBB/G" + std::to_string(100 + i) + ".DAT", "b"});
    const std::string iso = gktest::iso9660_image(files, "VORRAG");
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    ASSERT_EQ(0, rqz_v1_fmtowns_cd_parse(u8(iso), iso.size(), cd.get()));
    ASSERT_EQ(64u, cd->entry_count);
    // Depth first: a folder, then everything inside it.
    EXPECT_STREQ("AAA", cd->entries[0].name);
    EXPECT_STREQ("F100.DAT", cd->entries[1].name);
    EXPECT_STREQ("AAA", cd->entries[1].parent);
    EXPECT_STREQ("F129.DAT", cd->entries[30].name);
    EXPECT_STREQ("BBB", cd->entries[31].name);
    EXPECT_STREQ("", cd->entries[31].parent);
    // AAA and its files take entries 0 to 30, BBB is 31 and its files start at 32, so the last
    // slot, 63, holds G131.
    EXPECT_STREQ("G131.DAT", cd->entries[63].name);
    EXPECT_EQ(nullptr, rqz_v1_fmtowns_cd_find(cd.get(), "BBB", "G132.DAT")) << "the 65th entry";
    // The shared listing title A reads walks the same way and stops at 32.
    auto shared = std::make_unique<FmtownsDiscIndex>();
    ASSERT_EQ(0, fmtowns_disc_probe(u8(iso), iso.size(), 0, shared.get()));
    // AAA, its 30 files and BBB fill the 32 slots, so no file of BBB gets in.
    ASSERT_EQ(32, shared->entry_count);
    EXPECT_STREQ("BBB", shared->entries[31].path);
}

TEST(RqzFmtownsCdTable, ImagesThatAreNoDiscOrRunShortAreRefused) {
    const std::string iso = gktest::iso9660_image({{"CDATA/X.DAT", std::string(5000, 'x')}}, "VORRAG");
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    struct Case {
        const char *what;
        std::string image;
    } cases[] = {
        {"no descriptor", std::string(iso.size(), '\0')},
        {"39,983 bytes", iso.substr(0, 39983)},
        // Long enough for the descriptor, but the root folder lies past
        // the end.
        {"cut before the root", iso.substr(0, 17 * 2048 + 1000)},
    };
    for (const Case &c : cases) {
        // A stale count is planted so that the check below sees the refused parse clear it.
        cd->entry_count = 9;
        EXPECT_EQ(-1, rqz_v1_fmtowns_cd_parse(u8(c.image), c.image.size(), cd.get())) << c.what;
        EXPECT_EQ(0u, cd->entry_count) << c.what;
    }
    EXPECT_EQ(-1, rqz_v1_fmtowns_cd_parse(u8(iso), iso.size(), nullptr));
}

TEST_F(RqzFmtownsCd, TheSheetsThirtyAudioTracksAreNumberedFromTwoAndTheLastRunsToTheEnd) {
    RqzV1FmtownsCdTracks t;
    ASSERT_EQ(0, rqz_v1_fmtowns_cdda_parse_cue(e.cue.data(), e.cue.size(), &t));
    EXPECT_EQ(1u, t.many_tracks);
    ASSERT_EQ(30u, t.count) << "the data track is left out";
    EXPECT_EQ(2u, t.tracks[0].number);
    EXPECT_EQ(31u, t.tracks[29].number);
    // The plain image holds the data track alone, so its sector count is where the first audio
    // track starts in the BIN.
    EXPECT_EQ(e.iso.size() / 2048, t.tracks[0].start_sector);
    EXPECT_EQ(gktest::kRqzFmtownsAudioSectors, t.tracks[0].sector_count);
    EXPECT_EQ(t.tracks[0].start_sector * 2352, t.tracks[0].start_offset);
    // No later track follows in the sheet to end the last one, so its length stays 0, which the
    // readers take as up to the end of the image.
    EXPECT_EQ(0u, t.tracks[29].sector_count);
    EXPECT_EQ(0u, t.tracks[29].byte_length);
    for (int i : {0, 14, 29}) {
        uint8_t *pcm = nullptr;
        size_t n = 0;
        ASSERT_EQ(0, rqz_v1_fmtowns_cdda_read_alloc(u8(e.bin), e.bin.size(), &t.tracks[i], &pcm, &n)) << i;
        const std::string tone = gktest::rqz_fmtowns_tone((int)t.tracks[i].number);
        EXPECT_TRUE(n == tone.size() && std::memcmp(pcm, tone.data(), n) == 0) << "track " << t.tracks[i].number;
        // The read allocates the buffer and the caller owns it; it is released with free, not
        // delete.
        std::free(pcm);
    }
    // One byte more and the image is no whole number of sectors.
    const std::string odd = e.bin + std::string(1, '\0');
    // Neither value is a real result, so the checks below show that a failing read sets both. The
    // pointer must not be freed or read.
    uint8_t *pcm = reinterpret_cast<uint8_t *>(1);
    size_t n = 9;
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_read_alloc(u8(odd), odd.size(), &t.tracks[0], &pcm, &n));
    EXPECT_EQ(nullptr, pcm);
    EXPECT_EQ(0u, n);
    // A counted track must fit; a start at the end gives nothing.
    RqzV1FmtownsCdTrack tail = t.tracks[29];
    // One sector more than the last track has would run past the image, and the read fails rather
    // than shorten it.
    tail.sector_count = gktest::kRqzFmtownsAudioSectors + 1;
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_read_alloc(u8(e.bin), e.bin.size(), &tail, &pcm, &n));
    tail = RqzV1FmtownsCdTrack{31, (uint32_t)(e.bin.size() / 2352), 0, 0, 0};
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_read_alloc(u8(e.bin), e.bin.size(), &tail, &pcm, &n));

    // Into the caller's buffer: the same track, and only when it fits.
    const std::string tone = gktest::rqz_fmtowns_tone((int)t.tracks[3].number);
    // Seven spare bytes hold a marker, so a write past the tone would show in the first of them.
    std::vector<uint8_t> buffer(tone.size() + 7, 0xEE);
    EXPECT_EQ((long)tone.size(),
              rqz_v1_fmtowns_cdda_extract(u8(e.bin), e.bin.size(), &t.tracks[3], buffer.data(), buffer.size()));
    EXPECT_EQ(0, std::memcmp(buffer.data(), tone.data(), tone.size()));
    EXPECT_EQ(0xEE, buffer[tone.size()]);
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_extract(u8(e.bin), e.bin.size(), &t.tracks[3], buffer.data(), tone.size() - 1));
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_extract(u8(odd), odd.size(), &t.tracks[3], buffer.data(), buffer.size()));
}

// CUE times are minutes, seconds and frames with 75 frames a second, and a frame is one sector:
// 00:02:10 is 2 x 75 + 10 = 160. INDEX 00, the gap before the track, does not count. The length
// runs to the next audio start, so in the second sheet track 2 has 150 - 20 = 130 sectors, past
// the data track at 75.
TEST(RqzFmtownsCdSheet, OnlyAudioTracksCountAndTheirStartsComeFromTheirOwnIndex) {
    const struct {
        const char *what, *sheet;
        uint32_t count, many;
        std::vector<uint32_t> numbers, starts, lengths;
    } cases[] = {
        {"a few tracks", "TRACK 01 MODE1/2352\n INDEX 01 00:00:00\nTRACK 02 AUDIO\n INDEX 00 00:02:00\n"
                         "\tINDEX 01 00:02:10\nTRACK 03 AUDIO\n INDEX 01 00:03:00\n",
         2, 0, {2, 3}, {160, 225}, {65, 0}},
        // A data track's index after an audio track leaves the audio
        // track's start alone.
        {"a data track between", "TRACK 02 AUDIO\nINDEX 01 00:00:20\nTRACK 03 MODE1/2352\nINDEX 01 00:01:00\n"
                                 "TRACK 04 AUDIO\nINDEX 01 00:02:00\n",
         2, 0, {2, 4}, {20, 150}, {130, 0}},
        // Starts that run backwards give no length rather than a wrapped one.
        {"backwards", "TRACK 02 AUDIO\nINDEX 01 00:02:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n", 2, 0, {2, 3},
         {150, 75}, {0, 0}},
        {"no tracks", "REM nothing here\n", 0, 0, {}, {}, {}},
    };
    for (const auto &c : cases) {
        RqzV1FmtownsCdTracks t;
        ASSERT_EQ(0, rqz_v1_fmtowns_cdda_parse_cue(c.sheet, std::strlen(c.sheet), &t)) << c.what;
        EXPECT_EQ(c.count, t.count) << c.what;
        EXPECT_EQ(c.many, t.many_tracks) << c.what;
        // The count check above does not stop the test, so the loop also stays below t.count.
        for (size_t i = 0; i < c.numbers.size() && i < t.count; ++i) {
            EXPECT_EQ(c.numbers[i], t.tracks[i].number) << c.what << " " << i;
            EXPECT_EQ(c.starts[i], t.tracks[i].start_sector) << c.what << " " << i;
            EXPECT_EQ(c.lengths[i], t.tracks[i].sector_count) << c.what << " " << i;
            EXPECT_EQ(c.lengths[i] * 2352, t.tracks[i].byte_length) << c.what << " " << i;
        }
    }
    // Forty audio tracks: thirty are kept, and twenty mark a many-track sheet.
    std::string many;
    for (int i = 2; i < 42; ++i) many += "TRACK " + std::to_string(i) + " AUDIO\nINDEX 01 00:" + std::to_string(i) + ":00\n";
    RqzV1FmtownsCdTracks t;
    ASSERT_EQ(0, rqz_v1_fmtowns_cdda_parse_cue(many.data(), many.size(), &t));
    EXPECT_EQ(30u, t.count);
    EXPECT_EQ(1u, t.many_tracks);
    // The cut before track 22 leaves tracks 2 to 21, twenty of them; the cut before track 21
    // further down leaves nineteen, just below the mark.
    std::string twenty = many.substr(0, many.find("TRACK 22"));
    ASSERT_EQ(0, rqz_v1_fmtowns_cdda_parse_cue(twenty.data(), twenty.size(), &t));
    EXPECT_EQ(20u, t.count);
    EXPECT_EQ(1u, t.many_tracks);
    std::string nineteen = many.substr(0, many.find("TRACK 21"));
    ASSERT_EQ(0, rqz_v1_fmtowns_cdda_parse_cue(nineteen.data(), nineteen.size(), &t));
    EXPECT_EQ(0u, t.many_tracks);
    // An empty sheet is an error, while the sheet above with text but no tracks is accepted with a
    // count of 0.
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_parse_cue("", 0, &t));
    EXPECT_EQ(-1, rqz_v1_fmtowns_cdda_parse_cue(nullptr, 5, &t));
}

TEST_F(RqzFmtownsCd, TheProbeWantsRawSectorsAndTheVolumeName) {
    EXPECT_EQ(1, rqz_v1_fmtowns_cd_probe(u8(e.bin), e.bin.size()));
    EXPECT_EQ(0, rqz_v1_fmtowns_cd_probe(u8(e.iso), e.iso.size())) << "cooked sectors";
    std::string renamed = e.bin;
    // The descriptor is in sector 16, and a raw sector has 16 bytes before its data: 16 x 2,352 +
    // 16 = 37,648. The volume name begins 40 bytes into the descriptor.
    renamed.replace(37648 + 40, 6, "VORRAX");
    EXPECT_EQ(0, rqz_v1_fmtowns_cd_probe(u8(renamed), renamed.size()));
    // 17 x 2,352 = 39,984, so this is one byte short of holding sector 16 whole.
    EXPECT_EQ(0, rqz_v1_fmtowns_cd_probe(u8(e.bin), 39983));
}

TEST(RqzFmtownsStairs, WallSetsAndStairsGraphicsMapToTheTownsNumbering) {
    // In the accepted rows the index is graphic + 40 x wall_set: 110 + 80 = 190 and 125 + 600 =
    // 725. The refused rows sit just outside wall sets 0 to 15 and graphics 108 to 125.
    const struct {
        int wall_set, graphic, result, index;
    } cases[] = {{2, 110, 1, 190}, {0, 108, 1, 108}, {15, 125, 1, 725}, {16, 110, 0, 0},
                 {0, 107, 0, 0},   {0, 126, 0, 0},   {-1, 110, 0, 0}};
    for (const auto &c : cases) {
        // 77 is no expected result, so a refused call has to write the 0 itself.
        int index = 77;
        EXPECT_EQ(c.result, rqz_v1_fmtowns_stairs_graphic_index(c.wall_set, c.graphic, &index))
            << c.wall_set << "," << c.graphic;
        EXPECT_EQ(c.index, index) << c.wall_set << "," << c.graphic;
    }
    EXPECT_EQ(0, rqz_v1_fmtowns_stairs_graphic_index(2, 110, nullptr));
}

}  // namespace

TEST(RqzFmtownsCdTable, AnImageFileParsesAsTheSameImageInMemory) {
    const std::string iso =
        gktest::iso9660_image({{"CDATA/X.DAT", std::string(5000, 'x')}, {"TITLE.ANM", "anm"}}, "VORRAG");
    gktest::TempDir dir;
    const std::string whole = dir.file("DISC.ISO"), cut = dir.file("CUT.ISO");
    ASSERT_TRUE(gktest::write_file(whole, iso));
    ASSERT_TRUE(gktest::write_file(cut, iso.substr(0, 17 * 2048 + 1000)));
    auto from_file = std::make_unique<RqzV1FmtownsCd>(), in_memory = std::make_unique<RqzV1FmtownsCd>();
    ASSERT_EQ(0, rqz_v1_fmtowns_cd_parse(u8(iso), iso.size(), in_memory.get()));
    ASSERT_EQ(0, rqz_v1_fmtowns_cd_parse_file(whole.c_str(), from_file.get()));
    // Both objects start value-initialised by make_unique, and the comparison covers the whole
    // struct, unused entries and padding too. Anything one parse left behind and the other did not
    // would fail it.
    EXPECT_EQ(0, std::memcmp(from_file.get(), in_memory.get(), sizeof(RqzV1FmtownsCd)));
    ASSERT_NE(nullptr, rqz_v1_fmtowns_cd_find(from_file.get(), "CDATA", "x.dat"));

    // A cut image, a missing file, a directory and an empty path all give the same -1 and an
    // emptied table.
    for (const std::string &bad : {cut, dir.file("MISSING.ISO"), dir.path(), std::string()}) {
        from_file->entry_count = 9;
        EXPECT_EQ(-1, rqz_v1_fmtowns_cd_parse_file(bad.c_str(), from_file.get())) << bad;
        EXPECT_EQ(0u, from_file->entry_count) << bad;
    }
    EXPECT_EQ(-1, rqz_v1_fmtowns_cd_parse_file(whole.c_str(), nullptr));
}

// The Atari MSA and STX library: images made by mformat, mcopy and hmsa
// where a real volume matters, small hand-made images for the edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/rqz_atari_edition.h"
#include "rqz/media/rqz_v1_atari_disk_images.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An MSA of plain tracks, each track filled with its own number.
Bytes plain_msa(int spt, int sides, int first, int last) {
    // The header is five big-endian words: the magic, sectors per track, sides less one, first
    // track and last track. With (10, 2, 0, 79) the last four read 10, 1, 0 and 79.
    Bytes out;
    gktest::append_be16(out, 0x0E0F);
    gktest::append_be16(out, (uint16_t)spt);
    gktest::append_be16(out, (uint16_t)(sides - 1));
    gktest::append_be16(out, (uint16_t)first);
    gktest::append_be16(out, (uint16_t)last);
    // One record goes out per side of each track, so t counts records and not track numbers: it
    // starts at 0 whatever first is.
    for (int t = 0; t < (last - first + 1) * sides; ++t) {
        // A length word equal to the full track size marks the data as stored unpacked; a packed
        // record has a smaller one.
        gktest::append_be16(out, (uint16_t)(spt * 512));
        out.insert(out.end(), (size_t)spt * 512, (uint8_t)t);
    }
    return out;
}

Bytes read_all(const std::string &path) {
    std::string s;
    if (!gktest::read_file(path, &s)) return {};
    return Bytes(s.begin(), s.end());
}

// A 720 KB volume with the given files (and a folder and a label, which a
// listing skips), packed by hmsa.
Bytes tool_msa(const gktest::TempDir &dir, const std::vector<std::pair<std::string, Bytes>> &files) {
    const std::vector<std::string> env = {"MTOOLS_NO_VFAT=1", "MTOOLSRC=/dev/null", "TZ=UTC"};
    const std::string st = dir.file("VOL.ST");
    // EXPECT is used here because the ASSERT macros return without a value and would not compile
    // in a function that returns Bytes. The steps after a failure therefore still run.
    EXPECT_EQ(0, gktest::run_program({"mformat", "-i", st, "-C", "-f", "720", "-v", "LABEL", "::"}, env).exit_code);
    EXPECT_EQ(0, gktest::run_program({"mmd", "-i", st, "::SUB"}, env).exit_code);
    for (const auto &[name, bytes] : files) {
        EXPECT_TRUE(gktest::write_bytes(dir.file(name), bytes));
        const gktest::RunResult r = gktest::run_program({"mcopy", "-i", st, dir.file(name), "::" + name}, env);
        EXPECT_EQ(0, r.exit_code) << r.err;
    }
    gktest::run_program({"hmsa", st});  // answers 1 when it converted
    // The names VOL.ST and VOL.msa are fixed, so each volume needs its own TempDir. If the
    // conversion wrote no file, the result is empty, which the tests assert against.
    return read_all(dir.file("VOL.msa"));
}

TEST(RqzAtariMsaTest, TenSectorsTwoSidesEightyTracks) {
    const Bytes msa = plain_msa(10, 2, 0, 79);
    RqzV1MsaInfo info{};
    ASSERT_EQ(1, rqz_v1_atari_msa_probe(msa.data(), msa.size(), &info));
    // 80 tracks x 2 sides x 10 sectors x 512 bytes = 819,200 bytes, or 1,600 sectors numbered from
    // 0. That makes 1,600, read below, the first number past the end.
    EXPECT_EQ(819200u, info.image_bytes);
    EXPECT_EQ(10, info.sectors_per_track);
    EXPECT_EQ(2, info.sides);
    EXPECT_EQ(79, info.last_track);
    uint8_t sector[512];
    ASSERT_EQ(1, rqz_v1_atari_msa_read_sector(msa.data(), msa.size(), 25, sector, nullptr));
    EXPECT_EQ(2, sector[0]);  // sector 25 lies in the third track record
    EXPECT_EQ(0, rqz_v1_atari_msa_read_sector(msa.data(), msa.size(), 1600, sector, nullptr));
}

TEST(RqzAtariMsaTest, PackedRunThatOvershootsTheTrackFails) {
    for (int overshoot : {0, 1}) {
        Bytes msa;
        gktest::append_be16(msa, 0x0E0F);
        gktest::append_be16(msa, 1);
        gktest::append_be16(msa, 0);
        gktest::append_be16(msa, 0);
        gktest::append_be16(msa, 0);
        // The record is five bytes long: one literal and a four-byte run, made of the 0xE5 marker,
        // the value to repeat and a big-endian count.
        gktest::append_be16(msa, 5);
        msa.push_back(0x11);  // one literal byte, then a run over the rest
        msa.insert(msa.end(), {0xE5, 0x22});
        // The track is one sector. One literal and a run of 511 make 512 bytes and pass; a run of
        // 512 makes 513 and must fail.
        gktest::append_be16(msa, (uint16_t)(511 + overshoot));
        EXPECT_EQ(overshoot ? 0 : 1, rqz_v1_atari_msa_probe(msa.data(), msa.size(), nullptr)) << overshoot;
    }
}

TEST(RqzAtariMsaTest, ToolMadeVolumesListAndExtract) {
    gktest::TempDir dir;
    Bytes big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 13);
    const Bytes msa = tool_msa(dir, {{"A.B", {'a', 'b'}}, {"DATA.BIN", big}});
    ASSERT_FALSE(msa.empty());
    char names[4][13];
    int count = 0;
    RqzV1MsaInfo info{};
    ASSERT_EQ(1, rqz_v1_atari_msa_list_root_files(msa.data(), msa.size(), names, 4, &count, &info));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("A.B", names[0]);
    EXPECT_STREQ("DATA.BIN", names[1]);
    EXPECT_EQ(2u, info.root_files);
    // Two files do not fit in room for one, and the call fails rather than return a shortened
    // list.
    EXPECT_EQ(0, rqz_v1_atari_msa_list_root_files(msa.data(), msa.size(), names, 1, &count, nullptr));
    Bytes out(4000);
    size_t n = 0;
    ASSERT_EQ(1, rqz_v1_atari_msa_extract_root_file(msa.data(), msa.size(), "data.bin", out.data(), out.size(), &n,
                                                    nullptr));
    EXPECT_EQ(big, Bytes(out.begin(), out.begin() + (long)n));
    // With no buffer and a capacity of 0 the call succeeds and gives just the size, so a caller
    // can ask first and allocate afterwards.
    ASSERT_EQ(1, rqz_v1_atari_msa_extract_root_file(msa.data(), msa.size(), "a.b", nullptr, 0, &n, nullptr));
    EXPECT_EQ(2u, n);
    // The first five names break the 8.3 form: a stem of nine, an empty extension, an empty stem,
    // an extension of four and an underscore. The last three are well formed but name a folder,
    // the volume label and nothing at all.
    struct Case {
        const char *name;
    } refused[] = {{"ABCDEFGHI"}, {"A."}, {".B"}, {"A.BCDE"}, {"A_B.C"}, {"SUB"}, {"LABEL"}, {"NONE.BIN"}};
    for (const Case &c : refused) {
        EXPECT_EQ(0, rqz_v1_atari_msa_extract_root_file(msa.data(), msa.size(), c.name, out.data(), out.size(), &n,
                                                        nullptr))
            << c.name;
    }
    EXPECT_EQ(0, rqz_v1_atari_msa_extract_root_file(msa.data(), msa.size(), "DATA.BIN", out.data(), 2999, &n, nullptr));

    // A name the listing cannot hold fails the whole listing.
    gktest::TempDir other;
    const Bytes with_underscore = tool_msa(other, {{"A.B", {1}}, {"READ_ME.TXT", {2}}});
    ASSERT_FALSE(with_underscore.empty());
    EXPECT_EQ(0, rqz_v1_atari_msa_list_root_files(with_underscore.data(), with_underscore.size(), names, 4, &count,
                                                  nullptr));
}

TEST(RqzAtariMsaTest, TheSyntheticDiskAHoldsItsGraphicsFile) {
    const Bytes &msa = gktest::rqz_atari_disk_a_msa();
    ASSERT_FALSE(msa.empty());
    char names[2][13];
    int count = 0;
    ASSERT_EQ(1, rqz_v1_atari_msa_list_root_files(msa.data(), msa.size(), names, 2, &count, nullptr));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("GRAPHICS.DAT", names[0]);
    const Bytes want = gktest::rqz_atari_graphics_dat();
    Bytes out(want.size());
    size_t n = 0;
    ASSERT_EQ(1, rqz_v1_atari_msa_extract_root_file(msa.data(), msa.size(), "GRAPHICS.DAT", out.data(), out.size(), &n,
                                                    nullptr));
    EXPECT_TRUE(out == want);
}

// An STX image of one track with descriptors, then `plain` tracks of plain
// sectors; sector data is filled with 0xA0 + its block number.
Bytes stx(int size_code, int plain) {
    Bytes out = {'R', 'S', 'Y', 0, 3, 0, 0, 0, 0, 0, (uint8_t)(1 + plain), 0, 0, 0, 0, 0};
    // Described track: two descriptors, stored in the opposite order of
    // their data blocks.
    Bytes rec(16, 0);
    const uint32_t rec_size = 16 + 2 * 16 + 2 * 512;
    gktest::put_le32(rec, 0, rec_size);
    gktest::put_le16(rec, 8, 2);
    // This flag says that descriptors follow the track header; the plain tracks below leave it 0.
    rec[10] = 1;
    for (int d = 0; d < 2; ++d) {
        Bytes desc(16, 0);
        // Offsets count from the start of the data blocks: sector 1 points to 512, the block of
        // 0xA1, and sector 2 to 0, the block of 0xA0.
        gktest::put_le32(desc, 0, (uint32_t)(512 * (1 - d)));
        desc[10] = (uint8_t)(d + 1);  // sector number
        // A sector holds 128 << size_code bytes, so 2 means 512 and 3 means 1,024. The blocks
        // written below stay at 512 for either.
        desc[11] = (uint8_t)size_code;
        rec.insert(rec.end(), desc.begin(), desc.end());
    }
    for (int b = 0; b < 2; ++b) rec.insert(rec.end(), 512, (uint8_t)(0xA0 + b));
    out.insert(out.end(), rec.begin(), rec.end());
    for (int t = 0; t < plain; ++t) {
        Bytes p(16, 0);
        gktest::put_le32(p, 0, 16 + 512);
        gktest::put_le16(p, 8, 1);
        out.insert(out.end(), p.begin(), p.end());
        out.insert(out.end(), 512, (uint8_t)(0xB0 + t));
    }
    return out;
}

TEST(RqzAtariStxTest, SectorsFollowTheDescriptors) {
    const Bytes image = stx(2, 2);
    Tk1V1AtariStStx s{};
    ASSERT_EQ(1, tk1_v1_atari_st_stx_open(image.data(), image.size(), &s));
    EXPECT_EQ(4u, s.total_sectors);
    EXPECT_EQ(3u, s.track_count);
    uint8_t sector[512];
    struct Case {
        uint32_t sector;
        uint8_t fill;
    } cases[] = {{0, 0xA1}, {1, 0xA0}, {2, 0xB0}, {3, 0xB1}};
    // Sector 0 belongs to the first descriptor, whose data is the second block; reading the blocks
    // in stored order would give 0xA0 first.
    for (const Case &c : cases) {
        ASSERT_EQ(1, tk1_v1_atari_st_stx_read_sector(&s, c.sector, sector, sizeof sector)) << c.sector;
        EXPECT_EQ(c.fill, sector[0]) << c.sector;
    }
    EXPECT_EQ(0, tk1_v1_atari_st_stx_read_sector(&s, 4, sector, sizeof sector));
    EXPECT_EQ(0, tk1_v1_atari_st_stx_read_sector(&s, 0, sector, 511));
    // A 1,024-byte sector (size code 3) or a trailing byte rejects the image.
    const Bytes big_sector = stx(3, 2);
    EXPECT_EQ(0, tk1_v1_atari_st_stx_open(big_sector.data(), big_sector.size(), &s));
    Bytes longer = image;
    longer.push_back(0);
    EXPECT_EQ(0, tk1_v1_atari_st_stx_open(longer.data(), longer.size(), &s));
    size_t n = 0;
    EXPECT_EQ(0, tk1_v1_atari_st_stx_extract_file(&s, "X.Y", sector, sizeof sector, &n));
}

TEST(RqzAtariStxTest, FilesOfTheFixedLayout) {
    std::string dungeon(2500, 0);
    for (size_t i = 0; i < dungeon.size(); ++i) dungeon[i] = (char)(i * 7);
    // Names are given as the 11 raw characters of a directory entry, the stem padded to eight and
    // no dot. The 0x02 on the third file is the FAT hidden attribute.
    const std::string image = gktest::build_stx(gktest::stx_fixed_layout(
        {{"DUNGEON DAT", dungeon}, {"TITLE      ", "xyz"}, {"HIDDEN  BIN", "h", 0x02}}));
    const Bytes bytes(image.begin(), image.end());
    Tk1V1AtariStStx s{};
    ASSERT_EQ(1, tk1_v1_atari_st_stx_open(bytes.data(), bytes.size(), &s));
    Bytes out(4096);
    size_t n = 0;
    ASSERT_EQ(1, tk1_v1_atari_st_stx_extract_file(&s, "dungeon.dat", out.data(), out.size(), &n));
    EXPECT_EQ(dungeon, std::string(out.begin(), out.begin() + (long)n));
    ASSERT_EQ(1, tk1_v1_atari_st_stx_extract_file(&s, "TITLE", out.data(), out.size(), &n));
    EXPECT_EQ(3u, n);
    // In turn: a hidden file, a buffer one byte short of 2,500, an absent file, a stem of nine and
    // an extension of four. The last must not be cut to DUNGEON.DAT, which exists.
    struct Case {
        const char *name;
        size_t capacity;
    } refused[] = {{"HIDDEN.BIN", 4096}, {"DUNGEON.DAT", 2499}, {"NOTHERE", 4096}, {"LONGNAMEX.DAT", 4096},
                   {"DUNGEON.DATA", 4096}};
    for (const Case &c : refused) {
        EXPECT_EQ(0, tk1_v1_atari_st_stx_extract_file(&s, c.name, out.data(), c.capacity, &n)) << c.name;
    }
}

}  // namespace

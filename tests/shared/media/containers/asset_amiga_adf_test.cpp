// Amiga images: OFS disks from our generator (checked against unadf),
// extended ADF images with standard and raw MFM tracks, CAPS raw images, the
// MFM track scanner, and what each reader refuses or passes over.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

// Repeatable noise for file and sector contents. Unlike a constant fill, it makes a swapped or
// shifted block show up as a difference.
std::string make_bytes(size_t n, uint32_t seed) {
    // The string is made at full size first, so n = 0 gives an empty string and the loop does not
    // run.
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 3;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

using gktest::md5_of;

// Stores each visited file in a multimap, because two files on the disk share a name and a map
// would keep only one. Returning 0 lets the walk go on.
int record_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    static_cast<std::multimap<std::string, std::string> *>(ctx)->insert(
        {name, std::string(reinterpret_cast<const char *>(bytes), size)});
    return 0;
}

// Outcome of one walk: result is the number of files handed over, or -1 when the disk is refused,
// and files holds their contents by name.
struct Walk {
    int result;
    std::multimap<std::string, std::string> files;
};
Walk walk(const std::string &image) {
    Walk w;
    w.result = glimmerak_amiga_adf_visit_ofs_files(reinterpret_cast<const uint8_t *>(image.data()), image.size(),
                                                   record_visitor, &w.files);
    return w;
}

// "command -v" is built into the shell, so it is asked through sh; its exit code is 0 when the
// program is found.
bool tool_exists(const char *name) {
    return gktest::run_program({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}).exit_code == 0;
}

// A disk with a file long enough for an extension block, two files of one
// name in different folders, an empty file and a small one.
class AmigaDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // An OFS block carries 488 data bytes. 81 blocks hold 39,528 bytes and the last 472 need
        // one more, which is more than the 72 pointers a header block has room for.
        dungeon = make_bytes(40000, 1);  // 82 data blocks: 72 in the header, 10 in an extension
        g1 = make_bytes(3000, 2);
        g2 = make_bytes(1200, 3);
        small = "hello amiga";
        img = gktest::build_ofs_adf({{"DUNGEON.DAT", dungeon},
                                     {"S/GRAPHICS.DAT", g1},
                                     {"T/GRAPHICS.DAT", g2},
                                     {"EMPTY", ""},
                                     {"S/README", small}});
    }
    std::string dungeon, g1, g2, small;
    // Besides the image bytes the generator gives the header block number for each path, which the
    // tests use to find the bytes they damage.
    gktest::AdfImage img;
};

TEST_F(AmigaDisk, GeneratorAgreesWithUnadf) {
    if (!tool_exists("unadf")) GTEST_SKIP() << "unadf (Debian package unadf) is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("disk.adf"), img.bytes));
    // This unadf writes the files it lists into the working folder whatever
    // -d says, so it runs from inside the temporary folder.
    gktest::RunResult list =
        gktest::run_program({"sh", "-c", "cd \"$1\" && exec unadf -r disk.adf", "sh", dir.path()});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    for (const char *name : {"DUNGEON.DAT", "S/GRAPHICS.DAT", "T/GRAPHICS.DAT", "S/README", "EMPTY"}) {
        EXPECT_NE(list.out.find(name), std::string::npos) << name << "\n" << list.out;
    }
    struct Want {
        const char *path;
        const std::string *bytes;
    } wants[] = {{"DUNGEON.DAT", &dungeon}, {"S/GRAPHICS.DAT", &g1}, {"T/GRAPHICS.DAT", &g2}, {"S/README", &small}};
    for (const Want &w : wants) {
        // With -p the file goes to standard output, so nothing has to be read back from disk.
        gktest::RunResult r = gktest::run_program({"unadf", "-p", dir.file("disk.adf"), w.path});
        ASSERT_EQ(r.exit_code, 0) << w.path << r.err;
        EXPECT_EQ(r.out, *w.bytes) << w.path;
    }
}

TEST_F(AmigaDisk, VisitsEveryFileUnderItsOwnName) {
    Walk w = walk(img.bytes);
    ASSERT_EQ(w.result, 4);  // the empty file is never handed over
    EXPECT_EQ(w.files.count("EMPTY"), 0u);
    EXPECT_EQ(w.files.find("DUNGEON.DAT")->second, dungeon);
    EXPECT_EQ(w.files.find("README")->second, small);
    ASSERT_EQ(w.files.count("GRAPHICS.DAT"), 2u);
    auto range = w.files.equal_range("GRAPHICS.DAT");
    std::vector<std::string> got;
    // The walk promises no order between folders, so the two contents are collected and either
    // order is accepted.
    for (auto it = range.first; it != range.second; ++it) got.push_back(it->second);
    EXPECT_TRUE((got[0] == g1 && got[1] == g2) || (got[0] == g2 && got[1] == g1));
}

TEST_F(AmigaDisk, ReadsThroughPathsExtractionAndDigests) {
    gktest::TempDir dir;
    std::string path = dir.file("disk.adf");
    ASSERT_TRUE(gktest::write_file(path, img.bytes));
    uint8_t *p = nullptr;
    size_t n = 0;
    // The stored name is DUNGEON.DAT; names on the disk are matched without regard to case.
    ASSERT_TRUE(asset_read_path_alloc((path + "::dungeon.dat").c_str(), &p, &n));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(p), n), dungeon);
    std::free(p);
    EXPECT_FALSE(asset_read_path_alloc((path + "::S/README").c_str(), &p, &n));  // names carry no folder

    // The content decides the kind of a disk named otherwise.
    std::string other = dir.file("disk.img0");
    ASSERT_TRUE(gktest::write_file(other, img.bytes));
    EXPECT_EQ(asset_container_kind_for_path(other.c_str()), ASSET_CONTAINER_AMIGA_DISK);

    ASSERT_TRUE(adf_extract_entry_to_path(path.c_str(), "readme", dir.file("r").c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(dir.file("r"), &got));
    EXPECT_EQ(got, small);
    ASSERT_TRUE(asset_extract_virtual_path((path + "::DUNGEON.DAT").c_str(), dir.file("d").c_str()));
    ASSERT_TRUE(gktest::read_file(dir.file("d"), &got));
    EXPECT_EQ(got, dungeon);
    // The empty file counts as not found, and a failed extraction must not leave an output file
    // behind.
    EXPECT_FALSE(adf_extract_entry_to_path(path.c_str(), "EMPTY", dir.file("e").c_str()));
    EXPECT_FALSE(gktest::file_exists(dir.file("e")));

    char out[512];
    ASSERT_TRUE(scan_adf_by_md5(path.c_str(), md5_of(g2).c_str(), out, sizeof out));
    // Names carry no folder, so this path alone does not tell T/GRAPHICS.DAT from S/GRAPHICS.DAT.
    EXPECT_EQ(std::string(out), path + "::GRAPHICS.DAT");
    std::string m1 = md5_of(small), m2 = md5_of(dungeon);
    // The answers come back in the order of this list, whatever order the files have on the disk.
    const char *list[] = {m1.c_str(), m2.c_str()};
    char paths[2][512] = {};
    int found[2] = {0, 0};
    EXPECT_EQ(scan_adf_by_md5_list(path.c_str(), list, 2, paths, found), 2);
    EXPECT_EQ(std::string(paths[0]), path + "::README");
    EXPECT_EQ(std::string(paths[1]), path + "::DUNGEON.DAT");
}

TEST_F(AmigaDisk, DamagedFilesArePassedOverAndUnreadableDisksRefused) {
    const uint32_t hdr = img.headers["DUNGEON.DAT"];
    const uint32_t readme = img.headers["S/README"];
    // Byte offset of the header block of DUNGEON.DAT. Inside it the cases use 8 for the number of
    // pointers, 308 for the first data pointer with the next one below it at 304, 324 for the file
    // size and 504 for the extension block.
    const size_t h = (size_t)hdr * 512;
    struct Case {
        const char *what;
        std::string image;
        int result;  // files visited, or -1
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy with a single change. Damage to one file leaves the other
    // three, so 3 is expected; damage that affects the whole disk gives -1.
    auto with = [&](const char *what, int result, auto change) {
        std::string b = img.bytes;
        change(&b);
        cases.push_back({what, b, result});
    };
    with("FFS boot block", -1, [](std::string *b) { (*b)[3] = 1; });
    with("no DOS boot block", -1, [](std::string *b) { (*b)[0] = 'X'; });
    // Offset 432 holds the length of the name, which AmigaDOS limits to 30 characters.
    with("31-character name", 3, [&](std::string *b) { (*b)[(size_t)readme * 512 + 432] = 31; });
    with("size 0 in the header", 3, [&](std::string *b) { gktest::put_be32(*b, (size_t)readme * 512 + 324, 0); });
    // The blocks hold exactly 40,000 bytes. This case and the next miss that by one on either
    // side, so the size has to match the data and is not just an upper limit.
    with("size beyond the data", 3, [&](std::string *b) { gktest::put_be32(*b, h + 324, 40001); });
    with("size short of the data", 3, [&](std::string *b) { gktest::put_be32(*b, h + 324, 39999); });
    // A data block names its owner at offset 4, its place in the file at 8 and its byte count at
    // 12. This case and the two after it change one of these in the file's first block.
    with("data block out of sequence", 3, [&](std::string *b) {
        gktest::put_be32(*b, (size_t)gktest::get_be32(*b, h + 308) * 512 + 8, 2);
    });
    with("data block of another file", 3, [&](std::string *b) {
        gktest::put_be32(*b, (size_t)gktest::get_be32(*b, h + 308) * 512 + 4, readme);
    });
    with("data size above 488", 3, [&](std::string *b) {
        gktest::put_be32(*b, (size_t)gktest::get_be32(*b, h + 308) * 512 + 12, 489);
    });
    // The disk has 80 cylinders of 2 sides and 11 sectors, 1,760 blocks in all, so 1759 is the
    // highest valid number.
    with("pointer beyond the disk", 3, [&](std::string *b) { gktest::put_be32(*b, h + 304, 1760); });
    with("73 pointers in the header", 3, [&](std::string *b) { gktest::put_be32(*b, h + 8, 73); });
    with("extension of the wrong type", 3, [&](std::string *b) {
        gktest::put_be32(*b, (size_t)gktest::get_be32(*b, h + 504) * 512, 2);
    });
    for (const Case &c : cases) {
        Walk w = walk(c.image);
        EXPECT_EQ(w.result, c.result) << c.what;
    }
    // 2,048 bytes are four whole blocks. One byte fewer is refused, and so are 100 more.
    EXPECT_EQ(walk(img.bytes.substr(0, 2047)).result, -1);
    EXPECT_EQ(walk(img.bytes.substr(0, 2048 + 100)).result, -1);  // not whole blocks
    EXPECT_EQ(walk("DOS").result, -1);
}

// ------------------------------------------------------------ MFM

struct SectorLog {
    // Keeps each delivery in order, including repeats, while data keeps only the last contents for
    // a sector number.
    std::vector<int> sectors;
    std::map<int, std::string> data;
    // Zero means never stop; a positive number ends the scan after that many sectors.
    int stop_after = 0;
};
// Records a sector and checks that its position agrees with its track: track 37 is cylinder 18,
// head 1. A nonzero return asks the scanner to stop.
int log_sink(const AmigaMfmSector *s, void *ctx) {
    SectorLog *l = static_cast<SectorLog *>(ctx);
    l->sectors.push_back(s->sector);
    l->data[s->sector] = std::string(reinterpret_cast<const char *>(s->data), 512);
    EXPECT_EQ(s->cylinder, s->track / 2);
    EXPECT_EQ(s->head, s->track & 1);
    return l->stop_after && (int)l->sectors.size() >= l->stop_after;
}

TEST(AmigaMfm, FindsSectorsAtAnyBitAndAcrossTheTrackEnd) {
    const std::string sectors = make_bytes(5632, 9);
    // An encoded sector takes 1,088 bytes, or 8,704 bits. Turning the track by three sectors and
    // 4,000 bits puts its end inside the fourth one, and 12,345 is not a multiple of 8, so there
    // the sectors do not start on byte boundaries.
    struct Case {
        const char *what;
        gktest::MfmTrackOptions opt;
    } cases[] = {
        {"as written", {}},
        {"a sector across the end", {-1, 1088 * 8 * 3 + 4000, 0, -1}},
        {"bit length not whole bytes", {-1, 12345, 5, -1}},
    };
    for (const Case &c : cases) {
        gktest::MfmTrack t = gktest::mfm_encode_amiga_track(sectors, 37, c.opt);
        SectorLog log;
        // The track is a ring, so all 11 sectors must be found wherever the recording happens to
        // begin.
        int n = glimmerak_amiga_mfm_scan_track(reinterpret_cast<const uint8_t *>(t.bytes.data()), t.bytes.size(),
                                               t.bit_len, 37, 11, log_sink, &log);
        ASSERT_EQ(n, 11) << c.what;
        for (int s = 0; s < 11; ++s) EXPECT_EQ(log.data[s], sectors.substr((size_t)s * 512, 512)) << c.what << s;
    }
}

TEST(AmigaMfm, ChecksArgumentsChecksumsAndTheSink) {
    const std::string sectors = make_bytes(5632, 10);
    gktest::MfmTrack t = gktest::mfm_encode_amiga_track(sectors, 4);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(t.bytes.data());
    SectorLog log;
    // Bad arguments give -1, while a valid call that finds nothing gives 0. 100 bytes hold 800
    // bits, so 801 is an error. A sector needs 1,084 bytes from its sync mark on, so 8,671 bits
    // are one too few and the count is 0.
    struct Case {
        const char *what;
        size_t bytes;
        uint64_t bits;
        int track, spt;
        AmigaMfmSectorSink sink;
        int want;
    } cases[] = {
        {"bit length below 64", t.bytes.size(), 63, 4, 11, log_sink, -1},
        {"bits beyond the bytes", 100, 801, 4, 11, log_sink, -1},
        {"no bytes", 0, 64, 4, 11, log_sink, -1},
        {"more than 32 KiB", 32769, 64, 4, 11, log_sink, -1},
        {"track 160", t.bytes.size(), t.bit_len, 160, 11, log_sink, -1},
        {"12 sectors per track", t.bytes.size(), t.bit_len, 4, 12, log_sink, -1},
        {"no sink", t.bytes.size(), t.bit_len, 4, 11, nullptr, -1},
        {"shorter than a sector", 1084, 8671, 4, 11, log_sink, 0},
        {"another track's sectors", t.bytes.size(), t.bit_len, 5, 11, log_sink, 0},
        {"22 sectors per track", t.bytes.size(), t.bit_len, 4, 22, log_sink, 11},
    };
    std::string big(32769, '\0');
    for (const Case &c : cases) {
        log = SectorLog();
        // A case that claims more bytes than the track has gets a larger buffer, so the length
        // passed in always describes real memory.
        const uint8_t *src = c.bytes > t.bytes.size() ? reinterpret_cast<const uint8_t *>(big.data()) : b;
        EXPECT_EQ(glimmerak_amiga_mfm_scan_track(src, c.bytes, c.bits, c.track, c.spt, c.sink, &log), c.want) << c.what;
    }
    log = SectorLog();
    log.stop_after = 3;
    // The sector on which the sink stops the scan is counted, so the result is 3 and not 2.
    EXPECT_EQ(glimmerak_amiga_mfm_scan_track(b, t.bytes.size(), t.bit_len, 4, 11, log_sink, &log), 3);

    gktest::MfmTrackOptions bad;
    // Sector 6 gets a data checksum that does not match. It must be left out while the other ten
    // still arrive.
    bad.corrupt_data_sector = 6;
    gktest::MfmTrack c = gktest::mfm_encode_amiga_track(sectors, 4, bad);
    log = SectorLog();
    EXPECT_EQ(glimmerak_amiga_mfm_scan_track(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(),
                                             c.bit_len, 4, 11, log_sink, &log),
              10);
    EXPECT_EQ(log.data.count(6), 0u);
}

TEST(AmigaMfm, PlacingSectorsInThePicture) {
    std::vector<uint8_t> disk(AMIGA_DISK_BYTES), present(AMIGA_DISK_SECTORS);
    AmigaMfmSector s{};
    s.track = 3;
    s.sector = 4;
    std::memset(s.data, 0x5A, sizeof s.data);
    // The context ties the picture and its presence map to one expected track, here 3; sectors
    // from another track are an error.
    AdfMfmContext c{disk.data(), present.data(), 3, 0, 0};
    EXPECT_EQ(adf_mfm_sector(&s, &c), 0);
    EXPECT_EQ(present[3 * 11 + 4], 1);
    // Sector 4 of track 3 is block 3 * 11 + 4 = 37, so its bytes start at offset 18,944.
    EXPECT_EQ(disk[(3 * 11 + 4) * 512], 0x5A);
    EXPECT_EQ(adf_mfm_sector(&s, &c), 1);  // a repeat without comparing
    EXPECT_EQ(c.error, 1);
    // The error flag is cleared before each new failure, or an old 1 would hide a call that does
    // not set it.
    c.error = 0;
    c.compare_duplicates = 1;
    EXPECT_EQ(adf_mfm_sector(&s, &c), 0);  // an equal repeat
    s.data[7] ^= 1;
    EXPECT_EQ(adf_mfm_sector(&s, &c), 1);  // an unequal one
    c.error = 0;
    // Sectors run from 0 to 10, so 11 is the first number that does not fit.
    s.sector = 11;
    EXPECT_EQ(adf_mfm_sector(&s, &c), 1);
    EXPECT_EQ(c.error, 1);
    c.error = 0;
    s.sector = 0;
    // The sector number is valid again, leaving the track as the only thing that disagrees with
    // the context.
    s.track = 2;
    EXPECT_EQ(adf_mfm_sector(&s, &c), 1);
    EXPECT_EQ(c.error, 1);
}

// ------------------------------------------------------------ extended ADF

TEST_F(AmigaDisk, ExtendedImagesReadLikeThePlainDisk) {
    // The plain disk is the reference: an extended image has to give the same count, names and
    // contents.
    const Walk plain = walk(img.bytes);
    gktest::ExtAdfOptions all_standard;
    Walk w = walk(gktest::build_extended_adf(img.bytes, all_standard));
    EXPECT_EQ(w.result, plain.result);
    EXPECT_EQ(w.files, plain.files);

    // Raw MFM tracks where the files and the root lie, some rotated so a
    // sector crosses the end, one of a bit length that is not whole bytes;
    // extra empty tracks up to 168.
    gktest::ExtAdfOptions raw;
    raw.tracks = 168;
    raw.kinds.assign(160, gktest::ExtTrack::standard);
    // Track 80 holds the root block, number 880, as 880 / 11 = 80. The low tracks hold the boot
    // block and files.
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 80}) raw.kinds[(size_t)t] = gktest::ExtTrack::raw;
    raw.raw_options[1].rotate_bits = 50000;
    raw.raw_options[2].trim_bits = 3;
    w = walk(gktest::build_extended_adf(img.bytes, raw));
    EXPECT_EQ(w.result, plain.result);
    EXPECT_EQ(w.files, plain.files);
}

TEST_F(AmigaDisk, ExtendedImageRules) {
    gktest::ExtAdfOptions raw;
    raw.kinds.assign(160, gktest::ExtTrack::standard);
    raw.kinds[0] = gktest::ExtTrack::raw;
    raw.kinds[2] = gktest::ExtTrack::raw;
    const std::string good = gktest::build_extended_adf(img.bytes, raw);
    // The unchanged image must read well first; otherwise every refusal below would prove nothing.
    ASSERT_EQ(walk(good).result, 4);
    // The file header and each track header are 12 bytes long, so the header of track 2 starts at
    // byte 36.
    const size_t track2_header = 12 + 12 * 2;

    struct Case {
        const char *what;
        std::string image;
    };
    std::vector<Case> cases;
    auto with = [&](const char *what, auto change) {
        std::string b = good;
        change(&b);
        cases.push_back({what, b});
    };
    // Byte 11 is the low byte of the track count. 160 to 168 tracks are allowed, and this case and
    // the next lie just outside.
    with("159 tracks", [](std::string *b) { (*b)[11] = (char)159; });
    with("169 tracks", [](std::string *b) { (*b)[11] = (char)169; });
    with("reserved field set", [](std::string *b) { (*b)[9] = 1; });
    with("trailing byte", [](std::string *b) { *b += '\0'; });
    with("track header reserved set", [&](std::string *b) { (*b)[track2_header] = 1; });
    with("track type 2", [&](std::string *b) { (*b)[track2_header + 3] = 2; });
    with("more bits than bytes", [&](std::string *b) {
        // The length in bytes is at offset 4 of a track header and the length in bits at 8. Eight
        // times the bytes plus one is the smallest count that no longer fits.
        gktest::put_be32(*b, track2_header + 8, gktest::get_be32(*b, track2_header + 4) * 8 + 1);
    });
    // A standard track is exactly 11 * 512 = 5,632 bytes; its length may not be one more.
    with("standard track one byte long", [&](std::string *b) { gktest::put_be32(*b, 12 + 12 * 1 + 4, 5633); });
    with("cut short", [](std::string *b) { b->pop_back(); });
    // A sector recorded twice on a raw track.
    raw.raw_options[2].duplicate_sector = 5;
    cases.push_back({"sector recorded twice", gktest::build_extended_adf(img.bytes, raw)});
    raw.raw_options[2] = {};
    // A raw track above 159 that holds data.
    gktest::ExtAdfOptions more;
    more.tracks = 161;
    std::string m = gktest::build_extended_adf(img.bytes, more);
    // The header declares 4 bytes and 32 bits and the four bytes are appended, so the image is
    // consistent and only the place of the data is wrong.
    gktest::put_be32(m, 12 + 12 * 160 + 4, 4);
    gktest::put_be32(m, 12 + 12 * 160 + 8, 32);
    m += "abcd";
    cases.push_back({"data on track 160", m});
    for (const Case &c : cases) EXPECT_EQ(walk(c.image).result, -1) << c.what;

    // A sector missing from a raw track fails the walk when a file needs it.
    const uint32_t hdr = img.headers["DUNGEON.DAT"];
    const uint32_t first_data = gktest::get_be32(img.bytes, (size_t)hdr * 512 + 308);
    gktest::ExtAdfOptions missing;
    missing.kinds.assign(160, gktest::ExtTrack::standard);
    missing.kinds[first_data / 11] = gktest::ExtTrack::raw;
    // Dividing the block number by 11 gives the track, and the remainder gives the sector to
    // spoil. A sector lost this way ends the walk with -1, unlike a damaged file on a complete
    // disk, which is passed over.
    missing.raw_options[(int)(first_data / 11)].corrupt_data_sector = (int)(first_data % 11);
    EXPECT_EQ(walk(gktest::build_extended_adf(img.bytes, missing)).result, -1);
}

// ------------------------------------------------------------ CAPS

TEST_F(AmigaDisk, CapsImagesReadLikeThePlainDisk) {
    const Walk plain = walk(img.bytes);
    // One revolution has nothing to be compared with; three must all agree.
    for (int revs : {1, 3}) {
        std::string caps = gktest::build_caps_from_adf(img.bytes, revs);
        Walk w = walk(caps);
        EXPECT_EQ(w.result, plain.result) << revs;
        EXPECT_EQ(w.files, plain.files) << revs;
    }
    gktest::TempDir dir;
    // The name says .adf but the content is a CAPS image, so the kind and the reader have to be
    // found from the bytes.
    ASSERT_TRUE(gktest::write_file(dir.file("disk.adf"), gktest::build_caps_from_adf(img.bytes, 2)));
    EXPECT_EQ(asset_container_kind_for_path(dir.file("disk.adf").c_str()), ASSET_CONTAINER_AMIGA_DISK);
    uint8_t *p = nullptr;
    size_t n = 0;
    ASSERT_TRUE(asset_read_path_alloc((dir.file("disk.adf") + "::README").c_str(), &p, &n));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(p), n), small);
    std::free(p);
}

TEST_F(AmigaDisk, CapsImagesWhoseRevolutionsDisagreeOrTracksAreMissingAreRefused) {
    std::vector<gktest::CapsTrackRecord> tracks;
    for (int t = 0; t < 160; ++t) {
        // Each track is 5,632 bytes of the plain disk, encoded under its own number, because the
        // scanner skips sectors marked for another track.
        gktest::MfmTrack m = gktest::mfm_encode_amiga_track(img.bytes.substr((size_t)t * 5632, 5632), t);
        tracks.push_back({std::string(8, '\x01'), {m.bytes}});
    }
    // The untouched set of tracks is readable, so each refusal below comes from its one change.
    ASSERT_EQ(walk(gktest::build_caps(tracks)).result, 4);

    auto disagree = tracks;
    std::string other = img.bytes.substr(0, 5632);
    // The second revolution is encoded from changed bytes, so its checksums are right and only a
    // comparison shows the difference. Byte 100 lies in the boot block and in no file, so the
    // comparison covers more than the files need.
    other[100] ^= 1;
    disagree[0].revolutions.push_back(gktest::mfm_encode_amiga_track(other, 0).bytes);
    EXPECT_EQ(walk(gktest::build_caps(disagree)).result, -1);

    auto short_disk = tracks;
    // Without its last track the disk is refused, not read as a shorter one.
    short_disk.pop_back();
    EXPECT_EQ(walk(gktest::build_caps(short_disk)).result, -1);

    auto tiny_revolution = tracks;
    // Seven bytes are 56 bits, below the 64 the track scanner demands. The good first revolution
    // does not make up for it.
    tiny_revolution[3].revolutions.push_back("1234567");  // too short to scan
    EXPECT_EQ(walk(gktest::build_caps(tiny_revolution)).result, -1);

    std::string broken = gktest::build_caps(tracks);
    broken[broken.size() / 2] ^= 0x40;  // a CRC no longer matches
    EXPECT_EQ(walk(broken).result, -1);
}

TEST(AdfCapsPack, ChunkKindsAndTrackIndexes) {
    std::vector<uint8_t> disk(AMIGA_DISK_BYTES), present(AMIGA_DISK_SECTORS);
    // The presence map starts at zero, and no call here delivers a sector; only the acceptance of
    // chunks is tested.
    AdfMfmContext c{disk.data(), present.data(), 0, 0, 1};
    CapsRawTrackChunk ch{};
    ch.kind = 0;
    ch.track_index = 12;
    EXPECT_EQ(adf_caps_pack(&ch, &c), 0);  // density values are not needed
    ch.kind = 1;
    ch.track_index = 165;
    EXPECT_EQ(adf_caps_pack(&ch, &c), 0);  // tracks past the disk are ignored
    // Indexes 160 to 167 are passed over without error, and 168 is the first to be refused.
    ch.track_index = 168;
    EXPECT_EQ(adf_caps_pack(&ch, &c), 1);
    ch.track_index = 3;
    ch.kind = 2;
    EXPECT_EQ(adf_caps_pack(&ch, &c), 1);
    // The kind is valid again and the track is 3, so the size of 81,921, one byte above 80 KiB, is
    // all that is wrong.
    ch.kind = 1;
    ch.unpacked_size = 81921;
    EXPECT_EQ(adf_caps_pack(&ch, &c), 1);
}

// ------------------------------------------------------------ pointers

TEST_F(AmigaDisk, AppendingDataBlockPointers) {
    const uint32_t hdr = img.headers["DUNGEON.DAT"];
    const uint8_t *disk = reinterpret_cast<const uint8_t *>(img.bytes.data());
    uint32_t *list = nullptr;
    uint32_t count = 0, cap = 0;
    // A null presence map means that every block is there. The result is 1 when the whole chain
    // has been followed.
    ASSERT_EQ(adf_append_pointers(disk, nullptr, 1760, hdr, &list, &count, &cap), 1);
    EXPECT_EQ(count, 82u);
    EXPECT_GE(cap, 128u);
    // The pointer table runs from offset 308 downwards, so the file's first block is the table's
    // last word.
    EXPECT_EQ(list[0], gktest::get_be32(img.bytes, (size_t)hdr * 512 + 308));
    // The list belongs to the caller and is freed after a failure too, since it may have grown
    // before the chain broke.
    std::free(list);

    std::vector<uint8_t> present(1760, 1);
    const uint32_t ext = gktest::get_be32(img.bytes, (size_t)hdr * 512 + 504);
    present[ext] = 0;
    list = nullptr;
    count = cap = 0;
    // A block missing from the picture gives -1, apart from the 0 for a bad chain. The first fails
    // the whole walk, the second only the file.
    EXPECT_EQ(adf_append_pointers(disk, present.data(), 1760, hdr, &list, &count, &cap), -1);
    std::free(list);

    // An extension chain that never ends is followed 1,024 times at most.
    std::string loop = img.bytes;
    // The extension block now names itself as the next one.
    gktest::put_be32(loop, (size_t)ext * 512 + 504, ext);
    list = nullptr;
    count = cap = 0;
    // With no pointers in the block each round adds nothing to the list, so only the limit on
    // rounds can end the loop.
    gktest::put_be32(loop, (size_t)ext * 512 + 8, 0);
    EXPECT_EQ(adf_append_pointers(reinterpret_cast<const uint8_t *>(loop.data()), nullptr, 1760, hdr, &list,
                                  &count, &cap),
              0);
    std::free(list);
}

TEST(AmigaNames, PayloadAndFluxStreamTests) {
    const uint8_t caps[12] = {'C', 'A', 'P', 'S', 0, 0, 0, 12, 0, 0, 0, 0};
    const uint8_t other[12] = {'X'};
    // The name alone is enough for an .adf file, even without any bytes. A .raw name also needs
    // the CAPS mark and at least 12 bytes, as the cases below show.
    EXPECT_TRUE(is_amiga_disk_payload("GAME.ADF", nullptr, 0));
    EXPECT_TRUE(is_amiga_disk_payload("disk00.raw", caps, sizeof caps));
    EXPECT_FALSE(is_amiga_disk_payload("disk00.raw", other, sizeof other));
    EXPECT_FALSE(is_amiga_disk_payload("disk00.raw", caps, 11));
    EXPECT_TRUE(is_kryoflux_raw_track_path("dump/track00.0.raw"));
    // Flux dump names have the form trackNN.S.raw; folders before the name and letter case do not
    // matter. Without the track digits or with another extension the name is not one of them.
    EXPECT_TRUE(is_kryoflux_raw_track_path("TRACK79.1.RAW"));
    EXPECT_FALSE(is_kryoflux_raw_track_path("disk00.raw"));
    EXPECT_FALSE(is_kryoflux_raw_track_path("track.0.raw"));
    EXPECT_FALSE(is_kryoflux_raw_track_path("00.0.adf"));
    EXPECT_TRUE(is_adf_path("x.Adf"));
}

}  // namespace

// Title C's FM Towns disc reader over raw images: the synthetic edition's
// disc, images made by the ISO tool with one thing changed, and small images
// laid out by hand for the size limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/test_support.h"
#include "support/tk2_cd_image_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_fmtowns_disc.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

const char kAutoexec[] =
    "\\RUN386 TWANIM SWOOSH +AF +AH +AR\r\n\\RUN386 TWANIM TITLE +AB +AE +AR\r\n\\RUN386 WENDM\r\n"
    "\\RUN386 TWANIM END +AC7 +AR\r\n";

std::vector<std::pair<std::string, std::string>> startup_files(const std::string &autoexec) {
    return {{"AUTOEXEC.BAT", autoexec}, {"SWOOSH", "s"},    {"TITLE", "t"},
            {"TWANIM.EXP", "p"},        {"WENDM.EXP", "w"}, {"END", "e"}};
}

// A raw image of the tree, or "" without the ISO tool.
std::string image_of(const std::vector<std::pair<std::string, std::string>> &files) {
    gktest::TempDir work;
    gktest::Tk2CdImage image;
    if (!gktest::tk2_cd_image(work.path(), files, {}, "T.BIN", &image)) return "";
    return image.raw;
}

#define NEED_IMAGE(img) \
    if ((img).empty()) GTEST_SKIP() << "no ISO 9660 tool"

TEST(Tk2FmtownsDisc, TheEditionsDiscHasItsNineFilesAndItsPlan) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    NEED_IMAGE(f.image.raw);
    Tk2FmtownsDiscIndex index;
    ASSERT_EQ(tk2_v1_fmtowns_disc_probe(u8(f.image.raw), f.image.raw.size(), &index), 0);
    EXPECT_EQ(index.ready, 1u);
    EXPECT_EQ(index.startup_complete, 1u);
    EXPECT_STREQ(index.volume_id, "TK2");
    EXPECT_EQ(index.sector_count, f.image.raw.size() / 2352);
    int found = 0;
    for (uint32_t flag : index.found) found += (int)flag;
    EXPECT_EQ(found, 9);
    // Recorded as DUNGEON.DAT;1 in DATA, found under its plain name.
    EXPECT_STREQ(index.entries[TK2_FMTOWNS_DUNGEON_DAT].name, "DUNGEON.DAT");
    EXPECT_EQ(index.entries[TK2_FMTOWNS_DUNGEON_DAT].size, f.towns_dungeon.size());
    EXPECT_STREQ(index.entries[TK2_FMTOWNS_SWOOSH].name, "SWOOSH");
    Tk2FmtownsStartupPlan plan;
    ASSERT_EQ(tk2_v1_fmtowns_disc_startup_plan(u8(f.image.raw), f.image.raw.size(), &index, &plan),
              0);
    EXPECT_EQ(plan.valid, 1u);
    EXPECT_EQ(plan.step_count, 4u);
    EXPECT_EQ(std::vector<uint32_t>(plan.steps, plan.steps + 4),
              (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(Tk2FmtownsDisc, TitleBeforeSwooshGivesNoPlan) {
    const std::string text = kAutoexec;
    const size_t title = text.find("\\RUN386 TWANIM TITLE");
    std::string swapped = text.substr(title, text.find("\\RUN386 WENDM") - title) +
                          text.substr(0, title) + text.substr(text.find("\\RUN386 WENDM"));
    auto files = startup_files(swapped);
    files.push_back({"DATA/DUNGEON.DAT", "d"});
    files.push_back({"DATA/GRAPHICS.DAT", "g"});
    const std::string img = image_of(files);
    NEED_IMAGE(img);
    Tk2FmtownsDiscIndex index;
    ASSERT_EQ(tk2_v1_fmtowns_disc_probe(u8(img), img.size(), &index), 0);
    ASSERT_EQ(index.startup_complete, 1u);
    Tk2FmtownsStartupPlan plan;
    plan.valid = 7;
    EXPECT_EQ(tk2_v1_fmtowns_disc_startup_plan(u8(img), img.size(), &index, &plan), -1);
    EXPECT_EQ(plan.valid, 0u);
    EXPECT_EQ(plan.step_count, 0u);
}

// The dungeon file placed where the reader must not look, or named so.
TEST(Tk2FmtownsDisc, FilesOutsideTheDataFoldersOrMisnamedAreNotFound) {
    std::vector<std::pair<std::string, std::string>> beyond = {{"DATA/GRAPHICS.DAT", "g"},
                                                               {"DATA/DUNGEON.DAT", "d"}};
    // Names before DUNGEON.DAT fill more than eight directory sectors.
    for (int i = 0; i < 420; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DATA/A%03d.DAT", i);
        beyond.push_back({name, "x"});
    }
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        const char *rename_from, *rename_to;
        bool found;
    } cases[] = {
        {"in DATA",
         {{"DATA/GRAPHICS.DAT", "g"}, {"DATA/DUNGEON.DAT", "d"}},
         nullptr,
         nullptr,
         true},
        {"in the root", {{"GRAPHICS.DAT", "g"}, {"DUNGEON.DAT", "d"}}, nullptr, nullptr, true},
        {"in GAME",
         {{"DATA/GRAPHICS.DAT", "g"}, {"GAME/DUNGEON.DAT", "d"}},
         nullptr,
         nullptr,
         false},
        {"in lower case",
         {{"DATA/GRAPHICS.DAT", "g"}, {"DATA/DUNGEON.DAT", "d"}},
         "DUNGEON.DAT;1",
         "dungeon.dat;1",
         true},
        {"in mixed case",
         {{"DATA/GRAPHICS.DAT", "g"}, {"DATA/DUNGEON.DAT", "d"}},
         "DUNGEON.DAT;1",
         "Dungeon.Dat;1",
         false},
        {"past the eighth sector", beyond, nullptr, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = image_of(c.files);
        NEED_IMAGE(img);
        if (c.rename_from) {
            const size_t at = img.find(c.rename_from);
            ASSERT_NE(at, std::string::npos);
            img.replace(at, std::strlen(c.rename_to), c.rename_to);
        }
        Tk2FmtownsDiscIndex index;
        EXPECT_EQ(tk2_v1_fmtowns_disc_probe(u8(img), img.size(), &index), c.found ? 0 : -1);
        EXPECT_EQ(index.found[TK2_FMTOWNS_DUNGEON_DAT], c.found ? 1u : 0u);
        EXPECT_EQ(index.found[TK2_FMTOWNS_GRAPHICS_DAT], c.found ? 1u : 0u)
            << "a failed probe leaves no entries";
    }
}

// A raw image laid out by hand: the volume descriptor in sector 16 and a
// root directory in sector 15 naming the two data files.
std::string hand_image(size_t size) {
    std::string img(size, '\0');
    auto user = [&](size_t sector) { return sector * 2352 + 16; };
    const size_t pvd = user(16);
    img[pvd] = 1;
    std::memcpy(&img[pvd + 1], "CD001", 5);
    std::memcpy(&img[pvd + 8], "FM TOWNS                        ", 32);
    std::memcpy(&img[pvd + 40], "SYNTH                           ", 32);
    gktest::put_le32(img, pvd + 156 + 2, 15);
    gktest::put_le32(img, pvd + 156 + 10, 2048);
    size_t at = user(15);
    for (const char *name : {"DUNGEON.DAT;1", "GRAPHICS.DAT;1"}) {
        const size_t n = std::strlen(name), length = 33 + n + (n % 2 == 0 ? 1 : 0);
        img[at] = (char)length;
        gktest::put_le32(img, at + 2, 3);
        gktest::put_le32(img, at + 10, 4097);
        img[at + 32] = (char)n;
        std::memcpy(&img[at + 33], name, n);
        at += length;
    }
    // The file's three sectors: 2,048 + 2,048 + 1 bytes of a pattern.
    for (size_t i = 0; i < 4097; ++i) img[user(3 + i / 2048) + i % 2048] = (char)(i * 7 + i / 2048);
    return img;
}

TEST(Tk2FmtownsDisc, SizeLimitsAndTheCopyOfAFileOfThreeSectors) {
    Tk2FmtownsDiscIndex index;
    const std::string small = hand_image(39983), fits = hand_image(39984);
    EXPECT_EQ(tk2_v1_fmtowns_disc_probe(u8(small), small.size(), &index), -1);
    ASSERT_EQ(tk2_v1_fmtowns_disc_probe(u8(fits), fits.size(), &index), 0);
    EXPECT_STREQ(index.system_id, "FM TOWNS");
    EXPECT_EQ(index.sector_count, 17u);
    EXPECT_EQ(index.startup_complete, 0u);

    const Tk2FmtownsDiscEntry &e = index.entries[TK2_FMTOWNS_DUNGEON_DAT];
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(tk2_v1_fmtowns_disc_extract_alloc(u8(fits), fits.size(), &e, &bytes, &size), 0);
    ASSERT_EQ(size, 4097u);
    for (size_t i = 0; i < 4097; ++i) ASSERT_EQ(bytes[i], (uint8_t)(i * 7 + i / 2048)) << i;
    std::vector<uint8_t> into(4097);
    EXPECT_EQ(tk2_v1_fmtowns_disc_extract(u8(fits), fits.size(), &e, into.data(), into.size()), 0);
    EXPECT_TRUE(std::equal(into.begin(), into.end(), bytes));
    std::free(bytes);
    EXPECT_EQ(tk2_v1_fmtowns_disc_extract(u8(fits), fits.size(), &e, into.data(), 4096), -1);

    // A file that runs past the image, and one of no bytes.
    Tk2FmtownsDiscEntry past = e;
    past.first_sector = 15;
    EXPECT_EQ(tk2_v1_fmtowns_disc_extract_alloc(u8(fits), fits.size(), &past, &bytes, &size), -1);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    Tk2FmtownsDiscEntry empty = e;
    empty.size = 0;
    EXPECT_EQ(tk2_v1_fmtowns_disc_extract_alloc(u8(fits), fits.size(), &empty, &bytes, &size), -1);
    EXPECT_EQ(tk2_v1_fmtowns_disc_extract(u8(fits), fits.size(), &empty, into.data(), 0), 0);

    // A root directory beyond the image, a walk too deep.
    std::string beyond = fits;
    gktest::put_le32(beyond, 16 * 2352 + 16 + 156 + 2, 17);
    EXPECT_EQ(tk2_v1_fmtowns_disc_probe(u8(beyond), beyond.size(), &index), -1);
    EXPECT_EQ(scan_directory_depth(u8(fits), fits.size(), 15, 2048, &index, 9), -1);
    EXPECT_EQ(scan_directory_depth(u8(fits), fits.size(), 15, 2048, &index, 8), 0);
    EXPECT_EQ(tk2_v1_fmtowns_disc_probe(u8(fits), fits.size(), nullptr), -1);
}

// A directory record at `at` of a hand-made image; the offset after it.
size_t put_record(std::string &img, size_t at, const char *name, uint32_t extent, uint32_t size,
                  bool folder = false) {
    const size_t n = std::strlen(name), length = 33 + n + (n % 2 == 0 ? 1 : 0);
    img[at] = (char)length;
    gktest::put_le32(img, at + 2, extent);
    gktest::put_le32(img, at + 10, size);
    img[at + 25] = folder ? 2 : 0;
    img[at + 32] = (char)n;
    std::memcpy(&img[at + 33], name, n);
    return at + length;
}

// Sixty sectors: the hand image's root also names the start-up files, with
// AUTOEXEC.BAT's text in sector 17 and its recorded place and size given.
std::string startup_image(uint32_t bat_sector, uint32_t bat_size) {
    std::string img = hand_image(60 * 2352);
    size_t at = 15 * 2352 + 16;
    while (img[at]) at += (size_t)(uint8_t)img[at];
    at = put_record(img, at, "AUTOEXEC.BAT;1", bat_sector, bat_size);
    for (const char *name : {"SWOOSH", "TITLE", "TWANIM.EXP;1", "WENDM.EXP;1", "END"})
        at = put_record(img, at, name, 3, 1);
    std::memcpy(&img[17 * 2352 + 16], kAutoexec, sizeof kAutoexec - 1);
    return img;
}

// The start-up text's size and place come from the disc's directory: a file
// larger than the image, one running past its last sector and one too large
// for a few command lines give no plan and no copy, and nothing is allocated
// for them.
TEST(Tk2FmtownsDisc, DirectoryEntriesLargerThanTheImage) {
    const uint32_t text = (uint32_t)sizeof kAutoexec - 1;
    const struct {
        const char *name;
        uint32_t sector, size;
        int rc;
    } cases[] = {
        {"as recorded", 17, text, 0},
        {"the rest of its sector", 17, 2048, 0},
        {"larger than the image", 17, 0xE0066A25u, -1},
        {"past the last sector", 59, 2049, -1},
        {"a last sector beyond the image", 60, text, -1},
        {"larger than a text file", 17, 64 * 1024 + 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string img = startup_image(c.sector, c.size);
        Tk2FmtownsDiscIndex index;
        ASSERT_EQ(tk2_v1_fmtowns_disc_probe(u8(img), img.size(), &index), 0);
        ASSERT_EQ(index.startup_complete, 1u);
        const Tk2FmtownsDiscEntry &bat = index.entries[TK2_FMTOWNS_AUTOEXEC_BAT];
        EXPECT_EQ(bat.size, c.size);
        Tk2FmtownsStartupPlan plan;
        EXPECT_EQ(tk2_v1_fmtowns_disc_startup_plan(u8(img), img.size(), &index, &plan), c.rc);
        EXPECT_EQ(plan.valid, c.rc == 0 ? 1u : 0u);
        uint8_t *bytes = nullptr;
        size_t size = 0;
        const bool inside = c.sector + (c.size + 2047) / 2048 <= 60;
        EXPECT_EQ(tk2_v1_fmtowns_disc_extract_alloc(u8(img), img.size(), &bat, &bytes, &size),
                  inside ? 0 : -1);
        EXPECT_EQ(size, inside ? c.size : 0u);
        std::free(bytes);
        std::vector<uint8_t> into(64);
        if (!inside) {
            EXPECT_EQ(tk2_v1_fmtowns_disc_extract(u8(img), img.size(), &bat, into.data(), c.size),
                      -1);
        }
    }
}

// Two DATA folders, each naming the other fifty times over: every folder is
// entered once, so the walk ends at once and finds the files of both.
TEST(Tk2FmtownsDisc, FoldersNamingEachOtherAreEnteredOnce) {
    std::string img(40 * 2352, '\0');
    const size_t pvd = 16 * 2352 + 16;
    img[pvd] = 1;
    std::memcpy(&img[pvd + 1], "CD001", 5);
    gktest::put_le32(img, pvd + 156 + 2, 15);
    gktest::put_le32(img, pvd + 156 + 10, 2048);
    put_record(img, 15 * 2352 + 16, "DATA", 17, 2048, true);
    for (uint32_t folder : {17u, 18u}) {
        size_t at = folder * 2352 + 16;
        at = put_record(img, at, folder == 17 ? "DUNGEON.DAT;1" : "GRAPHICS.DAT;1", 3, 1);
        for (int i = 0; i < 50; ++i)
            at = put_record(img, at, "DATA", folder == 17 ? 18 : 17, 2048, true);
    }
    Tk2FmtownsDiscIndex index;
    ASSERT_EQ(tk2_v1_fmtowns_disc_probe(u8(img), img.size(), &index), 0);
    EXPECT_EQ(index.found[TK2_FMTOWNS_DUNGEON_DAT], 1u);
    EXPECT_EQ(index.found[TK2_FMTOWNS_GRAPHICS_DAT], 1u);
    EXPECT_EQ(scan_directory_depth(u8(img), img.size(), 18, 2048, &index, 0), 0);
}

TEST(Tk2FmtownsDisc, AudioTracksTwoToEightEndAtTheNextOrTheGivenEnd) {
    const uint32_t starts[8] = {0, 100, 250, 300, 420, 500, 610, 700};
    Tk2FmtownsCddaTrack t;
    const struct {
        int track, count;
        int rc;
        uint32_t first, sectors;
    } cases[] = {
        {1, 8, -1, 0, 0},   {9, 8, -1, 0, 0}, {2, 8, 0, 100, 150},
        {8, 8, 0, 700, 90}, {4, 3, -1, 0, 0}, {3, 3, 0, 250, 540},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(tk2_v1_fmtowns_cdda_track_info(c.track, starts, c.count, 790, &t), c.rc);
        EXPECT_EQ(t.first_sector, c.first);
        EXPECT_EQ(t.sector_count, c.sectors);
        EXPECT_EQ(t.size, c.sectors * 2352);
    }
    ASSERT_EQ(tk2_v1_fmtowns_cdda_track_info(2, starts, 8, 790, &t), 0);
    EXPECT_FLOAT_EQ(t.seconds, 150.0f * 2352 / 176400);

    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    NEED_IMAGE(f.image.raw);
    const uint32_t *table = f.image.track_starts.data();
    const int count = (int)f.image.track_starts.size();
    for (int track = 2; track <= count; ++track) {
        SCOPED_TRACE(track);
        ASSERT_EQ(tk2_v1_fmtowns_cdda_track_info(track, table, count, f.image.sector_count, &t), 0);
        uint8_t *bytes = nullptr;
        size_t size = 0;
        ASSERT_EQ(tk2_v1_fmtowns_cdda_extract(u8(f.image.raw), f.image.raw.size(), t.first_sector,
                                              t.sector_count, &bytes, &size),
                  0);
        const std::string &written = f.audio[(size_t)track - 2];
        ASSERT_EQ(size, (written.size() + 2351) / 2352 * 2352);
        EXPECT_TRUE(std::memcmp(bytes, written.data(), written.size()) == 0);
        std::free(bytes);
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    EXPECT_EQ(tk2_v1_fmtowns_cdda_extract(u8(f.image.raw), f.image.raw.size(), f.image.sector_count,
                                          1, &bytes, &size),
              -1);
    EXPECT_EQ(tk2_v1_fmtowns_cdda_extract(u8(f.image.raw), f.image.raw.size(),
                                          f.image.sector_count - 1, 2, &bytes, &size),
              -1);
    EXPECT_EQ(tk2_v1_fmtowns_cdda_extract(u8(f.image.raw), f.image.raw.size(), 0, 0, &bytes, &size),
              -1);
    EXPECT_EQ(bytes, nullptr);
}

}  // namespace

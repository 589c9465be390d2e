// A loose FM Towns CD image read through its CUE sheet: the image the sheet
// names is read whole, probed in either sector mode and its files copied as
// from a package; a sheet or image that cannot serve is refused with nothing
// held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cd_image_fixture.h"
#include "shared/media/containers/fmtowns_package.h"
#include "support/test_support.h"

namespace {

std::string read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FmtownsSheet, ALooseImageOpensAsThePackagesDisc) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "genisoimage or xorriso is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"DATA/GRAPHICS.DAT", "graphics of the disc"}},
                                dir.file("t.iso")));
    const std::string raw = cdfix::to_raw(read_all(dir.file("t.iso")));
    std::filesystem::create_directories(dir.file("disc"));
    ASSERT_TRUE(gktest::write_file(dir.file("disc/Disc One.bin"), raw));
    ASSERT_TRUE(gktest::write_file(dir.file("disc/disc.cue"),
                                   "FILE \"Disc One.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
                                   "    INDEX 01 00:00:00\n"));
    FmtownsPackage disc;
    ASSERT_EQ(fmtowns_package_open_sheet_disc(&disc, dir.file("disc/disc.cue").c_str()), 1);
    EXPECT_EQ(disc.sector_mode, 1);
    ASSERT_EQ(disc.image_size, raw.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(disc.image), disc.image_size), raw);
    uint8_t *file = nullptr;
    size_t size = 0;
    ASSERT_EQ(fmtowns_package_extract(&disc, "DATA/GRAPHICS.DAT", &file, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(file), size), "graphics of the disc");
    std::free(file);
    fmtowns_package_close(&disc);
    EXPECT_EQ(disc.image, nullptr);
}

TEST(FmtownsSheet, ASheetThatCannotServeIsRefusedWithNothingHeld) {
    gktest::TempDir dir;
    const std::string good_sheet = "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n";
    const struct {
        const char *name;
        const char *sheet;  // null: no sheet at all
        const char *image;  // null: no image beside it
        int opens;          // the sheet and image read
    } cases[] = {
        {"no sheet", nullptr, "x", 0},
        {"no BINARY file line", "FILE \"TK2.WAV\" WAVE\n  TRACK 01 AUDIO\n", "x", 0},
        {"image missing", good_sheet.c_str(), nullptr, 0},
        {"image empty", good_sheet.c_str(), "", 0},
        {"image not a disc", good_sheet.c_str(), "not a disc at all", 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file("case" + std::to_string(n++));
        std::filesystem::create_directories(folder);
        if (c.sheet) ASSERT_TRUE(gktest::write_file(folder + "/TK2.CUE", c.sheet));
        if (c.image) ASSERT_TRUE(gktest::write_file(folder + "/TK2.BIN", c.image));
        const std::string sheet = folder + "/TK2.CUE";
        FmtownsPackage disc;
        EXPECT_EQ(fmtowns_package_open_sheet(&disc, sheet.c_str()), c.opens);
        if (!c.opens) EXPECT_EQ(disc.image, nullptr);
        fmtowns_package_close(&disc);
        EXPECT_EQ(fmtowns_package_open_sheet_disc(&disc, sheet.c_str()), 0);
        fmtowns_package_close(&disc);
    }
}

TEST(FmtownsSheet, TheFirstSheetByNameIsFoundInAFolder) {
    gktest::TempDir dir;
    char found[512];
    EXPECT_EQ(fmtowns_sheet_find(dir.path().c_str(), found, sizeof found), 0);
    EXPECT_STREQ(found, "");
    // A folder named like a sheet is no sheet; the suffix is read in any
    // case, and the smallest name wins whatever order the folder lists.
    std::filesystem::create_directories(dir.file("A.cue"));
    ASSERT_TRUE(gktest::write_file(dir.file("notes.txt"), "x"));
    ASSERT_TRUE(gktest::write_file(dir.file("c.cue"), "x"));
    ASSERT_TRUE(gktest::write_file(dir.file("B.CUE"), "x"));
    EXPECT_EQ(fmtowns_sheet_find(dir.path().c_str(), found, sizeof found), 1);
    EXPECT_EQ(std::string(found), dir.file("B.CUE"));
    EXPECT_EQ(fmtowns_sheet_find(dir.path().c_str(), found, 8), 0) << "too long for the room";
    EXPECT_EQ(fmtowns_sheet_find(dir.file("missing").c_str(), found, sizeof found), 0);
}

}  // namespace

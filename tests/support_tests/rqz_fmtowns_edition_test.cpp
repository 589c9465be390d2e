// Title B's synthetic FM Towns CD: what bchunk splits back out of the
// image, the graphics file through the program's reader, and the test
// build's scan finding the edition inside the BIN.
#include <gtest/gtest.h>

#include <string>

#include "support/rqz_fmtowns_edition.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "support/test_support.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class RqzFmtownsEditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gktest::rqz_fmtowns_edition().error.empty()) GTEST_SKIP() << gktest::rqz_fmtowns_edition().error;
        folder_ = dir_.file("fmt");
        catalogue_ = dir_.file("fmt.catalogue");
        const gktest::RunResult r =
            gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--rqz-fmtowns", folder_, catalogue_});
        ASSERT_EQ(0, r.exit_code) << r.err;
    }

    gktest::TempDir dir_;
    std::string folder_, catalogue_;
};

TEST_F(RqzFmtownsEditionTest, BchunkSplitsTheImageBackIntoTheDataTrackAndTheTones) {
    if (gktest::run_program({"sh", "-c", "command -v bchunk"}).exit_code != 0) GTEST_SKIP() << "no bchunk";
    const std::string out = dir_.file("split");
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "mkdir -p '" + out + "' && cd '" + out + "' && bchunk '" + folder_ + "/REKZAAL.BIN' '" + folder_ +
                         "/REKZAAL.CUE' t"});
    ASSERT_EQ(0, r.exit_code) << r.out << r.err;
    std::string iso, plain;
    ASSERT_TRUE(gktest::read_file(out + "/t01.iso", &iso));
    ASSERT_TRUE(gktest::read_file(folder_ + "/iso/REKZAAL.ISO", &plain));
    // genisoimage stamps the time of the run, so the data track is compared
    // with the plain image written beside it by the same run.
    EXPECT_EQ(gktest::rqz_fmtowns_edition().iso.size(), iso.size());
    EXPECT_TRUE(plain == iso) << "the plain image is the data track";
    EXPECT_TRUE(has(iso.substr(16 * 2048 + 40, 32), "VORRAG"));
    for (int t = 2; t <= 31; ++t) {
        char name[16];
        std::snprintf(name, sizeof name, "/t%02d.cdr", t);
        std::string track;
        ASSERT_TRUE(gktest::read_file(out + name, &track)) << name;
        EXPECT_TRUE(track == gktest::rqz_fmtowns_tone(t)) << name;
        if (t > 2) {
            EXPECT_FALSE(track == gktest::rqz_fmtowns_tone(t - 1)) << "tones differ: " << name;
        }
    }
}

TEST(RqzFmtownsEditionFiles, TheGraphicsFilePassesTheProgramsReader) {
    const std::string &g = gktest::rqz_fmtowns_file("CDATA/GRAPHICS.DAT");
    ASSERT_EQ(400000u, g.size());
    const uint8_t *b = (const uint8_t *)g.data();
    EXPECT_EQ(1, rqz_v1_fmtowns_graphics_probe(b, g.size()));
    RqzV1FmtownsGraphicsReceipt receipt{};
    ASSERT_EQ(0, rqz_v1_fmtowns_graphics_receipt(b, g.size(), &receipt));
    EXPECT_EQ(728, receipt.item_count);
    // The first 200 items, the 32 magic projectiles, the objects' 86 and
    // the creatures' 86 native pictures.
    EXPECT_EQ(404u, receipt.good_items) << "every picture decodes at its table size";
    EXPECT_EQ(312u, receipt.empty_items);
    EXPECT_EQ(12u, receipt.bad_items) << "the raw items (the font and the layout among them) are no pictures";
    std::vector<uint8_t> raw(300);
    RqzV1Img2Receipt item{};
    ASSERT_EQ(1, rqz_v1_fmtowns_graphics_copy_raw_item(b, g.size(), 205, raw.data(), raw.size(), &item));
    EXPECT_EQ(269u, item.output_bytes);
    EXPECT_EQ((uint8_t)(7 * 13 + 205), raw[7]);
    // Item 36: 20 x 12 pixels, each row two colours split in the middle.
    std::vector<uint8_t> pixels(20 * 12);
    ASSERT_EQ(1, rqz_v1_fmtowns_graphics_decode_item(b, g.size(), 36, pixels.data(), pixels.size(), &item));
    EXPECT_EQ((36 + 4) & 15, pixels[4 * 20 + 0]);
    EXPECT_EQ((36 * 7 + 4) & 15, pixels[4 * 20 + 19]);
    // The inventory's slot box, 33: 18 x 18, a rim of colour 15 round 12.
    std::vector<uint8_t> box(18 * 18);
    ASSERT_EQ(1, rqz_v1_fmtowns_graphics_decode_item(b, g.size(), 33, box.data(), box.size(), &item));
    EXPECT_EQ(15, box[0]);
    EXPECT_EQ(12, box[9 * 18 + 9]);
}

TEST_F(RqzFmtownsEditionTest, TheTestBuildFindsTheEditionInsideTheBinAndTheShippedBuildDoesNot) {
    const std::vector<std::string> env = {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_};
    const gktest::RunResult t = gktest::run_testbuild({"--scan-data", "--data-dir", folder_}, env);
    EXPECT_EQ(0, t.exit_code) << t.err;
    EXPECT_TRUE(has(t.out, "Rekzaal                READY\n")) << t.out;
    const std::string bin = folder_ + "/REKZAAL.BIN::CDATA/";
    EXPECT_TRUE(has(t.out, "  GRAPHICS.DAT                 FOUND  " + bin + "GRAPHICS.DAT\n")) << t.out;
    EXPECT_TRUE(has(t.out, "  DUNGEON.DAT                  FOUND  " + bin + "DUNGEON.DAT\n")) << t.out;
    EXPECT_TRUE(has(t.out, "    FM Towns English           FOUND  " + bin + "GRAPHICS.DAT\n")) << t.out;

    for (const gktest::RunResult &s : {gktest::run_glimmerak({"--scan-data", "--data-dir", folder_}, env),
                                       gktest::run_testbuild({"--scan-data", "--data-dir", folder_})}) {
        EXPECT_EQ(0, s.exit_code) << s.err;
        EXPECT_TRUE(has(s.out, "Rekzaal                MISSING\n")) << s.out;
        // Named as no known edition's files, not found as one's.
        EXPECT_TRUE(has(s.out, "  GRAPHICS.DAT                 UNKNOWN  " + bin + "GRAPHICS.DAT\n")) << s.out;
        EXPECT_TRUE(has(s.out, "  DUNGEON.DAT                  UNKNOWN  " + bin + "DUNGEON.DAT\n")) << s.out;
        EXPECT_FALSE(has(s.out, "FOUND  " + bin)) << s.out;
    }
}

// The data track alone, as a plain sector image in a folder of its own.
TEST_F(RqzFmtownsEditionTest, TheDataTrackAsAnIsoIsReadyInTheTestBuild) {
    const gktest::RunResult t = gktest::run_testbuild({"--scan-data", "--data-dir", folder_ + "/iso"},
                                                      {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_});
    EXPECT_EQ(0, t.exit_code) << t.err;
    EXPECT_TRUE(has(t.out, "Rekzaal                READY\n")) << t.out;
    EXPECT_TRUE(has(t.out, "    FM Towns English           FOUND  " + folder_ + "/iso/REKZAAL.ISO::CDATA/GRAPHICS.DAT\n"))
        << t.out;
}

}  // namespace

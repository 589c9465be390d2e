// The --scan-data report of title D's synthetic disc: the test build, told
// the disc's digests by the catalogue file, verifies the US edition in the
// BIN/CUE folder, its zip and the ISO folder; the shipped program, which
// knows only the real digests, verifies none of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "asset_catalogue_m12.h"
#include "asset_status_m12.h"
#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

std::string veskar_block(const std::string &report) {
    const size_t at = report.find("Veskariad ");
    return at == std::string::npos ? std::string() : report.substr(at, report.find("\n\n", at) - at);
}

}  // namespace

TEST(VeskarDiscScan, TestBuildVerifiesEachUsShapeAndTheShippedProgramNone) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("bincue")));
    ASSERT_TRUE(vk::write_us_zip(dir.file("zip/veskar-us.zip")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const struct {
        const char *folder;
        const char *edition;  // the row's label; its short label is "TG16 US" / "TG16 US ISO"
        const char *layout;
        const char *track;
    } cases[] = {
        {"bincue", "TurboGrafx-16 US (Track 02) FOUND", "BIN/CUE Track 02", "bincue/Veskariad (US) (Track 02).bin"},
        {"zip", "TurboGrafx-16 US (Track 02) FOUND", "BIN/CUE Track 02", "veskar-us.zip::Veskariad (US) (Track 02).bin"},
        {"iso", "TurboGrafx-16 US (Track 02 ISO) FOUND", "ISO/audio CUE", "iso/Veskariad (US) (Track 02).iso"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const gktest::RunResult test = gktest::run_testbuild(
            {"--scan-data", "--data-dir", dir.file(c.folder)}, {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue")});
        ASSERT_EQ(test.exit_code, 0) << test.err;
        const std::string block = veskar_block(test.out);
        EXPECT_NE(block.find("Veskariad              READY"), std::string::npos) << block;
        EXPECT_NE(block.find(c.edition), std::string::npos) << block;
        EXPECT_NE(block.find(std::string("Media layout                 ") + c.layout), std::string::npos) << block;
        EXPECT_NE(block.find(c.track), std::string::npos) << block;
    }
    for (const char *folder : {"bincue", "zip", "iso"}) {
        SCOPED_TRACE(folder);
        const gktest::RunResult shipped = gktest::run_glimmerak({"--scan-data", "--data-dir", dir.file(folder)});
        ASSERT_EQ(shipped.exit_code, 0) << shipped.err;
        const std::string block = veskar_block(shipped.out);
        EXPECT_NE(block.find("Veskariad              MISSING"), std::string::npos) << block;
        EXPECT_EQ(block.find("FOUND"), std::string::npos) << block;
    }
}

// What the report stands on: the scan's disc record names the BIN/CUE
// layout with its sheet, and the matched row is the one labelled "TG16 US".
TEST(VeskarDiscScan, TheScanPairsTheUsTrackWithItsSheet) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("bincue")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    const struct {
        const char *folder, *sheet, *short_label;
        int32_t layout;
    } cases[] = {{"bincue", vk::kUsCue, "TG16 US", VESKAR_MEDIA_LAYOUT_BIN_CUE},
                 {"iso", vk::kUsIsoCue, "TG16 US ISO", VESKAR_MEDIA_LAYOUT_ISO_AUDIO}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        auto status = std::make_unique<M12AssetStatus>();
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.file(c.folder).c_str()), 1);
        const GlimmerakVeskarMedia *media = M12_AssetStatus_GetVeskarMediaStatus(status.get());
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->layout, c.layout);
        EXPECT_STREQ(GlimmerakVeskarMedia_LayoutId(media->layout), c.layout == VESKAR_MEDIA_LAYOUT_BIN_CUE ? "bin-cue"
                                                                                                       : "iso-ogg-cue");
        EXPECT_EQ(std::string(media->cue_path), dir.file(c.folder) + "/" + c.sheet);
        int matched = -1;
        for (int i = 0; i < M12_Catalogue_VersionCount("veskar"); ++i) {
            if (status->versions[M12_GAME_VESKAR][i].matched) matched = i;
        }
        ASSERT_GE(matched, 0);
        EXPECT_STREQ(M12_Catalogue_GetVersion("veskar", matched)->short_label, c.short_label);
    }
}

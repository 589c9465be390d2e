// The --scan-data report of title D's synthetic disc: the test build, told
// the disc's digests by the catalogue file, verifies the US edition in the
// BIN/CUE folder, its zip and the ISO folder; the shipped program, which
// knows only the real digests, verifies none of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_status_m12.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_archives.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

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

// The program's own title services give the scan title D's loader search:
// a raw Track 02 paired with its sheet leaves the loader receipt, whose IPL
// copy is what a fresh search of the track finds; the ISO folder has no raw
// sectors to search and leaves none.
TEST(VeskarDiscScan, TheBinCueScanLeavesTheTrack02LoaderReceipt) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("bincue")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));

    auto status = std::make_unique<M12AssetStatus>();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.file("bincue").c_str()), 1);
    const VeskarV1Track02LoaderReceipt *receipt = M12_AssetStatus_GetVeskarTrack02LoaderReceipt(status.get());
    ASSERT_NE(receipt, nullptr);
    for (uint32_t flag : receipt->flags) EXPECT_EQ(flag, 1u);
    EXPECT_EQ(std::string(receipt->cue_path), dir.file("bincue") + "/" + vk::kUsCue);
    EXPECT_EQ(std::string(receipt->track02_path), dir.file("bincue") + "/" + vk::kUsTrack02);
    EXPECT_STREQ(receipt->md5, veskar_v1_track02_md5_for_variant(2));
    const std::string &bin = vk::disc().us_bin;
    VeskarV1Track02IplLoader fresh;
    ASSERT_EQ(veskar_v1_track02_find_ipl_loader(reinterpret_cast<const uint8_t *>(bin.data()), bin.size(),
                                                veskar_v1_track02_md5_for_variant(2), &fresh),
              1);
    EXPECT_EQ(receipt->ipl_loader.found, 1u);
    EXPECT_EQ(receipt->ipl_loader.track_base, 225u);
    EXPECT_EQ(receipt->ipl_loader.dynamic_read_sector, 1248u);
    EXPECT_EQ(receipt->ipl_loader.ipl_loader_hash, fresh.ipl_loader_hash);
    EXPECT_EQ(receipt->ipl_loader.stage2_hash, fresh.stage2_hash);

    status = std::make_unique<M12AssetStatus>();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.file("iso").c_str()), 1);
    receipt = M12_AssetStatus_GetVeskarTrack02LoaderReceipt(status.get());
    ASSERT_NE(receipt, nullptr);
    for (uint32_t flag : receipt->flags) EXPECT_EQ(flag, 0u);
    EXPECT_EQ(receipt->ipl_loader.found, 0u);
}

// The set as a 7z archive next to nothing else: every title's search hashes
// its members and the first one to finish marks the archive as known whole
// in the scan cache. Title D's Track 02 must be among what is known, or the
// scan, and a start after any scan, would not find the disc.
TEST(VeskarDiscScan, ASevenZipSetIsReadyAfterAScanAndStartsFromTheFilledCache) {
    if (!vk::have_7z_tool()) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const std::string archive = dir.file("set/Veskariad (USA).7z");
    ASSERT_TRUE(vk::write_us_7z(archive));
    const std::string env = "GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue");
    for (const char *pass : {"first scan", "scan from the cache"}) {
        SCOPED_TRACE(pass);
        const gktest::RunResult scan = gktest::run_testbuild({"--scan-data", "--data-dir", dir.file("set")}, {env});
        ASSERT_EQ(scan.exit_code, 0) << scan.err;
        const std::string block = veskar_block(scan.out);
        EXPECT_NE(block.find("Veskariad              READY"), std::string::npos) << block;
        EXPECT_NE(block.find(std::string("Veskariad (USA).7z::") + vk::kUs7zTrack02), std::string::npos) << block;
    }
    const gktest::RunResult run = gktest::run_testbuild(
        {"--game", "veskar", "--data-dir", dir.file("set"), "--verbose", "--boot-probe", "--boot-probe-frames", "2"},
        {env});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("not found"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("glimmerak: launch phase=game-handoff game=veskar"), std::string::npos) << run.err;
}

// The ISO set (the data track cooked, with its sheet and WAVE track) as a
// zip is ready. As a 7z it needs the external programs: 7-Zip packs the
// WAVE track with its delta filter, which the program's own reader leaves
// to them, so without the switch the archive is skipped whole.
TEST(VeskarDiscScan, TheIsoSetInAZipIsReadyAndInA7zWithTheExternalPrograms) {
    if (!vk::have_7z_tool() || gktest::run_program({"sh", "-c", "command -v zip"}).exit_code != 0) {
        GTEST_SKIP() << "zip or 7zz (Debian packages zip and 7zip) is not installed";
    }
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    ASSERT_EQ(gktest::run_program({"sh", "-c",
                                   "cd '" + dir.file("iso") +
                                       "' && mkdir ../zip ../7z && zip -qr ../zip/vk.zip . && "
                                       "7zz a -t7z ../7z/vk.7z . >/dev/null"})
                  .exit_code,
              0);
    const struct {
        const char *folder, *archive;
        bool tools, ready;
    } cases[] = {{"zip", "zip/vk.zip", false, true}, {"7z", "7z/vk.7z", false, false}, {"7z", "7z/vk.7z", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.archive) + (c.tools ? " with the programs" : ""));
        std::vector<std::string> args = {"--scan-data", "--data-dir", dir.file(c.folder)};
        if (c.tools) args.push_back("--enable-external-archive-tools");
        const gktest::RunResult r =
            gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"),
                                         "GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string block = veskar_block(r.out);
        EXPECT_EQ(block.find("Veskariad              READY") != std::string::npos, c.ready) << block;
        EXPECT_EQ(block.find("TurboGrafx-16 US (Track 02 ISO) FOUND  " + dir.file(c.archive) + "::" +
                             vk::kUsIsoTrack02) != std::string::npos,
                  c.ready)
            << block;
    }
}

#include "veskar_direct_m12.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"

namespace {

using gktest::md5_of;

// Two made-up Track 02 images named by a test catalogue as the Japanese and
// the English edition.
class VeskarDirect : public ::testing::Test {
protected:
    const std::string jp = std::string(2352 * 3, 'J'), en = std::string(2352 * 3, 'E');

    void SetUp() override {
        const std::string text = "edition veskar pce-jp " + md5_of(jp) + "\nedition veskar pce-en " + md5_of(en) + "\n";
        gktest::TestCatalogue c;
        std::string error;
        ASSERT_TRUE(gktest::test_catalogue_parse(text, &c, &error)) << error;
        ASSERT_TRUE(provider.build(c, &error)) << error;
        previous = M12_Catalogue_SetProvider(provider.provider());
    }
    void TearDown() override {
        if (previous) M12_Catalogue_SetProvider(previous);
    }
    void put(const std::string &relative, const std::string &bytes) {
        const std::string path = dir.file(relative);
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", path.substr(0, path.rfind('/'))}).exit_code, 0);
        ASSERT_TRUE(gktest::write_file(path, bytes));
    }
    std::string matched(const char *id) const {
        const M12AssetVersionStatus &v = status->versions[M12_GAME_VESKAR][M12_Catalogue_FindVersionIndex("veskar", id)];
        return v.matched ? v.matched_path : "-";
    }
    bool only_veskar() const {
        for (const char *game : {"tk1", "rqz", "tk2", "zorva"}) {
            if (M12_AssetStatus_GameAvailable(status.get(), game)) return false;
        }
        return M12_AssetStatus_GameAvailable(status.get(), "veskar") != 0;
    }

    gktest::TestCatalogueProvider provider;
    const M12CatalogueProvider *previous = nullptr;
    gktest::TempDir dir;
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(VeskarDirect, TheFoldersOfTitleDYieldItAloneLaunchedFromThatFolder) {
    const struct {
        const char *track, *scanned;
    } cases[] = {
        {"VesKar/track02.bin", "VesKar"},
        {"veskar/us/track02.bin", "veskar/us"},
        {"veskar-extras/japan/t.bin", "veskar-extras/japan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned);
        put(c.track, jp);
        put("GRAPHICS.DAT", "another title's file");
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.file(c.scanned).c_str()), 1);
        EXPECT_TRUE(only_veskar());
        EXPECT_EQ(matched("pce-jp"), dir.file(c.track));
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_VESKAR]), dir.file(c.scanned));
        EXPECT_EQ(status->progress.complete, 1);
        gktest::remove_tree(dir.file(c.track));
    }
    // A folder of another name is not title D's own.
    put("other/track02.bin", jp);
    EXPECT_EQ(m12_scan_direct_veskar_request(status.get(), dir.file("other").c_str(), nullptr), 0);
    EXPECT_EQ(m12_path_is_veskar_specific_dir(dir.file("other").c_str()), 0);
}

TEST_F(VeskarDirect, ATrackGivenDirectlyInsideVeskarJpLaunchesFromTheCollection) {
    put("veskar/jp/track02.bin", jp);
    const std::string track = dir.file("veskar/jp/track02.bin");
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), track.c_str()), 1);
    EXPECT_TRUE(only_veskar());
    EXPECT_EQ(matched("pce-jp"), track);
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_VESKAR]), dir.path());
    // The root a Track 02 file is launched from.
    const struct {
        std::string file, root;
    } roots[] = {
        {dir.file("veskar/jp/t.bin"), dir.path()},
        {dir.file("veskar/t.bin"), dir.path()},
        {dir.file("jp/t.bin"), dir.file("jp")},
        {dir.file("pack.zip") + "::t.bin", dir.path()},
        {"::t.bin", ""},
    };
    for (const auto &r : roots) {
        char out[M12_ASSET_PATH_SIZE];
        EXPECT_EQ(m12_derive_veskar_runtime_root_for_file(r.file.c_str(), out), r.root.empty() ? 0 : 1) << r.file;
        EXPECT_EQ(std::string(out), r.root) << r.file;
    }
}

TEST_F(VeskarDirect, ASecondScanReusesTheVerifiedResultWhileTheTrackIsThere) {
    put("veskar/jp/track02.bin", jp);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    ASSERT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "veskar"));
    const M12AssetStatus first = *status;
    // Something new in the collection goes unseen while the result is reused.
    put("veskar/us/track02.bin", en);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 1);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("pce-en"), "-");
    EXPECT_EQ(std::memcmp(status->versions, first.versions, sizeof first.versions), 0);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.file("veskar").c_str()), 0) << "another path";
    // A replaced Track 02 is no longer the verified one; a missing one ends
    // the reuse too.
    put("veskar/jp/track02.bin", en);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 0);
    ASSERT_EQ(::unlink(dir.file("veskar/jp/track02.bin").c_str()), 0);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 0);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("pce-jp"), "-");
    EXPECT_EQ(matched("pce-en"), dir.file("veskar/us/track02.bin"));
}

TEST_F(VeskarDirect, CuePackagesOfKnownTracksAreMatchedFirstFoundFirst) {
    const std::string sheet = "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:00:00\n";
    put("a/game.cue", sheet);
    put("a/track02.bin", jp);
    put("b/game.cue", sheet);
    put("b/track02.bin", jp);
    put("c/game.cue", sheet);
    put("c/track02.bin", std::string(2352 * 3, 'U'));  // unknown
    std::memset(status.get(), 0, sizeof *status);
    m12_init_version_metadata(status.get());
    m12_init_required_file_skeleton(status.get());
    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    m12_scan_veskar_cue_packages(status.get(), roots, 1);
    const std::string first = matched("pce-jp");
    EXPECT_TRUE(first == dir.file("a/track02.bin") || first == dir.file("b/track02.bin")) << first;
    const M12RequiredFileStatus *track = M12_AssetStatus_GetRequiredFile(status.get(), "veskar", 0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(std::string(track->path), first);
    EXPECT_EQ(std::string(track->detail_path), first.substr(0, first.rfind('/')) + "/game.cue");
    EXPECT_EQ(status->available_veskar, 1);
    for (int i = 0; i < 6; ++i) {
        const M12AssetVersionStatus &v = status->versions[M12_GAME_VESKAR][i];
        if (v.matched) {
            EXPECT_EQ(std::string(v.matched_path), first) << "the unknown track matches nothing";
        }
    }
}

TEST(VeskarDirectRules, TheEditionOfATrackDigest) {
    EXPECT_EQ(m12_veskar_version_index_for_md5("f23601102138f87c33025877767ebf76"), 0);
    EXPECT_EQ(m12_veskar_version_index_for_md5("397039af02d50d15c70b74088eb8a1cb"), 5);
    EXPECT_EQ(m12_veskar_version_index_for_md5("00000000000000000000000000000000"), -1);
    EXPECT_EQ(m12_veskar_version_index_for_md5(nullptr), -1);
}

}  // namespace

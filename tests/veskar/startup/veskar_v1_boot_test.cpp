// Title D's boot profile: which route of the scan finds each shape of the
// synthetic disc, what a name alone may and may not do, a caller-verified
// path, the save root and the edition identities.
#include "veskar/startup/veskar_v1_boot_profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "shared/core/fsp_paths.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

// Compares only the last tail.size() characters: for "abc" and "bc" it starts at 3 - 2 = 1. The
// size test must come first, because the unsigned subtraction would wrap for a tail longer than
// the string. An empty tail matches every string.
bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives each test a fresh catalogue, folder, profile and asset record. Tests go through prepare(),
// which reuses the same members on every call, so a loop over cases overwrites the results of the
// case before it.
class VeskarBoot : public ::testing::Test {
protected:
    // The synthetic disc's digests count as known only while this catalogue is installed. A failed
    // ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // Also runs for tests that never prepare anything; the record is then still in its zeroed
    // initial state.
    void TearDown() override { vsk_asset_free(&asset); }
    // Prepares the profile quietly (the asset record prints its line).
    int prepare(const std::string &data, const char *verified = nullptr, const char *md5 = nullptr,
                const char *save = nullptr) {
        // The record is filled again below, so what an earlier call loaded is released first.
        vsk_asset_free(&asset);
        // The capture has to be closed before returning, since GoogleTest allows one stdout
        // capture at a time. The text goes to last_stdout, where a test can look for the accepted
        // line.
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_prepare_startup_profile(&profile, data.c_str(), verified, md5, save, &asset,
                                                              resume.get(), &evaluated, &error);
        last_stdout = testing::internal::GetCapturedStdout();
        return ok;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    VeskarV1BootProfile profile{};
    VskAsset asset{};
    std::unique_ptr<VeskarV1SaveResume> resume = std::make_unique<VeskarV1SaveResume>();
    // Starts at a value that is neither 0 nor 1, so a 0 or 1 read after the first prepare was
    // written by that call.
    int32_t evaluated = -7, error = -7;
    std::string last_stdout;
};

TEST_F(VeskarBoot, EverySyntheticShapePreparesAProfile) {
    // Each shape gets a folder of its own, so scanning one cannot find the track of another.
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("bincue")));
    ASSERT_TRUE(vk::write_us_split(dir.file("split")));
    ASSERT_TRUE(vk::write_us_zip(dir.file("zip/a/b/c/us.zip")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    // A known Track 02 under a name no rule knows, deep down: found by content.
    std::filesystem::create_directories(dir.file("deep/a/b/c/d/e/f"));
    ASSERT_TRUE(gktest::write_file(dir.file("deep/a/b/c/d/e/f/dump.dat"), vk::disc().us_bin));
    // The tails are suffixes for ends_with. An empty one accepts any path, as in the split row,
    // whose joined file lies in the cache and has no name fixed here.
    struct Case {
        std::string folder;
        uint32_t cue_pair;
        std::string cue_tail, track_tail;
        int variant;
        uint32_t region;
        const char *tag;
    } const cases[] = {
        {"bincue", 1, vk::kUsCue, vk::kUsTrack02, 2, 1, "pce-en"},
        {"split", 0, "", "", 5, 1, "pce-en-iso"},  // joined in the cache
        // The folder walk opens the archive and finds its sheet first.
        {"zip", 1, "", std::string("::") + vk::kUsTrack02, 2, 1, "pce-en"},
        {"jp", 1, vk::kJpCue, vk::kJpTrack02, 1, 0, "pce-jp"},
        {"deep", 0, "", "/a/b/c/d/e/f/dump.dat", 2, 1, "pce-en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_EQ(prepare(dir.file(c.folder)), 1) << error;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(profile.hash_verified, 1u);
        EXPECT_EQ(profile.cue_pair_found, c.cue_pair);
        EXPECT_TRUE(ends_with(profile.cue_path, c.cue_tail)) << profile.cue_path;
        EXPECT_TRUE(ends_with(profile.graphics_path, c.track_tail)) << profile.graphics_path;
        EXPECT_STREQ(profile.dungeon_path, profile.graphics_path);
        // The edition is derived from the digest, not from the path, which is why "dump.dat" still
        // comes out as variant 2.
        EXPECT_EQ(veskar_v1_track02_variant_for_md5(profile.graphics_md5), c.variant);
        EXPECT_EQ(profile.region_code, c.region);
        EXPECT_STREQ(profile.region_tag, c.tag);
        EXPECT_GT(profile.graphics_size, 0u);
        EXPECT_EQ(profile.graphics_size, asset.track02_size);
        // Variants 1 and 2 must have the block set; the joined split set is variant 5 and must
        // have it clear.
        EXPECT_EQ(asset.synthetic_rendering_blocked, c.variant <= 2 ? 1u : 0u);
        // A scanned profile takes its asset root from the folder given to the scan plus "/veskar",
        // wherever below it the track was found. For the deep case that is "deep/veskar", not the
        // folder of dump.dat.
        EXPECT_EQ(profile.asset_root, dir.file(c.folder) + "/veskar");
        EXPECT_NE(last_stdout.find("[VKR] Verified Track 02 accepted: " + std::string(profile.graphics_path) + ";"),
                  std::string::npos)
            << last_stdout;
    }
    // Only the zip's path is virtual: it was found inside the archive.
    ASSERT_EQ(prepare(dir.file("zip")), 1);
    // A virtual path is the archive's path, "::" and the member's name, so finding "us.zip::"
    // shows that both files were taken from inside the archive.
    EXPECT_NE(std::strstr(profile.graphics_path, "us.zip::"), nullptr) << profile.graphics_path;
    EXPECT_NE(std::strstr(profile.cue_path, "us.zip::"), nullptr) << profile.cue_path;
}

TEST_F(VeskarBoot, ANameAloneOnlyGuessesTheRegion) {
    struct Case {
        const char *name;
        uint32_t region;
        const char *platform;
    } const cases[] = {
        {"VKUS02.bin", 1, "TurboGrafx-16 HuCard (US)"},
        {"VKJP02.bin", 0, "PC Engine HuCard (JP)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the first case's file out of the second scan.
        gktest::TempDir data;
        // The content is 4096 times the letter q, which matches no known digest, so the name is
        // all the scan has to go on.
        ASSERT_TRUE(gktest::write_file(data.file(c.name), std::string(4096, 'q')));
        veskar_v1_boot_profile_init(&profile);
        // Neither case expects 7, so the 0 wanted for the Japanese name proves that the scan wrote
        // the region.
        profile.region_code = 7;
        // The result 0 means a candidate was found but not verified; the empty folder at the end
        // of the test gives -1. The guess fills in path, region and platform, yet neither the
        // probe nor a full prepare accepts it.
        EXPECT_EQ(veskar_v1_boot_scan_assets(&profile, data.path().c_str()), 0);
        EXPECT_EQ(profile.hash_verified, 0u);
        EXPECT_EQ(profile.graphics_path, data.file(c.name));
        EXPECT_EQ(profile.region_code, c.region);
        EXPECT_STREQ(profile.platform, c.platform);
        EXPECT_EQ(veskar_v1_boot_probe_available(data.path().c_str()), 0);
        EXPECT_EQ(prepare(data.path()), 0);
        EXPECT_EQ(error, VESKAR_BOOT_MISSING_TRACK02);
    }
    gktest::TempDir empty;
    veskar_v1_boot_profile_init(&profile);
    EXPECT_EQ(veskar_v1_boot_scan_assets(&profile, empty.path().c_str()), -1);
}

TEST_F(VeskarBoot, ACallerVerifiedPathIsTakenWithoutItsSize) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    const std::string cue = dir.file("us/" + std::string(vk::kUsCue));
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    // The data folder "elsewhere" is never created, so everything in the profile has to come from
    // the caller's path. That path is the cue sheet, and the profile ends up with the track it
    // names.
    ASSERT_EQ(prepare(dir.file("elsewhere"), cue.c_str(), md5), 1) << error;
    EXPECT_EQ(profile.graphics_path, dir.file("us/" + std::string(vk::kUsTrack02)));
    // Here the root is the folder holding the cue sheet, without the "/veskar" a scan appends.
    EXPECT_EQ(profile.asset_root, dir.file("us"));
    EXPECT_EQ(profile.graphics_size, 0u);
    EXPECT_EQ(profile.cue_pair_found, 0u);
    char report[4096];
    ASSERT_GT(veskar_v1_diagnostic_report(&profile, report, sizeof report), 0u);
    EXPECT_NE(std::strstr(report, "0 bytes"), nullptr) << report;
    EXPECT_NE(std::strstr(report, "Hash verified:    YES"), nullptr) << report;
    // The same path is current for its own digest and stale for another edition's, so staleness
    // depends on the pair and not just on the file being there.
    EXPECT_EQ(veskar_v1_boot_verified_path_is_stale(cue.c_str(), md5), 0);
    EXPECT_EQ(veskar_v1_boot_verified_path_is_stale(cue.c_str(), veskar_v1_track02_md5_for_variant(1)), 1);

    // The first row has a good path and digest but an empty data folder, which is refused as bad
    // input. The second has a well-formed digest that is not the file's and fails verification.
    struct Failure {
        const char *data, *path, *md5;
        int error;
    } const failures[] = {
        {"", cue.c_str(), md5, VESKAR_BOOT_BAD_INPUT},
        {"x", cue.c_str(), "0123456789abcdef0123456789abcdef", VESKAR_BOOT_VERIFY_FAILED},
    };
    for (const Failure &f : failures) {
        EXPECT_EQ(prepare(f.data, f.path, f.md5), 0);
        EXPECT_EQ(error, f.error) << f.data << " " << f.md5;
    }
}

TEST_F(VeskarBoot, TheSaveRootComesFromAnExplicitPathOnlyPastItsFirstCharacter) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    char user[512], expected_default[512];
    ASSERT_TRUE(FSP_GetUserDataDir(user, sizeof user));
    ASSERT_TRUE(FSP_JoinPath(expected_default, sizeof expected_default, user, "saves/veskar"));
    const std::string own = dir.file("mine/hero.bram");
    // The root is the part of the save path before its last separator, and it counts only if that
    // separator is past index 0. "/hero.bram" has it at index 0 and "hero.bram" has none, so both
    // fall back to the default, while "mine/hero.bram" in the test folder gives "mine".
    struct Case {
        const char *save;
        std::string root;
    } const cases[] = {
        {nullptr, expected_default},
        {"/hero.bram", expected_default},
        {"hero.bram", expected_default},
        {own.c_str(), dir.file("mine")},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(prepare(dir.file("us"), nullptr, nullptr, c.save), 1);
        EXPECT_EQ(profile.save_root, c.root) << (c.save ? c.save : "(none)");
        EXPECT_EQ(evaluated, 1);  // the save resume was evaluated
    }
}

TEST_F(VeskarBoot, EachKnownMd5NamesItsEdition) {
    struct Case {
        int variant;  // 6: variant 4's revision-1 ISO row
        uint32_t region;
        const char *tag;
    } const cases[] = {{1, 0, "pce-jp"},          {2, 1, "pce-en"}, {3, 1, "pce-en"},
                       {4, 0, "pce-jp-cue-iso"},  {6, 0, "pce-jp-rev1-iso"}, {5, 1, "pce-en-iso"}};
    for (const Case &c : cases) {
        // Starting from a fresh profile each time keeps one edition's region and tag from passing
        // for the next one's.
        veskar_v1_boot_profile_init(&profile);
        veskar_v1_boot_apply_known_md5_identity(&profile, veskar_v1_track02_md5_for_variant(c.variant));
        EXPECT_EQ(profile.region_code, c.region) << c.variant;
        EXPECT_STREQ(profile.region_tag, c.tag) << c.variant;
    }
    const char *const *known = veskar_v1_boot_known_md5s();
    // The table is not in variant order: the digest of variant 6 stands fourth, between those of 3
    // and 4. A null pointer ends the list, so callers can walk it without a count.
    const int order[] = {1, 2, 3, 6, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(known[i], veskar_v1_track02_md5_for_variant(order[i]));
    EXPECT_EQ(known[6], nullptr);
}

TEST_F(VeskarBoot, DefaultsAndTheDeterministicBlock) {
    veskar_v1_boot_profile_init(&profile);
    EXPECT_STREQ(profile.title_id, "veskar");
    EXPECT_EQ(profile.tick_ms, 55u);
    EXPECT_EQ(profile.max_levels, 3u);
    // Bytes 8 and 9 hold the seed with the low byte first, so 0x34, 0x12 reads as 0x1234. Byte 6
    // holds the dungeon count, first one above the largest accepted value and later exactly on it.
    uint8_t block[12] = {0, 0, 0, 0, 0, 0, 65, 0, 0x34, 0x12, 0, 0};
    veskar_v1_boot_build_deterministic_config(&profile, block, 11);  // too short: nothing
    EXPECT_EQ(profile.dungeon_seed, 0u);
    veskar_v1_boot_build_deterministic_config(&profile, block, sizeof block);
    EXPECT_EQ(profile.dungeon_seed, 0x1234u);
    EXPECT_EQ(profile.dungeon_count, 7u);  // 65 is out of range
    block[6] = 64;
    veskar_v1_boot_build_deterministic_config(&profile, block, sizeof block);
    EXPECT_EQ(profile.dungeon_count, 64u);
    // The profile has only been initialised, with no disc prepared, and entering the game from it
    // is refused.
    EXPECT_EQ(veskar_v1_boot_enter_game(&profile), -1);
    EXPECT_STREQ(veskar_v1_boot_startup_prepare_result_name(-4), "ASSET_LOAD_FAILED");
    // A code without a name yields a fixed text and not a null pointer, so the result can be
    // printed directly.
    EXPECT_STREQ(veskar_v1_boot_startup_prepare_result_name(-6), "UNKNOWN");
}

}  // namespace

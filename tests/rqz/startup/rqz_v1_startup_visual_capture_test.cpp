// The boot receipt of title B's start-up sequence: a plain new game over the
// synthetic edition gives a ready receipt with its imported-party sample
// skipped; an imported party is sampled; a profile without its media pair,
// and samples whose title frames do not differ, are never ready.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/media/rqz_v1_startup_real_receipt.h"
#include "rqz/startup/rqz_v1_startup_visual_capture.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// The profile is a C object taken from calloc, so it has to go back through
// rqz_v1_boot_profile_free rather than delete. Holding it in a unique_ptr with this deleter also
// frees it when an ASSERT leaves a test early.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, ProfileFree>;

// Each test starts from a profile already scanned over a freshly written edition. The order in
// SetUp matters: the edition has to be on disk before the scan looks for it. A failed ASSERT in
// SetUp keeps the test body from running.
class RqzVisualSequence : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        // calloc hands the init function a struct that is zero throughout, so a field that init
        // leaves alone reads as 0 and not as garbage.
        profile_.reset(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        rqz_v1_boot_profile_init(profile_.get(), edition_.path().c_str());
        ASSERT_EQ(rqz_v1_boot_scan_assets(profile_.get()), 0);
    }
    void TearDown() override {
        profile_.reset();
        // The call takes no profile, so the dungeon it drops is state outside the fixture. Without
        // it, a dungeon loaded by one test could still be there for the next.
        rqz_v1_dungeon_unload();
    }

    // Members are destroyed in reverse order, so the temporary folder goes last, after the
    // catalogue and the profile that names paths inside it.
    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
    Profile profile_;
};

TEST_F(RqzVisualSequence, APlainNewGameIsReadyWithItsImportedPartySkipped) {
    RqzV1StartupVisualSequenceReceipt r;
    ASSERT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), &r), 1);
    EXPECT_EQ(r.ready, 1u);
    // A skipped party counts as passed: ok and skipped are both 1, which lets a game without an
    // import become ready.
    EXPECT_EQ(r.imported_party_ok, 1u);
    EXPECT_EQ(r.imported_party_skipped, 1u);
    EXPECT_EQ(r.unique_title_hashes, 4);
    // Both tables are indexed by sample. The first four samples are title frames of plan kind 1,
    // and frames 1 and 2 share stage 2, so the stage alone does not tell them apart; their hashes
    // must.
    const int32_t kinds[RQZ_VISUAL_SAMPLES] = {1, 1, 1, 1, 3, 0, 5, 6, 4};
    const int32_t stages[RQZ_VISUAL_TITLE_SAMPLES] = {1, 2, 2, 3};
    for (int i = 0; i < RQZ_VISUAL_SAMPLES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.samples[i].ok, 1u);
        EXPECT_EQ(r.samples[i].plan_kind, kinds[i]);
        if (i < RQZ_VISUAL_TITLE_SAMPLES) {
            EXPECT_EQ(r.samples[i].title_stage, stages[i]);
        }
        // The skipped sample is still marked ok but owes no proof hash, so it is left out of this
        // check.
        if (i != RQZ_VISUAL_SAMPLE_IMPORTED_PARTY) {
            EXPECT_GT(r.samples[i].proof_hash, 1u);
        }
    }
    EXPECT_GT(r.sequence_hash, 1u);

    // The same media gives the same sequence.
    RqzV1StartupVisualSequenceReceipt again;
    rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), &again);
    EXPECT_EQ(again.sequence_hash, r.sequence_hash);
}

TEST_F(RqzVisualSequence, AnImportedPartyIsSampledAndChecked) {
    RqzV1StartupVisualSequenceReceipt plain;
    // Taken before the loop, because the loop changes the shared profile_ and no plain capture
    // could be had from it afterwards.
    rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), &plain);
    // The accepted range is 1 to 4 champions. 0 and 5 lie just outside it and must fail even
    // though the profile says a party is ready.
    const struct {
        int32_t count;
        uint32_t ready;
    } cases[] = {{1, 1}, {4, 1}, {0, 0}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        // This flag alone ends the skipping: with a count of 0 the sample is no longer skipped, so
        // it fails instead of passing as absent.
        profile_->imported_party_ready = 1;
        profile_->imported_champion_count = c.count;
        RqzV1StartupVisualSequenceReceipt r;
        EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), &r),
                  (int)c.ready);
        EXPECT_EQ(r.ready, c.ready);
        EXPECT_EQ(r.imported_party_skipped, 0u);
        EXPECT_EQ(r.imported_party_ok, c.ready);
        // Without the imported-party and pre-open samples the door pair is not claimed.
        EXPECT_EQ(r.door_and_credits_ok, c.ready);
        EXPECT_NE(r.sequence_hash, plain.sequence_hash);
    }
}

TEST_F(RqzVisualSequence, AProfileWithoutItsMediaIsNotReady) {
    // Each entry spoils one thing after a good scan. The case with the file gone changes only the
    // path and leaves dungeon_found as the scan set it, so the capture cannot rely on that flag
    // alone.
    const struct {
        const char *name;
        void (*spoil)(RqzV1BootProfile *);
    } cases[] = {
        {"no graphics path", [](RqzV1BootProfile *p) { p->graphics_path[0] = 0; }},
        {"dungeon file gone", [](RqzV1BootProfile *p) { std::snprintf(p->dungeon_path, 8, "/nope"); }},
        {"dungeon not found", [](RqzV1BootProfile *p) { p->dungeon_found = 0; }},
        {"no graphics digest", [](RqzV1BootProfile *p) { p->graphics_md5[0] = 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case keeps one spoiled field from hiding the effect of the next.
        Profile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        rqz_v1_boot_profile_init(p.get(), edition_.path().c_str());
        ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
        c.spoil(p.get());
        RqzV1StartupVisualSequenceReceipt r;
        EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(p.get(), &r), 0);
        // r was never initialised, so these zeros show that a refused capture still writes its
        // receipt.
        EXPECT_EQ(r.ready, 0u);
        EXPECT_EQ(r.real_receipt_complete, 0u);
    }
    RqzV1StartupVisualSequenceReceipt r;
    EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(nullptr, &r), 0);
    EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), nullptr), 0);
}

// The verdict over taken samples: the title frames must all differ, and a
// zero hash (a sample that could not be sealed) counts as none.
TEST_F(RqzVisualSequence, EqualTitleHashesAreNotReady) {
    RqzV1StartupVisualSequenceReceipt good;
    ASSERT_EQ(rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile_.get(), &good), 1);
    const struct {
        const char *name;
        // In the first case sample 1 takes the hash of sample 0, so samples 0, 2 and 3 leave three
        // different hashes.
        int a, b;  // title sample b takes sample a's hash; -1 b's hash is zeroed
        int unique;
    } cases[] = {
        {"first two equal", 0, 1, 3},
        {"first and last equal", 0, 3, 3},
        {"zoom frames equal", 1, 2, 3},
        {"one unsealed", -1, 2, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The judge writes its verdict into the receipt it is given, so every case works on a copy
        // and good stays untouched.
        RqzV1StartupVisualSequenceReceipt r = good;
        r.samples[c.b].proof_hash = c.a < 0 ? 0 : r.samples[c.a].proof_hash;
        EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_judge_pc34(&r), 0);
        EXPECT_EQ(r.unique_title_hashes, c.unique);
        EXPECT_EQ(r.title_ok, 0u);
        // The samples' own ok flags were not changed, so only the title verdict pulls ready down.
        EXPECT_EQ(r.samples_ok, 1u);
        EXPECT_EQ(r.ready, 0u);
    }
    RqzV1StartupVisualSequenceReceipt r = good;
    r.samples[RQZ_VISUAL_SAMPLE_CREDITS].ok = 0;
    EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_judge_pc34(&r), 0);
    EXPECT_EQ(r.door_and_credits_ok, 0u);
    r = good;
    // Judging an unchanged receipt again gives the same verdict and the same sequence hash, so the
    // call can be repeated.
    EXPECT_EQ(rqz_v1_boot_startup_visual_sequence_judge_pc34(&r), 1);
    EXPECT_EQ(r.sequence_hash, good.sequence_hash);
}

}  // namespace

TEST_F(RqzVisualSequence, AScannedFolderSealsItsMediaAndRebuildsTheProfile) {
    RqzV1StartupRealReceipt receipt;
    ASSERT_EQ(rqz_v1_startup_real_scan_and_receipt(edition_.path().c_str(), 7, &receipt), 0);
    EXPECT_EQ(receipt.mode, 7u);
    EXPECT_NE(receipt.hash, 0u);
    EXPECT_STREQ(receipt.graphics_md5, profile_->graphics_md5);
    EXPECT_STREQ(receipt.dungeon_md5, profile_->dungeon_md5);

    Profile rebuilt(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
    // Success is 1 here but 0 for the scan above; the two calls must not be tested the same way.
    ASSERT_EQ(rqz_v1_boot_profile_from_startup_real_receipt_pc34(&receipt, rebuilt.get()), 1);
    EXPECT_STREQ(rebuilt->graphics_path, profile_->graphics_path);

    // A receipt changed after it was sealed, or one that was never complete,
    // rebuilds nothing.
    RqzV1StartupRealReceipt changed = receipt;
    // The swap picks a different character whatever the first one was, so the digest is sure to
    // differ from the sealed one.
    changed.dungeon_md5[0] = changed.dungeon_md5[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(rqz_v1_boot_profile_from_startup_real_receipt_pc34(&changed, rebuilt.get()), 0);
    RqzV1StartupRealReceipt partial = receipt;
    partial.complete[2] = 0;
    EXPECT_EQ(rqz_v1_boot_profile_from_startup_real_receipt_pc34(&partial, rebuilt.get()), 0);

    // Folders without a pair, or none at all.
    gktest::TempDir empty;
    // A folder without media is no error: the result is 0 and only the zero hash tells it apart.
    // The receipt still held mode 7 and a real hash, so the call must overwrite both.
    ASSERT_EQ(rqz_v1_startup_real_scan_and_receipt(empty.path().c_str(), 3, &receipt), 0);
    EXPECT_EQ(receipt.mode, 3u);
    EXPECT_EQ(receipt.hash, 0u);
    EXPECT_EQ(rqz_v1_startup_real_scan_and_receipt((empty.path() + "/none").c_str(), 3, &receipt), -2);
    EXPECT_EQ(rqz_v1_startup_real_scan_and_receipt("", 3, &receipt), -2);
    EXPECT_EQ(rqz_v1_startup_real_scan_and_receipt(edition_.path().c_str(), 3, nullptr), -1);
}

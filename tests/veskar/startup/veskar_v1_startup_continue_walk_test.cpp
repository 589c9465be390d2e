// Title D's start-up walked by host keys from a launch given a Backup RAM
// save: the stage select offers the continue row, its text names the save's
// slot, and Continue from it restores the hero and lands back in the stage
// select with the dungeon reloaded from Track 02. The state is kept between
// keys the way the game view keeps an applied receipt.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_render.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace vk = gktest::veskar;

namespace {

class VeskarContinueWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    void TearDown() override { veskar_v1_boot_startup_launch_cleanup(launch.get()); }

    // The launch with `save` as the explicit save, and the session facts the
    // start-up screens take from it.
    void start(const std::string &save) {
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_startup_launch_alloc(data->file("us").c_str(), nullptr, nullptr,
                                                           save.c_str(), launch.get());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, 1) << launch->error;
        const VeskarV1SaveResume &resume = launch->save_resume;
        veskar_v1_startup_session_facts_init(&facts);
        facts.world = launch->world;
        facts.profile = &chapter;
        facts.stage = 1;
        facts.selection = selection;
        facts.entry_world = launch->world;
        facts.boot_profile = launch->profile;
        facts.track02_image = nullptr;
        // A Backup RAM claim is the continue kind 2 from the save's first
        // decoded slot; the image path is the record Continue reads.
        if (resume.resume_claim == VESKAR_RESUME_SRM_CLAIM) {
            facts.resume_state = 2;
            facts.resume_srm_slot = resume.first_decoded_slot;
            facts.resume_srm_present = resume.bram_path[0] ? 1 : 0;
            facts.resume_record = resume.bram_path;
        }
    }
    void keep(const VeskarV1StartupActionReceipt &r) {
        if (!r.state_present) return;
        const VeskarV1StartupStateReceipt &s = r.state;
        if (s.valid) {
            facts.phase = s.phase;
            facts.stage = s.stage;
            facts.resurrected_mask = s.mirror_mask;
            facts.resurrected_count = s.mirror_count;
            for (int k = 0; k < 3; ++k) selection[k] = s.mirrors[k];
        }
        if (s.soul_cursor_present) facts.soul_cursor = s.soul_cursor;
        if (s.continue_present) facts.continue_selected = s.continue_selected;
    }
    const VeskarV1StartupActionReceipt &key(int code) {
        *receipt = VeskarV1StartupActionReceipt{};
        veskar_v1_startup_execute_input_from_session_with_host_receipt(
            &facts, veskar_v1_startup_input_from_glimmerak_menu_code(code), receipt.get());
        keep(*receipt);
        return *receipt;
    }
    std::vector<std::string> rows() {
        VeskarV1StartupTextRow text[24];
        const int n = veskar_v1_startup_render_rows_build_from_session(&facts, text, 24);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.emplace_back(text[i].text);
        return out;
    }
    static bool has_row(const std::vector<std::string> &rows, const std::string &text) {
        for (const std::string &r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }

    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::unique_ptr<VeskarV1Launch> launch = std::make_unique<VeskarV1Launch>();
    VeskarV1ChapterProfile chapter{};
    VeskarV1StartupFacts facts{};
    int32_t selection[3] = {-1, -1, -1};
    std::unique_ptr<VeskarV1StartupActionReceipt> receipt = std::make_unique<VeskarV1StartupActionReceipt>();
};

gktest::TempDir *VeskarContinueWalk::data = nullptr;

TEST_F(VeskarContinueWalk, TheSavesSlotIsOfferedAndContinueLandsInTheStageSelect) {
    const std::string save = dir.file("veskar-original.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(save, std::string(image.begin(), image.end())));
    start(save);
    ASSERT_EQ(launch->save_resume.resume_claim, VESKAR_RESUME_SRM_CLAIM);
    ASSERT_EQ(facts.resume_srm_slot, 0);

    ASSERT_STREQ(key(9).host.message, "STAGE SELECT");
    EXPECT_EQ(facts.phase, VESKAR_STARTUP_STAGE_SELECT);
    EXPECT_TRUE(has_row(rows(), "CONTINUE  SRM SLOT 0")) << ::testing::PrintToString(rows());

    // Up from the first stage puts the focus on the continue row, and enter
    // continues from the save.
    key(1);
    ASSERT_EQ(facts.continue_selected, 1);
    EXPECT_TRUE(has_row(rows(), "> CONTINUE  SRM SLOT 0")) << ::testing::PrintToString(rows());
    const VeskarV1StartupActionReceipt &r = key(9);
    ASSERT_STREQ(r.host.message, "CONTINUE LOADED") << r.detail;
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(facts.phase, VESKAR_STARTUP_STAGE_SELECT);
    EXPECT_EQ(r.state.resume_present, 1u);
    const VeskarV1World &w = *launch->world;
    EXPECT_STREQ(w.party.champions[0].name, "VESKAR");
    EXPECT_EQ(w.party.champions[0].hp, w.party.champions[0].hp_max);
    EXPECT_EQ(w.current_dungeon, 1);
    EXPECT_EQ(w.level_loaded[0][0], 1);
    // Campaign byte 0x01: the first dungeon is done, the next ones open.
    EXPECT_EQ(w.progression.dungeon_states[1], VESKAR_DUNGEON_AVAILABLE);
}

// Without a save, or with one the launch does not adopt, the stage select
// offers no continue row and up stays on the stages.
TEST_F(VeskarContinueWalk, NoAdoptedSaveOffersNoContinueRow) {
    const std::string refused = dir.file("veskar-original.BRAM");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(refused, std::string(image.begin(), image.end())));
    const std::string junk = dir.file("junk.bram");
    ASSERT_TRUE(gktest::write_file(junk, std::string(2048, 'x')));
    for (const std::string &save : {std::string(), refused, junk}) {
        SCOPED_TRACE(save);
        veskar_v1_boot_startup_launch_cleanup(launch.get());
        *launch = VeskarV1Launch{};
        start(save);
        EXPECT_EQ(facts.resume_state, 0);
        ASSERT_STREQ(key(9).host.message, "STAGE SELECT");
        EXPECT_FALSE(has_row(rows(), "CONTINUE  ")) << ::testing::PrintToString(rows());
        key(1);
        EXPECT_EQ(facts.continue_selected, 0);
    }
}

}  // namespace

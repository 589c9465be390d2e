// Continue from the boot profile on the synthetic disc with a Backup RAM
// fixture: the hero restored and the dungeon reloaded from Track 02, the
// refusals with their messages, and a world left byte for byte as it was
// whenever the continue fails.
#include "veskar/startup/veskar_v1_boot_continue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

namespace vk = gktest::veskar;

// The plan supplies the host's label and its success text. "CONTINUE FAILED" never reaches the
// host in these tests: a refusal replaces it with the message of its own cause.
const VeskarV1StartupPlan kPlan{VESKAR_ACTION_CONTINUE_SAVE, 1, 0, 0, -1, "STARTUP", "CONTINUE LOADED",
                                "CONTINUE FAILED", nullptr};

// The disc folder is written once for the suite, while each test makes its own launch, because a
// successful continue writes into the launch's world. The catalogue is installed before the launch
// in SetUp.
class VeskarBootContinue : public ::testing::Test {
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
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_startup_launch_alloc(data->file("us").c_str(), nullptr, nullptr, nullptr,
                                                           launch.get());
        // The launch's console output is captured and dropped. The capture is closed before `ok`
        // is asserted, so a failed launch does not leave it open.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, 1);
        world = launch->world;
        world->progression.current_dungeon = 1;
        world->progression.level = 1;
        const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 1});
        ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));
    }
    void TearDown() override { veskar_v1_boot_startup_launch_cleanup(launch.get()); }
    // Applies one continue with the same result, host, state and message members each time, so a
    // test sees what the latest call left in them. Mind the order: the callee takes the profile
    // between stage and slot, this helper takes it last.
    int run(int kind, int stage, int slot, int source, const VeskarV1BootProfile *profile) {
        return veskar_v1_startup_continue_apply_boot_profile_with_host_receipts(
            world, kind, stage, profile, slot, source, bram.c_str(), &kPlan, &result, &host, state.get(), message,
            sizeof message);
    }
    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::string bram = dir.file("veskar-original.bram");
    std::unique_ptr<VeskarV1Launch> launch = std::make_unique<VeskarV1Launch>();
    VeskarV1World *world = nullptr;
    VeskarV1ContinueResult result{};
    VeskarV1StartupHostReceipt host{};
    std::unique_ptr<VeskarV1StartupStateReceipt> state = std::make_unique<VeskarV1StartupStateReceipt>();
    char message[256] = "";
};

gktest::TempDir *VeskarBootContinue::data = nullptr;

TEST_F(VeskarBootContinue, TheHeroIsRestoredAndTheDungeonReloadedFromTrack02) {
    // A value that the save does not restore. Finding it again after the continue shows that the
    // hero is updated in place and not replaced as a whole.
    world->party.champions[0].inventory[2] = 9;
    ASSERT_EQ(run(2, -1, 1, 1, launch->profile), 1) << message;
    EXPECT_EQ(result.kind, 2);
    EXPECT_EQ(result.source, 1);
    EXPECT_EQ(world->current_dungeon, 1);
    EXPECT_EQ(world->current_level, 0);
    // Dungeon numbers count from 1 and the arrays from 0, so dungeon 1 with current_level 0 is
    // found at [0][0].
    EXPECT_EQ(world->level_loaded[0][0], 1);
    const VeskarV1Champion &hero = world->party.champions[0];
    EXPECT_STREQ(hero.name, "VESKAR");
    EXPECT_EQ(hero.hp, hero.hp_max);
    EXPECT_EQ(hero.inventory[2], 9);  // kept from the world before
    EXPECT_EQ(result.party_x, world->party.x);
    EXPECT_EQ(result.party_y, world->party.y);
    EXPECT_EQ(host.status, 1);
    EXPECT_STREQ(host.label, "STARTUP");
    EXPECT_STREQ(host.message, "CONTINUE LOADED");
    EXPECT_EQ(state->phase, 1u);  // the stage select
    EXPECT_EQ(state->resume_present, 1u);
}

TEST_F(VeskarBootContinue, AFailedContinueLeavesTheWorldAsItWas) {
    auto elsewhere = std::make_unique<VeskarV1BootProfile>(*launch->profile);
    // The path is the one difference from the good profile, so this case can fail on nothing but
    // reading the disc again.
    std::snprintf(elsewhere->graphics_path, sizeof elsewhere->graphics_path, "%s", dir.file("gone.bin").c_str());
    struct Case {
        int kind, stage, slot, source;
        const VeskarV1BootProfile *profile;
        const char *message;
    } const cases[] = {
        {2, -1, 0, 1, launch->profile, "Original Backup RAM Continue failed"},  // the image's slot is 1
        {1, 0, 1, 1, launch->profile, "VKSV is not an authenticated original-save route"},
        {3, 7, 9, 1, launch->profile, "VKSV is not an authenticated original-save route"},
        {2, -1, 1, 0, launch->profile, "Continue requires decoded SRM progress"},
        {2, -1, 1, 1, nullptr, "missing Veskar boot profile"},
        {2, -1, 1, 1, elsewhere.get(),
         "Continue could not reload the verified Track 02 dungeon; synthetic fallback disabled"},
    };
    // One copy serves all the cases, and the world is not reset between them. Each failure must
    // therefore leave it untouched, or the comparison also fails for the cases after it.
    auto before = std::make_unique<VeskarV1World>(*world);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.kind, c.stage, c.slot, c.source, c.profile), 0);
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(std::memcmp(before.get(), world, sizeof *world), 0);
        EXPECT_EQ(host.status, 1);
        EXPECT_STREQ(host.label, "STARTUP");
        ASSERT_NE(host.message, nullptr);
        EXPECT_EQ(std::string(host.message), c.message);
        EXPECT_EQ(state->valid, 0u);
    }
}

TEST_F(VeskarBootContinue, TheStartUpContinueActionTakesThisRoad) {
    VeskarV1ChapterProfile chapter{};
    VeskarV1StartupFacts facts;
    veskar_v1_startup_session_facts_init(&facts);
    facts.phase = VESKAR_STARTUP_STAGE_SELECT;
    facts.stage = 1;
    facts.world = world;
    facts.profile = &chapter;
    facts.entry_world = world;
    facts.boot_profile = launch->profile;
    facts.resume_state = 2;
    facts.resume_vksv_slot = -1;
    facts.resume_srm_present = 1;
    facts.resume_record = bram.c_str();
    struct Case {
        int slot;
        int result;
        const char *message;
    } const cases[] = {
        {0, -10, "Original Backup RAM Continue failed"},
        {1, 0, "CONTINUE LOADED"},
    };
    // The wrong slot runs first, since the right one changes the world; its success also shows
    // that the failure did no harm. Executing the action answers 1 both times. The outcome is in
    // `result`, -10 or 0, and a state is handed on for success alone.
    for (const Case &c : cases) {
        facts.resume_srm_slot = c.slot;
        VeskarV1StartupAction action;
        veskar_v1_startup_action_init(&action);
        action.kind = VESKAR_ACTION_CONTINUE_SAVE;
        auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
        ASSERT_EQ(veskar_v1_startup_execute_action_from_session_with_host_receipt(&action, &facts, receipt.get()), 1);
        EXPECT_EQ(receipt->result, c.result) << c.message;
        ASSERT_NE(receipt->host.message, nullptr);
        EXPECT_STREQ(receipt->host.message, c.message);
        EXPECT_EQ(receipt->state_present, c.result == 0 ? 1 : 0);
    }
    EXPECT_EQ(world->level_loaded[0][0], 1);
}

}  // namespace

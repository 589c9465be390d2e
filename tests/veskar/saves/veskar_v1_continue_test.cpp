// Continuing title D from a Backup RAM image: the hero and campaign
// restored, the world put at the saved dungeon and level, the refused
// routes, and the receipts the start-up shows.
#include "veskar/saves/veskar_v1_continue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

std::unique_ptr<VeskarV1World> hero_world() {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    w->party.champion_count = 1;
    std::snprintf(w->party.champions[0].name, 24, "VESKAR");
    w->party.champions[0].inventory[3] = 17;
    w->party.x = 5;
    w->party.y = 6;
    w->party.facing = 2;
    w->campaign_mask_source.valid = 1;
    w->campaign_mask_source.mask_address = 9852;
    w->campaign_mask_source.mask_bits = 127;
    w->progression.current_dungeon = 2;
    w->progression.level = 3;
    w->progression.dungeon_item_count = 4;
    w->object_count = 9;
    w->timer_count = 3;
    w->tick_count = 77;
    return w;
}

class VeskarContinue : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> image = gktest::veskar_bram_image({0x03, 1});
        ASSERT_TRUE(gktest::write_file(path, std::string(image.begin(), image.end())));
    }
    VeskarV1ContinueRequest request(int kind, int stage, int slot, int source) const {
        VeskarV1ContinueRequest q;
        veskar_v1_startup_continue_request_init(&q);
        q.kind = kind;
        q.stage = stage;
        q.slot = slot;
        q.source = source;
        q.path = path.c_str();
        return q;
    }
    gktest::TempDir dir;
    std::string path = dir.file("hero.bram");
};

TEST_F(VeskarContinue, ABackupRamContinueRestoresTheHeroAndPlacesTheWorld) {
    auto w = hero_world();
    const VeskarV1ContinueRequest q = request(2, -1, 1, 1);
    VeskarV1ContinueResult result;
    char message[256];
    ASSERT_EQ(
        veskar_v1_startup_continue_apply_request(w.get(), &q, &result, message, sizeof message), 1);
    EXPECT_STREQ(message, "continued original Backup RAM slot=1");
    const VeskarV1Champion &hero = w->party.champions[0];
    EXPECT_EQ(hero.hp, hero.hp_max);
    EXPECT_EQ(hero.hp_max, 130);  // slot 1 of the fixture
    EXPECT_EQ(hero.inventory[3], 17);
    EXPECT_EQ(w->campaign_completion, 3);
    EXPECT_EQ(w->current_dungeon, 2);
    EXPECT_EQ(w->current_level, 2);
    EXPECT_EQ(w->object_count, 0u);
    EXPECT_EQ(w->timer_count, 0u);
    EXPECT_EQ(w->quest_item_count, 4);
    EXPECT_EQ(result.kind, 2);
    EXPECT_EQ(result.party_x, 5);
    EXPECT_EQ(result.facing, 2);
    EXPECT_EQ(result.tick_count, 77u);

    VeskarV1StartupStateReceipt state;
    ASSERT_EQ(veskar_v1_startup_continue_state_receipt_from_result(&result, &state), 1);
    EXPECT_EQ(state.phase, VESKAR_STARTUP_STAGE_SELECT);
    EXPECT_EQ(state.stage, 2);
    EXPECT_EQ(state.route, 4);
    EXPECT_EQ(state.party_y, 6);
    EXPECT_EQ(state.resume_words[3], 1u);
}

TEST_F(VeskarContinue, RefusedContinues) {
    struct Case {
        const char *name;
        int kind, stage, slot, source;
        const char *message;
    } cases[] = {
        {"the image's slot byte is another", 2, -1, 0, 1, "Original Backup RAM Continue failed"},
        {"a container of kind 1 on a stage", 1, 3, 9, 1,
         "VKSV is not an authenticated original-save route"},
        {"kind 3 on stage 0", 3, 0, 0, 1, "VKSV is not an authenticated original-save route"},
        {"a slot above 4", 2, 3, 5, 1, "Continue requires decoded SRM progress"},
        {"no stage: a negative slot is above 4", 1, -1, -1, 1,
         "Continue requires decoded SRM progress"},
        {"another source", 2, -1, 1, 2, "Continue requires decoded SRM progress"},
    };
    for (const Case &c : cases) {
        auto w = hero_world();
        auto before = std::make_unique<VeskarV1World>(*w);
        const VeskarV1ContinueRequest q = request(c.kind, c.stage, c.slot, c.source);
        char message[256];
        VeskarV1ContinueResult result;
        EXPECT_EQ(
            veskar_v1_startup_continue_apply_request(w.get(), &q, &result, message, sizeof message),
            0)
            << c.name;
        EXPECT_STREQ(message, c.message) << c.name;
        EXPECT_EQ(result.kind, 0);
        EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0) << c.name;
    }
    char message[128];
    EXPECT_EQ(veskar_v1_startup_continue_vksv_apply(nullptr, message, sizeof message), 0);
    EXPECT_STREQ(message, "VKSV is not an authenticated original-save route");
    EXPECT_EQ(veskar_v1_startup_continue_srm_path_apply(nullptr, "x", message, sizeof message), 0);
    EXPECT_STREQ(message, "Glimmerak SRM envelopes are not an authenticated original-save route");
}

TEST_F(VeskarContinue, Receipts) {
    auto w = hero_world();
    VeskarV1StartupAction a;
    veskar_v1_startup_action_init(&a);
    a.kind = VESKAR_ACTION_CONTINUE_SAVE;
    VeskarV1StartupPlan plan;
    ASSERT_EQ(veskar_v1_startup_plan_for_action(&a, &plan), 1);
    VeskarV1ContinueApplyReceipt apply;
    VeskarV1StartupStateReceipt state;
    char message[256];
    VeskarV1ContinueRequest q = request(2, -1, 1, 1);
    ASSERT_EQ(
        veskar_v1_startup_continue_apply_request_with_receipts(
            w.get(), &q, &plan, "Chapter 2", nullptr, &apply, &state, message, sizeof message),
        1);
    EXPECT_STREQ(apply.text, "CONTINUE LOADED");
    EXPECT_STREQ(apply.detail, "continued original Backup RAM slot=1; Chapter 2");
    EXPECT_EQ(state.valid, 1u);
    VeskarV1StartupHostReceipt host;
    ASSERT_EQ(veskar_v1_startup_host_receipt_from_continue_apply(&apply, &host), 1);
    EXPECT_STREQ(host.message, "CONTINUE LOADED");

    q.slot = 0;
    EXPECT_EQ(veskar_v1_startup_continue_apply_request_with_receipts(
                  w.get(), &q, &plan, nullptr, nullptr, &apply, &state, message, sizeof message),
              0);
    EXPECT_STREQ(apply.detail, "Original Backup RAM Continue failed source=NONE");
    EXPECT_EQ(state.valid, 0u);
}

}  // namespace

// Continuing title D from a Backup RAM image: the hero and campaign
// restored, the world put at the saved dungeon and level, the refused
// routes, and the receipts the start-up shows.
#include "veskar/saves/veskar_v1_continue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Builds the state a continue starts from, before the saved image is applied. The values are all
// nonzero and mostly distinct, so a test can tell what the continue keeps, what it takes from the
// image and what it clears. Each call returns a fresh world owned by the caller; a continue
// changes the world it is given, so tests that need a clean start call this again.
std::unique_ptr<VeskarV1World> hero_world() {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    w->party.champion_count = 1;
    std::snprintf(w->party.champions[0].name, 24, "VESKAR");
    // Not part of the image built in SetUp, yet expected in the same slot after a continue: the
    // restore has to leave the hero's inventory alone.
    w->party.champions[0].inventory[3] = 17;
    w->party.x = 5;
    w->party.y = 6;
    w->party.facing = 2;
    // With the source marked valid, the continue can report the campaign byte: the image's 0x03
    // comes back as campaign_completion 3.
    w->campaign_mask_source.valid = 1;
    w->campaign_mask_source.mask_address = 9852;
    w->campaign_mask_source.mask_bits = 127;
    // The world is placed from these three. Dungeon 2 stays current_dungeon 2, level 3 becomes
    // current_level 2, one lower, and the item count 4 comes back as quest_item_count 4.
    w->progression.current_dungeon = 2;
    w->progression.level = 3;
    w->progression.dungeon_item_count = 4;
    // Objects and timers must be gone after a continue, so they start above zero here; a placement
    // that forgot to clear them would leave 9 and 3. The tick count is the opposite case: 77 has
    // to come through into the result.
    w->object_count = 9;
    w->timer_count = 3;
    w->tick_count = 77;
    return w;
}

// Gives each test its own image on disk, written for slot 1 with campaign byte 0x03. A request for
// slot 1 therefore succeeds, and one for slot 0 reaches the image and is refused there.
class VeskarContinue : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> image = gktest::veskar_bram_image({0x03, 1});
        // A failed write is fatal here, so no test body runs against an absent image and reports a
        // misleading refusal.
        ASSERT_TRUE(gktest::write_file(path, std::string(image.begin(), image.end())));
    }
    // Starts from the library's own defaults and sets the routing fields on top, so a field not
    // named here, media among them, keeps its default until a test fills it in.
    VeskarV1ContinueRequest request(int kind, int stage, int slot, int source) const {
        VeskarV1ContinueRequest q;
        veskar_v1_startup_continue_request_init(&q);
        q.kind = kind;
        q.stage = stage;
        q.slot = slot;
        q.source = source;
        // Borrowed from the fixture's string: the request is usable only while the fixture lives
        // and path is not changed.
        q.path = path.c_str();
        return q;
    }
    // Declared before path because members are initialised in order and path is made from dir;
    // swapping the two would call file() on an unconstructed object.
    gktest::TempDir dir;
    std::string path = dir.file("hero.bram");
};

TEST_F(VeskarContinue, ABackupRamContinueRestoresTheHeroAndPlacesTheWorld) {
    auto w = hero_world();
    const VeskarV1ContinueRequest q = request(2, -1, 1, 1);
    VeskarV1ContinueResult result;
    char message[256];
    // Fatal on failure, since the checks below read the result and the restored world, which mean
    // nothing after a refusal.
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
    // Position, facing and tick count are the ones hero_world set, so the continue carries them
    // over into the result.
    EXPECT_EQ(result.party_x, 5);
    EXPECT_EQ(result.facing, 2);
    EXPECT_EQ(result.tick_count, 77u);

    VeskarV1StartupStateReceipt state;
    // The receipt is built from the result alone, without the world. The request gave stage -1,
    // yet the receipt names stage 2, the hero's current dungeon. Route 4 is the continue without
    // media; the same call with media bound gives 5.
    ASSERT_EQ(veskar_v1_startup_continue_state_receipt_from_result(&result, &state), 1);
    EXPECT_EQ(state.phase, VESKAR_STARTUP_STAGE_SELECT);
    EXPECT_EQ(state.stage, 2);
    EXPECT_EQ(state.route, 4);
    EXPECT_EQ(state.party_y, 6);
    EXPECT_EQ(state.resume_words[3], 1u);
}

// Pins which refusal wins as well as its text. The container of kind 1 on stage 3 also has slot 9,
// above the limit of 4, but is still answered with the VKSV message, so the route is judged before
// the slot. With stage -1 the same kind falls through to the slot check.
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
        // The copy has to be taken before the call, as it is the reference for the byte compare at
        // the end of the loop body.
        auto before = std::make_unique<VeskarV1World>(*w);
        const VeskarV1ContinueRequest q = request(c.kind, c.stage, c.slot, c.source);
        char message[256];
        // Left uninitialised: the kind of 0 expected below has to be written by the refusing call
        // itself.
        VeskarV1ContinueResult result;
        EXPECT_EQ(
            veskar_v1_startup_continue_apply_request(w.get(), &q, &result, message, sizeof message),
            0)
            << c.name;
        EXPECT_STREQ(message, c.message) << c.name;
        EXPECT_EQ(result.kind, 0);
        // Compares the whole record byte for byte, so a refusal that had already cleared objects,
        // moved the party or touched the progression would show. This works while the world holds
        // its data inline; a member owning separate storage would differ between two equal worlds.
        EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0) << c.name;
    }
    char message[128];
    // These two routes refuse whatever they are given, so a null world or request must still yield
    // the message.
    EXPECT_EQ(veskar_v1_startup_continue_vksv_apply(nullptr, message, sizeof message), 0);
    EXPECT_STREQ(message, "VKSV is not an authenticated original-save route");
    EXPECT_EQ(veskar_v1_startup_continue_srm_path_apply(nullptr, "x", message, sizeof message), 0);
    EXPECT_STREQ(message, "Glimmerak SRM envelopes are not an authenticated original-save route");
}

// Follows one continue from the action through its plan to the receipts, then refuses a second one
// into the same receipt objects.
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
    // The chapter text is joined to the message with a semicolon in the detail, while the short
    // text stays a fixed phrase. The host receipt takes the short text, not the detail.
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

    // The image holds slot 1, so this request fails. apply and state still hold the successful
    // continue, and the call must overwrite them: valid has to drop from 1 to 0.
    q.slot = 0;
    EXPECT_EQ(veskar_v1_startup_continue_apply_request_with_receipts(
                  w.get(), &q, &plan, nullptr, nullptr, &apply, &state, message, sizeof message),
              0);
    EXPECT_STREQ(apply.detail, "Original Backup RAM Continue failed source=NONE");
    EXPECT_EQ(state.valid, 0u);
}

}  // namespace

namespace {

namespace vk = gktest::veskar;

// A continue that carries the disc's start-up media binds it over the
// continued world and names the level bank; a receipt it cannot bind
// leaves the runtime media empty and says why.
TEST_F(VeskarContinue, TheStartupMediaIsBoundOverTheContinuedWorld) {
    // Installed first and kept in scope to the end of the test, so the capture and the continues
    // below all run with it in place.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(d.us_bin.data()),
                                                          d.us_bin.size(), veskar_v1_track02_md5_for_variant(2),
                                                          media.get());
    // Each case below damages one thing in a copy of this receipt, so the receipt itself must be
    // complete or the cases would fail for the wrong reason.
    ASSERT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media.get()), 1);

    const struct {
        const char *name;
        std::function<void(VeskarV1StartupMediaReceipt &)> change;
        const char *message;  // null: the continue succeeds
    } cases[] = {
        {"a complete receipt", {}, nullptr},
        {"an incomplete receipt", [](VeskarV1StartupMediaReceipt &m) { m.sample_count = 47; },
         "Track 02 Continue media receipt incomplete; fallback visuals blocked"},
        {"no identity", [](VeskarV1StartupMediaReceipt &m) { m.identity.ok = 0; },
         "Track 02 Continue media identity missing; fallback visuals blocked"},
        {"a route without its first tile", [](VeskarV1StartupMediaReceipt &m) { m.atlas.routes[0].first_offset = 0; },
         "Track 02 Continue media binding failed; fallback visuals blocked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = std::make_unique<VeskarV1StartupMediaReceipt>(*media);
        // The complete case has an empty function, and calling an empty std::function throws.
        if (c.change) c.change(*m);
        auto w = hero_world();
        VeskarV1ContinueRequest q = request(2, -1, 1, 1);
        // The request only points at the receipt, so m has to outlive the call.
        q.media = m.get();
        auto result = std::make_unique<VeskarV1ContinueResult>();
        char message[256];
        const int done = veskar_v1_startup_continue_apply_request(w.get(), &q, result.get(), message, sizeof message);
        if (!c.message) {
            ASSERT_EQ(done, 1) << message;
            // Searching from position 0 and expecting 0 is a prefix test: the hash digits after 0x
            // depend on the disc and are left open. The hash is checked against the captured
            // receipt instead.
            EXPECT_EQ(std::string(message).rfind("continued original Backup RAM slot=1; Track 02 media atlas=0x", 0), 0u)
                << message;
            EXPECT_EQ(result->media_present, 1);
            EXPECT_EQ(result->media.atlas_hash, media->atlas_hash);
            EXPECT_EQ(result->selected_bank.kind, 3);
            EXPECT_EQ(w->runtime_media.ready, 1u);
            VeskarV1StartupStateReceipt state;
            ASSERT_EQ(veskar_v1_startup_continue_state_receipt_from_result(result.get(), &state), 1);
            EXPECT_EQ(state.route, 5) << "a continue with its media reads track02-media";
        } else {
            EXPECT_EQ(done, 0);
            EXPECT_STREQ(message, c.message);
            // A refused binding must not leave half its work behind: neither the ready mark nor a
            // single surface bit may remain.
            EXPECT_EQ(w->runtime_media.ready, 0u);
            EXPECT_EQ(w->runtime_media.surface_mask, 0u);
        }
    }
}

// Runs the entry points that take loose arguments instead of a request, then those that refuse
// outright, and checks that the host receipt carries the same words as the message buffer.
TEST_F(VeskarContinue, TheLooseAndRefusedFormsFillTheirHostReceipts) {
    VeskarV1StartupAction a;
    veskar_v1_startup_action_init(&a);
    a.kind = VESKAR_ACTION_CONTINUE_SAVE;
    VeskarV1StartupPlan plan;
    ASSERT_EQ(veskar_v1_startup_plan_for_action(&a, &plan), 1);
    char message[256];
    VeskarV1StartupHostReceipt host;
    VeskarV1StartupStateReceipt state;

    auto w = hero_world();
    ASSERT_EQ(veskar_v1_startup_continue_apply_facts_with_host_receipts(w.get(), 2, -1, nullptr, 1, 1, path.c_str(),
                                                                        &plan, nullptr, &host, &state, message,
                                                                        sizeof message),
              1);
    EXPECT_STREQ(host.message, "CONTINUE LOADED");
    EXPECT_EQ(state.valid, 1u);
    // A fresh world, because the first has already been continued. The receipts are reused on
    // purpose of the check: the host message must change from the loaded text to the refusal.
    auto again = hero_world();
    EXPECT_EQ(veskar_v1_startup_continue_srm_apply_with_host_receipts(again.get(), path.c_str(), 0, &plan, nullptr,
                                                                      &host, &state, message, sizeof message),
              0);
    EXPECT_STREQ(host.message, "Original Backup RAM Continue failed");

    // The inspect form puts the chapter line of the continued world after the message.
    auto inspected = hero_world();
    VeskarV1ContinueApplyReceipt apply;
    VeskarV1StartupChapterInspectReceipt inspect;
    VeskarV1ChapterProfile profile{};
    ASSERT_EQ(veskar_v1_startup_continue_apply_facts_with_inspect_receipts(inspected.get(), 2, -1, nullptr, 1, 1,
                                                                           path.c_str(), &plan, &profile, nullptr,
                                                                           &apply, &state, &inspect, message,
                                                                           sizeof message),
              1);
    // Both sides come from the same call, so this checks how the detail is joined and not the
    // wording of the chapter line.
    EXPECT_EQ(std::string(apply.detail),
              std::string("continued original Backup RAM slot=1; ") + inspect.chapter_text);

    // The lambdas capture plan and message by reference, so the shared message buffer holds the
    // text of whichever route ran last.
    const struct {
        const char *name;
        std::function<int(VeskarV1StartupHostReceipt *)> route;
        const char *text;
    } refused[] = {
        {"VKSV", [&](VeskarV1StartupHostReceipt *h) {
             return veskar_v1_startup_continue_vksv_apply_with_host_receipts(nullptr, &plan, h, message, sizeof message);
         }, "VKSV is not an authenticated original-save route"},
        {"VKSV path", [&](VeskarV1StartupHostReceipt *h) {
             return veskar_v1_startup_continue_vksv_path_apply_with_host_receipts(nullptr, "x", &plan, h, message,
                                                                                  sizeof message);
         }, "VKSV is not an authenticated original-save route"},
        {"SRM envelope", [&](VeskarV1StartupHostReceipt *h) {
             return veskar_v1_startup_continue_srm_path_apply_with_host_receipts(nullptr, "x", &plan, h, message,
                                                                                 sizeof message);
         }, "Glimmerak SRM envelopes are not an authenticated original-save route"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        // Cleared for each route; otherwise the text and status of the previous refusal, which the
        // two VKSV routes share, could pass for this one's.
        host = VeskarV1StartupHostReceipt{};
        EXPECT_EQ(r.route(&host), 0);
        EXPECT_STREQ(message, r.text);
        EXPECT_STREQ(host.message, r.text);
        EXPECT_EQ(host.status, 1);
    }
    // The forms without a host receipt must give the same refusal texts, through the message
    // buffer or the apply receipt.
    EXPECT_EQ(veskar_v1_startup_continue_vksv_path_apply(nullptr, "x", message, sizeof message), 0);
    EXPECT_STREQ(message, "VKSV is not an authenticated original-save route");
    EXPECT_EQ(veskar_v1_startup_continue_srm_path_apply_with_receipts(nullptr, "x", &plan, &apply, &state, message,
                                                                      sizeof message),
              0);
    EXPECT_STREQ(apply.text, "Glimmerak SRM envelopes are not an authenticated original-save route");
}

}  // namespace

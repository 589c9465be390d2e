// The host caller receipt as the game view and the compositor build it,
// with the engine booted on the synthetic disc and arrays of 80
// presentation and 48 viewport commands: the blocked title screen, a
// resumed dungeon that drawing never changes, the ownership receipt's
// contract on the title capture, and the title transition capture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_startup_host_caller.h"
#include "zorva/startup/zorva_title.h"

namespace {

// The suite writes one synthetic disc, and each test boots its own engine from it, fills a
// snapshot with snapshot() and runs build(), which overwrites receipt_ and both command arrays.
// Tests change the outcome through the snapshot's screen fields, the start token or the engine's
// owner flags, then read the results from these shared members.
class ZorvaHostCaller : public ::testing::Test {
protected:
    // Runs once for the suite, so paths_ has to be static like dir_. The tests read the cue path
    // from it and never rewrite the disc.
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        title_ = std::make_unique<ZorvaTitle>();
        runtime_ = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
        ASSERT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(paths_.cue.c_str(), title_.get(),
                                                                runtime_.get()),
                  1);
        // The engine belongs to the launcher, so engine_ is a borrowed pointer. It is not freed
        // here and must not be used after the shutdown in TearDown.
        engine_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(engine_, nullptr);
        receipt_ = std::make_unique<ZorvaV1LauncherHostCallerReceipt>();
    }
    // zorva_title_free gets the raw pointer while title_ keeps owning the struct, which is deleted
    // later with the fixture. The call may therefore release only what the title holds, not the
    // title itself.
    void TearDown() override {
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    // The local struct starts with undefined contents, so the clear has to come before any field
    // is set. No screen flag is set here: a test adds title or champion_select itself, and a
    // snapshot left as it is takes the resumed-dungeon path once a game is running.
    ZorvaV1LauncherStartupSnapshot snapshot() {
        ZorvaV1LauncherStartupSnapshot s;
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine_;
        return s;
    }
    // The capacities 80 and 48 repeat the sizes of presentation_ and viewport_ and have to change
    // together with them. A snapshot is taken by reference, so the test for a missing snapshot has
    // to call the launcher function directly.
    int build(const ZorvaV1LauncherStartupSnapshot &s, int32_t token = 0) {
        return zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(nullptr, &s, token, nullptr, nullptr,
                                                                           presentation_, 80, viewport_, 48,
                                                                           receipt_.get());
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    // Members are destroyed only after TearDown has run, so the catalogue installed in SetUp is
    // still in place while the launcher shuts down.
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir saves_;
    std::unique_ptr<ZorvaTitle> title_;
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime_;
    std::unique_ptr<ZorvaV1LauncherHostCallerReceipt> receipt_;
    // The fixture gives neither array a starting value, so zeros found after a build were not put
    // there by the fixture. Tests that need a definite contrast fill the array with 0x11 first.
    ZorvaV1StartupPresentationCommand presentation_[80];
    ZorvaDgnPlanCommand viewport_[48];
    ZorvaEngine *engine_ = nullptr;
};

gktest::TempDir *ZorvaHostCaller::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaHostCaller::paths_;

// Works on raw bytes, so for a whole array it covers every field and any padding, not just the
// kind of each command. A length of 0 counts as all zero.
bool all_zero(const void *p, size_t n) {
    const auto *c = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (c[i]) return false;
    return true;
}

TEST_F(ZorvaHostCaller, TitleScreenWithoutOwnersIsCleanlyBlocked) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    s.title = 1;
    s.title_frame = 60;
    // Fills the array with a nonzero pattern, so that the zero kinds checked below must have been
    // written by the build.
    std::memset(presentation_, 0x11, sizeof presentation_);
    // A blocked start still returns 1, because a blocked receipt is a valid answer. The block
    // shows in route and presentable, while 0 is what a missing snapshot gives.
    ASSERT_EQ(build(s), 1);
    const ZorvaV1LauncherHostCallerReceipt &r = *receipt_;
    EXPECT_EQ(r.route, 1);
    EXPECT_STREQ(r.route_name, "blocked-startup");
    // The same route number has two texts: the host caller receipt says "blocked-startup" for 1,
    // and the ownership route table says "blocked-assets". Code that compares names has to know
    // which of the two it holds.
    EXPECT_STREQ(zorva_v1_launcher_startup_real_asset_ownership_route_name(r.route), "blocked-assets");
    EXPECT_EQ(r.host_caller_ready, 1);
    EXPECT_EQ(r.presentable, 0);
    EXPECT_EQ(r.presentation_commands_built, 0);
    EXPECT_EQ(r.viewport_commands_copied, 0);
    // The first and the last slot are looked at, so a clear that stopped short of the 80 entries
    // passed in would leave 0x11 bytes in slot 79.
    EXPECT_TRUE(all_zero(&presentation_[0].kind, sizeof presentation_[0].kind));
    EXPECT_EQ(presentation_[79].kind, 0);
    EXPECT_STREQ(r.ownership.bundle.package.consumer.full_start.assets.blocker,
                 "title-vdp-owner-compositor-capture-required");
    // The package still carries the boot timing of frame 60 and its proof.
    const ZorvaV1LauncherFullStartPackage &p = r.ownership.bundle.package;
    // The expected timing comes from the boot timing function itself, called with the same frame,
    // so the check is that the package carries those values on unchanged through the nested
    // receipts.
    ZorvaBootTiming t{};
    ASSERT_EQ(zorva_v1_boot_frame(60, ZORVA_TITLE_PLANE_HEIGHT, &t), 1);
    EXPECT_EQ(p.frames_until_start, t.frames_until_start);
    EXPECT_EQ(p.reveal_bottom, t.reveal_bottom);
    EXPECT_EQ(p.frames_consistent, 1);
    EXPECT_EQ(p.timing_ok, 1);
    // Consistent frames and a good timing proof are not enough: with no owner for the title
    // picture, both presentation proofs stay 0.
    EXPECT_EQ(r.startup_presentation_proven, 0);
    EXPECT_EQ(r.runtime_presentation_proven, 0);
}

// Drawing never acts: the compositor builds one receipt per frame with
// token 0, and a resumed dungeon must come out of it as it went in.
TEST_F(ZorvaHostCaller, AResumedDungeonIsOnlyLookedAt) {
    ZorvaDungeonStart started{};
    // A game has to be running before the snapshot is taken, since the snapshot sets no screen
    // flag and there would otherwise be no dungeon to resume.
    ASSERT_EQ(zorva_v1_launcher_start_retail_new_game(&started), 1);
    const ZorvaV1LauncherStartupSnapshot s = snapshot();
    // Level, position, facing and frame counter are read before the first build and compared after
    // the tenth, so even a change of one step or one tick per build would show.
    const int32_t level = engine_->current_level, x = engine_->game.x, y = engine_->game.y,
                  facing = engine_->game.facing;
    const auto tick = engine_->game.frame_counter;
    std::vector<unsigned char> first;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(build(s), 1);
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(receipt_.get());
        if (i == 0) {
            first.assign(bytes, bytes + sizeof *receipt_);
        } else {
            // Compares every byte of the receipt, including padding and the addresses of its
            // texts. A build that stored a pointer to a temporary, or left some bytes unset, could
            // fail here even with all fields equal.
            EXPECT_EQ(std::memcmp(first.data(), bytes, sizeof *receipt_), 0) << "build " << i;
        }
    }
    EXPECT_EQ(engine_->current_level, level);
    EXPECT_EQ(engine_->game.x, x);
    EXPECT_EQ(engine_->game.y, y);
    EXPECT_EQ(engine_->game.facing, facing);
    EXPECT_EQ(engine_->game.frame_counter, tick);

    const ZorvaV1LauncherHostCallerReceipt &r = *receipt_;
    const ZorvaV1LauncherRuntimeRouteReceipt &route = r.ownership.runtime_route;
    EXPECT_STREQ(route.action.status_message, "resumed-dungeon");
    EXPECT_EQ(route.action.mode, 3);
    // The action is recognised as a resumed dungeon, but the asset hand-off is title-only, so the
    // route stops at 1 with status ASSETS. That is why no plan entries, picture digest or viewport
    // commands follow.
    EXPECT_EQ(route.route, 1);
    EXPECT_STREQ(route.status_name, "ASSETS");
    EXPECT_EQ(route.handoff.asset_handoff.title_only, 1);
    EXPECT_EQ(r.plan_entries, 0);
    EXPECT_EQ(r.picture_digest, 0u);
    EXPECT_EQ(r.host_blocked, 1);
    EXPECT_EQ(r.runtime_owned, 0);
    EXPECT_EQ(r.host_caller_ready, 1);
    EXPECT_EQ(r.runtime_presentation_proven, 0);
    EXPECT_TRUE(all_zero(viewport_, sizeof viewport_));
}

TEST_F(ZorvaHostCaller, OwnedTitleIsTheTitleCapture) {
    // These two owner flags are what sets this test apart from the blocked title screen above: the
    // snapshot is again the title at frame 60, yet now the title capture is owned and commands are
    // built.
    engine_->title_vdp_owner = engine_->warning_owner = 1;
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    s.title = 1;
    s.title_frame = 60;
    ASSERT_EQ(build(s), 1);
    const ZorvaV1LauncherHostCallerReceipt &r = *receipt_;
    const ZorvaV1LauncherRealAssetOwnershipReceipt &o = r.ownership;
    EXPECT_EQ(o.title_capture_owned, 1);
    EXPECT_EQ(o.presentation_kind, 2);
    // This is the frame at which the title begins, not the snapshot's frame: 48 warning frames,
    // numbered 0 to 47, come first, so the answer is 48 although the snapshot stands at 60.
    EXPECT_EQ(o.chosen_start_frame, 48);
    EXPECT_GT(r.presentation_commands_built, 0);
    EXPECT_EQ(presentation_[0].kind, 6);
    // The asset hand-off is still title-only (the menu wants a capture),
    // so the route stays blocked whatever the title reached.
    EXPECT_EQ(o.asset_handoff.title_only, 1);
    EXPECT_EQ(r.route, 1);
    // presentable does not follow route. Here it is 1 beside the blocked route 1, whereas the
    // title without owners has the same route and 0.
    EXPECT_EQ(r.presentable, 1);
    // The contract's title words follow from the facts as the receipt holds them.
    const uint32_t *w = o.contract.word;
    EXPECT_EQ(w[11], 1u);  // timing block ok
    EXPECT_EQ(w[0], 0u);   // route 1 is not the title's route
    EXPECT_EQ(r.contract[1], w[0]);
    // The host receipt keeps its own short contract in another order: word 17 comes first and word
    // 1 second.
    EXPECT_EQ(r.contract[0], w[16]);
    EXPECT_STREQ(o.dgn_handoff_text, "none");

    ZorvaV1LauncherTitleTransitionCaptureReceipt capture;
    struct Case {
        int32_t frame, expected_kind, title_frame, last_warning, warning_end;
    };
    // The two frames sit on either side of the change. Frame 47 is the last warning frame, so it
    // expects kind 7 and has no title frame, given as -1. Frame 48 expects kind 6 and is title
    // frame 48 - 48 = 0.
    const Case cases[] = {{47, 7, -1, 1, 0}, {48, 6, 0, 0, 1}};
    for (const Case &k : cases) {
        // The receipt and the commands stay those built for frame 60, and only k.frame differs
        // between the passes, so the differences in the capture come from that argument.
        zorva_v1_launcher_startup_title_transition_capture_receipt_from_host(&r, k.frame, presentation_,
                                                                            r.presentation_commands_built, &capture);
        EXPECT_EQ(capture.frame, k.frame);
        EXPECT_EQ(capture.expected_command_kind, k.expected_kind) << k.frame;
        EXPECT_EQ(capture.title_frame, k.title_frame) << k.frame;
        EXPECT_EQ(capture.last_warning_frame, k.last_warning) << k.frame;
        EXPECT_EQ(capture.warning_end, k.warning_end) << k.frame;
        EXPECT_EQ(capture.warning_owned, 1);
        EXPECT_EQ(capture.timing_block_ok, 1);
        EXPECT_EQ(capture.prs3_menu_capture_pending, 1);
    }
    // A negative frame is refused with 0, and the capture left over from the loop is overwritten
    // with the status "invalid".
    EXPECT_EQ(zorva_v1_launcher_startup_title_transition_capture_receipt_from_host(&r, -1, presentation_, 1,
                                                                                  &capture),
              0);
    EXPECT_STREQ(capture.status, "invalid");
    EXPECT_EQ(zorva_v1_launcher_startup_title_transition_capture_receipt_clear(nullptr), nullptr);
}

TEST_F(ZorvaHostCaller, ChampionScreenStartTokenIsHeldAtTheAssetGate) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    s.champion_select = 1;
    // Token 11 asks for a start from the champion screen. The build still returns 1, but the asset
    // gate holds the request, so the engine has no level loaded afterwards.
    ASSERT_EQ(build(s, 11), 1);
    const ZorvaV1LauncherHostCallerReceipt &r = *receipt_;
    EXPECT_EQ(r.route, 1);
    EXPECT_EQ(r.host_caller_ready, 1);
    EXPECT_EQ(r.runtime_presentation_proven, 0);
    const ZorvaV1LauncherRuntimeRouteReceipt &route = r.ownership.runtime_route;
    EXPECT_EQ(route.route, 1);
    EXPECT_STREQ(route.status_name, "ASSETS");
    EXPECT_EQ(route.handoff.asset_handoff.title_only, 1);
    EXPECT_EQ(engine_->level_loaded, 0);  // no retail game behind a held gate
    EXPECT_TRUE(all_zero(viewport_, sizeof viewport_));
}

TEST_F(ZorvaHostCaller, WithoutASnapshotBothArraysAreZeroed) {
    std::memset(presentation_, 0x11, sizeof presentation_);
    std::memset(viewport_, 0x11, sizeof viewport_);
    // The refusal returns 0 but still writes its outputs: both arrays are cleared to their given
    // sizes and the receipt gets its blocked defaults, so a caller that ignores the result finds
    // no stale commands.
    EXPECT_EQ(zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(nullptr, nullptr, 0, nullptr, nullptr,
                                                                          presentation_, 80, viewport_, 48,
                                                                          receipt_.get()),
              0);
    EXPECT_TRUE(all_zero(viewport_, sizeof viewport_));
    EXPECT_EQ(presentation_[79].kind, 0);
    EXPECT_STREQ(receipt_->route_name, "blocked-startup");
    // No start frame is written as -1, because 0 is itself a frame number.
    EXPECT_EQ(receipt_->ownership.chosen_start_frame, -1);
    EXPECT_STREQ(receipt_->ownership.owner, "zorva-v1-launcher");
}

// Three host caller receipts with every fact the whole start-up needs.
std::unique_ptr<ZorvaV1LauncherHostCallerReceipt> supported() {
    auto r = std::make_unique<ZorvaV1LauncherHostCallerReceipt>();
    // Has to run before the facts are set, because clearing afterwards would wipe them. Whatever
    // is not listed below, the hold word among them, keeps its cleared value.
    zorva_v1_launcher_startup_host_caller_receipt_clear(r.get());
    ZorvaV1LauncherRealAssetOwnershipReceipt &o = r->ownership;
    // The list uses word numbers that start at 1, hence n - 1. Number 19, for example, sets
    // word[18], the one that the "title not supported" case clears again.
    for (int n : {6, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 31, 35}) o.contract.word[n - 1] = 1;
    o.dgn_handoff_text = "runtime-dgn-handoff";
    o.plan.after_entries[0] = 2;
    o.plan.after_entries[1] = 1;
    o.plan.after_entries[2] = 1;
    o.plan.after_entries[6] = 1;
    r->host_handoff_ready = r->package_ready = r->not_held = r->ready_not_held = 1;
    r->coverage_proven = r->draw_kinds_agree = r->runtime_ownership_complete = r->render_copy_proven = 1;
    r->runtime_presentation_proven = r->runtime_owned = r->dgn_copied = r->view_ready = 1;
    r->host_ready = r->host_surface_check = r->host_handoff_read = r->coverage_flag = 1;
    r->picture_digest = 0xABCu;
    r->plan_entries = r->viewport_commands_copied = 4;
    r->matched_total = r->draws_issued = r->coverage_count = 4;
    // The counts have to agree with one another: 2 floor, 1 ceiling and 1 wall make the 4 that
    // stands in plan_entries, matched_total, draws_issued and the number of copied commands.
    r->matched_floor = 2;
    r->matched_ceiling = r->matched_wall = 1;
    r->start_mask = r->expected_start_mask = 7;
    r->save_start_copy = r->champion_start_copy = r->runtime_start_frame = r->start_ready_frames = 102;
    return r;
}

TEST(ZorvaCompleteSupport, CompleteOnlyWithARenderedCopiedCoveredDungeonView) {
    struct Case {
        const char *name;
        // Changes one fact in the title or the runtime receipt. The lambdas capture nothing, which
        // is what lets them convert to this plain function pointer.
        void (*spoil)(ZorvaV1LauncherHostCallerReceipt *title, ZorvaV1LauncherHostCallerReceipt *runtime);
        int complete;
        const char *status;
    };
    const Case cases[] = {
        {"everything supported", [](ZorvaV1LauncherHostCallerReceipt *, ZorvaV1LauncherHostCallerReceipt *) {}, 1,
         "complete-support-ready"},
        {"no picture digest", [](ZorvaV1LauncherHostCallerReceipt *, ZorvaV1LauncherHostCallerReceipt *rt) {
             rt->picture_digest = 0;
         }, 0, "incomplete-dgn-runtime"},
        {"view not ready", [](ZorvaV1LauncherHostCallerReceipt *, ZorvaV1LauncherHostCallerReceipt *rt) {
             rt->view_ready = 0;
         }, 0, "incomplete-dgn-runtime"},
        {"commands not all copied", [](ZorvaV1LauncherHostCallerReceipt *, ZorvaV1LauncherHostCallerReceipt *rt) {
             // Three of the four planned commands are copied. This is reported as an incomplete
             // route matrix, whereas a missing digest or a view that is not ready is reported as
             // an incomplete dungeon runtime.
             rt->viewport_commands_copied = 3;
         }, 0, "incomplete-startup-route-matrix"},
        {"title not supported", [](ZorvaV1LauncherHostCallerReceipt *t, ZorvaV1LauncherHostCallerReceipt *) {
             t->ownership.contract.word[18] = 0;
         }, 0, "incomplete-startup-route-matrix"},
        {"a hold", [](ZorvaV1LauncherHostCallerReceipt *t, ZorvaV1LauncherHostCallerReceipt *) {
             t->ownership.hold = 1;
         }, 0, "incomplete-startup-route-matrix"},
    };
    auto r = std::make_unique<ZorvaV1LauncherCompleteSupportReceipt>();
    for (const Case &k : cases) {
        // Fresh receipts for each case keep one spoiled fact from leaking into the next. The
        // result r is shared instead, so every call has to replace the verdict of the case before.
        auto title = supported(), menu = supported(), runtime = supported();
        k.spoil(title.get(), runtime.get());
        // Returns 1 for incomplete support as well, so callers have to read complete and status.
        // The 0 further down comes from a missing menu receipt.
        ASSERT_EQ(zorva_v1_launcher_complete_support_receipt_from_host_routes(title.get(), menu.get(), runtime.get(),
                                                                             r.get()),
                  1)
            << k.name;
        EXPECT_EQ(r->complete, k.complete) << k.name;
        EXPECT_STREQ(r->status, k.status) << k.name;
        EXPECT_STREQ(r->title_name, "ZORVA");
        // 31 is 1 + 2 + 4 + 8 + 16, the full support mask, so without a proven viewport at least
        // one of these bits has to be missing.
        if (!r->viewport_proven) EXPECT_NE(r->support_mask, 31u) << k.name;
    }
    auto one = supported();
    EXPECT_EQ(zorva_v1_launcher_complete_support_receipt_from_host_routes(one.get(), nullptr, one.get(), r.get()), 0);
    EXPECT_STREQ(r->status, "invalid");
    EXPECT_EQ(r->expected_support_mask, 31u);
}

}  // namespace

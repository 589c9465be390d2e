// The launcher's start-up wrappers with the engine booted on the synthetic
// disc: the asset gate in front of the save-select, champion-select and
// title actions (the title's VDP owner is never taken, so those screens'
// assets are never ready), the rebuilt runtime receipt, and the launch gate
// and asset hand-off decisions over readiness words a case sets itself.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/startup/zorva_title.h"

namespace {

// Boots a real launcher engine for each case on a synthetic disc that is written once for the
// suite. SetUp goes from the catalogue to the title and receipt objects to the boot, which fills
// both, and only then fetches the engine. Cases mostly start from snapshot(), set the screen words
// they need and pass it to the launcher's wrappers; others edit a copy of runtime_, or the engine
// itself, to reach states the synthetic disc does not give.
class ZorvaLauncherStartup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory is made before the edition is written, so a failed write still leaves
        // something for the suite's teardown to delete.
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Cleared so that a repeated run of the suite in one process never sees the deleted
        // directory.
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        // The catalogue has to be in place when the boot below runs. It is a member, so it
        // outlives TearDown and is still installed while the launcher shuts down.
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        title_ = std::make_unique<ZorvaTitle>();
        runtime_ = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
        // The boot takes raw pointers to title_ and runtime_, which stay owned by the fixture. It
        // must answer exactly 1; the ASSERT ends SetUp on anything else, and gtest then skips the
        // test body but still runs TearDown.
        ASSERT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(paths_.cue.c_str(), title_.get(),
                                                                runtime_.get()),
                  1);
        // Borrowed from the launcher: the fixture never frees it, and it is not to be used once
        // TearDown has shut the launcher down.
        engine_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    // Builds the smallest useful snapshot: every word is cleared first, since the local starts
    // uninitialised, then only the save folder and the engine are filled in. No screen is
    // selected, so a case has to set title, save_select or champion_select itself. The folder and
    // engine are plain pointers that the snapshot does not own.
    ZorvaV1LauncherStartupSnapshot snapshot() {
        ZorvaV1LauncherStartupSnapshot s;
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine_;
        return s;
    }
    // Static because the disc files are shared by the suite: SetUpTestSuite writes them, and each
    // SetUp only reads the cue path.
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // A save folder of the case's own, so that snapshot-driven cases do not depend on what the
    // default save folder holds.
    gktest::TempDir saves_;
    std::unique_ptr<ZorvaTitle> title_;
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime_;
    ZorvaEngine *engine_ = nullptr;
};

gktest::TempDir *ZorvaLauncherStartup::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaLauncherStartup::paths_;

// The boot runs before any snapshot exists, so its menu state can only name the default folder,
// not saves_. The expected path is asked from the save code rather than written out, because it
// can differ between machines.
TEST_F(ZorvaLauncherStartup, TheBootLaunchCarriesTheDefaultSaveFoldersMenu) {
    const ZorvaV1StartupLaunchReceipt &l = runtime_->launch;
    EXPECT_EQ(l.host.set[ZORVA_HOST_TITLE], 1);
    EXPECT_EQ(l.host.value[ZORVA_HOST_TITLE_FRAME], 48);
    EXPECT_EQ(l.menu_state_valid, 1);
    char def[600];
    zorva_v1_save_default_dir(def, sizeof def);
    EXPECT_STREQ(l.menu_state.save_folder, def);
    EXPECT_EQ(l.menu_state.row_count, 1);
    EXPECT_EQ(l.menu_state.selected_row, 0);
}

// One snapshot is carried through the whole case, first as the save-select screen and then as the
// champion screen. The slot mask set at the start therefore still shapes the route receipt at the
// end.
TEST_F(ZorvaLauncherStartup, TheAssetGateHoldsTheSaveAndChampionScreens) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    s.save_select = 1;
    // Bits 0 and 7 are set, two slots. The menu state below has three rows, one more than the set
    // bits, so the last valid row is 2 and the requested row 5 comes back as 2.
    s.slot_mask = 0x81;
    s.save_row = 5;  // past the rows: the refreshed state clamps it
    ZorvaV1StartupSaveActionResult r;
    ZorvaV1StartupHostActionReceipt action;
    ASSERT_EQ(zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
                  &s, 2, nullptr, nullptr, &r, &action),
              1);
    // A blocked action assigns nothing to the view: all seven set words stay 0, and the host is
    // given only the status to show. The menu state is still refreshed and valid, so the screen
    // can be redrawn.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(action.host.set[i], 0);
    EXPECT_EQ(action.host.apply_kind, 1);
    EXPECT_STREQ(action.host.status_name, "ASSETS");
    EXPECT_STREQ(action.host.status_message, "blocked-title-vdp-owner-compositor-capture");
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(action.menu_state_valid, 1);
    EXPECT_EQ(action.menu_state.row_count, 3);
    EXPECT_EQ(action.menu_state.selected_row, 2);
    // The pointer path is a separate entry point and has to meet the same gate as the key path,
    // hence the same snapshot and the same status.
    ASSERT_EQ(zorva_v1_launcher_startup_execute_save_pointer_from_snapshot(
                  &s, 30, 44, nullptr, nullptr, &r, &action),
              1);
    EXPECT_STREQ(action.host.status_name, "ASSETS");
    // The action receipt is required: with a null one the call answers 0, even though the same
    // input was accepted above.
    EXPECT_EQ(zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
                  &s, 2, nullptr, nullptr, &r, nullptr),
              0);

    // The two screen words are switched together so that the snapshot names just one screen at a
    // time.
    s.save_select = 0;
    s.champion_select = 1;
    s.champion_cursor = 3;
    // Read before the input is executed, since the check is that the engine's live pool is
    // unchanged afterwards. The count itself does not matter.
    const int32_t party = engine_->champion_pool.party_count;
    ZorvaV1StartupChampionActionResult ch;
    ASSERT_EQ(zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_snapshot(&s, 9, &ch,
                                                                                       &action),
              1);
    EXPECT_STREQ(action.host.status_name, "ASSETS");
    // Row -1 means the blocked input resolved to no row, while the cursor is reported back at 3,
    // just as the snapshot had it.
    EXPECT_EQ(ch.row, -1);
    EXPECT_EQ(action.champion_state_valid, 1);
    EXPECT_EQ(action.champion_state.cursor, 3);
    EXPECT_EQ(engine_->champion_pool.party_count, party);  // nobody recruited

    ZorvaV1StartupSaveRouteReceipt route;
    ASSERT_EQ(zorva_v1_launcher_startup_save_route_receipt_from_snapshot(&s, 9, nullptr, nullptr,
                                                                         &route),
              1);
    EXPECT_EQ(route.kind, 6);
    EXPECT_STREQ(zorva_v1_startup_save_route_name(route.kind), "asset-blocked");
    // Still three rows, although save_select is now 0: the count follows the 0x81 mask left in the
    // snapshot.
    EXPECT_EQ(route.row_count, 3);
    EXPECT_EQ(route.command_count, 7);
}

TEST_F(ZorvaLauncherStartup, TitleActionsBehindTheAssetGate) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    s.title = 1;
    s.title_frame = 110;
    s.slot_mask = 0x01;
    struct Case {
        int32_t token, frame;
        int32_t route_kind;  // after the gate
        const char *status, *message;
        int32_t apply_kind;
    };
    // Each row gives the token and frame, then what the route receipt and the executed action must
    // both say. Token 9 is turned into kind 5 by the gate, while kinds 4 and 1 pass through with
    // their own messages.
    const Case cases[] = {
        {9, 110, 5, "ASSETS", "blocked-title-vdp-owner-compositor-capture", 1},  // to save select
        {10, 110, 4, "RETURN", "BACK TO LAUNCHER", 2},  // never blocked
        {11, 60, 1, "STARTUP", "ZORVA TITLE", 1},       // a hold is never blocked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        // Overwrites the frame set above for each case, and the last case leaves it at 60. The
        // pointer hand-off after the loop reads that value, so reordering the cases or adding one
        // at the end changes what it tests.
        s.title_frame = c.frame;
        ZorvaV1StartupTitleRouteReceipt route;
        ASSERT_EQ(zorva_v1_launcher_startup_title_route_receipt_from_snapshot(&s, c.token, &route), 1);
        EXPECT_EQ(route.kind, c.route_kind);
        EXPECT_STREQ(route.status_message, c.message);
        ZorvaV1StartupTitleActionResult result;
        ZorvaV1StartupHostActionReceipt action;
        ASSERT_EQ(zorva_v1_launcher_startup_execute_title_glimmerak_input_from_snapshot(
                      &s, c.token, &result, &action),
                  1);
        EXPECT_STREQ(action.host.status_name, c.status);
        EXPECT_STREQ(action.host.status_message, c.message);
        EXPECT_EQ(action.host.apply_kind, c.apply_kind);
        // Only the blocked route has to leave the seven assignments unset. The other two may carry
        // their own, so they are not checked here.
        if (c.route_kind == 5)
            for (int i = 0; i < 7; ++i) EXPECT_EQ(action.host.set[i], 0);
    }
    ZorvaV1LauncherTitleHandoffReceipt h;
    ASSERT_EQ(zorva_v1_launcher_startup_title_pointer_handoff_receipt_from_snapshot(&s, &h), 1);
    EXPECT_EQ(h.blocked, 0);  // frame 60: a hold
    // The receipt still holds the answer from the call above, so this also shows that a null
    // snapshot resets it: the route's frame becomes -1, which cannot be left over from frame 60.
    EXPECT_EQ(zorva_v1_launcher_startup_title_handoff_receipt_from_snapshot(nullptr, 9, &h), 0);
    EXPECT_EQ(h.allowed, 0);
    EXPECT_EQ(h.route.title_frame, -1);
}

// Which title routes the hand-off lets through, by kind and readiness: a
// hold or a return to the launcher always, a screen only with its assets,
// a route of no kind (or any other) never; a blocked route hands the view
// no assignment, only the blocker.
TEST(ZorvaTitleHandoff, AllowedByRouteKindAndReadiness) {
    struct Case {
        int32_t kind;
        int save_ready, champion_ready;
        int allowed;
    };
    // Columns are kind, save ready, champion ready, allowed. Kind 2 looks only at the save word:
    // {2, 0, 1} is refused although the champion word is set, and {2, 1, 0} passes. Kind 3 is the
    // mirror image. Kind 5 is refused even with both words set, because it already stands for a
    // blocked route.
    const Case cases[] = {
        {0, 1, 1, 0}, {1, 0, 0, 1}, {2, 0, 1, 0}, {2, 1, 0, 1}, {3, 1, 0, 0},
        {3, 0, 1, 1}, {4, 0, 0, 1}, {5, 1, 1, 0}, {9, 1, 1, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kind);
        // Zeroed first, so that the words not set below are known to be 0. The champion frame
        // check at the end of the loop relies on it.
        ZorvaV1StartupTitleRouteReceipt route{};
        route.kind = k.kind;
        // The route is given 2 because a blocked hand-off answers 1, so the expected apply_kind
        // shows which of the two sources the receipt was filled from.
        route.apply_kind = 2;
        // Set for every kind, including those that have nothing to do with the save screen, so the
        // check below can tell a copied assignment from a dropped one.
        route.set[ZORVA_HOST_SAVE_SELECT] = route.value[ZORVA_HOST_SAVE_SELECT] = 1;
        route.status_name = "ROUTE";
        route.status_message = "route message";
        ZorvaV1StartupAssetsReceipt assets{};
        assets.save_select_ready = k.save_ready;
        assets.champion_select_ready = k.champion_ready;
        assets.blocker_status = "blocked-by-test";
        ZorvaV1LauncherTitleHandoffReceipt h;
        ASSERT_EQ(zorva_v1_launcher_fill_title_handoff_receipt(&h, &route, &assets), 1);
        EXPECT_EQ(h.allowed, k.allowed);
        EXPECT_EQ(h.blocked, !k.allowed);
        EXPECT_STREQ(h.host.status_name, k.allowed ? "ROUTE" : "ASSETS");
        EXPECT_STREQ(h.host.status_message, k.allowed ? "route message" : "blocked-by-test");
        EXPECT_EQ(h.host.apply_kind, k.allowed ? 2 : 1);
        EXPECT_EQ(h.host.set[ZORVA_HOST_SAVE_SELECT], k.allowed ? 1 : 0);
        EXPECT_EQ(h.host.set[ZORVA_HOST_CHAMPION_FRAME], 0);
    }
}

// Goes from a snapshot back to a full runtime receipt without a second boot, and checks that it
// reaches the same engine and the same asset block.
TEST_F(ZorvaLauncherStartup, RuntimeReceiptRebuiltFromTheSnapshot) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    auto r = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
    ASSERT_EQ(zorva_v1_launcher_build_runtime_receipt_from_startup_state(&s, r.get()), 1);
    EXPECT_EQ(r->engine, engine_);
    // Loaded and ready are different facts: the title atlas is present, yet the log line beside it
    // still says the title is blocked.
    EXPECT_EQ(r->title_loaded, 1);  // the engine's own title atlas
    EXPECT_STREQ(r->log_text, "T0: ZORVA TITLE BLOCKED");
    // The blocker's own word ends in "-required" and has no "blocked-" prefix, unlike the status
    // message that the gated actions show for the same hold. The two strings are not
    // interchangeable.
    EXPECT_STREQ(r->assets.blocker, "title-vdp-owner-compositor-capture-required");
    ZorvaV1StartupAssetsReceipt a;
    EXPECT_EQ(zorva_v1_launcher_startup_assets_receipt_from_snapshot(&s, &a), 1);
    EXPECT_EQ(a.save_select_ready, 0);
}

// Without an engine there is no asset gate: the wrappers answer exactly
// what the start-up screens answer for the same facts, with no roster.
TEST_F(ZorvaLauncherStartup, WithoutAnEngineTheScreensAnswerBare) {
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    // Only the snapshot loses its engine; the fixture's engine is still booted. The null roster
    // below shows that the wrappers go by the snapshot and do not fall back on the launcher's
    // current engine.
    s.engine = nullptr;
    s.save_select = 1;
    s.slot_mask = 0x81;
    ZorvaV1StartupHostFacts f;
    ASSERT_EQ(zorva_v1_launcher_startup_host_facts_from_snapshot(&s, &f), 1);
    EXPECT_EQ(f.roster, nullptr);
    EXPECT_EQ(f.slot_mask, 0x81u);
    for (int32_t token : {1, 2, 10}) {
        SCOPED_TRACE(token);
        ZorvaV1StartupSaveActionResult wrapped, bare;
        ZorvaV1StartupHostActionReceipt wrapped_action, bare_action;
        // Both calls get the same token and the same facts, f having been derived from s. The
        // return values are compared with each other rather than with a fixed number, since the
        // point is equality and not whether a token is accepted.
        const int w = zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
            &s, token, nullptr, nullptr, &wrapped, &wrapped_action);
        const int b = zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
            &f, token, nullptr, nullptr, &bare, &bare_action);
        EXPECT_EQ(w, b);
        EXPECT_EQ(wrapped.mode, bare.mode);
        EXPECT_STREQ(wrapped.status_name, bare.status_name);
        // Equality alone would also hold if both sides reported a block, so the gate's status is
        // ruled out separately.
        EXPECT_STRNE(wrapped.status_name, "ASSETS");
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(wrapped_action.host.set[i], bare_action.host.set[i]) << i;
            EXPECT_EQ(wrapped_action.host.value[i], bare_action.host.value[i]) << i;
        }
    }
    s.save_select = 0;
    s.champion_select = 1;
    ZorvaV1StartupChampionActionResult ch;
    ZorvaV1StartupHostActionReceipt action;
    zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_snapshot(&s, 2, &ch, &action);
    EXPECT_STRNE(ch.status_name, "ASSETS");

    // The facts from no snapshot: the runtime-state form zeroes them, the
    // snapshot form leaves them as they were.
    f.slot_mask = 7;
    EXPECT_EQ(zorva_v1_launcher_startup_host_facts_from_snapshot(nullptr, &f), 0);
    EXPECT_EQ(f.slot_mask, 7u);
    EXPECT_EQ(zorva_v1_launcher_startup_host_facts_from_runtime_state(nullptr, &f), 0);
    EXPECT_EQ(f.slot_mask, 0u);
    EXPECT_EQ(zorva_v1_launcher_startup_host_facts_from_runtime_state(&s, nullptr), 0);
}

TEST_F(ZorvaLauncherStartup, LaunchGateAndAssetHandoffDecisions) {
    struct GateCase {
        const char *what;
        bool engine;
        int level_loaded, title_ready, menu_ready, save_ready, champion_ready;
        int32_t route;
        const char *message;
    };
    // Each row but the last takes away exactly one thing, so the route it expects belongs to that
    // thing alone. Missing engine, level or title assets all give route 1, a missing menu gives 3,
    // a missing save select 2, and the full set 4.
    const GateCase gates[] = {
        {"no engine", false, 1, 1, 1, 1, 1, 1, "ZORVA TITLE"},  // the launch's own status
        {"no level", true, 0, 1, 1, 1, 1, 1, "ZORVA TITLE"},
        {"title not ready", true, 1, 0, 1, 1, 1, 1, "blocked-title-vdp-owner-compositor-capture"},
        {"menu not ready", true, 1, 1, 0, 1, 1, 3, "blocked-title-vdp-owner-compositor-capture"},
        {"save select not ready", true, 1, 1, 1, 0, 1, 2, "ZORVA TITLE"},
        {"all ready", true, 1, 1, 1, 1, 1, 4, "ZORVA MENU READY"},
    };
    for (const GateCase &c : gates) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps runtime_ as the boot left it. Clearing the engine here
        // drops only the copied pointer; the engine itself stays up.
        auto rt = std::make_unique<ZorvaV1LauncherRuntimeReceipt>(*runtime_);
        if (!c.engine) rt->engine = nullptr;
        rt->level_loaded = c.level_loaded;
        rt->assets.title_ready = c.title_ready;
        rt->assets.menu_ready = c.menu_ready;
        rt->assets.save_select_ready = c.save_ready;
        rt->assets.champion_select_ready = c.champion_ready;
        auto gate = std::make_unique<ZorvaV1LauncherLaunchGateReceipt>();
        ASSERT_EQ(zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(rt.get(), gate.get()),
                  1);
        EXPECT_EQ(gate->route, c.route);
        EXPECT_STREQ(gate->status_message, c.message);
        EXPECT_STREQ(gate->host.status_message, c.message);
        // Route 1 has two sources. Without an engine or a level the gate passes on the launch's
        // host receipt, which sets the title frame. With the title assets missing it reports the
        // blocker instead, so that row is left out here.
        if (c.route == 1 && (!c.engine || !c.level_loaded))
            EXPECT_EQ(gate->host.set[ZORVA_HOST_TITLE_FRAME], 1);  // the launch's host receipt
    }
    // The gate's plan hold is the upload plan's closing word, not the
    // menu capture's block (the synthetic plan is blocked, its closing
    // word 0).
    {
        auto rt = std::make_unique<ZorvaV1LauncherRuntimeReceipt>(*runtime_);
        // These two preconditions give the case its meaning: the capture is blocked while the
        // closing word is 0, so a hold taken from the wrong one would read 1 instead of 0.
        ASSERT_EQ(rt->assets.menu_capture_blocked, 1);
        ASSERT_EQ(rt->assets.plan_closing, 0u);
        auto gate = std::make_unique<ZorvaV1LauncherLaunchGateReceipt>();
        ASSERT_EQ(zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(rt.get(), gate.get()), 1);
        EXPECT_EQ(gate->plan_hold, 0);
        // Any nonzero closing word would do; 3 also shows that plan_hold is reported as 1 and is
        // not a copy of the word.
        rt->assets.plan_closing = 3;
        ASSERT_EQ(zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(rt.get(), gate.get()), 1);
        EXPECT_EQ(gate->plan_hold, 1);
    }
    // The launch gate and the asset hand-off number their routes separately, each with its own
    // name function. Value 5 lies past the hand-off's named routes and gives a fixed text, not a
    // null.
    EXPECT_STREQ(zorva_v1_launcher_startup_launch_gate_route_name(3), "menu-asset-blocked");
    EXPECT_STREQ(zorva_v1_launcher_startup_asset_handoff_route_name(4), "main-menu-ready");
    EXPECT_STREQ(zorva_v1_launcher_startup_asset_handoff_route_name(5), "unknown");

    struct HandoffCase {
        const char *what;
        int start, title_ready_word, level_sound;
        int32_t route;
        const char *name, *message;
        int32_t title_only;
    };
    // Without start the route is 1 whether the title word is 0 or 1. With start, a missing title
    // and a missing level sound both give route 2 and differ only in their message. Only the
    // complete row reaches route 4, and it alone clears title_only.
    const HandoffCase handoffs[] = {
        {"blocked title assets with start", 1, 0, 1, 2, "ASSETS", "blocked-title-assets", 1},
        {"blocked title assets without start", 0, 0, 1, 1, "BOOT", "ZORVA DATA ERROR", 1},
        {"title ready, no start", 0, 1, 1, 1, "BOOT", "ZORVA DATA ERROR", 1},
        {"all ready but the level sound", 1, 1, 0, 2, "ASSETS", "blocked-track02-sfx", 1},
        {"everything ready", 1, 1, 1, 4, "STARTUP", "main-menu-ready", 0},
    };
    // The menu picture counts as ready through the renderer only with an
    // emulator's palette trace admitted: recorded here by hand.
    engine_->palt_admission_recorded = 1;
    engine_->palt_admission.status = 5;
    for (uint32_t &f : engine_->palt_admission.flags) f = 1;
    for (const HandoffCase &c : handoffs) {
        SCOPED_TRACE(c.what);
        // Copied by value in each round, so the words forced below never reach runtime_.
        ZorvaV1StartupAssetsReceipt a = runtime_->assets;
        a.title_ready = c.title_ready_word;
        a.level_sound_ready = c.level_sound;
        a.menu_ready = 1;
        auto h = std::make_unique<ZorvaV1LauncherAssetHandoffReceipt>();
        ASSERT_EQ(zorva_v1_launcher_startup_asset_handoff_from_parts(engine_, c.start, 1, &a,
                                                                     nullptr, h.get()),
                  1);
        EXPECT_EQ(h->route, c.route);
        EXPECT_STREQ(h->status_name, c.name);
        EXPECT_STREQ(h->status_message, c.message);
        EXPECT_EQ(h->title_only, c.title_only);
        EXPECT_EQ(h->menu_ready, 1);
    }
    // Without the trace the menu is blocked before the sound is asked.
    engine_->palt_admission_recorded = 0;
    ZorvaV1StartupAssetsReceipt a = runtime_->assets;
    a.title_ready = a.menu_ready = 1;
    auto blocked = std::make_unique<ZorvaV1LauncherAssetHandoffReceipt>();
    ASSERT_EQ(zorva_v1_launcher_startup_asset_handoff_from_parts(engine_, 1, 1, &a, nullptr,
                                                                 blocked.get()),
              1);
    EXPECT_EQ(blocked->route, 3);
    EXPECT_EQ(blocked->menu_ready, 0);
    auto h = std::make_unique<ZorvaV1LauncherAssetHandoffReceipt>();
    // Both entry points need their asset source: a null runtime receipt and a null assets receipt
    // are each answered with 0.
    EXPECT_EQ(zorva_v1_launcher_startup_asset_handoff_from_runtime_receipt(nullptr, h.get()), 0);
    EXPECT_EQ(zorva_v1_launcher_startup_asset_handoff_from_parts(engine_, 1, 1, nullptr, nullptr,
                                                                 h.get()),
              0);
}

}  // namespace

namespace {

TEST_F(ZorvaLauncherStartup, TheFirstPrs3RowIsPresentableWithoutDrawing) {
    const ZorvaV1StartupAssetsReceipt &a = runtime_->assets;
    ASSERT_EQ(a.plan_present, 1);
    EXPECT_EQ(a.presentation_built, 1);
    EXPECT_EQ(a.presentation.valid, 1);
    EXPECT_EQ(a.presentation.presentable, 1);
    const ZorvaMenuBpkGroup &g = engine_->menu_bpk;
    EXPECT_EQ(a.presentation.entry_index, g.plan.first_stream_index);
    const ZorvaBpkUploadRow *first = nullptr;
    // Stops at the first match. The row's index is cast because the plan's is signed, and a
    // negative one stands for no stream at all, as the end of the case shows.
    for (uint32_t i = 0; i < g.row_count && !first; ++i)
        if ((int32_t)g.rows[i].entry_index == g.plan.first_stream_index) first = &g.rows[i];
    // Fatal on purpose, since every row below is a copy made through this pointer.
    ASSERT_NE(first, nullptr);

    struct Case {
        const char *what;
        int want;
        void (*spoil)(ZorvaBpkUploadRow &);
    };
    // Each entry spoils one property of a good row. The lambdas capture nothing, which is what
    // lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        {"untouched", 1, [](ZorvaBpkUploadRow &) {}},
        // The payload offset wraps to the bottom of the range: only the
        // header's room is wrong.
        {"a stream offset at the top of the range", 0,
         [](ZorvaBpkUploadRow &r) {
             // 4294967288 is 8 below 2^32, so an offset 12 bytes further on wraps to 4, the
             // payload start given here. A comparison in 32 bits alone would find the two in
             // agreement, so the range has to be checked as well.
             r.data_start = 4294967288u;
             r.stream_offset = 0;
             r.descriptor.payload_start = 4;
         }},
        {"a payload not past the header", 0, [](ZorvaBpkUploadRow &r) { r.stream_offset += 1; }},
        {"a window past the payload", 0,
         [](ZorvaBpkUploadRow &r) { r.descriptor.payload_bytes += 1; }},
        {"a stored entry", 0, [](ZorvaBpkUploadRow &r) { r.kind = ZORVA_BPK_KIND_STORED; }},
        {"another format word", 0, [](ZorvaBpkUploadRow &r) { r.format_word = 2; }},
        {"a descriptor of another entry", 0,
         [](ZorvaBpkUploadRow &r) { r.descriptor.entry_index += 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A row that is not the plan's own entry is checked on its own
        // words, not against the plan's copies.
        ZorvaBpkUploadRow row = *first;
        // Both indices move by the same 100, so the row and its descriptor still agree with each
        // other while neither names the plan's entry any more. The untouched row must still be
        // accepted in this form, and the last case breaks the agreement by moving the descriptor
        // alone.
        row.entry_index += 100;
        row.descriptor.entry_index += 100;
        c.spoil(row);
        ZorvaV1MenuBpkNoDrawPresentationReceipt r;
        EXPECT_EQ(zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, &row, &r), c.want);
        EXPECT_EQ(r.valid, c.want);
    }
    // The plan's own entry must match the plan's copies too.
    ZorvaBpkUploadRow own = *first;
    // Flipping the lowest bit is sure to change the digest. The index is left alone here, so the
    // row still counts as the plan's own entry and is held to the plan's copy.
    own.data_digest ^= 1;
    ZorvaV1MenuBpkNoDrawPresentationReceipt mismatch;
    EXPECT_EQ(zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, &own, &mismatch), 0);
    ZorvaBpkUploadPlan none = g.plan;
    none.first_stream_index = -1;
    ZorvaV1MenuBpkNoDrawPresentationReceipt r;
    EXPECT_EQ(zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&none, first, &r), 0);
    EXPECT_EQ(zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, nullptr, &r), 0);
}

}  // namespace

namespace {

// Walks the two-step exchange: admit ties a host token, a surface and a request together and fills
// r, then consume has to present the same token and surface with that receipt. The steps share r
// and the engine's own admission record, so their order matters.
TEST_F(ZorvaLauncherStartup, AHostsNoDrawPresentationIsAdmittedOnlyOnTheEnginesSurface) {
    const ZorvaV1MenuBpkNoDrawPresentationReceipt request = runtime_->assets.presentation;
    ASSERT_EQ(request.valid, 1);
    const void *surface = zorva_v1_launcher_menu_bpk_surface(engine_);
    ZorvaV1MenuBpkNoDrawHostReceipt r;
    ASSERT_EQ(zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(engine_, 7, surface, &request, &r),
              1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.host_token, 7u);
    // The engine serves an admitted row only from a plan that is not held;
    // the synthetic plan is, until the test lifts it.
    EXPECT_EQ(engine_->menu_bpk.plan.blocked, 1u);
    // A refusal because of the held plan does not use up the admission: the same receipt is
    // accepted as soon as the hold is lifted.
    EXPECT_EQ(zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine_, 7, surface, &r), 0);
    engine_->menu_bpk.plan.blocked = 0;
    ASSERT_EQ(zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine_, 7, surface, &r), 1);
    EXPECT_EQ(r.consumed, 1);
    // Token 8 was never admitted. The receipt, engine and surface are those that have just worked
    // with token 7, so the token alone decides.
    EXPECT_EQ(zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine_, 8, surface, &r), 0);

    // Another surface is refused and takes the engine's admission with it.
    int other = 0;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(engine_, 9, &other, &request, &r),
              0);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_EQ(engine_->menu_bpk.host.bound, 0);
    // Token and surface are the ones that worked earlier, but the refused admission has reset both
    // r and the engine's record. The host would have to be admitted again.
    EXPECT_EQ(zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine_, 7, surface, &r), 0);
    // A request that differs from the row is not admitted either.
    ZorvaV1MenuBpkNoDrawPresentationReceipt changed = request;
    changed.digest ^= 1;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(engine_, 10, surface, &changed, &r),
              0);

    // A card the engine did not capture is not bound.
    static const uint8_t card[64] = {1};
    ZorvaV1SaturnCardStartupBinding b;
    // Both binding calls answer 0, so the return value cannot tell a refused attempt from one that
    // was not asked for. The attempted word can: it is 1 here and 0 when the argument after the
    // surface is 0.
    EXPECT_EQ(zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(engine_, card, sizeof card,
                                                                     surface, 1, &b),
              0);
    EXPECT_EQ(b.capture_ready, 0);
    EXPECT_EQ(b.attempted, 1);
    EXPECT_EQ(b.bound, 0);
    EXPECT_EQ(b.constant[0] + b.constant[1] + b.constant[2], 3);
    EXPECT_EQ(zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(engine_, card, sizeof card,
                                                                     surface, 0, &b),
              0);
    EXPECT_EQ(b.attempted, 0);
}

}  // namespace

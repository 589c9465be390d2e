// The runtime hand-off from champion select with the engine booted on the
// synthetic disc: its refusals, the asset gate that holds it while the
// start-up assets are not ready (without starting a game), the runtime
// route's flat summary, and the viewport facts it reads: the fresh host
// route, the real-DGN admission and the plan's visual blocker.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_startup_ownership.h"
#include "zorva/startup/zorva_startup_route_proof.h"
#include "zorva/startup/zorva_startup_runtime_handoff.h"
#include "zorva/startup/zorva_title.h"

namespace {

// Boots the launcher's engine on a synthetic disc for each test, then calls the hand-off, route,
// viewport and route-proof functions and compares the receipts they fill with what the engine
// itself holds. The disc is written once for the suite and shared through the static paths; the
// catalogue, title, runtime receipt and boot belong to one test, with the catalogue installed
// ahead of the boot. Tests build a snapshot that points at the live engine, so a word changed in
// the engine is seen by the next call. The engine stays the launcher's: the fixture only borrows
// the pointer, and it ends with the shutdown in TearDown.
class ZorvaRuntimeHandoff : public ::testing::Test {
protected:
    // Runs once before the first test, so the tests share one copy of the disc files. After this
    // only the cue path is read, by the boot in SetUp.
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
        // The boot fills both objects: the title is released in TearDown, and the runtime receipt
        // is what the route proof test later passes in.
        ASSERT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(paths_.cue.c_str(), title_.get(),
                                                                runtime_.get()),
                  1);
        engine_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(engine_, nullptr);
    }
    // Frees what the title holds while the title struct is still alive; the unique_ptr deletes the
    // struct itself afterwards, when the fixture is destroyed.
    void TearDown() override {
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    ZorvaV1LauncherStartupSnapshot snapshot() {
        ZorvaV1LauncherStartupSnapshot s;
        // The struct starts uninitialised, so the clear has to come before the fields are set; a
        // field assigned earlier would be at its mercy.
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine_;
        // Every snapshot from here is on the champion screen; a test that wants the title must
        // turn this word off again, as the route proof test does.
        s.champion_select = 1;
        return s;
    }
    static ZorvaV1StartupChampionActionResult start_action() {
        ZorvaV1StartupChampionActionResult a{};
        // Mode 3 is the request to start a game. The gate test changes it to 1 for an action that
        // does not start one.
        a.mode = 3;
        a.status_name = "CHAMPION";
        a.status_message = "start";
        return a;
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir saves_;
    std::unique_ptr<ZorvaTitle> title_;
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime_;
    ZorvaEngine *engine_ = nullptr;
};

gktest::TempDir *ZorvaRuntimeHandoff::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaRuntimeHandoff::paths_;

// Looks at every byte, padding included, so it holds only when the whole object was cleared and
// not just its named fields. A length of 0 answers true.
bool all_zero(const void *p, size_t n) {
    const auto *c = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (c[i]) return false;
    return true;
}

TEST_F(ZorvaRuntimeHandoff, MissingInputsAnswerZeroWithTheBufferZeroed) {
    const ZorvaV1LauncherStartupSnapshot s = snapshot();
    // A copy that differs from the good snapshot in the engine alone, so its refusal can be put
    // down to that one pointer.
    ZorvaV1LauncherStartupSnapshot no_engine = s;
    no_engine.engine = nullptr;
    const ZorvaV1StartupChampionActionResult action = start_action();
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    struct Case {
        const char *name;
        const ZorvaV1LauncherStartupSnapshot *snapshot;
        const ZorvaV1StartupChampionActionResult *action;
        ZorvaV1LauncherRuntimeHandoffReceipt *handoff;
    };
    // Each row takes away one input and leaves the others valid. The row without a hand-off has no
    // receipt to look at, but its command buffer must still come back zeroed.
    const Case cases[] = {
        {"no snapshot", nullptr, &action, h.get()},
        {"no action", &s, nullptr, h.get()},
        {"no hand-off", &s, &action, nullptr},
        {"no engine", &no_engine, &action, h.get()},
    };
    for (const Case &k : cases) {
        ZorvaDgnPlanCommand commands[4];
        // The 0x5A fill here and the 77 in the route below are marks no refusal would leave, so
        // zeros found afterwards must have been written by the call, even though it answers 0.
        std::memset(commands, 0x5A, sizeof commands);
        h->route = 77;
        EXPECT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(
                      k.snapshot, k.action, nullptr, commands, 4, k.handoff),
                  0)
            << k.name;
        EXPECT_TRUE(all_zero(commands, sizeof commands)) << k.name;
        if (k.handoff) {
            EXPECT_EQ(h->route, 0) << k.name;
            // A cleared receipt is not all zeros: the position and the script level go to -1, so a
            // refusal cannot be read as column 0 or level 0.
            EXPECT_EQ(h->x, -1) << k.name;
            EXPECT_EQ(h->script.level, -1) << k.name;
        }
    }
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_execution_snapshot(
                  nullptr, &action, nullptr, nullptr, 0, h.get()),
              0);
    auto route = std::make_unique<ZorvaV1LauncherRuntimeRouteReceipt>();
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_execution_snapshot(
                  nullptr, &action, nullptr, nullptr, 0, route.get()),
              0);
    // The route receipt keeps the same rule, in its own sound level and in the hand-off nested
    // inside it.
    EXPECT_EQ(route->sound_level, -1);
    EXPECT_EQ(route->handoff.facing, -1);
}

// The start-up assets are never ready on the title (its VDP owner is
// taken only by a compositor capture), so a start request is held at the
// asset gate and no game starts.
TEST_F(ZorvaRuntimeHandoff, TheAssetGateHoldsAStartRequestWithoutStartingAGame) {
    const ZorvaV1LauncherStartupSnapshot s = snapshot();
    const ZorvaV1StartupChampionActionResult action = start_action();
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    // A recognisable name, looked for again in the route receipt below to show that the caller's
    // host action was carried into it.
    host.host.status_name = "HOST";
    ZorvaDgnPlanCommand commands[48];
    auto route = std::make_unique<ZorvaV1LauncherRuntimeRouteReceipt>();
    // The answer is 1 although the route is blocked: the return value says that the receipt was
    // decided, and the route and blocked words say how. Only unusable input answers 0.
    ASSERT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_execution(&s, &action, &host, commands,
                                                                              48, route.get()),
              1);
    EXPECT_EQ(route->route, 1);
    EXPECT_STREQ(zorva_v1_launcher_startup_runtime_handoff_route_name(route->route), "asset-blocked");
    EXPECT_STREQ(route->status_name, "ASSETS");
    ASSERT_NE(route->status_message, nullptr);
    // Compared with the nested asset hand-off instead of a fixed text, because the rule is that
    // the gate's own message is passed up unchanged.
    EXPECT_STREQ(route->status_message, route->handoff.asset_handoff.status_message);
    EXPECT_EQ(route->handoff.blocked, 1);
    EXPECT_EQ(route->host_action_given, 1);
    EXPECT_STREQ(route->host_action.host.status_name, "HOST");
    EXPECT_EQ(route->runtime_ready, 0);
    EXPECT_EQ(route->script_optional, 1);
    EXPECT_EQ(route->blocked_view, 1);  // no digest, no view
    EXPECT_EQ(route->route_set, 1);
    // The requested mode is recorded even though the gate kept it from being acted on.
    EXPECT_EQ(route->handoff.action.mode, 3);
    EXPECT_TRUE(all_zero(commands, sizeof commands));
    EXPECT_EQ(engine_->level_loaded, 0);

    // The same with a champion action that is not a start: still the gate.
    ZorvaV1StartupChampionActionResult stay = action;
    // Only the mode differs, so route 1 shows that the gate is decided before the action is looked
    // at. With the assets ready, the same mode 1 would give route 2.
    stay.mode = 1;
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    // A null buffer with capacity 0 is accepted; the hand-off is still decided without anywhere to
    // put commands.
    ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(&s, &stay, nullptr, nullptr,
                                                                                0, h.get()),
              1);
    EXPECT_EQ(h->route, 1);
    EXPECT_EQ(engine_->level_loaded, 0);
}

TEST_F(ZorvaRuntimeHandoff, InputAndPointerFormsExecuteTheChampionScreenFirst) {
    const ZorvaV1LauncherStartupSnapshot s = snapshot();
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    // The champion screen's own asset gate answers the input, and the
    // hand-off is then decided from that answer.
    const int by_input =
        zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input(&s, 11, nullptr, 0, h.get());
    // The return value is kept, not required to be 1, because the route form further down has to
    // give the same answer. The route is checked only when a hand-off was decided.
    if (by_input) EXPECT_EQ(h->route, 1);
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input_snapshot(
                  nullptr, 11, nullptr, 0, h.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer_snapshot(nullptr, 10, 10,
                                                                                      nullptr, 0, h.get()),
              0);
    // The receipt was used by the calls above, so route 0 shows that a refused call clears it and
    // leaves no earlier answer behind.
    EXPECT_EQ(h->route, 0);
    EXPECT_EQ(engine_->level_loaded, 0);

    // The route forms decide the same hand-off into the route receipt.
    auto route = std::make_unique<ZorvaV1LauncherRuntimeRouteReceipt>();
    // Same snapshot, same token, and an engine that the first call must have left as it was; hence
    // the same answer is expected.
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input(&s, 11, nullptr, 0,
                                                                                   route.get()),
              by_input);
    if (by_input) {
        EXPECT_EQ(route->route, 1);
        EXPECT_EQ(route->handoff.route, 1);
        // This form has no host action parameter, so the word can be 1 only because executing the
        // input supplied one.
        EXPECT_EQ(route->host_action_given, 1);
    }
    const int by_pointer =
        zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer(&s, 10, 10, nullptr, 0, h.get());
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_pointer(&s, 10, 10, nullptr, 0,
                                                                           route.get()),
              by_pointer);
    // When the pointer is refused, the route receipt must read 0, not the route left by the token
    // call before it.
    EXPECT_EQ(route->route, by_pointer ? h->route : 0);
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input_snapshot(
                  nullptr, 11, nullptr, 0, route.get()),
              0);
    EXPECT_EQ(route->route, 0);
    EXPECT_EQ(zorva_v1_launcher_startup_runtime_route_from_champion_pointer_snapshot(
                  nullptr, 10, 10, nullptr, 0, route.get()),
              0);
    EXPECT_EQ(engine_->level_loaded, 0);
}

TEST_F(ZorvaRuntimeHandoff, ViewportFactsNeedALoadedLevel) {
    ZorvaViewportHostRouteReceipt host;
    // Filled with 0x33 so that the all-zero check proves the receipt was cleared for an engine
    // with no level loaded, not merely left alone.
    std::memset(&host, 0x33, sizeof host);
    zorva_v1_launcher_dgn_viewport_host_route_receipt(engine_, &host);
    EXPECT_TRUE(all_zero(&host, sizeof host));
    ZorvaViewportRenderReceipt render;
    std::memset(&render, 0x33, sizeof render);
    EXPECT_EQ(zorva_v1_launcher_validate_dgn_viewport_render(engine_, &render), 0);
    EXPECT_TRUE(all_zero(&render, sizeof render));
    // With a null engine or a null receipt nothing is compared; the calls only have to return.
    zorva_v1_launcher_dgn_viewport_host_route_receipt(nullptr, &host);
    zorva_v1_launcher_dgn_viewport_host_route_receipt(engine_, nullptr);

    ZorvaDungeonStart started{};
    // Takes no engine argument: it starts the game in the launcher's own engine, which is the one
    // engine_ points to, so the level shows up there.
    ASSERT_EQ(zorva_v1_launcher_start_retail_new_game(&started), 1);
    ASSERT_EQ(engine_->level_loaded, 1);
    zorva_v1_launcher_dgn_viewport_host_route_receipt(engine_, &host);
    // Status 0 is what the cleared receipt held before the start; with a level loaded the status
    // has to be one of 1 to 8.
    EXPECT_GE(host.status, 1u);
    EXPECT_LE(host.status, 8u);
    // The synthetic level has no bound material plan, so nothing is drawn
    // that could validate.
    EXPECT_EQ(zorva_v1_launcher_validate_dgn_viewport_render(engine_, &render), 0);
}

TEST_F(ZorvaRuntimeHandoff, RealDgnAdmissionNeedsACaptureOfTheCurrentLevel) {
    EXPECT_EQ(zorva_v1_launcher_has_real_dgn_admission(nullptr), 0);
    EXPECT_EQ(zorva_v1_launcher_has_real_dgn_admission(engine_), 0);
    // The capture's identity is its face capture binding's first three
    // words; a capture of mesh entry 0, face 0 is a capture all the same.
    struct Case {
        const char *name;
        uint32_t present;
        int32_t level_delta;
        int32_t both, first, second;
        int expected;
    };
    // The first row meets every condition and each later row breaks exactly one, so dropping any
    // single check from the admission would turn one row's 0 into a 1.
    const Case cases[] = {
        {"captured", 1, 0, 1, 1, 1, 1},
        {"not present", 0, 0, 1, 1, 1, 0},
        {"another level", 1, 1, 1, 1, 1, 0},
        {"not both proofs", 1, 0, 0, 1, 1, 0},
        {"no first proof", 1, 0, 1, 0, 1, 0},
        {"no second proof", 1, 0, 1, 1, 0, 0},
    };
    const ZorvaV1Structure3CaptureSource saved = engine_->capture_source;
    for (const Case &k : cases) {
        ZorvaV1Structure3CaptureSource &c = engine_->capture_source;
        // Each row starts again from the engine's own record, so nothing set for one case leaks
        // into the next.
        c = saved;
        c.present = k.present;
        // Relative to the engine's current level, so a delta of 0 matches and 1 misses whatever
        // level the boot left.
        c.level = engine_->current_level + k.level_delta;
        c.entry = c.face = 0;
        c.binding.both_proofs = k.both;
        c.binding.first_proof = k.first;
        c.binding.second_proof = k.second;
        EXPECT_EQ(zorva_v1_launcher_has_real_dgn_admission(engine_), k.expected) << k.name;
    }
    engine_->capture_source = saved;
}

// Needs no engine, and so no fixture: the blocker is worked out from the plan facts alone.
TEST(ZorvaRuntimeHandoffPlan, VisualBlockerByPlanRoute) {
    struct Case {
        int32_t route, visual_ready, blocked, structure2_source, vdp1_palette, s1f_count, item_provenance;
        const char *expected;
    };
    // On route 1 the blocked word outweighs visual_ready, as the second row shows. Route 6 names
    // the palette only when the source is there and the palette is not; otherwise it names the
    // source. Route 7 names the items only when there are some without provenance: a count of 2
    // with provenance 0 does, while provenance 1 or a count of 0 falls to the structure1f text.
    // Route 113 is no listed route and gets the general material blocker.
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0, 0, "ready-dgn-visual-route"},
        {1, 1, 1, 0, 0, 0, 0, "blocked-dgn-material"},
        {1, 0, 0, 0, 0, 0, 0, "blocked-dgn-material"},
        {6, 0, 1, 1, 0, 0, 0, "blocked-structure2-vdp1-palette"},
        {6, 0, 1, 1, 1, 0, 0, "blocked-structure2-source"},
        {6, 0, 1, 0, 0, 0, 0, "blocked-structure2-source"},
        {7, 0, 1, 0, 0, 2, 0, "blocked-item-ibs-vdp1-provenance"},
        {7, 0, 1, 0, 0, 2, 1, "blocked-structure1f-semantics"},
        {7, 0, 1, 0, 0, 0, 0, "blocked-structure1f-semantics"},
        {9, 0, 1, 0, 0, 0, 0, "blocked-structure2-envelope"},
        {12, 0, 1, 0, 0, 0, 0, "blocked-structure3-face-semantics"},
        {13, 0, 1, 0, 0, 0, 0, "blocked-structure1b-selector"},
        {14, 0, 1, 0, 0, 0, 0, "blocked-canonical-dgn-source"},
        {13 + 100, 0, 1, 0, 0, 0, 0, "blocked-dgn-material"},
    };
    for (const Case &k : cases) {
        // Zeroed for each row, so fields the table does not cover read 0; of the structure1f
        // counts only index 2 is set.
        ZorvaV1LauncherPlanFacts p{};
        p.present = 1;
        p.route = k.route;
        p.visual_ready = k.visual_ready;
        p.blocked = k.blocked;
        p.structure2_source = k.structure2_source;
        p.vdp1_palette = k.vdp1_palette;
        p.structure1f_counts[2] = k.s1f_count;
        p.item_provenance = k.item_provenance;
        EXPECT_STREQ(zorva_v1_launcher_dgn_visual_blocker_from_render_plan(&p), k.expected)
            << "route " << k.route;
    }
    EXPECT_STREQ(zorva_v1_launcher_dgn_visual_blocker_from_render_plan(nullptr), "missing-dgn-runtime");
}

// The route proof grades the same chain: a title-only asset hand-off is
// route 1 however far the title got, and without a champion action the
// route is never 4 nor is a first render claimed.
TEST_F(ZorvaRuntimeHandoff, RouteProofGradesTheChain) {
    struct Case {
        const char *name;
        bool owned, with_action;
    };
    const Case cases[] = {
        {"nothing owned, no action", false, false},
        {"title owned, no action", true, false},
        {"title owned, a start request", true, true},
    };
    auto proof = std::make_unique<ZorvaV1LauncherRouteProofReceipt>();
    for (const Case &k : cases) {
        // Both words are written for each case, not only when owned, so no case depends on the one
        // before it.
        engine_->title_vdp_owner = engine_->warning_owner = k.owned ? 1 : 0;
        ZorvaV1LauncherStartupSnapshot s = snapshot();
        // The snapshot helper puts the champion screen on; it is turned off here so that the title
        // is the only screen.
        s.champion_select = 0;
        s.title = 1;
        const ZorvaV1StartupChampionActionResult action = start_action();
        ZorvaDgnPlanCommand commands[48];
        ASSERT_EQ(zorva_v1_launcher_startup_route_proof_from_runtime_state(runtime_.get(), &s,
                                                                          k.with_action ? &action : nullptr,
                                                                          nullptr, commands, 48, proof.get()),
                  1)
            << k.name;
        EXPECT_EQ(proof->route, 1) << k.name;
        EXPECT_STREQ(zorva_v1_launcher_startup_route_proof_route_name(proof->route), "asset-blocked");
        EXPECT_EQ(proof->asset_handoff.title_only, 1) << k.name;
        EXPECT_EQ(proof->title_ready, k.owned ? 1 : 0) << k.name;
        // The name moves along the chain: with nothing owned it is the title, and once the title
        // is owned it is the menu's capture. An earlier gap hides the later ones.
        EXPECT_STREQ(proof->missing_asset, k.owned ? "menu-bpk-prs3-capture-required" : "title") << k.name;
        EXPECT_EQ(proof->first_render, 0) << k.name;
        EXPECT_EQ(proof->runtime_ready, 0) << k.name;
        EXPECT_EQ(proof->full_proof, 0) << k.name;
        // The synthetic upload plan is blocked but its closing word is 0:
        // nothing holds the route.
        EXPECT_EQ(proof->assets.menu_capture_blocked, 1) << k.name;
        EXPECT_EQ(proof->hold, 0) << k.name;
        ASSERT_NE(proof->title_route_kind, nullptr) << k.name;
        if (k.with_action) {
            EXPECT_STREQ(proof->handoff_route_name, "asset-blocked") << k.name;
            EXPECT_STREQ(proof->render_state, "asset-blocked") << k.name;
            EXPECT_EQ(proof->runtime_route.route, 1) << k.name;
        } else {
            // With no action no hand-off is made, so the name is a null pointer and must be tested
            // before it is read as text.
            EXPECT_EQ(proof->handoff_route_name, nullptr) << k.name;
        }
        EXPECT_EQ(engine_->level_loaded, 0) << k.name;
    }
    EXPECT_EQ(zorva_v1_launcher_startup_route_proof_from_snapshot(runtime_.get(), nullptr, nullptr, nullptr, nullptr,
                                                                  0, proof.get()),
              0);
    // The receipt still held the last case's answer, so this also shows that a refused proof
    // resets it, with -1 for no sound level.
    EXPECT_EQ(proof->sound_level, -1);
}

}  // namespace

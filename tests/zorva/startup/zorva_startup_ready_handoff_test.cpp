// The champion-screen hand-off and the full start once the start-up is
// ready: the engine booted on the synthetic disc, its readiness words set
// as a capture would set them (owner flags, a complete menu capture
// record, the text consumer) and a level sound that is ready.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/startup/zorva_startup_full_start.h"
#include "zorva/startup/zorva_startup_package.h"
#include "zorva/startup/zorva_startup_runtime_handoff.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/formats/zorva_ui.h"
#include "zorva/view/zorva_viewport.h"

namespace {

class ZorvaReadyHandoff : public ::testing::Test {
protected:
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
        engine_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    ZorvaV1LauncherStartupSnapshot snapshot(ZorvaEngine *engine) {
        ZorvaV1LauncherStartupSnapshot s;
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine;
        return s;
    }
    // What a capture of the start-up gives: both pictures owned, the
    // menu's VDP1 capture complete, the MENU.BPK upload plan as that
    // capture leaves it (its PRS3 surfaces taken, its rows within the
    // plan's capacity) with its palette admission traced, the text
    // consumer bound.
    void set_ready_words() {
        engine_->title_vdp_owner = engine_->warning_owner = engine_->gameover_owner = 1;
        engine_->menu_vdp1_capture.status = 5;
        for (uint32_t &w : engine_->menu_vdp1_capture.present) w = 1;
        engine_->menu_bpk.plan.route = 5;
        engine_->menu_bpk.plan.blocked = 0;
        engine_->menu_bpk.plan.capacity_exceeded = 0;
        engine_->palt_admission_recorded = 1;
        engine_->palt_admission.status = 5;
        for (auto &f : engine_->palt_admission.flags) f = 1;
        engine_->text_consumer = 1;
    }
    // The start-up's level sound as a decoded level-0 bank on track 2
    // would report it.
    static ZorvaSoundLevelReceipt ready_sound() {
        ZorvaSoundLevelReceipt sound{};
        sound.status = 5;
        sound.level = 0;
        sound.cd_track = 2;
        return sound;
    }
    void ready_assets(ZorvaV1StartupAssetsReceipt *a) {
        const ZorvaSoundLevelReceipt sound = ready_sound();
        zorva_v1_launcher_fill_startup_assets_receipt_with_sound(engine_, 1, &sound, a);
    }
    static ZorvaV1StartupChampionActionResult action(int32_t mode) {
        ZorvaV1StartupChampionActionResult a{};
        a.mode = mode;
        a.status_name = "CHAMPION";
        a.status_message = mode == 3 ? "start" : "stay";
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

gktest::TempDir *ZorvaReadyHandoff::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaReadyHandoff::paths_;

bool all_zero(const void *p, size_t n) {
    const auto *c = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (c[i]) return false;
    return true;
}

// Token 11 on the champion screen: the gate holds it at "ASSETS" (route 1)
// however many of the words are set, as long as the engine's own level
// sound is what the receipt reads, and no game starts.
TEST_F(ZorvaReadyHandoff, TokenElevenMeetsTheAssetGate) {
    struct Case {
        const char *name;
        bool words;
    };
    const Case cases[] = {{"nothing owned", false}, {"readiness words set", true}};
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    for (const Case &k : cases) {
        if (k.words) set_ready_words();
        ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
        s.champion_select = 1;
        ZorvaDgnPlanCommand commands[48];
        ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input(&s, 11, commands, 48,
                                                                                         h.get()),
                  1)
            << k.name;
        EXPECT_EQ(h->route, 1) << k.name;
        EXPECT_EQ(h->blocked, 1) << k.name;
        EXPECT_STREQ(h->status_name, "ASSETS") << k.name;
        EXPECT_EQ(h->assets.level_sound_ready, 0) << k.name;
        EXPECT_EQ(h->asset_handoff.title_only, 1) << k.name;
        EXPECT_TRUE(all_zero(commands, sizeof commands)) << k.name;
        EXPECT_EQ(engine_->level_loaded, 0) << k.name;
    }
}

// With the level sound ready as well, a start request starts the retail
// game in the launcher's engine and, the synthetic level giving the
// material plan nothing to draw, ends at the dungeon's blocker; the next
// refresh finds the level loaded and starts nothing again.
TEST_F(ZorvaReadyHandoff, AReadyStartRequestStartsTheRetailGame) {
    set_ready_words();
    ZorvaV1StartupAssetsReceipt assets{};
    ready_assets(&assets);
    ASSERT_EQ(assets.champion_select_ready, 1) << assets.blocker;
    const ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
    const ZorvaV1StartupChampionActionResult start = action(3);
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    ZorvaDgnPlanCommand commands[48];
    int32_t x = -1, y = -1, facing = -1;
    for (int refresh = 0; refresh < 2; ++refresh) {
        ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_assets(&s, &start, nullptr, &assets, commands, 48,
                                                                        h.get()),
                  1)
            << refresh;
        ASSERT_EQ(engine_->level_loaded, 1) << refresh << " " << h->status_message;
        EXPECT_EQ(engine_->current_level, 1) << refresh;
        EXPECT_EQ(h->level_loaded, 1) << refresh;
        EXPECT_EQ(h->route, 3) << refresh;
        EXPECT_EQ(h->blocked, 1) << refresh;
        EXPECT_STREQ(h->status_name, "DGN") << refresh;
        ASSERT_NE(h->status_message, nullptr) << refresh;
        ASSERT_EQ(h->provenance_built, 1) << refresh;
        ASSERT_EQ(h->provenance.ready, 1) << refresh;
        const char *expected = h->host_blocked
                                   ? zorva_viewport_dgn_host_route_status_name((int)h->host_status)
                                   : zorva_v1_launcher_dgn_visual_blocker_from_render_plan(&h->plan);
        EXPECT_STREQ(h->status_message, expected) << refresh;
        EXPECT_EQ(h->plan.visual_ready, 0) << refresh;
        EXPECT_TRUE(all_zero(commands, sizeof commands)) << refresh;
        if (refresh == 0) {
            x = engine_->game.x;
            y = engine_->game.y;
            facing = engine_->game.facing;
        } else {
            // No second start: the party stands where the first put it.
            EXPECT_EQ(engine_->game.x, x);
            EXPECT_EQ(engine_->game.y, y);
            EXPECT_EQ(engine_->game.facing, facing);
        }
    }
    // In the dungeon, an action that is not a start takes its own route.
    const ZorvaV1StartupChampionActionResult stay = action(1);
    ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_assets(&s, &stay, nullptr, &assets, commands, 48,
                                                                    h.get()),
              1);
    EXPECT_EQ(h->route, 2);
    EXPECT_EQ(h->blocked, 0);
    EXPECT_STREQ(h->status_name, "CHAMPION");
    EXPECT_STREQ(h->status_message, "stay");
}

// A material plan the engine built for the party's pose (planted here as
// a capture placement would let it be built: a cached plan of two
// commands) is read from the engine's plan record; what stops it then is
// the missing structure-3 capture, then the buffer, then the viewport,
// which draws nothing.
TEST_F(ZorvaReadyHandoff, ABuiltPlanIsReadFromTheEnginesPlanRecord) {
    set_ready_words();
    ZorvaV1StartupAssetsReceipt assets{};
    ready_assets(&assets);
    const ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
    const ZorvaV1StartupChampionActionResult start = action(3);
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    ZorvaDgnPlanCommand commands[48];
    ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_assets(&s, &start, nullptr, &assets, commands, 48,
                                                                    h.get()),
              1);
    ASSERT_EQ(engine_->level_loaded, 1);
    ASSERT_EQ(h->provenance.ready, 1);

    auto plant = [&] {
        ZorvaMaterialPlanState &p = engine_->plan;
        p.status = 0;
        p.cached = p.ready = 1;
        p.key_level = engine_->game.level;
        p.key_x = engine_->game.x;
        p.key_y = engine_->game.y;
        p.key_facing = engine_->game.facing % 4;
        p.key_generation = p.generation;
        ZorvaMaterialPlanSources &src = engine_->plan_sources;
        ZorvaDgnRenderPlan &r = src.record;
        r = ZorvaDgnRenderPlan{};
        r.status = 1;
        r.ready = 1;
        r.command_count = 2;
        r.floors = r.walls = 1;
        r.floors_drawn_as_floors = r.walls_drawn_as_walls = 1;
        r.consistent = 1;
        r.reserved = 0;
        std::memset(src.commands, 0, sizeof src.commands);
        src.commands[0].kind = 1;
        src.commands[1].kind = 3;
    };
    struct Case {
        const char *name;
        bool admitted;
        int32_t capacity;
        const char *message;  // null: the viewport's own blocker
    };
    const Case cases[] = {
        {"no structure-3 capture", false, 48, "blocked-dgn-capture-required"},
        {"a buffer too small", true, 1, nullptr},
        {"a viewport that draws nothing", true, 48, nullptr},
    };
    const ZorvaV1Structure3CaptureSource saved = engine_->capture_source;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        plant();
        ZorvaV1Structure3CaptureSource &c = engine_->capture_source;
        c = saved;
        if (k.admitted) {
            c.present = 1;
            c.level = engine_->current_level;
            c.binding.both_proofs = c.binding.first_proof = c.binding.second_proof = 1;
        }
        ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_assets(&s, &start, nullptr, &assets, commands,
                                                                        k.capacity, h.get()),
                  1);
        EXPECT_EQ(h->plan.route, 1);
        EXPECT_EQ(h->plan.visual_ready, 1);
        EXPECT_EQ(h->plan.blocked, 0);
        EXPECT_EQ(h->plan.entries, 2);
        EXPECT_EQ(h->plan.after_entries[0], 1);  // floors
        EXPECT_EQ(h->plan.after_entries[2], 1);  // walls
        EXPECT_EQ(h->plan.after_entries[6], 1);  // consistent
        EXPECT_EQ(h->plan.record.command_count, 2);
        EXPECT_EQ(h->route, 3);
        EXPECT_EQ(h->blocked, 1);
        EXPECT_STREQ(h->status_name, "DGN");
        ASSERT_NE(h->status_message, nullptr);
        if (k.message) {
            EXPECT_STREQ(h->status_message, k.message);
            EXPECT_EQ(h->host_blocked, 1);
            EXPECT_EQ(h->picture_digest, 0u);
        } else if (k.capacity < 2) {
            EXPECT_STREQ(h->status_message, h->renderer_status_name);
        } else {
            EXPECT_EQ(h->ready[2], 0);
            EXPECT_STREQ(h->status_message,
                         h->host_blocked ? zorva_viewport_dgn_host_route_status_name((int)h->host_status)
                                         : "blocked-dgn-viewport");
        }
        EXPECT_TRUE(all_zero(commands, sizeof commands));
    }
    engine_->capture_source = saved;
}

// Past the gate, what the champion action and the engine decide.
TEST_F(ZorvaReadyHandoff, PastTheGateTheActionAndTheEngineDecide) {
    set_ready_words();
    ZorvaV1StartupAssetsReceipt assets{};
    ready_assets(&assets);
    // An engine that is not the launcher's own: a copy of it, which shares
    // its buffers and so is never shut down.
    auto other_bytes = std::make_unique<unsigned char[]>(sizeof(ZorvaEngine));
    std::memcpy(other_bytes.get(), static_cast<const void *>(engine_), sizeof(ZorvaEngine));
    ZorvaEngine *other = reinterpret_cast<ZorvaEngine *>(other_bytes.get());
    struct Case {
        const char *name;
        int32_t mode;
        ZorvaEngine *engine;
        int32_t route;
        const char *status_name, *status_message;
    };
    const Case cases[] = {
        {"the champion screen stays", 1, engine_, 2, "CHAMPION", "stay"},
        {"a mode other than 3 on another engine", 2, other, 2, "CHAMPION", "stay"},
        {"a start on another engine", 3, other, 3, "START", "retail-start-source-or-level-blocked"},
    };
    auto h = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
    for (const Case &k : cases) {
        const ZorvaV1LauncherStartupSnapshot s = snapshot(k.engine);
        const ZorvaV1StartupChampionActionResult a = action(k.mode);
        ASSERT_EQ(zorva_v1_launcher_startup_runtime_handoff_from_assets(&s, &a, nullptr, &assets, nullptr, 0, h.get()),
                  1)
            << k.name;
        EXPECT_EQ(h->route, k.route) << k.name;
        EXPECT_EQ(h->blocked, k.route == 2 ? 0 : 1) << k.name;
        EXPECT_STREQ(h->status_name, k.status_name) << k.name;
        EXPECT_STREQ(h->status_message, k.status_message) << k.name;
        EXPECT_EQ(engine_->level_loaded, 0) << k.name;
        EXPECT_EQ(other->level_loaded, 0) << k.name;
    }
}

// The full start from the same words: the menu with no screen, the
// title's warning on the title, and what a missing warning surface or an
// empty face count leaves of it.
TEST_F(ZorvaReadyHandoff, TheFullStartFromReadyWords) {
    struct Case {
        const char *name;
        void (*spoil)(ZorvaEngine *);
        bool on_title;
        int32_t route;
        const char *status_message, *presentation_kind, *missing;
        int32_t faces_complete;
    };
    const Case cases[] = {
        {"no screen", nullptr, false, 3, "full-start-menu-ready", "startup-menu", "none", 1},
        {"on the title", nullptr, true, 3, "full-start-menu-ready", "title-warning", "none", 1},
        {"warning surface missing", [](ZorvaEngine *e) { e->ui.slots[ZORVA_UI_SLOT_WARNING].width = 0; }, true, 1,
         nullptr, "blocked-startup", "title-warning", 1},
        {"faces expected 0", [](ZorvaEngine *e) { e->startup.faces_expected = 0; }, false, 1, nullptr,
         "blocked-startup", "faces", 0},
    };
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    for (const Case &k : cases) {
        set_ready_words();
        const ZorvaUiSurface warning = engine_->ui.slots[ZORVA_UI_SLOT_WARNING];
        const uint32_t faces_expected = engine_->startup.faces_expected;
        if (k.spoil) k.spoil(engine_);
        ZorvaV1StartupAssetsReceipt assets{};
        ready_assets(&assets);
        ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
        s.title = k.on_title ? 1 : 0;
        ASSERT_EQ(zorva_v1_launcher_startup_full_start_receipt_from_assets(runtime_.get(), &s, &assets, r.get()), 1)
            << k.name;
        EXPECT_EQ(r->route, k.route) << k.name;
        if (k.status_message) EXPECT_STREQ(r->status_message, k.status_message) << k.name;
        EXPECT_STREQ(r->presentation_kind, k.presentation_kind) << k.name;
        EXPECT_STREQ(r->missing_asset, k.missing) << k.name;
        EXPECT_EQ(r->faces_complete, k.faces_complete) << k.name;
        EXPECT_EQ(r->full_start_menu_ready, k.route == 3 ? 1 : 0) << k.name;
        EXPECT_EQ(r->presentation_ready, k.route == 3 ? 1 : 0) << k.name;
        engine_->ui.slots[ZORVA_UI_SLOT_WARNING] = warning;
        engine_->startup.faces_expected = faces_expected;
    }
}

// A menu that is not ready is named by its blocker, and by the menu's
// picture set when the blocker names nothing (no name or an empty one).
TEST_F(ZorvaReadyHandoff, AMenuNotReadyIsNamedByItsBlockerOrTheMenuPictures) {
    const struct {
        const char *blocker, *missing;
    } cases[] = {{nullptr, "menu-bpk"}, {"", "menu-bpk"}, {"menu-cg", "menu-cg"}};
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.blocker ? k.blocker : "(none)");
        set_ready_words();
        ZorvaV1StartupAssetsReceipt assets{};
        ready_assets(&assets);
        assets.menu_ready = 0;
        assets.blocker = k.blocker;
        ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
        ASSERT_EQ(zorva_v1_launcher_startup_full_start_receipt_from_assets(runtime_.get(), &s, &assets, r.get()), 1);
        EXPECT_STREQ(r->missing_asset, k.missing);
    }
}

// The package on the title with the pictures owned chooses the title's
// warning and builds its commands; a hold word keeps every command back.
TEST_F(ZorvaReadyHandoff, AHoldWordBlocksThePackagesCommands) {
    set_ready_words();
    ZorvaV1LauncherStartupSnapshot s = snapshot(engine_);
    s.title = 1;
    s.title_frame = 48;
    auto p = std::make_unique<ZorvaV1LauncherFullStartPackage>();
    ZorvaV1StartupPresentationCommand commands[80];
    ASSERT_EQ(zorva_v1_launcher_startup_full_start_package_build_commands_from_runtime_state(
                  runtime_.get(), &s, 0, nullptr, nullptr, commands, 80, p.get()),
              1);
    ASSERT_STREQ(p->presentation_kind_name, "title-warning");
    ASSERT_GT(p->command_count, 0);
    struct Case {
        const char *name;
        int32_t hold;
        bool built;
    };
    const Case cases[] = {{"no hold", 0, true}, {"held", 1, false}, {"held by another word", 7, false}};
    for (const Case &k : cases) {
        auto held = std::make_unique<ZorvaV1LauncherFullStartPackage>(*p);
        held->hold = k.hold;
        std::memset(commands, 0x5A, sizeof commands);
        const int n = zorva_v1_launcher_build_full_start_package_commands(&s, held.get(), commands, 80);
        EXPECT_EQ(n > 0, k.built) << k.name;
        if (k.built) continue;
        ZorvaV1StartupPresentationCommand cleared;
        zorva_v1_startup_presentation_command_clear(&cleared);
        for (const ZorvaV1StartupPresentationCommand &c : commands)
            EXPECT_EQ(std::memcmp(&c, &cleared, sizeof c), 0) << k.name;
    }
}

}  // namespace

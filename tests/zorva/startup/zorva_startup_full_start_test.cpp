// The full start receipt and the menu presentation receipts with the
// engine booted on the synthetic disc: blocked while nobody owns the
// title, and how the engine's owner flags, menu capture record, surfaces
// and faces move the verdict; and the menu presentation receipt's filling
// with and without a full start receipt.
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
#include "zorva/startup/zorva_startup_full_start.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/formats/zorva_ui.h"

namespace {

// Every test begins with the engine booted to the title and no level loaded. The launcher owns the
// engine and the fixture owns the title, while the runtime receipt holds pointers to both, so it
// is of use only until TearDown. A fresh boot for each test also means that owner flags changed in
// one test do not reach the next.
class ZorvaFullStart : public ::testing::Test {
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
        // The title is released while the engine it was loaded from is still up.
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    // The record is uninitialised until the clear call, so that call has to come before any field
    // is set. The result describes the title phase; tests for the menus change the phase flags on
    // their copy.
    ZorvaV1LauncherStartupSnapshot snapshot() {
        ZorvaV1LauncherStartupSnapshot s;
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine_;
        s.title = 1;
        return s;
    }
    // The readiness a capture would give: both pictures owned and the
    // menu's VDP1 capture complete.
    void own_everything() {
        engine_->title_vdp_owner = engine_->warning_owner = engine_->gameover_owner = 1;
        engine_->menu_vdp1_capture.status = 5;
        // Taken by reference, so the loop writes into the engine's own record.
        for (uint32_t &w : engine_->menu_vdp1_capture.present) w = 1;
        engine_->text_consumer = 1;
    }
    int full_start(const ZorvaV1LauncherStartupSnapshot &s, ZorvaV1LauncherFullStartReceipt *r) {
        return zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(runtime_.get(), &s, r);
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir saves_;
    std::unique_ptr<ZorvaTitle> title_;
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime_;
    ZorvaEngine *engine_ = nullptr;
};

gktest::TempDir *ZorvaFullStart::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaFullStart::paths_;

// A refusal returns 0 and leaves a cleared receipt, so a caller that misses the return value does
// not read an older verdict.
TEST_F(ZorvaFullStart, RefusalsClearTheReceipt) {
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    const ZorvaV1LauncherStartupSnapshot s = snapshot();
    ZorvaV1LauncherStartupSnapshot no_engine = s;
    no_engine.engine = nullptr;
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(runtime_.get(), &s, nullptr), 0);
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(nullptr, &s, r.get()), 0);
    // A cleared receipt is not all zeros: the track is -1. Clearing the bytes by hand would
    // therefore not give the same record.
    EXPECT_EQ(r->cd_track, -1);
    EXPECT_EQ(full_start(no_engine, r.get()), 0);
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_receipt_from_snapshot(runtime_.get(), nullptr, r.get()), 0);
    EXPECT_EQ(r->route, 0);
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_receipt_clear(nullptr), nullptr);
    EXPECT_STREQ(zorva_v1_launcher_startup_full_start_route_name(2), "warning-title-ready");
    // Route 4 has no name, and the lookup answers with a text instead of null.
    EXPECT_STREQ(zorva_v1_launcher_startup_full_start_route_name(4), "unknown");
}

TEST_F(ZorvaFullStart, NobodyOwnsTheTitleSoTheStartIsBlocked) {
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    // The return value 1 says only that the receipt was filled in. Whether the start may go ahead
    // is told by the route, which is 1 here for blocked.
    ASSERT_EQ(full_start(snapshot(), r.get()), 1);
    EXPECT_EQ(r->route, 1);
    EXPECT_STREQ(r->missing_asset, "title-warning");
    EXPECT_STREQ(r->status_name, "ASSETS");
    EXPECT_STREQ(r->presentation_kind, "blocked-startup");
    EXPECT_EQ(r->presentation_ready, 0);
    EXPECT_EQ(r->title_owned, 0);
    // Having the picture is not the same as owning it: the warning surface is present, and the
    // start is blocked all the same.
    EXPECT_EQ(r->warning_surface, 1);
    // The host status is marked for applying although the start is blocked, so this field cannot
    // serve as the verdict.
    EXPECT_EQ(r->host.apply_kind, 1);
    EXPECT_STREQ(r->host.status_message, r->status_message);
    EXPECT_STREQ(r->blocker_status, "blocked-title-vdp-owner-compositor-capture");

    // The menu presentation receipts wrap it: nothing built, nothing ready.
    ZorvaV1StartupPresentationCommand commands[80];
    auto m = std::make_unique<ZorvaV1LauncherMenuPresentationReceipt>();
    ZorvaV1LauncherStartupSnapshot s = snapshot();
    // snapshot() sets the title phase, so that flag has to be taken back before save select is
    // turned on.
    s.title = 0;
    s.save_select = 1;
    ASSERT_EQ(zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(&s, commands, 80, m.get()),
              1);
    EXPECT_EQ(m->kind, 1);
    EXPECT_EQ(m->built, 0);
    EXPECT_EQ(m->command_count, 0);
    EXPECT_EQ(m->full_start_given, 1);
    EXPECT_EQ(m->start_menu_ready, 0);
    EXPECT_STREQ(m->status_name, "ASSETS");
    // The snapshot still says save select, yet the receipt comes out as kind 2. The kind follows
    // from the function called, not from the phase in the snapshot.
    ASSERT_EQ(zorva_v1_launcher_startup_champion_presentation_receipt_from_snapshot(&s, commands, 80, m.get()),
              1);
    EXPECT_EQ(m->kind, 2);
    EXPECT_EQ(m->start_menu_ready, 0);
    EXPECT_EQ(zorva_v1_launcher_startup_save_presentation_receipt_from_snapshot(nullptr, commands, 80, m.get()),
              0);
    // The receipt held kind 2 from the call before, so the 0 shows that the refusal cleared it.
    EXPECT_EQ(m->kind, 0);
}

TEST_F(ZorvaFullStart, OwnersSurfacesAndFacesMoveTheVerdict) {
    own_everything();
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    ASSERT_EQ(full_start(snapshot(), r.get()), 1);
    EXPECT_EQ(r->title_owned, 1);
    EXPECT_EQ(r->warning_owned, 1);
    // This becomes 1 on the two owners and the warning surface, yet the route further down is
    // still 1, because the menu is missing.
    EXPECT_EQ(r->warning_title_ready, 1);
    // At the level-0 start-up no level sound plays, so the full start menu
    // cannot be ready, and the warning and title alone are.
    EXPECT_EQ(r->level_sound_ready, 0);
    EXPECT_EQ(r->full_start_menu_ready, 0);
    EXPECT_NE(r->route, 3);
    EXPECT_EQ(r->surfaces_complete, 1);
    EXPECT_EQ(r->faces_complete, 1);
    // The synthetic MENU.BPK wants a PRS3 capture, so the menu is what is
    // missing now, and the asset hand-off stays title-only.
    EXPECT_EQ(r->menu_ready, 0);
    // With title, warning and faces in order, the missing asset is no longer one of the receipt's
    // own words but the blocker text of the assets receipt.
    EXPECT_STREQ(r->missing_asset, r->assets.blocker);
    EXPECT_STREQ(r->missing_asset, "menu-bpk-prs3-capture-required");
    EXPECT_EQ(r->asset_handoff.title_only, 1);
    EXPECT_EQ(r->route, 1);
    EXPECT_STREQ(r->status_message, r->asset_handoff.status_message);
    EXPECT_STREQ(r->presentation_kind, "blocked-startup");

    struct Case {
        const char *name;
        void (*spoil)(ZorvaEngine *);
        const char *missing;
    };
    // The menu capture is missing in all of these rows too, yet the spoiled part is what gets
    // named. Title, warning and faces are thus reported ahead of the menu. The last row shows that
    // no expected faces does not count as complete: zero faces out of zero is still a missing
    // asset.
    const Case cases[] = {
        {"title owner given up", [](ZorvaEngine *e) { e->title_vdp_owner = 0; }, "title-warning"},
        {"warning owner given up", [](ZorvaEngine *e) { e->warning_owner = 0; }, "title-warning"},
        {"warning surface missing",
         [](ZorvaEngine *e) { e->ui.slots[ZORVA_UI_SLOT_WARNING].width = 0; }, "title-warning"},
        {"faces expected 0", [](ZorvaEngine *e) { e->startup.faces_expected = 0; }, "faces"},
    };
    for (const Case &k : cases) {
        // Sets the owner flags again, which undoes the first two spoils. It does not touch the
        // warning surface or the face count, so those are saved here and put back at the end of
        // each turn.
        own_everything();
        const ZorvaUiSurface warning = engine_->ui.slots[ZORVA_UI_SLOT_WARNING];
        const uint32_t faces_expected = engine_->startup.faces_expected;
        k.spoil(engine_);
        ASSERT_EQ(full_start(snapshot(), r.get()), 1) << k.name;
        EXPECT_STREQ(r->missing_asset, k.missing) << k.name;
        // Checked only for the faces row, since the other rows leave the faces as they were.
        if (std::strcmp(k.missing, "faces") == 0) EXPECT_EQ(r->faces_complete, 0) << k.name;
        EXPECT_EQ(r->full_start_menu_ready, 0) << k.name;
        EXPECT_EQ(r->start_menu_ready, 0) << k.name;
        engine_->ui.slots[ZORVA_UI_SLOT_WARNING] = warning;
        engine_->startup.faces_expected = faces_expected;
    }
}

TEST_F(ZorvaFullStart, ALoadedTitleBelongsToNobodyUntilACaptureTakesIt) {
    own_everything();
    auto again = std::make_unique<ZorvaTitle>();
    // Loading a title also writes to the engine it is given, where it drops the title's owner
    // flag. Success is 0 here, unlike the receipt calls, which return 1.
    ASSERT_EQ(zorva_title_load(again.get(), engine_), 0);
    EXPECT_EQ(engine_->title_vdp_owner, 0);
    EXPECT_EQ(engine_->warning_owner, 1);  // only the title's owner is given up
    auto r = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    ASSERT_EQ(full_start(snapshot(), r.get()), 1);
    // Losing this one owner is enough to go from the menu blocker back to the title and warning.
    EXPECT_STREQ(r->missing_asset, "title-warning");
    zorva_title_free(again.get());
}

// Needs no disc and no engine: the assets and full start receipts are made by hand, so each output
// can be traced to one input.
TEST(ZorvaMenuPresentation, FillingWithAndWithoutAFullStart) {
    ZorvaV1StartupAssetsReceipt assets{};
    assets.blocker_status = "blocked-menu-bpk";
    assets.blocker = "menu-bpk";
    auto full = std::make_unique<ZorvaV1LauncherFullStartReceipt>();
    zorva_v1_launcher_startup_full_start_receipt_clear(full.get());
    full->presentation_ready = full->start_menu_ready = 1;
    // The host texts differ from the receipt's own two below, so the expected strings show which
    // pair was used. The host's texts win; "other" is expected in no row.
    full->host.status_name = "STARTUP";
    full->host.status_message = "ZORVA SAVE SELECT";
    full->status_name = "ASSETS";
    full->status_message = "other";
    // Copied after full has been filled, so it differs only in the hold and in the missing host
    // name. That name then falls back to the receipt's own "ASSETS", while the message still comes
    // from the host.
    auto held = std::make_unique<ZorvaV1LauncherFullStartReceipt>(*full);
    held->hold = 1;
    held->host.status_name = nullptr;

    struct Case {
        const char *name;
        int32_t kind;
        const ZorvaV1LauncherFullStartReceipt *full;
        int built;
        int32_t count, expect_count, start_ready, hold_clear, unbuilt_hold_clear;
        const char *status_name, *status_message;
    };
    // Without a full start, the texts depend on the build: a built menu gets the text of its kind,
    // an unbuilt one gets "ASSETS" and the assets' blocker status. With a full start, its texts
    // are used even when nothing was built. A count of 7 passed with built 0 is stored as 0.
    // hold_clear needs a full start that is not held, and unbuilt_hold_clear also needs the menu
    // to be unbuilt.
    const Case cases[] = {
        {"built, no full start", 1, nullptr, 1, 7, 7, 0, 0, 0, "STARTUP", "ZORVA SAVE SELECT"},
        {"champion built, no full start", 2, nullptr, 1, 3, 3, 0, 0, 0, "STARTUP", "ZORVA CHAMPIONS"},
        {"not built, no full start", 1, nullptr, 0, 7, 0, 0, 0, 0, "ASSETS", "blocked-menu-bpk"},
        {"built with a ready full start", 1, full.get(), 1, 5, 5, 1, 1, 0, "STARTUP", "ZORVA SAVE SELECT"},
        {"not built with a ready full start", 1, full.get(), 0, 5, 0, 0, 1, 1, "STARTUP", "ZORVA SAVE SELECT"},
        {"held full start, its own name", 1, held.get(), 1, 5, 5, 1, 0, 0, "ASSETS", "ZORVA SAVE SELECT"},
    };
    // One record serves all rows, so each call has to overwrite what the row before left, such as
    // the count of 5 that must become 0 in the next row.
    auto m = std::make_unique<ZorvaV1LauncherMenuPresentationReceipt>();
    for (const Case &k : cases) {
        zorva_v1_launcher_fill_menu_presentation_receipt(m.get(), k.kind, &assets, k.full, k.built, k.count);
        EXPECT_EQ(m->kind, k.kind) << k.name;
        EXPECT_EQ(m->built, k.built) << k.name;
        EXPECT_EQ(m->not_built, !k.built) << k.name;
        EXPECT_EQ(m->command_count, k.expect_count) << k.name;
        EXPECT_EQ(m->full_start_given, k.full ? 1 : 0) << k.name;
        EXPECT_EQ(m->start_menu_ready, k.start_ready) << k.name;
        EXPECT_EQ(m->start_menu_ready_again, k.start_ready) << k.name;
        EXPECT_EQ(m->hold_clear, k.hold_clear) << k.name;
        EXPECT_EQ(m->unbuilt_hold_clear, k.unbuilt_hold_clear) << k.name;
        EXPECT_STREQ(m->status_name, k.status_name) << k.name;
        EXPECT_STREQ(m->status_message, k.status_message) << k.name;
        EXPECT_STREQ(m->host.status_name, k.status_name) << k.name;
        // Stays 1 for unbuilt menus as well, so the host is given a status to show in either case.
        EXPECT_EQ(m->host.apply_kind, 1) << k.name;
        EXPECT_STREQ(m->blocker, "menu-bpk") << k.name;
    }
    // A null target is accepted and nothing is written; the call only has to return.
    zorva_v1_launcher_fill_menu_presentation_receipt(nullptr, 1, &assets, nullptr, 1, 1);
}

}  // namespace

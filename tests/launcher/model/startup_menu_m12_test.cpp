// The launcher record as the host uses it: construction from the settings
// file, its entries with no media, and what its settings save writes.
#include <gtest/gtest.h>

#include <string>

#include "config_m12.h"
#include "platform_core.h"
#include "startup_menu_m12.h"
#include "test_support.h"

namespace {

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_EQ(PLAT_setenv("GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str(), 1), 1);
    }
    void TearDown() override { PLAT_unsetenv("GLIMMERAK_CONFIG_PATH"); }

    void write_settings(void (*edit)(M12Config &)) {
        M12Config cfg;
        M12_Config_SetDefaults(&cfg);
        edit(cfg);
        ASSERT_EQ(M12_Config_Save(&cfg), 1);
    }
    M12Config load_settings() {
        M12Config cfg;
        EXPECT_EQ(M12_Config_Load(&cfg, nullptr), 1);
        return cfg;
    }
    gktest::TempDir dir_;
    M12StartupMenu menu_{};
};

TEST_F(Launcher, WithNoMediaOnlyTheNonTitleEntriesAreAvailable) {
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), "veskar", nullptr);
    ASSERT_EQ(M12_StartupMenu_GetEntryCount(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        const M12LauncherEntry *e = M12_StartupMenu_GetEntry(&menu_, i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->available, i >= 5 ? 1u : 0u) << e->label;
    }
    EXPECT_EQ(M12_StartupMenu_GetEntry(&menu_, 9), nullptr);
    EXPECT_EQ(menu_.selected_entry, 4);
    EXPECT_EQ(menu_.activated_entry, -1);
    // The utility disk entry carries title B's id but is not its title entry.
    EXPECT_EQ(m12_entry_index_for_game_id(&menu_, "rqz"), 1);
    EXPECT_EQ(m12_entry_index_for_game_id(&menu_, "rqz-hint-oracle"), -1);
    EXPECT_EQ(M12_StartupMenu_GetGameOptionsSlot("veskar"), 4);
    EXPECT_EQ(M12_StartupMenu_GetGameOptionsSlot("rqz-hint-oracle"), -1);
    EXPECT_STREQ(M12_StartupMenu_AssetVersion(&menu_, "tk1", 2)->version_id, "pc34-en");

    M12_StartupMenu_InitWithOptions(&menu_, nullptr, "nope", nullptr);
    EXPECT_EQ(menu_.selected_entry, 0);
}

TEST_F(Launcher, DeferredScanWaitsForTheHostAndRunsOnItsThread) {
    M12StartupMenuInitOptions options{};
    options.defer_startup_scan = 1;
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
    EXPECT_EQ(menu_.startup_scan_pending, 1);
    EXPECT_EQ(menu_.asset_status.progress.complete, 0);
    EXPECT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 0);  // no scan thread
    EXPECT_EQ(menu_.startup_scan_pending, 1);
    EXPECT_EQ(M12_StartupMenu_RunDeferredScan(&menu_, nullptr, nullptr), 1);
    EXPECT_EQ(menu_.startup_scan_pending, 0);
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(&menu_.asset_status), dir_.path().c_str());
    // Nothing is pending any more.
    EXPECT_EQ(M12_StartupMenu_RunDeferredScan(&menu_, nullptr, nullptr), 0);
}

TEST_F(Launcher, SettingsAreAppliedWithTheirRanges) {
    write_settings([](M12Config &c) {
        c.presentation_mode_index = 2;
        c.window_mode_index = 0;
        c.game_cheats_enabled[2] = 0;
        c.game_speed[2] = 2;
        c.game_version_index[0] = -4;
        c.window_width = 0;
        c.window_height = 800;
    });
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, nullptr);
    EXPECT_EQ(menu_.presentation_mode, 2);
    EXPECT_EQ(M12_StartupMenu_GetRenderPaletteLevel(&menu_), 2);
    EXPECT_EQ(menu_.window_mode, 0);
    EXPECT_EQ(menu_.game_options[2].speed, 1);  // speed needs cheats
    EXPECT_EQ(menu_.game_options[2].presentation_mode, 2);
    EXPECT_EQ(menu_.game_options[0].version_index, 0);
    EXPECT_EQ(menu_.window_width, 960);
    EXPECT_EQ(menu_.window_height, 800);
    EXPECT_EQ(M12_StartupMenu_GetRenderPaletteLevel(nullptr), 0);
}

TEST_F(Launcher, SaveKeepsValuesOfThisRunOutOfTheFile) {
    write_settings([](M12Config &c) {
        c.window_mode_index = 1;
        c.scale_mode_index = 3;
        c.vsync_index = 1;
        c.audio_music_volume = 40;
        c.presentation_mode_index = 1;
        c.language_index = 2;
        c.language_explicit = 1;
    });
    M12StartupMenuInitOptions options{};
    options.language_given = 1;
    options.language_index = 4;
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, &options);
    EXPECT_EQ(menu_.language_index, 4);

    // What the run driver does with --fullscreen, --scale-mode, --no-vsync,
    // --no-music and --presentation-mode.
    menu_.window_mode = 2;
    menu_.run_overrides.window_mode = 1;
    menu_.scale_mode = 0;
    menu_.run_overrides.scale_mode = 1;
    menu_.vsync = 0;
    menu_.run_overrides.vsync = 1;
    menu_.music_volume = 0;
    menu_.run_overrides.music_volume = 1;
    menu_.presentation_mode = 3;
    menu_.run_overrides.presentation_mode = 1;
    menu_.window_width = 1234;
    menu_.window_height = 567;
    ASSERT_EQ(M12_StartupMenu_SaveConfig(&menu_), 1);

    const M12Config saved = load_settings();
    EXPECT_EQ(saved.window_width, 1234);
    EXPECT_EQ(saved.window_height, 567);
    EXPECT_EQ(saved.window_mode_index, 1);
    EXPECT_EQ(saved.scale_mode_index, 3);
    EXPECT_EQ(saved.vsync_index, 1);
    EXPECT_EQ(saved.audio_music_volume, 40);
    EXPECT_EQ(saved.presentation_mode_index, 1);
    EXPECT_EQ(saved.language_index, 2);
    EXPECT_EQ(saved.language_explicit, 1);
}

TEST_F(Launcher, SaveKeepsAWindowModeThePlayerChoseAndWhatOthersSaved) {
    write_settings([](M12Config &c) { c.window_mode_index = 0; });
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, nullptr);
    // The player maximised the window; meanwhile the game view recorded a
    // save path in the file.
    menu_.window_mode = 1;
    ASSERT_EQ(M12_Config_SetLastSavePath("/saves/slot1.dat"), 1);
    ASSERT_EQ(M12_StartupMenu_SaveConfig(&menu_), 1);
    const M12Config saved = load_settings();
    EXPECT_EQ(saved.window_mode_index, 1);
    EXPECT_STREQ(saved.last_save_path, "/saves/slot1.dat");
    EXPECT_EQ(M12_StartupMenu_SaveConfig(nullptr), 0);
}

}  // namespace

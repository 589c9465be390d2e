// The settings rows: tab lists, labels, value texts and the step of each
// row, every step written to the settings file at once; then the way a
// settings file is applied to the launcher and saved back.
#include "launcher/model/launcher_settings_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

// Runs the settings rows against a real settings file in a temporary folder, named by
// GLIMMERAK_CONFIG_PATH. write_settings() prepares that file, build() initialises the menu from
// it, and saved() reads it back without going through the menu. Steps travel the other way: a test
// changes menu_, steps a row and then looks in the file. The menu does not follow the file by
// itself, so a test that writes settings has to call build() afterwards.
class LauncherSettings : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    // Initialises the same menu object again, so a test's changes to menu_ have to come after this
    // call. Without options it uses defaults that leave out the screenshot scan.
    void build(const M12StartupMenuInitOptions *options = nullptr) {
        M12StartupMenuInitOptions defaults{};
        defaults.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, options ? options : &defaults);
        menu_.view = M12_VIEW_SETTINGS;
    }
    // Loads the stored settings, edits them and saves them whole, so keys the edit does not name
    // keep what earlier writes in the same test gave them.
    void write_settings(const std::function<void(M12Config &)> &edit) {
        M12Config cfg;
        M12_Config_Load(&cfg, nullptr);
        edit(cfg);
        ASSERT_EQ(M12_Config_Save(&cfg), 1);
    }
    // Reads into a separate config, so a check sees what was written and not what the menu holds.
    M12Config saved() {
        M12Config cfg;
        EXPECT_EQ(M12_Config_Load(&cfg, nullptr), 1);
        return cfg;
    }
    const char *value(int32_t row) { return M12_StartupMenu_GetSettingsValue(&menu_, row); }

    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    gktest::ScopedEnv data_{"GLIMMERAK_DATA", nullptr};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(LauncherSettings, ValueTexts) {
    // Volumes run to 128 and their percentage is rounded down: 64 * 100 / 128 is 50, 16 gives 12
    // from 12.5, and 1 gives 0. A music volume of 0 reads OFF, while a master volume of 1 reads 0%
    // although it is not zero.
    const struct {
        int32_t row;
        std::function<void(M12StartupMenu &)> set;
        // Values out of range are shown as the limit they pass: 140 reads 100% on the ambient row,
        // brightness 20 reads 50% and font scale 7 reads 3X. An interface scale of 120 lies
        // between two steps and reads as the higher one, 150%.
        const char *want;
    } cases[] = {
        {19, [](M12StartupMenu &m) { m.master_volume = 128; }, "100%"},
        {19, [](M12StartupMenu &m) { m.master_volume = 64; }, "50%"},
        {19, [](M12StartupMenu &m) { m.master_volume = 1; }, "0%"},
        {20, [](M12StartupMenu &m) { m.music_volume = 0; }, "OFF"},
        {20, [](M12StartupMenu &m) { m.music_volume = 16; }, "12%"},
        {43, [](M12StartupMenu &m) { m.ui_scale = 120; }, "150%"},
        {42, [](M12StartupMenu &m) { m.ambient_volume = 140; }, "100%"},
        {58, [](M12StartupMenu &m) { m.brightness = 20; }, "50%"},
        {23, [](M12StartupMenu &m) { m.font_scale = 7; }, "3X"},
        {0, [](M12StartupMenu &m) { m.language_explicit = 0; }, "AUTO"},
        {0,
         [](M12StartupMenu &m) {
             m.language_explicit = 1;
             m.language_index = 2;
         },
         "FR"},
        {5, [](M12StartupMenu &m) { m.display_aspect = 9; }, "32:9"},
        {36, [](M12StartupMenu &m) { m.session_timer_index = 2; }, "30 min"},
        {15, [](M12StartupMenu &m) { m.asset_status.data_dir[0] = '\0'; }, "DEFAULT"},
        {15, [](M12StartupMenu &m) { m.streamer_mode = 1; }, "(hidden)"},
        {16, [](M12StartupMenu &) {}, "NO VERIFIED DATA"},
        {16, [](M12StartupMenu &m) { m.asset_status.has_original_file_candidate = 1; }, "FILES FOUND"},
        {44, [](M12StartupMenu &m) { std::snprintf(m.custom_music_path, 8, "/music"); }, "SET"},
        {52, [](M12StartupMenu &m) { m.unicode_font_path[0] = '\0'; }, "DEFAULT"},
        {57, [](M12StartupMenu &m) { m.audio_device_name[0] = '\0'; }, "AUTO"},
        {30, [](M12StartupMenu &m) { m.retroachievements_enabled = 0; }, "OFF"},
        {30,
         [](M12StartupMenu &m) {
             m.retroachievements_enabled = 1;
             // Enabled but without a user name is a state of its own: the row asks for a login.
             m.retroachievements_user[0] = '\0';
         },
         "NEEDS LOGIN"},
        {32, [](M12StartupMenu &m) { m.retroachievements_user[0] = '\0'; }, "NOT SET"},
        {34, [](M12StartupMenu &m) { m.retroachievements_endpoint[0] = '\0'; }, M12_CONFIG_DEFAULT_RA_ENDPOINT},
        {48, [](M12StartupMenu &) {}, "WRITE..."},
        {48,
         [](M12StartupMenu &m) {
             m.quick_resume_available = 1;
             // With tk1 as the game to resume the text carries PC34; the untouched menu of the
             // case before reads just WRITE...
             std::snprintf(m.launch_request.game_id, sizeof m.launch_request.game_id, "tk1");
         },
         "WRITE PC34..."},
        {50, [](M12StartupMenu &) {}, ""},
        {59, [](M12StartupMenu &) {}, ""},
    };
    for (const auto &c : cases) {
        // Starts each case from a fresh menu, or the streamer mode set for row 15 would still be
        // on in later cases.
        build();
        c.set(menu_);
        EXPECT_STREQ(value(c.row), c.want) << "row " << c.row;
    }
    const std::string folder = "/" + std::string(99, 'f');
    std::snprintf(menu_.asset_status.data_dir, sizeof menu_.asset_status.data_dir, "%s", folder.c_str());
    menu_.streamer_mode = 0;
    // Of the folder's 100 characters the last 92 are kept behind three dots, 95 in all.
    EXPECT_EQ(std::string(value(15)), "..." + folder.substr(folder.size() - 92));
    std::snprintf(menu_.retroachievements_token, sizeof menu_.retroachievements_token, "abcdefgh1234");
    // Only the last four characters of the token are shown. The four stars do not follow its
    // length: here they stand for eight characters.
    EXPECT_STREQ(value(33), "****1234");
    // Without a menu the rows still give a text, so callers need no null check of their own.
    EXPECT_STREQ(M12_StartupMenu_GetSettingsValue(nullptr, 42), "40%");
    EXPECT_STREQ(M12_StartupMenu_GetSettingsValue(nullptr, 16), "UNKNOWN");
    EXPECT_STREQ(M12_StartupMenu_GetSettingsLabel(&menu_, 58), "BRIGHTNESS");
    EXPECT_STREQ(M12_StartupMenu_GetSettingsLabel(&menu_, 50), "");
    EXPECT_STREQ(M12_StartupMenu_GetSettingsLabel(&menu_, 59), "");
    // Ties a number to its name: the row numbers in these tests are indexes into kSettingsRows, so
    // an entry inserted there would shift the ones after it.
    EXPECT_STREQ(kSettingsRows[43].name, "ROW_UI_SCALE");
}

// The folder texts and the scan's data status are shown as they are in
// every language; the other values are translated.
TEST_F(LauncherSettings, FolderAndDataStatusTextsAreNotTranslated) {
    gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", (std::string(GK_SOURCE_DIR) + "/po").c_str());
    // The first case is the control. Without its German text the others could pass simply because
    // no catalogue was found. Its literal is split because a hex escape takes in every hex digit
    // that follows, and F is one.
    const struct {
        int32_t row;
        std::function<void(M12StartupMenu &)> set;
        const char *want;
    } cases[] = {
        {35, [](M12StartupMenu &) {}, "\xC3\x96" "FFNEN..."},  // the catalogue is read
        {15, [](M12StartupMenu &m) { m.asset_status.data_dir[0] = '\0'; }, "DEFAULT"},
        {15, [](M12StartupMenu &m) { m.streamer_mode = 1; }, "(hidden)"},
        {16, [](M12StartupMenu &) {}, "NO VERIFIED DATA"},
        {16, [](M12StartupMenu &m) { m.asset_status.has_original_file_candidate = 1; }, "FILES FOUND"},
        {44, [](M12StartupMenu &m) { std::snprintf(m.custom_music_path, 8, "/music"); }, "SET"},
        {45, [](M12StartupMenu &m) { m.custom_dungeon_path[0] = '\0'; }, "DEFAULT"},
        {53, [](M12StartupMenu &m) { std::snprintf(m.artpack_path, 8, "/a.gk"); }, "SET"},
        {54, [](M12StartupMenu &m) { m.unicode_font_path[0] = '\0'; }, "DEFAULT"},
    };
    for (const auto &c : cases) {
        build();
        menu_.language_index = 3;  // German
        // The language is chosen after build(), which would otherwise put the stored one back.
        menu_.language_explicit = 1;
        c.set(menu_);
        EXPECT_STREQ(value(c.row), c.want) << "row " << c.row;
    }
}

TEST_F(LauncherSettings, EveryStepIsInTheFileAtOnce) {
    // Volumes behave as steps of 16 around the 129 values 0 to 128, with the remainder carried
    // over: 128 + 16 = 144 gives 15, and 0 - 16 gives 113.
    const struct {
        int32_t row;
        std::function<void(M12StartupMenu &)> set;
        int32_t step;
        std::function<int32_t(const M12StartupMenu &)> got;
        // The ambient row carries no remainder: 95 forward passes 100 and lands on 0, and 5 back
        // lands on 100. The interface scale steps back from 100 to 200, and brightness goes from
        // 150 to 50 and the other way round.
        int32_t want;
        // The file value needs its own accessor because the names differ, as with
        // presentation_mode in the menu and presentation_mode_index in the config.
        std::function<int32_t(const M12Config &)> stored;
    } cases[] = {
        {19, [](M12StartupMenu &m) { m.master_volume = 128; }, 1,
         [](const M12StartupMenu &m) { return m.master_volume; }, 15,
         [](const M12Config &c) { return c.audio_master_volume; }},
        {21, [](M12StartupMenu &m) { m.sfx_volume = 0; }, -1, [](const M12StartupMenu &m) { return m.sfx_volume; },
         113, [](const M12Config &c) { return c.audio_sfx_volume; }},
        {20, [](M12StartupMenu &m) { m.music_volume = 0; }, 1,
         [](const M12StartupMenu &m) { return m.music_volume; }, 16,
         [](const M12Config &c) { return c.audio_music_volume; }},
        {43, [](M12StartupMenu &m) { m.ui_scale = 120; }, 1, [](const M12StartupMenu &m) { return m.ui_scale; }, 150,
         [](const M12Config &c) { return c.ui_scale; }},
        {43, [](M12StartupMenu &m) { m.ui_scale = 100; }, -1, [](const M12StartupMenu &m) { return m.ui_scale; },
         200, [](const M12Config &c) { return c.ui_scale; }},
        {42, [](M12StartupMenu &m) { m.ambient_volume = 95; }, 1,
         [](const M12StartupMenu &m) { return m.ambient_volume; }, 0,
         [](const M12Config &c) { return c.ambient_volume; }},
        {42, [](M12StartupMenu &m) { m.ambient_volume = 5; }, -1,
         [](const M12StartupMenu &m) { return m.ambient_volume; }, 100,
         [](const M12Config &c) { return c.ambient_volume; }},
        {58, [](M12StartupMenu &m) { m.brightness = 150; }, 1, [](const M12StartupMenu &m) { return m.brightness; },
         50, [](const M12Config &c) { return c.display_brightness; }},
        {58, [](M12StartupMenu &m) { m.brightness = 50; }, -1, [](const M12StartupMenu &m) { return m.brightness; },
         150, [](const M12Config &c) { return c.display_brightness; }},
        {1, [](M12StartupMenu &m) { m.presentation_mode = 0; }, -1,
         [](const M12StartupMenu &m) { return m.presentation_mode; }, 3,
         [](const M12Config &c) { return c.presentation_mode_index; }},
        {6, [](M12StartupMenu &m) { m.integer_scaling = 0; }, -1,
         [](const M12StartupMenu &m) { return m.integer_scaling; }, 1,
         [](const M12Config &c) { return c.integer_scaling; }},
        {23, [](M12StartupMenu &m) { m.font_scale = 3; }, 1, [](const M12StartupMenu &m) { return m.font_scale; }, 1,
         [](const M12Config &c) { return c.font_scale; }},
        {36, [](M12StartupMenu &m) { m.session_timer_index = 4; }, 1,
         [](const M12StartupMenu &m) { return m.session_timer_index; }, 0,
         [](const M12Config &c) { return c.session_timer_index; }},
        {56, [](M12StartupMenu &m) { m.show_fps = 0; }, 1, [](const M12StartupMenu &m) { return m.show_fps; }, 1,
         [](const M12Config &c) { return c.show_fps_overlay; }},
        {10, [](M12StartupMenu &m) { m.input_mode = 0; }, -1, [](const M12StartupMenu &m) { return m.input_mode; },
         3, [](const M12Config &c) { return c.input_mode_index; }},
    };
    for (const auto &c : cases) {
        build();
        // The file is carried from case to case, so each case sets its own start value. The second
        // one for row 43 would otherwise begin at the 150 stored by the first.
        c.set(menu_);
        menu_.settings_row = c.row;
        m12_cycle_setting(&menu_, c.step);
        EXPECT_EQ(c.got(menu_), c.want) << "row " << c.row;
        // The test calls no save here, so the value can be in the file only if the step wrote it.
        EXPECT_EQ(c.stored(saved()), c.want) << "row " << c.row;
    }
    // Through the input handler a stored 120 first becomes 150.
    build();
    menu_.ui_scale = 120;
    menu_.settings_row = 43;
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_VALUE_RIGHT);
    // The table above calls m12_cycle_setting directly and gets from 120 to 150 in one step. Here
    // 120 is corrected before the step, so the same key press ends at 200.
    EXPECT_EQ(menu_.ui_scale, 200);
    // Rows without a step leave the file alone.
    const std::string before = [&] {
        std::string t;
        gktest::read_file(dir_.file("settings.toml"), &t);
        return t;
    }();
    // Changes the menu but not the file. If row 45 saved anything, this volume would reach the
    // file and the two texts would differ.
    menu_.master_volume = 3;
    menu_.settings_row = 45;
    m12_cycle_setting(&menu_, 1);
    std::string after;
    gktest::read_file(dir_.file("settings.toml"), &after);
    EXPECT_EQ(after, before);
}

TEST_F(LauncherSettings, TheAudioDeviceStepsThroughAutomaticAndTheListedDevices) {
    menu_.settings_row = 57;
    menu_.audio_device_name[0] = '\0';
    // An empty name means automatic. One step forward leads to the first listed device, or stays
    // on automatic where the machine has none, so the test allows for both.
    m12_cycle_setting(&menu_, 1);
    int count = 0;
    PLAT_AudioDeviceID *devices = PLAT_GetAudioPlaybackDevices(&count);
    if (devices && count > 0) {
        EXPECT_STREQ(menu_.audio_device_name, PLAT_GetAudioDeviceName(devices[0]));
    } else {
        EXPECT_STREQ(menu_.audio_device_name, "");
    }
    // The caller has to free the list, so the first device's name is looked up before this.
    if (devices) PLAT_free(devices);
    EXPECT_STREQ(saved().audio_device_name, menu_.audio_device_name);
    m12_cycle_setting(&menu_, -1);
    EXPECT_STREQ(menu_.audio_device_name, "");
    // A stored name no device has counts as automatic.
    std::snprintf(menu_.audio_device_name, sizeof menu_.audio_device_name, "gone");
    m12_cycle_setting(&menu_, -1);
    // The step is checked only where there is a device to move to.
    if (count > 0) {
        EXPECT_STRNE(menu_.audio_device_name, "gone");
    }
}

TEST_F(LauncherSettings, RowsOfEachTab) {
    int32_t count = 0;
    const int32_t *game = M12_StartupMenu_GetSettingsRowsForTab(0, &count);
    EXPECT_EQ(count, 11);
    // A tab outside 0 to 5 gets the list of tab 0, the same pointer and not a copy, and the count
    // may be left out.
    EXPECT_EQ(M12_StartupMenu_GetSettingsRowsForTab(9, nullptr), game);
    EXPECT_EQ(M12_StartupMenu_GetSettingsRowsForTab(-1, &count), game);
    const int32_t sizes[] = {11, 13, 7, 8, 9, 5};
    for (int32_t tab = 0; tab < 6; ++tab) {
        M12_StartupMenu_GetSettingsRowsForTab(tab, &count);
        EXPECT_EQ(count, sizes[tab]) << tab;
    }
    menu_.settings_tab = 1;
    // Row 14 is the last of tab 1 and row 1 its first, so a step forward goes round.
    EXPECT_EQ(m12_cycle_visible_settings_row(&menu_, 14, 1), 1);
    EXPECT_EQ(m12_cycle_visible_settings_row(&menu_, 44, 1), 1);   // not in the tab: the first
    EXPECT_EQ(m12_cycle_visible_settings_row(&menu_, 44, -1), 14);  // or the last
    menu_.settings_tab = 0;
    // Row 0 heads tab 0, and a step back from it goes round to the last row, 49.
    EXPECT_EQ(m12_cycle_visible_settings_row(&menu_, 0, -1), 49);
}

TEST_F(LauncherSettings, TheFileIsAppliedWithItsClampsAndRules) {
    write_settings([](M12Config &c) {
        c.game_speed_multiplier = 120;
        c.ui_scale = 101;
        c.game_cheats_enabled[2] = 0;
        c.game_speed[2] = 2;
        c.rqz_v2_scale_percent = 900;
        c.veskar_v2_scale_percent = 20;
        c.window_width = 0;
        c.window_height = 800;
        c.minimap_corner = 7;
        c.control_scheme = 2;
        c.game_version_index[1] = -3;
        c.language_explicit = 1;  // else every title follows the system language
        c.game_language_index[4] = 33;
        c.game_god_mode[3] = 1;
        c.cloud_sync_policy = 2;
    });
    build();
    EXPECT_EQ(menu_.game_speed, 100);
    // 101 goes up to 150 although 100 is nearer; the 0 written further down ends at 100.
    EXPECT_EQ(menu_.ui_scale, 150);
    // With cheats off for slot 2, the stored speed of 2 is taken as 1.
    EXPECT_EQ(menu_.game_options[2].speed, 1);
    // The settings reader keeps the scale within 100-400 before the
    // launcher sees it.
    EXPECT_EQ(menu_.rqz_v2_scale_percent, 400);
    EXPECT_EQ(menu_.veskar_v2_scale_percent, 100);
    EXPECT_EQ(menu_.window_width, 960);
    // Width and height are judged separately: the zero width becomes 960 while the height is kept.
    EXPECT_EQ(menu_.window_height, 800);
    EXPECT_EQ(menu_.minimap_corner, 0);
    // A corner of 7 and a scheme of 2 both fall back to 0, unlike the language index below, where
    // 33 is held at the upper limit of 20.
    EXPECT_EQ(menu_.control_scheme, 0);
    EXPECT_EQ(menu_.game_options[1].version_index, 0);
    EXPECT_EQ(menu_.game_options[4].language, 20);
    // The presentation mode is shared by the whole launcher, so after loading each slot must agree
    // with the menu.
    for (const M12GameOptions &slot : menu_.game_options) EXPECT_EQ(slot.presentation_mode, menu_.presentation_mode);

    write_settings([](M12Config &c) { c.ui_scale = 0; });
    build();
    EXPECT_EQ(menu_.ui_scale, 100);
    ASSERT_EQ(m12_save_config(&menu_), 1);
    const M12Config cfg = saved();
    // Saving writes the corrected values, so the file now has 1 and 100 where it was given 2 and
    // 120.
    EXPECT_EQ(cfg.game_speed[2], 1);
    EXPECT_EQ(cfg.game_speed_multiplier, 100);
    // Keys the launcher does not hold keep their file values.
    EXPECT_EQ(cfg.game_god_mode[3], 1);
    // This value comes from the first edit and has outlived a second edit, a new menu and a save.
    // Saving therefore has to start from the stored settings and replace only what the launcher
    // holds.
    EXPECT_EQ(cfg.cloud_sync_policy, 2);
    EXPECT_EQ(m12_save_config(nullptr), 0);
}

TEST_F(LauncherSettings, WithNoFolderAnywhereTheDefaultOriginalsFolderIsSaved) {
    write_settings([](M12Config &c) { std::snprintf(c.data_dir, sizeof c.data_dir, "./."); });
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    // build() would hand over the temporary folder as the data folder, so the menu is initialised
    // directly with none.
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, &options);
    // With both of the menu's folders emptied, only the stored "./." is left. It counts as no
    // folder, so the default one is saved in its place.
    menu_.data_dir[0] = '\0';
    menu_.asset_status.data_dir[0] = '\0';
    ASSERT_EQ(m12_save_config(&menu_), 1);
    char fallback[FSP_PATH_MAX];
    ASSERT_EQ(FSP_GetDefaultOriginalsDir(fallback, sizeof fallback), 1);
    EXPECT_STREQ(saved().data_dir, fallback);
    // The launcher's own folder wins, written with forward separators.
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s\\games", dir_.path().c_str());
    ASSERT_EQ(m12_save_config(&menu_), 1);
    // The file still held the default folder from the save before; the menu's folder replaces it,
    // its backslash turned into a slash.
    EXPECT_EQ(std::string(saved().data_dir), dir_.path() + "/games");
}

TEST_F(LauncherSettings, SmoothTurnPanNeedsAModernPresentation) {
    // The switch and the presentation are each tried without the other; the variables are set only
    // when both are right.
    const struct {
        int32_t pan, presentation;
        bool set;
    } cases[] = {{1, 0, false}, {1, 2, true}, {0, 2, false}};
    for (const auto &c : cases) {
        // Stale values make both outcomes visible: the initialisation has to overwrite them with 1
        // or remove them. Variables unset from the start would pass the removal cases by
        // themselves.
        PLAT_setenv("GLIMMERAK_TK1_V2_SMOOTH_TURN_PAN", "stale", 1);
        PLAT_setenv("GLIMMERAK_TK1_V2_PHASE5", "stale", 1);
        write_settings([&](M12Config &cfg) {
            cfg.tk1_v2_smooth_turn_pan_enabled = c.pan;
            cfg.presentation_mode_index = c.presentation;
        });
        build();
        const char *pan = PLAT_getenv("GLIMMERAK_TK1_V2_SMOOTH_TURN_PAN");
        const char *phase = PLAT_getenv("GLIMMERAK_TK1_V2_PHASE5");
        if (c.set) {
            EXPECT_STREQ(pan, "1");
            EXPECT_STREQ(phase, "1");
        } else {
            EXPECT_EQ(pan, nullptr) << c.pan << " " << c.presentation;
            EXPECT_EQ(phase, nullptr);
        }
    }
    // The environment belongs to the whole process, so both variables are removed here even if a
    // check above failed.
    PLAT_unsetenv("GLIMMERAK_TK1_V2_SMOOTH_TURN_PAN");
    PLAT_unsetenv("GLIMMERAK_TK1_V2_PHASE5");
}

TEST_F(LauncherSettings, RuntimeOptionsForALaunch) {
    menu_.game_options[2].cheats = 0;
    menu_.game_options[2].speed = 2;
    menu_.game_options[2].language = 5;
    menu_.session_timer_index = 3;
    menu_.minimap_size = 10;
    // Left uninitialised and reused by the calls below, so each export has to write the fields
    // that are checked after it.
    M12LauncherRuntimeOptions out;
    M12_StartupMenu_ExportLauncherRuntimeOptions(&menu_, 2, &out);
    EXPECT_EQ(out.language, 5);
    // The slot still holds speed 2. The export applies the cheats rule again, so a value changed
    // after loading cannot slip through.
    EXPECT_EQ(out.speed, 1);
    EXPECT_EQ(out.session_timer_minutes, 60);
    // A minimap size of 10 is raised to 64 on the way out.
    EXPECT_EQ(out.minimap_size, 64);
    M12_StartupMenu_ExportLauncherRuntimeOptions(&menu_, 7, &out);
    EXPECT_EQ(out.language, 0);
    // There is no slot 7, so the language goes back from 5 to 0, while the timer belongs to the
    // menu and is still exported.
    EXPECT_EQ(out.session_timer_index, 3);
    M12_StartupMenu_ExportLauncherRuntimeOptions(nullptr, 2, &out);
    // Without a menu the target is still filled: the 3 left by the call before becomes 0.
    EXPECT_EQ(out.session_timer_index, 0);
    // A null target has to be accepted; the check is simply that the call returns.
    M12_StartupMenu_ExportLauncherRuntimeOptions(&menu_, 2, nullptr);
}

}  // namespace

/*
 * Checks the settings file from load to save on real files in a temporary folder, with the
 * environment pinned by the fixture. Many cases write a few lines, load them and compare one
 * field, then read the file again, because a load can itself rewrite it: it creates a missing
 * file, migrates an old layout, fills in a data folder or updates the automatic language. The load
 * result tells whether settings were read; a 0 can still come with a record full of defaults.
 * Later cases cover what must not be lost, such as unreadable files and saves that fail half-way.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/settings/config_m12.h"
#include "support/test_support.h"

namespace {

using gktest::TempDir;

// The newline at the end of a file adds no empty entry, so the size of the result is the number of
// lines, the header included.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string read_text(const std::string &path) {
    std::string text;
    gktest::read_file(path, &text);
    return text;
}

// The value part of the first "key = value" line of a settings text, or
// "<missing>".
std::string value_of(const std::string &text, const std::string &key) {
    for (const std::string &line : split_lines(text)) {
        // The match is anchored at the line start and includes " = ", so a key that is merely the
        // beginning of a longer one is not taken. The added 3 skips that separator: "window_width
        // = 960" gives 960, while a text value keeps its quotes.
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    }
    return "<missing>";
}

// The settings file of every test lives in its own temporary folder, and
// nothing from the developer's session (language, data folders, fonts) can
// change what a load produces.
class ConfigM12 : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("startup-menu.toml");
        originals_ = dir_.file("originals");
        setenv("GLIMMERAK_CONFIG_PATH", path_.c_str(), 1);
        setenv("GLIMMERAK_ORIGINALS_DIR", originals_.c_str(), 1);
        // The automatic language would otherwise depend on the machine; en is launcher index 0.
        setenv("LANGUAGE", "en", 1);
        for (const char *name : {"GLIMMERAK_DATA", "GLIMMERAK_UI_FONT", "LC_ALL", "LC_MESSAGES",
                                 "LANG", "XDG_CONFIG_HOME"}) {
            unsetenv(name);
        }
    }
    // The environment belongs to the whole process, so what a test set must not reach the next
    // one.
    void TearDown() override {
        for (const char *name :
             {"GLIMMERAK_CONFIG_PATH", "GLIMMERAK_ORIGINALS_DIR", "GLIMMERAK_DATA",
              "GLIMMERAK_UI_FONT", "LANGUAGE", "XDG_CONFIG_HOME"}) {
            unsetenv(name);
        }
    }

    // A settings file made of the header and the given lines. The layout
    // version and an explicit language are included so that only the lines
    // under test decide what a load changes.
    void write_settings(const std::vector<std::string> &lines, bool settled = true) {
        std::string text = std::string(M12_CONFIG_HEADER_LINE) + "\n";
        // These two lines come first, so a test can still override them: of several readable lines
        // for a key the last one counts.
        if (settled) text += "layout_migration_version = 2\nlanguage_explicit = 1\n";
        for (const std::string &line : lines) text += line + "\n";
        // ASSERT_TRUE works because the helper returns void, and a failure leaves just this
        // helper, not the calling test.
        ASSERT_TRUE(gktest::write_file(path_, text));
    }

    M12Config load_expecting_read() {
        M12Config config;
        // EXPECT is used because ASSERT cannot return from a function with a result. The load may
        // also have rewritten the file by the time this returns.
        EXPECT_EQ(M12_Config_Load(&config, nullptr), 1);
        return config;
    }

    TempDir dir_;
    std::string path_;
    std::string originals_;
};

// Every line of a written file, in order; the per-title block is expanded
// by the test itself.
std::vector<std::string> expected_key_order() {
    std::vector<std::string> keys = {
        "language_index", "language_explicit", "presentation_mode_index", "graphics_index",
        "presentation_mode", "renderer_backend_index", "window_mode_index", "scale_mode_index",
        "display_aspect_mode", "integer_scaling", "layout_migration_version",
        "scaling_filter_index", "vsync_index", "show_fps_overlay", "wasd_movement_enabled",
        "input_mode_index", "touch_controls_index", "movement_mode_index",
        "viewport_style_index", "debug_overlay_index", "developer_gates_index", "window_width",
        "window_height", "audio_master_volume", "audio_music_volume", "audio_sfx_volume",
        "audio_muted", "display_brightness", "audio_device_name", "game_speed_multiplier",
        "minimap_enabled", "minimap_size", "minimap_corner", "auto_map_enabled",
        "combat_log_enabled", "combat_log_max_lines"};
    const char *per_title[] = {"use_patch",        "architecture_index", "version_index",
                               "language_index",   "cheats_enabled",     "god_mode",
                               "infinite_mana",    "infinite_stamina",   "speed",
                               "aspect_ratio",     "resolution"};
    // Five slots of eleven names give 55 lines, from game_0_use_patch to game_4_resolution, with
    // the names of one slot kept together.
    for (int slot = 0; slot < 5; ++slot) {
        for (const char *name : per_title) {
            keys.push_back("game_" + std::to_string(slot) + "_" + name);
        }
    }
    // unicode_font_path and artpack_path stand here twice because the written file repeats them;
    // removing a duplicate breaks the line count and the position of the keys after it.
    const char *rest[] = {
        "font_scale", "high_contrast", "colorblind_mode", "auto_pause", "control_scheme",
        "theme_index", "bg_animation_preset", "tk1_v2_scale_percent",
        "tk1_v2_smoothing_enabled", "tk1_v2_dynamic_lighting_enabled",
        "tk1_v2_accessibility_touch_enabled", "tk1_v2_aspect_mode",
        "tk1_v2_smooth_turn_pan_enabled", "tk1_v2_crt_scanlines_enabled",
        "tk1_v2_crt_scanline_strength", "tk1_v2_palette_correction_enabled",
        "tk1_v2_palette_gamma", "tk1_v2_palette_brightness", "tk1_v2_palette_contrast",
        "tk1_v2_dither_cleanup_enabled", "tk1_v2_sharpening_enabled",
        "tk1_v2_sharpening_strength", "tk1_v2_phosphor_persistence_enabled",
        "tk1_v2_phosphor_decay", "tk1_v2_color_preset", "tk1_v2_pixel_grid_enabled",
        "tk1_v2_pixel_grid_intensity", "tk1_v2_motion_blur_enabled",
        "tk1_v2_motion_blur_strength", "rqz_v2_scale_percent", "rqz_v2_bilinear_enabled",
        "rqz_v2_crt_scanlines_enabled", "rqz_v2_crt_scanline_strength",
        "rqz_v2_palette_correction_enabled", "rqz_v2_dither_cleanup_enabled",
        "veskar_v2_scale_percent", "veskar_v2_bilinear_enabled",
        "veskar_v2_crt_scanlines_enabled", "veskar_v2_crt_scanline_strength",
        "veskar_v2_palette_correction_enabled", "veskar_v2_dither_cleanup_enabled",
        "soundtrack_mode", "custom_music_path", "unicode_font_path", "ambient_enabled",
        "ambient_volume", "ui_scale", "unicode_font_path", "quick_resume_enabled",
        "artpack_path", "retroachievements_enabled", "retroachievements_hardcore",
        "retroachievements_username", "retroachievements_token", "retroachievements_endpoint",
        "session_timer_index", "custom_dungeon_path", "screenshot_path", "streamer_mode",
        "cloud_sync_enabled", "cloud_sync_policy", "cloud_sync_dir",
        "v22_modern_assets_installed", "artpack_path", "data_dir", "last_save_path"};
    for (const char *key : rest) keys.push_back(key);
    return keys;
}

TEST_F(ConfigM12, MissingFileGetsDefaultsWrittenWithEveryKeyInOrder) {
    M12Config config;
    // 0 means that no settings were read, although the record has been filled and the file
    // written.
    EXPECT_EQ(M12_Config_Load(&config, nullptr), 0);

    M12Config defaults;
    M12_Config_SetDefaults(&defaults);
    // The one field that differs from plain defaults: an unset data folder is
    // never possible here, the default originals folder stands.
    EXPECT_EQ(std::string(config.data_dir), originals_);
    EXPECT_EQ(std::memcmp(&config, &defaults, sizeof config), 0);

    std::vector<std::string> lines = split_lines(read_text(path_));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "# Glimmerak startup menu config");
    std::vector<std::string> keys = expected_key_order();
    // The extra line is the header. The sizes are asserted before the loop because keys[i] and
    // lines[i + 1] are indexed together.
    ASSERT_EQ(lines.size(), keys.size() + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find(" = ")), keys[i]) << "line " << i + 1;
    }
    std::string text = read_text(path_);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // A few defaults as the file spells them.
    EXPECT_EQ(value_of(text, "presentation_mode"), "\"v1-original\"");
    EXPECT_EQ(value_of(text, "window_width"), "960");
    EXPECT_EQ(value_of(text, "scale_mode_index"), "4");
    EXPECT_EQ(value_of(text, "tk1_v2_palette_gamma"), "220");
    EXPECT_EQ(value_of(text, "retroachievements_hardcore"), "1");
    EXPECT_EQ(value_of(text, "data_dir"), "\"" + originals_ + "\"");

    // The written file reads back as exactly the same record.
    M12Config again = load_expecting_read();
    EXPECT_EQ(std::memcmp(&again, &config, sizeof config), 0);
    // A second load must find nothing to migrate, resolve or clean up, otherwise the text would
    // change here.
    EXPECT_EQ(read_text(path_), text);
}

TEST_F(ConfigM12, DefaultPathFollowsTheConfigFolder) {
    // The explicit path outranks the folder rules, so it has to go before they can be seen.
    unsetenv("GLIMMERAK_CONFIG_PATH");
    M12Config config;
    M12_Config_SetDefaults(&config);
    EXPECT_EQ(std::string(M12_Config_GetPath(&config)),
              gktest::home_dir() + "/.config/Glimmerak/startup-menu.toml");

    std::string xdg = dir_.file("xdg");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    // SetDefaults puts the path into the record, so it has to run again after the environment
    // changes.
    M12_Config_SetDefaults(&config);
    EXPECT_EQ(std::string(M12_Config_GetPath(&config)), xdg + "/Glimmerak/startup-menu.toml");
    // The folder is created by the first load.
    EXPECT_EQ(M12_Config_Load(&config, nullptr), 0);
    EXPECT_TRUE(gktest::file_exists(xdg + "/Glimmerak/startup-menu.toml"));

    EXPECT_STREQ(M12_Config_GetPath(nullptr), "startup-menu.toml");
}

TEST_F(ConfigM12, OverlongConfigPathDisablesLoadAndSave) {
    // A path of more than 600 bytes does not fit config_path. It is dropped whole instead of cut,
    // since a cut path would name some other file.
    std::string long_path = dir_.path() + "/" + std::string(600, 'p');
    setenv("GLIMMERAK_CONFIG_PATH", long_path.c_str(), 1);
    M12Config config;
    M12_Config_SetDefaults(&config);
    EXPECT_EQ(config.config_path[0], '\0');
    EXPECT_STREQ(M12_Config_GetPath(&config), "startup-menu.toml");
    EXPECT_EQ(M12_Config_Load(&config, nullptr), 0);
    EXPECT_EQ(M12_Config_Save(&config), 0);
    // GetPath still answers with the bare name, so this makes sure that neither load nor save used
    // it to drop a file into the working folder.
    EXPECT_FALSE(gktest::file_exists("startup-menu.toml"));
}

struct ClampCase {
    const char *line;
    int32_t M12Config::*field;
    int32_t expected;
};

TEST_F(ConfigM12, ValuesAreClampedOrReplacedKeyByKey) {
    // Three kinds of repair show here. Ranges move a value to the nearest limit: minimap_size 10
    // becomes 64 and 9000 becomes 256. Choices fall back to a fixed one: display_aspect_mode -1
    // and 7 both become 2, and minimap_corner 4 becomes 0. ui_scale goes up to the next step: 120
    // becomes 150 and 151 becomes 200. A value on a step stays, as ui_scale 150 does.
    const ClampCase cases[] = {
        {"game_speed_multiplier = 120", &M12Config::game_speed_multiplier, 100},
        {"game_speed_multiplier = 150", &M12Config::game_speed_multiplier, 150},
        {"game_speed_multiplier = 0", &M12Config::game_speed_multiplier, 100},
        {"display_aspect_mode = -1", &M12Config::display_aspect_mode, 2},
        {"display_aspect_mode = 7", &M12Config::display_aspect_mode, 2},
        {"display_aspect_mode = 4", &M12Config::display_aspect_mode, 4},
        {"ui_scale = 0", &M12Config::ui_scale, 100},
        {"ui_scale = 120", &M12Config::ui_scale, 150},
        {"ui_scale = 150", &M12Config::ui_scale, 150},
        {"ui_scale = 151", &M12Config::ui_scale, 200},
        {"tk1_v2_aspect_mode = 2", &M12Config::tk1_v2_aspect_mode, 0},
        {"tk1_v2_aspect_mode = 1", &M12Config::tk1_v2_aspect_mode, 1},
        {"minimap_corner = 4", &M12Config::minimap_corner, 0},
        {"minimap_corner = -1", &M12Config::minimap_corner, 0},
        {"minimap_corner = 3", &M12Config::minimap_corner, 3},
        {"minimap_size = 10", &M12Config::minimap_size, 64},
        {"minimap_size = 9000", &M12Config::minimap_size, 256},
        {"colorblind_mode = -5", &M12Config::colorblind_mode, 0},
        {"colorblind_mode = 9", &M12Config::colorblind_mode, 3},
        {"control_scheme = 2", &M12Config::control_scheme, 0},
        {"display_brightness = 10", &M12Config::display_brightness, 50},
        {"display_brightness = 151", &M12Config::display_brightness, 150},
        {"font_scale = 0", &M12Config::font_scale, 1},
        {"font_scale = 4", &M12Config::font_scale, 3},
        {"combat_log_max_lines = 49", &M12Config::combat_log_max_lines, 50},
        {"combat_log_max_lines = 501", &M12Config::combat_log_max_lines, 500},
        {"theme_index = 4", &M12Config::theme_index, 3},
        {"bg_animation_preset = -1", &M12Config::bg_animation_preset, 0},
        {"soundtrack_mode = 3", &M12Config::soundtrack_mode, 2},
        {"ambient_volume = 101", &M12Config::ambient_volume, 100},
        {"session_timer_index = 5", &M12Config::session_timer_index, 4},
        {"tk1_v2_scale_percent = 99", &M12Config::tk1_v2_scale_percent, 100},
        {"tk1_v2_palette_gamma = 79", &M12Config::tk1_v2_palette_gamma, 80},
        {"tk1_v2_palette_gamma = 261", &M12Config::tk1_v2_palette_gamma, 260},
        {"tk1_v2_palette_brightness = -51", &M12Config::tk1_v2_palette_brightness, -50},
        {"tk1_v2_palette_contrast = 51", &M12Config::tk1_v2_palette_contrast, 50},
        {"tk1_v2_color_preset = 7", &M12Config::tk1_v2_color_preset, 6},
        {"rqz_v2_scale_percent = 401", &M12Config::rqz_v2_scale_percent, 400},
        {"veskar_v2_crt_scanline_strength = 101", &M12Config::veskar_v2_crt_scanline_strength,
         100},
        // Switches become 0 or 1; plain integers keep any value.
        {"integer_scaling = 5", &M12Config::integer_scaling, 1},
        {"retroachievements_hardcore = 0", &M12Config::retroachievements_hardcore, 0},
        {"streamer_mode = -3", &M12Config::streamer_mode, 1},
        {"audio_muted = 7", &M12Config::audio_muted, 7},
        {"window_width = -3", &M12Config::window_width, -3},
        {"cloud_sync_policy = 99", &M12Config::cloud_sync_policy, 99},
        {"renderer_backend_index = 42", &M12Config::renderer_backend_index, 42},
    };
    for (const ClampCase &c : cases) {
        write_settings({c.line});
        M12Config config = load_expecting_read();
        EXPECT_EQ(config.*c.field, c.expected) << c.line;
    }
}

struct PerTitleCase {
    std::vector<std::string> lines;
    int32_t (M12Config::*array)[M12_CONFIG_GAME_SLOTS];
    int slot;
    int32_t expected;
};

TEST_F(ConfigM12, PerTitleLinesNeedAKnownSlotAndName) {
    // Rows that must be refused expect 0 in a slot where a wrong reading might land: game_5_speed
    // looks at slot 4, the last one, and game_-1_speed at slot 0. god_mode is a switch and turns 7
    // into 1, while cheats_enabled keeps 7. The line with fast is not a number and leaves the
    // earlier 2.
    const PerTitleCase cases[] = {
        {{"game_2_cheats_enabled = 7"}, &M12Config::game_cheats_enabled, 2, 7},
        {{"game_2_use_patch = 3"}, &M12Config::game_use_patch, 2, 3},
        {{"game_2_god_mode = 7"}, &M12Config::game_god_mode, 2, 1},
        {{"game_4_resolution = 9"}, &M12Config::game_resolution, 4, 9},
        {{"game_0_speed = 2"}, &M12Config::game_speed, 0, 2},
        {{"game_1_speed = 2", "game_1_speed = fast"}, &M12Config::game_speed, 1, 2},
        {{"game_5_speed = 2"}, &M12Config::game_speed, 4, 0},
        {{"game_-1_speed = 2"}, &M12Config::game_speed, 0, 0},
        {{"game_1_speedy = 2"}, &M12Config::game_speed, 1, 0},
        {{"game_1_speed extra = 2"}, &M12Config::game_speed, 1, 0},
        {{"game__speed = 2"}, &M12Config::game_speed, 0, 0},
    };
    for (const PerTitleCase &c : cases) {
        write_settings(c.lines);
        M12Config config = load_expecting_read();
        EXPECT_EQ((config.*c.array)[c.slot], c.expected) << c.lines[0];
        // A line for one slot must leave its neighbours at their default, which is 0 for the
        // arrays used here.
        for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
            if (slot != c.slot) {
                EXPECT_EQ((config.*c.array)[slot], 0) << c.lines[0] << " slot " << slot;
            }
        }
    }
}

TEST_F(ConfigM12, SwitchesAreWrittenAsZeroOrOne) {
    M12Config config;
    M12_Config_SetDefaults(&config);
    // A save normalises what a load lets through: audio_muted = 7 is kept by the load but written
    // as 1. A tk1_v2_aspect_mode of 7 goes to 0 instead, because it is a choice with a fallback
    // and not a switch.
    config.audio_muted = 7;
    config.integer_scaling = 5;
    config.tk1_v2_aspect_mode = 7;
    config.game_god_mode[3] = -2;
    config.game_cheats_enabled[3] = 7;  // a plain integer: written as held
    config.window_width = -3;
    ASSERT_EQ(M12_Config_Save(&config), 1);
    std::string text = read_text(path_);
    EXPECT_EQ(value_of(text, "audio_muted"), "1");
    EXPECT_EQ(value_of(text, "integer_scaling"), "1");
    EXPECT_EQ(value_of(text, "tk1_v2_aspect_mode"), "0");
    EXPECT_EQ(value_of(text, "game_3_god_mode"), "1");
    EXPECT_EQ(value_of(text, "game_3_cheats_enabled"), "7");
    EXPECT_EQ(value_of(text, "window_width"), "-3");
}

// A row may hold two lines for one key: the first gives a recognisable value, the second shows
// whether it is replaced.
struct KeepCase {
    std::vector<std::string> lines;
    int32_t M12Config::*field;
    int32_t expected;
};

TEST_F(ConfigM12, UnreadableValueKeepsThePreviousValue) {
    // A number must fill the whole value, so 12x, 0x400 and a number followed by a comment are not
    // read. 4294968256 is 2^32 + 960 and does not fit the 32-bit field. An expected 960 is the
    // default width; when 12x follows a readable 1000, the 1000 stays.
    const KeepCase cases[] = {
        {{"window_width = 1000", "window_width = 12x"}, &M12Config::window_width, 1000},
        {{"window_width = 960 # comment"}, &M12Config::window_width, 960},
        {{"window_width = 1200 # comment"}, &M12Config::window_width, 960},
        {{"window_width ="}, &M12Config::window_width, 960},
        {{"window_width = 4294968256"}, &M12Config::window_width, 960},
        {{"window_width = 0x400"}, &M12Config::window_width, 960},
        {{"minimap_size = 100", "minimap_size = big"}, &M12Config::minimap_size, 100},
        // The last readable line wins.
        {{"window_width = 1000", "window_width = 1100"}, &M12Config::window_width, 1100},
        // White space around key and value does not matter; case does.
        {{"  window_width=1200\t"}, &M12Config::window_width, 1200},
        {{"Window_Width = 1200"}, &M12Config::window_width, 960},
        {{"#window_width = 1200"}, &M12Config::window_width, 960},
        {{"window_width 1200"}, &M12Config::window_width, 960},
        // This switch alone turns off on a bad value instead of keeping it.
        {{"v22_modern_assets_installed = 1", "v22_modern_assets_installed = yes"},
         &M12Config::v22_modern_assets_installed, 0},
        {{"v22_modern_assets_installed = 1"}, &M12Config::v22_modern_assets_installed, 1},
    };
    for (const KeepCase &c : cases) {
        write_settings(c.lines);
        M12Config config = load_expecting_read();
        EXPECT_EQ(config.*c.field, c.expected) << c.lines[0];
    }
}

struct StringCase {
    std::vector<std::string> lines;
    std::string expected_device;
};

TEST_F(ConfigM12, StringValuesMustBeCompleteQuotedStrings) {
    // 127 bytes and the terminator fill the 128-byte field exactly.
    const std::string fits(127, 'd');
    // Two limits apply. A text of 512 bytes does not fit the 512-byte buffer with its terminator,
    // so the line is refused and dev stays. A text of 130 bytes passes the buffer and is then cut
    // to its first 127. Text without quotes or without the closing quote is refused like an
    // unreadable number.
    const StringCase cases[] = {
        {{"audio_device_name = \"USB Audio\""}, "USB Audio"},
        {{"audio_device_name = \"dev\"", "audio_device_name = unquoted"}, "dev"},
        {{"audio_device_name = \"dev\"", "audio_device_name = \"unterminated"}, "dev"},
        {{"audio_device_name = \"dev\"", "audio_device_name = \"" + std::string(512, 'x') + "\""},
         "dev"},
        // Through the 512-byte buffer, then cut to the 128-byte field.
        {{"audio_device_name = \"" + fits + "XYZ\""}, fits},
        {{"audio_device_name = \"a \\\"b\\\" \\\\c\""}, "a \"b\" \\c"},
        {{"audio_device_name = \"dev\" # trailing text is ignored"}, "dev"},
        {{"audio_device_name = \"\""}, ""},
    };
    for (const StringCase &c : cases) {
        write_settings(c.lines);
        M12Config config = load_expecting_read();
        EXPECT_EQ(std::string(config.audio_device_name), c.expected_device) << c.lines.back();
    }
}

TEST_F(ConfigM12, TailOfAnOverlongLineIsNotReadAsASetting) {
    // The first 1023 bytes end inside an open quote; the tail would look like
    // a line of its own.
    std::string head = "screenshot_path = \"";
    // The filler makes the first part exactly 1023 bytes long, which is what a 1024-byte line
    // buffer takes at once, so audio_device_name starts right where a second read would.
    std::string line = head + std::string(1023 - head.size(), 'a') + "audio_device_name = \"evil\"";
    write_settings({line, "window_width = 1111"});
    M12Config config = load_expecting_read();
    EXPECT_STREQ(config.audio_device_name, "");
    // The first part has no closing quote, so it counts as an incomplete string and changes
    // nothing.
    EXPECT_STREQ(config.screenshot_path, "");
    // The line after the overlong one is read again, so skipping ends at the real line end.
    EXPECT_EQ(config.window_width, 1111);
}

struct ModeCase {
    std::vector<std::string> lines;
    int32_t expected;
};

TEST_F(ConfigM12, PresentationModeIsReadByName) {
    // Case and surrounding spaces do not matter, the quotes may be missing, and an underscore
    // stands for a dash: V2_Filtered is mode 1 and UPSCALED mode 2. A name the reader does not
    // know, such as modern or v2_0, leaves the mode from the index lines. Between
    // presentation_mode_index and graphics_index the later line wins.
    const ModeCase cases[] = {
        // The written names of modes 1-3 are not read; the index lines decide.
        {{"presentation_mode_index = 3", "presentation_mode = \"v2.1-upscaled\""}, 3},
        {{"presentation_mode_index = 3", "presentation_mode = UPSCALED"}, 2},
        {{"presentation_mode = \"V2_Filtered\""}, 1},
        {{"presentation_mode_index = 2", "presentation_mode = \"v2_0\""}, 2},  // v2-0: no name
        {{"presentation_mode = \"  modern_3d  \""}, 3},
        {{"presentation_mode = v2-enhanced-2d"}, 2},
        {{"presentation_mode_index = 2", "presentation_mode = \"v1-original\""}, 0},
        {{"presentation_mode_index = 2", "presentation_mode ="}, 2},
        {{"presentation_mode_index = 2", "presentation_mode = \"v3"}, 2},
        {{"presentation_mode_index = 2", "presentation_mode = modern"}, 2},
        {{"presentation_mode_index = 2", "presentation_mode = \"" + std::string(64, 'v') + "\""},
         2},
        {{"graphics_index = 1"}, 1},
        {{"presentation_mode_index = 3", "graphics_index = 1"}, 1},
    };
    for (const ModeCase &c : cases) {
        write_settings(c.lines);
        M12Config config = load_expecting_read();
        EXPECT_EQ(config.presentation_mode_index, c.expected) << c.lines.back();
    }

    const char *written[] = {"\"v1-original\"", "\"v2.0-filtered\"", "\"v2.1-upscaled\"",
                             "\"v2.2-modern\"", "\"v1-original\""};
    // 9 is not a known mode; it is written with the name of mode 0 while graphics_index still says
    // 9.
    const int32_t modes[] = {0, 1, 2, 3, 9};
    for (int i = 0; i < 5; ++i) {
        M12Config config;
        M12_Config_SetDefaults(&config);
        config.presentation_mode_index = modes[i];
        ASSERT_EQ(M12_Config_Save(&config), 1);
        std::string text = read_text(path_);
        EXPECT_EQ(value_of(text, "presentation_mode"), written[i]) << modes[i];
        // The numeric lines precede presentation_mode in the file, so a name the reader knows has
        // the last word. The written names of modes 1 to 3 are not among those, and for them the
        // number stands.
        EXPECT_EQ(value_of(text, "graphics_index"), std::to_string(modes[i]));
        // "v1-original" is a name the reader knows, so an unknown mode comes
        // back as 0.
        EXPECT_EQ(load_expecting_read().presentation_mode_index, modes[i] == 9 ? 0 : modes[i]);
    }
}

struct MigrationCase {
    const char *version_line;  // nullptr: no layout_migration_version line
    // These three are the values in the file; the want_ fields are what the load must make of
    // them.
    int32_t scale, aspect, integer;
    int32_t want_scale, want_aspect, want_integer;
    bool rewritten;
};

TEST_F(ConfigM12, LayoutMigrationRunsOnceAndRewritesTheFile) {
    // Without a version, or with 0 or less, scale modes 0 to 3 become 4, and the aspect mode and
    // integer scaling are reset to 2 and 0. From version 1 just the scale changes: 2, 0, 1 becomes
    // 4, 0, 1. Version 2 or later changes nothing and the file is not rewritten.
    const MigrationCase cases[] = {
        {nullptr, 2, 0, 1, 4, 2, 0, true},
        {"layout_migration_version = 0", 0, 1, 1, 4, 2, 0, true},
        {"layout_migration_version = -4", 3, 1, 1, 4, 2, 0, true},
        {"layout_migration_version = 1", 2, 0, 1, 4, 0, 1, true},
        {"layout_migration_version = 2", 2, 0, 1, 2, 0, 1, false},
        {"layout_migration_version = 7", 1, 0, 1, 1, 0, 1, false},
        // Scale modes outside 0-3 (negative ones too) are left alone, but the
        // version still moves on.
        {nullptr, 5, 0, 1, 5, 0, 1, true},
        {nullptr, -1, 0, 1, -1, 0, 1, true},
    };
    for (const MigrationCase &c : cases) {
        // language_explicit is given so that the automatic language cannot be what rewrites the
        // file.
        std::vector<std::string> lines = {"language_explicit = 1",
                                          "scale_mode_index = " + std::to_string(c.scale),
                                          "display_aspect_mode = " + std::to_string(c.aspect),
                                          "integer_scaling = " + std::to_string(c.integer)};
        if (c.version_line) lines.push_back(c.version_line);
        // The helper's own lines would declare version 2 and hide the migration in the rows
        // without a version line.
        write_settings(lines, /*settled=*/false);
        std::string before = read_text(path_);

        M12Config config = load_expecting_read();
        std::string label = c.version_line ? c.version_line : "(no version)";
        EXPECT_EQ(config.scale_mode_index, c.want_scale) << label;
        EXPECT_EQ(config.display_aspect_mode, c.want_aspect) << label;
        EXPECT_EQ(config.integer_scaling, c.want_integer) << label;
        std::string after = read_text(path_);
        EXPECT_EQ(after != before, c.rewritten) << label;
        if (c.rewritten) {
            EXPECT_EQ(config.layout_migration_version, 2) << label;
            // The new version has to reach the file too, or the migration would run again at the
            // next load and override a scale mode the user picked since.
            EXPECT_EQ(value_of(after, "layout_migration_version"), "2") << label;
            EXPECT_EQ(value_of(after, "scale_mode_index"), std::to_string(c.want_scale));
            // Migrated once: the next load changes nothing.
            load_expecting_read();
            EXPECT_EQ(read_text(path_), after) << label;
        }
    }
}

TEST_F(ConfigM12, UnknownKeysVanishAtTheNextSave) {
    write_settings({"mystery_key = 5", "game_5_speed = 1", "game_0_turbo = 3",
                    "# a comment of the user", "", "no equals sign here", "window_width = 1000"});
    // The record has no place for unknown lines, and a save rebuilds the file from the record
    // instead of editing it, so nothing else can be written back.
    M12Config config = load_expecting_read();
    ASSERT_EQ(M12_Config_Save(&config), 1);
    std::string text = read_text(path_);
    EXPECT_EQ(text.find("mystery_key"), std::string::npos);
    EXPECT_EQ(text.find("game_5_"), std::string::npos);
    EXPECT_EQ(text.find("turbo"), std::string::npos);
    EXPECT_EQ(text.find("a comment of the user"), std::string::npos);
    EXPECT_EQ(value_of(text, "window_width"), "1000");
    // Keys that were not in the input are written with their current values, so the line count is
    // the full one again.
    EXPECT_EQ(split_lines(text).size(), expected_key_order().size() + 1);
}

TEST_F(ConfigM12, AllInRangeValuesSurviveSaveAndLoad) {
    M12Config config;
    M12_Config_SetDefaults(&config);
    config.language_index = 17;
    // Without this the load would replace index 17 with the system language.
    config.language_explicit = 1;
    config.presentation_mode_index = 2;
    config.window_mode_index = 2;
    config.display_aspect_mode = 3;
    config.integer_scaling = 1;
    config.window_width = 1280;
    config.window_height = 720;
    config.audio_muted = 1;
    config.display_brightness = 120;
    config.game_speed_multiplier = 200;
    config.minimap_size = 200;
    config.ui_scale = 150;
    config.tk1_v2_aspect_mode = 1;
    config.tk1_v2_palette_brightness = -20;
    config.cloud_sync_policy = 3;
    config.v22_modern_assets_installed = 1;
    // Each slot gets its own numbers, such as versions 10 to 14 and resolutions 9 down to 5, so
    // that swapped slots or arrays show up.
    for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
        config.game_architecture_index[slot] = slot + 1;
        config.game_version_index[slot] = 10 + slot;
        config.game_resolution[slot] = 9 - slot;
        config.game_infinite_mana[slot] = slot & 1;
    }
    std::snprintf(config.audio_device_name, sizeof config.audio_device_name, "Speakers \"HD\"");
    // The text is C:\games\media; each backslash is doubled in the file and must come back single.
    std::snprintf(config.data_dir, sizeof config.data_dir, "C:\\games\\media");
    std::snprintf(config.last_save_path, sizeof config.last_save_path, "/s/slot 1.sav");
    std::snprintf(config.retroachievements_token, sizeof config.retroachievements_token, "t0k");
    std::snprintf(config.cloud_sync_dir, sizeof config.cloud_sync_dir, "/sync");
    std::snprintf(config.artpack_path, sizeof config.artpack_path, "/packs/a.gkart");
    std::snprintf(config.unicode_font_path, sizeof config.unicode_font_path, "/f/u.ttf");
    ASSERT_EQ(M12_Config_Save(&config), 1);
    std::string text = read_text(path_);
    EXPECT_EQ(value_of(text, "data_dir"), "\"C:\\\\games\\\\media\"");

    M12Config again = load_expecting_read();
    EXPECT_EQ(std::memcmp(&again, &config, sizeof config), 0);
    EXPECT_EQ(read_text(path_), text);  // nothing to migrate: not rewritten
}

TEST_F(ConfigM12, ControlBytesInStringsNeverAddLines) {
    M12Config config;
    M12_Config_SetDefaults(&config);
    config.language_explicit = 1;
    // Control bytes are dropped, not escaped: the newline, the \r\n, the tab and the 0x7f vanish
    // and leave devwindow_width = 1234x on one line. Written as they are, the text after the
    // newline would be read as a window_width setting.
    std::snprintf(config.audio_device_name, sizeof config.audio_device_name,
                  "dev\nwindow_width = 1234\r\n\tx\x7f");
    std::snprintf(config.last_save_path, sizeof config.last_save_path, "/a\nb");
    ASSERT_EQ(M12_Config_Save(&config), 1);
    std::string text = read_text(path_);
    EXPECT_EQ(split_lines(text).size(), expected_key_order().size() + 1);

    M12Config again = load_expecting_read();
    EXPECT_EQ(again.window_width, 960);
    EXPECT_STREQ(again.audio_device_name, "devwindow_width = 1234x");
    EXPECT_STREQ(again.last_save_path, "/ab");
}

struct DataDirCase {
    const char *stored;
    bool counts_as_set;
};

TEST_F(ConfigM12, DataFoldersMadeOfDotsAreReplacedByTheDefault) {
    // An empty text and paths such as ., ./. or /./ name no folder of their own and count as not
    // set. Plain slashes, .. and a/. count as set, and so does ./media, because a name follows the
    // dot.
    const DataDirCase cases[] = {
        {"", false},   {".", false},       {"./.", false},  {"/./", false},
        {".\\.", false}, {"/", true},      {"//", true},    {"..", true},
        {"a/.", true}, {"./media", true},  {"/srv/x", true},
    };
    for (const DataDirCase &c : cases) {
        std::string escaped;
        for (const char *p = c.stored; *p; ++p) {
            // The file format needs backslashes doubled, so the stored .\. is written as .\\. and
            // read back as meant.
            if (*p == '\\') escaped += '\\';
            escaped += *p;
        }
        write_settings({"data_dir = \"" + escaped + "\""});
        std::string before = read_text(path_);
        M12Config config = load_expecting_read();
        std::string want = c.counts_as_set ? c.stored : originals_;
        EXPECT_EQ(std::string(config.data_dir), want) << "'" << c.stored << "'";
        // A replaced folder is written back at once; a set one is left.
        std::string after = read_text(path_);
        EXPECT_EQ(after != before, !c.counts_as_set) << "'" << c.stored << "'";
        if (!c.counts_as_set) {
            EXPECT_EQ(value_of(after, "data_dir"), "\"" + originals_ + "\"");
        }
    }
}

TEST_F(ConfigM12, DataFolderOverrideIsTheRunsAndTheEnvironmentIsSaved) {
    write_settings({"data_dir = \"/from/file\""});
    std::string before = read_text(path_);

    // No override, no environment: the file's folder, nothing rewritten.
    M12Config config = load_expecting_read();
    EXPECT_STREQ(config.data_dir, "/from/file");
    EXPECT_EQ(read_text(path_), before);

    // An override (the command line's folder) wins over the file for the
    // run, but is not the player's setting: the file keeps its folder, also
    // when the record is saved with another change; a folder the record
    // is then given is saved.
    ASSERT_EQ(M12_Config_Load(&config, "/from/override"), 1);
    EXPECT_STREQ(config.data_dir, "/from/override");
    EXPECT_EQ(read_text(path_), before);
    // An unrelated change makes the save really write, so it can be seen that /from/file and not
    // the override is stored. The record still holds /from/override at this point, so the save has
    // to tell a folder given for the run from one chosen later.
    config.session_timer_index = 2;
    ASSERT_EQ(M12_Config_Save(&config), 1);
    EXPECT_EQ(value_of(read_text(path_), "data_dir"), "\"/from/file\"");
    EXPECT_EQ(value_of(read_text(path_), "session_timer_index"), "2");
    std::snprintf(config.data_dir, sizeof config.data_dir, "%s", "/chosen");
    ASSERT_EQ(M12_Config_Save(&config), 1);
    EXPECT_EQ(value_of(read_text(path_), "data_dir"), "\"/chosen\"");
    write_settings({"data_dir = \"/from/file\""});

    // GLIMMERAK_DATA replaces the stored folder and is saved.
    setenv("GLIMMERAK_DATA", "/from/env", 1);
    config = load_expecting_read();
    EXPECT_STREQ(config.data_dir, "/from/env");
    EXPECT_EQ(value_of(read_text(path_), "data_dir"), "\"/from/env\"");
    // A GLIMMERAK_DATA made of dots does not count.
    setenv("GLIMMERAK_DATA", "./.", 1);
    config = load_expecting_read();
    // /from/env is now the file's own folder, written by the previous load, and not the
    // variable's.
    EXPECT_STREQ(config.data_dir, "/from/env");

    // Nor does it land in a freshly created file, which takes the default.
    std::filesystem::remove(path_);
    // The override goes to the record while the file gets the default folder. GLIMMERAK_DATA still
    // holds ./. and plays no part.
    EXPECT_EQ(M12_Config_Load(&config, "/fresh"), 0);
    EXPECT_STREQ(config.data_dir, "/fresh");
    EXPECT_EQ(value_of(read_text(path_), "data_dir"), "\"" + originals_ + "\"");
}

struct LanguageCase {
    const char *system;
    int32_t launcher_index;
};

TEST_F(ConfigM12, AutomaticLanguageFollowsTheSystemUnlessChosen) {
    // A region or an encoding after the language code does not matter, as in sv_SE and
    // de_DE.UTF-8. el is not among the launcher's languages and falls back to index 0, which is
    // also English.
    const LanguageCase cases[] = {
        {"en", 0}, {"sv_SE", 1}, {"fr", 2},  {"de_DE.UTF-8", 3}, {"ja", 4},  {"zh_CN", 5},
        {"cs", 6}, {"da", 7},    {"es", 8},  {"fi", 9},          {"hu", 10}, {"it", 11},
        {"ko", 12}, {"nl", 13},  {"nb", 14}, {"pl", 15},         {"pt_BR", 16}, {"ru", 17},
        {"tr", 18}, {"id", 19},  {"el", 0},
    };
    for (const LanguageCase &c : cases) {
        setenv("LANGUAGE", c.system, 1);
        EXPECT_EQ(M12_Config_GetAutoLanguageIndex(), c.launcher_index) << c.system;
    }

    setenv("LANGUAGE", "de", 1);
    // language_explicit = 0 marks the index as automatic, so the stored 0 gives way to 3 for
    // German and the load saves it at once.
    write_settings({"language_index = 0", "language_explicit = 0"});
    std::string before = read_text(path_);
    M12Config config = load_expecting_read();
    EXPECT_EQ(config.language_index, 3);
    EXPECT_NE(read_text(path_), before);
    EXPECT_EQ(value_of(read_text(path_), "language_index"), "3");

    // A language the user chose stays, whatever the system says.
    write_settings({"language_index = 8", "language_explicit = 1"});
    before = read_text(path_);
    config = load_expecting_read();
    EXPECT_EQ(config.language_index, 8);
    EXPECT_EQ(read_text(path_), before);
}

// A save that changes nothing leaves the file alone (its time included); a
// changed one replaces it, readable by its owner only, since it holds the
// achievements token.
TEST_F(ConfigM12, SaveRewritesOnlyAChangedFileAndKeepsItPrivate) {
    M12Config config;
    M12_Config_SetDefaults(&config);
    ASSERT_EQ(M12_Config_Save(&config), 1);
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A time far in the past, 1000000 seconds after the epoch, shows a rewrite however fast it
    // follows, where two current times could be equal.
    const struct timespec old_times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), old_times, 0), 0);
    ASSERT_EQ(M12_Config_Save(&config), 1);
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000) << "an unchanged save rewrote the file";

    config.window_width = 1234;
    ASSERT_EQ(M12_Config_Save(&config), 1);
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_NE(st.st_mtim.tv_sec, 1000000);
    EXPECT_EQ(value_of(read_text(path_), "window_width"), "1234");
}

// A save that cannot finish returns 0 and leaves the previous file as it was,
// with no temporary file left behind.
TEST_F(ConfigM12, FailedSaveLeavesTheOldFile) {
    const std::string old_text = std::string(M12_CONFIG_HEADER_LINE) + "\nwindow_width = 1000\n";
    // Matching the beginning of the name also counts temporary files that carry a further suffix.
    const auto leftovers = [&] {
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator(dir_.path()))
            n += e.path().filename().string().rfind("startup-menu.toml.tmp", 0) == 0;
        return n;
    };

    // A full disk, as the file-size limit makes one, stops the write part-way.
    ASSERT_TRUE(gktest::write_file(path_, old_text));
    // An unprivileged process cannot raise a hard limit again once it is lowered, so the limit is
    // set in a child process and the test process keeps writing freely.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Exceeding the limit raises SIGXFSZ, which would end the child; with the signal ignored,
        // the write fails with an error that the save must report.
        signal(SIGXFSZ, SIG_IGN);
        // 512 bytes is less than a full settings text, so the write stops inside it.
        struct rlimit limit = {512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        M12Config config;
        M12_Config_SetDefaults(&config);
        config.window_width = 2000;
        // _exit skips the exit handlers and the output buffers copied from the test process.
        // Status 0 means that the save returned 0, as it should.
        _exit(M12_Config_Save(&config) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save cut short reported success";
    EXPECT_EQ(read_text(path_), old_text);
    EXPECT_EQ(leftovers(), 0);

    {
        ASSERT_TRUE(gktest::write_file(path_, old_text));
        std::string too_long(2000, 'o');
        // A default folder of 2000 bytes is too long to be used, and the record's own is emptied
        // below, so the save has no folder to write and must refuse.
        setenv("GLIMMERAK_ORIGINALS_DIR", too_long.c_str(), 1);
        M12Config config;
        M12_Config_SetDefaults(&config);
        config.window_width = 2000;
        config.data_dir[0] = '\0';
        EXPECT_EQ(M12_Config_Save(&config), 0) << "no data folder can be produced";
        EXPECT_EQ(read_text(path_), old_text);
        EXPECT_EQ(leftovers(), 0);
        // Restored because the record below is filled from the environment again.
        setenv("GLIMMERAK_ORIGINALS_DIR", originals_.c_str(), 1);
    }

    // The parent folder cannot be made because a file is in its way.
    std::string blocked = dir_.file("blocker") + "/sub/startup-menu.toml";
    // blocker is a regular file, so no folder can be made beneath it.
    ASSERT_TRUE(gktest::write_file(dir_.file("blocker"), "x"));
    setenv("GLIMMERAK_CONFIG_PATH", blocked.c_str(), 1);
    M12Config config;
    M12_Config_SetDefaults(&config);
    EXPECT_EQ(M12_Config_Save(&config), 0);
    EXPECT_EQ(read_text(dir_.file("blocker")), "x");
    EXPECT_EQ(M12_Config_Save(nullptr), 0);
}

// An existing settings file that cannot be read is never replaced by the
// defaults: the user's settings are still in it.
TEST_F(ConfigM12, UnreadableExistingFileIsNotOverwritten) {
    // arrange puts the obstacle at path_, and untouched tells whether it is still there. Both are
    // functions because each kind of obstacle needs its own check.
    struct UnreadableCase {
        const char *name;
        std::function<void()> arrange;
        std::function<bool()> untouched;
    };
    // The link points to itself, so opening it fails although the name exists, and is_symlink
    // looks at the link without following it. A load has to tell such an existing name from a
    // missing file, which it would create with the defaults.
    std::vector<UnreadableCase> cases = {
        {"a folder in its place",
         [&] {
             // With a file inside, the folder can neither be swapped for a settings file unnoticed
             // nor be removed as an empty one.
             std::filesystem::create_directory(path_);
             gktest::write_file(path_ + "/keep", "k");
         },
         [&] { return std::filesystem::is_directory(path_) && gktest::file_exists(path_ + "/keep"); }},
        {"a link that loops",
         [&] { std::filesystem::create_symlink(path_, path_); },
         [&] { return std::filesystem::is_symlink(path_); }},
    };
    // Root can read a file whatever its permission bits say, so the case makes sense just for
    // other users.
    if (geteuid() != 0) {
        cases.push_back({"no read permission",
                         [&] {
                             gktest::write_file(path_, "window_width = 1000\n");
                             std::filesystem::permissions(path_, std::filesystem::perms::none);
                         },
                         [&] {
                             std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
                             return read_text(path_) == "window_width = 1000\n";
                         }});
    }
    for (const UnreadableCase &c : cases) {
        c.arrange();
        M12Config config;
        config.window_width = 12345;  // must be reset to the defaults
        EXPECT_EQ(M12_Config_Load(&config, nullptr), 0) << c.name;
        EXPECT_EQ(config.window_width, 960) << c.name;
        EXPECT_FALSE(gktest::file_exists(path_ + ".tmp")) << c.name;
        EXPECT_TRUE(c.untouched()) << c.name;
        // Noting a save path must not replace it either.
        EXPECT_EQ(M12_Config_SetLastSavePath("/saves/q.sav"), 0) << c.name;
        EXPECT_TRUE(c.untouched()) << c.name;
        // Nor may a caller that loads, changes one value and saves (the
        // launcher, the exit save of the window size).
        config.window_width = 1280;
        EXPECT_EQ(M12_Config_Save(&config), 0) << c.name;
        EXPECT_TRUE(c.untouched()) << c.name;
        // Clears the name for the next row, whose folder or link could not be created over it.
        gktest::remove_tree(path_);
    }
}

TEST_F(ConfigM12, TextThatIsNotSettingsIsKeptAsideBeforeTheDefaultsReplaceIt) {
    struct Case {
        const char *name;
        std::string text;
        int loaded;           // what the load returns
        int32_t window_width;  // what it reads
    };
    // Texts with NUL bytes are given with their length, since a plain literal would end at the
    // first NUL. The last row does contain settings: the load returns 1 and uses the 1000, yet the
    // whole original is still kept aside because of its one broken line.
    const Case cases[] = {
        {"binary bytes", std::string("PK\x03\x04\x00\x01\xff garbage\n\x00\x00", 18), 0, 960},
        {"text behind a NUL", std::string("\x00\x00the player's notes\n", 21), 0, 960},
        {"a file of NULs", std::string(64, '\0'), 0, 960},
        {"another program's file", "[window]\nwidth = 1000\n", 0, 960},
        {"only keys this program does not have", "colour = \"red\"\nwidth = 1000\n", 0, 960},
        {"settings with a broken line",
         "layout_migration_version = 2\nwindow_width = 1000\n<<<<<<< mine\n", 1, 1000},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(gktest::write_file(path_, c.text));
        M12Config config;
        EXPECT_EQ(M12_Config_Load(&config, nullptr), c.loaded) << c.name;
        EXPECT_EQ(config.window_width, c.window_width) << c.name;
        EXPECT_EQ(read_text(path_ + ".unreadable"), c.text) << c.name;
        // The new file is settings again: read as it is, nothing more kept aside.
        EXPECT_EQ(read_text(path_).rfind(std::string(M12_CONFIG_HEADER_LINE) + "\n", 0), 0u) << c.name;
        EXPECT_EQ(M12_Config_Load(&config, nullptr), 1) << c.name;
        EXPECT_EQ(config.window_width, c.window_width) << c.name;
        EXPECT_FALSE(gktest::file_exists(path_ + ".unreadable-2")) << c.name;
        // Otherwise the next row's file would be kept under the -2 name.
        gktest::remove_tree(path_ + ".unreadable");
    }

    // An earlier file kept aside is not replaced by a later one.
    ASSERT_TRUE(gktest::write_file(path_ + ".unreadable", "first"));
    // The plain name is already taken by the file above, so the next free one, with -2, has to be
    // used.
    ASSERT_TRUE(gktest::write_file(path_, "second\n"));
    M12Config config;
    EXPECT_EQ(M12_Config_Load(&config, nullptr), 0);
    EXPECT_EQ(read_text(path_ + ".unreadable"), "first");
    EXPECT_EQ(read_text(path_ + ".unreadable-2"), "second\n");
    gktest::remove_tree(path_ + ".unreadable");
    gktest::remove_tree(path_ + ".unreadable-2");

    // Empty files, comments and files of settings alone are no reason.
    for (const char *text : {"", "\n\n", "# only a comment\n", "\xEF\xBB\xBF# Glimmerak startup menu config\nwindow_width = 1000\n"}) {
        // The last text starts with a UTF-8 byte order mark, which must not make the header line
        // look like foreign text.
        ASSERT_TRUE(gktest::write_file(path_, text));
        M12_Config_Load(&config, nullptr);
        EXPECT_FALSE(gktest::file_exists(path_ + ".unreadable")) << text;
    }
}

TEST_F(ConfigM12, TextThatIsNotSettingsIsNeverSavedOverWhenItCannotBeKeptAside) {
    // Every name a file could be kept under is taken.
    ASSERT_TRUE(gktest::write_file(path_ + ".unreadable", "kept"));
    // Together with the plain name this occupies .unreadable-2 to .unreadable-99, the last name
    // that is tried.
    for (int n = 2; n <= 99; ++n) ASSERT_TRUE(gktest::write_file(path_ + ".unreadable-" + std::to_string(n), "kept"));
    ASSERT_TRUE(gktest::write_file(path_, "not settings\n"));
    M12Config config;
    // The load returns 0 whether or not the text could be kept aside, so the message on standard
    // error is what tells the two apart.
    testing::internal::CaptureStderr();
    // The game view loads on every tick: the file is named once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(M12_Config_Load(&config, nullptr), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line =
        "settings file " + path_ +
        " has text that is not settings (line 1) and could not be kept aside\n";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    // The second search starts one byte after the first hit, so the check fails if the line was
    // printed again.
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
    EXPECT_EQ(config.window_width, 960);
    // Refusing the save is what protects the text: with no copy kept, writing the defaults would
    // destroy the one there is.
    EXPECT_EQ(M12_Config_Save(&config), 0);
    EXPECT_EQ(M12_Config_SetLastSavePath("/saves/q.sav"), 0);
    EXPECT_EQ(read_text(path_), "not settings\n");
    EXPECT_EQ(read_text(path_ + ".unreadable-99"), "kept");
}

TEST_F(ConfigM12, LastSavePathIsStoredWithoutTouchingOtherKeys) {
    write_settings({"window_width = 1000", "mystery = 1"});
    EXPECT_EQ(M12_Config_SetLastSavePath("/saves/slot \"1\".sav"), 1);
    M12Config config = load_expecting_read();
    EXPECT_STREQ(config.last_save_path, "/saves/slot \"1\".sav");
    EXPECT_EQ(config.window_width, 1000);
    std::vector<std::string> lines = split_lines(read_text(path_));
    // No last_save_path line existed, so the new one is added at the end, with the quotes in the
    // path escaped.
    EXPECT_EQ(lines.back(), "last_save_path = \"/saves/slot \\\"1\\\".sav\"");

    // A path longer than the field is cut, not refused: of 400 bytes the first 255 come back, and
    // the terminator takes the 256th.
    std::string long_path(400, 'l');
    EXPECT_EQ(M12_Config_SetLastSavePath(long_path.c_str()), 1);
    EXPECT_EQ(std::string(load_expecting_read().last_save_path), long_path.substr(0, 255));

    // Null stores an empty path and counts as success.
    EXPECT_EQ(M12_Config_SetLastSavePath(nullptr), 1);
    EXPECT_STREQ(load_expecting_read().last_save_path, "");

    // With no file yet one is created holding the path.
    std::filesystem::remove(path_);
    EXPECT_EQ(M12_Config_SetLastSavePath("/saves/new.sav"), 1);
    EXPECT_STREQ(load_expecting_read().last_save_path, "/saves/new.sav");
}

struct QuotedCase {
    const char *text;
    size_t size;
    int ok;
    const char *value;  // when ok
};

TEST(ConfigM12Quoted, ReadsEscapedQuotedValues) {
    const QuotedCase cases[] = {
        {"\"abc\"", 16, 1, "abc"},
        {"\"\"", 16, 1, ""},
        {"\"a\\\"b\"", 16, 1, "a\"b"},
        {"\"a\\\\b\"", 16, 1, "a\\b"},
        {"\"a\\nb\"", 16, 1, "anb"},  // the escape makes any byte literal
        {"\"abc\" tail", 16, 1, "abc"},
        {"abc", 16, 0, nullptr},
        {" \"abc\"", 16, 0, nullptr},
        {"\"abc", 16, 0, nullptr},
        {"\"abc\\\"", 16, 0, nullptr},
        {"\"abc\\", 16, 0, nullptr},
        {"\"abcd\"", 5, 1, "abcd"},  // exactly size - 1 bytes fit
        {"\"abcde\"", 5, 0, nullptr},
        {"\"\"", 1, 1, ""},
    };
    for (const QuotedCase &c : cases) {
        char out[32];
        EXPECT_EQ(m12_read_quoted_value(out, c.size, c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_STREQ(out, c.value) << c.text;
        }
    }
    char out[4];
    // Without a buffer, room for a terminator or a text there is nothing to return, so the result
    // is 0.
    EXPECT_EQ(m12_read_quoted_value(nullptr, 4, "\"a\""), 0);
    EXPECT_EQ(m12_read_quoted_value(out, 0, "\"a\""), 0);
    EXPECT_EQ(m12_read_quoted_value(out, 4, nullptr), 0);
}

TEST_F(ConfigM12, DefaultUnicodeFontComesFromTheEnvironmentWhenItExists) {
    std::string font = dir_.file("font.ttf");
    ASSERT_TRUE(gktest::write_file(font, "ttf"));
    char out[512];
    setenv("GLIMMERAK_UI_FONT", font.c_str(), 1);
    EXPECT_EQ(M12_Config_FindDefaultUnicodeFontPath(out, sizeof out), 1);
    EXPECT_EQ(std::string(out), font);
    M12Config config;
    // SetDefaults runs the same search, so the font found in the environment becomes part of a
    // fresh record.
    M12_Config_SetDefaults(&config);
    EXPECT_EQ(std::string(config.unicode_font_path), font);

    // Too small a buffer, a folder or a missing file does not count. The
    // machine's own fonts may still answer after them (a CJK fallback font
    // comes with some Debian packages), so only the environment's path is
    // checked to be passed over.
    EXPECT_EQ(M12_Config_FindDefaultUnicodeFontPath(out, 4), 0);
    EXPECT_STREQ(out, "");
    setenv("GLIMMERAK_UI_FONT", dir_.path().c_str(), 1);
    M12_Config_FindDefaultUnicodeFontPath(out, sizeof out);
    EXPECT_NE(std::string(out), dir_.path());
    setenv("GLIMMERAK_UI_FONT", dir_.file("missing.ttf").c_str(), 1);
    M12_Config_FindDefaultUnicodeFontPath(out, sizeof out);
    EXPECT_NE(std::string(out), dir_.file("missing.ttf"));
    EXPECT_EQ(M12_Config_FindDefaultUnicodeFontPath(nullptr, 8), 0);
    EXPECT_EQ(M12_Config_FindDefaultUnicodeFontPath(out, 0), 0);
}

TEST_F(ConfigM12, NullRecordsAreRefused) {
    M12_Config_SetDefaults(nullptr);
    EXPECT_EQ(M12_Config_Load(nullptr, nullptr), 0);
    EXPECT_EQ(M12_Config_Save(nullptr), 0);
    // A refused load must not create the file either, as a load with a missing file normally
    // would.
    EXPECT_FALSE(gktest::file_exists(path_));
    EXPECT_EQ(m12_config_resolve_persisted_data_dir(nullptr), 0);
}

}  // namespace

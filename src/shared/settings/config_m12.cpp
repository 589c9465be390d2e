#include "shared/settings/config_m12.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_l10n.h"
#include "platform/platform_core.h"
#include "shared/settings/settings_file_m12.h"

namespace {

// How a numeric line is turned into the stored value.
enum M12KeyRule : uint8_t {
    kRuleAsRead,        // any 32-bit value
    kRuleSwitch,        // 0 stays 0, anything else becomes 1
    kRuleClamp,         // lo..hi
    kRuleRangeElse,     // lo..hi, anything else becomes `other`
    kRuleGameSpeed,     // 50, 100, 150 or 200, else 100
    kRuleUiScale,       // up to 100 -> 100, up to 150 -> 150, above -> 200
    kRuleExactlyOne,    // 1 when exactly 1, else 0
    kRuleSwitchOrZero,  // a switch whose unreadable value means 0, not "unchanged"
};

// How a numeric field is written.
enum M12KeyWrite : uint8_t {
    kWriteDecimal,
    kWriteSwitch,      // 0 or 1 whatever the record holds
    kWriteExactlyOne,  // 1 only when the record holds exactly 1
};

enum M12KeyKind : uint8_t {
    kKindInt,
    kKindString,
    kKindPresentationName,  // presentation_mode: a name derived from the mode index
    kKindPerTitle,          // the eleven game_%d_ lines of every slot go here
};

struct M12KeyDef {
    const char *key;
    M12KeyKind kind;
    M12KeyRule rule;
    M12KeyWrite write;
    uint16_t offset;
    uint16_t size;
    int32_t lo;
    int32_t hi;
    int32_t other;
};

#define M12_OFF(field) static_cast<uint16_t>(offsetof(M12Config, field))
#define M12_SIZE(field) static_cast<uint16_t>(sizeof(M12Config::field))
#define K_INT(key, field) {key, kKindInt, kRuleAsRead, kWriteDecimal, M12_OFF(field), 4, 0, 0, 0}
#define K_SWITCH(key, field) {key, kKindInt, kRuleSwitch, kWriteSwitch, M12_OFF(field), 4, 0, 0, 0}
#define K_CLAMP(key, field, lo, hi) \
    {key, kKindInt, kRuleClamp, kWriteDecimal, M12_OFF(field), 4, lo, hi, 0}
#define K_ELSE(key, field, lo, hi, d) \
    {key, kKindInt, kRuleRangeElse, kWriteDecimal, M12_OFF(field), 4, lo, hi, d}
#define K_STR(key, field) {key, kKindString, kRuleAsRead, kWriteDecimal, M12_OFF(field), M12_SIZE(field), 0, 0, 0}

// Every line of the settings file in the order it is written. The order is
// the file's own, not the record's; two string keys appear twice on purpose
// (the file has always carried them at both places).
const M12KeyDef kKeys[] = {
    K_INT("language_index", language_index),
    K_SWITCH("language_explicit", language_explicit),
    K_INT("presentation_mode_index", presentation_mode_index),
    K_INT("graphics_index", presentation_mode_index),
    {"presentation_mode", kKindPresentationName, kRuleAsRead, kWriteDecimal,
     M12_OFF(presentation_mode_index), 4, 0, 0, 0},
    K_INT("renderer_backend_index", renderer_backend_index),
    K_INT("window_mode_index", window_mode_index),
    K_INT("scale_mode_index", scale_mode_index),
    K_ELSE("display_aspect_mode", display_aspect_mode, 0, 4, 2),
    K_SWITCH("integer_scaling", integer_scaling),
    K_INT("layout_migration_version", layout_migration_version),
    K_INT("scaling_filter_index", scaling_filter_index),
    K_INT("vsync_index", vsync_index),
    K_SWITCH("show_fps_overlay", show_fps_overlay),
    K_SWITCH("wasd_movement_enabled", wasd_movement_enabled),
    K_INT("input_mode_index", input_mode_index),
    K_INT("touch_controls_index", touch_controls_index),
    K_INT("movement_mode_index", movement_mode_index),
    K_INT("viewport_style_index", viewport_style_index),
    K_INT("debug_overlay_index", debug_overlay_index),
    K_INT("developer_gates_index", developer_gates_index),
    K_INT("window_width", window_width),
    K_INT("window_height", window_height),
    K_INT("audio_master_volume", audio_master_volume),
    K_INT("audio_music_volume", audio_music_volume),
    K_INT("audio_sfx_volume", audio_sfx_volume),
    // Kept as read (a 7 stays 7 in the record) but written as a switch.
    {"audio_muted", kKindInt, kRuleAsRead, kWriteSwitch, M12_OFF(audio_muted), 4, 0, 0, 0},
    K_CLAMP("display_brightness", display_brightness, 50, 150),
    K_STR("audio_device_name", audio_device_name),
    {"game_speed_multiplier", kKindInt, kRuleGameSpeed, kWriteDecimal,
     M12_OFF(game_speed_multiplier), 4, 0, 0, 100},
    K_SWITCH("minimap_enabled", minimap_enabled),
    K_CLAMP("minimap_size", minimap_size, 64, 256),
    K_ELSE("minimap_corner", minimap_corner, 0, 3, 0),
    K_SWITCH("auto_map_enabled", auto_map_enabled),
    K_SWITCH("combat_log_enabled", combat_log_enabled),
    K_CLAMP("combat_log_max_lines", combat_log_max_lines, 50, 500),
    {"game_%d_", kKindPerTitle, kRuleAsRead, kWriteDecimal, 0, 0, 0, 0, 0},
    K_CLAMP("font_scale", font_scale, 1, 3),
    K_SWITCH("high_contrast", high_contrast),
    K_CLAMP("colorblind_mode", colorblind_mode, 0, 3),
    K_SWITCH("auto_pause", auto_pause),
    K_ELSE("control_scheme", control_scheme, 0, 1, 0),
    K_CLAMP("theme_index", theme_index, 0, 3),
    K_CLAMP("bg_animation_preset", bg_animation_preset, 0, 3),
    K_CLAMP("tk1_v2_scale_percent", tk1_v2_scale_percent, 100, 400),
    K_SWITCH("tk1_v2_smoothing_enabled", tk1_v2_smoothing_enabled),
    K_SWITCH("tk1_v2_dynamic_lighting_enabled", tk1_v2_dynamic_lighting_enabled),
    K_SWITCH("tk1_v2_accessibility_touch_enabled", tk1_v2_accessibility_touch_enabled),
    {"tk1_v2_aspect_mode", kKindInt, kRuleExactlyOne, kWriteExactlyOne,
     M12_OFF(tk1_v2_aspect_mode), 4, 0, 0, 0},
    K_SWITCH("tk1_v2_smooth_turn_pan_enabled", tk1_v2_smooth_turn_pan_enabled),
    K_SWITCH("tk1_v2_crt_scanlines_enabled", tk1_v2_crt_scanlines_enabled),
    K_CLAMP("tk1_v2_crt_scanline_strength", tk1_v2_crt_scanline_strength, 0, 100),
    K_SWITCH("tk1_v2_palette_correction_enabled", tk1_v2_palette_correction_enabled),
    K_CLAMP("tk1_v2_palette_gamma", tk1_v2_palette_gamma, 80, 260),
    K_CLAMP("tk1_v2_palette_brightness", tk1_v2_palette_brightness, -50, 50),
    K_CLAMP("tk1_v2_palette_contrast", tk1_v2_palette_contrast, -50, 50),
    K_SWITCH("tk1_v2_dither_cleanup_enabled", tk1_v2_dither_cleanup_enabled),
    K_SWITCH("tk1_v2_sharpening_enabled", tk1_v2_sharpening_enabled),
    K_CLAMP("tk1_v2_sharpening_strength", tk1_v2_sharpening_strength, 0, 100),
    K_SWITCH("tk1_v2_phosphor_persistence_enabled", tk1_v2_phosphor_persistence_enabled),
    K_CLAMP("tk1_v2_phosphor_decay", tk1_v2_phosphor_decay, 0, 100),
    K_CLAMP("tk1_v2_color_preset", tk1_v2_color_preset, 0, 6),
    K_SWITCH("tk1_v2_pixel_grid_enabled", tk1_v2_pixel_grid_enabled),
    K_CLAMP("tk1_v2_pixel_grid_intensity", tk1_v2_pixel_grid_intensity, 0, 100),
    K_SWITCH("tk1_v2_motion_blur_enabled", tk1_v2_motion_blur_enabled),
    K_CLAMP("tk1_v2_motion_blur_strength", tk1_v2_motion_blur_strength, 0, 100),
    K_CLAMP("rqz_v2_scale_percent", rqz_v2_scale_percent, 100, 400),
    K_SWITCH("rqz_v2_bilinear_enabled", rqz_v2_bilinear_enabled),
    K_SWITCH("rqz_v2_crt_scanlines_enabled", rqz_v2_crt_scanlines_enabled),
    K_CLAMP("rqz_v2_crt_scanline_strength", rqz_v2_crt_scanline_strength, 0, 100),
    K_SWITCH("rqz_v2_palette_correction_enabled", rqz_v2_palette_correction_enabled),
    K_SWITCH("rqz_v2_dither_cleanup_enabled", rqz_v2_dither_cleanup_enabled),
    K_CLAMP("veskar_v2_scale_percent", veskar_v2_scale_percent, 100, 400),
    K_SWITCH("veskar_v2_bilinear_enabled", veskar_v2_bilinear_enabled),
    K_SWITCH("veskar_v2_crt_scanlines_enabled", veskar_v2_crt_scanlines_enabled),
    K_CLAMP("veskar_v2_crt_scanline_strength", veskar_v2_crt_scanline_strength, 0, 100),
    K_SWITCH("veskar_v2_palette_correction_enabled", veskar_v2_palette_correction_enabled),
    K_SWITCH("veskar_v2_dither_cleanup_enabled", veskar_v2_dither_cleanup_enabled),
    K_CLAMP("soundtrack_mode", soundtrack_mode, 0, 2),
    K_STR("custom_music_path", custom_music_path),
    K_STR("unicode_font_path", unicode_font_path),
    K_SWITCH("ambient_enabled", ambient_enabled),
    K_CLAMP("ambient_volume", ambient_volume, 0, 100),
    {"ui_scale", kKindInt, kRuleUiScale, kWriteDecimal, M12_OFF(ui_scale), 4, 0, 0, 0},
    K_STR("unicode_font_path", unicode_font_path),
    K_SWITCH("quick_resume_enabled", quick_resume_enabled),
    K_STR("artpack_path", artpack_path),
    K_SWITCH("retroachievements_enabled", retroachievements_enabled),
    K_SWITCH("retroachievements_hardcore", retroachievements_hardcore),
    K_STR("retroachievements_username", retroachievements_username),
    K_STR("retroachievements_token", retroachievements_token),
    K_STR("retroachievements_endpoint", retroachievements_endpoint),
    K_CLAMP("session_timer_index", session_timer_index, 0, 4),
    K_STR("custom_dungeon_path", custom_dungeon_path),
    K_STR("screenshot_path", screenshot_path),
    K_SWITCH("streamer_mode", streamer_mode),
    K_SWITCH("cloud_sync_enabled", cloud_sync_enabled),
    K_INT("cloud_sync_policy", cloud_sync_policy),
    K_STR("cloud_sync_dir", cloud_sync_dir),
    {"v22_modern_assets_installed", kKindInt, kRuleSwitchOrZero, kWriteSwitch,
     M12_OFF(v22_modern_assets_installed), 4, 0, 0, 0},
    K_STR("artpack_path", artpack_path),
    K_STR("data_dir", data_dir),
    K_STR("last_save_path", last_save_path),
};

// The per-title lines of one slot, in file order. `offset` names the array.
const M12KeyDef kPerTitleKeys[] = {
    {"use_patch", kKindInt, kRuleAsRead, kWriteDecimal, M12_OFF(game_use_patch), 4, 0, 0, 0},
    K_INT("architecture_index", game_architecture_index),
    K_INT("version_index", game_version_index),
    K_INT("language_index", game_language_index),
    {"cheats_enabled", kKindInt, kRuleAsRead, kWriteDecimal, M12_OFF(game_cheats_enabled), 4, 0,
     0, 0},
    K_SWITCH("god_mode", game_god_mode),
    K_SWITCH("infinite_mana", game_infinite_mana),
    K_SWITCH("infinite_stamina", game_infinite_stamina),
    K_INT("speed", game_speed),
    K_INT("aspect_ratio", game_aspect_ratio),
    K_INT("resolution", game_resolution),
};

#undef K_STR
#undef K_ELSE
#undef K_CLAMP
#undef K_SWITCH
#undef K_INT
#undef M12_SIZE
#undef M12_OFF

// Buffer every string value is read through before it is cut to its field.
constexpr size_t kStringReadSize = 512;
// Longest accepted presentation-mode name.
constexpr size_t kModeNameSize = 64;
constexpr size_t kLineSize = 1024;

// Launcher language position for each system language code 1..19.
const int32_t kAutoLanguageFromSystem[19] = {1, 3, 2, 8, 11, 16, 13, 15, 6, 17,
                                             4, 12, 5, 7, 14, 9, 10, 18, 19};

const char *const kDefaultFontCandidates[] = {
    "/System/Library/Fonts/Supplemental/Arial Unicode.ttf",
    "/System/Library/Fonts/PingFang.ttc",
    "/System/Library/Fonts/Apple Symbols.ttf",
    "/Library/Fonts/Arial Unicode.ttf",
    // Linux: the CJK-capable system fonts (Debian's fonts-noto-cjk, then
    // fonts-droid-fallback).
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

int32_t *m12_int_field(M12Config *config, const M12KeyDef &def) {
    return reinterpret_cast<int32_t *>(reinterpret_cast<unsigned char *>(config) + def.offset);
}

const int32_t *m12_int_field(const M12Config *config, const M12KeyDef &def) {
    return reinterpret_cast<const int32_t *>(reinterpret_cast<const unsigned char *>(config) +
                                             def.offset);
}

char *m12_string_field(M12Config *config, const M12KeyDef &def) {
    return reinterpret_cast<char *>(config) + def.offset;
}

const char *m12_string_field(const M12Config *config, const M12KeyDef &def) {
    return reinterpret_cast<const char *>(config) + def.offset;
}

void m12_copy_cut(char *out, size_t size, const char *text) {
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", text ? text : "");
}

// Empty, or only separators and "." components with at least one ".":
// such a path names nothing useful to scan. "/" alone is a real folder.
bool m12_data_dir_is_set(const char *path) {
    if (!path || !path[0]) return false;
    int dots = 0;
    const char *p = path;
    while (*p) {
        while (*p == '/' || *p == '\\') ++p;
        if (!*p) break;
        const char *start = p;
        while (*p && *p != '/' && *p != '\\') ++p;
        size_t len = static_cast<size_t>(p - start);
        if (len == 1 && start[0] == '.') {
            ++dots;
        } else {
            return true;
        }
    }
    return dots == 0;
}

const char *m12_env_data_dir() {
    const char *env = PLAT_getenv("GLIMMERAK_DATA");
    return m12_data_dir_is_set(env) ? env : nullptr;
}

int32_t m12_apply_rule(const M12KeyDef &def, int32_t value) {
    switch (def.rule) {
    case kRuleAsRead:
        return value;
    case kRuleSwitch:
    case kRuleSwitchOrZero:
        return value != 0 ? 1 : 0;
    case kRuleClamp:
        return value < def.lo ? def.lo : (value > def.hi ? def.hi : value);
    case kRuleRangeElse:
        return (value < def.lo || value > def.hi) ? def.other : value;
    case kRuleGameSpeed:
        return (value == 50 || value == 100 || value == 150 || value == 200) ? value : 100;
    case kRuleUiScale:
        return value <= 100 ? 100 : (value <= 150 ? 150 : 200);
    case kRuleExactlyOne:
        return value == 1 ? 1 : 0;
    }
    return value;
}

void m12_read_int_value(M12Config *config, const M12KeyDef &def, const char *value) {
    int32_t *field = m12_int_field(config, def);
    int32_t fallback = def.rule == kRuleSwitchOrZero ? 0 : *field;
    *field = m12_apply_rule(def, m12_tl_parse_int(value, fallback));
}

void m12_read_string_value(M12Config *config, const M12KeyDef &def, const char *value) {
    char buffer[kStringReadSize];
    if (!m12_read_quoted_value(buffer, sizeof buffer, value)) return;
    m12_copy_cut(m12_string_field(config, def), def.size, buffer);
}

// Names accepted for the presentation mode. The names the writer uses for
// modes 1 to 3 are deliberately not among them (kept as the file format has
// always had it): a written file gets its mode from the index lines before.
struct M12ModeName {
    const char *name;
    int32_t mode;
};
const M12ModeName kModeNames[] = {
    {"v1", 0},        {"v1-original", 0},    {"original", 0},
    {"v20", 1},       {"v2.0", 1},           {"v2", 1},
    {"v2-filtered", 1}, {"filtered", 1},     {"v21", 2},
    {"v2.1", 2},      {"v2-enhanced-2d", 2}, {"enhanced-2d", 2},
    {"upscaled", 2},  {"v22", 3},            {"v2.2", 3},
    {"v3", 3},        {"v3-modern-3d", 3},   {"modern-3d", 3},
};

void m12_read_presentation_name(M12Config *config, const char *value) {
    char name[kModeNameSize];
    if (value[0] == '"') {
        if (!m12_read_quoted_value(name, sizeof name, value)) return;
    } else {
        m12_copy_cut(name, sizeof name, value);
    }
    char *trimmed = m12_settings_trim(name);
    for (char *p = trimmed; *p; ++p) {
        *p = static_cast<char>(gk_ascii_lower(static_cast<unsigned char>(*p)));
        if (*p == '_') *p = '-';
    }
    for (const M12ModeName &entry : kModeNames) {
        if (std::strcmp(trimmed, entry.name) == 0) {
            config->presentation_mode_index = entry.mode;
            return;
        }
    }
}

// "game_<slot>_<name>" with a slot of 0-4 and one of the eleven names.
// False for any other key (game_speed_multiplier is an ordinary key).
bool m12_read_per_title(M12Config *config, const char *key, const char *value) {
    if (std::strncmp(key, "game_", 5) != 0) return false;
    const char *p = key + 5;
    if (*p < '0' || *p > '9') return false;
    int slot = 0;
    while (*p >= '0' && *p <= '9') {
        slot = slot * 10 + (*p - '0');
        if (slot >= M12_CONFIG_GAME_SLOTS) return false;
        ++p;
    }
    if (*p != '_') return false;
    ++p;
    for (const M12KeyDef &def : kPerTitleKeys) {
        if (std::strcmp(p, def.key) != 0) continue;
        M12KeyDef slot_def = def;
        slot_def.offset = static_cast<uint16_t>(def.offset + slot * sizeof(int32_t));
        m12_read_int_value(config, slot_def, value);
        return true;
    }
    return false;
}

// What a line of the file was (M12_SETTINGS_LINE_*), to tell a settings
// file from some other text. The file has no sections: a "[...]" line is
// no setting.
int32_t m12_read_line(M12Config *config, char *line) {
    char *text = m12_settings_trim(line);
    if (m12_settings_line_is_blank(text)) return M12_SETTINGS_LINE_BLANK;
    char *key = nullptr;
    char *value = nullptr;
    if (!m12_settings_split(text, &key, &value) || !key[0]) return M12_SETTINGS_LINE_NOT_SETTING;
    if (m12_read_per_title(config, key, value)) return M12_SETTINGS_LINE_KNOWN;
    for (const M12KeyDef &def : kKeys) {
        if (def.kind == kKindPerTitle || std::strcmp(key, def.key) != 0) continue;
        switch (def.kind) {
        case kKindInt:
            m12_read_int_value(config, def, value);
            break;
        case kKindString:
            m12_read_string_value(config, def, value);
            break;
        case kKindPresentationName:
            m12_read_presentation_name(config, value);
            break;
        case kKindPerTitle:
            break;
        }
        return M12_SETTINGS_LINE_KNOWN;
    }
    return M12_SETTINGS_LINE_UNKNOWN;
}

// Strings go out in double quotes with '"' and '\' escaped. Control bytes
// (line breaks included) are left out: the reader has no escape for them, and
// written as they are they would break the value across lines and let the
// rest of the text read as settings of its own.
void m12_write_quoted(std::FILE *file, const char *text) {
    std::fputc('"', file);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x20 || *p == 0x7F) continue;
        if (*p == '"' || *p == '\\') std::fputc('\\', file);
        std::fputc(*p, file);
    }
    std::fputc('"', file);
}

void m12_write_int_line(std::FILE *file, const char *key, const M12KeyDef &def, int32_t value) {
    switch (def.write) {
    case kWriteDecimal:
        break;
    case kWriteSwitch:
        value = value != 0 ? 1 : 0;
        break;
    case kWriteExactlyOne:
        value = value == 1 ? 1 : 0;
        break;
    }
    std::fprintf(file, "%s = %d\n", key, static_cast<int>(value));
}

const char *m12_presentation_mode_name(int32_t mode) {
    switch (mode) {
    case 1:
        return "v2.0-filtered";
    case 2:
        return "v2.1-upscaled";
    case 3:
        return "v2.2-modern";
    default:
        return "v1-original";
    }
}

void m12_write_all(std::FILE *file, const M12Config *config, const char *data_dir) {
    std::fputs(M12_CONFIG_HEADER_LINE "\n", file);
    for (const M12KeyDef &def : kKeys) {
        switch (def.kind) {
        case kKindInt:
            m12_write_int_line(file, def.key, def, *m12_int_field(config, def));
            break;
        case kKindString:
            std::fprintf(file, "%s = ", def.key);
            m12_write_quoted(file, def.offset == offsetof(M12Config, data_dir)
                                       ? data_dir
                                       : m12_string_field(config, def));
            std::fputc('\n', file);
            break;
        case kKindPresentationName:
            std::fprintf(file, "%s = \"%s\"\n", def.key,
                         m12_presentation_mode_name(config->presentation_mode_index));
            break;
        case kKindPerTitle:
            for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
                for (const M12KeyDef &title_def : kPerTitleKeys) {
                    char key[64];
                    std::snprintf(key, sizeof key, "game_%d_%s", slot, title_def.key);
                    const int32_t *array = m12_int_field(config, title_def);
                    m12_write_int_line(file, key, title_def, array[slot]);
                }
            }
            break;
        }
    }
}

enum M12LoadResult {
    kLoadRead = 1,
    kLoadMissing = 0,     // no file: the defaults were saved in its place
    kLoadUnreadable = -1, // a file is there but could not be read; left alone
};

// The run's own folder over the one the record holds, which stays what a
// save writes.
void m12_apply_run_data_dir(M12Config *config, const char *override_dir) {
    if (!override_dir || !override_dir[0]) return;
    m12_copy_cut(config->file_data_dir, sizeof config->file_data_dir, config->data_dir);
    m12_copy_cut(config->run_data_dir, sizeof config->run_data_dir, override_dir);
    m12_copy_cut(config->data_dir, sizeof config->data_dir, override_dir);
}

void m12_reset_with_override(M12Config *config, const char *override_dir) {
    M12_Config_SetDefaults(config);
    m12_apply_run_data_dir(config, override_dir);
}

int m12_config_load_detailed(M12Config *config, const char *override_dir) {
    // The file is read (and, where it must be, written) as it stands; the
    // command line's folder is put over it at the end, for this run only.
    m12_reset_with_override(config, nullptr);
    if (!config->config_path[0]) {
        m12_apply_run_data_dir(config, override_dir);
        return kLoadUnreadable;
    }

    std::FILE *file = nullptr;
    const int opened =
        FSP_OpenUserFile(config->config_path, "settings file", FSP_USER_FILE_LIMIT_SETTINGS, &file);
    if (opened != FSP_USER_FILE_OPENED) {
        // Only a file that is really absent is replaced by the defaults; one
        // that exists but cannot be opened (permissions, a folder, a FIFO or
        // a device in its place, or far too large) keeps the user's settings
        // for when it can be read again.
        if (opened != FSP_USER_FILE_ABSENT || FSP_PathExists(config->config_path)) {
            m12_apply_run_data_dir(config, override_dir);
            return kLoadUnreadable;
        }
        if (!m12_data_dir_is_set(config->data_dir)) {
            m12_config_resolve_persisted_data_dir(config->data_dir);
        }
        M12_Config_Save(config);
        m12_apply_run_data_dir(config, override_dir);
        return kLoadMissing;
    }

    // A file without the key is a file from before the layout migration.
    config->layout_migration_version = 0;
    // Lines of at most kLineSize - 1 bytes; the rest of a longer one is
    // dropped: no line the writer produces is that long, and treating the
    // tail of a long value as a line of its own could set an unrelated key.
    M12SettingsLines lines;
    m12_settings_lines_from_file(&lines, file);
    char line[kLineSize];
    M12SettingsTally tally{};
    while (m12_settings_next_line(&lines, line, sizeof line)) {
        // A byte-order mark an editor put in front of the first line.
        char *text = line;
        if (tally.line_number == 0 && std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
        m12_settings_tally_line(&tally, &lines, m12_read_line(config, text));
    }
    bool read_failed = std::ferror(file) != 0;
    std::fclose(file);
    if (read_failed) {
        // Half a file is not the user's settings: fall back to the defaults
        // and leave the file alone.
        m12_reset_with_override(config, override_dir);
        return kLoadUnreadable;
    }
    // Text that is not settings would be dropped at the next save, and with
    // it whatever the player had there: the file is moved aside first. A
    // file with no setting at all then counts as no file and is never saved
    // over when it cannot be moved; one that also held settings is read as
    // always.
    bool must_save = false;
    if (const int32_t where = m12_settings_tally_foreign_line(&tally)) {
        const bool moved = m12_settings_keep_unreadable(config->config_path, "settings file", where, nullptr, 0) != 0;
        if (tally.known_lines == 0) {
            m12_reset_with_override(config, nullptr);
            if (!moved) {
                m12_apply_run_data_dir(config, override_dir);
                return kLoadUnreadable;
            }
            if (!m12_data_dir_is_set(config->data_dir)) m12_config_resolve_persisted_data_dir(config->data_dir);
            M12_Config_Save(config);
            m12_apply_run_data_dir(config, override_dir);
            return kLoadMissing;
        }
        // The settings read must not wait for a change to be written back:
        // the file is no longer at its place.
        must_save = moved;
    }

    bool changed = false;
    if (config->layout_migration_version < 2) {
        bool fixed_scale = static_cast<uint32_t>(config->scale_mode_index) <= 3u;
        if (fixed_scale) {
            config->scale_mode_index = 4;
            if (config->layout_migration_version < 1) {
                config->display_aspect_mode = 2;
                config->integer_scaling = 0;
            }
        }
        config->layout_migration_version = 2;
        changed = true;
    }
    if (config->language_explicit == 0) {
        int32_t automatic = M12_Config_GetAutoLanguageIndex();
        if (config->language_index != automatic) {
            config->language_index = automatic;
            changed = true;
        }
    }

    if (override_dir && override_dir[0]) {
        // Not saved for the override: it is this run's folder, not the
        // player's setting.
        if (!m12_data_dir_is_set(config->data_dir)) m12_config_resolve_persisted_data_dir(config->data_dir);
        if (changed || must_save) M12_Config_Save(config);
        m12_apply_run_data_dir(config, override_dir);
        return kLoadRead;
    }
    if (const char *env = m12_env_data_dir()) {
        if (std::strcmp(config->data_dir, env) != 0) {
            m12_copy_cut(config->data_dir, sizeof config->data_dir, env);
            changed = true;
        }
        if (changed || must_save) M12_Config_Save(config);
        return kLoadRead;
    }
    if (m12_data_dir_is_set(config->data_dir)) {
        if (changed || must_save) M12_Config_Save(config);
        return kLoadRead;
    }
    m12_config_resolve_persisted_data_dir(config->data_dir);
    M12_Config_Save(config);
    return kLoadRead;
}

}  // namespace

void M12_Config_SetDefaults(M12Config *config) {
    if (!config) return;
    std::memset(config, 0, sizeof *config);

    config->language_index = M12_Config_GetAutoLanguageIndex();
    config->window_mode_index = 1;
    config->scale_mode_index = 4;
    config->display_aspect_mode = 2;
    config->layout_migration_version = 2;
    config->vsync_index = 1;
    config->wasd_movement_enabled = 1;
    config->window_width = 960;
    config->window_height = 540;
    config->audio_master_volume = 128;
    config->audio_music_volume = 128;
    config->audio_sfx_volume = 128;
    config->display_brightness = 100;

    config->font_scale = 1;

    config->tk1_v2_scale_percent = 100;
    config->tk1_v2_smoothing_enabled = 1;
    config->tk1_v2_dynamic_lighting_enabled = 1;
    config->tk1_v2_crt_scanline_strength = 35;
    config->tk1_v2_palette_gamma = 220;
    config->tk1_v2_sharpening_strength = 30;
    config->tk1_v2_phosphor_decay = 60;
    config->tk1_v2_pixel_grid_intensity = 20;
    config->tk1_v2_motion_blur_strength = 30;
    config->rqz_v2_scale_percent = 200;
    config->rqz_v2_crt_scanline_strength = 35;
    config->veskar_v2_scale_percent = 200;
    config->veskar_v2_crt_scanline_strength = 35;

    config->game_speed_multiplier = 100;
    config->minimap_size = 128;
    config->auto_map_enabled = 1;
    config->combat_log_max_lines = 200;
    config->ambient_volume = 40;
    config->ui_scale = 100;
    config->quick_resume_enabled = 1;
    config->retroachievements_hardcore = 1;
    m12_copy_cut(config->retroachievements_endpoint, sizeof config->retroachievements_endpoint,
                 M12_CONFIG_DEFAULT_RA_ENDPOINT);

    m12_config_default_file_path(config->config_path, sizeof config->config_path);

    FSP_ResolveDataDir(config->data_dir, sizeof config->data_dir, nullptr);
    M12_Config_FindDefaultUnicodeFontPath(config->unicode_font_path,
                                          sizeof config->unicode_font_path);
}

int M12_Config_Load(M12Config *config, const char *data_dir_override) {
    if (!config) return 0;
    int state = m12_config_load_detailed(config, data_dir_override);
    if (state == kLoadUnreadable) config->file_unreadable = 1;
    return state == kLoadRead ? 1 : 0;
}

int M12_Config_Save(const M12Config *config) {
    if (!config || !config->config_path[0] || config->file_unreadable) return 0;
    if (FSP_UserFileRefused(config->config_path)) return 0;

    char data_dir[M12_CONFIG_PATH_SIZE];
    if (config->run_data_dir[0] && std::strcmp(config->data_dir, config->run_data_dir) == 0 &&
        m12_data_dir_is_set(config->file_data_dir)) {
        // The run's own folder: the file keeps the player's.
        m12_copy_cut(data_dir, sizeof data_dir, config->file_data_dir);
    } else if (m12_data_dir_is_set(config->data_dir)) {
        m12_copy_cut(data_dir, sizeof data_dir, config->data_dir);
    } else if (!m12_config_resolve_persisted_data_dir(data_dir)) {
        return 0;
    }

    char parent[FSP_PATH_MAX];
    if (FSP_ParentDir(parent, sizeof parent, config->config_path) &&
        !FSP_CreateDirectoryRecursive(parent)) {
        return 0;
    }

    // The whole file is made in memory first: a start that changes nothing
    // leaves the file (and its time) alone, where it used to be rewritten
    // several times.
    char *text = nullptr;
    size_t text_size = 0;
    std::FILE *memory = open_memstream(&text, &text_size);
    if (!memory) return 0;
    m12_write_all(memory, config, data_dir);
    const bool render_failed = std::ferror(memory) != 0;
    if (std::fclose(memory) != 0 || render_failed) {
        std::free(text);
        return 0;
    }
    size_t old_size = 0;
    char *old = FSP_ReadUserFile(config->config_path, "settings file",
                                 FSP_USER_FILE_LIMIT_SETTINGS, &old_size, nullptr);
    const bool unchanged = old && old_size == text_size && std::memcmp(old, text, text_size) == 0;
    std::free(old);
    int saved = 1;
    if (!unchanged) {
        // The file holds the achievements token: readable by its owner only.
        AssetOutFile out;
        saved = asset_out_file_open_ex(&out, config->config_path, 0600, 1) &&
                        asset_out_file_write(&out, text, text_size) && asset_out_file_commit(&out)
                    ? 1
                    : 0;
        if (!saved) asset_out_file_abort(&out);
    }
    std::free(text);
    return saved;
}

const char *M12_Config_GetPath(const M12Config *config) {
    if (!config || !config->config_path[0]) return M12_CONFIG_FILE_NAME;
    return config->config_path;
}

int M12_Resolution_Dimensions(int32_t preset, int32_t *width, int32_t *height) {
    static const int32_t kSizes[M12_CONFIG_RESOLUTION_COUNT][2] = {
        {320, 200},   {640, 400},   {800, 600},   {1024, 768},  {1280, 960},
        {1600, 1000}, {1920, 1080}, {2560, 1440}, {3200, 2000}, {3840, 2160}};
    const int32_t i = preset < 0 ? 0 : preset >= M12_CONFIG_RESOLUTION_COUNT ? M12_CONFIG_RESOLUTION_COUNT - 1 : preset;
    if (width) *width = kSizes[i][0];
    if (height) *height = kSizes[i][1];
    return 1;
}

int M12_Config_SetLastSavePath(const char *path) {
    M12Config config;
    // A settings file that is there but unreadable is not replaced by a
    // record of defaults just to note a save path.
    if (m12_config_load_detailed(&config, nullptr) == kLoadUnreadable) return 0;
    m12_copy_cut(config.last_save_path, sizeof config.last_save_path, path);
    return M12_Config_Save(&config);
}

int32_t M12_Config_GetAutoLanguageIndex(void) {
    int code = gk_l10n_detect_system_language();
    if (code >= 1 && code <= 19) return kAutoLanguageFromSystem[code - 1];
    return 0;
}

int M12_Config_FindDefaultUnicodeFontPath(char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char *env = PLAT_getenv("GLIMMERAK_UI_FONT");
    if (env && env[0] && FSP_FileExists(env) && std::strlen(env) < size) {
        m12_copy_cut(out, size, env);
        return 1;
    }
    for (const char *candidate : kDefaultFontCandidates) {
        if (FSP_FileExists(candidate) && std::strlen(candidate) < size) {
            m12_copy_cut(out, size, candidate);
            return 1;
        }
    }
    return 0;
}

int m12_config_data_dir_is_set(const char *path) { return m12_data_dir_is_set(path) ? 1 : 0; }

int m12_config_resolve_persisted_data_dir(char *out) {
    if (!out) return 0;
    out[0] = '\0';
    if (const char *env = m12_env_data_dir()) {
        m12_copy_cut(out, M12_CONFIG_PATH_SIZE, env);
        return 1;
    }
    return FSP_GetDefaultOriginalsDir(out, M12_CONFIG_PATH_SIZE) && out[0] ? 1 : 0;
}

int m12_config_default_file_path(char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char *env_path = PLAT_getenv("GLIMMERAK_CONFIG_PATH");
    if (env_path && env_path[0]) {
        // A path that does not fit is not cut to some other file: the record
        // is left without a path, so it can neither load nor save.
        if (std::strlen(env_path) >= size) return 0;
        m12_copy_cut(out, size, env_path);
        return 1;
    }
    return m12_settings_user_file_path(out, size, M12_CONFIG_FILE_NAME);
}

int m12_config_apply_key_rule(const char *key, int32_t *value) {
    if (!key || !value) return 0;
    for (const M12KeyDef &def : kKeys) {
        if (def.kind != kKindInt || std::strcmp(def.key, key) != 0) continue;
        *value = m12_apply_rule(def, *value);
        return 1;
    }
    return 0;
}

int m12_read_quoted_value(char *out, size_t size, const char *text) {
    if (!out || size == 0 || !text || text[0] != '"') return 0;
    size_t len = 0;
    for (const char *p = text + 1; *p; ++p) {
        char c = *p;
        if (c == '"') {
            out[len] = '\0';
            return 1;
        }
        if (c == '\\') {
            ++p;
            if (!*p) break;
            c = *p;
        }
        if (len + 1 >= size) break;
        out[len++] = c;
    }
    out[len] = '\0';
    return 0;
}

// The settings record and the settings file "startup-menu.toml" that mirrors
// it. There is no shared copy: every user declares its own M12Config, loads
// it, changes what it needs and saves it back, so the file is the only
// authority and the last save wins.
//
// Results: 1 success, 0 failure. Nothing here prints.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/core/parse_int_m12.h"

enum : int {
    M12_CONFIG_GAME_SLOTS = 5,  // launcher title slots: tk1, rqz, tk2, zorva, veskar
    M12_CONFIG_RESOLUTION_COUNT = 10,  // presets of the "game_%d_resolution" keys
    M12_CONFIG_PATH_SIZE = 512,
    M12_CONFIG_DEVICE_NAME_SIZE = 128,
    M12_CONFIG_LAST_SAVE_SIZE = 256,
    M12_CONFIG_RA_USER_SIZE = 64,
    M12_CONFIG_RA_TOKEN_SIZE = 128,
    M12_CONFIG_RA_ENDPOINT_SIZE = 128,
};

// Name of the settings file inside the per-user configuration folder.
#define M12_CONFIG_FILE_NAME "startup-menu.toml"
// First line of every settings file written.
#define M12_CONFIG_HEADER_LINE "# Glimmerak startup menu config"
// Endpoint stored when the user has not named one.
#define M12_CONFIG_DEFAULT_RA_ENDPOINT "https://retroachievements.org/dorequest.php"

// Flat and pointer-free: copy it freely. Strings are NUL-terminated and hold
// at most their size minus one bytes. Switches hold 0 or 1 after a load.
struct M12Config {
    int32_t language_index;
    int32_t language_explicit;
    int32_t presentation_mode_index;  // also the keys graphics_index and presentation_mode
    int32_t renderer_backend_index;
    int32_t window_mode_index;
    int32_t scale_mode_index;
    int32_t display_aspect_mode;
    int32_t integer_scaling;
    int32_t layout_migration_version;
    int32_t scaling_filter_index;
    int32_t vsync_index;
    int32_t show_fps_overlay;
    int32_t wasd_movement_enabled;
    int32_t input_mode_index;
    int32_t touch_controls_index;
    int32_t movement_mode_index;
    int32_t viewport_style_index;
    int32_t debug_overlay_index;
    int32_t developer_gates_index;
    int32_t window_width;
    int32_t window_height;
    int32_t audio_master_volume;
    int32_t audio_music_volume;
    int32_t audio_sfx_volume;
    int32_t audio_muted;
    int32_t display_brightness;

    char audio_device_name[M12_CONFIG_DEVICE_NAME_SIZE];
    char data_dir[M12_CONFIG_PATH_SIZE];
    // Where this record is loaded from and saved to; never written to the file.
    char config_path[M12_CONFIG_PATH_SIZE];
    // Set by a load that found a settings file it could not read. A record
    // in that state is only defaults, so saving it would destroy the
    // player's settings: M12_Config_Save refuses it. Never written to the file.
    int32_t file_unreadable;
    // A data folder given for this run only (the command line's): the
    // record holds it in data_dir, and a save keeps the folder the file
    // held (file_data_dir) while data_dir is still that run's folder, so a
    // one-off option never becomes the player's setting. Never written to
    // the file.
    char run_data_dir[M12_CONFIG_PATH_SIZE];
    char file_data_dir[M12_CONFIG_PATH_SIZE];

    // Per launcher title slot (the "game_%d_..." keys).
    int32_t game_architecture_index[M12_CONFIG_GAME_SLOTS];
    int32_t game_use_patch[M12_CONFIG_GAME_SLOTS];
    int32_t game_version_index[M12_CONFIG_GAME_SLOTS];
    int32_t game_language_index[M12_CONFIG_GAME_SLOTS];
    int32_t game_cheats_enabled[M12_CONFIG_GAME_SLOTS];
    int32_t game_god_mode[M12_CONFIG_GAME_SLOTS];
    int32_t game_infinite_mana[M12_CONFIG_GAME_SLOTS];
    int32_t game_infinite_stamina[M12_CONFIG_GAME_SLOTS];
    int32_t game_speed[M12_CONFIG_GAME_SLOTS];
    int32_t game_aspect_ratio[M12_CONFIG_GAME_SLOTS];
    int32_t game_resolution[M12_CONFIG_GAME_SLOTS];

    char last_save_path[M12_CONFIG_LAST_SAVE_SIZE];

    int32_t font_scale;
    char unicode_font_path[M12_CONFIG_PATH_SIZE];

    int32_t high_contrast;
    int32_t colorblind_mode;
    int32_t auto_pause;
    int32_t control_scheme;
    int32_t theme_index;
    int32_t bg_animation_preset;

    int32_t tk1_v2_scale_percent;
    int32_t tk1_v2_smoothing_enabled;
    int32_t tk1_v2_dynamic_lighting_enabled;
    int32_t tk1_v2_accessibility_touch_enabled;
    int32_t tk1_v2_aspect_mode;
    int32_t tk1_v2_smooth_turn_pan_enabled;
    int32_t tk1_v2_crt_scanlines_enabled;
    int32_t tk1_v2_crt_scanline_strength;
    int32_t tk1_v2_palette_correction_enabled;
    int32_t tk1_v2_palette_gamma;
    int32_t tk1_v2_palette_brightness;
    int32_t tk1_v2_palette_contrast;
    int32_t tk1_v2_dither_cleanup_enabled;
    int32_t tk1_v2_sharpening_enabled;
    int32_t tk1_v2_sharpening_strength;
    int32_t tk1_v2_phosphor_persistence_enabled;
    int32_t tk1_v2_phosphor_decay;
    int32_t tk1_v2_color_preset;
    int32_t tk1_v2_pixel_grid_enabled;
    int32_t tk1_v2_pixel_grid_intensity;
    int32_t tk1_v2_motion_blur_enabled;
    int32_t tk1_v2_motion_blur_strength;

    int32_t rqz_v2_scale_percent;
    int32_t rqz_v2_bilinear_enabled;
    int32_t rqz_v2_crt_scanlines_enabled;
    int32_t rqz_v2_crt_scanline_strength;
    int32_t rqz_v2_palette_correction_enabled;
    int32_t rqz_v2_dither_cleanup_enabled;

    int32_t veskar_v2_scale_percent;
    int32_t veskar_v2_bilinear_enabled;
    int32_t veskar_v2_crt_scanlines_enabled;
    int32_t veskar_v2_crt_scanline_strength;
    int32_t veskar_v2_palette_correction_enabled;
    int32_t veskar_v2_dither_cleanup_enabled;

    int32_t game_speed_multiplier;
    int32_t minimap_enabled;
    int32_t minimap_size;
    int32_t minimap_corner;
    int32_t auto_map_enabled;
    int32_t combat_log_enabled;
    int32_t combat_log_max_lines;
    int32_t soundtrack_mode;

    char custom_music_path[M12_CONFIG_PATH_SIZE];

    int32_t ambient_enabled;
    int32_t ambient_volume;
    int32_t ui_scale;
    int32_t quick_resume_enabled;
    int32_t retroachievements_enabled;
    int32_t retroachievements_hardcore;

    char retroachievements_username[M12_CONFIG_RA_USER_SIZE];
    char retroachievements_token[M12_CONFIG_RA_TOKEN_SIZE];
    char retroachievements_endpoint[M12_CONFIG_RA_ENDPOINT_SIZE];

    int32_t session_timer_index;
    char custom_dungeon_path[M12_CONFIG_PATH_SIZE];
    char screenshot_path[M12_CONFIG_PATH_SIZE];

    int32_t streamer_mode;
    int32_t v22_modern_assets_installed;
    char artpack_path[M12_CONFIG_PATH_SIZE];

    int32_t cloud_sync_enabled;
    int32_t cloud_sync_policy;
    char cloud_sync_dir[M12_CONFIG_PATH_SIZE];
};

// Clears the record, then sets every default: the settings-file path
// (GLIMMERAK_CONFIG_PATH, else the per-user configuration folder, else the
// bare file name), the data folder, the default Unicode font, the automatic
// language and the default achievements endpoint. NULL is ignored.
void M12_Config_SetDefaults(M12Config *config);

// Resets the record to its defaults and reads the settings file into it.
// A non-empty `data_dir_override` replaces the stored data folder and is
// saved. 1 when the file was read. 0 for a NULL record or when the file
// could not be read; the defaults then stay in the record, and a fresh file
// is written only when none existed.
int M12_Config_Load(M12Config *config, const char *data_dir_override);

// Writes the whole record through "<path>.tmp" and a rename. 1 on success;
// 0 on any failure, which leaves the existing file as it was.
int M12_Config_Save(const M12Config *config);

// The record's settings-file path, or "startup-menu.toml" for NULL or an
// empty path.
const char *M12_Config_GetPath(const M12Config *config);

// Loads a fresh record, stores `path` as the last save path (empty for NULL,
// cut to 255 bytes) and saves it; returns the result of the save.
int M12_Config_SetLastSavePath(const char *path);

// The window size of resolution preset 0-9 (320x200 up to 3840x2160), the
// index clamped into that range; null outputs are skipped. Always 1.
int M12_Resolution_Dimensions(int32_t preset, int32_t *width, int32_t *height);

// The launcher's language position (0 "en" ... 19 "id") for the system's
// preferred language.
int32_t M12_Config_GetAutoLanguageIndex(void);

// Writes the default Unicode interface font path (GLIMMERAK_UI_FONT when it
// names a regular file, else the first existing system candidate). 1 when
// found; 0 with an empty buffer otherwise; 0 for NULL or zero size.
int M12_Config_FindDefaultUnicodeFontPath(char *out, size_t size);

// 1 when a data-folder path names a folder: not empty and not made only of
// "." components and separators ("/" alone is the root and counts).
int m12_config_data_dir_is_set(const char *path);

// Writes the data folder to persist when the record has none
// (GLIMMERAK_DATA when it counts as set, else the default originals folder)
// into a buffer of M12_CONFIG_PATH_SIZE bytes. 1 on success.
int m12_config_resolve_persisted_data_dir(char *out);

// The settings file's path: GLIMMERAK_CONFIG_PATH when set and not empty
// (0 with an empty buffer when it does not fit), else the per-user
// configuration folder's "startup-menu.toml", else the bare file name.
int m12_config_default_file_path(char *out, size_t size);

// Applies the settings file's own rule for the numeric key `key` (its range
// clamp, switch form or fixed choices) to *value. 1 when the file knows the
// key as a numeric one, 0 (value untouched) otherwise. Readers of other
// settings documents use it so that no value the file would refuse reaches
// the tables behind the record.
int m12_config_apply_key_rule(const char *key, int32_t *value);

// Reads a double-quoted value with backslash escapes from `text` into `out`.
// 1 when a complete quoted string that fits in size - 1 bytes was read; on
// 0 the contents of `out` are unspecified.
int m12_read_quoted_value(char *out, size_t size, const char *text);

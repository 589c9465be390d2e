// Applying a loaded settings file to the launcher and saving the launcher's
// values back into it.
#include <cstdio>
#include <cstring>

#include "shared/settings/cloud_sync_m12.h"
#include "shared/video/color_presets_m11.h"
#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "shared/video/post_filters_m11.h"
#include "shared/audio/soundtrack_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Only positive values count as on, so a negative number in the file reads as off, just like 0.
int32_t flag(int32_t v) { return v > 0 ? 1 : 0; }
// Negative values become 0; values above the range become `other`.
int32_t zero_or(int32_t v, int32_t hi, int32_t other) { return v < 0 ? 0 : (v > hi ? other : v); }
// Rounds up to one of three steps: 101 becomes 150, 151 becomes 200, and anything at or below 100
// becomes 100.
int32_t ui_scale_of(int32_t v) { return v <= 100 ? 100 : (v <= 150 ? 150 : 200); }
// Only the four listed speeds pass. Anything else returns to 100 rather than to the nearest step,
// so 120 and 180 both become 100.
int32_t game_speed_of(int32_t v) { return v == 50 || v == 100 || v == 150 || v == 200 ? v : 100; }
// Low values rise to 100, but values above 400 drop to 200 rather than stopping at the limit: 400
// stays 400, while 401 becomes 200.
int32_t v2_scale_of(int32_t v) { return v < 100 ? 100 : (v > 400 ? 200 : v); }

// The buffer size comes from the array type, so the target must be a real char array and not a
// pointer. Text that is too long is cut to N - 1 characters, the result always ends in a
// terminator, and null becomes an empty string. Source and target must not overlap, because
// snprintf does not allow it.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

// Applying, saving and the runtime folder search all ask this one question, so they agree on which
// folder strings count as a choice.
bool is_set(const char *path) { return m12_config_data_dir_is_set(path) != 0; }

// Settles the language in both the menu and the loaded record. It has to run before the per-title
// slots are filled, because those read cfg.game_language_index, which is rewritten here.
void apply_language(M12StartupMenu *menu, M12Config &cfg, const M12StartupMenuInitOptions *options) {
    if (options && options->language_given) {
        // M12_LAUNCHER_LANGUAGE_AUTO is the top of the index range. An option below it is an
        // explicit choice; AUTO itself clears the explicit mark, so the system branch further down
        // decides instead.
        cfg.language_explicit = options->language_index < M12_LAUNCHER_LANGUAGE_AUTO ? 1 : 0;
        cfg.language_index = clamp(options->language_index, 0, M12_LAUNCHER_LANGUAGE_AUTO);
        // A language given for the run applies to every title as well, replacing the choices
        // loaded for each of them.
        for (int32_t &language : cfg.game_language_index) language = cfg.language_index;
        // Tells m12_save_config to leave the file's language fields alone, since this choice was
        // given for one run.
        menu->run_overrides.language = 1;
    }
    if (cfg.language_explicit) {
        menu->language_index = cfg.language_index;
    } else {
        // Without an explicit choice the system locale wins over whatever index the file held. It
        // is also written to the record and to all titles, so the slots filled later follow the
        // same language.
        const int32_t system = m12_system_locale_index();
        menu->language_index = system;
        cfg.language_index = system;
        for (int32_t &language : cfg.game_language_index) language = system;
    }
    menu->language_explicit = flag(cfg.language_explicit);
    // The explicit branch copies the index straight from the record, so the range is enforced
    // here, after both branches have met.
    menu->language_index = clamp(menu->language_index, 0, M12_LAUNCHER_LANGUAGE_AUTO);
}

// Copies the record into the menu and brings every number into its range on the way, so a
// hand-edited or damaged file cannot put an out-of-range index into the menu. The record itself
// stays unchanged; m12_save_config does the reverse copy.
void apply_values(M12StartupMenu *menu, const M12Config &cfg) {
    menu->presentation_mode = clamp(cfg.presentation_mode_index, 0, 3);
    menu->renderer_backend = clamp(cfg.renderer_backend_index, 0, 4);
    menu->window_mode = clamp(cfg.window_mode_index, 0, 2);
    menu->scale_mode = clamp(cfg.scale_mode_index, 0, 5);
    menu->display_aspect = clamp(cfg.display_aspect_mode, 0, 4);
    menu->integer_scaling = flag(cfg.integer_scaling);
    menu->scale_filter = flag(cfg.scaling_filter_index);
    menu->vsync = flag(cfg.vsync_index);
    menu->show_fps = flag(cfg.show_fps_overlay);
    menu->wasd_movement = flag(cfg.wasd_movement_enabled);
    menu->input_mode = clamp(cfg.input_mode_index, 0, 3);
    menu->touch_controls = clamp(cfg.touch_controls_index, 0, 3);
    menu->movement_mode = clamp(cfg.movement_mode_index, 0, 2);
    menu->smooth_turn_pan = flag(cfg.tk1_v2_smooth_turn_pan_enabled);
    menu->viewport_style = clamp(cfg.viewport_style_index, 0, 2);
    menu->debug_overlay = clamp(cfg.debug_overlay_index, 0, 3);
    menu->developer_gates = clamp(cfg.developer_gates_index, 0, 2);
    menu->master_volume = clamp(cfg.audio_master_volume, 0, 128);
    menu->music_volume = clamp(cfg.audio_music_volume, 0, 128);
    menu->sfx_volume = clamp(cfg.audio_sfx_volume, 0, 128);
    menu->muted = flag(cfg.audio_muted);
    menu->brightness = clamp(cfg.display_brightness, 50, 150);
    copy_text(menu->audio_device_name, cfg.audio_device_name);
    menu->font_scale = clamp(cfg.font_scale, 1, 3);
    copy_text(menu->unicode_font_path, cfg.unicode_font_path);
    menu->high_contrast = flag(cfg.high_contrast);
    menu->colorblind_mode = clamp(cfg.colorblind_mode, 0, 3);
    menu->auto_pause = flag(cfg.auto_pause);
    menu->theme = clamp(cfg.theme_index, 0, 3);
    menu->bg_preset = clamp(cfg.bg_animation_preset, 0, 3);
    menu->quick_resume_enabled = flag(cfg.quick_resume_enabled);
    copy_text(menu->artpack_path, cfg.artpack_path);
    menu->retroachievements_enabled = flag(cfg.retroachievements_enabled);
    menu->retroachievements_hardcore = flag(cfg.retroachievements_hardcore);
    copy_text(menu->retroachievements_user, cfg.retroachievements_username);
    copy_text(menu->retroachievements_token, cfg.retroachievements_token);
    copy_text(menu->retroachievements_endpoint, cfg.retroachievements_endpoint);
    menu->session_timer_index = clamp(cfg.session_timer_index, 0, 4);
    menu->minimap = flag(cfg.minimap_enabled);
    menu->minimap_size = clamp(cfg.minimap_size, 64, 256);
    // Here both out-of-range sides end at corner 0: -1 and 4 give 0, while 3 stays 3.
    menu->minimap_corner = zero_or(cfg.minimap_corner, 3, 0);
    menu->automap = flag(cfg.auto_map_enabled);
    menu->combat_log = flag(cfg.combat_log_enabled);
    menu->combat_log_lines = clamp(cfg.combat_log_max_lines, 50, 500);
    menu->soundtrack = clamp(cfg.soundtrack_mode, 0, 2);
    menu->ambient_enabled = flag(cfg.ambient_enabled);
    menu->ambient_volume = clamp(cfg.ambient_volume, 0, 100);
    menu->ui_scale = ui_scale_of(cfg.ui_scale);
    menu->streamer_mode = flag(cfg.streamer_mode);
    // Only the exact value 1 selects the second scheme. Using flag here would also turn 2 or 7
    // into 1.
    menu->control_scheme = cfg.control_scheme == 1 ? 1 : 0;
    menu->game_speed = game_speed_of(cfg.game_speed_multiplier);
    // Width and height are replaced independently, so a stored 0 by 720 becomes 960 by 720.
    menu->window_width = cfg.window_width > 0 ? cfg.window_width : 960;
    menu->window_height = cfg.window_height > 0 ? cfg.window_height : 540;

    // The tk1 scale stops at its limit, unlike the rqz and veskar scales below, which go through
    // v2_scale_of. A stored 500 gives 400 here but 200 for those two.
    menu->tk1_v2_scale_percent = clamp(cfg.tk1_v2_scale_percent, 100, 400);
    menu->tk1_v2_smoothing = flag(cfg.tk1_v2_smoothing_enabled);
    menu->tk1_v2_dynamic_lighting = flag(cfg.tk1_v2_dynamic_lighting_enabled);
    menu->tk1_v2_accessibility_touch = flag(cfg.tk1_v2_accessibility_touch_enabled);
    menu->tk1_v2_aspect_mode = flag(cfg.tk1_v2_aspect_mode);
    menu->tk1_v2_crt_scanlines = flag(cfg.tk1_v2_crt_scanlines_enabled);
    menu->tk1_v2_scanline_strength = clamp(cfg.tk1_v2_crt_scanline_strength, 0, 100);
    menu->tk1_v2_palette_correction = flag(cfg.tk1_v2_palette_correction_enabled);
    menu->tk1_v2_gamma = clamp(cfg.tk1_v2_palette_gamma, 80, 260);
    // Brightness and contrast are signed offsets around 0, so negative values are kept down to
    // -50.
    menu->tk1_v2_palette_brightness = clamp(cfg.tk1_v2_palette_brightness, -50, 50);
    menu->tk1_v2_palette_contrast = clamp(cfg.tk1_v2_palette_contrast, -50, 50);
    menu->tk1_v2_dither_cleanup = flag(cfg.tk1_v2_dither_cleanup_enabled);
    menu->tk1_v2_sharpening = flag(cfg.tk1_v2_sharpening_enabled);
    menu->tk1_v2_sharpening_strength = clamp(cfg.tk1_v2_sharpening_strength, 0, 100);
    menu->tk1_v2_phosphor = flag(cfg.tk1_v2_phosphor_persistence_enabled);
    menu->tk1_v2_phosphor_decay = clamp(cfg.tk1_v2_phosphor_decay, 0, 100);
    menu->tk1_v2_color_preset = zero_or(cfg.tk1_v2_color_preset, 6, 0);
    menu->tk1_v2_pixel_grid = flag(cfg.tk1_v2_pixel_grid_enabled);
    // Too large a value returns to a middle setting instead of the maximum: 120 becomes 20 here
    // and 30 for the blur strength below, while negative values become 0.
    menu->tk1_v2_grid_intensity = zero_or(cfg.tk1_v2_pixel_grid_intensity, 100, 20);
    menu->tk1_v2_motion_blur = flag(cfg.tk1_v2_motion_blur_enabled);
    menu->tk1_v2_blur_strength = zero_or(cfg.tk1_v2_motion_blur_strength, 100, 30);

    menu->rqz_v2_scale_percent = v2_scale_of(cfg.rqz_v2_scale_percent);
    menu->rqz_v2_bilinear = flag(cfg.rqz_v2_bilinear_enabled);
    menu->rqz_v2_crt_scanlines = flag(cfg.rqz_v2_crt_scanlines_enabled);
    // Above 100 this falls back to 35, while the tk1 scanline strength stops at 100. A stored 120
    // therefore gives 35 here and 100 there.
    menu->rqz_v2_scanline_strength = zero_or(cfg.rqz_v2_crt_scanline_strength, 100, 35);
    menu->rqz_v2_palette_correction = flag(cfg.rqz_v2_palette_correction_enabled);
    menu->rqz_v2_dither_cleanup = flag(cfg.rqz_v2_dither_cleanup_enabled);
    menu->veskar_v2_scale_percent = v2_scale_of(cfg.veskar_v2_scale_percent);
    menu->veskar_v2_bilinear = flag(cfg.veskar_v2_bilinear_enabled);
    menu->veskar_v2_crt_scanlines = flag(cfg.veskar_v2_crt_scanlines_enabled);
    menu->veskar_v2_scanline_strength = zero_or(cfg.veskar_v2_crt_scanline_strength, 100, 35);
    menu->veskar_v2_palette_correction = flag(cfg.veskar_v2_palette_correction_enabled);
    menu->veskar_v2_dither_cleanup = flag(cfg.veskar_v2_dither_cleanup_enabled);

    // These paths are copied without a check that they exist. Code that uses one has to test it,
    // as the music dialog does with FSP_DirExists.
    copy_text(menu->custom_music_path, cfg.custom_music_path);
    copy_text(menu->custom_dungeon_path, cfg.custom_dungeon_path);
    copy_text(menu->screenshot_path, cfg.screenshot_path);
}

// The per-title clamps, the same in both directions.
M12GameOptions clamped_slot(int32_t architecture, int32_t version, int32_t patch, int32_t language,
                            int32_t cheats, int32_t speed, int32_t aspect, int32_t resolution) {
    // The slot starts zeroed and only the eight values passed in are set. Any other member, such
    // as presentation_mode, has to be filled in by the caller afterwards.
    M12GameOptions slot{};
    slot.architecture = clamp(architecture, 0, 10);
    // Only the lower bound is enforced, because the number of versions is not known here. On
    // loading, m12_normalize_game_version_index handles the index once the scan step is over.
    slot.version_index = version < 0 ? 0 : version;
    slot.use_patch = flag(patch);
    slot.language = clamp(language, 0, M12_LAUNCHER_LANGUAGE_AUTO);
    slot.cheats = flag(cheats);
    // Speed counts only while cheats are on. With cheats 0 and speed 2 the result is 1; with
    // cheats 1 and speed 2 it stays 2. The test uses the already normalised slot.cheats, so a
    // negative cheats value also gives speed 1.
    slot.speed = slot.cheats ? clamp(speed, 0, 2) : 1;
    slot.aspect_ratio = clamp(aspect, 0, 4);
    slot.resolution = clamp(resolution, 0, 9);
    return slot;
}

// Renderer, sound and interface switches take the file's own values.
void apply_side_effects(const M12Config &cfg) {
    // Reads the record and not the menu, so the limits set in apply_values do not reach these
    // calls. The record must already hold the final settings when this runs.
    M11_Render_SetV2Filters(cfg.tk1_v2_crt_scanlines_enabled, cfg.tk1_v2_crt_scanline_strength,
                            cfg.tk1_v2_palette_correction_enabled, cfg.tk1_v2_palette_gamma,
                            cfg.tk1_v2_palette_brightness, cfg.tk1_v2_palette_contrast, 0, 0,
                            cfg.tk1_v2_dither_cleanup_enabled, cfg.tk1_v2_sharpening_enabled,
                            cfg.tk1_v2_sharpening_strength);
    M11_Render_SetPhosphor(cfg.tk1_v2_phosphor_persistence_enabled, cfg.tk1_v2_phosphor_decay);
    M11_Render_SetColorPreset(cfg.tk1_v2_color_preset);
    M11_Render_SetPixelGrid(cfg.tk1_v2_pixel_grid_enabled, cfg.tk1_v2_pixel_grid_intensity);
    M11_Render_SetMotionBlur(cfg.tk1_v2_motion_blur_enabled, cfg.tk1_v2_motion_blur_strength);
    M11_UIScale_SetPercent(cfg.ui_scale);
    M11_Ambient_SetEnabled(cfg.ambient_enabled);
    M11_Ambient_SetVolume(cfg.ambient_volume);
    M11_HighContrast_SetActive(cfg.high_contrast ? 1 : 0);
    M12_CloudSync_ApplyConfig(&cfg);
}

// Looks for the first available title with a usable runtime folder, beginning with the preferred
// title. The result is null when no title qualifies.
const char *preferred_order_runtime_dir(const M12StartupMenu *menu) {
    // An index of 5 or more falls back to slot 0, so the modulo walk below begins at a valid slot.
    const uint32_t start = menu->preferred_title < 5 ? menu->preferred_title : 0;
    for (uint32_t i = 0; i < 5; ++i) {
        // Wraps round so that each of the five slots is tried once: with start 3 the order is 3,
        // 4, 0, 1, 2.
        const char *id = m12_game_id_for_slot((int32_t)((start + i) % 5));
        if (!M12_AssetStatus_GameAvailable(&menu->asset_status, id)) continue;
        // The folder table is indexed by game index and not by slot number, hence the step through
        // the id.
        const char *dir = menu->asset_status.runtime_data_dir[m12_game_index_from_id(id)];
        if (is_set(dir)) return dir;
    }
    return nullptr;
}

}  // namespace

// The order of steps matters. Language comes before the slots, which copy it; values come before
// the slots, which copy the presentation mode; and the scan comes before the data folder fallback
// and the version check, which both use what it leaves in asset_status.
void m12_apply_loaded_config(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                             const M12StartupMenuInitOptions *options) {
    if (!menu) return;
    // An empty string counts as no folder given, the same as null.
    const bool explicit_dir = data_dir && *data_dir;
    M12Config cfg;
    M12_Config_Load(&cfg, explicit_dir ? data_dir : nullptr);
    // Makes m12_save_config keep the folder already in the file, so a folder given for this run
    // does not replace the player's choice.
    if (explicit_dir) menu->run_overrides.data_dir = 1;

    // Must come before the l10n call, which is handed the menu whose language is set here.
    apply_language(menu, cfg, options);
    m12_sync_l10n_language(menu);
    apply_values(menu, cfg);

    // The search runs only when the file names no font, so a player's choice is never replaced by
    // the default.
    if (!menu->unicode_font_path[0]) {
        char font[M12_CONFIG_PATH_SIZE];
        if (M12_Config_FindDefaultUnicodeFontPath(font, sizeof font)) {
            copy_text(menu->unicode_font_path, font);
            // The record is still used further down, where the scan receives it, so it is kept in
            // step with the menu.
            copy_text(cfg.unicode_font_path, font);
            // Written into the file as it stands, not through the record
            // above, which may hold values given for this run only.
            M12Config stored;
            // Loaded again without a folder argument, so the language and folder given for this
            // run are absent and only the font path differs from what the file held.
            M12_Config_Load(&stored, nullptr);
            copy_text(stored.unicode_font_path, font);
            M12_Config_Save(&stored);
        }
    }

    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        // A reference, so the assignment below replaces the menu's whole slot.
        M12GameOptions &slot = menu->game_options[k];
        slot = clamped_slot(cfg.game_architecture_index[k], cfg.game_version_index[k], cfg.game_use_patch[k],
                            cfg.game_language_index[k], cfg.game_cheats_enabled[k], cfg.game_speed[k],
                            cfg.game_aspect_ratio[k], cfg.game_resolution[k]);
        // Must follow the assignment above, which resets this member. Every title gets the
        // launcher's single presentation mode.
        slot.presentation_mode = menu->presentation_mode;
    }

    apply_side_effects(cfg);
    // Both variables are set or removed together. Removing them in the other case matters because
    // environment values last for the whole process, so an earlier apply would otherwise still be
    // in effect.
    if (cfg.tk1_v2_smooth_turn_pan_enabled && menu->presentation_mode != 0) {
        FSP_SetEnv("GLIMMERAK_TK1_V2_SMOOTH_TURN_PAN", "1", 1);
        FSP_SetEnv("GLIMMERAK_TK1_V2_PHASE5", "1", 1);
    } else {
        FSP_UnsetEnv("GLIMMERAK_TK1_V2_SMOOTH_TURN_PAN");
        FSP_UnsetEnv("GLIMMERAK_TK1_V2_PHASE5");
    }

    // A deferred scan only records its inputs and leaves asset_status unfilled by this call. The
    // strings are copied into the menu because cfg is a local that ends with this function.
    if (options && options->defer_startup_scan) {
        menu->startup_scan_pending = 1;
        copy_text(menu->startup_scan_data_dir, cfg.data_dir);
        copy_text(menu->startup_scan_game_id, game_id);
        menu->startup_scan_reuse = options->reuse_startup_scan ? 1 : 0;
        menu->startup_scan_all_games = options->scan_all_games ? 1 : 0;
        menu->startup_scan_explicit_dir = explicit_dir ? 1 : 0;
    } else {
        // A null options pointer means an ordinary scan: one game, no reuse and no progress
        // callback.
        m12_scan_startup_asset_status(menu, &cfg, explicit_dir ? 1 : 0, game_id,
                                      options && options->scan_all_games ? 1 : 0,
                                      options && options->reuse_startup_scan ? 1 : 0,
                                      options ? options->progress_callback : nullptr,
                                      options ? options->progress_context : nullptr);
    }

    char canonical[M12_ASSET_PATH_SIZE];
    // The configured folder wins. Only without one is the folder from asset_status used, and then
    // only if it can be made canonical; if neither works, menu->data_dir keeps its former value.
    if (is_set(cfg.data_dir)) {
        copy_text(menu->data_dir, cfg.data_dir);
    } else if (m12_canonicalize_data_directory(menu->asset_status.data_dir, canonical)) {
        copy_text(menu->data_dir, canonical);
    }

    // With the scan still pending or cancelled there is no complete result to judge versions by,
    // so the normaliser is told not to choose a different one.
    const bool may_choose = !menu->startup_scan_pending && !menu->asset_status.progress.cancelled;
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        m12_normalize_game_version_index(menu, k, may_choose ? 1 : 0);
    }
}

// Writes the menu back to the settings file and returns the result of M12_Config_Save, or 0 for a
// null menu. Values given only for this run are held back through run_overrides.
int m12_save_config(M12StartupMenu *menu) {
    if (!menu) return 0;
    M12Config cfg;
    // Starts from the file's present contents and not from an empty record. Every field skipped
    // below therefore keeps its stored value, which is what makes the run-only exceptions work.
    M12_Config_Load(&cfg, nullptr);
    const M12StartupMenuRunOverrides &once = menu->run_overrides;

    if (!once.language) {
        cfg.language_index = menu->language_index;
        cfg.language_explicit = menu->language_explicit ? 1 : 0;
    }
    // While the override mark is set, the menu holds a value meant for this run only, so the
    // file's own value stays. The same test guards the window mode, scale mode, vsync and music
    // volume.
    if (!once.presentation_mode) cfg.presentation_mode_index = menu->presentation_mode;
    cfg.renderer_backend_index = menu->renderer_backend;
    if (!once.window_mode) cfg.window_mode_index = menu->window_mode;
    if (!once.scale_mode) cfg.scale_mode_index = menu->scale_mode;
    cfg.display_aspect_mode = menu->display_aspect;
    cfg.integer_scaling = menu->integer_scaling;
    cfg.scaling_filter_index = menu->scale_filter;
    if (!once.vsync) cfg.vsync_index = menu->vsync;
    // Apart from a few switches passed through flag, values go back as the menu holds them. The
    // limits are applied again by apply_values at the next load.
    cfg.show_fps_overlay = flag(menu->show_fps);
    cfg.wasd_movement_enabled = menu->wasd_movement;
    cfg.input_mode_index = menu->input_mode;
    cfg.touch_controls_index = menu->touch_controls;
    cfg.movement_mode_index = menu->movement_mode;
    cfg.tk1_v2_smooth_turn_pan_enabled = flag(menu->smooth_turn_pan);
    cfg.viewport_style_index = menu->viewport_style;
    cfg.debug_overlay_index = menu->debug_overlay;
    cfg.developer_gates_index = menu->developer_gates;
    cfg.audio_master_volume = menu->master_volume;
    if (!once.music_volume) cfg.audio_music_volume = menu->music_volume;
    cfg.audio_sfx_volume = menu->sfx_volume;
    cfg.audio_muted = menu->muted;
    cfg.display_brightness = menu->brightness;
    copy_text(cfg.audio_device_name, menu->audio_device_name);
    cfg.font_scale = menu->font_scale;
    copy_text(cfg.unicode_font_path, menu->unicode_font_path);
    cfg.high_contrast = menu->high_contrast;
    cfg.colorblind_mode = menu->colorblind_mode;
    cfg.auto_pause = menu->auto_pause;
    cfg.theme_index = menu->theme;
    cfg.bg_animation_preset = menu->bg_preset;
    cfg.quick_resume_enabled = menu->quick_resume_enabled;
    copy_text(cfg.artpack_path, menu->artpack_path);
    cfg.retroachievements_enabled = flag(menu->retroachievements_enabled);
    cfg.retroachievements_hardcore = flag(menu->retroachievements_hardcore);
    copy_text(cfg.retroachievements_username, menu->retroachievements_user);
    copy_text(cfg.retroachievements_token, menu->retroachievements_token);
    copy_text(cfg.retroachievements_endpoint, menu->retroachievements_endpoint);
    cfg.session_timer_index = menu->session_timer_index;
    cfg.minimap_enabled = menu->minimap;
    cfg.minimap_size = menu->minimap_size;
    cfg.minimap_corner = menu->minimap_corner;
    cfg.auto_map_enabled = menu->automap;
    cfg.combat_log_enabled = menu->combat_log;
    cfg.combat_log_max_lines = menu->combat_log_lines;
    cfg.soundtrack_mode = menu->soundtrack;
    cfg.ambient_enabled = menu->ambient_enabled;
    cfg.ambient_volume = menu->ambient_volume;
    cfg.ui_scale = menu->ui_scale;
    cfg.streamer_mode = menu->streamer_mode;
    cfg.control_scheme = menu->control_scheme;
    cfg.game_speed_multiplier = menu->game_speed;
    cfg.window_width = menu->window_width;
    cfg.window_height = menu->window_height;

    cfg.tk1_v2_scale_percent = menu->tk1_v2_scale_percent;
    cfg.tk1_v2_smoothing_enabled = menu->tk1_v2_smoothing;
    cfg.tk1_v2_dynamic_lighting_enabled = menu->tk1_v2_dynamic_lighting;
    cfg.tk1_v2_accessibility_touch_enabled = menu->tk1_v2_accessibility_touch;
    cfg.tk1_v2_aspect_mode = menu->tk1_v2_aspect_mode;
    cfg.tk1_v2_crt_scanlines_enabled = menu->tk1_v2_crt_scanlines;
    cfg.tk1_v2_crt_scanline_strength = menu->tk1_v2_scanline_strength;
    cfg.tk1_v2_palette_correction_enabled = menu->tk1_v2_palette_correction;
    cfg.tk1_v2_palette_gamma = menu->tk1_v2_gamma;
    cfg.tk1_v2_palette_brightness = menu->tk1_v2_palette_brightness;
    cfg.tk1_v2_palette_contrast = menu->tk1_v2_palette_contrast;
    cfg.tk1_v2_dither_cleanup_enabled = menu->tk1_v2_dither_cleanup;
    cfg.tk1_v2_sharpening_enabled = menu->tk1_v2_sharpening;
    cfg.tk1_v2_sharpening_strength = menu->tk1_v2_sharpening_strength;
    cfg.tk1_v2_phosphor_persistence_enabled = menu->tk1_v2_phosphor;
    cfg.tk1_v2_phosphor_decay = menu->tk1_v2_phosphor_decay;
    cfg.tk1_v2_color_preset = menu->tk1_v2_color_preset;
    cfg.tk1_v2_pixel_grid_enabled = menu->tk1_v2_pixel_grid;
    cfg.tk1_v2_pixel_grid_intensity = menu->tk1_v2_grid_intensity;
    cfg.tk1_v2_motion_blur_enabled = menu->tk1_v2_motion_blur;
    cfg.tk1_v2_motion_blur_strength = menu->tk1_v2_blur_strength;
    cfg.rqz_v2_scale_percent = menu->rqz_v2_scale_percent;
    cfg.rqz_v2_bilinear_enabled = flag(menu->rqz_v2_bilinear);
    cfg.rqz_v2_crt_scanlines_enabled = flag(menu->rqz_v2_crt_scanlines);
    cfg.rqz_v2_crt_scanline_strength = menu->rqz_v2_scanline_strength;
    cfg.rqz_v2_palette_correction_enabled = flag(menu->rqz_v2_palette_correction);
    cfg.rqz_v2_dither_cleanup_enabled = flag(menu->rqz_v2_dither_cleanup);
    cfg.veskar_v2_scale_percent = menu->veskar_v2_scale_percent;
    cfg.veskar_v2_bilinear_enabled = flag(menu->veskar_v2_bilinear);
    cfg.veskar_v2_crt_scanlines_enabled = flag(menu->veskar_v2_crt_scanlines);
    cfg.veskar_v2_crt_scanline_strength = menu->veskar_v2_scanline_strength;
    cfg.veskar_v2_palette_correction_enabled = flag(menu->veskar_v2_palette_correction);
    cfg.veskar_v2_dither_cleanup_enabled = flag(menu->veskar_v2_dither_cleanup);
    copy_text(cfg.custom_music_path, menu->custom_music_path);
    copy_text(cfg.custom_dungeon_path, menu->custom_dungeon_path);
    copy_text(cfg.screenshot_path, menu->screenshot_path);

    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        const M12GameOptions &s = menu->game_options[k];
        // Clamps a copy, so saving does not alter the live slot. A title with cheats off and speed
        // 2 is stored with speed 1, while the menu still holds 2.
        const M12GameOptions slot = clamped_slot(s.architecture, s.version_index, s.use_patch, s.language,
                                                 s.cheats, s.speed, s.aspect_ratio, s.resolution);
        cfg.game_architecture_index[k] = slot.architecture;
        cfg.game_version_index[k] = slot.version_index;
        cfg.game_use_patch[k] = slot.use_patch;
        // A title still on this run's language keeps the file's choice.
        if (!once.language || s.language != menu->language_index) cfg.game_language_index[k] = slot.language;
        cfg.game_cheats_enabled[k] = slot.cheats;
        cfg.game_speed[k] = slot.speed;
        cfg.game_aspect_ratio[k] = slot.aspect_ratio;
        cfg.game_resolution[k] = slot.resolution;
    }

    char folder[M12_CONFIG_PATH_SIZE];
    // The branches run from the strongest source to the weakest: a run-only folder leaves the file
    // alone, then come the menu's folder, the file's own, the scanned one and finally the default
    // location.
    if (once.data_dir) {
        // The command line's folder: the file keeps the player's own.
    } else if (is_set(menu->data_dir)) {
        // FSP_NormalizeSeparators edits the string it is given, so it works on a scratch copy and
        // the menu's text stays as it was.
        copy_text(folder, menu->data_dir);
        copy_text(cfg.data_dir, FSP_NormalizeSeparators(folder));
    } else if (is_set(cfg.data_dir)) {
        // The file's own folder is kept and only its separators are rewritten, in place.
        FSP_NormalizeSeparators(cfg.data_dir);
    } else if (is_set(menu->asset_status.data_dir)) {
        copy_text(folder, menu->asset_status.data_dir);
        copy_text(cfg.data_dir, FSP_NormalizeSeparators(folder));
    } else if (!FSP_GetDefaultOriginalsDir(cfg.data_dir, sizeof cfg.data_dir)) {
        // With no default folder either, the buffer is emptied so that nothing left over from the
        // failed call is written.
        cfg.data_dir[0] = '\0';
    }

    // The last save path changes only after a quick resume path was chosen; otherwise the path in
    // the file survives the save.
    if (menu->quick_resume_path_chosen) copy_text(cfg.last_save_path, menu->launch_request.save_path);

    const int saved = M12_Config_Save(&cfg);

    // This runs whether or not the save succeeded. It fills in the folder in asset_status only
    // when none is set, so a scanned folder is not replaced.
    if (!is_set(menu->asset_status.data_dir)) {
        if (const char *dir = preferred_order_runtime_dir(menu)) {
            copy_text(menu->asset_status.data_dir, dir);
        } else if (m12_asset_ready_game_count(&menu->asset_status) == 0 && cfg.data_dir[0] &&
                   FSP_DirExists(cfg.data_dir) && is_set(cfg.data_dir)) {
            // The configured folder is the last resort, used only when no game is ready and the
            // folder exists on disk.
            copy_text(menu->asset_status.data_dir, cfg.data_dir);
        }
    }
    return saved;
}

void m12_sync_card_art(M12StartupMenu *menu) {
    if (!menu) return;
    // One folder is looked up once and shared by all entries, so call this again after the data
    // folder changes.
    const char *folder = M12_AssetStatus_GetDataDir(&menu->asset_status);
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        M12_CardArt_Resolve(&menu->card_art[i], menu->entries[i].game_id, folder);
    }
}

// Gives a launched game its options as a separate copy. Nothing in the menu is changed, and the
// limits that are repeated match those used on loading.
void M12_StartupMenu_ExportLauncherRuntimeOptions(const M12StartupMenu *menu, int32_t slot,
                                                  M12LauncherRuntimeOptions *out) {
    if (!out) return;
    *out = M12LauncherRuntimeOptions{};
    // By now the output holds its defaults, so a null menu still gives the caller a fully
    // initialised result.
    if (!menu) return;
    // With a slot outside the range, language, cheats and speed keep their defaults, while the
    // launcher-wide options below are still filled in.
    if (slot >= 0 && slot < M12_LAUNCHER_GAME_SLOTS) {
        const M12GameOptions &s = menu->game_options[slot];
        out->language = clamp(s.language, 0, M12_LAUNCHER_LANGUAGE_AUTO);
        out->cheats = flag(s.cheats);
        // The same rule as in clamped_slot: without cheats the speed is 1, whatever the slot
        // holds.
        out->speed = out->cheats ? clamp(s.speed, 0, 2) : 1;
    }
    out->quick_resume_enabled = flag(menu->quick_resume_enabled);
    out->minimap = flag(menu->minimap);
    out->minimap_size = clamp(menu->minimap_size, 64, 256);
    out->minimap_corner = zero_or(menu->minimap_corner, 3, 0);
    out->automap = flag(menu->automap);
    out->combat_log = flag(menu->combat_log);
    out->combat_log_lines = clamp(menu->combat_log_lines, 50, 500);
    // This and the other values assigned directly are passed on as the menu holds them, with no
    // limit applied here.
    out->soundtrack = menu->soundtrack;
    out->ambient_enabled = flag(menu->ambient_enabled);
    out->ambient_volume = menu->ambient_volume;
    out->ui_scale = menu->ui_scale;
    out->streamer_mode = flag(menu->streamer_mode);
    out->master_volume = menu->master_volume;
    out->music_volume = menu->music_volume;
    out->sfx_volume = menu->sfx_volume;
    out->muted = flag(menu->muted);
    out->brightness = clamp(menu->brightness, 50, 150);
    copy_text(out->audio_device_name, menu->audio_device_name);
    out->wasd_movement = flag(menu->wasd_movement);
    out->control_scheme = menu->control_scheme;
    out->game_speed = menu->game_speed;
    out->font_scale = clamp(menu->font_scale, 1, 3);
    out->session_timer_index = menu->session_timer_index;
    // Passes the minutes along with the index, so the receiver does not need the launcher's table
    // of timer steps.
    out->session_timer_minutes = M12_SessionTimer_MinutesForIndex(menu->session_timer_index);
    copy_text(out->custom_music_path, menu->custom_music_path);
    copy_text(out->custom_dungeon_path, menu->custom_dungeon_path);
    copy_text(out->screenshot_path, menu->screenshot_path);
}

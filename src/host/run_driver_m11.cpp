#include "host/run_driver_m11.h"
#include "host/startup_leave_question_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_m11.h"
#include "host/automation_outputs_m11.h"
#include "host/boot_probe_m11.h"
#include "shared/settings/config_m12.h"
#include "host/debug_trace_m11.h"
#include "host/event_pump_m11.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_pages.h"
#include "shared/media/asset_scan_cache.h"
#include "gameview/compositor/game_frame_present_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "shared/video/gk_accessibility.h"
#include "host/launch_handoff_m11.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "host/open_selected_entry_m11.h"
#include "shared/settings/po_domains_m11.h"
#include "gameview/qol_runtime_m11.h"
#include "gameview/quicksave_m11.h"
#include "host/retroachievements_host_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "shared/video/ttf_renderer_m11.h"
#include "shared/settings/gamepad_map_m12.h"
#include "host/main_loop_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_dialog.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/color_presets_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "tk1v2/rqz_v22_shapes.h"
#include "tk1v2/rqz_v2_runtime.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_inplace.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/tk1_v22_shapes.h"
#include "shared/video/render_m11.h"
#include "host/required_file_state_m11.h"
#include "host/script_input_m11.h"
#include "host/startup_intro_m11.h"
#include "host/swoosh_player_m11.h"
#include "host/title_players_m11.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "tk1/world/tk1_input_queue.h"

int32_t g_m11_phase_duration_ms = -1;
uint32_t g_m11_phase_duration_started_ms = 0;
uint8_t g_m11_phase_duration_expired = 0;
int32_t g_m11_debug_startup_detail = 0;
uint8_t g_m11_tk1_direct_cli_launch = 0;
uint8_t g_m11_tk1_i34e_intro_preplayed = 0;

namespace {

const char *const k_all_game_ids[M12_GAME_COUNT] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

int rqz_real_art_slot_count() { return rqz_v22_famg_real_count(nullptr); }

int rqz_runtime_party_place(const RqzV1Runtime *runtime, RqzV2PartyPlace *out) {
    if (!runtime || !out) return 0;
    *out = {(int32_t)runtime->party_x, (int32_t)runtime->party_y, (int32_t)runtime->party_level,
            (int32_t)(runtime->party_direction & 3)};
    return 1;
}

}  // namespace

// The presentation modes ask the art-pack modules whether a finished,
// reviewed pack is there and start the V2.2 shapes and in-place drawing;
// title B's V2 runtime reads its game's party through the host, which sees
// both libraries.
void m11_install_modern_pack_ops(void) {
    M11ModernPackOps ops{};
    ops.tk1_manifest_opens = m11_v22_manifest_opens;
    ops.tk1_finished_real = tk1_v22_famg_is_finished_real;
    ops.tk1_promoted = tk1_v22_fpr_is_promoted;
    ops.tk1_promotion_state = tk1_v22_fpr_state;
    ops.tk1_shapes_init = m11_v22_shapes_init;
    ops.tk1_set_manifest_path = m11_v22_set_manifest_path;
    ops.tk1_set_finished_art_manifest_path = tk1_v22_famg_set_manifest_path;
    ops.tk1_set_receipt_path = tk1_v22_fpr_set_receipt_path;
    ops.tk1_real_art_refresh = tk1_v22_real_art_runtime_gate_refresh_pc34;
    ops.tk1_inplace_draw_init = m11_v22_inplace_draw_init;
    ops.tk1_inplace_draw_active = m11_v22_inplace_draw_active;
    ops.rqz_assets_available = rqz_v22_modern_assets_available;
    ops.rqz_real_slot_count = rqz_real_art_slot_count;
    ops.rqz_shapes_init = rqz_v22_shapes_init;
    M11_PresentationModes_SetPackOps(&ops);

    RqzV2RuntimeOps runtime_ops{};
    runtime_ops.read_party = rqz_runtime_party_place;
    rqz_v2_runtime_set_ops(&runtime_ops);
}

namespace {

const char k_rqz_no_pc_line[] =
    "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, atari-st, or "
    "fm-towns\n";

enum : int32_t { k_max_window_side = 4096 };
constexpr size_t k_save_path_size = sizeof(M12LaunchRequest::save_path);
constexpr size_t k_companion_path_size = sizeof(M12LaunchRequest::tk2_english_companion);
constexpr size_t k_capture_manifest_path_size = sizeof(M12LaunchRequest::veskar_capture_manifest);

bool is_game(const char *game_id, const char *name) {
    return game_id && std::strcmp(game_id, name) == 0;
}

bool has_text(const char *text) { return text && *text; }

const char *window_mode_label(int mode) {
    switch (mode) {
    case M11_WINDOW_MODE_WINDOWED: return "windowed";
    case M11_WINDOW_MODE_MAXIMIZED: return "maximized";
    case M11_WINDOW_MODE_FULLSCREEN: return "fullscreen";
    default: return "unknown";
    }
}

const char *platform_label(int32_t platform) {
    return platform <= 0 ? "auto" : M12_Architecture_Label((uint32_t)platform);
}

// The steps before the launcher exists return on their own; from the
// launcher on, every failure frees the same things.
struct Run {
    M11PhaseAOptions opt;
    M12StartupMenu *menu = nullptr;  // points at launcher once it is built
    M12StartupMenu launcher{};
    M11GameView game_view{};
    GlimmerakRaRuntime ra{};
    Tk1V1PendingMotionQueue pending_motion{};
    M12GamepadMap gamepad_map{};
    M12GamepadStatus gamepad_status{};
    int32_t gamepad_map_enabled = 0;
    uint8_t *indexed = nullptr;
    uint8_t *rgba = nullptr;
    int32_t quit = 0;
    int32_t text_input_active = 0;
    int32_t launched = 0;
    int32_t exit_after_launch = 0;
    int32_t fail_if_no_launch = 0;
    // A --game launch that could not start and opened the launcher in its
    // place: the result the run ends with unless the player starts a game.
    int32_t direct_failure = 0;
    // What the automation outputs report of the loop: the script left, the
    // frames of its current wait and the action counters.
    const char *script_remaining = nullptr;
    int32_t script_wait_frames = 0;
    M11RuntimeProbeCounters probe_counters{};
};

void free_framebuffers(Run &run) {
    std::free(run.indexed);
    run.indexed = nullptr;
    std::free(run.rgba);
    run.rgba = nullptr;
}

// Automation or no window a player looks at: a boot probe, a run of a set
// time, the dummy or offscreen video driver.
bool headless_run(const M11PhaseAOptions &o) {
    if (o.boot_probe || o.duration_ms >= 0) return true;
    const char *driver = PLAT_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// A --game launch that cannot start, its standard-error lines printed. A
// headless run ends there; a player's run (started from a desktop entry,
// say, where no one reads standard error) goes on in the launcher, whose
// message box says why. Leaving the message scans every title, as --game
// scanned only its own. True when the run goes on.
bool direct_failure_opens_launcher(Run &run, M11PhaseAOptions &o, int result) {
    if (headless_run(o)) return false;
    o.direct_launch = 0;
    run.direct_failure = result;
    if (run.menu) {
        run.menu->launch_requested = 0;
        run.menu->rescan_on_return = 1;
    }
    return true;
}

// The title's data is not there as an edition needs it: the launcher's
// missing-data box, its body what is wrong with which file.
void show_unavailable(M12StartupMenu *menu, const M11PhaseAOptions &o) {
    char body[256];
    m11_unmet_requirements_summary(&menu->asset_status, o.game_id, o.data_dir, body, sizeof body);
    m12_show_missing_game_data_file_popup(menu, o.game_id, body[0] ? body : nullptr);
}

// The Japanese FM Towns edition asked for but not found: in a player's
// window it stays the title's choice, so the launch that follows stops at
// the launcher's box naming the edition not found. True when the run goes
// on.
bool choose_unfound_japanese_edition(M12StartupMenu *menu, const M11PhaseAOptions &o, const char *game_id) {
    if (headless_run(o) || !is_game(o.game_id, game_id)) return false;
    const int32_t edition = M12_AssetStatus_FindVersionIndex(game_id, "fmtowns-ja");
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    if (edition < 0 || slot < 0) return false;
    menu->game_options[slot].architecture = M12_ARCH_FM_TOWNS;
    menu->game_options[slot].version_index = edition;
    return true;
}

// Failure after the launcher was built but before the game view: the
// launcher is let go as well, so no scan it started outlives the run.
int cleanup_and_return_request_error(Run &run) {
    M12_StartupMenu_Destroy(run.menu);
    PLAT_CloseFileDialogs();
    free_framebuffers(run);
    m11_ttf_renderer_shutdown();
    M11_Render_Shutdown();
    return M11_PHASEA_ERR_REQUEST;
}

int shutdown_run(Run &run, int result) {
    if (run.text_input_active) {
        PLAT_StopTextInput(M11_Render_GetWindow());
        run.text_input_active = 0;
    }
    M12_StartupMenu_Destroy(run.menu);
    // A file dialog still open is closed with the launcher that asked for it.
    PLAT_CloseFileDialogs();
    m11_write_automation_outputs(run.launched, &run.game_view, run.script_remaining,
                                 run.script_wait_frames, &run.probe_counters);
    // The one setting a run may save by itself: the window size the
    // player dragged the window to. The launcher's other values are saved
    // by its pages when the player changes them, never here.
    m11_sync_and_save_window_size(run.menu, run.opt.window_width, run.opt.window_height);
    M12_GamepadStatus_Close(&run.gamepad_status);
    M11_GameView_Shutdown(&run.game_view);
    m11_ttf_renderer_shutdown();
    std::free(run.indexed);
    run.indexed = nullptr;
    std::free(run.rgba);
    run.rgba = nullptr;
    M11_Render_Shutdown();
    g_m11_phase_duration_ms = -1;
    g_m11_phase_duration_expired = 0;
    return result;
}

// A boot probe ends by its own shorter order: the outputs with the probe's
// script and no loop counters, then the services; the window size is not
// saved.
int finish_boot_probe(Run &run, int verdict) {
    M12_StartupMenu_Destroy(run.menu);
    PLAT_CloseFileDialogs();
    m11_write_automation_outputs(1, &run.game_view, run.opt.script, 0, nullptr);
    M12_GamepadStatus_Close(&run.gamepad_status);
    M11_GameView_Shutdown(&run.game_view);
    m11_ttf_renderer_shutdown();
    M11_Render_Shutdown();
    free_framebuffers(run);
    g_m11_phase_duration_ms = -1;
    g_m11_phase_duration_expired = 0;
    return verdict;
}

// The --verbose media listing: the named title's, or every title's with
// --menu or without a game id.
void print_original_media(const M11PhaseAOptions &o, const M12StartupMenu &menu) {
    if (o.menu || !has_text(o.game_id)) {
        for (const char *id : k_all_game_ids) m11_verbose_original_media(&menu.asset_status, id);
    } else {
        m11_verbose_original_media(&menu.asset_status, o.game_id);
    }
    // Said once a run: the files past the cache's limit are hashed again by
    // every scan.
    static bool full_told = false;
    if (!full_told && asset_scan_cache_was_full()) {
        full_told = true;
        std::fprintf(stderr, "glimmerak: scan cache full: it keeps %d entries; files past them are hashed again on every scan\n",
                     (int)asset_scan_cache_entry_limit());
    }
}

// The driver repeats the command line's combination checks: it may be
// handed a record that never went through the parser.
int check_combinations(M11PhaseAOptions &o) {
    if (!has_text(o.game_id)) {
        o.game_id = nullptr;
        o.direct_launch = 0;
    }
    if (o.menu) o.direct_launch = 0;
    if (o.rqz_hint_oracle) {
        if (!has_text(o.data_dir)) {
            std::fputs("glimmerak: --rqz-hint-oracle requires --data-dir\n", stderr);
            return M11_PHASEA_ERR_REQUEST;
        }
        if (!is_game(o.game_id, "rqz")) {
            std::fputs("glimmerak: --rqz-hint-oracle requires --game rqz\n", stderr);
            return M11_PHASEA_ERR_REQUEST;
        }
        if (o.rqz_utility_disk) {
            std::fputs("glimmerak: --rqz-hint-oracle and --rqz-utility-disk cannot be combined\n",
                       stderr);
            return M11_PHASEA_ERR_REQUEST;
        }
    } else if (o.rqz_utility_disk && !is_game(o.game_id, "rqz")) {
        std::fputs("glimmerak: --rqz-utility-disk requires RQZ FM Towns media\n", stderr);
        return M11_PHASEA_ERR_REQUEST;
    }
    if (o.boot_probe && !o.game_id) {
        std::fputs("glimmerak: --boot-probe requires --game <id>\n", stderr);
        return M11_PHASEA_ERR_REQUEST;
    }
    if (o.boot_probe && o.menu) {
        std::fputs("glimmerak: --boot-probe exercises direct launch and cannot be combined with "
                   "--menu\n",
                   stderr);
        return M11_PHASEA_ERR_REQUEST;
    }
    if (is_game(o.game_id, "rqz") && o.platform == M12_ARCH_PC) {
        std::fputs(k_rqz_no_pc_line, stderr);
        return M11_PHASEA_ERR_REQUEST;
    }
    // Paths the launch request keeps in fixed fields: cutting one short could
    // name a different file, so a path that does not fit is refused.
    if (o.save_path && std::strlen(o.save_path) >= k_save_path_size) {
        std::fprintf(stderr, "glimmerak: --save path is longer than %d bytes\n",
                     (int)k_save_path_size - 1);
        return M11_PHASEA_ERR_REQUEST;
    }
    if (o.tk2_english_companion && std::strlen(o.tk2_english_companion) >= k_companion_path_size) {
        std::fprintf(stderr, "glimmerak: --tk2-english-companion path is longer than %d bytes\n",
                     (int)k_companion_path_size - 1);
        return M11_PHASEA_ERR_REQUEST;
    }
    if (o.veskar_capture_manifest && std::strlen(o.veskar_capture_manifest) >= k_capture_manifest_path_size) {
        std::fprintf(stderr, "glimmerak: --veskar-capture-manifest path is longer than %d bytes\n",
                     (int)k_capture_manifest_path_size - 1);
        return M11_PHASEA_ERR_REQUEST;
    }
    return M11_PHASEA_OK;
}

void print_renderer_ready(const M11PhaseAOptions &o) {
    const char *driver = PLAT_GetCurrentVideoDriver();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh);
    int px = 0, py = 0, pw = 0, ph = 0;
    M11_Render_GetPresentRect(&px, &py, &pw, &ph);
    std::fprintf(stderr,
                 "glimmerak: renderer ready video-driver=%s window=%dx%d drawable=%dx%d "
                 "present=%d,%d %dx%d window-mode=%s scale=%d aspect=%d\n",
                 driver ? driver : "unknown", ww, wh, dw, dh, px, py, pw, ph,
                 window_mode_label(M11_Render_GetWindowMode()), (int)o.scale_mode,
                 M11_Render_GetDisplayAspectMode());
}

void print_selected_game(const M12StartupMenu *menu, const char *game_id) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    if (slot < 0) return;
    const int32_t edition = menu->game_options[slot].version_index;
    const M12AssetVersionStatus *v =
        edition >= 0 ? M12_StartupMenu_AssetVersion(menu, game_id, edition) : nullptr;
    if (!v) {
        std::fprintf(stderr, "glimmerak: selected game=%s platform=unknown edition=none source=none\n",
                     game_id);
        return;
    }
    std::fprintf(stderr, "glimmerak: selected game=%s platform=%s edition=%s source=%s\n", game_id,
                 M12_Architecture_Label(
                     (uint32_t)M12_AssetStatus_GetVersionArchitecture(game_id, edition)),
                 has_text(v->version_id) ? v->version_id : "none",
                 v->matched_path[0] ? v->matched_path : "none");
}

void print_renderer_backend() {
    PLAT_Renderer *renderer = M11_Render_GetRenderer();
    const char *name = renderer ? PLAT_GetRendererName(renderer) : nullptr;
    std::fprintf(stderr, "glimmerak: renderer backend=%s vsync=", name ? name : "unavailable");
    if (renderer) {
        std::fprintf(stderr, "%d", M11_Render_GetVSync());
    } else {
        std::fputs("unavailable", stderr);
    }
    int ww = 0, wh = 0, dw = 0, dh = 0;
    M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh);
    const double sx = ww >= 1 ? (double)dw / (double)ww : 0.0;
    const double sy = wh >= 1 ? (double)dh / (double)wh : 0.0;
    std::fprintf(stderr, " drawable-scale=%.3fx%.3f\n", sx, sy);
}

M11ScanProgressContext make_scan_context(Run &run, int32_t language, int32_t colorblind,
                                         int32_t ui_scale) {
    M11ScanProgressContext ctx{};
    ctx.indexed = run.indexed;
    ctx.rgba = run.rgba;
    ctx.width = M11_LAUNCHER_INDEXED_WIDTH;
    ctx.height = M11_LAUNCHER_INDEXED_HEIGHT;
    ctx.language_index = language;
    ctx.colorblind_mode = colorblind;
    ctx.ui_scale_percent = ui_scale;
    ctx.debug = run.opt.debug;
    ctx.draw_modern = 1;
    ctx.quit_requested = &run.quit;
    ctx.start_ms = PLAT_GetTicks();
    return ctx;
}

bool tk1_save_not_resumed(const M11PhaseAOptions &o, const M11GameView &view, const M12StartupMenu &menu) {
    return has_text(o.save_path) && is_game(o.game_id, "tk1") && !menu.quit_requested && view.started &&
           view.resume_source == 0;
}

// Arms the launch request for a title named on the command line. Only a
// title the scan found can be launched; the launch gate decides next.
int prepare_direct_launch(M12StartupMenu *menu, const char *game_id) {
    if (!menu || !has_text(game_id) || M12_StartupMenu_GetGameOptionsSlot(game_id) < 0) return 0;
    int32_t entry = -1;
    for (int32_t i = 0; i < M12_StartupMenu_GetEntryCount(); ++i) {
        const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, i);
        if (e && e->available && is_game(e->game_id, game_id)) {
            entry = i;
            break;
        }
    }
    if (entry < 0 || !M12_AssetStatus_GameAvailable(&menu->asset_status, game_id)) return 0;
    menu->selected_entry = entry;
    menu->activated_entry = entry;
    menu->launch_requested = 1;
    menu->launch_request.resume_armed = 0;
    return 1;
}

// Asks the launch gate about the armed direct launch; title D's campaign
// media is rescanned first so the gate judges the media as it is now. A
// refusal is printed with the gate's texts.
bool direct_launch_allowed(M12StartupMenu *menu) {
    const int32_t entry = menu->activated_entry;
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, entry);
    if (e && is_game(e->game_id, "veskar")) {
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("veskar");
        int32_t version = menu->game_options[slot].version_index;
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "veskar", version);
        if (!(v && v->matched)) {
            version = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(
                &menu->asset_status, "veskar", menu->game_options[slot].architecture);
            v = M12_AssetStatus_GetVersion(&menu->asset_status, "veskar", version);
        }
        if (v && v->matched && !std::strstr(v->matched_path, "::")) {
            const char *media = M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(&menu->asset_status, version);
            if (has_text(media)) M12_StartupMenu_ScanVeskarCampaignMedia(menu, media, v->md5, nullptr);
        }
    }
    M12LaunchGate gate;
    if (M12_StartupMenu_GetLaunchGate(menu, entry, &gate) && gate.valid && gate.may_launch) return true;
    std::fprintf(stderr, "glimmerak: direct launch blocked: %s: %s\n", gate.status ? gate.status : "OFFLINE",
                 gate.detail ? gate.detail : "OFFLINE");
    return false;
}

// A launch smoke (GLIMMERAK_FAIL_IF_NO_LAUNCH) of title B whose media the
// launcher finds unusable: the player still reads which files are missing,
// and the packager's log then carries title B's own reason from its boot,
// which judges the folder itself (an FM Towns edition can start where the
// scan found nothing). Either way nothing was launched, so the run ends as a
// launch smoke failure rather than as a request error. Other titles keep
// the request error.
bool rqz_launch_smoke(const M11PhaseAOptions &o) {
    // The hint oracle and the utility disk keep their own refusals.
    return is_game(o.game_id, "rqz") && !o.rqz_hint_oracle && !o.rqz_utility_disk &&
           PLAT_getenv("GLIMMERAK_FAIL_IF_NO_LAUNCH") != nullptr;
}

int rqz_launch_smoke_refused(Run &run, const M11PhaseAOptions &o) {
    M11LaunchRequest request{};
    request.title = "REKZAAL";
    request.game_id = "rqz";
    request.data_dir = o.data_dir;
    request.scan_dir = o.data_dir;
    request.fmtowns = o.platform == M12_ARCH_FM_TOWNS ? 1 : 0;
    request.language = -1;
    request.frame_width = 320;
    request.frame_height = 200;
    // Asked for its reason only: a start the launcher did not offer is not
    // kept (the shutdown below ends it).
    (void)M11_GameView_Start(&run.game_view, &request);
    std::fputs("glimmerak: launch smoke failed: no launch reached before exit\n", stderr);
    return shutdown_run(run, M11_PHASEA_ERR_LAUNCH);
}

// Values given on the command line for this run. The launcher
// works with them but never saves them.
void copy_run_options_to_launcher(const M11PhaseAOptions &o, M12StartupMenu *menu) {
    if (has_text(o.tk2_english_companion)) {
        std::snprintf(menu->launch_request.tk2_english_companion,
                      sizeof menu->launch_request.tk2_english_companion, "%s",
                      o.tk2_english_companion);
    }
    if (has_text(o.veskar_capture_manifest)) {
        std::snprintf(menu->launch_request.veskar_capture_manifest,
                      sizeof menu->launch_request.veskar_capture_manifest, "%s", o.veskar_capture_manifest);
    }
    // The device is chosen before the game view starts the audio.
    M11_Audio_SetPreferredPlaybackDeviceName(menu->audio_device_name);
    if (o.scale_mode_given) {
        menu->scale_mode = o.scale_mode;
        menu->run_overrides.scale_mode = 1;
    }
    if (o.window_mode >= 0 && o.window_mode <= 2) {
        menu->window_mode = o.window_mode;
        menu->run_overrides.window_mode = 1;
    }
    if (o.vsync == 0 || o.vsync == 1) {
        menu->vsync = o.vsync;
        menu->run_overrides.vsync = 1;
    }
    if (o.music == 0 || o.music == 1) {
        menu->music_volume = o.music ? 128 : 0;
        menu->run_overrides.music_volume = 1;
    }
    if (o.presentation_mode >= 0 && o.presentation_mode <= 3) {
        menu->presentation_mode = o.presentation_mode;
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(o.game_id);
        menu->game_options[slot >= 0 ? slot : 0].presentation_mode = o.presentation_mode;
        menu->run_overrides.presentation_mode = 1;
    }
}

}  // namespace

int m11_apply_persisted_window_size(M11PhaseAOptions *options) {
    if (!options || options->window_width != 960 || options->window_height != 540) return 0;
    M12Config cfg;
    M12_Config_Load(&cfg, options->data_dir);
    // A settings file is the player's to edit: a size no window can have
    // would only make the window fail to open, so it is ignored.
    if (cfg.window_width < 1 || cfg.window_width > k_max_window_side || cfg.window_height < 1 ||
        cfg.window_height > k_max_window_side) {
        return 0;
    }
    options->window_width = cfg.window_width;
    options->window_height = cfg.window_height;
    return 1;
}

int m11_scan_progress_frame_due(const M11ScanProgressContext *ctx, uint64_t now_ms) {
    if (!ctx) return 0;
    if (!ctx->framed) return 1;
    const uint64_t frame = ctx->frame_ms ? ctx->frame_ms : 16u;
    // A clock that went back counts as a frame passed, never as a stall.
    return now_ms < ctx->last_frame_ms || now_ms - ctx->last_frame_ms >= frame ? 1 : 0;
}

int m11_scan_progress_figures_changed(const M11ScanProgressContext *ctx, const M12ScanProgress *progress) {
    if (!ctx || !progress) return 0;
    if (!ctx->drawn) return 1;
    const M12ScanProgress &a = ctx->last_drawn;
    const M12ScanProgress &b = *progress;
    return a.cancel_requested != b.cancel_requested || a.cancelled != b.cancelled || a.complete != b.complete ||
                   a.total_steps != b.total_steps || a.completed_steps != b.completed_steps ||
                   a.step_percent != b.step_percent || std::strcmp(a.game_id, b.game_id) != 0 ||
                   std::strcmp(a.task, b.task) != 0 || std::strcmp(a.current_path, b.current_path) != 0
               ? 1
               : 0;
}

namespace {

// One displayed frame of the window's display, 16 ms when it does not say.
uint32_t display_frame_ms() {
    PLAT_DisplayInfo display{};
    PLAT_Window *window = M11_Render_GetWindow();
    if (window && PLAT_GetWindowDisplayInfo(window, &display) && display.refresh_hz >= 20.0f &&
        display.refresh_hz <= 1000.0f) {
        return (uint32_t)(1000.0f / display.refresh_hz);
    }
    return 16u;
}

}  // namespace

int m11_scan_progress_callback(const M12ScanProgress *progress, void *context) {
    M11ScanProgressContext *ctx = static_cast<M11ScanProgressContext *>(context);
    if (!ctx || !progress || (!ctx->indexed && !ctx->rgba)) return 1;
    if (ctx->debug) m11_debug_log_scan_progress(progress, ctx->language_index);
    // Between displayed frames the scan only goes on: a present waits for
    // the display, and the window's events are read at the same pace.
    const uint64_t now = PLAT_GetTicks();
    if (!m11_scan_progress_frame_due(ctx, now)) return 1;
    if (!ctx->frame_ms) ctx->frame_ms = display_frame_ms();
    ctx->framed = 1;
    ctx->last_frame_ms = now;
    if (m11_scan_progress_figures_changed(ctx, progress)) {
        M11_Render_SetPresentationFillWindow(1);
        if (ctx->draw_modern && ctx->rgba) {
            // The player's interface scale and colour-blind filter hold for
            // this picture as for the launcher's own.
            M11_UIScale_SetPercent(ctx->ui_scale_percent);
            M12_ModernMenu_RenderScanProgressLocalized(progress, ctx->language_index, ctx->rgba,
                                                       M11_LAUNCHER_RGBA_WIDTH,
                                                       M11_LAUNCHER_RGBA_HEIGHT);
            M11_Colorblind_ApplyRGBA(ctx->colorblind_mode, ctx->rgba, M11_LAUNCHER_RGBA_WIDTH,
                                     M11_LAUNCHER_RGBA_HEIGHT);
            M11_Render_PresentRGBA(ctx->rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
        } else if (ctx->indexed) {
            M12_StartupMenu_DrawScanProgressLocalized(progress, ctx->language_index, ctx->indexed,
                                                      ctx->width, ctx->height);
            M11_Render_PresentIndexed(ctx->indexed, ctx->width, ctx->height);
        }
        ctx->last_drawn = *progress;
        ctx->drawn = 1;
    }
    // Automation: close the window once while the scan runs. The program
    // does not note this in its own environment, which is set only before
    // worker threads start.
    if (!ctx->quit_injected && PLAT_getenv("GLIMMERAK_AUTOTEST")) {
        const char *want = PLAT_getenv(ctx->rescan ? "GLIMMERAK_AUTOTEST_QUIT_DURING_RESCAN"
                                                   : "GLIMMERAK_AUTOTEST_QUIT_DURING_SCAN");
        if (want && std::strcmp(want, "1") == 0 &&
            PLAT_PushWindowCloseRequested(PLAT_GetWindowID(M11_Render_GetWindow()))) {
            ctx->quit_injected = 1;
            if (ctx->debug && ctx->rescan) {
                std::fputs("glimmerak: autotest injected window-close during return-menu rescan\n",
                           stderr);
            }
        }
    }
    if (M11_Render_PumpEvents()) {
        if (ctx->quit_requested) *ctx->quit_requested = 1;
        return 0;
    }
    return 1;
}

int m11_apply_auto_architecture_override(M12StartupMenu *menu, const char *game_id) {
    if (!menu || !has_text(game_id)) return 0;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    if (slot < 0) return 0;
    const int32_t edition =
        M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id,
                                                               M12_ARCH_AUTO);
    if (edition < 0) return 0;
    menu->game_options[slot].architecture = M12_ARCH_AUTO;
    menu->game_options[slot].version_index = edition;
    return 1;
}

int m11_apply_architecture_override(M12StartupMenu *menu, const char *game_id,
                                    int32_t architecture) {
    if (!menu || architecture < M12_ARCH_PC || architecture > M12_ARCH_APPLE_IIGS ||
        architecture == M12_ARCH_X68000) {
        return 0;
    }
    const bool all = !has_text(game_id);
    if (architecture == M12_ARCH_PC9801 && !is_game(game_id, "tk2")) return 0;
    if (architecture == M12_ARCH_PC && is_game(game_id, "rqz")) return 0;
    const char *const *ids = all ? k_all_game_ids : &game_id;
    const int count = all ? M12_GAME_COUNT : 1;
    int set = 0;
    for (int g = 0; g < count; ++g) {
        const char *id = ids[g];
        // Title B has no PC edition; "all titles" passes it over.
        if (all && architecture == M12_ARCH_PC && is_game(id, "rqz")) continue;
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(id);
        if (slot < 0) continue;
        int32_t first_catalogued = -1;
        int32_t first_matched = -1;
        for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount(id); ++i) {
            if (M12_AssetStatus_GetVersionArchitecture(id, i) != architecture) continue;
            if (first_catalogued < 0) first_catalogued = i;
            const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, id, i);
            if (v && v->matched) {
                first_matched = i;
                break;
            }
        }
        if (first_catalogued < 0) continue;
        menu->game_options[slot].architecture = architecture;
        menu->game_options[slot].version_index = first_matched >= 0 ? first_matched : first_catalogued;
        ++set;
    }
    return set;
}

namespace {

int apply_fmtowns_japanese_override(M12StartupMenu *menu, const char *game_id) {
    if (!menu) return 0;
    const int32_t edition = M12_AssetStatus_FindVersionIndex(game_id, "fmtowns-ja");
    const M12AssetVersionStatus *v =
        edition >= 0 ? M12_StartupMenu_AssetVersion(menu, game_id, edition) : nullptr;
    if (!v || !v->matched) return 0;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    menu->game_options[slot].architecture = M12_ARCH_FM_TOWNS;
    menu->game_options[slot].version_index = edition;
    return 1;
}

}  // namespace

int m11_apply_rqz_fmtowns_japanese_override(M12StartupMenu *menu) {
    return apply_fmtowns_japanese_override(menu, "rqz");
}

int m11_apply_tk1_fmtowns_japanese_override(M12StartupMenu *menu) {
    return apply_fmtowns_japanese_override(menu, "tk1");
}

int m11_sync_and_save_window_size(M12StartupMenu *menu, int32_t asked_width, int32_t asked_height) {
    if (!M11_Render_IsInitialized()) return 0;
    // Read here, the file is written when it is missing: the first run
    // leaves the settings a player may edit.
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    const int mode = M11_Render_SyncWindowModeFromWindow();
    const int w = M11_Render_GetWindowWidth();
    const int h = M11_Render_GetWindowHeight();
    // Only a size the player gave the window by hand is kept: full screen
    // and a maximised window measure the screen, and the size the window
    // opened with is the saved one or this run's --width and --height.
    if (mode != M11_WINDOW_MODE_WINDOWED || w < 1 || h < 1 || w > k_max_window_side ||
        h > k_max_window_side || (w == asked_width && h == asked_height) ||
        (w == cfg.window_width && h == cfg.window_height)) {
        return 0;
    }
    cfg.window_width = w;
    cfg.window_height = h;
    if (menu) {
        menu->window_width = w;
        menu->window_height = h;
    }
    return M12_Config_Save(&cfg);
}

int M11_PhaseA_Run(const M11PhaseAOptions *options) {
    // A fresh run.
    g_m11_phase_duration_ms = -1;
    g_m11_phase_duration_started_ms = 0;
    g_m11_phase_duration_expired = 0;
    g_m11_debug_startup_detail = 0;
    Run run;
    if (options) {
        run.opt = *options;
    } else {
        M11_PhaseA_SetDefaultOptions(&run.opt);
    }
    M11PhaseAOptions &o = run.opt;
    // A tick-locked script is automation whose time is its frames: the
    // start-up presentations on its way (title A's logo, title and
    // entrance, title C's movies) show each of their frames without
    // waiting out its time, as a boot probe's do, so nothing in the run
    // waits on the wall clock.
    struct TickLockedFastForward {
        uint8_t saved = g_m11_intro_delay_fast_forward;
        int saved_untimed = m11_game_view_startup_untimed();
        ~TickLockedFastForward() {
            g_m11_intro_delay_fast_forward = saved;
            M11_GameView_SetStartupUntimed(saved_untimed);
        }
    } fast_forward;
    const bool tick_locked_script = o.script_ticks && has_text(o.script);
    if (tick_locked_script) {
        g_m11_intro_delay_fast_forward = 1;
        M11_GameView_SetStartupUntimed(1);
    }

    // Combinations.
    int result = check_combinations(o);
    if (result != M11_PHASEA_OK) return result;
    run.script_remaining = o.script;

    // Boot probe: its script must be all valid steps. The probe run itself
    // comes later; a probe is a direct launch on the dummy video driver
    // unless one was chosen.
    if (o.boot_probe) {
        char first_invalid[64];
        const int invalid = M11_BootProbeScript_Validate(o.script, first_invalid, sizeof first_invalid);
        if (invalid > 0) {
            std::fprintf(stderr,
                         "glimmerak: --boot-probe script contains %d invalid token(s); first "
                         "invalid token '%s'\n",
                         invalid, first_invalid);
            return M11_PHASEA_ERR_PROBE_SCRIPT;
        }
        o.direct_launch = 1;
        if (!PLAT_getenv("SDL_VIDEODRIVER")) FSP_SetEnv("SDL_VIDEODRIVER", "dummy", 0);
    }

    // The media and font libraries open while the settings load: every run
    // from here on opens a window and draws text, and the run makes no
    // export of its own until the text renderer has waited for them.
    PLAT_BeginLibraryLoad();

    // Saved window size; automatic platform for a named title.
    m11_apply_persisted_window_size(&o);
    if (PLAT_getenv("GK_ACCESSIBILITY")) gk_ax_set_enabled(1);
    if (M12_StartupMenu_GetGameOptionsSlot(o.game_id) >= 0 && o.platform < 0) o.platform = 0;
    g_m11_debug_startup_detail = o.debug;

    if (o.verbose) {
        std::fprintf(stderr, "glimmerak: startup game=%s mode=%s platform=%s data=%s\n",
                     o.game_id ? o.game_id : "none", o.direct_launch ? "direct" : "menu",
                     platform_label(o.platform), has_text(o.data_dir) ? o.data_dir : "default search roots");
    }

    // Settings, then the window.
    M12Config cfg;
    M12_Config_Load(&cfg, o.data_dir);
    M11_Render_SetBackendPreference(cfg.renderer_backend_index);
    int window_mode = M11_WINDOW_MODE_MAXIMIZED;
    if (o.window_mode >= 0 && o.window_mode <= 2) {
        window_mode = o.window_mode;
    } else if (cfg.window_mode_index >= 0 && cfg.window_mode_index <= 2) {
        window_mode = cfg.window_mode_index;
    }
    result = M11_Render_InitWithWindowMode(o.window_width, o.window_height, o.scale_mode, window_mode);
    if (result != 0) return result;

    M11_Render_SetPresentTimingEnabled(o.debug);
    const char *video_driver = PLAT_GetCurrentVideoDriver();
    if (video_driver && std::strcmp(video_driver, "dummy") == 0) {
        M11_Render_HandleResize(o.window_width, o.window_height);
    }
    if (o.debug) M11_Debug_LogHardware();
    if (o.verbose) print_renderer_ready(o);

    // Launcher framebuffers and a first black frame.
    run.indexed = static_cast<uint8_t *>(
        std::calloc((size_t)M11_LAUNCHER_INDEXED_WIDTH * M11_LAUNCHER_INDEXED_HEIGHT, 1));
    // The whole picture is written every frame: its pages are taken at once.
    // Black until the first drawing; calloc hands fresh pages over without
    // clearing them a second time.
    const size_t rgba_bytes = (size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4;
    run.rgba = static_cast<uint8_t *>(std::calloc(rgba_bytes, 1));
    if (run.rgba) gk_populate_pages(run.rgba, rgba_bytes);
    if (!run.indexed || !run.rgba) {
        free_framebuffers(run);
        M11_Render_Shutdown();
        return M11_PHASEA_ERR_FRAMEBUFFERS;
    }
    // Black at once, while the first real picture is made; a picture-sized
    // texture for it would be thrown away by the launcher's larger one.
    M11_Render_PresentBlack();
    if (M11_Render_PumpEvents()) run.quit = 1;

    // The text renderer; a missing font is reported by it and leaves the
    // launcher to the built-in glyphs.
    m11_ttf_renderer_init();
    m11_install_modern_pack_ops();

    // Settings again; a language option wins for this run.
    M12_Config_Load(&cfg, o.data_dir);
    const bool language_given = o.ui_language >= 0 && o.ui_language < 20;
    const int32_t language = language_given ? o.ui_language : cfg.language_index;

    // The launcher.
    M12StartupMenu &menu = run.launcher;
    run.menu = &menu;
    const bool data_dir_usable = !has_text(o.data_dir) || FSP_PathExists(o.data_dir);
    M12StartupMenuInitOptions init{};
    init.skip_screenshot_scan = o.boot_probe;
    init.reuse_startup_scan = 0;
    init.defer_startup_scan = !o.game_id && data_dir_usable && !o.boot_probe;
    init.scan_all_games = (!o.game_id || o.menu) && data_dir_usable;
    M11ScanProgressContext init_ctx =
        make_scan_context(run, language, cfg.colorblind_mode, cfg.ui_scale);
    init.progress_callback = m11_scan_progress_callback;
    init.progress_context = &init_ctx;
    init.language_given = language_given ? 1 : 0;
    init.language_index = language_given ? o.ui_language : 0;
    M12_StartupMenu_InitWithOptions(&menu, o.data_dir, o.game_id, &init);
    menu.debug_logging = o.debug;

    // Platform choices, unless the window was already closed.
    if (!run.quit) {
        if (o.platform == M12_ARCH_AUTO) {
            if (!m11_apply_auto_architecture_override(&menu, o.game_id)) {
                if (o.direct_launch && !rqz_launch_smoke(o)) {
                    m11_print_unmet_requirements(stderr, &menu.asset_status, o.game_id, o.data_dir);
                    std::fprintf(stderr, "glimmerak: game unavailable for --game: %s\n",
                                 o.game_id ? o.game_id : "(null)");
                    if (!direct_failure_opens_launcher(run, o, M11_PHASEA_ERR_REQUEST))
                        return cleanup_and_return_request_error(run);
                    show_unavailable(&menu, o);
                }
                const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(o.game_id);
                if (slot >= 0) {
                    menu.game_options[slot].architecture = M12_ARCH_AUTO;
                    menu.game_options[slot].version_index = -1;
                }
            }
        } else if (o.platform >= M12_ARCH_PC) {
            if (!m11_apply_architecture_override(&menu, o.game_id, o.platform)) {
                if (is_game(o.game_id, "rqz") && o.platform == M12_ARCH_PC) {
                    std::fputs(k_rqz_no_pc_line, stderr);
                } else {
                    std::fprintf(stderr,
                                 "glimmerak: requested platform %s is not catalogued for the "
                                 "selected game\n",
                                 M12_Architecture_Label((uint32_t)o.platform));
                }
                return cleanup_and_return_request_error(run);
            }
        }
        if (o.rqz_fmtowns_ja &&
            !(is_game(o.game_id, "rqz") && m11_apply_rqz_fmtowns_japanese_override(&menu))) {
            std::fputs("glimmerak: --rqz-fmtowns-ja requires matched RQZ FM Towns Japanese media\n",
                       stderr);
            if (!choose_unfound_japanese_edition(&menu, o, "rqz")) return cleanup_and_return_request_error(run);
        }
        if (o.tk1_fmtowns_ja &&
            !(is_game(o.game_id, "tk1") && m11_apply_tk1_fmtowns_japanese_override(&menu))) {
            std::fputs("glimmerak: --tk1-fmtowns-ja requires matched TK1 FM Towns Japanese media\n",
                       stderr);
            if (!choose_unfound_japanese_edition(&menu, o, "tk1")) return cleanup_and_return_request_error(run);
        }
    }

    if (o.verbose && M12_StartupMenu_GetGameOptionsSlot(o.game_id) >= 0) {
        print_selected_game(&menu, o.game_id);
    }

    // Values of this run, then the message catalogues in the launcher's
    // language (a boot probe runs with the built-in texts).
    copy_run_options_to_launcher(o, &menu);
    g_m11_launch_verbose = o.verbose ? 1 : 0;
    if (!o.boot_probe) {
        const char *code = m11_language_code_from_index(menu.language_index);
        static const char *const k_domains[] = {"startup-menu", "tk1", "rqz", "tk2", "zorva", "veskar"};
        for (const char *domain : k_domains) m11_load_po_domain(domain, code, o.data_dir);
    }
    // A language asked for on the command line whose launcher texts are not
    // there (a package without its catalogues): the launcher says so in its
    // box, where a player reads it, as well as on standard error.
    if (language_given && !o.direct_launch && !o.boot_probe && !run.quit &&
        !m12_locale_has_texts(menu.language_index)) {
        menu.language_note_pending = 1;
        m12_show_language_note_when_due(&menu);
    }

    // Game view and input. From here on every end goes through the full
    // shutdown.
    // A run that opens on the launcher draws its first picture before the
    // sound output opens (which waits on the audio device: about a fifth of
    // a second before the first frame under load); a run that starts a game
    // or plays the intro first opens it here.
    // The program's intro plays on the wall clock, so a tick-locked script,
    // like a boot probe, goes without it (the scan it would show runs
    // beside the launcher instead).
    const bool intro_first = !run.quit && !o.boot_probe && !o.direct_launch && !run.direct_failure &&
                             o.duration_ms < 0 && !tick_locked_script && !PLAT_getenv("GLIMMERAK_SKIP_INTRO");
    bool audio_later =
        !o.direct_launch && !o.rqz_hint_oracle && !o.rqz_utility_disk && !intro_first;
    if (audio_later) {
        M11_GameView_InitWithoutAudio(&run.game_view);
    } else {
        M11_GameView_Init(&run.game_view);
    }
    run.game_view.direct_run = o.direct_launch ? 1 : 0;
    // The FPS box is the player's setting or this run's --fps; --debug
    // prints its own figures and leaves the picture alone.
    run.game_view.show_fps = (menu.show_fps || o.show_fps) ? 1 : 0;
    M11_GameView_SetBootProbeMode(&run.game_view, o.boot_probe);
    // A boot probe checks the game title B's launch entered unless it asks
    // for frames, which the start-up then plays.
    M11_GameView_SetRqzStartupShown(!o.boot_probe || o.boot_probe_frames > 0);
    TK1_V1_PendingMotionQueue_InitPc34Compat(&run.pending_motion);
    M12_GamepadMap_SetDefaults(&run.gamepad_map);
    M12_GamepadMap_Load(&run.gamepad_map);
    run.gamepad_map_enabled = run.gamepad_map.enabled ? 1 : 0;
    run.gamepad_status = M12GamepadStatus{};
    M12_GamepadStatus_Update(&run.gamepad_status);
    m11_set_launch_hooks(m11_open_requested_launch, &g_m11_sync_launch_serial);
    run.exit_after_launch = PLAT_getenv("GLIMMERAK_EXIT_AFTER_LAUNCH") ? 1 : 0;
    run.fail_if_no_launch = PLAT_getenv("GLIMMERAK_FAIL_IF_NO_LAUNCH") ? 1 : 0;

    // The program's intro, with the start-up scan on the launcher's worker
    // thread; quitting during it ends the run at once.
    if (intro_first && m11_play_glimmerak_startup_intro(&menu)) {
        return shutdown_run(run, M11_PHASEA_OK);
    }

    // A start-up scan still pending runs here, on this thread when no
    // scan thread could take it. Its worker waits for the first picture:
    // draw first, then scan, so a busy or single processor shows the
    // launcher as soon as it would without the scan.
    if (menu.startup_scan_pending && !run.quit) {
        if (!M12_StartupMenu_BeginDeferredScanHeld(&menu)) {
            M11ScanProgressContext ctx =
                make_scan_context(run, menu.language_index, menu.colorblind_mode, menu.ui_scale);
            M12_StartupMenu_RunDeferredScan(&menu, m11_scan_progress_callback, &ctx);
            if (!run.quit && !o.direct_launch) M12_StartupMenu_FinalizeDeferredScanMessages(&menu);
        }
    }
    if (o.verbose && o.boot_probe && !menu.startup_scan_running) print_original_media(o, menu);

    // The launcher's display settings reach the renderer.
    M11_ApplyStartupMenuRuntime(&menu);
    if (o.verbose) print_renderer_backend();

    // A named title must be available for a direct launch.
    if (o.direct_launch && !run.quit && !o.rqz_hint_oracle) {
        if (is_game(o.game_id, "rqz") && o.platform == M12_ARCH_PC) {
            std::fputs(k_rqz_no_pc_line, stderr);
            return shutdown_run(run, M11_PHASEA_ERR_REQUEST);
        }
        if (!prepare_direct_launch(&menu, o.game_id)) {
            m11_print_unmet_requirements(stderr, &menu.asset_status, o.game_id, o.data_dir);
            std::fprintf(stderr, "glimmerak: game unavailable for --game: %s\n",
                         o.game_id ? o.game_id : "(null)");
            if (rqz_launch_smoke(o)) return rqz_launch_smoke_refused(run, o);
            if (!direct_failure_opens_launcher(run, o, M11_PHASEA_ERR_REQUEST))
                return shutdown_run(run, M11_PHASEA_ERR_REQUEST);
            show_unavailable(&menu, o);
        } else if (!direct_launch_allowed(&menu)) {
            if (!direct_failure_opens_launcher(run, o, M11_PHASEA_ERR_REQUEST))
                return shutdown_run(run, M11_PHASEA_ERR_REQUEST);
            M12LaunchGate gate;
            M12_StartupMenu_GetLaunchGate(&menu, menu.activated_entry, &gate);
            m12_enter_message_view(&menu);
            m12_set_buffered_message(&menu, gate.status ? gate.status : "", gate.detail ? gate.detail : "",
                                     M12_StartupMenu_Translate(&menu, "ESC RETURNS TO MENU"));
        }
    }

    // A title A save the file alone shows cannot be resumed is refused before
    // the intro: a scripted run ends with the reason, a player's run opens
    // the launcher with it, where a key leads on.
    bool save_refused = false;
    if (has_text(o.save_path) && is_game(o.game_id, "tk1") && o.direct_launch && !run.quit) {
        if (const char *reason = M11_GameView_Tk1SaveFileRefusal(o.save_path)) {
            std::fprintf(stderr, "glimmerak: resume failed: %s could not be loaded: %s\n", o.save_path, reason);
            save_refused = true;
            m12_enter_message_view(&menu);
            m12_show_translated_message(&menu, "SAVE NOT RESUMED", reason, "ESC RETURNS TO MENU");
            if (o.boot_probe || has_text(o.script)) {
                // Automation has no one to read it: the message is shown
                // once (the run's screenshot keeps it) and the run ends.
                m11_draw_launcher(&menu, run.indexed, run.rgba, 1);
                M11_Render_SetPresentationFillWindow(1);
                M11_Render_PresentRGBA(run.rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
                return shutdown_run(run, M11_PHASEA_ERR_REQUEST);
            }
        }
    }

    // Title A's PC 3.4 pre-roll: a direct launch of the English edition
    // plays its swoosh and title here, before the launch, so that the
    // launch only runs the selector.
    if (o.direct_launch && !save_refused && !run.quit && !o.boot_probe && o.duration_ms < 0 &&
        !PLAT_getenv("GLIMMERAK_SKIP_INTRO") && is_game(o.game_id, "tk1")) {
        const int32_t index = m11_selected_launch_version_index(&menu, "tk1");
        if (g_m11_debug_startup_detail) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-route game=tk1 platform=pc34 phase=anim-title direct=%d "
                         "selected-game=%d cli-game=%s\n",
                         1, (int)index, o.game_id);
        }
        const M12AssetVersionStatus *v = index >= 0 ? M12_StartupMenu_AssetVersion(&menu, "tk1", index) : nullptr;
        if (v && v->matched && v->version_id && std::strcmp(v->version_id, "pc34-en") == 0 &&
            M12_AssetStatus_GetVersionArchitecture("tk1", index) == M12_ARCH_PC) {
            M11_Render_RaiseWindow();
            g_m11_startup_intro_quit_requested = 0;
            M11_Render_TakeEscapePress();
            m11_play_hmx_swoosh_for_game_if_available(&menu, o.data_dir, "tk1", 0, nullptr);
            g_m11_tk1_i34e_intro_preplayed = 1;
            // Closing the window during the logo or the title ends the run
            // there, as it does when the launch itself plays them: the game
            // is not opened behind a window the player closed.
            if (g_m11_startup_intro_quit_requested) {
                if (g_m11_debug_startup_detail) {
                    std::fputs("glimmerak: startup-source-quit game=tk1 phase=swsh-intro action=exit\n", stderr);
                }
                return shutdown_run(run, M11_PHASEA_OK);
            }
            if (m11_play_tk1_i34e_title_anim_if_available(&menu, v) < 0) {
                g_m11_startup_intro_quit_requested = 1;
                return shutdown_run(run, M11_PHASEA_OK);
            }
        }
    }

    // The achievements client reports its state; its toasts go to the game
    // view.
    m11_start_retroachievements(&run.ra, &o, &menu, stderr);
    m11_drain_retroachievements_events(&run.ra, &run.game_view.ra_overlay);

    // Quality-of-life runtime from the settings as they are now, then run
    // duration and frame pacing.
    M12Config qol_cfg;
    M12_Config_Load(&qol_cfg, o.data_dir);
    M11_QolRuntime_InitFromConfig(&qol_cfg);
    M11QolHooks qol_hooks{};
    M11_QolRuntime_GetHooks(&qol_hooks);
    m11_set_qol_hooks(&qol_hooks);
    const int32_t frame_interval = o.frame_interval_ms > 1 ? o.frame_interval_ms : 1;
    g_m11_phase_duration_ms = o.boot_probe ? -1 : o.duration_ms;
    g_m11_phase_duration_started_ms = (uint32_t)PLAT_GetTicks();
    g_m11_phase_duration_expired = 0;

    // Resume a save.
    if (has_text(o.save_path) && !o.rqz_hint_oracle && !save_refused) {
        std::snprintf(menu.launch_request.save_path, sizeof menu.launch_request.save_path, "%s",
                      o.save_path);
        std::snprintf(menu.launch_request.game_id, sizeof menu.launch_request.game_id, "%s",
                      o.game_id ? o.game_id : "");
        menu.launch_request.resume_requested = 1;
        // A save named on the command line is the player's choice already:
        // a direct launch resumes it without a selector to arm it.
        if (o.direct_launch && !o.menu) menu.launch_request.resume_armed = 1;
        if (o.menu) menu.selected_entry = -1;
        if (is_game(o.game_id, "rqz")) M12_StartupMenu_BindRQZSaveCandidateIdentity(&menu, 1);
    }
    // Run modes.
    bool launcher_mode = true;
    if (!run.quit) {
        if (o.rqz_hint_oracle) {
            launcher_mode = false;
            if (!M11_GameView_StartRqzHintOracle(&run.game_view, o.data_dir, o.save_path)) {
                std::fputs("glimmerak: RQZ Hint Oracle requires a verified Utility Disk HRQZ pair "
                           "and a valid native RQZ save; pass --save for an explicit save path\n",
                           stderr);
                return shutdown_run(run, M11_PHASEA_ERR_LAUNCH);
            }
            std::printf("RQZ HINT ORACLE READY: save=%s source=%s native=in-memory\n",
                        has_text(o.save_path) ? o.save_path : "auto",
                        std::strcmp(run.game_view.hint_oracle_source_id,
                                    "rqz-hint-oracle-amiga-au2-en") == 0
                            ? "amiga-au2-en"
                            : "atari-r1");
            std::fflush(stdout);
            run.launched = 1;
            if (run.exit_after_launch && !o.boot_probe) return shutdown_run(run, M11_PHASEA_OK);
        } else if (o.rqz_utility_disk) {
            launcher_mode = false;
            if (!m11_open_requested_launch(&run.game_view, &menu, nullptr, o.data_dir, o.boot_probe) ||
                !M11_GameView_EnterRqzFmtownsUtility(&run.game_view)) {
                std::fputs("glimmerak: RQZ Utility Disk requires verified FM Towns RQZ media\n",
                           stderr);
                return shutdown_run(run, M11_PHASEA_ERR_LAUNCH);
            }
            run.launched = 1;
            // A probe run plays its script in the utility and ends, as a
            // probe of the game does.
            if (o.boot_probe) {
                return finish_boot_probe(run, m11_phase_a_run_boot_probe(&o, &run.game_view, &menu));
            }
        } else if (o.direct_launch && !save_refused) {
            launcher_mode = false;
            if (o.verbose && M12_StartupMenu_GetGameOptionsSlot(o.game_id) >= 0) {
                std::fprintf(stderr, "glimmerak: launch phase=game-handoff game=%s\n", o.game_id);
            }
            // A scripted run is automation: its input starts with the game,
            // so nothing on the way waits for a player's answer.
            g_m11_tk1_direct_cli_launch = has_text(o.script) ? 0 : 1;
            const int opened =
                m11_open_requested_launch(&run.game_view, &menu, nullptr, o.data_dir, o.boot_probe);
            g_m11_tk1_direct_cli_launch = 0;
            if (!opened && g_m11_startup_left) {
                // The player left the start-up screens for the launcher:
                // no failure, and the launcher shows every title, as
                // after a game.
                g_m11_startup_left = 0;
                o.direct_launch = 0;
                menu.launch_requested = 0;
                launcher_mode = true;
                m11_rescan_launcher_asset_status(&menu, run.indexed, run.rgba, 1, o.debug, &run.quit);
                M12_StartupMenu_ReturnFromGame(&menu);
            } else if (!opened) {
                // The launch's failure message is in the launcher already.
                std::fprintf(stderr, "glimmerak: direct launch failed for --game %s\n",
                             o.game_id ? o.game_id : "(null)");
                if (!direct_failure_opens_launcher(run, o, M11_PHASEA_ERR_LAUNCH))
                    return shutdown_run(run, M11_PHASEA_ERR_LAUNCH);
                launcher_mode = true;
            } else if (tk1_save_not_resumed(o, run.game_view, menu)) {
                // A title A save that no step of this edition's start
                // resumed must not pass for a resumed game.
                std::fprintf(stderr, "glimmerak: --save %s was not resumed: this edition's start cannot load it\n",
                             o.save_path);
                if (!direct_failure_opens_launcher(run, o, M11_PHASEA_ERR_REQUEST))
                    return shutdown_run(run, M11_PHASEA_ERR_REQUEST);
                M11_GameView_Shutdown(&run.game_view);
                M11_GameView_Init(&run.game_view);
                m11_set_resume_failed_message(&menu, o.save_path, "THIS EDITION'S START CANNOT LOAD IT");
                launcher_mode = true;
            }
            if (!launcher_mode) {
                run.launched = 1;
                if (menu.quit_requested || g_m11_phase_duration_expired) {
                    return shutdown_run(run, M11_PHASEA_OK);
                }
                run.game_view.debug = o.debug ? 1 : 0;
                if (o.debug) {
                    m11_debug_game_events(&run.game_view);
                    m11_debug_log_launch_selection(&menu, &run.game_view, "direct", o.presentation_mode);
                }
                if (o.boot_probe) {
                    return finish_boot_probe(run, m11_phase_a_run_boot_probe(&o, &run.game_view, &menu));
                }
                if (run.exit_after_launch) return shutdown_run(run, M11_PHASEA_OK);
            }
        }
    }
    if (launcher_mode) {
        // Also when the window was closed during start-up: the launcher
        // picture is shown once before the run ends.
        m11_draw_launcher(&menu, run.indexed, run.rgba, 1);
        run.launched = 0;
    }

    // The first picture, then the loop.
    if (run.game_view.started) {
        m11_present_game_frame_and_publish_startup_capture(&run.game_view, &menu);
    } else {
        M11_Render_SetPresentationFillWindow(1);
        M11_Render_PresentRGBA(run.rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
    }
    if (launcher_mode) {
        m11_note_launcher_presented(&menu, o.debug);
    } else {
        M12_StartupMenu_ReleaseDeferredScan(&menu);
    }
    if (audio_later) {
        M11_GameView_StartAudio(&run.game_view);
        audio_later = false;
    }
    if (!run.quit && !menu.quit_requested) {
        M11MainLoopState loop{};
        loop.menu = &menu;
        loop.game_view = &run.game_view;
        loop.launcher_indexed = run.indexed;
        loop.launcher_rgba = run.rgba;
        loop.quit_requested = &run.quit;
        loop.frame_interval_ms = frame_interval;
        loop.verbose = o.verbose;
        loop.debug = o.debug;
        loop.debug_full_redraw = o.debug_full_redraw;
        loop.show_fps = o.show_fps;
        loop.direct_launch = o.direct_launch;
        loop.exit_after_launch = run.exit_after_launch;
        loop.data_dir = o.data_dir;
        loop.script = o.script;
        loop.tick_locked = o.script_ticks;
        loop.launcher_paced = o.script ? 0 : 1;
        loop.gamepad_map = &run.gamepad_map;
        loop.gamepad_status = &run.gamepad_status;
        loop.gamepad_map_enabled = run.gamepad_map_enabled;
        loop.pending_motion = &run.pending_motion;
        loop.text_input_active = &run.text_input_active;
        loop.launched = &run.launched;
        m11_run_main_loop(&loop);
        run.script_remaining = loop.script;
        run.script_wait_frames = loop.script_wait_frames;
        run.probe_counters.input_redraw_draw_count = loop.actions_handled;
        run.probe_counters.input_redraw_after_viewport_dirty_count = loop.actions_changed;
        run.probe_counters.last_input_redraw_after_viewport_dirty = loop.last_action_result;
    } else {
        run.script_remaining = o.script;
    }
    if (o.verbose) print_original_media(o, menu);

    if (run.fail_if_no_launch && !run.launched) {
        std::fputs("glimmerak: launch smoke failed: no launch reached before exit\n", stderr);
        return shutdown_run(run, M11_PHASEA_ERR_LAUNCH);
    }
    // The launcher stood in for a --game launch that failed: without a game
    // the player started from it, the run ends as that launch did.
    if (run.direct_failure && !run.launched) return shutdown_run(run, run.direct_failure);
    return shutdown_run(run, M11_PHASEA_OK);
}

#include "gameview/tk2/tk2_start_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "tk2/startup/tk2_v1_boot_music.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/sound/tk2_v1_sound.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "gameview/tk2/tk2_title_animation_m11.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

bool has_text(const char *s) { return s && *s; }
const char *text_or(const char *text, const char *fallback) {
    return has_text(text) ? text : fallback;
}

// The profile's FM Towns files: TWANIM.EXP, WENDM.EXP, SWOOSH, TITLE, END.
constexpr int k_profile_title_slot = 3;

// The runtime keeps a pointer to the back end for as long as it plays.
Tk2SoundBackend s_sound_backend;

void bind_sound(M11GameView *view) {
    tk2_v1_sound_bind_playback_backend(tk2_v1_sound_sdl_backend_describe(&s_sound_backend));
    int master = 100, effects = 100, music = 100, fourth = 100;
    M11_Audio_GetVolumes(&view->audio, &master, &effects, &music, &fourth);
    tk2_v1_sound_sdl_backend_set_volumes(master, effects);
    tk2_v1_sound_set_music_volume(music);
    tk2_v1_runtime_set_cdda_callback(m11_tk2_cdda_play, m11_tk2_cdda_stop, view);
}

}  // namespace

int m11_tk2_startup_apply_host_receipt(M11GameView *view, const Tk2StartHostReceipt *receipt) {
    if (!view || !receipt) return 0;
    if (receipt->apply_active) {
        view->tk2.startup_screens_active = receipt->active ? 1 : 0;
    }
    if (has_text(receipt->message))
        m11_set_status(view, text_or(receipt->phase, "STARTUP"), receipt->message);
    if (has_text(receipt->inspect_text)) m11_set_inspect_readout(view, receipt->inspect_text, "");
    if (has_text(receipt->log)) m11_log_event(view, 11, "%s", receipt->log);
    return receipt->request == 1 || receipt->request == 2 ? receipt->request : 0;
}

int m11_tk2_apply_boot_runtime_receipt(M11GameView *view, const M11LaunchRequest *request,
                                       Tk2BootRuntimeReceipt *receipt) {
    if (!view || !request || !receipt || !receipt->profile || !receipt->game_record) return 0;
    Tk2BootProfile *profile = receipt->profile;
    view->started = 1;
    view->kind = M11_GAME_KIND_TK2;
    std::snprintf(view->tk2.edition_label, sizeof view->tk2.edition_label, "%s",
                  profile->edition_label);
    view->tk2.edition = profile->edition;
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;
    std::snprintf(view->title, sizeof view->title, "%s", text_or(request->title, receipt->title));
    std::snprintf(view->game_id, sizeof view->game_id, "%s",
                  text_or(request->game_id, receipt->game_id));
    // The media the launch verified name the edition in the receipts.
    std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s", receipt->graphics_md5);
    view->tk2.boot_profile = profile;
    receipt->profile = nullptr;
    // The FM Towns title sample plays only when it is the sound of the TITLE
    // stream that media discovery verified; every other edition passes none.
    M11_Audio_SetTk2FmtownsTitleIdentity(
        &view->audio, tk2_v1_sound_fmtowns_title_identity(
                          profile->fmtowns_files[k_profile_title_slot],
                          (size_t)profile->fmtowns_file_size[k_profile_title_slot],
                          profile->fmtowns_media_ready));
    view->tk2.in_game = profile->committed ? 1 : 0;
    // The FM Towns and Amiga start-ups open on the swoosh; a stream that
    // does not play leaves the failure flag so that nothing waits for it.
    if (profile->edition == M11_TK2_EDITION_FMTOWNS && profile->fmtowns_media_ready &&
        tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(&profile->fmtowns_streams[0])) {
        m11_tk2_bind_fmtowns_swoosh(view);
    } else if (profile->edition == M11_TK2_EDITION_AMIGA &&
               !m11_tk2_bind_amiga_stream(view, M11_TK2_AMIGA_SWOOSH)) {
        view->tk2.fmtowns_title.failed = 1;
    }
    return 1;
}

void m11_tk2_cdda_play(void *context, int track, int loop, int) {
    auto *view = static_cast<M11GameView *>(context);
    if (!view || !view->tk2.boot_profile) return;
    uint8_t *pcm = nullptr;
    int loaded = 0;
    const size_t size = tk2_v1_boot_load_cdda_track(view->tk2.boot_profile, track, &pcm, &loaded);
    if (loaded && size > 0) M11_Audio_PlayCdda(&view->audio, pcm, (int64_t)size, loop);
    std::free(pcm);
}

void m11_tk2_cdda_stop(void *context, int, int, int) {
    auto *view = static_cast<M11GameView *>(context);
    if (view) M11_Audio_StopCdda(&view->audio);
}

void m11_tk2_release_boot_profile(M11GameView *view) {
    if (!view) return;
    // The intro's presenter reads the profile's movie.
    m11_tk2_end_startup_screens(view);
    // The song's notes end and the effects stream closes with the view,
    // before the archive their samples came from goes.
    tk2_v1_sound_stop_music();
    tk2_v1_sound_bind_playback_backend(nullptr);
    view->tk2.music_playhead_us = 0;
    if (!view->tk2.boot_profile) return;
    tk2_v1_runtime_set_cdda_callback(nullptr, nullptr, nullptr);
    // The runtime lets go of the game before its world is freed.
    tk2_v1_runtime_unbind_boot_profile(view->tk2.boot_profile);
    m11_tk2_release_new_game(view->tk2.boot_profile);
    m11_tk2_forget_runtime_frame();
    tk2_v1_boot_cleanup(view->tk2.boot_profile);
    std::free(view->tk2.boot_profile);
    view->tk2.boot_profile = nullptr;
}

int m11_tk2_set_sound_host_paused(int paused) {
    return tk2_v1_sound_sdl_backend_set_host_paused(paused);
}

void m11_tk2_advance_music(M11GameView *view, uint32_t elapsed_us) {
    if (!view) return;
    // The playhead stops where another step would pass 2^32 us.
    if (elapsed_us <= UINT32_MAX - view->tk2.music_playhead_us)
        view->tk2.music_playhead_us += elapsed_us;
    Tk2MusicScheduleReceipt receipt;
    tk2_v1_sound_schedule_music(view->tk2.music_playhead_us, &receipt);
}

int m11_game_view_start_tk2_route(M11GameView *view, const M11LaunchRequest *request) {
    char data_dir[FSP_PATH_MAX] = "";
    if (has_text(request->data_dir)) {
        std::snprintf(data_dir, sizeof data_dir, "%s", request->data_dir);
    } else if (!FSP_ResolveDataDir(data_dir, sizeof data_dir, nullptr)) {
        data_dir[0] = '\0';
    }
    m11_game_view_reset(view);
    m11_apply_launcher_options_handoff(view, request);
    // Title C has no V2.2 presentation: it runs in V2.1.
    view->presentation_mode = request->presentation_mode == 3 ? 2 : request->presentation_mode;
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;

    Tk2Launch launch{};
    if (!tk2_v1_boot_startup_launch_alloc_with_language(data_dir, request->tk2_language,
                                                        request->language, &launch)) {
        std::fprintf(stderr, "glimmerak: tk2 boot rejected: %s\n",
                     tk2_v1_boot_startup_prepare_result_name(launch.result));
        Tk2StartHostReceipt failure{};
        tk2_v1_boot_startup_prepare_failure_host_receipt(&launch, &failure);
        m11_tk2_startup_apply_host_receipt(view, &failure);
        m11_set_status(view, nullptr, nullptr);
        return 0;
    }
    bind_sound(view);
    const bool resume = has_text(request->resume_save_path);
    Tk2BootRuntimeReceipt receipt{};
    if (!tk2_v1_boot_startup_launch_detach_runtime(&launch, &receipt) ||
        !m11_tk2_apply_boot_runtime_receipt(view, request, &receipt)) {
        tk2_v1_runtime_set_cdda_callback(nullptr, nullptr, nullptr);
        if (receipt.profile) {
            tk2_v1_boot_cleanup(receipt.profile);
            std::free(receipt.profile);
        }
        tk2_v1_boot_startup_launch_cleanup(&launch);
        m11_set_status(view, nullptr, nullptr);
        return 0;
    }
    // A save that does not resume leaves the player at the start-up, as a
    // failed load in the original's menu does.
    if (resume && !view->tk2.in_game &&
        m11_tk2_resume_from_save_path(view, request->resume_save_path)) {
        m11_set_status(view, nullptr, nullptr);
        return 1;
    }
    // An edition whose start menu cannot be shown stands at its start-up
    // without one, and the confirm key starts the new game.
    if (!view->tk2.in_game) {
        view->tk2.startup_screens_active = 1;
        // The menu's scan and receipts come first: the intro's clock starts
        // when its presenter opens.
        if (!m11_tk2_open_start_menu(view)) {
            std::fputs("glimmerak: tk2 start: media verified; the start menu is not available\n",
                       stderr);
            view->tk2.menu_unavailable = 1;
        }
        m11_tk2_begin_startup_screens(view);
    }
    m11_set_status(view, nullptr, nullptr);
    return 1;
}

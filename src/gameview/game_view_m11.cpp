/*
 * Brings the one M11GameView record into its idle state, tears it down again and rebuilds it
 * between games. Init clears the record and then writes the fields whose idle value is not zero,
 * Shutdown gives owned buffers and runtimes back, and m11_game_view_reset chains the two. Init
 * frees nothing, so a record that has been in use has to pass through Shutdown first. The other
 * functions work on the same record: releases of single titles' data, the music callbacks that
 * Init hooks up, the pointer overlay and a few queries.
 */
#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_fmtowns_font_rom_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_music_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_status_m11.h"
#include "platform/platform_core.h"
#include "shared/video/post_filters_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/rqz/rqz_atari_st_title_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "tk1v2/rqz_v2_runtime.h"
#include "gameview/compositor/rqz/rqz_view_providers_m11.h"
#include "tk1v2/tk1_v22_inplace.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "zorva/world/zorva_engine.h"

namespace {

// Owned bytes of the record go back to the heap and leave a null pointer.
template <typename T>
void release(T *&pointer) {
    // free accepts null, so releasing a field that was never filled does nothing; the reference
    // parameter lets the caller's own field become null.
    std::free(pointer);
    pointer = nullptr;
}

}  // namespace

namespace {

// The sound output and title A's song, which its path comes from.
void start_audio(M11GameView *view) {
    M11_Audio_Init(&view->audio);
    // Cleared before the check, so a missing song leaves 0 here. The path handed to the binder
    // lies in the audio state, which is why the audio is initialised first.
    view->song_bound = 0;
    if (M11_Audio_OriginalSongAvailable(&view->audio)) {
        view->song_bound =
            tk1_v1_f0740_f0743_bind_song_dat_pc34(view->audio.song_path, &view->song);
    }
}

// Gives back the save seed, or 0 for a null view.
uint32_t init_view(M11GameView *view, bool audio) {
    if (!view) return 0;
    // Pointers in the record are overwritten without being freed, so nothing in it may still own
    // memory at this point.
    std::memset(view, 0, sizeof *view);
    zorva_v1_retail_title_menu_init(&view->zorva_game.menu);
    tk1_spell_init(&view->spell);
    tk1_v1_text_init(&view->text_area);
    glimmerak_ra_overlay_init(&view->ra_overlay);
    const char *hud = PLAT_getenv("GLIMMERAK_DEBUG_HUD");
    // The first character alone decides: "1" and "10" turn the display on, "true" or an unset
    // variable leave it off.
    view->debug_hud = hud && hud[0] == '1' ? 1 : 0;

    // The clearing above left zeros, which would read as the first entry of a list. From here on
    // -1 and 0xFFFF say "none" instead.
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->leader_hand_present = 0;
    view->leader_hand_thing = 0xFFFF;
    view->leader_hand_icon = -1;
    view->resume_source = 0;
    view->resume_slot = -1;
    view->panel.inventory_thing = 0xFFFF;
    view->panel.inventory_slot = -1;
    view->panel.eye_held = 0;
    view->panel.action_hand_thing = 0xFFFF;
    view->panel.action_hand_flag = 0;
    view->open_chest_thing = 0xFFFF;
    view->open_chest_field = 0;
    view->open_chest_slots_chest = 0xFFFF;
    view->open_chest_slots_valid = 0;
    view->acting_champion = -1;
    view->acting_action = -1;
    // Nothing shown and nothing awaited for any champion's action.
    std::memset(view->pending_action_index, 255, sizeof view->pending_action_index);
    // Filling each byte with 255 makes a signed element read as -1 whatever its width.
    std::memset(view->pending_completion_kind, 255, sizeof view->pending_completion_kind);
    view->attack_cue_target = -1;
    view->last_host_sound_index = -1;
    view->inventory_cursor = -1;
    view->rqz_utility.current_field = M11_RQZ_UTILITY_FIELD_NONE;
    // Without a limit until a game starts with the launcher's setting.
    SessionTimerRuntime_Init(&view->session_timer, 0);

    m11_set_status(view, "BOOT", "GAME VIEW NOT STARTED");
    m11_set_inspect_readout(view, "NO FOCUS",
                            "PRESS ENTER OR CLICK THE VIEW TO READ THE FRONT CELL");

    TK1_V1_VBlankTiming_Init(&view->tk1_vblank);
    TK1_V1_MovementPipeline_InitPc34Compat(&view->pipeline);
    TK1_SaveMenu_Init(&view->save_menu);

    view->music_enabled = 1;
    tk1_v1_f0740_f0743_music_state_init_pc34(&view->music);
    // The song record is cleared before start_audio runs, because a successful bind fills it. In
    // the other order the song would be wiped while song_bound still said it was there.
    std::memset(&view->song, 0, sizeof view->song);
    view->music_host.pause = m11_tk1_f0740_pause_bridge;
    view->music_host.play = m11_tk1_f0741_play_bridge;
    // The bridges get the view back through this pointer, so the record has to stay at its address
    // while music_host is in use. A byte copy of the record would still steer the original.
    view->music_host.user_data = view;
    view->song_bound = 0;
    if (audio) start_audio(view);

    // The save seed is the one number the game view draws from the standard
    // library: two draws, the first giving the high half.
    const uint32_t high = (uint32_t)std::rand() & 0xFFFFu;
    // Draws ending in 0x1234 and 0xABCD give the seed 0x1234ABCD. Each Init, the one inside a
    // reset included, uses up two draws, so another std::rand call ahead of it changes the seeds
    // that follow.
    const uint32_t low = (uint32_t)std::rand() & 0xFFFFu;
    view->random_seed = high << 16 | low;

    view->camera_offset_x = 0;
    view->camera_offset_y = 0;
    view->camera_flag = 0;
    view->accessibility_value = M11_ACCESSIBILITY_VALUE;
    return view->random_seed;
}

}  // namespace

uint32_t M11_GameView_Init(M11GameView *view) { return init_view(view, true); }

// Leaves the sound output unopened; M11_GameView_StartAudio can bring it up later on the same
// record.
uint32_t M11_GameView_InitWithoutAudio(M11GameView *view) { return init_view(view, false); }

void M11_GameView_StartAudio(M11GameView *view) {
    if (view) start_audio(view);
}

void M11_GameView_Shutdown(M11GameView *view) {
    if (!view) return;
    // The pauses are lifted first, while the timer and the pause state they depend on are still
    // intact.
    if (view->session_timer.forced_pause) M11_GameView_ClearSessionTimerForcedPause(view);
    M11_GameView_SetPauseReason(view, M11_PAUSE_SESSION_TIMER | M11_PAUSE_FOCUS_LOST, 0);
    std::memset(&view->food_clock, 0, sizeof view->food_clock);
    std::memset(&view->mouth, 0, sizeof view->mouth);
    std::memset(&view->clock, 0, sizeof view->clock);

    // The FM Towns title pictures and switch screens of titles B and C.
    m11_tk2_release_fmtowns_title(view);
    // These releases find their buffers through the view, so they have to run before the memset at
    // the end, which would lose the pointers.
    m11_tk2_release_boot_profile(view);
    m11_rqz_release_fmtowns_title(view);
    m11_rqz_release_fmtowns_switch(view);
    m11_rqz_release_fmtowns_utility(view);
    m11_rqz_release_fmtowns_font_rom(view);
    m11_rqz_view_cache_release(view);
    m11_veskar_clear_track01_cdda_handoff(view);
    m11_zorva_release(view);
    m11_veskar_release_runtime(view);
    m11_rqz_front_release(view);
    m11_rqz_release_atari_st_title(view);
    m11_rqz_live_release(view);
    rqz_v1_boot_profile_free(view->rqz.boot_profile);
    // The free call above takes the pointer and not the view, so the field is set to null here.
    view->rqz.boot_profile = nullptr;
    m11_rqz_hint_oracle_release(view);
    release(view->rqz.amiga_titl);
    view->rqz.amiga_titl_size = 0;

    // Title A's graphics source and the world's dungeon.
    release(view->item_name_cache);
    // Sizes and counts go to zero together with their buffer, so that none promises data behind a
    // null pointer.
    view->item_name_count = 0;
    release(view->door_composite);
    view->door_composite_size = 0;
    // The flag says whether there is a loader to shut down; after Init without a start it is 0.
    if (view->asset_loader_bound) M11_AssetLoader_Shutdown(&view->asset_loader);
    view->asset_loader_bound = 0;
    release(view->fmtowns_graphics);
    view->fmtowns_graphics_size = 0;
    // Also a start that failed after building its world leaves one to free.
    F0883_WORLD_Free_Compat(&view->world);

    M11_Audio_Shutdown(&view->audio);
    // The modern layer's per-game state ends with the game.
    m11_v22_inplace_draw_shutdown();
    rqz_v2_runtime_cleanup();
    // All zeros is not the idle state: leader_hand_icon, for one, is now 0 where Init writes -1. A
    // record that is to be used again needs Init next.
    std::memset(view, 0, sizeof *view);
}

void m11_game_view_reset(M11GameView *view) {
    if (!view) return;
    // The host's display switches, and whether the run was started with
    // --game, outlive the game they were set before.
    const int32_t debug_hud = view->debug_hud;
    const int32_t show_fps = view->show_fps;
    const int32_t direct_run = view->direct_run;
    M11_GameView_Shutdown(view);
    M11_GameView_Init(view);
    // Put back after Init, which clears the record and reads debug_hud from the environment again.
    // Launcher options are not carried over; the next start hands them in anew.
    view->debug_hud = debug_hud;
    view->show_fps = show_fps;
    view->direct_run = direct_run;
}

void M11_GameView_SetBootProbeMode(M11GameView *view, int on) {
    // This switch lives in the record and is not among the values a reset carries over, so it has
    // to be set again after one.
    if (view) view->tk2.boot_probe_mode = on ? 1 : 0;
}

namespace {
// Outlives the game view's resets, which every start and every return to
// the launcher make.
int32_t s_startup_untimed = 0;
}  // namespace

void M11_GameView_SetStartupUntimed(int on) { s_startup_untimed = on ? 1 : 0; }
int m11_game_view_startup_untimed(void) { return s_startup_untimed; }

int M11_GameView_GetLauncherRuntimeOptions(const M11GameView *view,
                                           M11LauncherRuntimeOptions *out) {
    if (!out) return 0;
    // Cleared before the view is looked at, so a caller that gets 0 back still holds zeroed
    // options and not leftovers.
    std::memset(out, 0, sizeof *out);
    if (!view || !view->launcher_options_present) return 0;
    *out = view->launcher_options;
    return 1;
}

void m11_tk2_release_fmtowns_title(M11GameView *view) {
    if (!view) return;
    M11Tk2FmtownsTitle &title = view->tk2.fmtowns_title;
    std::free(title.picture);
    // Wiping the whole struct drops the pointer along with the fields beside it, so a second
    // release just frees null.
    std::memset(&title, 0, sizeof title);
}

void m11_rqz_release_fmtowns_title(M11GameView *view) {
    if (!view) return;
    // Releasing the title also stops its CD audio, and does so while the title's record is still
    // filled.
    m11_rqz_stop_fmtowns_cdda(view);
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    std::free(title.animation);
    std::memset(&title, 0, sizeof title);
}

void m11_rqz_release_fmtowns_switch(M11GameView *view) {
    if (!view) return;
    M11RqzFmtownsSwitch &screen = view->rqz.fmtowns_switch;
    std::free(screen.buffer);
    std::memset(&screen, 0, sizeof screen);
}

// The clock counts as bound when numerator and seconds are both nonzero. With numerator 3 and
// seconds 0, for example, the animation is cleared.
void m11_clear_v1_mouth_visual(M11GameView *view) {
    if (!view) return;
    // While the food clock is bound the clock owns the animation's frames.
    if (view->food_clock.numerator != 0 && view->food_clock.seconds != 0) return;
    M11MouthAnimation &mouth = view->mouth;
    mouth.current_frame = 0;
    mouth.frame_count = 0;
    mouth.index = 0;
    mouth.countdown = 0;
    std::memset(mouth.frames, 0, sizeof mouth.frames);
    std::memset(mouth.durations, 0, sizeof mouth.durations);
}

void m11_tk1_f0740_pause_bridge(void *user_data) {
    M11GameView *view = static_cast<M11GameView *>(user_data);
    if (view) M11_Audio_SetTitleMusicEnabled(&view->audio, 0);
}

void m11_tk1_f0741_play_bridge(void *user_data, int32_t track, const uint16_t *sequence) {
    (void)sequence;
    M11GameView *view = static_cast<M11GameView *>(user_data);
    if (!view) return;
    // The pause bridge works by switching title music off, so playing has to switch it on again
    // before asking for the track. The track number alone picks the music.
    M11_Audio_SetTitleMusicEnabled(&view->audio, 1);
    M11_Audio_RequestSourceMusicTrack(&view->audio, track);
}

int M11_GameView_GetTk2StartupMenuNewGameHitRect(const M11GameView *view, int *x, int *y, int *w,
                                                 int *h) {
    return m11_tk2_start_menu_new_game_rect(view, x, y, w, h);
}

int M11_GameView_Tk2PreselectionReady(const M11GameView *view) {
    return m11_tk2_preselection_input_active(view);
}

// Hands the pointer's picture to the renderer as an overlay and leaves the framebuffer as it is.
// Success is the value 1, 0 means there was nothing to show, and a renderer code other than
// M11_RENDER_OK is passed through unchanged.
int M11_GameView_DrawZorvaPointerOverlay(M11GameView *view, uint8_t *framebuffer, int width,
                                         int height) {
    (void)framebuffer;
    if (!view || view->kind != M11_GAME_KIND_ZORVA || !view->zorva.pointer_mode || !view->zorva.pointer_shown)
        return 0;
    const int32_t x = view->zorva.pointer_x;
    const int32_t y = view->zorva.pointer_y;
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    if (!zorva_pointer_area_holds(view->zorva_engine, x, y)) return 0;
    uint8_t rgba[ZORVA_POINTER_RGBA_BYTES];
    if (!zorva_pointer_rgba(view->zorva_engine, rgba, sizeof rgba)) return 0;
    // The pointer position is the picture's centre, so its corner lies half a size up and left. At
    // x 0 the left edge is negative.
    const int r = M11_Render_SetNextIndexedRgbaOverlay(rgba, ZORVA_POINTER_SIZE, ZORVA_POINTER_SIZE,
                                                       x - ZORVA_POINTER_SIZE / 2, y - ZORVA_POINTER_SIZE / 2);
    return r == M11_RENDER_OK ? 1 : r;
}

uint32_t TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(const M11GameView *view) {
    // The flag decides, not the stored number: while it is clear the result is 65535, even if
    // leader_hand_thing holds something else.
    return view && view->leader_hand_present ? view->leader_hand_thing : 65535u;
}

// No normal-runtime source receipt is kept: no runtime frame carries one.
int M11_GameView_RQZNormalRuntimeFrameHasCurrentSourceReceipt(const M11GameView *view,
                                                             const uint8_t *framebuffer,
                                                             int width, int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
    return 0;
}


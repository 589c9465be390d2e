/*
 * Switches music on and off, starts and stops FM Towns CD audio, and takes in the startup sound of
 * the RQZ title. The state lives in the view: the switch is reduced to 0 or 1 and then has to
 * reach title music, a bound song and a CD track separately. Pausing and stopping a CD track are
 * kept apart, so that the RQZ disc can carry on when music returns.
 */
#include "gameview/music_switches_m11.h"

#include <cstring>

#include "shared/audio/audio_music_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_fmtowns_tables.h"

namespace {

bool rqz_fmtowns_variant(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ && (view->rqz.variant == 9 || view->rqz.variant == 10);
}

uint32_t fnv1a32(const uint8_t *bytes, size_t length) {
    uint32_t h = gk_fnv1a32(bytes, length);
    return h;
}

}  // namespace

int M11_GameView_SetMusicEnabled(M11GameView *view, int on) {
    if (!view) return 0;
    const int enabled = on ? 1 : 0;
    view->music_enabled = enabled;
    M11_Audio_SetTitleMusicEnabled(&view->audio, enabled);
    if (!enabled && view->song_bound) tk1_v1_f0740_music_pause_pc34(&view->song, &view->music, &view->music_host, nullptr);
    M11GameViewRqzStartup &rqz = view->rqz;
    // The paused flag changes only when the audio call succeeds, so it records a pause that took
    // effect. A resume that fails leaves it set, and the next switch to on can try again.
    if (rqz_fmtowns_variant(view) && rqz.fmtowns_cdda_playing) {
        if (enabled) {
            if (rqz.fmtowns_cdda_paused_by_switch && M11_Audio_ResumeCdda(&view->audio))
                rqz.fmtowns_cdda_paused_by_switch = 0;
        } else if (M11_Audio_PauseCdda(&view->audio)) {
            rqz.fmtowns_cdda_paused_by_switch = 1;
        }
    } else if (!enabled) {
        M11_GameView_StopFmtownsCdda(view);
    }
    return enabled;
}

int M11_GameView_ToggleMusic(M11GameView *view) {
    return view ? M11_GameView_SetMusicEnabled(view, !view->music_enabled) : 0;
}

int M11_GameView_GetMusicEnabled(const M11GameView *view) {
    return view && view->music_enabled ? 1 : 0;
}

int M11_GameView_PlayFmtownsCdda(M11GameView *view, int32_t track) {
    return m11_tk1_dispatch_fmtowns_cdda(view, track);
}

int M11_GameView_PlayTk1FmtownsCddaTrack(M11GameView *view, int32_t track) {
    if (!view || !view->tk1_fmtowns_cdda_available || !view->music_enabled || track < 0 ||
        !tk1_v1_fmtowns_cd_track_info((uint32_t)track))
        return 0;
    m11_tk1_dispatch_fmtowns_cdda(view, track);
    // The answer comes from the view's state after the dispatch, not from the dispatcher's result,
    // so another track still playing counts as failure.
    return view->tk1_fmtowns_cdda_playing && view->tk1_fmtowns_cdda_track == track ? 1 : 0;
}

void M11_GameView_StopFmtownsCdda(M11GameView *view) {
    if (!view || !view->tk1_fmtowns_cdda_playing) return;
    M11_Audio_StopCdda(&view->audio);
    view->tk1_fmtowns_cdda_playing = 0;
    view->tk1_fmtowns_cdda_track = 0;
}

int M11_GameView_SetRqzStartupSwooshSource(M11GameView *view, const uint8_t *bytes, size_t length,
                                           uint32_t hash) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    // The old sound is wiped before the new one is checked, so a refused call leaves none at all.
    // For the same reason bytes must not point into this buffer.
    std::memset(rqz.swoosh, 0, sizeof rqz.swoosh);
    rqz.swoosh_present = 0;
    rqz.swoosh_hash = 0;
    if (!bytes || length != M11_RQZ_SWOOSH_SIZE || hash == 0 || fnv1a32(bytes, length) != hash)
        return 0;
    std::memcpy(rqz.swoosh, bytes, length);
    rqz.swoosh_hash = hash;
    rqz.swoosh_present = 1;
    return 1;
}

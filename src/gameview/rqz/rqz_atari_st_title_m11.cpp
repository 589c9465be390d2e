#include "gameview/rqz/rqz_atari_st_title_m11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_players_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"
#include "rqz/media/rqz_v1_atari_animation.h"
#include "rqz/media/rqz_v1_atari_animation_sources.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"

namespace {

bool atari_st(int32_t variant) { return variant == 3 || variant == 4; }

// The runtime runs from here on, past the title and the entrance: the
// game the title hands over and the game a resumed save enters are the one
// game, drawn in the Atari ST view and HUD.
void enter_runtime(M11GameView *view) {
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
    rqz.title_stage = 0;
    rqz.entrance_stage = 0;
    rqz.runtime_entered = 1;
    rqz.startup_active = 0;
    rqz.atari_handoff_done = 1;
    view->rqz_atari_st_handoff_complete = 1;
    m11_sync_rqz_state_from_boot_profile(view);
}

}  // namespace

int m11_rqz_keep_atari_st_animation_sounds(M11GameView *view, const RqzV1AtariStAnimationTrace *trace,
                                           const uint8_t *sounds, const uint64_t *lengths) {
    if (!view || !trace) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.atari_sound_count = 0;
    std::memset(rqz.atari_sounds, 0, sizeof rqz.atari_sounds);
    // An animation with more sounds than the record holds is not used.
    if (trace->sounds > M11_RQZ_ATARI_ST_SOUNDS || (trace->sounds && (!sounds || !lengths))) return 0;
    for (int32_t i = 0; i < (int32_t)trace->sounds; ++i) {
        M11RqzAtariStSound &s = rqz.atari_sounds[i];
        s.due_vblank = trace->sound_clocks[i];
        s.parameter = trace->sound_parameters[i];
        // The size as listed: one above the 4,096 held bytes never plays.
        s.size = (uint32_t)std::min<uint64_t>(lengths[i], M11_RQZ_ATARI_ST_SOUND_BYTES + 1u);
        std::memcpy(s.bytes, sounds + (size_t)i * M11_RQZ_ATARI_ST_SOUND_BYTES,
                    std::min<size_t>(s.size, M11_RQZ_ATARI_ST_SOUND_BYTES));
    }
    rqz.atari_sound_count = (int32_t)trace->sounds;
    return 1;
}

int m11_rqz_play_due_atari_st_animation_sounds(M11GameView *view) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    int played = 0;
    const int32_t count = std::min<int32_t>(rqz.atari_sound_count, M11_RQZ_ATARI_ST_SOUNDS);
    for (int32_t i = 0; i < count; ++i) {
        M11RqzAtariStSound &s = rqz.atari_sounds[i];
        if (s.played || rqz.vblank_count < s.due_vblank || s.size < 1 || s.size > M11_RQZ_ATARI_ST_SOUND_BYTES)
            continue;
        const uint32_t identity = m11_payload_identity(s.bytes, s.size);
        // Marked only once the audio layer took it: a refused sound is
        // tried again on the next step.
        if (M11_Audio_PlayRqzAtariStPsg(&view->audio, s.bytes, (int)s.size, s.parameter, identity) == 1) {
            s.played = 1;
            ++played;
        }
    }
    return played;
}

int m11_rqz_complete_atari_st_runtime_handoff(M11GameView *view) {
    if (!view || !view->rqz.boot_profile) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    RqzV1BootProfile *profile = rqz.boot_profile;
    if (rqz.atari_handoff_done || rqz.waited_vblanks == 0 || rqz.vblank_count < rqz.waited_vblanks ||
        !atari_st(rqz.variant) || !profile->runtime.own_dungeon)
        return 0;
    // The title is over: its animation and frame are not needed again.
    m11_rqz_release_atari_st_title(view);
    enter_runtime(view);
    return 1;
}

int m11_rqz_resume_atari_st_runtime(M11GameView *view) {
    if (!view || !view->rqz.boot_profile) return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    // Only a launch that loaded the save entered the game; no title plays
    // in front of it, so its hand-off is made here, once.
    if (view->rqz.atari_handoff_done || !atari_st(view->rqz.variant) || profile->state != RQZ_BOOT_STATE_IN_GAME ||
        !profile->runtime.own_dungeon)
        return 0;
    m11_rqz_release_atari_st_title(view);
    enter_runtime(view);
    return 1;
}

int m11_rqz_begin_atari_st_title(M11GameView *view, RqzV1AtariStAnimationSession *session) {
    if (!view || !session) {
        rqz_v1_atari_st_animation_session_close(session);
        return 0;
    }
    M11GameViewRqzStartup &rqz = view->rqz;
    m11_rqz_release_atari_st_title(view);
    // The frame is 64,000 pixels: on the heap, with the animation.
    auto *frame = static_cast<M11RqzAtariStTitleFrame *>(std::calloc(1, sizeof(M11RqzAtariStTitleFrame)));
    if (!frame || !atari_st(rqz.variant) || rqz.waited_vblanks == 0) {
        std::free(frame);
        rqz_v1_atari_st_animation_session_close(session);
        return 0;
    }
    rqz.atari_session = session;
    rqz.atari_title_frame = frame;
    // The launch entered the game already; it waits behind the title until
    // the hand-off, from the start-up's initial state.
    RqzV1StartupState initial;
    rqz_v1_startup_init_command_state_pc34(&initial, 0);
    m11_rqz_startup_init_state_receipt_to_m11(view, &initial);
    rqz.startup_active = 1;
    rqz.vblank_count = 0;
    rqz.vblank_remainder = 0;
    rqz.vblank_running = 0;
    rqz.atari_handoff_done = 0;
    view->rqz_atari_st_handoff_complete = 0;
    return 1;
}

void m11_rqz_release_atari_st_title(M11GameView *view) {
    if (!view) return;
    rqz_v1_atari_st_animation_session_close(view->rqz.atari_session);
    view->rqz.atari_session = nullptr;
    std::free(view->rqz.atari_title_frame);
    view->rqz.atari_title_frame = nullptr;
}

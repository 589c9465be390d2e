/*
 * Runs the FM Towns start-up from the title animation through the switch screen into the game,
 * then picks the CD track as the party moves. A bind function loads a file and fills its screen's
 * state in view->rqz; the step and advance functions then count down a hold or delay before they
 * decode or compose a picture. When an animation other than the ending stops or is skipped,
 * control passes to the switch screen, whose buttons lead to the story, the utility, the game or
 * the other language. Stepping does nothing until a bind has succeeded.
 */
#include "gameview/rqz/rqz_fmtowns_title_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_players_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/music_switches_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

namespace {

// The view must not be null, so callers test it first. A missing boot profile gives false, which
// is why code past this test may use boot_profile without checking it again.
bool fmtowns(const M11GameView *view) {
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    return p && (p->variant == 9 || p->variant == 10);
}

// The profile's loaded copy of a start-up file, or the file of that name
// in the edition folder, as an owned buffer. Only the three animations and
// the switch program are ever loaded by the launch.
bool read_startup_file(const M11GameView *view, const char *name, int32_t slot, uint8_t **out,
                       size_t *size) {
    *out = nullptr;
    *size = 0;
    // A slot of -1 has no copy in the profile, so the edition folder is the only source left.
    const RqzV1BootMedia *held = slot >= 0 ? &view->rqz.boot_profile->fmtowns_media[slot] : nullptr;
    // A held copy wins over the folder. One above the size limit fails the read outright and does
    // not fall back to the file.
    if (held && held->bytes && held->size > 0) {
        if (held->size > (size_t)M11_RQZ_FMTOWNS_MAX_FILE) return false;
        *out = static_cast<uint8_t *>(std::malloc(held->size));
        if (!*out) return false;
        // The caller gets its own copy because it frees or keeps the buffer, while the profile
        // goes on holding these bytes.
        std::memcpy(*out, held->bytes, held->size);
        *size = held->size;
        return true;
    }
    const char *folder = view->rqz.data_path;
    char path[FSP_PATH_MAX];
    // A name is read from the edition folder itself, never beside it.
    if (!folder[0] || !name || !name[0] || std::strchr(name, '/') || std::strstr(name, "..") ||
        !FSP_JoinPath(path, sizeof path, folder, name))
        return false;
    if (asset_read_path_alloc(path, out, size) != 1 || *size == 0 ||
        *size > (size_t)M11_RQZ_FMTOWNS_MAX_FILE) {
        // The title bind frees its pointer again when this read fails, so the pointer must be null
        // afterwards or the buffer would be freed twice. An empty file ends here as well.
        std::free(*out);
        *out = nullptr;
        *size = 0;
        return false;
    }
    return true;
}

int32_t slot_of(const char *name) {
    if (std::strcmp(name, "TITLE.ANM") == 0) return RQZ_BOOT_FMTOWNS_TITLE_ANM;
    if (std::strcmp(name, "STORY.ANM") == 0) return RQZ_BOOT_FMTOWNS_STORY_ANM;
    if (std::strcmp(name, "ENDING.ANM") == 0) return RQZ_BOOT_FMTOWNS_ENDING_ANM;
    return -1;
}

// The animation goes, the CD track it started plays on into the switch
// screens.
void drop_animation(M11GameView *view) {
    // Clearing the whole struct also resets bound, so later steps return at once. The CD fields
    // lie outside it in view->rqz and keep their values.
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    std::free(title.animation);
    std::memset(&title, 0, sizeof title);
}

// The frame's requests: its CD track, then its sound. A loop that asks
// again for the track it started leaves it playing rather than starting it
// over at each pass.
void dispatch_frame(M11GameView *view) {
    // Reads title.facts, and the sound is found inside title.animation, so both must belong to the
    // new frame before this is called. With track 3 playing, a request for 3 is passed over and a
    // request for 5 is dispatched.
    const RqzV1FmtownsAnmFrame &facts = view->rqz.fmtowns_title.facts;
    const bool playing =
        view->rqz.fmtowns_cdda_playing && view->rqz.fmtowns_cdda_track == (int32_t)facts.track;
    if (facts.track_requested && !playing) m11_rqz_dispatch_fmtowns_cdda_track(view, facts.track);
    m11_rqz_dispatch_fmtowns_anm_pcm(view, &facts);
}

void end_animation(M11GameView *view) {
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    // No switch screen follows an ending: its track is stopped and the title stays bound but
    // finished.
    if (title.is_ending) {
        m11_rqz_stop_fmtowns_cdda(view);
        title.finished = 1;
        return;
    }
    const int32_t language = title.language;
    // The switch screen is bound before the animation is dropped. If that fails, the title stays
    // bound and the finished flag keeps the step from decoding further.
    if (!m11_rqz_bind_fmtowns_switch(view, language)) {
        title.finished = 1;
        return;
    }
    drop_animation(view);
}

int enter_failed(RqzV1FmtownsStartupState *state) {
    // The contents of the state go first, then the heap block that holds them. The result is 0 so
    // that a caller can return it directly as its own failure.
    rqz_v1_fmtowns_game_startup_state_free(state);
    std::free(state);
    return 0;
}

}  // namespace

int m11_rqz_bind_fmtowns_title(M11GameView *view, const char *name, int is_ending) {
    if (!view || !name || !fmtowns(view)) return 0;
    // The new animation is read and its first frame decoded aside: one that
    // cannot play leaves the screens shown until then in place (a switch
    // page's STORY button on a disc without the story keeps the page).
    auto *next = static_cast<M11RqzFmtownsTitle *>(std::calloc(1, sizeof(M11RqzFmtownsTitle)));
    if (!next) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // The order matters: read the file, set up the player on its bytes, decode the first frame. A
    // step that succeeds without a frame present is refused too, so an animation with no picture
    // never replaces what is shown.
    if (!read_startup_file(view, name, slot_of(name), &bytes, &size) ||
        rqz_v1_fmtowns_anm_playback_init(bytes, size, &next->player) != 0 ||
        rqz_v1_fmtowns_anm_playback_step(&next->player, next->picture, sizeof next->picture,
                                         &next->facts) != 1 ||
        !next->facts.present) {
        std::free(bytes);
        std::free(next);
        return 0;
    }
    m11_rqz_release_fmtowns_title(view);  // stops the CD track too
    m11_rqz_release_fmtowns_switch(view);
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    // The struct copy takes over the player, the first picture and its facts. The player was set
    // up on bytes, so that buffer lives on as title.animation and only the temporary struct is
    // freed.
    title = *next;
    std::free(next);
    title.animation = bytes;
    title.animation_size = (int64_t)size;
    title.frame_index = title.facts.frame;
    // Counts the frames decoded so far, this first one included, while frame_index is the number
    // the player reports.
    title.frame_count = 1;
    title.hold = title.facts.effective_delay;
    title.active = 1;
    title.bound = 1;
    title.is_ending = is_ending ? 1 : 0;
    title.finished = 0;
    // Variant 9 starts in English and variant 10 in Japanese. The switch screen's story button
    // replaces this with the language of its page.
    title.language = view->rqz.boot_profile->variant == 9 ? 1 : 0;
    dispatch_frame(view);
    return 1;
}

void m11_rqz_fmtowns_title_step(M11GameView *view) {
    if (!view) return;
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    if (!title.bound || title.finished) return;
    // A hold of 3 keeps a frame for three steps: two calls count down to 1 and the third decodes
    // the next frame. A hold of 0 or 1 decodes on the very next call.
    if (title.hold > 1) {
        --title.hold;
        return;
    }
    title.hold = 0;
    // Decoded into a local, so a failed step leaves title.facts describing the last good frame.
    RqzV1FmtownsAnmFrame facts{};
    // A damaged chunk ends the animation as its end does.
    if (rqz_v1_fmtowns_anm_playback_step(&title.player, title.picture, sizeof title.picture,
                                         &facts) != 1 ||
        !facts.present) {
        end_animation(view);
        return;
    }
    title.facts = facts;
    title.frame_index = facts.frame;
    ++title.frame_count;
    title.hold = facts.effective_delay;
    dispatch_frame(view);
}

int m11_rqz_fmtowns_title_playing(const M11GameView *view) {
    if (!view) return 0;
    const M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    // An ending does not count as playing, so m11_rqz_skip_fmtowns_title cannot cut it short.
    return title.bound && !title.finished && !title.is_ending ? 1 : 0;
}

int m11_rqz_skip_fmtowns_title(M11GameView *view) {
    if (!m11_rqz_fmtowns_title_playing(view)) return 0;
    end_animation(view);
    // The result is 1 only when the switch screen took over. If it could not be bound the
    // animation has still ended, but the result is 0.
    return view->rqz.fmtowns_switch.active ? 1 : 0;
}

int m11_rqz_dispatch_fmtowns_anm_pcm(M11GameView *view, const RqzV1FmtownsAnmFrame *frame) {
    if (!view || !frame || !frame->sound_present) return 0;
    const M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    const size_t size = (size_t)title.animation_size;
    // Offsets count from the start of the animation file. The offset is tested first so that the
    // subtraction cannot wrap: with a size of 1000, an offset of 900 and 200 sound bytes, only 100
    // remain and nothing plays.
    if (!title.animation || frame->sound_bytes == 0 || frame->sound_offset > size ||
        frame->sound_bytes > size - frame->sound_offset)
        return 0;
    return M11_Audio_PlayRqzFmtownsAnmPcm(
               &view->audio,
               reinterpret_cast<const int8_t *>(title.animation + frame->sound_offset),
               (int)frame->sound_bytes, (int)frame->sound_rate, (int)frame->sound_volume,
               frame->sound_fnv1a) == 1
               ? 1
               : 0;
}

int m11_rqz_bind_fmtowns_switch(M11GameView *view, int32_t language) {
    if (!view || !fmtowns(view)) return 0;
    const RqzV1BootMedia &held = view->rqz.boot_profile->fmtowns_media[RQZ_BOOT_FMTOWNS_SWITCH];
    // With neither a folder nor a held copy there is nothing to read, and the call returns before
    // it changes the utility mode or the screen.
    if (!view->rqz.data_path[0] && !held.bytes) return 0;
    view->rqz_fmtowns_utility_mode = 0;
    // Unlike the title bind, this lets go of the old screen before reading, so a failed read or
    // parse leaves no switch screen behind.
    m11_rqz_release_fmtowns_switch(view);
    M11RqzFmtownsSwitch &screen = view->rqz.fmtowns_switch;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read_startup_file(view, "SWITCHTW.EXP", RQZ_BOOT_FMTOWNS_SWITCH, &bytes, &size)) return 0;
    // Stored before the parse so that the failure path can give it up through the release call,
    // and kept afterwards because composing a page reads it again.
    screen.buffer = bytes;
    screen.buffer_size = (int64_t)size;
    if (rqz_v1_fmtowns_switch_parse(bytes, size, &screen.record) != 1) {
        m11_rqz_release_fmtowns_switch(view);
        return 0;
    }
    screen.language = language ? 1 : 0;
    // Binding only starts the delay. The page is composed by m11_rqz_advance_fmtowns_switch once
    // it has run out, and presses are not taken before that.
    screen.delay = M11_RQZ_FMTOWNS_SWITCH_DELAY;
    screen.pages = 2;
    screen.bound = 1;
    screen.active = 1;
    return 1;
}

int m11_rqz_advance_fmtowns_switch(M11GameView *view) {
    if (!view) return 0;
    M11RqzFmtownsSwitch &screen = view->rqz.fmtowns_switch;
    if (!screen.active) return 0;
    if (screen.delay > 1) {
        --screen.delay;
        return 1;
    }
    screen.delay = 0;
    // A page is composed once and then kept; the language button clears shown to have the other
    // page composed.
    if (screen.shown) return 1;
    // The English page first, the Japanese second.
    const int page = screen.language ? 0 : 1;
    if (rqz_v1_fmtowns_switch_compose_page(screen.buffer, (size_t)screen.buffer_size,
                                           &screen.record, page, screen.frame,
                                           sizeof screen.frame) != 1) {
        // A page that cannot be composed closes the whole switch screen, and 0 tells the caller
        // that it is gone.
        m11_rqz_release_fmtowns_switch(view);
        return 0;
    }
    screen.shown = 1;
    return 1;
}

int m11_rqz_handle_fmtowns_switch_pointer(M11GameView *view, int32_t x, int32_t y,
                                          int32_t buttons) {
    if (!view) return 0;
    M11RqzFmtownsSwitch &screen = view->rqz.fmtowns_switch;
    if (!screen.active || screen.delay != 0) return 0;
    RqzV1FmtownsSwitchHit hit{};
    // The same choice of page as in the advance function, so that a press is tested against the
    // page on screen. A press that hits no button is still consumed and returns 1.
    const int page = screen.language ? 0 : 1;
    if (!rqz_v1_fmtowns_switch_route_click(&screen.record, page, x, y, (buttons & 2) ? 1 : 0, &hit))
        return 1;
    // The page's buttons from the top: the story, the utility, the game
    // and the other language.
    switch (hit.index) {
    case 0: {
        // Kept in a local because a successful title bind releases the switch screen and sets the
        // language from the edition.
        const int32_t language = screen.language;
        if (!m11_rqz_bind_fmtowns_title(view, "STORY.ANM", 0)) return 0;
        view->rqz.fmtowns_title.language = language;
        return 1;
    }
    case 1:
        if (M11_GameView_EnterRqzFmtownsUtility(view) == 1) return 1;
        m11_set_status(view, "RQZ FM TOWNS", "UTILITY OWNER UNAVAILABLE");
        return 0;
    case 2:
        if (m11_rqz_enter_fmtowns_game(view, screen.language)) return 1;
        m11_set_status(view, "RQZ FM TOWNS", "GAME MEDIA REJECTED");
        return 0;
    case 3:
        // Both pages come from the same parsed record, so changing the language reloads nothing:
        // the delay runs again and the other page is then composed.
        screen.language = screen.language ? 0 : 1;
        screen.delay = M11_RQZ_FMTOWNS_SWITCH_DELAY;
        screen.shown = 0;
        std::memset(screen.frame, 0, sizeof screen.frame);
        return 1;
    default: return 1;
    }
}

namespace {

// The game program's media opened for the runtime; with the start-up state
// (a new game) the state is loaded into the runtime first, else (a resumed
// save) the runtime keeps the game the save put there.
int open_fmtowns_game(M11GameView *view, int32_t language, bool startup_state) {
    // A game that is already open is refused, so its media is not opened over.
    if (!view || !fmtowns(view) || view->rqz.fmtowns_media.open) return 0;
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    // Filled as a local, so fmtowns_media.open in the view stays 0 until the steps that can fail
    // are behind.
    M11RqzFmtownsGameMedia media{};
    if (rqz_v1_fmtowns_game_handoff_open(
            profile, language ? RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH : RQZ_V1_FMTOWNS_LANGUAGE_JAPANESE,
            &media.game) != 1)
        return 0;
    if (startup_state) {
        // The state holds a whole dungeon: on the heap.
        auto *state =
            static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
        if (!state) return 0;
        // Loading reads the state from the game media and applying puts it into the profile's
        // runtime; if either fails, the state is freed on the way out.
        if (rqz_v1_fmtowns_game_load_startup_state(&media.game, state) != 1 ||
            rqz_v1_fmtowns_game_apply_startup_state(state, &profile->runtime) != 1)
            return enter_failed(state);
        rqz_v1_fmtowns_game_startup_state_free(state);
        std::free(state);
        m11_sync_rqz_state_from_boot_profile(view);
    }
    // A failure up to here returns with the switch screen still active, since it is released only
    // further down.
    if (!m11_rqz_install_runtime_queries(view)) return 0;

    media.open = 1;
    media.entrance_palette_present = media.game.entrance_palette_found ? 1 : 0;
    if (media.entrance_palette_present)
        std::memcpy(media.entrance_palette, media.game.entrance_palette,
                    sizeof media.entrance_palette);
    // No track found for a square equals -1 by default, so the first one the music update finds
    // counts as new and starts its delay.
    media.requested_track = -1;
    media.current_track = -1;
    view->rqz.fmtowns_media = media;
    // A program hash of 0 is stored as 1, so the field is non-zero once a game has been entered.
    view->rqz.fmtowns_game_hash = media.game.program_fnv1a ? media.game.program_fnv1a : 1;
    m11_rqz_release_fmtowns_switch(view);
    drop_animation(view);
    int track = 0;
    // Only a new game asks for the entrance track; a resumed one gets its music from
    // m11_rqz_update_fmtowns_game_music.
    if (startup_state && M11_GameView_GetMusicEnabled(view) &&
        rqz_v1_fmtowns_game_entrance_music_track(&view->rqz.fmtowns_media.game, &track) == 1)
        m11_rqz_dispatch_fmtowns_cdda_track(view, track);
    // These resets come before the entrance is begun below, so that they cannot undo what it sets.
    view->rqz.title_stage = 0;
    view->rqz.entrance_stage = 0;
    view->rqz.startup_active = 0;
    view->rqz.runtime_entered = 1;
    m11_rqz_live_begin(view);
    m11_set_status(view, "RQZ", "READY");
    // A new game passes the entrance and its doors first, in the colours
    // the game program gives it; a resumed one goes straight in. Without
    // the entrance pictures the game runs at once rather than stalling.
    if (startup_state && m11_rqz_front_begin_entrance(view)) {
        view->rqz_fmtowns_special_palette_present = media.entrance_palette_present;
        view->rqz_fmtowns_special_palette_active = media.entrance_palette_present;
        std::memcpy(view->rqz_fmtowns_special_palette, media.entrance_palette,
                    sizeof view->rqz_fmtowns_special_palette);
    }
    return 1;
}

}  // namespace

int m11_rqz_enter_fmtowns_game(M11GameView *view, int32_t language) {
    return open_fmtowns_game(view, language, true);
}

int m11_rqz_resume_fmtowns_game(M11GameView *view) {
    // Tested here as well because the variant is read from the profile before open_fmtowns_game
    // makes its own checks.
    if (!view || !fmtowns(view)) return 0;
    // The English edition's game in English, the Japanese one's in Japanese.
    return open_fmtowns_game(view, view->rqz.boot_profile->variant == 9 ? 1 : 0, false);
}

void m11_rqz_update_fmtowns_game_music(M11GameView *view) {
    if (!view || !view->rqz.fmtowns_media.open || !view->rqz.boot_profile ||
        !view->rqz.runtime_entered || !M11_GameView_GetMusicEnabled(view))
        return;
    M11GameViewRqzStartup &rqz = view->rqz;
    M11RqzFmtownsGameMedia &media = rqz.fmtowns_media;
    // The time left is counted in calls of this function, and the track is stopped when it reaches
    // 0. The ending's track is not counted here.
    if (rqz.fmtowns_cdda_playing && !rqz.fmtowns_title.is_ending &&
        --rqz.fmtowns_cdda_remaining <= 0)
        m11_rqz_stop_fmtowns_cdda(view);
    const RqzV1Runtime &rt = rqz.boot_profile->runtime;
    int track = 0;
    // A failed lookup or track 0 leaves the current music and any waiting request as they are.
    if (rqz_v1_fmtowns_game_music_track_at(&media.game, (int)rt.party_map, (int)rt.party_x,
                                           (int)rt.party_y, &track) != 1 ||
        track == 0)
        return;
    // A different track restarts the delay. Walking from an area with track 4 into one with 5 and
    // back before it ends leaves 4 playing, as the next test finds 4 already current.
    if (track != media.requested_track) {
        media.requested_track = track;
        media.countdown = M11_RQZ_FMTOWNS_MUSIC_DELAY;
        media.pending = 1;
    }
    if (!media.pending || track == media.current_track) return;
    // With a delay of 3, the call that notices the new track and the two after it return here, and
    // the fourth starts it.
    if (media.countdown-- > 0) return;
    media.pending = 0;
    media.current_track = track;
    m11_rqz_dispatch_fmtowns_cdda_track(view, track);
}

int m11_rqz_start_fmtowns_title(M11GameView *view, int shown) {
    if (!view || !fmtowns(view)) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    if (!m11_rqz_bind_fmtowns_title(view, "TITLE.ANM", 0)) {
        m11_set_status(view, "RQZ FM TOWNS", "TITLE.ANM DECODE FAILED");
        return 0;
    }
    // The hash covers the whole animation file, and 0 is stored as 1 so that a bound title has a
    // non-zero hash.
    const uint32_t hash =
        rqz_v1_rqzwin_fnv1a32(rqz.fmtowns_title.animation, (size_t)rqz.fmtowns_title.animation_size);
    rqz.fmtowns_title_hash = hash ? hash : 1;
    // With shown at 0 the title is bound and hashed, but the start-up stages and the status line
    // stay as they were.
    if (!shown) return 1;
    rqz.title_stage = 1;
    rqz.entrance_stage = 0;
    rqz.startup_active = 1;
    rqz.runtime_entered = 0;
    m11_set_status(view, "RQZ FM TOWNS", "TITLE");
    return 1;
}

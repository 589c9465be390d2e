#include "gameview/tk2/tk2_title_animation_m11.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/audio/audio_players_m11.h"
#include "gameview/game_view_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

// The profile's FM Towns files: TWANIM.EXP, WENDM.EXP, SWOOSH, TITLE, END;
// its three parsed streams follow the last three.
constexpr int k_towns_first_stream = 2;
constexpr uint32_t k_max_end_frames = 4095;

// Walks a stream from its start into `picture`, counting the frames that
// decode before the stream ends or a frame fails; stops past `limit`.
uint32_t frames_in_a_row(const uint8_t *stream, size_t size, uint32_t limit) {
    Tk2FmtownsAnimWalk walk;
    std::memset(&walk, 0, sizeof walk);
    if (!tk2_v1_fmtowns_anim_walk_init(&walk, stream, size)) return 0;
    std::vector<uint8_t> scratch(M11_TK2_FMTOWNS_WORK_SIZE);
    uint32_t n = 0;
    Tk2FmtownsAnimFrameReceipt receipt;
    while (n <= limit &&
           tk2_v1_fmtowns_anim_walk_next(&walk, scratch.data(), scratch.size(), &receipt, nullptr) == 1)
        ++n;
    return n;
}

// Takes a copy of the stream and shows its frame 0 with the palette in
// force there. The animation state is reset first; on a failure nothing is
// held and the answer is 0.
int load_stream(M11GameView *view, const uint8_t *bytes, uint64_t size, uint32_t frame_count) {
    m11_tk2_release_fmtowns_title(view);
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (!bytes || size == 0 || frame_count == 0) return 0;
    t.picture = static_cast<uint8_t *>(std::malloc((size_t)size));
    if (!t.picture) return 0;
    std::memcpy(t.picture, bytes, (size_t)size);
    t.picture_size = (int64_t)size;
    Tk2FmtownsAnimFrameReceipt receipt;
    if (!tk2_v1_fmtowns_anim_walk_init(&t.walk, t.picture, (size_t)size) ||
        tk2_v1_fmtowns_anim_walk_next(&t.walk, t.work, sizeof t.work, &receipt, &t.palette) != 1 ||
        !t.palette.ok) {
        m11_tk2_release_fmtowns_title(view);
        return 0;
    }
    t.hold = receipt.parameter > 0 ? (uint32_t)receipt.parameter : 0;
    t.frame_count = frame_count;
    t.active = 1;
    return 1;
}

// An FM Towns stream of the profile (0 swoosh, 1 title, 2 end) that the
// boot parse recognised as that stream.
const uint8_t *towns_stream(const Tk2BootProfile *p, int which, uint64_t *size) {
    *size = 0;
    if (!p || p->edition != M11_TK2_EDITION_FMTOWNS || !p->fmtowns_media_ready) return nullptr;
    const Tk2FmtownsAnimInfo &info = p->fmtowns_streams[which];
    const int recognised = which == 0   ? tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(&info)
                           : which == 1 ? tk2_v1_fmtowns_anim_stream_is_hme242_title(&info)
                                        : tk2_v1_fmtowns_anim_stream_is_hme242_end(&info);
    const int slot = k_towns_first_stream + which;
    if (!recognised || !p->fmtowns_files[slot] || p->fmtowns_file_size[slot] == 0) return nullptr;
    *size = p->fmtowns_file_size[slot];
    return p->fmtowns_files[slot];
}

int fail(M11GameView *view) {
    m11_tk2_release_fmtowns_title(view);
    view->tk2.fmtowns_title.failed = 1;
    return 0;
}

int bind_towns_title(M11GameView *view) {
    uint64_t size = 0;
    const uint8_t *bytes = towns_stream(view->tk2.boot_profile, 1, &size);
    if (!bytes) return fail(view);
    const uint32_t frames = frames_in_a_row(bytes, (size_t)size, k_max_end_frames);
    if (frames == 0 || frames > k_max_end_frames || !load_stream(view, bytes, size, frames))
        return fail(view);
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    // The sound's samples point into the view's own copy of the stream.
    t.sound_present =
        tk2_v1_fmtowns_anim_stream_decode_title_sound(t.picture, (size_t)t.picture_size, &t.sound) &&
                t.sound.ok && t.sound.samples
            ? 1
            : 0;
    t.next_cue = 0;
    return 1;
}

// Every cue not yet played up to the frame now shown; the cue on exactly
// this frame sounds, once.
void play_cues(M11GameView *view) {
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (!t.sound_present) return;
    while (t.next_cue < t.sound.cue_count && t.next_cue < TK2_FMTOWNS_TITLE_CUES &&
           (uint32_t)t.sound.cues[t.next_cue].frame_index <= t.frame_index) {
        const Tk2FmtownsTitleCue &cue = t.sound.cues[t.next_cue++];
        if ((uint32_t)cue.frame_index != t.frame_index) continue;
        M11_Audio_PlayTk2FmtownsTitlePcm(&view->audio, reinterpret_cast<const int8_t *>(t.sound.samples),
                                         t.sound.sample_count, cue.rate,
                                         m11_payload_identity(t.sound.samples, t.sound.sample_count));
    }
}

// The stream has no further frame to show.
void end_of_stream(M11GameView *view) {
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (t.swoosh_phase) {
        // The title follows the swoosh; the time already counted toward its
        // next period carries over.
        const uint32_t carried = t.accumulator_us;
        if (view->tk2.edition == M11_TK2_EDITION_AMIGA) {
            if (!m11_tk2_bind_amiga_stream(view, M11_TK2_AMIGA_TITLE)) fail(view);
        } else {
            bind_towns_title(view);
        }
        if (t.active) t.accumulator_us = carried;
        return;
    }
    std::free(t.picture);
    t.picture = nullptr;
    t.picture_size = 0;
    std::memset(&t.walk, 0, sizeof t.walk);
    t.sound_present = 0;
    std::memset(&t.sound, 0, sizeof t.sound);
    t.frame_count = 0;
    t.active = 0;
    if (t.end_animation) {
        t.end_animation = 0;
        t.end_finished = 1;
    } else {
        t.finished = 1;
    }
}

// Shows the next frame, or ends the stream.
void next_frame(M11GameView *view) {
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    ++t.frame_index;
    play_cues(view);
    if (t.frame_count == 0 || t.frame_index >= t.frame_count) {
        end_of_stream(view);
        return;
    }
    Tk2FmtownsAnimFrameReceipt receipt;
    Tk2FmtownsAnimPalette palette;
    if (tk2_v1_fmtowns_anim_walk_next(&t.walk, t.work, sizeof t.work, &receipt, &palette) != 1) {
        end_of_stream(view);
        return;
    }
    if (!palette.ok) {
        t.failed = 1;
        t.active = 0;
        return;
    }
    t.palette = palette;
    t.hold = receipt.parameter > 0 ? (uint32_t)receipt.parameter : 0;
}

}  // namespace

int m11_tk2_fmtowns_end_frame_count(const uint8_t *stream, size_t size, uint32_t *count) {
    if (count) *count = 0;
    if (!stream || !count) return 0;
    const uint32_t n = frames_in_a_row(stream, size, k_max_end_frames);
    if (n == 0 || n > k_max_end_frames) return 0;
    *count = n;
    return 1;
}

int m11_tk2_bind_fmtowns_swoosh(M11GameView *view) {
    if (!view) return 0;
    uint64_t size = 0;
    const uint8_t *bytes = towns_stream(view->tk2.boot_profile, 0, &size);
    if (!bytes) return fail(view);
    const uint32_t frames = frames_in_a_row(bytes, (size_t)size, k_max_end_frames);
    if (frames == 0 || frames > k_max_end_frames || !load_stream(view, bytes, size, frames))
        return fail(view);
    view->tk2.fmtowns_title.swoosh_phase = 1;
    return 1;
}

int m11_tk2_bind_fmtowns_end(M11GameView *view) {
    if (!view) return 0;
    uint64_t size = 0;
    const uint8_t *bytes = towns_stream(view->tk2.boot_profile, 2, &size);
    uint32_t frames = 0;
    if (!bytes || !m11_tk2_fmtowns_end_frame_count(bytes, (size_t)size, &frames) ||
        !load_stream(view, bytes, size, frames))
        return fail(view);
    view->tk2.fmtowns_title.end_animation = 1;
    return 1;
}

int m11_tk2_bind_amiga_stream(M11GameView *view, int stream) {
    if (!view) return 0;
    const Tk2BootProfile *p = view->tk2.boot_profile;
    if (!p || p->edition != M11_TK2_EDITION_AMIGA || !p->amiga_animations_loaded || stream < 0 ||
        stream > 2 || !p->amiga_animations[stream] || p->amiga_animation_size[stream] == 0 ||
        !p->amiga_streams[stream].ok)
        return 0;
    const uint8_t *bytes = p->amiga_animations[stream];
    const uint64_t size = p->amiga_animation_size[stream];
    const uint32_t frames = frames_in_a_row(bytes, (size_t)size, k_max_end_frames);
    if (frames == 0 || frames > k_max_end_frames || !load_stream(view, bytes, size, frames)) {
        m11_tk2_release_fmtowns_title(view);
        return 0;
    }
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    t.swoosh_phase = stream == M11_TK2_AMIGA_SWOOSH ? 1 : 0;
    t.end_animation = stream == M11_TK2_AMIGA_END ? 1 : 0;
    return 1;
}

void m11_tk2_advance_fmtowns_title(M11GameView *view, uint32_t elapsed_us) {
    if (!view) return;
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (!t.active) return;
    const uint32_t period = view->tk2.edition == M11_TK2_EDITION_AMIGA ? M11_TK2_TITLE_PERIOD_AMIGA_US
                                                                       : M11_TK2_TITLE_PERIOD_US;
    t.accumulator_us += elapsed_us;
    while (t.active && t.accumulator_us >= period) {
        t.accumulator_us -= period;
        if (t.hold > 1) {
            --t.hold;
            continue;
        }
        // The picture has been held long enough: the next frame is due.
        t.hold = 0;
        next_frame(view);
    }
}

/*
 * Plays a movie against a clock supplied by the caller. Opening it builds a timeline of frames;
 * each advance call then shows at most one due frame, after queueing the audio that belongs to it.
 * The first failure is recorded and stops playback, and closing releases everything.
 */
#include "gameview/tk2/tk2_mve_presenter_m11.h"

#include <cstdlib>
#include <cstring>

namespace {

// Returns -1 so that advance can record a failure and report it in one statement.
int fail(M11Tk2MvePresenter *p, int code) {
    p->failed = 1;
    p->failure = code;
    return -1;
}

}  // namespace

int m11_tk2_mve_presenter_open(M11Tk2MvePresenter *p, const uint8_t *buffer, size_t size, uint64_t start_time_us,
                               M11Tk2MveFrameCallback callback, void *user) {
    if (!p) return 0;
    // Wipes the presenter without releasing anything, so one that is already open must be closed
    // first.
    std::memset(p, 0, sizeof *p);
    if (!buffer || !size || !callback || !tk2_v1_mve_presentation_owner_init(&p->owner, buffer, size)) {
        std::memset(p, 0, sizeof *p);
        return 0;
    }
    Tk2MveTimelineSummary t;
    // The first call only counts the frames; the second fills an array of that size.
    if (!tk2_v1_mve_display_audio_timeline(buffer, size, nullptr, 0, &t) || t.frames == 0) {
        std::memset(p, 0, sizeof *p);
        return 0;
    }
    Tk2MveTimelineItem *items = (Tk2MveTimelineItem *)std::calloc(t.frames, sizeof *items);
    if (!items || !tk2_v1_mve_display_audio_timeline(buffer, size, items, t.frames, &t)) {
        std::free(items);
        std::memset(p, 0, sizeof *p);
        return 0;
    }
    tk2_v1_mve_audio_sdl_owner_open(&p->audio);
    p->items = items;
    p->item_count = t.frames;
    p->frame_duration = (uint64_t)t.timer_rate * t.subdivision;
    p->start_time = start_time_us;
    p->last_time = start_time_us;
    p->callback = callback;
    p->user = user;
    p->open = 1;
    return 1;
}

int m11_tk2_mve_presenter_queue_boundary(M11Tk2MvePresenter *p, const Tk2MveTimelineItem *item) {
    if (!p || !p->open || p->failed || !item) return 0;
    for (int32_t i = 0; i < item->audio_frames; ++i) {
        Tk2MvePcmBlock b;
        if (tk2_v1_mve_presentation_owner_next_source_pcm(&p->owner, &b) != 1) {
            fail(p, M11_TK2_MVE_FAIL_AUDIO_READ);
            return 0;
        }
        // Only the low 16 bits are compared, so the count may wrap: with first_audio 65535, the
        // second block must have sequence 0.
        if ((uint16_t)b.sequence != (uint16_t)(item->first_audio + (uint32_t)i)) {
            fail(p, M11_TK2_MVE_FAIL_AUDIO_SEQUENCE);
            return 0;
        }
        if (!tk2_v1_mve_audio_sdl_owner_queue(&p->audio, &b)) {
            fail(p, M11_TK2_MVE_FAIL_AUDIO_QUEUE);
            return 0;
        }
    }
    return 1;
}

// Returns 1 when a frame was shown, 0 when none is due or the movie has ended, and -1 on failure.
// A late caller catches up by calling again.
int m11_tk2_mve_presenter_advance(M11Tk2MvePresenter *p, uint64_t now_us) {
    if (!p || !p->open || p->failed) return -1;
    if (p->ended) return 0;
    if (now_us < p->last_time || p->position >= p->item_count) return fail(p, M11_TK2_MVE_FAIL_TIME);
    p->last_time = now_us;
    const Tk2MveTimelineItem &item = p->items[p->position];
    // The last test keeps the sum below from overflowing, which would make a far-off frame seem
    // due.
    if (!item.ok || item.frame_index != p->position || item.start_time > UINT64_MAX - p->start_time) {
        return fail(p, M11_TK2_MVE_FAIL_ITEM);
    }
    if (now_us < p->start_time + item.start_time) return 0;
    // Audio goes first, so a frame is not shown when its sound could not be queued.
    if (!m11_tk2_mve_presenter_queue_boundary(p, &item)) return -1;
    Tk2MveDecodedFrame f;
    const int rc = tk2_v1_mve_presentation_owner_next(&p->owner, &f);
    if (rc != 1) return fail(p, rc < 0 ? M11_TK2_MVE_FAIL_DECODE : M11_TK2_MVE_FAIL_FRAME);
    if (!f.ok || f.index != item.frame_index || f.start_time != item.start_time ||
        !p->callback(p->user, f.pixels, f.palette, f.index, f.start_time)) {
        return fail(p, M11_TK2_MVE_FAIL_FRAME);
    }
    if (++p->position < p->item_count) return 1;
    // After the last timeline item the decoder must report the end as well; a further frame means
    // the two disagree.
    if (tk2_v1_mve_presentation_owner_next(&p->owner, nullptr) != 0) return fail(p, M11_TK2_MVE_FAIL_EXTRA_FRAME);
    p->end_time = now_us;
    p->ended = 1;
    return 1;
}

// Lets the last picture stand for one frame's time. If it was shown at 1000000 and a frame lasts
// 66000, the answer turns to 1 at 1066000. A zero duration never elapses.
int m11_tk2_mve_presenter_final_frame_elapsed(const M11Tk2MvePresenter *p, uint64_t now_us) {
    return p && p->open && p->ended && !p->failed && p->frame_duration != 0 && now_us >= p->end_time &&
                   now_us - p->end_time >= p->frame_duration
               ? 1
               : 0;
}

void m11_tk2_mve_presenter_close(M11Tk2MvePresenter *p) {
    if (!p) return;
    tk2_v1_mve_audio_sdl_owner_close(&p->audio);
    std::free(p->items);
    // Clears the freed pointer and the open flag, so later advance calls return -1.
    std::memset(p, 0, sizeof *p);
}

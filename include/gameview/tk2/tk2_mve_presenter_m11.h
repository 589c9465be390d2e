// Title C's DOS intro movie on the host clock: each frame is handed to the
// game view's callback when it is due, with the audio that belongs to it
// pushed to the movie's audio stream just before. One call shows at most one
// frame; later calls catch up.
#pragma once
#include <cstdint>

#include "tk2/intro/tk2_v1_mve.h"
#include "tk2/intro/tk2_v1_mve_audio.h"

typedef int (*M11Tk2MveFrameCallback)(void *user, const uint8_t *pixels, const uint8_t *palette, uint32_t index,
                                      uint64_t start_time);

// Failure codes.
enum {
    M11_TK2_MVE_FAIL_TIME = 1,      // host time went backwards or no item is left
    M11_TK2_MVE_FAIL_ITEM = 2,      // item missing, inconsistent or its due time overflows
    M11_TK2_MVE_FAIL_AUDIO_READ = 3,
    M11_TK2_MVE_FAIL_AUDIO_SEQUENCE = 4,
    M11_TK2_MVE_FAIL_AUDIO_QUEUE = 5,
    M11_TK2_MVE_FAIL_DECODE = 6,
    M11_TK2_MVE_FAIL_FRAME = 7,     // the frame does not match its item or the callback refused it
    M11_TK2_MVE_FAIL_EXTRA_FRAME = 8,
};

// Large (the owner keeps three frames): keep it on the heap.
struct M11Tk2MvePresenter {
    Tk2MvePresentationOwner owner;
    Tk2MveAudioSdlOwner audio;
    Tk2MveTimelineItem *items;
    uint32_t item_count;
    uint32_t position;
    uint64_t start_time, last_time, frame_duration, end_time;
    M11Tk2MveFrameCallback callback;
    void *user;
    int32_t open, ended, failed, failure;
};

int m11_tk2_mve_presenter_open(M11Tk2MvePresenter *p, const uint8_t *buffer, size_t size, uint64_t start_time_us,
                               M11Tk2MveFrameCallback callback, void *user);
// 1 a frame was shown, 0 nothing due or ended, -1 failed (the code in `failure`).
int m11_tk2_mve_presenter_advance(M11Tk2MvePresenter *p, uint64_t now_us);
int m11_tk2_mve_presenter_queue_boundary(M11Tk2MvePresenter *p, const Tk2MveTimelineItem *item);
int m11_tk2_mve_presenter_final_frame_elapsed(const M11Tk2MvePresenter *p, uint64_t now_us);
void m11_tk2_mve_presenter_close(M11Tk2MvePresenter *p);

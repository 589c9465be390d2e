/*
 * Answers calls on the mixer without keeping any state: creation yields a null pointer whatever
 * the arguments, and render, trigger and snapshot return 0.
 */
#include "tk1_iigs_doc_mixer.h"

#include <cstring>

// Stand-in until the Apple IIGS sound readers exist: nothing can be
// created, so the other operations only ever see NULL.

Tk1IigsDocMixer *tk1_v1_iigs_doc_mixer_create(const uint8_t *program, int64_t program_size,
                                              const uint8_t *graphics, int64_t graphics_size,
                                              uint64_t clock_hz, uint64_t clock_divisor,
                                              uint32_t output_rate) {
    (void)program;
    (void)program_size;
    (void)graphics;
    (void)graphics_size;
    (void)clock_hz;
    (void)clock_divisor;
    (void)output_rate;
    return nullptr;
}

void tk1_v1_iigs_doc_mixer_destroy(Tk1IigsDocMixer *mixer) { (void)mixer; }

// The frames buffer is not written, not even with silence, so a caller that goes on to use it sees
// whatever it held before the call.
int tk1_v1_iigs_doc_mixer_render_f32_stereo(Tk1IigsDocMixer *mixer, float *frames, uint64_t count) {
    (void)mixer;
    (void)frames;
    (void)count;
    return 0;
}

int tk1_v1_iigs_doc_mixer_trigger(Tk1IigsDocMixer *mixer, int sound, uint16_t volume, int master) {
    (void)mixer;
    (void)sound;
    (void)volume;
    (void)master;
    return 0;
}

int tk1_v1_iigs_doc_mixer_snapshot(const Tk1IigsDocMixer *mixer, Tk1IigsDocSnapshot *snapshot) {
    (void)mixer;
    // Clearing the whole struct means a caller that ignores the return value reads zeros, not
    // leftover memory. A null snapshot is accepted and skipped.
    if (snapshot) std::memset(snapshot, 0, sizeof *snapshot);
    return 0;
}

// Title A's Apple IIGS wavetable sound-chip mixer: created from the
// edition's program and graphics files, triggered from the main thread and
// rendered on the audio thread (the caller serialises the two with the
// audio stream's lock).
//
// Not built yet: reading the edition's sound table and samples needs the
// Apple IIGS program and graphics readers, which do not exist yet, so no
// mixer can be created and every operation refuses. The record shapes are
// final, so the audio host is written against them.
#pragma once
#include <cstdint>

struct Tk1IigsDocMixer;

// What diagnostics read of the mixer (1,080 bytes).
struct Tk1IigsDocSnapshot {
    uint64_t frames_rendered;
    uint64_t chip_steps;
    uint64_t sounds_triggered;
    uint64_t voices_taken_over;
    uint64_t voices_ended;
    uint64_t samples_evicted;
    uint64_t clock;
    uint64_t divisor;
    uint32_t output_rate;
    uint32_t next_voice;
    uint32_t active_voices;
    int32_t voice_sound[15];
    uint32_t voice_accumulator[15];
    uint8_t voice_active[15];
    uint8_t voice_left[15];
    uint8_t voice_right[15];
    int32_t sound_first_page[34];
    int32_t sound_voice[34];
    uint8_t sound_pages[34];
    uint8_t page_map[256];
    uint64_t sound_stamp[34];
};
static_assert(sizeof(Tk1IigsDocSnapshot) == 1080);

// A new mixer, or NULL. Always NULL for now (see above).
Tk1IigsDocMixer *tk1_v1_iigs_doc_mixer_create(const uint8_t *program, int64_t program_size,
                                              const uint8_t *graphics, int64_t graphics_size,
                                              uint64_t clock_hz, uint64_t clock_divisor,
                                              uint32_t output_rate);
void tk1_v1_iigs_doc_mixer_destroy(Tk1IigsDocMixer *mixer);
// Interleaved float stereo; 1 on success.
int tk1_v1_iigs_doc_mixer_render_f32_stereo(Tk1IigsDocMixer *mixer, float *frames, uint64_t count);
// Starts sound 0-33 with the packed volume (left low byte, right high
// byte) at the master level below 16; non-zero when it started.
int tk1_v1_iigs_doc_mixer_trigger(Tk1IigsDocMixer *mixer, int sound, uint16_t volume, int master);
// Clears the snapshot, then fills it; 1 on success.
int tk1_v1_iigs_doc_mixer_snapshot(const Tk1IigsDocMixer *mixer, Tk1IigsDocSnapshot *snapshot);

// Title A's Apple IIGS sound effects: the sound table of the program file
// "TARKANETH", the 34 samples of "GRAPHICS.GAME", stereo volume from where a
// sound happens, the batch of one tick's requests, and an emulation of the
// machine's wavetable sound chip that places samples in 64 KB of wave memory
// and plays them on 15 voices taken in rotation.
//
// The mixer is triggered and snapshotted from the main thread and rendered
// on the audio thread; it has no lock of its own, so the caller serialises
// the three with the audio stream's lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_iigs_installation.h"  // TK1_IIGS_GRAPHICS_FILE_SIZE

enum : uint32_t {
    TK1_IIGS_SOUND_COUNT = 34,
    TK1_IIGS_DOC_VOICES = 15,
    TK1_IIGS_VOLUME_REACH = 12,  // squares on either axis
    TK1_IIGS_VOLUME_ROWS = 25,
    TK1_IIGS_SOUND_ENTRY_SIZE = 8,
    TK1_IIGS_SOUND_TABLE_END = 59320,  // the program must reach this far
    TK1_IIGS_SAMPLE_ITEM_MAX = 32771,
    TK1_IIGS_SAMPLE_MAX = 32767,
    TK1_IIGS_WAVE_MEMORY = 65536,
};

// Entry bytes 0-1: graphics item of the sample (u16 LE); byte 3: frequency
// step; byte 6 not above byte 7. The other bytes are carried unused.
struct Tk1IigsSoundTable {
    uint32_t version_code;  // 21 or 20
    uint8_t entries[TK1_IIGS_SOUND_COUNT][TK1_IIGS_SOUND_ENTRY_SIZE];
    uint8_t volumes[TK1_IIGS_VOLUME_ROWS][TK1_IIGS_VOLUME_ROWS];  // [forward + 12][lateral + 12]
};

struct Tk1IigsPcmInfo {
    uint64_t length;         // n
    uint64_t stored_length;  // n + 1 with the end mark
    uint8_t exponent;        // table of 256 << exponent bytes
    uint8_t exponent_again;
};

// One tick's requests: per sound, left volume in the low byte and right in
// the high byte; 0 for none.
struct Tk1IigsPendingSounds {
    uint16_t volumes[TK1_IIGS_SOUND_COUNT];
};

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

// Reads the sound table of a known program file (its size and MD5, and the
// program's other tables, are checked). 1 on success; 0 with the table
// zeroed.
int tk1_v1_iigs_audio_metadata_read(const uint8_t *program_bytes, size_t size, Tk1IigsSoundTable *table);
// The copying and checking behind the reader, for any program image that
// reaches the sound table (the reader gates it on the MD5). 1 on success; 0
// with the table zeroed.
int tk1_iigs_audio_parse_sound_table(const uint8_t *program_bytes, size_t size, uint32_t version_code,
                                     Tk1IigsSoundTable *table);

// Checks a sample item (u16 BE length n of 1-32,767, n signed bytes, at most
// 2 bytes of padding). 1 with the info filled; 0 with it zeroed.
int tk1_v1_iigs_audio_pcm_query(const uint8_t *item_bytes, size_t length, Tk1IigsPcmInfo *info);
// Decodes a sample item into n + 1 unsigned bytes ending with a 0 mark;
// capacity must hold them. 1 on success; 0 with the info zeroed.
int tk1_v1_iigs_audio_pcm_decode(const uint8_t *item_bytes, size_t length, uint8_t *out, size_t capacity,
                                 Tk1IigsPcmInfo *info);

// Packed volume (left low byte, right high byte) of a sound at the source
// square heard from the party facing 0-3. 1 when the source is within 12
// squares on both axes; otherwise 0 with the volume 0.
int tk1_v1_iigs_audio_volume(const Tk1IigsSoundTable *table, int party_x, int party_y, int facing, int source_x,
                             int source_y, uint16_t *out_packed);
// out[0] = left, out[1] = right, each (byte / 15) x master for a master
// below 16. 1 on success; 0 with both zeroed.
int tk1_v1_iigs_audio_quantize_volume(uint16_t packed_volume, int master, uint8_t out[2]);
// IIGS sound number of a PC sound number, or -1 when the edition has none.
int tk1_v1_iigs_audio_sound_index_from_pc34(int pc_sound);

typedef void (*Tk1IigsPlaySound)(int sound, uint16_t packed_volume, void *context);
// Keeps the louder (left + right) request of a sound; 1 when stored.
int tk1_v1_iigs_audio_pending_merge(Tk1IigsPendingSounds *pending, int sound, uint16_t packed_volume);
// Plays and clears, in sound order, every entry with both sides non-zero;
// the number played. An entry with one silent side stays pending.
int tk1_v1_iigs_audio_pending_flush(Tk1IigsPendingSounds *pending, Tk1IigsPlaySound play, void *context);

// A new mixer, or NULL. The graphics file must be the known one (size and
// MD5) and the program a known one.
Tk1IigsDocMixer *tk1_v1_iigs_doc_mixer_create(const uint8_t *program, int64_t program_size,
                                              const uint8_t *graphics, int64_t graphics_size,
                                              uint64_t clock_hz, uint64_t clock_divisor,
                                              uint32_t output_rate);
// The creation behind the file gates: any graphics file in the legacy
// layout that holds the table's samples. A new mixer, or NULL.
Tk1IigsDocMixer *tk1_iigs_doc_mixer_create_from_table(const Tk1IigsSoundTable *table, const uint8_t *graphics,
                                                      size_t graphics_size, uint64_t clock_hz,
                                                      uint64_t clock_divisor, uint32_t output_rate);
// Silences every voice and empties wave memory; the rates stay.
void tk1_v1_iigs_doc_mixer_reset(Tk1IigsDocMixer *mixer);
void tk1_v1_iigs_doc_mixer_destroy(Tk1IigsDocMixer *mixer);
// Interleaved float stereo; 1 on success.
int tk1_v1_iigs_doc_mixer_render_f32_stereo(Tk1IigsDocMixer *mixer, float *frames, uint64_t count);
// Starts sound 0-33 with the packed volume (left low byte, right high
// byte) at the master level below 16; 1 when it started.
int tk1_v1_iigs_doc_mixer_trigger(Tk1IigsDocMixer *mixer, int sound, uint16_t volume, int master);
// Clears the snapshot, then fills it; 1 on success.
int tk1_v1_iigs_doc_mixer_snapshot(const Tk1IigsDocMixer *mixer, Tk1IigsDocSnapshot *snapshot);

// Title C's sound effects: signed 8-bit, 6,000 Hz samples from the sound
// entries (type 2) of the graphics archive, played on 16 voices through a
// host backend table. The player never touches the audio device itself; the
// one backend supplied mixes the voices in a platform stream's pull callback
// (unsigned 8-bit mono, 6,000 Hz). Without a backend the game runs silent
// and every play says why in its receipt.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/platform_audio.h"
#include "tk2/data/tk2_v1_gdat.h"

inline constexpr int TK2_SOUND_VOICES = 16;
inline constexpr int TK2_SOUND_RATE = 6000;

// Operations may be absent: a missing is_ready or start_voice refuses, a
// missing open, voice_active, stop_all or close is skipped. start_voice's
// samples stay owned by the caller until the voice ended or was stopped.
struct Tk2SoundBackend {
    uint64_t user_data;
    int (*open)(uint64_t user_data);
    int (*is_ready)(uint64_t user_data);
    int (*start_voice)(uint64_t user_data, int voice, const uint8_t *samples, uint32_t count,
                       uint8_t gain);
    int (*voice_active)(uint64_t user_data, int voice);
    int (*stop_all)(uint64_t user_data);
    void (*close)(uint64_t user_data);
};

struct Tk2SoundPlayReceipt {
    uint8_t attempted, archive_not_bound, no_backend, backend_not_ready, no_samples,
        no_free_voice, started;
    uint8_t category, index, sub;
    uint8_t voice, volume, gain, reserved;
    uint16_t item;
    uint32_t sample_count;
};

struct Tk2SoundPcmReceipt {
    uint8_t decoded, archive_not_bound, missing, buffer_too_small;
    uint8_t category, index, sub, reserved;
    uint16_t item;
    int16_t reserved2;
    uint32_t sample_count, sample_rate, check;
};

void tk2_v1_sound_bind_gdat_loader(const Tk2GdatLoader *loader, int verified);
// Closes the previous table (when another), silences and frees every voice,
// binds the new one; it is opened at the first play that finds it not ready.
void tk2_v1_sound_bind_playback_backend(const Tk2SoundBackend *backend);
int tk2_v1_sound_playback_backend_bound();

uint32_t tk2_v1_sound_gdat_pcm_sample_count(int category, int index, int sub);
int tk2_v1_sound_decode_gdat_pcm(int category, int index, int sub, uint8_t *buffer,
                                 uint32_t capacity, Tk2SoundPcmReceipt *receipt);

int tk2_v1_sound_play_gdat_entry_positional(int category, int index, int sub, int volume, int dx,
                                            int dy, Tk2SoundPlayReceipt *receipt);
int tk2_v1_sound_play_gdat_entry(int category, int index, int sub, int volume,
                                 Tk2SoundPlayReceipt *receipt);
int tk2_v1_sound_play_raw_positional(int item, int volume, int dx, int dy,
                                     Tk2SoundPlayReceipt *receipt);
int tk2_v1_sound_play(int item, int volume);
int tk2_v1_sound_play_positional(int item, int source_x, int source_y, int listener_x,
                                 int listener_y);
int tk2_v1_sound_voice_active(int voice);
void tk2_v1_sound_stop_all_voices();
const char *tk2_v1_sound_name();
const char *tk2_v1_sound_source_evidence();

// The loudness of a sound at an offset from the listener, the voice gain:
// floor(floor(volume * 256 / (dx^2 + dy^2 + 8)) / 32), at most 255.
int tk2_v1_sound_loudness(int volume, int dx, int dy);

// The platform-stream backend.
Tk2SoundBackend *tk2_v1_sound_sdl_backend_describe(Tk2SoundBackend *table);
int tk2_v1_sdl_backend_open(uint64_t user_data);
int tk2_v1_sdl_backend_is_ready(uint64_t user_data);
int tk2_v1_sdl_backend_start_voice(uint64_t user_data, int voice, const uint8_t *samples,
                                   uint32_t count, uint8_t gain);
int tk2_v1_sdl_backend_voice_active(uint64_t user_data, int voice);
int tk2_v1_sdl_backend_stop_all(uint64_t user_data);
void tk2_v1_sdl_backend_close(uint64_t user_data);
int tk2_v1_sound_sdl_backend_set_volumes(int master, int effects);
float tk2_v1_sound_sdl_backend_get_gain();
int tk2_v1_sound_sdl_backend_set_host_paused(int paused);
int tk2_v1_sound_sdl_backend_is_ready();
void tk2_v1_sound_sdl_backend_close();
uint64_t tk2_v1_sound_sdl_backend_mixed_frames();
uint64_t tk2_v1_sound_sdl_backend_non_silent_frames();
uint32_t tk2_v1_sound_sdl_backend_started_voice_count();
PLAT_AudioDeviceID tk2_v1_sound_sdl_backend_playback_device();
void tk2_v1_sdl_stream_callback(void *user_data, PLAT_AudioStream *stream, int additional_amount,
                                int total_amount);
// One chunk of the mix (at most 512 frames) into out, counters included;
// the caller holds the stream lock. The callback is this plus the put.
void tk2_v1_sdl_mix_chunk(uint8_t *out, int frames);

// The bound graphics archive when it was bound verified, else none (the
// music items are read from it too).
const Tk2GdatLoader *tk2_v1_sound_bound_loader();

// The identity (FNV-1a, 0 taken as 1) of the title sound in an FM Towns
// TITLE stream, for the audio state's title sample player; 0 unless the
// stream was verified by media discovery and holds the sound.
uint32_t tk2_v1_sound_fmtowns_title_identity(const uint8_t *stream, size_t size, int verified);

// The runtime's positional sound queue, reached through the two lookups the
// runtime supplies with it (absent ones answer "not found" / "full").
struct Tk2SoundQueue;
struct Tk2SoundQueueEntry {
    uint16_t sample_slot;
    uint8_t category, index, sub, reserved;
    uint16_t sample_item;  // 0xFFFF: unresolved
};
struct Tk2SoundQueueTable {
    Tk2SoundQueueEntry *entries;
    uint16_t count, capacity;
    int16_t *next_free_slot;
};
struct Tk2SoundQueueOps {
    // 1 + the index of the first entry with these keys, or 0.
    int (*query_entry_index)(Tk2SoundQueue *queue, int category, int index, int sub);
    // 1 and the new 1-based index when an entry was appended; 0 when the
    // keys are present already or the table is full.
    int (*sound9)(Tk2SoundQueue *queue, int category, int index, int sub, int ignored,
                  int *out_index);
    // The queue's entry table, its count and capacity and its next free
    // sample slot; 1 when given.
    int (*entries)(Tk2SoundQueue *queue, struct Tk2SoundQueueTable *out);
};
void tk2_v1_sound_bind_runtime_queue(Tk2SoundQueue *queue, const Tk2SoundQueueOps *ops);
int tk2_v1_query_snd_entry_index(Tk2SoundQueue *queue, int category, int index, int sub);
int tk2_v1_sound9(Tk2SoundQueue *queue, int category, int index, int sub, int ignored,
                  int *out_index);
// The 1-based index of the bound queue's entry with these keys, appended
// when absent and the archive is bound; -1 without a queue or when neither
// works.
int tk2_v1_sound_query_entry(int category, int index, int sub);

// An in-memory sample bank: each item starts with a little-endian u16
// length and 2 more header bytes.
struct Tk2SoundSampleBank {
    uint8_t valid;
    uint16_t item_count;
    uint32_t size;
    const uint8_t *data;
    const int16_t *item_numbers;
    const uint32_t *item_offsets;
};
struct Tk2SoundResolveReceipt {
    uint8_t ok, out_of_slots;
    int16_t examined, added, shared, unresolved, next_free_slot;
};
// Gives the queue's unresolved entries sample slots of the bank: 1, or 0
// with an empty receipt when an input is missing or invalid.
int tk2_v1_sound_resolve_dyn4_samples(Tk2SoundQueue *queue, const Tk2GdatLoader *loader,
                                      const Tk2SoundSampleBank *bank, int slot_limit,
                                      Tk2SoundResolveReceipt *receipt);

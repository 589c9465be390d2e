// Title B's sound decisions and the data to play them: the request state
// the runtime carries (one pending request as in the PC and Atari ST
// programs, a per-sound pending table as in the FM Towns program, and a
// ring of the last 64 completed plays that the game view reads), the sound
// tables of the editions, the loaders that fetch one sound's payload from
// an edition's graphics file, the Atari ST sound decoder and the Atari ST
// sound chip's channel-amplitude tables.
//
// Functions take the record first and do nothing (or answer 0) without one.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int RQZ_V1_SOUND_COUNT = 35;
inline constexpr int RQZ_V1_ATARI_ST_SOUND_COUNT = 22;
inline constexpr int RQZ_V1_COMPLETED_RING = 64;
inline constexpr int RQZ_V1_FMTOWNS_MAX_SAMPLES = 31936;

struct RqzV1CompletedPlay {
    int32_t play_number;
    uint16_t sound_index;
    int16_t volume;
};

struct RqzV1AudioRuntime {
    uint16_t pending_sound;  // 0xFFFF none
    int16_t pending_volume;
    uint8_t pending_priority;
    int16_t fmtowns_pending_volume[RQZ_V1_SOUND_COUNT];  // 0 none
    uint16_t last_played;  // 0xFFFF none
    int32_t creature_attack_marker;  // -200 after initialisation
    uint32_t requests_taken;
    uint32_t immediate_plays;
    uint32_t flushes;
    uint32_t rejected_requests;
    int32_t completed_plays;  // number of the last completed play
    RqzV1CompletedPlay ring[RQZ_V1_COMPLETED_RING];
};

struct RqzV1SoundRequest {
    uint16_t sound_index;
    uint16_t x;
    uint16_t y;
    uint16_t mode;  // 0 at once; 1 and 2 compete for the pending slot
    int16_t volume;
    uint8_t priority;
};

// A sound table row. The Amiga table has no priority or distances; its
// rows read 0 there.
struct RqzV1SoundSpec {
    uint16_t graphics_item;
    uint8_t frequency;
    uint8_t priority;
    uint8_t loud_distance;
    uint8_t soft_distance;
};

struct RqzV1SoundPayload {
    uint8_t *bytes;  // owned
    int64_t length;
    RqzV1SoundSpec row;
};

struct RqzV1SoundView {
    const uint8_t *bytes;
    int64_t length;
};

void rqz_v1_audio_runtime_init(RqzV1AudioRuntime *state);
// PC and Atari ST editions; 1 when the request was taken.
int rqz_v1_audio_runtime_request(RqzV1AudioRuntime *state, const RqzV1SoundRequest *request);
int rqz_v1_audio_runtime_request_fmtowns(RqzV1AudioRuntime *state, const RqzV1SoundRequest *request);
// Once per runtime tick: 1 when a pending request was flushed.
int rqz_v1_audio_runtime_flush_pending(RqzV1AudioRuntime *state);
// The number of sounds flushed.
int rqz_v1_audio_runtime_flush_pending_fmtowns(RqzV1AudioRuntime *state);
// 1 when completed play n is still held.
int rqz_v1_audio_runtime_completed_play_at(const RqzV1AudioRuntime *state, int32_t n,
                                           uint16_t *sound_index);
int rqz_v1_audio_runtime_completed_play_details_at(const RqzV1AudioRuntime *state, int32_t n,
                                                   uint16_t *sound_index, int16_t *volume);
void rqz_v1_audio_runtime_record_creature_attack(RqzV1AudioRuntime *state, int32_t value);
int rqz_v1_audio_runtime_save_snapshot(const RqzV1AudioRuntime *state, int32_t *value);
// Restores the marker and empties the pending slot; the ring is kept.
int rqz_v1_audio_runtime_load_snapshot(RqzV1AudioRuntime *state, const int32_t *value);
const char *rqz_v1_audio_runtime_source_evidence(void);

// Table rows, NULL outside the table.
const RqzV1SoundSpec *rqz_v1_audio_runtime_pc34_sound_spec(int sound_index);
const RqzV1SoundSpec *rqz_v1_audio_runtime_amiga_sound_spec(int sound_index);
const RqzV1SoundSpec *rqz_v1_audio_runtime_atari_st_sound_spec(int atari_sound);

// Payload loaders: each clears the payload first and, on failure, frees and
// clears it again and answers 0.
int rqz_v1_audio_runtime_load_amiga_sound_payload(const char *path, int sound_index,
                                                  RqzV1SoundPayload *payload);
void rqz_v1_audio_runtime_amiga_sound_payload_free(RqzV1SoundPayload *payload);
int rqz_v1_audio_runtime_amiga_graphics_sound_view(const uint8_t *bytes, size_t size, int item,
                                                   RqzV1SoundView *view);
int rqz_v1_audio_runtime_amiga_sound_payload_view(const uint8_t *item, int64_t length,
                                                  RqzV1SoundView *view);
int rqz_v1_audio_runtime_load_fmtowns_sound_payload(const char *path, int sound_index,
                                                    RqzV1SoundPayload *payload);
int rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(const uint8_t *bytes, size_t size,
                                                          int sound_index,
                                                          RqzV1SoundPayload *payload);
void rqz_v1_audio_runtime_fmtowns_sound_payload_free(RqzV1SoundPayload *payload);
int rqz_v1_audio_runtime_load_pc34_sound_payload(const char *path, int sound_index,
                                                 RqzV1SoundPayload *payload);
void rqz_v1_audio_runtime_pc34_sound_payload_free(RqzV1SoundPayload *payload);
int rqz_v1_audio_runtime_load_atari_st_sound_payload(const char *path, int atari_sound,
                                                     RqzV1SoundPayload *payload);
void rqz_v1_audio_runtime_atari_st_sound_payload_free(RqzV1SoundPayload *payload);

// Decodes an Atari ST sound item into 4-bit values. 0 on success with
// results[0] the decoded length and results[1] the item bytes used; -1 bad
// arguments; -2 the item ended early or a run is too long; -3 the output is
// too small.
int rqz_v1_audio_runtime_decode_st_sound(const uint8_t *item, size_t length, int initial,
                                         uint8_t *out, size_t capacity, uint32_t results[2]);
// The three channel amplitudes of v & 15 packed as A + 256 B + 65,536 C.
uint32_t rqz_v1_audio_runtime_channel_amplitudes(int v);
uint32_t rqz_v1_audio_runtime_channel_amplitudes_soft(int v);

// Title C's positional sound queue: sounds asked for during a tick, each
// placed relative to the party (turned into the party's frame and stretched
// by the real travel distance), kept in a pending list and, at the end of
// the tick, played in priority and loudness order through the sound
// player. Sounds asked for later wait in deferred slots for a timer.
#pragma once
#include <cstdint>

#include "tk2/sound/tk2_v1_sound.h"

inline constexpr int TK2_SOUND_ENTRIES = 64;
inline constexpr int TK2_SOUND_IMMEDIATE = 20;
inline constexpr int TK2_SOUND_SECOND = 6;
inline constexpr int TK2_SOUND_DEFERRED = 8;
inline constexpr int TK2_SOUND_QUEUE_VOICES = 64;

#pragma pack(push, 1)
struct Tk2SoundPending {
    int16_t reference;
    uint8_t priority, volume;
    int8_t dx, dy;  // to the party's right, ahead of it
    uint8_t loudness, zero;
    uint16_t pan;
    uint8_t link, zero2;
};
struct Tk2SoundDeferred {
    int32_t used;
    uint8_t category, id, kind, map;
    uint8_t x, y;
    int16_t priority, volume;
    uint8_t zero[2];
};
#pragma pack(pop)
static_assert(sizeof(Tk2SoundPending) == 12);
static_assert(sizeof(Tk2SoundDeferred) == 16);
static_assert(sizeof(Tk2SoundQueueEntry) == 8);

// The player: 1 when it took the sample.
typedef int (*Tk2SoundPlayerFn)(void *context, int sample, int volume, int dx, int dy);

struct Tk2SoundQueue {
    Tk2SoundQueueEntry entries[TK2_SOUND_ENTRIES];  // sample_slot: the reference
    Tk2SoundQueueEntry *external;
    uint16_t external_capacity, entry_count, entry_limit;
    Tk2SoundPending immediate[TK2_SOUND_IMMEDIATE];
    uint16_t immediate_count;
    Tk2SoundPending second[TK2_SOUND_SECOND];
    uint16_t second_count;
    Tk2SoundDeferred deferred[TK2_SOUND_DEFERRED];
    int32_t voices[TK2_SOUND_QUEUE_VOICES];  // -1 free, else the reference played
    int32_t enable[2];
    // Null: the title's sound player.
    Tk2SoundPlayerFn player;
    void *player_context;
};

struct Tk2SoundListener {
    uint16_t sound_map, party_map, second_map;
    int32_t halve;
    uint16_t facing, party_x, party_y;
    int16_t offset_x, offset_y;  // added in immediate mode
    int32_t tick;
    // The real travel distance to (x, y); negative refuses the sound.
    int (*distance)(void *user, int x, int y);
    void *user;
};

struct Tk2SoundRequestResult {
    int32_t valid;
    int32_t wrong_map, queue_full, unknown, deferred_full, duplicate, bad_facing, refused;
    int32_t list;  // 0 immediate, 1 second, 2 deferred
    int32_t scaled, index, reference, distance, priority, volume, dx, dy;
    int32_t timer_type;
    uint32_t due_tick;
};

struct Tk2SoundPlayResult {
    int32_t link[TK2_SOUND_IMMEDIATE], loudness[TK2_SOUND_IMMEDIATE], pan[TK2_SOUND_IMMEDIATE],
        voice[TK2_SOUND_IMMEDIATE];
    int32_t played, skipped, total;
};

// Ratio thresholds 0-7, then the sixteen pans.
extern const uint16_t tk2_v1_sound_bearing_table[24];

void tk2_v1_sound_queue_state_init(Tk2SoundQueue *queue, int capacity);
int tk2_v1_sound_queue_bind_entries(Tk2SoundQueue *queue, Tk2SoundQueueEntry *table, int count,
                                    int capacity);
int tk2_v1_sound_queue_query_entry_index(const Tk2SoundQueue *queue, int category, int id,
                                         int kind);
int tk2_v1_sound_queue_sound9(Tk2SoundQueue *queue, int category, int id, int kind, int ignored,
                              int *out_index);
void tk2_v1_sound_queue_r928_metric(Tk2SoundPending *sound);
int tk2_v1_sound_queue_r8fe_precedes(const Tk2SoundPending *a, const Tk2SoundPending *b);
int tk2_v1_sound_queue_sample_state(int value);
// Mode 1 this tick, above 1 deferred by mode - 1 ticks, below 0 the second
// list, 0 computed only. 1 when queued or deferred.
int tk2_v1_sound_queue_noise_gen1(Tk2SoundQueue *queue, int category, int id, int kind,
                                  int priority, int volume, int x, int y, int mode,
                                  const Tk2SoundListener *listener, Tk2SoundRequestResult *result);
// The fallback id stands in when no entry has (category, id, kind); the
// packed argument holds the volume (low half) and the mode (high half).
int tk2_v1_sound_queue_noise_gen2(Tk2SoundQueue *queue, int category, int id, int kind,
                                  int fallback_id, int x, int y, int priority, int32_t packed,
                                  const Tk2SoundListener *listener, Tk2SoundRequestResult *result);
// Plays up to 20 sounds, the higher priority and then the louder first
// (stable). Every play starts with every voice free: the player owns the
// real voices. 1 when played through, 0 when nothing could play.
int tk2_v1_sound_queue_play_sound(Tk2SoundQueue *queue, Tk2SoundPending *list, int count,
                                  Tk2SoundPlayResult *result);
int tk2_v1_sound_queue_sound8_flush(Tk2SoundQueue *queue, int second, Tk2SoundPlayResult *result);
const char *tk2_v1_sound_queue_source_evidence(void);

// The sound owner every title C game-load record carries: the sound entries
// the game may play, the identity of each sample in the graphics data, and
// a saved image of a positional sound queue's state. The queue itself is
// never kept: to offer a sound a fresh queue is started, the saved state
// loaded into it, the sound offered and the state written back.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_select.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

struct Tk2GameLoadSample {
    uint16_t raw_entry;
    uint16_t length;  // 1-65535
    uint32_t hash;    // FNV-1a of the sample's bytes
};

struct Tk2GameLoadSoundOwner {
    uint32_t valid;
    Tk2SoundQueueEntry *entries;  // sample_slot: the sample index, sample_item: the raw entry
    uint16_t entry_capacity, entry_count;
    Tk2GameLoadSample *samples;
    uint16_t sample_capacity, sample_count;
    uint32_t sample_chain;
    uint32_t check;
    // The queue's state, field for field.
    Tk2SoundPending list_a[TK2_SOUND_IMMEDIATE];
    uint16_t list_a_count;
    Tk2SoundPending list_b[TK2_SOUND_SECOND];
    uint16_t list_b_count;
    Tk2SoundDeferred deferred[TK2_SOUND_DEFERRED];
    int32_t voices[TK2_SOUND_QUEUE_VOICES];
    int32_t enable[2];  // 1 and 7 in a fresh queue
    uint32_t second_valid;
    // Set by the record that owns the sound owner.
    uint32_t third_valid;
    uint16_t third_word;
    uint16_t audible_maps[2];
};

// Builds the owner from the graphics data's sound records that the keys
// select among the materialised selections (every sound with format
// version 4). 1, or 0 with the destination untouched.
int tk2_v1_game_load_sound_owner_materialize_from_dyn4(const Tk2GdatLoader *loader, int key_count,
                                                       const uint32_t *keys, const Tk2GdatDyn4Selection *selections,
                                                       Tk2GameLoadSoundOwner *destination);
int tk2_v1_game_load_sound_owner_clone(Tk2GameLoadSoundOwner *destination, const Tk2GameLoadSoundOwner *source);
void tk2_v1_game_load_sound_owner_free(Tk2GameLoadSoundOwner *owner);
void tk2_v1_game_load_runtime_candidate_sound_free(Tk2GameLoadSoundOwner *owner);
// The entry number + 1 when the entry exists and its sample is loaded, else 0.
int tk2_v1_game_load_sound_owner_query_entry(const Tk2GameLoadSoundOwner *owner, int category, int item,
                                             int entry);

// The owner's saved state into a queue started over its entry table, and
// back. 1, or 0 when the tables cannot be bound.
int tk2_v1_game_load_sound_owner_load_queue(const Tk2GameLoadSoundOwner *owner, Tk2SoundQueue *queue);
void tk2_v1_game_load_sound_owner_store_queue(Tk2GameLoadSoundOwner *owner, const Tk2SoundQueue *queue);

struct Tk2GameLoadNoiseResult {
    int32_t ok;
    int32_t owner_invalid;
    int32_t tables_refused;
    int32_t position_refused;
    int32_t queue_value;
    uint16_t queue_item;
    uint16_t queue_word;
    uint32_t check;
};
int tk2_v1_game_load_sound_owner_queue_noise_gen2(Tk2GameLoadSoundOwner *owner, int category, int item, int entry,
                                                  int fallback_item, int x, int y, int e, int32_t packed,
                                                  const Tk2SoundListener *context, Tk2GameLoadNoiseResult *result);

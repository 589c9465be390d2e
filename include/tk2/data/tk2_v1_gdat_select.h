// Title C's dynamic entry selections (groups of graphics-data entries chosen
// by a four-byte key with 0xFF wildcards, copied into one owned buffer),
// sound entry descriptions and the compaction bookkeeping of its memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2_v1_gdat.h"

struct Tk2GdatSelectionReceipt {
    uint8_t found;
    uint8_t category, index, type, sub;
    int16_t matched, loaded, inline_records, flagged, sounds, missing;
    uint32_t total_bytes;
    uint32_t check;
};
// key: bits 24-31 category, 16-23 index, 8-15 type, 0-7 sub.
int tk2_v1_gdat_dyn4_selection_receipt(const Tk2GdatLoader *l, uint32_t key,
                                       Tk2GdatSelectionReceipt *out);

struct Tk2GdatSoundSelection {
    uint8_t initialised;
    uint8_t skip_sounds;
    const int16_t *excluded;
    uint16_t excluded_count;
};
Tk2GdatSoundSelection *tk2_v1_gdat_dyn4_sound_state_init(Tk2GdatSoundSelection *state);

// Buffer items: length (uint16, host order), the bytes, a zero byte after
// an odd length, the entry number (uint16, host order).
struct Tk2GdatDyn4Selection {
    uint8_t valid;
    uint8_t key[4];
    uint16_t entry_count;
    int16_t skipped_sounds;
    uint32_t total_bytes;
    uint32_t data_check;
    uint32_t check;
    uint8_t *buffer;
    uint16_t *entry_numbers;
    uint32_t *offsets;
};
int tk2_v1_gdat_dyn4_materialize_selection(const Tk2GdatLoader *l, uint32_t key,
                                           const Tk2GdatSoundSelection *state,
                                           Tk2GdatDyn4Selection *out);
void tk2_v1_gdat_dyn4_materialized_selection_free(Tk2GdatDyn4Selection *selection);

struct Tk2GdatSoundEntryReceipt {
    uint8_t found, category, index, sub, header_size;
    uint16_t data_word, entry_number;
    uint32_t entry_size, payload_size, payload_offset;
    uint32_t check;
};
int tk2_v1_gdat_sound_entry_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                    int skip, int long_header, Tk2GdatSoundEntryReceipt *out);

struct Tk2GdatSoundToggleReceipt {
    uint8_t found;
    int32_t state, state_again;
    uint32_t flags, flags_again;
    uint32_t length;
    uint32_t check_before, check_after;
    int32_t new_state;
    uint32_t new_flags;
};
int tk2_v1_gdat_sound_toggle_payload(uint8_t *samples, size_t length, int32_t state,
                                     uint32_t flags, Tk2GdatSoundToggleReceipt *out);
uint32_t tk2_v1_r_2bad4_swap_word(uint32_t value);

struct Tk2GdatSoundCountReceipt {
    uint8_t found;
    uint16_t count, distinct, largest;
    uint32_t count_twice;
    uint32_t check;
};
int tk2_v1_dballoc_3e74_24b8_receipt(const Tk2GdatLoader *l, Tk2GdatSoundCountReceipt *out);

struct Tk2CpxBlock {
    uint16_t id;  // bit 15: locked
    uint16_t size;
    uint16_t position;  // in words
    uint16_t pinned;
};
struct Tk2CpxBlockRow {
    uint8_t moved, pinned;
    uint16_t id, size, words, position, new_position;
};
struct Tk2CpxCompactReceipt {
    uint8_t found;
    uint32_t needed;
    uint32_t top;
    uint16_t block_count, moved, pinned, relocated;
    Tk2CpxBlockRow rows[16];
    uint32_t check;
};
int tk2_v1_gdat_cpx_compact_receipt(uint32_t area_top, uint32_t needed, const Tk2CpxBlock *blocks,
                                    int block_count, Tk2CpxCompactReceipt *out);

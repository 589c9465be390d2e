// Title C's dynamic entry selections (groups of graphics-data entries chosen
// by a four-byte key with 0xFF wildcards, copied into one owned buffer),
// sound entry descriptions and the compaction bookkeeping of its memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

// Picks groups of graphics-data entries by a packed key, either just counting them or copying them
// into buffers the caller must later release, and describes sound entries and memory moves as
// plain records. A sound selection state is initialised first, then passed to the copying call,
// which can leave out the sounds it lists; the result ends its life in the matching free call. The
// memory receipts work on numbers alone: the freeing ones take the receipt of an earlier
// allocation as their input.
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
    // The list is only pointed to, with its length beside it. It must stay alive and unchanged
    // while a selection uses this state.
    const int16_t *excluded;
    uint16_t excluded_count;
};
Tk2GdatSoundSelection *tk2_v1_gdat_dyn4_sound_state_init(Tk2GdatSoundSelection *state);

// Buffer items: length (uint16, host order), the bytes, a zero byte after
// an odd length, the entry number (uint16, host order).
struct Tk2GdatDyn4Selection {
    uint8_t valid;
    // The packed key split into its four bytes. For example, 0x08FF01FF asks for category 8, any
    // index, type 1 and any sub.
    uint8_t key[4];
    uint16_t entry_count;
    int16_t skipped_sounds;
    uint32_t total_bytes;
    uint32_t data_check;
    uint32_t check;
    // An item of 5 bytes takes 2 + 5 + 1 + 2 = 10 bytes and one of 4 takes 2 + 4 + 2 = 8, so items
    // keep to even offsets. The length field limits an item to 65,535 bytes.
    uint8_t *buffer;
    uint16_t *entry_numbers;
    uint32_t *offsets;
};
int tk2_v1_gdat_dyn4_materialize_selection(const Tk2GdatLoader *l, uint32_t key,
                                           const Tk2GdatSoundSelection *state,
                                           Tk2GdatDyn4Selection *out);
// Releases what the call above allocated. Assigning a selection to another copies its pointers but
// not the arrays, so free only one of the two.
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
    // The samples are changed in place, so the check is taken on either side of the change.
    uint32_t check_before, check_after;
    int32_t new_state;
    uint32_t new_flags;
};
// state and flags are passed by value. The caller has to keep new_state and new_flags from the
// receipt and pass them in the next time.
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
    // The lock shares the word with the number: 0x8005 is block 5, locked. Mask with 0x7FFF before
    // comparing numbers.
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
    // Room for 16 blocks, held in the receipt itself.
    Tk2CpxBlockRow rows[16];
    uint32_t check;
};
// The blocks are read only: new positions appear in the rows, and the caller has to carry them
// over.
int tk2_v1_gdat_cpx_compact_receipt(uint32_t area_top, uint32_t needed, const Tk2CpxBlock *blocks,
                                    int block_count, Tk2CpxCompactReceipt *out);

// Title C's memory bookkeeping as records; nothing is allocated.
struct Tk2PictBuffReceipt {
    uint8_t found, new_picture, bits, kind;
    uint16_t id, width, height, row_bytes;
    uint32_t data, header_size, total, total_again;
    uint32_t check;
};
int tk2_v1_gdat_alloc_pict_buff_receipt(int width, int height, int bits, int kind,
                                        Tk2PictBuffReceipt *out);
int tk2_v1_gdat_alloc_new_bmp_receipt(int id, int width, int height, int bits,
                                      Tk2PictBuffReceipt *out);
struct Tk2PictFreeReceipt {
    uint8_t found, freed, cached, kind, second;
    uint16_t width, height, row_bytes;
    uint32_t total, check;
};
// Needs the receipt filled by one of the allocation calls above, so that call comes first.
int tk2_v1_gdat_free_pict_buff_receipt(const Tk2PictBuffReceipt *allocation,
                                       Tk2PictFreeReceipt *out);
int tk2_v1_gdat_free_pict_entry_receipt(const Tk2PictBuffReceipt *allocation, int cached,
                                        int second, Tk2PictFreeReceipt *out);
struct Tk2BigPoolReceipt {
    uint8_t found, pool, flag, second;
    uint32_t size, even_size, check;
};
int tk2_v1_gdat_bigpool_memory_receipt(uint32_t size, int pool, int flag, int second,
                                       Tk2BigPoolReceipt *out);
struct Tk2CpxReserveReceipt {
    uint8_t found, copied;
    uint32_t free_words, bytes, words, left, left_again;
    uint32_t check, copy_check;
};
int tk2_v1_gdat_cpx_reserve_receipt(uint32_t free_words, uint32_t bytes, Tk2CpxReserveReceipt *out);
// No source or target pointer is passed, so no bytes move; the receipt only records how such a
// copy would turn out.
int tk2_v1_gdat_cpx_copy_receipt(uint32_t free_words, uint32_t bytes, int source_present,
                                 uint32_t capacity, Tk2CpxReserveReceipt *out);
struct Tk2DbClassReceipt {
    // match is separate from found, since a record can exist and still be of another class than
    // the wanted one.
    uint8_t found, match, class_nibble, wanted;
    uint16_t record;
    uint32_t check;
};
int tk2_v1_dballoc_3e74_2162_receipt(const Tk2GdatLoader *l, int record, int wanted_class,
                                     Tk2DbClassReceipt *out);
struct Tk2Dyn4AdmissionReceipt {
    uint8_t found, not_flag, flag;
    uint16_t record_count, requested;
    uint32_t record_count_again, check;
};
int tk2_v1_load_dyn4_admission_receipt(const Tk2GdatLoader *l, int requested, int flag,
                                       Tk2Dyn4AdmissionReceipt *out);

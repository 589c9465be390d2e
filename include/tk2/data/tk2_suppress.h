// The SUPPRESS codec of title C's saved games, whole: one-shot decoder and
// encoder, the streaming writer (the streaming reader is
// tk2_suppress_reader.h), the fixed masks of the program's own session
// records with their wrappers, the minion table's plain form and the
// 28-bit data handles with their names.
//
// Bit order: mask bits from bit 7 down, mask bytes in order; one stored bit
// per set mask bit, packed into stream bytes from bit 7 down. Every entry
// point answers -1 for a null pointer and for a stream that ends early.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tk2/data/tk2_suppress_reader.h"

inline constexpr size_t TK2_SUPPRESS_GAMESTATE = 56, TK2_SUPPRESS_GLOBAL_FLAGS = 8,
                        TK2_SUPPRESS_GLOBAL_BYTES = 64, TK2_SUPPRESS_GLOBAL_WORDS = 128,
                        TK2_SUPPRESS_SPELL_EFFECTS = 6, TK2_SUPPRESS_TIMER = 10, TK2_SUPPRESS_CHAMPION = 261;

// Stream bytes consumed (a byte counts once one of its bits is used), or -1.
int tk2_suppress_decode(const uint8_t *stream, size_t stream_len, const uint8_t *mask, size_t n, uint8_t *out,
                        int fill);
// Bytes written, the last with the remaining bits left-aligned; -1 when the
// capacity is reached (also by the final partial byte).
int tk2_suppress_encode(const uint8_t *data, const uint8_t *mask, size_t n, uint8_t *out, size_t out_capacity);

struct Tk2SuppressStreamWriter {
    uint16_t state;  // low byte the accumulated bits, high byte their count
};
void tk2_suppress_writer_init(Tk2SuppressStreamWriter *writer);
int tk2_suppress_writer_write(Tk2SuppressStreamWriter *writer, const uint8_t *data, const uint8_t *mask, size_t n,
                              uint8_t *out, size_t out_capacity, size_t *written);
int tk2_suppress_writer_write_bit(Tk2SuppressStreamWriter *writer, int bit, uint8_t *out, int room, int *written);
int tk2_suppress_writer_flush(Tk2SuppressStreamWriter *writer, uint8_t *out, int room, int *written);

const uint8_t *tk2_suppress_gamestate_mask(void);
int tk2_suppress_decode_gamestate(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_gamestate(const uint8_t *data, uint8_t *out, size_t capacity);
int tk2_suppress_decode_global_flags(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_global_flags(const uint8_t *data, uint8_t *out, size_t capacity);
int tk2_suppress_decode_global_bytes(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_global_bytes(const uint8_t *data, uint8_t *out, size_t capacity);
int tk2_suppress_decode_global_words(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_global_words(const uint8_t *data, uint8_t *out, size_t capacity);
int tk2_suppress_decode_spell_effects(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_spell_effects(const uint8_t *data, uint8_t *out, size_t capacity);
int tk2_suppress_decode_timer(const uint8_t *stream, size_t len, uint8_t *out, int fill);
int tk2_suppress_encode_timer(const uint8_t *data, uint8_t *out, size_t capacity);

// The 261-byte champion mask: 211 bytes FF, then 50 bytes 00.
void tk2_suppress_champion_mask(uint8_t mask[TK2_SUPPRESS_CHAMPION]);
// Encodes the first 220 bytes of a 261-byte session champion block
// followed by 41 zero bytes; the capacity must exceed 260.
int tk2_suppress_encode_champion(const uint8_t *block, const uint8_t *mask, uint8_t *out, size_t capacity);
// Decodes 261 bytes and, on success, copies their first 220 over the block.
int tk2_suppress_decode_champion(const uint8_t *stream, size_t len, const uint8_t *mask, uint8_t *block, int fill);

struct Tk2MinionTable {
    uint8_t entries[16][8];
    uint8_t count;  // at most 16
};
inline size_t tk2_minion_table_size(const Tk2MinionTable *t) { return 1 + 8 * (size_t)(t && t->count < 16 ? t->count : 16); }
int tk2_minion_write(const Tk2MinionTable *table, FILE *file);
int tk2_minion_read(Tk2MinionTable *table, FILE *file);
// No such data in title C's saves: each answers -1.
int tk2_leader_possession_write(void);
int tk2_leader_possession_read(void);
int tk2_champion_inventory_write(void);
int tk2_champion_inventory_read(void);

struct Tk2DbTableRow {
    const uint8_t *data;
    uint32_t count;
    uint32_t entry_size;
};
uint32_t tk2_db_make_handle(int table, uint32_t index);
int tk2_db_decode_handle(uint32_t handle, int *table, uint32_t *index);
int tk2_db_resolve(uint32_t handle, const Tk2DbTableRow tables[16], int *table, uint32_t *index);
int tk2_db_write_record(int table, uint32_t index, FILE *file, const Tk2DbTableRow tables[16]);
const char *tk2_db_pool_label(int table);
int tk2_db_format_handle_name(uint32_t handle, char *buffer, size_t size);

struct Tk2SuppressSymbolReceipt {
    int32_t encoded_ok;      // CD 20
    int32_t decoded_ok;      // 81 00 D2
    int32_t fill0_ok;        // middle byte 00, 2 bytes consumed
    int32_t fill1_ok;        // middle byte BD
    int32_t short_fails;     // a 1-byte stream fails
    uint8_t stream[2];
};
// The codec's check on its worked example; 1 when every step holds.
int tk2_v1_save_suppress_symbol_receipt(Tk2SuppressSymbolReceipt *receipt);

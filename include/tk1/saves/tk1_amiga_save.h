// Title A's original Amiga saves ("TKGAME.DAT" and its siblings): the PC
// 3.4 structure with big-endian words, the parts back to back, 320-byte
// champion records and header words 3 and 10. The whole file is checked
// into a receipt; a world is then built from it by the PC 3.4 hand-off,
// which reads the same file turned into the PC layout, so the two
// editions' saves share one world loader.
//
// Result codes: 0 "ok", -1 "argument", -2 "not-amiga-format5", -3
// "header", -4 "body", -5 "capacity", -6 "tail".
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tk1_original_save_classify.h"

struct Tk1World;
struct Tk1V1EventQueue;

enum : int {
    TK1_AMIGA_SAVE_OK = 0,
    TK1_AMIGA_SAVE_ARGUMENT = -1,
    TK1_AMIGA_SAVE_NOT_AMIGA = -2,
    TK1_AMIGA_SAVE_HEADER = -3,
    TK1_AMIGA_SAVE_BODY = -4,
    TK1_AMIGA_SAVE_CAPACITY = -5,
    TK1_AMIGA_SAVE_TAIL = -6,
    TK1_AMIGA_SAVE_PARTY_PART_SIZE = 1408,
    TK1_AMIGA_SAVE_CHAMPION_SIZE = 320,
    TK1_AMIGA_SAVE_PARTY_INFO_OFFSET = 1280,
};

const char *tk1_v1_original_save_amiga_f0435_result_name(int code);

// "TKGAME.DAT", "TKGAMEF.DAT" or "TKGAMEG.DAT" (any case) as the last name
// of a path (after the last "/", "\" or "::") gives the same path ending in
// "bak" in the case of the letters it replaces; std::free the result.
// None for any other name.
char *tk1_v1_original_save_amiga_backup_sibling_path(const char *path);

struct Tk1AmigaSaveReceipt {
    Tk1OriginalSaveClassification classification;
    uint16_t stored_checksums[5];
    uint16_t global_checksum;
    uint32_t part_offsets[5];
    uint32_t part_sizes[5];
    uint32_t after_parts;       // where the portrait block starts
    uint32_t remaining;         // bytes from there to the end
    uint32_t portrait_bytes;    // 1856
    uint32_t tail_offset, tail_length, tail_checksum_at;
    uint16_t tail_stored_sum, tail_computed_sum;
    uint32_t raw_map_bytes, text_words, first_things, columns, maps;
    uint32_t game_time, champion_count, party_x, party_y, facing, map, groups_in_use, group_capacity;
    int32_t leader;
    uint32_t timeline_count, second_count, event_slots;
    uint32_t random_state;
    uint32_t parts_verified;  // 5 when all are
    int32_t header_verified, body_verified, tail_verified;
};

// Checks the header, the five parts and the tail. The receipt is filled as
// far as the check went, whatever the result.
int tk1_v1_original_save_amiga_f0435_receipt_bytes(const uint8_t *bytes, size_t size, Tk1AmigaSaveReceipt *out);

// The same save in the PC 3.4 length-prefixed layout (little-endian, 319-
// byte champion records, the tail's words turned over and summed again),
// after a successful receipt. The result code.
int tk1_v1_original_save_amiga_to_pc34(const uint8_t *bytes, size_t size, std::vector<uint8_t> *out,
                                       Tk1AmigaSaveReceipt *receipt);

// The saved game built on a scratch world that replaces `world` only when
// every stage held (the world then owns the save's dungeon), with the
// generator's state the save kept and, optionally, the saved event queue.
// More than 256 pending events, or a saved square the world cannot take,
// give -4; a capacity above 110 active groups -5.
int tk1_v1_original_save_amiga_f0435_materialize_session_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                                                               Tk1V1EventQueue *out_queue,
                                                               Tk1AmigaSaveReceipt *out);

// One part (0-4) unscrambled into `dest`, after a successful receipt (its
// code otherwise): -5 when `dest` cannot hold it, -4 when the part lies
// outside the file or its checksum fails; the length is set only on
// success. The party part (2) alone needs room for all its 1408 bytes.
int tk1_v1_original_save_amiga_f0435_part_bytes(const uint8_t *bytes, size_t size, int part,
                                                uint8_t *dest, size_t capacity, size_t *length,
                                                Tk1AmigaSaveReceipt *out);
int tk1_v1_original_save_amiga_f0435_party_part_bytes(const uint8_t *bytes, size_t size,
                                                      uint8_t *dest, size_t capacity,
                                                      size_t *length, Tk1AmigaSaveReceipt *out);

// The global data in the machine's order: time, the generator's state, the
// twelve words from offset 8 and the eight words from offset 32.
struct Tk1AmigaSaveGlobalData {
    uint32_t game_time;
    uint32_t random_state;
    uint16_t words[12];
    uint16_t tail_words[8];
};
int tk1_v1_original_save_amiga_f0435_global_data_bytes(const uint8_t *bytes, size_t size,
                                                       Tk1AmigaSaveGlobalData *values,
                                                       Tk1AmigaSaveReceipt *out);

// The dungeon tail as stored (big-endian, with its checksum word), after a
// successful receipt; -5 when `dest` cannot hold it.
int tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(const uint8_t *bytes, size_t size,
                                                        uint8_t *dest, size_t capacity,
                                                        size_t *length, Tk1AmigaSaveReceipt *out);

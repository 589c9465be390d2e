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

#include "tk1/saves/tk1_original_save_classify.h"

struct Tk1World;
struct Tk1Party;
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

// --- The world stage by stage (each after a successful receipt) -------------------

// The four champion records as stored, with the party information block's
// 64 words, in the machine's order.
struct Tk1AmigaSaveChampionRecord {
    char name[8];
    char title[20];
    uint8_t facing, marker, record42;
    uint16_t wounds;
    int16_t health[2], stamina[2], mana[2];  // current, maximum
    int16_t food, water;
    uint8_t stat_maximum[6], stat_current[6];
    uint32_t skill_experience[4];
    uint16_t slots[30];  // saved slot boxes 8-37
    uint16_t word_after_slots;
};
struct Tk1AmigaSavePartyReceipt {
    int32_t valid;
    Tk1AmigaSaveChampionRecord champions[4];
    uint16_t party_info[64];
};
// -4 for a record whose facing is above 3, or whose health, stamina or mana
// is negative or above its maximum.
int tk1_v1_original_save_amiga_f0435_party_receipt_bytes(const uint8_t *bytes, size_t size,
                                                         Tk1AmigaSavePartyReceipt *party,
                                                         Tk1AmigaSaveReceipt *out);

// A party block from the save: the global data's count, square, facing,
// map and leader, each champion below the count read as the PC import
// reads one (present, identity = slot), the others empty.
int tk1_v1_original_save_amiga_f0435_materialize_party_bytes(const uint8_t *bytes, size_t size,
                                                             Tk1Party *party,
                                                             Tk1AmigaSaveReceipt *out);

// The saved active groups handed to a world that already holds the
// dungeon; each group's cells byte (decoded and stored) takes its
// active-group index. -5 for a capacity above 110 or below the groups in
// use; -4 for a record with its top bit set, more or fewer used records
// than the groups in use, a group outside the dungeon or a hand-off the
// world refuses. A capacity of 0 leaves the world's groups empty.
int tk1_v1_original_save_amiga_f0435_materialize_active_groups_bytes(const uint8_t *bytes,
                                                                     size_t size, Tk1World *world,
                                                                     Tk1AmigaSaveReceipt *out);

// The saved events checked as a queue: the FNV-1a 32 of the group, event
// and timeline parts (1 for a result below 2), the counts and the first
// timeline event. -4 when a timeline entry is not below the slot count,
// names a free slot or comes twice, or the second count names a used slot.
struct Tk1AmigaSaveQueueReceipt {
    int32_t valid;
    uint32_t groups_fnv, events_fnv, timeline_fnv;
    uint32_t timeline_count, second_count, event_slots, group_capacity;
    uint32_t first_time;
    uint8_t first_type;
    uint8_t first_bytes[4];
};
int tk1_v1_original_save_amiga_f0435_runtime_queue_receipt_bytes(const uint8_t *bytes, size_t size,
                                                                 Tk1AmigaSaveQueueReceipt *queue,
                                                                 Tk1AmigaSaveReceipt *out);
// The queue itself at the game time: every slot's record, the timeline as
// its order, the count and the first free slot from the two event counts.
// -5 for more than 512 slots.
int tk1_v1_original_save_amiga_f0435_materialize_event_queue_bytes(const uint8_t *bytes,
                                                                   size_t size,
                                                                   Tk1V1EventQueue *queue,
                                                                   Tk1AmigaSaveReceipt *out);

// The save's dungeon loaded into a world that holds none yet (-1
// otherwise): the world owns it, keeps its bytes and takes the tail's
// length and byte sum as the dungeon's identity. -6 for a tail that does
// not load, -5 when memory runs out.
int tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(const uint8_t *bytes,
                                                                     size_t size, Tk1World *world,
                                                                     Tk1AmigaSaveReceipt *out);

// Frees what a world being built owns (dungeon, things, baseline) and
// clears it, for a build that stopped half-way.
void free_unpublished_world(Tk1World *world);

// The pieces of title A's saved games that the world record holds and the
// world core uses: the checksum, the dungeon-delta block with its 49,156-byte
// form, the misc record, the block carried over from an imported PC save and
// the saved active group the save loaders hand to the group state.
//
// The delta functions answer the save container's codes: 0 ok, 1 a missing
// argument, 2 a buffer too small, 13 a record that cannot be read or written.
#pragma once
#include <cstddef>
#include <cstdint>

// Standard reflected CRC-32 (polynomial 0xEDB88320, initial value and final
// complement all ones); 0 for no bytes or a length of 0. The world hash runs
// it over every tick's snapshot, so it goes through the table-driven routine
// of the deflate library.
uint32_t F0770_SAVEGAME_CRC32_Compat(const uint8_t *bytes, size_t length);

enum : int {
    TK1_SAVEGAME_OK = 0,
    TK1_SAVEGAME_NULL_ARGUMENT = 1,
    TK1_SAVEGAME_BUFFER_TOO_SMALL = 2,
    TK1_SAVEGAME_DESERIALISE_FAILED = 13,
};

enum : int {
    TK1_DUNGEON_DELTA_CAPACITY = 1024,
    TK1_DUNGEON_DELTA_RECORD_SIZE = 48,
    TK1_DUNGEON_DELTA_SIZE = 4 + TK1_DUNGEON_DELTA_CAPACITY * TK1_DUNGEON_DELTA_RECORD_SIZE,  // 49,156
};

// One change of the loaded dungeon: twelve 32-bit values whose meaning the
// world core gives. Only the small value is narrowed on saving: it keeps 4
// bits for change kinds 1, 2, 3, 5 and 6, 8 bits for kind 4, none otherwise.
struct Tk1DungeonDeltaRecord {
    int32_t kind;
    int32_t values[7];
    int32_t value8;
    int32_t small_value;
    int32_t value10;
    int32_t value11;
};

struct Tk1DungeonDelta {
    uint32_t count;  // 0-1,024 records in use
    Tk1DungeonDeltaRecord records[TK1_DUNGEON_DELTA_CAPACITY];
};
static_assert(sizeof(Tk1DungeonDeltaRecord) == TK1_DUNGEON_DELTA_RECORD_SIZE);
static_assert(sizeof(Tk1DungeonDelta) == TK1_DUNGEON_DELTA_SIZE);

// The bits of the small value a change kind keeps.
int32_t tk1_dungeon_delta_small_value_mask(int32_t kind);

// Writes the 49,156-byte block: count, then the first `count` records as
// 48-byte slots (kind, seven values, value 8, the masked small value in one
// byte and three zero bytes, values 10 and 11); later slots are zero. The out
// length is set to 49,156 on success and 0 otherwise. Nothing is written for
// a count above 1,024 (13).
int F0782_SAVEGAME_SerializeDungeonDelta_Compat(const Tk1DungeonDelta *delta, uint8_t *out,
                                                size_t capacity, size_t *out_length);
// The same block's count and first `count` slots only, the later slots left
// as they are (the world hash counts their zeros without writing them).
// The bytes written, 4 + 48 x count; 0 for a null argument, a count above
// 1,024 or a smaller buffer.
size_t tk1_dungeon_delta_write_used(const Tk1DungeonDelta *delta, uint8_t *out, size_t capacity);
// Clears the delta, refuses a stored count above 1,024 (13, the delta left
// empty) and reads all 1,024 slots, masking each small value by its kind.
int F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(Tk1DungeonDelta *delta, const uint8_t *bytes,
                                                   size_t size);

enum : int {
    TK1_SAVE_MISC_RECORD_SIZE = 180,
    TK1_SAVE_MISC_WORD_COUNT = 43,
};

// The misc record of the sectioned save: magic "KORVEL20", then 32-bit words:
// 0 format (1), 1 byte-order sentinel 0x01020304, 2 a word (0), 3 the word 7,
// then words the save code fills. The snapshot carries its first 28 and its
// last 36 bytes.
struct Tk1SaveMiscRecord {
    char magic[8];
    uint32_t words[TK1_SAVE_MISC_WORD_COUNT];
};
static_assert(sizeof(Tk1SaveMiscRecord) == TK1_SAVE_MISC_RECORD_SIZE);

// Clears the record and writes the magic and the four leading words. 1, or 0
// for no record.
int tk1_save_misc_record_init(Tk1SaveMiscRecord *record);

enum : int {
    TK1_PC_CARRY_FIRST_CAPACITY = 5120,
    TK1_PC_CARRY_SECOND_CAPACITY = 1024,
    TK1_PC_CARRY_COUNT_LIMIT = 512,
};

// What an imported PC save leaves in the world for its export to write back.
struct Tk1PcSaveCarryOver {
    uint32_t present;        // 0 or 1
    uint32_t first_length;   // at most 5,120
    uint32_t second_length;  // at most 1,024
    uint32_t words[4];
    uint32_t count;          // at most 512
    uint8_t first[TK1_PC_CARRY_FIRST_CAPACITY];
    uint8_t second[TK1_PC_CARRY_SECOND_CAPACITY];
};

// 1 when the flag, both lengths and the count are within their bounds.
int tk1_pc_save_carry_over_valid(const Tk1PcSaveCarryOver *block);

// One active group as the save loaders hand it over (twelve 32-bit words).
struct Tk1SavedActiveGroup {
    int32_t group_thing;     // 0: a group thing, or a record index as it stands
    int32_t cells;           // 1
    int32_t directions;      // 2
    int32_t words[4];        // 3-6
    int32_t position[2];     // 7, 8
    int32_t byte_tables[2];  // 9, 10
    int32_t aspect;          // 11, kept whole
};
static_assert(sizeof(Tk1SavedActiveGroup) == 48);

enum : int { TK1_SAVED_ACTIVE_GROUP_CAPACITY = 110 };

// 1 when words 1, 2, 7, 8, 9 and 10 each lie in 0-255. They become bytes,
// squares and table values, so a negative word is refused like one above 255.
int tk1_saved_active_group_words_in_range(const Tk1SavedActiveGroup *group);

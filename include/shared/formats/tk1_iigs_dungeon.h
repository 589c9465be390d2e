// Title A's Apple IIGS dungeon "DUNGEON.GAME": signature 0x8104 (bytes 04 81),
// the expanded size (u32 LE, 62 to 1,048,576), a header word (u16 LE, 10 in
// the known file), then the compressed dungeon stream. The expanded bytes are
// a checksummed little-endian dungeon body.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_IIGS_DUNGEON_MIN_FILE = 28,
    TK1_IIGS_DUNGEON_MIN_EXPANDED = 62,
    TK1_IIGS_DUNGEON_MAX_SIZE = 1048576,
    TK1_IIGS_DUNGEON_KNOWN_HEADER_WORD = 10,
};

struct Tk1IigsDungeonReceipt {
    uint64_t expanded_size;
    uint16_t header_word;       // bytes 6-7 of the file
    uint8_t map_count;
    uint8_t party_x;            // bits 0-4 of the party location word
    uint8_t party_y;            // bits 5-9
    uint8_t facing;             // bits 10-11
    uint8_t map0_width;
    uint8_t map0_height;
    uint16_t map_data_bytes;
    uint16_t text_words;
    uint16_t first_thing_count;
    uint32_t column_count;      // all maps together
};

// 1 with the expanded size for a file with the dungeon header.
int tk1_v1_iigs_dungeon_query(const uint8_t *bytes, size_t size, uint64_t *out_expanded);
// Expands into `out` (not overlapping the input, capacity at least the
// expanded size), loads the result as a dungeon and checks that the party
// stands on map 0. 1 with the expanded size and the receipt filled; 0 with
// both zeroed.
int tk1_v1_iigs_dungeon_decode(const uint8_t *bytes, size_t size, uint8_t *out, size_t capacity,
                               uint64_t *out_expanded, Tk1IigsDungeonReceipt *receipt);

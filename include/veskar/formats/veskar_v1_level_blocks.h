// Title D's level data blocks: per variant (row 1-5) and dungeon index
// (column 0-6) a 240-byte header (232 bytes of one known hash, then the
// column's 8-byte signature) before a compressed resource, each block's
// payload proven by its hash; and the decoder of such compressed resources
// (variable-width codes with a pair dictionary). Rows 1 and 2 address the
// user-data stream of the raw BIN, rows 3 to 5 the image's user data from
// INDEX 01.
#pragma once
#include <cstddef>
#include <cstdint>

struct VeskarV1LevelDataBlockEntry {
    uint32_t offset;
    uint32_t payload_hash;
    uint8_t signature[8];
};

struct VeskarV1Track02LevelDataBlock {
    uint32_t valid;
    uint32_t row;
    uint32_t column;
    uint32_t block_offset;
    uint32_t payload_offset;  // block + 240
    uint32_t payload_end;     // block + L + 241
    uint64_t payload_length;  // as found: to the next column's block or the stream's end
    uint64_t resource_length;  // L
    uint64_t stream_length;    // L - 5
    uint32_t payload_hash;
    uint32_t header_hash;
    uint32_t payload_first_word;
    uint16_t payload_kept_word;  // at payload byte 4
    uint32_t decoded;
    uint8_t signature[8];
    const uint8_t *payload;
    const uint8_t *bit_stream;  // payload + 6
};

enum : uint32_t {
    VESKAR_RESOURCE_BAD_ARGUMENTS = 2,
    VESKAR_RESOURCE_BAD_LENGTH = 3,
    VESKAR_RESOURCE_BAD_REFERENCE = 4,
    VESKAR_RESOURCE_OUT_OF_RANGE = 5,
    VESKAR_RESOURCE_TOO_WIDE = 6,
    VESKAR_RESOURCE_COMPLETE = 7,
};

struct VeskarV1HuC6280DecodeResult {
    uint32_t status;
    uint16_t length;  // L
    uint64_t stream_bytes;  // L - 5
    uint64_t bits_read;
    uint64_t output_length;
    uint64_t entries;
    uint64_t codes;
    uint64_t literals;
    uint64_t repeats;
    uint64_t width_steps;
    uint8_t width;
};

// The US BIN table's entry of a dungeon index (0-6), or null.
const VeskarV1LevelDataBlockEntry *veskar_v1_track02_level_data_block(int dungeon_index);
// Variant 1 the Japanese BIN table, 2 the US BIN table, 3 and 5 the US ISO
// table, 4 the Japanese ISO table; null otherwise. The entry's hash is the
// variant's own.
const VeskarV1LevelDataBlockEntry *veskar_v1_track02_level_data_block_for_variant(int variant, int dungeon_index);
int veskar_v1_track02_level_data_block_read(const uint8_t *stream, uint64_t length, int row, int column,
                                            VeskarV1Track02LevelDataBlock *out);
// 1 when the stream ended cleanly (status 7), else 0; the result tells why.
int veskar_v1_huc6280_decode_resource(const uint8_t *resource, uint64_t resource_length, uint8_t *out,
                                      uint64_t out_capacity, uint16_t base_address, uint16_t *dictionary,
                                      uint64_t dictionary_capacity, uint64_t initial_entries,
                                      VeskarV1HuC6280DecodeResult *result);

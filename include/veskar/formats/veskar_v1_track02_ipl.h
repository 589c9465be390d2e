// Title D's boot program on a raw Track 02: the IPL information sector, the
// IPL loader it names and the stage-two program that loader reads, found by
// their fixed places and code bytes; and the object tables that follow a
// level block on the disc.
//
// The IPL loader record itself (VeskarV1Track02IplLoader) is kept by the
// media catalogue in its loader receipt, so it is declared with the
// catalogue's records (veskar_campaign_media.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"

// 1 found; 0 not; -1 missing input or a length that is not a non-zero
// whole number of 2,352-byte sectors; -2 a variant without raw sectors.
int veskar_v1_track02_find_ipl_loader(const uint8_t *image, uint64_t length, const char *md5_text,
                                      VeskarV1Track02IplLoader *out);

// 1 when `count` bytes equal the user data at `offset` of the span of
// `sectors` raw sectors from `sector` (1 for a count of 0), all inside the
// span and the image; 0 otherwise.
int vkr_ipl_user_match(const uint8_t *image, uint64_t length, uint64_t sector, uint64_t sectors, uint64_t offset,
                       const uint8_t *bytes, uint64_t count);
// FNV-1a 32 of the span's user data: the offset basis for no sectors, 0
// for a missing image or a span that leaves the image.
uint32_t vkr_ipl_user_hash(const uint8_t *image, uint64_t length, uint64_t sector, uint64_t sectors);

// ------------------------------------------------------------ object tables
enum : int32_t {
    VESKAR_OBJECT_TABLE_ENTRIES = 64,
    VESKAR_OBJECT_TABLE_LEVELS = 8,
};

// Object-table statuses: why the first bad entry (or the table) was refused.
enum : int32_t {
    VESKAR_OBJECT_TABLE_EMPTY = 1,
    VESKAR_OBJECT_TABLE_TOO_MANY = 2,
    VESKAR_OBJECT_TABLE_TRUNCATED = 3,
    VESKAR_OBJECT_TABLE_BYTE0_ZERO = 4,
    VESKAR_OBJECT_TABLE_BYTE1_ZERO = 5,
    VESKAR_OBJECT_TABLE_X_RANGE = 6,
    VESKAR_OBJECT_TABLE_Y_RANGE = 7,
    VESKAR_OBJECT_TABLE_LEVEL_RANGE = 8,
};

struct VeskarV1Track02ObjectTableLevel {
    uint64_t count;
    uint32_t entry_hash;  // FNV-1a 32 of the level's entries, in table order
    uint64_t first_index;
    uint64_t last_index;
    uint32_t index_hash;  // each entry's index (4 little-endian bytes) then its 8 bytes
};

struct VeskarV1Track02ObjectTable {
    uint64_t declared_count;
    uint64_t accepted_count;
    uint64_t excess;  // entries beyond 64
    uint64_t table_size;  // 2 + 8 x count
    uint64_t bytes_read;
    uint64_t nonzero_bytes;
    uint32_t table_hash;
    int32_t valid;
    uint64_t rejected_index;
    int32_t status;
    uint32_t level_mask;
    VeskarV1Track02ObjectTableLevel levels[VESKAR_OBJECT_TABLE_LEVELS];
    uint8_t entries[VESKAR_OBJECT_TABLE_ENTRIES][8];
};

// A little-endian entry count, then 8-byte entries (bytes 0 and 1 non-zero,
// x and y below 32, level below 8). 1 valid; -4 empty (status 1); -3 too
// many entries or a bad entry (its index and status kept); -2 a table
// longer than the bytes given; -1 missing input.
int veskar_v1_track02_read_object_table(const uint8_t *bytes, uint64_t length, VeskarV1Track02ObjectTable *out);

// The entries of one level of a source dungeon's object table: the record
// must be found and of kind 1. 1, 0 for such a record, -1 missing input or a
// level outside 0-7.
struct VeskarV1Track02ObjectSource {
    int32_t found;
    int32_t kind;
    VeskarV1Track02ObjectTable table;
};
int veskar_v1_track02_decode_dungeon_level_object_table(const VeskarV1Track02ObjectSource *source, int level,
                                                        VeskarV1Track02ObjectTable *out);

// The loader's own reading of the initial level is not decoded: the record
// is cleared and 0 returned for present inputs (-1 otherwise), so no caller
// can mistake it for a decoded one.
struct VeskarV1Track02InitialLevelLoaderSemantics {
    int32_t decoded;
    uint32_t words[8];
};
int veskar_v1_track02_decode_initial_level_loader_semantics(const void *loader, const void *envelope,
                                                            const void *objects,
                                                            VeskarV1Track02InitialLevelLoaderSemantics *out);

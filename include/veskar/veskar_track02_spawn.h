// Title D's creature spawn tables as read from its Track 02: eight spawn
// pointers and five spawn zones at fixed user-data offsets, with the
// edition and image layout they were read from. The world keeps one copy;
// the --debug trace prints it once per launch.
#pragma once
#include <cstdint>

enum : int32_t {
    VESKAR_SPAWN_POINTER_COUNT = 8,
    VESKAR_SPAWN_ZONE_COUNT = 5,
    VESKAR_SPAWN_ZONE_NONE = 5,
};

struct VeskarV1Track02SpawnZone {
    uint16_t words[2];
    uint8_t bytes[4];
};

struct VeskarV1Track02SpawnSource {
    uint32_t valid;    // 1 once read
    uint32_t edition;  // 1 Japanese, 2 US
    uint32_t raw;      // 1 for a raw image of 2352-byte sectors
    char track02_md5[33];
    uint32_t pointer_table_offset;  // user-data offsets
    uint32_t zone_offsets[VESKAR_SPAWN_ZONE_COUNT];
    uint16_t pointers[VESKAR_SPAWN_POINTER_COUNT][4];
    VeskarV1Track02SpawnZone zones[VESKAR_SPAWN_ZONE_COUNT];
};

// The zone a spawn pointer (0-7) links to by its third word: 1 with the
// zone 0-4; 0 with VESKAR_SPAWN_ZONE_NONE for a pointer that links to none,
// a source that is not valid, an edition other than 1 or 2, or a pointer
// out of range. The zone is always written when `zone` is given.
int veskar_v1_track02_spawn_zone_index_for_pointer(const VeskarV1Track02SpawnSource *source,
                                                   int32_t pointer_index, int32_t *zone);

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

// Reads the spawn tables from a whole Track 02 image of the edition (1
// Japanese, 2 US): a raw BIN of 2,352-byte sectors counted from its first
// (pregap) sector when `raw` is set, else an ISO. The image must hash to
// the layout's Track 02 MD5 and carry the edition's marker. 1 when read,
// else 0 with the record zeroed.
int veskar_track02_decode_spawn_source(const uint8_t *image, uint64_t length, int edition, int raw,
                                       VeskarV1Track02SpawnSource *out);
int veskar_v1_track02_decode_spawn_source(const uint8_t *image, uint64_t length, int edition,
                                          VeskarV1Track02SpawnSource *out);
int veskar_v1_track02_decode_spawn_source_iso(const uint8_t *image, uint64_t length, int edition,
                                              VeskarV1Track02SpawnSource *out);
// The same read taking the caller's proof of the image instead of hashing
// it again; without a proof that covers the image it hashes as above.
struct VeskarV1Track02Proof;
int veskar_track02_decode_spawn_source_proven(const uint8_t *image, uint64_t length, int edition, int raw,
                                              const VeskarV1Track02Proof *proof, VeskarV1Track02SpawnSource *out);

struct VeskarV1Track02SpawnBinding {
    uint32_t valid;
    uint32_t edition;
    uint32_t user_offset;
    uint32_t length;  // 269
    uint32_t hash;
    uint32_t one;
    uint32_t zero[2];
};

// The spawn consumer's 269 user-data bytes of a raw BIN proven by their
// FNV-1a 32; 1 on a match, else 0 with the record zeroed.
int veskar_v1_track02_bind_spawn_consumer_source(const uint8_t *image, uint64_t length, int edition,
                                                 VeskarV1Track02SpawnBinding *out);

struct VeskarV1Track02SpawnStats {
    uint32_t hit_points;
    uint32_t value;
};
// Kept as the original's entry point: the stats are never computed here
// (the zone formulas apply through the spawn witness). Clears both, 0.
int veskar_v1_track02_compute_spawn_stats(int zone, int formula, VeskarV1Track02SpawnStats *result);

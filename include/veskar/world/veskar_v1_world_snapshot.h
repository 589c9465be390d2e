// Title D's world hash and the "VSKW" snapshot. The hash condenses the
// world's dynamic state into one 64-bit FNV-1a value that determinism checks
// take every tick; the snapshot writes that state as a version-19 image and
// restores any version from 1 to 19 into an existing world, keeping the
// world's levels, names, texts and media.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/world/veskar_v1_world_record.h"

enum : int {
    VESKAR_SNAPSHOT_VERSION = 19,
    VESKAR_PARTY_SNAPSHOT_BYTES = 1050,
    VESKAR_SNAPSHOT_FIXED_BYTES = 8450,
};

// 0 for an absent world.
uint64_t veskar_v1_world_hash(const VeskarV1World *world);
void veskar_v1_world_hash_inject(VeskarV1World *world, uint64_t value);
// Feeds a four-character tag (first character most significant, as a
// 64-bit value) into a running hash.
uint64_t veskar_v1_world_hash_feed_tag(uint64_t hash, const char tag[4]);

// 1,050, or 0 for an absent argument or a capacity below it.
int _vkw_party_pack(const VeskarV1Party *party, uint8_t *out, size_t capacity);

// The version-19 size; 0 for an absent world or a count out of range.
size_t veskar_v1_world_serialize_size(const VeskarV1World *world);
// The size written, or 0 with nothing written.
size_t veskar_v1_world_serialize(const VeskarV1World *world, uint8_t *buffer, size_t capacity);
// 0 restored; -1 bad argument or section, -2 wrong magic, -3 bad version or
// completion, -4 bad party. On any error the world is unchanged.
int veskar_v1_world_deserialize(VeskarV1World *world, const uint8_t *image, size_t size);
// 1 when the monster agrees with its raw record (or has none).
int veskar_source_monster_raw_matches(const VeskarV1SourceMonster *monster);

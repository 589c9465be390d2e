// Title D's dungeon seed tables and the route records of a dungeon's
// levels: choosing the route of a level from a catalogue, and taking a
// pending stairs transition to the level a route holds. The world changes
// only when every check passes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/formats/veskar_v1_startup_media.h"
#include "veskar/world/veskar_v1_world_record.h"

struct VeskarV1Track02DungeonSeeds {
    uint32_t seeds[7];
    int32_t valid;  // all non-zero and non-decreasing
};

// The first 28 bytes of a bank's window 0: 1 valid, -3 a zero or falling
// value (the values are kept either way), -1 for fewer than 28 bytes.
int veskar_v1_track02_read_dungeon_seed_table(const uint8_t *bytes, uint64_t length,
                                              VeskarV1Track02DungeonSeeds *out);

struct VeskarV1Track02DungeonRoute {
    int32_t valid;
    int32_t status;  // -1 until set, 1 usable
    uint64_t anchor;
    int32_t dungeon;  // 1-7
    int32_t level;    // 0-7
    VeskarV1LevelState level_state;
    uint64_t route_field;
    uint32_t level_hash;
};

struct VeskarV1Track02RouteSelection {
    int32_t status;
    int32_t dungeon, level;
    uint64_t route_count;
    uint32_t level_mask;
    uint64_t matches;
    uint32_t hash;
    int32_t ok;
};

struct VeskarV1Track02LevelTransition {
    int32_t applied;
    int32_t status;
    uint32_t dungeon;
    uint32_t source_level, target_level;
    uint64_t route_field;
    uint32_t source_hash, target_hash;
};

const char *veskar_v1_track02_dungeon_route_status_name(int status);
const char *veskar_v1_track02_route_catalog_status_name(int status);
const char *veskar_v1_track02_level_transition_status_name(int status);

// 1 with the one route of the level; 0 when none or several match; -5 when
// the levels are not exactly 0 to count - 1, -4 a level met twice, -3 a
// route of another dungeon, -2 an unusable route, -1 bad input.
int veskar_v1_track02_select_dungeon_route(const VeskarV1Track02DungeonRoute *catalog,
                                           uint64_t count, int dungeon, int level,
                                           VeskarV1Track02DungeonRoute *chosen,
                                           VeskarV1Track02RouteSelection *selection);
// A pending stairs transition to the target route's level: 1 applied; 0
// nothing pending; -2 the source, -3 the target unusable; -4 a target of
// another dungeon or level, or whose entrance lies outside it.
int veskar_v1_track02_apply_level_transition(VeskarV1World *world,
                                             const VeskarV1Track02DungeonRoute *source,
                                             const VeskarV1Track02DungeonRoute *target,
                                             VeskarV1Track02LevelTransition *receipt);
int veskar_v1_track02_apply_level_transition_from_catalog(
    VeskarV1World *world, const VeskarV1Track02DungeonRoute *catalog, uint64_t count,
    VeskarV1Track02LevelTransition *receipt, VeskarV1Track02RouteSelection *source_selection,
    VeskarV1Track02RouteSelection *target_selection);
// No route is built from the disc yet: -4 unless the atlas has the four
// kinds' routes, else -3, with what was asked for kept in the record.
int veskar_v1_track02_build_dungeon_route(const uint8_t *image, uint64_t length, uint64_t position,
                                          int dungeon, int level,
                                          const VeskarV1Track02BitmapAtlas *atlas,
                                          VeskarV1Track02DungeonRoute *out);
int veskar_v1_track02_load_verified_dungeon_route(const uint8_t *image, uint64_t length,
                                                  const char *md5_text, uint64_t position,
                                                  int dungeon,
                                                  const VeskarV1Track02BitmapAtlas *atlas,
                                                  VeskarV1Track02DungeonRoute *out);

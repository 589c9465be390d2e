// Reads and changes of a loaded title B dungeon (rqz_v1_dungeon.h) that the
// rules use: relative positions, squares with the map-edge rule, stairs
// exits and level changes, thing lists, thing records, free records, thing
// moves that keep the first-thing and column tables consistent, the wall
// ornament list, the extended-pool lookup with the dungeon-script
// locations kept there, and two door tables.
//
// Every operation checks its dungeon, map, position and thing against the
// loaded tables: -1 for squares, types, slots, directions and locations;
// 0xFFFE for a missing thing or a list's end; 0xFFFF for no free record;
// null for a missing record; 0 for a failed lookup. The move operations act
// on the current dungeon and its current map and either complete or leave
// the data as it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_dungeon.h"

// Relative positions and squares.
int rqz_v1_dungeon_f0150_get_relative_location_pc34(int direction, int forward, int right, int x, int y, int *out_x,
                                                    int *out_y);
int rqz_v1_dungeon_f0151_get_square_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y);
int rqz_v1_dungeon_f0152_get_relative_square_pc34(const RqzV1Dungeon *dungeon, int map, int direction, int forward,
                                                  int right, int x, int y);
int rqz_v1_dungeon_f0153_get_relative_square_type_pc34(const RqzV1Dungeon *dungeon, int map, int direction,
                                                       int forward, int right, int x, int y);
int rqz_v1_dungeon_get_square_type(const RqzV1Dungeon *dungeon, int map, int x, int y);
int rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y);
int rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(const RqzV1Dungeon *dungeon, int map, int delta, int *x,
                                                              int *y);
int rqz_v1_dungeon_get_wall_ornament_index(const RqzV1Dungeon *dungeon, int map, int index, int *out);

// Thing lists and records.
int rqz_v1_dungeon_get_first_thing(const RqzV1Dungeon *dungeon, int map, int x, int y);
uint16_t rqz_v1_dungeon_f0159_get_next_thing_pc34(const RqzV1Dungeon *dungeon, uint16_t thing);
// The record inside the owned buffer; the outputs are optional.
uint8_t *rqz_v1_dungeon_get_thing_record(const RqzV1Dungeon *dungeon, uint16_t thing, int *type, int *index,
                                         int *size);
uint16_t rqz_v1_dungeon_f0162_get_square_first_object_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y);
// A thing id to recycle when no record is free (the caller's policy).
typedef uint16_t (*RqzV1ReclaimThing)(int type, void *user);
// `type` may carry 0x8000 for junk only: then the last three junk records,
// otherwise kept back, may be handed out too.
uint16_t rqz_v1_dungeon_f0166_get_unused_thing_pc34(RqzV1Dungeon *dungeon, int type, RqzV1ReclaimThing reclaim,
                                                    void *user);

// Moving things (current dungeon, current map).
int rqz_dungeon_square_list_slot(const RqzV1Dungeon *dungeon, int x, int y, int require_things);
int rqz_dungeon_adjust_column_counts(RqzV1Dungeon *dungeon, int x, int delta);
// A negative from_x only inserts, a negative to_x only removes. 0, -1 or -2.
int rqz_dungeon_move_thing_default(uint16_t thing, int from_x, int from_y, int to_x, int to_y);
int rqz_dungeon_move_thing_between_levels_default(uint16_t thing, int from_map, int from_x, int from_y, int to_map,
                                                  int to_x, int to_y);

// Callback interface over the current dungeon and map.
uint16_t rqz_dungeon_get_first_thing_default(int x, int y);
uint16_t rqz_dungeon_get_next_thing_default(uint16_t thing);
uint16_t rqz_dungeon_thing_data_u16_default(uint16_t thing, int offset);
typedef uint16_t (*RqzV1FirstThingFn)(int x, int y);
typedef uint16_t (*RqzV1NextThingFn)(uint16_t thing);
uint16_t rqz_dungeon_get_group(RqzV1FirstThingFn first_thing, RqzV1NextThingFn next_thing, int x, int y);

// The extended pool (type 11) and the dungeon-script locations kept there.
struct RqzV1DsaLocation {
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t bit18;     // per-level form only
    int32_t bits19_23; // per-level form only
    uint16_t actuator;  // 0xFFFF until found
};
int rqz_v1_dungeon_expool_locate_record(const RqzV1Dungeon *dungeon, uint32_t key, const uint8_t **data,
                                        int32_t *size);
int rqz_v1_dungeon_read_le16_at_db11_offset(const RqzV1Dungeon *dungeon, int offset);
int rqz_v1_dungeon_skin_cache_record_lookup(uint32_t key, const uint8_t **data, int32_t *size,
                                            const RqzV1Dungeon *dungeon);
int rqz_v1_dungeon_resolve_dsa_filter_location(const RqzV1Dungeon *dungeon, int map, int per_level,
                                               RqzV1DsaLocation *location);
int rqz_v1_dungeon_resolve_dsa_special_location(const RqzV1Dungeon *dungeon, uint32_t id, RqzV1DsaLocation *location);
int rqz_v1_dungeon_decode_dsa_filter_location(const RqzV1Dungeon *dungeon, uint32_t word, int per_level,
                                              RqzV1DsaLocation *location);
int rqz_v1_dungeon_find_dsa_filter_actuator(const RqzV1Dungeon *dungeon, RqzV1DsaLocation *location);

// Group records and doors.
int rqz_v1_dungeon_get_group_cells_pc34(const uint8_t *record, int length, int *cells);
int rqz_v1_dungeon_get_group_directions_pc34(const uint8_t *record, int length, int *directions);
int rqz_door_get_defense_points(int door_type);
int rqz_door_minimum_attack_power(int door_type);

// Title B's objects on squares: the square's first-thing word, chain
// membership and links, moving an object between squares (with a receipt,
// and the complete move with floor sensors and the square's consequences),
// the floor sensors an object wakes, what teleporters, stairs and open pits
// do to an object, and the object a launching sensor creates.
//
// Every operation refuses (0, null or 0xFFFE) on a missing dungeon, a
// dungeon not in the byte layout, an invalid square or thing, a broken
// chain or a short record, and writes nothing before its checks pass.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_runtime.h"

// The word heading the square's chain; null when the square has no things.
uint8_t *rqz_v1_runtime_square_first_thing_ptr(RqzV1Dungeon *dungeon, int map, int x, int y);
// 1 when the exact thing id (cell bits too) is among the first 128 links.
int rqz_v1_runtime_square_contains_thing(const RqzV1Dungeon *dungeon, uint16_t thing, int map,
                                         int x, int y);
uint16_t rqz_v1_runtime_next_thing(const RqzV1Dungeon *dungeon, uint16_t thing);
// The same without the check of the thing id's range.
uint16_t rqz_v1_runtime_sensor_next_thing(const RqzV1Dungeon *dungeon, uint16_t thing);
// On the runtime's dungeon, else the current one. 1 when written.
int rqz_v1_runtime_set_thing_next(RqzV1Runtime *runtime, uint16_t thing, uint16_t next);
int rqz_v1_runtime_thing_type_is_floor_object(int type);
// The object type of an object thing (types 5-13), -1 when unknown.
int rqz_v1_runtime_object_type_from_thing(const RqzV1Dungeon *dungeon, uint16_t thing);

struct RqzV1ObjectMoveReceipt {
    int32_t valid;
    int32_t thing, source_first, previous, old_next;
    int32_t from_map, from_x, from_y, to_map, to_x, to_y;
    uint32_t hash_before, hash_after;
    RqzV1ObjectInfoReceipt object;
    char text[96];
};
// Moves an object between two different squares, appended at the end of
// the destination's chain with its link 0xFFFE. 1 when moved.
int rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(RqzV1Dungeon *dungeon, uint16_t thing,
                                                        int from_map, int from_x, int from_y,
                                                        int to_map, int to_x, int to_y,
                                                        RqzV1ObjectMoveReceipt *receipt);
// The move with the source's floor sensors (leaving), the destination's
// (arriving) and the destination's consequences. 1 when moved.
int rqz_v1_runtime_f0267_move_original_object(RqzV1Runtime *runtime, uint16_t thing, int from_map,
                                              int from_x, int from_y, int to_map, int to_x,
                                              int to_y);

// The sensors of types 1 and 4 on the object's square (on a wall square,
// the wall sensors of the object's cell). The number of sensors that fired.
int rqz_v1_runtime_process_object_floor_sensors_at(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                   uint16_t thing, int map, int x, int y,
                                                   int entering);
// The wall sensors of kinds 1-3 in the object's cell, when the object is put
// into (added 1) or taken from (0) a wall square. The number that acted.
int rqz_v1_runtime_process_object_wall_sensors_at(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                  uint16_t thing, int map, int x, int y,
                                                  int added);
// Teleporters, stairs going down and open pits carry the object on (at
// most 100 steps); the thing id (its cell) and square it ends on are
// written back. The steps made.
int rqz_v1_runtime_apply_object_consequences_at_square(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                       uint16_t *thing, int cell, int *map, int *x,
                                                       int *y);

struct RqzV1NewObjectReceipt {
    int32_t valid;
    int32_t sensor, sensor_index, sensor_type, sensor_data;
    int32_t object_type, object_subtype, thing;
    int32_t sensor_offset, sensor_size;
    uint32_t sensor_hash;
    RqzV1ObjectInfoReceipt object;
    char text[96];
};
// A launcher's data value as the object it creates: 1 with the thing type
// and subtype, 0 for a value that names nothing.
int rqz_v1_runtime_new_object_launcher_icon_to_object(int value, int *type, int *subtype);
// A free record of type 5, 6 or 10 of at least 4 bytes; 1 with its address
// and index.
int rqz_v1_runtime_find_unused_object_record(RqzV1Dungeon *dungeon, int type, uint8_t **record,
                                             int *index);
// The object a sensor of type 7, 9 or 12 launches, made from a free record
// (link 0xFFFE, subtype, byte 3 zero) but on no square yet. 1 when made.
int rqz_v1_runtime_f0167_new_object_receipt_pc34(RqzV1Dungeon *dungeon, uint16_t sensor,
                                                 RqzV1NewObjectReceipt *receipt);

// Title B's clicks on a wall ornament: the sensors of the clicked side of a
// wall square react to the object in the hand (or to its absence), may
// take it, give one, put it in an alcove or swap it, and send their effect
// to their target square; a switch may turn the wall's sensors round.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// Walks of at most 127 links over a wall square's chain.
// 1 when another sensor of `cell` follows `sensor` before the first thing
// of type 4 or more.
int rqz_v1_runtime_has_later_wall_cell_sensor(const RqzV1Dungeon *dungeon, uint16_t sensor,
                                               int cell);
// The first object (types 5-13) of the cell whose object type is the given
// one (an object of unknown type matches -1): 1 and the thing, else 0 and
// 0xFFFF.
int rqz_v1_runtime_find_wall_cell_object_of_type(const RqzV1Dungeon *dungeon, uint16_t first,
                                                 int cell, int object_type, uint16_t *thing);
// The first object of the chain: 1 and the thing, else 0 and 0xFFFF.
int rqz_v1_runtime_find_first_square_object(const RqzV1Dungeon *dungeon, uint16_t first,
                                            uint16_t *thing);
// Links `previous` to the sensor's successor and frees the sensor's record.
// 1 when done; 0 for a sensor that is no sensor or is `previous`, or a
// missing record.
int rqz_v1_runtime_remove_wall_sensor_after_previous(RqzV1Dungeon *dungeon, uint16_t previous,
                                                     uint16_t sensor);

// The click itself: `object_type` is the hand object's type (-1 for an
// empty hand) when `hand` is null; with a hand word the sensors may change
// it. 1 when any sensor fired, 0 otherwise (also for a square that is not a
// wall with things, or a side outside 0-3).
int rqz_v1_runtime_trigger_wall_ornament_click_core(RqzV1Runtime *runtime, int x, int y, int side,
                                                    int object_type, uint16_t *hand);
int rqz_v1_runtime_trigger_wall_ornament_click(RqzV1Runtime *runtime, int x, int y, int side,
                                               int object_type);
int rqz_v1_runtime_trigger_wall_ornament_click_ex(RqzV1Runtime *runtime, int x, int y, int side,
                                                  uint16_t *hand);
// With the leader's hand (0 counts as empty), written back afterwards; 0
// without an installed party.
int rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(RqzV1Runtime *runtime, int x, int y,
                                                            int side);

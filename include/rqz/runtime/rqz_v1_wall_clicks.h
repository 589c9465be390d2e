// Title B's clicks on a wall ornament: the sensors of the clicked side of a
// wall square react to the object in the hand (or to its absence), may
// take it, give one, put it in an alcove or swap it, and send their effect
// to their target square; a switch may turn the wall's sensors round.
#pragma once
#include <cstdint>

#include "rqz_v1_runtime.h"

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

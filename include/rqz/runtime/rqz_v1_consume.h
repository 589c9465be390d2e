// Title B's eating and drinking: the object in the leader's hand dropped
// on a champion's mouth. Each returns 1 when the object was consumed, else
// 0 with nothing changed.
#pragma once

#include "rqz/runtime/rqz_v1_runtime.h"

// A water flask (potion type 15).
int rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(RqzV1Runtime *runtime, int champion);
// A waterskin (junk subtype 1) with at least one charge.
int rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(RqzV1Runtime *runtime, int champion);
// A potion of type 3, 6-14, 19 or 20.
int rqz_v1_runtime_consume_potion_from_leader_hand_pc34(RqzV1Runtime *runtime, int champion);
// Junk whose icon is 168-175.
int rqz_v1_runtime_consume_food_from_leader_hand_pc34(RqzV1Runtime *runtime, int champion);

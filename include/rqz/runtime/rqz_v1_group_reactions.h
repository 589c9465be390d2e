// Title B's creature groups acting on their timers: the reaction to danger
// (type 29), to being disturbed (30), to the party beside them (31), and
// the re-think that makes them wander, approach, flee or attack (37),
// with the turning and target helpers of the active-group table, the
// blocked-destination and sight tests, and the scheduling of the attack
// events (the attacks themselves belong to the creature attack rules).
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// The group events of the timeline's dispatch (types 29, 30, 31, 37).
void rqz_v1_runtime_apply_group_event(RqzV1Runtime *runtime, const RqzV1DispatchRecord *record);

void rqz_v1_runtime_set_active_group_direction_creature(RqzV1Runtime *runtime, uint16_t group,
                                                        uint8_t *record, int map, int x, int y,
                                                        int direction, int creature,
                                                        uint64_t count_and_flag);
void rqz_v1_runtime_set_active_group_direction_group(RqzV1Runtime *runtime, uint16_t group,
                                                     uint8_t *record, int map, int x, int y,
                                                     int direction, int count, int partner_rule);
void rqz_v1_runtime_set_active_group_direction_all(RqzV1Runtime *runtime, uint16_t group,
                                                   uint8_t *record, int map, int x, int y,
                                                   int direction);
void rqz_v1_runtime_set_active_group_target(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                            int y, int target_x, int target_y);
void rqz_v1_runtime_turn_active_group_toward_attack(RqzV1Runtime *runtime, uint16_t group,
                                                    uint8_t *record, int map, int x, int y,
                                                    int direction, int count, int partner_rule);
// 1 when a creature with these attributes may not enter the square.
int rqz_v1_runtime_f0202_destination_is_blocked(const RqzV1Dungeon *dungeon, int map, int x,
                                                int y, int attributes);
// 1 when the map's list of creature types (behind its squares) holds it.
int rqz_v1_runtime_creature_is_allowed_on_map(const RqzV1Dungeon *dungeon, int creature_type,
                                              int map);
// The context is the runtime; squares outside the party's level block.
int rqz_v1_runtime_f0199_square_blocks_view(int x, int y, void *context);
// Events 38 + index for the group's creatures, from the last to the first,
// all at the next tick; the number added.
int rqz_v1_runtime_schedule_c38_attack_events(RqzV1Runtime *runtime, int map, int x, int y,
                                              int creature_type, int behaviour);

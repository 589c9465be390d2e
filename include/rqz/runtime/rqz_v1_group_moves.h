// Title B's creature group movement: moving a group's thing between
// squares and maps, appending things and creating a square's first-thing
// entry, what an open pit or teleporter does to a group (falls with damage,
// teleports, or waits five ticks for a free square), the death-support
// steps (active entry clearing and compaction, unlinking, packing a dead
// creature out of its group), the creature floor sensors, the movement
// sound, the potion subtype and the explosion-advance event.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// 1 when moved (0 also for the same square); the floor sensors run on both
// squares.
int rqz_v1_runtime_move_group_thing_to_square(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                              uint16_t group, int from_map, int from_x,
                                              int from_y, int to_map, int to_x, int to_y);
int rqz_v1_runtime_append_thing_to_square_tail(RqzV1Dungeon *dungeon, uint16_t thing, int map,
                                               int x, int y);
// The square's first-thing entry; with `create`, a square without things
// first gets one holding `thing`. Null for an invalid square, a dungeon not
// in the byte layout, or no spare entry.
uint8_t *rqz_v1_runtime_create_square_first_thing_ptr(RqzV1Dungeon *dungeon, int map, int x,
                                                      int y, uint16_t thing, int create);
// Takes the group off its square and queues its return at (map, x, y) five
// ticks later (type 61 when audible, else 60). 1 when queued.
int rqz_v1_runtime_schedule_move_group_event(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                             int y, int audible);
int rqz_v1_creature_movement_sound(int creature_type);  // -1 silent
void rqz_v1_runtime_request_creature_movement_sound(RqzV1Runtime *runtime, int creature_type,
                                                    int x, int y);

struct RqzV1GroupTeleporter {
    int32_t target_x, target_y, target_map, rotation, absolute, audible;
};
int rqz_v1_runtime_decode_group_teleporter_at_square(const RqzV1Dungeon *dungeon, int map, int x,
                                                     int y, int square_value,
                                                     RqzV1GroupTeleporter *teleporter,
                                                     int *scope);
// The pit and teleporter chain (at most 100 steps); the steps made.
int rqz_v1_runtime_apply_group_consequences_at_square(RqzV1Runtime *runtime, uint16_t group,
                                                      int *map, int *x, int *y, int *alive);
// 0 nothing done, 1 creatures hurt (some may have died), 2 the group died.
int rqz_v1_runtime_apply_group_fall_damage(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                           int y);

void rqz_v1_runtime_clear_active_group_state(RqzV1Runtime *runtime, uint16_t group, int map,
                                             int x, int y);
void rqz_v1_runtime_compact_active_group_state_after_kill(RqzV1Runtime *runtime, uint16_t group,
                                                          int map, int x, int y, int killed,
                                                          int count);
int rqz_v1_runtime_unlink_group_thing_from_square(RqzV1Dungeon *dungeon, uint16_t group, int map,
                                                  int x, int y);
// Takes creature `creature` out of its group. The last one drops the
// group's possessions on random cells of the square (drawn from `rng`, or
// from a generator seeded by the square and tick when null) and frees the
// whole group and its active entry. 1 when done, 0 refused with nothing
// changed.
int rqz_v1_runtime_pack_dead_group_creature(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                            int y, int creature, uint32_t *rng);

void rqz_v1_runtime_process_group_creature_floor_sensors_at(RqzV1Runtime *runtime, uint16_t group,
                                                            int map, int x, int y, int arriving);

int rqz_v1_runtime_potion_projectile_subtype(const RqzV1Runtime *runtime, uint16_t thing,
                                             int *power);
struct RqzV1ExplosionAdvanceRequest {
    int32_t kind, slot, map, x, y, byte8, byte9;
    uint32_t time;
};
// The slot of the queued type-25 event, or -1.
int rqz_v1_runtime_schedule_explosion_advance_event(RqzV1Runtime *runtime,
                                                    const RqzV1ExplosionAdvanceRequest *request);

// The fixed possessions a dead creature drops, handed to the world core's
// drop resolver: a reserved record of the drop's type, then published on
// the square. A failed publication frees the record and refuses later
// reservations.
struct Tk1V1FixedPossessionDrop;
struct RqzV1FixedDropContext {
    RqzV1Runtime *runtime;
    RqzV1Dungeon *dungeon;
    int32_t map, x, y;
    int32_t failed;
    uint16_t reserved;  // 0xFFFF none
};
int rqz_reserve_fixed_drop(void *context, const Tk1V1FixedPossessionDrop *request);
void rqz_publish_fixed_drop(void *context, const Tk1V1FixedPossessionDrop *request);

// What a square-state event (timeline kind 11: square, cell in w5, event
// type in w6, effect 0 set / 1 clear / 2 toggle in w7) does on a corridor
// or a wall: texts shown and hidden, creature generators triggered, wall
// gates and countdowns, projectile launchers, steal experience, further
// remote effects, sensor rotation and the end of the game. Beside them the
// launch itself (a projectile published all or nothing) and the scheduling
// of a projectile's move, which keeps the projectiles' stored event indexes
// pointing at their events.
//
// Every handler checks the decoded records it relies on against their
// stored forms; a disagreement cancels the event.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

struct Tk1SensorEvaluation;

// Corridor event (w6 5). 1 when a text was handled or a generator reported
// success; 0 and nothing changed for a bad square, effect or preflight.
int orch_dispatch_corridor_event_f0245_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                              Tk1TickResult *result);
// 1 when the generator sensors and texts of the list starting at the
// first-thing entry `first_thing_index` agree with their stored records and
// the list ends within 64 things.
int orch_f0245_preflight_corridor_owner_compat(const Tk1World *world, int32_t first_thing_index);
// 1 when the decoded sensor agrees with its stored record in every field.
int orch_f0245_sensor_source_bound_compat(const Tk1DungeonThings *things, int32_t sensor_index);
// Writes bit 0 of the stored text record's third byte; nothing for a bad
// index.
void orch_f0245_write_raw_text_visible_compat(Tk1DungeonThings *things, int32_t text_index,
                                              int visible);

// Wall event (w6 6). 1 when something changed.
int orch_dispatch_wall_event_f0248_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                          Tk1TickResult *result);
// The element type 0-6 of the square, -1 for a bad square.
int orch_f0248_target_square_type_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y);

// The three launcher families, for the sensor at `sensor_index` lying in
// `sensor_cell` of the event's square. 1 when a projectile was launched or
// the sensor disabled.
int orch_f0248_consume_explosion_launcher_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                 int32_t sensor_index, int32_t sensor_cell);
int orch_f0248_consume_square_object_launcher_compat(Tk1World *world,
                                                     const Tk1TimelineEvent *event,
                                                     int32_t sensor_index, int32_t sensor_cell);
int orch_f0248_consume_new_object_launcher_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                  int32_t sensor_index, int32_t sensor_cell);
// The weapon or junk a launcher makes for an object icon (4-7 count as 4).
// 1 and the new thing (cell 0); 0 and 0xFFFF for an icon without an object
// or no free record.
int orch_f0248_allocate_new_launcher_object_compat(Tk1World *world, int32_t icon,
                                                   uint16_t *out_thing);

// Steal experience for the leader (300 in skill 8), with emissions 21 when
// a level is gained and 3 always. 1 when awarded.
int orch_f0248_award_steal_skill_xp_compat(Tk1World *world, int32_t event_cell,
                                           Tk1TickResult *result);
// The kind-11 event of a fired remote sensor aimed at event types 6-10.
// The timeline's answer, 0 when not scheduled.
int orch_f0248_schedule_remote_effect_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                             const Tk1SensorEvaluation *evaluation);

// Creates the projectile of a launch with its dungeon thing and schedules
// its first move. All or nothing: on failure the projectile list, the
// timeline and the thing pool are as they were. 1 and the slot.
int orch_f0248_publish_launcher_projectile_f0212_compat(Tk1World *world,
                                                        const Tk1ProjectileRequest *request,
                                                        int32_t *out_slot);
// Inserts a projectile move event (w6 the projectile) and keeps the stored
// event indexes of the projectile things in step: those at or after the new
// event's position move up by one, the moved projectile takes the position.
// 1 when scheduled; 0 when refused (nothing changed) or when the stored
// projectile array is shorter than the decoded one (the event stays).
int orch_schedule_projectile_move_f0219_compat(Tk1World *world, int32_t projectile,
                                               const Tk1TimelineEvent *event);

// 1 when the square's first door thing agrees with its stored record; 0
// otherwise or with no such door among the first 64 things.
int orch_f0245_f0248_door_source_bound_compat(const Tk1World *world, int32_t map, int32_t x,
                                              int32_t y);

// Title B's party movement: the step with its stamina cost, the destination
// test, the chain of pits and teleporters after a move, the stairs, climbing
// down, the floor sensors the party passes, turning and the leader, and the
// teleporter's turn of the party. Every operation works on the runtime's own
// dungeon and changes the runtime in place; the dispatch record is what the
// game view learns of a move.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/world/tk1_input_queue.h"

struct RqzV1InputDispatch {
    int32_t command, queue_turned, queue_moved, queue_deferred, queue_taken, queue_counter;
    int32_t runtime_changed, unsupported, groups_reload_failed;
    int32_t step_requested, attempted, applied;
    int32_t blocked, blocked_by_door, blocked_by_fake_wall, blocked_by_group;
    int32_t bump_reaction_scheduled;
    int32_t destination_x, destination_y, destination_square_type, destination_square_value,
        destination_door_state;
    int32_t movement_cooldown;
    int32_t stairs_taken, stairs_up;
    int32_t fell, pit_open_bit, champions_hurt_by_falls, total_fall_damage, fall_wounds;
    int32_t teleported, teleporter_open_bit, teleporter_scope, teleporter_absolute,
        teleporter_rotation, teleporter_audible, target_x, target_y, target_map;
    int32_t chain_steps, chain_limit_reached, teleports, falls;
    int32_t leave_pass, arrival_pass;
    int32_t sensors_triggered, sensor_events_queued, sensor_sounds;
    int32_t last_sensor_kind, last_sensor_data, last_sensor_effect, last_sensor_target_x,
        last_sensor_target_y, last_sensor_target_cell, last_event_type;
    int32_t map_before, map_after, level_changed, new_level;
    int32_t from_x, from_y, from_facing, to_x, to_y, to_facing;
};

struct RqzV1MovementStep {
    int32_t command;
    int32_t queue_turned, queue_moved, queue_deferred, queue_taken, queue_counter;
    int32_t step_requested, attempted;
    int32_t applied, blocked, destination_test_called, unsupported;
    int32_t from_x, from_y, from_facing;
    int32_t destination_x, destination_y;
    int32_t to_x, to_y, to_facing, changed;
    int32_t movement_cooldown;
    int32_t champions_processed;
    int32_t stamina_cost[4];
    int32_t exhaustion_damage[4];
};
static_assert(sizeof(RqzV1MovementStep) == 31 * 4);

typedef int (*RqzV1BlockedTest)(RqzV1Runtime *runtime, int x, int y, void *user);

// Commands 3 forward, 4 right, 5 backward, 6 left: 1 for a step (moved or
// blocked), 0 for any other command, -1 without a runtime.
int rqz_v1_movement_command_step_runtime_apply_pc34_compat(RqzV1Runtime *runtime, int command,
                                                           RqzV1BlockedTest blocked, void *user,
                                                           RqzV1MovementStep *step);
// One command taken from the queue (the gate and the blocked direction
// as the queue takes them), the queue's answer copied into the step, and
// the step applied when a command was taken: 1 taken, 0 not, -1 for a null
// runtime or queue or a step that failed.
int rqz_v1_movement_command_step_runtime_process_queue_pc34_compat(
    RqzV1Runtime *runtime, Tk1V1InputCommandQueue *queue, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1BlockedTest blocked,
    void *user, RqzV1MovementStep *step);
// Names the original routines the movement step follows; diagnostic only.
const char *rqz_v1_movement_command_step_runtime_source_evidence_pc34_compat(void);

// A champion's portrait as the view draws it: 32 x 29 pixels, 128 bytes a
// row, with the name and title.
struct RqzV1ChampionPortraitRenderSource {
    const uint8_t *portrait;
    int32_t bytes, width, height, row_bytes;
    int32_t champion, leader;
    const char *name, *title;
};
// 0, or -1 (source cleared, champion -1) for a champion the party lacks.
int rqz_v1_runtime_select_champion_portrait_render_source(const RqzV1Runtime *runtime,
                                                          int champion,
                                                          RqzV1ChampionPortraitRenderSource *source);

// 1 blocked, 0 free (the `user` form fits RqzV1BlockedTest).
int rqz_v1_runtime_party_destination_is_blocked(RqzV1Runtime *runtime, int x, int y);
int rqz_v1_runtime_party_destination_is_blocked_test(RqzV1Runtime *runtime, int x, int y,
                                                     void *user);

// The pits and teleporters that carry the party on after an applied move.
void rqz_v1_runtime_apply_destination_chain(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch);
// When the party stands on the square a pit or teleporter opened under.
void rqz_v1_runtime_apply_open_square_party_consequences(RqzV1Runtime *runtime);
// 1 when the party took the stairs it stands on.
int rqz_v1_runtime_take_current_stairs(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch);
// 1 moved into the pit ahead, 0 not a pit or a group there, -1 no party or dungeon.
int rqz_v1_runtime_perform_climb_down_action(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch);
void rqz_v1_runtime_apply_party_floor_sensor_consequences(RqzV1Runtime *runtime,
                                                          RqzV1InputDispatch *dispatch);
void rqz_v1_runtime_apply_party_turn_floor_sensor_add_consequences(RqzV1Runtime *runtime,
                                                                   RqzV1InputDispatch *dispatch);
void rqz_v1_runtime_process_party_floor_sensors_at_level(RqzV1Runtime *runtime, int map, int x,
                                                         int y, int present, int turning,
                                                         RqzV1InputDispatch *dispatch);
// The first sensor of the cell (any cell for -1) moves behind the last one
// of the run that its next one starts: A, B, C becomes B, C, A. 1 when it
// moved.
int rqz_v1_runtime_rotate_wall_cell_sensors(RqzV1Dungeon *dungeon, int map, int x, int y, int cell);
// Steal experience: every living champion shares 300, or the leader alone
// gets 300 with `single`.
void rqz_v1_runtime_add_party_steal_skill_experience(RqzV1Runtime *runtime, int single);
// 0, or -1 for a direction above 3.
int rqz_v1_runtime_rotate_party(RqzV1Runtime *runtime, int direction);
int rqz_v1_runtime_set_leader(RqzV1Runtime *runtime, int champion);
// Every active group leaves the table with its cells, direction and
// behaviour written back into its record; the number removed, or -1,
// writing nothing, when any record changed behind its receipt.
int rqz_v1_runtime_f0194_remove_all_active_groups_pc34(RqzV1Runtime *runtime);

struct RqzV1TeleporterInput {
    int32_t x, y, map, rotation, absolute, extra;
};
struct RqzV1TeleporterPartyReceipt {
    int32_t old_x, old_y, old_map, old_direction, new_x, new_y, new_map, new_direction, absolute,
        extra, changed;
};
int rqz_v1_teleporter_rotation_apply_party_pc34_compat(RqzV1Runtime *runtime,
                                                       const RqzV1TeleporterInput *teleporter,
                                                       RqzV1TeleporterPartyReceipt *receipt);

// The teleporter's turn of other things, and the cell and packed two-bit
// helpers.
int rqz_v1_teleporter_rotation_thing_cell_pc34_compat(uint16_t thing);
uint16_t rqz_v1_teleporter_rotation_thing_with_cell_pc34_compat(uint16_t thing, int cell);
int rqz_v1_teleporter_rotation_pack_values_pc34_compat(int a, int b, int c, int d);
int rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(int packed, int index);

struct RqzV1TeleporterGroupInput {
    int32_t count_index;  // creatures less one, 0-3
    int32_t profile_flags;
    int32_t directions;  // two bits a creature, creature 0 lowest
    int32_t cells;       // 255: one creature in the centre
    int32_t behaviour;
    int32_t added_delay;
    int32_t group_map, party_map;
};
struct RqzV1TeleporterGroupResult {
    int32_t directions, cells, delay, absolute;
};
int rqz_v1_teleporter_rotation_apply_group_pc34_compat(const RqzV1TeleporterInput *teleporter,
                                                       const RqzV1TeleporterGroupInput *group,
                                                       RqzV1TeleporterGroupResult *result);
struct RqzV1TeleporterProjectileResult {
    int32_t thing, zero, direction, absolute;
};
int rqz_v1_teleporter_rotation_apply_projectile_pc34_compat(
    const RqzV1TeleporterInput *teleporter, uint16_t thing, int direction,
    RqzV1TeleporterProjectileResult *result);
struct RqzV1TeleporterObjectResult {
    int32_t thing, zero, rotated, skipped;
};
// Mode -2 leaves the thing as it is.
int rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(const RqzV1TeleporterInput *teleporter,
                                                             uint16_t thing, int mode,
                                                             RqzV1TeleporterObjectResult *result);

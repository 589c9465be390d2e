// Title A's smooth-movement pieces: the sub-square position model, the
// camera, and the bridge that starts the camera from title A's movement tick.
//
// The camera does not interpolate yet: every start snaps it to its target,
// so its offsets and turn pan stay 0 and its facing is the party's.
//
// The bridge reads three records of title A's world core: the party movement
// pipeline, the result of its last tick and the world's party placement.
// This library cannot see them, so the bridge takes the fields it reads as
// the three small records below; the game view fills them from the real
// records after every movement tick (while GLIMMERAK_TK1_V2_PHASE5 is set)
// and passes none of them while no title A world runs, which the bridge
// answers with 0 ("nothing started").
#pragma once
#include <cstdint>

// ---- position model ---------------------------------------------------------

struct Tk1V2Position {
    uint16_t x;  // square x 256, then carries of the sub-position
    uint16_t y;
    int16_t sub_x;  // 0-255 after every step
    int16_t sub_y;
    uint16_t facing;     // 0-7
    uint16_t moved;      // set by a step; a further step waits until it is cleared
    int32_t step_ms;     // milliseconds of the last step
    uint16_t display_x;  // coordinate + sub-position
    uint16_t display_y;
};

struct Tk1V2MoveSpeed {
    int32_t units_per_second;
    int32_t base_step;
};

void tk1_v2_pos_init(Tk1V2Position *pos, int32_t x, int32_t y, int32_t facing);
uint16_t tk1_v2_get_x(const Tk1V2Position *pos);  // coordinate + sub-position; 0 for none
uint16_t tk1_v2_get_y(const Tk1V2Position *pos);
void tk1_v2_set_subpixel(Tk1V2Position *pos, int32_t sub_x, int32_t sub_y);  // each clamped 0-255
// direction 0-7: east, south-east, south, south-west, west, north-west,
// north, north-east (taken mod 8; a negative one moves nowhere). Only with a
// speed, ms > 0 and the moved flag clear.
void tk1_v2_move_step(Tk1V2Position *pos, const Tk1V2MoveSpeed *speed, int32_t direction,
                      int32_t ms);
void tk1_v2_turn(Tk1V2Position *pos, int32_t delta);  // +1 or -1; anything else nothing
int tk1_v2_has_moved(const Tk1V2Position *pos);
// A sub-position at or below 15 becomes 0; above 240 becomes 0 and carries
// 1. 1 when either axis matched one of those rules.
int tk1_v2_snap_to_grid(Tk1V2Position *pos);
// True outside the grid or on a grid byte above 0 (signed); the grid is
// column by column: byte x * height + y.
int tk1_v2_collides_at(int32_t x, int32_t y, const uint8_t *grid, int32_t width, int32_t height);

// ---- camera -----------------------------------------------------------------

struct Tk1V2CameraPoint {
    int32_t x;
    int32_t y;
};

struct Tk1V2CameraState {
    Tk1V2CameraPoint start;
    Tk1V2CameraPoint current;
    Tk1V2CameraPoint target;
    Tk1V2CameraPoint spare;
    int16_t facing;  // 0-7
    int16_t start_facing;
    int16_t target_facing;
    int16_t reserved;
    int32_t turn_pan_x;
    int32_t active;
    int32_t pan_active;
};

void tk1_v2_camera_init(Tk1V2CameraState *camera, const Tk1V2Position *pos);
void tk1_v2_camera_begin_move(Tk1V2CameraState *camera, const Tk1V2Position *pos);
void tk1_v2_camera_begin_turn(Tk1V2CameraState *camera, int32_t unused, int32_t new_facing);
void tk1_v2_camera_begin_turn_pan(Tk1V2CameraState *camera, int32_t unused, int32_t new_facing);
void tk1_v2_camera_tick(Tk1V2CameraState *camera, uint32_t now_ms);
int tk1_v2_camera_is_active(const Tk1V2CameraState *camera);
int32_t tk1_v2_camera_interpolated_facing(const Tk1V2CameraState *camera);  // 0-7, not degrees
int32_t tk1_v2_camera_offset_x(const Tk1V2CameraState *camera);
int32_t tk1_v2_camera_offset_y(const Tk1V2CameraState *camera);
int32_t tk1_v2_camera_turn_pan_offset_x(const Tk1V2CameraState *camera);
int32_t tk1_v2_camera_turn_pan_offset_y(const Tk1V2CameraState *camera);      // always 0
int32_t tk1_v2_camera_horizontal_pan_offset(const Tk1V2CameraState *camera);  // always 0

// ---- bridge from the movement tick --------------------------------------------

// Of the movement pipeline: the square of the last successful step and its
// two tick counters.
struct Tk1V2BridgePipeline {
    int32_t last_step_x;
    int32_t last_step_y;
    uint64_t tick_count;
    uint64_t last_step_tick;
};

// Of the pipeline's result for one tick; flags 0 or 1.
struct Tk1V2BridgeTickResult {
    int32_t movement_event;  // a command stepped, turned or relocated the party, not blocked
    int32_t blocked;
    int32_t stepped;
    int32_t relocated_by_level;
    int32_t relocated_by_square;
    int32_t party_moved;  // stepped or relocated
    int32_t turned;
    int32_t place_changed;  // place or facing rewritten by the tick
};

// Of the world: the party's placement as the movement tick left it.
struct Tk1V2BridgeWorld {
    int32_t party_map;
    int32_t party_x;
    int32_t party_y;
    int32_t party_facing;  // 0-3
};

struct Tk1V2CameraBridgeReceipt {
    int32_t movement_event;
    int32_t party_moved;
    int32_t turned;
    int32_t blocked;
    int32_t reserved[3];
    int32_t last_step_x;
    int32_t last_step_y;
    uint64_t pipeline_tick_count;
    uint64_t pipeline_last_step_tick;
    int32_t place_changed;
    int32_t source_locked;
    int32_t presentation_only;
    const char *source_anchor;  // the bridge's source-evidence text
};

// 1 when the camera was started: snapped to the party (x and y x 256 and
// its facing) after a step or relocation, or turned to its facing (with the
// pan when pan is set). 0 without a tick result, world or camera, for a
// blocked tick or one without a movement event. The receipt, when given, is
// filled in every case.
int tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_ex_pc34(
    const Tk1V2BridgePipeline *pipeline, const Tk1V2BridgeTickResult *tick,
    const Tk1V2BridgeWorld *world, Tk1V2CameraState *camera, uint32_t now_ms, int pan,
    Tk1V2CameraBridgeReceipt *receipt);
int tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_pc34(const Tk1V2BridgePipeline *pipeline,
                                                                const Tk1V2BridgeTickResult *tick,
                                                                const Tk1V2BridgeWorld *world,
                                                                Tk1V2CameraState *camera,
                                                                uint32_t now_ms,
                                                                Tk1V2CameraBridgeReceipt *receipt);
const char *tk1_v2_phase5_runtime_bridge_source_evidence_pc34(void);

/*
 * Models the party position in fixed-point coordinates and keeps a camera that jumps straight to
 * it. Position functions step, turn and snap a Tk1V2Position; camera functions copy such a
 * position or a facing into a Tk1V2CameraState, with start, current and target equal. The bridge
 * joins the two: after a movement tick it builds a position from the world and snaps or turns the
 * camera. Nothing is animated over time, so the camera tick has no work to do.
 */
#include "tk1v2/tk1_v2_camera.h"

#include <cstring>

namespace {

const char kBridgeEvidence[] =
    "tk1 V2 camera bridge (PC 3.4): started from the V1 movement tick after the rules ran; a "
    "step or relocation snaps the camera to the party square x 256, a turn to the party facing; "
    "a blocked tick starts nothing (COMMAND.C:2045-2155 movement commands stay V1)";

// The second step lifts negative remainders: -1 gives -1 + 8 = 7, and 9 gives 1.
int32_t wrap8(int32_t v) { return ((v % 8) + 8) % 8; }

// Rounds down, where plain division would round toward zero: -1 gives -1, -256 gives -1 and -257
// gives -2. carry needs this to leave a remainder of 0 to 255.
int64_t floor_div256(int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

// Moves a sub-position that left 0-255 back into range, carrying whole
// units into the coordinate.
void carry(int64_t sub, uint16_t *coordinate, int16_t *sub_out) {
    // A sub-position of 300 carries 1 and leaves 44; -10 carries -1 and leaves 246. The 16-bit
    // coordinate wraps round at either end.
    const int64_t c = floor_div256(sub);
    *coordinate = (uint16_t)(*coordinate + c);
    *sub_out = (int16_t)(sub - c * 256);
}

void snap_camera(Tk1V2CameraState *camera, const Tk1V2Position *pos) {
    // Also clears active and the pan fields, so a snap ends whatever was in progress. Without a
    // position the camera stays all zero.
    std::memset(camera, 0, sizeof *camera);
    if (!pos) return;
    const Tk1V2CameraPoint p = {tk1_v2_get_x(pos), tk1_v2_get_y(pos)};
    // With start equal to current, both camera offsets read 0 right after a snap.
    camera->start = p;
    camera->current = p;
    camera->target = p;
    camera->spare = p;
    camera->facing = (int16_t)pos->facing;
    camera->start_facing = (int16_t)pos->facing;
    camera->target_facing = (int16_t)pos->facing;
}

// Changes only facing and pan; the camera points stay where the last snap put them. All three
// facings are set alike, so no part of the turn is left to play out.
void turn_camera(Tk1V2CameraState *camera, int32_t new_facing) {
    if (!camera) return;
    const int16_t f = (int16_t)wrap8(new_facing);
    camera->facing = f;
    camera->start_facing = f;
    camera->target_facing = f;
    camera->turn_pan_x = 0;
    camera->active = 0;
    camera->pan_active = 0;
}

}  // namespace

// ---- position model ---------------------------------------------------------

void tk1_v2_pos_init(Tk1V2Position *pos, int32_t x, int32_t y, int32_t facing) {
    if (!pos) return;
    std::memset(pos, 0, sizeof *pos);
    // Square 3 is stored as 768. The 16-bit field holds squares 0 to 255, and 256 would wrap to 0.
    pos->x = (uint16_t)(x * 256);
    pos->y = (uint16_t)(y * 256);
    pos->facing = (uint16_t)facing;
    // Kept as the original sets it: the display starts at the square
    // number, not at its 1/256 coordinate, until the first step.
    pos->display_x = (uint16_t)x;
    pos->display_y = (uint16_t)y;
}

uint16_t tk1_v2_get_x(const Tk1V2Position *pos) {
    return pos ? (uint16_t)(pos->x + pos->sub_x) : 0;
}

uint16_t tk1_v2_get_y(const Tk1V2Position *pos) {
    return pos ? (uint16_t)(pos->y + pos->sub_y) : 0;
}

void tk1_v2_set_subpixel(Tk1V2Position *pos, int32_t sub_x, int32_t sub_y) {
    if (!pos) return;
    // Clamps to 0-255 and does not carry into the coordinate, unlike tk1_v2_move_step. The display
    // position is left as it was.
    pos->sub_x = (int16_t)(sub_x < 0 ? 0 : (sub_x > 255 ? 255 : sub_x));
    pos->sub_y = (int16_t)(sub_y < 0 ? 0 : (sub_y > 255 ? 255 : sub_y));
}

void tk1_v2_move_step(Tk1V2Position *pos, const Tk1V2MoveSpeed *speed, int32_t direction,
                      int32_t ms) {
    // The moved flag allows one step per position; in this code only tk1_v2_pos_init clears it
    // again.
    if (!pos || !speed || ms <= 0 || pos->moved) return;
    static const int8_t kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int8_t kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int32_t d = direction % 8;
    // A negative remainder, as from direction -1, gives no displacement, though the step is still
    // marked as done below.
    const int32_t dx = d < 0 ? 0 : kDx[d];
    const int32_t dy = d < 0 ? 0 : kDy[d];
    const int32_t base = speed->base_step > 0 ? speed->base_step : 0;
    // The time share is cut to whole units: 50 ms at 512 units per second is 25.6, so 25 are added
    // to the base step. From a sub-position of 250 that makes 275, which carries 1 and leaves 19.
    // A diagonal applies the full step on both axes.
    const int64_t step = (int64_t)base + (int64_t)ms * speed->units_per_second / 1000;
    carry((int64_t)pos->sub_x + step * dx, &pos->x, &pos->sub_x);
    carry((int64_t)pos->sub_y + step * dy, &pos->y, &pos->sub_y);
    pos->step_ms = ms;
    pos->moved = 1;
    pos->display_x = tk1_v2_get_x(pos);
    pos->display_y = tk1_v2_get_y(pos);
}

void tk1_v2_turn(Tk1V2Position *pos, int32_t delta) {
    // Only single eighth-turns are accepted. Facing 7 plus 1 wraps to 0, and 0 minus 1 wraps to 7.
    if (!pos || (delta != 1 && delta != -1)) return;
    pos->facing = (uint16_t)wrap8((int32_t)pos->facing + delta);
}

int tk1_v2_has_moved(const Tk1V2Position *pos) { return (pos && pos->moved) ? 1 : 0; }

int tk1_v2_snap_to_grid(Tk1V2Position *pos) {
    if (!pos) return 0;
    int snapped = 0;
    uint16_t *coords[2] = {&pos->x, &pos->y};
    int16_t *subs[2] = {&pos->sub_x, &pos->sub_y};
    for (int axis = 0; axis < 2; ++axis) {
        // Sub-positions up to 15 fall back to 0, those above 240 go up to the next unit, and 16 to
        // 240 stay. A value already at 0 also counts as snapped, so 1 does not prove that
        // something changed.
        if (*subs[axis] <= 15) {
            *subs[axis] = 0;
            snapped = 1;
        } else if (*subs[axis] > 240) {
            *subs[axis] = 0;
            *coords[axis] = (uint16_t)(*coords[axis] + 1);
            snapped = 1;
        }
    }
    pos->display_x = tk1_v2_get_x(pos);
    pos->display_y = tk1_v2_get_y(pos);
    return snapped;
}

int tk1_v2_collides_at(int32_t x, int32_t y, const uint8_t *grid, int32_t width, int32_t height) {
    // A missing grid and every position outside it count as solid.
    if (x < 0 || y < 0 || !grid || x >= width || y >= height) return 1;
    // Cells are stored column by column: with a height of 32, x = 2 and y = 5 is index 69. The
    // byte is read as signed, so 1 to 127 block while 0 and 128 to 255 do not.
    return (int8_t)grid[(int64_t)x * height + y] > 0 ? 1 : 0;
}

// ---- camera -----------------------------------------------------------------

void tk1_v2_camera_init(Tk1V2CameraState *camera, const Tk1V2Position *pos) {
    if (camera) snap_camera(camera, pos);
}

void tk1_v2_camera_begin_move(Tk1V2CameraState *camera, const Tk1V2Position *pos) {
    if (camera) snap_camera(camera, pos);
}

void tk1_v2_camera_begin_turn(Tk1V2CameraState *camera, int32_t, int32_t new_facing) {
    turn_camera(camera, new_facing);
}

// Takes the same path as the plain turn: the facing changes at once and no pan is started.
void tk1_v2_camera_begin_turn_pan(Tk1V2CameraState *camera, int32_t, int32_t new_facing) {
    turn_camera(camera, new_facing);
}

void tk1_v2_camera_tick(Tk1V2CameraState *, uint32_t) {}

int tk1_v2_camera_is_active(const Tk1V2CameraState *camera) {
    // snap_camera and turn_camera both leave active at 0, so this reports 0 after either of them.
    return (camera && camera->active) ? 1 : 0;
}

int32_t tk1_v2_camera_interpolated_facing(const Tk1V2CameraState *camera) {
    return camera ? camera->facing : 0;
}

int32_t tk1_v2_camera_offset_x(const Tk1V2CameraState *camera) {
    return camera ? camera->current.x - camera->start.x : 0;
}

int32_t tk1_v2_camera_offset_y(const Tk1V2CameraState *camera) {
    return camera ? camera->current.y - camera->start.y : 0;
}

int32_t tk1_v2_camera_turn_pan_offset_x(const Tk1V2CameraState *camera) {
    return (camera && camera->pan_active) ? camera->turn_pan_x : 0;
}

int32_t tk1_v2_camera_turn_pan_offset_y(const Tk1V2CameraState *) { return 0; }

int32_t tk1_v2_camera_horizontal_pan_offset(const Tk1V2CameraState *) { return 0; }

// ---- bridge -----------------------------------------------------------------

int tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_ex_pc34(
    const Tk1V2BridgePipeline *pipeline, const Tk1V2BridgeTickResult *tick,
    const Tk1V2BridgeWorld *world, Tk1V2CameraState *camera, uint32_t, int pan,
    Tk1V2CameraBridgeReceipt *receipt) {
    // The receipt is filled before any refusal, so a blocked or empty tick is still reported.
    // Without a pipeline its four step fields stay 0.
    if (receipt) {
        std::memset(receipt, 0, sizeof *receipt);
        receipt->source_anchor = kBridgeEvidence;
        receipt->source_locked = 1;
        receipt->presentation_only = 1;
        if (tick) {
            receipt->movement_event = tick->movement_event;
            receipt->party_moved = tick->party_moved;
            receipt->turned = tick->turned;
            receipt->blocked = tick->blocked;
            receipt->place_changed = tick->place_changed;
            if (pipeline) {
                receipt->last_step_x = pipeline->last_step_x;
                receipt->last_step_y = pipeline->last_step_y;
                receipt->pipeline_tick_count = pipeline->tick_count;
                receipt->pipeline_last_step_tick = pipeline->last_step_tick;
            }
        }
    }
    // Returns 0 with the camera untouched when an input is missing, the tick was blocked or it
    // held no movement event.
    if (!tick || !world || !camera || tick->blocked || !tick->movement_event) return 0;
    // A move comes before a turn. The position built here carries the party's facing too, so a
    // tick with both needs no separate turn.
    if (tick->party_moved) {
        Tk1V2Position pos;
        // Uses the world as it stands after the tick, so the rules must have run before this call.
        // The camera copies the values, and the local position can end with this block.
        tk1_v2_pos_init(&pos, world->party_x, world->party_y, world->party_facing);
        tk1_v2_camera_begin_move(camera, &pos);
        return 1;
    }
    if (tick->turned) {
        if (pan) {
            tk1_v2_camera_begin_turn_pan(camera, 0, world->party_facing);
        } else {
            tk1_v2_camera_begin_turn(camera, 0, world->party_facing);
        }
        return 1;
    }
    return 0;
}

int tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_pc34(const Tk1V2BridgePipeline *pipeline,
                                                                const Tk1V2BridgeTickResult *tick,
                                                                const Tk1V2BridgeWorld *world,
                                                                Tk1V2CameraState *camera,
                                                                uint32_t now_ms,
                                                                Tk1V2CameraBridgeReceipt *receipt) {
    // Passes pan as 0, so turns take the plain path.
    return tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_ex_pc34(
        pipeline, tick, world, camera, now_ms, 0, receipt);
}

const char *tk1_v2_phase5_runtime_bridge_source_evidence_pc34(void) { return kBridgeEvidence; }

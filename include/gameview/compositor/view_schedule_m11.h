// Running title A's per-square draw schedule in the game view: the step
// context the driver fills before each dispatch, the preflight and execute
// callbacks that pick the feature drawer a phase and step kind call for,
// the per-square dispatchers, the lane-visibility record of the sampled
// cells, the scheduler receipt (what every phase drew; diagnostics only)
// and the fill-zone callback of the leader hand's object-name clear.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_square_schedule.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// Phases of a dispatch.
enum : int32_t {
    M11_F0128_PHASE_CENSUS = 0,
    M11_F0128_PHASE_DEPTH0 = 1,
    M11_F0128_PHASE_D0C_THINGS = 2,
    M11_F0128_PHASE_D0C_FIELD = 3,
    M11_F0128_PHASE_WALLS = 4,
    M11_F0128_PHASE_WALL_ORNAMENTS = 5,
    M11_F0128_PHASE_FLOOR_ORNAMENTS = 6,
    M11_F0128_PHASE_DOOR_THINGS = 7,
    M11_F0128_PHASE_DOOR_FRAMES = 8,
    M11_F0128_PHASE_DOOR_BUTTONS = 9,
    M11_F0128_PHASE_DOORS = 10,
    M11_F0128_PHASE_SQUARE = 11,
    M11_F0128_PHASE_THIEVES_EYE = 12,
};

// One view rectangle per depth band (frame coordinates).
struct M11Tk1ViewFrame {
    int32_t x, y, w, h;
};

struct M11Tk1F0128StepContext {
    M11GameView *view;
    M11GameView *graphics;  // the owner of the pictures the drawers fetch
    uint8_t *fb;
    int32_t width, height;
    const M11ViewportCell *cells;  // 3x3: depth 1-3 by lane -1..1
    const M11Tk1ViewFrame *frames;  // 4 or none
    const Tk1ViewportLaneVisibility *lanes;  // or none
    int32_t phase;
    int32_t target;  // view square, -1 any
    int32_t lane_word;   // the lane record's nearest blocking index
    int32_t depth_mask;  // the centre squares' visible-depth mask
    int32_t wall_ornament_steps;
    int32_t suppress_floor_ornament;
    int32_t preflighted;
    int32_t executed;
    int32_t drawn;
    int32_t mirror_routes;
    int32_t thieves_eye;
    int32_t d0_side_lane;
};

// The scheduler receipt, cleared by the frame compositor at the start of
// every frame and only added to by the view.
struct M11Tk1F0128SchedulerReceipt {
    uint32_t attempted;
    uint32_t verified;
    uint32_t census_complete;
    uint32_t census_steps;
    uint32_t census_ran;
    uint32_t step_count;
    uint32_t hash_lo, hash_hi;
    uint32_t content_squares;
    uint32_t d0_side_walls;
    uint32_t d0_other;
    uint32_t d0_side_lane;
    uint32_t d0c_things;
    uint32_t walls;
    uint32_t wall_ornaments;
    uint32_t mirror_routes;
    uint32_t thieves_eye;
    uint32_t floor_ornaments;
    uint32_t door_things_first;
    uint32_t door_frames;
    uint32_t door_buttons;
    uint32_t doors;
    uint32_t floor_features;
    uint32_t dispatches;  // schedule dispatches begun, the census included
};

// The process-wide receipt (main thread); the getter copies it out (1).
M11Tk1F0128SchedulerReceipt *m11_tk1_f0128_receipt();
int M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(M11Tk1F0128SchedulerReceipt *out);
void M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();

int m11_tk1_f0128_preflight_source_step(void *context, const Tk1V1ScheduleStep *step);
int m11_tk1_f0128_execute_source_step(void *context, const Tk1V1ScheduleStep *step);
// Counts the dispatch in the receipt and runs the schedule with the two
// callbacks above.
int m11_tk1_f0128_dispatch(const Tk1V1PerSquareSchedule *schedule, M11Tk1F0128StepContext *context,
                           int32_t *out_status);
int m11_tk1_f0128_dispatch_pre_door_floor_ornament_square(M11GameView *view, uint8_t *fb, int32_t width,
                                                          int32_t height, const M11ViewportCell *cells,
                                                          const Tk1V1PerSquareSchedule *schedule,
                                                          int32_t view_square);
int m11_tk1_f0128_dispatch_raster_phase(M11GameView *view, const Tk1V1PerSquareSchedule *schedule, uint8_t *fb,
                                        int32_t width, int32_t height, const M11ViewportCell *cells,
                                        const M11Tk1ViewFrame *frames, const Tk1ViewportLaneVisibility *lanes,
                                        int32_t phase, int32_t view_square, int32_t lane_word,
                                        int32_t depth_mask);
Tk1ViewportLaneVisibility m11_tk1_lane_visibility(const M11ViewportCell *cells);
// The front-mirror decision the driver built for the D1C cell of its grid
// this frame: the wall-ornament phase's mirror route takes it for steps
// dispatched over that grid (and builds its own for any other). Null
// forgets it.
struct M11Tk1FrontMirrorDecision;
void m11_tk1_f0128_set_front_mirror(const M11ViewportCell *cells, const M11Tk1FrontMirrorDecision *decision);

// The fill target of the leader hand's object-name clear.
struct M11Tk1FillTarget {
    uint8_t *fb;
    int32_t width, height;
};
// Clears the leader hand's object-name line (zone 17, colour 0 only).
void m11_tk1_f0035_fill_zone(void *target, int32_t zone, int32_t colour);

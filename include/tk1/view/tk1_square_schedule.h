// Title A's per-square draw schedule: the flat list of draw steps the
// dungeon view runs far to near, built each frame from the 19 view squares
// and their square kinds, a checker that proves the list keeps the drawing
// order rules, and a dispatcher that runs it through two callbacks. Also
// the clear of the leader hand's object-name line through a fill callback.
//
// Everything is a pure function of its arguments; the schedule is the
// caller's fixed-size record and nothing is allocated.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_V1_SCHEDULE_SQUARES = 19,
    TK1_V1_SCHEDULE_CAPACITY = 192,
};

// View squares in visit order (far to near).
enum : int32_t {
    TK1_V1_SQ_D4L = 0, TK1_V1_SQ_D4R, TK1_V1_SQ_D4C,
    TK1_V1_SQ_D3L2, TK1_V1_SQ_D3R2, TK1_V1_SQ_D3L, TK1_V1_SQ_D3R, TK1_V1_SQ_D3C,
    TK1_V1_SQ_D2L2, TK1_V1_SQ_D2R2, TK1_V1_SQ_D2L, TK1_V1_SQ_D2R, TK1_V1_SQ_D2C,
    TK1_V1_SQ_D1L, TK1_V1_SQ_D1R, TK1_V1_SQ_D1C,
    TK1_V1_SQ_D0L, TK1_V1_SQ_D0R, TK1_V1_SQ_D0C,
};

// Step kinds.
enum : int32_t {
    TK1_V1_STEP_FAR_THINGS = 0,
    TK1_V1_STEP_WALL = 1,
    TK1_V1_STEP_STAIRS = 2,
    TK1_V1_STEP_FLOOR_PIT = 3,
    TK1_V1_STEP_DOOR_FRAME = 4,
    TK1_V1_STEP_WALL_ORNAMENT = 5,
    TK1_V1_STEP_FLOOR_ORNAMENT = 6,
    TK1_V1_STEP_DOOR_THINGS_FIRST = 7,
    TK1_V1_STEP_DOOR_BUTTON = 8,
    TK1_V1_STEP_DOOR = 9,
    TK1_V1_STEP_DOOR_THINGS_SECOND = 10,
    TK1_V1_STEP_CEILING_PIT = 11,
    TK1_V1_STEP_THINGS = 12,
    TK1_V1_STEP_FIELD = 13,
};

// Square kinds of the build's input beyond the element numbers 0-6.
enum : int32_t {
    TK1_V1_SQUARE_DOOR_SIDE = 16,
    TK1_V1_SQUARE_DOOR_FRONT = 17,
    TK1_V1_SQUARE_STAIRS_SIDE = 18,
    TK1_V1_SQUARE_STAIRS_FRONT = 19,
};

struct Tk1V1ScheduleStep {
    int32_t view_square;
    int32_t kind;
    int32_t cell_order;  // only the low 16 bits are hashed
    int32_t door_pass_one;
    int32_t door;
    int32_t field;
};

struct Tk1V1PerSquareSchedule {
    Tk1V1ScheduleStep steps[TK1_V1_SCHEDULE_CAPACITY];
    int32_t count;
    uint32_t hash;
};

struct Tk1V1ScheduleClass {
    int32_t view_square;
    const char *name;
    const char *citation;
    int32_t far_things;
    int32_t door_pass_one_order;
    int32_t door_pass_two_order;
    int32_t full_order;
    int32_t alternate_order;  // door-side and stairs-side squares; 0: the full order
    int32_t wall_ornament_steps;
    int32_t outer_near;  // only ever a wall or a field
    int32_t field;
};

struct Tk1V1ScheduleSquareInput {
    int32_t square_kind;
    int32_t aspect;  // pit: invisible; teleporter: visible
    int32_t field;   // a field step is wanted even for a teleporter not visible
    int32_t alcove;
    int32_t floor_ornament;  // not read by the build
};

typedef int (*Tk1V1SchedulePreflightFn)(void *user, const Tk1V1ScheduleStep *step);
typedef int (*Tk1V1ScheduleExecuteFn)(void *user, const Tk1V1ScheduleStep *step);

void TK1_V1_F0128_PerSquareSchedulerInitPc34Compat(Tk1V1PerSquareSchedule *schedule);
int32_t TK1_V1_F0128_PerSquareSchedulerClassCountPc34Compat();
// The row, or null above 18 (and below 0).
const Tk1V1ScheduleClass *TK1_V1_F0128_PerSquareSchedulerClassAtPc34Compat(int32_t index);
const Tk1V1ScheduleClass *TK1_V1_F0128_PerSquareSchedulerClassForSquarePc34Compat(int32_t view_square);

// Adds one step, its flag set by its kind (the door-pass-one flag of kind
// 7, the door flag of kind 9, the field flag of kind 13); 0 and nothing
// stored when the schedule is full (or missing).
int tk1_v1_per_square_schedule_append(Tk1V1PerSquareSchedule *schedule, int32_t view_square, int32_t kind,
                                      int32_t cell_order);
// 19 inputs in visit order. 1 built; 0 for a bad square kind or a door
// front without door orders (the schedule all zero) or an overflow.
int TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(const Tk1V1ScheduleSquareInput *inputs,
                                                   Tk1V1PerSquareSchedule *schedule);
int TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(const Tk1V1PerSquareSchedule *schedule);
int TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                        int32_t view_square, int32_t *out_first,
                                                        int32_t *out_count);
int TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                             const Tk1V1ScheduleStep *observed,
                                                             int32_t observed_count, int32_t *out_mismatch);
// Every step is preflighted before any runs; the first refusal leaves its
// index in the status. Status -1 after a full run, 0 for bad arguments or a
// schedule that does not verify. Exactly the steps counted at the verify
// run, whatever a callback does to the schedule.
int TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                      Tk1V1SchedulePreflightFn preflight,
                                                      Tk1V1ScheduleExecuteFn execute, void *user,
                                                      int32_t *out_status);
const char *TK1_V1_F0128_PerSquareSchedulerSourceContractPc34Compat();

// The leader hand's object-name line is cleared through the caller's fill.
typedef void (*Tk1V1FillZoneFn)(void *user, int32_t zone, int32_t colour);
struct Tk1V1FillZoneRequest {
    void *user;
    Tk1V1FillZoneFn fill_zone;
};
void TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(const Tk1V1FillZoneRequest *request);

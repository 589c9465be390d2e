// Title B's start-up in ticks: the title (presents band, logo zoom and
// hold, subtitle), the black load, the entrance with its closed doors and
// menu, the credits, and the door opening that hands over to the game.
// Plain state and pure operations; the game view draws what the render
// plan says.
#pragma once
#include <cstdint>

enum : int32_t {
    RQZ_STARTUP_TITLE_TICKS = 102,
    RQZ_STARTUP_PRESENTS_TICKS = 60,
    RQZ_STARTUP_ZOOM_TICKS = 20,
    RQZ_STARTUP_HOLD_TICKS = 20,
    RQZ_STARTUP_SUBTITLE_TICKS = 2,
    RQZ_STARTUP_ENTRANCE_WAIT_STAGE = 4,
    RQZ_STARTUP_PRE_OPEN_DELAY_TICKS = 20,
    RQZ_STARTUP_CREDITS_TICKS = 1800,
    RQZ_STARTUP_DOOR_STEPS = 31,
};

// "TITLE_PRESENTS" ... "DUNGEON_RUNTIME" for 1-8, else "UNKNOWN".
const char *rqz_v1_startup_stage_name_pc34(int32_t stage);
// The title's length in start-up ticks (102): the source tick of a frame
// after the title counts on from it.
int32_t rqz_v1_startup_title_total_ticks_pc34(void);
int32_t rqz_v1_startup_title_stage_for_frame_pc34(int32_t frame);
int32_t rqz_v1_startup_title_source_step_for_frame_pc34(int32_t frame);

struct RqzV1StartupState {
    uint32_t title_active;
    int32_t title_frame;
    int32_t title_source_step;
    uint32_t startup_active;
    int32_t entrance_stage;  // 1-3 black load, 4 waiting, 6 doors opening
    uint32_t startup_ended;
    uint32_t credits_active;
    int32_t credits_ticks_left;
    uint32_t door_opening_active;
    int32_t pre_open_delay_left;
    int32_t door_step;
    int32_t door_command;
};

// The state a start-up begins in (or, `disabled`, one that never runs).
void rqz_v1_startup_init_command_state_pc34(RqzV1StartupState *state, int disabled);

struct RqzV1StartupTickReceipt {
    uint32_t advanced, title_finished, entrance_wait_reached, credits_ended, door_opening_finished;
};
// One start-up tick; `tick_count` (optional) counts them, restarting when
// the title ends. 1, or 0 without a state.
int rqz_v1_startup_advance_tick_pc34(RqzV1StartupState *state, int32_t *tick_count,
                                     RqzV1StartupTickReceipt *receipt);

// Input is taken after the title, while the credits show or while the
// closed doors wait.
int rqz_v1_startup_entrance_accepts_input_pc34(const RqzV1StartupState *state);

// The start-up input of a menu token: 9 is input 1, 11 input 2, 10 input 3,
// 32 input 4, any other 0.
int rqz_v1_startup_input_from_glimmerak_menu_code_pc34(uint32_t token);
// Inputs 1 (enter) and 3 (quit) are the entrance's actions; none while the
// title shows.
int rqz_v1_startup_entrance_action_for_input_pc34(int title_active, int input);
// Action 1 enters (200), 2 resumes (202), 3 quits (216); 0 any other.
int32_t rqz_v1_startup_entrance_command_for_action_pc34(int action);
int32_t rqz_v1_startup_entrance_command_for_input_pc34(int input);
// The entrance command of a menu token: Return (9) enters (200), Escape
// (10) quits (216), any other 0. 1 while the title shows (no command) or
// when a command was found.
int rqz_v1_startup_entrance_command_for_glimmerak_input_pc34(int title_active, uint32_t token, int32_t *command);

struct RqzV1EntrancePlan {
    int32_t kind;  // 0 none, 1 dismiss credits, 2 enter, 3 bonus, 4 resume, 5 credits, 6 quit
    int32_t command;
    const char *title, *subtitle, *resume_failed, *resume_unavailable;
};
// The plan kind a command makes in the state (0 none); 1 with a non-zero
// kind.
int rqz_v1_startup_resolve_entrance_command_pc34(const RqzV1StartupState *state, int32_t command, int32_t *kind);
// The plan a menu command makes in the state; 1 with a plan of a non-zero
// kind.
int rqz_v1_startup_plan_for_entrance_command_pc34(const RqzV1StartupState *state, int32_t command,
                                                  RqzV1EntrancePlan *out);

struct RqzV1HostAction {
    int32_t action;  // 1 stay and redraw, 2 back to the launcher
    const char *title, *subtitle;
};
// Applies the plans that need no runtime: 1 nothing to do, 2 applied and
// stay, 3 applied and leave, 0 not handled here (enter, bonus, resume).
int rqz_v1_startup_apply_pure_entrance_plan_pc34(RqzV1StartupState *state, const RqzV1EntrancePlan *plan,
                                                 RqzV1HostAction *action);

int rqz_v1_startup_begin_credits_pc34(RqzV1StartupState *state);
int rqz_v1_startup_dismiss_credits_pc34(RqzV1StartupState *state);
int rqz_v1_startup_begin_door_opening_pc34(RqzV1StartupState *state, int32_t command);
int rqz_v1_startup_finish_door_opening_pc34(RqzV1StartupState *state);
int rqz_v1_startup_quit_to_launcher_pc34(RqzV1StartupState *state);

struct RqzV1StartupRect {
    int32_t sx, sy, sw, sh, dx, dy, dw, dh;
};
struct RqzV1StartupMenuButton {
    int32_t command, enabled, first, x, y;
    const char *label, *disabled_label;
};
struct RqzV1StartupRenderPlan {
    int32_t kind;  // 0 none, 1 title, 2 black load, 3 entrance, 4 credits, 5 pre-open delay, 6 doors opening
    uint32_t accepts_input;
    int32_t background_graphic;
    int32_t title_source_step, title_stage, title_layer_kind, title_transparent;
    RqzV1StartupRect title;
    int32_t title_palette, presentation_palette;
    int32_t door_step;
    int32_t left_door_graphic, right_door_graphic;
    RqzV1StartupRect left_leaf, right_leaf;
    uint32_t strips_active;
    RqzV1StartupRect left_strip, right_strip;
    int32_t button_count;
    RqzV1StartupMenuButton buttons[4];
    int32_t step_count;
    int32_t steps[8];
};
struct RqzV1StartupPlanFacts {
    uint32_t active;
    uint32_t title_active;
    int32_t title_frame;
    int32_t entrance_stage;
    uint32_t credits_active;
    uint32_t door_opening_active;
    int32_t pre_open_delay;
    int32_t door_step;
    uint32_t resume_available;
};
// 1 when a plan was built.
int rqz_v1_startup_build_render_plan_from_state_pc34(const RqzV1StartupPlanFacts *facts,
                                                     RqzV1StartupRenderPlan *out);

// The caller's drawing operations, each optional, named by the plan's
// `steps` codes: 1 the background, 2 the title layer (which ends the
// plan), 3 and 4 a door leaf or picture, 5 the door strips, 6 the menu
// (only when the plan takes input), 7 the frame's finish. Each returns 0
// to stop.
struct RqzV1StartupRenderOps {
    void *user;
    int (*title)(void *user, const RqzV1StartupRenderPlan *plan);
    int (*background)(void *user, const RqzV1StartupRenderPlan *plan);
    int (*picture)(void *user, const RqzV1StartupRenderPlan *plan);
    int (*strips)(void *user, const RqzV1StartupRenderPlan *plan);
    int (*finish)(void *user, const RqzV1StartupRenderPlan *plan);
    int (*menu)(void *user, const RqzV1StartupRenderPlan *plan, int32_t extra);
};
int rqz_v1_startup_execute_render_plan_pc34(const RqzV1StartupRenderPlan *plan, const RqzV1StartupRenderOps *ops);

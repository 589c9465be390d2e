// Title A's launch transaction: the order in which a launch plays the
// swoosh, opens the game, plays the title and the entrance, carries out
// the player's choice at the entrance (enter, resume, quit, skipped) and
// decides with a hand-off receipt whether the opened game takes over.
//
// It owns no state and touches no window, sound, file or game view: every
// such step is an operation of a table the host fills. Only the game id
// "tk1" takes this route; for any other id each builder clears its output
// and succeeds, and the transaction calls nothing.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_entrance.h"
#include "tk1/startup/tk1_intro_media.h"
#include "tk1/startup/tk1_startup_receipts.h"

enum : int32_t {
    TK1_V1_STAGE_SWSH_LOGO = 1,
    TK1_V1_STAGE_SWSH_RUN_START = 2,
    TK1_V1_STAGE_TITLE_BEGIN = 3,
    TK1_V1_STAGE_TITLE_LAST_FRAME = 4,
    TK1_V1_STAGE_MENU_ELIGIBLE = 5,
    TK1_V1_STAGE_ENTRANCE_WAIT = 6,
};

// Entrance commands as the transaction reads them.
enum : int32_t {
    TK1_V1_ENTRANCE_QUIT = -1,
    TK1_V1_ENTRANCE_SKIPPED = 0,
    TK1_V1_ENTRANCE_ENTER = 1,
    TK1_V1_ENTRANCE_RESUME = 2,
};

// Outcome codes.
enum : int32_t {
    TK1_V1_OUTCOME_NONE = 0,
    TK1_V1_OUTCOME_ENTER = 1,
    TK1_V1_OUTCOME_RESUME = 2,
    TK1_V1_OUTCOME_QUIT = 3,
    TK1_V1_OUTCOME_SKIPPED = 4,
};

const char *tk1_v1_startup_stage_name_pc34(int32_t stage);
int tk1_v1_startup_stage_after_pc34(int32_t a, int32_t b);
// 0 (intro shown) for paths 1 and 2, 1 for every other path.
int tk1_v1_startup_launch_path_bypasses_intro_pc34(int32_t path);
int tk1_v1_startup_source_visible_handoff_required_pc34(const char *game_id);
int tk1_v1_startup_selected_entry_receipt_valid_pc34(const char *game_id, int flag);
int tk1_v1_startup_sequence_source_order_valid_pc34(const char *game_id);
const char *tk1_v1_startup_sequence_source_evidence_pc34(void);

struct Tk1V1LaunchRouteReceipt {
    int32_t valid;
    int32_t tk1_route;
    int32_t generic_route;
    int32_t tk1_route_again;
};
int tk1_v1_startup_selected_launch_route_receipt_pc34(const char *game_id, Tk1V1LaunchRouteReceipt *out);

struct Tk1V1PreludePlan {
    int32_t tk1;
    int32_t source_order_valid;
    int32_t play_swoosh;
    int32_t discard_texture;
    const char *game_id;  // borrowed
    const char *reason;
    Tk1V1FullGraphicsMediaReceipt media;
};
int tk1_v1_startup_handoff_prelude_plan_pc34(const char *game_id, Tk1V1PreludePlan *out);

struct Tk1V1PostLaunchPlan {
    int32_t tk1;
    int32_t play_title;
    int32_t play_entrance;
    int32_t entrance_parameter;
    int32_t title_steps_presented;
    int32_t title_menu_eligible;
    int32_t title_active;
    int32_t title_menu_eligible_again;
    int32_t title_stage;
    const char *title_status;
    int32_t entrance_stage;
    Tk1V1EntranceFullStartRender entrance_render;
    Tk1V1FullGraphicsMediaReceipt media;
    const char *game_id;  // borrowed
};
int tk1_v1_startup_handoff_post_launch_plan_pc34(const char *game_id, Tk1V1PostLaunchPlan *out);

struct Tk1V1TitleMenuEligibility {
    int32_t valid;
    int32_t menu_eligible;
    int32_t title_active;
    int32_t entrance_allowed;
    int32_t stage;
    const char *name;
};
int tk1_v1_startup_title_menu_eligibility_receipt_pc34(int32_t steps_presented, int32_t source_steps,
                                                       int menu_allowed, int title_handed_off,
                                                       Tk1V1TitleMenuEligibility *out);

struct Tk1V1HandoffOutcome {
    int32_t title_result;
    int32_t entrance_command;
    int32_t code;
    const char *text;
};
int tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(int32_t title_result, int32_t entrance_command,
                                                              Tk1V1HandoffOutcome *out);

enum { TK1_V1_RESUME_PATH_SIZE = 512 };

struct Tk1V1OutcomeApplication {
    int32_t applied;
    int32_t quit;
    int32_t resume;
    int32_t resume_loaded;
    int32_t load_result;  // non-zero when the save came from its backup copy
    char resume_path[TK1_V1_RESUME_PATH_SIZE];
};

struct Tk1V1LaunchTransaction {
    int32_t tk1;
    int32_t opened;
    int32_t failed;
    Tk1V1HandoffOutcome outcome;
    Tk1V1OutcomeApplication application;
    Tk1V1RuntimeHandoffReceipt receipt;
};

// Operation tables. Every operation gets the table's user data first and
// answers non-zero for success. An empty slot is allowed where the runners
// say so.
struct Tk1V1StartupHandoffOps {
    void *user;
    int32_t (*begin_prelude_plan)(void *user, const Tk1V1PreludePlan *plan);
    int32_t (*end_prelude_plan)(void *user);
    int32_t (*begin_post_launch_plan)(void *user, const Tk1V1PostLaunchPlan *plan);
    int32_t (*end_post_launch_plan)(void *user);
    int32_t (*report_source_order_failure)(void *user, const char *reason);
    int32_t (*raise_window)(void *user);
    int32_t (*play_swoosh)(void *user, const char *game_id, int32_t skip);
    int32_t (*discard_presentation_texture)(void *user);
    int32_t (*play_title)(void *user, const char *game_id, int32_t *title_result);
    int32_t (*play_entrance)(void *user, const char *game_id, int32_t entrance_parameter,
                             int32_t *entrance_command);
};

struct Tk1V1StartupOutcomeOps {
    void *user;
    int32_t (*set_game_active)(void *user, int32_t active);
    int32_t (*resolve_resume_save_path)(void *user, const char *game_id, char *buffer, int32_t size);
    int32_t (*load_resume_save)(void *user, const char *path, int32_t *load_result);
    int32_t (*log_resume_loaded)(void *user, const char *path, int32_t load_result);
    int32_t (*log_resume_missing)(void *user, const char *path);
    int32_t (*log_entrance_skipped)(void *user);
};

struct Tk1V1SelectedLaunchOps {
    void *user;
    const Tk1V1StartupHandoffOps *handoff;
    const Tk1V1StartupOutcomeOps *outcome;
    int32_t (*launch_open)(void *user, char *game_id, int32_t size);
    int32_t (*after_open)(void *user);
    int32_t (*runtime_handoff)(void *user, const Tk1V1RuntimeHandoffReceipt *receipt);
    int32_t (*draw_opened)(void *user);
    int32_t (*mark_failed)(void *user);
};

int tk1_v1_startup_execute_selected_launch_transaction_pc34(const char *game_id, const Tk1V1SelectedLaunchOps *ops,
                                                            Tk1V1LaunchTransaction *out);
int tk1_v1_startup_execute_handoff_prelude_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops);
int tk1_v1_startup_execute_handoff_post_launch_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops,
                                                    int32_t *title_result, int32_t *entrance_command);
int tk1_v1_startup_execute_handoff_post_launch_outcome_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops,
                                                            Tk1V1HandoffOutcome *out);
int tk1_v1_startup_apply_handoff_outcome_pc34(const Tk1V1HandoffOutcome *outcome, const char *game_id,
                                              const Tk1V1StartupOutcomeOps *ops, Tk1V1OutcomeApplication *out);
int tk1_v1_startup_execute_handoff_post_launch_and_apply_pc34(const char *game_id,
                                                              const Tk1V1StartupHandoffOps *handoff,
                                                              const Tk1V1StartupOutcomeOps *outcome_ops,
                                                              Tk1V1HandoffOutcome *outcome,
                                                              Tk1V1OutcomeApplication *application);
int tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34(const char *selected_game_id,
                                                              const char *opened_game_id,
                                                              const Tk1V1HandoffOutcome *outcome,
                                                              const Tk1V1OutcomeApplication *application,
                                                              Tk1V1RuntimeHandoffReceipt *out);
int tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34(
    const char *selected_game_id, const char *opened_game_id, const Tk1V1FullGraphicsMediaReceipt *media,
    const Tk1V1HandoffOutcome *outcome, const Tk1V1OutcomeApplication *application,
    Tk1V1RuntimeHandoffReceipt *out);

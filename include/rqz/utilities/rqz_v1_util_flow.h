// The utility disk's party import as a menu and a step machine: four
// actions (import champions from a title A save, load a saved game, start a
// new game, view champion details), states the caller advances one step at
// a time, the import and its confirmation, and what the boot profile's
// overlay needs of it: menu tokens and pointer positions turned into
// receipts, and the rows and hit boxes of the menu panel it draws.
//
// A flow is a caller-owned record with no hidden state; the runtime's import
// drives one from start to finish, the overlay rebuilds one from the
// runtime's party on every input.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_character.h"

struct RqzV1Runtime;

enum : uint32_t {
    RQZ_UTIL_STATE_INIT = 0,
    RQZ_UTIL_STATE_DISK_CHECK = 1,
    RQZ_UTIL_STATE_DISK_READ = 2,
    RQZ_UTIL_STATE_DISK_READY = 3,
    RQZ_UTIL_STATE_SELECT_ACTION = 4,
    RQZ_UTIL_STATE_IMPORT_CHAMPIONS = 5,
    RQZ_UTIL_STATE_CONFIRM_IMPORT = 6,
    RQZ_UTIL_STATE_LOAD_GAME = 7,
    RQZ_UTIL_STATE_NEW_GAME = 8,
    RQZ_UTIL_STATE_ERROR = 9,
    RQZ_UTIL_STATE_DONE = 10,

    RQZ_UTIL_ACTION_IMPORT = 0,
    RQZ_UTIL_ACTION_LOAD = 1,
    RQZ_UTIL_ACTION_NEW_GAME = 2,
    RQZ_UTIL_ACTION_VIEW = 3,
    RQZ_UTIL_ACTION_NONE = 4,

    // Flow inputs.
    RQZ_UTIL_INPUT_NONE = 0,
    RQZ_UTIL_INPUT_UP = 1,
    RQZ_UTIL_INPUT_DOWN = 2,
    RQZ_UTIL_INPUT_ACCEPT = 3,
    RQZ_UTIL_INPUT_ACCEPT_ALT = 4,
    RQZ_UTIL_INPUT_IMPORT_READY = 5,

    // Input result kinds.
    RQZ_UTIL_RESULT_NONE = 0,
    RQZ_UTIL_RESULT_CURSOR = 1,
    RQZ_UTIL_RESULT_IMPORT_READY = 2,
    RQZ_UTIL_RESULT_ACTION = 3,
    RQZ_UTIL_RESULT_PANEL = 4,
};

enum : int {
    RQZ_UTIL_ERR_IMPORT = -3,
    RQZ_UTIL_ERR_LOAD = -4,
    RQZ_UTIL_ERR_CORRUPT = -5,
    RQZ_UTIL_ERR_PARTY = -7,
    RQZ_UTIL_ERR_NO_CHAMPIONS = -8,
    RQZ_UTIL_ERR_CORPUS = -9,
    RQZ_UTIL_PATH_SIZE = 256,
    RQZ_UTIL_ROW_TEXT_SIZE = 96,
};

struct RqzV1UtilFlow {
    uint32_t state;
    uint32_t selected_action;
    char utility_disk_path[RQZ_UTIL_PATH_SIZE];
    char tk1_save_path[RQZ_UTIL_PATH_SIZE];
    char rqz_game_path[RQZ_UTIL_PATH_SIZE];
    int32_t import_confirmation;  // -1 waiting, 0 declined, 1 accepted
    uint32_t action_cursor;
    int32_t error_code;
    RqzV1PartyState party;
    uint32_t champion_count;
    RqzV1PartyState pending_party;
    uint32_t pending_champion_count;
    uint32_t pending;  // set once an import produced champions; only init clears it
};

struct RqzV1UtilFlowSnapshot {
    uint32_t cursor_code;
    uint32_t champion_count;
    uint32_t has_party;
    RqzV1PartyState party;
};

struct RqzV1UtilInputResult {
    uint32_t kind;
    uint32_t action;
    uint32_t cursor;
    uint32_t flag;
    const char *title;
    const char *message;
};

struct RqzV1UtilApplyReceipt {
    uint32_t kind;  // 0 nothing, 1 show a title and message, 2 hand a command to the start-up
    uint32_t handled;
    uint32_t cursor;
    uint32_t valid;
    uint32_t party_ready;
    uint32_t command;
    const char *title;
    const char *message;
};

struct RqzV1UtilStateReceipt {
    uint32_t accepted;
    uint32_t cursor;
    uint32_t valid;
    uint32_t party_ready;
};

struct RqzV1UtilActionPlan {
    uint32_t kind;  // 0 nothing, 1 command, 2 message
    uint32_t action;
    uint32_t command;
    uint32_t party_ready;
    const char *title;
    const char *message;
};

struct RqzV1UtilRect {
    int32_t x, y, w, h;
};

struct RqzV1UtilMenuLayoutRow {
    uint32_t action;
    const char *label;
    RqzV1UtilRect rect;
    uint32_t selected;
};

struct RqzV1UtilMenuLayout {
    const char *prompt;
    RqzV1UtilRect rows_rect;
    uint32_t row_count;
    uint32_t cursor;
    RqzV1UtilMenuLayoutRow rows[4];
};

struct RqzV1UtilMenuRow {
    uint32_t action;
    uint32_t selected;
    RqzV1UtilRect hit;
    RqzV1UtilRect highlight;
    uint32_t line_height;  // 12
    int32_t text_x, text_y;
    uint32_t visible;
    char text[RQZ_UTIL_ROW_TEXT_SIZE];
};

struct RqzV1UtilTextRow {
    int32_t x, y;
    uint32_t visible;
    char text[RQZ_UTIL_ROW_TEXT_SIZE];
};

struct RqzV1UtilPanelLayout {
    RqzV1UtilRect panel;
    uint32_t word0, word1, word2, word3;  // 1, 0, 1, 14
    int32_t status_x, status_y;
    int32_t prompt_x, prompt_y;
    uint32_t word4;  // 1
    int32_t preview_left, preview_top, preview_step;
    uint32_t preview_rows;
};

struct RqzV1UtilRenderPlan {
    RqzV1UtilPanelLayout panel;
    RqzV1UtilTextRow status;
    uint32_t status_visible;
    RqzV1UtilTextRow prompt;
    uint32_t prompt_present;
    RqzV1UtilMenuRow menu[4];
    uint32_t menu_count;
    RqzV1UtilTextRow preview[4];
    uint32_t preview_count;
    uint32_t preview_shown;
};

// ------------------------------------------------------------ set up and step

void rqz_v1_util_flow_init(RqzV1UtilFlow *flow);
// Each copies at most 255 characters; nothing for null arguments.
void rqz_v1_util_flow_set_tk1_path(RqzV1UtilFlow *flow, const char *path);
void rqz_v1_util_flow_set_rqz_path(RqzV1UtilFlow *flow, const char *path);
void rqz_v1_util_flow_set_utility_disk_path(RqzV1UtilFlow *flow, const char *path);
// 1 (cursor and action 0) in the action menu, else 0.
int rqz_v1_util_flow_accept_import_action(RqzV1UtilFlow *flow);
void rqz_v1_util_flow_confirm_import(RqzV1UtilFlow *flow, int yes);
// 0 stepped or waiting, 1 done, -1 in the error state, an invalid state or
// for a null flow.
int rqz_v1_util_flow_step(RqzV1UtilFlow *flow);
// The champion count with the party copied, in states 8 and 10; else -1
// with the output zeroed.
int rqz_v1_util_flow_get_party(const RqzV1UtilFlow *flow, RqzV1PartyState *party);
int rqz_v1_util_flow_is_ready(const RqzV1UtilFlow *flow);

const char *rqz_v1_util_flow_state_name(uint32_t state);
const char *rqz_v1_util_flow_prompt(const RqzV1UtilFlow *flow);
const char *rqz_v1_util_flow_last_error(const RqzV1UtilFlow *flow);
const char *rqz_v1_util_flow_action_label(uint32_t action);
// 202 for loading a game, 200 for a new game, 0 otherwise.
uint32_t rqz_v1_util_flow_entrance_command_for_action(uint32_t action);
uint32_t rqz_v1_util_input_from_glimmerak_menu_code(uint32_t token);

// ------------------------------------------------------------ cursor and actions
// Refused with -1 (or ignored) outside states 0 and 4.

int rqz_v1_util_flow_set_action(RqzV1UtilFlow *flow, uint32_t action);
int rqz_v1_util_flow_move_action_cursor(RqzV1UtilFlow *flow, int delta);
int rqz_v1_util_flow_accept_selected_action(RqzV1UtilFlow *flow);
uint32_t rqz_v1_util_flow_selected_action(const RqzV1UtilFlow *flow);
int rqz_v1_util_flow_cancel_to_menu(RqzV1UtilFlow *flow);
int rqz_v1_util_flow_retry_error(RqzV1UtilFlow *flow);

// ------------------------------------------------------------ input and pointer

// Each builds a flow in the action menu and returns 1.
int rqz_v1_util_flow_build_from_runtime_snapshot(const RqzV1UtilFlowSnapshot *snapshot, RqzV1UtilFlow *flow);
int rqz_v1_util_flow_build_from_runtime_facts(uint32_t cursor_code, uint32_t champion_count,
                                              const RqzV1PartyState *party, uint32_t has_party, RqzV1UtilFlow *flow);
int rqz_v1_util_flow_build_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                      const RqzV1Runtime *runtime, RqzV1UtilFlow *flow);

int rqz_v1_util_flow_handle_input(RqzV1UtilFlow *flow, uint32_t input, uint32_t flag, RqzV1UtilInputResult *result);
int rqz_v1_util_flow_handle_glimmerak_input_if_active(RqzV1UtilFlow *flow, uint32_t token, int active,
                                                      int blocked_a, int blocked_b, uint32_t flag,
                                                      RqzV1UtilInputResult *result);
int rqz_v1_util_flow_apply_glimmerak_input_if_active(RqzV1UtilFlow *flow, uint32_t token, int active, int blocked_a,
                                                     int blocked_b, uint32_t flag, RqzV1UtilApplyReceipt *receipt);
int rqz_v1_util_flow_apply_glimmerak_input_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                                      const RqzV1Runtime *runtime, uint32_t token,
                                                                      int active, int blocked_a, int blocked_b,
                                                                      uint32_t flag, RqzV1UtilApplyReceipt *receipt);
int rqz_v1_util_flow_apply_glimmerak_input_with_state_from_runtime_profile_facts(
    uint32_t cursor_code, uint32_t champion_count, const RqzV1Runtime *runtime, uint32_t token, int active,
    int blocked_a, int blocked_b, uint32_t flag, RqzV1UtilApplyReceipt *receipt, RqzV1UtilStateReceipt *state);
int rqz_v1_util_flow_overlay_accepts_input(int active, int blocked, int menu_open);

int rqz_v1_util_flow_handle_point(RqzV1UtilFlow *flow, int x, int y, int preview, RqzV1UtilInputResult *result);
int rqz_v1_util_flow_handle_point_if_active(RqzV1UtilFlow *flow, int x, int y, int active, int blocked_a,
                                            int blocked_b, int preview, RqzV1UtilInputResult *result);
int rqz_v1_util_flow_apply_point_if_active(RqzV1UtilFlow *flow, int x, int y, int active, int blocked_a,
                                           int blocked_b, int preview, RqzV1UtilApplyReceipt *receipt);
int rqz_v1_util_flow_apply_point_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                            const RqzV1Runtime *runtime, int x, int y, int active,
                                                            int blocked_a, int blocked_b, int preview,
                                                            RqzV1UtilApplyReceipt *receipt);
int rqz_v1_util_flow_apply_point_with_state_from_runtime_profile_facts(
    uint32_t cursor_code, uint32_t champion_count, const RqzV1Runtime *runtime, int x, int y, int active,
    int blocked_a, int blocked_b, int preview, RqzV1UtilApplyReceipt *receipt, RqzV1UtilStateReceipt *state);
uint32_t rqz_v1_util_flow_action_at_point(const RqzV1UtilFlow *flow, int x, int y);
int rqz_v1_util_flow_panel_contains_point(int active, int preview, int x, int y);

void rqz_v1_util_flow_apply_receipt_init(RqzV1UtilApplyReceipt *receipt);
void rqz_v1_util_flow_state_receipt_init(RqzV1UtilStateReceipt *receipt);
void rqz_v1_util_flow_apply_receipt_from_input_result(const RqzV1UtilInputResult *result,
                                                      RqzV1UtilApplyReceipt *receipt);
void rqz_v1_util_flow_state_receipt_from_apply_receipt(const RqzV1UtilApplyReceipt *receipt,
                                                       RqzV1UtilStateReceipt *state);
void rqz_v1_util_flow_action_plan_init(RqzV1UtilActionPlan *plan);
void rqz_v1_util_flow_plan_for_action(uint32_t action, RqzV1UtilActionPlan *plan);
void rqz_v1_util_flow_apply_receipt_from_action_plan(const RqzV1UtilActionPlan *plan, RqzV1UtilApplyReceipt *receipt);

// ------------------------------------------------------------ rendering

int rqz_v1_util_flow_menu_layout(const RqzV1UtilFlow *flow, RqzV1UtilMenuLayout *layout);
int rqz_v1_util_flow_menu_render_rows(const RqzV1UtilFlow *flow, RqzV1UtilMenuRow *rows, size_t capacity);
int rqz_v1_util_flow_import_status_render_row(const RqzV1UtilFlow *flow, RqzV1UtilTextRow *row);
int rqz_v1_util_flow_prompt_render_row(int active, const char *text, RqzV1UtilTextRow *row);
int rqz_v1_util_flow_preview_render_rows(const RqzV1UtilFlow *flow, RqzV1UtilTextRow *rows, size_t capacity);
int rqz_v1_util_flow_panel_layout(int active, int preview, RqzV1UtilPanelLayout *layout);
int rqz_v1_util_flow_render_plan(const RqzV1UtilFlow *flow, const char *prompt_text, int preview,
                                 RqzV1UtilRenderPlan *plan);
int rqz_v1_util_flow_render_plan_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                            const RqzV1Runtime *runtime, const char *prompt_text,
                                                            int preview, RqzV1UtilRenderPlan *plan);

const char *rqz_v1_utility_flow_source_evidence();
const char *rqz_v1_utility_import_source_evidence();

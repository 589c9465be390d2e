// Title C's own start menu: the rows a save folder offers (resume the last
// session, load one of ten slots, start a new game), a selection moved over
// them by keys, the outcome of a confirmed row, and the start screen's draw
// commands with the host's four drawing operations.
//
// The module keeps no state: the game view holds the facts (folder,
// last-session flag, slot mask, selection, active) and passes them in on
// every call as a Tk2StartMenuHostFacts; each operation rebuilds a menu from
// them and answers with receipts from which the game view copies the new
// facts back (the menu state in the action and launch receipts).
//
// The game view reaches this module through the start-up host bridge
// (tk2_v1_boot_startup_bridge.h); the save-path split is also what a quick
// resume of a chosen save file uses.
//
// Results: 1 success, 0 failure; every operation clears its output records
// first and leaves them cleared on failure.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_session_record.h"

inline constexpr int TK2_START_FOLDER_SIZE = 1024;
inline constexpr int TK2_START_PHASE_SIZE = 32;
inline constexpr int TK2_START_TEXT_SIZE = 64;

// Row kinds; action and plan kinds share the first three numbers.
enum : int32_t {
    TK2_START_ROW_NONE = 0,
    TK2_START_ROW_LAST_SESSION = 1,
    TK2_START_ROW_SLOT = 2,
    TK2_START_ROW_NEW_GAME = 3,
    TK2_START_ACTION_LEAVE = 4,
};
// Outcome kinds.
enum : int32_t {
    TK2_START_OUTCOME_NONE = 0,
    TK2_START_OUTCOME_LOADED = 1,
    TK2_START_OUTCOME_STAY = 2,
    TK2_START_OUTCOME_RETURN = 3,
    TK2_START_OUTCOME_NEW_GAME = 4,
};
// Menu inputs (after the host-token table).
enum : int32_t {
    TK2_START_INPUT_NONE = 0,
    TK2_START_INPUT_UP = 1,
    TK2_START_INPUT_DOWN = 2,
    TK2_START_INPUT_ACTIVATE = 3,
    TK2_START_INPUT_ACTIVATE_SPACE = 4,
    TK2_START_INPUT_LEAVE = 5,
};

// The menu; also its snapshot and its state receipt.
struct Tk2StartMenu {
    char save_folder[TK2_START_FOLDER_SIZE];
    int32_t has_last_session;
    int32_t slot_mask;  // low 10 bits
    int32_t row_count;  // last session + slots + the new-game row
    int32_t selected;   // 0 .. row_count - 1
};

struct Tk2StartMenuHostFacts {
    int32_t active;
    const char *save_folder;      // may be empty
    const char *fallback_folder;  // the boot profile's save folder
    int32_t has_last_session;
    int32_t slot_mask;
    int32_t selected;
    const char *scan_folder;  // the folder scanned for saves
};

struct Tk2StartMenuAction {
    int32_t kind;  // 0 nothing, 1 last session, 2 slot, 3 new game, 4 leave
    int32_t row, slot;  // -1 when none
};

struct Tk2StartMenuHit {
    int32_t kind;  // 1 panel, 2 row
    int32_t row;
};

struct Tk2StartMenuPlan {
    int32_t kind;  // 0 stay, 1 last session, 2 slot, 3 new game, 4 leave
    int32_t slot;
    int32_t load_requested;
    const char *success_text, *failure_text;  // always none
};

struct Tk2StartMenuOutcome {
    int32_t kind;  // TK2_START_OUTCOME_*
    int32_t load_failed;
    const char *status;
    Tk2SessionRecord session;
};

// The executor's answer before it is narrowed to a host receipt.
struct Tk2StartExecutionReceipt {
    int32_t apply_active, active, request, load_failed;
    const char *phase;
    const char *message;
    int32_t loaded;   // outcome 1
    int32_t applied;  // the callback took the session over
};

// Which of the start menu and the runtime owns the frame.
struct Tk2StartHandoffReceipt {
    int32_t valid;
    int32_t menu_owns_frame, menu_owns_input;
    char phase[TK2_START_PHASE_SIZE];  // "tk2-startup-menu" or "tk2-runtime"
    int32_t reserved[4];
    int32_t ready;
    int32_t runtime_frame;  // 0 while the menu owns it, else -1
    int32_t menu_owns_3;
    int32_t title_music_started;
    int32_t title_cdda_missing;
    int32_t menu_owns_4;
    int32_t readiness[3];
    int32_t first_frame;
    int32_t menu_owns_5;
    int32_t runtime_owns, runtime_owns_2;
};

struct Tk2StartLaunchReceipt {
    Tk2StartHostReceipt host;
    int32_t menu_present;
    Tk2StartMenu menu;
    Tk2StartHandoffReceipt handoff;
    int32_t session_present;  // always 0
    Tk2SessionRecord session;
};

struct Tk2StartActionBlock {
    int32_t valid, kind, kind_again, outcome, row, slot;
    char folder[TK2_START_FOLDER_SIZE];
    int32_t load_failed, session_loaded, returned, menu_present, selected;
};
struct Tk2StartInputBlock {
    int32_t valid;
    int32_t source;  // 1 key, 2 pointer
    int32_t token, input;
    int32_t x, y;  // -1 for a key
    int32_t selected_before, selected_after;
    int32_t action_kind, action_row, action_slot;
};
struct Tk2StartDecisionBlock {
    int32_t valid, valid_again;
    int32_t stay_and_redraw, leaves_menu, return_to_launcher;
    int32_t session_loaded, load_failed, selected;
    int32_t stays_in_menu, consumed, loaded_and_left;
};
struct Tk2StartActionReceipt {
    Tk2StartHostReceipt host;
    int32_t menu_present;
    Tk2StartMenu menu;  // after the operation
    Tk2StartActionBlock action;
    Tk2StartInputBlock input;
    Tk2StartDecisionBlock decision;
    const char *phase;
    const char *message;
};

struct Tk2StartSavePathReceipt {
    Tk2StartHostReceipt host;
    int32_t folder_present;
    char folder[TK2_START_FOLDER_SIZE];
    int32_t session_loaded, session_applied;
};

enum : int32_t {
    TK2_START_CMD_EMPTY = 0,
    TK2_START_CMD_FILL = 1,
    TK2_START_CMD_OUTLINE = 2,
    TK2_START_CMD_TEXT = 3,
    TK2_START_CMD_IMAGE = 4,
};
struct Tk2StartDrawCommand {
    int32_t kind;
    int32_t role;  // fill role (0 background, 4 row highlight) or text style
    int32_t x, y, width, height;
    int32_t text_x, text_y;
    int32_t colour;  // -1 none
    int32_t gdat_class, gdat_id, gdat_kind;
    int32_t transparent;  // -1 none
    int32_t image_role;   // 1 title picture, 2 menu picture
    char text[TK2_START_TEXT_SIZE];
};

// The host's drawing table; each operation gets the user data and one
// command. Only the image operation's result counts (0 stops the run).
struct Tk2StartDrawOps {
    void *user;
    int (*image)(void *user, const Tk2StartDrawCommand *command);
    int (*fill_rect)(void *user, const Tk2StartDrawCommand *command);
    int (*outline_rect)(void *user, const Tk2StartDrawCommand *command);
    int (*text)(void *user, const Tk2StartDrawCommand *command);
};

struct Tk2StartRenderReceipt {
    int32_t valid;
    int32_t command_count, row_count, selected;
    int32_t expected_class, expected_id, expected_kind;
    int32_t expected_x, expected_y, expected_width, expected_height;
    int32_t highlight_count, text_count, coloured_text_count;
    int32_t background_x, background_y, background_width, background_height;
    int32_t menu_found;
    int32_t menu_class, menu_id, menu_kind;
    int32_t menu_x, menu_y, menu_width, menu_height;
    int32_t geometry_ok, picture_ok;
    int32_t has_last_session_row, has_slot_row, has_new_game_row;
    int32_t first_frame;
    int32_t ready, complete;
};

struct Tk2StartViewReceipt {
    int32_t valid;
    int32_t command_count;
    Tk2StartMenu menu_state;
    Tk2StartRenderReceipt render;
    Tk2StartHandoffReceipt handoff;
};

// Returns non-zero when the game view took the loaded session over.
typedef int (*Tk2StartApplySession)(void *context, const Tk2SessionRecord *session);

// --- Core operations -----------------------------------------------------

// 1 when the path names a title C save ("WMSave.dat", "WMSave.bak", or
// "WMSave" + one or two digits + ".dat" for slots 0-9, any letter case) and
// its folder fits: the text before the first "::" of a virtual path, else
// before the last "/", else ".".
int tk2_v1_startup_save_path_to_root_slot(const char *path, char *folder, int folder_capacity,
                                          int *slot, int *last_session);
// 0 not a save path, 1 loaded, 2 loading failed.
int tk2_v1_startup_load_session_from_save_path(const char *path, char *folder, int folder_capacity,
                                               Tk2SessionRecord *session, int *slot,
                                               int *last_session);
int tk2_v1_startup_menu_scan_saves(Tk2StartMenu *menu);
int tk2_v1_startup_menu_snapshot_from_facts(Tk2StartMenu *menu, const char *save_folder,
                                            const char *fallback_folder, int has_last_session,
                                            int slot_mask, int selected);
int tk2_v1_startup_menu_row_at(const Tk2StartMenu *menu, int row, int *kind, int *slot);
int tk2_v1_startup_menu_handle_input(Tk2StartMenu *menu, int input, Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_hit(Tk2StartMenu *menu, const Tk2StartMenuHit *hit,
                                   Tk2StartMenuAction *action);
int tk2_v1_startup_execute_plan(const Tk2StartMenuPlan *plan, const char *folder,
                                Tk2StartMenuOutcome *outcome);
int tk2_v1_startup_execute_action_with_receipt(const Tk2StartMenuAction *action, const char *folder,
                                               Tk2StartApplySession apply, void *context,
                                               Tk2StartMenuOutcome *outcome,
                                               Tk2StartExecutionReceipt *receipt);
int tk2_v1_startup_execute_action_from_host_facts_with_receipt(
    const Tk2StartMenuAction *action, const Tk2StartMenuHostFacts *facts,
    Tk2StartApplySession apply, void *context, Tk2StartMenuOutcome *outcome,
    Tk2StartActionReceipt *receipt);
// Host tokens: 1 up, 2 down, 9 confirm, 10 back, 11 space; others ignored.
int tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
    const Tk2StartMenuHostFacts *facts, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *receipt);
int tk2_v1_startup_launch_from_host_facts_with_receipt(const Tk2StartMenuHostFacts *facts,
                                                       Tk2StartLaunchReceipt *receipt);
int tk2_v1_startup_advance_idle_from_host_facts_with_receipt(const Tk2StartMenuHostFacts *facts,
                                                             int changed,
                                                             Tk2StartHostReceipt *receipt);
// 1 whenever a receipt was given (its flags tell what happened); 0 without.
int tk2_v1_startup_execute_save_path_with_host_receipt(const char *path, Tk2StartApplySession apply,
                                                       void *context, Tk2StartMenuOutcome *outcome,
                                                       Tk2StartSavePathReceipt *receipt);
// The number of commands written: 2 full-screen pictures (title, menu); 0
// when the capacity holds only the first.
int tk2_v1_startup_presentation_build(const Tk2StartMenu *menu, Tk2StartDrawCommand *commands,
                                      int capacity);
int tk2_v1_startup_presentation_render_receipt(const Tk2StartMenu *menu,
                                               const Tk2StartDrawCommand *commands, int count,
                                               int first_frame, Tk2StartRenderReceipt *receipt);
int tk2_v1_startup_presentation_view_receipt_from_host_facts(const Tk2StartMenuHostFacts *facts,
                                                             int first_frame,
                                                             Tk2StartDrawCommand *commands,
                                                             int capacity,
                                                             Tk2StartViewReceipt *receipt);
int tk2_v1_startup_presentation_receipt(int menu_owns, char *phase, int phase_capacity,
                                        int *menu_owns_out, char *handoff_phase,
                                        int handoff_capacity, int *menu_owns_input,
                                        int *reserved_0, int *reserved_1, int *handoff_ready);
int tk2_v1_startup_runtime_handoff_receipt_from_state(Tk2StartHandoffReceipt *receipt,
                                                      int menu_owns, int first_frame);
int tk2_v1_startup_runtime_handoff_receipt_from_tick(Tk2StartHandoffReceipt *receipt,
                                                     int menu_owns, int first_frame,
                                                     uint32_t tick);
int tk2_v1_startup_receipt_phase(int menu_owns, char *text, int capacity, int *menu_owns_out);
int tk2_v1_startup_execute_draw_commands(const Tk2StartDrawCommand *commands, int count,
                                         const Tk2StartDrawOps *ops);
int tk2_v1_startup_ascii_equal_ci(const char *a, const char *b);

// --- Variants: a menu rebuilt from a snapshot or from facts, then a core
// operation; the with_receipt forms copy the menu out as its state. ------

void tk2_v1_startup_menu_init(Tk2StartMenu *menu, const char *folder);
int tk2_v1_startup_menu_count_rows(int has_last_session, int slot_mask);
void tk2_v1_startup_menu_refresh(Tk2StartMenu *menu, int has_last_session, int slot_mask);
void tk2_v1_startup_menu_snapshot_init(Tk2StartMenu *snapshot);
int tk2_v1_startup_menu_snapshot_from_menu(Tk2StartMenu *snapshot, const Tk2StartMenu *menu);
int tk2_v1_startup_menu_from_snapshot(Tk2StartMenu *menu, const Tk2StartMenu *snapshot);
int tk2_v1_startup_menu_snapshot_scan_saves(Tk2StartMenu *snapshot, const char *folder);
int tk2_v1_startup_menu_snapshot_scan_saves_from_facts(Tk2StartMenu *snapshot,
                                                       const char *save_folder,
                                                       const char *fallback_folder,
                                                       int has_last_session, int slot_mask,
                                                       int selected, const char *scan_folder);
void tk2_v1_startup_menu_state_receipt_init(Tk2StartMenu *receipt);
int tk2_v1_startup_menu_state_receipt_from_snapshot(Tk2StartMenu *receipt,
                                                    const Tk2StartMenu *snapshot);
int tk2_v1_startup_menu_state_receipt_from_facts(Tk2StartMenu *receipt, const char *save_folder,
                                                 const char *fallback_folder,
                                                 int has_last_session, int slot_mask,
                                                 int selected);
int tk2_v1_startup_menu_state_receipt_scan_saves_from_facts(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, const char *scan_folder);
int tk2_v1_startup_menu_state_receipt_scan_saves_from_host_facts(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts);
int tk2_v1_startup_menu_snapshot_row_at(const Tk2StartMenu *snapshot, int row, int *kind,
                                        int *slot);
int tk2_v1_startup_menu_snapshot_handle_input(Tk2StartMenu *snapshot, int input,
                                              Tk2StartMenuAction *action);
int tk2_v1_startup_input_from_glimmerak_menu_code(int token);
int tk2_v1_startup_menu_snapshot_handle_glimmerak_input(Tk2StartMenu *snapshot, int token,
                                                        Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_glimmerak_input_from_facts(
    Tk2StartMenu *menu_out, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int token, Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int token, Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts, int token,
    Tk2StartMenuAction *action);
int tk2_v1_startup_menu_snapshot_handle_hit(Tk2StartMenu *snapshot, const Tk2StartMenuHit *hit,
                                            Tk2StartMenuAction *action);
int tk2_v1_startup_menu_snapshot_handle_pointer(Tk2StartMenu *snapshot, int x, int y,
                                                Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_pointer_from_facts(Tk2StartMenu *menu_out, const char *save_folder,
                                                  const char *fallback_folder,
                                                  int has_last_session, int slot_mask,
                                                  int selected, int x, int y,
                                                  Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_pointer_from_facts_with_receipt(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int x, int y, Tk2StartMenuAction *action);
int tk2_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts, int x, int y,
    Tk2StartMenuAction *action);
int tk2_v1_startup_execute_pointer_from_host_facts_with_receipt(
    const Tk2StartMenuHostFacts *facts, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *receipt);
int tk2_v1_startup_menu_move_selected(Tk2StartMenu *menu, int step);
int tk2_v1_startup_menu_activate_selected(const Tk2StartMenu *menu, Tk2StartMenuAction *action);
int tk2_v1_startup_plan_for_action(const Tk2StartMenuAction *action, Tk2StartMenuPlan *plan);
int tk2_v1_startup_execute_action(const Tk2StartMenuAction *action, const char *folder,
                                  Tk2StartMenuOutcome *outcome);
// Mode 1 after outcome 1, else 0; 0 for outcome 0.
int tk2_v1_startup_execution_mode_update(int outcome_kind, int *mode);
int tk2_v1_startup_execution_input_outcome(int outcome_kind, int *request, const char **phase);
int tk2_v1_startup_apply_receipt_from_execution(const Tk2StartMenuOutcome *outcome, int applied,
                                                Tk2StartExecutionReceipt *receipt);
int tk2_v1_startup_host_receipt_from_apply_receipt(const Tk2StartExecutionReceipt *apply,
                                                   Tk2StartHostReceipt *receipt);
int tk2_v1_startup_execute_action_with_host_receipt(const Tk2StartMenuAction *action,
                                                    const char *folder,
                                                    Tk2StartApplySession apply, void *context,
                                                    Tk2StartMenuOutcome *outcome,
                                                    Tk2StartHostReceipt *receipt);
void tk2_v1_startup_host_receipt_clear(Tk2StartHostReceipt *receipt);
void tk2_v1_startup_idle_receipt_clear(Tk2StartHostReceipt *receipt);
void tk2_v1_startup_host_action_receipt_clear(Tk2StartActionReceipt *receipt);
void tk2_v1_startup_launch_receipt_clear(Tk2StartLaunchReceipt *receipt);
void tk2_v1_startup_direct_resume_receipt_clear(Tk2StartSavePathReceipt *receipt);
// Phase "BOOT", request 1 when the status is 2.
int tk2_v1_startup_resume_status_host_receipt(int status, Tk2StartHostReceipt *receipt);
// Outcome 1 loaded, else 2; 1 when the path was a save path.
int tk2_v1_startup_execute_save_path(const char *path, Tk2StartMenuOutcome *outcome);
int tk2_v1_startup_presentation_build_from_snapshot(const Tk2StartMenu *snapshot,
                                                    Tk2StartDrawCommand *commands, int capacity);
int tk2_v1_startup_presentation_build_from_facts(const char *save_folder,
                                                 const char *fallback_folder,
                                                 int has_last_session, int slot_mask,
                                                 int selected, Tk2StartDrawCommand *commands,
                                                 int capacity);
int tk2_v1_startup_presentation_build_from_host_facts(const Tk2StartMenuHostFacts *facts,
                                                      Tk2StartDrawCommand *commands,
                                                      int capacity);

// Inert members: the menu draws no panel, rows or labels of its own and
// its pointer test never hits, so each clears its output and answers 0.
struct Tk2StartRect {
    int32_t x, y, width, height;
};
struct Tk2StartRenderRow {
    int32_t kind, slot, selected;
    Tk2StartRect rect;
    char label[TK2_START_TEXT_SIZE];
};
int tk2_v1_startup_panel_rect(Tk2StartRect *rect);
int tk2_v1_startup_row_rect(int row, Tk2StartRect *rect);
int tk2_v1_startup_row_highlight_rect(int row, Tk2StartRect *rect);
int tk2_v1_startup_hit(const Tk2StartMenu *menu, int x, int y, Tk2StartMenuHit *hit);
int tk2_v1_startup_row_label(const Tk2StartMenu *menu, int row, char *text, int capacity);
int tk2_v1_startup_menu_build_render_rows(const Tk2StartMenu *menu, Tk2StartRenderRow *rows,
                                          int capacity);

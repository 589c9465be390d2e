// Title E's three start-up screens (title, save select, champion select)
// as small state machines. The game view owns the screen state; every
// call takes that state in and answers with a host receipt of the values
// the view is to assign and the status line it is to show.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/saves/zorva_save.h"
#include "zorva/startup/zorva_startup_receipts.h"

// Title, save select and champion select run as steps on state the caller passes in: a key token
// or a press becomes a request, the request a result with a mode, and the result a list of
// assignments for the view. The same steps exist at several levels, from single stages on a full
// menu to calls that go from host facts to a finished receipt. No screen state is kept by the
// records between calls, so the view has to store the returned values before the next call sees
// them. Save select also needs a load callback, as resuming a game is the host's work.
struct ZorvaChampionPool;

// The game view's screen state as it hands it in.
struct ZorvaV1StartupHostFacts {
    // These fields feed the same seven values that a host receipt assigns, but in a different
    // order: champion_select is the fourth field here and index 4 there, after the save row at
    // index 3. Use the ZORVA_HOST_ names, not the field order.
    int32_t title, title_frame, save_select, champion_select;
    const char *save_folder;  // null or empty: the default save folder
    uint32_t slot_mask;
    // The count is the host's own, kept beside the mask; a champion step back to save select uses
    // it to find the last row.
    int32_t save_row, save_row_count;
    // Not const, so even a call that takes const facts can change the roster through this pointer.
    ZorvaChampionPool *roster;
    int32_t champion_cursor, champion_frame;
};

// Only another name for the host receipt, so the compiler will not tell the two apart and the
// index names apply to both.
typedef ZorvaV1StartupHostReceipt ZorvaV1StartupIdleReceipt;

// Holds the same pairs as a host receipt but puts status first, where the host receipt has
// apply_kind after the arrays. The layouts differ, so convert field by field and do not copy the
// bytes.
struct ZorvaV1StartupApplyReceipt {
    int32_t status;  // 0 none, 1 applied, 2 back to the launcher
    int32_t set[7], value[7];
    const char *status_name, *status_message;
};

// A value counts only when its set flag is on, because 0 is a real value: set[0] = 1 with value[0]
// = 0 turns the title off, while set[0] = 0 leaves the title flag as it was.
struct ZorvaV1StartupExecutionMode {
    int32_t set[7], value[7];
};

// The first four fields repeat the compact menu state; the summaries are the part that the compact
// form lacks and that has to be rebuilt.
struct ZorvaV1StartupMenu {
    char save_folder[512];
    uint32_t slot_mask;
    int32_t row_count, selected_row;
    ZorvaSaveSlot summaries[ZORVA_SAVE_SLOTS];
};

// Contains no link to the roster, so the roster has to be passed next to it, and the cursor means
// something only for that roster.
struct ZorvaV1StartupChampionStateReceipt {
    uint32_t slot_mask;
    int32_t cursor, frame;
};

// A request, not its outcome. Its kind numbers are separate from the result modes: a champion
// start is kind 12 here but mode 3 in the champion result. The path is held by value, so the
// request does not depend on the menu that produced it.
struct ZorvaV1StartupExecute {
    int32_t kind, row, slot;
    char save_path[512];
};

// Mode numbers belong to one result type. Champion select is 3 here but 4 in the title result, and
// save select is 3 in the title result but 4 in the champion result, so never compare or forward a
// mode across types.
struct ZorvaV1StartupSaveActionResult {
    int32_t mode;  // 0 none, 1 stay, 2 load, 3 champion select, 4 title
    // The save result has a second message because a load can still fail after the action has been
    // decided.
    const char *status_name, *status_message, *failure_message;
    char save_path[512];
};

struct ZorvaV1StartupTitleActionResult {
    int32_t mode;  // 1 launcher, 2 hold, 3 save select, 4 champion select
    const char *status_name, *status_message;
};

struct ZorvaV1StartupChampionActionResult {
    int32_t mode;  // 0 none, 1 stay, 2 cursor, 3 start, 4 save select, 5 title
    int32_t row, load;
    const char *status_name, *status_message;
};

// Read menu_state or champion_state only when its own valid flag is set; the two flags are
// independent of the host receipt.
struct ZorvaV1StartupHostActionReceipt {
    int32_t menu_state_valid;
    ZorvaV1StartupMenuStateReceipt menu_state;
    int32_t champion_state_valid;
    ZorvaV1StartupChampionStateReceipt champion_state;
    ZorvaV1StartupHostReceipt host;
};

// A flat summary of one title step, for a caller that wants the decision without the nested
// receipts.
struct ZorvaV1StartupTitleRouteReceipt {
    int32_t kind, handled, title_frame;
    uint32_t slot_mask;
    int32_t boot_frame_valid, action_mode, apply_kind;
    // The host receipt has seven pairs, so index 6, the champion frame, has no place here; a loop
    // over seven would run past both arrays.
    int32_t set[6], value[6];  // the host receipt's first six pairs
    const char *status_name, *status_message;
};

// Menu state can appear twice, once inside host_action and once directly, each under its own flag.
// Check the flag that belongs to the copy you read.
struct ZorvaV1StartupSaveRouteReceipt {
    int32_t kind, handled, command_count, row_count, selected_row, selected_slot;
    uint32_t slot_mask;
    int32_t host_action_present;
    ZorvaV1StartupHostActionReceipt host_action;
    int32_t menu_state_valid;
    ZorvaV1StartupMenuStateReceipt menu_state;
    int32_t zero;
    int32_t action_mode, apply_kind;
    // Copies of three host receipt pairs under plain names: save select is index 2, title index 0
    // and champion select index 4. The row, cursor and frame pairs are found only in host_action.
    int32_t save_select_set, save_select_value, title_set, title_value, champion_select_set,
        champion_select_value;
    const char *status_name, *status_message;
};

struct ZorvaV1StartupRect {
    int32_t x, y, width, height;
};

// A press inside a panel but on no row has a kind of its own, so test kind before using row.
struct ZorvaV1StartupHit {
    int32_t kind;  // 0 none, 1 save panel, 2 save row, 3 champion panel, 4 champion row, 5 footer
    int32_t row;
};

// These are the inputs the screens understand, not the host's key tokens.
enum : int32_t {
    ZORVA_STARTUP_INPUT_NONE = 0,
    ZORVA_STARTUP_INPUT_UP = 1,
    ZORVA_STARTUP_INPUT_DOWN = 2,
    ZORVA_STARTUP_INPUT_CONFIRM = 3,
    ZORVA_STARTUP_INPUT_ACTION = 4,
    ZORVA_STARTUP_INPUT_BACK = 5,
};

// Nonzero when the game resumed from the save file at path.
typedef int (*ZorvaV1StartupLoadSave)(void *user, const char *path);

// The step between tokens and inputs. Parameters called token want the raw code and those called
// input want the enum above; both are int32_t, so a mix-up compiles without a warning.
int zorva_v1_startup_input_from_glimmerak_menu_code(int32_t token);

int zorva_v1_startup_save_row_rect(int32_t row, ZorvaV1StartupRect *out);
// The save panel depends on the number of rows, while the champion panel below takes no count.
int zorva_v1_startup_save_panel_rect(int32_t row_count, ZorvaV1StartupRect *out);
int zorva_v1_startup_champion_row_rect(int32_t row, ZorvaV1StartupRect *out);
int zorva_v1_startup_champion_footer_rect(ZorvaV1StartupRect *out);
int zorva_v1_startup_champion_panel_rect(ZorvaV1StartupRect *out);
int zorva_v1_startup_save_hit(int32_t row_count, int32_t x, int32_t y, ZorvaV1StartupHit *hit);
// The champion list can be longer than a page, so the cursor decides which roster row is drawn
// first. Drawing and hit testing must agree on this value, or a press picks a different champion
// from the one shown.
int32_t zorva_v1_startup_champion_visible_first_row(int32_t count, int32_t cursor, int32_t per_page);
int zorva_v1_startup_champion_hit_at_cursor(int32_t count, int32_t cursor, int32_t x, int32_t y,
                                            ZorvaV1StartupHit *hit);
// Takes no cursor, so it cannot account for a list that has moved on from its first rows; use the
// form above when the cursor is known.
int zorva_v1_startup_champion_hit(int32_t count, int32_t x, int32_t y, ZorvaV1StartupHit *hit);

// The folder text's length.
size_t zorva_v1_startup_menu_init(ZorvaV1StartupMenu *menu, const char *save_folder);
// Takes the slot mask from the caller, where the scan below works from the menu alone.
int zorva_v1_startup_menu_refresh(ZorvaV1StartupMenu *menu, uint32_t slot_mask);
// 0, or -1 when the folder cannot be scanned (the menu is then unchanged).
int zorva_v1_startup_menu_scan(ZorvaV1StartupMenu *menu);
int zorva_v1_startup_menu_scan_or_new_game(ZorvaV1StartupMenu *menu);
int zorva_v1_startup_menu_row_at(const ZorvaV1StartupMenu *menu, int32_t row, int32_t *kind,
                                 int32_t *slot);
int zorva_v1_startup_menu_selected_path(const ZorvaV1StartupMenu *menu, char *text, size_t size);
int zorva_v1_startup_menu_move_selected(ZorvaV1StartupMenu *menu, int32_t delta);
// The menu is const: activating a row only describes the action in execute, and nothing is loaded
// until that request is executed.
int zorva_v1_startup_menu_activate_selected(const ZorvaV1StartupMenu *menu,
                                            ZorvaV1StartupExecute *execute);
// The menu is writable because up and down move its selection; confirming is answered through
// execute instead.
int zorva_v1_startup_menu_handle_input(ZorvaV1StartupMenu *menu, int32_t input,
                                       ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_handle_hit(ZorvaV1StartupMenu *menu, const ZorvaV1StartupHit *hit,
                                     ZorvaV1StartupExecute *execute);

// The compact menu state: rebuilt into a full menu (row count from the
// mask, selection clamped) and written back normalised.
int zorva_v1_startup_menu_from_snapshot(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                        ZorvaV1StartupMenu *menu);
// Normalises the state in place, so the old row count and selection are lost.
int zorva_v1_startup_menu_snapshot_refresh(ZorvaV1StartupMenuStateReceipt *snapshot);
int zorva_v1_startup_menu_snapshot_from_facts(const char *save_folder, uint32_t slot_mask,
                                              int32_t selected_row,
                                              ZorvaV1StartupMenuStateReceipt *snapshot);
// Compared with the snapshot form, the result is normalised and is zeroed when the inner form
// fails, so a caller does not go on with old contents.
int zorva_v1_startup_menu_state_receipt_from_facts(const char *save_folder, uint32_t slot_mask,
                                                   int32_t selected_row,
                                                   ZorvaV1StartupMenuStateReceipt *receipt);
// Has no mask parameter, since the scan supplies the slots.
int zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_facts(
    const char *save_folder, int32_t selected_row, ZorvaV1StartupMenuStateReceipt *receipt);
int zorva_v1_startup_menu_snapshot_row_at(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                          int32_t row, int32_t *kind, int32_t *slot);
int zorva_v1_startup_champion_state_receipt_from_facts(const ZorvaChampionPool *roster,
                                                       uint32_t slot_mask, int32_t cursor,
                                                       int32_t frame,
                                                       ZorvaV1StartupChampionStateReceipt *receipt);

int zorva_v1_startup_title_handle_input(int32_t title_frame, int saves, int32_t input,
                                        ZorvaV1StartupExecute *execute);
int zorva_v1_startup_boot_handle_input(int32_t boot_frame, int saves, int32_t input,
                                       ZorvaV1StartupExecute *execute);
// Takes no coordinates, so where on the title the press landed makes no difference.
int zorva_v1_startup_title_handle_hit(int32_t title_frame, int saves,
                                      ZorvaV1StartupExecute *execute);
// The cursor is both input and output, and the roster is writable, so one input can change the
// caller's state in two places besides filling execute.
int zorva_v1_startup_champion_handle_input(ZorvaChampionPool *roster, int32_t *cursor, int saves,
                                           int32_t input, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_champion_handle_hit(ZorvaChampionPool *roster, int32_t *cursor, int unused,
                                         const ZorvaV1StartupHit *hit,
                                         ZorvaV1StartupExecute *execute);
// A champion-select press from loose facts; the game view asks this
// before the launcher runs the press, to see a start request (kind 12).
int zorva_v1_startup_champion_handle_pointer_from_facts(ZorvaChampionPool *roster,
                                                        uint32_t slot_mask, int32_t cursor,
                                                        int32_t frame, int32_t x, int32_t y,
                                                        ZorvaV1StartupChampionStateReceipt *state,
                                                        ZorvaV1StartupExecute *execute);

// First stage after a request. It has no load callback, so mode 2 with its save_path only asks for
// a load; a later stage has to carry it out.
int zorva_v1_startup_execute_save_action(const ZorvaV1StartupExecute *execute,
                                         ZorvaV1StartupSaveActionResult *result);
int zorva_v1_startup_save_execution_mode_update(const ZorvaV1StartupSaveActionResult *result,
                                                ZorvaV1StartupExecutionMode *mode);
// The loaded argument is the outcome of the load, nonzero for a resumed game as in the callback,
// so this stage comes after the callback and not before it.
int zorva_v1_startup_apply_receipt_from_save_execution(const ZorvaV1StartupSaveActionResult *result,
                                                       int loaded, ZorvaV1StartupApplyReceipt *apply);
// Joins the stages and runs the callback between them, passing user through as its first argument.
// Both result and apply are filled for the caller.
int zorva_v1_startup_execute_save_action_with_receipt(const ZorvaV1StartupExecute *execute,
                                                      ZorvaV1StartupLoadSave load, void *user,
                                                      ZorvaV1StartupSaveActionResult *result,
                                                      ZorvaV1StartupApplyReceipt *apply);
int zorva_v1_startup_execute_save_action_with_host_receipt(const ZorvaV1StartupExecute *execute,
                                                           ZorvaV1StartupLoadSave load, void *user,
                                                           ZorvaV1StartupSaveActionResult *result,
                                                           ZorvaV1StartupHostReceipt *host);

// The title chain has the same stages as the save chain but needs no callback, as no title mode
// loads a save.
int zorva_v1_startup_execute_title_action(const ZorvaV1StartupExecute *execute,
                                          ZorvaV1StartupTitleActionResult *result);
int zorva_v1_startup_title_execution_mode_update(const ZorvaV1StartupTitleActionResult *result,
                                                 ZorvaV1StartupExecutionMode *mode);
int zorva_v1_startup_apply_receipt_from_title_execution(
    const ZorvaV1StartupTitleActionResult *result, ZorvaV1StartupApplyReceipt *apply);
int zorva_v1_startup_execute_title_action_with_receipt(const ZorvaV1StartupExecute *execute,
                                                       ZorvaV1StartupTitleActionResult *result,
                                                       ZorvaV1StartupApplyReceipt *apply);
int zorva_v1_startup_execute_title_action_with_host_receipt(const ZorvaV1StartupExecute *execute,
                                                            ZorvaV1StartupTitleActionResult *result,
                                                            ZorvaV1StartupHostReceipt *host);

// save_row_count: the host's save-select row count (back to save select
// lands on its last row, the new game).
int zorva_v1_startup_execute_champion_action(const ZorvaV1StartupExecute *execute,
                                             ZorvaV1StartupChampionActionResult *result);
// The row count must be the current one: with an outdated count, going back to save select would
// put the selection on a row other than the new game.
int zorva_v1_startup_champion_execution_mode_update(
    const ZorvaV1StartupChampionActionResult *result, int32_t save_row_count,
    ZorvaV1StartupExecutionMode *mode);
int zorva_v1_startup_apply_receipt_from_champion_execution(
    const ZorvaV1StartupChampionActionResult *result, int32_t save_row_count,
    ZorvaV1StartupApplyReceipt *apply);
int zorva_v1_startup_execute_champion_action_with_receipt(
    const ZorvaV1StartupExecute *execute, int32_t save_row_count,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupApplyReceipt *apply);
int zorva_v1_startup_execute_champion_action_with_host_receipt(
    const ZorvaV1StartupExecute *execute, int32_t save_row_count,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostReceipt *host);

// Last stage of the three chains. The pairs share their index order in both records, and 2 means
// back to the launcher in status as well as in apply_kind.
int zorva_v1_startup_host_receipt_from_apply_receipt(const ZorvaV1StartupApplyReceipt *apply,
                                                     ZorvaV1StartupHostReceipt *host);

// The launch receipt can carry a menu state but no champion state, so anything about champion
// select has to travel in the host pairs.
int zorva_v1_startup_launch_from_host_facts_with_receipt(const ZorvaV1StartupHostFacts *facts,
                                                         ZorvaV1StartupLaunchReceipt *receipt);
// Takes neither a token nor a position. The facts are const, so a frame moves on only if the view
// stores the returned values; calling again with the same facts starts from the same frame.
int zorva_v1_startup_advance_idle_from_host_facts_with_receipt(const ZorvaV1StartupHostFacts *facts,
                                                               ZorvaV1StartupIdleReceipt *receipt);

// The complete path for one key on save select: the token is translated, the row acted on, a
// chosen save loaded through the callback, and the view's new values returned in receipt.
int zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_startup_execute_save_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
// Like the title hit above, takes no position.
int zorva_v1_startup_execute_title_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
// The roster comes from the facts and may be changed, so a step can have effects beyond the
// receipt.
int zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);

// Takes the load callback, so it is a way to run the key and not a preview. Sending the same key
// here and to the execute form could load the save twice.
int zorva_v1_startup_save_route_receipt_from_host_facts_input(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route);
int zorva_v1_startup_save_route_receipt_from_host_facts_pointer(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveRouteReceipt *route);
int zorva_v1_startup_title_route_receipt_from_host_facts_input(const ZorvaV1StartupHostFacts *facts,
                                                               int32_t token,
                                                               ZorvaV1StartupTitleRouteReceipt *route);
int zorva_v1_startup_title_route_receipt_from_host_facts_pointer(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupTitleRouteReceipt *route);

// Save and title routes have separate name functions; a code from one screen must not be looked up
// in the other.
const char *zorva_v1_startup_save_route_name(int32_t code);
const char *zorva_v1_startup_title_route_name(int32_t code);

void zorva_v1_startup_idle_receipt_clear(ZorvaV1StartupIdleReceipt *receipt);
// A cleared host receipt has -1 in its values, so filling this record with zero bytes is not the
// same as clearing it.
void zorva_v1_startup_host_action_receipt_clear(ZorvaV1StartupHostActionReceipt *receipt);
void zorva_v1_startup_menu_state_receipt_init(ZorvaV1StartupMenuStateReceipt *receipt);
void zorva_v1_startup_champion_state_receipt_init(ZorvaV1StartupChampionStateReceipt *receipt);
void zorva_v1_startup_save_route_receipt_clear(ZorvaV1StartupSaveRouteReceipt *receipt);
void zorva_v1_startup_title_route_receipt_clear(ZorvaV1StartupTitleRouteReceipt *receipt);

// The layered forms of the two list screens: on the compact snapshot
// (rebuilt into the full record and written back), from loose facts, into
// a normalised state receipt (zeroed when the inner form fails), and from
// the host facts (outputs cleared and 0 without facts).
int zorva_v1_startup_menu_state_receipt_from_snapshot(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                                      ZorvaV1StartupMenuStateReceipt *receipt);
int zorva_v1_startup_menu_snapshot_scan_or_new_game_from_facts(
    const char *save_folder, int32_t selected_row, ZorvaV1StartupMenuStateReceipt *snapshot);
int zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupMenuStateReceipt *receipt);
// The state is rebuilt into a full menu, stepped and written back, so the caller's snapshot is
// both the input and the new state.
int zorva_v1_startup_menu_snapshot_handle_input(ZorvaV1StartupMenuStateReceipt *snapshot,
                                                int32_t input, ZorvaV1StartupExecute *execute);
// The facts are passed by value, so the new selection is found only in snapshot; the caller has to
// store it for the next key to start from there.
int zorva_v1_startup_menu_handle_glimmerak_input_from_facts(const char *save_folder,
                                                            uint32_t slot_mask, int32_t selected_row,
                                                            int32_t token,
                                                            ZorvaV1StartupMenuStateReceipt *snapshot,
                                                            ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
    const char *save_folder, uint32_t slot_mask, int32_t selected_row, int32_t token,
    ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupMenuStateReceipt *receipt,
    ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_snapshot_handle_hit(ZorvaV1StartupMenuStateReceipt *snapshot,
                                              const ZorvaV1StartupHit *hit,
                                              ZorvaV1StartupExecute *execute);
// The row count used for the press is given apart from the mask, and should be the count the list
// was drawn with so that a position maps to the row the player saw.
int zorva_v1_startup_menu_handle_pointer_from_facts(const char *save_folder, uint32_t slot_mask,
                                                    int32_t selected_row, int32_t row_count,
                                                    int32_t x, int32_t y,
                                                    ZorvaV1StartupMenuStateReceipt *snapshot,
                                                    ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_handle_pointer_from_facts_with_receipt(
    const char *save_folder, uint32_t slot_mask, int32_t selected_row, int32_t row_count, int32_t x,
    int32_t y, ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute);

// Needs the roster to bring the cursor in line with it, but only reads it.
int zorva_v1_startup_champion_snapshot_refresh(const ZorvaChampionPool *roster,
                                               ZorvaV1StartupChampionStateReceipt *snapshot);
int zorva_v1_startup_champion_snapshot_from_facts(const ZorvaChampionPool *roster,
                                                  uint32_t slot_mask, int32_t cursor, int32_t frame,
                                                  ZorvaV1StartupChampionStateReceipt *snapshot);
int zorva_v1_startup_champion_state_receipt_from_snapshot(
    const ZorvaChampionPool *roster, const ZorvaV1StartupChampionStateReceipt *snapshot,
    ZorvaV1StartupChampionStateReceipt *receipt);
// Changes are split: the cursor is written back to the snapshot, while recruiting goes to the
// roster itself. Restoring an old snapshot therefore does not undo a recruit.
int zorva_v1_startup_champion_snapshot_handle_input(ZorvaChampionPool *roster,
                                                    ZorvaV1StartupChampionStateReceipt *snapshot,
                                                    int32_t input, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_champion_handle_glimmerak_input_from_facts(
    ZorvaChampionPool *roster, uint32_t slot_mask, int32_t cursor, int32_t frame, int32_t token,
    ZorvaV1StartupChampionStateReceipt *snapshot, ZorvaV1StartupExecute *execute);
// Zeroing the receipt on failure covers only the receipt; the roster is a separate object and is
// not restored by it.
int zorva_v1_startup_champion_handle_glimmerak_input_from_facts_with_receipt(
    ZorvaChampionPool *roster, uint32_t slot_mask, int32_t cursor, int32_t frame, int32_t token,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_champion_handle_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute);
int zorva_v1_startup_champion_snapshot_handle_hit(ZorvaChampionPool *roster,
                                                  ZorvaV1StartupChampionStateReceipt *snapshot,
                                                  const ZorvaV1StartupHit *hit,
                                                  ZorvaV1StartupExecute *execute);
int zorva_v1_startup_champion_handle_pointer_from_facts_with_receipt(
    ZorvaChampionPool *roster, uint32_t slot_mask, int32_t cursor, int32_t frame, int32_t x,
    int32_t y, ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute);
// Takes roster, mask, cursor and frame from the facts. It stops at the request in execute, so a
// start still has to go through the champion action stage.
int zorva_v1_startup_champion_handle_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute);

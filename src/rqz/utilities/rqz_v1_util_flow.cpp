/*
 * Runs the utility menu through which champions are imported, a saved game is named or a new game
 * is started. One flow record holds the state, cursor, chosen action, paths, current party and an
 * import awaiting confirmation; the step function advances it, while the input functions only move
 * the cursor and choose an action. Key tokens and clicks become an input result, then an apply
 * receipt, and then, if wanted, a smaller state receipt. The overlay variants rebuild a temporary
 * flow from the runtime for each call, so the caller must carry the cursor between calls. The
 * rendering functions read a flow and fill plain layout records without changing it.
 */
#include "rqz/utilities/rqz_v1_util_flow.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_tk1_champion_blocks.h"

namespace {

// The panel covers x 38 to 281. It covers y 80 to 151, or y 80 to 193 when the champion preview is
// shown.
constexpr int kPanelX = 38, kPanelY = 80, kPanelW = 244, kPanelH = 72, kPanelPreviewH = 114;
// Four rows of 12 pixels from y 104 end at y 151, exactly the last line of the panel without its
// preview. Changing the row height or count therefore means changing kPanelH as well.
constexpr int kRowTop = 104, kRowH = 12, kRows = 4;
// Preview lines fall at y 154, 164, 174 and 184, which is below the menu rows and still inside the
// taller panel.
constexpr int kPromptY = 92, kPreviewX = 48, kPreviewTop = 154, kPreviewStep = 10;

// The four lines repeat the action labels in cursor order, so a change to a label or to the order
// has to be made here too.
const char kMenuPrompt[] =
    "IMPORT CHAMPIONS FROM TARKANETH SAVE\nLOAD SAVED GAME\nSTART NEW GAME\nVIEW CHAMPION DETAILS";

// The field arrives as a bare pointer, so its size can't be checked here: each path field must
// hold RQZ_UTIL_PATH_SIZE bytes. A longer path is cut to fit and still ends in a zero.
void copy_path(char *field, const char *path) {
    std::snprintf(field, RQZ_UTIL_PATH_SIZE, "%s", path);
}

// INIT counts as the menu here, so the cursor can already be moved before the first step. The
// pointer functions are stricter and accept SELECT_ACTION alone.
bool in_menu(const RqzV1UtilFlow *flow) {
    return flow && (flow->state == RQZ_UTIL_STATE_INIT || flow->state == RQZ_UTIL_STATE_SELECT_ACTION);
}

// Relies on the four menu actions being numbered 0 to 3 in row order, so that a cursor position is
// itself an action number.
uint32_t action_of_cursor(uint32_t cursor) { return cursor < 4 ? cursor : RQZ_UTIL_ACTION_NONE; }

// Gives a result its "nothing happened" form: kind 0, no action, and the current cursor. The
// handlers call it before their checks, so a refused input still leaves a defined result, even
// with a null flow.
void input_result_start(const RqzV1UtilFlow *flow, uint32_t flag, RqzV1UtilInputResult *r) {
    std::memset(r, 0, sizeof *r);
    r->action = RQZ_UTIL_ACTION_NONE;
    r->cursor = flow ? flow->action_cursor : 0;
    r->flag = flag;
}

// Both counts must be positive: one comes from the importer's return value and the other from the
// party record itself. Otherwise the renderers fall back to the current party.
bool pending_counts(const RqzV1UtilFlow *flow) {
    return flow->pending && flow->pending_champion_count > 0 && flow->pending_party.champion_count > 0;
}

// A name as the preview shows it: at most 15 characters, trailing spaces
// removed, "EMPTY" for none.
void preview_name(const RqzV1Champion &c, char out[16]) {
    // The name field may be filled to its end without a zero, so the scan is bounded by the field
    // as well as by the 15 characters that fit. "AL  " becomes "AL", and a name of spaces alone
    // ends with n at 0 and shows as EMPTY.
    size_t n = 0;
    while (n < 15 && n < sizeof c.name && c.name[n]) ++n;
    while (n > 0 && c.name[n - 1] == ' ') --n;
    std::memcpy(out, c.name, n);
    out[n] = 0;
    if (n == 0) std::snprintf(out, 16, "EMPTY");
}

// The overlay's flows come and go on every input; the party records make
// them too large for the stack of a deep call.
std::unique_ptr<RqzV1UtilFlow> flow_from_runtime(uint32_t cursor_code, uint32_t champion_count,
                                                 const RqzV1Runtime *runtime) {
    // The caller owns this flow and it is gone after the call. A cursor move made on it survives
    // only through the receipt.
    auto flow = std::make_unique<RqzV1UtilFlow>();
    rqz_v1_util_flow_build_from_runtime_profile_facts(cursor_code, champion_count, runtime, flow.get());
    return flow;
}

}  // namespace

// ------------------------------------------------------------ set up and step

void rqz_v1_util_flow_init(RqzV1UtilFlow *flow) {
    // Call this before the path setters, because clearing the record also empties the three paths.
    if (!flow) return;
    std::memset(flow, 0, sizeof *flow);
    flow->state = RQZ_UTIL_STATE_INIT;
    flow->selected_action = RQZ_UTIL_ACTION_NONE;
}

// A null path keeps the earlier one, while an empty string clears it. The import step waits for as
// long as this path is empty.
void rqz_v1_util_flow_set_tk1_path(RqzV1UtilFlow *flow, const char *path) {
    if (flow && path) copy_path(flow->tk1_save_path, path);
}
void rqz_v1_util_flow_set_rqz_path(RqzV1UtilFlow *flow, const char *path) {
    if (flow && path) copy_path(flow->rqz_game_path, path);
}
void rqz_v1_util_flow_set_utility_disk_path(RqzV1UtilFlow *flow, const char *path) {
    if (flow && path) copy_path(flow->utility_disk_path, path);
}

// Chooses the import without regard to the cursor, and only once the menu has been reached. The
// state itself changes on the next step.
int rqz_v1_util_flow_accept_import_action(RqzV1UtilFlow *flow) {
    if (!flow || flow->state != RQZ_UTIL_STATE_SELECT_ACTION) return 0;
    flow->action_cursor = 0;
    flow->selected_action = RQZ_UTIL_ACTION_IMPORT;
    return 1;
}

// Records the answer only; the next step acts on it. Entering CONFIRM_IMPORT resets the field to
// -1, so an answer given before that state is reached is lost.
void rqz_v1_util_flow_confirm_import(RqzV1UtilFlow *flow, int yes) {
    if (flow) flow->import_confirmation = yes ? 1 : 0;
}

// Makes at most one state change per call. The result is 0 while the flow goes on, 1 when it is
// done and -1 for a null flow or an error. A failed import or a refused new game still returns 0
// on the step that enters ERROR; the step after it returns -1.
int rqz_v1_util_flow_step(RqzV1UtilFlow *flow) {
    if (!flow) return -1;
    switch (flow->state) {
    case RQZ_UTIL_STATE_INIT:
        // Replaces the party and its count, so anything set there before the first step is
        // dropped. The paths and the chosen action are kept.
        rqz_v1_character_init_default(&flow->party);
        flow->champion_count = 0;
        flow->error_code = 0;
        flow->state = RQZ_UTIL_STATE_DISK_CHECK;
        return 0;
    case RQZ_UTIL_STATE_DISK_CHECK:
    case RQZ_UTIL_STATE_DISK_READ:
    case RQZ_UTIL_STATE_DISK_READY:
        // Depends on DISK_CHECK, DISK_READ, DISK_READY and SELECT_ACTION having consecutive
        // values. No disk is touched: a flow starting at INIT reaches the menu after four steps.
        ++flow->state;
        return 0;
    case RQZ_UTIL_STATE_SELECT_ACTION:
        switch (flow->selected_action) {
        case RQZ_UTIL_ACTION_IMPORT: flow->state = RQZ_UTIL_STATE_IMPORT_CHAMPIONS; break;
        case RQZ_UTIL_ACTION_LOAD: flow->state = RQZ_UTIL_STATE_LOAD_GAME; break;
        case RQZ_UTIL_ACTION_NEW_GAME:
            // Tests the flow's own count, which a confirmed import or a snapshot build fills in,
            // and not the count inside the party.
            if (flow->champion_count > 0) {
                flow->state = RQZ_UTIL_STATE_NEW_GAME;
            } else {
                flow->error_code = RQZ_UTIL_ERR_NO_CHAMPIONS;
                flow->state = RQZ_UTIL_STATE_ERROR;
            }
            break;
        // No chosen action means leaving the utility. Since init, cancel, retry and a declined
        // import all set this value, an action has to be chosen before the next step or the flow
        // ends.
        case RQZ_UTIL_ACTION_NONE: flow->state = RQZ_UTIL_STATE_DONE; return 1;
        default: break;  // viewing the champions stays in the menu
        }
        return 0;
    case RQZ_UTIL_STATE_IMPORT_CHAMPIONS: {
        // With no path yet the flow waits here, and the same step can be repeated until a path is
        // set.
        if (!flow->tk1_save_path[0]) return 0;
        // The import goes into a separate party, so a failed or partial read can't disturb the one
        // the flow already holds.
        auto fresh = std::make_unique<RqzV1PartyState>();
        rqz_v1_character_init_default(fresh.get());
        const int count = rqz_v1_import_from_tk1_save_file(fresh.get(), flow->tk1_save_path, nullptr);
        if (count > 0) {
            flow->error_code = 0;
            std::memcpy(&flow->pending_party, fresh.get(), sizeof flow->pending_party);
            flow->pending_champion_count = (uint32_t)count;
            flow->pending = 1;
            // -1 means not yet answered, as distinct from 0 for no and 1 for yes. It keeps the
            // confirm step waiting until the question has been answered.
            flow->import_confirmation = -1;
            flow->state = RQZ_UTIL_STATE_CONFIRM_IMPORT;
        } else {
            flow->error_code = RQZ_UTIL_ERR_IMPORT;
            flow->state = RQZ_UTIL_STATE_ERROR;
        }
        return 0;
    }
    case RQZ_UTIL_STATE_CONFIRM_IMPORT:
        // Nothing moves until rqz_v1_util_flow_confirm_import replaces the -1.
        if (flow->import_confirmation < 0) return 0;
        // A yes alone isn't enough: there must also be a pending import with at least one
        // champion. Anything else is handled as a no.
        if (flow->import_confirmation > 0 && flow->pending && flow->pending_champion_count > 0) {
            // The pending party becomes the current one before its buffer is cleared. The order
            // matters, because after the clear there is nothing left to copy.
            std::memcpy(&flow->party, &flow->pending_party, sizeof flow->party);
            flow->champion_count = flow->pending_champion_count;
            std::memset(&flow->pending_party, 0, sizeof flow->pending_party);
            flow->pending_champion_count = 0;
            flow->import_confirmation = 0;
            // Goes straight to NEW_GAME without returning to the menu, since the champions just
            // accepted meet its requirement.
            flow->state = RQZ_UTIL_STATE_NEW_GAME;
        } else {
            // Declining drops the pending champions but leaves the current party and its count as
            // they were.
            std::memset(&flow->pending_party, 0, sizeof flow->pending_party);
            flow->pending_champion_count = 0;
            flow->selected_action = RQZ_UTIL_ACTION_NONE;
            flow->import_confirmation = 0;
            flow->state = RQZ_UTIL_STATE_SELECT_ACTION;
        }
        return 0;
    case RQZ_UTIL_STATE_LOAD_GAME:
        // The utility's own loader needs the original title B save corpus,
        // which the program does not carry: a named game is refused.
        if (flow->rqz_game_path[0]) {
            flow->error_code = RQZ_UTIL_ERR_CORPUS;
            flow->state = RQZ_UTIL_STATE_ERROR;
        }
        return 0;
    case RQZ_UTIL_STATE_NEW_GAME: flow->state = RQZ_UTIL_STATE_DONE; return 1;
    // An error is held until rqz_v1_util_flow_retry_error or rqz_v1_util_flow_cancel_to_menu is
    // called; stepping again only repeats the -1.
    case RQZ_UTIL_STATE_ERROR: return -1;
    case RQZ_UTIL_STATE_DONE: return 1;
    default:
        flow->error_code = RQZ_UTIL_ERR_PARTY;
        flow->state = RQZ_UTIL_STATE_ERROR;
        return -1;
    }
}

// The party can be taken only in NEW_GAME or DONE. Before that the output is zeroed and -1
// returned, so the caller is never left with old contents. On success the result is the champion
// count stored in the party, which may be 0 when the user simply left the utility.
int rqz_v1_util_flow_get_party(const RqzV1UtilFlow *flow, RqzV1PartyState *party) {
    if (!party) return -1;
    if (!flow || (flow->state != RQZ_UTIL_STATE_NEW_GAME && flow->state != RQZ_UTIL_STATE_DONE)) {
        std::memset(party, 0, sizeof *party);
        return -1;
    }
    std::memcpy(party, &flow->party, sizeof *party);
    return flow->party.champion_count;
}

int rqz_v1_util_flow_is_ready(const RqzV1UtilFlow *flow) {
    if (!flow) return 0;
    if (flow->state == RQZ_UTIL_STATE_NEW_GAME) return 1;
    return flow->state == RQZ_UTIL_STATE_DONE && flow->selected_action != RQZ_UTIL_ACTION_IMPORT &&
           flow->selected_action != RQZ_UTIL_ACTION_NONE;
}

// The names must stand in the numeric order of the states, with DONE last, because the state is
// used directly as the index and DONE is the upper bound.
const char *rqz_v1_util_flow_state_name(uint32_t state) {
    static const char *const names[] = {"INIT",           "DISK_CHECK",     "DISK_READ", "DISK_READY",
                                        "SELECT_ACTION",  "IMPORT_CHAMPIONS", "CONFIRM_IMPORT",
                                        "LOAD_GAME",      "NEW_GAME",       "ERROR",     "DONE"};
    return state <= RQZ_UTIL_STATE_DONE ? names[state] : "UNKNOWN";
}

// In the ERROR state the prompt is the text for the current error code. The returned strings are
// constants, so the caller neither frees nor changes them.
const char *rqz_v1_util_flow_prompt(const RqzV1UtilFlow *flow) {
    if (!flow) return "";
    switch (flow->state) {
    case RQZ_UTIL_STATE_INIT:
    case RQZ_UTIL_STATE_DISK_CHECK: return "INSERT UTILITY DISK";
    case RQZ_UTIL_STATE_DISK_READ: return "READING UTILITY DISK";
    case RQZ_UTIL_STATE_DISK_READY: return "UTILITY DISK READY";
    case RQZ_UTIL_STATE_SELECT_ACTION: return kMenuPrompt;
    case RQZ_UTIL_STATE_IMPORT_CHAMPIONS: return "IMPORT CHAMPIONS FROM TARKANETH SAVE";
    case RQZ_UTIL_STATE_CONFIRM_IMPORT: return "IMPORT THESE CHAMPIONS TO REKZAAL?";
    case RQZ_UTIL_STATE_LOAD_GAME: return "LOAD SAVED GAME";
    case RQZ_UTIL_STATE_NEW_GAME: return "START NEW GAME";
    case RQZ_UTIL_STATE_ERROR: return rqz_v1_util_flow_last_error(flow);
    case RQZ_UTIL_STATE_DONE: return "REKZAAL READY";
    default: return "";
    }
}

const char *rqz_v1_util_flow_last_error(const RqzV1UtilFlow *flow) {
    if (!flow) return "NULL context";
    switch (flow->error_code) {
    case 0: return "No error";
    case -1: return "Invalid argument";
    case -2: return "Utility disk not found";
    case RQZ_UTIL_ERR_IMPORT: return "Import failed \xE2\x80\x94 invalid TK1 save";
    case RQZ_UTIL_ERR_LOAD: return "Load failed \xE2\x80\x94 save not found";
    case RQZ_UTIL_ERR_CORRUPT: return "Save corrupted";
    case -6: return "Write failed";
    case RQZ_UTIL_ERR_PARTY: return "Invalid party state";
    case RQZ_UTIL_ERR_NO_CHAMPIONS: return "No champions imported/loaded";
    case RQZ_UTIL_ERR_CORPUS: return "Original RQZ save corpus required";
    default: return "Unknown error";
    }
}

const char *rqz_v1_util_flow_action_label(uint32_t action) {
    switch (action) {
    case RQZ_UTIL_ACTION_IMPORT: return "IMPORT CHAMPIONS FROM TARKANETH SAVE";
    case RQZ_UTIL_ACTION_LOAD: return "LOAD SAVED GAME";
    case RQZ_UTIL_ACTION_NEW_GAME: return "START NEW GAME";
    case RQZ_UTIL_ACTION_VIEW: return "VIEW CHAMPION DETAILS";
    case RQZ_UTIL_ACTION_NONE: return "EXIT";
    default: return "";
    }
}

// Only loading and starting a game produce an entrance command. For the other actions 0 stands for
// no command.
uint32_t rqz_v1_util_flow_entrance_command_for_action(uint32_t action) {
    return action == RQZ_UTIL_ACTION_LOAD ? 202u : action == RQZ_UTIL_ACTION_NEW_GAME ? 200u : 0u;
}

// Token 0 and tokens above 11 give 0, the same as the ignored ones, so the table is never read
// outside its twelve entries. Token 9, for example, gives 3, while token 12 gives 0.
uint32_t rqz_v1_util_input_from_glimmerak_menu_code(uint32_t token) {
    // Menu tokens 1-11: up, down, six the utility ignores, confirm, back
    // (reports the import ready) and the second accept.
    static const uint32_t s_rqz_v1_util_menu_actions[12] = {0, 1, 2, 0, 0, 0, 0, 0, 0, 3, 5, 4};
    return token >= 1 && token <= 11 ? s_rqz_v1_util_menu_actions[token] : 0;
}

// ------------------------------------------------------------ cursor and actions

int rqz_v1_util_flow_set_action(RqzV1UtilFlow *flow, uint32_t action) {
    if (!in_menu(flow)) return -1;
    flow->selected_action = action;
    if (action < 4) flow->action_cursor = action;
    return 0;
}

int rqz_v1_util_flow_move_action_cursor(RqzV1UtilFlow *flow, int delta) {
    if (!in_menu(flow)) return -1;
    // The remainder of a negative delta is negative in C++, so 4 is added before the last
    // remainder. From cursor 0 with delta -5 this gives 0 - 1 + 4 = 3, the bottom row. Reducing
    // both operands first also keeps a very large delta from overflowing.
    const int moved = ((int)(flow->action_cursor % 4) + delta % 4 + 4) % 4;
    flow->action_cursor = (uint32_t)moved;
    flow->selected_action = (uint32_t)moved;
    return moved;
}

int rqz_v1_util_flow_accept_selected_action(RqzV1UtilFlow *flow) {
    if (!in_menu(flow)) return -1;
    flow->selected_action = action_of_cursor(flow->action_cursor);
    return 0;
}

// Reports the action under the cursor, not the stored selected_action. The two can differ, for
// instance after a cancel, which clears the choice but keeps the cursor.
uint32_t rqz_v1_util_flow_selected_action(const RqzV1UtilFlow *flow) {
    return flow ? action_of_cursor(flow->action_cursor) : RQZ_UTIL_ACTION_NONE;
}

// Works from IMPORT_CHAMPIONS up to ERROR, and so relies on those states being numbered in one
// run. The disk states, the menu itself and DONE are refused with -1.
int rqz_v1_util_flow_cancel_to_menu(RqzV1UtilFlow *flow) {
    if (!flow || flow->state < RQZ_UTIL_STATE_IMPORT_CHAMPIONS || flow->state > RQZ_UTIL_STATE_ERROR) return -1;
    flow->state = RQZ_UTIL_STATE_SELECT_ACTION;
    flow->selected_action = RQZ_UTIL_ACTION_NONE;
    flow->import_confirmation = 0;
    std::memset(&flow->pending_party, 0, sizeof flow->pending_party);
    flow->pending_champion_count = 0;
    flow->error_code = 0;
    return 0;
}

// Leaves only the ERROR state and keeps the paths, the current party and its count. A wrong path
// therefore has to be replaced before the same action is tried again.
int rqz_v1_util_flow_retry_error(RqzV1UtilFlow *flow) {
    if (!flow || flow->state != RQZ_UTIL_STATE_ERROR) return -1;
    flow->error_code = 0;
    flow->import_confirmation = 0;
    flow->selected_action = RQZ_UTIL_ACTION_NONE;
    flow->state = RQZ_UTIL_STATE_SELECT_ACTION;
    return 0;
}

// ------------------------------------------------------------ input and pointer

int rqz_v1_util_flow_build_from_runtime_snapshot(const RqzV1UtilFlowSnapshot *snapshot, RqzV1UtilFlow *flow) {
    if (!flow) return 0;
    std::memset(flow, 0, sizeof *flow);
    flow->state = RQZ_UTIL_STATE_SELECT_ACTION;
    // Without a snapshot the result is still a usable menu, with the cursor on the first row and
    // no champions.
    if (!snapshot) return 1;
    // The code is wrapped and not refused, so 6 lands on row 2. The chosen action follows the
    // cursor, as it does after a cursor move.
    flow->action_cursor = snapshot->cursor_code % 4;
    flow->selected_action = flow->action_cursor;
    flow->champion_count = snapshot->champion_count;
    // The party is taken only if it is marked as imported and isn't empty, and its own count then
    // replaces the caller's. Otherwise the caller's count stands beside an all-zero party, which
    // the preview shows as EMPTY lines.
    if (snapshot->has_party && snapshot->party.imported && snapshot->party.champion_count > 0) {
        std::memcpy(&flow->party, &snapshot->party, sizeof flow->party);
        flow->champion_count = (uint32_t)snapshot->party.champion_count;
    }
    return 1;
}

int rqz_v1_util_flow_build_from_runtime_facts(uint32_t cursor_code, uint32_t champion_count,
                                              const RqzV1PartyState *party, uint32_t has_party, RqzV1UtilFlow *flow) {
    if (!flow) return 0;
    auto snapshot = std::make_unique<RqzV1UtilFlowSnapshot>();
    snapshot->cursor_code = cursor_code;
    snapshot->champion_count = champion_count;
    // The flag is believed only when there is a pointer to go with it, which protects the copy
    // below.
    snapshot->has_party = party && has_party ? 1 : 0;
    if (snapshot->has_party) std::memcpy(&snapshot->party, party, sizeof snapshot->party);
    return rqz_v1_util_flow_build_from_runtime_snapshot(snapshot.get(), flow);
}

int rqz_v1_util_flow_build_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                      const RqzV1Runtime *runtime, RqzV1UtilFlow *flow) {
    if (!flow) return 0;
    auto party = std::make_unique<RqzV1PartyState>();
    // A negative result means there is no party to use, and the record is then ignored by the
    // snapshot build.
    const bool has = rqz_v1_runtime_get_party_state(runtime, party.get()) >= 0;
    return rqz_v1_util_flow_build_from_runtime_facts(cursor_code, champion_count, party.get(), has ? 1 : 0, flow);
}

// Returns 1 only for an input that did something. The result is optional: a local one takes its
// place so the code below can write without checking.
int rqz_v1_util_flow_handle_input(RqzV1UtilFlow *flow, uint32_t input, uint32_t flag, RqzV1UtilInputResult *result) {
    RqzV1UtilInputResult local;
    RqzV1UtilInputResult &r = result ? *result : local;
    input_result_start(flow, flag, &r);
    if (!in_menu(flow)) return 0;
    // This input counts only with a non-zero flag; without it the code falls through and reports
    // the input as not handled. The menu state and cursor stay as they are.
    if (input == RQZ_UTIL_INPUT_IMPORT_READY && flag) {
        r.kind = RQZ_UTIL_RESULT_IMPORT_READY;
        r.flag = 0;
        r.title = "BOOT";
        r.message = "RQZ IMPORT READY";
        return 1;
    }
    if (input == RQZ_UTIL_INPUT_UP || input == RQZ_UTIL_INPUT_DOWN) {
        // Adding 3 modulo 4 is one step up without going below zero: row 0 goes to 3, and row 2
        // goes to 1.
        flow->action_cursor = (flow->action_cursor + (input == RQZ_UTIL_INPUT_UP ? 3u : 1u)) % 4u;
        flow->selected_action = flow->action_cursor;
        r.kind = RQZ_UTIL_RESULT_CURSOR;
        r.action = flow->action_cursor;
        r.cursor = flow->action_cursor;
        r.flag = 0;
        return 1;
    }
    // Accepting only records the choice and reports it. The state changes when the flow is
    // stepped, or the caller acts on the receipt.
    if (input == RQZ_UTIL_INPUT_ACCEPT || input == RQZ_UTIL_INPUT_ACCEPT_ALT) {
        flow->selected_action = action_of_cursor(flow->action_cursor);
        r.kind = RQZ_UTIL_RESULT_ACTION;
        r.action = flow->selected_action;
        return 1;
    }
    return 0;
}

int rqz_v1_util_flow_handle_glimmerak_input_if_active(RqzV1UtilFlow *flow, uint32_t token, int active,
                                                      int blocked_a, int blocked_b, uint32_t flag,
                                                      RqzV1UtilInputResult *result) {
    // When the overlay is inactive or blocked, the flow isn't touched. The result is still filled,
    // so the caller doesn't read an old one.
    if (!active || blocked_a || blocked_b) {
        if (result) input_result_start(flow, flag, result);
        return 0;
    }
    return rqz_v1_util_flow_handle_input(flow, rqz_v1_util_input_from_glimmerak_menu_code(token), flag, result);
}

int rqz_v1_util_flow_apply_glimmerak_input_if_active(RqzV1UtilFlow *flow, uint32_t token, int active, int blocked_a,
                                                     int blocked_b, uint32_t flag, RqzV1UtilApplyReceipt *receipt) {
    // Cleared before the input is tried, so an input that isn't handled leaves an all-zero receipt
    // behind.
    rqz_v1_util_flow_apply_receipt_init(receipt);
    RqzV1UtilInputResult r;
    if (!rqz_v1_util_flow_handle_glimmerak_input_if_active(flow, token, active, blocked_a, blocked_b, flag, &r))
        return 0;
    rqz_v1_util_flow_apply_receipt_from_input_result(&r, receipt);
    return 1;
}

int rqz_v1_util_flow_apply_glimmerak_input_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                                      const RqzV1Runtime *runtime, uint32_t token,
                                                                      int active, int blocked_a, int blocked_b,
                                                                      uint32_t flag, RqzV1UtilApplyReceipt *receipt) {
    auto flow = flow_from_runtime(cursor_code, champion_count, runtime);
    return rqz_v1_util_flow_apply_glimmerak_input_if_active(flow.get(), token, active, blocked_a, blocked_b, flag,
                                                            receipt);
}

int rqz_v1_util_flow_apply_glimmerak_input_with_state_from_runtime_profile_facts(
    uint32_t cursor_code, uint32_t champion_count, const RqzV1Runtime *runtime, uint32_t token, int active,
    int blocked_a, int blocked_b, uint32_t flag, RqzV1UtilApplyReceipt *receipt, RqzV1UtilStateReceipt *state) {
    // The state receipt is derived from the apply receipt, so a local one is needed when the
    // caller didn't ask for it.
    RqzV1UtilApplyReceipt local;
    RqzV1UtilApplyReceipt &a = receipt ? *receipt : local;
    const int handled = rqz_v1_util_flow_apply_glimmerak_input_from_runtime_profile_facts(
        cursor_code, champion_count, runtime, token, active, blocked_a, blocked_b, flag, &a);
    // Made for an unhandled input too. Its accepted and cursor fields are then both 0, and that 0
    // is not the menu position, so accepted has to be looked at before the cursor is carried over.
    rqz_v1_util_flow_state_receipt_from_apply_receipt(&a, state);
    return handled;
}

int rqz_v1_util_flow_overlay_accepts_input(int active, int blocked, int menu_open) {
    return active && !blocked && !menu_open ? 1 : 0;
}

int rqz_v1_util_flow_handle_point(RqzV1UtilFlow *flow, int x, int y, int preview, RqzV1UtilInputResult *result) {
    RqzV1UtilInputResult local;
    RqzV1UtilInputResult &r = result ? *result : local;
    input_result_start(flow, 0, &r);
    // Unlike keyboard input, a click is refused in INIT as well.
    if (!flow || flow->state != RQZ_UTIL_STATE_SELECT_ACTION) return 0;
    if (x < kPanelX || x > kPanelX + kPanelW - 1) return 0;
    if (y >= kRowTop && y < kRowTop + kRows * kRowH) {
        // A click on a row accepts its action at once.
        const uint32_t row = (uint32_t)((y - kRowTop) / kRowH);
        flow->action_cursor = row;
        flow->selected_action = row;
        r.kind = RQZ_UTIL_RESULT_ACTION;
        r.action = row;
        r.cursor = row;
        r.flag = 0;
        return 1;
    }
    // Reached for clicks outside the rows. A hit elsewhere on the panel is reported as handled,
    // with no action, so the caller can tell it from a click beside the panel.
    const int bottom = preview ? kPanelY + kPanelPreviewH - 1 : kPanelY + kPanelH - 1;
    if (y >= kPanelY && y <= bottom) {
        r.kind = RQZ_UTIL_RESULT_PANEL;
        r.action = RQZ_UTIL_ACTION_NONE;
        return 1;
    }
    return 0;
}

int rqz_v1_util_flow_handle_point_if_active(RqzV1UtilFlow *flow, int x, int y, int active, int blocked_a,
                                            int blocked_b, int preview, RqzV1UtilInputResult *result) {
    if (!active || blocked_a || blocked_b) {
        if (result) input_result_start(flow, 0, result);
        return 0;
    }
    return rqz_v1_util_flow_handle_point(flow, x, y, preview, result);
}

int rqz_v1_util_flow_apply_point_if_active(RqzV1UtilFlow *flow, int x, int y, int active, int blocked_a,
                                           int blocked_b, int preview, RqzV1UtilApplyReceipt *receipt) {
    rqz_v1_util_flow_apply_receipt_init(receipt);
    RqzV1UtilInputResult r;
    if (!rqz_v1_util_flow_handle_point_if_active(flow, x, y, active, blocked_a, blocked_b, preview, &r)) return 0;
    rqz_v1_util_flow_apply_receipt_from_input_result(&r, receipt);
    return 1;
}

int rqz_v1_util_flow_apply_point_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                            const RqzV1Runtime *runtime, int x, int y, int active,
                                                            int blocked_a, int blocked_b, int preview,
                                                            RqzV1UtilApplyReceipt *receipt) {
    auto flow = flow_from_runtime(cursor_code, champion_count, runtime);
    return rqz_v1_util_flow_apply_point_if_active(flow.get(), x, y, active, blocked_a, blocked_b, preview, receipt);
}

int rqz_v1_util_flow_apply_point_with_state_from_runtime_profile_facts(
    uint32_t cursor_code, uint32_t champion_count, const RqzV1Runtime *runtime, int x, int y, int active,
    int blocked_a, int blocked_b, int preview, RqzV1UtilApplyReceipt *receipt, RqzV1UtilStateReceipt *state) {
    RqzV1UtilApplyReceipt local;
    RqzV1UtilApplyReceipt &a = receipt ? *receipt : local;
    const int handled = rqz_v1_util_flow_apply_point_from_runtime_profile_facts(
        cursor_code, champion_count, runtime, x, y, active, blocked_a, blocked_b, preview, &a);
    rqz_v1_util_flow_state_receipt_from_apply_receipt(&a, state);
    return handled;
}

// Asks which row lies under a point without moving the cursor. It must keep the same bounds as
// rqz_v1_util_flow_handle_point, or the row reported here and the row a click accepts would
// differ.
uint32_t rqz_v1_util_flow_action_at_point(const RqzV1UtilFlow *flow, int x, int y) {
    if (!flow || flow->state != RQZ_UTIL_STATE_SELECT_ACTION) return RQZ_UTIL_ACTION_NONE;
    if (x < kPanelX || x > kPanelX + kPanelW - 1 || y < kRowTop || y >= kRowTop + kRows * kRowH)
        return RQZ_UTIL_ACTION_NONE;
    return (uint32_t)((y - kRowTop) / kRowH);
}

// Needs no flow, so it can be asked in any state. The lower edge is exclusive: y 152 is outside
// the short panel but inside the one with the preview.
int rqz_v1_util_flow_panel_contains_point(int active, int preview, int x, int y) {
    if (!active || x < kPanelX || x > kPanelX + kPanelW - 1 || y < kPanelY) return 0;
    return y < kPanelY + (preview ? kPanelPreviewH : kPanelH) ? 1 : 0;
}

void rqz_v1_util_flow_apply_receipt_init(RqzV1UtilApplyReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

void rqz_v1_util_flow_state_receipt_init(RqzV1UtilStateReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

// In a receipt, kind 1 stays in the utility, perhaps with a message, and kind 2 carries an
// entrance command. An action plan numbers these two the other way round. The result should come
// from a handler that returned 1, because any result passed in is marked as handled.
void rqz_v1_util_flow_apply_receipt_from_input_result(const RqzV1UtilInputResult *result,
                                                      RqzV1UtilApplyReceipt *receipt) {
    if (!receipt) return;
    rqz_v1_util_flow_apply_receipt_init(receipt);
    if (!result) return;
    receipt->handled = 1;
    receipt->cursor = result->cursor;
    receipt->valid = 1;
    // Only a starting value: each action case below sets party_ready itself, whatever flag came
    // with the input.
    receipt->party_ready = result->flag;
    switch (result->kind) {
    case RQZ_UTIL_RESULT_CURSOR:
    case RQZ_UTIL_RESULT_PANEL: receipt->kind = 1; break;
    case RQZ_UTIL_RESULT_IMPORT_READY:
        receipt->kind = 1;
        // The fallback texts cover a result that was filled in without going through the input
        // handler.
        receipt->title = result->title ? result->title : "BOOT";
        receipt->message = result->message ? result->message : "RQZ IMPORT READY";
        break;
    case RQZ_UTIL_RESULT_ACTION:
        switch (result->action) {
        case RQZ_UTIL_ACTION_IMPORT:
            receipt->kind = 1;
            receipt->party_ready = 0;
            receipt->title = "BOOT";
            receipt->message = "RQZ IMPORT READY";
            break;
        case RQZ_UTIL_ACTION_LOAD:
        case RQZ_UTIL_ACTION_NEW_GAME:
            receipt->kind = 2;
            receipt->party_ready = 0;
            receipt->command = rqz_v1_util_flow_entrance_command_for_action(result->action);
            break;
        case RQZ_UTIL_ACTION_VIEW:
            receipt->kind = 1;
            receipt->party_ready = 1;
            receipt->title = "BOOT";
            receipt->message = "RQZ PARTY READY";
            break;
        // An action outside the menu stays marked as handled but not valid, which tells the caller
        // that the input was used up but there is nothing to carry out.
        default:
            receipt->kind = 0;
            receipt->valid = 0;
            receipt->party_ready = 0;
            receipt->command = 0;
            break;
        }
        break;
    default: break;
    }
}

// Keeps the four facts needed to update the overlay's own state and reduces the flags to 0 or 1.
// The title, message and command are left to the apply receipt.
void rqz_v1_util_flow_state_receipt_from_apply_receipt(const RqzV1UtilApplyReceipt *receipt,
                                                       RqzV1UtilStateReceipt *state) {
    if (!state) return;
    rqz_v1_util_flow_state_receipt_init(state);
    if (!receipt) return;
    state->accepted = receipt->handled ? 1 : 0;
    state->cursor = receipt->cursor;
    state->valid = receipt->valid ? 1 : 0;
    state->party_ready = receipt->party_ready ? 1 : 0;
}

void rqz_v1_util_flow_action_plan_init(RqzV1UtilActionPlan *plan) {
    if (!plan) return;
    std::memset(plan, 0, sizeof *plan);
    plan->action = RQZ_UTIL_ACTION_NONE;
}

// Describes an action without needing a flow or an input. An action with no case here keeps kind
// 0, which the conversion to a receipt turns into one that isn't valid.
void rqz_v1_util_flow_plan_for_action(uint32_t action, RqzV1UtilActionPlan *plan) {
    if (!plan) return;
    rqz_v1_util_flow_action_plan_init(plan);
    plan->action = action;
    switch (action) {
    case RQZ_UTIL_ACTION_IMPORT:
        plan->kind = 2;
        plan->title = "BOOT";
        plan->message = "RQZ IMPORT READY";
        break;
    case RQZ_UTIL_ACTION_LOAD:
    case RQZ_UTIL_ACTION_NEW_GAME:
        plan->kind = 1;
        plan->command = rqz_v1_util_flow_entrance_command_for_action(action);
        break;
    case RQZ_UTIL_ACTION_VIEW:
        plan->kind = 2;
        plan->party_ready = 1;
        plan->title = "BOOT";
        plan->message = "RQZ PARTY READY";
        break;
    default: break;
    }
}

// Swaps the kind numbers: plan kind 2, a message, becomes receipt kind 1, and plan kind 1, a
// command, becomes receipt kind 2. A plan knows of no input or cursor, so handled and cursor stay
// 0.
void rqz_v1_util_flow_apply_receipt_from_action_plan(const RqzV1UtilActionPlan *plan, RqzV1UtilApplyReceipt *receipt) {
    if (!receipt) return;
    rqz_v1_util_flow_apply_receipt_init(receipt);
    if (!plan) return;
    receipt->valid = 1;
    receipt->party_ready = plan->party_ready;
    if (plan->kind == 2) {
        receipt->kind = 1;
        receipt->title = plan->title ? plan->title : "BOOT";
        receipt->message = plan->message ? plan->message : "RQZ UTILITY";
    } else if (plan->kind == 1) {
        receipt->kind = 2;
        receipt->command = plan->command;
    } else {
        receipt->valid = 0;
    }
}

// ------------------------------------------------------------ rendering

int rqz_v1_util_flow_menu_layout(const RqzV1UtilFlow *flow, RqzV1UtilMenuLayout *layout) {
    if (!flow || !layout) return 0;
    std::memset(layout, 0, sizeof *layout);
    layout->prompt = rqz_v1_util_flow_prompt(flow);
    layout->rows_rect = {kPanelX, kRowTop, kPanelW, kRows * kRowH};
    layout->row_count = kRows;
    layout->cursor = flow->action_cursor;
    for (uint32_t i = 0; i < (uint32_t)kRows; ++i) {
        RqzV1UtilMenuLayoutRow &row = layout->rows[i];
        row.action = i;
        row.label = rqz_v1_util_flow_action_label(i);
        row.rect = {kPanelX, kRowTop + (int)i * kRowH, kPanelW, kRowH};
        row.selected = i == flow->action_cursor ? 1 : 0;
    }
    return 1;
}

int rqz_v1_util_flow_menu_render_rows(const RqzV1UtilFlow *flow, RqzV1UtilMenuRow *rows, size_t capacity) {
    RqzV1UtilMenuLayout layout;
    // The layout call also rejects a null flow, so the local layout is never read unfilled.
    if (!rows || !rqz_v1_util_flow_menu_layout(flow, &layout)) return 0;
    int written = 0;
    // A short buffer gets the first rows and the return value says how many were written. Entries
    // past that are left untouched.
    for (uint32_t i = 0; i < layout.row_count && (size_t)i < capacity; ++i) {
        const RqzV1UtilMenuLayoutRow &l = layout.rows[i];
        RqzV1UtilMenuRow &row = rows[i];
        std::memset(&row, 0, sizeof row);
        row.action = l.action;
        row.selected = l.selected;
        row.hit = l.rect;
        // The highlight starts two pixels left of the text and keeps the row's width. The hit
        // rectangle isn't shifted with it.
        row.highlight = {l.rect.x - 2, l.rect.y, l.rect.w, l.rect.h};
        row.line_height = (uint32_t)kRowH;
        row.text_x = l.rect.x;
        row.text_y = l.rect.y + 2;
        row.visible = 1;
        // The marker takes one character on every row, so the labels stay aligned: "> LOAD SAVED
        // GAME" when selected, and a space in place of the arrow otherwise.
        std::snprintf(row.text, sizeof row.text, "%c %s", l.selected ? '>' : ' ', l.label);
        ++written;
    }
    return written;
}

int rqz_v1_util_flow_import_status_render_row(const RqzV1UtilFlow *flow, RqzV1UtilTextRow *row) {
    if (!flow || !row) return 0;
    std::memset(row, 0, sizeof *row);
    row->x = kPanelX;
    row->y = kPanelY;
    row->visible = 1;
    const unsigned n = pending_counts(flow) ? flow->pending_champion_count : flow->champion_count;
    // Both formats take the same two arguments in the same order, which lets one call serve
    // either. A count of 1 gives "1 CHAMPION", while 0 and 2 give "0 CHAMPIONS" and "2 CHAMPIONS".
    std::snprintf(row->text, sizeof row->text, flow->pending ? "TK1 IMPORT PENDING: %u CHAMPION%s"
                                                             : "TK1 IMPORT READY: %u CHAMPION%s",
                  n, n == 1 ? "" : "S");
    return 1;
}

// The row is cleared before the text is checked, so an inactive overlay or an empty prompt yields
// an invisible row and 0.
int rqz_v1_util_flow_prompt_render_row(int active, const char *text, RqzV1UtilTextRow *row) {
    if (!row) return 0;
    std::memset(row, 0, sizeof *row);
    if (!active || !text || !text[0]) return 0;
    row->x = kPanelX;
    row->y = kPromptY;
    row->visible = 1;
    std::snprintf(row->text, sizeof row->text, "%s", text);
    return 1;
}

int rqz_v1_util_flow_preview_render_rows(const RqzV1UtilFlow *flow, RqzV1UtilTextRow *rows, size_t capacity) {
    if (!flow || !rows) return 0;
    const bool use_pending = pending_counts(flow);
    // While an import awaits its answer the preview shows the incoming champions, so the user can
    // see what would be accepted.
    const RqzV1PartyState &party = use_pending ? flow->pending_party : flow->party;
    int n = party.champion_count;
    // The party's own count comes first and the flow's count stands in when the party has none.
    // The number is then cut to four lines and to the buffer: three champions with room for two
    // give two lines.
    if (n < 1) n = (int)flow->champion_count;
    if (n > 4) n = 4;
    if ((size_t)n > capacity) n = (int)capacity;
    for (int i = 0; i < n; ++i) {
        RqzV1UtilTextRow &row = rows[i];
        std::memset(&row, 0, sizeof row);
        const RqzV1Champion &c = party.champions[i];
        char name[16];
        preview_name(c, name);
        row.x = kPreviewX;
        row.y = kPreviewTop + kPreviewStep * i;
        row.visible = 1;
        std::snprintf(row.text, sizeof row.text, "%d %s  HP %d/%d", i + 1, name, c.health, c.max_health);
    }
    return n < 0 ? 0 : n;
}

// An inactive panel returns 0 with a cleared layout. The height chosen here has to match the
// bounds used by the pointer functions for the same preview setting.
int rqz_v1_util_flow_panel_layout(int active, int preview, RqzV1UtilPanelLayout *layout) {
    if (!layout) return 0;
    std::memset(layout, 0, sizeof *layout);
    if (!active) return 0;
    layout->panel = {kPanelX, kPanelY, kPanelW, preview ? kPanelPreviewH : kPanelH};
    layout->word0 = 1;
    layout->word1 = 0;
    layout->word2 = 1;
    layout->word3 = 14;
    layout->status_x = kPanelX;
    layout->status_y = kPanelY;
    layout->prompt_x = kPanelX;
    layout->prompt_y = kPromptY;
    layout->word4 = 1;
    layout->preview_left = kPreviewX;
    layout->preview_top = kPreviewTop;
    layout->preview_step = kPreviewStep;
    layout->preview_rows = 4;
    return 1;
}

// Gathers the whole panel in one record. The menu and preview arrays of the plan must each hold
// four entries, the capacity passed below. A null flow gives a cleared plan and 0.
int rqz_v1_util_flow_render_plan(const RqzV1UtilFlow *flow, const char *prompt_text, int preview,
                                 RqzV1UtilRenderPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!flow) return 0;
    rqz_v1_util_flow_panel_layout(1, preview, &plan->panel);
    rqz_v1_util_flow_import_status_render_row(flow, &plan->status);
    plan->status_visible = 1;
    plan->prompt_present = (uint32_t)rqz_v1_util_flow_prompt_render_row(1, prompt_text, &plan->prompt);
    const int rows = rqz_v1_util_flow_menu_render_rows(flow, plan->menu, 4);
    plan->menu_count = (uint32_t)rows;
    // Without the preview its rows stay zeroed and its count 0. With it, preview_shown is set even
    // when there are no champions to list.
    if (preview) {
        plan->preview_shown = 1;
        plan->preview_count = (uint32_t)rqz_v1_util_flow_preview_render_rows(flow, plan->preview, 4);
    }
    return rows > 0 ? 1 : 0;
}

int rqz_v1_util_flow_render_plan_from_runtime_profile_facts(uint32_t cursor_code, uint32_t champion_count,
                                                            const RqzV1Runtime *runtime, const char *prompt_text,
                                                            int preview, RqzV1UtilRenderPlan *plan) {
    auto flow = flow_from_runtime(cursor_code, champion_count, runtime);
    return rqz_v1_util_flow_render_plan(flow.get(), prompt_text, preview, plan);
}

const char *rqz_v1_utility_flow_source_evidence() {
    return "utility disk menu: import champions, load saved game, start new game, view champion details; "
           "state machine init, disk check, select action, import, confirm, new game, done";
}

const char *rqz_v1_utility_import_source_evidence() {
    return "title A party file: count byte, 116-byte champion records from byte 24, each made a 256-byte "
           "champion block, checked and placed in a fresh party";
}

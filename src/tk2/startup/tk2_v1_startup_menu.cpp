/*
 * Runs a start menu that resumes the last session, loads one of ten save slots or starts a new
 * game, and reports the result to its host in plain receipt structs. Input travels from a key
 * token or pointer hit to an action, from the action to a plan, from the plan to an outcome, and
 * from the outcome to the receipts. Rows are not stored: they are worked out from has_last_session
 * and slot_mask, so row_count and selected must be brought back in line whenever those two change.
 * No state is kept between calls; the host passes its facts in and a menu is built from them.
 * Drawing is a list of two full-screen pictures that host callbacks carry out.
 */
#include "tk2/startup/tk2_v1_startup_menu.h"

#include <cstring>
#include <memory>

#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/saves/tk2_v1_session.h"

namespace {

// Receipts hold these phase names as bare pointers, which works because string literals live as
// long as the program.
constexpr const char *k_phase_boot = "BOOT";
constexpr const char *k_phase_startup = "STARTUP";
constexpr const char *k_phase_return = "RETURN";
constexpr const char *k_phase_game_load = "GAME_LOAD";
// Unlike the phases, the owner names are copied into caller buffers, so a small buffer receives a
// shortened name.
constexpr const char *k_owner_menu = "tk2-startup-menu";
constexpr const char *k_owner_runtime = "tk2-runtime";

// Bits 0 to 9, one for each save slot. Higher bits in a mask from outside are dropped, so they can
// never add rows.
constexpr int32_t k_slot_bits = 0x3FF;

bool has_text(const char *s) { return s && *s; }

// Bounded copy that always terminates; false when the text did not fit.
bool copy_text(char *out, size_t capacity, const char *text) {
    // With no room even for the terminator, nothing is written and the copy counts as failed.
    if (!out || capacity == 0) return false;
    const size_t n = text ? std::strlen(text) : 0;
    // One byte is kept back for the terminator: with capacity 4, "abcdef" has n = 6 and kept = 3,
    // so out becomes "abc" and the result is false. A null text gives n = 0, writes an empty
    // string and returns true.
    const size_t kept = n < capacity ? n : capacity - 1;
    if (kept) std::memcpy(out, text, kept);
    out[kept] = 0;
    return kept == n;
}

int bit_count(int32_t mask) {
    int n = 0;
    for (int b = 0; b < 10; ++b) n += (mask >> b) & 1;
    return n;
}

// Brings a selection into 0 to row_count - 1: with 3 rows, 7 becomes 2 and -4 becomes 0. With no
// rows the answer is 0, which is then not a valid row, so row lookups must still check.
int32_t clamp_selection(int32_t selected, int32_t row_count) {
    if (row_count < 1) return 0;
    if (selected < 0) return 0;
    return selected >= row_count ? row_count - 1 : selected;
}

// Restores the rules the rest relies on: a flag of 0 or 1, a mask within ten bits, a matching
// row_count and a selection inside it. The order matters, since the count needs the trimmed mask
// and the clamp needs the new count. For example, flag 5, mask 0x405 and selected 9 become flag 1,
// mask 0x005, 1 + 2 + 1 = 4 rows and selected 3.
void recount(Tk2StartMenu *m) {
    m->has_last_session = m->has_last_session ? 1 : 0;
    m->slot_mask &= k_slot_bits;
    m->row_count = tk2_v1_startup_menu_count_rows(m->has_last_session, m->slot_mask);
    m->selected = clamp_selection(m->selected, m->row_count);
}

// Applies the same preference as the snapshot built from facts, so a load looks in the folder the
// menu was made for. The result is never null; with neither text present it is empty.
const char *folder_of(const Tk2StartMenuHostFacts *f) {
    if (has_text(f->save_folder)) return f->save_folder;
    return f->fallback_folder ? f->fallback_folder : "";
}

// Row and slot use -1 for "none" because 0 is a real row and a real slot.
void clear_action(Tk2StartMenuAction *a) {
    if (!a) return;
    a->kind = 0;
    a->row = -1;
    a->slot = -1;
}

// Colour must be -1 rather than 0 when unset: the render receipt counts a text as coloured as soon
// as its colour is 0 or more.
void clear_command(Tk2StartDrawCommand *c) {
    std::memset(c, 0, sizeof *c);
    c->colour = -1;
    c->transparent = -1;
}

// x and y stay 0 from the clear, so the picture starts at the top left corner. The class, id, kind
// and size set here are the ones the render receipt tests for, so both places have to change
// together.
void full_screen_picture(Tk2StartDrawCommand *c, int image_role) {
    clear_command(c);
    c->kind = TK2_START_CMD_IMAGE;
    c->width = 320;
    c->height = 200;
    c->gdat_class = 5;
    c->gdat_id = 0;
    c->gdat_kind = 4;
    c->image_role = image_role;
}

// The action, outcome and execution blocks of an action receipt, shared by
// the key and pointer paths.
void fill_blocks(Tk2StartActionReceipt *r, const Tk2StartMenuAction *action,
                 const Tk2StartMenuOutcome *outcome, const Tk2StartExecutionReceipt *e,
                 const char *folder, int32_t facts_selected) {
    // r->host, r->menu_present and r->menu are read below, so the caller must have filled them
    // before this runs.
    Tk2StartActionBlock &a = r->action;
    a.valid = 1;
    a.kind = action->kind;
    a.kind_again = action->kind;
    a.outcome = outcome->kind;
    a.row = action->row;
    a.slot = action->slot;
    copy_text(a.folder, sizeof a.folder, folder);
    a.load_failed = e->load_failed;
    a.session_loaded = outcome->kind == TK2_START_OUTCOME_LOADED ? 1 : 0;
    a.returned = r->host.request == 2 ? 1 : 0;
    a.menu_present = r->menu_present;
    // A menu is present at this point only after a failed load led to a successful rescan. In
    // other cases the host's own selection is reported, and execute_input replaces it later for
    // key and pointer input.
    a.selected = r->menu_present ? r->menu.selected : facts_selected;

    Tk2StartDecisionBlock &d = r->decision;
    d.valid = 1;
    d.valid_again = 1;
    d.stay_and_redraw = r->host.request == 1 ? 1 : 0;
    // apply_active is raised only for a loaded session that the apply callback accepted, so a
    // session that loaded but was not taken over does not leave the menu.
    d.leaves_menu = (r->host.apply_active && r->host.active == 0) ? 1 : 0;
    d.return_to_launcher = r->host.request == 2 ? 1 : 0;
    d.session_loaded = a.session_loaded;
    d.load_failed = e->load_failed;
    d.selected = a.selected;
    // A new game also counts as staying here, because nothing was applied and its request is 1.
    // The GAME_LOAD phase and the outcome kind tell it apart from a plain stay.
    d.stays_in_menu = (!d.return_to_launcher && !d.leaves_menu) ? 1 : 0;
    d.consumed = (outcome->kind >= 1 && outcome->kind <= 3) ? 1 : 0;
    d.loaded_and_left = (d.stay_and_redraw && outcome->kind == 1 && d.leaves_menu) ? 1 : 0;
    // Copied to the top level of the receipt as well, so a reader needs no look into the host
    // block.
    r->phase = r->host.phase;
    r->message = r->host.message;
}

// The key and pointer paths after the menu input was taken.
int execute_input(const Tk2StartMenuHostFacts *facts, const Tk2StartMenu *menu,
                  const Tk2StartMenuAction *action, int source, int token, int input, int x,
                  int y, Tk2StartApplySession apply, void *context, Tk2StartMenuOutcome *outcome,
                  Tk2StartActionReceipt *r) {
    // On 0 the input block is never filled, so a receipt with input.valid set belongs to an action
    // that ran.
    if (!tk2_v1_startup_execute_action_from_host_facts_with_receipt(action, facts, apply, context,
                                                                    outcome, r))
        return 0;
    // After a failed load the receipt may already hold freshly scanned rows, which must not be
    // overwritten. Otherwise the menu is handed over as the input left it.
    if (!r->menu_present) {
        r->menu = *menu;
        r->menu_present = 1;
        r->action.menu_present = 1;
    }
    // Replaces the selection taken from the facts, which dates from before the input. Moving down
    // from row 0 in a menu of 3 rows gives facts->selected = 0 but r->menu.selected = 1, and 1 is
    // what the host has to store.
    r->action.selected = r->menu.selected;
    r->decision.selected = r->menu.selected;
    Tk2StartInputBlock &in = r->input;
    in.valid = 1;
    in.source = source;
    in.token = token;
    in.input = input;
    in.x = x;
    in.y = y;
    // The first value is the host's raw number, the second has passed through the clamp. With 2
    // rows and a host value of 9, the leave key gives 9 before and 1 after although nothing moved.
    in.selected_before = facts->selected;
    in.selected_after = menu->selected;
    in.action_kind = action->kind;
    in.action_row = action->row;
    in.action_slot = action->slot;
    return 1;
}

}  // namespace

// Folds A to Z by hand, so the result does not depend on the locale and bytes outside ASCII must
// match exactly. A null on either side is unequal, even when both are null.
int tk2_v1_startup_ascii_equal_ci(const char *a, const char *b) {
    if (!a || !b) return 0;
    for (;; ++a, ++b) {
        // Read as unsigned char so that bytes of 0x80 and above stay positive whatever the sign of
        // char.
        int x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        // A shorter text ends here too, because its terminator differs from the other's next
        // character. The loop therefore never reads past either end.
        if (x != y) return 0;
        if (!x) return 1;
    }
}

// Splits a save path into its folder and slot by checking the file name first and cutting the
// folder out afterwards. "saves/WMSave07.dat" gives folder "saves" and slot 7; "saves/WMSave.dat"
// gives the same folder, last_session 1 and slot 0. The outputs are complete only after a return
// of 1, so callers must not read them after a 0.
int tk2_v1_startup_save_path_to_root_slot(const char *path, char *folder, int capacity, int *slot,
                                          int *last_session) {
    if (!has_text(path) || !folder || !slot || !last_session || capacity <= 0) return 0;
    // Only '/' separates folders here; a backslash counts as part of the name.
    const char *slash = std::strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    int found_slot = 0, last = 0;
    if (tk2_v1_startup_ascii_equal_ci(base, "WMSave.dat") ||
        tk2_v1_startup_ascii_equal_ci(base, "WMSave.bak")) {
        last = 1;
    } else {
        const size_t n = std::strlen(base);
        // A slot name needs at least eight characters: six of prefix, a digit and something after
        // it. That keeps the six-byte copy and the digit reads below inside the text.
        if (n <= 7) return 0;
        char prefix[7];
        std::memcpy(prefix, base, 6);
        prefix[6] = 0;
        if (!tk2_v1_startup_ascii_equal_ci(prefix, "wmsave")) return 0;
        const char *p = base + 6;
        if (*p < '0' || *p > '9') return 0;
        found_slot = *p++ - '0';
        // One or two digits are taken, so "3" and "03" both mean slot 3. A third digit stays in p
        // and fails the extension test.
        if (*p >= '0' && *p <= '9') found_slot = found_slot * 10 + (*p++ - '0');
        // "WMSave12.dat" parses as 12 and is refused here, since slots run from 0 to 9 like the
        // bits of the mask.
        if (!tk2_v1_startup_ascii_equal_ci(p, ".dat") || found_slot > 9) return 0;
    }
    *last_session = last;
    // For a path such as "a/pack::x/WMSave1.dat" the folder is what stands before the first "::",
    // here "a/pack". The file name has already matched, so it holds no "::" and the marker must
    // lie ahead of the last slash.
    const char *archive = std::strstr(path, "::");
    const char *end = archive ? archive : slash;
    size_t length;
    const char *source = path;
    if (end) {
        // A path like "/WMSave.dat" would leave an empty folder text, so it is refused.
        if (end == path) return 0;
        length = (size_t)(end - path);
    } else {
        // A bare file name belongs to the current folder, which needs a real name for the loaders.
        source = ".";
        length = 1;
    }
    // A folder that does not fit is refused instead of shortened, because a cut path would name a
    // different place. Length 5 needs a capacity of at least 6 for the terminator.
    if (length >= (size_t)capacity) return 0;
    std::memcpy(folder, source, length);
    folder[length] = 0;
    *slot = found_slot;
    return 1;
}

// Returns 0 when the path is not a save path, 1 when the session loaded and 2 when the path was
// good but the load failed. With 2, folder, slot and last_session are still filled, so a caller
// can tell where the failed save was. With 0 they and the session are left as they were.
int tk2_v1_startup_load_session_from_save_path(const char *path, char *folder, int capacity,
                                               Tk2SessionRecord *session, int *slot,
                                               int *last_session) {
    // The path is always split into this local buffer, so the load does not depend on whether the
    // caller asked for the folder or gave it enough room.
    char root[512];
    int s = 0, last = 0;
    if (!session || !tk2_v1_startup_save_path_to_root_slot(path, root, (int)sizeof root, &s, &last))
        return 0;
    if (folder && capacity > 0) copy_text(folder, (size_t)capacity, root);
    if (slot) *slot = s;
    if (last_session) *last_session = last;
    std::memset(session, 0, sizeof *session);
    // Both loaders get the folder rather than the file name and signal success with 0.
    const int r = last ? tk2_v1_session_load_last_session(root, session)
                       : tk2_v1_session_load_slot(root, s, session);
    return r == 0 ? 1 : 2;
}

// The final 1 is the new game row, which is always there. A last session and mask 0x015 (slots 0,
// 2 and 4) give 1 + 3 + 1 = 5. This sum must agree with the rows that row_at walks through, or the
// selection could stop short of a row or land past the end.
int tk2_v1_startup_menu_count_rows(int has_last_session, int slot_mask) {
    return (has_last_session ? 1 : 0) + bit_count(slot_mask & k_slot_bits) + 1;
}

void tk2_v1_startup_menu_init(Tk2StartMenu *menu, const char *folder) {
    if (!menu) return;
    std::memset(menu, 0, sizeof *menu);
    copy_text(menu->save_folder, sizeof menu->save_folder, folder);
    // An empty menu still offers a new game, so the count starts at 1 and row 0 can be activated.
    menu->row_count = 1;
}

// The selection is kept as a row number, not as the save it stood on. With slots 0 and 3, row 1 is
// slot 3; if a last session then appears, row 1 becomes slot 0.
void tk2_v1_startup_menu_refresh(Tk2StartMenu *menu, int has_last_session, int slot_mask) {
    if (!menu) return;
    menu->has_last_session = has_last_session;
    menu->slot_mask = slot_mask;
    recount(menu);
}

// Fills the menu from the save folder on disk, looking one step further if the named folder itself
// holds no saves. The menu is changed only after the last scan has succeeded, so on 0 it keeps its
// old folder and rows.
int tk2_v1_startup_menu_scan_saves(Tk2StartMenu *menu) {
    // Without a folder there is nothing to scan, and an empty root must not
    // become the file system's root.
    if (!menu || !menu->save_folder[0]) return 0;
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    if (!tk2_v1_wmsave_corpus_scan(menu->save_folder, scan.get())) return 0;
    char folder[TK2_START_FOLDER_SIZE];
    copy_text(folder, sizeof folder, menu->save_folder);
    // A player who points at the folder above the saves still gets them.
    if (!scan->last_session_valid && scan->slot_mask == 0 && scan->save_folder[0] &&
        std::strcmp(scan->save_folder, menu->save_folder) != 0) {
        // The name is copied out first because the second scan writes into the same struct it
        // comes from.
        copy_text(folder, sizeof folder, scan->save_folder);
        if (!tk2_v1_wmsave_corpus_scan(folder, scan.get())) return 0;
    }
    // The menu has to name the folder that really held the saves, since the new rows describe that
    // folder and not the one first given.
    copy_text(menu->save_folder, sizeof menu->save_folder, folder);
    // A backup alone does not offer a resume: the loader reads "WMSave.dat".
    tk2_v1_startup_menu_refresh(menu, scan->last_session_valid ? 1 : 0, scan->slot_mask);
    return 1;
}

// Builds a menu from the host's remembered values without touching the disk. The menu is cleared
// before the folder texts are read, so neither text may point into it. It fails only for a null
// menu; odd flags, masks and selections are put right by the recount.
int tk2_v1_startup_menu_snapshot_from_facts(Tk2StartMenu *menu, const char *save_folder,
                                            const char *fallback_folder, int has_last_session,
                                            int slot_mask, int selected) {
    if (!menu) return 0;
    std::memset(menu, 0, sizeof *menu);
    const char *folder = has_text(save_folder) ? save_folder : fallback_folder;
    copy_text(menu->save_folder, sizeof menu->save_folder, folder);
    menu->has_last_session = has_last_session != 0;
    menu->slot_mask = slot_mask;
    menu->selected = selected;
    recount(menu);
    return 1;
}

// Turns a row number into what it stands for, in fixed order: last session, used slots from low to
// high, new game. With a last session and mask 0x00A, row 0 is the last session, row 1 is slot 1,
// row 2 is slot 3, row 3 is the new game and row 4 does not exist. Either output may be null.
int tk2_v1_startup_menu_row_at(const Tk2StartMenu *menu, int row, int *kind, int *slot) {
    if (kind) *kind = 0;
    if (slot) *slot = -1;
    if (!menu || row < 0) return 0;
    // Number of the next row that exists. It rises only for entries present, so gaps in the mask
    // take up no rows.
    int next = 0;
    auto put = [&](int k, int s) {
        if (kind) *kind = k;
        if (slot) *slot = s;
        return 1;
    };
    if (menu->has_last_session) {
        if (row == next) return put(TK2_START_ROW_LAST_SESSION, -1);
        ++next;
    }
    for (int b = 0; b < 10; ++b) {
        if (!((menu->slot_mask >> b) & 1)) continue;
        if (row == next) return put(TK2_START_ROW_SLOT, b);
        ++next;
    }
    if (row == next) return put(TK2_START_ROW_NEW_GAME, -1);
    return 0;
}

// Returns 1 when the input was taken, which is not the same as something to do: moving the
// selection returns 1 with action kind 0. Activation and leaving only describe an action; nothing
// is loaded here.
int tk2_v1_startup_menu_handle_input(Tk2StartMenu *menu, int input, Tk2StartMenuAction *action) {
    clear_action(action);
    if (!menu || !action) return 0;
    const int32_t rows = menu->row_count, s = menu->selected;
    const int64_t next = (int64_t)s + 1;  // a record of any values must not overflow
    switch (input) {
        case TK2_START_INPUT_UP:
            // The selection stops at the top instead of wrapping. With 3 rows, 2 becomes 1 and 0
            // stays 0; a stray 9 is first brought down to 3 and so ends on 2, the last row.
            if (rows >= 1) menu->selected = (s > rows ? rows : (s < 1 ? 1 : s)) - 1;
            return 1;
        case TK2_START_INPUT_DOWN:
            // Stops at the last row: with 3 rows and s = 2, next is 3 and the result is 2. A
            // negative start such as -5 lands on 0.
            if (rows >= 1) menu->selected = next < rows ? (next < 0 ? 0 : (int32_t)next) : rows - 1;
            return 1;
        case TK2_START_INPUT_ACTIVATE:
        case TK2_START_INPUT_ACTIVATE_SPACE: {
            int kind = 0, slot = -1;
            // Needed because a menu that was never recounted can have a selection with no row
            // behind it.
            if (!tk2_v1_startup_menu_row_at(menu, s, &kind, &slot)) return 0;
            // The row kind is used directly as the action kind, so the two sets of numbers must
            // stay equal. The plan step switches on the same values.
            action->kind = kind;
            action->row = s;
            action->slot = slot;
            return 1;
        }
        case TK2_START_INPUT_LEAVE:
            action->kind = TK2_START_ACTION_LEAVE;
            action->row = s;
            return 1;
        default:
            return 0;
    }
}

int tk2_v1_startup_menu_handle_hit(Tk2StartMenu *menu, const Tk2StartMenuHit *hit,
                                   Tk2StartMenuAction *action) {
    clear_action(action);
    if (!menu || !hit || !action) return 0;
    // The selection is moved first because activation works on the selected row. One hit therefore
    // both selects and activates, and a row outside the menu is refused.
    if (hit->kind == 2 && hit->row >= 0 && hit->row < menu->row_count) {
        menu->selected = hit->row;
        return tk2_v1_startup_menu_handle_input(menu, TK2_START_INPUT_ACTIVATE, action);
    }
    // A hit of kind 1 is taken without an action: kind stays 0, only the current row is reported.
    if (hit->kind == 1) {
        action->row = menu->selected;
        return 1;
    }
    return 0;
}

// Translates an action into what has to be loaded, without loading it. The plan is cleared even
// when the action is refused, so no earlier plan can be run by mistake. The success and failure
// texts stay zero.
int tk2_v1_startup_plan_for_action(const Tk2StartMenuAction *action, Tk2StartMenuPlan *plan) {
    if (plan) std::memset(plan, 0, sizeof *plan);
    if (!action || !plan) return 0;
    plan->slot = -1;
    switch (action->kind) {
        case 0:
        case 3:
        case 4:
            plan->kind = action->kind;
            return 1;
        case 1:
            plan->kind = 1;
            plan->load_requested = 1;
            return 1;
        case 2:
            // -1 is the "no slot" value, and a slot load cannot do without a slot.
            if (action->slot < 0) return 0;
            plan->kind = 2;
            plan->slot = action->slot;
            plan->load_requested = 1;
            return 1;
        default:
            return 0;
    }
}

// Carries out a plan and writes the outcome. A return of 1 means the plan was understood, not that
// a load worked: a failed load gives 1 with the outcome STAY and load_failed set. 0 is kept for
// null arguments, an unknown kind or a missing slot.
int tk2_v1_startup_execute_plan(const Tk2StartMenuPlan *plan, const char *folder,
                                Tk2StartMenuOutcome *outcome) {
    if (!outcome) return 0;
    std::memset(outcome, 0, sizeof *outcome);
    if (!plan) return 0;
    switch (plan->kind) {
        case 0:
            outcome->kind = TK2_START_OUTCOME_STAY;
            outcome->status = plan->success_text;
            return 1;
        case 1:
        case 2: {
            if (plan->kind == 2 && plan->slot < 0) return 0;
            const char *root = folder ? folder : "";
            // Menu rows give slots 0 to 9, which the mask leaves unchanged.
            const int r = plan->kind == 1
                              ? tk2_v1_session_load_last_session(root, &outcome->session)
                              : tk2_v1_session_load_slot(root, plan->slot & 0xFF, &outcome->session);
            if (r == 0) {
                outcome->kind = TK2_START_OUTCOME_LOADED;
                outcome->status = plan->success_text;
            } else {
                outcome->kind = TK2_START_OUTCOME_STAY;
                // The failure counts only if the plan had asked for a load. plan_for_action sets
                // that flag for both loading kinds.
                outcome->load_failed = plan->load_requested;
                outcome->status = plan->failure_text;
            }
            return 1;
        }
        case 3:
            outcome->kind = TK2_START_OUTCOME_NEW_GAME;
            return 1;
        case 4:
            outcome->kind = TK2_START_OUTCOME_RETURN;
            outcome->status = plan->success_text;
            return 1;
        default:
            return 0;
    }
}

int tk2_v1_startup_execute_action(const Tk2StartMenuAction *action, const char *folder,
                                  Tk2StartMenuOutcome *outcome) {
    // Cleared ahead of the planning step, so a refused action cannot leave the outcome of an
    // earlier call behind.
    if (outcome) std::memset(outcome, 0, sizeof *outcome);
    Tk2StartMenuPlan plan;
    if (!tk2_v1_startup_plan_for_action(action, &plan)) return 0;
    return tk2_v1_startup_execute_plan(&plan, folder, outcome);
}

// Only a loaded session gives mode 1. The other outcomes give 0 with a return of 1, while NONE
// returns 0.
int tk2_v1_startup_execution_mode_update(int outcome_kind, int *mode) {
    if (!mode) return 0;
    *mode = 0;
    if (outcome_kind == TK2_START_OUTCOME_NONE) return 0;
    *mode = outcome_kind == TK2_START_OUTCOME_LOADED ? 1 : 0;
    return 1;
}

// Maps an outcome to the host's request and phase. Request 1 is later read as "stay and redraw"
// and 2 as "return to the launcher". Both outputs are needed; if one is null, the other is still
// reset before the refusal.
int tk2_v1_startup_execution_input_outcome(int outcome_kind, int *request, const char **phase) {
    if (request) *request = 0;
    if (phase) *phase = nullptr;
    if (!request || !phase) return 0;
    switch (outcome_kind) {
        // Loaded and stay look alike at this point. Whether a loaded session leaves the menu
        // depends on the apply callback, which is recorded separately in apply_active.
        case TK2_START_OUTCOME_LOADED:
        case TK2_START_OUTCOME_STAY:
            *request = 1;
            *phase = k_phase_startup;
            return 1;
        case TK2_START_OUTCOME_RETURN:
            *request = 2;
            *phase = k_phase_return;
            return 1;
        case TK2_START_OUTCOME_NEW_GAME:
            *request = 1;
            *phase = k_phase_game_load;
            return 1;
        default:
            return 0;
    }
}

int tk2_v1_startup_apply_receipt_from_execution(const Tk2StartMenuOutcome *outcome, int applied,
                                                Tk2StartExecutionReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
    if (!outcome || !r) return 0;
    // An outcome of NONE or an unknown kind has no request, so the receipt stays without one and
    // the caller gets 0.
    if (!tk2_v1_startup_execution_input_outcome(outcome->kind, &r->request, &r->phase)) return 0;
    r->message = outcome->status;
    r->loaded = outcome->kind == TK2_START_OUTCOME_LOADED ? 1 : 0;
    // The caller's flag counts only together with a loaded session, so a stray 1 cannot take the
    // host out of the menu.
    r->applied = (r->loaded && applied) ? 1 : 0;
    // Only a session the game view took over leaves the menu from here.
    r->apply_active = r->applied;
    // To be read together with apply_active: a 0 here means "switch the menu off" only if
    // apply_active is 1.
    r->active = 0;
    r->load_failed = outcome->kind == TK2_START_OUTCOME_STAY ? outcome->load_failed : 0;
    return 1;
}

// Runs the action, offers a loaded session to the callback and records both results, in that
// order. Without a callback, or when it returns 0, the session counts as loaded but not applied
// and the menu stays active.
int tk2_v1_startup_execute_action_with_receipt(const Tk2StartMenuAction *action, const char *folder,
                                               Tk2StartApplySession apply, void *context,
                                               Tk2StartMenuOutcome *outcome,
                                               Tk2StartExecutionReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!receipt || !outcome) return 0;
    if (!tk2_v1_startup_execute_action(action, folder, outcome)) return 0;
    int applied = 0;
    if (outcome->kind == TK2_START_OUTCOME_LOADED && apply)
        applied = apply(context, &outcome->session) != 0;
    return tk2_v1_startup_apply_receipt_from_execution(outcome, applied, receipt);
}

// Reduces the execution receipt to what the host needs. The loaded and applied flags are left out;
// apply_active already carries the applied state.
int tk2_v1_startup_host_receipt_from_apply_receipt(const Tk2StartExecutionReceipt *e,
                                                   Tk2StartHostReceipt *r) {
    tk2_v1_startup_host_receipt_clear(r);
    if (!e || !r) return 0;
    r->apply_active = e->apply_active;
    r->active = e->active;
    // Requests other than 1 and 2 become 0, so the host never meets a number it has no rule for.
    r->request = (e->request == 1 || e->request == 2) ? e->request : 0;
    r->load_failed = e->load_failed;
    r->phase = e->phase;
    r->message = e->message;
    return 1;
}

int tk2_v1_startup_execute_action_with_host_receipt(const Tk2StartMenuAction *action,
                                                    const char *folder,
                                                    Tk2StartApplySession apply, void *context,
                                                    Tk2StartMenuOutcome *outcome,
                                                    Tk2StartHostReceipt *receipt) {
    tk2_v1_startup_host_receipt_clear(receipt);
    // Stands in when the caller does not want the outcome. It is freed on return, so the apply
    // callback must take what it needs from the session while it is being called.
    auto own = std::make_unique<Tk2StartMenuOutcome>();
    Tk2StartExecutionReceipt e;
    // The receipt is tested first so that nothing is loaded or applied when the result could not
    // be reported.
    if (!receipt ||
        !tk2_v1_startup_execute_action_with_receipt(action, folder, apply, context,
                                                    outcome ? outcome : own.get(), &e))
        return 0;
    return tk2_v1_startup_host_receipt_from_apply_receipt(&e, receipt);
}

// Full path from an action to an action receipt, with the folder and selection taken from the
// host's facts. Bad actions are refused before anything is loaded or applied.
int tk2_v1_startup_execute_action_from_host_facts_with_receipt(
    const Tk2StartMenuAction *action, const Tk2StartMenuHostFacts *facts,
    Tk2StartApplySession apply, void *context, Tk2StartMenuOutcome *outcome,
    Tk2StartActionReceipt *r) {
    tk2_v1_startup_host_action_receipt_clear(r);
    if (!r || !facts || !action || action->kind < 0 || action->kind > 4 ||
        (action->kind == 2 && action->slot < 0))
        return 0;
    const char *folder = folder_of(facts);
    auto own = std::make_unique<Tk2StartMenuOutcome>();
    Tk2StartMenuOutcome *out = outcome ? outcome : own.get();
    Tk2StartExecutionReceipt e;
    if (!tk2_v1_startup_execute_action_with_receipt(action, folder, apply, context, out, &e))
        return 0;
    // Must come before fill_blocks, which derives its decision flags from r->host.
    tk2_v1_startup_host_receipt_from_apply_receipt(&e, &r->host);
    // If the rescan fails too, menu_present is 0 and execute_input falls back on the menu as the
    // input left it.
    if (e.load_failed) {
        // The rows must show what is on disk now, not what failed to load.
        r->menu_present = tk2_v1_startup_menu_state_receipt_scan_saves_from_host_facts(&r->menu, facts);
    }
    fill_blocks(r, action, out, &e, folder, facts->selected);
    return 1;
}

// Handles one key from start to finish: builds a menu from the facts, turns the token into an
// input, takes it and runs the resulting action. A move also goes through the execution step, as
// kind 0, which makes the receipt carry the new selection and a redraw request.
int tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
    const Tk2StartMenuHostFacts *facts, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *receipt) {
    // Done before the early returns, since those leave without reaching the code that would clear
    // the outcome.
    if (outcome) std::memset(outcome, 0, sizeof *outcome);
    tk2_v1_startup_host_action_receipt_clear(receipt);
    if (!facts || !receipt || !facts->active) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_snapshot_from_facts(menu.get(), facts->save_folder, facts->fallback_folder,
                                            facts->has_last_session, facts->slot_mask,
                                            facts->selected);
    const int input = tk2_v1_startup_input_from_glimmerak_menu_code(token);
    Tk2StartMenuAction action;
    // A token with no input of its own arrives as NONE and ends here with the receipt still
    // cleared.
    if (!tk2_v1_startup_menu_handle_input(menu.get(), input, &action)) return 0;
    // Source 1 marks a key, and -1 for x and y says there was no pointer. The pointer path passes
    // source 2 with token and input 0.
    return execute_input(facts, menu.get(), &action, 1, token, input, -1, -1, apply, context,
                         outcome, receipt);
}

int tk2_v1_startup_execute_pointer_from_host_facts_with_receipt(
    const Tk2StartMenuHostFacts *facts, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *receipt) {
    if (outcome) std::memset(outcome, 0, sizeof *outcome);
    tk2_v1_startup_host_action_receipt_clear(receipt);
    if (!facts || !receipt || !facts->active) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_snapshot_from_facts(menu.get(), facts->save_folder, facts->fallback_folder,
                                            facts->has_last_session, facts->slot_mask,
                                            facts->selected);
    Tk2StartMenuHit hit;
    // The hit test answers kind 0 for every point, which handle_hit refuses, so this path returns
    // 0 with a cleared receipt and the pointer changes nothing.
    tk2_v1_startup_hit(menu.get(), x, y, &hit);
    Tk2StartMenuAction action;
    if (!tk2_v1_startup_menu_handle_hit(menu.get(), &hit, &action)) return 0;
    return execute_input(facts, menu.get(), &action, 2, 0, 0, x, y, apply, context, outcome,
                         receipt);
}

int tk2_v1_startup_launch_from_host_facts_with_receipt(const Tk2StartMenuHostFacts *facts,
                                                       Tk2StartLaunchReceipt *r) {
    tk2_v1_startup_launch_receipt_clear(r);
    if (!r) return 0;
    // Without facts the host still gets the BOOT phase, but the return value and all other fields
    // are 0.
    if (!facts) {
        r->host.phase = k_phase_boot;
        return 0;
    }
    // The scan may fail without failing the launch: menu_present is then 0, the menu is zeroed and
    // the call still returns 1.
    r->menu_present = tk2_v1_startup_menu_state_receipt_scan_saves_from_host_facts(&r->menu, facts);
    r->host.apply_active = 1;
    r->host.active = 1;
    r->host.request = 1;
    r->host.phase = k_phase_boot;
    // At launch the menu owns both frame and input, and the frame counts as the first one.
    tk2_v1_startup_runtime_handoff_receipt_from_state(&r->handoff, 1, 1);
    r->session_present = 0;
    return 1;
}

// Reports a tick without input. A redraw is requested only if something changed, and apply_active
// stays 0 from the clear, so the active flag is not to be applied.
int tk2_v1_startup_advance_idle_from_host_facts_with_receipt(const Tk2StartMenuHostFacts *facts,
                                                             int changed,
                                                             Tk2StartHostReceipt *r) {
    tk2_v1_startup_idle_receipt_clear(r);
    if (!r || !facts || !facts->active) return 0;
    r->request = changed ? 1 : 0;
    r->phase = k_phase_startup;
    return 1;
}

// Resumes straight from a save path, without menu or action. It returns 1 for any path once a
// receipt is given, so the result must be read from folder_present, session_loaded and
// session_applied.
int tk2_v1_startup_execute_save_path_with_host_receipt(const char *path, Tk2StartApplySession apply,
                                                       void *context, Tk2StartMenuOutcome *outcome,
                                                       Tk2StartSavePathReceipt *r) {
    tk2_v1_startup_direct_resume_receipt_clear(r);
    if (!r) return 0;
    auto own = std::make_unique<Tk2StartMenuOutcome>();
    Tk2StartMenuOutcome *out = outcome ? outcome : own.get();
    std::memset(out, 0, sizeof *out);
    // Starts empty because a refused path leaves it untouched, and the test on its first character
    // below depends on that.
    char folder[TK2_START_FOLDER_SIZE] = {0};
    int slot = 0, last = 0;
    const int loaded = tk2_v1_startup_load_session_from_save_path(path, folder, (int)sizeof folder,
                                                                  &out->session, &slot, &last);
    out->kind = loaded == 1 ? TK2_START_OUTCOME_LOADED : TK2_START_OUTCOME_STAY;
    // A good path whose load failed still reports its folder; only a refused path leaves
    // folder_present at 0.
    if (folder[0]) {
        copy_text(r->folder, sizeof r->folder, folder);
        r->folder_present = 1;
    }
    r->host.phase = k_phase_boot;
    if (loaded == 1) {
        r->session_loaded = 1;
        // request becomes 1 only after the callback accepted the session. A session that loaded
        // but was turned down leaves it at 0.
        if (apply && apply(context, &out->session)) {
            r->session_applied = 1;
            r->host.request = 1;
        }
    }
    return 1;
}

// Loads a save path without applying it. The outcome is STAY both for a refused path and for a
// failed load; the return value separates them, with 0 for the first and 1 for the second.
int tk2_v1_startup_execute_save_path(const char *path, Tk2StartMenuOutcome *outcome) {
    if (!outcome) return 0;
    std::memset(outcome, 0, sizeof *outcome);
    int slot = 0, last = 0;
    const int r = tk2_v1_startup_load_session_from_save_path(path, nullptr, 0, &outcome->session,
                                                             &slot, &last);
    outcome->kind = r == 1 ? TK2_START_OUTCOME_LOADED : TK2_START_OUTCOME_STAY;
    return r != 0;
}

int tk2_v1_startup_presentation_build(const Tk2StartMenu *menu, Tk2StartDrawCommand *commands,
                                      int capacity) {
    if (!menu || !commands || capacity < 1) return 0;
    // The whole array is cleared, not just the two entries used, so capacity must not be larger
    // than the real array.
    for (int i = 0; i < capacity; ++i) clear_command(&commands[i]);
    // Both pictures are full-screen: the menu's rows live in the picture,
    // not in commands of their own.
    full_screen_picture(&commands[0], 1);
    // With room for one command the result is 0, although the first entry has been written.
    // Callers go by the count and must not draw in that case.
    if (capacity < 2) return 0;
    // Commands are carried out in array order, so this picture is drawn after the one with role 1.
    // The render receipt looks for role 2 to find the menu.
    full_screen_picture(&commands[1], 2);
    return 2;
}

// Checks a command list against what the menu picture should be and notes which kinds of row the
// menu has. A return of 1 means the check could be made; whether the picture was right is in
// picture_ok and complete. An empty list is allowed and gives complete 0.
int tk2_v1_startup_presentation_render_receipt(const Tk2StartMenu *menu,
                                               const Tk2StartDrawCommand *commands, int count,
                                               int first_frame, Tk2StartRenderReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
    if (!menu || !r || count < 0 || (count > 0 && !commands)) return 0;
    r->valid = 1;
    r->command_count = count;
    r->row_count = menu->row_count;
    r->selected = menu->selected;
    r->expected_class = 5;
    r->expected_id = 0;
    r->expected_kind = 4;
    r->expected_width = 320;
    r->expected_height = 200;
    for (int i = 0; i < count; ++i) {
        const Tk2StartDrawCommand &c = commands[i];
        if (c.kind == TK2_START_CMD_FILL && c.role == 4) ++r->highlight_count;
        // Each such fill overwrites the last, so with several backgrounds the final one is
        // reported.
        if (c.kind == TK2_START_CMD_FILL && c.role == 0) {
            r->background_x = c.x;
            r->background_y = c.y;
            r->background_width = c.width;
            r->background_height = c.height;
        }
        if (c.kind == TK2_START_CMD_TEXT) {
            ++r->text_count;
            if (c.colour >= 0) ++r->coloured_text_count;
        }
        // The first matching picture wins and later ones are ignored. The two commands from
        // presentation_build give menu_found from the second, since the first has role 1.
        if (!r->menu_found && c.kind == TK2_START_CMD_IMAGE && c.gdat_class == 5 &&
            c.gdat_kind == 4 && c.image_role == 2) {
            r->menu_found = 1;
            r->menu_class = c.gdat_class;
            r->menu_id = c.gdat_id;
            r->menu_kind = c.gdat_kind;
            r->menu_x = c.x;
            r->menu_y = c.y;
            r->menu_width = c.width;
            r->menu_height = c.height;
        }
    }
    // Tests only the expected values set above, with x and y still 0 from the clear. The test on
    // the commands themselves is picture_ok, so that is the part of complete that can vary.
    r->geometry_ok = (r->expected_x == 0 && r->expected_y == 0 && r->expected_width == 320 &&
                      r->expected_height == 200);
    r->picture_ok = (r->menu_found && r->menu_id == 0 && r->menu_x == 0 && r->menu_y == 0 &&
                     r->menu_width == 320 && r->menu_height == 200);
    for (int row = 0; row < menu->row_count; ++row) {
        int kind = 0, slot = -1;
        // row_count comes from the menu as given and may be larger than the rows that exist; the
        // loop ends at the first missing one.
        if (!tk2_v1_startup_menu_row_at(menu, row, &kind, &slot)) break;
        if (kind == TK2_START_ROW_LAST_SESSION) r->has_last_session_row = 1;
        if (kind == TK2_START_ROW_SLOT) r->has_slot_row = 1;
        if (kind == TK2_START_ROW_NEW_GAME) r->has_new_game_row = 1;
    }
    r->first_frame = first_frame ? 1 : 0;
    r->ready = 1;
    r->complete = (r->geometry_ok && r->picture_ok && r->ready) ? 1 : 0;
    return 1;
}

// Builds the commands and the three receipts for one frame from the host's facts. An inactive menu
// is not refused here, unlike in the input paths: facts->active only decides who owns the frame.
int tk2_v1_startup_presentation_view_receipt_from_host_facts(const Tk2StartMenuHostFacts *facts,
                                                             int first_frame,
                                                             Tk2StartDrawCommand *commands,
                                                             int capacity,
                                                             Tk2StartViewReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
    if (!r || !facts || !commands || capacity < 1) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_snapshot_from_facts(menu.get(), facts->save_folder, facts->fallback_folder,
                                            facts->has_last_session, facts->slot_mask,
                                            facts->selected);
    const int count = tk2_v1_startup_presentation_build(menu.get(), commands, capacity);
    // The steps stop at the first failure, and a capacity of 1 already fails here because the
    // build then returns 0.
    if (count < 1 || !tk2_v1_startup_menu_state_receipt_from_snapshot(&r->menu_state, menu.get()) ||
        !tk2_v1_startup_presentation_render_receipt(menu.get(), commands, count, first_frame,
                                                    &r->render) ||
        !tk2_v1_startup_runtime_handoff_receipt_from_state(&r->handoff, facts->active ? 1 : 0,
                                                           first_frame)) {
        // All or nothing: a partly filled view is wiped so that valid = 0 never comes with
        // usable-looking data.
        std::memset(r, 0, sizeof *r);
        return 0;
    }
    r->valid = 1;
    r->command_count = count;
    return 1;
}

// menu_owns_out is set even when there is no text buffer and the call returns 0. A short buffer is
// not an error: capacity 5 yields "tk2-" and a return of 1.
int tk2_v1_startup_receipt_phase(int menu_owns, char *text, int capacity, int *menu_owns_out) {
    if (menu_owns_out) *menu_owns_out = menu_owns ? 1 : 0;
    if (!text || capacity < 1) return 0;
    copy_text(text, (size_t)capacity, menu_owns ? k_owner_menu : k_owner_runtime);
    return 1;
}

// Derives each ownership field from the single value m, so menu and runtime can never both own the
// frame.
int tk2_v1_startup_runtime_handoff_receipt_from_state(Tk2StartHandoffReceipt *r, int menu_owns,
                                                      int first_frame) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    const int32_t m = menu_owns ? 1 : 0;
    r->valid = 1;
    r->menu_owns_frame = m;
    r->menu_owns_input = m;
    tk2_v1_startup_receipt_phase(m, r->phase, (int)sizeof r->phase, nullptr);
    r->ready = 1;
    // -1 marks that the menu does not own the frame; while it does, the value is 0.
    r->runtime_frame = m ? 0 : -1;
    r->menu_owns_3 = m;
    r->menu_owns_4 = m;
    r->readiness[0] = r->readiness[1] = r->readiness[2] = 1;
    r->first_frame = first_frame ? 1 : 0;
    r->menu_owns_5 = m;
    r->runtime_owns = !m;
    r->runtime_owns_2 = !m;
    return 1;
}

int tk2_v1_startup_runtime_handoff_receipt_from_tick(Tk2StartHandoffReceipt *r, int menu_owns,
                                                     int first_frame, uint32_t) {
    // The tick value has no influence: the same owner and first_frame give the same receipt at any
    // time.
    return tk2_v1_startup_runtime_handoff_receipt_from_state(r, menu_owns, first_frame);
}

int tk2_v1_startup_presentation_receipt(int menu_owns, char *phase, int phase_capacity,
                                        int *menu_owns_out, char *handoff_phase,
                                        int handoff_capacity, int *menu_owns_input,
                                        int *reserved_0, int *reserved_1, int *handoff_ready) {
    // Zeroed up front so that a refused call leaves no old values in them. menu_owns_out may be
    // set again just below, even if no phase can be written.
    for (int *p : {menu_owns_out, menu_owns_input, reserved_0, reserved_1, handoff_ready})
        if (p) *p = 0;
    if (!tk2_v1_startup_receipt_phase(menu_owns, phase, phase_capacity, menu_owns_out)) return 0;
    Tk2StartHandoffReceipt h;
    tk2_v1_startup_runtime_handoff_receipt_from_state(&h, menu_owns, 1);
    // Checked after the first phase was written, so a return of 0 can still come with phase filled
    // in.
    if (!handoff_phase || handoff_capacity < 1) return 0;
    copy_text(handoff_phase, (size_t)handoff_capacity, h.phase);
    if (menu_owns_input) *menu_owns_input = h.menu_owns_input;
    // The handoff receipt is cleared and its reserved fields are not set afterwards, so both come
    // out as 0.
    if (reserved_0) *reserved_0 = h.reserved[0];
    if (reserved_1) *reserved_1 = h.reserved[1];
    if (handoff_ready) *handoff_ready = h.ready;
    return 1;
}

// Draws the list in order through the host's callbacks. All four must be present even if the list
// uses only one, so a list never stops halfway for want of a callback.
int tk2_v1_startup_execute_draw_commands(const Tk2StartDrawCommand *commands, int count,
                                         const Tk2StartDrawOps *ops) {
    if (!commands || count < 0 || !ops || !ops->image || !ops->fill_rect || !ops->outline_rect ||
        !ops->text)
        return 0;
    for (int i = 0; i < count; ++i) {
        const Tk2StartDrawCommand *c = &commands[i];
        switch (c->kind) {
            case TK2_START_CMD_FILL:
                ops->fill_rect(ops->user, c);
                break;
            case TK2_START_CMD_OUTLINE:
                ops->outline_rect(ops->user, c);
                break;
            case TK2_START_CMD_TEXT:
                ops->text(ops->user, c);
                break;
            case TK2_START_CMD_IMAGE:
                // Only a picture can fail. The rest of the list is then skipped, but what was
                // drawn before stays drawn. Unknown kinds are passed over without failing.
                if (!ops->image(ops->user, c)) return 0;
                break;
            default:
                break;
        }
    }
    return 1;
}

// --- Variants -------------------------------------------------------------

void tk2_v1_startup_menu_snapshot_init(Tk2StartMenu *snapshot) {
    // The null folder becomes an empty text, so a later scan without a folder of its own is
    // refused.
    tk2_v1_startup_menu_init(snapshot, nullptr);
}

// Copies a menu and restores its rules. Both pointers may be the same; the copy is then skipped
// and the menu is put right in place, which the snapshot input handlers rely on.
int tk2_v1_startup_menu_from_snapshot(Tk2StartMenu *menu, const Tk2StartMenu *snapshot) {
    if (!menu || !snapshot) return 0;
    if (menu != snapshot) std::memmove(menu, snapshot, sizeof *menu);
    // The folder text is set to end inside its buffer before anything treats it as a string.
    menu->save_folder[sizeof menu->save_folder - 1] = 0;
    recount(menu);
    return 1;
}

int tk2_v1_startup_menu_snapshot_from_menu(Tk2StartMenu *snapshot, const Tk2StartMenu *menu) {
    // Both sides share one type, so the same copy and recount serve in either direction.
    return tk2_v1_startup_menu_from_snapshot(snapshot, menu);
}

// The scan works on a copy, so a failure leaves the snapshot as it was. A given folder replaces
// the stored one; a null or empty one means the stored folder is scanned.
int tk2_v1_startup_menu_snapshot_scan_saves(Tk2StartMenu *snapshot, const char *folder) {
    if (!snapshot) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_from_snapshot(menu.get(), snapshot);
    if (has_text(folder)) copy_text(menu->save_folder, sizeof menu->save_folder, folder);
    if (!tk2_v1_startup_menu_scan_saves(menu.get())) return 0;
    *snapshot = *menu;
    return 1;
}

// If the scan fails, the snapshot keeps the values built from the facts. The selection is clamped
// twice, first to the rows in the facts and then to the scanned ones: selected 2 with facts that
// amount to 1 row becomes 0, even if the scan then finds 4.
int tk2_v1_startup_menu_snapshot_scan_saves_from_facts(Tk2StartMenu *snapshot,
                                                       const char *save_folder,
                                                       const char *fallback_folder,
                                                       int has_last_session, int slot_mask,
                                                       int selected, const char *scan_folder) {
    if (!tk2_v1_startup_menu_snapshot_from_facts(snapshot, save_folder, fallback_folder,
                                                 has_last_session, slot_mask, selected))
        return 0;
    return tk2_v1_startup_menu_snapshot_scan_saves(snapshot, scan_folder);
}

// Unlike menu_init this leaves row_count at 0, so a cleared receipt shows no rows, not even the
// new game.
void tk2_v1_startup_menu_state_receipt_init(Tk2StartMenu *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int tk2_v1_startup_menu_state_receipt_from_snapshot(Tk2StartMenu *receipt,
                                                    const Tk2StartMenu *snapshot) {
    // The receipt is wiped before the snapshot is read, so the two must be different objects.
    tk2_v1_startup_menu_state_receipt_init(receipt);
    if (!receipt || !snapshot) return 0;
    return tk2_v1_startup_menu_from_snapshot(receipt, snapshot);
}

int tk2_v1_startup_menu_state_receipt_from_facts(Tk2StartMenu *receipt, const char *save_folder,
                                                 const char *fallback_folder,
                                                 int has_last_session, int slot_mask,
                                                 int selected) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    return tk2_v1_startup_menu_snapshot_from_facts(receipt, save_folder, fallback_folder,
                                                   has_last_session, slot_mask, selected);
}

int tk2_v1_startup_menu_state_receipt_scan_saves_from_facts(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, const char *scan_folder) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    if (!receipt) return 0;
    // Scanned in a separate menu so that the receipt stays cleared if the scan fails.
    auto menu = std::make_unique<Tk2StartMenu>();
    if (!tk2_v1_startup_menu_snapshot_scan_saves_from_facts(menu.get(), save_folder,
                                                            fallback_folder, has_last_session,
                                                            slot_mask, selected, scan_folder))
        return 0;
    return tk2_v1_startup_menu_state_receipt_from_snapshot(receipt, menu.get());
}

int tk2_v1_startup_menu_state_receipt_scan_saves_from_host_facts(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    if (!facts) return 0;
    // A successful scan replaces the facts' has_last_session and slot_mask. The launch and the
    // recovery from a failed load both use this to get rows that match the disk.
    return tk2_v1_startup_menu_state_receipt_scan_saves_from_facts(
        receipt, facts->save_folder, facts->fallback_folder, facts->has_last_session,
        facts->slot_mask, facts->selected, facts->scan_folder);
}

int tk2_v1_startup_menu_snapshot_row_at(const Tk2StartMenu *snapshot, int row, int *kind,
                                        int *slot) {
    if (kind) *kind = 0;
    if (slot) *slot = -1;
    if (!snapshot) return 0;
    // The snapshot is const, so the flags and mask are put right in a copy before the lookup.
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_from_snapshot(menu.get(), snapshot);
    return tk2_v1_startup_menu_row_at(menu.get(), row, kind, slot);
}

int tk2_v1_startup_menu_snapshot_handle_input(Tk2StartMenu *snapshot, int input,
                                              Tk2StartMenuAction *action) {
    clear_action(action);
    if (!snapshot) return 0;
    // Puts the snapshot right in place before the input is taken, so its selection and count may
    // change even if the input is then refused.
    tk2_v1_startup_menu_from_snapshot(snapshot, snapshot);
    return tk2_v1_startup_menu_handle_input(snapshot, input, action);
}

// Codes 9 and 11 arrive as different inputs but are handled alike, as activation. Codes not listed
// become NONE.
int tk2_v1_startup_input_from_glimmerak_menu_code(int token) {
    switch (token) {
        case 1:
            return TK2_START_INPUT_UP;
        case 2:
            return TK2_START_INPUT_DOWN;
        case 9:
            return TK2_START_INPUT_ACTIVATE;
        case 10:
            return TK2_START_INPUT_LEAVE;
        case 11:
            return TK2_START_INPUT_ACTIVATE_SPACE;
        default:
            return TK2_START_INPUT_NONE;
    }
}

int tk2_v1_startup_menu_snapshot_handle_glimmerak_input(Tk2StartMenu *snapshot, int token,
                                                        Tk2StartMenuAction *action) {
    return tk2_v1_startup_menu_snapshot_handle_input(
        snapshot, tk2_v1_startup_input_from_glimmerak_menu_code(token), action);
}

// menu_out is filled from the facts before the token is looked at, so it holds a valid menu even
// when the token is refused.
int tk2_v1_startup_menu_handle_glimmerak_input_from_facts(
    Tk2StartMenu *menu_out, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int token, Tk2StartMenuAction *action) {
    clear_action(action);
    if (!tk2_v1_startup_menu_snapshot_from_facts(menu_out, save_folder, fallback_folder,
                                                 has_last_session, slot_mask, selected))
        return 0;
    return tk2_v1_startup_menu_snapshot_handle_glimmerak_input(menu_out, token, action);
}

int tk2_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int token, Tk2StartMenuAction *action) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    if (!receipt) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    const int taken = tk2_v1_startup_menu_handle_glimmerak_input_from_facts(
        menu.get(), save_folder, fallback_folder, has_last_session, slot_mask, selected, token,
        action);
    // A refused token leaves the receipt cleared, with row_count 0, instead of showing an
    // unchanged menu.
    if (!taken) return 0;
    return tk2_v1_startup_menu_state_receipt_from_snapshot(receipt, menu.get());
}

// Reports the moved menu and the chosen action but runs nothing. The execute variants start from
// the same facts and go on to load and apply.
int tk2_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts, int token,
    Tk2StartMenuAction *action) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    clear_action(action);
    if (!facts || !facts->active) return 0;
    return tk2_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
        receipt, facts->save_folder, facts->fallback_folder, facts->has_last_session,
        facts->slot_mask, facts->selected, token, action);
}

int tk2_v1_startup_menu_snapshot_handle_hit(Tk2StartMenu *snapshot, const Tk2StartMenuHit *hit,
                                            Tk2StartMenuAction *action) {
    clear_action(action);
    if (!snapshot) return 0;
    tk2_v1_startup_menu_from_snapshot(snapshot, snapshot);
    return tk2_v1_startup_menu_handle_hit(snapshot, hit, action);
}

int tk2_v1_startup_menu_snapshot_handle_pointer(Tk2StartMenu *snapshot, int x, int y,
                                                Tk2StartMenuAction *action) {
    clear_action(action);
    if (!snapshot) return 0;
    Tk2StartMenuHit hit;
    // The hit is worked out on the snapshot as given; it is put right afterwards, before the hit
    // is taken.
    tk2_v1_startup_hit(snapshot, x, y, &hit);
    return tk2_v1_startup_menu_snapshot_handle_hit(snapshot, &hit, action);
}

int tk2_v1_startup_menu_handle_pointer_from_facts(Tk2StartMenu *menu_out, const char *save_folder,
                                                  const char *fallback_folder,
                                                  int has_last_session, int slot_mask,
                                                  int selected, int x, int y,
                                                  Tk2StartMenuAction *action) {
    clear_action(action);
    if (!tk2_v1_startup_menu_snapshot_from_facts(menu_out, save_folder, fallback_folder,
                                                 has_last_session, slot_mask, selected))
        return 0;
    return tk2_v1_startup_menu_snapshot_handle_pointer(menu_out, x, y, action);
}

int tk2_v1_startup_menu_handle_pointer_from_facts_with_receipt(
    Tk2StartMenu *receipt, const char *save_folder, const char *fallback_folder,
    int has_last_session, int slot_mask, int selected, int x, int y, Tk2StartMenuAction *action) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    if (!receipt) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    if (!tk2_v1_startup_menu_handle_pointer_from_facts(menu.get(), save_folder, fallback_folder,
                                                       has_last_session, slot_mask, selected, x,
                                                       y, action))
        return 0;
    return tk2_v1_startup_menu_state_receipt_from_snapshot(receipt, menu.get());
}

int tk2_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(
    Tk2StartMenu *receipt, const Tk2StartMenuHostFacts *facts, int x, int y,
    Tk2StartMenuAction *action) {
    tk2_v1_startup_menu_state_receipt_init(receipt);
    clear_action(action);
    if (!facts || !facts->active) return 0;
    return tk2_v1_startup_menu_handle_pointer_from_facts_with_receipt(
        receipt, facts->save_folder, facts->fallback_folder, facts->has_last_session,
        facts->slot_mask, facts->selected, x, y, action);
}

// Moves by any number of rows and stops at either end: selected 1 and step 5 in a menu of 3 rows
// give 6, which the recount brings down to 2.
int tk2_v1_startup_menu_move_selected(Tk2StartMenu *menu, int step) {
    if (!menu) return 0;
    // Added in 64 bits and then limited to the 32-bit range, so an extreme step cannot overflow
    // and come out at the wrong end.
    const int64_t next = (int64_t)menu->selected + step;
    menu->selected = next < 0 ? 0 : next > INT32_MAX ? INT32_MAX : (int32_t)next;
    recount(menu);
    return 1;
}

// Gives the same action as the activate input, but works on a const menu and never moves the
// selection.
int tk2_v1_startup_menu_activate_selected(const Tk2StartMenu *menu, Tk2StartMenuAction *action) {
    clear_action(action);
    if (!menu || !action) return 0;
    int kind = 0, slot = -1;
    if (!tk2_v1_startup_menu_row_at(menu, menu->selected, &kind, &slot)) return 0;
    action->kind = kind;
    action->row = menu->selected;
    action->slot = slot;
    return 1;
}

// In a cleared receipt request 0 asks for nothing and the phase is null, so a host must check the
// phase before reading it.
void tk2_v1_startup_host_receipt_clear(Tk2StartHostReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

void tk2_v1_startup_idle_receipt_clear(Tk2StartHostReceipt *receipt) {
    tk2_v1_startup_host_receipt_clear(receipt);
}

void tk2_v1_startup_host_action_receipt_clear(Tk2StartActionReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

void tk2_v1_startup_launch_receipt_clear(Tk2StartLaunchReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

void tk2_v1_startup_direct_resume_receipt_clear(Tk2StartSavePathReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int tk2_v1_startup_resume_status_host_receipt(int status, Tk2StartHostReceipt *receipt) {
    tk2_v1_startup_host_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->phase = k_phase_boot;
    // Only status 2 leads to request 1, the one read elsewhere as "stay and redraw".
    receipt->request = status == 2 ? 1 : 0;
    return 1;
}

int tk2_v1_startup_presentation_build_from_snapshot(const Tk2StartMenu *snapshot,
                                                    Tk2StartDrawCommand *commands, int capacity) {
    if (!snapshot) return 0;
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_from_snapshot(menu.get(), snapshot);
    return tk2_v1_startup_presentation_build(menu.get(), commands, capacity);
}

int tk2_v1_startup_presentation_build_from_facts(const char *save_folder,
                                                 const char *fallback_folder,
                                                 int has_last_session, int slot_mask,
                                                 int selected, Tk2StartDrawCommand *commands,
                                                 int capacity) {
    // Facts in any state give a usable menu, so only a null command array or too small a capacity
    // can make the build return 0.
    auto menu = std::make_unique<Tk2StartMenu>();
    tk2_v1_startup_menu_snapshot_from_facts(menu.get(), save_folder, fallback_folder,
                                            has_last_session, slot_mask, selected);
    return tk2_v1_startup_presentation_build(menu.get(), commands, capacity);
}

int tk2_v1_startup_presentation_build_from_host_facts(const Tk2StartMenuHostFacts *facts,
                                                      Tk2StartDrawCommand *commands,
                                                      int capacity) {
    if (!facts) return 0;
    return tk2_v1_startup_presentation_build_from_facts(facts->save_folder, facts->fallback_folder,
                                                        facts->has_last_session, facts->slot_mask,
                                                        facts->selected, commands, capacity);
}

// --- Inert members ----------------------------------------------------------

int tk2_v1_startup_panel_rect(Tk2StartRect *rect) {
    // The rectangle is emptied together with the 0, so a caller that ignores the return value gets
    // zeros and not old numbers. The row rectangles share this answer, as rows have no geometry
    // outside the picture.
    if (rect) *rect = Tk2StartRect{};
    return 0;
}

int tk2_v1_startup_row_rect(int, Tk2StartRect *rect) { return tk2_v1_startup_panel_rect(rect); }

int tk2_v1_startup_row_highlight_rect(int, Tk2StartRect *rect) {
    return tk2_v1_startup_panel_rect(rect);
}

// Reports "nothing hit" for any point. The pointer functions all pass through here, so their
// results follow from this kind 0 and row -1.
int tk2_v1_startup_hit(const Tk2StartMenu *, int, int, Tk2StartMenuHit *hit) {
    if (hit) {
        hit->kind = 0;
        hit->row = -1;
    }
    return 0;
}

int tk2_v1_startup_row_label(const Tk2StartMenu *, int, char *text, int capacity) {
    // Leaves an empty text, so the buffer can be read as a string even though the result is 0.
    if (text && capacity > 0) text[0] = 0;
    return 0;
}

int tk2_v1_startup_menu_build_render_rows(const Tk2StartMenu *, Tk2StartRenderRow *rows,
                                          int capacity) {
    // Clears capacity entries, so the array must really be that long; the 0 returned says that no
    // row was produced.
    if (rows && capacity > 0) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    return 0;
}

/*
 * Connects the view's startup menu to the tk2_v1 boot executor. A launch receipt fills the menu
 * facts and the selected row; later calls pack these into a snapshot, pass it to the executor and
 * hand back its answer. Key and pointer input reduce the executor's large action receipt to the
 * smaller one the view uses, and leave applying it to the caller. Idle, key and pointer calls need
 * both a boot profile and active startup screens.
 */
#include "gameview/tk2/tk2_startup_executor_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "tk2/startup/tk2_v1_startup_menu.h"

namespace {

// The executor's confirm command for a host key.
constexpr int k_confirm_command = 9;

// Null stands for a missing view, a view of another game or a profile not yet set, so callers test
// this one result.
Tk2BootProfile *profile_of(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_TK2 ? view->tk2.boot_profile : nullptr;
}

// The executor's action receipt narrowed to the view's.
void narrow(const Tk2StartActionReceipt &r, Tk2StartupActionReceipt *out) {
    *out = Tk2StartupActionReceipt{};
    out->host = r.host;
    out->action_present = r.action.valid ? 1 : 0;
    out->leave_startup = r.decision.leaves_menu;
    out->return_to_launcher = r.decision.return_to_launcher;
    out->events[0] = r.decision.session_loaded;
    out->events[1] = r.decision.load_failed;
    out->redraw = r.decision.stay_and_redraw;
    out->selected_row = r.decision.selected;
    // A longer phase is cut to fit and still terminated; a null phase leaves the plan empty from
    // the reset above.
    if (r.phase) std::snprintf(out->plan, sizeof out->plan, "%s", r.phase);
    // Only the pointer is carried over, so the text has to outlive the executor's receipt, which
    // is freed when the input call returns.
    out->status_message = r.message;
}

}  // namespace

Tk2StartupSnapshot m11_tk2_startup_snapshot(const M11GameView *view) {
    Tk2StartupSnapshot s{};
    Tk2BootProfile *p = profile_of(view);
    // Without a profile the snapshot stays all zero, and callers recognise that by its null
    // profile.
    if (!p) return s;
    const M11Tk2StartMenuFacts &m = view->tk2.screens.menu;
    s.profile = p;
    s.active = view->tk2.startup_screens_active ? 1 : 0;
    s.save_folder = m.save_folder;
    s.has_last_session = m.has_last_session;
    s.slot_mask = m.slot_mask;
    s.selected = view->tk2.selected_row;
    return s;
}

int m11_tk2_boot_runtime_startup_idle(M11GameView *view, int idle_value, Tk2StartHostReceipt *out) {
    if (!out) return 0;
    *out = Tk2StartHostReceipt{};
    const Tk2StartupSnapshot s = m11_tk2_startup_snapshot(view);
    if (!s.profile || !s.active) return 0;
    // Any executor answer other than 1 is reported as 0.
    return tk2_v1_boot_startup_advance_idle_from_snapshot(&s, idle_value, out) == 1 ? 1 : 0;
}

int m11_tk2_boot_runtime_startup_input(M11GameView *view, int *result, Tk2StartupActionReceipt *out) {
    if (!result || !out) return 0;
    *result = 0;
    *out = Tk2StartupActionReceipt{};
    const Tk2StartupSnapshot s = m11_tk2_startup_snapshot(view);
    if (!s.profile || !s.active) return 0;
    // The receipts hold a session record each: on the heap.
    auto outcome = std::unique_ptr<Tk2StartMenuOutcome>(new (std::nothrow) Tk2StartMenuOutcome());
    auto action = std::unique_ptr<Tk2StartActionReceipt>(new (std::nothrow) Tk2StartActionReceipt());
    // The null tests come first because the executor call dereferences nothing-checked pointers
    // through get(); on a failed allocation or a refusal, result stays 0 and the receipt stays
    // empty.
    if (!outcome || !action ||
        tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(&s, k_confirm_command,
                                                                  m11_tk2_startup_apply_session_callback,
                                                                  view, outcome.get(), action.get()) != 1)
        return 0;
    *result = outcome->kind;
    narrow(*action, out);
    return 1;
}

// Works like the key path, but passes the snapshot's fields one by one together with the pointer
// position, and sends no confirm command.
int m11_tk2_boot_runtime_startup_pointer(M11GameView *view, int32_t x, int32_t y, int *result,
                                         Tk2StartupActionReceipt *out) {
    if (!result || !out) return 0;
    *result = 0;
    *out = Tk2StartupActionReceipt{};
    const Tk2StartupSnapshot s = m11_tk2_startup_snapshot(view);
    if (!s.profile || !s.active) return 0;
    auto outcome = std::unique_ptr<Tk2StartMenuOutcome>(new (std::nothrow) Tk2StartMenuOutcome());
    auto action = std::unique_ptr<Tk2StartActionReceipt>(new (std::nothrow) Tk2StartActionReceipt());
    if (!outcome || !action ||
        tk2_v1_boot_startup_execute_original_pointer_from_runtime_state(
            s.profile, s.active, s.save_folder, s.has_last_session, s.slot_mask, s.selected, x, y,
            m11_tk2_startup_apply_session_callback, view, outcome.get(), action.get()) != 1)
        return 0;
    *result = outcome->kind;
    narrow(*action, out);
    return 1;
}

int m11_tk2_boot_runtime_startup_view_model(const M11GameView *view, Tk2StartViewModel *out) {
    if (!out) return 0;
    const Tk2StartupSnapshot s = m11_tk2_startup_snapshot(view);
    // Unlike the input calls, this does not ask for active startup screens. A profile also proves
    // that view is not null, which the frame counter read below relies on.
    if (!s.profile) return 0;
    return tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(&s, view->tk2.frame_counter, out) == 1 ? 1
                                                                                                             : 0;
}

int m11_tk2_startup_apply_session_callback(void *, const Tk2SessionRecord *) { return 0; }

int m11_tk2_startup_apply_launch_receipt(M11GameView *view, const Tk2StartLaunchReceipt *receipt) {
    // Tested before any write, so a refused receipt leaves the earlier menu facts and cursor as
    // they were.
    if (!profile_of(view) || !receipt || !receipt->menu_present) return 0;
    M11Tk2StartMenuFacts &m = view->tk2.screens.menu;
    m = M11Tk2StartMenuFacts{};
    std::snprintf(m.save_folder, sizeof m.save_folder, "%s", receipt->menu.save_folder);
    // These two facts must be set before the rows are counted from them: a count of 3 puts the
    // cursor on row 2.
    m.has_last_session = receipt->menu.has_last_session;
    m.slot_mask = receipt->menu.slot_mask;
    // The cursor starts on the new game, the last row, so that a player who
    // confirms at once starts one even when saved games are offered above it.
    view->tk2.selected_row = tk2_v1_startup_menu_count_rows(m.has_last_session, m.slot_mask) - 1;
    view->tk2.cursor_on_credits = 0;
    // The host part goes last and gives the answer; the menu facts and cursor stay set even if it
    // returns 0.
    return m11_tk2_startup_apply_host_receipt(view, &receipt->host);
}

/*
 * Applies a startup action receipt to the view. Without an action it falls through to the host
 * receipt; a GAME_LOAD plan starts a new game; any other plan copies menu state and status text
 * into the view. The answer is 2 for a return to the launcher, otherwise 1 or 0.
 */
#include "gameview/tk2/tk2_startup_action_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_m11.h"

namespace {

constexpr char k_game_load[] = "GAME_LOAD";

bool plan_is(const Tk2StartupActionReceipt &r, const char *name) {
    return std::strncmp(r.plan, name, sizeof r.plan) == 0;
}

const char *plan_title(const Tk2StartupActionReceipt &r) {
    // The plan is used as text only if a terminator lies within its array; an empty or
    // unterminated one gives STARTUP.
    return r.plan[0] && std::memchr(r.plan, '\0', sizeof r.plan) ? r.plan : "STARTUP";
}

}  // namespace

int m11_tk2_startup_apply_host_action_receipt(M11GameView *view, const Tk2StartupActionReceipt *receipt) {
    if (!view || !receipt) return 0;
    const Tk2StartupActionReceipt &r = *receipt;
    if (!r.action_present) return m11_tk2_startup_apply_host_receipt(view, &r.host);
    M11GameViewTk2Startup &s = view->tk2;
    if (plan_is(r, k_game_load)) {
        // A new game that fails keeps the start menu with the executor's
        // message, as the original does.
        if (!m11_tk2_start_new_game(view) && !s.in_game) {
            s.startup_screens_active = 1;
            m11_set_status(view, k_game_load, r.status_message ? r.status_message : "");
        }
        return 1;
    }
    if (r.leave_startup) s.startup_screens_active = 0;
    s.selected_row = r.selected_row;
    m11_set_status(view, plan_title(r), r.status_message ? r.status_message : "");
    if (r.return_to_launcher) return 2;
    // With no leaving and no event, the redraw flag alone decides the answer.
    if (!r.leave_startup && !r.events[0] && !r.events[1]) return r.redraw ? 1 : 0;
    return 1;
}

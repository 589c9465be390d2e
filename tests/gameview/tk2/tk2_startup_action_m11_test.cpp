// Title C's start-menu actions applied to a game view: what each leaves of
// the start-up, the status line, and the answer the input route gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_startup_action_m11.h"

namespace {

// The view is cleared, initialised and then put on title C's start menu. Row 7 is selected because
// the receipts below carry row 2, so a written selection can be told from one left alone. The
// holder must stay declared before the plain pointer, since members are initialised in declaration
// order.
struct ActionView {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    explicit ActionView(int32_t edition) {
        // The clearing and the init come before the tk2 fields are set, as the clearing would wipe
        // them.
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_TK2;
        view->tk2.edition = edition;
        view->tk2.startup_screens_active = 1;
        view->tk2.start_menu = 1;
        view->tk2.selected_row = 7;
    }
    // The shutdown runs in the destructor body, while the holder still owns the view's memory.
    ~ActionView() { M11_GameView_Shutdown(view); }
};

// Starting from a zeroed receipt leaves each flag that a case does not set at 0. The plan is
// copied and cut to its array, but the message is kept as a bare pointer, so the text passed in
// must outlive the receipt; string literals do.
Tk2StartupActionReceipt action(const char *plan, const char *message) {
    Tk2StartupActionReceipt r{};
    r.action_present = 1;
    std::snprintf(r.plan, sizeof r.plan, "%s", plan);
    r.status_message = message;
    r.selected_row = 2;
    return r;
}

TEST(Tk2StartupAction, ActionsOnTheStartMenu) {
    struct Case {
        const char *name;
        Tk2StartupActionReceipt receipt;
        // A captureless lambda converts to this pointer; null leaves the receipt as built.
        void (*edit)(Tk2StartupActionReceipt &);
        // The answer is 1 for a redraw, for leaving the start-up or for an event, 2 for the
        // launcher, and 0 for a bare move.
        int answer, active, row;
        const char *title;
    } cases[] = {
        {"a move of the selection with a redraw", action("MENU_MOVE", "ROW 2"),
         [](Tk2StartupActionReceipt &r) { r.redraw = 1; }, 1, 1, 2, "MENU_MOVE"},
        {"a move of the selection without one", action("MENU_MOVE", "ROW 2"), nullptr, 0, 1, 2, "MENU_MOVE"},
        {"leaving the start-up", action("MENU_LEAVE", "BYE"),
         [](Tk2StartupActionReceipt &r) { r.leave_startup = 1; }, 1, 0, 2, "MENU_LEAVE"},
        {"a further event without the redraw flag", action("MENU_EVENT", "EVENT"),
         [](Tk2StartupActionReceipt &r) { r.events[1] = 1; }, 1, 1, 2, "MENU_EVENT"},
        {"back to the launcher", action("QUIT", "QUIT"),
         [](Tk2StartupActionReceipt &r) { r.return_to_launcher = 1; }, 2, 1, 2, "QUIT"},
        {"no plan named", action("", "NOTHING"), [](Tk2StartupActionReceipt &r) { r.redraw = 1; }, 1, 1, 2,
         "STARTUP"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps the one that leaves the start-up from affecting the next.
        ActionView v(0);
        if (c.edit) c.edit(c.receipt);
        EXPECT_EQ(m11_tk2_startup_apply_host_action_receipt(v.view, &c.receipt), c.answer);
        EXPECT_EQ(v.view->tk2.startup_screens_active, c.active);
        EXPECT_EQ(v.view->tk2.selected_row, c.row);
        EXPECT_EQ(std::string(v.view->status_title), c.title);
        EXPECT_EQ(std::string(v.view->status_message), c.receipt.status_message);
    }
}

// On the FM Towns and Macintosh editions a new game from the start menu
// only shows the status: the start menu stays, whatever the action's own
// flags say, and the selection is left alone.
TEST(Tk2StartupAction, GameLoadKeepsTheStartMenuOnEditions3And4) {
    for (int32_t edition : {M11_TK2_EDITION_FMTOWNS, M11_TK2_EDITION_MACINTOSH}) {
        SCOPED_TRACE(edition);
        ActionView v(edition);
        Tk2StartupActionReceipt r = action("GAME_LOAD", "NEW GAME");
        // In the table above these flags clear the active screens and answer 2; here the answer
        // stays 1 and the screens stay up.
        r.leave_startup = 1;
        r.return_to_launcher = 1;
        EXPECT_EQ(m11_tk2_startup_apply_host_action_receipt(v.view, &r), 1);
        EXPECT_EQ(v.view->tk2.startup_screens_active, 1);
        EXPECT_EQ(v.view->tk2.in_game, 0);
        EXPECT_EQ(v.view->tk2.selected_row, 7);
        EXPECT_EQ(std::string(v.view->status_title), "GAME_LOAD");
        EXPECT_EQ(std::string(v.view->status_message), "NEW GAME");
    }
}

TEST(Tk2StartupAction, WithoutAnActionTheHostPartApplies) {
    ActionView v(0);
    EXPECT_EQ(m11_tk2_startup_apply_host_action_receipt(v.view, nullptr), 0);
    Tk2StartupActionReceipt r{};
    // With apply_active set, the 0 in active is written to the view. The request becomes the
    // answer and the phase becomes the status title.
    r.host.apply_active = 1;
    r.host.active = 0;
    r.host.request = 2;
    r.host.phase = "LOADING";
    r.host.message = "DONE";
    // Action fields without the action flag are not read.
    r.leave_startup = 1;
    r.selected_row = 3;
    EXPECT_EQ(m11_tk2_startup_apply_host_action_receipt(v.view, &r), 2);
    EXPECT_EQ(v.view->tk2.startup_screens_active, 0);
    EXPECT_EQ(v.view->tk2.selected_row, 7);
    EXPECT_EQ(std::string(v.view->status_title), "LOADING");
    EXPECT_EQ(std::string(v.view->status_message), "DONE");
}

}  // namespace

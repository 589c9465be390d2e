// Title D's host callbacks: the status line and its Track 02 forcefield
// rule, the readout and the log.
#include "gameview/veskar/veskar_host_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"

namespace {

// Each View is one running VESKAR game already in the dungeon, so a forcefield lock shows as a
// change of startup_state and veskar_in_dungeon.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    // Members initialise in declaration order, so holder must stay declared above view, which
    // borrows its pointer.
    M11GameView *view = holder.get();
    View() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        // Set after M11_GameView_Init, so that its initialisation cannot overwrite the dungeon
        // setup.
        view->started = 1;
        view->kind = M11_GAME_KIND_VESKAR;
        view->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
        view->veskar_in_dungeon = 1;
    }
    // The destructor body runs before holder is destroyed, so the shutdown still has a live view.
    ~View() { M11_GameView_Shutdown(view); }
};

TEST(VeskarHostStatus, Track02StatusesLockTheForcefield) {
    struct Case {
        const char *title;
        const char *message;
        const char *forcefield;  // null: no lock
    };
    // Neither half decides alone: "TRACK02 ROUTE" with "READY" does not lock, nor does "CAPTURE
    // PLAN MISSING" under "STARTUP", while a null message under "TRACK02 ROUTE" does.
    const Case cases[] = {
        {"TRACK02 ROUTE", "AUTHENTIC LOADER ROUTE MISSING", "LEVEL ROUTE REQUIRED: FORCEFIELD LOCKED"},
        {"TRACK02 ADMISSION", "CAPTURE PLAN MISSING", "CAPTURE REQUIRED: FORCEFIELD LOCKED"},
        {"TRACK02 ROUTE", "LEVEL ROUTE PENDING", "LEVEL ROUTE REQUIRED: FORCEFIELD LOCKED"},
        {"TRACK02 ROUTE", nullptr, "LEVEL ROUTE REQUIRED: FORCEFIELD LOCKED"},
        {"TRACK02 ROUTE", "READY", nullptr},
        {"STARTUP", "CAPTURE PLAN MISSING", nullptr},
    };
    for (const Case &c : cases) {
        // A fresh view for each case, as a lock would leave its text and state 2 behind for the
        // next one.
        View v;
        m11_veskar_boot_host_set_status(v.view, c.title, c.message);
        EXPECT_STREQ(v.view->status_title, c.title);
        if (c.forcefield) {
            EXPECT_STREQ(v.view->veskar.forcefield, c.forcefield) << c.title;
            // A lock takes the party out of the dungeon, back to the state a stage row opens.
            EXPECT_EQ(v.view->veskar.startup_state, 2);
            EXPECT_EQ(v.view->veskar_in_dungeon, 0);
        } else {
            EXPECT_STREQ(v.view->veskar.forcefield, "") << c.title;
            EXPECT_EQ(v.view->veskar.startup_state, M11_VESKAR_STATE_DUNGEON);
        }
    }
    // Another title only shows the status.
    View other;
    other.view->kind = M11_GAME_KIND_ZORVA;
    m11_veskar_boot_host_set_status(other.view, "TRACK02 ROUTE", "AUTHENTIC");
    EXPECT_STREQ(other.view->veskar.forcefield, "");
}

TEST(VeskarHostStatus, ReadoutAndLog) {
    View v;
    m11_veskar_boot_host_set_inspect(v.view, "STARTUP", "DISC CHECKED");
    EXPECT_STREQ(v.view->readout_heading, "STARTUP");
    // Read after set_inspect and compared as a difference, so entries logged earlier do not
    // matter.
    const int before = M11_GameView_GetMessageLogCount(v.view);
    m11_veskar_boot_host_log_event(v.view, 0x10B, "T0: TITLE SCREEN");
    EXPECT_EQ(M11_GameView_GetMessageLogCount(v.view), before + 1);
}

}  // namespace

// The input-token dispatch on a title A view assembled by hand over the
// standard fixture (party at (1,1) facing east): pauses, movement, resting,
// the return request, panels, stairs, title E's pause and the Apple IIGS
// route.
#include "gameview/game_view_input_m11.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gameview/dialog_overlays_m11.h"
#include "support/dungeon_builder.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_running_game.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "gameview/session_timer_m11.h"
#include "support/test_support.h"
#include "tk1/world/tk1_movement_pipeline.h"

namespace {

using gktest::HandGameView;

bool logged(const M11GameView *view, const char *text) {
    for (int i = 0; i < M11_GameView_GetMessageLogCount(view); ++i)
        if (std::strcmp(M11_GameView_GetMessageLogEntry(view, i), text) == 0) return true;
    return false;
}

void force_session_pause(M11GameView *view) {
    SessionTimerRuntime_Init(&view->session_timer, 15);
    ASSERT_EQ(M11_GameView_TickSessionTimerMs(view, 15u * 60u * 1000u), 2);
    ASSERT_EQ(view->session_forced_pause, 1);
}

TEST(GameViewInput, SessionTimerForcedPauseAnswersConfirmAndBackOnly) {
    struct Case {
        uint32_t token;
        int result;
        const char *message;  // null: the status stays
    };
    for (const Case &c : {Case{11, 2, "RETURN TO LAUNCHER"}, Case{9, 2, "RETURN TO LAUNCHER"},
                          Case{10, 1, "DISMISSED"}, Case{1, 0, nullptr}}) {
        SCOPED_TRACE(c.token);
        HandGameView v;
        force_session_pause(v.get());
        m11_set_status(v.get(), "X", "Y");
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), c.token), c.result);
        if (c.message) {
            EXPECT_STREQ(v->status_title, "TIMER");
            EXPECT_STREQ(v->status_message, c.message);
            EXPECT_EQ(v->session_forced_pause, 0);
            EXPECT_EQ(M11_GameView_IsPaused(v.get()), 0);
        } else {
            EXPECT_STREQ(v->status_message, "Y");
            EXPECT_EQ(v->session_forced_pause, 1);
            EXPECT_EQ(v->world.party.x, 1);
        }
    }
    // With the focus lost as well, nothing reaches the dialog.
    HandGameView v;
    force_session_pause(v.get());
    M11_GameView_SetPauseReason(v.get(), M11_PAUSE_FOCUS_LOST, 1);
    for (uint32_t token : {0u, 1u, 9u, 10u, 11u}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), token), 0);
    }
    EXPECT_EQ(v->session_forced_pause, 1);
    EXPECT_EQ(M11_GameView_HandleInput(nullptr, 1), 0);
}

TEST(GameViewInput, MovementTokensMoveTurnAndMarkTheArrow) {
    HandGameView v;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 1), 1);
    EXPECT_EQ(v->world.party.x, 2);
    EXPECT_EQ(v->world.party.y, 1);
    EXPECT_STREQ(v->status_title, "FORWARD");
    EXPECT_STREQ(v->status_message, "PARTY MOVED");
    EXPECT_EQ(v->movement_arrow_mask, 4);
    // Marked with 4 before the move, then the move's own tick counts once.
    EXPECT_EQ(v->movement_arrow_countdown, 3);

    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 8), 1);
    EXPECT_STREQ(v->status_title, "TURN RIGHT");
    EXPECT_STREQ(v->status_message, "FACING UPDATED");
    EXPECT_EQ(v->world.party.direction, 2);
    EXPECT_EQ(v->movement_arrow_mask, 2);

    HandGameView full;
    while (TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&full->pipeline, 2, 0, 0)) {
    }
    EXPECT_EQ(M11_GameView_HandleInput(full.get(), 1), 0);
    EXPECT_STREQ(full->status_title, "FORWARD");
    EXPECT_STREQ(full->status_message, "QUEUE FULL");
    EXPECT_EQ(full->world.party.x, 1);
}

TEST(GameViewInput, ArrowFeedbackTable) {
    struct Case {
        uint32_t token;
        int32_t mask;
    };
    for (const Case &c : {Case{1, 4}, Case{2, 16}, Case{3, 1}, Case{4, 2}, Case{5, 32}, Case{6, 8},
                          Case{7, 1}, Case{8, 2}, Case{0, 0}, Case{9, 0}, Case{48, 0}}) {
        SCOPED_TRACE(c.token);
        HandGameView v;
        m11_mark_v1_movement_arrow_visual(v.get(), c.token);
        EXPECT_EQ(v->movement_arrow_mask, c.mask);
        EXPECT_EQ(v->movement_arrow_countdown, c.mask ? 4 : 0);
    }
}

TEST(GameViewInput, RestingIgnoresMovementWaitsAndWakes) {
    HandGameView v;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 15), 1);
    EXPECT_STREQ(v->status_title, "REST");
    EXPECT_STREQ(v->status_message, "PARTY IS RESTING");
    EXPECT_STREQ(v->readout_heading, "RESTING");
    EXPECT_STREQ(v->readout_detail, "HP AND STAMINA RECOVER SLOWLY. PRESS R AGAIN TO WAKE.");
    EXPECT_TRUE(logged(v.get(), "RESTING"));
    EXPECT_EQ(v->resting, 1);
    EXPECT_EQ(v->world.party_resting, 1u);

    const uint32_t tick = v->world.tick;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 1), 0);
    EXPECT_EQ(v->world.tick, tick);
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 0), 1);
    EXPECT_EQ(v->world.tick, tick + 1);

    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 9), 1);
    EXPECT_TRUE(logged(v.get(), "WOKE UP"));
    EXPECT_STREQ(v->status_title, "REST");
    EXPECT_STREQ(v->status_message, "PARTY AWAKE");
    EXPECT_STREQ(v->readout_heading, "AWAKE");
    EXPECT_STREQ(v->readout_detail, "REST ENDED. RESUME EXPLORING.");
    EXPECT_EQ(v->resting, 0);
    EXPECT_EQ(v->world.party_resting, 0u);
}

// More than a hundred ticks after the last save the game counts as
// unsaved; a game with no save at all (neither saved nor resumed) is
// unsaved from its first tick.
TEST(GameViewInput, ReturnRequestCountsMoreThanAHundredTicksAsUnsaved) {
    struct Case {
        uint32_t tick;
        int32_t save_point;
        const char *message;
    };
    for (const Case &c : {Case{150, 1, "CONFIRM"}, Case{151, 1, "UNSAVED"}, Case{60, 0, "UNSAVED"}}) {
        SCOPED_TRACE(c.tick);
        HandGameView v;
        v.add_champion(0, "ALDA");
        v->world.tick = c.tick;
        v->last_save_tick = 50;
        v->tk1_save_point = c.save_point;
        v->spell_panel_open = 1;
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 1);
        EXPECT_STREQ(v->status_title, "RETURN");
        EXPECT_STREQ(v->status_message, c.message);
        EXPECT_EQ(v->map_overlay_open, 0);
        EXPECT_EQ(v->inventory_open, 0);
        EXPECT_EQ(v->spell_panel_open, 0);
    }
}

TEST(GameViewInput, InventoryCursorBackAndStairs) {
    HandGameView v;
    v.add_champion(0, "ALDA");
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 29), 1);
    EXPECT_EQ(v->inventory_open, 1);
    EXPECT_EQ(v->inventory_cursor, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 1), 0);  // already at 0
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 2), 1);
    EXPECT_EQ(v->inventory_cursor, 1);
    EXPECT_STREQ(v->status_title, "INVENTORY PANEL");
    EXPECT_STREQ(v->status_message, "CURSOR MOVED");
    v->inventory_cursor = 20;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 2), 0);
    EXPECT_EQ(v->inventory_cursor, 20);
    // The party does not move while the inventory is open.
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(v->movement_arrow_mask, 0);
    v->map_overlay_open = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 1);
    EXPECT_EQ(v->inventory_open, 0);
    EXPECT_EQ(v->map_overlay_open, 0);

    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 16), 1);
    EXPECT_STREQ(v->status_title, "STAIRS");
    EXPECT_STREQ(v->status_message, "NO STAIRS HERE");
}

// The map key opens the full-screen map only where the classic screen does
// not hide it: with its chrome switched off, or with the debug HUD.
TEST(GameViewInput, MapKeyOpensAndClosesTheMapOutsideTheClassicChrome) {
    {
        gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
        HandGameView v;
        v.add_champion(0, "ALDA");
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 0);
        EXPECT_EQ(v->map_overlay_open, 0);
        v->debug_hud = 1;
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 1);
        EXPECT_EQ(v->map_overlay_open, 1);
    }
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    HandGameView v;
    v.add_champion(0, "ALDA");
    ASSERT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_INVENTORY), 1);
    ASSERT_EQ(v->inventory_open, 1);
    // The map takes the place of the inventory.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 1);
    EXPECT_EQ(v->map_overlay_open, 1);
    EXPECT_EQ(v->inventory_open, 0);
    // While it is open the party stays put.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(v->world.party.y, 1);
    // The same key closes it; the inventory key swaps it for the inventory;
    // back closes it.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 1);
    EXPECT_EQ(v->map_overlay_open, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_INVENTORY), 1);
    EXPECT_EQ(v->map_overlay_open, 0);
    EXPECT_EQ(v->inventory_open, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_MAP), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v->map_overlay_open, 0);
    EXPECT_EQ(v->inventory_open, 0);
}

TEST(GameViewInput, LeaderCycleThroughTheToken) {
    HandGameView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM");
    v.add_champion(2, "CORIN", 0);
    v->world.party.leader = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 12), 1);
    EXPECT_EQ(v->world.party.leader, 0);
    EXPECT_STREQ(v->status_message, "ACTIVE CHAMPION READY");
    EXPECT_STREQ(v->readout_heading, "ALDA READY");
}

TEST(GameViewInput, UnusedTokensAndAWipedPartyChangeNothing) {
    {
        HandGameView v;
        for (uint32_t token : {13u, 14u, 31u, 42u, 48u, 1000u}) {
            SCOPED_TRACE(token);
            EXPECT_EQ(M11_GameView_HandleInput(v.get(), token), 0);
        }
    }
    // Wiped by the movement rules, or dead in the world after the creatures'
    // blows: either way no step and no turn, only the way back out.
    for (int world_dead : {0, 1}) {
        SCOPED_TRACE(world_dead);
        HandGameView v;
        if (world_dead)
            v->world.party_dead = 1;
        else
            v->party_wiped = 1;
        const int direction = v->world.party.direction;
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_UP), 0);
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_TURN_LEFT), 0);
        EXPECT_EQ(v->world.party.x, 1);
        EXPECT_EQ(v->world.party.direction, direction);
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 2);
        EXPECT_STREQ(v->status_message, "BACK TO LAUNCHER");
        v->started = 0;
        EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 0);
    }
}

TEST(GameViewInput, TitleEActionTogglesItsOwnPause) {
    HandGameView v;
    v->kind = M11_GAME_KIND_ZORVA;
    v->zorva_game_running = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 11), 1);
    EXPECT_STREQ(v->status_title, "ZORVA");
    EXPECT_STREQ(v->status_message, "PAUSED");
    EXPECT_EQ(v->pause_reasons & M11_PAUSE_ZORVA, M11_PAUSE_ZORVA);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 1), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 11), 1);
    EXPECT_STREQ(v->status_message, "ACTIVE");
    EXPECT_EQ(v->pause_reasons, 0);
    // Not while its start-up screen shows.
    v->zorva.startup_screen = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 11), 0);
    EXPECT_EQ(v->pause_reasons, 0);
}

TEST(GameViewInput, IigsBackLeavesAtOnceWithTheInventoryClosed) {
    HandGameView v;
    v.add_champion(0, "ALDA");
    v->tk1_iigs.source = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 2);
    EXPECT_EQ(v->dialog_overlay_open, 0);
    // Leaving is asking for the launcher: a --game run opens it.
    EXPECT_EQ(v->launcher_return_requested, 1);
    v->launcher_return_requested = 0;
    // The save disk opens no menu this edition could not act on; it says why.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_SAVE_MENU), 1);
    EXPECT_EQ(v->dialog_overlay_open, 0);
    EXPECT_STREQ(v->status_title, "SAVE DISK");
    EXPECT_STREQ(v->status_message, "NO SAVES ON THIS EDITION");
    EXPECT_STREQ(v->text_area.rows[TK1_TEXT_ROW_COUNT - 1].text, "NO SAVES ON THIS EDITION");
    // With the inventory open, back closes it instead.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 29), 1);
    EXPECT_EQ(v->inventory_open, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 10), 1);
    EXPECT_EQ(v->inventory_open, 0);
    // Movement goes through the pipeline under the name "MOVE".
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), 1), 1);
    EXPECT_STREQ(v->status_title, "MOVE");
    EXPECT_EQ(v->world.party.x, 2);

    // Action with a group in front: the leader strikes with its first
    // melee row (an empty hand's PUNCH) in one world tick.
    HandGameView g;
    g.add_champion(0, "ALDA");
    g->tk1_iigs.source = 1;
    g->world.party.x = gktest::StandardDungeon::kGroup0X;
    g->world.party.y = 1;
    g->world.party.direction = 2;  // the group's square lies south
    const uint32_t tick = g->world.tick;
    EXPECT_EQ(M11_GameView_HandleInput(g.get(), 11), 1);
    EXPECT_EQ(g->world.tick, tick + 1);
    EXPECT_TRUE(logged(g.get(), "ALDA: PUNCH"));
    EXPECT_STREQ(g->status_title, "ATTACK");
    EXPECT_EQ(g->acting_champion, -1);
}

TEST(GameViewInput, TitleBTakesOnlyItsSpellAndBackTokensThroughTitleA) {
    HandGameView bare;
    bare->kind = M11_GAME_KIND_RQZ;
    std::strcpy(bare->game_id, "rqz");
    EXPECT_EQ(M11_GameView_HandleInput(bare.get(), 10), 0);  // no boot profile

    gktest::RqzRunningGame game;
    ASSERT_TRUE(game.ok()) << game.error;
    M11GameView *v = game.view();
    EXPECT_EQ(v->rqz.has_runtime, 0);  // the back route must not wait for it
    EXPECT_EQ(M11_GameView_HandleInput(v, 10), 1);
    EXPECT_STREQ(v->status_title, "RETURN");
    // The return question it opened would take the next back itself.
    EXPECT_EQ(v->dialog_return_confirmation, 1);
    M11_GameView_DismissDialogOverlay(v);
    // A frozen game asks it too: the way back is the one key it takes.
    v->rqz_frozen = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v, 10), 1);
    EXPECT_EQ(v->dialog_return_confirmation, 1);
    M11_GameView_DismissDialogOverlay(v);
    EXPECT_EQ(M11_GameView_HandleInput(v, M12_MENU_INPUT_ACTION), 0);
}

// The unsaved test reads title B's runtime tick, the clock its saves stamp;
// the view's world tick does not move in title B's game.
TEST(GameViewInput, TitleBsReturnQuestionCountsTheRuntimesTicksSinceTheSave) {
    gktest::RqzRunningGame game;
    ASSERT_TRUE(game.ok()) << game.error;
    M11GameView *v = game.view();
    const struct {
        uint32_t since_save;
        const char *outcome;
    } cases[] = {{100, "CONFIRM"}, {101, "UNSAVED"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.since_save);
        v->last_save_tick = 500;
        game.runtime()->game_tick = 500 + c.since_save;
        ASSERT_EQ(M11_GameView_HandleInput(v, 10), 1);
        EXPECT_STREQ(v->status_title, "RETURN");
        EXPECT_STREQ(v->status_message, c.outcome);
        M11_GameView_DismissDialogOverlay(v);
    }
}

// The running game's party dies: the view says so once (log, status, the
// game-over readout), no key moves the dead party and back leaves the game
// at once, with no question to save a lost game. A load that brings the
// party back opens the routes again.
TEST(GameViewInput, TitleBsPartyDeathLeavesOnlyTheWayOut) {
    gktest::RqzRunningGame game;
    ASSERT_TRUE(game.ok()) << game.error;
    M11GameView *v = game.view();
    RqzV1Runtime *rt = game.runtime();
    EXPECT_EQ(m11_rqz_note_party_death(v), 0);
    EXPECT_EQ(v->party_wiped, 0);
    for (int k = 0; k < rt->party.champion_count; ++k) rt->party.champions[k].health = 0;
    rt->party_dead = 1;
    ASSERT_EQ(M11_GameView_HandleInput(v, M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(v->party_wiped, 1);
    // The log's newest lines: the game-over readout over the death.
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(v, 1), "ALL CHAMPIONS HAVE FALLEN");
    EXPECT_STREQ(v->status_title, "DEATH");
    EXPECT_STREQ(v->status_message, "PARTY WIPED");
    EXPECT_STREQ(v->readout_heading, "GAME OVER");
    EXPECT_STREQ(v->readout_detail, "THE DUNGEON CLAIMS YOUR SOULS. LOAD A SAVE OR RETURN TO MENU.");
    // Said once: a second look adds no line.
    EXPECT_EQ(m11_rqz_note_party_death(v), 1);
    EXPECT_STRNE(M11_GameView_GetMessageLogEntry(v, 2), "ALL CHAMPIONS HAVE FALLEN");
    EXPECT_EQ(M11_GameView_HandleInput(v, M12_MENU_INPUT_BACK), 2);
    EXPECT_STREQ(v->status_message, "BACK TO LAUNCHER");
    EXPECT_EQ(v->dialog_overlay_open, 0);
    rt->party_dead = 0;
    EXPECT_EQ(m11_rqz_note_party_death(v), 0);
    EXPECT_EQ(v->party_wiped, 0);
    EXPECT_EQ(v->party_dead_reported, 0);
}

}  // namespace

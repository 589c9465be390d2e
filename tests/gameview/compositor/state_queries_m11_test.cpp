// The game view's presentation queries: slot names, the creature idle
// frame, the damage notification, the translation and the answers without
// a record.
#include "state_queries_m11.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_view_m11.h"
#include "tk1_endgame.h"

namespace {

TEST(StateQueries, SlotNames) {
    struct Case {
        int32_t slot;
        const char *name;
    };
    const Case cases[] = {{0, "HEAD"},     {4, "FEET"},      {5, "POUCH 1"}, {7, "QUIVER 1"}, {10, "QUIVER 4"},
                          {11, "BACK 1"},  {18, "BACK 8"},   {19, "L HAND"}, {20, "R HAND"},  {21, "BACK 9"},
                          {29, "BACK 17"}, {30, "SLOT"},     {-1, "SLOT"}};
    for (const Case &c : cases) EXPECT_STREQ(M11_GameView_SlotName(c.slot), c.name) << c.slot;
}

TEST(StateQueries, CreatureIdleFrameAlternatesEverySixTicks) {
    auto view = std::make_unique<M11GameView>();
    for (uint32_t tick = 0; tick < 40; ++tick) {
        view->animation_tick = tick;
        const int32_t f0 = M11_GameView_CreatureAnimFrame(view.get(), 0);
        EXPECT_EQ(f0, (int32_t)((tick / 6) % 2)) << tick;
        EXPECT_NE(M11_GameView_CreatureAnimFrame(view.get(), 2), f0) << tick;
        EXPECT_EQ(M11_GameView_CreatureAnimFrame(view.get(), 4), f0) << tick;
    }
    // The sum is taken unsigned: a wrapped clock keeps alternating.
    view->animation_tick = 0xFFFFFFFFu;
    EXPECT_EQ(M11_GameView_CreatureAnimFrame(view.get(), 1), (int32_t)(((0xFFFFFFFFu + 3u) / 6u) % 2u));
    EXPECT_EQ(M11_GameView_CreatureAnimFrame(nullptr, 1), 0);
}

TEST(StateQueries, DamageNotificationRestartsBothTimers) {
    auto view = std::make_unique<M11GameView>();
    M11_GameView_NotifyDamageFlash(view.get(), 7);
    view->damage_flash_timer = 1;
    view->attack_cue_timer = 0;
    M11_GameView_NotifyDamageFlash(view.get(), 9);
    EXPECT_EQ(M11_GameView_GetDamageFlashTimer(view.get()), 4);
    EXPECT_EQ(M11_GameView_GetAttackCueTimer(view.get()), 3);
    EXPECT_EQ(M11_GameView_GetAttackCueCreatureType(view.get()), 9);
    M11_GameView_NotifyDamageFlash(nullptr, 1);
    EXPECT_EQ(M11_GameView_GetAttackCueCreatureType(nullptr), -1);
    EXPECT_EQ(M11_GameView_GetInventorySelectedSlot(nullptr), -1);
    EXPECT_EQ(M11_GameView_GetDamageFlashTimer(nullptr), 0);
    EXPECT_EQ(M11_GameView_IsDialogOverlayActive(nullptr), 0);
}

// The end screen shows once the sequence ran out or its end was reached;
// its receipt holds while every message was shown and the wait is over.
TEST(StateQueries, EndgamePresentationReadyAndItsReceipt) {
    auto view = std::make_unique<M11GameView>();
    M11Endgame &e = view->endgame;
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 0);  // no endgame
    e.active = 1;
    e.filled = 3;
    e.queued = 1;
    e.hold = 20;
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 0);
    Tk1EndgamePresentationReceipt r{};
    M11_GameView_BuildEndgameFinalPresentationReceipt(view.get(), &r);
    EXPECT_EQ(r.messages_ok, 0);
    EXPECT_EQ(r.all_ok, 0);
    e.done = 1;  // the end reached: the wait no longer holds the screen back
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 1);
    e.done = 0;
    e.queued = 0;
    e.hold = 0;
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 1);
    e.choice_boxes = TK1_Endgame_GetEndingParams()->restart_allowed;
    M11_GameView_BuildEndgameFinalPresentationReceipt(view.get(), &r);
    EXPECT_EQ(r.messages_ok, 1);
    EXPECT_EQ(r.the_end_ok, 1);
    EXPECT_EQ(r.mirror_ok, 1);
    EXPECT_EQ(r.portrait_ok, 1);
    EXPECT_EQ(r.palette_ok, 1);
    EXPECT_EQ(r.all_ok, 1);

    e.restart_requested = 1;
    EXPECT_EQ(M11_GameView_GetEndgameRestartRequested(view.get()), 1);
    EXPECT_EQ(M11_GameView_GetEndgameRestartRequested(nullptr), 0);
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(nullptr), 0);
    r.all_ok = 1;
    EXPECT_EQ(M11_GameView_BuildEndgameFinalPresentationReceipt(nullptr, &r), 0);
    EXPECT_EQ(r.all_ok, 0);
}

TEST(StateQueries, TranslationKeepsAMessageWithoutCatalogueEntry) {
    auto view = std::make_unique<M11GameView>();
    for (int32_t kind : {0, 3, 4, 5, 7, 42}) {
        view->kind = kind;
        EXPECT_STREQ(m11_translate_for_state(view.get(), "NO SUCH MESSAGE 17"), "NO SUCH MESSAGE 17");
    }
    EXPECT_STREQ(m11_translate_for_state(nullptr, "NO SUCH MESSAGE 17"), "NO SUCH MESSAGE 17");
    EXPECT_STREQ(m11_translate_for_state(view.get(), nullptr), "");
}

}  // namespace

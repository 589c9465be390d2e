// The game view's presentation queries: slot names, the creature idle
// frame, the damage notification, the translation and the answers without
// a record.
#include "gameview/compositor/state_queries_m11.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "shared/video/post_filters_m11.h"
#include "tk1/rules/tk1_endgame.h"
#include "zorva/world/zorva_engine.h"

namespace {

TEST(StateQueries, SlotNames) {
    struct Case {
        int32_t slot;
        const char *name;
    };
    // The cases sit at the edges of the ranges. The two hands at 19 and 20 split the backpack, so
    // its number is slot - 10 up to 18 and slot - 12 from 21: slot 18 is BACK 8, slot 21 is BACK 9
    // and slot 29 is BACK 17. Slots outside 0 to 29 get the plain "SLOT".
    const Case cases[] = {{0, "HEAD"},     {4, "FEET"},      {5, "POUCH 1"}, {7, "QUIVER 1"}, {10, "QUIVER 4"},
                          {11, "BACK 1"},  {18, "BACK 8"},   {19, "L HAND"}, {20, "R HAND"},  {21, "BACK 9"},
                          {29, "BACK 17"}, {30, "SLOT"},     {-1, "SLOT"}};
    for (const Case &c : cases) EXPECT_STREQ(M11_GameView_SlotName(c.slot), c.name) << c.slot;
}

// The second argument shifts the phase by 3 ticks per unit. A 2 shifts by 6 ticks, which is one
// whole frame and so the opposite picture; a 4 shifts by 12, a full cycle, and matches 0 again.
TEST(StateQueries, CreatureIdleFrameAlternatesEverySixTicks) {
    auto view = std::make_unique<M11GameView>();
    // Forty ticks run through more than three full cycles of 12.
    for (uint32_t tick = 0; tick < 40; ++tick) {
        view->animation_tick = tick;
        const int32_t f0 = M11_GameView_CreatureAnimFrame(view.get(), 0);
        EXPECT_EQ(f0, (int32_t)((tick / 6) % 2)) << tick;
        EXPECT_NE(M11_GameView_CreatureAnimFrame(view.get(), 2), f0) << tick;
        EXPECT_EQ(M11_GameView_CreatureAnimFrame(view.get(), 4), f0) << tick;
    }
    // The sum is taken unsigned: a wrapped clock keeps alternating.
    view->animation_tick = 0xFFFFFFFFu;
    // In 32 bits 0xFFFFFFFF + 3 wraps to 2, and 2 / 6 gives frame 0. A wider sum would be
    // 4294967298, which divided by 6 is the odd number 715827883 and would give frame 1.
    EXPECT_EQ(M11_GameView_CreatureAnimFrame(view.get(), 1), (int32_t)(((0xFFFFFFFFu + 3u) / 6u) % 2u));
    EXPECT_EQ(M11_GameView_CreatureAnimFrame(nullptr, 1), 0);
}

TEST(StateQueries, DamageNotificationRestartsBothTimers) {
    auto view = std::make_unique<M11GameView>();
    M11_GameView_NotifyDamageFlash(view.get(), 7);
    // The timers are moved to different values, one still running and one run out, so the second
    // notification has to set both anew instead of merely keeping what is there.
    view->damage_flash_timer = 1;
    view->attack_cue_timer = 0;
    M11_GameView_NotifyDamageFlash(view.get(), 9);
    EXPECT_EQ(M11_GameView_GetDamageFlashTimer(view.get()), 4);
    EXPECT_EQ(M11_GameView_GetAttackCueTimer(view.get()), 3);
    // The latest creature type replaces the earlier 7.
    EXPECT_EQ(M11_GameView_GetAttackCueCreatureType(view.get()), 9);
    M11_GameView_NotifyDamageFlash(nullptr, 1);
    // Without a view the creature type and the slot answer -1, because 0 is a real slot (HEAD).
    // Timers and flags answer 0, meaning nothing is running.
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
    // One entry still queued and a wait of 20 keep the end screen back while done is 0.
    e.queued = 1;
    e.hold = 20;
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 0);
    Tk1EndgamePresentationReceipt r{};
    M11_GameView_BuildEndgameFinalPresentationReceipt(view.get(), &r);
    EXPECT_EQ(r.messages_ok, 0);
    EXPECT_EQ(r.all_ok, 0);
    e.done = 1;  // the end reached: the wait no longer holds the screen back
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 1);
    // The other way to be ready: done is taken back, but the queue is empty and the wait is over.
    e.done = 0;
    e.queued = 0;
    e.hold = 0;
    EXPECT_EQ(M11_GameView_GetEndgameFinalPresentationReady(view.get()), 1);
    // Taken from the rules' own ending parameters, so the receipt is compared with the value the
    // rules hold and not with a number copied into the test.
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
    // Set to 1 beforehand so that the null call must be seen to clear the receipt as well as
    // answer 0.
    r.all_ok = 1;
    EXPECT_EQ(M11_GameView_BuildEndgameFinalPresentationReceipt(nullptr, &r), 0);
    EXPECT_EQ(r.all_ok, 0);
}

// The end sequence as the title B view pass and the probes read it: the
// step that hides the cages, the closing hand-off, the queue's read
// position and size and the entry on show.
TEST(StateQueries, EndSequenceFlagsAndQueue) {
    auto view = std::make_unique<M11GameView>();
    M11Endgame &e = view->endgame;
    // Starting from -1 makes it visible that the query writes zeros even when there is no entry to
    // report.
    int32_t a = -1, b = -1, c = -1;
    EXPECT_EQ(M11_GameView_GetEndgameFuseReplayCurrentEvent(view.get(), &a, &b, &c), 0);
    EXPECT_EQ(a, 0);
    e.completed = 1;
    e.done = 1;
    e.read_position = 2;
    e.filled = 5;
    e.current[0] = 7;
    e.current[1] = 8;
    e.current[2] = 9;
    EXPECT_EQ(M11_GameView_GetEndgameDoNotDrawFluxcages(view.get()), 1);
    EXPECT_EQ(M11_GameView_GetEndgameFinalHandoffReady(view.get()), 1);
    EXPECT_EQ(M11_GameView_GetEndgameFuseReplayCursor(view.get()), 2);
    EXPECT_EQ(M11_GameView_GetEndgameFuseReplayEventCount(view.get()), 5);
    // A null output is skipped while the others are still filled, so a caller can ask for part of
    // the entry.
    EXPECT_EQ(M11_GameView_GetEndgameFuseReplayCurrentEvent(view.get(), &a, nullptr, &c), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(M11_GameView_GetEndgameDoNotDrawFluxcages(nullptr), 0);
    EXPECT_EQ(M11_GameView_GetEndgameFuseReplayCurrentEvent(nullptr, &a, &b, &c), 0);
    EXPECT_EQ(b, 0);
}

TEST(StateQueries, TranslationKeepsAMessageWithoutCatalogueEntry) {
    auto view = std::make_unique<M11GameView>();
    // Whatever the game kind, a message without a catalogue entry comes back word for word.
    for (int32_t kind : {0, 3, 4, 5, 7, 42}) {
        view->kind = kind;
        EXPECT_STREQ(m11_translate_for_state(view.get(), "NO SUCH MESSAGE 17"), "NO SUCH MESSAGE 17");
    }
    EXPECT_STREQ(m11_translate_for_state(nullptr, "NO SUCH MESSAGE 17"), "NO SUCH MESSAGE 17");
    // A null message becomes an empty string, so the result can be printed without a check.
    EXPECT_STREQ(m11_translate_for_state(view.get(), nullptr), "");
}

// Title E's pointer: its own 16 x 16 picture, centred on the pointer, goes
// to the renderer as the next present's overlay, only while the game is in
// pointer mode with the pointer inside its engine's active pointer area.
TEST(StateQueries, TitleEPointerOverlayOnlyInsideItsArea) {
    auto engine_holder = std::make_unique<ZorvaEngine>();
    ZorvaEngine &engine = *engine_holder;
    engine.interface_running = 1;
    engine.pointer_area_mode = ZORVA_POINTER_AREA_ACTIVE;
    // Elements 2 and 3 are the area's right and bottom edges. With the pointer at x = 100, the
    // "outside the area" case only has to lower the right edge to 99.
    engine.pointer_area[2] = 319;
    engine.pointer_area[3] = 199;
    // Two pixels share a byte, the left one in the high four bits. The high half of byte 0 is
    // therefore pixel 0, and the low half of byte 7 is pixel 15 of its row.
    engine.pointer_sprite[0] = 0x10;                             // (0, 0) colour 1
    engine.pointer_sprite[15 * ZORVA_POINTER_ROW_BYTES + 7] = 0x02;  // (15, 15) colour 2
    // Palette words hold five bits per channel with red lowest: 0x7FFF comes out as white, and
    // 0x001F as red at 31 of 31, which becomes 255.
    engine.pointer_palette[1] = 0x7FFF;
    engine.pointer_palette[2] = 0x001F;
    auto view = std::make_unique<M11GameView>();
    // Starts again from a blank view so that one case's change cannot reach the next. The view
    // merely points at the engine, which the test owns.
    const auto title_e = [&] {
        *view = M11GameView{};
        view->kind = M11_GAME_KIND_ZORVA;
        view->zorva.pointer_mode = 1;
        view->zorva.pointer_shown = 1;
        view->zorva.pointer_x = 100;
        view->zorva.pointer_y = 50;
        view->zorva_engine = &engine;
    };
    // An overlay waits in global state until a blend takes it. Blending into a null picture
    // discards it, so a leftover from an earlier case cannot make HasNext answer 1.
    const auto drop_overlay = [] { m11_post_filters_blend_next_overlay(nullptr, 0, 0, 0, 0); };
    struct Case {
        const char *what;
        void (*change)(M11GameView &, ZorvaEngine &);
        int result;
    };
    const Case cases[] = {
        {"title E in its area", [](M11GameView &, ZorvaEngine &) {}, 1},
        {"title A", [](M11GameView &v, ZorvaEngine &) { v.kind = M11_GAME_KIND_TK1; }, 0},
        {"title D", [](M11GameView &v, ZorvaEngine &) { v.kind = M11_GAME_KIND_VESKAR; }, 0},
        {"no pointer mode", [](M11GameView &v, ZorvaEngine &) { v.zorva.pointer_mode = 0; }, 0},
        {"pointer hidden", [](M11GameView &v, ZorvaEngine &) { v.zorva.pointer_shown = 0; }, 0},
        {"no engine yet", [](M11GameView &v, ZorvaEngine &) { v.zorva_engine = nullptr; }, 0},
        {"outside the area", [](M11GameView &, ZorvaEngine &e) { e.pointer_area[2] = 99; }, 0},
        {"area not active", [](M11GameView &, ZorvaEngine &e) { e.pointer_area_mode = 0; }, 0},
        {"modal interface", [](M11GameView &, ZorvaEngine &e) { e.interface_modal = 1; }, 0},
        {"outside the picture", [](M11GameView &v, ZorvaEngine &) { v.zorva.pointer_x = 320; }, 0},
    };
    std::vector<uint8_t> fb(320 * 200, 7);
    for (const Case &c : cases) {
        title_e();
        // The cases share one engine and some of them edit it in place, so it is copied before the
        // change and put back after the checks.
        const auto kept = std::make_unique<ZorvaEngine>(engine);
        c.change(*view, engine);
        drop_overlay();
        EXPECT_EQ(M11_GameView_DrawZorvaPointerOverlay(view.get(), fb.data(), 320, 200), c.result) << c.what;
        EXPECT_EQ(M11_Render_HasNextIndexedRgbaOverlay(), c.result) << c.what;
        engine = *kept;
    }
    // The whole buffer was filled with 7, so a pointer drawn straight into it would show up here.
    for (uint8_t b : fb) ASSERT_EQ(b, 7) << "the indexed picture is left alone";

    title_e();
    drop_overlay();
    ASSERT_EQ(M11_GameView_DrawZorvaPointerOverlay(view.get(), fb.data(), 320, 200), 1);
    std::vector<uint8_t> picture(320 * 200 * 4, 0);
    // Both sizes are 320 x 200, so the overlay lands without scaling and the positions below can
    // be read off directly.
    m11_post_filters_blend_next_overlay(picture.data(), 320, 200, 320, 200);
    const auto at = [&](int x, int y) {
        const uint8_t *p = &picture[((size_t)y * 320 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Half of 16 is 8, so the pointer at (100, 50) puts the picture's corner at (92, 42) and its
    // last pixel at (107, 57).
    EXPECT_EQ(at(92, 42), (std::vector<int>{255, 255, 255})) << "the picture's corner at the pointer less 8";
    EXPECT_EQ(at(107, 57), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(93, 42), (std::vector<int>{0, 0, 0})) << "pixel 0 is transparent";
    EXPECT_EQ(M11_GameView_DrawZorvaPointerOverlay(nullptr, fb.data(), 320, 200), 0);
}

}  // namespace

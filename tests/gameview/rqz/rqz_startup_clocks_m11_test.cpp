// The start-up clocks of titles B and C on the idle tick: title B's Atari
// ST V-blanks, its Amiga entrance steps and its FM Towns title frames, and
// title C's title frames at its edition's period.
#include "gameview/rqz/rqz_startup_clocks_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_title_animation_m11.h"

namespace {

struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    explicit View(int32_t kind, int32_t variant = 0) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = kind;
        if (kind == M11_GAME_KIND_RQZ) {
            view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
            view->rqz.boot_profile->variant = variant;
            view->rqz.boot_profile->tick_ms = 55;
            view->rqz.variant = variant;
        }
    }
    ~View() { M11_GameView_Shutdown(view); }
};

TEST(RqzAtariStVblank, FiftyPerSecondWithTheRestKept) {
    View v(M11_GAME_KIND_RQZ, 4);
    EXPECT_EQ(m11_rqz_advance_atari_st_vblank(v.view, 55), 2u);
    EXPECT_EQ(v.view->rqz.vblank_remainder, 750);
    EXPECT_EQ(m11_rqz_advance_atari_st_vblank(v.view, 20), 1u);
    EXPECT_EQ(v.view->rqz.vblank_remainder, 750);
    EXPECT_EQ(v.view->rqz.vblank_count, 3u);
    EXPECT_EQ(m11_rqz_advance_atari_st_vblank(v.view, 5), 1u);  // 750 + 250
    EXPECT_EQ(v.view->rqz.vblank_remainder, 0);
}

TEST(RqzAtariStVblank, TheTitleStageTicksOneVblankPerIdleTick) {
    View v(M11_GAME_KIND_RQZ, 3);
    v.view->rqz.title_stage = 1;
    v.view->rqz.waited_vblanks = 2;
    for (int tick = 1; tick <= 4; ++tick) {
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        EXPECT_EQ(v.view->rqz.vblank_count, (uint32_t)tick);
    }
    // The waited count is reached, but no runtime exists to take over.
    EXPECT_EQ(v.view->rqz.atari_handoff_done, 0);
    EXPECT_EQ(v.view->rqz.title_stage, 1);
    // Out of the start-up, the V-blanks follow the runtime's 55 ms tick.
    v.view->rqz.title_stage = 0;
    v.view->rqz.vblank_remainder = 0;
    M11_GameView_AdvanceIdleTick(v.view);
    EXPECT_EQ(v.view->rqz.vblank_count, 6u);
    EXPECT_EQ(v.view->rqz.vblank_remainder, 750);
}

TEST(RqzStartupClocksAmigaEntrance, OneStepEveryTwoTicksAndDoneAfterThirtyTwo) {
    View v(M11_GAME_KIND_RQZ, 5);
    v.view->rqz.entrance_stage = 1;
    v.view->rqz.entrance_running = 1;
    for (int tick = 1; tick <= 64; ++tick) {
        ASSERT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        ASSERT_EQ(v.view->rqz.entrance_step, tick / 2) << tick;
        ASSERT_EQ(v.view->rqz.entrance_done, tick == 64 ? 1 : 0) << tick;
    }
    EXPECT_EQ(v.view->rqz.entrance_stage, 0);
    EXPECT_EQ(v.view->rqz.entrance_running, 0);
    // A held entrance does not step.
    View held(M11_GAME_KIND_RQZ, 12);
    held.view->rqz.entrance_stage = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(held.view), 1);
    EXPECT_EQ(held.view->rqz.entrance_step, 0);
}

TEST(RqzStartupClocksFmtownsTitle, AStepFor16632OfTheSixteenThousandEachCallAdds) {
    View v(M11_GAME_KIND_RQZ, 9);
    M11RqzFmtownsTitle &title = v.view->rqz.fmtowns_title;
    title.active = 1;
    title.bound = 1;
    title.hold = 4;
    v.view->rqz.title_stage = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
    EXPECT_EQ(title.hold, 4u) << "the first call after binding takes no step";
    EXPECT_EQ(title.accumulator, 16000u);
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
    EXPECT_EQ(title.hold, 3u);
    EXPECT_EQ(title.accumulator, 32000u - 16632u);
    // The held frame runs out; the next frame is not decodable here, so the
    // animation ends.
    for (int i = 0; i < 6 && !title.finished; ++i) M11_GameView_AdvanceIdleTick(v.view);
    EXPECT_EQ(title.finished, 1);
}

TEST(Tk2TitleAnimation, EachEditionsPeriod) {
    struct Case {
        int32_t edition;
        uint32_t holds_after_two_calls;
    };
    // Amiga: 20,000 a call against a 20,000 period, one period a call.
    // Others: 16,000 a call against 16,632, none on the first call.
    const Case cases[] = {{M11_TK2_EDITION_AMIGA, 3}, {3, 4}};
    for (const Case &c : cases) {
        View v(M11_GAME_KIND_TK2);
        v.view->tk2.startup_screens_active = 1;
        v.view->tk2.start_menu = 1;
        v.view->tk2.edition = c.edition;
        M11Tk2FmtownsTitle &t = v.view->tk2.fmtowns_title;
        t.active = 1;
        t.hold = 5;
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        EXPECT_EQ(t.hold, c.holds_after_two_calls) << c.edition;
        if (c.edition == M11_TK2_EDITION_AMIGA) {
            EXPECT_EQ(t.accumulator_us, 0u);
        }
    }
}

TEST(Tk2TitleAnimation, TheEndOfAStreamFinishesTheTitleOrTheEnding) {
    View v(M11_GAME_KIND_TK2);
    v.view->tk2.edition = M11_TK2_EDITION_AMIGA;
    M11Tk2FmtownsTitle &t = v.view->tk2.fmtowns_title;
    t.active = 1;
    t.hold = 1;
    m11_tk2_advance_fmtowns_title(v.view, 20000);
    EXPECT_EQ(t.active, 0);
    EXPECT_EQ(t.finished, 1);
    t = M11Tk2FmtownsTitle{};
    t.active = 1;
    t.end_animation = 1;
    m11_tk2_advance_fmtowns_title(v.view, 20000);
    EXPECT_EQ(t.end_finished, 1);
    EXPECT_EQ(t.finished, 0);
    // After the swoosh the title stream would be loaded: not possible yet.
    t = M11Tk2FmtownsTitle{};
    t.active = 1;
    t.swoosh_phase = 1;
    m11_tk2_advance_fmtowns_title(v.view, 20000);
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(t.active, 0);
    // Nothing moves while inactive.
    m11_tk2_advance_fmtowns_title(v.view, 20000);
    EXPECT_EQ(t.accumulator_us, 0u);
}

}  // namespace

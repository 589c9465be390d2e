// The dungeon-script save hand-off of a title B game resumed in the game
// view from the synthetic Atari ST edition's extended rqzwin save
// (RQZGAME3.DAT): a probe binds the runtime's hand-off record, and the
// view's viewport check holds only while that record describes the game.
// (The save's own timers are no script timers, so no restored timer runs
// here; the runtime's tests run them.)
#include "gameview/rqz/rqz_dsa_handoff_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

class RqzDsaHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        save_ = gktest::rqz_synthetic_rqzgame3_dat();
        save_path_ = files_.file("RQZGAME3.DAT");
        ASSERT_TRUE(gktest::write_file(save_path_, std::string(save_.begin(), save_.end())));
        M11_GameView_SetRqzStartupLayer(nullptr);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition_.path().c_str();
        r.resume_save_path = save_path_.c_str();
        ASSERT_EQ(M11_GameView_Start(view, &r), 1);
        ASSERT_NE(view->rqz.package_identity, 0u);
        candidate_.kind = 1;
        candidate_.path = save_path_.c_str();
        candidate_.bytes = save_.data();
        candidate_.length = save_.size();
        const uint32_t h = rqz_v1_rqzwin_fnv1a32(save_.data(), save_.size());
        candidate_.hash = h ? h : 1;
        std::snprintf(candidate_.save_md5, sizeof candidate_.save_md5, "%s",
                      gktest::md5_of(std::string(save_.begin(), save_.end())).c_str());
        std::snprintf(candidate_.dungeon_md5, sizeof candidate_.dungeon_md5, "%s", runtime()->dungeon_md5);
        // The save's level table names scripts it does not carry: level
        // 0's local script 0 is made the save's first program here.
        ASSERT_GT(runtime()->dsa.program_count, 0);
        ASSERT_EQ(rqz_v1_runtime_set_rqzwin_dsa_level_entry(runtime(), 0, 0, runtime()->dsa.programs[0].dsa_index), 1);
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    RqzV1Runtime *runtime() { return &view->rqz.boot_profile->runtime; }
    RqzV1DsaHandoff handoff() {
        RqzV1DsaHandoff h{};
        EXPECT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(runtime(), &candidate_, &h), 1);
        return h;
    }

    gktest::TempDir edition_, files_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzwinBytes save_;
    std::string save_path_;
    RqzV1SaveCorpusCandidate candidate_{};
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzDsaHandoff, AMatchingRecordHoldsUntilTheGameMovesOn) {
    // Nothing bound: the viewport is current.
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 1);
    const RqzV1DsaHandoff good = handoff();
    ASSERT_EQ(good.made, 1u);
    // A record that is not the game's is refused and keeps the check
    // failing until a matching one is bound.
    RqzV1DsaHandoff bad = good;
    bad.live_events = (uint16_t)(bad.live_events + 1);
    EXPECT_EQ(M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &bad), 0);
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 0);
    EXPECT_EQ(M11_GameView_BindRQZDSASaveRuntimeHandoff(view, nullptr), 0);
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 0);
    EXPECT_EQ(M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &good), 1);
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 1);
    // One tick later the record no longer describes the game.
    rqz_v1_fire_tick(runtime());
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 0);
}

TEST_F(RqzDsaHandoff, ARestoredTimerOutcomeIsKeptOnlyUnderACurrentHandoff) {
    const RqzV1DsaHandoff good = handoff();
    ASSERT_EQ(M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &good), 1);
    // A receipt the runtime does not confirm is not kept.
    RqzV1DsaRestoredTimerReceipt forged{};
    forged.valid = 1;
    forged.handoff_hash = good.hash;
    forged.tick = good.tick;
    EXPECT_EQ(M11_GameView_CommitRQZDSARestoredTimerOutcome(view, &forged), 0);
    EXPECT_EQ(view->rqz.dsa_outcome_valid, 0);
    // The save's timers are due later than the tick it resumed at: under a
    // current hand-off none of them runs, and nothing is kept.
    const RqzV1RqzwinTimerPool &pool = runtime()->rqzwin_timers;
    ASSERT_GT(pool.heap_count, 0u);
    for (uint32_t i = 0; i < pool.heap_count; ++i) {
        const RqzV1RqzwinTimer &t = pool.records[pool.heap[i]];
        ASSERT_NE(t.time & 0xFFFFFF, runtime()->game_tick & 0xFFFFFF);
        const RqzV1DsaLocation at{(int32_t)t.map, t.x, t.y, 0, 0, 0, 0xFFFF};
        EXPECT_EQ(M11_GameView_ExecuteRQZDSARestoredTimer(view, &at, (int32_t)i), 0);
        EXPECT_EQ(view->rqz.dsa_outcome_valid, 0);
    }
    EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 1);
    // Without a hand-off nothing runs.
    M11_GameView_BindRQZDSASaveRuntimeHandoff(view, nullptr);
    const RqzV1DsaLocation nowhere{0, 0, 0, 0, 0, 0, 0xFFFF};
    EXPECT_EQ(M11_GameView_ExecuteRQZDSARestoredTimer(view, &nowhere, 0), 0);
    EXPECT_EQ(view->rqz.dsa_outcome_valid, 0);
}

}  // namespace

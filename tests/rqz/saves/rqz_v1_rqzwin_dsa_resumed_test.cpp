// Dungeon scripts in a game resumed from the synthetic edition's extended
// rqzwin save through the save dispatch: a saved timer at a DSA actuator
// runs its program in the tick, a script's skin goes out with the game's
// own save and comes back, and two runtimes playing the same scripted game
// stay identical.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/replay.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using namespace gktest::dsa;

constexpr int kDsa = 4, kLocal = 6;

class RqzDsaResumed : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        ASSERT_TRUE(gktest::write_bytes(saves_.file("RQZGAME3.DAT"), gktest::rqz_synthetic_rqzgame3_dat()));
    }
    void TearDown() override {
        for (auto &rt : runtimes_) rqz_v1_runtime_cleanup(rt.get());
    }

    // A runtime resumed from the save, with one of map 0's sensors made a
    // DSA actuator running `words` for a message at action 0, position 0.
    RqzV1Runtime *resumed(const Words &words) {
        runtimes_.emplace_back(new RqzV1Runtime());
        RqzV1Runtime *rt = runtimes_.back().get();
        rqz_v1_runtime_init(rt, media_.path().c_str());
        EXPECT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
        EXPECT_EQ(rqz_v1_runtime_load_game_from_path(rt, saves_.file("RQZGAME3.DAT").c_str()), 0);
        const gktest::RqzwinBytes prefix = gktest::dsa_prefix({{kDsa, 0, 0, words}});
        EXPECT_GE(rqz_v1_vorrag_import_extended_save_dsas(&rt->dsa, prefix.data(), prefix.size()), 1);
        rqz_v1_runtime_set_rqzwin_dsa_level_entry(rt, 0, kLocal, kDsa);
        const RqzV1Dungeon *d = rt->own_dungeon;
        for (int x = 0; x < d->width[0] && actuator_ == 0xFFFF; ++x)
            for (int y = 0; y < d->height[0] && actuator_ == 0xFFFF; ++y) {
                const int first = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
                for (uint16_t t = (uint16_t)first; first >= 0 && t <= 0xFFFD;
                     t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t)) {
                    int type = -1, size = 0;
                    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
                    if (!r || type != 3 || size < 8) continue;
                    r[2] = (uint8_t)((r[2] & 0x80) | 47);
                    r[3] = (uint8_t)(kLocal >> 1);  // local index in bits 7-11, state nibble 0
                    actuator_ = t, x_ = x, y_ = y;
                    break;
                }
            }
        EXPECT_NE(actuator_, 0xFFFF) << "map 0 holds a sensor";
        return rt;
    }
    // A dessage timer on the actuator's square, due `ahead` ticks on.
    void add_timer(RqzV1Runtime *rt, uint32_t ahead) {
        RqzV1RqzwinTimer t{};
        t.time = rt->game_tick + ahead;
        t.type = 102;
        t.x = (uint8_t)x_;
        t.y = (uint8_t)y_;
        const int slot = rqz_v1_runtime_add_timeline_event(rt, 102, 0, t.time, x_, y_, 0, 0, 0);
        ASSERT_GE(slot, 0);
        ASSERT_GE(rqz_v1_rqzwin_pool_add(&rt->rqzwin_timers, &t, slot), 0);
    }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::vector<std::unique_ptr<RqzV1Runtime>> runtimes_;
    uint16_t actuator_ = 0xFFFF;
    int x_ = 0, y_ = 0;
};

TEST_F(RqzDsaResumed, ASavedTimerAtAnActuatorRunsItsProgramInTheTick) {
    RqzV1Runtime *rt = resumed(program({push(7), push(1), push(0), sub(69)}));
    ASSERT_TRUE(rt->rqzwin_timers.live);
    add_timer(rt, 3);
    const uint32_t due = rt->game_tick + 3;
    const uint32_t taken = rt->audio.requests_taken;
    while (rt->game_tick < due) rqz_v1_runtime_tick_v1(rt);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(rt->dsa_sound.sound, 7);
    EXPECT_GT(rt->audio.requests_taken, taken);
    EXPECT_EQ(rt->dsa_last.valid, 1u);
    EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(rt), 1);
}

TEST_F(RqzDsaResumed, AScriptsSkinSurvivesTheGamesOwnSave) {
    // The skin of (4, 0) on map 0, whose column pair the save's pool holds.
    const int32_t at = 4 << 5;
    RqzV1Runtime *rt = resumed(program({push(0x2A), push(at), sub(132)}));
    add_timer(rt, 2);
    const uint32_t due = rt->game_tick + 2;
    while (rt->game_tick <= due) rqz_v1_runtime_tick_v1(rt);
    int32_t skin = -1;
    ASSERT_EQ(rqz_v1_runtime_dsa_get_skin(rt, at, &skin), 1);
    ASSERT_EQ(skin, 0x2A);
    const std::string own = saves_.file("rqz_save_1.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(rt, own.c_str()), 0);
    runtimes_.emplace_back(new RqzV1Runtime());
    RqzV1Runtime *again = runtimes_.back().get();
    rqz_v1_runtime_init(again, media_.path().c_str());
    ASSERT_EQ(rqz_v1_runtime_boot(again, media_.path().c_str(), nullptr), 0);
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(again, own.c_str()), 0);
    skin = -1;
    ASSERT_EQ(rqz_v1_runtime_dsa_get_skin(again, at, &skin), 1);
    EXPECT_EQ(skin, 0x2A);
}

TEST_F(RqzDsaResumed, TwoRuntimesPlayingTheScriptedGameStayIdentical) {
    // One game plays at a time (the current dungeon is the module's), so
    // the two runs follow each other, each recording its trace. The program
    // poisons champion 1 and plays a sound; the poison then runs its course
    // through the game's own events.
    const Words words = program({push(3), push(1), sub(110), push(9), push(2), push(0), sub(69)});
    gktest::ReplayTrace traces[2];
    for (int run = 0; run < 2; ++run) {
        actuator_ = 0xFFFF;
        RqzV1Runtime *rt = resumed(words);
        add_timer(rt, 5);
        add_timer(rt, 40);
        const int16_t before = rt->party.champions[1].health;
        traces[run].unit = "tick";
        traces[run].ok = true;
        for (int i = 1; i <= 3000; ++i) {
            rqz_v1_runtime_tick_v1(rt);
            if (i % 50) continue;
            gktest::ReplayRecord rec;
            rec.index = i;
            char world[16];
            std::snprintf(world, sizeof world, "%08x", rqz_v1_runtime_world_hash(rt));
            rec.fields = {{"world", world},
                          {"health", std::to_string(rt->party.champions[0].health) + "," +
                                         std::to_string(rt->party.champions[1].health)},
                          {"poison", std::to_string(rt->party.champions[1].poison_total)},
                          {"sounds", std::to_string(rt->audio.requests_taken)},
                          {"scripts", std::to_string(rt->dsa_last.valid ? rt->dsa_last.action_index : -1)}};
            traces[run].records.push_back(rec);
        }
        EXPECT_LT(rt->party.champions[1].health, before) << "the script's poison bit";
        rqz_v1_runtime_cleanup(rt);
    }
    const gktest::ReplayDifference diff = gktest::compare_traces(traces[0], traces[1]);
    EXPECT_TRUE(diff.same) << diff.message;
    EXPECT_TRUE(gktest::matches_stored_trace("rqz/scripts", traces[0]));
}

}  // namespace

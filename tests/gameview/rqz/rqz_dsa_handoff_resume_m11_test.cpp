// The dungeon-script hand-off of a title B game that the game view resumes
// from an extended rqzwin save, with nothing set by hand: the save's own
// level table is what lets the hand-off bind, and a table naming only
// scripts the save does not carry lets none bind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_dsa_handoff_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

TEST(RqzDsaHandoffResumed, TheSavesLevelTableLetsTheHandoffBind) {
    struct Case {
        const char *name;
        bool names_its_program;  // else the synthetic save's table (scripts 2 and 5, absent)
        int bound;
    };
    const Case cases[] = {
        {"a table naming the save's program", true, 1},
        {"a table naming only absent scripts", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir edition, files;
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition.path(), &error)) << error;
        ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        gktest::RqzwinPrefixSpec prefix = gktest::rqz_synthetic_save_prefix();
        if (c.names_its_program) prefix.skins = {{{0, 0, (uint8_t)prefix.programs[0].index}}};
        const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat(prefix);
        const std::string path = files.file("RQZGAME3.DAT");
        ASSERT_TRUE(gktest::write_file(path, std::string(save.begin(), save.end())));

        M11_GameView_SetRqzStartupLayer(nullptr);
        auto holder = std::make_unique<M11GameView>();
        M11GameView *view = holder.get();
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition.path().c_str();
        r.resume_save_path = path.c_str();
        ASSERT_EQ(M11_GameView_Start(view, &r), 1);
        RqzV1Runtime *rt = &view->rqz.boot_profile->runtime;

        RqzV1SaveCorpusCandidate candidate{};
        candidate.kind = 1;
        candidate.path = path.c_str();
        candidate.bytes = save.data();
        candidate.length = save.size();
        const uint32_t h = rqz_v1_rqzwin_fnv1a32(save.data(), save.size());
        candidate.hash = h ? h : 1;
        std::snprintf(candidate.save_md5, sizeof candidate.save_md5, "%s",
                      gktest::md5_of(std::string(save.begin(), save.end())).c_str());
        std::snprintf(candidate.dungeon_md5, sizeof candidate.dungeon_md5, "%s", rt->dungeon_md5);
        RqzV1DsaHandoff handoff{};
        // The record is made on any table; only one naming a carried script
        // binds and keeps the viewport current.
        EXPECT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(rt, &candidate, &handoff), 1);
        EXPECT_EQ(M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &handoff), c.bound);
        EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), c.bound);
        if (c.bound) {
            rqz_v1_fire_tick(rt);
            EXPECT_EQ(m11_rqz_dsa_save_runtime_viewport_current(view), 0) << "one tick later";
        }
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
}

// A save whose script timer is due at its own tick: the resumed game runs
// it at once under the save's hand-off and takes it from the queue, so the
// ticks that follow do not run it again. Its outcome is kept while the
// hand-off still describes the game: a script that moves the party sets
// the map's creature groups going, whose events are not the queue the
// hand-off recorded. A timer due later is the tick's, and a save whose
// level table names no script it carries binds nothing.
TEST(RqzDsaHandoffResumed, AScriptTimerDueAtTheSavesTickRunsOnceAsTheGameResumes) {
    struct Case {
        const char *name;
        uint32_t due_in;
        bool names_its_script, moves_party;
        int kept;             // the restored run's outcome kept by the view
        uint32_t queued;      // timeline events as the game resumed (a move queues a group's)
        const char *resumed;  // the party as the game resumed: x,y,facing
        const char *later;    // and five ticks on
        int sounds;           // the script's sounds played by then
    };
    const Case cases[] = {
        {"a sound due at the save's tick", 0, true, false, 1, 0, "2,2,1", "2,2,1", 1},
        {"a sound and a move due at the save's tick", 0, true, true, 0, 1, "3,3,2", "3,3,2", 1},
        {"due three ticks on", 3, true, true, 0, 1, "2,2,1", "3,3,2", 1},
        {"a level table naming no carried script", 0, false, true, 0, 1, "2,2,1", "2,2,1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RqzScriptedResume scripted =
            gktest::rqz_scripted_resume(c.due_in, c.names_its_script, c.moves_party);
        gktest::TempDir edition, files;
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.install(scripted.catalogue, &error)) << error;
        const std::vector<uint8_t> graphics = gktest::rqz_atari_graphics_dat();
        ASSERT_TRUE(gktest::write_file(edition.file("GRAPHICS.DAT"), std::string(graphics.begin(), graphics.end())));
        ASSERT_TRUE(gktest::write_file(edition.file("DUNGEON.DAT"),
                                       std::string(scripted.dungeon_dat.begin(), scripted.dungeon_dat.end())));
        const std::string path = files.file("RQZGAME3.DAT");
        ASSERT_TRUE(gktest::write_file(path, std::string(scripted.save.begin(), scripted.save.end())));

        M11_GameView_SetRqzStartupLayer(nullptr);
        auto holder = std::make_unique<M11GameView>();
        M11GameView *view = holder.get();
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition.path().c_str();
        r.resume_save_path = path.c_str();
        ASSERT_EQ(M11_GameView_Start(view, &r), 1);
        RqzV1Runtime *rt = &view->rqz.boot_profile->runtime;
        auto pose = [rt] {
            return std::to_string(rt->party_x) + "," + std::to_string(rt->party_y) + "," +
                   std::to_string(rt->party_direction);
        };
        EXPECT_EQ(rt->game_tick, gktest::RqzScriptedResume::kClock);
        EXPECT_EQ(pose(), c.resumed);
        EXPECT_EQ(view->rqz.dsa_outcome_valid, c.kept);
        EXPECT_EQ(rt->timeline.count, c.queued) << "a restored timer leaves the queue";
        for (int k = 0; k < 5; ++k) rqz_v1_fire_tick(rt);
        EXPECT_EQ(pose(), c.later);
        // The script's sound (5 at volume 1) among the sounds played; the
        // creatures of the hall have sounds of their own.
        int sounds = 0;
        for (const RqzV1CompletedPlay &play : rt->audio.ring)
            sounds += play.play_number > 0 && play.sound_index == 5 && play.volume == 1;
        EXPECT_EQ(sounds, c.sounds) << "the script runs once";
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
}

}  // namespace

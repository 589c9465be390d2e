// The dungeon-script hand-off of a title B game that the game view resumes
// from an extended rqzwin save, with nothing set by hand: the save's own
// level table is what lets the hand-off bind, and a table naming only
// scripts the save does not carry lets none bind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "game_view_m11.h"
#include "game_view_start_m11.h"
#include "rqz_atari_edition.h"
#include "rqz_dsa_handoff_m11.h"
#include "rqz_runtime_queries_m11.h"
#include "rqz_start_m11.h"
#include "rqz_synthetic_saves.h"
#include "rqz_v1_rqzwin_dsa_restored.h"
#include "rqz_v1_rqzwin_save.h"
#include "rqz_v1_tick.h"
#include "test_catalogue_file.h"
#include "test_support.h"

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

}  // namespace

// The launch request's start: refusals before anything changes, the
// generic route over the standard fixture, the title A route under a
// catalogue that names the fixture as the PC 3.4 edition, the refusals of
// the buffered dungeon load, the title B-E stand-ins and the small tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "asset_catalogue_m12.h"
#include "dungeon_builder.h"
#include "fixture_game_view.h"
#include "game_view_start_m11.h"
#include "game_view_status_m11.h"
#include "owned_game_view.h"
#include "synthetic_edition.h"
#include "synthetic_graphics.h"
#include "test_catalogue_file.h"
#include "test_support.h"
#include "tk1_startup_handoff_m11.h"
#include "qol_runtime_m11.h"
#include "zip_builder.h"
#include <sys/stat.h>

namespace {

using gktest::FixtureCatalogue;
using gktest::FixtureGameView;

using View = gktest::OwnedGameView;

M11LaunchRequest tk1_request(const std::string &folder, const char *md5, const char *source) {
    M11LaunchRequest r{};
    r.title = "TARKANETH";
    r.game_id = "tk1";
    r.launch_label = "tk1";
    r.data_dir = folder.c_str();
    r.edition_md5 = md5;
    r.source_path = source;
    r.language = -1;
    return r;
}

TEST(GameViewStart, RequestWithoutTitleChangesNothing) {
    View view;
    M11LaunchRequest request{};
    request.game_id = "tk1";
    EXPECT_EQ(M11_GameView_Start(view.get(), &request), 0);
    EXPECT_EQ(M11_GameView_Start(nullptr, &request), 0);
    EXPECT_EQ(M11_GameView_Start(view.get(), nullptr), 0);
    EXPECT_STREQ(view->status_title, "BOOT");
    EXPECT_STREQ(view->status_message, "GAME VIEW NOT STARTED");
    EXPECT_EQ(view->started, 0);
}

TEST(GameViewStart, GenericRouteStartsTheFixture) {
    testing::internal::CaptureStdout();
    FixtureGameView f;
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    EXPECT_NE(out.find("LOADING DUNGEON: [" + f.dungeon_path() + "]"), std::string::npos) << out;
    EXPECT_STREQ(v.status_title, "BOOT");
    EXPECT_STREQ(v.status_message, "GAME DATA LOADED");
    EXPECT_STREQ(v.readout_heading, "READY");
    EXPECT_STREQ(v.readout_detail,
                 "CLICK CENTER TO ADVANCE OR READ, CLICK SIDES TO TURN, TAB PICKS THE FRONT CHAMPION");
    EXPECT_STREQ(v.game_id, "tk1");
    EXPECT_EQ(v.kind, M11_GAME_KIND_TK1_DUNGEON_FILE);
    ASSERT_GE(M11_GameView_GetMessageLogCount(&v), 1);
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(&v, 0), "FIXTURE LOADED");
    EXPECT_EQ(v.world.party.x, 1);
    EXPECT_EQ(v.world.party.y, 1);
    EXPECT_EQ(v.world.party.direction, 1);
    EXPECT_EQ(v.explored[1], 1u << 1);
    EXPECT_EQ(v.asset_loader_bound, 1);
    EXPECT_EQ(v.font_loaded, 1);
    EXPECT_EQ(v.mirror_catalog_built, 1);
    ASSERT_EQ(v.mirror_catalog.count, 1);
    EXPECT_STREQ(v.mirror_catalog.entries[0].name, "HALDOR");
    EXPECT_STREQ(v.dungeon_path, f.dungeon_path().c_str());

    M11BootProbeReceipt r{};
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&v, &r), 1);
    EXPECT_EQ(r.level_loaded, 1);
    EXPECT_EQ(r.map_index, 0);
    EXPECT_EQ(r.party_x, 1);
    EXPECT_EQ(r.party_y, 1);
    EXPECT_EQ(r.party_direction, 1);
    EXPECT_EQ(r.champion_count, 0);
    // The world's own tick, also after the world moved on.
    v.world.tick = 1234;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&v, &r), 1);
    EXPECT_EQ(r.tk1_world_tick, 1234u);
    EXPECT_EQ(r.runtime_tick, 1234);
}

TEST(GameViewStart, FixtureWithTheMirrorChampion) {
    FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    EXPECT_EQ(f.view().world.party.champion_count, 1);
    EXPECT_EQ(f.view().world.party.leader, 0);
    EXPECT_EQ(std::strncmp(f.view().world.party.champions[0].name, "HALDOR", 6), 0);
}

TEST(GameViewStart, GenericRouteDungeonPathCases) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_fixture_folder(dir.path()));
    // Kind 2 must name its dungeon file: no built-in search is tried.
    {
        View view;
        M11LaunchRequest r{};
        r.title = "FIXTURE";
        r.game_id = "fixture";
        r.launch_label = "tk1";
        r.data_dir = dir.path().c_str();
        r.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        EXPECT_EQ(view->started, 0);
    }
    // A dungeon path without a folder part starts without graphics.
    {
        ASSERT_TRUE(gktest::write_bytes("DUNGEON.DAT", gktest::make_standard_dungeon().builder.body()));
        View view;
        M11LaunchRequest r{};
        r.title = "FIXTURE";
        r.game_id = "fixture";
        r.launch_label = "tk1";
        r.dungeon_path = "DUNGEON.DAT";
        r.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        testing::internal::CaptureStdout();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(view->asset_loader_bound, 0);
        EXPECT_EQ(view->font_loaded, 0);
        std::remove("DUNGEON.DAT");
    }
}

TEST(GameViewStart, TitleARouteUnderTheFixtureCatalogue) {
    FixtureCatalogue catalogue;
    ASSERT_TRUE(catalogue.ok);
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_fixture_folder(dir.path()));
    const std::string graphics = dir.file("GRAPHICS.DAT");
    View view;
    M11LaunchRequest r = tk1_request(dir.path(), catalogue.graphics_md5.c_str(), graphics.c_str());
    r.verbose = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TK1 READY: gameId=tk1 dataDir=" + dir.path() + " handoff=pc-img3"), std::string::npos)
        << out;
    EXPECT_EQ(view->object_names_loaded, 1);
    EXPECT_STREQ(view->object_names[0], gktest::synthetic_object_names()[0].c_str());
    EXPECT_STREQ(view->object_names[198], gktest::synthetic_object_names()[198].c_str());
    EXPECT_EQ(view->font_loaded, 1);
    EXPECT_STREQ(view->edition_md5, catalogue.graphics_md5.c_str());
    EXPECT_STREQ(view->status_message, "GAME DATA LOADED");
    EXPECT_EQ(view->world.later_version_rules, 0u);  // the fixture digest is no PC 3.4 rules edition

    // From a plain folder: the built-in search finds the dungeon by digest.
    View plain;
    testing::internal::CaptureStdout();
    ASSERT_EQ(M11_GameView_StartTk1(plain.get(), dir.path().c_str()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(plain->intro_bypassed, 1);
    EXPECT_EQ(plain->started_from_launcher, 0);
    EXPECT_EQ(M11_GameView_Tk1StartupIntroBypassed(plain.get()), 1);
    EXPECT_STREQ(plain->title, "TARKANETH");
}

// A refusal of the buffered load comes before the reset: the view keeps the
// game it ran.
void expect_refused_unchanged(M11LaunchRequest &r, const std::string &line) {
    FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_Start(&running.view(), &r), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(running.view().started, 1);
    EXPECT_STREQ(running.view().title, "FIXTURE");
}

TEST(GameViewStart, BufferedLoadRefusals) {
    FixtureCatalogue catalogue;
    ASSERT_TRUE(catalogue.ok);
    gktest::TempDir dir;
    // A zip whose DUNGEON.DAT has one byte flipped.
    {
        std::vector<uint8_t> dungeon = gktest::make_standard_dungeon().builder.body();
        dungeon[20] ^= 1;
        const std::string zip = dir.file("edition.zip");
        const auto &g = gktest::synthetic_edition_files().graphics;
        ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"GRAPHICS.DAT", std::string(g.begin(), g.end())},
                                                                 {"DUNGEON.DAT", std::string(dungeon.begin(), dungeon.end())}})));
        const std::string source = zip + "::GRAPHICS.DAT";
        M11LaunchRequest r = tk1_request(dir.path(), catalogue.graphics_md5.c_str(), source.c_str());
        expect_refused_unchanged(r, "glimmerak: TK1 PC34 dungeon identity rejected: " + zip + "::DUNGEON.DAT");
    }
    const char *amiga = "6a2f135b53c2220f0251fa103e2a6e7e";
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        std::string line;  // after the path
    };
    const std::string amiga_dir = dir.file("amiga");
    ASSERT_EQ(::mkdir(amiga_dir.c_str(), 0755), 0);
    const std::string path = amiga_dir + "/DUNGEON.DAT";
    const std::string graphics = amiga_dir + "/GRAPHICS.DAT";
    ASSERT_TRUE(gktest::write_bytes(graphics, {1, 2, 3}));
    const Case cases[] = {
        {"declared size 1", {0x81, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         "glimmerak: TK1 startup failed while decompressing DUNGEON.DAT path=" + path +
             " source-bytes=8 declared-bytes=1"},
        // Far beyond any dungeon: refused before anything is allocated.
        {"declared size near 4 GiB", {0x81, 0x04, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00},
         "glimmerak: TK1 startup failed while decompressing DUNGEON.DAT path=" + path +
             " source-bytes=8 declared-bytes=4294967280"},
        {"a PC dungeon", gktest::make_standard_dungeon().builder.body(),
         "glimmerak: TK1 native dungeon rejected PC/Towns original: " + path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_bytes(path, c.bytes));
        M11LaunchRequest r = tk1_request(amiga_dir, amiga, graphics.c_str());
        expect_refused_unchanged(r, c.line);
    }
}

TEST(GameViewStart, OtherTitlesFailCleanly) {
    gktest::TempDir dir;
    for (const char *id : {"rqz", "tk2", "veskar", "zorva"}) {
        SCOPED_TRACE(id);
        View view;
        M11LaunchRequest r{};
        r.title = "OTHER";
        r.game_id = id;
        r.data_dir = dir.path().c_str();
        r.language = -1;
        r.presentation_mode = 3;
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(view->started, 0);
        EXPECT_EQ(view->kind, 0);
        const char *status = std::strcmp(id, "tk2") == 0     ? "NONE"
                             : std::strcmp(id, "rqz") == 0   ? "RQZ STARTUP"
                             : std::strcmp(id, "zorva") == 0 ? "ZORVA STARTUP"
                                                             : "BOOT";
        EXPECT_STREQ(view->status_title, status);
        // Title C has no V2.2 presentation and runs in V2.1.
        if (std::strcmp(id, "tk2") == 0) {
            EXPECT_EQ(view->presentation_mode, 2);
        }
        if (std::strcmp(id, "rqz") == 0) {
            EXPECT_EQ(err.rfind("glimmerak: RQZ boot rejected: ", 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1);
        }
    }
}

// The hint oracle starts from a reset view, so a running game never
// survives it and a second start inherits nothing of the first.
TEST(GameViewStart, HintOracleStartsFromAResetView) {
    FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    M11GameView &v = running.view();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(M11_GameView_StartRqzHintOracle(&v, running.folder().c_str(), nullptr), 0);
        EXPECT_EQ(v.started, 0);
        EXPECT_EQ(v.kind, 0);
        EXPECT_EQ(v.world.dungeon_header, nullptr);
    }
}

TEST(GameViewStart, ZorvaRuntimeFolder) {
    struct Case {
        const char *source, *dungeon, *data_dir, *expected;
    };
    const Case cases[] = {
        {"/m/SEGADATA.BIN", nullptr, "/d", "/m"},
        {"/m/a.zip::b/TK.BIN", nullptr, "/d", "/m/a.zip"},
        {nullptr, "/m/x/L1.dgn", "/d", "/m/x"},
        {"/m/g.CUE", nullptr, "/d", "/m/g.CUE"},
        {nullptr, nullptr, "/d", "/d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        M11LaunchRequest r{};
        r.source_path = c.source;
        r.dungeon_path = c.dungeon;
        r.data_dir = c.data_dir;
        char out[512];
        ASSERT_EQ(M11_GameView_ResolveZorvaRuntimeDataDir(&r, out, sizeof out), 1);
        EXPECT_STREQ(out, c.expected);
    }
    M11LaunchRequest none{};
    char out[512];
    EXPECT_EQ(M11_GameView_ResolveZorvaRuntimeDataDir(&none, out, sizeof out), 0);
}

TEST(GameViewStart, LauncherOptionsHandOff) {
    struct Case {
        int32_t cheats, speed, expected;
    };
    const Case cases[] = {{1, 0, 50}, {1, 1, 100}, {1, 2, 150}, {1, 3, 100}, {0, 2, 100}};
    for (const Case &c : cases) {
        View view;
        M11LaunchRequest r{};
        r.game_id = "tk1";
        r.options_present = 1;
        r.options.cheats = c.cheats;
        r.options.speed = c.speed;
        r.options.master_volume = 80;
        r.options.music_volume = 60;
        r.options.sfx_volume = 40;
        m11_apply_launcher_options_handoff(view.get(), &r);
        EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), c.expected) << c.cheats << " " << c.speed;
        int v[4];
        ASSERT_EQ(M11_Audio_GetVolumes(&view->audio, &v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(v[0], 80);
        EXPECT_EQ(v[1], 40);
        EXPECT_EQ(v[2], 60);
        EXPECT_EQ(v[3], 40);
        r.options.muted = 1;
        m11_apply_launcher_options_handoff(view.get(), &r);
        ASSERT_EQ(M11_Audio_GetVolumes(&view->audio, &v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
        EXPECT_EQ(view->launcher_options_present, 1);
    }
    M11_QolRuntime_SetSpeedMultiplier(100);
}

TEST(GameViewStart, PathHelpers) {
    EXPECT_EQ(m11_path_tail_equals_ascii("/a/b/segadata.bin", "SEGADATA.BIN"), 1);
    EXPECT_EQ(m11_path_tail_equals_ascii("C:\\x\\Tk.Bin", "TK.BIN"), 1);
    EXPECT_EQ(m11_path_tail_equals_ascii("/a/XTK.BIN", "TK.BIN"), 0);
    EXPECT_EQ(m11_path_has_extension("/a/b.CuE", ".cue"), 1);
    EXPECT_EQ(m11_path_has_extension("cue", ".cue"), 0);
}

}  // namespace

// Opening the launcher's selected entry: title A found in the fixture
// folder starts as a launcher game (runtime folder of the matched file,
// session timer, launch path), and the refusals that leave a running view
// as it was.
#include "host/open_selected_entry_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "shared/media/asset_status_m12.h"
#include "support/catalogue_digests.h"
#include "support/fixture_game_view.h"
#include "support/iigs_installation_builder.h"
#include "launcher/model/launch_intent_m12.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"

namespace {

// A launcher whose selected entry is title A, its `version_id` edition
// matched at `$FIX/GRAPHICS.DAT` with the fixture graphics' digest. The
// launch is not activated: no launch intent is built.
std::unique_ptr<M12StartupMenu> title_a_menu(const std::string &fix, const std::string &md5,
                                             const char *version_id = "pc34-en") {
    auto menu = std::make_unique<M12StartupMenu>();
    const char *const ids[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
    for (int i = 0; i < 5; ++i) menu->entries[i] = M12LauncherEntry{ids[i], ids[i], M12_ENTRY_TITLE, 0, 1, 0};
    menu->entries[0].label = "TARKANETH";
    m12_init_version_metadata(&menu->asset_status);
    for (const char *&line : menu->message_lines) line = "";
    for (M12GameOptions &slot : menu->game_options) slot.version_index = -1;
    menu->asset_status.available_tk1 = 1;
    const int32_t index = M12_AssetStatus_FindVersionIndex("tk1", version_id);
    if (index < 0) return nullptr;
    M12AssetVersionStatus &v = menu->asset_status.versions[0][index];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s/GRAPHICS.DAT", fix.c_str());
    std::snprintf(v.md5, sizeof v.md5, "%s", md5.c_str());
    menu->game_options[0].version_index = index;
    menu->game_options[0].architecture = M12_AssetStatus_GetVersionArchitecture("tk1", index);
    menu->selected_entry = 0;
    menu->activated_entry = -1;
    return menu;
}

using View = gktest::OwnedGameView;

struct Opened {
    gktest::FixtureCatalogue catalogue;
    gktest::TempDir dir;
    std::string fix = dir.path();
    bool written = gktest::write_fixture_folder(fix);
};

TEST(OpenSelectedEntry, TitleAOpensAsALauncherGame) {
    Opened o;
    ASSERT_TRUE(o.catalogue.ok);
    ASSERT_TRUE(o.written);
    auto menu = title_a_menu(o.fix, o.catalogue.graphics_md5);
    ASSERT_NE(menu, nullptr);
    menu->session_timer_index = 2;
    gktest::FixtureGameView running;  // the view a launch replaces
    ASSERT_EQ(running.started, 1);
    M11GameView &v = running.view();
    ASSERT_EQ(M11_GameView_OpenSelectedMenuEntry(&v, menu.get()), 1);
    // The game runs from the matched file's folder.
    EXPECT_STREQ(v.dungeon_path, (o.fix + "/DUNGEON.DAT").c_str());
    EXPECT_EQ(v.started, 1);
    EXPECT_STREQ(v.title, "TARKANETH");
    EXPECT_STREQ(v.game_id, "tk1");
    EXPECT_STREQ(v.edition_md5, o.catalogue.graphics_md5.c_str());
    EXPECT_EQ(v.object_names_loaded, 1);
    EXPECT_EQ(v.session_timer.limit_minutes, M12_StartupMenu_SessionTimerLimitMinutes(menu.get()));
    EXPECT_GT(v.session_timer.limit_minutes, 0);
    // Opened from the launcher: the intro is not bypassed and the runtime
    // hand-off is still to come.
    EXPECT_EQ(v.started_from_launcher, 1);
    EXPECT_EQ(v.intro_bypassed, 0);
    EXPECT_EQ(v.startup_handoff_applied, 0);
}

TEST(OpenSelectedEntry, RefusalsLeaveTheRunningView) {
    Opened o;
    ASSERT_TRUE(o.catalogue.ok);
    ASSERT_TRUE(o.written);
    struct Case {
        const char *name;
        void (*change)(M12StartupMenu &);
    };
    const Case cases[] = {
        {"no menu", nullptr},
        {"entry not available", [](M12StartupMenu &m) { m.entries[0].available = 0; }},
        {"entry without a game", [](M12StartupMenu &m) { m.entries[0].game_id = nullptr; }},
        // Title D opens only through the launch intent.
        {"title D without an intent", [](M12StartupMenu &m) { m.selected_entry = 4; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = title_a_menu(o.fix, o.catalogue.graphics_md5);
        ASSERT_NE(menu, nullptr);
        if (c.change) c.change(*menu);
        gktest::FixtureGameView running;
        ASSERT_EQ(running.started, 1);
        EXPECT_EQ(M11_GameView_OpenSelectedMenuEntry(&running.view(), c.change ? menu.get() : nullptr), 0);
        EXPECT_EQ(running.view().started, 1);
        EXPECT_STREQ(running.view().title, "FIXTURE");
    }
}

// A 2.1 installation on "disk.po", its files registered in the catalogue,
// and a launcher whose title A entry is that edition matched there.
struct IigsLaunch {
    gktest::ScopedCatalogueDigests cat;
    gktest::TempDir dir;
    std::unique_ptr<M12StartupMenu> menu;
    IigsLaunch() {
        gktest::IigsInstallationFiles files = gktest::iigs_installation_files(TK1_IIGS_PROGRAM_SIZE_21);
        files.graphics = gktest::iigs_playable_graphics_game();
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(files.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(files.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(files.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(files.dungeon);
        EXPECT_TRUE(cat.install());
        const std::string disk = dir.file("disk.po");
        EXPECT_TRUE(gktest::write_file(disk, gktest::iigs_disk_image(files)));
        menu = title_a_menu(dir.path(), cat.digests.tk1_iigs_graphics_md5, "iigs21-en");
        if (menu) {
            M12AssetVersionStatus &v = menu->asset_status.versions[0][menu->game_options[0].version_index];
            std::snprintf(v.matched_path, sizeof v.matched_path, "%s::GRAPHICS.GAME", disk.c_str());
        }
    }
};

TEST(OpenSelectedEntry, AppleIigsOpensWithoutTheLaunchPath) {
    IigsLaunch l;
    ASSERT_NE(l.menu, nullptr);
    View view;
    testing::internal::CaptureStdout();
    const int opened = M11_GameView_OpenSelectedMenuEntry(view.get(), l.menu.get());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(view->tk1_iigs.source, 1);
    EXPECT_EQ(view->started_from_launcher, 1);
    // Its own start bypasses the intro; the PC launch path does not apply.
    EXPECT_EQ(view->intro_bypassed, 1);
}

// The Apple IIGS editions do not resume: a launch carrying the launcher's
// quick resume, in the launch intent or held by the launcher alone, is
// refused before anything starts.
TEST(OpenSelectedEntry, AppleIigsRefusesAHeldQuickResume) {
    IigsLaunch l;
    ASSERT_NE(l.menu, nullptr);
    l.menu->launch_request.resume_requested = 1;
    std::snprintf(l.menu->launch_request.game_id, sizeof l.menu->launch_request.game_id, "tk1");
    std::snprintf(l.menu->launch_request.save_path, sizeof l.menu->launch_request.save_path, "%s",
                  l.dir.file("TKSAVE.DAT").c_str());
    View view;
    EXPECT_EQ(M11_GameView_OpenSelectedMenuEntry(view.get(), l.menu.get()), 0);
    EXPECT_EQ(view->started, 0);
    // The same launch for another title's save opens.
    std::snprintf(l.menu->launch_request.game_id, sizeof l.menu->launch_request.game_id, "rqz");
    testing::internal::CaptureStdout();
    EXPECT_EQ(M11_GameView_OpenSelectedMenuEntry(view.get(), l.menu.get()), 1);
    testing::internal::GetCapturedStdout();
}

TEST(OpenSelectedEntry, AppleIigsRefusesAQuickResume) {
    Opened o;
    ASSERT_TRUE(o.catalogue.ok);
    ASSERT_TRUE(o.written);
    auto menu = title_a_menu(o.fix, o.catalogue.graphics_md5, "iigs20-en");
    ASSERT_NE(menu, nullptr);
    menu->activated_entry = 0;
    menu->quick_resume_available = 1;
    menu->launch_request.resume_requested = 1;
    std::snprintf(menu->launch_request.game_id, sizeof menu->launch_request.game_id, "tk1");
    const std::string save = o.fix + "/TKSAVE.DAT";
    std::snprintf(menu->launch_request.save_path, sizeof menu->launch_request.save_path, "%s", save.c_str());
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    ASSERT_EQ(intent.built, 1);
    ASSERT_EQ(intent.launch_verified, 1);
    ASSERT_NE(intent.quick_resume_save, nullptr);

    gktest::FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    EXPECT_EQ(M11_GameView_OpenSelectedMenuEntry(&running.view(), menu.get()), 0);
    EXPECT_EQ(running.view().started, 1);
    EXPECT_STREQ(running.view().title, "FIXTURE");
}

// Title B's runtime folder is prepared from the matched edition, and a
// verbose launch names it before and after; the title itself does not
// start yet.
TEST(OpenSelectedEntry, TitleBNamesItsRuntimeFolder) {
    gktest::TempDir dir;
    auto menu = title_a_menu(dir.path(), "");
    ASSERT_NE(menu, nullptr);
    const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", 0);
    ASSERT_NE(row, nullptr);
    M12AssetVersionStatus &v = menu->asset_status.versions[1][0];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s/GRAPHICS.DAT", dir.path().c_str());
    std::snprintf(v.md5, sizeof v.md5, "%s", "0123456789abcdef0123456789abcdef");
    menu->game_options[1].version_index = 0;
    menu->selected_entry = 1;
    g_m11_launch_verbose = 1;
    View view;
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_OpenSelectedMenuEntry(view.get(), menu.get()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    g_m11_launch_verbose = 0;
    const std::string tail = std::string(" source=") + v.matched_path;
    EXPECT_NE(err.find(std::string("glimmerak: selected-launch game=rqz edition=") + row->version_id + tail),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(std::string("glimmerak: selected-launch-runtime game=rqz edition=") + row->version_id + tail +
                       " runtime=" + dir.path() + " md5=0123456789abcdef0123456789abcdef\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("glimmerak: RQZ boot rejected: "), std::string::npos) << err;
}

// A built launch intent's choices reach the game view's request; title B's
// party import from the save browser goes only to title B's start.
TEST(OpenSelectedEntry, TheLaunchIntentReachesTheRequest) {
    M12LaunchIntent intent{};
    intent.built = 1;
    intent.quick_resume_save = "/saves/quick.sav";
    intent.rqz_import_save = "/saves/TKSAVE.DAT";
    intent.artpack_path = "/art/pack.zip";
    intent.presentation_mode = 2;
    intent.resolution_width = 1280;
    intent.resolution_height = 960;
    intent.runtime_options.language = 3;
    struct Case {
        const char *game_id;
        const char *resume, *second, *import;
    } cases[] = {
        {"rqz", "/saves/quick.sav", nullptr, "/saves/TKSAVE.DAT"},
        {"tk1", nullptr, "/saves/quick.sav", nullptr},
        {"tk2", "/saves/quick.sav", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.game_id);
        M11LaunchRequest r{};
        r.game_id = c.game_id;
        r.language = -1;
        m11_request_take_launch_intent(&r, &intent);
        EXPECT_STREQ(r.resume_save_path, c.resume);
        EXPECT_STREQ(r.second_save_path, c.second);
        EXPECT_STREQ(r.rqz_extra_path, c.import);
        EXPECT_STREQ(r.art_pack_path, "/art/pack.zip");
        EXPECT_EQ(r.presentation_mode, 2);
        EXPECT_EQ(r.frame_width, 1280);
        EXPECT_EQ(r.frame_height, 960);
        EXPECT_EQ(r.options_present, 1);
        EXPECT_EQ(r.language, 3);
    }
    // An intent that was not built leaves the request as it was.
    intent.built = 0;
    M11LaunchRequest r{};
    r.game_id = "rqz";
    r.language = -1;
    m11_request_take_launch_intent(&r, &intent);
    EXPECT_EQ(r.rqz_extra_path, nullptr);
    EXPECT_EQ(r.options_present, 0);
    EXPECT_EQ(r.language, -1);
}

}  // namespace

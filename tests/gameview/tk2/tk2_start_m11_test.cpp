// Title C's start in the game view over the synthetic edition: a verified
// launch leaves the view running title C with the profile held; every
// refusal leaves a constructed, unstarted view with one line on standard
// error and nothing held.
#include <gtest/gtest.h>

#include <string>

#include "game_view_start_m11.h"
#include "owned_game_view.h"
#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "tk2_boot_media.h"
#include "tk2_start_m11.h"
#include "tk2_synthetic_edition.h"
#include "tk2_v1_boot_profile.h"

namespace {

using gktest::md5_of;
using gktest::tk2_edition_files;

std::string as_text(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

class Tk2Start : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
        ASSERT_TRUE(gktest::write_file(media->path() + "/not-english.dat", "some other bytes"));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    std::string at(const std::string &rel) const { return media->path() + "/" + rel; }
    gktest::ScopedTestCatalogue catalogue;
};
gktest::TempDir *Tk2Start::media = nullptr;

TEST_F(Tk2Start, LaunchesOrRefusesCleanly) {
    const std::string dos = at("dos"), towns = at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
                      empty = at("fmtowns-image/none"), companion = at("not-english.dat");
    const std::string dos_md5 = md5_of(as_text(tk2_edition_files().dos_graphics));
    const std::string towns_md5 = md5_of(as_text(tk2_edition_files().towns_graphics));
    struct Case {
        const char *name;
        std::string folder;
        const char *companion;
        int language;
        const char *resume;
        int started, edition;
        std::string md5, line;
    } cases[] = {
        {"DOS folder", dos, nullptr, -1, nullptr, 1, 0, dos_md5,
         "glimmerak: tk2 start: media verified; the start menu is not available\n"},
        {"FM Towns disc in Japanese", towns, nullptr, 4, nullptr, 1, 3, towns_md5,
         "glimmerak: tk2 start: media verified; the start menu is not available\n"},
        {"FM Towns disc with the built-in English texts", towns, nullptr, 0, nullptr, 1, 3,
         towns_md5, "glimmerak: tk2 start: media verified; the start menu is not available\n"},
        {"nothing in the folder", empty, nullptr, -1, nullptr, 0, 0, "",
         "glimmerak: tk2 boot rejected: SCAN_FAILED\n"},
        {"a companion that is not the PC English graphics", towns, companion.c_str(), 0, nullptr, 0,
         0, "", "glimmerak: tk2 boot rejected: UNVERIFIED_ASSETS\n"},
        {"a save to resume", dos, nullptr, -1, "/saves/wmsave0.dat", 0, 0, "",
         "glimmerak: tk2 start: resuming a save is not available\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::OwnedGameView view;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = c.folder.c_str();
        r.tk2_language = c.companion;
        r.language = c.language;
        r.resume_save_path = c.resume;
        r.presentation_mode = 3;
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), c.started);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(view->started, c.started);
        EXPECT_EQ(view->presentation_mode, 2);
        EXPECT_EQ(view->tk2.boot_profile != nullptr, c.started == 1);
        if (!c.started) {
            EXPECT_EQ(view->kind, 0);
            continue;
        }
        EXPECT_EQ(view->kind, M11_GAME_KIND_TK2);
        EXPECT_STREQ(view->game_id, "tk2");
        EXPECT_STREQ(view->title, "WENDMOORE");
        EXPECT_EQ(view->edition_md5, c.md5);
        EXPECT_EQ(view->tk2.edition, c.edition);
        EXPECT_STREQ(view->tk2.edition_label, view->tk2.boot_profile->edition_label);
        EXPECT_EQ(view->tk2.in_game, 0);
        // A second start takes the place of the first: its profile is
        // freed (ASan's leak check), the new one held.
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_NE(view->tk2.boot_profile, nullptr);
    }
}

TEST(Tk2StartReceipts, HostReceiptAndBootReceiptRefusals) {
    gktest::OwnedGameView view;
    EXPECT_EQ(m11_tk2_startup_apply_host_receipt(view.get(), nullptr), 0);
    struct Case {
        int32_t request, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const Case &c : cases) {
        Tk2StartHostReceipt r{};
        r.request = c.request;
        r.apply_active = 1;
        r.active = 1;
        r.phase = "BOOT";
        r.message = "MEDIA CHANGED";
        EXPECT_EQ(m11_tk2_startup_apply_host_receipt(view.get(), &r), c.expected) << c.request;
        EXPECT_EQ(view->tk2.startup_screens_active, 1);
        EXPECT_STREQ(view->status_title, "BOOT");
        EXPECT_STREQ(view->status_message, "MEDIA CHANGED");
    }
    M11LaunchRequest request{};
    request.title = "WENDMOORE";
    Tk2BootRuntimeReceipt empty{};
    EXPECT_EQ(m11_tk2_apply_boot_runtime_receipt(view.get(), &request, &empty), 0);
    EXPECT_EQ(m11_tk2_apply_boot_runtime_receipt(view.get(), &request, nullptr), 0);
    EXPECT_EQ(view->started, 0);
    EXPECT_EQ(view->kind, 0);
}

}  // namespace

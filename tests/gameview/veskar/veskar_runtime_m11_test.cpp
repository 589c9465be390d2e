// Title D started through the game view on the synthetic disc: the view
// takes the launch's runtime and its start-up receipts, shutdown and a
// second start give it back, and a start the media cannot carry ends with
// its status and an unstarted view.
#include "gameview/veskar/veskar_runtime_m11.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/golden.h"
#include "gameview/compositor/veskar/veskar_startup_screen_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/title_pointer_routes_m11.h"
#include "support/veskar_bram_builder.h"
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"
#include "support/veskar_disc_builder.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_v2_presentation.h"
#include "shared/media/asset_status_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/settings/config_m12.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "gameview/veskar/veskar_track01_m11.h"
#include "gameview/veskar/veskar_track19_m11.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"

namespace {

namespace vk = gktest::veskar;

class VeskarGameViewStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    // A save F5 left in the per-user data folder is adopted by the next
    // start, whose stage select then offers the continue row: every case
    // starts without one, whichever case ran before it.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        char data[1024], saved[1024];
        ASSERT_TRUE(FSP_GetUserDataDir(data, sizeof data));
        ASSERT_TRUE(FSP_JoinPath(saved, sizeof saved, data, "saves/veskar/veskar-original.bram"));
        std::remove(saved);
        std::remove((std::string(saved) + ".glimmerak-managed").c_str());
        M11_GameView_Init(view.get());
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }
    M11LaunchRequest request() {
        folder = data->file("us");
        track02 = folder + "/" + vk::kUsTrack02;
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = folder.c_str();
        r.source_path = track02.c_str();
        // The catalogue's digest of the synthetic US Track 02.
        md5 = veskar_v1_track02_md5_for_variant(2);
        r.edition_md5 = md5.c_str();
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        return r;
    }
    int start(const M11LaunchRequest &r) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int ok = M11_GameView_Start(view.get(), &r);
        out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return ok;
    }
    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string folder, track02, md5, out;
};

gktest::TempDir *VeskarGameViewStart::data = nullptr;

TEST_F(VeskarGameViewStart, TheDiscStartsOnTheTitleScreenAndShutdownGivesTheRuntimeBack) {
    ASSERT_EQ(start(request()), 1) << view->status_title << " / " << view->status_message << "\n" << out;
    const M11GameView &v = *view;
    EXPECT_EQ(v.started, 1);
    EXPECT_EQ(v.kind, M11_GAME_KIND_VESKAR);
    EXPECT_STREQ(v.game_id, "veskar");
    EXPECT_STREQ(v.status_title, "BOOT");
    EXPECT_STREQ(v.status_message, "VESKAR STARTUP");
    EXPECT_EQ(v.veskar.startup_state, 0);
    EXPECT_EQ(v.veskar_in_dungeon, 0);
    EXPECT_EQ(v.veskar.has_runtime, 1);
    const M11VeskarRuntime &r = v.veskar_runtime;
    EXPECT_TRUE(r.profile && r.world && r.viewport && r.asset);
    EXPECT_STREQ(r.data_dir, folder.c_str());
    // Track 01 from the CUE sheet beside the disc, whole raw sectors.
    EXPECT_EQ(v.veskar_track01.ready, 1);
    EXPECT_EQ(v.veskar_track01.format, M11_VESKAR_TRACK01_RAW);
    EXPECT_GT(v.veskar_track01.sector_count, 0u);
    EXPECT_EQ(v.veskar_track01.audio_size, (size_t)v.veskar_track01.sector_count * 2352);

    // A second start on the running view frees the first runtime first (the
    // leak check would see it otherwise) and runs with a fresh one.
    M11LaunchRequest again = request();
    again.launch_label = "veskar-us";
    ASSERT_EQ(start(again), 1) << out;
    EXPECT_STREQ(view->game_id, "veskar-us");

    M11_GameView_Shutdown(view.get());
    EXPECT_EQ(view->started, 0);
    EXPECT_EQ(view->veskar_runtime.world, nullptr);
    M11_GameView_Shutdown(view.get());  // twice is harmless
}

// A sheet binding starts by dropping the hand-off there was: a sheet that
// cannot give Track 01 leaves no music rather than the last disc's.
TEST_F(VeskarGameViewStart, ASheetBindingReplacesTheHandOffOrLeavesNone) {
    ASSERT_EQ(start(request()), 1) << out;
    const std::string cue = folder + "/" + vk::kUsCue;
    const M11VeskarTrack01 &t = view->veskar_track01;
    const struct {
        const char *what;
        std::string path;
        const char *md5;
        int bound;
    } cases[] = {
        {"the disc's sheet", cue, md5.c_str(), 1},
        {"a path that is no sheet", folder + "/" + vk::kUsTrack02, md5.c_str(), 0},
        {"no Track 02 provenance", cue, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m11_veskar_bind_track01_cdda_handoff(view.get(), cue.c_str(), md5.c_str(), track02.c_str()), 1);
        ASSERT_EQ(t.ready, 1);
        EXPECT_EQ(m11_veskar_bind_track01_cdda_handoff(view.get(), c.path.c_str(), c.md5, track02.c_str()),
                  c.bound);
        EXPECT_EQ(t.ready, c.bound);
        EXPECT_EQ(t.audio != nullptr, c.bound == 1);
        if (c.bound) {
            EXPECT_STREQ(t.cue_path, cue.c_str());
            EXPECT_STREQ(t.source_path, track02.c_str());
            EXPECT_EQ(t.variant, M11_VESKAR_TRACK01_USA);
        }
    }
}

// The Track 19 bank is looked for beside the Track 02 file, then beside a
// CUE sheet, then in the data folder, under the names of the disc the
// digest names; the raw dump and the ISO are both taken.
TEST_F(VeskarGameViewStart, TheTrack19BankIsFoundBesideTheDiscItsSheetOrInTheDataFolder) {
    ASSERT_EQ(start(request()), 1) << out;
    gktest::TempDir own;
    const std::string iso = own.file("iso"), raw = own.file("raw"), empty = own.file("empty");
    for (const std::string &folder : {iso, raw, empty}) ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
    ASSERT_TRUE(gktest::write_file(iso + "/VKUS19.iso", vk::disc().us_track19_iso));
    ASSERT_TRUE(gktest::write_file(raw + "/Tarkaneth - Veskariad (USA) (Track 19).bin", vk::disc().us_track19_raw));
    ASSERT_TRUE(gktest::write_file(empty + "/VKJP19.iso", vk::disc().us_track19_iso));
    const std::string us = veskar_v1_track02_md5_for_variant(2), us_iso = veskar_v1_track02_md5_for_variant(5);
    const std::string jp = veskar_v1_track02_md5_for_variant(1), clone = veskar_v1_track02_md5_for_variant(3);
    const struct {
        const char *what;
        std::string data, source, md5, cue;
        int bound;
    } cases[] = {
        {"the ISO beside the Track 02 file", empty, iso + "/t.bin", us, "", 1},
        {"the ISO beside the sheet", empty, empty + "/t.bin", us, iso + "/disc.CUE", 1},
        {"a sheet path that is no sheet", empty, empty + "/t.bin", us, iso + "/disc.txt", 0},
        {"the raw dump in the data folder", raw, empty + "/t.bin", us_iso, "", 1},
        {"the Japanese names for the Japanese digest", iso, iso + "/t.bin", jp, "", 0},
        {"no bank for the CloneCD image", iso, iso + "/t.bin", clone, "", 0},
        {"no digest", iso, iso + "/t.bin", "", "", 0},
    };
    VeskarV1World *world = view->veskar_runtime.world;
    ASSERT_NE(world, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        world->track19_item_names = VeskarV1Track19ItemNameBank{};
        EXPECT_EQ(m11_veskar_bind_track19_item_names(view.get(), c.data.c_str(), c.source.c_str(), c.md5.c_str(),
                                                     c.cue.empty() ? nullptr : c.cue.c_str()),
                  c.bound);
        EXPECT_EQ(world->track19_item_names.valid, (uint32_t)c.bound);
        if (c.bound) EXPECT_EQ(world->track19_item_names.edition, 2u);
    }
}

TEST_F(VeskarGameViewStart, StartsTheMediaCannotCarryEndUnstartedWithTheirStatus) {
    struct Case {
        const char *what;
        void (*change)(M11LaunchRequest &, const std::string &folder);
        const char *title;
        const char *message;
    };
    static VeskarV1Track02LoaderReceipt loader{};
    static VeskarV1SrmCampaignReplay replay = [] {
        VeskarV1SrmCampaignReplay r{};
        for (uint32_t &w : r.lead) w = 1;
        for (uint32_t &w : r.fields) w = 2;
        r.fields[6] = 0;  // its last part lost
        return r;
    }();
    // A corpus of this disc, alone: the sector record it stands on is not
    // there.
    static VeskarV1SectorRecordCorpus corpus = [] {
        VeskarV1SectorRecordCorpus c{};
        c.kind = 2;
        c.version = 1;
        c.inner_kind[0] = c.inner_kind[1] = 2;
        for (int32_t &p : c.present) p = 1;
        std::snprintf(c.track02_md5, sizeof c.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
        std::snprintf(c.track02_md5_copy, sizeof c.track02_md5_copy, "%s", veskar_v1_track02_md5_for_variant(2));
        std::snprintf(c.trace, sizeof c.trace, "0123456789abcdef0123456789abcdef");
        return c;
    }();
    const Case cases[] = {
        {"a sector-record corpus without its sector record",
         [](M11LaunchRequest &r, const std::string &) { r.veskar_receipts.sector_corpus = &corpus; }, "STARTUP",
         "TRACK02 SECTOR CORPUS RECEIPT INVALID"},
        {"a save-RAM campaign replay short of a part",
         [](M11LaunchRequest &r, const std::string &) { r.veskar_receipts.srm_replay = &replay; }, "STARTUP",
         "TRACK02 SRM CAMPAIGN RECEIPT INVALID"},
        {"a loader receipt that describes no disc on disk",
         [](M11LaunchRequest &r, const std::string &) { r.veskar_loader_receipt = &loader; }, "STARTUP",
         "TRACK02 CUE LOADER RECEIPT INVALID"},
        {"a folder without the disc",
         [](M11LaunchRequest &r, const std::string &) {
             r.data_dir = "/nonexistent/veskar";
             r.source_path = nullptr;
             r.edition_md5 = nullptr;
         },
         "BOOT", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        M11LaunchRequest r = request();
        c.change(r, folder);
        EXPECT_EQ(start(r), 0) << out;
        EXPECT_EQ(view->started, 0);
        EXPECT_EQ(view->kind, 0);
        EXPECT_EQ(view->veskar_runtime.world, nullptr);
        EXPECT_STREQ(view->status_title, c.title);
        if (c.message) {
            EXPECT_STREQ(view->status_message, c.message);
        }
    }
}

// The loader receipt the scan made travels with the launch: the start takes
// the one made of the disc it starts and refuses, before anything is
// launched, the one the scan made of the other edition's disc.
TEST_F(VeskarGameViewStart, AScansLoaderReceiptOfAnotherDiscIsRefused) {
    gktest::TempDir jp;
    ASSERT_TRUE(vk::write_jp(jp.path()));
    auto receipt_of = [](const std::string &folder) {
        auto status = std::make_unique<M12AssetStatus>();
        EXPECT_EQ(M12_AssetStatus_Scan(status.get(), folder.c_str()), 1);
        return *M12_AssetStatus_GetVeskarTrack02LoaderReceipt(status.get());
    };
    const VeskarV1Track02LoaderReceipt us_receipt = receipt_of(data->file("us"));
    const VeskarV1Track02LoaderReceipt jp_receipt = receipt_of(jp.path());
    ASSERT_STREQ(us_receipt.md5, veskar_v1_track02_md5_for_variant(2));
    ASSERT_STREQ(jp_receipt.md5, veskar_v1_track02_md5_for_variant(1));
    const struct {
        const char *what;
        const VeskarV1Track02LoaderReceipt *receipt;
        int started;
    } cases[] = {{"the receipt of the disc it starts", &us_receipt, 1},
                 {"the receipt of the Japanese disc", &jp_receipt, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        M11LaunchRequest r = request();
        r.veskar_loader_receipt = c.receipt;
        EXPECT_EQ(start(r), c.started) << out;
        if (!c.started) {
            EXPECT_STREQ(view->status_title, "STARTUP");
            EXPECT_STREQ(view->status_message, "TRACK02 CUE LOADER RECEIPT INVALID");
            EXPECT_EQ(view->veskar_runtime.world, nullptr);
        }
        M11_GameView_Shutdown(view.get());
    }
}

// The title screen drawn from the running view: the disc's plan with its
// Track 02 tile routes over the plan's background, whatever the UI callers'
// readiness verdict says. In the dungeon, or for another title, the start-up
// drawer leaves the picture alone.
TEST_F(VeskarGameViewStart, TheTitleScreenIsDrawnFromTheRunningView) {
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    EXPECT_EQ(m11_veskar_draw_startup_screen(view.get(), fb.data(), 320, 200), 0);  // not started
    EXPECT_EQ(fb[0], 0xEE);
    ASSERT_EQ(start(request()), 1) << out;
    ASSERT_EQ(m11_veskar_draw_startup_screen(view.get(), fb.data(), 320, 200), 1);
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[i * 3 + 0] = (uint8_t)((i & 1 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 1] = (uint8_t)((i & 2 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 2] = (uint8_t)((i & 4 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
    }
    for (uint8_t p : fb) ASSERT_LT(p, 16);
    EXPECT_TRUE(gktest::matches_golden("veskar_gameview/title", gktest::Image::indexed(320, 200, fb.data(), palette, 16)));

    std::vector<uint8_t> kept(320 * 200, 0xEE);
    view->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    EXPECT_EQ(m11_veskar_draw_startup_screen(view.get(), kept.data(), 320, 200), 0);
    view->veskar.startup_state = 0;
    EXPECT_EQ(m11_veskar_draw_startup_screen(view.get(), nullptr, 320, 200), 0);
    EXPECT_EQ(kept[0], 0xEE);
}

// Keys on the start-up screens run through the title's start-up flow: accept
// on the title shows the stage select, whose picture is drawn from the new
// state; back there returns nothing to the view's own routes.
TEST_F(VeskarGameViewStart, AcceptOnTheTitleShowsTheStageSelect) {
    ASSERT_EQ(start(request()), 1) << out;
    ASSERT_EQ(view->veskar.startup_state, 0);
    testing::internal::CaptureStdout();
    const int handled = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(handled, 1) << view->status_title << " / " << view->status_message;
    EXPECT_EQ(view->veskar.startup_state, 1);
    EXPECT_EQ(view->veskar_in_dungeon, 0);
    std::vector<uint8_t> fb(320 * 200, 0);
    ASSERT_EQ(m11_veskar_draw_startup_screen(view.get(), fb.data(), 320, 200), 1);
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[i * 3 + 0] = (uint8_t)((i & 1 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 1] = (uint8_t)((i & 2 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 2] = (uint8_t)((i & 4 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
    }
    EXPECT_TRUE(gktest::matches_golden("veskar_gameview/stage-select",
                                       gktest::Image::indexed(320, 200, fb.data(), palette, 16)));

    // Saves come after a stage is cleared: F5 on the stage select of a fresh
    // game says so, in the dungeon it is refused.
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_SAVE_MENU), 1);
    EXPECT_STREQ(view->status_title, "SAVE");
    EXPECT_STREQ(view->status_message, "VESKAR SAVES AFTER STAGE CLEAR");
}

// F5 writes the hero into the backup-memory image the game was started
// from: refused in the wrong place, without a cleared stage or without the
// template; then a new managed image with its marker in the per-user data
// folder, updated in place by the next F5.
TEST_F(VeskarGameViewStart, StageSelectSavesIntoTheBackupRamImage) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));

    struct Refusal {
        const char *what;
        bool with_template;
        int stage;
        uint8_t completion;
        const char *message;
    } const refusals[] = {
        {"title screen", true, 0, 1, "VESKAR SAVES AFTER STAGE CLEAR"},
        {"no stage cleared", true, 1, 0, "VESKAR SAVES AFTER STAGE CLEAR"},
        {"only the high bit", true, 1, 0x80, "VESKAR SAVES AFTER STAGE CLEAR"},
        {"no template", false, 1, 1, "ORIGINAL SAVE TEMPLATE REQUIRED"},
    };
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.what);
        M11LaunchRequest r = request();
        if (c.with_template) r.resume_save_path = bram.c_str();
        ASSERT_EQ(start(r), 1) << out;
        view->veskar.startup_state = c.stage;
        view->veskar_runtime.world->campaign_completion = c.completion;
        EXPECT_EQ(m11_veskar_quicksave(view.get()), 0);
        EXPECT_STREQ(view->status_message, c.message);
    }

    M11LaunchRequest r = request();
    r.resume_save_path = bram.c_str();
    ASSERT_EQ(start(r), 1) << out;
    view->veskar.startup_state = 1;
    view->veskar_runtime.world->campaign_completion = 1;
    char data[1024], saved[1024];
    ASSERT_TRUE(FSP_GetUserDataDir(data, sizeof data));
    ASSERT_TRUE(FSP_JoinPath(saved, sizeof saved, data, "saves/veskar/veskar-original.bram"));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "first save" : "second save, in place");
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_SAVE_MENU), 1);
        EXPECT_STREQ(view->status_title, "SAVE");
        EXPECT_STREQ(view->status_message, "GAME SAVED");
        EXPECT_STREQ(view->veskar_runtime.resume_path, saved);
        EXPECT_TRUE(gktest::file_exists(std::string(saved) + ".glimmerak-managed"));
        // The launcher offers the save it last wrote.
        M12Config config{};
        ASSERT_EQ(M12_Config_Load(&config, nullptr), 1);
        EXPECT_STREQ(config.last_save_path, saved);
    }
    // The player's template is never written.
    std::string kept;
    ASSERT_TRUE(gktest::read_file(bram, &kept));
    EXPECT_EQ(kept, std::string(image.begin(), image.end()));

    // A later start without --save continues from the managed save, and F5
    // there updates it in place: the save it continues from is its
    // template.
    std::string before;
    ASSERT_TRUE(gktest::read_file(saved, &before));
    ASSERT_EQ(start(request()), 1) << out;
    EXPECT_STREQ(view->veskar_runtime.resume_path, saved);
    view->veskar.startup_state = 1;
    view->veskar_runtime.world->campaign_completion = 3;
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_SAVE_MENU), 1);
    EXPECT_STREQ(view->status_message, "GAME SAVED");
    std::string after;
    ASSERT_TRUE(gktest::read_file(saved, &after));
    EXPECT_NE(after, before) << "the second cleared stage is in the save";
}

// A --save that is no Backup RAM image: the start goes on without it and
// says so under the title and the stage select, in one line naming the
// file.
TEST_F(VeskarGameViewStart, ARefusedSaveIsToldOnTheScreen) {
    gktest::TempDir own;
    const std::string notes = own.file("notes.txt");
    ASSERT_TRUE(gktest::write_file(notes, "not a save"));
    std::vector<uint8_t> plain(320 * 200), told(320 * 200);
    ASSERT_EQ(start(request()), 1) << out;
    EXPECT_STREQ(view->veskar_runtime.save_refusal, "");
    M11_GameView_Draw(view.get(), plain.data(), 320, 200);
    M11LaunchRequest r = request();
    r.resume_save_path = notes.c_str();
    ASSERT_EQ(start(r), 1) << out;
    EXPECT_NE(out.find("glimmerak: veskar save refused: " + notes + " is 10 bytes, not a 2048-byte Backup RAM image"),
              std::string::npos)
        << out;
    EXPECT_STREQ(view->veskar_runtime.save_refusal, "SAVE notes.txt IS NOT A BACKUP RAM IMAGE");
    M11_GameView_Draw(view.get(), told.data(), 320, 200);
    // Only the line under the panel differs.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y < 188 || y > 198) ASSERT_EQ(told[(size_t)y * 320 + x], plain[(size_t)y * 320 + x]) << x << "," << y;
    EXPECT_NE(told, plain);
}

// The centre of the first enabled row of a kind on the current screen.
bool row_centre(M11GameView *view, uint32_t kind, int32_t *x, int32_t *y) {
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    if (!m11_veskar_boot_runtime_startup_full_start_receipt(view, nullptr, full.get())) return false;
    VeskarV1StartupRow rows[16];
    const int n = veskar_v1_boot_startup_layout_build_from_full_start_receipt(full.get(), rows, 16);
    for (int i = 0; i < n; ++i) {
        if (rows[i].kind != kind || !rows[i].enabled) continue;
        *x = rows[i].box[0] + rows[i].box[2] / 2;
        *y = rows[i].box[1] + rows[i].box[3] / 2;
        return true;
    }
    return false;
}

// Clicks reach the start-up flow as keys do: a stage row opens the Soul
// Room, a mirror row raises its hero and a second click releases it. In
// the dungeon the start-up route leaves clicks alone.
TEST_F(VeskarGameViewStart, ClicksOnStageAndMirrorRows) {
    ASSERT_EQ(start(request()), 1) << out;
    testing::internal::CaptureStdout();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(row_centre(view.get(), VESKAR_ROW_STAGE, &x, &y));
    EXPECT_EQ(m11_veskar_handle_startup_pointer(view.get(), x, y), 1) << view->status_message;
    EXPECT_EQ(view->veskar.startup_state, 2);
    ASSERT_TRUE(row_centre(view.get(), VESKAR_ROW_MIRROR, &x, &y));
    EXPECT_EQ(m11_veskar_handle_startup_pointer(view.get(), x, y), 1);
    EXPECT_STREQ(view->status_message, "HERO RESURRECTED");
    EXPECT_EQ(m11_veskar_handle_startup_pointer(view.get(), x, y), 1);
    EXPECT_STREQ(view->status_message, "HERO RELEASED");
    testing::internal::GetCapturedStdout();

    view->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    view->veskar_in_dungeon = 1;
    EXPECT_EQ(m11_veskar_handle_startup_pointer(view.get(), x, y), 0);
}

// The arrow keys move the Soul Room's cursor and accept works what it is
// on: three mirrors raised one after the other and the last released again,
// then up past the first mirror to the forcefield, whose accept enters the
// dungeon. A keyboard alone reaches the dungeon.
TEST_F(VeskarGameViewStart, KeysMoveTheSoulRoomCursorToTheNextMirrorAndTheForcefield) {
    ASSERT_EQ(start(request()), 1) << out;
    testing::internal::CaptureStdout();
    const struct {
        uint32_t token;
        const char *message;
        int32_t heroes;
    } steps[] = {
        {M12_MENU_INPUT_ACCEPT, "STAGE SELECT", 0},
        {M12_MENU_INPUT_ACCEPT, "SOUL ROOM", 0},
        {M12_MENU_INPUT_ACCEPT, "HERO RESURRECTED", 1},
        {M12_MENU_INPUT_DOWN, "SOUL ROOM CURSOR", 1},
        {M12_MENU_INPUT_ACCEPT, "HERO RESURRECTED", 2},
        {M12_MENU_INPUT_DOWN, "SOUL ROOM CURSOR", 2},
        {M12_MENU_INPUT_ACCEPT, "HERO RESURRECTED", 3},
        {M12_MENU_INPUT_ACCEPT, "HERO RELEASED", 2},
        {M12_MENU_INPUT_UP, "SOUL ROOM CURSOR", 2},
        {M12_MENU_INPUT_UP, "SOUL ROOM CURSOR", 2},
        {M12_MENU_INPUT_UP, "SOUL ROOM CURSOR", 2},
        {M12_MENU_INPUT_ACCEPT, "VESKAR READY", 2},
    };
    int n = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), s.token), 1);
        EXPECT_STREQ(view->status_message, s.message);
        if (view->veskar.startup_state != M11_VESKAR_STATE_DUNGEON)
            EXPECT_EQ(view->veskar_runtime.state.mirror_count, s.heroes);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(view->veskar.startup_state, M11_VESKAR_STATE_DUNGEON);
    ASSERT_NE(view->veskar_runtime.world, nullptr);
    // The hero and the two companions still raised.
    EXPECT_EQ(view->veskar_runtime.world->party.champion_count, 3);
}

// Three heroes raised and the forcefield clicked: the party enters the
// chosen dungeon, the start-up drawer stands aside and keys no longer reach
// the start-up flow.
TEST_F(VeskarGameViewStart, TheForcefieldEntersTheDungeon) {
    ASSERT_EQ(start(request()), 1) << out;
    testing::internal::CaptureStdout();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(row_centre(view.get(), VESKAR_ROW_STAGE, &x, &y));
    ASSERT_EQ(m11_veskar_handle_startup_pointer(view.get(), x, y), 1);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    ASSERT_TRUE(m11_veskar_boot_runtime_startup_full_start_receipt(view.get(), nullptr, full.get()));
    VeskarV1StartupRow rows[16];
    const int n = veskar_v1_boot_startup_layout_build_from_full_start_receipt(full.get(), rows, 16);
    int raised = 0;
    for (int i = 0; i < n && raised < 3; ++i) {
        if (rows[i].kind != VESKAR_ROW_MIRROR || !rows[i].enabled) continue;
        m11_veskar_handle_startup_pointer(view.get(), rows[i].box[0] + rows[i].box[2] / 2,
                                          rows[i].box[1] + rows[i].box[3] / 2);
        raised += std::strcmp(view->status_message, "HERO RESURRECTED") == 0;
    }
    ASSERT_EQ(raised, 3);
    ASSERT_TRUE(row_centre(view.get(), VESKAR_ROW_FORCEFIELD, &x, &y));
    m11_veskar_handle_startup_pointer(view.get(), x, y);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(view->veskar.startup_state, M11_VESKAR_STATE_DUNGEON) << view->status_title << " / " << view->status_message;
    EXPECT_EQ(view->veskar_in_dungeon, 1);
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    EXPECT_EQ(m11_veskar_draw_startup_screen(view.get(), fb.data(), 320, 200), 0);
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_SAVE_MENU), 1);
    EXPECT_STREQ(view->status_message, "NO IN-DUNGEON SAVES");
}

// The request's render option is the HUD launch mode title D starts with;
// a V1 presentation blocks it, and a controller HUD without a modern pack
// is an overlay.
TEST_F(VeskarGameViewStart, TheRequestsRenderOptionIsTheHudLaunchMode) {
    struct Case {
        int32_t presentation, option;
        int mode;
    } const cases[] = {
        {1, VESKAR_V2_HUD_TOUCH, VESKAR_V2_HUD_TOUCH},
        {2, VESKAR_V2_HUD_OVERLAY, VESKAR_V2_HUD_OVERLAY},
        {1, VESKAR_V2_HUD_CONTROLLER, VESKAR_V2_HUD_OVERLAY},
        {0, VESKAR_V2_HUD_TOUCH, VESKAR_V2_HUD_OFF},
        {1, 0, VESKAR_V2_HUD_OFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.presentation * 10 + c.option);
        M11LaunchRequest r = request();
        r.presentation_mode = c.presentation;
        r.veskar_render_option = c.option;
        m11_veskar_start_v2_presentation(view.get(), &r);
        EXPECT_EQ(veskar_v2_hud_launch_mode_get(), c.mode);
        EXPECT_EQ(veskar_v2_hud_launch_mode_get_requested(), c.option);
    }
    veskar_v2_hud_launch_mode_reset();
    veskar_v2_presentation_mode_reset();
}

}  // namespace

// Title D's Continue in a running game view: the launch's save offers the
// continue row, and after F5 at the stage select Continue reads the save just
// written, not the template the game was started from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

namespace vk = gktest::veskar;

class VeskarGameViewContinue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        M11_GameView_Init(view.get());
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }
    int start(const std::string &save) {
        folder = data->file("us");
        track02 = folder + "/" + vk::kUsTrack02;
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = folder.c_str();
        r.source_path = track02.c_str();
        r.edition_md5 = veskar_v1_track02_md5_for_variant(2);
        r.resume_save_path = save.c_str();
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int ok = M11_GameView_Start(view.get(), &r);
        out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return ok;
    }
    std::string key(uint32_t token) {
        testing::internal::CaptureStdout();
        M11_GameView_HandleInput(view.get(), token);
        testing::internal::GetCapturedStdout();
        return std::string(view->status_title) + " / " + view->status_message;
    }
    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string folder, track02, out;
};

gktest::TempDir *VeskarGameViewContinue::data = nullptr;

TEST_F(VeskarGameViewContinue, ContinueAfterASaveReadsTheSave) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));
    ASSERT_EQ(start(bram), 1) << out;
    EXPECT_EQ(view->veskar_runtime.resume_state, 2);
    EXPECT_STREQ(view->veskar_runtime.resume_record, bram.c_str());

    // The save the start was given to resume is what Enter takes on the
    // stage select: its continue row holds the cursor.
    ASSERT_EQ(key(M12_MENU_INPUT_ACCEPT), "STARTUP / STAGE SELECT");
    ASSERT_EQ(key(M12_MENU_INPUT_ACCEPT), "STARTUP / CONTINUE LOADED");
    VeskarV1World &w = *view->veskar_runtime.world;
    ASSERT_EQ(w.campaign_completion, 0x01);

    // A second stage cleared, saved, then the world set back: Continue
    // (the cursor is still on its row) brings back what F5 wrote.
    w.campaign_completion = 0x03;
    ASSERT_EQ(key(M12_MENU_INPUT_SAVE_MENU), "SAVE / GAME SAVED");
    EXPECT_STREQ(view->veskar_runtime.resume_record, view->veskar_runtime.resume_path);
    w.campaign_completion = 0x01;
    ASSERT_EQ(key(M12_MENU_INPUT_ACCEPT), "STARTUP / CONTINUE LOADED");
    EXPECT_EQ(view->veskar_runtime.world->campaign_completion, 0x03);
}

}  // namespace

// Title D's dungeon through the game view on the synthetic disc: keys and
// clicks on the control grid run through the runtime and show its outcome,
// the idle tick advances the world, the picture is the cleared frame with
// the grid, and saves are refused in the dungeon.
#include "gameview/veskar/veskar_dungeon_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/dialog_layouts_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/golden.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/title_pointer_routes_m11.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_disc_words.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

namespace vk = gktest::veskar;

class VeskarGameViewDungeon : public ::testing::Test {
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
        folder = data->file("us");
        track02 = folder + "/" + vk::kUsTrack02;
        md5 = veskar_v1_track02_md5_for_variant(2);
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = folder.c_str();
        r.source_path = track02.c_str();
        r.edition_md5 = md5.c_str();
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const bool entered = started && enter_dungeon();
        const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << out;
        ASSERT_TRUE(entered) << view->status_title << " / " << view->status_message << "\n" << out;
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }

    // Accept on the title, the first stage, three heroes and the forcefield.
    bool enter_dungeon() {
        if (M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) != 1) return false;
        if (!click_row(VESKAR_ROW_STAGE)) return false;
        int raised = 0;
        for (int i = 0; i < 16 && raised < 3; ++i) {
            VeskarV1StartupRow row{};
            if (!nth_row(VESKAR_ROW_MIRROR, i, &row)) break;
            m11_veskar_handle_startup_pointer(view.get(), row.box[0] + row.box[2] / 2, row.box[1] + row.box[3] / 2);
            raised += std::strcmp(view->status_message, "HERO RESURRECTED") == 0;
        }
        return raised == 3 && click_row(VESKAR_ROW_FORCEFIELD) && m11_veskar_dungeon_active(view.get());
    }
    bool nth_row(uint32_t kind, int n, VeskarV1StartupRow *out) {
        auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
        if (!m11_veskar_boot_runtime_startup_full_start_receipt(view.get(), nullptr, full.get())) return false;
        VeskarV1StartupRow rows[16];
        const int count = veskar_v1_boot_startup_layout_build_from_full_start_receipt(full.get(), rows, 16);
        for (int i = 0; i < count; ++i) {
            if (rows[i].kind != kind || !rows[i].enabled || n-- > 0) continue;
            *out = rows[i];
            return true;
        }
        return false;
    }
    bool click_row(uint32_t kind) {
        VeskarV1StartupRow row{};
        return nth_row(kind, 0, &row) &&
               m11_veskar_handle_startup_pointer(view.get(), row.box[0] + row.box[2] / 2,
                                                 row.box[1] + row.box[3] / 2) != 0;
    }
    int key(uint32_t token) { return M11_GameView_HandleInput(view.get(), token); }
    VeskarV1World &world() { return *view->veskar_runtime.world; }

    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string folder, track02, md5;
};

gktest::TempDir *VeskarGameViewDungeon::data = nullptr;

TEST_F(VeskarGameViewDungeon, KeysMoveTurnAndAreRefusedByWalls) {
    const M11VeskarRuntime &r = view->veskar_runtime;
    const int x0 = world().party.x, y0 = world().party.y;
    EXPECT_EQ(world().current_dungeon, 1);
    struct Step {
        uint32_t token;
        const char *title, *message;
        int result = 1;
    };
    // From the entrance facing north: rock ahead and to the west, the item
    // square to the east. Back asks before the launcher, without a step.
    ASSERT_EQ(world().party.facing, 0);
    const Step steps[] = {
        {M12_MENU_INPUT_UP, "MOVE", "BLOCKED"},
        {M12_MENU_INPUT_RIGHT, "TURN", "RIGHT"},
        {M12_MENU_INPUT_UP, "MOVE", "VESKAR ADVANCED"},
        {M12_MENU_INPUT_DOWN, "MOVE", "VESKAR STEPPED BACK"},
        {M12_MENU_INPUT_TURN_LEFT, "TURN", "LEFT"},
        {M12_MENU_INPUT_STRAFE_LEFT, "MOVE", "BLOCKED"},
        {M12_MENU_INPUT_TURN_RIGHT, "TURN", "RIGHT"},
        {M12_MENU_INPUT_ACCEPT, "WAIT", "THE PARTY WAITS"},
        // Back asks first (nothing of the visit is saved); back again
        // cancels the question.
        {M12_MENU_INPUT_BACK, "RETURN", "UNSAVED"},
        {M12_MENU_INPUT_BACK, "RETURN", "CANCELLED"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.token);
        EXPECT_EQ(key(s.token), s.result);
        EXPECT_STREQ(view->status_title, s.title);
        EXPECT_STREQ(view->status_message, s.message);
        EXPECT_EQ(r.party_x, world().party.x);
        EXPECT_EQ(r.party_y, world().party.y);
        EXPECT_EQ(r.facing, world().party.facing);
    }
    EXPECT_EQ(world().party.x, x0);
    EXPECT_EQ(world().party.y, y0);
    EXPECT_EQ(world().party.facing, 1);
    EXPECT_EQ(view->veskar.startup_state, M11_VESKAR_STATE_DUNGEON) << "wait and back stay in the dungeon";

    // The grid's FORWARD button does what the key does.
    const int x1 = world().party.x;
    EXPECT_EQ(M11_GameView_HandlePointerButton(view.get(), 182 + 44 + 10, 123 + 5, M11_POINTER_PRIMARY), 1);
    EXPECT_STREQ(view->status_message, "VESKAR ADVANCED");
    EXPECT_EQ(world().party.x, x1 + 1);

    // Saves wait for the stage select.
    EXPECT_EQ(key(M12_MENU_INPUT_SAVE_MENU), 1);
    EXPECT_STREQ(view->status_title, "SAVE");
    EXPECT_STREQ(view->status_message, "NO IN-DUNGEON SAVES");

    // The question says what its choices do, and its presses go to it,
    // never to the grid's button under it: a click on CANCEL stays, and so
    // does a click on the hidden WAIT button beside the choices.
    EXPECT_EQ(key(M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(view->dialog_overlay_open, 1);
    EXPECT_STREQ(view->dialog_choices[0], "QUIT WITHOUT SAVING");
    EXPECT_STREQ(view->dialog_choices[1], "CANCEL");
    M11QuestionDialogLayout box;
    ASSERT_EQ(m11_question_dialog_layout(view.get(), 320, 200, &box), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(view.get(), 160, box.choice_y[1] + 3, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_STREQ(view->status_message, "CANCELLED");
    EXPECT_EQ(key(M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(view.get(), 182 + 88 + 10, 123 + 57 + 5, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_EQ(view->launcher_return_requested, 0);
    EXPECT_EQ(view->veskar.startup_state, M11_VESKAR_STATE_DUNGEON);

    // Only the question's confirmation leaves.
    EXPECT_EQ(key(M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->dialog_overlay_open, 1);
    EXPECT_EQ(key(M12_MENU_INPUT_ACCEPT), 2);
    EXPECT_STREQ(view->status_message, "BACK TO LAUNCHER");
    EXPECT_EQ(view->launcher_return_requested, 1);
}

TEST_F(VeskarGameViewDungeon, TheIdleTickAdvancesTheWorldAndKeepsTheStatus) {
    EXPECT_EQ(key(M12_MENU_INPUT_TURN_RIGHT), 1);
    EXPECT_EQ(key(M12_MENU_INPUT_UP), 1);
    const uint64_t ticks = world().tick_count;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 1);
    EXPECT_EQ(world().tick_count, ticks + 3);
    EXPECT_STREQ(view->status_message, "VESKAR ADVANCED");
}

// The item ahead of the entrance: picked up into the selection, named from
// the disc's item names, dropped again; the only living champion stays.
TEST_F(VeskarGameViewDungeon, ItemsAndChampionsShowTheirOutcome) {
    M11VeskarRuntime &r = view->veskar_runtime;
    ASSERT_EQ(r.selected_slot, -1);
    ASSERT_EQ(key(M12_MENU_INPUT_TURN_RIGHT), 1);  // toward the item square
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), 1);
    EXPECT_STREQ(view->status_message, "NO ITEM SELECTED");

    EXPECT_EQ(key(M12_MENU_INPUT_PICK_UP), 1);
    EXPECT_STREQ(view->status_title, "ITEM");
    EXPECT_STREQ(view->status_message, "ITEM PICKED UP");
    const int32_t slot = r.selected_slot;
    ASSERT_GE(slot, 0);
    const int leader = world().party.leader;
    const int index = world().inventory_sources[leader][slot].name_index;

    EXPECT_EQ(key(M12_MENU_INPUT_INVENTORY), 1);
    EXPECT_EQ(r.selected_slot, slot) << "the only item is selected again";
    EXPECT_EQ(std::string(view->status_message), vk::item_names(vk::Edition::Us, 1).at((size_t)index));

    EXPECT_EQ(key(M12_MENU_INPUT_DROP), 1);
    EXPECT_STREQ(view->status_message, "ITEM DROPPED");
    EXPECT_EQ(r.selected_slot, -1);

    // Heroes raised in the Soul Room: the next living one leads, the
    // selection is dropped.
    const int count = world().party.champion_count;
    EXPECT_EQ(key(M12_MENU_INPUT_CYCLE_CHAMPION), 1);
    EXPECT_STREQ(view->status_title, "CHAMPION");
    if (count > 1) {
        EXPECT_NE(world().party.leader, leader);
        // The one who now acts, by name.
        EXPECT_EQ(std::string(view->status_message),
                  std::string("ACTIVE CHAMPION: ") + world().party.champions[world().party.leader].name);
    }
    for (int i = 0; i < 4; ++i) world().party.champions[i].alive = i == world().party.leader;
    EXPECT_EQ(key(M12_MENU_INPUT_CYCLE_CHAMPION), 1);
    EXPECT_STREQ(view->status_message, "NO OTHER LIVING CHAMPION");
}

// The exit of a dungeon moves the world's progression on to the next one,
// after which the start-up flow's own return (which moves it on again)
// refuses: the view does not play on in a world that has left the dungeon
// but returns to the launcher.
TEST_F(VeskarGameViewDungeon, AnExitTheFlowCannotTakeBackReturnsToTheLauncher) {
    world().levels[0][0].squares[1][2] = 8;  // east of the entrance
    world().exit_open = 1;
    world().progression.current_dungeon = 1;
    world().progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
    ASSERT_EQ(key(M12_MENU_INPUT_TURN_RIGHT), 1);
    testing::internal::CaptureStderr();
    const int result = key(M12_MENU_INPUT_UP);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2) << view->status_title << " / " << view->status_message;
    EXPECT_NE(err.find("veskar dungeon exit not taken back"), std::string::npos) << err;
}

// Without a capture the dungeon picture is the cleared frame with the
// control grid, the button under the pointer lit.
TEST_F(VeskarGameViewDungeon, TheFrameIsClearedWithTheGridAndTheHoveredButton) {
    view->pointer_valid = 1;
    view->pointer_x = 182 + 2 * 44 + 3;  // TURN R
    view->pointer_y = 123 + 3;
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[i * 3 + 0] = (uint8_t)((i & 1 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 1] = (uint8_t)((i & 2 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 2] = (uint8_t)((i & 4 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
    }
    for (uint8_t p : fb) ASSERT_LT(p, 16);
    EXPECT_TRUE(gktest::matches_golden("veskar_gameview/dungeon", gktest::Image::indexed(320, 200, fb.data(), palette, 16)));
}

}  // namespace

// Title D's on-screen control pad: the token under a source point, and a
// point of the presented picture mapped to the centre of its pad cell.
#include "gameview/startup_keyboard_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "support/rqz_graphics_builders.h"
#include "support/test_support.h"

namespace {

TEST(VeskarControlPad, TokenUnderASourcePoint) {
    struct Case {
        int32_t x, y;
        uint32_t token;
    };
    // The points probe the edges of a grid of three columns and four rows from (182, 123), each
    // cell 44 wide and 19 high with no gaps. Columns start at 182, 226 and 270, rows at 123, 142,
    // 161 and 180. The right and bottom ends, x 314 and y 199, are already outside, and outside
    // gives token 0.
    const Case cases[] = {
        {181, 123, 0}, {182, 123, 7},  {225, 141, 7},  {226, 141, 1},  {313, 123, 8},
        {182, 142, 5}, {270, 142, 6},  {182, 161, 12}, {226, 161, 17}, {313, 179, 29},
        {182, 180, 18}, {226, 198, 27}, {270, 198, 9}, {313, 199, 0},  {314, 150, 0},
        {200, 122, 0}, {-1, -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m11_veskar_mouse_control_input_at(nullptr, c.x, c.y), c.token) << c.x << "," << c.y;
    }
}

// Gives each test a view that stands in the Veskar dungeon and a running renderer. A test has to
// call present() before it maps a point, because the mapping goes by the size of the picture last
// presented.
class VeskarPresentedPad : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver name when video starts, so it must be set before M11_Render_Init.
        // The dummy driver opens no window, which lets the tests run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A renderer left up by other tests in the same process would otherwise carry its state
        // into this one.
        M11_Render_Shutdown();
        ASSERT_EQ(M11_Render_Init(960, 600, 4), 0);
        std::memset(view, 0, sizeof *view);
        view->kind = M11_GAME_KIND_VESKAR;
        view->started = 1;
        view->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
        view->veskar_in_dungeon = 1;
        view->presentation_mode = 0;
    }
    void TearDown() override { M11_Render_Shutdown(); }
    // A picture presented as it is: its size is the presented size.
    void present(int width, int height) {
        // RGBA takes four bytes a pixel. The cast stands on the first factor, so the whole product
        // is computed in size_t.
        std::vector<uint8_t> frame((size_t)width * height * 4, 0);
        ASSERT_EQ(M11_Render_PresentRGBA(frame.data(), width, height), 0);
        int w = 0, h = 0;
        ASSERT_EQ(M11_Render_GetPresentedSize(&w, &h), 1);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
    }
    // holder owns the view and the plain pointer below is a shorthand for it. Members are
    // initialised in the order they are declared, so holder has to stay first.
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(VeskarPresentedPad, AtSourceSizeAPointGoesToItsCellsCentre) {
    present(320, 200);
    int x = -1, y = -1;
    // The picture has the source size, so no scaling hides the step to the centre. The point lies
    // in column 226 to 269 and row 123 to 141: 226 + 44 / 2 is 248, and 123 + 19 / 2 in whole
    // numbers is 132.
    ASSERT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 240, 130, &x, &y), 1);
    EXPECT_EQ(x, 248);  // the forward cell, row 0 column 1
    EXPECT_EQ(y, 132);
    // The mapped point goes back through the token lookup, which must name the cell that was
    // pressed.
    EXPECT_EQ(m11_veskar_mouse_control_input_at(view, x, y), 1u);
    // Outside the pad, or outside the dungeon, the host maps the point itself.
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 100, 100, &x, &y), 0);
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 320, 130, &x, &y), 0);
    // One condition is broken at a time and then restored, so each refusal has a single cause.
    view->veskar_in_dungeon = 0;
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 240, 130, &x, &y), 0);
    view->veskar_in_dungeon = 1;
    view->kind = M11_GAME_KIND_ZORVA;
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 240, 130, &x, &y), 0);
    view->kind = M11_GAME_KIND_VESKAR;
    // The point is valid again here; the missing output alone makes the call return 0.
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 240, 130, nullptr, &y), 0);
}

TEST_F(VeskarPresentedPad, ALargerTargetIsScaledBackToTheSourcePicture) {
    // A 960x600 target presented at that size: a third of each coordinate.
    view->frame_width = 960;
    view->frame_height = 600;
    present(960, 600);
    int x = -1, y = -1;
    // Target (900, 590) is source (300, 196): the accept cell, centre (292, 189).
    ASSERT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 900, 590, &x, &y), 1);
    // The results are in source units, not target units. Source (300, 196) lies in the column from
    // 270 and the row from 180: 270 + 22 is 292, and 180 + 9 is 189.
    EXPECT_EQ(x, 292);
    EXPECT_EQ(y, 189);
    // A target 960 wide has columns 0 to 959, so x 960 is the first one outside.
    EXPECT_EQ(M11_GameView_MapVeskarPresentedControlPointToSource(view, 960, 590, &x, &y), 0);
}

// Owns a view set up for the Rqz startup screens. M11_GameView_Init runs before the fields are
// filled, so it cannot undo them, and the destructor's body runs before holder is released, so
// Shutdown still gets a live view.
struct RqzView {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    explicit RqzView(int32_t variant) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_RQZ;
        view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        // The variant is kept twice, in the boot profile and in the runtime state. Both must
        // agree, or code reading one would follow a different edition from code reading the other.
        view->rqz.boot_profile->variant = variant;
        view->rqz.variant = variant;
    }
    ~RqzView() { M11_GameView_Shutdown(view); }
};

TEST(RqzStartupKeyboard, AmigaEntranceOpensOnTheFirstReturnOnly) {
    RqzView v(11);
    v.view->rqz.entrance_stage = 1;
    EXPECT_EQ(M11_GameView_HandleInput(v.view, 5), 0) << "only a confirm token opens the door";
    EXPECT_EQ(M11_GameView_HandleInput(v.view, 9), 1);
    EXPECT_EQ(v.view->rqz.entrance_running, 1);
    EXPECT_EQ(v.view->rqz.entrance_step, 1);
    // The step is moved on by hand to stand for a door already under way. A second Return that
    // started the entrance again would put it back to 1, so an unchanged 7 shows that the token
    // was ignored.
    v.view->rqz.entrance_step = 7;
    EXPECT_EQ(M11_GameView_HandleInput(v.view, 9), 0);
    EXPECT_EQ(v.view->rqz.entrance_step, 7);
    // The credits take any token but 0, which they ignore.
    v.view->rqz.credits[0] = 1;
    v.view->rqz.credits[1] = 1;
    // The two answers differ: decided tells that the startup screen took the token, the return
    // value that it had an effect. Token 0 is taken without effect, so decided is 1, the result 0
    // and both credits flags stay.
    int decided = 0;
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(v.view, 0, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(v.view->rqz.credits[0], 1);
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(v.view, 2, &decided), 1);
    EXPECT_EQ(v.view->rqz.credits[0], 0);
    EXPECT_EQ(v.view->rqz.credits[1], 0);
}

TEST(RqzStartupKeyboard, AmigaEntranceSoundPlaysOnTheFirstReturnOnly) {
    // The entrance sound is sound 1, graphics item 672: a two-byte header,
    // then signed samples played at frequency value 112.
    const rqztest::Bytes item{0x00, 0x07, 0x0A, 0xEC, 0x1E, 0xD8, 0x32};
    const rqztest::Bytes file = rqztest::amiga_file(720, {{0, rqztest::Bytes(900, 0x11)}, {672, item}});
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, std::string(file.begin(), file.end())));

    // Declared after dir, so the view is shut down before the destructor of dir runs.
    RqzView v(11);
    // The constructor of RqzView makes the profile, so the path can be filled in only now, and it
    // must be there before the Return that plays the sound.
    std::snprintf(v.view->rqz.boot_profile->graphics_path, sizeof v.view->rqz.boot_profile->graphics_path, "%s",
                  path.c_str());
    v.view->rqz.entrance_stage = 1;
    // A reference, not a copy, so the checks below see each later play and also the clearing.
    const M11AmigaSamplePlay &played = v.view->audio.amiga_sample_play;
    EXPECT_EQ(M11_GameView_HandleInput(v.view, 5), 0);
    EXPECT_EQ(played.played, 0) << "a token that does not open the door is silent";

    ASSERT_EQ(M11_GameView_HandleInput(v.view, 9), 1);
    EXPECT_EQ(played.played, 1);
    // The item has seven bytes; less the two-byte header, five samples remain.
    EXPECT_EQ(played.length, 5) << "the item's samples after its header";
    EXPECT_EQ(played.frequency_or_period, 112);
    EXPECT_EQ(played.volume, 64);

    // The record keeps the last play; clear it so a second play would show.
    std::memset(&v.view->audio.amiga_sample_play, 0, sizeof v.view->audio.amiga_sample_play);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, 9), 0);
    EXPECT_EQ(played.played, 0) << "the door already moves: no second sound";
    EXPECT_EQ(played.length, 0);
}

TEST(RqzStartupKeyboard, AtariStTitleSkipsOnlyInBootProbes) {
    // The title takes Return with or without a boot probe, so decided is 1 both times. Only in the
    // probe does it skip: the 40 vblanks waited go into vblank_count, the remainder is cleared and
    // the count starts running.
    RqzView v(3);
    v.view->rqz.title_stage = 1;
    v.view->rqz.waited_vblanks = 40;
    int decided = 0;
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(v.view, 9, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(v.view->rqz.vblank_count, 0u);
    M11_GameView_SetBootProbeMode(v.view, 1);
    // A remainder other than zero makes both outcomes visible: Down must leave the 300 alone, and
    // the skip must clear it.
    v.view->rqz.vblank_remainder = 300;
    // Another key is held by the title (the game waits behind it) but is not
    // the skip, also in a boot probe.
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(v.view, M12_MENU_INPUT_DOWN, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(v.view->rqz.vblank_count, 0u);
    EXPECT_EQ(v.view->rqz.vblank_remainder, 300);
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(v.view, 9, &decided), 0) << "no runtime takes over yet";
    EXPECT_EQ(v.view->rqz.vblank_count, 40u);
    EXPECT_EQ(v.view->rqz.vblank_remainder, 0);
    EXPECT_EQ(v.view->rqz.vblank_running, 1);
}

TEST(RqzSourceKeyboard, FreezeDiskMenuAndRestTakeTheirKeys) {
    RqzView v(4);
    M11GameView *view = v.view;
    // Frozen: only the freeze key itself answers.
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_FREEZE), 1);
    EXPECT_EQ(view->rqz_frozen, 1);
    EXPECT_STREQ(view->status_message, "FROZEN");
    // Apart from the step, these tokens would open the inventory, start a rest or open the disk
    // menu. The flags checked after the loop show that none of them took effect behind the freeze.
    for (uint32_t token : {M12_MENU_INPUT_CHAMPION_1, M12_MENU_INPUT_REST, M12_MENU_INPUT_DISK_MENU,
                           M12_MENU_INPUT_UP}) {
        EXPECT_EQ(M11_GameView_HandleInput(view, token), 0) << token;
    }
    EXPECT_EQ(view->inventory_open, 0);
    EXPECT_EQ(view->resting, 0);
    EXPECT_EQ(view->rqz_disk_menu_open, 0);
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_FREEZE), 1);
    EXPECT_EQ(view->rqz_frozen, 0);
    EXPECT_STREQ(view->status_message, "UNFROZEN");

    // The disk menu ignores R; Escape reaches its dialog first.
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_DISK_MENU), 1);
    EXPECT_EQ(view->rqz_disk_menu_open, 1);
    EXPECT_EQ(view->dialog_choice_count, 3);
    EXPECT_STREQ(view->dialog_choices[0], "LOAD SAVED GAME");
    // The same token starts the rest further down, once the menu is closed, so it is the open menu
    // that holds it back here.
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_REST), 0);
    EXPECT_EQ(view->resting, 0);
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->rqz_disk_menu_open, 0);

    // Rest, then only Return wakes.
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(view->resting, 1);
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(view->resting, 1);
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(view->resting, 0);
    EXPECT_STREQ(view->status_message, "PARTY AWAKE");
}

}  // namespace

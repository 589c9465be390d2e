// Title B's start-up in front of the game, on the synthetic Atari ST
// edition's start-up pictures: what each screen does with a key or a press
// through the view's own input, the QUIT button's way back to the
// launcher, and a start whose pictures do not open going straight into the
// game.
#include "rqz_startup_front_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_view_input_m11.h"
#include "game_view_m11.h"
#include "owned_game_view.h"
#include "pointer_dispatch_m11.h"
#include "rqz_atari_edition.h"
#include "test_support.h"

namespace {

// A view holding a title B profile that entered the game, its graphics
// file the edition's (or none).
void give_profile(M11GameView *view, const std::string &folder, bool pictures) {
    view->kind = M11_GAME_KIND_RQZ;
    view->started = 1;
    std::snprintf(view->game_id, sizeof view->game_id, "rqz");
    auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    rqz_v1_boot_profile_init(p, folder.c_str());
    const std::string path = folder + "/GRAPHICS.DAT";
    if (pictures) ASSERT_TRUE(gktest::write_bytes(path, gktest::rqz_atari_graphics_dat()));
    std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", path.c_str());
    p->variant = 4;
    p->assets_ready = p->graphics_found = pictures ? 1 : 0;
    rqz_v1_boot_startup_assets_resolve_pc34(p);
    view->rqz.boot_profile = p;
    view->rqz.variant = 4;
}

void ticks(M11GameView *view, int n) {
    for (int i = 0; i < n; ++i) M11_GameView_AdvanceIdleTick(view);
}

TEST(RqzStartupFront, EachScreenTakesItsOwnInput) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), true);
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_EQ(v->rqz.startup_active, 1);

    // The title ignores keys and presses; the entrance follows it.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 250, 50, M11_POINTER_PRIMARY), 0);
    ticks(v.get(), 101);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_TITLE);
    EXPECT_EQ(m11_rqz_front_title_frame(v.get()), 101);
    ticks(v.get(), 1);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);

    const struct {
        const char *name;
        int32_t x, y, buttons;
        int result;
        int32_t screen;
    } presses[] = {
        {"a move without a button", 250, 50, 0, 0, M11_RQZ_FRONT_ENTRANCE},
        {"the right button on the door", 250, 50, M11_POINTER_SECONDARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"outside every button", 20, 20, M11_POINTER_PRIMARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"RESUME without a save", 260, 80, M11_POINTER_PRIMARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"credits", 260, 190, M11_POINTER_PRIMARY, 1, M11_RQZ_FRONT_CREDITS},
        {"any press leaves the credits", 10, 10, M11_POINTER_SECONDARY, 1, M11_RQZ_FRONT_ENTRANCE},
        {"QUIT goes back to the launcher", 260, 115, M11_POINTER_PRIMARY, 2, M11_RQZ_FRONT_ENTRANCE},
    };
    for (const auto &p : presses) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), p.x, p.y, p.buttons), p.result);
        EXPECT_EQ(m11_rqz_front_screen(v.get()), p.screen);
        EXPECT_EQ(v->launcher_return_requested, p.result == 2 ? 1 : 0);
    }
    // Credits, dismissed by a key; then the door by Return.
    ASSERT_EQ(M11_GameView_HandlePointerButton(v.get(), 260, 190, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    // The doors take nothing; 30 more steps open them, the hand-over
    // frame is the first HUD frame and the game runs with it.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 0);
    ticks(v.get(), 30);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    ticks(v.get(), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_HUD);
    EXPECT_EQ(v->rqz.startup_active, 0);
    ticks(v.get(), 1);
    EXPECT_EQ(v->rqz.front, nullptr);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), 0);
}

// Without its pictures the start-up does not begin: the view holds no
// start-up and the game the launch entered runs.
TEST(RqzStartupFront, PicturesThatDoNotOpenLeaveTheGameRunning) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), false);
    EXPECT_EQ(m11_rqz_front_begin(v.get()), 0);
    EXPECT_EQ(v->rqz.front, nullptr);
    EXPECT_EQ(v->rqz.startup_active, 0);
    EXPECT_EQ(m11_rqz_front_tick(v.get()), -1);
    int decided = 1;
    EXPECT_EQ(m11_rqz_front_key(v.get(), M12_MENU_INPUT_ACCEPT, &decided), 0);
    EXPECT_EQ(decided, 0);
}

}  // namespace

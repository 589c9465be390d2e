// Title E's gameplay pointer: the pointer placed inside the engine's view
// rectangle, and presses outside it that nothing takes.
#include "gameview/title_pointer_routes_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "zorva/world/zorva_engine.h"

namespace {

struct ZorvaView {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    // The engine record is large: on the heap, as the program keeps it.
    std::unique_ptr<ZorvaEngine> engine_holder = std::make_unique<ZorvaEngine>();
    ZorvaEngine &engine = *engine_holder;
    ZorvaView() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_ZORVA;
        view->zorva.screen_state = M11_ZORVA_SCREEN_DUNGEON;
        const int32_t rect[4] = {16, 16, 304, 210};  // the bottom is cut at 200
        std::memcpy(view->zorva.pointer_rect, rect, sizeof rect);
    }
    ~ZorvaView() { M11_GameView_Shutdown(view); }
};

TEST(ZorvaGameplayPointer, OutsideTheViewRectangleASecondaryPressDoesNothing) {
    ZorvaView v;
    v.view->zorva_engine = &v.engine;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 5, 5, M11_POINTER_SECONDARY), 0);
    EXPECT_EQ(v.view->zorva.pointer_moved, 0);
    // Without an engine no point is the view's.
    v.view->zorva_engine = nullptr;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 100, 100, M11_POINTER_SECONDARY), 0);
    EXPECT_EQ(v.view->zorva.pointer_moved, 0);
}

TEST(ZorvaGameplayPointer, InsideTheViewRectangleThePointerIsPlaced) {
    ZorvaView v;
    v.view->zorva_engine = &v.engine;
    v.view->zorva.pointer_mode = 1;
    EXPECT_EQ(m11_zorva_handle_gameplay_pointer(v.view, 100, 120, M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v.view->zorva.pointer_x, 100);
    EXPECT_EQ(v.view->zorva.pointer_y, 120);
    EXPECT_EQ(v.view->zorva.pointer_moved, 1);
    // Row 200 lies below the picture, whatever the rectangle says.
    v.view->zorva.pointer_moved = 0;
    EXPECT_EQ(m11_zorva_handle_gameplay_pointer(v.view, 100, 200, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(v.view->zorva.pointer_moved, 0);
    // With the pointer mode off the press goes on to the movement pad, which
    // needs a game running.
    v.view->zorva.pointer_mode = 0;
    EXPECT_EQ(m11_zorva_handle_gameplay_pointer(v.view, 100, 120, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(v.view->zorva.pointer_moved, 1);
    // A start-up screen takes no gameplay press.
    v.view->zorva.startup_screen = 1;
    v.view->zorva.pointer_moved = 0;
    EXPECT_EQ(m11_zorva_handle_gameplay_pointer(v.view, 100, 120, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(v.view->zorva.pointer_moved, 0);
}

}  // namespace

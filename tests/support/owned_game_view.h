// A game view on the heap, initialised as the program makes one and shut
// down at the end of its scope: for tests that start it themselves.
//
//   gktest::OwnedGameView v;
//   M11_GameView_HandleInput(v.get(), 1);
#pragma once
#include <memory>

#include "gameview/game_view_m11.h"

namespace gktest {

struct OwnedGameView {
    std::unique_ptr<M11GameView> v{new M11GameView{}};
    OwnedGameView() { M11_GameView_Init(v.get()); }
    ~OwnedGameView() { M11_GameView_Shutdown(v.get()); }
    OwnedGameView(const OwnedGameView &) = delete;
    OwnedGameView &operator=(const OwnedGameView &) = delete;
    M11GameView *operator->() { return v.get(); }
    M11GameView *get() { return v.get(); }
};

}  // namespace gktest

// A started title A game view assembled by hand over the standard fixture
// (or a builder variant): the view constructed with M11_GameView_Init, the
// fixture world of TestWorld copied in (its dungeon borrowed), the started
// flag set, kind 2 and game id "tk1"; party at (1,1) facing east, no
// champion until the test adds some. For input and party-command tests
// until a fixture view is started through the launch.
//
//   gktest::HandGameView v;
//   v.add_champion(0, "ALDA");
//   M11_GameView_HandleInput(v.get(), 1);
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "support/test_world.h"

namespace gktest {

struct HandGameView {
    TestWorld tw;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();

    HandGameView() { start(); }
    explicit HandGameView(const DungeonBuilder &variant) : tw(variant) { start(); }
    ~HandGameView() { M11_GameView_Shutdown(view.get()); }
    HandGameView(const HandGameView &) = delete;
    HandGameView &operator=(const HandGameView &) = delete;

    M11GameView *get() { return view.get(); }
    M11GameView *operator->() { return view.get(); }

    // A present champion with that name (blank-padded) and current health
    // (maximum 60); the first one added leads.
    void add_champion(int slot, const char *name, int health = 50) {
        Tk1Champion &c = view->world.party.champions[slot];
        F0600_CHAMPION_InitEmpty_Compat(&c);
        c.present = 1;
        std::memset(c.name, ' ', sizeof c.name);
        std::memcpy(c.name, name, std::strlen(name) < sizeof c.name ? std::strlen(name) : sizeof c.name);
        c.health[0] = (uint16_t)health;
        c.health[1] = 60;
        if (view->world.party.champion_count <= slot) view->world.party.champion_count = slot + 1;
        if (view->world.party.leader < 0) view->world.party.leader = slot;
    }

private:
    void start() {
        std::memset(view.get(), 0, sizeof *view);
        M11_GameView_Init(view.get());
        view->world = tw.w();
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        std::strcpy(view->game_id, "tk1");
    }
};

}  // namespace gktest

// A title A game view assembled by hand for the game-view tests, until a
// view can be started from the fixture through a launch: an initialised
// view on the heap, marked started as title A (game id "tk1", kind 2), whose
// world is a TestWorld's (the standard fixture, party at (1,1) facing east,
// no champion; the dungeon borrowed from the TestWorld, which this record
// keeps). `add_champion` puts a simple champion into a party slot.
//
//   gktest::TestGameView tv;
//   ASSERT_EQ(tv.ok(), 1);
//   M11GameView &v = tv.v();
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "game_view_m11.h"
#include "test_world.h"

namespace gktest {

struct TestGameView {
    TestWorld tw;
    std::unique_ptr<M11GameView> view{new M11GameView{}};

    explicit TestGameView(uint32_t seed = 1) : tw(seed) { attach(); }
    // A variant of the fixture: the test changes the builder first.
    explicit TestGameView(const DungeonBuilder &variant) : tw(variant) { attach(); }
    ~TestGameView() {
        // The dungeon belongs to the TestWorld: the view must not free it.
        view->world.dungeon_header = nullptr;
        view->world.dungeon_things = nullptr;
        view->world.dungeon_baseline = nullptr;
        M11_GameView_Shutdown(view.get());
    }
    TestGameView(const TestGameView &) = delete;
    TestGameView &operator=(const TestGameView &) = delete;

    int ok() const { return tw.ok(); }
    M11GameView &v() { return *view; }

    // A present champion in `slot` with the given name (blank-padded) and
    // vitals; it becomes the leader when the party had none.
    Tk1Champion &add_champion(int slot, const char *name, uint16_t health = 50,
                              uint16_t stamina = 60, uint16_t mana = 10) {
        Tk1Party &party = view->world.party;
        Tk1Champion &c = party.champions[slot];
        F0600_CHAMPION_InitEmpty_Compat(&c);
        c.identity = slot;
        std::memset(c.name, ' ', sizeof c.name);
        std::memcpy(c.name, name, std::min(std::strlen(name), sizeof c.name));
        c.present = 1;
        c.health[0] = health;
        c.health[1] = health;
        c.stamina[0] = stamina;
        c.stamina[1] = stamina;
        c.mana[0] = mana;
        c.mana[1] = mana;
        c.facing = static_cast<uint8_t>(party.direction);
        c.cell = static_cast<uint8_t>(slot);
        if (party.champion_count <= slot) party.champion_count = slot + 1;
        if (party.leader < 0) party.leader = slot;
        return c;
    }

private:
    void attach() {
        M11_GameView_Init(view.get());
        if (!tw.ok()) return;
        view->world = tw.w();
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        std::snprintf(view->game_id, sizeof view->game_id, "%s", "tk1");
    }
};

}  // namespace gktest

// A title A world assembled by hand for rule tests, until worlds are built
// from a dungeon file: a default world (F0881) over the standard fixture's
// loaded header and things, borrowed (never freed by the world), with the
// party placed on the fixture's start square and no champion yet. The world
// keeps a copy of the dungeon as built (held by the TestWorld, so copies of
// the record never free it), as a constructor leaves it.
//
//   gktest::TestWorld tw;           // or TestWorld tw(builder) for a variant
//   ASSERT_EQ(tw.ok(), 1);
//   Tk1World &w = tw.w();
//
// The record is large (well over 100 KB): it lives on the heap, never on the
// stack, so several of them fit in one test under the address sanitizer.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_world.h"

namespace gktest {

struct TestWorld {
    StandardDungeon s = make_standard_dungeon();
    LoadedDungeon d;
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> world{F0880_WORLD_AllocDefault_Compat(),
                                                          [](Tk1World *w) {
                                                              if (w) {
                                                                  F0883_WORLD_Free_Compat(w);
                                                                  std::free(w);
                                                              }
                                                          }};
    std::unique_ptr<Tk1DungeonBaseline, void (*)(Tk1DungeonBaseline *)> baseline{
        nullptr, tk1_world_free_dungeon_baseline};
    int init = 0;

    explicit TestWorld(uint32_t seed = 1) : d(s.builder) { attach(seed); }
    // A variant of the fixture: the test changes the builder first.
    explicit TestWorld(const DungeonBuilder &variant, uint32_t seed = 1) : d(variant) {
        attach(seed);
    }
    TestWorld(const TestWorld &) = delete;
    TestWorld &operator=(const TestWorld &) = delete;

    int ok() const { return world && d.ok == 1 && init == 1; }
    Tk1World &w() { return *world; }

private:
    void attach(uint32_t seed) {
        if (!world) return;
        init = F0881_WORLD_InitDefault_Compat(world.get(), seed);
        world->dungeon_header = &d.h;
        world->dungeon_things = &d.t;
        world->current_map = 0;
        world->party.map = 0;
        world->party.x = StandardDungeon::kStartX;
        world->party.y = StandardDungeon::kStartY;
        world->party.direction = StandardDungeon::kStartDirection;
        if (init == 1 && tk1_world_capture_dungeon_baseline(world.get()) == 1) {
            baseline.reset(world->dungeon_baseline);
            world->owns_dungeon_baseline = 0;
        } else {
            init = 0;
        }
    }
};

}  // namespace gktest

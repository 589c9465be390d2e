// A title A world built from a dungeon file by the game's own constructor
// (F0882), owning its dungeon as the game's world does; the standard fixture
// unless the test passes a variant. Freed at the end of the scope.
//
//   gktest::OwnedWorld a;            // or OwnedWorld a(builder)
//   ASSERT_EQ(a.ok, 1);
//   use a.w
//
// Unlike TestWorld (test_world.h), which borrows a loaded dungeon, this is
// the world a save is loaded into or exported from.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/dungeon_builder.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace gktest {

struct OwnedWorld {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    int ok = 0;  // the constructor's answer
    explicit OwnedWorld(const DungeonBuilder &b = make_standard_dungeon().builder) {
        const std::vector<uint8_t> body = b.with_checksum();
        ok = w && F0882_WORLD_InitFromDungeonDatBuffer_Compat(body.data(), body.size(), 7, w);
    }
    ~OwnedWorld() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
    OwnedWorld(const OwnedWorld &) = delete;
    OwnedWorld &operator=(const OwnedWorld &) = delete;
};

}  // namespace gktest

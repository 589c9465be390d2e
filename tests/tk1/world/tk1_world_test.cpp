// Releasing a world's dungeon: an owned one is freed (the sanitizer build's
// leak check fails otherwise), a borrowed one is only forgotten.
#include "tk1_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "dungeon_builder.h"
#include "loaded_dungeon.h"

namespace {

std::vector<uint8_t> small_dungeon() {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.place(b.add_junk({.type = 29}), m, 1, 1);
    return b.with_checksum();
}

TEST(WorldFree, ReleasesAnOwnedDungeonAndForgetsABorrowedOne) {
    const std::vector<uint8_t> bytes = small_dungeon();
    Tk1World world{};
    auto *header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto *things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), header, things), 1);
    world.dungeon_header = header;
    world.dungeon_things = things;
    world.owns_dungeon = 1;
    world.tick = 9;
    F0883_WORLD_Free_Compat(&world);
    EXPECT_EQ(world.dungeon_header, nullptr);
    EXPECT_EQ(world.dungeon_things, nullptr);
    EXPECT_EQ(world.owns_dungeon, 0u);
    EXPECT_EQ(world.tick, 9u);

    gktest::LoadedDungeon d(bytes);
    ASSERT_EQ(d.ok, 1);
    world.dungeon_header = &d.h;
    world.dungeon_things = &d.t;
    F0883_WORLD_Free_Compat(&world);
    EXPECT_EQ(world.dungeon_header, nullptr);
    EXPECT_EQ(d.h.header_loaded, 1u);  // still the borrower's
    EXPECT_EQ(d.t.junk_count, 1);
    F0883_WORLD_Free_Compat(nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "tk2_dungeon_writer.h"
#include "tk2_v1_new_game_world.h"

namespace {

// Map 0 of 7 x 7 floors with teleporters at the given squares, each leading
// to the same square of map 1, whose teleporter leads back.
std::vector<uint8_t> hall(const std::vector<std::pair<int, int>> &teleporters) {
    gktest::Tk2DungeonWriter w;
    for (int m = 0; m < 2; ++m) {
        w.add_map({.width = 7, .height = 7, .level = m});
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
    }
    for (auto [x, y] : teleporters) {
        for (int m = 0; m < 2; ++m) {
            w.set_square(m, x, y, gktest::kTk2Teleporter);
            const uint16_t word = (uint16_t)(x | y << 5 | (m + 1) << 14);
            w.place(
                w.add_record_bytes(1, {(uint8_t)word, (uint8_t)(word >> 8), 0, (uint8_t)(1 - m)}),
                m, x, y);
            w.place(w.add_record(3, {0x27, 0, 0}), m, x, y);
        }
    }
    w.set_party(3, 3, 0);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

}  // namespace

TEST(Tk2StartArea, PlacementBesideTheEntrance) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> teleporters;
        int detour, arrival;
        int far_x, far_y;
    } cases[] = {
        {"on the teleporter", {{3, 3}}, 0xFF, 1, 3, 3},
        {"north first", {{4, 3}, {3, 2}}, 0, 1, 3, 2},
        {"east before south", {{3, 4}, {4, 3}}, 1, 1, 4, 3},
        {"south before west", {{2, 3}, {3, 4}}, 2, 1, 3, 4},
        {"west", {{2, 3}}, 3, 1, 2, 3},
        {"diagonal does not count", {{4, 4}}, 0xFF, 0, 0, 0},
    };
    for (const Case &c : cases) {
        auto w = std::make_unique<Tk2NewGameWorld>();
        tk2_v1_game_load_world_owner_begin(w.get());
        const std::vector<uint8_t> image = hall(c.teleporters);
        ASSERT_EQ(tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()), 0);
        w->party_map = 0;
        w->party_x = 3;
        w->party_y = 3;
        w->facing = 1;
        ASSERT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 1) << c.name;
        EXPECT_EQ(w->detour_side, c.detour) << c.name;
        EXPECT_EQ(w->arrival, c.arrival) << c.name;
        EXPECT_EQ(w->arrival_valid, c.arrival) << c.name;
        EXPECT_EQ(w->map_change.valid, 1);
        EXPECT_EQ(w->map_change.pending, -1);
        if (c.arrival) {
            EXPECT_EQ(w->arrival_map, 1) << c.name;
            // On the teleporter the party comes out on its far end; beside
            // it, on a square beside the far end.
            const int distance =
                std::abs(w->arrival_x - c.far_x) + std::abs(w->arrival_y - c.far_y);
            EXPECT_EQ(distance, c.detour == 0xFF ? 0 : 1) << c.name;
            EXPECT_LE(w->arrival_facing, 3);
        } else {
            EXPECT_EQ(w->arrival_map, -1) << c.name;
        }
        tk2_v1_game_load_world_owner_free(w.get());
    }

    // A party outside the dungeon's maps or facing outside 0-3 is refused.
    auto w = std::make_unique<Tk2NewGameWorld>();
    tk2_v1_game_load_world_owner_begin(w.get());
    const std::vector<uint8_t> image = hall({});
    ASSERT_EQ(tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()), 0);
    w->party_map = 2;
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 0);
    w->party_map = 0;
    w->facing = 4;
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 0);
    uint8_t detail[5];
    EXPECT_EQ(tk2_v1_game_load_owner_get_teleporter_detail(w.get(), 0, -1, 0, detail), 0);
    EXPECT_EQ(tk2_v1_game_load_owner_get_teleporter_detail(w.get(), 0, 3, 3, detail), 0);
    tk2_v1_game_load_world_owner_free(w.get());
}

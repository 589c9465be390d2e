/*
 * Checks the world steps that run after a dungeon is loaded and before a champion is chosen: where
 * a party on or beside a teleporter arrives, the ornament lists and weather pattern of its map,
 * and the lists of records on that map. Each test builds a dungeon image in memory, loads it into
 * a fresh world and sets by hand the fields the step under test reads. The preselection steps
 * answer 1 or 0 and build on each other: local graphics need context_done, the map lists need the
 * local graphics, and the possessions need the creature list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/world/tk2_v1_new_game_world.h"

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
            // The word packs x into bits 0-4, y from bit 5 and m + 1 from bit 14. For square (3,
            // 3) on map 0 that is 3 + 96 + 16384 = 0x4063, stored low byte first as 0x63, 0x40.
            // The last byte of the record, 1 - m, is the other map.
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
    // Sides are tried as 0 north, 1 east, 2 south, 3 west, and the first with a teleporter wins
    // whatever the order of the list: {4, 3} is listed first in the second case, yet side 0 is
    // expected. 0xFF means no side was taken, either because the party already stands on the
    // teleporter (arrival 1) or because none was found (arrival 0).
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
        // The facing stays 1 in every case while the expected sides differ, so the sides are
        // compass directions and not relative to the party.
        w->facing = 1;
        ASSERT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 1) << c.name;
        EXPECT_EQ(w->detour_side, c.detour) << c.name;
        EXPECT_EQ(w->arrival, c.arrival) << c.name;
        EXPECT_EQ(w->arrival_valid, c.arrival) << c.name;
        // The map-change record becomes valid with or without an arrival, and pending is -1 in
        // both situations.
        EXPECT_EQ(w->map_change.valid, 1);
        EXPECT_EQ(w->map_change.pending, -1);
        if (c.arrival) {
            EXPECT_EQ(w->arrival_map, 1) << c.name;
            // On the teleporter the party comes out on its far end; beside
            // it, on a square beside the far end.
            const int distance =
                std::abs(w->arrival_x - c.far_x) + std::abs(w->arrival_y - c.far_y);
            // A sum of 1 accepts each of the four neighbours of the far end. In the north case the
            // far end is (3, 2), so (3, 1), (2, 2), (4, 2) and (3, 3) would all pass.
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
    // The hall has maps 0 and 1, so 2 is the first number past them. It goes back to 0 before the
    // facing is spoiled, so the second refusal is not caused by the map.
    w->party_map = 2;
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 0);
    w->party_map = 0;
    w->facing = 4;
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()), 0);
    uint8_t detail[5];
    // A column of -1 lies off the map. Square (3, 3) lies on it but is plain floor, because this
    // hall was built without teleporters.
    EXPECT_EQ(tk2_v1_game_load_owner_get_teleporter_detail(w.get(), 0, -1, 0, detail), 0);
    EXPECT_EQ(tk2_v1_game_load_owner_get_teleporter_detail(w.get(), 0, 3, 3, detail), 0);
    tk2_v1_game_load_world_owner_free(w.get());
}

TEST(Tk2StartArea, LocalGraphicsAndWeatherZone) {
    gktest::Tk2DungeonWriter writer;
    writer.add_map({.width = 3,
                    .height = 3,
                    .style = 2,
                    .wall_ornaments = {4, 9},
                    .floor_ornaments = {1},
                    .door_ornaments = {7, 8, 6}});
    writer.add_map({.width = 3, .height = 3, .style = 5});
    writer.set_square(0, 1, 1, gktest::kTk2Floor);
    writer.set_party(1, 1, 0);
    const std::vector<uint8_t> image = writer.bytes(gktest::Tk2DungeonLayout::Plain);
    gktest::Tk2GraphicsWriter g(5, false);
    // The second argument matches a map's style: map 0 has style 2 and gets pattern 3, map 1 has
    // style 5 and gets 5. Counted from 0, five patterns end at 4, so 5 is the first value refused.
    g.add_word(8, 2, 102, 3);
    g.add_word(8, 5, 102, 5);  // beyond the five patterns
    const std::vector<uint8_t> graphics = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, graphics.data(), graphics.size()), 0);

    int zone = -1;
    EXPECT_EQ(tk2_v1_game_load_weather_zone(nullptr, &loader, 0, &zone), 0);
    // Map 1 appears twice to show that its bad zone value matters only while the weather is on.
    // The last case keeps the weather off, so its refusal comes from context_done and not from a
    // zone.
    struct Case {
        const char *name;
        int map, weather_on, context_done;
        int answer, pattern;
    } cases[] = {
        {"weather takes the zone", 0, 1, 1, 1, 3},
        {"no weather, no zone needed", 1, 0, 1, 1, 0},
        {"a zone beyond the patterns", 1, 1, 1, 0, 0},
        {"before the position", 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        auto w = std::make_unique<Tk2NewGameWorld>();
        tk2_v1_game_load_world_owner_begin(w.get());
        ASSERT_EQ(tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()), 0);
        // All cases point to the same loader, so freeing a world must leave it usable; it is
        // released once, after the loop.
        w->graphics = &loader;
        w->party_map = c.map;
        w->weather_on = c.weather_on;
        w->context_done = c.context_done;
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w.get()),
                  c.answer)
            << c.name;
        // A refused zone leaves the pattern at 0 and does not store the bad value 5.
        EXPECT_EQ(w->weather.pattern, c.pattern) << c.name;
        EXPECT_EQ(w->local_graphics_done, c.answer) << c.name;
        if (c.answer && c.map == 0) {
            EXPECT_EQ(w->wall_count, 2);
            EXPECT_EQ(w->wall_list[1], 9);
            EXPECT_EQ(w->floor_count, 1);
            EXPECT_EQ(w->door_count, 3);
            EXPECT_EQ(w->door_list[2], 6);
            EXPECT_NE(w->local_graphics_check, 0u);
            EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w.get()),
                      0)
                << "only once";
        }
        tk2_v1_game_load_world_owner_free(w.get());
    }
    tk2_v1_asset_loader_free(&loader);
}

TEST(Tk2StartArea, StartMapLists) {
    gktest::Tk2DungeonWriter writer;
    writer.add_map({.width = 4, .height = 4});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) writer.set_square(0, x, y, gktest::kTk2Floor);
    writer.set_square(0, 1, 1, gktest::kTk2Door, 2);
    writer.place(writer.add_record(0, {0x0003}), 0, 1, 1);
    const uint16_t sword = writer.add_record(5, {0x0001});
    const uint16_t creature = writer.add_record(4, {sword, 7, 0, 0, 0, 0, 0});
    // The first word of a record is its next link. With 0xFFFE there the chain ends after the
    // sword, so walking the creature's possessions finds exactly one item.
    writer.record_words(sword)[0] = 0xFFFE;
    writer.place(creature, 0, 2, 2);
    writer.place(writer.add_record(4, {0xFFFE, 8, 0, 0, 0, 0, 0}), 0, 3, 3);  // no possessions
    writer.set_party(0, 0, 1);
    const std::vector<uint8_t> image = writer.bytes(gktest::Tk2DungeonLayout::Plain);

    auto w = std::make_unique<Tk2NewGameWorld>();
    tk2_v1_game_load_world_owner_begin(w.get());
    ASSERT_EQ(tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()), 0);
    w->party_map = 0;
    // The local graphics step refuses to run without this flag, and every list below waits for
    // that step.
    w->context_done = 1;
    using Step = int (*)(Tk2NewGameWorld *);
    const Step steps[] = {
        tk2_v1_game_load_world_owner_materialize_preselection_map_doors,
        tk2_v1_game_load_world_owner_materialize_preselection_map_objects,
        tk2_v1_game_load_world_owner_materialize_preselection_map_texts,
        tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters,
        tk2_v1_game_load_world_owner_materialize_preselection_map_actuators,
        tk2_v1_game_load_world_owner_materialize_preselection_map_creatures,
    };
    for (Step step : steps) EXPECT_EQ(step(w.get()), 0) << "before the local graphics";
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w.get()),
              0);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w.get()),
              0)
        << "before the creatures";
    // The map has no texts, teleporters or actuators, yet their steps answer 1 too: an empty list
    // is a result, not a failure.
    for (Step step : steps) EXPECT_EQ(step(w.get()), 1);
    for (Step step : steps) EXPECT_EQ(step(w.get()), 0) << "only once";
    EXPECT_EQ(w->lists.doors.h.count, 1);
    EXPECT_EQ(w->lists.doors.e[0].x, 1);
    EXPECT_EQ(w->lists.creatures.h.count, 2);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w.get()),
              1);
    EXPECT_EQ(w->lists.possession_count, 2);
    // Only a link of -1 means no possessions; an ended chain is walked empty.
    for (int i = 0; i < 2; ++i) {
        const Tk2CreatureChainRecord &r = w->lists.possessions[i];
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.has_possessions, 1);
        // The order of the two creatures in the list is not assumed; each entry is recognised by
        // its link. The mask drops the top two bits, so they cannot affect the match.
        const bool armed = (r.creature & 0x3FFF) == (creature & 0x3FFF);
        EXPECT_EQ(r.chain.count, armed ? 1 : 0) << i;
        if (armed) EXPECT_EQ(r.chain.e[0].link & 0x3FFF, sword & 0x3FFF);
    }
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w.get()),
              0);
    tk2_v1_game_load_world_owner_free(w.get());
}

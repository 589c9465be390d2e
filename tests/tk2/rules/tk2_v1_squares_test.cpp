/*
 * Builds small dungeons in memory and compares what the square rules answer with tables worked out
 * by hand. World writes two maps whose teleporters lead to each other, and serializes and loads
 * them in its constructor, so a test finds a finished dungeon. The teleporter rules are asked in
 * two ways, through the loaded dungeon and through plain tile arrays that still look up records in
 * that dungeon. Level lookup, stairs, doors and altars need no dungeon and get their input as
 * arguments. The last test walks every square of a larger dungeon and follows each teleporter it
 * finds.
 */
#include "tk2/rules/tk2_v1_squares.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"

// The class is not simply the tile's top three bits: 0x1F (0), 0x20 (1) and 0x65 (3) all give
// class 1, while 0xC4 (6) gives 5 and 0xE0 (7) gives 4. Within class 2 the low three bits decide:
// 0, 1 and 5 are open, 2, 4 and 7 block.
TEST(Tk2Squares, BlockingTiles) {
    struct Case {
        int tile, blocks, cls;
    } cases[] = {{0x1F, 1, 1}, {0x20, 0, 1}, {0x65, 0, 1}, {0x80, 0, 2}, {0x81, 0, 2},
                 {0x85, 0, 2}, {0x82, 1, 2}, {0x84, 1, 2}, {0x87, 1, 2}, {0xA3, 0, 3},
                 {0xC4, 0, 5}, {0xC1, 0, 5}, {0xC0, 1, 5}, {0xCA, 1, 5}, {0xE0, 1, 4}};
    for (const Case &c : cases) {
        Tk2BlockResult r;
        EXPECT_EQ(tk2_v1_wmproject_is_tile_blocked(c.tile, &r), c.blocks) << c.tile;
        EXPECT_EQ(r.block_class, c.cls) << c.tile;
    }
}

namespace {

// Packs x into bits 0-4, y into bits 5-9 and top into bits 14-15. For (2, 2, 1) that is 2 | 64 |
// 0x4000 = 0x4042, which the record stores low byte first as 0x42, 0x40.
uint16_t teleporter_word(int fx, int fy, int top) { return (uint16_t)(fx | fy << 5 | top << 14); }

// Two maps of 5 x 4. Map 0: teleporters 0 (1, 1) and 1 (2, 1), paired
// (tile bit 3), leading to map 1's teleporters 2 (1, 2) and 3 (2, 2); each
// followed by a type-0x27 actuator. Map 0 (3, 1): teleporter 4 without the
// actuator. No doors, so teleporter records are the first with records.
struct World {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        for (int m = 0; m < 2; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = 5;
            spec.height = 4;
            spec.level = m;
            w.add_map(spec);
            for (int x = 0; x < 5; ++x) w.set_square(m, x, 0, 1);
        }
        w.set_party(0, 0, 0);
        // Records are numbered in the order of these calls, and the tile array test names them by
        // those numbers, so a new teleporter belongs after the existing ones. The actuator is
        // placed second so that it follows the teleporter in the square's chain.
        auto teleporter = [&](int map, int x, int y, int fx, int fy, int fmap, int top,
                              bool arrival, int low) {
            w.set_square(map, x, y, 5, (uint8_t)low);
            const uint16_t word = teleporter_word(fx, fy, top);
            w.place(w.add_record_bytes(1, {(uint8_t)word, (uint8_t)(word >> 8), 0, (uint8_t)fmap}),
                    map, x, y);
            if (arrival) w.place(w.add_record(3, {0x27, 0, 0}), map, x, y);
        };
        // Each of the four has its own top value, 0 to 3, so an expected turn also shows which
        // record was read.
        teleporter(0, 1, 1, 1, 2, 1, 0, true, 8);
        teleporter(0, 2, 1, 2, 2, 1, 1, true, 8);
        teleporter(1, 1, 2, 1, 1, 0, 2, true, 0);
        teleporter(1, 2, 2, 2, 1, 0, 3, true, 0);
        teleporter(0, 3, 1, 0, 0, 1, 0, false, 0);
        // The bytes are taken here, so squares and records have to be set before this line to
        // reach the loaded dungeon.
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    Tk2Dungeon *d() const { return loaded->get(); }
};

}  // namespace

TEST(Tk2Squares, TeleportersInTheDungeon) {
    World world;
    ASSERT_TRUE(world.loaded->ok);
    int32_t link = 0, turn = 0;
    // The expected turn is ((top + 2) & 3) + 1: top 0 gives 3, 1 gives 4, 2 gives 1 and 3 gives 2.
    // The fifth case follows one that left turn at 2, so its 0 must have been written by the call.
    // The last two ask for a square of another type and one outside the 5 x 4 map.
    struct Case {
        int map, x, y, answer, turn;
    } cases[] = {{0, 1, 1, 1, 3}, {0, 2, 1, 1, 4}, {1, 1, 2, 1, 1}, {1, 2, 2, 1, 2},
                 {0, 3, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 9, 9, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x * 10 + c.y + c.map * 100);
        EXPECT_EQ(
            tk2_v1_wmproject_query_0cee_0897_dungeon(world.d(), c.map, c.x, c.y, &link, &turn),
            c.answer);
        EXPECT_EQ(turn, c.turn);
    }
    Tk2TeleporterDetail detail;
    ASSERT_EQ(tk2_v1_wmproject_get_teleporter_detail_dungeon(world.d(), 0, 2, 1, &detail), 1);
    // The detail counts from 0 where the query counts from 1: this square's turn 4 becomes 3, and
    // the far square's turn 2 becomes 1.
    EXPECT_EQ(detail.source_turn, 3);
    EXPECT_EQ(detail.target_turn, 1);  // the far square's own code
    EXPECT_EQ(detail.far_x, 2);
    EXPECT_EQ(detail.far_y, 2);
    EXPECT_EQ(detail.far_map, 1);
    EXPECT_EQ(tk2_v1_wmproject_get_teleporter_detail_dungeon(world.d(), 0, 3, 1, &detail), 0);

    // The pair: the neighbour's far square lies beside this one's.
    EXPECT_EQ(tk2_v1_wmproject_d283_dungeon(world.d(), 0, 1, 1),
              tk2_v1_dungeon_get_first_thing(world.d(), 0, 1, 1));
    EXPECT_EQ(tk2_v1_wmproject_d283_dungeon(world.d(), 1, 1, 2), -1);  // tile bit 3 clear
    EXPECT_EQ(tk2_v1_wmproject_d283_dungeon(world.d(), 0, 9, 1), -1);
}

TEST(Tk2Squares, TeleportersInTileArrays) {
    World world;
    // Map 0 as an array whose tiles name teleporter records 0 and 1 by their
    // low bits, and map 1 with 2 and 3; 31 names no record.
    std::vector<uint8_t> near(5 * 4, 0x20), far(5 * 4, 0x20);
    // Tiles are stored column by column, so (x, y) is at x * 4 + y with 4 as the height. 0xA0 is
    // type 5 in the top three bits with record number 0 below it; 0xBF has 31 there.
    near[1 * 4 + 1] = 0xA0;
    near[2 * 4 + 1] = 0xA1;
    near[3 * 4 + 1] = 0xBF;
    far[1 * 4 + 2] = 0xA2;
    far[2 * 4 + 2] = 0xA3;
    const Tk2TileArray tiles{near.data(), 5, 4};
    int32_t link = 0, turn = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_0897(1, 1, &tiles, world.d(), &link, &turn), 1);
    // The link carries the record's category, 1, from bit 10 up and the record number below it.
    EXPECT_EQ(link, 1 << 10 | 0);
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_0897(3, 1, &tiles, world.d(), &link, &turn), 0);
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_0897(7, 1, &tiles, world.d(), &link, &turn), 0);
    Tk2TeleporterDetail detail;
    // The far array comes without a Tk2TileArray, so its size is packed into one argument, height
    // 4 in the upper half and width 5 in the lower.
    ASSERT_EQ(tk2_v1_wmproject_get_teleporter_detail(2, 1, &tiles, world.d(), 0, far.data(),
                                                     4 << 16 | 5, &detail),
              1);
    EXPECT_EQ(detail.source_turn, 3);
    EXPECT_EQ(detail.target_turn, 2);  // the source code - 2, as the original has it
    // With a far size of 0 no square can lie inside the far map, so the same request is refused.
    EXPECT_EQ(
        tk2_v1_wmproject_get_teleporter_detail(2, 1, &tiles, world.d(), 0, far.data(), 0, &detail),
        0);

    // North of (1, 1) is open; south of (1, 2) a wall; a creature of size
    // code 254 never moves.
    std::vector<uint8_t> open(near);
    open[1 * 4 + 3] = 0x00;
    const Tk2TileArray open_tiles{open.data(), 5, 4};
    EXPECT_EQ(tk2_v1_wmproject_is_creature_movable_there(1, 1, 0, 0x1000, 1, &open_tiles, world.d(),
                                                         0, far.data(), 4 << 16 | 5, nullptr),
              1);
    EXPECT_EQ(tk2_v1_wmproject_is_creature_movable_there(1, 2, 2, 0x1000, 1, &open_tiles, world.d(),
                                                         0, far.data(), 4 << 16 | 5, nullptr),
              0);
    // The same move as the first, which was allowed; just the size code differs.
    EXPECT_EQ(
        tk2_v1_wmproject_is_creature_movable_there(1, 1, 0, 0x1000, 254, &open_tiles, world.d(), 0,
                                                   far.data(), 4 << 16 | 5, nullptr),
        0);
}

TEST(Tk2Squares, LevelsStairsAndDoors) {
    // Map 0 at offset (0, 0) of 10 x 10; map 1 at (20, 0) of 5 x 5, closed
    // teleporter kind; map 2 at (20, 0) of 5 x 5.
    Tk2LevelDescriptor lv[3] = {
        {0, 0, 0, 0, 9, 9, 1, 0}, {1, 1, 20, 0, 4, 4, 5, 1}, {2, 1, 20, 0, 4, 4, 1, 0}};
    const uint8_t candidates[3] = {1, 2, 255};
    // A map also matches one square beyond its edge: x 19 becomes -1 and x 25 becomes 5 on a map
    // whose own columns are 0 to 4. Two squares away, at 18, or beyond that border, at 26, nothing
    // matches.
    struct Case {
        int x, y, map;
        int rx, ry, next;
    } cases[] = {{19, 2, 2, -1, 2, 2},
                 {20, 0, 2, 0, 0, 2},
                 {25, 5, 2, 5, 5, 2},
                 {26, 2, -1, 0, 0, 0},
                 {18, 2, -1, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        // Starting next at -5 shows that the call writes 0 there even when no map is found.
        int32_t x = c.x, y = c.y, next = -5;
        EXPECT_EQ(tk2_v1_wmproject_locate_other_level(lv, 3, 0, 0, &x, &y, candidates, 3, 0, &next),
                  c.map);
        if (c.map >= 0) {
            EXPECT_EQ(x, c.rx);
            EXPECT_EQ(y, c.ry);
        }
        EXPECT_EQ(next, c.next);
    }
    EXPECT_EQ(tk2_v1_wmproject_map_3bf83(4, 0, 0, 0, 0, 0, 0, 5, 5), 1);
    EXPECT_EQ(tk2_v1_wmproject_map_3bf83(5, 0, 0, 0, 0, 0, 0, 5, 5), 0);

    // Stairs arrival: tiles by position.
    struct Stairs {
        int own, beside, facing;
    } stairs[] = {{0x68, 0x20, 0}, {0x68, 0x00, 2}, {0x60, 0x20, 1}, {0x60, 0x60, 3}};
    for (const Stairs &s : stairs) {
        int tiles[2] = {s.own, s.beside};
        // The lambda captures nothing, so it can serve as a plain callback and gets the tiles
        // through its user pointer. Every position other than (5, 5) reads as the neighbour.
        auto tile = [](void *u, int x, int y) {
            return static_cast<int *>(u)[x == 5 && y == 5 ? 0 : 1];
        };
        EXPECT_EQ(tk2_v1_wmproject_query_0cee_06dc(5, 5, tile, tiles, 0, 1, -1, 0), s.facing)
            << s.own << " " << s.beside;
    }

    // Selector 1 goes by bit 7 of b2 and selector 0 by b3, as the third row shows: b3 is set there
    // but selector 1 ignores it. Strength 50 breaks the door and 10 does not. The second row
    // answers 1 yet leaves the state at 4, and a door in state 2 withstands even 255.
    struct Door {
        int state;
        uint8_t b2, b3;
        int strength, selector, value, breaks, new_state;
    } doors[] = {{4, 0x80, 0, 50, 1, 0, 1, 5},  {4, 0, 1, 50, 0, 1, 1, 4},
                 {4, 0x00, 1, 50, 1, 0, 0, 4},  {4, 0x80, 0, 10, 1, 0, 0, 4},
                 {2, 0x80, 1, 255, 1, 0, 0, 2}, {2, 0x80, 1, 255, 0, 0, 0, 2}};
    for (const Door &d : doors) {
        Tk2DoorAttackResult r;
        EXPECT_EQ(tk2_v1_wmproject_attack_door(d.state, d.b2, d.b3, d.strength, 20, d.selector, 1,
                                               d.value, 0, &r),
                  d.breaks);
        EXPECT_EQ(r.new_state, d.new_state);
    }
    int32_t kind = 0;
    // For the word 0x7123 the kind is either its top four bits, 7, or its top eight, 0x71,
    // depending on which form of altar matched. A refusal overwrites the kind with -1.
    EXPECT_EQ(tk2_v1_wmproject_is_rebirth_altar(1, 0, 1, 0x7123, &kind), 1);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(tk2_v1_wmproject_is_rebirth_altar(0, 0x80, 0, 0x7123, &kind), 1);
    EXPECT_EQ(kind, 0x71);
    EXPECT_EQ(tk2_v1_wmproject_is_rebirth_altar(0, 0, 1, 0x7123, &kind), 0);
    EXPECT_EQ(kind, -1);
}

// The synthetic edition: every teleporter square with its arrival actuator
// leads to a square that is a teleporter too.
TEST(Tk2Squares, SyntheticEditionTeleportersLeadToTeleporters) {
    // The plain dungeon, whose chains are followed past their first record.
    gktest::Tk2Loaded d(gktest::tk2_edition_files().towns_dungeon);
    ASSERT_TRUE(d.ok);
    int found = 0;
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                // Both outputs may be null when just the answer is wanted.
                if (!tk2_v1_wmproject_query_0cee_0897_dungeon(d.get(), m, x, y, nullptr, nullptr))
                    continue;
                ++found;
                Tk2TeleporterDetail detail;
                ASSERT_EQ(tk2_v1_wmproject_get_teleporter_detail_dungeon(d.get(), m, x, y, &detail),
                          1);
                EXPECT_EQ(tk2_v1_dungeon_get_square_type(d.get(), detail.far_map, detail.far_x,
                                                         detail.far_y),
                          5);
            }
    // Without this count the loops would also pass on a dungeon that has no such teleporter.
    EXPECT_GE(found, 2);
}

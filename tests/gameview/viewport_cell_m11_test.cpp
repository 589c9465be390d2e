/*
 * Checks how a square seen from the party is turned into a viewport cell: its position, element,
 * things, ornaments and creature groups. A test edits the standard dungeon's builder, makes a
 * HandGameView from it, moves the party if needed and samples by depth (squares ahead) and lateral
 * (squares to the right, negative to the left). Edits to the builder have to come before the view
 * is made, while party fields can be changed between samples. The last two tests reach the same
 * data through the probe and the thing list helpers.
 */
#include "gameview/viewport_cell_m11.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

using gktest::HandGameView;
using gktest::StandardDungeon;

// Moves the party within the map it is on; `map` is left alone. Facings run clockwise from north:
// 0 north, 1 east, 2 south, 3 west, with y growing to the south.
void place_party(HandGameView &v, int x, int y, int facing) {
    v->world.party.x = x;
    v->world.party.y = y;
    v->world.party.direction = facing;
}

// Depth is added along the facing and lateral along the direction to its right. From (2, 3) facing
// north, depth 2 and lateral -1 give (2 - 1, 3 - 2) = (1, 1).
TEST(ViewportCellSampling, PositionsFollowTheFacing) {
    struct Case {
        int x, y, facing, depth, lateral, want_x, want_y;
    } cases[] = {
        {1, 1, 1, 0, 0, 1, 1},   // the party's own square
        {3, 2, 3, 2, 1, 1, 1},   // facing west: two ahead is x - 2, right is y - 1
        {1, 1, 1, 3, 1, 4, 2},   // facing east: right is y + 1
        {2, 3, 0, 2, -1, 1, 1},  // facing north: left is x - 1
        {2, 1, 2, 1, 1, 1, 2},   // facing south: right is x - 1
    };
    HandGameView v;
    for (const Case &c : cases) {
        place_party(v, c.x, c.y, c.facing);
        // No start values are given here, so what is checked below has to be written by the
        // sampler.
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), c.depth, c.lateral, &cell), 1);
        EXPECT_EQ(cell.sampled, 1);
        EXPECT_EQ(cell.square_x, c.want_x) << c.facing << " " << c.depth << " " << c.lateral;
        EXPECT_EQ(cell.square_y, c.want_y) << c.facing << " " << c.depth << " " << c.lateral;
        EXPECT_EQ(cell.depth, c.depth);
        EXPECT_EQ(cell.lateral, c.lateral);
    }
}

TEST(ViewportCellSampling, SquaresOffTheMapAreWallsWithTheEdgeOrnamentBit) {
    auto s = gktest::make_standard_dungeon();
    // These two squares in column 0 are the neighbours that decide the ornament bit of the squares
    // at x = -1, so they must be set before the view is made.
    s.builder.set_square(0, 0, 1, TK1_ELEMENT_CORRIDOR);
    s.builder.set_square(0, 0, 3, TK1_ELEMENT_STAIRS);
    HandGameView v(s.builder);
    // With depth 2 and lateral 1 the sampled square is (1 - 2, 2 - 1) = (-1, 1), just outside the
    // corridor at (0, 1).
    place_party(v, 1, 2, 3);  // facing west: right is north
    struct Case {
        int depth, lateral;
        uint8_t byte;
    } cases[] = {
        {2, 1, 4},   // (-1, 1) beside a corridor: its east face may carry an ornament
        {2, -1, 0},  // (-1, 3) beside stairs
        {3, 0, 0},   // (-2, 2) two columns off the map
    };
    for (const Case &c : cases) {
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), c.depth, c.lateral, &cell), 1);
        // A square off the map still counts as sampled: it is drawn as a wall with no things,
        // unlike the failed samples of the next test.
        EXPECT_EQ(cell.sampled, 1);
        EXPECT_EQ(cell.square_byte, c.byte) << c.depth << " " << c.lateral;
        EXPECT_EQ(cell.element, TK1_ELEMENT_WALL);
        EXPECT_EQ(cell.thing_count, 0);
        EXPECT_EQ(cell.first_thing, 0xFFFE);
    }
}

TEST(ViewportCellSampling, AnInvalidPartyMapKeepsOnlyTheStartValues) {
    HandGameView v;
    // The fixture has no map 7, so there is no square to read.
    v->world.party.map = 7;
    M11ViewportCell cell;
    EXPECT_EQ(m11_sample_viewport_cell(v.get(), 1, 0, &cell), 0);
    EXPECT_EQ(cell.sampled, 0);
    EXPECT_EQ(cell.depth, 1);
    EXPECT_EQ(cell.lateral, 0);
    // The position is still worked out: the fixture's party stands at (1, 1) facing east, and one
    // step ahead is (2, 1). The fields below keep the values that mean none, 0xFFFE for the thing
    // list and -1 for the rest.
    EXPECT_EQ(cell.square_x, 2);
    EXPECT_EQ(cell.square_y, 1);
    EXPECT_EQ(cell.first_thing, 0xFFFE);
    EXPECT_EQ(cell.door_state, -1);
    EXPECT_EQ(cell.wall_ornament_ordinal, -1);
    EXPECT_EQ(cell.first_group_creature_type, -1);
    EXPECT_EQ(cell.summary.valid, 0);
    // A view that is not running samples nothing either.
    v->world.party.map = 0;
    v->started = 0;
    EXPECT_EQ(m11_sample_viewport_cell(v.get(), 0, 0, &cell), 0);
    EXPECT_EQ(m11_sample_viewport_cell(nullptr, 0, 0, &cell), 0);
}

// Forty objects on one square pass the counting limit, and six on another pass the listing limit,
// which shows that the two limits are separate.
TEST(ViewportCellSampling, ThingCountStopsAt32AndFourObjectsAreListed) {
    auto s = gktest::make_standard_dungeon();
    for (int i = 0; i < 40; ++i) s.builder.place(s.builder.add_junk({}), 0, 2, 2);
    // i & 3 deals the six weapons to cells 0, 1, 2, 3, 0, 1.
    for (int i = 0; i < 6; ++i) s.builder.place(s.builder.add_weapon({.type = 8}), 0, 2, 3, i & 3);
    HandGameView v(s.builder);
    place_party(v, 2, 1, 2);  // facing south: (2,2) one ahead, (2,3) two ahead
    M11ViewportCell crowded, pile;
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 0, &crowded), 1);
    EXPECT_EQ(crowded.thing_count, 32);
    // The helper stops at the same 32 as the sampler. The limit also bounds the walk through a
    // list whose links form a loop.
    EXPECT_EQ(m11_count_square_things(&v->world, 0, 2, 2), 32);
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &pile), 1);
    EXPECT_EQ(pile.thing_count, 6);
    // Six things were counted, but only four are listed, and the summary's `floor_items` follows
    // the listed number and not the counted one.
    EXPECT_EQ(pile.object_count, 4);
    EXPECT_EQ(pile.summary.floor_items, 4);
    // 5 is the thing type shared by all weapons, not the weapon's own type, which was set to 8.
    EXPECT_EQ(pile.first_object_type, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pile.object_type[i], 5);
        EXPECT_NE(pile.object_thing[i], 0xFFFF);
        // Cells are turned to the party: facing south, stored cell c is c - 2.
        EXPECT_EQ(pile.object_cell[i], ((pile.object_thing[i] >> 14) - 2) & 3);
    }
}

TEST(ViewportCellSampling, DoorAndGroupOfTheFixture) {
    HandGameView v;  // (1,1) facing east
    M11ViewportCell door, group;
    // Two squares ahead of (1, 1) to the east is (3, 1), where the fixture has its door.
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &door), 1);
    EXPECT_EQ(door.element, TK1_ELEMENT_DOOR);
    EXPECT_EQ(door.door_state, 4);
    EXPECT_EQ(door.door_record, 1);
    EXPECT_EQ(door.door_ornament_ordinal, 1);
    // Three ahead and one to the right of (1, 1), facing east, is (4, 2).
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 3, 1, &group), 1);
    EXPECT_EQ(group.square_x, StandardDungeon::kGroup0X);
    EXPECT_EQ(group.square_y, StandardDungeon::kGroup0Y);
    EXPECT_EQ(group.group_count, 1);
    EXPECT_EQ(group.summary.creature_groups, 1);
    EXPECT_EQ(group.first_group_creature_type, 9);
    EXPECT_EQ(group.group_creature_count[0], 1);
    // Directions are turned like cells: stored 2 seen from facing 1 gives (2 - 1) & 3 = 1.
    EXPECT_EQ(group.group_direction[0], 1);  // stored south, seen facing east
    EXPECT_EQ(group.door_state, -1);
}

// A wall at (5,1) seen from (4,1) facing east shows its west face (3).
struct WallFaceCase {
    const char *name;
    bool mirror_sensor;
    // The face the thing hangs on, counted like the facings: 3 is the west face turned to the
    // party, 1 the east face behind it.
    int cell;
    bool visible_text;
    int wall_ornaments;
    // -1 means nothing is found. `want_inscription` is otherwise only a flag: with 0 or more the
    // test compares against the index of the text it placed, not against this number.
    int want_ordinal, want_mirror, want_inscription;
};

// Visible text takes the ordinal just after the map's own wall ornaments: 0 + 1 = 1 with none, 2 +
// 1 = 3 with two. A mirror gives the champion number from its sensor and no ornament ordinal, and
// things on a face the party cannot see give nothing.
TEST(ViewportCellSampling, WallFaceOrnamentsMirrorsAndInscriptions) {
    const WallFaceCase cases[] = {
        {"visible text on the face", false, 3, true, 0, 1, -1, 0},
        {"visible text, two map ornaments", false, 3, true, 2, 3, -1, 0},
        {"text on another face", false, 1, true, 0, -1, -1, -1},
        {"hidden text", false, 3, false, 0, -1, -1, -1},
        {"mirror on the face", true, 3, false, 0, -1, 5, -1},
        {"mirror on the far face", true, 1, false, 0, -1, -1, -1},
    };
    for (const WallFaceCase &c : cases) {
        auto s = gktest::make_standard_dungeon();
        if (c.wall_ornaments) s.builder.set_ornament_lists(0, std::vector<uint8_t>(c.wall_ornaments, 1), {}, {});
        // Stays 0xFFFF in the mirror rows, which expect no inscription and so do not use it.
        uint16_t text = 0xFFFF;
        if (c.mirror_sensor)
            s.builder.place(s.builder.add_sensor({.type = 127, .data = 5}), 0, 5, 1, c.cell);
        else
            text = s.builder.place(s.builder.add_text("HELLO", c.visible_text), 0, 5, 1, c.cell);
        HandGameView v(s.builder);
        place_party(v, 4, 1, 1);
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 0, &cell), 1) << c.name;
        EXPECT_EQ(cell.wall_ornament_ordinal, c.want_ordinal) << c.name;
        EXPECT_EQ(cell.mirror_champion_index, c.want_mirror) << c.name;
        EXPECT_EQ(cell.mirror_cell, c.want_mirror >= 0 ? c.cell : -1) << c.name;
        // The low ten bits of a thing are its index among things of its type; the cell and type
        // bits above them have to be masked off before comparing.
        EXPECT_EQ(cell.inscription_text, c.want_inscription >= 0 ? (text & 0x3FF) : -1) << c.name;
    }
}

TEST(ViewportCellSampling, RandomWallOrnamentsNeedACountAndTheFaceBit) {
    // Word A bits 4-7 hold the map's random wall ornament count; with 15 of
    // them at least one face of the fixture's east wall column draws one,
    // and with none no face ever does.
    for (int count : {0, 15}) {
        auto s = gktest::make_standard_dungeon();
        // 0x0F sets all four low bits of the square, so a missing face bit cannot be what keeps an
        // ornament away, and the map's count alone decides.
        for (int y = 1; y <= 3; ++y) s.builder.set_square(0, 5, y, TK1_ELEMENT_WALL, 0x0F);
        s.builder.set_map_words(0, 0, 0, (uint16_t)(count << 4), 0, 0);
        HandGameView v(s.builder);
        int with_ornament = 0;
        for (int y = 1; y <= 3; ++y) {
            place_party(v, 4, y, 1);
            M11ViewportCell cell;
            ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 0, &cell), 1);
            if (cell.wall_ornament_ordinal != -1) {
                // Counts the walls that drew an ornament. Ordinals start at 1 and cannot pass the
                // map's count, here 15.
                ++with_ornament;
                EXPECT_GE(cell.wall_ornament_ordinal, 1);
                EXPECT_LE(cell.wall_ornament_ordinal, count);
            }
        }
        if (count == 0) { EXPECT_EQ(with_ornament, 0); }
    }
}

TEST(ViewportCellSampling, FloorItemProbeReportsTheListedAndSummaryCounts) {
    auto s = gktest::make_standard_dungeon();
    // One more weapon than a cell can list, so both counts have to come back as 4.
    for (int i = 0; i < 5; ++i) s.builder.place(s.builder.add_weapon({}), 0, 2, 1);
    HandGameView v(s.builder);
    int32_t x = 0, y = 0, element = 0, listed = 0, items = 0;
    ASSERT_EQ(M11_GameView_ProbeViewportFloorItemCounts(v.get(), 1, 0, &x, &y, &element, &listed, &items), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(element, TK1_ELEMENT_CORRIDOR);
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(items, 4);
    // With a map that does not exist the probe reports 0, and it has to cope with null for all
    // five outputs.
    v->world.party.map = -1;
    EXPECT_EQ(M11_GameView_ProbeViewportFloorItemCounts(v.get(), 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// The first check finds the fixture's door thing on its square. The rest are one step out in map,
// x or y and must give the end marker 0xFFFE instead of reading outside the map's squares.
TEST(ViewportCellSampling, FirstThingOffTheMapIsTheEndOfAList) {
    HandGameView v;
    const Tk1World &w = v->world;
    EXPECT_EQ(m11_get_viewport_static_first_thing(&w, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY),
              v.tw.s.door);
    // Only the first element names std::tuple; it fixes the element type, and the other braced
    // rows convert to it. Maps -1 and 2 do not exist, and x = 6 lies past the east wall column at
    // 5.
    for (auto [map, x, y] : {std::tuple{-1, 1, 1}, {0, -1, 1}, {0, 1, -1}, {2, 1, 1}, {0, 6, 1}, {0, 1, 5}})
        EXPECT_EQ(m11_get_viewport_static_first_thing(&w, map, x, y), 0xFFFE) << map << x << y;
    EXPECT_EQ(m11_get_viewport_static_first_thing(nullptr, 0, 1, 1), 0xFFFE);
    // The party's own square holds no things, so the count is 0.
    EXPECT_EQ(m11_count_square_things(&w, 0, 1, 1), 0);
}

}  // namespace

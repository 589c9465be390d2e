/*
 * Covers the choice of the current and the party map, the way stairs and level changes carry a
 * position to another map, the torch light of held things, and the admission of a leader's throw.
 * Two tests feed hand-built tables to the functions; the others fill a builder, load it into a
 * LoadedDungeon and pass on its h or t. Squares and things go into the builder before that load.
 * The ways of refusing differ: some calls return 0, some -1, and the throw check returns 1 with
 * admitted at 0.
 */
#include "tk1/rules/tk1_current_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
// Bits for the last argument of set_square on stairs, which can be combined. Without kStairsUp the
// stairs lead down, and without kNorthSouth they run east-west.
constexpr int kStairsUp = 0x04, kNorthSouth = 0x08;

// The views hold raw pointers into this object's own vectors and arrays, so they are valid only
// while it lives, and a copy's views would still point into the object it was copied from.
struct Views {
    std::vector<uint8_t> squares0 = std::vector<uint8_t>(20, 0x20), squares1 = std::vector<uint8_t>(12, 0x20);
    std::vector<uint16_t> columns = std::vector<uint16_t>(5, 0);
    uint8_t creatures[16] = {1, 2, 3};
    uint8_t ornaments[17] = {4, 5};
    Tk1V1MapView view[2]{};

    Views() {
        Tk1V1MapView &a = view[0];
        // The indexes 3 and 7 differ from the array positions 0 and 1, so a selection has to
        // search for map_index and cannot use it as a subscript.
        a.map_index = 3;
        a.width = 5;
        a.height = 4;
        a.squares = squares0.data();
        // The count has to cover width times height, here 5 * 4 = 20.
        a.square_count = 20;
        a.column_table = columns.data();
        a.column_count = 5;
        a.creature_types = creatures;
        a.creature_type_count = 3;
        a.ornaments_1 = ornaments;
        a.ornament_1_count = 2;
        Tk1V1MapView &b = view[1];
        b.map_index = 7;
        b.width = 3;
        b.height = 4;
        b.squares = squares1.data();
        b.square_count = 12;
        b.column_table = columns.data();
        b.column_count = 3;
    }
};

}  // namespace

TEST(Tk1CurrentMap, SelectingTheCurrentAndThePartyMap) {
    Views v;
    Tk1V1CurrentMap current;
    ASSERT_EQ(TK1_V1_CurrentMap_InitF0173F0174Pc34Compat(&current), 1);
    EXPECT_EQ(current.map_index, -1);
    EXPECT_EQ(current.party_map_index, -1);

    Tk1V1CurrentMapReceipt r{};
    ASSERT_EQ(F0174_DUNGEON_SetCurrentMapAndPartyMap(&current, v.view, 2, 3, &r), 1);
    EXPECT_EQ(r.previous_map, -1);
    EXPECT_EQ(r.new_map, 3);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.party_map_set, 1);
    EXPECT_EQ(current.party_map_index, 3);
    // Three creature types are counted, so entry 2 holds the last of them and entry 3 reads as
    // zero.
    EXPECT_EQ(current.creature_types[2], 3);
    EXPECT_EQ(current.creature_types[3], 0);
    EXPECT_EQ(current.ornament_1_count, 2);

    // The same map again: unchanged, and said so.
    ASSERT_EQ(F0173_DUNGEON_SetCurrentMap(&current, v.view, 2, 3, &r), 1);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.previous_map, 3);
    EXPECT_EQ(r.new_map, 3);
    // Only real switches are counted: going from -1 to 3 was one, and selecting 3 again adds
    // nothing.
    EXPECT_EQ(current.changes, 1u);

    ASSERT_EQ(TK1_V1_Dungeon_SetCurrentMapF0173Pc34Compat(&current, v.view, 2, 7, &r), 1);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(current.map_index, 7);
    EXPECT_EQ(current.width, 3);
    EXPECT_EQ(current.party_map_index, 3);  // only the current map moved

    // Refusals leave both maps and report "not set".
    const Tk1V1CurrentMap kept = current;
    Views bad;
    // A count equal to the full 16 entries of the array is already refused.
    bad.view[0].creature_type_count = 16;
    EXPECT_EQ(F0174_DUNGEON_SetCurrentMapAndPartyMap(&current, bad.view, 2, 3, &r), 0);
    // The receipt still holds the successful switch to map 7, so these values show that a refusal
    // rewrites it.
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.new_map, -1);
    EXPECT_EQ(r.party_map_set, 0);
    Views short_squares;
    // Map 7 is 3 by 4 and needs 12 squares, so 11 is one too few.
    short_squares.view[1].square_count = 11;
    EXPECT_EQ(F0173_DUNGEON_SetCurrentMap(&current, short_squares.view, 2, 7, &r), 0);
    EXPECT_EQ(F0173_DUNGEON_SetCurrentMap(&current, v.view, 2, 4, &r), 0);   // no such map
    EXPECT_EQ(F0173_DUNGEON_SetCurrentMap(&current, v.view, 2, -1, &r), 0);
    Views uncounted;
    uncounted.view[0].optional_count = 2;  // a counted list that is not there
    EXPECT_EQ(F0174_DUNGEON_SetCurrentMapAndPartyMap(&current, uncounted.view, 2, 3, &r), 0);
    // Comparing the whole struct catches a refused call that changed some fields before it gave
    // up, not just one that moved a map index.
    EXPECT_EQ(std::memcmp(&current, &kept, sizeof current), 0);
}

TEST(Tk1CurrentMap, StairsLeadToTheLevelBelowOrAbove) {
    gktest::DungeonBuilder b;
    const int upper = b.add_map(6, 5, 0);
    const int lower = b.add_map(5, 5, 1);
    // The arguments are width, height, level and the x and y origin. This map covers absolute
    // columns 5 to 8, next to lower, which covers 0 to 4.
    const int east = b.add_map(4, 5, 1, 5, 0);  // level 1 again, to the east
    // The open 3 by 3 area has to be laid first, because the calls below replace some of its
    // squares with stairs and a wall.
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 4; ++y) b.set_square(upper, x, y, TK1_ELEMENT_CORRIDOR);
    b.set_square(upper, 4, 2, TK1_ELEMENT_STAIRS);                    // down, east-west
    b.set_square(lower, 4, 2, TK1_ELEMENT_STAIRS);                    // on the east edge
    b.set_square(upper, 2, 2, TK1_ELEMENT_STAIRS, kNorthSouth);       // down, north-south
    b.set_square(lower, 2, 2, TK1_ELEMENT_STAIRS, kNorthSouth);
    b.set_square(lower, 2, 1, TK1_ELEMENT_CORRIDOR);
    b.set_square(lower, 1, 2, TK1_ELEMENT_STAIRS, kStairsUp | kNorthSouth);
    b.set_square(upper, 1, 2, TK1_ELEMENT_STAIRS, kNorthSouth);      // wall to the north
    b.set_square(upper, 1, 1, TK1_ELEMENT_WALL);
    b.set_square(east, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_party(1, 1, 1);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);

    Tk1V1StairsTransition t{};
    // Both maps start at (0, 0), so the stairs at (4, 2) lead to the same coordinates one level
    // down. The facing depends on the squares around the arrival point in the new map, not on
    // those of the map being left.
    ASSERT_EQ(tk1_v1_dungeon_resolve_stairs_transition_pc34(&l.h, upper, 4, 2, &t), 1);
    EXPECT_EQ(t.going_up, 0);
    EXPECT_EQ(t.new_map, lower);
    EXPECT_EQ(t.x, 4);
    EXPECT_EQ(t.y, 2);
    EXPECT_EQ(t.facing, 3);  // east is outside the map: face west

    ASSERT_EQ(tk1_v1_dungeon_resolve_stairs_transition_pc34(&l.h, upper, 2, 2, &t), 1);
    EXPECT_EQ(t.facing, 0);  // a corridor to the north
    // Going up from (1, 2) arrives at (1, 2) of upper, where (1, 1) was turned into a wall; north
    // is blocked, so the exit is south.
    ASSERT_EQ(tk1_v1_dungeon_resolve_stairs_transition_pc34(&l.h, lower, 1, 2, &t), 1);
    EXPECT_EQ(t.going_up, 1);
    EXPECT_EQ(t.new_map, upper);
    EXPECT_EQ(t.facing, 2);  // a wall to the north
    // The same struct held a successful result before this call, so found must be cleared on
    // refusal.
    EXPECT_EQ(tk1_v1_dungeon_resolve_stairs_transition_pc34(&l.h, upper, 1, 1, &t), 0);  // not stairs
    EXPECT_EQ(t.found, 0);

    // Absolute positions: (6, 1) of level 0 lies in the eastern map.
    int x = 6, y = 1;
    // Taking off the eastern origin of 5 turns column 6 into 1. Column 6 is also one past the
    // width of upper, yet this call still converts it, while the table form in the next test
    // refuses a start outside its own map.
    EXPECT_EQ(tk1_v1_f0154_location_after_level_change(&l.h, upper, 1, &x, &y), east);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // Outside every map of the next level: no target, position kept.
    x = 2;
    y = 2;
    EXPECT_EQ(tk1_v1_f0154_location_after_level_change(&l.h, lower, 1, &x, &y), -1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(tk1_v1_f0155_stairs_exit_direction(&l.h, 9, 0, 0), -1);
}

TEST(Tk1CurrentMap, LevelChangeTableForm) {
    // Each row is level, x origin, y origin, width and height. Rows 2 and 3 overlap on level 1, so
    // the order of the table decides which one is found.
    const Tk1V1MapPlacement maps[] = {
        {0, 0, 0, 6, 5}, {1, 0, 0, 0, 0}, {1, 2, 0, 4, 5}, {1, 0, 0, 6, 5}};
    int x = 3, y = 1, map = -1;
    Tk1V1LevelChangeReceipt r{};
    // The empty map 1 is skipped; map 2 is the first that holds (3, 1).
    ASSERT_EQ(TK1_V1_Dungeon_GetLocationAfterLevelChangeF0154Pc34Compat(maps, 4, 0, 1, &x, &y, &map, &r), 1);
    // Row 2 covers absolute columns 2 to 5, so absolute x 3 becomes 3 - 2 = 1.
    EXPECT_EQ(map, 2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(r.absolute_x, 3);
    EXPECT_EQ(r.target_level, 1);
    x = 6;  // outside its own map
    EXPECT_EQ(F0154_DUNGEON_GetLocationAfterLevelChange(maps, 4, 0, 1, &x, &y, &map), 0);
    x = 1;
    // Absolute column 1 lies left of row 2, so the search goes on to row 3, which starts at column
    // 0.
    EXPECT_EQ(F0154_DUNGEON_GetLocationAfterLevelChange(maps, 4, 0, 1, &x, &y, &map), 1);
    EXPECT_EQ(map, 3);
    // One level above level 0 would be -1, and no row has that level.
    EXPECT_EQ(F0154_DUNGEON_GetLocationAfterLevelChange(maps, 4, 0, -1, &x, &y, &map), 0);
}

TEST(Tk1CurrentMap, TorchLightOfTheHands) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    // Type 2 is the torch. The sword of type 8 carries charges too, which shows that the type is
    // tested and not just the charge count.
    const uint16_t torch = d.builder.add_weapon({.type = 2, .charge_count = 7});
    const uint16_t dead_torch = d.builder.add_weapon({.type = 2});
    const uint16_t sword = d.builder.add_weapon({.type = 8, .charge_count = 3});
    const uint16_t armour = d.builder.add_armour({.type = 3});
    gktest::LoadedDungeon l(d.builder);
    ASSERT_EQ(l.ok, 1);

    // The sword, the armour, kNone and 0xFFFE may stand next to torches without the whole list
    // being refused.
    uint16_t hands[8] = {torch, sword, kNone, armour, dead_torch, kNone, kNone, 0xFFFE};
    Tk1V1HandLight light{};
    ASSERT_EQ(tk1_v1_dungeon_light_admit_f0337_pc34(&l.t, hands, &light), 1);
    EXPECT_EQ(light.charges[0], 7);
    EXPECT_EQ(light.charges[1], 0);  // not a torch
    EXPECT_EQ(light.charges[4], 0);  // burnt out
    EXPECT_NE(light.hash, 0u);
    const uint32_t hash = light.hash;
    std::swap(hands[0], hands[1]);  // the hash follows the order
    ASSERT_EQ(tk1_v1_dungeon_light_admit_f0337_pc34(&l.t, hands, &light), 1);
    EXPECT_NE(light.hash, hash);

    // The same torch in two hands, a creature in a hand, or a torch whose two
    // records disagree: an empty result.
    const uint16_t twice[8] = {torch, kNone, kNone, kNone, kNone, kNone, torch, kNone};
    const uint16_t creature[8] = {d.group0, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    // The hash is still set from the successful call before, so reading 0 shows that a refusal
    // clears the result.
    for (const uint16_t *h : {twice, creature}) {
        EXPECT_EQ(tk1_v1_dungeon_light_admit_f0337_pc34(&l.t, h, &light), 0);
        EXPECT_EQ(light.charges[0], 0);
        EXPECT_EQ(light.hash, 0u);
    }
    // The torch was built with 7 charges; setting this record to 6 makes it differ from the other
    // one. The list below holds that torch alone, so neither a duplicate nor a creature can cause
    // the refusal.
    l.t.weapons[tk1_thing_index(torch)].charge_count = 6;
    const uint16_t one[8] = {torch, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    EXPECT_EQ(tk1_v1_dungeon_light_admit_f0337_pc34(&l.t, one, &light), 0);

    // The table has 16 entries, for powers 0 to 15; a power outside that range gives 0 light.
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_pc34(2), 12);
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_pc34(15), 100);
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_pc34(16), 0);
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_pc34(-1), 0);
    // The result is the first amount less the second: power 5 gives 40 and power 2 gives 12, so
    // 28. Power 16 is out of range and counts as 0, which leaves the full 40.
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_diff_pc34(5, 2), 40 - 12);
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_diff_pc34(5, 16), 40);
    Tk1V1LightTableReceipt receipt{};
    EXPECT_EQ(tk1_v1_light_power_to_light_amount_run_pc34(&receipt), 1);
    EXPECT_EQ(receipt.size, 16);
}

TEST(Tk1CurrentMap, LeaderThrowAdmission) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    const uint16_t dagger = d.builder.add_weapon({.type = 8});
    gktest::LoadedDungeon l(d.builder);
    ASSERT_EQ(l.ok, 1);
    Tk1Party party{};
    // Every champion is emptied first; the presence and the held dagger are set afterwards, so
    // that they are not wiped again.
    for (Tk1Champion &c : party.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    party.champion_count = 2;
    party.leader = 1;
    party.champions[1].present = 1;
    party.champions[1].slots[TK1_CHAMPION_SLOT_ACTION_HAND] = dagger;

    // The fields are party, things, champion, side and thing. The champion has to be the leader,
    // and the thing is the one in that champion's action hand.
    Tk1V1LeaderThrow request{&party, &l.t, 1, 0, dagger};
    Tk1V1LeaderThrowReceipt r{};
    ASSERT_EQ(tk1_v1_leader_hand_throw_admit_f0329_pc34(&request, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.action_hand_thing, dagger);
    EXPECT_NE(r.thing_hash, 0u);
    EXPECT_NE(r.party_hash, 0u);
    ASSERT_NE(r.rule, nullptr);

    const struct {
        const char *name;
        Tk1V1LeaderThrow request;
    } refused[] = {
        {"not the leader", {&party, &l.t, 0, 0, dagger}},
        {"side 2", {&party, &l.t, 1, 2, dagger}},
        {"a creature", {&party, &l.t, 1, 1, d.group0}},
        {"nothing held", {&party, &l.t, 1, 1, kNone}},
        {"no things", {&party, nullptr, 1, 1, dagger}},
    };
    for (const auto &c : refused) {
        // A refusal is a valid answer here: the call still returns 1, and only admitted tells the
        // two outcomes apart.
        ASSERT_EQ(tk1_v1_leader_hand_throw_admit_f0329_pc34(&c.request, &r), 1);
        EXPECT_EQ(r.admitted, 0) << c.name;
    }
    // The request holds a pointer to the party, so this change reaches the request that was
    // admitted at first without rebuilding it.
    party.champions[1].present = 0;
    tk1_v1_leader_hand_throw_admit_f0329_pc34(&request, &r);
    EXPECT_EQ(r.admitted, 0);
}

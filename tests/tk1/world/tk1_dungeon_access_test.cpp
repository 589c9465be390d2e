/*
 * Checks how things in a loaded dungeon are looked up, read and changed, from raw records and
 * group cells to melee targets, object info and icons. Most tests describe a dungeon in a builder,
 * load it into a header `h` and a thing table `t`, and pass those to the routines under test. A
 * thing is a 16-bit word: index in bits 0-9, type in bits 10-13, cell in bits 14-15. Group cells
 * and directions pack four two-bit fields into a byte, creature 0 lowest. A creature ordinal is
 * its index plus one, and 0 means none. The last test uses plain arrays and structs instead.
 */
#include "tk1/world/tk1_dungeon_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"

namespace {

using gktest::DungeonBuilder;
using gktest::StandardDungeon;

// Header and things loaded from the builder's in-memory form.
struct Loaded : gktest::LoadedDungeon {
    using LoadedDungeon::LoadedDungeon;
    // Looks the thing up in the live table on every call, so a test can change `t.loaded` or a
    // count and see the effect at once.
    const uint8_t *raw(uint16_t thing) const { return tk1_v1_dungeon_get_thing_data_pc34(&t, thing); }
};

// Drops the two cell bits, so that things can be compared by type and index alone: 0xD003 and
// 0x1003 both give 0x1003.
uint16_t plain(uint16_t thing) { return thing & 0x3FFF; }

// An active-group record with the three words these tests read; every other word is zero. A group
// index of -1 stands for a record that matches no group.
Tk1CreatureAiState active_for(int group_index, int cells, int directions) {
    Tk1CreatureAiState s{};
    s.words[TK1_AI_WORD_GROUP_INDEX] = group_index;
    s.words[TK1_AI_WORD_CELLS] = cells;
    s.words[TK1_AI_WORD_DIRECTIONS] = directions;
    return s;
}

// The four bytes of a raw weapon record: a link word of 0xFFFF, then `w1` with its low byte first.
// For example, 0x2002 is stored as 02 20.
std::vector<uint8_t> weapon_word(uint16_t w1) { return {0xFF, 0xFF, (uint8_t)w1, (uint8_t)(w1 >> 8)}; }

}  // namespace

TEST(Tk1DungeonAccess, ThingRecordsOfTheStandardFixture) {
    StandardDungeon d = gktest::make_standard_dungeon();
    Loaded l(d.builder);
    ASSERT_EQ(l.ok, 1);

    const uint8_t *group = l.raw(d.group0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group[4], 9);  // creature type
    // Group records are 16 bytes long, so the record starts at 16 times the index from the base of
    // the group type.
    EXPECT_EQ(group, l.t.raw[TK1_THING_GROUP] + 16 * tk1_thing_index(d.group0));
    const uint8_t *weapon = l.raw(d.carried_weapon);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon[2], 8);
    EXPECT_EQ(F7018_GetThingData(&l.t, d.carried_weapon), weapon);
    // The cell bits do not matter.
    EXPECT_EQ(l.raw((uint16_t)(plain(d.group0) | 0xC000)), group);

    for (uint16_t none : {(uint16_t)0xFFFE, (uint16_t)0xFFFF}) EXPECT_EQ(l.raw(none), nullptr);
    // Types 11-13 have no records, whatever their counts say.
    l.t.thing_counts[11] = 4;
    // With the count raised to 4, index 0 would be in range, so the null can only come from the
    // type itself.
    EXPECT_EQ(l.raw(tk1_thing_make(11, 0)), nullptr);
    l.t.thing_counts[11] = 0;
    // An index equal to the count is the first one out of range.
    EXPECT_EQ(l.raw(tk1_thing_make(TK1_THING_WEAPON, l.t.thing_counts[TK1_THING_WEAPON])), nullptr);
    EXPECT_EQ(tk1_v1_dungeon_get_thing_data_pc34(nullptr, d.group0), nullptr);
    // Clearing the flag turns away even a thing that was found a moment ago.
    l.t.loaded = 0;
    EXPECT_EQ(l.raw(d.group0), nullptr);
    l.t.loaded = 1;
}

// The group is on map 0 and the party on map 1, so the routines use the group's own record. No
// active records are consulted, which is why null and a count of 0 are enough here.
TEST(Tk1DungeonAccess, GroupCellsAndDirectionsAwayFromTheParty) {
    StandardDungeon d = gktest::make_standard_dungeon();
    Loaded l(d.builder);
    ASSERT_EQ(l.ok, 1);
    const int g0 = tk1_thing_index(d.group0);  // on map 0, facing south, one creature centred
    const int party_map = 1;

    // Starts at a value that none of the reads should give, so a routine that forgets to write it
    // is noticed.
    uint8_t out = 0x5A;
    ASSERT_EQ(tk1_v1_dungeon_get_group_directions_f0147_pc34(&l.t, nullptr, 0, party_map, 0, g0, &out), 1);
    // South is 2, and 2 in each two-bit field is 10 10 10 10, or 0xAA.
    EXPECT_EQ(out, 0xAA);  // all four creatures face the stored direction
    ASSERT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, nullptr, 0, party_map, 0, g0, &out), 1);
    // 0xFF is the mark of a single centred creature, not four creatures in cell 3.
    EXPECT_EQ(out, 0xFF);

    // Writes reach the decoded and the raw record; other bits of byte 15 stay.
    uint8_t *raw = F7018_GetThingData(&l.t, d.group0);
    // Sets bits outside the direction field, which is the low two bits of byte 15, to show that a
    // write keeps them.
    raw[15] |= 0xF4;
    // Away from the party one direction serves the whole group, taken from the low two bits: 0x1FD
    // & 3 is 1. Byte 15 goes to 0xF5, and reading back spreads the 1 to 0x55.
    ASSERT_EQ(tk1_v1_dungeon_set_group_directions_f0148_pc34(&l.t, nullptr, 0, party_map, 0, g0, 0x1FD), 1);
    EXPECT_EQ(raw[15], 0xF5);
    EXPECT_EQ(l.t.groups[g0].direction, 1);
    ASSERT_EQ(tk1_v1_dungeon_get_group_directions_f0147_pc34(&l.t, nullptr, 0, party_map, 0, g0, &out), 1);
    EXPECT_EQ(out, 0x55);
    // Cells take the low byte of the value, so 0x1E4 is stored as 0xE4 in both forms of the
    // record.
    ASSERT_EQ(tk1_v1_dungeon_set_group_cells_f0146_pc34(&l.t, nullptr, 0, party_map, 0, g0, 0x1E4), 1);
    EXPECT_EQ(raw[5], 0xE4);
    EXPECT_EQ(l.t.groups[g0].cells, 0xE4);

    // Indexes beyond either group array fail and clear the out byte.
    out = 7;
    // The group count is one past the last valid index; -1 tests the other end.
    EXPECT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, nullptr, 0, party_map, 0, l.t.group_count, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, nullptr, 0, party_map, 0, -1, &out), 0);
    EXPECT_EQ(tk1_v1_dungeon_set_group_cells_f0146_pc34(&l.t, nullptr, 0, party_map, 0, l.t.group_count, 1), 0);
}

// When the group's map is the party's map, cells and directions live in the active record whose
// group index matches. The wanted record is put last, behind an unused one and one for another
// group, so the search has to compare indexes.
TEST(Tk1DungeonAccess, GroupCellsAndDirectionsOnThePartysMap) {
    StandardDungeon d = gktest::make_standard_dungeon();
    Loaded l(d.builder);
    ASSERT_EQ(l.ok, 1);
    const int g0 = tk1_thing_index(d.group0), g1 = tk1_thing_index(d.group1);
    Tk1CreatureAiState active[3] = {active_for(-1, 0, 0), active_for(g1, 0x34, 0x1B), active_for(g0, 0x12, 0x9C)};

    uint8_t out = 0;
    ASSERT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, active, 3, 0, 0, g0, &out), 1);
    EXPECT_EQ(out, 0x12);
    ASSERT_EQ(tk1_v1_dungeon_get_group_directions_f0147_pc34(&l.t, active, 3, 0, 0, g0, &out), 1);
    EXPECT_EQ(out, 0x9C);
    // Only the first `count` records are searched.
    EXPECT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, active, 2, 0, 0, g0, &out), 0);
    EXPECT_EQ(tk1_v1_dungeon_get_group_cells_f0145_pc34(&l.t, nullptr, 3, 0, 0, g0, &out), 0);

    const uint8_t raw_before = l.raw(d.group0)[5];
    // As with the group record, the cells are cut to a byte: 0x321 becomes 0x21.
    ASSERT_EQ(tk1_v1_dungeon_set_group_cells_f0146_pc34(&l.t, active, 3, 0, 0, g0, 0x321), 1);
    EXPECT_EQ(active[2].words[TK1_AI_WORD_CELLS], 0x21);
    EXPECT_EQ(l.raw(d.group0)[5], raw_before);  // the group record is left alone

    // A directions value above 255 is refused and changes nothing.
    EXPECT_EQ(tk1_v1_dungeon_set_group_directions_f0148_pc34(&l.t, active, 3, 0, 0, g0, 256), 0);
    EXPECT_EQ(active[2].words[TK1_AI_WORD_DIRECTIONS], 0x9C);
    EXPECT_EQ(tk1_v1_dungeon_set_group_directions_f0148_pc34(&l.t, active, 3, 0, 0, g0, -1), 0);
    ASSERT_EQ(tk1_v1_dungeon_set_group_directions_f0148_pc34(&l.t, active, 3, 0, 0, g0, 255), 1);
    EXPECT_EQ(active[2].words[TK1_AI_WORD_DIRECTIONS], 255);
}

TEST(Tk1DungeonAccess, CreatureAttributesAndMaps) {
    DungeonBuilder b;
    int m = b.add_map(4, 4);
    b.add_map(4, 4);
    // The list of creature types allowed on map 0. Map 1 gets no such list, so its type count is
    // 0.
    b.set_trailing_bytes(m, {9, 12});
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    uint16_t allowed = b.place(b.add_group({.creature_type = 12}), m, 1, 1);
    uint16_t other = b.add_group({.creature_type = 5});
    // A creature type with no entry in the attribute table.
    uint16_t odd = b.add_group({.creature_type = 27});
    uint16_t sword = b.add_weapon({.type = 8});
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);

    uint16_t attributes = 1;
    ASSERT_EQ(tk1_v1_dungeon_get_creature_attributes_f0144_pc34(&l.t, allowed, &attributes), 1);
    EXPECT_EQ(attributes, 0x1280);
    ASSERT_EQ(tk1_v1_dungeon_get_creature_attributes_f0144_pc34(&l.t, other, &attributes), 1);
    EXPECT_EQ(attributes & 3, 1);  // half a square
    for (uint16_t bad : {odd, sword, (uint16_t)0xFFFE}) {
        // Reset before each call, so the zero afterwards must have been written by the failing
        // call.
        attributes = 1;
        EXPECT_EQ(tk1_v1_dungeon_get_creature_attributes_f0144_pc34(&l.t, bad, &attributes), 0);
        EXPECT_EQ(attributes, 0);
    }

    struct Case {
        const char *what;
        uint16_t thing;
        int map;
        bool allowed;
        int performed, group_index, type, type_count, position;
    };
    // The receipt fills in as far as the check gets. A map out of range still reports the group
    // index but leaves type, count and position at -1; a thing that is no group leaves the group
    // index at -1 too. The position counts from 0, so type 12 in {9, 12} is at 1.
    const Case cases[] = {
        {"second type of the list", allowed, 0, true, 1, tk1_thing_index(allowed), 12, 2, 1},
        {"not in the list", other, 0, false, 1, tk1_thing_index(other), 5, 2, -1},
        {"a map without creature types", allowed, 1, false, 1, tk1_thing_index(allowed), 12, 0, -1},
        {"a map beyond the dungeon", allowed, 2, false, 0, tk1_thing_index(allowed), -1, -1, -1},
        {"not a group", sword, 0, false, 0, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1V1CreatureAllowedOnMapReceipt r{};
        EXPECT_EQ(tk1_v1_dungeon_is_creature_allowed_on_map_f0139_pc34(&l.t, &l.h, c.thing, c.map, &r), c.allowed);
        EXPECT_EQ(r.performed, c.performed);
        EXPECT_EQ(r.group_index, c.group_index);
        EXPECT_EQ(r.creature_type, c.type);
        EXPECT_EQ(r.map_type_count, c.type_count);
        EXPECT_EQ(r.found_position, c.position);
        EXPECT_EQ(r.map, c.map);
        EXPECT_EQ(r.source_line_first, 1052);
        EXPECT_EQ(r.source_line_last, 1079);
        EXPECT_STREQ(r.routine, "F0139_DUNGEON_IsCreatureAllowedOnMap");
        // The receipt is optional, and leaving it out does not change the answer.
        EXPECT_EQ(tk1_v1_dungeon_is_creature_allowed_on_map_f0139_pc34(&l.t, &l.h, c.thing, c.map, nullptr), c.allowed);
    }
}

// The caller passes the cells and direction, so one pair of groups serves all the cases. A
// full-square creature matches just its own cell, while a half-square creature also covers a
// neighbouring cell that depends on its direction.
TEST(Tk1DungeonAccess, CreatureInACell) {
    DungeonBuilder b;
    b.add_map(4, 4);
    // Two creatures: creature 0 in cell 1, creature 1 in cell 2.
    uint16_t half = b.add_group({.creature_type = 4, .cells = 0x09, .count_field = 1});
    uint16_t full = b.add_group({.creature_type = 9, .cells = 0x09, .count_field = 1});
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);

    struct Case {
        const char *what;
        uint16_t group;
        int cells, direction, cell, ordinal;
    };
    // The creatures are taken in order and a later match replaces an earlier one. With 0x05 both
    // stand in cell 1, so the answer there is ordinal 2. With 0xFF creature 0 fills the square,
    // and cell 3 gives ordinal 1.
    const Case cases[] = {
        {"half-square facing north, cell 2 tests cells 1 and 2", half, 0x09, 0, 2, 2},
        {"half-square facing east, cell 2 tests cells 2 and 3", half, 0x09, 1, 2, 2},
        {"half-square facing north, cell 0 tests cells 3 and 0", half, 0x09, 0, 0, 0},
        {"half-square facing east, cell 0 tests cells 0 and 1", half, 0x09, 1, 0, 1},
        {"full-square creatures match only their cell", full, 0x09, 0, 1, 1},
        {"full-square, empty cell", full, 0x09, 1, 0, 0},
        {"the last creature wins a shared cell", full, 0x05, 0, 1, 2},
        {"one creature centred", full, 0xFF, 0, 3, 1},
        {"a cell outside 0-3", full, 0x09, 0, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(&l.t, c.group, c.cells, c.direction, c.cell),
                  c.ordinal);
    }
}

TEST(Tk1DungeonAccess, GroupOnASquareAndMeleeTarget) {
    StandardDungeon d = gktest::make_standard_dungeon();
    Loaded l(d.builder);
    ASSERT_EQ(l.ok, 1);
    const int gx = StandardDungeon::kGroup1X, gy = StandardDungeon::kGroup1Y;

    // The cell bits are dropped on both sides because the returned thing may carry them.
    EXPECT_EQ(plain(tk1_v1_group_get_thing_f0175_pc34(&l.h, &l.t, 1, gx, gy)), plain(d.group1));
    EXPECT_EQ(plain(tk1_v1_group_get_thing_f0175_pc34(&l.h, &l.t, 0, StandardDungeon::kGroup0X,
                                                      StandardDungeon::kGroup0Y)),
              plain(d.group0));
    // A square without a group, and a map that does not exist, both answer with the end-of-list
    // mark 0xFFFE.
    EXPECT_EQ(tk1_v1_group_get_thing_f0175_pc34(&l.h, &l.t, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY),
              0xFFFE);
    EXPECT_EQ(tk1_v1_group_get_thing_f0175_pc34(&l.h, &l.t, 5, 0, 0), 0xFFFE);

    // Group 1: creature 0 in cell 0, creature 1 in cell 1.
    struct Case {
        const char *what;
        int ax, ay, cell, ordinal;
    };
    // The attacker's side and cell choose the order in which the cells are tried, and the first
    // occupied one wins. From the south with cell 3 the order is 3, 0, 2, 1: cell 3 is empty, so
    // creature 0 in cell 0 gives ordinal 1. An attacker who is not directly beside the group gets
    // 0.
    const Case cases[] = {
        {"from the north, cell 2: cells 1, 0, 2, 3", gx, gy - 1, 2, 2},
        {"from the north, cell 0: cells 0, 1, 3, 2", gx, gy - 1, 0, 1},
        {"from the east, cell 0: cells 1, 2, 0, 3", gx + 1, gy, 0, 2},
        {"from the south, cell 3: cells 3, 0, 2, 1", gx, gy + 1, 3, 1},
        {"from the west, cell 1: cells 0, 3, 1, 2", gx - 1, gy, 1, 1},
        {"diagonally", gx + 1, gy + 1, 0, 0},
        {"on the group's own square", gx, gy, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 0xE4 is 11 10 01 00, which puts creature n in cell n.
        EXPECT_EQ(tk1_v1_group_get_melee_target_ordinal_f0177_pc34(&l.h, &l.t, 1, gx, gy, c.ax, c.ay, c.cell, 0xE4, 0),
                  c.ordinal);
    }
    // The attacker is well placed here, but there is no group on (1,1) to hit.
    EXPECT_EQ(tk1_v1_group_get_melee_target_ordinal_f0177_pc34(&l.h, &l.t, 1, 1, 1, 1, 0, 0, 0xE4, 0), 0);
}

TEST(Tk1DungeonAccess, ObjectInfoAndIcons) {
    DungeonBuilder b;
    b.add_map(4, 4);
    uint16_t sword = b.add_weapon({.type = 8});
    uint16_t charged = b.add_weapon({.type = 0, .charge_count = 1});
    // Raw words set the torch bits directly: the type in the low bits, a four-bit charge from bit
    // 10 and the lit flag in bit 15. The unlit torch has charge 8, which shows that charge alone
    // does not change the icon.
    uint16_t torch_unlit = b.add_raw(TK1_THING_WEAPON, weapon_word(2 | (8 << 10)));
    uint16_t torch_0 = b.add_raw(TK1_THING_WEAPON, weapon_word(2 | 0x8000));
    uint16_t torch_8 = b.add_raw(TK1_THING_WEAPON, weapon_word(2 | (8 << 10) | 0x8000));
    uint16_t torch_15 = b.add_raw(TK1_THING_WEAPON, weapon_word(2 | (15 << 10) | 0x8000));
    uint16_t odd_weapon = b.add_weapon({.type = 100});
    uint16_t mail = b.add_armour({.type = 0});
    uint16_t bad_armour = b.add_armour({.type = 111});  // 69 + 111 = 180
    uint16_t compass = b.add_junk({.type = 0});
    uint16_t full_junk = b.add_junk({.type = 1, .charge_count = 1});
    uint16_t empty_junk = b.add_junk({.type = 1});
    uint16_t closed = b.add_scroll({.state = 0});
    uint16_t open = b.add_scroll({.state = 1});
    uint16_t potion = b.add_potion({.type = 3, .power = 200});
    uint16_t chest = b.add_container({.container_type = 0});
    uint16_t door = b.add_door({});
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);

    struct Case {
        const char *what;
        uint16_t thing;
        int subtype, info, type, icon;
        uint16_t slots;
    };
    // The info index is a base for the kind of thing plus its subtype: 23 for weapons, 69 for
    // armour, 127 for junk and 2 for potions, while a scroll is 0 and a chest 1. The sword gives
    // 23 + 8 = 31. The icon is the object type plus an offset for its state, so a torch of type 4
    // with charge 8 shows 4 + 3 = 7. An index of 180 or more has no entry.
    const Case cases[] = {
        {"weapon", sword, 8, 31, 32, 32, 0x5C0},
        {"charged weapon shows its charged icon", charged, 0, 23, 16, 17, 0x500},
        {"unlit torch", torch_unlit, 2, 25, 4, 4, 0x400},
        {"lit torch, charge 0", torch_0, 2, 25, 4, 4, 0x400},
        {"lit torch, charge 8", torch_8, 2, 25, 4, 7, 0x400},
        {"lit torch, charge 15", torch_15, 2, 25, 4, 7, 0x400},
        // Weapon kinds beyond the weapon rows land among the armour entries.
        {"weapon kind beyond the table", odd_weapon, 100, 123, 141, 141, 0x408},
        {"armour", mail, 0, 69, 80, 80, 0x40C},
        {"armour whose info index reaches 180", bad_armour, 111, -1, -1, -1, 0},
        {"compass points where the party faces", compass, 0, 127, 0, 3, 0x500},
        {"junk with charges", full_junk, 1, 128, 8, 9, 0x501},
        {"junk without charges", empty_junk, 1, 128, 8, 8, 0x501},
        {"closed scroll", closed, 0, 0, 30, 30, 0x500},
        {"open scroll", open, 0, 0, 30, 31, 0x500},
        {"potion", potion, 3, 5, 151, 151, 0x500},
        {"chest", chest, 0, 1, 144, 144, 0x200},
        {"door is no object", door, -1, -1, -1, -1, 0},
        {"end of list", 0xFFFE, -1, -1, -1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tk1_v1_dungeon_get_object_subtype_pc34(&l.t, c.thing), c.subtype);
        EXPECT_EQ(tk1_v1_dungeon_get_object_info_index_pc34(&l.t, c.thing), c.info);
        EXPECT_EQ(F7019_GetObjectInfoIndex(&l.t, c.thing), c.info);
        EXPECT_EQ(tk1_v1_dungeon_get_object_type_pc34(&l.t, c.thing), c.type);
        // Direction 7 counts as 7 & 3 = 3, which is the icon expected of the compass.
        EXPECT_EQ(tk1_v1_dungeon_get_object_icon_index_pc34(&l.t, c.thing, 7), c.icon);
        EXPECT_EQ(tk1_v1_dungeon_get_object_allowed_slots_pc34(&l.t, c.thing), c.slots);
    }
    // This form takes no direction, and the compass shows its first icon.
    EXPECT_EQ(F7017_GetIconIndex(&l.t, compass), 0);
    EXPECT_EQ(tk1_v1_dungeon_get_object_type_for_info_index_pc34(179), 198);
    EXPECT_EQ(tk1_v1_dungeon_get_object_type_for_info_index_pc34(180), -1);
    EXPECT_EQ(tk1_v1_dungeon_get_object_type_for_info_index_pc34(-1), -1);

    Tk1WeaponInfo info{};
    ASSERT_EQ(tk1_v1_dungeon_get_weapon_info_pc34(&l.t, sword, &info), 1);
    EXPECT_EQ(info.strength, 10);
    EXPECT_EQ(info.kinetic_energy, 19);
    EXPECT_EQ(info.weapon_class, 2);
    EXPECT_EQ(info.weight, 5);
    EXPECT_EQ(info.attributes, 0x200);
    // Weapon kind 100 has an object info entry but no weapon info, so it fails like a thing that
    // is no weapon. The struct is filled with ones first to show that a failing call resets it.
    for (uint16_t bad : {odd_weapon, mail, (uint16_t)0xFFFF}) {
        info = Tk1WeaponInfo{1, 1, 1, 1, 1};
        EXPECT_EQ(tk1_v1_dungeon_get_weapon_info_pc34(&l.t, bad, &info), 0);
        EXPECT_EQ(info.weapon_class, -1);
        EXPECT_EQ(info.strength, 0);
    }
}

TEST(Tk1DungeonAccess, ValueFormsOfTheGroupRoutines) {
    // {word, next thing} per record index: weapon 0 -> junk 2 -> group 3.
    const uint16_t table[] = {0, 0x2802, 0, 0xFFFE, 0, 0x1003, 0, 0xFFFE};
    Tk1V1GroupThingReceipt g{};
    // 0x1400 is type 5, index 0. Its link at table[1] is 0x2802, type 10, index 2, whose link at
    // table[5] is 0x1003, type 4, index 3. That is a group, found after two steps.
    EXPECT_EQ(F0175_GROUP_GetThing(table, 4, 0x1400, &g), 0x1003);
    EXPECT_EQ(g.found, 1);
    EXPECT_EQ(g.record_index, 3);
    EXPECT_EQ(g.steps, 2);
    const uint16_t loop[] = {0, 0x1400};  // a thing that links to itself
    // A table of one record allows one step, so a chain that loops back on itself still ends.
    EXPECT_EQ(F0175_GROUP_GetThing(loop, 1, 0x1400, &g), 0xFFFE);
    EXPECT_EQ(g.found, 0);
    EXPECT_EQ(g.record_index, -1);
    EXPECT_EQ(g.steps, 1);
    EXPECT_EQ(F0175_GROUP_GetThing(table, 4, 0x1409, &g), 0xFFFE);  // index beyond the table

    // Half-square pair, the creature in cell 2 dead: only the living count.
    Tk1V1GroupCreatureView view{1, 0x09, 0, 1, {10, 0, 0, 0}};
    Tk1V1CreatureOrdinalReceipt o{};
    // Facing north, asking for cell 2 also tests cell 1. Creature 1 in cell 2 has no health and is
    // skipped, so creature 0 in cell 1 answers. The receipt keeps the matched cell apart from the
    // asked one.
    EXPECT_EQ(F0176_GROUP_GetCreatureOrdinalInCell(&view, 2, &o), 1);
    EXPECT_EQ(o.creature, 0);
    EXPECT_EQ(o.matched_cell, 1);
    EXPECT_EQ(o.asked_cell, 2);
    view.cells = 0xFF;
    view.health[0] = 0;
    EXPECT_EQ(F0176_GROUP_GetCreatureOrdinalInCell(&view, 0, &o), 0);
    view.health[0] = 3;
    EXPECT_EQ(F0176_GROUP_GetCreatureOrdinalInCell(&view, 0, &o), 1);
    // The highest creature index is 3; with 4 the view is refused, though creature 0 is alive.
    view.highest_creature = 4;
    EXPECT_EQ(F0176_GROUP_GetCreatureOrdinalInCell(&view, 0, &o), 0);

    // Creature 0 in cell 0 is dead, so the blow passes to creature 1 in cell 1, ordinal 2. Once
    // that one dies too, nobody is left and `first_living` is -1.
    Tk1V1MeleeTargetQuery q{{1, 0x04, 0, 0, {0, 5, 0, 0}}, 0, 0};
    Tk1V1MeleeTargetReceipt m{};
    EXPECT_EQ(F0177_GROUP_GetMeleeTargetCreatureOrdinal(&q, &m), 2);
    EXPECT_EQ(m.row, 0);
    EXPECT_EQ(m.first_living, 1);
    EXPECT_EQ(m.matched_cell, 1);
    q.group.health[1] = 0;
    EXPECT_EQ(F0177_GROUP_GetMeleeTargetCreatureOrdinal(&q, &m), 0);
    EXPECT_EQ(m.first_living, -1);

    // Replaces one creature's two-bit field: 0xE4 is 11 10 01 00, and 3 for creature 1 makes it 11
    // 10 11 00, or 0xEC. The new value is cut to two bits, so 0x7C counts as 0. A creature outside
    // 0-3 leaves the byte as it was.
    EXPECT_EQ(F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(0xE4, 1, 3), 0xEC);
    EXPECT_EQ(F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(0xE4, 3, 0x7C), 0x24);
    EXPECT_EQ(F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(0xE4, 4, 0), 0xE4);
    EXPECT_EQ(F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(0xE4, -1, 0), 0xE4);
}

// The synthetic edition's dungeon through the program's dungeon readers: it
// loads from the file as the world core loads it, keeps everything of the
// standard fixture, and holds the features the later title A tests play on.
#include <gtest/gtest.h>

#include <set>

#include "support/loaded_dungeon.h"
#include "support/synthetic_dungeon.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/rules/tk1_mirror.h"

namespace {

using S = gktest::SyntheticDungeon;

class SyntheticDungeonTest : public ::testing::Test {
protected:
    SyntheticDungeonTest() : built(gktest::make_synthetic_dungeon()), d(built.builder()) {}

    uint8_t square(int map, int x, int y) const {
        const Tk1MapDescriptor &m = d.h.maps[map];
        return d.h.map_squares[map].bytes[x * m.height + y];
    }
    // The things of a square, in list order.
    std::vector<uint16_t> things(int map, int x, int y) const {
        std::vector<uint16_t> out;
        for (uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, map, x, y);
             t != 0xFFFE && t != 0xFFFF && out.size() < 64; t = F0512_DUNGEON_GetThingNext_Compat(&d.t, t)) {
            out.push_back(t);
        }
        return out;
    }

    gktest::SyntheticDungeon built;
    gktest::LoadedDungeon d;
};

TEST_F(SyntheticDungeonTest, LoadsFromTheFileAsTheWorldLoadsIt) {
    ASSERT_EQ(1, d.ok);
    gktest::TempDir dir;
    const std::string path = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, built.builder().body()));
    Tk1DungeonHeader h{};
    Tk1DungeonThings t{};
    ASSERT_EQ(1, F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &h));
    ASSERT_EQ(1, F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &h));
    ASSERT_EQ(1, F0504_DUNGEON_LoadThingData_Compat(path.c_str(), &h, &t));
    EXPECT_EQ(0, F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&h, &t));
    EXPECT_EQ(2, h.map_count);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(S::kWidth, h.maps[m].width);
        EXPECT_EQ(S::kHeight, h.maps[m].height);
        EXPECT_EQ(m, h.maps[m].level);
    }
    // Map 0 names its two wall ornaments: the alcove, then the fountain.
    EXPECT_EQ(2, h.maps[0].wall_ornament_count);
    EXPECT_EQ(0, h.maps[0].trailing_byte_count);
    ASSERT_EQ(2, h.maps[0].ornament_list_byte_count);
    EXPECT_EQ(S::kAlcoveOrnament, h.maps[0].ornament_list_bytes[0]);
    EXPECT_EQ(S::kFountainOrnament, h.maps[0].ornament_list_bytes[1]);
    F0502_DUNGEON_FreeTileData_Compat(&h);
    F0500_DUNGEON_FreeDatHeader_Compat(&h);
    F0504_DUNGEON_FreeThingData_Compat(&t);
}

TEST_F(SyntheticDungeonTest, KeepsTheStandardFixture) {
    ASSERT_EQ(1, d.ok);
    using F = gktest::StandardDungeon;
    int direction = -1, x = -1, y = -1;
    F0501_DUNGEON_DecodePartyLocation_Compat(d.h.party_location, &direction, &y, &x);
    EXPECT_EQ(F::kStartX, x);
    EXPECT_EQ(F::kStartY, y);
    EXPECT_EQ(F::kStartDirection, direction);
    EXPECT_EQ(std::vector<uint16_t>{built.standard.door}, things(0, F::kDoorX, F::kDoorY));
    EXPECT_EQ(std::vector<uint16_t>{built.standard.group1}, things(1, F::kGroup1X, F::kGroup1Y));
    EXPECT_EQ(std::vector<uint16_t>{built.standard.group0}, things(0, F::kGroup0X, F::kGroup0Y));
    EXPECT_EQ(TK1_ELEMENT_PIT, square(0, F::kPitX, F::kPitY) >> 5);
    EXPECT_EQ(TK1_ELEMENT_TELEPORTER, square(0, F::kTeleporterX, F::kTeleporterY) >> 5);
}

TEST_F(SyntheticDungeonTest, HoldsTheFeaturesOfAPlayableDungeon) {
    ASSERT_EQ(1, d.ok);
    // Corridors from the start room east to the stairs, on both levels.
    for (int m = 0; m < 2; ++m) {
        for (int x = 5; x < S::kStairsX; ++x) {
            if (m == 0 && x == S::kButtonDoorX) continue;
            EXPECT_EQ(TK1_ELEMENT_CORRIDOR, square(m, x, 1) >> 5) << m << "," << x;
        }
    }
    // Stairs down on level 0, up on level 1, at the same place.
    EXPECT_EQ(TK1_ELEMENT_STAIRS, square(0, S::kStairsX, S::kStairsY) >> 5);
    EXPECT_EQ(0, square(0, S::kStairsX, S::kStairsY) & 4);
    EXPECT_EQ(TK1_ELEMENT_STAIRS, square(1, S::kStairsX, S::kStairsY) >> 5);
    EXPECT_EQ(4, square(1, S::kStairsX, S::kStairsY) & 4);

    // The closed door with a button, and the plate that opens it.
    const uint8_t door_square = square(0, S::kButtonDoorX, S::kButtonDoorY);
    EXPECT_EQ(TK1_ELEMENT_DOOR, door_square >> 5);
    EXPECT_EQ(4, door_square & 7);
    const uint16_t door = things(0, S::kButtonDoorX, S::kButtonDoorY).at(0);
    EXPECT_EQ(TK1_THING_DOOR, tk1_thing_type(door));
    EXPECT_EQ(1, d.t.doors[tk1_thing_index(door)].button);
    const std::vector<uint16_t> plate = things(0, S::kPressurePlateX, S::kPressurePlateY);
    ASSERT_EQ(1u, plate.size());
    const Tk1ThingSensor &s = d.t.sensors[tk1_thing_index(plate[0])];
    EXPECT_EQ(1, s.sensor_type);
    EXPECT_EQ(S::kButtonDoorX, s.target_x);
    EXPECT_EQ(S::kButtonDoorY, s.target_y);

    // The north wall of the corridor: alcove (with a potion), fountain, text.
    const std::vector<uint16_t> alcove = things(0, S::kAlcoveX, S::kAlcoveY);
    ASSERT_EQ(2u, alcove.size());
    EXPECT_EQ(1, d.t.sensors[tk1_thing_index(alcove[0])].ornament);
    EXPECT_EQ(TK1_THING_POTION, tk1_thing_type(alcove[1]));
    EXPECT_EQ(2, tk1_thing_cell(alcove[1]));
    EXPECT_EQ(2, d.t.sensors[tk1_thing_index(things(0, S::kFountainX, S::kFountainY).at(0))].ornament);
    const uint16_t text = things(0, S::kWallTextX, S::kWallTextY).at(0);
    EXPECT_EQ(TK1_THING_TEXTSTRING, tk1_thing_type(text));
    EXPECT_EQ(1, d.t.text_strings[tk1_thing_index(text)].visible);

    // An object of every class on the floor; the chest holds one of each other class.
    std::multiset<int> floor;
    for (int x : {S::kFloorObjectsX, S::kChestX}) {
        for (uint16_t t : things(0, x, 1)) floor.insert(tk1_thing_type(t));
    }
    EXPECT_EQ((std::multiset<int>{TK1_THING_WEAPON, TK1_THING_ARMOUR, TK1_THING_SCROLL, TK1_THING_POTION,
                                  TK1_THING_CONTAINER, TK1_THING_JUNK}),
              floor);
    const uint16_t chest = built.floor_objects[4];
    std::vector<int> inside;
    for (uint16_t t = d.t.containers[tk1_thing_index(chest)].contents; t != 0xFFFE && inside.size() < 16;
         t = F0512_DUNGEON_GetThingNext_Compat(&d.t, t)) {
        inside.push_back(tk1_thing_type(t));
    }
    EXPECT_EQ((std::vector<int>{TK1_THING_WEAPON, TK1_THING_ARMOUR, TK1_THING_SCROLL, TK1_THING_POTION,
                                TK1_THING_JUNK}),
              inside);
    // Both scrolls point at a text that lies in the rock.
    EXPECT_EQ(tk1_thing_index(built.scroll_text), d.t.scrolls[tk1_thing_index(built.floor_objects[2])].text_string_index);
}

TEST_F(SyntheticDungeonTest, HallOfChampionsHasMirrorsOfDifferentChampions) {
    ASSERT_EQ(1, d.ok);
    Tk1MirrorCatalog catalog{};
    ASSERT_EQ(5, F0652_CHAMPION_BuildMirrorCatalog_Compat(&d.t, &catalog));
    const char *names[5] = {"HALDOR", "BRAKKA", "SILVE", "ORWENA", "ZEPHIR"};
    std::set<std::string> stats, skills;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const Tk1MirrorCatalogEntry &e = catalog.entries[i];
        EXPECT_STREQ(names[i], e.name);
        EXPECT_EQ(i, e.ordinal);
        EXPECT_EQ(tk1_thing_index(built.mirror_texts[i]), e.text_index);
        EXPECT_EQ(1, F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&e.record));
        std::string s;
        for (int k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT; ++k) s += std::to_string(e.record.stat_maximum[k]) + ",";
        stats.insert(s + std::to_string(e.record.health[1]));
        skills.insert(std::string(e.record.mirror_third, sizeof e.record.mirror_third));
        // The mirror: a type-127 sensor on the same wall face as the text,
        // whose data is the portrait and the catalogue ordinal.
        const uint16_t sensor = built.mirror_sensors[i];
        const Tk1ThingSensor &m = d.t.sensors[tk1_thing_index(sensor)];
        EXPECT_EQ(127, m.sensor_type);
        EXPECT_EQ(i, m.data);
        EXPECT_EQ(tk1_thing_cell(built.mirror_texts[i]), tk1_thing_cell(sensor));
    }
    EXPECT_EQ(5u, stats.size());
    EXPECT_EQ(5u, skills.size());
    EXPECT_EQ(1, F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(&catalog));
    EXPECT_EQ(2, F0656_CHAMPION_MirrorCatalogCountBySex_Compat(&catalog, 'F'));
    // The four hall mirrors face the hall: each wall square borders it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TK1_ELEMENT_WALL, square(0, S::kMirrorX[i], S::kMirrorY[i]) >> 5);
        EXPECT_EQ(TK1_ELEMENT_CORRIDOR, square(0, S::kMirrorX[i], S::kHallY) >> 5);
    }
}

TEST(SyntheticDungeonBuildTest, SameBytesEveryTime) {
    EXPECT_EQ(gktest::make_synthetic_dungeon().builder().body(), gktest::make_synthetic_dungeon().builder().body());
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 2);
    b.set_square(m, 2, 1, 1);
    b.grow_map(m, 5, 4);
    EXPECT_EQ(1 << 5, b.square_byte(m, 2, 1));
    EXPECT_EQ(0, b.square_byte(m, 4, 3));
    EXPECT_THROW(b.grow_map(m, 4, 4), std::invalid_argument);
    EXPECT_THROW(b.grow_map(m, 33, 4), std::invalid_argument);
}

// The skirmish variant: the same dungeon but for the weak group and the
// apple in the hall, both as the readers see them; the standard dungeon has
// neither.
TEST(SyntheticDungeonVariantTest, SkirmishHasAWeakGroupAndAnApple) {
    gktest::SyntheticDungeon standard = gktest::make_synthetic_dungeon();
    gktest::SyntheticDungeon skirmish = gktest::make_synthetic_dungeon(gktest::SyntheticVariant::Skirmish);
    const gktest::LoadedDungeon a(standard.builder()), b(skirmish.builder());
    ASSERT_EQ(1, a.ok);
    ASSERT_EQ(1, b.ok);
    const int group = standard.standard.group0 & 0x3FF;
    ASSERT_EQ(group, skirmish.standard.group0 & 0x3FF);
    EXPECT_EQ(40, a.t.groups[group].health[0]);
    EXPECT_EQ(S::kWeakGroupHealth, b.t.groups[group].health[0]);
    EXPECT_EQ(9, a.t.groups[group].creature_type);
    EXPECT_EQ(S::kWeakGroupType, b.t.groups[group].creature_type);

    EXPECT_EQ(0, standard.food);
    ASSERT_NE(0, skirmish.food);
    EXPECT_EQ(S::kFoodCell, skirmish.food >> 14);
    const uint16_t first = F0511_DUNGEON_GetSquareFirstThing_Compat(&b.h, &b.t, 0, S::kFoodX, S::kFoodY);
    EXPECT_EQ(skirmish.food, first);
    EXPECT_EQ(S::kFoodType, b.t.junk[skirmish.food & 0x3FF].type);
    EXPECT_EQ(0xFFFE, F0511_DUNGEON_GetSquareFirstThing_Compat(&a.h, &a.t, 0, S::kFoodX, S::kFoodY));
}

// The far-side variant: the party starts facing north in its room, and its
// two groups stand three squares ahead, two to the left and two to the right.
TEST(SyntheticDungeonVariantTest, FarSideGroupsStandOnTheFarSideSquares) {
    gktest::SyntheticDungeon far = gktest::make_synthetic_dungeon(gktest::SyntheticVariant::FarSide);
    const gktest::LoadedDungeon d(far.builder());
    ASSERT_EQ(1, d.ok);
    int direction = 9, x = 99, y = 99;
    F0501_DUNGEON_DecodePartyLocation_Compat(d.h.party_location, &direction, &y, &x);
    EXPECT_EQ(0, direction);
    for (int i = 0; i < 2; ++i) {
        const int lateral = i == 0 ? -2 : 2;
        const uint16_t first = F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, x + lateral, y - 3);
        EXPECT_EQ(far.far_side_groups[i], first) << lateral;
        EXPECT_EQ(S::kFarGroupType[i], d.t.groups[first & 0x3FF].creature_type) << lateral;
    }
    EXPECT_EQ(0, gktest::make_synthetic_dungeon().far_side_groups[0]);
}

}  // namespace

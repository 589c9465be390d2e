// The synthetic edition's dungeon: the standard fixture (dungeon_builder.h)
// grown into a small playable two-level dungeon. Everything the fixture holds
// keeps its place and its id; the maps grow to 16 x 12 and gain:
//
//   map 0 (level 0)                          map 1 (level 1)
//   - a corridor east from the fixture's     - a corridor from the stairs
//     door, with a door that has a button      west to the fixture's ring
//     and the pressure plate that opens it   - the stairs up at (10, 1)
//   - the stairs down at (10, 1)             - the fixture's group of two
//   - an alcove holding a potion, a
//     fountain and a wall text on the
//     corridor's north wall
//   - one object of each class on the floor, and a chest holding one of each
//   - the hall of champions south of the start room: four mirrors (type-127
//     sensors with the champions' texts) whose champions differ in class and
//     statistics; the fixture's own mirror text on the west wall is made a
//     fifth mirror
//
// Mirror texts are added in portrait order, so each mirror's sensor data
// (its portrait) equals its champion's ordinal in the mirror catalogue.
//
// The skirmish variant is the same dungeon with a group a party can kill in
// a few blows and survive (the fixture's group of map 0 made a creature of a
// weak type, attack 22 where the fixture's has 219, at 5 health instead of
// 40) and
// a food item on the hall's west square, so that fighting to the end and
// eating can be played; the standard one stays as every other test knows it.
//
// The far-side variant starts the party in a room of its own in the rock
// south-east of the hall, facing north, with a group on each of the two
// squares three ahead and two to the side (the view's far side squares),
// so the start frame shows creatures there. Nothing else changes.
#pragma once
#include <cstdint>

#include "support/dungeon_builder.h"

namespace gktest {

// Victory: the hall's north wall between the first two mirrors (4,4) has
// a button (a wall sensor any click of a party with a leader fires) whose
// event goes, one tick later, to the wall (6,4), which holds the end-game
// sensor: pressing it wins the game and the end screens play.
enum class SyntheticVariant { Standard, Skirmish, FarSide, Victory };

struct SyntheticDungeon {
    StandardDungeon standard;  // builder and fixture ids; the builder holds everything
    DungeonBuilder &builder() { return standard.builder; }

    // New things (ids with their cell bits, as placed).
    uint16_t button_door = 0, pressure_plate = 0;
    uint16_t alcove_ornament = 0, alcove_potion = 0, fountain_ornament = 0, wall_text = 0;
    uint16_t floor_objects[6] = {};   // weapon, armour, scroll, potion, chest, junk
    uint16_t chest_contents[5] = {};  // weapon, armour, scroll, potion, junk
    uint16_t scroll_text = 0;
    uint16_t mirror_sensors[5] = {};  // portrait 0 (the fixture's wall) to 4
    uint16_t mirror_texts[5] = {};
    uint16_t food = 0;  // the skirmish variant's food item; 0 in the standard dungeon
    uint16_t far_side_groups[2] = {};  // the far-side variant's groups, left then right; 0 elsewhere

    static constexpr int kWidth = 16, kHeight = 12;
    static constexpr int kButtonDoorX = 8, kButtonDoorY = 1;
    static constexpr int kPressurePlateX = 7, kPressurePlateY = 1;
    static constexpr int kStairsX = 10, kStairsY = 1;
    static constexpr int kAlcoveX = 6, kAlcoveY = 0;
    static constexpr int kFountainX = 9, kFountainY = 0;
    static constexpr int kWallTextX = 5, kWallTextY = 0;
    static constexpr int kFloorObjectsX = 5, kFloorObjectsY = 1;
    static constexpr int kChestX = 6, kChestY = 1;
    static constexpr int kHallY = 5;  // the hall runs from x 2 to 7
    // The skirmish variant: the weak group's health, and the food item (an
    // apple, junk type 29) on the hall's west square, north-west cell: the
    // one in front on the left of a party that enters the hall facing west.
    static constexpr int kWeakGroupHealth = 5, kWeakGroupType = 5;
    static constexpr int kVictoryButtonX = 4, kVictoryButtonY = 4, kVictoryWallX = 6,
                         kVictoryWallY = 4;
    static constexpr int kFoodType = 29, kFoodX = 2, kFoodY = 5, kFoodCell = 0;
    // The far-side variant: the room (x 10-14, y 6-10), the party's start
    // in it (facing north) and the two groups' squares with their creature
    // types (coordinate sets 1 and 0).
    static constexpr int kFarRoomLeft = 10, kFarRoomTop = 6, kFarRoomRight = 14, kFarRoomBottom = 10;
    static constexpr int kFarStartX = 12, kFarStartY = 10;
    static constexpr int kFarGroupX[2] = {10, 14}, kFarGroupY = 7;
    static constexpr int kFarGroupType[2] = {9, 12};
    // The four hall mirrors: x, y of the wall square and the face (cell) that
    // looks into the hall.
    static constexpr int kMirrorX[4] = {3, 5, 3, 5};
    static constexpr int kMirrorY[4] = {4, 4, 6, 6};
    static constexpr int kMirrorFace[4] = {2, 2, 0, 0};
    // Global wall ornament numbers of map 0's list: ordinal 1 the alcove,
    // ordinal 2 the fountain.
    static constexpr int kAlcoveOrnament = 1, kFountainOrnament = 35;
    static constexpr const char *kMirrorTexts[4] = {
        "BRAKKA\nIRON\nFIST\nM\nAAHIAAFKAAAK\nAADMCIBODHCDCNAA\nDCDCAAAAAAAAAAAA",
        "SILVE\nSWIFT\nSHADOW\nF\nAAFAAAHCAABE\nAACKDMCGCIBOCEAA\nAAAADDCCAAAAAAAA",
        "ORWENA\nCALM\nHAND\nF\nAAEOAAEKAADC\nAACACEDICOCMCIAA\nAAAAAAAADCDCAAAA",
        "ZEPHIR\nSTORM\nCALLER\nM\nAAEEAAEAAAGE\nAABOCGDOCADGCAAA\nAAAAAAAAAAAADCDC",
    };
};

SyntheticDungeon make_synthetic_dungeon(SyntheticVariant variant = SyntheticVariant::Standard);

}  // namespace gktest

#include "support/synthetic_dungeon.h"

namespace gktest {

namespace {

constexpr int kCorridor = 1, kStairs = 3, kDoor = 4;
constexpr int kClosedDoor = 4;          // door state in bits 0-2
constexpr int kStairsUp = 4;            // bit 2; bit 3 clear: the stairs run west-east
constexpr int kMirrorSensor = 127;
constexpr int kNoSensorEffect = 0;      // a sensor of type 0 only shows its ornament

}  // namespace

SyntheticDungeon make_synthetic_dungeon(SyntheticVariant variant) {
    SyntheticDungeon d;
    d.standard = make_standard_dungeon();
    DungeonBuilder &b = d.builder();
    using S = SyntheticDungeon;
    for (int m = 0; m < 2; ++m) b.grow_map(m, S::kWidth, S::kHeight);

    // Map 0: the corridor east of the fixture's room (its wall at x 5 is
    // opened), the hall south of it, and the stairs down.
    for (int x = 5; x < S::kStairsX; ++x) b.set_square(0, x, 1, kCorridor);
    b.set_square(0, S::kStairsX, S::kStairsY, kStairs);
    b.set_square(0, 2, 4, kCorridor);
    for (int x = 2; x <= 7; ++x) b.set_square(0, x, S::kHallY, kCorridor);
    // Map 1: stairs up, and a corridor back to the fixture's ring.
    for (int x = 5; x < S::kStairsX; ++x) b.set_square(1, x, 1, kCorridor);
    b.set_square(1, S::kStairsX, S::kStairsY, kStairs, kStairsUp);

    // The wall ornaments map 0 uses: ordinal 1 the alcove, ordinal 2 the
    // fountain, in the map's wall ornament list after its squares.
    b.set_ornament_lists(0, {(uint8_t)S::kAlcoveOrnament, (uint8_t)S::kFountainOrnament}, {}, {});

    // The door with a button, and the plate in front of it that opens it.
    b.set_square(0, S::kButtonDoorX, S::kButtonDoorY, kDoor, kClosedDoor);
    d.button_door = b.place(b.add_door({.ornament = 0, .button = true}), 0, S::kButtonDoorX, S::kButtonDoorY);
    d.pressure_plate = b.place(b.add_sensor({.type = 1, .effect = 2, .target_x = S::kButtonDoorX,
                                             .target_y = S::kButtonDoorY}),
                               0, S::kPressurePlateX, S::kPressurePlateY);

    // The corridor's north wall, seen from the south (face 2): an alcove
    // with a potion in it, a fountain and a wall text.
    constexpr int kSouthFace = 2;
    d.alcove_ornament = b.place(b.add_sensor({.type = 0, .effect = kNoSensorEffect, .ornament = 1}), 0,
                                S::kAlcoveX, S::kAlcoveY, kSouthFace);
    d.alcove_potion = b.place(b.add_potion({.type = 6, .power = 80}), 0, S::kAlcoveX, S::kAlcoveY, kSouthFace);
    d.fountain_ornament = b.place(b.add_sensor({.type = 0, .effect = kNoSensorEffect, .ornament = 2}), 0,
                                  S::kFountainX, S::kFountainY, kSouthFace);
    d.wall_text = b.place(b.add_text("SYNTHETIC\nDUNGEON"), 0, S::kWallTextX, S::kWallTextY, kSouthFace);

    // A scroll's text lies in the rock, out of sight, so that its record is
    // linked and never taken for a free one.
    d.scroll_text = b.place(b.add_text("READ ME\nSLOWLY", false), 0, S::kWidth - 1, S::kHeight - 1);
    const int scroll_text_index = d.scroll_text & 0x3FF;

    // One object of each class on the floor, spread over the four cells.
    d.floor_objects[0] = b.place(b.add_weapon({.type = 8}), 0, S::kFloorObjectsX, S::kFloorObjectsY, 0);
    d.floor_objects[1] = b.place(b.add_armour({.type = 5}), 0, S::kFloorObjectsX, S::kFloorObjectsY, 1);
    d.floor_objects[2] = b.place(b.add_scroll({.text_string_index = scroll_text_index}), 0, S::kFloorObjectsX,
                                 S::kFloorObjectsY, 2);
    d.floor_objects[3] = b.place(b.add_potion({.type = 10, .power = 120}), 0, S::kFloorObjectsX,
                                 S::kFloorObjectsY, 3);
    d.floor_objects[5] = b.place(b.add_junk({.type = 2}), 0, S::kChestX, S::kChestY, 0);
    // The chest, holding one of each other class.
    d.chest_contents[0] = b.add_weapon({.type = 9});
    d.chest_contents[1] = b.add_armour({.type = 6});
    d.chest_contents[2] = b.add_scroll({.text_string_index = scroll_text_index});
    d.chest_contents[3] = b.add_potion({.type = 11, .power = 60});
    d.chest_contents[4] = b.add_junk({.type = 3});
    b.chain({d.chest_contents[0], d.chest_contents[1], d.chest_contents[2], d.chest_contents[3],
             d.chest_contents[4]});
    d.floor_objects[4] = b.place(b.add_container({.contents = d.chest_contents[0]}), 0, S::kChestX, S::kChestY, 1);

    // The mirrors. The fixture's text on the west wall (face 1, east) becomes
    // portrait 0; the hall's four follow in text order.
    const StandardDungeon &f = d.standard;
    d.mirror_texts[0] = f.mirror_text;
    d.mirror_sensors[0] = b.place(b.add_sensor({.type = kMirrorSensor, .data = 0}), 0, StandardDungeon::kMirrorX,
                                  StandardDungeon::kMirrorY, 1);
    for (int i = 0; i < 4; ++i) {
        d.mirror_sensors[i + 1] = b.place(b.add_sensor({.type = kMirrorSensor, .data = i + 1}), 0,
                                          S::kMirrorX[i], S::kMirrorY[i], S::kMirrorFace[i]);
        d.mirror_texts[i + 1] =
            b.place(b.add_text(S::kMirrorTexts[i]), 0, S::kMirrorX[i], S::kMirrorY[i], S::kMirrorFace[i]);
    }

    if (variant == SyntheticVariant::FarSide) {
        for (int x = S::kFarRoomLeft; x <= S::kFarRoomRight; ++x)
            for (int y = S::kFarRoomTop; y <= S::kFarRoomBottom; ++y) b.set_square(0, x, y, kCorridor);
        b.set_party(S::kFarStartX, S::kFarStartY, 0);
        // Both face south, towards the party.
        for (int i = 0; i < 2; ++i)
            d.far_side_groups[i] = b.place(
                b.add_group({.creature_type = S::kFarGroupType[i], .health = {40}, .direction = 2}), 0,
                S::kFarGroupX[i], S::kFarGroupY);
    }
    if (variant == SyntheticVariant::Victory) {
        // Wall events travel only through the timeline, so the button's
        // effect needs a delay (its value) of at least one tick.
        constexpr int kEndGameSensor = 18, kAnyClick = 1, kSet = 0, kSouthFace = 2;
        b.place(b.add_sensor({.type = kEndGameSensor, .effect = kNoSensorEffect}), 0,
                S::kVictoryWallX, S::kVictoryWallY, kSouthFace);
        b.place(b.add_sensor({.type = kAnyClick,
                              .effect = kSet,
                              .value = 1,
                              .target_x = S::kVictoryWallX,
                              .target_y = S::kVictoryWallY,
                              .target_cell = kSouthFace}),
                0, S::kVictoryButtonX, S::kVictoryButtonY, kSouthFace);
    }
    if (variant == SyntheticVariant::Skirmish) {
        b.set_group_health(f.group0, 0, S::kWeakGroupHealth);
        b.set_group_creature_type(f.group0, S::kWeakGroupType);
        d.food = b.place(b.add_junk({.type = S::kFoodType}), 0, S::kFoodX, S::kFoodY, S::kFoodCell);
    }
    return d;
}

}  // namespace gktest

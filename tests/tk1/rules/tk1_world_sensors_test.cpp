/*
 * Checks how the sensors on a dungeon square turn a party step or an object drop into a list of
 * effects. The map tests lay out squares and things with DungeonBuilder, load them through
 * LoadedDungeon and hand its h and t to the functions under test. Enumeration copies a square's
 * sensors into entries, the execute step turns one entry into effects, and the party and object
 * calls do both for a whole square. Those calls return 1 when the arguments are accepted even if
 * nothing fires, so the return value and list.count are checked separately. The last tests cover
 * the party's possessions and the saved form of an effect list.
 */
#include "tk1/rules/tk1_world_sensors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"

namespace {

using gktest::DungeonBuilder;

// A raw sensor record: the builder's fields cannot express a local action.
uint16_t raw_sensor(DungeonBuilder &b, int type, int data, int effect, bool local, int local_action,
                    bool audible = false, bool once_only = false, int delay = 0) {
    // The masks cut each number to its field, so a data of 512 would become 0 rather than spill
    // into other bits. The three words follow a pair of 0xFF bytes, low byte first. For type 2,
    // local action 10 and delay 4 they are 0x0002, 0x0A00 (4 << 7 plus 1 << 11) and 0x000A, so the
    // record ends in 02 00 00 0A 0A 00.
    const uint16_t w1 = (uint16_t)((type & 127) | ((data & 511) << 7));
    const uint16_t w2 = (uint16_t)((once_only << 2) | ((effect & 3) << 3) | (audible << 6) |
                                   ((delay & 15) << 7) | (local << 11));
    const uint16_t w3 = (uint16_t)(local_action & 0xFFF);
    return b.add_raw(TK1_THING_SENSOR, {0xFF, 0xFF, (uint8_t)w1, (uint8_t)(w1 >> 8), (uint8_t)w2,
                                        (uint8_t)(w2 >> 8), (uint8_t)w3, (uint8_t)(w3 >> 8)});
}

// One 6x5 map with a corridor interior.
DungeonBuilder corridor_map() {
    // The corridor covers x 1 to 4 and y 1 to 3, which leaves a border one square wide. The
    // builder is returned by value, so a test can still add things or change squares before it
    // loads the dungeon.
    DungeonBuilder b;
    const int m = b.add_map(6, 5);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) b.set_square(m, x, y, TK1_ELEMENT_CORRIDOR);
    b.set_party(1, 1, 0);
    return b;
}

// Makes a party of one living champion with the given thing in slot 10; TK1_THING_NONE gives an
// empty-handed party. Health has to be above zero, because the possession context marks a champion
// without health as not alive.
Tk1Party party_with(uint16_t slot10) {
    Tk1Party p{};
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.champion_count = 1;
    p.leader = 0;
    p.champions[0].present = 1;
    p.champions[0].health[0] = 50;
    p.champions[0].slots[10] = slot10;
    return p;
}

// Reads the effect as eleven 32-bit words in a row starting at kind, so it depends on the struct
// keeping kind first and having no gaps. Word 0 is kind and word 1 is sensor_type, hence a
// first_word of 2 checks the nine words after them.
bool all_zero_from(const Tk1SensorEffect &e, int first_word) {
    const int32_t *w = &e.kind;
    for (int i = first_word; i < 11; ++i)
        if (w[i] != 0) return false;
    return true;
}

}  // namespace

TEST(Tk1WorldSensors, TheStandardFloorSensorTogglesTheDoor) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    gktest::LoadedDungeon l(d.builder);
    ASSERT_EQ(l.ok, 1);
    const int sx = gktest::StandardDungeon::kSensorX, sy = gktest::StandardDungeon::kSensorY;

    Tk1SensorEnumeration en;
    ASSERT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 0, sx, sy, &en), 1);
    EXPECT_EQ(en.entries[0].sensor_type, 1);
    EXPECT_EQ(en.entries[0].sensor_index, tk1_thing_index(d.sensor));
    EXPECT_EQ(en.entries[0].sensor_count, 1);
    // Entries past the last sensor found must read as not present, since a caller may scan the
    // whole array.
    EXPECT_EQ(en.entries[1].present, 0);

    Tk1SensorEffectList list;
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, sx, sy, TK1_PARTY_ARRIVES, &list), 1);
    ASSERT_EQ(list.count, 1);
    const Tk1SensorEffect &e = list.effects[0];
    EXPECT_EQ(e.kind, TK1_SENSOR_EFFECT_REMOTE);
    // A remote effect carries -1 as its map, whereas the local effects in PartyPassesByType carry
    // the number of their own map.
    EXPECT_EQ(e.map, -1);
    EXPECT_EQ(e.x, gktest::StandardDungeon::kDoorX);
    EXPECT_EQ(e.y, gktest::StandardDungeon::kDoorY);
    EXPECT_EQ(e.action, 2);  // toggle
    // The list still holds the effect from the arrival, so a count of 0 also shows that the call
    // starts the list afresh.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, sx, sy, TK1_PARTY_LEAVES, &list), 1);
    EXPECT_EQ(list.count, 0);

    // An object dropped on it fires it too; picked up again, not.
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, sx, sy, d.free_weapons[0], 1, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.effects[0].sensor_index, tk1_thing_index(d.sensor));
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, sx, sy, d.free_weapons[0], 0, &list), 1);
    EXPECT_EQ(list.count, 0);
    // Things that are neither groups nor objects change nothing.
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, sx, sy, d.door, 1, &list), 1);
    EXPECT_EQ(list.count, 0);

    // Elsewhere nothing; bad arguments are refused.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 1, 1, 0, &list), 1);
    EXPECT_EQ(list.count, 0);
    // The 5 here and the 2 below are not valid directions for their calls, so the result is 0. The
    // call before them is accepted and merely finds no sensor.
    EXPECT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, sx, sy, 5, &list), 0);
    EXPECT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, sx, sy, d.free_weapons[0], 2, &list), 0);
    // Enumeration returns the number of entries filled, 1 for this square above, and gives 0 for
    // refused coordinates, maps and null pointers.
    for (int bad : {-1, 6, 99}) EXPECT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 0, bad, sy, &en), 0);
    EXPECT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 2, sx, sy, &en), 0);
    EXPECT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(nullptr, &l.t, 0, sx, sy, &en), 0);
}

TEST(Tk1WorldSensors, NineSensorsGiveEightEntriesAndEightEffects) {
    DungeonBuilder b = corridor_map();
    // Target x runs from 1 to 9 in placing order, so an effect's x tells which sensor made it.
    // Targets from 6 up lie outside the 6-wide map and are still passed on unchanged.
    for (int i = 0; i < 9; ++i) b.place(b.add_sensor({.type = 2, .target_x = i + 1, .target_y = 3}), 0, 2, 2);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1SensorEnumeration en;
    ASSERT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 0, 2, 2, &en), 8);
    for (const Tk1SensorEnumerationEntry &e : en.entries) {
        EXPECT_EQ(e.present, 1);
        // Eight entries are the limit, but the total counts the ninth sensor too.
        EXPECT_EQ(e.sensor_count, 9);
    }
    Tk1SensorEffectList list;
    const Tk1Party party = party_with(TK1_THING_NONE);
    ASSERT_EQ(F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(&l.h, &l.t, 0, 2, 2, 0, 0, &party,
                                                                  TK1_THING_NONE, &list),
              1);
    ASSERT_EQ(list.count, 8);
    // The first eight sensors are kept in list order and the ninth, with target x 9, is dropped.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list.effects[i].x, i + 1);
}

TEST(Tk1WorldSensors, ObjectSensorsAndTheirNeighbours) {
    DungeonBuilder b = corridor_map();
    // (1,2): same kind already there; (2,2): another kind there; (3,2): empty.
    const uint16_t kind5 = b.add_junk({.type = 5});
    const uint16_t kind6 = b.add_junk({.type = 6});
    // A type 4 sensor compares its data with the type of the object, here 5. Targets 1, 2 and 3
    // mark the type 4 sensors, while 9 and 8 mark the type 1 sensors beside them, so the x of an
    // effect names the sensor that fired.
    b.place(b.add_sensor({.type = 4, .data = 5, .target_x = 1}), 0, 1, 2);
    b.place(kind5, 0, 1, 2);
    b.place(b.add_sensor({.type = 4, .data = 5, .target_x = 2}), 0, 2, 2);
    b.place(b.add_sensor({.type = 1, .target_x = 9}), 0, 2, 2);
    b.place(kind6, 0, 2, 2);
    b.place(b.add_sensor({.type = 4, .data = 5, .target_x = 3}), 0, 3, 2);
    b.place(b.add_sensor({.type = 1, .target_x = 8}), 0, 3, 2);
    // This object is loaded but lies on no square, so the walks over a square's list never meet
    // it. It can therefore play the newcomer on all three squares.
    const uint16_t moving = b.add_junk({.type = 5});
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);

    Tk1SensorEffectList list;
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 1, 2, moving, 1, &list), 1);
    EXPECT_EQ(list.count, 0);  // a second object of the same kind
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 2, 2, moving, 1, &list), 1);
    ASSERT_EQ(list.count, 1);  // the type 1 sensor sees another object
    // The type 4 sensor does fire, because the object already there is of type 6 and not 5. The
    // type 1 sensor stays quiet for any object lying there, so x 9 is absent.
    EXPECT_EQ(list.effects[0].x, 2);
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 3, 2, moving, 1, &list), 1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.effects[0].x, 3);
    EXPECT_EQ(list.effects[1].x, 8);
    // The object already lying there is the moving one: it does not count.
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 1, 2, kind5, 0, &list), 1);
    EXPECT_EQ(list.count, 0);  // taken away: type 4 fires on arrival only
    // The same square gave no effect for the other object of type 5. Here the one lying there is
    // itself the newcomer, so it is skipped and the sensor sees an otherwise empty square.
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 1, 2, kind5, 1, &list), 1);
    EXPECT_EQ(list.count, 1);

    // The junk at (1,2) counts as weight but not as a group; sensors alone add no weight, as the
    // type 1 sensor at (3,2) shows by firing.
    EXPECT_EQ(sensor_square_has_existing_floor_weight(&l.h, &l.t, 0, 1, 2), 1);
    EXPECT_EQ(sensor_square_has_existing_floor_weight(&l.h, &l.t, 0, 4, 2), 0);
    EXPECT_EQ(sensor_square_has_existing_group(&l.h, &l.t, 0, 1, 2), 0);
}

TEST(Tk1WorldSensors, PartyPassesByType) {
    DungeonBuilder b = corridor_map();
    b.set_square(0, 4, 3, TK1_ELEMENT_STAIRS);
    const uint16_t potion = b.add_potion({.type = 6});
    // (1,2) possession; (2,2) an unhandled type; (3,2) and (4,3) type 5 hold.
    b.place(b.add_sensor({.type = 8, .data = 6, .once_only = true, .audible = true, .target_x = 4,
                          .target_y = 1, .target_cell = 3}),
            0, 1, 2);
    // Data, effect and target are all set to something other than zero, so the later zero check
    // proves that none of them is copied into the effect.
    b.place(b.add_sensor({.type = 12, .data = 77, .effect = 1, .target_x = 4}), 0, 2, 2);
    // The two hold sensors are alike except for their squares: (3,2) is corridor and (4,3) was
    // turned into stairs above. Any difference in the result comes from the square.
    b.place(b.add_sensor({.type = 5, .effect = 3, .target_x = 2}), 0, 3, 2);
    b.place(b.add_sensor({.type = 5, .effect = 3, .target_x = 2}), 0, 4, 3);
    // (4,2): a local sensor of each local action, a creature sensor, a version check.
    b.place(raw_sensor(b, 2, 0, 0, true, 10, false, false, 4), 0, 4, 2);
    b.place(raw_sensor(b, 2, 0, 0, true, 1), 0, 4, 2);
    b.place(b.add_sensor({.type = 7, .target_x = 1}), 0, 4, 2);
    b.place(b.add_sensor({.type = 9, .data = 20, .target_x = 1}), 0, 4, 2);
    b.place(b.add_sensor({.type = 9, .data = 21, .target_x = 1}), 0, 4, 2);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    const Tk1Party party = party_with(potion);
    Tk1SensorEffectList list;

    // Possession: on arrival only, with a party, as a bare remote effect.
    ASSERT_EQ(sensor_process_party_enter_leave(&l.h, &l.t, 0, 1, 2, 0, 0, &party, TK1_THING_NONE, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.effects[0].kind, TK1_SENSOR_EFFECT_REMOTE);
    EXPECT_EQ(list.effects[0].x, 4);
    EXPECT_EQ(list.effects[0].y, 1);
    EXPECT_EQ(list.effects[0].cell, 3);
    EXPECT_EQ(list.effects[0].sensor_index, 0);
    // The sensor was built as once-only and audible, yet the effect carries neither flag.
    EXPECT_EQ(list.effects[0].once_only, 0);
    EXPECT_EQ(list.effects[0].audible, 0);
    ASSERT_EQ(sensor_process_party_enter_leave(&l.h, &l.t, 0, 1, 2, 1, 0, &party, TK1_THING_NONE, &list), 1);
    EXPECT_EQ(list.count, 0);
    // This call takes no party, so a possession sensor has nothing to match and stays quiet.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 1, 2, 0, &list), 1);
    EXPECT_EQ(list.count, 0);
    const Tk1Party empty_handed = party_with(TK1_THING_NONE);
    ASSERT_EQ(sensor_process_party_enter_leave(&l.h, &l.t, 0, 1, 2, 0, 0, &empty_handed, TK1_THING_NONE, &list), 1);
    EXPECT_EQ(list.count, 0);
    // The slots are empty here, and the potion is passed separately as the carried object. A
    // possession sensor must look at both places.
    ASSERT_EQ(sensor_process_party_enter_leave(&l.h, &l.t, 0, 1, 2, 0, 0, &empty_handed, potion, &list), 1);
    EXPECT_EQ(list.count, 1);  // the carried object

    // Type 12 is no floor sensor: one entry carrying only its type.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 2, 2, 0, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.effects[0].kind, TK1_SENSOR_EFFECT_UNHANDLED);
    EXPECT_EQ(list.effects[0].sensor_type, 12);
    // The nine words after kind and sensor_type are zero, although the sensor has effect 1 and
    // target x 4.
    EXPECT_TRUE(all_zero_from(list.effects[0], 2));
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 2, 2, 1, &list), 1);
    EXPECT_EQ(list.count, 0);

    // Stairs sensors act only on stairs, a hold arriving as a set.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 3, 2, 0, &list), 1);
    EXPECT_EQ(list.count, 0);
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 4, 3, 0, &list), 1);
    ASSERT_EQ(list.count, 1);
    // The sensor was built with effect 3, a hold, and the arrival turns it into action 0, a set.
    EXPECT_EQ(list.effects[0].action, 0);
    EXPECT_EQ(list.effects[0].x, 2);

    // Local actions: 10 awards experience, any other rotates; creature
    // sensors are passed over; the version check compares its data with 20.
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 4, 2, 0, &list), 1);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.effects[0].kind, TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE);
    // A local effect points at the sensor's own square, (4,2) on map 0, and has no cell. Its
    // action is the local action number rather than a door-style action such as set or toggle.
    EXPECT_EQ(list.effects[0].map, 0);
    EXPECT_EQ(list.effects[0].x, 4);
    EXPECT_EQ(list.effects[0].y, 2);
    EXPECT_EQ(list.effects[0].cell, -1);
    EXPECT_EQ(list.effects[0].action, 10);
    EXPECT_EQ(list.effects[0].delay, 4);
    EXPECT_EQ(list.effects[1].kind, TK1_SENSOR_EFFECT_LOCAL_ROTATE);
    EXPECT_EQ(list.effects[1].action, 1);
    EXPECT_EQ(list.effects[2].kind, TK1_SENSOR_EFFECT_REMOTE);
    // The sensor with data 20 fires and the one with 21 does not.
    EXPECT_EQ(list.effects[2].sensor_type, 9);
}

// Runs the execute step on single entries taken from an enumeration. The step needs the thing
// tables but not the map, and each call starts the list afresh, so one list serves the whole test.
TEST(Tk1WorldSensors, ExecuteStep) {
    DungeonBuilder b = corridor_map();
    b.place(b.add_sensor({.type = 9, .data = 20, .effect = 1, .value = 3, .target_x = 2}), 0, 1, 1);
    b.place(b.add_sensor({.type = 9, .data = 21, .target_x = 2}), 0, 1, 1);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1SensorEnumeration en;
    ASSERT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 0, 1, 1, &en), 2);
    Tk1SensorEffectList list;
    ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &en.entries[0], 0, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.effects[0].action, 1);
    // The builder's value of 3 comes back as the delay, and its effect of 1 as the action.
    EXPECT_EQ(list.effects[0].delay, 3);
    ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &en.entries[1], 0, &list), 1);
    EXPECT_EQ(list.count, 0);

    // Plain types act without a trigger test, a hold as a set; modes 1-3 and
    // types 0 and 6 do nothing.
    Tk1SensorEnumerationEntry plain = en.entries[0];
    // Only the copied entry is changed; the stored sensor is still type 9 with effect 1. Action 0
    // below therefore shows that the step works from the entry's own fields, as the stored effect
    // would give action 1.
    plain.sensor_type = 3;
    plain.effect = 3;
    ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &plain, 0, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.effects[0].action, 0);
    EXPECT_EQ(list.effects[0].sensor_index, 0);
    ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &plain, 1, &list), 1);
    EXPECT_EQ(list.count, 0);
    for (int type : {0, 6}) {
        plain.sensor_type = type;
        ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &plain, 0, &list), 1);
        EXPECT_EQ(list.count, 0);
    }
    plain.present = 0;
    // The type goes back to 3, which fired above, so that the cleared present field is the sole
    // reason for the empty list. An absent entry is still accepted and returns 1.
    plain.sensor_type = 3;
    ASSERT_EQ(F0710_SENSOR_Execute_Compat(&l.t, &plain, 0, &list), 1);
    EXPECT_EQ(list.count, 0);
}

// Four of the five sensors are audible, but a sensor counts only if it would also fire for this
// step. On arrival the reverted type 2 stays quiet, and the type 8 needs a possession that a null
// party cannot supply, which leaves two.
TEST(Tk1WorldSensors, AudiblePartyPass) {
    DungeonBuilder b = corridor_map();
    b.place(b.add_sensor({.type = 2, .audible = true}), 0, 2, 2);
    b.place(b.add_sensor({.type = 2, .revert_effect = true, .audible = true}), 0, 2, 2);
    b.place(b.add_sensor({.type = 2}), 0, 2, 2);
    b.place(b.add_sensor({.type = 3, .audible = true}), 0, 2, 2);
    b.place(b.add_sensor({.type = 8, .data = 6, .audible = true}), 0, 2, 2);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    int32_t count = -1;
    ASSERT_EQ(F0720_SENSOR_CountAudiblePartyPass_Compat(&l.h, &l.t, 0, 2, 2, 0, 0, nullptr, TK1_THING_NONE, &count), 1);
    EXPECT_EQ(count, 2);  // the audible type 2 and the party sensor
    ASSERT_EQ(F0720_SENSOR_CountAudiblePartyPass_Compat(&l.h, &l.t, 0, 2, 2, 1, 0, nullptr, TK1_THING_NONE, &count), 1);
    EXPECT_EQ(count, 1);  // only the reverted one fires on leaving
    EXPECT_EQ(F0720_SENSOR_CountAudiblePartyPass_Compat(&l.h, &l.t, 0, 2, 2, 2, 0, nullptr, TK1_THING_NONE, &count), 0);
    EXPECT_EQ(F0720_SENSOR_CountAudiblePartyPass_Compat(&l.h, &l.t, 0, 7, 2, 0, 0, nullptr, TK1_THING_NONE, &count), 0);
    // The last accepted call left 1 in count, so this 0 shows that a refused call clears its
    // output.
    EXPECT_EQ(count, 0);
}

TEST(Tk1WorldSensors, ALoopingListEndsEveryWalk) {
    DungeonBuilder b = corridor_map();
    const uint16_t s = b.place(b.add_sensor({.type = 1, .target_x = 3}), 0, 2, 2);
    const uint16_t j = b.place(b.add_junk({.type = 1}), 0, 2, 2);
    // Pointing the junk back at the sensor makes the endless chain sensor, junk, sensor, junk.
    // Without a step limit, a walk over this square would not end.
    b.force_link(j, s);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1SensorEnumeration en;
    // The eight entries all describe the one sensor, met again on each round.
    EXPECT_EQ(F0717_SENSOR_EnumerateOnSquare_Compat(&l.h, &l.t, 0, 2, 2, &en), 8);
    EXPECT_EQ(en.entries[0].sensor_count, 32);  // the same sensor, every other step of 64
    Tk1SensorEffectList list;
    ASSERT_EQ(F0276_SENSOR_ProcessObjectFloorChange_Compat(&l.h, &l.t, 0, 2, 2, j, 1, &list), 1);
    EXPECT_EQ(list.count, 0);
    ASSERT_EQ(F0718_SENSOR_ProcessPartyEnterLeave_Compat(&l.h, &l.t, 0, 2, 2, 0, &list), 1);
    EXPECT_EQ(list.count, 0);  // type 1 with an object on the square
    EXPECT_EQ(sensor_square_has_existing_floor_weight(&l.h, &l.t, 0, 2, 2), 1);
}

// A square's entry counts the squares with lists before it; a square
// without a list has none of its own, though the table index would name the
// next square's list.
TEST(Tk1WorldSensors, SquareEntriesAndThingSteps) {
    DungeonBuilder b = corridor_map();
    // Squares are numbered column by column: (1,2) gets entry 0 and (3,1) entry 1, although y 1
    // comes before y 2. The two junk items share a square and so take a single entry, joined by
    // the link from the first to the second.
    const uint16_t first = b.place(b.add_sensor({.type = 1}), 0, 1, 2);
    const uint16_t second = b.place(b.add_junk({.type = 2}), 0, 3, 1);
    const uint16_t third = b.place(b.add_junk({.type = 3}), 0, 3, 1);
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    // The third case is a corridor square with no things on it. The last four lie outside the
    // dungeon: x 6 on a 6-wide map, map 1 when just map 0 exists, a negative map and a negative y.
    struct Case {
        int map, x, y, entry;
    } cases[] = {{0, 1, 2, 0}, {0, 3, 1, 1}, {0, 2, 2, -1}, {0, 6, 0, -1}, {1, 0, 0, -1},
                 {-1, 1, 2, -1}, {0, 1, -1, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(sensor_find_sft_index(&l.h, c.map, c.x, c.y), c.entry) << c.x << "," << c.y;
    int type = -1, index = -1;
    // The mask drops the top two bits of each thing, so the comparison rests on the type and index
    // below them.
    EXPECT_EQ(sensor_step_thing(&l.t, second, &type, &index) & 0x3FFF, third & 0x3FFF);
    EXPECT_EQ(type, TK1_THING_JUNK);
    EXPECT_EQ(index, tk1_thing_index(second));
    // A thing that is alone on its square steps to the end-of-list mark, which differs from
    // TK1_THING_NONE, the answer for a thing that cannot be looked up. Both output pointers may be
    // null.
    EXPECT_EQ(sensor_step_thing(&l.t, first, nullptr, nullptr), TK1_THING_END_OF_LIST);
    EXPECT_EQ(sensor_step_thing(&l.t, tk1_thing_make(11, 0), &type, nullptr), TK1_THING_NONE);
    // The type is taken from the thing itself, so it is reported even when the step fails.
    EXPECT_EQ(type, 11);
    EXPECT_EQ(sensor_step_thing(&l.t, tk1_thing_make(TK1_THING_JUNK, 40), nullptr, nullptr),
              TK1_THING_NONE);
}

// None of these things is placed on a square: the lookup needs just the thing and the tables. The
// curse and the potion's power are set so that a neighbouring field read along with the type would
// show up as a wrong number.
TEST(Tk1WorldSensors, FloorObjectKinds) {
    DungeonBuilder b = corridor_map();
    const uint16_t weapon = b.add_weapon({.type = 9, .cursed = true});
    const uint16_t armour = b.add_armour({.type = 12});
    const uint16_t potion = b.add_potion({.type = 7, .power = 40});
    const uint16_t chest = b.add_container({});
    const uint16_t junk = b.add_junk({.type = 30});
    const uint16_t scroll = b.add_scroll({.text_string_index = 3, .state = 1});
    const uint16_t group = b.add_group({.creature_type = 4});
    gktest::LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    EXPECT_EQ(sensor_floor_object_type(&l.t, weapon), 9);
    // Setting the top two bits must not change which record is found.
    EXPECT_EQ(sensor_floor_object_type(&l.t, (uint16_t)(weapon | 0xC000)), 9);
    EXPECT_EQ(sensor_floor_object_type(&l.t, armour), 12);
    EXPECT_EQ(sensor_floor_object_type(&l.t, potion), 7);
    // A container gives 0, which is a valid type, so callers must test for -1 and not for zero.
    EXPECT_EQ(sensor_floor_object_type(&l.t, chest), 0);
    EXPECT_EQ(sensor_floor_object_type(&l.t, junk), 30);
    // A scroll returns its text index together with the state from bit 10 up: 3 + 1024 = 1027.
    EXPECT_EQ(sensor_floor_object_type(&l.t, scroll), 3 | (1 << 10));
    EXPECT_EQ(sensor_floor_object_type(&l.t, group), -1);
    // Index 40 is past the one junk record added here, and the lookup answers -1 instead of
    // reading beyond the table.
    EXPECT_EQ(sensor_floor_object_type(&l.t, tk1_thing_make(TK1_THING_JUNK, 40)), -1);
    EXPECT_EQ(sensor_floor_object_type(&l.t, TK1_THING_NONE), -1);
}

// The context copies what a possession test needs out of the party: the slots, who is alive, and
// the carried thing. The second champion is present but has no health, so being present is not
// enough to count as alive. The null first argument is accepted, while a null party or a champion
// count of 5 is refused.
TEST(Tk1WorldSensors, PossessionContextFromTheParty) {
    Tk1Party party = party_with(0x2001);
    party.champion_count = 2;
    party.champions[1].present = 1;
    party.champions[1].health[0] = 0;
    Tk1PartyPossessionContext c;
    ASSERT_EQ(sensor_build_party_possession_context(nullptr, &party, 0x1402, &c), 1);
    EXPECT_EQ(c.champion_count, 2);
    EXPECT_EQ(c.slots[0][10], 0x2001);
    EXPECT_EQ(c.alive[0], 1);
    EXPECT_EQ(c.alive[1], 0);  // no health
    EXPECT_EQ(c.carried, 0x1402);
    party.champion_count = 5;
    EXPECT_EQ(sensor_build_party_possession_context(nullptr, &party, 0x1402, &c), 0);
    EXPECT_EQ(sensor_build_party_possession_context(nullptr, nullptr, 0x1402, &c), 0);
}

TEST(Tk1WorldSensors, SavedEffectList) {
    Tk1SensorEffectList list{};
    list.count = 3;
    for (int i = 0; i < 3; ++i) {
        int32_t *w = &list.effects[i].kind;
        // Gives each word its own number: effect 0 starts at 50, effect 1 at 150 and effect 2 at
        // 250. Every value in the first two effects fits in one byte, so a single byte can be
        // checked below.
        for (int k = 0; k < 11; ++k) w[k] = (i + 1) * 100 + k - 50;
    }
    // The 0xAA filling shows that the serializer itself writes the zeros after the last used
    // effect.
    std::vector<uint8_t> bytes(TK1_SENSOR_LIST_SAVED_SIZE, 0xAA);
    ASSERT_EQ(F0713_SENSOR_ListSerialize_Compat(&list, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_EQ(bytes[4], (uint8_t)50);                // effect 0 word 0
    // The list is a 4-byte count followed by 28 bytes, or seven words, for each effect. Word 6 of
    // effect 1 is at 4 + 28 + 24 = 56 and holds 200 + 6 - 50 = 156.
    EXPECT_EQ(bytes[4 + 28 + 24], 156);              // effect 1 word 6
    for (size_t at = 4 + 3 * 28; at < bytes.size(); ++at) ASSERT_EQ(bytes[at], 0) << at;

    Tk1SensorEffectList back;
    // With 0x77 in every byte beforehand, a zero found afterwards must come from the call.
    std::memset(&back, 0x77, sizeof back);
    ASSERT_EQ(F0714_SENSOR_ListDeserialize_Compat(&back, bytes.data(), bytes.size()), 1);
    ASSERT_EQ(back.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&back.effects[i], &list.effects[i], 7 * 4), 0) << i;
        // Words 7 to 10 are not part of the saved form. The list call sets them to zero, so delay,
        // sensor index and the two flags are lost by saving and loading.
        EXPECT_EQ(back.effects[i].delay, 0);
        EXPECT_EQ(back.effects[i].sensor_index, 0);
        EXPECT_EQ(back.effects[i].once_only, 0);
        EXPECT_EQ(back.effects[i].audible, 0);
    }
    EXPECT_TRUE(all_zero_from(back.effects[3], 0));

    // A stored count above eight is refused, and the list is left empty instead of half read.
    bytes[0] = 9;
    ASSERT_EQ(F0714_SENSOR_ListDeserialize_Compat(&back, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(back.count, 0);
    // The valid count is put back so that the size is the one thing wrong: 227 is a byte short of
    // 4 + 8 * 28 = 228. A full-sized buffer is needed even for three effects.
    bytes[0] = 3;
    EXPECT_EQ(F0714_SENSOR_ListDeserialize_Compat(&back, bytes.data(), 227), 0);
    EXPECT_EQ(F0713_SENSOR_ListSerialize_Compat(&list, bytes.data(), 227), 0);
    list.count = 9;
    EXPECT_EQ(F0713_SENSOR_ListSerialize_Compat(&list, bytes.data(), bytes.size()), 0);

    uint8_t one[28];
    Tk1SensorEffect effect = list.effects[1];
    ASSERT_EQ(F0711_SENSOR_EffectSerialize_Compat(&effect, one, sizeof one), 1);
    Tk1SensorEffect read{};
    // Two values from outside the saved seven words are set first. Reading a single effect clears
    // delay but keeps sensor_index, unlike the list call, which clears both.
    read.delay = 5;
    read.sensor_index = 6;
    ASSERT_EQ(F0712_SENSOR_EffectDeserialize_Compat(&read, one, sizeof one), 1);
    EXPECT_EQ(std::memcmp(&read, &effect, 7 * 4), 0);
    EXPECT_EQ(read.delay, 0);
    EXPECT_EQ(read.sensor_index, 6);  // only word 7 is reset
    EXPECT_EQ(F0712_SENSOR_EffectDeserialize_Compat(&read, one, 27), 0);
}

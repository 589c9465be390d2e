// Title C's light classes on a small dungeon of our own: teleporter and pit
// squares lit by the map style, an open pit's floor actuator seen from each
// direction, class-1 floors, doors seen from both sides, and the light
// power an ornament keeps with distance.
#include "tk2/data/tk2_v1_light_receipts.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

namespace {

struct Loader {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loader(const std::vector<uint8_t> &b) : bytes(b) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loader() { tk2_v1_asset_loader_free(&l); }
};

// Style 0 lights with animated ornament 7; style 1 has no light word.
// Floor ornaments 5 and 7 give off light power 40.
std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(8, 0, 107, 0x8007);
    g.add_word(10, 7, 13, 4);
    g.add_word(10, 7, 248, 40);
    g.add_word(10, 5, 248, 40);
    g.add_word(9, 7, 248, 0x0005);  // wall light of ornament 7
    return g.bytes();
}

struct Place {
    int map, x, y;
};
constexpr Place kTeleporter{0, 1, 1}, kEmptyPit{0, 2, 1}, kLitPit{0, 3, 1}, kDoor{0, 6, 1},
    kBeside{0, 7, 1}, kOddFloor{1, 4, 1}, kFloor{1, 5, 1}, kStairs{0, 4, 1}, kDecorated{1, 6, 1},
    kOtherDecoration{1, 7, 1}, kWall{1, 2, 2}, kSensor{1, 1, 1};

std::vector<uint8_t> dungeon() {
    Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = spec.height = 8;
    spec.floor_ornaments = {5, 6};
    w.add_map(spec);
    spec.style = 1;
    spec.level = 1;
    spec.floor_ornaments = {7};
    w.add_map(spec);
    for (int m = 0; m < 2; ++m)
        for (int x = 1; x < 8; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
    w.set_party(1, 2, 0);
    w.set_square(0, 1, 2, gktest::kTk2Floor);
    w.set_square(0, kTeleporter.x, kTeleporter.y, gktest::kTk2Teleporter);
    w.place(w.add_record(1, {1 | 2 << 5, 0}), 0, kTeleporter.x, kTeleporter.y);
    w.set_square(0, kEmptyPit.x, kEmptyPit.y, gktest::kTk2Pit, 8);
    w.set_square(0, kLitPit.x, kLitPit.y, gktest::kTk2Pit, 8);
    w.place(w.add_record(3, {39 | 3 << 7, 1 << 12}), 0, kLitPit.x, kLitPit.y);
    w.set_square(0, kStairs.x, kStairs.y, gktest::kTk2Stairs, 8);
    w.set_square(0, kDoor.x, kDoor.y, gktest::kTk2Door, 8);
    w.place(w.add_record(0, {0}), 0, kDoor.x, kDoor.y);
    w.place(w.add_record(10, {0}), 0, kBeside.x, kBeside.y);
    w.set_square(1, kOddFloor.x, kOddFloor.y, gktest::kTk2Floor, 1);
    for (Place p : {kOddFloor, kFloor}) w.place(w.add_record(3, {50, 1 << 12}), p.map, p.x, p.y);
    // Decoration texts: class 10 with ornament 0x5F, and class 7.
    w.place(w.add_record(2, {0x0AFA}), kDecorated.map, kDecorated.x, kDecorated.y);
    w.place(w.add_record(2, {0x07FA}), kOtherDecoration.map, kOtherDecoration.x, kOtherDecoration.y);
    // A wall holding a floor actuator with map 1's first floor ornament (7).
    w.place(w.add_record(3, {3, 1 << 12}), kWall.map, kWall.x, kWall.y);
    // A sensor teleporter: teleporter, type-39 actuator for another map, a creature.
    w.set_square(1, kSensor.x, kSensor.y, gktest::kTk2Teleporter);
    w.place(w.add_record(1, {1 | 1 << 5, 1 << 8}), kSensor.map, kSensor.x, kSensor.y);
    w.place(w.add_record(3, {39 | 5 << 7}), kSensor.map, kSensor.x, kSensor.y);
    w.place(w.add_record(4, {0xFFFE}), kSensor.map, kSensor.x, kSensor.y);
    return w.bytes(Tk2DungeonLayout::Plain);
}

struct Fixture {
    Loader g{graphics()};
    Tk2Loaded d{dungeon()};
};

}  // namespace

TEST(Tk2LightReceipts, TeleportersAndPits) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    Tk2LightSquareReceipt r;
    ASSERT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt(f.d.get(), &f.g.l, 0, kTeleporter.x, kTeleporter.y, 6, &r), 1);
    EXPECT_EQ(r.light_class, 1);
    EXPECT_EQ(r.ornament, 0x8007);
    EXPECT_EQ(r.frame, 6 % 4);
    EXPECT_EQ(r.graphics, 7 + 2560 * (6 % 4));
    EXPECT_NE(r.check, 0u);

    ASSERT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt(f.d.get(), &f.g.l, 0, kEmptyPit.x, kEmptyPit.y, 0, &r), 1);
    EXPECT_EQ(r.light_class, 2);
    EXPECT_EQ(r.link, 0xFFFF);
    EXPECT_EQ(r.graphics, 255);
    EXPECT_EQ(r.ornament, 255);

    // The floor actuator (type 39, data 3) lights only what faces direction 2.
    struct Case {
        int direction, answer, ornament;
    };
    for (const Case &c : {Case{2, 1, 5}, Case{0, 1, 255}, Case{3, 1, 255}, Case{-1, 0, 0}}) {
        EXPECT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(f.d.get(), &f.g.l, 0, kLitPit.x,
                                                                          kLitPit.y, 0, c.direction, &r),
                  c.answer)
            << c.direction;
        EXPECT_EQ(r.ornament, c.ornament) << c.direction;
    }
    // Walls and floors have no stone-room light.
    EXPECT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt(f.d.get(), &f.g.l, 0, 0, 0, 0, &r), 0);
}

TEST(Tk2LightReceipts, ClassOneFloors) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    Tk2LightSquareReceipt r;
    ASSERT_EQ(tk2_v1_dungeon_c_light_class1_floor_actuator_receipt(f.d.get(), &f.g.l, 1, kFloor.x, kFloor.y, &r), 1);
    EXPECT_EQ(r.graphics, 7);
    EXPECT_EQ(r.light_class, 1);
    ASSERT_EQ(tk2_v1_dungeon_c_light_class1_flags4_receipt(f.d.get(), 1, kFloor.x, kFloor.y, &r), 1);
    // Tile 0x31 is not 0x30: no class-1 floor receipt takes it.
    EXPECT_EQ(tk2_v1_dungeon_c_light_class1_floor_actuator_receipt(f.d.get(), &f.g.l, 1, kOddFloor.x, kOddFloor.y, &r), 0);
    EXPECT_EQ(tk2_v1_dungeon_c_light_class1_text_decoration_receipt(f.d.get(), &f.g.l, 1, kOddFloor.x, kOddFloor.y, 0, &r), 0);
    EXPECT_EQ(tk2_v1_dungeon_c_light_class1_flags4_receipt(f.d.get(), 1, kOddFloor.x, kOddFloor.y, &r), 0);
    EXPECT_EQ(r.ok, 0u);
    // Map 0's style lights the whole map: its floors are not class-1 actuator floors.
    ASSERT_EQ(tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(f.d.get(), 0, 0, 0, &r), 1);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.link, 0xFFFF);
}

TEST(Tk2LightReceipts, DoorsAndStairsBySide) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    const int door = tk2_v1_dungeon_get_first_thing(f.d.get(), 0, kDoor.x, kDoor.y);
    const int beside = tk2_v1_dungeon_get_first_thing(f.d.get(), 0, kBeside.x, kBeside.y);
    struct Case {
        Place p;
        int direction, cls, link;
    };
    const Case cases[] = {
        {kDoor, 1, 16, door},    // tile bit 3 matches the direction's bit 0
        {kDoor, 3, 16, door},
        {kDoor, 0, 17, beside},  // the neighbour east of the door
        {kStairs, 1, 18, 0xFFFE},
        {kStairs, 2, 19, 0xFFFE},
    };
    for (const Case &c : cases) {
        Tk2LightSquareReceipt r;
        ASSERT_EQ(tk2_v1_dungeon_c_light_class34_receipt(f.d.get(), 0, c.p.x, c.p.y, c.direction, &r), 1)
            << c.p.x << "/" << c.direction;
        EXPECT_EQ(r.light_class, c.cls);
        EXPECT_EQ(r.link, c.link);
        EXPECT_EQ(r.graphics, 255);
    }
    Tk2LightSquareReceipt r;
    // Direction 2 looks west of the door from the other side: (5, 1) is a
    // plain floor without records, reported 0xFFFE.
    ASSERT_EQ(tk2_v1_dungeon_c_light_class34_receipt(f.d.get(), 0, kDoor.x, kDoor.y, 2, &r), 1);
    EXPECT_EQ(r.link, 0xFFFE);
    EXPECT_EQ(tk2_v1_dungeon_c_light_class34_receipt(f.d.get(), 0, kBeside.x, kBeside.y, 0, &r), 0);
}

TEST(Tk2LightReceipts, LightPowerWithDistance) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    Tk2LightSquareReceipt tele;
    ASSERT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt(f.d.get(), &f.g.l, 0, kTeleporter.x, kTeleporter.y, 1, &tele), 1);
    struct Case {
        int step, scaled, scale_step, power;
    };
    const Case cases[] = {{2, 0, 0, 18}, {5, 0, 0, 2}, {0, 0, 0, 40}, {2, 1, 1, 16}, {2, 1, 4, 0}, {8, 1, 0, 3}};
    for (const Case &c : cases) {
        Tk2LightPowerReceipt p;
        ASSERT_EQ(tk2_v1_dungeon_c_light_teleporter_ornament_receipt(&tele, &f.g.l, c.step, 1, c.scaled,
                                                                     c.scale_step, &p),
                  1);
        EXPECT_EQ(p.power, c.power) << c.step << " " << c.scaled << " " << c.scale_step;
        EXPECT_EQ(p.word, 40);
        EXPECT_EQ(p.ornament, 7);
    }
    Tk2LightPowerReceipt p;
    ASSERT_EQ(tk2_v1_dungeon_c_light_teleporter_ornament_receipt(&tele, &f.g.l, 2, 0, 0, 0, &p), 1);
    EXPECT_EQ(p.power, 0);  // flag bit 0 clear: no power asked
    EXPECT_EQ(tk2_v1_dungeon_c_light_teleporter_ornament_receipt(&tele, &f.g.l, 9, 1, 0, 0, &p), 0);
    // The pit's floor ornament, static, on a square without a teleporter.
    Tk2LightSquareReceipt pit;
    ASSERT_EQ(tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(f.d.get(), &f.g.l, 0, kLitPit.x, kLitPit.y, 0, 2, &pit), 1);
    ASSERT_EQ(tk2_v1_dungeon_c_light_tile_ornament_receipt(&pit, &f.g.l, 1, 1, &p), 1);
    EXPECT_EQ(p.power, 30);
    EXPECT_EQ(tk2_v1_dungeon_c_light_teleporter_ornament_receipt(&pit, &f.g.l, 1, 1, 0, 0, &p), 0);
}

TEST(Tk2LightReceipts, StoneRoomInput) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    Tk2StoneRoomInputReceipt in;
    ASSERT_EQ(tk2_v1_dungeon_stone_room_input_receipt(f.d.get(), 0, 1, kDoor.x, kDoor.y, &in), 1);
    EXPECT_EQ(in.square_type, 4);
    EXPECT_EQ(in.neighbour[0], tk2_v1_dungeon_get_tile_raw(f.d.get(), 0, kBeside.x, kBeside.y));
    EXPECT_EQ(in.side[0], in.tile & 4);
    Tk2StoneRoomCell cell;
    ASSERT_EQ(tk2_v1_dungeon_stone_room_base_cell(&in, &cell), 1);
    EXPECT_EQ(cell.a, 0xFFFF);
    EXPECT_EQ(tk2_v1_dungeon_stone_room_input_receipt(f.d.get(), 0, 0, 7, 0, &in), 0);  // north of row 0
    EXPECT_EQ(in.ok, 0u);
    EXPECT_EQ(tk2_v1_dungeon_stone_room_base_cell(&in, &cell), 0);
}

TEST(Tk2LightReceipts, DecorationsWallsAndSensors) {
    Fixture f;
    ASSERT_TRUE(f.d.ok);
    Tk2LightSquareReceipt r;
    const int text = tk2_v1_dungeon_get_first_thing(f.d.get(), 1, kDecorated.x, kDecorated.y);
    ASSERT_EQ(tk2_v1_dungeon_c_light_class1_text_decoration_receipt(f.d.get(), &f.g.l, 1, kDecorated.x,
                                                                    kDecorated.y, 0, &r),
              1);
    EXPECT_EQ(r.graphics, 0x5F);
    EXPECT_EQ(r.ornament, 0x0AFA >> 3);
    EXPECT_EQ(r.check, (0x0AFAu ^ ((uint32_t)text << 8) ^ 0x54324431u));
    // A decoration text of class 7 yields no receipt.
    EXPECT_EQ(tk2_v1_dungeon_c_light_class1_text_decoration_receipt(f.d.get(), &f.g.l, 1, kOtherDecoration.x,
                                                                    kOtherDecoration.y, 0, &r),
              0);

    ASSERT_EQ(tk2_v1_dungeon_c_light_flags4_record_floor_receipt(f.d.get(), &f.g.l, 1, kWall.x, kWall.y, 0, &r), 1);
    EXPECT_EQ(r.graphics, 7);
    EXPECT_EQ(r.ornament, 5);  // the wall light word
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(f.d.get(), 1, kWall.x, kWall.y, &r), 0);

    const int tele = tk2_v1_dungeon_get_first_thing(f.d.get(), 1, kSensor.x, kSensor.y);
    ASSERT_EQ(tk2_v1_dungeon_c_light_class5_sensor_creature_receipt(f.d.get(), &f.g.l, 1, kSensor.x, kSensor.y, &r), 1);
    EXPECT_EQ(r.link, tele);
    EXPECT_EQ(r.tile, 0xB0);
    // Map 0's style has a light word: no sensor receipt there.
    EXPECT_EQ(tk2_v1_dungeon_c_light_class5_sensor_creature_receipt(f.d.get(), &f.g.l, 0, kTeleporter.x,
                                                                    kTeleporter.y, &r),
              0);
    uint16_t frame = 0;
    uint32_t check = 0;
    ASSERT_EQ(tk2_v1_c_light_floor_frame(&f.g.l, 7, 5, 0x1234, &frame, &check), 1);
    EXPECT_EQ(frame, 5 % 4);
    // No animation at all: a still frame 1.
    ASSERT_EQ(tk2_v1_c_light_floor_frame(&f.g.l, 9, 5, 0x1234, &frame, &check), 1);
    EXPECT_EQ(frame, 1);
    EXPECT_NE(check, 0u);
}

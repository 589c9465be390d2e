// Title B's objects on squares, on the runtime booted from the synthetic
// Atari ST edition: the chain operations, the receipt move, the floor
// sensors an object wakes, pits, stairs and teleporters for objects, and
// the object a launcher makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/world/tk1_v1_event_queue.h"

namespace {

class RqzObjectSquaresTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        d = rt->own_dungeon;
        torch = synth_.torch;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    std::vector<uint16_t> things_at(int map, int x, int y) {
        std::vector<uint16_t> out;
        const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
        for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD && out.size() < 64;
             t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t))
            out.push_back(t);
        return out;
    }
    uint16_t first_of_type(int map, int x, int y, int type) {
        for (uint16_t t : things_at(map, x, y))
            if (((t >> 10) & 15) == type) return t;
        return 0xFFFF;
    }
    bool holds(int map, int x, int y, uint16_t thing) {
        for (uint16_t t : things_at(map, x, y))
            if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        return false;
    }
    // Lays a thing on a square as a drop does: unlinked from where it was,
    // appended at the end of the chain.
    void lay(uint16_t thing, int from_map, int fx, int fy, int map, int x, int y) {
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, thing, from_map, fx, fy));
        ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, thing, map, x, y));
    }
    size_t events() const { return rt->timeline.count; }
    uint32_t dungeon_hash() const { return gk_fnv1a32(d->data, (size_t)d->data_size); }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
    uint16_t torch = 0xFFFF;
};

TEST_F(RqzObjectSquaresTest, ChainWordsMembershipAndLinks) {
    // (3, 3) holds the torch and a second weapon; (8, 6), an open pit,
    // holds nothing.
    uint8_t *head = rqz_v1_runtime_square_first_thing_ptr(d, 0, 3, 3);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(torch & 0x3FFF, gk_le16(head) & 0x3FFF);
    EXPECT_EQ(nullptr, rqz_v1_runtime_square_first_thing_ptr(d, 0, 8, 6));
    EXPECT_EQ(nullptr, rqz_v1_runtime_square_first_thing_ptr(d, 0, 99, 3));
    EXPECT_EQ(nullptr, rqz_v1_runtime_square_first_thing_ptr(d, 7, 3, 3));
    // Without bit 4 the square has no word, whatever the tables say.
    const int raw = rqz_v1_dungeon_get_raw_square(d, 0, 3, 3);
    uint8_t *square = d->data + d->square_offset[0] + 3 * d->height[0] + 3;
    ASSERT_EQ(raw, *square);
    *square = (uint8_t)(raw & ~0x10);
    EXPECT_EQ(nullptr, rqz_v1_runtime_square_first_thing_ptr(d, 0, 3, 3));
    *square = (uint8_t)raw;

    const std::vector<uint16_t> chain = things_at(0, 3, 3);
    ASSERT_EQ(2u, chain.size());
    EXPECT_EQ(1, rqz_v1_runtime_square_contains_thing(d, chain[1], 0, 3, 3));
    EXPECT_EQ(0, rqz_v1_runtime_square_contains_thing(d, chain[1] ^ 0x4000, 0, 3, 3))
        << "the exact id, cell bits included";
    EXPECT_EQ(chain[1], rqz_v1_runtime_next_thing(d, chain[0]));
    EXPECT_EQ(0xFFFE, rqz_v1_runtime_next_thing(d, 0xFFFF));
    EXPECT_EQ(1, rqz_v1_runtime_set_thing_next(rt, chain[0], 0xFFFE));
    EXPECT_EQ(0, rqz_v1_runtime_square_contains_thing(d, chain[1], 0, 3, 3));
    EXPECT_EQ(0, rqz_v1_runtime_set_thing_next(rt, 0xFFFE, 0));
}

TEST_F(RqzObjectSquaresTest, ReceiptMoveAppendsAndRefusesBadMoves) {
    // Torch from (3, 3) onto (4, 4), behind the food and water.
    const std::vector<uint16_t> before = things_at(0, 4, 4);
    const uint16_t second = things_at(0, 3, 3)[1];
    RqzV1ObjectMoveReceipt r;
    ASSERT_EQ(1,
              rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(d, torch, 0, 3, 3, 0, 4, 4, &r))
        << r.text;
    EXPECT_EQ(1, r.valid);
    EXPECT_EQ(second, r.old_next);
    EXPECT_EQ(0xFFFF, r.previous) << "the torch headed its square";
    EXPECT_NE(r.hash_before, r.hash_after) << "its link changed";
    EXPECT_EQ((std::vector<uint16_t>{second}), things_at(0, 3, 3));
    std::vector<uint16_t> after = before;
    after.push_back(torch);
    EXPECT_EQ(after, things_at(0, 4, 4));
    EXPECT_EQ(0xFFFE, gk_le16(rec(torch)));

    const uint32_t hash = dungeon_hash();
    struct Case {
        const char *what;
        uint16_t thing;
        int fm, fx, fy, tm, tx, ty;
    } cases[] = {
        {"to its own square", torch, 0, 4, 4, 0, 4, 4},
        {"not on the source", torch, 0, 3, 3, 0, 4, 4},
        {"a destination without things", torch, 0, 4, 4, 0, 8, 6},
        {"not an object", synth_.melee_group, 0, 9, 3, 0, 4, 4},
        {"no thing", 0xFFFE, 0, 4, 4, 0, 3, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(0, rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(
                         d, c.thing, c.fm, c.fx, c.fy, c.tm, c.tx, c.ty, &r))
            << c.what;
        EXPECT_EQ(0, r.valid) << c.what;
        EXPECT_EQ(hash, dungeon_hash()) << c.what;
    }
    EXPECT_EQ(0, rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(nullptr, torch, 0, 4, 4, 0, 3,
                                                                     3, &r));
}

TEST_F(RqzObjectSquaresTest, FloorSensorsByKindAndCompany) {
    // (1, 5) holds a type-1 sensor (effect 1, audible); (4, 5) a type-4 one.
    const uint16_t s1 = first_of_type(0, 1, 5, 3), s4 = first_of_type(0, 4, 5, 3);
    ASSERT_NE(0xFFFF, s1);
    ASSERT_NE(0xFFFF, s4);
    ASSERT_EQ(1, rec(s1)[2] & 0x7F);
    ASSERT_EQ(4, rec(s4)[2] & 0x7F);
    const int torch_type = rqz_v1_runtime_object_type_from_thing(d, torch);
    ASSERT_GE(torch_type, 0);

    lay(torch, 0, 3, 3, 0, 1, 5);
    size_t queued = events();
    EXPECT_EQ(1, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 1, 5, 1));
    EXPECT_EQ(queued + 1, events()) << "the remote effect is queued";
    // Leaving does not fire an effect-1 sensor that is not reverted.
    EXPECT_EQ(0, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 1, 5, 0));

    // Another object already there keeps it quiet.
    const uint16_t other = things_at(0, 3, 3)[0];
    lay(other, 0, 3, 3, 0, 1, 5);
    queued = events();
    EXPECT_EQ(0, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 1, 5, 1));
    EXPECT_EQ(queued, events());

    // Type 4 fires for its own object type only, once per type on the square.
    gk_put_le16(rec(s4) + 2, (uint16_t)((torch_type << 7) | 4));
    lay(torch, 0, 1, 5, 0, 4, 5);
    EXPECT_EQ(1, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 4, 5, 1));
    const int other_type = rqz_v1_runtime_object_type_from_thing(d, other);
    ASSERT_NE(torch_type, other_type);
    lay(other, 0, 1, 5, 0, 4, 5);
    EXPECT_EQ(0, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, other, 0, 4, 5, 1))
        << "another type";
    EXPECT_EQ(1, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 4, 5, 1))
        << "a different type beside it does not count";

    // Once only: the sensor's type is cleared, bit 7 of byte 2 kept.
    rec(s4)[4] |= 4;
    EXPECT_EQ(1, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 4, 5, 1));
    EXPECT_EQ(0, rec(s4)[2] & 0x7F);
    EXPECT_EQ((torch_type & 1) << 7, rec(s4)[2] & 0x80);
    EXPECT_EQ(0, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, torch, 0, 4, 5, 1));
}

TEST_F(RqzObjectSquaresTest, WallSensorsOfTheObjectsCell) {
    // The hall's north wall (3, 0) holds a sensor in cell 2, rewritten per
    // case, aimed at the corridor (4, 6): its event there is type 5.
    const uint16_t sensor = first_of_type(0, 3, 0, 3);
    ASSERT_NE(0xFFFF, sensor);
    ASSERT_EQ(2, sensor >> 14);
    const uint16_t second = things_at(0, 3, 3)[1];
    const int torch_type = rqz_v1_runtime_object_type_from_thing(d, torch);
    const int second_type = rqz_v1_runtime_object_type_from_thing(d, second);
    ASSERT_GE(torch_type, 0);
    ASSERT_NE(torch_type, second_type);
    const std::vector<uint8_t> pristine(d->data, d->data + d->data_size);
    const Tk1V1EventQueue timeline = rt->timeline;
    enum Company { kAlone, kOtherType, kSameType };
    struct Case {
        const char *what;
        int kind, data;  // data -1: the torch's type, -2: another type
        uint16_t flags;  // word 2 beyond the target
        Company company;
        int cell, added;
        int acted, effect, delay;  // effect -1: no event
    } cases[] = {
        {"kind 1 alone", 1, 0, 0, kAlone, 2, 1, 1, 0, 0},
        {"kind 1 beside another object", 1, 0, 0, kOtherType, 2, 1, 0, -1, 0},
        {"kind 1 in another cell", 1, 0, 0, kAlone, 1, 1, 0, -1, 0},
        {"kind 2 of its type", 2, -1, 0, kAlone, 2, 1, 1, 0, 0},
        {"kind 2 of another type", 2, -2, 0, kAlone, 2, 1, 0, -1, 0},
        {"kind 2, same type already there", 2, -1, 0, kSameType, 2, 1, 0, -1, 0},
        {"kind 2 beside another type", 2, -1, 0, kOtherType, 2, 1, 1, 0, 0},
        {"kind 3 of its own type", 3, -1, 0, kAlone, 2, 1, 0, -1, 0},
        {"kind 3 beside another type", 3, -2, 0, kOtherType, 2, 1, 0, -1, 0},
        {"kind 3 beside its own type", 3, -2, 0, kSameType, 2, 1, 1, 0, 0},
        {"taken, not triggered", 1, 0, 0, kAlone, 2, 0, 0, -1, 0},
        {"taken, hold clears", 1, 0, 3 << 3, kAlone, 2, 0, 1, 1, 0},
        {"put, hold sets", 1, 0, 3 << 3, kAlone, 2, 1, 1, 0, 0},
        {"reverted, put", 1, 0, 1 << 5, kAlone, 2, 1, 0, -1, 0},
        {"reverted, taken", 1, 0, 1 << 5 | 2 << 3, kAlone, 2, 0, 1, 2, 0},
        {"delay 5", 1, 0, 5 << 7, kAlone, 2, 1, 1, 0, 5},
        {"kind 4 is no object sensor", 4, -1, 0, kAlone, 2, 1, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(pristine.begin(), pristine.end(), d->data);
        rt->timeline = timeline;
        uint8_t *s = rec(sensor);
        const int data = c.data == -1 ? torch_type : c.data == -2 ? second_type : c.data;
        gk_put_le16(s + 2, (uint16_t)((data << 7) | c.kind));
        gk_put_le16(s + 4, c.flags);
        gk_put_le16(s + 6, (uint16_t)((4 << 6) | (6 << 11)));
        if (c.company != kAlone) {
            if (c.company == kSameType) rec(second)[2] = (uint8_t)((rec(second)[2] & 0x80) | 2);
            ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, second, 0, 3, 3));
            ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(
                             d, (uint16_t)((second & 0x3FFF) | (2 << 14)), 0, 3, 0));
        }
        const uint16_t placed = (uint16_t)((torch & 0x3FFF) | (c.cell << 14));
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
        ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, placed, 0, 3, 0));
        // Putting goes through the object pass, as a drop does.
        const int acted =
            c.added ? rqz_v1_runtime_process_object_floor_sensors_at(rt, d, placed, 0, 3, 0, 1)
                    : rqz_v1_runtime_process_object_wall_sensors_at(rt, d, placed, 0, 3, 0, 0);
        EXPECT_EQ(c.acted, acted);
        int found = 0;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type != 5 || e.x != 4 || e.y != 6) continue;
            ++found;
            EXPECT_EQ(c.effect, e.effect);
            EXPECT_EQ((rt->game_tick + (uint32_t)c.delay) & 0xFFFFFF, e.map_time & 0xFFFFFF);
        }
        EXPECT_EQ(c.effect < 0 ? 0 : 1, found);
    }
    // Once only: the sensor stays in the list as kind 0 and acts no more.
    std::copy(pristine.begin(), pristine.end(), d->data);
    rt->timeline = timeline;
    gk_put_le16(rec(sensor) + 2, 1);
    gk_put_le16(rec(sensor) + 4, 4);
    const uint16_t placed = (uint16_t)((torch & 0x3FFF) | (2 << 14));
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, placed, 0, 3, 0));
    EXPECT_EQ(1, rqz_v1_runtime_process_object_wall_sensors_at(rt, d, placed, 0, 3, 0, 1));
    EXPECT_EQ(0, rec(sensor)[2] & 0x7F);
    EXPECT_EQ(0, rqz_v1_runtime_process_object_wall_sensors_at(rt, d, placed, 0, 3, 0, 1));
    // Refused: a floor square, a thing that is no object, no dungeon.
    EXPECT_EQ(0, rqz_v1_runtime_process_object_wall_sensors_at(rt, d, placed, 0, 4, 6, 1));
    EXPECT_EQ(0, rqz_v1_runtime_process_object_wall_sensors_at(rt, d, sensor, 0, 3, 0, 1));
    EXPECT_EQ(0, rqz_v1_runtime_process_object_wall_sensors_at(rt, nullptr, placed, 0, 3, 0, 1));
}

TEST_F(RqzObjectSquaresTest, ObjectLaidInTheNorthWallOpensTheButtonDoor) {
    // The synthetic hall's (3, 0) sensor as built: kind 1, toggle, aimed at
    // the closed door (6, 4).
    uint8_t *door = d->data + d->square_offset[0] + 6 * d->height[0] + 4;
    ASSERT_EQ(4, *door >> 5);
    ASSERT_EQ(4, *door & 7);
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    const uint16_t placed = (uint16_t)((torch & 0x3FFF) | (2 << 14));
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, placed, 0, 3, 0));
    ASSERT_EQ(1, rqz_v1_runtime_process_object_floor_sensors_at(rt, d, placed, 0, 3, 0, 1));
    ASSERT_EQ(1u, rt->timeline.count);
    EXPECT_EQ(10, rt->timeline.events[rt->timeline.heap[0]].type);
    int states[5];
    for (int &st : states) {
        rqz_v1_runtime_tick_v1(rt);
        st = *door & 7;
    }
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0, 0}), std::vector<int>(states, states + 5));
}

TEST_F(RqzObjectSquaresTest, PitStairsAndTeleportersCarryObjects) {
    // An open pit at (8, 6) drops onto map 1's (1, 1).
    lay(torch, 0, 3, 3, 0, 8, 6);
    uint16_t t = torch;
    int map = 0, x = 8, y = 6;
    EXPECT_EQ(1, rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &t, 0, &map, &x, &y));
    EXPECT_EQ((std::vector<int>{1, 1, 1}), (std::vector<int>{map, x, y}));
    EXPECT_TRUE(holds(1, 1, 1, torch));
    EXPECT_FALSE(holds(0, 8, 6, torch));

    // A closed pit keeps it.
    lay(torch, map, x, y, 0, 8, 7);
    map = 0, x = 8, y = 7;
    EXPECT_EQ(0, rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &t, 0, &map, &x, &y));
    EXPECT_TRUE(holds(0, 8, 7, torch));

    // The object teleporter (scope 1) at (2, 8) aimed at itself: one pass.
    const uint16_t tp = first_of_type(0, 2, 8, 1);
    ASSERT_NE(0xFFFF, tp);
    uint16_t w = gk_le16(rec(tp) + 2);
    w = (uint16_t)((w & ~0x3FF) | 2 | (8 << 5));
    gk_put_le16(rec(tp) + 2, w);
    rec(tp)[5] = 0;
    lay(torch, 0, 8, 7, 0, 2, 8);
    map = 0, x = 2, y = 8;
    EXPECT_EQ(1, rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &t, 0, &map, &x, &y));
    EXPECT_EQ((std::vector<int>{0, 2, 8}), (std::vector<int>{map, x, y}));
    EXPECT_TRUE(holds(0, 2, 8, torch));
}

// Each square that gets its first thing takes one of the fixture's four
// spare first-thing entries, so the stairs have a runtime of their own.
TEST_F(RqzObjectSquaresTest, StairsDownCarryObjectsAndStairsUpKeepThem) {
    uint16_t t = torch;
    int map = 0, x = 3, y = 3;
    // Stairs going down: one level down, one square out in the exit
    // direction, its cell turned to face it.
    lay(torch, map, x, y, 0, 10, 8);
    map = 0, x = 10, y = 8;
    // Below lie map 1's north-south stairs at (3, 3), open to the north
    // (direction 0); cell 2 turns to (0 + 1) & 3.
    EXPECT_EQ(1, rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &t, 2, &map, &x, &y));
    EXPECT_EQ((std::vector<int>{1, 3, 2}), (std::vector<int>{map, x, y}));
    EXPECT_EQ(1, t >> 14);
    EXPECT_TRUE(holds(map, x, y, torch));
    EXPECT_FALSE(holds(0, 10, 8, torch));
    // Stairs going up (bit 2): the object stays and the chain stops.
    lay(torch, map, x, y, 1, 3, 3);
    map = 1, x = 3, y = 3;
    EXPECT_EQ(0, rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &t, 0, &map, &x, &y));
    EXPECT_TRUE(holds(1, 3, 3, torch));
}

TEST_F(RqzObjectSquaresTest, CompleteMoveRunsBothSquaresSensors) {
    // Drop the torch from (3, 3) onto the type-1 sensor's square (1, 5):
    // it leaves quietly and fires the sensor there.
    const size_t queued = events();
    ASSERT_EQ(1, rqz_v1_runtime_f0267_move_original_object(rt, torch, 0, 3, 3, 0, 1, 5));
    EXPECT_TRUE(holds(0, 1, 5, torch));
    EXPECT_EQ(queued + 1, events());
    EXPECT_EQ(0, rqz_v1_runtime_f0267_move_original_object(rt, torch, 0, 3, 3, 0, 1, 5))
        << "no longer on the source";
    EXPECT_EQ(0, rqz_v1_runtime_f0267_move_original_object(nullptr, torch, 0, 1, 5, 0, 3, 3));
}

TEST_F(RqzObjectSquaresTest, LauncherMakesItsObject) {
    struct Case {
        int value, type, subtype;
    } table[] = {{4, 5, 2},   {5, 5, 2},   {7, 5, 2},    {32, 5, 8},  {51, 5, 27},
                 {52, 5, 28}, {54, 5, 30}, {55, 5, 31},  {56, 5, 32}, {128, 10, 25},
                 {3, -1, -1}, {8, -1, -1}, {53, -1, -1}, {0, -1, -1}};
    for (const Case &c : table) {
        int type = -1, subtype = -1;
        EXPECT_EQ(c.type >= 0 ? 1 : 0,
                  rqz_v1_runtime_new_object_launcher_icon_to_object(c.value, &type, &subtype))
            << c.value;
        EXPECT_EQ(c.type, type) << c.value;
        EXPECT_EQ(c.subtype, subtype) << c.value;
    }

    // The type-1 sensor at (1, 5) turned into a kind-9 launcher of value 5.
    const uint16_t s = first_of_type(0, 1, 5, 3);
    ASSERT_NE(0xFFFF, s);
    RqzV1NewObjectReceipt r;
    EXPECT_EQ(0, rqz_v1_runtime_f0167_new_object_receipt_pc34(d, s, &r))
        << "type 1 launches nothing";
    gk_put_le16(rec(s) + 2, (uint16_t)((5 << 7) | 9));
    ASSERT_EQ(1, rqz_v1_runtime_f0167_new_object_receipt_pc34(d, s, &r)) << r.text;
    EXPECT_EQ(5, (r.thing >> 10) & 15);
    EXPECT_EQ(2, r.object.subtype) << "a torch";
    const uint8_t *made = rec((uint16_t)r.thing);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0xFFFE, gk_le16(made));
    EXPECT_EQ(2, made[2]);
    EXPECT_EQ(0, made[3]);
    // The fixture's one free weapon is taken now, and a value naming
    // nothing makes nothing: both refuse without a write.
    const uint32_t hash = dungeon_hash();
    RqzV1NewObjectReceipt again;
    EXPECT_EQ(0, rqz_v1_runtime_f0167_new_object_receipt_pc34(d, s, &again));
    EXPECT_EQ(0xFFFF, again.thing);
    gk_put_le16(rec(s) + 2, (uint16_t)((53 << 7) | 9));
    const uint32_t changed = dungeon_hash();
    EXPECT_NE(hash, changed);
    EXPECT_EQ(0, rqz_v1_runtime_f0167_new_object_receipt_pc34(d, s, &again));
    EXPECT_EQ(changed, dungeon_hash());
}

}  // namespace

namespace {

TEST_F(RqzObjectSquaresTest, LastCreatureDropsPossessionsAndFreesGroup) {
    const uint16_t g = synth_.melee_group;
    const uint16_t sword = gk_le16(rec(g) + 2);
    ASSERT_EQ(5, (sword >> 10) & 15) << "the hall's melee group carries a weapon";
    ASSERT_FALSE(holds(0, 9, 3, sword));
    uint32_t rng = 0;
    F0730_COMBAT_RngInit_Compat(&rng, 77);
    // The creature's fixed drops draw first, then each possession its cell.
    uint32_t expected_rng = rng;
    Tk1V1FixedPossessionDrops fixed{};
    ASSERT_EQ(1, F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(rec(g)[4], rec(g)[5],
                                                                    &expected_rng, 10, &fixed));
    const int expected_cell = F0732_COMBAT_RngRandom_Compat(&expected_rng, 4);
    ASSERT_EQ(1, rqz_v1_runtime_pack_dead_group_creature(rt, g, 0, 9, 3, 0, &rng));
    EXPECT_EQ(expected_rng, rng);
    bool found = false;
    for (uint16_t t : things_at(0, 9, 3)) {
        EXPECT_NE(g & 0x3FFF, t & 0x3FFF) << "the group left its square";
        if ((t & 0x3FFF) == (sword & 0x3FFF)) {
            found = true;
            EXPECT_EQ(expected_cell, t >> 14);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(0xFFFF, gk_le16(rec(g))) << "the record is free";
}

TEST_F(RqzObjectSquaresTest, BrokenPossessionChainRestoresEverything) {
    const uint16_t g = synth_.melee_group;
    const uint16_t sword = gk_le16(rec(g) + 2);
    // The possession links on to a record that does not exist.
    gk_put_le16(rec(sword), (uint16_t)((5 << 10) | 1023));
    const uint32_t hash = dungeon_hash();
    const size_t queued = events();
    uint32_t rng = 5;
    EXPECT_EQ(0, rqz_v1_runtime_pack_dead_group_creature(rt, g, 0, 9, 3, 0, &rng));
    EXPECT_EQ(5u, rng);
    EXPECT_EQ(hash, dungeon_hash());
    EXPECT_EQ(queued, events());
    EXPECT_FALSE(holds(0, 9, 3, sword));
}

}  // namespace

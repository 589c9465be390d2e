// Squares, thing lists, free records and thing moves of title B's dungeon,
// on small builder maps.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

constexpr int kCorridor = 1, kStairs = 3;

// A builder's dungeon loaded and made current, freed at the end.
struct Current {
    RqzV1Dungeon d{};
    explicit Current(const gktest::DungeonBuilder &b) {
        const gktest::Bytes body = b.body();
        EXPECT_EQ(0, rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size()));
        rqz_v1_dungeon_set_current(&d);
    }
    ~Current() { rqz_v1_dungeon_unload(); }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(d.data, d.data + d.data_size); }
};

TEST(RqzSquaresTest, EdgeSquaresFollowTheCorridorBesideThem) {
    gktest::DungeonBuilder b;
    b.add_map(5, 5);
    b.set_square(0, 0, 2, kCorridor);
    b.set_square(0, 4, 2, kCorridor);
    b.set_square(0, 2, 0, kCorridor);
    b.set_square(0, 2, 4, kCorridor);
    Current c(b);
    struct Case {
        int x, y, want;
    } cases[] = {{-1, 2, 4}, {5, 2, 1}, {2, -1, 2}, {2, 5, 8}, {-1, 1, 0}, {-2, 2, 0}, {-1, -1, 0}, {0, 2, 0x20}};
    for (const Case &k : cases) EXPECT_EQ(k.want, rqz_v1_dungeon_f0151_get_square_pc34(&c.d, 0, k.x, k.y)) << k.x << "," << k.y;
    EXPECT_EQ(-1, rqz_v1_dungeon_f0151_get_square_pc34(&c.d, 1, 0, 0));
    EXPECT_EQ(-1, rqz_v1_dungeon_get_square_type(&c.d, 0, -1, 2));
    // Facing east from (1, 2): two ahead and one to the right is (3, 3).
    int x = 0, y = 0;
    ASSERT_EQ(0, rqz_v1_dungeon_f0150_get_relative_location_pc34(1, 2, 1, 1, 2, &x, &y));
    EXPECT_EQ(3, x);
    EXPECT_EQ(3, y);
    EXPECT_EQ(-1, rqz_v1_dungeon_f0150_get_relative_location_pc34(4, 1, 0, 1, 2, &x, &y));
    EXPECT_EQ(kCorridor, rqz_v1_dungeon_f0153_get_relative_square_type_pc34(&c.d, 0, 3, 1, 0, 1, 2));
}

TEST(RqzSquaresTest, StairsExits) {
    gktest::DungeonBuilder b;
    b.add_map(5, 5);
    b.set_square(0, 1, 2, kStairs, 8);  // north-south, corridor to the north
    b.set_square(0, 1, 1, kCorridor);
    b.set_square(0, 3, 2, kStairs, 8);  // north-south, wall to the north
    b.set_square(0, 2, 4, kStairs, 0);  // east-west, a wall to the east
    b.set_square(0, 1, 3, kStairs, 0);  // east-west, corridor to the east
    b.set_square(0, 2, 3, kCorridor);
    Current c(b);
    EXPECT_EQ(0, rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(&c.d, 0, 1, 2));
    EXPECT_EQ(2, rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(&c.d, 0, 3, 2));
    EXPECT_EQ(3, rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(&c.d, 0, 2, 4));
    EXPECT_EQ(1, rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(&c.d, 0, 1, 3));
    EXPECT_EQ(-1, rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(&c.d, 2, 1, 3));
}

TEST(RqzSquaresTest, LevelChangeTakesTheFirstMapThatHoldsThePosition) {
    gktest::DungeonBuilder b;
    b.add_map(4, 4, 0, 10, 10);
    b.add_map(3, 3, 1, 12, 12);
    b.add_map(6, 6, 1, 9, 9);   // also holds (12, 12), later in the table
    b.add_map(2, 2, 1, 20, 20);
    Current c(b);
    int x = 2, y = 2;
    EXPECT_EQ(1, rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(&c.d, 0, 1, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    x = 0, y = 0;
    EXPECT_EQ(2, rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(&c.d, 0, 1, &x, &y));
    EXPECT_EQ(1, x);
    x = 3, y = 3;
    EXPECT_EQ(-1, rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(&c.d, 0, 2, &x, &y));
    EXPECT_EQ(3, x);
}

TEST(RqzSquaresTest, FirstThingSlotCountsTheThingSquaresAboveIt) {
    gktest::DungeonBuilder b;
    b.add_map(3, 3);
    b.add_map(4, 9, 1);
    b.place(b.add_junk({.type = 1}), 0, 1, 1);
    uint16_t at[3];
    const int rows[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) at[i] = b.place(b.add_weapon({.type = i}), 1, 0, rows[i], i);
    b.add_spare_first_things(1);
    Current c(b);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at[i], rqz_v1_dungeon_get_first_thing(&c.d, 1, 0, rows[i])) << rows[i];
    // The entry of (0, 7) is the column's entry (1, for map 0's one square)
    // plus the two thing squares above it.
    const int first = c.d.first_thing_offset;
    EXPECT_EQ(at[2], c.d.data[first + 2 * 3] | c.d.data[first + 2 * 3 + 1] << 8);
    EXPECT_EQ(-1, rqz_v1_dungeon_get_first_thing(&c.d, 1, 0, 2));
    rqz_v1_dungeon_set_current_level(1);
    EXPECT_EQ(3, rqz_dungeon_square_list_slot(&c.d, 0, 7, 1));
    EXPECT_EQ(-1, rqz_dungeon_square_list_slot(&c.d, 0, 8, 1));
    EXPECT_EQ(4, rqz_dungeon_square_list_slot(&c.d, 0, 8, 0));
}

// Three squares with one thing each, A at (1, 1), B (2, 2), C (4, 4); the
// same dungeon with A at (3, 3) is what moving A there must give.
gktest::DungeonBuilder three_things(int ax, int ay, int spares, uint16_t *a) {
    gktest::DungeonBuilder b;
    b.add_map(6, 6);
    b.add_map(3, 3, 1);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) b.set_square(0, x, y, kCorridor);
    const uint16_t ta = b.add_junk({.type = 1}), tb = b.add_junk({.type = 2}), tc = b.add_junk({.type = 3});
    b.place(ta, 0, ax, ay);
    b.place(tb, 0, 2, 2);
    b.place(tc, 0, 4, 4);
    b.add_spare_first_things(spares);
    if (a) *a = ta;
    return b;
}

TEST(RqzSquaresTest, MovingTheOnlyThingShiftsTheTables) {
    uint16_t a = 0;
    Current c(three_things(1, 1, 2, &a));
    const std::vector<uint8_t> want = [&] {
        const gktest::Bytes body = three_things(3, 3, 2, nullptr).body();
        return std::vector<uint8_t>(body.begin(), body.end());
    }();
    ASSERT_EQ(0, rqz_dungeon_move_thing_default(a, 1, 1, 3, 3));
    EXPECT_EQ(want, c.bytes());
    EXPECT_EQ(a, rqz_v1_dungeon_get_first_thing(&c.d, 0, 3, 3));
    EXPECT_EQ(-1, rqz_v1_dungeon_get_first_thing(&c.d, 0, 1, 1));
    // And back.
    ASSERT_EQ(0, rqz_dungeon_move_thing_default(a, 3, 3, 1, 1));
    const gktest::Bytes before = three_things(1, 1, 2, nullptr).body();
    EXPECT_EQ(std::vector<uint8_t>(before.begin(), before.end()), c.bytes());
}

TEST(RqzSquaresTest, NoSpareEntryLeavesTheDataUnchanged) {
    uint16_t a = 0;
    gktest::DungeonBuilder b = three_things(1, 1, 0, &a);
    const uint16_t d = b.place(b.add_junk({.type = 4}), 0, 2, 2);  // B's square holds two
    Current c(b);
    const std::vector<uint8_t> before = c.bytes();
    // D leaves a square that keeps B, so no entry comes free for (3, 3).
    EXPECT_EQ(-1, rqz_dungeon_move_thing_default(d, 2, 2, 3, 3));
    EXPECT_EQ(before, c.bytes());
    // The only thing of a square frees its entry on the way.
    EXPECT_EQ(0, rqz_dungeon_move_thing_default(a, 1, 1, 3, 3));
    EXPECT_EQ(-2, rqz_dungeon_move_thing_default(a, 1, 1, 4, 1));  // no longer there
    EXPECT_EQ(-1, rqz_dungeon_move_thing_default(0xFFFE, 2, 2, 3, 3));
}

TEST(RqzSquaresTest, CellBitsAreIgnoredForFindingAndKeptForInserting) {
    uint16_t a = 0;
    Current c(three_things(1, 1, 2, &a));
    const uint16_t with_cell = (uint16_t)(a | 3 << 14);
    ASSERT_EQ(0, rqz_dungeon_move_thing_default(with_cell, 1, 1, 3, 3));
    EXPECT_EQ(with_cell, rqz_v1_dungeon_get_first_thing(&c.d, 0, 3, 3));
    // Appended behind B, the link keeps the cell too.
    ASSERT_EQ(0, rqz_dungeon_move_thing_default((uint16_t)(a | 1 << 14), 3, 3, 2, 2));
    const int b_thing = rqz_v1_dungeon_get_first_thing(&c.d, 0, 2, 2);
    EXPECT_EQ((uint16_t)(a | 1 << 14), rqz_v1_dungeon_f0159_get_next_thing_pc34(&c.d, (uint16_t)b_thing));
}

TEST(RqzSquaresTest, MovesBetweenMapsRestoreTheCurrentMap) {
    uint16_t a = 0;
    gktest::DungeonBuilder b = three_things(1, 1, 2, &a);
    b.set_square(1, 1, 1, kCorridor);
    Current c(b);
    rqz_v1_dungeon_set_current_level(1);
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(a, 0, 1, 1, 1, 1, 1));
    EXPECT_EQ(1, rqz_v1_dungeon_get_current_level());
    EXPECT_EQ(a, rqz_v1_dungeon_get_first_thing(&c.d, 1, 1, 1));
    EXPECT_EQ(-1, rqz_v1_dungeon_get_first_thing(&c.d, 0, 1, 1));
    EXPECT_EQ(-1, rqz_dungeon_move_thing_between_levels_default(a, -1, 1, 1, 0, 1, 1));
}

TEST(RqzSquaresTest, FreeRecordsKeepTheLastThreeJunkBack) {
    gktest::DungeonBuilder b;
    b.add_map(2, 2);
    for (int i = 0; i < 5; ++i) b.add_junk({});
    b.add_weapon({});
    Current c(b);
    EXPECT_EQ(0x2800, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 10, nullptr, nullptr));
    EXPECT_EQ(0x2801, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 10, nullptr, nullptr));
    EXPECT_EQ(0xFFFF, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 10, nullptr, nullptr));
    EXPECT_EQ(0x2802, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 0x800A, nullptr, nullptr));
    EXPECT_EQ(0x1400, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 5, nullptr, nullptr));
    EXPECT_EQ(0xFFFF, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 0x8005, nullptr, nullptr));
    // None free: the reclaim callback's thing is taken when it is of the type.
    auto reclaim = [](int, void *user) { return *static_cast<uint16_t *>(user); };
    uint16_t offer = 0x1400;
    EXPECT_EQ(0x1400, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 5, reclaim, &offer));
    offer = 0x2800;
    EXPECT_EQ(0xFFFF, rqz_v1_dungeon_f0166_get_unused_thing_pc34(&c.d, 5, reclaim, &offer));
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(&c.d, 0x1400, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0xFE, r[0]);
    EXPECT_EQ(0xFF, r[1]);
}

TEST(RqzSquaresTest, ThingRecordsOfTheSyntheticDungeon) {
    const gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
    Current c(s.builder);
    int type = 0, index = 0, size = 0;
    ASSERT_NE(nullptr, rqz_v1_dungeon_get_thing_record(&c.d, s.pool[1], &type, &index, &size));
    EXPECT_EQ(11, type);
    EXPECT_EQ(1, index);
    EXPECT_EQ(256, size);
    EXPECT_EQ(nullptr, rqz_v1_dungeon_get_thing_record(&c.d, 0x3000, &type, &index, &size));  // type 12
    EXPECT_EQ(-1, type);
    EXPECT_EQ(0xFFFE, rqz_v1_dungeon_f0159_get_next_thing_pc34(&c.d, 0xFFFF));
    // The torch's square: the torch is its first object.
    EXPECT_EQ(s.torch, rqz_v1_dungeon_f0162_get_square_first_object_pc34(&c.d, 0, 3, 3));
    EXPECT_EQ(0x41, rqz_v1_dungeon_read_le16_at_db11_offset(&c.d, 256 + 2));
    EXPECT_EQ(110, rqz_door_get_defense_points(0));
    EXPECT_EQ(-1, rqz_door_get_defense_points(4));
    EXPECT_EQ(230, rqz_door_minimum_attack_power(2));
    EXPECT_EQ(-1, rqz_door_minimum_attack_power(3));
    // The hall's wall ornaments follow its three creature types; past the
    // list, and on the cellar, which lists none, nothing is read.
    const struct {
        int map, index, read, ornament;
    } ornaments[] = {{0, 0, 1, 4}, {0, 3, 1, 7}, {0, 4, 0, 0}, {1, 0, 0, 0}};
    for (const auto &o : ornaments) {
        int ornament = -1;
        EXPECT_EQ(o.read, rqz_v1_dungeon_get_wall_ornament_index(&c.d, o.map, o.index, &ornament))
            << o.map << ":" << o.index;
        EXPECT_EQ(o.ornament, ornament) << o.map << ":" << o.index;
    }
}

}  // namespace

namespace {

TEST(RqzSquaresTest, AnEmptiedListTakesAThingAsItsHead) {
    uint16_t a = 0;
    gktest::DungeonBuilder b = three_things(1, 1, 1, &a);
    // The square's entry stays but its list is empty (0xFFFE), as the
    // rules' own unlinking leaves it.
    b.set_square_byte(0, 3, 3, 0x20 | 0x10);
    Current c(b);
    EXPECT_EQ(0xFFFE, rqz_v1_dungeon_get_first_thing(&c.d, 0, 3, 3));
    ASSERT_EQ(0, rqz_dungeon_move_thing_default(a, 1, 1, 3, 3));
    EXPECT_EQ(a, rqz_v1_dungeon_get_first_thing(&c.d, 0, 3, 3));
    EXPECT_EQ(0xFFFE, rqz_v1_dungeon_f0159_get_next_thing_pc34(&c.d, a));
}

// One pool page: the node at word 2 (link 0, key, two payload words), its
// length in the page's word 0, and the key's bucket pointing at it.
gktest::Bytes pool_page(uint32_t key, uint32_t payload) {
    gktest::Bytes page(256, 0);
    auto put32 = [&](int word, uint32_t v) {
        for (int i = 0; i < 4; ++i) page[(size_t)(4 * word + i)] = (uint8_t)(v >> (8 * i));
    };
    put32(0, 4u << 16);  // node length 4 words, in bytes 2-3
    put32(3, key);
    put32(4, payload);
    put32(5, 0xA5A5A5A5u);
    put32(32 + (int)((key * 0xBB40E62Du) >> 27), 2);
    return page;
}

TEST(RqzSquaresTest, PoolLookupAndScriptLocation) {
    gktest::DungeonBuilder b;
    b.add_map(6, 6);
    b.set_square(0, 3, 2, kCorridor);
    b.place(b.add_sensor({.type = 5}), 0, 3, 2);
    const uint16_t actuator = b.place(b.add_sensor({.type = 47}), 0, 3, 2, 1);
    const uint32_t where = 2 | 3 << 5 | 0 << 10 | 1 << 16;
    b.add_raw(11, pool_page(0x3000005u, where));
    Current c(b);
    const uint8_t *data = nullptr;
    int32_t size = 0;
    ASSERT_EQ(1, rqz_v1_dungeon_expool_locate_record(&c.d, 0x3000005u, &data, &size));
    EXPECT_EQ(8, size);
    EXPECT_EQ(0xA5, data[4]);
    EXPECT_EQ(0, rqz_v1_dungeon_expool_locate_record(&c.d, 0x3000006u, &data, &size));
    EXPECT_EQ(nullptr, data);
    RqzV1DsaLocation loc{};
    ASSERT_EQ(1, rqz_v1_dungeon_resolve_dsa_special_location(&c.d, 5, &loc));
    EXPECT_EQ(3, loc.x);
    EXPECT_EQ(2, loc.y);
    EXPECT_EQ(1, loc.direction);
    EXPECT_EQ(actuator, loc.actuator);
    EXPECT_EQ(0, rqz_v1_dungeon_resolve_dsa_filter_location(&c.d, 0, 0, &loc));
    EXPECT_EQ(0, rqz_v1_dungeon_decode_dsa_filter_location(&c.d, 2 | 9 << 5, 0, &loc));
}

}  // namespace

namespace {

// What the later rules meet in the synthetic edition's dungeon, walked
// through the readers: a guard for whoever grows it.
TEST(RqzSquaresTest, TheSyntheticDungeonHoldsEveryKind) {
    Current c(gktest::rqz_synthetic_dungeon().builder);
    std::set<int> depths, pits, teleporter_scopes, door_kinds, groups, sensor_kinds;
    int stairs_up = 0, stairs_down = 0, false_walls = 0, texts = 0, absolute = 0, relative = 0;
    std::set<int> object_types;
    for (int map = 0; map < c.d.map_count; ++map) {
        depths.insert(c.d.depth[map]);
        for (int x = 0; x < c.d.width[map]; ++x) {
            for (int y = 0; y < c.d.height[map]; ++y) {
                const int square = rqz_v1_dungeon_f0151_get_square_pc34(&c.d, map, x, y);
                const int element = square >> 5;
                if (element == 2) pits.insert(square & 9);
                if (element == 3) (square & 4 ? stairs_up : stairs_down)++;
                if (element == 6) ++false_walls;
                const int head = rqz_v1_dungeon_get_first_thing(&c.d, map, x, y);
                for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD;
                     t = rqz_v1_dungeon_f0159_get_next_thing_pc34(&c.d, t)) {
                    int type = -1;
                    const uint8_t *r = rqz_v1_dungeon_get_thing_record(&c.d, t, &type, nullptr, nullptr);
                    ASSERT_NE(nullptr, r);
                    const uint16_t w2 = (uint16_t)(r[2] | r[3] << 8);
                    if (type == 0) door_kinds.insert((w2 & 1) | ((w2 >> 6) & 1) << 1);
                    if (type == 1) {
                        teleporter_scopes.insert((w2 >> 13) & 3);
                        ((w2 >> 12) & 1 ? absolute : relative)++;
                    }
                    if (type == 2) ++texts;
                    if (type == 3) sensor_kinds.insert(w2 & 127);
                    if (type == 4) groups.insert(r[4]);
                    if (type >= 5 && type <= 10) object_types.insert(type);
                }
            }
        }
    }
    EXPECT_EQ((std::set<int>{0, 1, 2}), depths);
    EXPECT_EQ((std::set<int>{0, 8, 9}), pits);  // closed, open, imaginary
    EXPECT_EQ(2, stairs_up);
    EXPECT_EQ(2, stairs_down);
    EXPECT_EQ(1, false_walls);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), teleporter_scopes);
    EXPECT_GT(absolute, 0);
    EXPECT_GT(relative, 0);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), door_kinds);  // both types, with and without a button
    EXPECT_EQ((std::set<int>{2, 10, 14}), groups);         // thief, melee, missile
    EXPECT_TRUE(sensor_kinds.count(6));                    // the group generator
    EXPECT_GE(sensor_kinds.size(), 8u);
    EXPECT_EQ((std::set<int>{5, 6, 7, 8, 9, 10}), object_types);
    EXPECT_GE(texts, 5);  // the room text and four mirrors
    EXPECT_EQ(2, c.d.thing_count[11]);
}

}  // namespace

// The weight walk over objects and their contents.
#include "tk1_launch_plans.h"

#include <gtest/gtest.h>

#include "dungeon_builder.h"
#include "loaded_dungeon.h"
#include "tk1_weapon_info.h"

namespace {

TEST(ObjectWeight, ContainersWeighFiftyPlusTheirContents) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    const uint16_t potion = b.add_potion({.type = 20});       // 1
    const uint16_t heavy_potion = b.add_potion({.type = 3});  // 3
    const uint16_t scroll = b.add_scroll({});                 // 1
    const uint16_t lamp = b.add_junk({.type = 1, .charge_count = 3});  // 3 + 6
    const uint16_t sword = b.add_weapon({.type = 8});
    const uint16_t inner = b.add_container({.contents = potion});
    b.chain({potion, heavy_potion});
    const uint16_t outer = b.add_container({.contents = inner});
    b.chain({inner, scroll, lamp, sword});
    b.place(outer, m, 1, 1);
    const uint16_t loop_a = b.add_container({});
    const uint16_t loop_b = b.add_scroll({});
    b.chain({loop_a});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    Tk1WeaponInfo info{};
    ASSERT_EQ(tk1_weapon_info_pc34(8, &info), 1);

    struct Case {
        const char *name;
        uint16_t thing;
        int result;
        int32_t weight;
    };
    const Case cases[] = {
        {"light potion", potion, 1, 1},
        {"other potion", heavy_potion, 1, 3},
        {"lit lamp with its charges", lamp, 1, 3 + 6},
        {"inner container", inner, 1, 50 + 1 + 3},
        {"container in a container", outer, 1, 50 + (50 + 1 + 3) + 1 + 9 + info.weight},
        {"no thing", 0xFFFF, 1, 0},
        {"end of a list", 0xFFFE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t w = -1;
        EXPECT_EQ(tk1_v1_dungeon_get_object_weight_f0140_pc34(&d.t, c.thing, &w), c.result);
        EXPECT_EQ(w, c.weight);
    }

    // A container whose contents lead back to itself runs out of budget.
    (void)loop_b;
    const int index = tk1_thing_index(loop_a);
    uint8_t *record = d.t.raw[TK1_THING_CONTAINER] + index * 8;
    record[2] = (uint8_t)loop_a;
    record[3] = (uint8_t)(loop_a >> 8);
    int32_t w = -1;
    EXPECT_EQ(tk1_v1_dungeon_get_object_weight_f0140_pc34(&d.t, loop_a, &w), 0);
    EXPECT_EQ(w, 0);
}

TEST(ObjectWeight, JunkAndArmourTables) {
    EXPECT_EQ(tk1_v1_throw_junk_base_weight_f0140_pc34(25), 81);
    EXPECT_EQ(tk1_v1_throw_junk_base_weight_f0140_pc34(53), -1);
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(1, 2), 3 + 4);
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(1, -2), 3);
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(0, 5), 1);
    EXPECT_EQ(tk1_v1_throw_armour_weight_f0140_pc34(-1), -1);
    EXPECT_GT(tk1_v1_throw_armour_weight_f0140_pc34(0), 0);
}

}  // namespace

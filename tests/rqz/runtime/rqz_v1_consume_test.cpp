// Title B's eating and drinking from the leader's hand, on the runtime
// booted from the synthetic Atari ST edition (its hall holds a water
// flask, a dexterity potion, food and a waterskin).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_consume.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Each test gets a freshly booted runtime with a party of two, led by champion 0, and the four
// hall objects at hand. A test edits an object's record through rec(), puts the object in the
// leader's hand with hold() and calls one of the consume functions. The leader's load and the
// drinker's values are separate results, so tests often let champion 1 drink what champion 0
// holds.
class RqzConsumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The order matters: boot needs the edition on disk and the catalogue installed, and
        // thing_at needs the dungeon that boot loads.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 2;
        rt->party.leader = 0;
        // This covers the whole champion array, not just the two in the party, so a refusal of
        // champion 2 comes from the party count and not from missing health.
        for (RqzV1Champion &c : rt->party.champions) {
            c.health = c.max_health = 60;
            c.stamina = c.max_stamina = 80;
            c.load = 500;
            c.status = 0;
        }
        // (5, 3): the flask, then the dexterity potion; (4, 4): food, then
        // the waterskin.
        flask = thing_at(0, 5, 3, 0);
        potion = thing_at(0, 5, 3, 1);
        food = thing_at(0, 4, 4, 0);
        skin = thing_at(0, 4, 4, 1);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // Follows n links from the first thing on a square, so n = 1 at (5, 3) gives the potion. Codes
    // above 0xFFFD end the walk and are returned as they are; a square without things gives
    // 0xFFFE.
    uint16_t thing_at(int map, int x, int y, int n) {
        const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, map, x, y);
        uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head;
        for (int i = 0; i < n && t <= 0xFFFD; ++i)
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t);
        return t;
    }
    // The pointer leads into the dungeon's own data, so writing through it changes the object the
    // runtime sees. In the potion records used here, byte 2 is the power and the low seven bits of
    // byte 3 are the type.
    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    }
    RqzV1Champion &champion(int n) { return rt->party.champions[n]; }
    void hold(uint16_t thing) { rt->party.leader_hand = thing; }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Must stay below holder_: members are initialised in the order of declaration.
    RqzV1Runtime *rt = holder_.get();
    uint16_t flask = 0, potion = 0, food = 0, skin = 0;
};

TEST_F(RqzConsumeTest, WaterFlaskFillsAndEmpties) {
    ASSERT_EQ(15, rec(flask)[3] & 0x7F);
    const int w = rqz_v1_runtime_get_object_weight_pc34_compat(rt, flask);
    ASSERT_GT(w, 0);
    struct Case {
        // A flask adds 1600 water up to a limit of 2048: 448 reaches it exactly, and 500 would
        // give 2100 and is cut.
        int water, after;
    } table[] = {{500, 2048}, {448, 2048}, {400, 2000}, {0, 1600}};
    for (const Case &k : table) {
        // Drinking turns the flask into type 20 and changes the leader's load, so both are
        // restored for each row.
        rec(flask)[3] = 15;
        champion(1).water = (uint16_t)k.water;
        champion(0).load = 500;
        hold(flask);
        ASSERT_EQ(1, rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(rt, 1)) << k.water;
        EXPECT_EQ(k.after, champion(1).water) << k.water;
        EXPECT_EQ(20, rec(flask)[3]) << "an empty flask";
        // The flask's full weight comes off and the empty flask's weight of 1 goes back on. The
        // load change marks the leader with bit 9, the drink marks champion 1 with bit 8.
        EXPECT_EQ(500 - w + 1, champion(0).load) << "the leader carries it";
        EXPECT_TRUE(champion(0).status & (1u << 9));
        EXPECT_TRUE(champion(1).status & (1u << 8));
    }
}

TEST_F(RqzConsumeTest, StatisticPotionsGainLessNearTheTop) {
    rec(potion)[2] = 100;  // a = 12
    struct Case {
        int type, statistic, current, after;
    } table[] = {
        {6, 1, 100, 112}, {6, 1, 130, 137}, {6, 1, 168, 170},
        {6, 1, 151, 155}, {7, 0, 100, 107},  // strength: a = 100/35 + 5 = 7
        {8, 2, 121, 128}, {9, 3, 170, 170},
    };
    for (const Case &k : table) {
        // The type is rewritten for each row because drinking leaves 20 there. The power survives,
        // so setting it once before the loop is enough.
        rec(potion)[3] = (uint8_t)k.type;
        champion(0).statistics[k.statistic][1] = (int16_t)k.current;
        hold(potion);
        ASSERT_EQ(1, rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, 0)) << k.type;
        EXPECT_EQ(k.after, champion(0).statistics[k.statistic][1])
            << "type " << k.type << " from " << k.current;
        EXPECT_EQ(20, rec(potion)[3]);
        EXPECT_EQ(100, rec(potion)[2]) << "the power stays";
    }
}

TEST_F(RqzConsumeTest, ShieldPotionQueuesItsEnd) {
    rec(potion)[2] = 100;
    rec(potion)[3] = 12;
    champion(0).shield = 60;
    rt->game_tick = 1000;
    hold(potion);
    ASSERT_EQ(1, rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, 0));
    EXPECT_EQ(64, champion(0).shield) << "g = 18 / 4";
    EXPECT_TRUE(champion(0).status & (1u << 12));
    bool found = false;
    // The first count entries of heap are indexes into events, so pending events are reached
    // through it and not by walking events directly.
    for (uint32_t i = 0; i < rt->timeline.count; ++i) {
        const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
        if (e.type != 72) continue;
        found = true;
        // The mask compares the low 24 bits of map_time alone. The shield ends 16 ticks after tick
        // 1000, and the event carries the 4 points gained.
        EXPECT_EQ(1016u, e.map_time & 0xFFFFFF);
        EXPECT_EQ(0, e.priority) << "the champion";
        EXPECT_EQ(4, e.x) << "g";
    }
    EXPECT_TRUE(found);
}

TEST_F(RqzConsumeTest, FoodAndWaterskin) {
    const int icon = rqz_v1_runtime_object_icon_index(rt, food);
    // The icon range confirms that the object is food before its effect is tested.
    ASSERT_GE(icon, 168);
    ASSERT_LE(icon, 175);
    const int w = rqz_v1_runtime_get_object_weight_pc34_compat(rt, food);
    champion(1).food = 2000;
    hold(food);
    ASSERT_EQ(1, rqz_v1_runtime_consume_food_from_leader_hand_pc34(rt, 1));
    EXPECT_EQ(2048, champion(1).food);
    // Unlike a flask, food leaves nothing behind: the hand is empty (0xFFFF) and the whole weight
    // comes off the leader's load.
    EXPECT_EQ(0xFFFF, rt->party.leader_hand);
    EXPECT_EQ(0xFF, rec(food)[0]);
    EXPECT_EQ(0xFF, rec(food)[1]) << "the record is free";
    EXPECT_EQ(500 - w, champion(0).load);

    // The top two bits of byte 3 count the charges. Each drink uses one and adds 800 water, so the
    // second stops at 2048 instead of 2600. The skin stays in the hand, which is why hold() is not
    // repeated.
    ASSERT_EQ(3, rec(skin)[3] >> 6) << "three charges";
    champion(1).water = 1000;
    hold(skin);
    ASSERT_EQ(1, rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(rt, 1));
    EXPECT_EQ(1800, champion(1).water);
    EXPECT_EQ(2, rec(skin)[3] >> 6);
    ASSERT_EQ(1, rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(rt, 1));
    EXPECT_EQ(2048, champion(1).water);
    // Clears the charge bits and keeps the rest of the byte.
    rec(skin)[3] &= 0x3F;
    EXPECT_EQ(0, rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(rt, 1)) << "empty";
}

TEST_F(RqzConsumeTest, RefusalsChangeNothing) {
    rec(potion)[2] = 100;
    // Each row breaks one condition and leaves the others valid, so a refusal points at that
    // condition. Death is tried twice, by health and by flag, since either one has to be enough.
    struct Case {
        const char *what;
        int potion_type, drinker_health, dead, load, drinker, hand_is_food;
    } cases[] = {
        {"potion type 5", 5, 60, 0, 500, 0, 0},
        {"a dead drinker", 6, 0, 0, 500, 1, 0},
        {"a drinker marked dead", 6, 60, 1, 500, 1, 0},
        {"the leader carries less", 6, 60, 0, 0, 0, 0},
        {"no such champion", 6, 60, 0, 500, 2, 0},
        {"food is no potion", 6, 60, 0, 500, 0, 1},
    };
    for (const Case &k : cases) {
        // Everything a row can alter is set again here. The leader's status starts at 0 so that a
        // flag raised by a load change would be noticed.
        rec(potion)[3] = (uint8_t)k.potion_type;
        champion(1).health = (int16_t)k.drinker_health;
        champion(1).status = k.dead ? RQZ_CHAMPION_DEAD : 0;
        champion(0).load = (uint16_t)k.load;
        champion(0).status = 0;
        champion(0).statistics[1][1] = champion(1).statistics[1][1] = 100;
        hold(k.hand_is_food ? food : potion);
        EXPECT_EQ(0, rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, k.drinker)) << k.what;
        EXPECT_EQ(k.potion_type, rec(potion)[3]) << k.what;
        EXPECT_EQ(100, champion(0).statistics[1][1]) << k.what;
        EXPECT_EQ(100, champion(1).statistics[1][1]) << k.what;
        EXPECT_EQ(k.load, champion(0).load) << k.what;
        EXPECT_EQ(0, champion(0).status) << k.what;
    }
    hold(potion);
    // The type is set after the loop because the last row left 6 there, which would not depend on
    // the generator.
    rec(potion)[3] = 14;
    rt->random_enabled = 0;
    EXPECT_EQ(0, rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, 0))
        << "no healing while the generator is off";
    EXPECT_EQ(0, rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(nullptr, 0));
}

}  // namespace

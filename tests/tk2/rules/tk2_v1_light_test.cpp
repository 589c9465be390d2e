/*
 * Checks the light spells and the light level worked out from held lights, magical light and the
 * map's words. Both functions work through a context of tables and callbacks, with a Caller passed
 * along as the user pointer to supply input and record what happens. A spell changes the magical
 * light at once and queues a timer whose strength has the opposite sign. The level calculation
 * finds a total, looks it up in the darkness table and hands the result to set_level. Level 0 is
 * the brightest and 5 the darkest.
 */
#include "tk2/rules/tk2_v1_light.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Entry i is 10 * i, so a change in light tells which entry was used.
int16_t light_table[16] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};

// The level starts at -1, which is no real level, so a run that sets nothing can be told apart. An
// item number of -1 is an empty hand.
struct Caller {
    std::vector<std::pair<int, uint32_t>> timers;
    int recalcs = 0;
    // Light level
    int map_word = 20, level = -1, leader = -1, heroes = 0, word103 = 0, word104 = 0;
    std::vector<int> hand_items;  // two per hero
    std::vector<int> charge_of;   // by item; -1 is not a light source
};
Caller *C(void *u) { return static_cast<Caller *>(u); }
}  // namespace

// The rows fit a working value n of 8 at the lowest powers, 16 at 127 and 32 at 255. Strength is n
// / 2 - 1 for kinds 39 and 6 and n / 4 + 1 for kind 38, so 38 at power 127 gives 5 and entry 5
// adds 50. Kind 6 darkens by twice the entry: strength 15 takes away 2 * 150.
TEST(Tk2Light, Spells) {
    struct Case {
        int kind, power;
        int strength;
        uint32_t due_after;
        int light_change;
    } cases[] = {
        {39, 0, -3, 10000, 30},
        {39, 255, -15, 10000 + 24 * 512, 150},
        {38, 0, -3, 8 * 128 + 1616, 30},
        {38, 127, -5, 16 * 128 + 1616, 50},
        {6, 255, 15, 400, -300},
        {6, 0, 3, 16, -60},
        {6, -2, 3, 16, -60},  // power + 1 below 32 always counts as 8
    };
    for (const Case &c : cases) {
        Caller caller;
        int16_t magical = 1000;
        Tk2LightSpellContext ctx{&magical,
                                 light_table,
                                 16,
                                 5000,
                                 [](void *u, int s, uint32_t due) {
                                     C(u)->timers.push_back({s, due});
                                 },
                                 [](void *u) { return ++C(u)->recalcs + 6; }};
        // The recalculation callback answers its call count plus 6, so 7 means it ran once and its
        // answer was passed back.
        EXPECT_EQ(tk2_v1_proceed_light(c.kind, c.power, &ctx, &caller), 7)
            << c.kind << "/" << c.power;
        ASSERT_EQ(caller.timers.size(), 1u);
        EXPECT_EQ(caller.timers[0].first, c.strength) << c.kind << "/" << c.power;
        EXPECT_EQ(caller.timers[0].second, 5000 + c.due_after) << c.kind << "/" << c.power;
        EXPECT_EQ(magical, 1000 + c.light_change) << c.kind << "/" << c.power;
    }
    // An index past the table still queues the timer but leaves the light.
    Caller caller;
    int16_t magical = 9;
    // Three entries end at index 2, while kind 39 at power 0 needs index 3. Both callbacks are
    // null here, and the answer is then 1.
    Tk2LightSpellContext shorter{&magical, light_table, 3, 0, nullptr, nullptr};
    EXPECT_EQ(tk2_v1_proceed_light(39, 0, &shorter, &caller), 1);
    EXPECT_EQ(magical, 9);
    EXPECT_EQ(tk2_v1_proceed_light(7, 0, &shorter, &caller), 0);
    EXPECT_EQ(tk2_v1_proceed_light(39, 0, nullptr, &caller), 0);
}

TEST(Tk2Light, Level) {
    // darkness: a total above entry i gives level i
    static const int16_t darkness[6] = {400, 300, 200, 100, 50, 25};
    // The inner lambdas capture nothing, so they can be stored as plain function pointers. The
    // outer one captures nothing either and can name darkness because that table is static.
    auto context = []() {
        Tk2LightLevelContext c{};
        c.map_word = [](void *u, int, int) { return C(u)->map_word; };
        c.leader_item = [](void *u) { return C(u)->leader; };
        c.hero_count = [](void *u) { return C(u)->heroes; };
        c.hero_item = [](void *u, int h, int hand) {
            return C(u)->hand_items[(size_t)(h * 2 + hand)];
        };
        c.item_flags = [](void *u, int item, int) {
            // The item is tested before it is used as an index, because an empty hand is -1. The
            // charge callback below has no such test and relies on being asked about items flagged
            // 0x10 here.
            return item >= 0 && C(u)->charge_of[(size_t)item] >= 0 ? 0x10 : 0;
        };
        c.item_charge = [](void *u, int item, int) { return C(u)->charge_of[(size_t)item]; };
        c.graphics_word = [](void *u, int, int, int, int entry) {
            return entry == 103 ? C(u)->word103 : C(u)->word104;
        };
        c.light_table = light_table;
        c.light_length = 16;
        c.darkness_table = darkness;
        c.darkness_length = 6;
        c.set_level = [](void *u, int level) { C(u)->level = level; };
        return c;
    };

    // A total of 401 is above the first entry and gives level 0; a total of 0 is above none and
    // gives 5. The map's word 104 is a lower bound: 0 is raised to 2, while 5 stays. A time term
    // of 13 brightens by one level, from 5 to 4, or from 1 to 0 where the map word is 15.
    struct Case {
        const char *name;
        int map_word, time_term;
        std::vector<int> hands;  // item per hand; charge by item below
        int magical, outdoor, weather, hour, blackout, word104;
        int level;
    } cases[] = {
        // charges 5, 3, 9 weigh as 3, 5, 9: 30 + 50/2 + 90/4 = 77 -> above 50: level 4
        {"one pass of the sort", 20, 0, {0, 1, 2, -1}, 0, 0, 0, 0, 0, 0, 4},
        {"bright magical light", 20, 0, {}, 401, 0, 0, 0, 0, 0, 0},
        {"dark", 20, 0, {}, 0, 0, 0, 0, 0, 0, 5},
        {"floor of the map's level", 20, 0, {}, 0, 0, 0, 0, 0, 2, 5},
        {"map level raises", 20, 0, {}, 401, 0, 0, 0, 0, 2, 2},
        {"outdoor darkness by weather and hour", 20, 0, {}, 0, 1, 1, 2, 0, 0, 4},
        {"outdoor darkness index held at 5", 20, 0, {}, 0, 1, 2, 9, 0, 0, 5},
        {"blackout outdoors", 20, 0, {}, 401, 1, 0, 0, 1, 0, 0},
        {"late time term", 20, 13, {}, 0, 0, 0, 0, 0, 0, 4},
        {"map word 15, early", 15, 0, {0, 1, 2, -1}, 401, 0, 0, 0, 0, 0, 1},
        {"map word 15, late", 15, 13, {0, 1, 2, -1}, 401, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Caller caller;
        caller.map_word = c.map_word;
        caller.hand_items = c.hands;
        // Two hands make a hero, so four entries are two heroes and an empty list is none.
        caller.heroes = (int)c.hands.size() / 2;
        caller.charge_of = {5, 3, 9};
        caller.word104 = c.word104;
        Tk2LightLevelContext ctx = context();
        ctx.time_term = (int16_t)c.time_term;
        ctx.magical_light = (int16_t)c.magical;
        ctx.outdoor = (uint16_t)c.outdoor;
        ctx.weather_index = (uint16_t)c.weather;
        ctx.hour_index = (uint16_t)c.hour;
        ctx.blackout = (uint16_t)c.blackout;
        EXPECT_EQ(tk2_v1_recalc_light_level_pc34(&ctx, &caller), c.level) << c.name;
        EXPECT_EQ(caller.level, c.level) << c.name;
    }

    // Missing pieces set nothing.
    Caller caller;
    Tk2LightLevelContext ctx = context();
    // The darkness table needs six entries; with five the answer is -1 and set_level is not
    // called.
    ctx.darkness_length = 5;
    EXPECT_EQ(tk2_v1_recalc_light_level_pc34(&ctx, &caller), -1);
    ctx = context();
    caller.heroes = -1;
    EXPECT_EQ(tk2_v1_recalc_light_level_pc34(&ctx, &caller), -1);
    EXPECT_EQ(caller.level, -1);
}

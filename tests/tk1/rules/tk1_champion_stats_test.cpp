/*
 * Exercises champion statistics through a party of up to four entries and through single
 * hand-built entries. The party functions add, change, kill, revive and tick champions by index,
 * clamping values and refusing bad indexes. The load functions take one entry: the maximum load
 * comes from strength, stamina, wounds and a worn icon, and movement ticks, stamina cost, load
 * colour and load text are measured against it. A change to the maximum load therefore moves the
 * expected figures of those tests too.
 */
#include "tk1/rules/tk1_champion_stats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A champion of the given strength at full stamina, carrying `load`.
Tk1ChampionStatsEntry entry(int32_t strength, int32_t load = 0, int32_t wounds = 0, int32_t icon = 0) {
    // Fields not set below stay zero, alive and health among them, so the load functions are tried
    // on entries that are not marked alive.
    Tk1ChampionStatsEntry e{};
    e.current[TK1_STAT_STRENGTH] = e.maximum[TK1_STAT_STRENGTH] = strength;
    e.current[TK1_STAT_STAMINA] = e.maximum[TK1_STAT_STAMINA] = 100;
    e.load = load;
    e.wounds = wounds;
    e.worn_icon = icon;
    return e;
}

}  // namespace

TEST(Tk1ChampionStats, AddingChampions) {
    Tk1ChampionStats s;
    TK1_V1_ChampionStats_InitPc34Compat(&s);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "NAME"), i);
    // A copy of the full party lets the byte comparison show that a refused fifth champion leaves
    // names, statistics and counters alone.
    Tk1ChampionStats before = s;
    EXPECT_EQ(TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "FIFTH"), -1);
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_AddChampionPc34Compat(nullptr, "X"), -1);

    const Tk1ChampionStatsEntry &e = s.champions[2];
    EXPECT_STREQ(e.name, "NAME");
    const int32_t initial[10] = {100, 100, 50, 30, 30, 30, 30, 10, 10, 10};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(e.current[i], initial[i]);
        EXPECT_EQ(e.maximum[i], initial[i]);
    }
    EXPECT_EQ(e.food, 1000);
    EXPECT_EQ(e.water, 1000);
    EXPECT_EQ(e.alive, 1);

    Tk1ChampionStats one;
    TK1_V1_ChampionStats_InitPc34Compat(&one);
    TK1_V1_ChampionStats_AddChampionPc34Compat(&one, "A VERY LONG CHAMPION NAME");
    // The name is cut to 15 characters and stays terminated.
    EXPECT_STREQ(one.champions[0].name, "A VERY LONG CHA");
}

TEST(Tk1ChampionStats, ChangesStayWithinZeroAndTheMaximum) {
    Tk1ChampionStats s;
    TK1_V1_ChampionStats_InitPc34Compat(&s);
    TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "A");

    // Clamping counts as success: the call returns 1 though 30 is stored instead of 500.
    EXPECT_EQ(TK1_V1_ChampionStats_SetPc34Compat(&s, 0, TK1_STAT_STRENGTH, 500), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, TK1_STAT_STRENGTH), 30);
    EXPECT_EQ(TK1_V1_ChampionStats_SetPc34Compat(&s, 0, TK1_STAT_MANA, -5), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, TK1_STAT_MANA), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_ModifyPc34Compat(&s, 0, TK1_STAT_STAMINA, -30), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, TK1_STAT_STAMINA), 70);

    // Bad champions and statistics change nothing and read as 0.
    EXPECT_EQ(TK1_V1_ChampionStats_SetPc34Compat(&s, 1, TK1_STAT_MANA, 5), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_SetPc34Compat(&s, 0, 10, 5), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, 10), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, -1, 0), 0);

    // Health reaching 0 through a plain change also clears the alive flag; 100 - 200 is held at 0.
    EXPECT_EQ(TK1_V1_ChampionStats_ModifyPc34Compat(&s, 0, TK1_STAT_HEALTH, -200), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_IsAlivePc34Compat(&s, 0), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, TK1_STAT_HEALTH), 0);

    EXPECT_EQ(TK1_V1_ChampionStats_ResurrectPc34Compat(&s, 0, 250), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_IsAlivePc34Compat(&s, 0), 1);
    EXPECT_EQ(TK1_V1_ChampionStats_GetPc34Compat(&s, 0, TK1_STAT_HEALTH), 100);
    TK1_V1_ChampionStats_KillPc34Compat(&s, 0);
    EXPECT_EQ(TK1_V1_ChampionStats_IsAlivePc34Compat(&s, 0), 0);
}

TEST(Tk1ChampionStats, TickUpkeep) {
    Tk1ChampionStats s;
    TK1_V1_ChampionStats_InitPc34Compat(&s);
    TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "HUNGRY");
    TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "POISONED");
    TK1_V1_ChampionStats_AddChampionPc34Compat(&s, "DEAD");
    // Food 1 runs out within the first tick, and health 2 then lasts exactly two ticks of
    // starvation. Both living champions start with stamina below the maximum, so that a recovered
    // point can be seen.
    s.champions[0].food = 1;
    s.champions[0].current[TK1_STAT_HEALTH] = 2;
    s.champions[0].current[TK1_STAT_STAMINA] = 10;
    s.champions[1].poisoned = 1;
    s.champions[1].poison_per_tick = 7;
    s.champions[1].current[TK1_STAT_STAMINA] = 10;
    TK1_V1_ChampionStats_KillPc34Compat(&s, 2);

    TK1_V1_ChampionStats_TickPc34Compat(&s);
    // The food counter reached 0 this tick and already costs health.
    EXPECT_EQ(s.champions[0].food, 0);
    EXPECT_EQ(s.champions[0].water, 999);
    EXPECT_EQ(s.champions[0].current[TK1_STAT_HEALTH], 1);
    EXPECT_EQ(s.champions[1].current[TK1_STAT_HEALTH], 93);
    // The dead champion is skipped altogether.
    EXPECT_EQ(s.champions[2].food, 1000);
    // The counter was 0 for the first living champion, 1 for the second.
    EXPECT_EQ(s.tick_counter, 2u);
    // A point of stamina comes back when the counter a champion meets is a multiple of 3, as 0 is
    // and 1 is not.
    EXPECT_EQ(s.champions[0].current[TK1_STAT_STAMINA], 11);
    EXPECT_EQ(s.champions[1].current[TK1_STAT_STAMINA], 10);

    TK1_V1_ChampionStats_TickPc34Compat(&s);
    EXPECT_EQ(s.champions[0].alive, 0);
    EXPECT_EQ(s.champions[0].current[TK1_STAT_HEALTH], 0);
    // Counter 2 (not a multiple of 3) belonged to nobody: the starved
    // champion died before it was counted, so the poisoned one had 2.
    EXPECT_EQ(s.tick_counter, 3u);
    EXPECT_EQ(s.champions[1].current[TK1_STAT_STAMINA], 10);
    EXPECT_EQ(s.champions[1].current[TK1_STAT_HEALTH], 86);
}

TEST(Tk1ChampionStats, MaximumLoad) {
    struct Case {
        const char *what;
        Tk1ChampionStatsEntry e;
        int source_flag;
        int32_t expected;
    };
    Tk1ChampionStatsEntry tired = entry(30);
    tired.current[TK1_STAT_STAMINA] = 20;  // below half of 100
    // The base is 100 + 8 x strength, 340 for strength 30, and the result is rounded up to a
    // multiple of 10. A leg wound takes a quarter, 340 - 85 = 255; the icon adds a sixteenth, 340
    // + 21 = 361. Tired gives 170 + 136 = 306, in source form 170 + 68 = 238, before rounding.
    const Case cases[] = {
        {"strength 30, full stamina", entry(30), 0, 340},
        {"leg wound: 255 rounded up", entry(30, 0, TK1_WOUND_LEGS), 0, 260},
        {"any other wound takes an eighth: 298 rounded up", entry(30, 0, 0x04), 0, 300},
        {"worn icon 119: 361 rounded up", entry(30, 0, 0, TK1_ICON_LOAD_BONUS), 0, 370},
        {"tired: 170 + 20 x 340 / 50", tired, 0, 310},
        {"tired, source form: 170 + 20 x 170 / 50", tired, 1, 240},
        {"no strength", entry(0), 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(&c.e, c.source_flag), c.expected);
    }
    EXPECT_EQ(TK1_V1_ChampionStats_MaximumLoadPc34Compat(&tired), 310);
    EXPECT_EQ(TK1_V1_ChampionStats_MaximumLoadPc34Compat(nullptr), 0);
}

TEST(Tk1ChampionStats, MovementAndLoadColour) {
    struct Case {
        const char *what;
        Tk1ChampionStatsEntry e;
        int32_t ticks, cost, colour;
    };
    // Ticks start at 2, or 3 above five eighths of the maximum (212.5 of 340), and over the
    // maximum at 4 plus four times the excess divided by the maximum. A feet wound adds 1 below
    // the maximum and 2 above it; the speed icon takes 1 off. The cost is load x 25 / maximum + 1,
    // so 300 of 340 gives 22 + 1 = 23.
    const Case cases[] = {
        {"light load", entry(30, 100), 2, 100 * 25 / 340 + 1, 13},
        {"above five eighths", entry(30, 300), 3, 300 * 25 / 340 + 1, 11},
        {"over the maximum: 4 + 4 x 60 / 340", entry(30, 400), 4, 400 * 25 / 340 + 1, 8},
        {"twice the maximum", entry(30, 680), 8, 51, 8},
        // A feet wound is a wound: the maximum drops to 300.
        {"feet wound below the maximum", entry(30, 100, TK1_WOUND_FEET), 3, 100 * 25 / 300 + 1, 13},
        {"feet wound over the maximum: 4 + 4 x 100 / 300 + 2", entry(30, 400, TK1_WOUND_FEET), 7,
         400 * 25 / 300 + 1, 8},
        {"speed icon", entry(30, 300, 0, TK1_ICON_SPEED_BONUS), 2, 23, 11},
        {"speed icon never below one tick", entry(30, 0, 0, TK1_ICON_SPEED_BONUS), 1, 1, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TK1_V1_ChampionStats_MovementTicksPc34Compat(&c.e), c.ticks);
        EXPECT_EQ(TK1_V1_ChampionStats_MovementStaminaCostPc34Compat(&c.e), c.cost);
        EXPECT_EQ(TK1_V1_ChampionStats_LoadColorPc34Compat(&c.e), c.colour);
    }
    EXPECT_EQ(TK1_V1_ChampionStats_LoadColorPc34Compat(nullptr), 13);
}

TEST(Tk1ChampionStats, NoLoadCapacityDoesNotDivideByZero) {
    // Strength -13 gives a maximum load of 0.
    Tk1ChampionStatsEntry e = entry(-13, 50);
    // 100 + 8 x -13 = -4, which rounds up to 0. With that maximum the excess term is dropped,
    // leaving 4 ticks, and the stamina cost is 0 without its usual 1.
    EXPECT_EQ(TK1_V1_ChampionStats_MaximumLoadPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_MovementTicksPc34Compat(&e), 4);
    EXPECT_EQ(TK1_V1_ChampionStats_MovementStaminaCostPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_LoadColorPc34Compat(&e), 8);
}

TEST(Tk1ChampionStats, LoadText) {
    Tk1ChampionStatsEntry e = entry(30, 125);
    char text[32];
    // Loads are in tenths of a kilogram: 125 prints as 12.5 and the maximum 340 as 34.
    EXPECT_EQ(TK1_V1_ChampionStats_FormatLoadPc34Compat(&e, text, sizeof text), 12);
    EXPECT_STREQ(text, " 12.5/ 34 KG");
    char small[6];
    // The result counts the characters stored, 5 beside the terminator, not the 12 of the full
    // text as snprintf would.
    EXPECT_EQ(TK1_V1_ChampionStats_FormatLoadPc34Compat(&e, small, sizeof small), 5);
    EXPECT_STREQ(small, " 12.5");
    EXPECT_EQ(TK1_V1_ChampionStats_FormatLoadPc34Compat(&e, text, 0), 0);
    EXPECT_EQ(TK1_V1_ChampionStats_FormatLoadPc34Compat(nullptr, text, sizeof text), 0);
}

TEST(Tk1ChampionStats, StaminaAdjustmentAndColours) {
    // Below half stamina: value x stamina / h + value / 2.
    EXPECT_EQ(TK1_V1_ChampionStats_StaminaAdjustedValuePc34Compat(20, 100, 80), 80 * 20 / 50 + 40);
    // The source form halves the value before scaling it: 40 + 16 = 56, against 32 + 40 = 72.
    EXPECT_EQ(TK1_V1_ChampionStats_StaminaAdjustedValueForSourcePc34Compat(20, 100, 80, 1), 40 + 40 * 20 / 50);
    EXPECT_EQ(TK1_V1_ChampionStats_StaminaAdjustedValueForSourcePc34Compat(20, 100, 80, 0), 80 * 20 / 50 + 40);
    // Exactly half is not below half. A maximum of 1 or 0 has a half of 0, which stamina 0 is not
    // below, so the value comes back unscaled.
    for (auto [stamina, maximum] : {std::pair{50, 100}, {90, 100}, {0, 1}, {0, 0}}) {
        EXPECT_EQ(TK1_V1_ChampionStats_StaminaAdjustedValuePc34Compat(stamina, maximum, 80), 80);
        EXPECT_EQ(TK1_V1_ChampionStats_StaminaAdjustedValueForSourcePc34Compat(stamina, maximum, 80, 1), 80);
    }

    // 8 marks a value below its maximum, 7 one above and 13 one equal; a bad statistic or a null
    // entry also gets 13.
    EXPECT_EQ(TK1_V1_ChampionStats_StatisticColorPc34Compat(5, 10), 8);
    EXPECT_EQ(TK1_V1_ChampionStats_StatisticColorPc34Compat(15, 10), 7);
    EXPECT_EQ(TK1_V1_ChampionStats_StatisticColorPc34Compat(10, 10), 13);
    Tk1ChampionStatsEntry e = entry(30);
    e.current[TK1_STAT_LUCK] = 3;
    e.maximum[TK1_STAT_LUCK] = 10;
    EXPECT_EQ(TK1_V1_ChampionStats_ChampionStatisticColorPc34Compat(&e, TK1_STAT_LUCK), 8);
    EXPECT_EQ(TK1_V1_ChampionStats_ChampionStatisticColorPc34Compat(&e, 10), 13);
    EXPECT_EQ(TK1_V1_ChampionStats_ChampionStatisticColorPc34Compat(nullptr, 0), 13);

    EXPECT_STREQ(TK1_V1_ChampionStats_StatNamePc34Compat(0), "Health");
    EXPECT_STREQ(TK1_V1_ChampionStats_StatNamePc34Compat(9), "Luck");
    EXPECT_STREQ(TK1_V1_ChampionStats_StatNamePc34Compat(10), "Unknown");
    EXPECT_STREQ(TK1_V1_ChampionStats_SkillNamePc34Compat(3), "Wizard");
    EXPECT_STREQ(TK1_V1_ChampionStats_SkillNamePc34Compat(-1), "Unknown");
}

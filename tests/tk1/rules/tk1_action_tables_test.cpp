/*
 * Checks the per-action lookup tables and the rune mana cost calculation against literal figures.
 * Seven accessors with one signature sit in a shared column list, so the same loops compare known
 * codes and probe codes beyond the table, where the answer is -1. The accessors, the raw defence
 * table and the filled receipts are then compared with one another. The mana cost tests pass a
 * rune row, a column and the preceding power rune, and read back the whole receipt, including what
 * it holds after a refusal.
 */
#include "tk1/rules/tk1_action_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Getter = int32_t (*)(int);

struct Column {
    const char *name;
    Getter get;
};

// The order here is the order of Row::values below. The two are matched by position alone, so a
// column moved in one place must move in the other.
const Column kColumns[] = {
    {"damage factor", tk1_v1_graphic560_action_damage_factor_get_pc34},
    {"defence", tk1_v1_graphic560_action_defense_get_pc34},
    {"disabled ticks", tk1_v1_graphic560_action_disabled_ticks_get_pc34},
    {"hit probability", tk1_v1_graphic560_action_hit_probability_get_pc34},
    {"skill", tk1_v1_graphic560_action_skill_index_get_pc34},
    {"stamina", tk1_v1_graphic560_action_stamina_get_pc34},
    {"experience", tk1_v1_g0497_get_pc34},
};

}  // namespace

TEST(Tk1ActionTables, RowsAsTheTitleShipsThem) {
    // name, damage factor, defence, disabled ticks, hit probability, skill,
    // stamina, experience
    struct Row {
        int code;
        const char *name;
        int32_t values[7];
    };
    const Row rows[] = {
        {0, "N", {0, 0, 0, 0, 0, 0, 0}},
        {1, "BLOCK", {15, 36, 6, 22, 7, 4, 8}},
        {9, "STAB", {48, -20, 5, 30, 9, 3, 15}},
        {14, "STAB", {60, -15, 10, 42, 5, 4, 12}},
        {15, "THRUST", {66, -17, 16, 57, 5, 17, 19}},
        {19, "BERZERK", {96, -10, 30, 46, 4, 40, 40}},
        {24, "DISRUPT", {55, -7, 9, 46, 17, 5, 10}},
        {32, "SHOOT", {0, -15, 14, 0, 11, 3, 20}},
        {36, "HEAL", {0, -20, 19, 0, 13, 1, 5}},
        {42, "THROW", {0, 0, 0, 0, 10, 0, 5}},
        {43, "FUSE", {0, 8, 2, 0, 3, 2, 1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_STREQ(tk1_v1_action_name_f0384_pc34(row.code), row.name);
        for (int c = 0; c < 7; ++c) EXPECT_EQ(kColumns[c].get(row.code), row.values[c]) << kColumns[c].name;
    }
}

TEST(Tk1ActionTables, UnknownActionCodesHaveNoEntry) {
    // 44 is the first code past the table, and 1 << 20 would expose an index cut down to 8 or 16
    // bits, which would land on code 0.
    for (int code : {44, 45, 255, -1, 1 << 20}) {
        SCOPED_TRACE(code);
        for (const Column &c : kColumns) EXPECT_EQ(c.get(code), -1) << c.name;
        EXPECT_STREQ(tk1_v1_action_name_f0384_pc34(code), "");
    }
}

TEST(Tk1ActionTables, TablesAndTheirAccessorsAgree) {
    // The defence bytes are signed: "STAB" lowers defence by 20, not 236.
    EXPECT_EQ(tk1_v1_graphic560_action_defense_table_pc34()[9], -20);
    EXPECT_EQ(tk1_v1_graphic560_action_defense_size_pc34(), 44);
    EXPECT_EQ(tk1_v1_graphic560_action_damage_factor_size_pc34(), 44);

    // Only the striking actions carry a damage factor.
    std::string striking;
    // Collecting the codes into one string makes a mismatch show the whole set at once.
    for (int code = 0; code < 44; ++code)
        if (tk1_v1_graphic560_action_damage_factor_get_pc34(code) > 0) striking += std::to_string(code) + " ";
    EXPECT_EQ(striking, "1 2 6 7 9 12 13 14 15 16 17 18 19 24 25 28 29 30 31 ");

    Tk1ActionTableReceipt r{};
    ASSERT_EQ(tk1_v1_graphic560_action_defense_run_pc34(&r), 1);
    EXPECT_EQ(r.size, 44);
    for (int code = 0; code < 44; ++code) EXPECT_EQ(r.values[code], tk1_v1_graphic560_action_defense_get_pc34(code));
    // The same receipt is reused, so size must drop from 44 to 24 rather than keep the earlier
    // figure.
    ASSERT_EQ(tk1_v1_graphic560_symbol_base_mana_cost_run_pc34(&r), 1);
    EXPECT_EQ(r.size, 24);
    // Entry 17 is row 2, column 5 (6 x 2 + 5), the base cost 9 of Gor in the cases further down.
    EXPECT_EQ(r.values[17], 9);
    EXPECT_EQ(tk1_v1_graphic560_action_stamina_run_pc34(nullptr), 0);
}

TEST(Tk1ActionTables, RuneManaCosts) {
    constexpr int kLo = 96, kMon = 101;
    struct Case {
        const char *what;
        int step, column, power;
        int ok, cost, multiplier, power_index;
    };
    // From row 1 on, cost = base x multiplier / 8, rounded down: Ful has base 5, so 5 x 28 / 8 =
    // 17 after Mon. The power index is the low byte minus 96 and is reported even when refused:
    // 102 gives 6, one past the six power runes.
    const Case cases[] = {
        {"power rune Lo", 0, 0, 0, 1, 1, 0, -1},
        {"power rune Mon ignores the power byte", 0, 5, 7, 1, 6, 0, -1},
        {"Ful after Lo", 1, 3, kLo, 1, 5, 8, 0},
        {"Ful after Mon", 1, 3, kMon, 1, 17, 28, 5},
        {"Gor after Lo", 2, 5, kLo, 1, 9, 8, 0},
        {"Kath after Lo", 2, 2, kLo, 1, 6, 8, 0},
        {"Ir after Lo", 2, 3, kLo, 1, 7, 8, 0},
        {"Bro after Lo", 2, 4, kLo, 1, 7, 8, 0},
        {"Sar after Pal", 3, 5, 100, 1, 7 * 24 / 8, 24, 4},
        {"row 2 after a non-power rune byte", 2, 0, 102, 0, 0, 0, 6},
        {"row 3 after a byte below the runes", 3, 0, 95, 0, 0, 0, -1},
        {"only the low byte counts as the power rune", 1, 0, 0x100 + kLo, 1, 2, 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1SymbolManaCostReceipt r{};
        EXPECT_EQ(tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(c.step, c.column, c.power, &r), c.ok);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.mana_cost, c.cost);
        EXPECT_EQ(r.multiplier, c.multiplier);
        EXPECT_EQ(r.power_index, c.power_index);
        // A refused power rune still gets its grid position, since row and column were valid.
        EXPECT_EQ(r.flat_index, 6 * c.step + c.column);
        EXPECT_EQ(r.power_scaled, c.step > 0 ? 1 : 0);
        EXPECT_STRNE(r.routine, nullptr);
    }
}

TEST(Tk1ActionTables, RuneOutsideTheGridFailsWithAnEchoOnly) {
    for (auto [step, column] : {std::pair{4, 0}, {0, 6}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(step * 10 + column);
        Tk1SymbolManaCostReceipt r{};
        EXPECT_EQ(tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(step, column, 0x1FF, &r), 0);
        EXPECT_EQ(r.step, step);
        EXPECT_EQ(r.column, column);
        // The echoed rune is the low byte of 0x1FF.
        EXPECT_EQ(r.power_rune, 0xFF);
        EXPECT_EQ(r.power_index, -1);
        EXPECT_EQ(r.flat_index, 0);
        EXPECT_EQ(r.base_cost, 0);
        EXPECT_EQ(r.mana_cost, 0);
    }
    EXPECT_EQ(tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(0, 0, 0, nullptr), 0);
    EXPECT_EQ(tk1_v1_graphic560_symbol_base_mana_cost_get_pc34(24), -1);
    EXPECT_EQ(tk1_v1_graphic560_symbol_mana_cost_multiplier_get_pc34(6), -1);
    EXPECT_EQ(tk1_v1_graphic560_symbol_mana_cost_multiplier_get_pc34(5), 28);
}

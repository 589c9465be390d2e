// Title A's per-action constant tables and the mana cost of runes.
//
// Champion actions are numbered 0-43. Every rule that plans an action, a blow
// or a spell reads the tables through these accessors, never the bytes: each
// `_get_pc34` gives the entry as a 32-bit value (the defence sign-extended) or
// -1 for an index outside the table. The values are the PC 3.4 edition's; title
// B's runtime reads the damage factor and hit probability through the same
// accessors.
#pragma once
#include <cstdint>

enum : int {
    TK1_ACTION_COUNT = 44,
    TK1_RUNE_STEP_COUNT = 4,
    TK1_RUNE_COLUMN_COUNT = 6,
    TK1_RUNE_FIRST_BYTE = 96,  // a rune byte is 96 + 6 x step + column
};

// Experience an action awards (the action experience table, 44 bytes), -1
// from 44 on. Its check record is with the other coordinate tables
// (tk1_coord_tables.h).
const uint8_t *tk1_v1_g0497_table_pc34();
int32_t tk1_v1_g0497_size_pc34();
int32_t tk1_v1_g0497_get_pc34(int action);
// The action's menu name; "" for codes outside 0-43.
const char *tk1_v1_action_name_f0384_pc34(int action);

// Base damage of a melee action (0 when it does not strike).
const uint8_t *tk1_v1_graphic560_action_damage_factor_table_pc34();
int32_t tk1_v1_graphic560_action_damage_factor_size_pc34();
int32_t tk1_v1_graphic560_action_damage_factor_get_pc34(int action);
// Signed change of the champion's defence while the action is under way.
const int8_t *tk1_v1_graphic560_action_defense_table_pc34();
int32_t tk1_v1_graphic560_action_defense_size_pc34();
int32_t tk1_v1_graphic560_action_defense_get_pc34(int action);
// Ticks the champion's actions stay disabled after this one.
const uint8_t *tk1_v1_graphic560_action_disabled_ticks_table_pc34();
int32_t tk1_v1_graphic560_action_disabled_ticks_size_pc34();
int32_t tk1_v1_graphic560_action_disabled_ticks_get_pc34(int action);
// Hit probability value of a melee action.
const uint8_t *tk1_v1_graphic560_action_hit_probability_table_pc34();
int32_t tk1_v1_graphic560_action_hit_probability_size_pc34();
int32_t tk1_v1_graphic560_action_hit_probability_get_pc34(int action);
// The skill 0-19 the action trains.
const uint8_t *tk1_v1_graphic560_action_skill_index_table_pc34();
int32_t tk1_v1_graphic560_action_skill_index_size_pc34();
int32_t tk1_v1_graphic560_action_skill_index_get_pc34(int action);
// Base stamina cost of the action.
const uint8_t *tk1_v1_graphic560_action_stamina_table_pc34();
int32_t tk1_v1_graphic560_action_stamina_size_pc34();
int32_t tk1_v1_graphic560_action_stamina_get_pc34(int action);

// Base mana cost of a rune, by flat index 6 x step + column (24 entries).
const uint8_t *tk1_v1_graphic560_symbol_base_mana_cost_table_pc34();
int32_t tk1_v1_graphic560_symbol_base_mana_cost_size_pc34();
int32_t tk1_v1_graphic560_symbol_base_mana_cost_get_pc34(int index);
// Cost multiplier (in eighths) by the power rune's column (6 entries).
const uint8_t *tk1_v1_graphic560_symbol_mana_cost_multiplier_table_pc34();
int32_t tk1_v1_graphic560_symbol_mana_cost_multiplier_size_pc34();
int32_t tk1_v1_graphic560_symbol_mana_cost_multiplier_get_pc34(int index);

struct Tk1SymbolManaCostReceipt {
    int32_t ok;
    int32_t step;
    int32_t column;
    int32_t flat_index;
    int32_t base_cost;
    int32_t power_scaled;    // 1 for steps 1-3
    int32_t power_rune;      // low eight bits of the value passed in
    int32_t power_index;     // power rune - 96; -1 for step 0
    int32_t multiplier;      // 0 when none applies
    int32_t mana_cost;
    const char *routine;
    const char *base_table;
    const char *multiplier_table;
};

// Mana cost of the rune at (step, column) entered after `power_rune` (ignored
// for step 0). 1 and the receipt filled when a cost was found; 0 otherwise
// (also without a receipt).
int tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(int step, int column, int power_rune,
                                                  Tk1SymbolManaCostReceipt *receipt);

// Self-check copy of one table. `constant` is 1: the copy comes from a table
// that nothing can change.
struct Tk1ActionTableReceipt {
    int32_t ok;
    int32_t values[TK1_ACTION_COUNT];
    int32_t size;
    int32_t constant;
};
int tk1_v1_graphic560_action_damage_factor_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_action_defense_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_action_disabled_ticks_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_action_hit_probability_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_action_skill_index_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_action_stamina_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_symbol_base_mana_cost_run_pc34(Tk1ActionTableReceipt *receipt);
int tk1_v1_graphic560_symbol_mana_cost_multiplier_run_pc34(Tk1ActionTableReceipt *receipt);

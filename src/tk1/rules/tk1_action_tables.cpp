/*
 * Holds the constant per-action and rune cost tables and the functions that read them. Action
 * figures are written as rows and split at compile time into one byte array per column, which the
 * accessors expose as a raw pointer, a size and a checked getter. The run functions copy a whole
 * table into a receipt instead. The rune cost function combines the base costs with the power
 * multipliers and records its steps. Nothing here changes after compilation, so calls need no
 * order.
 */
#include "tk1/rules/tk1_action_tables.h"

#include <cstring>

namespace {

// One row per action code, in the column order of the original tables.
struct ActionRow {
    uint8_t damage_factor;
    // The one signed column, since many actions lower defense; stored unsigned, -10 would read
    // back as 246.
    int8_t defense;
    uint8_t disabled_ticks;
    uint8_t hit_probability;
    uint8_t skill;
    uint8_t stamina;
};

// A row's position is its action code. Row 1 reads as damage 15, defense 36, 6 disabled ticks, hit
// 22, skill 7 and stamina 4. The values are matched by position, so two swapped columns would
// still compile.
constexpr ActionRow kActions[TK1_ACTION_COUNT] = {
    {0, 0, 0, 0, 0, 0},       {15, 36, 6, 22, 7, 4},     {48, 0, 8, 48, 6, 10},
    {0, 0, 0, 0, 0, 0},       {0, -4, 6, 0, 14, 1},      {0, -10, 3, 0, 12, 0},
    {32, -10, 1, 38, 9, 1},   {48, -5, 5, 28, 9, 3},     {0, 4, 3, 0, 7, 1},
    {48, -20, 5, 30, 9, 3},   {0, -15, 35, 0, 8, 40},    {0, -10, 20, 0, 14, 3},
    {20, 16, 4, 20, 9, 3},    {16, 5, 6, 32, 4, 2},      {60, -15, 10, 42, 5, 4},
    {66, -17, 16, 57, 5, 17}, {8, -5, 2, 70, 5, 3},      {8, 29, 18, 18, 7, 1},
    {25, 10, 8, 27, 4, 6},    {96, -10, 30, 46, 4, 40},  {0, -7, 42, 0, 16, 5},
    {0, -7, 31, 0, 17, 2},    {0, -7, 10, 0, 14, 2},     {0, -7, 38, 0, 17, 4},
    {55, -7, 9, 46, 17, 5},   {60, -5, 20, 64, 6, 25},   {0, -15, 10, 0, 8, 1},
    {0, -9, 16, 0, 3, 2},     {16, 4, 4, 26, 4, 2},      {48, 0, 12, 40, 4, 10},
    {50, 0, 20, 32, 6, 9},    {16, 5, 7, 50, 6, 2},      {0, -15, 14, 0, 11, 3},
    {0, -7, 30, 0, 15, 1},    {0, -7, 35, 0, 15, 2},     {0, 8, 2, 0, 3, 6},
    {0, -20, 19, 0, 13, 1},   {0, -5, 9, 0, 14, 1},      {0, 0, 10, 0, 17, 3},
    {0, -15, 15, 0, 18, 2},   {0, -7, 22, 0, 16, 3},     {0, -4, 10, 0, 14, 2},
    {0, 0, 0, 0, 10, 0},      {0, 8, 2, 0, 3, 2},
};

// The accessors hand out plain byte tables, one per column; they are split out
// of the rows at compile time so the rows stay readable against each other.
template <typename T, T ActionRow::*Field>
struct Column {
    T bytes[TK1_ACTION_COUNT];
    // The array is zeroed first because a constexpr constructor had to initialise all members
    // before C++20.
    constexpr Column() : bytes{} {
        for (int i = 0; i < TK1_ACTION_COUNT; ++i) bytes[i] = kActions[i].*Field;
    }
};
// The type given here must equal the field's declared type, or the member pointer does not convert
// and the line fails to compile.
constexpr Column<uint8_t, &ActionRow::damage_factor> kDamageFactor{};
constexpr Column<int8_t, &ActionRow::defense> kDefense{};
constexpr Column<uint8_t, &ActionRow::disabled_ticks> kDisabledTicks{};
constexpr Column<uint8_t, &ActionRow::hit_probability> kHitProbability{};
constexpr Column<uint8_t, &ActionRow::skill> kSkill{};
constexpr Column<uint8_t, &ActionRow::stamina> kStamina{};

// Kept apart from the rows but indexed by the same code, so inserting an action means changing
// both tables and the names: code 19 finds 40 here.
constexpr uint8_t kExperience[TK1_ACTION_COUNT] = {
    0,  8,  10, 0,  1,  0,  8,  13, 7,  15, 15, 22, 10, 6,  12, 19, 11, 17, 9,  40, 35, 25,
    0,  30, 10, 24, 0,  25, 9,  12, 11, 10, 20, 20, 20, 12, 5,  1,  20, 30, 25, 3,  5,  1,
};

// Names are not unique: STAB stands at 9 and 14, and X at 3 and 26. A name therefore cannot be
// turned back into a code.
constexpr const char *kActionNames[TK1_ACTION_COUNT] = {
    "N",         "BLOCK",       "CHOP",       "X",        "BLOW HORN", "FLIP",     "PUNCH",
    "KICK",      "WAR CRY",     "STAB",       "CLIMB DOWN", "FREEZE LIFE", "HIT",  "SWING",
    "STAB",      "THRUST",      "JAB",        "PARRY",    "HACK",      "BERZERK",  "FIREBALL",
    "DISPELL",   "CONFUSE",     "LIGHTNING",  "DISRUPT",  "MELEE",     "X",        "INVOKE",
    "SLASH",     "CLEAVE",      "BASH",       "STUN",     "SHOOT",     "SPELLSHIELD", "FIRESHIELD",
    "FLUXCAGE",  "HEAL",        "CALM",       "LIGHT",    "WINDOW",    "SPIT",     "BRANDISH",
    "THROW",     "FUSE",
};

// The rune table is flat, with one step after another and the columns inside each step.
constexpr int kRuneCount = TK1_RUNE_STEP_COUNT * TK1_RUNE_COLUMN_COUNT;
constexpr uint8_t kSymbolBaseManaCost[kRuneCount] = {
    1, 2, 3, 4, 5, 6,  // power runes
    2, 3, 4, 5, 6, 7,  //
    4, 5, 6, 7, 7, 9,  //
    2, 2, 3, 4, 6, 7,
};
// Counted in eighths, so 8 leaves a cost unchanged and 28 makes it three and a half times as
// large.
constexpr uint8_t kSymbolManaCostMultiplier[TK1_RUNE_COLUMN_COUNT] = {8, 12, 16, 20, 24, 28};

template <typename T>
int32_t entry(const T *table, int size, int index) {
    // The -1 cannot be mistaken for an entry: the unsigned tables hold no negative values, and no
    // defense value is -1.
    if (index < 0 || index >= size) return -1;
    return (int32_t)table[index];
}

template <typename T>
int run_receipt(const T *table, int size, Tk1ActionTableReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    // The receipt's values must have room for the largest table passed in; entries past the size
    // stay 0.
    for (int i = 0; i < size; ++i) receipt->values[i] = (int32_t)table[i];
    receipt->ok = 1;
    receipt->size = size;
    receipt->constant = 1;
    return 1;
}

}  // namespace

const uint8_t *tk1_v1_g0497_table_pc34() { return kExperience; }
int32_t tk1_v1_g0497_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_g0497_get_pc34(int action) { return entry(kExperience, TK1_ACTION_COUNT, action); }

const char *tk1_v1_action_name_f0384_pc34(int action) {
    // An unknown code gives an empty string and not null, so the result can be printed without a
    // check.
    if (action < 0 || action >= TK1_ACTION_COUNT) return "";
    return kActionNames[action];
}

// The pointer leads to static storage and stays valid for the whole run. Reading through it has no
// range check, unlike the getter, so the matching size function sets the limit.
const uint8_t *tk1_v1_graphic560_action_damage_factor_table_pc34() { return kDamageFactor.bytes; }
int32_t tk1_v1_graphic560_action_damage_factor_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_damage_factor_get_pc34(int action) {
    return entry(kDamageFactor.bytes, TK1_ACTION_COUNT, action);
}

const int8_t *tk1_v1_graphic560_action_defense_table_pc34() { return kDefense.bytes; }
int32_t tk1_v1_graphic560_action_defense_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_defense_get_pc34(int action) {
    return entry(kDefense.bytes, TK1_ACTION_COUNT, action);
}

const uint8_t *tk1_v1_graphic560_action_disabled_ticks_table_pc34() { return kDisabledTicks.bytes; }
int32_t tk1_v1_graphic560_action_disabled_ticks_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_disabled_ticks_get_pc34(int action) {
    return entry(kDisabledTicks.bytes, TK1_ACTION_COUNT, action);
}

const uint8_t *tk1_v1_graphic560_action_hit_probability_table_pc34() { return kHitProbability.bytes; }
int32_t tk1_v1_graphic560_action_hit_probability_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_hit_probability_get_pc34(int action) {
    return entry(kHitProbability.bytes, TK1_ACTION_COUNT, action);
}

const uint8_t *tk1_v1_graphic560_action_skill_index_table_pc34() { return kSkill.bytes; }
int32_t tk1_v1_graphic560_action_skill_index_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_skill_index_get_pc34(int action) {
    return entry(kSkill.bytes, TK1_ACTION_COUNT, action);
}

const uint8_t *tk1_v1_graphic560_action_stamina_table_pc34() { return kStamina.bytes; }
int32_t tk1_v1_graphic560_action_stamina_size_pc34() { return TK1_ACTION_COUNT; }
int32_t tk1_v1_graphic560_action_stamina_get_pc34(int action) {
    return entry(kStamina.bytes, TK1_ACTION_COUNT, action);
}

const uint8_t *tk1_v1_graphic560_symbol_base_mana_cost_table_pc34() { return kSymbolBaseManaCost; }
int32_t tk1_v1_graphic560_symbol_base_mana_cost_size_pc34() { return kRuneCount; }
int32_t tk1_v1_graphic560_symbol_base_mana_cost_get_pc34(int index) {
    return entry(kSymbolBaseManaCost, kRuneCount, index);
}

const uint8_t *tk1_v1_graphic560_symbol_mana_cost_multiplier_table_pc34() {
    return kSymbolManaCostMultiplier;
}
int32_t tk1_v1_graphic560_symbol_mana_cost_multiplier_size_pc34() { return TK1_RUNE_COLUMN_COUNT; }
int32_t tk1_v1_graphic560_symbol_mana_cost_multiplier_get_pc34(int index) {
    return entry(kSymbolManaCostMultiplier, TK1_RUNE_COLUMN_COUNT, index);
}

// Step 0 costs its base value alone, and later steps scale with the power rune chosen. Step 2,
// column 5 is entry 17 with base 9; the fourth power rune has multiplier 20, so the cost is 180 /
// 8 = 22.
int tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(int step, int column, int power_rune,
                                                  Tk1SymbolManaCostReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->routine = "F0399 rune mana cost";
    receipt->base_table = "G0485 symbol base mana cost";
    receipt->multiplier_table = "G0486 symbol mana cost multiplier";
    receipt->step = step;
    receipt->column = column;
    receipt->power_rune = power_rune & 0xFF;
    // Stays -1 for step 0 and for a bad step or column, which shows that no power rune was looked
    // at.
    receipt->power_index = -1;
    // The inputs are recorded before this check, so a refused call still shows what was asked,
    // with ok at 0.
    if (step < 0 || step >= TK1_RUNE_STEP_COUNT || column < 0 || column >= TK1_RUNE_COLUMN_COUNT)
        return 0;

    receipt->flat_index = TK1_RUNE_COLUMN_COUNT * step + column;
    receipt->base_cost = kSymbolBaseManaCost[receipt->flat_index];
    if (step == 0) {
        receipt->mana_cost = receipt->base_cost;
        receipt->ok = 1;
        return 1;
    }
    receipt->power_scaled = 1;
    receipt->power_index = receipt->power_rune - TK1_RUNE_FIRST_BYTE;
    // A byte that is not a power rune fails here with ok at 0, although the base cost is already
    // filled in.
    if (receipt->power_index < 0 || receipt->power_index >= TK1_RUNE_COLUMN_COUNT) return 0;
    receipt->multiplier = kSymbolManaCostMultiplier[receipt->power_index];
    // The shift divides by 8 and rounds down. As the smallest multiplier is 8, the result is never
    // below the base cost.
    receipt->mana_cost = (receipt->base_cost * receipt->multiplier) >> 3;
    receipt->ok = 1;
    return 1;
}

int tk1_v1_graphic560_action_damage_factor_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kDamageFactor.bytes, TK1_ACTION_COUNT, receipt);
}
int tk1_v1_graphic560_action_defense_run_pc34(Tk1ActionTableReceipt *receipt) {
    // Values are widened to 32 bits as they are copied, so negative defense figures keep their
    // sign in the receipt.
    return run_receipt(kDefense.bytes, TK1_ACTION_COUNT, receipt);
}
int tk1_v1_graphic560_action_disabled_ticks_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kDisabledTicks.bytes, TK1_ACTION_COUNT, receipt);
}
int tk1_v1_graphic560_action_hit_probability_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kHitProbability.bytes, TK1_ACTION_COUNT, receipt);
}
int tk1_v1_graphic560_action_skill_index_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kSkill.bytes, TK1_ACTION_COUNT, receipt);
}
int tk1_v1_graphic560_action_stamina_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kStamina.bytes, TK1_ACTION_COUNT, receipt);
}
// The receipt's size is the rune count here, not the action count, so readers should go by size.
int tk1_v1_graphic560_symbol_base_mana_cost_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kSymbolBaseManaCost, kRuneCount, receipt);
}
int tk1_v1_graphic560_symbol_mana_cost_multiplier_run_pc34(Tk1ActionTableReceipt *receipt) {
    return run_receipt(kSymbolManaCostMultiplier, TK1_RUNE_COLUMN_COUNT, receipt);
}

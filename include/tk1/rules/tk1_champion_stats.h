// A compact statistics model of up to four champions, with the load, movement
// and colour rules that title A derives from a champion's statistics. The
// world core uses the maximum-load rule live (through the champion record's
// F0309 and the mirror decoding); the rest of the model is offered beside it.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_STATS_MAX_CHAMPIONS = 4,
    TK1_STAT_COUNT = 10,
    TK1_STATS_NAME_SIZE = 16,
};

// Statistic indices, in the order of their names.
enum : int {
    TK1_STAT_HEALTH = 0,
    TK1_STAT_STAMINA = 1,
    TK1_STAT_MANA = 2,
    TK1_STAT_STRENGTH = 3,
    TK1_STAT_DEXTERITY = 4,
    TK1_STAT_WISDOM = 5,
    TK1_STAT_VITALITY = 6,
    TK1_STAT_ANTIFIRE = 7,
    TK1_STAT_ANTIMAGIC = 8,
    TK1_STAT_LUCK = 9,
};

enum : int32_t {
    TK1_WOUND_LEGS = 0x10,
    TK1_WOUND_FEET = 0x20,
};

// Icons of worn objects that change load and speed.
enum : int32_t {
    TK1_ICON_LOAD_BONUS = 119,    // a sixteenth more maximum load
    TK1_ICON_SPEED_BONUS = 194,   // one movement tick less
};

// Palette indices of the statistic and load colours.
enum : int32_t {
    TK1_STAT_COLOR_BELOW = 8,
    TK1_STAT_COLOR_ABOVE = 7,
    TK1_STAT_COLOR_EQUAL = 13,
    TK1_STAT_COLOR_HEAVY = 11,
};

struct Tk1ChampionStatsEntry {
    char name[TK1_STATS_NAME_SIZE];
    int32_t current[TK1_STAT_COUNT];
    int32_t maximum[TK1_STAT_COUNT];
    int32_t load;            // tenths of a kilogram
    int32_t wounds;          // TK1_WOUND_ bits among others
    int32_t worn_icon;       // icon of the worn object that affects load and speed
    int32_t food;
    int32_t water;
    int32_t alive;
    int32_t poisoned;
    int32_t poison_per_tick; // health lost to poison per tick
};

struct Tk1ChampionStats {
    Tk1ChampionStatsEntry champions[TK1_STATS_MAX_CHAMPIONS];
    int32_t count;
    uint32_t tick_counter;   // counted once for every living champion the upkeep visits
};

void TK1_V1_ChampionStats_InitPc34Compat(Tk1ChampionStats *stats);
// The index of the new champion, or -1 without a record or name or when four
// are present.
int TK1_V1_ChampionStats_AddChampionPc34Compat(Tk1ChampionStats *stats, const char *name);

// Current value; 0 for a champion or statistic out of range.
int32_t TK1_V1_ChampionStats_GetPc34Compat(const Tk1ChampionStats *stats, int champion, int stat);
// Both store the result clamped to 0 and the statistic's maximum; Modify kills
// the champion when its health ends at 0. 1 when stored, 0 for bad input.
int TK1_V1_ChampionStats_SetPc34Compat(Tk1ChampionStats *stats, int champion, int stat, int32_t value);
int TK1_V1_ChampionStats_ModifyPc34Compat(Tk1ChampionStats *stats, int champion, int stat, int32_t delta);
int TK1_V1_ChampionStats_KillPc34Compat(Tk1ChampionStats *stats, int champion);
int TK1_V1_ChampionStats_IsAlivePc34Compat(const Tk1ChampionStats *stats, int champion);
// Alive again with the given health, kept within 0 and the maximum health.
int TK1_V1_ChampionStats_ResurrectPc34Compat(Tk1ChampionStats *stats, int champion, int32_t health);
// One tick of hunger, poison and stamina recovery for every living champion.
void TK1_V1_ChampionStats_TickPc34Compat(Tk1ChampionStats *stats);

const char *TK1_V1_ChampionStats_StatNamePc34Compat(int index);   // "Unknown" out of range
const char *TK1_V1_ChampionStats_SkillNamePc34Compat(int index);  // "Unknown" out of range

// A value scaled down while stamina is below half its maximum. With the
// source flag set (the later versions' rule) only half of the value is scaled.
int32_t TK1_V1_ChampionStats_StaminaAdjustedValuePc34Compat(int32_t stamina, int32_t max_stamina,
                                                            int32_t value);
int32_t TK1_V1_ChampionStats_StaminaAdjustedValueForSourcePc34Compat(int32_t stamina,
                                                                     int32_t max_stamina,
                                                                     int32_t value, int source_flag);

int32_t TK1_V1_ChampionStats_StatisticColorPc34Compat(int32_t current, int32_t maximum);
int32_t TK1_V1_ChampionStats_ChampionStatisticColorPc34Compat(const Tk1ChampionStatsEntry *entry,
                                                              int stat);

// Maximum load in tenths of a kilogram, a multiple of 10; 0 without an entry.
int32_t TK1_V1_ChampionStats_MaximumLoadPc34Compat(const Tk1ChampionStatsEntry *entry);
int32_t TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(const Tk1ChampionStatsEntry *entry,
                                                            int source_flag);
// Ticks one step takes (at least 1), its stamina cost, and the load colour.
int32_t TK1_V1_ChampionStats_MovementTicksPc34Compat(const Tk1ChampionStatsEntry *entry);
int32_t TK1_V1_ChampionStats_MovementStaminaCostPc34Compat(const Tk1ChampionStatsEntry *entry);
int32_t TK1_V1_ChampionStats_LoadColorPc34Compat(const Tk1ChampionStatsEntry *entry);
// "%3d.%d/%3d KG": the load and the maximum load in kilograms. The length
// written, or 0 without an entry, a buffer or a size.
int TK1_V1_ChampionStats_FormatLoadPc34Compat(const Tk1ChampionStatsEntry *entry, char *buffer,
                                              size_t size);

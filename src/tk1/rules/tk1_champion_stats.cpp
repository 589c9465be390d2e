/*
 * Keeps a party's current and maximum statistics, food, water and alive flags in a fixed array,
 * and derives load limits, movement cost and display colours from them. The table must be zeroed
 * before use, since adding a champion takes the next slot from the stored count; the index it
 * returns is the handle for later calls. Changes to a statistic are held between 0 and its
 * maximum. The load functions take an entry pointer instead of an index, and they share one
 * maximum load, counted in tenths of a kilogram.
 */
#include "tk1/rules/tk1_champion_stats.h"

#include <cstdio>
#include <cstring>

namespace {

// Values stand in the order of kStatNames, which is also the index order of the current and
// maximum arrays. A new champion gets the same number in both, so it starts at its ceiling.
constexpr int32_t kInitialValues[TK1_STAT_COUNT] = {100, 100, 50, 30, 30, 30, 30, 10, 10, 10};
constexpr int32_t kInitialFood = 1000;
constexpr int32_t kInitialWater = 1000;

constexpr const char *kStatNames[TK1_STAT_COUNT] = {
    "Health", "Stamina", "Mana", "Strength", "Dexterity",
    "Wisdom", "Vitality", "Antifire", "Antimagic", "Luck",
};
constexpr const char *kSkillClassNames[4] = {"Fighter", "Ninja", "Priest", "Wizard"};

// The index must be below both the stored count and the array size, so a count that is too large
// still cannot lead past the array. Null means the lookup was refused.
Tk1ChampionStatsEntry *entry_of(Tk1ChampionStats *stats, int champion) {
    if (!stats || champion < 0 || champion >= stats->count || champion >= TK1_STATS_MAX_CHAMPIONS)
        return nullptr;
    return &stats->champions[champion];
}
const Tk1ChampionStatsEntry *entry_of(const Tk1ChampionStats *stats, int champion) {
    // The cast only serves to share the checks; the result becomes a pointer to const again.
    return entry_of(const_cast<Tk1ChampionStats *>(stats), champion);
}

bool stat_ok(int stat) { return stat >= 0 && stat < TK1_STAT_COUNT; }

// Takes 64 bits so that the sum of two 32-bit numbers arrives without overflow. With maximum 100,
// a value of 130 becomes 100; with maximum -5, a value of 3 becomes 0.
int32_t clamp_to(int64_t value, int32_t maximum) {
    if (value < 0) return 0;
    if (value > maximum) return maximum < 0 ? 0 : maximum;
    return (int32_t)value;
}

// Flag and health fall together, so a killed champion keeps no health points. Food, poison and the
// other statistics stay as they are.
void die(Tk1ChampionStatsEntry *e) {
    e->alive = 0;
    e->current[TK1_STAT_HEALTH] = 0;
}

// Health lost this tick, kept within 0 and the maximum; death at 0.
void lose_health(Tk1ChampionStatsEntry *e, int64_t amount) {
    e->current[TK1_STAT_HEALTH] =
        clamp_to((int64_t)e->current[TK1_STAT_HEALTH] - amount, e->maximum[TK1_STAT_HEALTH]);
    if (e->current[TK1_STAT_HEALTH] <= 0) die(e);
}

}  // namespace

void TK1_V1_ChampionStats_InitPc34Compat(Tk1ChampionStats *stats) {
    if (stats) std::memset(stats, 0, sizeof *stats);
}

int TK1_V1_ChampionStats_AddChampionPc34Compat(Tk1ChampionStats *stats, const char *name) {
    if (!stats || !name || stats->count < 0 || stats->count >= TK1_STATS_MAX_CHAMPIONS) return -1;
    int index = stats->count;
    Tk1ChampionStatsEntry *e = &stats->champions[index];
    // Drops wounds, load or poison that an earlier use of the slot may have left.
    std::memset(e, 0, sizeof *e);
    // A name too long for the array is cut and still ends with a zero byte.
    std::snprintf(e->name, sizeof e->name, "%s", name);
    for (int i = 0; i < TK1_STAT_COUNT; ++i) e->current[i] = e->maximum[i] = kInitialValues[i];
    e->food = kInitialFood;
    e->water = kInitialWater;
    e->alive = 1;
    stats->count = index + 1;
    return index;
}

int32_t TK1_V1_ChampionStats_GetPc34Compat(const Tk1ChampionStats *stats, int champion, int stat) {
    const Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    // A refused index also answers 0, so 0 does not prove that the statistic is empty.
    if (!e || !stat_ok(stat)) return 0;
    return e->current[stat];
}

int TK1_V1_ChampionStats_SetPc34Compat(Tk1ChampionStats *stats, int champion, int stat, int32_t value) {
    Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    if (!e || !stat_ok(stat)) return 0;
    // Only the number changes here; the alive flag stays as it is, even when health is set to 0.
    e->current[stat] = clamp_to(value, e->maximum[stat]);
    return 1;
}

int TK1_V1_ChampionStats_ModifyPc34Compat(Tk1ChampionStats *stats, int champion, int stat,
                                          int32_t delta) {
    Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    if (!e || !stat_ok(stat)) return 0;
    e->current[stat] = clamp_to((int64_t)e->current[stat] + delta, e->maximum[stat]);
    // Health 20 with a delta of -50 is held at 0, and that kills the champion.
    if (stat == TK1_STAT_HEALTH && e->current[stat] <= 0) die(e);
    return 1;
}

int TK1_V1_ChampionStats_KillPc34Compat(Tk1ChampionStats *stats, int champion) {
    Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    if (!e) return 0;
    die(e);
    return 1;
}

int TK1_V1_ChampionStats_IsAlivePc34Compat(const Tk1ChampionStats *stats, int champion) {
    const Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    return e ? e->alive : 0;
}

int TK1_V1_ChampionStats_ResurrectPc34Compat(Tk1ChampionStats *stats, int champion, int32_t health) {
    Tk1ChampionStatsEntry *e = entry_of(stats, champion);
    if (!e) return 0;
    e->alive = 1;
    e->current[TK1_STAT_HEALTH] = clamp_to(health, e->maximum[TK1_STAT_HEALTH]);
    return 1;
}

void TK1_V1_ChampionStats_TickPc34Compat(Tk1ChampionStats *stats) {
    if (!stats) return;
    int count = stats->count < TK1_STATS_MAX_CHAMPIONS ? stats->count : TK1_STATS_MAX_CHAMPIONS;
    for (int i = 0; i < count; ++i) {
        Tk1ChampionStatsEntry *e = &stats->champions[i];
        if (!e->alive) continue;
        // Food goes down before it is tested, so the tick that takes it from 1 to 0 already costs
        // a health point.
        if (e->food > 0) --e->food;
        if (e->water > 0) --e->water;
        // Thirst has no cost in this model; only an empty stomach hurts.
        if (e->food <= 0) lose_health(e, 1);
        // Hunger may just have killed the champion, so the flag is read again before poison is
        // charged.
        if (e->alive && e->poisoned) lose_health(e, e->poison_per_tick);
        // A champion that died this tick is not counted as living any more.
        if (!e->alive) continue;
        // The counter is shared by the party and moves once per living champion, not once per
        // call. With two alive and a start at 0, the first call uses 0 and 1 and the second 2 and
        // 3, so the first champion may regain stamina, then the other.
        uint32_t before = stats->tick_counter++;
        if (before % 3 == 0 && e->current[TK1_STAT_STAMINA] < e->maximum[TK1_STAT_STAMINA])
            ++e->current[TK1_STAT_STAMINA];
    }
}

const char *TK1_V1_ChampionStats_StatNamePc34Compat(int index) {
    return stat_ok(index) ? kStatNames[index] : "Unknown";
}

const char *TK1_V1_ChampionStats_SkillNamePc34Compat(int index) {
    return index >= 0 && index < 4 ? kSkillClassNames[index] : "Unknown";
}

int32_t TK1_V1_ChampionStats_StaminaAdjustedValuePc34Compat(int32_t stamina, int32_t max_stamina,
                                                            int32_t value) {
    int32_t half = max_stamina / 2;
    // A maximum of 1 or less gives a half of 0, which could not be divided by.
    if (half <= 0 || stamina >= half) return value;
    // Scales the whole value and adds half of it: stamina 10 of 100 with value 40 gives 40 * 10 /
    // 50 + 20 = 28.
    return (int32_t)((int64_t)value * stamina / half + value / 2);
}

int32_t TK1_V1_ChampionStats_StaminaAdjustedValueForSourcePc34Compat(int32_t stamina,
                                                                     int32_t max_stamina,
                                                                     int32_t value, int source_flag) {
    if (!source_flag)
        return TK1_V1_ChampionStats_StaminaAdjustedValuePc34Compat(stamina, max_stamina, value);
    int32_t half = max_stamina / 2;
    if (half <= 0 || stamina >= half) return value;
    // Here only half of the value is scaled, so the same 10 of 100 with value 40 gives 20 + 20 *
    // 10 / 50 = 24.
    return (int32_t)(value / 2 + (int64_t)(value / 2) * stamina / half);
}

int32_t TK1_V1_ChampionStats_StatisticColorPc34Compat(int32_t current, int32_t maximum) {
    if (current < maximum) return TK1_STAT_COLOR_BELOW;
    if (current > maximum) return TK1_STAT_COLOR_ABOVE;
    return TK1_STAT_COLOR_EQUAL;
}

int32_t TK1_V1_ChampionStats_ChampionStatisticColorPc34Compat(const Tk1ChampionStatsEntry *entry,
                                                              int stat) {
    if (!entry || !stat_ok(stat)) return TK1_STAT_COLOR_EQUAL;
    return TK1_V1_ChampionStats_StatisticColorPc34Compat(entry->current[stat], entry->maximum[stat]);
}

int32_t TK1_V1_ChampionStats_MaximumLoadPc34Compat(const Tk1ChampionStatsEntry *entry) {
    return TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(entry, 0);
}

int32_t TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(const Tk1ChampionStatsEntry *entry,
                                                            int source_flag) {
    if (!entry) return 0;
    // Strength 30 gives 340. Stamina 20 of 100 then makes it 170 + 20 * 340 / 50 = 306, or 170 +
    // 68 = 238 with the flag set.
    int64_t load = 8 * (int64_t)entry->current[TK1_STAT_STRENGTH] + 100;
    int32_t stamina = entry->current[TK1_STAT_STAMINA];
    int32_t max_stamina = entry->maximum[TK1_STAT_STAMINA];
    // The test for more than 1 keeps the divisor below from being 0.
    if (max_stamina > 1 && stamina < max_stamina / 2) {
        int64_t scaled = source_flag ? load / 2 : load;
        load = load / 2 + stamina * scaled / (max_stamina / 2);
    }
    // Any wound costs an eighth, but a leg wound costs a quarter instead, not both.
    if (entry->wounds) load -= (entry->wounds & TK1_WOUND_LEGS) ? load / 4 : load / 8;
    if (entry->worn_icon == TK1_ICON_LOAD_BONUS) load += load / 16;
    // Rounds up to the next ten, so 306 becomes 310 and 340 stays.
    load = (load + 9) / 10 * 10;
    return (int32_t)load;
}

int32_t TK1_V1_ChampionStats_MovementTicksPc34Compat(const Tk1ChampionStatsEntry *entry) {
    if (!entry) return 1;
    int64_t maximum = TK1_V1_ChampionStats_MaximumLoadPc34Compat(entry);
    int64_t load = entry->load;
    bool feet = (entry->wounds & TK1_WOUND_FEET) != 0;
    int64_t ticks;
    // With a maximum of 340, a load of 212 takes 2 ticks, 213 takes 3 because it passes five
    // eighths, 340 takes 4, and 425 takes 4 + 4 * 85 / 340 = 5.
    if (load < maximum) {
        ticks = (load * 8 > maximum * 5) ? 3 : 2;
        if (feet) ticks += 1;
    } else {
        // A maximum of 0 or less (no strength left) cannot divide the excess.
        ticks = 4 + (maximum > 0 ? 4 * (load - maximum) / maximum : 0);
        if (feet) ticks += 2;
    }
    if (entry->worn_icon == TK1_ICON_SPEED_BONUS) ticks -= 1;
    if (ticks < 1) ticks = 1;
    return ticks > INT32_MAX ? INT32_MAX : (int32_t)ticks;
}

int32_t TK1_V1_ChampionStats_MovementStaminaCostPc34Compat(const Tk1ChampionStatsEntry *entry) {
    if (!entry) return 0;
    int64_t maximum = TK1_V1_ChampionStats_MaximumLoadPc34Compat(entry);
    if (maximum <= 0) return 0;
    // An empty load still costs 1; a load of 170 against 340 costs 12 + 1 = 13.
    return (int32_t)((int64_t)entry->load * 25 / maximum + 1);
}

int32_t TK1_V1_ChampionStats_LoadColorPc34Compat(const Tk1ChampionStatsEntry *entry) {
    if (!entry) return TK1_STAT_COLOR_EQUAL;
    int64_t maximum = TK1_V1_ChampionStats_MaximumLoadPc34Compat(entry);
    int64_t load = entry->load;
    // A load equal to the maximum is still only heavy here, while the movement ticks already count
    // it as full. The five eighths limit is the same in both.
    if (load > maximum) return TK1_STAT_COLOR_BELOW;
    if (load * 8 > maximum * 5) return TK1_STAT_COLOR_HEAVY;
    return TK1_STAT_COLOR_EQUAL;
}

int TK1_V1_ChampionStats_FormatLoadPc34Compat(const Tk1ChampionStatsEntry *entry, char *buffer,
                                              size_t size) {
    if (!entry || !buffer || size == 0) return 0;
    int32_t maximum = TK1_V1_ChampionStats_MaximumLoadPc34Compat(entry);
    // A load of 57 against 340 prints as 5.7 and 34; the last digit of the maximum is dropped.
    int n = std::snprintf(buffer, size, "%3d.%d/%3d KG", (int)(entry->load / 10),
                          (int)(entry->load % 10), (int)(maximum / 10));
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf reports the length it wanted, so a cut text is reported as the size less the zero
    // byte: 12 characters in a buffer of 8 return 7.
    return (size_t)n < size ? n : (int)size - 1;
}

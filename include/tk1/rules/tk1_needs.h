// Title A's needs: the step by which time acts on one champion on the host's
// tick (mana regeneration paid in stamina, the hunger and thirst rounds that
// turn food and water into stamina, exhaustion damage, health regeneration),
// the party's scent trail that creature groups follow by smell, and the food
// and water bars of the champion panel. The rules are the lifecycle's (same
// time criteria, stamina amount and rounds) packed into one pure step.
#pragma once
#include <cstdint>

enum : int { TK1_SCENT_CAPACITY = 16 };

// One square the party walked over. Entries are kept oldest first; the
// ordinal of an entry is its position counted from 1.
struct Tk1V1Scent {
    uint16_t x;
    uint16_t y;
    uint16_t map;
    uint8_t strength;
    uint8_t unused;
};

struct Tk1V1ScentList {
    Tk1V1Scent entries[TK1_SCENT_CAPACITY];
    uint16_t count;  // at most 16
    // Two indexes that keep pointing at the same entries when older entries
    // are removed.
    uint16_t first_index;
    uint16_t last_index;
};

static_assert(sizeof(Tk1V1Scent) == 8);

struct Tk1NeedsInput {
    int16_t health, maximum_health;
    int16_t stamina, maximum_stamina;
    int16_t mana, maximum_mana;
    int16_t food, water;
    uint8_t vitality;  // current values
    uint8_t wisdom;
    uint16_t wounds;    // not read by the step
    uint32_t reserved;  // the host sets 0
    uint32_t present;
    uint32_t health_bonus;  // the champion holds the regeneration object in the action hand
    int32_t wizard_level;
    int32_t priest_level;
};

struct Tk1NeedsContext {
    uint32_t tick;
    uint32_t last_move_tick;  // the host passes the smaller of it and the tick
    uint32_t sleeping;
};

struct Tk1NeedsOutput {
    int16_t stamina_change;
    int16_t health_gain;
    int16_t mana_change;
    int16_t damage;
    int16_t food;
    int16_t water;
    uint32_t damage_flag;
};

struct Tk1V1NeedsBarCommand {
    int32_t has_fill;
    int32_t x, y, width, height;                        // the bar, filled width
    int32_t shadow_x, shadow_y, shadow_width, shadow_height;
    int32_t shadow_colour;                              // always 0
    int32_t colour;
};

// 1 when time effects are due: every 64 ticks, every 16 while sleeping.
int TK1_V1_Needs_TimeEffectsDuePc34Compat(uint32_t tick, int sleeping);
// The stamina amount before its sleeping and idle terms (1-6).
int tk1_needs_compute_stamina_amount(int32_t maximum_stamina);
int tk1_needs_compute_health_gain(int32_t maximum_health, int sleeping, int bonus);
// Pays `amount` from the stamina; returns the exhaustion damage.
int32_t tk1_needs_decrement_stamina(int32_t *stamina, int32_t maximum, int32_t amount);
// The time-effects step of one champion. 1, or 0 for a missing argument.
int tk1_needs_apply_time_effects(const Tk1NeedsInput *input, const Tk1NeedsContext *context,
                                 Tk1NeedsOutput *output);

// Scents. A count above 16 is read (and by the changing operations stored)
// as 16.
int TK1_V1_Needs_GetScentOrdinalPc34Compat(const Tk1V1ScentList *list, int map, int x, int y);
int TK1_V1_Needs_AddScentStrengthPc34Compat(Tk1V1ScentList *list, int map, int x, int y, int value);
int TK1_V1_Needs_DeleteScentPc34Compat(Tk1V1ScentList *list, int index);
// Ages every entry but the newest and drops the oldest ones that reach 0.
int TK1_V1_Needs_DecayScentsPc34Compat(Tk1V1ScentList *list);

// Food and water bars.
int TK1_V1_Needs_BarWidthPc34Compat(int32_t value, int32_t width);
int TK1_V1_Needs_BarColorPc34Compat(int32_t value, int32_t colour);
int TK1_V1_Needs_BuildBarRenderCommandPc34Compat(int32_t x, int32_t y, int32_t width,
                                                 int32_t height, int32_t offset, int32_t value,
                                                 int32_t colour, Tk1V1NeedsBarCommand *out);

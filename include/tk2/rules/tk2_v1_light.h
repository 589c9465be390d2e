// Title C's party light: light and darkness spells that change the magical
// light and queue the timers that undo it, and the light level 0-5 from the
// held light sources, the magical light, the map and, outdoors, the weather
// and the hour. The world is reached only through the caller's callbacks.
#pragma once
#include <cstdint>

struct Tk2LightSpellContext {
    int16_t *magical_light;
    const int16_t *light_table;  // indexed by light strength
    int32_t table_length;
    uint32_t tick;
    void (*light_timer)(void *caller, int strength, uint32_t due);  // optional
    int (*recalculate)(void *caller);                               // optional
};
// Kinds 6 (darkness), 38 and 39 (light). The recalculation's answer (1
// without one); 0 for another kind or a missing context.
int tk2_v1_proceed_light(int kind, int power, const Tk2LightSpellContext *ctx, void *caller);

struct Tk2LightLevelContext {
    int (*map_word)(void *caller, int map, int entry);  // entry 13
    int (*leader_item)(void *caller);
    int (*hero_count)(void *caller);
    int (*hero_item)(void *caller, int hero, int hand);
    int (*item_flags)(void *caller, int item, int zero);
    int (*item_charge)(void *caller, int item, int zero);
    int (*graphics_word)(void *caller, int cls, int index, int type, int entry);
    int16_t magical_light;
    int16_t second_term;
    uint16_t map_graphics;
    uint16_t outdoor;
    uint16_t weather_index;
    uint16_t hour_index;
    int16_t time_term;
    uint16_t blackout;
    uint16_t map_number;
    const int16_t *light_table;
    int32_t light_length;
    const int16_t *darkness_table;  // at least 6 entries
    int32_t darkness_length;
    void (*set_level)(void *caller, int level);
};
// The level passed to set_level, or -1 when nothing was set.
int tk2_v1_recalc_light_level_pc34(const Tk2LightLevelContext *ctx, void *caller);

const char *tk2_v1_light_source_evidence(void);

// The per-square answers title C's light and visibility walks ask for:
// whether the walk may go to a square (admissions: 0 or 1 when the rule
// decides, -1 when it does not apply), what light and darkness a square adds
// (terms), the radius walk's per-square step, and a one-square cache of the
// square byte. The runtime describes each square from the dungeon's light
// receipts; nothing here reads the dungeon.
#pragma once
#include <cstdint>

extern const int tk2_v1_light_attenuation[6];  // percent by distance 0-5
extern const int tk2_v1_light_source_falloff[6];
extern const int tk2_v1_light_weather_falloff[9];

struct Tk2LightTileDesc {
    int32_t valid;
    uint8_t square;  // type in bits 5-7
    uint8_t cls;
    uint16_t link;   // 0xFFFF none
    uint16_t light;  // a low byte of 0xFF means no light
    uint8_t kind;
};
struct Tk2LightRecordDesc {
    uint8_t valid, has_light, darkens, required, has_darkness, source, alternate, creature;
    uint16_t value;  // bit 15 a sign flag
    uint8_t second_class, scaled;
    uint16_t darkness, source_word;
};
struct Tk2LightFloorDesc {
    int32_t valid;
    uint16_t light, value, darkens;
    uint8_t kind;  // 4 for floors
};
struct Tk2LightWalkNode {
    uint8_t flags;    // bit 4: the square is sampled
    uint8_t options;  // bit 1: floor terms allowed
    uint8_t kind;     // 3 or 4
    uint8_t distance, light_enabled, step_a, step_b;
    const Tk2LightFloorDesc *floor;
    const Tk2LightTileDesc *tile;
    const Tk2LightRecordDesc *record;
};
// What the creature and door admissions read of a square's records.
struct Tk2SquareThingDesc {
    uint8_t valid, count, creature;
    uint16_t first_link, second_link;
};

struct Tk2Mode7Light {
    int32_t active, radius;
    int16_t sum1, sum2;
};
int tk2_v1_mode7_light_prepare(int radius, Tk2Mode7Light *out);
int tk2_v1_mode7_action23_samples_tile(int flags);
typedef int (*Tk2Mode7VisitFn)(void *context, int distance, int x, int y, int cell, int four,
                               void *data);
int tk2_v1_mode7_action23_visit_tile(int flags, int distance, int x, int y, int cell,
                                     Tk2Mode7VisitFn callback, void *context, void *data);

// Admissions (t the square byte).
int tk2_v1_mode7_go_there_tile_admission(int t);
int tk2_v1_mode7_go_there_empty_class0_admission(int t, int link, int flag);
int tk2_v1_mode7_go_there_class1_raw30_admission(int t, int present, int flag);
int tk2_v1_mode7_go_there_class1_no_record_admission(int t, int link, int flag);
int tk2_v1_mode7_go_there_class0_record_admission(int t, int link, int present, int flag);
int tk2_v1_mode7_go_there_class5_b0_admission(int t, int flag);
int tk2_v1_mode7_go_there_class5_b8_admission(int t, int link);
int tk2_v1_mode8_class1_creature_admission(int t, const Tk2SquareThingDesc *d, int code, int flag);
int tk2_v1_mode7_class1_creature_admission(int t, const Tk2SquareThingDesc *d, int a, int b,
                                           int flag);
int tk2_v1_mode8_class4_single_db0_admission(int t, const Tk2SquareThingDesc *d, int code,
                                             int flag);

// Terms.
int tk2_v1_mode7_light_accumulate_tile(int distance, int a, int b, int c, int16_t *sum1,
                                       int16_t *sum2);
int tk2_v1_mode7_flags4_floor_terms(const Tk2LightFloorDesc *floor, int a, int b, int *out1,
                                    int *out2);
int tk2_v1_mode7_flags4_class2_terms(const Tk2LightTileDesc *tile, int *out1, int *out2, int *out3);
int tk2_v1_mode7_flags4_class5_terms(const Tk2LightTileDesc *tile, int *out1, int *out2, int *out3);
int tk2_v1_mode7_flags4_class34_terms(const Tk2LightTileDesc *tile, int *out1, int *out2,
                                      int *out3);
int tk2_v1_mode7_flags3_floor_terms(const Tk2LightTileDesc *tile, const Tk2LightRecordDesc *record,
                                    int a, int b, int *out1, int *out2, int *out3, int *out4);
int tk2_v1_mode7_record_darkness_term(int kind, uint16_t value, int c, int *out);
int tk2_v1_mode7_on_node(const Tk2LightWalkNode *node, int16_t *sum1, int16_t *sum2);

struct Tk2Mode7TileCache {
    int32_t valid;
    int32_t map, x, y;
    uint8_t square;
};
typedef int (*Tk2SquareReader)(void *context, int map, int x, int y);  // below 0: none
int tk2_v1_mode7_tile_cache_start(Tk2Mode7TileCache *cache, int map, int x, int y,
                                  Tk2SquareReader reader, void *context);
int tk2_v1_mode7_tile_cache_node(Tk2Mode7TileCache *cache, int flags, int map, int x, int y,
                                 Tk2SquareReader reader, void *context);
int tk2_v1_mode7_tile_cache_action23_gate(const Tk2Mode7TileCache *cache);

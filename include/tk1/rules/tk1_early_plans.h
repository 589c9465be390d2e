// Small title A rules several layers share: the base plans of the title's
// start-up runtime (error display, bitmap blit admission, vertical-blank
// delay, absolute and maximum value, the 16-bit and 1-bit random numbers),
// the pseudo-random wall ornaments a square shows when its map allows them,
// the update of timeline events when a projectile or explosion thing moves to
// another square, and the refill of a champion's hand from the quiver.
//
// Values keep the original's 16-bit wraps where it had them: two squares far
// enough apart can share an ornament.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_timeline.h"

struct Tk1Champion;
struct Tk1DungeonThings;

enum : int {
    TK1_ORNAMENT_MODULO = 30,
    TK1_QUIVER_REFILL_TARGET_SLOT = 20,  // the action hand, in the champion record's order
};

struct Tk1V1ErrorDisplayPlan {
    int32_t ok;
    int32_t value;  // 8
    char tens;
    char units;
    int32_t flags[3];
};
int tk1_v1_f0019_display_error_plan_pc34(int32_t code, int enable_a, int enable_b, int enable_c,
                                         Tk1V1ErrorDisplayPlan *plan);

struct Tk1V1BlitBitmap {
    const uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t byte_width;
    int32_t format;
};
struct Tk1V1BlitRequest {
    const Tk1V1BlitBitmap *source;
    uint8_t *destination;
    int32_t size;
    int32_t mode;  // 1 or 2
    int32_t value;
    int32_t enabled;
};
struct Tk1V1BlitAdmission {
    int32_t admitted;
    int32_t mode;
    int32_t value;
    int32_t flags[2];
};
int tk1_v1_f0020_f0021_blit_admission_pc34(const Tk1V1BlitRequest *request, Tk1V1BlitAdmission *out);

struct Tk1V1DelayPlan {
    int32_t ok;
    int32_t count;
    int32_t flags[2];
};
int tk1_v1_f0022_delay_plan_pc34(int32_t vertical_blanks, int enable_a, int enable_b,
                                 Tk1V1DelayPlan *plan);

// The absolute value cut to 16 bits and sign-extended: -32768 stays -32768.
int32_t tk1_v1_f0023_get_absolute_value_pc34(int32_t value);
int32_t tk1_v1_f0025_get_maximum_value_pc34(int32_t a, int32_t b);
// Step the world's generator once; bits 8-23, or bit 8, of the new state.
int32_t tk1_v1_f0027_get_16bit_random_number_pc34(uint32_t *state);
int32_t tk1_v1_f0028_get_1bit_random_number_pc34(uint32_t *state);

// Random wall ornaments.
int tk1_v1_dungeon_is_wall_ornament_an_alcove_pc34(int ornament_index, const int32_t *alcoves,
                                                   int count);
int tk1_v1_dungeon_get_random_ornament_index_pc34(uint16_t value_1, uint16_t value_2,
                                                  uint32_t seed, int modulo);
int tk1_v1_dungeon_get_random_ornament_ordinal_pc34(int allowed, int ornament_count, int x, int y,
                                                    int map, int width, int height, uint32_t seed,
                                                    int modulo);
// Writes the ornament ordinals of the four wall sides (0 none).
int tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(
    int32_t side_ordinals[4], const int32_t allowed[4], int ornament_count, int direction, int x,
    int y, int map, int width, int height, uint32_t seed, const int32_t *alcoves, int alcove_count);

// Moves the pending events of a projectile (type 14) or explosion (type 15)
// thing to its new square. The number of events changed, or -1.
int TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(Tk1TimelineEvent *events, int count,
                                                         int thing_type, int slot, int new_map,
                                                         int x, int y, int cell);

// Quiver refill: slots are the champion record's.
struct Tk1V1QuiverRefillPlan {
    int32_t ok;
    int32_t found;
    int32_t champion;
    int32_t target_slot;
    int32_t source_slot;  // -1 none
    int32_t weapon;       // -1 none
};
int TK1_V1_F0259_PlanQuiverRefillPc34Compat(const Tk1Champion *champion, int champion_index,
                                            int target_slot, Tk1V1QuiverRefillPlan *out);
// 1 when moved or nothing to do; 0 (nothing moved) for bad input or a weapon
// whose stored record disagrees with its unpacked one.
int TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(uint16_t slots[30], int champion_index,
                                                        int target_slot,
                                                        const Tk1DungeonThings *things,
                                                        Tk1V1QuiverRefillPlan *out);

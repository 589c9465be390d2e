// Title C's smallest value routines, ported from its DOS program for the
// routines kept beside the live runtime: clamps, magnitudes and square
// distances in the program's 16-bit arithmetic, the "straight ahead" test
// in both source variants, bit and shift helpers, a table fill and the move
// of a square along a facing. Nothing here keeps state.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

// low when value < low, else value when value < high, else high.
int32_t tk2_v1_wmproject_between_value(int32_t low, int32_t value, int32_t high);
// The same clamp with the value last.
int32_t tk2_v1_wmproject_tk2_between_value(int32_t low, int32_t high, int32_t value);
// The magnitude kept to 16 bits, as the program's int held it (so -32,768
// stays -32,768 and 70,000 reads 4,464).
int16_t tk2_v1_wmproject_abs(int32_t value);
// |x1 - x2| + |y1 - y2|, every step in 16 bits.
int16_t tk2_v1_wmproject_calc_square_distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Whether square 2 lies straight ahead of square 1 along the direction
// (0 north, 1 east, 2 south, 3 west; only the low two bits count).
int tk2_v1_wmproject_r_1fe74_spx_v5(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int direction);
// The DOS variant of the same test, coordinates in its own order:
// p = a - b, q = d - c.
int tk2_v1_wmproject_r_1fe74_dos(int16_t a, int16_t b, int16_t c, int16_t d, int direction);

// The value (1, 2, 4, ...) of the n-th set bit of the mask counted from bit
// 0, n from 1; 0 when the mask has fewer set bits or n is 0.
uint16_t tk2_v1_wmproject_compute_power_4_within(uint16_t mask, int n);
// (a * b) >> shift, the product in 32 bits; 0 for shifts of 32 or more.
int32_t tk2_v1_wmproject_atimesb_rshiftc(int16_t a, uint32_t shift, int16_t b);
// Bit 15 of the value.
int tk2_v1_wmproject_is_negative(int16_t value);

struct Tk2PortFillReceipt {
    uint32_t ok;
    int16_t value;
    uint16_t count;
    uint8_t missing_table;
    uint32_t check;
};
// Writes the value into count entries; fails (writing nothing) on a missing
// table with a count above 0.
int tk2_v1_wmproject_fill_i16table(int16_t *table, int16_t value, uint16_t count,
                                   Tk2PortFillReceipt *receipt);

struct Tk2PortVectorMoveReceipt {
    uint32_t ok;
    uint8_t direction;
    int16_t forward, right;
    int16_t old_x, old_y;
    int16_t forward_dx, right_dx, forward_dy, right_dy;
    int16_t new_x, new_y;
    uint8_t missing_coordinate;
    uint32_t check;
};
// Moves (x, y) forward squares along direction & 3 and right squares to its
// right, in 16 bits; fails unless both coordinates are given.
int tk2_v1_wmproject_calc_vector_w_dir(int direction, int16_t forward, int16_t right, int16_t *x,
                                       int16_t *y, Tk2PortVectorMoveReceipt *receipt);

// A fixed text saying which routines this group ports.
const char *tk2_v1_wmproject_core_source_evidence();

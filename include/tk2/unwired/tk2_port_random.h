// Draws for the ported routines. They step title C's one generator
// (tk2_v1_rand), so a seed shared with the live runtime sees the same
// sequence; only the derived draws differ where the port's routine did.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

void tk2_v1_wmproject_random_init(uint32_t *state);  // state = 0
// The next drawn value (the new state >> 8); 0 without a state.
uint32_t tk2_v1_wmproject_rand(uint32_t *state);
// The whole drawn value modulo n. Unlike the live tk2_v1_rand16, which
// keeps the low 16 bits of the value before taking the modulo, so the two
// differ for a bound that does not divide 65,536. 0 and the state left as it
// is for n 0 or no state.
uint16_t tk2_v1_wmproject_rand16(uint32_t *state, uint16_t n);
int tk2_v1_wmproject_randbit(uint32_t *state);  // drawn value & 1
int tk2_v1_wmproject_randdir(uint32_t *state);  // drawn value & 3

struct Tk2PortVectorDirReceipt {
    uint32_t found, tie, tie_again, not_found;
    int16_t x1, y1, x2, y2;
    int16_t dx, dy;
    uint16_t horizontal, vertical;  // the magnitudes compared, after a tie's adjustment
    uint8_t random_bit;
    uint8_t direction;
    uint32_t check;
};
// The direction from square 1 toward square 2, reported in the receipt. The
// larger of the two distances decides; a tie (also the same square) draws a
// random bit, and without a state a tie finds no direction (returns 0).
int tk2_v1_wmproject_calc_vector_dir(uint32_t *state, int16_t x1, int16_t y1, int16_t x2,
                                     int16_t y2, Tk2PortVectorDirReceipt *receipt);

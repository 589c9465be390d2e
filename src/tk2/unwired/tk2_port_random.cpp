/*
 * Gives small random draws from a state word owned by the caller, and chooses one of four
 * directions between two points. The draws all pass the state to tk2_v1_rand and yield 0 when it
 * is null. The direction follows the longer axis and draws a bit only when both are equal.
 */
#include "tk2/unwired/tk2_port_random.h"

#include "tk2/unwired/tk2_port_values.h"
#include "tk2/rules/tk2_v1_random.h"

void tk2_v1_wmproject_random_init(uint32_t *state) {
    if (state) *state = 0;
}

uint32_t tk2_v1_wmproject_rand(uint32_t *state) { return state ? tk2_v1_rand(state) : 0; }

uint16_t tk2_v1_wmproject_rand16(uint32_t *state, uint16_t n) {
    // A zero n would divide by zero; in both refused cases no number is drawn.
    if (!state || n == 0) return 0;
    return (uint16_t)(tk2_v1_rand(state) % n);
}

int tk2_v1_wmproject_randbit(uint32_t *state) { return (int)(tk2_v1_wmproject_rand(state) & 1u); }

int tk2_v1_wmproject_randdir(uint32_t *state) { return (int)(tk2_v1_wmproject_rand(state) & 3u); }

int tk2_v1_wmproject_calc_vector_dir(uint32_t *state, int16_t x1, int16_t y1, int16_t x2,
                                     int16_t y2, Tk2PortVectorDirReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // First point minus second, so a negative dx means that the second has the larger x, unless
    // the difference wraps in 16 bits.
    const int16_t dx = (int16_t)(x1 - x2);
    const int16_t dy = (int16_t)(y1 - y2);
    // Magnitudes wider than 16 bits so that -32,768 still compares as the
    // largest distance; the receipt keeps their low 16 bits.
    int32_t horizontal = dx < 0 ? -(int32_t)dx : dx;
    int32_t vertical = dy < 0 ? -(int32_t)dy : dy;
    int tie = 0, tie_again = 0, found = 1, bit = 0;
    if (horizontal == vertical) {
        tie = 1;
        if (!state) {
            found = 0;
        } else {
            // Raising one side by 1 settles the tie, so 5 and 5 become 6 and 5, and the receipt
            // shows these changed values. Without a state a tie stays undecided and the function
            // returns 0.
            bit = tk2_v1_wmproject_randbit(state);
            if (bit)
                ++horizontal;
            else
                ++vertical;
            tie_again = horizontal == vertical;
        }
    }
    int direction = 0;
    if (found) {
        // From 10, 10 to 10, 20 dx is 0 and dy is -10, so the vertical axis wins with direction 2.
        // The opposite way gives 0; along x, 1 leads to larger values and 3 to smaller ones.
        if (horizontal < vertical)
            direction = dy <= 0 ? 2 : 0;
        else
            direction = dx <= 0 ? 1 : 3;
    }
    if (receipt) {
        receipt->found = (uint32_t)found;
        receipt->tie = (uint32_t)tie;
        receipt->tie_again = (uint32_t)tie_again;
        receipt->not_found = (uint32_t)!found;
        receipt->x1 = x1;
        receipt->y1 = y1;
        receipt->x2 = x2;
        receipt->y2 = y2;
        receipt->dx = dx;
        receipt->dy = dy;
        receipt->horizontal = (uint16_t)horizontal;
        receipt->vertical = (uint16_t)vertical;
        receipt->random_bit = (uint8_t)bit;
        receipt->direction = (uint8_t)direction;
        tk2_unwired_receipt_seal(receipt);
    }
    return found;
}

/*
 * Supplies small integer primitives: clamping, distance, straight-line tests, bit selection,
 * scaled products, a table fill and a move relative to a facing. They are stateless, and many
 * narrow their results to 16 bits on purpose, so large inputs wrap. Directions are reduced to 0 to
 * 3 throughout and share one meaning: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
 */
#include "tk2/unwired/tk2_port_values.h"

namespace {
constexpr int8_t kPortVectorDx[4] = {0, 1, 0, -1};
constexpr int8_t kPortVectorDy[4] = {-1, 0, 1, 0};
}  // namespace

// The low bound is tested first, so with crossed bounds such as low 5 and high 3, a value of 4
// gives 5 and a value of 6 gives 3.
int32_t tk2_v1_wmproject_between_value(int32_t low, int32_t value, int32_t high) {
    if (value < low) return low;
    if (value < high) return value;
    return high;
}

int32_t tk2_v1_wmproject_tk2_between_value(int32_t low, int32_t high, int32_t value) {
    return tk2_v1_wmproject_between_value(low, value, high);
}

// Subtracting in unsigned arithmetic avoids the overflow of negating INT32_MIN. Only the low 16
// bits are returned, so -32768 stays -32768.
int16_t tk2_v1_wmproject_abs(int32_t value) {
    const uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    return (int16_t)(uint16_t)magnitude;
}

// Adds the two axis distances without squaring: from 1, 2 to 4, 6 the result is 3 + 4 = 7.
int16_t tk2_v1_wmproject_calc_square_distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int16_t dx = tk2_v1_wmproject_abs((int16_t)(x1 - x2));
    const int16_t dy = tk2_v1_wmproject_abs((int16_t)(y1 - y2));
    return (int16_t)(dx + dy);
}

// Tells whether the second point lies on the straight line that leaves the first in the given
// direction. Equal points pass for every direction.
int tk2_v1_wmproject_r_1fe74_spx_v5(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                    int direction) {
    const int d = direction & 3;
    const int16_t ddx = (int16_t)(x1 - x2);
    const int16_t ddy = (int16_t)(y1 - y2);
    if (d & 1) {
        if (y1 != y2) return 0;
        return d == 1 ? ddx <= 0 : ddx >= 0;
    }
    if (x1 != x2) return 0;
    return d == 2 ? ddy <= 0 : ddy >= 0;
}

// The same test with the arguments in another order: a and b are the first and second x, but c is
// the second y and d the first.
int tk2_v1_wmproject_r_1fe74_dos(int16_t a, int16_t b, int16_t c, int16_t d, int direction) {
    const int dir = direction & 3;
    const int16_t p = (int16_t)(a - b);
    const int16_t q = (int16_t)(d - c);
    if (dir & 1) {
        if (q != 0) return 0;
        return dir == 1 ? p <= 0 : p >= 0;
    }
    if (p != 0) return 0;
    return dir == 2 ? q <= 0 : q >= 0;
}

// Returns the n-th set bit counted from the lowest, still in its place: mask 0x0016 with n 2 gives
// 0x0004. Too few set bits give 0.
uint16_t tk2_v1_wmproject_compute_power_4_within(uint16_t mask, int n) {
    if (n <= 0) return 0;
    int seen = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (++seen == n) return (uint16_t)(1u << bit);
    }
    return 0;
}

int32_t tk2_v1_wmproject_atimesb_rshiftc(int16_t a, uint32_t shift, int16_t b) {
    // Shifting a 32-bit value by 32 or more is undefined, so it is answered with 0. The product
    // itself cannot overflow, as it is at most 2 to the power of 30.
    if (shift >= 32) return 0;
    return (int32_t)a * (int32_t)b >> shift;
}

int tk2_v1_wmproject_is_negative(int16_t value) { return ((uint16_t)value >> 15) & 1; }

int tk2_v1_wmproject_fill_i16table(int16_t *table, int16_t value, uint16_t count,
                                   Tk2PortFillReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    int ok = 1;
    // A null table is an error only when there is something to write.
    if (!table && count) {
        ok = 0;
    } else {
        for (uint16_t i = 0; i < count; ++i) table[i] = value;
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->value = value;
        receipt->count = count;
        receipt->missing_table = (uint8_t)(!ok);
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

int tk2_v1_wmproject_calc_vector_w_dir(int direction, int16_t forward, int16_t right, int16_t *x,
                                       int16_t *y, Tk2PortVectorMoveReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int d = direction & 3;
    // Right is the next direction clockwise. Facing 1 with forward 2 and right 1 adds 2 to x and,
    // through direction 2, 1 to y.
    const int r = (d + 1) & 3;
    if (receipt) {
        receipt->direction = (uint8_t)d;
        receipt->forward = forward;
        receipt->right = right;
    }
    if (!x || !y) {
        if (receipt) {
            receipt->missing_coordinate = 1;
            tk2_unwired_receipt_seal(receipt);
        }
        return 0;
    }
    const int16_t fdx = (int16_t)(forward * kPortVectorDx[d]);
    const int16_t rdx = (int16_t)(right * kPortVectorDx[r]);
    const int16_t fdy = (int16_t)(forward * kPortVectorDy[d]);
    const int16_t rdy = (int16_t)(right * kPortVectorDy[r]);
    const int16_t old_x = *x;
    const int16_t old_y = *y;
    *x = (int16_t)(old_x + fdx + rdx);
    *y = (int16_t)(old_y + fdy + rdy);
    if (receipt) {
        receipt->ok = 1;
        receipt->old_x = old_x;
        receipt->old_y = old_y;
        receipt->forward_dx = fdx;
        receipt->right_dx = rdx;
        receipt->forward_dy = fdy;
        receipt->right_dy = rdy;
        receipt->new_x = *x;
        receipt->new_y = *y;
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

const char *tk2_v1_wmproject_core_source_evidence() {
    // The literal has static storage, so the caller must not free it.
    return "title C DOS program, port primitives: between_value, tk2_between_value, abs, "
           "calc_square_distance, r_1fe74 (spx_v5 and dos variants), random_init, rand, rand16, "
           "randbit, randdir, calc_vector_dir, calc_vector_w_dir, compute_power_4_within, "
           "fill_i16table, pt_in_rect, offset_rect, ptr_advance, bounded byte and word access, "
           "compressed_rect_row_size, compress_rects, query_rect, atimesb_rshiftc, is_negative, "
           "alloc_temp_rect, alloc_temp_origin_rect";
}

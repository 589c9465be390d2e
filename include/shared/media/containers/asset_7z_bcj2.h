// The 7z BCJ2 branch converter for x86 code, decoding side: four input
// streams (the main bytes, the big-endian targets of CALL and of JMP and
// conditional jumps, and a range-coded stream telling which branches were
// converted) become one output of a known size.
#pragma once
#include <cstddef>
#include <cstdint>

struct Asset7zBcj2Inputs {
    const uint8_t *main;
    size_t main_size;
    const uint8_t *call;
    size_t call_size;
    const uint8_t *jump;
    size_t jump_size;
    const uint8_t *rc;
    size_t rc_size;
};

// Fills exactly out_size bytes. 1 on success; 0 when a stream runs out
// before the output is full (damaged data) or for bad arguments. Input left
// over once the output is full is ignored.
//
// The main stream may lie inside the output, ending where the output ends:
// the output then never overtakes the main bytes still to be read, as every
// converted branch adds its four operand bytes from the other streams (for
// damaged data it may, which garbles only the output).
int asset_7z_bcj2_decode(const Asset7zBcj2Inputs *in, uint8_t *out, size_t out_size);

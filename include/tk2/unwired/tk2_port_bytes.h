// Bounded byte and word access to a caller's buffer for the ported
// routines: every access is checked against the buffer's length, words are
// little-endian, and a refused access writes nothing.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

struct Tk2PortAdvanceReceipt {
    uint32_t ok;
    uint32_t position;
    int32_t delta;
    uint32_t limit;
    uint32_t result;
    uint8_t out_of_range, missing_out;
    uint32_t check;
};
// position + delta when it lies in 0..limit.
int tk2_v1_wmproject_ptr_advance(uint32_t position, int32_t delta, uint32_t limit,
                                 uint32_t *out_position, Tk2PortAdvanceReceipt *receipt);

struct Tk2PortByteAccessReceipt {
    uint32_t ok;
    uint32_t position;
    uint32_t value;  // 0 for a refused read
    uint8_t width;   // 1 or 2
    uint8_t null_buffer, out_of_range, missing_out;
    uint32_t check;
};
int tk2_v1_wmproject_write_byte(uint8_t *buffer, uint32_t length, uint32_t position, uint8_t value,
                                Tk2PortByteAccessReceipt *receipt);
int tk2_v1_wmproject_write_word(uint8_t *buffer, uint32_t length, uint32_t position,
                                uint16_t value, Tk2PortByteAccessReceipt *receipt);
int tk2_v1_wmproject_read_byte(const uint8_t *buffer, uint32_t length, uint32_t position,
                               uint8_t *out, Tk2PortByteAccessReceipt *receipt);
// Stores the same byte as read_byte; its caller reads it as signed.
int tk2_v1_wmproject_read_sbyte(const uint8_t *buffer, uint32_t length, uint32_t position,
                                uint8_t *out, Tk2PortByteAccessReceipt *receipt);
int tk2_v1_wmproject_read_word(const uint8_t *buffer, uint32_t length, uint32_t position,
                               int16_t *out, Tk2PortByteAccessReceipt *receipt);

/*
 * Steps a position within a limit and reads or writes one or two bytes of a caller's buffer,
 * refusing whatever falls outside and recording the outcome in an optional receipt. Every buffer
 * access first goes through port_access_fits, which clears the receipt and notes why an access is
 * refused. Only then is the byte or word moved, and the receipt is sealed after its last field is
 * set.
 */
#include "tk2/unwired/tk2_port_bytes.h"

#include "shared/core/gk_bytes.h"

int tk2_v1_wmproject_ptr_advance(uint32_t position, int32_t delta, uint32_t limit,
                                 uint32_t *out_position, Tk2PortAdvanceReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // The sum is taken in 64 bits, so position 0 with delta -1 gives -1 and is refused instead of
    // wrapping to 4294967295.
    const int64_t target = (int64_t)position + delta;
    // The limit itself is allowed, so a position may rest just behind the last byte.
    const int in_range = target >= 0 && target <= (int64_t)limit;
    const int ok = in_range && out_position;
    if (ok) *out_position = (uint32_t)target;
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->position = position;
        receipt->delta = delta;
        receipt->limit = limit;
        receipt->result = ok ? (uint32_t)target : 0;
        receipt->out_of_range = (uint8_t)!in_range;
        receipt->missing_out = (uint8_t)!out_position;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

namespace {

// Whether `width` bytes at `position` lie inside the buffer; fills the
// refusal into the receipt.
int port_access_fits(const void *buffer, uint32_t length, uint32_t position, uint8_t width,
                Tk2PortByteAccessReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // Widened so that position 4294967295 with width 2 cannot wrap to 1. With length 4 a word fits
    // at 2 but not at 3.
    const int fits = (uint64_t)position + width <= length;
    if (receipt) {
        receipt->position = position;
        receipt->width = width;
        receipt->null_buffer = (uint8_t)!buffer;
        receipt->out_of_range = (uint8_t)!fits;
    }
    return buffer && fits;
}

// Finishes a read: a refused one reports the value 0, whatever the caller passed.
int port_access_done(int ok, uint32_t value, Tk2PortByteAccessReceipt *receipt) {
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->value = ok ? value : 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

int port_read_one(const uint8_t *buffer, uint32_t length, uint32_t position, uint8_t *out,
             Tk2PortByteAccessReceipt *receipt) {
    int ok = port_access_fits(buffer, length, position, 1, receipt);
    // Tested after the range check so that the receipt can show both reasons at once.
    if (!out) {
        ok = 0;
        if (receipt) receipt->missing_out = 1;
    }
    if (ok) *out = buffer[position];
    return port_access_done(ok, ok ? buffer[position] : 0, receipt);
}

}  // namespace

int tk2_v1_wmproject_write_byte(uint8_t *buffer, uint32_t length, uint32_t position, uint8_t value,
                                Tk2PortByteAccessReceipt *receipt) {
    const int ok = port_access_fits(buffer, length, position, 1, receipt);
    if (ok) buffer[position] = value;
    // A refused write still reports the value it was asked to store.
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->value = value;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

int tk2_v1_wmproject_write_word(uint8_t *buffer, uint32_t length, uint32_t position,
                                uint16_t value, Tk2PortByteAccessReceipt *receipt) {
    const int ok = port_access_fits(buffer, length, position, 2, receipt);
    // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
    if (ok) gk_put_le16(buffer + position, value);
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->value = value;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

int tk2_v1_wmproject_read_byte(const uint8_t *buffer, uint32_t length, uint32_t position,
                               uint8_t *out, Tk2PortByteAccessReceipt *receipt) {
    return port_read_one(buffer, length, position, out, receipt);
}

// The byte is handed over as raw bits: 0xFF arrives as 255, and the caller does any signed
// conversion.
int tk2_v1_wmproject_read_sbyte(const uint8_t *buffer, uint32_t length, uint32_t position,
                                uint8_t *out, Tk2PortByteAccessReceipt *receipt) {
    return port_read_one(buffer, length, position, out, receipt);
}

int tk2_v1_wmproject_read_word(const uint8_t *buffer, uint32_t length, uint32_t position,
                               int16_t *out, Tk2PortByteAccessReceipt *receipt) {
    int ok = port_access_fits(buffer, length, position, 2, receipt);
    if (!out) {
        ok = 0;
        if (receipt) receipt->missing_out = 1;
    }
    // The receipt gets the unsigned word while the caller gets the signed one: bytes FF FF give
    // 65535 and -1.
    const uint16_t word = ok ? gk_le16(buffer + position) : 0;
    if (ok) *out = (int16_t)word;
    return port_access_done(ok, word, receipt);
}

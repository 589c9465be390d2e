// The SUPPRESS bit stream of title C's original saved games, read side: a
// value is stored as only the bits its mask selects, mask bytes in order and
// within a byte from bit 7 down, taking stream bits most significant first.
// The least the save masks need; the saved-game codec builds on it.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2SuppressReader {
    const uint8_t *data;
    size_t size;
    size_t position;    // the next stream byte to load
    uint8_t bit_byte;   // the byte being read
    uint8_t bits_left;  // its bits not yet taken
};

Tk2SuppressReader *tk2_suppress_reader_init(Tk2SuppressReader *reader, const uint8_t *data,
                                            size_t size);
// Sets the `length` output bytes to 0x00 (fill 0) or 0xFF, then takes a
// stream bit into every set mask bit. 0, or -1 for a null argument or a
// stream that runs out (the output then holds what was read).
int tk2_suppress_reader_read(Tk2SuppressReader *reader, const uint8_t *mask, size_t length,
                             uint8_t *out, int fill);
// The same without the fill: bits the mask leaves clear keep their value.
int tk2_suppress_reader_read_preserve(Tk2SuppressReader *reader, const uint8_t *mask, size_t length,
                                      uint8_t *out);
// The next stored bit into `bit` (0 or 1); 0, or -1 at the end of the stream.
int tk2_suppress_reader_read_bit(Tk2SuppressReader *reader, int *bit);

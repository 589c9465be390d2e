/*
 * Reads a packed bit stream, highest bit first, and puts each bit where the mask has a set bit.
 * The reader keeps its partly used byte between calls, so successive reads continue at the next
 * bit, and it borrows the data, which must outlive it.
 */
#include "tk2/data/tk2_suppress_reader.h"

#include <cstring>

Tk2SuppressReader *tk2_suppress_reader_init(Tk2SuppressReader *reader, const uint8_t *data,
                                            size_t size) {
    if (!reader) return nullptr;
    reader->data = data;
    reader->size = data ? size : 0;
    reader->position = 0;
    reader->bit_byte = 0;
    reader->bits_left = 0;
    return reader;
}

int tk2_suppress_reader_read_preserve(Tk2SuppressReader *reader, const uint8_t *mask, size_t length,
                                      uint8_t *out) {
    if (!reader || !mask || !out || (!reader->data && length)) return -1;
    for (size_t i = 0; i < length; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            if (!(mask[i] >> bit & 1)) continue;
            if (reader->bits_left == 0) {
                // Running out midway leaves the bits already placed in out and the reader
                // advanced.
                if (reader->position >= reader->size) return -1;
                reader->bit_byte = reader->data[reader->position++];
                reader->bits_left = 8;
            }
            // A byte of 0xCD therefore yields 1, 1, 0, 0 first.
            --reader->bits_left;
            const uint8_t v = (uint8_t)(reader->bit_byte >> reader->bits_left & 1);
            // Replaces just this bit; positions with a clear mask bit keep what out held.
            out[i] = (uint8_t)((out[i] & ~(1u << bit)) | (unsigned)v << bit);
        }
    }
    return 0;
}

int tk2_suppress_reader_read(Tk2SuppressReader *reader, const uint8_t *mask, size_t length,
                             uint8_t *out, int fill) {
    if (!reader || !mask || !out) return -1;
    std::memset(out, fill ? 0xFF : 0x00, length);
    return tk2_suppress_reader_read_preserve(reader, mask, length, out);
}

int tk2_suppress_reader_read_bit(Tk2SuppressReader *reader, int *bit) {
    if (!reader || !bit) return -1;
    uint8_t out = 0;
    const uint8_t mask = 0x01;
    if (tk2_suppress_reader_read_preserve(reader, &mask, 1, &out) != 0) return -1;
    *bit = out & 1;
    return 0;
}

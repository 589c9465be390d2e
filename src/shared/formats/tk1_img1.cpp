/*
 * Expands a stream of 4-bit commands into a canvas that holds one byte per pixel. A cursor hands
 * out the nibbles in order, high half first, and the decode loop takes an opcode, a value nibble
 * and then any count digits or literal pixels until width * height pixels are passed. With delta
 * set, skip commands leave pixels as they are, so the canvas must already hold the earlier
 * picture. An error return can leave the canvas partly written.
 */
#include "shared/formats/tk1_img1.h"

namespace {

struct Nibbles {
    const uint8_t *bytes;
    size_t count;
    size_t at;
    bool take(uint32_t *v) {
        if (at >= count) return false;
        const uint8_t b = bytes[at / 2];
        *v = (at & 1) ? (uint32_t)(b & 15) : (uint32_t)(b >> 4);
        ++at;
        return true;
    }
    bool number(int digits, uint32_t *v) {
        *v = 0;
        for (int i = 0; i < digits; ++i) {
            uint32_t d = 0;
            if (!take(&d)) return false;
            *v = (*v << 4) | d;
        }
        return true;
    }
};

}  // namespace

int tk1_img1_decode(const uint8_t *stream, size_t nibbles, uint8_t *canvas, uint32_t width, uint32_t height,
                    int delta) {
    if (!stream || !canvas || width == 0 || height == 0) return TK1_IMG1_ARGUMENT;
    const uint32_t total = width * height;
    Nibbles in{stream, nibbles, 0};
    uint32_t pos = 0;
    while (pos < total) {
        uint32_t op = 0, v = 0, n = 0;
        // Running out between two commands gives SHORT; running out inside one gives OVERRUN.
        if (!in.take(&op)) return TK1_IMG1_SHORT;
        if (!in.take(&v)) return TK1_IMG1_OVERRUN;
        const uint32_t left = total - pos;
        switch (op) {
            case 8:
            case 12:
                if (!in.number(op == 8 ? 2 : 4, &n)) return TK1_IMG1_OVERRUN;
                [[fallthrough]];
            case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: {
                const uint32_t count = op < 8 ? op + 1 : n + 1;
                if (count > left) return TK1_IMG1_OVERRUN;
                for (uint32_t i = 0; i < count; ++i) canvas[pos++] = (uint8_t)v;
                break;
            }
            case 9:
            case 13: {
                if (!in.number(op == 9 ? 2 : 4, &n)) return TK1_IMG1_OVERRUN;
                if (n + 1 > left) return TK1_IMG1_OVERRUN;
                uint32_t literal = n + 1;
                // Keeps each command a whole number of bytes: n = 4 means 5 pixels, v and then 4
                // nibbles, while n = 5 means 6 pixels, all from the stream with v unused.
                if ((n & 1) == 0) {
                    canvas[pos++] = (uint8_t)v;
                    literal = n;
                }
                for (uint32_t i = 0; i < literal; ++i) {
                    uint32_t c = 0;
                    if (!in.take(&c)) return TK1_IMG1_OVERRUN;
                    canvas[pos++] = (uint8_t)c;
                }
                break;
            }
            case 10:
            case 14: {
                if (!delta) return TK1_IMG1_SKIP_IN_BASE;
                uint32_t count = v + 1;
                if (op == 14) {
                    // Skip lengths for 14: v = 0 to 12 gives 17 to 29, 13 gives 1 to 256, 14 gives
                    // 257 to 512, 15 gives 1 to 65,536.
                    if (v <= 12) {
                        count = v + 17;
                    } else {
                        if (!in.number(v == 15 ? 4 : 2, &n)) return TK1_IMG1_OVERRUN;
                        count = v == 14 ? n + 257 : n + 1;
                    }
                }
                if (count > left) return TK1_IMG1_OVERRUN;
                pos += count;
                break;
            }
            default: {  // 11, 15
                if (!in.number(op == 11 ? 2 : 4, &n)) return TK1_IMG1_OVERRUN;
                // The command covers n + 1 copied pixels plus one of colour v, and needs a full
                // row above to copy from.
                if (n + 2 > left || pos < width) return TK1_IMG1_OVERRUN;
                for (uint32_t i = 0; i <= n; ++i, ++pos) canvas[pos] = canvas[pos - width];
                canvas[pos++] = (uint8_t)v;
                break;
            }
        }
    }
    return TK1_IMG1_OK;
}

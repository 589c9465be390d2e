// IMG1, the frame code of title A's PC title animation and of the FM Towns
// animations: a stream of 4-bit nibbles, high nibble of each byte first.
// Every command starts with an opcode nibble and a colour (or parameter)
// nibble v; counts that follow are a byte (two nibbles) or a word (four),
// most significant first. Pixels are placed row by row.
//
//   0-7   run of colour v, opcode + 1 pixels
//   8     byte n: run of colour v, n + 1 pixels
//   9     byte n: literal, n + 1 pixels: n odd, n + 1 nibbles follow; n even,
//         one pixel of colour v, then n nibbles
//   10    skip v + 1 pixels (the canvas keeps them; delta frames only)
//   11    byte n: copy n + 1 pixels from the row above, then one of colour v
//   12    word n: run, as 8        13  word n: literal, as 9
//   14    skip (delta frames only): v 0-12 v + 17 pixels; v 13 byte n, n + 1;
//         v 14 byte n, n + 257; v 15 word n, n + 1
//   15    word n: copy, as 11
//
// Read byte-wise (opcode in the high nibble of a byte) the same code is the
// FM Towns animation codec: every command then starts on a byte.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_IMG1_OK = 1,
    TK1_IMG1_OVERRUN = -1,       // a command passes the canvas or the stream
    TK1_IMG1_SKIP_IN_BASE = -2,  // a skip in a frame that is not a delta
    TK1_IMG1_SHORT = -3,         // the stream ended before the canvas was full
    TK1_IMG1_ARGUMENT = -4,
};

// Decodes `nibbles` nibbles of `stream` onto a width x height canvas of one
// byte a pixel (which keeps its pixels where the frame skips). A copy from
// the row above in the first row counts as an overrun.
int tk1_img1_decode(const uint8_t *stream, size_t nibbles, uint8_t *canvas, uint32_t width, uint32_t height,
                    int delta);

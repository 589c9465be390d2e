// Rectangles of the ported routines: the inside test, the offset between
// two rectangles, the four-slot ring of temporary rectangles and the
// compressed rectangle table with its lookup.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

struct Tk2PortRect {
    int16_t x, y, width, height;
};

struct Tk2PortPointReceipt {
    uint32_t ok;
    Tk2PortRect rect;
    int16_t x, y;
    uint8_t inside, missing_rect;
    uint32_t check;
};
// x <= px <= x + width - 1 and likewise for y, the bounds in 16 bits.
int tk2_v1_wmproject_pt_in_rect(const Tk2PortRect *rect, int16_t x, int16_t y,
                                Tk2PortPointReceipt *receipt);

struct Tk2PortOffsetRectReceipt {
    uint32_t ok;
    Tk2PortRect a, b, out;
    uint8_t missing;
    uint32_t check;
};
// out = (b.x - a.x, b.y - a.y, b.width, b.height).
int tk2_v1_wmproject_offset_rect(const Tk2PortRect *a, const Tk2PortRect *b, Tk2PortRect *out,
                                 Tk2PortOffsetRectReceipt *receipt);

// Four slots handed out in turn; the fifth request reuses slot 0.
struct Tk2PortTempRectRing {
    Tk2PortRect slots[4];
    uint8_t next;  // 0-3
};
void tk2_v1_wmproject_temp_rect_ring_init(Tk2PortTempRectRing *ring);

// The check value of this receipt mixes whole values, not bytes: FNV-1a's
// step over slot, next slot, x, y, width and height (each as an unsigned
// 16-bit value), 0 or 1 stored as 1.
struct Tk2PortTempRectReceipt {
    uint32_t ok;
    uint8_t slot, next_slot;
    Tk2PortRect rect;
    uint8_t missing_ring, bad_index;
    uint32_t check;
};
int tk2_v1_wmproject_alloc_temp_rect(Tk2PortTempRectRing *ring, int16_t x, int16_t y,
                                     int16_t width, int16_t height,
                                     Tk2PortTempRectReceipt *receipt);
int tk2_v1_wmproject_alloc_temp_origin_rect(Tk2PortTempRectRing *ring, int16_t width,
                                            int16_t height, Tk2PortTempRectReceipt *receipt);

// The compressed rectangle table. Flags of a range:
inline constexpr uint8_t TK2_RECT_COMMON_Y = 0x01;    // y stored once, a word before the entries
inline constexpr uint8_t TK2_RECT_COMMON_X = 0x02;    // x kept in the range's common-x byte
inline constexpr uint8_t TK2_RECT_BYTE_XY = 0x04;     // x and y as unsigned bytes
inline constexpr uint8_t TK2_RECT_SBYTE_SIZE = 0x08;  // width and height as signed bytes
inline constexpr uint8_t TK2_RECT_UBYTE_SIZE = 0x10;  // width and height as unsigned bytes
inline constexpr int TK2_RECT_RANGE_LIMIT = 64;
inline constexpr uint32_t TK2_RECT_DATA_SIZE = 8192;
inline constexpr uint16_t TK2_RECT_SOURCE_MARKER = 0xFC0D;

struct Tk2PortRectRange {
    int16_t next;  // index of the following range, -1 for the last
    uint16_t first, last;
    uint8_t flags;
    uint8_t common_x;
    uint32_t data_offset, data_size;
};
struct Tk2PortRectTable {
    Tk2PortRectRange ranges[TK2_RECT_RANGE_LIMIT];
    uint8_t data[TK2_RECT_DATA_SIZE];
    uint16_t range_count;
    uint32_t data_used;
};

// The bytes one entry takes under a flags byte.
uint32_t tk2_v1_wmproject_compressed_rect_row_size(uint8_t flags);

struct Tk2PortCompressReceipt {
    uint32_t ok;
    uint16_t source_ranges;  // R of the source
    uint16_t range_count;
    uint32_t words_consumed;
    uint32_t data_used;
    uint16_t failed_range;  // the range being compressed when it failed
    uint8_t missing, bad_header, reversed_range, source_overrun, data_overrun, size_mismatch;
    uint32_t check;  // the ranges' running digest, continued over range count and bytes used
};
// Compresses a source list (marker 0xFC0D, range count R, R pairs of first
// and last id, then x, y, width, height per id) into the table; 1 when the
// whole list went in. A failure leaves the ranges written before it.
int tk2_v1_wmproject_compress_rects(const uint16_t *words, size_t word_count,
                                    Tk2PortRectTable *table, Tk2PortCompressReceipt *receipt);

struct Tk2PortQueryRectReceipt {
    uint32_t ok;
    uint16_t id;
    uint16_t range;
    uint8_t flags;
    Tk2PortRect rect;
    uint8_t missing, zero_id, not_listed, beyond_data;
    uint32_t check;
};
// The rectangle of an id from the first range that holds it.
int tk2_v1_wmproject_query_rect(const Tk2PortRectTable *table, uint16_t id, Tk2PortRect *out,
                                Tk2PortQueryRectReceipt *receipt);

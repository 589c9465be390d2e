// Title A's legacy-layout graphics files (Amiga, FM Towns, Apple IIGS: item
// count 575, the size table twice, then the items from offset 2,302) and
// its Atari ST graphics file (item count 563, stored and expanded sizes,
// items from offset 2,254, big-endian, compressed items in title B's
// graphics LZW code): finding and reading items raw.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK1_LEGACY_GRAPHICS_ITEMS = 575;
inline constexpr int TK1_ATARI_ST_GRAPHICS_ITEMS = 563;

// 1 when the bytes have the legacy layout in the given byte order (count
// 575, twin tables equal, every size fitting, exact total).
int tk1_v1_legacy_graphics_probe(const uint8_t *bytes, size_t size, int big_endian);

// Copies item 0-574 of a valid file when it is at least 4 bytes and fits the
// capacity; 1 on success. *out_length is set to 0 first; without it nothing
// happens.
int tk1_v1_legacy_graphics_read_raw(const uint8_t *bytes, size_t size, int big_endian, int item,
                                    uint8_t *out, size_t capacity, size_t *out_length);

// The opened Atari ST index; refers to the caller's bytes, owns nothing.
struct Tk1AtariStGraphics {
    const uint8_t *bytes;
    size_t size;
    uint16_t stored_sizes[TK1_ATARI_ST_GRAPHICS_ITEMS];
    uint16_t expanded_sizes[TK1_ATARI_ST_GRAPHICS_ITEMS];
    uint64_t offsets[TK1_ATARI_ST_GRAPHICS_ITEMS];
};

// 1 when the layout checks pass (count 563, every stored size fitting, exact
// total) and the index is filled.
int tk1_v1_atari_st_graphics_open(const uint8_t *bytes, size_t size, Tk1AtariStGraphics *st);

// Item 0-562: a plain item is copied, a compressed one LZW-decoded, which
// must give exactly the expanded size. Returns the expanded size, 0 on any
// failure (also when the expanded size does not fit the capacity).
size_t tk1_v1_atari_st_graphics_read(const Tk1AtariStGraphics *st, int item, uint8_t *out,
                                     size_t capacity);

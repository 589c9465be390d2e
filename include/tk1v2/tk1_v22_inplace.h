// Title A's V2.2 in-place drawing: after the dungeon view has drawn a frame,
// the floor, pit and teleporter-field squares in front of the party get
// finished art from a prebuilt cache file, "v22_inplace_cache.bin", scaled
// into the square's rectangle of the indexed frame as 6-bit colour indices.
//
// The cache file (little-endian): "GKV22C" and two zero bytes, version 1,
// the entry count (at most 256), 16 bytes not read, then the entry table and
// the pixel data. An entry of the 40-byte layout holds (from byte 4) the
// FNV-1a of its category name and of its asset id, width, height, byte size
// and the data offset from the end of the table; the 32-byte layout holds
// the same from byte 0 with the offset from the start of the file. Pixels
// are 32-bit values, byte 0 red, 1 green, 2 blue; 0 is transparent.
//
// One process-wide state that owns the file's bytes from a successful start
// to shutdown. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1v2/tk1_v2_viewport.h"  // Tk1V2Rect

enum : int32_t {
    M11_V22_INPLACE_MAX_BITMAPS = 256,
    M11_V22_INPLACE_MAX_SIDE = 4096,
    M11_V22_INPLACE_HEADER_SIZE = 32,
    M11_V22_INPLACE_ENTRY_40 = 40,
    M11_V22_INPLACE_ENTRY_32 = 32,
};

#define M11_V22_INPLACE_MAX_FILE_BYTES ((size_t)67108864)

struct M11V22CacheKey {
    uint32_t category_hash;
    uint32_t id_hash;
};

struct M11V22CacheBitmap {
    uint32_t category_hash;
    uint32_t id_hash;
    uint32_t width;
    uint32_t height;
    uint32_t byte_size;
    uint64_t data_offset;   // from the start of the file
    const uint8_t *pixels;  // inside the file's bytes
};

// Reads the entries of a cache file held in memory (magic, version and count
// checked). The 40-byte layout is read with the keys (the j-th key names the
// j-th entry; without keys that layout is refused); when it yields no bitmap
// the 32-byte layout is read with the entries' own hashes. An entry counts
// when both hashes are non-zero, width and height are 1-4096, its byte size
// holds width x height pixels, and its data lies inside the file. Returns
// the number of bitmaps (0 when none).
int32_t m11_v22_inplace_parse_cache(const uint8_t *bytes, size_t size, const M11V22CacheKey *keys,
                                    int32_t key_count, M11V22CacheBitmap *bitmaps,
                                    int32_t capacity);

// Starts the drawing: 1 when active (also when it already was). Needs a
// finished-real, promoted pack, then reads the cache file from the modern
// asset root (or "$HOME/.glimmerak/assets/tk1/modern", "." without HOME)
// with the manifest's ids beside it as the entries' keys.
int m11_v22_inplace_draw_init(void);
void m11_v22_inplace_draw_shutdown(void);
int m11_v22_inplace_draw_active(void);
// The square's rectangle in the frame the dungeon view hands over (depth 1-3,
// lateral -1..1); 0 otherwise.
int m11_v22_cell_rect(int32_t depth, int32_t lateral, Tk1V2Rect *out);
// "floor_plain_hero_01", "floor_pit_hero_01" or "field_teleporter_hero_01"
// for an active cached floor, pit or field cell; null otherwise.
const char *m11_v22_inplace_get_cell_asset_id(int32_t depth, int32_t lateral);
const uint8_t *m11_v22_inplace_get_cell_bitmap(int32_t depth, int32_t lateral, int32_t *width,
                                               int32_t *height);
// Scales every cell's bitmap into its clipped rectangle; returns the number
// of cells drawn.
int32_t m11_v22_inplace_render_pass(uint8_t *frame, int32_t width, int32_t height);
const char *m11_v22_inplace_draw_source_evidence(void);

/*
 * Turns a bound capture's VRAM into tiles and draws them as 8-bit pictures. Populating walks a
 * rectangle of map words and fills the tile set and the cell-to-tile index; both drawing routines
 * take their background from those, so populate has to run first. The full screen composes
 * background and sprites into a 16-bit colour frame, then converts it to pixels that index a list
 * of the colours in use. Tile entries point into the capture's VRAM, which must stay in place
 * while they are used.
 */
#include "veskar/view/veskar_v1_vram_trace_replay.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

enum : int {
    k_vram_words = 32768,
    k_vram_tiles = 2032,  // tiles at or above this number reach the top of VRAM
    k_bat_cells = VESKAR_VP_BAT_CELLS,
    k_sat_entries = 64,
    k_line_slots = 16,
    k_sprite_base_limit = 32720,  // the last plane word must stay inside VRAM
    k_reg_bxr = 0,
    k_reg_byr = 1,
    k_reg_cr = 5,
};

uint16_t vram_word(const VeskarVp *vp, int word) { return gk_le16(vp->vram + 2 * word); }

bool capture_ready(const VeskarVp *vp) { return vp && vp->capture_loaded && vp->vram; }

void clear_tiles(VeskarVp *vp) {
    std::memset(vp->tile_set.tiles, 0, sizeof vp->tile_set.tiles);
    vp->tile_set.tile_count = 0;
    for (int16_t &a : vp->bat_atlas_index) a = -1;
}

const uint8_t *atlas_tile(const VeskarVp *vp, int cell, int *group) {
    const int idx = vp->bat_atlas_index[cell];
    // A cell without a tile gives null and leaves the group unset, so callers have to skip it.
    if (idx < 0 || idx >= vp->tile_set.tile_count) return nullptr;
    const VkrTileEntry &t = vp->tile_set.tiles[idx];
    *group = t.palette_group;
    return t.data;
}

struct Slot {
    uint16_t attributes;
    int cell;
    int palette;  // group x 16
    int x;
    int row;
};

}  // namespace

void vkr_decode_tile_row(uint8_t out[8], const uint8_t *planes, int format) {
    if (!out) return;
    if (!planes || (format != 4 && format != 2)) {
        std::memset(out, 0, 8);
        return;
    }
    for (int p = 0; p < 8; ++p) {
        const int bit = 7 - p;
        // Bit 7 is the leftmost pixel, and each plane adds one bit of the value: planes 0x80,
        // 0x80, 0x00, 0x80 give pixel 0 the value 1 + 2 + 8 = 11.
        int v = ((planes[0] >> bit) & 1) | (((planes[1] >> bit) & 1) << 1);
        if (format == 4) v |= (((planes[2] >> bit) & 1) << 2) | (((planes[3] >> bit) & 1) << 3);
        out[p] = (uint8_t)v;
    }
}

void vkr_decode_tile(uint8_t out[64], const uint8_t *data, int format) {
    if (!out || !data || (format != 4 && format != 2)) return;
    for (int r = 0; r < 8; ++r) {
        // Planes 0 and 1 alternate in the first 16 bytes, planes 2 and 3 in the next 16, so row 3
        // takes bytes 6, 7, 22 and 23. A 2-plane tile has no second half to read.
        const uint8_t planes[4] = {data[2 * r], data[2 * r + 1],
                                   format == 4 ? data[16 + 2 * r] : (uint8_t)0,
                                   format == 4 ? data[17 + 2 * r] : (uint8_t)0};
        vkr_decode_tile_row(out + 8 * r, planes, format);
    }
}

// Cells are read as consecutive words with width as the row length, and the index is filled from 0
// whatever first is. Returns the number of distinct tiles, 0 when no cell is usable, or -1 for a
// bad rectangle or a full tile set; in the last case the entries made so far remain.
int veskar_v1_vram_trace_populate_tiles(VeskarVp *vp, int first, int width, int height) {
    if (!capture_ready(vp)) return -1;
    if (first < 0 || first >= k_bat_cells || width < 1 || width > 64 || height < 1 ||
        height > 64 || first + width * height > k_bat_cells) {
        return -1;
    }
    clear_tiles(vp);
    // Tile-set index of each (tile number, palette group) pair already loaded.
    static int16_t loaded[k_vram_tiles * 16];
    // The table is static and still holds the previous call's indices, so it has to be reset, and
    // two calls must not overlap.
    for (int16_t &l : loaded) l = -1;
    uint32_t groups = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int cell = r * width + c;
            const uint16_t entry = vram_word(vp, first + cell);
            const int tile = entry & 0xFFF, group = entry >> 12;
            if (tile >= k_vram_tiles) continue;
            // Entry 0x3105 is tile 0x105 (261) with group 3, so its slot is 261 * 16 + 3 = 4179.
            // The same tile under another group gets its own tile-set entry, because the group is
            // stored per entry.
            int16_t &slot = loaded[tile * 16 + group];
            if (slot < 0) {
                VkrTileSet &set = vp->tile_set;
                if (set.tile_count >= VKR_TILE_ENTRIES) return -1;
                VkrTileEntry &t = set.tiles[set.tile_count];
                t.data = vp->vram + (size_t)tile * 32;
                t.format = 4;
                t.palette_group = group;
                t.source_tile = tile;
                t.reserved = 0;
                t.label = "vram_trace";
                slot = (int16_t)set.tile_count++;
            }
            vp->bat_atlas_index[cell] = slot;
            groups |= 1u << group;
        }
    }
    if (vp->tile_set.tile_count == 0) return 0;
    if (vp->vce) {
        bool verified = true;
        for (int g = 0; g < 16 && verified; ++g) {
            if (!(groups & (1u << g))) continue;
            for (int i = 0; i < 16; ++i) {
                const int e = g * 16 + i;
                if (gk_le16(vp->vce + 2 * e) != vp->tile_set.palette[e].vce) {
                    verified = false;
                    break;
                }
            }
        }
        vp->palette_relation_verified = verified ? 1 : 0;
        vp->palette_groups_used = groups;
    }
    return vp->tile_set.tile_count;
}

int veskar_v1_vram_trace_render_bat_preview(VeskarVp *vp, int first, int columns, int rows,
                                            int x, int y) {
    if (!capture_ready(vp) || !vp->pixels) return -1;
    // The last cell must stay in the 64 by 32 map: 32 columns and 28 rows from 0 end at 27 * 64 +
    // 31 = 1759. Rows are 64 cells apart in the index, so they line up only when it was populated
    // with a width of 64.
    if (first < 0 || first > 2047 || columns < 1 || columns > 64 || rows < 1 || rows > 32 ||
        first + (rows - 1) * 64 + columns - 1 > 2047 || x < 0 || y < 0 ||
        x + 8 * columns > vp->width || y + 8 * rows > vp->height) {
        return -1;
    }
    int drawn = 0;
    uint8_t tile[64];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int group = 0;
            const uint8_t *data = atlas_tile(vp, first + r * 64 + c, &group);
            if (!data) continue;
            vkr_decode_tile(tile, data, 4);
            for (int ty = 0; ty < 8; ++ty) {
                uint8_t *out = vp->pixels + (size_t)(y + 8 * r + ty) * vp->pitch + x + 8 * c;
                for (int tx = 0; tx < 8; ++tx) {
                    const int v = tile[ty * 8 + tx];
                    // Value 0 is colour 0 in every group, so it gets no offset: value 5 in group 3
                    // becomes 53, value 0 stays 0.
                    out[tx] = (uint8_t)(v ? group * 16 + v : 0);
                }
            }
            ++drawn;
        }
    }
    return drawn;
}

int veskar_v1_vram_trace_bat_atlas_index(const VeskarVp *vp, int cell) {
    if (!vp || !vp->capture_loaded || cell < 0 || cell >= k_bat_cells) return -1;
    return vp->bat_atlas_index[cell];
}

int veskar_v1_vram_trace_palette_relation_verified(const VeskarVp *vp) {
    return vp && vp->capture_loaded && vp->palette_relation_verified && vp->palette_groups_used
               ? 1
               : 0;
}

int veskar_v1_vram_trace_render_authenticated_screen(VeskarVp *vp) {
    if (!capture_ready(vp) || !vp->pixels) return -1;
    if (!vp->vdc_state_loaded) {
        if (vp->width >= 256 && vp->height >= 224) {
            return veskar_v1_vram_trace_render_bat_preview(vp, 0, 32, 28, 0, 0);
        }
        return -1;
    }
    const int bw = vp->bat_width, bh = vp->bat_height;
    const int sw = vp->screen_width, sh = vp->screen_height;
    if (!bw || !bh || sw > vp->width || sh > vp->height || !vp->sprite_table_loaded ||
        !vp->sprite_table) {
        return -1;
    }
    // The screen size is fixed while a capture is bound, so the colour
    // frame is allocated once and kept until the capture is unloaded.
    if (!vp->colour_frame) {
        vp->colour_frame = (uint16_t *)std::calloc((size_t)sw * (size_t)sh, sizeof(uint16_t));
        if (!vp->colour_frame) return -1;
    }
    uint16_t *frame = vp->colour_frame;
    std::memset(vp->pixels, 0, (size_t)vp->height * (size_t)vp->pitch);
    std::memset(frame, 0, (size_t)sw * (size_t)sh * sizeof(uint16_t));
    const int bxr = vp->vdc_registers[k_reg_bxr], byr = vp->vdc_registers[k_reg_byr];
    const int cr = vp->vdc_registers[k_reg_cr];

    int resolved = 0;
    if (cr & 0x80) {
        for (int y = 0; y < sh; ++y) {
            const int py = (byr + y) & (bh * 8 - 1);
            const uint8_t *row_data = nullptr;  // the tile whose row `row` holds
            uint8_t row[8];
            for (int x = 0; x < sw; ++x) {
                const int col = ((bxr + x) >> 3) & (bw - 1);
                int group = 0;
                const uint8_t *data = atlas_tile(vp, col + bw * (py >> 3), &group);
                if (!data) continue;
                const int ty = py & 7, tx = (bxr + x) & 7;
                // Neighbouring pixels share a tile row: decode it once for them.
                if (data != row_data) {
                    const uint8_t planes[4] = {data[2 * ty], data[2 * ty + 1],
                                               data[16 + 2 * ty], data[17 + 2 * ty]};
                    vkr_decode_tile_row(row, planes, 4);
                    // Entries that differ only in group share one data pointer, yet the kept row
                    // stays right because the group is added per pixel below.
                    row_data = data;
                }
                const int v = row[tx];
                frame[y * sw + x] = (uint16_t)(v ? group * 16 + v : 0);
                // Counts background pixels that had a tile, colour 0 included; sprites add nothing
                // to the return value.
                ++resolved;
            }
        }
    }

    if (cr & 0x40) {
        static const int k_heights[4] = {16, 32, 64, 64};
        for (int y = 0; y < sh; ++y) {
            Slot slots[k_line_slots];
            int n = 0;
            // A line takes at most 16 slots in table order and a wide sprite uses two, so later
            // sprites on a crowded line are dropped, and a wide one reaching the last slot loses
            // its right half.
            for (int e = 0; e < k_sat_entries && n < k_line_slots; ++e) {
                const uint8_t *s = vp->sprite_table + 8 * e;
                const int top = (gk_le16(s) & 0x3FF) - 64;
                const uint16_t attr = gk_le16(s + 6);
                const int height = k_heights[(attr >> 12) & 3];
                if (y < top || y >= top + height) continue;
                const int row = (attr & 0x8000) ? height - 1 - (y - top) : y - top;
                const bool wide = (attr & 0x100) != 0, hflip = (attr & 0x800) != 0;
                // The bits that pick a cell inside a larger sprite are cleared, then filled from
                // the row and the half. Pattern 0x2E, 64 high and wide, gives 23, masked to 16;
                // row 40 adds 4, so the left cell is 20 and the right one 21.
                int mask = 0x3FF;
                if (height == 32) mask &= ~2;
                if (height == 64) mask &= ~6;
                if (wide) mask &= ~1;
                const int cell = (((gk_le16(s + 4) >> 1) & mask & 0x3FF) | ((row >> 3) & 6));
                const int x = (gk_le16(s + 2) & 0x3FF) - 32;
                const int flip = (wide && hflip) ? 1 : 0;
                slots[n++] = {attr, cell ^ flip, (attr & 15) * 16, x, row & 15};
                if (wide && n < k_line_slots) {
                    slots[n++] = {attr, (cell | 1) ^ flip, (attr & 15) * 16, x + 16, row & 15};
                }
            }
            // Drawn from the last collected to the first, so lower-numbered
            // sprites land on top where they may draw at all.
            for (int i = n - 1; i >= 0; --i) {
                const Slot &sl = slots[i];
                const int base = sl.cell * 64 + sl.row;
                // A cell is four planes of 16 words. Cell 511, row 15 starts at 32719 and its last
                // plane word is 32767, the end of VRAM; a higher base would read past it.
                if (base >= k_sprite_base_limit) continue;
                const uint16_t planes[4] = {vram_word(vp, base), vram_word(vp, base + 16),
                                            vram_word(vp, base + 32), vram_word(vp, base + 48)};
                const bool hflip = (sl.attributes & 0x800) != 0;
                const bool over = (sl.attributes & 0x80) != 0;
                for (int p = 0; p < 16; ++p) {
                    const int col = sl.x + p;
                    if (col < 0 || col >= sw) continue;
                    const int bit = hflip ? p : 15 - p;
                    int v = 0;
                    for (int k = 0; k < 4; ++k) v |= ((planes[k] >> bit) & 1) << k;
                    if (!v) continue;
                    uint16_t &dst = frame[y * sw + col];
                    // The low four bits tell a filled pixel from an empty one, whether background
                    // or an earlier-drawn sprite filled it; without attribute 0x80 the sprite
                    // gives way to either.
                    if ((dst & 15) != 0 && !over) continue;
                    dst = (uint16_t)(v + sl.palette + 256);
                }
            }
        }
    }

    // Every colour-frame value is below 512 (a sprite's is at most
    // 15 + 240 + 256), so a position table replaces the search of the list.
    int16_t position[512];
    for (int16_t &p : position) p = -1;
    vp->colour_count = 0;
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const uint16_t value = frame[y * sw + x] & 511;
            if (position[value] < 0) {
                // Indices are handed out in order of first appearance, so pixel values have
                // meaning only together with colour_list. Too many colours ends in -1 with the
                // picture partly converted.
                if (vp->colour_count >= VESKAR_VP_COLOUR_LIST) return -1;
                position[value] = (int16_t)vp->colour_count;
                vp->colour_list[vp->colour_count++] = value;
            }
            vp->pixels[(size_t)y * vp->pitch + x] = (uint8_t)position[value];
        }
    }
    return resolved;
}

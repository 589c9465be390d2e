// Rebuilding title D's screen from a bound capture of the console's video
// state held in the viewport: the background map through the scroll
// registers, up to 16 sprites a line from the sprite table, and the 9-bit
// palette indices reduced to an 8-bit frame and a list of at most 256
// colours.
#pragma once
#include <cstdint>

#include "veskar/view/veskar_vp.h"

// Loads the background map's distinct (tile, palette group) pairs from VRAM
// as 4-bit tiles and fills the map's atlas index. The number of distinct
// tiles, or -1 for no capture, a map outside 4,096 cells or a full tile set.
int veskar_v1_vram_trace_populate_tiles(VeskarVp *vp, int first_cell, int bat_width,
                                        int bat_height);
// Background pixels resolved (0 when the background is switched off), or -1
// (no capture, no pixels, a screen larger than the viewport, no sprite
// table, more than 256 distinct colours). Without a VDC state a viewport of
// at least 256x224 shows the 32x28 map preview instead.
int veskar_v1_vram_trace_render_authenticated_screen(VeskarVp *vp);
// Tiles drawn, or -1 for a block outside the first 2,048 cells or the viewport.
int veskar_v1_vram_trace_render_bat_preview(VeskarVp *vp, int first_cell, int columns, int rows,
                                            int x, int y);
int veskar_v1_vram_trace_bat_atlas_index(const VeskarVp *vp, int cell);  // -1 when none
int veskar_v1_vram_trace_palette_relation_verified(const VeskarVp *vp);

// Planar 8x8 tiles: format 4 (32 bytes, four planes) or 2 (16 bytes, two
// planes) into 64 pixel values, row by row. Other formats leave `out` as it is.
void vkr_decode_tile(uint8_t out[64], const uint8_t *data, int format);
// One row from its plane bytes in plane order (4 or 2 of them). Other
// formats give eight zeros.
void vkr_decode_tile_row(uint8_t out[8], const uint8_t *planes, int format);

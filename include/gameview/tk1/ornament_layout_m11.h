// Title A's wall- and door-ornament services of the game view: the floor and
// ceiling picture provider of the dungeon-view background, the painter of a
// door ornament onto an Atari ST or Amiga door picture, the PC ornament zone
// layout (graphics item 696, read once per game view), the four callbacks
// through which the ported ornament routine draws into the view, and the
// scaled ornament blit used where no zone layout applies.
#pragma once
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"

struct M11GameView;

enum : int32_t {
    M11_PC_ORNAMENT_ZONE_FIRST = 1004,
    M11_PC_ORNAMENT_ZONE_LAST = 1138,
    M11_PC_ORNAMENT_ZONE_COUNT = 135,
    M11_PC_ORNAMENT_LAYOUT_ITEM = 696,
};

struct M11FloorCeilingProvider {
    M11GameView *view;
    int32_t floor_graphic;
    int32_t ceiling_graphic;
};

// Graphic -1 the floor, -2 the ceiling; anything else gives 0. Fits
// Tk1Viewport3DGraphicFn.
int m11_tk1_f0098_graphic_provider(void *context, int16_t graphic, const uint8_t **pixels,
                                   int32_t *width, int32_t *height);

// Paints ornament 0-11 or 15-16 onto a door picture at depth index 0-2 (D3,
// D2, D1); 1 when every row was painted.
int m11_tk1_media009_door_ornament(M11GameView *view, uint8_t *door, int32_t door_width,
                                   int32_t door_height, int32_t ornament, int32_t depth_index);

// 1 when the zone table is loaded (reading item 696 at the first call).
int m11_tk1_pc_ornament_layout(M11GameView *view);

// The user data handed to the ported ornament routine. Pass the record
// itself as the routine's source picture and the framebuffer as its
// destination.
struct M11PcOrnamentCallback {
    const M11Picture *picture;
    M11GameView *view;
    const int16_t (*zones)[4];
    int32_t first_zone;  // 1004
    int32_t last_zone;   // 1138
    uint8_t *framebuffer;
    const uint8_t *palette_change;  // 16 entries by low nibble, or null
    int32_t scaled_width, scaled_height;
    int32_t pitch;
    int32_t framebuffer_height;
    int32_t drawn;
    int16_t last_rect[4];  // x, y, width, height
};

// rect: x, y, width, height in the view. *width and *height come in as the
// requested size (0: the scaled size) and go out as the clip offsets.
int m11_pc_ornament_zone(void *record, int32_t zone, int32_t rect[4], int32_t *width,
                         int32_t *height);
int32_t m11_pc_ornament_width(void *record, const uint8_t *bitmap);
int32_t m11_pc_ornament_height(void *record, const uint8_t *bitmap);
// flags: bit 0 mirrors left-right, bit 1 top-bottom.
void m11_pc_ornament_blit(void *record, const uint8_t *source, uint8_t *destination,
                          const int32_t rect[4], int32_t source_x, int32_t source_y,
                          int32_t source_width, int32_t destination_width, int32_t flags,
                          int32_t transparent);

// A scaled ornament at view position (x, y) of a framebuffer (its row 33 is
// the view's top). Scales in 1/32; transparent -1 for none.
void m11_blit_tk1_wall_ornament_f0675_f0791(const M11Picture *picture, uint8_t *framebuffer,
                                            int32_t width, int32_t height, int32_t x, int32_t y,
                                            int32_t largest_width, int32_t row_limit,
                                            int32_t scale_x, int32_t scale_y, int32_t transparent,
                                            const uint8_t *palette_change, int32_t mirror);

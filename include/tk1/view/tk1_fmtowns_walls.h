// Title A's FM Towns walls: that edition ships its walls as a few wide
// layout pictures holding the walls of several squares side by side, placed
// by anchored zones 700-717. These route a PC wall graphic (93 + wall-set
// slot) to its layout picture and crop, blit layout and wall pictures into
// the 224x136 view, place FM Towns wall ornaments and compose the entrance
// view (the floor, ceiling and corridor walls before the entrance doors).
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/view/tk1_viewport_3d.h"

struct Tk1V1FmtownsWallRoute {
    int32_t layout_asset;
    int32_t fm_zone;
    int32_t pc_zone;
    int32_t crop_x;
    int32_t crop_width;  // 0: the whole width from crop_x
    int32_t mirrored;
};

// Where a picture lands in the 224x136 view: copy width x height pixels from
// (src_x, src_y) to (dst_x, dst_y).
struct Tk1V1FmtownsCrop {
    int32_t src_x, src_y;
    int32_t dst_x, dst_y;
    int32_t width, height;
};

struct Tk1V1FmtownsOrnamentPlacement {
    int32_t ornament;
    int32_t view;
    int32_t coordinate_set;
    int32_t zone;     // 1004 + 13 * set + view
    int32_t graphic;  // 121 + 2 * ornament + the view's offset
    int32_t size_value;   // 16 below view 5, else 20 (carried through)
    int32_t mirrored;
    int32_t depth_value;  // 3 below view 5, else 2 (carried through)
    int32_t anchor_kind;
    int32_t layout_byte;  // the 4 every layout entry stores
    int32_t x, y;
};

struct Tk1V1FmtownsEntranceReceipt {
    int32_t result;
    uint32_t requested_bits;  // bit 0 floor, 1 ceiling, 2 + (graphic - 93) a wall
    uint32_t drawn_bits;
    uint32_t last_bit;        // the bit of the piece handled last
    uint32_t asset_bits;      // bit k: layout asset 75 + k in
    uint32_t hash;            // FNV-1a of the 224x136 work picture, 0 unless drawn
    uint16_t zero;
    uint16_t view_row;        // 33 in mode 1, 31 in mode 2
};

int tk1_v1_fmtowns_wall_panel_route(int32_t graphic, int32_t mirrored, Tk1V1FmtownsWallRoute *out);
int tk1_v1_fmtowns_layout_resolve_crop(int32_t zone, int32_t width, int32_t height,
                                       Tk1V1FmtownsCrop *out);
int tk1_v1_fmtowns_wall_resolve_crop(const Tk1V1FmtownsWallRoute *route, int32_t asset_width,
                                     int32_t asset_height, Tk1V1FmtownsCrop *out);
// zone_and_transparent: the zone in the low half, the transparent colour
// (-1 none) as a signed high half.
int tk1_v1_fmtowns_layout_blit(uint8_t *target, size_t target_bytes, int32_t target_pitch,
                               const uint8_t *source, size_t source_bytes, int32_t source_stride,
                               int32_t width, int32_t height, int32_t zone_and_transparent);
int tk1_v1_fmtowns_wall_blit(uint8_t *target, size_t target_bytes, int32_t target_pitch,
                             const uint8_t *source, size_t source_bytes, int32_t source_stride,
                             int32_t asset_width, int32_t asset_height,
                             const Tk1V1FmtownsWallRoute *route, int32_t transparent);
// Only the placements of coordinate set 0 are known here (the same in both
// layout sets); an ornament of another set is refused, as is anything out of
// range.
int tk1_v1_fmtowns_wall_ornament_resolve(int32_t ornament, int32_t view, int32_t layout_set,
                                         Tk1V1FmtownsOrnamentPlacement *out);
int tk1_v1_fmtowns_entrance_render_c255(uint8_t *target, size_t target_bytes, int32_t pitch,
                                        Tk1Viewport3DGraphicFn provider, void *provider_data,
                                        int32_t mode, Tk1V1FmtownsEntranceReceipt *out);

// The wall ornaments of a title C frame as a material plan: for each view
// square whose wall shows a decoration, the image field seen from that
// side, the exact part of the image left visible and where it lands on the
// view, mirrored where the original mirrors it. All or nothing: the first
// ornament that cannot be placed exactly cancels the plan, and a status
// record says why.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_wall_ornaments.h"

struct Tk2Viewport;
struct Tk2BootProfile;

// Codes: 1 an ornament without rect or set, or a 13th; 3 its image exists
// but its material failed, or a right side without its own image and set
// 255; 4 scaled below one pixel or no blit rect; 5 the placed part lies
// outside the image; 6-8 the same three for the inset (image field 15)
// drawn over an ornament; 9 no ornament; 10 the image summary failed; 11 the
// image is not in the graphics data (the square's missing flag is set and
// the next square is tried). A shop's glass (alcove type 2) that cannot
// show its display stays a plain ornament and the next square is tried:
// 12 the square lacks its glass and stock actuators, 13 the display could
// not be brought up to date, 14 a picture of it could not be placed, 15
// (straight ahead only) its prices cannot be laid out in coins.
struct Tk2OrnamentPlanStatus {
    int32_t code;
    uint8_t square;  // 255 none
    uint8_t image, field;
    uint32_t detail;
};

// Builds the plan from the viewport's view squares (kind 1 with an
// ornament image) and, when it has entries, hands it to the viewport (the
// plan is borrowed: it must outlive the render). 1 with a plan; 0 without
// (status says why).
int tk2_runtime_build_wall_ornament_plan(Tk2Viewport *viewport, const Tk2BootProfile *profile,
                                         Tk2WallOrnamentPlan *plan, Tk2OrnamentPlanStatus *status);

// Stretch of a distance class 0-3 (1/64 units), horizontal for a view
// square (side squares 1, 2, 4 and 5 stretch further), and the scaled
// size: 0 when below one pixel.
int tk2_runtime_ornament_stretch(int square, int horizontal);
int tk2_runtime_ornament_scaled_size(int size, int stretch);

struct Tk2GdatLoader;
// A price as a row of coin pictures (the shop's coin sheet, entry 16 of its
// graphics, 8 x 7 a coin) placed at the ornament's rect moved by the image
// offset `offset_entry`: 1 with the row, or without one for a price of 0
// or one no coin fits; 0 when the sheet or the place does not fit.
int tk2_runtime_bind_shop_coin_row(const Tk2GdatLoader *loader, int graphics_index, int rect,
                                   int anchor, int offset_entry, uint32_t amount,
                                   const uint16_t *currency, int count, Tk2ShopCoinRow *out);
// One picture of a shop display scaled for its square: kind 0 the stocked
// item, 1 the glass front (entry 15 of the shop's graphics), 2 the second
// layer (entry 17); the item and the second layer moved by the shop's
// image offset 253. 1 with the picture's visible part placed.
int tk2_runtime_bind_shop_image_render(const Tk2GdatLoader *loader, int graphics_index, int rect,
                                       int anchor, int item_spec, int kind, int hstretch,
                                       int vstretch, Tk2ShopImage *out);

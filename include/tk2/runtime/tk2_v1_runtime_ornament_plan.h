// The wall ornaments of a title C frame as a material plan: for each view
// square whose wall shows a decoration, the image field seen from that
// side, the exact part of the image left visible and where it lands on the
// view, mirrored where the original mirrors it. All or nothing: the first
// ornament that cannot be placed exactly cancels the plan, and a status
// record says why.
#pragma once
#include <cstdint>

#include "tk2_v1_wall_ornaments.h"

struct Tk2Viewport;
struct Tk2BootProfile;

// Codes: 1 an ornament without rect or set, or a 13th; 3 its image exists
// but its material failed, or a right side without its own image and set
// 255; 4 scaled below one pixel or no blit rect; 5 the placed part lies
// outside the image; 6-8 the same three for the inset (image field 15)
// drawn over an ornament; 9 no ornament; 10 the image summary failed; 11 the
// image is not in the graphics data (the square's missing flag is set and
// the next square is tried).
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

// Title A's interface on the 320x200 frame: the fixed screen zones and the
// rectangle record every layout query of the title fills.
//
// Two coordinate spaces are in use: the screen (the whole frame) and the
// viewport (relative to the dungeon view's corner at 0, 33). A query says
// which one its rectangles are in.
#pragma once
#include <cstdint>

// x and y are the top-left corner.
struct Tk1V1Rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A title C graphics file for the doors of the dungeon view: door panels of
// door types 0-2 (type 2 with door word 64 set, so it shows no frame),
// ornaments, door buttons up and pressed (and, when asked, a wall
// button's picture), the door frame and side-frame
// images of one graphics set, the panel, button and side-frame rects, and
// the action table that darkens far panels.
//
//   gktest::Tk2DoorGraphics g;   // every part present
//   g.far_panel = false;         // ...or type 1's sub-2 panel left out
//   std::vector<uint8_t> file = g.bytes();
#pragma once
#include <cstdint>
#include <vector>

namespace gktest {

struct Tk2DoorGraphics {
    static constexpr int set = 5;
    static constexpr int panel_w = 16, panel_h = 10;
    bool far_panel = true;     // (14, 1, sub 2)
    bool action_table = true;  // (1, 0, type 7, sub 2)
    int version = 5;
    // A wall button's picture (9, category, 1), 6 x 6, when not negative.
    int wall_button_category = -1;
    // Panel pixel (x, y) is colour (x + y) mod 16 through the map that
    // sends c to 100 + c mod 4, colour 10 kept.
    static std::vector<uint8_t> panel_map();
    std::vector<uint8_t> bytes() const;
};

}  // namespace gktest

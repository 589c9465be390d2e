// The layout items of title B's Atari ST graphics file written from their
// layouts with our own geometry: item 562 (HUD rectangles, inventory and
// chest slots, icon sheets, light palettes), item 559 (object records and
// weapon values) and the frames item 558 carries beside title A's
// placement tables (media009_graphics.h). The synthetic Atari ST edition
// carries these; tests change a field and write the bytes again.
//
//   gktest::RqzwinHudItem hud = gktest::RqzwinHudItem::standard();
//   hud.first_icons[1] = 20;
//   const gktest::Bytes item = hud.bytes();  // 1,826 bytes
#pragma once
#include <cstdint>
#include <vector>

#include "support/media009_graphics.h"

namespace gktest {

using Bytes = std::vector<uint8_t>;

struct RqzwinRect {
    int16_t x1, x2, y1, y2;
};

struct RqzwinHudItem {
    RqzwinRect hud_slices[4] = {};
    RqzwinRect controls[2] = {};  // command 71, command 70
    RqzwinRect e = {}, f = {}, g = {}, h = {};
    RqzwinRect hud_4 = {}, hud_5 = {};
    int16_t slots[46][3] = {};
    int16_t first_icons[7] = {};
    int16_t block_b[70] = {};
    uint16_t palettes[6][16] = {};
    int16_t thresholds[6] = {};
    int16_t amounts[16] = {};

    // The view sits at (48, 33). Slices: 19 x 29 at x 40 + 69 i from row 0
    // (graphic 28 from x 19 i); rectangles E-G down the right column
    // (x 272-319, rows 33-80, 81-120, 121-168), H the left column (x 0-47,
    // rows 33-168), 4 (graphic 13) x 0-47 and 5 (graphic 9) x 272-319 on
    // rows 169-199; the controls 16 x 16 at (0, 33) and (0, 49). Inventory
    // slot n (triple n + 8) at view (8 + 18 (n mod 10), 40 + 18 (n / 10)),
    // third word n; the chest's 8 at (100 + 18 (k mod 4), 96 + 18 (k / 4));
    // icon sheets of 32 icons (first numbers 0, 32, ... 192); palette p
    // darkens every component of palette 0 by p; thresholds 99, 75, 50, 25,
    // 1, 0; light amounts rising from 0 to 100.
    static RqzwinHudItem standard();
    Bytes bytes() const;  // 1,826 bytes
};

// Item 559: object record n is (n, n mod 85, 0, 0); weapon w's value is
// w mod 32 (with bits 5-7 set, which the value leaves out).
Bytes rqzwin_object_item();

struct RqzwinFrame {
    uint8_t x1, x2, y1, y2, byte_width, height, source_x, source_y;
};

struct RqzwinViewportFrames {
    RqzwinFrame door_panels[90] = {};
    RqzwinFrame door_frames[15] = {};
    RqzwinFrame wall_frames[14] = {};
    RqzwinFrame further[51] = {};
    RqzwinFrame unchecked[12] = {};
    uint8_t switch_selector = 0;
    uint8_t switches[2][4][6] = {};  // [0] the set at 2152, [1] the one at 2128
    uint8_t floor_decorations[27][6] = {};

    // Boxes in the 224 x 136 view: walls D3 64 x 50 from row 25, D2 96
    // (sides 64) x 77 from row 16, D1 160 (sides 32) x 112 from row 0, D0
    // sides 16 x 136; doors D3 48 x 45, D2 72 x 70, D1 112 x 100 by panel
    // family (D1, D2, D3, each right, centre, left), each with 10 panel
    // frames (closed, raised by quarters, halves slid apart); surrounds,
    // posts and lintels around the doors; three switches; floor
    // decorations of three sizes at nine positions; the further frames as
    // the Atari ST view takes them (rqz_atari_st_runtime_viewport_m11.h):
    // floor pits, ceiling pits and stairs boxes. The 12 unchecked frames
    // stay empty.
    static RqzwinViewportFrames standard();
    // Writes the frames into a 4,720-byte item 558 (the placement tables
    // of media009_graphics.h stay as they are). The set at 2128 lies in
    // the object aspects and is written only with selector 1.
    void write(Bytes &item558) const;
};

// The pictures of creature type 0-26 in the synthetic Atari ST edition:
// from picture 446 + first, the front one, then the side, back and attack
// ones it has (title A's creature kinds have the same).
struct RqzAtariCreatureArt {
    int first;
    bool side, back, attack;
};
const RqzAtariCreatureArt &rqz_atari_creature_art(int type);

// Title A's standard tables with what the synthetic Atari ST edition's
// view places things by: object points per square and cell (the far cells
// of the D3 squares and points off the view hidden), creature points
// (feet) per coordinate set, square and cell, each creature type's
// pictures and sizes (front 40-64 x 50-74 pixels, the side two narrower,
// the attack four wider and two higher), the projectile scales and 14
// projectile aspects (aspect 3 the one a rebirth's first step shares).
Media009Item558 rqz_atari_thing_placements();

// Item 558 of the synthetic edition: those tables with these frames.
Bytes rqzwin_viewport_item();

}  // namespace gktest

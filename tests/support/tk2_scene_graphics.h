// A title C graphics file laid out for the scene of a graphics set: the
// interface rect table with the dungeon view's area and the floor and
// ceiling rects, the action table with three colour ramps, and per set the
// scene control words, 16-colour floor and ceiling images with their colour
// maps and the colour-translation tables 0, 1, 9 and 10.
//
//   gktest::Tk2SceneGraphics s;           // defaults: a set that builds
//   s.floor_w = 225;                      // ...or one part changed
//   std::vector<uint8_t> file = s.bytes({3});
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

class Tk2GraphicsWriter;

// A row of the interface rect table (1, 0, 4, 0).
struct Tk2RectRow {
    uint16_t rect, type, parent;
    int16_t x, y;
};
// The table of these rows, sorted by rect number, one range per run of
// consecutive numbers; every rect number once.
std::vector<uint8_t> tk2_rect_table(std::vector<Tk2RectRow> rows, bool big_endian);

struct Tk2SceneGraphics {
    int version = 5;
    bool big_endian = false;
    int floor_w = 32, floor_h = 10, ceiling_w = 8, ceiling_h = 12;
    int floor_rect_type = 14, ceiling_rect_type = 11;
    int area_w = 224, area_h = 136;
    bool word100 = true, word101 = true;
    int word100_value = 10;
    int word101_value = 0x0A;  // both planes mirrored by the square's parity
    int word109 = -1, word112 = -1, word113 = -1;  // -1: absent
    bool action_table = true;
    bool translations = true;
    bool floor_8bit = false;
    bool img3 = false;  // both planes IMG3-coded (format 3)
    // Wall images (8 x 6, pixel colour (x + sub) mod 16, the floor's colour
    // map; in version 4 the FM Towns coding without a map) at these subs of each set, and the wall rects 703-722 (cell + 702:
    // the 8 x 6 box at (8 x cell, 40 + 2 x cell) of the view) except those left
    // out.
    std::vector<int> wall_subs;
    // Walls as a player sees them instead: each cell's wall is the part of
    // a perspective corridor it covers (front face and inner side face, cut
    // to the view), its image that size, brick-coursed in colours of its
    // own cell (a flipped variant in others), so a wall in the wrong cell
    // or the wrong variant shows as a wrong picture.
    bool view_walls = false;
    struct Box {
        int x, y, w, h;
    };
    // Cell 1-20's place in the 224 x 136 view with `view_walls`; width 0
    // for a cell that falls outside it.
    static Box view_wall_box(int cell);
    // Rect 7, where a back-buffer edition puts the dungeon view on the
    // screen: 224 x view_h at (view_x, view_y) of an area of its own (rect
    // 6); none while view_x < 0.
    int view_x = -1, view_y = 0, view_h = 136;
    // Coin kinds (graphics entry of category 21, value) and the slot order
    // text of a money box's item type (none while the type is negative).
    std::vector<std::pair<int, int>> coins;
    int moneybox_type = -1;
    std::string moneybox_order;
    // With the money box's pictures: its area (rect 11), the box picture
    // (20, moneybox_type, 16) placed at rect 92 and each coin kind's picture
    // (21, entry, 24) at rects 221-230, the floor's colour map (a coin's
    // colour 12 is the colour key, at its corners).
    bool moneybox_pictures = false;
    static constexpr int k_moneybox_x = 228, k_moneybox_y = 24, k_moneybox_w = 88, k_moneybox_h = 72;
    static constexpr int k_moneybox_picture_w = 40, k_moneybox_picture_h = 30, k_coin_w = 8, k_coin_h = 6;
    std::vector<int> missing_wall_rects;
    // Floor-item pictures (category 16-21, item type, sub-image): 12 x 10,
    // a frame of colour 3 round colour 4 + type mod 8, colour 0 in the
    // corners (the colour key), the floor's colour map.
    struct ItemPicture {
        int category, type, sub;
    };
    std::vector<ItemPicture> items;
    // Wall-ornament pictures (class 9, ornament, image field): w x h, a
    // frame of colour 2 round colour 5 + field, and more interface rect
    // rows (ornament rects) placed in the dungeon view's area.
    struct OrnamentPicture {
        int ornament, field, w = 16, h = 12;
    };
    std::vector<OrnamentPicture> ornaments;
    std::vector<Tk2RectRow> more_rects;
    // Subs 35-49 and 50: every cell's wall without the flipped variants.
    static std::vector<int> standing_walls();
    // Mirror cell + 176 of cells 1-15.
    static std::vector<int> flipped_walls();

    // Floor pixel (x, y) is colour (x + y) mod 4, ceiling pixel colour
    // x mod 8. The floor map sends colour c to 100 + c mod 4, the ceiling
    // map to 50 + c mod 3; entry 10 of both is 10.
    static uint8_t floor_colour(int x, int y) { return (uint8_t)((x + y) % 4); }
    static uint8_t ceiling_colour(int x, int) { return (uint8_t)(x % 8); }
    static std::vector<uint8_t> floor_map();
    static std::vector<uint8_t> ceiling_map();
    // Ramp 0: levels 0 20 40 60, colours 100-103; ramp 1: colour 200;
    // ramp 2: levels 10 30 50, colours 50-52; every other colour sits at
    // ramp 0 position 0.
    static std::vector<uint8_t> action_table_bytes();
    // Translation table `sub`: identity with the last byte set to `sub`.
    static std::vector<uint8_t> translation_table(int sub);
    // The interface palette's 256 colours (item 1, 0, type 9, sub 254).
    static std::vector<uint8_t> interface_rgb();

    std::vector<uint8_t> bytes(const std::vector<int> &sets) const;
    // The same in parts, for a file that holds more: the rect rows, and
    // every other entry written into `w` (whose version and byte order
    // must be these).
    std::vector<Tk2RectRow> rect_rows() const;
    void write_parts(Tk2GraphicsWriter &w, const std::vector<int> &sets) const;

private:
    void write_view_wall(Tk2GraphicsWriter &w, uint8_t set, int sub) const;
};

}  // namespace gktest

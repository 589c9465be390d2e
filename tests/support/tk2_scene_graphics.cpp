/*
 * Draws made-up pictures, palettes and a rect table and writes them as graphics data. bytes() adds
 * the rect table, then write_parts() adds the shared entries and the floor, ceiling and walls of
 * each set asked for. view_wall_box() gives both the wall rects in rect_rows() and the picture
 * sizes in write_view_wall(), so place and size agree. Patterns are drawn in small colour numbers,
 * which a 16-entry map turns into palette colours where the coding carries one.
 */
#include "support/tk2_scene_graphics.h"

#include <algorithm>

#include "support/byte_builders.h"
#include "support/tk2_graphics_writer.h"

namespace gktest {

// Spreads the 16 local colours over 100-103, so 6 becomes 102; 10 stays 10, as in the ceiling's
// map.
std::vector<uint8_t> Tk2SceneGraphics::floor_map() {
    std::vector<uint8_t> m(16);
    for (int c = 0; c < 16; ++c) m[c] = (uint8_t)(100 + c % 4);
    m[10] = 10;
    return m;
}

std::vector<uint8_t> Tk2SceneGraphics::ceiling_map() {
    std::vector<uint8_t> m(16);
    for (int c = 0; c < 16; ++c) m[c] = (uint8_t)(50 + c % 3);
    m[10] = 10;
    return m;
}

// Layout: the number of ramps, their lengths, each ramp's levels and then its colours, and two
// index bytes for each of the 256 colours. Here that is 1 + 3 + 16 + 512 = 532 bytes.
std::vector<uint8_t> Tk2SceneGraphics::action_table_bytes() {
    struct Ramp {
        std::vector<uint8_t> levels, colours;
    };
    // Levels and colours must pair up, as one length is stored for both. The first ramp covers
    // floor_map()'s 100-103, the third ceiling_map()'s 50-52.
    const std::vector<Ramp> ramps = {
        {{0, 20, 40, 60}, {100, 101, 102, 103}}, {{30}, {200}}, {{10, 30, 50}, {50, 51, 52}}};
    std::vector<uint8_t> b = {(uint8_t)ramps.size()};
    for (const Ramp &r : ramps) b.push_back((uint8_t)r.levels.size());
    for (const Ramp &r : ramps) {
        b.insert(b.end(), r.levels.begin(), r.levels.end());
        b.insert(b.end(), r.colours.begin(), r.colours.end());
    }
    // The pair is the ramp, then the place in it: colour 102 has 0, 2 at bytes 204-205. Colours
    // outside the ramps keep 0, 0, the same as colour 100.
    std::vector<uint8_t> index(512, 0);
    for (int p = 0; p < 4; ++p) index[2 * (100 + p)] = 0, index[2 * (100 + p) + 1] = (uint8_t)p;
    index[2 * 200] = 1;
    for (int p = 0; p < 3; ++p) index[2 * (50 + p)] = 2, index[2 * (50 + p) + 1] = (uint8_t)p;
    b.insert(b.end(), index.begin(), index.end());
    return b;
}

std::vector<int> Tk2SceneGraphics::standing_walls() {
    std::vector<int> subs;
    for (int sub = 35; sub <= 50; ++sub) subs.push_back(sub);
    return subs;
}

std::vector<int> Tk2SceneGraphics::flipped_walls() {
    // Swaps left and right cells and leaves the middle ones 3, 6 and 11, so it is its own inverse;
    // cell 1 gives sub 178.
    static const int mirror[16] = {0, 2, 1, 3, 5, 4, 6, 8, 7, 10, 9, 11, 13, 12, 15, 14};
    std::vector<int> subs;
    for (int cell = 1; cell <= 15; ++cell) subs.push_back(mirror[cell] + 176);
    return subs;
}

std::vector<uint8_t> Tk2SceneGraphics::interface_rgb() {
    std::vector<uint8_t> rgb(768);
    for (int c = 0; c < 256; ++c) {
        // The products wrap at 256. The odd factors make each channel take every value once, so no
        // two colours match: colour 7 is 3, 165, 205.
        rgb[3 * c] = (uint8_t)(c * 37);
        rgb[3 * c + 1] = (uint8_t)(c * 91 + 40);
        rgb[3 * c + 2] = (uint8_t)(c * 53 + 90);
    }
    return rgb;
}

std::vector<uint8_t> Tk2SceneGraphics::translation_table(int sub) {
    std::vector<uint8_t> t(256);
    for (int c = 0; c < 256; ++c) t[c] = (uint8_t)c;
    // An identity table but for this entry, which tells the tables apart.
    t[255] = (uint8_t)sub;
    return t;
}

// Cell 3, straight ahead at distance 1, gives x 32, y 16, 160 by 104. Cell 4 to its left is
// clipped to x 0 and 64 wide; cell 5 mirrors that to x 160.
Tk2SceneGraphics::Box Tk2SceneGraphics::view_wall_box(int cell) {
    // (forward, lateral) of the wall cells, as the view's wall mask has
    // them, and the half sizes of the corridor's cross-section at the near
    // face of the square `forward` ahead (0: the view's own edge).
    static const int squares[21][2] = {{0, 0},  {0, -1}, {0, 1},  {1, 0},  {1, -1}, {1, 1},  {2, 0},
                                       {2, -1}, {2, 1},  {2, -2}, {2, 2},  {3, 0},  {3, -1}, {3, 1},
                                       {3, -2}, {3, 2},  {4, 0},  {4, -1}, {4, 1},  {4, -2}, {4, 2}};
    static const int hw[6] = {112, 80, 48, 28, 16, 8}, hh[6] = {68, 52, 32, 20, 12, 6};
    if (cell < 1 || cell > 20) return {0, 0, 0, 0};
    const int f = squares[cell][0], l = squares[cell][1];
    // Left of the middle worked out, the right side mirrored onto it.
    const int side = l < 0 ? -l : l;
    int left, right;
    if (f == 0) {
        // Beside the viewer the box is the strip up to the next distance's edge: 32 wide and the
        // full 136 high.
        left = 0;
        right = 112 - hw[1];
    } else {
        // Front faces at one distance sit side by side, each 2 * hw[f] wide. Off the middle the
        // box also takes in the side face, up to its edge at the next distance: for cell 4, 112 -
        // 48 = 64.
        left = 112 - hw[f] - 2 * hw[f] * side;
        right = left + 2 * hw[f];
        // The far row shows only front faces: one image serves all of it.
        if (f < 4) right = std::max(right, 112 - hw[f + 1] - 2 * hw[f + 1] * (side - 1));
        if (side == 0) right = left + 2 * hw[f];
    }
    left = std::max(left, 0);
    right = std::min(right, 224);
    if (right <= left) return {0, 0, 0, 0};
    const int top = 68 - hh[f], height = 2 * hh[f];
    // 224 - right turns the span over; the width must be taken before left changes.
    if (l > 0) {
        const int w = right - left;
        left = 224 - right;
        right = left + w;
    }
    return {left, top, right - left, height};
}

std::vector<Tk2RectRow> Tk2SceneGraphics::rect_rows() const {
    // The dungeon view's area (699), the offset inside it (698), the ceiling
    // and floor rects (700, 701) and the wall rects placed on it.
    std::vector<Tk2RectRow> rows;
    // A negative view_x leaves out both rects 6 and 7.
    if (view_x >= 0) {
        rows.push_back({6, 9, 0, 224, (int16_t)view_h});
        rows.push_back({7, 1, 6, (int16_t)view_x, (int16_t)view_y});
    }
    const std::vector<Tk2RectRow> area = {{698, 1, 699, 0, 0},
                                          {699, 9, 0, (int16_t)area_w, (int16_t)area_h},
                                          {700, (uint16_t)ceiling_rect_type, 698, 0, 0},
                                          {701, (uint16_t)floor_rect_type, 698, 0, 0}};
    rows.insert(rows.end(), area.begin(), area.end());
    rows.insert(rows.end(), more_rects.begin(), more_rects.end());
    if (moneybox_pictures) {
        // Rect N at (x, y) of its own area 1000 + N of (w, h).
        auto rect = [&](int n, int x, int y, int w, int h) {
            rows.push_back({(uint16_t)n, 1, (uint16_t)(1000 + n), (int16_t)x, (int16_t)y});
            rows.push_back({(uint16_t)(1000 + n), 9, 0, (int16_t)w, (int16_t)h});
        };
        rect(11, k_moneybox_x, k_moneybox_y, k_moneybox_w, k_moneybox_h);
        rect(92, k_moneybox_x + 4, k_moneybox_y + 4, k_moneybox_picture_w, k_moneybox_picture_h);
        // Ten coin rects, 221-230, 6 apart and stepping 0, 2 or 4 down: i = 4 lies 40 right of and
        // 42 below the box corner.
        for (int i = 0; i < 10; ++i)
            rect(221 + i, k_moneybox_x + 16 + 6 * i, k_moneybox_y + 40 + 2 * (i % 3), k_coin_w, k_coin_h);
    }
    if (!wall_subs.empty())
        for (int cell = 1; cell <= 20; ++cell) {
            bool missing = false;
            // The list holds rect numbers, not cells: 705 drops cell 3.
            for (int m : missing_wall_rects) missing = missing || m == cell + 702;
            if (missing) continue;
            if (!view_walls) {
                // Cells step diagonally so that no two share a place: cell 3 is at (24, 46).
                rows.push_back({(uint16_t)(cell + 702), 1, 698, (int16_t)(8 * cell), (int16_t)(40 + 2 * cell)});
                continue;
            }
            const Box b = view_wall_box(cell);
            if (b.w > 0) rows.push_back({(uint16_t)(cell + 702), 1, 698, (int16_t)b.x, (int16_t)b.y});
        }
    return rows;
}

// Rows are taken by value, since they are sorted. The table holds no rect number per row, so the
// rows must follow in the order of the ranges. Rects 6, 7 and 698-701 make two ranges and 4 + 8 +
// 48 = 60 bytes.
std::vector<uint8_t> tk2_rect_table(std::vector<Tk2RectRow> rows, bool big_endian) {
    std::sort(rows.begin(), rows.end(),
              [](const Tk2RectRow &a, const Tk2RectRow &b) { return a.rect < b.rect; });
    std::vector<uint8_t> t;
    auto word = [&](uint16_t v) { append16(t, v, big_endian); };
    // One range per run of consecutive rect numbers.
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A repeated rect number also opens a new range.
        if (ranges.empty() || rows[i].rect != rows[i - 1].rect + 1) ranges.push_back({i, i});
        ranges.back().second = i;
    }
    word(0xFC0D);
    word((uint16_t)ranges.size());
    for (const auto &r : ranges) word(rows[r.first].rect), word(rows[r.second].rect);
    for (const Tk2RectRow &r : rows) word(r.type), word(r.parent), word((uint16_t)r.x), word((uint16_t)r.y);
    return t;
}

std::vector<uint8_t> Tk2SceneGraphics::bytes(const std::vector<int> &sets) const {
    Tk2GraphicsWriter w(version, big_endian);
    w.add({1, 0, 4, 0}, tk2_rect_table(rect_rows(), big_endian));
    write_parts(w, sets);
    return w.bytes();
}

void Tk2SceneGraphics::write_view_wall(Tk2GraphicsWriter &w, uint8_t set, int sub) const {
    static const int mirror[16] = {0, 2, 1, 3, 5, 4, 6, 8, 7, 10, 9, 11, 13, 12, 15, 14};
    // Subs 35-49 are cells 1-15, 50 the far row (cells 16-20, one size);
    // the flipped variant 176 + m serves the cell mirrored onto m.
    const bool flipped = sub >= 176 && sub < 192;
    // Sub 37 is cell 3, 178 is mirror[2], cell 1, and 176 gives cell 0, which writes nothing.
    const int cell = sub == 50 ? 16 : flipped ? mirror[(sub - 176) & 15] : sub - 34;
    if (cell < 1 || cell > 20) return;
    const Box b = view_wall_box(cell);
    if (b.w <= 0) return;
    // Scaled to the box: cell 3 (160 by 104) has courses of 13 and bricks of 39, cell 16 (32 by
    // 24) 3 and 9. The lower limits keep the divisors in the loop above zero.
    const int course = std::max(2, b.h / 8), brick = std::max(4, std::min(3 * course, b.w / 2));
    std::vector<uint8_t> px((size_t)b.w * (size_t)b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const int row = y / course, shifted = x + (row % 2) * (brick / 2);
            const bool mortar = x == 0 || y == 0 || x == b.w - 1 || y == b.h - 1 || y % course == 0 ||
                                shifted % brick == 0;
            // A mark at the top left shows which way the picture is turned.
            const bool mark = x < b.w / 4 && y < b.h / 4 && !mortar;
            // Standing walls use 2-4 and flipped ones 5-7, so the map can colour them apart.
            px[(size_t)y * (size_t)b.w + (size_t)x] =
                (uint8_t)(mortar ? 1 : mark ? 8 : (flipped ? 5 : 2) + (row + shifted / brick) % 3);
        }
    if (version == 4) {
        // The FM Towns coding has no colour map: the cell picks the slots.
        for (uint8_t &p : px)
            if (p >= 2 && p != 8) p = (uint8_t)(p == 2 || p == 5 ? 2 + cell % 7 : 11 + (p + cell) % 4);
        // For cell 3, brick values 2, 3 and 4 have become 5, 13 and 14.
        w.add_img6(8, set, (uint8_t)sub, b.w, b.h, px);
        return;
    }
    std::vector<uint8_t> map(16, 0);
    map[1] = 20;
    // Steps of 9 and 5 a cell exceed the spread of the three shades (6 and 4), so cells of one
    // variant share no brick colour: cell 1 has 39, 42, 45, cell 2 has 48, 51, 54.
    for (int k = 0; k < 3; ++k) {
        map[(size_t)(2 + k)] = (uint8_t)(30 + 9 * cell + 3 * k);
        map[(size_t)(5 + k)] = (uint8_t)(220 - 5 * cell - 2 * k);
    }
    map[8] = 250;
    map[10] = 10;
    w.add_image4(8, set, (uint8_t)sub, b.w, b.h, px, map);
}

void Tk2SceneGraphics::write_parts(Tk2GraphicsWriter &w, const std::vector<int> &sets) const {
    if (action_table) w.add({1, 0, 7, 2}, action_table_bytes());
    std::vector<uint8_t> identity(16);
    for (int c = 0; c < 16; ++c) identity[c] = (uint8_t)c;
    w.add_palette256(1, 0, 254, interface_rgb(), identity);
    for (const auto &[entry, value] : coins) {
        w.add_word(21, (uint8_t)entry, 0, 0x4000);
        w.add_word(21, (uint8_t)entry, 2, (uint16_t)value);
    }
    // A negative moneybox_type leaves out the order text, and the box picture with it.
    if (moneybox_type >= 0) w.add_text(20, (uint8_t)moneybox_type, 64, moneybox_order);
    if (moneybox_pictures) {
        if (moneybox_type >= 0) {
            std::vector<uint8_t> box((size_t)k_moneybox_picture_w * k_moneybox_picture_h);
            for (int y = 0; y < k_moneybox_picture_h; ++y)
                for (int x = 0; x < k_moneybox_picture_w; ++x)
                    box[(size_t)y * k_moneybox_picture_w + x] = (uint8_t)(1 + (x / 4 + y / 3) % 11);
            w.add_image4(20, (uint8_t)moneybox_type, 16, k_moneybox_picture_w, k_moneybox_picture_h, box,
                         floor_map());
        }
        for (const auto &[entry, value] : coins) {
            std::vector<uint8_t> coin((size_t)k_coin_w * k_coin_h);
            for (int y = 0; y < k_coin_h; ++y)
                for (int x = 0; x < k_coin_w; ++x) {
                    // Bodies use 3-10, so the corner value 12 stays apart; entries eight apart
                    // look alike.
                    const bool corner = (x == 0 || x == k_coin_w - 1) && (y == 0 || y == k_coin_h - 1);
                    coin[(size_t)y * k_coin_w + x] = (uint8_t)(corner ? 12 : 3 + entry % 8);
                }
            w.add_image4(21, (uint8_t)entry, 24, k_coin_w, k_coin_h, coin, floor_map());
        }
    }
    for (const ItemPicture &item : items) {
        std::vector<uint8_t> px(12 * 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool corner = (x == 0 || x == 11) && (y == 0 || y == 9);
                const bool frame = x == 0 || x == 11 || y == 0 || y == 9;
                px[(size_t)y * 12 + x] = (uint8_t)(corner ? 0 : frame ? 3 : 4 + item.type % 8);
            }
        w.add_image4((uint8_t)item.category, (uint8_t)item.type, (uint8_t)item.sub, 12, 10, px, floor_map());
    }
    for (const OrnamentPicture &o : ornaments) {
        std::vector<uint8_t> px((size_t)o.w * o.h);
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) {
                const bool frame = x == 0 || x == o.w - 1 || y == 0 || y == o.h - 1;
                // A mark in the top left corner shows which way it is turned.
                const bool mark = x < o.w / 3 && y < o.h / 3;
                // Fields give 5-12, clear of frame and mark; the frame wins where both apply.
                px[(size_t)y * o.w + x] = (uint8_t)(frame ? 2 : mark ? 1 : 5 + o.field % 8);
            }
        w.add_image4(9, (uint8_t)o.ornament, (uint8_t)o.field, o.w, o.h, px, floor_map());
    }
    for (int set : sets) {
        const uint8_t s = (uint8_t)set;
        if (word100) w.add_word(8, s, 100, (uint16_t)word100_value);
        if (word101) w.add_word(8, s, 101, (uint16_t)word101_value);
        w.add_word(8, s, 104, 7);
        if (word109 >= 0) w.add_word(8, s, 109, (uint16_t)word109);
        if (word112 >= 0) w.add_word(8, s, 112, (uint16_t)word112);
        if (word113 >= 0) w.add_word(8, s, 113, (uint16_t)word113);
        std::vector<uint8_t> floor((size_t)floor_w * floor_h), ceiling((size_t)ceiling_w * ceiling_h);
        for (int y = 0; y < floor_h; ++y)
            for (int x = 0; x < floor_w; ++x) floor[(size_t)y * floor_w + x] = floor_colour(x, y);
        for (int y = 0; y < ceiling_h; ++y)
            for (int x = 0; x < ceiling_w; ++x)
                ceiling[(size_t)y * ceiling_w + x] = ceiling_colour(x, y);
        // floor_8bit wins over img3 for the floor alone. Its picture is given no colour map, so
        // the pixels go through floor_map() first; floor colours must stay below 16 to index it.
        if (floor_8bit) {
            std::vector<uint8_t> mapped(floor.size());
            for (size_t i = 0; i < floor.size(); ++i) mapped[i] = floor_map()[floor[i]];
            w.add_image8(8, s, 0, floor_w, floor_h, mapped);
        } else if (img3) {
            w.add_img3(8, s, 0, floor_w, floor_h, floor, floor_map());
        } else {
            w.add_image4(8, s, 0, floor_w, floor_h, floor, floor_map());
        }
        if (img3)
            w.add_img3(8, s, 1, ceiling_w, ceiling_h, ceiling, ceiling_map());
        else
            w.add_image4(8, s, 1, ceiling_w, ceiling_h, ceiling, ceiling_map());
        for (int sub : wall_subs) {
            if (view_walls) {
                write_view_wall(w, s, sub);
                continue;
            }
            std::vector<uint8_t> wall(8 * 6);
            // Sub 35 starts at colour 3 and each next sub one further, so neighbours differ; subs
            // 16 apart look alike.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x) wall[(size_t)y * 8 + x] = (uint8_t)((x + sub) % 16);
            if (version == 4)
                w.add_img6(8, s, (uint8_t)sub, 8, 6, wall);
            else
                w.add_image4(8, s, (uint8_t)sub, 8, 6, wall, floor_map());
        }
        if (translations)
            for (int sub : {0, 1, 9, 10}) w.add({8, s, 7, (uint8_t)sub}, translation_table(sub));
    }
}

}  // namespace gktest

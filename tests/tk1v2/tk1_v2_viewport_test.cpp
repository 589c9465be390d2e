/*
 * Follows a dungeon view from file bytes to pixels. The reader opens a built dungeon file, the
 * composition step turns the squares around a party position into cells by depth and side, the
 * draw list orders those cells from far to near, and the flat renderer paints the list into a
 * viewport. Other tests cover the viewport's own state, such as pixels, fog, light and scrolling,
 * and the comparison helpers for draw lists and pixel regions. Fixture supplies the dungeon and
 * door_ahead a hand-made composition.
 */
#include "tk1v2/tk1_v2_viewport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

// A 6x5 map of corridors framed by walls and a 4x3 one, party at (1, 1)
// facing south; the file as the game holds it, with its 16-bit sum.
struct Fixture {
    gktest::DungeonBuilder b;
    std::vector<uint8_t> file;
    Tk1V2DungeonSquares d{};

    // The top three bits of a square byte are its element and the low five its attributes: 0x88 is
    // 4, a door, with bit 3 set. The special squares come after the loop, which would otherwise
    // overwrite them with corridor, and the checksum comes last so that it covers the finished
    // map.
    Fixture() {
        const int m = b.add_map(6, 5, 0);
        for (int x = 1; x < 5; ++x) {
            for (int y = 1; y < 4; ++y) b.set_square(m, x, y, TK1_ELEMENT_CORRIDOR);
        }
        b.set_square_byte(m, 3, 1, 0x88);  // door, orientation bit set
        b.set_square_byte(m, 2, 3, 0xAC);  // teleporter field
        b.set_square_byte(m, 4, 2, 0x30);  // corridor with things
        b.set_square_byte(m, 1, 3, 0x40);  // pit
        const int m2 = b.add_map(4, 3, 1);
        b.set_square(m2, 1, 1, TK1_ELEMENT_CORRIDOR);
        b.set_party(1, 1, 2);
        file = b.with_checksum();
    }
    // Kept apart from the constructor so that a test can damage the file before it is read.
    bool open() { return tk1_v2_vp_dungeon_dat_init(&d, file.data(), file.size()) == 1; }
};

// The object carries its pixel array inside itself, so it goes on the heap. tk1_v2_vp_init also
// leaves it marked dirty, which the pixel test relies on.
std::unique_ptr<Tk1V2Viewport> viewport() {
    auto vp = std::make_unique<Tk1V2Viewport>();
    tk1_v2_vp_init(vp.get());
    return vp;
}

}  // namespace

TEST(Tk1V2Viewport, ViewSquareIds) {
    struct Case {
        int32_t depth, lateral, id;
    };
    // Ids count rows from far to near, and in a row left, right, then centre: (3 - depth) * 3 plus
    // 0, 1 or 2. Depth 1 to the right gives 2 * 3 + 1 = 7. Only the sign of lateral counts, so -5
    // is still the left square, and a depth outside 0 to 3 gives 12, which has no rectangle.
    const Case cases[] = {{0, 0, 11}, {3, -1, 0}, {4, 0, 12}, {3, 1, 1},   {3, 0, 2},
                          {2, -1, 3}, {1, 1, 7},  {0, -5, 9}, {-1, 0, 12}, {1, 0, 8}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v2_vp_square_id(c.depth, c.lateral), c.id) << c.depth << "," << c.lateral;
    }
    Tk1V2Rect r;
    EXPECT_EQ(tk1_v2_vp_square_rect(12, &r), 0);
    ASSERT_EQ(tk1_v2_vp_square_rect(8, &r), 1);
    EXPECT_EQ(r.x, 46);
    EXPECT_EQ(r.w, 132);
}

TEST(Tk1V2Viewport, ElementsFromSquareBytes) {
    struct Case {
        uint8_t raw;
        int32_t facing;
        int32_t element;
    };
    // Doors and stairs depend on bit 3 together with the facing's parity: 0x88 gives 17 for an
    // even facing and 16 for an odd one, and 0x80 the reverse. Element 6 is open with bit 2 set
    // (0xC4 gives 1) and a wall without it (0xC0 gives 0).
    const Case cases[] = {
        {0xC4, 0, 1},  {0xC0, 0, 0},  {0x88, 0, 17}, {0x88, 1, 16}, {0x80, 0, 16},
        {0x80, 3, 17}, {0x60, 1, 19}, {0x68, 1, 18}, {0x68, 2, 19}, {0x20, 0, 1},
        {0x40, 0, 2},  {0xA0, 0, 5},  {0xE0, 0, 0},  {0x1F, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v2_vp_square_element_from_raw(c.raw, c.facing & 1), c.element)
            << std::hex << (int)c.raw << " facing " << c.facing;
    }
}

TEST(Tk1V2Viewport, DungeonFileReader) {
    Fixture f;
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.d.map_count, 2);
    EXPECT_EQ(f.d.maps_read, 2);
    EXPECT_EQ(f.d.party_x, 1);
    EXPECT_EQ(f.d.party_y, 1);
    EXPECT_EQ(f.d.party_facing, 2);
    EXPECT_EQ(f.d.maps[0].width, 6);
    EXPECT_EQ(f.d.maps[0].height, 5);
    EXPECT_EQ(f.d.maps[1].level, 1);
    // The last two bytes are the checksum and do not belong to the map data.
    EXPECT_EQ(f.d.raw_map_data_end, f.file.size() - 2);
    uint8_t raw = 0xFF;
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_get_square_raw(&f.d, 0, 3, 1, &raw), 1);
    EXPECT_EQ(raw, 0x88);
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_get_square_raw(&f.d, 1, 1, 1, &raw), 1);
    EXPECT_EQ(raw >> 5, TK1_ELEMENT_CORRIDOR);
    // Column 6 is one past the width of 6. A square outside an existing map succeeds with byte 0,
    // a wall, whereas a map index that does not exist fails.
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_get_square_raw(&f.d, 0, 6, 0, &raw), 1);
    EXPECT_EQ(raw, 0);  // outside the map
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_get_square_raw(&f.d, 2, 0, 0, &raw), 0);
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_get_square_raw(&f.d, -1, 0, 0, &raw), 0);
}

TEST(Tk1V2Viewport, DungeonFileRefusals) {
    struct Case {
        const char *name;
        void (*damage)(std::vector<uint8_t> &);
        int32_t maps_read;
    };
    // maps_read counts the maps taken in before the refusal, so the last case ends at 1 although
    // the whole file is refused. Its byte follows from the 44-byte header, the first map's 16-byte
    // record and offset 9 in the second record: 69.
    const Case cases[] = {
        {"too short", [](std::vector<uint8_t> &v) { v.resize(45); }, 0},
        {"no maps", [](std::vector<uint8_t> &v) { v[4] = 0; }, 0},
        {"seventeen maps", [](std::vector<uint8_t> &v) { v[4] = 17; }, 0},
        {"map data larger than the file",
         [](std::vector<uint8_t> &v) {
             v[2] = 0xFF;
             v[3] = 0xFF;
         },
         0},
        // The second map's squares reach past the map data.
        {"second map too large", [](std::vector<uint8_t> &v) { v[44 + 16 + 9] |= 0xF8; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's damage out of the next.
        Fixture f;
        c.damage(f.file);
        EXPECT_EQ(tk1_v2_vp_dungeon_dat_init(&f.d, f.file.data(), f.file.size()), 0);
        EXPECT_EQ(f.d.maps_read, c.maps_read);
    }
    Tk1V2DungeonSquares d;
    EXPECT_EQ(tk1_v2_vp_dungeon_dat_init(&d, nullptr, 100), 0);
}

TEST(Tk1V2Viewport, CompositionAtTheMapEdgeSeesWalls) {
    Fixture f;
    ASSERT_TRUE(f.open());
    // cells is indexed by depth, then by side: 0 is the party's left, 1 straight ahead and 2 its
    // right.
    Tk1V2ViewComposition c;
    // At (1, 1) facing north: rows 0 and beyond the map's top edge.
    ASSERT_EQ(tk1_v2_vp_build_composition_from_dungeon(&f.d, 0, 1, 1, 4, &c), 1);
    // The facing was passed as 4 and wraps round to 0, north.
    EXPECT_EQ(c.facing, 0);
    // From y = 1 facing north, depth 2 is y = -1 and depth 3 is y = -2. Both lie outside the map,
    // where the reader supplies byte 0.
    for (int depth = 2; depth <= 3; ++depth) {
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(c.cells[depth][l].element, TK1_V2_ELEMENT_WALL);
            EXPECT_EQ(c.cells[depth][l].has_things, 0);
        }
    }
    EXPECT_EQ(c.cells[1][1].element, TK1_V2_ELEMENT_WALL);  // (1, 0), the frame
    EXPECT_EQ(c.cells[0][0].element, TK1_V2_ELEMENT_WALL);  // (0, 1)
    EXPECT_EQ(c.cells[0][1].element, TK1_V2_ELEMENT_CORRIDOR);
    EXPECT_EQ(c.cells[0][2].element, TK1_V2_ELEMENT_CORRIDOR);  // (2, 1)

    // At (2, 1) facing south: the field two ahead, the door to the left.
    ASSERT_EQ(tk1_v2_vp_build_composition_from_dungeon(&f.d, 0, 2, 1, 2, &c), 1);
    // Two steps south of (2, 1) is (2, 3), the square with byte 0xAC.
    EXPECT_EQ(c.cells[2][1].element, TK1_V2_ELEMENT_TELEPORTER);
    EXPECT_EQ(c.cells[2][1].field, 1);
    EXPECT_EQ(c.cells[0][0].element, TK1_V2_ELEMENT_DOOR_FRONT);  // (3, 1)
    EXPECT_EQ(c.cells[0][2].element, TK1_V2_ELEMENT_CORRIDOR);    // (1, 1)
    ASSERT_EQ(tk1_v2_vp_build_composition_from_dungeon(&f.d, 0, 4, 1, 2, &c), 1);
    EXPECT_EQ(c.cells[1][1].element, TK1_V2_ELEMENT_CORRIDOR);  // (4, 2)
    EXPECT_EQ(c.cells[1][1].has_things, 1);
    // Facing west the same door is seen from its side.
    ASSERT_EQ(tk1_v2_vp_build_composition_from_dungeon(&f.d, 0, 4, 1, 3, &c), 1);
    EXPECT_EQ(c.cells[1][1].element, TK1_V2_ELEMENT_DOOR_SIDE);  // (3, 1)

    int32_t x = 0, y = 0;
    // The arguments are facing, x, y, depth and lateral: from (2, 1) one step south is (2, 2), and
    // one to the left of that is (3, 2).
    EXPECT_EQ(tk1_v2_vp_relative_coords(2, 2, 1, 1, -1, &x, &y), 1);
    EXPECT_EQ(x, 3);  // the party's left, facing south, is east
    EXPECT_EQ(y, 2);
    EXPECT_EQ(tk1_v2_vp_relative_coords(2, 2, 1, 1, -1, &x, nullptr), 0);

    // A map that was not read leaves the cleared composition.
    EXPECT_EQ(tk1_v2_vp_build_composition_from_dungeon(&f.d, 5, 1, 1, 0, &c), 0);
    EXPECT_EQ(c.cells[3][0].element, TK1_V2_ELEMENT_CORRIDOR);
}

namespace {

// Each initialiser gives element, things and field. The side index differs from the order of the
// square ids, where the centre comes last: cells[2][2] is square 4 and cells[2][1] square 5. Cells
// left as cleared are corridors without things and add nothing to the list.
Tk1V2ViewComposition door_ahead() {
    Tk1V2ViewComposition c;
    tk1_v2_vp_composition_init(&c);
    c.cells[3][0].element = TK1_V2_ELEMENT_WALL;        // order 1
    c.cells[1][1] = {TK1_V2_ELEMENT_DOOR_FRONT, 0, 0};  // square 8, order 9
    c.cells[2][2] = {TK1_V2_ELEMENT_PIT, 1, 0};         // square 4: pit, then things
    // The field flag is 0 here, yet the list still gets a field entry, because the element alone
    // decides it.
    c.cells[0][0] = {TK1_V2_ELEMENT_TELEPORTER, 0, 0};
    c.cells[2][1] = {TK1_V2_ELEMENT_STAIRS_FRONT, 1, 0};  // things on stairs not drawn
    return c;
}

}  // namespace

TEST(Tk1V2Viewport, DrawListOrderAndCapacity) {
    const Tk1V2ViewComposition c = door_ahead();
    Tk1V2DrawEntry e[64];
    const int32_t n = tk1_v2_vp_emit_d0_d3_draw_list(&c, e, 64);
    struct Want {
        int32_t kind, square, order;
        const char *anchor;
    };
    // Floor and ceiling come first with the otherwise unused square 12 and order 0; after that the
    // order is the square id plus 1, so nearer squares paint over farther ones. A door front makes
    // four entries, with objects both behind and in front of the door, even though its things flag
    // is 0.
    const Want want[] = {
        {TK1_V2_DRAW_FLOOR_CEILING, 12, 0, "DUNVIEW.C:8337-8338"},
        {TK1_V2_DRAW_WALL, 0, 1, "DUNVIEW.C:6697-6720"},
        {TK1_V2_DRAW_PIT, 4, 5, "DUNVIEW.C:6820-6827"},
        {TK1_V2_DRAW_OBJECTS, 4, 5, "DUNVIEW.C:6816"},
        {TK1_V2_DRAW_STAIRS_FRONT, 5, 6, "DUNVIEW.C:6666-6696"},
        {TK1_V2_DRAW_DOOR_FRAME, 8, 9, "DUNVIEW.C:7873-7874"},
        {TK1_V2_DRAW_OBJECTS, 8, 9, "DUNVIEW.C:7875"},
        {TK1_V2_DRAW_DOOR, 8, 9, "DUNVIEW.C:7877-7910"},
        {TK1_V2_DRAW_OBJECTS, 8, 9, "DUNVIEW.C:7910-7937"},
        {TK1_V2_DRAW_TELEPORTER_FIELD, 9, 10, "DUNVIEW.C:6828"},
    };
    ASSERT_EQ(n, (int32_t)(sizeof want / sizeof want[0]));
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(e[i].kind, want[i].kind) << i;
        EXPECT_EQ(e[i].square_id, want[i].square) << i;
        EXPECT_EQ(e[i].order, want[i].order) << i;
        EXPECT_STREQ(e[i].anchor, want[i].anchor) << i;
    }
    EXPECT_EQ(e[5].depth, 1);
    EXPECT_EQ(e[5].lateral, 0);
    EXPECT_EQ(e[5].element, TK1_V2_ELEMENT_DOOR_FRONT);

    // Full in the middle of the door-front cell, and one short of the end.
    EXPECT_EQ(tk1_v2_vp_emit_d0_d3_draw_list(&c, e, 7), 0);
    // A list that does not fit returns 0 instead of a partial count, so a caller cannot take half
    // a scene for a whole one. Capacity 7 ends after the frame and the first objects of square 8;
    // capacity n is just enough.
    EXPECT_EQ(tk1_v2_vp_emit_d0_d3_draw_list(&c, e, n - 1), 0);
    EXPECT_EQ(tk1_v2_vp_emit_d0_d3_draw_list(&c, e, n), n);
    EXPECT_EQ(tk1_v2_vp_emit_d0_d3_draw_list(nullptr, e, 64), 0);

    // A door front away from square 8 takes the general anchors.
    Tk1V2ViewComposition d;
    tk1_v2_vp_composition_init(&d);
    d.cells[2][1].element = TK1_V2_ELEMENT_DOOR_FRONT;
    // Floor and ceiling plus the door's four entries.
    ASSERT_EQ(tk1_v2_vp_emit_d0_d3_draw_list(&d, e, 64), 5);
    EXPECT_STREQ(e[1].anchor, "DUNVIEW.C:6721-6816");
    EXPECT_STREQ(e[2].anchor, "DUNVIEW.C:6761-6769");
    EXPECT_STREQ(e[4].anchor, "DUNVIEW.C:6816");
}

TEST(Tk1V2Viewport, DrawListComparison) {
    const Tk1V2ViewComposition c = door_ahead();
    Tk1V2DrawEntry a[64], b[64];
    const int32_t n = tk1_v2_vp_emit_d0_d3_draw_list(&c, a, 64);
    std::memcpy(b, a, sizeof a);
    // Anchors only name where an entry comes from, so lists that differ in nothing else still
    // count as equal.
    for (int32_t i = 0; i < n; ++i) b[i].anchor = "elsewhere";
    int32_t diff = 99;
    EXPECT_EQ(tk1_v2_vp_compare_draw_lists(a, n, b, n, &diff), 1);
    EXPECT_EQ(diff, -1);
    b[4].element = 2;
    EXPECT_EQ(tk1_v2_vp_compare_draw_lists(a, n, b, n, &diff), 0);
    EXPECT_EQ(diff, 4);
    // A shorter list differs at its first missing entry: with n = 10 that is index 8.
    EXPECT_EQ(tk1_v2_vp_compare_draw_lists(a, n, a, n - 2, &diff), 0);
    EXPECT_EQ(diff, n - 2);
    EXPECT_EQ(tk1_v2_vp_compare_draw_lists(a, -1, a, n, &diff), 0);
    EXPECT_EQ(diff, 0);
    EXPECT_EQ(tk1_v2_vp_compare_draw_lists(nullptr, 0, a, 0, &diff), 0);
}

TEST(Tk1V2Viewport, PixelsFogAndLight) {
    auto vp = viewport();
    EXPECT_EQ(tk1_v2_vp_is_dirty(vp.get()), 1);
    // Presenting clears the dirty mark and counts the frame.
    tk1_v2_vp_present(vp.get(), 77);
    EXPECT_EQ(tk1_v2_vp_is_dirty(vp.get()), 0);
    EXPECT_EQ(vp->present_count, 1);
    tk1_v2_vp_clear(vp.get(), 255, 255, 255);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 0, 0), 0xFFFFFFFFu);
    // Reading outside the 224-pixel width gives opaque black, and writing outside, as at x = -1
    // below, is ignored.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 224, 0), 0xFF000000u);
    tk1_v2_vp_set_pixel(vp.get(), 3, 4, 1, 2, 3, 4);
    tk1_v2_vp_set_pixel(vp.get(), -1, 4, 9, 9, 9, 9);
    // Red sits in the lowest byte and alpha in the highest, so the channels 1, 2, 3, 4 read back
    // as 0x04030201.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 3, 4), 0x04030201u);

    // Level 7 counts as 3 (amount 192) and keeps alpha.
    tk1_v2_vp_apply_fog(vp.get(), 7);
    // White ends at blue 99 and red and green 87, so the fog has a bluish tint instead of being
    // plain black.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 0, 0), 0xFF635757u);
    // Fog changes the pixels in place, so the next level needs a fresh background.
    tk1_v2_vp_clear(vp.get(), 255, 255, 255);
    tk1_v2_vp_apply_fog(vp.get(), -2);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 0, 0), 0xFFFFFFFFu);

    tk1_v2_vp_clear(vp.get(), 10, 20, 30);
    std::vector<uint8_t> before(vp->pixels, vp->pixels + sizeof vp->pixels);
    tk1_v2_vp_apply_light(vp.get(), 50, 50, 0, 200);
    EXPECT_EQ(0, std::memcmp(before.data(), vp->pixels, before.size()));
    tk1_v2_vp_apply_light(vp.get(), 50, 50, 10, 100);
    // Each channel gains the full amount at the centre: 10, 20, 30 become 110, 120, 130, or 0x6E,
    // 0x78, 0x82. Alpha stays 0xFF.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 50, 50), 0xFF82786Eu);  // +100, centre
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 60, 50), 0xFF1E140Au);  // at the radius: untouched
    // This light adds to the one before: 110 + 250 would pass 255, so each channel stops there and
    // does not wrap.
    tk1_v2_vp_apply_light(vp.get(), 50, 50, 10, 250);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 50, 50), 0xFFFFFFFFu);  // capped

    EXPECT_EQ(tk1_v2_vp_use_flipped_wall_bitmaps(3, 4, 0), 1);
    EXPECT_EQ(tk1_v2_vp_use_flipped_wall_bitmaps(3, 4, 1), 0);
    EXPECT_EQ(tk1_v2_vp_square_occludes_beyond(2, 0), 1);
    EXPECT_EQ(tk1_v2_vp_square_occludes_beyond(0, 2), 0);
}

TEST(Tk1V2Viewport, Scrolling) {
    auto vp = viewport();
    // Targets 10 and -3 at 100 pixels a second, with ticks in milliseconds: 10 ms moves 10 * 100 /
    // 1000 = 1 pixel on each axis.
    tk1_v2_vp_begin_scroll(vp.get(), 10, -3, 100);
    EXPECT_EQ(tk1_v2_vp_is_scrolling(vp.get()), 1);
    tk1_v2_vp_tick_scroll(vp.get(), 10);  // 1 pixel
    EXPECT_EQ(vp->scroll_x, 1);
    EXPECT_EQ(vp->scroll_y, -1);
    EXPECT_EQ(vp->scroll_accumulated, 1);
    tk1_v2_vp_tick_scroll(vp.get(), 50);  // 5 pixels, not past the targets
    EXPECT_EQ(vp->scroll_x, 6);
    // Another 5 pixels would take y from -1 to -6, but it stops at its target while x goes on.
    // Scrolling ends once both have arrived.
    EXPECT_EQ(vp->scroll_y, -3);
    tk1_v2_vp_tick_scroll(vp.get(), 1000);
    EXPECT_EQ(vp->scroll_x, 10);
    EXPECT_EQ(tk1_v2_vp_is_scrolling(vp.get()), 0);
    EXPECT_EQ(vp->scroll_accumulated, 0);
}

TEST(Tk1V2Viewport, RegionComparison) {
    std::vector<uint8_t> a(224 * 136 * 4, 7), b = a;
    // The first difference is the first in row order: (20, 10) comes before (5, 11) despite its
    // larger x. One changed channel is enough to count a pixel.
    b[(10 * 224 + 20) * 4 + 2] = 8;
    b[(11 * 224 + 5) * 4] = 8;
    Tk1V2RegionStats s;
    EXPECT_EQ(tk1_v2_vp_compare_viewport_region(a.data(), b.data(), 224, {0, 0, 224, 136}, &s), 0);
    EXPECT_EQ(s.compared, 224 * 136);
    EXPECT_EQ(s.different, 2);
    EXPECT_EQ(s.first_x, 20);
    EXPECT_EQ(s.first_y, 10);
    // The rectangle's right and bottom edges are exclusive, so x 0 to 19 and y 0 to 9 miss both
    // changed pixels.
    EXPECT_EQ(tk1_v2_vp_compare_viewport_region(a.data(), b.data(), 224, {0, 0, 20, 10}, &s), 1);
    EXPECT_EQ(s.first_x, -1);
    const Tk1V2Rect bad[] = {{0, 0, 0, 5}, {-1, 0, 5, 5}, {220, 0, 5, 5}, {0, 130, 5, 7}};
    for (const Tk1V2Rect &r : bad) {
        // Both buffers are the same here, so a 0 can only come from the rectangle, for example 220
        // + 5 = 225, past the width of 224.
        EXPECT_EQ(tk1_v2_vp_compare_viewport_region(a.data(), a.data(), 224, r, &s), 0);
        EXPECT_EQ(s.compared, 0);
    }
    EXPECT_EQ(tk1_v2_vp_compare_viewport_region(a.data(), nullptr, 224, {0, 0, 1, 1}, &s), 0);
}

TEST(Tk1V2Viewport, FlatRenderDrawsTheListInOrder) {
    auto vp = viewport();
    const Tk1V2ViewComposition c = door_ahead();
    ASSERT_EQ(tk1_v2_vp_render_composition_flat(vp.get(), &c), 1);
    // The renderer presents the viewport itself, so a caller need not present again.
    EXPECT_EQ(tk1_v2_vp_is_dirty(vp.get()), 0);
    EXPECT_EQ(vp->present_count, 1);
    const uint32_t grey = 0xFFB6B6B6u, door = 0xFF929292u, mark = 0xFF494949u, black = 0xFF000000u;
    // Square 8 (46, 16, 132, 112): door panel from x 79, 66 wide; the frame
    // bar on rows 120-123 from x 90; marks at the centre, drawn last.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 80, 20), door);
    // One pixel left of the panel, which starts a quarter of the square's width in: 46 + 132 / 4 =
    // 79.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 78, 20), grey);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 140, 120), door);  // the door covers its frame
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 91, 119), door);
    // The centre of the square: 46 + 132 / 2 = 112 and 16 + 112 / 2 = 72.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 112, 72), mark);
    // Square 4 (152, 34, 54, 72): pit block from x 165, rows 70-93.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 170, 90), black);
    // Square 9 (0, 10, 92, 126): field block x 30-59, rows 52-93.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 30, 52), black);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 29, 52), grey);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 30, 94), grey);

    // Square 2 (86, 38, 52, 60): the door panel (x 99-124) is drawn after
    // the frame bar (x 103-119, rows 90-93) and covers it.
    Tk1V2ViewComposition d;
    tk1_v2_vp_composition_init(&d);
    d.cells[3][1].element = TK1_V2_ELEMENT_DOOR_FRONT;
    ASSERT_EQ(tk1_v2_vp_render_composition_flat(vp.get(), &d), 1);
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 103, 90), door);
    // The first picture had its door here, so grey shows that each render repaints the background.
    EXPECT_EQ(tk1_v2_vp_get_pixel(vp.get(), 87, 90), grey);
    EXPECT_EQ(tk1_v2_vp_render_composition_flat(vp.get(), nullptr), 0);
}

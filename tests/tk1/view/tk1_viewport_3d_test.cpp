// The dungeon-view model: context set-up and the mirrored wall set, map
// positions of view squares, the lookups by square, cell orders, zone
// points, projectile and explosion zones, lane visibility, the PC palette
// and the wall host receipts.
#include "tk1/view/tk1_viewport_3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Fills the struct with 0x5A first, so a field that tk1_viewport_3d_init leaves alone shows up as
// rubbish and not as a lucky zero. The second half loads a wall set over known slot values and
// checks both the plain and the mirrored copy.
TEST(Tk1Viewport3D, InitAndMirroredWallSet) {
    std::vector<uint8_t> target(224 * 136);
    Tk1Viewport3D view;
    std::memset(&view, 0x5A, sizeof view);
    // A pitch of 0 selects 224 bytes per row, and floor_row is derived from the pitch: row 66
    // starts at byte 224 * 66 = 14784 of the target.
    tk1_viewport_3d_init(&view, target.data(), 0);
    EXPECT_EQ(view.pitch, 224);
    EXPECT_EQ(view.floor_row, target.data() + 224 * 66);
    EXPECT_EQ(view.floor_graphic, -1);
    EXPECT_EQ(view.ceiling_graphic, -2);
    EXPECT_EQ(view.redraw_floor_ceiling, 1);
    // Until a wall set is loaded the slots hold negative ids. They do not rise by one per slot:
    // from -17, slot 14 would then be -3, not -5. The door frame ends do fit such a run, -35 + 11
    // = -24.
    EXPECT_EQ(view.wall_set_active[0], -17);
    EXPECT_EQ(view.wall_set_active[14], -5);
    EXPECT_EQ(view.door_frame_ids[0], -35);
    EXPECT_EQ(view.door_frame_ids[11], -24);
    EXPECT_EQ(view.graphic, nullptr);
    EXPECT_EQ(view.thieves_eye_count, 0);

    // Each slot gets its own value, 100 + slot, so a wrong swap shows which slot it came from. The
    // two fields set below are moved off their reset values so that the load has to put them back.
    for (int16_t s = 0; s < 15; ++s) view.wall_set_loaded[s] = (int16_t)(100 + s);
    view.redraw_floor_ceiling = 0;
    view.floor_graphic = 7;
    tk1_viewport_3d_load_wall_set(&view, 99);
    // Mirroring swaps slots in pairs (0-1, 2-3, 5-6, 7-8, 10-11, 12-13) and leaves 4, 9 and 14
    // where they are.
    const int16_t mirrored[15] = {101, 100, 103, 102, 104, 106, 105, 108, 107, 109, 111, 110, 113, 112, 114};
    for (int s = 0; s < 15; ++s) {
        EXPECT_EQ(view.wall_set_active[s], 100 + s);
        EXPECT_EQ(view.wall_set_mirrored[s], mirrored[s]) << "slot " << s;
    }
    EXPECT_EQ(view.redraw_floor_ceiling, 1);
    EXPECT_EQ(view.floor_graphic, -1);

    // A pitch other than 0 is kept. 320 * 66 = 21120 still lies inside the 30464 bytes of target,
    // so the address compared here is a valid one. The two null calls that follow pass simply by
    // returning.
    tk1_viewport_3d_init(&view, target.data(), 320);
    EXPECT_EQ(view.floor_row, target.data() + 320 * 66);
    tk1_viewport_3d_init(nullptr, target.data(), 0);
    tk1_viewport_3d_load_wall_set(nullptr, 0);
    // Slot 0 gives 93 and slot 14 gives 93 + 14 = 107; one step outside either end gives -1.
    EXPECT_EQ(tk1_v1_graphic_wallset0_index_pc34(0), 93);
    EXPECT_EQ(tk1_v1_graphic_wallset0_index_pc34(14), 107);
    EXPECT_EQ(tk1_v1_graphic_wallset0_index_pc34(15), -1);
    EXPECT_EQ(tk1_v1_graphic_wallset0_index_pc34(-1), -1);
}

// Each facing turns forward and lateral into a map offset. Facing west, 4 forward and 1 to the
// right of (10, 10) take 4 from x and 1 from y, giving (6, 9). The same conversion is then checked
// through a draw-order step.
TEST(Tk1Viewport3D, MapPositionsOfViewSquares) {
    struct Case {
        int32_t facing, forward, lateral, x, y;
        // The results are narrower than the 32-bit inputs: 32767 + 1 comes back as -32768. The
        // call still answers 1 for that and for squares off the map, so its return value is no
        // bounds check.
        int16_t want_x, want_y;
    };
    const Case cases[] = {
        {0, 3, -1, 10, 10, 9, 7},    // north: forward is -y, right is +x
        {1, 2, 1, 10, 10, 12, 11},   // east
        {5, 2, 1, 10, 10, 12, 11},   // facing 5 is facing 1
        {2, 1, -2, 10, 10, 12, 11},  // south
        {3, 4, 1, 10, 10, 6, 9},     // west
        {0, 1, 0, 0, 0, 0, -1},      // off the map stays signed
        {1, 1, 0, 32767, 0, -32768, 0},  // 16-bit wrap
    };
    for (const Case &c : cases) {
        int16_t x = 0, y = 0;
        ASSERT_EQ(tk1_viewport_3d_resolve_relative_map_xy(c.facing, c.forward, c.lateral, c.x, c.y, &x, &y), 1);
        EXPECT_EQ(x, c.want_x) << c.facing << " " << c.forward << " " << c.lateral;
        EXPECT_EQ(y, c.want_y) << c.facing << " " << c.forward << " " << c.lateral;
    }
    int16_t x;
    // Both output pointers are required; with one missing the answer is 0. x is unset here and is
    // not read.
    EXPECT_EQ(tk1_viewport_3d_resolve_relative_map_xy(0, 1, 0, 0, 0, &x, nullptr), 0);
    // Moving the last argument by one turns the answer over: 1 + 2 + 4 = 7 is odd, 1 + 2 + 3 = 6
    // is even.
    EXPECT_EQ(tk1_viewport_3d_use_flipped_walls_pc34(1, 2, 4), 1);
    EXPECT_EQ(tk1_viewport_3d_use_flipped_walls_pc34(1, 2, 3), 0);

    Tk1Viewport3DResolvedStep step{};
    // Step 5 is the square three ahead and one to the left, so facing north from (10, 10) it lands
    // on (9, 7), like the first case above.
    ASSERT_EQ(tk1_viewport_3d_resolve_draw_order_step(5, 0, 10, 10, &step), 1);  // D3L
    EXPECT_EQ(step.square_id, TK1_VSQ_D3L);
    EXPECT_EQ(step.map_x, 9);
    EXPECT_EQ(step.map_y, 7);
    EXPECT_EQ(tk1_viewport_3d_resolve_draw_order_step(19, 0, 10, 10, &step), 0);
    EXPECT_EQ(tk1_viewport_3d_resolve_draw_order_step(0, 0, 10, 10, nullptr), 0);
}

// Later squares can paint over earlier ones, so the exact sequence is fixed here and not just the
// set of squares. Each group of side squares is closed by its centre square: 1, 2, then 0; -101,
// -102, 4, 5, then 3; and so on down to 12.
TEST(Tk1Viewport3D, DrawOrderRunsFarToNear) {
    const int32_t want[19] = {1, 2, 0, -101, -102, 4, 5, 3, -103, -104, 7, 8, 6, 10, 11, 9, 13, 14, 12};
    ASSERT_EQ(tk1_viewport_3d_draw_order_count(), 19);
    int32_t last_depth = 4;
    for (int32_t i = 0; i < 19; ++i) {
        const Tk1Viewport3DDrawOrderStep *s = tk1_viewport_3d_get_draw_order_step(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->square_id, want[i]);
        // Several squares share a depth, so it may repeat but must not grow. Starting last_depth
        // at 4 also limits the depth of the first step.
        EXPECT_LE(s->depth, last_depth);
        last_depth = s->depth;
    }
    EXPECT_EQ(tk1_viewport_3d_get_draw_order_step(19), nullptr);
    EXPECT_EQ(tk1_viewport_3d_get_draw_order_step(-1), nullptr);
    // The no-write record lists every other square of the order.
    const Tk1Viewport3DNoWriteSpec *nw = tk1_viewport_3d_get_d3l1_no_write_spec();
    // The set drops duplicates, so a size of 18 shows that all the entries differ.
    std::set<int32_t> others(nw->other_squares, nw->other_squares + 18);
    EXPECT_EQ(others.size(), 18u);
    EXPECT_EQ(others.count(TK1_VSQ_D3L), 0u);
}

TEST(Tk1Viewport3D, LookupsBySquare) {
    // Every id with a record gives that record; the rest give none.
    struct Lookup {
        const char *name;
        std::set<int32_t> ids;
        // The record types differ, so both functions work on untyped pointers: by_square finds a
        // record, square_of casts it back and reads its square_id. Lambdas without captures
        // convert to these plain function pointers.
        const void *(*by_square)(int32_t);
        int32_t (*square_of)(const void *);
    };
// Expands to the two lambdas that fill by_square and square_of. The cast is unchecked, so type has
// to be the record type that fn returns.
#define LOOKUP(fn, type) \
    [](int32_t id) { return (const void *)fn(id); }, [](const void *p) { return ((const type *)p)->square_id; }
    const Lookup lookups[] = {
        {"wall specs", {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, -101, -102, -103, -104},
         LOOKUP(tk1_viewport_3d_get_wall_draw_spec_for_square, Tk1Viewport3DWallDrawSpec)},
        {"far objects", {0, 1, 2}, LOOKUP(tk1_viewport_3d_get_far_object_pass_spec_for_square, Tk1Viewport3DFarObjectPassSpec)},
        {"projectiles", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -101, -102},
         LOOKUP(tk1_viewport_3d_get_projectile_occlusion_spec_for_square, Tk1Viewport3DProjectileOcclusionSpec)},
        {"explosions", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -101, -102},
         LOOKUP(tk1_viewport_3d_get_explosion_occlusion_spec_for_square, Tk1Viewport3DExplosionOcclusionSpec)},
        {"door fronts", {3, 4, 5, 6, 7, 8, 9, 10, 11, -101, -102},
         LOOKUP(tk1_viewport_3d_get_door_front_occlusion_spec_for_square, Tk1Viewport3DDoorFrontOcclusionSpec)},
        {"sides", {4, 5, 7, 8, 10, 11, 13, 14},
         LOOKUP(tk1_viewport_3d_get_side_occlusion_spec_for_square, Tk1Viewport3DSideOcclusionSpec)},
        {"thieves' eye", {12},
         LOOKUP(tk1_viewport_3d_get_thieves_eye_door_frame_occlusion_spec_for_square, Tk1Viewport3DThievesEyeSpec)},
        {"floor fields", {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, -101, -102, -103, -104},
         LOOKUP(tk1_viewport_3d_get_floor_field_order_spec_for_square, Tk1Viewport3DFloorFieldOrderSpec)},
        {"D0L2/D0R2", {-105, -106},
         LOOKUP(tk1_viewport_3d_get_d0l2_d0r2_f0108_composition_spec_for_square, Tk1Viewport3DCompositionSpec)},
    };
#undef LOOKUP
    for (const Lookup &l : lookups) {
        SCOPED_TRACE(l.name);
        // The sweep runs past both ends of the listed ids, -106 and 14, so a stray record just
        // outside them is caught as well as a missing one.
        for (int32_t id = -110; id <= 20; ++id) {
            const void *p = l.by_square(id);
            EXPECT_EQ(p != nullptr, l.ids.count(id) == 1) << "id " << id;
            // EXPECT_EQ does not stop the test, so the pointer is tested again before square_of
            // reads through it.
            if (p) {
                EXPECT_EQ(l.square_of(p), id);
            }
        }
    }
    const Tk1Viewport3DWallDrawSpec *d3l2 = tk1_viewport_3d_get_wall_draw_spec_for_square(-101);
    ASSERT_NE(d3l2, nullptr);
    // Slots 11 and 10 are one of the pairs that tk1_viewport_3d_load_wall_set swaps, so the record
    // agrees with the mirrored set.
    EXPECT_EQ(d3l2->slot, 11);
    EXPECT_EQ(d3l2->mirrored_slot, 10);
    EXPECT_EQ(d3l2->zone, 702);
    EXPECT_EQ(d3l2->width, 44);
    EXPECT_EQ(tk1_viewport_3d_get_side_wall_draw_spec_for_rel(2, 1)->square_id, TK1_VSQ_D2R);
    EXPECT_EQ(tk1_viewport_3d_get_side_wall_draw_spec_for_rel(1, 0), nullptr);  // D1C is a centre wall
    // Counts.
    EXPECT_EQ(tk1_viewport_3d_wall_draw_spec_count(), 15);
    EXPECT_EQ(tk1_viewport_3d_thing_layer_spec_count(), 4);
    // These counts match the id lists in the sweep above, 17 explosion squares and 15 floor-field
    // squares. A new record changes both the list and the count.
    EXPECT_EQ(tk1_viewport_3d_explosion_occlusion_spec_count(), 17);
    EXPECT_EQ(tk1_viewport_3d_floor_field_order_spec_count(), 15);
    EXPECT_EQ(tk1_viewport_3d_get_thing_layer_spec(3)->second_flag, 1);
    EXPECT_EQ(tk1_viewport_3d_get_thing_layer_spec(4), nullptr);
    // Frames and door buttons.
    const Tk1Viewport3DFrameBox *d1l = tk1_viewport_3d_get_wall_frame(TK1_VSQ_D1L);
    ASSERT_NE(d1l, nullptr);
    EXPECT_EQ(d1l->source_x, 192);
    // D0C has a record whose width is 0, while square 0 below has no record at all, so a caller
    // meets both an empty box and a null pointer.
    EXPECT_EQ(tk1_viewport_3d_get_wall_frame(TK1_VSQ_D0C)->byte_width, 0);
    EXPECT_EQ(rqz_v1_vp_get_wall_frame(-104)->left, 186);
    EXPECT_EQ(tk1_viewport_3d_get_wall_frame(0), nullptr);
    EXPECT_EQ(tk1_v1_viewport_get_door_button_frame_pc34(1, 3)->bottom, 52);
    EXPECT_EQ(tk1_v1_viewport_get_door_button_frame_pc34(2, 0), nullptr);
    EXPECT_EQ(tk1_v1_viewport_get_door_button_palette_remap_pc34(1)[2], 12);
    EXPECT_EQ(tk1_v1_viewport_get_door_button_palette_remap_pc34(2)[15], 13);
    EXPECT_EQ(tk1_v1_viewport_get_door_button_palette_remap_pc34(3), nullptr);
    // Index 15 gives 16, and 0 stands for no such step.
    EXPECT_EQ(tk1_v1_viewport_source_composition_order_step_pc34(15), 16);
    EXPECT_EQ(tk1_v1_viewport_source_composition_order_step_pc34(16), 0);
    int32_t g = 0, x = 0, y = 0, w = 0, h = 0;
    // ASSERT ends the test if the call fails, as the outputs would then mean nothing. y + h = 39 +
    // 97 = 136, so the graphic reaches down to the last of the 136 rows that the first test
    // allots.
    ASSERT_EQ(tk1_v1_viewport_base_graphic_pc34(1, &g, &x, &y, &w, &h), 1);
    EXPECT_EQ(g, 78);
    EXPECT_EQ(y, 39);
    EXPECT_EQ(h, 97);
    EXPECT_EQ(tk1_v1_viewport_base_graphic_pc34(2, &g, &x, &y, &w, &h), 0);
}

TEST(Tk1Viewport3D, WallSpecQueries) {
    // Starts at neither 0 nor 1, so the null case has to write the flag to pass. Its answer, 15,
    // is one past the last wall slot.
    uint8_t mirror = 7;
    EXPECT_EQ(tk1_viewport_3d_select_wall_bitmap(nullptr, 1, &mirror), 15);
    EXPECT_EQ(mirror, 0);
    const Tk1Viewport3DWallDrawSpec *d2l = tk1_viewport_3d_get_wall_draw_spec_for_square(TK1_VSQ_D2L);
    // D2L uses the slot pair 7 and 8: with the flag set it takes 7 and reports mirroring, without
    // it 8 and none.
    EXPECT_EQ(tk1_viewport_3d_select_wall_bitmap(d2l, 1, &mirror), 7);
    EXPECT_EQ(mirror, 1);
    EXPECT_EQ(tk1_viewport_3d_select_wall_bitmap(d2l, 0, &mirror), 8);
    EXPECT_EQ(mirror, 0);

    const Tk1Viewport3DWallDrawSpec *d1c = tk1_viewport_3d_get_wall_draw_spec_for_square(TK1_VSQ_D1C);
    const Tk1Viewport3DWallDrawSpec *d1l = tk1_viewport_3d_get_wall_draw_spec_for_square(TK1_VSQ_D1L);
    struct Case {
        const Tk1Viewport3DWallDrawSpec *spec;
        int32_t alcove;
        // The three answers are not tied together. D1C without an alcove covers floor items and
        // has no cell order, yet leaves projectiles visible; a null spec answers the same even
        // with the alcove flag set.
        int32_t occludes, order, projectile;
    };
    const Case cases[] = {
        {nullptr, 1, 1, 0xFFFF, 1},
        {d2l, 0, 1, 0xFFFF, 0},  // a wall hides the square's things
        {d2l, 1, 0, 0, 1},       // its front alcove shows them
        {d1l, 1, 1, 0xFFFF, 0},  // no front alcove on a side wall
        {d1c, 0, 1, 0xFFFF, 1},  // D1C's wall does not hide things
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_viewport_3d_wall_occludes_floor_items(c.spec, c.alcove), c.occludes);
        // 0xFFFF means that no order applies, while 0 is a real one:
        // tk1_viewport_3d_decode_cell_order reads 0 as the alcove.
        EXPECT_EQ(tk1_viewport_3d_wall_item_cell_order(c.spec, c.alcove), c.order);
        EXPECT_EQ(tk1_viewport_3d_projectile_visible_after_wall_case(c.spec, c.alcove), c.projectile);
    }
}

// The order word is read one hex digit at a time from the low end. A low digit of 8 or more is a
// door pass, digit - 7, and the entries start at the next digit; a 0 digit ends the list. So
// 0x0349 is pass 2, then 4, then 3, while 0x3421 has no pass and gives 1, 2, 4, 3.
TEST(Tk1Viewport3D, CellOrders) {
    struct Case {
        uint16_t order;
        uint8_t pass;
        std::vector<uint8_t> entries;
        // Set where the lowest digit is 0, whatever stands above it, as in 0x0120. 0x0008 has no
        // entries either, but its low digit is a door pass, so it is no alcove. In 0x0F0F the F
        // gives pass 8 and the 0 after it ends the list.
        uint8_t alcove;
    };
    const Case cases[] = {
        {0x0218, 1, {1, 2}, 0},   {0x0000, 0, {}, 1},        {0x0008, 1, {}, 0},
        {0x3421, 0, {1, 2, 4, 3}, 0}, {0x0349, 2, {4, 3}, 0}, {0x0439, 2, {3, 4}, 0},
        {0x0021, 0, {1, 2}, 0},   {0x0F0F, 8, {}, 0},        {0x0120, 0, {}, 1},
    };
    for (const Case &c : cases) {
        const Tk1Viewport3DCellOrder d = tk1_viewport_3d_decode_cell_order(c.order);
        SCOPED_TRACE(c.order);
        EXPECT_EQ(d.order, c.order);
        EXPECT_EQ(d.door_pass, c.pass);
        EXPECT_EQ(d.alcove, c.alcove);
        ASSERT_EQ(d.count, c.entries.size());
        // The unused tail counts too: entries beyond d.count must read 0.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(d.entries[i], i < c.entries.size() ? c.entries[i] : 0);
    }
}

TEST(Tk1Viewport3D, ZonePoints) {
    int16_t x = -1, y = -1;
    // Creature points: single point unless two or more (set 1 only cells 0, 1).
    struct Creature {
        // For set 0 and cell 2, one creature stands at (112, 111) and a group of two uses (148,
        // 119). Depth index 9 and cell 7 are still answered, while set 3 is refused.
        int32_t set, depth_index, count, cell;
        int ok;
        int16_t x, y;
    };
    const Creature creatures[] = {
        {1, 0, 3, 2, 1, 112, 119}, {1, 0, 3, 1, 1, 142, 119}, {0, 0, 2, 2, 1, 148, 119},
        {0, 0, 1, 2, 1, 112, 111}, {2, 9, 2, 0, 1, 95, 59},   {0, 1, 2, 7, 1, 91, 90},
        {3, 0, 2, 0, 0, 0, 0},
    };
    for (const Creature &c : creatures) {
        x = y = 0;
        EXPECT_EQ(tk1_viewport_3d_c3200_creature_zone_point(c.set, c.depth_index, c.count, c.cell, &x, &y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    // Side points: lateral < 0 side 0; an absent point answers 0.
    EXPECT_EQ(tk1_viewport_3d_c3200_creature_side_zone_point(0, 0, -1, 2, 3, &x, &y), 0);
    // Only the side differs from the refused call above, so a point on one side does not imply one
    // on the other.
    ASSERT_EQ(tk1_viewport_3d_c3200_creature_side_zone_point(0, 0, 1, 2, 3, &x, &y), 1);
    EXPECT_EQ(x, 123);
    // Raw zone types: 1 is side D3 side 0, 6 centre D1, 8 side D1 side 1.
    ASSERT_EQ(tk1_viewport_3d_c3200_creature_raw_zone_point(0, 1, 1, 0, &x, &y), 1);
    EXPECT_EQ(x, 145);
    EXPECT_EQ(y, 72);
    ASSERT_EQ(tk1_viewport_3d_c3200_creature_raw_zone_point(2, 6, 2, 1, &x, &y), 1);
    EXPECT_EQ(x, 141);
    EXPECT_EQ(y, 79);
    ASSERT_EQ(tk1_viewport_3d_c3200_creature_raw_zone_point(1, 8, 1, 0, &x, &y), 1);
    EXPECT_EQ(x, 146);
    EXPECT_EQ(tk1_viewport_3d_c3200_creature_raw_zone_point(0, 9, 1, 0, &x, &y), 0);

    // Objects: the clamped query stays on the D3 rows; the raw rows 12-16
    // run on into the alcove points.
    ASSERT_EQ(tk1_viewport_3d_c2500_object_zone_point(9, 2, &x, &y), 1);
    EXPECT_EQ(x, 258);
    EXPECT_EQ(tk1_viewport_3d_c2500_object_zone_point(0, 0, &x, &y), 0);
    // The raw query does not clamp, so row 9 is not the point that row 9 gave above: x is -79,
    // left of the view, and not 258.
    ASSERT_EQ(tk1_viewport_3d_c2500_object_raw_zone_point(9, 3, &x, &y), 1);
    EXPECT_EQ(x, -79);
    EXPECT_EQ(y, 117);
    // With four points to a row, row 13 point 3 is number 55, and the alcoves start at 48, which
    // is row 12. Each alcove has 7 points, so 55 - 48 = 7 is alcove 1 point 0. Row 16 point 3 is
    // 67 - 48 = 19 = 2 * 7 + 5, alcove 2 point 5.
    ASSERT_EQ(tk1_viewport_3d_c2500_object_raw_zone_point(13, 3, &x, &y), 1);  // alcove 1 point 0
    EXPECT_EQ(x, 112);
    EXPECT_EQ(y, 60);
    ASSERT_EQ(tk1_viewport_3d_c2500_object_raw_zone_point(16, 3, &x, &y), 1);  // alcove 2 point 5
    EXPECT_EQ(x, 218);
    // The limit is on the row: 17 is refused although 17 * 4 - 48 = 20 would still count as alcove
    // 2 point 6.
    EXPECT_EQ(tk1_viewport_3d_c2500_object_raw_zone_point(17, 0, &x, &y), 0);
    ASSERT_EQ(tk1_viewport_3d_c2548_alcove_object_zone_point(2, 6, &x, &y), 1);
    EXPECT_EQ(y, 88);
    EXPECT_EQ(tk1_viewport_3d_c2548_alcove_object_zone_point(3, 0, &x, &y), 0);
    ASSERT_EQ(tk1_viewport_3d_c2900_projectile_raw_zone_point(5, 1, &x, &y), 1);
    EXPECT_EQ(y, 46);
    EXPECT_EQ(tk1_viewport_3d_c2900_projectile_raw_zone_point(11, 2, &x, &y), 0);
    // This query accepts null outputs, unlike tk1_viewport_3d_resolve_relative_map_xy, and still
    // finds a point for row -3.
    EXPECT_EQ(tk1_viewport_3d_c2900_projectile_zone_point(-3, 3, nullptr, nullptr), 1);

    // F0115 squares and rows.
    EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(0, 1), -1);
    // At depth 3 a square two to the side has a row; at depth 2 the one two to the left has none
    // and gives -1.
    EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(3, 2), 4);
    EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(0, 0), 11);
    EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(2, -1), 6);
    EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(2, -2), -1);
    EXPECT_EQ(tk1_viewport_3d_f0115_view_square_index(3, -2), 14);
    EXPECT_EQ(tk1_viewport_3d_f0115_view_square_index(4, 0), -1);

    // Object scale and shift.
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_index(0, 3), 0);
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_index(1, 2), 1);
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_index(2, 0), 4);
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_index(3, 3), 4);
    // Indexes of -1 and 9 are answered with a scale and not refused.
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_units(-1), 27);
    EXPECT_EQ(tk1_viewport_3d_object_source_scale_units(9), 12);
    int32_t a = 0, b = 0;
    tk1_viewport_3d_object_pile_shift_indices(17, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 6);
    // A negative pile number still yields two indices that are not negative.
    tk1_viewport_3d_object_pile_shift_indices(-4, &a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(tk1_viewport_3d_object_source_shift_value(0, 5), -3);
    EXPECT_EQ(tk1_viewport_3d_object_source_shift_value(7, 9), -1);
}

// The projectile zones follow 2900 + 4 * row + cell. D0C is row 11 in
// tk1_viewport_3d_f0115_c2500_c2900_row, so its cell 1 is 2900 + 44 + 1 = 2945. A cell without a
// zone, or a null spec, gives -1.
TEST(Tk1Viewport3D, ProjectileAndExplosionZones) {
    const auto *d3c = tk1_viewport_3d_get_projectile_occlusion_spec_for_square(TK1_VSQ_D3C);
    const auto *d0c = tk1_viewport_3d_get_projectile_occlusion_spec_for_square(TK1_VSQ_D0C);
    const auto *d2c = tk1_viewport_3d_get_projectile_occlusion_spec_for_square(TK1_VSQ_D2C);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(d3c, 0), -1);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(d3c, 2), 2902);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(d0c, 3), -1);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(d0c, 1), 2945);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(d2c, 2), 2922);
    EXPECT_EQ(tk1_viewport_3d_projectile_scale_index_for_cell(d2c, 2), 3);
    EXPECT_EQ(tk1_viewport_3d_projectile_scale_index_for_cell(d2c, 4), -1);
    EXPECT_EQ(tk1_viewport_3d_projectile_zone_for_cell(nullptr, 2), -1);

    const auto *xd0c = tk1_viewport_3d_get_explosion_occlusion_spec_for_square(TK1_VSQ_D0C);
    const auto *xd4c = tk1_viewport_3d_get_explosion_occlusion_spec_for_square(TK1_VSQ_D4C);
    const auto *xd1l = tk1_viewport_3d_get_explosion_occlusion_spec_for_square(TK1_VSQ_D1L);
    // D0C has a pattern zone and no centred one; D1L is the reverse. A caller therefore has to
    // check for -1 before using either.
    EXPECT_EQ(tk1_viewport_3d_explosion_centered_zone(xd0c), -1);
    EXPECT_EQ(tk1_viewport_3d_explosion_d0c_pattern_zone(xd0c), 4);
    EXPECT_EQ(tk1_viewport_3d_explosion_rebirth_step1_zone(xd0c), 3011);
    // D0C has a zone for rebirth step 1 but none for step 2, so one cannot be inferred from the
    // other.
    EXPECT_EQ(tk1_viewport_3d_explosion_rebirth_step2_zone(xd0c), -1);
    EXPECT_EQ(tk1_viewport_3d_explosion_rebirth_step2_zone(xd4c), -1);
    EXPECT_EQ(tk1_viewport_3d_explosion_centered_zone(xd4c), 3014);
    EXPECT_EQ(tk1_viewport_3d_explosion_centered_zone(xd1l), 3026);
    EXPECT_EQ(tk1_viewport_3d_explosion_two_cell_zone(xd1l, 1), 3056);
    EXPECT_EQ(tk1_viewport_3d_explosion_two_cell_zone(xd1l, 2), -1);
    EXPECT_EQ(tk1_viewport_3d_explosion_rebirth_step2_zone(xd1l), 3016);
    EXPECT_EQ(tk1_viewport_3d_explosion_d0c_pattern_zone(xd1l), -1);
    EXPECT_EQ(tk1_viewport_3d_explosion_d0c_pattern_zone(nullptr), -1);
}

TEST(Tk1Viewport3D, LaneVisibility) {
    // Each record holds three flags, and flag i becomes bit i of a mask: {1, 0, 1} is 1 + 4 = 5.
    // Blocked is what was sampled but not open, 7 - 5 = 2.
    const Tk1ViewportLaneCells all = {{1, 1, 1}};
    const Tk1ViewportLaneCells open = {{1, 0, 1}};
    const Tk1ViewportLaneCells door = {{0, 1, 0}};
    const Tk1ViewportLaneCells left = {{1, 1, 0}};
    const Tk1ViewportLaneCells right = {{0, 1, 1}};
    const Tk1ViewportLaneVisibility v = tk1_viewport_3d_lane_visibility_from_cells_pc34(&all, &open, &door, &left, &right);
    EXPECT_EQ(v.sampled_mask, 7);
    EXPECT_EQ(v.open_mask, 5);
    EXPECT_EQ(v.blocked_mask, 2);
    EXPECT_EQ(v.door_mask, 2);
    EXPECT_EQ(v.left_open_mask, 3);
    EXPECT_EQ(v.right_open_mask, 6);
    // Index 0 is depth 1, so the block at index 1 gives a visible depth of 2. The visible mask
    // stops before the block: only bit 0 is left, although bit 2 is open.
    EXPECT_EQ(v.max_visible_forward, 2);
    EXPECT_EQ(v.nearest_blocking_index, 1);
    EXPECT_EQ(v.nearest_blocking_door_index, 1);
    EXPECT_EQ(v.centre_visible_mask, 1);
    // A side lane: beside the party always; deeper needs the near squares open.
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&v, 3, -1), 1);
    // A side lane at depth n needs its first n - 1 flags open. Left is 3, enough for depth 3 but
    // not for depth 4, which also needs bit 2. Right is 6, so depth 2 already fails on bit 0.
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&v, 2, 1), 0);
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&v, 4, -1), 0);
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_for_rel_pc34(4, -1, 7), 1);
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_for_rel_pc34(1, 1, 0), 1);
    EXPECT_EQ(tk1_viewport_3d_side_lane_clear_from_visibility_pc34(nullptr, 1, 1), 0);
    EXPECT_EQ(tk1_viewport_3d_center_line_clear_from_visibility_pc34(&v, 1), 1);
    // The centre line to depth n needs the first n flags open, and bit 1 is closed here. Depth 0
    // needs none, so it is clear even with mask 0, and depth 5 is met by the three flags there
    // are.
    EXPECT_EQ(tk1_viewport_3d_center_line_clear_from_visibility_pc34(&v, 2), 0);
    EXPECT_EQ(tk1_viewport_3d_center_line_clear_before_depth_pc34(0, 0), 1);
    EXPECT_EQ(tk1_viewport_3d_center_line_clear_before_depth_pc34(5, 7), 1);
    // The visible run starts at bit 0 and ends at the first gap. 7 with 3 keeps 3, 5 keeps only
    // bit 0, and 6 lacks bit 0 and keeps nothing.
    EXPECT_EQ(tk1_viewport_3d_center_visible_depth_mask_pc34(7, 3), 3);
    EXPECT_EQ(tk1_viewport_3d_center_visible_depth_mask_pc34(5, 7), 1);
    EXPECT_EQ(tk1_viewport_3d_center_visible_depth_mask_pc34(6, 7), 0);
    EXPECT_EQ(tk1_viewport_3d_nearest_blocking_center_door_depth_pc34(6, 4), -1);
    EXPECT_EQ(tk1_viewport_3d_max_visible_forward_from_center_pc34(0), 3);
    // A missing record leaves the first four values at 0.
    const Tk1ViewportLaneVisibility none = tk1_viewport_3d_lane_visibility_from_cells_pc34(&all, nullptr, &door, &left, &right);
    EXPECT_EQ(none.sampled_mask, 0);
    EXPECT_EQ(none.blocked_mask, 0);
    // With nothing counted as blocked the depth is the full 3, and the side masks are still built
    // from their own records.
    EXPECT_EQ(none.max_visible_forward, 3);
    EXPECT_EQ(none.left_open_mask, 3);
}

TEST(Tk1Viewport3D, PcPaletteByLightLevel) {
    // 256 colours of three bytes: red, green and blue start at index * 3, so colour 255 ends at
    // byte 767.
    uint8_t p[768];
    ASSERT_EQ(tk1_viewport_3d_build_pc34_indexed_palette(3, p), 1);
    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    // The low four bits pick the colour and the block of 16 picks the brightness. Colour 8 is 63
    // red at index 8, 36 at 24, 45 at 40 and 18 at 88. Colour 4 is 0, 54, 54 at both 20 and 100,
    // so it does not dim between those rows.
    const Entry entries[] = {
        {8, 63, 0, 0},    // colours 0-15: the brightest row
        {24, 36, 0, 0},   // 16-31: the light level's row
        {88, 18, 0, 0},   // 80 and up: the darkest row
        {20, 0, 54, 54},  {100, 0, 54, 54}, {40, 45, 0, 0}, {255, 18, 18, 18},
    };
    for (const Entry &e : entries) {
        EXPECT_EQ(p[e.index * 3], e.r) << e.index;
        EXPECT_EQ(p[e.index * 3 + 1], e.g) << e.index;
        EXPECT_EQ(p[e.index * 3 + 2], e.b) << e.index;
    }
    // A refused level must leave the buffer alone; its first and last bytes are checked for that.
    for (int32_t level : {6, -1, 1000}) {
        uint8_t untouched[768];
        std::memset(untouched, 0xEE, sizeof untouched);
        EXPECT_EQ(tk1_viewport_3d_build_pc34_indexed_palette(level, untouched), 0);
        EXPECT_EQ(untouched[0], 0xEE);
        EXPECT_EQ(untouched[767], 0xEE);
    }
    EXPECT_EQ(tk1_viewport_3d_build_pc34_indexed_palette(0, nullptr), 0);
}

TEST(Tk1Viewport3D, WallHostReceipts) {
    Tk1ViewportWallHostMaterialReceipt m{};
    ASSERT_EQ(tk1_viewport_3d_wall_host_material_receipt_pc34(105, 710, 0, 20, 75, 71, &m), 1);
    EXPECT_EQ(m.valid, 1);
    EXPECT_EQ(m.width, 75);
    // Each of these calls spoils one argument of the accepted one: the zone is -1, then the width
    // is 0.
    EXPECT_EQ(tk1_viewport_3d_wall_host_material_receipt_pc34(105, -1, 0, 20, 75, 71, &m), 0);
    EXPECT_EQ(tk1_viewport_3d_wall_host_material_receipt_pc34(105, 710, 0, 20, 0, 71, &m), 0);

    Tk1ViewportD3SideWallHandoff d{};
    // The first flag after the square decides mirroring, the other two whether things are seen.
    // The same pair 1, 1 that shows them at D3L hides them at D3R2, and 0, 0 shows them at D3R.
    ASSERT_EQ(tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(TK1_VSQ_D3L, 1, 1, 1, &d), 1);
    EXPECT_EQ(d.slot, 12);
    EXPECT_EQ(d.mirror, 1);
    EXPECT_EQ(d.things_visible, 1);  // odd cell flag with an alcove: the front alcove
    EXPECT_EQ(d.transparent, 10);
    ASSERT_EQ(tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(TK1_VSQ_D3R2, 0, 1, 1, &d), 1);
    EXPECT_EQ(d.things_visible, 0);  // D3R2 has no front alcove
    EXPECT_EQ(d.mirror, 0);
    ASSERT_EQ(tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(TK1_VSQ_D3R, 0, 0, 0, &d), 1);
    EXPECT_EQ(d.things_visible, 1);
    EXPECT_EQ(tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(TK1_VSQ_D2L, 0, 0, 0, &d), 0);

    int host = 0;
    Tk1ViewportSideWallHostReceipt r{};
    ASSERT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D2L, 5, 1, 1, 0, 3, &host, &r), 1);
    EXPECT_EQ(r.drawn, 1);
    // 93 is the graphic of wall slot 0, and 7 is the slot that tk1_viewport_3d_select_wall_bitmap
    // gives D2L when mirrored.
    EXPECT_EQ(r.part.graphic, 93 + 7);
    EXPECT_EQ(r.part.blit_width, 78);
    EXPECT_EQ(r.part.blit_height, 74);
    EXPECT_EQ(r.part.mirror, 1);
    ASSERT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D1R, 5, 0, 1, 0, 3, &host, &r), 1);
    EXPECT_EQ(r.part.blit_width, 60);
    EXPECT_EQ(r.part.graphic, 93 + 2);
    // The visible depth, 2, stops short of a D3 square. The call still answers 1, because that
    // only says the request was valid; drawn says whether there is a wall to blit.
    ASSERT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D3L, 5, 0, 1, 1, 2, &host, &r), 1);
    EXPECT_EQ(r.drawn, 0);
    EXPECT_EQ(r.things_visible, 1);  // beyond the visible depth: its front alcove
    ASSERT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D3L, 5, 0, 0, 0, 3, &host, &r), 1);
    EXPECT_EQ(r.things_visible, 1);
    EXPECT_EQ(r.zone, 705);
    EXPECT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D2C, 5, 0, 1, 0, 3, &host, &r), 0);
    EXPECT_EQ(tk1_viewport_3d_build_side_wall_host_receipt_pc34(TK1_VSQ_D2L, 5, 0, 1, 0, 3, nullptr, &r), 0);
    // r held an accepted receipt earlier, so a refusal has to clear valid and not leave the old
    // one standing.
    EXPECT_EQ(r.valid, 0);

    Tk1ViewportDoorButtonHostPlan plan{};
    struct Case {
        // The frame is 3 - depth_index: 0 uses frame 3, 2 uses frame 1. Depth index 0 has no
        // remap, so its pointer is null.
        int32_t depth_index, frame;
        const uint8_t *remap;
    };
    for (const Case c : {Case{0, 3, nullptr}, Case{1, 2, tk1_v1_viewport_get_door_button_palette_remap_pc34(2)},
                         Case{2, 1, tk1_v1_viewport_get_door_button_palette_remap_pc34(0)}}) {
        ASSERT_EQ(tk1_viewport_3d_center_door_button_host_plan_pc34(c.depth_index, &plan), 1);
        EXPECT_EQ(plan.frame_index, c.frame);
        // Compares addresses, so the plan has to point at the shared remap table and not at a
        // copy.
        EXPECT_EQ(plan.remap, c.remap);
        EXPECT_EQ(plan.box.left, tk1_v1_viewport_get_door_button_frame_pc34(1, c.frame)->left);
    }
    EXPECT_EQ(tk1_viewport_3d_center_door_button_host_plan_pc34(3, &plan), 0);
}

}  // namespace

// Title C's graphic indices and image choosers: the encoders' values and
// ranges, every decoder taking back exactly what its encoder made, the
// view squares' wall and door tables, and the frame and mirror choosers.
#include <gtest/gtest.h>

#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

namespace {

// Pins down the numbers by which the view names its pictures, and the small functions that pick a
// frame, a field or a mirroring. A picture's index is minus the sum of a class base and packed
// fields, and 0 stands for no picture. The first test holds encoder results against sums written
// out by hand, the second sends them back through the decoders and then offers those decoders
// foreign values. The last two go through the square tables and the choosers row by row. The tests
// share no state, so their order does not matter.
TEST(Tk2GraphicIndex, EncodersAndTheirRanges) {
    // The encoders run while the array is filled, and the loop only compares. The sums show the
    // packing: item 16, 3, 1 has 16 above bit 15, 3 in the next byte and 1 in the lowest, so a sub
    // number of 256 would spill into the middle byte and gives 0 instead. Set 1 walls have a short
    // form, 256 + 37 = 293 at D1C, where set 2 has 0xE00000 + 512 + 37. Door type 300 and mask
    // type -5 are not refused but clamped to 255 and 0.
    struct Case {
        const char *name;
        Tk2GraphicIndex got, expected;
    } cases[] = {
        {"item category 0 is no item", tk2_v1_viewport_item_graphic_index(0, 1, 2), 0},
        {"item", tk2_v1_viewport_item_graphic_index(16, 3, 1),
         -(0x10000000 + 16 * 65536 + 3 * 256 + 1)},
        {"item sub 256", tk2_v1_viewport_item_graphic_index(16, 3, 256), 0},
        {"set 1 wall at D1C", tk2_v1_viewport_wall_graphic_index_for_graphicsset(1, 6), -293},
        {"set 2 wall at D1C", tk2_v1_viewport_wall_graphic_index_for_graphicsset(2, 6),
         -(0xE00000 + 512 + 37)},
        {"wall of a square past 11", tk2_v1_viewport_wall_graphic_index_for_square(12), 0},
        {"scene material of set 20", tk2_v1_viewport_scene_material_graphic_index(20, 1),
         -(0xD00000 + 20 * 256 + 1)},
        {"scene material kind 2", tk2_v1_viewport_scene_material_graphic_index(0, 2), 0},
        {"weather variant 99", tk2_v1_viewport_weather_environment_graphic_index(3, 99), 0},
        {"door frame at D2C", tk2_v1_viewport_door_frame_graphic_index_for_square(3), -521},
        {"no door frame at D3C", tk2_v1_viewport_door_frame_graphic_index_for_square(0), 0},
        {"door frame of set 4 at D0C",
         tk2_v1_viewport_door_frame_graphic_index_for_graphicsset(4, 9), -(0xF00000 + 4 * 256 + 6)},
        {"door panel at D3C", tk2_v1_viewport_door_panel_graphic_index_for_square(0), -770},
        {"door panel of a record at D2C, type clamped",
         tk2_v1_viewport_door_panel_graphic_index_for_record(3, 300, 3),
         -(0xA0000 + 255 * 256 + 16 + 1)},
        {"door panel of a record off the centre",
         tk2_v1_viewport_door_panel_graphic_index_for_record(4, 1, 0), 0},
        {"ornate 0 is none", tk2_v1_viewport_door_ornate_graphic_index(0, 9), 0},
        {"destroyed mask, negative clamped",
         tk2_v1_viewport_door_destroyed_mask_graphic_index(-5, 0), -(0xC0000 + 2)},
        {"door button pressed", tk2_v1_viewport_door_button_graphic_index_for_state(1), -1029},
        {"wall button", tk2_v1_viewport_wall_button_graphic_index(2, 7), -(1280 + 512 + 7)},
        {"creature frame 256", tk2_v1_viewport_creature_graphic_index(1, 256), 0},
        {"projectile class 0", tk2_v1_viewport_projectile_graphic_index(0, 1, 1), 0},
        {"HUD action icon 5", tk2_v1_viewport_hud_action_icon_graphic_index(5), 0},
        {"HUD portrait 2", tk2_v1_viewport_hud_portrait_graphic_index(2), -(0x80000 + 512)},
        {"hand action hand 2", tk2_v1_viewport_hud_hand_action_graphic_index(2, 0), 0},
        {"map chip 256", tk2_v1_viewport_door_map_chip_graphic_index(256), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(Tk2GraphicIndex, DecodersTakeBackWhatTheEncodersMade) {
    // No round trip below expects -7, so an output that was never written cannot pass its first
    // comparison.
    int a = -7, b = -7, c = -7;
    for (int g = 0; g < 256; ++g) {
        for (int k = 0; k < 2; ++k) {
            const Tk2GraphicIndex i = tk2_v1_viewport_scene_material_graphic_index(g, k);
            // Sets past 15 encode but do not decode, as in the original.
            ASSERT_EQ(tk2_v1_viewport_scene_material_graphic_address(i, &a, &b), g < 16 ? 1 : 0)
                << g;
            // From set 16 up the decoder has refused, so a and b hold nothing that belongs to this
            // index and are not compared.
            if (g < 16) {
                ASSERT_TRUE(a == g && b == k);
            }
        }
        // The lower bound is exact: variant 99 is the one the encoder answers with 0 in the test
        // above.
        for (int v = 100; v <= 108; ++v) {
            ASSERT_EQ(tk2_v1_viewport_weather_environment_graphic_address(
                          tk2_v1_viewport_weather_environment_graphic_index(g, v), &a, &b),
                      1);
            ASSERT_TRUE(a == g && b == v);
        }
        // Set 1 comes through here in its short form and set 2 in the long one, so the wall
        // decoder has to know both. Its second output is the wall's field, not the square that was
        // encoded.
        for (int square = 0; square < TK2_VIEW_SQUARES; ++square) {
            ASSERT_EQ(tk2_v1_viewport_wall_graphic_address(
                          tk2_v1_viewport_wall_graphic_index_for_graphicsset(g, square), &a, &b),
                      1);
            ASSERT_TRUE(a == g && b == tk2_v1_viewport_wall_field_for_square(square));
        }
        // These three classes pack a single number and share their signatures, so one loop serves
        // them. Each row has to pair the encoder and the decoder of the same class.
        struct Chip {
            Tk2GraphicIndex (*encode)(int);
            int (*decode)(Tk2GraphicIndex, int *);
        } chips[] = {
            {tk2_v1_viewport_floor_gfx_map_chip_graphic_index,
             tk2_v1_viewport_floor_gfx_map_chip_graphic_address},
            {tk2_v1_viewport_wall_gfx_map_chip_graphic_index,
             tk2_v1_viewport_wall_gfx_map_chip_graphic_address},
            {tk2_v1_viewport_door_map_chip_graphic_index,
             tk2_v1_viewport_door_map_chip_graphic_address},
        };
        for (const Chip &chip : chips) {
            ASSERT_EQ(chip.decode(chip.encode(g), &a), 1);
            ASSERT_EQ(a, g);
        }
    }
    // The third output is the picture number, which follows from the other two: hand 1 in state 1
    // gives 2 + 2 + 1 = 5. The four combinations therefore cover 2 to 5 without overlap.
    for (int hand = 0; hand < 2; ++hand) {
        for (int state = 0; state < 2; ++state) {
            ASSERT_EQ(tk2_v1_viewport_hud_hand_action_graphic_address(
                          tk2_v1_viewport_hud_hand_action_graphic_index(hand, state), &a, &b, &c),
                      1);
            EXPECT_TRUE(a == hand && b == state && c == 2 + 2 * hand + state);
        }
    }
    // Neighbours of every class, 0 and positive values are refused and the
    // outputs stay as they were.
    a = b = c = -7;
    // Several of these miss a valid index by one. 0xD00000 + 0xF02 is set 15 with kind 2, where
    // kind 1 is the last; 289 is 256 + 33, the short wall form with a field one below the 34 of
    // cell 0. The positive 0x0D00000 is the scene base without its minus sign. INT32_MIN has no
    // positive counterpart in 32 bits, so a decoder cannot simply negate it before checking the
    // range.
    const Tk2GraphicIndex others[] = {0,
                                      1,
                                      0x0D00000,
                                      -(0xD00000 + 2),
                                      -(0xD00000 + 0xF02),
                                      -(0xD10000 + 99),
                                      -289,
                                      -512,
                                      -(0xE00000 + 33),
                                      -(0xE00000 + 64),
                                      -(0x1200000 + 256),
                                      -0x1100000,
                                      -0x82001,
                                      -0x82006,
                                      INT32_MIN};
    // The outputs are looked at once, after the loop, so a decoder that wrote to them before
    // refusing would show there even though it returned 0.
    for (Tk2GraphicIndex i : others) {
        EXPECT_EQ(tk2_v1_viewport_scene_material_graphic_address(i, &a, &b), 0) << i;
        EXPECT_EQ(tk2_v1_viewport_weather_environment_graphic_address(i, &a, &b), 0) << i;
        EXPECT_EQ(tk2_v1_viewport_wall_graphic_address(i, &a, &b), 0) << i;
        EXPECT_EQ(tk2_v1_viewport_floor_gfx_map_chip_graphic_address(i, &a), 0) << i;
        EXPECT_EQ(tk2_v1_viewport_hud_hand_action_graphic_address(i, &a, &b, &c), 0) << i;
    }
    EXPECT_TRUE(a == -7 && b == -7 && c == -7);
}

// Down the centre the squares are 0 for D3C, 3 for D2C, 6 for D1C and 9 for D0C; square 4 lies off
// the centre. The rect r is reused from call to call, so it is read only after a call that
// returned 1.
TEST(Tk2GraphicIndex, WallAndDoorTables) {
    Tk2ViewRect r{};
    EXPECT_EQ(tk2_v1_viewport_wall_frame_rect_for_square(3, &r), 1);
    EXPECT_TRUE(r.x == 60 && r.y == 20 && r.width == 104 && r.height == 71);
    EXPECT_EQ(tk2_v1_get_wall_frame(12), nullptr);
    EXPECT_EQ(tk2_v1_viewport_wmproject_cell_for_square(9), 0);
    // A wall's field is 34 plus the cell its square projects to: cell 11 gives 45 here, and cell 3
    // gives the 37 seen in the D1C wall index.
    EXPECT_EQ(tk2_v1_viewport_wall_field_for_square(0), 34 + 11);
    // Far to near: D3C (cell 11) in pass 9, D1C (cell 3) in pass 17; the
    // party's own square has none.
    const int passes[][2] = {{0, 9}, {6, 17}, {10, 18}, {9, -1}, {12, -1}, {-1, -1}};
    // Squares outside the table also answer -1, so the result alone does not tell them from the
    // party's own square 9.
    for (const auto &p : passes)
        EXPECT_EQ(tk2_v1_viewport_draw_dungeon_tiles_pass_for_square(p[0]), p[1]) << p[0];
    // Door buttons: D3C has none; D0C's is 16 x 18 at (212, 58).
    EXPECT_EQ(tk2_v1_viewport_door_button_rect_for_square(0, &r), 0);
    ASSERT_EQ(tk2_v1_viewport_door_button_rect_for_square(9, &r), 1);
    EXPECT_TRUE(r.x == 212 && r.y == 58 && r.width == 16 && r.height == 18);
    // The sums start from the wall frame's corner (60, 20) and come to (147, 51), with half the
    // width and height of D0C's button. Having a rect does not make a button clickable: square 3
    // has one and refuses clicks, square 6 accepts them.
    ASSERT_EQ(tk2_v1_viewport_door_button_rect_for_square(3, &r), 1);
    EXPECT_TRUE(r.x == 60 + 103 - 16 && r.y == 20 + 35 - 4 && r.width == 8 && r.height == 9);
    EXPECT_EQ(tk2_v1_viewport_door_button_clickable_for_square(3), 0);
    EXPECT_EQ(tk2_v1_viewport_door_button_clickable_for_square(6), 1);
    EXPECT_EQ(tk2_v1_viewport_door_panel_rect_for_square(4, &r), 0);
    // Side frames: moving swaps the sides the image is taken from; the rect
    // number and step stay those of the side asked for.
    Tk2DoorSideFrame f{};
    ASSERT_EQ(tk2_v1_viewport_door_side_frame_source(6, 0, &f), 1);
    EXPECT_TRUE(f.field == 7 && f.rect_number == 5014 + 75 - 4 && f.side == 0 && f.step == -2 &&
                f.constant == 4);
    // With movement the field goes from 7 to 8 while rect number 5085 and step -2 stay, so the
    // picture and its place come from different sides.
    ASSERT_EQ(tk2_v1_viewport_door_side_frame_source_for_movement(6, 0, 1, &f), 1);
    EXPECT_TRUE(f.field == 8 && f.rect_number == 5014 + 75 - 4 && f.step == -2);
    EXPECT_EQ(tk2_v1_viewport_door_side_frame_source(4, 0, &f), 0);
    // State 2 hands back the 40 passed with it. The unknown state 9 is compared with state 4 and
    // not with a number, so the two have to agree whatever state 4 yields.
    EXPECT_EQ(tk2_v1_viewport_door_open_pct_from_state(2, 40), 40);
    EXPECT_EQ(tk2_v1_viewport_door_open_pct_from_state(9, 0),
              tk2_v1_viewport_door_open_pct_from_state(4, 0));
    // The four pools that have a category get their own number plus 11, as 5 gives 16 and 10 gives
    // 21. The rest give 0, which the item encoder answers with 0, no picture.
    const int pools[][2] = {{5, 16}, {6, 17}, {7, 18}, {8, 0}, {9, 0}, {10, 21}, {4, 0}, {-1, 0}};
    for (const auto &p : pools)
        EXPECT_EQ(tk2_v1_viewport_item_category_for_db_pool(p[0]), p[1]) << p[0];
}

TEST(Tk2GraphicIndex, FrameAndMirrorChoosers) {
    // A frame width that does not divide the strip leaves it whole: 96 by 40 has 16 left over and
    // counts as one frame of 96, while 32 gives three. An empty strip or a negative frame width
    // yields 0 for both results, so a caller must check before dividing by them.
    struct Strip {
        int strip, frame, width, count;
    } strips[] = {{96, 40, 96, 1}, {96, 32, 32, 3}, {96, 96, 96, 1}, {0, 32, 0, 0}, {96, -1, 0, 0}};
    for (const Strip &s : strips) {
        EXPECT_EQ(tk2_v1_viewport_map_chip_frame_width(s.strip, s.frame), s.width)
            << s.strip << "/" << s.frame;
        EXPECT_EQ(tk2_v1_viewport_map_chip_frame_count(s.strip, s.frame), s.count)
            << s.strip << "/" << s.frame;
    }
    // 7 modulo 3 is 1, but a negative number becomes 0 and does not wrap round to 2.
    EXPECT_EQ(tk2_v1_viewport_map_chip_frame_index(7, 3), 1);
    EXPECT_EQ(tk2_v1_viewport_map_chip_frame_index(-1, 3), 0);

    // Frame 0 lets the directions decide: party 0 and creature 1 give 1. Frames 2 and 3 come back
    // as given, even where the directions differ. Frame 3 of 3 wraps to 0, and a negative frame or
    // a count of 0 also ends at 0.
    struct Creature {
        int frame, party, creature, count, expected;
    } creatures[] = {
        {0, 0, 1, 4, 1}, {2, 0, 0, 4, 2},  {3, 1, 0, 4, 3},
        {3, 0, 0, 3, 0}, {-1, 0, 1, 4, 0}, {5, 0, 0, 0, 0},
    };
    for (const Creature &c : creatures) {
        EXPECT_EQ(
            tk2_v1_viewport_creature_frame_for_direction(c.frame, c.party, c.creature, c.count),
            c.expected)
            << c.frame << " " << c.count;
    }
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_direction(0, 1, 0, 6), 4);
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_direction(0, 3, 0, 5), 1);
    // The sums give 6 and 3: with a second argument of 1 the third is added, with 2 it is
    // subtracted. Changing only the last argument to 3 or 2 leaves a plain 3 or 0.
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_map_chip(0, 1, 2, 0, 8, 1), (1 + 2 + 3) % 8);
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_map_chip(0, 2, 2, 0, 8, 1), (2 - 2 + 3) % 8);
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_map_chip(0, 1, 2, 0, 8, 3), 3);
    EXPECT_EQ(tk2_v1_viewport_projectile_frame_for_map_chip(0, 1, 2, 0, 8, 2), 0);
    // The direction passed is d + 1, so the row reads as directions 1, 2, 3 and 4 giving 0, 1, 3
    // and 2.
    const int flips[4] = {0, 1, 3, 2};
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(tk2_v1_viewport_map_chip_flip_for_object_direction(d + 1, 1), flips[d]);

    // The chooser writes the advanced seed back through the pointer, so a second call with the
    // same variable would start from 11 and not from 0.
    uint32_t seed = 0;
    EXPECT_EQ(tk2_v1_viewport_cloud_flip_for_seed(&seed), 0);
    EXPECT_EQ(seed, 11u);
    EXPECT_EQ(tk2_v1_viewport_cloud_frame_for_tick(3, 4), 2);
    EXPECT_EQ(tk2_v1_viewport_cloud_frame_for_tick(4, 1), 0);

    // The fifth and the last row repeat the first with one change each, the top bit of the
    // animation word or direction 4, and that change alone turns a choice into a refusal.
    struct Carried {
        uint16_t animation;
        uint32_t seed, tick;
        int direction, result, field;
    } carried[] = {
        {0x0503, 1, 7, 0, 1, 26}, {0x0000, 1, 7, 0, 1, 24}, {0x0003, 0, 7, 0, 1, 25},
        {0x0203, 0, 7, 3, 1, 27}, {0x8503, 1, 7, 0, 0, -1}, {0x0103, 1, 7, 0, 0, -1},
        {0x0503, 1, 7, 4, 0, -1},
    };
    for (const Carried &c : carried) {
        // Set anew for each row, so a -1 after a refusal shows that the output was left alone.
        int field = -1;
        EXPECT_EQ(tk2_v1_viewport_select_carried_item_image_field(c.animation, c.seed, c.tick,
                                                                  c.direction, &field),
                  c.result)
            << std::hex << c.animation;
        EXPECT_EQ(field, c.field) << std::hex << c.animation;
    }
    // -1 marks a pair that has no scale. The second number counts too: 2 is accepted together with
    // 3, giving 23, but not together with 0.
    const int scales[][3] = {{0, 0, 64}, {1, 0, 43}, {3, 0, 19},
                             {3, 2, 23}, {4, 0, -1}, {0, 2, -1}};
    for (const auto &s : scales) EXPECT_EQ(tk2_v1_viewport_flying_item_scale64(s[0], s[1]), s[2]);

    // Field and mirror belong together, and mirror is no yes-or-no flag, as it also takes the
    // value 2. The second and third rows differ only in item, 1 against 3, which keeps field 12
    // and turns the mirror from 1 to 0.
    struct Flying {
        int type, item, party, c, e, distance, side, flag, field, mirror;
    } flying[] = {
        {3, 0, 0, 0, 0, 1, 1, 0, 8, 0},   // type 3 is always field 8
        {1, 1, 0, 0, 0, 1, 1, 0, 12, 1},  // side-on, flying to the right
        {1, 3, 0, 0, 0, 1, 1, 0, 12, 0},
        {0, 1, 0, 0, 1, 1, 0, 0, 12, 1},  // side-on, type 0: side 0 with m = 1
        {2, 0, 0, 0, 0, 1, 1, 0, 8, 0},
        {0, 0, 0, 1, 0, 1, 3, 0, 9, 2},   // along the axis, m = 1, side past 1
        {0, 0, 0, 0, 0, 0, 0, 1, 9, 1},   // distance 0 on an outer side
        {4, 0, 0, 0, 0, 1, 1, 1, 10, 2},  // the flag on an odd side
    };
    for (const Flying &f : flying) {
        int mirror = -1;
        EXPECT_EQ(tk2_v1_viewport_flying_item_image_field(f.type, f.item, f.party, f.c, f.e,
                                                          f.distance, f.side, f.flag, &mirror),
                  f.field)
            << f.type << " " << f.item << " " << f.side;
        EXPECT_EQ(mirror, f.mirror) << f.type << " " << f.item << " " << f.side;
    }
    // A side of -1 is refused, and the null pointer means the refusal has to return without
    // writing a mirror.
    EXPECT_EQ(tk2_v1_viewport_flying_item_image_field(0, 0, 0, 0, 0, 0, -1, 0, nullptr), -1);
}

}  // namespace

/*
 * Checks how flying things, explosions and the things lying on a square are turned into pictures
 * and places on the screen. A thing first resolves to an aspect, the aspect to a picture number,
 * and direction, cell and square then pick the variant and its mirroring. Scale units and a zone
 * turn that picture into a blit plan. Separate tests cover which things of a square are drawn or
 * held back, and a few small lookups for palettes, draw order and ornaments. The calls take plain
 * numbers and fill records owned by the test, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tk1/view/tk1_projectile_aspects.h"

namespace {

// A negative answer stands for a projectile aspect, as minus the aspect less 1: aspect 3 is -4. A
// positive one is the object's own aspect. The shift keeps aspect 0, which is -1, apart from
// object aspects.
TEST(ProjectileAspects, WhatAFlyingThingShows) {
    struct Case {
        int32_t subtype_index, type, object_subtype, ordinal, f0142, graphic, is_object;
    };
    // A projectile ordinal is one above its aspect, so ordinal 3 is aspect 2, answer -3 and
    // picture 461. Ordinal 15 would be aspect 14, which has no picture. Object pictures don't
    // follow at a fixed distance: 47 gives 546 (499 apart), 80 gives 582 (502 apart).
    const Case cases[] = {
        {130, 14, 0, 0, -4, 463, 0},    // aspect 3: a single picture, no +1
        {133, 14, 0, 0, -1, 455, 0},    // aspect 0: the picture after the first
        {128, 14, 0, 0, -11, 482, 0},
        {127, 14, 0, 0, -1, 455, 0},    // outside the magic subtypes
        {0, 5, 30, 3, -3, 461, 0},      // a weapon with a projectile ordinal
        {0, 5, 30, 15, TK1_F0142_NOTHING, 0, 0},
        {0, 5, 30, 0, 47, 546, 1},      // no ordinal: the object's own aspect
        {0, 8, 20, 0, 80, 582, 1},
        {0, 9, 1, 0, TK1_F0142_NOTHING, 0, 0},
        {0, 6, 58, 0, TK1_F0142_NOTHING, 0, 0},
        {0, 10, -1, 0, TK1_F0142_NOTHING, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << c.subtype_index << " type " << c.type
                                        << " object " << c.object_subtype);
        EXPECT_EQ(tk1_v1_f0142_get_projectile_aspect_pc34(c.subtype_index, c.type,
                                                          c.object_subtype, c.ordinal),
                  c.f0142);
        // The record isn't initialised, so a failed resolve must still set the picture and the
        // object flag to 0 for the checks below to hold.
        Tk1V1ProjectileMaterial m;
        EXPECT_EQ(tk1_v1_projectile_material_resolve_pc34(c.subtype_index, c.type,
                                                          c.object_subtype, c.ordinal, &m),
                  c.graphic ? 1 : 0);
        EXPECT_EQ(m.graphic, c.graphic);
        EXPECT_EQ(m.is_object, c.is_object);
    }
    EXPECT_EQ(tk1_v1_projectile_subtype_to_aspect(130), 3);
    EXPECT_EQ(tk1_v1_projectile_subtype_graphic_index(130), 463);
    // A subtype outside the magic range falls back to aspect 0. This call answers the aspect's
    // first picture, 454, where the resolver above gives the one after it, 455.
    EXPECT_EQ(tk1_v1_projectile_subtype_graphic_index(7), 454);
}

TEST(ProjectileAspects, BitmapAndOrientation) {
    // The pictures of aspect 0 are not stored in delta order: 454 is delta 2, 455 is delta 0 and
    // 456 is delta 1.
    EXPECT_EQ(tk1_v1_projectile_graphic_index(0, 2), 454);
    EXPECT_EQ(tk1_v1_projectile_graphic_index(0, 0), 455);
    EXPECT_EQ(tk1_v1_projectile_graphic_index(0, 1), 456);
    EXPECT_EQ(tk1_v1_projectile_graphic_index(3, 1), 464);
    EXPECT_EQ(tk1_v1_projectile_graphic_index(11, 1), 483);
    // The aspects end at 13, and 14 answers -1 instead of running on into the pictures that
    // follow.
    EXPECT_EQ(tk1_v1_projectile_graphic_index(14, 0), -1);

    struct Case {
        int32_t aspect, r, cell, lateral, sx, sy, graphic, flip;
    };
    // Flip bit 1 and flip bit 2 add up, so 3 is both. Aspect 2 has pictures 460 to 462 in the same
    // order as aspect 0: delta 2, 0, 1. A square is odd or even by its sx and sy, so the same
    // throw changes its look from one square to the next.
    const Case cases[] = {
        {10, 1, 0, 0, 0, 0, 482, 0},  // type 3: one picture, never mirrored
        {3, 1, 0, 0, 0, 0, 464, 1},   // type 2, odd: delta 1, flip when r = 1
        {3, 3, 0, 0, 0, 0, 464, 0},
        {2, 1, 1, 0, 0, 0, 462, 1},   // type 0, odd, even square: cells 1, 2
        {2, 1, 0, 0, 1, 0, 462, 3},   // odd square: 2 plus cells 0, 3
        {2, 1, 1, 0, 1, 0, 462, 2},
        {2, 0, 0, 0, 0, 0, 461, 3},   // type 0 even: delta on even squares, bit 1 on back cells
        {2, 2, 3, 0, 1, 0, 460, 1},
        {2, 2, 2, 0, 1, 0, 460, 0},
        {0, 0, 3, 0, 0, 0, 455, 1},   // lateral flag: centre lane only on cells 0 and 3
        {0, 0, 2, 0, 0, 0, 455, 0},
        {0, 0, 2, -1, 0, 0, 455, 1},  // left lanes always
        {0, 2, 0, 1, 0, 0, 454, 0},   // right lanes never
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << " r " << c.r << " cell "
                                        << c.cell << " lateral " << c.lateral);
        // Neither -1 is an expected result, so an output left unwritten would fail the comparison.
        int32_t g = -1, f = -1;
        ASSERT_EQ(tk1_v1_projectile_orientation_pc34(c.aspect, c.r, c.cell, c.lateral, c.sx, c.sy,
                                                     &g, &f),
                  1);
        EXPECT_EQ(g, c.graphic);
        EXPECT_EQ(f, c.flip);
    }
    int32_t g, f;
    // An r of 4 and a lateral of 3 are out of range and refused.
    EXPECT_EQ(tk1_v1_projectile_orientation_pc34(0, 4, 0, 0, 0, 0, &g, &f), 0);
    EXPECT_EQ(tk1_v1_projectile_orientation_pc34(0, 0, 0, 3, 0, 0, &g, &f), 0);
    // The lateral rule asked for directly: cell 2 in the centre lane stays as it is, while the
    // left lane mirrors.
    EXPECT_EQ(tk1_v1_projectile_flip_flags(0, 0, 2, 0, 0), 0);
    EXPECT_EQ(tk1_v1_projectile_flip_flags(0, -1, 3, 0, 0), 1);
}

// Sizes are in 32nds, so 32 units draw a picture at full size and 18 a little over half. Depth 9
// still gives 9 units.
TEST(ProjectileAspects, ScaleUnits) {
    EXPECT_EQ(tk1_v1_projectile_scale_units(2, 3), 18);
    EXPECT_EQ(tk1_v1_projectile_scale_units(0, 3), 32);
    EXPECT_EQ(tk1_v1_projectile_scale_units(1, 0), 21);
    EXPECT_EQ(tk1_v1_projectile_scale_units(9, 0), 9);
    // The units are multiplied by energy + 1 and shifted down by 8. With the cap at 95, an energy
    // of 200 gives 32 * 96 >> 8 = 12.
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(0, 0, 3, 63), 8);   // 32 * 64 >> 8
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(0, 0, 3, 200), 12);  // energy capped at 95
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(0, 0, 3, 255), 32);
    // Energy 255 keeps the full 32 units at depth 0, but here the cap applies to it as well: 21 *
    // 96 >> 8 = 7.
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(1, 0, 3, 255), 7);
    // Energy 0 would scale to nothing; the result stops at 2 units, so the projectile stays
    // visible.
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(2, 0, 10, 0), 2);
    EXPECT_EQ(tk1_v1_projectile_scale_units_for_energy(0, 0, 0, 10), 32);  // not scaled by energy
}

TEST(ProjectileAspects, ExplosionsPicturesAndScales) {
    EXPECT_EQ(tk1_v1_explosion_pattern_graphic_index(40, 200), 497);
    // No picture is answered as -1, never as 0.
    EXPECT_EQ(tk1_v1_explosion_pattern_graphic_index(100, 200), -1);
    EXPECT_EQ(tk1_v1_explosion_pattern_graphic_index(0, 31), 489);
    EXPECT_EQ(tk1_v1_explosion_pattern_graphic_index(6, 32), 496);
    // Type and picture are linked through an aspect. Type 50 has none, and its answer passes
    // through the second lookup to come out as -1.
    EXPECT_EQ(tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(7)), 488);
    EXPECT_EQ(tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(101)), 486);
    EXPECT_EQ(tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(50)), -1);

    struct Case {
        int32_t kind, phase, count, strength, depth, scale;
    };
    // Strength stops counting at some point, since 200 and 900 both give 115 percent, and -1 gives
    // a plain 100. With a count of 0 there are no phases to grow through, so the scale is 100 too.
    const Case cases[] = {
        {2, 0, 0, 200, 0, 115}, {2, 0, 0, 900, 0, 115}, {3, 0, 0, 0, 1, 42},
        {2, 0, 0, -1, 0, 100},  {0, 0, 3, 0, 0, 110},   {0, 2, 3, 0, 1, 45},
        {1, 1, 3, 0, 2, 45},    {0, 0, 0, 0, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " phase " << c.phase);
        Tk1V1ExplosionBlitPlan p;
        ASSERT_EQ(tk1_v1_explosion_sprite_blit_plan(&p, c.kind, 490, 0, c.phase, c.count,
                                                    c.strength, c.depth, 0, 33, 224, 136, 40, 20),
                  1);
        EXPECT_EQ(p.scale_percent, c.scale);
    }
    Tk1V1ExplosionBlitPlan p;
    // A 300x3 picture in a 224x136 area whose top is at 33. At 115 percent it would be 345 wide,
    // so the width is cut to 224; the height would come to 3 and is raised to 4.
    ASSERT_EQ(tk1_v1_explosion_sprite_blit_plan(&p, 2, 490, 1, 0, 0, 200, 0, 0, 33, 224, 136, 300,
                                                3),
              1);
    EXPECT_EQ(p.width, 224);  // limited to the area
    EXPECT_EQ(p.height, 4);   // 3 x 115 is below 400
    EXPECT_EQ(p.x, 0);
    // Centred in the area: 33 + 66 = 99.
    EXPECT_EQ(p.y, 33 + (136 - 4) / 2);
    EXPECT_EQ(tk1_v1_explosion_sprite_blit_plan(&p, -1, 490, 0, 0, 0, 0, 0, 0, 0, 10, 10, 4, 4), 0);
}

TEST(ProjectilePlans, PlacementByPointOrQuarterAndClamp) {
    Tk1V1ProjectileBlitPlan p;
    // A 40x40 picture at depth 0 with a zone corner left of the anchor:
    // the quarter offsets of the zone.
    ASSERT_EQ(tk1_v1_projectile_sprite_blit_plan(&p, 460, 0, 3, 0, -1, 50, 50, 224, 136, 0, 0, 200,
                                                 100, 40, 40),
              1);
    EXPECT_EQ(p.width, 40);
    // Half the zone less half the picture, plus a quarter of the zone: 130 across, and in the same
    // way 55 down.
    EXPECT_EQ(p.x, 100 - 20 + 50);
    EXPECT_EQ(p.y, 50 - 20 + 25);
    EXPECT_EQ(p.raw_point, 0);
    // Tiny pictures are drawn 3 wide; the zone limits the size.
    ASSERT_EQ(tk1_v1_projectile_sprite_blit_plan(&p, 460, 3, 0, 0, -1, 50, 50, 224, 136, 0, 0, 20,
                                                 30, 2, 400),
              1);
    // The 2-pixel width is raised to 3, and the 400-pixel height is cut to the zone's 30. That
    // leaves no room to move, so y ends at 0.
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(p.y, 0);
    // A view above 3 centres the sprite in the zone.
    ASSERT_EQ(tk1_v1_projectile_sprite_blit_plan(&p, 460, 1, 4, 0, -1, 0, 0, 224, 136, 10, 10, 100,
                                                 50, 32, 32),
              1);
    // A centred sprite uses no entry of the scale table, which -1 records.
    EXPECT_EQ(p.scale_index, -1);
    EXPECT_EQ(p.x, 10 + (100 - 27) / 2);  // depth 1, view above 1: 27 units
    // 453 is one below 454, the first projectile picture, and is refused. The next call is refused
    // for its picture width of 0.
    EXPECT_EQ(tk1_v1_projectile_sprite_blit_plan(&p, 453, 0, 0, 0, -1, 0, 0, 9, 9, 0, 0, 9, 9, 4,
                                                 4),
              0);
    EXPECT_EQ(tk1_v1_projectile_sprite_blit_plan(&p, 460, 0, 0, 0, -1, 0, 0, 9, 9, 0, 0, 9, 9, 0,
                                                 4),
              0);

    Tk1V1ThrownObjectBlitPlan t;
    EXPECT_EQ(tk1_v1_thrown_object_projectile_blit_plan_pc34(&t, 498, 0, 1, 0, 1, 0, 0, 33, 224,
                                                             136, 32, 20),
              0);  // back cells of raw row 0 have no point
    // The same object one row nearer does have a point, so a plan is made.
    ASSERT_EQ(tk1_v1_thrown_object_projectile_blit_plan_pc34(&t, 498, 0, 1, 2, 0, 0, 0, 33, 224,
                                                             136, 32, 20),
              1);
    EXPECT_EQ(t.flip, 1);  // the chest mirrors on views 1 and 2 by default
    EXPECT_EQ(t.valid, 1);
    EXPECT_EQ(tk1_v1_thrown_object_projectile_blit_plan_pc34(&t, 498, 0, 1, 2, 0, 0, 0, 33, 10, 10,
                                                             32, 20),
              0);  // beyond the area
    ASSERT_EQ(tk1_v1_thrown_object_projectile_blit_plan_pc34(&t, 500, 1, 1, 2, 1, 0, 0, 33, 224,
                                                             136, 32, 20),
              1);
    EXPECT_EQ(t.flip, 0);  // the scroll has no mirror bit
}

TEST(SquareClassification, ControlThingsHoldObjectsBack) {
    // Packs a thing number: cell in bits 14 and 15, type in bits 10 to 13, index below. An index
    // of 1024 or more would spill into the type.
    const auto thing = [](int type, int index, int cell) {
        return (uint16_t)((cell << 14) | (type << 10) | index);
    };
    // Two objects, types 5 and 10, with a sensor of type 127 between them and the end thing 0xFFFE
    // last. The sensor holds back both objects, though one lies in another cell and after it in
    // the list.
    const Tk1V1ThingRouteEntry held[] = {
        {thing(5, 1, 0), 0, -1}, {thing(3, 2, 0), 127, -1}, {thing(10, 3, 1), 0, -1},
        {0xFFFE, 0, -1}};
    Tk1V1ThingRouteReceipt r;
    // Cell 4 means all cells; 0 to 3 would pick one. The fourth number lets projectiles and
    // explosions in, the fifth is the map and the last holds back every object.
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(held, 4, 4, 0, 0, 0, &r), 1);
    EXPECT_EQ(r.held_back_objects, 2);
    EXPECT_EQ(r.drawn_objects, 0);
    EXPECT_EQ(r.first_object, -1);
    EXPECT_EQ(r.sensors, 1);
    EXPECT_EQ(r.truncated, 0);
    // On another map the sensor controls nothing.
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(held, 4, 4, 0, 1, 0, &r), 1);
    EXPECT_EQ(r.drawn_objects, 2);
    // The first thing is kept as a signed 16-bit number so that -1 can mean none; the cast brings
    // the expected value to the same form.
    EXPECT_EQ(r.first_object, (int16_t)thing(5, 1, 0));
    // Cell filter.
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(held, 4, 1, 0, 1, 0, &r), 1);
    // Of the two objects and the sensor, just the type 10 object lies in cell 1.
    EXPECT_EQ(r.counted, 1);

    std::vector<Tk1V1ThingRouteEntry> many;
    // Nine objects against a list of eight, followed by a projectile (14), an explosion (15) and a
    // group (4).
    for (int i = 0; i < 9; ++i) many.push_back({thing(8, i, 0), 0, -1});
    many.push_back({thing(14, 0, 0), 0, -1});
    many.push_back({thing(15, 1, 0), 0, -1});
    many.push_back({thing(4, 2, 0), 0, -1});
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(many.data(), (int32_t)many.size(), 4, 1, 1, 0,
                                                    &r),
              1);
    EXPECT_EQ(r.listed_count, 8);
    EXPECT_EQ(r.truncated, 1);  // a ninth object, and no end thing
    // The ninth object still counts as drawn although the list had no room for it: 9 + 1 + 1 + 1 =
    // 12.
    EXPECT_EQ(r.drawn, 9 + 1 + 1 + 1);
    EXPECT_EQ(r.first_explosion, (int16_t)thing(15, 1, 0));
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(many.data(), (int32_t)many.size(), 4, 0, 1, 0,
                                                    &r),
              1);
    // With the fourth number at 0, the projectile and the explosion are left out and counted as
    // such, and no first projectile is reported.
    EXPECT_EQ(r.left_out, 2);
    EXPECT_EQ(r.first_projectile, -1);
    // Hold-all holds every object on map 0.
    ASSERT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(many.data(), 3, 4, 0, 0, 1, &r), 1);
    // The first three entries are all objects and there is no sensor among them, so the hold-all
    // flag alone holds them back.
    EXPECT_EQ(r.held_back_objects, 3);
    EXPECT_EQ(tk1_v1_f0115_thing_route_receipt_pc34(nullptr, 3, 4, 0, 0, 0, &r), 0);

    Tk1V1RuntimeSummary s;
    // The list has no type 14 entry, so the two projectiles are a number given by the caller. They
    // join the two objects from the list in the total.
    ASSERT_EQ(tk1_v1_f0115_runtime_summary_pc34(held, 4, 1, 2, 1, &s), 1);
    EXPECT_EQ(s.total, 2 + 1 + 2);
    EXPECT_EQ(s.drawn_objects, 2);
    EXPECT_EQ(s.projectiles, 2);

    // Bare thing numbers without the sensor fields. Both things lie in cell 2, the cell asked for,
    // and the end thing isn't counted.
    const uint16_t bare[] = {thing(14, 0, 2), thing(9, 0, 2), 0xFFFE};
    ASSERT_EQ(tk1_v1_f0115_thing_layer_receipt_pc34(bare, 3, 2, 1, &r), 1);
    EXPECT_EQ(r.drawn, 2);
}

TEST(ProjectileAspects, PalettesBoxesAndSmallHelpers) {
    EXPECT_EQ(tk1_v1_palette_credits_pc34(0), 0x009);
    EXPECT_EQ(tk1_v1_palette_entrance_pc34(15), 0xFFF);
    // The palette has 16 colours, and an index past 15 answers 0.
    EXPECT_EQ(tk1_v1_palette_entrance_pc34(16), 0);
    Tk1V1PaletteCheck c;
    ASSERT_EQ(tk1_v1_palette_entrance_run_pc34(&c), 1);
    EXPECT_EQ(c.colours[9], 0xF00);
    EXPECT_EQ(c.flags[7], 1);
    EXPECT_EQ(c.flags[8], 0);
    int32_t x, y, w, h;
    ASSERT_EQ(tk1_v1_projectile_d4_far_box(-1, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 78);
    // Lane -1 has a far box; lane 2 is outside the lanes and refused.
    EXPECT_EQ(tk1_v1_projectile_d4_far_box(2, &x, &y, &w, &h), 0);
    // The order must rise strictly: the first two steps pass, while the third repeats 2 and fails.
    const int32_t order[] = {1, 2, 2};
    EXPECT_EQ(tk1_v1_verify_f0115_draw_order(order, 2), 1);
    EXPECT_EQ(tk1_v1_verify_f0115_draw_order(order, 3), 0);
    // Ornament ordinals start at 1, so ordinal 1 reads table[0] and gives 7. Ordinal 2 finds -1,
    // an empty slot, and is refused, as are ordinal 0 and a first argument of 0.
    const int32_t table[] = {7, -1};
    int32_t out = 0;
    EXPECT_EQ(tk1_v1_ornament_cache_global_index_pc34(1, table, 2, 1, &out), 1);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(tk1_v1_ornament_cache_global_index_pc34(1, table, 2, 2, &out), 0);
    EXPECT_EQ(tk1_v1_ornament_cache_global_index_pc34(0, table, 2, 1, &out), 0);
    EXPECT_EQ(tk1_v1_ornament_cache_global_index_pc34(1, table, 2, 0, &out), 0);
}

}  // namespace

// Which of a view square's things are shown, through which zones, and how
// projectile and explosion pictures are admitted by the graphics catalogue.
#include "tk1/view/tk1_runtime_materialization.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "support/owned_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "tk1/world/tk1_world.h"

namespace {

// Depth 0 with lateral 0 is the party's own square. The fixed map 0, x 3, y 4 is the position that
// the projectiles and effects in the tests below must carry to count as standing on this square.
// Everything not set here is zero, so a square starts with no objects, no lists and no callback.
Tk1V1RuntimeSquare square_at(int32_t depth, int32_t lateral, int32_t element = 1) {
    Tk1V1RuntimeSquare s{};
    s.depth = depth;
    s.lateral = lateral;
    s.element = element;
    s.map = 0;
    s.x = 3;
    s.y = 4;
    // Set by hand, because the zeroed value would read as cell number 0.
    s.default_projectile_cell = -1;
    return s;
}

// A call that returns 1 only says that both pointers were usable; whether the square could be
// decided is in the valid field, which callers must check themselves. The check here is an EXPECT
// because an ASSERT cannot be used in a function that returns a value.
Tk1V1RuntimeDecision decide(const Tk1V1RuntimeSquare &s) {
    Tk1V1RuntimeDecision d{};
    EXPECT_EQ(tk1_v1_viewport_runtime_materialization_decide_pc34(&s, &d), 1);
    return d;
}

// A picture of its own pixels, kept alive by the test.
struct Picture {
    // The surface points into this vector's heap buffer. Moving a Picture keeps that buffer, so
    // the surface stays right, but a copy's surface would still point at the pixels of the
    // original.
    std::vector<uint8_t> pixels;
    Tk1V1GraphicsSurface surface{};
    Picture(int32_t id, int32_t w, int32_t h, uint8_t seed) : pixels((size_t)(w * h)) {
        // Bytes wrap at 256: seed 1 gives 1, 8, 15, 22 and so on. Pictures of equal size hold the
        // same pixels exactly when their seeds are equal.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(seed + i * 7);
        surface = {id, pixels.data(), pixels.size(), w, h, 1};
    }
};

TEST(RuntimeMaterialization, ObjectZoneOfTheSquaresRow) {
    Tk1V1RuntimeSquare s = square_at(0, 0);
    s.object_count = 2;
    Tk1V1RuntimeDecision d = decide(s);
    ASSERT_EQ(d.valid, 1);
    EXPECT_EQ(d.row, 11);
    // Object zones count four cells to a row from 2500, so row 11 with cell 2 gives 2500 + 4 * 11
    // + 2 = 2546.
    EXPECT_EQ(d.object_zone, 2546);
    EXPECT_EQ(d.object_zone_present, 1);
    EXPECT_EQ(d.final_things_shown, 1);

    // Every other square of the view tests cell 2 of its row.
    for (int32_t depth = 1; depth <= 3; ++depth)
        for (int32_t lateral = -1; lateral <= 1; ++lateral) {
            Tk1V1RuntimeSquare o = square_at(depth, lateral);
            o.object_count = 1;
            const Tk1V1RuntimeDecision od = decide(o);
            // The expected zone is worked out from the viewport's own tables, so this loop checks
            // that the decision agrees with them rather than with fixed numbers.
            const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(depth, lateral);
            int16_t x = 0, y = 0;
            const bool cell2 = tk1_viewport_3d_c2500_object_raw_zone_point(row, 2, &x, &y) != 0;
            // A row without a point for cell 2 gives -1, even though the square has an object.
            EXPECT_EQ(od.object_zone, cell2 ? 2502 + 4 * row : -1) << depth << "," << lateral;
        }

    // No objects, no zone; a state above 2 is not decided.
    s.object_count = 0;
    EXPECT_EQ(decide(s).object_zone, -1);
    // The helper still sees a return of 1 here: an undecidable state is reported through valid,
    // while only a null pointer makes the call itself return 0.
    s.state = 3;
    EXPECT_EQ(decide(s).valid, 0);
    EXPECT_EQ(tk1_v1_viewport_runtime_materialization_decide_pc34(nullptr, &d), 0);
    EXPECT_EQ(tk1_v1_viewport_runtime_materialization_decide_pc34(&s, nullptr), 0);
}

TEST(RuntimeMaterialization, WallsAndStairsHideThingsExceptSideStairs) {
    struct Case {
        const char *what;
        int32_t depth, lateral, element, shown, occluded;
    };
    // Hidden and occluded are separate answers: a wall shows nothing yet is not marked occluded,
    // while stairs that hide their things are. Element 18 appears twice to show that the same
    // stairs give different results at lateral -1 and at lateral 0.
    for (const Case &c : {Case{"side stairs at D2L", 2, -1, 18, 1, 0}, Case{"same stairs at D2C", 2, 0, 18, 0, 1},
                          Case{"stairs square at D3R", 3, 1, 3, 1, 0}, Case{"front stairs at D1L", 1, -1, 19, 0, 1},
                          Case{"wall", 1, 0, 0, 0, 0}, Case{"corridor", 2, 0, 1, 1, 0}}) {
        SCOPED_TRACE(c.what);
        Tk1V1RuntimeSquare s = square_at(c.depth, c.lateral, c.element);
        s.object_count = 1;
        const Tk1V1RuntimeDecision d = decide(s);
        EXPECT_EQ(d.things_shown, c.shown);
        EXPECT_EQ(d.occluded, c.occluded);
        EXPECT_EQ(d.final_things_shown, c.shown);
        // Only the hidden case is checked for its zone. A shown square may also have -1 when its
        // row lacks a point for cell 2, as the previous test allows.
        if (!c.shown) {
            EXPECT_EQ(d.object_zone, -1);
        }
    }
    // The champion mirror on D1C takes the wall: nothing shown, four flags.
    Tk1V1RuntimeSquare m = square_at(1, 0);
    m.d1c_mirror = 1;
    const Tk1V1RuntimeDecision d = decide(m);
    // The first flag follows from the corridor element alone and stays 1; the mirror is taken into
    // account only in the final flag, so drawing code has to go by that one.
    EXPECT_EQ(d.things_shown, 1);
    EXPECT_EQ(d.final_things_shown, 0);
    EXPECT_EQ(d.mirror[0] + d.mirror[1] + d.mirror[2] + d.mirror[3], 4);
}

// The user pointer must be the address of an int, which counts how often the decision asks.
int admit_all(void *calls, const Tk1V1RuntimeProjectile *) {
    ++*static_cast<int *>(calls);
    return 1;
}

TEST(RuntimeMaterialization, ProjectilesWithoutACatalogue) {
    Tk1V1RuntimeSquare s = square_at(1, 0);
    // All three entries have subtype 2 and differ only in thing number, material and position; the
    // last one carries x 9 where the square has 3.
    const Tk1V1RuntimeProjectile list[3] = {
        {5, 2, 1, TK1_RUNTIME_NO_MATERIAL, 0, 3, 4, 1, 1},
        {6, 2, 1, 40, 0, 3, 4, 1, 1},                       // with a material
        {7, 2, 1, TK1_RUNTIME_NO_MATERIAL, 0, 9, 4, 1, 1},  // on another square
    };
    s.projectiles = list;
    s.projectile_entries = 3;
    Tk1V1RuntimeDecision d = decide(s);
    // Matching goes by position alone and says nothing about admission, which is why this count
    // can be higher than the admitted one below.
    EXPECT_EQ(d.projectiles_matching, 2);
    EXPECT_EQ(d.first_projectile_thing, 5);
    // Neither catalogue nor surface: the one without material is admitted;
    // the one with a material needs the callback.
    ASSERT_EQ(d.projectiles_admitted, 1);
    EXPECT_EQ(d.projectiles[0].thing, 5);
    EXPECT_EQ(d.projectiles[0].material, TK1_RUNTIME_NO_MATERIAL);
    int calls = 0;
    // This callback accepts whatever it is asked about, so a count of one shows that thing 7 was
    // dropped by its position before any question was put.
    s.admit = admit_all;
    s.admit_user = &calls;
    d = decide(s);
    EXPECT_EQ(d.projectiles_admitted, 2);
    EXPECT_EQ(calls, 1);  // asked only for the one with a material

    // With surfaces, the picture of the subtype must be among them.
    s.admit = nullptr;
    // Graphic 1 is not the picture of subtype 2. Once surfaces are supplied, even the projectile
    // without material, which was admitted before, is refused.
    Picture other(1, 4, 4, 1);
    s.surfaces = &other.surface;
    s.surface_count = 1;
    EXPECT_EQ(decide(s).projectiles_admitted, 0);
    // The matching entries share subtype 2, yet with the callback gone the right picture admits
    // only one of them.
    Picture own(tk1_v1_projectile_subtype_graphic_index(2), 4, 4, 1);
    s.surfaces = &own.surface;
    d = decide(s);
    EXPECT_EQ(d.projectiles_admitted, 1);
    // Heading east (1) with the party facing north (0): cell 1 of the row.
    int16_t x = 0, y = 0;
    // Asserted first, because the zone number expected next has a meaning only if the row really
    // has a point for cell 1.
    ASSERT_EQ(tk1_viewport_3d_c2900_projectile_raw_zone_point(d.row, 1, &x, &y), 1);
    EXPECT_EQ(d.projectile_zone, 2900 + 4 * d.row + 1);
    EXPECT_EQ(d.projectile_zone_present, 1);
}

TEST(RuntimeMaterialization, CatalogueIsBuiltOnlyFromDistinctSoundGraphics) {
    // The vector reallocates as it grows, which moves the pictures but not their pixel buffers.
    // The surfaces copied out afterwards point into those buffers, so this vector has to outlive
    // the catalogue.
    std::vector<Picture> pictures;
    for (int32_t i = 0; i < 65; ++i) pictures.emplace_back(454 + i, 4, 2, (uint8_t)i);
    std::vector<Tk1V1GraphicsSurface> graphics;
    for (const Picture &p : pictures) graphics.push_back(p.surface);

    Tk1V1GraphicsCatalog c{};
    // The limit is 64 graphics. One more refuses the whole list instead of cutting it short: the
    // call still returns 1, but valid and count are 0, so a caller has to look at valid.
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 65, &c), 1);
    EXPECT_EQ(c.valid, 0);
    EXPECT_EQ(c.count, 0);
    EXPECT_NE(c.citation, nullptr);
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 64, &c), 1);
    EXPECT_EQ(c.valid, 1);
    EXPECT_EQ(catalog_has_graphic(&c, 454), 1);
    // Number 518 belongs to the 65th picture, which was left out of this build.
    EXPECT_EQ(catalog_has_graphic(&c, 454 + 64), 0);

    // Graphic 454 comes twice, and a single repeat makes the whole catalogue invalid.
    std::vector<Tk1V1GraphicsSurface> repeated = {graphics[0], graphics[1], graphics[0]};
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(repeated.data(), 3, &c), 1);
    EXPECT_EQ(c.valid, 0);
    std::vector<Tk1V1GraphicsSurface> short_bytes = {graphics[0]};
    // A picture of 4 by 2 needs 8 bytes, so 7 is one too few.
    short_bytes[0].pixel_bytes = 7;
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(short_bytes.data(), 1, &c), 1);
    EXPECT_EQ(c.valid, 0);

    // A picture changed after the build is no longer the one admitted.
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 2, &c), 1);
    // Shows that the graphic is found beforehand, so the later refusal can come only from the
    // changed pixel.
    ASSERT_EQ(catalog_has_graphic(&c, 455), 1);
    // The build was given a pointer to this same buffer. The lookup therefore has to compare the
    // pixels as they are now and cannot rely on the result of the build.
    pictures[1].pixels[3] ^= 0x40;
    EXPECT_EQ(catalog_has_graphic(&c, 455), 0);
}

TEST(RuntimeMaterialization, CatalogueAdmitsAnExplosionOnlyWithItsMaterial) {
    const int32_t type = 0, pattern = 40;
    // Picture, catalogue and material all use this one number, so the first admission below has
    // every link in place and each later case breaks one of them.
    const int32_t graphic = tk1_v1_explosion_pattern_graphic_index(type, pattern);
    Picture picture(graphic, 8, 8, 3);
    Tk1V1GraphicsCatalog catalog{};
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(&picture.surface, 1, &catalog), 1);
    ASSERT_EQ(catalog.valid, 1);
    // The thing's type sits above the ten bits of its index: 15 * 1024 + 9 = 15369. The material
    // carries this packed number, while the effect and the decision use the bare index 9.
    const int32_t thing_id = (15 << 10) | 9;
    Tk1V1RuntimeMaterial material{1, 0, TK1_RUNTIME_KIND_EXPLOSION, thing_id, 0xFFFF, graphic, {1, 1, 1}};

    Tk1V1RuntimeSquare s = square_at(2, 0);
    const Tk1V1RuntimeLiveEffect effect{9, type, 0, 3, 4, pattern, pattern, 2, 0, 1, 0};
    s.effects = &effect;
    s.effect_entries = 1;
    s.catalog = &catalog;
    Tk1V1RuntimeDecision d = decide(s);
    EXPECT_EQ(d.explosions_matching, 1);
    EXPECT_EQ(d.explosions_admitted, 0);  // no material record
    // The square keeps the address of the record, so the edits to material further down reach the
    // next decision without being set again.
    s.materials = &material;
    s.material_count = 1;
    d = decide(s);
    ASSERT_EQ(d.explosions_admitted, 1);
    EXPECT_EQ(d.first_explosion_thing, 9);
    EXPECT_EQ(d.explosions[0].pattern, pattern);
    material.flags[2] = 0;
    EXPECT_EQ(decide(s).explosions_admitted, 0);
    // Put back to 1 so that the wrong graphic is the only reason for the next refusal.
    material.flags[2] = 1;
    material.graphic = graphic + 1;
    EXPECT_EQ(decide(s).explosions_admitted, 0);

    // A fluxcage needs no picture unless the runtime hides fluxcages.
    const Tk1V1RuntimeLiveEffect cage{10, TK1_EXPLOSION_FLUXCAGE, 0, 3, 4, 0, 0, 0, 1, 1, 0};
    s.effects = &cage;
    d = decide(s);
    EXPECT_EQ(d.explosions_admitted, 1);
    // The effect's own pattern is 0 and is raised to 1.
    EXPECT_EQ(d.first_explosion_pattern, 1);  // at least 1
    s.hide_fluxcage = 1;
    // Hiding works at the matching step, so a hidden fluxcage is not even counted, rather than
    // counted and then refused.
    EXPECT_EQ(decide(s).explosions_matching, 0);
}

TEST(RuntimeMaterialization, FluxcageIsFoundOnlyOnItsOwnSquare) {
    gktest::StandardDungeon sd = gktest::make_standard_dungeon();
    gktest::LoadedDungeon d(sd.builder);
    ASSERT_EQ(d.ok, 1);
    Tk1V1ThingPoolReservation r{};
    // The slot has to be reserved before publishing, which turns the reservation into an explosion
    // on the square. The receipt then names the thing that the effect below must refer to.
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &r), 1);
    const Tk1V1ExplosionValues fluxcage{50, 0, 1, 0};
    Tk1V1ExplosionReceipt receipt{};
    ASSERT_EQ(tk1_v1_c15_c25_publish_pc34(&r, &d.h, &fluxcage, 0, 1, 1, 0x10, 3, &receipt), 1);

    Tk1V1RuntimeLiveEffect effect{(int32_t)tk1_thing_index(receipt.thing), TK1_EXPLOSION_FLUXCAGE, 0, 1, 1, 0, 0,
                                  0, 1, 1, 0};
    // Map 0, row (y) 1, column (x) 1.
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 1);
    // The effect is unchanged and only the column asked for differs, so a fluxcage does not answer
    // for its neighbour.
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 2), 0);
    effect.x = 2;  // the effect bound to another column
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 0);
    effect.x = 1;
    effect.active = 0;
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 0);
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(nullptr, &d.t, &effect, 1, 0, 1, 1), 0);
    // An effect that names the explosion it stands for must name this one:
    // its layout fingerprint.
    effect.active = 1;
    // Explosion records are 4 bytes each, so the record starts at index * 4. It is read after
    // publishing, because the fingerprint has to cover the bytes as stored.
    const uint8_t *record = d.t.raw[TK1_THING_EXPLOSION] + (size_t)tk1_thing_index(receipt.thing) * 4;
    const uint32_t fingerprint = tk1_v1_c15_layout_fingerprint_pc34(record, 4);
    ASSERT_NE(fingerprint, 0u);
    effect.identity = fingerprint;
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 1);
    // One flipped bit makes a different identity while position and record still agree, so the
    // refusal comes from the identity alone.
    effect.identity = fingerprint ^ 1u;
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 0);
}

// The hand-off of a square's thing to its blit plan is filled only for the
// picture the thing's material names, whole, with a place in the view; and
// only a filled one becomes a square record.
TEST(SourceMaterial, HandOffOnlyForThePictureTheMaterialNames) {
    // The first row whose C2500 and C2900 points exist for cell 2.
    int32_t row = -1;
    int16_t x = 0, y = 0;
    // Both kinds of point are required because the same row serves floor objects and projectiles
    // below. If none of the 16 rows fits, row stays -1 and the assertion after the loop ends the
    // test before a negative row is used.
    for (int32_t r = 0; r < 16 && row < 0; ++r)
        if (tk1_viewport_3d_c2500_object_zone_point(r, 2, &x, &y) &&
            tk1_viewport_3d_c2900_projectile_raw_zone_point(r, 2, &x, &y))
            row = r;
    ASSERT_GE(row, 0);
    // Type 5 and subtype 30 are the values that the source below gives its objects, so this is the
    // picture their material names.
    const int32_t object_graphic = tk1_item_sprite_index(5, 30);
    ASSERT_GT(object_graphic, 0);
    // The picture called other has the size and seed of bolt, hence the same pixels. Only its
    // number differs, which proves that the number itself is compared.
    Picture object(object_graphic, 16, 11, 3), bolt(455, 14, 10, 5), thrown(546, 16, 11, 9),
        other(456, 14, 10, 5);
    Picture cut(object_graphic, 16, 11, 3);
    // The size still says 16 by 11, or 176 bytes, but the surface now claims only 175.
    cut.surface.pixel_bytes -= 1;
    // Builds a source that should be accepted when the picture fits its kind. It keeps a pointer
    // to the picture's surface, so the pictures must live as long as the table of cases. A thrown
    // object keeps the thing type and subtype of the object; only a plain projectile uses type 14
    // with its own subtype.
    auto source = [&](int32_t kind, const Picture &p) {
        Tk1V1SourceMaterialSource s{};
        s.kind = kind;
        s.graphic = &p.surface;
        s.target_width = 224;
        s.target_height = 136;
        s.row = row;
        s.cell = 2;
        s.depth = 1;
        s.view = 1;
        s.type = 5;
        s.subtype = 30;
        s.projectile_subtype = kind == TK1_SOURCE_MATERIAL_PROJECTILE ? 133 : 0;
        s.thing_type = kind == TK1_SOURCE_MATERIAL_PROJECTILE ? 14 : 5;
        s.object_subtype = kind == TK1_SOURCE_MATERIAL_PROJECTILE ? 0 : 30;
        return s;
    };
    const struct {
        const char *what;
        Tk1V1SourceMaterialSource source;
        bool filled;
    } cases[] = {
        {"a floor object", source(TK1_SOURCE_MATERIAL_OBJECT, object), true},
        {"a projectile", source(TK1_SOURCE_MATERIAL_PROJECTILE, bolt), true},
        {"a thrown object", source(TK1_SOURCE_MATERIAL_THROWN_OBJECT, thrown), true},
        {"a projectile with another picture", source(TK1_SOURCE_MATERIAL_PROJECTILE, other), false},
        {"a thrown object taken for a plain projectile",
         source(TK1_SOURCE_MATERIAL_PROJECTILE, thrown), false},
        {"a picture one byte short", source(TK1_SOURCE_MATERIAL_OBJECT, cut), false},
        {"cell 4",
         [&] {
             auto s = source(TK1_SOURCE_MATERIAL_OBJECT, object);
             // Cells run from 0 to 3. With four zones to a row, cell 4 would land on the zone of
             // cell 0 in the next row.
             s.cell = 4;
             return s;
         }(),
         false},
        {"no target",
         [&] {
             auto s = source(TK1_SOURCE_MATERIAL_OBJECT, object);
             s.target_width = 0;
             return s;
         }(),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1V1SourceMaterialHandoff h{};
        // A refused source also returns 1 and still fills in the citation and the transparent
        // colour; the refusal shows only in present, filled and error.
        ASSERT_EQ(tk1_v1_f0115_source_material_handoff_pc34(&c.source, &h), 1);
        EXPECT_NE(h.citation, nullptr);
        EXPECT_EQ(h.transparent, 10);
        Tk1V1SourceMaterialSquare sq{};
        if (!c.filled) {
            EXPECT_EQ(h.present + h.filled, 0);
            EXPECT_EQ(h.error, 1);
            // The arguments 3 and 2 are the ones accepted for a filled hand-off below, so it is
            // the unfilled hand-off that is turned down here.
            EXPECT_EQ(tk1_v1_f0115_source_material_to_square_pc34(3, 2, &h, &sq), 0);
            continue;
        }
        EXPECT_EQ(h.present, 1);
        EXPECT_EQ(h.error, 0);
        EXPECT_EQ(h.graphic, c.source.graphic->id);
        // The hash covers exactly width * height bytes of the picture, one for each pixel.
        EXPECT_EQ(h.hash, tk1_v1_f0115_source_material_fnv1a_pc34(
                              c.source.graphic->pixels,
                              (size_t)(c.source.graphic->width * c.source.graphic->height)));
        EXPECT_GT(h.width, 0);
        // Thrown objects take their zone from the projectile range at 2900, not from the object
        // range at 2500.
        EXPECT_EQ(h.zone,
                  (c.source.kind == TK1_SOURCE_MATERIAL_OBJECT ? 2500 : 2900) + 4 * row + 2);
        ASSERT_EQ(tk1_v1_f0115_source_material_to_square_pc34(3, 2, &h, &sq), 1);
        EXPECT_EQ(sq.graphic, h.graphic);
        EXPECT_EQ(sq.transparent, 10);
        // The hand-off is still good; 19 as the first argument or 0 as the second is enough to be
        // refused. The record was filled just above, so a graphic of 0 afterwards shows that it
        // was cleared rather than left alone.
        EXPECT_EQ(tk1_v1_f0115_source_material_to_square_pc34(19, 2, &h, &sq), 0);
        EXPECT_EQ(tk1_v1_f0115_source_material_to_square_pc34(3, 0, &h, &sq), 0);
        EXPECT_EQ(sq.graphic, 0) << "a refused square record is cleared";
    }
}

// A running explosion's picture is proven only while the world's stored
// record, its decoded record and the effect's values all agree.
TEST(SourceMaterial, LiveEffectReceiptNeedsTheWorldsOwnRecord) {
    gktest::OwnedWorld world;
    ASSERT_EQ(world.ok, 1);
    Tk1World &w = *world.w;
    Tk1ExplosionRequest rq{};
    rq.type = 7;
    rq.power = 90;
    rq.x = 2;
    rq.y = 2;
    // The explosion starts at the world's current tick.
    rq.start_tick = w.tick;
    ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &rq, 1), 1);
    uint16_t thing = 0xFFFF;
    // Follows the chain of things on map 0, square 2, 2 to find the explosion just created. The
    // two highest values, 0xFFFE and 0xFFFF, end the walk, and 0xFFFF left in the variable means
    // that none was found.
    for (uint16_t t =
             F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, 0, 2, 2);
         t < 0xFFFE; t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t))
        if (tk1_thing_type(t) == TK1_THING_EXPLOSION) thing = t;
    ASSERT_NE(thing, 0xFFFF);
    const Tk1ThingExplosion &x = w.dungeon_things->explosions[tk1_thing_index(thing)];
    Picture blast(466, 20, 18, 1);
    const uint8_t palette[16] = {1, 2, 3};
    // The values are read from the decoded record rather than repeated from the request, so the
    // unchanged case agrees with the world whatever attack was stored there.
    const Tk1V1LiveEffectMaterialSource good{
        &w, 15, thing, 0xFFFF, {x.type, x.attack}, 466, &blast.surface, palette, 16};
    const struct {
        const char *what;
        // The world and the thing are passed in because a plain function pointer can only hold a
        // lambda without captures.
        void (*change)(Tk1V1LiveEffectMaterialSource &, Tk1World &, uint16_t);
        bool filled;
    } cases[] = {
        {"as drawn", [](Tk1V1LiveEffectMaterialSource &, Tk1World &, uint16_t) {}, true},
        {"a palette of 15 bytes",
         [](Tk1V1LiveEffectMaterialSource &e, Tk1World &, uint16_t) { e.palette_bytes = 15; },
         false},
        {"another picture id",
         [](Tk1V1LiveEffectMaterialSource &e, Tk1World &, uint16_t) { e.graphic_id = 467; }, false},
        {"the effect's attack differs",
         [](Tk1V1LiveEffectMaterialSource &e, Tk1World &, uint16_t) { e.values[1] += 1; }, false},
        {"taken for a projectile",
         [](Tk1V1LiveEffectMaterialSource &e, Tk1World &, uint16_t) { e.kind = 14; }, false},
        {"the stored record changed behind the decoded one",
         [](Tk1V1LiveEffectMaterialSource &, Tk1World &w, uint16_t t) {
             // Flips one bit in the last of the record's 4 bytes and leaves the decoded record as
             // it was, so the two copies no longer agree.
             w.dungeon_things->raw[TK1_THING_EXPLOSION][4 * (size_t)tk1_thing_index(t) + 3] ^= 1;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy of the source, so a change to one cannot leak into the
        // next.
        Tk1V1LiveEffectMaterialSource e = good;
        uint8_t &stored =
            w.dungeon_things->raw[TK1_THING_EXPLOSION][4 * (size_t)tk1_thing_index(thing) + 3];
        // The world is shared by all the cases, so the byte is saved before the change and put
        // back right after the call. Without that, the cases that follow would see a damaged
        // record.
        const uint8_t kept = stored;
        c.change(e, w, thing);
        Tk1V1LiveEffectMaterialReceipt r{};
        ASSERT_EQ(tk1_v1_f0248_live_effect_material_receipt_pc34(&e, &r), 1);
        stored = kept;
        EXPECT_EQ(r.filled, c.filled ? 1 : 0);
        EXPECT_EQ(r.error, c.filled ? 0 : 1);
        EXPECT_NE(r.citation, nullptr);
        if (c.filled) {
            EXPECT_EQ(
                r.record_hash,
                tk1_v1_f0115_source_material_fnv1a_pc34(
                    w.dungeon_things->raw[TK1_THING_EXPLOSION] + 4 * tk1_thing_index(thing), 4));
            EXPECT_EQ(r.palette_hash, tk1_v1_f0115_source_material_fnv1a_pc34(palette, 16));
        }
    }
}

// The action and spell area's source frame: a whole frame of either layout
// becomes the state; an older frame, or the same frame number with other
// contents, never replaces it.
TEST(SourceMaterial, ActionSpellSourceFrameLifecycle) {
    Tk1V1ActionSpellSourceFrame first{};
    first.present = 1;
    first.width = 96;
    first.height = 33;
    first.byte_width = 48;
    first.frame_count = 5;
    first.timing = 20;
    first.hash = 0xABCD;
    // One byte per pixel, 96 * 33 = 3168, although byte_width is 48.
    first.bytes = 96 * 33;
    for (auto &l : first.layout) {
        l[0] = 10;
        l[1] = 11;
        l[2] = 0;
        l[3] = 1;
    }
    // Takes a copy of the first frame and changes it, so each case differs from the stored state
    // only in what its lambda touches.
    auto with = [&](void (*change)(Tk1V1ActionSpellSourceFrame &)) {
        Tk1V1ActionSpellSourceFrame f = first;
        change(f);
        return f;
    };
    // Applied with changed at 0 is the repeat of a known frame: it is accepted and flagged as the
    // same, but it brings nothing new.
    const struct {
        const char *what;
        Tk1V1ActionSpellSourceFrame frame;
        int applied, changed, same;
    } cases[] = {
        {"the same frame again", first, 1, 0, 1},
        {"a later frame", with([](Tk1V1ActionSpellSourceFrame &f) { f.frame_count = 6; }), 1, 1, 0},
        {"an earlier frame", with([](Tk1V1ActionSpellSourceFrame &f) { f.frame_count = 4; }), 0, 0,
         0},
        {"the same number, another picture",
         with([](Tk1V1ActionSpellSourceFrame &f) { f.hash ^= 1; }), 0, 0, 0},
        {"no hash", with([](Tk1V1ActionSpellSourceFrame &f) { f.hash = 0; }), 0, 0, 0},
        {"the second layout unasked", with([](Tk1V1ActionSpellSourceFrame &f) {
             f.frame_count = 6;
             f.layout[1][0] = 9;
             f.layout[1][1] = 13;
         }),
         0, 0, 0},
        {"the second layout asked for", with([](Tk1V1ActionSpellSourceFrame &f) {
             // The later number rules out refusal for age, so this case and the one before it
             // differ only in the permission flag.
             f.frame_count = 6;
             f.layout[1][0] = 9;
             f.layout[1][1] = 13;
             f.second_layout_allowed = 1;
         }),
         1, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty state that takes the first frame, because the rules
        // compare a new frame with the one already held.
        Tk1V1ActionSpellSourceFrame state{};
        Tk1V1ActionSpellSourceFrameResult r{};
        ASSERT_EQ(tk1_v1_action_spell_source_frame_m11_lifecycle_apply_pc34(&state, &first, &r), 1);
        EXPECT_EQ(r.changed, 1) << "the first frame is a change";
        EXPECT_EQ(tk1_v1_action_spell_source_frame_m11_lifecycle_apply_pc34(&state, &c.frame, &r),
                  c.applied);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.same_frame, c.same);
        // A refused frame must leave the number and hash of the first frame in place.
        EXPECT_EQ(state.frame_count, c.applied ? c.frame.frame_count : first.frame_count);
        EXPECT_EQ(state.hash, c.applied ? c.frame.hash : first.hash);
    }
}

}  // namespace

// Which of a view square's things are shown, through which zones, and how
// projectile and explosion pictures are admitted by the graphics catalogue.
#include "tk1_runtime_materialization.h"

#include <gtest/gtest.h>

#include <vector>

#include "dungeon_builder.h"
#include "loaded_dungeon.h"
#include "tk1_projectile_aspects.h"
#include "tk1_thing_pools.h"
#include "tk1_viewport_3d.h"

namespace {

Tk1V1RuntimeSquare square_at(int32_t depth, int32_t lateral, int32_t element = 1) {
    Tk1V1RuntimeSquare s{};
    s.depth = depth;
    s.lateral = lateral;
    s.element = element;
    s.map = 0;
    s.x = 3;
    s.y = 4;
    s.default_projectile_cell = -1;
    return s;
}

Tk1V1RuntimeDecision decide(const Tk1V1RuntimeSquare &s) {
    Tk1V1RuntimeDecision d{};
    EXPECT_EQ(tk1_v1_viewport_runtime_materialization_decide_pc34(&s, &d), 1);
    return d;
}

// A picture of its own pixels, kept alive by the test.
struct Picture {
    std::vector<uint8_t> pixels;
    Tk1V1GraphicsSurface surface{};
    Picture(int32_t id, int32_t w, int32_t h, uint8_t seed) : pixels((size_t)(w * h)) {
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
    EXPECT_EQ(d.object_zone, 2546);
    EXPECT_EQ(d.object_zone_present, 1);
    EXPECT_EQ(d.final_things_shown, 1);

    // Every other square of the view tests cell 2 of its row.
    for (int32_t depth = 1; depth <= 3; ++depth)
        for (int32_t lateral = -1; lateral <= 1; ++lateral) {
            Tk1V1RuntimeSquare o = square_at(depth, lateral);
            o.object_count = 1;
            const Tk1V1RuntimeDecision od = decide(o);
            const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(depth, lateral);
            int16_t x = 0, y = 0;
            const bool cell2 = tk1_viewport_3d_c2500_object_raw_zone_point(row, 2, &x, &y) != 0;
            EXPECT_EQ(od.object_zone, cell2 ? 2502 + 4 * row : -1) << depth << "," << lateral;
        }

    // No objects, no zone; a state above 2 is not decided.
    s.object_count = 0;
    EXPECT_EQ(decide(s).object_zone, -1);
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
        if (!c.shown) {
            EXPECT_EQ(d.object_zone, -1);
        }
    }
    // The champion mirror on D1C takes the wall: nothing shown, four flags.
    Tk1V1RuntimeSquare m = square_at(1, 0);
    m.d1c_mirror = 1;
    const Tk1V1RuntimeDecision d = decide(m);
    EXPECT_EQ(d.things_shown, 1);
    EXPECT_EQ(d.final_things_shown, 0);
    EXPECT_EQ(d.mirror[0] + d.mirror[1] + d.mirror[2] + d.mirror[3], 4);
}

int admit_all(void *calls, const Tk1V1RuntimeProjectile *) {
    ++*static_cast<int *>(calls);
    return 1;
}

TEST(RuntimeMaterialization, ProjectilesWithoutACatalogue) {
    Tk1V1RuntimeSquare s = square_at(1, 0);
    const Tk1V1RuntimeProjectile list[3] = {
        {5, 2, 1, TK1_RUNTIME_NO_MATERIAL, 0, 3, 4, 1, 1},
        {6, 2, 1, 40, 0, 3, 4, 1, 1},                       // with a material
        {7, 2, 1, TK1_RUNTIME_NO_MATERIAL, 0, 9, 4, 1, 1},  // on another square
    };
    s.projectiles = list;
    s.projectile_entries = 3;
    Tk1V1RuntimeDecision d = decide(s);
    EXPECT_EQ(d.projectiles_matching, 2);
    EXPECT_EQ(d.first_projectile_thing, 5);
    // Neither catalogue nor surface: the one without material is admitted;
    // the one with a material needs the callback.
    ASSERT_EQ(d.projectiles_admitted, 1);
    EXPECT_EQ(d.projectiles[0].thing, 5);
    EXPECT_EQ(d.projectiles[0].material, TK1_RUNTIME_NO_MATERIAL);
    int calls = 0;
    s.admit = admit_all;
    s.admit_user = &calls;
    d = decide(s);
    EXPECT_EQ(d.projectiles_admitted, 2);
    EXPECT_EQ(calls, 1);  // asked only for the one with a material

    // With surfaces, the picture of the subtype must be among them.
    s.admit = nullptr;
    Picture other(1, 4, 4, 1);
    s.surfaces = &other.surface;
    s.surface_count = 1;
    EXPECT_EQ(decide(s).projectiles_admitted, 0);
    Picture own(tk1_v1_projectile_subtype_graphic_index(2), 4, 4, 1);
    s.surfaces = &own.surface;
    d = decide(s);
    EXPECT_EQ(d.projectiles_admitted, 1);
    // Heading east (1) with the party facing north (0): cell 1 of the row.
    int16_t x = 0, y = 0;
    ASSERT_EQ(tk1_viewport_3d_c2900_projectile_raw_zone_point(d.row, 1, &x, &y), 1);
    EXPECT_EQ(d.projectile_zone, 2900 + 4 * d.row + 1);
    EXPECT_EQ(d.projectile_zone_present, 1);
}

TEST(RuntimeMaterialization, CatalogueIsBuiltOnlyFromDistinctSoundGraphics) {
    std::vector<Picture> pictures;
    for (int32_t i = 0; i < 65; ++i) pictures.emplace_back(454 + i, 4, 2, (uint8_t)i);
    std::vector<Tk1V1GraphicsSurface> graphics;
    for (const Picture &p : pictures) graphics.push_back(p.surface);

    Tk1V1GraphicsCatalog c{};
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 65, &c), 1);
    EXPECT_EQ(c.valid, 0);
    EXPECT_EQ(c.count, 0);
    EXPECT_NE(c.citation, nullptr);
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 64, &c), 1);
    EXPECT_EQ(c.valid, 1);
    EXPECT_EQ(catalog_has_graphic(&c, 454), 1);
    EXPECT_EQ(catalog_has_graphic(&c, 454 + 64), 0);

    std::vector<Tk1V1GraphicsSurface> repeated = {graphics[0], graphics[1], graphics[0]};
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(repeated.data(), 3, &c), 1);
    EXPECT_EQ(c.valid, 0);
    std::vector<Tk1V1GraphicsSurface> short_bytes = {graphics[0]};
    short_bytes[0].pixel_bytes = 7;
    EXPECT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(short_bytes.data(), 1, &c), 1);
    EXPECT_EQ(c.valid, 0);

    // A picture changed after the build is no longer the one admitted.
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(graphics.data(), 2, &c), 1);
    ASSERT_EQ(catalog_has_graphic(&c, 455), 1);
    pictures[1].pixels[3] ^= 0x40;
    EXPECT_EQ(catalog_has_graphic(&c, 455), 0);
}

TEST(RuntimeMaterialization, CatalogueAdmitsAnExplosionOnlyWithItsMaterial) {
    const int32_t type = 0, pattern = 40;
    const int32_t graphic = tk1_v1_explosion_pattern_graphic_index(type, pattern);
    Picture picture(graphic, 8, 8, 3);
    Tk1V1GraphicsCatalog catalog{};
    ASSERT_EQ(tk1_v1_c14_c15_graphics_catalog_build_pc34(&picture.surface, 1, &catalog), 1);
    ASSERT_EQ(catalog.valid, 1);
    const int32_t thing_id = (15 << 10) | 9;
    Tk1V1RuntimeMaterial material{1, 0, TK1_RUNTIME_KIND_EXPLOSION, thing_id, 0xFFFF, graphic, {1, 1, 1}};

    Tk1V1RuntimeSquare s = square_at(2, 0);
    const Tk1V1RuntimeLiveEffect effect{9, type, 0, 3, 4, pattern, pattern, 2, 0, 1};
    s.effects = &effect;
    s.effect_entries = 1;
    s.catalog = &catalog;
    Tk1V1RuntimeDecision d = decide(s);
    EXPECT_EQ(d.explosions_matching, 1);
    EXPECT_EQ(d.explosions_admitted, 0);  // no material record
    s.materials = &material;
    s.material_count = 1;
    d = decide(s);
    ASSERT_EQ(d.explosions_admitted, 1);
    EXPECT_EQ(d.first_explosion_thing, 9);
    EXPECT_EQ(d.explosions[0].pattern, pattern);
    material.flags[2] = 0;
    EXPECT_EQ(decide(s).explosions_admitted, 0);
    material.flags[2] = 1;
    material.graphic = graphic + 1;
    EXPECT_EQ(decide(s).explosions_admitted, 0);

    // A fluxcage needs no picture unless the runtime hides fluxcages.
    const Tk1V1RuntimeLiveEffect cage{10, TK1_EXPLOSION_FLUXCAGE, 0, 3, 4, 0, 0, 0, 1, 1};
    s.effects = &cage;
    d = decide(s);
    EXPECT_EQ(d.explosions_admitted, 1);
    EXPECT_EQ(d.first_explosion_pattern, 1);  // at least 1
    s.hide_fluxcage = 1;
    EXPECT_EQ(decide(s).explosions_matching, 0);
}

TEST(RuntimeMaterialization, FluxcageIsFoundOnlyOnItsOwnSquare) {
    gktest::StandardDungeon sd = gktest::make_standard_dungeon();
    gktest::LoadedDungeon d(sd.builder);
    ASSERT_EQ(d.ok, 1);
    Tk1V1ThingPoolReservation r{};
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &r), 1);
    const Tk1V1ExplosionValues fluxcage{50, 0, 1, 0};
    Tk1V1ExplosionReceipt receipt{};
    ASSERT_EQ(tk1_v1_c15_c25_publish_pc34(&r, &d.h, &fluxcage, 0, 1, 1, 0x10, 3, &receipt), 1);

    Tk1V1RuntimeLiveEffect effect{(int32_t)tk1_thing_index(receipt.thing), TK1_EXPLOSION_FLUXCAGE, 0, 1, 1, 0, 0,
                                  0, 1, 1};
    // Map 0, row (y) 1, column (x) 1.
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 1);
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 2), 0);
    effect.x = 2;  // the effect bound to another column
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 0);
    effect.x = 1;
    effect.active = 0;
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(&d.h, &d.t, &effect, 1, 0, 1, 1), 0);
    EXPECT_EQ(tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(nullptr, &d.t, &effect, 1, 0, 1, 1), 0);
}

}  // namespace

// The viewport route over the synthetic level 1 in a started engine: a
// render covers nothing and the host route receipt names where it stopped
// (the level's wall objects block the renderer hand-off; without them the
// raster is what blocks), a fresh viewport was never rendered, the facing
// is masked, an engine that never started goes on to the plan, and the
// picture is left as the clear made it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/view/zorva_viewport.h"

namespace {

struct ViewportFree {
    void operator()(ZorvaViewport *v) const { std::free(v); }
};
using ViewportPtr = std::unique_ptr<ZorvaViewport, ViewportFree>;

// The picture digest as the route defines it: FNV-1a 32 over each pixel's
// colour index and whether it was covered, a final 0 stored as 1.
uint32_t picture_digest(const ZorvaFramebuffer &fb) {
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) {
        h = gk_fnv1a32_word(h, fb.colour[i]);
        h = gk_fnv1a32_word(h, (fb.depth[i] < 1.0e30f ? 1u : 0u));
    }
    return h ? h : 1;
}

ViewportPtr fresh_viewport() {
    ViewportPtr v(static_cast<ZorvaViewport *>(std::calloc(1, sizeof(ZorvaViewport))));
    zorva_viewport_init(v.get());
    return v;
}

class ZorvaViewportRoute : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    ZorvaViewportHostRouteReceipt route(const ZorvaViewport *v, int expected_result = 0) {
        ZorvaViewportHostRouteReceipt r;
        EXPECT_EQ(zorva_viewport_dgn_host_route_receipt(v, engine_.get(), &r), expected_result);
        return r;
    }
    // The level's structure-1f objects taken out of the hand-off's view, as
    // a level without wall objects has it.
    void drop_wall_objects() {
        engine_->owned_level->geometry.structure1f_valid = 0;
        engine_->owned_level->geometry.structure1f_coordinate_check = 0;
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaViewportRoute::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaViewportRoute::paths_;

TEST_F(ZorvaViewportRoute, ARenderCoversNothingAndTheRouteNamesWhereItStopped) {
    ASSERT_NE(engine_->viewport, nullptr);
    struct Case {
        const char *name;
        bool wall_objects, render;
        uint32_t status;
        const char *status_name;
    } cases[] = {
        {"wall objects, fresh", true, false, 2, "blocked-handoff"},
        {"wall objects, rendered", true, true, 2, "blocked-handoff"},
        {"no wall objects, fresh", false, false, 3, "blocked-viewport-not-rendered"},
        {"no wall objects, rendered", false, true, 5, "blocked-raster"},
    };
    for (const Case &c : cases) {
        if (!c.wall_objects) drop_wall_objects();
        ViewportPtr v = fresh_viewport();
        if (c.render) zorva_viewport_render(v.get(), engine_.get());
        const ZorvaViewportHostRouteReceipt r = route(v.get());
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_STREQ(zorva_viewport_dgn_host_route_status_name((int)r.status), c.status_name)
            << c.name;
        EXPECT_EQ(r.handoff_status, c.wall_objects ? 12u : 1u) << c.name;
        EXPECT_EQ(r.ready, 0u) << c.name;
        EXPECT_EQ(r.blocked, 1u) << c.name;
        EXPECT_EQ(r.coverage_count, 0u) << c.name;
        ZorvaViewportRenderReceipt last;
        ASSERT_EQ(zorva_viewport_last_dgn_render_receipt(v.get(), &last), 0);
        EXPECT_EQ(last.entered, c.render ? 1u : 0u) << c.name;
        EXPECT_EQ(last.drew, 0u) << c.name;
        EXPECT_EQ(last.stopped, c.render ? 1u : 0u) << c.name;
        EXPECT_EQ(last.structure2_anchor_ok, 0u) << c.name;
        EXPECT_EQ(last.renderer_source_ok, c.render ? 1u : 0u) << c.name;
        EXPECT_EQ(
            last.render_packet_ready + last.framing_ok + last.vram_window_ok + last.command_vram_ok,
            0u)
            << c.name;
        EXPECT_EQ(r.renderer_source.ready, c.render ? 1u : 0u) << c.name;
        for (int i = 0; i < ZORVA_FB_PIXELS; i += 997) {
            ASSERT_EQ(v->picture.colour[i], 0) << c.name;
            if (c.render) {
                ASSERT_GE(v->picture.depth[i], 1.0e30f) << c.name;
            }
        }
    }
}

TEST_F(ZorvaViewportRoute, PoseMaskingAndAnEngineThatNeverStarted) {
    drop_wall_objects();
    ViewportPtr v = fresh_viewport();
    engine_->game.facing = 6;
    zorva_viewport_render(v.get(), engine_.get());
    EXPECT_EQ(v->last.facing, 2);
    EXPECT_EQ(v->last.x, engine_->game.x);

    // An engine record that was never initialised goes on to the plan,
    // which no capture placement supports: blocked by the structure-2 source.
    engine_->initialised = 0;
    zorva_viewport_render(v.get(), engine_.get());
    EXPECT_EQ(engine_->plan.status, 6);
    EXPECT_EQ(v->last.blocked_structure2_source, 1u);
    EXPECT_EQ(route(v.get()).status, 6u);
    engine_->initialised = 1;

    // Without a level the render leaves the last receipt as it was.
    const ZorvaViewportRenderReceipt before = v->last;
    engine_->level_loaded = 0;
    zorva_viewport_render(v.get(), engine_.get());
    EXPECT_EQ(v->last.blocked_structure2_source, before.blocked_structure2_source);
    EXPECT_EQ(v->last.entered, before.entered);
    engine_->level_loaded = 1;

    ZorvaViewportHostRouteReceipt r;
    EXPECT_EQ(zorva_viewport_dgn_host_route_receipt(nullptr, engine_.get(), &r), -1);
    EXPECT_EQ(r.blocked, 1u);
    EXPECT_EQ(zorva_viewport_dgn_host_route_receipt(v.get(), engine_.get(), nullptr), -1);
    EXPECT_EQ(zorva_viewport_last_dgn_render_receipt(nullptr, &v->last), -1);
    EXPECT_STREQ(zorva_viewport_dgn_host_route_status_name(0), "missing");
    EXPECT_STREQ(zorva_viewport_dgn_host_route_status_name(9), "missing");
    EXPECT_STREQ(zorva_viewport_dgn_host_route_status_name(8), "blocked-structure3-source-scene");

    // The picture as colours: index 0 of a palette set for the test.
    uint32_t palette[256] = {};
    palette[0] = 0xFF102030u;
    zorva_fb_set_palette(&v->picture, palette);
    auto rgba = std::make_unique<uint32_t[]>(ZORVA_FB_PIXELS);
    zorva_viewport_to_rgba(v.get(), rgba.get());
    EXPECT_EQ(rgba[0], 0xFF102030u);
    EXPECT_EQ(rgba[ZORVA_FB_PIXELS - 1], 0xFF102030u);
}

// A replayed capture placement of the level's first texture and the bank
// words nothing in the program sets: the plan route then gets its plan.
bool admit_a_plan(ZorvaEngine *e) {
    ZorvaV1Structure2DescriptorCaptureTarget t{};
    if (zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, &t) != 1) return false;
    ZorvaPrs3PlacementReceipt p{};
    p.valid = p.valid_again = p.ready = 1;
    p.level_file_digest = e->structure2_source.digest;
    p.row_count = 1;
    p.record_digest = t.record_digest;
    p.payload_digest = t.payload_digest;
    p.pixel_digest = t.pixel_digest;
    p.capture_digest = 1;
    p.pixel_size = t.pixel_size;
    p.pitch = 512;
    e->plan.bank_admission = 1;
    e->plan.containers_ready = 1;
    // Every material a command may name, each with one opaque colour, all
    // the same; the engine frees them with its banks.
    for (ZorvaTkdfMaterialBank *bank : {&e->floor_bank, &e->wall_bank}) {
        for (ZorvaTkdfMaterial &m : bank->slots) {
            if (m.loaded) continue;
            m.indexed = static_cast<uint8_t *>(std::calloc(4, 1));
            m.width = m.height = 2;
            m.loaded = 1;
            m.palette[1] = 0xFF336699u;
        }
        bank->loaded_count = 256;
        bank->complete = 1;
    }
    return zorva_v1_engine_set_external_prs3_replay_placement_receipt(
               e, 1, p.record_digest, p.payload_digest, p.pixel_digest, &p) == 1;
}

// With a plan the route syncs the palette, finds a surface for every
// command, draws them all, and still covers nothing: the drawers draw
// nothing, so the raster is what blocks.
TEST_F(ZorvaViewportRoute, APlanIsDrawnCommandByCommandAndStillCoversNothing) {
    drop_wall_objects();
    ZorvaEngine *e = engine_.get();
    ASSERT_TRUE(admit_a_plan(e));
    ViewportPtr v = fresh_viewport();
    // A pose that looks along the level's open squares.
    bool planned = false;
    for (int facing = 0; facing < 4 && !planned; ++facing) {
        e->game.facing = facing;
        zorva_viewport_render(v.get(), e);
        planned = v->last.plan_commands >= 1 && v->last.palette_synced;
    }
    ASSERT_TRUE(planned) << "plan status " << e->plan.status << ", missing surfaces "
                         << v->last.missing_surfaces;
    const ZorvaViewportRenderReceipt &r = v->last;
    EXPECT_EQ(r.missing_surfaces, 0u);
    EXPECT_EQ(r.matched_total, r.plan_commands);
    EXPECT_EQ(r.matched_floor, r.floor_commands);
    EXPECT_EQ(r.matched_wall, r.wall_commands);
    EXPECT_EQ(r.draws_issued, r.plan_commands);
    EXPECT_EQ(r.coverage_count, 0u);
    EXPECT_EQ(r.drew, 0u);
    EXPECT_EQ(r.stopped, 0u);
    EXPECT_EQ(v->palette_synced, 1u);
    EXPECT_EQ(v->palette_engine, e);
    const ZorvaViewportHostRouteReceipt host = route(v.get());
    EXPECT_EQ(host.status, 5u);
    EXPECT_EQ(host.surface_check_reached, 1u);
    EXPECT_EQ(host.draws_issued, r.plan_commands);
}

// The surface of a plan command, and the palette the plan's surfaces make.
TEST(ZorvaViewportSurfaces, SurfacesAndThePaletteTheyMake) {
    auto engine = std::make_unique<ZorvaEngine>();
    ZorvaEngine *e = engine.get();
    uint8_t pixels[4] = {};
    auto fill = [&](ZorvaTkdfMaterialBank &bank, uint32_t count, uint32_t base) {
        for (uint32_t i = 0; i < count; ++i) {
            ZorvaTkdfMaterial &m = bank.slots[i];
            m.indexed = pixels;
            m.width = m.height = 2;
            m.loaded = 1;
            // Eight opaque colours of its own, the rest transparent.
            for (int k = 0; k < 256; ++k)
                m.palette[k] = k < 8 ? 0xFF000000u | (base + i * 256 + (uint32_t)k) : 0;
        }
        bank.loaded_count = count;
        bank.complete = 1;
    };
    fill(e->floor_bank, 2, 0x1000);
    fill(e->wall_bank, 2, 0x8000);
    fill(e->structure2_anim_bank, 2, 0x20000);
    e->structure2_anim_bank_result = 1;
    ZorvaDgnPlanCommand floor{}, wall{}, animated{}, past{};
    floor.kind = 1;
    wall.kind = 3;
    wall.material = 1;
    animated.kind = 1;
    animated.animated = animated.sequence_texture_bound = 1;
    animated.sequence_texture_index = 1;
    past.kind = 1;
    past.material = 2;
    EXPECT_EQ(viewport_plan_surface(e, &floor), &e->floor_bank.slots[0]);
    EXPECT_EQ(viewport_plan_surface(e, &wall), &e->wall_bank.slots[1]);
    EXPECT_EQ(viewport_plan_surface(e, &animated), &e->structure2_anim_bank.slots[1]);
    EXPECT_EQ(viewport_plan_surface(e, &past), nullptr);
    e->floor_bank.complete = 0;  // an incomplete bank gives no surface
    EXPECT_EQ(viewport_plan_surface(e, &floor), nullptr);
    e->floor_bank.complete = 1;
    e->floor_bank.slots[0].height = 0;
    EXPECT_EQ(viewport_plan_surface(e, &floor), nullptr);
    e->floor_bank.slots[0].height = 2;

    ViewportPtr v = fresh_viewport();
    // Transparent colours and colours already held are not placed again;
    // the first 16 entries stay as the base palette has them.
    e->floor_bank.slots[0].palette[5] = 0x00123456u;
    e->floor_bank.slots[0].palette[6] = e->floor_bank.slots[0].palette[7];
    const ZorvaDgnPlanCommand one[1] = {floor};
    ASSERT_EQ(viewport_sync_dgn_material_palette(v.get(), e, one, 1), 1);
    EXPECT_EQ(v->picture.palette[15], 0u);
    EXPECT_EQ(v->picture.palette[16], e->floor_bank.slots[0].palette[0]);
    EXPECT_EQ(v->picture.palette[21], e->floor_bank.slots[0].palette[7]);  // 5 and 6 skipped
    // The same engine and plan generation: nothing is rebuilt.
    v->picture.palette[16] = 0;
    ASSERT_EQ(viewport_sync_dgn_material_palette(v.get(), e, one, 1), 1);
    EXPECT_EQ(v->picture.palette[16], 0u);
    // A new plan generation: both surfaces' colours, one after the other.
    ++e->plan.generation;
    const ZorvaDgnPlanCommand two[2] = {floor, wall};
    ASSERT_EQ(viewport_sync_dgn_material_palette(v.get(), e, two, 2), 1);
    EXPECT_EQ(v->picture.palette[22], e->wall_bank.slots[1].palette[0]);
    // A surface of 256 opaque colours of its own is more than the 240 free
    // entries take.
    for (int k = 0; k < 256; ++k) e->wall_bank.slots[1].palette[k] = 0xFF500000u + (uint32_t)k;
    ++e->plan.generation;
    EXPECT_EQ(viewport_sync_dgn_material_palette(v.get(), e, two, 2), 0);
    EXPECT_EQ(v->palette_synced, 0u);
    const ZorvaDgnPlanCommand missing[1] = {past};
    EXPECT_EQ(viewport_sync_dgn_material_palette(v.get(), e, missing, 1), 0);
}

// The geometry callback keeps a packet only when its spans lie in the file
// and its capture target carries its candidates.
TEST(ZorvaViewportSurfaces, TheGeometryCallbackRefusesPacketsWithoutTheirSpans) {
    ZorvaV1Structure3GeometryPacket good{};
    good.ready = 1;
    good.size = 1000;
    good.digest = good.digest_again = 7;
    good.row_offset = 100;
    good.row_size = 12;
    good.descriptor_digest = 9;
    good.image_anchor_offset = 200;
    good.image_candidate_bytes = 64;
    good.capture_target.image_candidate_present = 1;
    good.capture_target.image_candidate_bytes = 64;
    struct Case {
        const char *name;
        void (*spoil)(ZorvaV1Structure3GeometryPacket &);
    } refused[] = {
        {"digests differ", [](ZorvaV1Structure3GeometryPacket &p) { p.digest_again = 8; }},
        {"row past the file", [](ZorvaV1Structure3GeometryPacket &p) { p.row_offset = 990; }},
        {"no descriptor", [](ZorvaV1Structure3GeometryPacket &p) { p.descriptor_digest = 0; }},
        {"image past the file",
         [](ZorvaV1Structure3GeometryPacket &p) { p.image_anchor_offset = 950; }},
        {"palette past the file",
         [](ZorvaV1Structure3GeometryPacket &p) {
             p.palette_anchor_offset = 999;
             p.palette_candidate_bytes = 2;
         }},
        {"target without its image",
         [](ZorvaV1Structure3GeometryPacket &p) { p.capture_target.image_candidate_present = 0; }},
        {"target without its palette",
         [](ZorvaV1Structure3GeometryPacket &p) {
             p.capture_target.descriptor.record.palette_offset = 4;
         }},
    };
    for (const Case &c : refused) {
        ViewportPtr v = fresh_viewport();
        ZorvaV1Structure3GeometryPacket p = good;
        c.spoil(p);
        EXPECT_EQ(viewport_consume_structure3_package_geometry(v.get(), &p), -1) << c.name;
        EXPECT_EQ(v->geometry.ready, 0u) << c.name;
    }
    ViewportPtr v = fresh_viewport();
    ASSERT_EQ(viewport_consume_structure3_package_geometry(v.get(), &good), 0);
    ZorvaV1Structure3GeometryPacket second = good;
    second.row_offset = 300;
    ASSERT_EQ(viewport_consume_structure3_package_geometry(v.get(), &second), 0);
    EXPECT_EQ(v->geometry.row_offset, 100u);  // the first one stays
}

TEST_F(ZorvaViewportRoute, APictureNothingIsDrawnOnDependsOnlyOnItsClearColour) {
    // Renders that stop at different steps: at the hand-off's wall
    // objects, at the raster, and at the plan (an engine record that was
    // never initialised), each facing the four ways.
    struct Case {
        const char *name;
        bool wall_objects, initialised;
    } cases[] = {{"wall objects", true, true},
                 {"no wall objects", false, true},
                 {"never initialised", false, false}};
    uint32_t digests[2] = {};
    const uint32_t clear_colours[2] = {0, 5};
    const auto geometry = engine_->owned_level->geometry;
    for (int k = 0; k < 2; ++k) {
        auto reference = std::make_unique<ZorvaFramebuffer>();
        zorva_fb_init(reference.get());
        reference->clear_colour = clear_colours[k];
        zorva_fb_clear(reference.get());
        digests[k] = picture_digest(*reference);

        ViewportPtr v = fresh_viewport();
        v->picture.clear_colour = clear_colours[k];
        // Before its first render the depth plane is zero, so every pixel
        // counts as covered.
        EXPECT_NE(picture_digest(v->picture), digests[k]);
        for (const Case &c : cases) {
            engine_->owned_level->geometry = geometry;
            if (!c.wall_objects) drop_wall_objects();
            engine_->initialised = c.initialised ? 1 : 0;
            for (int facing = 0; facing < 4; ++facing) {
                engine_->game.facing = facing;
                zorva_viewport_render(v.get(), engine_.get());
                EXPECT_EQ(picture_digest(v->picture), digests[k]) << c.name << " " << facing;
                EXPECT_EQ(v->last.drew, 0u) << c.name;
                // No route reaches the measuring step: the plan is never built.
                EXPECT_EQ(v->last.picture_digest, 0u) << c.name;
                EXPECT_EQ(v->last.coverage_count, 0u) << c.name;
            }
        }
        engine_->initialised = 1;
    }
    EXPECT_NE(digests[0], digests[1]);
}

}  // namespace

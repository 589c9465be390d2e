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

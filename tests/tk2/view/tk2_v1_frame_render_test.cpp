// Title C's frame driver: what it resets, clears and routes, where it stops
// a frame, the screen-owned passes of back-buffer mode, the money box's coin
// scatter and the frame receipt's complete flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Marks target bytes that no pass has written. The sky, the cleared rows and the plan colours are
// told apart from it, so none of the expected pixels may have this value.
constexpr uint8_t k_untouched = 0xEE;

// A 16 x 16 sky whose pixel (x, y) is (x + 3 y) mod 16, and no ground.
struct Sky {
    std::vector<uint8_t> pixels;
    int fetches = 0;
    // One step right adds 1 and one step down adds 3, both modulo 16, so (0, 0), (1, 0) and (0, 1)
    // hold 0, 1 and 3. A sky read with the wrong stride or stretched would lose this pattern.
    Sky() {
        pixels.resize(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = (uint8_t)((x + 3 * y) % 16);
    }
    // Gives out a pointer into the Sky object passed as user, which must therefore outlive the
    // rendering. Any other request, the ground included, is refused and leaves the output
    // arguments as they were.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        Sky *s = static_cast<Sky *>(user);
        ++s->fetches;
        if (index != -(0xD00000 + 1)) return -1;  // the sky of graphics set 0
        *pixels = s->pixels.data();
        *w = *h = *stride = 16;
        return 0;
    }
};

// The target is always 320 bytes a row, so a back-buffer frame shows what
// it left alone to the right of its 224 columns.
struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    // The storage is made before the constructor body passes its address to the viewport. The
    // stride given there is 320 in both modes, matching at().
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200, k_untouched);
    explicit View(bool backbuffer) {
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), backbuffer);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * 320 + x]; }
};

TEST(Tk2FrameRender, NothingToDrawKeepsEveryCounter) {
    View view(false);
    Tk2Viewport &v = *view.v;
    // A viewport without a target must return before the frame reset. The counters below start at
    // odd non-zero values, so a reset that came too early would show.
    v.target = nullptr;
    v.changed = 0;
    v.pass_miss_count = 7;
    v.pass_miss_mask = 0x1234;
    v.pass_counters[0] = 5;
    v.teleporter_field_draws = 3;
    v.hud.running_hash = 99;
    tk2_v1_viewport_render(&v);
    EXPECT_EQ(v.pass_miss_count, 7u);
    EXPECT_EQ(v.pass_miss_mask, 0x1234u);
    EXPECT_EQ(v.pass_counters[0], 5);
    EXPECT_EQ(v.teleporter_field_draws, 3);
    EXPECT_EQ(v.hud.running_hash, 99u);
    tk2_v1_viewport_render(nullptr);  // no viewport: nothing happens
}

TEST(Tk2FrameRender, IndoorFrameResetsCountersAndClearsTheTopRows) {
    struct Case {
        bool backbuffer;
        int width;
    };
    for (const Case c : {Case{false, 320}, Case{true, 224}}) {
        SCOPED_TRACE(c.width);
        View view(c.backbuffer);
        Tk2Viewport &v = *view.v;
        // Non-zero values from a pretended earlier frame, so that the zeros expected below can
        // only come from the reset at the start of this one.
        v.pass_miss_count = 7;
        v.pass_counters[3] = 2;
        v.hud.running_hash = 99;
        tk2_v1_viewport_render(&v);
        // An indoor frame without images still clears rows 0 to 36 over the full width of its
        // mode. In back-buffer mode column 224, the first one to the right of the view, must stay
        // untouched.
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(view.at(x, y), 0) << x << "," << y;
        if (c.backbuffer) {
            for (int y = 0; y < 37; ++y) EXPECT_EQ(view.at(224, y), k_untouched);
        }
        EXPECT_EQ(v.pass_miss_count, 0u);
        EXPECT_EQ(v.pass_counters[3], 0);
        // A frame that runs to its end clears the changed flag. A frame stopped early leaves it at
        // 1, as the outdoor tests show.
        EXPECT_EQ(v.changed, 0);
    }
}

TEST(Tk2FrameRender, OutdoorSourceFrameWithoutScenePlanStops) {
    View view(false);
    Tk2Viewport &v = *view.v;
    tk2_v1_viewport_set_outdoor(&v, 1);
    v.source_materials_required = 1;
    v.hud.chrome_images = 0;
    tk2_v1_viewport_render(&v);
    // One miss with the scene bit ends the frame: the later passes do not run and changed stays at
    // 1.
    EXPECT_EQ(v.pass_miss_count, 1u);
    EXPECT_EQ(v.pass_miss_mask, TK2_PASS_SCENE);
    EXPECT_EQ(v.changed, 1);
    EXPECT_EQ(v.objects.carried_drawn, 0);
    EXPECT_EQ(v.hud.chrome_images, 0);
    EXPECT_EQ(v.hud.command_count, 0);
    EXPECT_EQ(v.evidence.chrome_kind, 0);  // the tail never ran
    // Not even the top rows are cleared, so the frame stops before its first write and the target
    // keeps what it held.
    for (uint8_t p : view.target) ASSERT_EQ(p, k_untouched);
}

TEST(Tk2FrameRender, OutdoorSkyTilesTheUpperHalf) {
    View view(false);
    Tk2Viewport &v = *view.v;
    Sky sky;
    tk2_v1_viewport_set_outdoor(&v, 1);
    tk2_v1_viewport_set_asset_provider(&v, &Sky::fetch, &sky);
    tk2_v1_viewport_render(&v);
    // The sky fills rows 0 to 99, the upper half of the 200-row screen. Comparing a pixel with the
    // one 16 to the right and 16 below proves the tiling without fixing where the pattern starts;
    // the two conditions keep those reads inside the sky.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_NE(view.at(x, y), k_untouched) << x << "," << y;
            if (x + 16 < 320) ASSERT_EQ(view.at(x, y), view.at(x + 16, y)) << x << "," << y;
            if (y + 16 < 100) ASSERT_EQ(view.at(x, y), view.at(x, y + 16)) << x << "," << y;
        }
    }
    // Neighbouring pixels differ, so a stretched or mis-strided sky would show.
    EXPECT_NE(view.at(0, 0), view.at(1, 0));
    EXPECT_NE(view.at(0, 0), view.at(0, 1));
    EXPECT_EQ(v.floor_ceiling_bands, 1);  // no ground image: only the sky
    EXPECT_EQ(v.changed, 0);
}

// A scene plan made by the graphics owner from the test support's scene
// graphics, attached the way the runtime does.
struct Scene {
    // The viewport's providers receive this profile's address, so the Scene has to live as long as
    // the views attached to it are rendered. The destructor frees the plan first and then the
    // graphics owner it was made from.
    Tk2BootProfile profile{};
    Tk2ScenePlan plan{};
    Scene() {
        const std::vector<uint8_t> bytes = gktest::Tk2SceneGraphics{}.bytes({3});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        tk2_v1_boot_gdat_scene_m11_command_plan(&profile, 3, &plan);
    }
    ~Scene() {
        tk2_v1_gdat_scene_m11_command_plan_free(&plan);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
    // The scene control carries the plan's hash and has to be set before the plan, which is
    // accepted only for the scene already bound. The four words go to entries 0, 1, 3 and 9 of the
    // table; the rest stay 0.
    void attach(Tk2Viewport *v) {
        uint16_t words[10] = {};
        words[0] = plan.word100;
        words[1] = plan.word101;
        words[3] = plan.word104;
        words[9] = plan.word109;
        tk2_v1_viewport_set_gdat_scene_control(v, 1, 3, plan.plan_hash, words);
        tk2_v1_viewport_set_asset_provider(v, tk2_v1_boot_viewport_asset_fetch, &profile);
        tk2_v1_viewport_set_asset_palette_provider(v, tk2_v1_boot_viewport_asset_palette_fetch,
                                                   &profile);
        tk2_v1_viewport_set_source_materials_required(v, 1);
        tk2_v1_viewport_set_gdat_scene_material_plan(v, &plan);
    }
};

TEST(Tk2FrameRender, OutdoorSourceFrameDrawsSkyAndGroundFromThePlan) {
    Scene scene;
    ASSERT_EQ(scene.plan.valid, 1u);
    View view(true);
    Tk2Viewport &v = *view.v;
    tk2_v1_viewport_set_outdoor(&v, 1);
    scene.attach(&v);
    ASSERT_EQ(v.scene_plan, &scene.plan);
    tk2_v1_viewport_set_party(&v, 0, 1, 0);  // an odd square mirrors indoor floors, not the sky
    tk2_v1_viewport_render(&v);
    EXPECT_EQ(v.pass_miss_count, 0u);
    EXPECT_EQ(v.changed, 0);
    EXPECT_EQ(v.floor_ceiling_source_draws, 2);
    EXPECT_EQ(v.scene_control_draws, 2);
    const std::vector<uint8_t> fm = gktest::Tk2SceneGraphics::floor_map();
    const std::vector<uint8_t> cm = gktest::Tk2SceneGraphics::ceiling_map();
    // Geometry 0 and plane 0 are the ground, geometry 1 and plane 1 the sky. Expected positions
    // are read from the plan, so the test does not depend on where the planes are placed.
    const Tk2ScenePlaneGeometry &ground = scene.plan.geometry[0], &sky = scene.plan.geometry[1];
    EXPECT_EQ(view.at(sky.x + 3, sky.y), cm[gktest::Tk2SceneGraphics::ceiling_colour(3, 0)]);
    // Five columns into the ground the picture shows source column 5, not mirrored although the
    // party stands on an odd square. The first column past the ground's width is untouched, so the
    // plane is drawn once and not tiled.
    EXPECT_EQ(view.at(ground.x + 5, ground.y),
              fm[gktest::Tk2SceneGraphics::floor_colour(5, 0)]);
    EXPECT_EQ(view.at(ground.x + ground.width, ground.y), k_untouched);
    EXPECT_EQ(v.ceiling_receipt.palette_check, scene.plan.planes[1].map_hash);

    // A plan that no longer hashes as built ends the frame before the tail.
    View spoiled(true);
    tk2_v1_viewport_set_outdoor(spoiled.v.get(), 1);
    scene.attach(spoiled.v.get());
    // The pixel is changed after the plan was accepted, so it is the rendering that has to find
    // the mismatch. The same exclusive-or after the call restores the plan the scene owns.
    scene.plan.planes[0].pixels[0] ^= 1;
    tk2_v1_viewport_render(spoiled.v.get());
    scene.plan.planes[0].pixels[0] ^= 1;
    EXPECT_EQ(spoiled.v->pass_miss_mask, TK2_PASS_SCENE);
    EXPECT_EQ(spoiled.v->changed, 1);
    EXPECT_EQ(spoiled.v->floor_ceiling_source_draws, 0);
}

TEST(Tk2FrameRender, ScreenOwnedPassesWaitForTheScreen) {
    View view(true);
    Tk2Viewport &v = *view.v;
    tk2_v1_viewport_render(&v);
    // The back-buffer frame ran only its dungeon passes: no chrome record,
    // no frame receipt evidence of the chrome.
    EXPECT_EQ(v.evidence.chrome_kind, 0);
    // Set by hand so that the two calls can be told apart: it stays 1 when the passes are held
    // back and turns 0 when they run.
    v.changed = 1;
    tk2_v1_viewport_render_screen_owned_passes(&v);  // still a back buffer
    EXPECT_EQ(v.changed, 1);
    EXPECT_EQ(v.evidence.chrome_kind, 0);
    // Leaving back-buffer mode is what releases the screen-owned passes. The same call that did
    // nothing before now writes the chrome record and clears the changed flag.
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(&v, 0);
    tk2_v1_viewport_render_screen_owned_passes(&v);
    EXPECT_EQ(v.changed, 0);
    EXPECT_EQ(v.evidence.chrome_kind, 11);
    // Without a money box the evidence says so in its own way.
    EXPECT_EQ(v.evidence.moneybox_link, -1);
    EXPECT_EQ(v.evidence.moneybox_owner, 255);
    EXPECT_EQ(v.evidence.source_complete, 1);  // outside source-material mode
}

TEST(Tk2FrameRender, MoneyBoxCoinScatter) {
    // Room for 32 coins with an x and a y offset each, the most that are drawn whatever the count.
    int8_t a[64], b[64];
    struct Case {
        // The table entry of the first coin is (coins above 32 + 8 * position + 1) mod 32. Five
        // coins at position 1 start at 0 + 8 + 1 = 9, and 40 coins at position 0 at 8 + 0 + 1 = 9.
        // A count of zero or less, or position 10, draws nothing, and first_entry is then not
        // used.
        int count, position, drawn, first_entry;
    };
    const Case cases[] = {
        {32, 0, 32, 1}, {40, 0, 32, 9}, {1, 0, 1, 1},  {5, 1, 5, 9},
        {33, 9, 32, 10},  // (1 + 72 + 1) mod 32
        {0, 0, 0, -1},  {-3, 0, 0, -1}, {5, 10, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count * 100 + c.position);
        const int n = tk2_v1_moneybox_coin_offsets(c.count, c.position, a);
        ASSERT_EQ(n, c.drawn);
        if (n == 0) continue;
        EXPECT_EQ(a[0], tk2_v1_moneybox_scatter_offsets[c.first_entry][0]);
        EXPECT_EQ(a[1], tk2_v1_moneybox_scatter_offsets[c.first_entry][1]);
    }
    // 40 coins scatter like 32 coins started eight entries on, wrapping.
    tk2_v1_moneybox_coin_offsets(32, 0, a);
    tk2_v1_moneybox_coin_offsets(40, 0, b);
    // The eight coins above 32 move the start on by eight entries. Coin 0 of b therefore sits
    // where coin 8 of a does, and coin 24 wraps round to coin 0 of a.
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(b[2 * k], a[2 * ((k + 8) % 32)]) << k;
        EXPECT_EQ(b[2 * k + 1], a[2 * ((k + 8) % 32) + 1]) << k;
    }
    EXPECT_EQ(tk2_v1_moneybox_coin_offsets(5, 0, nullptr), 0);
}

// A viewport whose evidence is that of a whole source-material frame.
void fill_complete(Tk2Viewport &v) {
    v.source_materials_required = 1;
    v.map_load_token = 3;
    v.scene_check = 0xABCD;
    v.interface_palette_id = 9;
    Tk2PassEvidence &e = v.evidence;
    // Clears whatever an earlier frame or test step recorded, so the function can be used again on
    // the same viewport.
    e = Tk2PassEvidence{};
    e.source_complete = e.indoor = e.static_scene_bound = e.light_palette_bound = 1;
    e.palette_bound = 1;
    // Token, scene check and palette id repeat the values given to the viewport above, because the
    // receipt is complete only when the evidence belongs to the scene now bound.
    e.map_token = 3;
    e.scene_check = 0xABCD;
    e.palette_id = 9;
    e.floor_done = e.ceiling_done = e.walls_done = e.static_done = 1;
    e.floor.valid = e.ceiling.valid = e.walls.valid = e.static_scene.valid = 1;
    // Six wall bits expected and the same six drawn. One missing bit, as in 0x1F, makes the frame
    // incomplete.
    e.wall_expected_mask = e.wall_drawn_mask = 0x3F;
    for (int32_t &p : e.chrome_present) p = 1;
    // The state of a frame without a money box: not present, marked as drawn, with link -1 and
    // owner 255. The driver leaves that same link and owner when there is no box.
    e.moneybox_present = 0;
    e.moneybox_drawn = 1;
    e.moneybox_link = -1;
    e.moneybox_owner = 255;
}

TEST(Tk2FrameRender, FrameReceiptCompleteOnlyForAWholeFrame) {
    View view(false);
    Tk2Viewport &v = *view.v;
    Tk2ViewportFrameReceipt r;
    fill_complete(v);
    tk2_v1_viewport_build_m11_frame_receipt(&v, &r);
    EXPECT_EQ(r.complete, 1u);
    EXPECT_EQ(r.complete_copy, 1u);
    EXPECT_EQ(r.map_token, 3);
    EXPECT_EQ(r.scene_check, 0xABCDu);
    EXPECT_EQ(r.palette_id, 9);

    struct Case {
        const char *name;
        // Takes back part of a complete viewport, so the case shows that the receipt depends on
        // it. The door, creature, item and hand cases work the other way round: they add something
        // to draw while the evidence of its pass stays empty.
        void (*spoil)(Tk2Viewport &);
    };
    const Case cases[] = {
        {"not source mode", [](Tk2Viewport &x) { x.source_materials_required = 0; }},
        {"a pass missed", [](Tk2Viewport &x) { x.pass_miss_count = 1; }},
        {"outdoor", [](Tk2Viewport &x) { x.evidence.indoor = 0; }},
        {"floor not done", [](Tk2Viewport &x) { x.evidence.floor_done = 0; }},
        {"ceiling receipt empty", [](Tk2Viewport &x) { x.evidence.ceiling.valid = 0; }},
        {"walls short", [](Tk2Viewport &x) { x.evidence.wall_drawn_mask = 0x1F; }},
        {"no walls expected", [](Tk2Viewport &x) {
             // The two masks are equal here, so comparing them is not enough: a frame that
             // expected no walls at all is not whole either.
             x.evidence.wall_expected_mask = x.evidence.wall_drawn_mask = 0;
         }},
        {"static scene", [](Tk2Viewport &x) { x.evidence.static_done = 0; }},
        {"side panel", [](Tk2Viewport &x) { x.evidence.chrome_present[3] = 0; }},
        {"token", [](Tk2Viewport &x) { x.evidence.map_token = 0; }},
        {"door not drawn", [](Tk2Viewport &x) { x.squares[4].flags |= 2; }},
        {"creature not drawn", [](Tk2Viewport &x) { x.objects.creature_count = 1; }},
        {"item not drawn", [](Tk2Viewport &x) { x.objects.item_count = 1; }},
        {"money box not drawn", [](Tk2Viewport &x) {
             x.evidence.moneybox_present = 1;
             x.evidence.moneybox_drawn = 0;
             x.evidence.moneybox_link = 5;
             x.evidence.moneybox_owner = 2;
         }},
        {"hand action pending", [](Tk2Viewport &x) { x.hand_action_count = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View fresh(false);
        // A fresh viewport per case keeps one change from hiding another. The receipt r is shared
        // and still says complete before the first case, so the builder has to write the zeros
        // itself.
        fill_complete(*fresh.v);
        c.spoil(*fresh.v);
        tk2_v1_viewport_build_m11_frame_receipt(fresh.v.get(), &r);
        EXPECT_EQ(r.complete, 0u);
        EXPECT_EQ(r.complete_copy, 0u);
    }
    // A drawn money box and a hand-action pass that completed are whole.
    fill_complete(v);
    // The same pending action that spoils the frame above is accepted once the evidence shows its
    // pass done and its command recorded, even if that command was empty.
    v.hand_action_count = 1;
    v.evidence.hand_done = v.evidence.hand_command_set = 1;
    v.evidence.hand_command_empty = 1;
    v.evidence.moneybox_present = 1;
    v.evidence.moneybox_drawn = 1;
    v.evidence.moneybox_hash = 77;
    v.evidence.moneybox_value = 3;
    v.evidence.moneybox_link = 5;
    v.evidence.moneybox_owner = 2;
    tk2_v1_viewport_build_m11_frame_receipt(&v, &r);
    EXPECT_EQ(r.complete, 1u);
}

TEST(Tk2FrameRender, SourceFrameWithoutBindingsIsNotComplete) {
    // Every pass runs but nothing is bound: the driver records its misses
    // and the receipt says the frame is not whole.
    View view(false);
    Tk2Viewport &v = *view.v;
    v.source_materials_required = 1;
    tk2_v1_viewport_render(&v);
    // Only the door bit is tested, since other passes may add misses of their own in the same
    // frame.
    EXPECT_NE(v.pass_miss_mask & TK2_PASS_DOORS, 0u);
    EXPECT_EQ(v.evidence.doors_done, 0);
    EXPECT_EQ(v.frame_receipt.complete, 0u);
    EXPECT_EQ(v.frame_receipt.source_materials, 1);
    // Unlike the outdoor frame without a plan, this one goes on after its misses and reaches the
    // chrome at the end. Only the receipt tells that the frame is not whole.
    EXPECT_EQ(v.evidence.chrome_kind, 11);
}

TEST(Tk2FrameRender, SmallOperations) {
    View view(false);
    Tk2HandPresentation h;
    // Filled with junk so that the call must clear the structure itself: it returns 0 when no
    // command is recorded, and the caller must not be left with old values.
    std::memset(&h, 0x5A, sizeof h);
    EXPECT_EQ(tk2_v1_viewport_last_hud_hand_action_presentation_command(view.v.get(), &h), 0);
    EXPECT_EQ(h.drawn, 0);
    EXPECT_EQ(h.pixels, nullptr);
    view.v->evidence.hand_command_set = 1;
    view.v->evidence.hand.width = 17;
    EXPECT_EQ(tk2_v1_viewport_last_hud_hand_action_presentation_command(view.v.get(), &h), 1);
    EXPECT_EQ(h.width, 17);

    // A made-up non-null address that is never read through. Together with the non-zero sizes it
    // shows that a failed fetch resets its outputs and does not merely leave them alone.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(1);
    int32_t w = 5, ht = 6, s = 7;
    EXPECT_EQ(tk2_v1_gfx_fetch(nullptr, &p, &w, &ht, &s), -1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(w + ht + s, 0);
    // Null output arguments are allowed: the fetch still answers -1 and writes nothing.
    EXPECT_EQ(tk2_v1_gfx_fetch(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_GT(std::strlen(tk2_v1_viewport_source_evidence()), 40u);
}

}  // namespace

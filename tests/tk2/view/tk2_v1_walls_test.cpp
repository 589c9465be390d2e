// The walls of title C's dungeon view: the wall-panel plan, the wall pass
// from provider images and from the scene's wall plan, the teleporter
// fields and the scaled blit they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"
#include "tk2/view/tk2_v1_walls.h"

namespace {

// Fill value that marks a pixel nobody drew. touched() counts everything else, so a test image
// using this colour would be counted too low.
constexpr uint8_t k_untouched = 0xEE;
constexpr int k_set = 5;

// A viewport drawing into a target of its own, 224 x 136 for the dungeon backbuffer or 320 x 200
// for the full screen. The viewport holds a raw pointer into target, so the vector must not be
// resized after construction.
struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target;
    int w, h;
    explicit View(bool backbuffer) : w(backbuffer ? 224 : 320), h(backbuffer ? 136 : 200) {
        target.assign((size_t)w * h, k_untouched);
        tk2_v1_viewport_init(v.get(), target.data(), w);
        // The viewport has to be told the same mode that chose the sizes above, or it would place
        // its drawing for the other layout.
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), backbuffer);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * w + x]; }
    int touched() const {
        return (int)std::count_if(target.begin(), target.end(),
                                  [](uint8_t p) { return p != k_untouched; });
    }
};

// Provider images made by the test: one image per graphic index, colour
// 20 + the index's low byte, each 1 pixel short of its frame when asked.
struct FakeWalls {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    Tk2GraphicIndex only = 0;  // 0: every index
    // Records each request, including those then refused, so a test can count what the pass asked
    // for rather than what it got.
    std::vector<Tk2GraphicIndex> asked;
    uint8_t map[16] = {};
    uint32_t check = 0;
    // user must be the FakeWalls registered with the viewport. The pixels handed out stay owned by
    // it, so it has to outlive rendering. On refusal the outputs are left unwritten and -1 is
    // returned.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        FakeWalls *f = static_cast<FakeWalls *>(user);
        f->asked.push_back(index);
        if (f->only && index != f->only) return -1;
        *pixels = f->pixels.data();
        *w = f->w, *h = f->h, *stride = f->w;
        return 0;
    }
    // A check of 0 stands for a missing colour map: the call returns -1, even though the map has
    // been copied out by then.
    static int palette(void *user, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        FakeWalls *f = static_cast<FakeWalls *>(user);
        std::copy(f->map, f->map + 16, map);
        *check = f->check;
        return f->check ? 0 : -1;
    }
    FakeWalls(int width, int height, uint8_t colour) : pixels((size_t)width * height, colour), w(width), h(height) {}
};

TEST(Tk2WallPanelPlan, Forms) {
    Tk2WallPanelPlan p;
    // With no viewport the plan describes the default: graphics set 1 and every listed panel,
    // whatever the squares hold.
    ASSERT_EQ(tk2_v1_viewport_build_wall_panel_render_plan(nullptr, &p), 1);
    ASSERT_EQ(p.count, 11) << "every wall-frame pass but D0C's";
    const int squares[11] = {1, 2, 0, 4, 5, 3, 7, 8, 6, 10, 11};
    for (int i = 0; i < 11; ++i) {
        const Tk2WallPanelEntry &e = p.entries[i];
        EXPECT_EQ(e.square, squares[i]) << i;
        EXPECT_EQ(e.graphic, tk2_v1_viewport_wall_graphic_index_for_graphicsset(1, e.square)) << i;
        const Tk2WallFrame *f = tk2_v1_get_wall_frame(e.square);
        EXPECT_EQ(e.x, f->x1);
        // Frame edges are inclusive, hence the extra 1.
        EXPECT_EQ(e.width, f->x2 - f->x1 + 1);
        EXPECT_EQ(e.src_byte_width, f->byte_width);
        if (i) EXPECT_LT(p.entries[i - 1].pass, e.pass) << "pass order";
    }
    EXPECT_EQ(p.facing, 0);
    // Bits 0 to 11 without bit 9: 0xFFF - 0x200 = 0xDFF.
    EXPECT_EQ(p.wall_square_mask, 0xDFF) << "all but D0C";

    // Source-material mode: refused without a valid scene control; without
    // a wall plan only solid squares, and only while no wall cells are set.
    View s(true);
    tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
    // Requiring source materials before any scene control is set makes the build fail outright,
    // unlike the empty but successful plan at the end of this test.
    EXPECT_EQ(tk2_v1_viewport_build_wall_panel_render_plan(s.v.get(), &p), 0);
    const uint16_t words[10] = {10, 10};
    tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 7, 0x55, words);
    // A nonzero flag makes the square solid. With only 6 and 10 solid, the other panels drop out
    // and these two keep their order from the full list.
    s.v->squares[6].flags = 1;
    s.v->squares[10].flags = 1;
    ASSERT_EQ(tk2_v1_viewport_build_wall_panel_render_plan(s.v.get(), &p), 1);
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.entries[0].square, 6);
    // The graphic now comes from set 7 of the scene control and no longer from the default set 1.
    EXPECT_EQ(p.entries[0].graphic, tk2_v1_viewport_wall_graphic_index_for_graphicsset(7, 6));
    EXPECT_EQ(p.entries[1].square, 10);
    EXPECT_EQ(p.wall_square_mask, (1 << 6) | (1 << 10));
    // Once any wall cell is set the per-square panels give way. The build still returns 1, but
    // with no entries.
    s.v->wall_cell_mask = 8;
    ASSERT_EQ(tk2_v1_viewport_build_wall_panel_render_plan(s.v.get(), &p), 1);
    EXPECT_EQ(p.count, 0);
}

// Without source materials: each entry's source part of the provider image
// into its frame; one that reaches past its image is left out silently.
TEST(Tk2Walls, ProviderImages) {
    struct Case {
        const char *what;
        int shrink_w, shrink_h;
        bool drawn;
    } cases[] = {
        {"the image as big as the part", 0, 0, true},
        {"one column short", 1, 0, false},
        {"one row short", 0, 1, false},
    };
    const Tk2WallFrame *f = tk2_v1_get_wall_frame(6);
    for (const Case &c : cases) {
        // The smallest image that holds the source part: its left offset plus its width, by its
        // height. Taking one column or row away makes the part reach outside, and the panel must
        // then vanish whole rather than be drawn clipped.
        FakeWalls images(f->src_x + f->byte_width - c.shrink_w, f->height - c.shrink_h, 40);
        // Only square 6 gets an image, so the other ten requests are refused. All eleven are still
        // made, and in this mode neither a refusal nor a short image counts as a miss.
        images.only = tk2_v1_viewport_wall_graphic_index_for_graphicsset(1, 6);
        View s(true);
        tk2_v1_viewport_set_asset_provider(s.v.get(), FakeWalls::fetch, &images);
        tk2_v1_render_walls(s.v.get());
        EXPECT_EQ(images.asked.size(), 11u) << c.what;
        EXPECT_EQ(s.v->wall_panel_draws, c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(s.at(f->x1, f->y1), c.drawn ? 40 : k_untouched) << c.what;
        EXPECT_EQ(s.at(f->x2, f->y2), c.drawn ? 40 : k_untouched) << c.what;
        // The opposite corners and the exact area together show that the frame is filled and
        // nothing is drawn outside it.
        EXPECT_EQ(s.touched(), c.drawn ? (f->x2 - f->x1 + 1) * (f->y2 - f->y1 + 1) : 0) << c.what;
        EXPECT_EQ(s.v->pass_miss_count, 0u) << c.what;
        EXPECT_EQ(s.v->wall_receipt.valid, 0) << c.what;
    }
    View none(true);
    tk2_v1_render_walls(none.v.get());
    EXPECT_EQ(none.touched(), 0) << "no provider";
}

// Source materials without a wall plan: the whole provider image through
// its own colour map into the frame of each solid square.
TEST(Tk2Walls, SourceMaterialsFromProviders) {
    // The image is filled with colour 3 and the map sends k to 60 + k, so a mapped pixel is 63. An
    // unmapped one would show as 3.
    FakeWalls images(4, 2, 3);
    for (int k = 0; k < 16; ++k) images.map[k] = (uint8_t)(60 + k);
    // Any nonzero value will do; it lets the palette callback succeed.
    images.check = 0x99;
    View s(true);
    const uint16_t words[10] = {10, 10};
    tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 7, 0x55, words);
    tk2_v1_viewport_set_asset_provider(s.v.get(), FakeWalls::fetch, &images);
    tk2_v1_viewport_set_asset_palette_provider(s.v.get(), FakeWalls::palette, &images);
    tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
    s.v->squares[3].flags = 1;
    s.v->squares[7].flags = 1;
    tk2_v1_render_walls(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->wall_panel_draws, 2);
    EXPECT_EQ(s.v->scene_control_draws, 2);
    const Tk2WallFrame *f = tk2_v1_get_wall_frame(3);
    // A 4 x 2 image reaches both corners only because it is scaled to the whole frame.
    EXPECT_EQ(s.at(f->x1, f->y1), 63);
    EXPECT_EQ(s.at(f->x2, f->y2), 63);
    EXPECT_EQ(s.v->wall_receipt.valid, 1);
    // One bit per square: squares 3 and 7 give 8 + 128 = 136, and the drawn mask has to equal the
    // expected one.
    EXPECT_EQ(s.v->wall_receipt.expected, (1 << 3) | (1 << 7));
    EXPECT_EQ(s.v->wall_receipt.drawn, (1 << 3) | (1 << 7));

    // Each shortfall: one miss of the wall bit, nothing drawn.
    struct Case {
        const char *what;
        void (*spoil)(Tk2Viewport *, FakeWalls *);
    } cases[] = {
        {"no colour map", [](Tk2Viewport *, FakeWalls *f) { f->check = 0; }},
        {"no image for one square",
         [](Tk2Viewport *, FakeWalls *f) { f->only = tk2_v1_viewport_wall_graphic_index_for_graphicsset(7, 3); }},
        {"scene control off",
         [](Tk2Viewport *v, FakeWalls *) { tk2_v1_viewport_set_gdat_scene_control(v, 0, 0, 0, nullptr); }},
        {"the wall binding bound", [](Tk2Viewport *v, FakeWalls *) { v->bindings[TK2_BIND_WALL].bound = 1; }},
    };
    for (const Case &c : cases) {
        // A copy with its own pixels, so that what one case spoils does not reach the next.
        FakeWalls fake = images;
        View t(true);
        tk2_v1_viewport_set_gdat_scene_control(t.v.get(), 1, 7, 0x55, words);
        tk2_v1_viewport_set_asset_provider(t.v.get(), FakeWalls::fetch, &fake);
        tk2_v1_viewport_set_asset_palette_provider(t.v.get(), FakeWalls::palette, &fake);
        tk2_v1_viewport_set_source_materials_required(t.v.get(), 1);
        t.v->squares[3].flags = 1;
        t.v->squares[7].flags = 1;
        // Spoiling comes after the whole setup, since some cases undo a part of it that the setup
        // would otherwise put back.
        c.spoil(t.v.get(), &fake);
        tk2_v1_render_walls(t.v.get());
        EXPECT_EQ(t.v->pass_miss_count, 1u) << c.what;
        EXPECT_EQ(t.v->pass_miss_mask, TK2_PASS_WALLS) << c.what;
        EXPECT_EQ(t.touched(), 0) << c.what;
        EXPECT_EQ(t.v->wall_receipt.valid, 1) << c.what;
        EXPECT_EQ(t.v->wall_receipt.drawn, 0) << c.what;
    }
}

// An archive, its profile and the wall plan made from it, kept together because an attached
// viewport points at both the profile and the plan. The Scene must therefore live as long as the
// viewport renders, and must not be copied, as each copy would free the same data.
struct Scene {
    Tk2BootProfile profile{};
    Tk2WallPlan plan{};
    int ok = 0;
    Scene(const std::vector<int> &subs, int movement, int flip) {
        gktest::Tk2SceneGraphics g;
        g.wall_subs = subs;
        const std::vector<uint8_t> bytes = g.bytes({k_set});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        ok = tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(&profile, k_set, movement, flip, &plan);
    }
    ~Scene() {
        // The plan is released before the graphics it was built from.
        tk2_v1_gdat_wall_m11_command_plan_free(&plan);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
    // One bit per planned cell, so cell 19 gives 0x80000. Cell numbers must stay below 32 for the
    // shift to be valid.
    uint32_t cells() const {
        uint32_t m = 0;
        for (int i = 0; i < plan.command_count; ++i) m |= 1u << plan.commands[i].cell;
        return m;
    }
    // Scene control of set 5 on a square of the given parity, the plan
    // attached, every planned cell in view.
    void attach(Tk2Viewport *v, int movement, int parity) {
        const uint16_t words[10] = {10, 10};
        // Has to come before the plan is attached: the setter takes a plan only if it matches the
        // current scene, and a later change of scene would drop it again.
        tk2_v1_viewport_set_gdat_scene_control(v, 1, k_set, 0x1234, words);
        tk2_v1_viewport_set_party(v, 0, parity, 0);
        tk2_v1_viewport_set_gdat_scene_movement_active(v, movement);
        tk2_v1_viewport_set_asset_provider(v, tk2_v1_boot_viewport_asset_fetch, &profile);
        tk2_v1_viewport_set_asset_palette_provider(v, tk2_v1_boot_viewport_asset_palette_fetch,
                                                   &profile);
        tk2_v1_viewport_set_source_materials_required(v, 1);
        tk2_v1_viewport_set_gdat_wall_material_plan(v, &plan);
        // Puts exactly the planned cells in view, so a complete pass ends with wall_drawn_cells
        // equal to this mask.
        v->wall_cell_mask = cells();
    }
};

std::vector<int> all_walls() {
    std::vector<int> subs = gktest::Tk2SceneGraphics::standing_walls();
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) subs.push_back(sub);
    return subs;
}

TEST(Tk2Walls, FromTheWallPlan) {
    // On an odd square the flipped images are preferred, and a plan with
    // only the plain ones draws those.
    for (bool flipped_images : {true, false}) {
        // The plan is built with the flip and attached on parity 1; the two must agree or the pass
        // refuses the plan, as the first refusal case below shows.
        Scene scene(flipped_images ? all_walls() : gktest::Tk2SceneGraphics::standing_walls(), 0, 1);
        ASSERT_EQ(scene.ok, 1);
        View s(true);
        scene.attach(s.v.get(), 0, 1);
        // Asserted before rendering, so that a plan refused by the setter is not taken for a fault
        // of the wall pass.
        ASSERT_EQ(s.v->wall_plan, &scene.plan);
        tk2_v1_render_walls(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, 0u) << flipped_images;
        // Each command is one blit, so no cell is dropped and none is drawn twice.
        EXPECT_EQ(s.v->wall_plan_blits, scene.plan.command_count) << flipped_images;
        EXPECT_EQ(s.v->wall_drawn_cells, scene.cells()) << flipped_images;
        EXPECT_EQ(s.v->wall_receipt.valid, 1);
        EXPECT_EQ(s.v->wall_receipt.drawn, s.v->wall_receipt.expected);
        EXPECT_NE(s.v->wall_receipt.drawn, 0);
        EXPECT_GT(s.v->wall_ornament_pixels, 0);
    }
    // What makes the pass refuse the plan: one miss, nothing drawn.
    struct Case {
        const char *what;
        void (*spoil)(Tk2Viewport *, Tk2WallPlan *);
    } cases[] = {
        {"another parity", [](Tk2Viewport *v, Tk2WallPlan *) { tk2_v1_viewport_set_party(v, 0, 2, 0); }},
        {"moving with a standing plan",
         [](Tk2Viewport *v, Tk2WallPlan *) { tk2_v1_viewport_set_gdat_scene_movement_active(v, 1); }},
        {"a moved command",
         [](Tk2Viewport *, Tk2WallPlan *p) { ++p->commands[3].x; }},
        {"a command without its pixel hash",
         [](Tk2Viewport *, Tk2WallPlan *p) { p->commands[0].pixel_hash = 0; }},
        {"a plan of another set", [](Tk2Viewport *, Tk2WallPlan *p) { p->graphics_set = 6; }},
        {"no scene control",
         [](Tk2Viewport *v, Tk2WallPlan *) { v->scene_control_valid = 0; }},
        {"a plan taken under another scene",
         [](Tk2Viewport *v, Tk2WallPlan *) { v->wall_plan_scene_check = 0x999; }},
    };
    for (const Case &c : cases) {
        Scene scene(gktest::Tk2SceneGraphics::standing_walls(), 0, 1);
        View s(true);
        scene.attach(s.v.get(), 0, 1);
        c.spoil(s.v.get(), &scene.plan);
        tk2_v1_render_walls(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, 1u) << c.what;
        EXPECT_EQ(s.v->pass_miss_mask, TK2_PASS_WALLS) << c.what;
        EXPECT_EQ(s.touched(), 0) << c.what;
        EXPECT_EQ(s.v->wall_receipt.drawn, 0) << c.what;
    }
    // A command whose source reaches one column past its image is left out
    // with a miss of the wall bit, and its cell missing from the drawn ones
    // is a second; the other walls are drawn.
    Scene scene(gktest::Tk2SceneGraphics::standing_walls(), 0, 1);
    ASSERT_EQ(scene.ok, 1);
    View s(true);
    scene.attach(s.v.get(), 0, 1);
    Tk2WallCommand &past = scene.plan.commands[0];
    // Makes source_x + source_width equal width + 1. With a width of 8 and source_x 0 the source
    // width becomes 9.
    past.source_width = (uint16_t)(past.width - past.source_x + 1);
    // The hash is renewed so that the command passes the integrity check and reaches the bounds
    // check. Without this the whole plan would be refused, as for the moved command above.
    past.geometry_hash = tk2_v1_wall_command_geometry_hash(&past);
    tk2_v1_render_walls(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 2u);
    EXPECT_EQ(s.v->pass_miss_mask, TK2_PASS_WALLS);
    EXPECT_EQ(s.v->wall_drawn_cells, scene.cells() & ~(1u << past.cell));
    EXPECT_EQ(s.v->wall_plan_blits, scene.plan.command_count - 1);
}

TEST(Tk2TeleporterFields, FramesAndModes) {
    // 64 x 16: four 16 x 16 frames, frame k coloured 30 + k.
    FakeWalls chip(64, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) chip.pixels[(size_t)y * 64 + x] = (uint8_t)(30 + x / 16);
    // Lies in the top left corner of frame 0, so only a view showing that frame has a hole.
    chip.pixels[0] = 10;  // transparent
    struct Case {
        int tick;
        uint8_t shown;
    } cases[] = {{6, 32}, {3, 33}, {-5, 30}};
    // The frame is the tick modulo 4: tick 6 gives frame 2 and colour 32, tick 3 gives frame 3 and
    // 33. A negative tick shows frame 0 and not a remainder.
    for (const Case &c : cases) {
        View s(true);
        tk2_v1_viewport_set_asset_provider(s.v.get(), FakeWalls::fetch, &chip);
        s.v->game_tick = c.tick;
        // Kind 8 is what makes the square show a teleporter field.
        s.v->squares[6].kind = 8;
        tk2_v1_render_teleporter_fields(s.v.get());
        EXPECT_EQ(s.at(74 + 75, 78 + 37), c.shown) << c.tick;
        // The 16 x 16 frame is stretched to 76 x 38. Source pixel 0 covers columns 0 to 4, as 76 /
        // 16 = 4.75, and rows 0 to 2, as 38 / 16 = 2.375. Frame 0 therefore leaves 15 of the 2888
        // pixels untouched.
        EXPECT_EQ(s.touched(), 76 * 38 - (c.shown == 30 ? 5 * 3 : 0)) << c.tick;
        EXPECT_EQ(s.v->teleporter_field_draws, 1) << c.tick;
    }
    // A chip that is not a strip is one frame; outdoors nothing.
    FakeWalls square(5, 7, 44);
    View one(true);
    tk2_v1_viewport_set_asset_provider(one.v.get(), FakeWalls::fetch, &square);
    one.v->squares[0].kind = 8;
    // Tick 3 would choose the fourth frame if this chip were wrongly cut like a strip.
    one.v->game_tick = 3;
    tk2_v1_render_teleporter_fields(one.v.get());
    EXPECT_EQ(one.at(102, 63), 44);
    View out(true);
    tk2_v1_viewport_set_asset_provider(out.v.get(), FakeWalls::fetch, &square);
    out.v->squares[0].kind = 8;
    tk2_v1_viewport_set_outdoor(out.v.get(), 1);
    tk2_v1_render_teleporter_fields(out.v.get());
    EXPECT_EQ(out.touched(), 0);

    // Source materials under a valid scene control: only a miss.
    View src(true);
    const uint16_t words[10] = {10, 10};
    tk2_v1_viewport_set_gdat_scene_control(src.v.get(), 1, 3, 0x55, words);
    tk2_v1_viewport_set_asset_provider(src.v.get(), FakeWalls::fetch, &chip);
    // The chip provider works and the square qualifies, so it is the source-material demand alone
    // that stops the drawing and turns it into a miss.
    tk2_v1_viewport_set_source_materials_required(src.v.get(), 1);
    src.v->squares[6].kind = 8;
    tk2_v1_render_teleporter_fields(src.v.get());
    EXPECT_EQ(src.touched(), 0);
    EXPECT_EQ(src.v->pass_miss_count, 1u);
    EXPECT_EQ(src.v->pass_miss_mask, TK2_PASS_TELEPORTER_FIELDS);
    EXPECT_EQ(src.v->teleporter_field_draws, 0);
}

TEST(Tk2ScaledBlit, LeftEdgeClipsTheDestination) {
    View s(true);
    std::vector<uint8_t> image(20);
    for (int x = 0; x < 20; ++x) image[(size_t)x] = (uint8_t)(100 + x);
    // The destination starts at x = -10 and is as wide as the source. Its first ten columns fall
    // off the left edge, and screen column x must show source column x + 10. Clipping that forgot
    // to advance the source would put 100 at column 0 instead of 110.
    tk2_v1_blit_scaled_material_bitmap_region_ex(s.v.get(), s.target.data(), 224, -10, 5, 20, 1,
                                                 image.data(), 0, 0, 20, 1, 20, 1, 10, 0, nullptr);
    EXPECT_EQ(s.at(0, 5), 110) << "destination column 10 first";
    EXPECT_EQ(s.at(9, 5), 119);
    EXPECT_EQ(s.touched(), 10);
}

TEST(Tk2PixelHash, CheckValues) {
    // These four bytes hash to 0 with FNV-1a.
    const uint8_t zero[4] = {204, 36, 49, 196};
    EXPECT_EQ(tk2_v1_weather_pixels_hash(zero, 4, 1, 4), 0u);
    // The viewport's hash turns a computed 0 into 1, because it keeps 0 for input it refuses. The
    // weather hash returns the plain value.
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(zero, 4, 1, 4), 1u);
    // Two rows of two, a stride of four apart, skip the middle bytes.
    const uint8_t rows[8] = {204, 36, 7, 7, 49, 196, 9, 9};
    // Reads 204, 36 from the first row and 49, 196 from the second, the same four bytes as above.
    // Had the 7s and 9s been included, the result would differ.
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(rows, 2, 2, 4), 1u);
    // When the stride equals the row width, two rows hash like one run of eight bytes.
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(rows, 4, 2, 4),
              tk2_v1_weather_pixels_hash(rows, 8, 1, 8));
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(rows, 4, 1, 3), 0u) << "stride below the row";
    // A stride of 3 cannot hold a row of 4, so the input is refused with 0, as are null pixels and
    // an empty width below.
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(nullptr, 4, 1, 4), 0u);
    EXPECT_EQ(tk2_v1_viewport_indexed_pixel_hash(rows, 0, 1, 4), 0u);
}

// The walls of the scene test graphics through their wall plan, standing
// and moving, on an even and an odd square, one frame below the other.
TEST(Tk2Walls, Goldens) {
    std::vector<uint8_t> sheet;
    Tk2Palette palette{};
    bool have_palette = false;
    for (int movement : {0, 1})
        for (int parity : {0, 1}) {
            // The same movement and parity go into the plan and the viewport, since a plan made
            // for another state would be refused and leave the frame blank.
            Scene scene(all_walls(), movement, parity);
            ASSERT_EQ(scene.ok, 1);
            // One palette serves the whole sheet: the four scenes use the same wall images, so the
            // first one's is read and kept.
            if (!have_palette)
                ASSERT_EQ(tk2_v1_boot_interface_palette(&scene.profile, &palette), 1);
            have_palette = true;
            View s(true);
            // Replaces the marker fill, so that undrawn areas appear as palette entry 0 in the
            // picture.
            std::fill(s.target.begin(), s.target.end(), 0);
            scene.attach(s.v.get(), movement, parity);
            tk2_v1_render_walls(s.v.get());
            EXPECT_EQ(s.v->pass_miss_count, 0u) << movement << parity;
            // Whole frames are appended in loop order: standing even, standing odd, moving even,
            // moving odd. Changing the loops would reorder the sheet and break the match.
            sheet.insert(sheet.end(), s.target.begin(), s.target.end());
        }
    // All frames are 224 wide, so appending their rows stacks them into one valid image 544 high.
    const gktest::Image image = gktest::Image::indexed(224, 4 * 136, sheet.data(), palette.rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/walls-plan-224x136", image));
}

}  // namespace

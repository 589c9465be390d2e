// The first pixels of title C's dungeon view: the fetch through the
// viewport's providers, the scaled blit, the row hash, and the ceiling and
// floor bands drawn from provider images or from a scene plan.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Sentinel that View fills its target with, so a pixel still holding 0xEE counts as not drawn.
// Test images and expected colours have to stay clear of this value, or a drawn pixel would pass
// for an untouched one.
constexpr uint8_t k_untouched = 0xEE;

// Provider images made by the test: ceiling and floor of set 0.
struct FakeImages {
    // An empty vector makes fetch refuse that image, which is how a test takes away the ceiling or
    // the floor. The sizes on the next line have to agree with the vector's length, since fetch
    // hands them out unchecked.
    std::vector<uint8_t> ceiling, floor;
    int ceiling_w = 0, ceiling_h = 0, floor_w = 0, floor_h = 0;
    // Records the index of each request in call order, refused ones included, so a test can see
    // what the renderer asked for even when nothing came back.
    std::vector<Tk2GraphicIndex> asked;
    // Static so that it can be passed as a plain function pointer; user carries the FakeImages.
    // The caller gets a pointer into the vector, so the object must outlive the rendering and its
    // vectors must not be resized while a frame is drawn.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        FakeImages *f = static_cast<FakeImages *>(user);
        f->asked.push_back(index);
        const bool ceiling = index == -(0xD00000 + 1);
        const std::vector<uint8_t> &img = ceiling ? f->ceiling : f->floor;
        // An index of neither kind has picked the floor image above, so it must be refused here
        // before the pixels are handed out. Index 0, for example, returns -1 even when a floor
        // exists, and the output arguments stay unwritten.
        if ((index != -0xD00000 && !ceiling) || img.empty()) return -1;
        *pixels = img.data();
        *w = ceiling ? f->ceiling_w : f->floor_w;
        *h = ceiling ? f->ceiling_h : f->floor_h;
        *stride = *w;
        return 0;
    }
};

struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target;
    int w, h;
    // The back buffer is the bare 224 x 136 dungeon view and the screen is 320 x 200. The width
    // also serves as the row stride given to the viewport, so at() and the renderer agree on where
    // a row begins.
    explicit View(bool backbuffer) : w(backbuffer ? 224 : 320), h(backbuffer ? 136 : 200) {
        // The target needs its final size before the viewport takes its address. Tests may refill
        // it later but must not make it grow, because that could move the storage the viewport
        // points to.
        target.assign((size_t)w * h, k_untouched);
        tk2_v1_viewport_init(v.get(), target.data(), w);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), backbuffer);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * w + x]; }
    // Counts the rows of one column that no longer hold the sentinel. It gives the total of both
    // bands and says nothing about where the rows lie, so tests check the band edges separately.
    int painted_rows(int x) const {
        int n = 0;
        for (int y = 0; y < h; ++y) n += at(x, y) != k_untouched;
        return n;
    }
};

TEST(Tk2FloorCeiling, ProviderBandsTileAndMove) {
    FakeImages f;
    f.ceiling_w = 4, f.ceiling_h = 40;
    // Each ceiling row has its own value, 100 + y, so a pixel read back names the source row it
    // came from: 128 means row 28. With 40 rows the image is taller than the band, which leaves
    // rows to show when the band shifts.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 4; ++x) f.ceiling.push_back((uint8_t)(100 + y));
    f.floor_w = 2, f.floor_h = 2;
    f.floor.assign(4, 200);
    View s(true);
    tk2_v1_viewport_set_asset_provider(s.v.get(), FakeImages::fetch, &f);
    // Movement shifts the ceiling up by two rows and starts the floor three rows lower than when
    // standing still, at 69 instead of 66.
    tk2_v1_viewport_set_gdat_scene_movement_active(s.v.get(), 1);
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.at(0, 0), 102) << "moving: ceiling row 0 shows source row 2";
    EXPECT_EQ(s.at(5, 26), 100 + 28);
    EXPECT_EQ(s.at(5, 27), k_untouched);
    EXPECT_EQ(s.at(5, 68), k_untouched);
    EXPECT_EQ(s.at(5, 69), 200) << "moving: the floor starts at row 69";
    // The moving ceiling covers rows 0 to 26, which is 27 rows, and the floor rows 69 to 135,
    // which is 67. Together that makes 94 painted rows in a column, or 224 * 94 = 21056 pixels in
    // the counter below.
    EXPECT_EQ(s.painted_rows(7), 27 + (136 - 69));
    EXPECT_EQ(s.v->pass_counters[0], 2);
    EXPECT_EQ(s.v->floor_ceiling_bands, 2);
    EXPECT_EQ(s.v->floor_ceiling_pixels, 224 * (27 + 67));
    EXPECT_EQ(s.v->ceiling_receipt.valid, 1);
    // The receipt keeps the band's position before clipping, so the ceiling's y is -2 although its
    // first visible row is 0.
    EXPECT_EQ(s.v->ceiling_receipt.y, -2);
    EXPECT_EQ(s.v->floor_receipt.image_width, 2);
    EXPECT_EQ(s.v->floor_receipt.y, 69);
    EXPECT_EQ(s.v->pass_miss_count, 0u);

    // Standing still on the full screen, the ceiling takes rows 0 to 28 and the floor rows 66 to
    // 135. Column 319 shows that the bands span all 320 columns, and row 136 that they still end
    // where the dungeon view does.
    View still(false);
    tk2_v1_viewport_set_asset_provider(still.v.get(), FakeImages::fetch, &f);
    tk2_v1_render_floor_ceiling(still.v.get());
    EXPECT_EQ(still.at(319, 0), 100);
    EXPECT_EQ(still.at(319, 28), 128);
    EXPECT_EQ(still.at(319, 29), k_untouched);
    EXPECT_EQ(still.at(319, 66), 200);
    EXPECT_EQ(still.at(319, 135), 200);
    EXPECT_EQ(still.at(319, 136), k_untouched);
}

TEST(Tk2FloorCeiling, EightPixelCeilingRepeatsAndMirrors) {
    FakeImages f;
    f.ceiling_w = 8, f.ceiling_h = 1;
    // The columns hold 100 to 107, so a pixel tells which source column it shows and a mirrored
    // tile differs from a plain one. The image is a single row, yet row 3 is checked below, so it
    // must repeat downwards too.
    for (int x = 0; x < 8; ++x) f.ceiling.push_back((uint8_t)(100 + x));
    for (int parity : {0, 1}) {
        View s(true);
        tk2_v1_viewport_set_asset_provider(s.v.get(), FakeImages::fetch, &f);
        // Flags bit 1 without bit 2: the ceiling is mirrored on even squares.
        const uint16_t words[10] = {10, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
        tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 0, 99, words);
        // Only the party's position changes between the two rounds, so the mirroring can come from
        // nothing but whether the square is even or odd.
        tk2_v1_viewport_set_party(s.v.get(), 0, parity, 0);
        tk2_v1_render_floor_ceiling(s.v.get());
        for (int x = 0; x < 224; ++x) {
            // On the even square x = 0 shows column 7 (107) and x = 7 shows column 0 (100), and
            // then the tile starts again at x = 8. On the odd square x = 0 shows column 0.
            const int column = parity == 0 ? 7 - x % 8 : x % 8;
            ASSERT_EQ(s.at(x, 3), 100 + column) << "parity " << parity << " x " << x;
        }
        EXPECT_EQ(s.at(0, 40), k_untouched) << "no floor image: its band stays";
        EXPECT_EQ(s.v->pass_counters[0], 1);
        EXPECT_EQ(s.v->floor_receipt.valid, 0);
    }
}

TEST(Tk2FloorCeiling, MissingImagesOutsideSourceMode) {
    FakeImages f;
    f.floor_w = 2, f.floor_h = 2;
    f.floor.assign(4, 201);
    View s(true);
    tk2_v1_viewport_set_asset_provider(s.v.get(), FakeImages::fetch, &f);
    const uint16_t words[10] = {};
    tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 300, 99, words);  // refused: set 0
    // Written straight into the field, because the setter above does not let a set of 300 through.
    // This reaches the renderer's own range check.
    s.v->graphics_set = 300;  // as a runtime might leave it
    tk2_v1_render_floor_ceiling(s.v.get());
    // Both bands still ask the provider, each with index 0, which FakeImages refuses. Nothing has
    // been drawn yet, so the target is still clean for the second frame.
    ASSERT_EQ(f.asked.size(), 2u);
    EXPECT_EQ(f.asked[0], 0) << "a set above 255 asks for index 0";
    EXPECT_EQ(f.asked[1], 0);

    s.v->graphics_set = 0;
    f.asked.clear();
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.at(10, 10), k_untouched) << "the missing ceiling leaves its band";
    EXPECT_EQ(s.at(10, 100), 201) << "the floor is still drawn";
    // Pass counter 0 goes up by one for a drawn band, so it is 1 with the floor alone and 2 with
    // both. Outside source-material mode a missing image is not counted as a miss.
    EXPECT_EQ(s.v->pass_counters[0], 1);
    EXPECT_EQ(s.v->floor_ceiling_bands, 1);
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->ceiling_receipt.valid, 0);
    EXPECT_EQ(s.v->floor_receipt.valid, 1);
    // Emptying the vector makes the provider refuse the floor on a viewport whose last frame drew
    // it. The receipt from that frame must be cleared, not carried over.
    f.floor.clear();
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.v->floor_receipt.valid, 0) << "a band not drawn this frame has no receipt";
}

TEST(Tk2FloorCeiling, ScaledBlit) {
    View s(true);
    // A 4 x 4 image on its own in the heap: a read past it fails under ASan.
    std::unique_ptr<uint8_t[]> image(new uint8_t[16]);
    // Pixel i holds 100 + i except for the first two, which become 0 and 10. The top row is
    // therefore 0, 10, 102, 103 and the bottom row 112 to 115. The values 0 and 10 show which
    // colours a key leaves out.
    for (int i = 0; i < 16; ++i) image[i] = (uint8_t)(100 + i);
    image[0] = 0;
    image[1] = 10;
    int32_t counter = 0;
    struct Case {
        const char *what;
        // A key of -1 leaves no colour out; any other key skips pixels of that colour. Flip 1
        // mirrors the columns and flip 2 turns the rows over. With four source rows squeezed into
        // one, flip 2 shows the last row, hence 112 and 113 in the table.
        int dst_w, dst_h, src_x, src_y, src_w, src_h, key, flip;
        std::vector<int> row0;  // dst row 0, columns 0..dst_w-1 (-1 untouched)
    } cases[] = {
        {"key -1 draws 0 and 10", 4, 1, 0, 0, 4, 1, -1, 0, {0, 10, 102, 103}},
        {"key 10 leaves 10 out", 4, 1, 0, 0, 4, 1, 10, 0, {0, -1, 102, 103}},
        {"wider repeats columns", 8, 1, 0, 0, 4, 1, -1, 0, {0, 0, 10, 10, 102, 102, 103, 103}},
        {"mirrored", 4, 1, 1, 0, 2, 1, -1, 1, {102, 102, 10, 10}},
        {"rows flipped", 2, 1, 0, 0, 2, 4, -1, 2, {112, 113}},
    };
    for (const Case &c : cases) {
        // The target is filled again for each case, since a -1 in row0 expects the sentinel and
        // pixels left by the case before would hide a wrong draw.
        std::fill(s.target.begin(), s.target.end(), k_untouched);
        tk2_v1_blit_scaled_material_bitmap_region_ex(s.v.get(), s.target.data(), 224, 0, 0,
                                                     c.dst_w, c.dst_h, image.get(), c.src_x,
                                                     c.src_y, c.src_w, c.src_h, 4, 4, c.key,
                                                     c.flip, &counter);
        for (int x = 0; x < c.dst_w; ++x)
            EXPECT_EQ(s.at(x, 0), c.row0[x] < 0 ? k_untouched : c.row0[x]) << c.what << " x " << x;
    }
    // A source rectangle one row past the image: that row is not drawn.
    std::fill(s.target.begin(), s.target.end(), k_untouched);
    counter = 0;
    // The source rectangle covers rows 1 to 4 of an image whose last row is 3. Target row 2
    // therefore shows source row 3, beginning with 112, and target row 3 has no source. Three rows
    // of four pixels give a count of 12.
    tk2_v1_blit_scaled_material_bitmap_region_ex(s.v.get(), s.target.data(), 224, 0, 0, 4, 4,
                                                 image.get(), 0, 1, 4, 4, 4, 4, -1, 0, &counter);
    EXPECT_EQ(s.at(0, 2), 112);
    EXPECT_EQ(s.at(0, 3), k_untouched);
    EXPECT_EQ(counter, 12);
    // Clipped to the view; nothing at all without sizes.
    counter = 0;
    // From (222, 134) only columns 222 and 223 and rows 134 and 135 lie inside the 224 x 136 view,
    // so 4 of the 16 pixels are drawn and counted.
    tk2_v1_blit_scaled_material_bitmap_region_ex(s.v.get(), s.target.data(), 224, 222, 134, 4, 4,
                                                 image.get(), 0, 0, 4, 4, 4, 4, -1, 0, &counter);
    EXPECT_EQ(counter, 4);
    // The source width is 0 here. The counter is not reset first, so a value still at 4 shows that
    // this call added nothing.
    tk2_v1_blit_scaled_material_bitmap_region_ex(s.v.get(), s.target.data(), 224, 0, 0, 4, 4,
                                                 image.get(), 0, 0, 0, 4, 4, 4, -1, 0, &counter);
    EXPECT_EQ(counter, 4);
}

// The blits map whole rows through a table made once; it must agree with
// the per-pixel colour mapping, counters included.
TEST(Tk2FloorCeiling, BulkMappingMatchesPerPixel) {
    // The shifted palette turns colour c into c + 40 and the identity one leaves it alone, so an
    // active palette that changes no colour is tested as well. Its lookups must still be counted.
    uint8_t shifted[16], identity[16];
    for (int c = 0; c < 16; ++c) shifted[c] = (uint8_t)(c + 40), identity[c] = (uint8_t)c;
    struct Case {
        const char *what;
        const uint8_t *local, *interface_;
        uint16_t light_word;
    } cases[] = {
        {"nothing", nullptr, nullptr, 0},
        {"interface palette", nullptr, shifted, 0},
        {"local palette", shifted, shifted, 0},
        {"identity local palette", identity, shifted, 3},
        {"scene light", shifted, nullptr, 2},
    };
    for (const Case &c : cases) {
        // Two viewports with the same settings: a is driven one pixel at a time and b through the
        // table. The mapping functions change counters in the viewport, so sharing one would mix
        // the two sums.
        View a(true), b(true);
        for (View *s : {&a, &b}) {
            uint16_t words[10] = {};
            words[3] = c.light_word;
            tk2_v1_viewport_set_gdat_scene_control(s->v.get(), 1, 0, 5, words);
            if (c.interface_) tk2_v1_viewport_set_gdat_interface_palette(s->v.get(), 1, 1, c.interface_);
            if (c.local) {
                // The local palette is written straight into the viewport's fields. It has 16
                // entries, like the interface palette, and takes effect through the active flag.
                std::memcpy(s->v->local_palette, c.local, 16);
                s->v->local_palette_active = 1;
                s->v->local_palette_check = 9;
            }
        }
        Tk2ColourMapping m;
        tk2_v1_material_palette_mapping(b.v.get(), &m);
        int32_t counter_a = 0, counter_b = 0, low = 0;
        // Each of the 256 colours is looked up once, like an image with one pixel of every colour.
        // That gives the bulk count a total of 256 pixels, of which the 16 below colour 16 are
        // low.
        for (int colour = 0; colour < 256; ++colour) {
            ASSERT_EQ(m.colour[colour], tk2_v1_material_palette_color(a.v.get(), (uint8_t)colour, &counter_a))
                << c.what << " colour " << colour;
            low += colour < 16;
        }
        // Building the table does not know how many pixels will use it, so the counters are
        // brought up to date separately from the pixel total and the number of low colours.
        // Leaving this call out would keep the colours right and the counters short.
        tk2_v1_material_palette_count(b.v.get(), &m, &counter_b, 256, low);
        EXPECT_EQ(counter_b, counter_a) << c.what;
        EXPECT_EQ(b.v->scene_light_pixels, a.v->scene_light_pixels) << c.what;
        EXPECT_EQ(b.v->local_palette_lookups, a.v->local_palette_lookups) << c.what;
    }
}

TEST(Tk2FloorCeiling, RowHash) {
    const uint8_t b[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(tk2_v1_weather_pixels_hash(b, 6, 1, 6), tk2_v1_plan_fnv(b, 6));
    // A width of 2 with a stride of 3 skips the third byte of both rows, so only 1, 2, 4 and 5
    // enter the hash. Padding must not affect it.
    const uint8_t picked[4] = {1, 2, 4, 5};
    EXPECT_EQ(tk2_v1_weather_pixels_hash(b, 2, 2, 3), tk2_v1_plan_fnv(picked, 4));
    // A stride shorter than the width gives 0, and so do a null pointer and a height of 0 below.
    // Zero thus stands for no hash.
    EXPECT_EQ(tk2_v1_weather_pixels_hash(b, 3, 1, 2), 0u);
    EXPECT_EQ(tk2_v1_weather_pixels_hash(nullptr, 3, 1, 3), 0u);
    EXPECT_EQ(tk2_v1_weather_pixels_hash(b, 3, 0, 3), 0u);
}

TEST(Tk2FloorCeiling, Background) {
    View s(true);
    tk2_v1_render_background(s.v.get());
    // The background clears the first 37 rows, 0 to 36, to colour 0 across the view and leaves row
    // 37 alone.
    EXPECT_EQ(s.at(223, 36), 0);
    EXPECT_EQ(s.at(0, 37), k_untouched);
}

// The runtime's way: the graphics owner's providers and a lit scene plan.
struct Scene {
    // The providers are given the address of this profile, so a Scene must outlive the drawing of
    // the views it is attached to. It is not meant to be copied: the destructor frees the graphics
    // owner and the plan's contents.
    Tk2BootProfile profile{};
    Tk2ScenePlan plan{};
    int set;
    // Builds an archive holding the one graphics set, loads it into the owner and derives the plan
    // from that owner. Failure is not reported here, so tests that rely on the plan assert
    // plan.valid first.
    explicit Scene(const gktest::Tk2SceneGraphics &g, int graphics_set = 3) : set(graphics_set) {
        const std::vector<uint8_t> bytes = g.bytes({graphics_set});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        tk2_v1_boot_gdat_scene_m11_command_plan(&profile, graphics_set, &plan);
    }
    ~Scene() {
        tk2_v1_gdat_scene_m11_command_plan_free(&plan);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
    // Binds the scene in a fixed order: the scene control with the plan's hash and words first,
    // the plan last, because the setter refuses a plan whose hash differs from the one bound.
    // Without a plan the viewport is left on the providers, or the caller can set a light receipt
    // before offering one.
    void attach(Tk2Viewport *v, bool with_plan) {
        uint16_t words[10] = {};
        words[0] = plan.word100;
        words[1] = plan.word101;
        words[3] = plan.word104;
        words[9] = plan.word109;
        tk2_v1_viewport_set_gdat_scene_control(v, 1, set, plan.plan_hash, words);
        tk2_v1_viewport_set_asset_provider(v, tk2_v1_boot_viewport_asset_fetch, &profile);
        tk2_v1_viewport_set_asset_palette_provider(v, tk2_v1_boot_viewport_asset_palette_fetch,
                                                   &profile);
        tk2_v1_viewport_set_source_materials_required(v, 1);
        if (with_plan) tk2_v1_viewport_set_gdat_scene_material_plan(v, &plan);
    }
};

TEST(Tk2FloorCeiling, ScenePlanBands) {
    Scene scene{gktest::Tk2SceneGraphics{}};
    ASSERT_EQ(scene.plan.valid, 1u);
    View s(true);
    scene.attach(s.v.get(), true);
    ASSERT_EQ(s.v->scene_plan, &scene.plan);
    tk2_v1_viewport_set_party(s.v.get(), 0, 1, 0);  // odd square: the floor mirrored
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    // A mask, not a count: bit 1 stands for the floor and bit 2 for the ceiling, so 3 means both.
    // The next field counts the draws.
    EXPECT_EQ(s.v->floor_ceiling_drawn, 3);
    EXPECT_EQ(s.v->floor_ceiling_source_draws, 2);
    // The 32 x 10 floor sits at the bottom left, the 8 x 12 ceiling top left.
    const std::vector<uint8_t> fm = gktest::Tk2SceneGraphics::floor_map();
    const std::vector<uint8_t> cm = gktest::Tk2SceneGraphics::ceiling_map();
    // The floor is 10 rows high and ends at row 135, so it starts at 136 - 10 = 126. Mirrored over
    // its 32 columns, x = 5 shows column 26 and x = 31 shows column 0. Column 32 stays untouched
    // because planes of a plan are not tiled.
    EXPECT_EQ(s.at(5, 126), fm[gktest::Tk2SceneGraphics::floor_colour(31 - 5, 0)]);
    EXPECT_EQ(s.at(31, 135), fm[gktest::Tk2SceneGraphics::floor_colour(0, 9)]);
    EXPECT_EQ(s.at(32, 135), k_untouched);
    EXPECT_EQ(s.at(3, 11), cm[gktest::Tk2SceneGraphics::ceiling_colour(3, 0)]);
    EXPECT_EQ(s.at(8, 0), k_untouched);
    EXPECT_EQ(s.v->floor_receipt.valid, 1);
    EXPECT_EQ(s.v->floor_receipt.y, 126);
    // For a plane from the plan, the receipt carries the hash of that plane's colour map. Plane 0
    // is the floor and plane 1 the ceiling.
    EXPECT_EQ(s.v->floor_receipt.palette_check, scene.plan.planes[0].map_hash);
    EXPECT_EQ(s.v->ceiling_receipt.height, 12);
}

// The runtime's lighting: the plan lit for the map light receipt the
// viewport holds draws darkened; the unlit plan is refused under it.
TEST(Tk2FloorCeiling, LitPlanUnderItsLightReceipt) {
    Scene scene{gktest::Tk2SceneGraphics{}};
    ASSERT_EQ(scene.plan.valid, 1u);
    Tk2SceneLightReceipt light{};
    ASSERT_EQ(tk2_v1_gdat_scene_light_m11_receipt(&scene.plan, &light), 1);
    const Tk2MapLightDescriptor descriptor{1, 1, 0x42};
    const Tk2MapLightInput input{1, 1, 5, 0, 7};
    Tk2MapLightReceipt map{};
    ASSERT_EQ(tk2_v1_c_light_m11_receipt_build_for_map(&light, &descriptor, &input, &map), 1);
    int darkness = 0;
    ASSERT_EQ(tk2_v1_c_light_m11_palette_darkness(&light, &map, &darkness), 1);
    ASSERT_EQ(darkness, 50);
    // The light is applied to a copy, which keeps scene.plan as the unlit plan for the second
    // round. Passing the map receipt's check value ties the lit copy to that receipt.
    Tk2ScenePlan lit = scene.plan;
    ASSERT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&scene.profile, 0, darkness,
                                                             map.check_value, &lit),
              1);
    for (bool use_lit : {true, false}) {
        View s(true);
        scene.attach(s.v.get(), false);
        // The light receipt goes in before the plan, so both plans are offered to a viewport that
        // already holds it. A light_match of 1 confirms that the receipt fits the bound scene.
        tk2_v1_viewport_set_c_light_receipt(s.v.get(), &map);
        ASSERT_EQ(s.v->light_match, 1);
        tk2_v1_viewport_set_gdat_scene_material_plan(s.v.get(), use_lit ? &lit : &scene.plan);
        tk2_v1_viewport_set_party(s.v.get(), 0, 1, 0);
        tk2_v1_render_floor_ceiling(s.v.get());
        if (!use_lit) {
            EXPECT_EQ(s.v->pass_miss_count, 1u) << "unlit under a light receipt";
            EXPECT_EQ(s.at(0, 130), k_untouched);
            continue;
        }
        EXPECT_EQ(s.v->pass_miss_count, 0u);
        // Floor colour 2 (map 102, level 40) at darkness 50: target 8, nearest level 0.
        EXPECT_EQ(s.at(31 - 2, 126), 100);
        EXPECT_EQ(s.v->floor_receipt.palette_check, lit.planes[0].map_hash);
    }
}

TEST(Tk2FloorCeiling, ScenePlanSkipWordsAndRefusals) {
    gktest::Tk2SceneGraphics g;
    g.word112 = 10 << 8;  // the whole floor left out when the near row is solid
    g.word113 = 3;        // three ceiling rows when the row behind it is
    Scene scene(g);
    ASSERT_EQ(scene.plan.valid, 1u);
    {
        View s(true);
        scene.attach(s.v.get(), true);
        // Flag bit 1 marks a square as solid. Squares 6 to 8 are the near row, which brings
        // word112 into play; squares 3 to 5 in the next block are the row behind it and use
        // word113.
        for (int sq : {6, 7, 8}) s.v->squares[sq].flags |= 1;
        tk2_v1_render_floor_ceiling(s.v.get());
        // The ten rows left out equal the floor's full height, so nothing of it remains and that
        // counts as a miss. The ceiling is still drawn, so the mask of drawn bands is 2.
        EXPECT_EQ(s.v->pass_miss_count, 1u) << "exactly one miss for the floor";
        EXPECT_EQ(s.v->pass_miss_mask, TK2_PASS_FLOOR_CEILING);
        EXPECT_NE(s.at(0, 0), k_untouched) << "the ceiling is drawn";
        EXPECT_EQ(s.at(0, 130), k_untouched) << "the floor is not";
        EXPECT_EQ(s.v->floor_ceiling_drawn, 2);
    }
    {
        View s(true);
        scene.attach(s.v.get(), true);
        for (int sq : {3, 4, 5}) s.v->squares[sq].flags |= 1;
        tk2_v1_render_floor_ceiling(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, 0u);
        // Of the 12 ceiling rows the lower three are left out, so rows 0 to 8 are drawn and row 9
        // is the first untouched one.
        EXPECT_NE(s.at(0, 8), k_untouched);
        EXPECT_EQ(s.at(0, 9), k_untouched) << "three ceiling rows left out at its bottom";
    }
    struct Case {
        const char *what;
        // Changes the viewport or the plan after the setter has accepted the plan, so the drawing
        // pass itself has to notice. The lambdas capture nothing, which lets them convert to this
        // function pointer.
        void (*spoil)(Tk2Viewport *, Tk2ScenePlan *);
    } cases[] = {
        {"a changed pixel", [](Tk2Viewport *, Tk2ScenePlan *p) { p->planes[0].pixels[0] ^= 1; }},
        {"a changed colour map", [](Tk2Viewport *, Tk2ScenePlan *p) { p->planes[1].palette_map[0] ^= 1; }},
        {"another light word", [](Tk2Viewport *v, Tk2ScenePlan *) { v->scene_words[4] ^= 1; }},
        {"lit without a light receipt", [](Tk2Viewport *, Tk2ScenePlan *p) { p->planes[0].light_key = 5; }},
        {"a geometry outside the view",
         [](Tk2Viewport *, Tk2ScenePlan *p) { p->geometry[0].y = 130; }},
    };
    for (const Case &c : cases) {
        // Each case gets its own scene, since spoiling writes into the plan and would otherwise
        // carry over into the next case.
        Scene fresh(g);
        View s(true);
        fresh.attach(s.v.get(), true);
        ASSERT_EQ(s.v->scene_plan, &fresh.plan) << c.what;
        c.spoil(s.v.get(), &fresh.plan);
        tk2_v1_render_floor_ceiling(s.v.get());
        // A single bad plane stops both bands and counts as one miss, so no half-drawn view
        // results. In the geometry case the 10-row floor moved to y = 130 would end at 140, beyond
        // the 136 rows of the view.
        EXPECT_EQ(s.v->pass_miss_count, 1u) << c.what;
        EXPECT_EQ(s.at(0, 0), k_untouched) << c.what;
        EXPECT_EQ(s.at(0, 135), k_untouched) << c.what;
        EXPECT_EQ(s.v->floor_ceiling_bands, 0) << c.what;
    }
    // A plan of another scene is refused by the setter and the pass misses.
    View s(true);
    scene.attach(s.v.get(), false);
    Tk2ScenePlan other = scene.plan;
    // The copy differs from the bound plan in its hash alone, which is enough for the setter to
    // refuse it and leave no plan set.
    other.plan_hash ^= 1;
    tk2_v1_viewport_set_gdat_scene_material_plan(s.v.get(), &other);
    EXPECT_EQ(s.v->scene_plan, nullptr);
    EXPECT_EQ(s.v->scene_plan_rejected, 1);
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 1u);
}

TEST(Tk2FloorCeiling, SourceMaterialsWithoutAPlan) {
    Scene scene{gktest::Tk2SceneGraphics{}, 3};
    View s(true);
    scene.attach(s.v.get(), false);
    // With source materials required but no plan, the bands come from the providers and are tiled.
    // At x = 12 the mirrored tile shows column 7 - 4 = 3, and row 28 is drawn although the image
    // has only 12 rows.
    tk2_v1_render_floor_ceiling(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->floor_ceiling_drawn, 3);
    const std::vector<uint8_t> cm = gktest::Tk2SceneGraphics::ceiling_map();
    // An even square: the ceiling is mirrored.
    EXPECT_EQ(s.at(12, 28), cm[gktest::Tk2SceneGraphics::ceiling_colour(7 - 12 % 8, 0)])
        << "the ceiling tiles the whole band";
    EXPECT_NE(s.v->ceiling_receipt.palette_check, 0u);

    // A set of 16 ends the pass with one miss for both bands together and nothing drawn.
    Scene high{gktest::Tk2SceneGraphics{}, 16};
    View t(true);
    high.attach(t.v.get(), false);
    tk2_v1_render_floor_ceiling(t.v.get());
    EXPECT_EQ(t.v->pass_miss_count, 1u) << "sets above 15 have no provider images";
    EXPECT_EQ(t.at(0, 0), k_untouched);
}

// Standing and moving, on an even and an odd square, one frame below the
// other: the plan into the back buffer, the provider bands into the screen;
// for a set of small planes and one of full-size planes. The big-endian
// archive of the same set draws the same frames.
TEST(Tk2FloorCeiling, Goldens) {
    struct Set {
        const char *name;
        // The small planes cover only part of their bands when drawn from the plan. The full ones
        // match the standing bands of the back buffer exactly: 70 floor rows from 66 to 135 and 29
        // ceiling rows from 0 to 28.
        int set, floor_w, floor_h, ceiling_w, ceiling_h;
    } sets[] = {{"small", 3, 32, 10, 8, 12}, {"full", 9, 224, 70, 224, 29}};
    for (const Set &g : sets) {
        std::vector<uint8_t> sheets[2][2];  // [backbuffer][big-endian]
        // The order matters: the false round fills the sheet that the big-endian round is compared
        // with below.
        for (bool big : {false, true}) {
            gktest::Tk2SceneGraphics graphics;
            graphics.big_endian = big;
            graphics.floor_w = g.floor_w, graphics.floor_h = g.floor_h;
            graphics.ceiling_w = g.ceiling_w, graphics.ceiling_h = g.ceiling_h;
            Scene scene(graphics, g.set);
            ASSERT_EQ(scene.plan.valid, 1u) << g.name << big;
            Tk2Palette palette{};
            ASSERT_EQ(tk2_v1_boot_interface_palette(&scene.profile, &palette), 1);
            for (bool backbuffer : {true, false}) {
                const int w = backbuffer ? 224 : 320, h = backbuffer ? 136 : 200;
                std::vector<uint8_t> &sheet = sheets[backbuffer][big];
                // The sheet stacks its frames in loop order: standing on even and odd, then moving
                // on even and odd. Changing the nesting would move frames within the golden image.
                for (bool moving : {false, true})
                    for (int parity : {0, 1}) {
                        View s(backbuffer);
                        // The golden image needs a real palette colour where nothing is drawn, so
                        // the sentinel is replaced by colour 0.
                        std::fill(s.target.begin(), s.target.end(), 0);
                        scene.attach(s.v.get(), backbuffer);
                        // The screen frames have no plan, and turning off source-material mode
                        // after attach puts them on the ordinary provider bands.
                        if (!backbuffer) tk2_v1_viewport_set_source_materials_required(s.v.get(), 0);
                        tk2_v1_viewport_set_gdat_scene_movement_active(s.v.get(), moving);
                        tk2_v1_viewport_set_party(s.v.get(), 0, parity, 0);
                        tk2_v1_render_floor_ceiling(s.v.get());
                        EXPECT_EQ(s.v->pass_miss_count, 0u) << g.name;
                        sheet.insert(sheet.end(), s.target.begin(), s.target.end());
                    }
                if (big) {
                    EXPECT_EQ(sheet, sheets[backbuffer][false]) << g.name << " big-endian";
                    continue;
                }
                // Four frames on top of each other make the image 544 rows high for the back
                // buffer and 800 for the screen. Only the little-endian sheet gets this far; the
                // big-endian one has already been compared and skipped.
                const gktest::Image image =
                    gktest::Image::indexed(w, 4 * h, sheet.data(), palette.rgb, 256);
                EXPECT_TRUE(gktest::matches_golden(std::string("tk2/floor-ceiling-") + g.name +
                                                       (backbuffer ? "-plan-224x136" : "-bands-320x200"),
                                                   image));
            }
        }
    }
}

}  // namespace

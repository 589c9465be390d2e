// The doors of title C's dungeon view: the door plan with its graphic
// indices and rectangles, the pieces' blit descriptors, and the door pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "support/golden.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/view/tk2_v1_walls.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

constexpr uint8_t k_untouched = 0xEE;

struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target;
    View() {
        target.assign((size_t)224 * 136, k_untouched);
        tk2_v1_viewport_init(v.get(), target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 1);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * 224 + x]; }
    int touched() const {
        return (int)std::count_if(target.begin(), target.end(),
                                  [](uint8_t p) { return p != k_untouched; });
    }
};

// Provider images by graphic index.
struct Images {
    struct Image {
        std::vector<uint8_t> pixels;
        int w, h;
    };
    std::map<Tk2GraphicIndex, Image> by_index;
    void plain(Tk2GraphicIndex index, int w, int h, uint8_t colour) {
        by_index[index] = Image{std::vector<uint8_t>((size_t)w * h, colour), w, h};
    }
    // Row y of colour 20 + y / 2.
    void rows(Tk2GraphicIndex index, int w, int h) {
        Image im{std::vector<uint8_t>((size_t)w * h), w, h};
        for (int y = 0; y < h; ++y)
            std::fill(im.pixels.begin() + (size_t)y * w, im.pixels.begin() + (size_t)(y + 1) * w,
                      (uint8_t)(20 + y / 2));
        by_index[index] = im;
    }
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        auto &m = static_cast<Images *>(user)->by_index;
        auto it = m.find(index);
        if (it == m.end()) return -1;
        *pixels = it->second.pixels.data();
        *w = it->second.w, *h = it->second.h, *stride = it->second.w;
        return 0;
    }
};

Tk2ViewSquare door(uint8_t state, uint8_t open_pct) {
    Tk2ViewSquare q{};
    q.flags = 2;
    q.door_type_valid = 1;
    q.door_state = state;
    q.door_open_pct = open_pct;
    return q;
}

TEST(Tk2DoorPlan, VisiblePanel) {
    struct Case {
        int height, open_pct;
        Tk2ViewRect visible;
    } cases[] = {
        {100, 25, {5, 10 + 25, 30, 75}},
        {100, 100, {0, 0, 0, 0}},
        {100, 0, {5, 10, 30, 100}},
        {40, 50, {5, 30, 30, 20}},
        {3, 50, {5, 11, 30, 2}},  // rounded up
        {0, 10, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const Tk2ViewRect r = tk2_v1_door_visible_panel_rect(Tk2ViewRect{5, 10, 30, c.height}, c.open_pct);
        EXPECT_EQ(r.x, c.visible.x) << c.height << " " << c.open_pct;
        EXPECT_EQ(r.y, c.visible.y) << c.height << " " << c.open_pct;
        EXPECT_EQ(r.width, c.visible.width) << c.height << " " << c.open_pct;
        EXPECT_EQ(r.height, c.visible.height) << c.height << " " << c.open_pct;
    }
}

TEST(Tk2DoorPlan, Entries) {
    Tk2DoorPlan p;
    ASSERT_EQ(tk2_v1_viewport_build_door_render_plan(nullptr, &p), 1);
    EXPECT_EQ(p.count, 0);

    View s;
    s.v->squares[6] = door(2, 50);
    s.v->squares[6].door_button_present = 1;
    s.v->squares[6].door_button_state = 1;
    s.v->squares[0] = door(5, 0);  // destroyed, its button has no rect
    s.v->squares[0].door_type = 3;
    s.v->squares[0].door_button_present = 1;
    s.v->squares[4] = door(0, 0);  // a side square: no panel rect
    ASSERT_EQ(tk2_v1_viewport_build_door_render_plan(s.v.get(), &p), 1);
    ASSERT_EQ(p.count, 2);
    const Tk2DoorPlanEntry &far = p.entries[0], &near = p.entries[1];
    EXPECT_EQ(far.square, 0);
    EXPECT_EQ(far.pass, -1);
    EXPECT_EQ(far.destroyed_mask, -(0xC0000 + 256 * 3 + 2));
    EXPECT_NE(far.panel, 0);
    EXPECT_EQ(far.button, 0) << "the door stays, only its button goes";
    EXPECT_EQ(far.button_kind, 0);
    EXPECT_EQ(far.button_rect.width, 0);
    EXPECT_EQ(far.frame_rect.width, 76);

    EXPECT_EQ(near.square, 6);
    EXPECT_EQ(near.panel, -768);
    EXPECT_EQ(near.frame, -519);
    EXPECT_EQ(near.destroyed_mask, 0);
    EXPECT_EQ(near.button, -1029) << "pressed";
    EXPECT_EQ(near.button_kind, 1);
    EXPECT_GT(near.button_rect.width, 0);
    EXPECT_EQ(near.panel_rect.height, 110);
    EXPECT_EQ(near.visible_rect.height, 55);
    EXPECT_EQ(near.visible_rect.y, 9 + 55);
    EXPECT_EQ(near.side_frame[0], -(512 + near.side[0].field));

    // A door record's own panel, by type and side.
    s.v->squares[6].door_type_index = 1;
    s.v->squares[6].door_type = 4;
    s.v->squares[6].door_side = 1;
    ASSERT_EQ(tk2_v1_viewport_build_door_render_plan(s.v.get(), &p), 1);
    EXPECT_EQ(p.entries[1].panel, -(0xA0000 + 256 * 4 + 16 + 0));

    // A wall button takes its category and image (limited to 255).
    View w;
    w.v->squares[9] = door(0, 100);
    w.v->squares[9].wall_button_present = 1;
    w.v->squares[9].wall_button_category = 2;
    w.v->squares[9].wall_button_image = 250;
    w.v->squares[9].wall_button_image_offset = 9;
    ASSERT_EQ(tk2_v1_viewport_build_door_render_plan(w.v.get(), &p), 1);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.entries[0].button, -(1280 + 512 + 255));
    EXPECT_EQ(p.entries[0].button_kind, 2);
    EXPECT_EQ(p.entries[0].visible_rect.height, 0);
}

TEST(Tk2DoorPlan, BlitDescriptors) {
    Tk2DoorPlanEntry e{};
    e.panel = -768;
    e.panel_rect = {10, 20, 30, 40};
    e.visible_rect = tk2_v1_door_visible_panel_rect(e.panel_rect, 50);
    Tk2DoorBlit b;
    ASSERT_EQ(tk2_v1_viewport_door_panel_asset_blit(&e, 16, 80, 0, &b), 1);
    EXPECT_EQ(b.src_y, 40) << "image rows 40-79";
    EXPECT_EQ(b.src_height, 40);
    EXPECT_EQ(b.stride, 16);
    EXPECT_EQ(b.y, 40);
    EXPECT_EQ(b.height, 20);
    // A one-row image still gives its row.
    ASSERT_EQ(tk2_v1_viewport_door_panel_asset_blit(&e, 16, 1, 32, &b), 1);
    EXPECT_EQ(b.src_y, 0);
    EXPECT_EQ(b.src_height, 1);
    EXPECT_EQ(b.stride, 32);

    struct Case {
        const char *what;
        void (*spoil)(Tk2DoorPlanEntry &);
    } refused[] = {
        {"no panel graphic", [](Tk2DoorPlanEntry &x) { x.panel = 0; }},
        {"fully open", [](Tk2DoorPlanEntry &x) { x.visible_rect = {}; }},
        {"no panel rect", [](Tk2DoorPlanEntry &x) { x.panel_rect.height = 0; }},
    };
    for (const Case &c : refused) {
        Tk2DoorPlanEntry x = e;
        c.spoil(x);
        EXPECT_EQ(tk2_v1_viewport_door_panel_asset_blit(&x, 16, 80, 0, &b), 0) << c.what;
        EXPECT_EQ(b.graphic, -1) << c.what;
    }
    EXPECT_EQ(tk2_v1_viewport_door_panel_asset_blit(&e, 0, 80, 0, &b), 0) << "empty image";
    e.frame = -519;
    e.frame_rect = {1, 2, 3, 4};
    ASSERT_EQ(tk2_v1_viewport_door_frame_asset_blit(&e, 5, 6, 0, &b), 1);
    EXPECT_EQ(b.src_width, 5);
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(tk2_v1_viewport_door_button_asset_blit(&e, 5, 6, 0, &b), 0) << "no button";
}

TEST(Tk2Doors, ProviderPieces) {
    Images images;
    images.rows(-768, 8, 220);       // panel of square 6
    images.plain(-519, 4, 4, 60);    // its frame
    images.plain(-1024, 2, 2, 70);   // the door button, up
    View s;
    s.v->squares[6] = door(2, 50);
    s.v->squares[6].door_button_present = 1;
    tk2_v1_viewport_set_asset_provider(s.v.get(), Images::fetch, &images);
    tk2_v1_render_doors(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->door_draws[0], 1);
    EXPECT_EQ(s.v->door_draws[2], 1);
    EXPECT_EQ(s.v->door_draws[3], 1);
    // The frame covers the square's wall frame; the visible lower half of
    // the panel (rows 64-118) shows image rows 110-219 over it; the button
    // over both.
    EXPECT_EQ(s.at(32, 9), 60) << "frame";
    EXPECT_EQ(s.v->door_receipts[TK2_DOOR_PANEL].src_y, 110);
    EXPECT_EQ(s.v->door_receipts[TK2_DOOR_PANEL].src_height, 110);
    const Tk2DoorReceipt &button = s.v->door_receipts[TK2_DOOR_BUTTON];
    ASSERT_EQ(button.valid, 1);
    EXPECT_EQ(s.at(button.x, button.y), 70);
    // Drawn in order panel, frame, button: the frame covers the panel here.
    EXPECT_EQ(s.at(60, 64), 60);
    EXPECT_EQ(s.v->click_target_count, 0) << "click targets only under source materials";

    // Panel alone (no frame image): its first visible row is image row 110.
    images.by_index.erase(-519);
    View t;
    t.v->squares[6] = door(2, 50);
    tk2_v1_viewport_set_asset_provider(t.v.get(), Images::fetch, &images);
    tk2_v1_render_doors(t.v.get());
    EXPECT_EQ(t.at(60, 64), 20 + 110 / 2);
    EXPECT_EQ(t.at(163, 118), 20 + 219 / 2);
    EXPECT_EQ(t.at(60, 63), k_untouched);
    EXPECT_EQ(t.touched(), 104 * 55);
    EXPECT_EQ(t.v->door_pixels, 104 * 55);

    // A destroyed door: the mask over the whole panel rect, colour 10 left out.
    Images broken;
    Images::Image mask{std::vector<uint8_t>{10, 80, 80, 10}, 2, 2};
    broken.by_index[-0xC0000] = mask;  // door type 0 on the nearest square
    View d;
    d.v->squares[6] = door(5, 0);
    tk2_v1_viewport_set_asset_provider(d.v.get(), Images::fetch, &broken);
    tk2_v1_render_doors(d.v.get());
    EXPECT_EQ(d.v->door_draws[1], 1);
    EXPECT_EQ(d.at(60, 9), k_untouched);
    EXPECT_EQ(d.at(163, 9), 80);
    EXPECT_EQ(d.touched(), 104 * 110 / 2);
}

TEST(Tk2Doors, SourceMaterialsNeedCheckedPieces) {
    Images images;
    images.rows(-768, 8, 220);
    struct Case {
        const char *what;
        Tk2ViewSquare square;
        uint32_t misses;
    } cases[] = {
        {"a door in view", door(2, 50), 1},
        {"a door square neither valid nor a wall button", [] {
             Tk2ViewSquare q = door(2, 50);
             q.door_type_valid = 0;
             return q;
         }(), 1},
        {"no door", Tk2ViewSquare{}, 0},
    };
    for (const Case &c : cases) {
        View s;
        s.v->squares[6] = c.square;
        tk2_v1_viewport_set_asset_provider(s.v.get(), Images::fetch, &images);
        tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
        tk2_v1_render_doors(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, c.misses) << c.what;
        EXPECT_EQ(s.v->pass_miss_mask, c.misses ? TK2_PASS_DOORS : 0u) << c.what;
        EXPECT_EQ(s.touched(), 0) << c.what;
    }
}

// Under scene control the plan keeps only doors it can place; a door of
// the centre column left out is a door missing from the frame, one seen
// from the side has no door position at all and is not.
TEST(Tk2Doors, ASideDoorWithoutAPositionIsNoMiss) {
    struct Case {
        int square;
        uint32_t misses;
    } cases[] = {{4, 0}, {5, 0}, {7, 0}, {1, 0}, {3, 1}, {6, 1}, {0, 1}};
    for (const Case &c : cases) {
        View s;
        s.v->squares[c.square] = door(0, 0);
        s.v->scene_control_valid = 1;
        tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
        Tk2DoorPlan plan;
        ASSERT_EQ(tk2_v1_viewport_build_door_render_plan(s.v.get(), &plan), 1);
        EXPECT_EQ(plan.count, 0) << c.square << ": no graphics data places it";
        tk2_v1_render_doors(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, c.misses) << c.square;
        EXPECT_EQ(s.v->pass_miss_mask, c.misses ? TK2_PASS_DOORS : 0u) << c.square;
        EXPECT_EQ(s.touched(), 0) << c.square;
    }
}

// Walls, a teleporter field and doors of every state from provider
// images, two frames one below the other: doors in states 0-3 on the four
// centre squares, then states 4 and 5 with door and wall buttons.
TEST(Tk2Doors, Golden) {
    Images images;
    // Wall images wide enough for every wall frame's source part, one
    // colour band per 16 columns.
    for (int square = 0; square < 12; ++square) {
        const Tk2GraphicIndex wall = tk2_v1_viewport_wall_graphic_index_for_graphicsset(1, square);
        if (!wall) continue;
        Images::Image im{std::vector<uint8_t>((size_t)320 * 136), 320, 136};
        for (int y = 0; y < 136; ++y)
            for (int x = 0; x < 320; ++x)
                im.pixels[(size_t)y * 320 + x] = (uint8_t)(32 + square * 8 + (x / 16 + y / 16) % 4);
        images.by_index[wall] = im;
    }
    images.rows(-768, 16, 64);
    images.rows(-769, 16, 64);
    images.rows(-770, 16, 64);
    // Frames: a one-pixel border of an 8 x 8 image, the inside left out.
    for (int k = 0; k < 3; ++k) {
        Images::Image frame{std::vector<uint8_t>(64, 10), 8, 8};
        for (int i = 0; i < 8; ++i)
            frame.pixels[(size_t)i] = frame.pixels[(size_t)(56 + i)] = frame.pixels[(size_t)(8 * i)] =
                frame.pixels[(size_t)(8 * i + 7)] = (uint8_t)(140 + k);
        images.by_index[-(521 - (k ? k + 1 : 0))] = frame;
    }
    for (int depth = 0; depth < 3; ++depth) {
        // Ornate 2 and destroyed masks of door type 0: a checkerboard with
        // colour 10 left out.
        Images::Image checker{std::vector<uint8_t>(64), 8, 8};
        for (int i = 0; i < 64; ++i) checker.pixels[(size_t)i] = ((i / 8 + i) % 2) ? 10 : (uint8_t)(150 + depth);
        images.by_index[-(0xB0000 + 512 + depth)] = checker;
        images.by_index[-(0xC0000 + depth)] = checker;
    }
    images.plain(-1024, 2, 2, 160);
    images.plain(-1029, 2, 2, 161);
    images.plain(-(1280 + 256 + 3), 2, 2, 162);
    Images::Image chip{std::vector<uint8_t>((size_t)32 * 16), 32, 16};
    for (int i = 0; i < 32 * 16; ++i) chip.pixels[(size_t)i] = (uint8_t)(170 + (i % 32) / 16);
    images.by_index[-0x1100000] = chip;

    struct DoorAt {
        int square, state, open_pct, ornate, door_button, wall_button;
    };
    const std::vector<DoorAt> frames[2] = {
        {{0, 0, 0, 0, 0, 0}, {3, 1, 25, 2, 0, 0}, {6, 2, 50, 0, 1, 0}, {9, 3, 75, 0, 0, 0}},
        {{3, 4, 100, 0, 0, 0}, {6, 5, 0, 2, 0, 1}, {9, 0, 0, 0, 1, 0}},
    };
    std::vector<uint8_t> sheet;
    for (int f = 0; f < 2; ++f) {
        View s;
        std::fill(s.target.begin(), s.target.end(), 0);
        tk2_v1_viewport_set_asset_provider(s.v.get(), Images::fetch, &images);
        s.v->squares[f ? 4 : 5].kind = 8;
        s.v->game_tick = f;
        for (const DoorAt &d : frames[f]) {
            Tk2ViewSquare &q = s.v->squares[d.square];
            q = door((uint8_t)d.state, (uint8_t)d.open_pct);
            q.door_ornate = (uint8_t)d.ornate;
            q.door_button_present = (uint8_t)d.door_button;
            q.door_button_state = (uint8_t)(d.door_button && f);
            q.wall_button_present = (uint8_t)d.wall_button;
            q.wall_button_category = 1;
            q.wall_button_image = 3;
        }
        tk2_v1_render_teleporter_fields(s.v.get());
        tk2_v1_render_walls(s.v.get());
        tk2_v1_render_doors(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, 0u);
        EXPECT_EQ(s.v->wall_panel_draws, 11);
        EXPECT_EQ(s.v->teleporter_field_draws, 1);
        sheet.insert(sheet.end(), s.target.begin(), s.target.end());
    }
    // A grey ramp as the colours: the picture shows the shapes.
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)((i * 37) % 256);
    const gktest::Image image = gktest::Image::indexed(224, 2 * 136, sheet.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/walls-doors-provider-224x136", image));
}

}  // namespace

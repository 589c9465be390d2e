// Drawing a frame of the shared dungeon view: the box blits and their clip,
// floor and ceiling, the order of the frame's steps and hooks, door fronts,
// the thieves'-eye frame, fields, the scaled ornament blit, the door
// button, the parity flip and the two presents.
#include "tk1/view/tk1_viewport_3d_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_feature_plans.h"
#include "support/view_scene.h"

namespace {

struct Pic {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
};

// A picture whose pixel (x, y) is 16 + (x + 3y) % 200 (never 10), so a
// mirrored or shifted read shows.
Pic pattern(int32_t w, int32_t h) {
    Pic p{w, h, std::vector<uint8_t>((size_t)w * h)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.px[(size_t)y * w + x] = (uint8_t)(16 + (x + 3 * y) % 200);
    return p;
}
Pic solid(int32_t w, int32_t h, uint8_t v) { return Pic{w, h, std::vector<uint8_t>((size_t)w * h, v)}; }

struct Provider {
    std::map<int, Pic> pics;
    static int fetch(void *user, int16_t g, const uint8_t **px, int32_t *w, int32_t *h) {
        auto *self = static_cast<Provider *>(user);
        auto it = self->pics.find(g);
        if (it == self->pics.end()) return 0;
        *px = it->second.px.data();
        *w = it->second.w;
        *h = it->second.h;
        return 1;
    }
};

struct Hooks {
    std::vector<int32_t> squares;
    std::vector<std::vector<int32_t>> doors;  // x, y, code
    static void before(void *user, int32_t id, int32_t, int32_t) { static_cast<Hooks *>(user)->squares.push_back(id); }
    static void door(void *user, int32_t x, int32_t y, int32_t code) {
        static_cast<Hooks *>(user)->doors.push_back({x, y, code});
    }
};

// A context over a scene, the party on it.
struct Ctx {
    std::vector<uint8_t> target = std::vector<uint8_t>(224 * 136, 0x77);
    std::vector<uint8_t> scratch = std::vector<uint8_t>(224 * 136, 0);
    std::vector<uint8_t> elements;
    Tk1Viewport3D v{};
    Provider provider;
    Hooks hooks;
    gktest::ViewScene scene;
    explicit Ctx(gktest::ViewScene s, bool with_provider) : scene(std::move(s)) {
        tk1_viewport_3d_init(&v, target.data(), 224);
        elements = scene.view_elements();
        v.element_map = elements.data();
        v.square_map = elements.data();
        v.map_width = scene.width();
        v.map_height = scene.height();
        v.scratch = scratch.data();
        v.scratch_size = (int32_t)scratch.size();
        v.before_square = Hooks::before;
        v.before_square_user = &hooks;
        v.door_front_transaction = Hooks::door;
        v.door_front_transaction_user = &hooks;
        if (with_provider) {
            v.graphic = Provider::fetch;
            v.graphic_user = &provider;
        }
    }
    void draw() { tk1_viewport_3d_draw_frame(&v, scene.facing, scene.party_x, scene.party_y); }
    uint8_t at(int x, int y) const { return target[(size_t)y * 224 + x]; }
};

const gktest::ViewScene kOpen{{"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, 3, 4, 0};

TEST(Tk1Viewport3DDraw, PresentBanksTheViewAndNeedsA320WideFrame) {
    std::vector<uint8_t> target(224 * 136, 0x4A);
    Tk1Viewport3D v{};
    tk1_viewport_3d_init(&v, target.data(), 224);
    v.presented_light_level = 3;
    std::vector<uint8_t> narrow(319 * 200, 0x55);
    tk1_viewport_3d_present(&v, narrow.data(), 319, 0);
    EXPECT_EQ(narrow, std::vector<uint8_t>(319 * 200, 0x55));
    EXPECT_EQ(v.presented_light_level, 3);
    std::vector<uint8_t> frame(320 * 200, 0x55);
    tk1_viewport_3d_present(&v, frame.data(), 320, 1);
    EXPECT_EQ(frame[33 * 320], 0x1A);
    EXPECT_EQ(frame[168 * 320 + 223], 0x1A);
    EXPECT_EQ(frame[32 * 320], 0x55);
    EXPECT_EQ(frame[169 * 320], 0x55);
    EXPECT_EQ(frame[33 * 320 + 224], 0x55);
    EXPECT_EQ(v.presented_light_level, 3);
    tk1_viewport_3d_present(&v, frame.data(), 320, 0);
    EXPECT_EQ(v.presented_light_level, -1);
}

TEST(Tk1Viewport3DDraw, BoxBlitTakesThePicturesOwnSize) {
    Ctx c(kOpen, false);
    // A box from x 200 to the right edge and a 64-wide picture: 24 columns.
    const Pic p = pattern(64, 10);
    const Tk1Viewport3DBitmap bm{p.px.data(), p.w, p.h};
    Tk1Viewport3DFrameBox box{200, 255, 5, 14, 32, 10, 0, 0};
    ASSERT_EQ(tk1_viewport_3d_draw_wall(&c.v, &bm, &box), 1);
    EXPECT_EQ(c.at(200, 5), p.px[0]);
    EXPECT_EQ(c.at(223, 14), p.px[9 * 64 + 23]);
    EXPECT_EQ(c.at(199, 5), 0x77);
    const Tk1Viewport3DWallBlitClip clip = tk1_viewport_3d_resolve_wall_blit_clip_gate(&box, 64, 10);
    EXPECT_EQ(clip.width, 24);
    EXPECT_EQ(clip.height, 10);
    EXPECT_STREQ(clip.citation, "DUNVIEW:3053-3058,3198-3204; COORD:2390-2409; IMAGE3:866-889");

    // Pictures twice the byte width wide fill every wall box exactly: D1L
    // (source x 192) is drawn, D3C gets all of its 76 columns.
    struct Case {
        int32_t square, columns;
    } cases[] = {{TK1_VSQ_D1L, 64}, {TK1_VSQ_D3C, 76}, {TK1_VSQ_D2L, 75}, {TK1_VSQ_D1C, 160}, {TK1_VSQ_D2L2, 38}};
    for (const Case &k : cases) {
        const Tk1Viewport3DFrameBox *f = tk1_viewport_3d_get_wall_frame(k.square);
        ASSERT_NE(f, nullptr);
        const Tk1Viewport3DWallBlitClip g = tk1_viewport_3d_resolve_wall_blit_clip_gate(f, 2 * f->byte_width, f->height);
        EXPECT_EQ(g.drawable, 1) << k.square;
        EXPECT_EQ(g.width, k.columns) << k.square;
        EXPECT_EQ(g.height, f->bottom - f->top + 1) << k.square;
    }
    // Nothing drawable: source x beyond the picture.
    const Tk1Viewport3DWallBlitClip none =
        tk1_viewport_3d_resolve_wall_blit_clip_gate(tk1_viewport_3d_get_wall_frame(TK1_VSQ_D1L), 128, 111);
    EXPECT_EQ(none.drawable, 0);
    EXPECT_EQ(none.width, 0);
}

TEST(Tk1Viewport3DDraw, MirroredOpaqueAndSmallPictures) {
    Ctx c(kOpen, false);
    const Tk1Viewport3DFrameBox *d1c = tk1_viewport_3d_get_wall_frame(TK1_VSQ_D1C);
    Pic p = pattern(256, 111);
    p.px[5] = 10;
    const Tk1Viewport3DBitmap bm{p.px.data(), p.w, p.h};
    ASSERT_EQ(tk1_viewport_3d_draw_wall_parity_mirrored(&c.v, &bm, d1c), 1);
    // Column c reads source column 256 - 1 - 48 - c.
    EXPECT_EQ(c.at(32, 9), p.px[207]);
    EXPECT_EQ(c.at(191, 9), p.px[48]);
    ASSERT_EQ(tk1_viewport_3d_draw_wall_opaque(&c.v, &bm, d1c), 1);
    EXPECT_EQ(c.at(32, 9), p.px[48]);
    // A picture smaller than its box draws only what it holds (and the
    // sanitizer sees every read stay inside it).
    Ctx s(kOpen, false);
    const Pic small = pattern(60, 20);
    const Tk1Viewport3DBitmap sb{small.px.data(), small.w, small.h};
    ASSERT_EQ(tk1_viewport_3d_draw_wall(&s.v, &sb, d1c), 1);
    EXPECT_EQ(s.at(32, 9), small.px[48]);
    EXPECT_EQ(s.at(32 + 11, 9 + 19), small.px[19 * 60 + 59]);
    EXPECT_EQ(s.at(32 + 12, 9), 0x77);
    EXPECT_EQ(s.at(32, 9 + 20), 0x77);
    // The door blit reads the scratch buffer at 2 x byte width.
    Ctx d(kOpen, false);
    std::fill(d.scratch.begin(), d.scratch.end(), 30);
    Tk1Viewport3DFrameBox box{10, 19, 10, 11, 5, 2, 0, 0};
    ASSERT_EQ(tk1_viewport_3d_draw_door(&d.v, &box), 1);
    EXPECT_EQ(d.at(19, 11), 30);
    d.v.scratch_size = 19;
    EXPECT_EQ(tk1_viewport_3d_draw_door(&d.v, &box), 0);
}

TEST(Tk1Viewport3DDraw, FrameWithoutGraphicsClearsTheCeilingAndCallsTheHooksInOrder) {
    gktest::ViewScene scene = kOpen;
    scene.rows[1] = "#.T...#";  // a teleporter at D3L
    Ctx c(scene, false);
    c.draw();
    for (int y = 0; y <= 36; ++y) EXPECT_EQ(c.at(100, y), 0) << y;
    EXPECT_EQ(c.at(100, 37), 0x77);
    EXPECT_EQ(c.at(223, 135), 0x77);
    const std::vector<int32_t> order = {3, 7, 8, 6, 10, 11, 9, -101, -102, -103, -104, 13, 14};
    EXPECT_EQ(c.hooks.squares, order);
    EXPECT_EQ(c.v.redraw_floor_ceiling, 1);
    // The teleporter at D3L is filled with colour 28 (no field graphics).
    Tk1V1FieldPlan plan;
    ASSERT_EQ(tk1_v1_field_render_plan_for_relative_pc34(3, -1, &plan), 1);
    EXPECT_EQ(c.at(plan.x + plan.width / 2, plan.y + plan.height - 1), 28);
}

TEST(Tk1Viewport3DDraw, FloorAndCeilingTakeTheFallbackForAShortCeiling) {
    struct Case {
        int32_t ceiling_h, floor_h;
        bool full;
        bool floor_copied;
    } cases[] = {{39, 97, true, true}, {38, 97, false, true}, {38, 69, false, false}};
    for (const Case &k : cases) {
        Ctx c(kOpen, true);
        c.v.ceiling_graphic = 79;
        c.v.floor_graphic = 78;
        c.provider.pics[79] = solid(224, k.ceiling_h, 40);
        c.provider.pics[78] = solid(224, k.floor_h, 41);
        tk1_viewport_3d_draw_floor_ceiling(&c.v);
        EXPECT_EQ(c.v.redraw_floor_ceiling, 0);
        if (k.full) {
            EXPECT_EQ(c.at(5, 38), 40);
            EXPECT_EQ(c.at(5, 39), 41);
            EXPECT_EQ(c.at(5, 135), 41);
            continue;
        }
        EXPECT_EQ(c.at(5, 0), 40);
        EXPECT_EQ(c.at(5, 28), 40);
        EXPECT_EQ(c.at(5, 29), 0);
        EXPECT_EQ(c.at(5, 36), 0);
        EXPECT_EQ(c.at(5, 37), 0x77);
        EXPECT_EQ(c.at(5, 65), 0x77);
        EXPECT_EQ(c.at(5, 66), k.floor_copied ? 41 : 0x77) << k.floor_h;
        EXPECT_EQ(c.at(5, 135), k.floor_copied ? 41 : 0x77);
    }
}

TEST(Tk1Viewport3DDraw, DoorFrontAtD3RNotifiesAndAtD3LDoesNot) {
    // Facing north from (3, 4): D3L is (2, 1), D3R (4, 1).
    struct Case {
        const char *row;
        int32_t expected_x;
        bool notified;
    } cases[] = {{"#...D.#", 4, true}, {"#.D...#", 2, false}};
    for (const Case &k : cases) {
        gktest::ViewScene scene = kOpen;
        scene.rows[1] = k.row;
        Ctx c(scene, true);
        c.provider.pics[90] = pattern(48, 48);
        c.draw();
        if (k.notified) {
            ASSERT_EQ(c.hooks.doors.size(), 1u);
            EXPECT_EQ(c.hooks.doors[0], (std::vector<int32_t>{k.expected_x, 1, 0}));
        } else {
            EXPECT_TRUE(c.hooks.doors.empty());
        }
        // The frame was drawn either way: G0164 (left) or G0165 mirrored.
        const int32_t x = k.notified ? 223 : 0;
        EXPECT_EQ(c.at(x, 28), c.provider.pics[90].px[0]);
    }
}

TEST(Tk1Viewport3DDraw, ThievesEyeFrameOverlaysTheHole) {
    gktest::ViewScene scene = kOpen;
    Ctx c(scene, true);
    c.elements[(size_t)4 * 7 + 3] = TK1_VIEW_ELEMENT_DOOR_SIDE;
    c.v.thieves_eye_count = 1;
    // Graphic 86 wider than 32: its first 32 columns are used, row by row.
    Pic frame = pattern(40, 123);
    Pic hole = solid(64, 95, 9);
    hole.px[32] = 50;             // row 0, column 32
    hole.px[94 * 64 + 63] = 51;   // row 94, column 63
    c.provider.pics[86] = frame;
    c.provider.pics[41] = hole;
    c.draw();
    // G0172 is at (96, 0).
    EXPECT_EQ(c.at(96, 0), frame.px[0]);
    EXPECT_EQ(c.at(96, 1), frame.px[40]);  // row 1 starts at the picture's stride
    EXPECT_EQ(c.at(96, 19), 50);
    EXPECT_EQ(c.at(127, 113), 51);
    EXPECT_EQ(c.at(97, 19), frame.px[19 * 40 + 1]);  // colour 9 of the hole left out
    // A 63-wide hole: the composition is skipped and nothing is drawn there.
    Ctx n(scene, true);
    n.elements[(size_t)4 * 7 + 3] = TK1_VIEW_ELEMENT_DOOR_SIDE;
    n.v.thieves_eye_count = 1;
    n.provider.pics[86] = frame;
    n.provider.pics[41] = solid(63, 95, 50);
    n.draw();
    EXPECT_EQ(n.at(96, 50), 0x77);
    EXPECT_EQ(n.at(127, 113), 0x77);
}

int AllowField(void *, int32_t *, int32_t *) { return 1; }

TEST(Tk1Viewport3DDraw, FieldsFollowTheSourceOnlyFlagAndThePhaseHook) {
    gktest::ViewScene scene = kOpen;
    scene.rows[1] = "#.T...#";
    Tk1V1FieldPlan plan;
    ASSERT_EQ(tk1_v1_field_render_plan_for_relative_pc34(3, -1, &plan), 1);
    auto drawn_pixels = [&](const Ctx &c) {
        int n = 0;
        for (int y = plan.y; y < plan.y + plan.height; ++y)
            for (int x = plan.x; x < plan.x + plan.width; ++x)
                if (x >= 0 && x < 224 && y >= 0 && y < 136 && y > 36 && c.at(x, y) != 0x77) ++n;
        return n;
    };
    auto with_graphics = [](Ctx &c) {
        c.provider.pics[76] = pattern(64, 64);
        for (int g = 70; g <= 75; ++g) c.provider.pics[g] = solid(64, 64, 1);
    };
    {
        Ctx c(scene, true);
        with_graphics(c);
        c.v.source_only = 1;
        c.draw();
        EXPECT_EQ(drawn_pixels(c), 0);
    }
    {
        Ctx c(scene, true);
        with_graphics(c);
        c.v.source_only = 1;
        c.v.field_phase = AllowField;
        c.draw();
        EXPECT_GT(drawn_pixels(c), 0);
    }
    {
        Ctx c(scene, true);
        c.v.source_only = 1;
        c.v.field_phase = AllowField;
        c.draw();
        EXPECT_EQ(drawn_pixels(c), 0);
    }
}

TEST(Tk1Viewport3DDraw, WallsAndCentreDoorsOfAFrame) {
    // D1C wall in front; D2 squares open; the wall is mirrored at odd parity.
    gktest::ViewScene scene{{"#######", "#.....#", "#.....#", "###.###", "#.....#", "#######"}, 3, 4, 0};
    scene.rows[3] = "#######";
    Ctx c(scene, true);
    c.provider.pics[93 + 4] = pattern(256, 111);
    c.draw();  // parity (0 + 3 + 4) & 1 = 1: mirrored
    EXPECT_EQ(c.v.wall_parity, 1);
    EXPECT_EQ(c.at(32, 9), c.provider.pics[97].px[207]);
    scene.party_x = 2;
    scene.rows[3] = "#######";
    Ctx e(scene, true);
    e.provider.pics[97] = pattern(256, 111);
    e.draw();
    EXPECT_EQ(e.v.wall_parity, 0);
    EXPECT_EQ(e.at(32, 9), e.provider.pics[97].px[48]);

    // A door at D1C: graphics 91 and 87 through G0177, G0170 and G0171
    // (mirrored), then a notification with code 3.
    gktest::ViewScene door = kOpen;
    door.rows[3] = "#..D..#";
    Ctx d(door, true);
    d.provider.pics[91] = pattern(128, 4);
    d.provider.pics[87] = pattern(32, 94);
    d.draw();
    ASSERT_EQ(d.hooks.doors.size(), 1u);
    EXPECT_EQ(d.hooks.doors[0], (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(d.at(100, 14), d.provider.pics[91].px[52]);
    EXPECT_EQ(d.at(43, 14), d.provider.pics[87].px[0]);
    EXPECT_EQ(d.at(180, 14), d.provider.pics[87].px[0]);  // G0171 mirrored: its last column reads column 0
}

TEST(Tk1Viewport3DDraw, ScaledOrnamentBlitIsComputedIn64Bits) {
    const int32_t sw = 32768;
    std::vector<uint8_t> source((size_t)sw);
    for (int32_t i = 0; i < sw; ++i) source[(size_t)i] = (uint8_t)(i * 7 + i / 256);
    std::vector<uint8_t> target((size_t)sw, 0);
    const int32_t n = tk1_v1_viewport_3d_blit_wall_ornament_pc34(target.data(), sw, 1, sw, 0, 0, sw, 1, source.data(),
                                                                 sw, 1, sw, 0, 0, 1024, 1024, -1, 1, nullptr);
    ASSERT_EQ(n, sw);
    const int64_t scaled = (1024LL * sw + 512) / 32;
    for (int32_t j = 0; j < sw; j += 97) {
        const int64_t col = (int64_t)sw * (scaled - 1 - j) / scaled;
        ASSERT_EQ(target[(size_t)j], source[(size_t)col]) << j;
    }
    // Refusals: a scale of 1025, a stride below the width, a source point
    // outside the source.
    EXPECT_EQ(tk1_v1_viewport_3d_blit_wall_ornament_pc34(target.data(), 8, 1, 8, 0, 0, 8, 1, source.data(), 8, 1, 8, 0,
                                                         0, 1025, 32, -1, 0, nullptr),
              0);
    EXPECT_EQ(tk1_v1_viewport_3d_blit_wall_ornament_pc34(target.data(), 8, 1, 8, 0, 0, 8, 1, source.data(), 8, 1, 7, 0,
                                                         0, 32, 32, -1, 0, nullptr),
              0);
    EXPECT_EQ(tk1_v1_viewport_3d_blit_wall_ornament_pc34(target.data(), 8, 1, 8, 0, 0, 8, 1, source.data(), 8, 1, 8, 8,
                                                         0, 32, 32, -1, 0, nullptr),
              0);
    // Scale 16 halves: 8 source columns give 4, reading 0, 2, 4, 6, with the
    // remap applied and a negative destination x skipping columns.
    const uint8_t remap[16] = {0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[4] = {0, 0, 0, 0};
    EXPECT_EQ(tk1_v1_viewport_3d_blit_wall_ornament_pc34(out, 4, 1, 4, -1, 0, 4, 1, src, 8, 1, 8, 0, 0, 16, 32, -1, 0,
                                                         remap),
              3);
    EXPECT_EQ(out[0], remap[3]);
    EXPECT_EQ(out[2], remap[7]);
    EXPECT_EQ(out[3], 0);
}

TEST(Tk1Viewport3DDraw, DoorButtonAndParityFlip) {
    std::vector<uint8_t> target(224 * 136, 0);
    const Pic button = pattern(32, 8);
    Tk1Viewport3DDoorButtonBitmap entries[4] = {};
    entries[2] = {{200, 230, 130, 140, 8, 8, 2, 1}, button.px.data(), 32, 8};
    EXPECT_EQ(tk1_v1_viewport_draw_door_button_pc34(target.data(), 224, 136, 224, 1, 2, entries, 4), 24 * 6);
    EXPECT_EQ(target[130 * 224 + 200], button.px[32 + 2]);
    EXPECT_EQ(tk1_v1_viewport_draw_door_button_pc34(target.data(), 224, 136, 224, 1, 1, entries, 4), 0);
    EXPECT_EQ(tk1_v1_viewport_draw_door_button_pc34(target.data(), 224, 136, 224, 2, 0, entries, 4), 0);

    std::vector<uint8_t> rows(224 * 136);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = (uint8_t)(i % 224);
    std::vector<uint8_t> scratch(224 * 97);
    ASSERT_EQ(tk1_viewport_3d_flip_floor_ceiling_for_parity(rows.data(), scratch.data(), (int32_t)scratch.size(), 39,
                                                            97, 39, 1),
              1);
    EXPECT_EQ(rows[38 * 224], 0);
    EXPECT_EQ(rows[39 * 224], 223);
    EXPECT_EQ(rows[135 * 224 + 223], 0);
    ASSERT_EQ(tk1_viewport_3d_flip_floor_ceiling_for_parity(rows.data(), scratch.data(), (int32_t)scratch.size(), 0,
                                                            97, 39, 0),
              1);
    EXPECT_EQ(rows[0], 223);
    EXPECT_EQ(rows[39 * 224], 223);
    EXPECT_EQ(tk1_viewport_3d_flip_floor_ceiling_for_parity(rows.data(), scratch.data(), 224 * 96, 39, 97, 39, 1), 0);
    EXPECT_EQ(tk1_viewport_3d_flip_floor_ceiling_for_parity(rows.data(), scratch.data(), 224 * 97, 40, 97, 39, 1), 0);
    EXPECT_EQ(tk1_viewport_3d_flip_floor_ceiling_for_parity(rows.data(), scratch.data(), 224 * 97, 0, 0, 39, 0), 0);
}

TEST(Tk1Viewport3DDraw, PcPresentKeepsTheLightCacheAndReceipt) {
    std::vector<uint8_t> view(224 * 136, 0x4A);
    std::vector<uint8_t> frame(320 * 200, 0);
    int32_t cache = -1;
    Tk1Viewport3DPresentReceipt r;
    ASSERT_EQ(tk1_viewport_3d_present_pc34(view.data(), 224, frame.data(), 320, 200, 320, 1, 4, 0, 0, 10, 20, &cache, &r),
              1);
    EXPECT_EQ(frame[33 * 320], 0x1A);
    EXPECT_EQ(cache, 4);
    EXPECT_EQ(r.palette_action, 1);
    EXPECT_EQ(r.pointer_outside, 0);
    EXPECT_EQ(r.pointer_inside[0], 1);
    EXPECT_EQ(r.cache_after, 4);
    EXPECT_EQ(r.view_y, 33);
    EXPECT_EQ(r.view_width, 224);
    ASSERT_EQ(tk1_viewport_3d_present_pc34(view.data(), 224, frame.data(), 320, 200, 320, 1, 4, 0, 0, 230, 20, &cache, &r),
              1);
    EXPECT_EQ(r.palette_action, 0);
    EXPECT_EQ(r.pointer_outside, 1);
    ASSERT_EQ(tk1_viewport_3d_present_pc34(view.data(), 224, frame.data(), 320, 200, 320, 0, 4, 7, 7, 0, 0, &cache, &r),
              1);
    EXPECT_EQ(r.palette_action, 3);
    EXPECT_EQ(cache, -1);
    EXPECT_EQ(tk1_viewport_3d_present_pc34(view.data(), 224, frame.data(), 320, 199, 320, 0, 4, 7, 8, 0, 0, &cache, &r),
              0);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.light_level, 4);
    EXPECT_EQ(r.cache_after, -1);
    EXPECT_EQ(r.view_height, 136);
}

}  // namespace

namespace {

struct OrnamentHooks {
    int32_t primary = -1, fallback = -1, alcove_slot = 0;
    int placement_answer = -1;  // -1: no placement hook
    std::vector<int32_t> positions;
    static int32_t wall(void *user, int32_t, int32_t, int32_t position, int32_t *slot) {
        auto *self = static_cast<OrnamentHooks *>(user);
        self->positions.push_back(position);
        *slot = self->alcove_slot;
        return self->primary;
    }
    static int32_t back(void *user, int32_t, int32_t) { return static_cast<OrnamentHooks *>(user)->fallback; }
    static int place(void *user, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t *sx, int32_t *sy, int32_t *xs, int32_t *ys, int32_t *x, int32_t *y) {
        *sx = 2, *sy = 1, *xs = 32, *ys = 32, *x = 5, *y = 6;
        return static_cast<OrnamentHooks *>(user)->placement_answer;
    }
    void install(Tk1Viewport3D &v) {
        v.wall_ornament = wall;
        v.wall_ornament_user = this;
        v.wall_ornament_fallback = back;
        v.wall_ornament_fallback_user = this;
        if (placement_answer >= 0) {
            v.wall_ornament_placement = place;
            v.wall_ornament_placement_user = this;
        }
    }
};

}  // namespace

// The wall ornament of a drawn wall: asked of the hook by view wall
// position, the fallback hook when it answers none, drawn at the render
// plan's place (D1C front: plan position 12, native size; D1R: plan
// position 11, mirrored) or where the placement hook puts it.
TEST(Tk1Viewport3DDraw, WallOrnamentsOfTheFrame) {
    Tk1V1WallOrnamentRenderPlan front, side;
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(0, 12, 136, &front), 1);
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(0, 11, 136, &side), 1);
    ASSERT_EQ(front.material.graphic, 260);
    ASSERT_EQ(side.material.graphic, 259);
    ASSERT_EQ(side.material.mirrored, 1);
    struct Case {
        const char *name;
        int32_t primary, fallback;
        int placement;
        bool drawn;
    } cases[] = {
        {"no ornament", -1, -1, -1, false},
        {"hook", 0, -1, -1, true},
        {"fallback", -1, 0, -1, true},
        {"placement refuses", 0, -1, 0, false},
        {"placement moves it", 0, -1, 1, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        gktest::ViewScene scene = kOpen;
        scene.rows[3] = "####.##";  // D1C wall at (3, 3), D1R open
        Ctx c(scene, true);
        OrnamentHooks h;
        h.primary = k.primary;
        h.fallback = k.fallback;
        h.placement_answer = k.placement;
        h.install(c.v);
        c.provider.pics[260] = pattern(front.width, front.height);
        c.draw();
        EXPECT_NE(std::find(h.positions.begin(), h.positions.end(), 14), h.positions.end());
        const Pic &pic = c.provider.pics[260];
        if (k.placement == 1) {
            EXPECT_EQ(c.at(5, 6), pic.px[(size_t)1 * pic.w + 2]);
            continue;
        }
        const uint8_t corner = c.at(front.x, front.y);
        if (k.drawn) EXPECT_EQ(corner, pic.px[0]);
        else EXPECT_NE(corner, pic.px[0]);
    }
    // D1R: a side view, mirrored.
    gktest::ViewScene scene = kOpen;
    scene.rows[3] = "#...#.#";  // D1R wall at (4, 3)
    scene.party_x = 3;
    Ctx c(scene, true);
    OrnamentHooks h;
    h.primary = 0;
    h.install(c.v);
    c.provider.pics[259] = pattern(side.width, side.height);
    c.draw();
    EXPECT_NE(std::find(h.positions.begin(), h.positions.end(), 13), h.positions.end());
    EXPECT_EQ(c.at(side.x, side.y), c.provider.pics[259].px[(size_t)side.width - 1]);
}

// An alcove slot limits the ornament's height to the alcove's height; a
// limit below 1 draws nothing.
TEST(Tk1Viewport3DDraw, AlcoveSlotLimitsTheOrnamentsHeight) {
    gktest::ViewScene scene = kOpen;
    scene.rows[3] = "#######";
    Tk1V1WallOrnamentRenderPlan full;
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(0, 12, 136, &full), 1);
    const int32_t limit = tk1_v1_g0204_get_pc34(1 + 3 * 4 - 1);
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, full.height);
    Ctx c(scene, true);
    OrnamentHooks h;
    h.primary = 0;
    h.alcove_slot = 1;
    h.install(c.v);
    c.provider.pics[260] = pattern(full.width, full.height);
    c.draw();
    const Pic &pic = c.provider.pics[260];
    EXPECT_EQ(c.at(full.x, full.y + limit - 1), pic.px[(size_t)(limit - 1) * pic.w]);
    EXPECT_NE(c.at(full.x, full.y + limit), pic.px[(size_t)limit * pic.w]);
}

// A door front at D3L2 or D3R2 is the provider's picture when it covers the
// pair's rectangle (16x49 at x 0 or 208, y 25), else the context's 4-bit
// door bitmap expanded row by row; colour 10 is left out either way.
TEST(Tk1Viewport3DDraw, FarDoorFrontsFromThePictureOrThePackedBitmap) {
    // Facing north from (3, 4): D3L2 is (1, 1), D3R2 (5, 1).
    gktest::ViewScene scene = kOpen;
    scene.rows[1] = "#D...D#";
    std::vector<uint8_t> packed((size_t)8 * 49);
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = (uint8_t)((i % 16) << 4 | 10);  // odd columns transparent
    struct Case {
        int32_t side;
        bool picture;
        int32_t bitmap_width;
        bool drawn;
    } cases[] = {{0, true, 0, true}, {1, true, 0, true}, {0, false, 16, true}, {1, false, 15, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.side * 10 + k.picture);
        Ctx c(scene, true);
        c.v.door_front_graphic[k.side] = 700;
        if (k.picture) c.provider.pics[700] = pattern(16, 49);
        c.v.door_front_bitmap[k.side] = packed.data();
        c.v.door_front_width[k.side] = (int16_t)k.bitmap_width;
        c.v.door_front_height[k.side] = 49;
        const int32_t x = k.side ? 5 : 1;
        EXPECT_EQ(tk1_viewport_3d_draw_rqz_back_wall(&c.v, k.side ? TK1_VSQ_D3R2 : TK1_VSQ_D3L2, 0, x, 1), k.drawn);
        const int32_t left = k.side ? 208 : 0;
        if (!k.drawn) {
            EXPECT_EQ(c.at(left, 25), 0x77);
            continue;
        }
        if (k.picture) {
            EXPECT_EQ(c.at(left, 25), c.provider.pics[700].px[0]);
            EXPECT_EQ(c.at(left + 15, 73), c.provider.pics[700].px[(size_t)48 * 16 + 15]);
        } else {
            EXPECT_EQ(c.at(left + 2, 26), packed[8 + 1] >> 4);
            EXPECT_EQ(c.at(left + 3, 26), 0x77);
        }
        EXPECT_EQ(c.at(left, 24), 0x77);
        EXPECT_EQ(c.at(left, 74), 0x77);
        EXPECT_EQ(c.v.back_wall_note.door_front_rect[2], 16);
    }
}

// The walls beside the party are drawn only while a built-in block is set,
// and then only where the square beside the party is a wall: an open square
// on the left stays clear while the wall on the right is drawn.
TEST(Tk1Viewport3DDraw, WallsBesideThePartyOnlyWhereTheSquareIsAWall) {
    const gktest::ViewScene scene{{"######", "#....#", "#....#", "#..#.#", "#....#", "######"}, 2, 3, 0};
    for (const bool block_set : {false, true}) {
        SCOPED_TRACE(block_set ? "block set" : "no block");
        std::vector<uint8_t> block((size_t)65 * 224 * 136, 10);
        tk1_viewport_3d_set_wall_frame_bitmaps(block_set ? block.data() : nullptr);
        Ctx c(scene, true);
        for (int32_t slot = 0; slot < TK1_VIEWPORT_WALL_SLOTS; ++slot)
            c.provider.pics[TK1_VIEWPORT_WALLSET_GRAPHIC_BASE + slot] = solid(64, 136, 200);
        c.draw();
        tk1_viewport_3d_set_wall_frame_bitmaps(nullptr);
        // Row 125 lies below every farther wall's frame: only D0L and D0R reach it.
        EXPECT_EQ(c.at(16, 125), 0x77);
        EXPECT_EQ(c.at(208, 125), block_set ? 200 : 0x77);
    }
}

namespace {

// A back wall's record of what its element draws, and, in the asset form,
// whether its pictures are there; the drawing of D3L2/D3R2 notes the asset
// form's floor-ornament and door-front fields.
TEST(Tk1Viewport3DDraw, BackWallReceiptsTellTheStepsAndTheirPictures) {
    struct Case {
        const char *name;
        int32_t square, element;
        int result;
        uint16_t order;
        int door, wall_returns, field;
    };
    const Case cases[] = {
        {"D3L2 wall", TK1_VSQ_D3L2, TK1_VIEW_ELEMENT_WALL, 1, 0x3421, 0, 1, 0},
        {"D3R2 teleporter", TK1_VSQ_D3R2, TK1_VIEW_ELEMENT_TELEPORTER, 1, 0x4312, 0, 0, 1},
        {"D3R2 corridor", TK1_VSQ_D3R2, TK1_VIEW_ELEMENT_CORRIDOR, 1, 0x4312, 0, 0, 0},
        {"D3L2 door front", TK1_VSQ_D3L2, TK1_VIEW_ELEMENT_DOOR_FRONT, 1, 0, 1, 0, 0},
        {"D2L2 has no thing pass", TK1_VSQ_D2L2, TK1_VIEW_ELEMENT_CORRIDOR, 1, 0, 0, 0, 0},
        {"D1C has no floor-field order", TK1_VSQ_D1C, TK1_VIEW_ELEMENT_CORRIDOR, 0, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Tk1Viewport3DBackWallReceipt r;
        ASSERT_EQ(tk1_viewport_3d_build_d3_back_wall_runtime_receipt(k.square, k.element, &r), k.result);
        EXPECT_EQ(r.valid, k.result);
        if (!k.result) continue;
        EXPECT_EQ(r.order, k.order);
        EXPECT_EQ(r.door, k.door);
        EXPECT_EQ(r.wall_returns, k.wall_returns);
        EXPECT_EQ(r.field, k.field);
        if (k.door) {
            EXPECT_EQ(r.door_pass1_order, 0x0218);
            EXPECT_EQ(r.door_pass2_order, 0x0349);
        }
    }

    // The asset form of a D3R2 door front: the floor ornament's zone (that
    // of the D3 right side) and whether each picture covers what it must.
    Ctx c(kOpen, true);
    c.v.square_graphics[19] = 600;
    c.v.door_front_graphic[1] = 700;
    Tk1V1FloorOrnamentPlan zone;
    ASSERT_EQ(tk1_v1_floor_ornament_source_zone_pc34(3, 1, &zone), 1);
    c.provider.pics[600] = pattern(zone.width, zone.height);
    c.provider.pics[700] = pattern(15, 49);  // one column short of the pair
    std::vector<uint8_t> packed((size_t)8 * 49, 0x11);
    c.v.door_front_bitmap[1] = packed.data();
    c.v.door_front_width[1] = 16;
    c.v.door_front_height[1] = 49;
    Tk1Viewport3DBackWallReceipt a;
    ASSERT_EQ(tk1_viewport_3d_build_d3_back_wall_runtime_asset_receipt(&c.v, TK1_VSQ_D3R2,
                                                                       TK1_VIEW_ELEMENT_DOOR_FRONT, &a),
              1);
    EXPECT_EQ(a.floor_ornament_graphic, 600);
    EXPECT_EQ(a.floor_ornament_zone[0], zone.x);
    EXPECT_EQ(a.floor_ornament_zone[2], zone.width);
    EXPECT_EQ(a.floor_ornament_covered, 1);
    EXPECT_EQ(a.door_front_graphic, 700);
    EXPECT_EQ(a.door_front_rect[0], 208);
    EXPECT_EQ(a.door_front_rect[2], 16);
    EXPECT_EQ(a.door_front_graphic_covers, 0);
    EXPECT_EQ(a.door_front_bitmap_covers, 1);
    EXPECT_EQ(a.door_front_scratch_fits, 1);
    // The D3L square beside it names its floor ornament when its record
    // asks for one, as a corridor's does.
    c.v.square_graphics[20] = 601;
    ASSERT_EQ(tk1_viewport_3d_build_d3_back_wall_runtime_asset_receipt(&c.v, TK1_VSQ_D3L,
                                                                       TK1_VIEW_ELEMENT_CORRIDOR, &a),
              1);
    EXPECT_EQ(a.floor_ornament_graphic, 601);
    EXPECT_EQ(a.floor_ornament_covered, 0);  // no picture 601
    EXPECT_EQ(a.door_front_graphic, -1);

    // Drawing the D3R2 door front notes the same fields; a later wall there
    // leaves no door-front note behind.
    gktest::ViewScene doors = kOpen;
    doors.rows[1] = "#D...D#";
    Ctx e(doors, true);
    e.v.square_graphics[19] = 600;
    e.v.door_front_graphic[1] = 700;
    e.provider.pics[600] = pattern(zone.width, zone.height);
    e.provider.pics[700] = pattern(15, 49);
    e.v.door_front_bitmap[1] = packed.data();
    e.v.door_front_width[1] = 16;
    e.v.door_front_height[1] = 49;
    EXPECT_EQ(tk1_viewport_3d_draw_rqz_back_wall(&e.v, TK1_VSQ_D3R2, 0, 5, 1), 1);
    EXPECT_EQ(e.v.back_wall_note.floor_ornament_graphic, 600);
    EXPECT_EQ(e.v.back_wall_note.floor_ornament_covered, 1);
    EXPECT_EQ(e.v.back_wall_note.door_front_graphic, 700);
    EXPECT_EQ(e.v.back_wall_note.door_front_graphic_covers, 0);
    EXPECT_EQ(e.v.back_wall_note.door_front_bitmap_covers, 1);
    e.elements[(size_t)1 * 7 + 5] = TK1_VIEW_ELEMENT_WALL;
    tk1_viewport_3d_draw_rqz_back_wall(&e.v, TK1_VSQ_D3R2, 0, 5, 1);
    EXPECT_EQ(e.v.back_wall_note.door_front_graphic, -1);
    EXPECT_EQ(e.v.back_wall_note.door_front_rect[2], 0);
}

}  // namespace

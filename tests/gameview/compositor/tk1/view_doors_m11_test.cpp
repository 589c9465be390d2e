// Doors, pits, stairs, ceiling pits and fields of title A's dungeon view:
// a closed door seen head-on through the whole view (a golden checked
// against the test's painter), the door buttons behind a closed door, the
// door composite with its ornament and overlays, the generator draws of
// animated doors and fields, and where the floor features land.
#include "gameview/compositor/tk1/view_doors_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/world/tk1_random.h"
#include "support/view_painter.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

const std::vector<std::string> &kRoom = gktest::kViewRoom;
// The party stands at (4, 6) facing north: D1C is (4, 5), D2C (4, 4), D3C
// (4, 3); lane -1 is x 3.
constexpr int kPartyX = 4, kPartyY = 6;

// A picture that is never colour 9 or 10 and differs from its mirror
// images; `seed` tells pictures apart.
std::vector<uint8_t> pattern(int w, int h, int seed) {
    static const uint8_t kInk[13] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15};
    std::vector<uint8_t> px((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)y * (size_t)w + (size_t)x] = kInk[(x * 3 + y * 7 + seed + x * y) % 13];
    return px;
}
std::vector<uint8_t> solid(int w, int h, uint8_t v) { return std::vector<uint8_t>((size_t)w * (size_t)h, v); }

// Sets a square byte of map 0; the thing bit (0x10) stays as the square's
// list has it.
void set_byte(gktest::SceneGameView &v, int x, int y, uint8_t byte) {
    Tk1MapSquares &s = v->world.dungeon_header->map_squares[0];
    uint8_t &b = s.bytes[(size_t)x * (size_t)v->world.dungeon_header->maps[0].height + (size_t)y];
    b = (uint8_t)((byte & ~0x10) | (b & 0x10));
}

std::vector<M11ViewportCell> sampled(gktest::SceneGameView &v) {
    std::vector<M11ViewportCell> cells(9);
    for (int d = 1; d <= 3; ++d)
        for (int lane = -1; lane <= 1; ++lane) {
            M11ViewportCell &c = cells[(size_t)((d - 1) * 3 + lane + 1)];
            std::memset(&c, 0, sizeof c);
            EXPECT_EQ(m11_sample_viewport_cell(v.get(), d, lane, &c), 1);
        }
    return cells;
}

// The frame as the view presents it: colours 16-31 inside the view.
std::vector<uint8_t> presented(std::vector<uint8_t> frame) {
    for (int y = 33; y <= 168; ++y)
        for (int x = 0; x < 224; ++x) frame[(size_t)y * 320 + (size_t)x] = (uint8_t)(16 + (frame[(size_t)y * 320 + (size_t)x] & 15));
    return frame;
}

// Pixels that differ between two frames, and their bounding box.
struct Change {
    int count = 0;
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
};
Change changes(const std::vector<uint8_t> &before, const std::vector<uint8_t> &after) {
    Change c;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (before[(size_t)y * 320 + (size_t)x] != after[(size_t)y * 320 + (size_t)x]) {
                ++c.count;
                c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y);
                c.x1 = std::max(c.x1, x), c.y1 = std::max(c.y1, y);
            }
    return c;
}

bool region_is(const std::vector<uint8_t> &fb, int x, int y, int w, int h, const std::vector<uint8_t> &px) {
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (fb[(size_t)(y + r) * 320 + (size_t)(x + c)] != px[(size_t)r * (size_t)w + (size_t)c]) return false;
    return true;
}

uint32_t after_draws(uint32_t state, std::initializer_list<int> ranges) {
    for (int n : ranges) F0732_COMBAT_RngRandom_Compat(&state, n);
    return state;
}

}  // namespace

// A closed door two squares ahead in an open room, door set 0, with a
// button: the frame top, the two posts, the button and the panel over the
// floor and ceiling, in the schedule's order.
TEST(ViewDoors, GoldenClosedDoorAtD2C) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[4][4] = 'D';
    scene.door.button = true;
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    // The frame top and the button at sizes that show them whole.
    const std::vector<uint8_t> top = pattern(70, 3, 1), button = pattern(12, 6, 2), panel = pattern(64, 61, 3);
    ASSERT_TRUE(v.install(92, 70, 3, top));
    ASSERT_TRUE(v.install(315, 12, 6, button));
    ASSERT_TRUE(v.install(247, 64, 61, panel));
    // Bit 3 of the door square turns the door across the party's way.
    set_byte(v, 4, 4, (uint8_t)(TK1_ELEMENT_DOOR << 5 | 0x08 | 4));

    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    {
        gktest::SavedGenerator saved(v);
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
    }
    M11Tk1F0128SchedulerReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r), 1);
    EXPECT_EQ(r.door_frames, 1u);
    EXPECT_EQ(r.door_buttons, 1u);
    EXPECT_EQ(r.doors, 1u);

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    painter.copy({70, 3, top}, 0, 0, 70, 3, 77, 54, false, 10);
    const gktest::PainterPicture post = gktest::painter_pc_picture(88);
    painter.copy(post, 0, 0, 18, 65, 65, 54, false, 10);
    painter.copy(post, 0, 0, 18, 65, 141, 54, false, 10);
    // The button, one source pixel per target pixel, through the D2 remap
    // into colours 16-31.
    static const uint8_t kRemapD2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};
    std::vector<uint8_t> mapped(button.size());
    for (size_t i = 0; i < button.size(); ++i) mapped[i] = (uint8_t)(16 | kRemapD2[button[i] & 15]);
    painter.copy({12, 6, mapped}, 0, 0, 12, 6, 144, 75, false);
    painter.copy({64, 61, panel}, 0, 0, 64, 59, 80, 57, false, 10);
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_TRUE(region_is(v.frame_bytes(), 144, 75, 12, 6, mapped));
    EXPECT_TRUE(gktest::matches_golden("tk1_view/closed-door-d2c", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/closed-door-d2c", expected);
}

// A bashed door two squares ahead with a weapon in each of the square's
// cells: the two behind the door (cells 0 and 1, drawn before it) show
// only through the hole the bashed overlay cuts into the panel (colour 10
// of the overlay), the two before it (cells 2 and 3) are drawn over it.
// The items are solid pictures, so each is its drawn rectangle.
TEST(ViewDoors, GoldenBashedDoorAtD2CWithThingsBeforeAndBehind) {
    std::vector<uint16_t> placed;
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[4][4] = 'D';
    scene.door.button = true;  // a bashed door shows no button
    scene.things = [&placed](gktest::DungeonBuilder &b) {
        for (int cell = 0; cell < 4; ++cell) placed.push_back(b.place(b.add_weapon({.type = 0}), 0, 4, 4, cell));
    };
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const std::vector<uint8_t> top = pattern(70, 3, 1), button = pattern(12, 6, 2), panel = pattern(64, 61, 3);
    ASSERT_TRUE(v.install(92, 70, 3, top));
    ASSERT_TRUE(v.install(315, 12, 6, button));
    ASSERT_TRUE(v.install(247, 64, 61, panel));
    // The overlay keeps the panel (colour 9) but for a hole (colour 10) in
    // its lower right part, where the weapon of cell 1 lies behind.
    std::vector<uint8_t> bashed = solid(96, 88, 9);
    for (int y = 56; y < 88; ++y)
        for (int x = 48; x < 96; ++x) bashed[(size_t)y * 96 + (size_t)x] = 10;
    ASSERT_TRUE(v.install(439, 96, 88, bashed));
    constexpr uint8_t kItem = 4;
    const int32_t item = tk1_item_sprite_index(5, 0);
    ASSERT_GT(item, 0);
    ASSERT_TRUE(v.install(item, 16, 12, solid(16, 12, kItem)));
    set_byte(v, 4, 4, (uint8_t)(TK1_ELEMENT_DOOR << 5 | 0x08 | 5));

    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    {
        gktest::SavedGenerator saved(v);
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
    }
    M11Tk1F0128SchedulerReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r), 1);
    EXPECT_EQ(r.door_things_first, 1u);
    EXPECT_EQ(r.door_frames, 1u);
    // The button step reaches its drawer, which finds the door open.
    EXPECT_EQ(r.door_buttons, 1u);
    EXPECT_EQ(r.doors, 1u);
    EXPECT_EQ(r.walls, 0u);

    // Where the view put each weapon.
    ASSERT_EQ(s_m11_tk1_rendered_pile_target_count, 4);
    const M11Tk1PileTarget *at[4] = {};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            if (s_m11_tk1_rendered_pile_targets[i].thing == placed[(size_t)k]) at[k] = &s_m11_tk1_rendered_pile_targets[i];
    for (int k = 0; k < 4; ++k) ASSERT_NE(at[k], nullptr) << "cell " << k;
    auto paint_item = [](gktest::ViewPainter &p, const M11Tk1PileTarget &t) {
        for (int y = t.top; y < t.top + t.height; ++y)
            for (int x = t.left; x < t.left + t.width; ++x)
                if (x >= 0 && x < 224 && y >= 33 && y <= 168) p.frame()[(size_t)y * 320 + (size_t)x] = kItem;
    };

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    paint_item(painter, *at[0]);
    paint_item(painter, *at[1]);
    painter.copy({70, 3, top}, 0, 0, 70, 3, 77, 54, false, 10);
    const gktest::PainterPicture post = gktest::painter_pc_picture(88);
    painter.copy(post, 0, 0, 18, 65, 65, 54, false, 10);
    painter.copy(post, 0, 0, 18, 65, 141, 54, false, 10);
    // The overlay shrunk to the panel, one source pixel per target pixel
    // taken from the lower-left.
    std::vector<uint8_t> composed = panel;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t o = bashed[(size_t)(y * 88 / 61) * 96 + (size_t)(x * 96 / 64)];
            if (o != 9) composed[(size_t)y * 64 + (size_t)x] = o;
        }
    painter.copy({64, 61, composed}, 0, 0, 64, 59, 80, 57, false, 10);
    paint_item(painter, *at[2]);
    paint_item(painter, *at[3]);
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    // The hole shows something of a weapon behind the door.
    int behind_seen = 0;
    for (int k = 0; k < 2; ++k)
        for (int y = at[k]->top; y < at[k]->top + at[k]->height; ++y)
            for (int x = at[k]->left; x < at[k]->left + at[k]->width; ++x)
                behind_seen += x >= 112 && x < 144 && y >= 96 && y < 116 && v.frame()[y * 320 + x] == 16 + kItem;
    EXPECT_GT(behind_seen, 0);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/bashed-door-d2c-things", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/bashed-door-d2c-things", expected);
}

// Buttons on the centre line: a closed square nearer than the button hides
// it; an open door in front does not.
TEST(ViewDoors, CentreButtonsBehindAClosedSquareAreHidden) {
    struct Case {
        char d1c;
        int depth_index;
        bool drawn;
    };
    const Case cases[] = {
        {'D', 0, true}, {'D', 1, false}, {'D', 2, false}, {'d', 1, true}, {'d', 2, false}, {'.', 2, false},
    };
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[5][4] = k.d1c;
        scene.rows[4][4] = 'D';
        scene.rows[3][4] = k.d1c == '.' ? '.' : 'D';
        scene.door.button = true;
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        const std::vector<M11ViewportCell> cells = sampled(v);
        const std::vector<uint8_t> before = v.frame_bytes();
        const int r = m11_draw_tk1_center_door_buttons(v.get(), v.frame(), 320, 200, cells.data(), k.depth_index);
        const Change c = changes(before, v.frame_bytes());
        EXPECT_EQ(r != 0, k.drawn) << k.d1c << " " << k.depth_index;
        EXPECT_EQ(c.count > 0, k.drawn) << k.d1c << " " << k.depth_index;
    }
    // Without the door's button flag nothing is drawn.
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[4][4] = 'D';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const std::vector<M11ViewportCell> cells = sampled(v);
    EXPECT_EQ(m11_draw_tk1_center_door_buttons(v.get(), v.frame(), 320, 200, cells.data(), 1), 0);
}

// The button of a closed door at D3R fills its 6x4 frame at (199, 74) in
// colours 16-31; an open door, a door without a button or a wall on the
// lane to it shows none.
TEST(ViewDoors, D3RButtonOnlyOfAClosedDoorInSight) {
    struct Case {
        const char *name;
        char d3r;
        bool button;
        char d1r;
        bool drawn;
    };
    const Case cases[] = {
        {"closed", 'D', true, '.', true},      {"open", 'd', true, '.', false},
        {"no button", 'D', false, '.', false}, {"wall on the lane", 'D', true, '#', false},
    };
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[3][5] = k.d3r;
        scene.rows[5][5] = k.d1r;
        scene.door.button = k.button;
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        ASSERT_TRUE(v.install(315, 12, 8, pattern(12, 8, 5)));
        const std::vector<M11ViewportCell> cells = sampled(v);
        const std::vector<uint8_t> before = v.frame_bytes();
        EXPECT_EQ(m11_draw_tk1_d3r_door_button(v.get(), v.frame(), 320, 200, cells.data()) != 0, k.drawn) << k.name;
        const Change c = changes(before, v.frame_bytes());
        if (!k.drawn) {
            EXPECT_EQ(c.count, 0) << k.name;
            continue;
        }
        EXPECT_EQ(c.x0, 199) << k.name;
        EXPECT_EQ(c.x1, 204) << k.name;
        EXPECT_EQ(c.y0, 41 + 33) << k.name;
        EXPECT_EQ(c.y1, 44 + 33) << k.name;
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) EXPECT_EQ(v.frame()[(size_t)y * 320 + (size_t)x] & 0xF0, 16) << x << "," << y;
    }
    // Title B's Amiga graphics hold the button as picture 453.
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[3][5] = 'D';
    scene.door.button = true;
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(v.install(315, 12, 8, std::vector<uint8_t>(96, 4)));
    ASSERT_TRUE(v.install(453, 12, 8, std::vector<uint8_t>(96, 3)));
    const std::vector<M11ViewportCell> cells = sampled(v);
    v->asset_loader.rqz_amiga = 1;
    ASSERT_EQ(m11_draw_tk1_d3r_door_button(v.get(), v.frame(), 320, 200, cells.data()), 1);
    EXPECT_EQ(v.frame()[(41 + 33) * 320 + 199], 16 + 3);
    v->asset_loader.rqz_amiga = 0;
    ASSERT_EQ(m11_draw_tk1_d3r_door_button(v.get(), v.frame(), 320, 200, cells.data()), 1);
    EXPECT_EQ(v.frame()[(41 + 33) * 320 + 199], 16 + 4);
}

// A bashed D1C door with its ornament while the thieves' eye is open: the
// ornament lies on the panel, the eye's hole (colour 10 of picture 440) and
// the bashed overlay (439) over both; colour 9 of an overlay is left out.
TEST(ViewDoors, OrnamentUnderThievesEyeAndBashedOverlays) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[5][4] = 'D';
    scene.door.ornament = 1;
    scene.door_ornaments = {4};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    set_byte(v, 4, 5, (uint8_t)(TK1_ELEMENT_DOOR << 5 | 5));
    v->world.lifecycle.thieves_eye = 1;
    ASSERT_TRUE(v.install(248, 96, 88, solid(96, 88, 1)));
    ASSERT_TRUE(v.install(445, 32, 32, solid(32, 32, 5)));
    std::vector<uint8_t> hole = solid(96, 88, 9), bashed = solid(96, 88, 9);
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 96; ++x) {
            if (x < 40) hole[(size_t)y * 96 + (size_t)x] = 10;
            if (x >= 56 && y < 40) bashed[(size_t)y * 96 + (size_t)x] = 7;
        }
    ASSERT_TRUE(v.install(440, 96, 88, hole));
    ASSERT_TRUE(v.install(439, 96, 88, bashed));
    Tk1V1DoorPanelPlacement whole{0, 0, 0, 88};
    Tk1V1DoorOrnamentRenderPlan orn;
    ASSERT_EQ(tk1_v1_door_ornament_render_plan_pc34(4, 0, &whole, 32, 32, &orn), 1);

    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 200);
    const std::vector<M11ViewportCell> cells = sampled(v);
    EXPECT_EQ(m11_draw_tk1_center_doors(v.get(), v.frame(), 320, 200, 1, 1, cells.data()), 1);
    // The D1C panel: picture rows 0-85 at view (64, 16).
    int ornament_pixels = 0, overlaid_ornament = 0;
    for (int r = 0; r < 86; ++r)
        for (int c = 0; c < 96; ++c) {
            const bool in_ornament =
                c >= orn.dst_x && c < orn.dst_x + orn.width && r >= orn.dst_y && r < orn.dst_y + orn.height;
            uint8_t want = in_ornament ? 5 : 1;
            if (c < 40) want = 200;
            else if (c >= 56 && r < 40) want = 7;
            ornament_pixels += want == 5;
            overlaid_ornament += in_ornament && want != 5;
            ASSERT_EQ(v.frame()[(size_t)(49 + r) * 320 + (size_t)(64 + c)], want) << c << "," << r;
        }
    EXPECT_GT(ornament_pixels, 0);
    EXPECT_GT(overlaid_ornament, 0);
}

// Door set 3 animates a door that is not open: one 0-3 draw from the
// world's generator, which flips the panel; an open door draws nothing and
// takes no value. Other door sets never draw.
TEST(ViewDoors, AnimatedDoorTakesOneDrawWhenNotOpen) {
    struct Case {
        int door_set;
        char door;
        int draws;  // values of 0-3 taken
    };
    const Case cases[] = {{3, 'D', 1}, {3, 'd', 0}, {0, 'D', 0}, {2, 'D', 0}};
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[4][4] = k.door;
        scene.door_sets[0] = k.door_set;
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        const int graphic = 248 + 3 * k.door_set - 1;
        const std::vector<uint8_t> panel = pattern(64, 61, 4);
        ASSERT_TRUE(v.install(graphic, 64, 61, panel));
        v->world.random_state = 12345;
        const std::vector<M11ViewportCell> cells = sampled(v);
        m11_draw_tk1_center_doors(v.get(), v.frame(), 320, 200, 2, 2, cells.data());
        uint32_t expected_state = 12345;
        int flip = 0;
        for (int i = 0; i < k.draws; ++i) flip = F0732_COMBAT_RngRandom_Compat(&expected_state, 4);
        EXPECT_EQ(v->world.random_state, expected_state) << k.door_set << k.door;
        if (k.door != 'D') continue;
        // The panel piece: picture (0, 0) 64x59 at frame (80, 57), read
        // through the flip mask of the whole 64x61 picture.
        for (int r = 0; r < 59; ++r)
            for (int c = 0; c < 64; ++c) {
                const int sx = (flip & 1) ? 63 - c : c, sy = (flip & 2) ? 60 - r : r;
                ASSERT_EQ(v.frame()[(size_t)(57 + r) * 320 + (size_t)(80 + c)], panel[(size_t)sy * 64 + (size_t)sx])
                    << "set " << k.door_set << " flip " << flip << " at " << c << "," << r;
            }
    }
}

// Only the first view of a world tick is the game frame that takes the
// animated door's value from the generator: later views of the same tick
// (the host presenting between ticks) show the same picture and leave the
// generator as they found it, whatever was drawn from it meanwhile; the
// next tick's view takes its own value.
TEST(ViewDoors, OnlyTheFirstViewOfATickTakesGeneratorValues) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[4][4] = 'D';
    scene.door_sets[0] = 3;
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(v.install(248 + 3 * 3 - 1, 64, 61, pattern(64, 61, 4)));
    set_byte(v, 4, 4, (uint8_t)(TK1_ELEMENT_DOOR << 5 | 0x08 | 4));
    v->world.random_state = 12345;
    // A view drawn without a frame is not the tick's game frame.
    m11_draw_viewport(v.get(), nullptr, 320, 200);
    EXPECT_EQ(v->world.random_state, 12345u);
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    const std::vector<uint8_t> game_frame = v.frame_bytes();
    EXPECT_EQ(v->world.random_state, after_draws(12345, {4}));
    // A rule draws from the generator between two presents of the tick.
    F0732_COMBAT_RngRandom_Compat(&v->world.random_state, 16);
    const uint32_t between = v->world.random_state;
    for (int redraw = 0; redraw < 3; ++redraw) {
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        EXPECT_EQ(v->world.random_state, between) << redraw;
        EXPECT_EQ(v.frame_bytes(), game_frame) << redraw;
    }
    ++v->world.tick;
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(v->world.random_state, after_draws(between, {4}));
}

// Side doors: a closed door on D2L is its D2 panel through the side plan;
// behind a wall at D1L (lane not clear) nothing is drawn.
TEST(ViewDoors, SideDoorNeedsAClearLane) {
    for (const bool blocked : {false, true}) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[4][3] = 'D';
        if (blocked) scene.rows[5][3] = '#';
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        ASSERT_TRUE(v.install(247, 64, 61, pattern(64, 61, 5)));
        const std::vector<M11ViewportCell> cells = sampled(v);
        const std::vector<uint8_t> before = v.frame_bytes();
        m11_draw_tk1_side_doors(v.get(), v.frame(), 320, 200, 2, 2, cells.data(), -1);
        const Change c = changes(before, v.frame_bytes());
        if (blocked) {
            EXPECT_EQ(c.count, 0);
            continue;
        }
        // The closed door's panel piece of the D2L plan, at view row + 33.
        Tk1V1SideDoorPlan plan;
        ASSERT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(2, -1, &plan), 1);
        Tk1V1BlitPiece piece[2];
        ASSERT_EQ(tk1_v1_side_door_panel_blits_for_draw_pc34(&plan, 4, 0, piece), 1);
        EXPECT_EQ(c.x0, piece[0].dst_x);
        EXPECT_EQ(c.y0, piece[0].dst_y + 33);
        EXPECT_EQ(c.x1, piece[0].dst_x + piece[0].width - 1);
        EXPECT_EQ(c.y1, piece[0].dst_y + 33 + piece[0].height - 1);
    }
}

// Where pits and stairs land, and which of them draw nothing.
TEST(ViewDoors, PitsAndStairsByPlan) {
    struct Case {
        const char *name;
        int x, y;  // the square
        uint8_t byte;
        int depth, lane;
        int graphic, w, h;  // the picture installed
        int dx, dy;         // where it lands (frame), -1 for nothing
    };
    const uint8_t pit = TK1_ELEMENT_PIT << 5, stairs = TK1_ELEMENT_STAIRS << 5;
    const Case cases[] = {
        {"D1C pit", 4, 5, (uint8_t)(pit | 0x08), 1, 0, 55, 139, 24, 43, 127},
        {"D1C invisible pit", 4, 5, (uint8_t)(pit | 0x0C), 1, 0, 61, 144, 24, 41, 127},
        {"D3C invisible pit", 4, 3, (uint8_t)(pit | 0x0C), 3, 0, 51, 64, 8, -1, -1},
        {"D3C pit", 4, 3, (uint8_t)(pit | 0x08), 3, 0, 51, 64, 8, 79, 98},
        {"closed pit", 4, 5, pit, 1, 0, 55, 139, 24, -1, -1},
        {"D1C up stairs head-on", 4, 5, (uint8_t)(stairs | 0x0C), 1, 0, 113, 160, 100, 32, 42},
        {"D1C down stairs head-on", 4, 5, (uint8_t)(stairs | 0x08), 1, 0, 120, 152, 92, 35, 50},
        {"D1C stairs from the side", 4, 5, (uint8_t)(stairs | 0x04), 1, 0, 113, 160, 100, -1, -1},
    };
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        set_byte(v, k.x, k.y, k.byte);
        const std::vector<uint8_t> px = pattern(k.w, k.h, 6);
        ASSERT_TRUE(v.install(k.graphic, k.w, k.h, px));
        const std::vector<uint8_t> before = v.frame_bytes();
        if ((k.byte >> 5) == TK1_ELEMENT_PIT)
            m11_draw_tk1_floor_pits(v.get(), v.frame(), 320, 200, 1, 3, k.depth, k.lane);
        else
            m11_draw_tk1_stairs(v.get(), v.frame(), 320, 200, 1, 3, k.depth, k.lane);
        const Change c = changes(before, v.frame_bytes());
        if (k.dx < 0) {
            EXPECT_EQ(c.count, 0) << k.name;
            continue;
        }
        EXPECT_EQ(c.count, k.w * k.h) << k.name;
        EXPECT_TRUE(region_is(v.frame_bytes(), k.dx, k.dy, k.w, k.h, px)) << k.name;
    }
}

// The opening of a pit in the ceiling: only when the square above, masked
// with 0xE8, reads 0x48 (an open pit).
TEST(ViewDoors, CeilingPitOnlyUnderAnOpenPit) {
    Tk1V1Rect rect{};
    ASSERT_EQ(tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(0, 66, 866, 0, &rect), 1);
    struct Case {
        char above;
        bool drawn;
    };
    for (const Case &k : {Case{'P', true}, Case{'p', false}, Case{'.', false}, Case{'#', false}}) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.above = kRoom;
        scene.above[5][4] = k.above;
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        const std::vector<uint8_t> px = pattern(rect.width, rect.height, 7);
        ASSERT_TRUE(v.install(66, rect.width, rect.height, px));
        const std::vector<uint8_t> before = v.frame_bytes();
        EXPECT_EQ(m11_draw_tk1_ceiling_pit_at(v.get(), v.frame(), 320, 200, 1, 0) != 0, k.drawn) << k.above;
        const Change c = changes(before, v.frame_bytes());
        if (!k.drawn) {
            EXPECT_EQ(c.count, 0) << k.above;
            continue;
        }
        EXPECT_TRUE(region_is(v.frame_bytes(), rect.x, rect.y + 33, rect.width, rect.height, px));
    }
    // No level above: nothing.
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(m11_draw_tk1_ceiling_pit_at(v.get(), v.frame(), 320, 200, 1, 0), 0);
}

// A visible field draws inside its plan's rectangle and takes two values
// (0-1, then 0-31) from the generator; an invisible one takes none.
TEST(ViewDoors, FieldDrawsInsideItsRectangleWithTwoDraws) {
    for (const bool visible : {true, false}) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[5][4] = 'T';
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        if (!visible) set_byte(v, 4, 5, (uint8_t)(TK1_ELEMENT_TELEPORTER << 5 | 0x08));
        ASSERT_TRUE(v.install(76, 64, 46, pattern(64, 46, 8)));
        v->world.random_state = 777;
        const std::vector<uint8_t> before = v.frame_bytes();
        m11_draw_tk1_teleporter_field_at(v.get(), v.frame(), 320, 200, 1, 0);
        const Change c = changes(before, v.frame_bytes());
        if (!visible) {
            EXPECT_EQ(c.count, 0);
            EXPECT_EQ(v->world.random_state, 777u);
            continue;
        }
        EXPECT_EQ(v->world.random_state, after_draws(777, {2, 32}));
        ASSERT_GT(c.count, 0);
        EXPECT_GE(c.x0, 32);
        EXPECT_GE(c.y0, 42);
        EXPECT_LE(c.x1, 191);
        EXPECT_LE(c.y1, 152);
    }
}

// The door scratch only grows: a smaller request returns the same buffer,
// a larger one a buffer of exactly that size, 0 bytes none.
TEST(ViewDoors, DoorScratchGrowsOnly) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(m11_tk1_door_composite_scratch(v.get(), 0), nullptr);
    uint8_t *a = m11_tk1_door_composite_scratch(v.get(), 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v->door_composite_size, 100);
    EXPECT_EQ(m11_tk1_door_composite_scratch(v.get(), 50), a);
    EXPECT_EQ(v->door_composite_size, 100);
    ASSERT_NE(m11_tk1_door_composite_scratch(v.get(), 8448), nullptr);
    EXPECT_EQ(v->door_composite_size, 8448);
}

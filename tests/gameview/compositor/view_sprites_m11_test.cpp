// Floor items, thrown objects and the composed centre door in title A's
// view, as every edition draws them.
#include "gameview/compositor/view_sprites_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/media009_graphics.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "support/view_scene.h"

namespace {

const gktest::ViewScene kScene{{"#####", "#...#", "#...#", "#####"}, 2, 2, 0};

uint8_t at(gktest::SceneGameView &v, int x, int y) { return v.frame()[(size_t)y * 320 + x]; }

// Pieces before the plan's first flipped one are drawn as they are, the
// others mirrored; a piece that cannot be drawn ends the door with 0 and
// the pieces after it are not drawn.
TEST(M11ViewSprites, CentreDoorFlipsFromItsFirstFlippedPiece) {
    gktest::SceneGameView v(kScene, false);
    const std::vector<uint8_t> a = gktest::media009_pattern(8, 4, 1), b = gktest::media009_pattern(8, 4, 7);
    ASSERT_TRUE(v.install(200, 8, 4, a));
    ASSERT_TRUE(v.install(201, 8, 4, b));
    M11Tk1CenterDoorComposed plan{};
    plan.count = 2;
    plan.pieces[0] = {200, 0, 0, 10, 10, 8, 4};
    plan.pieces[1] = {201, 0, 0, 30, 10, 8, 4};
    plan.flip = 1;
    plan.first_flipped = 1;
    ASSERT_EQ(m11_draw_tk1_center_door_material_receipt(v.get(), v.frame(), 320, 200, &plan), 1);
    EXPECT_EQ(at(v, 10, 43), a[0]);
    EXPECT_EQ(at(v, 30, 43), b[7]);
    EXPECT_EQ(at(v, 37, 46), b[3 * 8]);

    gktest::SceneGameView w(kScene, false);
    ASSERT_TRUE(w.install(201, 8, 4, b));
    plan.count = 3;
    plan.pieces[0] = {201, 0, 0, 10, 10, 8, 4};
    plan.pieces[1] = {202, 0, 0, 30, 10, 8, 4};  // no such picture
    plan.pieces[2] = {201, 0, 0, 50, 10, 8, 4};
    plan.first_flipped = 0;
    EXPECT_EQ(m11_draw_tk1_center_door_material_receipt(w.get(), w.frame(), 320, 200, &plan), 0);
    EXPECT_EQ(at(w, 10, 43), b[7]);
    EXPECT_EQ(at(w, 50, 43), 0);
}

// A thrown object flips on request only when its aspect flips: a picture
// whose left half is colour 1 and right half colour 2 shows 1 on the left
// drawn plainly and 2 on the left mirrored.
TEST(M11ViewSprites, ThrownObjectMirrorsOnRequest) {
    int32_t aspect = -1;
    for (int32_t a = 0; a < TK1_OBJECT_ASPECT_COUNT && aspect < 0; ++a)
        if (tk1_object_aspect_graphic_info(a) & 1) aspect = a;
    ASSERT_GE(aspect, 0);
    const int32_t graphic = tk1_object_aspect_graphic_index(aspect);
    ASSERT_GT(graphic, 497);
    std::vector<uint8_t> halves(24 * 16);
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = (i % 24) < 12 ? 1 : 2;
    auto leftmost = [&](int direction, int *top, int *bottom) {
        gktest::SceneGameView v(kScene, false);
        EXPECT_TRUE(v.install(graphic, 24, 16, halves));
        EXPECT_EQ(m11_draw_thrown_object_projectile_sprite(v.get(), v.frame(), 320, 200, graphic, 0, 1, 0, direction), 1);
        int colour = -1, left = 320;
        *top = 200, *bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t b = at(v, x, y);
                if (!b) continue;
                *top = std::min(*top, y), *bottom = std::max(*bottom, y);
                if (x < left) left = x, colour = b;
            }
        return colour;
    };
    int top = 0, bottom = 0;
    EXPECT_EQ(leftmost(-1, &top, &bottom), 1);
    EXPECT_GE(top, 33);
    EXPECT_LE(bottom, 168);
    EXPECT_EQ(leftmost(1, &top, &bottom), 2);
    gktest::SceneGameView v(kScene, false);
    EXPECT_EQ(m11_draw_thrown_object_projectile_sprite(v.get(), v.frame(), 320, 200, 497, 0, 1, 0, 0), 0);
}

// A floor item drawn at its own size is the picture copied into the plan's
// rectangle; farther away it is shaded through the floor palettes; the
// Atari ST set leaves floor items to its own drawer.
TEST(M11ViewSprites, FloorItemNativeShadedAndNotOnTheAtariSt) {
    const int32_t type = 5, subtype = 0;  // a weapon
    const int32_t graphic = tk1_item_sprite_index(type, subtype);
    ASSERT_GT(graphic, 0);
    const std::vector<uint8_t> px = std::vector<uint8_t>(16 * 12, 1);
    struct Case {
        int depth;
        uint8_t colour;
    } cases[] = {{0, 1}, {3, 12}};  // D3: colour 1 becomes 12
    for (const Case &k : cases) {
        gktest::SceneGameView v(kScene, false);
        ASSERT_TRUE(v.install(graphic, 16, 12, px));
        ASSERT_EQ(m11_draw_item_sprite_material(v.get(), v.frame(), 320, 200, 20, 20, 100, 80, type, subtype, 2,
                                                k.depth, -1, -1, M11_ITEM_RECEIPT_FLOOR << 16),
                  1);
        int count = 0;
        for (uint8_t b : v.frame_bytes())
            if (b) {
                ++count;
                ASSERT_EQ(b, k.colour);
            }
        EXPECT_GT(count, 0);
        if (k.depth == 0) { EXPECT_EQ(count, 16 * 12); }
    }
    gktest::SceneGameView st(kScene, false);
    ASSERT_TRUE(st.use_media009(gktest::Media009Edition::AtariSt, gktest::Media009Item558::standard().bytes()));
    ASSERT_TRUE(st.install(graphic, 16, 12, px));
    EXPECT_EQ(m11_draw_item_sprite_material(st.get(), st.frame(), 320, 200, 20, 20, 100, 80, type, subtype, 2, 0, -1,
                                            -1, 0),
              0);
}

}  // namespace

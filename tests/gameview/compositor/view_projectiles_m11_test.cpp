// Flying things in the dungeon view: the upside-down scaled blit, magic
// projectiles drawn only from their own pictures, and a live projectile of
// the world shown by the running view, and thrown objects listed with the
// picture of what they carry.
#include "gameview/compositor/view_projectiles_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/projectiles_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_projectile.h"
#include "support/view_scene.h"

namespace {

const gktest::ViewScene kCorridor{{"#####", "#...#", "#...#", "#...#", "#...#", "#####"}, 2, 4, 0};

TEST(ViewProjectiles, ScaledFlipBlit) {
    const uint8_t px[6] = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    const M11Picture p{1, 0, 3, 2, const_cast<uint8_t *>(px)};
    struct Case {
        const char *name;
        int x, w, h, transparent, mirror;
        std::vector<uint8_t> want;  // a 4x2 target
    };
    const Case cases[] = {
        {"upside down", 0, 3, 2, -1, 0, {4, 5, 6, 0, 1, 2, 3, 0}},
        {"and mirrored", 0, 3, 2, -1, 1, {6, 5, 4, 0, 3, 2, 1, 0}},
        {"transparent 5", 0, 3, 2, 5, 0, {4, 0, 6, 0, 1, 2, 3, 0}},
        {"clipped left", -1, 3, 2, -1, 0, {5, 6, 0, 0, 2, 3, 0, 0}},
        {"scaled down to one row", 1, 3, 1, -1, 0, {0, 4, 5, 6, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> fb(8, 0);
        m11_blit_scaled_flip(&p, fb.data(), 4, 2, c.x, 0, c.w, c.h, c.transparent, c.mirror);
        EXPECT_EQ(fb, c.want) << c.name;
    }
}

// Only pictures 454-485 are magic projectiles: 486 (an explosion) and 453
// draw nothing even when installed.
TEST(ViewProjectiles, OnlyMagicProjectilePictures) {
    for (const int32_t graphic : {453, 454, 485, 486}) {
        gktest::SceneGameView v(kCorridor, false);
        ASSERT_TRUE(v.install(graphic, 12, 12, std::vector<uint8_t>(144, 6)));
        M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
        const M11Tk1ProjectileSprite s{graphic, 0, 255, 2, 0, 0};
        const int want = graphic >= 454 && graphic <= 485 ? 1 : 0;
        EXPECT_EQ(m11_draw_projectile_sprite_ex(v.get(), v.frame(), 320, 200, 40, 20, 140, 80, &s, -1, 1, -1), want)
            << graphic;
        const bool any = std::any_of(v.frame_bytes().begin(), v.frame_bytes().end(), [](uint8_t b) { return b; });
        EXPECT_EQ(any, want == 1) << graphic;
        M11Tk1ProjectileHostReceipt r{};
        ASSERT_EQ(M11_GameView_GetTk1ProjectileHostPresentationReceipt(&r), 1);
        EXPECT_EQ(r.valid, want);
        if (want) {
            EXPECT_EQ(r.graphic, graphic);
            EXPECT_GE(r.y, 33);
        }
    }
}

// A fireball of the world flying towards the party two squares ahead is
// listed by the view's sample and drawn by the running view.
TEST(ViewProjectiles, LiveProjectileIsDrawnByTheView) {
    gktest::SceneGameView v(kCorridor, false);
    ASSERT_TRUE(v.ok());
    for (int32_t g = 454; g <= 485; ++g) ASSERT_TRUE(v.install(g, 14, 14, std::vector<uint8_t>(196, 6)));
    Tk1Projectile &p = v->world.projectiles.slots[0];
    p = Tk1Projectile{};
    p.live = 1;
    p.projectile_class = 1;
    p.subtype = kTk1ProjFireball;
    p.map = 0;
    p.x = 2;
    p.y = 2;
    p.cell = 2;
    p.direction = 2;  // towards the party, which faces north
    p.kinetic_energy = 255;
    M11ViewportCell cell;
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1);
    ASSERT_EQ(cell.drawn_projectile_count, 1);
    EXPECT_EQ(cell.drawn_cell[0], 2);
    EXPECT_GE(cell.drawn_graphic[0], 454);
    EXPECT_LE(cell.drawn_graphic[0], 485);
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    M11Tk1ProjectileHostReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1ProjectileHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.graphic, cell.drawn_graphic[0]);
    EXPECT_GT(r.width, 0);
    EXPECT_LT(r.width, 14) << "scaled down at depth 2";
    // Not listed once it is gone.
    p.live = 0;
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1);
    EXPECT_EQ(cell.drawn_projectile_count, 0);
}

// A thrown object is listed with the picture of the object it carries;
// one whose object the dungeon does not hold is not listed at all.
TEST(ViewProjectiles, ThrownObjectsShowWhatTheyCarry) {
    uint16_t potion = 0xFFFF;
    gktest::ViewScene scene = kCorridor;
    scene.things = [&potion](gktest::DungeonBuilder &b) { potion = b.add_potion({}); };
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    Tk1Projectile &p = v->world.projectiles.slots[0];
    p = Tk1Projectile{};
    p.live = 1;
    p.projectile_class = 0;
    p.map = 0;
    p.x = 2;
    p.y = 2;
    p.cell = 3;
    p.direction = 1;
    p.kinetic_energy = 90;
    struct Case {
        const char *name;
        uint16_t carried;
        int listed;
    };
    const Case cases[] = {{"a potion", potion, 1}, {"nothing", 0xFFFF, 0}, {"beyond the potions", 0x2000 | 40, 0}};
    for (const Case &c : cases) {
        p.associated_thing = c.carried;
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1) << c.name;
        ASSERT_EQ(cell.drawn_projectile_count, c.listed) << c.name;
        if (!c.listed) continue;
        int32_t type = -1, subtype = -1, extra = -1;
        ASSERT_EQ(m11_projectile_associated_thing_material(v.get(), potion, &type, &subtype, &extra), 1);
        EXPECT_EQ(type, 8);
        EXPECT_EQ(extra, 0);
        EXPECT_EQ(cell.drawn_object_aspect[0], 1);
        EXPECT_EQ(cell.drawn_aspect_index[0], tk1_item_aspect_index(8, subtype));
        EXPECT_EQ(cell.drawn_graphic[0], tk1_object_aspect_graphic_index(cell.drawn_aspect_index[0]));
        EXPECT_EQ(cell.drawn_cell[0], 3);
        EXPECT_EQ(cell.drawn_direction[0], 1);
        EXPECT_EQ(cell.projectile_object_aspect, 1);
    }
}

}  // namespace

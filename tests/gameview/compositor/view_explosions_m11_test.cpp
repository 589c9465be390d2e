// Explosions in the dungeon view: which types a square shows, the party's
// own square drawn in its fixed box, and every explosion cut at the view's
// edges.
#include "view_explosions_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dungeon_view_m11.h"
#include "game_view_m11.h"
#include "tk1_projectile.h"
#include "view_scene.h"

namespace {

const gktest::ViewScene kCorridor{{"#####", "#...#", "#...#", "#...#", "#...#", "#####"}, 2, 4, 0};
constexpr uint8_t kSentinel = 200;

void add_explosion(gktest::SceneGameView &v, int slot, int type, int x, int y, int centred, int cell = 0) {
    Tk1Explosion &e = v->world.explosions.slots[slot];
    e = Tk1Explosion{};
    e.live = 1;
    e.type = type;
    e.map = 0;
    e.x = x;
    e.y = y;
    e.centred = centred;
    e.cell = centred ? 255 : cell;
    e.power = 120;
}

// Every explosion and pattern picture, solid colour 6, w x h.
void install_pictures(gktest::SceneGameView &v, int w, int h) {
    for (int g = 486; g <= 497; ++g) ASSERT_TRUE(v.install(g, w, h, std::vector<uint8_t>((size_t)w * (size_t)h, 6)));
}

struct Written {
    int count = 0, left = 320, right = -1, top = 200, bottom = -1;
};
Written written(const std::vector<uint8_t> &fb) {
    Written w;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (fb[(size_t)y * 320 + (size_t)x] != kSentinel) {
                ++w.count;
                w.left = std::min(w.left, x), w.right = std::max(w.right, x);
                w.top = std::min(w.top, y), w.bottom = std::max(w.bottom, y);
            }
    return w;
}

// Fluxcages and the two rebirth steps are never drawn by a square's pass;
// the other types are, centred or in a cell.
TEST(ViewExplosions, SquarePassTypes) {
    struct Case {
        int type, centred, drawn;
    };
    const Case cases[] = {{kTk1ExplFireball, 1, 1}, {kTk1ExplLightning, 0, 1}, {kTk1ExplPoisonCloud, 1, 1},
                          {kTk1ExplFluxcage, 1, 0}, {kTk1ExplRebirthStage1, 1, 0}, {kTk1ExplRebirthStage2, 1, 0}};
    for (const Case &c : cases) {
        gktest::SceneGameView v(kCorridor, false);
        ASSERT_TRUE(v.ok());
        install_pictures(v, 40, 40);
        add_explosion(v, 0, c.type, 2, 2, c.centred);  // D2C
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1);
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), kSentinel);
        EXPECT_EQ(m11_draw_tk1_f0115_explosions_for_square(v.get(), v.frame(), 320, 200, &cell, TK1_V1_SQ_D2C),
                  c.drawn)
            << c.type;
        const Written w = written(v.frame_bytes());
        EXPECT_EQ(w.count > 0, c.drawn == 1) << c.type;
        // A far outer square never draws its explosions.
        EXPECT_EQ(m11_draw_tk1_f0115_explosions_for_square(v.get(), v.frame(), 320, 200, &cell, TK1_V1_SQ_D3L2), 0);
    }
}

// Explosions on the party's own square each fill only the box x 87-134,
// rows 33-64, whatever their pictures' sizes.
TEST(ViewExplosions, PartySquareBox) {
    for (const int size : {8, 40, 300}) {
        gktest::SceneGameView v(kCorridor, false);
        ASSERT_TRUE(v.ok());
        install_pictures(v, size, size);
        add_explosion(v, 0, kTk1ExplFireball, 2, 4, 1);
        add_explosion(v, 1, kTk1ExplPoisonBolt, 2, 4, 0, 1);
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), kSentinel);
        EXPECT_EQ(m11_draw_tk1_d0c_deferred_explosion_pass(v.get(), v.frame(), 320, 200), 1);
        const Written w = written(v.frame_bytes());
        EXPECT_EQ(w.count, 48 * 32) << size;
        EXPECT_EQ(w.left, 87);
        EXPECT_EQ(w.right, 134);
        EXPECT_EQ(w.top, 33);
        EXPECT_EQ(w.bottom, 64);
    }
}

// A huge explosion on a near square is drawn by the running view and cut
// at the view's edges; the squares beside the party as well.
TEST(ViewExplosions, DrawnByTheViewInsideIt) {
    struct Case {
        const char *name;
        int x, y;
    };
    const Case cases[] = {{"D1C", 2, 3}, {"D2C", 2, 2}, {"D1L", 1, 3}, {"D0L", 1, 4}, {"D0R", 3, 4}};
    for (const Case &c : cases) {
        gktest::SceneGameView v(kCorridor, false);
        ASSERT_TRUE(v.ok());
        install_pictures(v, 400, 300);
        add_explosion(v, 0, kTk1ExplFireball, c.x, c.y, 1);
        add_explosion(v, 1, kTk1ExplSlime, c.x, c.y, 0, 2);
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), kSentinel);
        const uint32_t random = v->world.random_state;
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        EXPECT_EQ(v->world.random_state, random);
        // The view's own pixels are all rewritten; count the explosion's
        // colour (6, presented as 16 + 6 at any light level's low nibble).
        int explosion = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t p = v.frame()[(size_t)y * 320 + (size_t)x];
                const bool view = y >= 33 && y <= 168 && x < 224;
                if (!view) ASSERT_EQ(p, kSentinel) << c.name << " wrote (" << x << ", " << y << ")";
                else explosion += (p & 15) == 6;
            }
        EXPECT_GT(explosion, 0) << c.name;
    }
}

}  // namespace

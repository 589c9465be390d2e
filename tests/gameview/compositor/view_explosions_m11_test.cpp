// Explosions in the dungeon view: which types a square shows, the party's
// own square drawn in its fixed box, and every explosion cut at the view's
// edges.
#include "gameview/compositor/view_explosions_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_material_receipts.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "support/view_scene.h"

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

// A capture requested for the view at its tick counts the explosions it
// draws and folds their pictures and placements; another tick's drawing
// or another picture tells apart.
TEST(ViewExplosions, CaptureFoldsTheDrawsOfItsTick) {
    gktest::SceneGameView v(kCorridor, false);
    ASSERT_TRUE(v.ok());
    install_pictures(v, 8, 8);
    add_explosion(v, 0, kTk1ExplFireball, 2, 4, 1);
    add_explosion(v, 1, kTk1ExplPoisonBolt, 2, 4, 0, 1);
    v->world.tick = 30;
    m11_tk1_f0115_capture_request(v.get());
    ASSERT_EQ(m11_draw_tk1_d0c_deferred_explosion_pass(v.get(), v.frame(), 320, 200), 1);
    const M11Tk1F0115DrawCapture first = *m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS);
    EXPECT_EQ(first.draws, 2);
    EXPECT_NE(first.hash, 2166136261u);
    EXPECT_EQ(m11_tk1_f0115_capture(M11_F0115_CAPTURE_PROJECTILES)->draws, 0);
    // The next tick's drawing is not this capture's.
    ++v->world.tick;
    m11_draw_tk1_d0c_deferred_explosion_pass(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS)->draws, 2);
    // The same draws over another picture fold to another hash.
    m11_tk1_f0115_capture_request(v.get());
    ASSERT_TRUE(v.install(tk1_v1_explosion_pattern_graphic_index(kTk1ExplFireball, 120), 8, 8,
                          std::vector<uint8_t>(64, 7)));
    m11_draw_tk1_d0c_deferred_explosion_pass(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS)->draws, 2);
    EXPECT_NE(m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS)->hash, first.hash);
    m11_tk1_f0115_capture_request(nullptr);
    m11_draw_tk1_d0c_deferred_explosion_pass(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS)->draws, 0);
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

namespace {

// A loaded picture standing for graphic `graphic`.
struct Loaded {
    std::vector<uint8_t> px;
    M11Picture p{};
    Loaded(int graphic, int w, int h, uint8_t fill) : px((size_t)w * (size_t)h, fill) {
        p.valid = 1;
        p.graphic = graphic;
        p.width = (uint16_t)w;
        p.height = (uint16_t)h;
        p.pixels = px.data();
    }
};

}  // namespace

// The material checks of the explosion steps: any picture may be scaled to
// a positive size, with no colour changes or the smoke's; only 486-488 go
// through the transparent step, and only 488 with the smoke's changes; the
// smoke surface is 488 or 498-500 with the smoke's changes.
TEST(ViewExplosions, MaterialChecksOfTheExplosionSteps) {
    gktest::SceneGameView v(kCorridor, false);
    ASSERT_TRUE(v.ok());
    const uint8_t *smoke = tk1_v1_f0663_smoke_palette_changes_pc34();
    uint8_t other[16];
    std::copy(smoke, smoke + 16, other);
    other[6] = 7;
    const Loaded fire(486, 8, 8, 6), smoke488(488, 8, 8, 6), smoke499(499, 8, 8, 6), pattern(490, 8, 8, 6);
    struct Case {
        const char *name;
        int result, expected;
    };
    const Case cases[] = {
        {"scaled, plain", m11_tk1_v1_f0675_scaled_material_ready(v.get(), &pattern.p, 20, 10, nullptr, 0), 1},
        {"scaled, smoke", m11_tk1_v1_f0675_scaled_material_ready(v.get(), &fire.p, 20, 10, smoke, 16), 1},
        {"scaled, other changes", m11_tk1_v1_f0675_scaled_material_ready(v.get(), &fire.p, 20, 10, other, 16), 0},
        {"scaled to nothing", m11_tk1_v1_f0675_scaled_material_ready(v.get(), &fire.p, 0, 10, nullptr, 0), 0},
        {"scaled, no view", m11_tk1_v1_f0675_scaled_material_ready(nullptr, &fire.p, 20, 10, nullptr, 0), 0},
        {"transparent 486", m11_tk1_v1_f0682_transparent_material_ready(v.get(), &fire.p, nullptr, 0), 1},
        {"transparent 490", m11_tk1_v1_f0682_transparent_material_ready(v.get(), &pattern.p, nullptr, 0), 0},
        {"transparent 488, smoke", m11_tk1_v1_f0682_transparent_material_ready(v.get(), &smoke488.p, smoke, 16), 1},
        {"transparent 486, smoke", m11_tk1_v1_f0682_transparent_material_ready(v.get(), &fire.p, smoke, 16), 0},
        {"surface 488", m11_tk1_v1_f0663_smoke_surface_ready(v.get(), &smoke488.p, smoke, 16), 1},
        {"surface 499", m11_tk1_v1_f0663_smoke_surface_ready(v.get(), &smoke499.p, smoke, 16), 1},
        {"surface 486", m11_tk1_v1_f0663_smoke_surface_ready(v.get(), &fire.p, smoke, 16), 0},
        {"surface, other changes", m11_tk1_v1_f0663_smoke_surface_ready(v.get(), &smoke488.p, other, 16), 0},
        {"no picture", m11_tk1_v1_f0663_smoke_surface_ready(v.get(), nullptr, smoke, 16), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

// The bound drawer leaves colour 10 out unless the caller names another
// colour; smoke is picture 488 with colours 6 and 7 turned to 12 and 1.
TEST(ViewExplosions, BoundDrawerTransparencyAndSmoke) {
    gktest::SceneGameView v(kCorridor, false);
    ASSERT_TRUE(v.ok());
    // Columns of colours 10, 6, 7 and 3, each 4 wide.
    std::vector<uint8_t> px(16 * 16);
    const uint8_t bands[4] = {10, 6, 7, 3};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[(size_t)y * 16 + (size_t)x] = bands[x / 4];
    for (int g = 486; g <= 488; ++g) ASSERT_TRUE(v.install(g, 16, 16, px));
    struct Case {
        int type, transparent;
        uint8_t want[4];  // per band, kSentinel where nothing is written
    };
    const Case cases[] = {
        {kTk1ExplFireball, -1, {kSentinel, 6, 7, 3}},
        {kTk1ExplFireball, 3, {10, 6, 7, kSentinel}},
        {kTk1ExplSmoke, -1, {kSentinel, 12, 1, 3}},
    };
    for (const Case &c : cases) {
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), kSentinel);
        const M11Tk1ExplosionEntry e{c.type, -1, 1, 0, 0};
        // Depth 0, no strength: drawn at its own size, centred in 16 x 16.
        ASSERT_EQ(m11_draw_explosion_sprite_bound_ex(v.get(), v.frame(), 320, 200, 100, 50, 16, 16, &e, c.transparent),
                  1)
            << c.type;
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(v.frame()[(size_t)58 * 320 + (size_t)(100 + 4 * band + 1)], c.want[band])
                << c.type << " " << c.transparent << " band " << band;
    }
    // Nothing without a rectangle.
    const M11Tk1ExplosionEntry fire{kTk1ExplFireball, -1, 1, 0, 0};
    EXPECT_EQ(m11_draw_explosion_sprite_bound_ex(v.get(), v.frame(), 320, 200, 100, 50, 0, 16, &fire, -1), 0);
}

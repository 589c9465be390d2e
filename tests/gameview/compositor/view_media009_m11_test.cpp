// The Atari ST/Amiga view drawers: the verified box blit, door panels with
// their states, ornaments and random flips, door frames, stairs and the
// Amiga run-time palette.
#include "view_media009_m11.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_view_m11.h"
#include "tk1_coord_tables.h"
#include "tk1_random.h"
#include "view_scene.h"

namespace {

const std::vector<std::string> kRows = {"#####", "#...#", "#...#", "#...#", "#####"};

std::vector<uint8_t> pattern(int w, int h, int base) {
    std::vector<uint8_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = (uint8_t)(16 + (base + x + 3 * y) % 200);
    return px;
}

struct AtariView {
    gktest::SceneGameView v;
    explicit AtariView(gktest::ViewScene scene) : v(scene, false) { v->asset_loader.tk1_atari_st = 1; }
};

TEST(M11Media009, BlitPixelsChecksThePictureAgainstItsBox) {
    std::vector<uint8_t> fb(320 * 200, 0);
    const Tk1Viewport3DFrameBox box{200, 239, 130, 139, 20, 10, 0, 0};
    const std::vector<uint8_t> px = pattern(40, 10, 0);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px.data(), 40, 10, &box, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[(130 + 33) * 320 + 200], px[0]);
    EXPECT_EQ(fb[(135 + 33) * 320 + 223], px[5 * 40 + 23]);
    EXPECT_EQ(fb[(135 + 33) * 320 + 224], 0);  // the view ends at column 223
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px.data(), 40, 10, &box, 1, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[(130 + 33) * 320 + 200], px[39]);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px.data(), 38, 10, &box, 0, fb.data(), 320, 200), 0);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px.data(), 40, 9, &box, 0, fb.data(), 320, 200), 0);
}

TEST(M11Media009, DoorStatesOrnamentsAndRandomFlips) {
    gktest::ViewScene scene{kRows, 2, 3, 0};
    scene.door_sets[0] = 1;
    scene.door_sets[1] = 3;
    const uint8_t *table = tk1_v1_g0186_table_pc34();
    const int bw = table[4], bh = table[5];
    const int left = table[0], top = table[2];
    auto draw = [&](int state, int type, std::vector<uint8_t> *fb, uint32_t *random) {
        AtariView a(scene);
        EXPECT_TRUE(a.v.ok());
        EXPECT_TRUE(a.v.install(111 + 3 * 1 - 1, 2 * bw, bh, pattern(2 * bw, bh, 0)));
        EXPECT_TRUE(a.v.install(111 + 3 * 3 - 1, 2 * bw, bh, pattern(2 * bw, bh, 7)));
        // Ornament 15 (the destroyed door's) at the size of its coordinate set.
        const int ow = 2 * tk1_v1_g0207_get_pc34(1, 2, 4), oh = tk1_v1_g0207_get_pc34(1, 2, 5);
        EXPECT_TRUE(a.v.install(286 + 15, ow, oh, std::vector<uint8_t>((size_t)ow * oh, 3)));
        a.v->world.random_state = 12345;
        const M11Tk1Media009Door door{state, type, 0, 1};
        const int r = m11_draw_tk1_media009_door(a.v.get(), a.v.frame(), 320, 200, 1, 0, &door);
        *fb = a.v.frame_bytes();
        *random = a.v->world.random_state;
        return r;
    };
    std::vector<uint8_t> open, closed, destroyed, set3;
    uint32_t random = 0;
    EXPECT_EQ(draw(0, 0, &open, &random), 1);
    EXPECT_EQ(open, std::vector<uint8_t>(320 * 200, 0));
    EXPECT_EQ(draw(4, 0, &closed, &random), 1);
    EXPECT_EQ(random, 12345u);
    const std::vector<uint8_t> panel = pattern(2 * bw, bh, 0);
    EXPECT_EQ(closed[(size_t)(top + 33) * 320 + left], panel[0]);
    EXPECT_EQ(draw(5, 0, &destroyed, &random), 1);
    EXPECT_NE(destroyed, closed);
    size_t ornament_pixels = 0;
    for (size_t i = 0; i < destroyed.size(); ++i) ornament_pixels += destroyed[i] != closed[i];
    EXPECT_GT(ornament_pixels, 0u);
    // Door set 3: two draws of the world's generator.
    EXPECT_EQ(draw(4, 1, &set3, &random), 1);
    uint32_t expected = 12345;
    F0732_COMBAT_RngRandom_Compat(&expected, 2);
    F0732_COMBAT_RngRandom_Compat(&expected, 2);
    EXPECT_EQ(random, expected);
    // Out of range.
    AtariView a(scene);
    const M11Tk1Media009Door bad{6, 0, 0, 1};
    EXPECT_EQ(m11_draw_tk1_media009_door(a.v.get(), a.v.frame(), 320, 200, 1, 0, &bad), 0);
}

TEST(M11Media009, DoorFramesCountTheirPieces) {
    gktest::ViewScene scene{kRows, 2, 3, 0};
    AtariView a(scene);
    ASSERT_TRUE(a.v.ok());
    const int base = 77;
    auto install_box = [&](int graphic, const int32_t *box) {
        ASSERT_TRUE(a.v.install(graphic, 2 * box[4], box[5], pattern(2 * box[4], box[5], graphic)));
    };
    install_box(base + 1, tk1_v1_g0170_table_pc34());
    install_box(base + 5, tk1_v1_g0177_table_pc34());
    EXPECT_EQ(m11_draw_tk1_media009_door_frames(a.v.get(), a.v.frame(), 320, 200, 1, 0, 0), 3);
    const int32_t *right = tk1_v1_g0171_table_pc34();
    // The right post is the left one mirrored.
    const int row = 40;  // below the lintel
    EXPECT_EQ(a.v.frame()[(size_t)(right[2] + row + 33) * 320 + right[0]],
              pattern(2 * right[4], right[5], base + 1)[(size_t)(row + 1) * 2 * right[4] - 1]);
    EXPECT_EQ(m11_draw_tk1_media009_door_frames(a.v.get(), a.v.frame(), 320, 200, 2, 0, 0), 0);
    // Not the Atari ST set: nothing.
    a.v->asset_loader.tk1_atari_st = 0;
    EXPECT_EQ(m11_draw_tk1_media009_door_frames(a.v.get(), a.v.frame(), 320, 200, 1, 0, 0), 0);
}

TEST(M11Media009, AmigaPaletteRebanksTheViewRows) {
    std::vector<uint8_t> fb(320 * 200);
    for (size_t i = 0; i < fb.size(); ++i) fb[i] = (uint8_t)(0xA0 | (i % 16));
    ASSERT_EQ(m11_tk1_amiga_apply_runtime_palette(fb.data(), 320, 200, 5, 0), 1);
    for (int y = 0; y < 200; ++y) {
        const int high = y >= 31 && y <= 169 ? 6 : 0;
        EXPECT_EQ(fb[(size_t)y * 320 + 7] >> 4, high) << y;
        EXPECT_EQ(fb[(size_t)y * 320 + 7] & 15, (y * 320 + 7) % 16) << y;
    }
    ASSERT_EQ(m11_tk1_amiga_apply_runtime_palette(fb.data(), 320, 200, 5, 1), 1);
    for (int y = 0; y < 200; y += 7) EXPECT_EQ(fb[(size_t)y * 320 + 100] >> 4, 0) << y;
    EXPECT_EQ(m11_tk1_amiga_apply_runtime_palette(fb.data(), 320, 200, 6, 0), 0);
    EXPECT_EQ(m11_tk1_amiga_apply_runtime_palette(fb.data(), 319, 200, 1, 0), 0);
}

}  // namespace

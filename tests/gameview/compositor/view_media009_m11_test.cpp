// The Atari ST/Amiga view drawers: the verified box blit, door panels with
// their states, ornaments and random flips, door frames, stairs, the Amiga
// run-time palette, and the objects, floor ornaments and background drawn
// through the tables of graphics item 558.
#include "gameview/compositor/view_media009_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/world/tk1_random.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "support/media009_graphics.h"
#include "gameview/compositor/view_background_m11.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"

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

TEST(M11Media009, BlitPixelsClipGateMirrorBitAndTransparentColour) {
    std::vector<uint8_t> fb(320 * 200, 0);
    // Right 250 lies beyond the view: 224 - 200 = 24 columns, not 51.
    const Tk1Viewport3DFrameBox wide{200, 250, 0, 0, 40, 1, 0, 0};
    const std::vector<uint8_t> row = pattern(80, 1, 0);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(row.data(), 80, 1, &wide, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(std::count_if(fb.begin(), fb.end(), [](uint8_t v) { return v != 0; }), 24);
    // A picture one pixel wider than twice the byte width is refused.
    const Tk1Viewport3DFrameBox odd{0, 32, 0, 0, 16, 1, 0, 0};
    const std::vector<uint8_t> px33 = pattern(33, 1, 0);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px33.data(), 33, 1, &odd, 0, fb.data(), 320, 200), 0);
    // The clip gate refuses a box whose right is left of its left.
    const Tk1Viewport3DFrameBox backwards{10, 5, 0, 0, 2, 1, 0, 0};
    const std::vector<uint8_t> px4 = pattern(4, 1, 0);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px4.data(), 4, 1, &backwards, 0, fb.data(), 320, 200), 0);
    // Only bit 0 of the flag mirrors.
    std::fill(fb.begin(), fb.end(), 0);
    const Tk1Viewport3DFrameBox small{0, 3, 0, 0, 2, 1, 0, 0};
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px4.data(), 4, 1, &small, 2, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[33 * 320], px4[0]);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(px4.data(), 4, 1, &small, 3, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[33 * 320], px4[3]);
    // A picture all of colour 10 is admitted and writes nothing.
    std::fill(fb.begin(), fb.end(), 0);
    const std::vector<uint8_t> clear(4, 10);
    EXPECT_EQ(m11_tk1_media009_blit_pixels(clear.data(), 4, 1, &small, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0));
}

TEST(M11Media009, BlitOfAGraphicNeedsTheAtariOrAmigaSet) {
    const Tk1Viewport3DFrameBox box{0, 3, 0, 0, 2, 1, 0, 0};
    const std::vector<uint8_t> px = pattern(4, 1, 0);
    {
        gktest::SceneGameView pc(gktest::ViewScene{kRows, 2, 3, 0}, false);
        ASSERT_TRUE(pc.ok());
        ASSERT_TRUE(pc.install(300, 4, 1, px));
        EXPECT_EQ(m11_tk1_media009_blit(pc.get(), 300, &box, 0, pc.frame(), 320, 200), 0);
    }
    AtariView a(gktest::ViewScene{kRows, 2, 3, 0});
    ASSERT_TRUE(a.v.ok());
    ASSERT_TRUE(a.v.install(300, 4, 1, px));
    EXPECT_EQ(m11_tk1_media009_blit(a.v.get(), 300, &box, 1, a.v.frame(), 320, 200), 1);
    EXPECT_EQ(a.v.frame()[33 * 320], px[3]);
    EXPECT_EQ(m11_tk1_media009_blit(a.v.get(), 301, &box, 0, a.v.frame(), 320, 200), 0);  // not loaded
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

// Stairs take picture 90 + 18 x wall set + r by depth, column, direction
// and whether they face the party, in the box of their square; squares
// right of the centre are mirrored; a front-facing centre at depth 0 and
// side-facing ones at depth 3 or in the centre draw nothing.
TEST(M11Media009, StairsPictureAndBoxBySquare) {
    using Table = const int32_t *(*)();
    const uint8_t stairs = TK1_ELEMENT_STAIRS << 5;
    const uint8_t front_up = stairs | 0x0C, front_down = stairs | 0x08, side_up = stairs | 0x04, side_down = stairs;
    struct Case {
        const char *name;
        uint8_t square;
        int depth, lateral;
        int r;  // -1: nothing drawn
        Table box;
    };
    const Case cases[] = {
        {"front up D3C", front_up, 3, 0, 1, tk1_v1_g0111_table_pc34},
        {"front up D1L", front_up, 1, -1, 4, tk1_v1_g0116_table_pc34},
        {"front down D2R", front_down, 2, 1, 9, tk1_v1_g0126_table_pc34},
        {"front up D0L", front_up, 0, -1, 6, tk1_v1_g0119_table_pc34},
        {"front down D0R", front_down, 0, 1, 13, tk1_v1_g0131_table_pc34},
        {"front up D0C", front_up, 0, 0, -1, nullptr},
        {"side up D2L", side_up, 2, -1, 14, tk1_v1_g0132_table_pc34},
        {"side up D1L", side_up, 1, -1, 15, tk1_v1_g0134_table_pc34},
        {"side down D1R", side_down, 1, 1, 16, tk1_v1_g0137_table_pc34},
        {"side down D0R", side_down, 0, 1, 17, tk1_v1_g0139_table_pc34},
        {"side up D3L", side_up, 3, -1, -1, nullptr},
        {"side up D1C", side_up, 1, 0, -1, nullptr},
    };
    {
        const int wall_set = 1;
        gktest::ViewScene scene{kRows, 2, 3, 0};
        scene.wall_set = wall_set;
        for (const Case &k : cases) {
            AtariView a(scene);
            ASSERT_TRUE(a.v.ok());
            std::vector<uint8_t> px;
            const int32_t *box = k.box ? k.box() : nullptr;
            if (box) {
                px = pattern(2 * box[4], box[5], k.r);
                ASSERT_TRUE(a.v.install(90 + 18 * wall_set + k.r, 2 * box[4], box[5], px));
            }
            const int r = m11_draw_tk1_media009_stairs(a.v.get(), a.v.frame(), 320, 200, k.depth, k.lateral, k.square);
            const long drawn = std::count_if(a.v.frame_bytes().begin(), a.v.frame_bytes().end(),
                                             [](uint8_t b) { return b != 0; });
            if (!box) {
                EXPECT_EQ(r, 0) << k.name;
                EXPECT_EQ(drawn, 0) << k.name;
                continue;
            }
            EXPECT_EQ(r, 1) << k.name << " wall set " << wall_set;
            EXPECT_GT(drawn, 0) << k.name;
            // The box's first visible column shows the picture's first
            // column, or its last one mirrored.
            const int x = std::max(box[0], 0), y = box[2] + 33;
            const int sx = x - box[0] + box[6];
            if (x < 224 && y >= 33) {
                EXPECT_EQ(a.v.frame()[(size_t)y * 320 + (size_t)x],
                          px[(size_t)box[7] * (size_t)(2 * box[4]) + (size_t)(k.lateral > 0 ? 2 * box[4] - 1 - sx : sx)])
                    << k.name;
            }
        }
    }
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


// --- Objects and floor ornaments through the tables of graphics item 558.

// Objects are moved by the pile shift of their pile index; these tests draw
// pile index 0, shifted by (dx, dy) at shift index 0 (native), 1 (D2) or 2 (D3).
void pile_shift(int shift_index, int *dx, int *dy) {
    int32_t a = 0, b = 0;
    tk1_viewport_3d_object_pile_shift_indices(0, &a, &b);
    *dx = tk1_viewport_3d_object_source_shift_value(shift_index, a);
    *dy = tk1_viewport_3d_object_source_shift_value(shift_index, b);
}

struct TablesView {
    gktest::SceneGameView v;
    TablesView(const gktest::ViewScene &scene, const gktest::Media009Item558 &item,
               gktest::Media009Edition edition = gktest::Media009Edition::AtariSt)
        : v(scene, false) {
        EXPECT_TRUE(v.use_media009(edition, item.bytes()));
    }
    uint8_t at(int x, int y) { return v.frame()[(size_t)y * 320 + x]; }
    int object(int cell, int depth, int lateral, int in_alcove = 0, int aspect = 5) {
        return m11_draw_tk1_media009_object(v.get(), v.frame(), 320, 200, 0xFFFE, 0, cell, 0, depth, lateral,
                                            in_alcove, -1, aspect);
    }
};

// A native draw copies the 16x12 picture 1:1 with its bottom row on the
// anchor (100, 100) and its right edge at x 108, both moved by the pile
// shift.
TEST(M11Media009, ObjectAtItsOwnSizeOnThePartysSquare) {
    TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, gktest::Media009Item558::standard());
    const std::vector<uint8_t> px = gktest::media009_pattern(16, 12, 1);
    ASSERT_TRUE(t.v.install(365, 16, 12, px));
    ASSERT_EQ(t.object(0, 0, 0), 1);
    int dx = 0, dy = 0;
    pile_shift(0, &dx, &dy);
    const int left = 93 + dx, top = 89 + 33 + dy;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(t.at(left + x, top + y), px[(size_t)y * 16 + x]) << x << "," << y;
    EXPECT_EQ(t.at(left - 1, top + 11), 0);
    EXPECT_EQ(t.at(left + 16, top + 11), 0);
    EXPECT_EQ(t.at(left + 5, top - 1), 0);
    EXPECT_EQ(t.at(left + 5, top + 12), 0);
    // Refusals: off-centre at depth 0, an aspect beyond 84, a picture of
    // another size.
    EXPECT_EQ(t.object(0, 0, 1), 0);
    EXPECT_EQ(t.object(0, 1, 0, 0, 85), 0);
    ASSERT_TRUE(t.v.install(366, 14, 12, gktest::media009_pattern(14, 12, 0)));
    EXPECT_EQ(t.object(0, 1, 0, 0, 6), 0);
}

// At depth 1, cells 0 and 1 (farther) are drawn at 20/32 through the near
// palette, cells 2 and 3 and the alcove at their own size.
TEST(M11Media009, DepthOneCellsAndTheAlcoveScale) {
    struct Case {
        int cell, in_alcove;
        int width, height;  // drawn
    } cases[] = {{0, 0, 10, 7}, {1, 0, 10, 7}, {2, 0, 16, 12}, {3, 0, 16, 12}, {0, 1, 16, 12}};
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    for (const Case &k : cases) {
        TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, item);
        // A single colour, 2: drawn as 2 natively, as the near palette's 3 scaled.
        ASSERT_TRUE(t.v.install(365, 16, 12, std::vector<uint8_t>(16 * 12, 2)));
        ASSERT_EQ(t.object(k.cell, 1, 0, k.in_alcove), 1) << k.cell;
        const uint8_t colour = k.width == 16 ? 2 : item.palette_near[2] / 10;
        int count = 0, left = 224, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (t.at(x, y) != 0) {
                    ++count;
                    EXPECT_EQ(t.at(x, y), colour);
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        int dx = 0, dy = 0;
        pile_shift(k.width == 16 ? 0 : 1, &dx, &dy);
        EXPECT_EQ(count, k.width * k.height) << k.cell;
        EXPECT_EQ(right - left + 1, k.width) << k.cell;
        EXPECT_EQ(bottom, 100 + 33 + dy) << k.cell;
        EXPECT_EQ(right, 100 + dx + k.width / 2) << k.cell;
    }
}

// An object whose left edge lies left of column 0 starts at column 0 and
// reads from the source column equal to the clipped columns; flipped, from
// that column's mirror image.
TEST(M11Media009, ObjectClippedAtTheLeft) {
    int dx = 0, dy = 0;
    pile_shift(0, &dx, &dy);
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    item.object_points[0][9][0][0] = (uint8_t)(3 - dx);  // left edge at 3 - 8 + 1 = -4
    item.object_points[0][9][1][0] = (uint8_t)(3 - dx);
    item.object_aspects[5][4] = 1;  // flips: cells 1 and 2 of the centre
    TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, item);
    const std::vector<uint8_t> px = gktest::media009_pattern(16, 12, 4);
    ASSERT_TRUE(t.v.install(365, 16, 12, px));
    ASSERT_EQ(t.object(0, 0, 0), 1);
    const int top = 89 + 33 + dy;
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(t.at(0, top + y), px[(size_t)y * 16 + 4]);
        EXPECT_EQ(t.at(11, top + y), px[(size_t)y * 16 + 15]);
        EXPECT_EQ(t.at(12, top + y), 0);
    }
    t.v.frame_bytes().assign(320 * 200, 0);
    ASSERT_EQ(t.object(1, 0, 0), 1);
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(t.at(0, top + y), px[(size_t)y * 16 + 11]);
        EXPECT_EQ(t.at(11, top + y), px[(size_t)y * 16 + 0]);
    }
}

// Rows above the view are not written: an anchor at view row 5 draws the
// picture's last 6 rows into frame rows 33-38 and nothing above.
TEST(M11Media009, ObjectReachingAboveTheViewStopsAtItsTop) {
    int dx = 0, dy = 0;
    pile_shift(0, &dx, &dy);
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    item.object_points[0][9][0][1] = (uint8_t)(5 - dy);
    TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, item);
    const std::vector<uint8_t> px = gktest::media009_pattern(16, 12, 2);
    ASSERT_TRUE(t.v.install(365, 16, 12, px));
    t.v.frame_bytes().assign(320 * 200, 0xEE);
    ASSERT_EQ(t.object(0, 0, 0), 1);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(t.at(x, 32), 0xEE) << x;
    EXPECT_EQ(t.at(93 + dx, 33), px[(size_t)6 * 16]);
    EXPECT_EQ(t.at(93 + dx, 38), px[(size_t)11 * 16]);
}

// What the drawer drew is recorded: an object on the floor in the
// floor-item receipt (an alcove's in the alcove-item one) with the hashes
// of its rectangle before and after, a flying thing in the projectile
// receipt.
TEST(M11Media009, ObjectsAndFlyingThingsFillTheirReceipts) {
    TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, gktest::Media009Item558::standard());
    ASSERT_TRUE(t.v.install(365, 16, 12, gktest::media009_pattern(16, 12, 1)));
    M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
    M11_GameView_ClearTk1AlcoveItemHostPresentationReceipt();
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    ASSERT_EQ(t.object(0, 0, 0), 1);
    int dx = 0, dy = 0;
    pile_shift(0, &dx, &dy);
    M11Tk1ItemHostReceipt floor{};
    ASSERT_EQ(M11_GameView_GetTk1FloorItemHostPresentationReceipt(&floor), 1);
    EXPECT_EQ(floor.valid, 1);
    EXPECT_EQ(floor.floor, 1);
    EXPECT_EQ(floor.graphic, 365);
    EXPECT_EQ(floor.x, 93 + dx);
    EXPECT_EQ(floor.y, 89 + 33 + dy);
    EXPECT_EQ(floor.width, 16);
    EXPECT_EQ(floor.height, 12);
    EXPECT_EQ(floor.source_width, 16);
    EXPECT_EQ(floor.transparent, 10);
    EXPECT_EQ(floor.changed, 1);
    EXPECT_NE(floor.hash_before, floor.hash_after);
    M11Tk1ItemHostReceipt alcove{};
    M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(&alcove);
    EXPECT_EQ(alcove.valid, 0);

    ASSERT_EQ(t.object(0, 1, 0, 1), 1);
    M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(&alcove);
    EXPECT_EQ(alcove.valid, 1);
    EXPECT_EQ(alcove.floor, 0);
    EXPECT_EQ(alcove.view_cell, 4);

    // A flying thing of aspect 5 at the party's square.
    ASSERT_EQ(m11_draw_tk1_media009_object(t.v.get(), t.v.frame(), 320, 200, 0xFFFF, 0, 0, 0, 0, 0, 0, 5, -1), 1);
    M11Tk1ProjectileHostReceipt flying{};
    M11_GameView_GetTk1ProjectileHostPresentationReceipt(&flying);
    EXPECT_EQ(flying.valid, 1);
    EXPECT_EQ(flying.graphic, 365);
    EXPECT_EQ(flying.source_height, 12);
}

// In an alcove of the centre column an aspect with the alcove bit takes the
// next picture and never flips; elsewhere it keeps its own.
TEST(M11Media009, AlcoveObjectUsesTheNextPictureUnflipped) {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    item.object_aspects[5][4] = 0x11;
    TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, item);
    const std::vector<uint8_t> plain = gktest::media009_pattern(16, 12, 3);
    const std::vector<uint8_t> alcove = gktest::media009_pattern(16, 12, 9);
    ASSERT_TRUE(t.v.install(365, 16, 12, plain));
    ASSERT_TRUE(t.v.install(366, 16, 12, alcove));
    int dx = 0, dy = 0;
    pile_shift(0, &dx, &dy);
    ASSERT_EQ(t.object(1, 1, 0, 1), 1);
    EXPECT_EQ(t.at(93 + dx, 89 + 33 + dy), alcove[0]);
    EXPECT_EQ(t.at(108 + dx, 89 + 33 + dy), alcove[15]);
    // The right column: cell 2 at depth 1 is native; the plain picture,
    // flipped.
    t.v.frame_bytes().assign(320 * 200, 0);
    ASSERT_EQ(t.object(2, 1, 1, 0), 1);
    EXPECT_EQ(t.at(93 + dx, 89 + 33 + dy), plain[15]);
}

// Footprints (ornament 15) flip in the right column always and in the left
// one only with the caller's flag; other ornaments flip only on the right.
TEST(M11Media009, FloorOrnamentFlips) {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    item.floor_sets[2] = 0;
    struct Case {
        int ornament, square, flag;
        bool flipped;
    } cases[] = {{15, 7, 0, false}, {15, 7, 1, true}, {15, 8, 0, true}, {15, 6, 1, false},
                 {2, 7, 1, false},  {2, 8, 0, true}};
    for (const Case &k : cases) {
        TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, item);
        const int set = k.ornament == 15 ? 1 : 0;
        const int bw = tk1_v1_g0206_get_pc34(set, k.square, 4), h = tk1_v1_g0206_get_pc34(set, k.square, 5);
        const int x = tk1_v1_g0206_get_pc34(set, k.square, 0), y = tk1_v1_g0206_get_pc34(set, k.square, 2);
        ASSERT_GT(bw, 0);
        const std::vector<uint8_t> px = gktest::media009_pattern(2 * bw, h, 5);
        ASSERT_TRUE(t.v.install(k.ornament == 15 ? 241 : 247 + 6 * k.ornament, 2 * bw, h, px));
        ASSERT_EQ(m11_draw_tk1_media009_floor_ornament(t.v.get(), t.v.frame(), 320, 200, k.ornament, k.square, k.flag),
                  1);
        if (x < 224) { EXPECT_EQ(t.at(x, y + 33), px[k.flipped ? (size_t)(2 * bw - 1) : 0]) << k.ornament << k.square; }
    }
}

// A legacy floor of 97 rows under a 40-row ceiling (137 rows) makes the
// background draw nothing.
TEST(M11Media009, AmigaBackgroundNeedsFloorAndCeilingToFit) {
    for (int ceiling : {39, 40}) {
        TablesView t(gktest::ViewScene{kRows, 2, 3, 0}, gktest::Media009Item558::standard(),
                     gktest::Media009Edition::Amiga);
        ASSERT_TRUE(t.v.install(76, 224, ceiling, std::vector<uint8_t>((size_t)224 * ceiling, 4)));
        ASSERT_TRUE(t.v.install(75, 224, 97, std::vector<uint8_t>(224 * 97, 5)));
        const int drawn = m11_draw_viewport_background(t.v.get(), t.v.frame(), 320, 200);
        EXPECT_EQ(drawn, ceiling == 39 ? 1 : 0);
        EXPECT_EQ(t.at(10, 33), ceiling == 39 ? 4 : 0);
        EXPECT_EQ(t.at(10, 168), ceiling == 39 ? 5 : 0);
    }
}

}  // namespace

// Title A's walls and the floor and ceiling of the dungeon view in the game
// view's frame: goldens of whole views (checked against the test's own
// painter too), the wall-set mapping, the Atari ST mirrored wall cache, the
// thieves'-eye picture and the view-wall indexes.
#include "gameview/compositor/view_walls_m11.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "gameview/compositor/view_background_m11.h"
#include "support/view_painter.h"
#include "support/view_scene.h"

namespace {

void draw_view(gktest::SceneGameView &v, const gktest::ViewScene &scene) {
    const std::vector<M11ViewportCell> cells = scene.cells();
    ASSERT_EQ(m11_draw_viewport_background(v.get(), v.frame(), 320, 200), 1);
    for (int depth = 3; depth >= 1; --depth)
        m11_draw_tk1_front_walls(v.get(), v.frame(), 320, 200, depth, depth, cells.data());
}

const std::vector<std::string> kRows = {
    "#########",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#########",  //
};

TEST(M11ViewWalls, GoldenPcWallAtD1C) {
    gktest::ViewScene scene{kRows, 4, 6, 0};
    scene.rows[5][4] = '#';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    draw_view(v, scene);

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    const gktest::PainterPicture wall = gktest::painter_pc_picture(97);
    ASSERT_EQ(wall.width, 160);
    ASSERT_EQ(wall.height, 111);
    painter.copy(wall, 0, 0, 160, 111, 32, 42, false);
    EXPECT_EQ(v.frame_bytes(), painter.frame());
    EXPECT_EQ(gktest::painter_rect_fnv1a(v.frame_bytes(), 0, 33, 224, 136),
              gktest::painter_rect_fnv1a(painter.frame(), 0, 33, 224, 136));
    EXPECT_TRUE(gktest::matches_golden("tk1_view/pc-d1c-wall", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/pc-d1c-wall", painter.frame());
}

TEST(M11ViewWalls, GoldenPcOddParityMirrorsWallsFloorAndCeiling) {
    gktest::ViewScene scene{kRows, 4, 5, 0};
    scene.rows[3][4] = '#';  // D2C
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    draw_view(v, scene);

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), true);
    const gktest::PainterPicture wall = gktest::painter_pc_picture(102);
    ASSERT_EQ(wall.width, 106);
    ASSERT_EQ(wall.height, 74);
    painter.copy(wall, 0, 0, 106, 74, 59, 52, true);
    EXPECT_EQ(v.frame_bytes(), painter.frame());
    // The wall's halves A|B show as B|A: its right edge column is at x 59.
    EXPECT_EQ(v.frame()[52 * 320 + 59], wall.pixels[105]);
    EXPECT_EQ(v.frame()[125 * 320 + 164], wall.pixels[73 * 106]);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/pc-odd-parity", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/pc-odd-parity", painter.frame());
}

// Walls at D1L, D2R and D2C with D1R open, drawn in the schedule's order
// (D2R, D2C, D1L); at odd parity every wall is the other side's picture,
// mirrored.
TEST(M11ViewWalls, GoldenPcSideAndFrontWallsInScheduleOrder) {
    for (int parity = 0; parity < 2; ++parity) {
        const int px = 4 + parity;
        gktest::ViewScene scene{kRows, px, 6, 0};
        scene.rows[5][px - 1] = '#';  // D1L
        scene.rows[4][px + 1] = '#';  // D2R
        scene.rows[4][px] = '#';      // D2C
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        const std::vector<M11ViewportCell> cells = scene.cells();
        ASSERT_EQ(m11_draw_viewport_background(v.get(), v.frame(), 320, 200), 1);
        EXPECT_GT(m11_draw_tk1_side_walls(v.get(), v.frame(), 320, 200, 2, 2, v.get(), 1), 0);
        m11_draw_tk1_front_walls(v.get(), v.frame(), 320, 200, 2, 2, cells.data());
        EXPECT_GT(m11_draw_tk1_side_walls(v.get(), v.frame(), 320, 200, 1, 1, v.get(), -1), 0);

        const bool odd = parity == 1;
        gktest::ViewPainter painter;
        painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), odd);
        const gktest::PainterPicture d2r = gktest::painter_pc_picture(odd ? 101 : 100);
        const gktest::PainterPicture d2c = gktest::painter_pc_picture(102);
        const gktest::PainterPicture d1l = gktest::painter_pc_picture(odd ? 95 : 96);
        ASSERT_EQ(d2r.width, 78);
        ASSERT_EQ(d2r.height, 74);
        painter.copy(d2r, 0, 0, 78, 74, 146, 19 + 33, odd, 10);
        painter.copy(d2c, 0, 0, 106, 74, 59, 19 + 33, odd);
        painter.copy(d1l, 0, 0, 60, 111, 0, 9 + 33, odd, 10);
        EXPECT_EQ(v.frame_bytes(), painter.frame()) << parity;
        // Column 59 shows D1L; columns 146-164 show D2C, not D2R.
        for (int y = 52; y <= 125; y += 9) {
            const int col = odd ? 0 : 59;
            const uint8_t d1l_pixel = d1l.pixels[(size_t)(y - 42) * 60 + col];
            if (d1l_pixel != 10) { EXPECT_EQ(v.frame()[y * 320 + 59], d1l_pixel) << y; }
            for (int x = 146; x <= 164; x += 6) {
                const int dc = odd ? 105 - (x - 59) : x - 59;
                EXPECT_EQ(v.frame()[y * 320 + x], d2c.pixels[(size_t)(y - 52) * 106 + dc]) << x << "," << y;
            }
        }
        const std::string name = odd ? "tk1_view/pc-side-walls-odd" : "tk1_view/pc-side-walls";
        EXPECT_TRUE(gktest::matches_golden(name, gktest::view_frame_image(v.frame_bytes())));
        gktest::expect_golden_is_painted(name, painter.frame());
    }
}

TEST(M11ViewWalls, FrontWallOverADoorIsNotDrawn) {
    gktest::ViewScene scene{kRows, 4, 6, 0};
    scene.rows[5][4] = 'D';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const std::vector<M11ViewportCell> cells = scene.cells();
    EXPECT_EQ(m11_draw_tk1_front_walls(v.get(), v.frame(), 320, 200, 1, 1, cells.data()), 0);
    EXPECT_EQ(v.frame_bytes(), std::vector<uint8_t>(320 * 200, 0));
}

TEST(M11ViewWalls, ThievesEyePictureOnlyWithTheCounterAndItsExactSize) {
    gktest::ViewScene scene{kRows, 4, 6, 0};
    scene.rows[5][4] = '#';
    const std::vector<M11ViewportCell> cells = scene.cells();
    struct Case {
        int counter, width, height;
        bool drawn;
    } cases[] = {{0, 96, 95, false}, {3, 96, 95, true}, {3, 96, 94, false}, {3, 97, 95, false}};
    for (const Case &k : cases) {
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        v->world.lifecycle.thieves_eye = (int16_t)k.counter;
        ASSERT_TRUE(v.install(558, k.width, k.height, std::vector<uint8_t>((size_t)k.width * k.height, 44)));
        EXPECT_EQ(m11_draw_tk1_thieves_eye_d1c_wall_material(v.get(), v.frame(), 320, 200, cells.data()),
                  k.drawn ? 1 : 0);
        EXPECT_EQ(v.frame()[52 * 320 + 64], k.drawn ? 44 : 0);
        EXPECT_EQ(v.frame()[(52 + 94) * 320 + 64 + 95], k.drawn ? 44 : 0);
    }
}

TEST(M11ViewWalls, WallSetMappingByGraphicsSet) {
    gktest::ViewScene scene{kRows, 4, 6, 0};
    scene.wall_set = 2;
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    struct Case {
        int graphic, pc, fmtowns;
    } cases[] = {{85, 85, 85},    {86, 166, 103},  {92, 172, 109}, {93, 173, 110}, {94, 174, 111},
                 {97, 177, 112},  {98, 178, -1},   {99, 179, -1},  {102, 182, 113}, {104, 184, 115},
                 {107, 187, 114}, {108, 188, 126}, {125, 205, 143}, {126, 126, 126}};
    for (const Case &k : cases) {
        v->asset_loader.legacy = 0;
        EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), k.graphic), k.pc) << k.graphic;
        v->asset_loader.legacy = 1;
        v->asset_loader.legacy_big_endian = 0;
        EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), k.graphic), k.fmtowns) << k.graphic;
    }
    // No current map, and no game view.
    v->world.party.map = 5;
    v->asset_loader.legacy = 0;
    EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), 97), -1);
    v->asset_loader.legacy = 1;
    EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), 97), 97);
    EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), 98), -1);
    EXPECT_EQ(m11_wallset_graphic_index_for_state(v.get(), 110), -1);
    EXPECT_EQ(m11_wallset_graphic_index_for_state(nullptr, 97), -1);
    EXPECT_EQ(m11_wallset_graphic_index_for_state(nullptr, 60), 60);
    // FM Towns 98 draws nothing through the scaled asset.
    v->world.party.map = 0;
    EXPECT_EQ(m11_draw_fmtowns_scaled_asset(v.get(), v.frame(), 320, 200, m11_wallset_graphic_index_for_state(v.get(), 98),
                                            0, 0, 10, 10, -1, 0),
              0);
}

TEST(M11ViewWalls, ViewWallIndexOfAnOrnamentStep) {
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(2, 0, 1), -1);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(1, 1, 0), 11);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(3, -1, 1), 2);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(3, 1, 0), 1);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(3, 2, 0), 14);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(2, 1, 1), 9);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(1, -1, 0), 10);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(1, 0, -1), -1);
    EXPECT_EQ(m11_tk1_f0128_f0107_view_wall_index(0, 0, 0), -1);
}

// An Atari ST wall set 1 whose pictures are installed by hand: pixel (x, y)
// of a wall is 16 + x % 200, colour 10 never appears.
void install_atari_walls(gktest::SceneGameView &v, int wall_set, int shade) {
    const int sizes[5][3] = {{88, 128, 51}, {87, 144, 71}, {86, 256, 111}, {84, 32, 136}, {85, 32, 136}};
    for (const auto &s : sizes) {
        std::vector<uint8_t> px((size_t)s[1] * s[2]);
        for (int y = 0; y < s[2]; ++y)
            for (int x = 0; x < s[1]; ++x) px[(size_t)y * s[1] + x] = (uint8_t)(16 + (x + shade) % 200);
        ASSERT_TRUE(v.install(13 * wall_set + s[0], s[1], s[2], px));
    }
}

TEST(M11ViewWalls, AtariStMirroredWallCache) {
    gktest::ViewScene scene{kRows, 4, 5, 0};  // odd parity: flipped walls
    scene.wall_set = 1;
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    v->asset_loader.tk1_atari_st = 1;
    install_atari_walls(v, 1, 0);
    ASSERT_EQ(m11_is_tk1_media009(v.get()), 1);
    // Depth-3 centre (wall frame type 3): the box starts at x 74 with source x 18.
    ASSERT_EQ(m11_draw_tk1_media009_wall(v.get(), v.frame(), 320, 200, 3, -1), 1);
    ASSERT_EQ(v->media009_wall_cache_state, 1);
    const uint8_t *cache_before = static_cast<const uint8_t *>(v->asset_loader.view_wall_cache);
    ASSERT_NE(cache_before, nullptr);
    // The mirrored copy: column k < 116 reads 116 - k, the last 12 columns colour 10.
    const int row = 25 + 33;
    EXPECT_EQ(v.frame()[row * 320 + 74], 16 + (116 - 18));  // cache column 18 = source 98
    std::vector<uint8_t> full(320 * 200, 0);
    // Through a box at source x 0 (D3R) the left edge shows source column 116.
    ASSERT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 5, -1), 1);
    EXPECT_EQ(full[row * 320 + 139], 16 + 116);
    EXPECT_EQ(full[row * 320 + 139 + 84], 16 + 116 - 84);
    // The cached depth-3 copy ends in 12 columns of colour 10.
    const uint8_t *mirrored = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(m11_tk1_media009_wall_cache_picture(v.get(), 0, &mirrored, &w, &h), 1);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 51);
    for (int y = 0; y < 51; y += 10) {
        EXPECT_EQ(mirrored[y * 128 + 0], 16 + 116);
        EXPECT_EQ(mirrored[y * 128 + 115], 16 + 1);
        for (int x = 116; x < 128; ++x) EXPECT_EQ(mirrored[y * 128 + x], 10) << x;
    }
    ASSERT_EQ(m11_tk1_media009_wall_cache_picture(v.get(), 1, &mirrored, &w, &h), 1);
    EXPECT_EQ(mirrored[0], 16 + 135);
    EXPECT_EQ(mirrored[135], 16);
    EXPECT_EQ(mirrored[136], 10);
    // Built once: the same block is used again; a new wall set rebuilds it.
    ASSERT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 3, -1), 1);
    EXPECT_EQ(v->asset_loader.view_wall_cache, cache_before);
    v->world.dungeon_header->maps[0].word_c_bits4_7 = 2;
    install_atari_walls(v, 2, 50);
    ASSERT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 5, -1), 1);
    EXPECT_EQ(full[row * 320 + 139], 16 + 166);
    // A wall frame type outside 3-11, 13, 14 draws nothing.
    EXPECT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 12, -1), 0);
    EXPECT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 2, -1), 0);
    // The PC set is not the Atari ST one.
    v->asset_loader.tk1_atari_st = 0;
    EXPECT_EQ(m11_draw_tk1_media009_wall(v.get(), full.data(), 320, 200, 3, -1), 0);
}

TEST(M11ViewWalls, AtariStFrontWallsGoThroughTheMediaWallDrawer) {
    gktest::ViewScene scene{kRows, 4, 6, 0};  // even parity: the pictures as they are
    scene.wall_set = 1;
    scene.rows[5][4] = '#';
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    v->asset_loader.tk1_atari_st = 1;
    install_atari_walls(v, 1, 0);
    const std::vector<M11ViewportCell> cells = scene.cells();
    ASSERT_EQ(m11_draw_tk1_front_walls(v.get(), v.frame(), 320, 200, 1, 1, cells.data()), 1);
    // D1C's box: x 32, source x 48.
    EXPECT_EQ(v.frame()[(9 + 33) * 320 + 32], 16 + 48);
    EXPECT_EQ(v->media009_wall_cache_state, 0);  // no flip, no cache
}

}  // namespace

namespace {

TEST(M11ViewWalls, SampledCellsFollowThePartysFacing) {
    gktest::ViewScene scene{kRows, 1, 6, 1};  // facing east
    scene.rows[5][3] = 'P';                   // 2 ahead, 1 to the left
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    M11ViewportCell cell;
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, -1, &cell), 1);
    EXPECT_EQ(cell.sampled, 1);
    EXPECT_EQ(cell.square_x, 3);
    EXPECT_EQ(cell.square_y, 5);
    EXPECT_EQ(cell.element, TK1_ELEMENT_PIT);
    EXPECT_EQ(cell.square_byte, scene.builder().square_byte(0, 3, 5));
    // Off the map: a wall the drawers can draw.
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 2, &cell), 1);
    EXPECT_EQ(cell.sampled, 1);
    EXPECT_EQ(cell.element, TK1_ELEMENT_WALL);
    EXPECT_EQ(cell.first_thing, 0xFFFE);
    // Any relative position is sampled, not only the drawn ones.
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 5, -3, &cell), 1);
    EXPECT_EQ(cell.square_x, 6);
    EXPECT_EQ(cell.square_y, 3);
}

}  // namespace

namespace {

// A picture whose pixel (x, y) is 16 + (x * 7 + y + seed) % 200: every
// column tells apart from its neighbours, colour 10 never appears.
uint8_t fm_at(int x, int y, int seed = 0) { return (uint8_t)(16 + (x * 7 + y + seed) % 200); }

std::vector<uint8_t> fm_wall(int w, int h, int seed = 0) {
    std::vector<uint8_t> px((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = fm_at(x, y, seed);
    return px;
}

// A title A game view over the FM Towns pictures (legacy, not the Amiga
// layout) of wall set 1, whose layout assets are installed.
struct FmtownsWalls {
    gktest::SceneGameView v;
    explicit FmtownsWalls(const gktest::ViewScene &scene) : v(scene, false) {}
    bool init() {
        if (!v.ok()) return false;
        v->asset_loader.legacy = 1;
        v->asset_loader.legacy_big_endian = 0;
        const int sizes[][3] = {{84, 32, 136}, {85, 32, 136}, {86, 248, 111}, {87, 136, 71}, {88, 117, 51}};
        for (const auto &s : sizes)
            if (!v.install(13 * 1 + s[0], s[1], s[2], fm_wall(s[1], s[2], s[0]))) return false;
        return true;
    }
};

}  // namespace

// The FM Towns walls come from the layout assets of the map's wall set,
// cropped and placed by their zones, mirrored on a flipped frame; a wall
// graphic without a layout route is scaled from its own picture instead,
// the front-wall strips at their own size about their wall's column.
TEST(M11ViewWalls, FmtownsWallsFromTheLayoutAssets) {
    gktest::ViewScene scene{kRows, 4, 6, 0};
    scene.wall_set = 1;
    scene.rows[5][4] = '#';
    FmtownsWalls fm(scene);
    ASSERT_TRUE(fm.init());
    gktest::SceneGameView &v = fm.v;
    const uint8_t *f = v.frame();
    // D1C (graphic 97): asset 86 from column 44, 160 wide, top-centred at
    // zone 710 (x 32, view row 9).
    int32_t found = 0;
    ASSERT_EQ(m11_draw_fmtowns_wall_layout_asset(v.get(), v.frame(), 320, 200, 97, 0, -1, &found), 1);
    EXPECT_EQ(found, 1);
    for (const int k : {0, 1, 80, 159})
        EXPECT_EQ(f[(33 + 9 + 3) * 320 + 32 + k], fm_at(44 + k, 3, 86)) << k;
    EXPECT_EQ(f[(33 + 9) * 320 + 31], 0);
    EXPECT_EQ(f[(33 + 9) * 320 + 192], 0);
    // Mirrored (kind 1): the crop of the asset's mirror image.
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
    ASSERT_EQ(m11_draw_fmtowns_wall_layout_asset(v.get(), v.frame(), 320, 200, 97, 1, -1, &found), 1);
    for (const int k : {0, 80, 159}) EXPECT_EQ(f[(33 + 9 + 3) * 320 + 32 + k], fm_at(247 - 44 - k, 3, 86)) << k;
    // D0L (graphic 94, zone 714 at the top left) mirrored takes the other
    // side's picture, asset 84, read right to left.
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
    ASSERT_EQ(m11_draw_fmtowns_wall_layout_asset(v.get(), v.frame(), 320, 200, 94, 1, -1, &found), 1);
    EXPECT_EQ(f[(33 + 28) * 320 + 12], fm_at(31 - 12, 28, 84));
    // No route for the near outer walls: nothing drawn, no layout.
    EXPECT_EQ(m11_draw_fmtowns_wall_layout_asset(v.get(), v.frame(), 320, 200, 98, 0, -1, &found), 0);
    EXPECT_EQ(found, 0);

    // The front walls of a flipped frame (x + y + facing odd) through the
    // layout asset, mirrored.
    gktest::ViewScene odd = scene;
    odd.party_y = 5;
    odd.rows[5][4] = '.';
    odd.rows[4][4] = '#';
    FmtownsWalls flipped(odd);
    ASSERT_TRUE(flipped.init());
    const std::vector<M11ViewportCell> cells = odd.cells();
    ASSERT_EQ(m11_draw_tk1_front_walls(flipped.v.get(), flipped.v.frame(), 320, 200, 1, 1, cells.data()), 1);
    EXPECT_EQ(flipped.v.frame()[(33 + 9 + 3) * 320 + 32], fm_at(247 - 44, 3, 86));

    // The scaled fallback: a front-wall strip of 136 x 71 (graphic 77 + 13 +
    // 10) drawn at its own size, centred on column 59 (from 44); any other
    // picture nearest-neighbour into its rectangle, here flipped.
    const int strip = 77 + 13 + 10;
    ASSERT_TRUE(v.install(strip, 136, 71, fm_wall(136, 71)));
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
    ASSERT_EQ(m11_draw_fmtowns_scaled_asset(v.get(), v.frame(), 320, 200, strip, 59, 19, 106, 74, -1, 0), 1);
    EXPECT_EQ(f[(33 + 19) * 320 + 44], fm_at(0, 0));
    EXPECT_EQ(f[(33 + 19 + 70) * 320 + 44 + 135], fm_at(135, 70));
    const int other = 300;
    ASSERT_TRUE(v.install(other, 10, 10, fm_wall(10, 10)));
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
    ASSERT_EQ(m11_draw_fmtowns_scaled_asset(v.get(), v.frame(), 320, 200, other, 100, 10, 20, 20, -1, 1), 1);
    EXPECT_EQ(f[(33 + 10) * 320 + 100], fm_at(9, 0));
    EXPECT_EQ(f[(33 + 10 + 19) * 320 + 119], fm_at(0, 9));
    EXPECT_EQ(f[(33 + 10) * 320 + 120], 0);
}

// Goldens of the Atari ST and Amiga dungeon view: floor and ceiling, the D2C
// wall, a floor ornament and an object at D1C, drawn by the program's
// drawers and checked against the test's own painter, which places the same
// pictures from the layout alone (the D2C wall frame x 60-163, rows 20-90,
// from source column 16; the object's bottom centre on its item-558 point
// moved by its pile shift).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/media009_graphics.h"
#include "support/png_image.h"
#include "tk1/view/tk1_coord_tables.h"
#include "gameview/compositor/view_background_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "support/view_painter.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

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

gktest::PainterPicture picture(int w, int h, int seed) {
    return gktest::PainterPicture{w, h, gktest::media009_pattern(w, h, seed)};
}

// Pile index 0 moves a native object by (2, -3): its shift indices are 2
// and 5, and shift set 0 reads 2 and -3 there.
constexpr int kPileDx = 2, kPileDy = -3;

// Walls at D2C, an ornament and an object on D1C. Even parity on the Atari
// ST; odd parity on the Amiga, where floor, ceiling and wall (through the
// mirrored wall cache) are mirrored.
TEST(M11Media009Goldens, D2CWallFloorOrnamentAndObject) {
    for (const auto edition : {gktest::Media009Edition::AtariSt, gktest::Media009Edition::Amiga}) {
        const bool amiga = edition == gktest::Media009Edition::Amiga;
        const int py = amiga ? 5 : 6;
        gktest::ViewScene scene{kRows, 4, py, 0};
        scene.rows[py - 2][4] = '#';  // D2C
        gktest::Media009Item558 item = gktest::Media009Item558::standard();
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.use_media009(edition, item.bytes()));

        const gktest::PainterPicture ceiling = picture(224, 39, 1), floor = picture(224, 97, 2);
        // The five wall pictures of wall set 0 (the mirrored cache needs all).
        const gktest::PainterPicture d3 = picture(128, 51, 3), d2 = picture(144, 71, 4), d1 = picture(256, 111, 5);
        const gktest::PainterPicture near_l = picture(32, 136, 6), near_r = picture(32, 136, 7);
        const gktest::PainterPicture object = picture(16, 12, 8);
        const int fbw = tk1_v1_g0206_get_pc34(0, 6, 4), fh = tk1_v1_g0206_get_pc34(0, 6, 5);
        const int fx = tk1_v1_g0206_get_pc34(0, 6, 0), fy = tk1_v1_g0206_get_pc34(0, 6, 2);
        const gktest::PainterPicture ornament = picture(2 * fbw, fh, 9);
        for (const auto &[graphic, p] : std::vector<std::pair<int, const gktest::PainterPicture *>>{
                 {76, &ceiling}, {75, &floor}, {88, &d3}, {87, &d2}, {86, &d1}, {84, &near_l}, {85, &near_r},
                 {365, &object}, {247, &ornament}})
            ASSERT_TRUE(v.install(graphic, p->width, p->height, p->pixels)) << graphic;

        const std::vector<M11ViewportCell> cells = scene.cells();
        ASSERT_EQ(m11_draw_viewport_background(v.get(), v.frame(), 320, 200), 1);
        m11_draw_tk1_front_walls(v.get(), v.frame(), 320, 200, 2, 2, cells.data());
        ASSERT_EQ(m11_draw_tk1_media009_floor_ornament(v.get(), v.frame(), 320, 200, 0, 6, 0), 1);
        ASSERT_EQ(m11_draw_tk1_media009_object(v.get(), v.frame(), 320, 200, 0xFFFE, 0, 2, 0, 1, 0, 0, -1, 5), 1);

        gktest::ViewPainter painter;
        painter.background(ceiling, floor, amiga);
        painter.copy(d2, 16, 0, 104, 71, 60, 20 + 33, amiga);
        painter.copy(ornament, 0, 0, 2 * fbw, fh, fx, fy + 33, false, 10);
        painter.copy(object, 0, 0, 16, 12, 100 + kPileDx - 7, 100 + kPileDy - 11 + 33, false, 10);
        EXPECT_EQ(v.frame_bytes(), painter.frame());
        const std::string name = amiga ? "tk1_view/amiga-odd-d2c-wall-object" : "tk1_view/atari-st-d2c-wall-object";
        EXPECT_TRUE(gktest::matches_golden(name, gktest::view_frame_image(v.frame_bytes())));
        gktest::expect_golden_is_painted(name, painter.frame());
    }
}

}  // namespace

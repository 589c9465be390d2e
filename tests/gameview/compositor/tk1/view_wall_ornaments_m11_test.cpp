// Wall ornaments of title A's view: the Atari ST/Amiga drawer through the
// boxes of graphics item 558 (native, mirrored, scaled and recoloured, cut
// to an unreadable inscription's lines) and the PC drawer placed by the
// ornament zone layout of graphics item 696; the FM Towns drawer placed by
// the edition's own layout entries.
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"
#include "gameview/game_view_m11.h"
#include "support/graphics_dat_builder.h"
#include "support/media009_graphics.h"
#include "support/ornament_layout_item.h"
#include "tk1/view/tk1_coord_tables.h"
#include "gameview/compositor/view_probes_m11.h"
#include "support/view_scene.h"

namespace {

const gktest::ViewScene kScene{{"#####", "#...#", "#...#", "#####"}, 2, 2, 0};

struct AtariOrnament {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    gktest::SceneGameView v{kScene, false};
    std::vector<uint8_t> side = gktest::media009_pattern(16, 16, 1);
    std::vector<uint8_t> front = gktest::media009_pattern(16, 16, 6);
    AtariOrnament() {
        EXPECT_TRUE(v.use_media009(gktest::Media009Edition::AtariSt, item.bytes()));
        EXPECT_TRUE(v.install(121, 16, 16, side));
        EXPECT_TRUE(v.install(122, 16, 16, front));
    }
    uint8_t at(int x, int y) { return v.frame()[(size_t)y * 320 + x]; }
    int draw(int position, int lines, M11Tk1OrnamentMaterial *m) {
        if (!m11_tk1_ornament_material(v.get(), 0, position, lines, m)) return -1;
        return m11_draw_tk1_wall_ornament_host_material_receipt(v.get(), v.frame(), 320, 200, m);
    }
};

// Every box of the standard item is x 50-65, y 40-55: the front picture
// (122) at position 12 natively, the side picture (121) mirrored at 11,
// and at 5 (depth 2) resampled into a 16-pixel row stride and recoloured
// through the D2 palette.
TEST(M11WallOrnaments, AtariStNativeMirroredAndScaled) {
    struct Case {
        int position;
        bool front, flipped, shaded;
    } cases[] = {{12, true, false, false}, {11, false, true, false}, {5, false, false, true}, {2, true, false, true}};
    for (const Case &k : cases) {
        AtariOrnament a;
        M11Tk1OrnamentMaterial m;
        ASSERT_EQ(a.draw(k.position, 0, &m), 1) << k.position;
        const std::vector<uint8_t> &px = k.front ? a.front : a.side;
        EXPECT_EQ(m.graphic, k.front ? 122 : 121);
        EXPECT_EQ(m.flip, k.flipped ? 1 : 0);
        EXPECT_EQ(m.front, k.front ? 1 : 0);
        EXPECT_EQ(m.has_colour_map, k.shaded ? 1 : 0);
        EXPECT_EQ(m.x, 50);
        EXPECT_EQ(m.y, 40);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t v = px[(size_t)y * 16 + (k.flipped ? 15 - x : x)];
                if (k.shaded) v = (uint8_t)((k.position <= 4 ? a.item.wall_palette_d3 : a.item.wall_palette_d2)[v] / 10);
                ASSERT_EQ(a.at(50 + x, 73 + y), v) << k.position << " " << x << "," << y;
            }
        EXPECT_EQ(a.at(49, 73), 0);
        EXPECT_EQ(a.at(66, 73), 0);
    }
}

// An unreadable inscription of two lines at position 3 (a depth-3 front,
// the second group) ends at the item's bottom row 50 + 3 + 1.
TEST(M11WallOrnaments, AtariStInscriptionLinesCutTheBox) {
    AtariOrnament a;
    M11Tk1OrnamentMaterial m;
    ASSERT_EQ(a.draw(3, 2, &m), 1);
    EXPECT_NE(a.at(50, 33 + 54), 0);
    EXPECT_EQ(a.at(50, 33 + 55), 0);
    EXPECT_EQ(m.height, 15);
    // A picture that does not fit its reference box draws nothing.
    AtariOrnament b;
    ASSERT_TRUE(b.v.install(122, 14, 16, gktest::media009_pattern(14, 16, 0)));
    EXPECT_EQ(b.draw(12, 0, &m), 0);
    EXPECT_EQ(b.v.frame_bytes(), std::vector<uint8_t>(320 * 200, 0));
}

// A PC ornament of coordinate set 0 at view position 12 goes through zone
// 1018 of item 696 (type 5 at (190, 104): centred on x, top on y); without
// the layout nothing is drawn.
// The receipt of the last ornament drawn: its frame rectangle, a scaled
// one's colour map, the near positions' offsets; the probe draws through
// the same drawer.
TEST(M11WallOrnaments, ReceiptOfTheLastOrnamentDrawn) {
    AtariOrnament o;
    M11Tk1OrnamentMaterial m;
    ASSERT_EQ(o.draw(12, 0, &m), 1);
    M11Tk1WallOrnamentHostReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.position, 12);
    EXPECT_EQ(r.graphic, 122);
    EXPECT_EQ(r.x, m.x);
    EXPECT_EQ(r.y, m.y + 33);
    EXPECT_EQ(r.scaled, 0);
    EXPECT_EQ(r.offset_x, 32);
    EXPECT_EQ(r.offset_y, 32);
    ASSERT_EQ(o.draw(5, 0, &m), 1);
    ASSERT_EQ(M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.scaled, 1);
    EXPECT_EQ(r.offset_x, 0);
    ASSERT_EQ(m.has_colour_map, 1);
    EXPECT_EQ(std::vector<uint8_t>(r.colour_map, r.colour_map + 16), std::vector<uint8_t>(m.colour_map, m.colour_map + 16));

    M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt();
    ASSERT_EQ(M11_GameView_ProbeDrawTk1WallOrnamentAt(o.v.get(), o.v.frame(), 320, 200, 0, 11), 1);
    ASSERT_EQ(M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.position, 11);
    EXPECT_EQ(r.flip, 1);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1WallOrnamentAt(nullptr, o.v.frame(), 320, 200, 0, 11), 0);
    EXPECT_EQ(M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(nullptr), 0);
}

TEST(M11WallOrnaments, PcOrnamentPlacedByTheZoneLayout) {
    int32_t ornament = -1;
    for (int32_t n = 0; n < 60 && ornament < 0; ++n)
        if (tk1_v1_g0194_get_pc34(n) == 0) ornament = n;
    ASSERT_GE(ornament, 0);
    const auto zones = gktest::standard_ornament_zones();
    ASSERT_EQ(zones[2 + 14].id, 1018);
    ASSERT_EQ(zones[2 + 14].type, 5);
    for (bool layout : {true, false}) {
        gktest::SceneGameView v(kScene, false);
        gktest::GraphicsDatBuilder b(697);
        if (layout) b.set_raw(696, gktest::ornament_layout_item(zones));
        const gktest::Bytes file = b.build();
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v->asset_loader, file.data(), file.size()), 1);
        const std::vector<uint8_t> px = gktest::media009_pattern(20, 10, 2);
        ASSERT_TRUE(v.install(260 + 2 * ornament, 20, 10, px));
        M11Tk1OrnamentMaterial m;
        ASSERT_EQ(m11_tk1_ornament_material(v.get(), ornament, 12, 0, &m), 1);
        EXPECT_EQ(m.graphic, 260 + 2 * ornament);
        const int drawn = m11_draw_tk1_wall_ornament_host_material_receipt(v.get(), v.frame(), 320, 200, &m);
        if (!layout) {
            EXPECT_EQ(drawn, 0);
            EXPECT_EQ(v.frame_bytes(), std::vector<uint8_t>(320 * 200, 0));
            continue;
        }
        ASSERT_EQ(drawn, 1);
        const int x = zones[16].x - 10, y = zones[16].y;
        EXPECT_EQ(m.x, x);
        EXPECT_EQ(m.y, y);
        EXPECT_EQ(v.frame()[(size_t)(y + 33) * 320 + x], px[0]);
        EXPECT_EQ(v.frame()[(size_t)(y + 33 + 9) * 320 + x + 19], px[9 * 20 + 19]);
    }
}

// FM Towns: the edition's own placement (a layout entry anchored as the PC
// zones are, kind 0 centred both ways, kind 5 on top at the centre), the
// picture of the view's face, scaled by 20/32 from depth 2 on and 16/32 at
// depth 3 and recoloured through the matching map, mirrored at views 1, 6
// and 11. The Japanese edition takes layout set 1, which alone places
// ornament 0 (coordinate set 7) at view 5; elsewhere the PC plan places it.
// The far outer fronts have no FM Towns placement.
TEST(M11WallOrnaments, FmtownsOrnamentsStandWhereTheEditionPlacesThem) {
    const struct Case {
        const char *what;
        int ornament, position;
        bool japanese;
        int zone, graphic, scale, flip;
        const uint8_t *map;
        int kind, ax, ay;
    } cases[] = {
        {"depth 2, mirrored", 4, 6, false, 1004 + 6, 129, 20, 1, rqz_atari_st_g0199_d2, 0, 151, 45},
        {"depth 3 front", 4, 3, false, 1004 + 3, 130, 16, 0, rqz_atari_st_g0198_d3, 0, 112, 45},
        {"depth 1 front", 4, 12, true, 1004 + 12, 130, 20, 0, rqz_atari_st_g0199_d2, 0, 112, 50},
        {"set 7 in the Japanese layout", 0, 5, true, 1004 + 13 * 7 + 5, 121, 20, 0, rqz_atari_st_g0199_d2, 5, 67,
         36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::SceneGameView v(kScene, false);
        gktest::GraphicsDatBuilder b(697);
        const gktest::Bytes file = b.build();
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v->asset_loader, file.data(), file.size()), 1);
        v->asset_loader.fmtowns = 1;
        v->tk1_fmtowns_receipt_found = c.japanese ? 1 : 0;
        v->fmtowns_receipt.native_kind = c.japanese ? 2 : 1;
        // The left half 2, the right half 5: a mirrored draw starts with 5.
        std::vector<uint8_t> px(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) px[(size_t)y * 16 + x] = x < 8 ? 2 : 5;
        ASSERT_TRUE(v.install(c.graphic, 16, 16, px));
        M11Tk1OrnamentMaterial m;
        ASSERT_EQ(m11_tk1_ornament_material(v.get(), c.ornament, c.position, 0, &m), 1);
        EXPECT_EQ(m.fmtowns_zone, c.zone);
        EXPECT_EQ(m.graphic, c.graphic);
        EXPECT_EQ(m.scale_x, c.scale);
        EXPECT_EQ(m.flip, c.flip);
        EXPECT_EQ(m.transparent, 10);
        ASSERT_EQ(m.has_colour_map, 1);
        EXPECT_EQ(std::vector<uint8_t>(m.colour_map, m.colour_map + 16), std::vector<uint8_t>(c.map, c.map + 16));
        ASSERT_EQ(m11_draw_tk1_wall_ornament_host_material_receipt(v.get(), v.frame(), 320, 200, &m), 1);
        const int size = (16 * c.scale + c.scale / 2) >> 5;
        const int x = c.ax - (size + 1) / 2, y = c.kind == 5 ? c.ay : c.ay - (size + 1) / 2;
        EXPECT_EQ(m.x, x);
        EXPECT_EQ(m.y, y);
        EXPECT_EQ(m.width, size);
        EXPECT_EQ(m.height, size);
        const uint8_t left = c.map[c.flip ? 5 : 2], right = c.map[c.flip ? 2 : 5];
        EXPECT_EQ(v.frame()[(size_t)(y + 33) * 320 + x], left);
        EXPECT_EQ(v.frame()[(size_t)(y + 33 + size - 1) * 320 + x + size - 1], right);
        EXPECT_EQ(v.frame()[(size_t)(y + 33) * 320 + x - 1], 0);
        EXPECT_EQ(v.frame()[(size_t)(y + 33 + size) * 320 + x], 0);
    }

    gktest::SceneGameView v(kScene, false);
    gktest::GraphicsDatBuilder b(697);
    const gktest::Bytes file = b.build();
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v->asset_loader, file.data(), file.size()), 1);
    v->asset_loader.fmtowns = 1;
    M11Tk1OrnamentMaterial m;
    // The English layout does not place ornament 0 at view 5: the PC plan does.
    ASSERT_EQ(m11_tk1_ornament_material(v.get(), 0, 5, 0, &m), 1);
    EXPECT_EQ(m.fmtowns_zone, 0);
    EXPECT_EQ(m11_tk1_ornament_material(v.get(), 4, 13, 0, &m), 0);
    EXPECT_EQ(m11_tk1_ornament_material(v.get(), 4, 14, 0, &m), 0);
}

}  // namespace

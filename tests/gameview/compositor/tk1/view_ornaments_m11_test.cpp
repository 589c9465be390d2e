// Wall and floor ornaments of title A's dungeon view: how deep wall
// ornaments are drawn, champion mirrors as ornament 43 and the front mirror
// drawn by its own route, the frame's mirror receipt, unreadable-inscription
// box heights, the inscription raster gate and glyph capture, the floor
// ornament's clipped fallback and the schematic floor ornament's lower size.
#include "gameview/compositor/tk1/view_ornaments_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "support/graphics_dat_builder.h"
#include "support/ornament_layout_item.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_inscriptions.h"
#include "tk1/view/tk1_item_aspects.h"
#include "support/view_scene.h"

namespace {

const std::vector<std::string> &kRoom = gktest::kViewRoom;
// The party at (4, 6) facing north: D1C (4, 5), D2C (4, 4), D2L (3, 4).
constexpr int kPartyX = 4, kPartyY = 6;
constexpr int kChampionMirror = 127;
// The face of a left-lane square the party sees when facing north: east.
constexpr int kEastFace = 1, kSouthFace = 2;

std::vector<uint8_t> pattern(int w, int h, int seed) {
    static const uint8_t kInk[13] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15};
    std::vector<uint8_t> px((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)y * (size_t)w + (size_t)x] = kInk[(x * 5 + y * 3 + seed) % 13];
    return px;
}

// A portrait atlas 87 rows high whose every seventh pixel is colour 10.
std::vector<uint8_t> portraits(int width) {
    std::vector<uint8_t> px = pattern(width, 87, 4);
    for (size_t i = 0; i < px.size(); i += 7) px[i] = 10;
    return px;
}

// A scene game view whose graphics file holds the standard ornament zone
// layout and nothing else; the pictures a test needs are installed.
struct OrnamentScene {
    gktest::SceneGameView v;
    gktest::Bytes file;
    explicit OrnamentScene(const gktest::ViewScene &scene) : v(scene, false) {
        gktest::GraphicsDatBuilder b(697);
        b.set_raw(696, gktest::ornament_layout_item(gktest::standard_ornament_zones()));
        file = b.build();
        ok = v.ok() && M11_AssetLoader_InitFromBuffer(&v->asset_loader, file.data(), file.size()) == 1;
    }
    bool ok = false;
};

std::vector<M11ViewportCell> sampled(gktest::SceneGameView &v) {
    std::vector<M11ViewportCell> cells(9);
    for (int d = 1; d <= 3; ++d)
        for (int lane = -1; lane <= 1; ++lane) {
            M11ViewportCell &c = cells[(size_t)((d - 1) * 3 + lane + 1)];
            std::memset(&c, 0, sizeof c);
            m11_sample_viewport_cell(v.get(), d, lane, &c);
        }
    return cells;
}

int changed(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

// Ornaments are drawn only as deep as no wall stops the centre line; a champion
// mirror is ornament 43 (picture 259 + 2 x 43 on a side wall) except on
// the front wall ahead, which its own route draws.
TEST(ViewOrnaments, DepthLimitAndMirrors) {
    struct Case {
        const char *name;
        char d1c, d2c;
        bool mirror;      // a champion mirror instead of wall ornament 1
        int x, y, face;   // the ornamented wall
        int view_wall;
        bool drawn;
    };
    const Case cases[] = {
        {"D2L ornament, D1C wall", '#', '.', false, 3, 4, kEastFace, 5, false},
        {"D2L ornament, D1C and D2C open", '.', '.', false, 3, 4, kEastFace, 5, true},
        {"D2L ornament, D2C wall", '.', '#', false, 3, 4, kEastFace, 5, true},
        {"D3L ornament, D2C wall", '.', '#', false, 3, 3, kEastFace, 0, false},
        // A closed door does not stop the view as a wall does: what lies
        // behind it is drawn, for the door to cover.
        {"D2L ornament, D1C closed door", 'D', '.', false, 3, 4, kEastFace, 5, true},
        {"D3L ornament, D2C closed door", '.', 'D', false, 3, 3, kEastFace, 0, true},
        {"D2L mirror", '.', '.', true, 3, 4, kEastFace, 5, true},
        {"D1C front mirror", '#', '.', true, 4, 5, kSouthFace, 12, false},
    };
    // A plain ornament of coordinate set 0.
    int plain = -1;
    for (int n = 0; n < 60 && plain < 0; ++n)
        if (n != M11_TK1_MIRROR_ORNAMENT && tk1_v1_g0194_get_pc34(n) == 0)
            plain = n;
    ASSERT_GE(plain, 0);
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[5][4] = k.d1c;
        scene.rows[4][4] = k.d2c;
        scene.rows[(size_t)k.y][(size_t)k.x] = '#';
        scene.wall_ornaments = {(uint8_t)plain};
        scene.things = [&k](gktest::DungeonBuilder &b) {
            const int map = 0;
            gktest::SensorFields s;
            s.type = k.mirror ? kChampionMirror : 0;
            s.data = k.mirror ? 2 : 0;
            s.ornament = k.mirror ? 0 : 1;
            b.place(b.add_sensor(s), map, k.x, k.y, k.face);
        };
        OrnamentScene o(scene);
        ASSERT_TRUE(o.ok) << k.name;
        const int picture = k.mirror ? 259 + 2 * M11_TK1_MIRROR_ORNAMENT : 259 + 2 * plain;
        ASSERT_TRUE(o.v.install(picture, 16, 12, pattern(16, 12, 1)));
        ASSERT_TRUE(o.v.install(picture + 1, 16, 12, pattern(16, 12, 2)));
        M11_GameView_ClearTk1ViewOrnamentReceipts();
        const std::vector<M11ViewportCell> cells = sampled(o.v);
        const std::vector<uint8_t> before = o.v.frame_bytes();
        m11_draw_tk1_wall_ornaments(o.v.get(), o.v.frame(), 320, 200, 1, 3, cells.data(), 99, k.view_wall);
        EXPECT_EQ(changed(before, o.v.frame_bytes()) > 0, k.drawn) << k.name;
        if (!k.mirror) continue;
        M11Tk1HocMirrorFrameReceipt r;
        M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&r);
        ASSERT_EQ(r.count, 1) << k.name;
        EXPECT_EQ(r.entries[0].mirror, 2);
        EXPECT_EQ(r.entries[0].view_wall, k.view_wall);
        EXPECT_EQ(r.entries[0].drawn, k.drawn ? 1 : 0);
        EXPECT_EQ(r.entries[0].ornament, k.drawn ? M11_TK1_MIRROR_ORNAMENT : -1) << k.name;
    }
}

// The mirror on the front wall ahead: the decision names the portrait cell
// and the mirror's picture only for a portrait that can be drawn, and the
// route draws the mirror and the face over it only when the portrait atlas
// holds the cell; otherwise nothing at all is drawn.
TEST(ViewOrnaments, FrontMirrorRoute) {
    struct Case {
        const char *name;
        int portrait;       // the sensor's data
        int face;           // the face the sensor is on
        int atlas_width;    // 0: no atlas
        bool mirror_picture;
        bool ready, drawn;
    };
    const Case cases[] = {
        {"portrait 23", 23, kSouthFace, 256, true, true, true},
        {"portrait 24 has no cell", 24, kSouthFace, 256, true, false, false},
        {"the other face", 23, kEastFace, 256, true, false, false},
        {"no mirror picture", 23, kSouthFace, 256, false, false, false},
        {"no atlas", 23, kSouthFace, 0, true, true, false},
        {"atlas of seven columns", 23, kSouthFace, 224, true, true, false},
    };
    for (const Case &k : cases) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.rows[5][4] = '#';
        scene.things = [&k](gktest::DungeonBuilder &b) {
            gktest::SensorFields s;
            s.type = kChampionMirror;
            s.data = k.portrait;
            b.place(b.add_sensor(s), 0, 4, 5, k.face);
        };
        OrnamentScene o(scene);
        ASSERT_TRUE(o.ok) << k.name;
        if (k.mirror_picture) {
            ASSERT_TRUE(o.v.install(346, 48, 40, pattern(48, 40, 3)));
        }
        if (k.atlas_width) {
            ASSERT_TRUE(o.v.install(26, k.atlas_width, 87, portraits(k.atlas_width)));
        }
        M11_GameView_ClearTk1ViewOrnamentReceipts();
        const std::vector<M11ViewportCell> cells = sampled(o.v);
        M11Tk1FrontMirrorDecision d;
        ASSERT_EQ(m11_build_tk1_hoc_front_mirror_runtime_decision(o.v.get(), &cells[1], &d), 1) << k.name;
        EXPECT_EQ(d.ready, k.ready ? 1 : 0) << k.name;
        const std::vector<uint8_t> before = o.v.frame_bytes();
        // What the mirror alone leaves on the wall.
        std::vector<uint8_t> glass_only = before;
        M11Tk1FrontMirrorDecision glass = d;
        m11_draw_tk1_front_mirror_backing_host_receipt(o.v.get(), &glass, glass_only.data(), 320, 200);
        EXPECT_EQ(m11_draw_tk1_front_mirror_route(o.v.get(), &d, o.v.frame(), 320, 200), k.drawn ? 1 : 0) << k.name;
        M11Tk1HocMirrorHostPresentationReceipt host;
        M11_GameView_GetTk1HoCMirrorHostPresentationReceipt(&host);
        EXPECT_EQ(host.drawn, k.drawn ? 1 : 0) << k.name;
        if (!k.drawn) {
            EXPECT_EQ(changed(before, o.v.frame_bytes()), 0) << k.name;
            continue;
        }
        // Portrait 23: the last cell of the third row at (96, 35), its
        // colour 10 showing the mirror behind it.
        EXPECT_EQ(d.portrait_src_x, 224);
        EXPECT_EQ(d.portrait_src_y, 58);
        EXPECT_EQ(d.portrait_transparent, 10);
        EXPECT_EQ(host.portrait_transparent, 10);
        EXPECT_EQ(host.backing_transparent, 10);
        const std::vector<uint8_t> atlas = portraits(k.atlas_width);
        int see_through = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 32; ++x) {
                const size_t at = (size_t)(35 + 33 + y) * 320 + (size_t)(96 + x);
                const uint8_t face = atlas[(size_t)(58 + y) * (size_t)k.atlas_width + (size_t)(224 + x)];
                see_through += face == 10;
                ASSERT_EQ(o.v.frame()[at], face == 10 ? glass_only[at] : face) << k.name << " at " << x << "," << y;
            }
        EXPECT_GT(see_through, 0);
        // The mirror is drawn around it, through its ornament zone.
        EXPECT_GT(changed(before, o.v.frame_bytes()), 32 * 29) << k.name;
        M11Tk1HocMirrorFrameReceipt r;
        M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&r);
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.entries[0].mirror, 23);
        EXPECT_EQ(r.entries[0].view_wall, 12);
        EXPECT_EQ(r.entries[0].drawn, 1);
        EXPECT_EQ(r.entries[0].backing_graphic, 346);
    }
}

// The frame's mirror receipt holds 16 mirrors: a known key is replaced, a
// seventeenth is dropped.
TEST(ViewOrnaments, MirrorFrameReceiptHoldsSixteen) {
    M11_GameView_ClearTk1ViewOrnamentReceipts();
    for (int i = 0; i < 17; ++i) m11_publish_tk1_hoc_mirror_viewport_material(i, 2, -1, 5, 43, 1, 345, -1, 1, 0);
    M11Tk1HocMirrorFrameReceipt r;
    M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&r);
    ASSERT_EQ(r.count, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.entries[i].mirror, i);
    m11_publish_tk1_hoc_mirror_viewport_material(3, 2, -1, 5, 43, 0, -1, -1, 0, 0);
    M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&r);
    EXPECT_EQ(r.count, 16);
    EXPECT_EQ(r.entries[3].drawn, 0);
    M11_GameView_ClearTk1ViewOrnamentReceipts();
    M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&r);
    EXPECT_EQ(r.count, 0);
}

TEST(ViewOrnaments, UnreadableInscriptionBoxHeights) {
    struct Case {
        int view_wall, lines, height;
    };
    const Case cases[] = {
        {8, 2, 17},  // depth 2 front
        {0, 1, 5},  {1, 3, 13},  {3, 2, 13}, {13, 3, 20}, {5, 2, 12}, {9, 3, 27}, {10, 1, 11}, {11, 3, 33},
        {12, 2, 0},  // the front wall ahead shows the text itself
        {8, 0, 0},   {8, 4, 0},  {15, 1, 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(m11_tk1_unreadable_inscription_box_height(k.view_wall, k.lines), k.height)
            << k.view_wall << " " << k.lines;
}

namespace {

// "ABC" (codes 0-2) ended by 0x81: one line of three glyphs.
Tk1V1InscriptionMaterial abc() {
    Tk1V1InscriptionMaterial m{};
    m.valid = 1;
    m.zone = 258;
    m.colour = 10;
    m.end_position = 3;
    m.decoded[0] = 0, m.decoded[1] = 1, m.decoded[2] = 2, m.decoded[3] = 0x81;
    m.line_count = 1;
    m.lines[0] = Tk1V1InscriptionLine{0, 3, 100, 41, 24, 4, 1};
    return m;
}

}  // namespace

TEST(ViewOrnaments, InscriptionRasterGate) {
    struct Case {
        const char *name;
        void (*edit)(Tk1V1InscriptionMaterial &);
        int font_width, font_height;
        int pass;
    };
    const Case cases[] = {
        {"ABC", [](Tk1V1InscriptionMaterial &) {}, 288, 8, 1},
        {"FM Towns font", [](Tk1V1InscriptionMaterial &m) { m.zone = 120; }, 288, 8, 1},
        {"font too narrow", [](Tk1V1InscriptionMaterial &) {}, 280, 8, 0},
        {"font too tall", [](Tk1V1InscriptionMaterial &) {}, 288, 9, 0},
        {"code 36", [](Tk1V1InscriptionMaterial &m) { m.decoded[1] = 36; }, 288, 8, 0},
        {"line x", [](Tk1V1InscriptionMaterial &m) { m.lines[0].x = 101; }, 288, 8, 0},
        {"line top", [](Tk1V1InscriptionMaterial &m) { m.lines[0].y = 48; }, 288, 8, 0},
        {"no end marker", [](Tk1V1InscriptionMaterial &m) { m.decoded[3] = 0x80; }, 288, 8, 0},
        {"line count", [](Tk1V1InscriptionMaterial &m) { m.line_count = 2; }, 288, 8, 0},
        {"colour", [](Tk1V1InscriptionMaterial &m) { m.colour = 9; }, 288, 8, 0},
        {"not ready", [](Tk1V1InscriptionMaterial &m) { m.valid = 0; }, 288, 8, 0},
    };
    for (const Case &k : cases) {
        Tk1V1InscriptionMaterial m = abc();
        k.edit(m);
        EXPECT_EQ(TK1_V1_InscriptionHostMaterialRasterGatePc34(&m, k.font_width, k.font_height), k.pass) << k.name;
    }
    EXPECT_EQ(TK1_V1_InscriptionHostMaterialRasterGatePc34(nullptr, 288, 8), 0);
}

TEST(ViewOrnaments, InscriptionCaptureReadsTheGlyphs) {
    // Glyph c: its column k of row r opaque (colour 15) when k < c + r % 3.
    std::vector<uint8_t> font(288 * 8, 10);
    for (int c = 0; c < 36; ++c)
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                if (k < c + r % 3) font[(size_t)r * 288 + (size_t)(8 * c + k)] = 15;
    const Tk1V1InscriptionMaterial m = abc();
    Tk1V1InscriptionCapture cap;
    ASSERT_EQ(TK1_V1_InscriptionCaptureSourceRasterPc34(&m, font.data(), 288, 8, &cap), 1);
    EXPECT_EQ(cap.characters, 3);
    EXPECT_EQ(cap.glyph_width, 8);
    EXPECT_EQ(cap.glyph_height, 8);
    int opaque = 0;
    uint32_t hash = 0x811C9DC5u;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k) {
                const uint8_t v = font[(size_t)r * 288 + (size_t)(8 * c + k)];
                opaque += v != 10;
                hash = gk_fnv1a32_word(hash, v);
            }
    EXPECT_EQ(cap.opaque_pixels, opaque);
    EXPECT_EQ(cap.transparent_pixels, 192 - opaque);
    EXPECT_EQ(cap.hash, hash);
    EXPECT_EQ(cap.source, &m);

    // Glyph 0 of an empty font has no ink: "A" alone captures nothing.
    std::vector<uint8_t> blank(288 * 8, 10);
    EXPECT_EQ(TK1_V1_InscriptionCaptureSourceRasterPc34(&m, blank.data(), 288, 8, &cap), 0);
    EXPECT_EQ(cap.captured, 0);
    EXPECT_EQ(TK1_V1_InscriptionCaptureSourceRasterPc34(&m, nullptr, 288, 8, &cap), 0);
    EXPECT_EQ(TK1_V1_InscriptionCaptureSourceRasterPc34(&m, font.data(), 200, 8, &cap), 0);
}

// A floor ornament whose picture is smaller than its zone is copied at its
// own size from the zone's corner (the clipped fallback); the right column
// is mirrored.
TEST(ViewOrnaments, FloorOrnamentClippedFallback) {
    for (const int lane : {0, 1}) {
        gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
        scene.floor_ornaments = {3};
        scene.things = [lane](gktest::DungeonBuilder &b) {
            const int map = 0;
            gktest::SensorFields s;
            s.ornament = 1;
            b.place(b.add_sensor(s), map, kPartyX + lane, kPartyY - 1);
        };
        OrnamentScene o(scene);
        ASSERT_TRUE(o.ok);
        Tk1V1FloorOrnamentPlan plan;
        ASSERT_EQ(tk1_v1_floor_ornament_render_plan_pc34(1, lane, 3, &plan), 1);
        ASSERT_GT(plan.width, 4);
        ASSERT_GT(plan.height, 2);
        const int w = plan.width - 3, h = plan.height - 1;
        const std::vector<uint8_t> px = pattern(w, h, 4);
        ASSERT_TRUE(o.v.install(plan.graphic, w, h, px));
        const std::vector<uint8_t> before = o.v.frame_bytes();
        EXPECT_EQ(m11_draw_tk1_floor_ornaments(o.v.get(), o.v.frame(), 320, 200, 1, 3, 1, lane), 1);
        EXPECT_EQ(changed(before, o.v.frame_bytes()), w * h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int sx = plan.mirrored ? w - 1 - c : c;
                ASSERT_EQ(o.v.frame()[(size_t)(plan.y + 33 + r) * 320 + (size_t)(plan.x + c)],
                          px[(size_t)r * (size_t)w + (size_t)sx])
                    << lane << ": " << c << "," << r;
            }
    }
}

// The schematic floor ornament of the other titles' views keeps its
// picture's aspect and is not drawn below 3 pixels either way.
TEST(ViewOrnaments, SchematicFloorOrnamentHasALowerSize) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.floor_ornaments = {2};
    OrnamentScene o(scene);
    ASSERT_TRUE(o.ok);
    o.v->kind = M11_GAME_KIND_ZORVA;
    // The nearest depth's centre picture is view 1.
    ASSERT_TRUE(o.v.install(tk1_v1_floor_ornament_graphic_index_pc34(2, 1), 20, 10, pattern(20, 10, 5)));
    struct Case {
        int w, h;
        bool drawn;
    };
    for (const Case &k : {Case{100, 60, true}, Case{10, 6, false}, Case{6, 40, false}}) {
        std::fill(o.v.frame_bytes().begin(), o.v.frame_bytes().end(), 0);
        EXPECT_EQ(m11_draw_floor_ornament(o.v.get(), o.v.frame(), 320, 200, 20, 40, k.w, k.h, 1, 0, 0) != 0, k.drawn)
            << k.w << "x" << k.h;
        EXPECT_EQ(changed(std::vector<uint8_t>(320 * 200, 0), o.v.frame_bytes()) > 0, k.drawn) << k.w << "x" << k.h;
    }
    o.v->kind = M11_GAME_KIND_TK1;
    EXPECT_EQ(m11_draw_floor_ornament(o.v.get(), o.v.frame(), 320, 200, 20, 40, 100, 60, 1, 0, 0), 0);
}

// The schematic floor ornament takes the picture of its depth and side: the
// centre first in every pair but the nearest, whose centre is view 1.
TEST(ViewOrnaments, SchematicFloorOrnamentPicturePerDepthAndSide) {
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.floor_ornaments = {2};
    OrnamentScene o(scene);
    ASSERT_TRUE(o.ok);
    o.v->kind = M11_GAME_KIND_ZORVA;
    // One solid colour per view, each kept by both depth colour maps.
    const uint8_t kColour[6] = {3, 4, 9, 10, 11, 14};
    for (int view = 0; view < 6; ++view)
        ASSERT_TRUE(o.v.install(tk1_v1_floor_ornament_graphic_index_pc34(2, view), 20, 10,
                                std::vector<uint8_t>(200, kColour[view])));
    struct Case {
        int depth_index, side, view;
    };
    const Case cases[] = {{0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {3, -1, 5}};
    for (const Case &k : cases) {
        std::fill(o.v.frame_bytes().begin(), o.v.frame_bytes().end(), 0);
        ASSERT_EQ(m11_draw_floor_ornament(o.v.get(), o.v.frame(), 320, 200, 20, 40, 120, 80, 1, k.depth_index, k.side),
                  1);
        std::set<uint8_t> seen(o.v.frame_bytes().begin(), o.v.frame_bytes().end());
        seen.erase(0);
        EXPECT_EQ(seen, std::set<uint8_t>{kColour[k.view]}) << k.depth_index << " " << k.side;
    }
}

// The things of an alcove are drawn with the subtype the dungeon gives the
// listed thing; a listed thing that is not the object the cell names keeps
// the cell's subtype and is drawn all the same.
TEST(ViewOrnaments, AlcoveItemsTakeTheThingsOwnSubtype) {
    constexpr int kWeapon = 5, kDagger = 0, kSword = 8;
    gktest::ViewScene scene{kRoom, kPartyX, kPartyY, 0};
    scene.rows[5][4] = '#';  // D1C: the alcove's wall
    scene.things = [](gktest::DungeonBuilder &b) { b.place(b.add_weapon({.type = kDagger}), 0, 4, 5, 2); };
    OrnamentScene o(scene);
    ASSERT_TRUE(o.ok);
    const int32_t dagger = tk1_item_sprite_index(kWeapon, kDagger), sword = tk1_item_sprite_index(kWeapon, kSword);
    ASSERT_NE(dagger, sword);
    // Each weapon's picture in a colour of its own, with its alcove variant.
    for (const int32_t g : {dagger, dagger + 1}) ASSERT_TRUE(o.v.install(g, 16, 12, std::vector<uint8_t>(192, 4)));
    for (const int32_t g : {sword, sword + 1}) ASSERT_TRUE(o.v.install(g, 16, 12, std::vector<uint8_t>(192, 9)));
    const std::vector<M11ViewportCell> cells = sampled(o.v);
    M11ViewportCell alcove = cells[1];
    ASSERT_EQ(alcove.object_count, 1);
    ASSERT_EQ(alcove.object_cell[0], 2);
    struct Case {
        const char *name;
        int32_t listed_subtype;
        uint16_t listed_thing;  // 0: the placed weapon
        uint8_t colour;
    };
    const Case cases[] = {
        {"the dungeon's subtype over a stale one", kSword, 0, 4},
        {"the cell's subtype for a thing of another type", kSword, (uint16_t)((6 << 10) | 1), 9},
        {"the cell's subtype for the end marker", kSword, 0xFFFE, 9},
    };
    for (const Case &k : cases) {
        M11ViewportCell c = alcove;
        c.object_subtype[0] = k.listed_subtype;
        if (k.listed_thing) c.object_thing[0] = k.listed_thing;
        std::fill(o.v.frame_bytes().begin(), o.v.frame_bytes().end(), 0);
        EXPECT_EQ(m11_draw_tk1_alcove_wall_items(o.v.get(), o.v.frame(), 320, 200, &c, 0, 0, 0, 0), 1) << k.name;
        std::set<uint8_t> seen(o.v.frame_bytes().begin(), o.v.frame_bytes().end());
        seen.erase(0);
        EXPECT_EQ(seen, std::set<uint8_t>{k.colour}) << k.name;
    }
}

// The dungeon view's driver: the schedule inputs it reads from the sampled
// squares, the scheduler receipt of a frame, its failure path (a black view),
// light level, turn pan and placement, and whole-view goldens checked
// against the test's own painter.
#include "gameview/compositor/dungeon_view_m11.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "shared/video/builtin_font_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "support/golden.h"
#include "support/graphics_dat_builder.h"
#include "support/ornament_layout_item.h"
#include "support/synthetic_graphics.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_feature_plans.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "support/view_painter.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/tk1/view_inscription_m11.h"
#include "gameview/compositor/view_schedule_m11.h"

// Every operator new of this program is counted, so a test can show that a
// warmed-up frame allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Kept out of line: inlined into a caller, g++ sees free() meet a pointer
// from operator new and warns.
[[gnu::noinline]] void *counted_allocation(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void counted_release(void *p) noexcept { std::free(p); }

void *operator new(std::size_t size) { return counted_allocation(size); }
void *operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void *p) noexcept { counted_release(p); }
void operator delete[](void *p) noexcept { counted_release(p); }
void operator delete(void *p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void *p, std::size_t) noexcept { counted_release(p); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_release(p); }

namespace {

const std::vector<std::string> &kRoom = gktest::kViewRoom;

M11Tk1F0128SchedulerReceipt draw_frame(gktest::SceneGameView &v, int32_t width = 320, int32_t height = 200) {
    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    const uint32_t random = v->world.random_state;
    m11_draw_viewport(v.get(), v.frame(), width, height);
    v->world.random_state = random;
    M11Tk1F0128SchedulerReceipt r{};
    EXPECT_EQ(M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r), 1);
    return r;
}

bool view_is(const std::vector<uint8_t> &fb, int32_t width, int32_t height, uint8_t colour) {
    for (int32_t y = 33; y <= 168 && y < height; ++y)
        for (int32_t x = 0; x < 224 && x < width; ++x)
            if (fb[(size_t)y * (size_t)width + (size_t)x] != colour) return false;
    return true;
}

// The painter's frame as the view presents it: colours 16-31 inside the view.
std::vector<uint8_t> presented(std::vector<uint8_t> frame) {
    for (int y = 33; y <= 168; ++y)
        for (int x = 0; x < 224; ++x) frame[(size_t)y * 320 + (size_t)x] = (uint8_t)(16 + (frame[(size_t)y * 320 + (size_t)x] & 15));
    return frame;
}

TEST(DungeonView, InputsFromTheSampledSquares) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    struct Case {
        const char *name;
        uint8_t byte;
        int32_t kind, aspect;
    };
    const Case cases[] = {
        {"stairs head-on", 3 << 5 | 8, TK1_V1_SQUARE_STAIRS_FRONT, 0},
        {"stairs from the side", 3 << 5, TK1_V1_SQUARE_STAIRS_SIDE, 0},
        {"door, orientation equal to the facing", 4 << 5, TK1_V1_SQUARE_DOOR_SIDE, 0},
        {"door, other orientation", 4 << 5 | 8, TK1_V1_SQUARE_DOOR_FRONT, 0},
        {"fake wall", 6 << 5, 6, 0},
        {"teleporter, both visibility bits", 5 << 5 | 0x0C, 5, 1},
        {"teleporter, one visibility bit", 5 << 5 | 0x08, 5, 0},
        {"invisible pit", 2 << 5 | 0x0C, 2, 1},
        {"element 7", 7 << 5, -1, 0},
    };
    for (const Case &c : cases) {
        std::vector<M11ViewportCell> cells = scene.cells();
        cells[4].square_byte = c.byte;  // D2C
        cells[4].element = c.byte >> 5;
        Tk1V1ScheduleSquareInput in[TK1_V1_SCHEDULE_SQUARES];
        ASSERT_EQ(m11_tk1_f0128_schedule_inputs(v.get(), cells.data(), in), 1);
        EXPECT_EQ(in[TK1_V1_SQ_D2C].square_kind, c.kind) << c.name;
        EXPECT_EQ(in[TK1_V1_SQ_D2C].aspect, c.aspect) << c.name;
        EXPECT_EQ(in[TK1_V1_SQ_D2C].field, 1) << c.name;
    }
    // A door beside the party is seen from the side whatever its orientation.
    for (const char door : {'D', 'd'}) {
        gktest::ViewScene beside = scene;
        beside.rows[6][3] = door;
        gktest::SceneGameView bv(beside);
        ASSERT_TRUE(bv.ok());
        const std::vector<M11ViewportCell> cells = beside.cells();
        Tk1V1ScheduleSquareInput in[TK1_V1_SCHEDULE_SQUARES];
        ASSERT_EQ(m11_tk1_f0128_schedule_inputs(bv.get(), cells.data(), in), 1);
        EXPECT_EQ(in[TK1_V1_SQ_D0L].square_kind, TK1_V1_SQUARE_DOOR_SIDE) << door;
        EXPECT_EQ(in[TK1_V1_SQ_D0C].square_kind, 1);
    }
    Tk1V1ScheduleSquareInput in[TK1_V1_SCHEDULE_SQUARES];
    EXPECT_EQ(m11_tk1_f0128_schedule_inputs(v.get(), nullptr, in), 0);
}

TEST(DungeonView, AtariStAndAmigaGraphicsAskForNoField) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    for (const auto edition : {gktest::Media009Edition::AtariSt, gktest::Media009Edition::Amiga}) {
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.use_media009(edition, gktest::Media009Item558::standard().bytes()));
        const std::vector<M11ViewportCell> cells = scene.cells();
        Tk1V1ScheduleSquareInput in[TK1_V1_SCHEDULE_SQUARES];
        ASSERT_EQ(m11_tk1_f0128_schedule_inputs(v.get(), cells.data(), in), 1);
        for (const Tk1V1ScheduleSquareInput &i : in) EXPECT_EQ(i.field, 0);
    }
}

TEST(DungeonView, CorridorFrameReceipt) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const M11Tk1F0128SchedulerReceipt r = draw_frame(v);
    EXPECT_EQ(r.attempted, 1u);
    EXPECT_EQ(r.verified, 1u);
    EXPECT_EQ(r.census_complete, 1u);
    EXPECT_EQ(r.census_steps, 39u);
    EXPECT_EQ(r.step_count, 39u);
    EXPECT_EQ(r.hash_lo, 0x96D00887u);
    EXPECT_EQ(r.hash_hi, 0u);
    EXPECT_EQ(r.census_ran, 1u);
    EXPECT_EQ(r.content_squares, 11u);  // D3L2 to D1C less the empty D2L2 and D2R2
    EXPECT_EQ(r.dispatches, 90u);
    EXPECT_EQ(r.walls, 0u);
}

// After a first frame (which may fill picture caches: the mirrored walls,
// the door scratch, the pictures derived for far creatures) a frame
// allocates nothing, at either parity, with walls on every side, a door
// front, creature groups at two depths and things in flight.
TEST(DungeonView, WarmFrameAllocatesNothing) {
    for (const int x : {4, 5}) {
        gktest::ViewScene scene{kRoom, x, 6, 0};
        scene.rows[5][x - 1] = '#';
        scene.rows[3][x + 1] = '#';
        scene.rows[4][x - 1] = 'D';
        scene.door.button = true;
        scene.things = [x](gktest::DungeonBuilder &b) {
            for (const int y : {4, 3})
                b.place(b.add_group({.creature_type = 0, .cells = 0xE4, .health = {20, 20, 20, 20}, .count_field = 3,
                                     .direction = 2}),
                        0, x, y);
            b.place(b.add_weapon({.type = 1}), 0, x, 5, 3);
        };
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        // Bit 3 turns the door across the party's way: a door front.
        Tk1DungeonHeader *h = v->world.dungeon_header;
        h->map_squares[0].bytes[(size_t)(x - 1) * (size_t)h->maps[0].height + 4] |= 0x08;
        M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        const long before = g_allocations.load();
        for (int i = 0; i < 3; ++i) {
            M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
            m11_draw_viewport(v.get(), v.frame(), 320, 200);
        }
        EXPECT_EQ(g_allocations.load() - before, 0) << "parity " << (x & 1);
        M11Tk1F0128SchedulerReceipt r{};
        M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r);
        EXPECT_EQ(r.doors, 1u);
        M11Tk1CreatureHostReceipt creature{};
        M11_GameView_GetTk1CreatureHostPresentationReceipt(&creature);
        EXPECT_EQ(creature.drawn, 1);
    }
}

// The whole title A frame, top row and HUD included, with four champions
// and the frame-rate box: once the picture caches are warm, a frame takes
// nothing from the heap.
TEST(DungeonView, WarmFullFrameAllocatesNothing) {
    gktest::FixtureGameView fixture;
    ASSERT_EQ(fixture.started, 1);
    M11GameView &view = fixture.view();
    gktest::put_four_champions(view);
    view.show_fps = 1;
    std::vector<uint8_t> frame(320 * 200, 0);
    ASSERT_EQ(M11_GameView_Draw(&view, frame.data(), 320, 200), 1);
    int top_row_lit = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 320; ++x) top_row_lit += frame[(size_t)y * 320 + (size_t)x] != 0;
    ASSERT_GT(top_row_lit, 1000) << "the champions' top row is not drawn";
    const long before = g_allocations.load();
    for (int i = 0; i < 3; ++i) {
        M11_GameView_Draw(&view, frame.data(), 320, 200);
        M11_GameView_RecordPresentedFrame(&view, (uint64_t)i * 16);
        M11_GameView_DrawFpsOverlay(&view, frame.data(), 320, 200);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}

TEST(DungeonView, WithoutGraphicsTheViewStaysBlack) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    for (int variant = 0; variant < 2; ++variant) {
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 7);
        const uint32_t ready = v->asset_loader.ready;
        const int32_t bound = v->asset_loader_bound;
        if (variant == 0) v->asset_loader.ready = 0;
        else v->asset_loader_bound = 0;
        const M11Tk1F0128SchedulerReceipt r = draw_frame(v);
        v->asset_loader.ready = ready;
        v->asset_loader_bound = bound;
        EXPECT_EQ(r.attempted, 1u);
        EXPECT_EQ(r.verified, 1u);
        EXPECT_EQ(r.census_complete, 0u);
        EXPECT_EQ(r.census_steps, 0u);
        EXPECT_EQ(r.dispatches, 1u);
        EXPECT_TRUE(view_is(v.frame_bytes(), 320, 200, 0));
        EXPECT_EQ(v.frame()[32 * 320], 7);
        EXPECT_EQ(v.frame()[169 * 320], 7);
        EXPECT_EQ(v.frame()[100 * 320 + 224], 7);
    }
}

TEST(DungeonView, GoldenBlockedAtD1C) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    scene.rows[5][4] = '#';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const M11Tk1F0128SchedulerReceipt r = draw_frame(v);

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    painter.copy(gktest::painter_pc_picture(97), 0, 0, 160, 111, 32, 42, false);
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_EQ(r.walls, 1u);  // the one wall the painter drew
    EXPECT_TRUE(gktest::matches_golden("tk1_view/dungeon-view-blocked-d1c", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/dungeon-view-blocked-d1c", expected);
}

// Facing a hall mirror: the wall ahead carries a champion mirror (portrait
// 10) on the face turned to the party. The mirror is the front wall's
// ornament 43, placed by the ornament zone layout (a graphics file whose
// layout item puts that ornament's zone's top-left corner at (88, 30)), and
// the champion's face is portrait cell 10 of graphic 26 (row 1, column 2),
// drawn whole over the mirror at (96, 35) of the view.
TEST(DungeonView, GoldenFacingAHallMirror) {
    constexpr int kPortrait = 10, kMirrorX = 88, kMirrorY = 30, kMirrorW = 48, kMirrorH = 40;
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    scene.rows[5][4] = '#';
    scene.things = [](gktest::DungeonBuilder &b) {
        gktest::SensorFields mirror;
        mirror.type = 127;
        mirror.data = kPortrait;
        b.place(b.add_sensor(mirror), 0, 4, 5, 2);  // the south face, seen from (4, 6)
    };
    std::vector<gktest::OrnamentZone> zones = gktest::standard_ornament_zones();
    const int zone = 1004 + 15 * tk1_v1_wall_ornament_coord_set_index_pc34(M11_TK1_MIRROR_ORNAMENT) + 14;
    for (gktest::OrnamentZone &z : zones)
        if (z.id == zone) z = {z.id, 1, 4, kMirrorX, kMirrorY};  // anchored at its top-left corner
    gktest::GraphicsDatBuilder builder = gktest::synthetic_graphics_builder();
    builder.set_raw(696, gktest::ornament_layout_item(zones));
    const gktest::Bytes file = builder.build();
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v->asset_loader, file.data(), file.size()), 1);
    // A mirror larger than the portrait, with a hole of colour 10 in its
    // top-left corner, so that its frame shows around the face.
    gktest::PainterPicture glass{kMirrorW, kMirrorH, {}};
    for (int y = 0; y < kMirrorH; ++y)
        for (int x = 0; x < kMirrorW; ++x)
            glass.pixels.push_back(x < 6 && y < 4 ? 10 : (uint8_t)(1 + (x * 3 + y * 5) % 9));
    ASSERT_TRUE(v.install(346, kMirrorW, kMirrorH, glass.pixels));
    M11_GameView_ClearTk1ViewOrnamentReceipts();
    const M11Tk1F0128SchedulerReceipt r = draw_frame(v);

    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    painter.copy(gktest::painter_pc_picture(97), 0, 0, 160, 111, 32, 42, false);
    painter.copy(glass, 0, 0, kMirrorW, kMirrorH, kMirrorX, kMirrorY + 33, false, 10);
    painter.copy(gktest::painter_pc_picture(26), 2 * 32, 1 * 29, 32, 29, 96, 35 + 33, false);
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_EQ(r.mirror_routes, 1u);

    M11Tk1HocMirrorFrameReceipt frame;
    M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(&frame);
    ASSERT_EQ(frame.count, 1);
    EXPECT_EQ(frame.entries[0].mirror, kPortrait);
    EXPECT_EQ(frame.entries[0].drawn, 1);
    EXPECT_EQ(frame.entries[0].portrait_graphic, 26);
    EXPECT_EQ(frame.entries[0].backing_graphic, 346);
    M11Tk1HocMirrorHostPresentationReceipt host;
    M11_GameView_GetTk1HoCMirrorHostPresentationReceipt(&host);
    EXPECT_EQ(host.drawn, 1);
    EXPECT_EQ(host.portrait_src_x, 64);
    EXPECT_EQ(host.portrait_src_y, 29);
    EXPECT_EQ(host.portrait_y, 68);
    EXPECT_EQ(host.backing_x, kMirrorX);
    EXPECT_EQ(host.backing_y, kMirrorY + 33);
    EXPECT_EQ(host.backing_width, kMirrorW);
    EXPECT_EQ(host.backing_height, kMirrorH);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/hall-mirror-d1c", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/hall-mirror-d1c", expected);
}

// A corridor open to depth 3 with walls on both sides, the party at (4, 6)
// facing north.
const std::vector<std::string> kWalledCorridor = {
    "#########",  //
    "#########",  //
    "####.####",  //
    "####.####",  //
    "####.####",  //
    "####.####",  //
    "####.####",  //
    "#########",  //
};

// The painter's corridor: each side wall is its wall-set picture at its
// place, colour 10 left out, drawn far to near in the schedule's order:
// D3L2, D3R2, D3L, D3R, D2L2, D2R2, D2L, D2R, D1L, D1R, then the depth-0
// sides.
void paint_walled_corridor(gktest::ViewPainter &painter) {
    struct Wall {
        int graphic, x, y, w, h;
    };
    const Wall walls[] = {{104, 0, 25, 44, 49},  {103, 180, 25, 44, 49}, {106, 7, 25, 83, 49},
                          {105, 134, 25, 83, 49}, {99, 0, 24, 8, 52},     {98, 216, 24, 8, 52},
                          {101, 0, 19, 78, 74},  {100, 146, 19, 78, 74},  {96, 0, 9, 60, 111},
                          {95, 164, 9, 60, 111}, {94, 0, 0, 33, 136},     {93, 191, 0, 33, 136}};
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    for (const Wall &w : walls) {
        const gktest::PainterPicture p = gktest::painter_pc_picture(w.graphic);
        ASSERT_EQ(p.width, w.w) << w.graphic;
        ASSERT_EQ(p.height, w.h) << w.graphic;
        painter.copy(p, 0, 0, w.w, w.h, w.x, w.y + 33, false, 10);
    }
}

TEST(DungeonView, GoldenCorridorWalledOnBothSides) {
    gktest::ViewScene scene{kWalledCorridor, 4, 6, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    const M11Tk1F0128SchedulerReceipt r = draw_frame(v);

    gktest::ViewPainter painter;
    paint_walled_corridor(painter);
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_EQ(r.walls, 10u);
    EXPECT_EQ(r.d0_side_walls, 2u);
    // The two depth-0 side walls and the D0C ceiling-pit step, whose drawer
    // is reached and finds no pit above.
    EXPECT_EQ(r.d0_side_lane + r.d0_other, 3u);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/dungeon-view-corridor", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/dungeon-view-corridor", expected);
}

// A thrown object in flight one square ahead, in the front-left cell (3)
// of D1C, flying away from the party: the carried object's own picture,
// shrunk to 21/32 (the front cells of depth 1), its bottom on view row 47
// and centred on column 76 (the flying point of that cell).
TEST(DungeonView, GoldenThrownObjectInFlight) {
    // A junk object whose picture is never mirrored in flight.
    int junk = -1, aspect = -1;
    for (int t = 0; t < 53 && junk < 0; ++t) {
        const int a = tk1_item_aspect_index(10, t);
        if (a >= 0 && tk1_object_aspect_graphic_index(a) > 497 && !(tk1_object_aspect_graphic_info(a) & 1))
            junk = t, aspect = a;
    }
    ASSERT_GE(junk, 0);
    uint16_t carried = 0xFFFF;
    gktest::ViewScene scene{kWalledCorridor, 4, 6, 0};
    scene.things = [&](gktest::DungeonBuilder &b) { carried = b.add_junk({junk, 0}); };
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    Tk1Projectile &p = v->world.projectiles.slots[0];
    p = Tk1Projectile{};
    p.live = 1;
    p.projectile_class = 0;
    p.associated_thing = carried;
    p.map = 0;
    p.x = 4;
    p.y = 5;
    p.cell = 3;
    p.direction = 0;  // away from the party, which faces north
    p.kinetic_energy = 100;
    const M11Tk1F0128SchedulerReceipt r = draw_frame(v);
    EXPECT_GE(r.floor_features, 1u);

    const gktest::PainterPicture object = gktest::painter_pc_picture(tk1_object_aspect_graphic_index(aspect));
    const int w = object.width * 21 / 32, h = object.height * 21 / 32;
    ASSERT_GT(w, 0);
    const int x = 76 - w / 2, y = 33 + 47 - h + 1;
    gktest::ViewPainter painter;
    paint_walled_corridor(painter);
    std::vector<uint8_t> &f = painter.frame();
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const uint8_t c = object.pixels[(size_t)(i * object.height / h) * (size_t)object.width +
                                            (size_t)(j * object.width / w)];
            if (c != 10) f[(size_t)(y + i) * 320 + (size_t)(x + j)] = c;
        }
    const std::vector<uint8_t> expected = presented(painter.frame());
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/thrown-object-d1c", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/thrown-object-d1c", expected);
}

TEST(DungeonView, LightLevelAndSmallFrames) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    draw_frame(v);
    for (int y = 33; y <= 168; ++y)
        for (int x = 0; x < 224; ++x) ASSERT_EQ(v.frame()[y * 320 + x] >> 4, 1) << x << "," << y;

    // Smaller than 320x200: no present; the light level L stays in the
    // high nibble over the same low nibbles.
    int32_t light = m11_compute_dungeon_palette_index(v.get());
    light = light < 0 ? 0 : light > 5 ? 5 : light;
    std::vector<uint8_t> small(300 * 180, 0);
    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    m11_draw_viewport(v.get(), small.data(), 300, 180);
    for (int y = 33; y <= 168; ++y)
        for (int x = 0; x < 224; ++x)
            ASSERT_EQ(small[(size_t)y * 300 + (size_t)x], light * 16 + (v.frame()[y * 320 + x] & 15)) << x << "," << y;
    EXPECT_EQ(small[(size_t)100 * 300 + 224], 0);
}

TEST(DungeonView, TurnPanShiftsTheView) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    scene.rows[5][4] = '#';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    draw_frame(v);
    const std::vector<uint8_t> still = v.frame_bytes();
    struct Case {
        int32_t pan, shift;
    };
    for (const Case c : {Case{1, 1}, Case{4, 1}, Case{-1, -1}, Case{-4, -1}, Case{256, 56}, Case{-256, -56},
                         Case{128, 28}, Case{1000, 56}}) {
        v->tk1_v2_camera.pan_active = 1;
        v->tk1_v2_camera.turn_pan_x = c.pan;
        draw_frame(v);
        v->tk1_v2_camera.pan_active = 0;
        for (int y = 33; y <= 168; ++y)
            for (int x = 0; x < 224; ++x) {
                const int from = x - c.shift;
                const uint8_t want = from < 0 || from >= 224 ? 16 : still[(size_t)y * 320 + (size_t)from];
                ASSERT_EQ(v.frame()[y * 320 + x], want) << "pan " << c.pan << " at " << x << "," << y;
            }
    }
}

TEST(DungeonView, JapaneseFmTownsPlacementIsTwoRowsHigher) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    scene.rows[5][4] = '#';
    gktest::SceneGameView v(scene);
    ASSERT_TRUE(v.ok());
    draw_frame(v);
    const std::vector<uint8_t> pc = v.frame_bytes();
    // The FM Towns flags alone move nothing: the placement follows the
    // graphics, here the PC set.
    v->fmtowns_edition = 1;
    v->fmtowns_receipt.native_kind = 2;
    draw_frame(v);
    EXPECT_EQ(v.frame_bytes(), pc);
    v->asset_loader.legacy = 1;
    v->asset_loader.legacy_big_endian = 0;
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
    // With FM Towns graphics the walls are not the PC pictures, so only the
    // placement is checked: rows 31-166 hold the view, 167-168 are black.
    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    v->asset_loader.legacy = 0;
    for (int x = 0; x < 224; ++x) {
        EXPECT_EQ(v.frame()[167 * 320 + x], 0) << x;
        EXPECT_EQ(v.frame()[168 * 320 + x], 0) << x;
        EXPECT_GE(v.frame()[31 * 320 + x], 16) << x;
        EXPECT_GE(v.frame()[166 * 320 + x], 16) << x;
    }
}

// A wall with an inscription straight ahead: the party at (x, 6) facing
// north, the text on the south face of (x, 5). Four texts come first, so
// the inscription is text string 4.
gktest::ViewScene inscription_scene(int x, const std::string &text, bool mirror = false) {
    gktest::ViewScene scene{kRoom, x, 6, 0};
    scene.rows[5][x] = '#';
    scene.things = [x, text, mirror](gktest::DungeonBuilder &b) {
        for (int i = 0; i < 4; ++i) b.add_text("UNUSED");
        b.place(b.add_text(text), 0, x, 5, 2);
        if (mirror) {
            gktest::SensorFields m;
            m.type = 127;
            m.data = 10;
            b.place(b.add_sensor(m), 0, x, 5, 2);
        }
    };
    return scene;
}

// Loads the "tk1" catalogue with these entries (key, translation).
void load_tk1_catalogue(const std::vector<std::pair<std::string, std::string>> &entries) {
    auto quoted = [](const std::string &t) {
        std::string q;
        for (char c : t) q += c == '\n' ? std::string("\\n") : std::string(1, c);
        return "\"" + q + "\"";
    };
    std::string po = "msgid \"\"\nmsgstr \"\"\n\n";
    for (const auto &e : entries) po += "msgid " + quoted(e.first) + "\nmsgstr " + quoted(e.second) + "\n\n";
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("tk1.fr.po"), po));
    ASSERT_GE(gk_po_load(dir.file("tk1.fr.po").c_str()), 0);
}

// The blocked view ahead with the wall strip behind the text repainted
// from the front wall's picture and the lines drawn as the view font's
// glyphs (UTF-8 letters outside the font as the built-in 5x7 glyphs in the
// font's first ink colour), centred on column 112.
std::vector<uint8_t> painted_inscription(const std::vector<std::string> &lines) {
    const gktest::PainterPicture wall = gktest::painter_pc_picture(97);
    const gktest::PainterPicture font = gktest::painter_pc_picture(258);
    gktest::ViewPainter painter;
    painter.background(gktest::painter_pc_picture(79), gktest::painter_pc_picture(78), false);
    painter.copy(wall, 0, 0, 160, 111, 32, 42, false);
    painter.copy(wall, 94, 28, 4, 26, 110, 70, false);
    uint8_t ink = 0;
    for (uint8_t c : font.pixels)
        if (c != 10) {
            ink = c;
            break;
        }
    const int bottoms[4] = {48, 59, 75, 86};
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = m11_count_visible_glyphs_utf8(lines[i].c_str());
        int x = 112 - 4 * n;
        const int y = bottoms[i] + 26;
        for (const char *p = lines[i].c_str(); *p; x += 8) {
            const uint8_t c = (uint8_t)*p;
            if (c >= 'A' && c <= 'Z') painter.copy(font, 8 * (c - 'A'), 0, 8, 8, x, y, false, 10);
            else if (c == ' ') painter.copy(font, 8 * 26, 0, 8, 8, x, y, false, 10);
            if (c < 0x80) {
                ++p;
                continue;
            }
            int32_t consumed = 0, extended = 0;
            uint8_t glyph[M11_GLYPH_ROWS];
            m11_find_glyph_utf8(p, &consumed, glyph, &extended);
            for (int r = 0; r < M11_GLYPH_ROWS; ++r)
                for (int b = 0; b < 5; ++b)
                    if ((glyph[r] >> (4 - b)) & 1) painter.frame()[(size_t)(y + r) * 320 + (size_t)(x + 1 + b)] = ink;
            p += consumed;
        }
    }
    return presented(painter.frame());
}

TEST(DungeonView, InscriptionOnTheWallAhead) {
    gktest::SceneGameView v(inscription_scene(4, "ABC"));
    ASSERT_TRUE(v.ok());
    load_tk1_catalogue({});
    draw_frame(v);
    const std::vector<uint8_t> expected = painted_inscription({"ABC"});
    EXPECT_EQ(v.frame_bytes(), expected);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/inscription-abc", gktest::view_frame_image(v.frame_bytes())));
    gktest::expect_golden_is_painted("tk1_view/inscription-abc", expected);

    M11Tk1InscriptionPresentationReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1InscriptionHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.drawn, 1);
    EXPECT_EQ(r.ordinal, 4);
    EXPECT_EQ(r.font_graphic, 258);
    EXPECT_EQ(r.transparent, 10);
    EXPECT_EQ(r.text_length, 3);
    EXPECT_EQ(r.captured_codes, 3);
    EXPECT_EQ(r.ink_pixels + r.transparent_pixels, 3 * 64);
    EXPECT_NE(r.font_hash, 0u);
    EXPECT_EQ(r.line_x[0], 100);
    EXPECT_EQ(r.line_y[0], 74);
    EXPECT_EQ(r.line_codes[0], 3);
    EXPECT_EQ(r.line_codes[1], 0);
}

// The strip behind the text comes from the wall set's front wall, read
// mirrored when the walls are; the glyphs cover rows 74-81 of it.
TEST(DungeonView, InscriptionWallStripFollowsWallSetAndMirroring) {
    struct Case {
        int x, wall_set, first_column, step;
    };
    for (const Case c : {Case{4, 0, 94, 1}, Case{5, 0, 65, -1}, Case{4, 1, 94, 1}}) {
        gktest::ViewScene scene = inscription_scene(c.x, "ABC");
        scene.wall_set = c.wall_set;
        gktest::SceneGameView v(scene);
        ASSERT_TRUE(v.ok());
        gktest::PainterPicture wall = gktest::painter_pc_picture(97);
        if (c.wall_set == 1) {
            for (size_t i = 0; i < wall.pixels.size(); ++i) wall.pixels[i] = (uint8_t)(i * 7 % 15);
            ASSERT_TRUE(v.install(137, 160, 111, wall.pixels));
        }
        draw_frame(v);
        for (int r = 0; r < 26; ++r) {
            if (r >= 4 && r < 12) continue;
            for (int k = 0; k < 4; ++k) {
                const uint8_t want = wall.pixels[(size_t)(28 + r) * 160 + (size_t)(c.first_column + c.step * k)];
                ASSERT_EQ(v.frame()[(70 + r) * 320 + 110 + k], 16 + (want & 15))
                    << "x " << c.x << " set " << c.wall_set << " at " << 110 + k << "," << 70 + r;
            }
        }
    }
}

// Under the FM Towns graphics the text is drawn from that set's font (120)
// and nothing is repainted behind it: its walls carry their own strip.
TEST(DungeonView, FmTownsInscriptionUsesItsOwnFontAndNoRepaint) {
    gktest::SceneGameView v(inscription_scene(4, "ABC"));
    ASSERT_TRUE(v.ok());
    std::vector<uint8_t> font(288 * 8, 10);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 288; x += 2) font[(size_t)y * 288 + (size_t)x] = 3;
    ASSERT_TRUE(v.install(120, 288, 8, font));
    // The set's front wall, which a repaint would read the strip from.
    const std::vector<uint8_t> wall(160 * 111, 7);
    ASSERT_TRUE(v.install(86, 160, 111, wall));
    v->asset_loader.legacy = 1;
    v->asset_loader.legacy_big_endian = 0;
    draw_frame(v);
    const std::vector<uint8_t> with_text = v.frame_bytes();
    M11Tk1InscriptionPresentationReceipt r{};
    M11_GameView_GetTk1InscriptionHostPresentationReceipt(&r);
    v->asset_loader.legacy = 0;
    EXPECT_EQ(r.drawn, 1);
    EXPECT_EQ(r.font_graphic, 120);
    // The glyph rows hold the font's ink on every other column.
    for (int y = 74; y < 82; ++y)
        for (int x = 100; x < 124; x += 2) EXPECT_EQ(with_text[(size_t)y * 320 + (size_t)x], 16 + 3) << x << "," << y;
    // Below the glyphs the strip is the wall as drawn, not a repaint.
    gktest::SceneGameView plain(inscription_scene(4, "ABC"));
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(plain.install(120, 288, 8, font));
    ASSERT_TRUE(plain.install(86, 160, 111, wall));
    plain->asset_loader.legacy = 1;
    plain->asset_loader.legacy_big_endian = 0;
    plain->world.dungeon_things->text_strings[4].visible = 0;
    draw_frame(plain);
    for (int y = 82; y <= 95; ++y)
        for (int x = 110; x <= 113; ++x) EXPECT_EQ(with_text[(size_t)y * 320 + (size_t)x], plain.frame()[y * 320 + x]) << x << "," << y;
}

// A champion mirror on the same face takes the wall: no strip, no text.
TEST(DungeonView, InscriptionUnderAChampionMirrorIsNotDrawn) {
    gktest::SceneGameView with_text(inscription_scene(4, "ABC", true));
    ASSERT_TRUE(with_text.ok());
    draw_frame(with_text);
    M11Tk1InscriptionPresentationReceipt r{};
    M11_GameView_GetTk1InscriptionHostPresentationReceipt(&r);
    EXPECT_EQ(r.drawn, 0);
    gktest::ViewScene mirror_only = inscription_scene(4, "ABC", true);
    mirror_only.things = [](gktest::DungeonBuilder &b) {
        for (int i = 0; i < 5; ++i) b.add_text("UNUSED");
        gktest::SensorFields m;
        m.type = 127;
        m.data = 10;
        b.place(b.add_sensor(m), 0, 4, 5, 2);
    };
    gktest::SceneGameView without(mirror_only);
    ASSERT_TRUE(without.ok());
    draw_frame(without);
    EXPECT_EQ(with_text.frame_bytes(), without.frame_bytes());
}

// Under a modern presentation mode a translation replaces the stored
// text when it fits the wall in the view font; otherwise, and always in
// the classic mode, the stored codes are drawn.
TEST(DungeonView, InscriptionTranslations) {
    const std::string key = "tk1.pc34.inscription.4:";
    struct Case {
        const char *name;
        std::string text;
        int mode;
        std::vector<std::pair<std::string, std::string>> catalogue;
        std::vector<std::string> drawn;
    };
    const std::string line28(28, 'W'), line29(29, 'W');
    const Case cases[] = {
        {"classic mode", "ABC", 0, {{key + "ABC", "XYZ"}}, {"ABC"}},
        {"keyed translation", "ABC", 1, {{key + "ABC", "XYZ"}}, {"XYZ"}},
        {"plain text translation", "ABC", 1, {{"ABC", "XY"}}, {"XY"}},
        {"no translation", "ABC", 1, {}, {"ABC"}},
        {"hall of champions", "HALL OF\nCHAMPIONS", 2, {{key + "HALL OF\nCHAMPIONS", "SALLE DES\nCHAMPIONS"}},
         {"SALLE DES", "CHAMPIONS"}},
        {"28 characters", "ABC", 1, {{key + "ABC", line28}}, {line28}},
        {"29 characters", "ABC", 1, {{key + "ABC", line29}}, {"ABC"}},
        {"a fifth line", "ABC", 1, {{key + "ABC", "A\nB\nC\nD\nE"}}, {"ABC"}},
        {"four lines", "ABC", 1, {{key + "ABC", "A\nB\nC\nD"}}, {"A", "B", "C", "D"}},
        {"lower case", "ABC", 1, {{key + "ABC", "xyz"}}, {"ABC"}},
        {"accented letter", "ABC", 3, {{key + "ABC", "CAF\xC3\x89"}}, {"CAF\xC3\x89"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load_tk1_catalogue(c.catalogue);
        gktest::SceneGameView v(inscription_scene(4, c.text));
        ASSERT_TRUE(v.ok());
        v->presentation_mode = c.mode;
        draw_frame(v);
        if (c.mode == 3) {
            // The modern art pass may retouch the view: only the text rows.
            const std::vector<uint8_t> want = painted_inscription(c.drawn);
            for (int y = 74; y < 82; ++y)
                for (int x = 0; x < 224; ++x) ASSERT_EQ(v.frame()[y * 320 + x], want[(size_t)y * 320 + (size_t)x]) << x << "," << y;
        } else {
            EXPECT_EQ(v.frame_bytes(), painted_inscription(c.drawn));
        }
    }
    load_tk1_catalogue({});
}

TEST(DungeonView, DebugHudAddsGuidesAndChips) {
    gktest::SceneGameView v(inscription_scene(4, "ABC"));
    ASSERT_TRUE(v.ok());
    draw_frame(v);
    const std::vector<uint8_t> plain = v.frame_bytes();
    v->debug_hud = 1;
    draw_frame(v);
    // The guide frame around the view (the chips may cover parts of it).
    for (int y = 31; y <= 170; ++y) EXPECT_EQ(v.frame()[y * 320 + 225], 11) << y;
    for (int x = 0; x <= 225; ++x) EXPECT_EQ(v.frame()[170 * 320 + x], 11) << x;
    EXPECT_NE(v.frame_bytes(), plain);
}

// The standard fixture's first view: the party at (1, 1) facing east,
// down the corridor to the door at (3, 1), in the colours the frame is
// presented in. The program's own screenshot of this start must show the
// same picture (LaunchProgram.BootProbeScreenshotIsTheFixturesFirstFrame).
TEST(DungeonView, GoldenFixtureStartView) {
    gktest::FixtureGameView fixture;
    ASSERT_EQ(fixture.started, 1);
    std::vector<uint8_t> frame(320 * 200, 0);
    M11_GameView_Draw(&fixture.view(), frame.data(), 320, 200);
    std::vector<uint8_t> rgba(224 * 136 * 4, 255);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x)
            m11_render_palette_color(frame[(size_t)(33 + y) * 320 + (size_t)x], &rgba[((size_t)y * 224 + (size_t)x) * 4]);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/fixture-start-view", gktest::Image::rgba(224, 136, rgba.data())));
}

// The whole first frame the player sees with the frame-rate box on: the
// view, a black top row (no champion yet), the side panel, the message area
// and the box in the view's top-right corner, x 172-219, y 36-46, before
// any rate is counted; the top row, where the leader's name goes, stays
// clear of it. The program's
// own boot-probe screenshot must show it
// (LaunchProgram.BootProbeScreenshotIsTheFixturesFirstFrame).
TEST(DungeonView, GoldenFixtureStartFrameWithTheFrameRateBox) {
    gktest::FixtureGameView fixture;
    ASSERT_EQ(fixture.started, 1);
    M11GameView &view = fixture.view();
    view.show_fps = 1;
    std::vector<uint8_t> frame(320 * 200, 0);
    ASSERT_EQ(M11_GameView_Draw(&view, frame.data(), 320, 200), 1);
    M11_GameView_DrawFpsOverlay(&view, frame.data(), 320, 200);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(frame[(size_t)y * 320 + (size_t)x], 0) << x << "," << y;
    std::vector<uint8_t> rgba(320 * 200 * 4, 255);
    for (size_t i = 0; i < frame.size(); ++i) m11_render_palette_color(frame[i], &rgba[i * 4]);
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/fixture-start-frame-fps", gktest::Image::rgba(320, 200, rgba.data())));
}

TEST(DungeonView, LeaderHandNameFillClearsOnlyItsZone) {
    for (const int32_t width : {320, 200}) {
        std::vector<uint8_t> fb((size_t)width * 200, 9);
        M11Tk1FillTarget target{fb.data(), width, 200};
        const Tk1V1FillZoneRequest req{&target, m11_tk1_f0035_fill_zone};
        m11_tk1_f0035_fill_zone(&target, 16, 0);
        m11_tk1_f0035_fill_zone(&target, 17, 4);
        TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(&req);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < width; ++x) {
                const bool zone = x >= 233 && x <= 319 && y >= 33 && y <= 38;
                ASSERT_EQ(fb[(size_t)y * (size_t)width + (size_t)x], zone ? 0 : 9) << width << ": " << x << "," << y;
            }
    }
}

}  // namespace

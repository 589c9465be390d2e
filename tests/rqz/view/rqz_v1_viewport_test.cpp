// Title B's view frame over small built dungeons: the grids it is drawn
// from, far doors, FM Towns door buttons and panels, random floor ornaments
// read from the raw squares, a record without a runtime, and the frames of
// the synthetic dungeon's start square.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "rqz/view/rqz_v1_viewport_doors.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kFrameW = 320, kFrameH = 200, kViewX = 0, kViewY = 33;
constexpr int kCorridor = 1, kDoor = 4, kStairs = 3, kPit = 2;

// Every graphic is a tile: its number in the top row as bits (colour 1 for
// a set bit, 2 for a clear one) on a ground of (number % 14) + 2, never the
// transparent colour 10 - so each picture and its position can be told.
struct Tiles {
    std::map<int, Bytes> cache;
    std::map<int, std::pair<int, int>> sizes;  // graphics of a size of their own
    std::set<int> asked;
    static int provide(void *user, int16_t graphic, const uint8_t **pixels, int32_t *w, int32_t *h) {
        Tiles *t = static_cast<Tiles *>(user);
        t->asked.insert(graphic);
        auto size = t->sizes.count(graphic) ? t->sizes[graphic] : std::make_pair(224, 136);
        Bytes &b = t->cache[graphic];
        if (b.empty()) {
            b.assign((size_t)size.first * size.second, 0);
            uint8_t ground = (uint8_t)(graphic % 14 + 2);
            if (ground == 10) ground = 16 - 1;
            for (int y = 0; y < size.second; ++y)
                for (int x = 0; x < size.first; ++x)
                    b[(size_t)y * size.first + x] = (y == 0 && x < 16) ? ((graphic >> x & 1) ? 1 : 2) : ground;
        }
        *pixels = b.data();
        *w = size.first;
        *h = size.second;
        return 1;
    }
};

// The built-in wall-frame block the view model falls back on, all
// transparent: the D3L2/D3R2 and D0 side passes run only while one is set.
struct FrameBitmaps {
    Bytes block = Bytes((size_t)65 * 224 * 136, 10);
    FrameBitmaps() { tk1_viewport_3d_set_wall_frame_bitmaps(block.data()); }
    ~FrameBitmaps() { tk1_viewport_3d_set_wall_frame_bitmaps(nullptr); }
};

struct Loaded {
    RqzV1Dungeon d{};
    explicit Loaded(const Bytes &body) { EXPECT_EQ(0, rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size())); }
    explicit Loaded(const gktest::DungeonBuilder &b) : Loaded(b.body()) {}
    ~Loaded() { rqz_v1_dungeon_free(&d); }
};

// One frame drawn from a dungeon: grids bound, the frame's pixels kept.
struct Frame {
    FrameBitmaps bitmaps;
    Tiles tiles;
    Bytes pixels = Bytes((size_t)kFrameW * kFrameH, 0);
    uint8_t grid[1024], aspect[1024], stairs[1024], pits[1024];
    RqzV1Viewport v;
    RqzV1Runtime *runtime = nullptr;

    Frame(const RqzV1Dungeon *d, int map, int facing, int x, int y) {
        rqz_v1_viewport_init(&v);
        RqzV1ViewportDrawers drawers{};
        drawers.graphic_provider = Tiles::provide;
        drawers.graphic_provider_user = &tiles;
        drawers.native_only = 1;
        rqz_v1_viewport_apply_runtime_drawer_binding(&v, &drawers);
        v.target = pixels.data() + kViewY * kFrameW + kViewX;
        v.frame_origin = pixels.data();
        v.pitch = kFrameW;
        v.dungeon = d;
        v.map = map;
        if (d) {
            EXPECT_EQ(1, rqz_v1_viewport_bind_live_dungeon_grid(&v, d, map, grid));
            EXPECT_EQ(1, rqz_v1_viewport_build_dungeon_aspect_grids_pc34(d, map, facing, aspect, stairs, pits));
            v.aspect_grid = aspect;
            v.stairs_grid = stairs;
            v.pit_grid = pits;
            v.wall_set = d->wall_set[map];
            v.ornament_seed = d->ornament_seed;
            rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(d, map, facing, x, y, -2, &v.closed_d3l2_door_graphic);
            rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(d, map, facing, x, y, 2, &v.closed_d3r2_door_graphic);
        }
        this->facing = facing;
        this->x = x;
        this->y = y;
    }
    ~Frame() { delete runtime; }
    void with_runtime(uint32_t variant, uint32_t facing_of_party) {
        runtime = new RqzV1Runtime{};
        runtime->variant = variant;
        runtime->party_direction = facing_of_party;
        v.runtime = runtime;
    }
    void render() { rqz_v1_viewport_render_frame(&v, facing, x, y); }
    uint8_t at(int vx, int vy) const { return pixels[(size_t)(kViewY + vy) * kFrameW + kViewX + vx]; }
    int facing, x, y;
};

int frame_pixels_in(const Frame &f, int x1, int x2, int y1, int y2, bool (*test)(uint8_t)) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += test(f.at(x, y)) ? 1 : 0;
    return n;
}

TEST(RqzViewportGrids, SquareTypesAspectsStairsAndPits) {
    gktest::DungeonBuilder b;
    b.add_map(6, 4);
    b.set_square(0, 0, 0, kCorridor);
    b.set_square(0, 1, 0, kDoor, 8);      // orientation bit set
    b.set_square(0, 2, 0, kDoor, 0);
    b.set_square(0, 3, 0, kStairs, 4);    // stairs with bit 2
    b.set_square(0, 4, 0, kPit, 8 | 4);   // open invisible pit
    b.set_square(0, 5, 0, kPit, 4);       // closed pit: plain floor
    Loaded l(b);
    uint8_t grid[1024], aspect[1024], stairs[1024], pits[1024];
    ASSERT_EQ(1, rqz_v1_viewport_build_dungeon_grid(&l.d, 0, grid));
    const uint8_t types[6] = {1, 4, 4, 3, 2, 2};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(types[x], grid[x]) << x;
    EXPECT_EQ(0, grid[6]);   // beyond the map's width
    EXPECT_EQ(0, grid[32]);  // wall on row 1
    struct Case {
        int facing, door_a, door_b, stairs;
    } cases[] = {{0, 0x11, 0x10, 0x12}, {1, 0x10, 0x11, 0x13}, {2, 0x11, 0x10, 0x12}, {3, 0x10, 0x11, 0x13}};
    for (const Case &c : cases) {
        ASSERT_EQ(1, rqz_v1_viewport_build_dungeon_aspect_grids_pc34(&l.d, 0, c.facing, aspect, stairs, pits));
        EXPECT_EQ(c.door_a, aspect[1]) << c.facing;
        EXPECT_EQ(c.door_b, aspect[2]) << c.facing;
        EXPECT_EQ(c.stairs, aspect[3]) << c.facing;
        EXPECT_EQ(1, stairs[3]);
        EXPECT_EQ(2, aspect[4]);
        EXPECT_EQ(1, pits[4]);
        EXPECT_EQ(1, aspect[5]);
        EXPECT_EQ(0, pits[5]);
    }
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    EXPECT_EQ(1, rqz_v1_viewport_bind_live_dungeon_grid(&v, &l.d, 7, grid));  // map out of range: map 0
    EXPECT_EQ(32, v.grid_width);
    RqzV1Dungeon empty{};
    EXPECT_EQ(0, rqz_v1_viewport_bind_live_dungeon_grid(&v, &empty, 0, grid));
    EXPECT_EQ(nullptr, v.square_grid);
    EXPECT_EQ(0, v.grid_width);
    EXPECT_EQ(0, rqz_v1_viewport_build_dungeon_aspect_grids_pc34(&l.d, 3, 0, aspect, stairs, pits));
}

TEST(RqzViewportFarDoors, ClosedFaceOnDoorsOnD3L2AndD3R2) {
    // Party at (4, 4) of a 9 x 9 map; the squares three ahead and two to
    // each side by facing.
    struct Case {
        int facing, lx, ly, rx, ry;
    } cases[] = {{0, 2, 1, 6, 1}, {1, 7, 2, 7, 6}, {2, 6, 7, 2, 7}, {3, 1, 6, 1, 2}};
    for (const Case &c : cases) {
        gktest::DungeonBuilder b;
        b.add_map(9, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) b.set_square(0, x, y, kCorridor);
        // Seen face-on: orientation bit 3 XOR facing odd.
        const int face_on = (c.facing & 1) ? 0 : 8, sideways = 8 - face_on;
        b.set_square(0, c.lx, c.ly, kDoor, face_on | 4);
        b.place(b.add_door({.door_type = 1}), 0, c.lx, c.ly);
        b.set_square(0, c.rx, c.ry, kDoor, sideways | 4);
        b.place(b.add_door({}), 0, c.rx, c.ry);
        Loaded l(b);
        int32_t g = -5;
        EXPECT_EQ(1, rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(&l.d, 0, c.facing, 4, 4, -2, &g)) << c.facing;
        EXPECT_EQ(rqz_v1_viewport_door_graphic_index_from_map_pc34(l.d.door_set0[0], l.d.door_set1[0], 1, 0), g);
        EXPECT_EQ(0, rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(&l.d, 0, c.facing, 4, 4, 2, &g)) << c.facing;
        EXPECT_EQ(0, g);
        EXPECT_EQ(0, rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(&l.d, 0, c.facing, 4, 4, 1, &g));

        // Drawn: the left far door's tile shows in the left third of the view.
        Frame with(&l.d, 0, c.facing, 4, 4);
        ASSERT_GT(with.v.closed_d3l2_door_graphic, 0);
        with.render();
        EXPECT_TRUE(with.tiles.asked.count(with.v.closed_d3l2_door_graphic)) << c.facing;
    }
    // A door square without a door record gives nothing.
    gktest::DungeonBuilder b;
    b.add_map(9, 9);
    b.set_square(0, 2, 1, kDoor, 8);
    Loaded l(b);
    int32_t g = 0;
    EXPECT_EQ(0, rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(&l.d, 0, 0, 4, 4, -2, &g));
}

// A corridor running north from (2, 6) with a door face-on at (2, 5), one
// square ahead of the party.
gktest::DungeonBuilder door_ahead(bool button) {
    gktest::DungeonBuilder b;
    b.add_map(5, 8);
    for (int y = 0; y < 8; ++y) b.set_square(0, 2, y, kCorridor);
    b.set_square(0, 2, 5, kDoor, 8 | 4);  // face-on when facing north, closed (state 4)
    b.place(b.add_door({.button = button}), 0, 2, 5);
    return b;
}

bool light_colour(uint8_t c) { return c >= 16 && c <= 31; }

// The FM Towns and Amiga editions draw a door's button and panel over its
// frame; the Atari ST editions' view draws its doors itself.
TEST(RqzViewportDoorFronts, ButtonAndPanelOnTheFmTownsAndAmigaEditions) {
    Loaded l(door_ahead(true));
    struct Case {
        uint32_t variant;
        bool drawn;
    } cases[] = {{9, true}, {10, true}, {5, true}, {6, true}, {11, true}, {12, true}, {3, false}, {4, false}};
    for (const Case &c : cases) {
        Frame f(&l.d, 0, 0, 2, 6);
        f.tiles.sizes[453] = {16, 9};
        f.with_runtime(c.variant, 0);
        f.render();
        // The D1C button box: x 160-175, y 44-52.
        EXPECT_EQ(c.drawn ? 16 * 9 - 16 + 16 : 0, frame_pixels_in(f, 160, 175, 44, 52, light_colour)) << c.variant;
        EXPECT_EQ(c.drawn, f.tiles.asked.count(453) == 1) << c.variant;
        // The panel: the D1 door graphic fetched on those editions only.
        const int panel = rqz_v1_viewport_door_graphic_index_pc34(l.d.door_set0[0], 2);
        EXPECT_EQ(c.drawn, f.tiles.asked.count(panel) == 1) << c.variant;
    }
    // Without the button bit: the panel still, the button never.
    Loaded plain(door_ahead(false));
    Frame f(&plain.d, 0, 0, 2, 6);
    f.with_runtime(9, 0);
    f.render();
    EXPECT_EQ(0u, f.tiles.asked.count(453));
    EXPECT_EQ(0, frame_pixels_in(f, 160, 175, 44, 52, light_colour));
}

TEST(RqzViewportFloorOrnaments, RandomOrnamentReadsTheRawSquare) {
    // Facing north from (4, 6): D3L is (3, 3). The grid holds bare types;
    // the ornament bit 3 lives only in the dungeon's raw square.
    for (bool allowed : {true, false}) {
        gktest::DungeonBuilder b;
        b.add_map(9, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 2; x < 7; ++x) b.set_square(0, x, y, kCorridor);
        b.set_square(0, 3, 3, kCorridor, allowed ? 8 : 0);
        Loaded l(b);
        Frame f(&l.d, 0, 0, 4, 6);
        const uint32_t mixed = ((3u * 32u + 3u + 2000u) * 31417u) >> 1;
        const uint32_t i = ((18u * 11u + mixed + l.d.ornament_seed + 33000u) >> 2) % 30u;
        ASSERT_LT(i, 30u);
        uint8_t list[30];
        for (int k = 0; k < 30; ++k) list[k] = (uint8_t)(k + 1);
        if (i >= 16) GTEST_SKIP() << "the seed's index lies past a map's 16 ornaments";
        f.v.floor_ornaments = list;
        f.v.floor_ornament_count = 16;
        f.v.random_floor_ornament_count = 16;
        int16_t far[4];
        EXPECT_EQ(allowed ? 1 : 0, rqz_v1_viewport_random_floor_ornament_graphics(&f.v, 0, 4, 6, far));
        const int16_t want[4] = {0, 0, (int16_t)(allowed ? 385 + 6 * list[i] + 2 : 0), 0};  // D3L: offset 2
        for (int k = 0; k < 4; ++k) EXPECT_EQ(want[k], far[k]) << allowed << " slot " << k;
        // A map whose random count stops below the index places nothing.
        f.v.random_floor_ornament_count = (int32_t)i;
        EXPECT_EQ(0, rqz_v1_viewport_random_floor_ornament_graphics(&f.v, 0, 4, 6, far));
        // The grid itself keeps bare square types.
        EXPECT_EQ(kCorridor, f.grid[3 * 32 + 3]);
    }
}

TEST(RqzViewportFrame, WithoutRuntimeDrawsWallsAndCountsNothing) {
    // The 5 x 5 entrance corridor: wall set 0, native only, facing south
    // from (2, 0).
    gktest::DungeonBuilder b;
    b.add_map(5, 5);
    for (int y = 0; y < 5; ++y) b.set_square(0, 2, y, kCorridor);
    Loaded l(b);
    Frame f(&l.d, 0, 2, 2, 0);
    RqzV1ViewportDrawers counting{};
    counting.graphic_provider = Tiles::provide;
    counting.graphic_provider_user = &f.tiles;
    counting.native_only = 1;
    counting.thing_gate_enabled = 1;
    counting.thing_gate_open = 1;
    counting.thing_gate_count = 3;
    rqz_v1_viewport_apply_runtime_drawer_binding(&f.v, &counting);
    f.v.object_sprite_draws = 7;  // stale counts from an earlier frame
    f.v.background_layer_draws = 4;
    f.render();
    int drawn = 0;
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x) drawn += f.at(x, y) != 0;
    EXPECT_GT(drawn, 224 * 136 / 2);
    // Nothing outside the view was touched.
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (y < kViewY || y >= kViewY + 136 || x >= 224) ASSERT_EQ(0, f.pixels[(size_t)y * kFrameW + x]) << x << "," << y;
    RqzV1ViewportDrawCounts counts;
    rqz_v1_viewport_runtime_draw_counts_from_config(&f.v, &counts);
    for (int32_t n : {counts.object_sprites, counts.object_icons, counts.group_sprites, counts.projectiles,
                      counts.impacts, counts.impact_misses, counts.explosions})
        EXPECT_EQ(0, n);
    for (int32_t n : counts.first_frame) EXPECT_EQ(0, n);
    EXPECT_EQ(0, f.v.background_layer_draws);
    EXPECT_EQ(-1, f.v.last_room_slot);
}

TEST(RqzViewportFrame, RecordSetupAndCounts) {
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    EXPECT_EQ(0xFF000000u, v.backdrop_colour);
    EXPECT_EQ(320, v.pitch);
    EXPECT_EQ(-1, v.forced_room_slot);
    EXPECT_EQ(-1, v.last_room_slot);
    RqzV1ViewportDrawers d{};
    d.object_sprites_exclusive = 5;
    d.thing_gate_enabled = 2;
    d.native_only = -1;
    v.first_frame_result[3] = 9;
    rqz_v1_viewport_apply_runtime_drawer_binding(&v, &d);
    EXPECT_EQ(1, v.object_sprites_exclusive);
    EXPECT_EQ(1, v.thing_gate_enabled);
    EXPECT_EQ(1, v.native_only);
    EXPECT_EQ(0, v.first_frame_result[3]);
    rqz_v1_viewport_apply_runtime_drawer_binding(&v, nullptr);
    EXPECT_EQ(0, v.native_only);
    rqz_v1_viewport_render_frame(&v, 0, 1, 1);  // no target: nothing happens
    rqz_v1_viewport_render_frame(nullptr, 0, 1, 1);

    const uint8_t list[3] = {4, 9, 2};
    v.floor_ornaments = list;
    v.floor_ornament_count = 3;
    v.random_floor_ornament_count = 2;
    v.ornament_seed = 0x1234;
    RqzV1ViewportDrawCounts c;
    rqz_v1_viewport_runtime_draw_counts_from_config(&v, &c);
    uint32_t h = 2166136261u;
    for (uint8_t b : list) h = gk_fnv1a32_byte(h, b);
    EXPECT_EQ(h, c.floor_ornament_hash);
    EXPECT_EQ(0x1234, c.ornament_seed);
    EXPECT_EQ(2, c.random_floor_ornaments);
    v.floor_ornament_count = 17;
    rqz_v1_viewport_runtime_draw_counts_from_config(&v, &c);
    EXPECT_EQ(0u, c.floor_ornament_hash);

    struct Wall {
        int32_t square, flag, bitmap, zone, flipped;
    } walls[] = {{TK1_VSQ_D2L2, 0, 6, 707, 0}, {TK1_VSQ_D2L2, 1, 5, 707, 1}, {TK1_VSQ_D2R2, 0, 5, 708, 0},
                 {TK1_VSQ_D2R2, 3, 6, 708, 1}, {TK1_VSQ_D2L, 0, -1, -1, -1},  {TK1_VSQ_D3L2, 1, -1, -1, -1}};
    for (const Wall &w : walls) {
        EXPECT_EQ(w.bitmap, rqz_v1_viewport_near_wall_d2_wall_bitmap_index(w.square, w.flag)) << w.square;
        EXPECT_EQ(w.zone, rqz_v1_viewport_near_wall_d2_wall_zone(w.square)) << w.square;
        EXPECT_EQ(w.flipped, rqz_v1_viewport_near_wall_d2_wall_uses_flipped_blit(w.square, w.flag)) << w.square;
    }
}

TEST(RqzViewportFrame, FieldPhaseFromTheRuntimeGenerator) {
    uint32_t state = 77, copy = 77;
    int32_t flag = -1, phase = -1;
    ASSERT_EQ(1, rqz_v1_viewport_f0113_next_field_phase(&state, &flag, &phase));
    // The same two draws by hand: 11 - state x 1153374675, bit 8, then bits 8 up masked.
    copy = 11u - copy * 1153374675u;
    EXPECT_EQ((int32_t)(copy >> 8 & 1), flag);
    copy = 11u - copy * 1153374675u;
    EXPECT_EQ((int32_t)(copy >> 8 & 31), phase);
    EXPECT_EQ(copy, state);
    EXPECT_EQ(0, rqz_v1_viewport_f0113_next_field_phase(nullptr, &flag, &phase));
}

gktest::Image frame_image(const Frame &f) {
    uint8_t palette[768] = {};
    for (int i = 0; i < 32; ++i) {
        palette[3 * i] = (uint8_t)(i * 37 % 256);
        palette[3 * i + 1] = (uint8_t)(i * 91 % 256);
        palette[3 * i + 2] = (uint8_t)(i * 53 % 256);
    }
    return gktest::Image::indexed(kFrameW, kFrameH, f.pixels.data(), palette, 32);
}

TEST(RqzViewportFrame, StartSquareFacingEachDirection) {
    Loaded l(gktest::rqz_synthetic_dungeon_dat());
    int map = 0, x = 0, y = 0, start_facing = 0;
    rqz_v1_dungeon_initial_party_pose_pc34(&l.d, &map, &x, &y, &start_facing);
    std::vector<Bytes> frames;
    for (int facing = 0; facing < 4; ++facing) {
        Frame f(&l.d, map, facing, x, y);
        f.render();
        frames.push_back(f.pixels);
        EXPECT_TRUE(gktest::matches_golden("rqz/view-start-facing-" + std::to_string(facing), frame_image(f)));
    }
    // Drawing the same record again gives the same frame.
    Frame again(&l.d, map, 0, x, y);
    again.render();
    again.render();
    EXPECT_EQ(frames[0], again.pixels);
}

}  // namespace

// Things on the squares of title A's dungeon view: the cell-order filter of
// the thing steps, floor items drawn through the view with their piles,
// click targets and receipt, creatures of the running view, and the rule
// that no thing (item, creature or projectile) is written outside the view.
#include "gameview/compositor/view_things_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_projectile.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

const std::vector<std::string> &kRoom = gktest::kViewRoom;

constexpr int32_t kWeapon = 5;
constexpr M11Tk1ViewFrame kFrames[4] = {{8, 41, 208, 120}, {34, 54, 156, 88}, {58, 68, 108, 58}, {78, 79, 68, 36}};

// A weapon in each cell of the map square (x, y); their ids in cell order.
std::vector<uint16_t> s_placed;
constexpr int32_t kCreature = 0;
gktest::ViewScene scene_with_weapons(int x, int y, std::initializer_list<int> cells, bool creature = false) {
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    std::vector<int> cs(cells);
    scene.things = [x, y, cs, creature](gktest::DungeonBuilder &b) {
        s_placed.clear();
        for (int c : cs) s_placed.push_back(b.place(b.add_weapon({.type = 0}), 0, x, y, c));
        // One creature facing the party (which faces north).
        if (creature) b.place(b.add_group({.creature_type = kCreature, .health = {20}, .direction = 2}), 0, x, y);
    };
    return scene;
}

// The creature's picture seen head-on, solid in a colour the depth maps
// keep visible.
bool install_creature_picture(gktest::SceneGameView &v, int w, int h) {
    const int32_t graphic = tk1_creature_native_sprite_for_view(kCreature, 2, 0, 0);
    const uint8_t colour = tk1_creature_transparent_color(kCreature) == 4 ? 5 : 4;
    return v.install(graphic, w, h, std::vector<uint8_t>((size_t)w * (size_t)h, colour));
}

// A solid picture under the weapon's graphic, in a colour the item shading
// keeps at every depth.
bool install_weapon_picture(gktest::SceneGameView &v, int w, int h) {
    const int32_t graphic = tk1_item_sprite_index(kWeapon, 0);
    return graphic > 0 && v.install(graphic, w, h, std::vector<uint8_t>((size_t)w * (size_t)h, 4));
}

std::set<uint16_t> drawn_piles() {
    std::set<uint16_t> out;
    for (int32_t i = 0; i < s_m11_tk1_rendered_pile_target_count; ++i) out.insert(s_m11_tk1_rendered_pile_targets[i].thing);
    return out;
}

TEST(ViewThings, CellOrderFilter) {
    struct Case {
        int32_t order;
        const char *cells;  // the view cells drawn, as digits
    };
    const Case cases[] = {
        {0x0218, "01"},  {0x0349, "23"}, {0x0000, "2"},  {0x3421, "0123"}, {0x0021, "01"},
        {0x0128, "01"},  {0x0439, "23"}, {0x0032, "12"}, {0x0001, "0"},    {-1, "0123"},
    };
    for (const Case &c : cases) {
        std::string got;
        for (int32_t cell = 0; cell < 4; ++cell)
            if (m11_tk1_cell_order_has_cell(c.order, cell)) got += (char)('0' + cell);
        EXPECT_EQ(got, c.cells) << std::hex << c.order;
        EXPECT_EQ(m11_tk1_cell_order_has_cell(c.order, 4), 0);
        EXPECT_EQ(m11_tk1_cell_order_has_cell(c.order, -1), 0);
    }
}

// The centre drawer takes only the things whose view cells the step's order
// names; every drawn object becomes a click target with its map square.
TEST(ViewThings, CentreSquareDrawsTheOrderedCells) {
    const gktest::ViewScene scene = scene_with_weapons(4, 4, {0, 1, 2, 3});  // D2C
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(install_weapon_picture(v, 16, 12));
    const std::vector<uint16_t> ids = s_placed;
    M11ViewportCell cell;
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1);
    ASSERT_EQ(cell.object_count, 4);
    struct Case {
        int32_t order;
        std::vector<int> cells;
    };
    const Case cases[] = {{0x0218, {0, 1}}, {0x0349, {2, 3}}, {0x0000, {2}}, {0x3421, {0, 1, 2, 3}}};
    for (const Case &c : cases) {
        m11_tk1_view_things_begin_frame();
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0);
        EXPECT_EQ(m11_draw_wall_contents(v.get(), v.frame(), 320, 200, &kFrames[2], &cell, 1, c.order), 1);
        std::set<uint16_t> want;
        for (int k : c.cells) want.insert(ids[(size_t)k]);
        EXPECT_EQ(drawn_piles(), want) << std::hex << c.order;
        for (int32_t i = 0; i < s_m11_tk1_rendered_pile_target_count; ++i) {
            const M11Tk1PileTarget &t = s_m11_tk1_rendered_pile_targets[i];
            EXPECT_EQ(t.x, 4);
            EXPECT_EQ(t.y, 4);
            EXPECT_GT(t.width, 0);
            EXPECT_GE(t.top, 33);
        }
    }
    // A closed door square shows none of its things.
    M11ViewportCell door = cell;
    door.square_byte = (uint8_t)(4 << 5 | 4);
    m11_tk1_view_things_begin_frame();
    EXPECT_EQ(m11_draw_wall_contents(v.get(), v.frame(), 320, 200, &kFrames[2], &door, 1, 0x3421), 0);
    EXPECT_EQ(s_m11_tk1_rendered_pile_target_count, 0);
}

// With the debug view on, a square where something flies or bursts gets a
// 9x9 outline in colour 10 in the middle of its contents; nothing else
// marks it.
TEST(ViewThings, DebugViewMarksASquareWhereSomethingFlies) {
    const gktest::ViewScene scene{kRoom, 4, 6, 0};
    struct Case {
        const char *name;
        int debug, projectiles, explosions;
        bool marked;
    };
    const Case cases[] = {
        {"projectile, debug view", 1, 1, 0, true},
        {"explosion, debug view", 1, 0, 1, true},
        {"projectile, plain view", 0, 1, 0, false},
        {"nothing there, debug view", 1, 0, 0, false},
    };
    for (const Case &c : cases) {
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        v->debug_hud = c.debug;
        M11ViewportCell cell;
        ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 0, &cell), 1);
        cell.summary.projectiles = c.projectiles;
        cell.summary.explosions = c.explosions;
        m11_draw_wall_contents(v.get(), v.frame(), 320, 200, &kFrames[2], &cell, 1, 0x3421);
        // D2C's contents fill (68, 73) 88 x 48: the box's corner is (108, 93).
        int ink = 0;
        for (const uint8_t b : v.frame_bytes()) ink += b != 0;
        EXPECT_EQ(ink, c.marked ? 32 : 0) << c.name;
        if (!c.marked) continue;
        for (const auto &[x, y] : {std::pair{108, 93}, {116, 93}, {108, 101}, {116, 101}})
            EXPECT_EQ(v.frame()[y * 320 + x], 10) << c.name << " " << x << "," << y;
        EXPECT_EQ(v.frame()[97 * 320 + 112], 0) << c.name;
    }
}

// A floor item drawn by the running view: the receipt reports the change
// of its rectangle, the pile target its thing, and two items in one cell
// are shifted apart by their pile positions.
TEST(ViewThings, FloorItemsThroughTheView) {
    const gktest::ViewScene scene = scene_with_weapons(4, 5, {2, 2});  // two in D1C's cell 2
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(install_weapon_picture(v, 16, 12));
    M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
    const uint32_t random = v->world.random_state;
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(v->world.random_state, random);
    EXPECT_EQ(drawn_piles(), (std::set<uint16_t>{s_placed[0], s_placed[1]}));
    ASSERT_EQ(s_m11_tk1_rendered_pile_target_count, 2);
    const M11Tk1PileTarget &a = s_m11_tk1_rendered_pile_targets[0], &b = s_m11_tk1_rendered_pile_targets[1];
    EXPECT_TRUE(a.left != b.left || a.top != b.top) << "a pile is not drawn twice on the same spot";
    M11Tk1ItemHostReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1FloorItemHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.floor, 1);
    EXPECT_EQ(r.changed, 1);
    EXPECT_NE(r.hash_before, r.hash_after);
    EXPECT_EQ(r.transparent, 10);
    EXPECT_EQ(r.graphic, tk1_item_sprite_index(kWeapon, 0));
    // The next frame starts a fresh table of targets.
    m11_draw_viewport(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(s_m11_tk1_rendered_pile_target_count, 2);
}

// The party's own square shows the items of its back cells (0 and 1) only.
TEST(ViewThings, PartySquareShowsItsBackCells) {
    const gktest::ViewScene scene = scene_with_weapons(4, 6, {0, 1, 2, 3});
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(install_weapon_picture(v, 16, 12));
    m11_tk1_view_things_begin_frame();
    m11_draw_tk1_d0c_floor_item_pass(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(drawn_piles(), (std::set<uint16_t>{s_placed[0], s_placed[1]}));
}

// A picture far larger than its place is cut at the view's edges: nothing
// lands above frame row 33 (the champion top row), below row 168 or right
// of column 223, wherever the thing stands.
TEST(ViewThings, NoThingIsWrittenOutsideTheView) {
    struct Case {
        const char *name;
        int x, y;
    };
    const Case cases[] = {{"party square", 4, 6}, {"D1C", 4, 5}, {"D1R", 5, 5}, {"D2L", 3, 4}, {"D3R2", 6, 3}};
    for (const Case &c : cases) {
        const gktest::ViewScene scene = scene_with_weapons(c.x, c.y, {0, 1, 2, 3}, true);
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        ASSERT_TRUE(install_weapon_picture(v, 300, 190));
        ASSERT_TRUE(install_creature_picture(v, 60, 190));
        for (int32_t g = 454; g <= 485; ++g) ASSERT_TRUE(v.install(g, 300, 190, std::vector<uint8_t>(300 * 190, 6)));
        for (int k = 0; k < 4; ++k) {
            Tk1Projectile &p = v->world.projectiles.slots[k];
            p = Tk1Projectile{};
            p.live = 1;
            p.projectile_class = 1;
            p.subtype = kTk1ProjFireball;
            p.x = c.x;
            p.y = c.y;
            p.cell = k;
            p.direction = k;
            p.kinetic_energy = 255;
        }
        std::vector<uint8_t> &fb = v.frame_bytes();
        std::fill(fb.begin(), fb.end(), 200);
        m11_tk1_view_things_begin_frame();
        for (int32_t phase : {M11_F0128_PHASE_SQUARE, M11_F0128_PHASE_D0C_THINGS}) {
            M11ViewportCell cells[9];
            for (int32_t d = 1; d <= 3; ++d)
                for (int32_t lane = -1; lane <= 1; ++lane)
                    m11_sample_viewport_cell(v.get(), d, lane, &cells[(d - 1) * 3 + lane + 1]);
            const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(cells);
            Tk1V1ScheduleSquareInput in[TK1_V1_SCHEDULE_SQUARES];
            ASSERT_EQ(m11_tk1_f0128_schedule_inputs(v.get(), cells, in), 1);
            Tk1V1PerSquareSchedule schedule;
            ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(in, &schedule), 1);
            const int32_t last = phase == M11_F0128_PHASE_SQUARE ? TK1_V1_SCHEDULE_SQUARES - 1 : 0;
            for (int32_t sq = 0; sq <= last; ++sq)
                m11_tk1_f0128_dispatch_raster_phase(v.get(), &schedule, fb.data(), 320, 200, cells, kFrames, &lanes,
                                                    phase, phase == M11_F0128_PHASE_SQUARE ? sq : -1,
                                                    lanes.nearest_blocking_index, lanes.centre_visible_mask);
        }
        EXPECT_GT(s_m11_tk1_rendered_pile_target_count, 0) << c.name;
        int inside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool view = y >= 33 && y <= 168 && x < 224;
                const uint8_t p = fb[(size_t)y * 320 + (size_t)x];
                if (view) inside += p != 200;
                else ASSERT_EQ(p, 200) << c.name << " wrote (" << x << ", " << y << ")";
            }
        EXPECT_GT(inside, 0) << c.name;
    }
}

// Creatures of the centre squares are drawn by the running view, the far
// ones from a picture derived from the native one and kept under the
// derived number.
TEST(ViewThings, CreaturesThroughTheView) {
    struct Case {
        int y, depth_index, width, height;
    };
    const Case cases[] = {{5, 0, 48, 40}, {4, 1, 32, 26}, {3, 2, 21, 18}};  // D1C, D2C, D3C
    for (const Case &c : cases) {
        const gktest::ViewScene scene = scene_with_weapons(4, c.y, {}, true);
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        ASSERT_TRUE(install_creature_picture(v, 48, 40));
        M11_GameView_ClearTk1CreatureHostPresentationReceipt();
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        M11Tk1CreatureHostReceipt r{};
        ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&r), 1);
        ASSERT_EQ(r.drawn, 1) << c.y;
        EXPECT_EQ(r.type, kCreature);
        EXPECT_EQ(r.depth, c.depth_index);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        const M11Picture *p = M11_AssetLoader_Load(&v->asset_loader, r.graphic);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, c.width);
        if (c.depth_index > 0) {
            EXPECT_EQ(r.graphic, tk1_creature_sprite_for_view(kCreature, c.depth_index, 2, 0, 0, nullptr));
        }
    }
}

// The far outer squares D3L2 and D3R2 (party at (4, 6) facing north: (2, 3)
// and (6, 3)) show their creatures at the D3 side points of their own side
// (side 0 left, side 1 right) of the type's coordinate set, in the D3
// picture (the native 48x40 scaled by 14/32 to 21x18) and the D3 colour
// map, hung from the point. The boxes are frame rows and columns.
TEST(ViewThings, CreaturesOnTheFarOuterSquares) {
    struct Case {
        const char *name;
        int x;
        int32_t type;  // coordinate set 1, 0, 2 for types 0, 1, 3
        int count;
        int anchor_x, anchor_y;  // the last creature's point
        int left, right, top, bottom;
    };
    const Case cases[] = {
        {"D3L2, set 1", 2, 0, 1, 150, 75, 140, 160, 57 + 33, 74 + 33},
        {"D3R2, set 1", 6, 0, 1, 73, 75, 63, 83, 57 + 33, 74 + 33},
        // Three creatures: cells 0 and 1 at their own points, the third at
        // the single point: (66, 75), (104, 75), (73, 75).
        {"D3R2, three of set 1", 6, 0, 3, 73, 75, 56, 114, 57 + 33, 74 + 33},
        {"D3L2, set 0", 2, 1, 1, 145, 72, 135, 155, 54 + 33, 71 + 33},
        {"D3R2, set 2", 6, 3, 1, 79, 60, 69, 89, 42 + 33, 59 + 33},
    };
    // The same room without the group: what the creatures change.
    gktest::SceneGameView empty(gktest::ViewScene{kRoom, 4, 6, 0}, false);
    ASSERT_TRUE(empty.ok());
    m11_draw_viewport(empty.get(), empty.frame(), 320, 200);
    for (const Case &c : cases) {
        gktest::ViewScene scene{kRoom, 4, 6, 0};
        scene.things = [&c](gktest::DungeonBuilder &b) {
            b.place(b.add_group({.creature_type = c.type, .health = {20, 20, 20, 20}, .count_field = c.count - 1,
                                 .direction = 2}),
                    0, c.x, 3);
        };
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        const int32_t native = tk1_creature_native_sprite_for_view(c.type, 2, 0, 0);
        const uint8_t colour = tk1_creature_transparent_color(c.type) == 4 ? 5 : 4;
        ASSERT_TRUE(v.install(native, 48, 40, std::vector<uint8_t>(48 * 40, colour)));
        M11_GameView_ClearTk1CreatureHostPresentationReceipt();
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        M11Tk1CreatureHostReceipt r{};
        ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&r), 1);
        ASSERT_EQ(r.drawn, 1) << c.name;
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(r.depth, 2) << c.name;
        EXPECT_EQ(r.graphic, tk1_creature_sprite_for_view(c.type, 2, 2, 0, 0, nullptr)) << c.name;
        EXPECT_EQ(r.width, 21) << c.name;
        EXPECT_EQ(r.height, 18) << c.name;
        EXPECT_EQ(r.x, c.anchor_x - 10) << c.name;
        EXPECT_EQ(r.y, c.anchor_y - 18 + 33) << c.name;
        uint8_t d3[16];
        std::memcpy(d3, tk1_creature_palette_d3(), 16);
        uint8_t c9 = 9, c10 = 10;
        if (tk1_creature_replacement_colors(c.type, &c9, &c10)) d3[9] = c9, d3[10] = c10;
        EXPECT_EQ(r.palette_checksum, m11_creature_palette_checksum_pc34(d3)) << c.name;
        int left = 320, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (v.frame()[y * 320 + x] != empty.frame()[y * 320 + x]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
        // The view is shown in colours 16-31: the D3 map's colour, moved up.
        EXPECT_EQ(v.frame()[c.bottom * 320 + c.left], 16 + tk1_creature_palette_d3()[colour]) << c.name;
    }
}

// The far outer pass draws a creature only when its cell passes the step's
// cell order: the door's second pass (cells 2 and 3) leaves a group in the
// back-left cell out.
TEST(ViewThings, FarOuterCreaturesFollowTheCellOrder) {
    struct Case {
        int cell;
        int32_t order;
        int drawn;
    };
    const Case cases[] = {{0, 0x3421, 1}, {0, 0x0349, 0}, {3, 0x0349, 1}, {2, 0x0218, 0}, {1, 0x0218, 1}};
    for (const Case &c : cases) {
        gktest::ViewScene scene{kRoom, 4, 6, 0};
        scene.things = [&c](gktest::DungeonBuilder &b) {
            b.place(b.add_group({.creature_type = 0, .health = {20}, .direction = 2}), 0, 2, 3, c.cell);
        };
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        ASSERT_TRUE(install_creature_picture(v, 48, 40));
        EXPECT_EQ(m11_draw_tk1_d3_outer_f0115_objects(v.get(), v.frame(), 320, 200, -2, c.order), c.drawn)
            << "cell " << c.cell << " order " << std::hex << c.order;
    }
}

// An item whose zone reaches above the view is placed partly above it
// (at the zone's bottom); only its rows inside the view are written.
TEST(ViewThings, ItemAboveTheViewIsCut) {
    const gktest::ViewScene scene = scene_with_weapons(4, 5, {2});
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(install_weapon_picture(v, 16, 12));
    std::vector<uint8_t> &fb = v.frame_bytes();
    std::fill(fb.begin(), fb.end(), 200);
    M11Tk1FloorItem item{};
    item.zone_x = 100;
    item.zone_y = 33 - 30;  // the zone's bottom 10 rows above the view
    item.zone_w = 40;
    item.zone_h = 36;
    item.type = kWeapon;
    item.view_cell = 2;
    item.zone_row = -1;  // no zone point: placed by the zone
    item.depth = 0;
    item.thing = s_placed[0];
    item.x = 4;
    item.y = 5;
    ASSERT_EQ(m11_draw_tk1_f0115_floor_item_sprite(v.get(), v.frame(), 320, 200, &item), 1);
    int inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t p = fb[(size_t)y * 320 + (size_t)x];
            if (y < 33) ASSERT_EQ(p, 200) << "(" << x << ", " << y << ")";
            else inside += p != 200;
        }
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 16 * 12);
}

}  // namespace

namespace {

int count_colour(const std::vector<uint8_t> &fb, int x, int y, int w, int h, uint8_t colour) {
    int n = 0;
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) n += fb[(size_t)r * 320 + (size_t)c] == colour;
    return n;
}

}  // namespace

// The schematic corridor of the other titles' views: a centre square's
// negative order draws its floor ornament under its things, and the side
// strip is coloured by its square's kind with the wall ornament, door side
// and pit bar the square calls for.
TEST(ViewThings, SchematicSquaresDrawTheirFeatures) {
    constexpr int kWallOrnament = 4;
    gktest::ViewScene scene{kRoom, 4, 6, 0};
    scene.rows[5][3] = '#';  // D1L: a wall with an ornament on its east face
    scene.rows[5][5] = 'P';  // D1R: an open pit
    scene.rows[4][5] = 'D';  // D2R: a closed door
    scene.floor_ornaments = {2};
    scene.wall_ornaments = {(uint8_t)kWallOrnament};
    scene.things = [](gktest::DungeonBuilder &b) {
        gktest::SensorFields floor;
        floor.ornament = 1;
        b.place(b.add_sensor(floor), 0, 4, 5);  // D1C's floor ornament
        gktest::SensorFields wall;
        wall.ornament = 1;
        b.place(b.add_sensor(wall), 0, 3, 5, 1);
    };
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(v.install(tk1_v1_floor_ornament_graphic_index_pc34(2, 1), 20, 10, std::vector<uint8_t>(200, 9)));
    ASSERT_TRUE(v.install(259 + 2 * kWallOrnament, 16, 12, std::vector<uint8_t>(192, 4)));
    ASSERT_TRUE(v.install(87, 16, 40, std::vector<uint8_t>(640, 14)));  // the door side of depth index 1
    M11ViewportCell d1l{}, d1c{}, d1r{}, d2r{};
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, -1, &d1l), 1);
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 0, &d1c), 1);
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 1, 1, &d1r), 1);
    ASSERT_EQ(m11_sample_viewport_cell(v.get(), 2, 1, &d2r), 1);
    ASSERT_EQ(d1l.wall_ornament_ordinal, 1);
    ASSERT_EQ(d1c.floor_ornament_ordinal, 1);
    v->kind = M11_GAME_KIND_ZORVA;
    std::vector<uint8_t> &fb = v.frame_bytes();

    // Depth 1's centre rectangle: frame 1 inset by 6 and 3.
    const int cx = 40, cy = 57, cw = 144, ch = 82;
    EXPECT_EQ(m11_draw_wall_contents(v.get(), v.frame(), 320, 200, &kFrames[1], &d1c, 0, 0x3421), 0);
    EXPECT_EQ(count_colour(fb, cx, cy, cw, ch, 9), 0) << "an ordered thing pass has no floor ornament";
    EXPECT_EQ(m11_draw_wall_contents(v.get(), v.frame(), 320, 200, &kFrames[1], &d1c, 0, -1), 1);
    EXPECT_GT(count_colour(fb, cx, cy, cw, ch, 9), 0);

    // D1L: the strip x 12-29 between frames 0 and 1, rows 57-138, filled
    // with 12 at the nearest depth, outlined in the wall's colour 15, the
    // ornament in it.
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_EQ(m11_draw_side_feature(v.get(), v.frame(), 320, 200, &kFrames[0], &kFrames[1], &d1l, -1, 0), 1);
    EXPECT_EQ(fb[57 * 320 + 12], 15);
    EXPECT_EQ(fb[138 * 320 + 29], 15);
    EXPECT_EQ(fb[58 * 320 + 13], 12);
    EXPECT_GT(count_colour(fb, 13, 58, 16, 80, 4), 0);
    EXPECT_EQ(count_colour(fb, 0, 0, 12, 200, 4) + count_colour(fb, 30, 0, 290, 200, 4), 0);

    // D1R: an open pit clears the strip x 194-211 and marks its floor with
    // a bar of colour 3 from mid-height.
    std::fill(fb.begin(), fb.end(), 7);
    m11_draw_side_feature(v.get(), v.frame(), 320, 200, &kFrames[0], &kFrames[1], &d1r, 1, 0);
    EXPECT_EQ(fb[58 * 320 + 195], 0);
    EXPECT_EQ(fb[(57 + 41) * 320 + 195], 3);
    EXPECT_EQ(fb[(57 + 41) * 320 + 194], 0);  // the bar leaves the strip's edge
    EXPECT_EQ(fb[57 * 320 + 193], 7);         // nothing outside the strip

    // D2R: a closed door at depth index 1 (strip x 170-185 between frames 1
    // and 2): the depth's door side picture, outlined in the door's colour 9.
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_EQ(m11_draw_side_feature(v.get(), v.frame(), 320, 200, &kFrames[1], &kFrames[2], &d2r, 1, 1), 1);
    EXPECT_EQ(fb[71 * 320 + 170], 9);
    EXPECT_GT(count_colour(fb, 171, 72, 14, 50, 14), 0);
}

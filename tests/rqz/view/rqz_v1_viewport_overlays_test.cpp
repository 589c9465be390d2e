// Things in title B's view: which squares are scanned, object piles,
// creature groups, projectile and explosion placements, and the frame's
// thing passes through recording drawers.
#include <gtest/gtest.h>

#include <vector>

#include "support/dungeon_builder.h"
#include "shared/video/rqz_object_graphics_m11.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "rqz/view/rqz_v1_viewport_overlays.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kCorridor = 1, kDoor = 4;

// A 7 x 9 corridor map; the party at (3, 7) facing north, so D1C is (3, 6),
// D2C (3, 5), D3C (3, 4), D3L2 (1, 4).
struct World {
    // The builder is only a recipe: squares and things must be added before load(), which turns it
    // into the bytes that d is read from. Later changes to b do not reach d.
    gktest::DungeonBuilder b;
    RqzV1Dungeon d{};
    RqzV1Runtime *rt = new RqzV1Runtime{};
    World() {
        b.add_map(7, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 7; ++x) b.set_square(0, x, y, kCorridor);
    }
    // Each object is a new weapon added to the same square and cell, so n calls build one pile in
    // a known order.
    void objects(int x, int y, int n, int cell = 0) {
        for (int i = 0; i < n; ++i) b.place(b.add_weapon({}), 0, x, y, cell);
    }
    // Reads the builder's bytes into d, then points the runtime at d and sets the party's
    // position. The positions the tests expect are all relative to (3, 7) facing north.
    void load() {
        const Bytes body = b.body();
        ASSERT_EQ(0, rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size()));
        // The runtime gets the address of the member d, so it can be used only as long as this
        // World lives.
        rt->own_dungeon = &d;
        rt->party_map = 0;
        rt->party_x = 3;
        rt->party_y = 7;
        rt->party_direction = 0;
    }
    ~World() {
        rqz_v1_dungeon_free(&d);
        delete rt;
    }
    // Collects into room for 200 entries and trims the list to the number found. The count is
    // clamped before the resize, so a larger total would not add blank entries; found receives the
    // unclamped number.
    std::vector<RqzV1ViewportThingOverlay> overlays(int32_t *found = nullptr) {
        std::vector<RqzV1ViewportThingOverlay> out(200);
        const int32_t n = rqz_v1_viewport_runtime_collect_thing_overlays(rt, out.data(), 200);
        if (found) *found = n;
        out.resize((size_t)(n < 200 ? n : 200));
        return out;
    }
};

TEST(RqzViewportOverlays, PileOfTwentyObjects) {
    // Square (3, 6) is one step ahead of the party, hence depth 1 and lateral 0. Kind 1 marks an
    // object, and slot numbers the things of the square from 0 in pile order.
    World w;
    w.objects(3, 6, 20, 2);
    w.load();
    const auto o = w.overlays();
    ASSERT_EQ(20u, o.size());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(1, o[(size_t)i].kind);
        EXPECT_EQ(i, o[(size_t)i].slot);
        EXPECT_EQ(1, o[(size_t)i].object.valid);
        EXPECT_EQ(1, o[(size_t)i].depth);
        EXPECT_EQ(0, o[(size_t)i].lateral);
    }
    // The shifts repeat every 16 things.
    EXPECT_EQ(o[0].object.shifted_x, o[16].object.shifted_x);
    EXPECT_EQ(o[3].object.shifted_y, o[19].object.shifted_y);
    // Without this check the repeat above would also hold if every object had the same shift.
    EXPECT_NE(o[0].object.shifted_x, o[2].object.shifted_x);
}

TEST(RqzViewportOverlays, DoorsHideTheirThingsUnlessOpenOrDestroyed) {
    struct Case {
        int state;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}};
    for (const Case &c : cases) {
        World w;
        // States 0 and 1 show the things, 2 to 4 hide them, and 5, a destroyed door, shows them
        // again. The door is itself a thing on the square but makes no overlay, so a shown square
        // gives 2 and not 3.
        w.b.set_square(0, 3, 5, kDoor, c.state);
        w.b.place(w.b.add_door({}), 0, 3, 5);
        w.objects(3, 5, 2);
        w.load();
        EXPECT_EQ(c.shown ? 2u : 0u, w.overlays().size()) << "state " << c.state;
    }
}

TEST(RqzViewportOverlays, ScannedSquares) {
    World w;
    w.objects(3, 7, 3);  // the party's own square
    w.objects(1, 4, 1);  // D3L2
    w.objects(1, 5, 1);  // D2L2: never in view
    w.objects(3, 3, 1);  // D4C: too far
    w.load();
    const auto o = w.overlays();
    // Of the four squares holding objects just D3L2 is collected: three steps ahead and two to the
    // left, so depth 3 and lateral -2.
    ASSERT_EQ(1u, o.size());
    EXPECT_EQ(3, o[0].depth);
    EXPECT_EQ(-2, o[0].lateral);
    RqzV1ViewportOverlayCell cells[16];
    // The cell collector finds the same single square. The second argument is the map, and this
    // dungeon has just map 0, so map 1 yields nothing.
    EXPECT_EQ(1, rqz_v1_viewport_runtime_collect_overlay_cells(&w.d, 0, 0, 3, 7, cells, 16));
    EXPECT_EQ(0, rqz_v1_viewport_runtime_collect_overlay_cells(&w.d, 1, 0, 3, 7, cells, 16));
}

TEST(RqzViewportOverlays, OnlyTheFirstGroupOfASquare) {
    World w;
    // A count_field of 1 means two creatures, since the field holds the count less one. The group
    // becomes one overlay per creature, which gives the 2 expected at the end; the second group on
    // the square adds none.
    const uint16_t first = w.b.add_group({.creature_type = 3, .count_field = 1});
    const uint16_t second = w.b.add_group({.creature_type = 5});
    w.b.place(first, 0, 3, 5);
    w.b.place(second, 0, 3, 5);
    w.load();
    const auto o = w.overlays();
    int creatures = 0;
    for (const auto &v : o) {
        if (v.kind != 2) continue;
        ++creatures;
        EXPECT_EQ(first, v.thing);
        EXPECT_EQ(3, v.creature.creature_type);
        EXPECT_EQ(rqz_v1_viewport_runtime_creature_transparent_color(3), v.creature.transparent);
    }
    EXPECT_EQ(2, creatures);
}

TEST(RqzViewportOverlays, Placements) {
    RqzV1ViewportProjectilePlacement p;
    // Facing north from (3, 7): D3L2 is (1, 4).
    struct Case {
        // Valid and zone are separate answers: (3, 7) and (3, 3) are accepted although they have
        // no zone. Refused are cells 0 and 1 of D3L2, a square five steps ahead, one three to the
        // side, and cell 4.
        int32_t px, py, cell;
        int valid;
        int32_t zone;
    } cases[] = {
        {1, 4, 0, 0, -1},   {1, 4, 1, 0, -1},   {1, 4, 2, 1, 2914}, {1, 4, 3, 1, 2915}, {5, 4, 2, 1, 2918},
        {3, 7, 0, 1, -1},   {3, 3, 0, 1, -1},   {3, 2, 0, 0, -1},   {0, 4, 2, 0, -1},   {3, 5, 4, 0, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.valid, rqz_v1_viewport_runtime_projectile_overlay_placement(0, 3, 7, c.px, c.py, c.cell, &p))
            << c.px << "," << c.py << " cell " << c.cell;
        // The zone is compared only for accepted placements, so the -1 in a refused row is just a
        // filler.
        if (c.valid) EXPECT_EQ(c.zone, p.zone) << c.px << "," << c.py;
    }
    // The party's square: depth 0 at the view's bottom.
    ASSERT_EQ(1, rqz_v1_viewport_runtime_projectile_overlay_placement(0, 3, 7, 3, 7, 0, &p));
    // The sprite is 32 wide and centred on column 112, the middle of the 224-wide view, so left is
    // 96. The top is 106 + 33 - 16 = 123: it counts screen rows, including the 33 above the view.
    EXPECT_EQ(106, p.y);
    EXPECT_EQ(112 - 16, p.left);
    EXPECT_EQ(123, p.top);
    EXPECT_EQ(32, p.width);

    RqzV1ViewportExplosionPlacement e;
    // A cell of 255 is accepted as well as a cell number, and gives D3L2 a zone of its own. Cell 2
    // is refused there but accepted straight ahead at the same depth, so the valid cells depend on
    // the lateral position.
    EXPECT_EQ(1, rqz_v1_viewport_runtime_explosion_overlay_placement(0, 3, 7, 1, 4, 255, &e));
    EXPECT_EQ(3020, e.zone);
    EXPECT_EQ(1, rqz_v1_viewport_runtime_explosion_overlay_placement(0, 3, 7, 5, 4, 1, &e));
    EXPECT_EQ(3046, e.zone);
    EXPECT_EQ(0, rqz_v1_viewport_runtime_explosion_overlay_placement(0, 3, 7, 1, 4, 2, &e));
    EXPECT_EQ(1, rqz_v1_viewport_runtime_explosion_overlay_placement(0, 3, 7, 3, 4, 2, &e));
    EXPECT_EQ(2, e.scale_index);

    RqzV1ViewportObjectPlacement o;
    EXPECT_EQ(1, rqz_v1_viewport_runtime_object_overlay_pile_placement(3, -2, 2, 0, &o));
    // Bit 15 is a flag on top of zone 2514. The row lookup below must ignore it: the flagged zone
    // still resolves to row 3.
    EXPECT_EQ((2512 + 2) | 0x8000, o.zone);
    EXPECT_EQ(3, rqz_v1_viewport_runtime_object_source_zone_row(o.zone, -1));
    // Cells end at 3 and object depths at 3, so cell 4 and depth 4 are each refused.
    EXPECT_EQ(0, rqz_v1_viewport_runtime_object_overlay_pile_placement(3, 0, 4, 0, &o));
    EXPECT_EQ(0, rqz_v1_viewport_runtime_object_overlay_pile_placement(4, 0, 1, 0, &o));
    // The second argument is the answer for a zone outside the table, here one below its start and
    // one past its end.
    EXPECT_EQ(7, rqz_v1_viewport_runtime_object_source_zone_row(-5, 7));
    EXPECT_EQ(7, rqz_v1_viewport_runtime_object_source_zone_row(2500 + 1600, 7));

    RqzV1ViewportCreaturePlacement g;
    EXPECT_EQ(1, rqz_v1_viewport_runtime_group_overlay_slot_placement(1, 0, 0, 1, 2, &g));
    EXPECT_EQ(112, g.x);  // a lone creature stands in the centre
    EXPECT_EQ(54, g.width);
    // As with the projectile, the top is a screen row: 111 + 33 - 70 = 74.
    EXPECT_EQ(111 + 33 - 70, g.top);
    // A group of one has no slot 3, so there is nothing to place.
    EXPECT_EQ(0, rqz_v1_viewport_runtime_group_overlay_slot_placement(1, 0, 3, 1, 2, &g));
    EXPECT_EQ(1, rqz_v1_viewport_runtime_group_overlay_slot_placement(3, 2, 1, 2, 1, &g));
    EXPECT_EQ(3200 + 65 + 20, g.zone);
}

TEST(RqzViewportOverlays, UncalledHelpers) {
    struct Range {
        int32_t depth, result, first, last;
    } ranges[] = {{1, 1, -1, 1}, {2, 1, -1, 1}, {3, 1, -2, 2}, {0, 0, -1, 0}, {4, 0, -1, 0}};
    for (const Range &r : ranges) {
        // Both start at 9 to show that the call writes them even when it returns 0. A refused
        // depth leaves -1 to 0, which still looks like a range, so a caller has to test the result
        // before scanning.
        int32_t first = 9, last = 9;
        EXPECT_EQ(r.result, rqz_v1_viewport_runtime_overlay_side_range(r.depth, &first, &last)) << r.depth;
        EXPECT_EQ(r.first, first) << r.depth;
        EXPECT_EQ(r.last, last) << r.depth;
    }
    // A destroyed door shows things to the overlay pass but not to this filter.
    World w;
    w.b.set_square(0, 3, 5, kDoor, 5);
    w.b.set_square(0, 3, 4, kDoor, 1);
    w.load();
    EXPECT_EQ(0, rqz_v1_viewport_runtime_square_allows_thing_overlay(&w.d, 0, 3, 5));
    EXPECT_EQ(1, rqz_v1_viewport_runtime_square_allows_thing_overlay(&w.d, 0, 3, 4));
    EXPECT_EQ(1, rqz_v1_viewport_runtime_square_allows_thing_overlay(&w.d, 0, 2, 4));
    // Column 9 lies outside the 7-wide map and is refused, not read as a wall or corridor.
    EXPECT_EQ(0, rqz_v1_viewport_runtime_square_allows_thing_overlay(&w.d, 0, 9, 4));
    int32_t mx = 0, my = 0;
    // Facing east, two steps forward add 2 to x, and one step to the left is north, so y drops by
    // 1: (3, 7) becomes (5, 6).
    ASSERT_EQ(1, rqz_v1_viewport_runtime_map_from_relative(1, 3, 7, 2, -1, &mx, &my));
    EXPECT_EQ(5, mx);
    EXPECT_EQ(6, my);
    RqzV1ViewportCreaturePlacement c;
    ASSERT_EQ(1, rqz_v1_viewport_runtime_group_overlay_creature_placement(2, 1, 5, 1, 0, &c));
    EXPECT_EQ(8, c.transparent);
    EXPECT_EQ(1, c.coordinate_set);
    // Creature type 40 is still placed, with transparent colour 10, whereas type 5 has 8.
    ASSERT_EQ(1, rqz_v1_viewport_runtime_group_overlay_creature_placement(2, 1, 40, 1, 0, &c));
    EXPECT_EQ(10, c.transparent);
    int32_t rect[4];
    ASSERT_EQ(1, rqz_v1_viewport_runtime_projectile_sprite_rect(1, -1, rect));
    // One square to the left at depth 1 moves the centre by 42 columns, and half the sprite's
    // width comes off as well: 112 - 42 - 16 = 54.
    EXPECT_EQ(112 - 42 - 16, rect[0]);
    EXPECT_EQ(105, rect[1]);
    ASSERT_EQ(1, rqz_v1_viewport_runtime_explosion_sprite_rect(3, 2, rect));
    EXPECT_EQ(224, rect[2]);
    EXPECT_EQ(0, rqz_v1_viewport_runtime_explosion_sprite_rect(5, 0, rect));
    RqzV1ViewportProjectilePlacement p{};
    RqzV1ViewportThrownDraw t;
    // The blank placement gives nothing to draw. As t starts uninitialised, its graphic of -1 must
    // have been written by the refused call.
    EXPECT_EQ(0, rqz_v1_viewport_runtime_projectile_object_sprite_blit(&p, 5, &t));
    EXPECT_EQ(-1, t.graphic);
}

// Stands in for the real drawers. The callbacks are static so that they fit plain function
// pointers, and they find their Recorder through the user pointer bound with them. Each copies the
// item, so a test can examine it after the frame is finished, and none touches the pixels.
struct Recorder {
    std::vector<RqzV1ViewportObjectDraw> sprites;
    std::vector<RqzV1ViewportGroupDraw> groups;
    std::vector<RqzV1ViewportProjectileDraw> projectiles;
    int answer = 1;
    static int sprite(void *u, const void *item, uint8_t *, int32_t) {
        auto *r = static_cast<Recorder *>(u);
        // The item arrives untyped, so each callback must be bound to the drawer that passes its
        // own record type; a mismatch would compile and read the wrong fields.
        r->sprites.push_back(*static_cast<const RqzV1ViewportObjectDraw *>(item));
        return r->answer;
    }
    static int group(void *u, const void *item, uint8_t *, int32_t) {
        static_cast<Recorder *>(u)->groups.push_back(*static_cast<const RqzV1ViewportGroupDraw *>(item));
        return 1;
    }
    static int projectile(void *u, const void *item, uint8_t *, int32_t) {
        static_cast<Recorder *>(u)->projectiles.push_back(*static_cast<const RqzV1ViewportProjectileDraw *>(item));
        return 1;
    }
    std::vector<RqzV1ViewportThrownDraw> thrown;
    static int thrown_object(void *u, const void *item, uint8_t *, int32_t) {
        static_cast<Recorder *>(u)->thrown.push_back(*static_cast<const RqzV1ViewportThrownDraw *>(item));
        return 1;
    }
};

// Answers every graphic number with the same view-sized tile. Its colour 6 differs from the
// cleared frame's 0, so drawn scenery can be counted, and the tile is static so the pointer stays
// good after the call.
int plain_tile(void *, int16_t, const uint8_t **pixels, int32_t *w, int32_t *h) {
    static const Bytes tile((size_t)224 * 136, 6);
    *pixels = tile.data();
    *w = 224;
    *h = 136;
    return 1;
}

// A 320 x 200 frame with a viewport wired to the recorder. The drawers hold the address of rec and
// the viewport that of grid, so the object has to stay in place while it is used.
struct ThingFrame {
    Bytes frame = Bytes((size_t)320 * 200, 0);
    uint8_t grid[1024];
    RqzV1Viewport v;
    Recorder rec;
    RqzV1ViewportDrawers drawers{};
    ThingFrame(World &w) {
        // The viewport has no initialiser, so init must run before the bindings and fields are
        // set.
        rqz_v1_viewport_init(&v);
        drawers.object_sprite = Recorder::sprite;
        drawers.object_sprite_user = &rec;
        drawers.group_sprite = Recorder::group;
        drawers.group_sprite_user = &rec;
        drawers.projectile = Recorder::projectile;
        drawers.projectile_user = &rec;
        drawers.graphic_provider = plain_tile;
        drawers.native_only = 1;
        rqz_v1_viewport_apply_runtime_drawer_binding(&v, &drawers);
        // The view starts 33 rows down the frame. Its 136 rows then end at row 168, inside the
        // 200.
        v.target = frame.data() + 33 * 320;
        v.dungeon = &w.d;
        v.runtime = w.rt;
        rqz_v1_viewport_bind_live_dungeon_grid(&v, &w.d, 0, grid);
    }
    // Renders with the party position of World::load(), facing north. A test that turns the party
    // has to call the frame function itself.
    void render() { rqz_v1_viewport_render_frame(&v, 0, 3, 7); }
};

TEST(RqzViewportThingPasses, AtMostEightyOverlaysAreDrawn) {
    World w;
    // Five piles of 20 make 100 things, all in view.
    for (int y : {4, 5, 6}) w.objects(3, y, 20);
    w.objects(2, 4, 20);
    w.objects(4, 4, 20);
    w.load();
    int32_t found = 0;
    w.overlays(&found);
    // The collector reports all 100; the limit of 80 applies to what a frame draws, not to what is
    // found.
    EXPECT_EQ(100, found);
    ThingFrame f(w);
    f.render();
    EXPECT_EQ(80u, f.rec.sprites.size());
    // The recorded depth is the overlay's depth less one, so a D3 object is recorded with depth 2.
    EXPECT_EQ(80, f.v.object_sprite_draws);
    // Far squares first: the D3 rows come before D1C's pile.
    EXPECT_EQ(2, f.rec.sprites.front().depth);
    for (const auto &s : f.rec.sprites) {
        EXPECT_EQ(33, s.origin_y);
        EXPECT_EQ(10, s.scale_units);
    }
}

TEST(RqzViewportThingPasses, ThingGateWithCountZeroDrawsNoThings) {
    World w;
    w.objects(3, 5, 2);
    w.b.place(w.b.add_group({.creature_type = 1}), 0, 3, 6);
    w.load();
    struct Case {
        // A disabled gate lets things through whatever its other fields say. An enabled one needs
        // both to be open and to have a count above zero: open with 0 and closed with 5 each draw
        // nothing.
        int32_t enabled, open, count;
        size_t sprites, groups;
    } cases[] = {{0, 0, 0, 2, 1}, {1, 1, 1, 2, 1}, {1, 1, 0, 0, 0}, {1, 0, 5, 0, 0}};
    for (const Case &c : cases) {
        ThingFrame f(w);
        f.drawers.thing_gate_enabled = c.enabled;
        f.drawers.thing_gate_open = c.open;
        f.drawers.thing_gate_count = c.count;
        // The changed gate fields are handed to the viewport by applying the binding again, as the
        // constructor applied it before they were set.
        rqz_v1_viewport_apply_runtime_drawer_binding(&f.v, &f.drawers);
        // The leftover 9 shows that a frame starts its own count: the result must be 2 or 0, not
        // 11 or 9.
        f.v.object_sprite_draws = 9;
        f.render();
        EXPECT_EQ(c.sprites, f.rec.sprites.size()) << c.enabled << c.open << c.count;
        EXPECT_EQ(c.groups, f.rec.groups.size()) << c.enabled << c.open << c.count;
        EXPECT_EQ((int)c.sprites, f.v.object_sprite_draws);
        // The walls are drawn in every case.
        int drawn = 0;
        // The recorder draws no pixels, so whatever is not 0 comes from the tiles. 224 * 100 is
        // 22,400 of the view's 30,464 pixels, enough to show the scenery is still there.
        for (uint8_t p : f.frame) drawn += p != 0;
        EXPECT_GT(drawn, 224 * 100);
    }
}

TEST(RqzViewportThingPasses, ProjectilesOfThisMapAreDrawn) {
    World w;
    w.load();
    Tk1ProjectileList list{};
    // A zeroed entry would claim to be slot 0, so unused entries are marked with -1.
    for (Tk1Projectile &p : list.slots) p.slot = -1;
    list.slots[0] = Tk1Projectile{};
    list.slots[0].slot = 0;
    list.slots[0].live = 1;
    list.slots[0].subtype = 128;
    list.slots[0].x = 3;
    list.slots[0].y = 5;
    list.slots[0].cell = 2;
    // Each copy is identical to the drawn projectile but for the slot number and the one reason it
    // must be left out: another map, a position without a placement, or not being live.
    list.slots[1] = list.slots[0];
    list.slots[1].slot = 1;
    list.slots[1].map = 1;  // another map
    list.slots[2] = list.slots[0];
    list.slots[2].slot = 2;
    list.slots[2].x = 1;
    list.slots[2].y = 4;
    list.slots[2].cell = 0;  // D3L2's front cells show nothing
    // A slot the runtime never filled or has freed is not a projectile,
    // wherever its leftover fields say it lies.
    list.slots[3] = list.slots[0];
    list.slots[3].slot = 3;
    list.slots[3].live = 0;
    ThingFrame f(w);
    f.v.projectiles = &list;
    f.render();
    ASSERT_EQ(1u, f.rec.projectiles.size());
    // Unlike an object's record, a projectile's keeps the full depth: (3, 5) is two steps from (3,
    // 7).
    EXPECT_EQ(2, f.rec.projectiles[0].depth);
    EXPECT_EQ(1, f.v.projectile_draws);
}

// A thrown weapon flies as the object's own picture: the frame hands it to
// the thrown-object drawer with the object's native picture, the C2900 row
// of the square ahead (which has no zone of its own) and the cell as the
// party sees it; a magic projectile beside it still goes to the projectile
// drawer. Without a thrown-object drawer the weapon goes there too.
TEST(RqzViewportThingPasses, AThrownObjectFliesAsItsOwnPicture) {
    World w;
    const uint16_t weapon = w.b.add_weapon({});
    w.load();
    w.rt->party_direction = 1;  // east: D1C is (4, 7), absolute cell 1 its cell 0 as seen
    Tk1ProjectileList list{};
    for (Tk1Projectile &p : list.slots) p.slot = -1;
    Tk1Projectile &thrown = list.slots[0];
    thrown = Tk1Projectile{};
    thrown.slot = 0;
    thrown.live = 1;
    thrown.x = 4;
    thrown.y = 7;
    thrown.cell = 1;
    thrown.direction = 1;
    // The associated thing links the projectile to the weapon. The second projectile is a copy on
    // the same square with subtype 128 and no thing, so those two fields alone decide which drawer
    // each goes to.
    thrown.associated_thing = weapon;
    list.slots[1] = thrown;
    list.slots[1].slot = 1;
    list.slots[1].subtype = 128;
    list.slots[1].associated_thing = 0xFFFF;
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        ThingFrame f(w);
        if (bound) {
            f.drawers.thrown_object = Recorder::thrown_object;
            f.drawers.thrown_object_user = &f.rec;
            rqz_v1_viewport_apply_runtime_drawer_binding(&f.v, &f.drawers);
        }
        f.v.projectiles = &list;
        // f.render() would pass direction 0; the direction given here has to agree with
        // party_direction, or the square ahead would be another one.
        rqz_v1_viewport_render_frame(&f.v, 1, 3, 7);
        // The counter takes in both drawers, so it stays 2 whether or not the thrown-object drawer
        // is bound.
        EXPECT_EQ(2, f.v.projectile_draws);
        ASSERT_EQ(bound ? 1u : 2u, f.rec.projectiles.size());
        // Without the thrown-object drawer there is no thrown record to look at.
        if (!bound) continue;
        ASSERT_EQ(1u, f.rec.thrown.size());
        const RqzV1ViewportThrownDraw &t = f.rec.thrown[0];
        EXPECT_EQ(rqz_v1_viewport_f0115_first_object_native_graphic_pc34(5, 0), t.graphic);
        EXPECT_EQ(0, t.depth) << "the depth less one";
        EXPECT_EQ(0, t.lateral);
        EXPECT_EQ(0, t.cell);
        EXPECT_EQ(tk1_viewport_3d_f0115_c2500_c2900_row(1, 0), t.zone_row);
        // The comparison above would also pass if both sides gave a negative row, so this makes
        // sure that a real one was found.
        EXPECT_GE(t.zone_row, 0);
    }
}

}  // namespace

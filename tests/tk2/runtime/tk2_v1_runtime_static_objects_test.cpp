// Items on the floor of title C's dungeon in the running game's frame, over
// a committed new game of the synthetic FM Towns edition drawing from a
// whole frame's graphics of our own with item pictures: which items a frame admits, how
// it walks a square's records, and the floor items as a frame shows them.
#include "tk2/runtime/tk2_v1_runtime_static_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/golden.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_frame_graphics.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_session_identity.h"

namespace {

// The party stands on map 1 at (2, 6) facing east: the squares ahead are
// (3, 6), (4, 6), ... and lateral +1 is south.
constexpr int kMap = 1, kX = 2, kY = 6, kEast = 1;

gktest::Tk2SceneGraphics scene_with_items(bool every_item) {
    gktest::Tk2SceneGraphics s;
    s.view_x = 0;
    s.view_y = 0;
    // Walls shaped as the frame graphics' rects place them.
    s.view_walls = true;
    s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
    if (every_item) {
        for (int category = 16; category <= 21; ++category)
            for (int type = 0; type <= 11; ++type) s.items.push_back({category, type, 0});
    } else {
        // The sword of map 0's row of items and the closed and open chest.
        s.items = {{16, 6, 0}, {20, 8, 0}, {20, 8, 4}};
    }
    return s;
}

struct Game {
    gktest::Tk2CommittedGame g;
    bool ok = false;
    explicit Game(bool every_item = false) {
        // The item pictures first, then everything else a whole frame draws.
        gktest::Tk2GraphicsWriter w(5, false);
        scene_with_items(every_item).write_parts(w, {0, 1, 2, 3});
        ok = g.ok && gktest::tk2_add_frame_graphics(w, 5) && g.draw_from(w.bytes()) == 1 &&
             place(kMap, kX, kY, kEast);
    }
    bool place(int map, int x, int y, int facing) {
        g.position.map = map;
        g.position.x = x;
        g.position.y = y;
        g.position.facing = facing;
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(g.dungeon(), map) == 1;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        return g_tk2_runtime.scene.ready == 1;
    }
    int frame(std::vector<uint8_t> &fb) {
        fb.assign(320 * 200, 0xEE);
        return tk2_v1_runtime_render_frame(g.position.facing & 3, g.position.x, g.position.y, fb.data(), 320, 320,
                                           200);
    }
    // The game's own copy of a record's word.
    void set_word(uint16_t link, int i, uint16_t value) {
        uint8_t *p = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link);
        ASSERT_NE(p, nullptr);
        tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, p + 2 * i, value);
    }
    uint16_t word(uint16_t link, int i) {
        const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
        return p ? tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p + 2 * i) : 0xFFFF;
    }
    // Makes `chain` (links with their cells) the whole record chain of the
    // square.
    void lay(int x, int y, const std::vector<uint16_t> &chain) {
        for (size_t i = 0; i < chain.size(); ++i)
            set_word(chain[i], 0, i + 1 < chain.size() ? chain[i + 1] : 0xFFFE);
        Tk2Dungeon *d = g.dungeon();
        if (tk2_v1_dungeon_get_first_thing(d, kMap, x, y) < 0)
            ASSERT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d, kMap, x, y, chain[0]), 0);
        else
            ASSERT_EQ(tk2_v1_dungeon_set_first_thing(d, kMap, x, y, chain[0]), 0);
    }
    // Map 0's row of single items at (6..10, 7) and the chest at (6, 9).
    uint16_t map0_item(int x, int y) { return (uint16_t)tk2_v1_dungeon_get_first_thing(g.dungeon(), 0, x, y); }
    // Every item record of the game's own, in database order.
    std::vector<uint16_t> items() {
        std::vector<uint16_t> out;
        for (int db = 5; db <= 10; ++db)
            for (int i = 0; i < 1024; ++i) {
                const uint16_t link = (uint16_t)(db << 10 | i);
                if (!tk2_v1_record_pool_address(&g_tk2_runtime.pools, link)) break;
                if (word(link, 0) != 0xFFFF) out.push_back(link);
            }
        return out;
    }
};

uint16_t on_cell(uint16_t link, int cell) { return (uint16_t)((link & 0x3FFF) | cell << 14); }

// Clears the squares in view of the pose of every record, so that only what
// a test lays there is seen.
void clear_view(Game &game) {
    Tk2Dungeon *d = game.g.dungeon();
    for (int x = kX; x <= kX + 4; ++x)
        for (int y = kY - 3; y <= kY + 3; ++y)
            if (tk2_v1_dungeon_get_first_thing(d, kMap, x, y) >= 0) tk2_v1_dungeon_set_first_thing(d, kMap, x, y, 0xFFFE);
}

const Tk2StaticObjectAdmission *admission_of(uint16_t link) {
    const Tk2StaticObjectTable *t = tk2_v1_runtime_last_static_objects();
    for (int i = 0; i < t->admitted; ++i)
        if ((t->admissions[i].link & 0x3FFF) == (link & 0x3FFF)) return &t->admissions[i];
    return nullptr;
}

TEST(Tk2RuntimeStaticObjects, WhatAFrameAdmits) {
    Game game;
    ASSERT_TRUE(game.ok);
    clear_view(game);
    const uint16_t sword = game.map0_item(6, 7), cloak = game.map0_item(7, 7), chest = game.map0_item(6, 9);
    ASSERT_EQ(sword >> 10 & 15, 5);
    ASSERT_EQ(cloak >> 10 & 15, 6);
    ASSERT_EQ(chest >> 10 & 15, 9);
    // One square ahead, all on cell 0: the sword, the cloak (no picture of
    // its own) and the chest.
    game.lay(kX + 1, kY, {on_cell(sword, 0), on_cell(cloak, 0), on_cell(chest, 0)});
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    const Tk2StaticObjectTable *t = tk2_v1_runtime_last_static_objects();
    EXPECT_EQ(t->admitted, 2) << "the cloak has no picture";
    EXPECT_EQ(t->delivered, t->admitted);
    const Tk2StaticObjectAdmission *s = admission_of(sword), *c = admission_of(chest);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(admission_of(cloak), nullptr);
    EXPECT_EQ(s->category, 16);
    EXPECT_EQ(s->item_index, 6);
    EXPECT_EQ(s->stack, 0);
    EXPECT_EQ(c->category, 20);
    EXPECT_EQ(c->item_index, 8);
    EXPECT_EQ(c->sub_image, 0);
    EXPECT_EQ(c->stack, 2) << "two earlier items on its cell, though one was not admitted";
    for (uint32_t k : s->key) EXPECT_NE(k, 0u);
    Tk2StaticObjectDeliveryPlan plans[4];
    int count = -1;
    EXPECT_EQ(tk2_v1_runtime_last_static_object_m11_delivery_plans(plans, 4, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(plans[0].link, s->link);
    EXPECT_EQ(plans[0].session, tk2_v1_runtime_tk2_viewport_session_identity(&g_tk2_runtime.session));
    EXPECT_EQ(tk2_v1_runtime_last_static_object_m11_delivery_plans(plans, 1, &count), 0) << "two do not fit in one";
    EXPECT_EQ(count, 0);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_items, 2);

    // An open chest is drawn from its open picture.
    game.set_word(chest, 2, (uint16_t)(game.word(chest, 2) | 1));
    ASSERT_EQ(game.frame(fb), 0);
    c = admission_of(chest);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sub_image, 4);
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_items, 2);

    // A chain that comes back to the sword is walked once.
    game.lay(kX + 1, kY, {on_cell(sword, 1)});
    game.set_word(sword, 0, on_cell(sword, 1));
    ASSERT_EQ(game.frame(fb), 0);
    EXPECT_EQ(tk2_v1_runtime_last_static_objects()->admitted, 1);

    // Behind the party nothing is admitted.
    game.lay(kX - 1, kY, {on_cell(sword, 0)});
    game.lay(kX + 1, kY, {on_cell(chest, 0)});
    game.set_word(chest, 2, (uint16_t)(game.word(chest, 2) & ~1));
    ASSERT_EQ(game.frame(fb), 0);
    EXPECT_EQ(tk2_v1_runtime_last_static_objects()->admitted, 1);
    EXPECT_EQ(admission_of(sword), nullptr);
}

TEST(Tk2RuntimeStaticObjects, AMapAdmitsAtMost48AndTheViewDrawsEight) {
    Game game(true);
    ASSERT_TRUE(game.ok);
    clear_view(game);
    std::vector<uint16_t> all = game.items();
    ASSERT_GE(all.size(), 60u);
    all.resize(60);
    game.lay(kX + 1, kY, all);
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    const Tk2StaticObjectTable *t = tk2_v1_runtime_last_static_objects();
    EXPECT_EQ(t->admitted, 48) << "the 49th is neither admitted nor planned";
    EXPECT_EQ(t->delivered, 48);
    EXPECT_EQ(admission_of(all[48]), nullptr);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_items, 8) << "eight slots in the view";

    // No session, no admission.
    g_tk2_runtime.control.session_ready = 0;
    ASSERT_EQ(game.frame(fb), 0);
    EXPECT_EQ(tk2_v1_runtime_last_static_objects()->admitted, 0);
}

// A square's walk ends after 256 records: an item laid past them is not
// seen, one laid just before is.
TEST(Tk2RuntimeStaticObjects, ASquaresWalkEndsAfter256Records) {
    for (int before : {255, 256}) {
        Game game;
        ASSERT_TRUE(game.ok);
        clear_view(game);
        std::vector<uint16_t> chain;
        for (int i = 0; i < 1024 && (int)chain.size() < before; ++i) {
            const uint16_t link = (uint16_t)(3 << 10 | i);
            if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, link) && game.word(link, 0) != 0xFFFF)
                chain.push_back(link);
        }
        ASSERT_EQ((int)chain.size(), before) << "the game's actuators";
        const uint16_t sword = game.map0_item(6, 7);
        chain.push_back(on_cell(sword, 0));
        game.lay(kX + 1, kY, chain);
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0);
        EXPECT_EQ(tk2_v1_runtime_last_static_objects()->admitted, before < 256 ? 1 : 0) << before;
    }
}

// The map's weapon and container map chips in view come before the floor
// items and take their pictures from the admission of the same record; one
// without an admission leaves the viewport without any picture from the
// frame, and these graphics hold no map-chip picture (sub-image 249) of
// their own, so not even the floor item beside it is drawn.
TEST(Tk2RuntimeStaticObjects, MapChipItemsTakeThePictureOfTheirAdmission) {
    struct Case {
        const char *name;
        int list;       // 0 none, 1 weapons, 2 containers
        bool admitted;  // the chip names the sword laid ahead, else the cloak nobody laid
        int map;
        uint32_t complete;
        int drawn;
    } cases[] = {
        {"no map chips", 0, true, kMap, 1, 1},
        {"a map-chip weapon of the sword's record", 1, true, kMap, 1, 2},
        {"a map-chip weapon without its admission", 1, false, kMap, 1, 0},
        {"a map-chip container without its admission", 2, false, kMap, 1, 0},
        {"a list of another map", 1, false, kMap + 1, 1, 1},
        {"an incomplete list", 1, false, kMap, 0, 1},
    };
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        clear_view(game);
        const uint16_t sword = game.map0_item(6, 7), cloak = game.map0_item(7, 7);
        game.lay(kX + 1, kY, {on_cell(sword, 0)});
        Tk2ItemChipList &list = c.list == 2 ? g_tk2_runtime.g1_container_chips : g_tk2_runtime.g1_weapon_chips;
        g_tk2_runtime.g1_weapon_chips = Tk2ItemChipList{};
        g_tk2_runtime.g1_container_chips = Tk2ItemChipList{};
        if (c.list) {
            list.complete = c.complete;
            list.map = c.map;
            list.count = 1;
            list.e[0].x = kX + 1;
            list.e[0].y = kY;
            list.e[0].link = c.admitted ? on_cell(sword, 0) : on_cell(cloak, 0);
            list.e[0].type = 6;
        }
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << c.name;
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        EXPECT_EQ(n.asset_items, c.drawn) << c.name;
        EXPECT_EQ(tk2_v1_runtime_last_static_objects()->admitted, 1) << c.name << ": the chips admit nothing";
    }
}

// The frame trace reads the traces one at a time: in range each equals
// the bulk copy; past the count the item reader clears its output and the
// HUD reader leaves it as it was.
TEST(Tk2RuntimeStaticObjects, TracesOneAtATime) {
    Game game;
    ASSERT_TRUE(game.ok);
    clear_view(game);
    game.lay(kX + 1, kY, {on_cell(game.map0_item(6, 7), 0)});
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr, nullptr, &r), 1);
    ASSERT_EQ(r.accepted, 1);

    Tk2MaterialTrace items[TK2_MATERIAL_TRACES];
    const int item_count = tk2_v1_runtime_last_item_material_traces(items, TK2_MATERIAL_TRACES);
    ASSERT_GE(item_count, 1) << "the floor item";
    EXPECT_EQ(tk2_v1_runtime_last_item_material_trace_count(), item_count);
    Tk2MaterialTrace item{};
    ASSERT_EQ(tk2_v1_runtime_last_item_material_trace(0, &item), 1);
    EXPECT_EQ(std::memcmp(&item, &items[0], sizeof item), 0);
    EXPECT_EQ(item.kind, 1) << "a floor item";

    Tk2HudMaterialTrace huds[TK2_HUD_MATERIAL_TRACES];
    const int hud_count = tk2_v1_runtime_last_hud_material_traces(huds, TK2_HUD_MATERIAL_TRACES);
    ASSERT_GE(hud_count, 1) << "the status area";
    EXPECT_EQ(tk2_v1_runtime_last_hud_material_trace_count(), hud_count);
    Tk2HudMaterialTrace hud{};
    ASSERT_EQ(tk2_v1_runtime_last_hud_material_trace(hud_count - 1, &hud), 1);
    EXPECT_EQ(std::memcmp(&hud, &huds[hud_count - 1], sizeof hud), 0);

    const Tk2MaterialTrace zero_item{};
    for (int n : {-1, item_count, TK2_MATERIAL_TRACES}) {
        std::memset(&item, 0x5A, sizeof item);
        EXPECT_EQ(tk2_v1_runtime_last_item_material_trace(n, &item), 0) << n;
        EXPECT_EQ(std::memcmp(&item, &zero_item, sizeof item), 0) << n << ": cleared";
    }
    for (int n : {-1, hud_count, TK2_HUD_MATERIAL_TRACES}) {
        Tk2HudMaterialTrace before;
        std::memset(&before, 0x5A, sizeof before);
        hud = before;
        EXPECT_EQ(tk2_v1_runtime_last_hud_material_trace(n, &hud), 0) << n;
        EXPECT_EQ(std::memcmp(&hud, &before, sizeof hud), 0) << n << ": left as it was";
    }
    EXPECT_EQ(tk2_v1_runtime_last_item_material_trace(0, nullptr), 0);
    EXPECT_EQ(tk2_v1_runtime_last_hud_material_trace(0, nullptr), 0);
}

TEST(Tk2RuntimeStaticObjectsGolden, FloorItemsInView) {
    Game game;
    ASSERT_TRUE(game.ok);
    clear_view(game);
    const uint16_t sword = game.map0_item(6, 7), chest = game.map0_item(6, 9);
    // A sword one square ahead on its near left cell, a chest two squares
    // ahead on its far right cell.
    game.lay(kX + 1, kY, {on_cell(sword, 0)});
    game.lay(kX + 2, kY, {on_cell(chest, 2)});
    // Through the bridge, as the program draws it.
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr, nullptr, &r), 1);
    EXPECT_EQ(r.frame_complete, 1);
    EXPECT_EQ(r.real_assets, 1);
    EXPECT_EQ(r.no_core_fallbacks, 1);
    EXPECT_EQ(r.accepted, 1);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_items, 2);
    EXPECT_EQ(n.fallback_walls + n.fallback_floor_ceiling + n.fallback_doors, 0);
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/floor-items-320x200",
                                       gktest::Image::indexed(320, 200, fb.data(), rgb.data(), 256)));
}

}  // namespace

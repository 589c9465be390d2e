#include "support/tk2_shop_game.h"

#include "support/tk2_frame_graphics.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace gktest {

Tk2ShopGame::Tk2ShopGame(const std::vector<std::pair<int, int>> &coins,
                         const std::function<void(Tk2GraphicsWriter &)> &more) {
    Tk2SceneGraphics s;
    s.view_x = 0;
    s.view_y = 0;
    // Its walls are the ones read (a file's first record of a key), so they
    // are shaped for the rects the frame graphics place them at: a small
    // picture at the top left of the wall ahead's rect hides under the
    // interface above the view.
    s.view_walls = true;
    s.wall_subs = Tk2SceneGraphics::standing_walls();
    for (int sub : Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
    s.ornaments = {{k_glass, 0},
                   {k_glass, 1},
                   {k_glass, 15, 20, 3},
                   {k_glass, 16, 48, 7},
                   {k_glass, 17, 8, 6}};
    s.items = {{16, k_sword, 0}};
    s.coins = coins;
    Tk2GraphicsWriter w(5, false);
    s.write_parts(w, {0, 1, 2, 3});
    w.add_word(9, k_glass, 10, 2);  // the alcove type of a shop's glass
    w.add_offset(9, k_glass, 240, 0, 16);
    w.add_offset(9, k_glass, 241, 0, 24);
    w.add_offset(9, k_glass, 242, 0, 0);
    w.add_offset(9, k_glass, 253, 4, 4);
    w.add_text(16, k_sword, 24, "SWORD", true);
    w.add_word(16, k_sword, 2, 25);
    if (more) more(w);
    // Frame 12 of the rect of each place the glass is seen from: one ahead
    // (position 3), two ahead (6), three ahead (11), and the label's rect 3.
    const std::vector<Tk2RectRow> rects = {{3100 + 25 * 3 + 12, 1, 698, 100, 50},
                                           {3100 + 25 * 6 + 12, 1, 698, 104, 56},
                                           {3100 + 25 * 11 + 12, 1, 698, 108, 60},
                                           {3, 1, 698, 108, 30}};
    ok = g.ok && tk2_add_frame_graphics(w, 5, rects) && g.draw_from(w.bytes()) == 1;
}

bool Tk2ShopGame::place(int x, int y) {
    g.position.map = k_map;
    g.position.x = x;
    g.position.y = y;
    g.position.facing = 0;
    g_tk2_runtime.current_map = k_map;
    g_tk2_runtime.facing = 0;
    g_tk2_runtime.outdoor = 0;
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    return g_tk2_runtime.scene.ready == 1;
}

bool Tk2ShopGame::stock(bool with_stock) {
    uint16_t links[3] = {};
    int found = 0;
    for (int i = 0; i < 1024 && found < 3; ++i)
        if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, 3 << 10 | i))
            links[found++] = (uint16_t)(3 << 10 | i);
    if (found < 3) return false;
    links[0] = (uint16_t)(links[0] | 2 << 14);  // the south face
    const uint16_t words[3][3] = {{links[1], 0, 1 << 12},
                                  {with_stock ? links[2] : (uint16_t)0xFFFE, 63 | 1 << 7, 1},
                                  {0xFFFE, 48 | k_sword << 7, 1}};
    Tk2Dungeon *d = g.dungeon();
    for (int k = 0; k < 3; ++k) {
        uint8_t *p = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, links[k]);
        int db = 0, index = 0, size = 0;
        uint8_t *q = tk2_v1_dungeon_get_thing_record(d, links[k], &db, &index, &size);
        if (!p || !q || size < 8) return false;
        for (int w = 0; w < 3; ++w) {
            tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, p + 2 * w, words[k][w]);
            tk2_v1_dungeon_write_record_u16(d, q + 2 * w, words[k][w]);
        }
    }
    tk2_v1_dungeon_set_first_thing(d, k_map, k_pillar_x, k_pillar_y, links[0]);
    glass_link = links[1];
    stock_link = links[2];
    // Slot 1 of the map's wall ornaments is the glass.
    g_tk2_runtime.ornaments.wall[0] = k_glass;
    if (g_tk2_runtime.ornaments.wall_count < 1) g_tk2_runtime.ornaments.wall_count = 1;
    return true;
}

int Tk2ShopGame::frame(std::vector<uint8_t> &target) {
    target.assign(320 * 200, 0xEE);
    return tk2_v1_runtime_render_frame(0, g.position.x, g.position.y, target.data(), 320, 320, 200);
}

}  // namespace gktest

// A committed new game (Tk2CommittedGame) with an open money box: the
// chest of map 0 (6, 9), made a container of type 0 (item type 0), put in
// champion 0's first hand as the selected hand; its contents are a weapon,
// a potion and a miscellaneous item of type 4. The game draws from the
// scene graphics given with these coin kinds (graphics entry of category
// 21, value), the box's slot order "J4 J7 J9" and, unless left out, the
// money box's pictures and rects (11, 92, 221-230), so a frame draws the
// box and its coins.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace gktest {

struct Tk2MoneyboxGame {
    Tk2CommittedGame game;
    uint16_t box = 0;
    bool ok = false;
    Tk2MoneyboxGame(const std::vector<std::pair<int, int>> &coins, Tk2SceneGraphics graphics,
                    bool pictures = true) {
        if (!game.ok) return;
        Tk2Dungeon *d = game.dungeon();
        box = (uint16_t)tk2_v1_dungeon_get_first_thing(d, 0, 6, 9);
        int db = 0, index = 0, size = 0;
        uint8_t *in_dungeon = tk2_v1_dungeon_get_thing_record(d, box, &db, &index, &size);
        uint8_t *in_game = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, box);
        if (db != 9 || !in_dungeon || !in_game) return;
        tk2_v1_dungeon_write_record_u16(d, in_dungeon + 4, 0);
        tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, in_game + 4, 0);
        graphics.coins = coins;
        graphics.moneybox_type = 0;
        graphics.moneybox_order = "J4 J7 J9";
        graphics.moneybox_pictures = pictures;
        if (game.draw_from(graphics.bytes({0, 1, 2, 3})) != 1) return;
        g_tk2_runtime.party.champions[0].items[0] = box;
        g_tk2_runtime.party.acting_ordinal = 1;
        g_tk2_runtime.party.acting_hand = 0;
        ok = true;
    }
    Tk2MoneyboxGame(const Tk2MoneyboxGame &) = delete;
    Tk2MoneyboxGame &operator=(const Tk2MoneyboxGame &) = delete;
};

}  // namespace gktest

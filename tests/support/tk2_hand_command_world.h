// Title C's runtime with one living champion facing north on (1, 2) of a
// 4x4 floor map, acting with its first hand, which holds a wand (graphics
// classes 16/1) with `charges` charges in bits 10-13 of its second word and
// the command string `command` in its first command slot and, when given,
// `item_word` as its graphics word (type 11, entry 0). Two spare creature
// and possession records are free for a minion, and the graphics data
// gives creature type 48 an AI row with base hit points 12 (load it with
// tk2_v1_creature_load_ai_table_from_gdat). The runtime is reset when it
// goes.
//
//   gktest::Tk2HandCommandWorld w("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 3);
//   tk2_v1_runtime_proceed_hand_command(0, &result);  // w.charges() == 2
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace gktest {

struct Tk2HandCommandWorld {
    Tk2HandCommandWorld(const char *command, int charges, uint16_t item_word = 0) {
        tk2_v1_runtime_init(nullptr);
        Tk2DungeonWriter w;
        w.add_map({.width = 4, .height = 4});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) w.set_square(0, x, y, kTk2Floor);
        w.set_party(1, 2, 0);
        wand = w.place(w.add_record(5, {(uint16_t)(1 | charges << 10)}), 0, 1, 2);
        for (int i = 0; i < 2; ++i) {
            w.add_record(4, {0, 0, 0, 0, 0, 0, 0});
            w.add_record(14, {0, 0, 0});
        }
        loaded = std::make_unique<Tk2Loaded>(w.bytes(Tk2DungeonLayout::Plain));
        Tk2GraphicsWriter g;
        g.add_text(16, 1, 8, command, true);
        if (item_word) g.add_word(16, 1, 0, item_word);
        g.add_word(15, 48, 5, 40);
        g.add_word(25, 40, 4, 12);
        bytes = g.bytes();
        ok = loaded->ok && tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()) == 0;
        position.x = 1;
        position.y = 2;
        profile.graphics = &loader;
        profile.dungeon = loaded->get();
        profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        rt.control.party_ready = rt.control.session_ready = 1;
        ok = ok && tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()) == 1;
        rt.control.haste_enable = 1;
        rt.party.champion_count = 1;
        rt.party.acting_ordinal = 1;
        rt.party.acting_hand = 0;
        Tk2Champion &c = champion();
        c.name[0] = 'A';
        c.health = c.max_health = 50;
        c.stamina = c.max_stamina = 50;
        for (int k = 0; k < 30; ++k) c.items[k] = 0xFFFF;
        c.items[0] = wand;
        c.hand_command[0] = c.hand_command[1] = 0xFF;
    }
    ~Tk2HandCommandWorld() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&loader);
    }
    Tk2HandCommandWorld(const Tk2HandCommandWorld &) = delete;
    Tk2HandCommandWorld &operator=(const Tk2HandCommandWorld &) = delete;

    Tk2Champion &champion() { return g_tk2_runtime.party.champions[0]; }
    // The wand's charges as its record holds them, -1 without the record.
    int charges() const {
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, wand);
        return r ? (tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2) >> 10) & 0xF : -1;
    }

    uint16_t wand = 0xFFFF;
    std::unique_ptr<Tk2Loaded> loaded;
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    Tk2PartyPosition position{};
    Tk2BootProfile profile{};
    bool ok = false;
};

}  // namespace gktest

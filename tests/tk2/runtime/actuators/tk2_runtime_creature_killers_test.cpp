// Floor creature killers on a running game's creature: one map of 8 x 4
// (floor along row 1), a creature of type 3 with an instance slot on (2, 1)
// (its word at bytes 8-9 holding 3), and a killer on the same square whose
// reach is that square.
#include "tk2/runtime/actuators/tk2_runtime_creature_killers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kX = 2, kY = 1;

const std::vector<uint8_t> &graphics_file() {
    static const std::vector<uint8_t> bytes = [] {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(15, 3, 5, 50);
        g.add_word(15, 3, 1, 0);
        g.add_word(25, 50, 4, 1);
        g.add_word(15, 3, 10, 0);
        return g.bytes();
    }();
    return bytes;
}

struct Game {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2GdatLoader l{};
    Tk2BootProfile profile{};
    uint16_t creature = 0;

    // The killer's type (11 or 40), its power (data bits 0-3) and the
    // creature type it takes (bits 4-8); `slot` gives the creature one.
    Game(int type, int power, int creature_type, bool slot) {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 8;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 7; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(6, 1, 0);
        creature = w.place(w.add_record(4, {0xFFFE, 255 << 8 | 3, 20, 3}), 0, kX, kY);
        const int data = power | creature_type << 4;
        w.place(w.add_record(3, {(uint16_t)(type | data << 7), 0, (uint16_t)(kX << 6 | kY << 11)}), 0, kX, kY);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, graphics_file().data(), graphics_file().size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
        // The creature questions a strike asks, as the running game binds them.
        tk2_v1_caii_set_ai_spec_flags_fn(tk2_v1_creature_ai_spec_flags);
        tk2_v1_caii_set_ai_base_hp_fn(tk2_v1_creature_ai_base_hp);
        tk2_v1_caii_set_gdat_word1_fn(tk2_v1_creature_gdat_word1);
        profile.dungeon = loaded->get();
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        rt.tick_count = 50;
        tk2_v1_source_timer_queue_init(&rt.timers);
        tk2_v1_caii_array_init(&rt.caii, 4);
        if (slot) EXPECT_EQ(tk2_v1_caii_alloc_to_creature(loaded->get(), &rt.caii, &rt.timers, 0, 10, creature, kX, kY), 1);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
    }
    ~Game() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
        tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
        tk2_v1_caii_set_ai_base_hp_fn(nullptr);
        tk2_v1_caii_set_gdat_word1_fn(nullptr);
    }
    // The square's floor actuators with the killers bound; the context's flag.
    int actuate(int action, Tk2ActuationResult *result) {
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2CreatureKillerContext k{&rt, 0, 0, nullptr};
        Tk2CreatureKillerCallbacks table{};
        tk2_runtime_bind_creature_killers(&table, &k);
        Tk2ActuationContext c{};
        c.records = &rt.pools;
        c.dungeon = loaded->get();
        c.queue = &rt.timers;
        c.map = 0;
        c.x = kX;
        c.y = kY;
        c.action = action;
        c.tick = rt.tick_count;
        c.killer = &table;
        c.result = result;
        tk2_v1_actuate_floor_mecha_with_revive(&c);
        return k.failed;
    }
    Tk2CaiiSlot slot() const { return *tk2_v1_caii_slot(&g_tk2_runtime.caii, 0); }
};

}  // namespace

// Type 11 of power 2 sends the creature of its type away (next command 19);
// a creature of another type, a lower power or type 40's strike of no
// damage leave its next command; a creature without a slot cannot be sent
// and fails the walk.
TEST(Tk2RuntimeCreatureKillers, KillersOnTheirSquare) {
    struct Case {
        const char *name;
        int type, power, creature_type;
        bool slot;
        int failed;
        bool sent_away;
    };
    const Case cases[] = {
        {"power 2 sends the creature away", 11, 2, 3, true, 0, true},
        {"another creature type", 11, 2, 4, true, 0, false},
        {"power 1 does nothing", 11, 1, 3, true, 0, false},
        {"no slot to send it with", 11, 2, 3, false, 1, false},
        {"a strike of no damage", 40, 2, 3, true, 0, false},
        {"a strike at a creature without a slot", 40, 2, 3, false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.type, c.power, c.creature_type, c.slot);
        Tk2ActuationResult r{};
        EXPECT_EQ(g.actuate(0, &r), c.failed);
        EXPECT_EQ(r.killers, 1);
        if (c.slot) EXPECT_EQ(g.slot().next_command == 19, c.sent_away);
    }
}

TEST(Tk2RuntimeCreatureKillers, Callbacks) {
    Game g(11, 2, 3, true);
    Tk2Runtime &rt = g_tk2_runtime;
    Tk2CreatureKillerContext k{&rt, 0, 0, nullptr};
    EXPECT_EQ(tk2_runtime_creature_killer_get_at(&k, kX, kY), g.creature);
    EXPECT_EQ(tk2_runtime_creature_killer_get_at(&k, kX + 1, kY), 0xFFFF);
    EXPECT_EQ(tk2_runtime_creature_killer_get_at(&k, 40, kY), 0xFFFF);
    EXPECT_EQ(tk2_runtime_creature_killer_type_matches(&k, g.creature, 3), 1);
    EXPECT_EQ(tk2_runtime_creature_killer_type_matches(&k, g.creature, 4), 0);
    EXPECT_EQ(tk2_runtime_creature_killer_type_matches(&k, 0x0400, 3), 0) << "not a creature";
    Tk2CreatureKillerCallbacks table{};
    tk2_runtime_bind_creature_killers(&table, &k);
    EXPECT_EQ(table.map_width, 8);
    EXPECT_EQ(table.map_height, 4);
    k.map = 3;
    tk2_runtime_bind_creature_killers(&table, &k);
    EXPECT_EQ(table.map_width, 0) << "no such map: nothing in reach";
    EXPECT_EQ(table.map_height, 0);
}

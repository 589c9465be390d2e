#include "tk2/runtime/creatures/tk2_runtime_minion_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// One map of 6 x 4 (floor along row 1), the party on (1, 1) facing east, and
// a minion map item on (4, 1). With a minion, the item holds a creature
// whose one possession is the minion record naming the item, in the given
// mode; spare records let a new minion be made (creature type 50 has base
// hit points 12).
struct Game {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::vector<uint8_t> graphics;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{1, 1, 1, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t item = 0, creature = 0xFFFF, minion = 0xFFFF;
    Tk2HandCommandContext ctx{};

    // `where`: the minion's creature stands on (3, 1) of map 0 (0), on (2, 2)
    // of a second map (1), or on no square at all (-1).
    explicit Game(int mode, gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain, int where = 0) {
        const bool big = layout == gktest::Tk2DungeonLayout::BigEndian;
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 6;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 5; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        if (where == 1) {
            gktest::Tk2MapSpec second;
            second.width = second.height = 4;
            w.add_map(second);
            w.set_square(1, 2, 2, gktest::kTk2Floor);
        }
        w.set_party(1, 1, 1);
        // Container type 2 (bits 1-2 of its second word): a minion map.
        item = w.place(w.add_record(9, {0xFFFE, 2 << 1, 0}), 0, 4, 1);
        if (mode >= 0) {
            // The mode and the creature type are byte 4 of their records in
            // either byte order, so their words are laid out for the file's.
            const uint16_t mode_word = big ? (uint16_t)(mode << 8 | 0x01) : (uint16_t)(0x0100 | mode);
            minion = w.add_record(14, {item, mode_word, 0x0200});
            creature = w.add_record(4, {minion, (uint16_t)(big ? 50 << 8 | 0xFF : 0xFF00 | 50)});
            w.record_words(minion)[0] = 0xFFFE;
            w.record_words(creature)[0] = 0xFFFE;
            w.record_words(item)[1] = creature;
            if (where == 0) w.place(creature, 0, 3, 1);
            if (where == 1) w.place(creature, 1, 2, 2);
        }
        for (int i = 0; i < 2; ++i) {
            w.add_record(4, {0, 0, 0, 0, 0, 0, 0});
            w.add_record(14, {0, 0, 0});
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(layout));
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(15, 50, 5, 40);
        g.add_word(25, 40, 4, 12);
        // The minion map's hand commands (its classes 20 and 16): 45 and 46
        // command the minion, 44 sends it to the party's square.
        g.add_text(20, 16, 8, "CM45 WH0 SK0 BZ10 TR3 TA6 EX1 NC0 ST2 RP0 AT0", true);
        g.add_text(20, 16, 9, "CM46 WH0 SK0 BZ10 TR3 TA6 EX1 NC0 ST2 RP0 AT0", true);
        g.add_text(20, 16, 10, "CM44 WH0 SK0 BZ10 TR3 TA6 EX1 NC0 ST2 RP0 AT0", true);
        graphics = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, graphics.data(), graphics.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
        profile.dungeon = loaded->get();
        profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        tk2_v1_source_timer_queue_init(&rt.timers);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
        ctx = {&rt, loaded->get(), &l, 0, 0, 0};
    }
    ~Game() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
    uint8_t *record_mode() { return tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, minion) + 4; }
    uint8_t *image_mode() {
        return tk2_v1_dungeon_get_thing_record(loaded->get(), minion, nullptr, nullptr, nullptr) + 4;
    }
    std::vector<uint8_t> pool_bytes(int db) const {
        const Tk2RecordPool &p = g_tk2_runtime.pools.pools[db];
        return std::vector<uint8_t>(p.records, p.records + p.count * p.record_size);
    }
};

const Tk2MinionCreation kNextToTheParty{0, 1, 1, 2, 1, 0, -1, 0xFFFF};

}  // namespace

TEST(Tk2RuntimeMinionCommand, ModeOfAnExistingMinion) {
    struct Case {
        const char *name;
        uint8_t record_mode, image_mode;
        int command;
        int answer;
        uint8_t mode_after;  // in both copies
    };
    const Case cases[] = {
        {"44 on a minion already in 0x33 changes nothing", 0x33, 0x33, 44, 1, 0x33},
        {"45 on a minion already in 0x32 changes nothing", 0x32, 0x32, 45, 1, 0x32},
        {"44 turns 0x32 into 0x33", 0x32, 0x32, 44, 1, 0x33},
        {"45 turns 0x33 into 0x32", 0x33, 0x33, 45, 1, 0x32},
        {"copies that disagree are both set", 0x33, 0x32, 44, 1, 0x33},
        {"another command is refused", 0x32, 0x32, 46, 0, 0x32},
    };
    for (const auto layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(layout == gktest::Tk2DungeonLayout::Plain ? "little-endian" : "big-endian");
        for (const Case &c : cases) {
            Game g(c.record_mode, layout);
            ASSERT_EQ(tk2_runtime_minion_record_of(&g_tk2_runtime, g.item), g.minion) << c.name;
            *g.image_mode() = c.image_mode;
            const auto image = g.loaded->image();
            const auto creatures = g.pool_bytes(4);
            int32_t created = 7;
            EXPECT_EQ(tk2_runtime_minion_missile(&g.ctx, &created, c.command, g.item, &kNextToTheParty),
                      c.answer)
                << c.name;
            EXPECT_EQ(created, 0) << c.name;
            EXPECT_EQ(*g.record_mode(), c.mode_after) << c.name;
            EXPECT_EQ(*g.image_mode(), c.mode_after) << c.name;
            EXPECT_EQ(g.pool_bytes(4), creatures) << c.name;
            if (c.record_mode == c.mode_after && c.image_mode == c.mode_after)
                EXPECT_EQ(g.loaded->image(), image) << c.name;
            EXPECT_EQ(g_tk2_runtime.timers.count, 0u) << c.name;
        }
    }
}

TEST(Tk2RuntimeMinionCommand, RefusalsChangeNothing) {
    Game g(0x32);
    const auto image = g.loaded->image();
    const auto minions = g.pool_bytes(14);
    int32_t created = 0;
    // Not a database 9 item.
    EXPECT_EQ(tk2_runtime_minion_missile(&g.ctx, &created, 44, g.creature, &kNextToTheParty), 0);
    // The context is not on the current map.
    g.ctx.map = 1;
    EXPECT_EQ(tk2_runtime_minion_missile(&g.ctx, &created, 44, g.item, &kNextToTheParty), 0);
    g.ctx.map = 0;
    EXPECT_EQ(tk2_runtime_minion_missile(nullptr, &created, 44, g.item, &kNextToTheParty), 0);
    EXPECT_EQ(g.loaded->image(), image);
    EXPECT_EQ(g.pool_bytes(14), minions);
}

TEST(Tk2RuntimeMinionCommand, AnItemWithoutMinionMakesOne) {
    Game g(-1);
    EXPECT_EQ(tk2_runtime_minion_record_of(&g_tk2_runtime, g.item), 0xFFFF);
    int32_t created = 0;
    ASSERT_EQ(tk2_runtime_minion_missile(&g.ctx, &created, 44, g.item, &kNextToTheParty), 1);
    EXPECT_EQ(created, 1);
    // A creature of type 50 in front of the party carries a record naming the item.
    const int32_t link = tk2_v1_get_creature_at(g.loaded->get(), 0, 2, 1);
    ASSERT_GE(link, 0);
    const uint8_t *c = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[4], 50);
    const uint16_t carried = tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, c + 2);
    ASSERT_EQ(carried >> 10 & 15, 14);
    const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, carried);
    EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p + 2), g.item);
}

// Where the item sends its minion: packed into its word at bytes 6-7 in
// both copies, in either byte order; a square off the map, a map that does
// not exist or another item change nothing.
TEST(Tk2RuntimeMinionCommand, Destination) {
    struct Case {
        const char *name;
        int x, y, map;
        bool other_item;
        int answer;
        uint16_t word;
    };
    const Case cases[] = {
        {"a square of the map", 4, 2, 0, false, 1, 4 | 2 << 5},
        {"the far corner", 5, 3, 0, false, 1, 5 | 3 << 5},
        {"off the map's east side", 6, 1, 0, false, 0, 0},
        {"a map that does not exist", 1, 1, 1, false, 0, 0},
        {"a negative map", 1, 1, -1, false, 0, 0},
        {"a creature instead of the item", 1, 1, 0, true, 0, 0},
    };
    for (const auto layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(layout == gktest::Tk2DungeonLayout::Plain ? "little-endian" : "big-endian");
        for (const Case &c : cases) {
            Game g(0x33, layout);
            const auto image = g.loaded->image();
            const uint16_t target = c.other_item ? g.creature : g.item;
            EXPECT_EQ(tk2_runtime_set_minion_destination(&g_tk2_runtime, target, c.x, c.y, c.map), c.answer)
                << c.name;
            const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, g.item);
            const uint8_t *in_image =
                tk2_v1_dungeon_get_thing_record(g.loaded->get(), g.item, nullptr, nullptr, nullptr);
            ASSERT_NE(record, nullptr);
            ASSERT_NE(in_image, nullptr);
            EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, record + 6), c.word) << c.name;
            EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), in_image + 6), c.word) << c.name;
            if (!c.answer) EXPECT_EQ(g.loaded->image(), image) << c.name;
        }
    }
}

namespace {

// The champion holds the minion map in its first hand and acts with it.
void hold_the_minion_map(Game &g) {
    Tk2Runtime &rt = g_tk2_runtime;
    g.profile.graphics = &g.l;
    rt.control.party_ready = rt.control.session_ready = 1;
    rt.control.haste_enable = 1;
    rt.current_map = 0;
    rt.party.champion_count = 1;
    rt.party.acting_ordinal = 1;
    rt.party.acting_hand = 0;
    rt.party.facing = 1;
    Tk2Champion &c = rt.party.champions[0];
    c.name[0] = 'A';
    c.health = c.max_health = 50;
    c.stamina = c.max_stamina = 50;
    for (int k = 0; k < 30; ++k) c.items[k] = 0xFFFF;
    c.items[0] = g.item;
    c.hand_command[0] = c.hand_command[1] = 0xFF;
}

uint16_t destination_word(const Game &g, bool image) {
    const uint8_t *r = image ? tk2_v1_dungeon_get_thing_record(g.loaded->get(), g.item, nullptr, nullptr, nullptr)
                             : tk2_v1_record_pool_address(&g_tk2_runtime.pools, g.item);
    return image ? tk2_v1_dungeon_read_record_u16(g.loaded->get(), r + 6)
                 : tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 6);
}

}  // namespace

// Through the action hand: the commands 45 and 46 put the minion in the
// modes 0x33 and 0x32, 44 sends it to the party's square (x | y << 5 |
// map << 10 in the item's last word, record and image alike). A minion map
// that holds no creature is refused with nothing changed.
TEST(Tk2RuntimeMinionCommand, ThroughTheActionHand) {
    struct Case {
        const char *name;
        int mode;  // the minion's mode before; -1 no minion
        int slot;
        int answer, refused;
        int mode_after;
        uint16_t destination;
    };
    const Case cases[] = {
        {"45 sets 0x33", 0x32, 0, 1, 0, 0x33, 0},
        {"46 sets 0x32", 0x33, 1, 1, 0, 0x32, 0},
        {"44 sends the minion to the party", 0x32, 2, 1, 0, 0x32, 1 | 1 << 5},
        {"45 on a map without its creature", -1, 0, 0, 1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.mode);
        hold_the_minion_map(g);
        const auto image = g.loaded->image();
        const auto creatures = g.pool_bytes(4);
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(c.slot, &q), c.answer);
        EXPECT_EQ(q.refused, c.refused);
        EXPECT_EQ(g.pool_bytes(4), creatures) << "no creature made or changed";
        EXPECT_EQ(destination_word(g, false), c.destination);
        EXPECT_EQ(destination_word(g, true), c.destination);
        if (c.mode >= 0) {
            EXPECT_EQ(*g.record_mode(), c.mode_after);
            EXPECT_EQ(*g.image_mode(), c.mode_after);
        } else {
            EXPECT_EQ(g.loaded->image(), image);
            EXPECT_EQ(+g_tk2_runtime.party.champions[0].hand_command[0], 0xFF);
        }
    }
}

// Where the minion's creature is decides what its release and its commands
// act on: found on this map or another, it is told to go (AI state 19, and
// it thinks again next tick); found nowhere, the item answers 1 with
// nothing changed, for the commands 44 and 45 too (its mode stays).
TEST(Tk2RuntimeMinionCommand, ReleaseAndCommandFindTheMinionsSquare) {
    struct Case {
        const char *name;
        int where;
        bool slot;
        int answer, next_command, mode_after;
    };
    const Case cases[] = {
        {"on the party's map", 0, true, 1, 19, 0x33},
        {"on another map", 1, true, 1, 19, 0x33},
        {"on no square", -1, false, 1, -1, 0x32},
        {"a creature without an instance slot", 0, false, 0, -1, 0x33},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(0x32, gktest::Tk2DungeonLayout::Plain, c.where);
        Tk2Runtime &rt = g_tk2_runtime;
        tk2_v1_caii_array_init(&rt.caii, 4);
        rt.tick_count = 40;
        if (c.slot) {
            const int map = c.where == 1 ? 1 : 0, x = c.where == 1 ? 2 : 3, y = c.where == 1 ? 2 : 1;
            ASSERT_EQ(tk2_v1_caii_alloc_to_creature(g.loaded->get(), &rt.caii, &rt.timers, map, 10, g.creature, x, y),
                      1);
            tk2_v1_source_timer_queue_init(&rt.timers);
        }
        const auto image = g.loaded->image();
        EXPECT_EQ(tk2_runtime_release_minion(&rt, g.item), c.answer);
        if (c.next_command >= 0) {
            EXPECT_EQ(tk2_v1_caii_slot(&rt.caii, 0)->next_command, c.next_command);
            EXPECT_EQ(rt.timers.count, 1u) << "the creature thinks again at once";
        } else {
            EXPECT_EQ(g.loaded->image(), image);
            EXPECT_EQ(rt.timers.count, 0u);
        }
        int32_t created = 0;
        EXPECT_EQ(tk2_runtime_minion_missile(&g.ctx, &created, 44, g.item, &kNextToTheParty), 1);
        EXPECT_EQ(created, 0);
        EXPECT_EQ(*g.record_mode(), c.mode_after);
        EXPECT_EQ(*g.image_mode(), c.mode_after);
    }
    // An item without a minion has nothing to release; another item is refused.
    Game none(-1);
    EXPECT_EQ(tk2_runtime_release_minion(&g_tk2_runtime, none.item), 1);
    EXPECT_EQ(tk2_runtime_release_minion(&g_tk2_runtime, 0x1000 | 0), 0);
    EXPECT_EQ(tk2_runtime_release_minion(nullptr, none.item), 0);
}

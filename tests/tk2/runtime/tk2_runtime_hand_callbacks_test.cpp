/*
 * Tests the callbacks that a hand command works through: queuing attack timers, looking at squares
 * for a minion, drawing random bits and creating the minion. All of them share the global runtime,
 * which both fixtures reset first, then fill from a small written dungeon, and reset again when
 * they end. The command context ties runtime, dungeon and graphics loader together and carries
 * back whether a callback failed or an attack was queued. Records exist twice, in the runtime's
 * pools and in the dungeon image, so creation is checked in both, and a failed creation must
 * restore both.
 */
#include "tk2/runtime/tk2_runtime_hand_callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <cstring>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// The running game's record with one champion (the leader) holding a sword,
// and a dungeon of one map holding the sword and a creature.
struct Game {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    uint16_t sword = 0, creature = 0;
    Tk2HandCommandContext ctx{};

    // The charges go into the sword's second word from bit 10 up: 5 charges make 5 << 10 = 0x1400.
    explicit Game(int charges) {
        // Comes first because it resets the whole runtime, including what is filled in below.
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 5;
        w.add_map(spec);
        for (int x = 1; x < 4; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 0);
        sword = w.place(w.add_record(5, {0, (uint16_t)(charges << 10)}), 0, 3, 1);
        creature = w.place(w.add_record(4, {0xFFFE, 255 << 8 | 9}), 0, 2, 1);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));

        Tk2Runtime &rt = g_tk2_runtime;
        tk2_v1_source_timer_queue_init(&rt.timers);
        // The pools are built from the finished dungeon, so the links returned while writing it
        // are valid in them as well.
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
        rt.party.champion_count = 1;
        rt.party.leader = 0;
        // 0xFFFF marks a slot with no item. Slot 1 gets the sword afterwards.
        for (int i = 0; i < 30; ++i) rt.party.champions[0].items[i] = 0xFFFF;
        rt.party.champions[0].items[1] = sword;
        ctx = {&rt, loaded->get(), nullptr, 0, 0, 0};
    }
    ~Game() { tk2_v1_runtime_init(nullptr); }
};

TEST(Tk2RuntimeHandCallbacks, AttackTimers) {
    Game game(5);
    Tk2Runtime &rt = g_tk2_runtime;
    // Type 70 is refused and leaves the queue empty; 71 is the type accepted here.
    EXPECT_EQ(tk2_runtime_queue_attack_timer(&game.ctx, 70, 100, 2, 0), 0);
    EXPECT_EQ(rt.timers.count, 0u);
    ASSERT_EQ(tk2_runtime_queue_attack_timer(&game.ctx, 71, 100, 2, 0), 1);
    EXPECT_TRUE(rt.party.champions[0].flags & 0x4000);
    // Cleared by hand: the second timer does not set it again.
    rt.party.champions[0].flags = 0;
    // The second attack is still queued although the champion's flag stays clear. The counter and
    // its two mirrors go up for both.
    ASSERT_EQ(tk2_runtime_queue_attack_timer(&game.ctx, 71, 100, 3, 0), 1);
    EXPECT_EQ(rt.party.champions[0].flags, 0);
    EXPECT_EQ(rt.control.type71_count, 2);
    EXPECT_EQ(rt.control.type71_mirror_a, 2);
    EXPECT_EQ(rt.control.type71_mirror_b, 2);
    EXPECT_EQ(game.ctx.attack_queued, 1);
    EXPECT_EQ(rt.timers.count, 2u);
    Tk2Timer t{};
    uint16_t source = 0;
    // Both timers are due by tick 200 and the earlier one comes out first: 100 + 2 = 102, ahead of
    // 100 + 3 = 103. The pop returns 0 when it succeeds.
    ASSERT_EQ(tk2_v1_source_timer_pop_due(&rt.timers, 200, &t, &source), 0);
    EXPECT_EQ(t.type, 71);
    EXPECT_EQ(tk2_timer_tick(t), 102u);
    // A negative time is refused, and so is a last argument of 256, the first value that does not
    // fit in a byte.
    EXPECT_EQ(tk2_runtime_queue_attack_timer(&game.ctx, 71, -1, 3, 0), 0);
    EXPECT_EQ(tk2_runtime_queue_attack_timer(&game.ctx, 71, 5, 3, 256), 0);
}

TEST(Tk2RuntimeHandCallbacks, MinionCallbacks) {
    Game game(1);
    EXPECT_EQ(tk2_runtime_minion_change_map(0, &game.ctx), 1);
    EXPECT_EQ(game.ctx.failed, 0);
    // The dungeon has just map 0, so map 1 fails and marks the context. The mark stays set, yet
    // the lookups below still answer.
    EXPECT_EQ(tk2_runtime_minion_change_map(1, &game.ctx), 0);
    EXPECT_EQ(game.ctx.failed, 1);
    // The square's type is in the top three bits of its byte, hence the shift by 5.
    EXPECT_EQ(tk2_runtime_minion_tile(2, 1, &game.ctx) >> 5, gktest::kTk2Floor);
    EXPECT_EQ(tk2_runtime_minion_tile(9, 1, &game.ctx), 0);
    EXPECT_EQ(tk2_runtime_minion_creature_at(2, 1, &game.ctx), game.creature);
    // The square holds the sword but no creature, which gives -1. A square off the map gives 0
    // instead, so callers have to tell the two apart.
    EXPECT_EQ(tk2_runtime_minion_creature_at(3, 1, &game.ctx), -1);
    EXPECT_EQ(tk2_runtime_minion_creature_at(9, 9, &game.ctx), 0);
    g_tk2_runtime.random_seed = 41;
    // A second copy of the seed is drawn from once. Equal seeds afterwards show that the callback
    // took exactly one draw.
    uint32_t seed = 41;
    EXPECT_EQ(tk2_runtime_minion_randbit(&g_tk2_runtime), (int)((tk2_v1_rand(&seed)) & 1));
    EXPECT_EQ(g_tk2_runtime.random_seed, seed);
    uint32_t out = 0;
    // The lookup finds nothing, but it still writes the no-item value 0xFFFF to the output.
    EXPECT_EQ(tk2_runtime_dballoc_lookup_empty(nullptr, 0x20000000, &out), 0);
    EXPECT_EQ(out, 0xFFFFu);
}

}  // namespace

namespace {

// The running game on one map of 6 x 4 (floor along row 1) with spare
// creature and possession records and a minion map item; creature type 50
// has base hit points 12.
struct MinionGame {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    // Kept as a member because the loader is given the address of these bytes.
    std::vector<uint8_t> graphics;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{1, 1, 1, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t minion_map = 0;
    Tk2HandCommandContext ctx{};

    MinionGame() {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 6;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 5; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 1);
        minion_map = w.place(w.add_record(9, {0xFFFE, 0, 0}), 0, 4, 1);
        // These records are added but not placed on a square, so the creation has free ones to
        // take.
        for (int i = 0; i < 2; ++i) {
            w.add_record(4, {0, 0, 0, 0, 0, 0, 0});
            w.add_record(14, {0, 0, 0});
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        gktest::Tk2GraphicsWriter g(5, false);
        // Creature type 50 names row 40, and word 4 of row 40 holds the 12 hit points, so the
        // table is reached in two steps.
        g.add_word(15, 50, 5, 40);
        g.add_word(25, 40, 4, 12);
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
    // The body runs before the members are destroyed, so the loader is released while its bytes
    // still exist. The creature table is global and has to be reset as well.
    ~MinionGame() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
    // Copies the whole pool, used and free records alike, so an undo can be compared byte for
    // byte.
    std::vector<uint8_t> pool_bytes(int db) const {
        const Tk2RecordPool &p = g_tk2_runtime.pools.pools[db];
        return std::vector<uint8_t>(p.records, p.records + p.count * p.record_size);
    }
};

}  // namespace

TEST(Tk2RuntimeHandCallbacks, MinionCreation) {
    {
        // In front of the party: the minion stands on (2, 1), carries its
        // possession record, and that record names the minion map item.
        MinionGame g;
        // Creature type 50 is to stand on (2, 1) of map 0; the 0 after the square is the map,
        // which the second block changes to 1.
        const Tk2MinionCreation m{50, 1, 1, 2, 1, 0, -1, g.minion_map};
        int32_t link = -1;
        ASSERT_EQ(tk2_runtime_create_minion(&g.ctx, &m, &link), 1);
        EXPECT_EQ(tk2_v1_get_creature_at(g.loaded->get(), 0, 2, 1), link);
        const uint8_t *c = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
        ASSERT_NE(c, nullptr);
        const uint16_t carried = tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, c + 2);
        // Bits 10 to 13 of a link give the record's category, and 14 is the possession record. The
        // word at offset 2 of the creature leads to it.
        ASSERT_EQ(carried >> 10 & 15, 14);
        const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, carried);
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p + 2), g.minion_map);
        // The same possession record is now read from the dungeon image, which must name the map
        // item just as the pool does.
        const uint8_t *image = tk2_v1_dungeon_get_thing_record(g.loaded->get(), carried, nullptr, nullptr, nullptr);
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), image + 2), g.minion_map);
    }
    {
        // Asked to work on another map: the map callback fails, and what the
        // creation did is undone in the records, the image and the queue.
        MinionGame g;
        // Snapshots of everything the creation may touch, taken before it runs.
        const auto image = g.loaded->image();
        const auto creatures = g.pool_bytes(4), carried = g.pool_bytes(14);
        const Tk2TimerQueue timers = g_tk2_runtime.timers;
        const Tk2MinionCreation m{50, 1, 1, 2, 1, 1, -1, g.minion_map};
        // Starts at 7, so the -1 after the failure must have been written by the call.
        int32_t link = 7;
        EXPECT_EQ(tk2_runtime_create_minion(&g.ctx, &m, &link), 0);
        EXPECT_EQ(link, -1);
        EXPECT_EQ(g.ctx.failed, 1);
        EXPECT_EQ(g.loaded->image(), image);
        EXPECT_EQ(g.pool_bytes(4), creatures);
        EXPECT_EQ(g.pool_bytes(14), carried);
        EXPECT_EQ(std::memcmp(&timers, &g_tk2_runtime.timers, sizeof timers), 0);
    }
}

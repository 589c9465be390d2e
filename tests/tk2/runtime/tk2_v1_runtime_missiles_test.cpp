// The missiles of title C's running game as the view asks for them, over a
// committed new game of the synthetic FM Towns edition, whose map 0 holds a
// missile at (10, 10): the context the viewport reads them in, the move
// timer that carries one, and the snapshot of the squares in view.
#include "tk2/runtime/tk2_v1_runtime_missiles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/tk2_committed_game.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace {

constexpr int kMissileX = 10, kMissileY = 10;

struct Game {
    gktest::Tk2CommittedGame g;
    uint16_t missile = 0;
    bool ok = false;
    Game() {
        if (!g.ok) return;
        const int first = tk2_v1_dungeon_get_first_thing(g.dungeon(), 0, kMissileX, kMissileY);
        missile = (uint16_t)first;
        ok = first >= 0 && ((first >> 10) & 15) == 14 && tk2_v1_record_pool_address(&g_tk2_runtime.pools, first);
    }
    // A timer of `type` for `link` carried by the missile's index word.
    void carry(int type, uint16_t link, uint16_t position) {
        const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, missile);
        ASSERT_NE(record, nullptr);
        Tk2Timer t{};
        t.due_map = 0u << 24 | 300;
        t.type = (uint8_t)type;
        t.word_a = link;
        t.word_b = position;
        t.word_c = 0x1234;
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t,
                                              tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, record + 6)),
                  0);
    }
};

TEST(Tk2RuntimeMissiles, TheViewReadsTheGamesOwnRecords) {
    Game game;
    ASSERT_TRUE(game.ok);
    const Tk2Dungeon *d = nullptr;
    const Tk2GdatLoader *l = nullptr;
    Tk2RecordPools pools{};
    ASSERT_EQ(tk2_v1_runtime_live_missile_selector_context(&d, &pools, &l), 1);
    EXPECT_EQ(d, game.g.dungeon());
    EXPECT_NE(l, nullptr);
    EXPECT_EQ(pools.valid, 1);
    EXPECT_EQ(pools.pool[14].main, g_tk2_runtime.pools.pools[14].records) << "the live records, not the file's";
    // The flying item's selection is the one the view's own selector gives
    // on those records: the missile made to carry the first sword.
    uint16_t sword = 0;
    for (int i = 0; i < 1024 && !sword; ++i)
        if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, 5 << 10 | i)) sword = (uint16_t)(5 << 10 | i);
    ASSERT_NE(sword, 0);
    uint8_t *record = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, game.missile);
    tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, record + 2, sword);
    Tk2FlyingItemSelection selection{}, expected_selection{};
    Tk2FlyingItemReceipt placement{}, expected_placement{};
    const int expected =
        tk2_v1_g1_live_flying_item_selector_receipt(d, &pools, l, game.missile, &expected_placement, &expected_selection);
    EXPECT_EQ(expected, 1);
    EXPECT_EQ(tk2_v1_runtime_live_missile_selector_receipt(game.missile, &selection, &placement), expected);
    EXPECT_EQ(memcmp(&selection, &expected_selection, sizeof selection), 0);
    EXPECT_EQ(memcmp(&placement, &expected_placement, sizeof placement), 0);
    EXPECT_EQ(selection.missile, game.missile);
    EXPECT_EQ(selection.carried, sword);
    g_tk2_runtime.pools.records_ready = 0;
    EXPECT_EQ(tk2_v1_runtime_live_missile_selector_context(&d, &pools, &l), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(pools.valid, 0);
    std::memset(&selection, 0xAA, sizeof selection);
    std::memset(&placement, 0xAA, sizeof placement);
    EXPECT_EQ(tk2_v1_runtime_live_missile_selector_receipt(game.missile, &selection, &placement), 0);
    EXPECT_EQ(selection.valid, 0);
    EXPECT_EQ(placement.present, 0);
    EXPECT_EQ(selection.missile, 0);
}

TEST(Tk2RuntimeMissiles, TheMoveTimerOfAMissile) {
    struct Case {
        const char *name;
        int timers;  // move timers queued for the missile
        int type;
        bool other_link, overfull;
        int valid;
    } cases[] = {
        {"no timer", 0, 29, false, false, 0},
        {"one move timer", 1, 29, false, false, 1},
        {"one of the other move type", 1, 30, false, false, 1},
        {"a timer of another type", 1, 31, false, false, 0},
        {"two move timers for one missile", 2, 29, false, false, 0},
        {"a timer for another record", 1, 29, true, false, 0},
        {"a queue counting past its entries", 1, 29, false, true, 0},
    };
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        // Cell 2 of (10, 10).
        const uint16_t position = (uint16_t)(kMissileX | kMissileY << 5 | 2 << 10);
        for (int i = 0; i < c.timers; ++i) game.carry(c.type, c.other_link ? game.missile ^ 1 : game.missile, position);
        if (c.overfull) g_tk2_runtime.timers.count = TK2_TIMER_QUEUE_SLOTS + 1;
        Tk2LiveMissileTimerReceipt r{};
        r.valid = 7;
        EXPECT_EQ(tk2_v1_runtime_live_missile_timer_receipt(game.missile, &r), c.valid) << c.name;
        EXPECT_EQ(r.valid, c.valid) << c.name;
        if (!c.valid) continue;
        EXPECT_EQ(r.link, game.missile);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.map, 0);
        EXPECT_EQ(r.x, kMissileX);
        EXPECT_EQ(r.y, kMissileY);
        EXPECT_EQ(r.cell, 2);
        EXPECT_NE(r.check, 0u);
    }
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2LiveMissileTimerReceipt r{};
    EXPECT_EQ(tk2_v1_runtime_live_missile_timer_receipt((uint16_t)((game.missile & 0x3FF) | 5 << 10), &r), 0)
        << "only missiles have move timers";
}

// The FM Towns dungeon a new game runs on keeps no extension records, and
// its missile in view is snapshot all the same, with the move timer that
// carries it; the refusals come before the layout is asked.
TEST(Tk2RuntimeMissiles, TheSnapshotRefusals) {
    Game game;
    ASSERT_TRUE(game.ok);
    game.carry(29, game.missile, (uint16_t)(kMissileX | kMissileY << 5));
    const Tk2MapPosition squares[2] = {{kMissileX, kMissileY - 1}, {kMissileX, kMissileY}};
    Tk2LiveMissileSnapshotEntry e[61];
    struct Case {
        const char *name;
        int map, capacity;
        bool entries;
    } refused[] = {{"capacity 61", 0, 61, true},
                   {"map 256", 256, 60, true},
                   {"no entries", 0, 4, false}};
    for (const Case &c : refused) {
        int count = -1;
        EXPECT_EQ(tk2_v1_runtime_snapshot_visible_missile_chains(c.map, squares, 2, 0, c.entries ? e : nullptr,
                                                                 c.capacity, &count),
                  0)
            << c.name;
        EXPECT_EQ(count, 0) << c.name;
    }
    ASSERT_EQ(g_tk2_runtime.profile->dungeon->extension_offset, -1) << "a layout without extension records";
    int found = -1;
    ASSERT_EQ(tk2_v1_runtime_snapshot_visible_missile_chains(0, squares, 2, 0, e, 60, &found), 1);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(e[0].missile.link, game.missile);
    EXPECT_EQ(e[0].missile.x, kMissileX);
    EXPECT_EQ(e[0].timer_found, 1);
    g_tk2_runtime.pools.records_ready = 0;
    int count = -1;
    EXPECT_EQ(tk2_v1_runtime_snapshot_visible_missile_chains(0, squares, 2, 0, e, 60, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace

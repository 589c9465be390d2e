/*
 * Creates creatures through tk2_runtime_alloc_new_creature and checks the hit points, the record
 * bytes, the possession, the refusals and the square's chain that result. A Generator writes a
 * small dungeon and graphics data, loads them into the global runtime and fills the allocation
 * context that the tests pass in. A creature's record lives twice, in the dungeon image and in the
 * runtime's record pools, so several checks compare both. As the runtime is shared, a Generator
 * sets it up anew and resets it when it goes.
 */
#include "tk2/runtime/creatures/tk2_runtime_creature_alloc.h"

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
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// One map of 6 x 4 with floor along row 1, spare creature and possession
// records, the party on the map; creature type 7 has base hit points 10,
// type 8 has 4.
struct Generator {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::vector<uint8_t> graphics;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{1, 1, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    // Value-initialised, so generator and failed start at 0 and a test sets only what differs.
    Tk2CreatureAllocContext ctx{};

    explicit Generator(gktest::Tk2DungeonLayout layout) {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 6;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 5; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 0);
        // This one item on (4, 1) is the coin the last test looks up; the creature and possession
        // records added next stay off the map.
        w.place(w.add_record(10, {0}), 0, 4, 1);
        for (int i = 0; i < 3; ++i) {
            w.add_record(4, {0, 0, 0, 0, 0, 0, 0});
            w.add_record(14, {0, 0, 0});
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(layout));
        gktest::Tk2GraphicsWriter g(5, false);
        // Base hit points take two steps: entry 7 of category 15 gives 50, and entry 50 of
        // category 25 holds the 10. Type 8 reaches its 4 through 51.
        g.add_word(15, 7, 5, 50);
        g.add_word(25, 50, 4, 10);
        g.add_word(15, 8, 5, 51);
        g.add_word(25, 51, 4, 4);
        graphics = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, graphics.data(), graphics.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
        profile.dungeon = loaded->get();
        profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        // The placement test starts its own seed from the same 77 to predict the draw, so the two
        // must change together.
        rt.random_seed = 77;
        tk2_v1_source_timer_queue_init(&rt.timers);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
        ctx.runtime = &rt;
        ctx.map = 0;
    }
    ~Generator() {
        // The global runtime holds a pointer to this object's profile, so it is initialised again
        // before the members go.
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
    std::vector<uint8_t> image() const { return loaded->image(); }
    // The pool's copy of the creature records, which image() does not cover; a check for leftovers
    // needs both.
    std::vector<uint8_t> creatures() const {
        const Tk2RecordPool &p = g_tk2_runtime.pools.pools[4];
        return std::vector<uint8_t>(p.records, p.records + p.count * p.record_size);
    }
};

TEST(Tk2RuntimeCreatureAlloc, HitPointsAndPlacement) {
    Generator g(gktest::Tk2DungeonLayout::Plain);
    g.ctx.generator = 1;
    uint32_t seed = 77;
    // Level 40 counts as 31: 31 x 10 = 310, so 38 plus a draw below 5.
    const int expected = 38 + tk2_v1_rand16(&seed, 5);
    // 310 / 8 gives the 38. The arguments after the level are direction 2 and square (2, 1).
    const int32_t link = tk2_runtime_alloc_new_creature(&g.ctx, 7, 40, 2, 2, 1);
    ASSERT_GE(link, 0);
    EXPECT_EQ(g.ctx.hit_points, expected);
    // Equal seeds show that the creation advanced the generator by exactly the one draw predicted
    // above.
    EXPECT_EQ(g_tk2_runtime.random_seed, seed);
    EXPECT_EQ(tk2_v1_get_creature_at(g.loaded->get(), 0, 2, 1), link);
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(g.loaded->get(), (uint16_t)link, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[4], 7);
    EXPECT_EQ(r[5], 255);
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), r + 6), expected);
    // The square is packed as y << 5 | x, so (2, 1) reads 34.
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), r + 12), 1 << 5 | 2);
    // The low two bits of this byte hold the direction: 0xFC + 2 here, and 0xF8 + 1 in the high
    // byte of the walking creature's word below.
    EXPECT_EQ(r[15], 2 + 0xFC);

    // A walking creature with a possession: word 1 names the record.
    g.ctx.generator = 0;
    // Bit 15 of the type argument asks for the possession; the low bits still name type 7.
    const int32_t carrier = tk2_runtime_alloc_new_creature(&g.ctx, 0x8000 | 7, 1, 1, 3, 1);
    ASSERT_GE(carrier, 0);
    const uint8_t *c = tk2_v1_dungeon_get_thing_record(g.loaded->get(), (uint16_t)carrier, nullptr, nullptr, nullptr);
    const uint16_t carried = tk2_v1_dungeon_read_record_u16(g.loaded->get(), c + 2);
    // Bits 10 to 13 of a link hold the record type, and 14 is the pool of the spare possession
    // records.
    EXPECT_EQ(carried >> 10 & 15, 14);
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), c + 14), 0xF8FF + 256);
    EXPECT_EQ(g.ctx.hit_points, 20 / 8);  // (1 + 1) x 10: a draw below 1, plus 2
}

TEST(Tk2RuntimeCreatureAlloc, AFailedCreationLeavesNoTrace) {
    Generator g(gktest::Tk2DungeonLayout::Plain);
    const auto image = g.image();
    const auto creatures = g.creatures();
    const Tk2TimerQueue timers = g_tk2_runtime.timers;
    // Level 0 and base 4: (0 + 1) x 4 is below 8.
    EXPECT_EQ(tk2_runtime_alloc_new_creature(&g.ctx, 8, 0, 0, 2, 1), -1);
    // A creation that gives up for want of hit points sets failed, while the refusals below leave
    // it at 0.
    EXPECT_EQ(g.ctx.failed, 1);
    EXPECT_EQ(g.image(), image);
    EXPECT_EQ(g.creatures(), creatures);
    // Compares the whole queue structure, not just its count, with the copy taken before the call.
    EXPECT_EQ(std::memcmp(&timers, &g_tk2_runtime.timers, sizeof timers), 0);
    // Refusals before anything starts: another map, a wall, no such type.
    g.ctx.failed = 0;
    g.ctx.map = 1;
    EXPECT_EQ(tk2_runtime_alloc_new_creature(&g.ctx, 7, 3, 0, 2, 1), -1);
    g.ctx.map = 0;
    // Square (2, 1) is floor here; it is the direction, 4, that lies outside 0 to 3.
    EXPECT_EQ(tk2_runtime_alloc_new_creature(&g.ctx, 7, 3, 4, 2, 1), -1);
    // Column 9 is past the map's width of 6.
    EXPECT_EQ(tk2_runtime_alloc_new_creature(&g.ctx, 7, 3, 0, 9, 1), -1);
    EXPECT_EQ(g.ctx.failed, 0);
}

TEST(Tk2RuntimeCreatureAlloc, BigEndianTypeInByteFour) {
    Generator g(gktest::Tk2DungeonLayout::BigEndian);
    ASSERT_TRUE(g.loaded->get()->big_endian);
    const int32_t link = tk2_runtime_alloc_new_creature(&g.ctx, 7, 2, 0, 2, 1);
    ASSERT_GE(link, 0);
    const uint8_t *image = tk2_v1_dungeon_get_thing_record(g.loaded->get(), (uint16_t)link, nullptr, nullptr, nullptr);
    const uint8_t *pool = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
    for (const uint8_t *r : {image, pool}) {
        ASSERT_NE(r, nullptr);
        // Type and 255 are single bytes that keep their places in either byte order. Stored as one
        // big-endian word 0xFF07 they would come out swapped, with 255 in byte 4.
        EXPECT_EQ(r[4], 7);
        EXPECT_EQ(r[5], 255);
    }
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(g.loaded->get(), image + 12), 1 << 5 | 2);
}

// A creature made on the coin's square follows the coin in both copies of
// the square's chain, as a removal, walking the record database's, needs to
// find it where the image shows it.
TEST(Tk2RuntimeCreatureAlloc, ACreatureMadeOnAnItemIsListedInBothCopies) {
    for (gktest::Tk2DungeonLayout layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(layout == gktest::Tk2DungeonLayout::Plain ? "plain" : "big-endian");
        Generator g(layout);
        Tk2Dungeon *d = g.loaded->get();
        const int coin = tk2_v1_dungeon_get_first_thing(d, 0, 4, 1);
        ASSERT_GE(coin, 0);
        const int32_t link = tk2_runtime_alloc_new_creature(&g.ctx, 7, 2, 0, 4, 1);
        ASSERT_GE(link, 0);
        // The coin stays first, so the creature was linked behind it rather than put in its place.
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d, 0, 4, 1), coin);
        // (a layout of direct roots lists one record a square to the game)
        if (!d->direct_roots) EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 4, 1), link);
        int found = 0;
        // Looks for the new link in the square's chain in the image and in the record pools; found
        // must also be 1, so that agreement on a chain without the creature does not pass.
        EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, d, 0, 4, 1, (uint16_t)link, &found, nullptr),
                  1);
        EXPECT_EQ(found, 1);
    }
}

}  // namespace

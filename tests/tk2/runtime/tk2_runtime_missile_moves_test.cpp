/*
 * Checks how missiles and other records move from square to square. A square's records form a
 * chain that is stored twice, in the record pool and in the dungeon image, and a move has to cut
 * and append in both or change neither. World builds a small dungeon, makes the pool from it and
 * can read the chain from each copy, so the tests compare the two after a move. The remaining
 * tests cover teleporters, the search for a creature's square, the random draw, plain passages and
 * the item words that projectiles ask for.
 */
#include "tk2/runtime/tk2_runtime_missile_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Two maps of 6 x 4. Map 0: a coin and a missile (cell 1) on (2, 1), a
// coin on (3, 1), an empty floor (4, 1), a teleporter on (1, 2) leading to
// map 1's teleporter on (1, 2), where a creature may stand.
struct World {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2RecordPoolSet pool{};
    uint16_t coin = 0, missile = 0, other_coin = 0, creature = 0;

    // The flag puts a creature on the square where map 0's teleporter leads, which blocks that
    // teleporter.
    explicit World(bool creature_on_target) {
        for (int m = 0; m < 2; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = 6;
            spec.height = 4;
            spec.level = m;
            w.add_map(spec);
            for (int x = 1; x < 5; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
        }
        w.set_party(4, 1, 0);
        // Each call places two records on the square, the teleporter and a category 3 record, so a
        // teleporter square has a chain of two.
        auto teleporter = [&](int map, int x, int y, int fx, int fy, int fmap, int top) {
            w.set_square(map, x, y, 5, 0);
            // Target x takes bits 0 to 4, y starts at bit 5 and the top value at bit 14. For (1,
            // 2) with top 1 that is 1 + 64 + 0x4000 = 0x4041, stored low byte first.
            const uint16_t word = (uint16_t)(fx | fy << 5 | top << 14);
            w.place(w.add_record_bytes(1, {(uint8_t)word, (uint8_t)(word >> 8), 0, (uint8_t)fmap}), map, x, y);
            w.place(w.add_record(3, {0x27, 0, 0}), map, x, y);
        };
        // The two teleporters lead to each other, so each one's target is itself a teleporter
        // square.
        teleporter(0, 1, 2, 1, 2, 1, 1);
        teleporter(1, 1, 2, 1, 2, 0, 2);
        // The order of placing is the order in the chain: coin, then missile. The missile
        // therefore has to be cut from behind another record.
        coin = w.place(w.add_record(10, {0}), 0, 2, 1);
        missile = w.place(w.add_record(14, {0, 0, 0}), 0, 2, 1, 1);
        other_coin = w.place(w.add_record(10, {0}), 0, 3, 1);
        if (creature_on_target) creature = w.place(w.add_record(4, {0xFFFE, 255 << 8 | 7}), 1, 1, 2);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        EXPECT_TRUE(loaded->ok);
        // Made once the dungeon is complete, so both copies start out the same.
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&pool, loaded->get()), 1);
    }
    // The pool set is owned by this fixture and has to be freed by hand, unlike the other members.
    ~World() { tk2_v1_record_pool_set_free(&pool); }
    Tk2Dungeon *d() { return loaded->get(); }
    // The square's chain in the record database and in the image.
    std::vector<uint16_t> pool_chain(int map, int x, int y) {
        std::vector<uint16_t> out;
        // The first link comes from the dungeon for both chains, as it is the square's own entry;
        // the two functions differ in where they read the links that follow. A negative result
        // means no records and becomes 0xFFFE, the end mark, so the chain is empty.
        const int first = tk2_v1_dungeon_get_first_thing(d(), map, x, y);
        // The limit of 32 ends the walk on a chain that loops, which some tests build on purpose.
        for (uint16_t l = first < 0 ? 0xFFFE : (uint16_t)first; l < 0xFFFE && out.size() < 32;) {
            out.push_back(l);
            if (!tk2_v1_record_pool_next_link(&pool, l, &l)) break;
        }
        return out;
    }
    std::vector<uint16_t> image_chain(int map, int x, int y) {
        std::vector<uint16_t> out;
        const int first = tk2_v1_dungeon_get_first_thing(d(), map, x, y);
        for (uint16_t l = first < 0 ? 0xFFFE : (uint16_t)first; l < 0xFFFE && out.size() < 32;) {
            out.push_back(l);
            const uint8_t *r = tk2_v1_dungeon_get_thing_record(d(), l, nullptr, nullptr, nullptr);
            if (!r) break;
            // A record's first word is its link to the next one, read here from the image instead
            // of the pool.
            l = tk2_v1_dungeon_read_record_u16(d(), r);
        }
        return out;
    }
};

TEST(Tk2RuntimeMissileMoves, MovesEditBothCopies) {
    {
        World world(false);
        ASSERT_EQ(tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), 0, 2, 1, 0, 3, 1,
                                                              world.missile),
                  1);
        // The moved record goes to the end of the target's chain, behind the coin already there.
        const std::vector<uint16_t> source{world.coin}, target{world.other_coin, world.missile};
        EXPECT_EQ(world.pool_chain(0, 2, 1), source);
        EXPECT_EQ(world.image_chain(0, 2, 1), source);
        EXPECT_EQ(world.pool_chain(0, 3, 1), target);
        EXPECT_EQ(world.image_chain(0, 3, 1), target);
        // Onto an empty floor square: it becomes the square's first thing.
        ASSERT_EQ(tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), 0, 3, 1, 0, 4, 1,
                                                              world.missile),
                  1);
        EXPECT_EQ(world.image_chain(0, 4, 1), (std::vector<uint16_t>{world.missile}));
        EXPECT_EQ(world.pool_chain(0, 4, 1), (std::vector<uint16_t>{world.missile}));
        // The coin left behind is alone again, so the cut took the last record off without
        // breaking the one before it.
        EXPECT_EQ(world.image_chain(0, 3, 1), (std::vector<uint16_t>{world.other_coin}));
    }
    {
        // To its own square: cut from the chain, 1.
        World world(false);
        ASSERT_EQ(tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), 0, 2, 1, 0, 2, 1,
                                                              world.missile),
                  1);
        EXPECT_EQ(world.pool_chain(0, 2, 1), (std::vector<uint16_t>{world.coin}));
        EXPECT_EQ(world.image_chain(0, 2, 1), (std::vector<uint16_t>{world.coin}));
    }
    {
        // The changing-link form: the missile arrives in cell 0.
        World world(false);
        // Dropping the top two bits clears the cell: a missile link in cell 1 is 0x7800 plus its
        // index and becomes 0x3800 plus the same index. The call packs the arriving link in the
        // high half and the link to look for in the low half.
        const uint16_t arrived = (uint16_t)(world.missile & 0x3FFF);
        ASSERT_EQ(tk2_runtime_missile_move_between_tiles(&world.pool, world.d(), 0, 2, 1, 0, 3, 1,
                                                         (uint32_t)arrived << 16 | world.missile),
                  1);
        EXPECT_EQ(world.pool_chain(0, 3, 1), (std::vector<uint16_t>{world.other_coin, arrived}));
        EXPECT_EQ(world.image_chain(0, 3, 1), (std::vector<uint16_t>{world.other_coin, arrived}));
        EXPECT_EQ(world.image_chain(0, 2, 1), (std::vector<uint16_t>{world.coin}));
    }
}

// A square a record leaves empty gives its entry in the square list back,
// in each form of the move: flights, clouds and creatures going from square
// to square never use the list's spare room up.
TEST(Tk2RuntimeMissileMoves, AnEmptiedSquareGivesItsListEntryBack) {
    struct Case {
        const char *name;
        int to_x;            // 3: cut from its own square
        bool changing_link;  // the form a teleporter moves with
        int room_change;
    };
    // The source always gives one entry back. An empty target takes one, which makes 0 in total,
    // while a target with records already has its own, so the room grows by 1.
    const Case cases[] = {
        {"onto an empty square", 4, false, 0},
        {"onto a square with records", 2, false, 1},
        {"cut from its own square", 3, false, 1},
        {"onto an empty square, the link changing", 4, true, 0},
        {"onto a square with records, the link changing", 2, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World world(false);
        // Measured before the move, because the rows state a change and not a fixed amount.
        const int room = gktest::tk2_square_list_room(world.d());
        // The one record on (3, 1), so moving it is what empties the square.
        const uint16_t coin = world.other_coin;
        const int moved =
            c.changing_link
                ? tk2_runtime_missile_move_between_tiles(&world.pool, world.d(), 0, 3, 1, 0, c.to_x,
                                                         1, (uint32_t)coin << 16 | coin)
                : tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), 0, 3, 1, 0,
                                                              c.to_x, 1, coin);
        ASSERT_EQ(moved, 1);
        // A negative first thing means that the square has no chain at all, not a chain of length
        // zero.
        EXPECT_LT(tk2_v1_dungeon_get_first_thing(world.d(), 0, 3, 1), 0)
            << "no entry left on the emptied square";
        EXPECT_EQ(gktest::tk2_square_list_room(world.d()), room + c.room_change);
        // A record cut from its own square is on no square afterwards, so there is no target chain
        // to compare.
        if (c.to_x != 3) {
            EXPECT_EQ(world.image_chain(0, c.to_x, 1).back(), coin);
            EXPECT_EQ(world.pool_chain(0, c.to_x, 1), world.image_chain(0, c.to_x, 1));
        }
        // The records behind the emptied square's column still answer from
        // their own squares.
        EXPECT_EQ(world.image_chain(0, 2, 1).front(), world.coin);
        // This square is on the other map, so its lookup must still hold after an entry before it
        // has been removed.
        EXPECT_EQ(world.pool_chain(1, 1, 2), world.image_chain(1, 1, 2));
        EXPECT_EQ(world.image_chain(1, 1, 2).size(), 2u);
    }
    // A hundred rounds over the row's squares of both maps, more squares
    // than the list has spare entries: every move finds room, and the
    // list's room is what it was.
    World world(false);
    const int room = gktest::tk2_square_list_room(world.d());
    // Stops are map and x, with y fixed at 1. The round avoids (2, 1) of map 0, which has records
    // of its own, so each stop is empty when the coin arrives.
    const int round[][2] = {{0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 1}};
    for (int i = 0; i < 100 * 7; ++i) {
        SCOPED_TRACE(i);
        // The index wraps, so the last of the 700 moves goes from the seventh stop back to the
        // first, (3, 1) on map 0, where the coin began.
        const int *from = round[i % 7], *to = round[(i + 1) % 7];
        ASSERT_EQ(
            tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), from[0], from[1], 1,
                                                        to[0], to[1], 1, world.other_coin),
            1);
    }
    // A single entry lost per round would already show here as a difference of 100.
    EXPECT_EQ(gktest::tk2_square_list_room(world.d()), room);
    EXPECT_EQ(world.image_chain(0, 3, 1), (std::vector<uint16_t>{world.other_coin}));
    EXPECT_EQ(world.pool_chain(0, 3, 1), (std::vector<uint16_t>{world.other_coin}));
}

TEST(Tk2RuntimeMissileMoves, BrokenChainsFailUntouched) {
    World world(false);
    // The source chain loops: it runs past the record total and fails.
    uint8_t *coin = tk2_v1_record_pool_address_mut(&world.pool, world.coin);
    // The coin now links to itself in the pool, so a walk that starts there does not reach the
    // missile.
    tk2_v1_record_pool_write_word(&world.pool, coin, world.coin);
    // The pool is the broken copy here, and the untouched image is what the two refused moves must
    // leave alone.
    const std::vector<uint8_t> image(world.d()->image, world.d()->image + world.d()->size);
    EXPECT_EQ(tk2_runtime_missile_move_pool_between_tiles(&world.pool, world.d(), 0, 2, 1, 0, 3, 1,
                                                          world.missile),
              0);
    EXPECT_EQ(tk2_runtime_missile_move_between_tiles(&world.pool, world.d(), 0, 2, 1, 0, 3, 1,
                                                     (uint32_t)world.missile << 16 | world.missile),
              0);
    EXPECT_EQ(std::vector<uint8_t>(world.d()->image, world.d()->image + world.d()->size), image);
    // A record not on the square, a link with bit 15, a square off the map.
    World fresh(false);
    EXPECT_EQ(tk2_runtime_missile_move_pool_between_tiles(&fresh.pool, fresh.d(), 0, 3, 1, 0, 4, 1,
                                                          fresh.missile),
              0);
    EXPECT_EQ(tk2_runtime_missile_move_pool_between_tiles(&fresh.pool, fresh.d(), 0, 2, 1, 0, 4, 1, 0x8000),
              0);
    EXPECT_EQ(tk2_runtime_missile_move_pool_between_tiles(&fresh.pool, fresh.d(), 0, 2, 1, 0, 9, 1,
                                                          fresh.missile),
              0);
    // All three refusals are checked at once: the coin and the missile are still on their square,
    // in their order.
    EXPECT_EQ(fresh.pool_chain(0, 2, 1), (std::vector<uint16_t>{fresh.coin, fresh.missile}));
    // The image's chain loops behind the record to cut: refused before the
    // image or the record database changes.
    World looped(false);
    uint8_t *missile =
        tk2_v1_dungeon_get_thing_record(looped.d(), looped.missile, nullptr, nullptr, nullptr);
    // In the image the chain now runs coin, missile, coin and so on, while the pool's chain is
    // still sound. The coin is found at once, so the loop shows up just by looking at what follows
    // it.
    tk2_v1_dungeon_write_record_u16(looped.d(), missile, looped.coin);
    const std::vector<uint8_t> looped_image(looped.d()->image,
                                            looped.d()->image + looped.d()->size);
    // Taken from the sound copy, to show that it was not cut before the image was refused.
    const std::vector<uint16_t> looped_pool = looped.pool_chain(0, 2, 1);
    EXPECT_EQ(tk2_runtime_cut_record_from_square(&looped.pool, looped.d(), 0, 2, 1, looped.coin),
              0);
    EXPECT_EQ(std::vector<uint8_t>(looped.d()->image, looped.d()->image + looped.d()->size),
              looped_image);
    EXPECT_EQ(looped.pool_chain(0, 2, 1), looped_pool);
}

TEST(Tk2RuntimeMissileMoves, TeleportersAndCreatureSquares) {
    // Cell 2, category 14, index 5: 0x8000 + 0x3800 + 5 = 0xB805. World holds no such record, so
    // these calls depend on the link's bits alone.
    const uint16_t flying = (uint16_t)(2 << 14 | 14 << 10 | 5);
    {
        World world(false);
        int32_t map = 0, x = 0, y = 0;
        uint16_t link = 0;
        ASSERT_EQ(tk2_runtime_missile_resolve_teleporter(&world.pool, world.d(), 0, 1, 2, flying, &map, &x,
                                                         &y, &link),
                  1);
        EXPECT_EQ(map, 1);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
        // The comparison leaves out the top two bits, because a teleporter may change the cell but
        // not the record.
        EXPECT_EQ(link & 0x3FFF, flying & 0x3FFF);
        EXPECT_EQ(tk2_runtime_missile_resolve_teleporter(&world.pool, world.d(), 0, 2, 1, flying, &map, &x,
                                                         &y, &link),
                  0);  // a floor square
        EXPECT_EQ(link, flying);
    }
    {
        World world(true);
        int32_t map = 0, x = 0, y = 0;
        uint16_t link = 0;
        // The creature on the target blocks the way. That gives -1, different from the 0 of a
        // square without a teleporter; the link comes back unchanged and the place is set to -1.
        EXPECT_EQ(tk2_runtime_missile_resolve_teleporter(&world.pool, world.d(), 0, 1, 2, flying, &map, &x,
                                                         &y, &link),
                  -1);
        EXPECT_EQ(link, flying);
        EXPECT_EQ(map, -1);
        EXPECT_EQ(x, -1);

        // Starting values that are no square here, so it is clear when the search has written to
        // them.
        int32_t cx = 77, cy = 88;
        ASSERT_EQ(tk2_runtime_find_creature_tile(&world.pool, world.d(), 1, world.creature, &cx, &cy), 1);
        EXPECT_EQ(cx, 1);
        EXPECT_EQ(cy, 2);
        // The search covers one map. The creature is on map 1, so looking on map 0 returns 0 and
        // leaves both outputs as they were.
        cx = 77, cy = 88;
        EXPECT_EQ(tk2_runtime_find_creature_tile(&world.pool, world.d(), 0, world.creature, &cx, &cy), 0);
        EXPECT_EQ(cx, 77);
        EXPECT_EQ(cy, 88);
    }
}

TEST(Tk2RuntimeMissileMoves, RandomMask) {
    Tk2Runtime &rt = g_tk2_runtime;
    // Saved and put back at the end, since this test works on the global runtime without resetting
    // it.
    const uint32_t saved = rt.random_seed;
    // The draw is taken modulo n + 1, capped at 0x8000: 5 gives 0 to 5, and 0x12345 behaves like
    // 0x7FFF. For n = 0 the result can just be 0, yet a draw is still used; for -1 none is.
    struct Case {
        int32_t n;
        uint32_t modulus;  // 0: no draw
    } cases[] = {{0, 1}, {5, 6}, {0x7FFE, 0x7FFF}, {0x7FFF, 0x8000}, {0x12345, 0x8000}, {-1, 0}};
    for (const Case &c : cases) {
        rt.random_seed = 99;
        uint32_t expect = 99;
        const uint32_t draw = c.modulus ? tk2_v1_rand(&expect) % c.modulus : 0;
        EXPECT_EQ(tk2_runtime_projectile_rand_mask(c.n, &rt), (int32_t)draw) << c.n;
        // Comparing the seeds proves the number of draws, which the returned value alone could not
        // do when it is 0.
        EXPECT_EQ(rt.random_seed, expect) << c.n;
    }
    EXPECT_EQ(tk2_runtime_projectile_rand_mask(3, nullptr), 0);
    rt.random_seed = saved;
}

}  // namespace

// Squares a missile flies on, and the item words the projectile routines
// read: the coin's (miscellaneous type 0) weight and a word of its own, -1
// for a word its graphics lack.
TEST(Tk2RuntimeMissileMoves, PlainPassagesAndProjectileQueries) {
    World world(false);
    Tk2Dungeon *d = world.d();
    struct Square {
        const char *name;
        int map, x, y;
        bool plain;
    };
    // The maps are 6 wide, so x = 6 is the first column outside, and with two maps 2 is the first
    // map number that does not exist.
    const Square squares[] = {
        {"a floor", 0, 2, 1, true},   {"a wall", 0, 0, 0, false}, {"a teleporter", 0, 1, 2, false},
        {"off the map", 0, 6, 1, false}, {"no such map", 2, 1, 1, false},
    };
    // The world is in the plain layout, whose square types the original
    // read from the wrong bits.
    for (const Square &s : squares) EXPECT_EQ(tk2_runtime_missile_is_plain_passage(d, s.map, s.x, s.y), s.plain) << s.name;

    gktest::Tk2GraphicsWriter g(5, false);
    // Word 1 is the weight. The other word is 300, more than a byte holds, so a result cut to
    // eight bits would be noticed.
    g.add_word(21, 0, 1, 7);
    g.add_word(21, 0, 9, 300);
    // Has to live as long as the loader, which is given its address and is freed at the end of the
    // test.
    const std::vector<uint8_t> file = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0);
    Tk2BootProfile profile{};
    profile.dungeon = d;
    profile.graphics = &loader;
    tk2_v1_runtime_init(nullptr);
    Tk2Runtime &rt = g_tk2_runtime;
    rt.profile = &profile;
    struct Query {
        const char *name;
        int32_t item;
        int32_t entry;
        Tk2Runtime *runtime;
        int word;
    };
    // A word that the graphics lack gives -1, while a request that is refused gives 0. The link
    // 0x10000 + coin would name the coin if it were cut to 16 bits, so its 0 shows that the upper
    // bits are checked.
    const Query queries[] = {
        {"the coin's weight", world.coin, 1, &rt, 7},
        {"a word of its own", world.coin, 9, &rt, 300},
        {"a word it lacks", world.coin, 5, &rt, -1},
        {"entry 256", world.coin, 256, &rt, 0},
        {"a link past 16 bits", 0x10000 | world.coin, 1, &rt, 0},
        {"a negative link", -1, 1, &rt, 0},
        {"no item", 0xFFFF, 1, &rt, 0},
        {"no runtime", world.coin, 1, nullptr, 0},
    };
    for (const Query &q : queries)
        EXPECT_EQ(tk2_runtime_projectile_query_word(q.item, q.entry, q.runtime), q.word) << q.name;
    // The weight query matches word 1 of the first row.
    EXPECT_EQ(tk2_runtime_projectile_query_weight(world.coin, &rt), 7);
    // The runtime points to the local profile, so it is reset before that profile goes out of
    // scope.
    tk2_v1_runtime_init(nullptr);
    tk2_v1_asset_loader_free(&loader);
}

/*
 * Exercises the removal of a creature on a hand-built dungeon of one map: its possessions and made
 * drops fall on the square, its record and slot are given back, and a home message may be queued.
 * Each test builds its own World, which lays the slots, timer queue and record pools over the
 * dungeon, and the calls under test work on all of these plus the random seed. Outcomes are read
 * from the result struct and through World's helpers, which walk a square's chain or copy raw
 * records. Where nothing may change, snapshots are taken before the call and compared afterwards.
 */
#include "tk2/runtime/creatures/tk2_v1_creature_delete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_move_record.h"

namespace {

constexpr uint8_t kWalker = 10, kStatue = 11;

// The top two bits of a link hold the cell and the lower fourteen identify the record, so an old
// cell is masked off before the new one goes in: cell 3 adds 0xC000.
uint16_t with_cell(uint16_t link, int cell) { return (uint16_t)((link & 0x3FFF) | cell << 14); }

// Map 0, 8 x 8: a creature at (3, 3) carrying a sword (cell 1), a missile
// and a shield (cell 3), a coin already on its square; spare weapon records
// for drops; its slot taken and its first think queued.
struct World {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2RecordPoolSet pool{};
    Tk2CaiiSlots slots{};
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    uint32_t seed = 12345;
    uint16_t creature = 0, sword = 0, missile = 0, shield = 0, coin = 0;

    // The home word packs x in its low five bits and y in the next five, so 2 << 5 | 5 means the
    // square (5, 2).
    explicit World(uint8_t type = kWalker, uint16_t home = 0, bool with_coin = true,
                   bool carries = true) {
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 8;
        w.add_map(spec);
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_party(1, 1, 0);
        sword = with_cell(w.add_record(5, {0, 0}), 1);
        missile = with_cell(w.add_record(14, {0, 0, 0}), 2);
        shield = with_cell(w.add_record(6, {0, 0}), 3);
        for (int i = 0; i < 3; ++i) w.add_record(5, {0, 0});  // free for drops
        if (with_coin) coin = w.place(w.add_record(10, {0}), 0, 3, 3, 0);
        // Bytes 2-3 the first possession, 4 the type, 5 the slot, 12-13 home.
        creature = w.place(w.add_record(4, {carries ? sword : (uint16_t)0xFFFE,
                                            (uint16_t)(255 << 8 | type), 50, 0, 0, home}),
                           0, 3, 3);
        // The carried chain runs sword, missile, shield. With carries false these records still
        // exist, but the creature's possession word is the end mark 0xFFFE and nothing leads to
        // them.
        w.chain(sword, {missile, shield});
        // The bytes are taken from the writer only here, so every record, placement and chain has
        // to be written above this line.
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        tk2_v1_source_timer_queue_init(q.get());
        tk2_v1_caii_array_init(&slots, 2);
        // Time 100 on map 0 is also what the tests pass to the removal. The allocation queues the
        // first think, which is why a queue count of 1 means "untouched" later on.
        EXPECT_EQ(tk2_v1_caii_alloc_to_creature(loaded->get(), &slots, q.get(), 0, 100, creature & 0x3FFF, 3, 3), 1);
        // The pools are initialised after the allocation, so they start from the dungeon as that
        // call left it.
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&pool, loaded->get()), 1);
    }
    // The body runs before the members are destroyed, so the pools are freed while the loaded
    // dungeon still exists. The unique_ptr members rule out copying a World, which keeps this from
    // running twice on the same buffers.
    ~World() {
        tk2_v1_record_pool_set_free(&pool);
        tk2_v1_caii_array_free(&slots);
    }
    Tk2Dungeon *d() { return loaded->get(); }
    // Takes the first link from the dungeon and the following ones from the record pools. A
    // negative first link becomes 0xFFFE and gives an empty list; the limit of 64 ends the walk on
    // a chain that loops.
    std::vector<uint16_t> square(int x, int y) {
        std::vector<uint16_t> out;
        const int first = tk2_v1_dungeon_get_first_thing(d(), 0, x, y);
        for (uint16_t l = first < 0 ? 0xFFFE : (uint16_t)first; l < 0xFFFE && out.size() < 64;) {
            out.push_back(l);
            if (!tk2_v1_record_pool_next_link(&pool, l, &l)) break;
        }
        return out;
    }
    // The square's chain as the dungeon image holds it.
    std::vector<uint16_t> image_square(int x, int y) {
        std::vector<uint16_t> out;
        for (int l = tk2_v1_dungeon_get_first_thing(d(), 0, x, y);
             l >= 0 && l < 0xFFFE && out.size() < 64;
             l = tk2_v1_dungeon_get_next_thing(d(), (uint16_t)l))
            out.push_back((uint16_t)l);
        return out;
    }
    // Word 0 links to the next record while a record is in use; the tests read 0xFFFF there as the
    // sign of a freed one.
    uint16_t word0(uint16_t link) {
        return tk2_v1_record_pool_read_word(&pool, tk2_v1_record_pool_address(&pool, link));
    }
    // Returns a copy of the whole database, so a result taken before a call can be compared with
    // one taken after it.
    std::vector<uint8_t> records(int db) {
        const Tk2RecordPool &p = pool.pools[db];
        return std::vector<uint8_t>(p.records, p.records + p.count * p.record_size);
    }
};

// A return of 0 means the type is unknown. Bit 0 of the flags is what makes the statue count as
// static.
int flags_of(void *, int type, uint16_t *out) {
    *out = type == kStatue ? 1 : 0;
    return type == kWalker || type == kStatue;
}
int class_of(void *, int, uint16_t *out) {
    *out = 0;  // class 0: the removal sends the home message
    return 1;
}

TEST(Tk2CreatureDelete, EmptySquareAnswersOneAndChangesNothing) {
    World world;
    const std::vector<uint8_t> image(world.d()->image, world.d()->image + world.d()->size);
    const auto creatures = world.records(4);
    const uint32_t seed = world.seed;
    Tk2CreatureDeleteResult r{};
    const Tk2DropParty party{0, 1, 1, 0};
    EXPECT_EQ(tk2_v1_delete_creature_record_full_with_context(&world.pool, world.d(), &world.slots, world.q.get(),
                                                              &world.seed, 0, 100, 4, 4, &party, nullptr,
                                                              flags_of, nullptr, class_of, nullptr, &r),
              1);
    // Finding no creature counts as success: the call answers 1 and reports the case through this
    // field, unlike the refusals below.
    EXPECT_EQ(r.no_creature, 1);
    EXPECT_EQ(std::memcmp(image.data(), world.d()->image, image.size()), 0);
    EXPECT_EQ(world.records(4), creatures);
    EXPECT_EQ(world.seed, seed);
    EXPECT_EQ(world.q->count, 1u);
    // Refusals: a map past the dungeon, a square past 255, no callbacks.
    EXPECT_EQ(tk2_v1_delete_creature_record_full(&world.pool, world.d(), &world.slots, world.q.get(),
                                                 &world.seed, 1, 100, 3, 3, &party, nullptr, &r),
              0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(tk2_v1_delete_creature_record_full_with_context(&world.pool, world.d(), &world.slots,
                                                              world.q.get(), &world.seed, 0, 100, 3, 3,
                                                              &party, nullptr, flags_of, nullptr,
                                                              nullptr, nullptr, &r),
              0);
    // The two links are the coin and the creature. Possessions hang from the creature's own record
    // and do not appear in the square's chain.
    EXPECT_EQ(world.square(3, 3).size(), 2u);
}

TEST(Tk2CreatureDelete, ARefusedHomeMessageRollsEverythingBack) {
    World world(kWalker, 2 << 5 | 5);
    const std::vector<uint8_t> image(world.d()->image, world.d()->image + world.d()->size);
    const auto creatures = world.records(4), missiles = world.records(14);
    const uint32_t seed = world.seed;
    // Copies the slot by value; a kept pointer would see the later change and compare the slot
    // with itself.
    const Tk2CaiiSlot slot = *tk2_v1_caii_slot(&world.slots, 0);
    const std::vector<uint16_t> square = world.square(3, 3);
    // The coordinates start at -1, so the values checked below can only come from a call that
    // really reached the callback.
    struct Refuser {
        World *w;
        int map = -1, x = -1, y = -1;
        uint32_t due = 0;
    } refuser{&world};
    // The host queues a timer and draws before refusing: all of it goes.
    auto invoke = [](void *c, int map, int x, int y, uint32_t due) {
        Refuser &r = *static_cast<Refuser *>(c);
        r.map = map, r.x = x, r.y = y, r.due = due;
        Tk2Timer t{};
        t.type = 4;
        t.due_map = due;
        tk2_v1_source_timer_enqueue(r.w->q.get(), &t, 0);
        r.w->seed += 99;
        // The slot is altered as well, so the comparison further down fails unless the rollback
        // covers slots along with the queue and the seed.
        tk2_v1_caii_slot(&r.w->slots, 0)->command = 42;
        return 0;
    };
    const Tk2DropParty party{0, 1, 1, 0};
    Tk2CreatureDeleteResult r{};
    EXPECT_EQ(tk2_v1_delete_creature_record_full_with_context_and_invoke(
                  &world.pool, world.d(), &world.slots, world.q.get(), &world.seed, 0, 100, 3, 3,
                  &party, nullptr, flags_of, nullptr, class_of, nullptr, invoke, &refuser, &r),
              0);
    EXPECT_EQ(r.rolled_back, 1);
    EXPECT_EQ(refuser.map, 0);
    EXPECT_EQ(refuser.x, 5);
    EXPECT_EQ(refuser.y, 2);
    // The message falls due one tick after the removal: 100 + 1.
    EXPECT_EQ(refuser.due, 101u);
    EXPECT_EQ(world.seed, seed);
    EXPECT_EQ(world.q->count, 1u);
    EXPECT_EQ(std::memcmp(&slot, tk2_v1_caii_slot(&world.slots, 0), sizeof slot), 0);
    EXPECT_EQ(std::memcmp(image.data(), world.d()->image, image.size()), 0);
    EXPECT_EQ(world.records(4), creatures);
    EXPECT_EQ(world.records(14), missiles);
    EXPECT_EQ(world.square(3, 3), square);
}

TEST(Tk2CreatureDelete, PossessionsFallAroundTheParty) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        World world;
        world.seed = seed;
        const Tk2DropParty party{0, 3, 3, 1};  // the party stands on the square facing east
        Tk2CreatureDeleteResult r{};
        ASSERT_EQ(tk2_v1_delete_creature_record_full_with_context(&world.pool, world.d(), &world.slots,
                                                                  world.q.get(), &world.seed, 0, 100, 3, 3,
                                                                  &party, nullptr, flags_of, nullptr,
                                                                  class_of, nullptr, &r),
                  1);
        EXPECT_EQ(r.freed, 1);
        EXPECT_EQ(r.slot_cleared, 1);
        EXPECT_EQ(tk2_v1_caii_slot(&world.slots, 0)->command, 0);
        // Of the three carried records the sword and the shield move to the square, while the
        // missile is freed instead of dropped.
        EXPECT_EQ(r.drop.moved, 2);
        EXPECT_EQ(r.drop.freed, 1);
        const std::vector<uint16_t> square = world.square(3, 3);
        ASSERT_EQ(square.size(), 3u);  // the coin, the sword, the shield
        EXPECT_EQ(square[0], world.coin);
        for (size_t i = 1; i < 3; ++i) {
            // Facing 1 allows cell 1 or the next clockwise, 2. The shield was carried with cell 3,
            // so its cell must have been replaced on the way down.
            const int cell = square[i] >> 14;
            EXPECT_TRUE(cell == 1 || cell == 2) << seed << " " << cell;
        }
        // The cell bits are masked off because they depend on the seed; what remains shows that
        // the same records arrived, in the order they were carried.
        EXPECT_EQ(square[1] & 0x3FFF, world.sword & 0x3FFF);
        EXPECT_EQ(square[2] & 0x3FFF, world.shield & 0x3FFF);
        EXPECT_EQ(world.word0(world.missile), 0xFFFF);  // the missile is gone
        EXPECT_EQ(world.word0(world.creature), 0xFFFF);
        // The home message of class 0 is on the queue with the first think.
        EXPECT_EQ(world.q->count, 2u);
    }
}

// A creature that stood alone on its square and dropped nothing there
// leaves no entry in the square list behind: removals never use the list's
// spare room up. What it drops takes the room back.
TEST(Tk2CreatureDelete, ASquareLeftEmptyGivesItsListEntryBack) {
    struct Case {
        const char *name;
        bool coin, carries;
        size_t left;  // records on the square afterwards
        // Change in the free entries of the square list. Removing a lone creature frees one (+1);
        // if its sword and shield then land there, the square needs an entry again (+1 - 1 = 0). A
        // coin keeps the square's entry in use throughout, so nothing changes.
        int room_change;
    };
    const Case cases[] = {
        {"alone, carrying nothing", false, false, 0, 1},
        {"alone, dropping what it carried", false, true, 2, 0},
        {"beside a coin, carrying nothing", true, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World world(kWalker, 0, c.coin, c.carries);
        const int room = gktest::tk2_square_list_room(world.d());
        const Tk2DropParty party{0, 1, 1, 0};
        Tk2CreatureDeleteResult r{};
        ASSERT_EQ(tk2_v1_delete_creature_record_full_with_context(
                      &world.pool, world.d(), &world.slots, world.q.get(), &world.seed, 0, 100, 3,
                      3, &party, nullptr, flags_of, nullptr, class_of, nullptr, &r),
                  1);
        EXPECT_EQ(r.freed, 1);
        EXPECT_EQ(gktest::tk2_square_list_room(world.d()), room + c.room_change);
        EXPECT_EQ(world.square(3, 3).size(), c.left);
        // One walk follows the links in the pools and the other those in the dungeon image, so a
        // removal that updated just one of them would fail here.
        EXPECT_EQ(world.image_square(3, 3), world.square(3, 3));
        // An emptied square has to answer with a negative value.
        if (c.left == 0) EXPECT_LT(tk2_v1_dungeon_get_first_thing(world.d(), 0, 3, 3), 0);
        EXPECT_EQ(world.word0(world.creature), 0xFFFF);
    }
}

TEST(Tk2CreatureDelete, AStaticCreatureKeepsItsCellsAndDropsAreMade) {
    World world(kStatue);
    int spec = -1;
    // A spec sits above bit 7 of a 16-bit drop word, which leaves nine bits and hence 512 values
    // to try. The loop stops at the first one that belongs to database 5.
    for (int s = 0; s < 512 && spec < 0; ++s)
        if (tk2_v1_get_itemdb_of_itemspec_actuator(s) == 5) spec = s;
    ASSERT_GE(spec, 0);
    uint16_t drops[11] = {};
    drops[0] = (uint16_t)(spec << 7 | 1);  // two weapons
    const Tk2DropParty party{0, 1, 1, 0};
    Tk2CreatureDeleteResult r{};
    ASSERT_EQ(tk2_v1_delete_creature_record_full_with_context(&world.pool, world.d(), &world.slots,
                                                              world.q.get(), &world.seed, 0, 100, 3, 3,
                                                              &party, drops, flags_of, nullptr, class_of,
                                                              nullptr, &r),
              1);
    EXPECT_EQ(r.is_static, 1);
    // class_of still answers 0, the class for which a walker's removal sends the home message; for
    // a static creature none goes out.
    EXPECT_EQ(r.message_sent, 0);
    EXPECT_EQ(r.drop.drops_placed, 2);
    EXPECT_EQ(r.drop.first_drop_spec, spec);
    EXPECT_EQ(r.drop.first_drop_database, 5);
    const std::vector<uint16_t> square = world.square(3, 3);
    // The coin, the two made weapons, the sword and the shield. The weapons use up two of the
    // three spare records that World adds to database 5.
    ASSERT_EQ(square.size(), 5u);
    // Compared without a mask, so the cell counts too: sword and shield keep the cells 1 and 3
    // they were carried with.
    EXPECT_EQ(square[3], world.sword);
    EXPECT_EQ(square[4], world.shield);
}

TEST(Tk2CreatureDelete, DroppingModesAndChains) {
    // One World serves all the steps below, so their order matters: the possession chain is bent
    // into a loop only after the checks that need it whole.
    World world;
    const Tk2DropParty party{0, 1, 1, 0};
    Tk2DropResult r{};
    const std::vector<uint16_t> before = world.square(3, 3);
    EXPECT_EQ(tk2_v1_drop_creature_possession_with_context(&world.pool, world.d(), 0, &world.seed, flags_of,
                                                           nullptr, world.creature, 3, 3, TK2_DROP_NOTHING,
                                                           &party, nullptr, nullptr, 0, &r),
              1);
    EXPECT_EQ(world.square(3, 3), before);
    EXPECT_EQ(tk2_v1_drop_creature_possession_with_context(&world.pool, world.d(), 0, &world.seed, nullptr,
                                                           nullptr, world.creature, 3, 3, TK2_DROP_ALL,
                                                           &party, nullptr, nullptr, 0, &r),
              0);
    EXPECT_EQ(r.refused, 1);

    EXPECT_EQ(chain_terminates(&world.pool, world.sword), 1);
    // 0xFFFE is the regular end mark, so an empty chain terminates; 0xFFFF marks a free record and
    // does not count as an end.
    EXPECT_EQ(chain_terminates(&world.pool, 0xFFFE), 1);
    EXPECT_EQ(chain_terminates(&world.pool, 0xFFFF), 0);
    // A chain without a loop cannot visit more links than there are records, so a walk that uses
    // up this budget must have met some record twice.
    EXPECT_EQ(walk_budget_total(&world.pool), tk2_v1_record_pool_total_records(&world.pool) + 1);
    // A possession chain that loops back on itself is refused before
    // anything moves.
    uint8_t *shield = tk2_v1_record_pool_address_mut(&world.pool, world.shield);
    // Word 0 of the shield now leads back to the sword: sword, missile, shield, sword and so on.
    tk2_v1_record_pool_write_word(&world.pool, shield, world.sword);
    EXPECT_EQ(chain_terminates(&world.pool, world.sword), 0);
    EXPECT_EQ(tk2_v1_drop_creature_possession_with_context(&world.pool, world.d(), 0, &world.seed, flags_of,
                                                           nullptr, world.creature, 3, 3, TK2_DROP_POSSESSIONS,
                                                           &party, nullptr, nullptr, 0, &r),
              0);
    EXPECT_EQ(r.broken_possessions, 1);
    EXPECT_EQ(world.square(3, 3), before);

    // The drop cell: the party's facing or the next clockwise on its square.
    for (uint32_t s = 0; s < 16; ++s) {
        // The draw advances the seed it is given, so it works on a copy and s stays available for
        // the comparison.
        uint32_t seed = s;
        const int cell = draw_direction(&seed, 2, 2, 2, 2, 3);
        // The party faces 3, and the next direction clockwise wraps round to 0: (3 + 1) mod 4.
        EXPECT_TRUE(cell == 3 || cell == 0);
        EXPECT_NE(seed, s);
    }
}

}  // namespace

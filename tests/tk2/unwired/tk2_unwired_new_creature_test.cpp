// The new-creature timer: a creature appears with its facing, hit points,
// slot and think timer, or nothing changes at all; with the creature
// database full, the census picks a creature elsewhere to make room.
#include "tk2/unwired/tk2_unwired_new_creature.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"

using gktest::Tk2TestCandidate;

namespace {

// Creature type 2 has an AI row with base hit points 64, type 3 one with 0.
constexpr int kStrong = 2, kHollow = 3;
constexpr int kStrongRow = 23, kHollowRow = 24;

// Three floor maps: the party's (0, 8 x 8) and two others (1 and 2, 4 x 4).
// The square (3, 3) of map 0 holds an item, so it has a place in the square
// list; a creature stands at (5, 5) of map 0. With `full`, every creature
// record is placed: the creature database has no free record.
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t item, home, skipped = 0xFFFF, victim = 0xFFFF, loot = 0xFFFF;
    Layout(bool full, bool with_victim) {
        w.add_map({.width = 8, .height = 8});
        w.add_map({.width = 4, .height = 4});
        w.add_map({.width = 4, .height = 4});
        for (int m = 0; m < 3; ++m)
            for (int x = 0; x < w.map(m).width; ++x)
                for (int y = 0; y < w.map(m).height; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        item = w.place(w.add_record(10, {0x0001}), 0, 3, 3);
        home = w.place(w.add_record(4, {0xFFFE, 0xFF02, 50, 0xFFFF, 0, 0, 0}), 0, 5, 5);
        if (with_victim) {
            // Scanned first: no possessions, so never chosen.
            skipped = w.place(w.add_record(4, {0xFFFE, 0xFF02, 40, 0xFFFF, 0, 0, 0}), 1, 0, 0);
            loot = w.add_record(10, {0x0002});
            victim = w.place(w.add_record(4, {loot, 0xFF02, 30, 0xFFFF, 0, 0, 0}), 2, 1, 1);
            w.record_words(loot)[0] = 0xFFFE;
        }
        if (!full) w.add_record(4, {});  // one free creature record
        w.set_party(1, 1, 0);
    }
};

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, kStrong, 5, kStrongRow);
    g.add_word(15, kHollow, 5, kHollowRow);
    g.add_word(15, kStrong, 1, 4);  // its class
    for (int sub = 10; sub <= 20; ++sub) g.add_word(15, kStrong, (uint8_t)sub, 0);
    return g.bytes();
}

struct Fixture {
    Layout layout;
    Tk2TestCandidate c;
    explicit Fixture(bool full = false, bool with_victim = false, uint32_t seed = 0x1234567u)
        : layout(full, with_victim),
          c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), graphics(), 0, 1, 1) {
        c->drop_seed = seed;
        c->drop_ready = 1;
        gk_put_le16(c->ai_source.rows[kStrongRow].bytes + 4, 64);
        gk_put_le16(c->ai_source.rows[kHollowRow].bytes + 4, 0);
    }
    void queue(int type, int map = 0, int x = 3, int y = 3) const {
        c.queue_timer(TK2_CANDIDATE_NEW_CREATURE_TIMER_TYPE, 1000, map, x, y, (uint16_t)type);
    }
    int step(Tk2CandidateNewCreatureResult *r) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(c.get(), 1000, r);
    }
    int head_type() const { return c->queue.count ? c->timers[c->heap[0]].type : -1; }
};

}  // namespace

TEST(Tk2UnwiredNewCreature, CreatesTheCreatureOnItsSquare) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    f.queue(kStrong);
    Tk2CandidateNewCreatureResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.processed, 1);
    EXPECT_EQ(r.consumed, 1);
    EXPECT_EQ(r.recycled, 0);
    EXPECT_EQ(r.type, 94);
    EXPECT_EQ(r.multiplier, 7);
    EXPECT_NE(r.check, 0u);
    const uint8_t *rec = f.c.record(r.link);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(gk_le16(rec + 2), 0xFFFE);
    EXPECT_EQ(rec[4], kStrong);
    EXPECT_EQ(gk_le16(rec + 6), r.hit_points);
    EXPECT_EQ(gk_le16(rec + 8), 0xFFFF);
    EXPECT_EQ(rec[15] & 0xF8, 0xF8);
    EXPECT_EQ(rec[15] & 3, r.facing);
    // The creature stands on the square, with a slot and its think timer.
    EXPECT_EQ(tk2_v1_get_creature_at(&f.c->dungeon, 0, 3, 3) & 0x3FFF, r.link & 0x3FFF);
    EXPECT_GE(r.caii_slot, 0);
    EXPECT_EQ(rec[5], r.caii_slot);
    ASSERT_GE(r.caii_timer, 0);
    EXPECT_EQ(f.c->timers[r.caii_timer].type == 33 || f.c->timers[r.caii_timer].type == 34, true);
    EXPECT_EQ(f.c->queue.count, 1);
}

TEST(Tk2UnwiredNewCreature, BaseSixtyFourGivesFiftySixToSixtyThree) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        Fixture f(false, false, seed * 0x9E3779B9u);
        ASSERT_TRUE(f.c.ok);
        f.queue(kStrong);
        Tk2CandidateNewCreatureResult r{};
        ASSERT_EQ(f.step(&r), 1) << "seed " << seed;
        EXPECT_GE(r.hit_points, 56);
        EXPECT_LE(r.hit_points, 63);
        seen.insert(r.hit_points);
    }
    // The random part is really drawn.
    EXPECT_GT(seen.size(), 4u);
}

// Refusals leave every byte; the seed included, also after the facing
// would have drawn, and the record of the last map change after a refusal
// on another map switched there and back.
TEST(Tk2UnwiredNewCreature, RefusalsLeaveTheCandidate) {
    enum Flag { kOccupied, kNoAi, kBadSquare };
    const struct {
        const char *what;
        int type, map, x, y;
        Flag flag;
    } cases[] = {
        {"the party's square", kStrong, 0, 1, 1, kOccupied},
        {"a creature's square", kStrong, 0, 5, 5, kOccupied},
        {"base hit points 0", kHollow, 0, 3, 3, kNoAi},
        {"base hit points 0 on another map", kHollow, 1, 2, 2, kNoAi},
        {"a map at the map count", kStrong, 3, 1, 1, kBadSquare},
        {"outside the map", kStrong, 1, 4, 0, kBadSquare},
    };
    for (const auto &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f.queue(k.type, k.map, k.x, k.y);
        const std::vector<uint8_t> before = f.c.snapshot();
        const uint32_t seed = f.c->drop_seed;
        Tk2CandidateNewCreatureResult r{};
        EXPECT_EQ(f.step(&r), 0) << k.what;
        EXPECT_EQ(r.occupied, k.flag == kOccupied) << k.what;
        EXPECT_EQ(r.no_ai, k.flag == kNoAi) << k.what;
        EXPECT_EQ(r.bad_square, k.flag == kBadSquare) << k.what;
        EXPECT_EQ(r.check, 0u) << k.what;
        EXPECT_EQ(f.c->drop_seed, seed) << k.what;
        EXPECT_EQ(f.c.snapshot(), before) << k.what;
        EXPECT_EQ(f.head_type(), 94) << k.what;
    }
}

TEST(Tk2UnwiredNewCreature, FullDatabaseWithNothingElsewhereIsUnchanged) {
    Fixture f(true, false);
    ASSERT_TRUE(f.c.ok);
    f.queue(kStrong);
    const std::vector<uint8_t> before = f.c.snapshot();
    Tk2CandidateNewCreatureResult r{};
    EXPECT_EQ(f.step(&r), 0);
    EXPECT_EQ(r.recycled, 1);
    EXPECT_EQ(r.census_found, 0);
    EXPECT_EQ(r.census_link, 0xFFFF);
    EXPECT_EQ(r.occupied + r.no_ai + r.bad_square + r.not_activated, 0);
    EXPECT_EQ(f.c.snapshot(), before);
    EXPECT_EQ(f.head_type(), 94);
}

TEST(Tk2UnwiredNewCreature, FullDatabaseRecyclesACreatureElsewhere) {
    Fixture f(true, true);
    ASSERT_TRUE(f.c.ok);
    // The census on its own: the creature without possessions is skipped.
    uint16_t count = 0, found = 0, link = 0, map = 0, x = 0, y = 0, slot = 0, possessions = 0;
    int32_t recyclable = 0;
    tk2_v1_game_load_candidate_recycler_census(f.c.get(), &count, &found, &link, &map, &x, &y,
                                               &slot, nullptr, nullptr, nullptr, &possessions,
                                               nullptr, nullptr, nullptr, nullptr, nullptr,
                                               &recyclable);
    EXPECT_EQ(count, 2);  // the two on maps 1 and 2
    EXPECT_EQ(found, 1);
    EXPECT_EQ(link & 0x3FFF, f.layout.victim & 0x3FFF);
    EXPECT_EQ(map, 2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(slot, 255);
    EXPECT_EQ(possessions, f.layout.loot);
    EXPECT_EQ(recyclable, 1);

    f.queue(kStrong);
    Tk2CandidateNewCreatureResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.recycled, 1);
    EXPECT_EQ(r.census_found, 1);
    EXPECT_EQ(r.census_recyclable, 1);
    EXPECT_EQ(r.census_map, 2);
    // The victim is gone from its square; the new creature (in its record)
    // stands on the timer's square.
    EXPECT_LT(tk2_v1_get_creature_at(&f.c->dungeon, 2, 1, 1), 0);
    EXPECT_EQ(tk2_v1_get_creature_at(&f.c->dungeon, 0, 3, 3) & 0x3FFF, r.link & 0x3FFF);
    EXPECT_EQ(f.c->current_map, 0);
}

TEST(Tk2UnwiredNewCreature, CensusWithoutAPoolFindsNothing) {
    uint16_t found = 7, link = 0, possessions = 0;
    Tk2GameLoadCandidate empty{};
    tk2_v1_game_load_candidate_recycler_census(&empty, nullptr, &found, &link, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr,
                                               &possessions, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(link, 0xFFFF);
    EXPECT_EQ(possessions, 0xFFFE);
}

TEST(Tk2UnwiredNewCreature, DeleteInvokeQueuesAnActuateTimer) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    int index = -1;
    ASSERT_EQ(tk2_v1_game_load_candidate_delete_invoke(f.c.get(), 1, 2, 3, 1, 1, 1005, &index), 1);
    ASSERT_GE(index, 1);
    const Tk2Timer &t = f.c->timers[index - 1];
    EXPECT_EQ(t.due_map, 0x010003EDu);
    EXPECT_EQ(t.type, 4);
    EXPECT_EQ(t.actor, 3);
    EXPECT_EQ(t.word_a, 0x0302);
    EXPECT_EQ(t.word_b, 0x0101);
    EXPECT_EQ(tk2_v1_game_load_candidate_delete_invoke(f.c.get(), 256, 2, 3, 1, 1, 1005, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tk2_v1_game_load_candidate_delete_invoke(f.c.get(), 1, -1, 3, 1, 1, 1005, &index), 0);
}

// The creature's own sound: its entry is (15, creature type, the sound the
// AI start chose) at priority 70 and volume 128; a wrong key, a sound owner
// that is not enabled or has no entries queues nothing and changes nothing.
TEST(Tk2UnwiredNewCreature, ItsOwnSoundGoesToTheOwnerOnlyWhenQueued) {
    enum Setup { kHeard, kOtherSound, kDisabled, kNoEntries };
    const struct {
        const char *what;
        Setup setup;
        int queued;
    } cases[] = {
        {"its entry", kHeard, 1},
        {"another sound byte", kOtherSound, 0},
        {"the owner not enabled", kDisabled, 0},
        {"no entry table", kNoEntries, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        Tk2SoundQueueEntry &e = f.c->sound.entries[0];
        e.category = 15;
        e.index = kStrong;
        e.sub = 0x21;
        if (k.setup == kDisabled) f.c->sound.enable[0] = 0;
        if (k.setup == kNoEntries) f.c->sound.entry_count = 0;
        const std::vector<uint8_t> before = f.c.snapshot();
        const uint16_t pending = f.c->sound.list_a_count;
        const uint8_t sound = k.setup == kOtherSound ? 0x22 : 0x21;
        EXPECT_EQ(tk2_candidate_queue_new_creature_sound(f.c.get(), kStrong, sound, 3, 3, 1000),
                  k.queued);
        if (!k.queued) {
            EXPECT_EQ(f.c.snapshot(), before);
            continue;
        }
        ASSERT_EQ(f.c->sound.list_a_count, pending + 1);
        EXPECT_EQ(f.c->sound.list_a[pending].priority, 70);
        EXPECT_EQ(f.c->sound.list_a[pending].volume, 128);
    }
    EXPECT_EQ(tk2_candidate_queue_new_creature_sound(nullptr, kStrong, 0x21, 3, 3, 1000), 0);
}

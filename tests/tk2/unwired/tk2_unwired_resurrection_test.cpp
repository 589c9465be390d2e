// The resurrection timer's three stages and the rebirth altar test: a
// revived champion's new hit points, the remains taken from a square, and
// the resurrection cloud that wakes the altar it lands on.
#include "tk2/unwired/tk2_unwired_resurrection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"

using gktest::Tk2TestCandidate;

namespace {

// The candidate's AI source needs one mapped creature type.
std::vector<uint8_t> plain_graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    // Gives creature type 2 the AI row 23.
    g.add_word(15, 2, 5, 23);
    return g.bytes();
}

// Actuator bytes 2-3 of a rebirth altar (kind 38) waiting for `value`.
uint16_t altar_word(int value) { return (uint16_t)(38 | (value & 1) << 7 | (value >> 1) << 8); }
// Byte 4 of an actuator: state bit 2, action bits 3-4, inverted bit 5.
uint16_t altar_state(int state, int action, int inverted) {
    // For example, state 1 with action 3 gives 4 + 24 = 28.
    return (uint16_t)(state << 2 | action << 3 | inverted << 5);
}

// A 6 x 6 floor map with the party at (1, 1): (3, 3) holds champion 0's
// remains (database 10, index 0) under another champion's, (4, 4) a rebirth
// altar waiting for the cloud, action 0 (set). On map 1 (2 x 2), (1, 1)
// names a link past every table. Two free cloud records wait in the pool.
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t remains, others, altar, first_free_cloud;
    Layout() {
        w.add_map({.width = 6, .height = 6});
        w.add_map({.width = 2, .height = 2});
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(1, 1, 1, gktest::kTk2Floor);
        remains = w.add_record(10, {0x0000});  // index 0, champion 0
        // Matching champion bits are not enough: a request for champion 1's remains must pass this
        // record by, as its index is not 1's but the record's own place in the pool is compared
        // too.
        others = w.add_record(10, {0x4000});   // champion 1's bits, but index 1
        w.place(others, 0, 3, 3);
        w.place(remains, 0, 3, 3);
        // The value is split over two bytes: 100 has low bit 0 and upper part 50, so the word is
        // 0x3226.
        altar = w.place(w.add_record(3, {altar_word(100), altar_state(0, 0, 0), 0}), 0, 4, 4);
        // Written raw, since a link from add_record would name a real record.
        w.set_raw_root(1, 1, 1, 0x0C3F);
        // Added but not placed on a square, so the record stays free for the cloud stage to take.
        first_free_cloud = w.add_record(15, {});
        w.add_record(15, {});
        w.add_record(4, {});  // the AI source wants creature records
        w.set_party(1, 1, 0);
    }
};

// Layout is declared before the candidate because members are built in that order and the
// candidate is made from the layout's bytes.
struct Fixture {
    Layout layout;
    Tk2TestCandidate c;
    Fixture()
        : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), plain_graphics(),
            0, 1, 1) {
        // A constructor cannot report the failure, so it stops here and the tests assert c.ok
        // before they use the candidate.
        if (!c.ok) return;
        c->party_state.champion_count = 2;
        Tk2GameLoadSoundOwner &s = c->sound;
        // The sound table grows to two entries. It comes from calloc because the old one is
        // released with free, and the zeroed memory leaves the unset fields at 0.
        auto *entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(2, sizeof(Tk2SoundQueueEntry)));
        // The old entry must be copied before its table is freed below.
        entries[0] = s.entries[0];
        entries[1].category = 13;
        entries[1].index = 100;
        entries[1].sub = 0x81;  // kind -127
        std::free(s.entries);
        s.entries = entries;
        s.entry_capacity = s.entry_count = 2;
    }
    void queue(int kind, int champion, int x = 0, int y = 0, int map = 0) const {
        Tk2Timer t{};
        // The map sits in the top byte above the time: map 2 at time 1000 gives 0x020003E8.
        t.due_map = (uint32_t)map << 24 | 1000;
        t.type = TK2_CANDIDATE_RESURRECTION_TIMER_TYPE;
        t.actor = (uint8_t)champion;
        // x is the low byte and y the high one, so (4, 4) is 0x0404; the stage goes into the high
        // byte of word_b.
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = (uint16_t)(kind << 8);
        // A failed ASSERT returns from this helper only; the calling test is marked failed but
        // runs on.
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    int step(Tk2CandidateResurrectionResult *r) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(c.get(), 1000, r);
    }
    uint8_t *hero(int i) const { return c->party_state.champions[i].bytes; }
    // Lists the links on a square of map 0 without their top two bits, so expected links must be
    // masked the same way.
    std::vector<uint16_t> chain(int x, int y) const {
        std::vector<uint16_t> out;
        int32_t at = tk2_v1_dungeon_get_first_thing(&c->dungeon, 0, x, y);
        // A negative link means nothing is there and 0xFFFE ends the chain; the limit of 16 stops
        // a looping chain from hanging the test.
        for (int i = 0; at >= 0 && at < 0xFFFE && i < 16; ++i) {
            out.push_back((uint16_t)(at & 0x3FFF));
            uint16_t next = 0;
            if (!tk2_v1_record_pool_next_link(&c->pool, at, &next)) break;
            at = next;
        }
        return out;
    }
    // The heap holds indices into the timer array, and heap[0] is the timer due first.
    int head_type() const { return c->queue.count ? c->timers[c->heap[0]].type : -1; }
};

}  // namespace

TEST(Tk2UnwiredResurrection, ReviveSetsHitPointsFromTheMaximum) {
    const struct {
        // The rows fit max - max / 64 - 1 with a floor of 25: 200 - 3 - 1 = 196, while 20 would
        // give 19 and is raised to 25. Hit points are half of that, rounded down, so 25 gives 12.
        int max, new_max, new_hp;
    } cases[] = {{64, 62, 31}, {20, 25, 12}, {200, 196, 98}};
    for (const auto &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        uint8_t *hero = f.hero(1);
        gk_put_le16(hero + 56, (uint16_t)k.max);
        // The fields that the revive resets start with other values, so that leaving one untouched
        // would show.
        gk_put_le16(hero + 50, 0x0003);
        gk_put_le16(hero + 195, 0x1234);
        hero[258] = 9;
        gk_put_le16(hero + 259, 77);
        f.queue(0, 1);
        Tk2CandidateResurrectionResult r{};
        ASSERT_EQ(f.step(&r), 1) << k.max;
        EXPECT_EQ(r.revived, 1);
        EXPECT_EQ(r.old_max_hp, k.max);
        EXPECT_EQ(r.new_max_hp, k.new_max);
        EXPECT_EQ(r.new_hp, k.new_hp);
        EXPECT_EQ(gk_le16(hero + 56), k.new_max);
        EXPECT_EQ(gk_le16(hero + 54), k.new_hp);
        // Bit 14 is added and the two low bits set above survive.
        EXPECT_EQ(gk_le16(hero + 50), 0x4003);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(gk_le16(hero + 195 + 2 * i), 0xFFFF);
        EXPECT_EQ(hero[258], 0);
        EXPECT_EQ(gk_le16(hero + 259), 0);
        EXPECT_EQ(f.c->queue.count, 0);
    }
}

TEST(Tk2UnwiredResurrection, RemainsLeaveTheirSquare) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    f.queue(1, 0, 3, 3);
    Tk2CandidateResurrectionResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.remains_removed, 1);
    EXPECT_EQ(r.remains_link & 0x3FFF, f.layout.remains & 0x3FFF);
    // Only the named remains leave; the other record stays linked to the square.
    EXPECT_EQ(f.chain(3, 3), std::vector<uint16_t>{(uint16_t)(f.layout.others & 0x3FFF)});
    // A link word of 0xFFFF marks a free record, so the remains went back to the pool and not just
    // off the square.
    EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&f.c->pool, f.layout.remains)), 0xFFFF);
}

TEST(Tk2UnwiredResurrection, CloudWakesTheAltarAndIsQueued) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    f.queue(2, 0, 4, 4);
    Tk2CandidateResurrectionResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.cloud_created, 1);
    EXPECT_EQ(r.cloud_timer_queued, 1);
    EXPECT_EQ(r.sound_queued, 1);
    // The altar's state bit, in the pool and in the image.
    EXPECT_EQ(tk2_v1_record_pool_address(&f.c->pool, f.layout.altar)[4] & 4, 4);
    int db, index, size;
    // The pool and the dungeon image are read separately because a change made in just one would
    // leave them disagreeing.
    EXPECT_EQ(tk2_v1_dungeon_get_thing_record(&f.c->dungeon, f.layout.altar, &db, &index, &size)[4] & 4, 4);
    // The cloud is the chain's last record: type 100, strength 0.
    const std::vector<uint16_t> chain = f.chain(4, 4);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain.back(), r.cloud_link & 0x3FFF);
    const uint8_t *cloud = tk2_v1_record_pool_address(&f.c->pool, r.cloud_link);
    EXPECT_EQ(gk_le16(cloud), 0xFFFE);
    EXPECT_EQ(cloud[2], 100);
    EXPECT_EQ(cloud[3], 0);
    // The resurrection timer is used up, so the one timer left is the cloud's.
    ASSERT_EQ(f.c->queue.count, 1);
    const Tk2Timer &t = f.c->timers[f.c->heap[0]];
    EXPECT_EQ(t.type, TK2_CANDIDATE_CLOUD_TIMER_TYPE);
    // Five ticks after the step at 1000; map 0 leaves the top byte clear.
    EXPECT_EQ(t.due_map, 1005u);
    EXPECT_EQ(t.word_a, 0x0404);
    EXPECT_EQ(t.word_b, r.cloud_link);
}

TEST(Tk2UnwiredResurrection, RefusalsLeaveTheCandidate) {
    enum Flag { kMissing, kBroken, kChampion, kMap, kStage };
    const struct {
        const char *what;
        int kind, champion, x, y, map;
        Flag flag;
    } cases[] = {
        {"another champion's remains only", 1, 1, 3, 3, 0, kMissing},
        {"no remains on an empty square", 1, 0, 5, 5, 0, kStage},
        {"a broken chain under the cloud", 2, 0, 1, 1, 1, kBroken},
        {"a champion past the count", 0, 2, 0, 0, 0, kChampion},
        {"a map at the map count", 0, 0, 0, 0, 2, kMap},
        {"a kind past 2", 3, 0, 4, 4, 0, kStage},
        {"a revive without a maximum", 0, 0, 0, 0, 0, kStage},
    };
    for (const auto &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f.queue(k.kind, k.champion, k.x, k.y, k.map);
        // Taken after queueing, so the waiting timer is part of what must not change.
        const std::vector<uint8_t> before = f.c.snapshot();
        Tk2CandidateResurrectionResult r{};
        EXPECT_EQ(f.step(&r), 0) << k.what;
        // Each flag is compared with the one expected, so a refusal that also raised a second flag
        // would fail.
        EXPECT_EQ(r.remains_missing, k.flag == kMissing) << k.what;
        EXPECT_EQ(r.chain_broken, k.flag == kBroken) << k.what;
        EXPECT_EQ(r.champion_out_of_range, k.flag == kChampion) << k.what;
        EXPECT_EQ(r.map_out_of_range, k.flag == kMap) << k.what;
        EXPECT_EQ(r.stage_failed, k.flag == kStage) << k.what;
        EXPECT_EQ(f.c.snapshot(), before) << k.what;
        EXPECT_EQ(f.head_type(), TK2_CANDIDATE_RESURRECTION_TIMER_TYPE) << k.what;
        // No record was taken: the first free cloud record is still free.
        EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&f.c->pool, f.layout.first_free_cloud)), 0xFFFF)
            << k.what;
    }
}

TEST(Tk2UnwiredResurrection, AltarTestAndApply) {
    const struct {
        const char *what;
        int value, state, action, inverted;
        int reacts, state_after;
    } cases[] = {
        {"waits for the cloud, set", 100, 0, 0, 0, 1, 1},
        {"waits for anything, clear", 511, 0, 1, 0, 1, 0},
        {"already set", 100, 1, 0, 0, 0, 1},
        {"another value", 7, 0, 0, 0, 0, 0},
        {"another value, inverted", 7, 0, 0, 1, 1, 1},
        {"toggle", 100, 0, 2, 0, 1, 1},
        {"alternate reacts the other way", 100, 0, 3, 0, 0, 0},
        {"alternate, already set", 100, 1, 3, 0, 1, 1},
    };
    for (const auto &k : cases) {
        gktest::Tk2DungeonWriter w;
        w.add_map({.width = 2, .height = 2});
        w.set_square(0, 0, 0, gktest::kTk2Floor);
        w.add_record(4, {});
        // Value 7 puts its low bit in bit 7 and 3 in the high byte, giving 0x03A6.
        const uint16_t altar =
            w.place(w.add_record(3, {altar_word(k.value), altar_state(k.state, k.action, k.inverted), 0}), 0, 0, 0);
        Tk2TestCandidate c(w.bytes(gktest::Tk2DungeonLayout::Plain),
                           plain_graphics(), 0, 1, 1);
        Tk2RecordPoolSet &pool = c->pool;
        EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, altar, 8, 0), k.reacts) << k.what;
        // With a last argument of 1 the call must neither match nor apply: a second toggle would
        // put the state back to 0 and fail the check below.
        EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, altar, 8, 1), 0) << k.what;
        EXPECT_EQ(tk2_v1_record_pool_address(&pool, altar)[4] >> 2 & 1, k.state_after) << k.what;
    }
}

TEST(Tk2UnwiredResurrection, AltarTestBounds) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    Tk2RecordPoolSet &pool = f.c->pool;
    // The end mark is accepted even with a bound of 0, while a real link with that bound gives -1.
    EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, 0xFFFE, 0, 0), 0);
    EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, f.layout.altar, 0, 0), -1);
    // 0xFFFF is not an end of chain but an error, as is a link past the tables.
    EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, 0xFFFF, 8, 0), -1);
    EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, 0x0C3F, 8, 0), -1);
    // Two records, a bound of one: the walk runs out.
    EXPECT_EQ(tk2_v1_resurrection_cloud_has_matching_actuator(&pool, f.layout.others, 1, 0), -1);
}

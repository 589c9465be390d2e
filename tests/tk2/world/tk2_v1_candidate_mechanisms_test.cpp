// The candidate's actuate timer and the mechanisms it sets off: stairs,
// walls whose actuators are mixed, counters, relays with their delays,
// finite relays, pits and doors. A timer that is not carried out stays
// queued and leaves the candidate byte-identical.
#include "tk2/world/tk2_v1_candidate_mechanisms.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

using gktest::Tk2TestCandidate;

namespace {

// Actuator words: kind and data, byte 4 (and 5), the target.
uint16_t kind_data(int kind, int data) { return (uint16_t)(kind | data << 7); }
uint16_t target(int x, int y, int side = 0) { return (uint16_t)(side << 4 | x << 6 | y << 11); }
constexpr uint16_t kMode = 0x04;
uint16_t effect(int e) { return (uint16_t)(e << 3); }
uint16_t shift(int s) { return (uint16_t)((s & 1) << 7 | (s >> 1) << 8); }

// A 10 x 10 floor map and a 3 x 3 one; the party at (1, 1) of map 0. The
// chain mechanisms aim at (5, 5), the push buttons at the doors, the
// cross-map wall at side 2 of map 1's (1, 2).
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t counter, zero_counter, held_counter, relay69, relay32, finite, door, blocked_door;
    Layout() {
        w.add_map({.width = 10, .height = 10});
        w.add_map({.width = 3, .height = 3});
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(0, 9, 9, gktest::kTk2Stairs);
        // Walls holding on side 1 a counter then a relay, and the reverse.
        w.set_square(0, 0, 2, gktest::kTk2Wall);
        w.place(w.add_record(3, {kind_data(29, 1), 0, target(5, 5)}), 0, 0, 2, 1);
        w.place(w.add_record(3, {kind_data(32, 1), 0, target(5, 5)}), 0, 0, 2, 1);
        w.set_square(0, 0, 4, gktest::kTk2Wall);
        w.place(w.add_record(3, {kind_data(32, 1), 0, target(5, 5)}), 0, 0, 4, 1);
        w.place(w.add_record(3, {kind_data(29, 1), 0, target(5, 5)}), 0, 0, 4, 1);
        counter = w.place(w.add_record(3, {kind_data(29, 1), 0, target(5, 5, 2)}), 0, 2, 2);
        zero_counter =
            w.place(w.add_record(3, {kind_data(29, 0), kMode, target(5, 5, 2)}), 0, 2, 3);
        held_counter =
            w.place(w.add_record(3, {kind_data(29, 0), effect(3), target(5, 5, 1)}), 0, 2, 4);
        relay69 = w.place(w.add_record(3, {kind_data(69, 3), shift(2), target(5, 5)}), 0, 3, 3);
        relay32 = w.place(w.add_record(3, {kind_data(32, 3), shift(2), target(5, 5)}), 0, 3, 4);
        finite = w.place(w.add_record(3, {kind_data(45, 1), 0, target(5, 5)}), 0, 4, 4);
        // An open pit (bit 3) holding a text.
        w.set_square(0, 6, 6, gktest::kTk2Pit, 8);
        w.place(w.add_record(2, {0x0006}), 0, 6, 6);
        // Open doors (state 0), one with a creature under it.
        w.set_square(0, 7, 2, gktest::kTk2Door, 0);
        door = w.place(w.add_record(0, {0}), 0, 7, 2);
        w.set_square(0, 7, 7, gktest::kTk2Door, 0);
        blocked_door = w.place(w.add_record(0, {0}), 0, 7, 7);
        w.place(w.add_record(4, {0xFFFE, 0xFF02, 0, 0xFFFF, 0, 0, 0}), 0, 7, 7);
        // Two buttons on (8, 1) for the door at (7, 2), one on (8, 3) aiming at
        // a floor, then a button; and a cross-map wall.
        w.place(w.add_record(3, {kind_data(70, 0), 0, target(7, 2)}), 0, 8, 1, 1);
        w.place(w.add_record(3, {kind_data(70, 0), 0, target(7, 2)}), 0, 8, 1, 3);
        w.place(w.add_record(3, {kind_data(70, 0), 0, target(5, 5)}), 0, 8, 3);
        w.place(w.add_record(3, {kind_data(70, 0), 0, target(7, 2)}), 0, 8, 3);
        w.set_square(0, 0, 6, gktest::kTk2Wall);
        w.place(w.add_record(3, {(uint16_t)(kind_data(22, 1) | 2 << 13), 0, target(1, 2)}), 0, 0,
                6, 3);
        w.set_party(1, 1, 0);
    }
};

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    return g.bytes();
}

struct Fixture {
    Layout layout;
    Tk2TestCandidate c;
    Fixture() : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), graphics(), 0, 1, 1) {}
    Tk2GameLoadCandidate *operator->() const { return c.get(); }
    void actuate(int x, int y, int action, int side, int code) const {
        Tk2Timer t{};
        t.due_map = 1000;
        t.type = TK2_ACTUATE_TIMER_TYPE;
        t.actor = (uint8_t)code;
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = (uint16_t)(action << 8 | side);
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    int step(Tk2CandidateActuateResult *r) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(c.get(), 1000, r);
    }
    int data(uint16_t link) const {
        int db, index, size;
        const uint8_t *rec = tk2_v1_dungeon_get_thing_record(&c->dungeon, link, &db, &index, &size);
        return rec ? gk_le16(rec + 2) >> 7 : -1;
    }
    // The queued timers, earliest first.
    std::vector<Tk2Timer> drain() const {
        std::vector<Tk2Timer> out;
        Tk2Timer t;
        while (tk2_v1_timer_get_and_delete_next(&c->queue, &t)) out.push_back(t);
        return out;
    }
};

constexpr int kSet = 1, kClear = 3, kToggle = 2;  // actor codes of actions 0, 1, 2

}  // namespace

// Timers that are not carried out: they stay queued and nothing changes.
TEST(Tk2CandidateMechanisms, RefusedTimersStayQueued) {
    struct Case {
        const char *what;
        int x, y, action, side, code;
        int mechanism;
    } cases[] = {
        {"clear with the set code", 2, 2, 1, 0, kSet, TK2_MECHANISM_NONE},
        {"a side beyond 3", 2, 2, 0, 4, kSet, TK2_MECHANISM_NONE},
        {"a counter followed by a relay on a wall", 0, 2, 0, 1, kSet, TK2_MECHANISM_COUNTER},
        {"a relay followed by a counter on a wall", 0, 4, 0, 1, kSet, TK2_MECHANISM_RELAY},
        {"set on a pit", 6, 6, 0, 0, kSet, TK2_MECHANISM_FLOOR_TEXT},
        {"toggle on a closed pit", 6, 6, 2, 0, kToggle, TK2_MECHANISM_FLOOR_TEXT},
        {"a door with a creature under it", 7, 7, 1, 0, kClear, TK2_MECHANISM_DOOR},
        // The first button aims at a floor: declined, and nothing else on a
        // floor takes a plain button.
        {"a button aiming at a floor first", 8, 3, 0, 0, kSet, TK2_MECHANISM_FLOOR_TEXT},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        if (k.code == kToggle) {  // close the pit first
            f.actuate(6, 6, 1, 0, kClear);
            Tk2CandidateActuateResult r{};
            ASSERT_EQ(f.step(&r), 1);
        }
        f.actuate(k.x, k.y, k.action, k.side, k.code);
        const std::vector<uint8_t> before = f.c.snapshot();
        Tk2CandidateActuateResult r{};
        EXPECT_EQ(f.step(&r), 0) << k.what;
        EXPECT_EQ(r.mechanism, k.mechanism) << k.what;
        EXPECT_EQ(f->queue.count, 1) << k.what;
        EXPECT_TRUE(f.c.snapshot() == before) << k.what;
    }
}

// What each mechanism sends, with its delay, and the value it keeps.
TEST(Tk2CandidateMechanisms, MechanismsSendTheirActions) {
    struct Sent {
        uint32_t due;
        int action, side;
    };
    struct Case {
        const char *what;
        int x, y, action, code;
        int mechanism;
        std::vector<Sent> sent;
        uint16_t (*link)(const Layout &);
        int data_after;
    } cases[] = {
        {"stairs: consumed", 9, 9, 0, kSet, TK2_MECHANISM_STAIRS, {}, nullptr, 0},
        {"a counter at 1 reaches zero and fires its effect", 2, 2, 0, kSet, TK2_MECHANISM_COUNTER,
         {{1000, 0, 2}}, [](const Layout &l) { return l.counter; }, 0},
        {"a counter raised from 1 does not fire", 2, 2, 1, kClear, TK2_MECHANISM_COUNTER, {},
         [](const Layout &l) { return l.counter; }, 2},
        {"with the mode bit a zero counter stays 0", 2, 3, 0, kSet, TK2_MECHANISM_COUNTER, {},
         [](const Layout &l) { return l.zero_counter; }, 0},
        {"a held counter leaving zero sends clear", 2, 4, 1, kClear, TK2_MECHANISM_COUNTER,
         {{1000, 1, 1}}, [](const Layout &l) { return l.held_counter; }, 1},
        {"kind 69: data << shift", 3, 3, 1, kClear, TK2_MECHANISM_RELAY, {{1012, 1, 0}},
         [](const Layout &l) { return l.relay69; }, 3},
        {"kind 32: data + shift", 3, 4, 2, kToggle, TK2_MECHANISM_RELAY, {{1005, 2, 0}},
         [](const Layout &l) { return l.relay32; }, 3},
        {"a finite relay passes its action", 4, 4, 1, kClear, TK2_MECHANISM_FINITE_RELAY,
         {{1000, 1, 0}}, [](const Layout &l) { return l.finite; }, 0},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f.actuate(k.x, k.y, k.action, 0, k.code);
        Tk2CandidateActuateResult r{};
        ASSERT_EQ(f.step(&r), 1) << k.what;
        EXPECT_EQ(r.mechanism, k.mechanism) << k.what;
        EXPECT_NE(r.check, 0u) << k.what;
        const std::vector<Tk2Timer> queued = f.drain();
        ASSERT_EQ(queued.size(), k.sent.size()) << k.what;
        for (size_t i = 0; i < queued.size(); ++i) {
            const Tk2Timer &t = queued[i];
            EXPECT_EQ(t.type, TK2_ACTUATE_TIMER_TYPE) << k.what;
            EXPECT_EQ(tk2_timer_tick(t), k.sent[i].due) << k.what;
            EXPECT_EQ(t.word_a, 5 | 5 << 8) << k.what;
            EXPECT_EQ(t.word_b, k.sent[i].action << 8 | k.sent[i].side) << k.what;
            static const int kCode[3] = {kSet, kClear, kToggle};
            EXPECT_EQ(t.actor, kCode[k.sent[i].action]) << k.what;
        }
        if (k.link) EXPECT_EQ(f.data(k.link(f.layout)), k.data_after) << k.what;
    }
}

// Hit again, a counter at zero falls to 511 without firing; a finite relay
// of 1 passes one action and then none.
TEST(Tk2CandidateMechanisms, SpentCountersAndRelays) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    for (int round = 0; round < 2; ++round)
        for (int at : {2, 4}) {
            f.actuate(at, at, 0, 0, kSet);
            Tk2CandidateActuateResult r{};
            ASSERT_EQ(f.step(&r), 1) << round << " " << at;
            EXPECT_EQ(f.drain().size(), round == 0 ? 1u : 0u) << round << " " << at;
        }
    EXPECT_EQ(f.data(f.layout.counter), 511);
    EXPECT_EQ(f.data(f.layout.finite), 0);
}

// A cross-map wall sends its action to the other map; push buttons set,
// clear or toggle their door's button bit, whatever their side, a door
// pressed twice in one walk toggling from the state the first left.
TEST(Tk2CandidateMechanisms, WallsAndButtons) {
    {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f.actuate(0, 6, 2, 3, kToggle);
        Tk2CandidateActuateResult r{};
        ASSERT_EQ(f.step(&r), 1);
        EXPECT_EQ(r.mechanism, TK2_MECHANISM_CROSS_MAP_WALL);
        const std::vector<Tk2Timer> queued = f.drain();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(tk2_timer_map(queued[0]), 1);
        EXPECT_EQ(queued[0].word_a, 1 | 2 << 8);
        EXPECT_EQ(queued[0].word_b, 2 << 8 | 2);
        // Its other side holds nothing: declined there, and a wall fails.
        f.actuate(0, 6, 2, 1, kToggle);
        EXPECT_EQ(f.step(&r), 0);
    }
    struct Case {
        const char *what;
        int action, code;
        uint8_t before, after;
    } cases[] = {
        {"set", 0, kSet, 0x00, 0x20},
        {"clear", 1, kClear, 0x20, 0x00},
        {"toggle twice", 2, kToggle, 0x20, 0x20},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        int db, index, size;
        uint8_t *door =
            tk2_v1_dungeon_get_thing_record(&f->dungeon, f.layout.door, &db, &index, &size);
        ASSERT_NE(door, nullptr);
        door[3] = k.before;
        tk2_v1_record_pool_address_mut(&f->pool, f.layout.door)[3] = k.before;
        f.actuate(8, 1, k.action, 0, k.code);
        Tk2CandidateActuateResult r{};
        ASSERT_EQ(f.step(&r), 1) << k.what;
        EXPECT_EQ(r.mechanism, TK2_MECHANISM_PUSH_BUTTON) << k.what;
        EXPECT_EQ(r.block.handled, 2) << k.what;
        EXPECT_EQ(door[3], k.after) << k.what;
        EXPECT_EQ(tk2_v1_record_pool_address(&f->pool, f.layout.door)[3], k.after) << k.what;
        EXPECT_EQ(f->queue.count, 0) << k.what;
    }
}

// Clearing an open pit closes it; the pool's records and the image's stay
// alike for the door mechanism, which starts a door-step timer.
TEST(Tk2CandidateMechanisms, PitsAndDoors) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    f.actuate(6, 6, 1, 0, kClear);
    Tk2CandidateActuateResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.mechanism, TK2_MECHANISM_FLOOR_TEXT);
    EXPECT_EQ(r.block.tile_before & 8, 8);
    EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(&f->dungeon, 0, 6, 6) & 8, 0);

    struct Case {
        const char *what;
        int action, code;
        uint16_t flags_before, flags_after;
        int queued, closing;
    } cases[] = {
        {"set on an open door changes nothing", 0, kSet, 0x0000, 0x0000, 0, 0},
        {"clear starts closing", 1, kClear, 0x1200, 0x0400, 1, 1},
        {"toggle on an open door closes it", 2, kToggle, 0x0000, 0x0400, 1, 1},
        {"a moving door only turns round", 0, kSet, 0x0400, 0x0600, 0, 0},
    };
    for (const Case &k : cases) {
        Fixture g;
        ASSERT_TRUE(g.c.ok);
        int db, index, size;
        uint8_t *door =
            tk2_v1_dungeon_get_thing_record(&g->dungeon, g.layout.door, &db, &index, &size);
        ASSERT_NE(door, nullptr);
        gk_put_le16(door + 2, k.flags_before);
        gk_put_le16(tk2_v1_record_pool_address_mut(&g->pool, g.layout.door) + 2, k.flags_before);
        g.actuate(7, 2, k.action, 0, k.code);
        ASSERT_EQ(g.step(&r), 1) << k.what;
        EXPECT_EQ(r.mechanism, TK2_MECHANISM_DOOR) << k.what;
        EXPECT_EQ(gk_le16(door + 2), k.flags_after) << k.what;
        EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&g->pool, g.layout.door) + 2), k.flags_after)
            << k.what;
        const std::vector<Tk2Timer> queued = g.drain();
        ASSERT_EQ((int)queued.size(), k.queued) << k.what;
        if (k.queued) {
            EXPECT_EQ(queued[0].type, TK2_DOOR_STEP_TIMER_TYPE) << k.what;
            EXPECT_EQ(queued[0].actor, k.closing) << k.what;
            EXPECT_EQ(queued[0].word_b, g.layout.door) << k.what;
        }
    }
}

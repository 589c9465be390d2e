// The new-game world's timers through its dispatcher: door steps, actuator
// chains and tick generators; every refusal leaves the world as it was,
// the current map and the tiles included.
#include "tk2/unwired/tk2_unwired_world_timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_prepared_world.h"

using gktest::Tk2PreparedWorld;

namespace {

// The actuator bytes after the link: kind and value, flags, target.
std::vector<uint8_t> actuator(int kind, int value, int flags4, int byte5, int tx, int ty, int tcell = 0) {
    const unsigned word = (unsigned)value << 7 | (unsigned)kind;
    const unsigned target = (unsigned)ty << 11 | (unsigned)tx << 6 | (unsigned)tcell << 4;
    return {(uint8_t)word, (uint8_t)(word >> 8), (uint8_t)flags4, (uint8_t)byte5, (uint8_t)target,
            (uint8_t)(target >> 8)};
}

// Map 0 (8 x 8 floor) and map 1 (4 x 4 floor). On map 0: a closing door
// in state 2 at (2, 2) with a creature behind it, a destroyed door at
// (2, 4), an enabled counter at 0 on (4, 4), relays of kinds 69 and 32
// (value 3, delay 2) on (6, 1) and (6, 2), a finite relay of 401 on
// (6, 3) and a tick generator of kind 51 on (1, 6); all aim at (5, 5),
// which holds a hidden text of class 0.
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t door, broken, counter, relay69, relay32, finite, generator, text;
    Layout() {
        w.add_map({.width = 8, .height = 8});
        w.add_map({.width = 4, .height = 4});
        for (int m = 0; m < 2; ++m)
            for (int x = 0; x < w.map(m).width; ++x)
                for (int y = 0; y < w.map(m).height; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        w.set_square(0, 2, 2, gktest::kTk2Door, 2);
        w.set_square(0, 2, 4, gktest::kTk2Door, 5);
        door = w.place(w.add_record(0, {0x0400}), 0, 2, 2);
        w.place(w.add_record(4, {}), 0, 2, 2);
        broken = w.place(w.add_record(0, {0x0400}), 0, 2, 4);
        counter = w.place(w.add_record_bytes(3, actuator(29, 0, 0x04, 0, 5, 5)), 0, 4, 4);
        relay69 = w.place(w.add_record_bytes(3, actuator(69, 3, 0x00, 1, 5, 5)), 0, 6, 1);
        relay32 = w.place(w.add_record_bytes(3, actuator(32, 3, 0x00, 1, 5, 5)), 0, 6, 2);
        finite = w.place(w.add_record_bytes(3, actuator(45, 401, 0x00, 0, 5, 5)), 0, 6, 3);
        generator = w.place(w.add_record_bytes(3, actuator(51, 1, 0x05, 0, 5, 5)), 0, 1, 6);
        text = w.place(w.add_record_bytes(2, {0x00, 0x00}), 0, 5, 5);
        // A push button on (3, 5) aimed at the door, and on the wall at
        // (7, 7) a cross-map actuator aimed at (2, 3) of map 1.
        w.place(w.add_record_bytes(3, actuator(70, 0, 0x00, 0, 2, 2)), 0, 3, 5);
        w.set_square(0, 7, 7, gktest::kTk2Wall, 0x0F);
        w.place(w.add_record_bytes(3, actuator(22, 1, 0x00, 0, 2, 3)), 0, 7, 7);
        w.set_party(1, 1, 0);
    }
};

struct World {
    Layout layout;
    Tk2PreparedWorld p;
    World() : p(layout.w.bytes(gktest::Tk2DungeonLayout::Plain)) {
        // Nothing but the timers each test queues.
        while (p->queue.count) {
            Tk2Timer t{};
            tk2_v1_timer_get_and_delete_next(&p->queue, &t);
        }
        p->queue.now = 1000;
        p->party_map = 1;
    }
    void queue(int type, int actor, uint16_t a, uint16_t b, uint32_t tick = 1000, int map = 0) const {
        Tk2Timer t{};
        t.due_map = (uint32_t)map << 24 | tick;
        t.type = (uint8_t)type;
        t.actor = (uint8_t)actor;
        t.word_a = a;
        t.word_b = b;
        ASSERT_GE(tk2_v1_timer_queue(&p->queue, &t), 0);
    }
    // An actuate timer on (x, y) of map 0, cell 0.
    void actuate(int x, int y, int action) const {
        queue(4, action == 0 ? 1 : action == 1 ? 3 : 2, (uint16_t)(x | y << 8), (uint16_t)(action << 8));
    }
    // The fixture's own readiness also asks for creatures, which these
    // squares do not need.
    bool ready() const {
        return tk2_v1_game_load_world_owner_is_prepared(p.get()) && p->timers && p->timer_capacity > 8;
    }
    std::vector<uint8_t> snapshot() const { return gktest::tk2_world_snapshot(p.get()); }
    const Tk2Timer *head() const { return p->queue.count ? &p->timers[p->heap[0]] : nullptr; }
};

}  // namespace

TEST(Tk2UnwiredWorldTimers, ADestroyedDoorStepsToNothing) {
    World w;
    ASSERT_TRUE(w.ready());
    const auto image = std::vector<uint8_t>(w.p->dungeon.image, w.p->dungeon.image + w.p->dungeon.size);
    w.queue(1, 0, 2 | 4 << 8, w.layout.broken);
    Tk2WorldDueTimerResult r{};
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 1);
    EXPECT_EQ(r.door_step.state_changed, 0);
    EXPECT_EQ(r.door_step.requeued, 0);
    EXPECT_EQ(std::vector<uint8_t>(w.p->dungeon.image, w.p->dungeon.image + w.p->dungeon.size), image);
    EXPECT_EQ(w.p->queue.count, 0);
}

// A creature in the doorway stops the closing door: nothing changes, not
// even the current map the dispatcher made the timer's.
TEST(Tk2UnwiredWorldTimers, ABlockedDoorLeavesTheWorldAsItWas) {
    World w;
    ASSERT_TRUE(w.ready());
    w.p->current_map = 1;
    w.queue(1, 0, 2 | 2 << 8, w.layout.door);
    const auto before = w.snapshot();
    Tk2WorldDueTimerResult r{};
    EXPECT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 0);
    EXPECT_EQ(r.door_step.blocked, 1);
    EXPECT_EQ(r.rolled_back, 1);
    EXPECT_EQ(w.p->current_map, 1);
    EXPECT_EQ(w.snapshot(), before);
}

TEST(Tk2UnwiredWorldTimers, AnEnabledCounterAtZeroIgnoresADecrement) {
    World w;
    ASSERT_TRUE(w.ready());
    w.actuate(4, 4, 0);
    Tk2WorldDueTimerResult r{};
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 1);
    // The push-button handler passed the square on to the counter.
    EXPECT_EQ(r.actuate.handled_by_chain, 1);
    EXPECT_EQ(w.p->queue.count, 0);
    int db, at, size;
    const uint8_t *c = tk2_v1_dungeon_get_thing_record(&w.p->dungeon, w.layout.counter, &db, &at, &size);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((c[3] << 8 | c[2]) >> 7, 0);
}

TEST(Tk2UnwiredWorldTimers, RelaysDelayByShiftOrBySum) {
    const struct {
        int x;
        uint32_t due;
    } cases[] = {{1, 1000 + (3u << 2)}, {2, 1000 + 3 + 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.x);
        World w;
        ASSERT_TRUE(w.ready());
        w.actuate(6, k.x, 0);
        ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), nullptr), 1);
        const Tk2Timer *t = w.head();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(tk2_timer_tick(*t), k.due);
        EXPECT_EQ(t->type, 4);
        EXPECT_EQ(t->word_a, 5 | 5 << 8);
        EXPECT_EQ(t->word_b, 0);
        EXPECT_EQ(t->actor, 1);
    }
}

// Refusals that come late in a step: the world is as before and the timer
// is still at the head.
TEST(Tk2UnwiredWorldTimers, LateRefusalsRollBack) {
    const struct {
        const char *what;
        int type;
        uint16_t a, b;
    } cases[] = {
        {"a finite relay of 401", 4, 6 | 3 << 8, 0},
        {"a generator's multiplier that is not its kind's", 86, 0xFFFF, 16},
        {"a timer type the world does not run", 25, 0, 0},
        {"an action code that does not match", 4, 6 | 3 << 8, 0x0100},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        ASSERT_TRUE(w.ready());
        w.queue(k.type, k.type == 4 ? 1 : 0, k.a == 0xFFFF ? w.layout.generator : k.a, k.b);
        const auto before = w.snapshot();
        Tk2WorldDueTimerResult r{};
        EXPECT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 0);
        EXPECT_EQ(r.rolled_back, 1);
        EXPECT_EQ(w.snapshot(), before);
    }
}

TEST(Tk2UnwiredWorldTimers, AGeneratorFiresAndComesBackAfterItsPeriod) {
    World w;
    ASSERT_TRUE(w.ready());
    w.queue(86, 0, w.layout.generator, 8);
    Tk2WorldDueTimerResult r{};
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 1);
    EXPECT_EQ(r.tick_generator.actuate_queued, 1);
    EXPECT_EQ(r.tick_generator.requeued, 1);
    ASSERT_EQ(w.p->queue.count, 2);
    // The actuate timer now; the generator again after 8 x value 1.
    EXPECT_EQ(w.head()->type, 4);
    EXPECT_EQ(tk2_timer_tick(*w.head()), 1000u);
    // Nothing due until the world's clock moves.
    w.p->queue.now = 1000;
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 1);
    EXPECT_EQ(r.actuate.texts_changed, 1);
    EXPECT_EQ(w.head()->type, 86);
    EXPECT_EQ(tk2_timer_tick(*w.head()), 1008u);
    EXPECT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 0);
    EXPECT_EQ(r.rolled_back, 0);
}

TEST(Tk2UnwiredWorldTimers, PushButtonsAndCrossMapWallsReachTheirTargets) {
    World w;
    ASSERT_TRUE(w.ready());
    int db, at, size;
    const uint8_t *door = tk2_v1_dungeon_get_thing_record(&w.p->dungeon, w.layout.door, &db, &at, &size);
    ASSERT_NE(door, nullptr);
    const uint8_t unpressed = door[3];
    ASSERT_EQ(unpressed & 0x20, 0);
    // Set, then toggle: the door's button bit follows.
    w.actuate(3, 5, 0);
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), nullptr), 1);
    EXPECT_EQ(door[3], unpressed | 0x20);
    w.actuate(3, 5, 2);
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), nullptr), 1);
    EXPECT_EQ(door[3], unpressed);
    EXPECT_EQ(w.p->queue.count, 0);
    // The wall's actuator sends the clear action on to the other map, now.
    w.actuate(7, 7, 1);
    Tk2WorldDueTimerResult r{};
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_next_due_timer(w.p.get(), &r), 1);
    EXPECT_EQ(r.actuate.handled_by_chain, 1);
    const Tk2Timer *sent = w.head();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(tk2_timer_map(*sent), 1);
    EXPECT_EQ(tk2_timer_tick(*sent), 1000u);
    EXPECT_EQ(sent->type, 4);
    EXPECT_EQ(sent->actor, 3);
    EXPECT_EQ(sent->word_a, 2 | 3 << 8);
    EXPECT_EQ(sent->word_b, 1 << 8);
}

/*
 * Runs the timer dispatcher and the single timer routines against recording callbacks, then
 * compares the calls and the changed state with what is expected. The dispatcher tests fill a
 * queue, proceed to a tick and read the counters of the run record. The routine tests skip the
 * queue: each passes a callback struct and a context object that holds the few bytes the routine
 * reads and changes, and logs what it asks for. The callbacks are captureless functions, so their
 * state travels through the context pointer, which must outlive the call.
 */
#include "tk2/rules/tk2_v1_timer_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Packs the map into the top byte above the tick, so tick 3 on map 2 becomes 0x02000003. The tick
// is not masked here and has to stay below 1 << 24, or it would spill into the map.
Tk2Timer timer(uint32_t tick, uint8_t type, uint8_t map = 0, uint16_t square = 0) {
    Tk2Timer t{};
    t.due_map = tick | ((uint32_t)map << 24);
    t.type = type;
    t.word_a = square;
    return t;
}

// The shared context of the handlers and the classifier. A test sets the two answers before a run
// and reads types afterwards, in call order.
struct Calls {
    std::vector<int> types;
    int classify_answer = 0;
    int answer = 1;
};

int32_t record_call(void *ctx, const Tk2Timer *t, uint16_t, Tk2TimerRunRecord *) {
    auto *c = static_cast<Calls *>(ctx);
    // Logged before answering, so a handler that replies -1 still shows up in the list.
    c->types.push_back(t->type);
    return c->answer;
}

int32_t classify(void *ctx, int, int, int) { return static_cast<Calls *>(ctx)->classify_answer; }

// Fills every entry with the same handler, so that a test can clear single entries to see what a
// gap does. The table keeps a pointer to calls, which has to live as long as the table is used.
Tk2TimerDispatchTable table_for(Calls *calls) {
    Tk2TimerDispatchTable t{};
    t.context = calls;
    for (auto &h : t.handlers) h = record_call;
    for (auto &h : t.actuate_by_class) h = record_call;
    t.classifier = classify;
    return t;
}

}  // namespace

TEST(Tk2TimerDispatch, KnownTypes) {
    const int known[] = {1, 2, 4, 12, 13, 14, 21, 25, 29, 30, 33, 34, 60, 61,
                         70, 71, 72, 75, 84, 85, 86, 88, 89, 90, 91, 92, 93, 94};
    int count = 0;
    // Counting from -1 to 299 covers values on both sides of the byte range; together with the
    // list below, a count of 28 leaves no room for another known type.
    for (int t = -1; t < 300; ++t) count += tk2_v1_timer_type_is_known(t);
    EXPECT_EQ(count, 28);
    for (int t : known) EXPECT_EQ(tk2_v1_timer_type_is_known(t), 1) << t;
}

TEST(Tk2TimerDispatch, EmptyQueueAndMissingInputs) {
    Tk2TimerQueue q;
    tk2_v1_source_timer_queue_init(&q);
    Tk2TimerRunRecord run;
    // The 0x5A fill makes leftovers visible: the byte compare below passes only if the call resets
    // the whole record, even with nothing to run. It also shows that an empty queue needs no
    // table.
    std::memset(&run, 0x5A, sizeof run);
    ASSERT_EQ(tk2_v1_proceed_timers(&q, 77, nullptr, &run), 1);
    Tk2TimerRunRecord want{};
    want.ok = 1;
    want.tick = 77;
    want.last_map = -1;
    EXPECT_EQ(std::memcmp(&run, &want, sizeof run), 0);
    EXPECT_EQ(tk2_v1_proceed_timers(nullptr, 1, nullptr, &run), 0);
    EXPECT_EQ(tk2_v1_proceed_timers(&q, 1, nullptr, nullptr), 0);
}

// Four timers due at one tick take four different paths: 50 is unknown, 4 goes to the classifier,
// 21 has had its handler removed and 86 is called normally.
TEST(Tk2TimerDispatch, UnknownTypeActuateClassesAndMissingHandlers) {
    Calls calls;
    Tk2TimerDispatchTable table = table_for(&calls);
    table.actuate_by_class[5] = nullptr;
    table.handlers[21] = nullptr;
    Tk2TimerQueue q;
    tk2_v1_source_timer_queue_init(&q);
    const uint8_t types[] = {50, 4, 21, 86};
    // The cast binds the temporary timer to a const reference so that its address can be taken. It
    // lives until the end of the statement, so the pointer is good just for this call. The answer
    // is 0 for each of the four timers, which makes it a success code and not a slot number.
    for (uint8_t ty : types) ASSERT_EQ(tk2_v1_source_timer_enqueue(&q, &(const Tk2Timer &)timer(3, ty, 2), 0), 0);

    Tk2TimerRunRecord run;
    calls.classify_answer = 3;
    ASSERT_EQ(tk2_v1_proceed_timers(&q, 3, &table, &run), 1);
    // The table has record_call for class 3 as well, yet just 86 is logged: that class is counted
    // as handled without its table entry being called.
    EXPECT_EQ(calls.types, std::vector<int>{86});  // not 50, nor the class-3 actuation
    EXPECT_EQ(run.taken, 4);
    EXPECT_EQ(run.taken_again, 4);
    EXPECT_EQ(run.unknown, 1);
    EXPECT_EQ(run.handled, 2);  // 86 and the class-3 actuation
    EXPECT_EQ(run.no_handler, 1);
    EXPECT_EQ(run.actuate_by_class[3], 1);
    EXPECT_EQ(run.by_type[50], 1);
    EXPECT_EQ(run.last_map, 2);
    EXPECT_EQ(q.count, 0u);

    // A class without a handler, and a class beyond the table.
    for (int cls : {5, 7}) {
        SCOPED_TRACE(cls);
        calls.classify_answer = cls;
        tk2_v1_source_timer_enqueue(&q, &(const Tk2Timer &)timer(4, 4), 0);
        // The same run record is used again. no_handler was 1 before this call and is 1 after it,
        // so the counters start afresh with each run.
        ASSERT_EQ(tk2_v1_proceed_timers(&q, 4, &table, &run), 1);
        EXPECT_EQ(run.no_handler, 1);
        EXPECT_EQ(run.handled, 0);
        if (cls == 5) {
            EXPECT_EQ(run.actuate_class_no_handler[5], 1);
        }
    }
}

// Both timers are due at tick 5 and 33 comes first, as the higher type. Its answer of -1 puts it
// back and ends the run, so 12 is not called and the queue holds two timers again. The source
// index 7 has to survive the round trip.
TEST(Tk2TimerDispatch, NotNowPutsTheTimerBackAndEndsTheRun) {
    Calls calls;
    calls.answer = -1;
    Tk2TimerDispatchTable table = table_for(&calls);
    Tk2TimerQueue q;
    tk2_v1_source_timer_queue_init(&q);
    tk2_v1_source_timer_enqueue(&q, &(const Tk2Timer &)timer(5, 33), 7);
    tk2_v1_source_timer_enqueue(&q, &(const Tk2Timer &)timer(5, 12), 0);
    Tk2TimerRunRecord run;
    ASSERT_EQ(tk2_v1_proceed_timers(&q, 5, &table, &run), 1);
    EXPECT_EQ(calls.types, std::vector<int>{33});
    EXPECT_EQ(run.requeued, 1);
    ASSERT_EQ(q.count, 2u);
    EXPECT_EQ(q.timers[0].type, 33);
    EXPECT_EQ(q.source_index[0], 7);

    // With the queue full the timer cannot go back: the run fails.
    calls.types.clear();
    tk2_v1_source_timer_queue_init(&q);
    // Fills every slot, with just the first timer due at tick 1; the rest wait for tick 9 and stay
    // out of the run.
    for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i)
        tk2_v1_source_timer_enqueue(&q, &(const Tk2Timer &)timer(i == 0 ? 1 : 9, 33), 0);
    // Taking the due timer frees one slot, and this handler fills it before answering -1, which
    // leaves no place for the timer to return to. Its context is the queue itself.
    struct Filler {
        static int32_t fill(void *ctx, const Tk2Timer *, uint16_t, Tk2TimerRunRecord *) {
            auto *queue = static_cast<Tk2TimerQueue *>(ctx);
            tk2_v1_source_timer_enqueue(queue, &(const Tk2Timer &)timer(9, 1), 0);
            return -1;
        }
    };
    Tk2TimerDispatchTable fill{};
    fill.context = &q;
    fill.handlers[33] = Filler::fill;
    EXPECT_EQ(tk2_v1_proceed_timers(&q, 1, &fill, &run), 0);
    EXPECT_EQ(run.ok, 0);
}

namespace {

struct LightLog {
    std::vector<std::pair<int, int>> requeues;
};
void light_requeue(void *ctx, int next, int delay) { static_cast<LightLog *>(ctx)->requeues.push_back({next, delay}); }

}  // namespace

TEST(Tk2TimerRoutines, LightSteps) {
    const int16_t table[] = {0, 5, 12, 20, 30};
    struct Case {
        int strength;
        int level_after;
        int next;  // 0: nothing scheduled
    };
    // A step changes the level by the difference between neighbouring table entries, doubled when
    // the strength is positive. Strength 3 adds 2 * (20 - 12) = 16 and schedules 2; strength -4
    // takes off 30 - 20 = 10 and schedules -3. Strengths 1 and -1 are the last step. Strength 5
    // lies past the table's five entries and, like 0, changes nothing.
    const Case cases[] = {
        {1, 100 + 2 * 5, 0}, {-1, 100 - 5, 0}, {3, 100 + 2 * 8, 2}, {-4, 100 - 10, -3}, {5, 100, 0}, {0, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strength);
        int16_t level = 100;
        LightLog log;
        Tk2LightTimerCallbacks cb{table, 5, &level, light_requeue};
        EXPECT_EQ(tk2_v1_process_timer_light_tile(c.strength, &cb, &log), c.next);
        EXPECT_EQ(level, c.level_after);
        // A follow-up is requested once, with a delay of 8 whatever the strength.
        if (c.next == 0)
            EXPECT_TRUE(log.requeues.empty());
        else
            EXPECT_EQ(log.requeues, (std::vector<std::pair<int, int>>{{c.next, 8}}));
    }
}

namespace {

// Holds the generator's record as raw bytes, read as 16-bit words with the low byte first.
// gen_record hands out a pointer into it, so changes the routine makes can be checked here
// afterwards.
struct Generator {
    uint8_t record[8] = {};
    std::vector<std::pair<int, int>> invoked;
    std::vector<std::pair<int, int>> requeued;
};
uint8_t *gen_record(void *ctx, uint16_t) { return static_cast<Generator *>(ctx)->record; }
void gen_invoke(void *ctx, uint8_t *, int a, int s) { static_cast<Generator *>(ctx)->invoked.push_back({a, s}); }
void gen_requeue(void *ctx, int period, uint8_t payload) {
    static_cast<Generator *>(ctx)->requeued.push_back({period, payload});
}

}  // namespace

TEST(Tk2TimerRoutines, TickGenerator) {
    const Tk2TickGeneratorCallbacks cb{gen_record, gen_invoke, gen_requeue};
    {
        SCOPED_TRACE("both effect bits alternate");
        Generator g;
        // The second word is 0x0180, and 0x0180 >> 7 is 3.
        g.record[2] = 0x80;  // period 3 in bits 7-15 of the second word
        g.record[3] = 0x01;
        // The third word is 0x18, and 0x18 >> 3 is 3: both effect bits are set. The effect then
        // follows the payload, with bit 0 choosing effect 1 or 0 and bit 1 choosing state 1 or 0,
        // so payload 2 invokes {1, 0}.
        g.record[4] = 0x18;
        for (uint8_t payload : {0, 1, 2, 3}) {
            // The second byte starts as 0xEE, a value the routine does not produce, so the check
            // below shows that it was written.
            uint8_t state[2] = {payload, 0xEE};
            EXPECT_EQ(tk2_v1_continue_tick_generator(9, state, &cb, &g), 1);
            EXPECT_EQ(state[1], (payload & 2) ? 0 : 1);
        }
        EXPECT_EQ(g.invoked, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {1, 0}, {0, 0}}));
        ASSERT_EQ(g.requeued.size(), 4u);
        EXPECT_EQ(g.requeued[1], (std::pair<int, int>{3, 1}));
    }
    {
        SCOPED_TRACE("run out");
        Generator g;
        // Bits 3 and up are clear, so there is no action left: the routine clears bit 0, leaves
        // bit 1 alone and invokes nothing.
        g.record[4] = 0x03;  // third word 3, running
        uint8_t state[2] = {0, 0};
        EXPECT_EQ(tk2_v1_continue_tick_generator(9, state, &cb, &g), 0);
        EXPECT_EQ(g.record[4], 0x02);
        EXPECT_TRUE(g.invoked.empty());
    }
    {
        SCOPED_TRACE("one effect");
        Generator g;
        g.record[4] = 0x28;  // third word 40: action 5
        uint8_t state[2] = {0, 0};
        EXPECT_EQ(tk2_v1_continue_tick_generator(9, state, &cb, &g), 1);
        EXPECT_EQ(g.invoked, (std::vector<std::pair<int, int>>{{5, 0}}));
    }
    uint8_t state[2] = {};
    EXPECT_EQ(tk2_v1_continue_tick_generator(9, state, nullptr, nullptr), 0);
    // The other two callbacks are null, so the routine has to give up on the missing record before
    // it reaches them. The lambda spells out its return type because a bare nullptr would not give
    // a uint8_t pointer.
    const Tk2TickGeneratorCallbacks none{[](void *, uint16_t) -> uint8_t * { return nullptr; }, nullptr, nullptr};
    EXPECT_EQ(tk2_v1_continue_tick_generator(9, state, &none, nullptr), 0);
}

TEST(Tk2TimerRoutines, ActivationWithoutAPeriodDoesNothing) {
    Generator g;
    g.record[2] = 0x80;  // data 1
    struct Sched {
        // Logs into requeued, which lets one list show both that the first activation scheduled
        // nothing and what the second one scheduled.
        static void schedule(void *ctx, uint16_t, int m, uint32_t due) {
            static_cast<Generator *>(ctx)->requeued.push_back({m, (int)due});
        }
    };
    Tk2TickGeneratorActivationCallbacks cb{gen_record, Sched::schedule};
    EXPECT_EQ(tk2_v1_activate_tick_generator_cb(40, 1, 100, &cb, &g), 0);  // no multiplier
    EXPECT_EQ(g.record[4], 0);
    // Data 1 at tick 100 comes due at 104. Bit 0 of the third word is set along with the
    // scheduling; the refused activation above left it at 0.
    EXPECT_EQ(tk2_v1_activate_tick_generator_cb(51, 1, 100, &cb, &g), 1);
    EXPECT_EQ(g.requeued, (std::vector<std::pair<int, int>>{{8, 104}}));
    EXPECT_EQ(g.record[4], 1);
}

namespace {

struct Cloud {
    uint8_t record[4] = {};
    int ended = 0, rearmed = 0, party_hits = 0, sounds = 0;
};
uint8_t *cloud_record(void *ctx, uint16_t) { return static_cast<Cloud *>(ctx)->record; }

}  // namespace

TEST(Tk2TimerRoutines, CloudStrengthAndEnd) {
    struct Case {
        uint8_t kind, strength;
        bool kept;
        uint8_t byte2, byte3;
    };
    // Kind 100 turns into 101 and keeps its strength. Kind 40 loses 40 per step, so 60 becomes 20,
    // and ends at 54; kind 7 loses 3, so 6 becomes 3, and ends at 5. A cloud that ends keeps its
    // record bytes as they were.
    const Case cases[] = {
        {100, 9, true, 101, 9}, {40, 60, true, 40, 20}, {40, 54, false, 40, 54},
        {7, 6, true, 7, 3},     {7, 5, false, 7, 5},    {3, 200, false, 3, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.kind << "/" << (int)c.strength);
        Cloud cl;
        cl.record[2] = c.kind;
        cl.record[3] = c.strength;
        Tk2CloudCallbacks cb{};
        cb.record = cloud_record;
        cb.attack_value = [](void *, uint16_t, int) { return 4; };
        cb.party_damage = [](void *ctx, int, int, int) { static_cast<Cloud *>(ctx)->party_hits++; };
        cb.sound = [](void *ctx, int, int, int, int, int, int, int, int) { static_cast<Cloud *>(ctx)->sounds++; };
        cb.end = [](void *ctx, uint16_t, int, int) { static_cast<Cloud *>(ctx)->ended++; };
        cb.rearm = [](void *ctx, uint16_t) { static_cast<Cloud *>(ctx)->rearmed++; };
        // The party stands on the cloud's own square, so it is hit once in every case, also in the
        // step that ends the cloud.
        cb.party_x = 2;
        cb.party_y = 3;
        EXPECT_EQ(tk2_v1_process_cloud_tile(1, 2, 3, &cb, &cl), 1);
        EXPECT_EQ(cl.rearmed, c.kept ? 1 : 0);
        EXPECT_EQ(cl.ended, c.kept ? 0 : 1);
        EXPECT_EQ(cl.record[2], c.byte2);
        EXPECT_EQ(cl.record[3], c.byte3);
        EXPECT_EQ(cl.party_hits, 1);
        EXPECT_EQ(cl.sounds, c.kind == 100 ? 1 : 0);
    }
}

namespace {

// One missile on a 3x3 floor; what it meets on the next square decides
// whether it moves, bounces, hits or stops.
struct MissileWorld {
    uint8_t record[8] = {};
    int square = 0x20;  // corridor
    int object = -1;
    int flags = 0;
    std::vector<std::string> log;
    void note(const std::string &s) { log.push_back(s); }
};
MissileWorld &mw(void *c) { return *static_cast<MissileWorld *>(c); }

// Each action is logged as text, so one list shows both what happened and in what order. The dx
// and dy pointers are stored, not the arrays, which therefore have to outlive the struct.
Tk2MissileCallbacks missile_callbacks(const int16_t *dx, const int16_t *dy) {
    Tk2MissileCallbacks cb{};
    cb.record = [](void *c, uint16_t) { return mw(c).record; };
    // The square and object answers ignore the position, so a case describes what lies ahead
    // whatever the direction.
    cb.square_value = [](void *c, int, int) { return mw(c).square; };
    cb.object_at = [](void *c, int, int) { return mw(c).object; };
    cb.object_flags = [](void *c, int) { return mw(c).flags; };
    cb.hit = [](void *c, int t, int x, int y, int, int, int) {
        mw(c).note("hit " + std::to_string(t) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    cb.end = [](void *c, uint16_t, int x, int y) {
        mw(c).note("end " + std::to_string(x) + "," + std::to_string(y));
    };
    cb.leave = [](void *c, uint16_t, int x, int y) {
        mw(c).note("leave " + std::to_string(x) + "," + std::to_string(y));
    };
    cb.enter = [](void *c, uint16_t, int x, int y) {
        mw(c).note("enter " + std::to_string(x) + "," + std::to_string(y));
    };
    cb.place = [](void *c, int kind, int x, int y, int dir, uint16_t) {
        mw(c).note("place " + std::to_string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                   std::to_string(dir));
    };
    cb.rearm = [](void *c, uint16_t) { mw(c).note("rearm"); };
    cb.dx = dx;
    cb.dy = dy;
    // Directly north of (1, 1), where the missiles start, so just direction 0 runs into the party.
    cb.party_x = 1;
    cb.party_y = 0;
    cb.missile_kind = 29;
    return cb;
}

}  // namespace

TEST(Tk2TimerRoutines, MissileStep) {
    static const int16_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    struct Case {
        const char *name;
        int dir, square, object, flags;
        std::vector<std::string> log;
        int dir_after;
    };
    // On a free square the missile leaves the old square before it enters the new one, and is
    // rearmed last. A hit names the square ahead but ends the missile on its own square. A bounce
    // turns direction 3 into 1 and rearms without moving.
    const Case cases[] = {
        {"free square: moves", 2, 0x20, -1, 0, {"leave 1,1", "enter 1,2", "place 29 1,2 2", "rearm"}, 2},
        {"wall ahead: stops where it is", 2, 0x1F, -1, 0, {"end 1,1"}, 2},
        {"the party's square: hits the party", 0, 0x20, -1, 0, {"hit -1 1,0", "end 1,1"}, 0},
        {"a creature: hits it", 1, 0x20, 7, 0, {"hit 7 2,1", "end 1,1"}, 1},
        {"a bouncing object: turns round", 3, 0x20, 7, 2, {"rearm"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MissileWorld w;
        // The extra 0x40 stands beside the two direction bits to show that a turn leaves the rest
        // of the byte alone.
        w.record[4] = (uint8_t)(0x40 | c.dir);
        w.square = c.square;
        w.object = c.object;
        w.flags = c.flags;
        const Tk2MissileCallbacks cb = missile_callbacks(dx, dy);
        EXPECT_EQ(tk2_v1_step_missile(5, 1, 1, &cb, &w), 1);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(w.record[4] & 3, c.dir_after);
        EXPECT_EQ(w.record[4] & 0xFC, 0x40);  // only the direction bits change
    }
    // Without a record or callbacks nothing happens.
    MissileWorld w;
    Tk2MissileCallbacks cb = missile_callbacks(dx, dy);
    cb.record = [](void *, uint16_t) -> uint8_t * { return nullptr; };
    EXPECT_EQ(tk2_v1_step_missile(5, 1, 1, &cb, &w), 0);
    EXPECT_EQ(tk2_v1_step_missile(5, 1, 1, nullptr, &w), 0);
    EXPECT_TRUE(w.log.empty());
}

namespace {

// A square's record chain for the resurrection walk: link -> (kind, check
// answer, owner); the chain ends with -2.
struct Altar {
    struct Rec {
        int link, kind, check, owner;
    };
    std::vector<Rec> chain;
    std::vector<std::string> log;
    // Answers null for an unknown link. The kind, check and owner callbacks dereference the result
    // directly, so the walk may ask them just about links it got from this chain.
    const Rec *find(int link) const {
        for (const Rec &r : chain)
            if (r.link == link) return &r;
        return nullptr;
    }
};
Altar &al(void *c) { return *static_cast<Altar *>(c); }

Tk2ResurrectionCallbacks altar_callbacks() {
    Tk2ResurrectionCallbacks cb{};
    cb.finish = [](void *c, int v) { al(c).log.push_back("finish " + std::to_string(v)); };
    cb.first_link = [](void *c, int, int) { return al(c).chain.empty() ? -2 : al(c).chain[0].link; };
    cb.next_link = [](void *c, int link) {
        const auto &ch = al(c).chain;
        // Writing i + 1 < size() instead of i < size() - 1 keeps an empty chain from wrapping the
        // unsigned size.
        for (size_t i = 0; i + 1 < ch.size(); ++i)
            if (ch[i].link == link) return ch[i + 1].link;
        return -2;
    };
    cb.kind = [](void *c, int link) { return al(c).find(link)->kind; };
    cb.check = [](void *c, int link) { return al(c).find(link)->check; };
    cb.owner = [](void *c, int link, int) { return al(c).find(link)->owner; };
    cb.revive = [](void *c, int link, int, int) { al(c).log.push_back("revive " + std::to_string(link)); };
    cb.remove = [](void *c, int link) { al(c).log.push_back("remove " + std::to_string(link)); };
    cb.done = [](void *c, int v) { al(c).log.push_back("done " + std::to_string(v)); };
    cb.message = [](void *c, int code, int, int, int, int cell) {
        al(c).log.push_back("message " + std::to_string(code) + " cell " + std::to_string(cell));
    };
    return cb;
}

}  // namespace

TEST(Tk2TimerRoutines, ResurrectionTile) {
    // The cell sits in the top two bits of a 16-bit link, above the record number, so cell1 | 5 is
    // record 5 in cell 1.
    const int cell1 = 1 << 14, cell2 = 2 << 14;
    struct Case {
        const char *name;
        int mode, value;
        std::vector<Altar::Rec> chain;
        std::vector<std::string> log;
    };
    // The walk stops at the first match: records 6 and 7 both fit the third case, but just 6 is
    // revived and then removed. In the fourth case each record fails one condition, the cell, the
    // kind or the check answer, and the walk still ends with done 0.
    const Case cases[] = {
        {"mode 0 finishes", 0, 3, {}, {"finish 3"}},
        {"other modes report", 4, 0, {}, {"message -28 cell 1", "done 3"}},
        {"the bones of the named champion revive",
         1,
         2,
         {{cell1 | 5, 21, 0, 1}, {cell1 | 6, 21, 0, 2}, {cell1 | 7, 21, 0, 2}},
         {"revive " + std::to_string(cell1 | 6), "remove " + std::to_string(cell1 | 6), "done 0"}},
        {"another cell, kind or check answer is passed over",
         1,
         2,
         {{cell2 | 5, 21, 0, 2}, {cell1 | 6, 20, 0, 2}, {cell1 | 7, 21, 1, 2}},
         {"done 0"}},
        {"an empty square", 1, 2, {}, {"done 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Altar a;
        a.chain = c.chain;
        const Tk2ResurrectionCallbacks cb = altar_callbacks();
        EXPECT_EQ(tk2_v1_process_timer_resurrection_tile(4, 4, 1, c.mode, c.value, &cb, &a), 1);
        EXPECT_EQ(a.log, c.log);
    }

    // A chain that loops is walked at most 4,096 records.
    Altar loop;
    // The record lies in cell 2 while the walk looks in cell 1, so it can never match and end the
    // walk early.
    loop.chain = {{cell2 | 9, 21, 0, 0}};
    Tk2ResurrectionCallbacks cb = altar_callbacks();
    // Static because the callback must stay captureless and a lambda can use a static local
    // without capturing it. It is zeroed in its own statement, since an initializer would run just
    // once.
    static int steps;
    steps = 0;
    cb.next_link = [](void *c, int link) {
        ++steps;
        (void)c;
        return link;
    };
    EXPECT_EQ(tk2_v1_process_timer_resurrection_tile(4, 4, 1, 1, 0, &cb, &loop), 1);
    EXPECT_EQ(steps, 4096);
    EXPECT_EQ(tk2_v1_process_timer_resurrection_tile(4, 4, 1, 1, 0, nullptr, &loop), 0);
}

// What every candidate timer processor shares: without a candidate it
// touches nothing; with nothing due, or another processor's timer at the
// head, it changes no byte; a timer naming a map past the dungeon fails
// with every byte kept and the timer still first. And the weather step,
// which puts back the whole candidate record when it cannot run.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"

using gktest::Tk2TestCandidate;

namespace {

// Two floor maps; an actuator and a missile on map 0, a free creature
// record for the AI source.
struct ProtocolLayout {
    // The writer stays a member because the fixture asks it for the dungeon's bytes after this
    // constructor has finished.
    gktest::Tk2DungeonWriter w;
    uint16_t actuator, missile;
    ProtocolLayout() {
        w.add_map({.width = 8, .height = 8});
        w.add_map({.width = 4, .height = 4});
        for (int m = 0; m < 2; ++m)
            for (int x = 0; x < w.map(m).width; ++x)
                for (int y = 0; y < w.map(m).height; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        actuator = w.place(w.add_record(3, {0x0F0F, 0x000F, 0}), 0, 3, 3);
        // The missile's square (2, 2) is repeated in the missile row of processors(), whose word_b
        // starts with 2 | 2 << 5. Move both together.
        missile = w.place(w.add_record(14, {0, 0x0514, 0}), 0, 2, 2);
        w.add_record(4, {});
        w.set_party(1, 1, 0);
    }
};

std::vector<uint8_t> protocol_graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    // One mapped creature type is enough for the candidate's AI source.
    g.add_word(15, 2, 5, 23);
    return g.bytes();
}

// The flags every processor result has, however it names them.
struct Outcome {
    // Copying the differing result types into this one shape lets a single loop check every
    // processor by the same rules.
    int answer;
    int32_t invalid, nothing_due, other_type;
    uint32_t check;
};

// One row per processor: a timer it accepts, and a call that turns its own result type into an
// Outcome.
struct Processor {
    const char *name;
    int type;
    // The timer's words for a timer of this processor on `map`.
    uint16_t word_a, word_b;
    uint8_t actor;
    std::function<Outcome(Tk2GameLoadCandidate *, uint32_t)> run;
};

// Result cannot be deduced and is named by the caller, while Fn is. A result type fits here if it
// has the four members read below; a processor whose result lacks one fails to compile.
template <class Result, class Fn> Outcome run_with(Fn fn, Tk2GameLoadCandidate *c, uint32_t tick) {
    Result r{};
    const int answer = fn(c, tick, &r);
    return {answer, r.invalid_candidate, r.nothing_due, r.other_type, r.check};
}

// The layout is needed for the links of the actuator and the missile, which the record flag and
// missile rows put into word_a.
std::vector<Processor> processors(const ProtocolLayout &l) {
    return {
        {"record flag", 91, l.actuator, 0, 0,
         [](Tk2GameLoadCandidate *c, uint32_t t) {
             return run_with<Tk2CandidateRecordFlagResult>(
                 tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer, c, t);
         }},
        {"new creature", 94, 0x0303, 2, 0,
         [](Tk2GameLoadCandidate *c, uint32_t t) {
             return run_with<Tk2CandidateNewCreatureResult>(
                 tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer, c, t);
         }},
        {"cloud", 25, 0x0303, 0x3C00, 0,
         [](Tk2GameLoadCandidate *c, uint32_t t) {
             return run_with<Tk2CandidateCloudResult>(
                 tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer, c, t);
         }},
        {"missile", 30, l.missile, (uint16_t)(2 | 2 << 5 | 1 << 10 | 4 << 12), 0,
         [](Tk2GameLoadCandidate *c, uint32_t t) {
             return run_with<Tk2CandidateMissileResult>(
                 tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer, c, t);
         }},
        {"resurrection", 13, 0, 0, 0,
         [](Tk2GameLoadCandidate *c, uint32_t t) {
             return run_with<Tk2CandidateResurrectionResult>(
                 tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer, c, t);
         }},
    };
}

struct ProtocolFixture {
    ProtocolLayout layout;
    Tk2TestCandidate c;
    // layout is declared before c because this initialiser takes the dungeon's bytes from it.
    ProtocolFixture() : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), protocol_graphics(), 0, 1, 1) {}
    void queue(int type, uint32_t due, int map, uint16_t a, uint16_t b, uint8_t actor = 0) const {
        Tk2Timer t{};
        // The map goes into the top byte and the tick below it: map 2 at tick 1000 gives
        // 0x020003E8.
        t.due_map = (uint32_t)map << 24 | due;
        t.type = (uint8_t)type;
        t.actor = actor;
        t.word_a = a;
        t.word_b = b;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    // heap[0] is read only when something is queued; -1 stands for an empty queue and is no timer
    // type.
    int head_type() const { return c->queue.count ? c->timers[c->heap[0]].type : -1; }
};

}  // namespace

TEST(Tk2UnwiredCandidateProtocol, EveryProcessorKeepsTheRules) {
    // This layout serves only to name records. Each fixture builds its own in the same steps, so
    // the links are valid there too.
    const ProtocolLayout names;
    for (const Processor &p : processors(names)) {
        // No candidate.
        const Outcome none = p.run(nullptr, 1000);
        EXPECT_EQ(none.answer, 0) << p.name;
        EXPECT_EQ(none.invalid, 1) << p.name;
        enum Head { kEmpty, kLater, kOther, kMapPast };
        // Each kind of head gets a new fixture, so every processor meets each situation with an
        // unchanged candidate.
        for (Head head : {kEmpty, kLater, kOther, kMapPast}) {
            ProtocolFixture f;
            ASSERT_TRUE(f.c.ok);
            // Tick 1001 is one past the tick asked for, the closest a timer can be without being
            // due.
            if (head == kLater) f.queue(p.type, 1001, 0, p.word_a, p.word_b, p.actor);
            // Type 29 belongs to none of the processors listed, so each of them has to pass it by.
            if (head == kOther) f.queue(29, 1000, 0, 0, 0);
            // The dungeon has maps 0 and 1, so 2 is the first map number that must fail.
            if (head == kMapPast) f.queue(p.type, 1000, 2, p.word_a, p.word_b, p.actor);
            const int before_head = f.head_type();
            const std::vector<uint8_t> before = f.c.snapshot();
            const Outcome o = p.run(f.c.get(), 1000);
            EXPECT_EQ(o.answer, 0) << p.name << " " << head;
            EXPECT_EQ(o.invalid, 0) << p.name << " " << head;
            // For a map past the dungeon both this flag and other_type stay 0: the timer was due
            // and of the right type, and failed later.
            EXPECT_EQ(o.nothing_due, head == kEmpty || head == kLater) << p.name << " " << head;
            EXPECT_EQ(o.other_type, head == kOther) << p.name << " " << head;
            // A check word is given only for a processed timer, so 0 is expected after each
            // refusal.
            EXPECT_EQ(o.check, 0u) << p.name << " " << head;
            EXPECT_EQ(f.c.snapshot(), before) << p.name << " " << head;
            EXPECT_EQ(f.head_type(), before_head) << p.name << " " << head;
        }
    }
}

// ---- weather -------------------------------------------------------------

namespace {

// The same two-map candidate, with weather switched on and its state preset. The base class is
// built first, so c can be used here once its ok has been checked.
struct WeatherFixture : ProtocolFixture {
    WeatherFixture() {
        if (!c.ok) return;
        c->weather_on = 1;
        c->weather_last = 1;
        c->drop_ready = 1;
        // The seed has a known start value so that the step test can tell that it was advanced.
        c->drop_seed = 0xABCDEF1u;
        c->weather.pattern = 1;
        c->weather.row = 1;
        c->weather.step_scale = 2;
        c->weather.step_count = 3;
        c->weather.intensity = 40;
    }
    void run(Tk2CandidateDueTimerResult *r) const {
        tk2_v1_game_load_candidate_proceed_weather(c.get(), 1000, r);
    }
};

}  // namespace

TEST(Tk2UnwiredCandidateWeather, StepsQueuesAndStoresTickAndSeed) {
    WeatherFixture f;
    ASSERT_TRUE(f.c.ok);
    // Map 0 and actor 0 mark a timer the weather step accepts; the test after this one changes
    // each of them in turn.
    f.queue(TK2_CANDIDATE_WEATHER_TIMER_TYPE, 1000, 0, 0, 0);
    Tk2CandidateDueTimerResult r{};
    f.run(&r);
    EXPECT_EQ(r.processed, 1);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.weather_update.ok, 1);
    // The fixture starts the count at 3, so one step makes it 4.
    EXPECT_EQ(f.c->weather.step_count, 4);
    EXPECT_EQ(f.c->game_tick, 1000u);
    // The seed is stored after the step has advanced it, so the stored copy equals the new value
    // and not the start value.
    EXPECT_EQ(f.c->weather_seed, f.c->drop_seed);
    EXPECT_NE(f.c->drop_seed, 0xABCDEF1u);
    // The old timer is gone and the step has queued its successor, which leaves one. Its tick is
    // the tick of the run plus the delay reported in the result.
    ASSERT_EQ(f.c->queue.count, 1);
    const Tk2Timer &next = f.c->timers[f.c->heap[0]];
    EXPECT_EQ(next.type, TK2_CANDIDATE_WEATHER_TIMER_TYPE);
    EXPECT_EQ(tk2_timer_tick(next), 1000u + (uint32_t)r.weather_update.next_delay);
}

TEST(Tk2UnwiredCandidateWeather, NotItsTimerChangesNothing) {
    // Each row spoils one condition and keeps the other two, so a failure points to the condition
    // that was missed. Map 1 exists in this dungeon, so that refusal does not come from a missing
    // map.
    const struct {
        const char *what;
        int map;
        uint8_t actor;
        bool weather_on;
    } cases[] = {
        {"map byte 1", 1, 0, true},
        {"byte 5 set", 0, 1, true},
        {"no weather", 0, 0, false},
    };
    for (const auto &k : cases) {
        WeatherFixture f;
        ASSERT_TRUE(f.c.ok);
        f.c->weather_on = k.weather_on;
        f.queue(TK2_CANDIDATE_WEATHER_TIMER_TYPE, 1000, k.map, 0, 0, k.actor);
        const std::vector<uint8_t> before = f.c.snapshot();
        Tk2CandidateDueTimerResult r{};
        // The value 7 is left in the result on purpose: reading 0 afterwards shows that the step
        // resets it even when it refuses.
        r.processed = 7;
        f.run(&r);
        EXPECT_EQ(r.processed, 0) << k.what;
        EXPECT_EQ(r.changed, 0) << k.what;
        EXPECT_EQ(f.c.snapshot(), before) << k.what;
        EXPECT_EQ(f.head_type(), TK2_CANDIDATE_WEATHER_TIMER_TYPE) << k.what;
    }
}

/*
 * Checks the steps that build a new game's world one at a time: timer capacity, weather, creature
 * slots, tick generators, the reset and the game interface. Fixture writes a small dungeon,
 * Graphics the matching graphics data, and World puts both into an owner that has run none of the
 * steps. The steps share that owner with its timer queue and drop seed, so order counts: the queue
 * needs its capacity before weather or generators can add timers, and creature storage needs the
 * weather first.
 */
#include "tk2/world/tk2_v1_new_game_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2GraphicsWriter;

namespace {

struct Graphics {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Graphics(int start_hour) {
        Tk2GraphicsWriter g(5, false);
        if (start_hour >= 0) g.add_word(3, 0, 0, (uint16_t)start_hour);
        g.add_word(15, 7, 5, 1);   // creature type 7 uses AI row 1
        g.add_word(15, 9, 5, 63);  // type 9 has none
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Graphics() { tk2_v1_asset_loader_free(&l); }
};

// Two maps. Map 0 holds the tick generators of the cases below and a
// creature; map 1 one slow generator.
struct Fixture {
    Tk2DungeonWriter w;
    uint16_t every_other, plain_type, switched_off, slow, not_a_generator;
    Fixture() {
        const int m0 = w.add_map({.width = 4, .height = 4});
        const int m1 = w.add_map({.width = 3, .height = 3});
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) w.set_square(m0, x, y, gktest::kTk2Floor);
        w.set_square(m1, 1, 1, gktest::kTk2Floor);
        // The low seven bits of the first word are the actuator's type and the rest a value: 30 |
        // 2 << 7 = 286. The second word's low byte holds the flags that the generator step
        // changes. Types 30, 51, 52 and 55 count as generators, type 5 does not.
        every_other = w.place(w.add_record(3, {30 | 2 << 7, 0x04}), m0, 1, 1);
        plain_type = w.place(w.add_record(3, {51, 0x04}), m0, 1, 1);
        switched_off = w.place(w.add_record(3, {52 | 1 << 7, 0x03}), m0, 2, 2);
        not_a_generator = w.place(w.add_record(3, {5, 0x04}), m0, 2, 2);
        slow = w.place(w.add_record(3, {55 | 1 << 7, 0x04}), m1, 1, 1);
        w.place(w.add_record(4, {0xFFFE, 7, 0, 0, 0, 0, 0}), m0, 3, 3);  // no possessions, type 7
        w.set_party(1, 1, 0);
    }
};

struct World {
    std::unique_ptr<Tk2NewGameWorld> w = std::make_unique<Tk2NewGameWorld>();
    // Sets by hand what the tested steps need, so that each can be called without a full
    // preparation. The graphics are kept as a pointer, so the Graphics object has to outlive the
    // World; the tests declare it first.
    explicit World(const Tk2DungeonWriter &writer, const Tk2GdatLoader *graphics) {
        tk2_v1_game_load_world_owner_begin(w.get());
        std::vector<uint8_t> image = writer.bytes(Tk2DungeonLayout::Plain);
        EXPECT_EQ(tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()), 0);
        w->graphics = graphics;
        w->drop_ready = 1;  // as preparation leaves it, seed 0
    }
    ~World() { tk2_v1_game_load_world_owner_free(w.get()); }
    Tk2NewGameWorld *operator->() const { return w.get(); }
    Tk2NewGameWorld *get() const { return w.get(); }
};

// The mask drops the link's top two bits and keeps the database and the index. Byte 4 comes after
// the link word and the type word, so it is the flags byte. 0xEE, for a link without a record,
// matches none of the expected flags.
uint8_t flags_byte(const Tk2NewGameWorld *w, uint16_t link) {
    int db, index, size;
    const uint8_t *r =
        tk2_v1_dungeon_get_thing_record(&w->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    return r ? r[4] : 0xEE;
}

// Takes the timers out in the order the queue gives them and leaves it empty; some calls only
// clear the queue and drop the result.
std::vector<Tk2Timer> drain(Tk2HeapTimerQueue *q) {
    std::vector<Tk2Timer> out;
    Tk2Timer t;
    while (tk2_v1_timer_get_and_delete_next(q, &t)) out.push_back(t);
    return out;
}

}  // namespace

TEST(Tk2NewGameWorld, TimerCapacityFormula) {
    struct Case {
        const char *name;
        int db, count;
        int answer, capacity;
    } cases[] = {
        // Empty creature, missile and cloud databases still have 75, 60 and 50.
        {"creatures below the limit", 4, 10, 1, 50 + 85 + 60 + 50},
        {"creatures capped at 1,024", 4, 1000, 1, 50 + 1024 + 60 + 50},
        {"missiles", 14, 10, 1, 50 + 75 + 70 + 50},
        {"clouds capped at 768", 15, 730, 1, 50 + 75 + 60 + 768},
        {"too many creatures", 4, 1025, 0, 0},
        {"records in a database without a size", 12, 1, 0, 0},
    };
    // A margin is added to the count and the sum is then capped: 1,000 + 75 gives 1,024 and 730 +
    // 50 gives 768. A count that is itself over the limit, such as 1,025 creatures, is refused,
    // not cut down.
    for (const Case &c : cases) {
        int32_t counts[16] = {};
        counts[c.db] = c.count;
        int16_t caps[16] = {}, capacity = 0;
        EXPECT_EQ(tk2_v1_game_load_timer_capacity(counts, caps, &capacity), c.answer) << c.name;
        EXPECT_EQ(capacity, c.capacity) << c.name;
    }
    int32_t counts[16] = {};
    counts[5] = 3;
    int16_t caps[16], capacity;
    ASSERT_EQ(tk2_v1_game_load_timer_capacity(counts, caps, &capacity), 1);
    EXPECT_EQ(caps[5], 103);
    EXPECT_EQ(caps[10], 200);
    EXPECT_EQ(caps[0], 0);
}

TEST(Tk2NewGameWorld, ColdWeather) {
    Fixture f;
    struct Case {
        const char *name;
        int start_hour, hour;
    } cases[] = {
        {"start hour 30 is used as 23", 30, 23}, {"start hour 6", 6, 6}, {"no start hour", -1, 0}};
    for (const Case &c : cases) {
        Graphics g(c.start_hour);
        World w(f.w, &g.l);
        // This comes first because cold weather puts a timer in the queue. The fixture's one
        // creature gives 1 + 75 = 76 places, so the total is 50 + 76 + 60 + 50 = 236.
        ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
        EXPECT_EQ(w->timer_capacity, 50 + (1 + 75) + 60 + 50) << c.name;
        EXPECT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 0) << "only once";
        ASSERT_EQ(tk2_v1_game_load_owner_materialize_cold_weather(w.get()), 1) << c.name;
        EXPECT_EQ(w->weather.hour_offset, c.hour * 1365) << c.name;
        EXPECT_EQ(w->weather_on, 1);
        EXPECT_EQ(w->weather.row, 3);
        EXPECT_EQ(w->weather.step_scale, 1);
        EXPECT_EQ(w->last_transition.wave_kind, 3);
        EXPECT_NE(w->drop_seed, 0u);
        std::vector<Tk2Timer> timers = drain(&w->queue);
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].type, TK2_WEATHER_TIMER_TYPE);
        EXPECT_LT(tk2_timer_tick(timers[0]), 500u);
        // The queue has just been drained, so this refusal does not come from a lack of room.
        EXPECT_EQ(tk2_v1_game_load_owner_materialize_cold_weather(w.get()), 0) << "only once";
    }

    // A queue that refuses the timer leaves the world as it was.
    Graphics g(3);
    World w(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
    // Without room for its timer the step fails as a whole: the drop seed is still 0 and the
    // weather still off, so nothing of the attempt remains.
    w->queue.capacity = 0;
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_cold_weather(w.get()), 0);
    EXPECT_EQ(w->weather_on, 0);
    EXPECT_EQ(w->drop_seed, 0u);
    EXPECT_EQ(w->weather.forced_storm, 0u);
    EXPECT_EQ(w->queue.count, 0);
}

TEST(Tk2NewGameWorld, CreatureSlotsAfterColdWeather) {
    Fixture f;
    Graphics g(0);
    World w(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_capacity(w.get()), 1);
    EXPECT_EQ(w->caii_creatures, 1);
    EXPECT_EQ(w->caii_capacity, 1);
    EXPECT_NE(w->caii_capacity_check, 0u);
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_capacity(w.get()), 0) << "only once";

    // Storage before cold weather fails and leaves the world unchanged.
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_storage(w.get()), 0);
    EXPECT_EQ(w->caii_slots.valid, 0);
    EXPECT_EQ(w->drop_ready, 1);
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_cold_weather(w.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_storage(w.get()), 1);
    EXPECT_EQ(w->caii_slots.capacity, 1);
    EXPECT_EQ(w->caii_slots.in_use, 0);
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_storage(w.get()), 0) << "only once";

    // A creature whose type has no AI row refuses the capacity step.
    Fixture unmapped;
    // Database 4 starts at link 4 << 10, so this is the fixture's creature, and its type changes
    // from 7 to 9. It has to happen before World u is built, since World takes the writer's bytes
    // in its constructor.
    unmapped.w.record_words((uint16_t)(4 << 10))[2] = 9;  // [0] is the link word
    World u(unmapped.w, &g.l);
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_capacity(u.get()), 0);
    EXPECT_EQ(u->caii_capacity_done, 0);
    EXPECT_EQ(u->ai_source.valid, 0);
}

TEST(Tk2NewGameWorld, TickGenerators) {
    Fixture f;
    Graphics g(0);
    World w(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
    Tk2TickGeneratorResult r;
    ASSERT_EQ(tk2_v1_game_load_world_owner_process_actuator_tick_generators(w.get(), &r), 1);
    // Type 52 has flag bit 2 clear and is the disabled one; the other three are enabled. Of these,
    // the word 51 is below 128 and gets no timer, which leaves 286 on map 0 and 55 + 128 = 183 on
    // map 1 as the two queued.
    EXPECT_EQ(r.found, 4);
    EXPECT_EQ(r.disabled, 1);
    EXPECT_EQ(r.enabled, 3);
    EXPECT_EQ(r.queued, 2);
    EXPECT_EQ(w->current_map, 1);
    struct Case {
        const char *name;
        uint16_t link;
        uint8_t flags;
    } cases[] = {
        {"enabled with a timer", f.every_other, 0x05},
        {"type word below 128: enabled, no timer", f.plain_type, 0x05},
        {"bit 2 clear: bits 0 and 2 cleared", f.switched_off, 0x02},
        {"not a generator", f.not_a_generator, 0x04},
    };
    // Enabling sets bit 0, so 0x04 becomes 0x05. Disabling clears bits 0 and 2 and keeps bit 1, so
    // 0x03 becomes 0x02.
    for (const Case &c : cases) EXPECT_EQ(flags_byte(w.get(), c.link), c.flags) << c.name;
    std::vector<Tk2Timer> timers = drain(&w->queue);
    ASSERT_EQ(timers.size(), 2u);
    for (const Tk2Timer &t : timers) {
        EXPECT_EQ(tk2_timer_tick(t), 0u);
        EXPECT_EQ(t.type, TK2_TICK_GENERATOR_TIMER_TYPE);
    }
    // The later map's generator first: at one tick the order does not look at the map.
    int maps = tk2_timer_map(timers[0]) + tk2_timer_map(timers[1]);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(tk2_v1_game_load_world_owner_process_actuator_tick_generators(w.get(), &r), 0)
        << "only once";

    // A queue that refuses a timer undoes every flag change.
    World full(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(full.get()), 1);
    // Two timers are due and only one fits. The step has to restore the flags and take the first
    // timer out again, or a later try would start from half-changed records.
    full->queue.capacity = 1;
    EXPECT_EQ(tk2_v1_game_load_world_owner_process_actuator_tick_generators(full.get(), &r), 0);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(flags_byte(full.get(), f.switched_off), 0x03);
    EXPECT_EQ(flags_byte(full.get(), f.every_other), 0x04);
    EXPECT_EQ(full->generators_done, 0);
    EXPECT_EQ(full->queue.count, 0);
}

TEST(Tk2NewGameWorld, WeatherTimers) {
    Fixture f;
    Graphics g(0);
    World w(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_cold_weather(w.get()), 1);
    drain(&w->queue);

    Tk2Timer weather{};
    weather.type = TK2_WEATHER_TIMER_TYPE;
    struct Case {
        const char *name;
        uint8_t actor;
        uint32_t map;
        int queued;
    } cases[] = {{"a type with a high byte is ignored", 1, 0, 0},
                 {"another map", 0, 2, 0},
                 {"the weather timer", 0, 0, 1}};
    // The accepted case has to stay last: the queue is not drained between cases, so a case after
    // it would still count its timer.
    for (const Case &c : cases) {
        Tk2Timer t = weather;
        t.actor = c.actor;
        // The map sits in the top byte: 2 << 24 is map 2 at tick 0, while the world is on map 0.
        t.due_map = c.map << 24;
        const uint8_t steps = w->weather.step_count;
        Tk2WeatherDispatchResult r;
        EXPECT_EQ(tk2_v1_game_load_owner_dispatch_weather(w.get(), &t, &r), c.queued) << c.name;
        EXPECT_EQ(r.ran, c.queued) << c.name;
        EXPECT_EQ(w->weather.step_count, steps + c.queued) << c.name;
        EXPECT_EQ(w->queue.count, c.queued) << c.name;
    }

    // At the end of a wave the step starts the next one and clears the flag.
    Tk2WeatherPattern p{};
    // With the count at 31 this step ends the wave: the count returns to 0 and the new wave's
    // duration sets when the next timer is due.
    p.step_count = 31;
    p.step_scale = 1;
    uint32_t seed = 5;
    uint8_t flag = 9;
    Tk2WeatherStepReport step;
    Tk2WeatherTransitionReport next;
    drain(&w->queue);
    EXPECT_EQ(tk2_v1_game_load_step_weather(&p, &seed, &w->queue, &flag, &step, &next), 1);
    EXPECT_EQ(step.wave_over, 1);
    EXPECT_EQ(next.new_wave, 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(p.step_count, 0);
    std::vector<Tk2Timer> timers = drain(&w->queue);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(tk2_timer_tick(timers[0]), (uint32_t)next.duration);
    p.pattern = 5;
    EXPECT_EQ(tk2_v1_game_load_step_weather(&p, &seed, &w->queue, &flag, &step, &next), 0);
    EXPECT_EQ(tk2_v1_game_load_queue_weather_timer(&w->queue, -1), 0);
}

TEST(Tk2NewGameWorld, ResetAndGameInterface) {
    Fixture f;
    Graphics g(0);
    World w(f.w, &g.l);
    ASSERT_EQ(tk2_v1_game_load_owner_prepare_timer_capacity(w.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_new_dungeon_reset(w.get()), 0) << "not a new game";
    w->new_game = 1;
    w->new_game_seed = 0x94C00E75u;  // its check value comes out 0
    // A check of 0 is refused, so a reset that passed has a non-zero check. reset_done stays 0,
    // which lets the same world try again with another seed.
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_new_dungeon_reset(w.get()), 0);
    EXPECT_EQ(w->reset_done, 0);
    w->new_game_seed = 1234;
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_new_dungeon_reset(w.get()), 1);
    EXPECT_EQ(w->leader_hand, 0xFFFF);
    EXPECT_NE(w->reset_check, 0u);

    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w.get()), 0)
        << "not prepared";
    // Set by hand in place of a full preparation. The interface is made only for a prepared world
    // in which no champion is chosen yet, so each condition is refused on its own first.
    w->valid = 1;
    w->chosen = 1;
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w.get()), 0)
        << "a champion chosen";
    w->chosen = 0;
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w.get()), 1);
    EXPECT_EQ(w->game_ui.body.valid, 1);
    EXPECT_EQ(w->game_ui.body.selection.selected_tree, 5);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w.get()), 0)
        << "only once";
}

/*
 * Runs the tick-driven mechanisms of a dungeon (doors, pits, trick walls, relays, counters,
 * shooters, weather) and checks the state each leaves behind. A small hand-written dungeon, or the
 * synthetic edition's game, is bound to the global runtime. A test then queues a timer and runs
 * ticks, or calls a timer handler directly when its answer matters. Results are read from the
 * square's tile, the records, the timers still queued and the runtime's counters. Because the
 * runtime and the creature AI table are global, the fixtures reset them when they go out of scope,
 * and a test must not keep two bound games alive at once.
 */
#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "support/tk2_runtime_world_check.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/timers/tk2_v1_runtime_party_timers.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/rules/tk2_v1_weather.h"

#include "support/allocation_hooks.h"

namespace {

// Map 0 of 8 x 8, floors inside. The party at (3, 4) facing north; a door
// at (3, 3) ahead of it; a wall at (3, 1) west side of which carries
// actuators; a trick wall at (5, 5); a pit at (1, 6).
constexpr int kDoorX = 3, kDoorY = 3, kPartyX = 3, kPartyY = 4;
constexpr int kWallX = 3, kWallY = 1, kTrickX = 5, kTrickY = 5, kPitX = 1, kPitY = 6;

// Owns a one-map dungeon and the boot profile that ties it to g_tk2_runtime. The profile holds
// pointers into this object (the dungeon and `position`), so the object can't be copied, and a
// test moves the party just by writing to `position`.
struct Game {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{kPartyX, kPartyY, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    // The door's thing link, as the writer returned it. Door step timers carry it in word_b, and
    // the button release timer carries it in word_a.
    uint16_t door = 0;

    // `door_state` 0-5, `door_flags` the record's word; `extra` adds records
    // before the dungeon is written.
    explicit Game(int door_state = 4, uint16_t door_flags = 0,
                  void (*extra)(gktest::Tk2DungeonWriter &, Game &) = nullptr,
                  gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain) {
        // Squares 1 to 6 both ways become floor first, and the special squares then overwrite some
        // of them. The outermost ring isn't set here; tests put wall actuators there, at (0, 2)
        // and (0, 3).
        w.add_map({.width = 8, .height = 8});
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(0, kDoorX, kDoorY, gktest::kTk2Door, (uint8_t)door_state);
        w.set_square(0, kWallX, kWallY, gktest::kTk2Wall);
        w.set_square(0, kTrickX, kTrickY, gktest::kTk2TrickWall);
        w.set_square(0, kPitX, kPitY, gktest::kTk2Pit);
        w.set_party(kPartyX, kPartyY, 0);
        door = w.place(w.add_record(0, {door_flags}), 0, kDoorX, kDoorY);
        // `extra` is a plain function pointer, so lambdas passed here can't capture; tests hand
        // them values through static variables. It runs once `door` is known but before the bytes
        // are made, so its records become part of the dungeon. `loaded` is still null at that
        // point.
        if (extra) extra(w, *this);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(layout));
        profile.edition = 0;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        // The result is kept in `bound` instead of being asserted, because a fatal gtest assertion
        // can't be used in a constructor. Every test that builds a Game therefore asserts `bound`
        // before going on.
        bound = tk2_v1_runtime_bind_boot_profile(&profile) == 1;
        profile.committed = 1;
        g_tk2_runtime.control.party_ready = 1;
        // The record pools are filled from the loaded dungeon, which gives the runtime a second
        // copy of the records beside the image. The shooter test compares the two copies.
        bound = bound && tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, d()) == 1;
    }
    // The body of a destructor runs before the members are destroyed, so the global runtime is
    // reset while the dungeon, profile and position it was bound to still exist.
    ~Game() { tk2_v1_runtime_init(nullptr); }
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;
    bool bound = false;

    Tk2Dungeon *d() const { return loaded->get(); }
    int tile(int x, int y) const { return tk2_v1_dungeon_get_tile_raw(d(), 0, x, y); }
    // The state is the low three bits of the tile: 0 is open, 4 closed, 5 destroyed, and 1 to 3
    // lie between open and closed.
    int door_state() const { return tile(kDoorX, kDoorY) & 7; }
    // Reads the word two bytes into the door's record, which is where the `door_flags` given to
    // the constructor ends up.
    uint16_t door_flags() const {
        return tk2_v1_dungeon_read_record_u16(d(), tk2_v1_dungeon_get_thing_record(d(), door, nullptr, nullptr, nullptr) + 2);
    }
    // The due tick takes the low 24 bits of due_map and the map the top 8, so on map 0 due_map
    // equals the due tick, and tests compare the two directly. The square is packed x low, y high:
    // (3, 3) gives word_a 0x0303.
    static Tk2Timer timer(uint32_t due, int type, int x, int y, uint16_t b = 0, int map = 0) {
        Tk2Timer t{};
        t.due_map = due | (uint32_t)map << 24;
        t.type = (uint8_t)type;
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = b;
        return t;
    }
    // Type 4 asks whatever is on the square to act. The high byte of word_b is the action (0 set,
    // 1 clear, 2 toggle) and the low byte the cell, so a toggle at cell 0 is 0x0200.
    static Tk2Timer actuate(uint32_t due, int x, int y, int action, int cell = 0) {
        return timer(due, 4, x, y, (uint16_t)(action << 8 | cell));
    }
    // ASSERT_EQ needs a void function, and on failure it leaves just this method; the calling test
    // records the failure but runs on.
    void queue(const Tk2Timer &t) { ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0); }
    // The door state after each of `n` ticks.
    std::vector<int> door_states(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            tk2_v1_runtime_tick(nullptr);
            out.push_back(door_state());
        }
        return out;
    }
    // Drains a copy of the queue, so looking at it leaves the live timers in place and can be
    // repeated. The limit 0xFFFFFF is the largest tick the 24-bit due field can hold, so far-off
    // timers come out too.
    std::vector<Tk2Timer> queued() const {
        std::vector<Tk2Timer> out;
        Tk2TimerQueue copy = g_tk2_runtime.timers;
        Tk2Timer t{};
        uint16_t word = 0;
        while (tk2_v1_source_timer_pop_due(&copy, 0xFFFFFF, &t, &word) == 0) out.push_back(t);
        return out;
    }
};

// Creature type 1 on base AI row 0, whose AI flags lack bit 5: no door or
// wall closes on it. Type 2 on row 50, defined by the graphics data with
// bit 5 set: they may.
constexpr int kBlockingType = 1, kPassableType = 2;
// Builds graphics data with two creature types and loads the global AI table from it. `bytes` is a
// member so that the buffer lives as long as the loader set up on it. Declare it before any Game
// that relies on the table, so that it is destroyed after that Game.
struct CreatureTypes {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    bool ok = false;
    CreatureTypes() {
        gktest::Tk2GraphicsWriter g;
        // The word at (15, type, 5) names the AI row of a creature type, and the one at (25, row,
        // 0) holds that row's flags. So type 2 leads to row 50, whose flags 0x20 have bit 5 set.
        g.add_word(15, kBlockingType, 5, 0);
        g.add_word(15, kPassableType, 5, 50);
        g.add_word(25, 50, 0, 0x20);
        g.add_word(25, 50, 4, 1);
        bytes = g.bytes();
        ok = tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()) == 0 &&
             tk2_v1_creature_load_ai_table_from_gdat(&loader) == 256;
    }
    ~CreatureTypes() {
        tk2_v1_asset_loader_free(&loader);
        // The table isn't owned by this object, so without the reset the two types would still be
        // defined for the tests that follow.
        tk2_v1_creature_reset_ai_table();
    }
};

}  // namespace

TEST(Tk2RuntimeMechanisms, FrontDoorRunsOneStateATick) {
    Game g(4);
    ASSERT_TRUE(g.bound);
    // The door starts closed at 4 and opens by one state a tick: 3, 2, 1, 0. The two further ticks
    // show that it rests there, with the moving flag cleared and no step timer left behind.
    ASSERT_EQ(tk2_v1_runtime_door_action(0, kDoorX, kDoorY, 0, 0), 0);
    EXPECT_EQ(g.door_states(6), (std::vector<int>{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(g.door_flags() & TK2_DOOR_FLAG_MOVING, 0);
    EXPECT_TRUE(g.queued().empty());
    // Back again, with the party stepped aside.
    g.position.x = 1;
    ASSERT_EQ(tk2_v1_runtime_door_action(0, kDoorX, kDoorY, 0, 0), 0);
    EXPECT_EQ(g.door_states(5), (std::vector<int>{1, 2, 3, 4, 4}));
    // Four steps to open and four to close make 8; ticks on which the door rests aren't counted.
    EXPECT_EQ(g_tk2_runtime.door_steps, 8);
}

// Covers what an actuation does to the door's flags and whether it starts a step timer. The
// handler is called directly and no tick runs, so the door's state must still be the one it began
// with.
TEST(Tk2RuntimeMechanisms, DoorActuations) {
    struct Case {
        const char *name;
        int state;
        uint16_t flags;
        int action;
        uint16_t flags_after;
        // The actor byte expected in the queued step: 0 when the door heads for open, 1 when it
        // heads for closed. A door already moving has its step timer under way, so an actuation
        // just changes the direction flag and queues nothing; a second timer would move it twice a
        // tick.
        int step_actor;  // -1: no step queued
    };
    // The direction is held in TO_OPEN alone: MOVING with it heads for 0, MOVING without it heads
    // for 4. Starting to move also drops STEPPED, as the toggle from a resting 2 shows.
    const uint16_t moving = TK2_DOOR_FLAG_MOVING, to_open = TK2_DOOR_FLAG_TO_OPEN, stepped = TK2_DOOR_FLAG_STEPPED;
    const Case cases[] = {
        {"set on an open door changes nothing", 0, 0, 0, 0, -1},
        {"clear on a closed door changes nothing", 4, 0, 1, 0, -1},
        {"toggle on a door resting at 2 heads for 4", 2, stepped, 2, moving, 1},
        {"set on a door resting at 2 heads for 0", 2, 0, 0, moving | to_open, 0},
        {"clear on an open door closes it", 0, to_open, 1, moving, 1},
        {"set on a closed door opens it", 4, 0, 0, moving | to_open, 0},
        {"toggle while moving turns it round", 2, moving, 2, moving | to_open, -1},
        {"clear while moving heads for 4", 2, moving | to_open, 1, moving, -1},
        {"a destroyed door stays", 5, 0, 2, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.state, c.flags);
        ASSERT_TRUE(g.bound);
        const Tk2Timer t = Game::actuate(7, kDoorX, kDoorY, c.action);
        EXPECT_EQ(tk2_runtime_actuate_door_mecha_timer(&g_tk2_runtime, &t, 5, nullptr), 1);
        EXPECT_EQ(g.door_flags(), c.flags_after);
        EXPECT_EQ(g.door_state(), c.state);
        const std::vector<Tk2Timer> q = g.queued();
        if (c.step_actor < 0) {
            EXPECT_TRUE(q.empty());
        } else {
            ASSERT_EQ(q.size(), 1u);
            EXPECT_EQ(q[0].type, 1);
            EXPECT_EQ(q[0].actor, c.step_actor);
            // The step falls due at 7, the due tick of the actuation itself, so a door can take
            // its first step on the very tick it is told to move.
            EXPECT_EQ(q[0].due_map, 7u);
            EXPECT_EQ(q[0].word_a, t.word_a);
            EXPECT_EQ(q[0].word_b, g.door);
        }
    }
}

// The handler answers 1, so the timer counts as dealt with and isn't offered again, yet the door
// keeps its flags and no step is queued. The refusal shows up in door_failures.
TEST(Tk2RuntimeMechanisms, DoorWithACreatureInItsChainDoesNothing) {
    Game g(4, 0, [](gktest::Tk2DungeonWriter &w, Game &) {
        w.place(w.add_record_bytes(4, {0xFE, 0xFF, kBlockingType, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, kDoorX,
                kDoorY);
    });
    ASSERT_TRUE(g.bound);
    const Tk2Timer t = Game::actuate(1, kDoorX, kDoorY, 0);
    EXPECT_EQ(tk2_runtime_actuate_door_mecha_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
    EXPECT_EQ(g.door_flags(), 0);
    EXPECT_TRUE(g.queued().empty());
    EXPECT_EQ(g_tk2_runtime.mechanisms.door_failures, 1);
}

TEST(Tk2RuntimeMechanisms, DoorSpringsBackFromWhatStandsInIt) {
    {
        SCOPED_TRACE("the party: back to open, again two ticks later, closing once it left");
        // MOVING without TO_OPEN at state 2 is a door half way through closing. The step queued by
        // hand for tick 1 stands in for the one an actuation would have started.
        Game g(2, TK2_DOOR_FLAG_MOVING);
        ASSERT_TRUE(g.bound);
        g.position.x = kDoorX;
        g.position.y = kDoorY;
        const uint16_t health = g_tk2_runtime.party.champions[0].health;
        g.queue(Game::timer(1, 1, kDoorX, kDoorY, g.door));
        // With the party underneath, the door goes from 2 straight to 0, not back by one state. It
        // stays MOVING, and its next try is due at 3, two ticks after this one.
        EXPECT_EQ(g.door_states(1), (std::vector<int>{0}));
        EXPECT_EQ(g.door_flags(), TK2_DOOR_FLAG_MOVING | TK2_DOOR_FLAG_STEPPED);
        // The profile has no graphics data here, so the door has no damage value to deal and
        // health must stay as it was. The wounding case has its own test.
        EXPECT_EQ(g_tk2_runtime.party.champions[0].health, health);
        ASSERT_EQ(g.queued().size(), 1u);
        EXPECT_EQ(g.queued()[0].due_map, 3u);
        g.position.y = kPartyY;
        // The retry is due at 3, so tick 2 still shows 0. Ticks 3 to 6 then bring 1, 2, 3 and 4.
        EXPECT_EQ(g.door_states(5), (std::vector<int>{0, 1, 2, 3, 4}));
    }
    CreatureTypes types;
    ASSERT_TRUE(types.ok);
    for (bool passable : {false, true}) {
        SCOPED_TRACE(passable ? "a creature the door may close on" : "a creature in the way: one state back");
        // Static because the lambda below can't capture; it is set again on each pass, before the
        // Game is built.
        static int s_type;
        s_type = passable ? kPassableType : kBlockingType;
        Game g(2, TK2_DOOR_FLAG_MOVING, [](gktest::Tk2DungeonWriter &w, Game &) {
            w.place(w.add_record_bytes(4, {0xFE, 0xFF, (uint8_t)s_type, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, kDoorX,
                    kDoorY);
        });
        ASSERT_TRUE(g.bound);
        g.queue(Game::timer(1, 1, kDoorX, kDoorY, g.door));
        // From state 2, a creature without AI bit 5 pushes the door back to 1 and the next try
        // waits until tick 3. With bit 5 the door carries on to 3 and its next step is due on tick
        // 2 as usual.
        EXPECT_EQ(g.door_states(1), (std::vector<int>{passable ? 3 : 1}));
        ASSERT_EQ(g.queued().size(), 1u);
        EXPECT_EQ(g.queued()[0].due_map, passable ? 2u : 3u);
    }
}

// The door of type 3 deals 12 (graphics data 14, 3, 15); two champions
// stand in it while it closes from state 2.
TEST(Tk2RuntimeMechanisms, DoorClosingOntoThePartyWoundsTheChampionsHit) {
    gktest::Tk2GraphicsWriter gw;
    gw.add_word(14, 3, 15, 12);
    const std::vector<uint8_t> bytes = gw.bytes();
    for (bool cry_known : {true, false}) {
        SCOPED_TRACE(cry_known ? "each champion hit cries out later" : "a cry the sound entries lack is not heard");
        // The loader is made outside the inner block and freed after it, so the Game whose profile
        // points at it is gone first.
        Tk2GdatLoader loader{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
        {
            Game g(2, TK2_DOOR_FLAG_MOVING);
            ASSERT_TRUE(g.bound);
            g.profile.graphics = &loader;
            // Marks map 0's first door type as present and sets it to 3, which is what leads the
            // runtime to the damage word stored under (14, 3, 15).
            g.d()->door_a_present[0] = 1;
            g.d()->door_a[0] = 3;
            g.position.x = kDoorX;
            g.position.y = kDoorY;
            Tk2Runtime &rt = g_tk2_runtime;
            rt.party.champion_count = 2;
            // Health of 50 leaves room for a wound without killing, and different cells put the
            // two champions at different places on the square.
            for (int i = 0; i < 2; ++i) {
                rt.party.champions[i].health = 50;
                rt.party.champions[i].cell = (uint8_t)i;
            }
            tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
            if (cry_known) {
                rt.sound.entries[0] = Tk2SoundQueueEntry{0, 22, 138, 0xFE, 0, 0};
                rt.sound.entry_count = 1;
            }
            rt.sound_bound = 1;
            // The damage draws on random numbers; a fixed seed makes both passes of the loop start
            // alike.
            rt.random_seed = 5;
            g.queue(Game::timer(1, 1, kDoorX, kDoorY, g.door));
            EXPECT_EQ(g.door_states(1), (std::vector<int>{0}));
            // The wounds came off the health at the tick's end.
            int hurt = 0;
            for (int i = 0; i < 2; ++i) {
                const Tk2Champion &c = rt.party.champions[i];
                // A wound is first gathered in pending_damage and taken off the health at the end
                // of the same tick, so after a full tick nothing may be left pending.
                EXPECT_EQ((int)c.pending_damage, 0);
                if (c.health < 50) {
                    ++hurt;
                    EXPECT_TRUE(c.flags & 0x0800);
                }
            }
            // One or both champions may be hit, so the count of cries below is compared with
            // `hurt` and not with a fixed number.
            EXPECT_GE(hurt, 1);
            EXPECT_EQ(rt.mechanisms.door_wounds, 1);
            // A door that wounds also springs back to 0, but it is counted under door_wounds
            // alone; door_bounces stays for doors that turn back without hurting anyone.
            EXPECT_EQ(rt.mechanisms.door_bounces, 0);
            // The step two ticks later, and a timer for each cry that waits.
            int steps = 0, cries = 0;
            for (const Tk2Timer &t : g.queued()) {
                if (t.type == 1) {
                    ++steps;
                    EXPECT_EQ(t.due_map, 3u);
                }
                if (t.type == 21) ++cries;
            }
            EXPECT_EQ(steps, 1);
            EXPECT_EQ(cries, cry_known ? hurt : 0);
            // The party steps out; each cry is offered when its timer comes,
            // and its slot freed.
            g.position.y = kPartyY;
            for (int i = 0; i < 200; ++i) tk2_v1_runtime_tick(nullptr);
            // The party left before the step due at tick 3, so the door closes fully and the count
            // of wounds stays at 1.
            EXPECT_EQ(g.door_state(), 4);
            EXPECT_EQ(rt.mechanisms.door_wounds, 1);
            for (const Tk2SoundDeferred &slot : rt.sound.deferred) EXPECT_EQ((int)slot.used, 0);
        }
        tk2_v1_asset_loader_free(&loader);
    }
}

// A step that doesn't end the movement needs room for its successor. When the queue is full the
// handler must answer -1 and leave state and flags as they were; a door moved without a next timer
// would stay stuck half way, still marked as moving.
TEST(Tk2RuntimeMechanisms, RefusedStepIsTriedAgainNextTick) {
    Game g(4, TK2_DOOR_FLAG_MOVING | TK2_DOOR_FLAG_TO_OPEN);
    ASSERT_TRUE(g.bound);
    // A full queue of far timers.
    for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) g.queue(Game::timer(5000, 21, 1, 1));
    const Tk2Timer step = Game::timer(1, 1, kDoorX, kDoorY, g.door);
    Tk2TimerRunRecord run{};
    EXPECT_EQ(tk2_runtime_door_step_timer(&g_tk2_runtime, &step, 0, &run), -1);
    EXPECT_EQ(g.door_state(), 4);
    EXPECT_EQ(g.door_flags(), TK2_DOOR_FLAG_MOVING | TK2_DOOR_FLAG_TO_OPEN);
    // Once there is room the step runs and the door arrives.
    tk2_v1_source_timer_queue_init(&g_tk2_runtime.timers);
    // The very same step now goes through, which shows that the refused call left nothing half
    // done: 4 goes to 3, 2, 1, 0 and the moving flag is cleared.
    g.queue(step);
    EXPECT_EQ(g.door_states(5), (std::vector<int>{3, 2, 1, 0, 0}));
    EXPECT_EQ(g.door_flags() & TK2_DOOR_FLAG_MOVING, 0);
}

TEST(Tk2RuntimeMechanisms, WeatherWithoutEntryWaitsAnHourAndLetsTheTickRun) {
    Game g(4);
    ASSERT_TRUE(g.bound);
    g_tk2_runtime.weather_chain_started = 1;
    // With -1 there is no pattern to step. The handler must still deal with its timer, since a
    // refusal could hold back the timers due after it on the same tick.
    g_tk2_runtime.weather_pattern_number = -1;
    g.queue(Game::timer(1, 84, 0, 0));
    g.queue(Game::timer(1, 2, kDoorX, kDoorY));  // after the weather at the same tick
    tk2_v1_runtime_tick(nullptr);
    // State 5 comes from the type 2 timer, proof that the tick went on past the weather timer.
    EXPECT_EQ(g.door_state(), 5);
    const std::vector<Tk2Timer> q = g.queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].type, 84);
    EXPECT_EQ(q[0].due_map, 1u + TK2_WEATHER_RETRY_TICKS);
    // The timer waiting in the queue was put there by the weather handler for a later tick, so it
    // doesn't count as one handed back for another try.
    EXPECT_EQ(g_tk2_runtime.timer_run.requeued, 0);
}

TEST(Tk2RuntimeMechanisms, WeatherStepKeepsTheStateIntensityInHundredths) {
    Game g(4);
    ASSERT_TRUE(g.bound);
    g_tk2_runtime.weather_chain_started = 1;
    g_tk2_runtime.weather_pattern_number = 1;
    // The starting intensity is 200 less the table entry this step adds, so the sum is 200
    // whatever the table holds. The pattern keeps that raw value, while the weather state gets the
    // scaled one, 78.
    Tk2WeatherPattern &p = g_tk2_runtime.weather_pattern;
    p.pattern = 1;
    p.row = 0;
    p.step_scale = 1;
    p.step_count = 1;
    p.variation = 4;
    // The step lands on 200.
    p.intensity = (int16_t)(200 - tk2_v1_update_weather_pattern[2]);
    const Tk2Timer t = Game::timer(1, 84, 0, 0);
    EXPECT_EQ(tk2_runtime_update_weather_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
    EXPECT_EQ(g_tk2_runtime.weather_pattern.intensity, 200);
    EXPECT_EQ(g_tk2_runtime.weather.intensity, 78);
    ASSERT_EQ(g.queued().size(), 1u);
    EXPECT_EQ(g.queued()[0].type, 84);
    EXPECT_GE(g.queued()[0].due_map, 50u);
    // Once the chain is marked as not started, the same timer is answered with 0.
    g_tk2_runtime.weather_chain_started = 0;
    EXPECT_EQ(tk2_runtime_update_weather_timer(&g_tk2_runtime, &t, 0, nullptr), 0);
}

TEST(Tk2RuntimeMechanisms, TrickWallWaitsWhileThePartyStandsInIt) {
    Game g(4);
    ASSERT_TRUE(g.bound);
    // Bit 2 of a trick wall's tile means open, so adding 4 opens it without going through a timer.
    tk2_v1_dungeon_set_tile_raw(g.d(), 0, kTrickX, kTrickY, g.tile(kTrickX, kTrickY) | 4);  // open
    g.position.x = kTrickX;
    g.position.y = kTrickY;
    g.queue(Game::actuate(1, kTrickX, kTrickY, 1));
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g.tile(kTrickX, kTrickY) & 4, 4);
    ASSERT_EQ(g.queued().size(), 1u);
    // The clear at tick 1 finds the party inside, leaves the wall open and comes back for tick 2.
    // Once the party has moved away, that same timer closes the wall and isn't queued again.
    EXPECT_EQ(g.queued()[0].due_map, 2u);
    g.position.x = kPartyX;
    g.position.y = kPartyY;
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g.tile(kTrickX, kTrickY) & 4, 0);
    EXPECT_TRUE(g.queued().empty());
    g.queue(Game::actuate(3, kTrickX, kTrickY, 2));
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g.tile(kTrickX, kTrickY) & 4, 4);
}

TEST(Tk2RuntimeMechanisms, PitOpensOnlyOnAnEmptySquareInEveryLayout) {
    for (gktest::Tk2DungeonLayout layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::BigEndian}) {
        // Read by the captureless lambda that adds the item; it has to be set before each Game is
        // built.
        static bool s_item;
        for (bool item : {false, true}) {
            SCOPED_TRACE(item ? "an item on the pit" : "an empty pit");
            s_item = item;
            Game g(4, 0,
                   [](gktest::Tk2DungeonWriter &w, Game &) {
                       if (s_item) w.place(w.add_record(5, {1}), 0, kPitX, kPitY);
                   },
                   layout);
            ASSERT_TRUE(g.bound);
            const Tk2Timer open = Game::actuate(1, kPitX, kPitY, 0);
            // Bit 3 of the pit's tile means open. A set on a pit with an item on it is answered
            // with 0 and the bit stays clear; on an empty pit the answer is 1 and the bit is set.
            EXPECT_EQ(tk2_runtime_actuate_pitfall_timer(&g_tk2_runtime, &open, 0, nullptr), item ? 0 : 1);
            EXPECT_EQ(g.tile(kPitX, kPitY) & 8, item ? 0 : 8);
            // The pit is opened by hand so that the clear has something to undo even when the item
            // kept the set from working. Closing doesn't ask whether the square is empty.
            tk2_v1_dungeon_set_tile_raw(g.d(), 0, kPitX, kPitY, g.tile(kPitX, kPitY) | 8);
            const Tk2Timer close = Game::actuate(1, kPitX, kPitY, 1);
            EXPECT_EQ(tk2_runtime_actuate_pitfall_timer(&g_tk2_runtime, &close, 0, nullptr), 1);
            EXPECT_EQ(g.tile(kPitX, kPitY) & 8, 0);
        }
    }
}

// What keeps a pit or teleporter from opening under a square.
TEST(Tk2RuntimeMechanisms, SquareEmptyForAPitOrTeleporter) {
    struct Case {
        const char *name;
        // The record's kind, which is also bits 10 to 13 of its link: 2 is a text, 4 a creature
        // and 5 an item here. The text is the one that doesn't count as standing on the square.
        int record_db;  // placed on the pit, -1 none
        bool party_on;
        int x, answer;
    };
    const Case cases[] = {
        {"an empty pit", -1, false, kPitX, 1},
        {"a text on it", 2, false, kPitX, 1},
        {"a creature on it", 4, false, kPitX, 0},
        {"an item on it", 5, false, kPitX, 0},
        {"the party on it", -1, true, kPitX, 0},
        {"outside the map", -1, false, 40, 0},
    };
    static int s_db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_db = c.record_db;
        Game g(4, 0, [](gktest::Tk2DungeonWriter &w, Game &) {
            if (s_db >= 0) w.place(w.add_record(s_db, {0xFFFE, 0xFFFE, 0xFF01, 10, 0, 0, 0, 0}), 0, kPitX, kPitY);
        });
        ASSERT_TRUE(g.bound);
        if (c.party_on) {
            g.position.x = kPitX;
            g.position.y = kPitY;
        }
        // Despite the function's name, 1 means that the square is empty and may open, and 0 that
        // something is in the way. A square outside the map also gives 0, so nothing opens there.
        EXPECT_EQ(tk2_runtime_advance_tiles_time_is_noop(&g_tk2_runtime, g.d(), 0, c.x, kPitY), c.answer);
    }
}

TEST(Tk2RuntimeMechanisms, WallRelayOpensTheDoor) {
    Game g(4, 0, [](gktest::Tk2DungeonWriter &w, Game &) {
        // A relay on the wall's south side: data 1, delay 1, to the door.
        const uint16_t target = (uint16_t)(kDoorX << 6 | kDoorY << 11);
        // The first word holds the type, 32, in its low seven bits with the data above it. The
        // target packs x from bit 6 and y from bit 11, so the door at (3, 3) is 3 * 64 + 3 * 2048
        // = 6336.
        w.place(w.add_record(3, {(uint16_t)(32 | 1 << 7), (uint16_t)(1 << 7), target}), 0, kWallX, kWallY, 2);
    });
    ASSERT_TRUE(g.bound);
    g.position.x = 1;
    g.queue(Game::actuate(1, kWallX, kWallY, 0, 2));
    // The relay fires at tick 1 + 2; the door starts on that tick.
    EXPECT_EQ(g.door_states(7), (std::vector<int>{4, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(g_tk2_runtime.mechanisms.wall_successes, 1);
}

TEST(Tk2RuntimeMechanisms, ButtonReleaseAndMissingWorld) {
    Game g(4, 0x0800);  // bit 3 of byte 3: the door's button pressed
    ASSERT_TRUE(g.bound);
    const Tk2Timer t = Game::timer(1, 88, 0, 0);
    Tk2Timer release = t;
    // This timer names the door by its link in word_a, not by a square as most others here do.
    release.word_a = g.door;
    EXPECT_EQ(tk2_runtime_release_door_button_timer(&g_tk2_runtime, &release, 0, nullptr), 1);
    EXPECT_EQ(g.door_flags(), 0);
    const Tk2Timer any = Game::actuate(1, 1, 1, 0);
    // A value-initialised runtime has no dungeon bound. The handlers must cope without touching
    // one, but their answers differ: wall, floor, door, door step and destroy give 1; pit,
    // teleporter, trick wall and button release give 0; weather gives -1.
    Tk2Runtime empty{};
    EXPECT_EQ(tk2_runtime_actuate_wall_mecha_timer(&empty, &any, 0, nullptr), 1);
    EXPECT_EQ(tk2_runtime_actuate_floor_mecha_timer(&empty, &any, 0, nullptr), 1);
    EXPECT_EQ(tk2_runtime_actuate_pitfall_timer(&empty, &any, 0, nullptr), 0);
    EXPECT_EQ(tk2_runtime_actuate_door_mecha_timer(&empty, &any, 0, nullptr), 1);
    EXPECT_EQ(tk2_runtime_teleporter_tile_timer_owner(&empty, &any, 0, nullptr), 0);
    EXPECT_EQ(tk2_runtime_actuate_trickwall_timer(&empty, &any, 0, nullptr), 0);
    EXPECT_EQ(tk2_runtime_door_step_timer(&empty, &any, 0, nullptr), 1);
    EXPECT_EQ(tk2_runtime_destroy_door_timer(&empty, &any, 0, nullptr), 1);
    EXPECT_EQ(tk2_runtime_release_door_button_timer(&empty, &any, 0, nullptr), 0);
    EXPECT_EQ(tk2_runtime_update_weather_timer(&empty, &any, 0, nullptr), -1);
}

// A door's state goes into the tile's low three bits and nothing else of
// the tile changes; the destroy timer writes its state the same way.
TEST(Tk2RuntimeMechanisms, DoorStateWrittenIntoTheTile) {
    Game g(4);
    ASSERT_TRUE(g.bound);
    const int before = g.tile(kDoorX, kDoorY);
    const struct {
        // A state wider than three bits is masked, not refused: 0xF9 & 7 is 1, and the upper bits
        // must not leak into the rest of the tile.
        int state, expected;
    } states[] = {{0, 0}, {3, 3}, {5, 5}, {0xF9, 1}};
    for (const auto &c : states) {
        ASSERT_EQ(tk2_runtime_set_target_door_state(&g_tk2_runtime, 0, kDoorX, kDoorY, c.state), 1) << c.state;
        EXPECT_EQ(g.door_state(), c.expected) << c.state;
        EXPECT_EQ(g.tile(kDoorX, kDoorY) & ~7, before & ~7) << "the rest of the tile kept";
    }
    const struct {
        int map, x, y;
    } outside[] = {{1, kDoorX, kDoorY}, {0, 8, 1}, {0, 1, -1}, {-1, 1, 1}};
    for (const auto &o : outside)
        EXPECT_EQ(tk2_runtime_set_target_door_state(&g_tk2_runtime, o.map, o.x, o.y, 4), 0) << o.map << "," << o.x;
    Tk2Runtime empty{};
    EXPECT_EQ(tk2_runtime_set_target_door_state(&empty, 0, kDoorX, kDoorY, 4), 0);
    EXPECT_EQ(tk2_runtime_set_target_door_state(nullptr, 0, kDoorX, kDoorY, 4), 0);

    const Tk2Timer destroy = Game::timer(1, 16, kDoorX, kDoorY);
    EXPECT_EQ(tk2_runtime_destroy_door_timer(&g_tk2_runtime, &destroy, 0, nullptr), 1);
    EXPECT_EQ(g.door_state(), 5) << "destroyed";
}

// The synthetic edition's entrance door, opened from the start square,
// runs one state a tick; two runs of the same ticks leave the same world.
TEST(Tk2RuntimeMechanisms, SyntheticEntranceDoorOpensTheSameWayTwice) {
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        // Built inside the loop so that the second run starts from a freshly committed game and
        // not from the world the first one left.
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        ASSERT_EQ(tk2_v1_runtime_get_door_state(0, 8, 5), 4);
        ASSERT_EQ(tk2_v1_runtime_door_action(0, 8, 5, 1, 0), 0);
        std::vector<int> states;
        for (int i = 0; i < 6; ++i) {
            tk2_v1_runtime_tick(nullptr);
            states.push_back(tk2_v1_runtime_get_door_state(0, 8, 5));
        }
        EXPECT_EQ(states, (std::vector<int>{3, 2, 1, 0, 0, 0}));
        // The extra ticks let the rest of the world move on, so that a difference between the runs
        // has time to show in the check value.
        for (int i = 0; i < 200; ++i) tk2_v1_runtime_tick(nullptr);
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// The synthetic edition's clock on map 1, off in the new game and switched
// on while the party is on map 0: every 16 ticks the tick generator sends a
// set through the relay, which passes it on 3 ticks later to the counter;
// the counter counts down 3, 2, 1, 0 and at 0 closes the open door, one
// state a tick. Two runs of the same ticks leave the same world.
TEST(Tk2RuntimeMechanisms, SyntheticTickGeneratorsRelayReachesItsCounter) {
    const gktest::Tk2EditionPlaces p;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        // Finds the actuator of the given type on map 1 at (x, clock_y) and returns its data, or
        // -1 if that square has none. Kind 3 in the link marks an actuator; other records on the
        // square are passed over.
        auto data_of = [&](int x, int type) {
            struct Find {
                const Tk2Dungeon *d;
                int type, data;
            } find{g.dungeon(), type, -1};
            tk2_v1_tile_record_walk(
                g.dungeon(), 1, x, p.clock_y,
                [](void *ctx, uint16_t link, uint8_t *r) {
                    Find &f = *static_cast<Find *>(ctx);
                    if (((link >> 10) & 15) != 3 || !r) return 0;
                    const Tk2ActuatorWords a = tk2_v1_actuator_words(f.d, r);
                    if (tk2_actuator_type(a) == f.type) f.data = tk2_actuator_data(a);
                    return 0;
                },
                &find, nullptr);
            return find.data;
        };
        ASSERT_EQ(data_of(p.clock_x, gktest::kTk2ActTickGenerator), 2);
        ASSERT_EQ(data_of(p.relay_x, gktest::kTk2ActRelay), 3);
        ASSERT_EQ(data_of(p.counter_x, gktest::kTk2ActCounter), 3);
        ASSERT_EQ(tk2_v1_runtime_get_door_state(1, p.counted_door_x, p.counted_door_y), 0);
        for (int i = 0; i < 40; ++i) tk2_v1_runtime_tick(nullptr);
        ASSERT_EQ(data_of(p.counter_x, gktest::kTk2ActCounter), 3) << "the clock waits to be switched on";
        // The next tick to run. The timer carries map 1 in its top byte although the party is on
        // map 0, so the chain has to work away from the party.
        const uint32_t start = g_tk2_runtime.tick_count + 1;
        Tk2Timer on{};
        on.due_map = start | 1u << 24;
        on.type = 4;
        on.word_a = (uint16_t)(p.clock_x | p.clock_y << 8);
        on.word_b = (uint16_t)(TK2_ACTION_SET << 8 | 2);
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &on, 0), 0);
        // (tick after the start, counter) at each count; the door's state
        // after each tick from the last count on.
        std::vector<std::pair<uint32_t, int>> counts;
        std::vector<int> door;
        int counted = 3;
        for (int i = 0; i < 80; ++i) {
            tk2_v1_runtime_tick(nullptr);
            const int now = data_of(p.counter_x, gktest::kTk2ActCounter);
            // `counted = now` inside the call both stores the new count and remembers it, so a
            // count is noted just once, on the tick it changes.
            if (now != counted) counts.emplace_back(g_tk2_runtime.tick_count - start, counted = now);
            // Checked on the tick the counter reaches 0 as well, so the first entry shows that the
            // door already takes a step on that tick.
            if (counted == 0 && door.size() < 6)
                door.push_back(tk2_v1_runtime_get_door_state(1, p.counted_door_x, p.counted_door_y));
        }
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_EQ(counts[0].second, 2);
        // The tick of the first count depends on where the start falls in the generator's rhythm,
        // so it isn't fixed here; the later counts are measured from it, 16 and 32 ticks on.
        EXPECT_EQ(counts[1], std::make_pair(counts[0].first + 16, 1));
        EXPECT_EQ(counts[2], std::make_pair(counts[0].first + 32, 0));
        EXPECT_EQ(door, (std::vector<int>{1, 2, 3, 4, 4, 4}));
        EXPECT_EQ(data_of(p.counter_x, gktest::kTk2ActCounter), 0) << "a counter at 0 stays there";
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// A shooter in the west wall at (0, 2) facing east fires onto (1, 2): what
// lies there afterwards, and the timers of its missiles.
TEST(Tk2RuntimeMechanisms, ShootersFireOntoTheSquareInFront) {
    struct Case {
        const char *name;
        int type, data;
        bool item_on_square, full_queue;
        int missiles;
        // A spell is carried as 0xFF80 plus its number, so data 3 gives 0xFF83. A 0 stands for the
        // item placed on the square, whose link isn't known until the dungeon is built.
        std::vector<uint16_t> carried;  // what the missiles carry, in timer order
    };
    const Case cases[] = {
        {"a spell", 8, 3, false, false, 1, {0xFF83}},
        {"two spells", 9, 5, false, false, 2, {0xFF85, 0xFF85}},
        {"the object lying at the shooter's foot", 14, 0, true, false, 1, {0}},
        {"no object to shoot", 14, 0, false, false, 0, {}},
        {"a queue with no room for the missile's timer", 8, 3, false, true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        static const Case *s_case;
        static uint16_t s_item;
        s_case = &c;
        Game g(4, 0, [](gktest::Tk2DungeonWriter &w, Game &) {
            // Type in the low seven bits, data above: a spell shooter with data 3 is 8 + 3 * 128 =
            // 392.
            const uint16_t second = (uint16_t)(s_case->type | s_case->data << 7);
            const uint16_t to = (uint16_t)(60 << 4 | 2 << 12);  // energy 60, a step costs 2
            w.place(w.add_record(3, {second, 0x0000, to}), 0, 0, 2, 1);
            s_item = w.add_record(5, {7});
            if (s_case->item_on_square) w.place(s_item, 0, 0, 2, 1);
            // These two records are placed on no square, so they are free for the shooter to take
            // as missiles. Two are enough for the case that fires twice.
            for (int i = 0; i < 2; ++i) w.add_record(14, {0, 0, 0});
        });
        ASSERT_TRUE(g.bound);
        // Both copies are saved, the dungeon image and the missile pool, so that a shot that fails
        // can be shown to have put back everything it touched.
        const std::vector<uint8_t> before(g.d()->image, g.d()->image + g.d()->size);
        auto missile_records = [] {
            const Tk2RecordPool &p = g_tk2_runtime.pools.pools[14];
            return std::vector<uint8_t>(p.records, p.records + p.count * p.record_size);
        };
        const std::vector<uint8_t> missiles_before = missile_records();
        const Tk2Timer fire = Game::actuate(1, 0, 2, TK2_ACTION_SET, 1);
        if (c.full_queue) {
            for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) g.queue(Game::timer(5000, 21, 1, 1));
            // The handler is called directly here, so no tick moves the clock; it is set to the
            // tick on which the timer is due.
            g_tk2_runtime.tick_count = 1;
            EXPECT_EQ(tk2_runtime_actuate_wall_mecha_timer(&g_tk2_runtime, &fire, 0, nullptr), 0);
        } else {
            g.queue(fire);
            tk2_v1_runtime_tick(nullptr);
        }
        std::vector<Tk2Timer> flights;
        for (const Tk2Timer &t : g.queued())
            if (t.type == 30) flights.push_back(t);
        ASSERT_EQ((int)flights.size(), c.missiles);
        if (c.full_queue) {
            EXPECT_EQ(std::vector<uint8_t>(g.d()->image, g.d()->image + g.d()->size), before);
            EXPECT_EQ(g_tk2_runtime.mechanisms.actuation_failures, 1);
            EXPECT_EQ(missile_records(), missiles_before) << "the missile record is free again";
        }
        std::set<int> cells;
        for (size_t i = 0; i < flights.size(); ++i) {
            const Tk2Timer &t = flights[i];
            EXPECT_EQ(t.due_map, 2u);
            // The flight word packs x, y from bit 5, direction from bit 10 and the cost of a step
            // from bit 12: 1 + 64 + 1024 + 8192 = 9281.
            EXPECT_EQ(t.word_b, (uint16_t)(1 | 2 << 5 | 1 << 10 | 2 << 12)) << "(1, 2) eastwards, each square costing 2";
            // word_a is the missile's link, and its top two bits are the cell the missile starts
            // in.
            cells.insert(t.word_a >> 14);
            // The missile lies on (1, 2) in both copies, with what it carries
            // and its energy.
            const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, t.word_a);
            const uint8_t *i_copy = tk2_v1_dungeon_get_thing_record(g.d(), t.word_a, nullptr, nullptr, nullptr);
            ASSERT_TRUE(r && i_copy);
            const uint16_t carried = tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2);
            // The top two bits are left out of the comparison because they hold a cell and may
            // change when a thing is moved.
            EXPECT_EQ(carried & 0x3FFF, (c.carried[i] ? c.carried[i] : s_item) & 0x3FFF);
            EXPECT_EQ(r[4], 60);
            // The first word of the record is left out of the comparison; what it carries, its
            // energy and the rest must agree in both copies.
            EXPECT_EQ(std::vector<uint8_t>(r + 2, r + 8), std::vector<uint8_t>(i_copy + 2, i_copy + 8));
            std::pair<uint16_t, bool> find{t.word_a, false};
            tk2_v1_tile_record_walk(
                g.d(), 0, 1, 2,
                [](void *ctx, uint16_t link, uint8_t *) {
                    auto &f = *static_cast<std::pair<uint16_t, bool> *>(ctx);
                    if ((link & 0x3FFF) == (f.first & 0x3FFF)) f.second = true;
                    return 0;
                },
                &find, nullptr);
            EXPECT_TRUE(find.second) << "on (1, 2)";
        }
        // Out of the wall backwards: one missile in either cell of the
        // wall's side, two in both.
        if (c.missiles == 2) EXPECT_EQ(cells, (std::set<int>{3, 0}));
        if (c.missiles == 1) EXPECT_TRUE(cells == std::set<int>{3} || cells == std::set<int>{0});
        if (c.item_on_square) {
            const int first = tk2_v1_dungeon_get_first_thing(g.d(), 0, 0, 2);
            // The shot object must be unlinked from the shooter's square. If it stayed there it
            // would lie in two places at once, so the first thing left has to be of kind 3, an
            // actuator.
            EXPECT_EQ((first >> 10) & 15, 3) << "only the shooter is left at its foot";
        }
    }
}

// A tick generator on the wall (3, 1) (type 51, data 2: every 16 ticks)
// sends a clear to the counter on the wall (0, 3), which counts it.
TEST(Tk2RuntimeMechanisms, TickGeneratorReachesItsCounter) {
    // Links of the two records, set by the captureless lambda and used later to read the records
    // back.
    static uint16_t s_generator, s_counter;
    Game g(4, 0, [](gktest::Tk2DungeonWriter &w, Game &) {
        const uint16_t to_counter = (uint16_t)(1 << 4 | 0 << 6 | 3 << 11);  // cell 1 of (0, 3)
        s_generator = w.place(w.add_record(3, {(uint16_t)(51 | 2 << 7), 0x0008, to_counter}), 0, kWallX, kWallY, 2);
        // This counter starts with data 0 and the clears it receives count it up, while the sets
        // in the synthetic edition's chain count theirs down.
        s_counter = w.place(w.add_record(3, {29, 0, 0}), 0, 0, 3, 1);
    });
    ASSERT_TRUE(g.bound);
    g.position.x = 1;
    g.queue(Game::actuate(1, kWallX, kWallY, 0, 2));  // switch it on
    auto counted = [&] {
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(g.d(), s_counter, nullptr, nullptr, nullptr);
        return tk2_actuator_data(tk2_v1_actuator_words(g.d(), r));
    };
    std::vector<int> counts;
    for (int i = 0; i < 50; ++i) {
        tk2_v1_runtime_tick(nullptr);
        // Samples after ticks 16, 32 and 48. The generator fires at 2, 18 and 34, so each sample
        // has one more count than the last.
        if (i % 16 == 15) counts.push_back(counted());
    }
    // Started at tick 1 (due 1 + 1 % 16 = 2), then every 16 ticks.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    const uint8_t *gen = tk2_v1_dungeon_get_thing_record(g.d(), s_generator, nullptr, nullptr, nullptr);
    EXPECT_EQ(tk2_v1_actuator_words(g.d(), gen).flags & 1, 1);  // still running

    // A full queue: the generator's step changes nothing and is declined.
    tk2_v1_source_timer_queue_init(&g_tk2_runtime.timers);
    for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) g.queue(Game::timer(9000, 21, 1, 1));
    const int before = counted();
    Tk2Timer step = Game::timer(60, 86, 0, 0, 8);
    step.word_a = s_generator;
    // The generator needs a slot for its next step. If it sent its clear and then found no room,
    // the clock would stop or the counter would count twice on another try, so it must decline
    // before changing anything.
    EXPECT_EQ(tk2_runtime_tick_generator_timer(&g_tk2_runtime, &step, 0, nullptr), 0);
    EXPECT_EQ(counted(), before);
    EXPECT_EQ(g_tk2_runtime.timers.count, (uint64_t)TK2_TIMER_QUEUE_SLOTS);
}

// A running game's tick takes nothing from the heap with mechanisms at
// work away from the party's map on the synthetic edition: the spell
// shooter of map 2 firing every 24 ticks (its spell flying to strike the
// creature of its row), a light spell's fading chain every 120 and the
// clock of map 1 switched on. (What changes the party's own map still has
// its scene rebuilt, decoding the map's pictures again.) The first rounds
// size the kept copies that put a failed step back.
TEST(Tk2RuntimeMechanisms, MechanismsAtWorkAllocateNothing) {
#ifndef GKTEST_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "counts allocations through the address sanitizer's hooks";
#else
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const gktest::Tk2EditionPlaces places;
    auto queue = [&](int map, uint8_t type, uint16_t a, uint16_t b) {
        Tk2Timer t{};
        // The tick is cut to 24 bits before the map goes into the top byte; a larger tick count
        // would otherwise spill into the map number.
        t.due_map = ((g_tk2_runtime.tick_count + 1) & 0xFFFFFFu) | (uint32_t)map << 24;
        t.type = type;
        t.word_a = a;
        t.word_b = b;
        tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0);
    };
    const int map = g_tk2_runtime.current_map;
    queue(1, 4, (uint16_t)(places.clock_x | places.clock_y << 8), (uint16_t)(0 << 8 | 2));
    auto run = [&](int from, int ticks) {
        // Counts on from `from`, so the second call keeps the rhythm of the first. Its 480 ticks
        // bring 20 shots (480 / 24) and 4 light timers (480 / 120).
        for (int n = from; n < from + ticks; ++n) {
            if (n % 120 == 0) queue(map, 70, 15, 0);
            if (n % 24 == 0) queue(2, 4, (uint16_t)(places.shooter_x | places.shooter_y << 8), (uint16_t)(0 << 8 | 3));
            tk2_v1_runtime_tick(nullptr);
        }
    };
    run(0, 240);
    ASSERT_TRUE(gktest::install_allocation_hooks());
    const uint32_t impacts = g_tk2_missile_impact_sequence;
    const int actuations = g_tk2_runtime.mechanisms.wall_successes;
    gktest::start_counting_allocations();
    run(240, 480);
    const uint64_t counted = gktest::stop_counting_allocations();
    // Checked after counting has stopped, so anything gtest itself allocates isn't part of the
    // number.
    EXPECT_EQ(counted, 0u);
    // The scene did its work while it was counted.
    EXPECT_GT(g_tk2_missile_impact_sequence, impacts);
    // Both counters must have grown during the counted ticks; a world in which nothing happened
    // would also allocate nothing and prove nothing.
    EXPECT_GT(g_tk2_runtime.mechanisms.wall_successes, actuations);
#endif
}

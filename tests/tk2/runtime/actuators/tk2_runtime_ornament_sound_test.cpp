#include "tk2/runtime/actuators/tk2_runtime_ornament_sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "support/tk2_runtime_world_check.h"
#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "support/tk2_synthetic_edition.h"

namespace {

constexpr int kOrnament = 7;      // animated: 6 frames, sound phase 2
constexpr int kStillOrnament = 8;  // no animation word, no phase

// Built once: the graphics data of the two wall ornaments.
const std::vector<uint8_t> &graphics_file() {
    static const std::vector<uint8_t> bytes = [] {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(9, kOrnament, 13, 0x8006);
        g.add_word(9, kOrnament, 136, 2);
        g.add_word(9, kStillOrnament, 1, 0);
        return g.bytes();
    }();
    return bytes;
}

// One map of 5 x 4 with its wall ornaments (7, 8, 255), the party on (1, 1)
// facing east, and an actuator on the wall square (2, 0) facing south, onto
// the floor square (2, 1) in front of it.
struct Game {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{1, 1, 1, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t actuator = 0;
    Tk2SoundQueue sounds{};
    Tk2SoundListener listener{};

    // Type and counter make the type word; the flags word holds the audible
    // bit and the ornament's ordinal.
    Game(int type, int counter, bool audible, int ordinal, bool started = false, int party_x = 1) {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 5;
        spec.height = 4;
        spec.wall_ornaments = {kOrnament, kStillOrnament, 255};
        w.add_map(spec);
        for (int x = 1; x < 4; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 1);
        const uint16_t second = (uint16_t)(type | counter << 7 | (started ? 0x8000 : 0));
        const uint16_t flags = (uint16_t)((audible ? 0x40 : 0) | ordinal << 12);
        actuator = w.place(w.add_record(3, {second, flags, 0}), 0, 2, 0, 2);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, graphics_file().data(), graphics_file().size()), 0);
        position.x = party_x;
        profile.dungeon = loaded->get();
        profile.graphics = &l;
        profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        tk2_v1_source_timer_queue_init(&rt.timers);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
        tk2_runtime_refresh_map_wall_gfx_list(&rt);

        // The ornament's sound is known to the queue and plays from sample 0.
        tk2_v1_sound_queue_state_init(&sounds, 64);
        int index = 0;
        EXPECT_EQ(tk2_v1_sound_queue_sound9(&sounds, 9, kOrnament, 0x88, 0, &index), 1);
        sounds.entries[index - 1].sample_slot = 0;
        listener.facing = 1;
        listener.party_x = (uint16_t)party_x;
        listener.party_y = 1;
    }
    ~Game() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
    }
    const uint8_t *image_record() const {
        return tk2_v1_dungeon_get_thing_record(loaded->get(), actuator, nullptr, nullptr, nullptr);
    }
    uint16_t type_word_in_both(uint16_t *pooled) const {
        *pooled = tk2_v1_actuator_words(loaded->get(),
                                        tk2_v1_record_pool_address(&g_tk2_runtime.pools, actuator))
                      .second;
        return tk2_v1_actuator_words(loaded->get(), image_record()).second;
    }
    int activate(uint32_t tick) {
        const Tk2OrnamentSoundOutput out{&sounds, &listener};
        return tk2_runtime_queue_ornate_activation_sound(&g_tk2_runtime, actuator, image_record(), 0, 2, 0, tick, 1,
                                                         &out);
    }
};

}  // namespace

TEST(Tk2RuntimeOrnamentSound, AnimationLength) {
    struct Case {
        const char *name;
        int ordinal;
        int length;
    };
    const Case cases[] = {
        {"an animated ornament", 1, 6},
        {"an ornament without animation", 2, 1},
        {"no ornament in the list's place", 3, 1},
        {"the actuator names none", 0, 1},
        {"an ordinal past the list", 4, 1},
    };
    for (const Case &c : cases) {
        Game g(44, 0, true, c.ordinal);
        EXPECT_EQ(tk2_runtime_get_ornate_anim_len(&g_tk2_runtime, g.image_record(), 1), c.length) << c.name;
    }
    Game g(44, 0, true, 1);
    // The floor list is empty: the ornament is none of the floor's.
    EXPECT_EQ(tk2_runtime_get_ornate_anim_len(&g_tk2_runtime, g.image_record(), 0), 1);
    g.profile.graphics = nullptr;
    EXPECT_EQ(tk2_runtime_get_ornate_anim_len(&g_tk2_runtime, g.image_record(), 1), 0);
    EXPECT_EQ(tk2_runtime_get_ornate_anim_len(nullptr, g.image_record(), 1), 0);
}

// Six frames from tick 100 with a sound phase of 2: the animation's next
// start is 106 for a counter of 0, when its sound also plays at once; 105
// for a counter of 1, silently until the noise timer comes.
TEST(Tk2RuntimeOrnamentSound, AnimatedOrnamentQueuesItsNoiseTimer) {
    struct Case {
        const char *name;
        int type, counter;
        bool audible;
        bool started;
        int party_x;
        int timers;
        uint32_t due;
        int sounds;
        int sound_dx, sound_dy;  // to the party's right, ahead of it
    };
    const Case cases[] = {
        {"at the animation's start", 44, 0, true, false, 1, 1, 106, 1, 0, 1},
        {"one frame into it", 44, 1, true, false, 1, 1, 105, 0, 0, 0},
        {"already started", 44, 0, true, true, 1, 0, 0, 0, 0, 0},
        {"not audible", 44, 0, false, false, 1, 0, 0, 0, 0, 0},
        {"another actuator type", 45, 0, true, false, 1, 0, 0, 0, 0, 0},
        // The party stands in front of the wall: the sound comes from the
        // wall's own square, one step to the party's left.
        {"the party in front of the wall", 44, 0, true, false, 2, 1, 106, 1, -1, 0},
        {"a sounding ornament", 50, 0, true, false, 2, 0, 0, 1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.type, c.counter, c.audible, 1, c.started, c.party_x);
        uint16_t pooled_before = 0;
        const uint16_t before = g.type_word_in_both(&pooled_before);
        EXPECT_EQ(g.activate(100), 0);
        ASSERT_EQ(g_tk2_runtime.timers.count, (uint64_t)c.timers);
        uint16_t pooled = 0;
        const uint16_t after = g.type_word_in_both(&pooled);
        if (c.timers) {
            const Tk2Timer &t = g_tk2_runtime.timers.timers[0];
            EXPECT_EQ(t.type, 90);
            EXPECT_EQ(tk2_timer_tick(t), c.due);
            EXPECT_EQ(tk2_timer_map(t), 0);
            EXPECT_EQ(t.word_a, 2);  // x 2, y 0
            EXPECT_EQ(t.word_b, g.actuator);
            EXPECT_EQ(after, before | 0x8000);
            EXPECT_EQ(pooled, after);
        } else {
            EXPECT_EQ(after, before);
        }
        ASSERT_EQ(g.sounds.immediate_count, c.sounds);
        if (c.sounds) {
            EXPECT_EQ(g.sounds.immediate[0].dx, c.sound_dx);
            EXPECT_EQ(g.sounds.immediate[0].dy, c.sound_dy);
            EXPECT_EQ(g.sounds.immediate[0].priority, 3);  // the phase plus 1
        }
    }
}

TEST(Tk2RuntimeOrnamentSound, SilenceAndAFullQueue) {
    {
        // Sound off: the timer still comes, no sound.
        Game g(44, 0, true, 1);
        EXPECT_EQ(tk2_runtime_queue_ornate_activation_sound(&g_tk2_runtime, g.actuator, g.image_record(), 0, 2, 0,
                                                            100, 1, nullptr),
                  0);
        EXPECT_EQ(g_tk2_runtime.timers.count, 1u);
    }
    {
        // Off the map, or a map that does not exist: nothing.
        Game g(44, 0, true, 1);
        const Tk2OrnamentSoundOutput out{&g.sounds, &g.listener};
        EXPECT_EQ(tk2_runtime_queue_ornate_activation_sound(&g_tk2_runtime, g.actuator, g.image_record(), 0, 5, 0,
                                                            100, 1, &out),
                  0);
        EXPECT_EQ(tk2_runtime_queue_ornate_activation_sound(&g_tk2_runtime, g.actuator, g.image_record(), 1, 2, 0,
                                                            100, 1, &out),
                  0);
        EXPECT_EQ(g_tk2_runtime.timers.count, 0u);
        EXPECT_EQ(g.sounds.immediate_count, 0);
    }
    {
        // A full timer queue refuses the timer: the actuator stays unstarted.
        Game g(44, 0, true, 1);
        Tk2Timer filler{};
        filler.type = 1;
        filler.due_map = 500;
        for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i)
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &filler, 0), 0);
        const auto image = g.loaded->image();
        EXPECT_EQ(g.activate(100), -1);
        EXPECT_EQ(g.loaded->image(), image);
        EXPECT_EQ(g.sounds.immediate_count, 0);
    }
}

// The actuator walk with the ornament callbacks bound: setting the wall's
// animated ornament going at tick 100 starts its six-frame animation two
// frames in (the walk's phase), so its noise timer falls due at 104,
// silently; the actuator keeps the walk's state and the started bit. A full
// timer queue fails the binding.
TEST(Tk2RuntimeOrnamentSound, TheActuatorWalkWithTheCallbacksBound) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full timer queue" : "room for the timer");
        Game g(44, 0, true, 1);
        Tk2Runtime &rt = g_tk2_runtime;
        if (full) {
            Tk2Timer filler{};
            filler.type = 1;
            filler.due_map = 500;
            for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i)
                ASSERT_EQ(tk2_v1_source_timer_enqueue(&rt.timers, &filler, 0), 0);
        }
        Tk2ActuationContext c{};
        c.dungeon = g.loaded->get();
        c.queue = &rt.timers;
        c.map = 0;
        c.x = 2;
        c.y = 0;
        c.action = TK2_ACTION_SET;
        c.side = 2;
        c.tick = 100;
        Tk2OrnamentCallbacks binding{&rt, 1, {&g.sounds, &g.listener}, 0};
        tk2_runtime_bind_ornament_callbacks(&c, &binding);
        tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c);
        EXPECT_EQ(binding.failed, full ? 1 : 0);
        if (full) continue;
        ASSERT_EQ(rt.timers.count, 1u);
        EXPECT_EQ(rt.timers.timers[0].type, 90);
        EXPECT_EQ(tk2_timer_tick(rt.timers.timers[0]), 104u);
        EXPECT_EQ(g.sounds.immediate_count, 0);
        const Tk2ActuatorWords after = tk2_v1_actuator_words(g.loaded->get(), g.image_record());
        EXPECT_EQ(after.flags & 5, 5) << "set going and running";
        EXPECT_TRUE(after.second & 0x8000) << "started";
        EXPECT_EQ(tk2_actuator_data(after) & 0xFF, 2);
    }
}

// The synthetic edition's animated ornament: map 1's pillar whose audible
// actuator starts the map's second ornament (5), facing south. Its graphics
// give the ornament no length of its own, so it runs one tick: the noise
// timer comes the next tick, and the actuator is marked started.
TEST(Tk2RuntimeOrnamentSound, TheSyntheticEditionsAnimatedOrnament) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const gktest::Tk2EditionPlaces at;
    Tk2Runtime &rt = g_tk2_runtime;
    g.position = {at.ornament_x, at.ornament_y + 1, 0, 1, 0, 0, nullptr};
    rt.current_map = 1;
    rt.outdoor = 0;
    tk2_runtime_refresh_map_transition_context(&rt);
    Tk2Dungeon *d = g.dungeon();
    const int link = tk2_v1_dungeon_get_first_thing(d, 1, at.ornament_x, at.ornament_y);
    ASSERT_EQ(link >> 10 & 15, 3);
    const uint8_t *record = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(tk2_runtime_get_ornate_anim_len(&rt, record, 1), 1);
    const uint64_t before = rt.timers.count;
    EXPECT_EQ(tk2_runtime_queue_ornate_activation_sound(&rt, (uint16_t)link, record, 1, at.ornament_x, at.ornament_y,
                                                        500, 1, nullptr),
              0);
    ASSERT_EQ(rt.timers.count, before + 1);
    bool found = false;
    for (uint64_t i = 0; i < rt.timers.count; ++i) {
        const Tk2Timer &t = rt.timers.timers[i];
        if (t.type != 90) continue;
        found = true;
        EXPECT_EQ(tk2_timer_tick(t), 501u);
        EXPECT_EQ(tk2_timer_map(t), 1);
        EXPECT_EQ(t.word_b, (uint16_t)link);
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(tk2_v1_actuator_words(d, record).second & 0x8000);
}

// In play: an actuate timer on the pillar's south side sets the synthetic
// edition's ornament going through the wall walk, which queues the noise
// timer for the next tick and marks the actuator started in both copies.
// With no room left in the timer queue the walk fails and the world stays
// as it was. Two runs play alike.
TEST(Tk2RuntimeOrnamentSound, TheSyntheticEditionsOrnamentInPlay) {
    const gktest::Tk2EditionPlaces at;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2Dungeon *d = g.dungeon();
        g.stand_on(1, at.ornament_x, at.ornament_y + 1, 0);
        const int link = tk2_v1_dungeon_get_first_thing(d, 1, at.ornament_x, at.ornament_y);
        ASSERT_EQ(link >> 10 & 15, 3);
        const uint8_t *record = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        const uint8_t *pooled = tk2_v1_record_pool_address(&rt.pools, (uint16_t)link);
        ASSERT_TRUE(record && pooled);
        auto noise_timers = [&] {
            std::vector<uint32_t> due;
            for (uint32_t i = 0; i < rt.timers.count && i < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
                const Tk2Timer &t = rt.timers.timers[i];
                if (t.type == 90 && t.word_b == (uint16_t)link && tk2_timer_map(t) == 1)
                    due.push_back(tk2_timer_tick(t));
            }
            return due;
        };
        ASSERT_TRUE(noise_timers().empty());

        // A full queue: the noise timer has no room.
        {
            Tk2TimerQueue saved = rt.timers;
            while (rt.timers.count < (uint32_t)TK2_TIMER_QUEUE_SLOTS) {
                Tk2Timer filler{};
                filler.due_map = 0xFFFFF0u;
                filler.type = 21;
                ASSERT_EQ(tk2_v1_source_timer_enqueue(&rt.timers, &filler, 0), 0);
            }
            const std::vector<uint8_t> world(d->image, d->image + d->size);
            Tk2Timer actuate{};
            actuate.due_map = rt.tick_count | 1u << 24;
            actuate.type = 4;
            actuate.word_a = (uint16_t)(at.ornament_x | at.ornament_y << 8);
            actuate.word_b = TK2_ACTION_SET << 8 | 2;
            const int32_t failures = rt.mechanisms.actuation_failures;
            EXPECT_EQ(tk2_runtime_actuate_wall_mecha_timer(&rt, &actuate, 0, nullptr), 0);
            EXPECT_EQ(rt.mechanisms.actuation_failures, failures + 1);
            EXPECT_EQ(std::vector<uint8_t>(d->image, d->image + d->size), world);
            rt.timers = saved;
        }

        const int32_t walks = rt.mechanisms.wall_successes;
        ASSERT_TRUE(g.actuate_next_tick(1, at.ornament_x, at.ornament_y, TK2_ACTION_SET, 2));
        const uint32_t acting = rt.tick_count + 1;
        tk2_v1_runtime_tick(nullptr);
        EXPECT_GT(rt.mechanisms.wall_successes, walks);
        EXPECT_EQ(noise_timers(), (std::vector<uint32_t>{acting + 1}));
        EXPECT_TRUE(tk2_v1_actuator_words(d, record).second & 0x8000) << "started";
        EXPECT_TRUE(tk2_v1_actuator_words(d, pooled).second & 0x8000) << "started, the record database's copy";
        check = gktest::tk2_runtime_world_check(rt);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// The noise timer of a started ornament: while its actuator's flags keep
// bit 0 the noise is queued (heard later through its own timer) and the
// timer comes back after one more run of the 6-frame animation; without it
// the type word's high byte (the started bit, the counter's top) goes and
// nothing comes back. A noise the queue cannot take, a party not ready or
// elsewhere, or sound not bound leaves everything as it was.
TEST(Tk2RuntimeOrnamentSound, NoiseTimerRepeatsWhileItsActuatorRuns) {
    struct Case {
        const char *name;
        bool running, sound_known, full_timers;
        int answer;
        uint32_t timers_after;
        uint16_t type_word_after;
        bool ready = true, bound = true;
        int party_map = 0;
    };
    // Type 44, counter 5, started.
    constexpr uint16_t kStarted = 44 | 5 << 7 | 0x8000;
    const Case cases[] = {
        {"running and heard", true, true, false, 1, 2, kStarted},
        {"running, its noise unknown", true, false, false, 0, 0, kStarted},
        {"stopped", false, true, false, 1, 0, (44 | 5 << 7) & 0xFF},
        {"no room for the timers", true, true, true, 0, TK2_TIMER_QUEUE_SLOTS, kStarted},
        {"the party not ready", true, true, false, 0, 0, kStarted, false},
        {"stopped, the party not ready", false, true, false, 0, 0, kStarted, false},
        {"sound not bound", true, true, false, 0, 0, kStarted, true, false},
        {"the party on another map", false, true, false, 0, 0, kStarted, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g(44, 5, true, 1, true);
        Tk2Runtime &rt = g_tk2_runtime;
        for (uint8_t *copy : {const_cast<uint8_t *>(g.image_record()),
                              tk2_v1_record_pool_address_mut(&rt.pools, g.actuator)}) {
            Tk2ActuatorWords w = tk2_v1_actuator_words(g.loaded->get(), copy);
            w.flags = (uint16_t)(c.running ? w.flags | 1 : w.flags & ~1);
            tk2_v1_actuator_store_words(g.loaded->get(), copy, w);
        }
        rt.sound = g.sounds;
        if (!c.sound_known) rt.sound.entry_count = 0;
        rt.sound_bound = c.bound ? 1 : 0;
        rt.control.party_ready = c.ready ? 1 : 0;
        rt.current_map = c.party_map;
        rt.tick_count = 100;
        if (c.full_timers)
            for (uint32_t i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
                Tk2Timer filler{};
                filler.due_map = 9000;
                filler.type = 21;
                ASSERT_EQ(tk2_v1_source_timer_enqueue(&rt.timers, &filler, 0), 0);
            }
        Tk2Timer t{};
        t.due_map = 100;
        t.type = 90;
        t.word_a = 2 | 0 << 8;
        t.word_b = g.actuator;
        EXPECT_EQ(tk2_runtime_ornate_noise_timer(&rt, &t, 0, nullptr), c.answer);
        EXPECT_EQ(rt.timers.count, c.timers_after);
        uint16_t pooled = 0;
        EXPECT_EQ(g.type_word_in_both(&pooled), c.type_word_after);
        EXPECT_EQ(pooled, c.type_word_after);
        if (c.answer && c.running) {
            bool found = false;
            Tk2TimerQueue copy = rt.timers;
            Tk2Timer next{};
            uint16_t word = 0;
            while (tk2_v1_source_timer_pop_due(&copy, 0xFFFFFF, &next, &word) == 0)
                if (next.type == 90) {
                    EXPECT_EQ(tk2_timer_tick(next), 106u);
                    found = true;
                }
            EXPECT_TRUE(found);
        }
    }
}

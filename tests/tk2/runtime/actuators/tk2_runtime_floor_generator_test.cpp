// Floor creature generators in title C's running game, on the synthetic
// edition's committed new game.
#include "tk2/runtime/actuators/tk2_runtime_floor_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_runtime_world_check.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

namespace {

constexpr int kMap = 1;

std::vector<uint8_t> creature_records() {
    const Tk2RecordPool &p = g_tk2_runtime.pools.pools[4];
    return std::vector<uint8_t>(p.records, p.records + (size_t)p.count * p.record_size);
}
std::vector<uint8_t> image(const Tk2Dungeon *d) { return std::vector<uint8_t>(d->image, d->image + d->size); }

int free_creature_records() {
    const Tk2RecordPool &p = g_tk2_runtime.pools.pools[4];
    int n = 0;
    for (uint32_t i = 0; i < p.count; ++i)
        n += tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p.records + (size_t)i * p.record_size) ==
             TK2_LINK_FREE;
    return n;
}

// Every creature record of the edition is in use: one of the entrance
// group is struck down and dies at its next think, which frees its record.
bool free_a_creature_record(gktest::Tk2CommittedGame &g) {
    const gktest::Tk2EditionPlaces at;
    Tk2Dungeon *d = g.dungeon();
    const int link = tk2_v1_get_creature_at(d, g.position.map, at.group_x, at.group_y);
    if (link < 0) return false;
    for (int i = 0; i < 40; ++i) tk2_v1_runtime_tick(nullptr);
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
    Tk2CaiiSlot *slot = rec ? tk2_v1_caii_slot(&g_tk2_runtime.caii, rec[5]) : nullptr;
    if (!slot) return false;
    slot->damage = 1000;
    for (int i = 0; i < 64 && free_creature_records() == 0; ++i) tk2_v1_runtime_tick(nullptr);
    return free_creature_records() == 1;
}

int think_timers_on(int map, int x, int y) {
    int n = 0;
    const Tk2TimerQueue &q = g_tk2_runtime.timers;
    for (uint32_t i = 0; i < q.count && i < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
        const Tk2Timer &t = q.timers[i];
        n += (t.type == 33 || t.type == 34) && tk2_timer_map(t) == map && tk2_timer_x(t) == x &&
             tk2_timer_y(t) == y;
    }
    return n;
}

}  // namespace

// The synthetic edition's generator on map 1 (creature type 2, its own
// cell, audible) with the party two squares south of it. Once a creature
// of the entrance group has died, the generator's creature takes its
// record: on the generator's square in both copies, with an instance slot
// and its think timer, and it thinks on; the generator's noise is heard
// from its square. Two runs play alike.
TEST(Tk2RuntimeFloorGenerator, TheSyntheticEditionsGeneratorInPlay) {
    const gktest::Tk2EditionPlaces at;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2Dungeon *d = g.dungeon();
        ASSERT_EQ(tk2_v1_get_creature_at(d, kMap, at.generator_x, at.generator_y), -1);
        ASSERT_TRUE(free_a_creature_record(g));
        g.stand_on(kMap, at.generator_x, at.generator_y + 2, 0);
        // The edition's graphics hold no sample for the generator's noise:
        // the game's sound queue is given one (reference 40, sample 900),
        // and the tick's sound player tells what it played.
        static Tk2SoundQueueEntry s_noise[1];
        s_noise[0] = {40, 3, 0, 2, 0, 900};
        tk2_v1_sound_queue_state_init(&rt.sound, 0);
        ASSERT_EQ(tk2_v1_sound_queue_bind_entries(&rt.sound, s_noise, 1, 1), 1);
        static std::vector<std::array<int, 3>> s_played;
        s_played.clear();
        rt.sound.player = [](void *, int sample, int, int dx, int dy) {
            s_played.push_back({sample, dx, dy});
            return 1;
        };
        const int32_t slots_in_use = rt.caii.in_use;
        const int32_t walks = rt.mechanisms.floor_successes;
        ASSERT_TRUE(g.actuate_next_tick(kMap, at.generator_x, at.generator_y, TK2_ACTION_SET));
        tk2_v1_runtime_tick(nullptr);
        EXPECT_GT(rt.mechanisms.floor_successes, walks);
        EXPECT_EQ(free_creature_records(), 0);
        const int link = tk2_v1_get_creature_at(d, kMap, at.generator_x, at.generator_y);
        ASSERT_GE(link, 0);
        const uint8_t *made = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        const uint8_t *pooled = tk2_v1_record_pool_address(&rt.pools, (uint16_t)link);
        ASSERT_TRUE(made && pooled);
        EXPECT_EQ(made[4], 2) << "the generator's creature type";
        EXPECT_NE(made[5], 255) << "an instance slot";
        EXPECT_EQ(pooled[5], made[5]);
        EXPECT_EQ(rt.caii.in_use, slots_in_use + 1);
        EXPECT_EQ(think_timers_on(kMap, at.generator_x, at.generator_y), 1);
        // Its noise, heard two squares ahead of the party.
        EXPECT_EQ(s_played, (std::vector<std::array<int, 3>>{{900, 0, 2}}));
        rt.sound.player = nullptr;
        // Its hit points: map 1's level times the type's base of 30,
        // without the bonus level: 30 / 8 and a draw below 30 / 64 + 1.
        EXPECT_EQ(tk2_v1_record_pool_read_word(&rt.pools, pooled + 6), 3);
        for (int i = 0; i < 100; ++i) tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(rt.timer_run.ok, 1);
        check = gktest::tk2_runtime_world_check(rt);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// A generator that cannot make its creature fails the walk, which leaves
// the records, the slots and the dungeon as they were: with every creature
// record in use, and when the new creature finds no free instance slot
// (its record is already written then).
TEST(Tk2RuntimeFloorGenerator, AFailedGeneratorChangesNothing) {
    const gktest::Tk2EditionPlaces at;
    for (const bool room : {false, true}) {
        SCOPED_TRACE(room ? "no free slot" : "no free record");
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2Dungeon *d = g.dungeon();
        if (room) {
            ASSERT_TRUE(free_a_creature_record(g));
            for (int i = 0; i < rt.caii.capacity; ++i)
                if (rt.caii.slots[i].record & 0x8000) rt.caii.slots[i].record = 0;
        }
        g.stand_on(kMap, at.generator_x, at.generator_y + 2, 0);
        const std::vector<uint8_t> records = creature_records(), world = image(d);
        const std::vector<Tk2CaiiSlot> slots(rt.caii.slots, rt.caii.slots + rt.caii.capacity);
        const int32_t failures = rt.mechanisms.actuation_failures;
        Tk2Timer actuate{};
        actuate.due_map = rt.tick_count | (uint32_t)kMap << 24;
        actuate.type = 4;
        actuate.word_a = (uint16_t)(at.generator_x | at.generator_y << 8);
        actuate.word_b = TK2_ACTION_SET << 8;
        EXPECT_EQ(tk2_runtime_actuate_floor_mecha_timer(&rt, &actuate, 0, nullptr), 0);
        EXPECT_EQ(rt.mechanisms.actuation_failures, failures + 1);
        EXPECT_EQ(creature_records(), records);
        EXPECT_EQ(image(d), world);
        EXPECT_EQ(std::memcmp(slots.data(), rt.caii.slots, slots.size() * sizeof(Tk2CaiiSlot)), 0);
        EXPECT_EQ(tk2_v1_get_creature_at(d, kMap, at.generator_x, at.generator_y), -1);
    }
}

namespace {

// Rewrites the actuator `link` in both copies of its record.
void rewrite_actuator(Tk2Dungeon *d, uint16_t link, const Tk2ActuatorWords &words) {
    tk2_v1_actuator_store_words(d, tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr), words);
    tk2_v1_actuator_store_words(d, tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link), words);
}

}  // namespace

// A generator that reverts marks its creatures with its delay (3 here);
// a killer of that mark and power 2 (the same actuator made type 11) sends
// the creature away wherever in its reach it walked: it is removed at its
// next thinks and its record is free again. Two runs play alike.
TEST(Tk2RuntimeFloorGenerator, AKillerSendsTheGeneratorsCreatureAway) {
    const gktest::Tk2EditionPlaces at;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2Dungeon *d = g.dungeon();
        ASSERT_TRUE(free_a_creature_record(g));
        g.stand_on(kMap, at.generator_x, at.generator_y + 2, 0);
        const int first = tk2_v1_dungeon_get_first_thing(d, kMap, at.generator_x, at.generator_y);
        ASSERT_EQ(first >> 10 & 15, 3);
        const uint16_t actuator = (uint16_t)first;
        Tk2ActuatorWords words =
            tk2_v1_actuator_words(d, tk2_v1_dungeon_get_thing_record(d, actuator, nullptr, nullptr, nullptr));
        ASSERT_EQ(tk2_actuator_type(words), 6);
        words.flags = (uint16_t)(words.flags | 0x20 | 3 << 7);
        rewrite_actuator(d, actuator, words);
        ASSERT_TRUE(g.actuate_next_tick(kMap, at.generator_x, at.generator_y, TK2_ACTION_SET));
        tk2_v1_runtime_tick(nullptr);
        const int link = tk2_v1_get_creature_at(d, kMap, at.generator_x, at.generator_y);
        ASSERT_GE(link, 0);
        const uint8_t *pooled = tk2_v1_record_pool_address(&rt.pools, (uint16_t)link);
        ASSERT_NE(pooled, nullptr);
        EXPECT_EQ(tk2_v1_record_pool_read_word(&rt.pools, pooled + 8), 3) << "the generator's mark";

        // Read again: the creature was linked behind the actuator.
        words = tk2_v1_actuator_words(d, tk2_v1_dungeon_get_thing_record(d, actuator, nullptr, nullptr, nullptr));
        words.second = (uint16_t)(11 | (2 | 3 << 4) << 7);
        // Its reach: the rows from 0 to twice the generator's y, where the
        // creature walks towards the party.
        words.target = 0;
        rewrite_actuator(d, actuator, words);
        ASSERT_TRUE(g.actuate_next_tick(kMap, at.generator_x, at.generator_y, TK2_ACTION_SET));
        tk2_v1_runtime_tick(nullptr);
        const uint8_t *made = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        const Tk2CaiiSlot *slot = made ? tk2_v1_caii_slot(&rt.caii, made[5]) : nullptr;
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->next_command == 19 || slot->command == 19) << "sent away";
        int ticks = 0;
        while (free_creature_records() == 0 && ticks < 200) {
            tk2_v1_runtime_tick(nullptr);
            ++ticks;
        }
        EXPECT_EQ(free_creature_records(), 1) << "removed";
        EXPECT_EQ(tk2_v1_get_creature_at(d, kMap, at.generator_x, at.generator_y), -1);
        EXPECT_EQ(rt.timer_run.ok, 1);
        check = gktest::tk2_runtime_world_check(rt);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// A killer whose creature cannot be sent away (one of map 1's creatures
// that has no instance slot, given the killer's mark) fails the walk: the
// dungeon and the records stay as they were.
TEST(Tk2RuntimeFloorGenerator, AKillerThatCannotSendItsCreatureFailsTheWalk) {
    const gktest::Tk2EditionPlaces at;
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    Tk2Dungeon *d = g.dungeon();
    g.stand_on(kMap, at.generator_x, at.generator_y + 2, 0);
    int link = -1, cx = 0, cy = 0;
    for (int y = 0; y < d->height[kMap] && link < 0; ++y)
        for (int x = 0; x < d->width[kMap] && link < 0; ++x) {
            const int found = tk2_v1_get_creature_at(d, kMap, x, y);
            const uint8_t *r =
                found >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)found, nullptr, nullptr, nullptr) : nullptr;
            if (r && r[5] == 255) link = found, cx = x, cy = y;
        }
    ASSERT_GE(link, 0) << "a creature without a slot on map 1";
    for (uint8_t *r : {tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr),
                       tk2_v1_record_pool_address_mut(&rt.pools, (uint16_t)link)})
        tk2_v1_record_pool_write_word(&rt.pools, r + 8, 3);
    const uint16_t actuator = (uint16_t)tk2_v1_dungeon_get_first_thing(d, kMap, at.generator_x, at.generator_y);
    Tk2ActuatorWords words =
        tk2_v1_actuator_words(d, tk2_v1_dungeon_get_thing_record(d, actuator, nullptr, nullptr, nullptr));
    words.second = (uint16_t)(11 | (2 | 3 << 4) << 7);
    words.target = (uint16_t)(cx << 6 | cy << 11);  // its reach runs as far as the creature's square
    rewrite_actuator(d, actuator, words);

    const std::vector<uint8_t> records = creature_records(), world = image(d);
    const int32_t failures = rt.mechanisms.actuation_failures;
    Tk2Timer actuate{};
    actuate.due_map = rt.tick_count | (uint32_t)kMap << 24;
    actuate.type = 4;
    actuate.word_a = (uint16_t)(at.generator_x | at.generator_y << 8);
    actuate.word_b = TK2_ACTION_SET << 8;
    EXPECT_EQ(tk2_runtime_actuate_floor_mecha_timer(&rt, &actuate, 0, nullptr), 0);
    EXPECT_EQ(rt.mechanisms.actuation_failures, failures + 1);
    EXPECT_EQ(creature_records(), records);
    EXPECT_EQ(image(d), world);
}

// Title B's creature groups on the runtime booted from the synthetic Atari
// ST edition: activation and write-back, receipts, the move transaction,
// pits and teleporters for groups, generators and the group reactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_group_reactions.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/rqz_runtime_digest.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/replay.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// The first creature type whose profile attributes hold (or lack) a bit.
int creature_with(int bit, bool set) {
    // Creature types run from 0 to 26. The lowest match is returned, or -1 when there is none,
    // which callers must check before writing it into a record as a byte.
    for (int t = 0; t < 27; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (p && ((p->attributes & bit) != 0) == set) return t;
    }
    return -1;
}

// Two equal hashes of the dungeon's data stand for "nothing was written" in the tests below.
uint32_t fnv(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// Boots a runtime on the synthetic edition with one living champion. The boot already wakes the
// groups of the party's level, so the melee group, at (9, 3) of map 0, has an active entry when a
// test begins. A group's state is therefore in two places, its record in the dungeon's data and
// its entry in the active table, and many tests change one to see which of them the code goes by.
class RqzGroupsTest : public ::testing::Test {
protected:
    // Tests also call this by hand after TearDown to give each case a fresh runtime; the edition
    // is written again into the same directory.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        g = synth_.melee_group;
        rt->party.champion_count = rt->champion_count = 1;
        rt->party.champions[0].health = 50;
        rt->party_active = 1;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // Points into the dungeon's own data, so writing through it edits the dungeon. In a group's
    // record bytes 0-1 are the link, 4 the creature type, 5 the cells, 6 onwards one health word
    // per creature, 14 the state in its low four bits and the count less one in bits 5-6, and 15
    // the direction in its low two bits.
    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    }
    // Where the group is now; map -1 when it is on no square.
    std::vector<int> where(uint16_t thing) {
        int m, x, y;
        rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, thing, &m, &x, &y);
        return {m, x, y};
    }
    // Moves the group from wherever it is now, but leaves its active entry on the old square. Some
    // tests rely on that mismatch.
    void put(uint16_t thing, int map, int x, int y) {
        const std::vector<int> at = where(thing);
        ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(thing, at[0], at[1], at[2], map,
                                                                   x, y));
    }
    // Walks the heap and not the slots, so events already taken out are not counted.
    std::vector<Tk1V1Event> events(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }
    // Due at the current tick on the party's level, so the very next tick runs it.
    void event_now(int type, int x, int y) {
        ASSERT_GE(rqz_v1_runtime_add_timeline_event(rt, type, (int)rt->party_map, rt->game_tick, x,
                                                    y, 0, 0, 0),
                  0);
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    uint16_t g = 0;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzGroupsTest, ActivationOnceAndWriteBack) {
    ASSERT_EQ(1, rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt));
    EXPECT_EQ(0, rt->active_group_count);
    event_now(30, 9, 3);  // an old group event of the square
    // Activation drops the old events of the group's square and queues a single re-think, event
    // 37, for the next tick. A second call finds nothing to add.
    ASSERT_EQ(1, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    EXPECT_EQ(0, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    EXPECT_EQ(1, rt->active_group_count);
    EXPECT_TRUE(events(30).empty());
    const std::vector<Tk1V1Event> rethinks = events(37);
    ASSERT_EQ(1u, rethinks.size());
    EXPECT_EQ(1u, rethinks[0].map_time);
    // Slower creatures get a lower priority: 255 - 17 = 238.
    EXPECT_EQ(255 - 17, rethinks[0].priority) << "type 10 moves every 17 ticks";
    EXPECT_EQ(9, rethinks[0].x);

    // The entry's cells and first direction go back into the record.
    const int e = rqz_v1_runtime_find_active_group(rt, g);
    ASSERT_GE(e, 0);
    rt->active_groups[e].cells = 0x02;
    rt->active_groups[e].directions = 3;
    // State 5 is binary 0101, so bit 2 is set.
    rec(g)[14] = (uint8_t)((rec(g)[14] & 0xF0) | 0x05);
    ASSERT_EQ(1, rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt));
    EXPECT_EQ(0x02, rec(g)[5]);
    EXPECT_EQ(3, rec(g)[15] & 3);
    EXPECT_EQ(0, rec(g)[14] & 15) << "bits 2-3 of the behaviour set: written back as 0";

    // A group moved behind its entry's back: nothing is written.
    ASSERT_EQ(1, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)].cells = 0x33;
    put(g, 0, 9, 4);
    // Hashed after the move, so only the write-back could change it.
    const uint32_t before = fnv(rt->own_dungeon->data, (size_t)rt->own_dungeon->data_size);
    // The entry still names (9, 3) while the group stands on (9, 4). The whole write-back is
    // refused and the entry stays in the table.
    EXPECT_EQ(-1, rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt));
    EXPECT_EQ(before, fnv(rt->own_dungeon->data, (size_t)rt->own_dungeon->data_size));
    EXPECT_EQ(1, rt->active_group_count);
}

// Taking the stairs at (10, 8) empties the table of the old level's group and fills it with the
// new level's, so exactly one entry is left, on map 1.
TEST_F(RqzGroupsTest, StairsSwapTheActiveLevel) {
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    ASSERT_EQ(1, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    rt->party_x = 10;
    rt->party_y = 8;
    RqzV1InputDispatch d{};
    ASSERT_EQ(1, rqz_v1_runtime_take_current_stairs(rt, &d));
    ASSERT_EQ(1u, rt->party_map);
    EXPECT_EQ(0, d.groups_reload_failed);
    EXPECT_EQ(-1, rqz_v1_runtime_find_active_group(rt, g));
    const int e = rqz_v1_runtime_find_active_group(rt, synth_.missile_group);
    ASSERT_GE(e, 0);
    EXPECT_EQ(1, rt->active_groups[e].map);
    EXPECT_EQ(1, rt->active_group_count);
}

TEST_F(RqzGroupsTest, GeneratorMakesAnActiveGroupAndReArms) {
    // From bit 4 up the second word reads 0x15 = 21, which is the delay itself. The first reads
    // 0x85 = 133 and gives 448, which is (133 - 126) * 64, so large values are not plain ticks.
    struct Case {
        uint16_t fourth;
        uint32_t delay;
    } cases[] = {{0x0850, 448}, {0x0150, 21}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fourth);
        // Each case needs a fresh runtime, because the one before has used up the free record and
        // disabled the sensor.
        TearDown();
        SetUp();
        // The kind-6 sensor at (1, 6).
        const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 1, 6);
        uint16_t sensor = (uint16_t)head;
        // Type 3 is a sensor, and the low seven bits of its byte 2 are the kind. The range check
        // comes first, so no record is looked up for an end marker.
        while (sensor <= 0xFFFD && !(((sensor >> 10) & 15) == 3 && (rec(sensor)[2] & 0x7F) == 6))
            sensor = gk_le16(rec(sensor));
        ASSERT_LE(sensor, 0xFFFD);
        gk_put_le16(rec(sensor) + 6, c.fourth);
        // A free group record to generate into: the thief's, taken away.
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(rt->own_dungeon, synth_.thief_group,
                                                             2, 3, 3));
        // A link of RQZ_THING_NONE marks a record as free. The thief is unlinked first, or its
        // square would still lead into a free record.
        gk_put_le16(rec(synth_.thief_group), RQZ_THING_NONE);
        const int before = rt->active_group_count;
        event_now(5, 1, 6);
        // Taken before the tick advances the counter, as the delay counts from the tick in which
        // event 5 runs.
        const uint32_t tick = rt->game_tick;
        rqz_v1_runtime_tick_v1(rt);
        const uint16_t made = rqz_v1_f0217_find_group_thing_pc34_compat(rt->own_dungeon, 0, 1, 6);
        ASSERT_LE(made, 0xFFFD);
        // The new group comes at the head of the square's chain, before the sensor.
        EXPECT_EQ(made, (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 1, 6));
        EXPECT_EQ(9, rec(made)[4]);
        EXPECT_EQ(before + 1, rt->active_group_count);
        EXPECT_GE(rqz_v1_runtime_find_active_group(rt, made), 0);
        // Event 65 is the sensor's return; until then its kind reads 0, so another event 5 would
        // find no generator.
        const std::vector<Tk1V1Event> again = events(65);
        ASSERT_EQ(1u, again.size());
        EXPECT_EQ(tick + c.delay, again[0].map_time);
        EXPECT_EQ(0, rec(sensor)[2] & 0x7F) << "disabled until then";
    }
}

// A loaded game whose active group lost its timer: the group gets its
// re-think at the next tick; one with a timer of its own, or on another
// level than the party's, is left as it is.
TEST_F(RqzGroupsTest, IdleGroupsOfTheLevelRestartOnce) {
    ASSERT_GE(rqz_v1_runtime_find_active_group(rt, g), 0);
    // Starting the queue afresh drops every event, the group's timer included, while its active
    // entry stays.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    rt->party_map = 1;
    EXPECT_EQ(0, rqz_v1_runtime_restart_idle_groups(rt)) << "another level";
    rt->party_map = 0;
    // One group was restarted. The count comes from the missing timer, so the second call below
    // finds nothing to do.
    EXPECT_EQ(1, rqz_v1_runtime_restart_idle_groups(rt));
    const std::vector<Tk1V1Event> rethinks = events(37);
    ASSERT_EQ(1u, rethinks.size());
    EXPECT_EQ(rt->game_tick + 1, rethinks[0].map_time & 0xFFFFFF);
    EXPECT_EQ(9, rethinks[0].x);
    EXPECT_EQ(3, rethinks[0].y);
    EXPECT_EQ(0, rqz_v1_runtime_restart_idle_groups(rt)) << "it has its timer now";
    EXPECT_EQ(1u, events(37).size());
}

TEST_F(RqzGroupsTest, CalmGroupsRethinkAfterTheirMovementTicks) {
    struct Case {
        int type, ticks;
    } cases[] = {{12, 7}, {17, 1}};
    for (const Case &c : cases) {
        // Several seeds, because the delay must follow from the creature type and not from a
        // random draw.
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << c.type << " seed " << seed);
            TearDown();
            SetUp();
            rec(g)[4] = (uint8_t)c.type;
            rt->random_state = seed;
            rt->timeline.count = 0;
            // Removes the re-think queued at activation, so the only one to run is the one added
            // below.
            tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
            event_now(37, 9, 3);
            const uint32_t tick = rt->game_tick;
            rqz_v1_runtime_tick_v1(rt);
            // The group may have stepped in this tick, so its next event must name the square
            // where it stands now.
            const std::vector<int> at = where(g);
            const std::vector<Tk1V1Event> next = events(37);
            ASSERT_EQ(1u, next.size());
            EXPECT_EQ(tick + (uint32_t)c.ticks, next[0].map_time);
            EXPECT_EQ(at[1], next[0].x);
            EXPECT_EQ(at[2], next[0].y);
        }
    }
}

// Every creature of a group strikes at the next tick: the events are
// added from the last creature to the first, each at the next tick.
TEST_F(RqzGroupsTest, PartyBesideAGroupStartsEveryCreaturesAttackAtTheNextTick) {
    const struct {
        int count;
        std::vector<int> delays;  // creature 0 first, from the first blow's tick
    } cases[] = {{1, {0}}, {2, {0, 0}}, {3, {0, 0, 0}}, {4, {0, 0, 0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        // The fixture has already set up the first case. The address comparison works only because
        // the loop takes its cases by reference.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        uint8_t *r = rec(g);
        // Two bits per creature, creature 0 lowest: 0xE4 is 11 10 01 00, which puts creatures 0 to
        // 3 in cells 0 to 3. 0xFF is one creature in the middle of the square.
        r[5] = c.count == 1 ? 0xFF : 0xE4;
        // Three creatures, for example, give 2 << 5 = 0x40. The low four bits become 0, so the
        // group starts calm.
        r[14] = (uint8_t)((c.count - 1) << 5);
        for (int n = 1; n < c.count; ++n) gk_put_le16(r + 6 + 2 * n, 30);
        // The party walks into the group's square: blocked by the group, and
        // the group hears of it at the next tick.
        rt->party_x = 8;
        rt->party_y = 3;
        rqz_v1_runtime_rotate_party(rt, 1);
        rt->party.champions[0].stamina = 100;
        rt->party.champions[0].max_stamina = 100;
        ASSERT_EQ(1, TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&rt->input_queue, 3, 0, 0));
        RqzV1InputDispatch d{};
        rqz_v1_runtime_process_input_queue(rt, &rt->input_queue, 0, 0, 0, &d);
        EXPECT_EQ(1, d.blocked_by_group);
        EXPECT_EQ(8u, rt->party_x);
        const std::vector<Tk1V1Event> bump = events(31);
        ASSERT_EQ(1u, bump.size());
        EXPECT_EQ(rt->game_tick + 1, bump[0].map_time);
        // A tick runs the events due at the tick it starts from. The group hears of the party at T
        // + 1, which takes two ticks, and the counter then stands at T + 2, when the blows are
        // due; that is why the expected delays are 0.
        rqz_v1_runtime_tick_v1(rt);
        rqz_v1_runtime_tick_v1(rt);
        EXPECT_EQ(6, r[14] & 15);
        EXPECT_EQ(c.count - 1, (r[14] >> 5) & 3);
        // A creature whose event is missing keeps -1 and fails the comparison.
        std::vector<int> delays(c.count, -1), slots(c.count, -1);
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const int slot = rt->timeline.heap[i];
            const Tk1V1Event &e = rt->timeline.events[slot];
            // Events 38 to 41 belong to creatures 0 to 3.
            if (e.type >= 38 && e.type <= 41 && e.type - 38 < c.count) {
                delays[e.type - 38] = (int)((e.map_time & 0xFFFFFF) - rt->game_tick);
                slots[e.type - 38] = slot;
            }
        }
        EXPECT_EQ(c.delays, delays);
        // The last creature's event was added first, into the lowest free slot.
        for (int n = 1; n < c.count; ++n) EXPECT_GT(slots[n - 1], slots[n]) << "creature " << n;
    }
}

TEST_F(RqzGroupsTest, FleeingGroupStepsAwayAndJumperHopsAWall) {
    // State 1, due south of the party: one step further south.
    rt->party_x = 9;
    rt->party_y = 2;
    // This sets state 1 and also clears the count bits, which leaves a single creature.
    rec(g)[14] = 1;
    event_now(37, 9, 3);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ((std::vector<int>{0, 9, 4}), where(g));

    // State 7 heading west at the wall line x = 6: a jumper lands beyond.
    const int jumper = creature_with(0x2000, true);
    ASSERT_GE(jumper, 0);
    put(g, 0, 7, 3);
    rec(g)[4] = (uint8_t)jumper;
    rec(g)[14] = 7;
    rt->party_x = 2;
    rt->party_y = 7;
    // The move by hand left the entry on the old square, so the call names the group's new square,
    // (7, 3), along with the target (4, 3).
    rqz_v1_runtime_set_active_group_target(rt, g, 0, 7, 3, 4, 3);
    event_now(37, 7, 3);
    rqz_v1_runtime_tick_v1(rt);
    // From x 7 to x 5 in one move: the wall at (6, 3) is passed over, not entered.
    EXPECT_EQ((std::vector<int>{0, 5, 3}), where(g));
}

// A disturbed group facing the party beside it notices it and, on a
// 3-in-4 draw, does nothing more; with the party invisible a creature
// without the 0x800 bit does not notice and turns to a random side.
TEST_F(RqzGroupsTest, InvisiblePartyGoesUnnoticed) {
    // The type must lack the 0x800 bit, or the invisible party would be noticed, and must have at
    // least 2 in the low four bits of its ranges.
    int type = -1;
    for (int t = 0; t < 27 && type < 0; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        Tk1CreatureInfo info{};
        if (p && !(p->attributes & 0x800) && F0890d_ORCH_GetCreatureInfoPc34Compat(t, &info) &&
            (info.ranges & 15) >= 2)
            type = t;
    }
    ASSERT_GE(type, 0);
    // A seed whose first draw is not the 1-in-4 flight and whose second
    // names a side other than north.
    uint32_t seed = 1;
    for (;; ++seed) {
        // Repeats the runtime's generator with 32-bit wrap-around; bits 8-9 of each state are the
        // draw. Seed 1 already fits: the first state is 3141592632 with draw 2, and the second has
        // draw 3.
        const uint32_t a = seed * 3141592621u + 11u, b = a * 3141592621u + 11u;
        if (((a >> 8) & 3) != 0 && ((b >> 8) & 3) != 0) break;
    }
    for (int invisible = 0; invisible < 2; ++invisible) {
        SCOPED_TRACE(invisible);
        TearDown();
        SetUp();
        rt->party_x = 9;
        rt->party_y = 2;
        rec(g)[4] = (uint8_t)type;
        rec(g)[15] = 0;
        // Record and entry both start facing north, direction 0, so any turn shows.
        rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)].directions = 0;
        rt->magic.type71 = (uint8_t)invisible;
        rt->random_state = seed;
        // Applied directly and not through the timeline, so no tick runs and no other draw comes
        // between the seed and the group's own.
        const RqzV1DispatchRecord disturb{3, 30, 0, 9, 3, 0, 0, 0, 0};
        rqz_v1_runtime_apply_group_event(rt, &disturb);
        EXPECT_EQ((std::vector<int>{0, 9, 3}), where(g));
        const uint32_t b = (seed * 3141592621u + 11u) * 3141592621u + 11u;
        // With seed 1 the unnoticed party leaves the group facing 3; a noticed one leaves it at 0.
        EXPECT_EQ(invisible ? (int)((b >> 8) & 3) : 0, rec(g)[15] & 3);
    }
}

TEST_F(RqzGroupsTest, PitsDropGroupsAsSeeded) {
    // The open pit at (8, 6): the group lands one depth down, hurt.
    put(g, 0, 8, 6);
    const uint32_t seed_tick = rt->game_tick;
    int map = 0, x = 8, y = 6, alive = 0;
    // Returns how many steps were followed, here one fall. Map, x and y go in as the square to
    // check and come out as the square of landing.
    ASSERT_EQ(1, rqz_v1_runtime_apply_group_consequences_at_square(rt, g, &map, &x, &y, &alive));
    EXPECT_EQ(1, alive);
    EXPECT_EQ(1, map);
    EXPECT_EQ((std::vector<int>{1, x, y}), where(g));
    // Rebuilds the seed of the fall's damage from the seed word, the tick and the landing square,
    // not the pit's own. For (1, 1) on map 1 the fixed parts combine to 0xE0081.
    uint32_t rng = rt->seed_word ^ seed_tick ^ (1u << 4) ^ ((uint32_t)x << 8) ^ ((uint32_t)y << 16) ^
                   0xF0191u;
    const int damage = 17 + F0732_COMBAT_RngRandom_Compat(&rng, 6);
    // The group began with 30 health, and the fall costs 17 plus the draw.
    EXPECT_EQ(30 - damage, gk_le16(rec(g) + 6));

    // A creature with profile flag 0x20 stays on the pit.
    const int floater = creature_with(0x20, true);
    ASSERT_GE(floater, 0);
    // Brings the group back up from map 1, as the move starts from wherever it is found.
    put(g, 0, 8, 6);
    rec(g)[4] = (uint8_t)floater;
    map = 0, x = 8, y = 6;
    EXPECT_EQ(0, rqz_v1_runtime_apply_group_consequences_at_square(rt, g, &map, &x, &y, &alive));
    EXPECT_EQ((std::vector<int>{0, 8, 6}), where(g));
}

TEST_F(RqzGroupsTest, TeleportersAndGroups) {
    // (4, 8) carries everything to map 1 (2, 2), where the party stands.
    rt->party_map = 1;
    rt->party_x = 2;
    rt->party_y = 2;
    put(g, 0, 4, 8);
    int map = 0, x = 4, y = 8;
    // The party blocks the destination, so no step is completed and the group waits off the map.
    EXPECT_EQ(0, rqz_v1_runtime_apply_group_consequences_at_square(rt, g, &map, &x, &y, nullptr));
    EXPECT_EQ(-1, where(g)[0]) << "taken off its square";
    // The retry may be queued as event 60 or 61, so both are gathered and exactly one is expected.
    std::vector<Tk1V1Event> later = events(60);
    const std::vector<Tk1V1Event> audible = events(61);
    later.insert(later.end(), audible.begin(), audible.end());
    ASSERT_EQ(1u, later.size());
    // The retry is due in five ticks on the destination map, whose number is in the top byte of
    // the time.
    EXPECT_EQ((1u << 24) | (rt->game_tick + 5), later[0].map_time);
    // An event has no field for a thing id, so the id travels in two bytes, the low one in the
    // cell and the high one in the effect.
    EXPECT_EQ(g, later[0].cell | later[0].effect << 8);
    // In flight it is in no active entry, so the party's level changes
    // can still empty the table.
    EXPECT_EQ(-1, rqz_v1_runtime_find_active_group(rt, g));
    rt->party_map = 0;
    EXPECT_EQ(0, rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt));

    // (3, 8) carries the party only.
    TearDown();
    SetUp();
    put(g, 0, 3, 8);
    map = 0, x = 3, y = 8;
    EXPECT_EQ(0, rqz_v1_runtime_apply_group_consequences_at_square(rt, g, &map, &x, &y, nullptr));
    EXPECT_EQ((std::vector<int>{0, 3, 8}), where(g));

    // (2, 8) and (4, 8) aimed at each other: 100 steps and no more.
    for (int tx : {2, 4}) {
        uint8_t *t = rec((uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, tx, 8));
        // The destination word holds x in bits 0-4 and y from bit 5: (4, 8) with the flags is 4 +
        // 0x100 + 0x6000 = 0x6104. Byte 5 is cleared so that (4, 8), which led to map 1, stays on
        // map 0.
        const uint16_t w = (uint16_t)((tx == 2 ? 4 : 2) | 8 << 5 | 0x6000);
        gk_put_le16(t + 2, w);
        t[5] = 0;
    }
    put(g, 0, 2, 8);
    map = 0, x = 2, y = 8;
    // Without a limit the group would be carried back and forth for ever.
    EXPECT_EQ(100, rqz_v1_runtime_apply_group_consequences_at_square(rt, g, &map, &x, &y, nullptr));
}

TEST_F(RqzGroupsTest, DeadMiddleCreatureIsPackedOut) {
    uint8_t *r = rec(g);
    r[5] = 0x24;  // cells 0, 1, 2
    r[14] = 2 << 5;
    gk_put_le16(r + 6, 11);
    gk_put_le16(r + 8, 22);
    gk_put_le16(r + 10, 33);
    const int e = rqz_v1_runtime_find_active_group(rt, g);
    ASSERT_GE(e, 0);
    RqzV1ActiveGroup &a = rt->active_groups[e];
    a.cells = 0x24;
    a.directions = 0 | 1 << 2 | 2 << 4;
    a.aspects[0] = 10;
    a.aspects[1] = 11;
    a.aspects[2] = 12;
    // Takes out creature 1, so creature 2 moves down one place in every packed field of both the
    // record and the entry. Cells 10 01 00 become 10 00, which is 0x08.
    ASSERT_EQ(1, rqz_v1_runtime_pack_dead_group_creature(rt, g, 0, 9, 3, 1, nullptr));
    EXPECT_EQ(0x08, r[5]);
    EXPECT_EQ(1, (r[14] >> 5) & 3);
    EXPECT_EQ(11, gk_le16(r + 6));
    EXPECT_EQ(33, gk_le16(r + 8));
    // The place left free at the end is cleared, as is its aspect in the entry.
    EXPECT_EQ(0, gk_le16(r + 10));
    EXPECT_EQ(0x08, a.cells);
    EXPECT_EQ(2 << 2, a.directions);
    EXPECT_EQ(12, a.aspects[1]);
    EXPECT_EQ(0, a.aspects[2]);
}

TEST_F(RqzGroupsTest, FailedMoveLeavesNoTrace) {
    // No spare first-thing entry: the empty square (9, 4) cannot take it,
    // and the torch keeps the group's square in the table.
    RqzV1Dungeon *d = rt->own_dungeon;
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.torch, 0, 3, 3, 0, 9, 3));
    // Fills the last entry of the first-thing table, which otherwise marks spare room with
    // RQZ_THING_NONE.
    gk_put_le16(d->data + d->first_thing_offset + 2 * (d->first_thing_count - 1), RQZ_THING_END);
    const uint32_t before = fnv(d->data, (size_t)d->data_size);
    static RqzV1Runtime copy;
    std::memcpy(&copy, rt, sizeof copy);
    // A mark in the entry that the rollback must bring back exactly.
    rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)].refreshed_tick = 77;
    std::memcpy(&copy, rt, sizeof copy);
    const RqzV1GroupMoveEvent move{60, 0, 9, 4, g & 0xFF, g >> 8};
    RqzV1GroupMoveTransaction t{};
    // The move takes the group off its square before it finds that the new one has no room, so
    // both the dungeon and the runtime must be restored.
    EXPECT_EQ(0, rqz_v1_runtime_f0252_f0266_group_move_transaction_pc34(rt, &move, &t));
    EXPECT_EQ(1, t.rolled_back);
    EXPECT_EQ(before, t.hash_after);
    EXPECT_EQ(before, fnv(d->data, (size_t)d->data_size));
    // Compares the whole runtime byte by byte, timeline and active table included. The dungeon
    // lies behind a pointer, so the hash above covers it.
    EXPECT_EQ(0, std::memcmp(&copy, rt, sizeof copy));

    // With the entry back the same move commits.
    gk_put_le16(d->data + d->first_thing_offset + 2 * (d->first_thing_count - 1), RQZ_THING_NONE);
    EXPECT_EQ(1, rqz_v1_runtime_f0252_f0266_group_move_transaction_pc34(rt, &move, &t));
    EXPECT_EQ(1, t.moved_to_empty);
    EXPECT_EQ((std::vector<int>{0, 9, 4}), where(g));
}

TEST_F(RqzGroupsTest, ReceiptsRefuseChangedOrMisplacedGroups) {
    RqzV1GroupReceipt r;
    using Check = std::function<int()>;
    // The checks capture by reference, so each one can be run before and after the record is
    // edited and sees its state at that moment.
    const struct {
        const char *name;
        Check check;
    } members[] = {
        {"F0189", [&] { return rqz_v1_runtime_f0189_group_delete_receipt_pc34(rt, g, 0, 9, 3, &r); }},
        {"F0191", [&] { return rqz_v1_runtime_f0191_group_fall_receipt_pc34(rt->own_dungeon, g, 0, 9, 3, 5, &r); }},
        {"F0265", [&] { return rqz_v1_runtime_f0265_group_retry_receipt_pc34(rt, g, 0, 9, 4, 1, &r); }},
        {"F0266", [&] { return rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(rt->own_dungeon, g, 0, 9, 3, 9, 4, &r); }},
    };
    for (const auto &m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(1, m.check());
        const uint8_t type = rec(g)[4];
        // Types end at 26.
        rec(g)[4] = 30;  // a creature without a profile
        EXPECT_EQ(0, m.check());
        EXPECT_EQ(0, r.valid);
        EXPECT_EQ(-1, r.thing);
        // Restored at once, since the next receipt starts by expecting success.
        rec(g)[4] = type;
    }
    // Open pit with the group, then the record edited.
    put(g, 0, 8, 6);
    EXPECT_EQ(1, rqz_v1_runtime_f0249_open_square_group_receipt_pc34(rt, 2, 0, 8, 6, &r));
    rec(g)[4] = 30;
    EXPECT_EQ(0, rqz_v1_runtime_f0249_open_square_group_receipt_pc34(rt, 2, 0, 8, 6, &r));
    put(g, 0, 9, 3);
    rec(g)[4] = 9;

    // The thief (map 2): its steal receipt, then edited.
    const uint16_t thief = synth_.thief_group;
    // The steal receipt is given for state 6 and refused for state 0.
    rec(thief)[14] = 6;
    EXPECT_EQ(1, rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(rt, thief, 2, 3, 3, 0, 0, &r));
    rec(thief)[14] = 0;
    EXPECT_EQ(0, rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(rt, thief, 2, 3, 3, 0, 0, &r));

    // F0266: two squares apart, or every creature at health 0.
    EXPECT_EQ(0, rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(rt->own_dungeon, g, 0, 9,
                                                                         3, 9, 5, &r));
    // The move itself is valid again in the call below, one square apart, so only the missing
    // health refuses it.
    gk_put_le16(rec(g) + 6, 0);
    EXPECT_EQ(0, rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(rt->own_dungeon, g, 0, 9,
                                                                         3, 9, 4, &r));
    gk_put_le16(rec(g) + 6, 40);

    // F0178: creature 1 of cells 0x24 out gives 0x08.
    rec(g)[5] = 0x24;
    // Three creatures, in cells 0, 1 and 2. Creature 2 takes the place of creature 1, and its
    // cell, 2 << 2, gives the 0x08.
    rec(g)[14] = 2 << 5;
    ASSERT_EQ(1, rqz_v1_runtime_f0178_group_cells_compact_receipt_pc34(rt->own_dungeon, g, 0, 9, 3,
                                                                       3, 1, &r));
    EXPECT_EQ(0x08, r.new_cells);
    rec(g)[5] = 0xFF;
    rec(g)[14] = 0;

    // F0183: active on another square than the one asked.
    EXPECT_EQ(1, rqz_v1_runtime_f0183_active_group_receipt_pc34(rt, g, 0, 9, 3, &r));
    EXPECT_EQ(1, r.already_active);
    // The group now stands on the square asked about, but its entry still names (9, 3).
    put(g, 0, 9, 4);
    EXPECT_EQ(0, rqz_v1_runtime_f0183_active_group_receipt_pc34(rt, g, 0, 9, 4, &r));
}

// Every group of the dungeon brought to the hall and woken, the party
// pacing its corner; the world hash and the groups' squares every tick.
gktest::ReplayTrace run_groups(RqzV1Runtime *rt, const gktest::RqzSyntheticDungeon &s) {
    gktest::ReplayTrace trace;
    trace.unit = "tick";
    trace.ok = true;
    const uint16_t groups[3] = {s.melee_group, s.missile_group, s.thief_group};
    // These must be the squares where the layout places the groups, as each move starts from them.
    const int from[3][3] = {{0, 9, 3}, {1, 5, 2}, {2, 3, 3}};
    const int to[3][2] = {{9, 3}, {4, 7}, {8, 2}};
    // Starts at 1 because the melee group is in the hall already.
    for (int k = 1; k < 3; ++k)
        rqz_dungeon_move_thing_between_levels_default(groups[k], from[k][0], from[k][1],
                                                      from[k][2], 0, to[k][0], to[k][1]);
    // Emptied and filled again after the moves, so that the newly arrived groups become active
    // too.
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
    // Fixed, so that a second run draws the same numbers.
    rt->random_state = 0x5EED;
    static const int kPace[8] = {3, 3, 2, 2, 5, 5, 1, 1};
    for (int tick = 0; tick < 5000; ++tick) {
        // One command every 60 ticks, so the eight of the pace repeat every 480.
        if (tick % 60 == 0) {
            RqzV1InputBridgeResult r{};
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, kPace[(tick / 60) % 8], 0, 0,
                                                                 0, 0, 0, &r);
        }
        rqz_v1_runtime_tick_v1(rt);
        gktest::ReplayRecord rec;
        rec.index = (long)rt->game_tick;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", rqztest::runtime_digest(*rt));
        rec.fields = {{"digest", hex}};
        for (int k = 0; k < 3; ++k) {
            int m, x, y;
            rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, groups[k], &m, &x, &y);
            rec.fields.push_back({"g" + std::to_string(k),
                                  std::to_string(m) + "," + std::to_string(x) + "," +
                                      std::to_string(y)});
        }
        trace.records.push_back(rec);
    }
    return trace;
}

TEST_F(RqzGroupsTest, TwoRuntimesRunTheSameGroupTrace) {
    rt->party.champions[0].stamina = 200;
    rt->party.champions[0].max_stamina = 200;
    const gktest::ReplayTrace first = run_groups(rt, synth_);
    // The second run needs a newly booted runtime with the same stamina, or the two traces would
    // differ from the start.
    TearDown();
    SetUp();
    rt->party.champions[0].stamina = 200;
    rt->party.champions[0].max_stamina = 200;
    const gktest::ReplayTrace second = run_groups(rt, synth_);
    const gktest::ReplayDifference diff = gktest::compare_traces(first, second);
    EXPECT_TRUE(diff.same) << diff.message;
    // The groups go somewhere.
    int moves = 0;
    // Counts each change of a group's place between neighbouring ticks. Two runs in which nothing
    // moves would also be equal, so some movement is required.
    for (size_t i = 1; i < first.records.size(); ++i)
        for (const char *k : {"g0", "g1", "g2"})
            moves += *first.records[i].field(k) != *first.records[i - 1].field(k);
    EXPECT_GT(moves, 5);
    // Two equal runs cannot show that the behaviour itself has changed; the stored trace does.
    EXPECT_TRUE(gktest::matches_stored_trace("rqz/groups", first));
}

// A drop is made in two steps: reserving takes a free record and fills it in, and publishing links
// it into the square's chain. A context that has failed stays failed.
TEST_F(RqzGroupsTest, FixedDropsLandOnTheSquareOrFailForGood) {
    RqzV1FixedDropContext c{rt, rt->own_dungeon, 0, 9, 3, 0, 0};
    Tk1V1FixedPossessionDrop sword{5, 8, 2, 1, 1, 0};
    ASSERT_EQ(1, rqz_reserve_fixed_drop(&c, &sword));
    const uint16_t reserved = c.reserved;
    // The type is in bits 10-13 of the id.
    EXPECT_EQ(5, (reserved >> 10) & 15);
    EXPECT_EQ(8, rec(reserved)[2]);
    EXPECT_EQ(1, rec(reserved)[3]);
    rqz_publish_fixed_drop(&c, &sword);
    EXPECT_EQ(0, c.failed);
    bool found = false;
    // The drop asked for cell 2, so the id in the chain carries those cell bits, which the
    // comparison puts in for the reserved one.
    for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 9, 3);
         t <= 0xFFFD; t = gk_le16(rec(t)))
        found |= t == (uint16_t)((2 << 14) | (reserved & 0x3FFF));
    EXPECT_TRUE(found);

    Tk1V1FixedPossessionDrop potion{8, 3, 0, 0, 1, 0};
    EXPECT_EQ(0, rqz_reserve_fixed_drop(&c, &potion)) << "only weapons, armour and junk";
    EXPECT_EQ(RQZ_THING_NONE, c.reserved);

    // A square that cannot take it: the record is freed, later ones refused.
    RqzV1FixedDropContext off{rt, rt->own_dungeon, 0, 40, 40, 0, 0};
    Tk1V1FixedPossessionDrop bone{10, 3, 1, 0, 1, 0};
    // Succeeds although the map is only 12 by 10, because the square is not tried until the drop
    // is published.
    ASSERT_EQ(1, rqz_reserve_fixed_drop(&off, &bone));
    const uint16_t lost = off.reserved;
    rqz_publish_fixed_drop(&off, &bone);
    EXPECT_EQ(1, off.failed);
    EXPECT_EQ(RQZ_THING_NONE, gk_le16(rec(lost)));
    EXPECT_EQ(0, rqz_reserve_fixed_drop(&off, &bone));
}

TEST_F(RqzGroupsTest, EffectiveCellsComeFromTheEntryOnThePartysLevel) {
    int size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, g, nullptr, nullptr, &size);
    r[5] = 0x24;
    r[14] = 2 << 5;
    r[15] = 1;
    RqzV1ActiveGroup &a = rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)];
    // 0x1B is 00 01 10 11, so the entry has creatures 0, 1 and 2 in cells 3, 2 and 1, while the
    // record has them in cells 0, 1 and 2. The two differ on purpose, to show which one was read.
    a.cells = 0x1B;  // creatures in cells 3, 2, 1
    a.directions = 0x24;
    RqzV1GroupView v{r, size, g, 0, 0, rt->active_groups, rt->active_group_count};
    RqzV1GroupCellsAndDirections cd;
    ASSERT_EQ(1, rqz_v1_f0145_f0148_effective_group_read_pc34_compat(&v, &cd));
    EXPECT_EQ(0x1B, cd.cells);
    EXPECT_EQ(0x24, cd.directions);
    v.party_map = 1;  // read off the party's level: the record
    ASSERT_EQ(1, rqz_v1_f0145_f0148_effective_group_read_pc34_compat(&v, &cd));
    EXPECT_EQ(0x24, cd.cells);
    // The record keeps one direction for the whole group; 1 repeated for four creatures is 01 01
    // 01 01 = 0x55.
    EXPECT_EQ(0x55, cd.directions);
    const RqzV1GroupUpdate turn{0, 0, 1, 3};
    ASSERT_EQ(1, rqz_v1_f0145_f0148_effective_group_write_pc34_compat(&v, &turn));
    EXPECT_EQ(3, r[15] & 3);
    EXPECT_EQ(0x24, a.directions) << "the entry is the party level's";

    // The ordinal of cell 1: from the record creature 1, from the entry 3.
    RqzV1GroupReceipt receipt;
    ASSERT_EQ(1, rqz_v1_runtime_f0176_creature_ordinal_receipt_pc34(rt->own_dungeon, g, 0, 9, 3, 1,
                                                                    &receipt));
    // Ordinals count from 1, so creature 1 is 2.
    EXPECT_EQ(2, receipt.ordinal);
    ASSERT_EQ(1, rqz_v1_runtime_f0176_effective_creature_ordinal_receipt_pc34(rt, g, 0, 9, 3, 1,
                                                                              &receipt));
    EXPECT_EQ(3, receipt.ordinal);
    EXPECT_EQ(0x1B, receipt.cells);
}

TEST_F(RqzGroupsTest, PotionSubtypesAndExplosionEvents) {
    // The floor's potions at (5, 3): a water flask (type 15) and type 6.
    int power = -1;
    for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 5, 3);
         t <= 0xFFFD; t = gk_le16(rec(t))) {
        if (((t >> 10) & 15) != 8) continue;
        uint8_t *p = rec(t);
        for (const auto &k : {std::pair<int, int>{3, 135}, {19, 128}, {6, -1}}) {
            // Only the low seven bits are the type; bit 7 is kept as it was.
            p[3] = (uint8_t)((p[3] & 0x80) | k.first);
            // A type that makes no projectile gives -1, but the power, byte 2 of the record, is
            // still reported.
            EXPECT_EQ(k.second, rqz_v1_runtime_potion_projectile_subtype(rt, t, &power));
            EXPECT_EQ(p[2], power);
        }
    }
    EXPECT_EQ(-1, rqz_v1_runtime_potion_projectile_subtype(rt, g, &power));

    const RqzV1ExplosionAdvanceRequest advance{4, 7, 0, 3, 4, 1, 2, 40};
    ASSERT_GE(rqz_v1_runtime_schedule_explosion_advance_event(rt, &advance), 0);
    const std::vector<Tk1V1Event> e = events(25);
    ASSERT_EQ(1u, e.size());
    EXPECT_EQ(40u, e[0].map_time);
    // The second value of the request comes back as the priority.
    EXPECT_EQ(7, e[0].priority);
    RqzV1ExplosionAdvanceRequest wrong = advance;
    wrong.kind = 3;
    EXPECT_EQ(-1, rqz_v1_runtime_schedule_explosion_advance_event(rt, &wrong));
    wrong = advance;
    // 256 is one more than a byte can hold.
    wrong.slot = 256;
    EXPECT_EQ(-1, rqz_v1_runtime_schedule_explosion_advance_event(rt, &wrong));
}

TEST_F(RqzGroupsTest, WhatBlocksACreature) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    // Attribute 0x20 lets a creature over an open pit, while 0x40 does not get it through a closed
    // door.
    struct Case {
        int x, y, attributes, blocked;
    } cases[] = {
        {6, 3, 0, 1},     {10, 8, 0, 1},  // wall, stairs
        {8, 6, 0, 1},     {8, 6, 0x20, 0},  // open pit, unless it floats
        {8, 7, 0, 0},     {9, 6, 0, 1},   // closed pit; open (imaginary) pit
        {7, 7, 0, 1},                     // closed false wall
        {6, 6, 0, 0},     {6, 2, 0, 1},   {6, 2, 0x40, 1},  // open door; closed door
        {5, 3, 0x2000, 0},                // floor with potions
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.blocked, rqz_v1_runtime_f0202_destination_is_blocked(d, 0, c.x, c.y,
                                                                          c.attributes))
            << c.x << "," << c.y << " attributes " << c.attributes;
    // A fluxcage keeps out the creatures with the 0x2000 bit.
    uint16_t cage = 0xFFFF;
    // Looks for a free record of type 15; the id is the type shifted up by ten bits with the index
    // below it.
    for (int i = 0; i < rt->own_dungeon->thing_count[15] && cage == 0xFFFF; ++i)
        if (gk_le16(rec((uint16_t)(15 << 10 | i))) == RQZ_THING_NONE) cage = (uint16_t)(15 << 10 | i);
    ASSERT_NE(0xFFFF, cage);
    rec(cage)[2] = 0x32;
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(rt->own_dungeon, cage, 0, 5, 3));
    // The table above found this square open to the same attributes, so it is the cage that blocks
    // now.
    EXPECT_EQ(1, rqz_v1_runtime_f0202_destination_is_blocked(d, 0, 5, 3, 0x2000));
    EXPECT_EQ(0, rqz_v1_runtime_f0202_destination_is_blocked(d, 0, 5, 3, 0));
}

TEST_F(RqzGroupsTest, MapsListTheirCreatures) {
    // Types 10 and 14 show that the list belongs to a map: 14 is allowed on map 0 but not on map
    // 1. Map 5 does not exist and allows nothing.
    struct Case {
        int type, map, allowed;
    } cases[] = {{10, 0, 1}, {14, 0, 1}, {2, 0, 1}, {12, 0, 0}, {10, 1, 1}, {14, 1, 0}, {10, 2, 0},
                 {10, 5, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(c.allowed, rqz_v1_runtime_creature_is_allowed_on_map(rt->own_dungeon, c.type,
                                                                       c.map))
            << c.type << " on " << c.map;
}

TEST_F(RqzGroupsTest, HandRelinkPutsTheGroupBetweenSensorAndObject) {
    // (3, 5): a floor sensor, then the torch whose broken link stops the
    // shared append; the move by hand still places the group.
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.torch, 0, 3, 3, 0, 3, 5));
    // A link that is neither a thing nor the end marker stops a walk that has to reach the end of
    // the chain.
    gk_put_le16(rec(synth_.torch), RQZ_THING_NONE);
    ASSERT_EQ(1, rqz_v1_runtime_move_group_thing_to_square(rt, rt->own_dungeon, g, 0, 9, 3, 0, 3,
                                                           5));
    std::vector<int> types;
    uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 3, 5);
    // At most five steps, so a badly linked chain cannot keep the walk going.
    for (int k = 0; k < 5 && t <= 0xFFFD; ++k, t = gk_le16(rec(t))) types.push_back((t >> 10) & 15);
    // Sensor, group, weapon: the group goes in after the sensor and before the object.
    EXPECT_EQ((std::vector<int>{3, 4, 5}), types);
    EXPECT_EQ(RQZ_THING_END, rqz_v1_f0217_find_group_thing_pc34_compat(rt->own_dungeon, 0, 9, 3));
}

TEST(RqzGroupRecords, AccessorsOfASingleCentredCreature) {
    uint8_t r[16] = {0xFE, 0xFF, 0xFE, 0xFF, 9, 0xFF, 40, 0, 0, 0, 0, 0, 0, 0, 0x40, 2};
    EXPECT_EQ(9, rqz_v1_runtime_group_record_creature_type(r, 16));
    EXPECT_EQ(2, rqz_v1_runtime_group_record_direction(r, 16));
    // Byte 14 is 0x40, which counts three creatures, but cells of 0xFF mean a single one in the
    // middle, and that wins.
    EXPECT_EQ(1, rqz_v1_runtime_group_record_visible_count(r, 16));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(0, rqz_v1_runtime_group_record_creature_cell(r, 16, n));
    // The record has 16 bytes. With one byte missing the type is refused, while the visible count
    // falls back to 1.
    EXPECT_EQ(-1, rqz_v1_runtime_group_record_creature_type(r, 15));
    EXPECT_EQ(1, rqz_v1_runtime_group_record_visible_count(r, 15));
    EXPECT_EQ(255 - 7, rqz_v1_group_event_priority(12));
    // 27 is the first number past the last creature type.
    EXPECT_EQ(0, rqz_v1_group_event_priority(27));
    EXPECT_EQ(30, rqz_v1_creature_movement_sound(9));
    EXPECT_EQ(-1, rqz_v1_creature_movement_sound(8)) << "ordinal 2 is silent";
    EXPECT_EQ(-1, rqz_v1_creature_movement_sound(1));
    EXPECT_EQ(33, rqz_v1_creature_movement_sound(24));
}

}  // namespace

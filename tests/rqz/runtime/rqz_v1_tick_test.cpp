// Title B's tick, its timeline effects, the harm champions take and the
// party's movement, on the runtime booted from the synthetic Atari ST
// edition's floppy images.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

#include "support/allocation_hooks.h"

namespace {

using Synth = gktest::RqzSyntheticDungeon;

// Each test gets a runtime booted from an edition written to a fresh temporary directory. Tests
// set squares, sensors and champions by hand, then drive the code with whole ticks or single steps
// and read the result from `rt`. Live timeline events are reached as
// `timeline.events[timeline.heap[i]]`, with `heap[0]` the earliest.
class RqzTickTest : public ::testing::Test {
protected:
    // The image files must exist and the catalogue that describes them must be installed before
    // the boot. GoogleTest still calls TearDown after a failed ASSERT here, so cleanup can meet a
    // runtime that was value-initialised but never booted.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // A party of `count` champions with the given health and stamina.
    void add_party(int count, int health = 60, int stamina = 100) {
        // The champion count is held twice, in the party and in the runtime, and so is the leader,
        // as `party.leader` and `active_champion`. Both copies are set together here because the
        // tests read both. Nothing checks `count` against the size of the champion array.
        rt->party_active = 1;
        rt->party.champion_count = count;
        rt->champion_count = count;
        rt->party.leader = 0;
        rt->active_champion = 0;
        for (int k = 0; k < count; ++k) {
            RqzV1Champion &c = rt->party.champions[k];
            c.health = (int16_t)health;
            c.max_health = 100;
            c.stamina = (int16_t)stamina;
            c.max_stamina = 200;
            c.load = 0;
            c.cell = (uint8_t)k;
            // Champions take the facing the party has now. A later `place()` turns the party but
            // leaves these directions as they are.
            c.direction = (uint8_t)rt->party_direction;
            // These fields hold timeline slots, and slot 0 is a real slot, so "no event" has to be
            // -1. With zero, a champion would seem to have a hide event waiting already.
            c.hide_damage_event = -1;
            c.action_event = -1;
        }
    }
    // Returns the live byte in the loaded dungeon, not a copy. A test can write a state through it
    // and later see through the same pointer what an event did. The square's kind sits in the top
    // three bits, its state in the low ones.
    uint8_t *square(int map, int x, int y) {
        int kind = -1;
        return rqz_v1_runtime_square_byte_ptr(rt, map, x, y, &kind);
    }
    // The party set down by hand: the active groups of another level would
    // not be the party's, so the table starts empty.
    void place(int map, int x, int y, int facing) {
        if ((uint32_t)map != rt->party_map) {
            std::memset(rt->active_groups, 0, sizeof rt->active_groups);
            rt->active_group_count = 0;
        }
        // The party's map is kept in two fields, and the dungeon code has a current level of its
        // own; all three must agree before a step looks up squares. No sensor, pit or teleporter
        // acts on a party set down this way.
        rt->party_map = rt->party_level = (uint32_t)map;
        rt->party_x = (uint32_t)x;
        rt->party_y = (uint32_t)y;
        rt->party_direction = (uint32_t)facing;
        rqz_v1_dungeon_set_current_level(map);
    }
    // Runs the bare movement: 3 is forward, 4 right and 5 backward, relative to the party's
    // facing. Pits, teleporters and floor sensors are left out, which `walk()` adds.
    RqzV1MovementStep step(int command) {
        RqzV1MovementStep s{};
        rqz_v1_movement_command_step_runtime_apply_pc34_compat(
            rt, command, rqz_v1_runtime_party_destination_is_blocked_test, nullptr, &s);
        return s;
    }
    // A step forward with the chain and sensors after it, as a walk does.
    RqzV1InputDispatch walk(int command = 3) {
        // The starting map and square are noted first because the step overwrites them, and the
        // sensor pass needs them to know which square was left.
        RqzV1InputDispatch d{};
        d.map_before = (int32_t)rt->party_map;
        d.from_x = (int32_t)rt->party_x;
        d.from_y = (int32_t)rt->party_y;
        const RqzV1MovementStep s = step(command);
        d.applied = s.applied;
        d.blocked = s.blocked;
        // The chain goes before the sensors, since a pit or teleporter can still change the
        // party's square and map, and `map_after` must hold the map where it ended.
        rqz_v1_runtime_apply_destination_chain(rt, &d);
        d.map_after = (int32_t)rt->party_map;
        rqz_v1_runtime_apply_party_floor_sensor_consequences(rt, &d);
        return d;
    }
    // Counts through the heap, not over the event array: the first `timeline.count` heap entries
    // name the waiting events, while other array slots may hold stale data.
    int count_events(int type) const {
        int n = 0;
        for (uint32_t i = 0; i < rt->timeline.count; ++i)
            n += rt->timeline.events[rt->timeline.heap[i]].type == type;
        return n;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    // `rt` is initialised from `holder_`, and members are built in declaration order, so `holder_`
    // has to stay above it.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

// One tick is 55 ms of game time. The test covers the three flags that stop ticks and the way
// uneven time slices add up.
TEST_F(RqzTickTest, EntriesGatesAndClock) {
    EXPECT_EQ(1, rqz_v1_runtime_tick_v1(rt));
    EXPECT_EQ(1u, rt->game_tick);
    EXPECT_EQ(55u, rt->game_time_ms);
    EXPECT_EQ(55u, rt->elapsed_ms);
    EXPECT_EQ(1u, rt->timeline.tick);
    EXPECT_EQ(0, rt->dispatch_count);

    // Pointers to members let one loop try each flag. The value 7 shows that anything other than
    // zero blocks, not just 1.
    uint32_t RqzV1Runtime::*gates[] = {&RqzV1Runtime::paused, &RqzV1Runtime::party_dead,
                                       &RqzV1Runtime::game_won};
    for (auto gate : gates) {
        rt->*gate = 7;
        EXPECT_EQ(0, rqz_v1_runtime_tick_v1(rt));
        // 1000 ms would be worth 18 ticks, yet `elapsed_ms` must stay at 55: time offered while a
        // flag is set is not added to the clock.
        EXPECT_EQ(0, rqz_v1_runtime_tick(rt, 1000));
        EXPECT_EQ(55u, rt->elapsed_ms);
        EXPECT_EQ(1u, rt->game_tick);
        rt->*gate = 0;
    }

    RqzV1Runtime *fresh = new RqzV1Runtime();
    rqz_v1_runtime_init(fresh, "");
    // 110 ms is exactly two ticks of 55.
    EXPECT_EQ(2, rqz_v1_runtime_tick(fresh, 110));
    EXPECT_EQ(2u, fresh->game_tick);
    rqz_v1_runtime_init(fresh, "");
    // 54 ms is one short of a tick, so nothing runs, but the remainder is kept: the single
    // millisecond after it completes 55 and gives one tick.
    EXPECT_EQ(0, rqz_v1_runtime_tick(fresh, 54));
    EXPECT_EQ(0u, fresh->game_tick);
    EXPECT_EQ(1, rqz_v1_runtime_tick(fresh, 1));
    // Index 6 is refused with -1 and the stored index keeps its old value of 0.
    EXPECT_EQ(-1, rqz_v1_runtime_set_dungeon_view_palette_index(fresh, 6));
    EXPECT_EQ(0, fresh->dungeon_view_palette_index);
    delete fresh;
}

// A tick dispatches at most 64 events and leaves the rest queued. All 70 are due at tick 0, so the
// first tick takes 64, the second the other 6 and the third none.
TEST_F(RqzTickTest, SixtyFourEventsDispatchATick) {
    for (int i = 0; i < 70; ++i)
        ASSERT_GE(rqz_v1_runtime_add_timeline_event(rt, 90, 0, 0, i, 1, 0, 0, 0), 0);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(64, rt->dispatch_count);
    EXPECT_EQ(6u, rt->timeline.count);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(6, rt->dispatch_count);
    // `dispatch_count` starts again with each tick, while `dispatched_total` keeps adding: 64 + 6
    // = 70.
    EXPECT_EQ(70, rt->dispatched_total);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, rt->dispatch_count);
}

// Damage is collected in `pending_damage` and taken from health in the next tick. With 10 damage
// each, champion 0 goes from 10 to 0 and dies, while champion 1 goes from 11 to 1 and lives.
TEST_F(RqzTickTest, PendingDamageHurtsOrKills) {
    add_party(2, 10);
    rt->party.champions[1].health = 11;
    rt->pending_damage[0] = 10;
    rt->pending_damage[1] = 10;
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, rt->party.champions[0].health);
    EXPECT_TRUE(rt->party.champions[0].status & RQZ_CHAMPION_DEAD);
    // The dead champion led the party, so both copies of the leader must move on to the survivor.
    EXPECT_EQ(1, rt->active_champion);
    EXPECT_EQ(1, rt->party.leader);
    EXPECT_EQ(1, rt->party.champions[1].health);
    EXPECT_EQ(10, rt->party.champions[1].damage_received);
    EXPECT_TRUE(rt->party.champions[1].status & 0x0100);
    ASSERT_EQ(1, count_events(12));
    // The champion remembers the slot of its hide event, which is how a second blow can tell that
    // one is already waiting.
    const int slot = rt->party.champions[1].hide_damage_event;
    ASSERT_GE(slot, 0);
    // `map_time` packs the map into the top byte and the tick into the lower 24 bits, hence the
    // mask. The blow fell in tick 0, so the display ends at tick 5.
    EXPECT_EQ(5u + 0, rt->timeline.events[slot].map_time & 0xFFFFFF);
    EXPECT_EQ(1, rt->timeline.events[slot].priority);
    // More damage while the first hide event waits adds no second one.
    rt->party.champions[1].health = 30;
    rt->pending_damage[1] = 3;
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(27, rt->party.champions[1].health);
    EXPECT_EQ(1, count_events(12));
    // The event ends the damage display five ticks after the first blow.
    for (int i = 0; i < 4; ++i) rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(-1, rt->party.champions[1].hide_damage_event);
    EXPECT_EQ(0, rt->party.champions[1].damage_received);
    // The last death stops the ticks.
    rt->pending_damage[1] = 100;
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(-1, rt->active_champion);
    EXPECT_EQ(-1, rt->party.leader);
    EXPECT_EQ(1u, rt->party_dead);
    // `party_dead` is one of the flags that block a tick, so this call returns 0.
    EXPECT_EQ(0, rqz_v1_runtime_tick_v1(rt));
}

// A poison event takes 1/64 of its amount from health, then queues itself again 36 ticks later
// with the amount lowered by one. `poison` counts the events still waiting for the champion.
TEST_F(RqzTickTest, Poison) {
    add_party(1, 50);
    RqzV1Champion &c = rt->party.champions[0];
    ASSERT_GE(rqz_v1_runtime_schedule_poison_champion_event(rt, 0, 130), 0);
    EXPECT_EQ(1, c.poison);
    // The event is due at tick 36 and the first call runs tick 0, so it takes 37 calls to reach
    // it.
    for (int i = 0; i < 37; ++i) rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(48, c.health);  // 130 / 64
    EXPECT_EQ(130, c.poison_total);
    ASSERT_EQ(1, count_events(75));
    const Tk1V1Event &next = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(36u + 36, next.map_time & 0xFFFFFF);
    // The amount lives in an array beside the timeline, indexed by the event's slot and not by its
    // place in the heap. Here it has dropped from 130 to 129.
    EXPECT_EQ(129, rt->poison_amounts[rt->timeline.heap[0]]);
    EXPECT_EQ(1, c.poison);

    rt->timeline.count = 0;  // a fresh start for the last step
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    c.poison = 0;
    // An amount of 1 gives 1 / 64 = 0, yet health still drops from 48 to 47, so the loss is at
    // least one point. The amount then reaches 0 and no further event is queued.
    rqz_v1_runtime_schedule_poison_champion_event(rt, 0, 1);
    for (int i = 0; i < 37; ++i) rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(47, c.health);
    EXPECT_EQ(0, count_events(75));
    EXPECT_EQ(0, c.poison);

    // Four more events would bring the count to 257. It stops at 255 instead; a wrapped byte would
    // read 1.
    c.poison = 253;
    for (int i = 0; i < 4; ++i) rqz_v1_runtime_schedule_poison_champion_event(rt, 0, 5);
    EXPECT_EQ(255, c.poison);
    // A loss at or above the health kills.
    c.health = 2;
    // 200 / 64 = 3 against a health of 2. Health ends at 0, not below, and the death of the lone
    // champion sets `party_dead`.
    rqz_v1_runtime_apply_poison_attack_to_champion(rt, 0, 200);
    EXPECT_EQ(0, c.health);
    EXPECT_EQ(1u, rt->party_dead);
}

// The low three bits of a door square run from 0, open, to 4, closed, with 5 for destroyed. The
// event's effect is 0 to open, 1 to close and 2 to toggle.
TEST_F(RqzTickTest, DoorsMoveOneStateATick) {
    uint8_t *door = square(0, 6, 2);  // closed (state 4)
    ASSERT_NE(nullptr, door);
    ASSERT_EQ(4, *door & 7);
    rqz_v1_runtime_add_timeline_event(rt, 10, 0, 0, 6, 2, 0, 0, 0);  // open
    int states[6];
    // Two more rounds than the four steps 4, 3, 2, 1, 0 need, to show that the door stays at 0 and
    // that no follow-up is left behind.
    for (int i = 0; i < 6; ++i) {
        rqz_v1_runtime_tick_v1(rt);
        states[i] = *door & 7;
    }
    EXPECT_EQ(3, states[0]);
    EXPECT_EQ(2, states[1]);
    EXPECT_EQ(0, states[3]);
    EXPECT_EQ(0, states[5]);
    EXPECT_EQ(0u, rt->timeline.count);
    // Toggle on an open door closes it one step; a close at 3 ends at 4
    // with nothing more queued.
    rqz_v1_runtime_add_timeline_event(rt, 10, 0, rt->game_tick, 6, 2, 0, 0, 2);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(1, *door & 7);
    *door = (uint8_t)((*door & ~7) | 3);
    // The toggle left a follow-up waiting to close the door further. It is dropped here so that
    // the next tick runs just the event added below.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    // Type 1 is the door's own animation step, where type 10 above is the request that sets it
    // going. From state 3 one closing step reaches 4, so it must not queue another.
    rqz_v1_runtime_add_timeline_event(rt, 1, 0, rt->game_tick, 6, 2, 0, 0, 1);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(4, *door & 7);
    EXPECT_EQ(0u, rt->timeline.count);
    // Destruction.
    rqz_v1_runtime_add_timeline_event(rt, 2, 0, rt->game_tick, 6, 2, 0, 0, 0);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(5, *door & 7);
}

// A remote sensor's event type follows from the kind of square it aims at. Targets that cannot
// react, such as stairs or squares off the map, must queue nothing and return 0.
TEST_F(RqzTickTest, RemoteSensorEventsByTargetAndDelay) {
    struct Case {
        const char *what;
        int x, y, cell, delay;
        int type;  // 0: nothing queued
    } cases[] = {
        {"door", 6, 2, 3, 0, 10},      {"wall keeps the cell", 6, 1, 3, 0, 6},
        {"corridor", 4, 6, 3, 5, 5},   {"pit", 8, 6, 1, 0, 9},
        {"teleporter", 1, 8, 0, 2, 8}, {"false wall", 7, 7, 0, 0, 7},
        {"stairs", 10, 8, 0, 0, 0},    {"outside the map", 40, 2, 0, 0, 0},
    };
    // A clock away from zero shows that the delay is added to the current tick. The corridor's
    // delay of 5, for example, gives 105.
    rt->game_tick = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        EXPECT_EQ(c.type ? 1 : 0, rqz_v1_runtime_trigger_remote_sensor_event_after(
                                      rt, 0, 2, c.x, c.y, c.cell, c.delay));
        // This has to be an ASSERT, because `heap[0]` is read next and means nothing when the
        // timeline is empty.
        ASSERT_EQ(c.type ? 1u : 0u, rt->timeline.count);
        if (!c.type) continue;
        const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[0]];
        EXPECT_EQ(c.type, e.type);
        // `map_time` can be compared whole here: the events are on map 0, so the top byte is zero.
        EXPECT_EQ(100u + (uint32_t)c.delay, e.map_time);
        // Just the wall event, type 6, keeps the sensor's cell; for the other targets it is set to
        // 0.
        EXPECT_EQ(c.type == 6 ? c.cell : 0, e.cell);
        EXPECT_EQ(2, e.effect);
        EXPECT_EQ(0, e.priority);
    }
    // On the party's map, due now.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    // This call takes no map argument and uses the party's. The same function therefore finds
    // stairs at (3, 3) on map 1, and the queued event carries 1 in its top byte.
    rt->party_map = 1;
    EXPECT_EQ(0, rqz_v1_runtime_queue_remote_square_event(rt, 0, 3, 3, 0)) << "stairs on map 1";
    EXPECT_EQ(1, rqz_v1_runtime_queue_remote_square_event(rt, 1, 2, 2, 0));
    EXPECT_EQ((1u << 24) | 100u, rt->timeline.events[rt->timeline.heap[0]].map_time);
    EXPECT_EQ(0, rqz_v1_runtime_queue_remote_square_event(nullptr, 0, 2, 2, 0));

    // The follow-ups carry the record's square.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    // The record names map 2, square (3, 4) and cell 1, none of which match the party's own place,
    // so a follow-up that used the party's position would show.
    const RqzV1DispatchRecord record{0, 1, 2, 3, 4, 1, 0, 0, 0};
    ASSERT_GE(rqz_v1_runtime_schedule_door_animation_followup(rt, &record, 1), 0);
    ASSERT_GE(rqz_v1_runtime_schedule_enable_group_generator_record(rt, &record, 448), 0);
    // The door step is due at 101 and the generator at 548, so the door is on top of the heap
    // whichever was added first.
    const Tk1V1Event &door = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(1, door.type);
    EXPECT_EQ((2u << 24) | 101u, door.map_time);
    EXPECT_EQ(3, door.x);
    EXPECT_EQ(4, door.y);
    EXPECT_EQ(1, door.cell);
    EXPECT_EQ(1, door.effect);
    int generator = -1;
    // The heap orders just its top for certain, so the generator event is looked up by its type.
    for (uint32_t i = 0; i < rt->timeline.count; ++i)
        if (rt->timeline.events[rt->timeline.heap[i]].type == 65) generator = rt->timeline.heap[i];
    ASSERT_GE(generator, 0);
    EXPECT_EQ((2u << 24) | 548u, rt->timeline.events[generator].map_time);
    EXPECT_EQ(-1, rqz_v1_runtime_schedule_door_animation_followup(rt, nullptr, 0));
}

// Follows a delayed event through to the door itself. With a delay of 3 the door must stay closed
// for three ticks and move in the fourth, the one that begins at `start + 3`.
TEST_F(RqzTickTest, RemoteEventOpensTheDoorAfterItsDelay) {
    uint8_t *door = square(0, 6, 2);
    ASSERT_NE(nullptr, door);
    ASSERT_EQ(4, *door & 7);
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    const uint32_t start = rt->game_tick;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_remote_sensor_event_after(rt, 0, 0, 6, 2, 0, 3));
    int first_move = -1;
    for (int i = 0; i < 8 && first_move < 0; ++i) {
        // Read before the call, since the tick moves `game_tick` on; read afterwards, the result
        // would be one too high.
        const uint32_t tick = rt->game_tick;
        rqz_v1_runtime_tick_v1(rt);
        if ((*door & 7) != 4) first_move = (int)(tick - start);
    }
    EXPECT_EQ(3, first_move) << "the door starts to open in the tick the event falls due";
    EXPECT_EQ(3, *door & 7);
}

// Kind 8 acts if the party carries an object of the type in the sensor's data, whether in a
// champion's slot or in the leader's hand.
TEST_F(RqzTickTest, CarriedObjectSensorWantsItsTypeInThePartysHands) {
    // The kind-8 plate at (3, 6), its data made the torch's object type.
    RqzV1Dungeon *d = rt->own_dungeon;
    const uint16_t torch = gktest::rqz_synthetic_dungeon().torch;
    const int torch_type = rqz_v1_runtime_object_type_from_thing(d, torch);
    ASSERT_GE(torch_type, 0);
    const int head = rqz_v1_dungeon_get_first_thing(d, 0, 3, 6);
    ASSERT_GE(head, 0);
    uint8_t *plate = rqz_v1_dungeon_get_thing_record(d, (uint16_t)head, nullptr, nullptr, nullptr);
    ASSERT_EQ(8, plate[2] & 0x7F);
    // The sensor's second word holds the kind in bits 0 to 6 and the data from bit 7 up, so the
    // object type is shifted by 7.
    gk_put_le16(plate + 2, (uint16_t)(torch_type << 7 | 8));
    gk_put_le16(plate + 4, 0);  // set, no delay
    // The torch lies on the floor at (3, 3). It must leave that square's list before it is put in
    // a hand, or it would be in two places at once.
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    // The first word of a record links to the next thing. 0xFFFE ends the list, so the torch no
    // longer drags along whatever lay behind it.
    gk_put_le16(rqz_v1_dungeon_get_thing_record(d, torch, nullptr, nullptr, nullptr), 0xFFFE);
    add_party(1);
    // 0xFFFF marks an empty slot. Zero would be a valid reference to a thing.
    for (uint16_t &slot : rt->party.champions[0].slots) slot = 0xFFFF;
    rt->party.leader_hand = 0xFFFF;
    struct Case {
        const char *what;
        bool in_slot, in_hand;
        int acts;
    } cases[] = {{"empty handed", false, false, 0},
                 {"in a slot", true, false, 1},
                 {"in the leader's hand", false, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rt->party.champions[0].slots[1] = c.in_slot ? torch : 0xFFFF;
        rt->party.leader_hand = c.in_hand ? torch : 0xFFFF;
        // Events from the case before would otherwise be counted again below.
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        place(0, 3, 7, 0);
        const RqzV1InputDispatch dispatch = walk();
        ASSERT_EQ(1, dispatch.applied);
        ASSERT_EQ(6u, rt->party_y);
        EXPECT_EQ(c.acts ? 8 : 0, dispatch.last_sensor_kind);
        // With no sensor acting, `last_event_type` is 0 and the count is taken for type 99, which
        // this test never queues, so it comes to 0.
        EXPECT_EQ(c.acts, count_events(dispatch.last_event_type ? dispatch.last_event_type : 99));
    }
}

// Commands taken from the input queue must move the party just as direct steps do, and the
// portrait lookup must hand out pointers into the champion's own data.
TEST_F(RqzTickTest, QueuedStepAndPortraitSource) {
    add_party(2);
    place(0, 2, 2, 1);
    Tk1V1InputCommandQueue queue;
    TK1_V1_InputCommandQueue_InitPc34Compat(&queue);
    RqzV1MovementStep s{};
    // An empty queue is no error: the result is 0 and the party stays put. A missing queue, tried
    // further down, gives -1.
    EXPECT_EQ(0, rqz_v1_movement_command_step_runtime_process_queue_pc34_compat(
                     rt, &queue, 0, 0, 0, rqz_v1_runtime_party_destination_is_blocked_test,
                     nullptr, &s))
        << "an empty queue";
    EXPECT_EQ(2u, rt->party_x);
    ASSERT_EQ(1, TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&queue, 3, 0, 0));
    EXPECT_EQ(1, rqz_v1_movement_command_step_runtime_process_queue_pc34_compat(
                     rt, &queue, 0, 0, 0, rqz_v1_runtime_party_destination_is_blocked_test,
                     nullptr, &s));
    EXPECT_EQ(3, s.command);
    EXPECT_EQ(1, s.queue_taken);
    EXPECT_EQ(1, s.queue_moved);
    EXPECT_EQ(1, s.applied);
    EXPECT_EQ(3u, rt->party_x) << "one step east";
    EXPECT_EQ(-1, rqz_v1_movement_command_step_runtime_process_queue_pc34_compat(
                      rt, nullptr, 0, 0, 0, nullptr, nullptr, &s));
    EXPECT_NE(nullptr, rqz_v1_movement_command_step_runtime_source_evidence_pc34_compat());

    std::snprintf(rt->party.champions[1].name, sizeof rt->party.champions[1].name, "IAIDO");
    rt->active_champion = 1;
    struct Case {
        // With two champions, 2 and -1 are both out of range. `leader` is 1 only for the active
        // champion, and that is champion 1 here.
        int champion, result, leader;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, -1, 0}, {-1, -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.champion);
        RqzV1ChampionPortraitRenderSource src;
        EXPECT_EQ(c.result, rqz_v1_runtime_select_champion_portrait_render_source(rt, c.champion, &src));
        EXPECT_EQ(c.result ? -1 : c.champion, src.champion);
        EXPECT_EQ(c.leader, src.leader);
        if (c.result) {
            EXPECT_EQ(nullptr, src.portrait);
            continue;
        }
        // Compares addresses, not contents: nothing is copied, so the render source is good just
        // as long as the runtime's champion is. The name is handed out the same way.
        EXPECT_EQ(rt->party.champions[c.champion].portrait, src.portrait);
        // 29 rows of 128 bytes make 3712, and 128 bytes for 32 pixels are 4 bytes a pixel.
        EXPECT_EQ((std::vector<int>{3712, 32, 29, 128}),
                  (std::vector<int>{src.bytes, src.width, src.height, src.row_bytes}));
        EXPECT_EQ(rt->party.champions[c.champion].name, src.name);
    }
    RqzV1ChampionPortraitRenderSource src;
    // The comma operator fills `src` before its name is read.
    EXPECT_STREQ("IAIDO", (rqz_v1_runtime_select_champion_portrait_render_source(rt, 1, &src), src.name));
}

// Checks each bit field of a sensor's words, first with distinct values and then with full fields,
// so that a wrong shift or a mask one bit too narrow shows up.
TEST(RqzSensorWords, UnpackedByField) {
    RqzV1SensorWords w;
    // Link 0x0C05; kind 6, data 9; once only, revert, audible, delay 5,
    // remote; cell 2, target (4, 6), low bits 0x1A0.
    const uint16_t word2 = 4 | 32 | 64 | (5 << 7) | (0xA << 12);
    const uint16_t word3 = (2 << 4) | (4 << 6) | (6 << 11);
    rqz_v1_runtime_decode_sensor_words(0x0C05, (9 << 7) | 6, word2, word3, &w);
    EXPECT_EQ(0x0C05, w.link);
    EXPECT_EQ(6, w.kind);
    EXPECT_EQ(9, w.data);
    EXPECT_EQ(1, w.once_only);
    EXPECT_EQ(0, w.bit3);
    EXPECT_EQ(1, w.revert);
    EXPECT_EQ(1, w.audible);
    // The field called `effect` is the four bits from bit 7, the delay of 5 put there above. The
    // set, clear, toggle or hold choice sits in bits 3 and 4 instead.
    EXPECT_EQ(5, w.effect);
    EXPECT_EQ(0, w.local);
    EXPECT_EQ(0xA, w.high);
    EXPECT_EQ(2, w.cell);
    EXPECT_EQ(4, w.target_x);
    EXPECT_EQ(6, w.target_y);
    // 2 << 4 and 4 << 6 add up to 0x120. The lowest bit of `target_y` is bit 11 and so falls
    // inside this mask too, though it is 0 for a y of 6.
    EXPECT_EQ(word3 & 0xFFF, w.low12);
    // 0x0808 sets bits 3 and 11 alone, which must come out as `bit3` and `local`. The full words
    // give the largest values: 127 for seven bits, 511 for nine and 31 for five.
    rqz_v1_runtime_decode_sensor_words(0xFFFE, 0xFFFF, 0x0808, 0xFFFF, &w);
    EXPECT_EQ(127, w.kind);
    EXPECT_EQ(511, w.data);
    EXPECT_EQ(1, w.local);
    EXPECT_EQ(1, w.bit3);
    EXPECT_EQ(31, w.target_x);
    EXPECT_EQ(31, w.target_y);
    // Has no result to check; the call must simply return when there is nowhere to write.
    rqz_v1_runtime_decode_sensor_words(0, 0, 0, 0, nullptr);
}

// Bit 3 of a pit square and bit 2 of a false wall mean open. Effect 2 toggles the pit open; effect
// 1 asks the wall to close.
TEST_F(RqzTickTest, SquareStatesAndTheFalseWallWaitsForTheParty) {
    uint8_t *pit = square(0, 8, 7);  // closed pit
    ASSERT_EQ(0, *pit & 8);
    rqz_v1_runtime_add_timeline_event(rt, 9, 0, 0, 8, 7, 0, 0, 2);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(8, *pit & 8);
    uint8_t *wall = square(0, 7, 7);
    *wall |= 4;
    place(0, 7, 7, 0);
    rqz_v1_runtime_add_timeline_event(rt, 7, 0, rt->game_tick, 7, 7, 0, 0, 1);
    rqz_v1_runtime_tick_v1(rt);
    // The party stands in the wall, so it stays open and its event is queued again, once, for the
    // next tick. As soon as the party is elsewhere the same request goes through.
    EXPECT_EQ(4, *wall & 4);
    EXPECT_EQ(1, count_events(7));
    place(0, 2, 2, 1);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, *wall & 4);
    EXPECT_EQ(0, count_events(7));
}

TEST_F(RqzTickTest, EndGameSensorStopsTheNextTick) {
    // Turn a wall sensor of the hall's north wall into the end-game kind.
    const RqzV1Dungeon *d = rt->own_dungeon;
    const int head = rqz_v1_dungeon_get_first_thing(d, 0, 3, 0);
    ASSERT_GE(head, 0);
    uint8_t *s = rqz_v1_dungeon_get_thing_record(d, (uint16_t)head, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, s);
    // Bits 0 to 6 of this byte are the kind, and bit 7 is the lowest bit of the data, which is
    // kept.
    s[2] = (uint8_t)((s[2] & 0x80) | 18);
    rqz_v1_runtime_add_timeline_event(rt, 6, 0, 0, 3, 0, 0, 2, 0);
    // The tick in which the sensor fires still runs to its end and returns 1. The next call is the
    // first to be refused.
    EXPECT_EQ(1, rqz_v1_runtime_tick_v1(rt));
    EXPECT_EQ(5u, rt->runtime_state);
    EXPECT_EQ(0, rqz_v1_runtime_tick_v1(rt));
}

// Walks onto plates and follows one event from the sensor to the door. `walk()` runs no tick, so
// times can be compared with the unchanged `game_tick`.
TEST_F(RqzTickTest, FloorSensorsAndTheirTargets) {
    add_party(1);
    // The kind-1 plate at (1, 5) aims at the hall's first door at (6, 2)
    // (remote word: x in bits 6-10, y in 11-15) after a delay of 1.
    place(0, 1, 4, 2);
    RqzV1InputDispatch d = walk();
    ASSERT_EQ(1, d.applied);
    EXPECT_EQ(1u, rt->party_x);
    EXPECT_EQ(5u, rt->party_y);
    EXPECT_GE(d.sensors_triggered, 1);
    EXPECT_EQ(1, d.last_sensor_kind);
    EXPECT_EQ(10, d.last_event_type);
    ASSERT_EQ(1u, rt->timeline.count);
    const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(rt->game_tick + 1, e.map_time & 0xFFFFFF);
    EXPECT_EQ(6, e.x);
    EXPECT_EQ(2, e.y);
    EXPECT_EQ(1, e.effect);  // kind 1's effect: close
    // Open it first, then let the plate's close run: one state a tick,
    // a follow-up only while not at its end.
    uint8_t *door = square(0, 6, 2);
    *door = (uint8_t)(*door & ~7);
    // The close is due one tick from now, so the first round leaves the door at 0. The next four
    // bring it to 1, 2, 3 and 4, where it stays with nothing queued.
    int states[6];
    for (int &st : states) {
        rqz_v1_runtime_tick_v1(rt);
        st = *door & 7;
    }
    EXPECT_EQ(0, states[0]);
    EXPECT_EQ(1, states[1]);
    EXPECT_EQ(4, states[4]);
    EXPECT_EQ(4, states[5]);
    EXPECT_EQ(0u, rt->timeline.count);

    // A sensor aimed at stairs queues nothing.
    RqzV1FloorSensorReceipt receipt{};
    EXPECT_EQ(0, rqz_v1_runtime_trigger_floor_sensor_event(rt, 0, 0, Synth::kStairsDownX,
                                                           Synth::kStairsDownY, 0, 3, &receipt));
    EXPECT_EQ(0, receipt.events_added);
    // A door target: type 10 after the delay.
    EXPECT_EQ(1, rqz_v1_runtime_trigger_floor_sensor_event(rt, 0, 0, 6, 2, 0, 3, &receipt));
    EXPECT_EQ(10, receipt.last_type);

    // The kind-3 sensor at (3, 5) (data 0) acts on arrival.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    place(0, 3, 4, 2);
    d = walk();
    EXPECT_EQ(3, d.last_sensor_kind);
}

// A text is staged if its one line break comes first, and the break itself is not stored. A text
// with a further break or none is refused, and the refusal also clears the message shown before.
TEST_F(RqzTickTest, RoomMessages) {
    EXPECT_EQ(1, rqz_v1_runtime_stage_openroom_text_message(rt, 0x0801, "\nONE LINE"));
    EXPECT_STREQ("ONE LINE", rt->text_message);
    EXPECT_EQ(1u, rt->text_message_active);
    EXPECT_EQ(0, rqz_v1_runtime_stage_openroom_text_message(rt, 0x0801, "\nTWO\nLINES"));
    EXPECT_EQ(0u, rt->text_message_active);
    EXPECT_STREQ("", rt->text_message);
    EXPECT_EQ(0, rqz_v1_runtime_stage_openroom_text_message(rt, 0x0801, "NO BREAK"));
}

// Stamina is paid even when the wall stops the step: 10 becomes 9 and 1 becomes 0. Reaching
// exactly 0 adds no damage.
TEST_F(RqzTickTest, StepsCostStaminaAndWallsStop) {
    add_party(2, 60, 10);
    rt->party.champions[1].stamina = 1;
    place(0, 1, 1, 0);  // facing the north wall
    const RqzV1MovementStep s = step(3);
    EXPECT_EQ(1, s.blocked);
    EXPECT_EQ(0, s.applied);
    EXPECT_EQ(1u, rt->party_x);
    EXPECT_EQ(1u, rt->party_y);
    EXPECT_EQ(9, rt->party.champions[0].stamina);
    EXPECT_EQ(0, rt->party.champions[1].stamina);
    EXPECT_EQ(0, rt->pending_damage[1]);  // a shortfall of 0
    RqzV1MovementStep none{};
    // Command 1 is not a step, so it returns 0 and is reported as unsupported.
    EXPECT_EQ(
        0, rqz_v1_movement_command_step_runtime_apply_pc34_compat(rt, 1, nullptr, nullptr, &none));
    EXPECT_EQ(1, none.unsupported);
    // Right (east) from facing north.
    const RqzV1MovementStep r = step(4);
    EXPECT_EQ(1, r.applied);
    EXPECT_EQ(2u, rt->party_x);
}

// A door lets the party through in states 0, 1 and 5, but not in 2 or 4. A false wall does so when
// bit 0 or bit 2 is set.
TEST_F(RqzTickTest, DoorsAndFalseWallsLetThePartyThrough) {
    struct Case {
        int kind_bits;
        bool door;
        bool passes;
    } cases[] = {{0, true, true},  {1, true, true},  {4, true, false},
                 {5, true, true},  {2, true, false}, {0, false, false},
                 {1, false, true}, {4, false, true}, {2, false, false}};
    for (const Case &c : cases) {
        uint8_t *sq = square(0, 7, 7);
        *sq = (uint8_t)(((c.door ? 4 : 6) << 5) | c.kind_bits);
        place(0, 7, 6, 2);
        step(3);
        EXPECT_EQ(c.passes ? 7u : 6u, rt->party_y) << c.door << " " << c.kind_bits;
    }
}

// Covers the ways a square carries the party off: stairs taken on request, and pits and
// teleporters acting at the end of a walk.
TEST_F(RqzTickTest, StairsPitsAndTeleporters) {
    add_party(1, 100);
    // Down the hall's stairs onto map 1's up stairs at (3, 3), then back up.
    place(0, Synth::kStairsDownX, Synth::kStairsDownY, 0);
    RqzV1InputDispatch d{};
    ASSERT_EQ(1, rqz_v1_runtime_take_current_stairs(rt, &d));
    EXPECT_EQ(1u, rt->party_map);
    EXPECT_EQ(3u, rt->party_x);
    EXPECT_EQ(3u, rt->party_y);
    // Cleared so that `stairs_up` can come only from the second trip.
    d = {};
    ASSERT_EQ(1, rqz_v1_runtime_take_current_stairs(rt, &d));
    EXPECT_EQ(1, d.stairs_up);
    EXPECT_EQ(0u, rt->party_map);
    EXPECT_EQ((uint32_t)Synth::kStairsDownX, rt->party_x);
    // The open side of the hall's stairs is west.
    EXPECT_EQ(3u, rt->party_direction);

    // Two open pits above each other: map 1's (1, 1) under the hall's (8, 6)
    // opened, map 2's (0, 0) under it made a corridor.
    *square(1, 1, 1) = (uint8_t)((2 << 5) | 8);
    *square(2, 0, 0) = (uint8_t)(1 << 5);
    place(0, 8, 5, 2);
    // One step sets off two falls, from map 0 through map 1 to map 2, where the corridor ends the
    // chain.
    d = walk();
    EXPECT_EQ(2, d.falls);
    EXPECT_EQ(2u, rt->party_map);
    EXPECT_EQ(0u, rt->party_x);
    EXPECT_EQ(0u, rt->party_y);
    EXPECT_EQ(1, d.fell);
    EXPECT_EQ(1, d.pit_open_bit);
    // No tick has run, so the fall takes health at once instead of waiting in `pending_damage`.
    // With one champion, the total is exactly what that champion lost.
    EXPECT_LT(rt->party.champions[0].health, 100);
    EXPECT_EQ(100 - rt->party.champions[0].health, d.total_fall_damage);

    // Climbing down towards the closed pit: moves without a fall.
    place(0, 8, 8, 0);
    // `d` still holds the fall from the walk above, so `fell` at 0 below also shows that the
    // action clears it.
    ASSERT_EQ(1, rqz_v1_runtime_perform_climb_down_action(rt, &d));
    EXPECT_EQ(0u, rt->party_map);
    EXPECT_EQ(7u, rt->party_y);
    EXPECT_EQ(0, d.fell);

    // Scope bit 14 carries the party. (4, 8): absolute rotation 3 to map 1
    // (2, 2); (3, 8): relative rotation 2 to map 0 (2, 4); (2, 8) carries
    // creatures only.
    struct Case {
        int x;
        bool teleports;
        uint32_t map, to_x, to_y, facing;
    } cases[] = {{4, true, 1, 2, 2, 3}, {3, true, 0, 2, 4, 0}, {2, false, 0, 2, 8, 2}};
    for (const Case &c : cases) {
        // Earlier cases leave the party on other squares and maps, so each one starts again from
        // row 7 facing south. Facing 2 plus a relative 2 gives 4, which wraps to 0, north.
        place(0, c.x, 7, 2);
        d = walk();
        EXPECT_EQ(c.teleports ? 1 : 0, d.teleported) << c.x;
        EXPECT_EQ(c.map, rt->party_map) << c.x;
        EXPECT_EQ(c.x == 2 ? 2u : c.to_x, rt->party_x) << c.x;
        EXPECT_EQ(c.to_y, rt->party_y) << c.x;
        EXPECT_EQ(c.facing, rt->party_direction) << c.x;
    }
}

TEST_F(RqzTickTest, TeleportersAimedAtEachOtherStopAfterAHundredSteps) {
    add_party(1);
    // (3, 8) carries the party to (4, 8) and (4, 8) back, both on map 0.
    for (int x : {3, 4}) {
        const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, x, 8);
        uint8_t *t = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, (uint16_t)head, nullptr,
                                                     nullptr, nullptr);
        ASSERT_NE(nullptr, t);
        const int to = x == 3 ? 4 : 3;
        // The target's x goes in bits 0 to 4, its y from bit 5 and the rotation from bit 10;
        // 0x6000 includes scope bit 14, which carries the party.
        const uint16_t w = (uint16_t)(to | 8 << 5 | 1 << 10 | 0x6000);
        t[2] = (uint8_t)w;
        t[3] = (uint8_t)(w >> 8);
        t[5] = 0;
    }
    place(0, 3, 7, 2);
    const RqzV1InputDispatch d = walk();
    // The two teleporters would pass the party back and forth for ever. The chain gives up after
    // 100 and says so, and the walk still returns.
    EXPECT_EQ(1, d.chain_limit_reached);
    EXPECT_EQ(100, d.teleports);
}

// A relative rotation is added to the facing and wraps at 4, so 3 + 1 gives 0. An absolute one
// replaces it, so 3 becomes 1. The party is also moved to the given square and map.
TEST(RqzTeleporterRotation, RelativeAndAbsolute) {
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, "");
    struct Case {
        int from, rotation, absolute, want;
    } cases[] = {{3, 1, 0, 0}, {3, 1, 1, 1}, {0, 1, 1, 1}, {2, 2, 0, 0}, {1, 0, 0, 1}};
    for (const Case &c : cases) {
        rt->party_direction = (uint32_t)c.from;
        const RqzV1TeleporterInput in{4, 5, 1, c.rotation, c.absolute, 0};
        RqzV1TeleporterPartyReceipt receipt{};
        ASSERT_EQ(0, rqz_v1_teleporter_rotation_apply_party_pc34_compat(rt, &in, &receipt));
        EXPECT_EQ((uint32_t)c.want, rt->party_direction);
        EXPECT_EQ(c.want, receipt.new_direction);
        EXPECT_EQ(4u, rt->party_x);
        EXPECT_EQ(1u, rt->party_map);
    }
    EXPECT_EQ(-1, rqz_v1_teleporter_rotation_apply_party_pc34_compat(rt, nullptr, nullptr));
}

// A walk through the hall, a step through the input queue before every
// tick, over the square of its room text and back, takes nothing from the
// heap once the first round has been walked.
TEST_F(RqzTickTest, WalkingTicksAllocateNothing) {
#ifndef GKTEST_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "counts allocations through the address sanitizer's hooks";
#else
    add_party(4, 500, 30000);
    // `add_party` sets maxima of 100 and 200, below the values asked for here. They are raised to
    // match, so that the long walk neither trims these values nor wears the party out.
    for (int k = 0; k < 4; ++k) rt->party.champions[k].max_health = rt->party.champions[k].max_stamina = 30000;
    // These numbers belong to the input bridge and are not those of `step()`, where 1 is
    // unsupported.
    static const int kWalk[] = {1, 1, 8, 1, 1, 7, 2, 1, 8, 8};
    int moves = 0;
    // This local name hides the fixture's `walk()`. The index starts at 0 in each call, so calls
    // with a multiple of ten ticks join up without breaking the round.
    auto walk = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            const uint32_t x = rt->party_x, y = rt->party_y;
            RqzV1InputBridgeResult r{};
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, kWalk[i % 10], 0, 0, 0, 0, 0, &r);
            moves += rt->party_x != x || rt->party_y != y;
            rqz_v1_fire_tick(rt);
        }
    };
    // Two rounds before counting starts, so that memory fetched on first use is not counted.
    walk(20);
    ASSERT_TRUE(gktest::install_allocation_hooks());
    // Cleared so that the last check proves movement in the counted part. A party that stood still
    // would also allocate nothing and prove little.
    moves = 0;
    gktest::start_counting_allocations();
    walk(200);
    // Counting stops before the checks, whose own messages could allocate.
    const uint64_t counted = gktest::stop_counting_allocations();
    EXPECT_EQ(counted, 0u);
    EXPECT_GT(moves, 0) << "the party walked";
#endif
}

}  // namespace

namespace {

// The sensor record of the first sensor on a square.
uint8_t *sensor_at(RqzV1Runtime *rt, int map, int x, int y) {
    // Bits 10 to 13 of a reference give the thing's type, and 3 is a sensor. Values above 0xFFFD
    // are not things but end marks, and a -1 for "none" becomes 0xFFFF through the cast. Returns
    // null if the square has no sensor; otherwise the record is live and can be edited.
    uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, map, x, y);
    while (t <= 0xFFFD && ((t >> 10) & 15) != 3)
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t);
    return t <= 0xFFFD
               ? rqz_v1_dungeon_get_thing_record(rt->own_dungeon, t, nullptr, nullptr, nullptr)
               : nullptr;
}

}  // namespace

TEST_F(RqzTickTest, HoldOnceOnlyAndTurningSensors) {
    add_party(1);
    // Hold: the kind-2 plate at (2, 5) sets on arrival and clears on leaving.
    uint8_t *hold = sensor_at(rt, 0, 2, 5);
    ASSERT_NE(nullptr, hold);
    // Bits 3 and 4 of this byte are the effect, and 3 is hold: one sensor sends effect 0 on
    // arrival and 1 on leaving.
    hold[4] = (uint8_t)(hold[4] | (3 << 3));
    place(0, 2, 4, 2);
    walk();
    ASSERT_EQ(1u, rt->timeline.count);
    EXPECT_EQ(0, rt->timeline.events[rt->timeline.heap[0]].effect);
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    *square(0, 2, 6) = (uint8_t)(1 << 5);  // no sensors below: only the leave pass acts
    place(0, 2, 5, 0);
    walk(5);  // backward, off the plate
    ASSERT_EQ(6u, rt->party_y);
    ASSERT_GE(rt->timeline.count, 1u);
    EXPECT_EQ(1, rt->timeline.events[rt->timeline.heap[0]].effect);

    // Once only: the kind-1 plate at (1, 5) acts once and stays as kind 0.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    uint8_t *once = sensor_at(rt, 0, 1, 5);
    // Bit 2 marks the sensor as once only.
    once[4] |= 4;
    place(0, 1, 4, 2);
    EXPECT_EQ(1, walk().sensors_triggered);
    EXPECT_EQ(0, once[2] & 0x7F);
    place(0, 1, 4, 2);
    EXPECT_EQ(0, walk().sensors_triggered);
    // The spent sensor stays linked to its square; its kind of 0 is what keeps it from acting.
    ASSERT_NE(nullptr, sensor_at(rt, 0, 1, 5));

    // Kind 3 with data 2 acts when the party turns east on it.
    uint8_t *turn = sensor_at(rt, 0, 3, 5);
    // 3 | 2 << 7 is 0x103, so this byte gets 3 and the next one 1. Data 2 stands for facing 1,
    // east.
    turn[2] = (uint8_t)(3 | (2 << 7));
    turn[3] = (uint8_t)((2 << 7) >> 8);
    turn[4] = (uint8_t)(turn[4] & ~(3 << 3));  // effect set, not the synthetic hold
    place(0, 3, 5, 0);
    RqzV1InputDispatch d{};
    rqz_v1_runtime_apply_party_turn_floor_sensor_add_consequences(rt, &d);
    // Facing north does not match, so nothing acts until the party has turned.
    EXPECT_EQ(0, d.sensors_triggered);
    rqz_v1_runtime_rotate_party(rt, 1);
    rqz_v1_runtime_apply_party_turn_floor_sensor_add_consequences(rt, &d);
    EXPECT_EQ(1, d.sensors_triggered);
    EXPECT_EQ(3, d.last_sensor_kind);
}

// Rotating moves the first sensor of a cell to the end of the list, so 1, 2, 3 becomes 2, 3, 1 and
// another sensor comes first.
TEST(RqzSensorRotation, ThreeSensorsOfACellRotate) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, 1);
    uint16_t ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = b.place(b.add_sensor({.type = 1, .data = i + 1}), m, 1, 1);
    const std::vector<uint8_t> body = b.body();
    RqzV1Dungeon d{};
    ASSERT_EQ(0, rqz_v1_dungeon_load(&d, body.data(), body.size()));
    auto order = [&] {
        std::vector<uint16_t> out;
        for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(&d, 0, 1, 1);
             t <= 0xFFFD && out.size() < 8; t = rqz_v1_dungeon_f0159_get_next_thing_pc34(&d, t)) {
            out.push_back(t);
        }
        return out;
    };
    ASSERT_EQ(std::vector<uint16_t>({ids[0], ids[1], ids[2]}), order());
    EXPECT_EQ(1, rqz_v1_runtime_rotate_wall_cell_sensors(&d, 0, 1, 1, -1));
    EXPECT_EQ(std::vector<uint16_t>({ids[1], ids[2], ids[0]}), order());
    EXPECT_EQ(0, rqz_v1_runtime_rotate_wall_cell_sensors(&d, 0, 1, 1, 2));  // no sensor in cell 2
    rqz_v1_dungeon_free(&d);
}

// Things keep their cell in the top two bits of the reference. The cases show when a teleporter
// turns that cell, the facing, both or neither.
TEST(RqzTeleporterRotation, GroupsProjectilesAndObjects) {
    const RqzV1TeleporterInput relative2{1, 1, 0, 2, 0, 0}, absolute2{1, 1, 0, 2, 1, 0};
    RqzV1TeleporterProjectileResult p{};
    ASSERT_EQ(0,
              rqz_v1_teleporter_rotation_apply_projectile_pc34_compat(&relative2, 0xC123, 1, &p));
    EXPECT_EQ(1, p.thing >> 14);
    EXPECT_EQ(3, p.direction);
    // A centred single creature keeps its cells byte.
    RqzV1TeleporterGroupResult g{};
    const RqzV1TeleporterGroupInput single{0, 0, 1, 255, 0, 0, 0, 1};
    ASSERT_EQ(0, rqz_v1_teleporter_rotation_apply_group_pc34_compat(&relative2, &single, &g));
    // 255 marks a single creature in the middle of the square. It is no set of packed cells and
    // must not be turned, though the facing does go from 1 to 3.
    EXPECT_EQ(255, g.cells);
    EXPECT_EQ(3, g.directions);
    // Three creatures facing north through an absolute 2: all face south,
    // every cell turned by 2.
    const int cells = rqz_v1_teleporter_rotation_pack_values_pc34_compat(0, 1, 2, 0);
    const RqzV1TeleporterGroupInput three{2, 0, 0, cells, 6, 0, 0, 0};
    ASSERT_EQ(0, rqz_v1_teleporter_rotation_apply_group_pc34_compat(&absolute2, &three, &g));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(2, rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(g.directions, k));
        EXPECT_EQ((rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(cells, k) + 2) & 3,
                  rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(g.cells, k));
    }
    EXPECT_EQ(2, g.delay);  // in behaviour 6 on the party's map
    // A packed number has places 0 to 3, so place 4 gives -1.
    EXPECT_EQ(-1, rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(cells, 4));
    RqzV1TeleporterObjectResult o{};
    rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(&relative2, 0x4005, 0, &o);
    // 0x4005 is cell 1, and a relative 2 makes it cell 3, 0xC005. The absolute rotation below
    // leaves an object's cell alone.
    EXPECT_EQ(0xC005, o.thing);
    rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(&absolute2, 0x4005, 0, &o);
    EXPECT_EQ(0x4005, o.thing);
    rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(&relative2, 0x4005, -2, &o);
    EXPECT_EQ(1, o.skipped);
}

// Both probes explain their answer in `reason`. The timeline goes from empty to waiting, expired
// and malformed.
TEST(RqzTickProbes, FirstEventAndOneTick) {
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    RqzV1FirstEventProbe f{};
    EXPECT_EQ(0, rqz_v1_runtime_f0240_is_first_event_expired(nullptr, &f));
    EXPECT_STREQ("missing-profile", f.reason);
    rqz_v1_runtime_init(rt, "");
    rqz_v1_runtime_f0240_is_first_event_expired(rt, &f);
    EXPECT_STREQ("empty-timeline", f.reason);
    EXPECT_EQ(-1, f.first_slot);
    rqz_v1_runtime_add_timeline_event(rt, 20, 0, 2, 1, 1, 0, 0, 0);
    EXPECT_EQ(0, rqz_v1_runtime_f0240_is_first_event_expired(rt, &f));
    EXPECT_STREQ("waiting-first-event", f.reason);
    EXPECT_EQ(20, f.first_type);
    RqzV1TickProbe t{};
    EXPECT_EQ(1, rqz_v1_runtime_f0261_process_tick(rt, &t));
    EXPECT_STREQ("processed-no-expired-events", t.reason);
    // The event is due at tick 2. This call runs tick 1, so the clock then stands at 2 and the
    // event counts as expired.
    rqz_v1_runtime_f0261_process_tick(rt, &t);
    EXPECT_EQ(1, rqz_v1_runtime_f0240_is_first_event_expired(rt, &f));
    EXPECT_STREQ("expired-first-event", f.reason);
    EXPECT_EQ(1, rqz_v1_runtime_f0261_process_tick(rt, &t));
    EXPECT_STREQ("processed-expired-events", t.reason);
    EXPECT_EQ(1, t.dispatched);
    EXPECT_EQ(1u, t.count_before);
    EXPECT_EQ(0u, t.count_after);
    rt->paused = 1;
    EXPECT_EQ(0, rqz_v1_runtime_f0261_process_tick(rt, &t));
    EXPECT_STREQ("tick-blocked", t.reason);
    rt->paused = 0;
    // Set by hand without adding events. Both probes must report such a count, and the tick must
    // be refused instead of run.
    rt->timeline.count = 600;
    rqz_v1_runtime_f0240_is_first_event_expired(rt, &f);
    EXPECT_STREQ("malformed-timeline-count", f.reason);
    EXPECT_EQ(0, rqz_v1_runtime_f0261_process_tick(rt, &t));
    EXPECT_STREQ("malformed-timeline-count", t.reason);
}

TEST(RqzTickSteps, LauncherBitsMessageClockAndStealExperience) {
    uint32_t state = 0;
    int bit = -1;
    ASSERT_EQ(1, rqz_v1_f0247_launcher_next_random_bit_pc34_compat(&state, &bit));
    EXPECT_EQ(11u, state);
    // The bit is not the lowest one of the state: 11 is odd and gives 0, while 197780474 is even
    // and gives 1.
    EXPECT_EQ(0, bit);
    rqz_v1_f0247_launcher_next_random_bit_pc34_compat(&state, &bit);
    EXPECT_EQ(197780474u, state);
    EXPECT_EQ(1, bit);
    EXPECT_EQ(0, rqz_v1_f0247_launcher_next_random_bit_pc34_compat(nullptr, &bit));

    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, "");
    ASSERT_EQ(1, rqz_v1_runtime_stage_openroom_text_message(rt, 0x0801, "\nHELLO"));
    // The message was staged at tick 0 and lasts 70 ticks, so 69 is the last at which it shows.
    rt->game_tick = 69;
    EXPECT_EQ(1, rqz_v1_runtime_text_message_active_pc34(rt));
    rt->game_tick = 70;
    EXPECT_EQ(0, rqz_v1_runtime_text_message_active_pc34(rt));

    rt->party_active = 1;
    rt->party.champion_count = 3;
    rt->active_champion = 1;
    rt->party.champions[0].health = 10;
    rt->party.champions[1].health = 10;  // champion 2 lies dead
    // With 0 as the last argument, each living champion gains 100 in skills 8 and 1, and an eighth
    // of that, 12, as temporary experience. The dead champion gains nothing.
    rqz_v1_runtime_add_party_steal_skill_experience(rt, 0);
    EXPECT_EQ(100u, rt->party.champions[0].experience[8]);
    EXPECT_EQ(100u, rt->party.champions[0].experience[1]);
    EXPECT_EQ(12, rt->party.champions[0].temporary_experience[8]);
    EXPECT_EQ(0u, rt->party.champions[2].experience[8]);
    // With 1, the active champion alone gains 300: 100 + 300 = 400, and 300 / 8 adds 37 to the
    // temporary 12.
    rqz_v1_runtime_add_party_steal_skill_experience(rt, 1);
    EXPECT_EQ(400u, rt->party.champions[1].experience[8]);
    EXPECT_EQ(12 + 37, rt->party.champions[1].temporary_experience[8]);
    EXPECT_EQ(100u, rt->party.champions[0].experience[8]);

    uint8_t door = 0x80 | 2;
    // Changes the byte in place and returns the same pointer. The kind in the top bits stays, and
    // state 2 becomes 5.
    EXPECT_EQ(&door, F0243_TIMELINE_ProcessEvent2_DoorDestruction(&door));
    EXPECT_EQ(0x85, door);
}

TEST_F(RqzTickTest, WallGateAndCountdownSensors) {
    // The wall sensor at (3, 0) becomes an and/or gate whose pattern is
    // input 0 alone, aimed at the door (6, 2) with effect set and delay 2.
    uint8_t *s = sensor_at(rt, 0, 3, 0);
    ASSERT_NE(nullptr, s);
    // Writes the sensor's second to fourth words and leaves bytes 0 and 1, the link to the next
    // thing, untouched. The second word holds kind and data, the third the delay and the fourth
    // the target.
    auto set_sensor = [&](int kind, int data) {
        const uint16_t w1 = (uint16_t)(kind | data << 7), w2 = (uint16_t)(2 << 7);
        const uint16_t w3 = (uint16_t)(6 << 6 | 2 << 11);
        s[2] = (uint8_t)w1;
        s[3] = (uint8_t)(w1 >> 8);
        s[4] = (uint8_t)w2;
        s[5] = (uint8_t)(w2 >> 8);
        s[6] = (uint8_t)w3;
        s[7] = (uint8_t)(w3 >> 8);
    };
    // Queues the event for the current tick and runs that tick, so its result can be read at once.
    auto wall_event = [&](int bit, int effect) {
        rqz_v1_runtime_add_timeline_event(rt, 6, 0, rt->game_tick, 3, 0, 0, bit, effect);
        rqz_v1_runtime_tick_v1(rt);
    };
    // The gate's data holds the present inputs in its low four bits and the wanted pattern in the
    // next four. It acts when the two are equal.
    set_sensor(5, 1 << 4);
    wall_event(1, 0);  // input 1: no match
    EXPECT_EQ(0, count_events(10));
    // Input 1 is stored even though the gate stays shut: the data is now 2 | 16 = 18, in the word
    // above kind 5.
    EXPECT_EQ((2 | 1 << 4) * 128 + 5, s[2] | s[3] << 8);
    wall_event(1, 1);
    wall_event(0, 0);  // input 0 alone: the gate opens
    ASSERT_EQ(1, count_events(10));
    const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(6, e.x);
    EXPECT_EQ(2, e.y);
    // `game_tick` has already moved on, so the tick in which the gate fired is one less; the delay
    // of 2 counts from there.
    EXPECT_EQ(rt->game_tick - 1 + 2, e.map_time & 0xFFFFFF);

    // A countdown of 2 fires on its second decrement.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    set_sensor(6, 2);
    wall_event(0, 0);
    EXPECT_EQ(0, count_events(10));
    // The count is written back into the sensor's data, so 2 has become 1 with kind 6 below it.
    EXPECT_EQ(1 * 128 + 6, s[2] | s[3] << 8);
    wall_event(0, 0);
    EXPECT_EQ(1, count_events(10));
    // Held back past its tick by a full dispatch, a wall event does nothing.
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    set_sensor(6, 1);
    // These 64 use up all that one tick may dispatch, which pushes the wall event into the next
    // tick, after its time. The countdown then still reads 1.
    for (int i = 0; i < 64; ++i)
        rqz_v1_runtime_add_timeline_event(rt, 90, 0, rt->game_tick, i, 1, 0, 0, 0);
    rqz_v1_runtime_add_timeline_event(rt, 6, 0, rt->game_tick, 3, 0, 0, 0, 0);
    rqz_v1_runtime_tick_v1(rt);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(1 * 128 + 6, s[2] | s[3] << 8);
}

TEST(RqzRoomText, ArrivalStagesAOneLineText) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(5, 3);
    for (int x = 1; x <= 3; ++x) b.set_square(m, x, 1, 1);
    b.set_party(1, 1, 1);
    b.place(b.add_text("\nWELCOME"), m, 2, 1);
    b.place(b.add_text("\nTWO\nLINES"), m, 3, 1);
    const std::vector<uint8_t> body = b.body();
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, "");
    // Comes from `calloc` and is handed to `own_dungeon`. The test does not free it and leaves it
    // to the cleanup at the end.
    auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    ASSERT_EQ(0, rqz_v1_dungeon_load(d, body.data(), body.size()));
    rt->own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    rt->party_x = 1;
    rt->party_y = 1;
    rt->party_direction = 1;
    RqzV1MovementStep s{};
    RqzV1InputDispatch dispatch{};
    rqz_v1_movement_command_step_runtime_apply_pc34_compat(rt, 3, nullptr, nullptr, &s);
    // The step alone shows no text. The sensor pass for the new square does, so it is called here
    // with the square just reached.
    rqz_v1_runtime_process_party_floor_sensors_at_level(rt, 0, 2, 1, 1, 0, &dispatch);
    EXPECT_STREQ("WELCOME", rt->text_message);
    EXPECT_EQ(1, rqz_v1_runtime_text_message_active_pc34(rt));
    rqz_v1_movement_command_step_runtime_apply_pc34_compat(rt, 3, nullptr, nullptr, &s);
    // The two-line text cannot be staged, and arriving on it also takes down the message from the
    // square before.
    rqz_v1_runtime_process_party_floor_sensors_at_level(rt, 0, 3, 1, 1, 0, &dispatch);
    EXPECT_EQ(0u, rt->text_message_active);
    EXPECT_STREQ("", rt->text_message);
    rqz_v1_runtime_cleanup(rt);
}

// A request returns 1 if the sound is taken and 0 if not. Distance, edition, mode and sound number
// all play a part.
TEST(RqzSourceSound, LoudnessByDistanceAndEdition) {
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, "");
    rt->party_x = 5;
    rt->party_y = 5;
    // Atari ST: sound 1 at the party's square is taken; far away it is not.
    rt->variant = 3;
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_atari_st_sound_spec(1);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1, rqz_v1_runtime_request_source_sound(rt, 1, 5, 5, 0));
    // Moves the source away by the row's own `soft_distance`, so the test follows the table if its
    // values change.
    EXPECT_EQ(0, rqz_v1_runtime_request_source_sound(rt, 1, 5 + row->soft_distance, 5, 0));
    // FM Towns: mode 2 waits one tick in the timeline as a type 20 event.
    rt->variant = 9;
    const RqzV1SoundSpec *pc = rqz_v1_audio_runtime_pc34_sound_spec(1);
    ASSERT_NE(nullptr, pc);
    EXPECT_EQ(1, rqz_v1_runtime_request_source_sound(rt, 1, 6, 5, 2));
    ASSERT_EQ(1u, rt->timeline.count);
    const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(20, e.type);
    EXPECT_EQ(1u, e.map_time & 0xFFFFFF);
    // The `cell` field carries the sound number, and the priority comes from the PC table's row
    // for that sound.
    EXPECT_EQ(1, e.cell);
    EXPECT_EQ(pc->priority, e.priority);
    // Sound 99 is refused even at the party's own square, so distance is not the reason.
    EXPECT_EQ(0, rqz_v1_runtime_request_source_sound(rt, 99, 5, 5, 0));
}

// Title D's world tick on a small verified level built by hand: queued
// actuator events against doors, type-6 squares and wall locks, the party
// events that fill the queue, transitions and the creatures of a level.
#include "veskar/world/veskar_v1_world_tick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "veskar/world/veskar_v1_creatures.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

void le16(uint8_t *p, unsigned v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// The defaults describe a plain type-3 actuator aimed at square 0, 0. A local_word of -1 means
// that the last word is built from cell, tx and ty; 0 or more replaces it. Designated initialisers
// have to follow this order of fields.
struct Act {
    int type = 3, value = 0, effect = 0, delay = 0, tx = 0, ty = 0, cell = 0, local = 0, once = 0, invert = 0,
        local_word = -1;
};

// An 8-byte actuator record from its fields, written from the bit layout.
void actuator_record(uint8_t r[8], const Act &a) {
    // Effect 1, delay 2 and target 3, 1 give the third word 8 + 256 = 0x0108 and the last 192 +
    // 2048 = 0x08C0. The fields aren't masked, so a value too large for its bits would spill into
    // the next one.
    std::memset(r, 0, 8);
    le16(r, 0xFFFE);
    le16(r + 2, (unsigned)(a.type | (a.value << 7)));
    le16(r + 4, (unsigned)((a.once << 2) | (a.effect << 3) | (a.invert << 5) | (a.delay << 7) | (a.local << 11)));
    le16(r + 6, a.local_word >= 0 ? (unsigned)a.local_word : (unsigned)((a.cell << 4) | (a.tx << 6) | (a.ty << 11)));
}

// Dungeon 1 with one verified 8x8 level of floor, the party of one on it.
struct TickWorld {
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    // The pointer is taken from holder, so holder has to be declared before it.
    VeskarV1World *w = holder.get();
    uint16_t next_index[16] = {};

    TickWorld() {
        veskar_v1_world_init(w);
        auto map = std::make_unique<VeskarV1Track02DungeonMap>();
        map->level_count = 2;
        for (int l = 0; l < 2; ++l) {
            // The header holds the size minus one, so 7 means 8 squares. 0x20 has 1 in its top
            // three bits, the square type floor.
            map->levels[l].header[0] = map->levels[l].header[1] = 7;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) map->levels[l].squares[x][y] = 0x20;
        }
        EXPECT_EQ(veskar_v1_world_load_track02_dungeon(w, 1, map.get()), 2);
        w->current_dungeon = 1;
        w->current_level = 0;
        w->party.champion_count = 1;
        w->party.leader = 0;
    }
    // raw_squares takes the row first, unlike the squares[x][y] of the map loaded above.
    void square(int x, int y, uint8_t raw, int level = 0) { w->levels[0][level].raw_squares[y][x] = raw; }

    // A thing bound as a source object and, for an actuator, its live object.
    VeskarV1SourceObject thing(int type, int x, int y, const uint8_t *data, int length, int cell = 0) {
        // The id packs cell, type and a running index per type: the second actuator, in cell 1,
        // becomes 0x4000 + 0x0C00 + 1 = 0x4C01. Counting per type keeps ids and indices distinct.
        // The position goes in as one 64-bit number, x in the low half and y in the high half.
        const uint16_t id = (uint16_t)((cell << 14) | (type << 10) | next_index[type]);
        const uint16_t index = next_index[type]++;
        EXPECT_EQ(veskar_v1_world_bind_track02_source_object(w, 1, 0, id, 0xFFFE, index, (uint8_t)type, (uint8_t)cell,
                                                             (uint64_t)x | ((uint64_t)y << 32), data, (uint32_t)length),
                  0);
        return w->source_objects[w->source_object_count - 1];
    }
    VeskarV1SourceObject actuator(int x, int y, const Act &a, int cell = 0) {
        uint8_t r[8];
        actuator_record(r, a);
        VeskarV1SourceObject t = thing(3, x, y, r, 8, cell);
        // Tests need both halves: the source object carries the record, and this live object
        // shares its id, index and square. Level stays 0 from the empty initialiser.
        VeskarV1Object o{};
        o.kind = 20;
        o.state = (uint8_t)a.type;
        o.dungeon = 1;
        o.x = x;
        o.y = y;
        o.thing_id = t.thing_id;
        o.thing_index = t.thing_index;
        o.thing_type = 3;
        EXPECT_EQ(veskar_v1_object_place(w, &o), 0);
        return t;
    }
    VeskarV1Object *door(int x, int y, uint8_t state) {
        square(x, y, 0x80);
        VeskarV1Object o{};
        o.kind = 2;
        o.state = state;
        o.dungeon = 1;
        o.x = x;
        o.y = y;
        EXPECT_EQ(veskar_v1_object_place(w, &o), 0);
        // The id is read back from o after placing, and the pointer leads into the world itself,
        // so tests see the door's state change tick by tick.
        return veskar_v1_object_by_id(w, o.id);
    }
    // Returns how many events were queued, or a negative code. The party enters level 0 with
    // facing 0.
    int step_on(int x, int y) { return veskar_v1_world_queue_track02_party_events(w, 0, x, y, 1, 0, 0); }
};

TEST(VeskarWorldTick, DoorEventsWaitForTheirTickAndMoveTheDoorOneStateATick) {
    // Effect 0 sets, 1 clears and 2 toggles. State 0 is shut and 4 open, with 1 to 3 between them.
    // A toggle in the middle closes: from 2 the door goes to 1 on tick 10 and to 0 on tick 11.
    const struct {
        const char *name;
        int effect;
        uint8_t start;
        int states[5];  // after each tick from the due one; -1 ends
    } cases[] = {
        {"clear opens a closed door through 1, 2 and 3", 1, 0, {1, 2, 3, 4, -1}},
        {"toggle at 2 counts down to 0", 2, 2, {1, 0, -1, -1, -1}},
        {"set on an open door counts it shut", 0, 4, {3, 2, 1, 0, -1}},
        {"a state-5 door drops the event", 1, 5, {5, -1, -1, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TickWorld t;
        VeskarV1Object *door = t.door(3, 1, c.start);
        t.actuator(1, 1, {.effect = c.effect, .delay = 2, .tx = 3, .ty = 1});
        // Delay 2 from tick 8 makes the event due on tick 10. The first tick call brings the count
        // to 9 and must leave the door alone; the loop's first call is the due one.
        t.w->tick_count = 8;
        ASSERT_EQ(t.step_on(1, 1), 1);
        ASSERT_EQ(t.w->source_actuator_events[0].due_tick, 10u);
        veskar_v1_world_tick(t.w);  // tick 9: not yet due
        EXPECT_EQ(door->state, c.start);
        int k = 0;
        for (; k < 5 && c.states[k] >= 0; ++k) {
            veskar_v1_world_tick(t.w);
            EXPECT_EQ(door->state, c.states[k]) << "tick " << t.w->tick_count;
        }
        EXPECT_EQ(t.w->source_actuator_event_count, 0u) << "the event ends with the door";
    }
}

TEST(VeskarWorldTick, TypeSixSquareEventsAddAndRemoveTheSquareState) {
    TickWorld t;
    t.square(4, 4, 0xC4);  // type 6, bit 2 already set
    t.actuator(1, 1, {.effect = 0, .tx = 4, .ty = 4});
    t.actuator(2, 1, {.effect = 1, .tx = 4, .ty = 4});
    const struct {
        int x;
        // A state is stored only while the square differs from its raw byte. Setting bit 2 of 0xC4
        // changes nothing, so there are 0 states; clearing it gives 0xC0 and 1 state; setting it
        // again returns to the raw byte and removes the state.
        uint32_t states;
        int code;
    } steps[] = {{1, 0, 1}, {2, 1, 11}, {1, 0, 1}};
    for (const auto &s : steps) {
        ASSERT_EQ(t.step_on(s.x, 1), 1);
        veskar_v1_world_tick(t.w);
        EXPECT_EQ(t.w->source_actuator_event_count, 0u);
        EXPECT_EQ(t.w->square_state_count, s.states);
        EXPECT_EQ(veskar_v1_world_get_square(t.w, 4, 4), s.code);
    }
}

TEST(VeskarWorldTick, WallLockCollectsOneBitPerCellAndSolvesByItsInvertFlag) {
    for (int invert : {1, 0}) {
        SCOPED_TRACE(invert ? "inverted: the nibbles must agree" : "plain: the nibbles must differ");
        TickWorld t;
        t.square(4, 4, 0x00);
        // The lock's record: type 5, value 0, so its default word is 5.
        uint8_t lock[8];
        actuator_record(lock, {.type = 5, .effect = 1, .tx = 6, .ty = 6, .invert = invert});
        // The lock is bound with thing alone, so it has a source record but no live object, and
        // stepping elsewhere can't count it among the queued events.
        const VeskarV1SourceObject l = t.thing(3, 4, 4, lock, 8);
        // Four actuators share one square and aim at the lock, one per cell, so a single step
        // queues all four.
        for (int cell = 0; cell < 4; ++cell) t.actuator(1, 1, {.effect = 0, .tx = 4, .ty = 4, .cell = cell});
        ASSERT_EQ(t.step_on(1, 1), 4);
        veskar_v1_world_tick(t.w);
        uint16_t word = 0;
        ASSERT_EQ(veskar_v1_world_track02_runtime_object_word(t.w, &l, &word), 1);
        // Each cell adds its own bit, 1 + 2 + 4 + 8 = 15, above the 7 type bits. The whole word is
        // 15 * 128 + 5 = 0x785. The low nibble is then 15 and the one above it still 0, so they
        // differ.
        EXPECT_EQ(word >> 7, 0x0Fu);
        EXPECT_EQ(word & 0x7F, 5u);
        if (invert) {
            // Not solved: every event became the lock's own, aimed at its target.
            ASSERT_EQ(t.w->source_actuator_event_count, 4u);
            EXPECT_EQ(t.w->source_actuator_events[0].source_x, 4);
            EXPECT_EQ(t.w->source_actuator_events[0].target_x, 6);
            EXPECT_EQ(t.w->source_actuator_events[0].action, 1);
        } else {
            EXPECT_EQ(t.w->source_actuator_event_count, 0u);
        }
    }
}

TEST(VeskarWorldTick, LocalEventIsDroppedOnlyForItsWord176) {
    for (int word : {176, 177}) {
        SCOPED_TRACE(word);
        TickWorld t;
        t.actuator(1, 1, {.local = 1, .local_word = word});
        ASSERT_EQ(t.step_on(1, 1), 1);
        EXPECT_EQ(t.w->source_actuator_events[0].target_cell, 255);
        veskar_v1_world_tick(t.w);
        // A local event carries no target cell, which the 255 above shows. Word 176 takes it off
        // the queue when due; with 177 it is still there after that tick.
        EXPECT_EQ(t.w->source_actuator_event_count, word == 176 ? 0u : 1u);
    }
}

TEST(VeskarWorldTick, PartyEventsQueueAllOrNothingAndRefuseBadInput) {
    TickWorld t;
    for (int k = 0; k < 7; ++k) t.actuator(1, 1, {.effect = 1, .tx = 3, .ty = 1});
    // The count is set by hand to reach the limit of 256 quickly. 250 + 7 = 257 refuses the whole
    // step and leaves the count alone, while 249 + 7 fits exactly.
    t.w->source_actuator_event_count = 250;
    EXPECT_EQ(t.step_on(1, 1), -2);
    EXPECT_EQ(t.w->source_actuator_event_count, 250u);
    t.w->source_actuator_event_count = 249;
    EXPECT_EQ(t.step_on(1, 1), 7);
    EXPECT_EQ(t.w->source_actuator_event_count, 256u);
    const struct {
        int level, x, y, facing;
    } bad[] = {{8, 1, 1, 0}, {0, 32, 1, 0}, {0, 1, -1, 0}, {0, 1, 1, 4}};
    for (const auto &b : bad) EXPECT_EQ(veskar_v1_world_queue_track02_party_events(t.w, b.level, b.x, b.y, 1, 0, b.facing), -1);
    t.w->party.champion_count = 5;
    EXPECT_EQ(t.step_on(1, 1), -1);
}

TEST(VeskarWorldTick, SpentOnceActuatorIsDisarmed) {
    TickWorld t;
    t.actuator(1, 1, {.effect = 1, .tx = 3, .ty = 1, .once = 1});
    EXPECT_EQ(t.step_on(1, 1), 1);
    // The first step uses the actuator up, so the second finds nothing to queue and returns 0
    // rather than an error.
    EXPECT_EQ(t.step_on(1, 1), 0);
}

TEST(VeskarWorldTick, LevelCreaturesRebuildAndRefuseMoreThan32LivingMembers) {
    TickWorld t;
    const int16_t hp[4] = {5, 5, 5, 5};
    // Eight groups of four living members make exactly the 32 that a level can hold. The last
    // argument is the member count minus one, so 3 goes with four hit points and 0 with the single
    // member below. A creature's id is its group's thing id times 4 plus the member number, 16385
    // for the second.
    for (int g = 0; g < 8; ++g)
        ASSERT_EQ(veskar_v1_world_bind_track02_monster(t.w, 1, 0, (uint16_t)(0x1000 + g), (uint16_t)g, g, 2, 1, 0, hp, 3), 0);
    ASSERT_EQ(veskar_v1_world_spawn_level_creatures(t.w), 0);
    EXPECT_EQ(t.w->creature_count, 32u);
    EXPECT_EQ(t.w->creatures[1].id, 0x1000 * 4 + 1);
    const int16_t one[4] = {9, 0, 0, 0};
    // One more living member makes 33, and the rebuild must refuse before it touches the creatures
    // already there.
    ASSERT_EQ(veskar_v1_world_bind_track02_monster(t.w, 1, 0, 0x1100, 9, 7, 7, 1, 0, one, 0), 0);
    EXPECT_EQ(veskar_v1_world_spawn_level_creatures(t.w), -1);
    EXPECT_EQ(t.w->creature_count, 32u) << "the old creatures stay";
}

TEST(VeskarWorldTick, TransitionsOnAVerifiedLevel) {
    TickWorld t;
    t.square(2, 2, 0x60);  // stairs
    t.w->levels[0][0].squares[2][2] = 14;
    t.w->levels[0][0].squares[3][3] = 3;
    EXPECT_EQ(veskar_v1_check_transition(t.w, 2, 2), 0);
    EXPECT_EQ(veskar_v1_check_transition(t.w, 3, 3), 0) << "stairs up are refused on a verified level";
    t.w->levels[0][0].squares[5][5] = 8;
    // Set by hand, so that the 0 after the check can only come from the check itself.
    t.w->transition_pending = 1;
    EXPECT_EQ(veskar_v1_check_transition(t.w, 5, 5), 0);
    EXPECT_EQ(t.w->transition_pending, 0) << "a shut exit clears a pending transition";
    t.w->levels[0][0].squares[6][6] = 5;
    // This call both answers 2 and leaves a transition pending, which the execute below needs. The
    // level and x are changed in between to steer where it leads: x 9 is outside an 8-wide level,
    // so the party lands on the entrance.
    EXPECT_EQ(veskar_v1_check_transition(t.w, 6, 6), 2);
    t.w->transition_level = 1;
    t.w->transition_x = 9;  // outside: the entrance
    EXPECT_EQ(veskar_v1_transition_execute(t.w), 0);
    EXPECT_EQ(t.w->current_level, 1);
    EXPECT_EQ(t.w->party.x, t.w->levels[0][1].entrance_x);
    EXPECT_EQ(veskar_v1_transition_execute(t.w), -1) << "nothing pending";
}

}  // namespace

namespace {

TEST(VeskarWorldTick, GeneratorEventsResolveToTheOneArmedGeneratorOfTheirSquare) {
    TickWorld t;
    t.actuator(1, 1, {.effect = 1, .tx = 5, .ty = 5});
    ASSERT_EQ(t.step_on(1, 1), 1);
    const VeskarV1SourceActuatorEvent e = t.w->source_actuator_events[0];
    // -7 is no result the calls give, so the 0 checked after the second call must have been
    // written by it.
    int index = -7;
    EXPECT_EQ(veskar_v1_world_resolve_track02_generator_event(t.w, &e, &index), 0) << "no generator yet";
    // A generator actuator on the target square: code 9 plans one creature.
    uint8_t record[8];
    actuator_record(record, {.type = 6, .value = 2, .delay = 9, .tx = 0, .ty = 0});
    const VeskarV1SourceObject g = t.thing(3, 5, 5, record, 8);
    const uint64_t armed = 1ull << 32;
    ASSERT_EQ(veskar_v1_world_bind_track02_generator(t.w, 1, 0, g.thing_id, g.thing_index, 5, 5, 6, 2, armed), 0);
    EXPECT_EQ(veskar_v1_world_resolve_track02_generator_event(t.w, &e, &index), 1);
    EXPECT_EQ(index, 0);
    VeskarV1GeneratorTraceFacts facts{};
    // The receipt starts uninitialised, so the call has to fill it even when it returns 0 for
    // facts that match no run.
    VeskarV1GeneratorExecutionReceipt receipt;
    EXPECT_EQ(veskar_v1_world_bind_track02_generator_execution_witness(t.w, &e, &facts, &receipt), 0)
        << "no recorded run to compare with";
    EXPECT_EQ(receipt.generator_found, 1u);
    EXPECT_EQ(receipt.plan.multiple, 1);
    EXPECT_EQ(receipt.plan.count, 1);
    // A second generator on square 5, 5 makes the target ambiguous, and the event is then refused
    // instead of going to the first one.
    ASSERT_EQ(veskar_v1_world_bind_track02_generator(t.w, 1, 0, 0x0C09, 9, 5, 5, 6, 2, armed), 0);
    EXPECT_EQ(veskar_v1_world_resolve_track02_generator_event(t.w, &e, &index), -1) << "two generators";
    VeskarV1SourceActuatorEvent local = e;
    local.local = 1;
    EXPECT_EQ(veskar_v1_world_resolve_track02_generator_event(t.w, &local, &index), -1);
}

TEST(VeskarWorldTick, QuestItemBitIsOfferedAndCollectedOnlyOffAVerifiedLevel) {
    TickWorld t;
    t.w->current_dungeon = 3;
    // Dungeon 3 offers bit 1 << 2 = 4. Collecting answers with the bits held so far, which is why
    // bit 2 gives 0 here and a repeated 4 still gives 4.
    EXPECT_EQ(veskar_v1_check_quest_item(t.w), 4) << "dungeon 3 has no level loaded here";
    EXPECT_EQ(veskar_v1_collect_quest_item(t.w, 2), 0) << "another dungeon's bit";
    EXPECT_EQ(veskar_v1_collect_quest_item(t.w, 4), 4);
    EXPECT_EQ(t.w->quest_item_count, 1);
    EXPECT_EQ(veskar_v1_collect_quest_item(t.w, 4), 4);
    EXPECT_EQ(t.w->quest_item_count, 1) << "collected once";
    EXPECT_EQ(veskar_v1_check_quest_item(t.w), 0);
    t.w->current_dungeon = 1;  // verified level 0
    EXPECT_EQ(veskar_v1_check_quest_item(t.w), 0);
    // On the verified level bit 1 isn't taken, though it is dungeon 1's own. The 4 is the bit held
    // from before.
    EXPECT_EQ(veskar_v1_collect_quest_item(t.w, 1), 4);
}

}  // namespace

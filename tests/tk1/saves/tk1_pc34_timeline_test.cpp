/*
 * Converts events of a saved PC34 game into world timeline events and compares the outcome word by
 * word. A fixture builds a small dungeon, a world on top of it and a cleared handoff; a test then
 * adds raw events, runs the conversion and reads the timeline. The handoff keeps events in slots,
 * and a separate list names the pending ones, so a slot number is part of an event's identity and
 * of its order. The conversion checks events against the dungeon, answering 0 on success and -3 on
 * refusal. Explosion and projectile events also fill entries in the world, which the timeline
 * words then point to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "support/test_world.h"

namespace {

using gktest::StandardDungeon;

// The standard fixture with an explosion at (2,2), a fluxcage at (3,2), a
// flying projectile record (its event in slot 2), a generator sensor (type
// 0) at (1,2) and a fake wall on map 1 at (4,4).
struct TimelineDungeon {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t explosion = 0, fluxcage = 0, projectile = 0, generator = 0;
    // With explosion_twice the explosion's link is pointed at the explosion itself, so a walk over
    // its square meets it again without reaching an end.
    explicit TimelineDungeon(bool explosion_twice = false) {
        auto &b = s.builder;
        explosion = b.add_explosion({.type = 2, .centred = true, .attack = 40});
        uint16_t placed = b.place(explosion, 0, 2, 2);
        // The list runs back into the explosion: it is named again and again.
        if (explosion_twice) b.force_link(explosion, placed);
        // A fluxcage is stored as an explosion record and told apart by type 50.
        fluxcage = b.add_explosion({.type = 50, .attack = 0});
        b.place(fluxcage, 0, 3, 2);
        // The record is not placed on a square. Its event_index of 2 has to match the slot of its
        // event, so a test that uses it must add two other events first.
        projectile = b.add_projectile({.object = s.free_explosion, .kinetic_energy = 90, .attack = 33, .event_index = 2});
        generator = b.add_sensor({.type = 0, .data = 5});
        b.place(generator, 0, 1, 2);
        // Needed for event type 7, which is accepted on a fake wall and refused on a corridor.
        b.set_square(1, 4, 4, TK1_ELEMENT_FAKEWALL);
    }
};

// The member order matters: tw is built from the builder inside d, so d has to come first.
struct Fixture {
    TimelineDungeon d;
    gktest::TestWorld tw;
    std::unique_ptr<Tk1OriginalPc34Handoff> h = std::make_unique<Tk1OriginalPc34Handoff>();
    Tk1Timeline timeline{};

    explicit Fixture(bool explosion_twice = false) : d(explosion_twice), tw(d.s.builder) {
        tk1_pc34_handoff_clear(h.get());
        h->game_time = 1000;
        // Champion 0 is the one present, so party events are accepted for index 0 and refused for
        // index 1.
        tw.w().party.champion_count = 1;
        tw.w().party.champions[0].present = 1;
    }
    // Adds a saved event; listed in the timeline unless said otherwise.
    int add(uint32_t time, int map, int type, int priority, int b0, int b1, int c0, int c1, bool listed = true) {
        // Returns the slot used. The time word packs the map into its top byte and the tick into
        // the low 24 bits: tick 50 on map 1 is 0x01000032. Ticks must therefore stay below 2^24.
        // With listed false the event takes a slot but is not pending, and the test has to list it
        // itself.
        int slot = (int)h->event_entries++;
        h->events[slot] = {(uint32_t)(time | ((uint32_t)map << 24)), (uint8_t)type, (uint8_t)priority,
                           (uint8_t)b0, (uint8_t)b1, (uint8_t)c0, (uint8_t)c1};
        if (listed) h->timeline[h->timeline_count++] = (uint16_t)slot;
        h->timeline_entries = h->event_entries;
        return slot;
    }
    int run() { return materialize_original_pc34_timeline(h.get(), &tw.w(), &timeline); }
};

TEST(Pc34Timeline, KindTable) {
    // Several types may share one kind, such as 48 and 49 with kind 3. Types without a world kind
    // give -1, which includes gaps such as 13 and 76 as well as 0, negative values and 80.
    const std::pair<int, int> kinds[] = {{1, 2},   {2, 10},  {5, 11},  {10, 11}, {11, 22}, {12, 13}, {13, -1},
                                         {20, 15}, {22, 21}, {24, 14}, {25, 4},  {29, 19}, {41, 19}, {42, -1},
                                         {48, 3},  {49, 3},  {53, 16}, {60, 17}, {61, 18}, {65, 12}, {70, 7},
                                         {71, 13}, {76, -1}, {79, 13}, {80, -1}, {0, -1},  {-5, -1}, {3, -1}};
    for (auto [type, kind] : kinds) EXPECT_EQ(timeline_kind_from_original_pc34_event_type(type), kind) << type;
}

TEST(Pc34Timeline, EachSavedTypeFillsItsWorldWords) {
    struct Case {
        int type, priority, b0, b1, c0, c1, map;
        // The fields follow the order kind, fire tick, map, x, y, w5 to w10.
        Tk1TimelineEvent want;  // fire tick filled below
    };
    const auto G0 = (uint16_t)(StandardDungeon::kGroup0X), G0Y = (uint16_t)StandardDungeon::kGroup0Y;
    // Used just to look up things for the table below. Each case builds its own fixture, and since
    // the builds are identical, the indices found here hold there too.
    Fixture probe;
    const int group0 = tk1_thing_index(probe.d.s.group0);
    const int group0_type = probe.tw.w().dungeon_things->groups[group0].creature_type;
    // The mask drops the top two bits, which hold the cell, and leaves type and index.
    const uint16_t group_thing = probe.d.s.group0 & 0x3FFF;
    // Two bytes form one word, low byte first: for type 20, 0x34 and 0x12 give w6 = 0x1234. For
    // types 70 and 72 the B word is signed: 0xF1, 0xFF is 0xFFF1 = -15, and 0xFE, 0xFF is -2. Type
    // 61 appears in two forms: with priority 0 the C word is the group thing and w6 its index,
    // with priority 2 the bytes C0 and C1 come out unchanged in w5 and w7. For type 65 the C bytes
    // are 0, so the sensor index in w7 has to be found on the square (1,2).
    const Case cases[] = {
        {1, 3, StandardDungeon::kDoorX, StandardDungeon::kDoorY, 0, 1, 0, {2, 0, 0, 3, 1, 0, 1, 1, 1, 0, 3}},
        {2, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY, 0, 0, 0, {10, 0, 0, 3, 1, 0, 2, 0, 2, 0, 0}},
        {6, 2, 4, 1, 3, 2, 0, {11, 0, 0, 4, 1, 3, 6, 2, 6, 0, 2}},
        {7, 1, 4, 4, 0, 2, 1, {11, 0, 1, 4, 4, 0, 7, 2, 7, 0, 1}},
        {11, 3, 2, 7, 8, 9, 0, {22, 0, 0, 7, 8, 9, 11, 2, 11, 0, 3}},
        {12, 2, 0, 0, 0, 0, 0, {13, 0, 0, 0, 0, 0, 12, 0, 12, 0, 2}},
        {20, 4, 1, 2, 0x34, 0x12, 0, {15, 0, 0, 1, 2, 0, 0x1234, 0, 20, 0, 4}},
        {22, 0, 5, 5, 5, 5, 0, {21, 0, 0, 0, 0, 0, 22, 0, 22, 0, 0}},
        {33, 1, G0, G0Y, 7, 0, 0, {19, 0, 0, G0, G0Y, 0, group0, group0_type, 33, 7, 0x501}},
        {53, 0, 0, 0, 0, 0, 0, {16, 0, 0, 0, 0, 0, 53, 0, 53, 0, 0}},
        {60, 0, G0, G0Y, group_thing & 0xFF, group_thing >> 8, 0, {17, 0, 0, G0, G0Y, 0, group0, group_thing, 60, 0, 0}},
        {61, 0, G0, G0Y, group_thing & 0xFF, group_thing >> 8, 0, {18, 0, 0, G0, G0Y, 0, group0, group_thing, 61, 0, 0}},
        {61, 2, 9, 8, 7, 6, 0, {18, 0, 0, 9, 8, 7, 61, 6, 0, 0, 2}},
        {65, 0, 1, 2, 0, 0, 0, {12, 0, 0, 1, 2, 0, 1, tk1_thing_index(probe.d.generator), 65, 0, 0}},
        {70, 0, 0xF1, 0xFF, 0, 0, 0, {7, 0, 0, 0xF1, 0xFF, 0, -15, 70, 0, 0, 0}},
        {72, 0, 0xFE, 0xFF, 0, 0, 0, {13, 0, 0, 0, 0, 0, 72, -2, 72, 0, 0}},
        {73, 0, 0, 0, 0, 0, 0, {13, 0, 0, 0, 0, 0, 73, 0, 73, 0, 0}},
        {77, 0, 4, 0, 0, 0, 0, {13, 0, 0, 0, 0, 0, 77, 4, 77, 0, 0}},
        {75, 0, 9, 0, 0, 0, 0, {13, 0, 0, 0, 0, 0, 75, 9, 75, 0, 0}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.add(1234, c.map, c.type, c.priority, c.b0, c.b1, c.c0, c.c1);
        ASSERT_EQ(f.run(), 0) << "type " << c.type;
        ASSERT_EQ(f.timeline.count, 1u);
        Tk1TimelineEvent want = c.want;
        want.fire_tick = 1234;
        want.map = c.map;
        const Tk1TimelineEvent &got = f.timeline.events[0];
        // The whole struct is compared, so words that should stay 0 are checked too; a field added
        // to the event also needs its value in the rows above.
        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof want))
            << "type " << c.type << ": kind " << got.kind << " x " << got.x << " y " << got.y << " w5 " << got.w5
            << " w6 " << got.w6 << " w7 " << got.w7 << " w8 " << got.w8 << " w9 " << got.w9 << " w10 " << got.w10;
        // The clock comes from the saved game time, not from the event's tick of 1234.
        EXPECT_EQ(f.timeline.clock, 1000u);
    }
}

TEST(Pc34Timeline, RefusedEvents) {
    struct Case {
        const char *what;
        int type, priority, b0, b1, c0, c1, map;
    };
    // Many rows change one detail of an event that is accepted elsewhere: type 2 on the door
    // passes with priority 0 and fails with 1. The light rows mark the limits: 0xF0, 0xFF is
    // 0xFFF0 = -16, one step beyond the accepted -15, and 0 is refused as well.
    const Case cases[] = {
        {"altar rebirth has no world kind", 13, 0, 1, 1, 0, 0, 0},
        {"light of +16", 70, 0, 16, 0, 0, 0, 0},
        {"light of -16", 70, 0, 0xF0, 0xFF, 0, 0, 0},
        {"light of 0", 70, 0, 0, 0, 0, 0, 0},
        {"type 53 off map 0", 53, 0, 0, 0, 0, 0, 1},
        {"door animation off a door", 1, 0, 1, 1, 0, 0, 0},
        {"door animation direction 2", 1, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY, 0, 2, 0},
        {"door destruction with priority", 2, 1, StandardDungeon::kDoorX, StandardDungeon::kDoorY, 0, 0, 0},
        {"square state C1 3", 5, 0, 1, 1, 0, 3, 0},
        {"type 6 C0 4", 6, 0, 1, 1, 4, 0, 0},
        {"fake wall on a corridor", 7, 0, 1, 1, 0, 0, 0},
        {"type 11 B0 1", 11, 0, 1, 0, 0, 0, 0},
        {"type 20 C1 128", 20, 0, 0, 0, 0, 128, 0},
        {"reaction with no group", 30, 0, 1, 1, 0, 0, 0},
        {"group move with priority and a bad thing", 60, 0, 4, 2, 0x05, 0x20, 0},
        {"audible move, not a group thing", 61, 0, 4, 2, 0x01, 0x00, 0},
        {"generator without a sensor", 65, 0, 1, 1, 0, 0, 0},
        {"champion 1 absent", 72, 1, 1, 0, 0, 0, 0},
        {"type 74 below 1", 74, 0, 0, 0, 0, 0, 0},
        {"type 75 of 0", 75, 0, 0, 0, 0, 0, 0},
        {"type 71 with priority", 71, 1, 0, 0, 0, 0, 0},
        {"door animation outside the map", 1, 0, 40, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.add(50, c.map, c.type, c.priority, c.b0, c.b1, c.c0, c.c1);
        EXPECT_EQ(f.run(), -3) << c.what;
    }
    // These events use the same tick 50, earlier than the clock of 1000, and pass. The refusals
    // above are thus not caused by the time.
    Fixture ok;
    ok.add(50, 0, 70, 0, 15, 0, 0, 0);
    ok.add(50, 0, 70, 0, 0xF1, 0xFF, 0, 0);
    EXPECT_EQ(ok.run(), 0) << "light of 15 and -15";

    // 257 pending events exceed the world's timeline, though a save holds 512.
    Fixture many;
    for (int i = 0; i < 257; ++i) many.add(100 + (uint32_t)i, 0, 12, 0, 0, 0, 0, 0);
    EXPECT_EQ(many.run(), -3);
    Fixture full;
    // Exactly 256 events still fit, which puts the limit between 256 and 257.
    for (int i = 0; i < 256; ++i) full.add(100 + (uint32_t)i, 0, 12, 0, 0, 0, 0, 0);
    EXPECT_EQ(full.run(), 0);
    EXPECT_EQ(full.timeline.count, 256u);

    Fixture twice;
    twice.add(10, 0, 12, 0, 0, 0, 0, 0);
    // Slot 0 is named a second time. The entry counts are raised to 2 so that the longer list
    // stays within them and the repeated slot is what remains to be refused.
    twice.h->timeline[twice.h->timeline_count++] = 0;
    twice.h->timeline_entries = 2;
    twice.h->event_entries = 2;
    EXPECT_EQ(twice.run(), -3) << "an event listed twice";
    EXPECT_EQ(materialize_original_pc34_timeline(nullptr, &twice.tw.w(), &twice.timeline), -1);
    EXPECT_EQ(materialize_original_pc34_timeline(twice.h.get(), &twice.tw.w(), nullptr), -1);
}

TEST(Pc34Timeline, EqualFireTimesOrderHigherTypeThenPriorityThenSlot) {
    Fixture f;
    // Listed out of order; all at tick 500 except one earlier event.
    int s0 = f.add(500, 0, 74, 0, 5, 0, 0, 0, false);
    int s1 = f.add(500, 0, 71, 0, 0, 0, 0, 0, false);
    int s2 = f.add(500, 0, 12, 2, 0, 0, 0, 0, false);
    int s3 = f.add(500, 0, 73, 0, 0, 0, 0, 0, false);
    int s4 = f.add(500, 0, 74, 0, 9, 0, 0, 0, false);
    int s5 = f.add(400, 0, 12, 1, 0, 0, 0, 0, false);
    int s6 = f.add(500, 0, 12, 1, 0, 0, 0, 0, false);
    // The slots are listed in mixed order, so neither the list order nor the slot order alone
    // could produce the expected result.
    for (int s : {s4, s2, s0, s6, s3, s5, s1}) f.h->timeline[f.h->timeline_count++] = (uint16_t)s;
    ASSERT_EQ(f.run(), 0);
    ASSERT_EQ(f.timeline.count, 7u);
    struct Want {
        uint32_t tick;
        int w6, w7, w10;
    };
    // Tick 400 comes first although it was added sixth. At tick 500 the two events of type 74
    // lead, slot 0 (w7 = 5) before slot 4 (w7 = 9), then 73, then 71. The two of type 12 come
    // last, priority 2 before priority 1, although both are the lowest type.
    const Want want[] = {{400, 12, 0, 1}, {500, 74, 5, 0}, {500, 74, 9, 0}, {500, 73, 0, 0},
                         {500, 71, 0, 0}, {500, 12, 0, 2}, {500, 12, 0, 1}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.timeline.events[i].fire_tick, want[i].tick) << i;
        EXPECT_EQ(f.timeline.events[i].w6, want[i].w6) << i;
        EXPECT_EQ(f.timeline.events[i].w7, want[i].w7) << i;
        EXPECT_EQ(f.timeline.events[i].w10, want[i].w10) << i;
    }
}

TEST(Pc34Timeline, ExplosionsAndFluxcagesAreCreatedOnceAndChecked) {
    Fixture f;
    const uint16_t boom = f.d.explosion & 0x3FFF, cage = f.d.fluxcage & 0x3FFF;
    // B gives the square and C the thing. Setting 0x80 in C1 sets bit 15 of the C word, so the
    // cell in bits 14 and 15 is 2, which is expected in w5 below.
    f.add(700, 0, 25, 4, 2, 2, boom & 0xFF, (boom >> 8) | 0x80);
    f.add(800, 0, 24, 0, 3, 2, cage & 0xFF, cage >> 8);
    ASSERT_EQ(f.run(), 0);
    ASSERT_EQ(f.timeline.count, 2u);
    const Tk1TimelineEvent &e = f.timeline.events[0];
    EXPECT_EQ(e.kind, 4);
    EXPECT_EQ(e.x, 2);
    EXPECT_EQ(e.w5, 2) << "cell from the C word";
    EXPECT_EQ(e.w7, 2);
    EXPECT_EQ(e.w8, 40);
    EXPECT_NE(e.w9, 0);
    EXPECT_EQ(e.w10, 4);
    // w6 is the index of the explosion slot the conversion filled. The power of 40 comes from the
    // attack of the dungeon record, since the event does not carry it.
    const Tk1Explosion &x = f.tw.w().explosions.slots[e.w6];
    EXPECT_EQ(x.type, 2);
    EXPECT_EQ(x.power, 40);
    EXPECT_EQ(x.map, 0);
    EXPECT_EQ(x.x, 2);
    const Tk1TimelineEvent &c = f.timeline.events[1];
    EXPECT_EQ(c.kind, 14);
    EXPECT_EQ(c.w7, 50);
    EXPECT_EQ(c.w8, cage);
    EXPECT_EQ(f.tw.w().explosions.slots[c.w6].type, 50);
    // Both events fill entries of the same explosion array, so they must not be given the same
    // one.
    EXPECT_NE(c.w6, e.w6);

    Fixture twice(true);
    // The square and the thing are right here; the refusal comes from the list that leads to the
    // explosion more than once.
    twice.add(700, 0, 25, 0, 2, 2, boom & 0xFF, boom >> 8);
    EXPECT_EQ(twice.run(), -3) << "the explosion is listed twice on its square";
    Fixture wrong_square;
    // The explosion lies at (2,2), and an event for (2,1) must not find it.
    wrong_square.add(700, 0, 25, 0, 2, 1, boom & 0xFF, boom >> 8);
    EXPECT_EQ(wrong_square.run(), -3);
    Fixture not_a_cage;
    // The record exists on this square but has type 2, while a fluxcage event needs type 50.
    not_a_cage.add(700, 0, 24, 0, 2, 2, boom & 0xFF, boom >> 8);
    EXPECT_EQ(not_a_cage.run(), -3);
}

TEST(Pc34Timeline, AFlyingProjectileTakesItsFreeListEntry) {
    Fixture f;
    const uint16_t p = f.d.projectile;
    // For a projectile the B word holds the thing, so its square is not in B as it is for other
    // events.
    const uint16_t b = (uint16_t)(p | (1u << 14));  // cell 1
    // The square and direction are packed into C: x in bits 0 to 4, y in bits 5 to 9, direction in
    // bits 10 and 11. This gives 3 + 64 + 2048 = 2115 = 0x0843, so C0 is 0x43 and C1 is 0x08.
    const uint16_t c = (uint16_t)(3 | (2 << 5) | (2 << 10));  // x 3, y 2, direction 2 in C1 bits 2-3
    // Two unrelated events take slots 0 and 1, so that the projectile's event gets slot 2, as its
    // record demands.
    f.add(10, 0, 12, 0, 0, 0, 0, 0);
    f.add(11, 0, 12, 0, 0, 0, 0, 0);
    int slot = f.add(900, 0, 49, 1, b & 0xFF, b >> 8, c & 0xFF, c >> 8);
    ASSERT_EQ(slot, 2);
    Tk1Pc34ProjectileEventPlan plan;
    ASSERT_TRUE(tk1_v1_original_save_pc34_handoff_projectile_event_plan(&f.h->events[slot], slot,
                                                                         f.tw.w().dungeon_things, &plan));
    EXPECT_EQ(plan.x, 3);
    EXPECT_EQ(plan.y, 2);
    EXPECT_EQ(plan.cell, 1);
    EXPECT_EQ(plan.direction, 2);
    EXPECT_EQ(plan.associated_is_explosion, 1);
    // The event is unchanged and just the slot passed in differs.
    EXPECT_FALSE(tk1_v1_original_save_pc34_handoff_projectile_event_plan(&f.h->events[slot], 1,
                                                                          f.tw.w().dungeon_things, &plan))
        << "the record points at another event slot";
    ASSERT_EQ(f.run(), 0);
    // Ticks 10 and 11 come before 900, so the projectile is third.
    const Tk1TimelineEvent &e = f.timeline.events[2];
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 2);
    EXPECT_EQ(e.w5, 1);
    const int index = tk1_thing_index(p);
    EXPECT_EQ(e.w6, index);
    EXPECT_EQ(e.w7, b);
    EXPECT_EQ(e.w8, 49);
    EXPECT_EQ(e.w9, f.d.s.free_explosion & 0xFF);
    // The world entry has the same index as the dungeon record, so no free entry is searched for.
    const Tk1Projectile &fly = f.tw.w().projectiles.slots[index];
    EXPECT_EQ(fly.live, 1);
    EXPECT_EQ(fly.kinetic_energy, 90);
    EXPECT_EQ(fly.attack, 33);
    EXPECT_EQ(fly.launch_tick_plus1, 900u);
    // The count has to reach past the filled entry, or a loop up to the count would miss the
    // projectile.
    EXPECT_GE(f.tw.w().projectiles.count, index + 1);

    Fixture busy;
    busy.add(10, 0, 12, 0, 0, 0, 0, 0);
    busy.add(11, 0, 12, 0, 0, 0, 0, 0);
    busy.add(900, 0, 49, 1, b & 0xFF, b >> 8, c & 0xFF, c >> 8);
    // The entry is fixed by the record's index, so when it is taken there is no other place to go
    // and the event is refused.
    busy.tw.w().projectiles.slots[index].live = 1;
    EXPECT_EQ(busy.run(), -3) << "the projectile's list entry is already active";
}

TEST(Pc34Timeline, UnwiredPlans) {
    // The time word splits into map 7 and tick 321. The champion comes from the priority byte, 2.
    Tk1Pc34HandoffEvent e{(7u << 24) | 321u, 13, 2, 4, 5, 3, 2};
    Tk1Pc34AltarRebirthPlan plan;
    ASSERT_TRUE(tk1_v1_original_save_pc34_handoff_vi_altar_rebirth_event_plan(&e, 6, &plan));
    EXPECT_EQ(plan.champion, 2);
    EXPECT_EQ(plan.map, 7);
    EXPECT_EQ(plan.fire_time, 321u);
    // Nothing but C1 changes, from 2 to 3, and that alone makes the plan fail.
    e.c1 = 3;
    EXPECT_FALSE(tk1_v1_original_save_pc34_handoff_vi_altar_rebirth_event_plan(&e, 6, &plan));
    Tk1Pc34ProjectileEventPlan p{};
    p.valid = 1;
    p.projectile_thing = 0x3801;
    p.record_fingerprint = 77;
    // The thing 0x3801 and the fingerprint 77 repeat those in p. The second check shows that a set
    // refusal outweighs this match.
    Tk1Pc34ProjectileReplayMaterial m{1, 0, 1, 0x3801, 77, {1, 2}};
    EXPECT_TRUE(tk1_v1_original_save_pc34_projectile_replay_material_receipt_pc34(&p, &m));
    m.refusal = 1;
    EXPECT_FALSE(tk1_v1_original_save_pc34_projectile_replay_material_receipt_pc34(&p, &m));
}

}  // namespace

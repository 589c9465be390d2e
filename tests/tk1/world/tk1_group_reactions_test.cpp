/*
 * Checks how creature groups and map squares act on each other through events. GroupOnSquare and
 * Deferred build a dungeon first and load the world from it, one with the group already on a
 * square, the other with the group linked nowhere. Helpers then make timeline events: square_state
 * builds square changes that go through dispatch, while the event methods of Deferred and
 * ReactionScene build group moves and creature reactions for their own handlers. A handler returns
 * 1 when it took the event and 0 when it dropped it, and the tests then read the result from the
 * square bytes, group records, active states and timeline.
 */
#include "tk1/world/tk1_group_reactions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/world/tk1_group_moves.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

constexpr int kFreeX = 3, kFreeY = 3;  // a bare corridor square of map 0

// Group records are 16 bytes each in the raw data. Tests compare these bytes with the decoded
// `groups` array, because a change made to one copy has to appear in the other as well.
const uint8_t *raw_group(const Tk1DungeonThings &t, int index) {
    return t.raw[TK1_THING_GROUP] + (size_t)index * 16;
}

// Squares are stored column by column, so the index is x * height + y. The result is a reference
// into the world's own map: a test can keep it and see later changes without looking the square up
// again.
uint8_t &square(Tk1World &w, int map, int x, int y) {
    return w.dungeon_header->map_squares[map].bytes[x * w.dungeon_header->maps[map].height + y];
}

// w6 carries the square type (7 fake wall, 8 teleporter, 9 pit, 10 door) and w7 the effect: 0
// opens, 1 closes, 2 toggles. A type that doesn't match the square makes the dispatcher return 0.
Tk1TimelineEvent square_state(int map, int x, int y, int32_t type, int32_t effect, uint32_t tick) {
    Tk1TimelineEvent e{};
    e.kind = 11;
    e.fire_tick = tick;
    e.map = map;
    e.x = x;
    e.y = y;
    e.w6 = type;
    e.w7 = effect;
    return e;
}

int dispatch(Tk1World &w, const Tk1TimelineEvent &e, Tk1TickResult &result) {
    return orch_dispatch_square_state_event_compat(&w, &e, &result);
}

// The fixture with one more group on a bare square.
struct GroupOnSquare {
    StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t thing;
    std::unique_ptr<TestWorld> tw;
    int g;

    // The group has to be placed before TestWorld is built, because the world is loaded from the
    // builder. The group is on its square afterwards but has no active state until activate() is
    // called.
    explicit GroupOnSquare(gktest::GroupFields fields) {
        thing = s.builder.place(s.builder.add_group(fields), 0, kFreeX, kFreeY);
        tw = std::make_unique<TestWorld>(s.builder);
        g = tk1_thing_index(thing);
        w().tick = 400;
    }
    Tk1World &w() { return tw->w(); }
    Tk1ThingGroup &group() { return w().dungeon_things->groups[g]; }
    int activate() {
        return orch_add_generated_group_active_state_compat(&w(), g, &group(), 0, kFreeX, kFreeY,
                                                            128);
    }
    // Searches by group index instead of assuming slot 0, and gives null for a group that isn't
    // active. The pointer leads into the world's array, so writes through it change the real
    // state.
    Tk1CreatureAiState *active() {
        for (uint32_t i = 0; i < w().creature_ai_count; ++i)
            if (w().creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == g) return &w().creature_ai[i];
        return nullptr;
    }
};

// The bounds fit a spread of attack / 8 + 1 around the attack. For 40 that is 6, giving 34 up to
// 34 + 2 * 6 - 1 = 45; for 8 it is 2, giving 6 to 9. For 1 it would give 0 to 1, but the damage is
// at least 1.
TEST(Tk1GroupReactions, DoorDamagePerCreatureFollowsTheAttack) {
    const struct {
        int32_t attack, low, high;
    } cases[] = {{40, 34, 45}, {1, 1, 1}, {8, 6, 9}};
    for (const auto &c : cases) {
        // count_field holds the number of creatures minus one, so 3 means four. 0xE4 packs one
        // cell in two bits per creature and puts creature k in cell k. With 200 health none can
        // die from at most 45 damage, so places don't shift during the check.
        GroupOnSquare f({.creature_type = 9, .cells = 0xE4, .health = {200, 200, 200, 200},
                         .count_field = 3});
        ASSERT_EQ(f.tw->ok(), 1);
        // Starts at 7, a value the call would not give, so that reading 0 afterwards proves the
        // output was written.
        int32_t destroyed = 7;
        ASSERT_EQ(orch_apply_door_group_damage_f0191_compat(&f.w(), f.g, 0, kFreeX, kFreeY,
                                                            c.attack, &destroyed),
                  1);
        EXPECT_EQ(destroyed, 0);
        for (int k = 0; k < 4; ++k) {
            const int dealt = 200 - f.group().health[k];
            EXPECT_GE(dealt, c.low) << "attack " << c.attack << " creature " << k;
            EXPECT_LE(dealt, c.high) << "attack " << c.attack << " creature " << k;
            const uint8_t *raw = raw_group(*f.w().dungeon_things, f.g);
            // Health lies in the raw record from byte 6 as 16-bit values, low byte first: creature
            // 3 uses bytes 12 and 13. The raw copy has to follow the decoded one after damage.
            EXPECT_EQ(raw[6 + 2 * k] | raw[7 + 2 * k] << 8, f.group().health[k]);
        }
    }
    // No attack: nothing drawn; a bad group or no things fail.
    GroupOnSquare f({.creature_type = 9, .cells = 0xFF, .health = {50}});
    ASSERT_EQ(f.tw->ok(), 1);
    // The generator state is kept because an attack of 0 must return before drawing. One extra
    // draw would shift the random results of everything that comes later.
    const uint32_t state = f.w().random_state;
    int32_t destroyed = 7;
    EXPECT_EQ(orch_apply_door_group_damage_f0191_compat(&f.w(), f.g, 0, kFreeX, kFreeY, 0,
                                                        &destroyed),
              1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(f.w().random_state, state);
    EXPECT_EQ(f.group().health[0], 50);
    // 999 lies past the group count and -1 below it; both are refused with 0, unlike the zero
    // attack above, which succeeds without doing harm.
    EXPECT_EQ(orch_apply_door_group_damage_f0191_compat(&f.w(), 999, 0, kFreeX, kFreeY, 40,
                                                        &destroyed),
              0);
    EXPECT_EQ(orch_apply_door_group_damage_f0191_compat(&f.w(), -1, 0, kFreeX, kFreeY, 40,
                                                        &destroyed),
              0);
}

// 5 health is below the lowest damage for an attack of 40, which is 34, so the creature dies
// whatever is drawn. The group is activated first so that the test can also see its active state
// being released.
TEST(Tk1GroupReactions, DoorKillingTheLastCreatureDestroysTheGroup) {
    GroupOnSquare f({.creature_type = 9, .cells = 0xFF, .health = {5}});
    ASSERT_EQ(f.tw->ok(), 1);
    ASSERT_EQ(f.activate(), 1);
    Tk1World &w = f.w();
    ASSERT_EQ(w.creature_ai_count, 1u);
    int32_t destroyed = 0;
    ASSERT_EQ(orch_apply_door_group_damage_f0191_compat(&w, f.g, 0, kFreeX, kFreeY, 40,
                                                        &destroyed),
              1);
    EXPECT_EQ(destroyed, 1);
    // Destroying the group has to undo two links: the thing leaves the square's list and the
    // active state is given up. Leaving either would keep a reference to a dead group.
    EXPECT_EQ(orch_f0267_thing_is_present_on_square_compat(&w, 0, kFreeX, kFreeY, f.thing), 0);
    EXPECT_EQ(w.creature_ai_count, 0u);
    // The death smoke is an explosion on the square.
    bool smoke = false;
    // Kind 4 is the explosion event. The search goes through the whole timeline, since other
    // events may have been scheduled by the activation or the death.
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        smoke |= w.timeline.events[i].kind == 4 && w.timeline.events[i].x == kFreeX &&
                 w.timeline.events[i].y == kFreeY;
    EXPECT_TRUE(smoke);
}

TEST(Tk1GroupReactions, DoorKillingANonLastCreatureShiftsTheSurvivors) {
    // Creature 0 dies, creature 1 lives and moves down to place 0.
    GroupOnSquare f({.creature_type = 9, .cells = 0x04 | 0x01 << 2, .health = {1, 200},
                     .count_field = 1});
    ASSERT_EQ(f.tw->ok(), 1);
    ASSERT_EQ(f.activate(), 1);
    Tk1World &w = f.w();
    Tk1CreatureAiState *ai = f.active();
    ASSERT_NE(ai, nullptr);
    // Directions take two bits per creature, so 1 | 3 << 2 is 0x0D. After creature 0 is gone the
    // value has to move down by two bits, which leaves 3 in the lowest place.
    ai->words[TK1_AI_WORD_DIRECTIONS] = 1 | 3 << 2;  // creature 0 east, creature 1 west
    // The two bytes are different marks, so the check below can tell whether creature 1's own byte
    // moved down with it or creature 0's stayed behind.
    ai->bytes[0] = 0x11;
    ai->bytes[1] = 0x22;
    int32_t destroyed = 7;
    ASSERT_EQ(orch_apply_door_group_damage_f0191_compat(&w, f.g, 0, kFreeX, kFreeY, 40,
                                                        &destroyed),
              1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(f.group().count_field, 0);
    // Place 0 now holds the survivor, which had 200 health. A loss of at least 34 shows that it
    // took its own door damage as well as being moved.
    EXPECT_GE(200 - f.group().health[0], 34);
    EXPECT_EQ(ai->words[TK1_AI_WORD_DIRECTIONS] & 3, 3);
    EXPECT_EQ(ai->bytes[0], 0x22);
    // The cells are held both in the active state and in the group record, and the two must agree
    // after the shift.
    EXPECT_EQ(ai->words[TK1_AI_WORD_CELLS], f.group().cells);
    // With one creature left, the group's direction is that creature's. It is held in four places
    // that must match: the active state, the decoded record, group_state.directions and the low
    // two bits of raw byte 15.
    EXPECT_EQ(f.group().direction, 3);
    EXPECT_EQ(w.group_state.directions[0] & 3, 3);
    EXPECT_EQ(orch_f0267_thing_is_present_on_square_compat(&w, 0, kFreeX, kFreeY, f.thing), 1);
    EXPECT_EQ(raw_group(*w.dungeon_things, f.g)[15] & 3, 3);
}

TEST(Tk1GroupReactions, MaterialGroupFinder) {
    TestWorld probe;
    ASSERT_EQ(probe.ok(), 1);
    int non_material = -1;
    Tk1CreatureInfo info{};
    // Looks a type up in the creature table instead of fixing a number. Attribute bit 0x40 marks a
    // non-material creature, and the loop stops at the first of types 0 to 26 that has it.
    for (int type = 0; type < 27 && non_material < 0; ++type)
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) && (info.attributes & 0x40))
            non_material = type;
    ASSERT_GE(non_material, 0);

    // Type 40 lies outside the 27 types searched above. Such a group still counts as material, and
    // the class reported for it is 0.
    const struct {
        const char *name;
        int type;
        int found;
    } cases[] = {{"material", 9, 1}, {"non-material", non_material, 0}, {"beyond the tables", 40, 1}};
    for (const auto &c : cases) {
        GroupOnSquare f({.creature_type = c.type, .cells = 0xFF, .health = {10}});
        ASSERT_EQ(f.tw->ok(), 1);
        int32_t group = 7, cls = 7;
        EXPECT_EQ(orch_find_material_group_on_square_compat(f.w().dungeon_header,
                                                            f.w().dungeon_things, 0, kFreeX,
                                                            kFreeY, &group, &cls),
                  c.found)
            << c.name;
        // A non-material group stands on the square but isn't reported: the output is -1, just as
        // on a square without a group.
        EXPECT_EQ(group, c.found ? f.g : -1) << c.name;
        if (c.type == 40) { EXPECT_EQ(cls, 0); }
    }
    // Both outputs start at 7 to show that a failed search resets them, the group to -1 and the
    // class to 0. A caller therefore never reads values left from an earlier search.
    int32_t group = 7, cls = 7;
    EXPECT_EQ(orch_find_material_group_on_square_compat(probe.w().dungeon_header,
                                                        probe.w().dungeon_things, 0, 1, 1, &group,
                                                        &cls),
              0);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(cls, 0);
    // x = 99 is outside the map, so the finder has to check the coordinates before it reads the
    // square.
    EXPECT_EQ(orch_find_material_group_on_square_compat(probe.w().dungeon_header,
                                                        probe.w().dungeon_things, 0, 99, 1, &group,
                                                        &cls),
              0);
}

// Six codes with a single bit in their middle byte map to event kinds. 0x740300 has two of those
// bits set, matches none of them and comes back unchanged, as does the plain number 12.
TEST(Tk1GroupReactions, StatusTimeoutCodes) {
    const struct {
        int32_t code, kind;
    } codes[] = {{0x740100, 73}, {0x740200, 71}, {0x740400, 74}, {0x740800, 78},
                 {0x741000, 79}, {0x742000, 77}, {12, 12},       {0x740300, 0x740300}};
    for (const auto &c : codes) EXPECT_EQ(orch_normalize_status_timeout_aux0_pc34_compat(c.code), c.kind);

    Tk1TimelineEvent e{};
    e.w7 = 7;
    e.w8 = 8;
    e.w9 = 9;
    e.w10 = 10;
    // w7 to w10 hold four different numbers, so the amount tells which field was read. Codes
    // 0x740400, 0x740800 and 0x742000 read w10, w9 and w8 when asked with their own kind; the
    // other pairs fall back to w7, such as 0x740400 asked as 78.
    const struct {
        int32_t w6, kind, amount;
    } amounts[] = {{0x740400, 74, 10}, {0x740800, 78, 9}, {0x742000, 77, 8},
                   {0x740100, 73, 7},  {0x740400, 78, 7}, {5, 74, 7}};
    for (const auto &a : amounts) {
        e.w6 = a.w6;
        EXPECT_EQ(orch_status_timeout_defense_pc34_compat(&e, a.kind), a.amount) << a.w6;
    }
    // A null event gives an amount of 0 instead of being read.
    EXPECT_EQ(orch_status_timeout_defense_pc34_compat(nullptr, 74), 0);
}

TEST(Tk1GroupReactions, FakeWallClosingWaitsForThePartyAndMaterialGroups) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, kFreeX, kFreeY, TK1_ELEMENT_FAKEWALL, 4);  // open
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 50;
    // Bit 4 of the square's byte means the fake wall is open. The reference stays valid through
    // the test because the map data isn't reloaded.
    uint8_t &byte = square(w, 0, kFreeX, kFreeY);
    w.party.x = kFreeX;
    w.party.y = kFreeY;
    Tk1TickResult result{};
    const Tk1TimelineEvent close = square_state(0, kFreeX, kFreeY, 7, 1, 50);
    // The same event, with its fire tick still 50, is dispatched at world ticks 50, 51 and 52. The
    // retries are due at 51, 52 and 53, so the delay is counted from the world's tick and not from
    // the event's.
    for (int tick = 50; tick < 53; ++tick) {
        w.tick = (uint32_t)tick;
        const uint32_t before = w.timeline.count;
        ASSERT_EQ(orch_dispatch_square_state_event_compat(&w, &close, &result), 1);
        EXPECT_NE(byte & 4, 0);
        ASSERT_EQ(w.timeline.count, before + 1);
        const Tk1TimelineEvent &again = w.timeline.events[w.timeline.count - 1];
        EXPECT_EQ(again.fire_tick, (uint32_t)tick + 1);
        // The retry has to carry the same type and effect, or the wall would do something else
        // once the party has left.
        EXPECT_EQ(again.w6, 7);
        EXPECT_EQ(again.w7, 1);
    }
    // The party leaves: the wall closes; a toggle opens it again.
    w.party.x = 1;
    // Drops the three waiting retries, so that a count of 0 after the next dispatch proves that a
    // successful close schedules nothing.
    w.timeline.count = 0;
    ASSERT_EQ(orch_dispatch_square_state_event_compat(&w, &close, &result), 1);
    EXPECT_EQ(byte & 4, 0);
    EXPECT_EQ(w.timeline.count, 0u);
    ASSERT_EQ(dispatch(w, square_state(0, kFreeX, kFreeY, 7, 2, 50), result),
              1);
    EXPECT_NE(byte & 4, 0);
    // Effects beyond toggle and other squares do nothing.
    EXPECT_EQ(dispatch(w, square_state(0, kFreeX, kFreeY, 7, 3, 50), result),
              0);
    // Square (1,2) isn't a fake wall and x = 99 isn't on the map. Both events are refused, so the
    // dispatcher checks the position and the type before changing a byte.
    EXPECT_EQ(dispatch(w, square_state(0, 1, 2, 7, 0, 50), result),
              0);
    EXPECT_EQ(dispatch(w, square_state(0, 99, 2, 7, 0, 50), result),
              0);
}

TEST(Tk1GroupReactions, FakeWallDoesNotCloseOnAMaterialGroup) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, kFreeX, kFreeY, TK1_ELEMENT_FAKEWALL, 4);
    s.builder.place(s.builder.add_group({.creature_type = 9, .cells = 0xFF, .health = {9}}), 0,
                    kFreeX, kFreeY);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TickResult result{};
    // The party isn't placed on this square, so it is the group alone that keeps the wall open and
    // causes the retry.
    ASSERT_EQ(dispatch(w, square_state(0, kFreeX, kFreeY, 7, 1, 0), result),
              1);
    EXPECT_NE(square(w, 0, kFreeX, kFreeY) & 4, 0);
    EXPECT_EQ(w.timeline.count, 1u);
}

TEST(Tk1GroupReactions, PitOpenedUnderThePartyDropsItAndLeavesTheMapChangeToTheNextPass) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, StandardDungeon::kPitX, StandardDungeon::kPitY, TK1_ELEMENT_PIT, 0);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // A champion has to be in the party before the lifecycle is set up from party.champions, and
    // it gives the fall somebody to hurt.
    ASSERT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(
                  w.dungeon_things, tk1_thing_index(s.mirror_text), &w.party),
              1);
    ASSERT_EQ(F0859_LIFECYCLE_Init_Compat(&w.lifecycle, w.party.champions), 1);
    const uint16_t health = w.party.champions[0].health[0];
    // The fall costs 20 health. Starting above that keeps the champion alive, so the exact
    // subtraction can be checked.
    ASSERT_GT(health, 20);
    w.party.x = StandardDungeon::kPitX;
    w.party.y = StandardDungeon::kPitY;
    w.party.direction = 2;
    Tk1TickResult result{};
    // Effect 2 toggles. The pit was built closed, so the first use opens it and drops the party,
    // and the second closes it again.
    const Tk1TimelineEvent toggle =
        square_state(0, StandardDungeon::kPitX, StandardDungeon::kPitY, 9, 2, 0);
    ASSERT_EQ(orch_dispatch_square_state_event_compat(&w, &toggle, &result), 1);
    EXPECT_NE(square(w, 0, StandardDungeon::kPitX, StandardDungeon::kPitY) & 8, 0);
    // The party already belongs to map 1 at the same coordinates and facing the same way, while
    // current_map still says 0 and pending_map says 1. Code that runs later in the same pass must
    // not assume that party.map and current_map agree.
    EXPECT_EQ(w.party.map, 1);
    EXPECT_EQ(w.party.x, StandardDungeon::kPitX);
    EXPECT_EQ(w.party.y, StandardDungeon::kPitY);
    EXPECT_EQ(w.party.direction, 2);
    EXPECT_EQ(w.current_map, 0u);
    EXPECT_EQ(w.pending_map, 1);
    EXPECT_EQ(w.party.champions[0].health[0], health - 20);

    // Toggled again (the party gone): the open pit closes.
    ASSERT_EQ(orch_dispatch_square_state_event_compat(&w, &toggle, &result), 1);
    // The party is on map 1 by now, so nobody stands on the pit when it closes and the toggle
    // simply clears bit 8.
    EXPECT_EQ(square(w, 0, StandardDungeon::kPitX, StandardDungeon::kPitY) & 8, 0);
    // A pit event on a square that is no pit does nothing.
    EXPECT_EQ(dispatch(w, square_state(0, 1, 1, 9, 0, 0), result),
              0);
}

TEST(Tk1GroupReactions, TeleporterEventsNeedATeleporterThing) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TickResult result{};
    const int x = StandardDungeon::kTeleporterX, y = StandardDungeon::kTeleporterY;
    // The starting state is read instead of assumed, so the test holds whether the fixture's
    // teleporter begins open or closed.
    const bool open = square(w, 0, x, y) & 8;
    ASSERT_EQ(dispatch(w, square_state(0, x, y, 8, 2, 0), result),
              1);
    EXPECT_EQ((square(w, 0, x, y) & 8) != 0, !open);
    // Taking the thing off leaves the square's type as it was. The next event must return 0 and
    // leave bit 8 as the first toggle set it.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, x, y, tw.s.teleporter), 1);
    EXPECT_EQ(dispatch(w, square_state(0, x, y, 8, 2, 0), result),
              0);
    EXPECT_EQ((square(w, 0, x, y) & 8) != 0, !open);
}

TEST(Tk1GroupReactions, DoorEventSchedulesTheAnimationStep) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TickResult result{};
    const int x = StandardDungeon::kDoorX, y = StandardDungeon::kDoorY;
    // Effect 0 opens the door, but not at once: it schedules a kind 2 event for the door's square,
    // and the animation goes on from there.
    ASSERT_EQ(dispatch(w, square_state(0, x, y, 10, 0, 77), result),
              1);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].kind, 2);
    EXPECT_EQ(w.timeline.events[0].x, x);
    EXPECT_EQ(w.timeline.events[0].y, y);
    // Closing a door that is already closed has nothing to do.
    w.timeline.count = 0;
    EXPECT_EQ(dispatch(w, square_state(0, x, y, 10, 1, 77), result),
              0);
    EXPECT_EQ(w.timeline.count, 0u);
    // A door whose stored record disagrees is left alone.
    w.dungeon_things->doors[tk1_thing_index(tw.s.door)].ornament ^= 1;
    // The flipped ornament bit changes the decoded door but not its raw bytes. The same event that
    // worked at the start of the test is now refused.
    EXPECT_EQ(dispatch(w, square_state(0, x, y, 10, 0, 77), result),
              0);
}

TEST(Tk1GroupReactions, StruckGroupSchedulesItsReaction) {
    GroupOnSquare f({.creature_type = 9, .cells = 0xFF, .health = {50}});
    ASSERT_EQ(f.tw->ok(), 1);
    ASSERT_EQ(f.activate(), 1);
    Tk1World &w = f.w();
    // Activation may have scheduled events of its own. Clearing them lets the count of 1 below
    // stand for the reaction alone.
    w.timeline.count = 0;
    Tk1DamageAction action{};
    action.kind = kTk1DamageOnGroup;
    action.map = 0;
    action.x = kFreeX;
    action.y = kFreeY;
    const int r = orch_schedule_group_reaction_compat(&w, f.g, &f.group(), &action,
                                                      TK1_DOOR_DAMAGE_REACTION_CODE);
    // The event must identify its group fully: w6 is the group index, w7 the creature type and w8
    // a reaction code from 29 to 41. The handler drops events where these don't fit. The count
    // check after the loop makes sure the loop had something to look at.
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &e = w.timeline.events[i];
        EXPECT_EQ(e.kind, 19);
        EXPECT_EQ(e.x, kFreeX);
        EXPECT_EQ(e.y, kFreeY);
        EXPECT_EQ(e.w6, f.g);
        EXPECT_EQ(e.w7, 9);
        EXPECT_GE(e.w8, 29);
        EXPECT_LE(e.w8, 41);
        // The reaction has to lie strictly after the current tick, so the group never reacts in
        // the tick in which it was struck.
        EXPECT_GT(e.fire_tick, w.tick);
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(orch_schedule_group_reaction_compat(&w, f.g, nullptr, &action, -3), 0);
    EXPECT_EQ(orch_schedule_group_reaction_compat(nullptr, f.g, &f.group(), &action, -3), 0);
}

}  // namespace

namespace {

constexpr int kBossType = 23;

// A group of `type` not yet on any square, and the maps allowing the type.
struct Deferred {
    StandardDungeon s = gktest::make_standard_dungeon();
    std::unique_ptr<TestWorld> tw;
    int g = -1;

    // The group is added but not placed, so after loading it is found by its type together with a
    // link of TK1_THING_NONE. If no such record turns up, g stays -1 and ok() is false.
    explicit Deferred(int type, uint16_t health, bool closed_pit = false) {
        s.builder.add_group({.creature_type = type, .cells = 255, .health = {health}});
        // The type is listed for maps 0 and 1 because a group that falls through the pit goes from
        // one to the other.
        s.builder.set_trailing_bytes(0, {(uint8_t)type});
        s.builder.set_trailing_bytes(1, {(uint8_t)type});
        if (closed_pit)
            s.builder.set_square(0, StandardDungeon::kPitX, StandardDungeon::kPitY,
                                 TK1_ELEMENT_PIT, 0);
        tw = std::make_unique<TestWorld>(s.builder);
        if (!tw->ok()) return;
        Tk1DungeonThings &t = *w().dungeon_things;
        for (int i = 0; i < t.group_count; ++i)
            if (t.groups[i].creature_type == type && t.groups[i].link == TK1_THING_NONE) g = i;
        if (g >= 0) {
            // TK1_THING_NONE marks a free record. Ending the link instead makes the record count
            // as used while it is still on no square, which is how a group waits for its move.
            t.groups[g].link = TK1_THING_END_OF_LIST;
            w().tick = 90;
        }
    }
    bool ok() const { return tw && tw->ok() == 1 && g >= 0; }
    Tk1World &w() { return tw->w(); }
    // The thing type lies above the low ten bits and the record index within them, so g must not
    // be negative when this is called.
    uint16_t thing() const { return (uint16_t)(TK1_THING_GROUP << 10 | g); }
    Tk1TimelineEvent event(int32_t kind, int map, int x, int y) const {
        Tk1TimelineEvent e{};
        e.kind = kind;
        e.fire_tick = 90;
        e.map = map;
        e.x = x;
        e.y = y;
        e.w6 = g;
        e.w7 = thing();
        e.w8 = 60;
        return e;
    }
    bool on(int map, int x, int y) {
        return orch_f0267_thing_is_present_on_square_compat(&w(), map, x, y, thing()) == 1;
    }
};

TEST(Tk1GroupReactions, DeferredMoveLinksTheGroupOrWaitsFiveTicks) {
    Deferred d(9, 60);
    ASSERT_TRUE(d.ok());
    Tk1World &w = d.w();
    Tk1TickResult result{};
    // Kind 17 is the ordinary deferred move. The square is free, so the group is linked at once
    // and makes no sound.
    const Tk1TimelineEvent e = d.event(17, 0, kFreeX, kFreeY);
    ASSERT_EQ(orch_handle_deferred_group_move_event_compat(&w, &e, &result), 1);
    EXPECT_TRUE(d.on(0, kFreeX, kFreeY));
    EXPECT_EQ(result.emission_count, 0);

    // The party on the destination: the event comes back five ticks later.
    Deferred busy(9, 60);
    ASSERT_TRUE(busy.ok());
    Tk1World &w2 = busy.w();
    w2.party.x = kFreeX;
    w2.party.y = kFreeY;
    const Tk1TimelineEvent e2 = busy.event(17, 0, kFreeX, kFreeY);
    ASSERT_EQ(orch_handle_deferred_group_move_event_compat(&w2, &e2, &result), 1);
    EXPECT_FALSE(busy.on(0, kFreeX, kFreeY));
    ASSERT_EQ(w2.timeline.count, 1u);
    EXPECT_EQ(w2.timeline.events[0].kind, 17);
    // The world's tick and the event's are both 90, so a retry five ticks later is due at 95. It
    // keeps the kind, the square and the group, so that it can be handled in the same way.
    EXPECT_EQ(w2.timeline.events[0].fire_tick, 95u);
    EXPECT_EQ(w2.timeline.events[0].x, kFreeX);
    EXPECT_EQ(w2.timeline.events[0].w6, busy.g);

    // Bad groups do nothing.
    Tk1TimelineEvent bad = e2;
    bad.w6 = 999;
    EXPECT_EQ(orch_handle_deferred_group_move_event_compat(&w2, &bad, &result), 0);
}

TEST(Tk1GroupReactions, DeferredMoveThroughAnOpenPitFallsOrDies) {
    // The fixture's pit is open here. With 200 health the group lands hurt at the same coordinates
    // on map 1; with 5 it dies in the fall and is on neither map.
    const struct {
        const char *name;
        uint16_t health;
        bool survives;
    } cases[] = {{"survives the fall", 200, true}, {"killed by the fall", 5, false}};
    for (const auto &c : cases) {
        Deferred d(9, c.health);
        ASSERT_TRUE(d.ok()) << c.name;
        Tk1World &w = d.w();
        Tk1TickResult result{};
        const Tk1TimelineEvent e =
            d.event(17, 0, StandardDungeon::kPitX, StandardDungeon::kPitY);
        ASSERT_EQ(orch_handle_deferred_group_move_event_compat(&w, &e, &result), 1) << c.name;
        EXPECT_FALSE(d.on(0, StandardDungeon::kPitX, StandardDungeon::kPitY)) << c.name;
        EXPECT_EQ(d.on(1, StandardDungeon::kPitX, StandardDungeon::kPitY), c.survives) << c.name;
        const Tk1ThingGroup &g = w.dungeon_things->groups[d.g];
        if (c.survives) {
            EXPECT_LT(g.health[0], 200) << c.name;
        } else {
            EXPECT_EQ(g.link, TK1_THING_NONE) << c.name;  // the record is free again
        }
    }
}

TEST(Tk1GroupReactions, TheFinalBossTakesAFreeSquareBesideTheEventsSquare) {
    // Every first draw of 0 (one in four) lets the boss look beside the
    // event's square (2,2), whose four neighbours are all free floor.
    int tried = 0;
    // Up to 39 seeds are tried until three have drawn a 0. Seeds that draw something else check
    // the waiting path on the way.
    for (uint32_t seed = 1; seed < 40 && tried < 3; ++seed) {
        Deferred d(kBossType, 200);
        ASSERT_TRUE(d.ok());
        Tk1World &w = d.w();
        w.random_state = seed;
        // The draw is foreseen on a copy of the seed. Drawing from the world's own state would use
        // up the number the handler is about to take.
        uint32_t copy = seed;
        const bool chance = F0732_COMBAT_RngRandom_Compat(&copy, 4) == 0;
        // The party stands on the event's square, so the boss can't simply appear there and has to
        // look beside it or wait.
        w.party.x = 2;
        w.party.y = 2;
        Tk1TickResult result{};
        const Tk1TimelineEvent e = d.event(18, 0, 2, 2);
        ASSERT_EQ(orch_handle_deferred_group_move_event_compat(&w, &e, &result), 1);
        const bool beside = d.on(0, 1, 2) || d.on(0, 3, 2) || d.on(0, 2, 1) || d.on(0, 2, 3);
        EXPECT_EQ(beside, chance) << seed;
        if (chance) {
            ++tried;
            for (uint32_t i = 0; i < w.timeline.count; ++i)
                EXPECT_NE(w.timeline.events[i].kind, 18);  // no retry
            bool sound = false;
            // Sound 14 goes with a completed move. In the waiting case nothing is emitted, since
            // the retry would otherwise repeat the sound.
            for (int i = 0; i < result.emission_count; ++i)
                sound |= result.emissions[i].kind == TK1_EMIT_SOUND && result.emissions[i].args[0] == 14;
            EXPECT_TRUE(sound);
        } else {
            ASSERT_EQ(w.timeline.count, 1u);
            EXPECT_EQ(w.timeline.events[0].kind, 18);
            EXPECT_EQ(w.timeline.events[0].fire_tick, 95u);
            EXPECT_EQ(result.emission_count, 0);  // the sound waits for the move
        }
    }
    // Guards the test itself: with too few seeds drawing 0, the move beside the square would
    // hardly have been checked.
    EXPECT_EQ(tried, 3);
}

TEST(Tk1GroupReactions, APitOpenedUnderAGroupDropsIt) {
    Deferred d(9, 200, true);
    ASSERT_TRUE(d.ok());
    Tk1World &w = d.w();
    const int x = StandardDungeon::kPitX, y = StandardDungeon::kPitY;
    // The pit is closed at this point, so the group can be linked onto it and stay until the event
    // opens it.
    ASSERT_EQ(orch_link_existing_group_to_square_head_only_compat(&w, d.g, 0, x, y), 1);
    Tk1TickResult result{};
    ASSERT_EQ(dispatch(w, square_state(0, x, y, 9, 0, 90), result), 1);
    EXPECT_FALSE(d.on(0, x, y));
    EXPECT_TRUE(d.on(1, x, y));
}

// The pit's destination is taken and the retry cannot be scheduled on a
// full timeline: the group must not be left on no square at all.
TEST(Tk1GroupReactions, AGroupWhoseFallFailsStaysOnThePit) {
    Deferred d(9, 200, true);
    ASSERT_TRUE(d.ok());
    Tk1World &w = d.w();
    const int x = StandardDungeon::kPitX, y = StandardDungeon::kPitY;
    ASSERT_EQ(orch_link_existing_group_to_square_head_only_compat(&w, d.g, 0, x, y), 1);
    // With the party on the landing square the group can't arrive, so its fall would normally
    // become a later retry.
    w.party.map = 1;  // standing where the group would land
    w.party.x = x;
    w.party.y = y;
    Tk1TimelineEvent far{};
    far.kind = 6;
    far.fire_tick = 100000;
    // Filler events due at tick 100000 take up the whole timeline, which leaves no slot for that
    // retry.
    while (w.timeline.count < (uint32_t)kTk1TimelineCapacity)
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &far), 1);
    Tk1TickResult result{};
    // The return value isn't checked. What matters is that the group is still listed on map 0 and
    // not on map 1.
    dispatch(w, square_state(0, x, y, 9, 0, 90), result);
    EXPECT_TRUE(d.on(0, x, y));
    EXPECT_FALSE(d.on(1, x, y));
}

}  // namespace

namespace {

// Finds the first type whose attribute bit matches `set`, passing over non-material types and
// those with movement_ticks of 255. It returns -1 if none fits. With 0x2000 it separates
// archenemies from ordinary creatures.
int type_with(uint32_t bit, bool set) {
    Tk1CreatureInfo info{};
    for (int type = 0; type < 27; ++type)
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) && ((info.attributes & bit) != 0) == set &&
            info.movement_ticks < 255 && !(info.attributes & 0x40))
            return type;
    return -1;
}

// An active group on (3,3) of map 0 and its reaction event; the party far
// away at (1,1).
struct ReactionScene {
    std::unique_ptr<GroupOnSquare> f;
    explicit ReactionScene(int type) {
        f = std::make_unique<GroupOnSquare>(
            gktest::GroupFields{.creature_type = type, .cells = 0xFF, .health = {80}});
        if (f->tw->ok()) f->activate();
    }
    bool ok() { return f->tw->ok() == 1 && f->active() != nullptr; }
    Tk1World &w() { return f->w(); }
    // Describes the group as it is now, so the handler would accept the event. Tests then spoil
    // one field at a time to see that exact field checked.
    Tk1TimelineEvent event(int32_t code) {
        Tk1TimelineEvent e{};
        e.kind = 19;
        e.fire_tick = w().tick;
        e.map = 0;
        e.x = kFreeX;
        e.y = kFreeY;
        e.w6 = f->g;
        e.w7 = f->group().creature_type;
        e.w8 = code;
        return e;
    }
};

TEST(Tk1GroupReactions, AWanderingReactionSchedulesTheNextOne) {
    ReactionScene r(type_with(0x2000, false));
    ASSERT_TRUE(r.ok());
    Tk1World &w = r.w();
    w.timeline.count = 0;
    Tk1TickResult result{};
    const Tk1TimelineEvent e = r.event(37);
    ASSERT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 1);
    bool next = false;
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        next |= w.timeline.events[i].kind == 19 && w.timeline.events[i].w6 == r.f->g &&
                w.timeline.events[i].fire_tick > w.tick;
    EXPECT_TRUE(next);
    // words[10] takes the tick at which the group acted. The freeze test relies on the same stamp
    // to tell acting from being held.
    EXPECT_EQ(r.f->active()->words[10], (int32_t)w.tick);
}

TEST(Tk1GroupReactions, ReactionsThatNoLongerFitAreDropped) {
    ReactionScene r(type_with(0x2000, false));
    ASSERT_TRUE(r.ok());
    Tk1World &w = r.w();
    w.timeline.count = 0;
    // A dropped event must leave no trace: no follow-up on the timeline and no random number
    // drawn.
    const uint32_t state = w.random_state;
    Tk1TickResult result{};
    // Code 34 needs bit 8 of w10 and a w9 that isn't negative, and the first two cases break one
    // each: 0x0FF lacks the bit, 0x1FF has it. Codes 28 and 42 lie just outside the valid range of
    // 29 to 41.
    const struct {
        const char *name;
        int32_t kind, code, w9, w10;
    } cases[] = {
        {"code 34 without w10 bit 8", 19, 34, 3, 0x0FF},
        {"code 34 with a negative w9", 19, 34, -1, 0x1FF},
        {"a kind-1 event with a reaction code", 1, 37, 0, 0},
        {"a code beyond 41", 19, 42, 0, 0},
        {"a code below 29", 19, 28, 0, 0},
    };
    for (const auto &c : cases) {
        Tk1TimelineEvent e = r.event(c.code);
        e.kind = c.kind;
        e.w9 = c.w9;
        e.w10 = c.w10;
        EXPECT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 0) << c.name;
        EXPECT_EQ(w.timeline.count, 0u) << c.name;
        EXPECT_EQ(w.random_state, state) << c.name;
    }
    // Another creature type in w7, or a square the group is not on.
    Tk1TimelineEvent e = r.event(37);
    // The group's record may have been taken over by another creature type since the event was
    // scheduled, so a type that doesn't match means the event is out of date.
    e.w7 ^= 1;
    EXPECT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 0);
    e = r.event(37);
    e.x = 2;
    EXPECT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 0);
    // A group no longer listed on its square.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, kFreeX, kFreeY, r.f->thing), 1);
    // The event itself is correct here and the active state still exists; the group is just
    // missing from the square's list, and that is enough to drop it.
    e = r.event(37);
    EXPECT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 0);
    EXPECT_EQ(w.timeline.count, 0u);
    EXPECT_EQ(w.random_state, state);
}

TEST(Tk1GroupReactions, FreezeLifeHoldsOrdinaryCreaturesButNotArchenemies) {
    ReactionScene plain(type_with(0x2000, false));
    ASSERT_TRUE(plain.ok());
    Tk1World &w = plain.w();
    w.timeline.count = 0;
    w.freeze_life_ticks = 30;
    const uint32_t state = w.random_state;
    Tk1TickResult result{};
    const Tk1TimelineEvent e = plain.event(37);
    // The held event is put off by four ticks and otherwise kept. Starting at tick 400, the first
    // round schedules 404 and the second, run at 404, schedules 408.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(orch_handle_creature_reaction_event_compat(&w, &e, &result), 1);
        ASSERT_EQ(w.timeline.count, (uint32_t)round + 1);
        const Tk1TimelineEvent &later = w.timeline.events[round];
        EXPECT_EQ(later.fire_tick, w.tick + 4);
        EXPECT_EQ(later.w8, 37);
        EXPECT_EQ(later.w6, plain.f->g);
        w.tick += 4;
    }
    // Holding a creature draws no random numbers, so a freeze doesn't change the random sequence.
    EXPECT_EQ(w.random_state, state);

    const int boss = type_with(0x2000, true);
    ASSERT_GE(boss, 0);
    ReactionScene arch(boss);
    ASSERT_TRUE(arch.ok());
    Tk1World &wa = arch.w();
    wa.timeline.count = 0;
    wa.freeze_life_ticks = 30;
    const Tk1TimelineEvent ea = arch.event(37);
    ASSERT_EQ(orch_handle_creature_reaction_event_compat(&wa, &ea, &result), 1);
    // The same freeze is set, but the stamp shows that the archenemy acted instead of being put
    // off.
    EXPECT_EQ(arch.f->active()->words[10], (int32_t)wa.tick);  // it acted
    // Once the game is won an archenemy does nothing more.
    wa.game_won = 1;
    wa.timeline.count = 0;
    EXPECT_EQ(orch_handle_creature_reaction_event_compat(&wa, &ea, &result), 0);
    EXPECT_EQ(wa.timeline.count, 0u);
}

}  // namespace

// The altar of rebirth: the three steps of a rebirth on the timeline, the
// order in which due events run, what ends a rebirth early, where the
// champion stands on its return, and the projectiles' stored event slots
// that must follow the removed events.
#include "tk1/world/tk1_altar_rebirth.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_world.h"
#include "tk1/world/tk1_thing_chains.h"

namespace {

constexpr int kAltarX = 5, kAltarY = 3, kAltarCell = 2;

// The bones have to be in the builder before a TestWorld is made from it, so the constructor
// places them. charge_count carries the champion they belong to. Without bones the member stays 0
// and must not be looked up.
struct AltarScene {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    uint16_t bones = 0;
    // Bones of `champion` on the altar, in `cell`.
    explicit AltarScene(int champion = 0, int cell = kAltarCell, bool with_bones = true) {
        if (with_bones)
            bones = base.builder.place(
                base.builder.add_junk({.type = 5, .charge_count = champion}), 0, kAltarX, kAltarY,
                cell);
    }
};

// Health 0 seats a champion as dead. The load of 77 and the 0x1400 in each slot are there to be
// wiped, so a rebirth that skips them is noticed. champion_count grows to take in the highest
// index seated.
void seat(Tk1World &w, int champion, int cell, uint16_t health, uint16_t maximum) {
    Tk1Champion &c = w.party.champions[champion];
    c.present = 1;
    c.cell = static_cast<uint8_t>(cell);
    c.health[0] = health;
    c.health[1] = maximum;
    c.load = 77;
    for (uint16_t &s : c.slots) s = 0x1400;
    if (w.party.champion_count <= champion) w.party.champion_count = champion + 1;
}

// w7 is the step, which counts down from 2 to 0, w6 is the mark that must be 13, and w10 is the
// champion. w8 and w9 are handed on from one step to the next.
Tk1TimelineEvent rebirth(uint32_t at, int champion, int step) {
    Tk1TimelineEvent e{};
    e.kind = 20;
    e.fire_tick = at;
    e.map = 0;
    e.x = kAltarX;
    e.y = kAltarY;
    e.w5 = kAltarCell;
    e.w6 = 13;
    e.w7 = step;
    e.w8 = 100;
    e.w9 = 5;
    e.w10 = champion;
    return e;
}

// A failed ASSERT_EQ in a helper leaves only the helper; the calling test goes on.
void queue(Tk1World &w, const Tk1TimelineEvent &e) {
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
}

std::vector<Tk1TimelineEvent> events_of_kind(const Tk1World &w, int kind) {
    std::vector<Tk1TimelineEvent> out;
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        if (w.timeline.events[i].kind == kind) out.push_back(w.timeline.events[i]);
    return out;
}

// Follows the chain of things on the altar square. Only the low 14 bits are compared, so the bones
// are found in whichever cell they lie. Ids above 0xFFFD end the chain, and the limit of 64 stops
// one that loops.
bool on_altar(const Tk1World &w, uint16_t thing) {
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, 0,
                                                          kAltarX, kAltarY);
    for (int n = 0; n < 64 && t <= 0xFFFD; ++n) {
        if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t);
    }
    return false;
}

// One dead champion goes through the steps at ticks 10, 15 and 16. Steps 2 and 1 each schedule the
// next, and the test moves the clock by hand between the calls.
TEST(AltarRebirth, TheThreeStepsBringTheChampionBack) {
    AltarScene s;
    gktest::TestWorld tw(s.base.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat(w, 0, 1, 0, 100);
    w.party.direction = 3;
    w.tick = 10;
    queue(w, rebirth(10, 0, 2));

    // Step 2: the explosion appears and the next step waits five ticks.
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 1);
    ASSERT_EQ(w.explosions.count, 1);
    EXPECT_EQ(w.explosions.slots[0].type, kTk1ExplRebirthStage1);
    EXPECT_EQ(w.explosions.slots[0].cell, kAltarCell);
    EXPECT_EQ(w.explosions.slots[0].source_b, 0);
    ASSERT_EQ(events_of_kind(w, 4).size(), 1u);
    EXPECT_EQ(events_of_kind(w, 4)[0].fire_tick, 15u);
    ASSERT_EQ(events_of_kind(w, 20).size(), 1u);
    // Taken as a copy, since later dispatches change the timeline.
    Tk1TimelineEvent next = events_of_kind(w, 20)[0];
    EXPECT_EQ(next.fire_tick, 15u);
    EXPECT_EQ(next.w7, 1);
    EXPECT_EQ(next.w8, 100);  // carried unchanged
    EXPECT_EQ(next.w9, 5);
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 0);  // not due yet

    // Step 1: the bones leave the altar.
    w.tick = 15;
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 1);
    EXPECT_FALSE(on_altar(w, s.bones));
    ASSERT_EQ(events_of_kind(w, 20).size(), 1u);
    next = events_of_kind(w, 20)[0];
    EXPECT_EQ(next.fire_tick, 16u);
    EXPECT_EQ(next.w7, 0);

    // Step 0: the champion returns with reduced health and empty hands.
    w.tick = 16;
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 1);
    const Tk1Champion &c = w.party.champions[0];
    // The maximum falls from 100 to 98; current health is half of that, 49, and the third value is
    // double, 196.
    EXPECT_EQ(c.health[1], 98);
    EXPECT_EQ(c.health[0], 49);
    EXPECT_EQ(c.health[2], 196);
    EXPECT_EQ(c.load, 0);
    for (uint16_t slot : c.slots) EXPECT_EQ(slot, 0xFFFF);
    EXPECT_EQ(c.facing, 3);
    EXPECT_EQ(c.cell, 1);
    EXPECT_TRUE(events_of_kind(w, 20).empty());
}

TEST(AltarRebirth, LaterDueEventsRunFirst) {
    // Both champions come back into cell 0: the one whose event is later in
    // the timeline returns first and keeps it.
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat(w, 0, 0, 0, 60);
    seat(w, 1, 0, 0, 60);
    w.tick = 20;
    // Step 0 does not look for bones, so none are placed here. Both events are due at tick 20.
    queue(w, rebirth(5, 0, 0));
    queue(w, rebirth(6, 1, 0));
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 2);
    EXPECT_EQ(w.party.champions[1].cell, 0);
    EXPECT_EQ(w.party.champions[0].cell, 1);
    EXPECT_EQ(w.timeline.count, 0u);
}

// Only living champions hold a cell. With its own cell 1 and the others in 1, 0 and 3, the
// returning champion gets 2. Cell 7 is kept even though 3 is free in that case.
TEST(AltarRebirth, AReturningChampionTakesTheLowestFreeCell) {
    struct Case {
        const char *what;
        int own_cell;
        int other_cells[3];  // -1: that champion is dead
        int expected_cell;
    };
    const Case cases[] = {
        {"own cell free", 2, {0, 1, 3}, 2},
        {"own cell taken", 1, {1, 0, 3}, 2},
        {"a dead champion holds nothing", 0, {-1, 0, 2}, 1},
        {"a cell above 3 is left as it is", 7, {0, 1, 2}, 7},
    };
    for (const Case &c : cases) {
        gktest::TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        seat(w, 0, c.own_cell, 0, 50);
        // An entry of -1 is seated with health 0 in cell 0; the others live with 30 of 50.
        for (int i = 0; i < 3; ++i)
            seat(w, i + 1, c.other_cells[i] < 0 ? 0 : c.other_cells[i],
                 c.other_cells[i] < 0 ? 0 : 30, 50);
        queue(w, rebirth(0, 0, 0));
        EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 1) << c.what;
        EXPECT_EQ(w.party.champions[0].cell, c.expected_cell) << c.what;
        EXPECT_EQ(w.party.champions[0].health[1], 49) << c.what;
        // The maximum of 50 drops to 49, and half of 49 rounds down to 24.
        EXPECT_EQ(w.party.champions[0].health[0], 24) << c.what;
    }
}

// Runs step 1 alone. It needs the right champion's bones in the altar cell; otherwise the event is
// used up and no step 0 is queued.
TEST(AltarRebirth, TakingTheBonesEndsTheRebirthWhenTheyAreNotThere) {
    struct Case {
        const char *what;
        int bones_champion, bones_cell;
        bool with_bones, tamper;
        bool taken;
    };
    const Case cases[] = {
        {"the champion's bones", 0, kAltarCell, true, false, true},
        {"bones picked up meanwhile", 0, kAltarCell, false, false, false},
        {"another champion's bones", 1, kAltarCell, true, false, false},
        {"bones in another cell", 0, 1, true, false, false},
        {"records disagree", 0, kAltarCell, true, true, false},
    };
    for (const Case &c : cases) {
        AltarScene s(c.bones_champion, c.bones_cell, c.with_bones);
        gktest::TestWorld tw(s.base.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        seat(w, 0, 0, 0, 50);
        seat(w, 1, 1, 0, 50);
        // Changes the decoded record and not the raw bytes, so the two forms of the same bones no
        // longer match.
        if (c.tamper) tw.d.t.junk[tk1_thing_index(s.bones)].bit8 = 1;
        w.tick = 30;
        queue(w, rebirth(30, 0, 1));
        // Counted either way: a rebirth without its bones simply ends.
        EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 1) << c.what;
        EXPECT_EQ(events_of_kind(w, 20).size(), c.taken ? 1u : 0u) << c.what;
        // Without bones there is no id to search for. Otherwise bones that were not taken must
        // still be there, also those in the other cell, because on_altar searches the whole
        // square.
        if (c.with_bones) {
            EXPECT_EQ(on_altar(w, s.bones), !c.taken) << c.what;
        }
    }
}

// Each bad event is due and gets removed without effect, while the good one for tick 9 remains. A
// return of 0 therefore does not mean that the timeline is unchanged.
TEST(AltarRebirth, BadEventsAreDroppedUncounted) {
    struct Case {
        const char *what;
        Tk1TimelineEvent event;
    };
    Tk1TimelineEvent wrong_mark = rebirth(1, 0, 0);
    wrong_mark.w6 = 12;
    const Case cases[] = {
        {"mark other than 13", wrong_mark},
        {"champion 4", rebirth(1, 4, 0)},
        {"step 3", rebirth(1, 0, 3)},
        {"absent champion", rebirth(1, 2, 0)},
    };
    for (const Case &c : cases) {
        gktest::TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        seat(w, 0, 0, 0, 50);
        w.tick = 5;
        queue(w, c.event);
        queue(w, rebirth(9, 0, 0));  // not due: stays
        EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 0) << c.what;
        EXPECT_EQ(w.timeline.count, 1u) << c.what;
        EXPECT_EQ(w.timeline.events[0].fire_tick, 9u) << c.what;
        EXPECT_EQ(w.party.champions[0].health[0], 0) << c.what;
    }
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(nullptr), 0);
}

// Slot 0 is the flight due at 2, slot 1 the rebirth, slot 2 the flight due at 40. Removing slot 1
// moves slot 2 down, so a stored 2 becomes 1 while 0 and 1 stay. 0xFFFF means not scheduled and
// must not be counted down to 0xFFFE.
TEST(AltarRebirth, ProjectilesAfterARemovedEventMoveDownOneSlot) {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    const uint16_t before = base.builder.add_projectile({.event_index = 0});
    const uint16_t same = base.builder.add_projectile({.event_index = 1});
    const uint16_t after = base.builder.add_projectile({.event_index = 2});
    const uint16_t unscheduled = base.builder.add_projectile({.event_index = 0xFFFF});
    gktest::TestWorld tw(base.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 10;
    Tk1TimelineEvent flight{};
    flight.kind = 3;
    flight.fire_tick = 2;
    queue(w, flight);
    queue(w, rebirth(3, 0, 0));  // slot 1; champion absent, so only removed
    flight.fire_tick = 40;
    queue(w, flight);
    // The first flight is due too, but it is not a rebirth, so it stays in slot 0.
    EXPECT_EQ(TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&w), 0);

    struct Expect {
        uint16_t thing;
        uint16_t index;
    };
    for (const Expect &e : {Expect{before, 0}, Expect{same, 1}, Expect{after, 1},
                            Expect{unscheduled, 0xFFFF}}) {
        const int i = tk1_thing_index(e.thing);
        EXPECT_EQ(tw.d.t.projectiles[i].event_index, e.index) << i;
        // The index is kept twice, in the decoded record and as a little-endian word at offset 6
        // of the 8-byte raw record, and both have to change together.
        EXPECT_EQ(gk_le16(tw.d.t.raw[TK1_THING_PROJECTILE] + 8 * i + 6), e.index) << i;
    }
}

}  // namespace

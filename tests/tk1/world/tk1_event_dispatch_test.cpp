/*
 * Checks what the timeline dispatch does with each kind of due event: poison, doors, sounds,
 * shields, cooldowns, projectiles, creature reactions and explosions. A test sets up a world,
 * queues events, sets `w.tick` by hand and calls the dispatch, which handles events due at or
 * before that tick and returns how many it took. The results are then read in three places: the
 * world itself, the events queued again on the timeline, and the emissions in a tick result that
 * starts out zeroed for each call. Small structs set up longer scenes such as a flying fireball, a
 * burst or a world built from a dungeon file.
 */
#include "tk1/world/tk1_event_dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

using gktest::StandardDungeon;

// Leaves `w5` to `w10` at zero; what they mean depends on the kind, so each test fills in the ones
// its kind reads.
Tk1TimelineEvent event(int32_t kind, uint32_t tick, int32_t map, int32_t x, int32_t y) {
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.fire_tick = tick;
    e.map = map;
    e.x = x;
    e.y = y;
    return e;
}

// A failed ASSERT in a helper leaves just the helper, so the test goes on without the event and
// fails again at its own checks.
void schedule(Tk1World &w, const Tk1TimelineEvent &e) {
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
}

// Squares are stored column by column, hence x times the height plus y. The reference lets a test
// both set a square and watch it change. For a door the low three bits are its state, and the bits
// above must be kept when writing.
uint8_t &square(Tk1World &w, int map, int x, int y) {
    const Tk1MapDescriptor &m = w.dungeon_header->maps[map];
    return w.dungeon_header->map_squares[map].bytes[x * m.height + y];
}

// Keeps the order in which the emissions were made.
std::vector<Tk1TickEmission> of_kind(const Tk1TickResult &r, int kind) {
    std::vector<Tk1TickEmission> out;
    for (int i = 0; i < r.emission_count; ++i)
        if (r.emissions[i].kind == kind) out.push_back(r.emissions[i]);
    return out;
}

// The champion count becomes at least slot + 1, so filling slot 1 alone gives a count of 2 with
// slot 0 not present. The first champion added becomes leader if there is none.
void add_champion(Tk1World &w, int slot, uint16_t health) {
    Tk1Champion &c = w.party.champions[slot];
    c.present = 1;
    c.health[0] = health;
    c.health[1] = health;
    if (w.party.champion_count <= slot) w.party.champion_count = slot + 1;
    if (w.party.leader < 0) w.party.leader = slot;
}

TEST(EventDispatch, HandlesAtMost513EventsACallAndTheRestNext) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The damage of each event is about the amount divided by 64, some 2,500 over the whole run,
    // so 5000 health keeps the champion alive to the end.
    add_champion(w, 0, 5000);
    // A poison of amount 600 that went due long ago re-arms itself 36 ticks
    // later each time, so it stays due: 600 events in all.
    Tk1TimelineEvent poison = event(13, 0, 0, 1, 1);
    // For poison `w6` and `w8` both hold the code 75, `w7` the amount and `w10` the champion's
    // slot.
    poison.w6 = 75;
    poison.w7 = 600;
    poison.w8 = 75;
    poison.w10 = 0;
    schedule(w, poison);
    // The last of the 600 events falls due at tick 599 * 36 = 21564, so at tick 100000 the whole
    // series is overdue and the limit on one call is what stops the first run.
    w.tick = 100000;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 513);
    // 600 - 513 = 87 events are left for the second call, and the last one, with amount 1, does
    // not queue another.
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 87);
    EXPECT_EQ(w.timeline.count, 0u);
    EXPECT_EQ(w.party.champions[0].poison, 0);
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 0);
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(nullptr, &r), 0);
}

TEST(EventDispatch, PoisonHurtsAPresentChampionAndEmitsTheDamage) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 1, 50);
    Tk1TimelineEvent poison = event(13, 5, 0, 1, 1);
    poison.w6 = 75;
    poison.w7 = 300;  // 300 / 64 = 4 damage
    poison.w8 = 75;
    poison.w10 = 1;
    schedule(w, poison);
    w.tick = 5;
    // Differs from the event's own map 0, to show which of the two the next poison event takes.
    w.current_map = 1;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 1);
    EXPECT_EQ(w.party.champions[1].health[0], 46);
    auto damaged = of_kind(r, TK1_EMIT_CHAMPION_DAMAGED);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].args[0], 1u);
    EXPECT_EQ(damaged[0].args[2], 4u);
    ASSERT_EQ(w.timeline.count, 1u);
    // Due 36 ticks on, 5 + 36 = 41, with the amount one lower. The champion's own poison value
    // follows the event's.
    EXPECT_EQ(w.timeline.events[0].fire_tick, 41u);
    EXPECT_EQ(w.timeline.events[0].w7, 299);
    EXPECT_EQ(w.timeline.events[0].map, 1);  // re-armed on the current map
    EXPECT_EQ(w.party.champions[1].poison, 299);
}

TEST(EventDispatch, AnEventDueLaterStaysQueued) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TimelineEvent s = event(15, 11, 0, 2, 2);
    s.w6 = 3;
    schedule(w, s);
    w.tick = 10;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 0);
    EXPECT_EQ(w.timeline.count, 1u);
    // The dispatch notes the tick it ran for even when nothing was due.
    EXPECT_EQ(w.last_dispatch_tick, 10u);
}

// In a door event `w6` holds the state the door is in and `w7` the direction, 0 for opening and 1
// for closing. State 4 is shut and 0 is open.
TEST(EventDispatch, OpeningDoorStepsOnceATickWithItsSound) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int dx = StandardDungeon::kDoorX, dy = StandardDungeon::kDoorY;
    ASSERT_EQ(square(w, 0, dx, dy) & 7, 4);
    Tk1TimelineEvent open = event(2, 3, 0, dx, dy);
    open.w6 = 4;
    open.w7 = 0;
    schedule(w, open);
    std::vector<uint32_t> states;
    // The door needs ticks 3 to 6 for its four steps. The loop runs on to tick 8 to show that
    // nothing follows once it is open.
    for (uint32_t tick = 3; tick < 9; ++tick) {
        w.tick = tick;
        Tk1TickResult r{};
        F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
        for (const auto &e : of_kind(r, TK1_EMIT_DOOR_STATE)) {
            EXPECT_EQ(e.args[0], (uint32_t)dx);
            states.push_back(e.args[2]);
        }
        const auto sounds = of_kind(r, TK1_EMIT_SOUND);
        // The steps that leave the door still moving make a sound; the last one, to state 0 at
        // tick 6, is silent.
        if (tick < 6) {
            ASSERT_EQ(sounds.size(), 1u) << tick;
            EXPECT_EQ(sounds[0].args[0], 2u);
        } else {
            EXPECT_TRUE(sounds.empty()) << tick;
        }
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(square(w, 0, dx, dy) & 7, 0);
    EXPECT_EQ(w.timeline.count, 0u);
}

// A door closing on the party opens again (never past half open here), the
// party takes its damage and the closing is tried again later.
TEST(EventDispatch, ADoorClosingOnThePartyGivesWay) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 200);
    const int dx = StandardDungeon::kDoorX, dy = StandardDungeon::kDoorY;
    // A reference into the map, so the checks below see the state as the dispatch leaves it.
    uint8_t &byte = square(w, 0, dx, dy);
    // Three quarters shut, with the other bits of the square kept; the event's `w6` below must
    // agree.
    byte = (uint8_t)((byte & ~7) | 3);
    w.party.x = dx;
    w.party.y = dy;
    Tk1TimelineEvent close = event(2, 7, 0, dx, dy);
    // An arbitrary value that should come back unchanged in the event queued again.
    close.w5 = 9;
    close.w6 = 3;
    close.w7 = 1;
    schedule(w, close);
    w.tick = 7;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 1);
    EXPECT_EQ(byte & 7, 2);  // one step open, stopped at half open
    const auto door = of_kind(r, TK1_EMIT_DOOR_STATE);
    ASSERT_EQ(door.size(), 1u);
    EXPECT_EQ(door[0].args[2], 2u);
    const auto attack = of_kind(r, TK1_EMIT_ATTACK_OUTCOME);
    ASSERT_EQ(attack.size(), 1u);
    EXPECT_EQ(attack[0].args[2], 1u);  // champion count
    EXPECT_EQ(attack[0].origin, TK1_EMIT_ORIGIN_DOOR);
    EXPECT_EQ(tk1_emission_blow_damage(attack[0]), 0);
    EXPECT_EQ(of_kind(r, TK1_EMIT_SOUND).size(), 1u);
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &again = w.timeline.events[0];
    EXPECT_EQ(again.kind, 2);
    // The party gets two ticks before the door tries again, 7 + 2 = 9; a group in the doorway gets
    // one.
    EXPECT_EQ(again.fire_tick, 9u);
    EXPECT_EQ(again.w5, 9);
    EXPECT_EQ(again.w6, 0);  // the state the door gave way to
    EXPECT_EQ(again.w7, 1);
}

TEST(EventDispatch, EventsThatDoNothing) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    // Taken after the champion is added and before any event runs, so a difference in the party or
    // lifecycle bytes must come from the dispatch.
    const Tk1World before = w;
    // A door destroyed on a corridor, a kind-5 code 72, a cooldown of an
    // empty champion slot, a kind unknown to the dispatch.
    Tk1TimelineEvent destroyed = event(10, 1, 0, 1, 1);
    Tk1TimelineEvent code72 = event(5, 1, 0, 1, 1);
    code72.w6 = 72;
    code72.w7 = 3;
    code72.w8 = 72;
    Tk1TimelineEvent cooldown = event(22, 1, 0, 1, 1);
    cooldown.w6 = 11;
    cooldown.w8 = 11;
    cooldown.w10 = 2;
    Tk1TimelineEvent unknown = event(21, 1, 0, 1, 1);
    for (const auto &e : {destroyed, code72, cooldown, unknown}) schedule(w, e);
    w.tick = 1;
    Tk1TickResult r{};
    // Events without effect are still taken off the timeline and counted.
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 4);
    EXPECT_EQ(r.emission_count, 0);
    EXPECT_EQ(square(w, 0, 1, 1), square(const_cast<Tk1World &>(before), 0, 1, 1));
    EXPECT_EQ(std::memcmp(&w.lifecycle, &before.lifecycle, sizeof w.lifecycle), 0);
    EXPECT_EQ(std::memcmp(&w.party, &before.party, sizeof w.party), 0);
}

TEST(EventDispatch, ADoorIsDestroyed) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int dx = StandardDungeon::kDoorX, dy = StandardDungeon::kDoorY;
    // The bits above the state are expected to survive; the state becomes 5, destroyed.
    const uint8_t old = square(w, 0, dx, dy);
    schedule(w, event(10, 1, 0, dx, dy));
    w.tick = 1;
    Tk1TickResult r{};
    F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
    EXPECT_EQ(square(w, 0, dx, dy), (old & ~7) | 5);
    const auto door = of_kind(r, TK1_EMIT_DOOR_STATE);
    ASSERT_EQ(door.size(), 1u);
    EXPECT_EQ(door[0].args[2], 5u);
}

TEST(EventDispatch, TheDoorSoundOfABashNeedsItsOwnMark) {
    // With `w6` at 4 the sound is made only if `w10` is exactly 70; 69 and 0 are silent. With 3 no
    // mark is needed, and -1 makes no sound at all. Each case gets its own world, so no sound or
    // event carries over.
    struct Case {
        int32_t w6, w10;
        bool sounds;
    } cases[] = {{4, 70, true}, {4, 69, false}, {4, 0, false}, {3, 0, true}, {-1, 0, false}};
    for (const Case &c : cases) {
        gktest::TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        Tk1TimelineEvent e = event(15, 1, 0, 3, 1);
        e.w6 = c.w6;
        e.w8 = 20;
        e.w10 = c.w10;
        schedule(w, e);
        w.tick = 1;
        Tk1TickResult r{};
        F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
        EXPECT_EQ(of_kind(r, TK1_EMIT_SOUND).size(), c.sounds ? 1u : 0u) << c.w6 << " " << c.w10;
    }
}

// Each event takes its own amount off what is left, so several shields of one kind can overlap and
// run out separately. Here 30 - 10 = 20, 20 - 15 = 5 and 2 - 1 = 1.
TEST(EventDispatch, ShieldsAndCountersExpire) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.magic.party_shield = 30;
    w.magic.fire_shield = 20;
    w.magic.status71_count = 2;
    Tk1TimelineEvent shield = event(5, 1, 0, 1, 1);
    shield.w6 = 74;
    shield.w7 = 10;
    shield.w8 = 74;
    Tk1TimelineEvent fire = event(5, 1, 0, 1, 1);
    // This form is accepted with `w8` left at zero, unlike the plain codes, which must be repeated
    // there.
    fire.w6 = 0x740800;  // the fire shield, its amount in w9
    fire.w9 = 15;
    Tk1TimelineEvent counter = event(5, 1, 0, 1, 1);
    counter.w6 = 71;
    counter.w8 = 71;
    Tk1TimelineEvent refused = event(5, 1, 0, 1, 1);
    refused.w6 = 74;
    refused.w7 = 10;
    // If this event were accepted, the party shield would end at 10 instead of 20.
    refused.w8 = 73;  // the code and w8 disagree
    for (const auto &e : {shield, fire, counter, refused}) schedule(w, e);
    w.tick = 1;
    // The result is optional; without one the events still change the world.
    F0887_ORCH_DispatchTimelineEvents_Compat(&w, nullptr);
    EXPECT_EQ(w.magic.party_shield, 20);
    EXPECT_EQ(w.magic.fire_shield, 5);
    EXPECT_EQ(w.magic.status71_count, 1);
}

// The event queues its successor 64 ticks on, 100 + 64 = 164, and takes the current map rather
// than its own, so it follows the party from map to map.
TEST(EventDispatch, TheEvery64EventRenewsItselfOnTheCurrentMap) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    schedule(w, event(6, 100, 0, 0, 0));
    w.tick = 100;
    w.current_map = 1;
    F0887_ORCH_DispatchTimelineEvents_Compat(&w, nullptr);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].kind, 6);
    EXPECT_EQ(w.timeline.events[0].fire_tick, 164u);
    EXPECT_EQ(w.timeline.events[0].map, 1);
}

TEST(EventDispatch, ACooldownEndsForAPresentChampion) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    Tk1TimelineEvent e = event(22, 1, 0, 1, 1);
    e.w6 = 11;
    e.w8 = 11;
    // The champion's slot, which the emission passes on in `args[0]`. An empty slot, as in the
    // test of events that do nothing, emits nothing.
    e.w10 = 0;
    schedule(w, e);
    w.tick = 1;
    Tk1TickResult r{};
    F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
    const auto ended = of_kind(r, TK1_EMIT_COOLDOWN_ENDED);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].args[0], 0u);
}

}  // namespace

namespace {

// A fireball launched from (1,2) in `direction`, flown tick by tick.
struct Flight {
    gktest::TestWorld tw;
    int32_t slot = -1;
    explicit Flight(int32_t direction, int32_t x = 1, int32_t y = 2) {
        Tk1World &w = tw.w();
        Tk1V1SpellLaunchResult launch{};
        launch.kind = 1;
        launch.launch = 1;
        launch.code = -128;  // the fireball
        launch.kinetic_energy = 90;
        launch.step_energy = 1;
        launch.party_direction = direction;
        Tk1V1SpellCaster caster{0, 0, 0, x, y, w.tick};
        Tk1ProjectileRequest request{};
        EXPECT_EQ(tk1_v1_build_spell_projectile_create_input_f0327_pc34(&launch, &caster, &request),
                  1);
        EXPECT_EQ(orch_f0248_publish_launcher_projectile_f0212_compat(&w, &request, &slot), 1);
    }
};

// Looks on map 0 alone and ignores the cell bits. The walk ends at either end mark, 0xFFFE or
// 0xFFFF, and after 64 things at most, so a chain that loops fails the test instead of hanging it.
bool thing_on(Tk1World &w, int x, int y, uint16_t thing) {
    uint16_t at = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, 0, x, y);
    for (int n = 0; n < 64 && at <= 0xFFFD; ++n) {
        if ((at & 0x3FFF) == thing) return true;
        at = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, at);
    }
    return false;
}

TEST(EventDispatch, AProjectileFliesOnAndItsThingFollows) {
    Flight f(1);  // east, along row 2
    ASSERT_EQ(f.tw.ok(), 1);
    Tk1World &w = f.tw.w();
    ASSERT_GE(f.slot, 0);
    // The thing is built by hand from type and slot, without cell bits, as `thing_on` expects.
    const uint16_t thing = (uint16_t)(TK1_THING_PROJECTILE << 10 | f.slot);
    ASSERT_TRUE(thing_on(w, 1, 2, thing));
    int moves = 0;
    // The loop's limit is read from `w.tick`, so the tick is put back after each dispatch;
    // otherwise the limit would move along with it. The loop stops at the first event handled, so
    // exactly one move is examined.
    for (uint32_t tick = w.tick; tick < w.tick + 4 && moves == 0; ++tick) {
        const uint32_t saved = w.tick;
        w.tick = tick;
        Tk1TickResult r{};
        moves += F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
        w.tick = saved;
    }
    ASSERT_EQ(moves, 1);
    const Tk1Projectile &p = w.projectiles.slots[f.slot];
    ASSERT_TRUE(p.live);
    // Each slot has its own bit in the 64-bit mask, set when its projectile changes.
    EXPECT_TRUE(w.projectile_change_mask & (uint64_t{1} << f.slot));
    // Still on its square or one further east, and its thing with it.
    EXPECT_TRUE(thing_on(w, p.x, p.y, thing));
    EXPECT_EQ(p.y, 2);
    // The next move must be waiting on the timeline, or the projectile would hang in the air.
    ASSERT_EQ(w.timeline.count >= 1, true);
}

// Flies the projectile tick by tick until it leaves the square it started
// on or is gone.
void fly_off_its_square(Tk1World &w, int32_t slot) {
    const Tk1Projectile start = w.projectiles.slots[slot];
    for (uint32_t tick = w.tick; tick < w.tick + 40; ++tick) {
        const Tk1Projectile &p = w.projectiles.slots[slot];
        if (!p.live || p.map != start.map || p.x != start.x || p.y != start.y) return;
        const uint32_t saved = w.tick;
        w.tick = tick;
        Tk1TickResult r{};
        F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
        w.tick = saved;
    }
}

// Things kept in the PC layout with the stored projectile records answer
// at the move only what the PC program asks there: a projectile flying into
// the party's square is not stopped by it on the way in (the next step finds
// it), and one crossing into a teleporter goes on from its destination.
TEST(EventDispatch, APcLayoutFlightAsksTheSquareAheadAsThePcProgramDoes) {
    for (int pc : {0, 1}) {
        SCOPED_TRACE(pc);
        {
            Flight f(1);  // east from (1,2) into the party at (2,2)
            ASSERT_EQ(f.tw.ok(), 1);
            Tk1World &w = f.tw.w();
            // The PC behaviour depends on stored projectile records, so the test makes sure they
            // exist before switching the layout.
            ASSERT_NE(w.dungeon_things->raw[TK1_THING_PROJECTILE], nullptr);
            w.dungeon_things->pc_layout = pc;
            add_champion(w, 0, 500);
            w.party.x = 2;
            w.party.y = 2;
            fly_off_its_square(w, f.slot);
            const Tk1Projectile &p = w.projectiles.slots[f.slot];
            // Without the PC layout the party's square is asked before the move and the projectile
            // ends there. With it the projectile is still live and already on the party's square.
            EXPECT_EQ(p.live != 0, pc == 1);
            if (pc) EXPECT_EQ(p.x, 2);
        }
        {
            Flight f(1, 3, 3);  // east from (3,3) into the teleporter at (4,3)
            ASSERT_EQ(f.tw.ok(), 1);
            Tk1World &w = f.tw.w();
            w.dungeon_things->pc_layout = pc;
            fly_off_its_square(w, f.slot);
            const Tk1Projectile &p = w.projectiles.slots[f.slot];
            ASSERT_TRUE(p.live);
            const uint16_t thing = (uint16_t)(TK1_THING_PROJECTILE << 10 | f.slot);
            // With the PC layout the projectile never rests on the teleporter: one move takes it
            // to (4,1) on map 1, and its thing is gone from the teleporter square. Otherwise it
            // lies on the teleporter square after the move, still on map 0.
            if (pc) {
                EXPECT_EQ(p.map, 1);
                EXPECT_EQ(p.x, 4);
                EXPECT_EQ(p.y, 1);
                EXPECT_FALSE(thing_on(w, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, thing));
            } else {
                EXPECT_EQ(p.map, 0);
                EXPECT_EQ(p.x, StandardDungeon::kTeleporterX);
                EXPECT_TRUE(thing_on(w, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, thing));
            }
        }
    }
}

TEST(EventDispatch, AProjectileEndsAgainstAWall) {
    Flight f(0);  // north: (1,1), then the outer wall
    ASSERT_EQ(f.tw.ok(), 1);
    Tk1World &w = f.tw.w();
    w.party.x = 2;  // out of the way
    w.party.y = 3;
    ASSERT_GE(f.slot, 0);
    const uint16_t thing = (uint16_t)(TK1_THING_PROJECTILE << 10 | f.slot);
    int sounds = 0;
    // Nothing reads the starting tick here, so `w.tick` may simply run on. The loop ends in the
    // tick in which the projectile dies.
    for (uint32_t tick = 0; tick < 40 && w.projectiles.slots[f.slot].live; ++tick) {
        w.tick = tick;
        Tk1TickResult r{};
        F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
        for (int i = 0; i < r.emission_count; ++i) sounds += r.emissions[i].kind == TK1_EMIT_SOUND;
    }
    EXPECT_FALSE(w.projectiles.slots[f.slot].live);
    // Both squares on its way must be free of its thing, or the list would point at a projectile
    // that no longer exists.
    EXPECT_FALSE(thing_on(w, 1, 1, thing));
    EXPECT_FALSE(thing_on(w, 1, 2, thing));
    EXPECT_EQ(sounds, 1);
    // The fireball burst where it struck.
    int explosions = 0;
    // Counted straight after the impact, before later ticks could end the explosion.
    for (const Tk1Explosion &x : w.explosions.slots) explosions += x.live ? 1 : 0;
    EXPECT_EQ(explosions, 1);
}

}  // namespace

namespace {

// A group standing in a closing door: the door opens one step, the group
// takes its damage and the closing is tried again a tick later.
TEST(EventDispatch, ADoorClosingOnAGroupHurtsIt) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int dx = StandardDungeon::kDoorX, dy = StandardDungeon::kDoorY;
    const uint16_t group = tw.s.group0;
    // The group is taken off its square before it is linked to the door's, so that it is never in
    // two lists at once.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, StandardDungeon::kGroup0X,
                                                   StandardDungeon::kGroup0Y, group),
              1);
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(w.dungeon_header, w.dungeon_things, group,
                                                   TK1_THING_END_OF_LIST, 0, dx, dy),
              1);
    const int index = group & 0x3FF;
    // A copied value, since the dispatch lowers the one in the record.
    const uint16_t health = w.dungeon_things->groups[index].health[0];
    uint8_t &byte = square(w, 0, dx, dy);
    byte = (uint8_t)((byte & ~7) | 3);
    Tk1TimelineEvent close = event(2, 4, 0, dx, dy);
    close.w6 = 3;
    close.w7 = 1;
    schedule(w, close);
    w.tick = 4;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 1);
    EXPECT_EQ(byte & 7, 2);
    const auto attack = of_kind(r, TK1_EMIT_ATTACK_OUTCOME);
    ASSERT_EQ(attack.size(), 1u);
    // Here `args[2]` is the group's index; when the door hits the party it is the champion count.
    EXPECT_EQ(attack[0].args[2], (uint32_t)index);
    EXPECT_EQ(attack[0].origin, TK1_EMIT_ORIGIN_DOOR);
    EXPECT_LT(w.dungeon_things->groups[index].health[0], health);
    // Searches the whole timeline, since hurting the group may queue events of its own. The retry
    // is due at 4 + 1 = 5 and carries state 2, the one the door was left in.
    bool again = false;
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &e = w.timeline.events[i];
        again = again || (e.kind == 2 && e.fire_tick == 5 && e.w6 == 2 && e.w7 == 1);
    }
    EXPECT_TRUE(again);
}

// A world built from the fixture file: its map-0 group is active and its
// first reaction (code 37) is due at tick 1.
struct BuiltWorld {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    int ok = 0;
    BuiltWorld() {
        const std::vector<uint8_t> memory = gktest::make_standard_dungeon().builder.with_checksum();
        ok = F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), 61861, w);
    }
    ~BuiltWorld() {
        // First frees what the world holds, then the block of the world itself.
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// Looks for a kind-19 event for the group that is due strictly later, so the reaction being
// handled at `tick` does not count as the next one.
bool reaction_queued_after(const Tk1World &w, int32_t group, uint32_t tick) {
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &e = w.timeline.events[i];
        if (e.kind == 19 && e.w6 == group && e.fire_tick > tick) return true;
    }
    return false;
}

TEST(EventDispatch, ACreatureReactionRunsTheGroupsBehaviour) {
    BuiltWorld b;
    ASSERT_EQ(b.ok, 1);
    Tk1World &w = *b.w;
    // Makes sure that loading queued one creature reaction and nothing else, so the count of 1
    // below stands for that event.
    ASSERT_EQ(w.timeline.count, 1u);
    ASSERT_EQ(w.timeline.events[0].kind, 19);
    w.tick = 1;
    Tk1TickResult r{};
    EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 1);
    // The wandering group asks for its next reaction.
    EXPECT_TRUE(reaction_queued_after(w, 0, 1));
}

// Codes 29-31 first need the group to face as its active entry says and
// the line-of-sight admission, which never draws from the world generator.
TEST(EventDispatch, ATurnOnThePartyNeedsTheGroupAsItsActiveEntrySays) {
    for (const bool skewed : {false, true}) {
        SCOPED_TRACE(skewed);
        BuiltWorld b;
        ASSERT_EQ(b.ok, 1);
        Tk1World &w = *b.w;
        ASSERT_EQ(w.creature_ai_count, 1u);
        ASSERT_GE(w.group_state.active_count, 1u);
        // Drops the reaction queued at loading, so the event made by hand is the only one, and a
        // count of 0 afterwards means that nothing new was queued.
        w.timeline.count = 0;
        w.tick = 5;
        Tk1CreatureAiState &ai = w.creature_ai[0];
        if (skewed) {
            const int32_t d = ai.words[TK1_AI_WORD_DIRECTIONS];
            // Turns creature 0 by one quarter and leaves the others alone. Adding 1 and masking
            // with 3 wraps 3 round to 0, so the direction always differs from before.
            ai.words[TK1_AI_WORD_DIRECTIONS] = (d & ~3) | ((d + 1) & 3);
        }
        Tk1TimelineEvent e = event(19, 5, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y);
        // A reaction carries the group's index in `w6`, its creature type in `w7` and the code in
        // `w8`. Index and type are read from the world so that the event fits the group on that
        // square.
        e.w6 = ai.words[TK1_AI_WORD_GROUP_INDEX];
        e.w7 = w.dungeon_things->groups[e.w6].creature_type;
        e.w8 = 29;
        schedule(w, e);
        const uint32_t state = w.random_state;
        Tk1TickResult r{};
        EXPECT_EQ(F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r), 1);
        if (skewed) {
            // A refused turn leaves no trace: nothing queued, nothing emitted and no random number
            // drawn.
            EXPECT_EQ(w.timeline.count, 0u);
            EXPECT_EQ(w.random_state, state);
            EXPECT_EQ(r.emission_count, 0);
        } else {
            // What an accepted turn does depends on the draw, so it is enough that something was
            // queued or drawn.
            EXPECT_TRUE(w.timeline.count > 0 || w.random_state != state);
        }
    }
}

}  // namespace

namespace {

// A fireball bursting on (x, y) of map 0 in a built test world; its first
// step's event is queued for tick 10.
struct Blast {
    gktest::TestWorld tw;
    int32_t slot = -1;
    Blast(int32_t x, int32_t y) {
        Tk1World &w = tw.w();
        Tk1ExplosionRequest r{};
        r.type = 0;
        r.power = 200;
        r.map = 0;
        r.x = x;
        r.y = y;
        r.cell = 255;
        r.centred = 1;
        r.start_tick = 10;
        Tk1TimelineEvent first{};
        if (F0821_EXPLOSION_Create_Compat(&r, &w.explosions, &slot, &first) == 1)
            F0721_TIMELINE_Schedule_Compat(&w.timeline, &first);
    }
    // Dispatches ticks 10..29 and gathers their emissions.
    std::vector<Tk1TickEmission> run() {
        std::vector<Tk1TickEmission> out;
        Tk1World &w = tw.w();
        for (uint32_t tick = 10; tick < 30; ++tick) {
            w.tick = tick;
            Tk1TickResult r{};
            F0887_ORCH_DispatchTimelineEvents_Compat(&w, &r);
            for (int i = 0; i < r.emission_count; ++i) out.push_back(r.emissions[i]);
        }
        return out;
    }
};

// Like `of_kind`, but for emissions gathered over several ticks.
std::vector<Tk1TickEmission> kind_of(const std::vector<Tk1TickEmission> &all, int kind) {
    std::vector<Tk1TickEmission> out;
    for (const Tk1TickEmission &e : all)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// A burst on the party's square burns every champion it reaches and says
// by how much; with the host's god-mode switch the same draws report the
// same burns but nobody loses health or falls.
TEST(EventDispatch, ABlastOnThePartyReportsEachBurnAndGodModeSparesTheHealth) {
    std::vector<uint32_t> burned[2];
    // Runs the same burst twice, first with burns that count and then spared, in a fresh world
    // each time so that both start from the same state.
    for (int spared = 0; spared < 2; ++spared) {
        Blast b(StandardDungeon::kStartX, StandardDungeon::kStartY);
        ASSERT_EQ(b.tw.ok(), 1);
        ASSERT_GE(b.slot, 0);
        Tk1World &w = b.tw.w();
        w.spare_party_from_burns = (uint32_t)spared;
        // With just 5 health a champion may well fall, which brings in the floor at zero and the
        // check that no spared champion dies.
        for (int c = 0; c < 2; ++c) add_champion(w, c, 5);
        const auto all = b.run();
        const auto burns = kind_of(all, TK1_EMIT_EXPLOSION_BURN);
        ASSERT_FALSE(burns.empty()) << spared;
        int lost[2] = {0, 0};
        for (const Tk1TickEmission &e : burns) {
            // Must stay an ASSERT: the slot is used as an index into `lost` just below.
            ASSERT_LT(e.args[0], 2u);
            EXPECT_GT(e.args[1], 0u);
            EXPECT_EQ(e.args[2], 0u);  // the fireball
            EXPECT_EQ(e.args[3], 0u);  // map 0
            lost[e.args[0]] += (int)e.args[1];
            // Packs slot and damage into one number, so the lists of both runs can be compared in
            // order: slot 1 burned for 7 is 0x10007.
            burned[spared].push_back(e.args[0] << 16 | e.args[1]);
        }
        for (int c = 0; c < 2; ++c) {
            const int health = w.party.champions[c].health[0];
            if (spared) {
                EXPECT_EQ(health, 5) << c;
            } else {
                // The emissions give the full burn, while health stops at 0: burns adding up to 7
                // leave 0, not -2.
                EXPECT_EQ(health, 5 - lost[c] < 0 ? 0 : 5 - lost[c]) << c;
            }
        }
        if (spared) { EXPECT_TRUE(kind_of(all, TK1_EMIT_CHAMPION_DIED).empty()); }
    }
    // Equal lists show that sparing the party changes neither the number of random draws nor their
    // order.
    EXPECT_EQ(burned[0], burned[1]);
}

// A burst on a square of two groups sears the first listed only, and
// names it.
TEST(EventDispatch, ABlastOnAGroupSearsIt) {
    Blast b(StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y);
    ASSERT_EQ(b.tw.ok(), 1);
    Tk1World &w = b.tw.w();
    const int index = tk1_thing_index(b.tw.s.group0);
    // A copy, so the creature type can still be compared whatever the blast does to the record.
    const Tk1ThingGroup before = w.dungeon_things->groups[index];
    const uint16_t second = b.tw.s.group1;
    // The second group comes over from map 1 and joins the list on group 0's square, which leaves
    // group 0 first.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 1, StandardDungeon::kGroup1X,
                                                   StandardDungeon::kGroup1Y, second),
              1);
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(w.dungeon_header, w.dungeon_things, second,
                                                   TK1_THING_END_OF_LIST, 0,
                                                   StandardDungeon::kGroup0X,
                                                   StandardDungeon::kGroup0Y),
              1);
    // Taken after the group is linked in its new place. Just the health is compared at the end,
    // since that is what a burst would change.
    const Tk1ThingGroup second_before = w.dungeon_things->groups[tk1_thing_index(second)];
    // The group is active on its map.
    w.creature_ai_count = 1;
    int32_t *words = w.creature_ai[0].words;
    words[TK1_AI_WORD_GROUP_INDEX] = index;
    words[TK1_AI_WORD_MAP] = 0;
    words[TK1_AI_WORD_X] = StandardDungeon::kGroup0X;
    words[TK1_AI_WORD_Y] = StandardDungeon::kGroup0Y;
    words[TK1_AI_WORD_CREATURE_TYPE] = before.creature_type;
    const auto sears = kind_of(b.run(), TK1_EMIT_EXPLOSION_SEAR);
    ASSERT_FALSE(sears.empty());
    // Had the second group been seared too, its index would turn up here.
    for (const Tk1TickEmission &e : sears) EXPECT_EQ(e.args[0], (uint32_t)index);
    EXPECT_EQ(sears[0].args[1], (uint32_t)before.creature_type);
    EXPECT_EQ(sears[0].args[2], 0u);
    const Tk1ThingGroup &untouched = w.dungeon_things->groups[tk1_thing_index(second)];
    EXPECT_EQ(std::memcmp(untouched.health, second_before.health, sizeof untouched.health), 0);
}

}  // namespace

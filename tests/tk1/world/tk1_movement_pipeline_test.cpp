/*
 * Runs movement ticks against small built dungeons and checks the receipt of each tick together
 * with the party and pipeline it changes. Commands wait in the pipeline's input queue; a tick
 * takes at most the front one, turns or steps the party, handles the squares left and entered, and
 * sets the cooldown that holds later steps. Cooldowns are lowered before each tick, and that order
 * decides how long a step is held. Other tests call the helpers directly, such as step timing,
 * stamina cost, group removal and route planning. The allocation operators are replaced for the
 * whole program so that one test can count them.
 */
#include "tk1/world/tk1_movement_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_dungeon_access.h"

// Every operator new of this program is counted, so a test can show that a
// span of calls allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Kept out of line: inlined into a caller, g++ sees free() meet a pointer
// from operator new and warns.
[[gnu::noinline]] void *counted_allocation(std::size_t size) {
    // Relaxed order is enough: the counter guards no other data, only its value matters.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new has to return a usable pointer even for size 0,
    // so at least one byte is requested.
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Releases are not counted, since the allocation test only asks whether memory was requested.
[[gnu::noinline]] void counted_release(void *p) noexcept { std::free(p); }

// The whole set is replaced together. Memory here comes from malloc, so each delete form,
// including the ones that receive a size, must end in free; leaving one to the library could pair
// the wrong allocator with the pointer.
void *operator new(std::size_t size) { return counted_allocation(size); }
void *operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void *p) noexcept { counted_release(p); }
void operator delete[](void *p) noexcept { counted_release(p); }
void operator delete(void *p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void *p, std::size_t) noexcept { counted_release(p); }

namespace {

using gktest::DungeonBuilder;
using gktest::LoadedDungeon;
using gktest::StandardDungeon;

constexpr int kStairsUp = 0x04;
// These are the input queue's command numbers. Steps run clockwise from the facing, so command
// minus 3 is the number of quarter turns to add: right (4) while facing 3 gives 3 + 1 = 4,
// direction 0.
constexpr int kForward = 3, kRight = 4, kBack = 5, kLeft = 6;
constexpr int kTurnLeft = 1, kTurnRight = 2;

// Champions with room to spare: a step costs 1 stamina and takes 2 ticks.
Tk1Party party_at(int map, int x, int y, int direction, int champions = 1) {
    Tk1Party p{};
    // Every champion slot is initialised, including those beyond champion_count, so code that
    // walks all the slots finds well-formed empty records.
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.champion_count = champions;
    p.map = map;
    p.x = x;
    p.y = y;
    p.direction = direction;
    for (int i = 0; i < champions; ++i) {
        Tk1Champion &c = p.champions[i];
        c.present = 1;
        c.health[0] = c.health[1] = 100;
        c.stamina[0] = c.stamina[1] = 500;
        c.max_load = 100;
        // Champion i stands in cell i and looks the party's way. The turn test depends on this
        // when it works out where champion 1 ends up.
        c.cell = (uint8_t)i;
        c.facing = (uint8_t)direction;
    }
    return p;
}

// The standard fixture with a way down: stairs at (3,2) on the upper map
// (east-west, so the lower end faces the open corridor at (4,2)), their
// lower end on the map below, and a floor sensor on the upper stairs that
// holds while the party stands there.
// Without stairs the square stays a corridor, sensor and all.
DungeonBuilder with_stairs(bool stairs = true) {
    DungeonBuilder b = gktest::make_standard_dungeon().builder;
    if (stairs) {
        b.set_square(0, 3, 2, TK1_ELEMENT_STAIRS);
        b.set_square(1, 3, 2, TK1_ELEMENT_STAIRS, kStairsUp);
    }
    // Placed whether or not there are stairs, so the two variants differ only in the kind of
    // square under the sensor.
    b.place(b.add_sensor({.type = 1, .effect = 3, .target_x = 1, .target_y = 1}), 0, 3, 2);
    return b;
}

// One dungeon, pipeline and party with the receipt of the latest tick. The party is a copy, so
// tests may replace or edit it between ticks without touching what they passed in.
struct Rig {
    LoadedDungeon d;
    Tk1V1MovementPipeline pipeline;
    Tk1Party party;
    Tk1V1MovementTickReceipt r;
    // Optional footwear of the champions, one entry for each; null means that nobody's step is
    // lightened.
    const int32_t *feet = nullptr;

    explicit Rig(const DungeonBuilder &b, const Tk1Party &p) : d(b), party(p) {
        TK1_V1_MovementPipeline_InitPc34Compat(&pipeline);
        std::memset(&r, 0, sizeof r);
    }
    // The game view's order: cooldowns lowered, then the tick.
    int tick() {
        // Lowering comes first, so a cooldown of 3 holds two ticks and lets the step through on
        // the third.
        TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&pipeline);
        return TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&pipeline, &d.h, &d.t, &party, feet,
                                                                &r);
    }
    // Queues and ticks in one go. The command is carried out by this tick only if nothing older is
    // waiting in front of it and no cooldown holds it.
    int command(int32_t c) {
        EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&pipeline, c, 0, 0), 1);
        return tick();
    }
};

// Four ways of taking the same stairs have to end in the same place: map 1, square (3,2), facing
// 1. Turning left from 1 would normally give 0 and turning right from 2 would give 3, so the final
// facing comes from the far stairs and not from the turn.
TEST(Tk1MovementPipeline, StairsAreTakenByTurningSteppingBackAndWalkingOnto) {
    struct Case {
        const char *what;
        int x, y, direction, command;
        int outcome, turned, destination_events;
    } cases[] = {
        // Turning on stairs takes them: the party faces the far end's way
        // out, not the way it turned.
        {"turn left on the stairs", 3, 2, 1, kTurnLeft, TK1_MOVE_OUTCOME_TURNED, 1, 0},
        {"turn right on the stairs", 3, 2, 2, kTurnRight, TK1_MOVE_OUTCOME_TURNED, 1, 0},
        // Behind the party is the closed door at (3,1): never looked at.
        {"step back on the stairs", 3, 2, 2, kBack, TK1_MOVE_OUTCOME_MOVED, 0, 0},
        {"walk onto the stairs", 2, 2, 1, kForward, TK1_MOVE_OUTCOME_MOVED, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(with_stairs(), party_at(0, c.x, c.y, c.direction));
        ASSERT_EQ(rig.d.ok, 1);
        ASSERT_EQ(rig.command(c.command), 1);
        const Tk1V1MovementTickReceipt &r = rig.r;
        EXPECT_EQ(r.move_result.outcome, c.outcome);
        EXPECT_EQ(r.stairs_taken, 1);
        EXPECT_EQ(r.map_changed, 1);
        EXPECT_EQ(r.turned, c.turned);
        EXPECT_EQ(r.moved, 0);  // no post-move resolution and no step timing
        EXPECT_EQ(r.blocked, 0);
        EXPECT_EQ(r.bump_damage, 0);
        EXPECT_EQ(r.post_move_resolved, 0);
        // Only the walk from (2,2) enters the upper stairs; the other three start on them and so
        // record no arrival.
        EXPECT_EQ(r.destination_events_recorded, c.destination_events);
        EXPECT_EQ(r.stop_waiting, 1);
        EXPECT_EQ(r.position_changed, 1);
        EXPECT_EQ(r.party_relocated, 1);
        EXPECT_EQ(r.view_changed, 1);
        EXPECT_EQ(rig.party.map, 1);
        EXPECT_EQ(rig.party.x, 3);
        EXPECT_EQ(rig.party.y, 2);
        EXPECT_EQ(rig.party.direction, 1);
        // The move result must describe the place after the stairs, in agreement with the party
        // itself.
        EXPECT_EQ(r.move_result.map, 1);
        EXPECT_EQ(r.move_result.direction, 1);
        // Stairs set no cooldown.
        EXPECT_EQ(r.movement_cooldown_after, 0);
        EXPECT_EQ(rig.pipeline.last_step_tick, 0u);
        // Leaving the upper stairs releases the sensor standing on them.
        ASSERT_EQ(r.leave_events.count, 1);
        EXPECT_EQ(r.leave_events.effects[0].action, 1);  // clear
        EXPECT_EQ(r.leave_events_recorded, 1);
    }
}

// Facing 3 from (3,2) leads to (2,2) on the same map, an ordinary step that leaves the stairs
// without taking them. The sensor on the stairs would react to being left, so a count of 0 shows
// that the pass did not run at all.
TEST(Tk1MovementPipeline, SteppingOffStairsSkipsTheirLeavePass) {
    Rig off(with_stairs(), party_at(0, 3, 2, 3));
    ASSERT_EQ(off.d.ok, 1);
    ASSERT_EQ(off.command(kForward), 1);
    EXPECT_EQ(off.r.moved, 1);
    EXPECT_EQ(off.r.source_is_stairs, 1);
    EXPECT_EQ(off.r.leave_events.count, 0);
    EXPECT_EQ(off.party.x, 2);
    EXPECT_EQ(off.party.map, 0);

    // The same sensor on a plain square is released by the step.
    Rig from_floor(with_stairs(false), party_at(0, 3, 2, 3));
    ASSERT_EQ(from_floor.d.ok, 1);
    ASSERT_EQ(from_floor.command(kForward), 1);
    EXPECT_EQ(from_floor.r.moved, 1);
    EXPECT_EQ(from_floor.r.source_is_stairs, 0);
    EXPECT_EQ(from_floor.r.leave_events.count, 1);
}

TEST(Tk1MovementPipeline, RefusedStepsBumpOnlyIntoWallsAndDoors) {
    DungeonBuilder edge = gktest::make_standard_dungeon().builder;
    // Opens a square in the top row so that a party there, facing 0, steps to y = -1 and off the
    // map instead of meeting a wall.
    edge.set_square(0, 1, 0, TK1_ELEMENT_CORRIDOR);
    struct Case {
        const char *what;
        bool edge;
        int x, y, direction, command, champions;
        int outcome, bump, first_cell, second_cell;
    } cases[] = {
        {"wall to the left", false, 1, 1, 1, kLeft, 1, TK1_MOVE_OUTCOME_WALL, 1, 2, 3},
        {"wall behind", false, 1, 1, 1, kBack, 2, TK1_MOVE_OUTCOME_WALL, 1, 1, 2},
        {"wall to the right", false, 4, 1, 0, kRight, 1, TK1_MOVE_OUTCOME_WALL, 1, 3, 0},
        {"closed door ahead", false, 2, 1, 1, kForward, 1, TK1_MOVE_OUTCOME_DOOR, 1, 3, 0},
        {"wall, nobody in the party", false, 1, 1, 1, kLeft, 0, TK1_MOVE_OUTCOME_WALL, 0, 0, 0},
        {"off the map", true, 1, 0, 0, kForward, 1, TK1_MOVE_OUTCOME_OFF_MAP, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.edge ? edge : gktest::make_standard_dungeon().builder,
                party_at(0, c.x, c.y, c.direction, c.champions));
        ASSERT_EQ(rig.d.ok, 1);
        // Input typed behind the refused step is lost with it.
        for (int32_t queued : {c.command, kForward, kTurnLeft})
            ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, queued, 0, 0),
                      1);
        // A single tick both refuses the first command and empties the queue of the two behind it,
        // so they are never tried.
        ASSERT_EQ(rig.tick(), 1);
        const Tk1V1MovementTickReceipt &r = rig.r;
        EXPECT_EQ(r.move_result.outcome, c.outcome);
        EXPECT_EQ(r.blocked, 1);
        EXPECT_EQ(r.blocked_by_group, 0);
        EXPECT_EQ(r.group_flag, 0);
        EXPECT_EQ(r.bump_damage, c.bump);
        // The bump details mean something only when there was a bump. Stepping off the map or
        // having no champions gives none, though both still count as blocked.
        if (c.bump) {
            EXPECT_EQ(r.bump_amount, 1);
            EXPECT_EQ(r.bump_attack_type, 2);
            EXPECT_EQ(r.bump_wound_mask, 24);
            // Both cells follow from the absolute direction of the step: plus 2 for the first and
            // plus 3 for the second, modulo 4. Facing 1 and stepping left is direction 0, which
            // gives cells 2 and 3; stepping backward is direction 3, which gives 1 and 2.
            EXPECT_EQ(r.bump_first_cell, c.first_cell);
            EXPECT_EQ(r.bump_second_cell, c.second_cell);
        }
        EXPECT_EQ(r.blocked_flag_2, 1);
        EXPECT_EQ(r.input_discarded, 1);
        EXPECT_EQ(r.waited_without_input, 1);
        EXPECT_EQ(r.moved, 0);
        EXPECT_EQ(r.view_changed, 0);
        EXPECT_EQ(rig.pipeline.input_queue.count, 0u);
        EXPECT_EQ(rig.party.x, c.x);
        EXPECT_EQ(rig.party.y, c.y);
        // The title charges before it tries the step.
        EXPECT_EQ(r.charged_count, c.champions);
        // With no load a step costs 1, so 500 becomes 499 even though the party stays where it is.
        for (int i = 0; i < c.champions; ++i) EXPECT_EQ(rig.party.champions[i].stamina[0], 499);
    }
}

// The party stands one square north of the group and faces it, so the way itself is open and only
// the creatures refuse the step. Input is thrown away as with a wall, but nobody is hurt.
TEST(Tk1MovementPipeline, GroupOnTheTargetRefusesTheStepWithoutABump) {
    Rig rig(gktest::make_standard_dungeon().builder,
            party_at(0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y - 1, 2));
    ASSERT_EQ(rig.d.ok, 1);
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kForward, 0, 0), 1);
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kTurnRight, 0, 0), 1);
    ASSERT_EQ(rig.tick(), 1);
    const Tk1V1MovementTickReceipt &r = rig.r;
    // Shows that the step was taken out of the queue and then refused, not held back by a
    // cooldown.
    EXPECT_EQ(r.queue_result.move, 1);
    EXPECT_EQ(r.blocked, 1);
    EXPECT_EQ(r.blocked_by_group, 1);
    EXPECT_EQ(r.group_flag, 1);
    EXPECT_EQ(r.bump_damage, 0);
    EXPECT_EQ(r.blocked_flag_2, 1);
    EXPECT_EQ(r.input_discarded, 1);
    EXPECT_EQ(rig.pipeline.input_queue.count, 0u);
    EXPECT_EQ(rig.party.y, StandardDungeon::kGroup0Y - 1);
    EXPECT_EQ(r.moved, 0);
    EXPECT_EQ(r.position_changed, 0);
}

TEST(Tk1MovementPipeline, MovementCooldownHoldsTheNextStep) {
    Tk1Party p = party_at(0, 2, 1, 2);
    // Five eighths of 100 is 62.5, so a load of 70 lies just above the threshold.
    p.champions[0].load = 70;  // over five eighths of the maximum: 3 ticks a step
    Rig rig(gktest::make_standard_dungeon().builder, p);
    ASSERT_EQ(rig.d.ok, 1);
    ASSERT_EQ(rig.tick(), 1);  // two idle ticks first
    ASSERT_EQ(rig.tick(), 1);
    ASSERT_EQ(rig.command(kForward), 1);
    EXPECT_EQ(rig.r.moved, 1);
    EXPECT_EQ(rig.r.step_timing.step_ticks, 3);
    // Ticks are numbered from 0 and the two idle ones used 0 and 1, so the step falls on tick 2.
    // No earlier step exists, so the distance is measured from 0.
    EXPECT_EQ(rig.r.step_timing.step_tick, 2u);
    EXPECT_EQ(rig.r.step_timing.ticks_since_previous_step, 2u);
    EXPECT_EQ(rig.r.movement_cooldown_after, 3);
    EXPECT_EQ(rig.r.last_step_tick_after, 2u);

    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kForward, 0, 0), 1);
    // The step set a cooldown of 3. Tick 3 lowers it to 2 and tick 4 to 1, and both hold the
    // command; tick 5 lowers it to 0 and lets it go.
    for (int held = 0; held < 2; ++held) {
        SCOPED_TRACE(held);
        ASSERT_EQ(rig.tick(), 1);
        EXPECT_EQ(rig.r.queue_result.cooldown_blocked, 1);
        EXPECT_EQ(rig.r.processed, 0);
        EXPECT_EQ(rig.party.y, 2);
        EXPECT_EQ(rig.pipeline.input_queue.count, 1u);  // kept for a later tick
    }
    ASSERT_EQ(rig.tick(), 1);
    EXPECT_EQ(rig.r.moved, 1);
    EXPECT_EQ(rig.party.y, 3);
    EXPECT_EQ(rig.r.step_timing.step_tick, 5u);
    EXPECT_EQ(rig.r.step_timing.ticks_since_previous_step, 3u);
    EXPECT_EQ(rig.pipeline.tick_count, 6u);

    // A projectile cooldown holds only steps in its own direction, and the
    // step clears it.
    Rig thrown(gktest::make_standard_dungeon().builder, party_at(0, 2, 2, 0));
    ASSERT_EQ(thrown.d.ok, 1);
    thrown.pipeline.projectile_cooldown = 5;
    thrown.pipeline.projectile_direction = 0;
    ASSERT_EQ(thrown.command(kForward), 1);
    EXPECT_EQ(thrown.r.queue_result.cooldown_blocked, 1);
    // The held forward step would stay at the front and keep the backward step waiting behind it,
    // because only the oldest entry is looked at.
    TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(&thrown.pipeline.input_queue);
    ASSERT_EQ(thrown.command(kBack), 1);
    EXPECT_EQ(thrown.r.moved, 1);
    // The two ticks alone would have left 5 - 2 = 3; the 0 comes from the step.
    EXPECT_EQ(thrown.pipeline.projectile_cooldown, 0);
}

TEST(Tk1MovementPipeline, OnlyLivingChampionsSetThePaceAndPayStamina) {
    Tk1Party p = party_at(0, 2, 1, 2, 2);
    p.champions[0].load = 300;  // overloaded: 12 ticks a step were it alive
    p.champions[0].health[0] = 0;
    p.champions[1].health[0] = 0;
    Rig dead(gktest::make_standard_dungeon().builder, p);
    ASSERT_EQ(dead.d.ok, 1);
    ASSERT_EQ(dead.command(kForward), 1);
    EXPECT_EQ(dead.r.moved, 1);
    // With nobody alive to set the pace the step takes the minimum of one tick.
    EXPECT_EQ(dead.r.step_timing.step_ticks, 1);
    EXPECT_EQ(dead.r.charged_count, 0);
    EXPECT_EQ(dead.party.champions[0].stamina[0], 500);
    EXPECT_EQ(dead.r.redraw_flags[0], 0);

    Tk1Party mixed = party_at(0, 2, 1, 2, 3);
    mixed.champions[0].load = 70;                 // 3 ticks
    mixed.champions[1].load = 70;
    mixed.champions[1].wounds = 0x20;             // wounded feet: 4 ticks
    mixed.champions[2].load = 300;                // but dead
    mixed.champions[2].health[0] = 0;
    // The slowest living champion decides: 3 and 4 ticks give 4, and the dead one's heavy load is
    // ignored.
    EXPECT_EQ(TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(&mixed, nullptr), 4);
    const int32_t feet[4] = {0, 66, 0, 0};  // boots that lighten the step
    // The boots in slot 1 take the wounded champion from 4 ticks to 3, level with champion 0, so
    // the party needs 3.
    EXPECT_EQ(TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(&mixed, feet), 3);
    EXPECT_EQ(TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(nullptr, nullptr), 1);
    mixed.champion_count = 0;
    EXPECT_EQ(TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(&mixed, nullptr), 1);
}

// The cost is three times the load divided by the maximum load, rounded down, plus 1: 100 over 50
// gives 6 + 1 = 7. Stamina that would fall below zero stops at 0, and half the shortfall, rounded
// down, becomes damage: 5 - 7 is two short, so 1 damage, while 5 - 6 is one short and gives none.
// Stamina above its maximum is cut back to it, so 90 - 1 with a maximum of 50 ends at 50.
TEST(Tk1MovementPipeline, StaminaChargeForAStep) {
    struct Case {
        const char *what;
        int load, max_load, stamina, max_stamina, health;
        int cost, new_stamina, damage, new_health, changed;
    } cases[] = {
        {"light load", 0, 100, 50, 60, 40, 1, 49, 0, 40, 0},
        {"heavy load", 100, 50, 60, 60, 40, 7, 53, 0, 40, 0},
        {"stamina above its maximum", 0, 100, 90, 50, 40, 1, 50, 0, 40, 0},
        {"one short: no wound", 50, 30, 5, 60, 40, 6, 0, 0, 40, 0},
        {"two short: one wound", 100, 50, 5, 60, 40, 7, 0, 1, 39, 1},
        {"no maximum load counts as one", 3, 0, 20, 60, 40, 10, 10, 0, 40, 0},
        {"exhaustion never below zero health", 30, 10, 0, 60, 2, 10, 0, 5, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1Party p = party_at(0, 1, 1, 1, 1);
        Tk1Champion &ch = p.champions[0];
        ch.load = (int16_t)c.load;
        ch.max_load = (uint16_t)c.max_load;
        ch.stamina[0] = (uint16_t)c.stamina;
        ch.stamina[1] = (uint16_t)c.max_stamina;
        ch.health[0] = (uint16_t)c.health;
        Tk1V1PreStepStaminaPlan plan;
        ASSERT_EQ(TK1_V1_MovementCommandCore_PreStepStaminaApplyPlanPc34Compat(&p, &plan), 1);
        EXPECT_EQ(plan.charged_count, 1);
        EXPECT_EQ(plan.stamina_cost[0], c.cost);
        EXPECT_EQ(plan.new_stamina[0], c.new_stamina);
        EXPECT_EQ(plan.stamina_damage[0], c.damage);
        EXPECT_EQ(plan.new_health[0], c.new_health);
        EXPECT_EQ(plan.health_changed[0], c.changed);
        // Set for every charged champion, including those whose health did not change.
        EXPECT_EQ(plan.redraw_flags[0], 768);
    }
    EXPECT_EQ(TK1_V1_MovementCommandCore_PreStepStaminaApplyPlanPc34Compat(nullptr, nullptr), 0);
}

TEST(Tk1MovementPipeline, TeleporterDestinationLosesItsGroupBeforeTheEnterPass) {
    DungeonBuilder b = gktest::make_standard_dungeon().builder;
    // A group waiting where the teleporter lands (map 1, (4,1)), behind a
    // floor sensor so the unlinking has to mend a link, not the square's
    // first entry.
    const uint16_t sensor = b.place(b.add_sensor({.type = 1, .effect = 3, .target_x = 2}), 1, 4, 1);
    // Placed second, so the square's list reads sensor, then group. Removing the group has to make
    // the sensor the end of the list, which is checked further down.
    const uint16_t waiting = b.place(b.add_group({.creature_type = 9, .cells = 0xFF,
                                                  .health = {10, 0, 0, 0}}),
                                     1, 4, 1);
    Rig rig(b, party_at(0, StandardDungeon::kTeleporterX - 1, StandardDungeon::kTeleporterY, 1));
    ASSERT_EQ(rig.d.ok, 1);
    ASSERT_EQ(rig.command(kForward), 1);
    const Tk1V1MovementTickReceipt &r = rig.r;
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(r.post_move_resolved, 1);
    EXPECT_EQ(r.post_move.moved, 1);
    EXPECT_EQ(r.post_move.teleports, 1);
    EXPECT_EQ(rig.party.map, 1);
    EXPECT_EQ(rig.party.x, 4);
    EXPECT_EQ(rig.party.y, 1);
    EXPECT_EQ(r.map_changed, 1);
    EXPECT_EQ(r.group_deleted, 1);
    // The receipt names the very group placed above, so the caller can tell which one went.
    EXPECT_EQ(r.deleted_group, waiting);
    EXPECT_EQ(r.party_relocated, 1);
    // The enter pass ran on the landing square, with the group gone from
    // its list.
    ASSERT_EQ(r.enter_events.count, 1);
    // The value 2 is the sensor's own target_x, which identifies it as the source of this effect.
    EXPECT_EQ(r.enter_events.effects[0].x, 2);
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&rig.d.h, &rig.d.t, 1, 4, 1), sensor);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(&rig.d.t, sensor), TK1_THING_END_OF_LIST);
    // The lookup by square must agree with the list: no group can be found there any more.
    EXPECT_EQ(tk1_v1_group_get_thing_f0175_pc34(&rig.d.h, &rig.d.t, 1, 4, 1), TK1_THING_END_OF_LIST);
    // The step timing counts the landing square as the party's new one.
    EXPECT_EQ(r.step_timing.moved, 1);
    // An unburdened step takes 2 ticks, and teleporting on the way does not change that.
    EXPECT_EQ(r.movement_cooldown_after, 2);
}

TEST(Tk1MovementPipeline, PitFallHurtsEveryLivingChampion) {
    // The party starts one square north of the pit and faces it. Champion 1 has too little health
    // to survive the fall, and champion 2 is already dead.
    Tk1Party p = party_at(0, StandardDungeon::kPitX, StandardDungeon::kPitY - 1, 2, 3);
    p.champions[1].health[0] = 15;
    p.champions[2].health[0] = 0;
    Rig rig(gktest::make_standard_dungeon().builder, p);
    ASSERT_EQ(rig.d.ok, 1);
    ASSERT_EQ(rig.command(kForward), 1);
    EXPECT_EQ(rig.r.post_move.falls, 1);
    EXPECT_EQ(rig.party.map, 1);
    // The fall costs 20 here: 100 becomes 80, and 15 stops at 0 instead of wrapping around below
    // zero.
    EXPECT_EQ(rig.party.champions[0].health[0], 80);
    EXPECT_EQ(rig.party.champions[1].health[0], 0);
    EXPECT_EQ(rig.party.champions[2].health[0], 0);
    EXPECT_EQ(rig.r.group_deleted, 0);
    // With no group on the landing square the field holds the end-of-list marker, not 0.
    EXPECT_EQ(rig.r.deleted_group, TK1_THING_END_OF_LIST);
}

// A left turn adds 3 and a right turn adds 1, modulo 4, so from direction 1 a left turn gives 4,
// which is 0. Champions turn along with the party: champion 1 moves from cell 1 to cell 0 on a
// left turn and to cell 2 on a right turn, and faces the new direction.
TEST(Tk1MovementPipeline, PlainTurnsTurnTheChampionsWithTheParty) {
    struct Case {
        int direction, command, new_direction, delta;
    } cases[] = {
        {1, kTurnLeft, 0, 3},
        {0, kTurnLeft, 3, 3},
        {3, kTurnRight, 0, 1},
    };
    for (const Case &c : cases) {
        // Packs both inputs into one number: direction 3 with command 2 shows up as 32.
        SCOPED_TRACE(c.direction * 10 + c.command);
        Rig rig(gktest::make_standard_dungeon().builder, party_at(0, 2, 2, c.direction, 2));
        ASSERT_EQ(rig.d.ok, 1);
        ASSERT_EQ(rig.command(c.command), 1);
        const Tk1V1TurnPlan &t = rig.r.turn_plan;
        EXPECT_EQ(t.applies, 1);
        EXPECT_EQ(t.old_direction, c.direction);
        EXPECT_EQ(t.new_direction, c.new_direction);
        EXPECT_EQ(t.turn_delta, c.delta);
        // The two flags exclude each other, so exactly one of these comparisons expects 1.
        EXPECT_EQ(t.turned_left, c.command == kTurnLeft);
        EXPECT_EQ(t.turned_right, c.command == kTurnRight);
        EXPECT_EQ(rig.r.move_result.outcome, TK1_MOVE_OUTCOME_TURNED);
        EXPECT_EQ(rig.r.turned, 1);
        EXPECT_EQ(rig.r.stairs_taken, 0);
        EXPECT_EQ(rig.r.redraw_from_motion, 1);
        EXPECT_EQ(rig.r.position_changed, 0);
        EXPECT_EQ(rig.r.charged_count, 0);  // turning is free
        EXPECT_EQ(rig.party.direction, c.new_direction);
        EXPECT_EQ(rig.party.champions[1].cell, (1 + c.delta) & 3);
        EXPECT_EQ(rig.party.champions[1].facing, c.new_direction);
    }
}

TEST(Tk1MovementPipeline, MissingRecordsAndNoDungeon) {
    Tk1V1MovementPipeline p;
    TK1_V1_MovementPipeline_InitPc34Compat(&p);
    Tk1Party party = party_at(0, 2, 2, 1);
    Tk1V1MovementTickReceipt r{};
    EXPECT_EQ(TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(nullptr, nullptr, nullptr, &party,
                                                               nullptr, &r),
              0);
    EXPECT_EQ(TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&p, nullptr, nullptr, nullptr,
                                                               nullptr, &r),
              0);
    EXPECT_EQ(TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&p, nullptr, nullptr, &party,
                                                               nullptr, nullptr),
              0);
    // A tick refused for a missing record must not advance the clock that step timing is measured
    // with.
    EXPECT_EQ(p.tick_count, 0u);
    EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(nullptr, kForward, 0, 0), 0);
    EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueInputPc34Compat(nullptr, nullptr), 0);
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(nullptr);

    // Without a dungeon a turn still turns, and nothing after the step runs.
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&p, kTurnRight, 0, 0), 1);
    // Both dungeon records are null here, yet the call succeeds: only the pipeline, the party and
    // the receipt are required.
    ASSERT_EQ(TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&p, nullptr, nullptr, &party,
                                                               nullptr, &r),
              1);
    EXPECT_EQ(r.turned, 1);
    EXPECT_EQ(party.direction, 2);
    EXPECT_EQ(r.post_move_resolved, 0);
    EXPECT_EQ(p.tick_count, 1u);

    // The queue refuses a sixth command; the game view says so.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&p, kForward, 0, 0), 1);
    // The turn was taken out by the tick above, so the queue was empty and all five places were
    // free before this sixth attempt.
    EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&p, kForward, 0, 0), 0);

    int32_t movement = 1, projectile = 0;
    // Movement goes from 1 to 0 while the projectile cooldown stays at 0 instead of going to -1.
    // The next call shows that a cooldown already at 0 stays there and that either pointer may be
    // left out.
    TK1_V1_MovementTiming_DecrementCooldownsPc34Compat(&movement, &projectile);
    TK1_V1_MovementTiming_DecrementCooldownsPc34Compat(&movement, nullptr);
    EXPECT_EQ(movement, 0);
    EXPECT_EQ(projectile, 0);
}

TEST(Tk1MovementPipeline, GroupRemovalBeforeTheEnterPass) {
    DungeonBuilder b = gktest::make_standard_dungeon().builder;
    // The list on (2,3) becomes junk, second, third, so the first group found is neither the
    // square's first thing nor its last.
    const uint16_t junk = b.place(b.add_junk({.type = 1}), 0, 2, 3);
    const uint16_t second = b.place(b.add_group({.creature_type = 9, .cells = 0xFF}), 0, 2, 3);
    const uint16_t third = b.place(b.add_group({.creature_type = 9, .cells = 0xFF}), 0, 2, 3);
    LoadedDungeon l(b);
    ASSERT_EQ(l.ok, 1);
    uint16_t deleted = 0;

    // Only the first group goes; its own link is left as it was.
    ASSERT_EQ(pipeline_delete_group_on_square_before_enter_sensors(&l.h, &l.t, 0, 2, 3, &deleted), 1);
    EXPECT_EQ(deleted, second);
    // The junk now points past the removed group to the third thing. The removed group keeps its
    // old link, so code that still holds it would walk on into the live list.
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(&l.t, junk), third);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(&l.t, second), third);

    // A group first on its square: the square's entry moves on.
    ASSERT_EQ(pipeline_delete_group_on_square_before_enter_sensors(
                  &l.h, &l.t, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y, &deleted),
              1);
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&l.h, &l.t, 0, StandardDungeon::kGroup0X,
                                                       StandardDungeon::kGroup0Y),
              TK1_THING_END_OF_LIST);

    struct Case {
        const char *what;
        int map, x, y;
    } none[] = {
        {"no group among the things", 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY},
        {"no things", 0, 1, 1},
        {"off the map", 0, 6, 1},
        {"no such map", 5, 1, 1},
    };
    for (const Case &c : none) {
        SCOPED_TRACE(c.what);
        // Cleared first so that the expected end-of-list marker must have been written by the
        // failing call and can't be left over from an earlier one.
        deleted = 0;
        EXPECT_EQ(pipeline_delete_group_on_square_before_enter_sensors(&l.h, &l.t, c.map, c.x, c.y,
                                                                       &deleted),
                  0);
        EXPECT_EQ(deleted, TK1_THING_END_OF_LIST);
    }
    EXPECT_EQ(pipeline_delete_group_on_square_before_enter_sensors(nullptr, &l.t, 0, 2, 3, &deleted), 0);
    EXPECT_EQ(pipeline_delete_group_on_square_before_enter_sensors(&l.h, nullptr, 0, 2, 3, &deleted), 0);
}

TEST(Tk1MovementPipeline, RoutePlanForTickInput) {
    Tk1V1RoutePlan plan;
    // South from every facing.
    const int relative[4] = {2, 1, 0, 3};
    for (int facing = 0; facing < 4; ++facing) {
        ASSERT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(3, facing, 0, 0, 0, &plan), 1);
        EXPECT_EQ(plan.valid, 1);
        EXPECT_EQ(plan.relative_step, relative[facing]) << facing;
        EXPECT_EQ(plan.absolute_direction, 2);
        EXPECT_EQ(plan.step, 1);
        EXPECT_EQ(plan.turn, 0);
        EXPECT_EQ(plan.blocked_by_cooldown, 0);
    }
    struct Case {
        const char *what;
        int command, movement, projectile, projectile_direction, blocked;
    } cooldowns[] = {
        {"movement cooldown", 1, 1, 0, 0, 1},
        {"projectile cooldown the same way", 2, 0, 3, 1, 1},
        {"projectile cooldown another way", 2, 0, 3, 2, 0},
        {"projectile direction taken mod 4", 4, 0, 3, 7, 1},
        {"projectile direction below zero", 4, 0, 3, -1, 1},
        {"turns are never held", 5, 9, 9, 0, 0},
    };
    for (const Case &c : cooldowns) {
        SCOPED_TRACE(c.what);
        // The facing is fixed at 0. A projectile direction of 7 or -1 counts as 3 modulo 4, which
        // is where command 4 leads, so both hold the step.
        ASSERT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(c.command, 0, c.movement,
                                                                  c.projectile,
                                                                  c.projectile_direction, &plan),
                  1);
        EXPECT_EQ(plan.blocked_by_cooldown, c.blocked);
    }
    ASSERT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(5, 2, 0, 0, 0, &plan), 1);
    EXPECT_EQ(plan.relative_step, TK1_MOVE_TURN_LEFT);
    // A turn has no compass direction to report, so the field is -1 and must not be used as an
    // index.
    EXPECT_EQ(plan.absolute_direction, -1);
    EXPECT_EQ(plan.turn, 1);
    ASSERT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(6, 2, 0, 0, 0, &plan), 1);
    EXPECT_EQ(plan.relative_step, TK1_MOVE_TURN_RIGHT);
    // An unknown input still returns 1 because the plan was written; the caller has to check
    // valid. Only a null plan returns 0.
    for (int other : {0, 7, -1}) {
        ASSERT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(other, 0, 0, 0, 0, &plan), 1);
        EXPECT_EQ(plan.valid, 0);
        EXPECT_EQ(plan.step + plan.turn, 0);
    }
    EXPECT_EQ(TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(3, 0, 0, 0, 0, nullptr), 0);
}

TEST(Tk1MovementPipeline, MenuCodesToMovementCommands) {
    // Read by menu code: 1 is forward, 2 back, 3 and 7 turn left, 4 and 8 turn right, 5 left and 6
    // right. Code 0 and anything outside 1 to 8 give no command.
    const int32_t expected[10] = {0, 3, 5, 1, 2, 6, 4, 1, 2, 0};
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(code), expected[code]) << code;
    EXPECT_EQ(TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(-1), 0);
}

TEST(Tk1MovementPipeline, OrderedCellsHelpersReadTheOneTable) {
    // Compares addresses, not contents: the helper has to hand out the shared table itself, so
    // that there is no second copy to keep in step.
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_table_pc34(), kOrderedCellsToAttack);
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_row_count_pc34(), 8);
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_col_count_pc34(), 4);
    // Written out in full as an independent check. Each row names the four cells 0 to 3 once,
    // which is what the permutation helper confirms.
    const int rows[8][4] = {{0, 1, 3, 2}, {1, 0, 2, 3}, {1, 2, 0, 3}, {2, 1, 3, 0},
                            {3, 2, 0, 1}, {2, 3, 1, 0}, {0, 3, 1, 2}, {3, 0, 2, 1}};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(tk1_v1_ordered_cells_to_attack_row_is_permutation_pc34(r), 1);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(tk1_v1_ordered_cells_to_attack_pc34(r, c), rows[r][c]);
    }
    const int outside[][2] = {{8, 0}, {0, 4}, {-1, 0}, {0, -1}};
    for (const auto &o : outside)
        EXPECT_EQ(tk1_v1_ordered_cells_to_attack_pc34(o[0], o[1]), -1) << o[0] << "," << o[1];
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_row_is_permutation_pc34(8), 0);

    // Filled with 9 so that every output has to be written by the call. Row 5 is 2, 3, 1, 0, which
    // gives the first and last values checked.
    int32_t out[4] = {9, 9, 9, 9};
    ASSERT_EQ(tk1_v1_ordered_cells_to_attack_dispatch_pc34(5, &out[0], &out[1], &out[2], &out[3]), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_dispatch_pc34(8, &out[0], &out[1], &out[2], &out[3]), 0);
    // A row outside the table overwrites all four outputs with -1, so values from the successful
    // call can't be mistaken for a result.
    for (int32_t o : out) EXPECT_EQ(o, -1);

    Tk1V1OrderedCellsCheck check;
    EXPECT_EQ(tk1_v1_ordered_cells_to_attack_run_pc34(&check), 1);
    EXPECT_EQ(check.permutations, 1);
    EXPECT_EQ(check.distinct, 1);
    EXPECT_EQ(check.table[7][1], 0);
}

TEST(Tk1MovementPipeline, ReducedMotionModel) {
    Tk1V1CommandRing ring;
    tk1v1_command_queue_init(&ring);
    // The ring starts out busy. The first poll clears that mark even though its command 0 adds
    // nothing.
    EXPECT_EQ(ring.busy, 1);
    EXPECT_EQ(tk1v1_movement_poll_input(&ring, 0), 0);
    EXPECT_EQ(ring.busy, 0);
    // Fills all four places with a turn, two forward moves and a command without effect; the rest
    // of the test takes them out in this order.
    for (int16_t c : {2, 3, 3, 9}) EXPECT_EQ(tk1v1_movement_poll_input(&ring, c), 1);
    EXPECT_EQ(tk1v1_movement_poll_input(&ring, 4), 0);  // four is the most it holds

    Tk1V1MotionRecord m;
    tk1v1_movement_init(&m, 5, 5, 7);
    // The starting direction is taken modulo 4, so 7 becomes 3.
    EXPECT_EQ(m.direction, 3);
    EXPECT_EQ(tk1v1_movement_is_in_movement(&m), 0);
    // Returns the command it took, or 0 when it took none. The turn goes through although no step
    // cost has been set.
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 2);  // turn right: north
    EXPECT_EQ(m.direction, 0);
    // No step cost yet: the move waits in the ring.
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 0);
    tk1v1_movement_set_step_cost(&m, -4);
    // A negative cost is raised to 0, and with a cost of 0 moves keep waiting.
    EXPECT_EQ(m.step_cost, 0);
    tk1v1_movement_set_step_cost(&m, 2);
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 3);
    EXPECT_EQ(m.x, 5);
    EXPECT_EQ(m.y, 4);
    EXPECT_EQ(m.state, TK1V1_MOTION_STEPPING);
    EXPECT_EQ(m.step_cooldown, 2);
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 0);  // cooling down
    // The cooldown of 2 needs two vertical blanks, after which the step counts as finished. A
    // third returns the record to idle; until then it still reports movement.
    tk1v1_movement_process_vertical_blank(&m);
    EXPECT_EQ(m.state, TK1V1_MOTION_STEPPING);
    tk1v1_movement_process_vertical_blank(&m);
    EXPECT_EQ(m.state, TK1V1_MOTION_STEP_FINISHED);
    EXPECT_EQ(tk1v1_movement_is_in_movement(&m), 1);
    tk1v1_movement_process_vertical_blank(&m);
    EXPECT_EQ(m.state, TK1V1_MOTION_IDLE);
    EXPECT_EQ(tk1v1_movement_is_in_movement(&m), 0);

    // A projectile cooldown holds only steps its way.
    m.projectile_cooldown = 3;
    m.projectile_direction = 0;
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 0);
    m.projectile_direction = 2;
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 3);
    // The step clears the projectile cooldown even though it went another way than the projectile.
    EXPECT_EQ(m.projectile_cooldown, 0);
    EXPECT_EQ(m.y, 3);
    // Taken at once although no vertical blank has run since the last step: the cooldown holds
    // moves, not every command.
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 9);  // taken, without effect
    EXPECT_EQ(m.y, 3);
    EXPECT_EQ(tk1v1_movement_execute_step(&m, &ring), 0);  // empty

    struct Case {
        int direction, command, x, y;
    } steps[] = {
        {0, 4, 6, 5},  // facing north, step right: east
        {1, 6, 5, 4},  // facing east, step left: north
        {2, 5, 5, 4},  // facing south, step back: north
        {3, 3, 4, 5},  // facing west, forward
    };
    for (const Case &c : steps) {
        SCOPED_TRACE(c.command);
        tk1v1_movement_init(&m, 5, 5, c.direction);
        // A cost has to be set after each initialisation, otherwise the step would stay in the
        // ring and return 0.
        tk1v1_movement_set_step_cost(&m, 1);
        tk1v1_command_queue_init(&ring);
        ASSERT_EQ(tk1v1_movement_poll_input(&ring, (int16_t)c.command), 1);
        ASSERT_EQ(tk1v1_movement_execute_step(&m, &ring), c.command);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
    }
}

TEST(Tk1MovementPipeline, ATickAllocatesNothing) {
    DungeonBuilder b = with_stairs();
    b.place(b.add_group({.creature_type = 9, .cells = 0xFF}), 1, 4, 1);
    Tk1Party p = party_at(0, 1, 1, 1, 4);
    Rig rig(b, p);
    ASSERT_EQ(rig.d.ok, 1);
    // A turn, a step onto a sensor, a bump into the closed door, a group
    // refusal, the teleporter onto a group, and the stairs.
    const int32_t route[][4] = {
        {kTurnLeft, 0, 0, 0}, {kTurnRight, 0, 0, 0}, {kForward, 0, 0, 0}, {kForward, 0, 0, 0},
    };
    // Read only after the dungeon is built and loaded, since that setup uses the heap. No gtest
    // macro runs between here and the second reading, so the difference belongs to the ticks.
    const long before = g_allocations.load();
    for (const auto &step : route) {
        TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, step[0], 0, 0);
        // Four ticks outlast the 2-tick cooldown of a light step, so the next command is never
        // held by the previous one.
        for (int t = 0; t < 4; ++t) rig.tick();
    }
    // Moves the party by hand but keeps the same pipeline, so its tick count runs on through every
    // scene.
    rig.party = party_at(0, 4, 1, 2, 4);
    TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kForward, 0, 0);
    for (int t = 0; t < 4; ++t) rig.tick();
    rig.party = party_at(0, 3, 3, 1, 4);
    TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kForward, 0, 0);
    for (int t = 0; t < 4; ++t) rig.tick();
    // Kept aside because the party is replaced on the next line, before anything may be checked.
    const int teleported = rig.party.map;
    rig.party = party_at(0, 2, 2, 1, 4);
    TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&rig.pipeline, kForward, 0, 0);
    for (int t = 0; t < 4; ++t) rig.tick();
    const long after = g_allocations.load();
    EXPECT_EQ(after, before);
    // The ticks did what they were meant to.
    EXPECT_EQ(teleported, 1);
    EXPECT_EQ(rig.party.map, 1);
    // Seven commands with four ticks each make 28, which shows that no tick was refused.
    EXPECT_EQ(rig.pipeline.tick_count, 28u);
    // The counter itself works.
    int *volatile probe = new int(1);
    // The pointer is volatile because a compiler may otherwise drop a matching new and delete, and
    // the counter would then not move.
    delete probe;
    EXPECT_GT(g_allocations.load(), after);
}

}  // namespace

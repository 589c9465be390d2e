/*
 * Drives the group behaviour rules with one shared setting: a lone creature on open ground with
 * the party to its north, from which each test changes a few facts. The facts about the
 * surroundings sit in a context the dispatcher reads, while the group's own memory, such as target
 * and flee delay, sits in a view that it updates. Its answer is a plan with an outcome, a new
 * state and the next event. Chance comes from a seed handed in, so a single seed repeats exactly,
 * and loops over many seeds show the range of results. Further tests call the helper rules
 * directly.
 */
#include "tk1/rules/tk1_group_behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tk1/world/tk1_random.h"

// The tables of square facts name only the facts a case sets; the rest are 0.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A group of one at (5,5) on open ground, the party three squares north.
Tk1V1GroupBehaviorContext open_ground() {
    // The context is zeroed first, so visible_distance stays 0 and the party is not seen, although
    // it is three squares away. Tests that need sight have to set it.
    Tk1V1GroupBehaviorContext c{};
    c.group_x = c.group_y = 5;
    c.party_x = 5;
    c.party_y = 2;
    c.distance = 3;
    c.primary_direction = 0;
    // Directions count clockwise from north: 0 north, 1 east, 2 south, 3 west. The primary
    // direction points at the party.
    c.secondary_direction = 1;
    c.champion_count = 1;
    c.creature.movement_ticks = 10;
    c.creature.attack_ticks = 5;
    // Ranges packs three values: sight in the lowest four bits, smell from bit 8 and attack from
    // bit 12. Smell is 0 here, so the group has no hint of the party until a test adds one.
    c.creature.ranges = (1u << 12) | 3;  // attack range 1, sight 3
    c.creature.animation_ticks = 0x0223;
    c.creature_type = 9;
    c.movement_ticks = 10;
    // Far above half of the 10 movement ticks, the limit below which a group may not move again.
    c.ticks_since_last_move = 100;
    // Near squares are one step away in each direction, far squares two. Both need valid and
    // on_map, because a square with all facts at 0 cannot be entered.
    for (Tk1V1GroupSquareFacts *side : {c.near_squares, c.far_squares})
        for (int d = 0; d < 4; ++d) {
            side[d] = Tk1V1GroupSquareFacts{};
            side[d].valid = 1;
            side[d].on_map = 1;
        }
    return c;
}

Tk1V1ActiveGroupView view_of(const Tk1V1GroupBehaviorContext &c) {
    Tk1V1ActiveGroupView v{};
    // 255 places a lone creature in the centre of the square instead of in one of the cells 0 to
    // 3.
    v.cells = 255;
    // Target, prior and home all start on the group's own square. An approaching group thus counts
    // as having arrived unless the test sets another target.
    v.target_x = v.prior_x = v.home_x = c.group_x;
    v.target_y = v.prior_y = v.home_y = c.group_y;
    return v;
}

Tk1V1GroupReactionPlan dispatch(const Tk1V1GroupBehaviorContext &c, Tk1V1ActiveGroupView &v,
                                uint32_t seed) {
    // The plan is handed over uninitialised, so the checks rely on the dispatcher to fill the
    // fields they read. The seed is copied, so equal seeds give equal draws, whereas the view is a
    // reference and keeps what the dispatcher writes.
    Tk1V1GroupReactionPlan p;
    uint32_t g = seed;
    EXPECT_EQ(F0810_TK1_GROUP_DispatchBehavior_Compat(&c, &v, &g, &p), 1);
    return p;
}

// An ordinary step and a step in flight are separate outcomes, so a check that a group stays put
// has to cover both.
bool moves(const Tk1V1GroupReactionPlan &p) {
    return p.outcome == TK1_GROUP_OUTCOME_MOVE || p.outcome == TK1_GROUP_OUTCOME_FLEE_MOVE;
}

TEST(Tk1GroupBehaviour, NeverMovingAndNeverAttackingCreatures) {
    Tk1V1GroupBehaviorContext c = open_ground();
    // 255 in the creature's own movement ticks means that it cannot move at all. The context's
    // movement_ticks stays 10, so it is the creature's value that stops it, even on free ground.
    c.creature.movement_ticks = 255;
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(F0811_TK1_GROUP_IsMovementPossible_Compat(&c, d, 1, nullptr, nullptr, nullptr,
                                                            nullptr),
                  0);
    // No seed makes a wandering, fleeing or approaching group move.
    for (int state : {0, 5, 7}) {
        for (uint32_t seed = 1; seed < 200; ++seed) {
            c.behaviour_state = state;
            c.reaction_event_type = 37;
            Tk1V1ActiveGroupView v = view_of(c);
            // The target gives the approaching group somewhere to go, and the flee delay keeps the
            // fleeing one from calming down. Without them no movement would prove little.
            v.target_x = 9;
            v.flee_delay = 5;
            ASSERT_FALSE(moves(dispatch(c, v, seed))) << state << " " << seed;
        }
    }
    // The party next to it and in line: a creature that can attack does.
    c = open_ground();
    c.party_y = 4;
    c.distance = c.visible_distance = 1;
    c.reaction_event_type = 37;
    Tk1V1ActiveGroupView v = view_of(c);
    EXPECT_EQ(dispatch(c, v, 7).outcome, TK1_GROUP_OUTCOME_ATTACK);
    // (The per-creature updates only follow an attack that began.)
    c.creature.attack_ticks = 255;
    for (int type : {31, 32, 37}) {
        c.reaction_event_type = type;
        for (uint32_t seed = 1; seed < 100; ++seed) {
            // A fresh view for each seed, because a dispatch may write to it and would then
            // influence the next round.
            Tk1V1ActiveGroupView w = view_of(c);
            ASSERT_NE(dispatch(c, w, seed).outcome, TK1_GROUP_OUTCOME_ATTACK) << type;
        }
    }
}

TEST(Tk1GroupBehaviour, AWanderingGroupMovedTooRecentlyOnlyTurns) {
    Tk1V1GroupBehaviorContext c = open_ground();
    c.reaction_event_type = 37;
    // Smell is the only sense that finds the party here, since visible_distance is still 0.
    c.creature.ranges |= 8u << 8;  // smells the party three squares away
    c.ticks_since_last_move = 4;   // below half of 10
    Tk1V1ActiveGroupView v = view_of(c);
    Tk1V1GroupReactionPlan p = dispatch(c, v, 1);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_NONE);
    EXPECT_EQ(p.face_direction, 0);  // towards the smelled party
    EXPECT_EQ(p.next_event_type, 37);
    // Exactly half of 10 is enough, so the limit is inclusive. The same seed now gives a step from
    // y = 5 to y = 4.
    c.ticks_since_last_move = 5;
    p = dispatch(c, v, 1);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_MOVE);
    EXPECT_EQ(p.move_direction, 0);
    EXPECT_EQ(p.destination_y, 4);
}

TEST(Tk1GroupBehaviour, FleeingGroupCalmsDownWhenItsDelayRunsOut) {
    Tk1V1GroupBehaviorContext c = open_ground();
    c.behaviour_state = TK1_GROUP_STATE_FLEE;
    c.reaction_event_type = 37;
    Tk1V1ActiveGroupView v = view_of(c);
    v.flee_delay = 0;
    Tk1V1GroupReactionPlan p = dispatch(c, v, 3);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_WANDER);
    EXPECT_EQ(p.reset, 1);
    EXPECT_EQ(p.next_event_type, 37);
    EXPECT_EQ(p.next_event_delay, 8);  // 10 - 10 / 4
    // With time left it keeps fleeing, away from the party, and counts down.
    v.flee_delay = 3;
    p = dispatch(c, v, 3);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_FLEE);
    EXPECT_EQ(p.reset, 0);
    // The remaining delay lives in the view, not in the plan, so the caller has to keep the view
    // between updates or the flight would not end.
    EXPECT_EQ(v.flee_delay, 2);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_FLEE_MOVE);
    EXPECT_EQ(p.move_direction, 2);
}

TEST(Tk1GroupBehaviour, ThiefAttemptsByValueAndStopBits) {
    struct Case {
        int value;
        uint32_t stop_bits;
        int attempts;
    } cases[] = {{0, 0, 5}, {-40, 0, 5}, {100, 0, 0}, {20, 0, 4}, {0, 1u << 2, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        uint32_t g = 12345;
        Tk1V1StealResult s;
        // The second argument marks the occupied slots. With 0 nothing can be stolen however many
        // attempts are made, and first_slot then stays -1, so it must not be used as an index.
        ASSERT_EQ(F0822_TK1_REVORER_ResolveStealAttempt_Compat(k.value, 0, k.stop_bits, &g, &s), 1);
        EXPECT_EQ(s.attempts, k.attempts);
        EXPECT_EQ(s.stolen, 0);
        EXPECT_EQ(s.first_slot, -1);
        EXPECT_TRUE(s.new_state == TK1_GROUP_STATE_FLEE || s.new_state == TK1_GROUP_STATE_ATTACK);
    }
    // Every slot occupied: each attempt on a slot below 32 steals it once.
    uint32_t g = 99;
    Tk1V1StealResult s;
    F0822_TK1_REVORER_ResolveStealAttempt_Compat(0, 0xFFFFFFFFu, 0, &g, &s);
    EXPECT_EQ(s.stolen, 1);
    EXPECT_GE(s.count, 1);
    EXPECT_LE(s.count, 5);
    // The mask has one bit for each stolen slot, so equal numbers prove that no slot was counted
    // twice. The first slot must be among them.
    EXPECT_EQ(__builtin_popcount((uint32_t)s.slot_mask), s.count);
    EXPECT_NE(s.slot_mask & (1 << s.first_slot), 0);
}

TEST(Tk1GroupBehaviour, FixedPossessions) {
    // Type 24: eight sure drops and two by chance; over many seeds both
    // extremes show, and a capacity of eight fails once a chance drop lands.
    int fewest = 99, most = 0;
    // The starting values 99 and 0 lie outside the possible results, so the first seed replaces
    // both.
    for (uint32_t seed = 1; seed < 64; ++seed) {
        uint32_t g = seed;
        Tk1V1FixedPossessionDrops d;
        ASSERT_EQ(F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(24, 2, &g, 10, &d), 1);
        fewest = std::min(fewest, d.count);
        most = std::max(most, d.count);
        for (int i = 0; i < d.count; ++i) {
            EXPECT_EQ(d.drops[i].thing_type, TK1_THING_JUNK);
            EXPECT_EQ(d.drops[i].kind, 36);
            // Positions up to 8 are the sure drops, and the later ones carry the mark of chance.
            EXPECT_EQ(d.drops[i].random_mark, d.drops[i].position > 8 ? 1 : 0);
        }
        const int dropped = d.count;
        // The seed is set again so that the second call makes the same draws. It then fails
        // exactly when the first one dropped nine or ten things.
        g = seed;
        EXPECT_EQ(F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(24, 2, &g, 8, &d),
                  dropped <= 8 ? 1 : 0);
    }
    EXPECT_EQ(fewest, 8);
    EXPECT_EQ(most, 10);
    uint32_t g = 5;
    Tk1V1FixedPossessionDrops d;
    // Seven places cannot hold even the sure drops, so this fails for any seed.
    EXPECT_EQ(F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(24, 2, &g, 7, &d), 0);

    // Type 18: weapons and armour, marked with its flag; type 9 one weapon.
    g = 1;
    ASSERT_EQ(F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(18, 255, &g, 10, &d), 1);
    ASSERT_EQ(d.count, 6);
    EXPECT_EQ(d.drops[0].thing_type, TK1_THING_ARMOUR);
    // Kinds are numbered within their category. The subtraction takes off where that category
    // starts in the common numbering: 110 - 69 = 41 for armour and 33 - 23 = 10 for weapons.
    EXPECT_EQ(d.drops[0].kind, 110 - 69);
    EXPECT_EQ(d.drops[3].thing_type, TK1_THING_WEAPON);
    EXPECT_EQ(d.drops[3].kind, 33 - 23);
    EXPECT_EQ(d.drops[3].type_flag, 1);
    EXPECT_EQ(d.weapon_dropped, 1);
    g = 1;
    // A type without fixed possessions succeeds with a count of 0, so the return value alone does
    // not tell whether anything dropped.
    ASSERT_EQ(F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(5, 0, &g, 10, &d), 1);
    EXPECT_EQ(d.count, 0);

    // The callback form: the filter refuses weapons, the rest are created.
    struct Seen {
        std::vector<int> created;
    } seen;
    // Neither callback captures anything, so both can be passed as plain function pointers. What
    // create has to remember travels through the user pointer.
    auto filter = [](void *, const Tk1V1FixedPossessionDrop *drop) {
        return drop->thing_type != TK1_THING_WEAPON ? 1 : 0;
    };
    auto create = [](void *user, const Tk1V1FixedPossessionDrop *drop) {
        static_cast<Seen *>(user)->created.push_back(drop->kind);
    };
    g = 1;
    ASSERT_EQ(F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(18, 1, &g, filter, create,
                                                                     &seen, &d),
              1);
    // Four of the six drops remain after the filter, in table order and starting with kind 41 from
    // above. A missing create callback is refused, as the next call shows.
    EXPECT_EQ(seen.created, (std::vector<int>{41, 40, 39, 38}));
    EXPECT_EQ(F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(18, 1, &g, filter, nullptr,
                                                                     &seen, &d),
              0);
}

TEST(Tk1GroupBehaviour, ArchenemyDoubleMove) {
    struct Case {
        const char *what;
        bool fluxcage_near, fluxcage_far, group_far;
        // One step north from y = 5 ends at 4 and a double step at 3. The value -1 stands for no
        // move at all.
        int destination_y;
    } cases[] = {
        {"both squares free", false, false, false, 3},
        {"fluxcage on the first", false, false, false, 3},
        {"fluxcage on the second", false, true, false, 4},
        {"group on the second", false, false, true, 4},
    };
    cases[1].fluxcage_near = true;
    cases[1].destination_y = -1;  // the first square refuses an archenemy
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Tk1V1GroupBehaviorContext c = open_ground();
        c.archenemy = 1;
        c.reaction_event_type = 29;  // steps aside at once
        // With the other three sides walled, the random choice of direction is left with north
        // alone.
        for (int d = 1; d < 4; ++d) c.near_squares[d].wall = 1;  // only north is open
        c.near_squares[0].fluxcage = k.fluxcage_near;
        // A cage or a group on the far square shortens the move to a single step, while a cage on
        // the near square prevents it entirely.
        c.far_squares[0].fluxcage = k.fluxcage_far;
        c.far_squares[0].group = k.group_far;
        Tk1V1ActiveGroupView v = view_of(c);
        v.prior_y = 9;
        const Tk1V1GroupReactionPlan p = dispatch(c, v, 11);
        if (k.destination_y < 0) {
            EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_NONE);
            continue;
        }
        EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_MOVE);
        EXPECT_EQ(p.destination_y, k.destination_y);
        EXPECT_EQ(p.archenemy_double_move, k.destination_y == 3 ? 1 : 0);
    }
}

TEST(Tk1GroupBehaviour, MovementPossibilityFlags) {
    struct Case {
        const char *what;
        Tk1V1GroupSquareFacts facts;
        // The first number says whether imaginary obstacles may be passed. It opens an imaginary
        // fake wall but does not help against an open pit. A result of 0 with no flag set means
        // that the facts were invalid, which callers can thus tell from a blocked square.
        int allow, possible, blocked, door, party, group;
    } cases[] = {
        {"free", {.valid = 1, .on_map = 1}, 0, 1, 0, 0, 0, 0},
        {"invalid facts", {.valid = 0, .on_map = 1}, 0, 0, 0, 0, 0, 0},
        {"off the map", {.valid = 1}, 0, 0, 1, 0, 0, 0},
        {"open pit", {.valid = 1, .on_map = 1, .open_pit = 1}, 1, 0, 1, 0, 0, 0},
        {"imaginary fake wall, allowed",
         {.valid = 1, .on_map = 1, .fake_wall = 1, .imaginary_fake_wall = 1}, 1, 1, 0, 0, 0, 0},
        {"imaginary fake wall, not allowed",
         {.valid = 1, .on_map = 1, .fake_wall = 1, .imaginary_fake_wall = 1}, 0, 0, 1, 0, 0, 0},
        {"party", {.valid = 1, .on_map = 1, .party = 1}, 0, 0, 0, 0, 1, 0},
        {"closed door and group", {.valid = 1, .on_map = 1, .closed_door = 1, .group = 1}, 0, 0, 0,
         1, 0, 1},
        {"fluxcage, not an archenemy", {.valid = 1, .on_map = 1, .fluxcage = 1}, 0, 1, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Tk1V1GroupBehaviorContext c = open_ground();
        c.near_squares[2] = k.facts;
        // Preset to -1, so each case also proves that all four flags are written, even when the
        // facts are invalid.
        int32_t blocked = -1, door = -1, party = -1, group = -1;
        EXPECT_EQ(F0811_TK1_GROUP_IsMovementPossible_Compat(&c, 2, k.allow, &blocked, &door,
                                                            &party, &group),
                  k.possible);
        EXPECT_EQ(blocked, k.blocked);
        EXPECT_EQ(door, k.door);
        EXPECT_EQ(party, k.party);
        EXPECT_EQ(group, k.group);
    }
}

TEST(Tk1GroupBehaviour, FacingAndTheHalfSquarePartner) {
    Tk1V1ActiveGroupView v{};
    v.directions = 0x00;  // all north
    EXPECT_EQ(F0817_TK1_GROUP_SetGroupDirection_Compat(&v, 2, 0, 0, 1), 0);  // opposite: refused
    EXPECT_EQ(F0817_TK1_GROUP_SetGroupDirection_Compat(&v, 1, 0, 1, 1), 1);
    // Directions takes two bits for each creature, with creature 0 lowest. 0x05 is binary 01 01,
    // east for creatures 0 and 1.
    EXPECT_EQ(v.directions, 0x05);  // creature 0 and its partner face east
    uint32_t g = 0;
    // Opposite with a generator: a side, 1 or 3.
    v.directions = 0;
    EXPECT_EQ(F0817b_TK1_GROUP_SetCreatureDirectionWithRng_Compat(&v, 2, 0, 0, 0, &g), 1);
    // Both side directions, 1 and 3, have the lowest bit set, so this one bit proves that the
    // creature did not turn right round in one go.
    EXPECT_EQ(v.directions & 1, 1);
    // The whole group: creature 0 always turns.
    v.directions = 0;
    g = 77;
    EXPECT_EQ(F0817a_TK1_GROUP_SetGroupDirectionsWithRng_Compat(&v, 1, 0, 3, &g), 1);
    EXPECT_EQ(v.directions & 3, 1);
}

TEST(Tk1GroupBehaviour, RemovingEveryActiveGroup) {
    Tk1ThingGroup groups[3]{};
    groups[1].behaviour = 6;
    groups[2].behaviour = 2;
    // An index of -1 marks a free record. The low two bits of 0xE6 are 10, which is why the group
    // is given direction 2.
    Tk1V1ActiveGroupRecord records[4] = {{1, 0xE6, 0x1B}, {-1, 0, 0}, {2, 3, 255}, {-1, 0, 0}};
    // Two records are in use, so a count of 3 contradicts the table and the call returns 0.
    int32_t count = 3;
    EXPECT_EQ(F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(records, 4, &count, groups, 3), 0);
    count = 2;
    EXPECT_EQ(F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(records, 4, &count, groups, 3), 2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(groups[1].cells, 0x1B);
    EXPECT_EQ(groups[1].direction, 2);
    // Behaviour 6, attacking, goes back to 0, while the 2 of the other group is kept.
    EXPECT_EQ(groups[1].behaviour, 0);
    EXPECT_EQ(groups[2].behaviour, 2);
    EXPECT_EQ(records[0].group_index, -1);
    // Three groups have the indices 0 to 2, so 3 is the first one refused.
    records[0].group_index = 3;  // beyond the group count
    count = 1;
    EXPECT_EQ(F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(records, 4, &count, groups, 3), 0);
}

TEST(Tk1GroupBehaviour, SmallRules) {
    Tk1V1GroupAddEventPlan plan;
    // The earlier of the two delays is used and the difference is kept as the remainder, 10 - 4 =
    // 6 in both calls. When the second delay comes first, the event becomes the aspect update, 37
    // - 5 = 32, and split is set.
    F0208_TK1_GROUP_BuildAddEventPlan_Compat(37, 10, 4, &plan);
    EXPECT_EQ(plan.event_type, 32);
    EXPECT_EQ(plan.first_delay, 4);
    EXPECT_EQ(plan.remainder, 6);
    EXPECT_EQ(plan.split, 1);
    F0208_TK1_GROUP_BuildAddEventPlan_Compat(37, 4, 10, &plan);
    EXPECT_EQ(plan.event_type, 37);
    EXPECT_EQ(plan.first_delay, 4);
    EXPECT_EQ(plan.remainder, 6);
    EXPECT_EQ(plan.split, 0);

    // For a group the property bit 0x20 decides. An explosion floats whatever its properties are,
    // and a weapon does not even with the bit set.
    EXPECT_EQ(F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_GROUP, 0x20), 1);
    EXPECT_EQ(F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_GROUP, 0x40), 0);
    EXPECT_EQ(F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_EXPLOSION, 0), 1);
    EXPECT_EQ(F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_WEAPON, 0x20), 0);

    Tk1V1GroupBehaviorContext c = open_ground();
    // The value 15 in bits 4 to 7 makes a creature fearless. The check ends before a number is
    // drawn, so the generator must keep its value or later draws would shift.
    c.creature.properties = 15u << 4;
    uint32_t g = 4;
    int32_t frightened = -1, delay = -1;
    F0821_TK1_GROUP_ShouldFrighten_Compat(&c, -100, &g, &frightened, &delay);
    EXPECT_EQ(frightened, 0);
    EXPECT_EQ(g, 4u);  // no draw
    c.creature.properties = 0;
    F0821_TK1_GROUP_ShouldFrighten_Compat(&c, 0, &g, &frightened, &delay);
    EXPECT_EQ(frightened, 1);
    EXPECT_GE(delay, 20);
    EXPECT_LT(delay, 120);
}

TEST(Tk1GroupBehaviour, CreatureProjectile) {
    Tk1V1GroupBehaviorContext c = open_ground();
    c.creature.ranges = 4u << 12;
    c.creature.attack = 200;
    c.creature.dexterity = 44;
    c.creature_type = 1;
    Tk1V1ActiveGroupView v = view_of(c);
    v.cells = 0;  // creature 0 in cell 0
    // The energy depends on the draw, so a range is checked instead of one value.
    uint32_t g = 3;
    Tk1V1CreatureProjectileAttack a;
    ASSERT_EQ(F0823_TK1_GROUP_ResolveProjectileAttack_Compat(&c, &v, 0, &g, &a), 1);
    EXPECT_EQ(a.launched, 1);
    EXPECT_EQ(a.subtype_code, 0xFF81);
    EXPECT_EQ(a.flag_word, 0);
    // The projectile takes its attack from the creature's dexterity, 44, and not from its own
    // attack of 200.
    EXPECT_EQ(a.attack, 44);
    EXPECT_EQ(a.launch_cell, 0);  // ((0 - 0 + 1) >> 1) & 1 = 0
    EXPECT_GE(a.kinetic_energy, 51);
    EXPECT_LE(a.kinetic_energy, 255);
    // The range is still 4, so here the type alone prevents the shot. The call returns 1
    // nevertheless, so callers must read launched. Further down an attack range of 1 prevents it
    // for another type.
    c.creature_type = 25;
    EXPECT_EQ(F0823_TK1_GROUP_ResolveProjectileAttack_Compat(&c, &v, 0, &g, &a), 1);
    EXPECT_EQ(a.launched, 0);
    EXPECT_EQ(a.subtype_code, -1);
    c.creature_type = 9;
    c.creature.ranges = 1u << 12;
    F0823_TK1_GROUP_ResolveProjectileAttack_Compat(&c, &v, 0, &g, &a);
    EXPECT_EQ(a.launched, 0);
}

// The aspect updates 32-36: a calm group that sees the party attacks when it
// is near, starts approaching when it wanders, and otherwise passes the
// update on to its behaviour update.
TEST(Tk1GroupBehaviour, AspectUpdatesHandOnToTheBehaviour) {
    struct Case {
        const char *what;
        int type, state, distance, visible;
        int outcome, new_state, next_type, next_delay;
        bool targets_party;
    };
    const Case cases[] = {
        {"near and calm: attacks", 32, 0, 1, 1, TK1_GROUP_OUTCOME_ATTACK, 6, 0, 0, true},
        {"seen while wandering: approaches", 33, 0, 3, 3, TK1_GROUP_OUTCOME_NONE, 7, 37, 7, true},
        {"seen while attacking: passes on", 34, 6, 1, 1, TK1_GROUP_OUTCOME_NONE, 6, 39, 6, true},
        {"not seen: passes on", 35, 0, 3, 0, TK1_GROUP_OUTCOME_NONE, 0, 40, 6, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Tk1V1GroupBehaviorContext c = open_ground();
        c.party_y = c.group_y - k.distance;
        c.distance = k.distance;
        c.visible_distance = k.visible;
        c.behaviour_state = k.state;
        c.reaction_event_type = k.type;
        c.reaction_ticks = 6;
        Tk1V1ActiveGroupView v = view_of(c);
        const Tk1V1GroupReactionPlan p = dispatch(c, v, 9);
        EXPECT_EQ(p.outcome, k.outcome);
        EXPECT_EQ(p.new_state, k.new_state);
        EXPECT_EQ(p.next_event_type, k.next_type);
        EXPECT_EQ(p.next_event_delay, k.next_delay);
        // Seeing the party writes its square into the view as the new target. Unseen, the target
        // stays on the group's own square.
        EXPECT_EQ(v.target_y, k.targets_party ? c.party_y : c.group_y);
    }
}

// The behaviour updates of single creatures (38-41).
TEST(Tk1GroupBehaviour, CreatureUpdates) {
    Tk1V1GroupBehaviorContext c = open_ground();
    c.party_y = 4;
    c.distance = c.visible_distance = 1;

    // A creature still in its attack waits out its attack ticks (5).
    c.reaction_event_type = 38;
    Tk1V1ActiveGroupView v = view_of(c);
    // Bit 0x80 of a creature's aspect marks an attack in progress. The delay is 5 attack ticks
    // with a draw that shifts it by -1 to 2, hence 4 to 7, and the group keeps its event type
    // meanwhile.
    v.aspects[0] = 0x80;
    std::vector<int> delays;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        Tk1V1ActiveGroupView w = v;
        const Tk1V1GroupReactionPlan p = dispatch(c, w, seed);
        ASSERT_EQ(p.outcome, TK1_GROUP_OUTCOME_NONE);
        ASSERT_EQ(p.next_event_type, 38);
        delays.push_back(p.next_event_delay);
    }
    EXPECT_EQ(*std::min_element(delays.begin(), delays.end()), 4);
    EXPECT_EQ(*std::max_element(delays.begin(), delays.end()), 7);

    // A creature past the group's last one hands back to the group.
    c.reaction_event_type = 41;
    v = view_of(c);
    Tk1V1GroupReactionPlan p = dispatch(c, v, 1);
    EXPECT_EQ(p.next_event_type, 37);
    EXPECT_EQ(p.next_event_delay, 1);

    // Out of sight: the whole group approaches.
    c.reaction_event_type = 39;
    c.highest_creature = 1;
    c.visible_distance = 0;
    v = view_of(c);
    p = dispatch(c, v, 1);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_APPROACH);
    EXPECT_EQ(p.all_creatures, 1);
    EXPECT_EQ(p.next_event_type, 37);
    EXPECT_EQ(p.next_event_delay, 1);

    // In reach and in line: the creature strikes and comes back after its
    // animation ticks (3) and a draw of 0 or 1; no projectile at range 1.
    c.visible_distance = 1;
    c.highest_creature = 0;
    c.reaction_event_type = 38;
    std::set<int> strike_delays;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        v = view_of(c);
        p = dispatch(c, v, seed);
        ASSERT_EQ(p.outcome, TK1_GROUP_OUTCOME_ATTACK) << seed;
        EXPECT_EQ(p.new_state, TK1_GROUP_STATE_ATTACK);
        EXPECT_EQ(p.projectile_launched, 0);
        EXPECT_EQ(p.next_event_type, 38);
        EXPECT_EQ(v.target_y, 4);
        strike_delays.insert(p.next_event_delay);
    }
    // Both values must turn up, which proves the draw as well as the base of 3, the lowest digit
    // of 0x0223.
    EXPECT_EQ(strike_delays, (std::set<int>{3, 4}));

    // Standing in a back cell, a lone melee creature first steps into a cell
    // facing the party (cell 2 facing north: cell 1) or to the centre.
    std::set<int> cells;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        v = view_of(c);
        v.cells = 2;  // creature 0 in cell 2
        p = dispatch(c, v, seed);
        ASSERT_EQ(p.outcome, TK1_GROUP_OUTCOME_SHIFT_CELL) << seed;
        EXPECT_EQ(p.cells_changed, 1);
        EXPECT_EQ(p.new_state, TK1_GROUP_STATE_ATTACK);
        EXPECT_EQ(p.next_event_type, 38);
        EXPECT_TRUE(p.next_event_delay == 5 || p.next_event_delay == 6) << p.next_event_delay;
        // The view has one creature, so its packed cells equal the cell it moved to. The centre is
        // written as 255 for the whole group.
        EXPECT_EQ(p.new_cells, p.moved_creature_cell == 255 ? 255 : 1);
        cells.insert(p.moved_creature_cell);
    }
    EXPECT_EQ(cells, (std::set<int>{1, 255}));
    // Already in a front cell it strikes at once.
    v = view_of(c);
    v.cells = 1;
    EXPECT_EQ(dispatch(c, v, 3).outcome, TK1_GROUP_OUTCOME_ATTACK);

    // The thief steals instead of striking; when it flees the group's flee
    // delay is its steal's and the group takes the next update.
    c.creature_type = 2;
    int fled = 0, stayed = 0;
    for (uint32_t seed = 1; seed < 80; ++seed) {
        v = view_of(c);
        p = dispatch(c, v, seed);
        ASSERT_EQ(p.outcome, TK1_GROUP_OUTCOME_STEAL) << seed;
        if (p.new_state == TK1_GROUP_STATE_FLEE) {
            ++fled;
            // The delay has to reach the view, because later updates count the flight down from
            // there. The next event is type 37, since flight concerns the group and not one
            // creature.
            EXPECT_EQ(v.flee_delay, p.steal.flee_delay);
            EXPECT_EQ(p.next_event_type, 37);
            EXPECT_EQ(p.next_event_delay, p.steal.flee_delay);
        } else {
            ++stayed;
            EXPECT_EQ(p.new_state, TK1_GROUP_STATE_ATTACK);
            EXPECT_EQ(p.next_event_type, 38);
        }
    }
    // Both outcomes have to occur, or one branch above would pass without having been checked.
    EXPECT_GT(fled, 0);
    EXPECT_GT(stayed, 0);
}

// The reactions other rules request (29-31), the approach that reaches its
// target, and the types the dispatcher knows no rule for.
TEST(Tk1GroupBehaviour, RequestedReactionsAndOddTypes) {
    Tk1V1GroupBehaviorContext c = open_ground();
    Tk1V1ActiveGroupView v = view_of(c);

    c.reaction_event_type = 31;
    Tk1V1GroupReactionPlan p = dispatch(c, v, 1);
    // A requested attack does not ask for sight or range: the party is three squares away here and
    // not seen. The next event type is 0, so the plan asks for no follow-up.
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_ATTACK);
    EXPECT_EQ(p.attack_start, 1);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_ATTACK);
    EXPECT_EQ(p.next_event_type, 0);
    EXPECT_EQ(v.target_y, c.party_y);
    c.behaviour_state = TK1_GROUP_STATE_FLEE;  // not calm: no attack
    EXPECT_EQ(dispatch(c, v, 1).outcome, TK1_GROUP_OUTCOME_NONE);

    // 30 turns an unseeing calm group, or steps it aside as 29 does.
    c.reaction_event_type = 30;
    EXPECT_EQ(dispatch(c, v, 1).outcome, TK1_GROUP_OUTCOME_NONE);  // still fleeing
    c.behaviour_state = TK1_GROUP_STATE_WANDER;
    int turns = 0, steps = 0;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        Tk1V1ActiveGroupView w = view_of(c);
        p = dispatch(c, w, seed);
        if (p.outcome == TK1_GROUP_OUTCOME_TURN) {
            ++turns;
            EXPECT_EQ(p.facing, 1);
        } else {
            ASSERT_EQ(p.outcome, TK1_GROUP_OUTCOME_MOVE) << seed;
            ++steps;
        }
        EXPECT_EQ(p.next_event_type, 0);
    }
    EXPECT_GT(turns, steps);  // three draws in four turn
    EXPECT_GT(steps, 0);

    // 29 steps aside at once; an attacking group then approaches.
    c.reaction_event_type = 29;
    // An attacking group that has stepped aside may have lost its reach, so it changes to
    // approaching. With all four sides walled nothing moves, and the state must stay as it was.
    c.behaviour_state = TK1_GROUP_STATE_ATTACK;
    p = dispatch(c, v, 4);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_MOVE);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_APPROACH);
    EXPECT_EQ(p.all_creatures, 1);
    for (Tk1V1GroupSquareFacts &f : c.near_squares) f.wall = 1;
    p = dispatch(c, v, 4);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_NONE);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_ATTACK);

    // An approaching group that reaches where it last saw the party, out of
    // sight, goes back to wandering.
    c = open_ground();
    c.behaviour_state = TK1_GROUP_STATE_APPROACH;
    c.reaction_event_type = 37;
    v = view_of(c);  // the target is the group's own square
    p = dispatch(c, v, 2);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_WANDER);
    // Having arrived counts as a fresh start: the plan asks for a reset and a new facing along
    // with the change of state.
    EXPECT_EQ(p.reset, 1);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.next_event_type, 37);
    // Still on its way it steps towards the target (east here).
    v.target_x = 8;
    p = dispatch(c, v, 2);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_MOVE);
    EXPECT_EQ(p.move_direction, 1);
    EXPECT_EQ(p.new_state, TK1_GROUP_STATE_APPROACH);

    // A state without a rule and types past 41 wait the movement ticks.
    c.behaviour_state = 4;
    p = dispatch(c, v, 2);
    EXPECT_EQ(p.next_event_type, 37);
    EXPECT_EQ(p.next_event_delay, 10);
    c.behaviour_state = TK1_GROUP_STATE_WANDER;
    c.reaction_event_type = 42;
    p = dispatch(c, v, 2);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_NONE);
    EXPECT_EQ(p.next_event_type, 37);
    EXPECT_EQ(p.next_event_delay, 10);
}

TEST(Tk1GroupBehaviour, RequestedReactionsAndPlanRecords) {
    Tk1V1GroupBehaviorContext c = open_ground();
    // Negative types are requests to schedule a reaction, not to carry it out. Adding 32 gives the
    // event type: -1 becomes 31 and -3 becomes 29.
    c.reaction_event_type = -1;
    Tk1V1ActiveGroupView v = view_of(c);
    Tk1V1GroupReactionPlan p = dispatch(c, v, 1);
    EXPECT_EQ(p.next_event_type, 31);
    EXPECT_EQ(p.next_event_delay, 1);
    c.reaction_event_type = -3;
    c.ticks_since_last_move = 1;
    p = dispatch(c, v, 1);
    EXPECT_EQ(p.next_event_type, 29);
    // The group moved 1 tick ago, so stepping aside has to wait. With 10 movement ticks that is
    // (12 >> 2) - 1 = 2.
    EXPECT_EQ(p.next_event_delay, 2);  // ((10 + 2) >> 2) - 1
    // A frozen party holds every non-archenemy.
    c.party_freeze_ticks = 3;
    c.reaction_event_type = 37;
    p = dispatch(c, v, 1);
    EXPECT_EQ(p.outcome, TK1_GROUP_OUTCOME_FROZEN);
    EXPECT_EQ(p.next_event_type, 37);
    // The same event comes back 4 ticks later, so the group's update is postponed and not lost.
    EXPECT_EQ(p.next_event_delay, 4);

    const int32_t words[4] = {2, 3, 4, 1}, follow[2] = {7, 9};
    Tk1CreatureAiState ai{};
    // The frozen plan moves no creature, so these cells must come through the apply step
    // unchanged.
    ai.words[TK1_AI_WORD_CELLS] = 0x1B;
    Tk1V1GroupReactionApply applied;
    ASSERT_EQ(F0810b_TK1_GROUP_PlanReactionApply_Compat(&p, words, 1, 2, 3, 0, &ai, 100, follow,
                                                        &applied),
              1);
    EXPECT_EQ(applied.state_word, 1);
    EXPECT_EQ(applied.cells, 0x1B);
    EXPECT_EQ(applied.follow_up, 1);
    // The plan's delay is relative and the applied tick absolute: 100 + 4 = 104. The schedule
    // helper must reach the same tick from the same plan.
    EXPECT_EQ(applied.follow_tick, 104u);
    EXPECT_EQ(applied.follow_type, 37);
    Tk1V1GroupReactionSchedule s;
    ASSERT_EQ(F0810c_TK1_GROUP_PlanReactionSchedule_Compat(&p, 100, 1, 2, 3, follow, &s), 1);
    EXPECT_EQ(s.scheduled, 1);
    EXPECT_EQ(s.tick, 104u);
    // A delay of 0 means no follow-up, even though the plan still names event type 37.
    p.next_event_delay = 0;
    F0810c_TK1_GROUP_PlanReactionSchedule_Compat(&p, 100, 1, 2, 3, follow, &s);
    EXPECT_EQ(s.scheduled, 0);
}

}  // namespace

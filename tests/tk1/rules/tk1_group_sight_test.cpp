#include "tk1/rules/tk1_group_sight.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/world/tk1_random.h"

namespace {

// A square test over a set of blocked squares, recording every square asked.
struct Grid {
    std::set<std::pair<int, int>> blocked;
    std::set<std::pair<int, int>> asked;
};

int grid_test(void *user, int32_t x, int32_t y) {
    Grid *g = static_cast<Grid *>(user);
    g->asked.insert({x, y});
    return g->blocked.count({x, y}) ? 1 : 0;
}

int32_t los(Grid &g, int sx, int sy, int dx, int dy) {
    return F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(sx, sy, dx, dy, grid_test, &g);
}

int random_on(uint32_t *state, int n) { return F0732_COMBAT_RngRandom_Compat(state, n); }

// A group at (5, 5) on map 0 looking at a party at (px, py).
Tk1V1GroupBehaviorContext context(Grid *grid, int px, int py) {
    Tk1V1GroupBehaviorContext c{};
    c.group_x = 5;
    c.group_y = 5;
    c.party_x = px;
    c.party_y = py;
    c.distance = F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(5, 5, px, py);
    c.sight_test = grid_test;
    c.sight_user_data = grid;
    c.smell_test = grid_test;
    c.smell_user_data = grid;
    c.creature.ranges = 0x0003;  // sight 3
    c.champion_count = 1;
    return c;
}

}  // namespace

TEST(Tk1GroupSight, DistanceAndViewCone) {
    EXPECT_EQ(F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(1, 7, 4, 3), 7);
    struct Case {
        int direction, dx, dy, visible;
    };
    // Offsets of the destination from a source at (10, 10).
    const Case cases[] = {
        {0, 0, -3, 1}, {0, 2, -2, 1}, {0, 3, -2, 1}, {0, 4, -2, 0}, {0, 0, 1, 0}, {0, 1, 0, 1},
        {0, 2, 0, 0},  {0, 0, 0, 1},  {1, 3, 1, 1},  {1, -1, 0, 0}, {2, 0, 2, 1}, {2, 0, -1, 0},
        {3, -2, 3, 1}, {3, 1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(c.direction, 10, 10, 10 + c.dx, 10 + c.dy),
                  c.visible)
            << c.direction << " " << c.dx << " " << c.dy;
}

TEST(Tk1GroupSight, DirectionsTowardsASquareWithTheirDraws) {
    // From (5, 5) to (5, 2): north, and east or west by one draw.
    std::set<int> secondaries;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        uint32_t state = seed, expected_state = seed;
        const int draw = random_on(&expected_state, 65536);
        int32_t primary = -1, secondary = -1;
        ASSERT_EQ(F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 5, 2, &state, &primary,
                                                                                           &secondary),
                  1);
        EXPECT_EQ(primary, 0);
        EXPECT_EQ(secondary, (draw & 2) + 1);
        EXPECT_EQ(state, expected_state);
        secondaries.insert(secondary);
    }
    EXPECT_EQ(secondaries, (std::set<int>{1, 3}));

    // Same row: west or east, north or south as the second.
    int32_t primary, secondary;
    ASSERT_EQ(F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 2, 5, nullptr, &primary,
                                                                                       &secondary),
              1);
    EXPECT_EQ(primary, 3);
    EXPECT_EQ(secondary, 0);  // no generator: the draw is 0

    // Two north and one west: north or west at random, the other one
    // second (never east, which led groups away from the party).
    std::set<std::pair<int, int>> pairs;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        uint32_t state = seed, expected_state = seed;
        const int draw = random_on(&expected_state, 2);
        ASSERT_EQ(F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 4, 3, &state, &primary,
                                                                                           &secondary),
                  1);
        EXPECT_EQ(primary, draw == 0 ? 0 : 3);
        EXPECT_EQ(secondary, draw == 0 ? 3 : 0);
        EXPECT_EQ(state, expected_state);
        pairs.insert({primary, secondary});
    }
    EXPECT_EQ(pairs.size(), 2u);

    // Three east and one north: east, then north or south.
    std::set<int> sides;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        uint32_t state = seed;
        ASSERT_EQ(F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 8, 4, &state, &primary,
                                                                                           &secondary),
                  1);
        EXPECT_EQ(primary, 1);
        sides.insert(secondary);
    }
    EXPECT_EQ(sides, (std::set<int>{0, 2}));
    EXPECT_EQ(F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 8, 4, nullptr, nullptr,
                                                                                       &secondary),
              0);
}

TEST(Tk1GroupSight, OrderedCellsToAttack) {
    // An attacker north of the target: rows 0 and 1 of the shared table by
    // the attacker's cell.
    const int rows[4] = {0, 1, 1, 0};
    for (int cell = 0; cell < 4; ++cell) {
        uint8_t cells[4] = {9, 9, 9, 9};
        uint32_t state = 7;
        ASSERT_EQ(F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, 5, 5, 5, 4, cell, &state), 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cells[i], kOrderedCellsToAttack[rows[cell]][i]) << cell;
    }
    // An attacker west of the target: direction 3, odd, rows 6 and 7.
    uint8_t cells[4];
    ASSERT_EQ(F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, 5, 5, 4, 5, 2, nullptr), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells[i], kOrderedCellsToAttack[7][i]);
}

TEST(Tk1GroupSight, LineOfSight) {
    Grid g;
    EXPECT_EQ(los(g, 5, 5, 5, 2), 3);
    EXPECT_EQ(F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(5, 5, 5, 6, nullptr, nullptr), 1);
    EXPECT_EQ(F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(5, 5, 5, 5, nullptr, nullptr), 1);
    EXPECT_EQ(F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(5, 5, 5, 7, nullptr, nullptr), 0);

    // Neither end is tested.
    g.blocked = {{5, 5}, {5, 2}};
    EXPECT_EQ(los(g, 5, 5, 5, 2), 3);
    g.blocked = {{5, 3}};
    EXPECT_EQ(los(g, 5, 5, 5, 2), 0);

    // Across a diagonal: one blocked side stays open, both close it, and so
    // does the diagonal square itself.
    struct Case {
        std::set<std::pair<int, int>> blocked;
        int32_t distance;
    };
    const Case diagonal[] = {
        {{}, 4}, {{{6, 7}}, 4}, {{{7, 6}}, 4}, {{{6, 7}, {7, 6}}, 0}, {{{6, 6}}, 0},
        {{{5, 6}, {6, 5}}, 0}, {{{5, 6}}, 4},
    };
    for (const Case &c : diagonal) {
        Grid d;
        d.blocked = c.blocked;
        EXPECT_EQ(los(d, 5, 5, 7, 7), c.distance) << c.blocked.size();
        EXPECT_EQ(d.asked.count({5, 5}) + d.asked.count({7, 7}), 0u);
    }

    // A knight's step: on a slope tie the other square is tried.
    const Case knight[] = {
        {{}, 3}, {{{6, 6}}, 3}, {{{5, 7}}, 3}, {{{6, 6}, {5, 7}}, 0}, {{{6, 6}, {5, 6}}, 0},
    };
    for (const Case &c : knight) {
        Grid d;
        d.blocked = c.blocked;
        EXPECT_EQ(los(d, 5, 5, 6, 7), c.distance) << c.blocked.size();
    }
    Grid open;
    ASSERT_EQ(los(open, 5, 5, 6, 7), 3);
    EXPECT_EQ(open.asked, (std::set<std::pair<int, int>>{{6, 6}, {5, 6}}));  // the y step first

    // A long shallow line: blocked off the line does not matter.
    Grid shallow;
    shallow.blocked = {{2, 6}, {3, 4}};
    EXPECT_EQ(los(shallow, 0, 5, 6, 5), 6);
    shallow.blocked = {{3, 5}};
    EXPECT_EQ(los(shallow, 0, 5, 6, 6), 0);
}

TEST(Tk1GroupSight, SquareTests) {
    struct Case {
        Tk1V1GroupSquareDescription square;
        int sight, smell;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 1, 1},  {{1, 0, 0, 0, 0}, 0, 0},  {{6, 0, 0, 0, 0}, 1, 1},
        {{6, 0, 0, 1, 0}, 0, 0},  {{6, 0, 0, 0, 1}, 1, 0},  {{4, 3, 0, 0, 0}, 1, 0},
        {{4, 4, 0, 0, 0}, 1, 0},  {{4, 4, 1, 0, 0}, 0, 0},  {{4, 2, 0, 0, 0}, 0, 0},
        {{2, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(&c.square), c.sight) << c.square.element;
        EXPECT_EQ(F0817e_TK1_GROUP_IsSmellPartyBlocked_Compat(&c.square), c.smell) << c.square.element;
    }
    EXPECT_EQ(F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(nullptr), 1);
    EXPECT_EQ(F0817e_TK1_GROUP_IsSmellPartyBlocked_Compat(nullptr), 1);
}

TEST(Tk1GroupSight, SightOfTheParty) {
    Grid g;
    // In front of a creature facing north, within range.
    Tk1V1GroupBehaviorContext c = context(&g, 5, 3);
    int32_t distance = -1;
    uint32_t state = 11;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x00, 0, &state, &distance), 1);
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(state, 11u);  // in range: no draw

    // Facing south it is behind; seeing all around (attribute 0x04) helps.
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x02, 0, &state, &distance), 0);
    EXPECT_EQ(distance, 0);
    c.creature.attributes = 0x04;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x02, 0, &state, &distance), 1);
    c.creature.attributes = 0;

    // Any creature (-1): one of the two faces north.
    c.highest_creature = 1;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x02, -1, &state, &distance), 1);
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x0A, -1, &state, &distance), 0);
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0x00, 2, &state, &distance), 0);
    c.highest_creature = 0;

    // A wall between them; another map.
    g.blocked = {{5, 4}};
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &state, &distance), 0);
    g.blocked.clear();
    c.party_map = 1;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &state, &distance), 0);
    int32_t plain = -1;
    c.visible_distance = 2;
    EXPECT_EQ(F0818_TK1_GROUP_GetDistanceToVisibleParty_Compat(&c, &plain), 1);
    EXPECT_EQ(plain, 0);
    c.party_map = 0;
    EXPECT_EQ(F0818_TK1_GROUP_GetDistanceToVisibleParty_Compat(&c, &plain), 1);
    EXPECT_EQ(plain, 2);

    // Darkness shortens the sight (3 - 4/2 = 1 at distance 2) unless the
    // creature sees in the dark; then one draw decides.
    c.darkness = 4;
    uint32_t dark = 5, expected = 5;
    const bool seen = 1 + random_on(&expected, 8) - 3 >= 2;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &dark, &distance), seen ? 1 : 0);
    EXPECT_EQ(dark, expected);
    c.creature.attributes = 0x1000;
    dark = 5;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &dark, &distance), 1);
    EXPECT_EQ(dark, 5u);
}

TEST(Tk1GroupSight, AnInvisiblePartyNextToTheGroupMayStillBeSeen) {
    Grid g;
    Tk1V1GroupBehaviorContext c = context(&g, 5, 4);
    c.party_invisibility = 1;
    c.creature.ranges = 0x0FF3;  // second and third ranges 15
    int seen_count = 0;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        uint32_t state = seed, expected = seed;
        int32_t sight = -10;
        sight += random_on(&expected, 16);
        sight += random_on(&expected, 16);
        if (random_on(&expected, 8) == 0) sight += 5 + random_on(&expected, 1);
        const bool seen = sight + random_on(&expected, 8) - 3 >= 1;
        int32_t distance = -1;
        EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &state, &distance),
                  seen ? 1 : 0)
            << seed;
        EXPECT_EQ(distance, seen ? 1 : 0);
        EXPECT_EQ(state, expected) << seed;
        seen_count += seen;
    }
    EXPECT_GT(seen_count, 0);
    EXPECT_LT(seen_count, 199);

    // Seeing the invisible (0x800) needs no luck at distance 1.
    c.creature.attributes = 0x800;
    uint32_t state = 3;
    int32_t distance;
    EXPECT_EQ(F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, 0, 0, &state, &distance), 1);
    EXPECT_EQ(state, 3u);
}

TEST(Tk1GroupSight, SmellOfThePartyAndOfItsScent) {
    Grid g;
    Tk1V1GroupBehaviorContext c = context(&g, 5, 2);
    c.primary_direction = 0;
    c.secondary_direction = 1;
    c.creature.ranges = 0x0500;  // smell 5: (5 + 1) >> 1 = 3 squares
    Tk1V1SmellPlan plan;
    ASSERT_EQ(F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(&c, 3, nullptr, nullptr, &plan), 1);
    EXPECT_EQ(plan.ordinal, 1);
    EXPECT_EQ(plan.smelled, 1);
    EXPECT_EQ(plan.secondary, 1);
    int32_t ordinal = -1;
    EXPECT_EQ(F0819_TK1_GROUP_GetSmelledPartyDirOrdinal_Compat(&c, &ordinal), 1);
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(F0819a_TK1_GROUP_GetSmelledPartyDirOrdinalFromRoute_Compat(&c, 0, &ordinal), 1);
    EXPECT_EQ(ordinal, 0);

    // A blocked route falls back to the scent; a weak scent is lost on the draw.
    const Tk1V1ScentHint scent{1, 25, 8, 5};
    uint32_t state = 9, expected = 9;
    const bool follows = 30 - 10 < 25 + random_on(&expected, 4);
    ASSERT_TRUE(follows);  // 20 < 25 + draw always
    int32_t primary, secondary;
    F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(5, 5, 8, 5, &expected, &primary,
                                                                             &secondary);
    ASSERT_EQ(F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(&c, 0, &scent, &state, &plan), 1);
    EXPECT_EQ(plan.scent, 1);
    EXPECT_EQ(plan.smelled, 0);
    EXPECT_EQ(plan.ordinal, 2);  // east
    EXPECT_EQ(plan.secondary, secondary);
    EXPECT_EQ(state, expected);
    const Tk1V1ScentHint faint{1, 17, 8, 5};
    state = 9;
    ASSERT_EQ(F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(&c, 0, &faint, &state, &plan), 1);
    EXPECT_EQ(plan.ordinal, 0);  // 20 >= 17 + draw (at most 3)

    // The route form takes its route through the smell test.
    g.blocked = {{5, 3}};
    ASSERT_EQ(F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(&c, nullptr, nullptr, &plan), 1);
    EXPECT_EQ(plan.ordinal, 0);
    g.blocked.clear();
    ASSERT_EQ(F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(&c, nullptr, nullptr, &plan), 1);
    EXPECT_EQ(plan.ordinal, 1);
    c.party_map = 2;
    EXPECT_EQ(F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(&c, nullptr, nullptr, &plan), 0);
    EXPECT_EQ(plan.ordinal, 0);

    // No smell at all.
    c.party_map = 0;
    c.creature.ranges = 0;
    ASSERT_EQ(F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(&c, 3, &scent, nullptr, &plan), 1);
    EXPECT_EQ(plan.ordinal, 0);
    EXPECT_EQ(plan.valid, 1);
}

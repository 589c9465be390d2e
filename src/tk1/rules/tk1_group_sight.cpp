/*
 * Works out whether a group notices the party by sight or smell, and which directions lead to it.
 * Sight passes through three gates: a facing cone, a range check with some luck, and a walk over
 * the squares between them using the caller's blocking test. Smell needs a short distance and an
 * open route, and otherwise falls back on a scent hint. Random draws go through the caller's
 * generator, so their number and order are part of the result and must not change casually.
 */
#include "tk1/rules/tk1_group_sight.h"

#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_random.h"

namespace {

enum : uint32_t {
    kAttrSeesAllAround = 0x0004,
    kAttrSeesInvisible = 0x0800,
    kAttrNightVision = 0x1000,
};

// The ranges word holds three 4-bit fields, lowest first. A value of 0x0A53 gives sight 3, second
// range 5 and smell 10.
int32_t sight_range(const Tk1CreatureInfo &c) { return (int32_t)(c.ranges & 15); }
int32_t second_range(const Tk1CreatureInfo &c) { return (int32_t)((c.ranges >> 4) & 15); }
int32_t smell_range(const Tk1CreatureInfo &c) { return (int32_t)((c.ranges >> 8) & 15); }

int random_draw(uint32_t *generator, int n) { return F0732_COMBAT_RngRandom_Compat(generator, n); }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// The line's slope as the title measures it: the minor difference x 64 over
// the major one, 128 when the major one is 0.
int64_t slope(int64_t minor, int64_t major) { return major == 0 ? 128 : (minor * 64) / major; }

// Calls the test without checking it for null; the route walk rejects a missing test before it
// gets here.
bool blocked(Tk1V1GroupSquareTest test, void *user_data, int64_t x, int64_t y) {
    return test(user_data, (int32_t)x, (int32_t)y) != 0;
}

// Smell reaches half its range, rounded up: a range of 5 reaches 3 squares. The result is the
// direction plus 1, which leaves 0 free to mean nothing smelled.
int32_t smell_ordinal(const Tk1V1GroupBehaviorContext &c) {
    const int32_t r = smell_range(c.creature);
    if (r == 0 || c.distance <= 0 || ((r + 1) >> 1) < c.distance) return 0;
    return c.primary_direction + 1;
}

}  // namespace

int32_t F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(int32_t x1, int32_t y1, int32_t x2,
                                                        int32_t y2) {
    // Steps along x plus steps along y. The differences are taken in 64 bits, so far apart
    // coordinates can't overflow the subtraction.
    return (int32_t)(abs64((int64_t)x1 - x2) + abs64((int64_t)y1 - y2));
}

// Tests a cone that opens from the source in the given direction. Walls play no part here.
int F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(int32_t direction, int32_t source_x,
                                                          int32_t source_y,
                                                          int32_t destination_x,
                                                          int32_t destination_y) {
    int64_t ahead, aside;
    switch (direction & 3) {
    case 0: ahead = (int64_t)source_y - destination_y; aside = (int64_t)destination_x - source_x; break;
    case 1: ahead = (int64_t)destination_x - source_x; aside = (int64_t)destination_y - source_y; break;
    case 2: ahead = (int64_t)destination_y - source_y; aside = (int64_t)destination_x - source_x; break;
    default: ahead = (int64_t)source_x - destination_x; aside = (int64_t)destination_y - source_y; break;
    }
    // The cone is one square wider on each side than a plain diagonal: 1 ahead allows up to 2
    // aside, and 0 ahead allows 1, so side neighbours count as seen. Anything behind fails.
    return ahead + 1 > 0 && ahead + 1 >= abs64(aside) ? 1 : 0;
}

// Chooses a main and a second direction towards the destination. Each path that fills the outputs
// makes exactly one draw, so the generator is called equally often whatever the geometry.
int F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
    int32_t source_x, int32_t source_y, int32_t destination_x, int32_t destination_y,
    uint32_t *generator, int32_t *out_primary, int32_t *out_secondary) {
    if (!out_primary || !out_secondary) return 0;
    // Source and destination on the same square also end here, with 2 as the primary direction.
    if (source_x == destination_x) {
        *out_secondary = (random_draw(generator, 65536) & 2) + 1;  // east or west
        *out_primary = source_y > destination_y ? 0 : 2;
        return 1;
    }
    if (source_y == destination_y) {
        *out_secondary = random_draw(generator, 65536) & 2;  // north or south
        *out_primary = source_x > destination_x ? 3 : 1;
        return 1;
    }
    int32_t g = 0;
    while (g < 4 && !F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(
                        g, source_x, source_y, destination_x, destination_y))
        ++g;
    g &= 3;  // every square off both axes lies in some cone
    // The other cone that may hold the destination as well is the next one,
    // or west beside a north primary (north is tried first, so only there
    // can the cone before it hold the destination). Pairing north with east
    // for a destination in the west cone sent groups away from the party.
    int32_t f = (g + 1) & 3;
    bool both = F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(f, source_x, source_y, destination_x,
                                                                      destination_y) == 1;
    if (!both && g == 0 &&
        F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(3, source_x, source_y, destination_x, destination_y)) {
        f = 3;
        both = true;
    }
    // From (0,0), the square (2,-2) lies in both the north and east cones, so a draw decides which
    // one leads. The square (1,-3) lies only in the north cone, and the second direction is then
    // drawn from east and west.
    if (both) {
        if (random_draw(generator, 2) == 0) {
            *out_primary = g;
            *out_secondary = f;
        } else {
            *out_primary = f;
            *out_secondary = g;
        }
        return 1;
    }
    *out_primary = g;
    *out_secondary = (g + 1 + (random_draw(generator, 65536) & 2)) & 3;
    return 1;
}

// Chooses the order in which the target's cells are attacked, from the side the attacker stands on
// and the given cell.
int F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(uint8_t out_cells[4], int32_t target_x,
                                                   int32_t target_y, int32_t attacker_x,
                                                   int32_t attacker_y, int32_t cell_source,
                                                   uint32_t *generator) {
    if (!out_cells) return 0;
    int32_t primary = 0, secondary = 0;
    // Target and attacker are passed as source and destination, so primary points from the target
    // towards the attacker. The secondary direction is not used.
    F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
        target_x, target_y, attacker_x, attacker_y, generator, &primary, &secondary);
    // Each direction has two rows, giving rows 0 to 7. For an even primary, cells 1 and 2 pick the
    // second row; for an odd one, cells 2 and 3 do. Primary 1 with cell 2 gives row 3.
    const int32_t row = 2 * primary + (((((primary & 1) == 0 ? 1 : 0) + cell_source) >> 1) & 1);
    std::memcpy(out_cells, kOrderedCellsToAttack[row], 4);
    return 1;
}

// Follows the straight line between two squares and returns their distance, or 0 when the line is
// blocked. Neither end square is tested, only those between and, on a diagonal, the ones beside
// the path.
int32_t F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(
    int32_t source_x, int32_t source_y, int32_t destination_x, int32_t destination_y,
    Tk1V1GroupSquareTest test, void *user_data) {
    const int64_t sx = source_x, sy = source_y;
    const int64_t dx = (int64_t)destination_x - sx, dy = (int64_t)destination_y - sy;
    const int64_t distance = abs64(dx) + abs64(dy);
    // The same or a neighbouring square gives 1 without any test, even when no test is supplied.
    if (distance < 2) return 1;
    if (!test) return 0;
    // The walk starts on the destination and steps towards the source; the
    // step signs are fixed at the start, so a candidate past the source's
    // row or column is off the line and never preferred.
    const int64_t step_x = sx < destination_x ? -1 : 1;
    const int64_t step_y = sy < destination_y ? -1 : 1;
    int64_t wx = destination_x, wy = destination_y;
    // An exact diagonal moves one square on both axes at once; other lines move along one axis at
    // a time.
    const bool diagonal = abs64(dx) == abs64(dy);
    const bool x_minor = abs64(dx) < abs64(dy);
    const int64_t line = x_minor ? slope(dx, dy) : slope(dy, dx);
    // A sound walk takes at most `distance` steps; the bound only guards
    // against coordinates no map can hold.
    for (int64_t steps = 0; abs64(wx - sx) + abs64(wy - sy) > 1; ++steps) {
        if (steps > 2 * distance + 4) return 0;
        if (diagonal) {
            const int64_t nx = wx + step_x, ny = wy + step_y;
            // A diagonal step squeezes past one blocked corner but not between two.
            if (blocked(test, user_data, nx, wy) && blocked(test, user_data, wx, ny)) return 0;
            // The last diagonal step lands on the source, which is not tested.
            if ((nx != sx || ny != sy) && blocked(test, user_data, nx, ny)) return 0;
            wx = nx;
            wy = ny;
            continue;
        }
        const int64_t ax = wx + step_x, ay = wy;  // the x step
        const int64_t bx = wx, by = wy + step_y;  // the y step
        // Each candidate is judged by how near its slope to the source stays to the whole line's.
        // From (0,0) to (1,3) the line is 21; at (1,3) the x step gives 0 and the y step 32, so y
        // is closer, 11 against 21. The walk goes (1,2), (0,2), (0,1) and stops beside the source.
        const int64_t slope_a = x_minor ? slope(ax - sx, ay - sy) : slope(ay - sy, ax - sx);
        const int64_t slope_b = x_minor ? slope(bx - sx, by - sy) : slope(by - sy, bx - sx);
        const int64_t off_a = abs64(slope_a - line), off_b = abs64(slope_b - line);
        const bool x_first = off_a < off_b;  // on a tie the x step is tested second
        const int64_t fx = x_first ? ax : bx, fy = x_first ? ay : by;
        const int64_t ox = x_first ? bx : ax, oy = x_first ? by : ay;
        // The other candidate gets a chance only on an exact tie; otherwise a blocked first choice
        // ends the route, even if the other square is open.
        if (!blocked(test, user_data, fx, fy)) {
            wx = fx;
            wy = fy;
        } else if (off_a == off_b && !blocked(test, user_data, ox, oy)) {
            wx = ox;
            wy = oy;
        } else {
            return 0;
        }
    }
    // Returns the x plus y distance, not the number of steps walked: a diagonal of 3 by 3 gives 6.
    return (int32_t)distance;
}

// Tells whether a square stops sight. A null description counts as blocked.
int F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(const Tk1V1GroupSquareDescription *square) {
    if (!square) return 1;
    switch (square->element) {
    case TK1_ELEMENT_WALL: return 1;
    case TK1_ELEMENT_FAKEWALL: return square->fake_wall_open ? 0 : 1;
    case TK1_ELEMENT_DOOR:
        // Door states 3 and 4 stop sight unless the door can be seen through; other states let it
        // pass.
        return (square->door_state == 3 || square->door_state == 4) && !square->door_see_through ? 1 : 0;
    default: return 0;
    }
}

// Smell passes doors in any state, and a closed fake wall if it is imaginary, though such a wall
// still stops sight.
int F0817e_TK1_GROUP_IsSmellPartyBlocked_Compat(const Tk1V1GroupSquareDescription *square) {
    if (!square) return 1;
    switch (square->element) {
    case TK1_ELEMENT_WALL: return 1;
    case TK1_ELEMENT_FAKEWALL: return !square->fake_wall_open && !square->fake_wall_imaginary ? 1 : 0;
    default: return 0;
    }
}

// A party on another map gives distance 0 and still returns 1, so 0 here is an answer and not an
// error.
int F0818_TK1_GROUP_GetDistanceToVisibleParty_Compat(const Tk1V1GroupBehaviorContext *context,
                                                     int32_t *out_distance) {
    if (!context || !out_distance) return 0;
    *out_distance = context->party_map == context->group_map ? context->visible_distance : 0;
    return 1;
}

// Decides whether one creature, or any creature when the index is -1, sees the party over an open
// route.
int F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t directions, int32_t creature_index,
    uint32_t *generator, int32_t *out_distance) {
    // Cleared before the other checks, so each later refusal leaves 0 in the output.
    if (out_distance) *out_distance = 0;
    if (!context || !out_distance) return 0;
    const Tk1V1GroupBehaviorContext &c = *context;
    if (c.party_map != c.group_map || !c.sight_test || c.highest_creature < 0 ||
        c.highest_creature > 3 || creature_index < -1 || creature_index > c.highest_creature)
        return 0;
    const uint32_t attributes = c.creature.attributes;
    if (!(attributes & kAttrSeesAllAround)) {
        bool in_cone = false;
        if (creature_index >= 0) {
            const int32_t facing = (directions >> (2 * creature_index)) & 3;
            in_cone = F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(
                          facing, c.group_x, c.group_y, c.party_x, c.party_y) != 0;
        } else {
            // Creatures often share a facing; remembering the ones tried avoids repeating a cone
            // test that already failed.
            bool tried[4] = {false, false, false, false};
            for (int i = c.highest_creature; i >= 0 && !in_cone; --i) {
                const int32_t facing = (directions >> (2 * i)) & 3;
                if (tried[facing]) continue;
                tried[facing] = true;
                in_cone = F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(
                              facing, c.group_x, c.group_y, c.party_x, c.party_y) != 0;
            }
        }
        if (!in_cone) return 0;
    }
    // The start value for a party these creatures can't see. From two or more squares away, even a
    // draw of 7 below gives only -10 + 7 - 3 = -6, so just a party next to them can still be
    // noticed.
    int32_t sight = -10;
    if ((attributes & kAttrSeesInvisible) || !c.party_invisibility) {
        sight = sight_range(c.creature);
        // Half the darkness, rounded down, comes off the range: a darkness of 5 costs 2 squares.
        // Night vision skips this.
        if (!(attributes & kAttrNightVision)) sight -= c.darkness >> 1;
    }
    // Enough sight range skips luck entirely and makes no draw.
    if (sight < c.distance) {
        // Right beside the party, the second and smell ranges can add to sight, with an extra
        // bonus when the draw from 8 is 0.
        if (c.distance == 1) {
            sight += random_draw(generator, second_range(c.creature) + 1);
            sight += random_draw(generator, smell_range(c.creature) + 1);
            if (random_draw(generator, 8) == 0) sight += 5 + random_draw(generator, 1);
        }
        // The draw shifts the reach by its value less 3: a sight of 4 against a distance of 6
        // needs a draw of at least 5.
        if (sight + random_draw(generator, 8) - 3 < c.distance) return 0;
    }
    *out_distance = F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(
        c.group_x, c.group_y, c.party_x, c.party_y, c.sight_test, c.sight_user_data);
    // Passing the range check isn't enough: the walk returns 0 when something blocks the line.
    return *out_distance > 0 ? 1 : 0;
}

int F0819_TK1_GROUP_GetSmelledPartyDirOrdinal_Compat(const Tk1V1GroupBehaviorContext *context,
                                                    int32_t *out_ordinal) {
    if (!context || !out_ordinal) return 0;
    *out_ordinal = smell_ordinal(*context);
    return 1;
}

// Gives the smelled direction only when the route distance is above 0, so a blocked route yields
// ordinal 0.
int F0819a_TK1_GROUP_GetSmelledPartyDirOrdinalFromRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t route_distance, int32_t *out_ordinal) {
    if (!context || !out_ordinal) return 0;
    *out_ordinal = route_distance > 0 ? smell_ordinal(*context) : 0;
    return 1;
}

int F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t route_distance, const Tk1V1ScentHint *scent,
    uint32_t *generator, Tk1V1SmellPlan *out_plan) {
    // The plan is cleared before the context is checked, so a missing context leaves valid at 0.
    // Once valid is set, an ordinal of 0 means that nothing was smelled.
    if (!out_plan) return 0;
    std::memset(out_plan, 0, sizeof *out_plan);
    if (!context) return 0;
    const Tk1V1GroupBehaviorContext &c = *context;
    out_plan->valid = 1;
    const int32_t r = smell_range(c.creature);
    if (r == 0) return 1;
    // The party itself comes before any scent trail, and this path makes no draw.
    if (route_distance > 0 && smell_ordinal(c) > 0) {
        out_plan->ordinal = c.primary_direction + 1;
        out_plan->primary = c.primary_direction;
        out_plan->secondary = c.secondary_direction;
        out_plan->smelled = 1;
        return 1;
    }
    if (!scent || !scent->valid) return 1;
    // The weaker the nose, the stronger the scent must be. With a smell range of 5 the bar is 20,
    // which strength plus draw must exceed: a strength of 18 needs a draw of 3.
    if (30 - 2 * r >= scent->strength + random_draw(generator, 4)) return 1;
    int32_t primary = 0, secondary = 0;
    F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
        c.group_x, c.group_y, scent->x, scent->y, generator, &primary, &secondary);
    out_plan->ordinal = primary + 1;
    out_plan->primary = primary;
    out_plan->secondary = secondary;
    out_plan->scent = 1;
    return 1;
}

// Measures the smell route first and then builds the plan from it. A party on another map returns
// 0 with an empty plan, and scent is not tried.
int F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, const Tk1V1ScentHint *scent, uint32_t *generator,
    Tk1V1SmellPlan *out_plan) {
    if (!out_plan) return 0;
    std::memset(out_plan, 0, sizeof *out_plan);
    if (!context || context->party_map != context->group_map) return 0;
    // A route of 0 does not end the search; it only rules out smelling the party directly, and the
    // scent hint is still considered.
    const int32_t route = F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(
        context->group_x, context->group_y, context->party_x, context->party_y, context->smell_test,
        context->smell_user_data);
    return F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(context, route, scent, generator,
                                                                  out_plan);
}

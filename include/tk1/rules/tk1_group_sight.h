// How title A's creature groups perceive the party: the records a caller
// fills for one group (the facts of the squares around it, the behaviour
// context, the group's active-group view), the Manhattan distance, the view
// cone, the directions from one square towards another, the order in which
// creatures attack the cells of a square, line of sight, and the sight and
// smell of the party.
//
// All randomness is the world generator passed by pointer: random(n) is
// F0732_COMBAT_RngRandom_Compat, and every draw is taken exactly where the
// title takes it. A null generator takes every draw as 0.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_creature_info.h"

// Facts of one square next to a group (fourteen 32-bit words).
struct Tk1V1GroupSquareFacts {
    int32_t valid;
    int32_t on_map;
    int32_t wall;
    int32_t stairs;
    int32_t open_pit;           // open and not imaginary
    int32_t imaginary_pit;
    int32_t fake_wall;
    int32_t open_fake_wall;
    int32_t imaginary_fake_wall;
    int32_t fluxcage;
    int32_t blocking;           // a further blocking flag
    int32_t party;
    int32_t closed_door;
    int32_t group;
};
static_assert(sizeof(Tk1V1GroupSquareFacts) == 14 * 4);

// Answers whether the square (x, y) of the group's map stops sight or smell:
// non-zero when blocked.
typedef int (*Tk1V1GroupSquareTest)(void *user_data, int32_t x, int32_t y);

struct Tk1V1GroupBehaviorContext {
    int32_t group_x, group_y;
    int32_t distance;  // Manhattan distance group-party
    int32_t primary_direction, secondary_direction;  // towards the party
    int32_t party_x, party_y;
    int32_t party_map, group_map;
    int32_t champion_count;
    int32_t party_invisibility;
    int32_t darkness;  // 0-5
    Tk1V1GroupSquareTest sight_test;
    void *sight_user_data;
    Tk1V1GroupSquareTest smell_test;
    void *smell_user_data;
    Tk1CreatureInfo creature;
    int32_t creature_type;
    int32_t behaviour_state;
    int32_t highest_creature;  // creature count - 1
    int32_t creature_size;     // attributes bits 0-1
    int32_t archenemy;         // attributes bit 13
    int32_t excluded[4];       // one per direction
    Tk1V1GroupSquareFacts near_squares[4];  // one step north, east, south, west
    Tk1V1GroupSquareFacts far_squares[4];   // two steps, same order
    int32_t visible_distance;  // 0 when the party is not seen
    int32_t smelled_ordinal;   // smelled direction + 1, 0 none
    int32_t smell_secondary_direction;
    int32_t party_freeze_ticks;
    int32_t ticks_since_last_move;
    int32_t movement_ticks;    // at least 1
    uint32_t current_tick;
    int32_t reaction_event_type;
    int32_t reaction_ticks;
    int32_t thief_champion_value;
    int32_t thief_occupied_slots;
    int32_t thief_luck_bits;
};

// A group as the active-group state holds it (fifteen 32-bit words).
struct Tk1V1ActiveGroupView {
    int32_t group_index;
    int32_t directions;  // two bits per creature
    int32_t cells;
    int32_t last_move_tick;  // 8 bits
    int32_t flee_delay;
    int32_t target_x, target_y;  // where the party was last seen
    int32_t prior_x, prior_y;    // the square the group came from
    int32_t home_x, home_y;
    int32_t aspects[4];  // bit 7 attacking, bit 6 flipped, bits 0-5 aspect offsets
};
static_assert(sizeof(Tk1V1ActiveGroupView) == 15 * 4);

// |x1 - x2| + |y1 - y2|.
int32_t F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(int32_t x1, int32_t y1, int32_t x2,
                                                        int32_t y2);

// 1 when the destination lies in the cone a creature facing `direction`
// sees from the source: ahead + 1 positive and at least the sideways offset.
int F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(int32_t direction, int32_t source_x,
                                                          int32_t source_y,
                                                          int32_t destination_x,
                                                          int32_t destination_y);

// The two directions towards the destination, with the title's draws. 1; 0
// for a missing output.
int F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
    int32_t source_x, int32_t source_y, int32_t destination_x, int32_t destination_y,
    uint32_t *generator, int32_t *out_primary, int32_t *out_secondary);

// The four cells of the target square in the order creatures standing on it
// attack an attacker on (attacker_x, attacker_y) whose cell is `cell_source`.
// 1; 0 for a missing output.
int F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(uint8_t out_cells[4], int32_t target_x,
                                                   int32_t target_y, int32_t attacker_x,
                                                   int32_t attacker_y, int32_t cell_source,
                                                   uint32_t *generator);

// Line of sight: the Manhattan distance from source to destination when the
// squares between them let it through, else 0. Squares at distance below 2
// give 1; a missing test gives 0. The walk runs from the destination towards
// the source and tests neither of them.
int32_t F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(
    int32_t source_x, int32_t source_y, int32_t destination_x, int32_t destination_y,
    Tk1V1GroupSquareTest test, void *user_data);

// One square as the sight and smell tests see it.
struct Tk1V1GroupSquareDescription {
    int32_t element;  // square element type 0-6
    int32_t door_state;
    int32_t door_see_through;
    int32_t fake_wall_open;
    int32_t fake_wall_imaginary;
};
// 1 when the square stops sight (a wall; a closed fake wall; a door in state
// 3 or 4 that cannot be seen through) or smell (a wall; a closed fake wall
// that is not imaginary). A missing description blocks.
int F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(const Tk1V1GroupSquareDescription *square);
int F0817e_TK1_GROUP_IsSmellPartyBlocked_Compat(const Tk1V1GroupSquareDescription *square);

// The context's visible distance when the party is on the group's map, else
// 0. 1; 0 for a missing argument.
int F0818_TK1_GROUP_GetDistanceToVisibleParty_Compat(const Tk1V1GroupBehaviorContext *context,
                                                     int32_t *out_distance);

// Whether creature `creature_index` (-1: any creature of the group) sees the
// party, with its draws; the out distance is the line-of-sight distance, 0
// when not seen. `directions` is the group's directions word. 1 when seen.
int F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t directions, int32_t creature_index,
    uint32_t *generator, int32_t *out_distance);

// The direction ordinal (direction + 1, 0 none) of a party close enough to
// smell. The route form also needs a positive route distance. 1; 0 for a
// missing argument.
int F0819_TK1_GROUP_GetSmelledPartyDirOrdinal_Compat(const Tk1V1GroupBehaviorContext *context,
                                                    int32_t *out_ordinal);
int F0819a_TK1_GROUP_GetSmelledPartyDirOrdinalFromRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t route_distance, int32_t *out_ordinal);

// The party's scent trail entry a caller offers when the party itself is out
// of smelling range.
struct Tk1V1ScentHint {
    int32_t valid;
    int32_t strength;
    int32_t x, y;
};

struct Tk1V1SmellPlan {
    int32_t valid;
    int32_t ordinal;  // direction + 1, 0 none
    int32_t primary, secondary;
    int32_t smelled;  // the party itself
    int32_t scent;    // its scent trail
};

// The smell of the party, else of its scent. 1; 0 for a missing argument.
int F0819b_TK1_GROUP_BuildSmelledPartyDirectionPlan_Compat(
    const Tk1V1GroupBehaviorContext *context, int32_t route_distance, const Tk1V1ScentHint *scent,
    uint32_t *generator, Tk1V1SmellPlan *out_plan);
// The same with the route distance taken by line of sight through the
// context's smell test; 0 (an empty plan) when the party is on another map.
int F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(
    const Tk1V1GroupBehaviorContext *context, const Tk1V1ScentHint *scent, uint32_t *generator,
    Tk1V1SmellPlan *out_plan);

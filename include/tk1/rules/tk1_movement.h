// The questions every move in title A and B's world asks: which way a turn
// faces, where a step leads, whether a square may be entered (by the party,
// in a context, by a creature), what a party move does, whether a group
// stands where the party steps, where a chain of open pits and teleporters
// leaves the party, where stairs lead, which sensors lie on a square, which
// champion a creature next to the party strikes, and the cells a projectile
// meets between two squares.
//
// Pure functions of the loaded dungeon and the party block: none of them
// changes the dungeon. Directions are 0 north, 1 east, 2 south, 3 west.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"

// Relative moves: 0 forward, 1 right, 2 back, 3 left; 4 turn right, 5 turn
// left (party moves only).
enum : int {
    TK1_MOVE_FORWARD = 0,
    TK1_MOVE_RIGHT = 1,
    TK1_MOVE_BACK = 2,
    TK1_MOVE_LEFT = 3,
    TK1_MOVE_TURN_RIGHT = 4,
    TK1_MOVE_TURN_LEFT = 5,
};

enum : int {
    TK1_MOVE_OUTCOME_MOVED = 0,
    TK1_MOVE_OUTCOME_WALL = 1,  // also a closed fake wall or missing square data
    TK1_MOVE_OUTCOME_DOOR = 2,
    TK1_MOVE_OUTCOME_OFF_MAP = 3,
    TK1_MOVE_OUTCOME_TURNED = 4,
};

struct Tk1MoveResult {
    int32_t outcome;
    int32_t x, y;
    int32_t direction;
    int32_t map;
};

struct Tk1StairsTransition {
    int32_t found;
    int32_t up;
    int32_t old_map, new_map;
    int32_t x, y;
    int32_t direction;
};

struct Tk1PostMoveEnvironment {
    int32_t moved;
    int32_t transitions;
    int32_t falls;
    int32_t teleports;
    int32_t audible_teleports;
    int32_t x, y, direction, map;
    int32_t fall_damage[4];
    int32_t dies[4];  // accumulated damage at least the champion's current health
    int32_t party_wiped;
};

struct Tk1SquareSensorSummary {
    int32_t found;
    int32_t record_index;  // of the first sensor
    int32_t type, data, effect;
    int32_t target_x, target_y, target_cell;
    int32_t local;
    int32_t zero0;
    int32_t count;  // sensors on the square
    int32_t zero1, zero2;
};

// Walks along a square's thing list stop after this many things.
enum : int { TK1_MOVEMENT_MAX_LIST_WALK = 64, TK1_MOVEMENT_MAX_TRANSITIONS = 100 };

// The square byte of (x, y) on `map`, or -1 when the squares are not loaded
// or the square lies off the map.
int tk1_movement_square_byte(const Tk1DungeonHeader *header, int map, int x, int y);

// (direction + 1) AND 3 when turning right, else (direction - 1) AND 3.
int F0700_MOVEMENT_TurnDirection_Compat(int direction, int turn_right);
// The absolute direction of relative move 0-3 from `facing`, with its step;
// any other move gives a zero step (and the facing itself).
int F0701_MOVEMENT_GetStepDelta_Compat(int facing, int relative_move, int *out_dx, int *out_dy);

// 1 when the square may be entered (general rule; context 1 also refuses
// stairs).
int F0706_MOVEMENT_IsSquarePassable_Compat(const Tk1DungeonHeader *header, int map, int x, int y);
int F0707_MOVEMENT_IsSquarePassableForContext_Compat(const Tk1DungeonHeader *header, int map, int x,
                                                     int y, int context);
// 1 when a creature with these attributes may enter; `door_flag` lets a door
// pass creatures up to their height, `allow_imaginary` lets imaginary pits
// and fake walls through.
int F0708_MOVEMENT_IsSquarePassableForCreature_Compat(const Tk1DungeonHeader *header, int map,
                                                      int x, int y, uint32_t attributes,
                                                      int door_flag, int allow_imaginary);

// A party move 0-5 from the party's square. 1 when moved or turned; the
// result says why not otherwise (0 also for a missing argument).
int F0702_MOVEMENT_TryMove_Compat(const Tk1DungeonHeader *header, const Tk1Party *party, int move,
                                  Tk1MoveResult *out);
// 1 when the step's target square holds a creature group.
int F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(const Tk1DungeonHeader *header,
                                                    const Tk1DungeonThings *things,
                                                    const Tk1Party *party, int move);
// Follows open pits and party teleporters from the party's square (at most
// 100 transitions), charging 20 fall damage a fall, and writes the final
// square and direction into the party. 1 when the inputs were valid.
int F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(const Tk1DungeonHeader *header,
                                                     const Tk1DungeonThings *things,
                                                     Tk1Party *party, int ignored,
                                                     Tk1PostMoveEnvironment *out);
// 1 when the party stands on stairs that lead to another map.
int F0705_MOVEMENT_ResolveStairsTransition_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1Party *party, Tk1StairsTransition *out);
// 1 when the square holds at least one sensor; the summary describes the
// first and counts all of them.
int F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things, int map, int x,
                                                  int y, Tk1SquareSensorSummary *out);

// Turns the party and every present champion's cell and facing with it. 1
// when the direction changed.
int F0284_CHAMPION_SetPartyDirection_Compat(Tk1Party *party, int new_direction);
// The champion a creature on (creature_x, creature_y) strikes, 0-3, or -1.
int F0286_CHAMPION_GetTargetChampionIndex_Compat(const Tk1Party *party, int creature_x,
                                                 int creature_y, int cell_source,
                                                 uint32_t *generator);
// The occupants a projectile meets between two adjacent squares. 1 when an
// intermediary cell is occupied.
int F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(
    int source_x, int source_y, int destination_x, int destination_y, const uint8_t occupants[4],
    uint8_t out_occupants[4], uint8_t out_intermediary[4]);

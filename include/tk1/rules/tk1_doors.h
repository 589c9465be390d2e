// Doors of titles A and B. A door lives in its square byte: bits 0-2 hold its
// state (0 fully open to 4 fully closed, 5 destroyed), bit 3 its orientation.
// These rules read and step that state: what toggling does, whether an
// animation has work left, the timeline event of one animation step, the
// step itself, what a closing door does to whoever stands in it, and what
// the party's click on the square ahead reaches.
//
// Every operation that takes a square checks the dungeon, the map, its
// square bytes and the coordinates, and fails (0) otherwise.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_timeline.h"

enum : int {
    TK1_DOOR_OPEN = 0,
    TK1_DOOR_CLOSED = 4,
    TK1_DOOR_DESTROYED = 5,
};

struct Tk1DoorToggleAction {
    int32_t action;  // 1 open, 2 close, 3 none
    int32_t map, x, y;
    int32_t state;
    int32_t target_state;
    int32_t orientation;
};

struct Tk1DoorStepReport {
    int32_t outcome;  // 0 destroyed door, 1 moved one step, 2 at its end state
    int32_t map, x, y;
    int32_t direction;  // 0 opening, 1 closing
    int32_t state_before, state_after;
    int32_t orientation;
};

struct Tk1DoorObstructionReport {
    int32_t action;  // 0 none, 1 the party blocks, 2 a creature group blocks
    int32_t state;
    int32_t target_state;
    int32_t retry_delay;
    int32_t damage;
    int32_t passed_on[2];  // the dispatcher's two words: party 2, 15; group 0, 4
};

struct Tk1DoorFrontClickRoute {
    int32_t kind;  // 0 nothing, 1 door, 2 wall with sensors
    int32_t map, x, y;
    int32_t element;
    int32_t door_state;  // -1 when not a door
    int32_t sensor;
};

// The door record's bits 5 and 6 under the names the movement and projectile
// rules give them: bit 5 lets creatures pass up to their height, bit 6 is
// the door's second flag. The decoded record keeps its loader's names.
inline int tk1_door_creatures_flag(const Tk1ThingDoor *door) { return door && door->vertical; }
inline int tk1_door_second_flag(const Tk1ThingDoor *door) { return door && door->button; }

// The toggle the host applies to the door on (map, x, y). 1 for a door.
int F0715_DOOR_ResolveToggleAction_Compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                          Tk1DoorToggleAction *out);
// Whether an animation of `kind` (0 open, 1 close, 2 either way from the
// current state) has work left, with its direction and the door's state.
int F0714_DOOR_ResolveAnimationEffect_Compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                             int kind, int32_t *out_direction,
                                             int32_t *out_state);
// The kind-2 timeline event of one animation step. 0 for a direction above 1
// or a negative coordinate.
int F0713_DOOR_BuildAnimationEvent_Compat(int map, int x, int y, int direction, uint32_t tick,
                                          Tk1TimelineEvent *out);
// One animation step; with `write` set a real step stores the new state (the
// other bits of the square byte stay).
int F0712_DOOR_StepAnimation_Compat(Tk1DungeonHeader *header, int map, int x, int y,
                                    int direction, int write, Tk1DoorStepReport *out);
// Writes the low three bits of the square byte; silently nothing off the map.
void door_action_write_square_state(Tk1DungeonHeader *header, int map, int x, int y, int state);
// What a closing door does to the party or a group standing in it. 0 for a
// state of 6 or more.
int F0717_DOOR_ResolveClosingObstruction_Compat(int state, int orientation, int party_here,
                                                int party_champion_count, int group_here,
                                                int group_creature_count,
                                                Tk1DoorObstructionReport *out);
// What the party's click on the square in front of it reaches. 1 for a door
// or a square with sensors.
int F0716_DOOR_RouteFrontCellClick_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, const Tk1Party *party,
                                          Tk1DoorFrontClickRoute *out);

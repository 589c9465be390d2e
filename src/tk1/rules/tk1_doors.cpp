/*
 * Decides what happens to doors from the square byte, whose top three bits give the element, bit 3
 * the orientation and the low three bits the state. The resolvers turn that byte, or a state
 * passed in, into an action, a direction, an obstruction or a click route and leave the map alone.
 * F0712 moves a door one state at a time and is the one entry that can change a square, through
 * door_action_write_square_state. Functions that fill a report set it to defaults before they test
 * the other arguments, so its fields are defined even when they return 0.
 */
#include "tk1/rules/tk1_doors.h"

#include <cstring>

#include "tk1/rules/tk1_movement.h"

namespace {

constexpr int kOrientationBit = 0x08;

// The square byte of a door square, or -1.
int door_byte(const Tk1DungeonHeader *header, int map, int x, int y) {
    const int byte = tk1_movement_square_byte(header, map, x, y);
    return byte >= 0 && (byte >> 5) == TK1_ELEMENT_DOOR ? byte : -1;
}

}  // namespace

// The state alone decides: an open door gets action 2 towards closed, a destroyed one action 3
// with no target, and any other state action 1 towards open. A door caught halfway is therefore
// opened, not closed.
int F0715_DOOR_ResolveToggleAction_Compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                          Tk1DoorToggleAction *out) {
    if (!out) return 0;
    *out = {0, map, x, y, -1, -1, 0};
    const int byte = door_byte(header, map, x, y);
    if (byte < 0) return 0;
    out->orientation = (byte & kOrientationBit) ? 1 : 0;
    out->state = byte & 7;
    if (out->state == TK1_DOOR_OPEN) {
        out->action = 2;
        out->target_state = TK1_DOOR_CLOSED;
    } else if (out->state == TK1_DOOR_DESTROYED) {
        out->action = 3;
        out->target_state = -1;
    } else {
        out->action = 1;
        out->target_state = TK1_DOOR_OPEN;
    }
    return 1;
}

// Returns 1 only if the effect has work to do. A zero can also mean a square that is no door, a
// destroyed door or an unknown kind; out_direction is then left unwritten, while out_state is
// already set for the last two.
int F0714_DOOR_ResolveAnimationEffect_Compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                             int kind, int32_t *out_direction,
                                             int32_t *out_state) {
    const int byte = door_byte(header, map, x, y);
    if (byte < 0) return 0;
    const int state = byte & 7;
    if (out_state) *out_state = state;
    if (state == TK1_DOOR_DESTROYED) return 0;
    int direction;
    int result;
    switch (kind) {
    case 0:
        direction = 0;
        result = state != TK1_DOOR_OPEN;
        break;
    case 1:
        direction = 1;
        result = state != TK1_DOOR_CLOSED;
        break;
    case 2:
        // Direction 1 closes and 0 opens, so a toggle closes only a fully open door and opens a
        // closed or half-closed one.
        direction = state == TK1_DOOR_OPEN ? 1 : 0;
        result = 1;
        break;
    default:
        return 0;
    }
    if (out_direction) *out_direction = direction;
    return result;
}

int F0713_DOOR_BuildAnimationEvent_Compat(int map, int x, int y, int direction, uint32_t tick,
                                          Tk1TimelineEvent *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Only negative coordinates are refused, as no header is at hand to give the map's size. The
    // event has been zeroed by now, so a refusal leaves it blank.
    if (direction < 0 || direction > 1 || map < 0 || x < 0 || y < 0) return 0;
    *out = {2, tick, map, x, y, 0, -1, direction, 0, 0, 0};
    return 1;
}

void door_action_write_square_state(Tk1DungeonHeader *header, int map, int x, int y, int state) {
    if (tk1_movement_square_byte(header, map, x, y) < 0) return;
    // Squares are stored column by column: on a map of height 10, x 3 and y 2 is byte 32. The test
    // above must come first, as it guards this index.
    uint8_t &byte = header->map_squares[map].bytes[x * header->maps[map].height + y];
    // Only the state bits change; element, thing bit and orientation survive. Writing state 4 into
    // 0x8B gives 0x8C.
    byte = (uint8_t)((byte & ~7) | (state & 7));
}

// Outcome 0 means destroyed, 1 still moving and 2 at the end of travel. The report is the same
// whether or not write is set, so a caller can look ahead without moving the door.
int F0712_DOOR_StepAnimation_Compat(Tk1DungeonHeader *header, int map, int x, int y,
                                    int direction, int write, Tk1DoorStepReport *out) {
    if (!out) return 0;
    *out = {0, map, x, y, direction, -1, -1, 0};
    if (direction < 0 || direction > 1) return 0;
    const int byte = door_byte(header, map, x, y);
    if (byte < 0) return 0;
    const int s = byte & 7;
    out->state_before = s;
    out->orientation = (byte & kOrientationBit) ? 1 : 0;
    if (s == TK1_DOOR_DESTROYED) {
        out->outcome = 0;
        out->state_after = s;
        return 1;
    }
    const int end = direction == 1 ? TK1_DOOR_CLOSED : TK1_DOOR_OPEN;
    if (s == end) {
        out->outcome = 2;
        out->state_after = s;
        return 1;
    }
    out->state_after = direction == 1 ? s + 1 : s - 1;
    // The step that reaches the end already reports 2, so no further step is needed to learn that
    // the door has stopped.
    out->outcome = out->state_after == end ? 2 : 1;
    if (write) door_action_write_square_state(header, map, x, y, out->state_after);
    return 1;
}

int F0717_DOOR_ResolveClosingObstruction_Compat(int state, int orientation, int party_here,
                                                int party_champion_count, int group_here,
                                                int group_creature_count,
                                                Tk1DoorObstructionReport *out) {
    if (!out) return 0;
    *out = {0, state, state, 0, 0, {0, 0}};
    if (state >= 6) return 0;
    if (state == TK1_DOOR_DESTROYED) return 1;
    // The party is tested before the group and sends the door straight back to open, while a group
    // only pushes it back by one state.
    if (state != TK1_DOOR_OPEN && party_here && party_champion_count > 0) {
        *out = {1, state, TK1_DOOR_OPEN, 2, 5, {2, 15}};
        return 1;
    }
    // With orientation set, several creatures are hit only once the door has come as many states
    // as there are creatures: three are missed at state 2, and at state 3 the door goes back to 2.
    // Otherwise state 1 is enough.
    const int needed = orientation && group_creature_count > 1 ? group_creature_count : 1;
    if (group_here && state >= needed) *out = {2, state, state - 1, 1, 5, {0, 4}};
    return 1;
}

int F0716_DOOR_RouteFrontCellClick_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, const Tk1Party *party,
                                          Tk1DoorFrontClickRoute *out) {
    if (!out) return 0;
    *out = {0, 0, 0, 0, 0, -1, 0};
    if (!party || party->direction < 0 || party->direction > 3) return 0;
    int dx = 0, dy = 0;
    F0701_MOVEMENT_GetStepDelta_Compat(party->direction, TK1_MOVE_FORWARD, &dx, &dy);
    out->map = party->map;
    out->x = party->x + dx;
    out->y = party->y + dy;
    const int byte = tk1_movement_square_byte(header, out->map, out->x, out->y);
    if (byte < 0) return 0;
    out->element = byte >> 5;
    Tk1SquareSensorSummary sensors;
    // The sensor search runs only when the square byte says that things lie there; sensors is not
    // read afterwards, only the result counts.
    const bool has_sensor = (byte & TK1_SQUARE_THING_BIT) &&
                            F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(
                                header, things, out->map, out->x, out->y, &sensors);
    // A door wins over a sensor on the same square; the sensor is then only noted in the report.
    // With neither, the return is 0 although the square and element are filled in.
    if (out->element == TK1_ELEMENT_DOOR) {
        out->kind = 1;
        out->door_state = byte & 7;
        out->sensor = has_sensor ? 1 : 0;
        return 1;
    }
    if (has_sensor) {
        out->kind = 2;
        out->sensor = 1;
        return 1;
    }
    return 0;
}

/*
 * Answers movement questions for a party on a dungeon grid: where a step or turn leads, whether a
 * square can be entered, and where pits, teleporters and stairs then carry it. Nearly all of it
 * rests on one bounds-checked square reader, whose byte gives the element and its flags. A step is
 * computed without touching the party, so the caller must store the accepted position before
 * asking for pit and teleporter effects, which start from the stored square. Party state is
 * written only by that environment step and by the direction setter; the other routines report
 * through return values or result structs.
 */
#include "tk1/rules/tk1_movement.h"

#include <cstdlib>
#include <cstring>

#include "tk1/rules/tk1_group_sight.h"

namespace {

// Indexed by direction 0 to 3: y falls, x grows, y grows, x falls. Turning right is therefore +1
// and the opposite is +2, both modulo 4, and the arithmetic below relies on that order.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// These flags share bits: 0x08 means open for a pit, active for a teleporter and an axis for
// stairs. Test the element before reading any of them.
constexpr int kPitOpen = 0x08;
constexpr int kPitImaginary = 0x01;
constexpr int kFakeWallImaginary = 0x01;
constexpr int kFakeWallOpen = 0x04;
constexpr int kTeleporterActive = 0x08;
constexpr int kStairsUp = 0x04;
constexpr int kStairsNorthSouth = 0x08;
constexpr uint32_t kLevitates = 0x20;
constexpr uint32_t kNonMaterial = 0x40;
constexpr int kFallDamage = 20;

// The element sits in the top three bits, so 0x88 gives 4. A missing square (-1) would shift to
// -1, which is why callers reject negative bytes first.
int element_of(int byte) { return byte >> 5; }
int door_state_of(int byte) { return byte & 7; }
// States 0, 1 and 5 let the party through; 2, 3, 4 and the unused values 6 and 7 stop it.
bool door_lets_party_pass(int byte) {
    const int s = door_state_of(byte);
    return s == 0 || s == 1 || s == 5;
}

const Tk1MapDescriptor *map_of(const Tk1DungeonHeader *h, int map) {
    if (!h || !h->maps || map < 0 || map >= h->map_count) return nullptr;
    return &h->maps[map];
}

// The first map of `level` whose area in the common grid holds (gx, gy).
int map_at_level(const Tk1DungeonHeader *h, int level, int gx, int gy) {
    for (int m = 0; m < h->map_count; ++m) {
        const Tk1MapDescriptor &d = h->maps[m];
        if (d.level != level) continue;
        if (gx >= d.origin_x && gx < d.origin_x + d.width && gy >= d.origin_y &&
            gy < d.origin_y + d.height)
            return m;
    }
    return -1;
}

// The first teleporter record on the square, within the walk bound.
const Tk1ThingTeleporter *teleporter_on(const Tk1DungeonHeader *h, const Tk1DungeonThings *t,
                                        int map, int x, int y) {
    if (!t || !t->teleporters) return nullptr;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
    // The walk bound ends a list that loops back on itself, which would otherwise never reach the
    // end marker.
    for (int n = 0; n < TK1_MOVEMENT_MAX_LIST_WALK && thing < TK1_THING_END_OF_LIST; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_TELEPORTER) {
            const int index = tk1_thing_index(thing);
            // The first teleporter decides the result: if its index is outside the table, the
            // search gives up instead of trying later things.
            return index < t->teleporter_count ? &t->teleporters[index] : nullptr;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    return nullptr;
}

int clamp(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

}  // namespace

// Returns -1 for a bad map, unloaded squares, coordinates off the map or data that is too short.
// Callers must test for a negative value before masking bits, since -1 has every flag set.
int tk1_movement_square_byte(const Tk1DungeonHeader *h, int map, int x, int y) {
    const Tk1MapDescriptor *m = map_of(h, map);
    if (!m || !h->squares_loaded || !h->map_squares) return -1;
    if (x < 0 || y < 0 || x >= m->width || y >= m->height) return -1;
    const Tk1MapSquares &sq = h->map_squares[map];
    // Squares are stored column by column: on a map of height 10, square (2, 3) is byte 23.
    const int at = x * m->height + y;
    if (!sq.bytes || at >= sq.size) return -1;
    return sq.bytes[at];
}

int F0700_MOVEMENT_TurnDirection_Compat(int direction, int turn_right) {
    // Masking with 3 also wraps the negative case: turning left from 0 gives -1 & 3 = 3.
    return turn_right ? (direction + 1) & 3 : (direction - 1) & 3;
}

// Returns the direction of travel, not a new facing. Facing 3 with relative move 2 gives (3 + 2) &
// 3 = 1, so dx is 1. A move outside 0 to 3 yields a zero delta and the facing unchanged. Either
// output pointer may be null.
int F0701_MOVEMENT_GetStepDelta_Compat(int facing, int relative_move, int *out_dx, int *out_dy) {
    int dx = 0, dy = 0, direction = facing;
    if (relative_move >= 0 && relative_move <= 3) {
        direction = (facing + relative_move) & 3;
        dx = kDx[direction];
        dy = kDy[direction];
    }
    if (out_dx) *out_dx = dx;
    if (out_dy) *out_dy = dy;
    return direction;
}

// The context matters only for stairs, which context 1 refuses. Pits count as passable even when
// open, because falling is settled after the step and not here. An unreadable square is
// impassable.
int F0707_MOVEMENT_IsSquarePassableForContext_Compat(const Tk1DungeonHeader *header, int map, int x,
                                                     int y, int context) {
    const int byte = tk1_movement_square_byte(header, map, x, y);
    if (byte < 0) return 0;
    switch (element_of(byte)) {
    case TK1_ELEMENT_CORRIDOR:
    case TK1_ELEMENT_PIT:
    case TK1_ELEMENT_TELEPORTER:
        return 1;
    case TK1_ELEMENT_STAIRS:
        return context != 1;
    case TK1_ELEMENT_DOOR:
        return door_lets_party_pass(byte);
    case TK1_ELEMENT_FAKEWALL:
        return (byte & (kFakeWallOpen | kFakeWallImaginary)) != 0;
    default:
        return 0;
    }
}

int F0706_MOVEMENT_IsSquarePassable_Compat(const Tk1DungeonHeader *header, int map, int x, int y) {
    return F0707_MOVEMENT_IsSquarePassableForContext_Compat(header, map, x, y, 0);
}

// Differs from the party's rule: stairs fall to the default and are refused, and an open pit stops
// a creature unless it levitates, or the pit is imaginary and the caller allows that.
int F0708_MOVEMENT_IsSquarePassableForCreature_Compat(const Tk1DungeonHeader *header, int map,
                                                      int x, int y, uint32_t attributes,
                                                      int door_flag, int allow_imaginary) {
    const int byte = tk1_movement_square_byte(header, map, x, y);
    if (byte < 0) return 0;
    switch (element_of(byte)) {
    case TK1_ELEMENT_CORRIDOR:
    case TK1_ELEMENT_TELEPORTER:
        return 1;
    case TK1_ELEMENT_PIT:
        if (!(byte & kPitOpen) || (attributes & kLevitates)) return 1;
        return (byte & kPitImaginary) && allow_imaginary;
    case TK1_ELEMENT_DOOR: {
        const int state = door_state_of(byte);
        if ((attributes & kNonMaterial) || state == 5) return 1;
        // With the door flag set, bits 7 and 8 of the attributes give the highest door state the
        // creature can pass: 0x100 gives 2, so states 0 to 2 pass. Without the flag the limit is
        // 1. State 5 has already been accepted above.
        const int limit = door_flag ? (int)((attributes >> 7) & 3) : 1;
        return state <= limit;
    }
    case TK1_ELEMENT_FAKEWALL:
        if (byte & kFakeWallOpen) return 1;
        return (byte & kFakeWallImaginary) && allow_imaginary;
    default:
        return 0;
    }
}

// Leaves the party untouched and returns 1 for a turn or a permitted step. On refusal the result
// still holds the party's current position, with the outcome telling why.
int F0702_MOVEMENT_TryMove_Compat(const Tk1DungeonHeader *header, const Tk1Party *party, int move,
                                  Tk1MoveResult *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!party) return 0;
    *out = {TK1_MOVE_OUTCOME_OFF_MAP, party->x, party->y, party->direction, party->map};
    if (move == TK1_MOVE_TURN_RIGHT || move == TK1_MOVE_TURN_LEFT) {
        out->direction = F0700_MOVEMENT_TurnDirection_Compat(party->direction,
                                                            move == TK1_MOVE_TURN_RIGHT);
        out->outcome = TK1_MOVE_OUTCOME_TURNED;
        return 1;
    }
    int dx = 0, dy = 0;
    F0701_MOVEMENT_GetStepDelta_Compat(party->direction, move, &dx, &dy);
    const Tk1MapDescriptor *m = map_of(header, party->map);
    const int tx = party->x + dx, ty = party->y + dy;
    // Tested before the square is read because the reader returns -1 for both cases: outside the
    // map keeps the off-map outcome, while an unreadable square inside it is reported as a wall.
    if (!m || tx < 0 || ty < 0 || tx >= m->width || ty >= m->height) return 0;
    const int byte = tk1_movement_square_byte(header, party->map, tx, ty);
    if (byte < 0) {
        out->outcome = TK1_MOVE_OUTCOME_WALL;
        return 0;
    }
    const int element = element_of(byte);
    if (element == TK1_ELEMENT_WALL ||
        (element == TK1_ELEMENT_FAKEWALL && !(byte & (kFakeWallOpen | kFakeWallImaginary)))) {
        out->outcome = TK1_MOVE_OUTCOME_WALL;
        return 0;
    }
    if (element == TK1_ELEMENT_DOOR && !door_lets_party_pass(byte)) {
        out->outcome = TK1_MOVE_OUTCOME_DOOR;
        return 0;
    }
    out->outcome = TK1_MOVE_OUTCOME_MOVED;
    out->x = tx;
    out->y = ty;
    return 1;
}

// Answers 1 only when a group is the obstacle. The step is tried first, so a wall, a closed door
// or the map edge gives 0 here and must be learnt from the move result.
int F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(const Tk1DungeonHeader *header,
                                                    const Tk1DungeonThings *things,
                                                    const Tk1Party *party, int move) {
    if (!party || !things || party->champion_count <= 0) return 0;
    if (move == TK1_MOVE_TURN_RIGHT || move == TK1_MOVE_TURN_LEFT) return 0;
    Tk1MoveResult r;
    if (!F0702_MOVEMENT_TryMove_Compat(header, party, move, &r) ||
        r.outcome != TK1_MOVE_OUTCOME_MOVED)
        return 0;
    const int byte = tk1_movement_square_byte(header, r.map, r.x, r.y);
    // Without the thing bit the square has no list to walk.
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT)) return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, r.map, r.x, r.y);
    for (int n = 0; n < TK1_MOVEMENT_MAX_LIST_WALK && thing < TK1_THING_END_OF_LIST; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP) return 1;
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return 0;
}

// Follows pits and teleporters from the party's stored square until it rests, then writes the
// final place to both the result and the party. Returns 1 even if nothing happened, so check the
// moved field. Fall damage is only reported; champion health is not reduced here.
int F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(const Tk1DungeonHeader *header,
                                                     const Tk1DungeonThings *things,
                                                     Tk1Party *party, int /*ignored*/,
                                                     Tk1PostMoveEnvironment *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!header || !party) return 0;
    int map = party->map, x = party->x, y = party->y, direction = party->direction;
    // The count is clamped because it bounds the indexes into the champions and the per-champion
    // result arrays.
    const int count = party->champion_count < 0 ? 0
                      : party->champion_count > TK1_PARTY_SIZE ? TK1_PARTY_SIZE
                                                               : party->champion_count;
    // Each pass handles one fall or teleport and then looks at the new square, so a pit beneath a
    // pit or a teleporter onto a pit chains. The limit stops teleporters that point at each other.
    for (int step = 0; step < TK1_MOVEMENT_MAX_TRANSITIONS; ++step) {
        const int byte = tk1_movement_square_byte(header, map, x, y);
        if (byte < 0) break;
        const int element = element_of(byte);
        if (element == TK1_ELEMENT_PIT && (byte & kPitOpen) && !(byte & kPitImaginary)) {
            const Tk1MapDescriptor &m = header->maps[map];
            const int below = map_at_level(header, m.level + 1, x + m.origin_x, y + m.origin_y);
            // With no map underneath, the party stays on the pit square and takes no damage.
            if (below < 0) break;
            const Tk1MapDescriptor &b = header->maps[below];
            // Maps on different levels have different origins, so the position passes through the
            // common grid: x 3 on a map with origin 5 is 8, which is x 6 on a map with origin 2.
            x = x + m.origin_x - b.origin_x;
            y = y + m.origin_y - b.origin_y;
            map = below;
            bool survivor = false;
            for (int c = 0; c < count; ++c) {
                const Tk1Champion &ch = party->champions[c];
                if (!ch.present || ch.health[0] == 0) continue;
                // Damage adds up over successive falls and is compared with the unchanged health:
                // a champion with 30 survives one fall at 20 and is marked dead by the second at
                // 40.
                out->fall_damage[c] += kFallDamage;
                if (out->fall_damage[c] >= ch.health[0]) out->dies[c] = 1;
            }
            for (int c = 0; c < count; ++c) {
                const Tk1Champion &ch = party->champions[c];
                if (ch.present && ch.health[0] > out->fall_damage[c]) survivor = true;
            }
            out->party_wiped = survivor ? 0 : 1;
            out->moved = 1;
            ++out->transitions;
            ++out->falls;
            continue;
        }
        if (element == TK1_ELEMENT_TELEPORTER && (byte & kTeleporterActive)) {
            const Tk1ThingTeleporter *tp = teleporter_on(header, things, map, x, y);
            // Scope bit 2 must be set for the party to be carried; otherwise, or if the target map
            // does not exist, it stays where it is.
            if (!tp || !(tp->scope & 2)) break;
            const Tk1MapDescriptor *target = map_of(header, tp->target_map);
            if (!target) break;
            // An absolute rotation replaces the facing; a relative one is added to it, so facing 3
            // with rotation 2 becomes 1.
            direction = tp->absolute_rotation ? tp->rotation & 3 : (direction + tp->rotation) & 3;
            if (tp->audible) ++out->audible_teleports;
            out->moved = 1;
            ++out->transitions;
            ++out->teleports;
            map = tp->target_map;
            // Clamping keeps a target outside the destination map on its nearest edge, so the next
            // pass can read a square there.
            x = clamp(tp->target_x, target->width - 1);
            y = clamp(tp->target_y, target->height - 1);
            continue;
        }
        break;
    }
    out->x = x;
    out->y = y;
    out->direction = direction;
    out->map = map;
    party->map = map;
    party->x = x;
    party->y = y;
    party->direction = direction;
    return 1;
}

// Works out where stairs under the party lead, without moving it. Returns 0 and keeps the current
// place in the result if the square is not stairs or no map on the next level covers it.
int F0705_MOVEMENT_ResolveStairsTransition_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1Party *party, Tk1StairsTransition *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!party) return 0;
    *out = {0, 0, party->map, party->map, party->x, party->y, party->direction};
    const int byte = tk1_movement_square_byte(header, party->map, party->x, party->y);
    if (byte < 0 || element_of(byte) != TK1_ELEMENT_STAIRS) return 0;
    const Tk1MapDescriptor &m = header->maps[party->map];
    const int up = (byte & kStairsUp) ? 1 : 0;
    const int gx = party->x + m.origin_x, gy = party->y + m.origin_y;
    // Level numbers grow downwards, so going up subtracts one.
    const int next = map_at_level(header, m.level + (up ? -1 : 1), gx, gy);
    if (next < 0) return 0;
    const Tk1MapDescriptor &n = header->maps[next];
    const int x = gx - n.origin_x, y = gy - n.origin_y;
    const int arrival = tk1_movement_square_byte(header, next, x, y);
    // The arrival faces along the stairs, away from a wall or further stairs.
    const int look = (arrival >= 0 && (arrival & kStairsNorthSouth)) ? 0 : 1;
    const int neighbour = tk1_movement_square_byte(header, next, x + kDx[look], y + kDy[look]);
    const bool open = neighbour >= 0 && element_of(neighbour) != TK1_ELEMENT_WALL &&
                      element_of(neighbour) != TK1_ELEMENT_STAIRS;
    *out = {1, up, party->map, next, x, y, open ? look : look + 2};
    return 1;
}

// Counts the sensors on a square but describes just the first one in list order. Returns 0 when
// there is none or the data is not loaded.
int F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things, int map, int x,
                                                  int y, Tk1SquareSensorSummary *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!things || !things->loaded || !header || !header->header_loaded) return 0;
    const int byte = tk1_movement_square_byte(header, map, x, y);
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT)) return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    // Bounded like the other list walks, so a damaged looping list ends.
    for (int n = 0; n < TK1_MOVEMENT_MAX_LIST_WALK && thing < TK1_THING_END_OF_LIST; ++n) {
        const int type = tk1_thing_type(thing);
        const int index = tk1_thing_index(thing);
        if (type >= 11 && type <= 13) break;
        // An index beyond its type's count ends the walk before the thing is used to find the next
        // one.
        if (index >= things->thing_counts[type]) break;
        if (type == TK1_THING_SENSOR) {
            if (!things->sensors || index >= things->sensor_count) break;
            if (out->count++ == 0) {
                const Tk1ThingSensor &s = things->sensors[index];
                out->found = 1;
                out->record_index = index;
                out->type = s.sensor_type;
                out->data = s.data;
                out->effect = s.effect;
                out->local = s.local_effect ? 1 : 0;
                // A local effect has no target square of its own, so the sensor's own square is
                // reported with cell 0.
                if (s.local_effect) {
                    out->target_x = x;
                    out->target_y = y;
                    out->target_cell = 0;
                } else {
                    out->target_x = s.target_x;
                    out->target_y = s.target_y;
                    out->target_cell = s.target_cell;
                }
            }
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return out->found;
}

// Turns the formation with the party: cells and facings shift by the same amount, so everyone
// keeps their place relative to the front. Returns 1 if the direction changed.
int F0284_CHAMPION_SetPartyDirection_Compat(Tk1Party *party, int new_direction) {
    if (!party) return 0;
    // Taken from the old direction, so it must be computed before that is overwritten. Going from
    // 1 to 0 gives -1 & 3 = 3, and a champion in cell 0 moves to cell 3.
    const int d = (new_direction - party->direction) & 3;
    for (Tk1Champion &c : party->champions) {
        if (!c.present) continue;
        c.cell = (uint8_t)((c.cell + d) & 3);
        c.facing = (uint8_t)((c.facing + d) & 3);
    }
    const int old = party->direction;
    party->direction = new_direction & 3;
    return party->direction != old;
}

int F0286_CHAMPION_GetTargetChampionIndex_Compat(const Tk1Party *party, int creature_x,
                                                 int creature_y, int cell_source,
                                                 uint32_t *generator) {
    if (!party || party->champion_count <= 0) return -1;
    // Only a creature on the party's square or orthogonally next to it has a target; a diagonal
    // neighbour is at distance 2 and gets -1.
    if (std::abs(creature_x - party->x) + std::abs(creature_y - party->y) >= 2) return -1;
    uint8_t cells[4];
    F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, party->x, party->y, creature_x,
                                                   creature_y, cell_source, generator);
    const int count = party->champion_count > TK1_PARTY_SIZE ? TK1_PARTY_SIZE
                                                             : party->champion_count;
    // Cells form the outer loop so that the attack order decides the victim, not the champion
    // index. Empty cells and champions without health are passed over.
    for (uint8_t cell : cells)
        for (int c = 0; c < count; ++c) {
            const Tk1Champion &ch = party->champions[c];
            if (ch.present && ch.health[0] != 0 && ch.cell == cell) return c;
        }
    return -1;
}

int F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(
    int source_x, int source_y, int destination_x, int destination_y, const uint8_t occupants[4],
    uint8_t out_occupants[4], uint8_t out_intermediary[4]) {
    if (!occupants || !out_occupants || !out_intermediary) return 0;
    std::memcpy(out_occupants, occupants, 4);
    std::memset(out_intermediary, 0, 4);
    // Only a single orthogonal step has intermediary cells. For anything else the occupants are
    // still copied and the intermediary cells stay zero.
    if (std::abs(destination_x - source_x) + std::abs(destination_y - source_y) != 1) return 0;
    // Turns the step into a direction from 0 to 3. The third test is reached only when y does not
    // fall and x does not grow, so equal y there means x falls.
    const int p = destination_y < source_y ? 0
                  : destination_x > source_x ? 1
                  : source_y >= destination_y ? 3
                                              : 2;
    const int left = (p - 1) & 3, right = (p + 1) & 3, back = p ^ 2;
    // The occupants of cells p and p + 1 are carried into the other two cells: for p = 0, cell 0
    // goes to intermediary cell 3 and cell 1 to cell 2.
    out_intermediary[left] = occupants[p];
    out_intermediary[back] = occupants[right];
    if (!out_occupants[p]) out_occupants[p] = out_intermediary[left];
    if (!out_occupants[right]) out_occupants[right] = out_intermediary[back];
    return out_intermediary[left] != 0 || out_intermediary[back] != 0;
}

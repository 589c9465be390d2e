// Which wall inscriptions of title B's running game the party sees: the
// one on each wall side the view model draws (with its line count and the
// shift of a text too far away to read) and the one on the wall straight
// ahead, decoded for the game view to draw.
//
// Both look at the runtime's own dungeon on the party's map and answer
// "none" for a missing runtime, a square off the map or not a wall.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

struct RqzV1WallAspectInscription {
    int32_t found;
    int32_t view_square;  // 0-14
    int32_t wall_side;    // the side looked at, 0-3
    int32_t map_x, map_y;
    int32_t text_thing;  // -1 when none
    int32_t lines;       // 1-4
    int32_t shifted;     // 1 for 1-3 lines
    int32_t shift;
};
// 1 with the first visible text on the side of the wall at (map_x, map_y)
// that view square `view_square` looks at; 0 otherwise.
int rqz_v1_wall_aspect_inscription_receipt(const RqzV1Runtime *runtime, int32_t map_x, int32_t map_y,
                                           int32_t view_square, RqzV1WallAspectInscription *out);
// The view model's wall-ornament resolver, `runtime` being the running
// RqzV1Runtime: 1 with the line count when the side shows an inscription,
// -1 otherwise (always for view square 14).
int rqz_v1_wall_aspect_inscription_ordinal_callback(void *runtime, int32_t map_x, int32_t map_y,
                                                    int32_t view_square, int32_t *out_lines);

struct RqzV1VisibleFrontInscription {
    int32_t found;
    int32_t kind;  // always 1, as the original record carries it
    int32_t map_x, map_y;  // the wall ahead
    uint16_t text_thing;   // 0xFFFF when none
    char text[256];        // lines separated by "\n"
};
// 1 with the last visible text on the side of the wall ahead that faces
// the party; 0 otherwise.
int rqz_v1_visible_front_inscription_receipt(const RqzV1Runtime *runtime, RqzV1VisibleFrontInscription *out);

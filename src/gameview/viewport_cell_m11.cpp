#include "viewport_cell_m11.h"

#include "game_view_m11.h"
#include "tk1_thing_chains.h"
#include "tk1_viewport_3d.h"

int m11_sample_viewport_cell(const M11GameView *view, int32_t depth, int32_t lane, M11ViewportCell *out) {
    if (!out) return 0;
    *out = M11ViewportCell{};
    out->door_state = -1;
    if (!view || depth < 0 || depth > 4 || lane < -2 || lane > 2) return 0;
    int16_t x = 0, y = 0;
    if (!tk1_viewport_3d_resolve_relative_map_xy(view->world.party.direction, depth, lane, view->world.party.x,
                                                 view->world.party.y, &x, &y))
        return 0;
    out->depth = depth;
    out->lateral = lane;
    out->square_x = x;
    out->square_y = y;
    uint8_t byte = 0;
    if (orch_read_square_byte_compat(view->world.dungeon_header, view->world.party.map, x, y, &byte) == 1) {
        out->sampled = 1;
        out->square_byte = byte;
        out->element = byte >> 5;
    }
    return 1;
}

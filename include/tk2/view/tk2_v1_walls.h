// Title C's walls in the dungeon view: the wall-panel render plan (what
// each of the 20 draw passes puts down, far to near), the wall pass that
// draws it from provider images or from the scene's wall plan, and the
// teleporter fields drawn between the floor and the walls.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2Viewport;
struct Tk2WallCommand;

inline constexpr int TK2_WALL_PANEL_ENTRIES = 20;

struct Tk2WallPanelEntry {
    int32_t pass;
    int32_t square;  // -1: from the wall plan for a pass without a wall frame
    int32_t cell;
    Tk2GraphicIndex graphic;  // the wall plan's image number when taken from it
    int32_t src_x, src_y, src_byte_width, src_height;
    int32_t x, y, width, height;
};

struct Tk2WallPanelPlan {
    Tk2WallPanelEntry entries[TK2_WALL_PANEL_ENTRIES];
    int32_t count;
    uint8_t facing;
    uint16_t wall_square_mask;  // squares drawn from a wall frame
    uint32_t cell_mask;
};

// 1 when built (a null viewport gives the wall frames of graphics set 1);
// 0 in source-material mode without a valid scene control.
int tk2_v1_viewport_build_wall_panel_render_plan(const Tk2Viewport *viewport,
                                                 Tk2WallPanelPlan *out);
uint32_t tk2_v1_wall_command_geometry_hash(const Tk2WallCommand *command);
void tk2_v1_render_walls(Tk2Viewport *viewport);
void tk2_v1_render_teleporter_fields(Tk2Viewport *viewport);

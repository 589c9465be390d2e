// Title A's wall ornaments in the game view's 320x200 frame (the dungeon
// view at row 33): the material of an ornament seen at a view position for
// the running edition, and its drawing. View positions 0-14 are those of
// the wall-ornament render plans (0-4 depth 3, 5-9 depth 2, 10-12 depth 1,
// 13 and 14 the far outer fronts).
//
// Atari ST and Amiga: picture 121 + 2 x ornament (+1 for a front face)
// through the boxes of the ornament's coordinate set in graphics item 558;
// depths 3 and 2 are scaled and recoloured through the item's palettes.
// PC: the ornament zone layout of graphics item 696 places the picture;
// without it nothing is drawn.
// FM Towns: the edition's own placements (a zone per coordinate set and
// view, anchored as the PC zones are), the picture 121 + 2 x ornament (+1
// for a view that shows a front face), scaled by 16/32 at depth 3 and 20/32
// nearer, recoloured through title B's Atari ST ornament maps; where the
// placement of the ornament's coordinate set is not known here, the PC
// plan places it.
#pragma once
#include <cstdint>

struct M11GameView;

struct M11Tk1OrnamentMaterial {
    int32_t valid;
    int32_t ornament;  // global ornament 0-59
    int32_t position;  // view position 0-14
    int32_t text_lines;  // an unreadable inscription's lines (1-3), else 0
    int32_t graphic;
    int32_t x, y, width, height;  // placement in view coordinates
    int32_t transparent;
    int32_t flip;
    int32_t has_colour_map;
    uint8_t colour_map[16];
    int32_t alcove;
    int32_t scale_x, scale_y;  // 1/32
    int32_t front;             // a front face (Atari ST and Amiga)
    // FM Towns: the placement's zone (0 elsewhere) and its layout entry:
    // anchor kind, the stored 4, x, y.
    int32_t fmtowns_zone;
    int16_t fmtowns_entry[4];
};

// 1 when a material was resolved; `record` is cleared first.
int m11_tk1_ornament_material(M11GameView *view, int32_t ornament, int32_t position, int32_t text_lines,
                              M11Tk1OrnamentMaterial *record);
// Draws a resolved material; the placement actually drawn is written back
// and the wall-ornament receipt recorded. 1 if drawn.
int m11_draw_tk1_wall_ornament_host_material_receipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                     int32_t height, M11Tk1OrnamentMaterial *record);

// What the last wall ornament drew (diagnostics only): the frame rectangle,
// whether it was scaled (view positions 0-9) with the colour map used, and
// the two offsets of the near positions 10-12 (32 each, else 0).
struct M11Tk1WallOrnamentHostReceipt {
    int32_t valid;
    int32_t ornament, position, graphic;
    int32_t x, y, width, height;
    int32_t transparent;
    int32_t flip;
    int32_t scaled;
    uint8_t colour_map[16];
    int32_t offset_x, offset_y;
};
// Copies the receipt out (1; 0 without a record).
int M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(M11Tk1WallOrnamentHostReceipt *out);
void M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt();

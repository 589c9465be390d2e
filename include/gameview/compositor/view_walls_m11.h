// Title A's wall panels in the game view's 320x200 frame (the 224x136
// dungeon view at frame row 33): the front walls of the centre squares, the
// Atari ST and Amiga wall pictures with their mirrored cache, the FM Towns
// wall layout assets and their scaled fallback, the mapping of wall graphic
// numbers to the current map's wall set, the thieves'-eye picture on the D1C
// wall and the view-wall index of a wall-ornament step.
//
// Editions: "Atari ST or Amiga" is title A ("tk1") with the Atari ST set or
// the legacy set in the Amiga layout; "FM Towns" the legacy set in the other
// layout; "PC" neither. Every drawer returns 0 and leaves the frame as it
// was when its edition, graphics, current map or picture size test fails.
#pragma once
#include <cstdint>

#include "gameview/viewport_cell_m11.h"

struct M11GameView;

enum : int32_t {
    M11_MEDIA009_WALL_CACHE_BYTES = 53888,
};

// One row of the front-wall table: index 0-2 (D1C, D2C, D3C), depth, a zero
// word, wall graphic, x, y, width, height (view coordinates).
struct M11Tk1FrontWall {
    int32_t index;
    int32_t depth;
    int32_t zero;
    int32_t graphic;
    int32_t x, y, width, height;
};
const M11Tk1FrontWall *m11_tk1_front_wall_entry(int32_t index);

// 1 for title A with the Atari ST set or the Amiga legacy set.
int m11_is_tk1_media009(const M11GameView *view);
// The current map's floor set and wall set (word C bits 0-3 and 4-7), -1
// without a valid current map.
int32_t m11_tk1_current_floor_set(const M11GameView *view);
int32_t m11_tk1_current_wall_set(const M11GameView *view);

// A wall graphic moved to the current map's wall set; -1 where nothing
// stands for it.
int32_t m11_wallset_graphic_index_for_state(const M11GameView *view, int32_t graphic);
// View-wall index of ornament step n of the square at (depth, lane), -1
// where the square has no such step.
int32_t m11_tk1_f0128_f0107_view_wall_index(int32_t depth, int32_t lane, int32_t step);

// Front walls of the depths first..last; cells are the 3x3 sampled cells
// (depth 1-3 by lane -1..1, index (depth - 1) * 3 + lane + 1), or null.
int m11_draw_tk1_front_walls(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                             int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells);
int m11_draw_tk1_thieves_eye_d1c_wall_material(M11GameView *view, uint8_t *fb, int32_t width,
                                               int32_t height, const M11ViewportCell *cells);
// Wall frame types 3-11, 13, 14; transparent colour negative for none.
int m11_draw_tk1_media009_wall(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                               int32_t wall_frame_type, int32_t transparent);
// The cache's mirrored picture of wall row 0-4 (depth 3, 2, 1, left and
// right near side) once built; 1 and its pixels and size, else 0.
int m11_tk1_media009_wall_cache_picture(const M11GameView *view, int32_t row, const uint8_t **pixels,
                                        int32_t *width, int32_t *height);
int m11_draw_fmtowns_wall_layout_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                       int32_t graphic, int32_t kind, int32_t transparent,
                                       int32_t *out_layout_found);
int m11_draw_fmtowns_scaled_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                  int32_t graphic, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t transparent, int32_t flip);
// A side wall to draw: the wall-set picture (93 + slot), its expected size,
// where it goes (view coordinates) and how.
struct M11Tk1SideWallRecord {
    int32_t valid;
    int32_t kind;  // 1 a wall
    int32_t square_id;
    int32_t zone;
    int32_t graphic;
    int32_t x, y;
    int32_t width, height;  // the picture's expected size
    int32_t flip;
    int32_t transparent;  // negative: none
};
// Side walls of the depths first..last and one lane (99: every lane), with
// the lane-visibility record of the frame; the number of wall specs, or 0.
int m11_draw_tk1_side_walls(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, const void *lane_visibility, int32_t lane);
int m11_draw_tk1_side_wall_host_receipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        const M11Tk1SideWallRecord *record);
// The front-wall entry drawn for the running edition (no transparency).
int m11_draw_tk1_front_wall_blit(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 const M11Tk1FrontWall *entry);

// Title A's Apple IIGS game screen, drawn by a renderer of its own: the
// dungeon view from the edition's wall, floor and ceiling pictures, the
// champion boxes, hands, inventory, portraits, the held object and the
// title's four message rows under the view, all into a private 320x200 picture (interface colours 0-15, dungeon colours
// 16-31) that is then scaled to the caller's picture. The entrance corridor
// of the edition's start-up is drawn by the same renderer over a built-in
// five-by-five map. Which squares are walls is asked of
// m11_iigs_relative_wall (edition_view_helpers_m11.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"
#include "tk1/world/tk1_view_light.h"

struct M11GameView;

enum : int32_t {
    M11_IIGS_FRAME_WIDTH = 320,
    M11_IIGS_FRAME_HEIGHT = 200,
    M11_IIGS_VIEW_WIDTH = 224,
    M11_IIGS_VIEW_HEIGHT = 136,
    M11_IIGS_VIEW_TOP = 33,
    // The message rows, at the place and pitch of the other editions'.
    M11_IIGS_MESSAGE_ROWS = 4,
    M11_IIGS_MESSAGE_TOP = 173,
    M11_IIGS_MESSAGE_ROW_HEIGHT = 7,
};

// Where the renderer takes its pictures and its light from. The program's
// own draw uses the view's asset loader and the world's light; tests and
// the fuzz target hand in their own.
struct M11IigsSources {
    // The decoded picture of a graphic number, or nullptr.
    const M11Picture *(*picture)(void *user, int32_t graphic);
    // The light of the view's world; 1 when it could be computed.
    int (*light)(const Tk1World *world, Tk1ViewLight *out);
    void *user;
};

// Draws the thing's 16x16 object icon opaque at (x, y) of a 320x200
// picture; nothing for an empty thing, an icon outside the edition's seven
// icon sheets or a sheet that is not exactly 256x32.
void m11_iigs_draw_thing_icon(M11GameView *view, uint8_t *framebuffer, uint16_t thing, int32_t x, int32_t y);
void m11_iigs_draw_thing_icon_from(M11GameView *view, const M11IigsSources *sources, uint8_t *framebuffer,
                                   uint16_t thing, int32_t x, int32_t y);

// One IIGS frame scaled to width x height, with its palette installed and
// the view's IIGS frame counter advanced. A light that cannot be computed,
// or a level above 5, blackens the picture and the palette and says so on
// standard error. 1 when drawn, 0 when refused or blackened.
int m11_iigs_draw_first_world(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
int m11_iigs_draw_first_world_from(M11GameView *view, const M11IigsSources *sources, uint8_t *framebuffer,
                                    int32_t width, int32_t height);

// 1 when the party's map index is within the world's map table.
int m11_iigs_current_map_valid(const M11GameView *view);

// The entrance corridor as the 224x136 view, row by row at `out_row_width`
// bytes a row. 1 when written; 0 (nothing written) when the view is not a
// started IIGS view with a world, `out` is missing, the row width is below
// 224 or `out_size` cannot hold 136 rows. The view's map table, position
// and frame counter are as they were afterwards.
int M11_GameView_RenderTk1IigsEntranceC255(M11GameView *view, uint8_t *out, size_t out_size, int32_t out_row_width);
int m11_iigs_render_entrance_from(M11GameView *view, const M11IigsSources *sources, uint8_t *out, size_t out_size,
                                  int32_t out_row_width);

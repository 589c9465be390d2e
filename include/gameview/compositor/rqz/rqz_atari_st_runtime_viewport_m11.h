// Title B's Atari ST runtime viewport bound to the running game: the view
// composed square by square, far to near (rqz_runtime_view_m11.h), from
// the materials the rqzwin viewport layout (graphics item 558) describes,
// the game's squares and pictures and the Atari ST pass over its cells,
// into a 224 x 136 view placed at (48, 33) of the frame. Tried by the frame before the
// generic runtime frame; the start-up's entrance uses it in entrance mode,
// which leaves the frame outside the view as it was.
//
// The 51 further frames of the layout are the boxes of what stands on the
// floor and ceiling: 0-11 the floor pits (by pit rectangle), 12-20 the
// ceiling pits, 21-28 the stairs seen front on, 29-39 the stairs seen from
// the side with bit 2 of the square set, 40-50 with it clear.
//
// A rejection at one of the first four stages prints one line to the
// standard error stream when the view's debug flag is set (once per game
// view). Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_RQZ_ATARI_PIT_BOXES = 0,
    M11_RQZ_ATARI_CEILING_PIT_BOXES = 12,
    M11_RQZ_ATARI_STAIR_BOXES = 21,  // + 0 facing, + 8 bit 2 side, + 19 other side
};

// 1 drawn, 0 not (the target untouched but for a completed view).
int m11_rqz_present_atari_st_runtime_viewport(M11GameView *view, uint8_t *target, int32_t width, int32_t height,
                                              int32_t entrance_mode);

// The entrance's small dungeon view (rqz_startup_m11.h) as the Atari ST
// editions draw it: the runtime viewport in entrance mode over a copy of
// the game whose runtime stands at the view's place in a one-level
// dungeon of those squares, into a scratch copy of the surface (at least
// 320 x 200, pitch `width`), whose 224 x 136 view at (48, 33) is then
// copied to (0, 33) of the surface, where the entrance's doors stand.
// The game, its view's hash among it, is left as it was. 1 drawn; 0 (the
// surface untouched) for another edition or a view that cannot be drawn.
int m11_rqz_present_atari_st_entrance_micro_viewport(M11GameView *view, uint8_t *surface, int32_t width,
                                                     int32_t height);

// Puts the Atari ST runtime viewport and its HUD, and the Amiga runtime
// surface, into the frame's services (frame_compositor_m11.h), which try
// them before the generic frame.
void m11_rqz_install_atari_st_runtime_presenters(void);

// The achievement toast drawn on top of every game-view frame: the draw
// commands the achievements client lays out for the frame's size, turned
// into palette indices and drawn into the 8-bit picture. Main thread only;
// nothing is allocated.
#pragma once
#include <cstdint>

struct GlimmerakRaDrawCommand;
struct M11GameView;

// The palette index of a toast colour (0xRRGGBBAA): fills and boxes map
// the four accent colours to 4, 8, 9 and 11 and anything else to 0; texts
// map the description grey to 13, the error red to 9, the two warm accents
// to 11 and anything else to 15.
uint8_t m11_ra_overlay_fill_index(uint32_t rgba);
uint8_t m11_ra_overlay_text_index(uint32_t rgba);

// Draws the commands in order. Fills are clipped to the
// picture; a framed box keeps a 2-pixel frame (its inside cleared to 0)
// only when it is more than 4 high and at least 5 wide, and its badge text
// is not drawn. 1 when something was drawn.
int m11_draw_ra_overlay_commands(uint8_t *framebuffer, int32_t width, int32_t height,
                                 const GlimmerakRaDrawCommand *commands, int32_t count);
// Lays out the view's visible toast, if any, for the picture's size and
// draws it. 1 when something was drawn.
int m11_draw_ra_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Title A's movement-arrow panel in the lower right corner (224, 124,
// 96 x 45) with the short acknowledgement of the arrow just used, and two
// small vector drawings other panels use: a labelled control button and
// the party's direction arrow on a map.
//
// The acknowledgement reads the game view's pressed-arrow mask and
// countdown: a movement input sets them (countdown 4) and every title A
// tick lowers the countdown, clearing the mask at 0. Every write is
// clipped to the framebuffer. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_ARROW_PICTURE = 13,
    M11_ARROW_COUNTDOWN = 4,
    M11_CONTROL_BUTTON_HEIGHT = 10,
};

// The panel for the view's edition: the Atari ST and Amiga pictures whole
// (96 x 45), the FM Towns Japanese program's (96 x 41, its right 87
// columns at (233, 159)), else the black box with the 87 x 45 picture and,
// for title A, the acknowledgement on top.
void m11_draw_v1_movement_arrows(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Hatches each pressed arrow's box and frames it: the turn arrows in a
// 29 x 23 box with a double frame in colour 11, the others in their own box
// with one frame in colour 4. Nothing while the countdown or the mask is 0.
void m11_draw_v1_movement_arrow_visual_feedback(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                                int32_t height);

// A button 10 rows high filled with the colour word's high byte and
// outlined in its low byte, with glyph 0-3 (down, right, up, left arrows;
// glyph 0 reaches one row below the button) and a label at (x + 11, y + 2).
void m11_draw_control_button(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t button_width, const char *label, int32_t glyph, uint16_t colours);

// A direction triangle in a size x size square: facing 0 north, 1 east,
// 2 south, 3 west. Nothing for a size of 2 or less.
void m11_draw_party_arrow(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t size,
                          int32_t facing, uint8_t colour);

// The number drawn over the creature-damage splash when the party hits a
// creature, and the checks that the splash and the title's font are the
// ones loaded for the frame. The compositor scales and places the splash.
// Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1V1MaterialReceipt;

enum : int32_t {
    M11_DAMAGE_SPLASH_PICTURE = 14,
    M11_DAMAGE_SPLASH_WIDTH = 88,
    M11_DAMAGE_SPLASH_HEIGHT = 45,
    M11_DAMAGE_NUMBER_CHARACTERS = 3,
};

// 1 while the frame being drawn is a title A game whose assets are ready
// and whose loader holds an open graphics file and its item index.
int m11_tk1_authenticated_viewport_source_active();

// 1 when the splash (graphic 14, 88 x 45) and the title's font (graphic 695
// or 557; the view's, else read from the graphics file for this check)
// pass the damage material receipt, which `out` receives; 0 otherwise,
// with `out` cleared.
int m11_tk1_v1_f0661_damage_material_ready(M11GameView *view, Tk1V1MaterialReceipt *out);

// Up to the first three characters of `digits` in the active title font,
// 6 pixels apart, top row at baseline_y - 4: each a 6 x 6 block of colour 8
// with the glyph in 15. Nothing without that font or for an empty text.
void m11_draw_v1_damage_number_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                                    int32_t baseline_y, const char *digits);

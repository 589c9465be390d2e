// Title A's VGA colours: the 16-colour palette at six light levels (level 0
// brightest) and the eight special 16-colour palettes some screens switch to.
// Colours are 8-bit red, green, blue triples.
#pragma once
#include <cstdint>

enum {
    VGA_COLOR_COUNT = 16,
    VGA_LEVEL_COUNT = 6,
    VGA_SPECIAL_PALETTE_COUNT = 8,
};

// Level 0 alone, laid out directly before the level table as in the original
// data segment.
extern const uint8_t (&G9010_auc_VgaPaletteBrightest_Compat)[48];
// 6 levels x 16 colours x RGB.
extern const uint8_t (&G9010_auc_VgaPaletteAll_Compat)[288];
// 8 palettes x 16 colours x RGB.
extern const uint8_t G9013_auc_VgaPaletteSpecial_Compat[384];

// The three bytes of a colour at a light level, pointing into the constant
// table; null when the colour is not 0..15 or the level not 0..5.
const uint8_t *F9010_VGA_GetColorRgb_Compat(int color, int level);
// The three bytes of a colour of a special palette; null when the colour is
// not 0..15 or the palette not 0..7.
const uint8_t *F9011_VGA_GetSpecialColorRgb_Compat(int color, int palette);

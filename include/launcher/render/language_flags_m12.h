// The small flags shown beside the interface language: one drawer for the
// modern RGBA picture (any size, chosen by the two-letter code) and one for
// the classic indexed picture (18 x 12, chosen by the language index). The
// two have their own designs; neither reads any file.
#pragma once
#include <cstdint>

#include "launcher/render/modern_toolkit_m12.h"

// The flag of a launcher language code ("EN" ... "ID", compared whole and
// case-sensitively) with its top-left corner at (x, y). Any other code,
// "AUTO" and null included, draws a neutral fallback design.
void draw_language_flag(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, const char *code);

// The classic flag of a launcher language (index clamped to 0-20; 20, the
// automatic choice, shows the English design) in palette indexes, through
// the high-contrast rule.
void m12_draw_language_flag(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t language);

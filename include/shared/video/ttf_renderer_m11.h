// TrueType text for the launcher's screens, the scan overlay and the
// start-up intro: one open font at a time, chosen by the current interface
// language (gk_l10n_get_language) and the requested point size, the file
// coming from the font path cache. Main thread only.
//
// Text is drawn with its top-left at x, y; pixels outside the buffer are
// skipped. A failed call leaves the buffer untouched.
#pragma once
#include <cstdint>

// Starts the font library and the font path cache once; 1 when running
// (also when it already was), 0 with "TTF_Init failed: ..." on stderr.
int m11_ttf_renderer_init(void);
// Closes the open font, stops the font library when this module started it
// and stops the font path cache.
void m11_ttf_renderer_shutdown(void);

// Into an 8-bit indexed buffer: every pixel the text covers at all gets the
// colour index (no blending). 1 when drawn; 0 for missing pixels, a
// non-positive width, height or size, an empty text, no font or a failed
// rendering.
int m11_ttf_render_string(uint8_t *pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                          const char *text, int32_t point_size, uint8_t color_index);

// Into an RGBA buffer (4 bytes a pixel, red first): the colour blended over
// what is there by the text's coverage. Same answers as above.
int m11_ttf_render_rgba_string(uint8_t *pixels, int32_t width, int32_t height, int32_t x,
                               int32_t y, const char *text, int32_t point_size, uint8_t red,
                               uint8_t green, uint8_t blue);

// Width in pixels of the text. 1 with the width; 0 with width 0 for an
// empty text, missing output, non-positive size, the renderer not started,
// no font or a failed measurement.
int m11_ttf_measure_string(const char *text, int32_t point_size, int32_t *width_out);

// Path of the last font opened (kept after it is closed), NULL when none
// ever was.
const char *m11_ttf_renderer_active_font_path(void);
// 1 while a font is open.
int m11_ttf_renderer_is_active(void);

// Colour and size services of the render module: the presentation colour
// presets applied to filtered RGBA pictures, the colour-blindness
// remapping of the launcher's and the scan-progress screen's RGBA frames,
// the high-contrast remapping of the game view's text colours, and the
// interface scale used for lengths and bitmap-font size.
//
// RGBA buffers here are bytes R, G, B, A per pixel; alpha is never changed.
// Process-wide state (preset tables, switches); main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    M11_COLOR_PRESET_COUNT = 7,  // 0 Original ... 6 Cool Blue
    M11_COLORBLIND_MODE_COUNT = 4,
};

// The render state's colour preset: 0-6 stored as given, anything else 0.
// Returns 0.
int M11_Render_SetColorPreset(int preset);
// The stored preset, also written to *out when given.
int M11_Render_GetColorPreset(int *out);

const char *M11_ColorPreset_GetLabel(int preset);  // null outside 0-6
int M11_ColorPreset_IsValid(int preset);           // 1 for 0-6
int M11_ColorPreset_IsIdentity(int preset);        // 1 for 0
// Recolours in place for presets 1-6 with pixels and positive sizes.
void M11_ColorPreset_ApplyRGBA(int preset, uint8_t *rgba, int width, int height);

const char *M11_Colorblind_GetLabel(int mode);  // null outside 0-3
int M11_Colorblind_IsIdentity(int mode);        // 1 unless 1-3
// Remaps one colour in place for modes 1-3 with all three given.
void M11_Colorblind_RemapRGB(uint8_t *red, uint8_t *green, uint8_t *blue, int mode);
void M11_Colorblind_ApplyRGBA(int mode, uint8_t *rgba, int width, int height);

void M11_HighContrast_SetActive(int on);
int M11_HighContrast_IsActive(void);
const char *M11_HighContrast_GetManifest(void);
// Off: the colour unchanged. On: 15 above 15, else the text-colour table.
int M11_HighContrast_RemapPresentedColor(int color);
// Remaps a region of a one-byte-per-pixel buffer (row width x height)
// while high contrast is on; a set bit (value & 15) of `preserve_mask`
// keeps that colour. 1 when any pixel was written, else 0.
int M11_HighContrast_ApplyActiveRGBA(uint8_t *pixels, int row_width, int height, int x, int y,
                                     int width, int region_height, uint32_t preserve_mask);
// The same, skipping the exception rectangle (when it has a positive size).
int M11_HighContrast_ApplyActiveRGBAExceptRect(uint8_t *pixels, int row_width, int height, int x,
                                               int y, int width, int region_height, int except_x,
                                               int except_y, int except_width,
                                               int except_height, uint32_t preserve_mask);

int M11_UIScale_NormalizePercent(int percent);  // 100, 150 or 200
void M11_UIScale_SetPercent(int percent);
int M11_UIScale_GetPercent(void);
int M11_UIScale_PercentToFontScale(int percent);  // 1, 2 or 3
int M11_UIScale_GetFontScale(void);
int M11_UIScale_Apply(int length);  // (length x percent + 50) / 100

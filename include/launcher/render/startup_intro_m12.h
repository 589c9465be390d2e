// The start-up intro's picture: a 480x270 backdrop loaded once from a
// binary PPM file, and the intro frame drawn from it for a moment of the
// intro. Main thread only.
//
// The frame is a least form of the intro picture: the backdrop (dimmed to
// 72 % in its left 288 columns) or a generated dark background, the version
// at the bottom left, all faded in over the first 500 ms and out over the
// last 700 ms. The glow particles, sparks and credit line of the designed
// intro are not drawn.
#pragma once
#include <cstdint>

enum : int32_t {
    M12_INTRO_WIDTH = 480,
    M12_INTRO_HEIGHT = 270,
};

// Red, green, blue bytes of the loaded backdrop.
extern uint8_t g_m12_intro_background_rgb[M12_INTRO_WIDTH * M12_INTRO_HEIGHT * 3];
// 1 once a backdrop is loaded.
extern int32_t g_m12_intro_background_loaded;

// Loads the backdrop: a binary PPM ("P6"), exactly 480x270, maximum value
// 255. 1 when loaded or when one already was (nothing is read then); 0 for
// a null or empty path or a file that does not load.
int M12_StartupIntro_LoadBackground(const char *path);
// Forgets the backdrop (tests).
void M12_StartupIntro_ResetBackground(void);

// Draws the intro frame at elapsed of total milliseconds into an RGBA
// picture of at least 320x200 (a smaller one is left untouched); version
// is shown as "v<version>" (null: nothing).
void M12_StartupIntro_Render(uint8_t *rgba, int width, int height, uint32_t elapsed_ms,
                             uint32_t total_ms, const char *version);

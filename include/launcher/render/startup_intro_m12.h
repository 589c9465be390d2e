// The start-up intro's picture: a 480x270 backdrop loaded once from a
// binary PPM file, and the intro frame for a moment of the intro: the
// backdrop (or a dark animated grain), rising embers and sparks, the
// version and a credit line, faded in over the first 500 ms and out over
// the last 700 ms. Main thread only.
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

// Loads the backdrop: a binary PPM ("P6" and three numbers apart by white
// space, no comment lines), exactly 480x270, maximum value 255. 1 when
// loaded or when one already was (nothing is read then); 0 for a null or
// empty path or a file that does not load.
int M12_StartupIntro_LoadBackground(const char *path);
// Forgets the backdrop (tests).
void M12_StartupIntro_ResetBackground(void);

// The fade of the texts and particles at elapsed of total milliseconds:
// 0-255.
int32_t M12_StartupIntro_Fade(uint32_t elapsed_ms, uint32_t total_ms);

// Draws the intro frame at elapsed of total milliseconds into an RGBA
// picture of at least 320x200 (a smaller one is left untouched); version
// is shown as "v<version>" (null: nothing). The backdrop is used only at
// exactly 480x270.
void M12_StartupIntro_Render(uint8_t *rgba, int width, int height, uint32_t elapsed_ms,
                             uint32_t total_ms, const char *version);

// The intro's small 4x6 text in a warm tone, one pixel a dot, 5 pixels a
// character (letters, digits, "." and "-"; anything else is a blank),
// blended with alpha (set at 255 or above, nothing at 0 or below).
void m12_intro_text(uint8_t *rgba, int width, int height, int x, int y, const char *text, int32_t alpha);

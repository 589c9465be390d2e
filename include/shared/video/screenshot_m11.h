// Screenshots: uncompressed 24-bit BMP files of the indexed framebuffer
// (through its palette), of the picture last presented, or of any RGBA
// picture. Used by the player's screenshot key, the automation hooks and the
// start-up intro's scan capture. Main thread only.
//
// Files are named "<stem>-<YYYYmmdd-HHMMSS>.bmp" in the folder, or with
// "-<n>" (1-9999) before ".bmp" when that name is taken; the stem is
// "glimmerak", or "glimmerak-presented" for the presented picture. Every
// file is written to "<path>.tmp" first and renamed into place, so a failed
// write never leaves a partial picture behind. A given folder is created
// with its parents; without one the default folder is used.
//
// Every capture answers 1 with the file written and its path copied into
// the output buffer (cut to its size; the buffer may be null or of size 0),
// or 0 without a message.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M11_SCREENSHOT_BMP_HEADER_SIZE = 54,
    M11_SCREENSHOT_PATH_MAX = 1024,       // folder texts are cut below this
    M11_SCREENSHOT_CANDIDATE_MAX = 1280,  // a file name this long or longer is refused
    M11_SCREENSHOT_MAX_SUFFIX = 9999,
};

// Indexed pixels through a palette of 256 red, green, blue triples; a null
// palette uses the grey ramp (entry i = i, i, i).
int M11_Screenshot_Capture(const uint8_t *pixels, int width, int height, const uint8_t *palette,
                           const char *folder, char *path_out, size_t path_size);
// The renderer's 320x200 framebuffer, coloured exactly as the renderer
// shows it (installed palette, else the colour at the light level of the
// palette rule). 0 before the renderer is started.
int M11_Screenshot_CaptureCurrent(const char *folder, char *path_out, size_t path_size);
// The picture last presented; 0 when nothing was presented. A 320x180
// picture is written as 320x200 with ten black rows above and below.
int M11_Screenshot_CapturePresentedRGBA(const char *folder, char *path_out, size_t path_size);
// Any RGBA picture (red, green, blue, alpha bytes), alpha dropped.
int M11_Screenshot_CaptureRGBA(const uint8_t *rgba, int width, int height, const char *folder,
                               char *path_out, size_t path_size);

// "$HOME/.glimmerak/screenshots" ("." for a missing or empty HOME), created
// when missing. The text lives in a static buffer.
const char *M11_Screenshot_DefaultDir(void);

// The screenshot-mode flag; nothing reads it yet.
void M11_Screenshot_ToggleMode(void);
int M11_Screenshot_IsModeActive(void);
void M11_Screenshot_ExitMode(void);

// 1 when the folder and all its parents exist or were made (mode 0755); 0
// for a null, empty or 1024-byte-or-longer path or a level that cannot be
// made.
int ensure_dir_tree(const char *path);
// 1 with a free file name for the stem in the folder (see above); 0 when
// none is free or the name would be 1280 characters or longer. The buffer
// must hold M11_SCREENSHOT_CANDIDATE_MAX bytes.
int build_capture_path(char *out, const char *folder, const char *stem);

// Row size of a BMP row of the width: width x 3 rounded up to 4 bytes.
uint32_t m11_screenshot_row_size(int width);

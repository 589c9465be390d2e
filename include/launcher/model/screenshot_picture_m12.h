// Reading a gallery picture to show it: the program's own screenshots
// (uncompressed 24- or 32-bit BMP, either row order) and plain PNG files
// (8-bit grey, grey and alpha, RGB, RGBA or palette, 16-bit without a
// palette; not interlaced). The picture is scaled to fit a box, keeping its
// shape (nearest pixel), alpha laid over black.
//
// The bytes are the player's files and are trusted in nothing: anything
// damaged, cut short, of another kind or larger than 16,777,216 pixels is
// refused, and the caller shows a placeholder. Thread-safe (no state).
#pragma once
#include <cstddef>
#include <cstdint>

enum : int64_t { M12_SCREENSHOT_PICTURE_MAX_PIXELS = 16777216 };
enum : uint64_t { M12_SCREENSHOT_FILE_LIMIT = 64u << 20 };

// Decodes the bytes into `rgba` (box_width x box_height x 4 bytes), the
// picture in its top-left corner at *out_width x *out_height (each at least
// 1, at most the box). 1 on success; 0 for refused bytes or a box below 1 x 1,
// with the outputs then unspecified.
int M12_ScreenshotPicture_Decode(const uint8_t *bytes, size_t size, int32_t box_width, int32_t box_height,
                                 uint8_t *rgba, int32_t *out_width, int32_t *out_height);

// Reads the file (a regular file of at most 64 MiB) and decodes it as
// above; 0 for a file that cannot be read.
int M12_ScreenshotPicture_Load(const char *path, int32_t box_width, int32_t box_height, uint8_t *rgba,
                               int32_t *out_width, int32_t *out_height);

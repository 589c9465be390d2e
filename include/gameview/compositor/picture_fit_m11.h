// Fitting a whole picture to a picture of another size by nearest
// neighbour, as the start-up screens of titles B and C are shown.
#pragma once
#include <cstdint>

// Target pixel (column j, row i) takes source pixel (j * source_w / width,
// i * source_h / height) (integer division, no filtering); a source of the
// target's own size is copied whole. With `colour_map`, pixel values 0-15
// are shown through it; other values pass unchanged. 1 when drawn; 0 for a
// missing argument, an empty size or a pitch below source_w.
int m11_fit_picture(const uint8_t *source, int32_t source_w, int32_t source_h, int32_t pitch,
                    const uint8_t *colour_map, uint8_t *target, int32_t width, int32_t height);

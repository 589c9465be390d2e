/*
 * Fits startup pictures of two source sizes to a target, and works out which parts of the two
 * entrance doors to draw at each opening step.
 */
#include "rqz_startup_m11.h"

#include "picture_fit_m11.h"

int m11_rqz_present_startup_raster(const uint8_t *source, uint8_t *target, int32_t width,
                                   int32_t height) {
    return m11_fit_picture(source, 320, 200, 320, nullptr, target, width, height);
}

int m11_rqz_present_startup_raster_640(const uint8_t *source, uint8_t *target, int32_t width,
                                       int32_t height) {
    return m11_fit_picture(source, 640, 400, 640, nullptr, target, width, height);
}

int32_t m11_rqz_amiga_entrance_door_strips(int32_t opening, int32_t step, int32_t left_width,
                                           int32_t right_width, M11RqzDoorStrip out[2]) {
    if (!out) return 0;
    int32_t n = 0;
    if (!opening) {
        out[n++] = {2, 0, 105, 161, 0, 28};
        out[n++] = {3, 0, 127, 161, 105, 28};
        return n;
    }
    if (step < 1 || step > 31) return 0;
    // Each step moves the doors 4 pixels further. At step 10, d is 40: the left strip is 65 wide
    // from source column 32, the right one 87 wide from column 8, drawn at x 145.
    const int32_t d = 4 * step;
    // The left door's cut starts on a 16-pixel boundary (d AND 0x70), the
    // right one's within the first 16 columns, as the original cut them.
    const int32_t left_x = d & 0x70;
    // At step 26 one column of the left door remains; beyond that its width would be negative.
    if (step <= 26 && left_x + 105 - d <= left_width) out[n++] = {2, left_x, 105 - d, 161, 0, 28};
    const int32_t right_x = d % 16;
    if (right_x + 127 - d <= right_width) out[n++] = {3, right_x, 127 - d, 161, 105 + d, 28};
    return n;
}

// One frame of the FM Towns animation code: big-endian width and height,
// then the IMG1 commands read byte-wise (tk1_img1.h), skips included. Title
// A's PC title animation draws its frames with it too.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the frame in `data` (width, height, commands) onto `canvas`
// (width x height bytes, one a pixel, kept where the frame skips). The
// frame's own size must be the one given. 1 on success, 0 otherwise.
int rqz_v1_fmtowns_anm_decode_f8288(const uint8_t *data, size_t size, uint16_t width, uint16_t height,
                                    uint8_t *canvas, size_t canvas_size);

/*
 * Decodes a picture that starts with its big-endian width and height, refusing it unless both
 * equal the caller's values and the canvas can hold width times height pixels.
 */
#include "shared/formats/rqz_v1_fmtowns_anm.h"

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_img1.h"

int rqz_v1_fmtowns_anm_decode_f8288(const uint8_t *data, size_t size, uint16_t width, uint16_t height,
                                    uint8_t *canvas, size_t canvas_size) {
    if (!data || !canvas || size < 4 || width == 0 || height == 0) return 0;
    if ((size_t)width * height > canvas_size) return 0;
    if (gk_be16(data) != width || gk_be16(data + 2) != height) return 0;
    return tk1_img1_decode(data + 4, 2 * (size - 4), canvas, width, height, 1) == TK1_IMG1_OK ? 1 : 0;
}

// Every title C picture decoder on arbitrary entries (the image loads run in
// the tk2_gdat target). Byte 0 picks the decoder, bytes 1-2 the width and
// height; the rest is the entry.
#include <cstdint>
#include <vector>

#include "tk2/data/tk2_v1_gdat_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const int w = 1 + data[1] % 64, h = 1 + data[2] % 32;
    const uint8_t *e = data + 3;
    const size_t n = size - 3;
    uint8_t *p = nullptr;
    int format = 0;
    std::vector<uint8_t> base((size_t)w * h, 7);
    switch (data[0] % 9) {
    case 0: p = tk2_decode_uncompressed_image(e, n, w, h, data[0] & 16 ? 8 : 4, &format); break;
    case 1: p = tk2_decode_img3_c4(e, n, w, h, &format); break;
    case 2: p = tk2_v1_decode_img3_overlay(e, n, base.data(), base.size(), w, h, &format); break;
    case 3: p = tk2_v1_decode_img9(e, n, w, h, &format); break;
    case 4: p = tk2_v1_decode_img9_mode1(e, n, w, h, &format); break;
    case 5: p = tk2_v1_decode_img9_mode2(e, n, w, h, &format); break;
    case 6: p = tk2_decode_fmtowns_img6_c4(e, n, w, h, &format); break;
    case 7: p = tk2_decode_fmtowns_img2_c4(e, n, w, h, &format); break;
    default: p = tk2_v1_decode_img9_mode3(e, n, w, h, &format); break;
    }
    tk2_v1_asset_free_pixels(p);
    return 0;
}

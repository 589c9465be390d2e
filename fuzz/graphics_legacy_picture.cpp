// Fuzzes the legacy picture code in both byte orders. The output is exactly
// width x height bytes (or one less, chosen by the first byte).
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_legacy_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    int big_endian = data[0] & 1;
    size_t trim = (data[0] >> 1) & 1;
    ++data;
    --size;
    size_t need = 1;
    if (size >= 4) {
        uint32_t w = big_endian ? (data[0] << 8 | data[1]) : (data[0] | data[1] << 8);
        uint32_t h = big_endian ? (data[2] << 8 | data[3]) : (data[2] | data[3] << 8);
        if (w <= 640 && h <= 400) need = (size_t)w * h;
    }
    size_t capacity = need > trim ? need - trim : 0;
    std::vector<uint8_t> out(capacity ? capacity : 1);
    uint16_t width = 0, height = 0;
    tk1_v1_legacy_graphics_decode_item(data, size, big_endian, out.data(), capacity, &width, &height);
    return 0;
}

// Fuzzes the Apple IIGS picture code. The output is exactly width x height
// bytes (or one less, chosen by the first byte).
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_iigs_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t trim = data[0] & 1;
    ++data;
    --size;
    size_t need = 1;
    if (size >= 4) need = (size_t)(data[0] | data[1] << 8) * (size_t)(data[2] | data[3] << 8);
    if (need > 65535 || need == 0) need = 1;
    size_t capacity = need > trim ? need - trim : 0;
    std::vector<uint8_t> out(capacity ? capacity : 1);
    uint16_t width = 0, height = 0;
    tk1_v1_iigs_graphics_decode_item(data, size, out.data(), capacity, &width, &height);
    if (width == 256 && height == 32) {
        std::vector<uint8_t> icon(256);
        tk1_v1_iigs_graphics_extract_icon(out.data(), out.size(), data[4 % size] & 31, icon.data(), icon.size());
    }
    return 0;
}

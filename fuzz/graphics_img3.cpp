// Fuzzes the IMG3 expander of the PC pictures. The first byte trims the
// bitmap below the size the picture needs (0: exactly that size), so that a
// write past a tight bitmap shows up under AddressSanitizer.
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_img3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t trim = data[0] % 4;
    ++data;
    --size;
    if (size < 4) {
        IMG3_Compat_ExpandFromSource(data, size, nullptr, 0);
        return 0;
    }
    uint32_t width = data[0] | (data[1] << 8);
    uint32_t height = data[2] | (data[3] << 8);
    uint64_t stride = width + (width & 1);
    uint64_t need = stride * height / 2;
    if (need > (1u << 16)) need = 1u << 16;
    size_t capacity = need > trim ? (size_t)(need - trim) : 0;
    std::vector<uint8_t> bitmap(capacity ? capacity : 1);
    IMG3_Compat_ExpandFromSource(data, size, bitmap.data(), capacity);
    return 0;
}

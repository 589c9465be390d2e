// Fuzzes the Amiga picture code. The output is exactly width x height bytes
// (or one less, chosen by the first byte), found past any leading pairs.
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_amiga_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t trim = data[0] & 1;
    ++data;
    --size;
    size_t at = 0;
    while (size - at >= 2 && data[at] == 0xFF && data[at + 1] == 0x81) at += 2;
    size_t need = 1;
    if (size - at >= 4) {
        size_t w = (size_t)(data[at] << 8 | data[at + 1]);
        size_t h = (size_t)(data[at + 2] << 8 | data[at + 3]);
        if (w * h <= (1u << 20)) need = w * h;
    }
    size_t capacity = need > trim ? need - trim : 0;
    std::vector<uint8_t> out(capacity ? capacity : 1);
    uint16_t width = 0, height = 0;
    corvex_amiga_graphic_expand(data, size, out.data(), capacity, &width, &height);
    return 0;
}

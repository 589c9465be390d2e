// Fuzzes the LZW decoder of the PC bitmaps. The first two bytes choose the
// output size; the buffer is exactly that size.
#include <cstdint>
#include <memory>
#include <vector>

#include "shared/formats/tk1_v1_gfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    long out_size = (long)(data[0] | (data[1] << 8)) + 1;
    static Tk1V1LzwState state;  // reused, as callers do, so stale tables are exercised too
    std::vector<uint8_t> out((size_t)out_size);
    TK1_V1_GFX_LzwDecompressPc34Compat(&state, data + 2, (long)size - 2, out.data(), out_size);
    return 0;
}

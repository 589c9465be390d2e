// Fuzzes title B's signed-form graphics reader and both LZW decoders. The
// first input byte picks the road:
//   0  the signed-form file: every item index the count names (at most 64)
//   1  the LZW form with clear and end codes on the rest of the input
//   2  the Atari ST LZW form with its run-length stage on the rest
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/formats/rqz_atari_st_graphics_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t road = data[0] % 3;
    const uint8_t *in = data + 1;
    const size_t n = size - 1;
    std::vector<uint8_t> out(65535);
    size_t produced = 0;
    if (road == 0) {
        for (int i = 0; i < 64; ++i) {
            if (rqz_v1_graphics_decode_raw_entry_pc34(in, n, i, out.data(), out.size(), &produced) == 0 &&
                produced > out.size()) {
                __builtin_trap();
            }
        }
    } else if (road == 1) {
        const size_t capacity = n ? in[0] * 64u : 0;
        if (rqz_v1_graphics_lzw_decode(in, n, out.data(), capacity, &produced) == 0 && produced > capacity) {
            __builtin_trap();
        }
    } else {
        const size_t capacity = n ? in[0] * 64u : 0;
        if (rqz_v1_graphics_lzw_decode_pc34_compat(in, n, out.data(), capacity, &produced) == 0 &&
            produced > capacity) {
            __builtin_trap();
        }
    }
    return 0;
}

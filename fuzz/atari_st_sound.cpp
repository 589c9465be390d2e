// Feeds arbitrary bytes to the Atari ST sound decoder and to the graphics
// LZW decoder that unpacks the items it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "shared/audio/rqz_v1_audio_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> out(70000);
    uint32_t results[2];
    if (size > 0) {
        const int initial = data[0] & 15;
        if (rqz_v1_audio_runtime_decode_st_sound(data, size, initial, out.data(), out.size(),
                                                 results) == 0) {
            if (results[1] > size + 1) std::abort();
            for (uint32_t i = 0; i < results[0]; ++i) {
                if (out[i] > 15) std::abort();
            }
        }
    }
    size_t produced = 0;
    const size_t capacity = size > 0 ? (size_t)(data[size - 1]) * 64 : 0;
    if (rqz_v1_graphics_lzw_decode_pc34_compat(data, size, out.data(), capacity, &produced) == 0 &&
        produced > capacity) {
        std::abort();
    }
    return 0;
}

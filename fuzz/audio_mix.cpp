// Mixes arbitrary sample bytes in every format at arbitrary volumes: the
// result must stay inside the format's range (floats finite, -1..1).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform_audio.h"

// Takes its settings from the first six input bytes: the format, the raw bits of the volume and
// the repeat count. The remaining bytes serve as both source and initial destination, so repeated
// mixing piles the same samples up before the float results are inspected.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6) return 0;
    static const PLAT_AudioFormat formats[] = {PLAT_AUDIO_U8, PLAT_AUDIO_S8, PLAT_AUDIO_S16LE,
                                               PLAT_AUDIO_S32LE, PLAT_AUDIO_F32LE};
    const PLAT_AudioFormat format = formats[data[0] % 5];
    float volume;
    std::memcpy(&volume, data + 1, 4);
    const int repeats = data[5] % 40;
    data += 6;
    size -= 6;
    const size_t bytes = (size_t)PLAT_AudioFormatBytes(format);
    // Drops a trailing partial sample: 7 bytes at 4 per sample give 4.
    const size_t len = size - size % bytes;
    std::vector<uint8_t> dst(data, data + len);
    for (int r = 0; r < repeats; ++r) {
        PLAT_MixAudio(dst.data(), data, format, (uint32_t)len, volume);
    }
    // With no repeats dst still holds raw input bits.
    if (format == PLAT_AUDIO_F32LE && repeats > 0 && std::isfinite(volume) && volume > 0) {
        for (size_t i = 0; i + 4 <= len; i += 4) {
            float v;
            std::memcpy(&v, dst.data() + i, 4);
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) std::abort();
        }
    }
    return 0;
}

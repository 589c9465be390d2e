// Feeds arbitrary bytes to the RIFF WAVE reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/audio_wav_m11.h"

// Decodes each input straight from memory and aborts on a sample that is not finite or lies
// outside -1 to 1; the zeroed buffer is freed whether or not decoding succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    M11SoundBuffer buffer{};
    if (m11_decode_wav_bytes(&buffer, data, size, 2)) {
        for (int i = 0; i < buffer.count; ++i) {
            const float v = buffer.samples[i];
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) std::abort();
        }
    }
    m11_sound_free(&buffer);
    return 0;
}

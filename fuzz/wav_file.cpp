// Feeds arbitrary bytes to the WAV loader as a sound-pack file on disk, with
// a length limit from the first byte: the samples it gives are finite and
// within full scale.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/audio_wav_m11.h"
#include "fuzz/fuzz_file.h"

static std::string s_wav;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_wav = fuzzfile::scratch_path("fuzz-wav", ".wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int max_seconds = data[0] % 4;
    if (!fuzzfile::put(s_wav, data + 1, size - 1)) return 0;
    M11SoundBuffer buffer{};
    if (m11_load_wav_to_stream(&buffer, s_wav.c_str(), max_seconds)) {
        if (buffer.count < 0 || (buffer.count > 0 && !buffer.samples)) std::abort();
        for (int i = 0; i < buffer.count; ++i) {
            const float v = buffer.samples[i];
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) std::abort();
        }
    }
    m11_sound_free(&buffer);
    return 0;
}

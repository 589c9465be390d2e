// Feeds arbitrary bytes to the SND8 part decoder as one item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shared/formats/v1_song.h"

// Reading every sample makes the sanitizers check each one.
volatile unsigned g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    V1SongSnd8 snd;
    char error[64];
    if (V1_Song_DecodeSnd8Item(data, size, 1, &snd, error, sizeof error)) {
        if (snd.decoded_count > snd.declared_count) std::abort();
        int sum = 0;
        for (uint32_t i = 0; i < snd.decoded_count; ++i) sum += snd.samples[i];
        g_sink = g_sink + (unsigned)sum;
        V1_Song_FreeSndBuffer(&snd);
    }
    return 0;
}

// Feeds arbitrary bytes to the SONG.DAT readers: the manifest, the play
// sequence and every SND8 part the manifest names.
#include <cstddef>
#include <cstdint>

#include "shared/formats/v1_song.h"

// Reading every sample makes the sanitizers check each one.
volatile unsigned g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    V1SongManifest manifest;
    char error[64];
    if (!V1_Song_ParseManifestBytes(data, size, &manifest, error, sizeof error)) return 0;
    V1SongSequence sequence;
    V1_Song_DecodeSequenceBytes(data, size, &manifest, &sequence, error, sizeof error);
    for (int item = 1; item <= 9; ++item) {
        const V1SongItem &row = manifest.items[item];
        if (row.offset > size || row.size > size - row.offset) continue;
        V1SongSnd8 snd;
        if (V1_Song_DecodeSnd8Item(data + row.offset, row.size, (uint32_t)item, &snd, error,
                                   sizeof error)) {
            // Every decoded sample must lie inside the buffer.
            int sum = 0;
            for (uint32_t i = 0; i < snd.decoded_count; ++i) sum += snd.samples[i];
            g_sink = g_sink + (unsigned)sum;
            V1_Song_FreeSndBuffer(&snd);
        }
    }
    return 0;
}

// Feeds the PC GRAPHICS.DAT sound reader twice per input: the bytes as a
// whole file, and a well-formed 713-item header whose sound-item sizes come
// from the input followed by the input as item data, so that the item
// checks are reached as often as the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/formats/v1_graphics_snd3.h"

// Reading every sample makes the sanitizers check each one.
volatile unsigned g_sink = 0;

namespace {

void read_all(const uint8_t *bytes, size_t size) {
    Tk1Snd3Manifest manifest;
    char error[96];
    if (!V1_GraphicsSnd3_ParseManifestBytes(bytes, size, &manifest, error, sizeof error)) return;
    int count = 0;
    const uint16_t *items = V1_GraphicsSnd3_ItemIndices(&count);
    for (int i = 0; i < count; ++i) {
        Tk1Snd3Sound sound;
        if (V1_GraphicsSnd3_DecodeItemBytes(bytes, size, &manifest, items[i], &sound, error,
                                            sizeof error)) {
            unsigned sum = 0;
            for (uint32_t k = 0; k < sound.sample_count; ++k) sum += sound.samples[k];
            g_sink = g_sink + (unsigned)sum;
            V1_GraphicsSnd3_FreeBuffer(&sound);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    read_all(data, size);
    const int n = V1_SND3_FILE_ITEMS;
    int count = 0;
    const uint16_t *items = V1_GraphicsSnd3_ItemIndices(&count);
    std::vector<uint8_t> file((size_t)V1_SND3_HEADER_SIZE, 0);
    file[0] = 0x01;
    file[1] = 0x80;
    file[2] = (uint8_t)(n & 0xFF);
    file[3] = (uint8_t)(n >> 8);
    size_t pos = 0;
    for (int i = 0; i < count && pos + 1 < size; ++i, pos += 2) {
        const uint16_t s = (uint16_t)(data[pos] | (data[pos + 1] << 8)) % 512;
        file[4 + 2 * (size_t)items[i]] = (uint8_t)(s & 0xFF);
        file[4 + 2 * (size_t)items[i] + 1] = (uint8_t)(s >> 8);
    }
    file.insert(file.end(), data + pos, data + size);
    read_all(file.data(), file.size());
    return 0;
}

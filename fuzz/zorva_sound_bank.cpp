// Feeds bytes to title E's sound module: the first two bytes give where the
// input is cut into a SAL bank and its MAP index; the level is loaded and
// decoded, every selector looked up, events dispatched (with playback
// admitted) and two blocks mixed. A decoded sample must lie inside the bank.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zorva/formats/zorva_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static auto sound = std::make_unique<ZorvaSound>();
    const size_t cut = ((size_t)data[0] << 8 | data[1]) % (size - 1);
    const uint8_t *map = data + 2, *sal = data + 2 + cut;
    const int32_t map_size = (int32_t)cut, sal_size = (int32_t)(size - 2 - cut);
    zorva_sound_init(sound.get());
    zorva_sound_load_canonical_level(sound.get(), 1, sal, sal_size, map, map_size, 1, 1);
    for (int j = 0; j < ZORVA_SOUND_SAMPLE_SLOTS; ++j) {
        if (sound->sample_lengths[j] > sal_size) std::abort();
    }
    ZorvaSoundMapEntry entry;
    for (int32_t sel = 0; sel < 256; ++sel) {
        if (zorva_sound_map_lookup_raw_selector(sound.get(), sel, &entry) == 0 &&
            (entry.offset < 0 || entry.size < 1))
            std::abort();
    }
    sound->playback_admitted = 1;
    for (int32_t e = 1; e < 32; ++e) {
        zorva_sound_set_event_selector(sound.get(), e, e + 3);
        zorva_sound_play(sound.get(), e);
        zorva_sound_play_idx(sound.get(), e);
    }
    for (int v = 0; v < ZORVA_SOUND_VOICES; ++v) {
        sound->voices[v] = ZorvaSoundVoice{1, 4 + v, v * 3};
        sound->active_voice_count++;
    }
    ZorvaSoundLevelReceipt receipt;
    zorva_sound_level_runtime_receipt(sound.get(), &receipt);
    int16_t out[1024];
    zorva_sound_mix(sound.get(), out, 1024);
    zorva_sound_mix_playing(sound.get(), out, 1024);
    zorva_sound_decode_sal(sound.get());
    zorva_sound_shutdown(sound.get());
    return 0;
}

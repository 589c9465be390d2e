// Title C's game-load sound owner over arbitrary graphics data: the input's
// first byte picks the size band, the rest is placed at the head of a
// zero-filled file of the smallest accepted size. The owner is built from
// every sound the file names (every key, one selection of every raw entry),
// cloned, queried and offered one sound; a built owner holds its counts
// within its capacities and shares one sample per raw entry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_game_load_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static std::vector<uint8_t> file(2097152, 0);
    const size_t head = std::min(size - 1, file.size());
    std::memcpy(file.data(), data + 1, head);
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), (data[0] & 1) ? 1048576 : file.size()) == 0) {
        std::vector<uint16_t> raw;
        for (uint32_t i = 0; i < l.record_count; ++i)
            if (l.records[i].type == 2) raw.push_back(l.records[i].data_word);
        Tk2GdatDyn4Selection selection[2] = {};
        selection[0].valid = 1;
        selection[0].entry_count = (uint16_t)raw.size();
        selection[0].entry_numbers = raw.data();
        const uint32_t keys[2] = {0xFFFFFFFFu, (uint32_t)data[0] << 24 | 0x00FF02FFu};
        Tk2GameLoadSoundOwner owner{}, copy{};
        if (tk2_v1_game_load_sound_owner_materialize_from_dyn4(&l, 2, keys, selection, &owner)) {
            if (!owner.entry_count || owner.entry_count > owner.entry_capacity ||
                owner.sample_count > owner.sample_capacity)
                std::abort();
            for (uint16_t a = 0; a < owner.sample_count; ++a)
                for (uint16_t b = (uint16_t)(a + 1); b < owner.sample_count; ++b)
                    if (owner.samples[a].raw_entry == owner.samples[b].raw_entry) std::abort();
            if (tk2_v1_game_load_sound_owner_clone(&copy, &owner) != 1) std::abort();
            const Tk2SoundQueueEntry &e = owner.entries[0];
            tk2_v1_game_load_sound_owner_query_entry(&copy, e.category, e.index, e.sub);
            Tk2SoundListener listener{};
            Tk2GameLoadNoiseResult r{};
            tk2_v1_game_load_sound_owner_queue_noise_gen2(&copy, e.category, e.index, e.sub, e.index, 1, 1, 10,
                                                          1 << 16 | 60, &listener, &r);
        }
        tk2_v1_game_load_sound_owner_free(&copy);
        tk2_v1_game_load_sound_owner_free(&owner);
        tk2_v1_asset_loader_free(&l);
    }
    std::memset(file.data(), 0, head);
    return 0;
}

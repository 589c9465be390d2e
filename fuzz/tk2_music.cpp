// Arbitrary bytes as title C's music: the song inspection (standard MIDI
// and HMP), the FM Towns CD track map and the "SONG" lookup on a fork.
#include <cstdint>
#include <cstring>

#include "tk2/sound/tk2_v1_music.h"

namespace {
// No output is ever opened: every route refuses.
const Tk2MidiRouteOps k_silent{};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tk2_v1_midi_set_route_ops(&k_silent);
    Tk2MusicInspection in;
    tk2_v1_sound_inspect_music_data(data, size, &in);
    Tk2MusicScheduleReceipt s;
    tk2_v1_sound_schedule_music(1000000, &s);
    Tk2FmtownsCddaMap map;
    tk2_v1_fmtowns_cdda_music_parse(data, size, &map);
    for (int n = -1; n < 30; n += 7) tk2_v1_fmtowns_hmp_to_cdda(&map, n);
    Tk2MusicQueueReceipt q;
    tk2_v1_sound_queue_mac_midi(data, size, 1000, 1, &q);
    if (size >= 2) {
        int16_t id;
        std::memcpy(&id, data, 2);
        tk2_v1_sound_queue_mac_midi(data, size, id, 0, &q);
    }
    tk2_v1_sound_stop_music();
    return 0;
}

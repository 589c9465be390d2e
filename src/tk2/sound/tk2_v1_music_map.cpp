/*
 * Turns a table of four-byte entries into a lookup from map number to music track. A parse resets
 * the map first and sets valid last, so a lookup after a failed parse returns -1.
 */
#include "tk2/sound/tk2_v1_music_map.h"

#include <cstring>

namespace {
constexpr size_t k_entry_size = 4;
constexpr uint8_t k_no_track = 255;
}  // namespace

int tk2_v1_music_map_parse(Tk2MusicMap *out, const uint8_t *bytes, size_t size, int extended) {
    if (!out) return 0;
    *out = Tk2MusicMap{};
    std::memset(out->tracks, k_no_track, sizeof out->tracks);
    if (!bytes || size < TK2_MUSIC_MAP_MAPS * k_entry_size) return 0;
    const int32_t limit = extended ? 29 : 10;
    // Bytes 0 and 1 of an entry are not read by the original either.
    for (int e = 0; e < TK2_MUSIC_MAP_MAPS; ++e) {
        const uint8_t map = bytes[e * k_entry_size + 2];
        const uint8_t track = bytes[e * k_entry_size + 3];
        // Entries with a map or track out of range are skipped, and the last accepted entry for a
        // map wins.
        if (map < TK2_MUSIC_MAP_MAPS && track < limit) out->tracks[map] = track;
    }
    out->track_limit = limit;
    out->extended = extended ? 1 : 0;
    out->valid = 1;
    return 1;
}

int tk2_v1_music_map_track_for_map(const Tk2MusicMap *map, int index) {
    if (!map || !map->valid || index < 0 || index >= TK2_MUSIC_MAP_MAPS) return -1;
    const uint8_t track = map->tracks[index];
    return track < map->track_limit ? track : -1;
}

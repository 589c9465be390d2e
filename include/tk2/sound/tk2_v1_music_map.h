// The music map of title C's Macintosh ("md.dat") and Amiga ("CD.DAT")
// editions: 44 four-byte entries naming the track of a map index.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_MUSIC_MAP_MAPS = 44;

struct Tk2MusicMap {
    int32_t valid;
    int32_t extended;                    // the Macintosh map: tracks up to 28
    int32_t track_limit;                 // 29 extended, 10 otherwise
    uint8_t tracks[TK2_MUSIC_MAP_MAPS];  // 255: no music
};

// 1 parsed; 0 (record cleared) when the bytes are missing or fewer than
// 176. Entries naming a map past 43 or a track at or above the limit are
// left out.
int tk2_v1_music_map_parse(Tk2MusicMap *out, const uint8_t *bytes, size_t size, int extended);
// The track of a map index, or -1 for an index outside 0-43, a map record
// that is not valid, or no entry.
int tk2_v1_music_map_track_for_map(const Tk2MusicMap *map, int index);

// Title B's synthetic FM Towns English edition: a CD image laid out as that
// edition's disc is, with our own bytes, the same files every run.
//
//   <folder>/REKZAAL.BIN   the whole disc: track 1 a MODE1/2352 data track,
//                          tracks 2-31 short audio tracks of distinct tones
//   <folder>/REKZAAL.CUE   its CUE sheet
//   <folder>/iso/REKZAAL.ISO  the data track alone as a plain 2,048-byte
//                          sector image
//
// The data track is an ISO 9660 volume made by genisoimage (volume name
// "VORRAG_TWE") from the file tree below; the raw sectors around it come
// from our own writer (cd_image_fixture.h), which the tests check by
// splitting the image back with bchunk.
//
//   CDATA/GRAPHICS.DAT  728 items, 400,000 bytes: IMG2 pictures (items
//                       0-199, stripes of their own sizes) and raw items
//                       (200-209)
//   CDATA/DUNGEON.DAT   the dungeon of rqz_synthetic_dungeon(),
//                       little-endian and compressed
//   CDATA/MINI.DAT      the start-up image's place: 42,776 bytes of our own
//                       pattern, not yet a loadable image
//   VRTWE.EXP           283,936 bytes: the entrance palette command and the
//                       six dungeon palette commands, the 29-record spell
//                       table at 172,156 and the music map at size - 12,792
//
// The test build knows it as title B's "fmtowns-en" edition through
// rqz_fmtowns_catalogue_text().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

inline constexpr int kRqzFmtownsAudioTracks = 30;
inline constexpr uint32_t kRqzFmtownsAudioSectors = 19;  // each track, about a quarter second
inline constexpr uint32_t kRqzFmtownsProgramSize = 283936;
inline constexpr uint32_t kRqzFmtownsSpellOffset = 172156;
inline constexpr uint32_t kRqzFmtownsEntrancePaletteOffset = 150000;
inline constexpr uint32_t kRqzFmtownsDungeonPalettesOffset = 150068;

struct RqzFmtownsEdition {
    // The files on the data track, by their path on the disc.
    std::vector<std::pair<std::string, std::string>> files;
    std::string iso;    // the data track, 2,048-byte sectors
    std::string bin;    // the whole disc, 2,352-byte sectors
    std::string cue;    // its sheet
    std::vector<std::string> audio;  // tracks 2-31, raw 16-bit stereo samples
    std::string error;  // why the image could not be made (empty when it was)
};

// Built once per process (genisoimage needed); `error` says what failed.
const RqzFmtownsEdition &rqz_fmtowns_edition();
// A file of the data track by its disc path ("CDATA/GRAPHICS.DAT"); empty
// when there is none.
const std::string &rqz_fmtowns_file(const std::string &path);
// The tone of audio track `track` (2-31).
std::string rqz_fmtowns_tone(int track, uint32_t sectors = kRqzFmtownsAudioSectors);
// The music map's track byte for square x, y of map `map` (all in range).
uint8_t rqz_fmtowns_music_track(int map, int x, int y);

// Writes the three files into the folder (made when missing). False with a
// reason when the image cannot be made or a file not written.
bool write_rqz_fmtowns_edition(const std::string &folder, std::string *error = nullptr);

// The catalogue text: the edition row's digest (the graphics file), the
// dungeon as a required file and the edition's dungeon and start-up image
// digests.
std::string rqz_fmtowns_catalogue_text();

}  // namespace gktest

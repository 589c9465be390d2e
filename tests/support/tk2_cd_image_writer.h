// A CD image as title C's FM Towns edition comes: one raw image of
// 2,352-byte sectors (a data track made from an ISO 9660 tree by the real
// tool, then audio tracks of 16-bit stereo samples) with its CUE sheet.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

struct Tk2CdImage {
    std::string raw;                     // the whole image
    std::string cue;                     // the sheet naming `bin_name`
    std::vector<uint32_t> track_starts;  // first sector of each track, track 1 first
    uint32_t sector_count = 0;
};

// Builds the ISO 9660 tree of `files` (paths with '/', upper-case names, no
// trailing period for names without an extension, ";1" versions) inside
// `work`, then the raw image. Each audio track is padded to whole sectors.
// False when the tool is missing or fails.
bool tk2_cd_image(const std::string &work,
                  const std::vector<std::pair<std::string, std::string>> &files,
                  const std::vector<std::string> &audio_tracks, const std::string &bin_name,
                  Tk2CdImage *out);

// `frames` stereo frames of 16-bit samples, a different tone per seed.
std::string tk2_cd_audio_samples(uint32_t frames, uint32_t seed);

}  // namespace gktest

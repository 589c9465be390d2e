// The synthetic title E disc in every form the catalogue and the engine
// accept, written from our own files (zorva_disc_builder.h):
//
//   <folder>/cue/disc.cue            the sheet: a raw Mode 1 data track and
//   <folder>/cue/disc (Track NN).bin eight short silent audio tracks (2-9)
//   <folder>/iso/Tarkaneth Zorva (English).iso   the cooked image
//   <folder>/zip/disc.zip            the sheet and its tracks, stored
//   <folder>/7z/<the fan package's name>.7z      the image under its fixed
//                                    member name (only when 7zz is there)
//   <folder>/extracted/              the disc's files copied out
//
// The same call writes the same bytes every time.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace gktest {

struct ZorvaEditionPaths {
    std::string cue_dir, cue, iso_dir, iso, zip_dir, zip, sevenz_dir, sevenz, extracted;
    bool sevenz_written = false;
};

inline constexpr const char *kZorvaIsoName = "Tarkaneth Zorva (English).iso";
inline constexpr const char *kZorva7zName =
    "Tarkaneth Zorva for Sega Saturn Japanese, English and French.7z";
inline constexpr int kZorvaAudioTracks = 8;       // tracks 2-9
inline constexpr size_t kZorvaAudioSectors = 75;  // one second each

// The disc's cooked image (built once per process).
const std::string &zorva_edition_iso();
// The raw 2,352-byte-sector copy of it: the sheet's data track.
const std::string &zorva_edition_raw_track();
// The sheet's text and the name of track n's file (1-9).
std::string zorva_edition_cue_text();
std::string zorva_edition_track_name(int track);
// The silent audio track (all forms use the same bytes).
std::string zorva_edition_audio_track();

// Writes every form below folder. False with a reason on a write failure;
// a missing 7zz leaves the 7z form out (sevenz_written false).
bool write_zorva_edition(const std::string &folder, ZorvaEditionPaths *paths = nullptr,
                         std::string *error = nullptr);
ZorvaEditionPaths zorva_edition_paths(const std::string &folder);

// The test build's catalogue for the disc: TK.BIN and the English region
// files by digest, the image as "zorva-saturn-en-fan-v2", and every file of
// the disc in title E's known-file table.
std::string synthetic_zorva_catalogue_text();

}  // namespace gktest

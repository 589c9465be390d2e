// Title D's synthetic disc as an archived set carries it: the US BIN/CUE
// set under the 7z set's own member names, packed by the setup's 7z tool
// (7zz, Debian package 7zip), and the catalogue lines that make such a set
// known to the test build.
#pragma once
#include <string>

namespace gktest::veskar {

inline constexpr const char *kUs7zCue = "Tarkaneth - Veskariad (USA).cue";
inline constexpr const char *kUs7zTrack01 = "Tarkaneth - Veskariad (USA) (Track 01).bin";
inline constexpr const char *kUs7zTrack02 = "Tarkaneth - Veskariad (USA) (Track 02).bin";
inline constexpr const char *kUs7zTrack03 = "Tarkaneth - Veskariad (USA) (Track 03).bin";

// 1 when the 7z tool is installed.
bool have_7z_tool();
// Writes the US set as a 7z archive at `archive_path`, with `track01` in
// place of the disc's own Track 01 when given. False when the tool is
// missing or a step fails (nothing is left at the path then).
bool write_us_7z(const std::string &archive_path, const std::string *track01 = nullptr);
// The synthetic catalogue's lines for archived sets: the raw and the US cooked Track 02
// images, which an archive holds as numbered CD tracks, hashed whole, and
// the SHA-256 of the Track 01 the 7z sets carry.
std::string archive_catalogue_text();

}  // namespace gktest::veskar

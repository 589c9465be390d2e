// Title C's DOS start-up files beside the synthetic edition
// (tk2_synthetic_edition.h): "tk2.bat", "ibmiop.exe", "splash", "hmx",
// "intrplay.pcx", and "intro" and "end" as "MZ" programs carrying an MVE
// movie, each padded to the exact size the DOS edition's file has, with the
// test catalogue's SHA-256 rows for them. The installed DOS tree with these
// files is also given as a zip.
#pragma once
#include <string>
#include <vector>

#include "support/zip_builder.h"

namespace gktest {

// Name and bytes of each start-up file, built once.
const std::vector<ZipMember> &tk2_dos_startup_files();
// The synthetic edition's DOS tree plus the start-up files, as a zip.
const std::string &tk2_dos_startup_zip();
// Writes the start-up files into a DOS folder; false when one cannot be written.
bool write_tk2_dos_startup(const std::string &dos_folder);
// "sha256 tk2-dos-<name> <digest>" lines for the start-up files and the
// data files of the synthetic DOS edition.
std::string tk2_dos_startup_catalogue_text();
// The movie frames "intro" carries.
inline constexpr int kTk2DosIntroFrames = 3;

}  // namespace gktest

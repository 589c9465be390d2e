// A synthetic title A FM Towns English edition, laid out as the release's
// disc is, with our own pictures, for tests that run the real program:
//
//   <folder>/AUTOEXEC.BAT, ETK.EXP, TMENU.EXP, TMENU.ICN, TMENU.INF
//                                the launcher's files (fmtowns_launcher_builder.h)
//   <folder>/DATA/GRAPHICS.DAT   a 575-item picture library: title picture 1,
//                                doors 2 and 3, entrance screen 4, the
//                                corridor's layout pictures 75, 76, 84-89,
//                                object names 556 and font 557
//   <folder>/DATA/DUNGEON.DAT    the standard fixture dungeon
//
// The test build knows it as the "fmtowns-en" edition through the catalogue
// text below (its graphics digest, its dungeon's and the launcher's).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

struct FmtownsEditionFiles {
    std::vector<uint8_t> graphics, dungeon;
    std::vector<uint8_t> autoexec, program, tmenu_exp, tmenu_icn, tmenu_inf;
};

// Built once per process and kept.
const FmtownsEditionFiles &fmtowns_edition_files();

// A picture in the library's code from a colour (0-15) per pixel.
std::vector<uint8_t> fmtowns_library_picture(uint16_t width, uint16_t height, uint8_t (*colour)(int x, int y));

// Writes the edition into `folder` (created when missing). False when a
// file cannot be written.
bool write_fmtowns_edition(const std::string &folder);

// The test build's catalogue text that names these files.
std::string fmtowns_edition_catalogue_text();

}  // namespace gktest

// A synthetic title A FM Towns English edition, laid out as the release's
// disc is, with our own pictures, for tests that run the real program:
//
//   <folder>/AUTOEXEC.BAT, ETK.EXP, TMENU.EXP, TMENU.ICN, TMENU.INF
//                                the launcher's files (fmtowns_launcher_builder.h)
//   <folder>/DATA/GRAPHICS.DAT   a 575-item picture library: title picture 1,
//                                doors 2 and 3, entrance screen 4, the
//                                corridor's layout pictures 75, 76, 84-89,
//                                object names 556 and font 557; with the
//                                playable dungeon also the hall's mirror
//                                346, portrait sheet 26, inventory 17 and 33
//                                and candidate panels 27 and 40, the HUD's
//                                pictures, and the creature pictures of the
//                                fixture's group on map 0 (471-474: the
//                                library keeps a creature 138 below the
//                                PC's number)
//   <folder>/DATA/DUNGEON.DAT    the standard fixture dungeon, or with
//                                `FmtownsDungeon::Playable` the synthetic
//                                edition's dungeon (synthetic_dungeon.h),
//                                whose hall has real champion mirrors: the
//                                fixture's "mirror" is only a wall text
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

enum class FmtownsDungeon { Fixture, Playable };

// Built once per process and kept.
const FmtownsEditionFiles &fmtowns_edition_files(FmtownsDungeon dungeon = FmtownsDungeon::Fixture);

// A picture in the library's code from a colour (0-15) per pixel.
std::vector<uint8_t> fmtowns_library_picture(uint16_t width, uint16_t height, uint8_t (*colour)(int x, int y));
// The same from width x height colour indexes.
std::vector<uint8_t> fmtowns_library_picture(uint16_t width, uint16_t height,
                                             const std::vector<uint8_t> &pixels);

// Writes the edition into `folder` (created when missing). False when a
// file cannot be written.
bool write_fmtowns_edition(const std::string &folder,
                           FmtownsDungeon dungeon = FmtownsDungeon::Fixture);

// The test build's catalogue text that names these files.
std::string fmtowns_edition_catalogue_text(FmtownsDungeon dungeon = FmtownsDungeon::Fixture);

}  // namespace gktest

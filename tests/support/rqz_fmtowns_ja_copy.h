// Title B's synthetic FM Towns Japanese edition as a plain copy of its
// disc's files: the English disc's dungeon, title animation and switch
// program and its graphics with the Japanese HUD pictures, laid out as the
// Japanese release has them
//
//   <folder>/CJDATA/GRAPHICS.DAT  rqz_fmtowns_ja_graphics(): the English
//                              disc's with the action menu and arrows at
//                              the Japanese sizes
//   <folder>/CJDATA/DUNGEON.DAT   as the English disc's
//   <folder>/CJDATA/MINI.DAT   rqz_fmtowns_mini_default() with the Japanese
//                              header game id (8)
//   <folder>/VRTWJ.EXP         the English game program with its spell
//                              table copied to the Japanese place (172,628)
//   <folder>/TITLE.ANM, SWITCHTW.EXP
//   <folder>/PORTRAIT/         the 24 portraits (rqz_fmtowns_portrait_paths)
//
// No CD audio. write_rqz_fmtowns_ja_disc makes the same files a disc image.
//
// Its catalogue knows the graphics only as the Japanese edition's, so it
// is used alone, without the English edition's catalogue.
#pragma once
#include <string>

namespace gktest {

// False with a reason when a file cannot be made or written.
bool write_rqz_fmtowns_ja_copy(const std::string &folder, std::string *error = nullptr);
// The same files as a disc image, "REKZAAL.BIN" (its data track alone, in
// 2,352-byte sectors, volume "VORRAG_TWJ") with its sheet "REKZAAL.CUE",
// holding the first `portraits` of the 24 portraits, or all 24 and a 25th
// of another name for 25.
bool write_rqz_fmtowns_ja_disc(const std::string &folder, int portraits = 24, std::string *error = nullptr);
std::string rqz_fmtowns_ja_catalogue_text();

}  // namespace gktest

// Title B's synthetic FM Towns Japanese edition as a plain copy of its
// disc's files: the English disc's graphics, dungeon, title animation and
// switch program laid out as the Japanese release has them
//
//   <folder>/CJDATA/GRAPHICS.DAT, CJDATA/DUNGEON.DAT  as the English disc's
//   <folder>/CJDATA/MINI.DAT   rqz_fmtowns_mini_default() with the Japanese
//                              header game id (8)
//   <folder>/VRTWJ.EXP         the English game program with its spell
//                              table copied to the Japanese place (172,628)
//   <folder>/TITLE.ANM, SWITCHTW.EXP
//
// No disc image: the copy has no CD audio.
//
// Its catalogue knows the graphics only as the Japanese edition's, so it
// is used alone, without the English edition's catalogue.
#pragma once
#include <string>

namespace gktest {

// False with a reason when a file cannot be made or written.
bool write_rqz_fmtowns_ja_copy(const std::string &folder, std::string *error = nullptr);
std::string rqz_fmtowns_ja_catalogue_text();

}  // namespace gktest

// A title E save written by the title's own writer for the tests that
// resume one: three recruited champions on level 1 at (6,4) facing north,
// in "<home>/.local/share/Glimmerak/saves/zorva/zorva_save_00.dat", the
// per-user folder the program reads title E saves from.
#pragma once
#include <string>

namespace gktest {

// The save's path, or "" when the champions or the file could not be made.
std::string write_zorva_three_champion_save(const std::string &home);
// The same save as "zorva_save_00.dat" in `folder` (made when missing), for
// a --save to name.
std::string write_zorva_three_champion_save_in(const std::string &folder);

}  // namespace gktest

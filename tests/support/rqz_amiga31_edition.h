// Title B's synthetic Amiga 3.1 multilanguage edition: one folder with an
// Amiga graphics file holding the synthetic Atari ST edition's pictures of
// the running game (floor, ceiling, walls and panels, the doors' panels and
// button), that edition's
// dungeon (the Amiga and Atari ST editions share their dungeon), the
// title animation TITL.DAT
// (rqz_amiga_title_writer.h, each frame shown for one title step), the
// language screen program APPB.HMX, and small stand-ins of our own for the
// other programs the edition carries (APPA.HMX, ANIM.HMX and the main
// program, as VRAG.HMX and VORRAG.HMX, and the English edition's loader
// BJELoad_R). The same bytes every run.
//
//   gktest::write_rqz_amiga31_edition(dir.path());
//   gktest::write_file(cat, gktest::rqz_amiga31_catalogue_text());
#pragma once
#include <string>

#include "support/rqz_amiga_title_writer.h"

namespace gktest {

// The edition's Amiga graphics file, built once; the synthetic Amiga 3.5
// editions carry the same file.
const std::string &rqz_amiga_graphics_file();
// The title animation as written (frames and display times).
AmigaTitle rqz_amiga31_title();
// The folder's files; false when one cannot be written.
bool write_rqz_amiga31_edition(const std::string &folder);
// The test build's catalogue naming the edition ("amiga31-multi" by its
// graphics), its dungeon and every program by its digest.
std::string rqz_amiga31_catalogue_text();
// The same folder named as the 3.1 English edition ("amiga31-en"), whose
// programs are its APPB.HMX and BJELoad_R.
std::string rqz_amiga31_english_catalogue_text();

}  // namespace gktest

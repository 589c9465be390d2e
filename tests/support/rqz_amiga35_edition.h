// Title B's synthetic Amiga 3.5 editions, each in one folder: the Amiga
// graphics file and the dungeon of the synthetic Amiga 3.1 edition
// (rqz_amiga31_edition.h), and the programs the edition's start-up checks.
// The multilingual edition carries its language-screen program APPB.HMX in
// the 3.5 form (rqz_amiga_title_writer.h: a flag of our own behind each of
// the screen's three language buttons) and a stand-in of our own for its
// main program VORRAG.HMX; the English edition carries stand-ins of our own
// for the two programs it is known by, APPB.HMX and BJELoad_R. The same
// bytes every run.
//
//   gktest::write_rqz_amiga35_edition(dir.path(), gktest::RqzAmiga35::Multi);
//   gktest::write_file(cat, gktest::rqz_amiga35_catalogue_text(gktest::RqzAmiga35::Multi));
#pragma once
#include <string>

#include "support/rqz_amiga_title_writer.h"

namespace gktest {

enum class RqzAmiga35 { English, Multi };

// The multilingual edition's language screen: a flag of three bands behind
// each language button, in the order the buttons are tested.
AmigaFrame rqz_amiga35_language_screen();
// The folder's files; false when one cannot be written.
bool write_rqz_amiga35_edition(const std::string &folder, RqzAmiga35 edition);
// The test build's catalogue naming the edition ("amiga35-en" or
// "amiga35-multi" by its graphics), its dungeon and its programs by their
// digests.
std::string rqz_amiga35_catalogue_text(RqzAmiga35 edition);

}  // namespace gktest

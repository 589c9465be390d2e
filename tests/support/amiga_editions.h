// Synthetic title A Amiga editions with our own content, for tests that run
// the real program. The test build knows each by the catalogue text below;
// everything is built once per process, the same bytes on every run.
//
// The 3.6 multilanguage edition ("amiga36-multi"), one folder:
//   GRAPHICS.DAT   the 3.6 form: exactly 458,108 bytes, the signed index
//                  big-endian (first bytes 0x80 0x01), the 713 items of the
//                  synthetic PC layout (synthetic_graphics.h) with every
//                  picture in the Amiga picture code, the doors at the
//                  edition's sizes (105x161 and 128x161) and the entrance
//                  screen's layout as item 696 (amiga36_entrance_builder.h)
//   VDEO.HMX       a display driver whose fade tables keep the driver's rule
//   DUNGEON.DAT    the synthetic edition's dungeon
//
// A floppy edition, 2.0 English ("amiga20-en"), one folder:
//   GRAPHICS.DAT   the older form: 575 items, big-endian, stored as they
//                  are: the title picture 1 (a zoom logo above row 80, the
//                  words in rows 80-136, the strip in rows 137-152), the
//                  doors 2 and 3 (128x161), the entrance 4, the corridor's
//                  pictures 75, 76 and 84-89, object names 556 and font 557
//   swoosh         the start program of the second swoosh profile
//                  (startup_program_builders.h)
//   DUNGEON.DAT    the synthetic edition's dungeon
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

// One picture in the Amiga picture code (big-endian width and height, then
// runs of one colour and literal pixels) from width x height colour indexes
// 0-15, row after row. The older files' pictures take the same bytes: their
// nibble code read a byte at a time is this code without the skips. Throws
// std::invalid_argument for a size outside 1-65535 or a colour above 15.
std::vector<uint8_t> amiga_picture_encode(int width, int height, const std::vector<uint8_t> &pixels);

struct Amiga36EditionFiles {
    std::vector<uint8_t> graphics, driver, dungeon;
};
const Amiga36EditionFiles &amiga36_edition_files();
// Writes the edition into `folder` (created when missing), each file whole
// or not at all. False, with a reason in `error` when given, when a file
// cannot be written.
bool write_amiga36_edition(const std::string &folder, std::string *error = nullptr);
// The catalogue text that names the files as the edition, lets the game
// view open it and binds its driver.
std::string amiga36_edition_catalogue_text();

struct AmigaFloppyEditionFiles {
    std::vector<uint8_t> graphics, swoosh, dungeon;
};
const AmigaFloppyEditionFiles &amiga_floppy_edition_files();
bool write_amiga_floppy_edition(const std::string &folder, std::string *error = nullptr);
// The catalogue text that names the files as the 2.0 English edition, its
// swoosh by the edition's profile and its dungeon.
std::string amiga_floppy_edition_catalogue_text();

}  // namespace gktest

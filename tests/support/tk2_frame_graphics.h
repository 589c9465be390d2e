// What a whole frame of title C's running game needs from a graphics file,
// added to the synthetic edition's own: one interface rect table holding
// the dungeon view's rects (6, 7, 698-722) and the status area's, the
// scene's words, floor, ceiling and walls of every map style (the walls
// shaped and placed as the view shows them) with their
// colour-translation tables, the action table and font, and the status-area images
// (bars, side panel, portraits, arrows, hand actions, coin), laid out as
// the program's click table has the screen. Entries the
// edition already holds stay its own: a file's first record of a key is
// the one read.
//
//   gktest::Tk2GraphicsWriter g(5, false);
//   ... the edition's entries ...
//   gktest::tk2_add_frame_graphics(g, 5);
#pragma once
#include <vector>

#include "support/tk2_scene_graphics.h"

namespace gktest {

class Tk2GraphicsWriter;

// Version 5 (DOS, little-endian) or 4 (FM Towns); false for any other.
// A file has one rect table: rects the edition needs besides the frame's
// come in `more_rects` (none may repeat the frame's numbers). The table is
// written in the file's byte order (`big_endian` for the Macintosh and
// Amiga forms); `amiga` gives a version 5 file the Amiga's status area.
bool tk2_add_frame_graphics(Tk2GraphicsWriter &g, int version,
                            const std::vector<Tk2RectRow> &more_rects = {},
                            bool big_endian = false, bool amiga = false);

}  // namespace gktest

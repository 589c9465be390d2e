// Tables the title C ports kept beside the live runtime read, made from the
// synthetic edition: an item table from the dungeon's item records and the
// graphics data's item attributes, the map descriptors a level transition
// converts through, and a map's tile bytes row by row.
#pragma once
#include <cstdint>
#include <vector>

#include "tk2/unwired/tk2_unwired_items.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace gktest {

// One entry per record of databases 5 to 10 (weapons to miscellaneous).
std::vector<Tk2ItemEntry> tk2_unwired_item_entries(const Tk2Dungeon *dungeon,
                                                   const Tk2GdatLoader *graphics);
// Every map's descriptor, each map's kind judged at the square (x, y) of `map`.
std::vector<Tk2LevelDescriptor> tk2_unwired_map_descriptors(const Tk2Dungeon *dungeon, int map,
                                                            int x, int y);
// The map's tile bytes at x + width * y.
std::vector<uint8_t> tk2_unwired_map_rows(const Tk2Dungeon *dungeon, int map);

}  // namespace gktest

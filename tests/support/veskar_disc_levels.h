// The synthetic title D disc's level data blocks: per column (dungeon index
// 0-6) a 240-byte header and a compressed resource of our own level bytes,
// the payload forced to its hash (US ISO rows, all seven columns; Japanese
// ISO rows, columns 0-5, the Japanese stream's tail staying zero), and the
// small encoder that packs those resources.
#pragma once
#include <cstdint>
#include <string>

#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

// The bytes a column's resource decodes to.
const std::string &level_block_data(int column);
// A compressed resource of the data: 6 header bytes (length word L at byte
// 2, the kept word at 4), the codes from byte 6 (9 bits wide at first, code
// 256 widening them, literals, and 256 + i repeating the output of pair
// i - 1), one byte after them. Greedy: the longest earlier pair that fits.
std::string encode_resource(const std::string &data, uint16_t kept_word = 0);

void add_level_block_regions(RegionMap &map, Edition edition);

}  // namespace gktest::veskar

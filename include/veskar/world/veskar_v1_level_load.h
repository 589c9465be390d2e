// One title D level filled from a level data block (width, height and the
// square bytes row by row, all big-endian), and the square codes the world
// gives the raw square bytes of a Track 02 map.
#pragma once
#include <cstdint>

#include "veskar/world/veskar_v1_world_record.h"

// 0 when an entrance (the first code-1 square, row by row) was found, -4
// when the level has no floor, -1 for an absent argument or a block of 15
// bytes or fewer, -3 for a width or height outside 1-32, -2 for a truncated
// block. The state is zeroed as soon as the arguments are present; a level
// from a block is never a verified level. The dungeon serves the printed
// line only.
int veskar_v1_level_load(VeskarV1LevelState *state, const uint8_t *block, uint64_t length, int dungeon, int level);

// The world's square code of a Track 02 square byte, by its type (bits 5-7).
uint8_t veskar_v1_track02_square_code(uint8_t raw);

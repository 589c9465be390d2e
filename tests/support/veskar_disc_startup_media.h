// The synthetic title D disc's start-up media beside its tiles: the prompt
// the US start-up text search finds, a 96-tile 8x8 font, and the stage-two
// program's VCE palette upload (header word, dispatch call, upload routine
// and its 64 data bytes). All our own content: the font's glyphs are the
// game view's built-in 5x7 letters laid into 4-bit tiles, the palette two
// ramps of our own colours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

inline constexpr char kStartupPrompt[] = "GO AWAY AND RESURRECT VESKAR";
// Stream offset of the US prompt: user-data sector 1,020, byte 64.
inline constexpr size_t kPromptOffset = 1020 * kUserSector + 64;
// The font: 96 tiles of 32 bytes at user offset 2,042,368 of both streams
// (the raw BINs put it a pregap of sectors higher). Tile t draws the
// character 16 + t.
inline constexpr size_t kFontOffset = 2042368;
inline constexpr size_t kFontTiles = 96;
std::string font_tiles();
// The 32-byte 4-bit tile of one character (all zero without a glyph).
std::string font_tile(char c);

// Stage two's palette pieces, at offsets within its first user sector
// (record 999): 170 header bytes, 15 dispatch bytes, and three sectors on
// the 18-byte upload routine with the 64 bytes it sends right after it.
inline constexpr size_t kStage2HeaderAt = 269;
inline constexpr size_t kStage2DispatchAt = 1720;
inline constexpr size_t kUsStage2RoutineAt = 3 * kUserSector + 1613;
inline constexpr size_t kJpStage2RoutineAt = 3 * kUserSector + 1661;
// The 64 palette bytes: colours 224-255 as 9-bit VCE words.
std::string stage2_palette_data(Edition edition);
// Writes the pieces into stage two's bytes (region R) before its hashes are
// forced.
void put_stage2_palette(std::string &program, Edition edition);

void add_startup_media_regions(RegionMap &map, Edition edition);

}  // namespace gktest::veskar

// Two small pieces of edition-specific drawing for title A: the Apple IIGS
// first world's test of a square relative to the party, and the Atari ST
// edition's dungeon palette for the current light level. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 when the square `forward` steps ahead and `right` steps to the right of
// the party is a wall: solid (element 0), a closed fake wall, outside the
// party's map, or when the world has no dungeon to ask. 0 when open.
int m11_iigs_relative_wall(const M11GameView *view, int32_t forward, int32_t right);

// The Atari ST edition's six dungeon light levels, 16 colours each as
// 12-bit words 0x0RGB.
extern const uint16_t kM11Tk1AtariStDungeonPalettes[6][16];

// Fills 256 entries of three 6-bit components from the level of the
// frame's light (clamped to 0-5), entry i taking colour i mod 16, each
// 3-bit component c widened to c x 9. 1 when filled; 0 without an output
// or when the view does not run the Atari ST graphics.
int m11_tk1_atari_st_dungeon_palette_rgb6(const M11GameView *view, uint8_t out[768]);

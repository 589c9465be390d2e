// Title A's full-screen map: a plan of the level the party is on, drawn
// over the whole frame while the map overlay is open. Explored squares are
// coloured cells on a black grid, the party's square carries a white
// marker and, once the cells are large enough, the party's direction
// arrow. What counts as explored is the game view's explored-square set,
// which holds the current level only (it is emptied on a change of level).
// Every write is clipped to the picture. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// The colour of an explored square by its element type (bits 5-7 of the
// square byte): wall 0, corridor 12, pit 3, stairs 2, door 3, teleporter
// 14, fake wall 12, 7 none (0).
uint8_t m11_fullscreen_map_square_colour(uint8_t square);

// The map's cells in a picture of width x height for a map of map_width x
// map_height squares: `fit` the larger cell that fits (may be 0 or less),
// `cell` that clamped to 2-12, and the origin of square (0, 0).
struct M11FullscreenMapLayout {
    int32_t fit;
    int32_t cell;
    int32_t x0, y0;
};
M11FullscreenMapLayout m11_fullscreen_map_layout(int32_t width, int32_t height, int32_t map_width,
                                                 int32_t map_height);

// Draws the overlay: the whole picture black, its frame, "LEVEL %d", the
// cells, the party and "PRESS M". 1 when drawn; 0 (the picture left as it
// was) without a running game, a dungeon, a map index inside it or a map
// of at least one square each way.
int m11_draw_fullscreen_map(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// The placement tables of title A's Atari ST and Amiga graphics sets: the
// 4,720 bytes of graphics item 558, read once per graphics source into the
// game view and checked before any drawer takes a value from them.
//
// Item 558 (offsets in bytes): 1156 object points, 3 coordinate sets x 10
// view squares x 5 cells (x, y); 1518 palette-change rows far (D3) then
// near (D2), 16 entries each; 1642 85 object aspects of 6 bytes (first
// picture offset, a second byte, half width, height, graphic info,
// coordinate set); 2410 wall-ornament boxes, 8 sets x 13 view positions x 6
// bytes (x1, x2, y1, y2, half width, height); 3034 the bottom rows of
// unreadable inscriptions (15); 3090 and 3106 the wall-ornament palette
// rows for D2 and D3; 3136 the coordinate set of each floor ornament (9);
// 3146 the coordinate set of each wall ornament (60); 3212 the picture
// offset of each of the 9 floor view squares. Palette entries are colour
// numbers times 10.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_MEDIA009_ITEM = 558,
    M11_MEDIA009_ITEM_BYTES = 4720,
};

// 1 when the tables of the graphics in use are loaded and valid. Only title
// A ("tk1") with the Atari ST set or the Amiga legacy set has them; the
// same source is read once, a failure included.
int m11_tk1_media009_metadata(M11GameView *view);

// 1 when the 4,720 bytes of an item 558 hold tables every drawer accepts
// (palette rows of colours x 10, aspects and sets in range).
int m11_media009_item_tables_ok(const uint8_t *item);

// Accessors; each needs m11_tk1_media009_metadata to have succeeded and
// answers null or -1 out of range.
const uint8_t *m11_tk1_media009_object_aspect(M11GameView *view, int32_t aspect);
int m11_tk1_media009_object_point(M11GameView *view, int32_t set, int32_t view_square, int32_t cell,
                                  int32_t *x, int32_t *y);
// Depth class 1 (D2, the near row) or 2 (D3, the far row), entries x 10.
const uint8_t *m11_tk1_media009_object_palette(M11GameView *view, int32_t depth_class);
int32_t m11_tk1_media009_floor_ornament_set(M11GameView *view, int32_t ornament);
int32_t m11_tk1_media009_floor_picture_offset(M11GameView *view, int32_t view_square);
int32_t m11_tk1_media009_wall_ornament_set(M11GameView *view, int32_t ornament);
const uint8_t *m11_tk1_media009_wall_ornament_box(M11GameView *view, int32_t set, int32_t position);
// Depth class 1 (positions above 4) or 2 (positions 0-4).
const uint8_t *m11_tk1_media009_wall_ornament_palette(M11GameView *view, int32_t depth_class);
int32_t m11_tk1_media009_inscription_bottom(M11GameView *view, int32_t index);

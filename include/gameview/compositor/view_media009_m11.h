// Title A's dungeon-view drawers for the Atari ST and Amiga graphics set
// (the media009 set): the verified box blit, stairs, door frames and door
// panels, the door-ornament lookup the door drawer uses, and the Amiga
// edition's run-time palette. Each writes into the game view's 320x200
// frame (the view at row 33) and returns 0 for a wrong edition, a missing
// picture, a picture that does not fit its box, or an argument out of range.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_viewport_3d.h"

struct M11GameView;

// A door as the door drawer takes it.
struct M11Tk1Media009Door {
    int32_t state;     // 0 open ... 4 closed, 5 destroyed
    int32_t type;      // 0 or 1: which of the map's two door sets
    int32_t ornament;  // door-ornament ordinal, 0 none
    int32_t vertical;  // 1 slides up, 0 opens sideways
};

// The picture (width 2 x byte width, height the box's) through the box,
// clipped by the wall-blit clip gate, colour 10 left out, mirrored when bit 0
// of `flip` is set. 1 when admitted (also when nothing landed inside the
// frame), 0 on a size mismatch or when the clip gate refuses the box.
int m11_tk1_media009_blit_pixels(const uint8_t *pixels, int32_t width, int32_t height,
                                 const Tk1Viewport3DFrameBox *box, int32_t flip, uint8_t *fb,
                                 int32_t fb_width, int32_t fb_height);
// The same for a graphic of the loader; 0 unless the view runs title A on
// the Atari ST/Amiga graphics set with its assets bound and the graphic loads.
int m11_tk1_media009_blit(M11GameView *view, int32_t graphic, const Tk1Viewport3DFrameBox *box, int32_t flip,
                          uint8_t *fb, int32_t width, int32_t height);

int m11_draw_tk1_media009_stairs(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 int32_t depth, int32_t lateral, uint8_t square);
// The number of pieces drawn.
int m11_draw_tk1_media009_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                      int32_t depth, int32_t lateral, uint8_t square);
int m11_draw_tk1_media009_door(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                               int32_t depth, int32_t lateral, const M11Tk1Media009Door *door);
// The current map's door ornament of a 1-based ordinal: its graphic and
// coordinate set. 1 when found.
int m11_tk1_door_ornament_info(M11GameView *view, int32_t ordinal, int32_t *out_graphic,
                               int32_t *out_coordinate_set);

// Floor ornament 0-8, or 15 for footprints, at view square 0-8 (D3C D3L
// D3R D2C D2L D2R D1C D1L D1R): the right column is mirrored, and footprints
// in the left column too when `footprints_flip`. 1 if drawn.
int m11_draw_tk1_media009_floor_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t ornament, int32_t view_square, int32_t footprints_flip);
// An object as the item-558 object drawer takes it: the tables (4,720
// bytes, checked by the caller), the pictures (360 + the aspect's offset,
// installed and loaded on request), where the view's column 0 lies in the
// frame (its row 0 is frame row 33), and the object.
struct M11Media009ObjectDraw {
    const uint8_t *item;
    void *user;
    int (*picture)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height);
    int32_t origin_x;
    int32_t cell, pile, depth, lateral, in_alcove;
    int32_t projectile_aspect;  // >= 0: a thrown object in flight
    int32_t aspect;             // the object's aspect 0-84 otherwise
};
// The frame rectangle the drawer wrote into (used 0 when nothing), with
// what it drew there: the picture and its size, the flip, the scale (32
// native, 20, 16) and its shift index 0-2, and the hash of the rectangle
// before and after the draw.
struct M11Media009DrawnRect {
    int32_t used;
    int32_t x, y, width, height;
    int32_t graphic, source_width, source_height;
    int32_t flip, scale, shift_index;
    uint32_t hash_before, hash_after;
};
// Draws the object (see below) and reports its rectangle; 1 when a pixel
// was written.
int m11_media009_draw_object(const M11Media009ObjectDraw *in, uint8_t *fb, int32_t width, int32_t height,
                             M11Media009DrawnRect *drawn);

// An object in cell 0-3 (the alcove when `in_alcove`) of the square at
// (depth 0-3, lateral -1..1): its aspect is the projectile aspect when that
// is not negative (a thrown object in flight), else the override, else the
// thing's own; placed, scaled and shaded by the tables of graphics item
// 558. 1 when a pixel was written.
int m11_draw_tk1_media009_object(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, uint16_t thing,
                                 int32_t map, int32_t cell, int32_t pile, int32_t depth, int32_t lateral,
                                 int32_t in_alcove, int32_t projectile_aspect, int32_t aspect_override);

// Installs the Amiga dungeon palette of a light level 0-5 and rebanks the
// frame: rows 31-169 into bank light + 1 unless `covered`, everything else
// into bank 0. 1 when done.
int m11_tk1_amiga_apply_runtime_palette(uint8_t *fb, int32_t width, int32_t height, int32_t light,
                                        int32_t covered);

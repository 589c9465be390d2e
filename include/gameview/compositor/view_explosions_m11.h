// Explosions in title A's dungeon view: those of a square placed through
// the explosion anchors of its zone, the party's own square (drawn last, in
// a fixed box over the view) and the squares beside the party. The
// explosions come from the world's live explosion list.
#pragma once
#include <cstdint>

#include <cstddef>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// One explosion as the drawers take it.
struct M11Tk1ExplosionEntry {
    int32_t type;
    int32_t attack;
    int32_t centred;
    int32_t cell;  // absolute cell 0-3
    int32_t depth;
};
enum : int32_t {
    M11_EXPLOSION_BOUND = 0,    // scaled by the explosion plan around the rectangle's centre
    M11_EXPLOSION_PATTERN = 1,  // the size-class picture scaled into the rectangle
};
// Draws one explosion into the rectangle (x, y, w, h) of the target (its
// own coordinates). 1 when drawn.
int m11_draw_explosion_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                                int32_t w, int32_t h, const M11Tk1ExplosionEntry *entry, int32_t mode);
// One explosion scaled by its blit plan around the centre of the rectangle
// (x, y, w, h) of the target: its aspect's picture (486-488), the smoke's
// only as picture 488 with its two warm colours turned grey. A
// non-negative `transparent` replaces colour 10. The picture must pass the
// scaled-blit material check at the planned size and, in title A, the
// transparent-blit one; smoke also the smoke-surface one. 1 when drawn.
int m11_draw_explosion_sprite_bound_ex(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x,
                                       int32_t y, int32_t w, int32_t h, const M11Tk1ExplosionEntry *entry,
                                       int32_t transparent);

// Whether a loaded picture may be drawn by the scaled, the transparent or
// the smoke step: its material record (number, size, pixel count, the hash
// of its pixels) and the colour changes asked for (none, or the smoke's 16)
// go to that step's material receipt. 1 only when the receipt accepts both.
int m11_tk1_v1_f0675_scaled_material_ready(const M11GameView *view, const M11Picture *picture, int32_t target_width,
                                           int32_t target_height, const uint8_t *changes, size_t length);
int m11_tk1_v1_f0682_transparent_material_ready(const M11GameView *view, const M11Picture *picture,
                                                const uint8_t *changes, size_t length);
int m11_tk1_v1_f0663_smoke_surface_ready(const M11GameView *view, const M11Picture *picture, const uint8_t *changes,
                                         size_t length);

// The explosions of the sampled square at view square 0-18 (the schedule's
// numbering); the far outer squares and types 50, 100 and 101 are never
// drawn here. 1 when any was drawn.
int m11_draw_tk1_f0115_explosions_for_square(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             const M11ViewportCell *cell, int32_t view_square);
// The party's own square: its explosions in the box at (87, 33), 48 x 32.
int m11_draw_tk1_d0c_deferred_explosion_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);
// The squares beside the party (lane -1 or 1).
int m11_draw_tk1_d0_side_f0115_explosions(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t lane);

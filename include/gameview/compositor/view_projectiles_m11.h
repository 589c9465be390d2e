// Flying things in title A's dungeon view: magic projectiles (pictures
// 454-485) scaled and mirrored by the projectile plan, thrown objects in
// flight handed to the object drawers, and the scaled blit that turns a
// picture upside down.
#pragma once
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// The whole picture scaled to w x h at (x, y), upside down: row i reads
// source row (height - 1 - i * height / h); mirrored left-right as well
// when `mirror`. A non-negative transparent colour is left out; writes are
// clipped to the target. Returns the picture.
const M11Picture *m11_blit_scaled_flip(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                       int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                       int32_t transparent, int32_t mirror);

// One flying thing as the view cell lists it.
struct M11Tk1ProjectileSprite {
    int32_t graphic;  // 454-485 magic, 498 and above a thrown object
    int32_t aspect;   // projectile aspect (magic) or object aspect
    int32_t energy;   // kinetic energy 0-255
    int32_t cell;     // view cell 0-3
    int32_t flip;     // the plan's mirror request
    int32_t direction;
};
// A magic projectile in its zone (view coordinates) of the square with zone
// row `zone_row` at `depth`; a non-negative `transparent` replaces the
// plan's colour. Only pictures 454-485 are drawn, inside the view's rows.
// 1 if drawn.
int m11_draw_projectile_sprite_ex(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t zone_x,
                                  int32_t zone_y, int32_t zone_w, int32_t zone_h, const M11Tk1ProjectileSprite *p,
                                  int32_t zone_row, int32_t depth, int32_t transparent);
// The same into `view_target`, the view's top-left corner in a frame of row
// stride `pitch`, with `rows` rows of the frame from that corner down.
int m11_draw_projectile_sprite_in_view(M11GameView *view, uint8_t *view_target, int32_t pitch, int32_t rows,
                                       int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                       const M11Tk1ProjectileSprite *p, int32_t zone_row, int32_t depth,
                                       int32_t transparent);
// Any flying thing: magic projectiles as above, thrown objects through the
// edition's object drawer. `lateral` is the square's lane. 1 if drawn.
int m11_draw_viewport_projectile_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                        const M11Tk1ProjectileSprite *p, int32_t zone_row, int32_t depth,
                                        int32_t lateral);
// The flying things of a sampled square whose view cells pass `order`
// (and `cell_mask`, a bit per cell), in a zone of frame coordinates.
int m11_draw_cell_projectiles(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                              const M11ViewportCell *cell, int32_t order, int32_t cell_mask, int32_t zone_x,
                              int32_t zone_y, int32_t zone_w, int32_t zone_h);
// The party's own square: its flying things over the whole view.
int m11_draw_tk1_d0c_projectile_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// Diagnostic captures of the view's flying things (C2900) and explosions
// (C15): while a capture is requested for a game view at a tick, every draw
// of that kind the view makes at that tick folds the drawn picture's bytes
// and the draw's placement words into a running FNV-1a 32 and counts
// itself. Nothing drawn depends on them.
enum : int32_t { M11_F0115_CAPTURE_PROJECTILES = 0, M11_F0115_CAPTURE_EXPLOSIONS = 1 };
struct M11Tk1F0115DrawCapture {
    const M11GameView *view;  // null: no capture requested
    uint32_t tick;
    int32_t draws;
    uint32_t hash;  // from the FNV-1a offset basis
};
// Requests both captures afresh for the view at its world's current tick;
// no view ends them.
void m11_tk1_f0115_capture_request(const M11GameView *view);
const M11Tk1F0115DrawCapture *m11_tk1_f0115_capture(int32_t kind);
// Folds one draw of the kind (a no-op unless the capture is this view's at
// its tick).
void m11_tk1_f0115_capture_fold(int32_t kind, const M11GameView *view, const M11Picture *picture,
                                const int32_t *words, int32_t word_count);

// What the last magic projectile drew (diagnostics only).
struct M11Tk1ProjectileHostReceipt {
    int32_t valid;
    int32_t graphic;
    int32_t transparent;
    int32_t cell;
    int32_t flip;
    int32_t scale_units;
    int32_t x, y, width, height;  // frame coordinates
    int32_t source_width, source_height;
};
int M11_GameView_GetTk1ProjectileHostPresentationReceipt(M11Tk1ProjectileHostReceipt *out);
void M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
// The drawers of other flying things (thrown objects) record theirs here.
void m11_record_tk1_projectile_host_receipt(const M11Tk1ProjectileHostReceipt *receipt);

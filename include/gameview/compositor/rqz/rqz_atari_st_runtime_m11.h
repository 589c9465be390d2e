// Title B's Atari ST view pass bound to the running game: the pass's table
// of questions answered from the game view's title B runtime queries
// (rqz_runtime_queries_m11.h) and pictures installed from the game's
// graphics session, and the blit of one picture of that session through a
// box of the view. While the running game does not answer, the binding
// reports "not available" and nothing is drawn. Main thread only.
#pragma once
#include <cstdint>

#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"
#include "tk1/view/tk1_viewport_3d.h"

struct M11GameView;

// The bound table and the live slots it points at, copied from the game
// when bound: valid until the next tick of the game.
struct M11RqzAtariPassBinding {
    M11RqzAtariPassSource source;
    M11GameView *view;
    const Tk1Viewport3DFrameBox *boxes;  // the caller's box table for blits
    int32_t box_count;
    M11RqzAtariProjectileSlot projectiles[M11_RQZ_PASS_PROJECTILE_SLOTS];
    M11RqzAtariExplosionSlot explosions[M11_RQZ_PASS_EXPLOSION_SLOTS];
    M11RqzAtariGroupSlot groups[M11_RQZ_PASS_GROUP_SLOTS];
};

// Binds the pass to the running title B game of `view`; `boxes` is the
// box table the pass's blits (ceiling pits) index. 1 bound; 0 "not
// available" (not title B, no game running, no placement tables), with the
// binding emptied so that a pass over it draws nothing.
int m11_rqz_atari_st_bind_pass(M11GameView *view, const Tk1Viewport3DFrameBox *boxes, int32_t box_count,
                               M11RqzAtariPassBinding *out);

// Installs and loads picture `graphic` from the running game, packs it into
// the title's 4-plane form (rows of ((width + 15) / 2) rounded down to 8
// bytes) and blits it through `box` into the 224 x 136 view, flipped on
// request. 1 if drawn; 0 when the picture, the packing (of another size
// than its rows make) or the blit is not available.
int m11_rqz_blit_atari_st_viewport_graphic(M11GameView *view, int32_t graphic, int32_t flip,
                                           const Tk1Viewport3DFrameBox *box, uint8_t *viewport);

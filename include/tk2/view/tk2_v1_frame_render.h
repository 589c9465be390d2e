// Title C's frame driver: one call turns a filled viewport into one frame
// (indoor passes over floor and ceiling, or sky and ground outdoors), keeps
// the per-frame statistics and the pass evidence, and builds the frame
// receipt the game view checks before presenting. In back-buffer mode the
// screen-owned passes (carried item, chrome, money box) run in a second
// call after the runtime copied the dungeon view to the screen.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_viewport.h"

// Extra pass-miss bits of the driver.
inline constexpr uint32_t TK2_PASS_SCENE = 0x1;
inline constexpr uint32_t TK2_PASS_MONEYBOX = 0x100;
inline constexpr uint32_t TK2_PASS_STATIC_SCENE = 0x1000;

void tk2_v1_viewport_render(Tk2Viewport *viewport);
void tk2_v1_viewport_render_screen_owned_passes(Tk2Viewport *viewport);
void tk2_v1_viewport_build_m11_frame_receipt(const Tk2Viewport *viewport,
                                             Tk2ViewportFrameReceipt *out);

// The 32 (dx, dy) scatter offsets of the coins in the money box.
extern const int8_t tk2_v1_moneybox_scatter_offsets[32][2];
// The offsets of the coins drawn for `count` coins at box position
// `position` (0-9): min(count, 32) pairs into `out`; the count drawn.
int tk2_v1_moneybox_coin_offsets(int count, int position, int8_t out[64]);

// 1 with the command when this frame's hand-action pass recorded its
// presentation (drawn or empty hand); 0 with the output cleared.
int tk2_v1_viewport_last_hud_hand_action_presentation_command(const Tk2Viewport *viewport,
                                                              Tk2HandPresentation *out);
// An image fetch that never finds anything: zeroes what it is given, -1.
int tk2_v1_gfx_fetch(const void *unused, const uint8_t **pixels, int32_t *width, int32_t *height,
                     int32_t *stride);
// Where the renderer's order and tables come from, as text.
const char *tk2_v1_viewport_source_evidence(void);

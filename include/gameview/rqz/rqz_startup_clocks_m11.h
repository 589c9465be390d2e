// Title B's start-up clocks on the game view's idle tick: the Atari ST
// V-blank clock of the title animation and its runtime hand-off, the Amiga
// entrance steps, and the FM Towns title animation's frame timing.
//
// The FM Towns animation's frames are decoded by rqz_fmtowns_title_m11.h;
// the Atari ST hand-off and sounds are in rqz_atari_st_title_m11.h.
#pragma once
#include <cstdint>

struct M11GameView;

enum : uint32_t {
    M11_RQZ_FMTOWNS_TITLE_STEP = 16632,  // per animation step
    M11_RQZ_FMTOWNS_TITLE_CALL = 16000,  // per idle call
};

// Delivers the V-blanks `ms` milliseconds cover at 50 Hz through the view's
// V-blank clock, keeping the rest of a V-blank for the next call. Returns
// the number delivered (fewer when a delivery fails).
uint32_t m11_rqz_advance_atari_st_vblank(M11GameView *view, uint32_t ms);
// The V-blank emulation's periodic callback: one V-blank counted.
void m11_rqz_atari_st_vblank_original_handler(void *view);
// The V-blank emulation's frame callback (before each V-blank): once the
// title is over, the running game's light palette goes to the renderer and
// the modern in-place drawing; nothing while the title shows or when that
// palette cannot be built.
void m11_rqz_atari_st_vblank_palette_start(void *view);
// The Atari ST hand-off and the animation's sounds: rqz_atari_st_title_m11.h.
// One idle step of the FM Towns title animation: 16,000 more of time, and
// one animation step for each 16,632 of it.
void m11_rqz_advance_fmtowns_title(M11GameView *view);
// Title B's start-up part of the idle tick, for a view holding a boot
// profile: 1 when the start-up stepped (a redraw is due); otherwise
// `animation`, the tick's result so far.
int m11_rqz_startup_idle_tick(M11GameView *view, int animation);

// Title A's entrance screen as the host waits on it: the wait for the
// player's command (keys, mouse, touch, and the automatic entering of
// headless runs), the closed doors, and the credits screen with its wait.
// Every wait keeps the window alive, ends at once on a quit or when a
// --duration run has used up its time, and does not run while the window
// waits for the focus. Main thread only.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "platform/platform_events.h"
#include "tk1/startup/tk1_intro_media.h"

// The launch path the player chose: 1 enter, 2 resume, 3 credits, -1 quit
// or interrupted. A timeout below 2 becomes 1 in a headless run, which
// enters by itself once the timeout (or in any case 5 s) has passed.
int m11_wait_for_corvex_entrance_command(int32_t timeout_ms, int mouse_only);
// 1 when the event was queued after the wait began (`start_ns` on the
// PLAT_GetTicksNS clock; an event carries its time to the millisecond);
// a stale event is logged with `input` and answers 0.
int m11_entrance_input_event_is_fresh(const PLAT_Event *event, uint64_t start_ns, const char *input);
// The launch path of a left click at a window point; 0 when the point maps
// to no route or cannot be mapped.
int32_t m11_entrance_route_window_pointer(int32_t x, int32_t y);
// Both closed doors from the view's graphics into a 320x200 framebuffer;
// 1 when both were drawn.
int m11_draw_entrance_closed_doors_asset(M11GameView *view, uint8_t *framebuffer);
// The credits screen: 0 done (or not shown), -1 quit.
int m11_show_corvex_entrance_credits(M11GameView *view, uint8_t *framebuffer,
                                     const Tk1V1FullGraphicsMediaReceipt *media);
// Holds the credits for `steps` rounds of `step_ms`, or with `until_input`
// until a key, click or touch. 0 done, -1 quit or the run's time ran out.
int m11_wait_for_entrance_credits_done(uint32_t steps, int until_input, uint32_t step_ms, uint64_t start);

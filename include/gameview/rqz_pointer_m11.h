// Game view: title B's pointer routes: start-up screens, the front mirror,
// the inventory eye and mouth, the top rows, inventory slots and command
// geometry, the inert top strip, the Amiga language hand-off and the slot
// boxes under a release.
// 
// Title B's runtime is not built yet: nothing claims a point (-1 for the slot
// box).
#pragma once
#include <cstdint>

struct M11GameView;

// Start-up screens and the front mirror; *decided is 1 when one ended the
// dispatch.
int m11_rqz_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided);
// The gameplay routes from the inventory eye to the inert top strip;
// *decided is 1 when one ended the dispatch.
int m11_rqz_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided);
// The Amiga language hand-off on a release: positive handled, negative
// refused, 0 not taken.
int m11_rqz_handle_amiga_appb_pointer_release(M11GameView *view, int32_t x, int32_t y);
// Title B's inventory slot box under a point (Atari ST, then FM Towns),
// -1 for none.
int m11_rqz_inventory_slot_box_at(const M11GameView *view, int32_t x, int32_t y);

// Game view: title B's pointer routes: start-up screens, the front mirror,
// the inventory eye and mouth, the top rows, inventory slots and command
// geometry, the inert top strip, the Amiga language hand-off and the slot
// boxes under a release.
//
// The three editions' top rows (champion boxes and the formation icons over
// title B's runtime), the movement arrows and the floor of the view answer
// in the game; of the start-up screens the Amiga credits and entrance
// answer, and so do the Atari ST inventory's slots, where the edition's
// rqzwin HUD layout draws them. The start-up dispatcher and the Atari ST
// eye and mouth boxes need title B's start-up layer, not built yet: they
// claim nothing, and the V1 inventory's own mouth serves title B meanwhile.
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
// Title B's inventory slot box under a point (the Atari ST slot + 8), -1
// for none.
int m11_rqz_inventory_slot_box_at(const M11GameView *view, int32_t x, int32_t y);
// The Atari ST inventory's slot under a point, from the edition's rqzwin
// HUD layout: 30-37 the open chest's boxes (while it can be used), else
// 0-29 the champion's slots, while the Atari ST HUD draws the inventory
// (past the title's hand-off). 1 with the slot, 0 with -1 (no inventory
// open, another edition, before the hand-off, or no layout).
int m11_rqz_atari_st_inventory_source_slot_at_point(const M11GameView *view, int32_t x, int32_t y,
                                                     int32_t *slot);

// The top rows of the Atari ST, Amiga and FM Towns editions (y 0-28, each
// only for its own edition): 1 when the row claims the point, with *value
// the result the dispatch ends with (0 for a claimed point without a box);
// 0 with *value 0 when it does not.
int m11_rqz_atari_st_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                     int32_t *value);
int m11_rqz_amiga_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                  int32_t *value);
int m11_rqz_fmtowns_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                    int32_t *value);
// Plays title B's Amiga entrance sound (sound 1 of the Amiga graphics file).
void m11_rqz_emit_amiga_entrance_sound(M11GameView *view);

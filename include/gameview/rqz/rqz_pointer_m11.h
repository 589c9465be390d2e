// Game view: title B's pointer routes: start-up screens, the front mirror,
// the inventory eye and mouth, the top rows, inventory slots and command
// geometry, the inert top strip, the Amiga language hand-off and the slot
// boxes under a release.
//
// The three editions' top rows (champion boxes and the formation icons over
// title B's runtime), the movement arrows and the floor of the view answer
// in the game; of the start-up screens the Amiga credits and entrance
// answer, and so do the Atari ST inventory's slots, mouth and eye, where
// the edition's rqzwin HUD layout draws them, and the FM Towns inventory's
// where the boot profile's rectangles put them. The start-up in front of the
// game takes its presses through title B's start-up dispatcher.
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
// Title B's inventory slot box under a point (the Atari ST, else the FM
// Towns slot, + 8), -1 for none.
int m11_rqz_inventory_slot_box_at(const M11GameView *view, int32_t x, int32_t y);
// The Atari ST inventory's slot under a point, from the edition's rqzwin
// HUD layout: 30-37 the open chest's boxes (while it can be used), else
// 0-29 the champion's slots, while the Atari ST HUD draws the inventory
// (past the title's hand-off). 1 with the slot, 0 with -1 (no inventory
// open, another edition, before the hand-off, or no layout).
int m11_rqz_atari_st_inventory_source_slot_at_point(const M11GameView *view, int32_t x, int32_t y,
                                                     int32_t *slot);

// The FM Towns inventory's slot under a point, from the boot profile's
// slot rectangles (0-29, or 0-37 while an open chest can be used; an empty
// rectangle ends the search): 1 with the first that holds the point, 0
// with -1 (no inventory open, another edition, no graphics file or no
// valid rectangles).
int m11_rqz_fmtowns_inventory_source_slot_at_point(const M11GameView *view, int32_t x, int32_t y, int32_t *slot);
// The Atari ST inventory's mouth (code 70) or eye (code 71) under a point,
// from the edition's rqzwin HUD layout, the mouth asked first: 1 with the
// code; 0 with code 0 (not in a box, or as for the slots above).
int m11_rqz_atari_st_inventory_control_at_point(const M11GameView *view, int32_t x, int32_t y, int32_t *code);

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

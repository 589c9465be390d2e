// Game view: the keyboard of the start-up screens of titles B to E and
// their in-game key layers (title B's own keyboard, title D's mouse
// controls).
//
// The start-up screens are not built yet: every start-up route answers 0.
// Title D's control pad is (M11_GameView_MapVeskarPresentedControlPointToSource,
// game_view_m11.h, maps a presented point onto it).
#pragma once
#include <cstdint>

struct M11GameView;

// Title B's start-up keyboard routes (the Atari ST title skip of boot-probe
// runs, the Amiga credits and entrance, the FM Towns switch screens; the FM
// Towns entrance and the start-up dispatcher are not built yet); *decided is
// 1 when one of them took the token.
int m11_rqz_handle_startup_keyboard(M11GameView *view, uint32_t token, int *decided);
// What Escape (title B's freeze key) means on title B's start-up screens,
// where no game runs to freeze: the way back (M12_MENU_INPUT_BACK) on a
// screen that waits for the player (the Amiga language screen and
// entrance, the FM Towns switch screens, an entrance of the start-up
// pictures); every other token, and Escape elsewhere, comes back as it was.
uint32_t m11_rqz_startup_escape_token(const M11GameView *view, uint32_t token);
// Title B's own keyboard: freeze (which blocks every other key), the disk
// menu (likewise while open), rest and wake, the four champions'
// inventories; *handled is 1 when it handled the token. Other keys are
// left to the dispatch's title B route.
int m11_rqz_handle_source_keyboard(M11GameView *view, uint32_t token, int *handled);
// Title C's new-game preselection screen.
int m11_tk2_handle_preselection_input(M11GameView *view, uint32_t token);
// Title C's start-up screens.
int m11_tk2_startup_handle_input(M11GameView *view, uint32_t token);
// Title D's on-screen control pad (g_m11_veskar_mouse_inputs,
// pointer_dispatch_m11.h): the token under a source point, 0 outside the pad
// (the view is not needed).
uint32_t m11_veskar_mouse_control_input_at(const M11GameView *view, int32_t x, int32_t y);

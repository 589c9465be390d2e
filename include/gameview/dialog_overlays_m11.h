// Game view: the modal dialog overlay (messages with up to four choices, the
// return-to-launcher question, the save-disk menus, title C's open-game
// pages) and the graphics-settings popup's keyboard.
// 
// Not built yet: nothing opens and every route answers 0 (ignored).
#pragma once
#include <cstdint>

struct M11GameView;

// Opens the dialog overlay with a message and up to four choices; 1 when opened.
int M11_GameView_ShowDialogOverlayChoices(M11GameView *view, const char *message, const char *choice1, const char *choice2, const char *choice3, const char *choice4);
// The keyboard of the graphics-settings popup.
int m11_graphics_popup_handle_input(M11GameView *view, uint32_t token);
// The keyboard of the visible dialog overlay (open-game page, title B disk menu, title A save-disk
// menu, a plain message, the return confirmation), in that order.
int m11_dialog_overlay_handle_input(M11GameView *view, uint32_t token);
// Opens title A's save-disk menu; 1 when opened.
int m11_tk1_show_save_disk_menu(M11GameView *view);

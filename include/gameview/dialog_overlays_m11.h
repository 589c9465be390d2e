// Game view: the modal dialog overlay (messages with up to four choices, the
// return-to-launcher question, the save-disk menus, title C's open-game
// pages) and the graphics-settings popup's keyboard.
// 
// Not built yet: nothing opens and the keyboard routes answer 0 (ignored);
// dismissal and the save before a confirmed return are built.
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
// Closes the overlay and clears every dialog flag, the message and the
// labels (the result stays), and the inventory's eye and statistics views;
// 1 when one was visible.
int M11_GameView_DismissDialogOverlay(M11GameView *view);
// Saves the running game before a confirmed return to the launcher; 1 when
// saved, 0 with the reason on the status line.
int m11_save_before_return_to_menu(M11GameView *view);
// Opens title A's save-disk menu; 1 when opened.
int m11_tk1_show_save_disk_menu(M11GameView *view);

// Game view: the modal dialog overlay (messages with up to four choices, the
// return-to-launcher question, the save-disk menus) and title A's save
// written from it.
//
// The input routes answer 0 (ignored), 1 (handled, redraw) or 2 (return to
// the launcher).
#pragma once
#include <cstdint>

struct M11GameView;

// Opens the dialog overlay with a message and up to four choices (an empty
// or null choice is skipped), its first choice marked; the caller sets the
// dialog's own flags after it. 1, or 0 for a null view or message.
int M11_GameView_ShowDialogOverlayChoices(M11GameView *view, const char *message, const char *choice1, const char *choice2, const char *choice3, const char *choice4);
// Closes the overlay and clears its flags, texts and choices (the result and
// title B's selected choice are kept); 1 when one was open.
int M11_GameView_DismissDialogOverlay(M11GameView *view);
// 1 when the running title's dialogs are the question box of the frame
// compositor (titles B to E), which marks the choice Enter takes: there the
// return question's marked choice moves with the arrow keys and a click
// takes the choice under it. Title A's boxes keep the original's look.
int m11_dialog_marks_its_choice(const M11GameView *view);
// Answers the open return question: choice 1 leaves for the launcher (2;
// the unsaved question saves first, and a failed save keeps the question
// open, 1), any other choice cancels it (1; choice 2 and above recorded as
// the result). 0 while no return question is open.
int m11_return_confirmation_choose(M11GameView *view, int32_t choice);
// The question before leaving a game that keeps nothing of the visit
// (titles D and E save nothing in their dungeons): `message` over "QUIT
// WITHOUT SAVING" and "CANCEL", the first marked; its confirmation leaves
// without writing anything. 1 when opened.
int m11_ask_before_leaving_unsaved(M11GameView *view, const char *message);
// The keyboard of the graphics-settings popup: F10's token opens or closes
// it on its first page (1); while it is closed every other token is left
// to the game (0). Open, it takes every token: back closes it, the
// champion key turns the page, up and down move over the page's rows with
// wrap-around, left and previous-value lower the row's setting and
// confirm, right and next-value raise it (the adjustment's answer).
int m11_graphics_popup_handle_input(M11GameView *view, uint32_t token);
// The keyboard of the visible dialog overlay (title C's open-game page,
// title B disk menu, title A save-disk menu, a plain message, the return
// confirmation), in that order.
int m11_dialog_overlay_handle_input(M11GameView *view, uint32_t token);
// The choice (1 to count) after moving the selection one up or down over
// `count` choices (a count below 1 taken as 1), wrapping around.
int32_t m11_dialog_step_selection(int32_t selected, int32_t count, int down);
// Opens title A's save-disk menu; 1 when opened.
int m11_tk1_show_save_disk_menu(M11GameView *view);
// Title A's save-disk menu: choice 1 saves, 2 saves and quits, any other
// cancels; 0 while the menu is not open.
int m11_tk1_handle_save_disk_choice(M11GameView *view, int32_t choice);
// Writes title A's save at the quick-save path and closes an open dialog:
// 2 when saved with `quit`, else 1 (also when the save failed: the status
// line then says why and the dialog stays open).
int m11_tk1_write_save_disk(M11GameView *view, int quit);
// Title B's disk menu: cancel (0 while it is not open), and choice 1 (load),
// 2 (save and play), 3 (save and quit) or any other (cancel).
int m11_rqz_cancel_save_disk_menu(M11GameView *view);
int m11_rqz_handle_save_disk_choice(M11GameView *view, int32_t choice);
// Saves the running game before a confirmed return to the launcher; 1 when
// saved.
int m11_save_before_return_to_menu(M11GameView *view);

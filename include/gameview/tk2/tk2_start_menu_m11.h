// Title C's start menu in the game view: the menu stands after the launch
// on the editions whose start-up draws it from title C's draw commands (the
// DOS editions), is fed to the compositor's start-menu screen, and takes
// the menu keys and the clicks on its two buttons. Its facts (save folder,
// last session, slot mask) live in the view's start-up screens; the
// selected row is the view's selected_row. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// After a launch that committed nothing: scans the save folder, starts the
// title music and opens the menu when the edition draws one and its
// picture, layout and receipts are all in place. 1 when the menu stands;
// 0 leaves the view as it was (the start-up without a menu).
int m11_tk2_open_start_menu(M11GameView *view);

// 1 while the menu stands and is on screen (not behind the intro).
int m11_tk2_start_menu_shown(const M11GameView *view);

// A menu key: up and down move the selection, confirm or space activate
// the selected row, back asks before leaving. The new-game row starts the new game; a
// resume row resumes that row's saved game. 1 taken, 2 return to the
// launcher, 0 not the menu's.
int m11_tk2_start_menu_handle_input(M11GameView *view, uint32_t token);

// The row an arrow moves the cursor to from `selected` among `rows` rows,
// `down` for the down arrow: the cursor goes over the buttons as they stand
// on the screen, top first. With `new_game_above` (the new-game button
// above the resume button, as on the DOS menu picture) the new-game row,
// the menu's last, stands first and the resume rows follow it in their own
// order; otherwise the rows stand in the menu's order. The cursor stops at
// either end.
int m11_tk2_start_menu_row_after_arrow(int rows, int selected, int down, int new_game_above);
// The same with the credits box on the screen too, after the rows
// (credits_place 1, the box below both buttons) or before them (-1), or
// none (0): a cursor of -1 stands on the box, which the arrow then leaves
// for the row beside it; past the rows' end towards the box it goes onto
// the box (-1). Enter there opens the credits.
int m11_tk2_start_menu_cursor_after_arrow(int rows, int cursor, int down, int new_game_above, int credits_place);

// Esc on any start-up screen of title C (the intro, the menus, the
// credits, the Macintosh screen after its movie, the start area): the
// question "RETURN TO THE LAUNCHER?" with YES and NO, whose yes is the way
// back (the launcher, in a run started with --game too). 1 when it opened.
int m11_tk2_ask_before_leaving_startup(M11GameView *view);

// A click at (x, y) of the 320 x 200 picture: the new-game button starts
// the new game, the resume button the last session when there is one (on
// the FM Towns and Amiga menu screen only the new-game button acts). 1
// taken, 0 not on a button that acts.
int m11_tk2_start_menu_handle_pointer(M11GameView *view, int32_t x, int32_t y);

// The new-game button's rectangle while the menu or the FM Towns and Amiga
// menu screen is shown; 1 with it.
int m11_tk2_start_menu_new_game_rect(const M11GameView *view, int *x, int *y, int *w, int *h);

// The FM Towns and Amiga editions' menu screen, picture (5, 0, 4) with the
// new-game and resume buttons on it: put up once the edition's title
// animation has played, when the picture, its colours and the buttons'
// rects are in place. 1 when it is up.
int m11_tk2_refresh_edition_menu(M11GameView *view);
// 1 when the running FM Towns edition's start menu can be shown: its
// pointer layout, its four menu pictures and its menu screen's proof all
// check out; 0 otherwise and for any other edition.
int m11_tk2_fmtowns_wendm_menu_ready(const M11GameView *view);
// 1 while that screen is on screen (not behind the credits).
int m11_tk2_edition_menu_shown(const M11GameView *view);

// Installs the compositor's start-menu feed (the view model, its receipts
// and the draw-command executor of title C's start menu).
void m11_tk2_install_start_menu_feed();

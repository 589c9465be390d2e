// Title B FM Towns champion editor: the editing state the game view keeps
// while the utility runs, typed text and editing keys turned into name and
// title edits, and the portrait editor's pixel, fill, undo and revert.
//
// The utility's own menus, dialogs, font and drawing belong to the title's
// utility program (UTILE.EXP / UTILJ.EXP), which is opened on entry and
// draws every screen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/media/rqz_v1_fmtowns_utility.h"

struct M11GameView;

enum : int32_t {
    M11_RQZ_UTILITY_CHAMPIONS = 4,
    M11_RQZ_UTILITY_NAME_SIZE = 8,    // 7 characters and the terminator
    M11_RQZ_UTILITY_TITLE_SIZE = 20,  // 19 characters and the terminator
    M11_RQZ_UTILITY_PORTRAIT_SIZE = 464,
    M11_RQZ_UTILITY_FILL_STACK = 928,
    M11_RQZ_UTILITY_CARET_TICKS = 30,
    M11_RQZ_UTILITY_FIELD_NONE = -1,
    M11_RQZ_UTILITY_FIELD_NAME = 0,
    M11_RQZ_UTILITY_FIELD_TITLE = 1,
};

struct M11RqzFmtownsUtility {
    // The utility program and the pieces taken from it on entry.
    RqzV1FmtownsUtility program;
    RqzV1FmtownsSaveMapping save_mapping;
    RqzV1FmtownsMenu menu;
    RqzV1FmtownsUtilityFont font;
    RqzV1FmtownsGameSource game_source;
    uint8_t icon_palette[16][3];
    // The English utility's 320x200 picture.
    uint8_t frame[RQZ_V1_FMTOWNS_FRAME_BYTES];
    // The loaded game's party: names, titles and the rest of each
    // champion, as the save holds them.
    RqzV1PartyState party;
    // The Japanese edition's own 640x400 frame (owned).
    uint8_t *japanese_frame;
    int32_t japanese;
    // The save's portraits (four planar portraits of 464 bytes in the
    // block), their copies as loaded, and one step of undo.
    int32_t portrait_count;
    RqzV1FmtownsPortraitBlock portraits;
    uint8_t unedited[M11_RQZ_UTILITY_CHAMPIONS][M11_RQZ_UTILITY_PORTRAIT_SIZE];
    uint8_t undo[M11_RQZ_UTILITY_PORTRAIT_SIZE];
    uint8_t modified[M11_RQZ_UTILITY_CHAMPIONS];
    uint8_t undo_saved_modified;
    int32_t undo_available;
    // The portrait files a champion can take, and the picker over them.
    RqzV1FmtownsPortraitCatalog catalog;
    RqzV1FmtownsFilePicker picker;
    int16_t current_champion;
    uint8_t current_colour;
    int32_t file_picker_open;
    int32_t game_source_dialog_open;
    int32_t save_medium_dialog_open;
    int32_t save_dialog_open;
    int32_t load_dialog_open;
    int32_t current_field;  // M11_RQZ_UTILITY_FIELD_*
    uint8_t cursor;
    // Redraws asked for since the utility was entered.
    uint32_t redraw_requests;
};

// Frees the Japanese frame and clears the whole editing state.
void m11_rqz_release_fmtowns_utility(M11GameView *view);
// Opens the utility in the language (1 English, 0 Japanese) with its
// game-source dialog drawn; 1 when open. Clears all editing state first; a
// failing open leaves the utility closed and answers 0.
int m11_rqz_enter_fmtowns_utility(M11GameView *view, int32_t language);
// Draws the utility's current screen again (counted in redraw_requests);
// the renderer's result. Screens that show the loaded party draw only once
// a party is loaded (a party count above 0).
int m11_rqz_redraw_fmtowns_utility(M11GameView *view);

// Portrait editing of the current champion (the first when the current one
// has no portrait); x 0-31, y 0-28. 1 when done (and redrawn), 0 when
// refused.
int m11_rqz_fmtowns_utility_draw_portrait_pixel(M11GameView *view, int32_t x, int32_t y);
int m11_rqz_fmtowns_utility_flood_fill_portrait(M11GameView *view, int32_t x, int32_t y);
int m11_rqz_fmtowns_utility_undo_portrait(M11GameView *view);
int m11_rqz_fmtowns_utility_revert_portrait(M11GameView *view);

// A press on the utility (English points of its 320x200 frame, Japanese
// ones of its 640x400 frame): the game-source, save-medium, save and load
// dialogs, the file picker, or the editor's fields, champion tabs, palette
// and portrait (primary draws, secondary fills), its menu. The saved game
// is the edition's own save (m11_rqz_fmtowns_native_save_path), loaded with
// its portraits; a champion's portrait is saved as a portrait file of the
// player's own. Writing the game save back is refused ("GAME SAVE
// REJECTED"). Leaving closes the utility and binds the switch screens
// again. 1 when
// the press was taken; a route that ends with a redraw answers whether it
// drew.
int m11_rqz_handle_fmtowns_utility_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// A key on the utility's screens, pressing the button a click would:
// Return the open dialog's first choice (the saved game, load, the game),
// Escape or the way back its way out (leave, back, cancel; the file picker
// closes; the editor is left as its menu's leave does, back to the switch
// screens). 1 when taken (the screen redrawn), 0 when refused or for a key
// the screen gives no meaning.
int m11_rqz_handle_fmtowns_utility_key(M11GameView *view, uint32_t token);

// The fill itself over 32x29 indexed pixels: paints (x, y) and every
// 4-connected pixel of its colour with `colour`, keeping at most
// `stack_capacity` pixels waiting. 1 when filled; 0 for a point outside,
// a pixel that already has the colour, or a full stack, and then the
// pixels are as they were.
int m11_rqz_portrait_flood_fill(uint8_t *pixels, int32_t x, int32_t y, uint8_t colour,
                                int32_t stack_capacity);

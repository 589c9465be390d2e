// The layouts of the game view's own dialogs beside the forced pause
// (session_dialog_layout_m11.h): the session timer's reminder banner and
// the return-to-menu confirmation, with the public getters the screen
// reader and tests use and the widest text of each layout.
//
// Like the forced pause, each has three density variants by the running
// view's text scale (1 below 2 and without a view, 2, and 3 from 3 up).
#pragma once
#include <cstdint>

#include "gameview/session_dialog_layout_m11.h"

struct M11GameView;

struct M11ReminderBannerLayout {
    int32_t scale;
    int32_t box_x, box_y, box_w, box_h;
    int32_t text_x, text_y;
    int32_t area_x, area_y, area_w;
    char text[64];
};

struct M11ReturnConfirmDialogLayout {
    int32_t scale;
    int32_t box_x, box_y, box_w, box_h;
    int32_t title_x, title_y;
    int32_t button_row_y;
    int32_t half_width;
    char title[64];
    char yes[32];
    char no[32];
};

// Fills the forced-pause layout (nothing without out); the prompt's y, or
// 0 without out.
int32_t M11_GameView_GetForcedPauseDialogLayout(const M11GameView *view, int32_t surface_width,
                                                int32_t surface_height, M11ForcedPauseDialogLayout *out);
// The banner; the surface height is not used. 1, or 0 without out.
int M11_GameView_GetReminderBannerLayout(const M11GameView *view, int32_t surface_width,
                                         int32_t surface_height, M11ReminderBannerLayout *out);
// The return question with its own texts; with a dialog overlay's title
// and labels (any may be null or empty for the defaults) through the
// second form. 1, or 0 without out.
int M11_GameView_GetReturnConfirmDialogLayout(const M11GameView *view, int32_t surface_width,
                                              int32_t surface_height, M11ReturnConfirmDialogLayout *out);
int m11_return_confirm_dialog_layout_for(const M11GameView *view, int32_t surface_width,
                                         int32_t surface_height, const char *overlay_title,
                                         const char *overlay_yes, const char *overlay_no,
                                         M11ReturnConfirmDialogLayout *out);

// The question titles B, C and D draw over their running game (title B's
// disk menu, title C's open-game page, the question before the launcher):
// the dialog's message in at most three lines of 36 characters, broken
// after the last whole sentence that fits, else at a space; a box 240
// wide, centred, 8 + 10 a line + 6 + 12 a choice + 4 high; each choice's
// text row. 1, or 0 without a view or out.
struct M11QuestionDialogLayout {
    int32_t line_count;
    char lines[3][40];
    int32_t box_x, box_y, box_w, box_h;
    int32_t choice_count;  // 0 to 4
    int32_t choice_y[4];
};
int m11_question_dialog_layout(const M11GameView *view, int32_t surface_width, int32_t surface_height,
                               M11QuestionDialogLayout *out);
// The choice (1 to the count) whose marked row holds the point: 40 pixels
// in from each side of the box, from 2 rows above its text to 8 below; 0
// for none.
int32_t m11_question_dialog_choice_at(const M11QuestionDialogLayout *layout, int32_t x, int32_t y);

// scale x 8 x the characters of the layout's longest text; 0 without one.
int32_t M11_GameView_ForcedPauseDialogLayoutMaxTextPixelWidth(const M11ForcedPauseDialogLayout *layout);
int32_t M11_GameView_ReminderBannerLayoutMaxTextPixelWidth(const M11ReminderBannerLayout *layout);
int32_t M11_GameView_ReturnConfirmDialogLayoutMaxTextPixelWidth(const M11ReturnConfirmDialogLayout *layout);

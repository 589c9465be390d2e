// Title A's dialog box (PC 3.4): the question box of one to four choices
// drawn over the dungeon view. The dialog type is its number of choices.
// Every position is in viewport coordinates (the 224x136 view whose origin
// is 33 pixels down the frame). The game view's dialog drawing and its
// pointer test read these values.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_screen_zones.h"

// A piece of the dialog-box graphic copied over itself to shape the choice
// buttons of a dialog type.
struct Tk1V1DialogChoicePatch {
    int32_t source_x;
    int32_t source_y;
    int32_t width;
    int32_t height;
    int32_t dest_x;
    int32_t dest_y;
};

// Where the version text is written on the dialog backdrop: (192, 40).
// 1, or 0 (nothing written) without both outputs.
int tk1_v1_dialog_version_text_origin_pc34(int32_t *x, int32_t *y);

// The patch of a dialog type: types 1 and below, 2, and 4 and above have
// one; type 3 uses the graphic as it is and answers 0 (also without a record).
int tk1_v1_dialog_choice_patch_pc34(int32_t type, Tk1V1DialogChoicePatch *patch);

// Top of the first message line for a message of `lines` lines (8 pixels a
// line; fewer than 2 lines count as 1), in the one-choice box and in the
// boxes with more choices.
int32_t tk1_v1_dialog_single_choice_message_text_y_pc34(int32_t lines);
int32_t tk1_v1_dialog_multi_choice_message_text_y_pc34(int32_t lines);

// The message span: x 112, width 77; y 49 and height 25 for one choice (or
// fewer), y 32 and height 5 for more. 1, or 0 without a record.
int tk1_v1_dialog_message_rect_pc34(int32_t choices, Tk1V1Rect *rect);
// Width in pixels the message is split to: 77 for every dialog.
int32_t tk1_v1_dialog_message_width_pc34(int32_t choices);

// A choice's text rectangle (7 high) and its button's hit rectangle (17
// high, 6 pixels higher up), full width 192 or half width 86. 1 when the
// dialog type has that choice, else 0 and the record left as it was.
int tk1_v1_dialog_choice_text_rect_pc34(int32_t type, int32_t choice, Tk1V1Rect *rect);
int tk1_v1_dialog_choice_hit_rect_pc34(int32_t type, int32_t choice, Tk1V1Rect *rect);

// Zone ids of a choice's text and button; 0 for a type or choice that does
// not exist.
int32_t tk1_v1_dialog_choice_text_zone_id_pc34(int32_t type, int32_t choice);
int32_t tk1_v1_dialog_choice_button_zone_id_pc34(int32_t type, int32_t choice);

// Fixed text naming the routines and zones this layout follows.
const char *tk1_v1_dialog_layout_source_evidence_pc34();

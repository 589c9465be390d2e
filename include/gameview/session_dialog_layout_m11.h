// The layout of the dialog the game view shows when the session timer runs
// out: a box with three lines (what happened, how to return to the menu,
// how to dismiss), in one of three density variants chosen by the running
// view's text scale: 1 (also below 2 and without a view), 2, and 3 (3 or
// more). The compositor draws it; the screen reader reads its texts.
//
// The texts are translated in the running title's text domain ("tk1" for
// kinds 0-2, "zorva" 3, "veskar" 4, "rqz" 5 and 6, "tk2" 7, "glimmerak"
// without a view). A translation only ever has its first "%s" replaced by
// the remaining time; any other conversion in it is shown as it stands.
#pragma once
#include <cstdint>

struct M11GameView;

struct M11ForcedPauseDialogLayout {
    int32_t scale;
    int32_t box_x;
    int32_t box_y;
    int32_t box_w;
    int32_t box_h;
    int32_t title_x;
    int32_t title_y;
    int32_t prompt_x;
    int32_t prompt_y;
    int32_t dismiss_x;
    int32_t dismiss_y;
    char title[64];
    char prompt[32];
    char dismiss[32];
};

// Fills the layout for a surface of that size (the box, not the texts, is
// fitted to a surface of positive size). 1, or 0 without a record.
int m11_forced_pause_dialog_layout_for(const M11GameView *view, int32_t surface_width,
                                       int32_t surface_height, M11ForcedPauseDialogLayout *out);
// The text domain of the view's title.
const char *m11_game_view_text_domain(const M11GameView *view);

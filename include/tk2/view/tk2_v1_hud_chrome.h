// Title C's interface chrome as a fixed layout: the top and bottom bars,
// the box, the five action buttons and, indoors, the side column with one
// panel per champion filled from the HUD party state. The chrome pass
// draws from it and the HUD plan builders take its rectangles and images.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2HudPartyState;

struct Tk2HudRect {
    int32_t x, y, width, height;
};

struct Tk2HudChromeBar {
    Tk2HudRect outline, filled;
};

struct Tk2HudChromePanel {
    Tk2HudRect frame, inner;
    int32_t present, active;
    uint8_t bars[3];  // 0-100
    uint8_t colour, colour_valid;
    uint8_t portrait;
    int32_t portrait_shown, bars_valid;
    char status[9];  // the champion's eight status bytes, then a zero
    Tk2HudRect marker, portrait_rect, status_rect;
    Tk2HudChromeBar bar[3];
};

struct Tk2HudChromePlan {
    int32_t compact;  // outdoors: no side panel, column or champion panels
    Tk2HudRect top_bar, top_line, bottom_bar, bottom_line, box, box_inset, box_mark;
    Tk2GraphicIndex top_bar_image, bottom_bar_image, side_panel_image, box_image;
    Tk2HudRect button_frame[5], button_icon[5];
    Tk2GraphicIndex button_image[5];
    int32_t button_count;
    Tk2HudRect column[3];  // two edge lines, then the column itself
    Tk2HudChromePanel panels[4];
    int32_t panel_count;
};

// 1 (0 only without an out plan).
int tk2_v1_viewport_build_hud_chrome_plan(int compact, Tk2HudChromePlan *out);
// The same, then the champion panels from the state when one is given and
// the plan is not compact.
int tk2_v1_viewport_build_hud_chrome_plan_for_party(int compact, const Tk2HudPartyState *state,
                                                    Tk2HudChromePlan *out);

// What the viewport keeps for the screen around the dungeon view: the HUD
// plan it borrows, the interface draw statistics, the chrome receipts, the
// last hand-action presentation and the two dialogue commands with what
// their passes made of them.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2HudPlan;
struct Tk2BootProfile;

// One chrome image as its pass put it down (top bar, side panel).
struct Tk2HudChromeReceipt {
    int32_t drawn;
    Tk2GraphicIndex graphic;
    uint8_t label[3];  // category, class, sub
    const uint8_t *pixels;
    const uint8_t *colour_map;
    int32_t width, height;
    int32_t colour_key;
    int32_t x, y, w, h;
};

// The last hand-action picture as it was presented.
struct Tk2HandPresentation {
    int32_t drawn;  // 0 for an empty hand
    Tk2GraphicIndex graphic;
    uint8_t label[3];
    const uint8_t *pixels;
    const uint8_t *colour_map;
    int32_t palette_id;
    int32_t width, height, stride;
    int32_t colour_key;
    int32_t x, y, w, h;
};

struct Tk2HudViewState {
    const Tk2HudPlan *plan;          // borrowed
    const Tk2BootProfile *profile;  // borrowed: rect tables and archive receipts
    // Interface draw statistics (the hash is seeded with the FNV-1a basis).
    int32_t chrome_images;
    // Of them, the HUD core images (bars, box, side panel core): the FM
    // Towns squad's side panel, arrows and panes are not among them.
    int32_t core_images;
    uint32_t running_hash;
    int32_t pixel_total, figure_count, command_count;
    // Champion portraits drawn, and the images of the first four.
    int32_t portraits;
    Tk2GraphicIndex portrait_images[4];
    Tk2HudChromeReceipt top_bar, side_panel;
    Tk2HandPresentation hand;
    // The dialogue box command: kept whole, with what its pass did.
    Tk2DialogueBoxCommand box;
    int32_t box_present, box_drawn;
    uint32_t box_result;
    // The open-panel command: kept whole (its text references point at its
    // own buffers), with the result its pass wrote.
    Tk2DialogueOpenPanelCommand panel;
    int32_t panel_present, panel_result_kind;
    uint32_t panel_result_value;
};

// Title C's doors in the dungeon view: the door render plan (the doors and
// wall buttons of the view squares with their graphic indices and
// rectangles), the blit descriptors of its pieces, and the door pass.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2Viewport;

inline constexpr int TK2_DOOR_PLAN_ENTRIES = 12;

struct Tk2DoorPlanEntry {
    int32_t square;
    uint8_t cell;  // 255 beyond square 11
    int32_t pass;  // -1 in the 12-square form
    int32_t door_type_index, door_type, door_type_valid, door_side, door_ornament_index,
        door_ornate, button_present, button_state;
    Tk2GraphicIndex panel, ornate, destroyed_mask, frame;
    Tk2GraphicIndex side_frame[2];
    Tk2DoorSideFrame side[2];  // field 255: that side is empty
    int32_t graphics_set;       // -1 without a valid scene control
    Tk2GraphicIndex button;
    int32_t button_kind;  // 0 none, 1 door button, 2 wall button
    int32_t wall_button_category, wall_button_image;
    int32_t wall_button_words[3];  // map x, map y, material word
    Tk2ViewRect panel_rect, visible_rect, frame_rect, button_rect;
    uint8_t open_pct, door_state;
};

struct Tk2DoorPlan {
    Tk2DoorPlanEntry entries[TK2_DOOR_PLAN_ENTRIES];
    int32_t count;
};

struct Tk2DoorBlit {
    Tk2GraphicIndex graphic;  // -1 when refused
    int32_t src_x, src_y, src_width, src_height;
    int32_t x, y, width, height;
    int32_t stride, colour_key;
};

// 1 (also for a null viewport, with an empty plan).
int tk2_v1_viewport_build_door_render_plan(const Tk2Viewport *viewport, Tk2DoorPlan *out);
// The visible part of a panel `height` rows high, `open_pct` open, drawn
// from its bottom rows; empty when fully open.
Tk2ViewRect tk2_v1_door_visible_panel_rect(Tk2ViewRect panel, int open_pct);
// 1 with the descriptor of the piece to draw from an image of the given
// size (a stride of 0 or less means the width).
int tk2_v1_viewport_door_panel_asset_blit(const Tk2DoorPlanEntry *entry, int32_t width,
                                          int32_t height, int32_t stride, Tk2DoorBlit *out);
int tk2_v1_viewport_door_frame_asset_blit(const Tk2DoorPlanEntry *entry, int32_t width,
                                          int32_t height, int32_t stride, Tk2DoorBlit *out);
int tk2_v1_viewport_door_button_asset_blit(const Tk2DoorPlanEntry *entry, int32_t width,
                                           int32_t height, int32_t stride, Tk2DoorBlit *out);
// The door pass: in source-material mode every piece comes from the
// attached door overlay plan, checked before anything is drawn.
void tk2_v1_render_doors(Tk2Viewport *viewport);
// 1 when the entry's wall button is backed by a wall material of the
// current map. This view holds no wall-graphics or wall-text lists, so only
// the entry itself is checked and the answer is 0.
int tk2_v1_wall_button_receipt_matches(const Tk2Viewport *viewport, const Tk2DoorPlanEntry *entry,
                                       int32_t width, int32_t height);

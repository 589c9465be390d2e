// Title A's frame (game kinds 0-2): the order in which the dungeon view,
// the debug HUD, the side panel, the champion top row, the HUD pieces, the
// dialogs, the game-over and resting boxes, the damage flash, the creature
// hit number, the map, the inventory and the endgame screens are put
// together in the 320x200 indexed picture.
//
// The frame compositor (frame_compositor_m11.h) calls m11_draw_tk1_frame
// after it installed the palette, set the frame-wide text state and cleared
// the picture; it draws the achievement overlay afterwards unless the frame
// answers M11_FRAME_ENDED_EARLY.
//
// The frame draws its own boxes and texts; the pieces other parts of the
// program draw are reached through the table below, whose defaults are the
// drawers that exist and "draws nothing" for those still to come. Tests
// replace single entries (recording spies) and put the defaults back with
// m11_tk1_frame_hud_reset. Main thread only; nothing is allocated.
#pragma once
#include <cstdint>

#include "gameview/tk1/front_cell_m11.h"  // M11Tk1EndgamePictures

struct M11GameView;

typedef int (*M11Tk1FrameDrawFn)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                 int32_t height);

// The return-to-menu confirmation's layout.
struct M11Tk1ReturnConfirmLayout {
    int32_t box_x, box_y, box_w, box_h;
    int32_t title_x, title_y;
    int32_t choices_x, choices_y;  // left of the first column, its text row
    int32_t column_width;
    char title[64];
};

struct M11Tk1FrameHud {
    // 0 when the start-up hand-off holds the picture black this frame.
    int (*handoff_gate)(M11GameView *view);
    // Boot-probe diagnostics: arm the frame's capture requests, fill their
    // receipts after the view, publish them at the end.
    void (*capture_begin)(M11GameView *view);
    M11Tk1FrameDrawFn capture_receipts;
    M11Tk1FrameDrawFn capture_publish;
    M11Tk1FrameDrawFn draw_viewport;
    M11Tk1FrameDrawFn draw_ui_frame_assets;
    M11Tk1FrameDrawFn draw_leader_hand_name;
    // Draw into the debug HUD's map box.
    M11Tk1FrameDrawFn draw_map_panel;
    M11Tk1FrameDrawFn draw_focus_card;
    M11Tk1FrameDrawFn draw_feedback_strip;
    M11Tk1FrameDrawFn draw_control_strip;
    M11Tk1FrameDrawFn draw_party_panel;
    int (*top_row_receipt_required)(const M11GameView *view);
    M11Tk1FrameDrawFn draw_champion_icons;
    // 1 with the pictures of the endgame screen bound.
    int (*endgame_pictures)(M11GameView *view, M11Tk1EndgamePictures *out);
    // Positive: it drew both areas; 0: the overlays follow; negative: it
    // only marked the capture route.
    M11Tk1FrameDrawFn draw_action_spell_frame;
    M11Tk1FrameDrawFn draw_spell_area_overlay;
    M11Tk1FrameDrawFn draw_action_area_overlay;
    M11Tk1FrameDrawFn draw_movement_arrows;
    M11Tk1FrameDrawFn draw_message_area;
    int (*return_confirm_layout)(const M11GameView *view, int32_t width, int32_t height,
                                 M11Tk1ReturnConfirmLayout *out);
    // 1 when the title's dialog backdrop was drawn.
    M11Tk1FrameDrawFn draw_dialog_backdrop;
    M11Tk1FrameDrawFn apply_dialog_choice_patch;
    // Splits the message into at most two lines of `pixel_width`; the line count.
    int (*split_dialog_message)(const char *message, int32_t pixel_width, char line1[128],
                                char line2[128]);
    M11Tk1FrameDrawFn draw_dialog_choices;
    // 1 when the title's own view graphics draw the dungeon view.
    int (*authenticated_view_source)(const M11GameView *view);
    // The creature-damage picture scaled for the amount and centred on
    // (110, 78); 0 when its material is not ready.
    int (*draw_creature_damage_picture)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                        int32_t height, int32_t amount);
    void (*draw_damage_number)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                               int32_t height, int32_t x, int32_t y, const char *text);
    M11Tk1FrameDrawFn draw_fullscreen_map;
    M11Tk1FrameDrawFn draw_inventory_panel;
    // With the inventory shown: 1 when a hall-of-champions candidate's
    // panel admission was published for this frame. Then 1 when the
    // candidate's capture is current (the panel is drawn), else its zones
    // are cleared.
    int (*publish_hall_admission)(M11GameView *view);
    M11Tk1FrameDrawFn hall_frame_admitted;
    M11Tk1FrameDrawFn clear_hall_frame_zones;
    // Rebanks the finished frame for the Amiga pictures' palette.
    void (*amiga_palette)(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                          int32_t light, int32_t inventory_or_hall);
    void (*screen_reader_update)(M11GameView *view, int32_t width, int32_t height);
};

// The frame's runtime captures of what the dungeon view drew (boot-probe
// diagnostics): reset at the frame's start and armed with the world's tick
// for the view whose capture routes the frame opened, then filled from the
// view's host-presentation receipts after the view was drawn.
struct M11Tk1F0115FloorItemCapture {
    int32_t valid;      // filled this frame
    int32_t requested;  // armed for `view` at `tick`
    const M11GameView *view;
    uint32_t tick;
    int32_t graphic;
    int32_t x, y, width, height;  // frame coordinates
    int32_t source_width, source_height;
    uint32_t picture_hash;  // FNV-1a of the loaded picture's pixels
    uint32_t target_hash;   // of the drawn rectangle after the draw
};
struct M11Tk1F0115C15Capture {
    int32_t valid, requested;
    const M11GameView *view;
    uint32_t tick;
    int32_t draws;  // explosions drawn this frame
    uint32_t hash;  // their pictures and placements folded
};
// Eight words; its getter copies the first seven.
struct M11Tk1F0115C2900Capture {
    int32_t valid, requested;
    uint32_t tick;
    int32_t draws;  // flying things drawn this frame
    uint32_t hash;
    int32_t graphic, width, height;  // the last magic projectile's
};
// Copy the capture out; 1, or 0 without a record.
int M11_GameView_GetTk1F0115FloorItemRuntimeCaptureReceipt(M11Tk1F0115FloorItemCapture *out);
int M11_GameView_GetTk1F0115C15RuntimeCaptureReceipt(M11Tk1F0115C15Capture *out);
int M11_GameView_GetTk1F0115C2900RuntimeCaptureReceipt(M11Tk1F0115C2900Capture *out);

M11Tk1FrameHud *m11_tk1_frame_hud(void);
void m11_tk1_frame_hud_reset(void);

// One title A frame: 1 when drawn to its end, M11_FRAME_ENDED_EARLY when an
// endgame screen took the picture (no achievement overlay), 0 without a
// view or a usable picture.
int m11_draw_tk1_frame(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// The light word of the debug HUD's meter and its colour for a light
// amount: "BRIGHT" 11 from 200, "LIT" 3 from 120, "DIM" 12 from 50, else
// "DARK" 0.
const char *m11_tk1_light_word(int32_t amount, uint8_t *colour);
// The debug HUD's light meter: x 222-301, y 67-71 in colour 12 with a bar
// on rows 68-70 of (amount clamped to 0-100) x 4 / 5 pixels in the word's
// colour, the word at (222, 73).
void m11_draw_tk1_light_meter(uint8_t *framebuffer, int32_t width, int32_t height, int32_t amount);

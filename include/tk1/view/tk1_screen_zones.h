// Title A's interface on the 320x200 frame: the fixed screen zones and the
// rectangle record every layout query of the title fills.
//
// Two coordinate spaces are in use: the screen (the whole frame) and the
// viewport (relative to the dungeon view's corner at 0, 33). A query says
// which one its rectangles are in.
#pragma once
#include <cstdint>

// x and y are the top-left corner.
struct Tk1V1Rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A source rectangle inside a numbered graphic.
struct Tk1V1GraphicSourceZone {
    int32_t graphic;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// What lights one movement arrow.
struct Tk1V1MovementArrowVisual {
    int32_t lit;
    int32_t arrow;
    int32_t bit;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t kind;  // 1 turn, 2 move
};

// Check record of a box's accessors.
struct Tk1V1BoxCheck {
    int32_t ok;
    int32_t check_count;
    int32_t box[4];  // left, right, top, bottom
    int32_t entry_count;
    int32_t checks[11];
};

enum : int32_t {
    TK1_MOVEMENT_ARROW_COUNT = 6,
    TK1_OBJECT_ICON_COUNT = 224,
    TK1_CHAMPION_PORTRAIT_COUNT = 24,
};

// Graphic numbers of the PC 3.4 graphics file. The dialog backdrop and the
// inventory backdrop are the same picture.
int32_t tk1_v1_graphic_dialog_box_pc34();                    // 17
int32_t tk1_v1_graphic_the_end_pc34();                       // 6
int32_t tk1_v1_graphic_endgame_champion_mirror_pc34();       // 346
int32_t tk1_v1_graphic_champion_portraits_pc34();            // 26
int32_t tk1_v1_graphic_champion_icons_pc34();                // 28
int32_t tk1_v1_graphic_inventory_backdrop_pc34();            // 17
int32_t tk1_v1_graphic_panel_empty_pc34();                   // 20
int32_t tk1_v1_graphic_panel_open_scroll_pc34();             // 23
int32_t tk1_v1_graphic_object_description_circle_pc34();     // 29
int32_t tk1_v1_graphic_arrow_or_eye_pc34(int32_t eye);       // 19 for the eye, else 18
int32_t tk1_v1_graphic_food_label_pc34();                    // 30
int32_t tk1_v1_graphic_water_label_pc34();                   // 31
int32_t tk1_v1_graphic_poisoned_label_pc34();                // 32
int32_t tk1_v1_graphic_slot_box_normal_pc34();               // 33
int32_t tk1_v1_graphic_slot_box_wounded_pc34();              // 34
int32_t tk1_v1_graphic_slot_box_acting_hand_pc34();          // 35
int32_t tk1_v1_graphic_party_shield_border_pc34();           // 37
int32_t tk1_v1_graphic_fire_shield_border_pc34();            // 38
int32_t tk1_v1_graphic_spell_shield_border_pc34();           // 39
int32_t tk1_v1_graphic_champion_damage_small_pc34();         // 15
int32_t tk1_v1_graphic_champion_damage_big_pc34();           // 16
int32_t tk1_v1_graphic_creature_damage_pc34();               // 14
int32_t tk1_v1_movement_arrows_graphic_id_pc34();            // 13

// Zones and their rectangles (screen coordinates unless said otherwise).
int32_t tk1_v1_screen_zone_id_pc34();  // 2
Tk1V1Rect tk1_v1_screen_rect_pc34();
int32_t tk1_v1_screen_centered_dialog_zone_id_pc34();  // 5
Tk1V1Rect tk1_v1_screen_centered_dialog_rect_pc34();
int32_t tk1_v1_explosion_pattern_d0c_zone_id_pc34();  // 4
Tk1V1Rect tk1_v1_explosion_pattern_d0c_rect_pc34();
int32_t tk1_v1_viewport_centered_text_zone_id_pc34();  // 6
// A width x height text centred in the viewport (viewport coordinates; the
// halves truncate toward zero). 1, or 0 for a size of 0 or less or no record.
int tk1_v1_viewport_centered_text_rect_pc34(int32_t width, int32_t height, Tk1V1Rect *out);
int32_t tk1_v1_message_area_zone_id_pc34();  // 15
Tk1V1Rect tk1_v1_message_area_rect_pc34();
int32_t tk1_v1_viewport_zone_id_pc34();  // 7
Tk1V1Rect tk1_v1_viewport_rect_pc34();
// Zones 710 and 711 only (the D2 side walls, viewport coordinates).
int tk1_v1_d2_side_wall_rect_pc34(int32_t zone, Tk1V1Rect *out);
int32_t tk1_v1_leader_hand_object_name_zone_id_pc34();  // 17
Tk1V1Rect tk1_v1_leader_hand_object_name_rect_pc34();
// 113 + icon for icons 0-3, else 0.
int32_t tk1_v1_champion_icon_zone_id_pc34(int32_t icon);
int tk1_v1_champion_icon_rect_pc34(int32_t icon, Tk1V1Rect *out);
Tk1V1Rect tk1_v1_inventory_backdrop_rect_pc34();
int32_t tk1_v1_inventory_panel_zone_id_pc34();  // 101
Tk1V1Rect tk1_v1_inventory_panel_rect_pc34();
int32_t tk1_v1_object_description_circle_zone_id_pc34();  // 504
Tk1V1Rect tk1_v1_object_description_circle_rect_pc34();
int32_t tk1_v1_object_description_icon_zone_id_pc34();  // 505
Tk1V1Rect tk1_v1_object_description_icon_rect_pc34();
int32_t tk1_v1_arrow_or_eye_zone_id_pc34();  // 503
Tk1V1Rect tk1_v1_arrow_or_eye_rect_pc34();
int32_t tk1_v1_object_description_name_zone_id_pc34();  // 506
// The object name of a width x height text: x 134, y 68 - (height + 1) / 2.
// 1, or 0 (nothing written) for a size of 0 or less or no record.
int tk1_v1_object_description_name_rect_for_text_pc34(int32_t width, int32_t height, Tk1V1Rect *out);
// Where description text goes on after a line break: (108, 59), written to
// whichever output is given. Always 1.
int tk1_v1_object_description_continuation_origin_pc34(int32_t *x, int32_t *y);
int32_t tk1_v1_movement_arrows_zone_id_pc34();  // 9
int tk1_v1_movement_arrows_outer_rect_pc34(Tk1V1Rect *out);
int tk1_v1_movement_arrows_graphic_rect_pc34(Tk1V1Rect *out);

// Source zones: object icons 0-223 lie 32 to a graphic (42-48), 16 a row;
// portraits 0-23 eight a row in graphic 26. 1, or 0 out of range or
// without a record.
int tk1_v1_object_icon_source_zone_pc34(int32_t icon, Tk1V1GraphicSourceZone *out);
int tk1_v1_graphic_champion_portrait_source_zone_pc34(int32_t portrait, Tk1V1GraphicSourceZone *out);
// 1 when three rows of eight portraits fit (256 x 87 or more).
int tk1_v1_graphic_validate_champion_portrait_atlas_pc34(int32_t width, int32_t height);

// Movement arrows 0-5; arrow i carries command i + 1 (turn left, turn right,
// forward, right, backward, left) and the visual bit 1 << i.
int tk1_v1_movement_arrow_rect_pc34(int32_t arrow, Tk1V1Rect *out);
int32_t tk1_v1_movement_arrow_zone_id_pc34(int32_t arrow);  // 68 + arrow, else 0
int32_t tk1_v1_movement_arrow_visual_mask_for_command_pc34(int32_t command);  // 0 outside 1-6
// Clears the record, then fills it and answers 1 when the arrow is 0-5 and
// its bit is set in the mask; else 0 with the record cleared (0 without one).
int tk1_v1_movement_arrow_visual_receipt_pc34(int32_t mask, int32_t arrow, Tk1V1MovementArrowVisual *out);

// The action area box (224, 319, 77, 121) and the movement arrows box (224,
// 319, 124, 168): left, right, top, bottom, both bounds inclusive.
const int32_t *tk1_v1_box_action_area_table_pc34();
int32_t tk1_v1_box_action_area_size_pc34();  // 4
// Stores entry 0-3 and answers 1; stores -1 and answers 0 for another index.
int tk1_v1_box_action_area_get_pc34(int32_t index, int32_t *out);
int32_t tk1_v1_box_action_area_x_pc34();
int32_t tk1_v1_box_action_area_y_pc34();
int32_t tk1_v1_box_action_area_w_pc34();
int32_t tk1_v1_box_action_area_h_pc34();
int tk1_v1_box_action_area_run_pc34(Tk1V1BoxCheck *out);
const int32_t *tk1_v1_box_movement_arrows_table_pc34();
int32_t tk1_v1_box_movement_arrows_size_pc34();
int tk1_v1_box_movement_arrows_get_pc34(int32_t index, int32_t *out);
int32_t tk1_v1_box_movement_arrows_x_pc34();
int32_t tk1_v1_box_movement_arrows_y_pc34();
int32_t tk1_v1_box_movement_arrows_w_pc34();
int32_t tk1_v1_box_movement_arrows_h_pc34();
int tk1_v1_box_movement_arrows_run_pc34(Tk1V1BoxCheck *out);

// Fixed texts naming the definitions and panel routines followed.
const char *tk1_v1_graphic_ids_source_evidence_pc34();
const char *tk1_v1_layout_zones_source_evidence_pc34();

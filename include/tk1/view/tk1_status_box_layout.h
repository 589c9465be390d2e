// Title A's four champion status boxes along the top of the frame (PC 3.4
// layout): their screen zones, rectangles, colours and graphic numbers.
// Nothing here draws; the party panel, the top-row redraw plans, the mouse
// routes and the game view's layout queries read these values.
//
// Champion c (0-3) owns the 69-pixel column starting at x = 69c; every
// rectangle is in screen coordinates. Hands are 0 (ready) and 1 (action);
// bars 0 (health), 1 (stamina) and 2 (mana). An index out of range gives
// zone 0, and the rectangle queries answer 0 and leave the record as it was
// (also without a record); they answer 1 when they filled it.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_screen_zones.h"

enum : int32_t {
    TK1_STATUS_BOX_COUNT = 4,
    TK1_STATUS_BOX_STRIDE = 69,
    TK1_STATUS_BOX_WIDTH = 67,
    TK1_STATUS_BOX_HEIGHT = 29,
    TK1_STATUS_BAR_COUNT = 3,
    TK1_STATUS_HAND_COUNT = 2,
};

// Zone ids.
int32_t tk1_v1_champion_status_box_zone_id_pc34(int32_t champion);                  // 151 + c
int32_t tk1_v1_champion_status_name_clear_zone_id_pc34(int32_t champion);           // 159 + c
int32_t tk1_v1_champion_status_name_text_zone_id_pc34(int32_t champion);            // 163 + c
int32_t tk1_v1_champion_damage_indicator_zone_id_pc34(int32_t champion);            // 167 + c
int32_t tk1_v1_champion_inventory_damage_indicator_zone_id_pc34(int32_t champion);  // 179 + c
int32_t tk1_v1_champion_status_bar_graph_zone_id_pc34(int32_t champion);            // 187 + c
// The first champion's zone of a bar: 195 + 4b.
int32_t tk1_v1_champion_status_bar_zone_id_pc34(int32_t bar);
int32_t tk1_v1_champion_status_bar_value_zone_id_pc34(int32_t champion, int32_t bar);  // 195 + c + 4b
int32_t tk1_v1_champion_status_hand_parent_zone_id_pc34(int32_t champion);             // 207 + c
int32_t tk1_v1_champion_status_hand_zone_id_pc34(int32_t champion, int32_t hand);      // 211 + 2c + h

// Rectangles.
int tk1_v1_champion_status_box_rect_pc34(int32_t champion, Tk1V1Rect *out);
int tk1_v1_champion_status_name_rect_pc34(int32_t champion, Tk1V1Rect *out);  // the clearing area
int tk1_v1_champion_status_name_text_rect_pc34(int32_t champion, Tk1V1Rect *out);
// The damage indicator picture (width x height, both above 0) centred in the
// box, and its place while the champion's inventory is open.
int tk1_v1_champion_damage_indicator_rect_pc34(int32_t champion, int32_t width, int32_t height,
                                               Tk1V1Rect *out);
int tk1_v1_champion_inventory_damage_indicator_rect_pc34(int32_t champion, int32_t width,
                                                         int32_t height, Tk1V1Rect *out);
int tk1_v1_champion_status_bar_rect_pc34(int32_t champion, int32_t bar, Tk1V1Rect *out);
int tk1_v1_champion_status_hand_rect_pc34(int32_t champion, int32_t hand, Tk1V1Rect *out);
int tk1_v1_champion_status_hand_icon_rect_pc34(int32_t champion, int32_t hand, Tk1V1Rect *out);
int tk1_v1_champion_status_hand_slot_box_rect_pc34(int32_t champion, int32_t hand, Tk1V1Rect *out);
int tk1_v1_champion_status_shield_border_rect_pc34(int32_t champion, Tk1V1Rect *out);
// The poison label picture (width x height, both above 0) centred under the box.
int tk1_v1_champion_poison_label_rect_pc34(int32_t champion, int32_t width, int32_t height,
                                           Tk1V1Rect *out);

// Where the damage number is written. The fixed form is (69c + 29, 11). The
// form the compositor uses depends on the number of digits and on whether
// the indicator picture drawn is the 16-pixel-high one (`tall_indicator`):
// x = 69c + 21, 18 or 15 for one, two or more digits, 2 less without the
// tall indicator; y 16 with it, else 5. A damage of 0 or less has no number.
// 1 with both outputs written; 0 (nothing written) otherwise.
int tk1_v1_champion_damage_number_origin_pc34(int32_t champion, int32_t *x, int32_t *y);
int tk1_v1_champion_damage_number_origin_variant_pc34(int32_t champion, int32_t damage,
                                                      int32_t tall_indicator, int32_t *x,
                                                      int32_t *y);

// Colours: the name -1 (not drawn) for an absent champion, 13 for a dead
// one, 11 for the leader, else 9; the name clearing colour 1; the box fill 12.
int32_t tk1_v1_champion_status_name_color_pc34(int32_t present, int32_t current_health,
                                               int32_t is_leader);
int32_t tk1_v1_champion_status_name_clear_color_pc34();
int32_t tk1_v1_champion_status_box_fill_color_pc34();

// Graphics: the status box 7, the dead champion's box 8; the base graphic is
// 8 for a present champion without health, else 0 (nothing drawn over the
// living box).
int32_t tk1_v1_champion_status_box_graphic_pc34();
int32_t tk1_v1_champion_dead_status_box_graphic_pc34();
int32_t tk1_v1_champion_status_box_base_graphic_pc34(int32_t present, int32_t current_health);

// Shield borders around a box: 38 (fire shield), 39 (spell shield) and 37
// (party shield) for each of the three values above 0, listed last first so
// that drawing the list in order puts the fire shield on top. Answers the
// count 0-3; the unused entries are 0. 0 without a list.
int32_t tk1_v1_champion_status_shield_border_graphics_pc34(int32_t fire_shield,
                                                           int32_t spell_shield,
                                                           int32_t party_shield,
                                                           int32_t out_graphics[3]);

// The box behind a hand: asked of the champion panel with the body slot
// (0 ready hand, 1 action hand, up to 5), the wound mask and the acting-hand
// flag; 33, 34 or 35, or -1 for a slot above 5.
int32_t tk1_v1_champion_status_hand_slot_graphic_pc34(int32_t slot, uint32_t wound_mask,
                                                      int32_t acting);

// Fixed text naming the routines and zone constants this layout follows.
const char *tk1_v1_champion_status_layout_source_evidence_pc34();

/*
 * Answers questions about a fixed 320x200 screen layout: which graphic or zone number belongs to
 * an item, where it sits, and which cell of a sprite sheet holds it. Lookups by index return 0
 * when the index is out of range, and the constant tables below feed the arrow, champion icon and
 * box lookups. No state is kept between calls, so their order is free. A movement command becomes
 * a bit mask, and that mask selects the arrow to light.
 */
#include "tk1/view/tk1_screen_zones.h"

namespace {

constexpr Tk1V1Rect rect(int32_t x, int32_t y, int32_t w, int32_t h) { return Tk1V1Rect{x, y, w, h}; }

int store(Tk1V1Rect *out, const Tk1V1Rect &r) {
    if (!out) return 0;
    *out = r;
    return 1;
}

struct MovementArrow {
    int32_t zone;
    Tk1V1Rect rect;
    int32_t kind;
};

// The index is the arrow number, the bit number in the light mask and the command number minus 1,
// so reordering the rows would light the wrong arrow. Kind is 1 for the two turns and 2 for the
// four steps.
constexpr MovementArrow kArrows[TK1_MOVEMENT_ARROW_COUNT] = {
    {68, {234, 125, 19, 21}, 1},  // turn left
    {69, {291, 125, 19, 21}, 1},  // turn right
    {70, {263, 125, 27, 21}, 2},  // forward
    {71, {291, 147, 28, 21}, 2},  // right
    {72, {263, 147, 27, 21}, 2},  // backward
    {73, {234, 147, 28, 21}, 2},  // left
};

// The icons run clockwise from the top left: index 2 is the bottom right one, index 3 the bottom
// left one.
constexpr Tk1V1Rect kChampionIcons[4] = {
    {281, 0, 19, 14}, {301, 0, 19, 14}, {301, 15, 19, 14}, {281, 15, 19, 14}};

// Stored as left, right, top, bottom with both ends inside the box, unlike the x, y, width, height
// of the rectangles. Elements 0 and 2 are therefore the origin.
constexpr int32_t kActionAreaBox[4] = {224, 319, 77, 121};
constexpr int32_t kMovementArrowsBox[4] = {224, 319, 124, 168};

// A bad index stores -1 before returning 0, so a caller that ignores the result still gets a value
// that is no edge of these boxes.
int box_get(const int32_t (&box)[4], int32_t index, int32_t *out) {
    if (!out) return 0;
    if (index < 0 || index > 3) {
        *out = -1;
        return 0;
    }
    *out = box[index];
    return 1;
}

// Clears the whole record before filling it. The second loop does not clamp, so passed_checks must
// fit the checks array.
int box_run(const int32_t (&box)[4], int32_t check_count, int32_t passed_checks, Tk1V1BoxCheck *out) {
    if (!out) return 0;
    *out = Tk1V1BoxCheck{};
    out->ok = 1;
    out->check_count = check_count;
    for (int32_t i = 0; i < 4; ++i) out->box[i] = box[i];
    out->entry_count = 4;
    for (int32_t i = 0; i < passed_checks; ++i) out->checks[i] = 1;
    return 1;
}

}  // namespace

int32_t tk1_v1_graphic_dialog_box_pc34() { return 17; }
int32_t tk1_v1_graphic_the_end_pc34() { return 6; }
int32_t tk1_v1_graphic_endgame_champion_mirror_pc34() { return 346; }
int32_t tk1_v1_graphic_champion_portraits_pc34() { return 26; }
int32_t tk1_v1_graphic_champion_icons_pc34() { return 28; }
int32_t tk1_v1_graphic_inventory_backdrop_pc34() { return 17; }
int32_t tk1_v1_graphic_panel_empty_pc34() { return 20; }
int32_t tk1_v1_graphic_panel_open_scroll_pc34() { return 23; }
int32_t tk1_v1_graphic_object_description_circle_pc34() { return 29; }
int32_t tk1_v1_graphic_arrow_or_eye_pc34(int32_t eye) { return eye ? 19 : 18; }
int32_t tk1_v1_graphic_food_label_pc34() { return 30; }
int32_t tk1_v1_graphic_water_label_pc34() { return 31; }
int32_t tk1_v1_graphic_poisoned_label_pc34() { return 32; }
int32_t tk1_v1_graphic_slot_box_normal_pc34() { return 33; }
int32_t tk1_v1_graphic_slot_box_wounded_pc34() { return 34; }
int32_t tk1_v1_graphic_slot_box_acting_hand_pc34() { return 35; }
int32_t tk1_v1_graphic_party_shield_border_pc34() { return 37; }
int32_t tk1_v1_graphic_fire_shield_border_pc34() { return 38; }
int32_t tk1_v1_graphic_spell_shield_border_pc34() { return 39; }
int32_t tk1_v1_graphic_champion_damage_small_pc34() { return 15; }
int32_t tk1_v1_graphic_champion_damage_big_pc34() { return 16; }
int32_t tk1_v1_graphic_creature_damage_pc34() { return 14; }
int32_t tk1_v1_movement_arrows_graphic_id_pc34() { return 13; }

int32_t tk1_v1_screen_zone_id_pc34() { return 2; }
Tk1V1Rect tk1_v1_screen_rect_pc34() { return rect(0, 0, 320, 200); }
int32_t tk1_v1_screen_centered_dialog_zone_id_pc34() { return 5; }
Tk1V1Rect tk1_v1_screen_centered_dialog_rect_pc34() { return rect(48, 32, 224, 136); }
int32_t tk1_v1_explosion_pattern_d0c_zone_id_pc34() { return 4; }
Tk1V1Rect tk1_v1_explosion_pattern_d0c_rect_pc34() { return rect(0, 0, 32, 29); }
int32_t tk1_v1_viewport_centered_text_zone_id_pc34() { return 6; }

// Coordinates count from the corner of the 224x136 viewport, so its screen row of 33 is not added.
// A 100x8 text lands at (62, 64), while a width of 230 gives x = -3, so the drawing side must cope
// with a start left of the view.
int tk1_v1_viewport_centered_text_rect_pc34(int32_t width, int32_t height, Tk1V1Rect *out) {
    if (!out || width <= 0 || height <= 0) return 0;
    // C division truncates toward zero, so a text 1 pixel wider than the
    // view still starts at 0, as in the original.
    return store(out, rect((224 - width) / 2, (136 - height) / 2, width, height));
}

int32_t tk1_v1_message_area_zone_id_pc34() { return 15; }
Tk1V1Rect tk1_v1_message_area_rect_pc34() { return rect(0, 173, 320, 27); }
int32_t tk1_v1_viewport_zone_id_pc34() { return 7; }
Tk1V1Rect tk1_v1_viewport_rect_pc34() { return rect(0, 33, 224, 136); }

// The walls mirror each other: 711 starts at 146 so that 146 + 78 reaches 224, the viewport width.
// Another zone number returns 0 and leaves out as it was.
int tk1_v1_d2_side_wall_rect_pc34(int32_t zone, Tk1V1Rect *out) {
    if (zone == 710) return store(out, rect(0, 19, 78, 74));
    if (zone == 711) return store(out, rect(146, 19, 78, 74));
    return 0;
}

int32_t tk1_v1_leader_hand_object_name_zone_id_pc34() { return 17; }
Tk1V1Rect tk1_v1_leader_hand_object_name_rect_pc34() { return rect(233, 33, 87, 6); }

int32_t tk1_v1_champion_icon_zone_id_pc34(int32_t icon) { return icon >= 0 && icon < 4 ? 113 + icon : 0; }

int tk1_v1_champion_icon_rect_pc34(int32_t icon, Tk1V1Rect *out) {
    if (icon < 0 || icon > 3) return 0;
    return store(out, kChampionIcons[icon]);
}

Tk1V1Rect tk1_v1_inventory_backdrop_rect_pc34() { return rect(0, 33, 224, 136); }
int32_t tk1_v1_inventory_panel_zone_id_pc34() { return 101; }
Tk1V1Rect tk1_v1_inventory_panel_rect_pc34() { return rect(80, 52, 144, 73); }
int32_t tk1_v1_object_description_circle_zone_id_pc34() { return 504; }
Tk1V1Rect tk1_v1_object_description_circle_rect_pc34() { return rect(103, 53, 32, 27); }
int32_t tk1_v1_object_description_icon_zone_id_pc34() { return 505; }
// Places the 16x16 icon inside the 32x27 circle at (103, 53), leaving 8 columns on either side, 6
// rows above and 5 below.
Tk1V1Rect tk1_v1_object_description_icon_rect_pc34() { return rect(111, 59, 16, 16); }
int32_t tk1_v1_arrow_or_eye_zone_id_pc34() { return 503; }
Tk1V1Rect tk1_v1_arrow_or_eye_rect_pc34() { return rect(83, 57, 16, 9); }
int32_t tk1_v1_object_description_name_zone_id_pc34() { return 506; }

// Only the row depends on the text size; x stays at 134. Height 6 gives 68 - 3 = 65. The sum is
// done in 64 bits because height + 1 would overflow for the largest int32_t.
int tk1_v1_object_description_name_rect_for_text_pc34(int32_t width, int32_t height, Tk1V1Rect *out) {
    if (!out || width <= 0 || height <= 0) return 0;
    // Heights 7 and 8 both centre on row 64: the half rounds up.
    return store(out, rect(134, 68 - (int32_t)(((int64_t)height + 1) >> 1), width, height));
}

int tk1_v1_object_description_continuation_origin_pc34(int32_t *x, int32_t *y) {
    if (x) *x = 108;
    if (y) *y = 59;
    return 1;
}

int32_t tk1_v1_movement_arrows_zone_id_pc34() { return 9; }
int tk1_v1_movement_arrows_outer_rect_pc34(Tk1V1Rect *out) { return store(out, rect(224, 124, 96, 45)); }
// Shares its right edge with the outer box, 233 + 87 = 224 + 96 = 320, which leaves the outer box
// 9 more columns on the left.
int tk1_v1_movement_arrows_graphic_rect_pc34(Tk1V1Rect *out) { return store(out, rect(233, 124, 87, 45)); }

// Icons lie 32 to a graphic, in two rows of 16. Icon 53 is in graphic 42 + 1 = 43, at column 53 &
// 15 = 5, so x is 80, and in the second row, so y is 16.
int tk1_v1_object_icon_source_zone_pc34(int32_t icon, Tk1V1GraphicSourceZone *out) {
    if (!out || icon < 0 || icon >= TK1_OBJECT_ICON_COUNT) return 0;
    out->graphic = 42 + icon / 32;
    out->x = (icon & 15) * 16;
    // Bit 4 selects the row, and as a row is 16 pixels high the masked value is already the pixel
    // offset.
    out->y = icon & 16;
    out->width = 16;
    out->height = 16;
    return 1;
}

// Portraits lie eight to a row in cells of 32x29. Portrait 13 is column 5 of row 1, so its corner
// is (160, 29).
int tk1_v1_graphic_champion_portrait_source_zone_pc34(int32_t portrait, Tk1V1GraphicSourceZone *out) {
    if (!out || portrait < 0 || portrait >= TK1_CHAMPION_PORTRAIT_COUNT) return 0;
    out->graphic = 26;
    out->x = (portrait & 7) * 32;
    out->y = (portrait / 8) * 29;
    out->width = 32;
    out->height = 29;
    return 1;
}

// The smallest sheet accepted holds eight columns of 32 and three rows of 29. A larger one passes
// too, since the cells are counted from the top left.
int tk1_v1_graphic_validate_champion_portrait_atlas_pc34(int32_t width, int32_t height) {
    return width >= 256 && height >= 87 ? 1 : 0;
}

int tk1_v1_movement_arrow_rect_pc34(int32_t arrow, Tk1V1Rect *out) {
    if (arrow < 0 || arrow >= TK1_MOVEMENT_ARROW_COUNT) return 0;
    return store(out, kArrows[arrow].rect);
}

int32_t tk1_v1_movement_arrow_zone_id_pc34(int32_t arrow) {
    return arrow >= 0 && arrow < TK1_MOVEMENT_ARROW_COUNT ? kArrows[arrow].zone : 0;
}

// Command 3 gives 1 << 2 = 4, the bit of the forward arrow. A command outside the range gives an
// empty mask, which lights nothing in the receipt below.
int32_t tk1_v1_movement_arrow_visual_mask_for_command_pc34(int32_t command) {
    return command >= 1 && command <= TK1_MOVEMENT_ARROW_COUNT ? 1 << (command - 1) : 0;
}

// Clears out before testing the arrow and its bit, so an unlit or out-of-range arrow leaves an
// empty record, not the previous arrow's values. Mask 4 with arrow 2 gives the rectangle (263,
// 125, 27, 21).
int tk1_v1_movement_arrow_visual_receipt_pc34(int32_t mask, int32_t arrow, Tk1V1MovementArrowVisual *out) {
    if (!out) return 0;
    *out = Tk1V1MovementArrowVisual{};
    if (arrow < 0 || arrow >= TK1_MOVEMENT_ARROW_COUNT) return 0;
    const int32_t bit = 1 << arrow;
    if (!(mask & bit)) return 0;
    out->lit = 1;
    out->arrow = arrow;
    out->bit = bit;
    out->x = kArrows[arrow].rect.x;
    out->y = kArrows[arrow].rect.y;
    out->width = kArrows[arrow].rect.width;
    out->height = kArrows[arrow].rect.height;
    out->kind = kArrows[arrow].kind;
    return 1;
}

const int32_t *tk1_v1_box_action_area_table_pc34() { return kActionAreaBox; }
int32_t tk1_v1_box_action_area_size_pc34() { return 4; }
int tk1_v1_box_action_area_get_pc34(int32_t index, int32_t *out) { return box_get(kActionAreaBox, index, out); }
int32_t tk1_v1_box_action_area_x_pc34() { return kActionAreaBox[0]; }
int32_t tk1_v1_box_action_area_y_pc34() { return kActionAreaBox[2]; }
// Both edges belong to the box, hence the + 1: 319 - 224 + 1 = 96.
int32_t tk1_v1_box_action_area_w_pc34() { return kActionAreaBox[1] - kActionAreaBox[0] + 1; }
int32_t tk1_v1_box_action_area_h_pc34() { return kActionAreaBox[3] - kActionAreaBox[2] + 1; }
int tk1_v1_box_action_area_run_pc34(Tk1V1BoxCheck *out) { return box_run(kActionAreaBox, 12, 11, out); }

const int32_t *tk1_v1_box_movement_arrows_table_pc34() { return kMovementArrowsBox; }
int32_t tk1_v1_box_movement_arrows_size_pc34() { return 4; }
int tk1_v1_box_movement_arrows_get_pc34(int32_t index, int32_t *out) {
    return box_get(kMovementArrowsBox, index, out);
}
int32_t tk1_v1_box_movement_arrows_x_pc34() { return kMovementArrowsBox[0]; }
int32_t tk1_v1_box_movement_arrows_y_pc34() { return kMovementArrowsBox[2]; }
int32_t tk1_v1_box_movement_arrows_w_pc34() { return kMovementArrowsBox[1] - kMovementArrowsBox[0] + 1; }
// 168 - 124 + 1 = 45, the height of tk1_v1_movement_arrows_outer_rect_pc34. The two describe the
// same area and have to change together.
int32_t tk1_v1_box_movement_arrows_h_pc34() { return kMovementArrowsBox[3] - kMovementArrowsBox[2] + 1; }
int tk1_v1_box_movement_arrows_run_pc34(Tk1V1BoxCheck *out) { return box_run(kMovementArrowsBox, 11, 10, out); }

// Fixed text that is not derived from the getters above, so a changed number has to be edited here
// as well.
const char *tk1_v1_graphic_ids_source_evidence_pc34() {
    return "DEFS graphic indices: C017 dialog box and inventory backdrop, C006 THE END, C346 "
           "endgame champion mirror, C026 portraits, C028 champion icons, C020 empty panel, C023 "
           "open scroll, C029 description circle, C018/C019 arrow or eye, C030-C032 food, water "
           "and poisoned labels, C033-C035 slot boxes, C037-C039 shield borders, C014-C016 damage "
           "pictures, C013 movement arrows, C042-C048 object icons";
}

const char *tk1_v1_layout_zones_source_evidence_pc34() {
    return "layout zones: C002 screen, C005 centred dialog, C004 D0C explosion pattern, C006 "
           "viewport-centred text, C007 viewport, C009 movement arrows C068-C073, C015 message "
           "area, C017 leader hand object name, C101 inventory panel, C113-C116 champion icons, "
           "C503-C506 object description, C710/C711 D2 side walls; F0386 panel drawing, F0393 "
           "object description, F0395 movement arrows";
}

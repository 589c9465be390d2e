/*
 * Turns a champion index, and where needed a bar or hand index, into the fixed zone ids,
 * rectangles, colours and graphic numbers of the status boxes. It keeps no state: each answer
 * follows from the arguments and the constants below. Rectangles go through column_rect, which
 * shifts one box layout sideways by the champion's column. A bad index gives zone id 0, or a
 * return of 0 with the output left untouched, so callers must test the result before using a
 * rectangle.
 */
#include "tk1/view/tk1_status_box_layout.h"

#include "tk1/view/tk1_champion_panel.h"

namespace {

// Zone ids run on from each base by champion, so the ranges touch: name clearing takes 159 to 162
// and name text starts at 163. Moving one base alone can make two ranges overlap.
constexpr int32_t kBoxZone = 151;
constexpr int32_t kNameClearZone = 159;
constexpr int32_t kNameTextZone = 163;
constexpr int32_t kDamageIndicatorZone = 167;
constexpr int32_t kInventoryDamageIndicatorZone = 179;
constexpr int32_t kBarGraphZone = 187;
constexpr int32_t kBarZone = 195;
constexpr int32_t kHandParentZone = 207;
constexpr int32_t kHandZone = 211;

// Bars stand at the right of the box, 7 pixels apart.
constexpr int32_t kBarX[TK1_STATUS_BAR_COUNT] = {46, 53, 60};
constexpr int32_t kBarY = 2;
constexpr int32_t kBarWidth = 4;
constexpr int32_t kBarHeight = 25;

// The second hand stands 20 pixels right of the first, which leaves 2 pixels between the 18 pixel
// slot boxes.
constexpr int32_t kHandStride = 20;

bool champion_ok(int32_t c) { return c >= 0 && c < TK1_STATUS_BOX_COUNT; }
bool bar_ok(int32_t b) { return b >= 0 && b < TK1_STATUS_BAR_COUNT; }
bool hand_ok(int32_t h) { return h >= 0 && h < TK1_STATUS_HAND_COUNT; }

// With the 69 pixel stride given in the evidence text below, champion 2 starts at x 138.
int32_t column_x(int32_t c) { return TK1_STATUS_BOX_STRIDE * c; }

int32_t zone(int32_t base, int32_t c) { return champion_ok(c) ? base + c : 0; }

int fill(Tk1V1Rect *out, int32_t x, int32_t y, int32_t w, int32_t h) {
    out->x = x;
    out->y = y;
    out->width = w;
    out->height = h;
    return 1;
}

// Both tests come before the write, so the rectangle queries built on this need not check champion
// or out themselves.
int column_rect(int32_t c, Tk1V1Rect *out, int32_t dx, int32_t y, int32_t w, int32_t h) {
    if (!out || !champion_ok(c)) return 0;
    return fill(out, column_x(c) + dx, y, w, h);
}

// Only the hand is checked here, before it scales the offset; column_rect checks the rest.
int hand_rect(int32_t c, int32_t hand, Tk1V1Rect *out, int32_t dx, int32_t y, int32_t size) {
    if (!hand_ok(hand)) return 0;
    return column_rect(c, out, dx + kHandStride * hand, y, size, size);
}

bool picture_ok(int32_t w, int32_t h) { return w > 0 && h > 0; }

}  // namespace

int32_t tk1_v1_champion_status_box_zone_id_pc34(int32_t champion) { return zone(kBoxZone, champion); }
int32_t tk1_v1_champion_status_name_clear_zone_id_pc34(int32_t champion) {
    return zone(kNameClearZone, champion);
}
int32_t tk1_v1_champion_status_name_text_zone_id_pc34(int32_t champion) {
    return zone(kNameTextZone, champion);
}
int32_t tk1_v1_champion_damage_indicator_zone_id_pc34(int32_t champion) {
    return zone(kDamageIndicatorZone, champion);
}
int32_t tk1_v1_champion_inventory_damage_indicator_zone_id_pc34(int32_t champion) {
    return zone(kInventoryDamageIndicatorZone, champion);
}
int32_t tk1_v1_champion_status_bar_graph_zone_id_pc34(int32_t champion) {
    return zone(kBarGraphZone, champion);
}
// Gives the first zone of a bar's group of four, which is also champion 0's value zone: bar 2
// gives 203.
int32_t tk1_v1_champion_status_bar_zone_id_pc34(int32_t bar) {
    return bar_ok(bar) ? kBarZone + 4 * bar : 0;
}
// The champion steps by 1 and the bar by 4, so champion 1 with bar 2 gives 195 + 1 + 8 = 204.
int32_t tk1_v1_champion_status_bar_value_zone_id_pc34(int32_t champion, int32_t bar) {
    return champion_ok(champion) && bar_ok(bar) ? kBarZone + champion + 4 * bar : 0;
}
int32_t tk1_v1_champion_status_hand_parent_zone_id_pc34(int32_t champion) {
    return zone(kHandParentZone, champion);
}
// Here the hands of one champion are neighbours, unlike the bars: champion 3 with hand 1 gives 211
// + 6 + 1 = 218.
int32_t tk1_v1_champion_status_hand_zone_id_pc34(int32_t champion, int32_t hand) {
    return champion_ok(champion) && hand_ok(hand) ? kHandZone + 2 * champion + hand : 0;
}

int tk1_v1_champion_status_box_rect_pc34(int32_t champion, Tk1V1Rect *out) {
    return column_rect(champion, out, 0, 0, TK1_STATUS_BOX_WIDTH, TK1_STATUS_BOX_HEIGHT);
}
int tk1_v1_champion_status_name_rect_pc34(int32_t champion, Tk1V1Rect *out) {
    return column_rect(champion, out, 0, 0, 43, 7);
}
// Starts one pixel inside the cleared name area and is one pixel narrower, so both end at the same
// right edge and the clearing covers the whole text area.
int tk1_v1_champion_status_name_text_rect_pc34(int32_t champion, Tk1V1Rect *out) {
    return column_rect(champion, out, 1, 0, 42, 7);
}

int tk1_v1_champion_damage_indicator_rect_pc34(int32_t champion, int32_t width, int32_t height,
                                               Tk1V1Rect *out) {
    if (!picture_ok(width, height)) return 0;
    // Centres the picture in the box. In a 67x29 box a 32x29 picture gets an offset of 17 and y 0;
    // one wider than the box gets an offset of zero or less.
    return column_rect(champion, out, (TK1_STATUS_BOX_WIDTH - width) / 2,
                       (TK1_STATUS_BOX_HEIGHT - height) / 2, width, height);
}
int tk1_v1_champion_inventory_damage_indicator_rect_pc34(int32_t champion, int32_t width,
                                                         int32_t height, Tk1V1Rect *out) {
    if (!picture_ok(width, height)) return 0;
    return column_rect(champion, out, 7, 0, width, height);
}

int tk1_v1_champion_status_bar_rect_pc34(int32_t champion, int32_t bar, Tk1V1Rect *out) {
    // The bar must be checked before kBarX is indexed with it.
    if (!bar_ok(bar)) return 0;
    return column_rect(champion, out, kBarX[bar], kBarY, kBarWidth, kBarHeight);
}

int tk1_v1_champion_status_hand_rect_pc34(int32_t champion, int32_t hand, Tk1V1Rect *out) {
    return hand_rect(champion, hand, out, 4, 10, 16);
}
// One pixel right of and below the slot box origin, so the 16 pixel icon has a 1 pixel margin on
// each side of the 18 pixel box.
int tk1_v1_champion_status_hand_icon_rect_pc34(int32_t champion, int32_t hand, Tk1V1Rect *out) {
    return hand_rect(champion, hand, out, 5, 11, 16);
}
int tk1_v1_champion_status_hand_slot_box_rect_pc34(int32_t champion, int32_t hand,
                                                   Tk1V1Rect *out) {
    return hand_rect(champion, hand, out, 4, 10, 18);
}
int tk1_v1_champion_status_shield_border_rect_pc34(int32_t champion, Tk1V1Rect *out) {
    return column_rect(champion, out, 0, 0, TK1_STATUS_BOX_WIDTH, TK1_STATUS_BOX_HEIGHT);
}
int tk1_v1_champion_poison_label_rect_pc34(int32_t champion, int32_t width, int32_t height,
                                           Tk1V1Rect *out) {
    if (!picture_ok(width, height)) return 0;
    // The label is centred across the box and starts on the first row below it.
    return column_rect(champion, out, (TK1_STATUS_BOX_WIDTH - width) / 2, TK1_STATUS_BOX_HEIGHT,
                       width, height);
}

int tk1_v1_champion_damage_number_origin_pc34(int32_t champion, int32_t *x, int32_t *y) {
    if (!x || !y || !champion_ok(champion)) return 0;
    *x = column_x(champion) + 29;
    *y = 11;
    return 1;
}

int tk1_v1_champion_damage_number_origin_variant_pc34(int32_t champion, int32_t damage,
                                                      int32_t tall_indicator, int32_t *x,
                                                      int32_t *y) {
    if (!x || !y || !champion_ok(champion) || damage <= 0) return 0;
    // Each further digit moves the start 3 pixels left: 7 gives 21, 42 gives 18 and 100 gives 15.
    // Without the tall indicator the start is 2 pixels further left and y is 5 instead of 16.
    int32_t dx = damage < 10 ? 21 : damage < 100 ? 18 : 15;
    if (!tall_indicator) dx -= 2;
    *x = column_x(champion) + dx;
    *y = tall_indicator ? 16 : 5;
    return 1;
}

int32_t tk1_v1_champion_status_name_color_pc34(int32_t present, int32_t current_health,
                                               int32_t is_leader) {
    // The order of the tests matters: a dead leader gets 13, not the leader's 11, and an empty
    // place gets -1 whatever its health.
    if (!present) return -1;
    if (current_health <= 0) return 13;
    return is_leader ? 11 : 9;
}
int32_t tk1_v1_champion_status_name_clear_color_pc34() { return 1; }
int32_t tk1_v1_champion_status_box_fill_color_pc34() { return 12; }

int32_t tk1_v1_champion_status_box_graphic_pc34() { return 7; }
int32_t tk1_v1_champion_dead_status_box_graphic_pc34() { return 8; }
// An absent champion gives 0 just like a living one, so the dead box is not chosen for an empty
// place.
int32_t tk1_v1_champion_status_box_base_graphic_pc34(int32_t present, int32_t current_health) {
    return present && current_health <= 0 ? tk1_v1_champion_dead_status_box_graphic_pc34() : 0;
}

// Collects the graphics of the active shields and returns how many there are. A null output also
// returns 0, the same as no shield.
int32_t tk1_v1_champion_status_shield_border_graphics_pc34(int32_t fire_shield,
                                                           int32_t spell_shield,
                                                           int32_t party_shield,
                                                           int32_t out_graphics[3]) {
    if (!out_graphics) return 0;
    const int32_t values[3] = {fire_shield, spell_shield, party_shield};
    const int32_t graphics[3] = {38, 39, 37};
    int32_t found[3] = {0, 0, 0};
    int32_t count = 0;
    for (int i = 0; i < 3; ++i)
        if (values[i] > 0) found[count++] = graphics[i];
    // The found graphics are written in reverse, then padded with 0. All three shields give 37,
    // 39, 38; fire and party alone give 37, 38, 0.
    for (int i = 0; i < 3; ++i) out_graphics[i] = i < count ? found[count - 1 - i] : 0;
    return count;
}

int32_t tk1_v1_champion_status_hand_slot_graphic_pc34(int32_t slot, uint32_t wound_mask,
                                                      int32_t acting) {
    return TK1_ChampionPanel_SlotBoxGraphic(slot, wound_mask, acting);
}

const char *tk1_v1_champion_status_layout_source_evidence_pc34() {
    return "PC 3.4 champion status boxes: boxes zones 151-154 at 69c (67x29), name clearing "
           "159-162 (43x7, colour 1), name text 163-166, damage indicator 167-170 (centred) and "
           "179-182 (inventory open, at 69c+7), bar graphs 187-190 with bars 195-206 (4x25 at "
           "69c+46/53/60, y 2), hands 207-210 with hand zones 211-218 (16x16 at 69c+4+20h, y 10; "
           "slot boxes 18x18 graphics 33/34/35), shield borders 38/39/37, box graphic 7, dead box "
           "8, fill colour 12, damage number at 69c+29,11 or by digit count.";
}

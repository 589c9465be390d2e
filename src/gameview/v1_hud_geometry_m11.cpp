/*
 * Tells callers where parts of the HUD lie, as x, y, width and height, and which graphic a status
 * hand slot shows. Several getters fetch a rectangle from the tk1 layout code into locals and hand
 * it out through put_zone, so a getter that returns 0 has not touched the caller's variables.
 * Action cells, menu rows and inventory slot masks are worked out here from fixed numbers.
 */
#include "gameview/v1_hud_geometry_m11.h"

#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_status_box_layout.h"

namespace {

// Any output pointer may be null; the result is always 1, which lets a getter return this call
// directly.
int put_zone(int32_t zx, int32_t zy, int32_t zw, int32_t zh, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (x) *x = zx;
    if (y) *y = zy;
    if (w) *w = zw;
    if (h) *h = zh;
    return 1;
}

int put_rect(const Tk1V1Rect &r, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    return put_zone(r.x, r.y, r.width, r.height, x, y, w, h);
}

}  // namespace

int M11_GameView_GetD1CWallOrnamentZone(const M11GameView *view, int32_t *x, int32_t *y, int32_t *width,
                                        int32_t *height) {
    if (!view || !view->started) return 0;
    int32_t zx, zy, zw, zh;
    if (!tk1_v1_front_mirror_wall_ornament_zone_xywh_pc34(&zx, &zy, &zw, &zh)) return 0;
    return put_zone(zx, zy, zw, zh, x, y, width, height);
}

int M11_GameView_GetV1StatusHandSlotBoxZone(int32_t champion, int32_t hand, int32_t *x, int32_t *y, int32_t *width,
                                            int32_t *height) {
    Tk1V1Rect r{};
    if (!tk1_v1_champion_status_hand_slot_box_rect_pc34(champion, hand, &r)) return 0;
    return put_rect(r, x, y, width, height);
}

int M11_GameView_GetV1DamageNumberOriginPc34(int32_t champion, int32_t digits, int32_t inventory, int32_t *x,
                                             int32_t *y) {
    int32_t ox, oy;
    if (!tk1_v1_champion_damage_number_origin_variant_pc34(champion, digits, inventory, &ox, &oy)) return 0;
    if (x) *x = ox;
    if (y) *y = oy;
    return 1;
}

int M11_GameView_GetV1ChampionIconZone(int32_t icon, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    Tk1V1Rect r{};
    if (!tk1_v1_champion_icon_rect_pc34(icon, &r)) return 0;
    return put_rect(r, x, y, width, height);
}

// Gives 0 for a champion who is not in the party or whose health[0] is 0, and also in place of a
// negative answer from the tk1 code.
int32_t M11_GameView_GetV1StatusHandSlotGraphic(const M11GameView *view, int32_t champion, int32_t hand) {
    if (!view || champion < 0 || champion > 3 || hand < 0 || hand > 1) return 0;
    const Tk1Party &p = view->world.party;
    const Tk1Champion &c = p.champions[champion];
    if (champion >= p.champion_count || !c.present || c.health[0] == 0) return 0;
    // Only hand 1 of the acting champion is passed on as acting.
    const int32_t acting = hand == 1 && view->acting_champion == champion;
    const int32_t g = tk1_v1_champion_status_hand_slot_graphic_pc34(hand, c.wounds, acting);
    return g < 0 ? 0 : g;
}

int32_t M11_GameView_GetV1SlotBoxNormalGraphicId() { return tk1_v1_graphic_slot_box_normal_pc34(); }

int32_t M11_GameView_GetV1SlotBoxActingHandGraphicId() { return tk1_v1_graphic_slot_box_acting_hand_pc34(); }

int M11_GameView_GetV1ActionIconCellZone(int32_t cell, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    if (cell < 0 || cell > 3) return 0;
    // Cells are 20 wide at a step of 22, leaving 2 pixels between them: cell 3 starts at 299 and
    // ends before 319.
    return put_zone(233 + 22 * cell, 86, 20, 35, x, y, width, height);
}

int M11_GameView_GetV1ActionMenuRowZone(int32_t row, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    if (row < 0 || row > 2) return 0;
    // Rows of 11 at a step of 12 leave one line free; row 2 covers 110 to 120, ending level with
    // the action cells.
    return put_zone(234, 86 + 12 * row, 85, 11, x, y, width, height);
}

// Each result is a set of bits for the kinds of object the box takes. Boxes 2 to 7 and numbers
// outside 0 to 45 give 0, which accepts nothing.
uint16_t m11_v1_inventory_source_slot_box_mask(int32_t box) {
    switch (box) {
        case 0: case 1: case 8: case 9: return 0xFFFF;  // hands take anything
        case 10: return 2;                              // head
        case 11: return 8;                              // torso
        case 12: return 16;                             // legs
        case 13: return 32;                             // feet
        case 14: case 19: return 256;                   // pouches
        case 15: case 16: case 17: return 128;          // quiver, second line
        case 18: return 4;                              // neck
        case 20: return 64;                             // quiver, first line
        default: break;
    }
    if (box >= 21 && box <= 37) return 0xFFFF;  // backpack
    if (box >= 38 && box <= 45) return 0x400;   // chest
    return 0;
}

/*
 * Answers layout questions for the V1 game view by forwarding each one to the tk1_v1 rules and
 * view functions and handing the result back as plain integers. Graphic and zone ids pass straight
 * through, while rectangles arrive as a struct and are unpacked into the caller's x, y, w and h
 * pointers. Two local helpers do the unpacking, with different rules on null pointers. No state is
 * kept here, so the queries can be made in any order as far as this layer is concerned.
 */
#include "gameview/compositor/tk1/v1_zone_queries_m11.h"

#include "tk1/rules/tk1_endgame.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

// The action area's picture has no name in the layout tables.
constexpr int32_t kActionAreaGraphic = 10;

// Each output is optional: a caller wanting just the position can pass null for w and h, and x and
// y are still written. The result is 1 even if all four are null, so it reports that a rectangle
// exists, not that anything was stored.
int give(const Tk1V1Rect &r, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (w) *w = r.width;
    if (h) *h = r.height;
    return 1;
}

// Writes all four outputs or none. The pointers are dereferenced unchecked, so callers must reject
// nulls first. When ok is 0 the caller's variables keep their old values.
int give_all(int ok, const Tk1EndgameRect &r, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (!ok) return 0;
    *x = r.x;
    *y = r.y;
    *w = r.width;
    *h = r.height;
    return 1;
}

}  // namespace

int32_t M11_GameView_GetV1ActionAreaGraphicId(void) { return kActionAreaGraphic; }
int32_t M11_GameView_GetV1MovementArrowsGraphicId(void) { return tk1_v1_movement_arrows_graphic_id_pc34(); }
int32_t M11_GameView_GetV1InventoryBackdropGraphicId(void) { return tk1_v1_graphic_inventory_backdrop_pc34(); }
int32_t M11_GameView_GetV1DialogBackdropGraphicId(void) { return tk1_v1_graphic_dialog_box_pc34(); }
int32_t M11_GameView_GetV1ArrowOrEyeGraphicId(int32_t eye) { return tk1_v1_graphic_arrow_or_eye_pc34(eye); }
int32_t M11_GameView_GetV1InventoryPanelGraphicId(void) { return tk1_v1_graphic_panel_empty_pc34(); }
// Shares its graphic with the inventory panel above, so both ids come from the same lookup and
// change together.
int32_t M11_GameView_GetV1ObjectDescriptionPanelGraphicId(void) { return tk1_v1_graphic_panel_empty_pc34(); }
int32_t M11_GameView_GetV1ChampionIconGraphicId(void) { return tk1_v1_graphic_champion_icons_pc34(); }
int32_t M11_GameView_GetV1ObjectDescriptionCircleGraphicId(void) {
    return tk1_v1_graphic_object_description_circle_pc34();
}
int32_t M11_GameView_GetV1FoodLabelGraphicId(void) { return tk1_v1_graphic_food_label_pc34(); }
int32_t M11_GameView_GetV1WaterLabelGraphicId(void) { return tk1_v1_graphic_water_label_pc34(); }
int32_t M11_GameView_GetV1PoisonLabelGraphicId(void) { return tk1_v1_graphic_poisoned_label_pc34(); }
int32_t M11_GameView_GetV1SlotBoxWoundedGraphicId(void) { return tk1_v1_graphic_slot_box_wounded_pc34(); }
int32_t M11_GameView_GetV1EndgameTheEndGraphicId(void) { return tk1_v1_graphic_the_end_pc34(); }
int32_t M11_GameView_GetV1EndgameChampionMirrorGraphicId(void) {
    return tk1_v1_graphic_endgame_champion_mirror_pc34();
}

int M11_GameView_GetV1MovementArrowZone(int32_t arrow, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    Tk1V1Rect r{};
    // An arrow index the lookup refuses gives 0 and leaves the outputs untouched.
    if (!tk1_v1_movement_arrow_rect_pc34(arrow, &r)) return 0;
    return give(r, x, y, w, h);
}

int M11_GameView_GetV1ObjectDescriptionCircleZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    return give(tk1_v1_object_description_circle_rect_pc34(), x, y, w, h);
}

int32_t M11_GameView_GetV1ObjectDescriptionCircleZoneId(void) {
    return tk1_v1_object_description_circle_zone_id_pc34();
}

int M11_GameView_GetV1ObjectDescriptionIconZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    return give(tk1_v1_object_description_icon_rect_pc34(), x, y, w, h);
}

int32_t M11_GameView_GetV1ObjectDescriptionIconZoneId(void) { return tk1_v1_object_description_icon_zone_id_pc34(); }

// The rectangle depends on the measured text size, so it has to be queried again whenever the
// name's width or height changes.
int M11_GameView_GetV1ObjectDescriptionNameZoneForText(int32_t text_w, int32_t text_h, int32_t *x,
                                                       int32_t *y, int32_t *w, int32_t *h) {
    Tk1V1Rect r{};
    if (!tk1_v1_object_description_name_rect_for_text_pc34(text_w, text_h, &r)) return 0;
    return give(r, x, y, w, h);
}

int32_t M11_GameView_GetV1ObjectDescriptionNameZoneId(void) { return tk1_v1_object_description_name_zone_id_pc34(); }

// The pointers go directly to the layout function, bypassing the helpers, so its own handling of
// null and its return value apply.
int M11_GameView_GetV1ObjectDescriptionContinuationOrigin(int32_t *x, int32_t *y) {
    return tk1_v1_object_description_continuation_origin_pc34(x, y);
}

const char *M11_GameView_GetV1ObjectDescriptionLayoutEvidence(void) {
    return tk1_v1_layout_zones_source_evidence_pc34();
}

int M11_GameView_GetV1EndgameTheEndZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    // One null pointer fails the whole query before the lookup runs, unlike the zones served by
    // give, which skip a null output.
    if (!x || !y || !w || !h) return 0;
    Tk1EndgameRect r{};
    // The lookup fills r while the arguments are being evaluated. This works in whatever order
    // they are evaluated because give_all takes r by reference and reads it after the call has
    // finished; taking it by value could copy the zeroed rectangle instead.
    return give_all(tk1_v1_endgame_the_end_rect_pc34(&r), r, x, y, w, h);
}

int M11_GameView_GetV1EndgameRestartBox(int32_t inner, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (!x || !y || !w || !h) return 0;
    Tk1EndgameRect r{};
    // inner is passed on unchanged to choose the box, and a 0 from the lookup becomes this
    // function's 0 with nothing written.
    return give_all(tk1_v1_endgame_restart_box_pc34(inner, &r), r, x, y, w, h);
}

int M11_GameView_GetV1EndgameQuitBox(int32_t inner, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (!x || !y || !w || !h) return 0;
    Tk1EndgameRect r{};
    return give_all(tk1_v1_endgame_quit_box_pc34(inner, &r), r, x, y, w, h);
}

// Returns a graphic id together with its rectangle, all written by the viewport function itself,
// so no null check or all-or-nothing rule is added here.
int M11_GameView_GetV1ViewportBaseGraphic(int32_t part, int32_t *graphic, int32_t *x, int32_t *y,
                                          int32_t *w, int32_t *h) {
    return tk1_v1_viewport_base_graphic_pc34(part, graphic, x, y, w, h);
}

int32_t M11_GameView_GetV1ChampionSlotForInventorySourceSlotBox(int32_t box) {
    return tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(box);
}

// Maps in the opposite direction to the function above; slot and box numbers are separate
// numberings and must not be interchanged.
int32_t M11_GameView_GetV1InventorySourceSlotBoxForChampionSlot(int32_t slot) {
    return tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(slot);
}

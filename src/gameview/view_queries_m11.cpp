/*
 * Answers small questions about the game view for drawing and input, and advances its animation
 * timers. Most functions only read: they look up tables held here or forward to the tk1 viewport
 * and aspect code. The tick and the camera setter are the ones that change the view, and the
 * timers move only when the tick is called.
 */
#include "gameview/view_queries_m11.h"

#include "gameview/dungeon_light_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/world/tk1_view_light.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

// The row is chosen by the flag and the column by colour 0-15.
const uint8_t kCreaturePaletteRows[2][16] = {
    {0, 12, 1, 3, 4, 3, 0, 6, 3, 0, 0, 11, 0, 2, 0, 13},
    {0, 1, 2, 3, 4, 3, 6, 7, 5, 0, 0, 11, 12, 13, 14, 15},
};

// [depth][coordinate set][slot] = x, y.
const uint8_t kFrontSlotPoints[3][3][5][2] = {
    {{{83, 103}, {141, 103}, {148, 119}, {76, 119}, {109, 111}},
     {{81, 119}, {142, 119}, {111, 105}, {111, 111}, {111, 119}},
     {{83, 94}, {141, 94}, {148, 98}, {76, 98}, {109, 96}}},
    {{{92, 81}, {131, 81}, {132, 90}, {91, 90}, {111, 85}},
     {{91, 90}, {132, 90}, {111, 83}, {111, 85}, {111, 90}},
     {{92, 73}, {131, 73}, {132, 78}, {91, 78}, {111, 75}}},
    {{{95, 70}, {127, 70}, {129, 75}, {93, 75}, {111, 72}},
     {{94, 75}, {128, 75}, {111, 70}, {111, 72}, {111, 75}},
     {{95, 59}, {127, 59}, {129, 61}, {93, 61}, {111, 60}}},
};

// Stops at zero and leaves a negative timer as it is.
void count_down(int32_t *timer) {
    if (*timer > 0) --*timer;
}

}  // namespace

void M11_GameView_TickAnimation(M11GameView *view) {
    if (!view) return;
    ++view->animation_tick;
    count_down(&view->damage_flash_timer);
    count_down(&view->attack_cue_timer);
    count_down(&view->creature_hit_timer);
    // The mask is cleared only on the step from 1 to 0, so a mask set without a countdown stays.
    if (view->movement_arrow_countdown > 0 && --view->movement_arrow_countdown == 0) view->movement_arrow_mask = 0;
    for (int32_t &t : view->champion_damage_timer) count_down(&t);
    if (view->kind >= 0 && view->kind <= 2) {
        // The time is set first so that expiry is judged against the current world tick.
        tk1_v1_text_set_game_time(&view->text_area, view->world.tick);
        tk1_v1_text_clear_expired_rows(&view->text_area);
    }
}

void M11_GameView_SetCameraOffset(M11GameView *view, int32_t x, int32_t y, int16_t flag) {
    if (!view) return;
    view->camera_offset_x = x;
    view->camera_offset_y = y;
    view->camera_flag = flag;
}

// Any output pointer may be null, and a null view reads as zeros.
void M11_GameView_GetCameraOffset(const M11GameView *view, int32_t *x, int32_t *y, int16_t *flag) {
    if (x) *x = view ? view->camera_offset_x : 0;
    if (y) *y = view ? view->camera_offset_y : 0;
    if (flag) *flag = view ? view->camera_flag : 0;
}

// A result of 0 can mean no view, a failed computation or a total of 0; callers cannot tell them
// apart.
int32_t M11_GameView_GetLightLevel(const M11GameView *view) {
    Tk1ViewLight light;
    if (!view || !F0890b_ORCH_ComputeDungeonViewLight_Compat(&view->world, &light)) return 0;
    return light.total;
}

int32_t M11_GameView_GetDungeonPaletteIndex(const M11GameView *view) { return m11_compute_dungeon_palette_index(view); }

// Graphics 86 to 125 form a block of 40 that repeats per wall set; others pass through unchanged.
// Graphic 90 in set 2 gives 90 + 80 = 170, and a negative set counts as 0.
int32_t M11_GameView_GetWallSetGraphicIndex(int32_t wall_set, int32_t graphic) {
    if (graphic < 86 || graphic > 125) return graphic;
    return graphic + 40 * (wall_set < 0 ? 0 : wall_set);
}

int M11_GameView_GetC3200CreatureZonePoint(int32_t set, int32_t depth_index, int32_t count, int32_t cell,
                                           int16_t *x, int16_t *y) {
    return tk1_viewport_3d_c3200_creature_zone_point(set, depth_index, count, cell, x, y);
}

int M11_GameView_GetC3200CreatureSideZonePoint(int32_t set, int32_t depth_index, int32_t lateral, int32_t count,
                                               int32_t cell, int16_t *x, int16_t *y) {
    return tk1_viewport_3d_c3200_creature_side_zone_point(set, depth_index, lateral, count, cell, x, y);
}

int M11_GameView_GetObjectPileShiftIndices(int32_t pile_position, int32_t *first, int32_t *second) {
    return tk1_viewport_3d_object_pile_shift_indices(pile_position, first, second);
}

int32_t M11_GameView_GetObjectShiftValue(int32_t shift_set, int32_t step) {
    return tk1_viewport_3d_object_source_shift_value(shift_set, step);
}

int32_t M11_GameView_GetObjectAspectGraphicInfo(int32_t aspect) { return tk1_object_aspect_graphic_info(aspect); }

int32_t M11_GameView_GetObjectAspectCoordinateSet(int32_t aspect) { return tk1_object_aspect_coordinate_set(aspect); }

// Only sides 1 and 3 can flip. An item without an aspect gives 0; otherwise bit 0 of its graphic
// info decides.
int M11_GameView_ObjectUsesFlipOnRight(int32_t type, int32_t subtype, int32_t side) {
    if (side != 1 && side != 3) return 0;
    const int32_t aspect = tk1_item_aspect_index(type, subtype);
    if (aspect < 0) return 0;
    return tk1_object_aspect_graphic_info(aspect) & 1;
}

int32_t M11_GameView_GetCreaturePaletteChange(int32_t flag, int32_t colour) {
    // Clamping keeps the index inside the row: colour 20 becomes 15, which gives 13 with flag 0
    // and 15 with any other flag.
    const int32_t c = colour < 0 ? 0 : colour > 15 ? 15 : colour;
    return kCreaturePaletteRows[flag ? 1 : 0][c];
}

void M11_GameView_GetCreatureFrontSlotPoint(int32_t set, int32_t depth, int32_t count, int32_t slot, int32_t *x,
                                            int32_t *y) {
    // Fallback for arguments outside the table: the centre column, with y 111, 85 or 72 by depth.
    int32_t px = 111, py = depth <= 0 ? 111 : depth == 1 ? 85 : 72;
    if (set >= 0 && set <= 2 && depth >= 0 && depth <= 2 && slot >= 0 && slot <= 3) {
        // Coordinate set 1 puts a lone creature in the middle slot; the
        // other sets do the same unless the group has company.
        const int32_t s = set == 1 ? (slot < 2 && count > 1 ? slot : 4) : (count < 2 ? 4 : slot);
        // The table is indexed by depth before set, the reverse of the parameter order. Set 0,
        // depth 1, count 1, slot 2 uses slot 4 and gives 111, 85; set 1, depth 0, count 2, slot 1
        // gives 142, 119.
        px = kFrontSlotPoints[depth][set][s][0];
        py = kFrontSlotPoints[depth][set][s][1];
    }
    if (x) *x = px;
    if (y) *y = py;
}

// Returns 1 for a present champion with health left while its action is disabled or either resting
// flag is set.
int M11_GameView_ShouldHatchV1ActionIconCell(const M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion > 3) return 0;
    // The index is range-checked above, before the array is touched; champion_count then rules out
    // unused places.
    const Tk1Champion &c = view->world.party.champions[champion];
    if (champion >= view->world.party.champion_count || !c.present || c.health[0] == 0) return 0;
    return view->action_disabled_ticks[champion] > 0 || view->resting || view->world.party_resting;
}

// Both edges belong to the box, so x1 equal to x2 still holds one column. A null box contains
// nothing.
int m11_point_in_source_box(int32_t x, int32_t y, const M11SourceBox *box) {
    return box && x >= box->x1 && x <= box->x2 && y >= box->y1 && y <= box->y2;
}

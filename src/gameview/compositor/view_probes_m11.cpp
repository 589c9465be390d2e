/*
 * Runs single drawers and view queries with fixed or caller-given inputs, so that one stage can be
 * exercised without composing a whole frame. The drawing functions turn their inputs into a plan
 * or material where one is needed, stop with 0 as soon as a step refuses, and otherwise return
 * what the drawer returns. Some clear the shared presentation receipt first, so it should be read
 * after the call. The query functions sample the dungeon cells in front of the party, reset their
 * outputs before they can fail, and then copy facts out of the samples.
 */
#include "gameview/compositor/view_probes_m11.h"

#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "gameview/compositor/view_background_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_walls_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/viewport_cell_m11.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

constexpr int32_t kProbeCreatureType = 10;
constexpr int32_t kMirrorOrnament = 43;

}  // namespace

// Draws into a fixed 32 by 20 box at (32, 65), so results differ only through the item, cell and
// depth. The last argument carries the receipt kind in its upper 16 bits. The two -1 values fill
// the places where the alcove probe passes a zone and a transparent colour.
int M11_GameView_ProbeDrawTk1FloorItemHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                  int32_t type, int32_t subtype, int32_t cell, int32_t depth) {
    if (!view) return 0;
    return m11_draw_item_sprite_material(view, fb, width, height, 32, 65, 32, 20, type, subtype, cell, depth, -1, -1,
                                         M11_ITEM_RECEIPT_FLOOR << 16);
}

int M11_GameView_ProbeDrawTk1AlcoveItemForFloorItemReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                           int32_t height) {
    if (!view) return 0;
    Tk1V1AlcoveItemMaterialPlan plan{};
    // The plan is read only after the call has succeeded, and it must also hold a point. Without
    // one there is no zone to hand to the drawer, so the probe ends with 0 and leaves the frame as
    // it was.
    if (!tk1_v1_f0115_alcove_item_material_plan_pc34(&plan, 5, 0, 1, 0, 2) || !plan.point_present) return 0;
    return m11_draw_item_sprite_material(view, fb, width, height, 32, 65, 32, 20, 5, 0, 2, 1, plan.zone,
                                         plan.transparent, M11_ITEM_RECEIPT_ALCOVE << 16 | 1);
}

int M11_GameView_ProbeDrawTk1ProjectileForFloorItemReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                           int32_t height, int32_t cell, int32_t depth) {
    if (!view) return 0;
    // The fields are graphic, aspect, energy, cell, flip and direction. Graphic 454 is the lowest
    // number the projectile drawer accepts; a lower one would make it return 0.
    const M11Tk1ProjectileSprite sprite{454, 0, 255, cell, 0, 0};
    // The zone's y counts from the top of the view, not of the frame: the drawer moves the buffer
    // down 33 rows, so 73 here means frame row 106. The final -1 leaves the transparent colour to
    // the blit plan.
    return m11_draw_projectile_sprite_ex(view, fb, width, height, 48, 73, 24, 16, &sprite, -1, depth, -1);
}

int M11_GameView_ProbeDrawTk1CreatureHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return 0;
    // Cleared before drawing so that a receipt read after a refused draw can't be mistaken for the
    // result of this one.
    M11_GameView_ClearTk1CreatureHostPresentationReceipt();
    return m11_draw_creature_sprite_ex_material(view, fb, width, height, 48, 73, 96, 72, kProbeCreatureType, 1, 0,
                                                tk1_creature_transparent_color(kProbeCreatureType));
}

int M11_GameView_ProbeDrawTk1ThrownObjectProjectileHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                               int32_t height) {
    if (!view) return 0;
    // Empties the receipt that view_projectiles_m11.cpp keeps for all projectile draws. Without
    // this, an earlier sprite's values would still be there if the thrown object were refused.
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    return m11_draw_thrown_object_plan(view, fb, width, height, 537, 38, 1, 2, 0, 2);
}

// Builds the door from the pieces that the material receipt lists, rather than from a door in the
// dungeon, so the result doesn't depend on where the party stands.
int M11_GameView_ProbeDrawTk1CenterDoorHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return 0;
    Tk1V1CenterDoorHostReceipt material{};
    if (!tk1_v1_center_door_host_material_receipt_pc34(0, 4, 1, 248, &material) || !material.valid) return 0;
    M11Tk1CenterDoorComposed composed{};
    // Stops at five pieces even if the receipt reports more. The count starts at zero and grows
    // with each copy, so afterwards it equals the number of pieces really copied.
    for (int32_t i = 0; i < material.piece_count && i < 5; ++i) {
        const Tk1V1BlitPiece &p = material.pieces[i];
        composed.pieces[composed.count++] = {p.graphic, p.src_x, p.src_y, p.dst_x, p.dst_y, p.width, p.height};
    }
    // Set to the number of pieces, one past the last index, so that no copied piece falls in the
    // flipped part of the list.
    composed.first_flipped = composed.count;
    // The identity repeats the first three arguments of the receipt call above (0, 4, 1). Change
    // both together, or the drawn door will be recorded under inputs it wasn't built from.
    composed.identity[0] = 0;
    composed.identity[1] = 4;
    composed.identity[2] = 1;
    return m11_draw_tk1_center_door_material_receipt(view, fb, width, height, &composed);
}

// Looks the ornament's material up for the given position and draws just that. The receipt is
// cleared after the null check, so a call with no view leaves the earlier receipt in place, while
// a failed lookup leaves it cleared.
int M11_GameView_ProbeDrawTk1WallOrnamentAt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            int32_t ornament, int32_t position) {
    if (!view) return 0;
    M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt();
    M11Tk1OrnamentMaterial material{};
    if (!m11_tk1_ornament_material(view, ornament, position, 0, &material)) return 0;
    return m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material);
}

// Turns a depth and side into a wall ornament position by searching the table. For example, (2, 1)
// gives 9, while (1, 0) has no row and gives -1, which the mirror probe takes as nothing to draw.
int32_t m11_tk1_champion_mirror_probe_position(int32_t depth, int32_t side) {
    // Kept as the table has always read: (2, -1) is a side wall while (2,
    // +1) is a front wall, unlike the symmetric rows at depths 1 and 3.
    struct Pair {
        int32_t depth, side, position;
    };
    static constexpr Pair kPairs[] = {{1, -1, 10}, {1, 1, 11}, {2, -1, 5}, {2, 0, 8},  {2, 1, 9},
                                      {3, -2, 13}, {3, -1, 2}, {3, 0, 3},  {3, 1, 4}, {3, 2, 14}};
    for (const Pair &p : kPairs)
        if (p.depth == depth && p.side == side) return p.position;
    return -1;
}

// Passes three gates in turn: the pair must have a position, the projection must be valid and
// belong to the ornament pass, and the material must resolve. A mirror that the projection assigns
// to some other pass returns 0 here without drawing.
int M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                              int32_t height, int32_t depth, int32_t side) {
    if (!view) return 0;
    const int32_t position = m11_tk1_champion_mirror_probe_position(depth, side);
    if (position < 0) return 0;
    Tk1V1MirrorProjectionReceipt projection{};
    if (!TK1_V1_ChampionMirror_BuildViewportProjectionReceiptPc34(depth, side, position, 0, kMirrorOrnament,
                                                                  &projection) ||
        !projection.valid || !projection.drawn_by_ornament_pass)
        return 0;
    M11Tk1OrnamentMaterial material{};
    // Uses the ornament that the projection reports rather than the constant given to it, so any
    // substitution made by the projection reaches the drawn material.
    if (!m11_tk1_ornament_material(view, projection.ornament, position, 0, &material)) return 0;
    return m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material);
}

// Fixes the depth at 1, where the position table has rows for sides -1 and 1 alone. Any other
// side, 0 included, returns 0.
int M11_GameView_ProbeDrawTk1ChampionMirrorSideBackingHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                                  int32_t height, int32_t side) {
    return M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(view, fb, width, height, 1, side);
}

// ---------------------------------------------------------------------------
// The Atari ST/Amiga drawers with given inputs.

int M11_GameView_ProbeDrawTk1Media009FloorOrnament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                   int32_t ornament, int32_t view_square, int32_t footprints_flip) {
    if (!view) return 0;
    return m11_draw_tk1_media009_floor_ornament(view, fb, width, height, ornament, view_square, footprints_flip);
}

// Draws by thing: the thing is paired with the party's current map, and the aspect argument near
// the end stays -1. The projectile probe below uses the same drawer the other way round, with
// 0xFFFF as the thing and a real aspect.
int M11_GameView_ProbeDrawTk1Media009Object(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            uint16_t thing, int32_t cell, int32_t pile, int32_t depth,
                                            int32_t lateral, int32_t in_alcove) {
    if (!view) return 0;
    return m11_draw_tk1_media009_object(view, fb, width, height, thing, view->world.party.map, cell, pile, depth,
                                        lateral, in_alcove, -1, -1);
}

int M11_GameView_ProbeDrawTk1Media009Projectile(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                int32_t aspect, int32_t cell, int32_t depth, int32_t lateral) {
    // A negative aspect is refused because -1 in that argument is how the object probe says that
    // no aspect is given, so it can't also stand for a projectile to draw.
    if (!view || aspect < 0) return 0;
    return m11_draw_tk1_media009_object(view, fb, width, height, 0xFFFF, view->world.party.map, cell, 0, depth,
                                        lateral, 0, aspect, -1);
}

int M11_GameView_ProbeApplyTk1AmigaRuntimePalette(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                  int32_t light, int32_t covered) {
    if (!view) return 0;
    // The palette step works on the frame buffer alone, so the view serves here just as a
    // precondition and none of its state is passed on. Draw first, then call this on the finished
    // pixels.
    return m11_tk1_amiga_apply_runtime_palette(fb, width, height, light, covered);
}

int M11_GameView_ProbeDrawTk1ViewportBackground(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return 0;
    return m11_draw_viewport_background(view, fb, width, height);
}

// Picks one drawer by the request's kind: 0 for stairs, 1 for door frames, 2 for a door. The door
// fields are read for kind 2 only, and the square for kinds 0 and 1 only, where it is cut to its
// low 8 bits, so 0x123 arrives as 0x23. Unknown kinds and views that aren't media009 return 0.
int M11_GameView_ProbeDrawTk1LegacyMaterial(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            const M11Tk1LegacyMaterialRequest *request) {
    if (!view || !request || !m11_is_tk1_media009(view)) return 0;
    const M11Tk1LegacyMaterialRequest &r = *request;
    switch (r.kind) {
    case 0: return m11_draw_tk1_media009_stairs(view, fb, width, height, r.depth, r.lateral, (uint8_t)r.square);
    case 1: return m11_draw_tk1_media009_door_frames(view, fb, width, height, r.depth, r.lateral, (uint8_t)r.square);
    case 2: {
        const M11Tk1Media009Door door{r.door_state, r.door_type, r.door_ornament, r.door_vertical};
        return m11_draw_tk1_media009_door(view, fb, width, height, r.depth, r.lateral, &door);
    }
    default: return 0;
    }
}

namespace {

// The 3 x 3 samples of depths 1-3 (left, centre, right) the view draws from.
bool sample_grid(const M11GameView *view, M11ViewportCell cells[9]) {
    bool any = false;
    for (int32_t d = 0; d < 3; ++d)
        for (int32_t l = 0; l < 3; ++l) any |= m11_sample_viewport_cell(view, d + 1, l - 1, &cells[d * 3 + l]) != 0;
    return any;
}

}  // namespace

int M11_GameView_ProbeDrawTk1LegacyWall(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t square_id) {
    if (!view || !m11_is_tk1_media009(view)) return 0;
    // The three centre squares map to front wall entries 0 to 2, nearest first. They are drawn
    // straight from their entry, with no need for the wall set, lanes or flip; every other square
    // continues as a side wall.
    const int32_t front = square_id == TK1_VSQ_D1C ? 0 : square_id == TK1_VSQ_D2C ? 1 : square_id == TK1_VSQ_D3C ? 2 : -1;
    if (front >= 0) {
        const M11Tk1FrontWall *entry = m11_tk1_front_wall_entry(front);
        return entry ? m11_draw_tk1_front_wall_blit(view, fb, width, height, entry) : 0;
    }
    const int32_t wall_set = m11_tk1_current_wall_set(view);
    if (wall_set < 0) return 0;
    M11ViewportCell cells[9];
    sample_grid(view, cells);
    // Side walls depend on what stands in front of them, so the lanes are worked out from the
    // sampled cells and passed on with the flip, which follows from the party's direction and
    // position.
    const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(cells);
    const int32_t flip = tk1_viewport_3d_use_flipped_walls_pc34(view->world.party.direction, view->world.party.x,
                                                                view->world.party.y);
    Tk1ViewportSideWallHostReceipt receipt{};
    if (!tk1_viewport_3d_build_side_wall_host_receipt_pc34(square_id, wall_set, flip, 1, 0, 3, &lanes, &receipt) ||
        !receipt.drawn || !receipt.part.present)
        return 0;
    // Repacks the receipt into the record the side wall drawer takes: place and size come from the
    // receipt itself, while graphic, mirroring and transparent colour come from its part.
    M11Tk1SideWallRecord record{};
    record.valid = 1;
    record.kind = 1;
    record.square_id = square_id;
    record.zone = receipt.zone;
    record.graphic = receipt.part.graphic;
    record.x = receipt.x;
    record.y = receipt.y;
    record.width = receipt.width;
    record.height = receipt.height;
    record.flip = receipt.part.mirror;
    record.transparent = receipt.part.transparent;
    return m11_draw_tk1_side_wall_host_receipt(view, fb, width, height, &record);
}

int M11_GameView_ProbeDrawTk1SideWallHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                 const M11Tk1SideWallRecord *record) {
    if (!view) return 0;
    return m11_draw_tk1_side_wall_host_receipt(view, fb, width, height, record);
}

int M11_GameView_ProbeDrawTk1SideWallOrnamentHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                         int32_t height) {
    return M11_GameView_ProbeDrawTk1WallOrnamentAt(view, fb, width, height, 1, 1);
}

// Draws nothing; it reads what earlier drawing left behind, so the floor item must have been drawn
// before the call. The capture has to come from this same view object, and the item receipt has to
// show a floor item drawn from material with transparent colour 10. Both locals start zeroed, so
// an unfilled receipt fails its valid test.
int M11_GameView_ProbeTk1HoCFloorItemCaptureObserved(const M11GameView *view) {
    if (!view) return 0;
    M11Tk1F0115FloorItemCapture capture{};
    M11_GameView_GetTk1F0115FloorItemRuntimeCaptureReceipt(&capture);
    M11Tk1ItemHostReceipt item{};
    M11_GameView_GetTk1FloorItemHostPresentationReceipt(&item);
    return capture.valid && capture.view == view && item.valid && item.floor && item.material && item.transparent == 10
               ? 1
               : 0;
}

// ---------------------------------------------------------------------------
// View-cell and lane queries.

int32_t M11_GameView_GetFloorOrnamentOrdinal(const M11GameView *view, int32_t forward, int32_t lateral) {
    M11ViewportCell cell{};
    // A failed sample and a cell whose ordinal is 0 both return 0, so a caller can't tell them
    // apart from the result.
    if (!view || !m11_sample_viewport_cell(view, forward, lateral, &cell)) return 0;
    return cell.floor_ornament_ordinal;
}

namespace {

// Shared first half of the three cell probes. It blanks the output before sampling, so a failed
// probe never leaves values from an earlier cell, then fills the fields common to all three. The
// caller adds its own facts only when this returns true, as the cell isn't usable otherwise.
bool probe_cell(const M11GameView *view, int32_t forward, int32_t lateral, M11ViewportCell *cell,
                M11ViewportCellProbe *out) {
    if (!out) return false;
    *out = M11ViewportCellProbe{};
    if (!view || !m11_sample_viewport_cell(view, forward, lateral, cell) || !cell->sampled) return false;
    out->map_x = cell->square_x;
    out->map_y = cell->square_y;
    out->square = cell->square_byte;
    out->element = cell->element;
    return true;
}

}  // namespace

int M11_GameView_ProbeViewportArtifactCounts(const M11GameView *view, int32_t forward, int32_t lateral,
                                             M11ViewportCellProbe *out) {
    M11ViewportCell c{};
    if (!probe_cell(view, forward, lateral, &c, out)) return 0;
    out->facts[0] = c.summary.floor_items;
    out->facts[1] = c.summary.creature_groups;
    out->facts[2] = c.summary.projectiles;
    out->facts[3] = c.summary.explosions;
    return 1;
}

// The four facts mean something different in each of these probes, so they must be read with the
// probe that filled them: the door state is facts[2] here but facts[0] after the cell class probe.
int M11_GameView_ProbeViewportRenderMetadata(const M11GameView *view, int32_t forward, int32_t lateral,
                                             M11ViewportCellProbe *out) {
    M11ViewportCell c{};
    if (!probe_cell(view, forward, lateral, &c, out)) return 0;
    out->facts[0] = c.thing_count;
    out->facts[1] = c.first_thing;
    out->facts[2] = c.door_state;
    out->facts[3] = c.wall_ornament_ordinal;
    return 1;
}

int M11_GameView_ProbeViewportCellClass(const M11GameView *view, int32_t forward, int32_t lateral,
                                        M11ViewportCellProbe *out) {
    M11ViewportCell c{};
    if (!probe_cell(view, forward, lateral, &c, out)) return 0;
    out->facts[0] = c.door_state;
    out->facts[1] = c.door_type;
    out->facts[2] = c.door_orientation;
    out->facts[3] = c.floor_ornament_ordinal;
    // These two are derived from the raw square byte, not from the sampled element. The other two
    // probes leave both fields at their reset values.
    out->effective_element = TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(c.square_byte);
    out->open = TK1_V1_Viewport_SquareIsOpenPc34Compat(c.square_byte);
    return 1;
}

// Either output may be null, and both are set to 0 before any check. A return of 0 therefore means
// the question couldn't be answered, while 1 with zeros is a real answer.
int M11_GameView_ProbeSideWallDrawEligibility(const M11GameView *view, int32_t forward, int32_t lateral,
                                              int32_t *lane_clear, int32_t *square_empty) {
    if (lane_clear) *lane_clear = 0;
    if (square_empty) *square_empty = 0;
    if (!view || forward < 1 || forward > 3 || lateral < -1 || lateral > 1) return 0;
    M11ViewportCell cells[9];
    if (!sample_grid(view, cells)) return 0;
    const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(cells);
    // The range check above keeps this index within 0 to 8; depth 3, lateral 1 gives 2 * 3 + 1 + 1
    // = 8, the last cell.
    const M11ViewportCell &cell = cells[(forward - 1) * 3 + lateral + 1];
    if (lane_clear) *lane_clear = tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, forward, lateral);
    // Empty means sampled and holding no things. What kind of square it is plays no part.
    if (square_empty) *square_empty = cell.sampled && cell.thing_count == 0 ? 1 : 0;
    return 1;
}

// Returns 1 whenever the grid could be sampled, even if nothing blocks the centre; the outputs
// then stay at -1. Callers must test the depth, not just the return value.
int M11_GameView_ProbeTk1NearestBlockingCenterDepth(const M11GameView *view, int32_t *depth, int32_t *depth_plus_one,
                                                    int32_t facts[3]) {
    if (depth) *depth = -1;
    if (depth_plus_one) *depth_plus_one = -1;
    if (facts) facts[0] = facts[1] = facts[2] = -1;
    if (!view) return 0;
    M11ViewportCell cells[9];
    if (!sample_grid(view, cells)) return 0;
    const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(cells);
    const int32_t i = lanes.nearest_blocking_index;
    if (depth) *depth = i;
    if (depth_plus_one) *depth_plus_one = i >= 0 ? i + 1 : -1;
    if (i >= 0 && facts) {
        // The index counts depths from 0 and the centre is the middle of each row of three. With i
        // = 1 the outputs are 1 and 2, and the facts come from cells[4], the centre cell at depth
        // 2.
        const M11ViewportCell &c = cells[i * 3 + 1];
        facts[0] = c.element;
        facts[1] = c.first_thing;
        facts[2] = c.door_state;
    }
    return 1;
}

// A mask of 0 with a return of 1 says that no centre depth is visible; with a return of 0 it is
// just the preset value.
int M11_GameView_ProbeTk1CenterContentVisibleDepthMask(const M11GameView *view, int32_t *mask) {
    if (mask) *mask = 0;
    if (!view) return 0;
    M11ViewportCell cells[9];
    if (!sample_grid(view, cells)) return 0;
    if (mask) *mask = m11_tk1_lane_visibility(cells).centre_visible_mask;
    return 1;
}

int32_t M11_GameView_GetF0115ViewSquareIndex(int32_t depth, int32_t lateral) {
    return tk1_viewport_3d_f0115_view_square_index(depth, lateral);
}

int32_t M11_GameView_GetObjectSourceScaleIndex(int32_t depth, int32_t view_cell) {
    return tk1_viewport_3d_object_source_scale_index(depth, view_cell);
}

int M11_GameView_GetC2900ProjectileZonePoint(int32_t scale_index, int32_t view_cell, int16_t *x, int16_t *y) {
    return tk1_viewport_3d_c2900_projectile_zone_point(scale_index, view_cell, x, y);
}

int M11_GameView_GetProjectileRawZonePointForRel(int32_t depth, int32_t lateral, int32_t view_cell, int16_t *x,
                                                 int16_t *y) {
    // Finds the zone row from depth and lateral, where the function above expects its scale index
    // ready-made. A negative row means the pair has none, and x and y are then left untouched.
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(depth, lateral);
    if (row < 0) return 0;
    return tk1_viewport_3d_c2900_projectile_raw_zone_point(row, view_cell, x, y);
}

/*
 * Decides whether a champion mirror in a sampled viewport cell is drawn, and with which pictures
 * and rectangles. The cell passes through a sensor receipt, a render receipt and a final runtime
 * decision; refusal at one of these stages ends the work with nothing ready. On success the chosen
 * material is copied into the caller's decision, which a drawing routine can use without repeating
 * the checks.
 */
#include "gameview/tk1/front_mirror_decision_m11.h"

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/viewport_cell_m11.h"

namespace {

constexpr int32_t kMirrorSensorType = 127;
constexpr uint8_t kTransparent = 10;
// The thing-pass square of a sample without a depth.
constexpr int32_t kFallbackSquare = 14;

bool has_pixels(M11GameView *view, int32_t graphic) {
    if (!view->asset_loader_bound || graphic < 0) return false;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0;
}

}  // namespace

// The return value says only that the output was written: 0 means a null output pointer. Whether
// there is a mirror to draw is told by the ready field.
int m11_build_tk1_hoc_front_mirror_runtime_decision(M11GameView *view, const M11ViewportCell *cell,
                                                    M11Tk1FrontMirrorDecision *out) {
    if (!out) return 0;
    *out = M11Tk1FrontMirrorDecision{};
    // Zero would look like a portrait number, so -1 marks the absence of a mirror.
    out->mirror = -1;
    if (!view || !cell || !cell->sampled || cell->mirror_champion_index < 0 || cell->mirror_cell < 0) return 1;
    // The game view passes the face it samples as both the wall's side and
    // the side expected.
    Tk1V1FrontWallSensor sensor;
    Tk1V1MirrorRenderReceipt render;
    if (!TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(kMirrorSensorType, cell->mirror_champion_index, 0,
                                                               cell->mirror_cell, cell->mirror_cell, &sensor) ||
        !TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(1, &sensor, &render) || !render.viewport_draws_now ||
        !render.drawable)
        return 1;
    // Three squares per depth row, lateral -1 to 1: depth 2, lateral -1 gives 3, and depth 1,
    // lateral 0 gives 1.
    const int32_t square = cell->depth > 0 ? (cell->depth - 1) * 3 + cell->lateral + 1 : kFallbackSquare;
    const Tk1V1ThingSlotRecord slots{square};
    // Only the first object's type is passed on; -1 stands for an empty square.
    const int32_t thing_type = cell->object_count > 0 ? cell->object_type[0] : -1;
    Tk1V1D1ThingReceipt things;
    tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(&slots, thing_type, 0, 0, 0, &things);
    Tk1V1ChampionMirrorRuntimeInputs in{};
    in.draws_now = 1;
    in.sensor_type = kMirrorSensorType;
    in.portrait = render.portrait_number;
    in.wall = cell->square_byte;
    in.wall_side = cell->mirror_cell;
    in.expected_side = cell->mirror_cell;
    in.candidate_pending = view->mirror_candidate_pending ? 1 : 0;
    // Checked after the render receipt because its plan names the mirror graphic.
    in.mirror_graphic_ready = has_pixels(view, render.plan.mirror_graphic) ? 1 : 0;
    in.things = &things;
    Tk1V1ChampionMirrorRuntimeDecision d;
    // Fields are filled only beyond this point, so a refused decision leaves ready at 0.
    if (!TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(&in, &d) || !d.valid || !d.drawn) return 1;
    const Tk1V1ChampionMirrorHostMaterial &m = d.material;
    M11Tk1FrontMirrorDecision &r = *out;
    r.ready = 1;
    r.mirror = m.portrait_number;
    r.champion_present = 1;
    r.portrait_graphic = m.portrait_graphic;
    r.portrait_src_x = m.source_x;
    r.portrait_src_y = m.source_y;
    r.portrait_width = m.width;
    r.portrait_height = m.height;
    r.portrait_x = m.dest_x;
    r.portrait_y = m.dest_y;
    // The champion is seen through the mirror's glass: like every picture
    // of the view, the portrait leaves its colour 10 out.
    r.portrait_transparent = kTransparent;
    r.backing_graphic = m.mirror_graphic;
    // The backing is copied from its picture's top left corner, whereas the portrait has its own
    // source offset.
    r.backing_src_x = 0;
    r.backing_src_y = 0;
    r.backing_width = m.mirror_width;
    r.backing_height = m.mirror_height;
    r.backing_x = m.mirror_x;
    r.backing_y = m.mirror_y;
    r.backing_transparent = kTransparent;
    r.material = m;
    r.decision = d;
    return 1;
}

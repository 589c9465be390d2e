/*
 * Draws the 3D view by replaying one step schedule once per phase. A dispatch function builds a
 * fresh step context and hands the whole schedule to the dispatcher, whose execute callback draws
 * the steps that match the context's phase and target square and lets the others pass. The context
 * counts the draws, and when the dispatch has run to its end that count is added to a shared
 * receipt, which keeps growing until it is cleared. A front mirror decision can be set beforehand
 * for the wall ornament phase to use. Lane visibility and the clearing of one text zone are
 * separate helpers.
 */
#include "gameview/compositor/view_schedule_m11.h"

#include <cstddef>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/compositor/tk1/view_doors_m11.h"
#include "gameview/compositor/view_explosions_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_things_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Totals accumulate over dispatches, and no dispatch resets them, so a caller who wants figures
// for one frame must clear them first.
M11Tk1F0128SchedulerReceipt s_m11_tk1_f0128_per_square_scheduler_receipt;
// Address of the cell array for which s_front_mirror was made. It serves as a key: the stored
// decision is used when a phase runs with this same array.
const M11ViewportCell *s_front_mirror_cells = nullptr;
const M11Tk1FrontMirrorDecision *s_front_mirror = nullptr;

// Depth counts squares ahead of the party, with 0 as the party's own row. Negative lanes lie to
// the left and positive lanes to the right.
struct RelativePosition {
    int8_t depth, lane;
};
// Indexed by a step's view_square, so the order must match the square numbering of the schedule:
// far rows first, and within a row the sides before the centre. For example, entry 15 is {1, 0},
// the square straight ahead, and entry 18 is the party's own square. Lanes -2 and 2 exist at
// depths 3 and 2 alone.
constexpr RelativePosition kRelativePositions[TK1_V1_SCHEDULE_SQUARES] = {
    {4, -1}, {4, 1}, {4, 0}, {3, -2}, {3, 2}, {3, -1}, {3, 1}, {3, 0}, {2, -2}, {2, 2},
    {2, -1}, {2, 1}, {2, 0}, {1, -1}, {1, 1}, {1, 0}, {0, -1}, {0, 1}, {0, 0},
};

// The steps of one square lie together in the schedule, so a scan of its span is enough. A square
// without a span counts as not having the kind.
bool span_has_kind(const Tk1V1PerSquareSchedule *schedule, int32_t square, int32_t kind) {
    int32_t first = 0, count = 0;
    if (!TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(schedule, square, &first, &count)) return false;
    for (int32_t i = first; i < first + count; ++i)
        if (schedule->steps[i].kind == kind) return true;
    return false;
}

// The dispatch finished every step it verified: only then does a phase's
// drawn count reach the receipt.
bool complete(int result, int32_t status, const M11Tk1F0128StepContext &c, const Tk1V1PerSquareSchedule *s) {
    // A status of -1 means that no step was reported as failing. The schedule is read last, so a
    // dispatch that returned 0 never reaches s->count.
    return result != 0 && status == -1 && c.executed == s->count;
}

// Each dispatch needs its own context, because the counters and the ornament slot number must
// start from zero. The target of -1 names no square; callers overwrite it together with the phase.
M11Tk1F0128StepContext fresh_context(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     const M11ViewportCell *cells) {
    M11Tk1F0128StepContext c{};
    c.view = view;
    c.graphics = view;
    c.fb = fb;
    c.width = width;
    c.height = height;
    c.cells = cells;
    c.target = -1;
    return c;
}

// Draws the wall directly beside the party. It does nothing if there is no current wall set, or if
// the receipt builder reports no visible part for this side.
void draw_depth0_side_wall(M11Tk1F0128StepContext &c, int32_t lane) {
    M11GameView *view = c.view;
    const int32_t set = m11_tk1_current_wall_set(view);
    if (set < 0) return;
    const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(nullptr);
    // These ids belong to the side wall builder and are not view_square values: in
    // kRelativePositions, 13 and 14 are the side squares at depth 1, while the squares beside the
    // party are 16 and 17.
    const int32_t square_id = lane < 0 ? 13 : 14;
    // The choice of mirrored walls depends on the party's facing and map position, so it is worked
    // out again from the world state at each draw.
    const int32_t flip = tk1_viewport_3d_use_flipped_walls_pc34(view->world.party.direction, view->world.party.x,
                                                                view->world.party.y);
    Tk1ViewportSideWallHostReceipt r{};
    if (!tk1_viewport_3d_build_side_wall_host_receipt_pc34(square_id, set, flip, 1, 0, 0, &lanes, &r) || !r.drawn ||
        !r.part.present)
        return;
    M11Tk1SideWallRecord rec{};
    rec.valid = 1;
    rec.kind = 1;
    rec.square_id = r.square_id;
    rec.zone = r.zone;
    rec.graphic = r.part.graphic;
    rec.x = r.x;
    rec.y = r.y;
    rec.width = r.width;
    rec.height = r.height;
    rec.flip = r.part.mirror;
    rec.transparent = r.part.transparent;
    if (m11_draw_tk1_side_wall_host_receipt(view, c.fb, c.width, c.height, &rec)) {
        // This total is raised at once and does not wait for the complete check. The same wall
        // also raises c.drawn, so after a finished dispatch it appears in d0_other as well.
        ++s_m11_tk1_f0128_per_square_scheduler_receipt.d0_side_walls;
        ++c.drawn;
    }
}

// The things of a square at depth 1-3 (door passes and things steps).
void draw_square_things(M11Tk1F0128StepContext &c, const Tk1V1ScheduleStep &st, int32_t depth, int32_t lane) {
    if (lane == -1 || lane == 1) {
        m11_draw_tk1_side_contents_at_depth(c.view, c.fb, c.width, c.height, c.frames, c.cells, depth - 1, lane,
                                            c.lanes, c.lane_word, st.cell_order);
        ++c.drawn;
    } else if (lane == 0) {
        // Bit depth - 1 of the mask permits the centre contents of that depth. A mask of 5 (binary
        // 101) lets depths 1 and 3 through and holds back depth 2.
        if ((c.depth_mask >> (depth - 1)) & 1) {
            // Frames are indexed by depth itself, but cells start at depth 1 with three lanes per
            // row, so depth 2 uses frames[2] and cells[4].
            m11_draw_wall_contents(c.view, c.fb, c.width, c.height, &c.frames[depth], &c.cells[(depth - 1) * 3 + 1],
                                   depth - 1, st.cell_order);
            ++c.drawn;
        }
    } else if (depth == 3) {
        m11_draw_tk1_d3_outer_f0115_objects(c.view, c.fb, c.width, c.height, lane, st.cell_order);
        ++c.drawn;
    }
    // The square is sampled anew since c.cells has room for lanes -1 to 1 only, and explosions are
    // wanted in lanes -2 and 2 too.
    M11ViewportCell cell;
    if (m11_sample_viewport_cell(c.view, depth, lane, &cell) == 1 && cell.sampled)
        m11_draw_tk1_f0115_explosions_for_square(c.view, c.fb, c.width, c.height, &cell, st.view_square);
}

// Handles the party's row. The centre things and the centre field have phases of their own, which
// lets a caller place them at another point in the frame than the side squares.
void execute_depth0(M11Tk1F0128StepContext &c, const Tk1V1ScheduleStep &st, int32_t lane) {
    const bool side = lane != 0;
    // Requiring one particular cell order picks a single things step, so the three passes do not
    // repeat for other things steps of the square. Items go first, then projectiles, then
    // explosions over both.
    if (c.phase == M11_F0128_PHASE_D0C_THINGS && !side && st.kind == TK1_V1_STEP_THINGS && st.cell_order == 0x0021) {
        m11_draw_tk1_d0c_floor_item_pass(c.view, c.fb, c.width, c.height);
        m11_draw_tk1_d0c_projectile_pass(c.view, c.fb, c.width, c.height);
        m11_draw_tk1_d0c_deferred_explosion_pass(c.view, c.fb, c.width, c.height);
        ++c.drawn;
        return;
    }
    if (c.phase == M11_F0128_PHASE_DEPTH0 && side) {
        if (st.kind == TK1_V1_STEP_WALL) {
            draw_depth0_side_wall(c, lane);
            return;
        }
        if (st.kind == TK1_V1_STEP_THINGS) {
            m11_draw_tk1_d0_side_f0115_creatures(c.view, c.fb, c.width, c.height, lane, st.cell_order);
            m11_draw_tk1_d0_side_f0115_explosions(c.view, c.fb, c.width, c.height, lane);
            // Side things and side fields raise both counters. The dispatch function later
            // subtracts d0_side_lane from drawn to split the two totals.
            ++c.d0_side_lane;
            ++c.drawn;
            return;
        }
    }
    if (c.phase == M11_F0128_PHASE_DEPTH0 && side && st.kind == TK1_V1_STEP_FIELD) {
        m11_draw_tk1_teleporter_field_at(c.graphics, c.fb, c.width, c.height, 0, lane);
        ++c.d0_side_lane;
        ++c.drawn;
        return;
    }
    if (c.phase == M11_F0128_PHASE_D0C_FIELD && !side && st.kind == TK1_V1_STEP_FIELD) {
        m11_draw_tk1_teleporter_field_at(c.graphics, c.fb, c.width, c.height, 0, 0);
        ++c.drawn;
        return;
    }
    // This test relies on the order of the phase enum: a phase numbered above THIEVES_EYE draws
    // these features too, so inserting or moving enum values changes what appears here.
    if (c.phase == M11_F0128_PHASE_DEPTH0 || c.phase > M11_F0128_PHASE_THIEVES_EYE) {
        if (st.kind == TK1_V1_STEP_STAIRS) {
            m11_draw_tk1_stairs(c.graphics, c.fb, c.width, c.height, 0, 0, 0, lane);
            ++c.drawn;
        }
        if (st.kind == TK1_V1_STEP_FLOOR_PIT) {
            m11_draw_tk1_floor_pits(c.graphics, c.fb, c.width, c.height, 0, 0, 0, lane);
            ++c.drawn;
        }
        if (st.kind == TK1_V1_STEP_CEILING_PIT) {
            m11_draw_tk1_ceiling_pit_at(c.graphics, c.fb, c.width, c.height, 0, lane);
            ++c.drawn;
        }
        if (st.kind == TK1_V1_STEP_DOOR_FRAME && m11_is_tk1_media009(c.view)) {
            M11ViewportCell cell;
            // The frame routine needs the square's own byte, so the frame is left out when the
            // square cannot be sampled.
            if (m11_sample_viewport_cell(c.view, 0, lane, &cell) == 1 && cell.sampled) {
                m11_draw_tk1_media009_door_frames(c.view, c.fb, c.width, c.height, 0, lane, cell.square_byte);
                ++c.drawn;
            }
        }
    }
}

}  // namespace

// Hands out the live record, so increments made through the pointer show up in later queries. The
// getter below gives a copy instead.
M11Tk1F0128SchedulerReceipt *m11_tk1_f0128_receipt() { return &s_m11_tk1_f0128_per_square_scheduler_receipt; }

int M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(M11Tk1F0128SchedulerReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_f0128_per_square_scheduler_receipt;
    return 1;
}

void M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt() {
    s_m11_tk1_f0128_per_square_scheduler_receipt = M11Tk1F0128SchedulerReceipt{};
}

// Checks that drawing is possible without drawing anything. It refuses the step when the view is
// missing or the asset loader is not bound and ready.
int m11_tk1_f0128_preflight_source_step(void *context, const Tk1V1ScheduleStep *step) {
    M11Tk1F0128StepContext *c = static_cast<M11Tk1F0128StepContext *>(context);
    if (!c || !step || !c->view) return 0;
    if (!c->view->asset_loader_bound || !M11_AssetLoader_IsReady(&c->view->asset_loader)) return 0;
    ++c->preflighted;
    return 1;
}

// Returns 1 for steps it passes over as well as for those it draws; 0 is kept for a null context
// or step.
int m11_tk1_f0128_execute_source_step(void *context, const Tk1V1ScheduleStep *step) {
    M11Tk1F0128StepContext *cp = static_cast<M11Tk1F0128StepContext *>(context);
    if (!cp || !step) return 0;
    M11Tk1F0128StepContext &c = *cp;
    // Counted before any filter, because complete compares this number with the schedule's full
    // step count. Moving it below the early return would make finished dispatches look incomplete.
    ++c.executed;
    // The range test protects the kRelativePositions lookup below. The census phase leaves here,
    // so it counts steps without drawing.
    if (c.phase == M11_F0128_PHASE_CENSUS || !c.fb || !c.cells || step->view_square < 0 ||
        step->view_square >= TK1_V1_SCHEDULE_SQUARES)
        return 1;
    const Tk1V1ScheduleStep &st = *step;
    const int32_t depth = kRelativePositions[st.view_square].depth;
    const int32_t lane = kRelativePositions[st.view_square].lane;
    const bool target = st.view_square == c.target;
    // Cells cover depths 1 to 3, so phases that test this flag pass over the squares at depth 4
    // and in the party's row.
    const bool middle = depth >= 1 && depth <= 3;
    const bool media009 = m11_is_tk1_media009(c.view) != 0;
    switch (c.phase) {
    case M11_F0128_PHASE_WALLS:
        // Lane visibility is required even for a front wall, so a caller that passes no lanes gets
        // no walls at all in this phase.
        if (target && st.kind == TK1_V1_STEP_WALL && middle && c.lanes) {
            if (lane == 0)
                m11_draw_tk1_front_walls(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells);
            else
                m11_draw_tk1_side_walls(c.graphics, c.fb, c.width, c.height, depth, depth, c.lanes, lane);
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_WALL_ORNAMENTS:
        // The slot number counts every ornament step of the square, also
        // those whose view-wall index is skipped.
        if (target && st.kind == TK1_V1_STEP_WALL_ORNAMENT && middle) {
            // Only the target's ornament steps reach this increment and the context is new for
            // each dispatch, so the square's first ornament step has slot 0 and its second has
            // slot 1.
            const int32_t view_wall = m11_tk1_f0128_f0107_view_wall_index(depth, lane, c.wall_ornament_steps++);
            if (view_wall < 0) return 1;
            m11_draw_tk1_wall_ornaments(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells, lane, view_wall);
            ++c.drawn;
            // View wall 12 on the square straight ahead is the place where the mirror goes. It is
            // drawn after the ornament and therefore on top of it.
            if (view_wall == 12 && st.view_square == TK1_V1_SQ_D1C) {
                M11Tk1FrontMirrorDecision own;
                // A stored decision counts only if it was set for this very cell array. Otherwise
                // one is built on the spot from cells[1], the centre cell at depth 1, and it lives
                // in own until the draw is done.
                const M11Tk1FrontMirrorDecision *mirror = s_front_mirror_cells == c.cells ? s_front_mirror : nullptr;
                if (!mirror) {
                    m11_build_tk1_hoc_front_mirror_runtime_decision(c.view, &c.cells[1], &own);
                    mirror = &own;
                }
                m11_draw_tk1_front_mirror_route(c.graphics, mirror, c.fb, c.width, c.height);
                ++c.mirror_routes;
            }
        }
        return 1;
    case M11_F0128_PHASE_FLOOR_ORNAMENTS:
        if (target && st.kind == TK1_V1_STEP_FLOOR_ORNAMENT && middle) {
            m11_draw_tk1_floor_ornaments(c.graphics, c.fb, c.width, c.height, depth, depth, depth, lane);
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_DOOR_FRAMES:
        if (target && st.kind == TK1_V1_STEP_DOOR_FRAME && media009) {
            m11_draw_tk1_media009_door_frames(c.view, c.fb, c.width, c.height, depth, lane, 0);
            ++c.drawn;
        } else if (target && st.kind == TK1_V1_STEP_DOOR_FRAME && middle) {
            if (lane == 0)
                m11_draw_tk1_center_door_frames(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells);
            else
                m11_draw_tk1_side_door_frames(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells, lane);
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_DOORS:
        if (target && st.kind == TK1_V1_STEP_DOOR && middle && media009) {
            M11ViewportCell cell;
            if (m11_sample_viewport_cell(c.view, depth, lane, &cell) == 1 && cell.sampled && cell.element == 4) {
                // The low three bits of the square byte go in as the first value, so a byte of
                // 0x85 gives 5. A negative door_state means the cell carries no door details, and
                // type and orientation then fall back to 0.
                const M11Tk1Media009Door door{cell.square_byte & 7, cell.door_state >= 0 ? cell.door_type : 0, 0,
                                              cell.door_state >= 0 ? cell.door_orientation : 0};
                m11_draw_tk1_media009_door(c.view, c.fb, c.width, c.height, depth, lane, &door);
            }
            ++c.drawn;
        } else if (target && st.kind == TK1_V1_STEP_DOOR && middle) {
            if (lane == 0) {
                m11_draw_tk1_center_doors(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells);
            } else {
                // In the outer lanes the door fronts are drawn before the shared side door routine
                // runs.
                if (lane == -2 || lane == 2)
                    m11_draw_tk1_d3l2_d3r2_f0111_door_fronts(c.graphics, c.fb, c.width, c.height, c.cells, lane);
                m11_draw_tk1_side_doors(c.graphics, c.fb, c.width, c.height, depth, depth, c.cells, lane);
            }
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_DOOR_BUTTONS:
        // Buttons are drawn for centre doors at depths 1 to 3 and for one side position, lane 1 at
        // depth 3.
        if (target && st.kind == TK1_V1_STEP_DOOR_BUTTON && middle && (lane == 0 || (depth == 3 && lane == 1))) {
            if (lane == 0)
                m11_draw_tk1_center_door_buttons(c.graphics, c.fb, c.width, c.height, c.cells, depth - 1);
            else
                m11_draw_tk1_d3r_door_button(c.graphics, c.fb, c.width, c.height, c.cells);
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_THIEVES_EYE:
        // Neither the target nor the step kind matters here: the first step met on the square
        // straight ahead triggers the draw, and the counter stops its later steps from repeating
        // it.
        if (st.view_square == TK1_V1_SQ_D1C && c.thieves_eye == 0) {
            m11_draw_tk1_thieves_eye_d1c_wall_material(c.graphics, c.fb, c.width, c.height, c.cells);
            ++c.thieves_eye;
            ++c.drawn;
        }
        return 1;
    case M11_F0128_PHASE_SQUARE:
        // Floor features and things share this phase so that they are painted in schedule order,
        // with later steps covering earlier ones.
        if (target && middle && c.frames && c.lanes) {
            switch (st.kind) {
            case TK1_V1_STEP_STAIRS:
                m11_draw_tk1_stairs(c.graphics, c.fb, c.width, c.height, depth, depth, depth, lane);
                ++c.drawn;
                break;
            case TK1_V1_STEP_FLOOR_PIT:
                m11_draw_tk1_floor_pits(c.graphics, c.fb, c.width, c.height, depth, depth, depth, lane);
                ++c.drawn;
                break;
            case TK1_V1_STEP_CEILING_PIT:
                m11_draw_tk1_ceiling_pit_at(c.graphics, c.fb, c.width, c.height, depth, lane);
                ++c.drawn;
                break;
            case TK1_V1_STEP_FIELD:
                m11_draw_tk1_teleporter_field_at(c.graphics, c.fb, c.width, c.height, depth, lane);
                ++c.drawn;
                break;
            case TK1_V1_STEP_FLOOR_ORNAMENT:
                // On a square with a first door pass, the ornament is the job of
                // m11_tk1_f0128_dispatch_pre_door_floor_ornament_square. Drawing it again here
                // would paint it over the things and the door already in place.
                if (c.suppress_floor_ornament) break;
                m11_draw_tk1_floor_ornaments(c.graphics, c.fb, c.width, c.height, depth, depth, depth, lane);
                ++c.drawn;
                break;
            default: break;
            }
        }
        if (target && middle && c.frames && c.lanes &&
            (st.kind == TK1_V1_STEP_THINGS || st.kind == TK1_V1_STEP_DOOR_THINGS_SECOND))
            draw_square_things(c, st, depth, lane);
        return 1;
    case M11_F0128_PHASE_DOOR_THINGS:
        // Takes the first of the two things passes on a door square. The second belongs to the
        // SQUARE phase, so a caller can run the DOORS phase between them and have the door cover
        // the things behind it.
        if (target && middle && c.frames && c.lanes && st.kind == TK1_V1_STEP_DOOR_THINGS_FIRST)
            draw_square_things(c, st, depth, lane);
        return 1;
    default:
        // The remaining phases concern the party's row. A target of -1 admits all three squares
        // there, while any other target admits just that square.
        if (depth == 0 && (target || c.target == -1)) execute_depth0(c, st, lane);
        return 1;
    }
}

int m11_tk1_f0128_dispatch(const Tk1V1PerSquareSchedule *schedule, M11Tk1F0128StepContext *context,
                           int32_t *out_status) {
    // Counted before the result is known, so failed dispatches are included.
    ++s_m11_tk1_f0128_per_square_scheduler_receipt.dispatches;
    return TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(schedule, m11_tk1_f0128_preflight_source_step,
                                                             m11_tk1_f0128_execute_source_step, context, out_status);
}

// Draws the floor ornament of a door square ahead of its things and door. Call it before the
// DOOR_THINGS phase of the same square, since the SQUARE phase leaves this ornament out.
int m11_tk1_f0128_dispatch_pre_door_floor_ornament_square(M11GameView *view, uint8_t *fb, int32_t width,
                                                          int32_t height, const M11ViewportCell *cells,
                                                          const Tk1V1PerSquareSchedule *schedule,
                                                          int32_t view_square) {
    int32_t first = 0, count = 0;
    const int span = TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(schedule, view_square, &first, &count);
    // A square without a first door pass needs no early ornament, and the nonzero span result
    // tells the caller that this is no failure.
    if (!span || !span_has_kind(schedule, view_square, TK1_V1_STEP_DOOR_THINGS_FIRST)) return span;
    M11Tk1F0128StepContext c = fresh_context(view, fb, width, height, cells);
    c.phase = M11_F0128_PHASE_FLOOR_ORNAMENTS;
    c.target = view_square;
    int32_t status = -1;
    const int r = m11_tk1_f0128_dispatch(schedule, &c, &status);
    if (complete(r, status, c, schedule)) s_m11_tk1_f0128_per_square_scheduler_receipt.floor_ornaments += c.drawn;
    return r;
}

// Replays the whole schedule for one phase. Phases that test the target draw nothing when
// view_square is -1. WALLS also needs lanes, and SQUARE and DOOR_THINGS need both frames and
// lanes; without them the steps pass undrawn.
int m11_tk1_f0128_dispatch_raster_phase(M11GameView *view, const Tk1V1PerSquareSchedule *schedule, uint8_t *fb,
                                        int32_t width, int32_t height, const M11ViewportCell *cells,
                                        const M11Tk1ViewFrame *frames, const Tk1ViewportLaneVisibility *lanes,
                                        int32_t phase, int32_t view_square, int32_t lane_word,
                                        int32_t depth_mask) {
    M11Tk1F0128StepContext c = fresh_context(view, fb, width, height, cells);
    c.frames = frames;
    c.lanes = lanes;
    c.phase = phase;
    c.target = view_square;
    c.lane_word = lane_word;
    c.depth_mask = depth_mask;
    // Uses the same test as the early ornament function, so each floor ornament falls to exactly
    // one of the two. If either test changes, the other must follow.
    if (phase == M11_F0128_PHASE_SQUARE && schedule)
        c.suppress_floor_ornament = span_has_kind(schedule, view_square, TK1_V1_STEP_DOOR_THINGS_FIRST) ? 1 : 0;
    int32_t status = -1;
    const int r = m11_tk1_f0128_dispatch(schedule, &c, &status);
    // Pixels drawn before an incomplete end stay in the buffer; just the totals are withheld.
    if (!complete(r, status, c, schedule)) return r;
    M11Tk1F0128SchedulerReceipt &w = s_m11_tk1_f0128_per_square_scheduler_receipt;
    const uint32_t drawn = (uint32_t)c.drawn;
    switch (phase) {
    case M11_F0128_PHASE_D0C_THINGS: w.d0c_things += drawn; break;
    case M11_F0128_PHASE_WALLS: w.walls += drawn; break;
    case M11_F0128_PHASE_WALL_ORNAMENTS:
        w.wall_ornaments += drawn;
        w.mirror_routes += (uint32_t)c.mirror_routes;
        break;
    case M11_F0128_PHASE_FLOOR_ORNAMENTS: w.floor_ornaments += drawn; break;
    case M11_F0128_PHASE_DOOR_THINGS: w.door_things_first += drawn; break;
    case M11_F0128_PHASE_DOOR_FRAMES: w.door_frames += drawn; break;
    case M11_F0128_PHASE_DOOR_BUTTONS: w.door_buttons += drawn; break;
    case M11_F0128_PHASE_DOORS: w.doors += drawn; break;
    case M11_F0128_PHASE_SQUARE: w.floor_features += drawn; break;
    case M11_F0128_PHASE_THIEVES_EYE: w.thieves_eye += drawn; break;
    default:
        // With 5 draws of which 2 were side things or fields, d0_other gains 3 and d0_side_lane
        // gains 2.
        w.d0_other += drawn - (uint32_t)c.d0_side_lane;
        w.d0_side_lane += (uint32_t)c.d0_side_lane;
        break;
    }
    return r;
}

// Passing null for either argument clears both pointers. Nothing is copied, so the caller must
// keep the cells and the decision alive, or clear them here, before the next wall ornament phase.
void m11_tk1_f0128_set_front_mirror(const M11ViewportCell *cells, const M11Tk1FrontMirrorDecision *decision) {
    s_front_mirror_cells = decision ? cells : nullptr;
    s_front_mirror = cells ? decision : nullptr;
}

// Condenses the nine cells into flags per depth for the lane calculation. Without cells it passes
// null for all five inputs and leaves the answer to that function.
Tk1ViewportLaneVisibility m11_tk1_lane_visibility(const M11ViewportCell *cells) {
    Tk1ViewportLaneCells sampled{}, open{}, door{}, left{}, right{};
    if (!cells) return tk1_viewport_3d_lane_visibility_from_cells_pc34(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int d = 0; d < 3; ++d) {
        // Each depth takes three entries in the order left, centre, right, so d = 1 reads cells 3,
        // 4 and 5.
        const M11ViewportCell &l = cells[d * 3], &m = cells[d * 3 + 1], &r = cells[d * 3 + 2];
        // A cell that was not sampled yields 0 in every flag, so its square byte is never
        // consulted.
        sampled.depth[d] = m.sampled ? 1 : 0;
        open.depth[d] = m.sampled && TK1_V1_Viewport_SquareIsOpenPc34Compat(m.square_byte) ? 1 : 0;
        // The top three bits of the byte hold the element, and 4 is a door: 0x85 >> 5 gives 4.
        door.depth[d] = m.sampled && (m.square_byte >> 5) == 4 ? 1 : 0;
        left.depth[d] = l.sampled && TK1_V1_Viewport_SquareIsOpenPc34Compat(l.square_byte) ? 1 : 0;
        right.depth[d] = r.sampled && TK1_V1_Viewport_SquareIsOpenPc34Compat(r.square_byte) ? 1 : 0;
    }
    return tk1_viewport_3d_lane_visibility_from_cells_pc34(&sampled, &open, &door, &left, &right);
}

// The untyped target lets this serve as a callback. It acts only on colour 0 in the zone of the
// leader's held object name and ignores every other request.
void m11_tk1_f0035_fill_zone(void *target, int32_t zone, int32_t colour) {
    const M11Tk1FillTarget *t = static_cast<const M11Tk1FillTarget *>(target);
    if (!t || !t->fb || colour != 0 || zone != tk1_v1_leader_hand_object_name_zone_id_pc34()) return;
    const Tk1V1Rect r = tk1_v1_leader_hand_object_name_rect_pc34();
    // Each pixel is checked against the buffer, so a buffer smaller than the zone receives just
    // the part that fits.
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            if (x >= 0 && y >= 0 && x < t->width && y < t->height)
                t->fb[(size_t)y * (size_t)t->width + (size_t)x] = (uint8_t)colour;
}

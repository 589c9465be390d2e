/*
 * Plans the drawing of missiles in flight for an indoor view, in two stages. The first collects
 * missiles from the visible squares and the party's square, resolves their images and sorts them
 * into drawing order. The second checks that plan again and turns it into draw commands, pass by
 * pass. A missile that cannot be resolved marks the plan incomplete, whereas a bad map or a full
 * buffer fails it and clears the output. An outdoor view gives a valid, empty plan.
 */
#include "tk2/view/tk2_v1_missile_plan.h"

#include <cstring>

namespace {

// The visible cells in draw-pass order, without the fifth row and the two
// squares beside the party (cells 9 and 10).
constexpr int k_cells_in_pass_order[] = {14, 15, 12, 13, 11, 7, 8, 6, 4, 5, 3, 1, 2};
// Missiles on the party's square get cell 0 and this pass directly, without a cell lookup. It is
// also the highest pass the draw plan accepts.
constexpr int k_party_pass = 20;

bool square_type_kept(int type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 16:
    case 18:
    case 19: return true;
    default: return false;
    }
}

// The map square shown in a cell: the one the cell lookup answers with it.
bool square_of_cell(const Tk2Viewport *v, int cell, int *x, int *y) {
    // Inverts the cell lookup by trying the 81 squares within four steps of the party. x and y are
    // written only on a match.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            int c = -1, pass = -1;
            if (tk2_v1_viewport_static_object_cell_for_map(v->party_x + dx, v->party_y + dy,
                                                           v->facing, v->party_x, v->party_y, &c,
                                                           &pass) == 1 &&
                c == cell) {
                *x = v->party_x + dx;
                *y = v->party_y + dy;
                return true;
            }
        }
    return false;
}

// Strict order: equal entries are not "before" each other. The sort needs this to stay stable, and
// the draw plan uses the same test to reject an unsorted plan.
bool before(const Tk2LiveMissileEntry &a, const Tk2LiveMissileEntry &b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.order != b.order) return a.order < b.order;
    return a.missile.chain_position < b.missile.chain_position;
}

int fail_plan(Tk2LiveMissilePlan *out) {
    std::memset(out, 0, sizeof *out);
    return 0;
}

}  // namespace

int tk2_v1_viewport_build_indoor_live_missile_plan(const Tk2Viewport *v,
                                                   const Tk2LiveMissileContext *ctx,
                                                   Tk2LiveMissilePlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!v) return 0;
    // Set early for the outdoor return. Later failures must go through fail_plan, which clears
    // this flag again.
    out->valid = 1;
    if (v->outdoor) return 1;
    const Tk2Dungeon *d = ctx ? ctx->dungeon : nullptr;
    const int map = v->level;
    if (!d || !ctx->pools || map < 0 || map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS ||
        d->width[map] <= 0 || d->height[map] <= 0)
        return fail_plan(out);

    Tk2MapPosition squares[TK2_SNAPSHOT_MAX_POSITIONS];
    int square_count = 0;
    for (int cell : k_cells_in_pass_order) {
        int x = 0, y = 0;
        // The bounds are tested before the square type is read. Squares that fail are skipped
        // without marking the plan incomplete.
        if (!square_of_cell(v, cell, &x, &y) || x < 0 || y < 0 || x >= d->width[map] ||
            y >= d->height[map] || !square_type_kept(tk2_v1_dungeon_get_square_type(d, map, x, y)))
            continue;
        squares[square_count++] = {x, y};
    }
    static Tk2VisibleMissile found[TK2_LIVE_MISSILES];
    int count = 0, own = 0;
    if (!tk2_v1_g1_snapshot_visible_missile_chains(d, ctx->pools, map, squares, square_count,
                                                   v->facing, found, TK2_LIVE_MISSILES, &count))
        return fail_plan(out);
    const Tk2MapPosition party = {v->party_x, v->party_y};
    // Party missiles are appended behind the others, so the loop below knows them by index: with
    // count = 3 and own = 2, entries 3 and 4 are on the party's square.
    if (!tk2_v1_g1_snapshot_visible_missile_chains(d, ctx->pools, map, &party, 1, v->facing,
                                                   found + count, TK2_LIVE_MISSILES - count, &own))
        return fail_plan(out);

    for (int k = 0; k < count + own; ++k) {
        const Tk2VisibleMissile &m = found[k];
        int cell = 0, pass = k_party_pass;
        if (k >= count) {
            cell = 0;
        } else if (tk2_v1_viewport_static_object_cell_for_map(m.x, m.y, v->facing, v->party_x,
                                                              v->party_y, &cell, &pass) != 1 ||
                   cell == 9 || cell == 10 || cell > 15) {
            out->incomplete = 1;
            continue;
        }
        const int order = tk2_v1_viewport_static_object_display_index(cell, m.position_5x5);
        // A position with no display index is dropped silently, unlike the cases that set
        // incomplete.
        if (order < 0) continue;
        const int timer = ctx->move_timer_found ? ctx->move_timer_found(ctx->user, m.link) : 0;
        // A missing timer, or no timer callback at all, marks the plan incomplete but the missile
        // is still added.
        if (!timer) out->incomplete = 1;
        Tk2FlyingItemReceipt receipt;
        Tk2FlyingItemSelection selection;
        if (!tk2_v1_g1_live_flying_item_selector_receipt(d, ctx->pools, ctx->loader, m.link,
                                                         &receipt, &selection) ||
            receipt.missile != m.link || !receipt.record_check || !selection.hash) {
            out->incomplete = 1;
            continue;
        }
        if (out->count == TK2_LIVE_MISSILES) return fail_plan(out);  // invalid, not cut short
        Tk2LiveMissileEntry &e = out->e[out->count++];
        e.missile = m;
        e.timer_found = timer ? 1 : 0;
        e.receipt = receipt;
        e.selection_hash = selection.hash;
        e.cell = (int16_t)cell;
        e.pass = (int16_t)pass;
        e.order = (int16_t)order;
    }
    // Stable insertion sort by pass, order index and chain position.
    for (int k = 1; k < out->count; ++k) {
        const Tk2LiveMissileEntry moving = out->e[k];
        int j = k;
        // Entries with equal keys do not pass each other. For passes 5, 20, 5 with the other keys
        // equal, the last moves ahead of 20 and stops behind the first 5.
        for (; j > 0 && before(moving, out->e[j - 1]); --j) out->e[j] = out->e[j - 1];
        out->e[j] = moving;
    }
    return 1;
}

int tk2_v1_viewport_build_indoor_live_missile_draw_plan(
    const Tk2LiveMissilePlan *plan, const uint8_t occluded[TK2_MISSILE_PASSES][TK2_GRID_POSITIONS],
    Tk2LiveMissileDrawPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!plan || !plan->valid || plan->count < 0 || plan->count > TK2_LIVE_MISSILES || !occluded)
        return 0;
    out->incomplete = plan->incomplete;
    for (int k = 0; k < plan->count; ++k) {
        const Tk2LiveMissileEntry &e = plan->e[k];
        const int expected_pass =
            e.cell == 0 ? k_party_pass : tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(e.cell);
        // Pass and order are derived again from cell and position and must match the stored
        // values, so an altered or unsorted plan yields no commands.
        if (e.cell < 0 || e.cell > 15 || e.pass < 0 || e.pass > k_party_pass ||
            e.missile.position_5x5 > 24 || !e.receipt.record_check || !e.selection_hash ||
            e.receipt.missile != e.missile.link || e.pass != expected_pass ||
            e.order !=
                tk2_v1_viewport_static_object_display_index(e.cell, e.missile.position_5x5) ||
            (k > 0 && before(e, plan->e[k - 1])))
            return 0;
    }
    // The display order is looked up per cell, so missiles sharing a pass must also share a cell;
    // a mixed pass clears the output and fails.
    for (int pass = 0; pass < TK2_MISSILE_PASSES; ++pass) {
        int cell = -1;
        for (int k = 0; k < plan->count; ++k) {
            if (plan->e[k].pass != pass) continue;
            if (cell >= 0 && plan->e[k].cell != cell) {
                std::memset(out, 0, sizeof *out);
                return 0;
            }
            cell = plan->e[k].cell;
        }
        if (cell < 0) continue;
        uint8_t order[TK2_GRID_POSITIONS];
        const int places = tk2_v1_viewport_static_object_display_order(cell, order);
        auto add = [&](int entry, int j, int kind, int source) {
            // Returns false when the command buffer is full, and the callers then discard
            // everything instead of drawing a part.
            if (out->count == TK2_LIVE_MISSILE_COMMANDS) return false;
            out->c[out->count++] = {(int16_t)entry, (uint16_t)pass, (uint16_t)j, (uint8_t)kind,
                                    (uint8_t)source};
            return true;
        };
        for (int j = 0; j < places; ++j) {
            // At an occluded place, missiles from up to seven earlier places are issued again as
            // kind 2, before the place's own missiles. For j = 9 the sources are 2 to 8, for j = 3
            // they are 0 to 2. Place 0 has no earlier ones and is skipped.
            if (j >= 1 && occluded[pass][j]) {
                for (int src = j - 7 < 0 ? 0 : j - 7; src < j; ++src)
                    for (int k = 0; k < plan->count; ++k)
                        if (plan->e[k].pass == pass &&
                            plan->e[k].missile.position_5x5 == order[src] && !add(k, j, 2, src)) {
                            std::memset(out, 0, sizeof *out);
                            return 0;
                        }
            }
            // The place's own missiles are kind 1 with source equal to j. Walking the sorted plan
            // keeps those on one place in chain order.
            for (int k = 0; k < plan->count; ++k)
                if (plan->e[k].pass == pass && plan->e[k].missile.position_5x5 == order[j] &&
                    !add(k, j, 1, j)) {
                    std::memset(out, 0, sizeof *out);
                    return 0;
                }
        }
    }
    // Set last, so the failure returns above leave valid at 0.
    out->valid = 1;
    return 1;
}

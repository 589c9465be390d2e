/*
 * Turns a description of the 19 visible squares into an ordered list of drawing steps, and checks,
 * compares and runs such lists. The build walks the squares in visit order, chooses the steps from
 * a square's kind and its row in kClasses, appends them and hashes the result. Dispatch verifies a
 * list, asks a preflight callback about its steps, and only then executes them. The schedule
 * belongs to the caller, who must look at the build's result before using it.
 */
#include "tk1/view/tk1_square_schedule.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// Standard starting value of the 32-bit FNV-1a hash.
constexpr uint32_t kFnvBasis = 0x811C9DC5u;

// clang-format off
constexpr Tk1V1ScheduleClass kClasses[TK1_V1_SCHEDULE_SQUARES] = {
    {0, "D4L", "F0128 square D4L, things F0115", 1, 0, 0, 0x0001, 0, 0, 0, 0},
    {1, "D4R", "F0128 square D4R, things F0115", 1, 0, 0, 0x0001, 0, 0, 0, 0},
    {2, "D4C", "F0128 square D4C, things F0115", 1, 0, 0, 0x0001, 0, 0, 0, 0},
    {3, "D3L2", "F0128 square D3L2", 0, 0x0218, 0x0349, 0x3421, 0x0321, 1, 0, 1},
    {4, "D3R2", "F0128 square D3R2", 0, 0x0128, 0x0439, 0x4312, 0x0412, 1, 0, 1},
    {5, "D3L", "F0128 square D3L", 0, 0x0218, 0x0349, 0x3421, 0x0321, 2, 0, 1},
    {6, "D3R", "F0128 square D3R", 0, 0x0128, 0x0439, 0x4312, 0x0412, 2, 0, 1},
    {7, "D3C", "F0128 square D3C", 0, 0x0218, 0x0349, 0x3421, 0, 1, 0, 1},
    {8, "D2L2", "F0128 square D2L2", 0, 0, 0, 0, 0, 0, 1, 1},
    {9, "D2R2", "F0128 square D2R2", 0, 0, 0, 0, 0, 0, 1, 1},
    {10, "D2L", "F0128 square D2L", 0, 0x0218, 0x0349, 0x3421, 0x0342, 2, 0, 1},
    {11, "D2R", "F0128 square D2R", 0, 0x0128, 0x0439, 0x4312, 0x0431, 2, 0, 1},
    {12, "D2C", "F0128 square D2C", 0, 0x0218, 0x0349, 0x3421, 0, 1, 0, 1},
    {13, "D1L", "F0128 square D1L", 0, 0x0028, 0x0039, 0x0032, 0, 1, 0, 1},
    {14, "D1R", "F0128 square D1R", 0, 0x0018, 0x0049, 0x0041, 0, 1, 0, 1},
    {15, "D1C", "F0128 square D1C", 0, 0x0218, 0x0349, 0x3421, 0, 1, 0, 1},
    {16, "D0L", "F0128 square D0L", 0, 0, 0, 0x0002, 0, 0, 0, 0},
    {17, "D0R", "F0128 square D0R", 0, 0, 0, 0x0001, 0, 0, 0, 0},
    {18, "D0C", "F0128 square D0C", 0, 0, 0, 0x0021, 0, 0, 0, 1},
};
// clang-format on

bool accepted_square_kind(int32_t kind) { return (kind >= 0 && kind <= 6) || (kind >= 16 && kind <= 19); }

// The squares from D2L to D1C in visit order: those a ceiling pit is
// drawn on for stairs.
bool d2l_to_d1c(int32_t square) { return square >= TK1_V1_SQ_D2L && square <= TK1_V1_SQ_D1C; }

// D3L2, D3R2, D1L and D1R are left out, so an alcove flag on their walls adds no things step.
bool alcove_square(int32_t square) {
    switch (square) {
    case TK1_V1_SQ_D3L: case TK1_V1_SQ_D3R: case TK1_V1_SQ_D3C: case TK1_V1_SQ_D2L:
    case TK1_V1_SQ_D2R: case TK1_V1_SQ_D2C: case TK1_V1_SQ_D1C:
        return true;
    default:
        return false;
    }
}

// Zeroes the count and the hash along with the steps, so a cleared schedule is also an empty one.
void clear(Tk1V1PerSquareSchedule *s) { std::memset(s, 0, sizeof *s); }

// One square's steps; false when the schedule overflowed.
bool build_square(Tk1V1PerSquareSchedule *s, const Tk1V1ScheduleClass &row, const Tk1V1ScheduleSquareInput &in,
                  bool *bad) {
    const int32_t sq = row.view_square;
    // False means that append found the schedule full; the rest of the square's steps are then
    // dropped.
    auto add = [&](int32_t kind, int32_t order = 0) {
        return tk1_v1_per_square_schedule_append(s, sq, kind, order) == 1;
    };
    // The order for doors and stairs seen from the side, where 0 in the row means that the full
    // order serves. D2L has 0x0342, cells 1, 3, 2 read from the lowest nibble, while D2C falls
    // back to 0x3421, cells 0, 1, 3, 2.
    const int32_t side_order = row.alternate_order ? row.alternate_order : row.full_order;
    // The D4 squares get this one step whatever their kind, so a wall or door there adds none of
    // its own.
    if (row.far_things) return add(TK1_V1_STEP_FAR_THINGS, row.full_order);
    // D2L2 and D2R2 show just a wall or a field. Other kinds succeed without a step, and the span
    // lookup then returns 0 for the square.
    if (row.outer_near) {
        if (in.square_kind == 0) return add(TK1_V1_STEP_WALL);
        if (in.square_kind == 5) return add(TK1_V1_STEP_FIELD);
        return true;
    }
    const bool d0c = sq == TK1_V1_SQ_D0C;
    switch (in.square_kind) {
    case 0:
        if (!add(TK1_V1_STEP_WALL)) return false;
        for (int32_t i = 0; i < row.wall_ornament_steps; ++i)
            if (!add(TK1_V1_STEP_WALL_ORNAMENT)) return false;
        // An alcove is a wall that still shows things. Order 0 marks it, which is why
        // step_shape_ok lets a things step carry 0.
        if (in.alcove && alcove_square(sq)) {
            if ((sq == TK1_V1_SQ_D2L || sq == TK1_V1_SQ_D2R) && !add(TK1_V1_STEP_CEILING_PIT)) return false;
            return add(TK1_V1_STEP_THINGS, 0x0000);
        }
        return true;
    case 2: {
        const bool far_square = sq >= TK1_V1_SQ_D3L2 && sq <= TK1_V1_SQ_D3C;
        // On the D3 squares a nonzero aspect leaves out the floor pit; nearer squares get it
        // whatever the aspect.
        if (!(far_square && in.aspect) && !add(TK1_V1_STEP_FLOOR_PIT)) return false;
        if (!d0c && !add(TK1_V1_STEP_FLOOR_ORNAMENT)) return false;
        // Relies on square numbers rising in visit order. Unlike d2l_to_d1c, this test also takes
        // in the three D0 squares.
        if (sq >= TK1_V1_SQ_D2L && !add(TK1_V1_STEP_CEILING_PIT)) return false;
        return add(TK1_V1_STEP_THINGS, row.full_order);
    }
    case 5:
        if (!d0c && !add(TK1_V1_STEP_FLOOR_ORNAMENT)) return false;
        if (sq >= TK1_V1_SQ_D2L && !add(TK1_V1_STEP_CEILING_PIT)) return false;
        if (!add(TK1_V1_STEP_THINGS, row.full_order)) return false;
        // The field goes last so that it is drawn over the things of its square, an order Verify
        // insists on. The D0L and D0R rows allow no field and stop at the things.
        if ((in.aspect || in.field) && row.field) return add(TK1_V1_STEP_FIELD);
        return true;
    case TK1_V1_SQUARE_DOOR_SIDE:
        if (!add(d0c ? TK1_V1_STEP_DOOR_FRAME : TK1_V1_STEP_FLOOR_ORNAMENT)) return false;
        if (sq >= TK1_V1_SQ_D2L && !add(TK1_V1_STEP_CEILING_PIT)) return false;
        return add(TK1_V1_STEP_THINGS, side_order);
    case TK1_V1_SQUARE_DOOR_FRONT: {
        // A front door needs both pass orders, and the D0 rows have none. Setting bad makes the
        // build clear the schedule, which it does not do on overflow.
        if (!row.door_pass_one_order || !row.door_pass_two_order) {
            *bad = true;
            return false;
        }
        const bool button = sq == TK1_V1_SQ_D3R || sq == TK1_V1_SQ_D3C || sq == TK1_V1_SQ_D2C || sq == TK1_V1_SQ_D1C;
        // The things are split around the door: pass one is drawn before it, pass two over it. For
        // D2C, 0x0218 gives cells 0 and 1 and 0x0349 cells 3 and 2, the lowest nibble being the
        // pass mark; together they repeat the full order 0x3421. The && chain stops at the first
        // refused step.
        return add(TK1_V1_STEP_FLOOR_ORNAMENT) && add(TK1_V1_STEP_DOOR_THINGS_FIRST, row.door_pass_one_order) &&
               add(TK1_V1_STEP_DOOR_FRAME) && (!button || add(TK1_V1_STEP_DOOR_BUTTON)) &&
               add(TK1_V1_STEP_DOOR) && add(TK1_V1_STEP_DOOR_THINGS_SECOND, row.door_pass_two_order);
    }
    case TK1_V1_SQUARE_STAIRS_SIDE:
        // Seen from the side, stairs are the only step on D0L and D0R, while D0C gets no stairs
        // step.
        if (sq == TK1_V1_SQ_D0L || sq == TK1_V1_SQ_D0R) return add(TK1_V1_STEP_STAIRS);
        if (d0c) return add(TK1_V1_STEP_CEILING_PIT) && add(TK1_V1_STEP_THINGS, side_order);
        return add(TK1_V1_STEP_STAIRS) && add(TK1_V1_STEP_FLOOR_ORNAMENT) &&
               (!d2l_to_d1c(sq) || add(TK1_V1_STEP_CEILING_PIT)) && add(TK1_V1_STEP_THINGS, side_order);
    case TK1_V1_SQUARE_STAIRS_FRONT:
        if (!add(TK1_V1_STEP_STAIRS)) return false;
        if (d0c) return add(TK1_V1_STEP_CEILING_PIT) && add(TK1_V1_STEP_THINGS, row.full_order);
        return add(TK1_V1_STEP_FLOOR_ORNAMENT) && (!d2l_to_d1c(sq) || add(TK1_V1_STEP_CEILING_PIT)) &&
               add(TK1_V1_STEP_THINGS, row.full_order);
    default: {  // corridor and the element kinds 3, 4 and 6 seen as plain floor
        const bool d0_side = sq == TK1_V1_SQ_D0L || sq == TK1_V1_SQ_D0R;
        // On D0L and D0R a corridor gets the ceiling step, but kinds 3, 4 and 6 do not.
        const bool ceiling = d2l_to_d1c(sq) || d0c || (d0_side && in.square_kind == 1);
        if (!d0c && !add(TK1_V1_STEP_FLOOR_ORNAMENT)) return false;
        if (ceiling && !add(TK1_V1_STEP_CEILING_PIT)) return false;
        return add(TK1_V1_STEP_THINGS, row.full_order);
    }
    }
}

// Packs the three flags into one number, so a single comparison demands the right flag and forbids
// the other two: a door step must have exactly 2. Append derives the same flags from the kind, so
// its steps agree with this test.
bool step_shape_ok(const Tk1V1ScheduleStep &st) {
    if (st.view_square < 0 || st.view_square >= TK1_V1_SCHEDULE_SQUARES) return false;
    const bool order = st.cell_order != 0;
    const int32_t flags = (st.door_pass_one ? 1 : 0) | (st.door ? 2 : 0) | (st.field ? 4 : 0);
    switch (st.kind) {
    case TK1_V1_STEP_FAR_THINGS:
    case TK1_V1_STEP_DOOR_THINGS_SECOND:
        return order && flags == 0;
    case TK1_V1_STEP_DOOR_THINGS_FIRST:
        return order && flags == 1;
    case TK1_V1_STEP_DOOR:
        return !order && flags == 2;
    case TK1_V1_STEP_THINGS:
        return flags == 0;
    case TK1_V1_STEP_FIELD:
        return !order && flags == 4;
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 11:
        return !order && flags == 0;
    default:
        return false;
    }
}

bool things_kind(int32_t kind) {
    return kind == TK1_V1_STEP_FAR_THINGS || kind == TK1_V1_STEP_DOOR_THINGS_FIRST ||
           kind == TK1_V1_STEP_DOOR_THINGS_SECOND || kind == TK1_V1_STEP_THINGS;
}

}  // namespace

void TK1_V1_F0128_PerSquareSchedulerInitPc34Compat(Tk1V1PerSquareSchedule *) {}

int32_t TK1_V1_F0128_PerSquareSchedulerClassCountPc34Compat() { return TK1_V1_SCHEDULE_SQUARES; }

const Tk1V1ScheduleClass *TK1_V1_F0128_PerSquareSchedulerClassAtPc34Compat(int32_t index) {
    if (index < 0 || index >= TK1_V1_SCHEDULE_SQUARES) return nullptr;
    return &kClasses[index];
}

// Works because row i of kClasses has view_square i; the build indexes the table the same way, so
// the rows must stay in that order.
const Tk1V1ScheduleClass *TK1_V1_F0128_PerSquareSchedulerClassForSquarePc34Compat(int32_t view_square) {
    return TK1_V1_F0128_PerSquareSchedulerClassAtPc34Compat(view_square);
}

// Square, kind and order are stored unchecked, and the hash is not updated; Verify finds a bad
// shape later. The count must be set before the first call, since it decides where the step goes.
int tk1_v1_per_square_schedule_append(Tk1V1PerSquareSchedule *schedule, int32_t view_square, int32_t kind,
                                      int32_t cell_order) {
    if (!schedule || schedule->count < 0 || schedule->count >= TK1_V1_SCHEDULE_CAPACITY) return 0;
    Tk1V1ScheduleStep &st = schedule->steps[schedule->count++];
    st = Tk1V1ScheduleStep{view_square, kind, cell_order, kind == TK1_V1_STEP_DOOR_THINGS_FIRST ? 1 : 0,
                           kind == TK1_V1_STEP_DOOR ? 1 : 0, kind == TK1_V1_STEP_FIELD ? 1 : 0};
    return 1;
}

// Needs one input for each of the 19 squares, indexed by view square. Null inputs, an unknown kind
// or a front door without pass orders leave the schedule cleared. Running out of room leaves the
// steps added so far, with the hash still 0. The result is 0 in all these cases.
int TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(const Tk1V1ScheduleSquareInput *inputs,
                                                   Tk1V1PerSquareSchedule *schedule) {
    if (!schedule) return 0;
    clear(schedule);
    if (!inputs) return 0;
    for (int32_t sq = 0; sq < TK1_V1_SCHEDULE_SQUARES; ++sq) {
        if (!accepted_square_kind(inputs[sq].square_kind)) {
            clear(schedule);
            return 0;
        }
        bool bad = false;
        if (!build_square(schedule, kClasses[sq], inputs[sq], &bad)) {
            if (bad) clear(schedule);
            return 0;
        }
    }
    // Square, kind and the low 16 bits of the order go in, step by step, so the sequence matters
    // as well as the content. The flags are left out because they follow from the kind.
    uint32_t h = kFnvBasis;
    for (int32_t i = 0; i < schedule->count; ++i) {
        const Tk1V1ScheduleStep &st = schedule->steps[i];
        h = gk_fnv1a32_word(h, (uint32_t)st.view_square);
        h = gk_fnv1a32_word(h, (uint32_t)st.kind);
        h = gk_fnv1a32_word(h, (uint32_t)st.cell_order & 0xFFFFu);
    }
    schedule->hash = h;
    return 1;
}

// Accepts an empty schedule and does not compare the hash. The first loop checks shapes and square
// order, the second the rules between steps of one square.
int TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(const Tk1V1PerSquareSchedule *schedule) {
    if (!schedule) return 0;
    const int32_t n = schedule->count;
    if (n < 0 || n > TK1_V1_SCHEDULE_CAPACITY) return 0;
    const Tk1V1ScheduleStep *st = schedule->steps;
    for (int32_t i = 0; i < n; ++i) {
        if (!step_shape_ok(st[i])) return 0;
        // Squares may repeat but not go back, so the steps of one square sit next to each other.
        // The searches below stop at the first other square and depend on that.
        if (i > 0 && st[i].view_square < st[i - 1].view_square) return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t sq = st[i].view_square;
        // After a first pass at i, a door must follow at some j and a second pass at some k beyond
        // it, all in one square. A frame or button may lie between.
        if (st[i].kind == TK1_V1_STEP_DOOR_THINGS_FIRST) {
            int32_t j = i + 1;
            while (j < n && st[j].view_square == sq && st[j].kind != TK1_V1_STEP_DOOR) ++j;
            if (j >= n || st[j].view_square != sq || !st[j].door) return 0;
            int32_t k = j + 1;
            while (k < n && st[k].view_square == sq && st[k].kind != TK1_V1_STEP_DOOR_THINGS_SECOND) ++k;
            if (k >= n || st[k].view_square != sq || st[k].door_pass_one) return 0;
        } else if (st[i].kind == TK1_V1_STEP_FIELD) {
            // A things step after the field would be drawn over it.
            for (int32_t j = i + 1; j < n && st[j].view_square == sq; ++j)
                if (things_kind(st[j].kind)) return 0;
        }
    }
    return 1;
}

// The outputs are zeroed before the checks, so a failure, or a square without steps, leaves 0 and
// 0. If a square fills steps 5 to 8, first is 5 and the count 4. Just the first run is counted, so
// the steps must be grouped by square as Verify demands.
int TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                        int32_t view_square, int32_t *out_first,
                                                        int32_t *out_count) {
    if (out_first) *out_first = 0;
    if (out_count) *out_count = 0;
    if (!schedule || view_square < 0 || view_square >= TK1_V1_SCHEDULE_SQUARES) return 0;
    const int32_t n = schedule->count;
    if (n < 1 || n > TK1_V1_SCHEDULE_CAPACITY) return 0;
    int32_t first = 0;
    while (first < n && schedule->steps[first].view_square != view_square) ++first;
    if (first >= n) return 0;
    int32_t end = first;
    while (end < n && schedule->steps[end].view_square == view_square) ++end;
    if (out_first) *out_first = first;
    if (out_count) *out_count = end - first;
    return 1;
}

// The mismatch is -1 for equal lists, 0 for bad arguments and otherwise the first differing index.
// When the lengths differ no steps are compared: 38 observed against 40 scheduled gives 38. The
// flags are not compared.
int TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                             const Tk1V1ScheduleStep *observed,
                                                             int32_t observed_count, int32_t *out_mismatch) {
    int32_t scratch = 0;
    int32_t *mismatch = out_mismatch ? out_mismatch : &scratch;
    *mismatch = -1;
    if (!schedule || !observed || observed_count < 0 || schedule->count < 0 ||
        schedule->count > TK1_V1_SCHEDULE_CAPACITY) {
        *mismatch = 0;
        return 0;
    }
    if (observed_count != schedule->count) {
        *mismatch = observed_count < schedule->count ? observed_count : schedule->count;
        return 0;
    }
    for (int32_t i = 0; i < observed_count; ++i) {
        const Tk1V1ScheduleStep &a = schedule->steps[i];
        const Tk1V1ScheduleStep &b = observed[i];
        if (a.view_square != b.view_square || a.kind != b.kind || a.cell_order != b.cell_order) {
            *mismatch = i;
            return 0;
        }
    }
    return 1;
}

// The status is -1 on success, or the index of the step that preflight refused; 0 also stands for
// a missing argument or a failed Verify. user is passed on to both callbacks unchanged.
int TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(const Tk1V1PerSquareSchedule *schedule,
                                                      Tk1V1SchedulePreflightFn preflight,
                                                      Tk1V1ScheduleExecuteFn execute, void *user,
                                                      int32_t *out_status) {
    int32_t scratch = 0;
    int32_t *status = out_status ? out_status : &scratch;
    *status = -1;
    if (!schedule || !preflight || !execute || !TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(schedule)) {
        *status = 0;
        return 0;
    }
    // The count is read once, after the verify: a callback that grows the
    // schedule must not make the loops run steps that were never checked.
    const int32_t n = schedule->count;
    // Goes through the whole list before the next loop starts, so a refusal at the last step still
    // means that nothing was executed.
    for (int32_t i = 0; i < n; ++i)
        if (!preflight(user, &schedule->steps[i])) {
            *status = i;
            return 0;
        }
    for (int32_t i = 0; i < n; ++i) execute(user, &schedule->steps[i]);
    return 1;
}

const char *TK1_V1_F0128_PerSquareSchedulerSourceContractPc34Compat() {
    return "F0128 visit order D4L D4R D4C D3L2 D3R2 D3L D3R D3C D2L2 D2R2 D2L D2R D2C D1L D1R D1C D0L D0R D0C; "
           "things F0115, stairs and pits F0104, wall ornaments F0107, floor ornaments F0108, door buttons F0110, doors F0111, ceiling pits F0112, fields F0113; "
           "cell orders: nibbles of cell + 1 from the lowest, 0 ends, bit 3 of the lowest a door pass; "
           "0x0000 the alcove";
}

// Zone 17 is the number that tk1_v1_leader_hand_object_name_zone_id_pc34 returns. Without a
// request or a fill callback the call does nothing.
void TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(const Tk1V1FillZoneRequest *request) {
    if (!request || !request->fill_zone) return;
    request->fill_zone(request->user, 17, 0);
}

/*
 * Decides whether a frame may be presented, from a receipt and the host's record of the same
 * frame. The receipt is first checked for completeness by itself, then the record is compared with
 * it, and the first failed check returns 0. One shape table drives both steps, so a group is
 * compared by the same values it was required to carry. Nothing is stored between calls.
 */
#include "shared/video/tk2_frame_gate_m11.h"

namespace {

struct GroupShape {
    bool count;
    // The group repeats identity[1], and the copy has to agree on both sides.
    bool i2_copy;
};

// G1-G10: which values each group carries besides its id and ready flag.
constexpr GroupShape kGroupShapes[M11_TK2_FRAME_GROUP_COUNT] = {
    {true, false}, {true, true},   {true, false},  {true, false},  {true, true},
    {true, false}, {false, false}, {false, false}, {false, false}, {false, false},
};

// Meant for groups that are present. The count is tested only where the shape has one, so a group
// without it passes with count 0.
bool group_complete(const M11Tk2FrameGroup &g, const GroupShape &shape) {
    return g.id != 0 && (!shape.count || g.count > 0) && g.ready != 0;
}

// Groups absent on both sides match whatever their other fields hold. The ready flag of mine is
// not tested here, because group_complete has already required it.
bool group_matches(const M11Tk2FrameGroup &mine, const M11Tk2FrameGroup &theirs,
                   const GroupShape &shape, int32_t i2) {
    if (mine.present != theirs.present) return false;
    if (!mine.present) return true;
    if (theirs.id == 0 || theirs.id != mine.id || theirs.ready == 0) return false;
    if (shape.count && (theirs.count <= 0 || theirs.count != mine.count)) return false;
    if (shape.i2_copy && (mine.i2_copy != i2 || theirs.i2_copy != i2)) return false;
    return true;
}

}  // namespace

int tk2_m11_wall_material_plan_matches(const M11Tk2RuntimeFrameReceipt *receipt,
                                       const M11Tk2HostFrameRecord *record) {
    if (!receipt || !record) return 0;
    const int32_t a = receipt->summary.wall_material;
    const int32_t n = receipt->summary.wall_material_count;
    const int32_t c = record->frame.wall_material;
    const int32_t m = record->frame.wall_material_count;
    if (a == 0 && n == 0 && receipt->summary.identity[0] < 0) return (c == 0 && m == 0) ? 1 : 0;
    // A record with both values at 0 leaves the decision to the receipt's own values; once either
    // is set, both must be equal. A receipt with material 7 and count 3 matches 7/3 and 0/0, but
    // not 7/0.
    if (c != 0 || m != 0) return (a != 0 && n > 0 && a == c && n == m) ? 1 : 0;
    return (a != 0 && n > 0) ? 1 : 0;
}

int M11_Tk2RuntimeFrameReceipt_ShouldPresent(const M11Tk2RuntimeFrameReceipt *receipt,
                                             const M11Tk2HostFrameRecord *record) {
    if (!receipt) return 0;
    const M11Tk2FrameSummary &s = receipt->summary;
    // The receipt alone: a complete summary of a fully original frame.
    if (!s.frame_drawn) return 0;
    // Zero means unset, while negative values pass. A negative identity[0] also lifts the wall
    // material requirement below.
    for (int32_t v : s.identity) {
        if (v == 0) return 0;
    }
    if (s.identity[0] >= 0 && (s.wall_material == 0 || s.wall_material_count <= 0)) return 0;
    for (int g = 0; g < M11_TK2_FRAME_GROUP_COUNT; ++g) {
        if (s.groups[g].present && !group_complete(s.groups[g], kGroupShapes[g])) return 0;
    }
    if (s.required_value == 0) return 0;
    if (s.g11.present && (s.g11.value == 0 || s.g11.ready == 0)) return 0;
    if (s.g12.present && (s.g12.ready == 0 || s.g12.value1 == 0)) return 0;
    if (receipt->floor_ceiling_from_graphics < 2 || receipt->floor_ceiling_fallbacks != 0 ||
        receipt->ownership_conflict != 0) {
        return 0;
    }
    // The record: accepted, drawn and presented, and the same in every part.
    if (!record || !receipt->real_assets || !record->accepted || !record->drawn ||
        !record->presented_for_host) {
        return 0;
    }
    const M11Tk2FrameSummary &r = record->frame;
    for (int i = 0; i < M11_TK2_FRAME_IDENTITY_COUNT; ++i) {
        if (s.identity[i] != r.identity[i]) return 0;
    }
    if (!tk2_m11_wall_material_plan_matches(receipt, record)) return 0;
    for (int g = 0; g < M11_TK2_FRAME_GROUP_COUNT; ++g) {
        // The identities were found equal above, so the receipt's identity[1] serves as the
        // reference for both sides.
        if (!group_matches(s.groups[g], r.groups[g], kGroupShapes[g], s.identity[1])) return 0;
    }
    if (s.required_value != r.required_value) return 0;
    if (s.g11.present != r.g11.present) return 0;
    if (s.g11.present && (r.g11.ready == 0 || r.g11.value != s.g11.value)) return 0;
    if (s.g12.present != r.g12.present) return 0;
    if (!s.g12.present) return 1;
    // value2 only has to agree, so 0 on both sides passes, whereas value1 was already required to
    // be nonzero.
    return (r.g12.ready != 0 && r.g12.value1 == s.g12.value1 && r.g12.value2 == s.g12.value2) ? 1
                                                                                              : 0;
}

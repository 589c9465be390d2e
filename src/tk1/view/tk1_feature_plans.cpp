/*
 * Works out which graphic pieces the dungeon view needs for doors, pits, stairs, ornaments and
 * fields, and where each goes on screen; it draws nothing itself. Callers look up a plan by index
 * or by depth and lateral offset, then refine it with the square's state bits, the door state or
 * an ornament number. The receipt functions at the end match the planned pieces against loaded
 * graphics by size and hash. Fixed tables drive nearly everything, and the one piece of changing
 * state is the current map's alcove list, which must be wired before its queries can answer yes.
 */
#include "tk1/view/tk1_feature_plans.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

using Piece = Tk1V1BlitPiece;
// Marks an unused slot. The centre door receipts recognise it by its width of 0, so a real frame
// piece must have a width.
constexpr Piece kNone{0, 0, 0, 0, 0, 0, 0};

// Rows run from near to far and are indexed directly by depth index, so their order matters. The
// count after the frame pieces is the number of real ones: the farthest door has two and an empty
// slot.
const Tk1V1CenterDoorPlan s_centerDoorPlans[3] = {
    {0, 1, 0, {{91, 0, 0, 61, 12, 102, 4}, {87, 0, 0, 44, 13, 25, 94}, {87, 0, 0, 155, 13, 25, 94}}, 3,
     {248, 0, 0, 64, 16, 96, 86}},
    {1, 2, 0, {{92, 0, 0, 77, 21, 70, 3}, {88, 0, 0, 65, 21, 18, 65}, {88, 0, 0, 141, 21, 18, 65}}, 3,
     {247, 0, 0, 80, 24, 64, 59}},
    {2, 3, 0, {{89, 0, 0, 82, 27, 10, 42}, {89, 0, 0, 132, 27, 10, 42}, kNone}, 2,
     {246, 0, 0, 90, 30, 44, 38}},
};

// Rows run from far to near, and there is no row for lateral 0 because centre doors have their own
// table. Lateral 2 and -2 exist at depth 3 only, without frame pieces.
const Tk1V1SideDoorPlan s_sideDoorPlans[8] = {
    {3, -2, 2, {246, 35, 0, 0, 28, 9, 38}, {kNone, kNone}, 0},
    {3, 2, 2, {246, 0, 0, 210, 28, 14, 38}, {kNone, kNone}, 0},
    {3, -1, 2, {246, 1, 0, 30, 29, 43, 38}, {{90, 0, 0, 16, 27, 16, 43}, {90, 0, 0, 73, 27, 16, 43}}, 2},
    {3, 1, 2, {246, 0, 0, 151, 29, 43, 38}, {{90, 0, 0, 147, 27, 16, 43}, {90, 0, 0, 192, 26, 16, 43}}, 2},
    {2, -1, 1, {247, 4, 0, 0, 24, 60, 59}, {{92, 0, 0, 6, 22, 70, 3}, kNone}, 1},
    {2, 1, 1, {247, 0, 0, 164, 23, 60, 59}, {{92, 0, 0, 160, 22, 64, 3}, kNone}, 1},
    {1, -1, 0, {248, 64, 0, 0, 18, 32, 86}, {{91, 0, 0, 0, 14, 102, 4}, kNone}, 1},
    {1, 1, 0, {248, 0, 0, 192, 18, 32, 86}, {{91, 0, 0, 122, 14, 102, 4}, kNone}, 1},
};

// By depth index (D1, D2, D3) and door state 0-3.
const int32_t kDoorOpenSrcY[3][4] = {{0, 65, 43, 21}, {0, 44, 29, 14}, {0, 27, 17, 7}};
// Source row plus height is constant over states 1 to 3: 88, 61 and 38 by depth. A higher state
// thus starts higher in the picture and shows more of it, down to the same last row. Column 0 is
// never read, as state 0 returns early.
const int32_t kDoorOpenHeight[3][4] = {{0, 23, 45, 67}, {0, 17, 32, 47}, {0, 11, 21, 31}};

// The five rows at depth 3 have no invisible picture, so a pit flagged invisible there still uses
// the ordinary one.
const Tk1V1FloorPitPlan s_floorPitPlans[14] = {
    {3, -2, {49, 0, 0, 0, 66, 22, 10}, kNone, 0},
    {3, 2, {49, 0, 0, 202, 66, 22, 10}, kNone, 0},
    {3, -1, {50, 0, 0, 4, 65, 78, 8}, kNone, 0},
    {3, 0, {51, 0, 0, 79, 65, 64, 8}, kNone, 0},
    {3, 1, {50, 0, 0, 142, 65, 78, 8}, kNone, 0},
    {2, -1, {52, 1, 0, 0, 76, 71, 13}, {58, 1, 0, 0, 76, 71, 12}, 1},
    {2, 0, {53, 0, 0, 66, 77, 92, 12}, {59, 0, 0, 66, 77, 92, 12}, 1},
    {2, 1, {52, 0, 0, 153, 76, 71, 13}, {58, 0, 0, 153, 76, 71, 12}, 1},
    {1, -1, {54, 3, 0, 0, 94, 54, 24}, {60, 3, 0, 0, 94, 49, 24}, 1},
    {1, 0, {55, 0, 0, 43, 94, 139, 24}, {61, 0, 0, 41, 94, 144, 24}, 1},
    {1, 1, {54, 0, 0, 169, 94, 55, 24}, {60, 0, 0, 174, 94, 50, 24}, 1},
    {0, -1, {56, 4, 0, 0, 126, 20, 10}, {62, 4, 0, 0, 126, 14, 10}, 1},
    {0, 0, {57, 0, 0, 27, 127, 170, 9}, {63, 0, 0, 25, 127, 174, 9}, 1},
    {0, 1, {56, 0, 0, 200, 126, 24, 10}, {62, 0, 0, 206, 126, 18, 10}, 1},
};

// Squares at lateral -1 and 1 in depths 0 to 2 appear twice, once per orientation, with the two
// flags swapped. The order of these rows matters to the lookup that ignores orientation. Depth 0,
// lateral 0 has no row.
const Tk1V1StairsPlan s_stairsPlans[19] = {
    {3, -2, 1, 0, {108, 0, 0, 0, 25, 63, 45}, {115, 0, 0, 0, 25, 75, 41}},
    {3, 2, 1, 0, {108, 0, 0, 161, 25, 63, 45}, {115, 0, 0, 149, 25, 75, 41}},
    {3, -1, 1, 0, {108, 0, 0, 14, 26, 63, 45}, {115, 0, 0, 13, 28, 75, 41}},
    {3, 0, 1, 0, {109, 0, 0, 78, 25, 68, 46}, {116, 0, 0, 75, 25, 74, 49}},
    {3, 1, 1, 0, {108, 0, 0, 147, 26, 63, 45}, {115, 0, 0, 133, 28, 75, 41}},
    {2, -1, 1, 0, {110, 1, 0, 0, 24, 59, 62}, {117, 0, 0, 0, 20, 61, 62}},
    {2, 0, 1, 0, {111, 0, 0, 62, 20, 100, 63}, {118, 0, 0, 63, 24, 98, 61}},
    {2, 1, 1, 0, {110, 0, 0, 165, 20, 59, 62}, {117, 0, 0, 164, 24, 60, 62}},
    {1, -1, 1, 0, {112, 0, 0, 0, 9, 32, 100}, {119, 0, 0, 0, 17, 32, 91}},
    {1, 0, 1, 0, {113, 0, 0, 32, 9, 160, 100}, {120, 0, 0, 35, 17, 152, 92}},
    {1, 1, 1, 0, {112, 0, 0, 192, 9, 32, 100}, {119, 0, 0, 192, 18, 32, 91}},
    {0, -1, 1, 0, {114, 0, 0, 0, 58, 30, 44}, {121, 0, 0, 0, 76, 30, 60}},
    {0, 1, 1, 0, {114, 0, 0, 194, 58, 30, 44}, {121, 0, 0, 194, 76, 30, 60}},
    {2, -1, 0, 1, {122, 0, 0, 60, 55, 8, 5}, {122, 0, 0, 60, 55, 8, 5}},
    {2, 1, 0, 1, {122, 0, 0, 156, 56, 8, 5}, {122, 0, 0, 156, 56, 8, 5}},
    {1, -1, 0, 1, {123, 0, 0, 32, 58, 20, 43}, {124, 0, 0, 32, 62, 20, 39}},
    {1, 1, 0, 1, {123, 0, 0, 172, 57, 20, 43}, {124, 0, 0, 172, 62, 20, 39}},
    {0, -1, 0, 1, {125, 0, 0, 0, 73, 16, 13}, {125, 0, 0, 0, 73, 16, 13}},
    {0, 1, 0, 1, {125, 0, 0, 208, 73, 16, 13}, {125, 0, 0, 208, 73, 16, 13}},
};

// Slot indexes the coordinate tables and view picks one of an ornament's six pictures. Squares
// left and right of the centre at one depth share a view, so nine slots need six pictures.
struct FloorSlot {
    int32_t depth, lateral, slot, view;
};
const FloorSlot s_floorSlots[9] = {
    {3, -1, 0, 0}, {3, 0, 1, 1}, {3, 1, 2, 0}, {2, -1, 3, 2}, {2, 0, 4, 3},
    {2, 1, 5, 2},  {1, -1, 6, 4}, {1, 0, 7, 5}, {1, 1, 8, 4},
};

// The mask byte ends each row. Its low seven bits number the mask and bit 7 mirrors it, so 1 on
// the left pairs with 129 on the right. The centre squares carry 255, meaning no mask.
const Tk1V1FieldPlan s_fieldRenderPlans[16] = {
    {3, -2, 0, 25, 36, 49, 63, 10, 0},      {3, 2, 188, 25, 36, 49, 63, 10, 128},
    {3, -1, 7, 25, 83, 49, 63, 10, 1},      {3, 0, 77, 25, 70, 49, 63, 138, 255},
    {3, 1, 134, 25, 83, 49, 63, 10, 129},   {2, -2, 0, 24, 8, 52, 63, 10, 2},
    {2, 2, 216, 24, 8, 52, 63, 10, 130},    {2, -1, 0, 19, 78, 74, 63, 10, 3},
    {2, 0, 59, 19, 106, 74, 60, 138, 255},  {2, 1, 146, 19, 78, 74, 63, 10, 131},
    {1, -1, 0, 9, 60, 111, 63, 10, 4},      {1, 0, 32, 9, 160, 111, 61, 138, 255},
    {1, 1, 164, 9, 60, 111, 63, 10, 132},   {0, -1, 0, 0, 33, 136, 63, 10, 5},
    {0, 0, 0, 0, 224, 136, 59, 138, 255},   {0, 1, 191, 0, 33, 136, 63, 10, 133},
};

// The view number is the row index. Views 13 and 14, the outermost squares at depth 3, come last
// although they are drawn first.
const Tk1V1WallOrnamentViewSpec s_wallOrnamentViewSpecs[15] = {
    {3, -1, 0, 0},  {3, 1, 1, 0},  {3, -1, 2, 0}, {3, 0, 3, 0},  {3, 1, 4, 0},
    {2, -1, 5, 0},  {2, 1, 6, 0},  {2, -1, 7, 0}, {2, 0, 8, 0},  {2, 1, 9, 0},
    {1, -1, 10, 0}, {1, 1, 11, 0}, {1, 0, 12, 0}, {3, -2, 13, 0}, {3, 2, 14, 0},
};
// Lists each view once, from the farthest squares to the wall straight ahead, view 12, so that
// nearer ornaments are painted over farther ones.
const int32_t s_wallOrnamentDrawOrderPc34[15] = {13, 14, 0, 2, 1, 4, 3, 5, 7, 6, 9, 8, 10, 11, 12};
// Chooses between the two graphics an ornament owns. View 12 takes the second one, view 10 the
// first.
const int32_t s_wallOrnamentNativeOffsetPc34[15] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0};

// By coordinate set 0-7 and side (D3L2, D3R2): layout kind, x, y.
const int32_t s_outerD3LayoutAnchorsPc34[8][2][3] = {
    {{0, 31, 42}, {0, 192, 43}}, {{0, 22, 48}, {0, 202, 50}}, {{7, 30, 67}, {7, 191, 66}},
    {{0, 22, 51}, {0, 202, 51}}, {{0, 22, 42}, {0, 202, 43}}, {{0, 24, 45}, {0, 202, 44}},
    {{7, 19, 75}, {7, 206, 75}}, {{5, 18, 41}, {5, 205, 38}},
};

const uint8_t kWallOrnamentRemapD3[16] = {0, 0, 12, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 1, 0, 2};
const uint8_t kWallOrnamentRemapD2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};
// Equal to the depth 2 wall remap, yet copied separately into the mirror plan, so changing one
// leaves the other alone.
const uint8_t kMirrorPortraitRemap[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};

// Covers ornaments 0 to 11; the lookup gives set 1 to higher numbers instead of reading past the
// end.
const int32_t s_doorOrnamentCoordSetByGlobal[12] = {0, 1, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1};

constexpr int32_t kMirrorOrnament = 43;

// Positions in the map's own ornament list, parallel to the global numbers below. Both are filled
// from the front, and -1 marks a free slot.
int32_t s_f0174AlcoveOrnamentIndices[3] = {-1, -1, -1};
int32_t s_f0174AlcoveOrnamentGlobals[3] = {-1, -1, -1};
int32_t s_f0174MapIndex = -1;
// Tells a map that was wired but has no alcoves from one that was never wired.
int32_t s_f0174Wired = 0;

// The door panel boxes of the view: one table of ten 8-byte entries per
// door square, by depth (1-3) and side (-1, 0, 1).
const uint8_t *door_box_table(int32_t depth, int32_t side) {
    // The key is unique only while side stays within -1 to 1. Depth 1 with side 2 would give 5,
    // the key of depth 2 with side -1, so a lateral offset must go through side_of first.
    switch (depth * 3 + side) {
    case 3 - 1: return tk1_v1_g0185_table_pc34();
    case 3: return tk1_v1_g0186_table_pc34();
    case 3 + 1: return tk1_v1_g0187_table_pc34();
    case 6 - 1: return tk1_v1_g0182_table_pc34();
    case 6: return tk1_v1_g0183_table_pc34();
    case 6 + 1: return tk1_v1_g0184_table_pc34();
    case 9 - 1: return tk1_v1_g0179_table_pc34();
    case 9: return tk1_v1_g0180_table_pc34();
    case 9 + 1: return tk1_v1_g0181_table_pc34();
    default: return nullptr;
    }
}

// An entry holds left, right, top and bottom in bytes 0 to 3 and the source origin in bytes 6 and
// 7. The edges are inclusive: left 64 and right 159 make a piece 96 wide.
bool piece_from_box(const uint8_t *table, int32_t entry, int32_t graphic, Piece *out) {
    if (!table || entry < 0 || entry > 9) return false;
    const uint8_t *e = table + entry * 8;
    bool all_zero = true;
    for (int i = 0; i < 8; ++i) all_zero = all_zero && e[i] == 0;
    // An all-zero entry means there is no box. It needs its own test, since its edges would
    // otherwise pass as a piece of one pixel.
    if (all_zero || e[1] < e[0] || e[3] < e[2]) return false;
    *out = Piece{graphic, e[6], e[7], e[0], e[2], e[1] - e[0] + 1, e[3] - e[2] + 1};
    return true;
}

// Reduces lateral -2 and 2 to -1 and 1, so both squares on a side share one box table. Lateral 0
// would count as right, but no side door plan has it.
int32_t side_of(int32_t lateral) { return lateral < 0 ? -1 : 1; }

bool is_alcove_global(int32_t global) {
    for (int32_t i = 0; i < tk1_v1_g0192_size_pc34(); ++i)
        if (tk1_v1_g0192_get_pc34(i) == global) return true;
    return false;
}

uint32_t fnv1a(const uint8_t *bytes, size_t n) { return gk_fnv1a32(bytes, n); }

// Door pictures are 4-bit planes of byte-rounded rows, so only the origin
// of a piece is checked against them; pit and stairs pictures must hold
// the whole piece.
bool find_material(const Tk1V1LoadedGraphic *items, int32_t count, const Piece &p, bool door,
                   uint32_t *hash) {
    // Several loaded items may carry the same graphic number. One that fails a test is passed over
    // and the search goes on, so a later usable copy still counts.
    if (!items) return false;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1LoadedGraphic &it = items[i];
        if (!it.present || it.graphic != p.graphic || !it.pixels || it.width <= 0 || it.height <= 0)
            continue;
        if (door) {
            if (it.width <= p.src_x || it.height <= p.src_y) continue;
            if (it.byte_count < (size_t)it.height * (size_t)((it.width + 7) / 8)) continue;
        } else {
            if (it.width < p.src_x + p.width || it.height < p.src_y + p.height) continue;
            if (it.byte_count < (size_t)it.width * (size_t)it.height) continue;
        }
        const uint32_t h = fnv1a(it.pixels, it.byte_count);
        // The hash is computed afresh from the pixels, so an item whose bytes no longer match the
        // hash stored with it is not accepted.
        if (h != it.stored_hash) continue;
        *hash = h;
        return true;
    }
    return false;
}

int check_pieces(const Piece *pieces, int32_t count, bool door, bool palette,
                 const Tk1V1LoadedGraphic *items, int32_t item_count, Tk1V1PlanMaterialReceipt *out) {
    // An empty list never passes. After that, a single piece without material turns the whole
    // result to 0, but the loop goes on so that the receipt shows which hashes were found.
    bool all = count > 0;
    for (int32_t i = 0; i < count && i < 5; ++i) {
        // Pieces are recorded even when their material is missing. Their hash then keeps the value
        // the caller cleared it to.
        out->pieces[i] = pieces[i];
        uint32_t h = 0;
        if (find_material(items, item_count, pieces[i], door, &h)) out->hashes[i] = h;
        else all = false;
    }
    out->piece_count = count;
    if (palette) {
        // The identity palette: each of the 16 colours maps to itself. Pits and stairs ask for it,
        // doors do not.
        for (int i = 0; i < 16; ++i) out->palette[i] = (uint8_t)i;
        out->palette_hash = fnv1a(out->palette, 16);
    }
    out->result = all ? 1 : 0;
    return out->result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plan lookups.

int32_t tk1_v1_center_door_render_plan_count_pc34() { return 3; }

int tk1_v1_center_door_render_plan_at_pc34(int32_t index, Tk1V1CenterDoorPlan *out) {
    if (!out || index < 0 || index > 2) return 0;
    *out = s_centerDoorPlans[index];
    return 1;
}

// Searches the depth index stored in the row, whereas the lookup above takes a row number. The two
// agree as long as the table keeps its near to far order.
int tk1_v1_center_door_render_plan_for_depth_pc34(int32_t depth_index, Tk1V1CenterDoorPlan *out) {
    if (!out) return 0;
    for (const Tk1V1CenterDoorPlan &p : s_centerDoorPlans)
        if (p.depth_index == depth_index) {
            *out = p;
            return 1;
        }
    return 0;
}

int32_t tk1_v1_side_door_render_plan_count_pc34() { return 8; }

int tk1_v1_side_door_render_plan_at_pc34(int32_t index, Tk1V1SideDoorPlan *out) {
    if (!out || index < 0 || index > 7) return 0;
    *out = s_sideDoorPlans[index];
    return 1;
}

int tk1_v1_side_door_render_plan_for_rel_pc34(int32_t depth, int32_t lateral, Tk1V1SideDoorPlan *out) {
    if (!out) return 0;
    for (const Tk1V1SideDoorPlan &p : s_sideDoorPlans)
        if (p.depth == depth && p.lateral == lateral) {
            *out = p;
            return 1;
        }
    return 0;
}

int32_t tk1_v1_floor_pit_plan_count_pc34() { return 14; }

int tk1_v1_floor_pit_render_plan_at_pc34(int32_t index, Tk1V1FloorPitPlan *out) {
    if (!out || index < 0 || index > 13) return 0;
    *out = s_floorPitPlans[index];
    return 1;
}

int tk1_v1_floor_pit_render_plan_pc34(int32_t depth, int32_t lateral, Tk1V1FloorPitPlan *out) {
    if (!out) return 0;
    for (const Tk1V1FloorPitPlan &p : s_floorPitPlans)
        if (p.depth == depth && p.lateral == lateral) {
            *out = p;
            return 1;
        }
    return 0;
}

int32_t tk1_v1_stairs_render_plan_count_pc34() { return 19; }

int tk1_v1_stairs_render_plan_at_pc34(int32_t index, Tk1V1StairsPlan *out) {
    if (!out || index < 0 || index > 18) return 0;
    *out = s_stairsPlans[index];
    return 1;
}

int tk1_v1_stairs_render_plan_pc34(int32_t depth, int32_t lateral, Tk1V1StairsPlan *out) {
    if (!out) return 0;
    // Takes the first match without looking at orientation. Where a square has two rows this is
    // the front one, because those come earlier in the table.
    for (const Tk1V1StairsPlan &p : s_stairsPlans)
        if (p.depth == depth && p.lateral == lateral) {
            *out = p;
            return 1;
        }
    return 0;
}

int tk1_v1_stairs_render_plan_for_facing_pc34(int32_t depth, int32_t lateral, int32_t front,
                                              Tk1V1StairsPlan *out) {
    if (!out) return 0;
    // Any non-zero front asks for stairs seen from the front, zero for stairs seen from the side.
    // Depth 3 and the centre squares have no side row, so a side request there returns 0.
    for (const Tk1V1StairsPlan &p : s_stairsPlans)
        if (p.depth == depth && p.lateral == lateral && (front ? p.front : p.side)) {
            *out = p;
            return 1;
        }
    return 0;
}

int tk1_v1_stairs_render_plan_for_square_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                              int32_t facing_value, Tk1V1StairsPlan *out) {
    return tk1_v1_stairs_render_plan_for_facing_pc34(
        depth, lateral, tk1_v1_stairs_front_facing_pc34(square, facing_value), out);
}

int32_t tk1_v1_floor_ornament_plan_count_pc34() { return 9; }

int tk1_v1_floor_ornament_render_plan_at_pc34(int32_t slot, int32_t ornament,
                                              Tk1V1FloorOrnamentPlan *out) {
    if (!out || slot < 0 || slot > 8) return 0;
    // Only translates the slot to its square, so both entry points build the plan the same way.
    return tk1_v1_floor_ornament_render_plan_pc34(s_floorSlots[slot].depth, s_floorSlots[slot].lateral,
                                                  ornament, out);
}

int tk1_v1_floor_ornament_source_zone_pc34(int32_t depth, int32_t lateral, Tk1V1FloorOrnamentPlan *out) {
    if (!out) return 0;
    for (const FloorSlot &s : s_floorSlots) {
        if (s.depth != depth || s.lateral != lateral) continue;
        // The first table names the coordinate set of the slot, and the second holds left, right,
        // top and bottom for that set and slot, edges included.
        const int32_t set = tk1_v1_g0195_get_pc34(s.slot);
        const int32_t left = tk1_v1_g0206_get_pc34(set, s.slot, 0);
        const int32_t right = tk1_v1_g0206_get_pc34(set, s.slot, 1);
        const int32_t top = tk1_v1_g0206_get_pc34(set, s.slot, 2);
        const int32_t bottom = tk1_v1_g0206_get_pc34(set, s.slot, 3);
        // Negative or reversed edges are refused before sizes are derived from them, so a plan is
        // at least one pixel wide and high.
        if (left < 0 || right < left || top < 0 || bottom < top) return 0;
        *out = Tk1V1FloorOrnamentPlan{depth, lateral, s.view, lateral > 0 ? 1 : 0, 0, 0,
                                      left, top, right - left + 1, bottom - top + 1, -1, -1};
        return 1;
    }
    return 0;
}

int tk1_v1_floor_ornament_render_plan_pc34(int32_t depth, int32_t lateral, int32_t ornament,
                                           Tk1V1FloorOrnamentPlan *out) {
    if (!out) return 0;
    // Built in a local plan, so the caller's copy changes only when both the zone and the graphic
    // are known. The zone step leaves ornament and graphic at -1 until they are filled in below.
    Tk1V1FloorOrnamentPlan plan{};
    if (!tk1_v1_floor_ornament_source_zone_pc34(depth, lateral, &plan)) return 0;
    const int32_t graphic = tk1_v1_floor_ornament_graphic_index_pc34(ornament, plan.view);
    if (graphic < 0) return 0;
    plan.ornament = ornament;
    plan.graphic = graphic;
    *out = plan;
    return 1;
}

int32_t tk1_v1_field_render_plan_count_pc34() { return 16; }

int tk1_v1_field_render_plan_at_pc34(int32_t index, Tk1V1FieldPlan *out) {
    if (!out || index < 0 || index > 15) return 0;
    *out = s_fieldRenderPlans[index];
    return 1;
}

int tk1_v1_field_render_plan_for_relative_pc34(int32_t depth, int32_t lateral, Tk1V1FieldPlan *out) {
    if (!out) return 0;
    for (const Tk1V1FieldPlan &p : s_fieldRenderPlans)
        if (p.depth == depth && p.lateral == lateral) {
            *out = p;
            return 1;
        }
    return 0;
}

int32_t tk1_v1_wall_ornament_view_spec_count_pc34() { return 15; }

int tk1_v1_wall_ornament_view_spec_pc34(int32_t view, Tk1V1WallOrnamentViewSpec *out) {
    if (!out || view < 0 || view > 14) return 0;
    *out = s_wallOrnamentViewSpecs[view];
    return 1;
}

int32_t tk1_v1_wall_ornament_view_draw_order_at_pc34(int32_t step) {
    return step >= 0 && step < 15 ? s_wallOrnamentDrawOrderPc34[step] : -1;
}

int32_t tk1_v1_wall_ornament_view_to_view_wall_pc34(int32_t view) {
    if (view < 0 || view > 14) return -1;
    // The outer views come first in the other numbering: 13 and 14 become 0 and 1, and views 0 to
    // 12 become 2 to 14.
    return view >= 13 ? view - 13 : view + 2;
}

// ---------------------------------------------------------------------------
// Doors.

int32_t tk1_v1_center_door_panel_blits_for_cell_pc34(int32_t depth_index, int32_t state,
                                                     int32_t vertical, Tk1V1BlitPiece *pieces) {
    // Returns the number of pieces to draw. State 0 gives none and leaves the array untouched;
    // otherwise both slots are written, so the array must hold two pieces. States 1 to 3 show part
    // of the door, and other states use the whole panel.
    if (!pieces || depth_index < 0 || depth_index > 2 || state == 0) return 0;
    pieces[0] = kNone;
    pieces[1] = kNone;
    // A door that opens sideways is drawn as two halves from the box table. State 2 takes entries
    // 5 and 8. If either box is missing both are dropped, so half a door never appears.
    if (!vertical && state >= 1 && state <= 3) {
        const uint8_t *table = door_box_table(depth_index + 1, 0);
        const int32_t graphic = 248 - depth_index;
        if (!piece_from_box(table, state + 3, graphic, &pieces[0]) ||
            !piece_from_box(table, state + 6, graphic, &pieces[1])) {
            pieces[0] = kNone;
            pieces[1] = kNone;
            return 0;
        }
        return 2;
    }
    Piece p = s_centerDoorPlans[depth_index].panel;
    if (state >= 1 && state <= 3) {
        // A door that opens vertically keeps its place on screen while the source start and height
        // change. For the nearest door in state 2, that is 45 rows from source row 43.
        p.src_y = kDoorOpenSrcY[depth_index][state];
        p.height = kDoorOpenHeight[depth_index][state];
        // The nearest door's visible rows start one row higher in the original.
        if (depth_index == 0) p.dst_y -= 1;
    }
    pieces[0] = p;
    return 1;
}

int32_t tk1_v1_side_door_panel_blits_for_cell_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                                   int32_t vertical, Tk1V1BlitPiece *pieces) {
    if (!door || !pieces || state == 0) return 0;
    pieces[0] = kNone;
    pieces[1] = kNone;
    const uint8_t *table = door_box_table(door->depth, side_of(door->lateral));
    const int32_t graphic = door->panel.graphic;
    // Entry 0 is the whole panel, 1 to 3 are the vertical states, 4 to 6 and 7 to 9 the two
    // sideways halves. The -1 means no second piece; states above 3 keep the whole panel.
    int32_t entries[2] = {0, -1};
    if (state >= 1 && state <= 3) {
        if (vertical) entries[0] = state;
        else {
            entries[0] = state + 3;
            entries[1] = state + 6;
        }
    }
    int32_t n = 0;
    for (int32_t e : entries) {
        if (e < 0) continue;
        // One unusable box cancels the door, including a first half already stored. The caller
        // below sees the 0 and can fall back to the plan's own rectangle.
        if (!piece_from_box(table, e, graphic, &pieces[n])) {
            pieces[0] = kNone;
            pieces[1] = kNone;
            return 0;
        }
        ++n;
    }
    return n;
}

int32_t tk1_v1_side_door_panel_blits_for_draw_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                                   int32_t vertical, Tk1V1BlitPiece *pieces) {
    if (!door || !pieces || state == 0) return 0;
    const int32_t n = tk1_v1_side_door_panel_blits_for_cell_pc34(door, state, vertical, pieces);
    // The box tables have priority. What follows runs only when they give nothing, and builds a
    // single piece from the plan.
    if (n > 0) return n;
    if (door->depth_index < 0 || door->depth_index > 2) return 0;
    Piece p = door->panel;
    if (state >= 1 && state <= 3) {
        p.src_y = kDoorOpenSrcY[door->depth_index][state];
        p.height = kDoorOpenHeight[door->depth_index][state];
    }
    // At the farthest depth these values replace the plan's. On the right the panel moves from x
    // 151 and width 43 to x 150 and width 44; on the left it stays at x 30 but starts at source
    // column 0 instead of 1.
    if (door->depth_index == 2) {
        if (door->lateral == 2 || door->lateral == -2) {
            p.dst_y = 28;
        } else if (door->lateral == 1 || door->lateral == -1) {
            p.dst_y = 29;
            p.dst_x = door->lateral == 1 ? 150 : 30;
            p.src_x = 0;
            p.width = 44;
        }
    }
    pieces[0] = p;
    pieces[1] = kNone;
    return 1;
}

int32_t tk1_v1_f0111_animated_door_flip_mask_pc34(int32_t kind, int32_t state, int32_t mask,
                                                  int32_t *out_flag) {
    if (out_flag) *out_flag = 0;
    // Returns -1 when state, kind or mask is above its limit. Within the limits, only kind 3 in a
    // non-zero state passes the mask through and raises the flag; other combinations give no flip.
    if (state > 5 || kind > 3 || mask > 3) return -1;
    if (kind == 3 && state != 0) {
        if (out_flag) *out_flag = 1;
        return mask;
    }
    return 0;
}

// Joins the panel pieces, the chosen graphic and the flip into one record. The record is cleared
// first, so valid stays 0 on every early return that follows.
int tk1_v1_side_door_f0111_composition_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                            int32_t vertical, int32_t graphic, int32_t kind,
                                            int32_t flip_mask, Tk1V1F0111Composition *out,
                                            Tk1V1BlitPiece *pieces) {
    if (!out) return 0;
    *out = Tk1V1F0111Composition{};
    if (!door || !pieces || state == 0 || graphic < 0) return 0;
    const int32_t n = tk1_v1_side_door_panel_blits_for_draw_pc34(door, state, vertical, pieces);
    if (n <= 0) return 0;
    int32_t flag = 0;
    // This can be -1 for values out of range. The record keeps it as it is, and the source lookup
    // below refuses a negative flip.
    const int32_t flip = tk1_v1_f0111_animated_door_flip_mask_pc34(kind, state, flip_mask, &flag);
    // The pieces come back with the graphic of the plan, so the caller's choice has to be written
    // over them afterwards.
    for (int32_t i = 0; i < n; ++i) pieces[i].graphic = graphic;
    out->valid = 1;
    // Adding this offset to a source position gives the screen position. A piece that starts at
    // source column 64 and lands at x 0 has an offset of -64. It is taken from the first piece
    // alone, also when there are two.
    out->offset_x = pieces[0].dst_x - pieces[0].src_x;
    out->offset_y = pieces[0].dst_y - pieces[0].src_y;
    out->piece_count = n;
    out->graphic_set = 1;
    out->destroyed = state == 5 ? 1 : 0;
    out->zero = 0;
    out->one = 1;
    out->flip = flip;
    out->flip_flag = flag;
    return 1;
}

int tk1_v1_f0111_composed_source_xy_pc34(int32_t width, int32_t height, int32_t x, int32_t y,
                                         int32_t flip, int32_t *out_x, int32_t *out_y) {
    // Bit 0 of flip mirrors columns, and values 2 and 3 mirror rows. With width 96 and flip 1,
    // column 10 reads source column 85.
    if (!out_x || !out_y || flip < 0 || flip > 3) return 0;
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    *out_x = (flip & 1) ? width - 1 - x : x;
    *out_y = flip >= 2 ? height - 1 - y : y;
    return 1;
}

int32_t tk1_v1_door_panel_graphic_for_set_depth_pc34(int32_t set, int32_t depth_index) {
    if (set < 0 || depth_index < 0 || depth_index > 2) return -1;
    // Each door set has three consecutive graphics, the nearest with the highest number. Set 1
    // gives 251, 250 and 249 for depth index 0, 1 and 2.
    return 248 + 3 * set - depth_index;
}

int32_t tk1_v1_door_panel_graphic_for_current_map_depth_pc34(const Tk1MapDescriptor *maps,
                                                             int32_t map_count, int32_t map,
                                                             int32_t side, int32_t depth_index) {
    if (!maps || map < 0 || map >= map_count || (side != 0 && side != 1)) return -1;
    // A map names two door sets, and side selects one of them. The fields are four bits wide by
    // their names, but only sets 0 to 3 are accepted.
    const int32_t set = side ? maps[map].word_c_bits12_15 : maps[map].word_c_bits8_11;
    if (set > 3) return -1;
    return tk1_v1_door_panel_graphic_for_set_depth_pc34(set, depth_index);
}

int tk1_v1_door_ornament_info_for_global_pc34(int32_t ornament, Tk1V1DoorOrnamentInfo *out) {
    if (!out) return 0;
    *out = Tk1V1DoorOrnamentInfo{};
    if (ornament < 0) return 0;
    out->ornament = ornament;
    out->graphic = 441 + ornament;
    out->coordinate_set = ornament > 11 ? 1 : s_doorOrnamentCoordSetByGlobal[ornament];
    return 1;
}

int tk1_v1_door_ornament_info_for_ordinal_pc34(int32_t ordinal, const int32_t *map_ornaments,
                                               int32_t count, Tk1V1DoorOrnamentInfo *out) {
    if (!out) return 0;
    *out = Tk1V1DoorOrnamentInfo{};
    // Ordinals count from 1, so 0 means no ornament. The map's list turns the ordinal into a
    // global number, on which graphic and coordinate set depend.
    if (ordinal < 1 || ordinal > 16) return 0;
    int32_t global = -1;
    if (!tk1_v1_ornament_cache_global_index_pc34(1, map_ornaments, count, ordinal, &global)) return 0;
    return tk1_v1_door_ornament_info_for_global_pc34(global, out);
}

// Places an ornament on a door panel and cuts it to the rows of the panel that are showing.
// Columns are not cut. If no row of the ornament's box is visible the function returns 0.
int tk1_v1_door_ornament_render_plan_pc34(int32_t ornament, int32_t depth_type,
                                          const Tk1V1DoorPanelPlacement *panel,
                                          int32_t source_width, int32_t source_height,
                                          Tk1V1DoorOrnamentRenderPlan *out) {
    if (!out) return 0;
    *out = Tk1V1DoorOrnamentRenderPlan{};
    Tk1V1DoorOrnamentInfo info{};
    if (!panel || depth_type < 0 || depth_type > 2 || source_width <= 0 || source_height <= 0 ||
        !tk1_v1_door_ornament_info_for_global_pc34(ornament, &info))
        return 0;
    // The coordinate sets list D3, D2, D1.
    const int32_t column = 2 - depth_type;
    const int32_t left = tk1_v1_g0207_get_pc34(info.coordinate_set, column, 0);
    const int32_t right = tk1_v1_g0207_get_pc34(info.coordinate_set, column, 1);
    const int32_t top = tk1_v1_g0207_get_pc34(info.coordinate_set, column, 2);
    const int32_t bottom = tk1_v1_g0207_get_pc34(info.coordinate_set, column, 3);
    if (left < 0 || right < left || top < 0 || bottom < top) return 0;
    const int32_t box_height = bottom - top + 1;
    // Visible rows are the overlap of the box and the panel, with end values exclusive. A box over
    // rows 10 to 29 and a panel showing 30 rows from row 20 leave rows 20 to 29.
    const int32_t first = panel->first_row > top ? panel->first_row : top;
    const int32_t end = panel->first_row + panel->row_count;
    const int32_t last = end < bottom + 1 ? end : bottom + 1;
    if (first >= last) return 0;
    out->graphic = info.graphic;
    out->src_x = 0;
    // Converts the cut from box rows to source rows, in 64 bits so the product cannot overflow. In
    // a box 20 rows high with a source of 40, skipping 10 box rows skips 20 source rows.
    out->src_y = (int32_t)((int64_t)(first - top) * source_height / box_height);
    out->src_width = source_width;
    // Taken as the difference of two scaled positions, not scaled on its own, so rounding cannot
    // move the end of the source range. A strongly reduced picture may round to 0 rows, hence the
    // minimum of 1.
    const int32_t rows = (int32_t)((int64_t)(last - top) * source_height / box_height) - out->src_y;
    out->src_rows = rows > 1 ? rows : 1;
    out->dst_x = left + panel->x;
    // Box coordinates are relative to the panel, so the panel's origin is added. Subtracting
    // first_row puts the panel's first visible row at its own y.
    out->dst_y = first + panel->y - panel->first_row;
    out->width = right - left + 1;
    out->height = last - first;
    out->transparent = 9;
    // The nearest door uses the picture's own colours, so its remap stays zeroed and has_remap is
    // 0.
    if (depth_type == 2) std::memcpy(out->remap, tk1_v1_g0200_table_pc34(), 16);
    if (depth_type == 1) std::memcpy(out->remap, tk1_v1_g0201_table_pc34(), 16);
    out->has_remap = depth_type >= 1 ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Floor ornaments, pits and stairs.

int32_t tk1_v1_floor_ornament_graphic_index_pc34(int32_t ornament, int32_t view) {
    if (ornament < 0 || view < 0 || view > 5) return -1;
    // Ornament 15 sits before the others in the graphics file.
    if (ornament == 15) return 379 + view;
    // Six graphics per ornament: ornament 2 in view 3 is 385 + 12 + 3 = 400. The numbers after 15
    // are not moved up, so ornament 16 starts at 481.
    return 385 + 6 * ornament + view;
}

// Bit 3 of a pit square says whether the pit is drawn at all. Together with bit 2 it selects the
// invisible picture, so that test is also true only for pits that draw.
int32_t tk1_v1_floor_pit_square_draws_pc34(uint8_t square) { return (square >> 3) & 1; }
int32_t tk1_v1_floor_pit_square_uses_invisible_pc34(uint8_t square) { return (square & 0x0C) == 0x0C; }
int32_t tk1_v1_stairs_square_is_up_pc34(uint8_t square) { return (square >> 2) & 1; }
// Compares bit 3 with the lowest bit of the facing, so opposite directions give the same answer.
// With bit 3 set, facings 0 and 2 see the front and facings 1 and 3 the side.
int32_t tk1_v1_stairs_front_facing_pc34(uint8_t square, int32_t facing_value) {
    return ((square >> 3) ^ facing_value) & 1;
}

// ---------------------------------------------------------------------------
// Wall ornaments.

int32_t tk1_v1_wall_ornament_coord_set_index_pc34(int32_t ornament) {
    // Falls back to set 0 for an ornament without an entry. The material and plan functions read
    // the table directly, because they must refuse such an ornament.
    const int32_t set = tk1_v1_g0194_get_pc34(ornament);
    return set < 0 ? 0 : set;
}

int tk1_v1_wall_ornament_native_material_pc34(int32_t ornament, int32_t view,
                                              Tk1V1WallOrnamentMaterial *out) {
    if (!out) return 0;
    *out = Tk1V1WallOrnamentMaterial{};
    if (ornament < 0 || ornament > 59 || view < 0 || view > 14) return 0;
    const int32_t set = tk1_v1_g0194_get_pc34(ornament);
    if (set < 0 || set > 8) return 0;
    const int32_t depth = s_wallOrnamentViewSpecs[view].depth;
    out->valid = 1;
    out->ornament = ornament;
    out->view = view;
    // Two graphics per ornament, starting at 259. Ornament 43 in view 12 gives 259 + 86 + 1 = 346.
    out->graphic = 259 + 2 * ornament + s_wallOrnamentNativeOffsetPc34[view];
    out->transparent = 10;
    // View 14 is mirrored here but is not covered by the flip function, so code that asks only
    // that function would miss it.
    out->mirrored = tk1_v1_wall_ornament_flip_horizontal_pc34(view) || view == 14 ? 1 : 0;
    out->far_view = depth == 1 ? 0 : 1;
    if (depth == 3) std::memcpy(out->remap, kWallOrnamentRemapD3, 16);
    if (depth == 2) std::memcpy(out->remap, kWallOrnamentRemapD2, 16);
    out->has_remap = depth == 1 ? 0 : 1;
    out->alcove = is_alcove_global(ornament) ? 1 : 0;
    const int32_t scale = depth == 3 ? 14 : depth == 2 ? 21 : 32;
    // The outer views 13 and 14 replace the horizontal scale alone; vertically they keep the 14 of
    // their depth.
    out->scale_x = (view == 13 || view == 14) ? 30 : scale;
    out->scale_y = scale;
    return 1;
}

int tk1_v1_wall_ornament_zone_pc34(int32_t set, int32_t view, int32_t out[5]) {
    if (!out) return 0;
    int32_t f[4];
    for (int i = 0; i < 4; ++i) f[i] = tk1_v1_g0205_get_pc34(set, view, i);
    // The first two values are the left and right edges, the next two top and bottom. Width and
    // height must both exceed one pixel, as equal edges are refused too.
    if (f[0] < 0 || f[1] < f[0] || f[2] < 0 || f[3] < f[2]) return 0;
    out[0] = 0;
    out[1] = f[0];
    out[2] = f[2];
    out[3] = f[1] - f[0] + 1;
    out[4] = f[3] - f[2] + 1;
    return 1;
}

int tk1_v1_wall_ornament_render_plan_pc34(int32_t ornament, int32_t view, int32_t height_limit,
                                          Tk1V1WallOrnamentRenderPlan *out) {
    if (!out) return 0;
    *out = Tk1V1WallOrnamentRenderPlan{};
    Tk1V1WallOrnamentMaterial m{};
    if (!tk1_v1_wall_ornament_native_material_pc34(ornament, view, &m)) return 0;
    const int32_t set = tk1_v1_g0194_get_pc34(ornament);
    // The outer views take their position from the anchor table and the size of the whole 224 by
    // 136 view. That table has sets 0 to 7, so an ornament with set 8 gets a plan in the other
    // views but not here.
    if (view >= 13) {
        int32_t kind = 0, x = 0, y = 0;
        if (!tk1_v1_wall_ornament_outer_d3_layout_anchor_pc34(set, view, &kind, &x, &y)) return 0;
        out->material = m;
        out->x = x;
        out->y = y;
        out->width = 224;
        out->height = 136;
        return 1;
    }
    const int32_t top = tk1_v1_g0205_get_pc34(set, view, 2);
    const int32_t bottom = tk1_v1_g0205_get_pc34(set, view, 3);
    int32_t zone[5];
    if (!tk1_v1_wall_ornament_zone_pc34(set, view, zone)) return 0;
    out->material = m;
    out->x = zone[1];
    out->y = zone[2];
    out->width = zone[3];
    // A limit counts only if it is smaller than the zone. With top 20 and bottom 59 the full
    // height is 40; a limit of 39 applies, while 40, 0 or a negative one gives 40.
    out->height = (height_limit > 0 && height_limit <= bottom - top) ? height_limit : zone[4];
    return 1;
}

int32_t tk1_v1_wall_ornament_flip_horizontal_pc34(int32_t view) {
    return view == 1 || view == 6 || view == 11 ? 1 : 0;
}

int tk1_v1_wall_ornament_outer_d3_layout_anchor_pc34(int32_t set, int32_t side_view,
                                                     int32_t *out_kind, int32_t *out_x,
                                                     int32_t *out_y) {
    if (!out_kind || !out_x || !out_y || set < 0 || set > 7 || (side_view != 13 && side_view != 14))
        return 0;
    // The first column is view 13, the left side, and the second is view 14, the right side.
    const int32_t *a = s_outerD3LayoutAnchorsPc34[set][side_view - 13];
    *out_kind = a[0];
    *out_x = a[1];
    *out_y = a[2];
    return 1;
}

int tk1_v1_wall_ornament_host_material_receipt_pc34(int32_t ornament, int32_t view,
                                                    int32_t height_limit,
                                                    Tk1V1WallOrnamentHostReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1WallOrnamentHostReceipt{};
    Tk1V1WallOrnamentRenderPlan plan{};
    if (!tk1_v1_wall_ornament_render_plan_pc34(ornament, view, height_limit, &plan)) return 0;
    out->valid = 1;
    out->ornament = ornament;
    out->view = view;
    out->plan = plan;
    return 1;
}

// Gives the same rectangle that the mirror plan below uses with no height limit, for callers that
// need only the position and size.
int tk1_v1_front_mirror_wall_ornament_zone_xywh_pc34(int32_t *x, int32_t *y, int32_t *width,
                                                     int32_t *height) {
    if (!x || !y || !width || !height) return 0;
    int32_t zone[5];
    if (!tk1_v1_wall_ornament_zone_pc34(tk1_v1_g0194_get_pc34(kMirrorOrnament), 12, zone)) return 0;
    *x = zone[1];
    *y = zone[2];
    *width = zone[3];
    *height = zone[4];
    return 1;
}

int tk1_v1_front_mirror_render_plan_pc34(int32_t portrait, Tk1V1FrontMirrorPlan *out) {
    if (!out) return 0;
    *out = Tk1V1FrontMirrorPlan{};
    if (portrait < 0 || portrait > 23) return 0;
    Tk1V1WallOrnamentRenderPlan mirror{};
    if (!tk1_v1_wall_ornament_render_plan_pc34(kMirrorOrnament, 12, 0, &mirror)) return 0;
    out->mirror = mirror;
    out->mirror_graphic = tk1_v1_graphic_endgame_champion_mirror_pc34();
    std::memcpy(out->remap, kMirrorPortraitRemap, 16);
    // Portraits lie eight to a row in one graphic, each 32 by 29. Portrait 10 is in column 2 of
    // row 1, so it is read from x 64, y 29. The limit of 23 makes three rows.
    out->portrait = Piece{26, (portrait % 8) * 32, (portrait / 8) * 29, 96, 35, 32, 29};
    out->portrait_present = 1;
    out->mirror_x = mirror.x;
    out->mirror_y = mirror.y;
    out->mirror_width = mirror.width;
    out->mirror_height = mirror.height;
    out->pair_a = 48;
    out->pair_b = 43;
    return 1;
}

// ---------------------------------------------------------------------------
// The current map's alcove list.

void tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34() {
    for (int i = 0; i < 3; ++i) {
        s_f0174AlcoveOrnamentIndices[i] = -1;
        s_f0174AlcoveOrnamentGlobals[i] = -1;
    }
    s_f0174MapIndex = -1;
    s_f0174Wired = 0;
}

int32_t tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(int32_t map,
                                                               const int32_t *map_ornaments,
                                                               int32_t count) {
    // Clearing comes first, so a call without a list leaves the state unwired instead of keeping
    // the alcoves of the previous map.
    tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
    if (!map_ornaments || count <= 0) return 0;
    int32_t recorded = 0;
    // Keeps the first three alcoves and ignores further ones. If the entries at 1 and 4 are
    // alcoves, the indices become 1, 4 and -1 and the result is 2.
    for (int32_t i = 0; i < count && recorded < 3; ++i) {
        if (!is_alcove_global(map_ornaments[i])) continue;
        s_f0174AlcoveOrnamentIndices[recorded] = i;
        s_f0174AlcoveOrnamentGlobals[recorded] = map_ornaments[i];
        ++recorded;
    }
    // Set even when no alcove was found, so the map query reports this map and the return value 0
    // does not mean failure by itself.
    s_f0174MapIndex = map;
    s_f0174Wired = 1;
    return recorded;
}

int32_t tk1_v1_wall_ornament_current_map_alcove_list_map_pc34() {
    return s_f0174Wired ? s_f0174MapIndex : -1;
}

int32_t tk1_v1_wall_ornament_is_alcove_global_pc34(int32_t global) {
    // The test for negative numbers is needed because free slots hold -1, which would otherwise
    // count as a match.
    if (!s_f0174Wired || global < 0) return 0;
    for (int32_t g : s_f0174AlcoveOrnamentGlobals)
        if (g == global) return 1;
    return 0;
}

int32_t tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(int32_t ordinal) {
    if (!s_f0174Wired) return 0;
    // Ordinals start at 1 while the stored positions start at 0, hence the subtraction.
    return F0149_DUNGEON_IsWallOrnamentAnAlcove(s_f0174AlcoveOrnamentIndices, 3, ordinal - 1);
}

void TK1_V1_WallOrnament_InitPc34Compat(Tk1V1WallOrnamentState *state) {
    if (state) *state = Tk1V1WallOrnamentState{};
}

void TK1_V1_WallOrnament_SetLevelOrnamentsPc34Compat(Tk1V1WallOrnamentState *state,
                                                     int32_t wall_count, int32_t floor_count,
                                                     int32_t flag) {
    if (!state) return;
    // Both counts are held within 0 to 16; a larger or negative count is cut to the limit, not
    // refused.
    state->wall_count = wall_count < 0 ? 0 : wall_count > 16 ? 16 : wall_count;
    state->floor_count = floor_count < 0 ? 0 : floor_count > 16 ? 16 : floor_count;
    state->flag = flag;
}

int32_t TK1_V1_WallOrnament_IsAlcovePc34Compat(const Tk1V1WallOrnamentRecord *ornament) {
    return ornament && (ornament->alcove || ornament->kind == 1) ? 1 : 0;
}

int32_t TK1_V1_WallOrnament_GetCoordPc34Compat(const Tk1V1WallOrnamentState *state,
                                               int32_t position, int32_t depth) {
    if (!state || position < 0 || position > 3 || depth < 0 || depth > 2) return -1;
    // Four positions with three depths each, stored position by position: position 2 at depth 1 is
    // element 7.
    return state->coords[position * 3 + depth];
}

void TK1_V1_WallOrnament_SetupDefaultCoordsPc34Compat(Tk1V1WallOrnamentState *state) {
    if (state) std::memset(state->coords, 0, sizeof state->coords);
}

// ---------------------------------------------------------------------------
// Fields.

int32_t tk1_v1_field_graphic_index_pc34() { return 76; }

int32_t tk1_v1_field_mask_graphic_index_pc34(int32_t index) {
    return index >= 0 && index < 6 ? 70 + index : -1;
}

int32_t tk1_v1_field_square_is_visible_open_pc34(uint8_t square) { return (square & 0x0C) == 0x0C; }

int tk1_v1_field_asset_binding_pc34(const Tk1V1FieldPlan *plan, Tk1V1FieldAssetBinding *out) {
    if (!out) return 0;
    *out = Tk1V1FieldAssetBinding{};
    if (!plan) return 0;
    out->field_graphic = 76;
    out->transparent_byte = plan->transparent_byte;
    // Tested before the bits are split, because 255 would otherwise read as mask 127 and be
    // refused. A plan without a mask is still a success.
    if (plan->mask_byte == 255) {
        out->mask_graphic = -1;
        out->mask_index = -1;
        return 1;
    }
    // A mask byte of 131 gives index 3, graphic 73, mirrored. An index above 5 clears the fields
    // already filled in, so a failed call leaves nothing half set.
    const int32_t index = plan->mask_byte & 0x7F;
    if (index > 5) {
        *out = Tk1V1FieldAssetBinding{};
        return 0;
    }
    out->mask_graphic = 70 + index;
    out->has_mask = 1;
    out->mask_index = index;
    out->mask_mirrored = (plan->mask_byte >> 7) & 1;
    return 1;
}

int tk1_v1_field_asset_indices_pc34(const Tk1V1FieldPlan *plan, int32_t *out_field,
                                    int32_t *out_mask) {
    if (!out_field || !out_mask) return 0;
    Tk1V1FieldAssetBinding b{};
    if (!tk1_v1_field_asset_binding_pc34(plan, &b)) return 0;
    *out_field = b.field_graphic;
    *out_mask = b.mask_graphic;
    return 1;
}

// Finds which pixel of the field picture, and of its mask, belongs at one position of the plan's
// rectangle. The picture is read as a run of 16-pixel blocks that repeats after a set period, and
// the phase shifts where the run starts.
int tk1_v1_field_bitmap_sample_with_phase_pc34(const Tk1V1FieldPlan *plan, int32_t flip,
                                               int32_t phase, int32_t column, int32_t row,
                                               int32_t field_width, int32_t field_height,
                                               int32_t mask_width, int32_t mask_height,
                                               Tk1V1FieldSample *out) {
    if (!out) return 0;
    *out = Tk1V1FieldSample{};
    if (!plan || column < 0 || row < 0 || column >= plan->width || row >= plan->height) return 0;
    if (field_width <= 0 || field_height <= 0) return 0;
    // Flip lengthens the period by its own value, so 1 makes the repeat one block longer and
    // changes how the pattern falls on the rows.
    const int32_t period = plan->period + flip;
    if (period <= 0 || (phase & 31) >= period) return 0;
    // Rows occupy whole blocks. A width of 83 needs 6, so column 20 of row 1 is in block 7. With
    // phase 5 this becomes block 12 and picture position 16 * 12 + 4 = 196.
    const int32_t block = row * ((plan->width + 15) / 16) + column / 16;
    int32_t t = block + (phase & 31);
    if (t >= period) t -= period;
    t %= period;
    const int64_t u = 16 * (int64_t)t + (column & 15);
    // Picture rows are counted with an even width. For an odd width the extra last column is
    // padding, so a position that falls on it has no pixel.
    const int64_t even_width = (field_width + 1) & ~1;
    if (u >= even_width * field_height) return 0;
    const int32_t x = (int32_t)(u % even_width);
    const int32_t y = (int32_t)(u / even_width);
    if (x >= field_width) return 0;
    out->x = x;
    out->y = y;
    out->transparent_byte = plan->transparent_byte;
    if (plan->mask_byte != 255 && mask_width > 0 && mask_height > 0) {
        // Uses the block before phase and period are applied, so the mask keeps still while the
        // field pattern moves behind it.
        const int64_t m = 16 * (int64_t)block + (column & 15);
        int32_t mx = (int32_t)(m % mask_width);
        const int64_t my = m / mask_width;
        // The original reads on past the mask's last row; a position below
        // the mask has no pixel.
        if (my >= mask_height) {
            *out = Tk1V1FieldSample{};
            return 0;
        }
        // Mirrors within the mask's own width, after the row has been found, so one mask graphic
        // serves both sides of the view.
        if (plan->mask_byte & 0x80) mx = mask_width - 1 - mx;
        out->has_mask_position = 1;
        out->mask_x = mx;
        out->mask_y = (int32_t)my;
    }
    return 1;
}

int tk1_v1_field_bitmap_sample_pc34(const Tk1V1FieldPlan *plan, int32_t clock, int32_t column,
                                    int32_t row, int32_t field_width, int32_t field_height,
                                    int32_t mask_width, int32_t mask_height, Tk1V1FieldSample *out) {
    // Bit 1 of the clock sets flip, so it changes every second tick. The phase moves by 7 modulo
    // 32: clock 5 gives 35 - 32 = 3. As 7 is odd, all 32 phases come up before one repeats.
    return tk1_v1_field_bitmap_sample_with_phase_pc34(plan, (clock >> 1) & 1, (clock * 7) & 31, column,
                                                      row, field_width, field_height, mask_width,
                                                      mask_height, out);
}

int tk1_v1_field_bitmap_pixel_with_phase_pc34(const Tk1V1FieldPlan *plan, int32_t flip,
                                              int32_t phase, int32_t column, int32_t row,
                                              const uint8_t *field, int32_t field_width,
                                              int32_t field_height, int32_t field_stride,
                                              const uint8_t *mask, int32_t mask_width,
                                              int32_t mask_height, int32_t mask_stride,
                                              uint8_t *out_colour) {
    // A result of 0 covers both bad input and a pixel that should not be drawn, and the colour is
    // left unwritten in both cases.
    if (!plan || !field || !out_colour || field_stride < field_width) return 0;
    Tk1V1FieldSample s{};
    // Without a mask its size is passed as 0, which keeps the sampler from returning a mask
    // position, so the null pointer is never read below.
    if (!tk1_v1_field_bitmap_sample_with_phase_pc34(plan, flip, phase, column, row, field_width,
                                                    field_height, mask ? mask_width : 0,
                                                    mask ? mask_height : 0, &s))
        return 0;
    if (s.has_mask_position) {
        if (mask_stride < mask_width) return 0;
        // A mask value of 0 hides the field pixel; other values let it through unchanged.
        if (mask[(size_t)s.mask_y * mask_stride + s.mask_x] == 0) return 0;
    }
    const uint8_t colour = field[(size_t)s.y * field_stride + s.x];
    // Bit 7 is dropped, so plan values 10 and 138 both make colour 10 transparent. A remaining
    // value of 127 turns transparency off.
    const int32_t transparent = s.transparent_byte & 0x7F;
    if (transparent != 127 && colour == transparent) return 0;
    *out_colour = colour;
    return 1;
}

int tk1_v1_field_bitmap_pixel_pc34(const Tk1V1FieldPlan *plan, int32_t clock, int32_t column,
                                   int32_t row, const uint8_t *field, int32_t field_width,
                                   int32_t field_height, int32_t field_stride, const uint8_t *mask,
                                   int32_t mask_width, int32_t mask_height, int32_t mask_stride,
                                   uint8_t *out_colour) {
    return tk1_v1_field_bitmap_pixel_with_phase_pc34(plan, (clock >> 1) & 1, (clock * 7) & 31, column,
                                                     row, field, field_width, field_height,
                                                     field_stride, mask, mask_width, mask_height,
                                                     mask_stride, out_colour);
}

// ---------------------------------------------------------------------------
// Material receipts.

int tk1_v1_center_door_host_material_receipt_pc34(int32_t depth_index, int32_t state,
                                                  int32_t sideways, int32_t graphic_override,
                                                  Tk1V1CenterDoorHostReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1CenterDoorHostReceipt{};
    if (depth_index < 0 || depth_index > 2) return 0;
    const Tk1V1CenterDoorPlan &plan = s_centerDoorPlans[depth_index];
    out->valid = 1;
    out->depth_index = depth_index;
    out->state = state;
    out->door_present = state != 0 ? 1 : 0;
    out->panel_graphic = plan.panel.graphic;
    for (const Piece &p : plan.frame)
        if (p.width != 0) out->pieces[out->piece_count++] = p;
    // The receipt holds five pieces, enough for three frame pieces and two door halves. The panel
    // comes after the frame in the list.
    if (state != 0 && out->piece_count <= 4) {
        Piece panel[2];
        // The panel function expects the opposite flag, 1 for vertical, so sideways is inverted
        // here.
        const int32_t n =
            tk1_v1_center_door_panel_blits_for_cell_pc34(depth_index, state, sideways ? 0 : 1, panel);
        for (int32_t i = 0; i < n && out->piece_count < 5; ++i) {
            if (graphic_override >= 0) panel[i].graphic = graphic_override;
            out->pieces[out->piece_count++] = panel[i];
        }
    }
    // The plan's count covers the frame alone. State 0 adds no panel and still succeeds, so the
    // result does not tell whether a panel was added.
    return out->piece_count >= plan.count ? 1 : 0;
}

int tk1_v1_center_door_original_material_receipt_pc34(int32_t depth_index,
                                                      const Tk1V1LoadedGraphic *items,
                                                      int32_t item_count,
                                                      Tk1V1PlanMaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1PlanMaterialReceipt{};
    if (depth_index < 0 || depth_index > 2) return 0;
    const Tk1V1CenterDoorPlan &plan = s_centerDoorPlans[depth_index];
    Piece pieces[4];
    int32_t n = 0;
    for (const Piece &p : plan.frame)
        if (p.width != 0) pieces[n++] = p;
    // Checks the whole panel regardless of door state, as the opened forms are cut from the same
    // graphic. At most four pieces result, which the array just holds.
    pieces[n++] = plan.panel;
    return check_pieces(pieces, n, true, false, items, item_count, out);
}

int tk1_v1_side_door_original_material_receipt_pc34(int32_t depth, int32_t lateral,
                                                    const Tk1V1LoadedGraphic *items,
                                                    int32_t item_count,
                                                    Tk1V1PlanMaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1PlanMaterialReceipt{};
    Tk1V1SideDoorPlan plan{};
    if (!tk1_v1_side_door_render_plan_for_rel_pc34(depth, lateral, &plan)) return 0;
    Piece pieces[3];
    int32_t n = 0;
    // The panel comes first here and the frame after it, the reverse of the centre door, which
    // matters when reading the receipt by position.
    pieces[n++] = plan.panel;
    for (int32_t i = 0; i < plan.frame_count; ++i) pieces[n++] = plan.frame[i];
    return check_pieces(pieces, n, true, false, items, item_count, out);
}

int tk1_v1_floor_pit_original_material_receipt_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                                    const Tk1V1LoadedGraphic *items,
                                                    int32_t item_count,
                                                    Tk1V1PlanMaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1PlanMaterialReceipt{};
    Tk1V1FloorPitPlan plan{};
    // A square whose pit is not drawn has nothing to check, so it returns 0 with an empty receipt,
    // just like a position without a plan.
    if (!tk1_v1_floor_pit_square_draws_pc34(square) ||
        !tk1_v1_floor_pit_render_plan_pc34(depth, lateral, &plan))
        return 0;
    const Piece &p = plan.has_invisible && tk1_v1_floor_pit_square_uses_invisible_pc34(square)
                         ? plan.invisible
                         : plan.pit;
    return check_pieces(&p, 1, false, true, items, item_count, out);
}

int tk1_v1_stairs_original_material_receipt_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                                 int32_t facing_value,
                                                 const Tk1V1LoadedGraphic *items,
                                                 int32_t item_count,
                                                 Tk1V1PlanMaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1PlanMaterialReceipt{};
    Tk1V1StairsPlan plan{};
    // The square's bits are used twice: bit 3 with the facing chooses the front or side row, then
    // bit 2 chooses between the up and down pictures in it.
    if (!tk1_v1_stairs_render_plan_for_square_pc34(depth, lateral, square, facing_value, &plan)) return 0;
    const Piece &p = tk1_v1_stairs_square_is_up_pc34(square) ? plan.up : plan.down;
    return check_pieces(&p, 1, false, true, items, item_count, out);
}

/*
 * Answers, from constant tables, the questions a 3D dungeon view raises: which squares to draw and
 * in what order, where each wall piece, object, creature, projectile, explosion and door button
 * goes, and what hides what. Drawing squares come as ids with a depth and a lateral offset; the
 * accessors turn an id or an index into a pointer to a static row, and the spec queries take that
 * row to compute slots, zones and visibility. Nothing here writes a pixel: the context operations
 * only prepare wall-set slots and the floor row address. A context must be initialised before a
 * wall set is loaded into it. The only other mutable state is one wall-frame bitmap pointer shared
 * by all contexts.
 */
#include "tk1/view/tk1_viewport_3d.h"

#include <cstring>
#include <iterator>

#include "shared/video/vga_palette_tk1.h"

namespace {

// ---------------------------------------------------------------------------
// Context defaults.

constexpr int16_t kDefaultWallSet[TK1_VIEWPORT_WALL_SLOTS] = {-17, -16, -15, -14, -13, -9, -8, -12,
                                                              -11, -10, -4,  -3,  -7,  -6,  -5};
// Copied byte for byte into the context by tk1_viewport_3d_init, so the element type and length
// here must match the context's array.
constexpr int16_t kDefaultDoorFrameIds[TK1_VIEWPORT_DOOR_FRAME_IDS] = {-35, -33, -34, -32, -30, -31,
                                                                       -29, -28, -27, -26, -25, -24};
// Mirroring swaps the left and right slot of every pair; centre slots stay.
constexpr int32_t kMirrorSlot[TK1_VIEWPORT_WALL_SLOTS] = {1, 0, 3, 2, 4, 6, 5, 8, 7, 9, 11, 10, 13, 12, 14};

// Borrowed pointer, one for the whole program rather than one per context. It stays null until
// tk1_viewport_3d_set_wall_frame_bitmaps is called, and whoever sets it must keep the pixels
// alive.
const uint8_t *g_tk1_wall_frame_bitmaps = nullptr;

// ---------------------------------------------------------------------------
// Draw order, far to near: outer left, outer right, left, right, centre.

constexpr Tk1Viewport3DDrawOrderStep s_draw_order[TK1_VIEWPORT_DRAW_ORDER_STEPS] = {
    {TK1_VSQ_D4L, 4, -1, "F0115:D4L objects", "DUNVIEW:8466-8469"},
    {TK1_VSQ_D4R, 4, 1, "F0115:D4R objects", "DUNVIEW:8470-8473"},
    {TK1_VSQ_D4C, 4, 0, "F0115:D4C objects", "DUNVIEW:8474-8477"},
    {TK1_VSQ_D3L2, 3, -2, "F0676_DrawD3L2", "DUNVIEW:8482"},
    {TK1_VSQ_D3R2, 3, 2, "F0677_DrawD3R2", "DUNVIEW:8486"},
    {TK1_VSQ_D3L, 3, -1, "F0116_DUNGEONVIEW_DrawSquareD3L", "DUNVIEW:8490"},
    {TK1_VSQ_D3R, 3, 1, "F0117_DUNGEONVIEW_DrawSquareD3R", "DUNVIEW:8494"},
    {TK1_VSQ_D3C, 3, 0, "F0118_DUNGEONVIEW_DrawSquareD3C_CPSF", "DUNVIEW:8498"},
    {TK1_VSQ_D2L2, 2, -2, "F0678_DrawD2L2", "DUNVIEW:8502"},
    {TK1_VSQ_D2R2, 2, 2, "F0679_DrawD2R2", "DUNVIEW:8506"},
    {TK1_VSQ_D2L, 2, -1, "F0119_DUNGEONVIEW_DrawSquareD2L", "DUNVIEW:8510"},
    {TK1_VSQ_D2R, 2, 1, "F0120_DUNGEONVIEW_DrawSquareD2R_CPSF", "DUNVIEW:8514"},
    {TK1_VSQ_D2C, 2, 0, "F0121_DUNGEONVIEW_DrawSquareD2C", "DUNVIEW:8518"},
    {TK1_VSQ_D1L, 1, -1, "F0122_DUNGEONVIEW_DrawSquareD1L", "DUNVIEW:8522"},
    {TK1_VSQ_D1R, 1, 1, "F0123_DUNGEONVIEW_DrawSquareD1R", "DUNVIEW:8526"},
    {TK1_VSQ_D1C, 1, 0, "F0124_DUNGEONVIEW_DrawSquareD1C", "DUNVIEW:8530"},
    {TK1_VSQ_D0L, 0, -1, "F0125_DUNGEONVIEW_DrawSquareD0L", "DUNVIEW:8534"},
    {TK1_VSQ_D0R, 0, 1, "F0126_DUNGEONVIEW_DrawSquareD0R", "DUNVIEW:8538"},
    {TK1_VSQ_D0C, 0, 0, "F0127_DUNGEONVIEW_DrawSquareD0C", "DUNVIEW:8542"},
};

// ---------------------------------------------------------------------------
// Wall frames.

struct WallFrameRow {
    // by_square() reads a member of exactly this name, so every table searched by square needs it.
    int32_t square_id;
    Tk1Viewport3DFrameBox box;
};

// The first four numbers of a box are inclusive edges: left, right, top, bottom. For D3C, 75 - 25
// + 1 = 51, which is the sixth number, the height. That equality holds for every row except D0C,
// whose zero size marks it as having nothing to draw, so change edges and height together.
constexpr WallFrameRow s_wall_frames[] = {
    {TK1_VSQ_D3C, {74, 149, 25, 75, 64, 51, 18, 0}},
    {TK1_VSQ_D3L, {0, 83, 25, 75, 64, 51, 32, 0}},
    {TK1_VSQ_D3R, {139, 223, 25, 75, 64, 51, 0, 0}},
    {TK1_VSQ_D2C, {60, 163, 20, 90, 72, 71, 16, 0}},
    {TK1_VSQ_D2L, {0, 74, 20, 90, 72, 71, 61, 0}},
    {TK1_VSQ_D2R, {149, 223, 20, 90, 72, 71, 0, 0}},
    {TK1_VSQ_D1C, {32, 191, 9, 119, 128, 111, 48, 0}},
    {TK1_VSQ_D1L, {0, 63, 9, 119, 128, 111, 192, 0}},
    {TK1_VSQ_D1R, {160, 223, 9, 119, 128, 111, 0, 0}},
    // Width 0: the party's own square has no front wall to draw.
    {TK1_VSQ_D0C, {0, 223, 0, 135, 0, 0, 0, 0}},
    {TK1_VSQ_D0L, {0, 31, 0, 135, 16, 136, 0, 0}},
    {TK1_VSQ_D0R, {192, 223, 0, 135, 16, 136, 0, 0}},
    {TK1_VSQ_D3L2, {0, 15, 25, 73, 8, 49, 0, 0}},
    {TK1_VSQ_D3R2, {208, 223, 25, 73, 8, 49, 0, 0}},
    {TK1_VSQ_D2L2, {0, 37, 20, 90, 36, 71, 30, 0}},
    {TK1_VSQ_D2R2, {186, 223, 20, 90, 36, 71, 0, 0}},
};

// ---------------------------------------------------------------------------
// Wall draw records: where each visible wall piece is blitted from and to.

constexpr const char *kReturnWallOrnament = "wall ornament then return";
constexpr const char *kReturnFrontAlcove = "front alcove branches to F0115, else return";
constexpr const char *kReturnWallCase = "wall case returns";
constexpr const char *kReturnSideOrnament = "side ornament then return";
constexpr const char *kReturnD1C = "front alcove draws F0115; no side cells behind D1C";
constexpr const char *kReturnD2R = "front alcove branch; DUNVIEW:7166 blocker return";

// The two slot numbers of a row are partners in kMirrorSlot: D1L holds 3 and 2, and kMirrorSlot[3]
// is 2. Centre rows repeat one number (14, 9 or 4), the slots that kMirrorSlot maps to themselves.
// Keep both tables in step or mirrored walls pick the wrong picture. D0C and the D4 squares have
// no row, so a lookup for them gives null.
constexpr Tk1Viewport3DWallDrawSpec s_wall_draw_specs[] = {
    {TK1_VSQ_D3L2, 11, 10, 1, 0, 702, 1, 0, 3, -2, 0, 25, 44, 49, "F0676_DrawD3L2",
     "F0676 wall case", kReturnWallOrnament},
    {TK1_VSQ_D3R2, 10, 11, 1, 0, 703, 1, 0, 3, 2, 180, 25, 44, 49, "F0677_DrawD3R2",
     "F0677 wall case", kReturnWallOrnament},
    {TK1_VSQ_D3L, 13, 12, 1, 0, 705, 1, 1, 3, -1, 7, 25, 83, 49, "F0116_DUNGEONVIEW_DrawSquareD3L",
     "F0116 wall case", kReturnFrontAlcove},
    {TK1_VSQ_D3R, 12, 13, 1, 0, 706, 1, 1, 3, 1, 134, 25, 83, 49,
     "F0117_DUNGEONVIEW_DrawSquareD3R", "F0117 wall case", kReturnFrontAlcove},
    {TK1_VSQ_D3C, 14, 14, 1, 1, 704, 1, 1, 3, 0, 77, 25, 70, 49,
     "F0118_DUNGEONVIEW_DrawSquareD3C_CPSF", "F0118 wall case", kReturnFrontAlcove},
    {TK1_VSQ_D2L2, 6, 5, 1, 0, 707, 1, 0, 2, -2, 0, 24, 8, 52, "F0678_DrawD2L2", "F0678 wall case",
     kReturnWallCase},
    {TK1_VSQ_D2R2, 5, 6, 1, 0, 708, 1, 0, 2, 2, 216, 24, 8, 52, "F0679_DrawD2R2",
     "F0679 wall case", kReturnWallCase},
    {TK1_VSQ_D2L, 8, 7, 1, 0, 710, 1, 1, 2, -1, 0, 20, 75, 71, "F0119_DUNGEONVIEW_DrawSquareD2L",
     "F0119 wall case", kReturnFrontAlcove},
    {TK1_VSQ_D2R, 7, 8, 1, 0, 711, 1, 1, 2, 1, 149, 20, 75, 71,
     "F0120_DUNGEONVIEW_DrawSquareD2R_CPSF", "F0120 wall case", kReturnD2R},
    {TK1_VSQ_D2C, 9, 9, 1, 1, 709, 1, 1, 2, 0, 59, 19, 106, 74, "F0121_DUNGEONVIEW_DrawSquareD2C",
     "F0121 wall case", kReturnFrontAlcove},
    {TK1_VSQ_D1L, 3, 2, 1, 0, 713, 1, 0, 1, -1, 0, 9, 60, 111, "F0122_DUNGEONVIEW_DrawSquareD1L",
     "F0122 wall case", kReturnSideOrnament},
    {TK1_VSQ_D1R, 2, 3, 1, 0, 714, 1, 0, 1, 1, 164, 9, 60, 111, "F0123_DUNGEONVIEW_DrawSquareD1R",
     "F0123 wall case", kReturnSideOrnament},
    {TK1_VSQ_D1C, 4, 4, 1, 1, 712, 0, 1, 1, 0, 32, 9, 160, 111, "F0124_DUNGEONVIEW_DrawSquareD1C",
     "F0124 wall case", kReturnD1C},
    {TK1_VSQ_D0L, 1, 0, 1, 0, 716, 1, 0, 0, -1, 0, 0, 33, 136, "F0125_DUNGEONVIEW_DrawSquareD0L",
     "F0125 wall case", kReturnSideOrnament},
    {TK1_VSQ_D0R, 0, 1, 1, 0, 717, 1, 0, 0, 1, 191, 0, 33, 136, "F0126_DUNGEONVIEW_DrawSquareD0R",
     "F0126 wall case", kReturnSideOrnament},
};

// ---------------------------------------------------------------------------
// Ordering and occlusion records.

constexpr Tk1Viewport3DThingLayerSpec s_thing_layers[] = {
    {0, "objects", "F0115 object pass", 1, 0},
    {1, "creatures", "F0115 creature pass", 1, 0},
    {2, "projectiles", "F0115 projectile pass", 1, 0},
    {3, "explosions", "F0115 explosion pass", 0, 1},
};

// These are the three farthest squares, and they come in the same order as the first three steps
// of s_draw_order. They have no entry in the wall, door or floor tables.
constexpr Tk1Viewport3DFarObjectPassSpec s_far_object_pass_specs[] = {
    {TK1_VSQ_D4L, 4, -1, 1, 0, 17, 1, "DUNVIEW:8466-8469; DEFS:2613 M598_VIEW_SQUARE_D4L"},
    {TK1_VSQ_D4R, 4, 1, 1, 0, 18, 1, "DUNVIEW:8470-8473; DEFS:2614 M599_VIEW_SQUARE_D4R"},
    {TK1_VSQ_D4C, 4, 0, 1, 0, 16, 1, "DUNVIEW:8474-8477; DEFS:2612 M597_VIEW_SQUARE_D4C"},
};

// The row number selects a line of kC2900 and must agree with k_g2028_view_square_to_row. For D1C
// the view-square index is 3, the depth 1 and the row 8, and k_g2028_view_square_to_row[3] is 8
// too.
constexpr Tk1Viewport3DProjectileOcclusionSpec s_projectile_occlusion_specs[] = {
    {TK1_VSQ_D0C, 0, 0, 11, 0, "F0115 projectiles D0C"},
    {TK1_VSQ_D1C, 3, 1, 8, 0, "F0115 projectiles D1C"},
    {TK1_VSQ_D1L, 4, 1, 9, 0, "F0115 projectiles D1L"},
    {TK1_VSQ_D1R, 5, 1, 10, 0, "F0115 projectiles D1R"},
    {TK1_VSQ_D2C, 6, 2, 5, 0, "F0115 projectiles D2C"},
    {TK1_VSQ_D2L, 7, 2, 6, 0, "F0115 projectiles D2L"},
    {TK1_VSQ_D2R, 8, 2, 7, 0, "F0115 projectiles D2R"},
    {TK1_VSQ_D3C, 11, 3, 0, 0, "F0115 projectiles D3C"},
    {TK1_VSQ_D3L, 12, 3, 1, 0, "F0115 projectiles D3L"},
    {TK1_VSQ_D3R, 13, 3, 2, 0, "F0115 projectiles D3R"},
    {TK1_VSQ_D3L2, 14, 3, 3, 0, "F0115 projectiles D3L2"},
    {TK1_VSQ_D3R2, 15, 3, 4, 0, "F0115 projectiles D3R2"},
};

// A value of -1 marks a zone family that the square lacks; the explosion zone queries turn a
// negative base into a -1 result. D0C is the only row with the pattern flag set.
constexpr Tk1Viewport3DExplosionOcclusionSpec s_explosion_occlusion_specs[] = {
    {TK1_VSQ_D0C, 0, 0, 14, 13, 11, 1, "F0115 explosions D0C"},
    {TK1_VSQ_D0L, 1, 0, 15, 14, -1, 0, "F0115 explosions D0L"},
    {TK1_VSQ_D0R, 2, 0, 16, 15, -1, 0, "F0115 explosions D0R"},
    {TK1_VSQ_D1C, 3, 1, 11, 10, 8, 0, "F0115 explosions D1C"},
    {TK1_VSQ_D1L, 4, 1, 12, 11, 9, 0, "F0115 explosions D1L"},
    {TK1_VSQ_D1R, 5, 1, 13, 12, 10, 0, "F0115 explosions D1R"},
    {TK1_VSQ_D2C, 6, 2, 8, 7, 5, 0, "F0115 explosions D2C"},
    {TK1_VSQ_D2L, 7, 2, 9, 8, 6, 0, "F0115 explosions D2L"},
    {TK1_VSQ_D2R, 8, 2, 10, 9, 7, 0, "F0115 explosions D2R"},
    {TK1_VSQ_D3C, 11, 3, 3, 2, 0, 0, "F0115 explosions D3C"},
    {TK1_VSQ_D3L, 12, 3, 4, 3, 1, 0, "F0115 explosions D3L"},
    {TK1_VSQ_D3R, 13, 3, 5, 4, 2, 0, "F0115 explosions D3R"},
    {TK1_VSQ_D3L2, 14, 3, 6, 0, 3, 0, "F0115 explosions D3L2"},
    {TK1_VSQ_D3R2, 15, 3, 7, 1, 4, 0, "F0115 explosions D3R2"},
    {TK1_VSQ_D4C, 16, 4, 0, -1, -1, 0, "F0115 explosions D4C"},
    {TK1_VSQ_D4L, 17, 4, 1, -1, -1, 0, "F0115 explosions D4L"},
    {TK1_VSQ_D4R, 18, 4, 2, -1, -1, 0, "F0115 explosions D4R"},
};

constexpr const char *kStepFloorOrnament = "floor ornament";
constexpr const char *kStepRearCells = "thing pass 1: rear cells";
constexpr const char *kStepDoorFrame = "door frame";
constexpr const char *kStepDoorButton = "door button";
constexpr const char *kStepDoorPanel = "door panel and door ornament";
constexpr const char *kStepFrontCells = "thing pass 2: front cells";

// The door stands between the two thing passes: rear cells are painted first, then frame, button
// and panel over them, then front cells over the door. A null button marks a square where no
// button is drawn, so code that walks the steps must skip null entries.
#define DOOR_STEPS(button)                                                           \
    {kStepFloorOrnament, kStepRearCells, kStepDoorFrame, (button), kStepDoorPanel, \
     kStepFrontCells}

// Each row has one cell order for each thing pass, in the format read by
// tk1_viewport_3d_decode_cell_order. For D3C, 0x0218 decodes to door pass 1 with cells 1 then 2,
// and 0x0349 to door pass 2 with cells 4 then 3. D1L and D1R name a single cell in each pass:
// 0x0028 is pass 1 with cell 2.
constexpr Tk1Viewport3DDoorFrontOcclusionSpec s_door_front_occlusion_specs[] = {
    {TK1_VSQ_D3L2, 0x0218, 0x0349, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D3R2, 0x0128, 0x0439, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D3L, 0x0218, 0x0349, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D3R, 0x0128, 0x0439, DOOR_STEPS(kStepDoorButton)},
    {TK1_VSQ_D3C, 0x0218, 0x0349, DOOR_STEPS(kStepDoorButton)},
    {TK1_VSQ_D2L, 0x0218, 0x0349, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D2R, 0x0128, 0x0439, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D2C, 0x0218, 0x0349, DOOR_STEPS(kStepDoorButton)},
    {TK1_VSQ_D1L, 0x0028, 0x0039, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D1R, 0x0018, 0x0049, DOOR_STEPS(nullptr)},
    {TK1_VSQ_D1C, 0x0218, 0x0349, DOOR_STEPS(kStepDoorButton)},
};

#undef DOOR_STEPS

// The nibbles are read from the lowest up, so 0x0321 means cells 1, 2, 3 and 0x0412 means 2, 1, 4.
// Near squares list fewer cells; D0L has only cell 2 and D0R only cell 1.
constexpr Tk1Viewport3DSideOcclusionSpec s_side_occlusion_specs[] = {
    {TK1_VSQ_D3L, 0x0321, "F0116_DUNGEONVIEW_DrawSquareD3L", "door side branch", "open-cell order"},
    {TK1_VSQ_D3R, 0x0412, "F0117_DUNGEONVIEW_DrawSquareD3R", "door side branch", "open-cell order"},
    {TK1_VSQ_D2L, 0x0342, "F0119_DUNGEONVIEW_DrawSquareD2L", "door side branch", "open-cell order"},
    {TK1_VSQ_D2R, 0x0431, "F0120_DUNGEONVIEW_DrawSquareD2R_CPSF", "door side branch",
     "open-cell order"},
    {TK1_VSQ_D1L, 0x0032, "F0122_DUNGEONVIEW_DrawSquareD1L", "door side branch", "open-cell order"},
    {TK1_VSQ_D1R, 0x0041, "F0123_DUNGEONVIEW_DrawSquareD1R", "door side branch", "open-cell order"},
    {TK1_VSQ_D0L, 0x0002, "F0125_DUNGEONVIEW_DrawSquareD0L", "door side branch", "open-cell order"},
    {TK1_VSQ_D0R, 0x0001, "F0126_DUNGEONVIEW_DrawSquareD0R", "door side branch", "open-cell order"},
};

// The five texts are in execution order: the hole has to be put into the temporary copy of the
// frame before that copy is blitted, and the blit has to come before the things that stand in
// front of it.
constexpr Tk1Viewport3DThievesEyeSpec s_thieves_eye_door_frame_occlusion_specs[] = {
    {TK1_VSQ_D0C,
     33,
     728,
     736,
     0x0021,
     {"the door-side branch checks the thieves-eye count",
      "the D0C door frame front is copied to a temporary bitmap",
      "the hole graphic is placed in zone 736 of the temporary bitmap",
      "the temporary frame is blitted to zone 728 before the common thing pass",
      "the thing pass with cell order 0x0021"}},
};

constexpr const char *kFfStairs = "stairs branch";
constexpr const char *kFfPit = "pit branch, the floor ornament drawn over an open pit";
constexpr const char *kFfOrder = "open-cell order and floor ornament";
constexpr const char *kFfThings = "F0115 thing pass";
constexpr const char *kFfField = "teleporter field after the thing pass";
constexpr const char *kFfWall = "the wall case returns before the thing pass";

// Every row built with this macro gets the same six texts after the routine name, whatever its
// flags say. Read the flags, not the texts, to learn what applies to a square.
#define FF_TEXTS(routine) {(routine), kFfStairs, kFfPit, kFfOrder, kFfThings, kFfField, kFfWall}

// Open squares at depth 2 and 3 use four-cell orders: 0x3421 draws cells 1, 2, 4, 3 and 0x4312
// draws 2, 1, 3, 4, its left-right counterpart. D2L2 and D2R2 have order 0 and spell out their own
// texts because they have no thing pass.
constexpr Tk1Viewport3DFloorFieldOrderSpec s_floor_field_order_specs[] = {
    {TK1_VSQ_D3L2, 0x3421, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0676_DrawD3L2")},
    {TK1_VSQ_D3R2, 0x4312, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0677_DrawD3R2")},
    {TK1_VSQ_D3L, 0x3421, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0116_DUNGEONVIEW_DrawSquareD3L")},
    {TK1_VSQ_D3R, 0x4312, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0117_DUNGEONVIEW_DrawSquareD3R")},
    {TK1_VSQ_D3C, 0x3421, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0118_DUNGEONVIEW_DrawSquareD3C_CPSF")},
    {TK1_VSQ_D2L, 0x3421, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0119_DUNGEONVIEW_DrawSquareD2L")},
    {TK1_VSQ_D2R, 0x4312, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0120_DUNGEONVIEW_DrawSquareD2R_CPSF")},
    {TK1_VSQ_D2C, 0x3421, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0121_DUNGEONVIEW_DrawSquareD2C")},
    {TK1_VSQ_D2L2,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     1,
     {"F0678_DrawD2L2", "", "", "", "", "a teleporter field is drawn directly into wall zone 707",
      kFfWall}},
    {TK1_VSQ_D2R2,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     1,
     {"F0679_DrawD2R2", "", "", "", "", "a teleporter field is drawn directly into wall zone 708",
      kFfWall}},
    {TK1_VSQ_D1L, 0x0032, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0122_DUNGEONVIEW_DrawSquareD1L")},
    {TK1_VSQ_D1R, 0x0041, 1, 1, 1, 1, 1, 0, 1, FF_TEXTS("F0123_DUNGEONVIEW_DrawSquareD1R")},
    {TK1_VSQ_D0L, 0x0002, 1, 1, 0, 1, 1, 0, 1, FF_TEXTS("F0125_DUNGEONVIEW_DrawSquareD0L")},
    {TK1_VSQ_D0R, 0x0001, 1, 1, 0, 1, 1, 0, 1, FF_TEXTS("F0126_DUNGEONVIEW_DrawSquareD0R")},
    {TK1_VSQ_D0C, 0x0021, 1, 1, 0, 1, 1, 1, 0, FF_TEXTS("F0127_DUNGEONVIEW_DrawSquareD0C")},
};

#undef FF_TEXTS

#define COMPOSITION_CITATIONS                                                              \
    {"wall-ornament order path", "F0108 floor ornament keep-out", "F0107 wall ornament",  \
     "F0098 floor and ceiling base", "F0115 thing passes", "view-square and cell ordinals", \
     "wall-side dispatch"}

// Each outermost depth-0 square is paired with its inner neighbour, D0L or D0R. The zones 716 and
// 717 are the ones the wall table gives those neighbours, so a change there has to be repeated
// here.
constexpr Tk1Viewport3DCompositionSpec s_d0l2_d0r2_f0108_composition_specs[] = {
    {TK1_VSQ_D0L2, TK1_VSQ_D0L, -2, 716, 705, 0x8000, 1500, COMPOSITION_CITATIONS},
    {TK1_VSQ_D0R2, TK1_VSQ_D0R, 2, 717, 706, 0x8000, 1500, COMPOSITION_CITATIONS},
};

#undef COMPOSITION_CITATIONS

constexpr Tk1Viewport3DNoWriteSpec s_d3l1_no_write_spec = {
    TK1_VSQ_D3L,
    {1, 2, 0, -101, -102, 5, 3, -103, -104, 7, 8, 6, 10, 11, 9, 13, 14, 12},
    "F0116_DUNGEONVIEW_DrawSquareD3L",
    "DUNVIEW:8490; no other square is written by the D3L step",
};

// The texts describe consecutive stages: the command is taken first, the redraw then uses the
// party position that results, and the blit comes last.
constexpr Tk1Viewport3DRedrawSpec kPostCommandRedraw = {
    {1, 1, 1},
    {"a queued command is popped",
     "the next loop iteration redraws the view from the party's direction, x and y",
     "the view blit waits for the vertical blank"},
};

constexpr Tk1Viewport3DCaptureContract kCaptureContract = {
    {1, 1, 1, 1},
    {"command queue: F0380_COMMAND_ProcessQueue", "turn: F0365_COMMAND_ProcessTypes1To2_TurnParty",
     "move: F0366_COMMAND_ProcessTypes3To6_MoveParty",
     "view draw: F0128_DUNGEONVIEW_Draw_CPSF", "view present: F0097_DUNGEONVIEW_DrawViewport",
     "reference data: dungeon file hash", "reference data: graphics file hash"},
};

// ---------------------------------------------------------------------------
// Zone points. (0, 0) marks an absent point.

struct Point {
    // Signed, because points may lie left of the view: cell 3 of the D1L row of kC2500 has x =
    // -79.
    int16_t x;
    int16_t y;
};

// Rows: 0 D3C, 1 D3L, 2 D3R, 3 D3L2, 4 D3R2, 5 D2C, 6 D2L, 7 D2R, 8 D1C,
// 9 D1L, 10 D1R, 11 D0C.
constexpr Point kC2500[12][4] = {
    {{0, 0}, {0, 0}, {127, 70}, {98, 70}},
    {{0, 0}, {0, 0}, {62, 70}, {25, 70}},
    {{0, 0}, {0, 0}, {200, 70}, {162, 70}},
    {{0, 0}, {0, 0}, {2, 70}, {-35, 70}},
    {{0, 0}, {0, 0}, {258, 70}, {222, 70}},
    {{94, 78}, {131, 78}, {136, 88}, {89, 88}},
    {{10, 78}, {53, 79}, {41, 88}, {-14, 89}},
    {{171, 78}, {218, 78}, {236, 89}, {184, 88}},
    {{83, 99}, {141, 99}, {150, 115}, {76, 115}},
    {{-40, 101}, {24, 99}, {5, 114}, {-79, 117}},
    {{200, 99}, {262, 101}, {301, 117}, {220, 114}},
    {{66, 133}, {158, 133}, {0, 0}, {0, 0}},
};

// Three alcoves of seven points; rows 12-16 of the raw object table run on
// into them.
constexpr Point kC2548[3][7] = {
    {{113, 62}, {46, 61}, {180, 61}, {115, 74}, {8, 73}, {220, 74}, {115, 92}},
    {{112, 60}, {45, 61}, {179, 60}, {114, 73}, {4, 73}, {219, 73}, {114, 88}},
    {{113, 63}, {45, 62}, {181, 62}, {114, 74}, {11, 73}, {218, 74}, {114, 88}},
};

// Uses the row order listed above kC2500. The absent points match projectile_cell_visible(): cells
// 0 and 1 of the D3 rows and cells 2 and 3 of D0C. If a point is added here, that test has to
// change as well.
constexpr Point kC2900[12][4] = {
    {{0, 0}, {0, 0}, {129, 47}, {95, 47}},
    {{0, 0}, {0, 0}, {62, 47}, {25, 47}},
    {{0, 0}, {0, 0}, {200, 47}, {162, 47}},
    {{0, 0}, {0, 0}, {2, 47}, {-35, 47}},
    {{0, 0}, {0, 0}, {258, 47}, {202, 47}},
    {{92, 47}, {132, 46}, {136, 47}, {88, 47}},
    {{10, 47}, {53, 47}, {41, 47}, {-14, 47}},
    {{171, 47}, {218, 47}, {236, 47}, {183, 47}},
    {{83, 47}, {140, 47}, {148, 47}, {76, 47}},
    {{-40, 47}, {26, 47}, {5, 47}, {-79, 47}},
    {{197, 47}, {262, 47}, {301, 47}, {220, 47}},
    {{66, 47}, {158, 47}, {0, 0}, {0, 0}},
};

// [set][depth index: D1, D2, D3][slot]; slot 4 the single creature's point.
constexpr Point kC3200Centre[3][3][5] = {
    {{{83, 106}, {141, 106}, {148, 119}, {76, 119}, {112, 111}},
     {{92, 83}, {131, 83}, {132, 90}, {91, 90}, {112, 85}},
     {{97, 67}, {125, 67}, {129, 72}, {95, 72}, {112, 72}}},
    {{{81, 119}, {142, 119}, {112, 105}, {112, 111}, {112, 119}},
     {{91, 90}, {132, 90}, {112, 83}, {112, 85}, {112, 89}},
     {{94, 73}, {128, 73}, {112, 70}, {112, 70}, {112, 73}}},
    {{{83, 79}, {141, 79}, {148, 85}, {76, 85}, {112, 81}},
     {{92, 65}, {131, 65}, {132, 67}, {91, 67}, {112, 66}},
     {{95, 59}, {127, 59}, {129, 61}, {93, 61}, {112, 60}}},
};

// [set][depth index][side][slot].
constexpr Point kC3200Side[3][3][2][5] = {
    {{{{46, 103}, {118, 103}, {101, 119}, {0, 0}, {79, 111}},
      {{107, 103}, {177, 103}, {0, 0}, {123, 119}, {144, 111}}},
     {{{99, 81}, {146, 81}, {135, 90}, {80, 90}, {120, 85}},
      {{77, 81}, {124, 81}, {143, 90}, {89, 90}, {105, 85}}},
     {{{131, 70}, {163, 70}, {158, 75}, {120, 75}, {145, 72}},
      {{59, 70}, {91, 70}, {107, 75}, {66, 75}, {79, 72}}}},
    {{{{0, 0}, {101, 119}, {84, 105}, {70, 111}, {77, 119}},
      {{123, 119}, {0, 0}, {139, 105}, {153, 111}, {146, 119}}},
     {{{80, 90}, {135, 90}, {125, 83}, {120, 85}, {125, 90}},
      {{89, 90}, {143, 90}, {99, 83}, {105, 85}, {98, 90}}},
     {{{120, 75}, {158, 75}, {149, 70}, {145, 72}, {150, 75}},
      {{66, 75}, {104, 75}, {75, 70}, {79, 72}, {73, 75}}}},
    {{{{46, 79}, {118, 79}, {101, 85}, {0, 0}, {79, 81}},
      {{107, 79}, {177, 79}, {0, 0}, {123, 85}, {144, 81}}},
     {{{99, 65}, {146, 65}, {135, 67}, {80, 67}, {120, 66}},
      {{77, 65}, {124, 65}, {143, 67}, {89, 67}, {105, 66}}},
     {{{131, 59}, {163, 59}, {158, 61}, {120, 61}, {145, 60}},
      {{59, 59}, {91, 59}, {107, 61}, {66, 61}, {79, 60}}}},
};

// ---------------------------------------------------------------------------
// Object tables.

constexpr int32_t kScaleUnits[5] = {27, 21, 18, 14, 12};
// Every number lies between 0 and 7, the column range of kShiftValues. Wider numbers would be
// clamped by tk1_viewport_3d_object_source_shift_value and pile up on column 7.
constexpr int32_t kPileShift[16][2] = {{2, 5}, {0, 6}, {5, 7}, {3, 0}, {7, 1}, {1, 2},
                                       {6, 3}, {3, 3}, {5, 5}, {2, 6}, {7, 7}, {1, 0},
                                       {3, 1}, {6, 2}, {1, 3}, {5, 3}};
// Columns 1 to 3 shift one way, 5 to 7 the other, and 0 and 4 not at all. Later rows shrink the
// shift: column 3 gives 3, 2 and 1 in the three rows, column 5 gives -3, -2 and -1.
constexpr int32_t kShiftValues[3][8] = {{0, 1, 2, 3, 0, -3, -2, -1},
                                        {0, 1, 1, 2, 0, -2, -1, -1},
                                        {0, 1, 1, 1, 0, -1, -1, -1}};
// By depth 1-3 and lateral -1, 0, 1.
constexpr int32_t kF0115ViewSquare[3][3] = {{4, 3, 5}, {7, 6, 8}, {12, 11, 13}};
// By source index 0-22.
constexpr int32_t k_g2028_view_square_to_row[23] = {11, -1, -1, 8,  9,  10, 5,  6,  7,  -1, -1, 0,
                                          1,  2,  3,  4,  -1, -1, -1, -1, -1, -1, -1};

// ---------------------------------------------------------------------------
// Door buttons.

constexpr Tk1Viewport3DFrameBox s_door_button_frames[4] = {
    {199, 204, 41, 44, 8, 4, 0, 0},
    {136, 141, 41, 44, 8, 4, 0, 0},
    {144, 155, 42, 47, 8, 6, 0, 0},
    {160, 175, 44, 52, 8, 9, 0, 0},
};
// Handed out as a bare pointer with no length, so a reader must keep its index below 16.
constexpr uint8_t kDoorButtonRemapD3[16] = {0, 0, 12, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 1, 0, 2};
constexpr uint8_t kDoorButtonRemapD2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};

// ---------------------------------------------------------------------------
// Helpers.

template <typename T, size_t N>
const T *at(const T (&table)[N], int32_t index) {
    // The sign test must come first in meaning as well as in order: the length is cast to int32_t
    // so that a negative index is not converted to a huge unsigned one. An index equal to the
    // table length already gives null.
    return index >= 0 && index < (int32_t)N ? &table[index] : nullptr;
}

// Linear search that returns the first match, so a duplicate square id further down a table would
// never be found. The returned pointer refers to static storage and stays valid for the whole run.
template <typename T, size_t N>
const T *by_square(const T (&table)[N], int32_t square_id) {
    for (const auto &row : table) {
        if (row.square_id == square_id) return &row;
    }
    return nullptr;
}

// Either output may be null when the caller wants one coordinate only. The constant result 1 lets
// callers return this call directly as their success value.
int write_point(Point p, int16_t *x, int16_t *y) {
    if (x) *x = p.x;
    if (y) *y = p.y;
    return 1;
}

// Both coordinates have to be 0 for a point to count as absent; a zero in just one of them is a
// real position. On an absent point the outputs keep their old contents, so callers must check the
// result before using them.
int present_point(Point p, int16_t *x, int16_t *y) {
    if (p.x == 0 && p.y == 0) return 0;
    return write_point(p, x, y);
}

// Needs lo <= hi; callers pass the first and last valid index of a table dimension, which makes
// the result usable as a subscript.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Picks the column of the kC3200 tables. A lone creature uses slot 4 whatever its cell. Set 1 has
// only two group positions, so with count 2 cell 1 gives slot 1 but cells 2 and 3 fall back to
// slot 4. Other sets return the clamped cell.
int32_t creature_slot(int32_t set, int32_t count, int32_t cell) {
    cell = clamp(cell, 0, 3);
    if (count < 2) return 4;
    if (set == 1 && cell > 1) return 4;
    return cell;
}

// Packs the three depths into bits, bit 0 being the nearest. Any non-zero cell counts, so {1, 0,
// 5} becomes 1 + 4 = 5. A null pointer gives 0, the same as three empty cells.
int32_t mask_of(const Tk1ViewportLaneCells *cells) {
    if (!cells) return 0;
    int32_t m = 0;
    for (int32_t d = 0; d < 3; ++d) {
        if (cells->depth[d] != 0) m |= 1 << d;
    }
    return m;
}

// Sight stops at the first depth that is not open. Mask 7 stays 7, mask 5 becomes 1 because depth
// bit 1 is closed and hides bit 2, and mask 6 becomes 0 because the nearest bit is closed.
int32_t centre_visible_from_open(int32_t open) {
    if (!(open & 1)) return 0;
    if (open & 2) return open;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Context operations.

void tk1_viewport_3d_init(Tk1Viewport3D *view, uint8_t *target, int32_t pitch) {
    // Resets the whole context, so anything set in it earlier is lost. This does not fill
    // wall_set_mirrored from the defaults; tk1_viewport_3d_load_wall_set builds that array, and so
    // has to run before mirrored walls are used.
    if (!view) return;
    *view = Tk1Viewport3D{};
    // The buffer is borrowed, not copied, and may be null.
    view->target = target;
    // A zero or negative pitch falls back to the view width, meaning rows packed without a gap.
    view->pitch = pitch > 0 ? pitch : TK1_VIEWPORT_WIDTH;
    // Must follow the pitch line, since it uses the corrected value rather than the argument. The
    // cast makes the multiplication run in size_t instead of 32-bit int, and a null target leaves
    // the row pointer null instead of an offset from null.
    view->floor_row = target ? target + (size_t)view->pitch * TK1_VIEWPORT_FLOOR_ROW : nullptr;
    view->floor_graphic = -1;
    view->ceiling_graphic = -2;
    view->redraw_floor_ceiling = 1;
    // Loaded and active sets start equal. Loading a wall set copies loaded over active, so changes
    // meant to last belong in the loaded array.
    std::memcpy(view->wall_set_loaded, kDefaultWallSet, sizeof kDefaultWallSet);
    std::memcpy(view->wall_set_active, kDefaultWallSet, sizeof kDefaultWallSet);
    std::memcpy(view->door_frame_ids, kDefaultDoorFrameIds, sizeof kDefaultDoorFrameIds);
}

void tk1_viewport_3d_load_wall_set(Tk1Viewport3D *view, int32_t wall_set) {
    (void)wall_set;
    // Rebuilds the derived slots from wall_set_loaded, so that array must hold the wanted ids
    // before the call.
    if (!view) return;
    view->floor_graphic = -1;
    view->ceiling_graphic = -2;
    // Has to come before the loop below, which reads the active set. In the other order the
    // mirrored set would be built from the previous walls.
    std::memcpy(view->wall_set_active, view->wall_set_loaded, sizeof view->wall_set_active);
    for (int32_t s = 0; s < TK1_VIEWPORT_WALL_SLOTS; ++s) {
        // With the default ids, mirrored slot 0 takes active[1] = -16 and mirrored slot 5 takes
        // active[6] = -8, while centre slot 4 keeps its own -13.
        view->wall_set_mirrored[s] = view->wall_set_active[kMirrorSlot[s]];
    }
    // The floor and ceiling ids were just reset, so the picture drawn from the old ones has to be
    // replaced.
    view->redraw_floor_ceiling = 1;
}

// Stores the pointer without copying the pixels; passing null clears it again.
void tk1_viewport_3d_set_wall_frame_bitmaps(const uint8_t *pixels) { g_tk1_wall_frame_bitmaps = pixels; }

const uint8_t *tk1_viewport_3d_wall_frame_bitmaps(void) { return g_tk1_wall_frame_bitmaps; }

// Converts a step forward and sideways, relative to the facing, into map coordinates by adding
// multiples of two unit vectors. With facing 1, forward 2, lateral -1 from (5, 7), forward is (1,
// 0) and right is (0, 1), so the result is (5 + 2, 7 - 1) = (7, 6). No map bounds are checked;
// squares off the map come back as they are, including negative ones.
int tk1_viewport_3d_resolve_relative_map_xy(int32_t facing, int32_t forward, int32_t lateral,
                                            int32_t x, int32_t y, int16_t *out_x,
                                            int16_t *out_y) {
    static constexpr int32_t kForward[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    static constexpr int32_t kRight[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Both outputs are required here, and neither is written when one is missing.
    if (!out_x || !out_y) return 0;
    // Keeps the two low bits, so turning past either end wraps: 4 becomes 0 and -1 becomes 3.
    const int32_t f = facing & 3;
    // The original works in 16-bit words: every product and sum wraps there.
    const uint16_t mx = (uint16_t)((uint16_t)x + (uint16_t)((int64_t)forward * kForward[f][0]) +
                                   (uint16_t)((int64_t)lateral * kRight[f][0]));
    // The 64-bit product keeps the smallest int32_t times -1 from overflowing before it is cut to
    // 16 bits. The sum then wraps as unsigned: y = 32767 with one step of +1 comes out as -32768.
    const uint16_t my = (uint16_t)((uint16_t)y + (uint16_t)((int64_t)forward * kForward[f][1]) +
                                   (uint16_t)((int64_t)lateral * kRight[f][1]));
    *out_x = (int16_t)mx;
    *out_y = (int16_t)my;
    return 1;
}

// Parity of facing plus position, so one step or one quarter turn toggles the answer and the walls
// appear to change as the party moves. Facing 1 at (2, 3) sums to 6 and gives 0; a step to (3, 3)
// sums to 7 and gives 1. Unsigned addition makes large and negative inputs wrap without changing
// the parity.
int32_t tk1_viewport_3d_use_flipped_walls_pc34(int32_t facing, int32_t x, int32_t y) {
    return (int32_t)(((uint32_t)facing + (uint32_t)x + (uint32_t)y) & 1u);
}

// ---------------------------------------------------------------------------
// Table accessors.

int32_t tk1_viewport_3d_draw_order_count(void) { return TK1_VIEWPORT_DRAW_ORDER_STEPS; }

const Tk1Viewport3DDrawOrderStep *tk1_viewport_3d_get_draw_order_step(int32_t step) {
    return at(s_draw_order, step);
}

// Combines a draw step with the party's position to name the map square to draw. Step 5 is D3L
// (depth 3, lateral -1); with facing 0 at (10, 10) it resolves to (9, 7). A bad step or null out
// returns 0 and leaves out as it was.
int tk1_viewport_3d_resolve_draw_order_step(int32_t step, int32_t facing, int32_t x, int32_t y,
                                            Tk1Viewport3DResolvedStep *out) {
    const Tk1Viewport3DDrawOrderStep *s = at(s_draw_order, step);
    if (!s || !out) return 0;
    *out = Tk1Viewport3DResolvedStep{};
    out->square_id = s->square_id;
    // The result can be ignored because the call fails only on null outputs, and these point into
    // out.
    tk1_viewport_3d_resolve_relative_map_xy(facing, s->depth, s->lateral, x, y, &out->map_x,
                                            &out->map_y);
    out->depth = s->depth;
    out->lateral = s->lateral;
    out->routine = s->routine;
    out->citation = "DUNGEON:1371-1421; DUNVIEW:8466-8542";
    return 1;
}

int32_t tk1_viewport_3d_wall_draw_spec_count(void) { return (int32_t)std::size(s_wall_draw_specs); }

const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_wall_draw_spec(int32_t index) {
    return at(s_wall_draw_specs, index);
}

const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_wall_draw_spec_for_square(int32_t square_id) {
    return by_square(s_wall_draw_specs, square_id);
}

// Looks for side pieces only. Centre rows are the ones with lateral 0, so lateral 0 gives null at
// every depth, while (3, -1) gives D3L.
const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_side_wall_draw_spec_for_rel(int32_t depth,
                                                                                int32_t lateral) {
    for (const auto &s : s_wall_draw_specs) {
        if (!s.centre && s.depth == depth && s.lateral == lateral) return &s;
    }
    return nullptr;
}

const Tk1Viewport3DFrameBox *tk1_viewport_3d_get_wall_frame(int32_t square_id) {
    const WallFrameRow *row = by_square(s_wall_frames, square_id);
    // The null test is needed before taking the member address; squares at depth 4 have no frame
    // row.
    return row ? &row->box : nullptr;
}

// Second name for the same lookup, so both return the same pointer for a square.
const Tk1Viewport3DFrameBox *rqz_v1_vp_get_wall_frame(int32_t square_id) {
    return tk1_viewport_3d_get_wall_frame(square_id);
}

int32_t tk1_viewport_3d_thing_layer_spec_count(void) { return (int32_t)std::size(s_thing_layers); }

const Tk1Viewport3DThingLayerSpec *tk1_viewport_3d_get_thing_layer_spec(int32_t index) {
    return at(s_thing_layers, index);
}

int32_t tk1_viewport_3d_far_object_pass_spec_count(void) {
    return (int32_t)std::size(s_far_object_pass_specs);
}

const Tk1Viewport3DFarObjectPassSpec *tk1_viewport_3d_get_far_object_pass_spec(int32_t index) {
    return at(s_far_object_pass_specs, index);
}

const Tk1Viewport3DFarObjectPassSpec *tk1_viewport_3d_get_far_object_pass_spec_for_square(
    int32_t square_id) {
    return by_square(s_far_object_pass_specs, square_id);
}

int32_t tk1_viewport_3d_projectile_occlusion_spec_count(void) {
    return (int32_t)std::size(s_projectile_occlusion_specs);
}

const Tk1Viewport3DProjectileOcclusionSpec *tk1_viewport_3d_get_projectile_occlusion_spec(
    int32_t index) {
    return at(s_projectile_occlusion_specs, index);
}

const Tk1Viewport3DProjectileOcclusionSpec *
tk1_viewport_3d_get_projectile_occlusion_spec_for_square(int32_t square_id) {
    return by_square(s_projectile_occlusion_specs, square_id);
}

int32_t tk1_viewport_3d_explosion_occlusion_spec_count(void) {
    return (int32_t)std::size(s_explosion_occlusion_specs);
}

const Tk1Viewport3DExplosionOcclusionSpec *tk1_viewport_3d_get_explosion_occlusion_spec(
    int32_t index) {
    return at(s_explosion_occlusion_specs, index);
}

const Tk1Viewport3DExplosionOcclusionSpec *tk1_viewport_3d_get_explosion_occlusion_spec_for_square(
    int32_t square_id) {
    return by_square(s_explosion_occlusion_specs, square_id);
}

int32_t tk1_viewport_3d_door_front_occlusion_spec_count(void) {
    return (int32_t)std::size(s_door_front_occlusion_specs);
}

const Tk1Viewport3DDoorFrontOcclusionSpec *tk1_viewport_3d_get_door_front_occlusion_spec(
    int32_t index) {
    return at(s_door_front_occlusion_specs, index);
}

const Tk1Viewport3DDoorFrontOcclusionSpec *
tk1_viewport_3d_get_door_front_occlusion_spec_for_square(int32_t square_id) {
    return by_square(s_door_front_occlusion_specs, square_id);
}

int32_t tk1_viewport_3d_side_occlusion_spec_count(void) { return (int32_t)std::size(s_side_occlusion_specs); }

const Tk1Viewport3DSideOcclusionSpec *tk1_viewport_3d_get_side_occlusion_spec(int32_t index) {
    return at(s_side_occlusion_specs, index);
}

const Tk1Viewport3DSideOcclusionSpec *tk1_viewport_3d_get_side_occlusion_spec_for_square(
    int32_t square_id) {
    // The lookup answers only the squares 4-14 that lie beside the centre line.
    if (square_id < TK1_VSQ_D3L || square_id > TK1_VSQ_D0R) return nullptr;
    // A number inside the accepted range can still have no row, as with a centre square, and then
    // gives null.
    return by_square(s_side_occlusion_specs, square_id);
}

int32_t tk1_viewport_3d_thieves_eye_door_frame_occlusion_spec_count(void) {
    return (int32_t)std::size(s_thieves_eye_door_frame_occlusion_specs);
}

const Tk1Viewport3DThievesEyeSpec *tk1_viewport_3d_get_thieves_eye_door_frame_occlusion_spec(
    int32_t index) {
    return at(s_thieves_eye_door_frame_occlusion_specs, index);
}

const Tk1Viewport3DThievesEyeSpec *
tk1_viewport_3d_get_thieves_eye_door_frame_occlusion_spec_for_square(int32_t square_id) {
    return by_square(s_thieves_eye_door_frame_occlusion_specs, square_id);
}

int32_t tk1_viewport_3d_floor_field_order_spec_count(void) {
    return (int32_t)std::size(s_floor_field_order_specs);
}

const Tk1Viewport3DFloorFieldOrderSpec *tk1_viewport_3d_get_floor_field_order_spec(int32_t index) {
    return at(s_floor_field_order_specs, index);
}

const Tk1Viewport3DFloorFieldOrderSpec *tk1_viewport_3d_get_floor_field_order_spec_for_square(
    int32_t square_id) {
    return by_square(s_floor_field_order_specs, square_id);
}

int32_t tk1_viewport_3d_d0l2_d0r2_f0108_composition_spec_count(void) {
    return (int32_t)std::size(s_d0l2_d0r2_f0108_composition_specs);
}

const Tk1Viewport3DCompositionSpec *tk1_viewport_3d_get_d0l2_d0r2_f0108_composition_spec(
    int32_t index) {
    return at(s_d0l2_d0r2_f0108_composition_specs, index);
}

const Tk1Viewport3DCompositionSpec *
tk1_viewport_3d_get_d0l2_d0r2_f0108_composition_spec_for_square(int32_t square_id) {
    return by_square(s_d0l2_d0r2_f0108_composition_specs, square_id);
}

const Tk1Viewport3DNoWriteSpec *tk1_viewport_3d_get_d3l1_no_write_spec(void) { return &s_d3l1_no_write_spec; }

const Tk1Viewport3DRedrawSpec *tk1_viewport_3d_post_command_redraw_spec(void) {
    return &kPostCommandRedraw;
}

const Tk1Viewport3DCaptureContract *tk1_viewport_3d_same_viewport_capture_contract(void) {
    return &kCaptureContract;
}

int32_t tk1_v1_viewport_source_composition_order_count_pc34(void) { return 16; }

// Steps are numbered from 1, so index 0 gives 1 and index 15 gives 16, which leaves 0 free to mean
// a bad index. The limit 16 must match the count returned above.
int32_t tk1_v1_viewport_source_composition_order_step_pc34(int32_t index) {
    return index >= 0 && index < 16 ? index + 1 : 0;
}

const Tk1Viewport3DFrameBox *tk1_v1_viewport_get_door_button_frame_pc34(int32_t button_ordinal,
                                                                       int32_t view_index) {
    // Only button ordinal 1 has frames; any other ordinal gives null whatever the view index.
    if (button_ordinal != 1) return nullptr;
    return at(s_door_button_frames, view_index);
}

// Frames 0 and 1 share one remap and frame 2 has its own. Index 3 has a frame but no remap, so
// null there means that the colours are used unchanged, while for other indices it means there is
// no such view.
const uint8_t *tk1_v1_viewport_get_door_button_palette_remap_pc34(int32_t view_index) {
    if (view_index == 0 || view_index == 1) return kDoorButtonRemapD3;
    if (view_index == 2) return kDoorButtonRemapD2;
    return nullptr;
}

// Describes the two full-width strips behind everything else. Kind 0 covers rows 0 to 38 and kind
// 1 starts at row 39 with 97 rows, ending at row 135, so they meet without a gap. Each output may
// be null, and an unknown kind returns 0 without writing any of them.
int tk1_v1_viewport_base_graphic_pc34(int32_t kind, int32_t *graphic, int32_t *x, int32_t *y,
                                      int32_t *width, int32_t *height) {
    int32_t g, px, py, w, h;
    if (kind == 0) {
        g = 79, px = 0, py = 0, w = TK1_VIEWPORT_WIDTH, h = 39;
    } else if (kind == 1) {
        g = 78, px = 0, py = 39, w = TK1_VIEWPORT_WIDTH, h = 97;
    } else {
        return 0;
    }
    if (graphic) *graphic = g;
    if (x) *x = px;
    if (y) *y = py;
    if (width) *width = w;
    if (height) *height = h;
    return 1;
}

// Adds the slot to the base of the first wall set. A slot out of range gives -1, so test the sign
// before using the result as a graphic number.
int32_t tk1_v1_graphic_wallset0_index_pc34(int32_t slot) {
    return slot >= 0 && slot < TK1_VIEWPORT_WALL_SLOTS ? TK1_VIEWPORT_WALLSET_GRAPHIC_BASE + slot : -1;
}

const char *tk1_viewport_3d_source_evidence(void) {
    return "F0128_DUNGEONVIEW_Draw_CPSF draw order D4L D4R D4C D3L2 D3R2 D3L D3R D3C D2L2 D2R2 "
           "D2L D2R D2C D1L D1R D1C D0L D0R D0C; F0115_DUNGEONVIEW_DrawObjectsCreatures"
           "ProjectilesExplosions_CPSEF cell orders and zones C2500 C2548 C2900 C3200; "
           "F0116-F0127 wall cases; F0107 wall ornaments; F0108 floor ornaments; "
           "G9010 VGA palettes by light level";
}

// ---------------------------------------------------------------------------
// Wall-spec queries.

int32_t tk1_viewport_3d_select_wall_bitmap(const Tk1Viewport3DWallDrawSpec *spec, int32_t mirrored,
                                           uint8_t *out_mirror) {
    // Cleared before the null-spec test, so the caller gets a defined mirror flag on every path.
    if (out_mirror) *out_mirror = 0;
    // This value is one past the last slot, so it must be compared with the slot count before it
    // is used as an index.
    if (!spec) return TK1_VIEWPORT_WALL_SLOTS;
    if (mirrored) {
        if (out_mirror) *out_mirror = spec->mirror_when_flipped;
        return spec->mirrored_slot;
    }
    return spec->slot;
}

// Things on a wall square are hidden unless the wall has an alcove and this view of it shows the
// alcove from the front. A null spec counts as a solid wall here.
int32_t tk1_viewport_3d_wall_occludes_floor_items(const Tk1Viewport3DWallDrawSpec *spec,
                                                  int32_t alcove) {
    if (!spec || !alcove) return 1;
    return spec->front_alcove ? 0 : 1;
}

// Order 0 is the alcove order: tk1_viewport_3d_decode_cell_order answers it with the alcove flag
// and no cells. 0xFFFF means that nothing is drawn and must be caught before decoding, since the
// decoder would read it as door pass 8 with cells of 15.
int32_t tk1_viewport_3d_wall_item_cell_order(const Tk1Viewport3DWallDrawSpec *spec, int32_t alcove) {
    if (spec && alcove && spec->front_alcove) return 0;
    return 0xFFFF;
}

// A null spec means there is no wall in the way and gives 1. The last line subtracts the flag from
// 1, so hides_things must hold exactly 0 or 1.
int32_t tk1_viewport_3d_projectile_visible_after_wall_case(const Tk1Viewport3DWallDrawSpec *spec,
                                                           int32_t alcove) {
    if (!spec) return 1;
    if (spec->hides_things && alcove) return spec->front_alcove;
    return 1 - spec->hides_things;
}

// Unpacks a cell order of up to four nibbles, lowest first. 0x3421 gives cells 1, 2, 4, 3 with
// door_pass 0. 0x0349 starts with 9, so door_pass is 2 and the cells are 4, 3. Cell numbers are
// 1-based because a zero nibble ends the list.
Tk1Viewport3DCellOrder tk1_viewport_3d_decode_cell_order(uint16_t order) {
    Tk1Viewport3DCellOrder out{};
    out.order = order;
    uint32_t rest = order;
    const uint32_t low = rest & 15u;
    // Tests only the lowest nibble. Such an order has no cells either, since the loop stops at
    // once on that zero.
    if (low == 0) out.alcove = 1;
    // A lowest nibble of 8 or more is a door-pass marker, not a cell: 8 is pass 1 and 9 is pass 2.
    // It is shifted out so that the loop does not report it as a cell.
    if (low >= 8) {
        out.door_pass = (uint8_t)((low & 7u) + 1u);
        rest >>= 4;
    }
    // The count test keeps a full four-nibble order from writing past the last entry.
    while (out.count < 4) {
        const uint32_t nibble = rest & 15u;
        if (nibble == 0) break;
        out.entries[out.count++] = (uint8_t)nibble;
        rest >>= 4;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Zone and scale queries.

int tk1_viewport_3d_c2500_object_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y) {
    // A bad cell is refused, but the row is clamped to the five D3 rows, so row 8 gives the point
    // of row 4. Use the raw variant to reach nearer squares.
    if (cell < 0 || cell > 3) return 0;
    return present_point(kC2500[clamp(row, 0, 4)][cell], x, y);
}

int tk1_viewport_3d_c2500_object_raw_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y) {
    if (row < 0 || row > 16 || cell < 0 || cell > 3) return 0;
    if (row < 12) return present_point(kC2500[row][cell], x, y);
    // The alcove points are treated as one run of 21 and read four to a row. Row 13, cell 3 is
    // flat index 7, which is alcove 1, slot 0: (112, 60). The largest index is 19 (alcove 2, slot
    // 5), so the last slot of alcove 2 can only be read through the alcove function.
    const int32_t flat = (row - 12) * 4 + cell;
    return present_point(kC2548[flat / 7][flat % 7], x, y);
}

int tk1_viewport_3d_c2548_alcove_object_zone_point(int32_t alcove, int32_t slot, int16_t *x,
                                                   int16_t *y) {
    if (alcove < 0 || alcove > 2 || slot < 0 || slot > 6) return 0;
    // Every alcove point is a real position, so no absent test is needed.
    return write_point(kC2548[alcove][slot], x, y);
}

int tk1_viewport_3d_c2900_projectile_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y) {
    if (cell < 0 || cell > 3) return 0;
    // Clamps to the D3 rows like the object version, where cells 0 and 1 are absent and return 0.
    return present_point(kC2900[clamp(row, 0, 4)][cell], x, y);
}

int tk1_viewport_3d_c2900_projectile_raw_zone_point(int32_t row, int32_t cell, int16_t *x,
                                                    int16_t *y) {
    // Ends at row 11, because no alcove points follow the projectile table.
    if (row < 0 || row > 11 || cell < 0 || cell > 3) return 0;
    return present_point(kC2900[row][cell], x, y);
}

// An unknown set is refused, whereas depth index and cell are clamped. Set 0 at depth index 0 with
// one creature uses slot 4 and gives (112, 111); with four creatures, cell 2 gives (148, 119).
int tk1_viewport_3d_c3200_creature_zone_point(int32_t set, int32_t depth_index, int32_t count,
                                              int32_t cell, int16_t *x, int16_t *y) {
    if (set < 0 || set > 2) return 0;
    return present_point(kC3200Centre[set][clamp(depth_index, 0, 2)][creature_slot(set, count, cell)],
                         x, y);
}

// Only the sign of lateral counts, and 0 is taken as side 1. Some slots are absent: set 0, depth
// index 0, side 0 has no point for cell 3 of a group, so the call returns 0 and the caller must
// skip that creature.
int tk1_viewport_3d_c3200_creature_side_zone_point(int32_t set, int32_t depth_index,
                                                   int32_t lateral, int32_t count, int32_t cell,
                                                   int16_t *x, int16_t *y) {
    if (set < 0 || set > 2) return 0;
    const int32_t side = lateral >= 0 ? 1 : 0;
    return present_point(
        kC3200Side[set][clamp(depth_index, 0, 2)][side][creature_slot(set, count, cell)], x, y);
}

int tk1_viewport_3d_c3200_creature_raw_zone_point(int32_t set, int32_t zone_type, int32_t count,
                                                  int32_t cell, int16_t *x, int16_t *y) {
    if (set < 0 || set > 2 || zone_type < 0 || zone_type > 8) return 0;
    // Zone types run far to near: D3, D2, D1, each centre, side 0, side 1.
    const int32_t depth_index = 2 - zone_type / 3;
    // Zone type 4 gives depth index 2 - 1 = 1 and kind 1, which is side 0 at D2. Type 8 gives
    // depth index 0 and kind 2, side 1 at D1.
    const int32_t kind = zone_type % 3;
    const int32_t slot = creature_slot(set, count, cell);
    if (kind == 0) return present_point(kC3200Centre[set][depth_index][slot], x, y);
    return present_point(kC3200Side[set][depth_index][kind - 1][slot], x, y);
}

// Maps a relative square to the index used by the occlusion tables, so (2, -1) gives 7. Depth 0
// accepts only the centre, and lateral 2 either way exists only at depth 3. Everything else is -1.
int32_t tk1_viewport_3d_f0115_view_square_index(int32_t depth, int32_t lateral) {
    if (depth == 0) return lateral == 0 ? 0 : -1;
    if (depth < 1 || depth > 3) return -1;
    if (depth == 3 && lateral == -2) return 14;
    if (depth == 3 && lateral == 2) return 15;
    if (lateral < -1 || lateral > 1) return -1;
    // Both subscripts are in range only because of the tests above; keep them ahead of this line.
    return kF0115ViewSquare[depth - 1][lateral + 1];
}

// Two lookups in a row: (2, -1) is view square 7, and entry 7 gives row 6, the D2L row of kC2500
// and kC2900. The negative test must stay, as -1 would otherwise be used as a subscript.
int32_t tk1_viewport_3d_f0115_c2500_c2900_row(int32_t depth, int32_t lateral) {
    const int32_t square = tk1_viewport_3d_f0115_view_square_index(depth, lateral);
    return square < 0 ? -1 : k_g2028_view_square_to_row[square];
}

// A larger index means a smaller picture, from 27 units down to 12. Indices past either end use
// the nearest entry.
int32_t tk1_viewport_3d_object_source_scale_units(int32_t scale_index) {
    return kScaleUnits[clamp(scale_index, 0, 4)];
}

// Distance grows by two steps per square. Depth 1 gives 2 for a back cell and 1 for a front cell;
// depth 0 or less gives 0, the full size.
int32_t tk1_viewport_3d_object_source_scale_index(int32_t depth, int32_t cell) {
    if (depth <= 0) return 0;
    // Front cells (2 and 3) stand one step nearer than the back ones.
    int64_t index = 2 * (int64_t)depth - ((cell == 2 || cell == 3) ? 1 : 0);
    // Depth 3 gives 6 or 5, and both are held at 4, the last entry of kScaleUnits. The 64-bit
    // index keeps the doubling from overflowing for a very large depth.
    return index > 4 ? 4 : (int32_t)index;
}

int tk1_viewport_3d_object_pile_shift_indices(int32_t pile_position, int32_t *first,
                                              int32_t *second) {
    // Positions repeat after 16, so 17 uses pair 1, (0, 6). Negative positions are set to 0 first
    // because the remainder of a negative number would be negative too.
    const int32_t p = (pile_position < 0 ? 0 : pile_position) % 16;
    if (first) *first = kPileShift[p][0];
    if (second) *second = kPileShift[p][1];
    return 1;
}

// Both arguments are clamped rather than refused, so the call always has an answer: set 1, step 6
// gives -1, and step 9 reads the same as step 7.
int32_t tk1_viewport_3d_object_source_shift_value(int32_t shift_set, int32_t step) {
    return kShiftValues[clamp(shift_set, 0, 2)][clamp(step, 0, 7)];
}

namespace {

// Shared by the zone and the scale query, so that both answer -1 for the same cells and a caller
// may test either one.
bool projectile_cell_visible(const Tk1Viewport3DProjectileOcclusionSpec *spec, int32_t cell) {
    if (!spec || cell < 0 || cell > 3) return false;
    // The far cells of the D3 squares and the cells behind the viewer.
    if (spec->depth == 3 && cell <= 1) return false;
    if (spec->depth == 0 && cell >= 2) return false;
    return true;
}

}  // namespace

// Four zones per row, counted from 2900: D1C has row 8, so its cell 2 is 2900 + 32 + 2 = 2934.
int32_t tk1_viewport_3d_projectile_zone_for_cell(const Tk1Viewport3DProjectileOcclusionSpec *spec,
                                                 int32_t cell) {
    if (!projectile_cell_visible(spec, cell)) return -1;
    return 2900 + 4 * spec->row + cell;
}

// Integer division puts cells 0 and 1 together and cells 2 and 3 one step nearer: D1C gives 2 and
// 1. Unlike the object scale index this is not capped at 4, so the visible D3 cells give 5.
int32_t tk1_viewport_3d_projectile_scale_index_for_cell(
    const Tk1Viewport3DProjectileOcclusionSpec *spec, int32_t cell) {
    if (!projectile_cell_visible(spec, cell)) return -1;
    return 2 * spec->depth - cell / 2;
}

// The three zone queries for pattern, centred and two-cell explosions divide the work: a spec with
// the pattern flag gets an answer only here, and the other two return -1 for it.
int32_t tk1_viewport_3d_explosion_d0c_pattern_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec) {
    return spec && spec->d0c_pattern ? 4 : -1;
}

int32_t tk1_viewport_3d_explosion_centered_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec) {
    if (!spec || spec->d0c_pattern || spec->centred < 0) return -1;
    return 3014 + spec->centred;
}

// Two neighbouring zones per square: a centred value of 3 gives 3037 for cell 0 and 3038 for cell
// 1. Only cells 0 and 1 exist here.
int32_t tk1_viewport_3d_explosion_two_cell_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec,
                                                int32_t cell) {
    if (!spec || spec->d0c_pattern || spec->centred < 0 || cell < 0 || cell > 1) return -1;
    return 3031 + 2 * spec->centred + cell;
}

// This first step does not look at the pattern flag, while the second step refuses a pattern spec.
// A caller must therefore check each step's result by itself.
int32_t tk1_viewport_3d_explosion_rebirth_step1_zone(
    const Tk1Viewport3DExplosionOcclusionSpec *spec) {
    if (!spec || spec->rebirth < 0) return -1;
    return 3000 + spec->rebirth;
}

int32_t tk1_viewport_3d_explosion_rebirth_step2_zone(
    const Tk1Viewport3DExplosionOcclusionSpec *spec) {
    if (!spec || spec->rebirth < 0 || spec->d0c_pattern) return -1;
    return 3007 + spec->rebirth;
}

// ---------------------------------------------------------------------------
// Lane visibility.

int32_t tk1_viewport_3d_open_depth_mask_from_cells_pc34(const Tk1ViewportLaneCells *cells) {
    return mask_of(cells);
}

// Sorts the three depths ahead into open, blocked and closed-door masks. With sampled 7, open 5
// and door 2 the result is open 5, blocked 2, door 2. If one of the inputs is null, every mask
// stays 0.
Tk1ViewportLaneVisibility tk1_viewport_3d_center_lane_masks_from_cells_pc34(
    const Tk1ViewportLaneCells *sampled, const Tk1ViewportLaneCells *open,
    const Tk1ViewportLaneCells *door) {
    Tk1ViewportLaneVisibility v{};
    if (!sampled || !open || !door) return v;
    const int32_t s = mask_of(sampled);
    const int32_t o = mask_of(open);
    const int32_t d = mask_of(door);
    v.sampled_mask = s;
    v.open_mask = s & o;
    // A depth that was not sampled is neither open nor blocked. The final & 7 limits the result to
    // the three depth bits.
    v.blocked_mask = s & ~o & 7;
    // Only a blocked depth can count as a door here, so a door on an open depth is left out.
    v.door_mask = v.blocked_mask & d;
    return v;
}

// Fills the centre masks first and then derives the rest from them. Continuing with sampled 7,
// open 5, door 2: the farthest visible step is 2, the nearest blocker and the nearest door are
// both index 1, and the centre visible mask is 1. With null centre input nothing counts as
// blocked, so the farthest step reads 3 and both indices read -1.
Tk1ViewportLaneVisibility tk1_viewport_3d_lane_visibility_from_cells_pc34(
    const Tk1ViewportLaneCells *sampled, const Tk1ViewportLaneCells *open,
    const Tk1ViewportLaneCells *door, const Tk1ViewportLaneCells *left_open,
    const Tk1ViewportLaneCells *right_open) {
    Tk1ViewportLaneVisibility v = tk1_viewport_3d_center_lane_masks_from_cells_pc34(sampled, open, door);
    // The side masks are taken straight from the cells, without being limited to the sampled
    // depths.
    v.left_open_mask = mask_of(left_open);
    v.right_open_mask = mask_of(right_open);
    v.max_visible_forward = tk1_viewport_3d_max_visible_forward_from_center_pc34(v.blocked_mask);
    v.nearest_blocking_index = tk1_viewport_3d_nearest_blocking_center_depth_index_pc34(v.blocked_mask);
    v.nearest_blocking_door_index =
        tk1_viewport_3d_nearest_blocking_center_door_depth_pc34(v.blocked_mask, v.door_mask);
    v.centre_visible_mask = centre_visible_from_open(v.open_mask);
    return v;
}

// Returns a zero-based depth index, so the square directly ahead is 0. -1 means that nothing
// blocks.
int32_t tk1_viewport_3d_nearest_blocking_center_depth_index_pc34(int32_t blocked_mask) {
    for (int32_t i = 0; i < 3; ++i) {
        if (blocked_mask & (1 << i)) return i;
    }
    return -1;
}

// Reports a door only when it is itself the first obstacle. With blocked 3 and door 2 a wall at
// index 0 hides the door at index 1, and the result is -1.
int32_t tk1_viewport_3d_nearest_blocking_center_door_depth_pc34(int32_t blocked_mask,
                                                                int32_t door_mask) {
    const int32_t i = tk1_viewport_3d_nearest_blocking_center_depth_index_pc34(blocked_mask);
    return i >= 0 && (door_mask & (1 << i)) ? i : -1;
}

// The blocking square itself can still be seen, so a block at index 0 gives 1, not 0. A block at
// index 2 needs no test, because 3 is the limit in any case.
int32_t tk1_viewport_3d_max_visible_forward_from_center_pc34(int32_t blocked_mask) {
    if (blocked_mask & 1) return 1;
    if (blocked_mask & 2) return 2;
    return 3;
}

// Same stopping rule as centre_visible_from_open(), but a depth must be both sampled and open.
// Sampled 7 with open 5 gives 1.
int32_t tk1_viewport_3d_center_visible_depth_mask_pc34(int32_t sampled_mask, int32_t open_mask) {
    if (!(sampled_mask & 1) || !(open_mask & 1)) return 0;
    if ((sampled_mask & 2) && (open_mask & 2)) return sampled_mask & open_mask & 7;
    return 1;
}

// Asks whether the side lane is open at all depths nearer than the given one; the depth itself is
// not tested. Mask 5 is clear for depth 2, which needs bit 0, but not for depth 3, which needs
// bits 0 and 1. Depths below 2 and the centre line are always clear.
int32_t tk1_viewport_3d_side_lane_clear_for_rel_pc34(int32_t depth, int32_t lateral,
                                                     int32_t open_mask) {
    if (depth < 2 || lateral == 0) return 1;
    if (!(open_mask & 1)) return 0;
    if (depth == 2) return 1;
    if (depth == 3) return (open_mask & 2) ? 1 : 0;
    // Bit 0 was already checked above, so only bits 1 and 2 remain to be tested.
    return (open_mask & 6) == 6 ? 1 : 0;
}

int32_t tk1_viewport_3d_side_lane_clear_from_visibility_pc34(
    const Tk1ViewportLaneVisibility *visibility, int32_t depth, int32_t lateral) {
    if (!visibility) return 0;
    // Lateral 0 picks the right mask, which does no harm because the call below answers 1 for the
    // centre line before reading the mask.
    const int32_t mask = lateral < 0 ? visibility->left_open_mask : visibility->right_open_mask;
    return tk1_viewport_3d_side_lane_clear_for_rel_pc34(depth, lateral, mask);
}

int32_t tk1_viewport_3d_center_line_clear_from_visibility_pc34(
    const Tk1ViewportLaneVisibility *visibility, int32_t depth) {
    if (!visibility) return 0;
    return tk1_viewport_3d_center_line_clear_before_depth_pc34(depth, visibility->open_mask);
}

// Unlike the side-lane test, this one includes the bit of the given depth: depth 1 needs bit 0 and
// depth 2 needs bits 0 and 1. With mask 5, depth 1 is clear and depth 2 is not. From depth 3 on,
// all three bits are needed.
int32_t tk1_viewport_3d_center_line_clear_before_depth_pc34(int32_t depth, int32_t open_mask) {
    if (depth <= 0) return 1;
    const int32_t need = depth == 1 ? 1 : (depth == 2 ? 3 : 7);
    return (open_mask & need) == need ? 1 : 0;
}

int32_t tk1_viewport_3d_primary_side_wall_max_forward_pc34(void) { return 3; }

// ---------------------------------------------------------------------------
// Palette.

int tk1_viewport_3d_build_pc34_indexed_palette(int32_t light_level,
                                               uint8_t out[TK1_VIEWPORT_PALETTE_BYTES]) {
    // Compared unsigned, as the original does: a negative level is refused too.
    if (!out || (uint32_t)light_level >= (uint32_t)TK1_VIEWPORT_LIGHT_LEVELS) return 0;
    for (int32_t i = 0; i < 256; ++i) {
        // Only colours 16 to 31 follow the light level; the other blocks of 16 use the palette row
        // with their own number. At level 3, colour 20 reads row 3, entry 4, at byte offset (48 +
        // 4) * 3 = 156.
        int32_t row = (i >= 16 && i <= 31) ? light_level : i / 16;
        // Row 5 is the last one used, so colours from 96 up repeat it: colour 200 reads row 5,
        // entry 8.
        if (row > 5) row = 5;
        const uint8_t *rgb = &G9010_auc_VgaPaletteAll_Compat[(row * 16 + (i & 15)) * 3];
        // Cuts 8-bit components down to the 6 bits of a VGA palette register, so 255 becomes 63.
        out[i * 3 + 0] = (uint8_t)(rgb[0] >> 2);
        out[i * 3 + 1] = (uint8_t)(rgb[1] >> 2);
        out[i * 3 + 2] = (uint8_t)(rgb[2] >> 2);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Host receipts.

int tk1_viewport_3d_wall_host_material_receipt_pc34(int32_t graphic, int32_t zone, int32_t x,
                                                    int32_t y, int32_t width, int32_t height,
                                                    Tk1ViewportWallHostMaterialReceipt *out) {
    // Refuses an empty size or a negative zone before touching out. Position and graphic are
    // passed on unchecked, so both may be negative.
    if (!out || width <= 0 || height <= 0 || zone < 0) return 0;
    *out = Tk1ViewportWallHostMaterialReceipt{};
    out->valid = 1;
    out->graphic = graphic;
    out->zone = zone;
    out->x = x;
    out->y = y;
    out->width = width;
    out->height = height;
    return 1;
}

int tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(int32_t square_id, int32_t mirrored,
                                                         int32_t cell_flag, int32_t alcove,
                                                         Tk1ViewportD3SideWallHandoff *out) {
    if (!out) return 0;
    // Restricted to the four side squares at depth 3; any other square returns 0 and leaves out
    // unchanged.
    if (square_id != TK1_VSQ_D3L && square_id != TK1_VSQ_D3R && square_id != TK1_VSQ_D3L2 &&
        square_id != TK1_VSQ_D3R2) {
        return 0;
    }
    const Tk1Viewport3DWallDrawSpec *spec = tk1_viewport_3d_get_wall_draw_spec_for_square(square_id);
    if (!spec) return 0;
    *out = Tk1ViewportD3SideWallHandoff{};
    out->valid = 1;
    out->cell_flag = (uint8_t)cell_flag;
    // With no cell flag things are visible. With bit 0 set and an alcove the row's front_alcove
    // decides. Every other non-zero flag hides them, so flag 1 without an alcove gives 0, as does
    // flag 2 with one.
    out->things_visible = (uint8_t)((cell_flag & 1) && alcove ? spec->front_alcove
                                                                : (cell_flag ? 0 : 1));
    // Slot and mirror flag depend on the same condition and must be changed together, or the
    // picture would be flipped without being swapped.
    out->slot = mirrored ? spec->mirrored_slot : spec->slot;
    out->mirror = mirrored ? spec->mirror_when_flipped : 0;
    out->zone = spec->zone;
    out->x = spec->x;
    out->y = spec->y;
    out->width = spec->width;
    out->height = spec->height;
    out->transparent = TK1_VIEWPORT_TRANSPARENT;
    out->routine = spec->routine;
    out->wall_citation = spec->wall_citation;
    return 1;
}

int tk1_viewport_3d_build_side_wall_host_receipt_pc34(int32_t square_id, int32_t value,
                                                      int32_t mirrored, int32_t wall_present,
                                                      int32_t alcove, int32_t visible_depth,
                                                      const void *host,
                                                      Tk1ViewportSideWallHostReceipt *out) {
    // After this test out is cleared before anything else can fail, so a later return of 0 leaves
    // an empty receipt and not old data.
    if (!out) return 0;
    *out = Tk1ViewportSideWallHostReceipt{};
    // The host is only tested for presence; nothing is read through the pointer.
    if (!host) return 0;
    const Tk1Viewport3DWallDrawSpec *spec = tk1_viewport_3d_get_wall_draw_spec_for_square(square_id);
    // Centre walls are refused, since this receipt covers side pieces only.
    if (!spec || spec->centre) return 0;
    out->square_id = square_id;
    out->zone = spec->zone;
    out->x = spec->x;
    out->y = spec->y;
    out->width = spec->width;
    out->height = spec->height;
    out->routine = spec->routine;
    out->wall_citation = spec->wall_citation;
    // No wall is a valid outcome: the geometry is filled in, things are visible and drawn stays 0.
    if (!wall_present) {
        out->valid = 1;
        out->things_visible = 1;
        return 1;
    }
    // The wall lies beyond the visible depth, so it is not drawn. For D3L at depth 3 a visible
    // depth of 2 ends here. Things can still show through an alcove that this square displays from
    // the front.
    if (visible_depth < spec->depth) {
        out->valid = 1;
        out->things_visible = alcove ? spec->front_alcove : 0;
        return 1;
    }
    const int32_t slot = mirrored ? spec->mirrored_slot : spec->slot;
    // From here on things_visible keeps the 0 from the reset, because a drawn wall covers them.
    if (slot < TK1_VIEWPORT_WALL_SLOTS && spec->width > 0 && spec->height > 0) {
        out->valid = 1;
        out->drawn = 1;
        out->part.present = 1;
        out->part.value = value;
        out->part.graphic = TK1_VIEWPORT_WALLSET_GRAPHIC_BASE + slot;
        out->part.transparent = TK1_VIEWPORT_TRANSPARENT;
        out->part.mirror = mirrored ? spec->mirror_when_flipped : 0;
        // The D2 side walls are blitted from a 78x74 picture wider than their zone.
        const bool d2_side = spec->zone == 710 || spec->zone == 711;
        // Only the blit size changes for zones 710 and 711. The receipt's own width and height
        // stay at the 75 by 71 of the zone, so use the zone size for clipping and the blit size
        // for reading the picture.
        out->part.blit_width = d2_side ? 78 : spec->width;
        out->part.blit_height = d2_side ? 74 : spec->height;
    }
    // Returns 1 whether or not a wall was drawn; the caller has to look at valid and drawn to tell
    // the cases apart.
    return 1;
}

// Gathers all that is needed to draw the button of a door straight ahead. The frame box is copied
// into the plan, while the remap is a pointer to a static table.
int tk1_viewport_3d_center_door_button_host_plan_pc34(int32_t depth_index,
                                                      Tk1ViewportDoorButtonHostPlan *out) {
    if (!out || depth_index < 0 || depth_index > 2) return 0;
    *out = Tk1ViewportDoorButtonHostPlan{};
    // The frames run far to near and the depth index near to far, so index 0 uses frame 3 and
    // index 2 uses frame 1. Frame 0 is not reached from here.
    out->frame_index = 3 - depth_index;
    out->box = s_door_button_frames[out->frame_index];
    // Null for depth index 0, as frame 3 has no remap; code that uses the plan has to allow for
    // that. Index 1 gets the D2 table and index 2 the D3 table.
    out->remap = tk1_v1_viewport_get_door_button_palette_remap_pc34(out->frame_index);
    out->transparent = TK1_VIEWPORT_TRANSPARENT;
    return 1;
}

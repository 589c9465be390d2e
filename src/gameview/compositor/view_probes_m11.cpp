#include "gameview/compositor/view_probes_m11.h"

#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"

namespace {

constexpr int32_t kProbeCreatureType = 10;
constexpr int32_t kMirrorOrnament = 43;

}  // namespace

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
    if (!tk1_v1_f0115_alcove_item_material_plan_pc34(&plan, 5, 0, 1, 0, 2) || !plan.point_present) return 0;
    return m11_draw_item_sprite_material(view, fb, width, height, 32, 65, 32, 20, 5, 0, 2, 1, plan.zone,
                                         plan.transparent, M11_ITEM_RECEIPT_ALCOVE << 16 | 1);
}

int M11_GameView_ProbeDrawTk1ProjectileForFloorItemReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                           int32_t height, int32_t cell, int32_t depth) {
    if (!view) return 0;
    const M11Tk1ProjectileSprite sprite{454, 0, 255, cell, 0, 0};
    return m11_draw_projectile_sprite_ex(view, fb, width, height, 48, 73, 24, 16, &sprite, -1, depth, -1);
}

int M11_GameView_ProbeDrawTk1CreatureHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return 0;
    M11_GameView_ClearTk1CreatureHostPresentationReceipt();
    return m11_draw_creature_sprite_ex_material(view, fb, width, height, 48, 73, 96, 72, kProbeCreatureType, 1, 0,
                                                tk1_creature_transparent_color(kProbeCreatureType));
}

int M11_GameView_ProbeDrawTk1ThrownObjectProjectileHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                               int32_t height) {
    if (!view) return 0;
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    return m11_draw_thrown_object_plan(view, fb, width, height, 537, 38, 1, 2, 0, 2);
}

int M11_GameView_ProbeDrawTk1CenterDoorHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return 0;
    Tk1V1CenterDoorHostReceipt material{};
    if (!tk1_v1_center_door_host_material_receipt_pc34(0, 4, 1, 248, &material) || !material.valid) return 0;
    M11Tk1CenterDoorComposed composed{};
    for (int32_t i = 0; i < material.piece_count && i < 5; ++i) {
        const Tk1V1BlitPiece &p = material.pieces[i];
        composed.pieces[composed.count++] = {p.graphic, p.src_x, p.src_y, p.dst_x, p.dst_y, p.width, p.height};
    }
    composed.first_flipped = composed.count;
    composed.identity[0] = 0;
    composed.identity[1] = 4;
    composed.identity[2] = 1;
    return m11_draw_tk1_center_door_material_receipt(view, fb, width, height, &composed);
}

int M11_GameView_ProbeDrawTk1WallOrnamentAt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            int32_t ornament, int32_t position) {
    if (!view) return 0;
    M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt();
    M11Tk1OrnamentMaterial material{};
    if (!m11_tk1_ornament_material(view, ornament, position, 0, &material)) return 0;
    return m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material);
}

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
    if (!m11_tk1_ornament_material(view, projection.ornament, position, 0, &material)) return 0;
    return m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material);
}

int M11_GameView_ProbeDrawTk1ChampionMirrorSideBackingHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                                  int32_t height, int32_t side) {
    return M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(view, fb, width, height, 1, side);
}

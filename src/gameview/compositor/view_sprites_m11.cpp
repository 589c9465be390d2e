/*
 * Draws sprites into the 8-bit frame buffer: objects on the floor or in alcoves, thrown objects in
 * flight, and the pieces of a centre door. For objects, the picture is loaded first because its
 * size feeds a blit plan, which supplies position, size, mirroring and transparent colour for the
 * copy. Floor, alcove and door draws leave a receipt in this file's statics, where a newer draw
 * replaces the older one, while projectile receipts are passed on to the projectile code. The
 * query functions copy these receipts out.
 */
#include "gameview/compositor/view_sprites_m11.h"

#include <algorithm>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/rqz_object_graphics_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// The view occupies rows 33 to 168 and columns 0 to 223 of the frame buffer. Item plans and door
// pieces count y from the top of the view, so this offset is added when they reach the buffer.
constexpr int32_t kViewTop = 33;
constexpr int32_t kAlcoveZoneFirst = 2548;
constexpr int32_t kAlcoveZoneLast = 2568;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;
constexpr int32_t kLastItemPicture = 583;

// Each receipt describes the latest draw of its kind only, so it must be read before the next such
// draw.
M11Tk1ItemHostReceipt s_m11_tk1_floor_item_host_presentation_receipt;
M11Tk1DoorHostReceipt s_m11_tk1_door_host_presentation_receipt;
M11Tk1ItemHostReceipt s_m11_tk1_alcove_item_item_receipt;

// Floor-item shading by distance, as the original's floor-ornament tables.
constexpr uint8_t kFloorPaletteD2[16] = {0, 1, 2, 3, 4, 3, 6, 7, 5, 9, 10, 11, 12, 13, 14, 15};
constexpr uint8_t kFloorPaletteD3[16] = {0, 12, 1, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 2, 14, 13};

// Rejecting pictures without pixels or with an empty size here lets callers index and scale
// without checking again. The picture still belongs to the asset loader.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// The kind test is a range, so it relies on the two enum values enclosing only kinds of this
// title.
bool title_a(const M11GameView *view) {
    return std::strcmp(view->game_id, "tk1") == 0 && view->kind >= M11_GAME_KIND_TK1 &&
           view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// Source index of destination index i of `target` drawn from `source`:
// the factor times the index passes 32 bits, so 64 bits throughout.
int64_t sample(int64_t i, int64_t source, int64_t target) {
    // The factor is a 16-bit fixed-point ratio, and the added halves sample near the middle of
    // each step. Shrinking 32 to 20 gives a factor of 104857, so index 0 reads source 1 and index
    // 19 reads source 31. When enlarging, the result can equal the source size (10 to 20, index 19
    // gives 10), which is why callers check the range.
    const int64_t factor = 65536 * source / target;
    return (i * factor + factor / 2 + 32767) >> 16;
}

}  // namespace

int m11_draw_item_sprite_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t zone_x,
                                  int32_t zone_y, int32_t zone_w, int32_t zone_h, int32_t type, int32_t subtype,
                                  int32_t view_cell, int32_t depth, int32_t source_zone, int32_t transparent,
                                  int32_t receipt_kind) {
    // Same drawing with pile position 0, for callers that place a single item.
    return m11_draw_item_sprite_material_in_pile(view, fb, width, height, zone_x, zone_y, zone_w, zone_h, type, subtype,
                                                 view_cell, 0, depth, source_zone, transparent, receipt_kind);
}

// Returns 1 if at least one pixel was written. An item that is refused, lies wholly outside the
// view or is entirely transparent gives 0.
int m11_draw_item_sprite_material_in_pile(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                          int32_t type, int32_t subtype, int32_t view_cell, int32_t pile,
                                          int32_t depth, int32_t source_zone, int32_t transparent,
                                          int32_t receipt_kind) {
    if (!view || !fb || !view->asset_loader_bound) return 0;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    // Title A's Atari ST and Amiga sets draw their floor objects in their
    // own pass.
    if (!rqz && (!title_a(view) || m11_is_tk1_media009(view))) return 0;
    const int32_t aspect = tk1_item_aspect_index(type, subtype);
    int32_t graphic = 0;
    if (rqz) {
        // Title B has a picture of its own for each object, installed from
        // its runtime before it can be loaded.
        graphic = rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(type, subtype, source_zone);
        if (graphic < 1 || graphic > kLastItemPicture || !m11_rqz_install_runtime_source_graphic(view, graphic))
            return 0;
    } else {
        graphic = tk1_item_sprite_index(type, subtype);
        // Some aspects have a separate alcove picture stored right after the normal one: with a
        // base of 500, zone 2550 selects 501 while zone 2569 keeps 500. The range check follows
        // the increment so that it covers the final number.
        if ((tk1_object_aspect_graphic_info(aspect) & 0x10) && source_zone >= kAlcoveZoneFirst &&
            source_zone <= kAlcoveZoneLast)
            graphic += 1;
        if (graphic < 1 || graphic > kLastItemPicture) return 0;
    }
    const M11Picture *p = load(view, graphic);
    if (!p) return 0;
    Tk1ItemSpriteBlitPlan plan;
    if (!tk1_item_sprite_blit_plan(&plan, type, subtype, view_cell, pile, depth, source_zone, 0, 0, zone_x, zone_y,
                                   zone_w, zone_h, p->width, p->height))
        return 0;
    // The two halves of receipt_kind are independent: the upper one selects the receipt, and a
    // nonzero lower one lets the caller's transparent colour replace the plan's. With 0x20001 the
    // receipt kind is 2 and the override is on. A negative key means that no colour is
    // transparent.
    int32_t key = plan.transparent;
    if ((receipt_kind & 0xFFFF) != 0 && transparent >= 0) key = transparent;
    const uint8_t *palette = plan.size_class == 1 ? kFloorPaletteD2 : plan.size_class == 2 ? kFloorPaletteD3 : nullptr;
    // An item placed partly above or beside the view is cut at the view's
    // edges: the rows above belong to the champion top row.
    const int64_t last_row = std::min<int64_t>(height, kViewTop + kViewHeight);
    const int64_t last_col = std::min<int64_t>(width, kViewWidth);
    const int32_t kind = receipt_kind >> 16;
    const bool receipt = kind == M11_ITEM_RECEIPT_FLOOR || kind == M11_ITEM_RECEIPT_ALCOVE;
    // The hash must be taken before any pixel changes, since the receipt compares it with one
    // taken afterwards. It is skipped when no receipt was asked for.
    const uint32_t before =
        receipt ? m11_framebuffer_rect_fnv1a(fb, width, height, plan.x, plan.y + kViewTop, plan.width, plan.height) : 0;
    int written = 0;
    if (rqz) {
        // Copied at its own size into the planned slot, as the original does.
        const uint64_t slot = (uint64_t)(uint32_t)plan.height | (uint64_t)(plan.flip ? 1 : 0) << 32;
        written = m11_rqz_blit_verified_native_object_slot(p, graphic, fb, width, height, plan.x, plan.y + kViewTop,
                                                           plan.width, slot) > 0;
    }
    // The loop condition keeps title B out, because its picture has already been copied above.
    for (int32_t i = 0; !rqz && i < plan.height; ++i) {
        // Size class 0 is copied row for row, and other classes are resampled to the planned
        // height.
        const int64_t row = plan.size_class == 0 ? i : sample(i, p->height, plan.height);
        const int64_t fy = (int64_t)plan.y + kViewTop + i;
        if (row < 0 || row >= p->height || fy < kViewTop || fy >= last_row) continue;
        for (int32_t j = 0; j < plan.width; ++j) {
            int64_t col = plan.size_class == 0 ? j : sample(j, p->width, plan.width);
            // Mirroring is applied to the source column after scaling, so in a picture 16 wide,
            // column 0 becomes 15 and clipping at the view's edge still works on the destination.
            if (plan.flip) col = p->width - 1 - col;
            const int64_t fx = (int64_t)plan.x + j;
            if (col < 0 || col >= p->width || fx < 0 || fx >= last_col) continue;
            uint8_t v = p->pixels[(size_t)row * (size_t)p->width + (size_t)col];
            // Shading comes before the transparency test, so the key is compared with the shaded
            // colour. Swapping the two lines would change which pixels are left out.
            if (palette) v = palette[v & 15];
            if (key >= 0 && v == key) continue;
            fb[(size_t)fy * (size_t)width + (size_t)fx] = v;
            written = 1;
        }
    }
    // A receipt is written even when no pixel was, so valid says that a draw was planned and
    // changed says whether the rectangle now looks different.
    if (receipt) {
        M11Tk1ItemHostReceipt &r = kind == M11_ITEM_RECEIPT_FLOOR ? s_m11_tk1_floor_item_host_presentation_receipt
                                                                  : s_m11_tk1_alcove_item_item_receipt;
        r = M11Tk1ItemHostReceipt{};
        r.valid = 1;
        r.floor = kind == M11_ITEM_RECEIPT_FLOOR ? 1 : 0;
        r.graphic = graphic;
        r.transparent = key;
        r.aspect = aspect;
        r.view_cell = view_cell;
        r.flip = plan.flip;
        r.scale_class = plan.size_class;
        r.x = plan.x;
        r.y = plan.y + kViewTop;
        r.width = plan.width;
        r.height = plan.height;
        r.source_width = p->width;
        r.source_height = p->height;
        r.hash_before = before;
        r.hash_after = m11_framebuffer_rect_fnv1a(fb, width, height, r.x, r.y, r.width, r.height);
        // A hash of 0 on either side counts as no measurement and leaves changed at 0.
        r.changed = r.hash_before != 0 && r.hash_after != 0 && r.hash_before != r.hash_after ? 1 : 0;
        Tk1V1FloorObjectMaterialReceipt material{};
        r.material = tk1_v1_f0115_floor_object_material_receipt_pc34(type, subtype, source_zone, view_cell, key,
                                                                    written, graphic, p->width, p->height, &material);
    }
    return written;
}

// A return of 1 means that the copy was made. Whether an item has been drawn since the last clear
// is told by the valid field.
int M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(M11Tk1ItemHostReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_alcove_item_item_receipt;
    return 1;
}

int M11_GameView_GetTk1FloorItemHostPresentationReceipt(M11Tk1ItemHostReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_floor_item_host_presentation_receipt;
    return 1;
}

void M11_GameView_ClearTk1FloorItemHostPresentationReceipt() {
    s_m11_tk1_floor_item_host_presentation_receipt = M11Tk1ItemHostReceipt{};
}

// Lets other drawing code publish its own item receipt; the floor field decides which of the two
// slots it replaces.
void m11_record_tk1_item_host_receipt(const M11Tk1ItemHostReceipt *receipt) {
    if (!receipt) return;
    (receipt->floor ? s_m11_tk1_floor_item_host_presentation_receipt : s_m11_tk1_alcove_item_item_receipt) = *receipt;
}

void M11_GameView_ClearTk1AlcoveItemHostPresentationReceipt() { s_m11_tk1_alcove_item_item_receipt = M11Tk1ItemHostReceipt{}; }

void M11_GameView_ClearTk1DoorHostPresentationReceipt() { s_m11_tk1_door_host_presentation_receipt = M11Tk1DoorHostReceipt{}; }

int m11_draw_thrown_object_projectile_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             int32_t graphic, int32_t cell, int32_t depth, int32_t lateral,
                                             int32_t direction) {
    if (!view || !fb || !view->asset_loader_bound || graphic <= 497) return 0;
    // A negative row means that this depth and lateral position has no place for a projectile, so
    // nothing is drawn.
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(depth, lateral);
    if (row < 0) return 0;
    // The aspect whose picture this is.
    int32_t aspect = -1;
    // Searches backwards from picture to aspect. If several aspects share a picture, the lowest
    // index wins, because the loop stops at the first match.
    for (int32_t a = 0; a < TK1_OBJECT_ASPECT_COUNT && aspect < 0; ++a)
        if (tk1_object_aspect_graphic_index(a) == graphic) aspect = a;
    if (aspect < 0) return 0;
    return m11_draw_thrown_object_plan(view, fb, width, height, graphic, aspect, depth, cell, direction, row);
}

int m11_draw_thrown_object_plan(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t graphic,
                                int32_t aspect, int32_t depth, int32_t cell, int32_t flip_request, int32_t row) {
    if (!view || !fb || !view->asset_loader_bound || graphic <= 497) return 0;
    const M11Picture *p = load(view, graphic);
    if (!p) return 0;
    Tk1V1ThrownObjectBlitPlan plan;
    // The view's origin is given to the planner here, so plan.y already counts from the top of the
    // buffer. Adding kViewTop again, as item plans require, would shift the sprite down.
    if (!tk1_v1_thrown_object_projectile_blit_plan_pc34(&plan, graphic, aspect, depth, cell, flip_request, row, 0,
                                                        kViewTop, 224, 136, p->width, p->height))
        return 0;
    if (plan.flip)
        M11_AssetLoader_BlitScaledMirror(p, fb, width, height, plan.x, plan.y, plan.width, plan.height,
                                         plan.transparent);
    else
        M11_AssetLoader_BlitScaled(p, fb, width, height, plan.x, plan.y, plan.width, plan.height, plan.transparent);
    // The receipt is recorded after the blit, so a projectile that is refused earlier leaves the
    // previous receipt in place.
    M11Tk1ProjectileHostReceipt r{};
    r.valid = 1;
    r.graphic = graphic;
    r.transparent = plan.transparent;
    r.cell = cell;
    r.flip = plan.flip;
    r.scale_units = plan.scale_units;
    r.x = plan.x;
    r.y = plan.y;
    r.width = plan.width;
    r.height = plan.height;
    r.source_width = p->width;
    r.source_height = p->height;
    m11_record_tk1_projectile_host_receipt(&r);
    return 1;
}

// Draws up to five pieces in order, with later ones over earlier ones. It stops with 0 at the
// first piece that fails; pieces drawn before that stay in the buffer, and drawn holds their
// number.
int m11_draw_tk1_center_door_material_receipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                              const M11Tk1CenterDoorComposed *plan) {
    if (!view || !fb || !plan || plan->count < 0 || plan->count > 5) return 0;
    M11Tk1DoorHostReceipt &r = s_m11_tk1_door_host_presentation_receipt;
    // Cleared before drawing so that entries from a door with more pieces do not linger behind a
    // shorter one.
    r = M11Tk1DoorHostReceipt{};
    r.valid = 1;
    for (int32_t k = 0; k < 3; ++k) r.identity[k] = plan->identity[k];
    r.first_flipped = plan->first_flipped;
    for (int32_t i = 0; i < plan->count; ++i) {
        // Pieces from first_flipped onwards take the plan's mirroring. With first_flipped at 2 and
        // four pieces, 0 and 1 are drawn plain while 2 and 3 follow plan->flip.
        const int32_t flip = i >= plan->first_flipped ? plan->flip : 0;
        const M11Tk1Zone &z = plan->pieces[i];
        if (!m11_draw_tk1_zone_blit_maybe_flip(view, fb, width, height, &z, flip)) return 0;
        r.graphic[i] = z.graphic;
        r.x[i] = z.dst_x;
        // The piece's position is relative to the view, while the receipt stores rows of the whole
        // buffer.
        r.y[i] = z.dst_y + kViewTop;
        r.width[i] = z.width;
        r.height[i] = z.height;
        r.drawn = i + 1;
    }
    return 1;
}

// The copy may describe a door that was only partly drawn, so compare its drawn field with the
// expected piece count.
int M11_GameView_GetTk1DoorHostPresentationReceipt(M11Tk1DoorHostReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_door_host_presentation_receipt;
    return 1;
}

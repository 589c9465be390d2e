/*
 * Draws projectiles into the dungeon view's part of the frame and keeps a record of what was
 * drawn. A sampled cell's projectiles are filtered by view cell, routed by graphic number to the
 * sprite drawer or to an object drawer, then planned, scaled and clipped. Two pieces of file-wide
 * state are filled on the way: a receipt, which each recorded draw overwrites, and a pair of
 * captures, which hash successive draws. A capture has to be requested for a view and tick before
 * draws are folded into it.
 */
#include "gameview/compositor/view_projectiles_m11.h"

#include <algorithm>
#include <cstddef>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_things_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// The view covers frame rows 33 to 168 and columns 0 to 223. Sprite zones are given relative to
// row 33, so code crossing between frame and view rows must add or subtract kViewTop exactly once.
constexpr int32_t kViewTop = 33;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;
constexpr int32_t kFirstMagic = 454;
constexpr int32_t kLastMagic = 485;

M11Tk1ProjectileHostReceipt s_m11_tk1_projectile_host_presentation_receipt;
// Indexed directly by capture kind, so the two kind constants have to stay 0 and 1.
M11Tk1F0115DrawCapture s_f0115_captures[2];

// Folds every reason a picture can't be read into a null pointer, so callers have one test to make
// before touching pixels or dividing by sizes.
const M11Picture *usable(const M11Picture *p) {
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

bool title_a_kind(const M11GameView *view) {
    // A range test, so it relies on the order of the enum: a kind added between these two counts
    // as included.
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// The loader's nearest-lower scaling (row i reads i * height / h, column j
// reads j * width / w), upside down when `upside_down`, with writes kept
// left of column `col_limit` as well as inside the target.
void scaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t col_limit,
            int32_t x, int32_t y, int32_t w, int32_t h, int32_t transparent, bool mirror, bool upside_down) {
    const M11Picture *p = usable(picture);
    // Zero or negative target sizes must stop here, since w and h are divisors below.
    if (!p || !fb || fb_width < 1 || fb_height < 1 || w < 1 || h < 1) return;
    const int64_t sw = p->width, sh = p->height;
    // Limits the columns written without changing the row stride: in a 320 wide buffer with a
    // limit of 224, writing ends at column 223 but rows still lie 320 bytes apart.
    const int64_t cols = std::min<int64_t>(fb_width, col_limit);
    for (int64_t i = 0; i < h; ++i) {
        const int64_t fy = (int64_t)y + i;
        if (fy < 0 || fy >= fb_height) continue;
        // Scaling 8 source rows to 4 reads rows 0, 2, 4, 6, or 7, 5, 3, 1 when upside down. The
        // 64-bit products keep large sizes from overflowing.
        const int64_t sy = upside_down ? sh - 1 - i * sh / h : i * sh / h;
        const uint8_t *row = p->pixels + sy * sw;
        for (int64_t j = 0; j < w; ++j) {
            const int64_t fx = (int64_t)x + j;
            if (fx < 0 || fx >= cols) continue;
            const int64_t sx = mirror ? sw - 1 - j * sw / w : j * sw / w;
            const uint8_t v = row[sx];
            // A negative transparent value copies every pixel; otherwise just its low 8 bits are
            // compared.
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            fb[(size_t)fy * (size_t)fb_width + (size_t)fx] = v;
        }
    }
}

}  // namespace

const M11Picture *m11_blit_scaled_flip(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                       int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                       int32_t transparent, int32_t mirror) {
    // Always upside down and limited by the buffer alone, not by the view. The picture is returned
    // whether or not anything was drawn, so the result is no sign of success.
    scaled(picture, fb, fb_width, fb_height, fb_width, x, y, w, h, transparent, mirror != 0, true);
    return picture;
}

int m11_draw_projectile_sprite_ex(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t zone_x,
                                  int32_t zone_y, int32_t zone_w, int32_t zone_h, const M11Tk1ProjectileSprite *s,
                                  int32_t zone_row, int32_t depth, int32_t transparent) {
    // The buffer must reach below row 33, or there would be no view row to point at. For a height
    // of 200, 167 rows are passed on, which the next function cuts to 136.
    if (!fb || width < 1 || height <= kViewTop) return 0;
    return m11_draw_projectile_sprite_in_view(view, fb + (size_t)kViewTop * (size_t)width, width, height - kViewTop,
                                              zone_x, zone_y, zone_w, zone_h, s, zone_row, depth, transparent);
}

// Expects a window that already starts at the view's first row. It accepts graphics 454 to 485,
// gets position and size from the blit plan, and returns 1 once the plan was made and the blit
// run, even if clipping left no pixel visible.
int m11_draw_projectile_sprite_in_view(M11GameView *view, uint8_t *window, int32_t width, int32_t rows_below,
                                       int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                       const M11Tk1ProjectileSprite *s, int32_t zone_row, int32_t depth,
                                       int32_t transparent) {
    if (!view || !window || !s || !view->asset_loader_bound || width < 1 || rows_below < 1) return 0;
    if (s->graphic < kFirstMagic || s->graphic > kLastMagic) return 0;
    // Title B's pictures come from its runtime, installed as they are asked for.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_install_runtime_source_graphic(view, s->graphic)) return 0;
    const M11Picture *p = usable(M11_AssetLoader_Load(&view->asset_loader, s->graphic));
    if (!p) return 0;
    Tk1V1ProjectileBlitPlan plan;
    if (!tk1_v1_projectile_sprite_blit_plan_for_energy(&plan, s->graphic, depth, s->cell, s->flip, zone_row, 0, 0,
                                                       kViewWidth, kViewHeight, zone_x, zone_y, zone_w, zone_h,
                                                       p->width, p->height, s->aspect, s->energy))
        return 0;
    // A colour given by the caller wins; -1 takes the plan's.
    const int32_t key = transparent >= 0 ? transparent : plan.transparent;
    // Drawn into the view's rows only: a projectile placed partly above the
    // view must not reach the champion top row.
    const int32_t rows = std::min(rows_below, kViewHeight);
    // Bit 1 turns the picture upside down, bit 0 mirrors it.
    scaled(p, window, width, rows, kViewWidth, plan.x, plan.y, plan.width, plan.height, key, (plan.flip & 1) != 0,
           (plan.flip & 2) != 0);
    if (title_a_kind(view)) {
        M11Tk1ProjectileHostReceipt &r = s_m11_tk1_projectile_host_presentation_receipt;
        r = M11Tk1ProjectileHostReceipt{};
        r.valid = 1;
        r.graphic = s->graphic;
        r.transparent = key;
        r.cell = s->cell;
        r.flip = plan.flip;
        r.scale_units = plan.scale_units;
        r.x = plan.x;
        // Turned back into a frame row, so a plan y of 73 is recorded as 106. Other game kinds
        // skip this block and leave the receipt as it was.
        r.y = plan.y + kViewTop;
        r.width = plan.width;
        r.height = plan.height;
        r.source_width = p->width;
        r.source_height = p->height;
    }
    return 1;
}

// Starts both captures afresh for this view at its current tick. With a null view they are reset
// too, but nothing will be folded in.
void m11_tk1_f0115_capture_request(const M11GameView *view) {
    for (M11Tk1F0115DrawCapture &c : s_f0115_captures)
        c = M11Tk1F0115DrawCapture{view, view ? view->world.tick : 0u, 0, GK_FNV32_BASIS};
}

// Hands out the live record, not a copy, so later draws and requests change what the pointer
// shows.
const M11Tk1F0115DrawCapture *m11_tk1_f0115_capture(int32_t kind) {
    return kind == M11_F0115_CAPTURE_PROJECTILES || kind == M11_F0115_CAPTURE_EXPLOSIONS ? &s_f0115_captures[kind]
                                                                                         : nullptr;
}

void m11_tk1_f0115_capture_fold(int32_t kind, const M11GameView *view, const M11Picture *picture,
                                const int32_t *words, int32_t word_count) {
    if (kind != M11_F0115_CAPTURE_PROJECTILES && kind != M11_F0115_CAPTURE_EXPLOSIONS) return;
    M11Tk1F0115DrawCapture &c = s_f0115_captures[kind];
    // Draws from another view or tick are dropped: a capture requested at tick 100 ignores a draw
    // at tick 101.
    if (!view || c.view != view || c.tick != view->world.tick) return;
    if (const M11Picture *p = usable(picture))
        c.hash = gk_fnv1a32_update(c.hash, p->pixels, (size_t)p->width * (size_t)p->height);
    // The hash depends on order, pixels first and then words, so the same sprites drawn in another
    // sequence will normally give another value. The draw is counted even when the picture is
    // unusable.
    for (int32_t i = 0; words && i < word_count; ++i) c.hash = gk_fnv1a32_word(c.hash, (uint32_t)words[i]);
    ++c.draws;
}

int m11_draw_viewport_projectile_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                        const M11Tk1ProjectileSprite *s, int32_t zone_row, int32_t depth,
                                        int32_t lateral) {
    if (!view || !fb || !s) return 0;
    int drawn = 0;
    // Graphics 454 to 485 use the zone rectangle and blit plan. Of the rest, those up to 497 are
    // refused, so 490 returns 0, while 537 goes on to an object drawer that places it by cell,
    // depth and lateral.
    if (s->graphic >= kFirstMagic && s->graphic <= kLastMagic)
        drawn = m11_draw_projectile_sprite_ex(view, fb, width, height, zone_x, zone_y, zone_w, zone_h, s, zone_row,
                                              depth, -1);
    else if (s->graphic <= 497)
        return 0;
    else if (m11_is_tk1_media009(view))
        drawn = m11_draw_tk1_media009_object(view, fb, width, height, 0xFFFF, view->world.party.map, s->cell, 0,
                                             depth, lateral, 0, s->aspect, -1);
    else
        drawn = m11_draw_thrown_object_projectile_sprite(view, fb, width, height, s->graphic, s->cell, depth, lateral,
                                                         s->direction);
    // Folded only after a successful draw. The words are the inputs of the request, not the
    // planned position, so the hash tells apart requests that happen to show the same pixels.
    if (drawn) {
        const int32_t words[] = {s->graphic, zone_x, zone_y, zone_w, zone_h, s->cell, zone_row, depth, lateral};
        m11_tk1_f0115_capture_fold(M11_F0115_CAPTURE_PROJECTILES, view,
                                   M11_AssetLoader_Load(&view->asset_loader, s->graphic), words,
                                   (int32_t)(sizeof words / sizeof words[0]));
    }
    return drawn;
}

// Draws those of the cell's listed projectiles that pass both the mask and the order. Bit n of the
// mask admits view cell n, so 15 admits all four and 5 just cells 0 and 2.
int m11_draw_cell_projectiles(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                              const M11ViewportCell *cell, int32_t order, int32_t cell_mask, int32_t zone_x,
                              int32_t zone_y, int32_t zone_w, int32_t zone_h) {
    if (!view || !fb || !cell || !cell->sampled) return 0;
    if (cell->drawn_projectile_count <= 0) return 0;
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(cell->depth, cell->lateral);
    int drawn = 0;
    for (int32_t k = 0; k < cell->drawn_projectile_count && k < 60; ++k) {
        const int32_t vc = cell->drawn_cell[k];
        // The range test has to come first, because shifting by a negative count is undefined.
        if (vc < 0 || vc > 3 || !((cell_mask >> vc) & 1) || !m11_tk1_cell_order_has_cell(order, vc)) continue;
        if (!tk1_v1_projectile_renderable_pc34(cell->drawn_graphic[k], vc)) continue;
        const M11Tk1ProjectileSprite s{cell->drawn_graphic[k], cell->drawn_aspect_index[k],
                                       cell->drawn_kinetic_energy[k], vc, cell->drawn_flip[k],
                                       cell->drawn_direction[k]};
        // The zone arrives in frame rows, but the sprite drawer adds the view's top itself, so it
        // is taken off here. The |= keeps an earlier success when a later sprite is refused.
        drawn |= m11_draw_viewport_projectile_sprite(view, fb, width, height, zone_x, zone_y - kViewTop, zone_w,
                                                     zone_h, &s, row, cell->depth, cell->lateral);
    }
    return drawn;
}

int m11_draw_tk1_d0c_projectile_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb) return 0;
    M11ViewportCell cell;
    if (m11_sample_viewport_cell(view, 0, 0, &cell) != 1) return 0;
    // For the party's own square the zone is the whole view and the mask admits every view cell.
    return m11_draw_cell_projectiles(view, fb, width, height, &cell, -1, 15, 0, kViewTop, kViewWidth, kViewHeight);
}

// Lets drawers outside this file report through the same receipt; a null argument keeps the
// present one.
void m11_record_tk1_projectile_host_receipt(const M11Tk1ProjectileHostReceipt *receipt) {
    if (receipt) s_m11_tk1_projectile_host_presentation_receipt = *receipt;
}

int M11_GameView_GetTk1ProjectileHostPresentationReceipt(M11Tk1ProjectileHostReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_projectile_host_presentation_receipt;
    // Returns 1 even if nothing has been drawn since the last clear, so callers must check the
    // receipt's valid field.
    return 1;
}

void M11_GameView_ClearTk1ProjectileHostPresentationReceipt() {
    s_m11_tk1_projectile_host_presentation_receipt = M11Tk1ProjectileHostReceipt{};
}

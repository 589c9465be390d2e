#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "gameview/rqz/rqz_hall_m11.h"
#include "gameview/compositor/rqz/rqz_inscription_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "gameview/compositor/rqz/rqz_view_providers_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_explosions_m11.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"

namespace {

constexpr int32_t kViewW = 224, kViewH = 136, kViewTop = 33;
constexpr int kLineItem = 696;
// An FM Towns graphics file this short cannot hold item 696.
constexpr uint64_t kFmtownsLinesMinFile = 1397;

M11RqzFloorTarget g_targets[M11_RQZ_FLOOR_TARGETS];
int32_t g_target_count = 0;

// The drawer's game view when the call can draw at all.
M11GameView *ready(void *user, const void *item, const uint8_t *target, int32_t width, int32_t *height) {
    const auto *u = static_cast<const M11RqzDrawerUser *>(user);
    if (!u || !u->view || !item || !target || width < 1 || u->height < 1 || !u->view->asset_loader_bound)
        return nullptr;
    *height = u->height;
    return u->view;
}

int32_t variant(const M11GameView *view) {
    const auto f = m11_frame_services()->rqz_edition_variant;
    return f ? f(view) : -1;
}
bool fmtowns(int32_t v) { return v == 9 || v == 10; }
bool amiga(int32_t v) { return v == 5 || v == 6 || v == 11 || v == 12; }

// The edition's view origin (0, 33 when it does not say).
void view_origin(const M11GameView *view, int32_t *x, int32_t *y) {
    *x = 0;
    *y = kViewTop;
    const auto f = m11_frame_services()->rqz_viewport_origin;
    int32_t ox = 0, oy = 0;
    if (f && f(view, &ox, &oy)) {
        *x = ox;
        *y = oy;
    }
}

const M11RqzRuntimeQueries &q() { return *m11_rqz_runtime_queries(); }

// Graphics item 696 of the Amiga file, stored whole (not compressed).
bool amiga_line_item(const M11GameView *view, const uint8_t **item, size_t *size) {
    const M11AssetLoader &l = view->asset_loader;
    if (!l.rqz_amiga || !l.rqz_amiga_bytes) return false;
    RqzV1AmigaGraphicsItem it{};
    if (!rqz_v1_amiga_graphics_item(l.rqz_amiga_bytes, (size_t)l.rqz_amiga_size, kLineItem, &it)) return false;
    if (it.stored_size == 0 || it.stored_size != it.expanded_size ||
        (uint64_t)it.offset + it.stored_size > l.rqz_amiga_size)
        return false;
    *item = l.rqz_amiga_bytes + it.offset;
    *size = it.stored_size;
    return true;
}

void add_floor_target(const M11GameView *view, int32_t cell) {
    M11Tk1ItemHostReceipt r{};
    if (!M11_GameView_GetTk1FloorItemHostPresentationReceipt(&r) || !r.valid) return;
    if (cell < 0 || cell > 3 || g_target_count >= M11_RQZ_FLOOR_TARGETS) return;
    int32_t dx = 0, dy = 0;
    if (!fmtowns(variant(view))) {
        int32_t ox = 0, oy = 0;
        view_origin(view, &ox, &oy);
        dx = ox;
        dy = oy - kViewTop;
    }
    g_targets[g_target_count++] = M11RqzFloorTarget{1, cell, r.x + dx, r.y + dy, r.width, r.height};
}

int geometry_hook(void *user, int32_t ornament, int32_t position, int32_t width, int32_t height, int32_t *x,
                  int32_t *y, int32_t *x_scale, int32_t *y_scale, int32_t *anchor_x, int32_t *anchor_y) {
    const auto *u = static_cast<const M11RqzDrawerUser *>(user);
    return u ? m11_rqz_amiga_wall_ornament_geometry(u->view, ornament, position, width, height, x, y, x_scale,
                                                    y_scale, anchor_x, anchor_y)
             : 0;
}

int amiga_graphic(void *user, int16_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const auto *u = static_cast<const M11RqzDrawerUser *>(user);
    return u ? m11_rqz_amiga_viewport_graphic_provider(u->view, graphic, pixels, width, height) : 0;
}

// The champion mirror on the wall ahead, drawn where title A's hall draws
// it: the Amiga view lies at title A's (0, 33), so the glass and the face
// stand where the press on the mirror is taken. The hall is read from the
// title A world the mirrors are chosen from, built once for the game; the
// party's square and facing are the runtime's, as the press takes them
// (the world is told of a step only when the view next syncs with the
// runtime), and the world is left as it was.
void draw_front_mirror(M11GameView *view, uint8_t *frame, int32_t width, int32_t height) {
    if (!m11_rqz_hall_runtime_active(view) || !m11_rqz_ensure_hall_world(view)) return;
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    Tk1Party &party = view->world.party;
    const int32_t kept[4] = {party.map, party.x, party.y, party.direction};
    party.map = (int32_t)rt.party_map;
    party.x = (int32_t)rt.party_x;
    party.y = (int32_t)rt.party_y;
    party.direction = (int32_t)(rt.party_direction & 3u);
    M11ViewportCell cell{};
    const bool sampled = m11_sample_viewport_cell(view, 1, 0, &cell) != 0;
    party.map = kept[0];
    party.x = kept[1];
    party.y = kept[2];
    party.direction = kept[3];
    if (!sampled) return;
    M11Tk1FrontMirrorDecision mirror{};
    m11_build_tk1_hoc_front_mirror_runtime_decision(view, &cell, &mirror);
    if (mirror.ready) m11_draw_tk1_front_mirror_route(view, &mirror, frame, width, height);
}

}  // namespace

int m11_rqz_viewport_object_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view) return 0;
    // The FM Towns and Amiga files keep each object's own picture at
    // 498-583; the Atari ST file holds creature poses there (its view draws
    // its objects in a pass of its own).
    const int32_t edition = variant(view);
    if (!fmtowns(edition) && !amiga(edition)) return 0;
    const auto &o = *static_cast<const RqzV1ViewportObjectDraw *>(item);
    // The target is the view's corner: only the frame's rows from the
    // view's origin down lie below it.
    int32_t ox = 0, oy = 0;
    view_origin(view, &ox, &oy);
    if (oy < 0 || oy >= height) return 0;
    const int drawn = m11_draw_item_sprite_material(view, target, width, height - oy, o.origin_x, o.origin_y,
                                                    o.view_width, o.view_height, o.type, o.subtype, o.cell, o.depth,
                                                    o.zone, -1, M11_ITEM_RECEIPT_FLOOR << 16);
    // Only the near half of the square ahead is within reach (the party's
    // own square shows no objects in this view): an object drawn farther
    // off must not make its cell a target, or a click on it would take
    // the one lying in the same cell at hand.
    if (drawn && o.depth == 0 && o.cell >= 2) add_floor_target(view, o.cell);
    return drawn;
}

int m11_rqz_viewport_object_icon_drawer(void *user, const void *item, uint8_t *target, int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view) return 0;
    const auto &i = *static_cast<const RqzV1ViewportIconDraw *>(item);
    return m11_draw_tk_object_icon_index(view, target, width, height, i.icon, i.x, i.y, i.flag);
}

int m11_rqz_viewport_group_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view || view->kind != M11_GAME_KIND_RQZ) return 0;
    const auto &g = *static_cast<const RqzV1ViewportGroupDraw *>(item);
    if (g.creature_type < 0 || g.depth < 0 || g.depth > 2 || g.width < 1 || g.height < 1) return 0;
    // The target is the view's corner: only the frame's rows from the
    // view's origin down lie below it.
    int32_t ox = 0, oy = 0;
    view_origin(view, &ox, &oy);
    if (oy < 0 || oy >= height) return 0;
    return m11_draw_creature_sprite_ex_material(view, target, width, height - oy, g.left, g.top, g.width, g.height,
                                                g.creature_type, g.depth, g.direction, g.transparent);
}

int m11_rqz_viewport_projectile_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view) return 0;
    const auto &p = *static_cast<const RqzV1ViewportProjectileDraw *>(item);
    const M11Tk1ProjectileSprite sprite{p.graphic, p.aspect, p.energy, p.cell, p.flip, p.direction};
    // The target is the view's corner, not the frame's: only the frame's
    // rows from the view's origin down lie below it.
    int32_t ox = 0, oy = 0;
    view_origin(view, &ox, &oy);
    if (oy < 0 || oy >= height) return 0;
    return m11_draw_projectile_sprite_in_view(view, target, width, height - oy, p.left, p.top, p.width, p.height,
                                              &sprite, p.zone_row, p.depth, -1);
}

int m11_rqz_viewport_projectile_object_sprite_drawer(void *user, const void *item, uint8_t *target,
                                                     int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view) return 0;
    const auto &t = *static_cast<const RqzV1ViewportThrownDraw *>(item);
    if (!m11_rqz_install_runtime_source_graphic(view, t.graphic)) return 0;
    // The target is the view's corner, and title A's drawer places the
    // object in a frame whose view begins at row 33 and clips only at the
    // frame's edges: it draws into a copy of the view's rows below 33 rows
    // to spare, so that the object is cut at the view's edges. The record
    // holds the depth less one; the drawer takes the squares ahead.
    int32_t ox = 0, oy = 0;
    view_origin(view, &ox, &oy);
    if (oy < 0 || oy >= height || ox < 0 || ox >= width) return 0;
    const int32_t cols = std::min<int32_t>(kViewW, width - ox), rows = std::min<int32_t>(kViewH, height - oy);
    thread_local std::unique_ptr<uint8_t[]> s_frame(new uint8_t[(size_t)kViewW * (kViewTop + kViewH)]);
    uint8_t *window = s_frame.get() + (size_t)kViewTop * (size_t)cols;
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(window + (size_t)r * cols, target + (size_t)r * (size_t)width, (size_t)cols);
    const int drawn = m11_draw_thrown_object_projectile_sprite(view, s_frame.get(), cols, kViewTop + rows, t.graphic,
                                                               t.cell, t.depth + 1, t.lateral, 0);
    if (drawn)
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(target + (size_t)r * (size_t)width, window + (size_t)r * cols, (size_t)cols);
    return drawn;
}

int m11_rqz_viewport_explosion_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width) {
    int32_t height = 0;
    M11GameView *view = ready(user, item, target, width, &height);
    if (!view) return 0;
    const auto &e = *static_cast<const RqzV1ViewportExplosionDraw *>(item);
    const M11Tk1ExplosionEntry entry{e.type, e.attack, e.centred, e.cell, e.depth};
    // The target is the view's corner, not the frame's, and the blit clips
    // only at its stride: the explosion is drawn into a copy of the view's
    // own rows and columns, so that it is cut at the view's edges and
    // nothing past the frame's last row is written.
    int32_t ox = 0, oy = 0;
    view_origin(view, &ox, &oy);
    if (oy < 0 || oy >= height || ox < 0 || ox >= width) return 0;
    const int32_t cols = std::min<int32_t>(kViewW, width - ox), rows = std::min<int32_t>(kViewH, height - oy);
    static uint8_t s_view[kViewW * kViewH];
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(s_view + (size_t)r * cols, target + (size_t)r * (size_t)width, (size_t)cols);
    const int drawn = m11_draw_explosion_sprite_bound_ex(view, s_view, cols, rows, e.left, e.top, e.width, e.height,
                                                         &entry, -1);
    if (drawn)
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(target + (size_t)r * (size_t)width, s_view + (size_t)r * cols, (size_t)cols);
    return drawn;
}

const M11RqzFloorTarget *m11_rqz_rendered_floor_targets(int32_t *count) {
    if (count) *count = g_target_count;
    return g_targets;
}

void m11_rqz_rendered_floor_targets_clear(void) {
    for (M11RqzFloorTarget &t : g_targets) t = M11RqzFloorTarget{};
    g_target_count = 0;
}

int m11_rqz_amiga_wall_ornament_geometry(M11GameView *view, int32_t ornament, int32_t position, int32_t width,
                                         int32_t height, int32_t *x, int32_t *y, int32_t *x_scale, int32_t *y_scale,
                                         int32_t *anchor_x, int32_t *anchor_y) {
    if (!view || !x || !y || !x_scale || !y_scale || !anchor_x || !anchor_y) return 0;
    if (position < 0 || position > 14 || width < 1 || width > 32768 || height < 1 || height > 32768) return 0;
    const int32_t ys = position <= 6 ? 14 : 21;
    const int32_t xs = position <= 1 ? 30 : ys;
    const int32_t scaled_w = width * xs + xs / 2, scaled_h = height * ys + ys / 2;
    if (scaled_w < 32 || scaled_h < 32) return 0;
    const uint8_t *item = nullptr;
    size_t size = 0;
    const auto anchor = q().inscription_media720_f0635_wall_ornament_anchor;
    if (!anchor || !amiga_line_item(view, &item, &size)) return 0;
    int32_t ax = 0, ay = 0;
    if (!anchor(item, size, 1, ornament, position, scaled_w / 32, scaled_h / 32, &ax, &ay)) return 0;
    *x = 0;
    *y = 0;
    *x_scale = xs;
    *y_scale = ys;
    *anchor_x = ax;
    *anchor_y = ay;
    return 1;
}

int m11_rqz_media720_inscription_lines(M11GameView *view, int32_t out_offsets[4]) {
    if (!view || !out_offsets) return 0;
    const auto lines = q().inscription_media720_f0635_lines;
    if (!lines) return 0;
    const uint8_t *item = nullptr;
    size_t size = 0;
    if (amiga_line_item(view, &item, &size)) return lines(item, size, 1, out_offsets) ? 1 : 0;
    const M11AssetLoader &l = view->asset_loader;
    if (!l.rqz_fmtowns || !l.rqz_fmtowns_bytes || l.rqz_fmtowns_size <= kFmtownsLinesMinFile) return 0;
    // A raw item is no larger than the 16-bit stored size of the file's table.
    std::vector<uint8_t> raw(65535);
    RqzV1Img2Receipt receipt{};
    if (!rqz_v1_fmtowns_graphics_copy_raw_item(l.rqz_fmtowns_bytes, (size_t)l.rqz_fmtowns_size, kLineItem,
                                               raw.data(), raw.size(), &receipt) ||
        !receipt.valid)
        return 0;
    return lines(raw.data(), (size_t)receipt.output_bytes, 0, out_offsets) ? 1 : 0;
}

int m11_draw_rqz_front_inscription(M11GameView *view, uint8_t *frame, int32_t width, int32_t height) {
    if (!view) return 0;
    int32_t ox = 0, oy = kViewTop;
    if (fmtowns(variant(view))) view_origin(view, &ox, &oy);
    return m11_draw_rqz_front_inscription_at(view, frame, width, height, ox, oy);
}

int m11_draw_rqz_front_inscription_at(M11GameView *view, uint8_t *frame, int32_t width, int32_t height,
                                      int32_t ox, int32_t oy) {
    if (!view || !frame || width < 1 || height < 1) return 0;
    const auto visible = q().visible_front_inscription;
    M11RqzFrontInscription ins{};
    if (!visible || !visible(view, &ins)) return 0;
    ins.text[sizeof ins.text - 1] = '\0';
    if (!m11_rqz_install_runtime_source_graphic(view, ins.font_graphic)) return 0;
    const M11Picture *font = M11_AssetLoader_Load(&view->asset_loader, ins.font_graphic);
    if (!font || !font->pixels || font->height != 8 || font->width < 288) return 0;
    int32_t offsets[M11_RQZ_INSCRIPTION_LINES] = {};
    if (ins.has_line_offsets) {
        std::memcpy(offsets, ins.line_offsets, sizeof offsets);
    } else if (!m11_rqz_media720_inscription_lines(view, offsets)) {
        return 0;
    }
    const M11RqzFontPicture picture{font->pixels, font->width, font->height};
    return m11_draw_rqz_inscription_text(&picture, ins.text, offsets, frame, width, height, ox, oy);
}

int m11_rqz_render_amiga_runtime_viewport(M11GameView *view, uint8_t *frame, int32_t width, int32_t height) {
    if (!view || !frame || width < kViewW || height < kViewTop + kViewH) return 0;
    const auto render = q().boot_render_viewport_frame;
    if (!render) return 0;
    const size_t size = (size_t)width * (size_t)height;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
    if (!copy) return 0;
    std::memcpy(copy.get(), frame, size);

    M11RqzDrawerUser user{view, height};
    RqzV1ViewportDrawers d{};
    d.object_sprite = m11_rqz_viewport_object_sprite_drawer;
    d.object_sprite_user = &user;
    d.object_sprites_exclusive = 1;
    d.object_icon = m11_rqz_viewport_object_icon_drawer;
    d.object_icon_user = &user;
    d.group_sprite = m11_rqz_viewport_group_sprite_drawer;
    d.group_sprite_user = &user;
    d.group_sprites_enabled = 1;
    d.projectile = m11_rqz_viewport_projectile_sprite_drawer;
    d.projectile_user = &user;
    d.projectile_sprites_enabled = 1;
    d.thrown_object = m11_rqz_viewport_projectile_object_sprite_drawer;
    d.thrown_object_user = &user;
    d.explosion = m11_rqz_viewport_explosion_sprite_drawer;
    d.explosion_user = &user;
    // Bound as the boot-view presenter binds it: left enabled and closed,
    // the gate would keep every object and creature out of this view while
    // the creatures still walk and strike.
    d.thing_gate_enabled = 0;
    d.graphic_provider = amiga_graphic;
    d.graphic_provider_user = &user;
    d.wall_ornament_geometry = geometry_hook;
    d.wall_ornament_geometry_user = &user;

    RqzV1ViewportDrawCounts counts;
    rqz_v1_viewport_runtime_draw_counts_reset(&counts);
    m11_rqz_rendered_floor_targets_clear();
    if (!render(view, copy.get(), width, height, &d, &counts)) return 0;
    m11_draw_rqz_front_inscription(view, copy.get(), width, height);
    draw_front_mirror(view, copy.get(), width, height);
    if (std::memcmp(copy.get(), frame, size) == 0) return 0;
    std::memcpy(frame, copy.get(), size);
    std::vector<uint8_t> rows((size_t)kViewW * kViewH);
    for (int32_t r = 0; r < kViewH; ++r)
        std::memcpy(&rows[(size_t)r * kViewW], frame + (size_t)(kViewTop + r) * (size_t)width, kViewW);
    view->rqz_overlay.view_hash = m11_rqz_atari_st_view_hash(rows.data());
    return 1;
}

void m11_rqz_runtime_overlay_stats_reset(M11GameView *view) {
    if (!view) return;
    RqzV1ViewportDrawCounts counts;
    rqz_v1_viewport_runtime_draw_counts_reset(&counts);
    view->rqz_overlay.counts = counts;
}

/*
 * Draws the ornaments of the dungeon view, namely wall and floor decorations, champion mirrors and
 * alcove items, into an 8-bit framebuffer. The wall and floor passes sample a view cell, turn its
 * one-based ornament ordinal into an ornament number through the party map's cache, then fetch a
 * material or plan and blit it. The mirror on the front wall ahead is merely noted by the wall
 * pass and is painted by a separate route, backing first and face second. What was drawn is
 * recorded in three file-wide receipts, which callers copy out and which keep their contents until
 * overwritten or cleared.
 */
#include "gameview/compositor/tk1/view_ornaments_m11.h"

#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/view/tk1_fmtowns_hud.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_inscriptions.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "gameview/compositor/top_row_m11.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Plans and materials give y relative to the viewport, and this offset turns it into a framebuffer
// row: viewport row 10 lands on row 43. Receipts that report a y for the host carry the shifted
// value.
constexpr int32_t kViewTop = 33;
constexpr uint8_t kTransparent = 10;
// View wall number of the front wall at depth 1 in the centre lane. It gets special handling
// throughout: its mirror has its own route and its inscription is not painted by the wall pass.
constexpr int32_t kFrontWallD1C = 12;
// The FM Towns zone of the mirror on the front wall ahead.
constexpr int32_t kFmtownsMirrorZone = 733;


// Largest size of a floor ornament as a percentage of its box, indexed by depth from the nearest;
// depths past the third reuse the last entry.
constexpr int32_t s_floorOrnScaleW[3] = {60, 50, 40};
constexpr int32_t s_floorOrnScaleH[3] = {40, 35, 30};
// Sixteen-entry colour maps for the second depth and for the third and beyond. The nearest depth
// is blitted without a map.
constexpr uint8_t kFloorOrnD2Palette[16] = {0, 1, 2, 3, 4, 3, 6, 7, 5, 9, 10, 11, 12, 13, 14, 15};
constexpr uint8_t kFloorOrnD3Palette[16] = {0, 12, 1, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 2, 14, 13};
constexpr int32_t s_ornScaleNum[4] = {50, 38, 28, 20};

// One set of receipts serves the whole program, not one per view, so two views drawn in turn share
// and overwrite them.
M11Tk1HocMirrorFrameReceipt s_m11_tk1_hoc_mirror_viewport_material_frame_receipt;
M11Tk1HocMirrorHostPresentationReceipt s_m11_tk1_hoc_mirror_host_presentation_receipt;
M11Tk1UnreadableInscriptionReceipt s_m11_tk1_unreadable_inscription_host_presentation_receipt;

bool graphics(const M11GameView *view) { return view && view->asset_loader_bound; }

// Returns a picture with pixels and a positive size, or null. Callers rely on that when they
// divide by its width or height.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    if (graphic < 0) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// The kind test is a range comparison, so it depends on the order of the enumerators between its
// two bounds.
bool title_a(const M11GameView *view) {
    return std::strcmp(view->game_id, "tk1") == 0 && view->kind >= M11_GAME_KIND_TK1 &&
           view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// The cell of (depth, lane): the grid's for D1C, else sampled afresh.
const M11ViewportCell *cell_at(M11GameView *view, const M11ViewportCell *cells, int32_t depth, int32_t lane,
                               M11ViewportCell *scratch) {
    // Grid index 1 is the square straight ahead. Any other square is sampled into the caller's
    // scratch, so the returned pointer is good for no longer than that scratch or the grid.
    if (cells && depth == 1 && lane == 0) return &cells[1];
    std::memset(scratch, 0, sizeof *scratch);
    return m11_sample_viewport_cell(view, depth, lane, scratch) == 1 && scratch->sampled ? scratch : nullptr;
}

// An absent or unsampled cell is not a wall here, so nothing gets hung on it; for sight lines,
// is_wall_or_void treats the same cell as blocking.
bool is_wall(const M11ViewportCell *c) {
    return c && c->sampled && TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(c->square_byte) == 0;
}

bool is_wall_or_void(const M11ViewportCell *c) { return !c || !c->sampled || is_wall(c); }

// How deep the centre line can be seen: only a wall (or a square off the
// map) stops it. A closed door does not: the ornaments behind it are drawn
// and the door, drawn later, covers them but where it can be seen through.
int32_t visible_centre_depth(const M11ViewportCell *cells) {
    // Indexes 1 and 4 are the centre squares at depths 1 and 2. The depth of the blocking square
    // itself is returned, because the face of that wall is still visible and may carry an
    // ornament. Without a grid nothing is known to block, so all three depths count.
    if (!cells) return 3;
    if (!is_wall_or_void(&cells[1])) {
        if (is_wall_or_void(&cells[4])) return 2;
        return 3;
    }
    return 1;
}

// Null means no usable lists: no dungeon header, a map number outside 0 to 31 or past the map
// count, or lists that did not come out valid. The bounds test must come before the cache is
// filled, since the map number indexes the cache array.
const M11OrnamentCacheMap *map_cache(M11GameView *view) {
    const int32_t map = view->world.party.map;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    if (!h || !h->maps || map < 0 || map > 31 || map >= h->map_count) return nullptr;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &c = view->ornament_cache[map];
    return c.lists_valid ? &c : nullptr;
}

void publish_unreadable(const M11ViewportCell *cell, int32_t view_wall, const M11Tk1OrnamentMaterial &m,
                        int32_t lines, int32_t box_height) {
    M11Tk1UnreadableInscriptionReceipt &r = s_m11_tk1_unreadable_inscription_host_presentation_receipt;
    // The whole record is replaced, so after several unreadable inscriptions the receipt describes
    // the last one drawn.
    r = M11Tk1UnreadableInscriptionReceipt{};
    r.drawn = 1;
    r.text_thing = cell->inscription_text;
    r.view_wall = view_wall;
    r.ornament = m.ornament;
    r.line_count = lines;
    r.box_height = box_height;
    r.graphic = m.graphic;
    r.x = m.x;
    r.y = m.y + kViewTop;
    r.width = m.width;
    r.height = m.height;
    r.has_palette_map = m.has_colour_map;
    std::memcpy(r.palette_map, m.colour_map, 16);
}

int32_t media009_view_square(int32_t depth, int32_t lane) {
    // Numbers squares in rows of three from the farthest, with the centre first, then the negative
    // lane, then the positive one. Depth 3 centre is 0, depth 2 with a negative lane is 3 + 1 = 4,
    // and depth 1 with a positive lane is 6 + 2 = 8.
    return (3 - depth) * 3 + (lane == 0 ? 0 : lane < 0 ? 1 : 2);
}

}  // namespace

// Hands back the caller's own pointer, not the shared record, so a null argument gives null.
M11Tk1HocMirrorFrameReceipt *M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(M11Tk1HocMirrorFrameReceipt *out) {
    if (out) *out = s_m11_tk1_hoc_mirror_viewport_material_frame_receipt;
    return out;
}
void M11_GameView_GetTk1HoCMirrorHostPresentationReceipt(M11Tk1HocMirrorHostPresentationReceipt *out) {
    if (out) *out = s_m11_tk1_hoc_mirror_host_presentation_receipt;
}
void M11_GameView_GetTk1UnreadableInscriptionHostPresentationReceipt(M11Tk1UnreadableInscriptionReceipt *out) {
    if (out) *out = s_m11_tk1_unreadable_inscription_host_presentation_receipt;
}
// Mirror entries pile up across calls until this is run, so it marks the start of a fresh set of
// receipts.
void M11_GameView_ClearTk1ViewOrnamentReceipts() {
    s_m11_tk1_hoc_mirror_viewport_material_frame_receipt = M11Tk1HocMirrorFrameReceipt{};
    s_m11_tk1_hoc_mirror_host_presentation_receipt = M11Tk1HocMirrorHostPresentationReceipt{};
    s_m11_tk1_unreadable_inscription_host_presentation_receipt = M11Tk1UnreadableInscriptionReceipt{};
}

// Keeps one entry per mirror, depth, lane and view wall, and the latest report wins. The wall pass
// notes the mirror ahead as not drawn, and the route's later success replaces that entry under the
// same key. In the opposite order the drawn entry would be overwritten by the undrawn one.
void m11_publish_tk1_hoc_mirror_viewport_material(int32_t mirror, int32_t depth, int32_t lane, int32_t view_wall,
                                                  int32_t ornament, int32_t drawn, int32_t portrait_graphic,
                                                  int32_t backing_graphic, int32_t portrait_present,
                                                  int32_t backing_present) {
    M11Tk1HocMirrorFrameReceipt &r = s_m11_tk1_hoc_mirror_viewport_material_frame_receipt;
    const M11Tk1HocMirrorFrameEntry e{1,       mirror, depth, lane, view_wall, ornament, drawn, portrait_graphic,
                                      backing_graphic, portrait_present, backing_present};
    for (int32_t i = 0; i < r.count; ++i) {
        M11Tk1HocMirrorFrameEntry &old = r.entries[i];
        if (old.mirror == mirror && old.depth == depth && old.lane == lane && old.view_wall == view_wall) {
            old = e;
            return;
        }
    }
    // Once the table is full, new mirrors are dropped, while entries already present can still be
    // updated.
    if (r.count < M11_TK1_MIRROR_FRAME_ENTRIES) r.entries[r.count++] = e;
}

// Call this after the backing is drawn, because that step may rewrite the backing's position and
// size in the decision copied here.
void m11_publish_tk1_hoc_mirror_host_presentation(const M11Tk1FrontMirrorDecision *m) {
    if (!m) return;
    M11Tk1HocMirrorHostPresentationReceipt &r = s_m11_tk1_hoc_mirror_host_presentation_receipt;
    r = M11Tk1HocMirrorHostPresentationReceipt{};
    r.drawn = 1;
    r.portrait_graphic = m->portrait_graphic;
    r.portrait_src_x = m->portrait_src_x;
    r.portrait_src_y = m->portrait_src_y;
    r.portrait_width = m->portrait_width;
    r.portrait_height = m->portrait_height;
    r.portrait_x = m->portrait_x;
    r.portrait_y = m->portrait_y + kViewTop;
    r.portrait_transparent = m->portrait_transparent;
    r.backing_graphic = m->backing_graphic;
    r.backing_src_x = m->backing_src_x;
    r.backing_src_y = m->backing_src_y;
    r.backing_width = m->backing_width;
    r.backing_height = m->backing_height;
    r.backing_x = m->backing_x;
    r.backing_y = m->backing_y + kViewTop;
    r.backing_scaled = m->backing_scaled;
    r.has_palette_map = m->has_palette_map;
    r.backing_transparent = m->backing_transparent;
}

// Returns 0 when there is no box: fewer than one or more than three lines, an unknown view wall,
// or the front wall ahead. Rejecting that wall first keeps the table's -1 from ever being used.
int32_t m11_tk1_unreadable_inscription_box_height(int32_t view_wall, int32_t lines) {
    if (lines < 1 || lines > 3 || view_wall < 0 || view_wall > 14 || view_wall == kFrontWallD1C) return 0;
    // Side walls 0-1 (depth 3), 5-6 (depth 2), 10-11 (depth 1); the rest
    // are fronts, the far outer ones with depth 3's.
    static constexpr int32_t kGroup[15] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, -1, 1, 1};
    // View wall 5 with two lines, for instance, asks for group 2 and two lines.
    return TK1_V1_InscriptionUnreadableBoxHeightPc34(kGroup[view_wall], lines);
}

// Returns how many view positions matched the wall, lane and depth range, not how many ornaments
// were painted: a bare wall or a mirror left to the other route still counts. Lane 99 matches any
// lane.
int m11_draw_tk1_wall_ornaments(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells,
                                int32_t lane, int32_t view_wall) {
    if (!graphics(view) || !fb) return 0;
    const int32_t visible = visible_centre_depth(cells);
    // A last depth of zero or less, or one beyond what can be seen, falls back to the visible
    // depth. With 3 visible, a request for 2 stays 2, while 0 or 4 becomes 3.
    const int32_t deepest = last_depth > 0 && last_depth <= visible ? last_depth : visible;
    int taken = 0;
    for (int32_t step = 0; step < tk1_v1_wall_ornament_view_spec_count_pc34(); ++step) {
        const int32_t v = tk1_v1_wall_ornament_view_draw_order_at_pc34(step);
        Tk1V1WallOrnamentViewSpec spec;
        if (v != view_wall || !tk1_v1_wall_ornament_view_spec_pc34(v, &spec)) continue;
        if (lane != 99 && spec.lateral != lane) continue;
        if (spec.depth < first_depth || spec.depth > deepest) continue;
        ++taken;
        M11ViewportCell scratch;
        const M11ViewportCell *cell = cell_at(view, cells, spec.depth, spec.lateral, &scratch);
        if (!is_wall(cell)) continue;
        // A mirror takes precedence over the cell's ornament ordinal, which is not even read for
        // such a wall.
        const bool mirror = cell->mirror_champion_index >= 0;
        int32_t ornament = -1, lines = 0, box_height = 0;
        bool inscription = false;
        if (!mirror) {
            const int32_t ordinal = cell->wall_ornament_ordinal;
            if (ordinal <= 0) continue;
            m11_tk1_wire_current_map_alcove_list(view, view->world.party.map);
            const M11OrnamentCacheMap *cache = map_cache(view);
            if (!cache || ordinal > 16) continue;
            const Tk1MapDescriptor &m = view->world.dungeon_header->maps[view->world.party.map];
            // The inscription is the ordinal just past the map's own wall ornaments: on a map with
            // four, ordinals 1 to 4 are ornaments and 5 is the inscription.
            inscription = ordinal == m.wall_ornament_count + 1;
            ornament = cache->wall[ordinal - 1];
            if (ornament < 0) continue;
            Tk1V1InscriptionPresentation pres;
            if (inscription && cell->inscription_text >= 0 &&
                tk1_v1_wall_inscription_presentation_from_selected_wall_pc34(view->world.dungeon_things,
                                                                             cell->inscription_text, &pres))
                lines = pres.line_count;
            // Stays 0 if the text could not be read or has a line count outside 1 to 3. The
            // material is then requested with zero lines and no unreadable receipt is published.
            if (inscription && view_wall != kFrontWallD1C) box_height = m11_tk1_unreadable_inscription_box_height(v, lines);
        } else {
            const bool front_ahead = spec.depth == 1 && spec.lateral == 0 && v == kFrontWallD1C;
            // The wall ahead passes -1 in place of the mirror ornament, since its picture is not
            // painted by this pass.
            ornament = front_ahead ? -1 : M11_TK1_MIRROR_ORNAMENT;
            Tk1V1MirrorProjectionReceipt projection;
            if (!TK1_V1_ChampionMirror_BuildViewportProjectionReceiptPc34(spec.depth, spec.lateral, v,
                                                                          cell->mirror_champion_index, ornament,
                                                                          &projection) ||
                !projection.valid)
                continue;
            if (projection.portrait_overlay) {
                // The front wall ahead: its own route draws the mirror.
                m11_publish_tk1_hoc_mirror_viewport_material(cell->mirror_champion_index, spec.depth, spec.lateral, v,
                                                             ornament, 0, -1, -1, 1, 1);
                continue;
            }
            if (!projection.drawn_by_ornament_pass) {
                m11_publish_tk1_hoc_mirror_viewport_material(cell->mirror_champion_index, spec.depth, spec.lateral, v,
                                                             ornament, 0, -1, -1, 0, 0);
                continue;
            }
        }
        M11Tk1OrnamentMaterial material;
        // A mirror whose material cannot be built is still published as undrawn, so the receipt
        // tells a failed mirror from one that never came into view.
        if (!m11_tk1_ornament_material(view, ornament, v, box_height ? lines : 0, &material)) {
            if (mirror)
                m11_publish_tk1_hoc_mirror_viewport_material(cell->mirror_champion_index, spec.depth, spec.lateral, v,
                                                             ornament, 0, -1, -1, 0, 0);
            continue;
        }
        // The inscription on the front wall ahead is the driver's to paint.
        if (inscription && v == kFrontWallD1C) continue;
        const int drawn = m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material);
        if (mirror)
            m11_publish_tk1_hoc_mirror_viewport_material(cell->mirror_champion_index, spec.depth, spec.lateral, v,
                                                         ornament, drawn ? 1 : 0, drawn ? material.graphic : -1, -1,
                                                         drawn ? 1 : 0, 0);
        if (drawn && inscription && box_height) publish_unreadable(cell, v, material, lines, box_height);
        // Items go in after the ornament, so that they lie over the alcove picture and are not
        // covered by it.
        if (drawn && material.alcove)
            m11_draw_tk1_alcove_wall_items(view, fb, width, height, cell, material.x, material.y, material.width,
                                           material.height);
    }
    return taken;
}

// Works out the face's source rectangle again from the champion number and refuses to draw if the
// decision disagrees in graphic, position or size, so a stale decision cannot show the wrong part
// of the atlas. The bounds sums are widened to 64 bits to keep them from overflowing.
int m11_draw_tk1_front_champion_portrait_host_receipt(M11GameView *view, const M11Tk1FrontMirrorDecision *m,
                                                      uint8_t *fb, int32_t width, int32_t height) {
    if (!graphics(view) || !m || !fb) return 0;
    const M11Picture *atlas = load(view, m->portrait_graphic);
    if (!atlas || !tk1_v1_graphic_validate_champion_portrait_atlas_pc34(atlas->width, atlas->height)) return 0;
    Tk1V1GraphicSourceZone zone;
    if (!tk1_v1_graphic_champion_portrait_source_zone_pc34(m->mirror, &zone) || zone.graphic != m->portrait_graphic ||
        zone.x != m->portrait_src_x || zone.y != m->portrait_src_y || zone.width != m->portrait_width ||
        zone.height != m->portrait_height || (int64_t)zone.x + zone.width > atlas->width ||
        (int64_t)zone.y + zone.height > atlas->height)
        return 0;
    M11_AssetLoader_BlitRegion(atlas, zone.x, zone.y, zone.width, zone.height, fb, width, height, m->portrait_x,
                               m->portrait_y + kViewTop, m->portrait_transparent);
    return 1;
}

// May change the decision it is given: on the paths that use ornament materials, the place and
// size really drawn are written back for the receipt to report. That is why the parameter is not
// const.
int m11_draw_tk1_front_mirror_backing_host_receipt(M11GameView *view, M11Tk1FrontMirrorDecision *m, uint8_t *fb,
                                                   int32_t width, int32_t height) {
    if (!graphics(view) || !m || !fb) return 0;
    if (m11_tk1_pc_wall_ornaments(view) || m11_tk1_fmtowns_wall_ornaments(view)) {
        // The mirror is the front wall's ornament 43, placed as any other.
        M11Tk1OrnamentMaterial material;
        if (!m11_tk1_ornament_material(view, M11_TK1_MIRROR_ORNAMENT, kFrontWallD1C, 0, &material) ||
            !m11_draw_tk1_wall_ornament_host_material_receipt(view, fb, width, height, &material))
            return 0;
        m->backing_x = material.x;
        m->backing_y = material.y;
        m->backing_width = material.width;
        m->backing_height = material.height;
        return 1;
    }
    const M11Picture *backing = load(view, m->backing_graphic);
    // This path copies at natural size, so a scaled backing is refused along with a source
    // rectangle that leaves the picture.
    if (!backing || m->backing_scaled || m->backing_src_x < 0 || m->backing_src_y < 0 ||
        (int64_t)m->backing_src_x + m->backing_width > backing->width ||
        (int64_t)m->backing_src_y + m->backing_height > backing->height)
        return 0;
    // Source and target sizes are equal, so the scaling blit is used here for its colour map and
    // transparency.
    m11_blit_scaled_palette_map_region(backing, m->backing_src_x, m->backing_src_y, m->backing_width,
                                       m->backing_height, fb, width, height, m->backing_x, m->backing_y + kViewTop,
                                       m->backing_width, m->backing_height, m->backing_transparent,
                                       m->has_palette_map ? m->palette_map : nullptr);
    return 1;
}

int m11_draw_tk1_front_mirror_route(M11GameView *view, const M11Tk1FrontMirrorDecision *mirror, uint8_t *fb,
                                    int32_t width, int32_t height) {
    if (!graphics(view) || !mirror || !fb || !mirror->ready || !mirror->champion_present ||
        mirror->portrait_graphic < 0 || mirror->backing_graphic < 0 || mirror->portrait_width < 1 ||
        mirror->portrait_height < 1 || mirror->backing_width < 1 || mirror->backing_height < 1)
        return 0;
    // A copy is taken because the backing's place may be rewritten below; the caller's decision
    // stays as it was.
    M11Tk1FrontMirrorDecision m = *mirror;
    const M11Picture *portrait = m.portrait_only ? nullptr : load(view, m.portrait_graphic);
    const M11Picture *backing = load(view, m.backing_graphic);
    // The backing must load even for a portrait-only decision, although that decision never paints
    // it.
    if (!backing || (!m.portrait_only && !portrait)) return 0;
    const M11Picture *atlas = portrait ? portrait : load(view, m.portrait_graphic);
    if (!atlas || !TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&m.material, 224, 136, atlas->width,
                                                                         atlas->height))
        return 0;
    // On FM Towns the backing's place comes from the layout zone, and the route gives up unless
    // the zone returns exactly the backing's size. Any layout variant other than 2 is treated as
    // 1.
    if (m11_tk1_fmtowns_wall_ornaments(view)) {
        Tk1FmtownsHudRect r{};
        const int32_t layout = m11_tk1_fmtowns_layout_variant(view) == 2 ? 2 : 1;
        if (!tk1_v1_fmtowns_hud_layout_rect(layout, kFmtownsMirrorZone, m.backing_width, m.backing_height, &r) ||
            r.width != m.backing_width || r.height != m.backing_height)
            return 0;
        m.backing_x = r.x;
        m.backing_y = r.y;
    }
    // A portrait-only draw returns the portrait's result directly and publishes neither of the
    // mirror receipts.
    if (m.portrait_only) return m11_draw_tk1_front_champion_portrait_host_receipt(view, &m, fb, width, height);
    // The mirror first, the champion's face over it.
    const int backed = m11_draw_tk1_front_mirror_backing_host_receipt(view, &m, fb, width, height);
    const int faced = m11_draw_tk1_front_champion_portrait_host_receipt(view, &m, fb, width, height);
    // Both steps are attempted before the result is judged, so a 0 from here does not mean that
    // the framebuffer is untouched. The receipts are written on full success alone.
    if (!backed || !faced) return 0;
    m11_publish_tk1_hoc_mirror_host_presentation(&m);
    m11_publish_tk1_hoc_mirror_viewport_material(m.mirror, 1, 0, kFrontWallD1C, M11_TK1_MIRROR_ORNAMENT, 1,
                                                 m.portrait_graphic, m.backing_graphic, 0, 1);
    return 1;
}

int m11_tk1_fmtowns_wall_ornaments(const M11GameView *view) {
    return view && title_a(view) && view->asset_loader_bound && view->asset_loader.fmtowns ? 1 : 0;
}

// The PC case is what remains when none of the loader's other platform flags is set, so a new
// platform flag has to be excluded here too.
int m11_tk1_pc_wall_ornaments(const M11GameView *view) {
    if (!view || !title_a(view) || !view->asset_loader_bound) return 0;
    const M11AssetLoader &l = view->asset_loader;
    return !l.legacy && !l.tk1_atari_st && !l.tk1_amiga36 && !l.fmtowns ? 1 : 0;
}

// Draws from at most the first four objects the cell lists, taking those that lie in view cell 2.
// The result is that of the last object actually attempted, not a count.
int m11_draw_tk1_alcove_wall_items(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                   const M11ViewportCell *cell, int32_t x, int32_t y, int32_t w, int32_t h) {
    (void)x, (void)y, (void)w, (void)h;  // the plans place the items inside the alcove
    if (!graphics(view) || !fb || !cell || cell->thing_count < 1 || !cell->summary.valid) return 0;
    const bool media009 = m11_is_tk1_media009(view) != 0;
    // The starting pile number depends on whether the party's direction is odd or even, and it
    // advances by one for each object drawn on the media009 path, so skipped objects leave no gap.
    int32_t pile = (view->world.party.direction & 1) ? 10 : 2;
    int result = 0;
    for (int32_t k = 0; k < cell->object_count && k < 4; ++k) {
        if (cell->object_cell[k] != 2 || cell->object_type[k] < 0) continue;
        const uint16_t thing = cell->object_thing[k];
        // Title A reads the subtype from the thing itself when the thing is
        // the object the cell lists; otherwise the cell's own stands.
        int32_t subtype = cell->object_subtype[k];
        // Bits 10 to 13 of a thing hold its type: 0x1403 gives 5, so its subtype is looked up only
        // if the cell also lists type 5. The two highest values are excluded because they are not
        // treated as objects. A failed lookup keeps the cell's subtype.
        if (title_a(view) && thing != 0xFFFE && thing != 0xFFFF && ((thing >> 10) & 15) == cell->object_type[k]) {
            const int32_t resolved = tk1_v1_dungeon_get_object_subtype_pc34(view->world.dungeon_things, thing);
            if (resolved >= 0) subtype = resolved;
        }
        if (media009) {
            result = m11_draw_tk1_media009_object(view, fb, width, height, thing, view->world.party.map, 2, pile++,
                                                  cell->depth, cell->lateral, 1, -1, -1);
            continue;
        }
        Tk1V1AlcoveItemMaterialPlan plan;
        // The alcove is view cell 2 of the wall square.
        if (!tk1_v1_f0115_alcove_item_material_plan_pc34(&plan, cell->object_type[k], subtype, cell->depth,
                                                         cell->lateral, 2))
            continue;
        // The last argument packs two values, the alcove receipt kind in the upper half and 1 in
        // the lower.
        result = m11_draw_item_sprite_material(view, fb, width, height, plan.box_x, plan.box_y, plan.box_width,
                                               plan.box_height, cell->object_type[k], subtype, 2,
                                               cell->depth, plan.zone, plan.transparent,
                                               M11_ITEM_RECEIPT_ALCOVE << 16 | 1);
    }
    return result;
}

// The result reflects the last slot for which a draw was attempted, so it does not count the
// ornaments or show that all of them succeeded.
int m11_draw_tk1_floor_ornaments(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 int32_t first_depth, int32_t last_depth, int32_t depth, int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    int result = 0;
    for (int32_t slot = 0; slot < tk1_v1_floor_ornament_plan_count_pc34(); ++slot) {
        Tk1V1FloorOrnamentPlan where;
        // The plan is first asked for with ornament 0 just to learn the slot's depth and lane. The
        // real ornament is not known until the cell is sampled, and the plan is then built again
        // with it.
        if (!tk1_v1_floor_ornament_render_plan_at_pc34(slot, 0, &where) || where.depth != depth ||
            depth < first_depth || depth > last_depth)
            continue;
        // A lane outside -2 to 2 means no lane filter.
        if (lane >= -2 && lane <= 2 && where.lateral != lane) continue;
        M11ViewportCell scratch;
        std::memset(&scratch, 0, sizeof scratch);
        if (m11_sample_viewport_cell(view, where.depth, where.lateral, &scratch) != 1 || !scratch.sampled ||
            scratch.floor_ornament_ordinal < 1 || scratch.floor_ornament_ordinal > 16)
            continue;
        const M11OrnamentCacheMap *cache = map_cache(view);
        if (!cache) continue;
        const int32_t ornament = cache->floor[scratch.floor_ornament_ordinal - 1];
        if (ornament < 0) continue;
        if (m11_is_tk1_media009(view)) {
            const int32_t parity = tk1_viewport_3d_use_flipped_walls_pc34(view->world.party.direction,
                                                                          view->world.party.x, view->world.party.y);
            result = m11_draw_tk1_media009_floor_ornament(view, fb, width, height, ornament,
                                                          media009_view_square(where.depth, where.lateral), parity);
            continue;
        }
        Tk1V1FloorOrnamentPlan plan;
        if (!tk1_v1_floor_ornament_render_plan_at_pc34(slot, ornament, &plan)) continue;
        const M11Tk1Zone zone{plan.graphic, 0, 0, plan.x, plan.y, plan.width, plan.height};
        const int32_t flip = plan.mirrored ? 1 : 0;
        result = m11_draw_tk1_zone_blit_maybe_flip(view, fb, width, height, &zone, flip);
        // The native-size drawing below is a fallback for when the zone blit reports that it drew
        // nothing; running both would paint the ornament twice.
        if (result) continue;
        // A picture smaller than its zone: its own size, clipped to the zone.
        const M11Picture *p = load(view, m11_wallset_graphic_index_for_state(view, plan.graphic));
        if (!p) continue;
        m11_draw_tk1_floor_ornament_native_clipped(p, fb, width, height, plan.x, plan.y, plan.width, plan.height, flip);
        result = 1;
    }
    return result;
}

// Aligns the picture with the zone's top left corner and copies the area they share, without
// scaling. Pixels outside the framebuffer are skipped one by one, so a zone may hang over any
// edge.
void m11_draw_tk1_floor_ornament_native_clipped(const M11Picture *p, uint8_t *fb, int32_t width, int32_t height,
                                                int32_t x, int32_t y, int32_t w, int32_t h, int32_t flip) {
    if (!p || !p->valid || !p->pixels || !fb) return;
    const int32_t rows = h < p->height ? h : p->height;
    const int32_t cols = w < p->width ? w : p->width;
    for (int32_t i = 0; i < rows; ++i) {
        const int64_t fy = (int64_t)y + kViewTop + i;
        if (fy < 0 || fy >= height) continue;
        for (int32_t j = 0; j < cols; ++j) {
            const int64_t fx = (int64_t)x + j;
            if (fx < 0 || fx >= width) continue;
            // Mirrors within the copied width, not the full picture width. With four columns
            // copied, target column 0 reads source column 3; a picture wider than its zone
            // therefore shows its left part reversed.
            const int32_t sx = flip ? cols - 1 - j : j;
            const uint8_t v = p->pixels[(size_t)i * p->width + (size_t)sx];
            if (v != kTransparent) fb[(size_t)fy * (size_t)width + (size_t)fx] = v;
        }
    }
}

// Serves the game kinds beyond the range that title_a accepts. The ordinal is one-based here, from
// 1 to 16, whereas m11_draw_wall_ornament takes a zero-based index.
int m11_draw_floor_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t ordinal, int32_t depth_index, int32_t side) {
    if (!graphics(view) || !fb || view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || ordinal < 1 || ordinal > 16 ||
        depth_index < 0 || w < 1 || h < 1)
        return 0;
    const M11OrnamentCacheMap *cache = map_cache(view);
    if (!cache || cache->floor[ordinal - 1] < 0) return 0;
    // The picture of each depth by side (the centre first): 1 or 0 for the
    // nearest, 2 or 3, then 4 or 5. The nearest pair runs the other way
    // round, as the original's table does.
    static constexpr int32_t kViewBySide[3][2] = {{1, 0}, {2, 3}, {4, 5}};
    const int32_t fview = kViewBySide[depth_index > 2 ? 2 : depth_index][side != 0 ? 1 : 0];
    const M11Picture *p = load(view, tk1_v1_floor_ornament_graphic_index_pc34(cache->floor[ordinal - 1], fview));
    if (!p) return 0;
    const int32_t d = depth_index > 2 ? 2 : depth_index;
    int64_t tw = (int64_t)w * s_floorOrnScaleW[d] / 100, th = (int64_t)h * s_floorOrnScaleH[d] / 100;
    // Shrinks one side to keep the picture's proportions inside the percentage box. In a 100 by
    // 100 box at the nearest depth the limit is 60 by 40; a 32 by 16 picture compares 960 with
    // 1280, keeps width 60 and gets height 30.
    if (tw * p->height > th * p->width) tw = th * p->width / p->height;
    else th = tw * p->height / p->width;
    // Anything under three pixels on a side is left out, which also rejects sizes rounded down to
    // zero.
    if (tw < 3 || th < 3) return 0;
    // Centred, then moved a sixth of the box towards its side, and set so that two rows stay free
    // below it. The 60 by 30 picture from above starts 20 columns in, or 36 on the positive side,
    // and 68 rows down.
    int64_t tx = x + (w - tw) / 2;
    if (side < 0) tx -= w / 6;
    if (side > 0) tx += w / 6;
    const int64_t ty = (int64_t)y + h - 2 - th;
    const uint8_t *map = depth_index == 0 ? nullptr : depth_index == 1 ? kFloorOrnD2Palette : kFloorOrnD3Palette;
    return m11_blit_scaled_palette_map(p, fb, width, height, (int32_t)tx, (int32_t)ty, (int32_t)tw, (int32_t)th, map) !=
           nullptr;
}

int m11_draw_wall_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t w, int32_t h, int32_t ordinal, int32_t depth_index) {
    // The index runs from 0 to 15 and goes straight into the cache, so a one-based ordinal from a
    // cell must be reduced by one before the call.
    if (!graphics(view) || !fb || view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || ordinal < 0 || ordinal > 15 ||
        depth_index < 0 || depth_index > 3 || w < 1 || h < 1)
        return 0;
    const M11OrnamentCacheMap *cache = map_cache(view);
    if (!cache || cache->wall[ordinal] < 0) return 0;
    // Wall ornament graphics come in steps of two, and the first of the pair is used at every
    // depth: ornament 3 loads graphic 265, and distance changes the scale alone.
    const M11Picture *p = load(view, 259 + 2 * cache->wall[ordinal]);
    if (!p) return 0;
    m11_blit_scaled_fit_centred(p, fb, width, height, x, y, w, h, s_ornScaleNum[depth_index]);
    return 1;
}

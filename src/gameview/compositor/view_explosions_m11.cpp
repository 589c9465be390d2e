/*
 * Draws live explosions into the dungeon view, taking them from the world's slots one map square
 * at a time. each_explosion turns every match into an entry, and m11_draw_explosion_material draws
 * it either as a pattern or, through m11_draw_explosion_sprite_bound_ex, as a sprite. Sprites are
 * blitted once the material receipts for picture, size and colour changes have been accepted. The
 * square pass and the side pass share s_scratch: the view is copied in, explosions are drawn over
 * each other there, and the view is copied back, so the two must not overlap.
 */
#include "gameview/compositor/view_explosions_m11.h"

#include <cstddef>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_material_receipts.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"

namespace {

// The view covers columns 0 to 223 and rows 33 to 168 of the frame.
constexpr int32_t kViewTop = 33;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;
constexpr int32_t kFirstAnchorZone = 3014;
constexpr int32_t kAnchorCount = 51;
constexpr int32_t kSmokePicture = 488;

// The view-model square of each schedule square (-1: none).
constexpr int32_t viewportSquares[19] = {1, 2, 0, -101, -102, 4, 5, 3, -1, -1, 7, 8, 6, 10, 11, 9, 13, 14, 12};

// The centre of an explosion of zone 3014-3064 in view coordinates; 0 for
// another zone.
int m11_tk1_item696_explosion_anchor(int32_t zone, int32_t *x, int32_t *y) {
    // Signed, since some centres lie left of the view (-73) and others right of it (296); an
    // explosion centred there can still reach into the picture.
    static constexpr int16_t kX[kAnchorCount] = {
    112, 57,  167, 112, 45,  179, -15, 239, 113, 24,  202, 112, 5,   227, 112, -53, 276,
    100, 122, 52,  76,  148, 172, 95,  127, 31,  63,  159, 191, -29, 3,   219, 251, 92,
    131, 27,  59,  167, 204, 83,  141, -54, 25,  207, 277, 74,  150, -73, -33, 256, 296};
    static constexpr uint8_t kY[kAnchorCount] = {47, 47, 47, 50, 50, 50, 50, 50, 50, 49, 49, 57, 57, 57, 60, 60, 60,
                                            47, 47, 47, 47, 47, 47, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 48,
                                            47, 49, 48, 49, 48, 57, 57, 57, 55, 57, 57, 60, 60, 60, 60, 60, 60};
    // Zone 3029, for example, is index 15 and gives the centre (-53, 60). For other zones x and y
    // stay unwritten, so the result has to be tested first.
    if (zone < kFirstAnchorZone || zone >= kFirstAnchorZone + kAnchorCount) return 0;
    *x = kX[zone - kFirstAnchorZone];
    *y = kY[zone - kFirstAnchorZone];
    return 1;
}

// The view is copied here while a square's explosions are drawn, so that
// they are cut at the view's edges.
uint8_t s_scratch[kViewWidth * kViewHeight];

// Null passes through, so a loader result can be checked in one step; what comes back has pixels
// and a positive size.
const M11Picture *usable(const M11Picture *p) {
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// The material record of a loaded picture; its stored hash is taken from
// the pixels as they are now.
bool material(const M11Picture *p, Tk1V1MaterialEntry *m) {
    // On failure the entry is left unfilled, so callers must test the result before they use it.
    if (!usable(p)) return false;
    const size_t n = (size_t)p->width * (size_t)p->height;
    *m = Tk1V1MaterialEntry{1, p->graphic, p->width, p->height, (int32_t)n, p->pixels,
                            tk1_v1_f0675_scaled_material_fnv1a_pc34(p->pixels, n)};
    return true;
}

bool accepted(const Tk1V1MaterialReceipt &r) { return r.ok == 1 && r.valid == 1; }

// Cells are fixed to the map, so the facing is subtracted first, and & 3 wraps negative
// differences: cell 0 with facing 3 gives -3 & 3 = 1, which counts as near.
bool near_cell(int32_t cell, int32_t facing) {
    const int32_t r = (cell - facing) & 3;
    return r == 1 || r == 2;
}

// Asks for 224 columns and 169 rows, the area that the two row copies below touch.
bool big_enough(int32_t width, int32_t height) { return width >= kViewWidth && height >= kViewTop + kViewHeight; }

void to_scratch(const uint8_t *fb, int32_t width) {
    for (int32_t r = 0; r < kViewHeight; ++r)
        std::memcpy(s_scratch + (size_t)r * kViewWidth, fb + (size_t)(kViewTop + r) * (size_t)width, kViewWidth);
}

void from_scratch(uint8_t *fb, int32_t width) {
    for (int32_t r = 0; r < kViewHeight; ++r)
        std::memcpy(fb + (size_t)(kViewTop + r) * (size_t)width, s_scratch + (size_t)r * kViewWidth, kViewWidth);
}

// Calls `draw` for every live explosion standing on the map square.
template <typename Draw>
int each_explosion(const M11GameView *view, int32_t x, int32_t y, int32_t depth, Draw draw) {
    // Results are ORed, so one drawn explosion is enough to report success and a failed one does
    // not stop the rest.
    int drawn = 0;
    const Tk1World &w = view->world;
    for (const Tk1Explosion &e : w.explosions.slots) {
        // Coordinates repeat from map to map, so the party's map has to match as well.
        if (!e.live || e.map != w.party.map || e.x != x || e.y != y) continue;
        const M11Tk1ExplosionEntry entry{e.type, e.power, e.centred, e.cell & 3, depth};
        drawn |= draw(entry);
    }
    return drawn;
}

}  // namespace

// Returns 1 when something was drawn, and then also folds a capture record. Pattern mode fills the
// given box with the picture; any other mode takes the sprite path, where the plan decides the
// final rectangle.
int m11_draw_explosion_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                                int32_t w, int32_t h, const M11Tk1ExplosionEntry *entry, int32_t mode) {
    if (!view || !fb || !entry || !view->asset_loader_bound || w < 1 || h < 1) return 0;
    const bool smoke = tk1_v1_explosion_is_smoke(entry->type) != 0;
    int32_t graphic = -1;
    int drawn = 0;
    if (mode == M11_EXPLOSION_PATTERN) {
        graphic = tk1_v1_explosion_pattern_graphic_index(entry->type, entry->attack);
        // Also turns away negative indices before the loader is asked for them.
        if (graphic <= kSmokePicture) return 0;
        const M11Picture *p = usable(M11_AssetLoader_Load(&view->asset_loader, graphic));
        if (!p) return 0;
        // Smoke has no pattern picture of its own among these numbers.
        if (smoke) return 0;
        M11_AssetLoader_BlitScaled(p, fb, width, height, x, y, w, h, 10);
        drawn = 1;
    } else {
        graphic = tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(entry->type));
        // -1 asks for the default transparent colour, 10. The graphic worked out above serves the
        // capture, as the callee derives its own in the same way.
        drawn = m11_draw_explosion_sprite_bound_ex(view, fb, width, height, x, y, w, h, entry, -1);
    }
    if (drawn) {
        // The record holds the box as requested, not the rectangle the sprite plan made of it.
        const int32_t words[] = {graphic, entry->type, entry->attack, x, y, w, h, mode};
        m11_tk1_f0115_capture_fold(M11_F0115_CAPTURE_EXPLOSIONS, view, M11_AssetLoader_Load(&view->asset_loader, graphic),
                                   words, (int32_t)(sizeof words / sizeof words[0]));
    }
    return drawn;
}

// The order of the && chain matters: m is filled by material() and r by the receipt call, so
// neither may be read earlier. The two checks below are built the same way.
int m11_tk1_v1_f0675_scaled_material_ready(const M11GameView *view, const M11Picture *picture, int32_t target_width,
                                           int32_t target_height, const uint8_t *changes, size_t length) {
    Tk1V1MaterialEntry m;
    Tk1V1MaterialReceipt r;
    return view && material(picture, &m) &&
           tk1_v1_f0675_scaled_material_receipt_pc34(&m, target_width, target_height, changes, length, &r) == 1 &&
           accepted(r);
}

int m11_tk1_v1_f0682_transparent_material_ready(const M11GameView *view, const M11Picture *picture,
                                                const uint8_t *changes, size_t length) {
    Tk1V1MaterialEntry m;
    Tk1V1MaterialReceipt r;
    return view && material(picture, &m) &&
           tk1_v1_f0682_transparent_material_receipt_pc34(&m, 0, changes, length, &r) == 1 && accepted(r);
}

int m11_tk1_v1_f0663_smoke_surface_ready(const M11GameView *view, const M11Picture *picture, const uint8_t *changes,
                                         size_t length) {
    Tk1V1MaterialEntry m;
    Tk1V1MaterialReceipt r;
    return view && material(picture, &m) &&
           tk1_v1_f0663_smoke_surface_receipt_pc34(&m, picture->graphic, changes, length, &r) == 1 && accepted(r);
}

// All checks come before the first blit, so a refusal returns 0 and leaves the frame untouched.
int m11_draw_explosion_sprite_bound_ex(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x,
                                       int32_t y, int32_t w, int32_t h, const M11Tk1ExplosionEntry *entry,
                                       int32_t transparent) {
    if (!view || !fb || !entry || !view->asset_loader_bound || w < 1 || h < 1) return 0;
    const bool smoke = tk1_v1_explosion_is_smoke(entry->type) != 0;
    const int32_t graphic = tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(entry->type));
    if (graphic < 0 || (smoke && graphic != kSmokePicture)) return 0;
    // For this kind the graphic must be installed before the loader is asked for it on the next
    // line.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = usable(M11_AssetLoader_Load(&view->asset_loader, graphic));
    if (!p) return 0;
    Tk1V1ExplosionBlitPlan plan;
    // The plan takes attack, depth and the picture's own size, and gives the rectangle that
    // replaces x, y, w and h from here on.
    if (!tk1_v1_explosion_sprite_blit_plan(&plan, 2, graphic, 0, -1, 0, entry->attack, entry->depth, x, y, w, h,
                                           p->width, p->height))
        return 0;
    // Null with length 0 stands for no colour changes; smoke brings a table of 16 entries.
    const uint8_t *changes = smoke ? tk1_v1_f0663_smoke_palette_changes_pc34() : nullptr;
    const size_t length = smoke ? 16 : 0;
    if (!m11_tk1_v1_f0675_scaled_material_ready(view, p, plan.width, plan.height, changes, length)) return 0;
    const bool title_a = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    if (title_a && !m11_tk1_v1_f0682_transparent_material_ready(view, p, changes, length)) return 0;
    // Any non-negative argument replaces 10 as the transparent colour, 0 included.
    const int32_t key = transparent >= 0 ? transparent : 10;
    if (smoke) {
        // The smoke picture is the fire's, its two warm colours turned grey.
        if (!m11_tk1_v1_f0663_smoke_surface_ready(view, p, changes, length)) return 0;
        M11_AssetLoader_BlitScaledReplace(p, fb, width, height, plan.x, plan.y, plan.width, plan.height, key, 6, 12, 7,
                                          1);
    } else {
        M11_AssetLoader_BlitScaled(p, fb, width, height, plan.x, plan.y, plan.width, plan.height, key);
    }
    return 1;
}

int m11_draw_tk1_f0115_explosions_for_square(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             const M11ViewportCell *cell, int32_t view_square) {
    if (!view || !fb || !cell || !cell->sampled || !big_enough(width, height)) return 0;
    // Keeps the index inside the 19 entries of viewportSquares.
    if (view_square < 0 || view_square > 18) return 0;
    const int32_t id = viewportSquares[view_square];
    if (id < 0) return 0;  // D3L2, D3R2, D2L2 and D2R2
    const Tk1Viewport3DExplosionOcclusionSpec *spec = tk1_viewport_3d_get_explosion_occlusion_spec_for_square(id);
    if (!spec || spec->centred < 0) return 0;
    const int32_t facing = view->world.party.direction;
    // The copy waits for the first explosion with a known anchor, so a square without one costs
    // nothing. Later explosions of the square must not copy again, or they would wipe out the
    // earlier ones.
    bool copied = false;
    const int drawn = each_explosion(view, cell->square_x, cell->square_y, cell->depth, [&](const M11Tk1ExplosionEntry &e) {
        if (e.type == 50 || e.type == 100 || e.type == 101) return 0;
        // A centred explosion has one zone per square; the others are placed by whether their cell
        // is near or far as the party sees it.
        const int32_t zone = e.centred ? tk1_viewport_3d_explosion_centered_zone(spec)
                                       : tk1_viewport_3d_explosion_two_cell_zone(spec, near_cell(e.cell, facing) ? 1 : 0);
        int32_t ax = 0, ay = 0;
        if (!m11_tk1_item696_explosion_anchor(zone, &ax, &ay)) return 0;
        if (!copied) {
            to_scratch(fb, width);
            copied = true;
        }
        // The box is as large as the view and centred on the anchor: (57, 47) puts its top left
        // corner at (-55, -21), and the bounds of the scratch buffer cut the overhang.
        return m11_draw_explosion_material(view, s_scratch, kViewWidth, kViewHeight, ax - kViewWidth / 2,
                                           ay - kViewHeight / 2, kViewWidth, kViewHeight, &e, M11_EXPLOSION_BOUND);
    });
    if (drawn) from_scratch(fb, width);
    return drawn;
}

// Handles the party's own square and draws straight into the frame, since the 48 by 32 box at (87,
// 33) lies wholly inside the view. Smoke leaves nothing here, as pattern mode refuses it.
int m11_draw_tk1_d0c_deferred_explosion_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || !big_enough(width, height)) return 0;
    const Tk1World &w = view->world;
    return each_explosion(view, w.party.x, w.party.y, 0, [&](const M11Tk1ExplosionEntry &e) {
        return m11_draw_explosion_material(view, fb, width, height, 87, kViewTop, 48, 32, &e, M11_EXPLOSION_PATTERN);
    });
}

// Covers the squares beside the party: lane -1 is the left one, 1 the right one, and other values
// are refused.
int m11_draw_tk1_d0_side_f0115_explosions(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t lane) {
    if (!view || !fb || !big_enough(width, height) || (lane != -1 && lane != 1)) return 0;
    M11ViewportCell cell;
    if (m11_sample_viewport_cell(view, 0, lane, &cell) != 1 || !cell.sampled) return 0;
    const int32_t facing = view->world.party.direction;
    bool copied = false;
    const int drawn = each_explosion(view, cell.square_x, cell.square_y, 0, [&](const M11Tk1ExplosionEntry &e) {
        // The same x values as zones 3029 and 3030 when centred, 3061 and 3063 otherwise. The 40
        // added below for near cells leads to 3062 and 3064, for example -73 + 40 = -33.
        int32_t centre_x = e.centred ? (lane < 0 ? -53 : 276) : (lane < 0 ? -73 : 256);
        if (!e.centred && near_cell(e.cell, facing)) centre_x += 40;
        if (!copied) {
            to_scratch(fb, width);
            copied = true;
        }
        // -8 is the top of a view-high box centred on row 60, the y of those zones: 60 - 136 / 2.
        return m11_draw_explosion_material(view, s_scratch, kViewWidth, kViewHeight, centre_x - kViewWidth / 2, -8,
                                           kViewWidth, kViewHeight, &e, M11_EXPLOSION_BOUND);
    });
    if (drawn) from_scratch(fb, width);
    return drawn;
}

/*
 * Builds the Atari ST dungeon view and the Amiga play screen from pictures, flags and drawing
 * callbacks that the caller supplies. The Atari path checks its source, builds the view in a
 * private buffer from ceiling, floor and a far-to-near walk over the squares, and copies it to the
 * target once each required step has succeeded. The Amiga path checks the pictures it copies
 * itself, sets the palette, then draws straight into the target in layers. Both return 0 for a
 * refusal. The position tables share one index, so a change of numbering has to reach all of them.
 */
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "shared/video/render_m11.h"

namespace {

// Each row gives squares ahead, squares to the right (negative is left) and the scheduled cell
// code. Code 0 means that draw_position schedules no cell there, as at the two outermost far
// squares and the party's own.
constexpr M11RqzAtariViewPosition kPositions[M11_RQZ_ATARI_VIEW_POSITIONS] = {
    {3, -2, 0},   {3, -1, 116}, {3, 0, 118}, {3, 1, 117}, {3, 2, 0},   {2, -1, 119}, {2, 0, 121},
    {2, 1, 120},  {1, -1, 122}, {1, 0, 124}, {1, 1, 123}, {0, -1, 125}, {0, 0, 0},   {0, 1, 126},
};

// Runs from the farthest row to the nearest, and in each row from the sides to the middle, so
// nearer pictures paint over farther ones. Position 12, the party's own square, is absent, which
// is why 14 positions give 13 places.
constexpr int32_t kDrawOrder[M11_RQZ_ATARI_PLAN_ENTRIES] = {0, 4, 1, 3, 2, 5, 7, 6, 8, 10, 9, 11, 13};

// A lower family is a nearer door: position 9, straight ahead, has 0. The 9s have to match
// M11_RQZ_NO_DOOR_FAMILY, which draw_position tests before it asks for a door.
constexpr int32_t kDoorFamilies[M11_RQZ_ATARI_VIEW_POSITIONS] = {9, 8, 7, 6, 9, 5, 4, 3, 2, 1, 0, 9, 9, 9};

// Rectangle (255: no pit drawn), picture with bit 3 of the square clear,
// with it set, flip.
constexpr uint8_t kPits[M11_RQZ_ATARI_VIEW_POSITIONS][4] = {
    {255, 0, 0, 0}, {11, 49, 49, 0}, {10, 0, 50, 0}, {9, 49, 49, 1},  {255, 0, 0, 0},
    {8, 51, 57, 0}, {7, 52, 58, 0},  {6, 51, 57, 1}, {5, 53, 59, 0},  {4, 54, 60, 0},
    {3, 53, 59, 1}, {2, 55, 61, 0},  {1, 56, 62, 0}, {0, 55, 61, 1},
};

// The wall ornaments drawn after a wall: depth, side and place, up to two
// a position.
struct OrnamentCall {
    int32_t depth, side, place;
};
struct OrnamentCalls {
    int32_t count;
    OrnamentCall calls[2];
};
// Indexed by position like kPositions, with places 0 to 12 each used once. The outermost far
// squares and the nearest row have no calls, so a wall there is drawn bare.
constexpr OrnamentCalls kOrnaments[M11_RQZ_ATARI_VIEW_POSITIONS] = {
    {0, {}},
    {2, {{3, -1, 0}, {3, -1, 2}}},
    {1, {{3, 0, 3}}},
    {2, {{3, 1, 1}, {3, 1, 4}}},
    {0, {}},
    {2, {{2, -1, 5}, {2, -1, 7}}},
    {1, {{2, 0, 8}}},
    {2, {{2, 1, 6}, {2, 1, 9}}},
    {1, {{1, -1, 10}}},
    {1, {{1, 0, 12}}},
    {1, {{1, 1, 11}}},
    {0, {}},
    {0, {}},
    {0, {}},
};

// Light level, colour, then red, green and blue from 0 to 15. Level 0 is the brightest: colour 15
// falls 15, 12, 10, 8, 6, 4 over the levels, while colour 4 stays the same in all six.
constexpr uint8_t kAmigaLight[6][16][3] = {
    {{0, 0, 0}, {6, 6, 6}, {8, 8, 8}, {6, 2, 0}, {0, 12, 12}, {8, 4, 0}, {0, 8, 0}, {0, 12, 0},
     {15, 0, 0}, {15, 10, 0}, {12, 8, 6}, {15, 15, 0}, {4, 4, 4}, {10, 10, 10}, {0, 0, 15}, {15, 15, 15}},
    {{0, 0, 0}, {4, 4, 4}, {6, 6, 6}, {6, 2, 0}, {0, 12, 12}, {8, 2, 0}, {0, 6, 0}, {0, 10, 0},
     {12, 0, 0}, {0, 0, 0}, {0, 0, 0}, {15, 12, 0}, {2, 2, 2}, {8, 8, 8}, {0, 0, 12}, {12, 12, 12}},
    {{0, 0, 0}, {2, 2, 2}, {4, 4, 4}, {4, 2, 0}, {0, 12, 12}, {6, 2, 0}, {0, 4, 0}, {0, 8, 0},
     {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {15, 10, 0}, {0, 0, 0}, {6, 6, 6}, {0, 0, 10}, {10, 10, 10}},
    {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {2, 0, 0}, {0, 12, 12}, {4, 2, 0}, {0, 2, 0}, {0, 6, 0},
     {8, 0, 0}, {0, 0, 0}, {0, 0, 0}, {12, 8, 0}, {0, 0, 0}, {4, 4, 4}, {0, 0, 8}, {8, 8, 8}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 12, 12}, {2, 0, 0}, {0, 0, 0}, {0, 4, 0},
     {6, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 6, 0}, {0, 0, 0}, {2, 2, 2}, {0, 0, 6}, {6, 6, 6}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 12, 12}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0},
     {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {6, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {4, 4, 4}},
};

// The gate and the profile refuse as a matter of course (before the
// hand-off, on another edition): told with --debug only. An Atari ST game
// whose map has no usable floor, ceiling or layout would otherwise get the
// generic frame for no reason anyone can see, so those stages are told
// once without --debug too.
bool tell(M11RqzAtariViewState *state, bool always = false) {
    if (!state || (!state->verbose && !always) || state->rejection_logged) return false;
    // One flag serves all the stages, so the first refusal told silences the later ones for as
    // long as the flag stays set. Without a state nothing is told.
    state->rejection_logged = 1;
    return true;
}

// The pixels are borrowed from the picture callback; nothing here frees them.
struct Picture {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    bool loaded = false;
};

Picture load(const M11RqzAtariViewSource *s, int32_t graphic) {
    Picture p;
    p.loaded = s->picture && s->picture(s->user, graphic, &p.pixels, &p.width, &p.height) &&
               p.pixels && p.width > 0 && p.height > 0;
    // The callback may have filled some outputs before it failed, so they are cleared and no
    // half-set picture gets out.
    if (!p.loaded) p = Picture{};
    return p;
}

const M11RqzAtariPlanEntry *plan_entry(const M11RqzAtariMaterialPlan &plan, int32_t position) {
    for (int32_t i = 0; i < plan.count && i <= M11_RQZ_ATARI_PLAN_ENTRIES; ++i) {
        if (plan.entries[i].position == position) return &plan.entries[i];
    }
    return nullptr;
}

// A missing callback counts as a failure, as does a negative result; zero and above are success.
bool cell(const M11RqzAtariViewSource *s, uint8_t *view, int32_t code, int32_t mode) {
    return s->scheduled_cell && s->scheduled_cell(s->user, view, code, mode) >= 0;
}

// One position of the walk; false fails the view.
bool draw_position(const M11RqzAtariViewSource *s, uint8_t *view, int32_t position,
                   const M11RqzAtariPlanEntry &entry) {
    const M11RqzAtariViewPosition &at = kPositions[position];
    // Without a square callback the square is -1, and so is its type, which matches none of the
    // open types below.
    const int32_t square = s->square ? s->square(s->user, at.forward, at.right) : -1;
    // The type sits in bits 5 to 7. Square 72 gives 72 >> 5 = 2, a pit, and its bit 3 is set as
    // well, which picks the pit's second picture.
    const int32_t type = square < 0 ? -1 : (square >> 5) & 7;
    const bool facing_door = type == 4 && s->door_is_facing && s->door_is_facing(s->user, square, position);
    // These are the squares one can see into, including a door seen from the side; a facing door
    // takes its own branch further down.
    if (type == 1 || type == 2 || type == 3 || type == 5 || (type == 4 && !facing_door)) {
        if (s->ceiling_pit && !s->ceiling_pit(s->user, view, position)) return false;
        int32_t rect = 0, graphic = 0, flip = 0;
        // A pit with no picture at this position is passed over, but one that has a picture and no
        // blit callback fails the whole view. Ceiling pits and stairs differ: their callbacks may
        // be absent.
        if (type == 2 && m11_rqz_atari_st_pit_material(position, square, &rect, &graphic, &flip) &&
            (!s->blit || !s->blit(s->user, view, graphic, rect, flip))) {
            return false;
        }
        if (type == 3 && s->stairs && !s->stairs(s->user, view, position, square)) return false;
    }
    if (facing_door) {
        const int32_t family = kDoorFamilies[position];
        // A door beside the party hides its whole square, things included.
        if (family == M11_RQZ_NO_DOOR_FAMILY) return true;
        // The cell is drawn in two passes around the door: what mode 1 draws gets covered by the
        // door, and what mode 2 draws lies over it. The order of the three calls matters.
        if (!cell(s, view, at.cell_code, 1)) return false;
        if (!s->door || !s->door(s->user, view, position, family, square)) return false;
        return cell(s, view, at.cell_code, 2);
    }
    if (s->uses_stone && s->uses_stone(s->user, square)) {
        // The ornaments are painted onto the wall, so the wall has to come first. Once the square
        // counts as stone, a missing wall callback fails the view.
        if (!s->wall || !s->wall(s->user, view, &entry)) return false;
        const OrnamentCalls &o = kOrnaments[position];
        for (int32_t i = 0; i < o.count; ++i) {
            const OrnamentCall &c = o.calls[i];
            if (!s->ornament || !s->ornament(s->user, view, c.depth, c.side, c.place)) return false;
        }
    }
    // Comes after floor, stairs and wall so that the cell's contents lie on top of them.
    if (at.cell_code != 0 && !cell(s, view, at.cell_code, 0)) return false;
    return true;
}

}  // namespace

const M11RqzAtariViewPosition *m11_rqz_atari_st_view_position(int32_t position) {
    return position >= 0 && position < M11_RQZ_ATARI_VIEW_POSITIONS ? &kPositions[position] : nullptr;
}

// The array is static and has M11_RQZ_ATARI_PLAN_ENTRIES places; callers must not free it.
const int32_t *m11_rqz_atari_st_draw_order(void) { return kDrawOrder; }

int32_t m11_rqz_door_panel_family_for_wall(int32_t position) {
    return position >= 0 && position < M11_RQZ_ATARI_VIEW_POSITIONS ? kDoorFamilies[position]
                                                                    : M11_RQZ_NO_DOOR_FAMILY;
}

int m11_rqz_atari_st_pit_material(int32_t position, int32_t square_byte, int32_t *rect_index,
                                  int32_t *graphic, int32_t *flip) {
    if (position < 0 || position >= M11_RQZ_ATARI_VIEW_POSITIONS || square_byte < 0) return 0;
    const uint8_t *pit = kPits[position];
    // Picture 0 means none for this state of bit 3. Position 2 draws nothing with the bit clear,
    // but picture 50 in rectangle 10 with it set.
    const int32_t picture = (square_byte & 8) ? pit[2] : pit[1];
    if (pit[0] == 255 || picture == 0) return 0;
    // Each output may be null, and none is written when the result is 0, so a caller must test the
    // result before using them.
    if (rect_index) *rect_index = pit[0];
    if (graphic) *graphic = picture;
    if (flip) *flip = pit[3];
    return 1;
}

uint32_t m11_rqz_atari_st_view_hash(const uint8_t *view) {
    if (!view) return 0;
    uint32_t h = gk_fnv1a32(view, M11_RQZ_ATARI_VIEW_W * M11_RQZ_ATARI_VIEW_H);
    // 0 is kept for "no view", so a hash that comes out as 0 is reported as 1.
    return h <= 1 ? 1 : h;
}

namespace {

void clear_click_zones() {
    m11_rqz_atari_c05_clear_zone();
    rqz_v1_atari_f0115_click_bounds_clear(m11_rqz_atari_floor_click_bounds());
}

int compose_atari_st_view(const M11RqzAtariViewSource *source, M11RqzAtariViewState *state, uint8_t *target,
                          int32_t width, int32_t height, int32_t entrance_mode) {
    if (!source) return 0;
    const M11RqzAtariViewSource &s = *source;
    // The finished view starts at column 48, row 33 and is 29 + 37 + 70 = 136 rows high, so it
    // ends at row 169 of the 200 required. Entrance mode waives the hand-off and no other
    // condition.
    if (!target || width < 320 || height < 200 || (!entrance_mode && !s.handoff_complete) ||
        s.kind != 5) {
        if (tell(state)) {
            std::fprintf(stderr,
                         "glimmerak: rqz-atari-viewport rejected stage=runtime-gate handoff=%d "
                         "source=%d framebuffer=%dx%d entrance=%d\n",
                         s.handoff_complete, s.kind, width, height, entrance_mode);
        }
        return 0;
    }
    if ((s.edition != 3 && s.edition != 4) || !s.graphics_verified || !s.graphics_named ||
        !s.dungeon_present || s.level < 0 || s.level >= s.level_count) {
        if (tell(state)) {
            std::fprintf(stderr,
                         "glimmerak: rqz-atari-viewport rejected stage=profile variant=%d "
                         "graphics-verified=%d graphics-path=%d dungeon=%d level=%d level-count=%d\n",
                         s.edition, s.graphics_verified, s.graphics_named, s.dungeon_present,
                         s.dungeon_present ? s.level : -1, s.dungeon_present ? s.level_count : 0);
        }
        return 0;
    }

    M11RqzAtariMaterialPlan plan{};
    int32_t layout = 0;
    Picture ceiling, floor;
    // Set numbers run from 0 to 15. Outside that range the plan callback is not asked, layout
    // stays 0 and the material-plan stage refuses.
    const bool sets = s.floor_set >= 0 && s.floor_set < 16 && s.wall_set >= 0 && s.wall_set < 16;
    if (sets && s.material_plan) layout = s.material_plan(s.user, s.floor_set, s.wall_set, &plan) ? 1 : 0;
    if (layout && plan.valid) {
        ceiling = load(&s, plan.ceiling_graphic);
        floor = load(&s, plan.floor_graphic);
    }
    if (!sets || !layout || !plan.valid || !ceiling.loaded || !floor.loaded) {
        if (tell(state, true)) {
            std::fprintf(stderr,
                         "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=%d "
                         "wall-set=%d layout-valid=%d plan-valid=%d ceiling-index=%u floor-index=%u\n",
                         s.floor_set, s.wall_set, layout, plan.valid,
                         (unsigned)plan.ceiling_graphic, (unsigned)plan.floor_graphic);
        }
        return 0;
    }
    // The sizes must match exactly, because the copies below take whole blocks of rows without a
    // stride or any clipping.
    if (ceiling.width != M11_RQZ_ATARI_VIEW_W || ceiling.height != 29 ||
        floor.width != M11_RQZ_ATARI_VIEW_W || floor.height != 70) {
        if (tell(state, true)) {
            std::fprintf(stderr,
                         "glimmerak: rqz-atari-viewport rejected stage=base-bitmap ceiling=%d:%ux%u "
                         "floor=%d:%ux%u\n",
                         1, (unsigned)ceiling.width, (unsigned)ceiling.height, 1,
                         (unsigned)floor.width, (unsigned)floor.height);
        }
        return 0;
    }

    constexpr size_t kViewBytes = (size_t)M11_RQZ_ATARI_VIEW_W * M11_RQZ_ATARI_VIEW_H;
    // Drawing goes to a private buffer, so a callback that fails half way leaves the target as it
    // was. The memory starts uninitialised, and the three fills below cover all of it.
    std::unique_ptr<uint8_t[]> view(new (std::nothrow) uint8_t[kViewBytes]);
    if (!view) return 0;
    std::memcpy(view.get(), ceiling.pixels, (size_t)M11_RQZ_ATARI_VIEW_W * 29);
    // Rows 29 to 65, between ceiling and floor, start as colour 0; the floor then begins at row 29
    // + 37 = 66.
    std::memset(view.get() + (size_t)M11_RQZ_ATARI_VIEW_W * 29, 0, (size_t)M11_RQZ_ATARI_VIEW_W * 37);
    std::memcpy(view.get() + (size_t)M11_RQZ_ATARI_VIEW_W * 66, floor.pixels,
                (size_t)M11_RQZ_ATARI_VIEW_W * 70);

    for (int32_t i = 0; i < plan.count; ++i) {
        // The order has 13 places: a longer plan cannot be walked.
        if (i >= M11_RQZ_ATARI_PLAN_ENTRIES) return 0;
        const int32_t position = kDrawOrder[i];
        // The entry is looked up by position, so the plan may list its entries in another order
        // than the walk. A shorter plan ends the walk early and leaves out the nearest places.
        const M11RqzAtariPlanEntry *entry = plan_entry(plan, position);
        if (!entry || !draw_position(&s, view.get(), position, *entry)) return 0;
    }
    // Cell 127 belongs to no row of kPositions; it is drawn once, after the walk, and so lies over
    // all the squares.
    if (!cell(&s, view.get(), 127, 0)) return 0;

    // In entrance mode the pixels around the view are kept; otherwise the whole frame is cleared
    // first.
    if (!entrance_mode) std::memset(target, 0, (size_t)width * (size_t)height);
    for (int32_t r = 0; r < M11_RQZ_ATARI_VIEW_H; ++r) {
        std::memcpy(target + (size_t)(33 + r) * (size_t)width + 48,
                    view.get() + (size_t)r * M11_RQZ_ATARI_VIEW_W, M11_RQZ_ATARI_VIEW_W);
    }
    if (state) state->view_hash = m11_rqz_atari_st_view_hash(view.get());
    return 1;
}

}  // namespace

// Returns 1 when the view was drawn. On 0 the target is unchanged, so the caller can still draw
// another frame into it.
int m11_rqz_compose_atari_st_runtime_view(const M11RqzAtariViewSource *source,
                                          M11RqzAtariViewState *state, uint8_t *target,
                                          int32_t width, int32_t height, int32_t entrance_mode) {
    // The pointer's click zones describe the view on screen: none are left
    // from the last one, and a view that fails part way (the generic frame
    // is drawn instead) keeps none of the zones its squares set.
    clear_click_zones();
    const int drawn = compose_atari_st_view(source, state, target, width, height, entrance_mode);
    if (!drawn) clear_click_zones();
    return drawn;
}

void m11_rqz_amiga_light_palette(int32_t light, uint8_t out768[768]) {
    if (!out768) return;
    light = light < 0 ? 0 : light > 5 ? 5 : light;
    for (int32_t i = 0; i < 256; ++i) {
        // The 16 colours repeat through all 256 entries, so index 37 shows colour 37 & 15 = 5. The
        // values stay in the 0 to 15 range that the Rgb4 palette call is given.
        for (int32_t c = 0; c < 3; ++c) out768[i * 3 + c] = kAmigaLight[light][i & 15][c];
    }
}

namespace {

struct Sized {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
};

// The size must be exactly w by h: copy() does no clipping and relies on this check. The pixels
// remain the source's.
bool sized(const M11RqzAmigaSurfaceSource &s, int32_t graphic, int32_t w, int32_t h, Sized *out) {
    *out = Sized{};
    return s.picture && s.picture(s.user, graphic, &out->pixels, &out->width, &out->height) &&
           out->pixels && out->width == w && out->height == h;
}

// Copies rows x cols of a picture (from its column sx, row sy) to (x, y),
// skipping `transparent` (-1 none); the caller keeps it inside the target.
void copy(const Sized &p, int32_t sx, int32_t sy, int32_t cols, int32_t rows, uint8_t *target,
          int32_t width, int32_t x, int32_t y, int32_t transparent) {
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t *src = p.pixels + (size_t)(sy + r) * (size_t)p.width + (size_t)sx;
        uint8_t *dst = target + (size_t)(y + r) * (size_t)width + (size_t)x;
        for (int32_t c = 0; c < cols; ++c) {
            // Pixels are compared as 0 to 255, so -1 matches none and every pixel is copied.
            if (src[c] != transparent) dst[c] = src[c];
        }
    }
}

}  // namespace

int m11_rqz_compose_amiga_runtime_surface(const M11RqzAmigaSurfaceSource *source,
                                          uint32_t *view_hash, uint8_t *target, int32_t width,
                                          int32_t height) {
    if (!source || !target || width < 320 || height < 200) return 0;
    const M11RqzAmigaSurfaceSource &s = *source;
    const bool amiga = s.edition == 5 || s.edition == 6 || s.edition == 11 || s.edition == 12;
    if (!amiga || s.runtime_state != 3 || !s.graphics_verified || !s.graphics_named ||
        !s.amiga_source || !s.arrows_known) {
        return 0;
    }
    // The panel picture, by what the player has open.
    const bool panel = s.rename || s.candidate_panel;
    int32_t graphic, pw, ph, px, py;
    // The order of the tests is the priority: renaming hides the candidate panel, which hides the
    // inventory, which hides the action area. Each case also fixes the exact size the picture must
    // have.
    if (s.rename) {
        graphic = 27, pw = 144, ph = 73, px = 80, py = 85;
    } else if (s.candidate_panel) {
        graphic = 40, pw = 144, ph = 73, px = 80, py = 85;
    } else if (s.inventory) {
        graphic = 17, pw = 224, ph = 136, px = 0, py = 33;
    } else if (s.acting) {
        graphic = 10, pw = 87, ph = 45, px = 233, py = 77;
    } else {
        graphic = 13, pw = 87, ph = 45, px = 233, py = 124;
    }
    Sized chosen, inventory, sheet, spells;
    // The pictures copied here are all checked before the palette or the target changes, so a
    // missing one leaves the last frame standing.
    if (!sized(s, graphic, pw, ph, &chosen)) return 0;
    // This screen computes no hash; 0 is the value m11_rqz_atari_st_view_hash gives for no view.
    if (view_hash) *view_hash = 0;
    if (panel) {
        if (!sized(s, 17, 224, 136, &inventory)) return 0;
        // The sheet holds 24 portraits of 32 x 29 in rows of eight, which gives its 256 x 87 size.
        // The limits keep the later copy inside both the sheet and the frame.
        if (s.portrait_index < 0 || s.portrait_index > 23 || s.portrait_slot < 0 || s.portrait_slot > 3)
            return 0;
        if (!sized(s, 26, 256, 87, &sheet)) return 0;
    }
    const bool spell_lines = s.spell_panel && !s.inventory && !panel;
    if (spell_lines && !sized(s, 9, 87, 25, &spells)) return 0;

    uint8_t palette[768];
    m11_rqz_amiga_light_palette(s.light_level, palette);
    if (M11_Render_SetIndexedPaletteRgb4(palette) != M11_RENDER_OK) return 0;

    std::memset(target, 0, (size_t)width * (size_t)height);
    if (!s.inventory && !panel) {
        if (s.render_view) s.render_view(s.user, target, width, height);
        // The arrows' rectangle comes from the title's tables: clipped.
        m11_fill_rect(target, width, height, s.arrows_x, s.arrows_y, s.arrows_w, s.arrows_h, 0);
        copy(chosen, 0, 0, pw, ph, target, width, px, py, -1);
    } else if (!panel) {
        copy(chosen, 0, 0, 224, 136, target, width, 0, 33, -1);
    } else {
        copy(inventory, 0, 0, 224, 136, target, width, 0, 33, -1);
        // The panel lies over the inventory, whose pixels show through wherever the panel has
        // colour 4 (renaming) or 6 (candidate).
        copy(chosen, 0, 0, pw, ph, target, width, px, py, s.rename ? 4 : 6);
    }
    if (spell_lines) {
        copy(spells, 0, 0, 87, 25, target, width, 233, 42, -1);
        if (s.spell_cells) s.spell_cells(s.user, target, width, height);
    }
    if (s.party_hud) s.party_hud(s.user, target, width, height);
    if (s.inventory && !panel && s.inventory_panel) s.inventory_panel(s.user, target, width, height);
    if (panel) {
        // Drawn after the party display so that it stays on top. Portrait 10 in slot 3 is cut from
        // (64, 29) and lands at x = 7 + 69 * 3 = 214.
        copy(sheet, 32 * (s.portrait_index % 8), 29 * (s.portrait_index / 8), 32, 29, target, width,
             7 + 69 * s.portrait_slot, 0, -1);
    }
    return 1;
}

/*
 * Presents the running game's Atari ST dungeon view and the small entrance view made from an
 * invented level. A context built for each call holds the decoded layout, the material plan and
 * the bound pass, and the composer reaches it through the callbacks' user pointer. The material
 * plan callback has to run before those that draw, because it fills the layout, wall plan and
 * boxes they read. The entrance view reuses the same path by briefly swapping the view's boot
 * profile for a copy. The installer puts the runtime view, HUD, champion panel and Amiga surface
 * functions into the shared frame services.
 */
#include "gameview/compositor/rqz/rqz_atari_st_runtime_viewport_m11.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/compositor/rqz/rqz_amiga_runtime_surface_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_hud_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_coord_tables.h"

namespace {

// The running game the view is composed from (rqz_runtime_view_m11.h):
// the rqzwin layout and its material plan, the Atari ST pass bound to the
// game, and the boxes of the layout's further frames.
struct Ctx {
    // The context borrows the view and the view outlives it, since the context is dropped when the
    // presenting call returns.
    M11GameView *view;
    RqzV1RqzwinViewportLayout layout;
    RqzV1RqzwinMaterialPlan plan;
    // The binding is filled in place and contains pointers to itself, so the context is kept on
    // the heap at one address and never copied.
    M11RqzAtariPassBinding binding;
    // Result of binding the pass. The callbacks that need the pass source test it first and report
    // failure, or -1 for a scheduled cell, when it is 0.
    int32_t bound;
    // One array shared by the ceiling pit, pit and stair boxes, each group starting at its own
    // offset constant.
    Tk1Viewport3DFrameBox further[51];
    // The wall set is stored by material_plan and later picks the stair and door frame graphics;
    // the facing is copied from the profile before composing.
    int32_t wall_set, facing;
};

Ctx &ctx(void *user) { return *static_cast<Ctx *>(user); }
const M11RqzRuntimeQueries &q() { return *m11_rqz_runtime_queries(); }

Tk1Viewport3DFrameBox box_of(const RqzV1RqzwinFrame &f) {
    return {f.x1, f.x2, f.y1, f.y2, f.byte_width, f.height, f.source_x, f.source_y};
}

bool blit_box(Ctx &c, uint8_t *view, int32_t graphic, int32_t flip, const Tk1Viewport3DFrameBox &box) {
    return m11_rqz_blit_atari_st_viewport_graphic(c.view, graphic, flip, &box, view) == 1;
}

// Decodes the layout, converts its further frames to boxes and builds the wall plan for the given
// sets. A return of 0 means the layout could not be read. A return of 1 with valid still 0 means
// the layout is usable but no plan could be built, so callers must check both.
int material_plan(void *user, int32_t floor_set, int32_t wall_set, M11RqzAtariMaterialPlan *out) {
    Ctx &c = ctx(user);
    *out = M11RqzAtariMaterialPlan{};
    const uint8_t *item_558 = nullptr;
    const auto tables = q().runtime_view_tables;
    if (!tables || !tables(c.view, &item_558, nullptr, nullptr, nullptr) || !item_558 ||
        rqz_v1_rqzwin_viewport_layout_022e_decode(item_558, RQZ_RQZWIN_VIEWPORT_BYTES, &c.layout) != 1)
        return 0;
    // Fills the boxes in place, because the pass was bound to an address inside this array before
    // the layout had been decoded.
    for (int i = 0; i < 51; ++i) c.further[i] = box_of(c.layout.further_frames[i]);
    c.wall_set = wall_set;
    if (!rqz_v1_rqzwin_viewport_build_f0128_material_plan(floor_set, wall_set, &c.layout, &c.plan)) return 1;
    out->valid = 1;
    out->ceiling_graphic = c.plan.ceiling_graphic;
    out->floor_graphic = c.plan.floor_graphic;
    out->count = (int32_t)c.plan.count;
    for (uint64_t i = 0; i < c.plan.count; ++i) {
        const RqzV1RqzwinWallPlanEntry &e = c.plan.walls[i];
        // Passes on the position, graphic, flip and edges only; the full frame with its source
        // offsets stays in the context's plan, where wall looks it up again.
        out->entries[i] = {(int32_t)e.position, e.graphic, (int32_t)e.flipped,
                           {e.frame.x1, e.frame.x2, e.frame.y1, e.frame.y2}};
    }
    return 1;
}

// Returns the loader's own pixels without copying them, and touches the outputs only when the
// picture has pixels and a size.
int picture(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    M11GameView *view = ctx(user).view;
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->pixels || !p->width || !p->height) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

// Coordinates are relative to the party. Only the square value is returned, so the absolute map, x
// and y are dropped; -1 means that no query is available.
int32_t square(void *user, int32_t forward, int32_t right) {
    int32_t map = 0, x = 0, y = 0;
    const auto relative = q().dungeon_f0152_get_relative_square;
    return relative ? relative(ctx(user).view, forward, right, &map, &x, &y) : -1;
}

int door_is_facing(void *user, int32_t square_byte, int32_t) {
    // The range test must come before the narrowing cast: a square of -1 would otherwise turn into
    // 255 and be examined as a real square.
    return square_byte >= 0 && square_byte <= 255 &&
                   rqz_v1_rqzwin_viewport_door_is_facing((uint8_t)square_byte, ctx(user).facing)
               ? 1
               : 0;
}

int uses_stone(void *, int32_t square_byte) {
    return square_byte >= 0 && square_byte <= 255 &&
                   rqz_v1_rqzwin_viewport_square_uses_stone_material((uint8_t)square_byte)
               ? 1
               : 0;
}

// Turns the view position into its forward and right steps and lets the pass draw the pit there.
// An unbound pass or an unknown position gives 0.
int ceiling_pit(void *user, uint8_t *view, int32_t position) {
    Ctx &c = ctx(user);
    const M11RqzAtariViewPosition *at = m11_rqz_atari_st_view_position(position);
    return c.bound && at && m11_rqz_atari_st_draw_ceiling_pit(&c.binding.source, position, at->forward, at->right, view)
               ? 1
               : 0;
}

int blit_pit(void *user, uint8_t *view, int32_t graphic, int32_t rect, int32_t flip) {
    Ctx &c = ctx(user);
    // The twelve pit rectangles are numbered from 0 and start at their own offset in the further
    // boxes. The test keeps a bad number from reaching the neighbouring stair or ceiling boxes.
    return rect >= 0 && rect < 12 && blit_box(c, view, graphic, flip, c.further[M11_RQZ_ATARI_PIT_BOXES + rect]) ? 1
                                                                                                                 : 0;
}

int stairs(void *user, uint8_t *view, int32_t position, int32_t square_byte) {
    Ctx &c = ctx(user);
    M11RqzAtariStairMaterial m;
    // Having no stair picture for this position and orientation counts as done, not as a failure,
    // so the result is 1.
    if (!m11_rqz_atari_st_stair_material(position, (uint8_t)square_byte, c.facing, c.wall_set, &m)) return 1;
    // The stair boxes lie in three runs: 8 for the facing table, 11 for the bit 2 table, then the
    // rest. Box 10 of the bit 2 table is therefore 8 + 10 = 18 places after the first stair box.
    const int32_t first = m.table == M11_RQZ_STAIR_BOXES_FACING ? 0 : m.table == M11_RQZ_STAIR_BOXES_BIT2 ? 8 : 19;
    const int32_t box = M11_RQZ_ATARI_STAIR_BOXES + first + m.box;
    return box < 51 && blit_box(c, view, m.graphic, m.flip, c.further[box]) ? 1 : 0;
}

// A door seen front on: its frame, its panel and its button.
int door(void *user, uint8_t *view, int32_t position, int32_t family, int32_t) {
    Ctx &c = ctx(user);
    const M11RqzAtariViewPosition *at = m11_rqz_atari_st_view_position(position);
    RqzV1RqzwinDoorFramePlan frames;
    // The frame plan is built from the layout that material_plan decoded, so this callback depends
    // on that one having run.
    if (!at || !c.bound || !rqz_v1_rqzwin_viewport_build_door_frame_plan(&c.layout, family, &frames)) return 0;
    for (uint64_t i = 0; i < frames.count; ++i) {
        const RqzV1RqzwinDoorFramePiece &piece = frames.pieces[i];
        uint16_t graphic = 0;
        // Kind 0 asks for graphic 1, the same one as kind 2, while other kinds ask for their
        // number less one.
        if (!rqz_v1_rqzwin_viewport_graphic_index(c.wall_set, piece.kind ? piece.kind - 1 : 1, &graphic)) return 0;
        // Kind 0 inverts its flipped flag: unflipped gives 1 and flipped gives 0. Other kinds keep
        // the flag, so kind 0 shows the picture of kind 2 mirrored when their flags agree.
        const int32_t flip = (piece.flipped != 0) != (piece.kind == 0) ? 1 : 0;
        if (!blit_box(c, view, graphic, flip, box_of(piece.frame))) return 0;
    }
    // Nearness class for the panel graphic, picked by position: 3 gives 2, 6 gives 1 and 9 gives
    // 0.
    const int32_t depth_class = position <= 4 ? 2 : position <= 7 ? 1 : 0;
    M11RqzAtariDoorPanel panel;
    // If no panel can be resolved, the frame already drawn stands alone and the door still counts
    // as drawn.
    if (!m11_rqz_atari_st_resolve_door_panel(&c.binding.source, at->forward, at->right, depth_class, &panel))
        return 1;
    const RqzV1RqzwinFrame *a = nullptr, *b = nullptr;
    if (!rqz_v1_rqzwin_viewport_door_panel_projections(&c.layout, family, panel.state, panel.vertical, &a, &b))
        return 0;
    // The panel may take two projections, one or none; null ones are skipped, and the panel is
    // never mirrored.
    for (const RqzV1RqzwinFrame *frame : {a, b})
        if (frame && !blit_box(c, view, panel.graphic, 0, box_of(*frame))) return 0;
    // Only positions 2, 3, 6 and 9 have a button row. Rows are 6 bytes long, so position 9 uses
    // row 3, bytes 18 to 23, which is why at least 24 bytes are required.
    const int32_t row = position == 2 ? 1 : position == 3 ? 0 : position == 6 ? 2 : position == 9 ? 3 : -1;
    if (panel.button && row >= 0 && tk1_v1_g0208_size_pc34() >= 24) {
        const uint8_t *z = tk1_v1_g0208_table_pc34() + 6 * row;
        const Tk1Viewport3DFrameBox button{z[0], z[1], z[2], z[3], z[4], z[5], 0, 0};
        if (!blit_box(c, view, 315, 0, button)) return 0;
        // The click zone is set only after the button has been drawn, using the same four edges,
        // so it matches what is on screen.
        m11_rqz_atari_c05_set_zone(z[0], z[1], z[2], z[3]);
    }
    return 1;
}

int wall(void *user, uint8_t *view, const M11RqzAtariPlanEntry *entry) {
    Ctx &c = ctx(user);
    // Only the position of the given entry is used. The first plan wall with that position
    // supplies the graphic and the complete frame, and 0 is returned if none matches.
    for (uint64_t i = 0; i < c.plan.count; ++i) {
        const RqzV1RqzwinWallPlanEntry &e = c.plan.walls[i];
        if ((int32_t)e.position == entry->position)
            return blit_box(c, view, e.graphic, e.flipped ? 1 : 0, box_of(e.frame)) ? 1 : 0;
    }
    return 0;
}

int ornament(void *user, uint8_t *view, int32_t depth, int32_t side, int32_t place) {
    Ctx &c = ctx(user);
    return c.bound && m11_rqz_atari_st_draw_wall_ornament(&c.binding.source, view, depth, side, place) ? 1 : 0;
}

int32_t scheduled_cell(void *user, uint8_t *view, int32_t code, int32_t mode) {
    Ctx &c = ctx(user);
    // Uses -1 for an unbound pass; any other answer comes straight from the pass.
    return c.bound ? m11_rqz_atari_st_draw_scheduled_cell(&c.binding.source, view, code, mode) : -1;
}

}  // namespace

// Gathers what the composer needs to know about the game, binds the pass and composes one view
// into the target. The source, state and context live only for this call.
int m11_rqz_present_atari_st_runtime_viewport(M11GameView *view, uint8_t *target, int32_t width, int32_t height,
                                              int32_t entrance_mode) {
    if (!view) return 0;
    auto c = std::make_unique<Ctx>();
    std::memset(c.get(), 0, sizeof *c);
    c->view = view;
    M11RqzAtariViewSource s{};
    s.kind = (int32_t)view->kind;
    s.handoff_complete = view->rqz_atari_st_handoff_complete;
    // The boot profile is read only for this kind of game. Otherwise profile and dungeon stay null
    // and the source keeps its zeros, which leaves the decision to the composer.
    const RqzV1BootProfile *profile = view->kind == M11_GAME_KIND_RQZ ? view->rqz.boot_profile : nullptr;
    const RqzV1Dungeon *dungeon = profile ? profile->runtime.own_dungeon : nullptr;
    if (profile) {
        s.edition = profile->variant;
        s.graphics_verified = profile->graphics_found ? 1 : 0;
        s.graphics_named = profile->graphics_path[0] ? 1 : 0;
        c->facing = (int32_t)(profile->runtime.party_direction & 3u);
    }
    if (dungeon) {
        s.dungeon_present = 1;
        s.level = (int32_t)profile->runtime.party_map;
        s.level_count = dungeon->map_count;
        // The level indexes the per-map arrays, so a level outside the map count leaves both sets
        // at 0 instead of reading past them.
        if (s.level >= 0 && s.level < dungeon->map_count) {
            s.floor_set = dungeon->floor_set[s.level];
            s.wall_set = dungeon->wall_set[s.level];
        }
    }
    s.user = c.get();
    s.material_plan = material_plan;
    s.picture = picture;
    s.square = square;
    s.door_is_facing = door_is_facing;
    s.uses_stone = uses_stone;
    s.ceiling_pit = ceiling_pit;
    s.blit = blit_pit;
    s.stairs = stairs;
    s.door = door;
    s.wall = wall;
    s.ornament = ornament;
    s.scheduled_cell = scheduled_cell;
    // The pass reads the ceiling pits' boxes from the layout, which the
    // material plan decodes first: bound to the boxes' place now.
    c->bound = m11_rqz_atari_st_bind_pass(view, c->further + M11_RQZ_ATARI_CEILING_PIT_BOXES, 9, &c->binding);
    // The logged flag and the view hash go in by value and are written back after composing,
    // whether or not a view was drawn, so they carry over to the next frame.
    M11RqzAtariViewState state{view->debug, view->rqz_atari_view_rejection_logged, view->rqz_atari_view_hash};
    const int drawn = m11_rqz_compose_atari_st_runtime_view(&s, &state, target, width, height, entrance_mode);
    view->rqz_atari_view_rejection_logged = state.rejection_logged;
    view->rqz_atari_view_hash = state.view_hash;
    return drawn;
}

// Draws the entrance view by composing a tiny made-up level into a scratch surface and copying
// only the dungeon window back. The caller's surface stays unchanged when the result is 0.
int m11_rqz_present_atari_st_entrance_micro_viewport(M11GameView *view, uint8_t *surface, int32_t width,
                                                     int32_t height) {
    // The minimum size keeps the final copy in bounds: the window ends at row 33 + 136 = 169 and
    // column 48 + 224 = 272.
    if (!view || !surface || width < 320 || height < 200 || view->kind != M11_GAME_KIND_RQZ) return 0;
    RqzV1BootProfile *real = view->rqz.boot_profile;
    if (!real || (real->variant != 3 && real->variant != 4)) return 0;
    constexpr int32_t kSide = M11_RQZ_ENTRANCE_MICRO_SIDE;
    uint8_t squares[kSide * kSide];
    // Squares are stored column by column, so x is multiplied by the side and y is added.
    for (int32_t x = 0; x < kSide; ++x)
        for (int32_t y = 0; y < kSide; ++y) squares[x * kSide + y] = m11_rqz_entrance_micro_square(x, y);
    RqzV1Dungeon dungeon;
    std::memset(&dungeon, 0, sizeof dungeon);
    dungeon.map_count = 1;
    dungeon.width[0] = dungeon.height[0] = kSide;
    dungeon.layout = RQZ_DUNGEON_LAYOUT_BYTES;
    dungeon.data = squares;
    dungeon.data_size = (int32_t)sizeof squares;
    // A copy of the game (a plain record; its pointers stay the game's and
    // are never freed through it) standing in the made-up level.
    std::unique_ptr<RqzV1BootProfile, decltype(&std::free)> copy(
        static_cast<RqzV1BootProfile *>(std::malloc(sizeof(RqzV1BootProfile))), &std::free);
    const size_t size = (size_t)width * (size_t)height;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[size]);
    if (!copy || !scratch) return 0;
    std::memcpy(copy.get(), real, sizeof *real);
    // Only the copy is pointed at the local dungeon, which lives on this stack frame; the real
    // profile keeps its own.
    copy->runtime.own_dungeon = &dungeon;
    copy->runtime.party_map = copy->runtime.party_level = 0;
    copy->runtime.party_x = M11_RQZ_ENTRANCE_MICRO_X;
    copy->runtime.party_y = M11_RQZ_ENTRANCE_MICRO_Y;
    copy->runtime.party_direction = M11_RQZ_ENTRANCE_MICRO_FACING;
    // Composing starts from the present surface contents, but in the scratch buffer, so a failed
    // attempt can simply be dropped.
    std::memcpy(scratch.get(), surface, size);
    const uint32_t hash = view->rqz_atari_view_hash;
    // The view uses the copy only during the next call. The real profile must go back before any
    // return, since the copy is freed at the end of this function.
    view->rqz.boot_profile = copy.get();
    const int drawn = m11_rqz_present_atari_st_runtime_viewport(view, scratch.get(), width, height, 1);
    view->rqz.boot_profile = real;
    // Restores the hash so that the entrance picture does not replace the one kept for the normal
    // view.
    view->rqz_atari_view_hash = hash;
    if (!drawn) return 0;
    for (int32_t r = 0; r < 136; ++r)
        std::memcpy(surface + (size_t)(33 + r) * (size_t)width, scratch.get() + (size_t)(33 + r) * (size_t)width + 48,
                    224);
    return 1;
}

// Must run before the frame services are asked for these presenters. The viewport entry wraps the
// presenter to add the colour shift and the palette.
void m11_rqz_install_atari_st_runtime_presenters(void) {
    M11FrameServices &s = *m11_frame_services();
    s.rqz_present_atari_st_runtime_viewport = [](M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
        if (!m11_rqz_present_atari_st_runtime_viewport(view, fb, width, height, 0)) return 0;
        // The view's own colours take the light palette; the HUD drawn
        // round and over it keeps the unlit one.
        for (int32_t y = 33; y < 33 + 136 && y < height; ++y)
            for (int32_t x = 48; x < 48 + 224 && x < width; ++x) {
                uint8_t &px = fb[(size_t)y * (size_t)width + (size_t)x];
                // Moves colours 0 to 15 into the view's own palette range: index 5 becomes the
                // base plus 5, while values of 16 and above stay as they are.
                if (px < 16) px = (uint8_t)(px + M11_RQZ_ATARI_ST_VIEW_COLOURS);
            }
        // The running game's light palette belongs to the Atari ST view and
        // the HUD drawn over it: installed only once the view is drawn, so
        // that a frame the generic drawers make instead keeps their colours.
        uint8_t palette[768];
        // Room for 256 colours of three components each. If no palette can be made the current one
        // stays, and the view still counts as drawn.
        if (m11_rqz_atari_st_runtime_palette_rgb6(view->rqz.boot_profile, palette))
            M11_Render_SetIndexedPaletteRgb6(palette);
        return 1;
    };
    s.rqz_present_atari_st_runtime_hud = m11_rqz_present_atari_st_runtime_hud;
    s.rqz_present_atari_st_runtime_champion_panel = m11_rqz_present_atari_st_runtime_champion_panel;
    s.rqz_present_amiga_runtime_surface = m11_rqz_present_amiga_runtime_surface;
}

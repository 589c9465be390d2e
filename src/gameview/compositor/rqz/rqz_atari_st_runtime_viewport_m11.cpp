#include "rqz_atari_st_runtime_viewport_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "asset_loader_m11.h"
#include "frame_compositor_m11.h"
#include "game_view_m11.h"
#include "rqz_atari_st_runtime_hud_m11.h"
#include "rqz_atari_st_runtime_m11.h"
#include "rqz_atari_st_view_m11.h"
#include "rqz_runtime_queries_m11.h"
#include "rqz_v1_boot_startup.h"
#include "rqz_v1_dungeon.h"
#include "rqz_v1_rqzwin_layouts.h"
#include "status_queries_m11.h"
#include "tk1_coord_tables.h"

namespace {

constexpr int32_t kViewW = 224, kViewH = 136, kViewX = 48, kViewY = 33;
constexpr int32_t kNoCode = -1;

struct Position {
    int32_t forward, right, code;
};
constexpr Position kPositions[14] = {
    {3, -2, kNoCode}, {3, -1, 116}, {3, 0, 118}, {3, 1, 117}, {3, 2, kNoCode}, {2, -1, 119}, {2, 0, 121},
    {2, 1, 120},      {1, -1, 122}, {1, 0, 124}, {1, 1, 123}, {0, -1, 125},    {0, 0, kNoCode}, {0, 1, 126},
};
constexpr int32_t kOrder[13] = {0, 4, 1, 3, 2, 5, 7, 6, 8, 10, 9, 11, 13};

struct Pit {
    uint8_t rect, clear, set, flip;
};
constexpr uint8_t kNone = 255;
constexpr Pit kPits[14] = {
    {kNone, 0, 0, 0}, {11, 49, 49, 0}, {10, 0, 50, 0}, {9, 49, 49, 1}, {kNone, 0, 0, 0}, {8, 51, 57, 0},
    {7, 52, 58, 0},   {6, 51, 57, 1},  {5, 53, 59, 0}, {4, 54, 60, 0}, {3, 53, 59, 1},   {2, 55, 61, 0},
    {1, 56, 62, 0},   {0, 55, 61, 1},
};
constexpr int32_t kDoorFamily[14] = {9, 8, 7, 6, 9, 5, 4, 3, 2, 1, 0, 9, 9, 9};

struct OrnamentCall {
    int8_t depth, side, place;
};
struct OrnamentCalls {
    uint8_t count;
    OrnamentCall calls[2];
};
constexpr OrnamentCalls kOrnaments[14] = {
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

const M11RqzRuntimeQueries &q() { return *m11_rqz_runtime_queries(); }

Tk1Viewport3DFrameBox box_of(const RqzV1RqzwinFrame &f) {
    return {f.x1, f.x2, f.y1, f.y2, f.byte_width, f.height, f.source_x, f.source_y};
}

const M11Picture *picture(M11GameView *view, int32_t graphic) {
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->pixels && p->width && p->height ? p : nullptr;
}

// Prints one rejection line, once per game view, with the debug flag.
template <typename... Args>
void reject(M11GameView *view, const char *format, Args... args) {
    if (!view || !view->debug || view->rqz_atari_view_rejection_logged) return;
    view->rqz_atari_view_rejection_logged = 1;
    std::fprintf(stderr, format, args...);
}

uint32_t fnv1a(const uint8_t *p, size_t n) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x01000193u;
    return h;
}

struct Frame {
    M11GameView *view;
    const RqzV1RqzwinViewportLayout *layout;
    const RqzV1RqzwinMaterialPlan *plan;
    M11RqzAtariPassBinding *binding;
    Tk1Viewport3DFrameBox further[51];
    int32_t wall_set;
    int32_t facing;
    uint8_t *rows;  // the 224 x 136 view
};

bool blit(Frame &f, int32_t graphic, int32_t flip, const Tk1Viewport3DFrameBox &box) {
    return m11_rqz_blit_atari_st_viewport_graphic(f.view, graphic, flip, &box, f.rows) == 1;
}

bool scheduled(Frame &f, int32_t code, int32_t mode) {
    return m11_rqz_atari_st_draw_scheduled_cell(&f.binding->source, f.rows, code, mode) >= 0;
}

// A door seen from its front at a position with a door family: what
// stands behind it, the frame, the panel and its button, what stands in
// front.
bool facing_door(Frame &f, int32_t position) {
    const Position &p = kPositions[position];
    const int32_t family = kDoorFamily[position];
    if (family > 8) return true;
    if (!scheduled(f, p.code, 1)) return false;
    RqzV1RqzwinDoorFramePlan frames;
    if (!rqz_v1_rqzwin_viewport_build_door_frame_plan(f.layout, family, &frames)) return false;
    for (uint64_t i = 0; i < frames.count; ++i) {
        const RqzV1RqzwinDoorFramePiece &piece = frames.pieces[i];
        uint16_t graphic = 0;
        if (!rqz_v1_rqzwin_viewport_graphic_index(f.wall_set, piece.kind ? piece.kind - 1 : 1, &graphic)) return false;
        const int32_t flip = (piece.flipped != 0) != (piece.kind == 0) ? 1 : 0;
        if (!blit(f, graphic, flip, box_of(piece.frame))) return false;
    }
    const int32_t depth_class = position <= 4 ? 2 : position <= 7 ? 1 : 0;
    M11RqzAtariDoorPanel panel;
    if (m11_rqz_atari_st_resolve_door_panel(&f.binding->source, p.forward, p.right, depth_class, &panel)) {
        const RqzV1RqzwinFrame *a = nullptr, *b = nullptr;
        if (!rqz_v1_rqzwin_viewport_door_panel_projections(f.layout, family, panel.state, panel.vertical, &a, &b))
            return false;
        for (const RqzV1RqzwinFrame *frame : {a, b})
            if (frame && !blit(f, panel.graphic, 0, box_of(*frame))) return false;
        const int32_t row = position == 2 ? 1 : position == 3 ? 0 : position == 6 ? 2 : position == 9 ? 3 : -1;
        if (panel.button && row >= 0 && tk1_v1_g0208_size_pc34() >= 24) {
            const uint8_t *z = tk1_v1_g0208_table_pc34() + 6 * row;
            const Tk1Viewport3DFrameBox button{z[0], z[1], z[2], z[3], z[4], z[5], 0, 0};
            if (!blit(f, 315, 0, button)) return false;
            m11_rqz_atari_c05_set_zone(z[0], z[1], z[2], z[3]);
        }
    }
    return scheduled(f, p.code, 2);
}

bool draw_position(Frame &f, int32_t position) {
    const Position &p = kPositions[position];
    const RqzV1RqzwinWallPlanEntry *entry = nullptr;
    for (uint64_t i = 0; i < f.plan->count; ++i)
        if (f.plan->walls[i].position == (uint32_t)position) entry = &f.plan->walls[i];
    if (!entry) return false;
    int32_t map = 0, x = 0, y = 0;
    const auto relative = q().dungeon_f0152_get_relative_square;
    const int32_t square = relative ? relative(f.view, p.forward, p.right, &map, &x, &y) : -1;
    const int32_t type = square < 0 ? -1 : (square >> 5) & 7;
    const bool door_facing = type == 4 && rqz_v1_rqzwin_viewport_door_is_facing((uint8_t)square, f.facing);
    if (type == 1 || type == 2 || type == 3 || type == 5 || (type == 4 && !door_facing)) {
        if (!m11_rqz_atari_st_draw_ceiling_pit(&f.binding->source, position, p.forward, p.right, f.rows)) return false;
        if (type == 2 && kPits[position].rect != kNone) {
            const Pit &pit = kPits[position];
            const int32_t graphic = (square & 8) ? pit.set : pit.clear;
            if (graphic && !blit(f, graphic, pit.flip, f.further[M11_RQZ_ATARI_PIT_BOXES + pit.rect])) return false;
        }
        if (type == 3) {
            M11RqzAtariStairMaterial stairs;
            if (m11_rqz_atari_st_stair_material(position, (uint8_t)square, f.facing, f.wall_set, &stairs)) {
                const int32_t first = stairs.table == M11_RQZ_STAIR_BOXES_FACING ? 0
                                      : stairs.table == M11_RQZ_STAIR_BOXES_BIT2 ? 8
                                                                                 : 19;
                const int32_t box = M11_RQZ_ATARI_STAIR_BOXES + first + stairs.box;
                if (box >= 51 || !blit(f, stairs.graphic, stairs.flip, f.further[box])) return false;
            }
        }
    } else if (door_facing) {
        return facing_door(f, position);
    }
    if (square >= 0 && rqz_v1_rqzwin_viewport_square_uses_stone_material((uint8_t)square)) {
        if (!blit(f, entry->graphic, entry->flipped ? 1 : 0, box_of(entry->frame))) return false;
        const OrnamentCalls &o = kOrnaments[position];
        for (uint8_t i = 0; i < o.count; ++i)
            if (!m11_rqz_atari_st_draw_wall_ornament(&f.binding->source, f.rows, o.calls[i].depth, o.calls[i].side,
                                                     o.calls[i].place))
                return false;
    }
    return p.code == kNoCode || scheduled(f, p.code, 0);
}

}  // namespace

int m11_rqz_present_atari_st_runtime_viewport(M11GameView *view, uint8_t *target, int32_t width, int32_t height,
                                              int32_t entrance_mode) {
    m11_rqz_atari_c05_clear_zone();
    std::memset(m11_rqz_atari_floor_click_bounds(), 0, 4 * sizeof(RqzAtariClickBounds));
    const int32_t handoff = view ? view->rqz_atari_st_handoff_complete : 0;
    const int32_t kind = view ? (int32_t)view->kind : -1;
    if (!view || !target || width < 320 || height < 200 || !(entrance_mode || handoff) ||
        kind != M11_GAME_KIND_RQZ) {
        reject(view,
               "glimmerak: rqz-atari-viewport rejected stage=runtime-gate handoff=%d source=%d framebuffer=%dx%d "
               "entrance=%d\n",
               handoff, kind, width, height, entrance_mode);
        return 0;
    }
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    const RqzV1Dungeon *dungeon = profile ? profile->runtime.own_dungeon : nullptr;
    const int32_t level = profile ? (int32_t)profile->runtime.party_map : -1;
    const bool named = profile && profile->graphics_found && profile->graphics_path[0];
    if (!profile || (profile->variant != 3 && profile->variant != 4) || !named || !dungeon || level < 0 ||
        level >= dungeon->map_count) {
        reject(view,
               "glimmerak: rqz-atari-viewport rejected stage=profile variant=%d graphics-verified=%d "
               "graphics-path=%d dungeon=%d level=%d level-count=%d\n",
               profile ? profile->variant : -1, profile ? profile->graphics_found : 0, named ? 1 : 0,
               dungeon ? 1 : 0, dungeon ? level : -1, dungeon ? dungeon->map_count : 0);
        return 0;
    }

    const int32_t floor_set = dungeon->floor_set[level], wall_set = dungeon->wall_set[level];
    auto layout = std::make_unique<RqzV1RqzwinViewportLayout>();
    auto plan = std::make_unique<RqzV1RqzwinMaterialPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    const uint8_t *item_558 = nullptr;
    const auto tables = q().runtime_view_tables;
    const bool layout_ok = tables && tables(view, &item_558, nullptr, nullptr, nullptr) && item_558 &&
                           rqz_v1_rqzwin_viewport_layout_022e_decode(item_558, RQZ_RQZWIN_VIEWPORT_BYTES,
                                                                     layout.get()) == 1;
    const bool plan_ok = layout_ok && floor_set >= 0 && floor_set < 16 && wall_set >= 0 && wall_set < 16 &&
                         rqz_v1_rqzwin_viewport_build_f0128_material_plan(floor_set, wall_set, layout.get(),
                                                                          plan.get()) == 1;
    if (!plan_ok || !m11_rqz_install_runtime_source_graphic(view, plan->ceiling_graphic) ||
        !m11_rqz_install_runtime_source_graphic(view, plan->floor_graphic)) {
        reject(view,
               "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=%d wall-set=%d "
               "layout-valid=%d plan-valid=%d ceiling-index=%u floor-index=%u\n",
               floor_set, wall_set, layout_ok ? 1 : 0, plan_ok ? 1 : 0, (unsigned)plan->ceiling_graphic,
               (unsigned)plan->floor_graphic);
        return 0;
    }

    const M11Picture *ceiling = picture(view, plan->ceiling_graphic);
    const M11Picture *floor = picture(view, plan->floor_graphic);
    if (!ceiling || !floor || ceiling->width != kViewW || ceiling->height != 29 || floor->width != kViewW ||
        floor->height != 70) {
        reject(view, "glimmerak: rqz-atari-viewport rejected stage=base-bitmap ceiling=%d:%ux%u floor=%d:%ux%u\n",
               ceiling ? 1 : 0, ceiling ? (unsigned)ceiling->width : 0u, ceiling ? (unsigned)ceiling->height : 0u,
               floor ? 1 : 0, floor ? (unsigned)floor->width : 0u, floor ? (unsigned)floor->height : 0u);
        return 0;
    }

    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[(size_t)kViewW * kViewH]);
    auto binding = std::make_unique<M11RqzAtariPassBinding>();
    if (!rows) return 0;
    std::memcpy(rows.get(), ceiling->pixels, (size_t)kViewW * 29);
    std::memset(rows.get() + (size_t)kViewW * 29, 0, (size_t)kViewW * (66 - 29));
    std::memcpy(rows.get() + (size_t)kViewW * 66, floor->pixels, (size_t)kViewW * 70);

    Frame f{};
    f.view = view;
    f.layout = layout.get();
    f.plan = plan.get();
    f.binding = binding.get();
    for (int i = 0; i < 51; ++i) f.further[i] = box_of(layout->further_frames[i]);
    f.wall_set = wall_set;
    f.facing = (int32_t)(profile->runtime.party_direction & 3u);
    f.rows = rows.get();
    if (!m11_rqz_atari_st_bind_pass(view, f.further + M11_RQZ_ATARI_CEILING_PIT_BOXES, 9, binding.get()))
        return 0;

    if (plan->count > 13) return 0;
    for (uint64_t i = 0; i < plan->count; ++i)
        if (!draw_position(f, kOrder[i])) return 0;
    if (!scheduled(f, 127, 0)) return 0;

    if (!entrance_mode) std::memset(target, 0, (size_t)width * (size_t)height);
    for (int32_t y = 0; y < kViewH; ++y)
        std::memcpy(target + (size_t)(kViewY + y) * (size_t)width + kViewX, rows.get() + (size_t)y * kViewW, kViewW);
    const uint32_t hash = fnv1a(rows.get(), (size_t)kViewW * kViewH);
    view->rqz_atari_view_hash = hash <= 1 ? 1 : hash;
    return 1;
}

void m11_rqz_install_atari_st_runtime_presenters(void) {
    M11FrameServices &s = *m11_frame_services();
    s.rqz_present_atari_st_runtime_viewport = [](M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
        return m11_rqz_present_atari_st_runtime_viewport(view, fb, width, height, 0);
    };
    s.rqz_present_atari_st_runtime_hud = m11_rqz_present_atari_st_runtime_hud;
}

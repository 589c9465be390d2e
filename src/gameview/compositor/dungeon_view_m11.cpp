/*
 * Composes the first-person dungeon view in place and presents it at the current light level. Each
 * frame samples the nine nearest squares, builds and verifies a drawing schedule from them, and
 * only then paints, from the farthest squares to the nearest. Light, inscription and turn pan are
 * applied to the finished picture before it is presented. The view covers columns 0 to 223 and
 * rows 33 to 168 of the framebuffer. The last presented light level outlives a frame, and
 * m11_draw_viewport decides which redraw may advance the world's random state.
 */
#include "gameview/compositor/dungeon_view_m11.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/debug_panels_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1v2/tk1_v22_inplace.h"
#include "tk1v2/tk1_v22_shapes.h"
#include "tk1v2/tk1_v2_camera.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "tk1/view/tk1_viewport_3d_draw.h"
#include "gameview/compositor/view_background_m11.h"
#include "gameview/compositor/tk1/view_inscription_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_things_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

constexpr int32_t kViewTop = 33;
constexpr int32_t kViewBottom = 168;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;

// Ties a schedule square to its depth and lane. Row and col address the three by three sampled
// cells; -1 means the square lies outside them and must be sampled when needed.
struct ViewSquare {
    int8_t square, depth, lane, row, col;
};
// Row is depth - 1 and col is lane + 1 wherever they are set. Square 7, at depth 3 in lane 0,
// therefore reads cells[2 * 3 + 1].
constexpr ViewSquare kM11Tk1F0128ViewSquares[TK1_V1_SCHEDULE_SQUARES] = {
    {0, 4, -1, -1, -1}, {1, 4, 1, -1, -1}, {2, 4, 0, -1, -1}, {3, 3, -2, -1, -1}, {4, 3, 2, -1, -1},
    {5, 3, -1, 2, 0},   {6, 3, 1, 2, 2},   {7, 3, 0, 2, 1},   {8, 2, -2, -1, -1}, {9, 2, 2, -1, -1},
    {10, 2, -1, 1, 0},  {11, 2, 1, 1, 2},  {12, 2, 0, 1, 1},  {13, 1, -1, 0, 0},  {14, 1, 1, 0, 2},
    {15, 1, 0, 0, 1},   {16, 0, -1, -1, -1}, {17, 0, 1, -1, -1}, {18, 0, 0, -1, -1},
};

// Nested corridor frames per depth band, frame coordinates.
constexpr M11Tk1ViewFrame kFrames[4] = {{8, 41, 208, 120}, {34, 54, 156, 88}, {58, 68, 108, 58}, {78, 79, 68, 36}};

// The light level last presented by the view: the present installs a
// level's palette only when it changed.
int32_t s_presented_palette = -1;

void clear_view(uint8_t *fb, int32_t width, int32_t height) {
    if (!fb || width <= 0) return;
    const size_t row = (size_t)(width < kViewWidth ? width : kViewWidth);
    for (int32_t y = kViewTop; y <= kViewBottom && y < height; ++y) std::memset(fb + (size_t)y * (size_t)width, 0, row);
}

int32_t square_kind(int32_t element, uint8_t byte, int32_t depth, int32_t facing) {
    switch (element) {
    case 0: case 1: case 6: return element;
    case 2: return 2;
    case 3: return tk1_v1_stairs_front_facing_pc34(byte, facing) ? TK1_V1_SQUARE_STAIRS_FRONT
                                                                  : TK1_V1_SQUARE_STAIRS_SIDE;
    case 4:
        // Bit 3 of the byte is the door's orientation, compared with the parity of the facing.
        // With the bit set, facing 1 sees the side and facing 0 the front. At depth 0 the party
        // stands in the doorway, so the side is always used.
        return depth == 0 || ((byte >> 3) & 1) == (facing & 1) ? TK1_V1_SQUARE_DOOR_SIDE : TK1_V1_SQUARE_DOOR_FRONT;
    case 5: return 5;
    default: return -1;
    }
}

bool is_fmtowns_graphics(const M11GameView *view) {
    const M11AssetLoader &l = view->asset_loader;
    return l.legacy && !l.legacy_big_endian;
}

// Scales a camera offset so that 256 becomes 56 pixels: 128 gives 28. Small offsets would round to
// 0, so 3 gives 1 and -3 gives -1, and the picture still moves. The result stays within 56 either
// way.
int32_t pan_shift(int32_t p) {
    if (p == 0) return 0;
    const int64_t scaled = (int64_t)p * 56;
    int64_t s = scaled / 256;
    if ((scaled < 0 ? -scaled : scaled) < 256) s = p > 0 ? 1 : -1;
    if (s > 56) s = 56;
    if (s < -56) s = -56;
    return (int32_t)s;
}

void apply_pan(uint8_t *fb, int32_t width, int32_t height, int32_t s) {
    if (!fb || s == 0 || width < kViewWidth) return;
    for (int32_t y = kViewTop; y <= kViewBottom && y < height; ++y) {
        uint8_t *row = fb + (size_t)y * (size_t)width;
        if (s > 0) {
            // Source and destination overlap in the same row, so memmove is required. The columns
            // uncovered by the shift are then cleared to 0.
            std::memmove(row + s, row, (size_t)(kViewWidth - s));
            std::memset(row, 0, (size_t)s);
        } else {
            // Here s is negative, so row - s points to the right of row and the width shrinks by
            // adding s.
            std::memmove(row, row - s, (size_t)(kViewWidth + s));
            std::memset(row + kViewWidth + s, 0, (size_t)-s);
        }
    }
}

// Paints from depth 3 to depth 0, and in each band the outer squares, then the sides, then the
// centre. Later passes cover earlier ones, so the order of these calls is what puts near squares
// in front of far ones.
void run_passes(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, const M11ViewportCell *cells,
                const Tk1V1PerSquareSchedule *schedule, const Tk1ViewportLaneVisibility *lanes) {
    const int32_t lane_word = lanes->nearest_blocking_index;
    const int32_t mask = lanes->centre_visible_mask;
    // Wraps the common arguments of a raster phase. Phases run without lanes get -1 and 0 in place
    // of the blocking index and the visibility mask.
    auto phase = [&](int32_t ph, int32_t square, const M11Tk1ViewFrame *frames, const Tk1ViewportLaneVisibility *l,
                     bool with_lanes) {
        m11_tk1_f0128_dispatch_raster_phase(view, schedule, fb, width, height, cells, frames, l, ph, square,
                                            with_lanes ? lane_word : -1, with_lanes ? mask : 0);
    };
    auto walls = [&](int32_t sq) { phase(M11_F0128_PHASE_WALLS, sq, nullptr, lanes, true); };
    auto ornaments = [&](int32_t sq) { phase(M11_F0128_PHASE_WALL_ORNAMENTS, sq, nullptr, nullptr, false); };
    auto floor = [&](int32_t sq) {
        m11_tk1_f0128_dispatch_pre_door_floor_ornament_square(view, fb, width, height, cells, schedule, sq);
    };
    auto things = [&](int32_t sq) { phase(M11_F0128_PHASE_DOOR_THINGS, sq, kFrames, lanes, true); };
    auto frames = [&](int32_t sq) { phase(M11_F0128_PHASE_DOOR_FRAMES, sq, nullptr, nullptr, false); };
    auto buttons = [&](int32_t sq) { phase(M11_F0128_PHASE_DOOR_BUTTONS, sq, nullptr, nullptr, false); };
    auto doors = [&](int32_t sq) { phase(M11_F0128_PHASE_DOORS, sq, nullptr, nullptr, false); };
    auto square = [&](int32_t sq) { phase(M11_F0128_PHASE_SQUARE, sq, kFrames, lanes, true); };
    struct Band {
        int32_t depth, outer_left, outer_right, side_left, side_right, centre;
    };
    // Depth 1 has no outer squares, which its two -1 entries mark.
    constexpr Band kBands[3] = {{3, 3, 4, 5, 6, 7}, {2, 8, 9, 10, 11, 12}, {1, -1, -1, 13, 14, 15}};
    for (const Band &b : kBands) {
        if (b.outer_left >= 0)
            for (int32_t sq : {b.outer_left, b.outer_right}) {
                walls(sq);
                ornaments(sq);
                floor(sq);
                things(sq);
                // Outer squares get door frames and doors only at depth 3, and they get no button
                // pass at either depth.
                if (b.depth == 3) {
                    frames(sq);
                    doors(sq);
                }
                square(sq);
            }
        for (int32_t sq : {b.side_left, b.side_right}) {
            walls(sq);
            ornaments(sq);
            floor(sq);
            things(sq);
            frames(sq);
            buttons(sq);
            doors(sq);
            square(sq);
        }
        walls(b.centre);
        ornaments(b.centre);
        floor(b.centre);
        things(b.centre);
        frames(b.centre);
        buttons(b.centre);
        doors(b.centre);
        // At depth 1 the centre's square pass is held back until after the loop, where it runs
        // just before the thieves eye phase on that square.
        if (b.depth >= 2) square(b.centre);
    }
    square(TK1_V1_SQ_D1C);
    phase(M11_F0128_PHASE_THIEVES_EYE, TK1_V1_SQ_D1C, nullptr, nullptr, false);
    for (int32_t sq : {TK1_V1_SQ_D0L, TK1_V1_SQ_D0R, TK1_V1_SQ_D0C})
        phase(M11_F0128_PHASE_DEPTH0, sq, nullptr, nullptr, false);
    phase(M11_F0128_PHASE_D0C_THINGS, -1, nullptr, nullptr, false);
    phase(M11_F0128_PHASE_D0C_FIELD, -1, nullptr, nullptr, false);
}

// Moves each pixel into the 16-colour bank of the light level: level 2 and colour 11 give 43. Only
// the low four bits of the old value count, so a second run replaces the bank instead of adding to
// it. The caller keeps light within 0 to 5.
void apply_light(uint8_t *fb, int32_t width, int32_t height, int32_t light) {
    // The view starts at row 33, so fewer than 34 rows leave nothing to light.
    if (!fb || height < 34) return;
    const int32_t last_row = height - 1 < kViewBottom ? height - 1 : kViewBottom;
    const int32_t cols = width < kViewWidth ? width : kViewWidth;
    for (int32_t y = kViewTop; y <= last_row; ++y)
        for (int32_t x = 0; x < cols; ++x) {
            uint8_t &p = fb[(size_t)y * (size_t)width + (size_t)x];
            p = (uint8_t)(light * 16 + (p & 15));
        }
}

void present(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!fb || width < 320 || height < 200) return;
    // The picture is presented back into the framebuffer it was drawn in, so it is copied out
    // first; otherwise rows could be overwritten before they were read.
    uint8_t copy[kViewWidth * kViewHeight];
    for (int32_t r = 0; r < kViewHeight; ++r)
        std::memcpy(copy + (size_t)r * kViewWidth, fb + (size_t)(kViewTop + r) * (size_t)width, kViewWidth);
    const int32_t light = m11_compute_dungeon_palette_index(view);
    if (M11_AssetLoader_IsReady(&view->asset_loader) && is_fmtowns_graphics(view) && view->fmtowns_edition) {
        const bool japanese = view->fmtowns_receipt.native_kind == 2;
        const int32_t y0 = japanese ? 31 : kViewTop;
        // This variant is shown two rows higher, at rows 31 to 166, which leaves rows 167 and 168
        // holding the old picture unless they are cleared.
        if (japanese)
            for (int32_t y = 167; y <= 168; ++y) std::memset(fb + (size_t)y * (size_t)width, 0, kViewWidth);
        for (int32_t r = 0; r < kViewHeight; ++r)
            for (int32_t x = 0; x < kViewWidth; ++x)
                fb[(size_t)(y0 + r) * (size_t)width + (size_t)x] = (uint8_t)(16 + (copy[r * kViewWidth + x] & 15));
        // This branch skips the call below that would update the level through its pointer, so it
        // is recorded here.
        s_presented_palette = light;
        return;
    }
    const int32_t map = view->world.party.map;
    Tk1Viewport3DPresentReceipt receipt{};
    tk1_viewport_3d_present_pc34(copy, kViewWidth, fb, width, height, width, 1, light, (uint32_t)map, 255, -1, -1,
                                 &s_presented_palette, &receipt);
}

}  // namespace

int32_t m11_tk1_view_presented_palette() { return s_presented_palette; }

// Fills one input per schedule square. The caller supplies nine cells and room for
// TK1_V1_SCHEDULE_SQUARES inputs; a null pointer returns 0 with nothing written.
int m11_tk1_f0128_schedule_inputs(M11GameView *view, const M11ViewportCell *cells,
                                  Tk1V1ScheduleSquareInput *out) {
    if (!view || !cells || !out) return 0;
    const int32_t facing = view->world.party.direction;
    const int32_t field = m11_is_tk1_media009(view) ? 0 : 1;
    m11_tk1_wire_current_map_alcove_list(view, view->world.party.map);
    for (const ViewSquare &vs : kM11Tk1F0128ViewSquares) {
        M11ViewportCell scratch;
        const M11ViewportCell *cell = &scratch;
        if (vs.row >= 0) {
            cell = &cells[vs.row * 3 + vs.col];
        } else {
            // Zeroed first, so that a field the sampler leaves alone reads as 0 and not as
            // leftover stack contents.
            std::memset(&scratch, 0, sizeof scratch);
            m11_sample_viewport_cell(view, vs.depth, vs.lane, &scratch);
        }
        const int32_t e = cell->element;
        Tk1V1ScheduleSquareInput &in = out[vs.square];
        in.square_kind = square_kind(e, cell->square_byte, vs.depth, facing);
        // For element 2 the aspect marks an invisible pit. For element 5 it needs both bits of
        // 0x0C: 0x0C gives 1, but 0x08 alone gives 0.
        in.aspect = e == 2   ? (tk1_v1_floor_pit_square_uses_invisible_pc34(cell->square_byte) ? 1 : 0)
                    : e == 5 ? ((cell->square_byte & 0x0C) == 0x0C ? 1 : 0)
                             : 0;
        in.field = field;
        in.alcove = e == 0 && cell->wall_ornament_ordinal >= 0 &&
                            tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(cell->wall_ornament_ordinal)
                        ? 1
                        : 0;
        // Set as soon as the square holds any thing.
        in.floor_ornament = cell->thing_count > 0 ? 1 : 0;
    }
    return 1;
}

namespace {

void draw_viewport(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    M11Tk1F0128SchedulerReceipt &receipt = *m11_tk1_f0128_receipt();
    m11_tk1_view_things_begin_frame();
    const int32_t pan = tk1_v2_camera_turn_pan_offset_x(&view->tk1_v2_camera);

    M11ViewportCell cells[9];
    std::memset(cells, 0, sizeof cells);
    // Nearest row first, and left to right within a row, so the square straight ahead is cells[1]
    // and the far right one is cells[8].
    for (int32_t d = 1; d <= 3; ++d)
        for (int32_t lane = -1; lane <= 1; ++lane) m11_sample_viewport_cell(view, d, lane, &cells[(d - 1) * 3 + lane + 1]);

    // The front cell's mirror, decided once for the frame's mirror route.
    M11Tk1FrontMirrorDecision front_mirror;
    m11_build_tk1_hoc_front_mirror_runtime_decision(view, &cells[1], &front_mirror);
    // Both arguments live on this stack frame, so each way out of the function sets the mirror
    // back to null.
    m11_tk1_f0128_set_front_mirror(cells, &front_mirror);

    const Tk1ViewportLaneVisibility lanes = m11_tk1_lane_visibility(cells);
    uint8_t shape[9];
    for (int32_t i = 0; i < 9; ++i) {
        const int32_t d = i / 3 + 1, lane = i % 3 - 1;
        // A block at index 0 hides depths 2 and 3, and one at index 1 hides depth 3 only. Side
        // lanes from depth 2 on must also pass their own clear test. Hidden squares enter the
        // shape cache as a marker instead of their byte.
        bool hidden = (d == 2 && lanes.nearest_blocking_index == 0) ||
                      (d == 3 && (lanes.nearest_blocking_index == 0 || lanes.nearest_blocking_index == 1));
        if (d >= 2 && lane != 0 && !tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, d, lane)) hidden = true;
        shape[i] = hidden ? (uint8_t)M11_V22_SQUARE_HIDDEN : cells[i].square_byte;
    }
    m11_v22_shape_cache_update(view->world.party.direction, shape);

    Tk1V1ScheduleSquareInput inputs[TK1_V1_SCHEDULE_SQUARES];
    m11_tk1_f0128_schedule_inputs(view, cells, inputs);

    Tk1V1PerSquareSchedule schedule;
    receipt.attempted = 1;
    // Build, verify and a dispatch that is given no framebuffer must each succeed before anything
    // is painted. The dispatch has to report every scheduled step as both preflighted and
    // executed.
    bool ok = TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(inputs, &schedule) == 1;
    if (ok) {
        receipt.step_count = (uint32_t)schedule.count;
        receipt.hash_lo = schedule.hash;
        receipt.hash_hi = 0;
        ok = TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&schedule) == 1;
    }
    if (ok) {
        receipt.verified = 1;
        M11Tk1F0128StepContext census{};
        census.view = view;
        int32_t status = -1;
        const int r = m11_tk1_f0128_dispatch(&schedule, &census, &status);
        ok = r != 0 && status == -1 && census.preflighted == schedule.count && census.executed == schedule.count;
    }
    receipt.census_complete = ok ? 1 : 0;
    receipt.census_steps = ok ? (uint32_t)schedule.count : 0;

    // Cleared before the result is tested, so a failed schedule leaves an empty view and not the
    // last frame.
    clear_view(fb, width, height);
    if (!ok) {
        m11_tk1_f0128_set_front_mirror(nullptr, nullptr);
        return;
    }

    m11_draw_viewport_background(view, fb, width, height);
    m11_draw_viewport_debug_guides(view, fb, width, height);

    // The squares at depth 1 to 3: D3L2 to D1C.
    static constexpr int32_t kContentSquares[13] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    uint32_t content = 0;
    for (const int32_t sq : kContentSquares) {
        int32_t first = 0, count = 0;
        if (!TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(&schedule, sq, &first, &count)) continue;
        for (int32_t i = first; i < first + count; ++i)
            if (schedule.steps[i].kind <= 12 && ((0x1480 >> schedule.steps[i].kind) & 1)) {
                ++content;
                break;
            }
    }
    receipt.census_ran = 1;
    receipt.content_squares = content;

    run_passes(view, fb, width, height, cells, &schedule, &lanes);
    m11_tk1_f0128_set_front_mirror(nullptr, nullptr);
    // The nine cells lie in a row, so they can be read as three rows of three, indexed by depth
    // and lane.
    m11_draw_viewport_debug_overlays(view, reinterpret_cast<const M11ViewportCell(*)[3]>(cells), fb, width, height);

    int32_t light = m11_compute_dungeon_palette_index(view);
    light = light < 0 ? 0 : light > 5 ? 5 : light;
    apply_light(fb, width, height, light);
    // Comes after apply_light, which would otherwise rewrite the bank of the inscription's pixels.
    m11_draw_tk1_front_wall_inscription(view, fb, width, height);

    if (view->presentation_mode == 3 && fb) m11_v22_inplace_render_pass(fb, width, height);
    // Shifts the finished picture, so squares, overlays and inscription move together. It has to
    // precede present, which copies the view out.
    apply_pan(fb, width, height, pan_shift(pan));
    present(view, fb, width, height);
}

}  // namespace

void m11_draw_viewport(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) {
        clear_view(fb, width, height);
        return;
    }
    // Animated doors and fields take values from the world's generator, as
    // the original's one redraw per tick does. Only the first view of a
    // tick is that game frame; every later one (presenting at the display's
    // rate, pointer moves, overlays, a resized window, screenshots) draws
    // with the values the game frame took and puts the generator back, so
    // the picture holds still between ticks and how often the screen is
    // redrawn never changes the game.
    // A view without a frame draws nothing and is no game frame either.
    const uint32_t tick = view->world.tick;
    // The whole pass still runs, including sampling and the schedule, so the random state is put
    // back afterwards. The tick is not marked as drawn, and the next call with a framebuffer can
    // still be its game frame.
    if (!fb) {
        const uint32_t saved = view->world.random_state;
        draw_viewport(view, fb, width, height);
        view->world.random_state = saved;
        return;
    }
    if (view->view_game_frame_drawn && view->view_game_frame_tick == tick) {
        const uint32_t saved = view->world.random_state;
        // Starts from the value the game frame started with, so the same draws come out again.
        // Afterwards the current state returns, which may have moved on since then.
        view->world.random_state = view->view_game_frame_random;
        draw_viewport(view, fb, width, height);
        view->world.random_state = saved;
        return;
    }
    // The starting random value is stored before drawing because drawing may change it. Here it is
    // not restored, so this one redraw does advance the world's state.
    view->view_game_frame_drawn = 1;
    view->view_game_frame_tick = tick;
    view->view_game_frame_random = view->world.random_state;
    draw_viewport(view, fb, width, height);
}

#include "tk2_v1_doors.h"

#include <algorithm>
#include <cstring>

#include "tk2_v1_floor_ceiling.h"
#include "tk2_v1_viewport.h"

namespace {

void miss(Tk2Viewport *v) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= TK2_PASS_DOORS;
}

// The squares of the wall-frame draw passes 7-19 (none for 10 and 11).
constexpr int8_t k_pass_square[20] = {-1, -1, -1, -1, -1, -1, -1, 1, 2, 0,
                                      -1, -1, 4,  5,  3,  7,  8,  6, 10, 11};

bool positive(const Tk2ViewRect &r) { return r.width > 0 && r.height > 0; }

bool centre(int square) { return square == 0 || square == 3 || square == 6 || square == 9; }

// 1 added, 0 left out.
int add_entry(const Tk2Viewport *v, int square, int pass, bool twelve_square_form,
              Tk2DoorPlan *out) {
    const Tk2ViewSquare &q = v->squares[square];
    const bool source_mode = v->source_materials_required != 0;
    if (!(q.flags & 2) || out->count >= TK2_DOOR_PLAN_ENTRIES) return 0;
    if (source_mode && !q.door_type_valid && !q.wall_button_present) return 0;
    Tk2DoorPlanEntry e{};
    e.square = square;
    const int cell = tk2_v1_viewport_wmproject_cell_for_square(square);
    e.cell = cell < 0 ? 255 : (uint8_t)cell;
    e.pass = pass;
    e.door_type_index = q.door_type_index;
    e.door_type = q.door_type;
    e.door_type_valid = q.door_type_valid;
    e.door_side = q.door_side;
    e.door_ornament_index = q.door_ornament_index;
    e.door_ornate = q.door_ornate;
    e.button_present = q.door_button_present;
    e.button_state = q.door_button_state;
    e.open_pct = q.door_open_pct;
    e.door_state = q.door_state;

    if (q.door_state <= 4 && (q.door_type_index || q.door_record_found))
        e.panel = tk2_v1_viewport_door_panel_graphic_index_for_record(square, q.door_type,
                                                                      q.door_side & 1);
    else
        e.panel = tk2_v1_viewport_door_panel_graphic_index_for_square(square);
    e.ornate = q.door_ornate ? tk2_v1_viewport_door_ornate_graphic_index(q.door_ornate, square) : 0;
    e.destroyed_mask =
        q.door_state == 5 ? tk2_v1_viewport_door_destroyed_mask_graphic_index(q.door_type, square) : 0;
    e.frame = tk2_v1_viewport_door_frame_graphic_index_for_square(square);
    for (int side = 0; side < 2; ++side) {
        e.side[side].field = 255;
        if (centre(square) &&
            tk2_v1_viewport_door_side_frame_source_for_movement(square, side, v->movement_active != 0,
                                                                &e.side[side]))
            e.side_frame[side] = -(512 + e.side[side].field);
    }
    e.graphics_set = v->scene_control_valid ? v->graphics_set : -1;

    // The door-overlay rects of the graphics data are not available here:
    // only the 12-square form has a panel rect, the square's default one.
    if (!twelve_square_form || !tk2_v1_viewport_door_panel_rect_for_square(square, &e.panel_rect))
        return 0;
    e.visible_rect = tk2_v1_door_visible_panel_rect(e.panel_rect, q.door_open_pct);
    tk2_v1_viewport_wall_frame_rect_for_square(square, &e.frame_rect);

    if (q.door_button_present || q.wall_button_present) {
        // A button without a rect of its own loses only itself: the door
        // stays in view (the original dropped the whole door).
        if (centre(square) && tk2_v1_viewport_door_button_rect_for_square(square, &e.button_rect)) {
            if (q.door_button_present) {
                e.button = tk2_v1_viewport_door_button_graphic_index_for_state(q.door_button_state);
                e.button_kind = 1;
            } else {
                e.button = -(1280 + 256 * q.wall_button_category +
                             std::min(q.wall_button_image + q.wall_button_image_offset, 255));
                e.button_kind = 2;
                e.wall_button_category = q.wall_button_category;
                e.wall_button_image = q.wall_button_image;
                e.wall_button_words[0] = q.wall_button_map_x;
                e.wall_button_words[1] = q.wall_button_map_y;
                e.wall_button_words[2] = q.wall_button_word;
            }
        } else {
            e.button_rect = Tk2ViewRect{};
        }
    }
    out->entries[out->count++] = e;
    return 1;
}

int32_t stride_of(int32_t width, int32_t stride) { return stride > 0 ? stride : width; }

void fill_receipt(Tk2Viewport *v, int layer, Tk2GraphicIndex graphic, int32_t w, int32_t h,
                  int32_t stride, const int32_t src[4], const Tk2ViewRect &dst) {
    Tk2DoorReceipt &r = v->door_receipts[layer];
    r.valid = 1;
    r.image_width = w, r.image_height = h, r.image_stride = stride;
    r.graphic = graphic;
    r.src_x = src[0], r.src_y = src[1], r.src_width = src[2], r.src_height = src[3];
    r.x = dst.x, r.y = dst.y, r.width = dst.width, r.height = dst.height;
    r.source_stride = stride_of(w, stride);
    r.colour_key = 10;
}

// The whole image of `graphic` scaled into `dst`; false when there is none.
bool draw_whole(Tk2Viewport *v, int layer, Tk2GraphicIndex graphic, const Tk2ViewRect &dst,
                int32_t *counter) {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (tk2_v1_fetch_viewport_local_material(v, graphic, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w < 1 || h < 1 || stride_of(w, stride) < w)
        return false;
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, dst.x, dst.y, dst.width,
                                                 dst.height, pixels, 0, 0, w, h, stride_of(w, stride),
                                                 h, 10, 0, counter);
    const int32_t src[4] = {0, 0, w, h};
    fill_receipt(v, layer, graphic, w, h, stride, src, dst);
    return true;
}

bool draw_panel(Tk2Viewport *v, const Tk2DoorPlanEntry &e) {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (tk2_v1_fetch_viewport_local_material(v, e.panel, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w < 1 || h < 1)
        return false;
    Tk2DoorBlit b;
    if (!tk2_v1_viewport_door_panel_asset_blit(&e, w, h, stride, &b)) return false;
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, b.x, b.y, b.width, b.height,
                                                 pixels, b.src_x, b.src_y, b.src_width, b.src_height,
                                                 b.stride, h, 10, 0, &v->door_pixels);
    const int32_t src[4] = {b.src_x, b.src_y, b.src_width, b.src_height};
    fill_receipt(v, TK2_DOOR_PANEL, e.panel, w, h, stride, src, e.visible_rect);
    return true;
}

}  // namespace

Tk2ViewRect tk2_v1_door_visible_panel_rect(Tk2ViewRect panel, int open_pct) {
    const int64_t h = panel.height;
    if (open_pct >= 100 || open_pct < 0 || h <= 0) return Tk2ViewRect{};
    const int64_t visible = std::min<int64_t>((h * (100 - open_pct) + 99) / 100, h);
    return Tk2ViewRect{panel.x, (int32_t)(panel.y + h - visible), panel.width, (int32_t)visible};
}

int tk2_v1_viewport_build_door_render_plan(const Tk2Viewport *v, Tk2DoorPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!v) return 1;
    const bool twenty_one_pass = v->source_materials_required && v->scene_control_valid;
    if (!twenty_one_pass) {
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) add_entry(v, s, -1, true, out);
        return 1;
    }
    if (v->squares[9].door_record_found) add_entry(v, 9, -1, false, out);
    for (int pass = 7; pass < 20; ++pass)
        if (k_pass_square[pass] >= 0) add_entry(v, k_pass_square[pass], pass, false, out);
    return 1;
}

int tk2_v1_viewport_door_panel_asset_blit(const Tk2DoorPlanEntry *e, int32_t a, int32_t b,
                                          int32_t c, Tk2DoorBlit *out) {
    if (!out) return 0;
    *out = Tk2DoorBlit{};
    out->graphic = -1;
    out->colour_key = 10;
    if (!e || !e->panel || !positive(e->panel_rect) || !positive(e->visible_rect) || a < 1 || b < 1)
        return 0;
    const int64_t y0 = std::clamp<int64_t>(
        (int64_t)(e->visible_rect.y - e->panel_rect.y) * b / e->panel_rect.height, 0, b);
    int64_t rows = ((int64_t)e->visible_rect.height * b + e->panel_rect.height - 1) / e->panel_rect.height;
    rows = std::min<int64_t>(std::max<int64_t>(rows, 1), b - y0);
    if (rows <= 0) return 0;
    *out = Tk2DoorBlit{e->panel, 0, (int32_t)y0, a, (int32_t)rows,
                       e->visible_rect.x, e->visible_rect.y, e->visible_rect.width,
                       e->visible_rect.height, stride_of(a, c), 10};
    return 1;
}

namespace {
int whole_blit(Tk2GraphicIndex graphic, const Tk2ViewRect &r, int32_t a, int32_t b, int32_t c,
               Tk2DoorBlit *out) {
    if (!out) return 0;
    *out = Tk2DoorBlit{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    if (!graphic || !positive(r) || a < 1 || b < 1) return 0;
    *out = Tk2DoorBlit{graphic, 0, 0, a, b, r.x, r.y, r.width, r.height, stride_of(a, c), 10};
    return 1;
}
}  // namespace

int tk2_v1_viewport_door_frame_asset_blit(const Tk2DoorPlanEntry *e, int32_t a, int32_t b,
                                          int32_t c, Tk2DoorBlit *out) {
    if (!e) return whole_blit(0, Tk2ViewRect{}, a, b, c, out);
    return whole_blit(e->frame, e->frame_rect, a, b, c, out);
}

int tk2_v1_viewport_door_button_asset_blit(const Tk2DoorPlanEntry *e, int32_t a, int32_t b,
                                           int32_t c, Tk2DoorBlit *out) {
    if (!e) return whole_blit(0, Tk2ViewRect{}, a, b, c, out);
    return whole_blit(e->button, e->button_rect, a, b, c, out);
}

void tk2_v1_render_doors(Tk2Viewport *v) {
    if (!v || !v->target) return;
    Tk2DoorPlan plan;
    if (!tk2_v1_viewport_build_door_render_plan(v, &plan)) return;
    v->door_expected_layers = v->door_drawn_layers = 0;
    std::memset(v->door_receipts, 0, sizeof v->door_receipts);

    if (v->source_materials_required) {
        // Admission, then the pieces: in source-material mode every piece
        // must come with a validated image of the door-overlay plan, which
        // this build does not make, so a door in view is a miss with
        // nothing drawn rather than a door drawn from unchecked images.
        for (const Tk2ViewSquare &q : v->squares)
            if ((q.flags & 2) && !q.door_type_valid && !q.wall_button_present) {
                miss(v);
                return;
            }
        for (int i = 0; i < plan.count; ++i) {
            const Tk2DoorPlanEntry &e = plan.entries[i];
            const bool button_only = e.button_kind == 2 && !e.door_type_valid;
            if (!button_only) {
                if (e.panel && positive(e.visible_rect)) v->door_expected_layers |= 1u << TK2_DOOR_PANEL;
                if (e.ornate && positive(e.panel_rect)) v->door_expected_layers |= 1u << TK2_DOOR_ORNAMENT;
                if (e.destroyed_mask && positive(e.panel_rect))
                    v->door_expected_layers |= 1u << TK2_DOOR_MASK;
                if (e.frame && positive(e.frame_rect)) v->door_expected_layers |= 1u << TK2_DOOR_FRAME;
            }
            if (e.button && positive(e.button_rect)) v->door_expected_layers |= 1u << TK2_DOOR_BUTTON;
        }
        if (v->door_expected_layers) miss(v);
        return;
    }

    int32_t drawn[4] = {};
    for (int i = 0; i < plan.count; ++i) {
        const Tk2DoorPlanEntry &e = plan.entries[i];
        if (positive(e.visible_rect) && draw_panel(v, e)) ++drawn[0];
        if (e.ornate && positive(e.panel_rect) &&
            draw_whole(v, TK2_DOOR_ORNAMENT, e.ornate, e.panel_rect, &v->door_pixels))
            ++drawn[1];
        if (e.destroyed_mask && positive(e.panel_rect) &&
            draw_whole(v, TK2_DOOR_MASK, e.destroyed_mask, e.panel_rect, &v->door_pixels))
            ++drawn[1];
        if (e.frame && positive(e.frame_rect) &&
            draw_whole(v, TK2_DOOR_FRAME, e.frame, e.frame_rect, &v->door_frame_pixels))
            ++drawn[2];
        if (e.button && positive(e.button_rect) &&
            draw_whole(v, TK2_DOOR_BUTTON, e.button, e.button_rect, &v->door_pixels))
            ++drawn[3];
    }
    for (int k = 0; k < 4; ++k) v->door_draws[k] += drawn[k];
}

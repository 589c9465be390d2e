/*
 * Plans the doors of one viewport frame and draws them. The plan builder turns squares that hold a
 * door into entries of graphic indices and rectangles, and the renderer walks those entries in
 * plan order, so later entries paint over earlier ones. When source materials are required, the
 * layers are matched to the overlay plan's commands and checked by hash before the drawing loop
 * starts, and a failed check ends the pass as a miss. Otherwise a layer is fetched by graphic
 * index and skipped if the fetch fails. Both paths share the viewport's layer receipts, pixel
 * counters and draw totals, and the checked path installs a layer's colour map in the viewport
 * before blitting it.
 */
#include "tk2/view/tk2_v1_doors.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Records the miss and nothing more: the counter grows with each call, the mask bit is just set
// again, and leaving the pass is up to the caller.
void miss(Tk2Viewport *v) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= TK2_PASS_DOORS;
}

// The squares of the wall-frame draw passes 7-19 (none for 10 and 11).
constexpr int8_t k_pass_square[20] = {-1, -1, -1, -1, -1, -1, -1, 1, 2, 0,
                                      -1, -1, 4,  5,  3,  7,  8,  6, 10, 11};

// Besides skipping empty work, this keeps a zero height out of the divisions that scale screen
// rows to image rows.
bool positive(const Tk2ViewRect &r) { return r.width > 0 && r.height > 0; }

// Doors in states 1 to 3 with side 0 are drawn as two panel pieces, so the checked path wants two
// panel commands for them and one for the others.
bool split(const Tk2DoorPlanEntry &e) {
    return e.door_state >= 1 && e.door_state <= 3 && e.door_side == 0;
}

// Side frames and the fixed button rects are looked up just for these squares.
bool centre(int square) { return square == 0 || square == 3 || square == 6 || square == 9; }

// Where the graphics data puts a door image of this size: its rect number
// placed for the image's own size.
bool overlay_rect(const Tk2GdatLoader *l, int rect, int category, int index, int entry,
                  Tk2ViewRect *out) {
    // Callers derive the entry by subtraction, so an index from another family can land outside 0
    // to 255; it is refused here before anything is loaded.
    if (entry < 0 || entry > 255) return false;
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(l, category, index, entry, &w, &h, &format);
    int32_t r[4];
    const bool ok = pixels && w > 0 && h > 0 &&
                    tk2_v1_gdat_door_overlay_loader_destination_rect(l, rect, w, h, r, nullptr,
                                                                     nullptr);
    // The image was loaded for its size alone, so its pixels are released whether or not a rect
    // was found.
    if (pixels) tk2_v1_asset_free_pixels(pixels);
    // Written on success only, so a caller can still try another source for the rect.
    if (ok) *out = Tk2ViewRect{r[0], r[1], r[2], r[3]};
    return ok;
}

bool source_panel_rect(const Tk2GdatLoader *l, const Tk2DoorPlanEntry &e, Tk2ViewRect *out) {
    int rect = 0;
    if (!e.panel || !tk2_v1_gdat_door_overlay_panel_rect_number(e.square, &rect)) return false;
    // Widened before the sign change, so that negating the lowest value of a narrower index type
    // cannot overflow.
    const int64_t m = -(int64_t)e.panel;
    // In this range the low four bits are the entry and the door type is the index: a panel of
    // -0xA0003 gives entry 3. Other panels count from 768 under index 0, so -770 gives entry 2,
    // while -500 gives -268 and is refused by overlay_rect.
    if (m >= 0xA0000 && m <= 0xAFFFF) return overlay_rect(l, rect, 14, e.door_type, (int)(m & 15), out);
    return overlay_rect(l, rect, 14, 0, (int)(m - 768), out);
}

// The size comes from one fixed image whatever the button's state, so the state changes the
// picture but not the place.
bool source_button_rect(const Tk2GdatLoader *l, int square, Tk2ViewRect *out) {
    int rect = 0;
    return tk2_v1_gdat_door_overlay_button_rect_number(square, &rect) &&
           overlay_rect(l, rect, 12, 0, 0, out);
}

// 1 added, 0 left out.
int add_entry(const Tk2Viewport *v, int square, int pass, bool twelve_square_form,
              Tk2DoorPlan *out) {
    const Tk2ViewSquare &q = v->squares[square];
    const bool source_mode = v->source_materials_required != 0;
    // A full plan drops further doors without an error; the checked path finds such gaps later by
    // comparing squares with entries.
    if (!(q.flags & 2) || out->count >= TK2_DOOR_PLAN_ENTRIES) return 0;
    // With source materials, a square lacking a valid door type is still worth an entry if it
    // carries a wall button.
    if (source_mode && !q.door_type_valid && !q.wall_button_present) return 0;
    // Zeroed first because a graphic index of 0 means "no such layer" to both renderers.
    Tk2DoorPlanEntry e{};
    e.square = square;
    const int cell = tk2_v1_viewport_wmproject_cell_for_square(square);
    // 255 stands for a square without a cell, as the field is stored as a byte.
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

    // The record picks the picture only up to state 4 and only if there is a type index or a found
    // record. State 5 takes the square's general panel and gets its destroyed mask below.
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
        // Away from the centre squares the field stays 255 and side_frame stays 0, which the
        // drawing loop reads as no side piece. A found source with field 5 gives the graphic index
        // -(512 + 5) = -517.
        e.side[side].field = 255;
        if (centre(square) &&
            tk2_v1_viewport_door_side_frame_source_for_movement(square, side, v->movement_active != 0,
                                                                &e.side[side]))
            e.side_frame[side] = -(512 + e.side[side].field);
    }
    e.graphics_set = v->scene_control_valid ? v->graphics_set : -1;

    // Outside source mode the loader is left null, which turns off both rect lookups in the
    // graphics data.
    const Tk2GdatLoader *loader = source_mode ? v->loader : nullptr;
    // The graphics data is asked first and the fixed table is a fallback for the twelve-square
    // form alone. Without a panel rect the whole entry is dropped, since the visible, ornament and
    // mask areas depend on it.
    if (!(loader && source_panel_rect(loader, e, &e.panel_rect)) &&
        !(twelve_square_form && tk2_v1_viewport_door_panel_rect_for_square(square, &e.panel_rect)))
        return 0;
    // Needs the panel rect settled above. A fully open door gets an empty visible rect but keeps
    // its panel rect, so its ornament, mask, frame and button can still be drawn.
    e.visible_rect = tk2_v1_door_visible_panel_rect(e.panel_rect, q.door_open_pct);
    // The result is not tested because a frame is optional: without a positive rect the renderers
    // pass over it.
    tk2_v1_viewport_wall_frame_rect_for_square(square, &e.frame_rect);

    if (q.door_button_present || q.wall_button_present) {
        // A button without a rect of its own loses only itself: the door
        // stays in view (the original dropped the whole door).
        const bool rect = (loader && source_button_rect(loader, square, &e.button_rect)) ||
                          (twelve_square_form && centre(square) &&
                           tk2_v1_viewport_door_button_rect_for_square(square, &e.button_rect));
        if (rect) {
            // A door button wins when the square has both kinds; button_kind tells later code
            // which one it got.
            if (q.door_button_present) {
                e.button = tk2_v1_viewport_door_button_graphic_index_for_state(q.door_button_state);
                e.button_kind = 1;
            } else {
                // Category 2 with image 1 and offset 0 gives -(1280 + 512 + 1) = -1793. The cap at
                // 255 keeps a large image number from running into the next category's block of
                // 256.
                e.button = -(1280 + 256 * q.wall_button_category +
                             std::min(q.wall_button_image + q.wall_button_image_offset, 255));
                e.button_kind = 2;
                e.wall_button_category = q.wall_button_category;
                e.wall_button_image = q.wall_button_image;
                // Map position and word identify the button when
                // tk2_v1_wall_button_receipt_matches searches the wall materials.
                e.wall_button_words[0] = q.wall_button_map_x;
                e.wall_button_words[1] = q.wall_button_map_y;
                e.wall_button_words[2] = q.wall_button_word;
            }
        } else {
            // Clears whatever a failed lookup may have written; the button index is still 0, so no
            // button layer is expected.
            e.button_rect = Tk2ViewRect{};
        }
    }
    // The capacity test at the top of the function keeps this index inside the array.
    out->entries[out->count++] = e;
    return 1;
}

// A stride of zero or less means packed rows, one width apart.
int32_t stride_of(int32_t width, int32_t stride) { return stride > 0 ? stride : width; }

// There is one receipt per layer, not per door, so with several doors the last one drawn is what
// remains. image_stride keeps the stride as given, source_stride the one actually used.
void fill_receipt(Tk2Viewport *v, int layer, Tk2GraphicIndex graphic, int32_t w, int32_t h,
                  int32_t stride, const int32_t src[4], const Tk2ViewRect &dst) {
    Tk2DoorReceipt &r = v->door_receipts[layer];
    r.valid = 1;
    r.image_width = w, r.image_height = h, r.image_stride = stride;
    r.graphic = graphic;
    r.src_x = src[0], r.src_y = src[1], r.src_width = src[2], r.src_height = src[3];
    r.x = dst.x, r.y = dst.y, r.width = dst.width, r.height = dst.height;
    r.source_stride = stride_of(w, stride);
    // The default key; panel draws in the checked path replace it with their command's key after
    // this call.
    r.colour_key = 10;
}

// The whole image of `graphic` scaled into `dst`; false when there is none.
bool draw_whole(Tk2Viewport *v, int layer, Tk2GraphicIndex graphic, const Tk2ViewRect &dst,
                int32_t *counter) {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // The fetch reports success as 0. A positive stride below the width is refused because
    // neighbouring rows would overlap.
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

// Unlike draw_whole, this crops the image to the part of the panel still in view, so a partly open
// door is not squeezed into the smaller rect.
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
    // The receipt records the cropped source rows together with the visible rect they were scaled
    // into.
    fill_receipt(v, TK2_DOOR_PANEL, e.panel, w, h, stride, src, e.visible_rect);
    return true;
}

}  // namespace

// What remains of an opening door is the lower part of its panel rect. An opening below 0 or from
// 100 up gives an empty rect.
Tk2ViewRect tk2_v1_door_visible_panel_rect(Tk2ViewRect panel, int open_pct) {
    const int64_t h = panel.height;
    if (open_pct >= 100 || open_pct < 0 || h <= 0) return Tk2ViewRect{};
    // Rounded up, so a door not fully open keeps at least one row. Height 88 at 25 percent gives
    // (88 * 75 + 99) / 100 = 66 rows, starting 22 below the panel's top; height 10 at 99 percent
    // still gives 1.
    const int64_t visible = std::min<int64_t>((h * (100 - open_pct) + 99) / 100, h);
    return Tk2ViewRect{panel.x, (int32_t)(panel.y + h - visible), panel.width, (int32_t)visible};
}

// Returns 0 only for a null plan. A null viewport yields an empty plan and 1, which a caller can
// walk without a special case.
int tk2_v1_viewport_build_door_render_plan(const Tk2Viewport *v, Tk2DoorPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!v) return 1;
    const bool twenty_one_pass = v->source_materials_required && v->scene_control_valid;
    if (!twenty_one_pass) {
        // The simple form takes the squares in index order, marks them with pass -1 and may use
        // the fixed rect tables.
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) add_entry(v, s, -1, true, out);
        return 1;
    }
    // Square 9 has no slot in the pass table, so it is added apart, needs a found record, and
    // comes first so that the other doors paint over it.
    if (v->squares[9].door_record_found) add_entry(v, 9, -1, false, out);
    // Pass order becomes paint order: passes 7, 8 and 9 take squares 1, 2 and 0, so the centre
    // square of that group follows its two neighbours.
    for (int pass = 7; pass < 20; ++pass)
        if (k_pass_square[pass] >= 0) add_entry(v, k_pass_square[pass], pass, false, out);
    return 1;
}

// Here a, b and c are the image's width, height and stride. The function computes the source rows
// behind the visible rect and draws nothing itself.
int tk2_v1_viewport_door_panel_asset_blit(const Tk2DoorPlanEntry *e, int32_t a, int32_t b,
                                          int32_t c, Tk2DoorBlit *out) {
    if (!out) return 0;
    *out = Tk2DoorBlit{};
    // The output is reset before the checks, so a failed call leaves an empty blit with graphic -1
    // and not stale values.
    out->graphic = -1;
    out->colour_key = 10;
    if (!e || !e->panel || !positive(e->panel_rect) || !positive(e->visible_rect) || a < 1 || b < 1)
        return 0;
    // Scales the hidden height into image rows, rounding down. With a panel 88 high, 22 rows
    // hidden and an image of 44 rows, y0 is 22 * 44 / 88 = 11; the 66 visible rows then need 33,
    // which ends exactly at row 44.
    const int64_t y0 = std::clamp<int64_t>(
        (int64_t)(e->visible_rect.y - e->panel_rect.y) * b / e->panel_rect.height, 0, b);
    int64_t rows = ((int64_t)e->visible_rect.height * b + e->panel_rect.height - 1) / e->panel_rect.height;
    // At least one row is asked for, but not past the image's end. The count falls to 0 only when
    // y0 has already reached the image height, and the next line refuses that.
    rows = std::min<int64_t>(std::max<int64_t>(rows, 1), b - y0);
    if (rows <= 0) return 0;
    *out = Tk2DoorBlit{e->panel, 0, (int32_t)y0, a, (int32_t)rows,
                       e->visible_rect.x, e->visible_rect.y, e->visible_rect.width,
                       e->visible_rect.height, stride_of(a, c), 10};
    return 1;
}

namespace {
// Shared by frame and button, which are scaled whole and not cropped by the door's opening. The
// output is reset to graphic -1 before the checks, as in the panel version.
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
    // A null entry still goes through whole_blit with graphic 0, so the output is reset and the
    // result is 0.
    if (!e) return whole_blit(0, Tk2ViewRect{}, a, b, c, out);
    return whole_blit(e->frame, e->frame_rect, a, b, c, out);
}

int tk2_v1_viewport_door_button_asset_blit(const Tk2DoorPlanEntry *e, int32_t a, int32_t b,
                                           int32_t c, Tk2DoorBlit *out) {
    if (!e) return whole_blit(0, Tk2ViewRect{}, a, b, c, out);
    return whole_blit(e->button, e->button_rect, a, b, c, out);
}

namespace {

// Working record for one layer of one plan entry, filled by the collecting loop and used by the
// drawing loop. The pixel and command pointers are borrowed and must stay valid until the pass
// ends.
struct Layer {
    const uint8_t *pixels;
    int32_t width, height, stride;  // stride 0: the width
    bool scene_material;            // the scene's wall-button material
    uint8_t map[16];
    // check belongs to the colour map and is installed along with it; pixel_hash covers the image.
    uint32_t check, pixel_hash;
    // Holds the first two matching panel commands, while panel_count goes on counting, so a third
    // match shows up as a wrong count and is not lost.
    const Tk2DoorOverlayCommand *panels[2];
    int panel_count;
    // The first matching command, or null for a wall button whose picture came from
    // wall_button_layer.
    const Tk2DoorOverlayCommand *command;
    bool needed, drawn;
};

// The check value a command's colour map carries: the plain hash, or the
// mix the light palette stores once it has darkened the map.
uint32_t map_check(const Tk2DoorOverlayCommand &c) {
    // Mixed results of 0 and 1 both become 1, because a check of 0 means that a command has no
    // colour map of its own.
    if (c.light_hash) {
        const uint32_t h = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, c.palette_map, 16);
        return h > 1 ? h : 1u;
    }
    return tk2_v1_plan_fnv(c.palette_map, 16);
}

// State and opening must agree as well as place and picture, so a command planned for another
// stage of the door's movement does not match. Negative indices compare in unsigned form: -517
// equals 4294966779.
bool same_door(const Tk2DoorOverlayCommand &c, const Tk2DoorPlanEntry &e, int type,
               Tk2GraphicIndex graphic) {
    return c.type == type && c.source_index == (uint32_t)graphic && c.position == e.square &&
           c.door_side == (uint8_t)e.door_side && c.door_state == e.door_state &&
           c.open_pct == e.open_pct;
}

// The cheap size and crop tests come first, since hashing reads the full width times height. It
// asks more than the collecting loop does: the command needs its own colour map check and a crop
// inside the image, because draw_command blits that crop directly.
bool command_sound(const Tk2DoorOverlayCommand &c) {
    return c.pixels && c.width && c.height > 0 && c.pixel_hash && c.palette_map_hash &&
           c.src_width && c.src_height && c.src_x + c.src_width <= c.width &&
           c.src_y + c.src_height <= c.height && c.dest_width && c.dest_height &&
           tk2_v1_weather_pixels_hash(c.pixels, c.width, c.height, c.width) == c.pixel_hash &&
           map_check(c) == c.palette_map_hash;
}

// A command with stretch_index 0 does not depend on the light. Others must carry a light hash and
// have been planned under the viewport's current light key.
bool light_ok(const Tk2Viewport *v, const Tk2DoorOverlayCommand &c) {
    return !c.stretch_index || (v->light_match && c.darkness <= 64 && c.light_key == v->light_check &&
                                c.light_hash);
}

// A check of 0 copies the map but marks it inactive. The previous map is overwritten without being
// saved, so a layer that borrows the viewport's map has to copy it before drawing begins.
void install(Tk2Viewport *v, const uint8_t map[16], uint32_t check) {
    std::memcpy(v->local_palette, map, 16);
    v->local_palette_check = check;
    v->local_palette_active = check != 0;
}

// Uses the command's own crop and destination and passes its width as the stride, so its rows must
// be packed. Key and flip come from the caller, as side pieces do not use the command's key.
void draw_command(Tk2Viewport *v, const Tk2DoorOverlayCommand &c, int32_t key, int32_t flip,
                  int32_t *counter) {
    install(v, c.palette_map, c.palette_map_hash);
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, c.x, c.y, c.dest_width,
                                                 c.dest_height, c.pixels, c.src_x, c.src_y,
                                                 c.src_width, c.src_height, c.width, c.height, key,
                                                 flip, counter);
}

// Indexed by layer number, so the order here has to follow the TK2_DOOR_ layer constants.
constexpr int k_layer_type[TK2_DOOR_LAYERS] = {TK2_DOOR_PART_PANEL, TK2_DOOR_PART_ORNAMENT,
                                               TK2_DOOR_PART_MASK, TK2_DOOR_PART_FRAME,
                                               TK2_DOOR_PART_BUTTON};

Tk2GraphicIndex layer_graphic(const Tk2DoorPlanEntry &e, int l) {
    switch (l) {
    case TK2_DOOR_PANEL: return e.panel;
    case TK2_DOOR_ORNAMENT: return e.ornate;
    case TK2_DOOR_MASK: return e.destroyed_mask;
    case TK2_DOOR_FRAME: return e.frame;
    default: return e.button;
    }
}

// Ornament and mask cover the full panel rect even while the door is partly open; the panel alone
// shrinks to the visible part.
Tk2ViewRect layer_rect(const Tk2DoorPlanEntry &e, int l) {
    switch (l) {
    case TK2_DOOR_PANEL: return e.visible_rect;
    case TK2_DOOR_ORNAMENT:
    case TK2_DOOR_MASK: return e.panel_rect;
    case TK2_DOOR_FRAME: return e.frame_rect;
    default: return e.button_rect;
    }
}

// Read from the door's first matching panel command. A value other than 0 removes the frame layer
// and, with it, the side pieces.
uint16_t word64_of(const Tk2DoorOverlayPlan *p, const Tk2DoorPlanEntry &e) {
    if (!p) return 0;
    for (int i = 0; i < p->command_count; ++i)
        if (same_door(p->commands[i], e, TK2_DOOR_PART_PANEL, e.panel))
            return p->commands[i].door_word64;
    return 0;
}

// A wall button's picture without a plan command: the scene's pressed
// wall-button material when it is this button's, else the picture fetched
// by its graphic index with its own colour map, which the map's wall
// materials must vouch for.
bool wall_button_layer(Tk2Viewport *v, const Tk2DoorPlanEntry &e, Tk2GraphicIndex g, Layer *r) {
    const Tk2SceneWallButtonMaterial &m = v->scene_wall_button_material;
    // The scene material counts only if its category is the button's and the wanted graphic is
    // image 1 of that category; otherwise the fetch below is tried.
    if (m.present && m.pixels && m.hash && m.second && m.width > 0 && m.rows > 0 &&
        m.category == e.wall_button_category &&
        g == tk2_v1_viewport_wall_button_graphic_index(m.category, 1)) {
        r->pixels = m.pixels;
        r->width = m.width;
        r->height = m.rows;
        r->stride = m.stride;
        std::memcpy(r->map, m.colour_map, 16);
        r->check = tk2_v1_plan_palette_map_hash(m.colour_map);
        r->pixel_hash = m.hash;
        r->scene_material = true;
        return true;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // The fetched picture takes its colour map from the viewport's local palette, so an inactive
    // palette or a check of 0 makes it unusable.
    if (tk2_v1_fetch_viewport_local_material(v, g, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w < 1 || h < 1 || stride_of(w, stride) < w || !v->local_palette_active ||
        !v->local_palette_check)
        return false;
    r->pixels = pixels;
    r->width = w;
    r->height = h;
    // The effective stride is stored so that the hash here and the blit later step through the
    // same rows.
    r->stride = stride_of(w, stride);
    std::memcpy(r->map, v->local_palette, 16);
    r->check = v->local_palette_check;
    r->pixel_hash = tk2_v1_weather_pixels_hash(pixels, w, h, r->stride);
    // This has to run before another colour map is installed, because the match compares the
    // material with the local palette's current check.
    return r->pixel_hash != 0 &&
           tk2_v1_wall_button_receipt_matches(v, &e, r->width, r->height) == 1;
}

// Source-material mode: every piece of every door is collected and checked
// first, and nothing is drawn unless all of them are there.
void render_source(Tk2Viewport *v, const Tk2DoorPlan &plan) {
    const Tk2DoorOverlayPlan *op = v->door_overlay_plan;
    // Done on the squares themselves because add_entry leaves out a door without a valid type in
    // silence. Without valid scene control, just squares with a wall button are accepted.
    for (const Tk2ViewSquare &q : v->squares)
        if ((q.flags & 2) && ((!v->scene_control_valid && !q.wall_button_present) ||
                              (!q.door_type_valid && !q.wall_button_present))) {
            miss(v);
            return;
        }
    // A door the passes reach but the plan left out (no panel rect in the
    // graphics data) is a door missing from the frame, not one out of view.
    // Only the centre column has door positions: a door seen from the side
    // has no panel in the title's own drawing, so leaving it out misses
    // nothing.
    const bool twenty_one_pass = v->scene_control_valid != 0;
    for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
        const Tk2ViewSquare &q = v->squares[s];
        int panel_rect = 0;
        if (!(q.flags & 2) || !tk2_v1_gdat_door_overlay_panel_rect_number(s, &panel_rect)) continue;
        // The simple form visits all squares. The pass form reaches those in the pass table, plus
        // square 9 when its record was found.
        bool reached = !twenty_one_pass || (s == 9 && q.door_record_found);
        for (int pass = 7; pass < 20 && !reached; ++pass) reached = k_pass_square[pass] == s;
        bool planned = false;
        for (int i = 0; i < plan.count && !planned; ++i) planned = plan.entries[i].square == s;
        if (reached && !planned) {
            miss(v);
            return;
        }
    }
    if (op) {
        if (!tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(op)) {
            miss(v);
            return;
        }
        // Commands planned for a moving view do not fit a still one, so a single mismatch rejects
        // the whole plan.
        for (int i = 0; i < op->command_count; ++i)
            if (op->commands[i].movement != (v->movement_active ? 1 : 0)) {
                miss(v);
                return;
            }
    }
    // On the stack, not thread-local: a library's thread-local storage is
    // carved out of every thread's stack, small ones included.
    Layer layers[TK2_DOOR_PLAN_ENTRIES][TK2_DOOR_LAYERS]{};
    for (int i = 0; i < plan.count; ++i) {
        const Tk2DoorPlanEntry &e = plan.entries[i];
        // A wall button on a square without a valid door type stands alone: the entry's other
        // layers are neither expected nor drawn.
        const bool button_only = e.button_kind == 2 && !e.door_type_valid;
        const uint16_t word64 = word64_of(op, e);
        for (int l = 0; l < TK2_DOOR_LAYERS; ++l) {
            const Tk2GraphicIndex g = layer_graphic(e, l);
            // Layers skipped here are not counted as expected, so a fully open door may lack a
            // panel without causing a miss.
            if (!g || !positive(layer_rect(e, l)) || (button_only && l != TK2_DOOR_BUTTON) ||
                (l == TK2_DOOR_FRAME && word64))
                continue;
            Layer &r = layers[i][l];
            r.needed = true;
            // The bits gather over all entries and are compared with the drawn layers at the end
            // of the pass.
            v->door_expected_layers |= (uint16_t)(1u << l);
            if (op)
                for (int k = 0; k < op->command_count; ++k) {
                    const Tk2DoorOverlayCommand &c = op->commands[k];
                    if (!same_door(c, e, k_layer_type[l], g)) continue;
                    ++v->door_overlay_matches;
                    if (!r.command) r.command = &c;
                    // Other layers need just one command; for a panel the search goes on, so that
                    // the number of matches can be judged.
                    if (l != TK2_DOOR_PANEL) break;
                    if (r.panel_count < 2) r.panels[r.panel_count] = &c;
                    ++r.panel_count;
                }
            // The count must be exact: a surplus command is refused like a missing one.
            if (l == TK2_DOOR_PANEL && r.panel_count != (split(e) ? 2 : 1)) {
                miss(v);
                return;
            }
            if (!r.command) {
                // Only a wall button may come from a fetch, and only one the
                // map's wall materials back: nothing is drawn from an
                // unchecked image.
                if (l != TK2_DOOR_BUTTON || e.button_kind != 2 || !wall_button_layer(v, e, g, &r)) {
                    miss(v);
                    return;
                }
                // wall_button_layer has already checked this picture, and there is no command for
                // the tests below to read.
                continue;
            }
            const Tk2DoorOverlayCommand &c = *r.command;
            r.pixels = c.pixels;
            r.width = c.width;
            r.height = c.height;
            std::memcpy(r.map, c.palette_map, 16);
            r.check = c.palette_map_hash;
            r.pixel_hash = c.pixel_hash;
            // The pixels are hashed again to catch a buffer that has changed since planning. A
            // command with its own map must match its check; one without needs an active local
            // palette to borrow.
            if (!r.pixels || r.width < 1 || r.height < 1 || !r.pixel_hash ||
                tk2_v1_weather_pixels_hash(r.pixels, r.width, r.height, r.width) != r.pixel_hash ||
                (r.check && map_check(c) != r.check) ||
                (!r.check && !(v->local_palette_active && v->local_palette_check))) {
                miss(v);
                return;
            }
            // Copied now because the drawing loop keeps overwriting the viewport's palette.
            if (!r.check) {
                std::memcpy(r.map, v->local_palette, 16);
                r.check = v->local_palette_check;
            }
            // Panels must also fit the current light and carry complete geometry, even though a
            // single panel is placed by the entry's visible rect.
            if (l == TK2_DOOR_PANEL &&
                (!light_ok(v, c) || (e.visible_rect.width > 0 &&
                                     (!c.geometry_hash || !c.rect_number || c.dest_width < 1 ||
                                      c.dest_height < 1)))) {
                miss(v);
                return;
            }
        }
    }
    std::memset(v->door_receipts, 0, sizeof v->door_receipts);
    // Slots are panel, ornament with mask, frame with side pieces, and button. They are held
    // locally so that a pass that stops early leaves the viewport's totals alone; the pixel
    // counters move with each blit.
    int32_t drawn[4] = {};
    for (int i = 0; i < plan.count; ++i) {
        const Tk2DoorPlanEntry &e = plan.entries[i];
        Layer *rec = layers[i];
        const uint16_t word64 = word64_of(op, e);
        Layer &panel = rec[TK2_DOOR_PANEL];
        if (panel.needed && positive(e.visible_rect)) {
            // The two pieces of a split door come with their own crops and destinations. They
            // share one receipt, which ends up describing the second piece.
            if (panel.panel_count == 2) {
                for (int k = 0; k < 2; ++k) {
                    const Tk2DoorOverlayCommand &c = *panel.panels[k];
                    if (!command_sound(c) || !light_ok(v, c)) {
                        miss(v);
                        return;
                    }
                    draw_command(v, c, c.colour_key, 0, &v->door_pixels);
                    const int32_t src[4] = {c.src_x, c.src_y, c.src_width, c.src_height};
                    fill_receipt(v, TK2_DOOR_PANEL, e.panel, c.width, c.height, c.width, src,
                                 Tk2ViewRect{c.x, c.y, c.dest_width, c.dest_height});
                    v->door_receipts[TK2_DOOR_PANEL].colour_key = c.colour_key;
                }
                drawn[0] += 2;
                panel.drawn = true;
            } else {
                install(v, panel.map, panel.check);
                const Tk2ViewRect &full = e.panel_rect, &vis = e.visible_rect;
                const int64_t b = panel.height;
                // Same mapping as the panel asset blit. A panel 90 high with its lower 45 rows
                // visible and an image of 60 rows gives y0 = 30 and 30 rows.
                const int64_t y0 = std::clamp<int64_t>(b * (vis.y - full.y) / full.height, 0, b);
                int64_t rows = (b * vis.height + full.height - 1) / full.height;
                rows = std::min<int64_t>(std::max<int64_t>(rows, 1), b - y0);
                if (rows > 0) {
                    const int32_t key = panel.command->colour_key;
                    tk2_v1_blit_scaled_material_bitmap_region_ex(
                        v, v->target, v->stride, vis.x, vis.y, vis.width, vis.height, panel.pixels, 0,
                        (int32_t)y0, panel.width, (int32_t)rows, panel.width, panel.height, key, 0,
                        &v->door_pixels);
                    const int32_t src[4] = {0, (int32_t)y0, panel.width, (int32_t)rows};
                    fill_receipt(v, TK2_DOOR_PANEL, e.panel, panel.width, panel.height, panel.width,
                                 src, vis);
                    v->door_receipts[TK2_DOOR_PANEL].colour_key = key;
                    ++drawn[0];
                    panel.drawn = true;
                } else {
                    miss(v);
                }
            }
        }
        // This is the paint order on top of the panel: ornament and mask lie on the door, the
        // frame covers their edges, and the button comes last.
        for (int l : {(int)TK2_DOOR_ORNAMENT, (int)TK2_DOOR_MASK, (int)TK2_DOOR_FRAME,
                      (int)TK2_DOOR_BUTTON}) {
            Layer &r = rec[l];
            if (!r.needed) continue;
            const Tk2ViewRect dst = layer_rect(e, l);
            // Layers filled from a command leave the stride at 0, which means packed rows.
            const int32_t stride = r.stride > 0 ? r.stride : r.width;
            install(v, r.map, r.check);
            tk2_v1_blit_scaled_material_bitmap_region_ex(
                v, v->target, v->stride, dst.x, dst.y, dst.width, dst.height, r.pixels, 0, 0,
                r.width, r.height, stride, r.height, 10, 0,
                l == TK2_DOOR_FRAME ? &v->door_frame_pixels : &v->door_pixels);
            const int32_t src[4] = {0, 0, r.width, r.height};
            fill_receipt(v, l, layer_graphic(e, l), r.width, r.height, stride, src, dst);
            r.drawn = true;
            // Ornament and mask share slot 1 of the totals.
            ++drawn[l == TK2_DOOR_FRAME ? 2 : l == TK2_DOOR_BUTTON ? 3 : 1];
            if (r.scene_material) ++v->wall_button_draws;
            if (l == TK2_DOOR_FRAME && !word64) {
                // The side pieces follow their frame, placed by their own rects.
                for (int side = 0; side < 2; ++side) {
                    if (!e.side_frame[side]) continue;
                    // Side pieces have no Layer record, so their command is looked up here. Adding
                    // the side to TK2_DOOR_PART_LEFT_SIDE needs the other side's constant to
                    // follow directly.
                    const Tk2DoorOverlayCommand *found = nullptr;
                    if (op)
                        for (int k = 0; k < op->command_count && !found; ++k)
                            if (same_door(op->commands[k], e, TK2_DOOR_PART_LEFT_SIDE + side,
                                          e.side_frame[side]))
                                found = &op->commands[k];
                    // The scene word serves as the colour key. Pixels are bytes, so a key above
                    // 255 could match none of them.
                    if (!found || v->scene_words[1] > 255 || !found->geometry_hash ||
                        !command_sound(*found)) {
                        miss(v);
                        return;
                    }
                    // The low bit of side_frame_mirror decides whether the piece is flipped.
                    draw_command(v, *found, v->scene_words[1], found->side_frame_mirror & 1,
                                 &v->door_frame_pixels);
                    ++drawn[2];
                }
            }
            // With the target list full, the button is still drawn but cannot be clicked.
            if (l == TK2_DOOR_BUTTON && e.square >= 0 && e.square < TK2_VIEW_SQUARES &&
                tk2_v1_viewport_door_button_clickable_for_square(e.square) &&
                v->click_target_count < TK2_CLICK_TARGETS) {
                Tk2ViewportClickTarget &t = v->click_targets[v->click_target_count++];
                // Slots are reused, so old fields are cleared before the new ones are set.
                t = Tk2ViewportClickTarget{};
                t.x = (int16_t)dst.x, t.y = (int16_t)dst.y;
                t.width = (int16_t)dst.width, t.height = (int16_t)dst.height;
                t.object_link = 0xFFFF;
                // For this kind of target the field carries the square's number.
                t.cell_side = (uint8_t)e.square;
                t.kind = 4;
            }
        }
    }
    for (int l = 0; l < TK2_DOOR_LAYERS; ++l) {
        bool missing = false;
        // One entry that needed the layer and did not draw it is enough to keep the layer's bit
        // clear for the whole frame.
        for (int i = 0; i < plan.count; ++i) missing = missing || (layers[i][l].needed && !layers[i][l].drawn);
        if (!missing) v->door_drawn_layers |= (uint16_t)(v->door_expected_layers & (1u << l));
    }
    if (v->door_drawn_layers != v->door_expected_layers) {
        miss(v);
        return;
    }
    // Reached only when all expected layers were drawn, so the totals describe complete passes.
    for (int k = 0; k < 4; ++k) v->door_draws[k] += drawn[k];
}

}  // namespace

void tk2_v1_render_doors(Tk2Viewport *v) {
    if (!v || !v->target) return;
    Tk2DoorPlan plan;
    if (!tk2_v1_viewport_build_door_render_plan(v, &plan)) return;
    // Masks and receipts describe the latest call and start afresh, while the draw totals and
    // pixel counters keep adding up.
    v->door_expected_layers = v->door_drawn_layers = 0;
    std::memset(v->door_receipts, 0, sizeof v->door_receipts);

    if (v->source_materials_required) {
        render_source(v, plan);
        return;
    }

    // On this path a layer that cannot be fetched is left out without a miss, and the expected and
    // drawn masks stay 0.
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
    // Adds whatever succeeded, even if some layers were skipped.
    for (int k = 0; k < 4; ++k) v->door_draws[k] += drawn[k];
}

// Tells whether the current map's wall materials back a wall button's picture. Only buttons of
// kind 2 showing image 1 can match.
int tk2_v1_wall_button_receipt_matches(const Tk2Viewport *v, const Tk2DoorPlanEntry *e,
                                       int32_t width, int32_t height) {
    if (!v || !e || e->button_kind != 2 || width < 1 || height < 1 || e->wall_button_image != 1)
        return 0;
    const bool source = v->source_materials_required != 0;
    for (const Tk2WallGfxMaterialList *list : {v->wall_gfx_materials, v->wall_text_materials}) {
        // A list made for another level is ignored, since the same map position there would name a
        // different wall.
        if (!list || !list->valid || list->map_level != v->level || list->count <= 0) continue;
        // The count is capped at the array's capacity, so an oversized count cannot lead past its
        // end.
        const int n = std::min(list->count, TK2_WALL_GFX_MATERIALS);
        for (int i = 0; i < n; ++i) {
            const Tk2WallGfxButtonMaterial &m = list->e[i];
            if (m.map_x != e->wall_button_words[0] || m.map_y != e->wall_button_words[1] ||
                m.word != (uint16_t)e->wall_button_words[2] ||
                m.category != e->wall_button_category)
                continue;
            // Outside source mode, agreement on position, word and category is enough; size and
            // colours are not compared.
            if (!source) return 1;
            // The material must have the picture's size and the colour map check now in the
            // viewport, so the picture has to be fetched just before this call. An entry that
            // fails does not end the search, as a later one may still match.
            if (m.present && m.width == width && m.height == height && m.check &&
                m.check == v->local_palette_check && m.pixels && m.second && m.size &&
                m.second_size)
                return 1;
        }
    }
    return 0;
}

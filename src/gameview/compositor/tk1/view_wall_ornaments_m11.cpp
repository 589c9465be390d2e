/*
 * Turns an ornament number and a view position into a drawing record, then draws that record into
 * an indexed framebuffer. The record has to be built by m11_tk1_ornament_material first, because
 * the draw call refuses one that is not marked valid. Drawing goes one of three ways: through the
 * media009 box tables, through the layout zones, or straight to a rectangle. Each way writes the
 * rectangle it used back into the record. A successful draw then copies the record into one static
 * receipt, which callers can fetch or clear.
 */
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"

#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/media009_metadata_m11.h"
#include "gameview/tk1/ornament_layout_m11.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"
#include "gameview/compositor/top_row_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_walls_m11.h"
#include "tk1/view/tk1_fmtowns_walls.h"

namespace {

// Shared by all views and replaced as a whole by each successful draw. A draw that fails leaves
// the receipt of the earlier one standing.
M11Tk1WallOrnamentHostReceipt s_wall_ornament_receipt;


constexpr uint8_t kTransparent = 10;

// Gives null for a picture without pixels or with an empty side, so callers need one test before
// they divide by or index with its size.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// Reads the view without a null test, so callers check the pointer first. The range test relies on
// the tk1 kinds lying next to each other in the enumeration.
bool title_a(const M11GameView *view) {
    return std::strcmp(view->game_id, "tk1") == 0 && view->kind >= M11_GAME_KIND_TK1 &&
           view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// The PC graphics: none of the legacy, Atari ST or Amiga 3.6 sets.
bool pc_graphics(const M11GameView *view) {
    // FM Towns sets are ruled out here too, so this test and fmtowns_graphics are never both true
    // for one view.
    const M11AssetLoader &l = view->asset_loader;
    return title_a(view) && !l.legacy && !l.tk1_atari_st && !l.tk1_amiga36 && !l.fmtowns;
}

bool fmtowns_graphics(const M11GameView *view) { return title_a(view) && view->asset_loader.fmtowns; }

// The FM Towns edition's own placement of an ornament at view position
// 0-12 (the Japanese edition's layout set is 1, the English one's 0). 0
// when the resolver does not place it.
int fmtowns_material(const M11GameView *view, int32_t ornament, int32_t position, M11Tk1OrnamentMaterial *record) {
    const int32_t layout_set = m11_tk1_fmtowns_layout_variant(view) == 2 ? 1 : 0;
    Tk1V1FmtownsOrnamentPlacement placement;
    if (!tk1_v1_fmtowns_wall_ornament_resolve(ornament, position, layout_set, &placement)) return 0;
    // The record is touched only once the resolver has succeeded. After a refusal it still has
    // zone 0, and draw_zoned takes that as a sign to use the PC zones.
    record->graphic = placement.graphic;
    record->fmtowns_zone = placement.zone;
    record->fmtowns_entry[0] = (int16_t)placement.anchor_kind;
    record->fmtowns_entry[1] = (int16_t)placement.layout_byte;
    record->fmtowns_entry[2] = (int16_t)placement.x;
    record->fmtowns_entry[3] = (int16_t)placement.y;
    record->scale_x = record->scale_y = placement.size_value;
    record->transparent = kTransparent;
    record->flip = placement.mirrored;
    // Each ornament owns two pictures, the side at 121 + 2 * ornament and the front right after
    // it. For ornament 5, graphic 132 gives 132 - 121 - 10 = 1, a front, and graphic 131 gives 0.
    record->front = (placement.graphic - 121 - 2 * ornament) == 1 ? 1 : 0;
    record->has_colour_map = 1;
    std::memcpy(record->colour_map, placement.depth_value == 3 ? rqz_atari_st_g0198_d3 : rqz_atari_st_g0199_d2, 16);
    record->alcove = tk1_v1_wall_ornament_is_alcove_global_pc34(ornament);
    record->valid = 1;
    return 1;
}

// Callers pass 0-12 only. Within that range 0, 1, 5, 6, 10 and 11 are the side views.
bool is_front(int32_t position) {
    return (position >= 2 && position <= 4) || (position >= 7 && position <= 9) || position == 12;
}

// Which third of the unreadable-inscription heights a position takes.
int32_t inscription_group(int32_t position) {
    // The result is one of five groups, each with three entries in the inscription table, one per
    // line count.
    if (position <= 1) return 0;
    if (position <= 4) return 1;
    if (position <= 6) return 2;
    if (position <= 9) return 3;
    return 4;
}

// Byte 1 less byte 0 is the offset of the last column, byte 4 is half the row width in pixels and
// byte 5 is the number of rows.
Tk1Viewport3DFrameBox box_of(const uint8_t *b) { return {b[0], b[1], b[2], b[3], b[4], b[5], 0, 0}; }

// The record is changed only after the blit has succeeded, so a refused ornament keeps the values
// it came with.
int draw_media009(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, M11Tk1OrnamentMaterial *m) {
    const int32_t position = m->position;
    if (m->ornament < 0 || m->ornament > 59 || position < 0 || position > 12) return 0;
    const bool front = is_front(position);
    const bool flipped = position == 1 || position == 6 || position == 11;
    const int32_t set = m11_tk1_media009_wall_ornament_set(view, m->ornament);
    // Positions 10-12 show the picture at its stored size, so their box tells what size the loaded
    // picture must have. A byte width of 16 there demands a picture 32 pixels wide.
    const uint8_t *reference = m11_tk1_media009_wall_ornament_box(view, set, front ? 12 : flipped ? 11 : 10);
    const uint8_t *own = m11_tk1_media009_wall_ornament_box(view, set, position);
    const M11Picture *p = load(view, 121 + 2 * m->ornament + (front ? 1 : 0));
    if (!reference || !own || !p || p->width != 2 * reference[4] || p->height != reference[5]) return 0;
    // A copy, because the bottom edge and the source offset may be changed for this one draw.
    Tk1Viewport3DFrameBox box = box_of(own);
    if (box.right < box.left || box.bottom < box.top || box.byte_width == 0 || box.height == 0) return 0;
    // Inscriptions of one to three lines end at a row of their own, except at positions 7 and 12,
    // which keep the box's bottom. Position 5 with two lines is in group 2 and reads entry 3 * 2 +
    // 2 - 1 = 7.
    if (position != 7 && position <= 11 && m->text_lines >= 1 && m->text_lines <= 3) {
        const int32_t bottom =
            m11_tk1_media009_inscription_bottom(view, 3 * inscription_group(position) + m->text_lines - 1);
        if (bottom < 0) return 0;
        // Only the bottom edge moves. The scaling below still goes by box.height, so the picture
        // keeps its proportions.
        box.bottom = (uint8_t)bottom;
    }
    const uint8_t *palette = nullptr;
    // Declared outside the scaling block because pixels may point into it until the blit is done.
    std::vector<uint8_t> scaled;
    const uint8_t *pixels = p->pixels;
    int32_t pw = p->width, ph = p->height;
    if (position <= 9) {
        // Positions 7 and 9 are scaled to the width of position 8's box, since their own boxes may
        // show just a part of the picture.
        const uint8_t *measure = (position == 7 || position == 9) ? m11_tk1_media009_wall_ornament_box(view, set, 8)
                                                                 : own;
        const int32_t b = measure[1] - measure[0];
        const int32_t rows = box.height;
        // Rows are padded to a multiple of 16 pixels. With b = 33 there are 34 columns in use and
        // the stride is 32 + 16 = 48, so the box must have a byte width of 24.
        const int32_t stride = (b & ~15) + 16;
        if (b < 0 || stride != 2 * box.byte_width || rows < 1) return 0;
        palette = m11_tk1_media009_wall_ornament_palette(view, position <= 4 ? 2 : 1);
        if (!palette) return 0;
        // Columns after b are not written by the loop and keep the transparent colour.
        scaled.assign((size_t)stride * (size_t)rows, kTransparent);
        // Sampled as objects are: 1/64 steps from the middle of the first.
        const int64_t fy = 1024 * (int64_t)p->height / rows, fx = 1024 * (int64_t)p->width / (b + 1);
        for (int32_t r = 0; r < rows; ++r) {
            // Adding 32767 and not 32768 keeps an unscaled picture exact: with fy = 1024, row 0
            // gives 65535 >> 16 = 0 and row 1 gives 131071 >> 16 = 1. One more would move each row
            // down by one and push the last out of the picture.
            const int64_t sy = ((64 * (int64_t)r + 32) * fy + 32767) >> 16;
            if (sy < 0 || sy >= p->height) return 0;
            for (int32_t c = 0; c <= b; ++c) {
                const int64_t sx = ((64 * (int64_t)c + 32) * fx + 32767) >> 16;
                if (sx < 0 || sx >= p->width) return 0;
                const uint8_t v = p->pixels[(size_t)sy * (size_t)p->width + (size_t)sx];
                // The table holds colour numbers times ten, so an entry of 120 becomes colour 12.
                scaled[(size_t)r * (size_t)stride + (size_t)c] = (uint8_t)(palette[v & 15] / 10);
            }
        }
        // A mirrored row begins with its padding, which has to be skipped: b = 33 gives 14, the
        // same as 48 - 34. Position 7 instead skips the columns by which its own box is narrower
        // than position 8's.
        if (flipped) box.source_x = (uint8_t)(~b & 15);
        else if (position == 7) box.source_x = (uint8_t)((measure[1] - measure[0]) - (own[1] - own[0]));
        pixels = scaled.data();
        pw = stride;
        ph = rows;
    }
    if (!m11_tk1_media009_blit_pixels(pixels, pw, ph, &box, flipped, fb, width, height)) return 0;
    // From here on the record describes what was drawn. Box edges are inclusive, hence the + 1 in
    // width and height.
    m->graphic = 121 + 2 * m->ornament + (front ? 1 : 0);
    m->x = box.left;
    m->y = box.top;
    m->width = box.right - box.left + 1;
    m->height = box.bottom - box.top + 1;
    m->transparent = kTransparent;
    m->flip = flipped;
    m->front = front;
    m->has_colour_map = palette != nullptr;
    if (palette)
        for (int i = 0; i < 16; ++i) m->colour_map[i] = (uint8_t)(palette[i] / 10);
    return 1;
}

// Through the ornament zone layout (graphics item 696).
// The FM Towns placement is a zone of its own, anchored as the PC zones are
// (its layout entry has their record's shape: anchor kind, the viewport
// zone 4 as parent, x, y).
int draw_zoned(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, M11Tk1OrnamentMaterial *m) {
    const int32_t position = m->position;
    // The zone number doubles as the switch: an FM Towns view whose ornament had no placement of
    // its own arrives with 0 and is drawn through the PC layout.
    const bool fmtowns = m->fmtowns_zone != 0;
    if (position < 0 || position > 14 || (!fmtowns && !m11_tk1_pc_ornament_layout(view))) return 0;
    const M11Picture *p = load(view, m->graphic);
    if (!p) return 0;
    // Scales are in 1/32 and the rounding term is half the scale. A width of 33 at scale 20 gives
    // (660 + 10) >> 5 = 20, while draw_placed adds a fixed 16 and gets 21.
    const int64_t w = ((int64_t)p->width * m->scale_x + m->scale_x / 2) >> 5;
    const int64_t h = ((int64_t)p->height * m->scale_y + m->scale_y / 2) >> 5;
    if (w < 1 || w > 32767 || h < 1 || h > 32767) return 0;
    const int32_t set = tk1_v1_wall_ornament_coord_set_index_pc34(m->ornament);
    // Each coordinate set has 15 zones, with positions 13 and 14 in the first two and the others
    // shifted by two. Position 4 in set 1 is the first zone + 15 + 6.
    uint32_t zone = fmtowns ? (uint32_t)m->fmtowns_zone
                            : (uint32_t)(M11_PC_ORNAMENT_ZONE_FIRST + 15 * set +
                                         (position >= 13 ? position - 13 : position + 2));
    if (m->text_lines >= 1) zone += 0x4000;
    // A table of one entry, so first and last zone are equal below. It must outlive the draw call,
    // as cb keeps a pointer to it.
    const int16_t fmtowns_zones[1][4] = {{m->fmtowns_entry[0], m->fmtowns_entry[1], m->fmtowns_entry[2],
                                          m->fmtowns_entry[3]}};
    M11PcOrnamentCallback cb{};
    cb.picture = p;
    cb.view = view;
    cb.zones = fmtowns ? fmtowns_zones : view->pc_ornament_zones;
    cb.first_zone = fmtowns ? m->fmtowns_zone : M11_PC_ORNAMENT_ZONE_FIRST;
    cb.last_zone = fmtowns ? m->fmtowns_zone : M11_PC_ORNAMENT_ZONE_LAST;
    cb.framebuffer = fb;
    cb.palette_change = m->has_colour_map ? m->colour_map : nullptr;
    cb.scaled_width = (int32_t)w;
    cb.scaled_height = (int32_t)h;
    cb.pitch = width;
    cb.framebuffer_height = height;
    const Tk1V1F0791Ops ops{&cb, m11_pc_ornament_zone, m11_pc_ornament_width, m11_pc_ornament_height,
                            m11_pc_ornament_blit};
    // The bitmap argument is the callback record itself and not pixel data. The callbacks fetch
    // the picture from it and leave the final rectangle and the drawn flag in it.
    if (!corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(&ops, reinterpret_cast<const uint8_t *>(&cb), fb, zone,
                                                             m->flip ? 1 : 0, m->transparent, 0, 0))
        return 0;
    m->x = cb.last_rect[0];
    m->y = cb.last_rect[1];
    m->width = cb.last_rect[2];
    m->height = cb.last_rect[3];
    return cb.drawn;
}

// The record's own rectangle; the far outer fronts by their anchor.
int draw_placed(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, M11Tk1OrnamentMaterial *m) {
    const M11Picture *p = load(view, m->graphic);
    if (!p) return 0;
    int64_t x = m->x, y = m->y, w = m->width, h = m->height;
    if (m->position == 13 || m->position == 14) {
        int32_t kind = 0, ax = 0, ay = 0;
        if (!tk1_v1_wall_ornament_outer_d3_layout_anchor_pc34(tk1_v1_wall_ornament_coord_set_index_pc34(m->ornament),
                                                              m->position, &kind, &ax, &ay))
            return 0;
        // Positions 13 and 14 get their size from the picture and its scale, centred on ax. With h
        // = 20 and ay = 50, kind 7 puts the last row at ay (y = 31), kind 5 the first row (y =
        // 50), and the rest are centred (y = 40).
        w = ((int64_t)p->width * m->scale_x + 16) >> 5;
        h = ((int64_t)p->height * m->scale_y + 16) >> 5;
        x = ax - w / 2;
        y = kind == 7 ? ay - h + 1 : kind == 5 ? ay : ay - h / 2;
    }
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return 0;
    m11_blit_tk1_wall_ornament_f0675_f0791(p, fb, width, height, (int32_t)x, (int32_t)y, (int32_t)w, (int32_t)h,
                                           m->scale_x, m->scale_y, m->transparent,
                                           m->has_colour_map ? m->colour_map : nullptr, m->flip);
    m->x = (int32_t)x, m->y = (int32_t)y, m->width = (int32_t)w, m->height = (int32_t)h;
    return 1;
}

}  // namespace

// Clears the record before any other check, so after a 0 its valid flag is unset and the draw call
// will refuse it.
int m11_tk1_ornament_material(M11GameView *view, int32_t ornament, int32_t position, int32_t text_lines,
                              M11Tk1OrnamentMaterial *record) {
    if (!record) return 0;
    *record = M11Tk1OrnamentMaterial{};
    if (!view || ornament < 0 || ornament > 59 || position < 0 || position > 14) return 0;
    record->ornament = ornament;
    record->position = position;
    record->text_lines = text_lines;
    if (m11_is_tk1_media009(view)) {
        // Placement, picture and colours come from the set's own tables
        // when the material is drawn.
        if (position > 12) return 0;
        Tk1V1WallOrnamentMaterial native;
        // Supplies the alcove flag and the scales, and decides whether the position can be shown.
        // The rectangle stays zero until draw_media009 fills it in.
        if (!tk1_v1_wall_ornament_native_material_pc34(ornament, position, &native)) return 0;
        record->graphic = 121 + 2 * ornament + (is_front(position) ? 1 : 0);
        record->transparent = kTransparent;
        record->flip = position == 1 || position == 6 || position == 11;
        record->front = is_front(position);
        record->alcove = native.alcove;
        record->scale_x = native.scale_x;
        record->scale_y = native.scale_y;
        record->valid = 1;
        return 1;
    }
    if (fmtowns_graphics(view)) {
        // The FM Towns views are those of depths 1-3 (0-12): the far outer
        // fronts have no placement there.
        if (position > 12) return 0;
        if (fmtowns_material(view, ornament, position, record)) return 1;
        // The placements of coordinate sets 1-7 are not known here: those
        // ornaments stand where the PC plan puts them, rather than not at
        // all.
    }
    Tk1V1WallOrnamentHostReceipt receipt;
    if (!tk1_v1_wall_ornament_host_material_receipt_pc34(ornament, position, text_lines, &receipt)) return 0;
    const Tk1V1WallOrnamentMaterial &mat = receipt.plan.material;
    record->graphic = mat.graphic;
    record->x = receipt.plan.x;
    record->y = receipt.plan.y;
    record->width = receipt.plan.width;
    record->height = receipt.plan.height;
    record->transparent = mat.transparent;
    record->flip = mat.mirrored;
    record->has_colour_map = mat.has_remap;
    std::memcpy(record->colour_map, mat.remap, 16);
    record->alcove = mat.alcove;
    record->scale_x = mat.scale_x;
    record->scale_y = mat.scale_y;
    record->valid = 1;
    return 1;
}

int m11_draw_tk1_wall_ornament_host_material_receipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                     int32_t height, M11Tk1OrnamentMaterial *record) {
    if (!view || !fb || !record || !record->valid || !view->asset_loader_bound) return 0;
    int drawn = 0;
    // Zoned drawing needs a target that holds the whole dungeon view, 33 + 136 = 169 rows. Smaller
    // targets and the other graphics sets use the record's rectangle.
    if (m11_is_tk1_media009(view)) drawn = draw_media009(view, fb, width, height, record);
    else if ((pc_graphics(view) || fmtowns_graphics(view)) && width >= 224 && height >= 169)
        drawn = draw_zoned(view, fb, width, height, record);
    else
        drawn = draw_placed(view, fb, width, height, record);
    if (!drawn) return 0;
    M11Tk1WallOrnamentHostReceipt &r = s_wall_ornament_receipt;
    r = M11Tk1WallOrnamentHostReceipt{};
    r.valid = 1;
    r.ornament = record->ornament;
    r.position = record->position;
    r.graphic = record->graphic;
    r.x = record->x;
    // Record rows count from the top of the dungeon view, receipt rows from the top of the screen:
    // row 20 becomes 53.
    r.y = record->y + 33;
    r.width = record->width;
    r.height = record->height;
    r.transparent = record->transparent;
    r.flip = record->flip;
    // Decided by position and not by the scale values. For positions 10-14 the receipt's colour
    // map stays zero, even if the record has one.
    r.scaled = record->position >= 0 && record->position <= 9 ? 1 : 0;
    if (r.scaled && record->has_colour_map) std::memcpy(r.colour_map, record->colour_map, sizeof r.colour_map);
    const bool near = record->position >= 10 && record->position <= 12;
    r.offset_x = r.offset_y = near ? 32 : 0;
    return 1;
}

// Returns 1 even when nothing has been drawn yet, so callers must look at the receipt's valid
// field.
int M11_GameView_GetTk1WallOrnamentHostPresentationReceipt(M11Tk1WallOrnamentHostReceipt *out) {
    if (!out) return 0;
    *out = s_wall_ornament_receipt;
    return 1;
}

void M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt() {
    s_wall_ornament_receipt = M11Tk1WallOrnamentHostReceipt{};
}

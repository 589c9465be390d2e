/*
 * Works out and draws door buttons and door panels for the dungeon view, and holds the projectile
 * metadata table. Door graphics are numbered by type and depth; the panel code validates that
 * number, obtains the pieces to show and copies them into the viewport's target. Buttons go
 * through a plan that gives the box, scaling and colour remap for a view index, and the raster
 * function carries it out. Metadata lookups return adjusted copies from a small shared ring, while
 * direct table access returns the fixed rows.
 */
#include "rqz/view/rqz_v1_viewport_doors.h"

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "tk1/view/tk1_feature_plans.h"

namespace {

constexpr uint8_t kTransparent = 10;
constexpr const char *kButtonSource = "F0110_DUNGEONVIEW_DrawDoorButton: frames by view index, D3 and D2 scaled "
                                      "through their colour remaps, D1C native";

// x1, x2, y1, y2, byte width, height by view index (D3R, D3C, D2C, D1C).
const Tk1Viewport3DFrameBox kButtonFrames[4] = {
    {199, 204, 41, 44, 8, 4, 0, 0},
    {136, 141, 41, 44, 8, 4, 0, 0},
    {144, 155, 42, 47, 8, 6, 0, 0},
    {160, 175, 44, 52, 8, 9, 0, 0},
};
// Indexed by view index like the frame boxes, so the two arrays must keep the same order.
const int32_t kButtonDepth[4] = {3, 3, 2, 1};
// Each table is indexed by source colour 0 to 15 and gives the colour drawn at that depth; at D3
// colour 2 becomes 12.
const uint8_t kRemapD3[16] = {0, 0, 12, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 1, 0, 2};
const uint8_t kRemapD2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};

// Null means the picture keeps its own colours, which is the case for the nearest view, index 3.
const uint8_t *button_remap(int32_t view_index) {
    if (view_index == 0 || view_index == 1) return kRemapD3;
    return view_index == 2 ? kRemapD2 : nullptr;
}

constexpr const char *kMetadataCitation = "F0115_DUNGEONVIEW_DrawObjectsCreaturesProjectilesExplosions: projectile "
                                          "aspects of the far squares";

// Builds a template row. The lookup sets scale and valid in its copy, so a row read straight from
// the table does not yet describe a particular scale.
RqzV1ProjectileMetadata metadata_row(int32_t aspect, int32_t flip, int32_t bitmap, int32_t ordinal, int32_t value,
                                     int32_t first, int32_t second) {
    return {aspect, flip, -1, bitmap, flip ? 2901 : 2900, 1, 1, ordinal, value, first, second, 0, kMetadataCitation};
}

// Each aspect graphic has two rows, unflipped and flipped, with different bitmaps. The lookup
// matches on that pair, so it has to stay unique.
const RqzV1ProjectileMetadata kMetadata[12] = {
    metadata_row(715, 0, 454, 1, 1, 0, 0),   metadata_row(715, 1, 455, 1, 1, 0, 0),
    metadata_row(716, 0, 457, 2, 1, 3, 18),  metadata_row(716, 1, 458, 2, 1, 3, 18),
    metadata_row(717, 0, 460, 3, 0, 6, 36),  metadata_row(717, 1, 461, 3, 0, 6, 36),
    metadata_row(718, 0, 463, 4, 2, 9, 54),  metadata_row(718, 1, 464, 4, 2, 9, 54),
    metadata_row(719, 0, 465, 5, 1, 11, 54), metadata_row(719, 1, 466, 5, 1, 11, 54),
    metadata_row(720, 0, 468, 6, 0, 14, 72), metadata_row(720, 1, 469, 6, 0, 14, 72),
};

// The original hands its lookups out of a small static ring; a caller that
// keeps more than eight results at once sees the oldest overwritten.
RqzV1ProjectileMetadata g_metadata_ring[8];
// Ring position that the next successful lookup overwrites; failed lookups do not advance it.
int g_metadata_next = 0;

}  // namespace

// Each door type owns three consecutive graphics, with depth index 0 the farthest and 2 the
// nearest. Type 2 at depth index 1 is 246 + 6 + 1 = 253; the whole range is 246 to 257.
int32_t rqz_v1_viewport_door_graphic_index_pc34(int32_t door_type, int32_t depth_index) {
    if (door_type < 0 || door_type > 3 || depth_index < 0 || depth_index > 2) return -1;
    return 246 + 3 * door_type + depth_index;
}

int32_t rqz_v1_viewport_door_graphic_index_from_map_pc34(int32_t map_door_type0, int32_t map_door_type1,
                                                         uint16_t attributes, int32_t depth_index) {
    // A map has two door types, and bit 0 of the door's attributes says which one this door uses.
    return rqz_v1_viewport_door_graphic_index_pc34((attributes & 1) ? map_door_type1 : map_door_type0,
                                                   depth_index);
}

// Checks the depth as well as the range: 247 is valid for depth index 1 but not for 0 or 2.
int rqz_v1_viewport_door_graphic_index_valid_pc34(int32_t graphic, int32_t depth_index) {
    if (depth_index < 0 || depth_index > 2) return 0;
    for (int32_t type = 0; type < 4; ++type)
        if (graphic == 246 + 3 * type + depth_index) return 1;
    return 0;
}

int rqz_v1_viewport_d3_door_graphic_index_valid_pc34(int32_t graphic) {
    return rqz_v1_viewport_door_graphic_index_valid_pc34(graphic, 0);
}

// Describes how to draw a button at a view index. Ordinals count from 1, while graphic_offset
// counts from 0. On refusal the plan has been cleared except for its source text, so it holds
// nothing from an earlier call.
int rqz_v1_viewport_f0110_door_button_plan_pc34(int32_t ordinal, int32_t view_index, RqzV1DoorButtonPlan *out) {
    if (!out) return 0;
    *out = RqzV1DoorButtonPlan{};
    out->source = kButtonSource;
    if (ordinal < 1 || view_index < 0 || view_index > 3) return 0;
    const Tk1Viewport3DFrameBox &f = kButtonFrames[view_index];
    out->valid = 1;
    out->ordinal = ordinal;
    out->view_index = view_index;
    out->depth = kButtonDepth[view_index];
    out->x1 = f.left;
    out->x2 = f.right;
    out->y1 = f.top;
    out->y2 = f.bottom;
    out->byte_width = f.byte_width;
    out->height = f.height;
    out->scaled = view_index != 3;
    out->graphic_offset = ordinal - 1;
    out->transparent = kTransparent;
    out->native = view_index == 3;
    out->remap = button_remap(view_index);
    return 1;
}

const Tk1Viewport3DFrameBox *rqz_v1_viewport_f0110_door_button_coord_set_pc34(int32_t ordinal, int32_t view_index) {
    if (ordinal < 1 || view_index < 0 || view_index > 3) return nullptr;
    return &kButtonFrames[view_index];
}

// Draws a button picture into its box and returns the number of pixels written. Zero covers both
// refused input and a picture with no opaque pixel in the sampled area.
int32_t rqz_v1_viewport_f0110_door_button_raster_pc34(const uint8_t *pixels, int32_t width, int32_t height,
                                                      int32_t view_index, uint8_t *view, int32_t pitch,
                                                      int32_t view_width, int32_t view_height) {
    if (!pixels || !view || width <= 0 || height <= 0 || view_width <= 0 || view_height <= 0 || pitch < view_width)
        return 0;
    RqzV1DoorButtonPlan plan;
    if (!rqz_v1_viewport_f0110_door_button_plan_pc34(1, view_index, &plan)) return 0;
    // Box edges are inclusive. Together with pitch >= view_width this keeps every write within the
    // rows of the view.
    if (plan.x2 >= view_width || plan.y2 >= view_height) return 0;
    const int32_t box_w = plan.x2 - plan.x1 + 1, box_h = plan.y2 - plan.y1 + 1;
    int32_t step_x = 64, step_y = 64;
    if (plan.native) {
        // Unscaled: a picture larger than the box is cut to it, a smaller
        // one cannot fill it and is refused.
        if (width < box_w || height < box_h) return 0;
    } else {
        // Steps are in 1/64 source pixels. A picture 16 wide in the 12-wide D2 box has step 1024 /
        // 12 = 85.
        step_x = (int32_t)((int64_t)width * 64 / box_w);
        step_y = (int32_t)((int64_t)height * 64 / box_h);
        if (step_x <= 0 || step_y <= 0) return 0;
    }
    int32_t written = 0;
    for (int32_t row = 0; row < box_h; ++row) {
        const int32_t sy = plan.native ? row : (int32_t)(((int64_t)row * step_y + step_y / 2) >> 6);
        if (sy >= height) break;
        for (int32_t col = 0; col < box_w; ++col) {
            // Adding half a step samples the middle of each target pixel. With step 85, column 0
            // reads 42 >> 6 = 0 and column 11 reads 977 >> 6 = 15, the last of 16 source columns.
            const int32_t sx = plan.native ? col : (int32_t)(((int64_t)col * step_x + step_x / 2) >> 6);
            if (sx >= width) break;
            uint8_t c = pixels[(size_t)sy * (size_t)width + (size_t)sx];
            // Transparency is tested on the source colour, before the remap can change it.
            if (c == kTransparent) continue;
            if (plan.remap) c = plan.remap[c & 15];
            // Setting bit 4 puts the colour in the range 16 to 31; at D3 source colour 5 is
            // remapped to 3 and stored as 19.
            view[(size_t)(plan.y1 + row) * (size_t)pitch + (size_t)(plan.x1 + col)] = (uint8_t)((c & 15) | 16);
            ++written;
        }
    }
    return written;
}

// Draws the visible parts of a door panel. Returns 0 when the input or graphic is refused, and 1
// otherwise, even if an open door or a missing picture means that no pixel was written.
int rqz_v1_viewport_draw_f31_door_panel_pc34(RqzV1Viewport *viewport, const uint8_t *door_record,
                                             int32_t door_state, int32_t view_index) {
    if (!viewport || !viewport->target || !viewport->graphic_provider || !door_record || !viewport->runtime ||
        !viewport->dungeon)
        return 0;
    const RqzV1Dungeon *d = viewport->dungeon;
    if (viewport->map < 0 || viewport->map >= d->map_count) return 0;
    // Panels count away from the viewer and depth indexes towards the viewer, hence 2 - panel
    // below: view index 3 is panel 0 with depth index 2.
    const int32_t panel = view_index == 3 ? 0 : view_index == 2 ? 1 : 2;
    const uint16_t attributes = gk_le16(door_record + 2);
    const int32_t graphic = rqz_v1_viewport_door_graphic_index_from_map_pc34(
        d->door_set0[viewport->map], d->door_set1[viewport->map], attributes, 2 - panel);
    if (!rqz_v1_viewport_door_graphic_index_valid_pc34(graphic, 2 - panel)) return 0;
    Tk1V1CenterDoorHostReceipt receipt;
    tk1_v1_center_door_host_material_receipt_pc34(panel, door_state, (attributes >> 5) & 1, graphic, &receipt);
    if (!receipt.valid) return 0;
    int32_t first = 0;
    while (first < receipt.piece_count && receipt.pieces[first].graphic != graphic) ++first;
    if (first >= receipt.piece_count) return 1;  // an open door: nothing of the panel shows
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    if (!viewport->graphic_provider(viewport->graphic_provider_user, (int16_t)graphic, &pixels, &w, &h) || !pixels ||
        w <= 0 || h <= 0)
        return 1;
    const int32_t pitch = viewport->pitch < 1 ? 320 : viewport->pitch;
    for (int32_t i = first; i < receipt.piece_count; ++i) {
        const Tk1V1BlitPiece &p = receipt.pieces[i];
        if (p.graphic != graphic) continue;
        // The source rectangle must fit the picture and the target rectangle the view. The first
        // piece that does not fit ends the drawing, and pieces already copied remain.
        if (p.width <= 0 || p.height <= 0 || p.src_x < 0 || p.src_y < 0 || p.src_x + p.width > w ||
            p.src_y + p.height > h || p.dst_x < 0 || p.dst_y < 0 || p.dst_x + p.width > TK1_VIEWPORT_WIDTH ||
            p.dst_y + p.height > TK1_VIEWPORT_HEIGHT)
            break;
        for (int32_t r = 0; r < p.height; ++r)
            for (int32_t c = 0; c < p.width; ++c) {
                const uint8_t v = pixels[(size_t)(p.src_y + r) * (size_t)w + (size_t)(p.src_x + c)];
                if (v != kTransparent)
                    viewport->target[(size_t)(p.dst_y + r) * (size_t)pitch + (size_t)(p.dst_x + c)] = v;
            }
    }
    return 1;
}

int32_t rqz_v1_viewport_f0115_projectile_metadata_table_count() { return 12; }

// The returned row is the shared constant template and stays valid for the whole run, unlike a
// lookup result, which later lookups can overwrite.
const RqzV1ProjectileMetadata *rqz_v1_viewport_f0115_projectile_metadata_table_entry(int32_t index) {
    return index >= 0 && index < 12 ? &kMetadata[index] : nullptr;
}

// Finds the row for an aspect and flip and adjusts a copy for scale 0 to 2. Aspect 716 flipped at
// scale 2 gives bitmap 458 + 64 = 522 and zone 2901 + 8 = 2909. Callers must copy what they want
// to keep.
const RqzV1ProjectileMetadata *rqz_v1_viewport_f0115_projectile_metadata_lookup(int32_t aspect_graphic, int32_t flip,
                                                                              int32_t scale) {
    if (flip < 0 || flip > 1 || scale < 0 || scale > 2) return nullptr;
    for (const RqzV1ProjectileMetadata &row : kMetadata) {
        if (row.aspect_graphic != aspect_graphic || row.flip != flip) continue;
        RqzV1ProjectileMetadata &slot = g_metadata_ring[g_metadata_next];
        g_metadata_next = (g_metadata_next + 1) % 8;
        // The assignment replaces the whole slot, so the additions below start from table values
        // and do not build up when a slot is reused.
        slot = row;
        slot.scale = scale;
        slot.native_bitmap += 32 * scale;
        slot.zone_base += 4 * scale;
        slot.valid = 1;
        return &slot;
    }
    return nullptr;
}

int32_t rqz_v1_viewport_f0115_projectile_metadata_min_bitmap_pc34() { return 454; }
int32_t rqz_v1_viewport_f0115_projectile_metadata_max_bitmap_pc34() { return 670; }

const char *rqz_v1_viewport_f0115_projectile_metadata_source_evidence_pc34() { return kMetadataCitation; }

/*
 * Turns a door plan into a list of draw commands, one for each panel, ornament, mask, frame or
 * button that a door shows. For each part the code picks an archive item, loads its picture and
 * colour map, works out the placement of panels and side frames, and stores hashes of it all. The
 * finished plan owns the pictures until it is freed. Panels shrunk from the nearest picture can
 * then be darkened for light, which changes their maps and hashes. A keeper holds one finished
 * plan and reuses it while its inputs stay the same.
 */
#include "tk2/view/tk2_v1_door_overlay.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_action_table.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Indexed by distance, and used when a far panel is shrunk from the nearest picture: distance 2
// gives 43, distance 3 gives 28.
constexpr uint8_t k_stretch_scale[5] = {96, 64, 43, 28, 19};
// Indexed by stretch_index: the darkness a shrunken panel has before the light's own darkness is
// added.
constexpr uint8_t k_distance_darkness[5] = {0, 0, 12, 28, 46};

// Ties a door's square to its base rectangle, distance and picture. direct_sub is the panel
// picture made for that distance, scale the value used with it, and a button_rect of 0 means there
// is none.
struct PositionRow {
    int position, panel_base, button_rect, distance, direct_sub, scale;
};
constexpr PositionRow k_positions[4] = {
    {0, 3730, 0, 3, 2, 64}, {3, 3760, 1952, 2, 1, 64}, {6, 3790, 1953, 1, 0, 64}, {9, 3810, 1954, 0, 0, 113}};

// Gives null for squares other than 0, 3, 6 and 9, and a door on such a square makes the plan
// build fail at its panel.
const PositionRow *row_of(int position) {
    for (const PositionRow &r : k_positions)
        if (r.position == position) return &r;
    return nullptr;
}

struct Fnv {
    uint32_t h = k_tk2_fnv_basis;
    void u32(uint32_t v) {
        uint8_t b[4];
        // The value is hashed as four little-endian bytes, so the result does not depend on the
        // machine's byte order.
        gk_put_le32(b, v);
        h = tk2_v1_plan_fnv(b, 4, h);
    }
};

// Such a door is drawn as two panel halves, each with its own command.
bool split(const Tk2DoorPlanEntry &e) {
    return e.door_state >= 1 && e.door_state <= 3 && e.door_side == 0;
}

void free_commands(Tk2DoorOverlayPlan *p) {
    // Walks the whole array instead of command_count, which relies on unused commands being zero.
    // Clearing each pointer makes a second call harmless, but another copy of the plan would still
    // hold the freed addresses.
    for (Tk2DoorOverlayCommand &c : p->commands) {
        if (c.pixels) tk2_v1_asset_free_pixels(c.pixels);
        c.pixels = nullptr;
    }
}

const uint8_t *rect_table(const Tk2GdatLoader *l, uint64_t *size) {
    *size = 0;
    const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, size);
    // Less than 4 bytes counts as no table.
    return t && *size >= 4 ? t : nullptr;
}

// Keeps the later casts to 16 bits from changing a value. Negative sizes are not caught here; the
// callers test width and height first.
bool fits(const Tk2BlitRect &r) {
    return r.x >= 0 && r.y >= 0 && r.x < 0x8000 && r.y < 0x8000 && r.width < 0x10000 &&
           r.height < 0x10000;
}

// Panel placement: 1 bound (or a closed door, which has none), 0 fail.
int bind_door_panel_geometry(const Tk2GdatLoader *l, const Tk2DoorPlanEntry &e, int half,
                             Tk2DoorOverlayCommand *c) {
    // The rectangle and geometry hash stay zero for a closed door, and half is not looked at.
    if (e.door_state == 0) return 1;
    const PositionRow *row = row_of(e.square);
    if (!row) return 0;
    // The state picks a rectangle after the base, and a half moves on by 3 or 6. Square 3 in state
    // 2 gives 3760 + 2 = 3762 for a whole panel, 3765 for half 1 and 3768 for half 0.
    int rect = row->panel_base + (e.door_state >= 1 && e.door_state <= 3 ? e.door_state : 0);
    int sx = 0, sw = c->width;
    if (split(e)) {
        // Both halves must be equally wide, so an odd width fails. For a 64 wide picture half 1
        // takes columns 0 to 31 and half 0 takes 32 to 63.
        if ((half != 0 && half != 1) || c->width < 2 || (c->width & 1)) return 0;
        sw = c->width / 2;
        if (half == 1) {
            rect += 3;
        } else {
            sx = c->width / 2;
            rect += 6;
        }
    } else if (half != -1) {
        return 0;
    }
    uint64_t size = 0;
    const uint8_t *t = rect_table(l, &size);
    if (!t) return 0;
    const bool big = l->big_endian != 0;
    Tk2BlitRect r;
    int csx = 0, csy = 0;
    if (!tk2_v1_query_raw4_blit_rect(t, size, rect, sw, c->height, 0, 0, 0, -1, big, &r, &csx, &csy) ||
        r.width <= 0 || r.height <= 0 || !fits(r))
        return 0;
    // The row is looked up again for its raw bytes, so that the hash shows which table entry gave
    // the placement.
    const uint8_t *raw_row = tk2_v1_find_raw4_row(t, size, rect, big);
    if (!raw_row) return 0;
    c->rect_number = (uint16_t)rect;
    c->src_x = (uint16_t)sx, c->src_y = 0, c->src_width = (uint16_t)sw, c->src_height = (uint16_t)c->height;
    c->x = (uint16_t)r.x, c->y = (uint16_t)r.y, c->dest_width = (uint16_t)r.width,
    c->dest_height = (uint16_t)r.height;
    c->rect_table_hash = tk2_v1_plan_fnv(t, (size_t)size);
    c->rect_row_hash = tk2_v1_plan_fnv(raw_row, 8);
    Fnv g;
    for (uint32_t v : {(uint32_t)rect, (uint32_t)c->x, (uint32_t)c->y, (uint32_t)c->dest_width,
                       (uint32_t)c->dest_height, (uint32_t)c->src_x, (uint32_t)c->src_y,
                       (uint32_t)c->src_width, (uint32_t)c->src_height, c->rect_table_hash,
                       c->rect_row_hash})
        g.u32(v);
    c->geometry_hash = g.h;
    // A hash of 0 counts as failure, since 0 marks a missing hash.
    return c->rect_table_hash && c->rect_row_hash && c->geometry_hash ? 1 : 0;
}

// Places one side frame by its own rectangle and the picture's offsets. The command must already
// hold its pixels, category, klass and sub, because the metadata is looked up through them.
int bind_door_side_frame_geometry(const Tk2GdatLoader *l, const Tk2DoorPlanEntry &e, int side,
                                  Tk2DoorOverlayCommand *c) {
    const Tk2DoorSideFrame &f = e.side[side];
    if (f.field == 255 || f.rect_number <= 0 || !c->pixels) return 0;
    Tk2ImageMetadata meta;
    if (!tk2_v1_asset_load_image_metadata(l, c->category, c->klass, c->sub, &meta) || !meta.check)
        return 0;
    // Mirroring follows the low bit of the frame's own side value, not the side argument. It turns
    // the horizontal offset round: 5 becomes -5, while the vertical offset stays.
    const bool mirrored = (f.side & 1) != 0;
    const int xo = mirrored ? -meta.x_offset : meta.x_offset, yo = meta.y_offset;
    uint64_t size = 0;
    const uint8_t *t = rect_table(l, &size);
    if (!t) return 0;
    const bool big = l->big_endian != 0;
    Tk2BlitRect r;
    int csx = 0, csy = 0;
    if (!tk2_v1_query_raw4_blit_rect(t, size, f.rect_number, c->width, c->height, xo, yo,
                                     xo != 0 || yo != 0, side == 0 ? 4 : 3, big, &r, &csx, &csy) ||
        r.width <= 0 || r.height <= 0 || !fits(r))
        return 0;
    const uint8_t *raw_row = tk2_v1_find_raw4_row(t, size, f.rect_number, big);
    if (!raw_row) return 0;
    c->side_frame_mirror = (uint8_t)f.side;
    c->rect_number = (uint16_t)f.rect_number;
    c->src_x = 0, c->src_y = 0, c->src_width = c->width, c->src_height = (uint16_t)c->height;
    c->x = (uint16_t)r.x, c->y = (uint16_t)r.y, c->dest_width = (uint16_t)r.width,
    c->dest_height = (uint16_t)r.height;
    c->rect_table_hash = tk2_v1_plan_fnv(t, (size_t)size);
    c->rect_row_hash = tk2_v1_plan_fnv(raw_row, 8);
    Fnv g;
    for (uint32_t v : {(uint32_t)f.rect_number, (uint32_t)c->x, (uint32_t)c->y,
                       (uint32_t)c->dest_width, (uint32_t)c->dest_height, (uint32_t)xo, (uint32_t)yo,
                       meta.check, (uint32_t)c->side_frame_mirror, c->rect_table_hash,
                       c->rect_row_hash})
        g.u32(v);
    c->geometry_hash = g.h;
    return c->rect_table_hash && c->rect_row_hash && c->geometry_hash ? 1 : 0;
}

// The -1 defaults lie outside the range that add_material accepts, so an item left unset cannot be
// loaded.
struct Item {
    int category = -1, klass = -1, sub = -1;
    Tk2GraphicIndex source = 0;
};

// The archive item of a part; false when the entry has no such part.
bool choose(const Tk2DoorPlanEntry &e, int type, Item *it) {
    const PositionRow *row = row_of(e.square);
    // A square without a row gives -1, which add_material refuses.
    const int panel_sub = row ? row->direct_sub : -1;
    switch (type) {
    case TK2_DOOR_PART_ORNAMENT:
        if (!e.ornate) return false;
        *it = {11, e.door_ornate, panel_sub, e.ornate};
        return true;
    case TK2_DOOR_PART_MASK:
        if (!e.destroyed_mask) return false;
        *it = {14, e.door_type, panel_sub, e.destroyed_mask};
        return true;
    case TK2_DOOR_PART_PANEL: {
        // Graphic indexes are negative archive numbers. If m is 0xA0302, the klass is 0x302 / 256
        // = 3 and the sub 2; if m is 769, outside that range, the klass is 0 and the sub 1. A
        // panel is never absent: index 0 gives sub -768, which fails the build.
        const int64_t m = -(int64_t)e.panel;
        if (m >= 0xA0000 && m <= 0xAFFFF)
            *it = {14, (int)((m - 0xA0000) / 256), (int)(m % 16), e.panel};
        else
            *it = {14, 0, (int)(m - 768), e.panel};
        return true;
    }
    case TK2_DOOR_PART_FRAME:
        // An index of 0 means no frame. Otherwise the sub is the distance below -512, so -515
        // gives sub 3.
        if (!e.frame) return false;
        *it = {8, e.graphics_set, (int)(-(int64_t)e.frame - 512), e.frame};
        return true;
    case TK2_DOOR_PART_BUTTON:
        if (e.button_kind != 1) return false;
        *it = {12, 0, (int)(-(int64_t)e.button - 1024), e.button};
        return true;
    case TK2_DOOR_PART_LEFT_SIDE:
    case TK2_DOOR_PART_RIGHT_SIDE: {
        // Relies on the right-side constant being one more than the left, so that s is 0 or 1.
        const int s = type - TK2_DOOR_PART_LEFT_SIDE;
        if (!e.side_frame[s]) return false;
        *it = {8, e.graphics_set, e.side[s].field, e.side_frame[s]};
        return true;
    }
    default:
        return false;
    }
}

// 1 added or absent, 0 the build fails.
int add_material(const Tk2GdatLoader *l, Tk2DoorOverlayPlan *p, const Tk2DoorPlanEntry &e, int type,
                 int half, int movement) {
    // Loads one part and appends it to the plan. The command is built locally and stored as the
    // last step, so a failure on the way never leaves a partial command in the plan.
    Item it;
    if (!choose(e, type, &it)) {
        // A door button with no graphic index is a broken entry, not an absent part.
        return (type == TK2_DOOR_PART_BUTTON && e.button_kind == 1) ? 0 : 1;
    }
    if (type == TK2_DOOR_PART_BUTTON && !e.button) return 0;
    if (p->command_count >= TK2_DOOR_OVERLAY_COMMANDS) return 0;
    // Both numbers are stored in 8 bits below, so larger ones have to be refused here.
    if (it.klass < 0 || it.klass > 255 || it.sub < 0 || it.sub > 255) return 0;
    Tk2DoorOverlayCommand c{};
    int distance = 0, scale = 0, stretch = 0;
    const PositionRow *row = row_of(e.square);
    if (type == TK2_DOOR_PART_PANEL) {
        // The panel the entry names must be the one made for its square: square 3 accepts sub 1
        // and nothing else.
        if (!row || it.sub != row->direct_sub) return 0;
        distance = row->distance;
        scale = row->scale;
    }
    uint64_t raw_size = 0;
    const uint8_t *raw =
        tk2_v1_query_gdat_entry_data_ptr(l, it.category, it.klass, 1, it.sub, &raw_size);
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(l, it.category, it.klass, it.sub, &w, &h, &format);
    if (type == TK2_DOOR_PART_PANEL && (!pixels || w <= 0 || h <= 0) && it.sub != 0 && distance != 0) {
        // A far door without its own panel is drawn by shrinking the nearest one.
        if (pixels) tk2_v1_asset_free_pixels(pixels);
        // For square 0 this turns sub 2 into 0 with scale 28 and stretch 3. source_index still
        // records the index the entry asked for.
        it.sub = 0;
        raw = tk2_v1_query_gdat_entry_data_ptr(l, it.category, it.klass, 1, 0, &raw_size);
        pixels = tk2_v1_asset_load_image_field(l, it.category, it.klass, 0, &w, &h, &format);
        scale = k_stretch_scale[distance];
        stretch = distance;
    }
    // From here until the plan takes the picture, an error must leave through this function, or
    // the pixels would leak.
    auto fail = [&]() {
        if (pixels) tk2_v1_asset_free_pixels(pixels);
        return 0;
    };
    // The limits match the 16-bit width and the signed 16-bit height of the command. The raw data
    // needs 16 bytes for the map at its end.
    if (!raw || raw_size == 0 || !pixels || w <= 0 || h <= 0 || w > 0xFFFF || h > 0x7FFF ||
        raw_size < 16)
        return fail();
    // The FM Towns and physical 16-colour pictures end in pixels, not in a
    // colour map: read as one, those bytes would light far panels through
    // colours of the 256-colour ramps, which such a screen shows black.
    // They are drawn through the identity map that the image loader gives.
    uint32_t local_check = 0;
    if (l->version == 4 || tk2_v1_asset_loader_uses_physical_16_color_palette(l)) {
        if (!tk2_v1_asset_load_image_local_palette(l, it.category, it.klass, it.sub, c.palette_map, &local_check))
            return fail();
    } else {
        // In the other formats the colour map is the last 16 bytes: with a raw_size of 200, bytes
        // 184 to 199.
        std::memcpy(c.palette_map, raw + raw_size - 16, 16);
    }
    c.palette_map_hash = tk2_v1_plan_fnv(c.palette_map, 16);
    if (!c.palette_map_hash) return fail();
    int entry = -1;
    uint32_t receipt = 0;
    if (!tk2_v1_plan_raw_material(l, raw, raw_size, &entry, &receipt)) return fail();
    c.source_index = (uint32_t)it.source;
    c.position = (uint8_t)e.square;
    c.type = (uint8_t)type;
    c.category = (uint8_t)it.category;
    c.klass = (uint8_t)it.klass;
    c.sub = (uint8_t)it.sub;
    c.pixels = pixels;
    c.width = (uint16_t)w;
    c.height = (int16_t)h;
    c.door_side = (uint8_t)e.door_side;
    c.door_state = e.door_state;
    c.open_pct = e.open_pct;
    c.movement = movement ? 1 : 0;
    c.raw_entry = (uint16_t)entry;
    // This pointer comes straight from the archive query and is not released with the plan, unlike
    // pixels.
    c.raw = raw;
    c.raw_size = raw_size;
    c.raw_receipt_check = receipt;
    c.raw_hash = tk2_v1_plan_fnv(raw, (size_t)raw_size);
    c.pixel_hash = tk2_v1_plan_fnv(pixels, (size_t)w * (size_t)h);
    // Gathers the door's state and the chosen sub, so two commands with the same picture but
    // another opening or movement differ in their hash.
    Fnv ch;
    for (uint32_t v : {(uint32_t)e.square, (uint32_t)e.door_type, (uint32_t)e.door_side,
                       (uint32_t)e.door_state, (uint32_t)e.open_pct, (uint32_t)c.movement,
                       (uint32_t)e.door_ornament_index, (uint32_t)e.door_ornate, (uint32_t)it.sub})
        ch.u32(v);
    if (type == TK2_DOOR_PART_PANEL) {
        c.distance = (uint8_t)distance;
        c.scale = (uint8_t)scale;
        c.stretch_index = (uint8_t)stretch;
        // Must run before the hashing below, which takes in geometry_hash.
        if (!bind_door_panel_geometry(l, e, half, &c)) return fail();
        int16_t key = 0, word64 = 0;
        // The colour key is required and must fit 0 to 255. Word 64 is optional and counts as 0
        // when it cannot be read; the plan build uses it to choose the remaining parts.
        if (!tk2_v1_asset_load_word_value(l, 14, it.klass, 4, &key) || key < 0 || key > 255)
            return fail();
        if (!tk2_v1_asset_load_word_value(l, 14, it.klass, 64, &word64)) word64 = 0;
        c.colour_key = (uint16_t)key;
        c.door_word64 = (uint16_t)word64;
        // Adding 1 to half maps -1, 0 and 1 to 0, 1 and 2, which keeps a whole panel apart from
        // either half.
        for (uint32_t v : {(uint32_t)c.colour_key, (uint32_t)c.door_word64, (uint32_t)distance,
                           (uint32_t)scale, (uint32_t)stretch, c.geometry_hash, (uint32_t)(half + 1)})
            ch.u32(v);
    } else if (type == TK2_DOOR_PART_LEFT_SIDE || type == TK2_DOOR_PART_RIGHT_SIDE) {
        if (!bind_door_side_frame_geometry(l, e, type - TK2_DOOR_PART_LEFT_SIDE, &c)) return fail();
        ch.u32(c.geometry_hash);
        ch.u32(c.side_frame_mirror);
    }
    c.command_hash = ch.h;
    if (!c.raw_hash || !c.pixel_hash || !c.raw_receipt_check || !c.command_hash) return fail();
    p->commands[p->command_count++] = c;  // the plan owns the image from here
    return 1;
}

// Accepts the two forms add_material can produce: the square's own picture with its table scale,
// or sub 0 shrunk to the distance. For square 3 the second form means scale 43 and stretch 2.
// Squares 6 and 9 already use sub 0, so they have no shrunken form.
bool panel_consistent(const Tk2DoorOverlayCommand &c) {
    const PositionRow *row = row_of(c.position);
    if (!row || c.distance != row->distance) return false;
    if (c.sub == row->direct_sub && c.scale == row->scale && c.stretch_index == 0) return true;
    return (c.position == 0 || c.position == 3) && c.sub == 0 &&
           c.scale == k_stretch_scale[row->distance] && c.stretch_index == row->distance;
}

}  // namespace

// Gives the base rectangle, before the door's state or half is added.
int tk2_v1_gdat_door_overlay_panel_rect_number(int position, int *out) {
    if (out) *out = 0;
    const PositionRow *row = row_of(position);
    if (!row || !out) return 0;
    *out = row->panel_base;
    return 1;
}

int tk2_v1_gdat_door_overlay_button_rect_number(int position, int *out) {
    if (out) *out = 0;
    const PositionRow *row = row_of(position);
    // Square 0 has a row but no button rectangle, so it fails like an unknown square.
    if (!row || !row->button_rect || !out) return 0;
    *out = row->button_rect;
    return 1;
}

int tk2_v1_gdat_door_overlay_loader_destination_rect(const Tk2GdatLoader *l, int rect, int width,
                                                     int height, int32_t out[4],
                                                     int *out_source_x, int *out_source_y) {
    if (out) std::memset(out, 0, 4 * sizeof(int32_t));
    if (out_source_x) *out_source_x = 0;
    if (out_source_y) *out_source_y = 0;
    // The source offsets may be null, but out is required. The loader must verify before its table
    // is read.
    if (!out || !l || width < 1 || height < 1 || tk2_v1_asset_loader_verify(l) != 1) return 0;
    uint64_t size = 0;
    const uint8_t *t = rect_table(l, &size);
    if (!t) return 0;
    Tk2BlitRect r;
    int sx = 0, sy = 0;
    if (!tk2_v1_query_raw4_blit_rect(t, size, rect, width, height, 0, 0, 0, -1, l->big_endian != 0,
                                     &r, &sx, &sy) ||
        r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0)
        return 0;
    out[0] = r.x, out[1] = r.y, out[2] = r.width, out[3] = r.height;
    if (out_source_x) *out_source_x = sx;
    if (out_source_y) *out_source_y = sy;
    return 1;
}

// Hashes the hashes stored in the commands, not their other fields, so code that alters a command
// must also update one of these. The result is 0 for a bad count and never 0 otherwise, and
// plan_hash itself is left out so that it can be compared.
uint32_t tk2_v1_gdat_door_overlay_command_plan_hash(const Tk2DoorOverlayPlan *p) {
    if (!p || p->command_count == 0 || p->command_count > TK2_DOOR_OVERLAY_COMMANDS) return 0;
    Fnv f;
    for (int i = 0; i < p->command_count; ++i) {
        const Tk2DoorOverlayCommand &c = p->commands[i];
        for (uint32_t v : {c.raw_hash, c.pixel_hash, c.palette_map_hash, c.raw_receipt_check,
                           c.command_hash, c.geometry_hash, c.light_hash})
            f.u32(v);
    }
    return f.h ? f.h : 1u;
}

int tk2_v1_gdat_door_overlay_m11_command_plan_build_for_movement(const Tk2GdatLoader *l,
                                                                 const Tk2DoorPlan *doors,
                                                                 int movement,
                                                                 Tk2DoorOverlayPlan *out) {
    if (!out) return 0;
    // An earlier plan in out must be freed by the caller first, because this overwrites its
    // picture pointers.
    std::memset(out, 0, sizeof *out);
    if (!l || !doors || doors->count < 1 || doors->count > TK2_DOOR_PLAN_ENTRIES ||
        tk2_v1_asset_loader_verify(l) != 1)
        return 0;
    // Built on the heap: the plan is large and the caller's stays zeroed
    // until the whole build has succeeded.
    Tk2DoorOverlayPlan *p = new (std::nothrow) Tk2DoorOverlayPlan{};
    if (!p) return 0;
    bool ok = true;
    for (int i = 0; ok && i < doors->count; ++i) {
        const Tk2DoorPlanEntry &e = doors->entries[i];
        // Half 0 of a split door comes first, then half 1 or the whole panel. The order of
        // commands is part of the plan hash.
        if (split(e)) ok = add_material(l, p, e, TK2_DOOR_PART_PANEL, 0, movement) == 1;
        ok = ok && add_material(l, p, e, TK2_DOOR_PART_PANEL, split(e) ? 1 : -1, movement) == 1;
        // Has to be read before the ornament and mask are added, while the last command is still
        // this door's panel.
        const uint16_t word64 = ok ? p->commands[p->command_count - 1].door_word64 : 0;
        ok = ok && add_material(l, p, e, TK2_DOOR_PART_ORNAMENT, -1, movement) == 1 &&
             add_material(l, p, e, TK2_DOOR_PART_MASK, -1, movement) == 1;
        if (!ok) break;
        // A panel with a nonzero word gets just its button; the frame and both side frames are
        // left out.
        if (word64) {
            ok = add_material(l, p, e, TK2_DOOR_PART_BUTTON, -1, movement) == 1;
        } else {
            for (int type : {TK2_DOOR_PART_FRAME, TK2_DOOR_PART_BUTTON, TK2_DOOR_PART_LEFT_SIDE,
                             TK2_DOOR_PART_RIGHT_SIDE})
                ok = ok && add_material(l, p, e, type, -1, movement) == 1;
        }
    }
    // The build is all or nothing: one failed part of one door discards the commands of them all.
    if (ok && p->command_count > 0) {
        p->plan_hash = tk2_v1_gdat_door_overlay_command_plan_hash(p);
        ok = p->plan_hash != 0;
    } else {
        ok = false;
    }
    if (!ok) {
        // Deleting the plan does not release the pictures, so they are freed first.
        free_commands(p);
        delete p;
        return 0;
    }
    p->valid = 1;
    *out = *p;
    // The assignment copied the picture pointers, so they now belong to the caller's plan and just
    // the shell is deleted.
    delete p;
    return 1;
}

int tk2_v1_gdat_door_overlay_m11_command_plan_build(const Tk2GdatLoader *l, const Tk2DoorPlan *doors,
                                                    Tk2DoorOverlayPlan *plan) {
    return tk2_v1_gdat_door_overlay_m11_command_plan_build_for_movement(l, doors, 0, plan);
}

int tk2_v1_boot_gdat_door_overlay_m11_command_plan(const Tk2BootProfile *profile,
                                                   const Tk2DoorPlan *doors,
                                                   Tk2DoorOverlayPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!profile || !profile->graphics_owner) return 0;
    return tk2_v1_gdat_door_overlay_m11_command_plan_build(&profile->graphics_owner->loader, doors,
                                                           plan);
}

// Zeroing afterwards also resets valid and the count, so a freed plan is refused by the draw check
// and a second call frees nothing.
void tk2_v1_gdat_door_overlay_m11_command_plan_free(Tk2DoorOverlayPlan *plan) {
    if (!plan) return;
    free_commands(plan);
    std::memset(plan, 0, sizeof *plan);
}

// Returns with keeper->plan ready to use, either kept or newly built. The plan stays the keeper's,
// so callers must not free it themselves. A keeper has to be zeroed before its first use, since
// that call already frees what it finds in it.
int tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(const Tk2BootProfile *profile,
                                                        const Tk2DoorPlan *doors, int darkness,
                                                        uint32_t light_key,
                                                        Tk2DoorOverlayPlanKeeper *keeper,
                                                        int *reused) {
    if (reused) *reused = 0;
    if (!keeper) return 0;
    // All inputs have to match, the door plan byte by byte. A difference in padding bytes merely
    // costs a rebuild.
    if (keeper->kept && profile && doors && keeper->profile == profile &&
        keeper->graphics == profile->graphics_owner && keeper->edition == profile->edition &&
        keeper->darkness == darkness && keeper->light_key == light_key &&
        std::memcmp(&keeper->doors, doors, sizeof *doors) == 0) {
        if (reused) *reused = 1;
        return 1;
    }
    // The old plan goes before the new one is built, so a failure leaves the keeper empty, not
    // holding a stale plan.
    tk2_v1_door_overlay_plan_keeper_free(keeper);
    if (!doors || tk2_v1_boot_gdat_door_overlay_m11_command_plan(profile, doors, &keeper->plan) != 1)
        return 0;
    bool panel = false;
    for (int i = 0; i < keeper->plan.command_count && i < TK2_DOOR_OVERLAY_COMMANDS; ++i)
        panel = panel || (keeper->plan.commands[i].type == TK2_DOOR_PART_PANEL &&
                          keeper->plan.commands[i].pixels);
    // Light is applied when there is a panel to light. This step then needs a nonzero light_key
    // and a darkness from 0 to 64, or the call fails.
    if (panel &&
        tk2_v1_boot_gdat_door_overlay_apply_light_palette(profile, darkness, light_key,
                                                          &keeper->plan) != 1) {
        tk2_v1_door_overlay_plan_keeper_free(keeper);
        return 0;
    }
    // Set after build and lighting have both succeeded, so a later call cannot reuse an unfinished
    // plan.
    keeper->kept = 1;
    keeper->profile = profile;
    keeper->graphics = profile->graphics_owner;
    keeper->edition = profile->edition;
    std::memcpy(&keeper->doors, doors, sizeof *doors);
    keeper->darkness = darkness;
    keeper->light_key = light_key;
    return 1;
}

void tk2_v1_door_overlay_plan_keeper_free(Tk2DoorOverlayPlanKeeper *keeper) {
    if (!keeper) return;
    tk2_v1_gdat_door_overlay_m11_command_plan_free(&keeper->plan);
    std::memset(keeper, 0, sizeof *keeper);
}

// Recomputes the hash to see that the commands still belong to the plan, then checks the numbers
// of each panel.
int tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(const Tk2DoorOverlayPlan *p) {
    if (!p || !p->valid || p->command_count < 1 || p->command_count > TK2_DOOR_OVERLAY_COMMANDS ||
        p->plan_hash != tk2_v1_gdat_door_overlay_command_plan_hash(p))
        return 0;
    for (int i = 0; i < p->command_count; ++i)
        if (p->commands[i].type == TK2_DOOR_PART_PANEL && !panel_consistent(p->commands[i])) return 0;
    return 1;
}

// To be called after command hashes have changed, as the draw check compares against the stored
// value. It also marks the plan valid.
int tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(Tk2DoorOverlayPlan *p) {
    const uint32_t h = tk2_v1_gdat_door_overlay_command_plan_hash(p);
    if (!h) return 0;
    p->plan_hash = h;
    p->valid = 1;
    return 1;
}

// Combines two darkness values on a scale where 64 is black, by multiplying the light each leaves.
// For stretch 2 and light darkness 32 that is 64 - (64 - 12) * 32 / 64 = 38. The division rounds
// the remaining light down.
int tk2_v1_gdat_door_light_palette_darkness(int light_darkness, int stretch_index, int *out) {
    if (out) *out = 0;
    if (!out || light_darkness < 0 || light_darkness > 64 || stretch_index < 0 || stretch_index > 4)
        return 0;
    *out = 64 - (64 - k_distance_darkness[stretch_index]) * (64 - light_darkness) / 64;
    return 1;
}

int tk2_v1_boot_gdat_door_overlay_apply_light_palette(const Tk2BootProfile *profile, int darkness,
                                                      uint32_t light_key,
                                                      Tk2DoorOverlayPlan *plan) {
    if (!plan || !plan->valid || !plan->plan_hash || !profile || !profile->graphics_owner ||
        darkness < 0 || darkness > 64 || !light_key)
        return 0;
    Tk2InterfaceActionTable table{};
    bool have_table = false;
    if (profile->edition == 3) {
        // The FM Towns edition lights its doors only with the table at hand.
        if (!tk2_v1_boot_interface_action_table(profile, &table)) return 1;
        have_table = true;
    }
    // Changes go to a copy, so a failure halfway leaves the caller's plan as it was. Both share
    // the same pictures, which is why the copy is deleted without freeing them.
    Tk2DoorOverlayPlan *copy = new (std::nothrow) Tk2DoorOverlayPlan(*plan);
    if (!copy) return 0;
    const uint32_t seed = tk2_v1_plan_mix(k_tk2_fnv_basis, light_key);
    bool changed = false;
    for (int i = 0; i < copy->command_count; ++i) {
        Tk2DoorOverlayCommand &c = copy->commands[i];
        // Panels drawn from their own picture keep their map, as do all other parts.
        if (c.type != TK2_DOOR_PART_PANEL || c.stretch_index == 0) continue;
        // The table is fetched at the first panel that needs it, so a plan without shrunken panels
        // succeeds even if it cannot be loaded.
        if (!have_table) {
            if (!tk2_v1_boot_interface_action_table(profile, &table)) {
                delete copy;
                return 0;
            }
            have_table = true;
        }
        int dark = 0;
        // The map is changed in place, so applying light twice to one plan would darken it twice.
        // A new light needs a freshly built plan.
        if (!tk2_v1_gdat_door_light_palette_darkness(darkness, c.stretch_index, &dark) ||
            !tk2_v1_interface_action_table_remap_palette(&table, c.palette_map, 16, dark, c.colour_key,
                                                         -1)) {
            delete copy;
            return 0;
        }
        uint32_t map_hash = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, c.palette_map, 16);
        if (map_hash <= 1) map_hash = 1;
        uint32_t light = seed;
        for (uint32_t v : {(uint32_t)c.stretch_index, (uint32_t)darkness, (uint32_t)dark, map_hash})
            light = tk2_v1_plan_mix(light, v);
        if (light <= 1) light = 1;
        c.palette_map_hash = map_hash;
        c.light_hash = light;
        c.darkness = (uint8_t)dark;
        c.light_key = light_key;
        // The light is mixed into the command's existing hash, which keeps the part and door state
        // in it.
        c.command_hash = tk2_v1_plan_mix(c.command_hash, light);
        changed = true;
    }
    // The stored plan hash no longer fits once a map has changed, and the draw check would reject
    // the plan.
    if (changed && !tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(copy)) {
        delete copy;
        return 0;
    }
    *plan = *copy;
    delete copy;
    return 1;
}

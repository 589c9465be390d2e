/*
 * Builds the list of wall images to blit for one graphics set, far to near, with hashes that let a
 * later stage check each entry. The scene builder visits the cells in k_walk; for each, plan_cell
 * loads the image, palette map, offset and placement row, appends one command and folds its hashes
 * into a running plan hash. A cell whose image or row is missing is left out, while inconsistent
 * data ends the build and frees what was loaded. The other build calls wrap the scene builder. A
 * finished plan owns its pixel buffers until the free call. The ornate animation lookup at the end
 * is independent of the plan.
 */
#include "tk2/view/tk2_v1_wall_plan.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Far to near.
constexpr uint8_t k_walk[TK2_WALL_PLAN_COMMANDS] = {19, 20, 17, 18, 16, 14, 15, 12, 13, 11,
                                                    9,  10, 7,  8,  6,  4,  5,  3,  1,  2};
// Swaps each cell with its mirror partner, such as 1 with 2; cells 0, 3, 6, 11 and 16 map to
// themselves.
constexpr uint8_t k_mirror_cell[23] = {0,  2,  1,  3,  5,  4,  6,  8,  7,  10, 9, 11,
                                       13, 12, 15, 14, 16, 18, 17, 20, 19, 22, 21};
// Y shift per cell while moving. plan_cell negates it, so cell 16 gets -4 and cells 0 to 2 stay
// put.
constexpr uint8_t k_movement_offset[23] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3,
                                           3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
// One bit per cell: 2, 5, 8, 10, 13, 15, 18, 20 and 22.
constexpr uint32_t k_drawn_mirrored = 0x54A524u;
// Cells 9, 14, 19 and 10, 15, 20. Only the far cells 16 to 20 are tested against these, so their
// effect is to leave 18 mirrored but not 20.
constexpr uint32_t k_far_unmirrored_a = 0x84200u, k_far_unmirrored_b = 0x108400u;
constexpr uint32_t k_mirrored_without_flip_image = 0x10849u;

bool bit(uint32_t set, int cell) { return (set >> cell) & 1u; }

// Running hash. Values are stored little-endian first, so the result does not depend on the host's
// byte order.
struct Fnv {
    uint32_t h = k_tk2_fnv_basis;
    void u16(uint32_t v) {
        uint8_t b[2];
        gk_put_le16(b, (uint16_t)v);
        h = tk2_v1_plan_fnv(b, 2, h);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        gk_put_le32(b, v);
        h = tk2_v1_plan_fnv(b, 4, h);
    }
};

// Reverse lookup over the 12 view squares; -1 means the cell belongs to no square, which is a
// normal case.
int square_of_cell(int cell) {
    for (int s = 0; s < 12; ++s)
        if (tk2_v1_viewport_wmproject_cell_for_square(s) == cell) return s;
    return -1;
}

// Walks the whole array, not just command_count, so unused slots must hold null pixels.
void free_commands(Tk2WallPlan *p) {
    for (Tk2WallCommand &c : p->commands) {
        if (c.pixels) tk2_v1_asset_free_pixels(c.pixels);
        c.pixels = nullptr;
    }
}

// Holds one image until a command takes it over. Only pixels is owned; raw is not freed here.
struct Loaded {
    uint8_t *pixels = nullptr;
    int w = 0, h = 0, format = 0;
    const uint8_t *raw = nullptr;
    uint64_t raw_size = 0;
    bool usable() const { return pixels && w > 0 && h > 0 && raw && raw_size > 0; }
    void release() {
        if (pixels) tk2_v1_asset_free_pixels(pixels);
        pixels = nullptr;
    }
};

Loaded load(const Tk2GdatLoader *l, int set, int sub) {
    Loaded im;
    im.raw = tk2_v1_query_gdat_entry_data_ptr(l, 8, set, 1, sub, &im.raw_size);
    im.pixels = tk2_v1_asset_load_image_field(l, 8, set, sub, &im.w, &im.h, &im.format);
    return im;
}

// 1 added, 0 cell left out, -1 the build fails.
int plan_cell(const Tk2GdatLoader *l, int set, int i, bool movement, bool flip, Tk2WallPlan *p,
              Fnv *plan_hash) {
    const int c = k_walk[i];
    const int square = square_of_cell(c);
    // Two lookups must agree on the square's cell; a mismatch fails the whole build.
    if (square >= 0 && tk2_v1_viewport_wall_field_for_square(square) - 34 != c) return -1;
    int sub;
    bool mirrored;
    // The first five steps of k_walk are cells 16 to 20, which share image 50 and differ only in
    // mirroring. Flip inverts that choice: cell 18 becomes unmirrored and the other four mirrored.
    if (i < 5) {
        sub = 50;
        mirrored = (bit(k_drawn_mirrored, c) && !bit(k_far_unmirrored_a, c) &&
                    !bit(k_far_unmirrored_b, c)) != flip;
    } else {
        mirrored = bit(k_drawn_mirrored, c);
        // For cell 1 this gives 178 with flip (partner 2 + 176) and 35 without.
        sub = flip ? k_mirror_cell[c] + 176 : c + 34;
    }
    Loaded im = load(l, set, sub);
    // Without a usable flip image, the cell falls back to its plain one. The self-paired cells are
    // then mirrored at draw time; the others keep their usual mirroring.
    if (i >= 5 && flip && !im.usable()) {
        im.release();
        if (bit(k_mirrored_without_flip_image, c)) mirrored = true;
        sub = c + 34;
        im = load(l, set, sub);
    }
    // Width and height are stored as int16_t in the command, hence the upper limit.
    if (!im.usable() || im.w > 0x7FFF || im.h > 0x7FFF) {
        im.release();
        return 0;
    }
    // Needed on each failure before the command is counted, because free_commands cannot reach
    // this image yet.
    auto fail = [&]() {
        im.release();
        return -1;
    };
    uint8_t map[16];
    for (int k = 0; k < 16; ++k) map[k] = (uint8_t)k;
    // For these formats the last 16 raw bytes are the palette map; otherwise the identity map
    // stays.
    if ((im.format == 3 || im.format == 4) && l->version != 4 &&
        !tk2_v1_asset_loader_uses_physical_16_color_palette(l)) {
        if (im.raw_size < 26) return fail();
        std::memcpy(map, im.raw + im.raw_size - 16, 16);
    }
    const uint32_t map_hash = tk2_v1_plan_palette_map_hash(map);
    Tk2ImageMetadata meta;
    int xo = 0, yo = 0;
    uint32_t meta_check;
    if (tk2_v1_asset_load_image_metadata(l, 8, set, sub, &meta)) {
        xo = meta.x_offset;
        yo = meta.y_offset;
        meta_check = meta.check;
    } else if (l->version == 4) {
        // Version 4 data may lack metadata: offsets stay 0 and a hash of the raw bytes stands in
        // as the check. Zero would read as absent, so it fails.
        meta_check = tk2_v1_plan_fnv(im.raw, (size_t)im.raw_size);
        if (!meta_check) return fail();
    } else {
        return fail();
    }
    int entry = -1;
    uint32_t receipt_check = 0;
    if (!tk2_v1_plan_raw_material(l, im.raw, im.raw_size, &entry, &receipt_check)) return fail();
    uint64_t table_size = 0;
    const uint8_t *table = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, &table_size);
    const bool big = l->big_endian != 0;
    const uint8_t *row = table ? tk2_v1_find_raw4_row(table, table_size, c + 702, big) : nullptr;
    if (!row) {
        im.release();
        return 0;
    }
    // A mirrored image needs its horizontal offset mirrored too.
    if (mirrored) xo = -xo;
    const int8_t movement_y = movement ? (int8_t)-k_movement_offset[c] : 0;
    yo += movement_y;
    Tk2BlitRect r;
    int sx = 0, sy = 0;
    // The limits keep the results within the 16-bit command fields.
    if (!tk2_v1_query_raw4_wall_blit_rect(table, table_size, c + 702, big, im.w, im.h, xo, yo, &r,
                                          &sx, &sy) ||
        r.x >= 0x8000 || r.y >= 0x8000 || r.width > 0xFFFF || r.height > 0xFFFF || sx > 0xFFFF ||
        sy > 0xFFFF)
        return fail();
    if (p->command_count > 19) return fail();
    Tk2WallCommand &cmd = p->commands[p->command_count];
    cmd = Tk2WallCommand{};
    cmd.view_square = square >= 0 ? (uint8_t)square : 255;
    cmd.cell = (uint8_t)c;
    cmd.image_sub = (uint8_t)sub;
    cmd.pixels = im.pixels;
    cmd.width = (int16_t)im.w;
    cmd.height = (int16_t)im.h;
    std::memcpy(cmd.palette_map, map, 16);
    cmd.raw_hash = tk2_v1_plan_fnv(im.raw, (size_t)im.raw_size);
    cmd.pixel_hash = tk2_v1_plan_fnv(im.pixels, (size_t)im.w * (size_t)im.h);
    cmd.map_hash = map_hash;
    cmd.raw_entry = (uint16_t)entry;
    cmd.raw = im.raw;
    cmd.raw_size = im.raw_size;
    cmd.raw_receipt_check = receipt_check;
    cmd.source_x = (uint16_t)sx;
    cmd.source_y = (uint16_t)sy;
    // Source and drawn sizes are both taken from the clipped rectangle, so the plan asks for no
    // scaling.
    cmd.source_width = (uint16_t)r.width;
    cmd.source_height = (uint16_t)r.height;
    cmd.x = (uint16_t)r.x;
    cmd.y = (uint16_t)r.y;
    cmd.width_drawn = (uint16_t)r.width;
    cmd.height_drawn = (uint16_t)r.height;
    cmd.rect_number = (uint16_t)(c + 702);
    cmd.mirrored = mirrored ? 1 : 0;
    cmd.movement = movement ? 1 : 0;
    cmd.movement_y_offset = movement_y;
    cmd.rect_table_hash = tk2_v1_plan_fnv(table, (size_t)table_size);
    cmd.rect_row_hash = tk2_v1_plan_fnv(row, 8);
    cmd.metadata_check = meta_check;
    // Must come after all the geometry and check fields are set, since it reads them from the
    // command.
    cmd.geometry_hash = tk2_v1_gdat_wall_m11_command_geometry_hash(&cmd);
    ++p->command_count;  // the plan owns the image from here
    // A zero hash counts as missing to the consumer. The image is already in the plan here, so the
    // caller's free_commands releases it.
    if (!cmd.raw_hash || !cmd.pixel_hash || !cmd.rect_table_hash || !cmd.rect_row_hash ||
        !cmd.metadata_check || !cmd.geometry_hash)
        return -1;
    plan_hash->u32(cmd.raw_hash);
    plan_hash->u32(cmd.pixel_hash);
    plan_hash->u32(cmd.map_hash);
    plan_hash->u32(cmd.raw_receipt_check);
    plan_hash->u32(cmd.geometry_hash);
    return 1;
}

}  // namespace

// The order and width of these fields are part of the hash. The wall renderer recomputes it before
// drawing, so changing a covered field later makes the command unusable.
uint32_t tk2_v1_gdat_wall_m11_command_geometry_hash(const Tk2WallCommand *c) {
    if (!c) return 0;
    Fnv f;
    f.u16(c->source_x);
    f.u16(c->source_y);
    f.u16(c->source_width);
    f.u16(c->source_height);
    f.u16(c->x);
    f.u16(c->y);
    f.u16(c->width_drawn);
    f.u16(c->height_drawn);
    f.u32(c->rect_number);
    f.u32(c->mirrored);
    f.u32(c->movement);
    // The cast avoids sign extension: -4 is hashed as 252.
    f.u32((uint8_t)c->movement_y_offset);
    f.u32(c->rect_table_hash);
    f.u32(c->rect_row_hash);
    f.u32(c->metadata_check);
    f.u32(c->raw_receipt_check);
    return f.h;
}

int tk2_v1_gdat_wall_m11_command_plan_build_for_scene(const Tk2GdatLoader *l, int set,
                                                      int movement, int flip, Tk2WallPlan *out) {
    if (!out || !l || set < 0 || set > 255 || tk2_v1_asset_loader_verify(l) != 1) return 0;
    // Built in a local and copied out only on success, so a failure here leaves the caller's plan
    // untouched.
    Tk2WallPlan p{};
    p.graphics_set = (uint8_t)set;
    p.flip = flip ? 1 : 0;
    Fnv plan_hash;
    const uint8_t head[2] = {p.graphics_set, p.flip};
    plan_hash.h = tk2_v1_plan_fnv(head, 2);
    for (int i = 0; i < TK2_WALL_PLAN_COMMANDS; ++i) {
        if (plan_cell(l, set, i, movement != 0, flip != 0, &p, &plan_hash) < 0) {
            free_commands(&p);
            return 0;
        }
    }
    if (p.command_count == 0) return 0;
    // Zero is kept to mean no plan, so a hash of 0 becomes 1.
    p.plan_hash = plan_hash.h > 1 ? plan_hash.h : 1u;
    p.valid = 1;
    *out = p;
    return 1;
}

int tk2_v1_gdat_wall_m11_command_plan_build(const Tk2GdatLoader *l, int set, Tk2WallPlan *plan) {
    return tk2_v1_gdat_wall_m11_command_plan_build_for_scene(l, set, 0, 0, plan);
}

int tk2_v1_gdat_wall_m11_command_plan_build_for_movement(const Tk2GdatLoader *l, int set,
                                                         int movement, Tk2WallPlan *plan) {
    return tk2_v1_gdat_wall_m11_command_plan_build_for_scene(l, set, movement, 0, plan);
}

int tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(const Tk2BootProfile *profile, int set,
                                                     int movement, int flip, Tk2WallPlan *plan) {
    if (!plan) return 0;
    // Clears without freeing, so a plan that still owns images must go through the free call
    // first.
    std::memset(plan, 0, sizeof(*plan));
    if (!profile || !profile->graphics_owner || set < 0 || set > 255) return 0;
    return tk2_v1_gdat_wall_m11_command_plan_build_for_scene(&profile->graphics_owner->loader, set,
                                                             movement, flip, plan);
}

int tk2_v1_boot_gdat_wall_m11_command_plan(const Tk2BootProfile *profile, int set,
                                           Tk2WallPlan *plan) {
    return tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(profile, set, 0, 0, plan);
}

void tk2_v1_gdat_wall_m11_command_plan_free(Tk2WallPlan *plan) {
    if (!plan) return;
    free_commands(plan);
    std::memset(plan, 0, sizeof(*plan));
}

int tk2_v1_boot_wall_gfx_ornate_animation_field(const Tk2BootProfile *profile, int index,
                                                uint32_t tick, uint32_t phase, int *out_field,
                                                uint32_t *out_check) {
    if (out_field) *out_field = 0;
    if (out_check) *out_check = 0;
    if (!profile || !profile->graphics_owner) return 0;
    uint16_t frame = 0;
    uint32_t check = 0;
    if (!tk2_v1_asset_query_ornate_animation_frame(&profile->graphics_owner->loader, 9, index, tick,
                                                   phase, &frame, &check) ||
        frame > 63)
        return 0;
    // Frames 0 to 63 give fields 1, 5, 9 up to 253, which is why larger frames are refused.
    const int field = 4 * frame + 1;
    if (out_field) *out_field = field;
    if (out_check) *out_check = tk2_v1_plan_mix(check, (uint32_t)field);
    return 1;
}

/*
 * Builds and lights the plan by which a graphics set's floor and ceiling are drawn. The builder
 * reads the set's control words, decodes both planes from the archive, places them in the view and
 * chains hashes over words, pixels, palettes and geometry. Lighting then rewrites the palette maps
 * on a copy and refreshes the draw-order hash, while the plan hash keeps its value from the build.
 * That plan hash ties the scene and map light receipts together, from which a darkness is derived.
 * A plan owns its decoded pixels until it is freed.
 */
#include "tk2/view/tk2_v1_scene_plan.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_interface_action_table.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

constexpr uint32_t k_words_seed = 0x32475756u;
// The position in this list is both the bit in the present mask and the index into the value
// array. Word 103 stands before 102, so slot 2 holds 103 and slot 3 holds 102; a reordering
// changes masks and checks alike.
constexpr int k_fields[12] = {100, 101, 103, 102, 104, 105, 106, 107, 108, 109, 112, 113};
constexpr int k_view_width = 224, k_view_height = 136;
constexpr uint16_t k_floor_rect = 701, k_ceiling_rect = 700;

// FNV-1a steps over little-endian fields.
struct Fnv {
    uint32_t h = k_tk2_fnv_basis;
    void u8(uint32_t v) {
        const uint8_t b = (uint8_t)v;
        h = tk2_v1_plan_fnv(&b, 1, h);
    }
    // The bytes are laid out explicitly, so the hash doesn't depend on the host's byte order:
    // u16(0x1234) feeds 0x34, then 0x12.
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
    void bytes(const uint8_t *p, size_t n) { h = tk2_v1_plan_fnv(p, n, h); }
};

uint32_t above_one(uint32_t h) { return h > 1 ? h : 1u; }

const Tk2GdatLoader *loader_of(const Tk2BootProfile *profile) {
    return profile && profile->graphics_owner ? &profile->graphics_owner->loader : nullptr;
}

// The words of a set in the fixed order; the present mask and count.
void read_words(const Tk2GdatLoader *l, int set, uint16_t values[12], uint32_t *mask,
                uint32_t *count, uint32_t *check) {
    uint32_t h = k_words_seed, m = 0, n = 0;
    for (int i = 0; i < 12; ++i) {
        int16_t v = 0;
        values[i] = 0;
        // A missing word reads as 0 and is not mixed in; the mask tells it apart from a word
        // stored as 0. With only 100 and 101 present, the mask is 3 and the count 2.
        if (!tk2_v1_asset_load_word_value(l, 8, set, k_fields[i], &v)) continue;
        values[i] = (uint16_t)v;
        h = tk2_v1_plan_mix(h, (uint32_t)k_fields[i]);
        h = tk2_v1_plan_mix(h, (uint16_t)v);
        m |= 1u << i;
        ++n;
    }
    h = tk2_v1_plan_mix(h, (uint32_t)set);
    h = tk2_v1_plan_mix(h, m);
    h = tk2_v1_plan_mix(h, n);
    *mask = m;
    *count = n;
    *check = h;
}

int field_slot(int word) {
    for (int i = 0; i < 12; ++i)
        if (k_fields[i] == word) return i;
    return -1;
}

void free_planes(Tk2ScenePlan *plan) {
    for (Tk2ScenePlaneCommand &c : plan->planes) {
        if (c.pixels) tk2_v1_asset_free_pixels(c.pixels);
        c.pixels = nullptr;
    }
}

// Fetches one plane in two forms: raw archive bytes, which stay in the loader's memory, and
// decoded pixels, which the command owns. A false return may leave pixels set, so the builder's
// fail path has to free them. The plan hash is touched only after every test has passed.
bool build_plane(const Tk2GdatLoader *l, int set, int plane, Tk2ScenePlaneCommand *c,
                 Fnv *plan_hash) {
    c->plane = (uint8_t)plane;
    uint64_t raw_size = 0;
    const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(l, 8, set, 1, plane, &raw_size);
    int w = 0, h = 0, format = 0;
    c->pixels = tk2_v1_asset_load_image_field(l, 8, set, plane, &w, &h, &format);
    if (!raw || raw_size == 0 || !c->pixels || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF)
        return false;
    c->image_format = (uint32_t)format;
    for (int i = 0; i < 16; ++i) c->palette_map[i] = (uint8_t)i;
    if ((format == 3 || format == 4) && !tk2_v1_asset_loader_uses_physical_16_color_palette(l)) {
        if (l->version == 4) {
            Tk2Palette p;
            if (!tk2_v1_asset_load_interface_palette(l, 8, set, plane, &p)) return false;
            std::memcpy(c->palette_map, p.colour_map, 16);
        } else {
            // The map is the last 16 bytes of the entry: with raw_size 100 it is bytes 84 to 99.
            // Sizes up to 25 are refused, which also keeps the subtraction from going below zero.
            if (raw_size <= 25) return false;
            std::memcpy(c->palette_map, raw + raw_size - 16, 16);
        }
    }
    c->map_hash = tk2_v1_plan_palette_map_hash(c->palette_map);
    c->version4_image = format == 4 && l->version == 4;
    int entry = -1;
    uint32_t receipt_check = 0;
    // Accepts the bytes only if they are an entry of this loader and its receipt agrees on address
    // and size; this also yields the entry number.
    if (!tk2_v1_plan_raw_material(l, raw, raw_size, &entry, &receipt_check)) return false;
    c->width = (uint16_t)w;
    c->height = (uint16_t)h;
    c->raw_entry = (uint16_t)entry;
    c->raw = raw;
    c->raw_size = raw_size;
    c->raw_receipt_check = receipt_check;
    c->raw_hash = tk2_v1_plan_fnv(raw, (size_t)raw_size);
    // Needs width, height and pixels set already, since the hash covers width times height bytes.
    c->pixel_hash = tk2_v1_gdat_scene_m11_command_pixel_hash(c);
    if (c->raw_hash == 0 || c->pixel_hash == 0) return false;
    plan_hash->u32(c->raw_hash);
    plan_hash->u32(c->pixel_hash);
    plan_hash->u32(c->map_hash);
    plan_hash->u32(c->raw_receipt_check);
    return true;
}

bool rect_row(const uint8_t *t, uint64_t size, int rect, bool big, Tk2RectRow *row) {
    return tk2_v1_decode_raw4_rect(t, size, rect, big, row) == 1;
}

// Turns a rectangle row into a plane position at x 0. Type 11 puts the plane at the top of the
// view, type 14 at the bottom: a plane 40 high gets y 0 or 136 - 40 = 96.
bool build_geometry(const Tk2GdatLoader *l, const Tk2ScenePlaneCommand &c, uint16_t rect,
                    Tk2ScenePlaneGeometry *g) {
    if (c.width > k_view_width || c.height > k_view_height) return false;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, &size);
    const bool big = l->big_endian != 0;
    Tk2RectRow row;
    if (!rect_row(t, size, rect, big, &row)) return false;
    if ((row.type != 14 && row.type != 11) || row.x != 0 || row.y != 0) return false;
    if (!big) {
        // Little-endian archives keep the planes inside the dungeon view's
        // own area; the big-endian ones were never checked.
        Tk2RectRow offset, area;
        // Walks two parents up: the row's parent has to be a zero offset of type 1, and that one's
        // parent a root area of type 9 measuring 224 by 136.
        if (!rect_row(t, size, row.parent, big, &offset) || offset.type != 1 || offset.x != 0 ||
            offset.y != 0)
            return false;
        if (!rect_row(t, size, offset.parent, big, &area) || area.type != 9 || area.parent != 0 ||
            area.x != k_view_width || area.y != k_view_height)
            return false;
    }
    *g = {rect, 0, (int16_t)(row.type == 11 ? 0 : k_view_height - c.height), c.width, c.height};
    return true;
}

}  // namespace

// Once a loader is found, the record is filled even when the answer is 0, so mask and check can
// still be read. The answer is 1 only with words 100 and 101, the two lowest mask bits. Words 112
// and 113 are not copied out, though they count in mask, count and check.
int tk2_v1_boot_runtime_graphicsset_word_values_receipt(const Tk2BootProfile *profile,
                                                        int graphics_set,
                                                        Tk2SceneControlWords *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    const Tk2GdatLoader *l = loader_of(profile);
    if (!l || graphics_set < 0) return 0;
    uint16_t v[12];
    read_words(l, graphics_set, v, &out->present_mask, &out->present_count, &out->check);
    out->word100 = v[0];
    out->word101 = v[1];
    out->word103 = v[2];
    out->word102 = v[3];
    out->word104 = v[4];
    out->word105 = v[5];
    out->word106 = v[6];
    out->word107 = v[7];
    out->word108 = v[8];
    out->word109 = v[9];
    return (out->present_mask & 3u) == 3u;
}

int tk2_v1_boot_graphicsset_scene_control(const Tk2BootProfile *profile, int graphics_set,
                                          Tk2SceneControlWords *out) {
    return tk2_v1_boot_runtime_graphicsset_word_values_receipt(profile, graphics_set, out);
}

uint32_t tk2_v1_gdat_scene_m11_command_pixel_hash(const Tk2ScenePlaneCommand *c) {
    if (!c || !c->pixels || c->width == 0 || c->height == 0) return 0;
    return tk2_v1_plan_fnv(c->pixels, (size_t)c->width * c->height);
}

// Zero when the placement doesn't fit the command: width and height must agree, and x and y must
// not be negative, because they are hashed as unsigned 16-bit values.
uint32_t tk2_v1_gdat_scene_m11_command_geometry_hash(const Tk2ScenePlaneCommand *c,
                                                     const Tk2ScenePlaneGeometry *g) {
    if (!c || !g || !c->pixels || g->width != c->width || g->height != c->height || g->x < 0 ||
        g->y < 0)
        return 0;
    Fnv f;
    f.u16(c->plane);
    f.u16(c->width);
    f.u16(c->height);
    f.u16(g->rect_number);
    f.u16((uint16_t)g->x);
    f.u16((uint16_t)g->y);
    f.u16(g->width);
    f.u16(g->height);
    return f.h;
}

// Ceiling first, then floor, is the one order accepted: plane 1 with rectangle 700 before plane 0
// with 701. The light fields are hashed too, so relighting a plan puts the stored hash out of date
// until it is refreshed. Each plane needs its raw, pixel, map and geometry hashes beforehand, else
// the result is 0.
uint32_t tk2_v1_gdat_scene_draw_order_hash(const Tk2ScenePlan *p) {
    if (!p || p->draw_order[0] != 1 || p->draw_order[1] != 0 || p->planes[0].plane != 0 ||
        p->planes[1].plane != 1 || p->geometry[0].rect_number != k_floor_rect ||
        p->geometry[1].rect_number != k_ceiling_rect)
        return 0;
    Fnv f;
    for (uint8_t plane : p->draw_order) {
        const Tk2ScenePlaneCommand &c = p->planes[plane];
        if (!c.raw_hash || !c.pixel_hash || !c.map_hash || !c.geometry_hash) return 0;
        f.u8(plane);
        f.u8(c.plane);
        f.u16(p->geometry[plane].rect_number);
        f.u32(c.raw_hash);
        f.u32(c.pixel_hash);
        f.u32(c.map_hash);
        f.u8(c.darkness);
        f.u8(c.translation_sub);
        f.u32(c.translation_hash);
        f.u32(c.light_key);
        f.u32(c.light_hash);
        f.u8(c.version4_image);
        f.u32(c.geometry_hash);
    }
    return f.h;
}

int tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(const Tk2ScenePlan *p) {
    return p && p->draw_order_hash != 0 && p->draw_order_hash == tk2_v1_gdat_scene_draw_order_hash(p);
}

int tk2_v1_gdat_scene_m11_command_plan_refresh_draw_order(Tk2ScenePlan *p) {
    if (!p || !p->valid || !p->plan_hash) return 0;
    const uint32_t h = tk2_v1_gdat_scene_draw_order_hash(p);
    if (!h) return 0;
    p->draw_order_hash = h;
    return 1;
}

int tk2_v1_gdat_scene_query_blit_rect_receipt(const Tk2GdatLoader *l,
                                              Tk2SceneBlitRectReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    if (!l) return 0;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, &size);
    if (!t || size == 0) return 0;
    const bool big = l->big_endian != 0;
    const uint8_t *floor = tk2_v1_find_raw4_row(t, size, k_floor_rect, big);
    const uint8_t *ceiling = tk2_v1_find_raw4_row(t, size, k_ceiling_rect, big);
    if (!floor || !ceiling) return 0;
    Tk2SceneBlitRectReceipt r{};
    r.floor_rect = k_floor_rect;
    r.ceiling_rect = k_ceiling_rect;
    r.table_hash = tk2_v1_plan_fnv(t, (size_t)size);
    r.floor_row_hash = tk2_v1_plan_fnv(floor, 8);
    r.ceiling_row_hash = tk2_v1_plan_fnv(ceiling, 8);
    if (!r.table_hash || !r.floor_row_hash || !r.ceiling_row_hash) return 0;
    r.valid = 1;
    *out = r;
    return 1;
}

uint32_t tk2_v1_gdat_scene_query_blit_rect_hash(const Tk2SceneBlitRectReceipt *r) {
    if (!r || !r->valid) return 0;
    Fnv f;
    f.u16(r->floor_rect);
    f.u16(r->ceiling_rect);
    f.u32(r->table_hash);
    f.u32(r->floor_row_hash);
    f.u32(r->ceiling_row_hash);
    return f.h;
}

void tk2_v1_gdat_scene_m11_command_plan_free(Tk2ScenePlan *plan) {
    if (!plan) return;
    free_planes(plan);
    std::memset(plan, 0, sizeof(*plan));
}

// Works in a local plan and copies it out at the very end, so a failed build leaves the caller's
// record zeroed. That record is cleared without freeing, so a plan that still owns pixels must go
// through the plan's free function before it is reused here.
int tk2_v1_gdat_scene_m11_command_plan_build(const Tk2GdatLoader *l, int set,
                                             Tk2ScenePlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    if (!l || set < 0 || set > 255 || tk2_v1_asset_loader_verify(l) != 1) return 0;
    Tk2ScenePlan p{};
    p.graphics_set = (uint8_t)set;
    uint16_t v[12];
    uint32_t mask, count, check;
    read_words(l, set, v, &mask, &count, &check);
    // Both lookups need a word listed in k_fields; field_slot gives -1 for others, which is
    // neither a valid shift nor a valid index.
    auto present = [&](int word) { return (mask >> field_slot(word)) & 1u; };
    auto value = [&](int word) { return v[field_slot(word)]; };
    if (!present(100) || !present(101)) return 0;
    // An absent word reads as 0, so word 109 ends up between 0 and 8, the range the scene light
    // receipt requires as well.
    if (present(109) && value(109) >= 9) return 0;
    p.word100 = value(100);
    p.word101 = value(101);
    p.word102 = value(102);
    p.word104 = value(104);
    p.word109 = value(109);
    p.word112 = value(112);
    p.word113 = value(113);
    p.word112_present = (uint8_t)present(112);
    p.word113_present = (uint8_t)present(113);

    // Every refusal from here on goes through this, because the pixels of one or both planes may
    // already be loaded.
    auto fail = [&]() {
        free_planes(&p);
        return 0;
    };
    if (!tk2_v1_gdat_scene_query_blit_rect_receipt(l, &p.blit_rect_receipt)) return fail();
    p.blit_rect_receipt_hash = tk2_v1_gdat_scene_query_blit_rect_hash(&p.blit_rect_receipt);
    if (!p.blit_rect_receipt_hash) return fail();
    // One running hash takes in planes, geometry, table, draw order and words in turn, so the
    // order of these steps is part of the plan hash.
    Fnv plan_hash;
    for (int plane = 0; plane < 2; ++plane)
        if (!build_plane(l, set, plane, &p.planes[plane], &plan_hash)) return fail();
    const uint16_t rects[2] = {k_floor_rect, k_ceiling_rect};
    for (int plane = 0; plane < 2; ++plane) {
        Tk2ScenePlaneGeometry &g = p.geometry[plane];
        if (!build_geometry(l, p.planes[plane], rects[plane], &g)) return fail();
        p.planes[plane].geometry_hash = tk2_v1_gdat_scene_m11_command_geometry_hash(&p.planes[plane], &g);
        if (!p.planes[plane].geometry_hash) return fail();
        plan_hash.u16(g.rect_number);
        plan_hash.u16((uint16_t)g.x);
        plan_hash.u16((uint16_t)g.y);
        plan_hash.u16(g.width);
        plan_hash.u16(g.height);
        plan_hash.u32(p.planes[plane].geometry_hash);
    }
    p.draw_order[0] = 1;
    p.draw_order[1] = 0;
    p.draw_order_hash = tk2_v1_gdat_scene_draw_order_hash(&p);
    if (!p.draw_order_hash) return fail();
    plan_hash.u32(p.blit_rect_receipt.table_hash);
    plan_hash.u32(p.blit_rect_receipt.floor_row_hash);
    plan_hash.u32(p.blit_rect_receipt.ceiling_row_hash);
    plan_hash.u32(p.blit_rect_receipt_hash);
    plan_hash.u32(p.draw_order_hash);
    for (uint16_t w : {p.word100, p.word101, p.word102, p.word104, p.word109, p.word112, p.word113}) {
        plan_hash.h = gk_fnv1a32_word(plan_hash.h, w);
    }
    plan_hash.u8(p.word112_present);
    plan_hash.u8(p.word113_present);
    if (!plan_hash.h) return fail();
    p.plan_hash = plan_hash.h;
    // The copy below passes the pixel buffers to the caller, so the local planes must not be freed
    // after it.
    p.valid = 1;
    *out = p;
    return 1;
}

int tk2_v1_boot_gdat_scene_m11_command_plan(const Tk2BootProfile *profile, int set,
                                            Tk2ScenePlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof(*plan));
    if (set < 0 || set > 255) return 0;
    return tk2_v1_gdat_scene_m11_command_plan_build(loader_of(profile), set, plan);
}

int tk2_v1_gdat_scene_m11_plane_palette_darkness(int plane, int darkness, int *out) {
    const bool ok = plane >= 0 && plane <= 1 && darkness >= 0 && darkness <= 64;
    if (out) *out = ok ? darkness : 0;
    return ok;
}

// Movement selects a second pair of fields nine higher: the floor reads 0 or 9, the ceiling 1 or
// 10.
int tk2_v1_gdat_scene_m11_plane_translation_field(int plane, int movement, int *out) {
    const bool ok = plane >= 0 && plane <= 1;
    if (out) *out = ok ? plane + (movement ? 9 : 0) : 0;
    return ok;
}

// Replaces each map entry by the table byte it points at: with map[2] at 5 and table[5] at 9,
// map[2] becomes 9. Entries are bytes, so 256 table bytes cover every possible value. The checks
// come before the loop, so a refusal leaves the map unchanged.
int tk2_v1_gdat_scene_m11_translate_palette(uint8_t *map, int count, const uint8_t *table,
                                            uint64_t table_size, uint32_t *out_hash) {
    if (out_hash) *out_hash = 0;
    if (!map || count < 1 || count > 256 || !table || table_size < 256) return 0;
    const uint32_t h = tk2_v1_plan_fnv(table, 256);
    if (!h) return 0;
    for (int i = 0; i < count; ++i) map[i] = table[map[i]];
    if (out_hash) *out_hash = h;
    return 1;
}

// Works on a copy that shares the plan's pixel buffers, so a refusal at any stage leaves the plan
// as it was and there is nothing to free. Maps are rewritten from their present contents, which
// means that lighting a plan again builds on the earlier result.
int tk2_v1_boot_gdat_scene_m11_apply_light_palette(const Tk2BootProfile *profile, int movement,
                                                   int darkness, uint32_t light_key,
                                                   Tk2ScenePlan *plan) {
    const Tk2GdatLoader *l = loader_of(profile);
    if (!plan || !plan->valid || !plan->plan_hash || !l || darkness < 0 || darkness > 64 ||
        light_key == 0)
        return 0;
    Tk2ScenePlan copy = *plan;
    const uint32_t seed = tk2_v1_plan_mix(k_tk2_fnv_basis, light_key);
    Tk2InterfaceActionTable table;
    if (tk2_v1_boot_interface_action_table(profile, &table)) {
        for (int plane = 0; plane < 2; ++plane) {
            Tk2ScenePlaneCommand &c = copy.planes[plane];
            // Planes in other formats keep their map and get zeroed light fields, which also
            // removes what an earlier lighting recorded.
            if (c.image_format != 3 && c.image_format != 4) {
                c.darkness = 0;
                c.translation_sub = 0;
                c.translation_hash = 0;
                c.light_key = 0;
                c.light_hash = 0;
                continue;
            }
            int sub = 0, applied = 0;
            tk2_v1_gdat_scene_m11_plane_translation_field(plane, movement, &sub);
            uint64_t size = 0;
            const uint8_t *t =
                tk2_v1_query_gdat_entry_data_ptr(l, 8, copy.graphics_set, 7, sub, &size);
            uint32_t translation = 0;
            // The translation table is optional: a missing or short one leaves its hash at 0, and
            // only the darkness remap runs.
            if (t && size >= 256 &&
                !tk2_v1_gdat_scene_m11_translate_palette(c.palette_map, 16, t, size, &translation))
                return 0;
            if (!tk2_v1_interface_action_table_remap_palette(&table, c.palette_map, 16, darkness,
                                                             copy.word100, -1))
                return 0;
            tk2_v1_gdat_scene_m11_plane_palette_darkness(plane, darkness, &applied);
            // Hashed after both rewrites, so it describes the final map; the light hash takes this
            // value in and has to follow it.
            c.map_hash = above_one(tk2_v1_plan_fnv(c.palette_map, 16));
            uint32_t h = seed;
            for (uint32_t value : {(uint32_t)plane, (uint32_t)sub, translation, (uint32_t)darkness,
                                   (uint32_t)applied, c.map_hash})
                h = tk2_v1_plan_mix(h, value);
            c.darkness = (uint8_t)applied;
            c.translation_sub = (uint8_t)sub;
            c.translation_hash = translation;
            c.light_key = light_key;
            c.light_hash = above_one(h);
        }
    } else {
        // The Amiga and FM Towns editions have no action table: their planes
        // keep their colours and are only marked as lit.
        const int edition = profile->edition;
        if (edition != 6 && edition != 3) return 0;
        for (int plane = 0; plane < 2; ++plane) {
            Tk2ScenePlaneCommand &c = copy.planes[plane];
            // Each edition fits one image kind: edition 6 needs format 3 without the version 4
            // flag, edition 3 needs format 4 with it. One plane that differs refuses the whole
            // call.
            const bool matches = edition == 6 ? c.image_format == 3 && !c.version4_image
                                              : c.image_format == 4 && c.version4_image;
            if (!matches || !c.map_hash) return 0;
            uint32_t h = seed;
            for (uint32_t value : {(uint32_t)plane, (uint32_t)c.version4_image, c.map_hash})
                h = tk2_v1_plan_mix(h, value);
            c.darkness = 0;
            c.translation_sub = 0;
            c.translation_hash = 0;
            c.light_key = light_key;
            c.light_hash = above_one(h);
        }
    }
    if (!tk2_v1_gdat_scene_m11_command_plan_refresh_draw_order(&copy)) return 0;
    *plan = copy;
    return 1;
}

// Lighting alters neither the plan hash nor the words copied here, so a plan gives the same
// receipt before and after it is lit.
int tk2_v1_gdat_scene_light_m11_receipt(const Tk2ScenePlan *p, Tk2SceneLightReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    if (!p || !p->valid || !p->plan_hash || !p->planes[0].raw_hash || !p->planes[1].raw_hash ||
        p->word109 > 8)
        return 0;
    Fnv f;
    f.u8(p->graphics_set);
    f.u32(p->plan_hash);
    f.u16(p->word102);
    f.u16(p->word104);
    f.u16(p->word109);
    if (!f.h) return 0;
    out->valid = 1;
    out->graphics_set = p->graphics_set;
    out->word102 = p->word102;
    out->word104 = p->word104;
    out->word109 = p->word109;
    out->plan_hash = p->plan_hash;
    out->check = f.h;
    return 1;
}

int tk2_v1_c_light_m11_receipt_build_bound(const Tk2SceneLightReceipt *scene,
                                           const Tk2MapLightInput *in, uint32_t map_value,
                                           Tk2MapLightReceipt *out) {
    if (!out) return 0;
    *out = Tk2MapLightReceipt{};
    if (!scene || !in || !scene->valid || !scene->plan_hash || !in->present || !in->value ||
        in->mode > 1 || in->level > 5 || in->reduction > 12)
        return 0;
    // Mode 0 starts from level 1, mode 1 from the input's level, and the reduction stops at 0.
    // Mode 1 with level 4 and reduction 3 gives 1; mode 0 with reduction 2 gives 0 rather than -1.
    const int level = std::max(0, (in->mode == 1 ? in->level : 1) - (int)in->reduction);
    Fnv f;
    f.u8(scene->graphics_set);
    f.u8((uint32_t)level);
    f.u8(in->mode);
    f.u32(scene->plan_hash);
    f.u32(map_value);
    f.u32(in->value);
    if (!f.h) return 0;
    out->valid = 1;
    out->graphics_set = scene->graphics_set;
    out->level = (uint8_t)level;
    out->mode = in->mode;
    out->scene_plan_hash = scene->plan_hash;
    out->map_value = map_value;
    out->input_value = in->value;
    out->check_value = f.h;
    return 1;
}

// Clears the record itself because a refused descriptor never reaches the bound builder. A
// non-zero map value is required here, while the plain build below passes 0, so the stored value
// tells the two kinds of receipt apart.
int tk2_v1_c_light_m11_receipt_build_for_map(const Tk2SceneLightReceipt *scene,
                                             const Tk2MapLightDescriptor *d,
                                             const Tk2MapLightInput *in, Tk2MapLightReceipt *out) {
    if (out) *out = Tk2MapLightReceipt{};
    if (!d || !in || !d->valid || !d->map_value || d->mode > 1 || d->mode != in->mode) return 0;
    return tk2_v1_c_light_m11_receipt_build_bound(scene, in, d->map_value, out);
}

int tk2_v1_c_light_m11_receipt_build(const Tk2SceneLightReceipt *scene,
                                     const Tk2MapLightInput *in, Tk2MapLightReceipt *out) {
    return tk2_v1_c_light_m11_receipt_build_bound(scene, in, 0, out);
}

// Both receipts must name the same set and plan hash, so light worked out for one plan isn't
// applied to another. Levels 0 to 5 give 0 to 50, level 3 for example 30, which stays inside the 0
// to 64 that palette lighting accepts.
int tk2_v1_c_light_m11_palette_darkness(const Tk2SceneLightReceipt *scene,
                                        const Tk2MapLightReceipt *map, int *out_darkness) {
    if (out_darkness) *out_darkness = 0;
    if (!scene || !map || !scene->valid || !map->valid || !map->check_value || !map->input_value ||
        map->level > 5 || map->graphics_set != scene->graphics_set ||
        map->scene_plan_hash != scene->plan_hash)
        return 0;
    if (out_darkness) *out_darkness = 10 * map->level;
    return 1;
}

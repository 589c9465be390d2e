/*
 * Reads items from a 563-item graphics file, decodes three of them into layout records, and
 * answers from those records which picture goes where on a 320 by 200 screen. Each reader fetches
 * its item through read_item and hands it to a decoder, which insists on the exact length and sets
 * valid last. The functions that take a layout refuse one without that mark, so decoding has to
 * come first. Plan builders turn a layout into picture numbers and rectangles, and the two
 * painters work on a private copy of the frame, so a refusal leaves the caller's pixels alone.
 * Only the decoded item 562 is kept here between calls.
 */
#include "rqz/view/rqz_v1_rqzwin_layouts.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "deps/deps_md5.h"
#include "shared/core/gk_bytes.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"

namespace {

constexpr int32_t kScreenW = 320, kScreenH = 200;
// One byte per pixel, 64,000 in all. The painters accept a longer buffer but read and write only
// this much of it.
constexpr size_t kFrameBytes = (size_t)kScreenW * kScreenH;

// Running 32-bit FNV-1a hash, started at the standard offset basis. The result depends on the
// order of the bytes fed in, so two hashes compare only when their callers feed the same fields in
// the same order.
struct Fnv {
    uint32_t h = 2166136261u;
    void byte(uint8_t b) { h = gk_fnv1a32_byte(h, b); }
    void bytes(const uint8_t *p, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(p[i]);
    }
    // Low byte first whatever the host's byte order, so a plan hashes the same on every machine.
    void le16(uint16_t v) {
        byte((uint8_t)v);
        byte((uint8_t)(v >> 8));
    }
};

// The item stores words high byte first. The cast keeps the sign, so 0xFFFF comes out as -1.
// Nothing is bounds checked here: the decoders check the item's length before they call.
void words(const uint8_t *item, size_t at, int16_t *out, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = (int16_t)gk_be16(item + at + 2 * i);
}
RqzV1RqzwinRect rect_at(const uint8_t *item, size_t at) {
    return {(int16_t)gk_be16(item + at), (int16_t)gk_be16(item + at + 2), (int16_t)gk_be16(item + at + 4),
            (int16_t)gk_be16(item + at + 6)};
}
// A frame is eight single bytes, so its coordinates cannot be negative and tests on it need no
// lower bound.
RqzV1RqzwinFrame frame_at(const uint8_t *p) { return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}; }

// One item of the graphics file, read whole: the file must hold exactly
// 563 items and the item its expected unpacked size. With `md5` the
// file's size and digest come back too. The file is read here and handed
// to the loader as bytes: the loader's open keeps the last file by path
// alone, and a file replaced at the same path must be seen.
std::unique_ptr<uint8_t[]> read_item(const char *path, int32_t item, size_t size, size_t *file_size = nullptr,
                                     uint8_t *md5 = nullptr) {
    // A size of zero is refused as well as a bad path or item number, so a non-null result always
    // holds at least one byte.
    if (!path || !*path || item < 0 || item >= RQZ_RQZWIN_GRAPHICS_ITEMS || size == 0) return nullptr;
    uint8_t *file = nullptr;
    size_t file_bytes = 0;
    // A path containing "::" goes to the virtual path reader, and the rest go to the plain file
    // reader.
    const int read = std::strstr(path, "::") ? asset_read_virtual_path_alloc(path, &file, &file_bytes)
                                             : asset_read_path_alloc(path, &file, &file_bytes);
    // The readers hand back a malloc-style buffer, so it is released with free and not delete. It
    // is owned from here on so that each early return below releases it. The loader is given the
    // same bytes and is closed before this goes out of scope.
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(file, &std::free);
    if (read != 1 || !file || file_bytes < 2) return nullptr;
    // The digest covers the whole file as stored, not the unpacked item, so a change to any other
    // item also counts as a different file.
    if (md5 && deps_md5_buffer(file, file_bytes, md5) != 1) return nullptr;
    auto loader = std::make_unique<RqzV1AtariStGraphicsLoader>();
    rqz_atari_st_graphics_loader_init(loader.get());
    std::unique_ptr<uint8_t[]> out;
    // The expected size is compared before anything is allocated or unpacked, so the buffer below
    // is exactly as long as the item.
    if (rqz_atari_st_graphics_loader_open_bytes(loader.get(), file, file_bytes) == 1 &&
        loader->item_count == RQZ_RQZWIN_GRAPHICS_ITEMS && loader->expanded_sizes[item] == size) {
        out.reset(new (std::nothrow) uint8_t[size]);
        // A short or failed read drops the buffer, so the caller sees null and never a partly
        // filled item.
        if (out && rqz_atari_st_graphics_loader_read_item(loader.get(), item, out.get(), size) != (int)size)
            out.reset();
        if (file_size) *file_size = file_bytes;
    }
    rqz_atari_st_graphics_loader_close(loader.get());
    return out;
}

// The item-562 reader's cache. Kept by path and by the file's size and
// MD5, so another file put at the same path is read again.
struct HudCache {
    char path[1024];
    size_t size;
    uint8_t md5[16];
    int32_t ok;
    RqzV1RqzwinHudLayout layout;
};
// Zero-filled at start, so ok is 0 and the first call cannot match.
HudCache g_hud_cache;

bool frame_ok(const RqzV1RqzwinFrame &f) { return rqz_v1_rqzwin_viewport_projection_rectangle_is_valid(&f) == 1; }

// Per view position 0-13: the wall picture's slot in the wall set and the
// wall frame's rectangle index. Position 12 (the party's own square) has
// no wall.
constexpr uint8_t kWallSourceSlot[14] = {5, 4, 4, 4, 5, 3, 3, 3, 2, 2, 2, 1, 0, 0};
// A permutation of 0-13: each position has its own rectangle, while several positions share one
// source picture in the table above.
constexpr uint8_t kWallRectIndex[14] = {13, 1, 0, 2, 12, 4, 3, 5, 7, 6, 8, 10, 9, 11};

struct DoorFramePiece {
    uint8_t kind, flipped, frame;
};
// The door frame pieces of one view square. Only the first count entries of pieces are meaningful;
// the rest are zero.
struct DoorFrameSquare {
    uint8_t count;
    DoorFramePiece pieces[3];
};
// Indexed by view square 0-8. The last number of each piece is an index into the layout's fifteen
// door_frames. A kind listed twice in one square, as 3 is in square 4, is the same kind placed at
// two frames, once plain and once flipped.
constexpr DoorFrameSquare kDoorFramePieces[9] = {
    {1, {{6, 0, 0}}},
    {3, {{6, 0, 1}, {2, 0, 8}, {0, 0, 7}}},
    {1, {{6, 0, 2}}},
    {1, {{7, 0, 3}}},
    {3, {{7, 0, 4}, {3, 0, 10}, {3, 1, 9}}},
    {1, {{7, 0, 5}}},
    {1, {{5, 1, 13}}},
    {2, {{4, 0, 12}, {4, 1, 11}}},
    {1, {{5, 0, 14}}},
};

// One bar's columns in a four-plane screen row: offset is the byte offset of a 16-pixel group,
// first masks that group's pixels and second those of the group to its right. The high bit is the
// leftmost pixel.
struct BarMask {
    uint8_t offset;
    uint16_t first, second;
};
// Indexed by champion, then by bar. Each bar is four pixels wide. The first has offset 16, which
// is x 32; mask 0x0003 adds pixels 14 and 15 and 0xC000 the next two, giving x 46-49. Bars of one
// champion start 7 pixels apart, and champions 69 apart.
constexpr BarMask kBars[4][3] = {
    {{16, 0x0003, 0xC000}, {24, 0x0780, 0}, {24, 0x000F, 0}},
    {{56, 0x1E00, 0}, {56, 0x003C, 0}, {64, 0x7800, 0}},
    {{88, 0x00F0, 0}, {88, 0x0001, 0xE000}, {96, 0x03C0, 0}},
    {{120, 0x0007, 0x8000}, {128, 0x0F00, 0}, {128, 0x001E, 0}},
};
constexpr uint8_t kBarColours[4] = {7, 11, 8, 14};

}  // namespace

// -- readers

int rqz_v1_rqzwin_layout_0232_read_graphics_dat(const char *path, RqzV1RqzwinHudLayout *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!path || !*path || !out) return 0;
    size_t size = 0;
    uint8_t md5[16] = {};
    std::unique_ptr<uint8_t[]> item = read_item(path, RQZ_RQZWIN_ITEM_HUD, RQZ_RQZWIN_HUD_BYTES, &size, md5);
    if (!item) {
        // A file that can no longer be read also drops the kept layout.
        rqz_v1_rqzwin_layout_0232_cache_reset();
        return 0;
    }
    HudCache &c = g_hud_cache;
    if (c.ok && std::strcmp(c.path, path) == 0 && c.size == size && std::memcmp(c.md5, md5, 16) == 0) {
        *out = c.layout;
        return 1;
    }
    // Reset before decoding, so a decode that fails leaves an empty cache and not the previous
    // file's layout.
    rqz_v1_rqzwin_layout_0232_cache_reset();
    if (rqz_v1_rqzwin_layout_0232_decode(item.get(), RQZ_RQZWIN_HUD_BYTES, out) != 1) return 0;
    // A path too long to keep is read every time.
    if (std::strlen(path) < sizeof c.path) {
        std::strcpy(c.path, path);
        c.size = size;
        std::memcpy(c.md5, md5, 16);
        c.layout = *out;
        c.ok = 1;
    }
    return 1;
}

// On failure out keeps its old contents, unlike the layout readers below, which zero theirs first.
// The size must equal the item's unpacked size exactly; a larger buffer does not do.
int rqz_v1_rqzwin_read_graphics_item(const char *path, int32_t item, uint8_t *out, size_t size) {
    if (!out) return 0;
    std::unique_ptr<uint8_t[]> bytes = read_item(path, item, size);
    if (!bytes) return 0;
    std::memcpy(out, bytes.get(), size);
    return 1;
}

void rqz_v1_rqzwin_layout_0232_cache_reset() { std::memset(&g_hud_cache, 0, sizeof g_hud_cache); }

int rqz_v1_rqzwin_objdesc_022f_read_graphics_dat(const char *path, RqzV1RqzwinObjectInfo *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out) return 0;
    std::unique_ptr<uint8_t[]> item = read_item(path, RQZ_RQZWIN_ITEM_OBJECTS, RQZ_RQZWIN_OBJECTS_BYTES);
    return item ? rqz_v1_rqzwin_objdesc_022f_decode(item.get(), RQZ_RQZWIN_OBJECTS_BYTES, out) : 0;
}

int rqz_v1_rqzwin_viewport_layout_022e_read_graphics_dat(const char *path, RqzV1RqzwinViewportLayout *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out) return 0;
    std::unique_ptr<uint8_t[]> item = read_item(path, RQZ_RQZWIN_ITEM_VIEWPORT, RQZ_RQZWIN_VIEWPORT_BYTES);
    return item ? rqz_v1_rqzwin_viewport_layout_022e_decode(item.get(), RQZ_RQZWIN_VIEWPORT_BYTES, out) : 0;
}

// -- decoders

int rqz_v1_rqzwin_layout_0232_decode(const uint8_t *b, size_t length, RqzV1RqzwinHudLayout *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!b || length != RQZ_RQZWIN_HUD_BYTES) return 0;
    for (int i = 0; i < 4; ++i) out->hud_slices[i] = rect_at(b, 376 + 8 * (size_t)i);
    out->inventory_controls[0] = rect_at(b, 424);
    out->inventory_controls[1] = rect_at(b, 432);
    out->rect_e = rect_at(b, 864);
    out->rect_f = rect_at(b, 904);
    out->rect_g = rect_at(b, 880);
    out->rect_h = rect_at(b, 872);
    out->hud_rect_4 = rect_at(b, 1802);
    out->hud_rect_5 = rect_at(b, 1818);
    // 138 words are 46 slots of three words each. The inventory functions use entries 8-37 for
    // their slots 0-29.
    words(b, 914, &out->slots[0][0], 138);
    words(b, 1218, out->first_icons, 7);
    words(b, 1534, out->block_b, 70);
    words(b, 1280, &out->light_palettes[0][0], 96);
    words(b, 748, out->light_thresholds, 6);
    words(b, 760, out->light_amounts, 16);
    out->valid = 1;
    return 1;
}

// Unpacks 180 records of six bytes from offset 1958: a word, two single bytes and another word.
// Record 2 therefore starts at 1970.
int rqz_v1_rqzwin_objdesc_022f_decode(const uint8_t *b, size_t length, RqzV1RqzwinObjectInfo *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!b || length != RQZ_RQZWIN_OBJECTS_BYTES) return 0;
    for (size_t n = 0; n < 180; ++n) {
        const uint8_t *p = b + 1958 + 6 * n;
        out->objects[n] = {gk_be16(p), p[2], p[3], gk_be16(p + 4)};
    }
    out->valid = 1;
    return 1;
}

// Tests the frames after copying them and accepts the layout only when all the tested ones pass,
// so later code can use them without a partial result.
int rqz_v1_rqzwin_viewport_layout_022e_decode(const uint8_t *b, size_t length, RqzV1RqzwinViewportLayout *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!b || length != RQZ_RQZWIN_VIEWPORT_BYTES) return 0;
    // Chooses between two neighbouring tables of four six-byte records: 1 takes the one at 2128
    // and 0 the one at 2152. Other values reject the item.
    const uint8_t selector = b[3122];
    if (selector > 1) return 0;
    // Nine view squares of ten frames each; rqz_v1_rqzwin_viewport_door_panel_projections relies
    // on this grouping.
    for (size_t i = 0; i < 90; ++i) out->door_panels[i] = frame_at(b + 3332 + 8 * i);
    for (size_t i = 0; i < 15; ++i) out->door_frames[i] = frame_at(b + 4052 + 8 * i);
    for (size_t i = 0; i < 14; ++i) out->wall_frames[i] = frame_at(b + 4172 + 8 * i);
    for (size_t i = 0; i < 51; ++i) out->further_frames[i] = frame_at(b + 4292 + 8 * i);
    // These twelve are copied but left out of the tests below, so code that uses them has to test
    // them itself.
    for (size_t i = 0; i < 12; ++i) out->unchecked_frames[i] = frame_at(b + 3236 + 8 * i);
    const uint8_t *switches = b + (selector ? 2128 : 2152);
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t *p = switches + 6 * i;
        // Switch records are two bytes shorter than the other frames, so the last two fields are
        // filled with zero.
        out->door_switches[i] = {p[0], p[1], p[2], p[3], p[4], p[5], 0, 0};
    }
    std::memcpy(out->floor_decorations, b + 2248, sizeof out->floor_decorations);
    std::memcpy(out->floor_ornament_sets, b + 3136, sizeof out->floor_ornament_sets);
    std::memcpy(out->position_graphic_offsets, b + 3212, sizeof out->position_graphic_offsets);
    bool ok = true;
    for (const RqzV1RqzwinFrame &f : out->door_panels) ok = ok && frame_ok(f);
    for (const RqzV1RqzwinFrame &f : out->door_frames) ok = ok && frame_ok(f);
    for (const RqzV1RqzwinFrame &f : out->wall_frames) ok = ok && frame_ok(f);
    for (const RqzV1RqzwinFrame &f : out->further_frames) ok = ok && frame_ok(f);
    for (const RqzV1RqzwinFrame &f : out->door_switches) ok = ok && frame_ok(f);
    if (!ok) {
        // One bad frame clears everything, so no caller can pick up the frames that happened to
        // pass.
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->valid = 1;
    return 1;
}

// -- item 562

int rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(const RqzV1RqzwinRect *r) {
    return r && r->x1 >= 0 && r->x1 <= r->x2 && r->x2 < kScreenW && r->y1 >= 0 && r->y1 <= r->y2 &&
                   r->y2 < kScreenH
               ? 1
               : 0;
}

// Picks palette 0-5 from the four strongest of eight powers. Each weaker one counts half as much
// as the one before. If powers 5 and 3 have amounts 40 and 20, the total is 40 + (20 >> 1) = 50,
// plus extra_light.
int rqz_v1_rqzwin_layout_0232_select_light_palette(const RqzV1RqzwinHudLayout *layout, int32_t map_light_flag,
                                                   int32_t extra_light, const uint8_t powers[8], uint8_t *out_palette) {
    if (out_palette) *out_palette = 0;
    if (!layout || !layout->valid || !out_palette || !powers || map_light_flag < 0) return 0;
    // A map flag of zero skips the sum: the answer is palette 0 and the call still succeeds.
    if (map_light_flag == 0) return 1;
    uint8_t p[8];
    // Sorted in a copy because the caller's powers are const.
    std::memcpy(p, powers, 8);
    // The four strongest, strongest first.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 8; ++j)
            if (p[j] > p[i]) {
                const uint8_t t = p[i];
                p[i] = p[j];
                p[j] = t;
            }
    int64_t total = 0;
    // The cast to unsigned makes the shift bring in zeros, and the mask keeps each share within
    // 0-1023. A power of zero is skipped, so it never adds the table's entry 0.
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) continue;
        total += (((uint16_t)layout->light_amounts[p[i] & 15]) >> i) & 0x3FF;
    }
    // Added after the halving at full weight, and it may be negative. The 64-bit total leaves room
    // for any 32-bit value.
    total += extra_light;
    // Palette 5 stands when the total is below 1 or reaches none of the five thresholds tested.
    // The first threshold reached wins, so the order of the table matters.
    uint8_t palette = 5;
    if (total >= 1) {
        for (uint8_t k = 0; k < 5; ++k)
            if (total >= layout->light_thresholds[k]) {
                palette = k;
                break;
            }
    }
    *out_palette = palette;
    return 1;
}

// Lists six entries: the four slices, then the two fixed rectangles. All or nothing, since
// compose_hud accepts only a plan of six.
int rqz_v1_rqzwin_layout_0232_build_hud_material_plan(const RqzV1RqzwinHudLayout *layout, RqzV1RqzwinHudPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!layout || !layout->valid) return 0;
    const RqzV1RqzwinRect *checks[6] = {&layout->rect_f, &layout->rect_g,     &layout->rect_h,
                                        &layout->rect_e, &layout->hud_rect_4, &layout->hud_rect_5};
    for (const RqzV1RqzwinRect *r : checks)
        if (!rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(r)) return 0;
    for (int i = 0; i < 4; ++i) {
        // A bad slice is skipped here, but the count then falls short of six and the test below
        // rejects the whole plan.
        if (!rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(&layout->hud_slices[i])) continue;
        // The third value steps by 19 from slice to slice: 0, 19, 38, 57.
        out->entries[out->count++] = {0, 28, (uint16_t)(19 * i), layout->hud_slices[i]};
    }
    out->entries[out->count++] = {5, 13, 0, layout->hud_rect_4};
    out->entries[out->count++] = {6, 9, 0, layout->hud_rect_5};
    if (out->count != 6) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->valid = 1;
    return 1;
}

// Finds the sheet holding an icon and the icon's 16 by 16 cell on it, sixteen cells to a row. With
// first icons 64 for sheet 2 and more than 85 for sheet 3, icon 85 is on sheet 2 as number 21:
// graphic 44, x 80, y 16.
int rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(const RqzV1RqzwinHudLayout *layout, int32_t slot,
                                                            uint16_t icon, RqzV1RqzwinIconMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!layout || !layout->valid || slot < 0 || slot > 29) return 0;
    const int16_t *f = layout->first_icons;
    // The table must start at 0 and rise strictly. The search below takes the highest sheet whose
    // first icon is not above the one asked for, which is right only in a rising table.
    if (f[0] != 0 || f[1] == 0) return 0;
    for (int k = 1; k < 6; ++k)
        if (f[k] >= f[k + 1]) return 0;
    const int16_t *s = layout->slots[slot + 8];
    if (s[0] < 0 || s[0] > 208 || s[1] > 120) return 0;
    int k = 0;
    for (int i = 6; i >= 1; --i)
        if ((int32_t)icon >= f[i]) {
            k = i;
            break;
        }
    const int32_t n = (int32_t)icon - f[k];
    out->present = 1;
    out->graphic = (uint16_t)(42 + k);
    out->source_x = (uint16_t)((n & 15) * 16);
    // Clearing the low four bits equals dividing by 16 and multiplying by 16 again, so it gives
    // the cell row's top edge directly.
    out->source_y = (uint16_t)(n & 0xFFF0);
    out->slot_x = s[0];
    out->slot_y = s[1];
    out->slot_third = (uint16_t)s[2];
    return 1;
}

// Slots are tried in order and the first hit wins where boxes touch or overlap. A miss returns 0
// with 0xFFFF in out_slot.
int rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(const RqzV1RqzwinHudLayout *layout, int32_t origin_x,
                                                      int32_t origin_y, int32_t x, int32_t y, uint16_t *out_slot) {
    if (out_slot) *out_slot = 0xFFFF;
    if (!layout || !layout->valid || !out_slot) return 0;
    for (int slot = 0; slot < 30; ++slot) {
        const int32_t sx = layout->slots[slot + 8][0], sy = layout->slots[slot + 8][1];
        // A slot with a negative position ends the search with a miss, even if a later slot would
        // contain the point.
        if (sx < 0 || sy < 0) return 0;
        // The box is 18 by 18 and starts one pixel up and left of the slot. A slot at x 50 with
        // origin 0 takes x 49-66.
        const int32_t left = sx + origin_x - 1, top = sy + origin_y - 1;
        if (x >= left && x < left + 18 && y >= top && y < top + 18) {
            *out_slot = (uint16_t)slot;
            return 1;
        }
    }
    return 0;
}

// Copies the six planned pieces into the frame. The provider returns one byte per pixel in rows of
// w; its pointer is used only until the next provider call, so one buffer may serve for all
// pieces.
int rqz_v1_rqzwin_layout_0232_compose_hud(const RqzV1RqzwinHudPlan *plan, RqzV1RqzwinGraphicProvider provider,
                                          void *context, uint8_t *frame, size_t frame_length,
                                          RqzV1RqzwinHudReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!plan || !plan->valid || plan->count != 6 || !provider || !frame || frame_length < kFrameBytes) return 0;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[kFrameBytes]);
    if (!work) return 0;
    std::memcpy(work.get(), frame, kFrameBytes);
    Fnv source;
    for (const RqzV1RqzwinHudPlanEntry &e : plan->entries) {
        const RqzV1RqzwinRect &r = e.rect;
        if (!rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(&r)) return 0;
        const uint8_t *px = nullptr;
        int32_t w = 0, h = 0;
        if (!provider(context, e.graphic, &px, &w, &h) || !px || w <= 0 || h <= 0) return 0;
        // The piece must fit in the picture to the right of source_x. Checking w against source_x
        // first keeps the difference from being negative.
        if (w < e.source_x || r.x2 - r.x1 >= w - e.source_x || r.y2 - r.y1 >= h) return 0;
        const size_t n = (size_t)(r.x2 - r.x1 + 1);
        for (int32_t row = r.y1; row <= r.y2; ++row) {
            const uint8_t *from = px + (size_t)(row - r.y1) * (size_t)w + e.source_x;
            std::memcpy(work.get() + (size_t)row * kScreenW + (size_t)r.x1, from, n);
            // Hashes just the pixels copied, in plan order; the receipt's second hash covers the
            // finished frame, untouched areas included.
            source.bytes(from, n);
        }
    }
    std::memcpy(frame, work.get(), kFrameBytes);
    if (out) {
        Fnv whole;
        whole.bytes(frame, kFrameBytes);
        *out = {1, 6, source.h, whole.h};
    }
    return 1;
}

int rqz_v1_atari_hud_draw_bar_graphs(uint8_t *frame, size_t frame_length, const RqzV1AtariChampionBars bars[4]) {
    if (!frame || !bars || frame_length < kFrameBytes) return 0;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[kFrameBytes]);
    if (!work) return 0;
    std::memcpy(work.get(), frame, kFrameBytes);
    for (int c = 0; c < 4; ++c) {
        const RqzV1AtariChampionBars &b = bars[c];
        // Both marks must be set for a champion's bars to be drawn; otherwise the frame keeps what
        // it had there.
        if (!b.present_a || !b.present_b) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t cur = b.current[k], max = b.maximum[k];
            // A value without a maximum has no height, so the whole call fails. Bars already drawn
            // are lost with the work copy.
            if (cur != 0 && max == 0) return 0;
            uint32_t filled = 0;
            if (cur != 0) {
                // Rounds up, so any nonzero value shows at least one row: 1 of 100 gives (25 + 99)
                // / 100 = 1, and 50 of 80 gives 16. A value above its maximum is capped at 25.
                filled = (cur * 25 + max - 1) / max;
                if (filled > 25) filled = 25;
            }
            const BarMask &m = kBars[c][k];
            // Eight bytes of a four-plane row hold sixteen pixels, so byte offset 56 is x 112.
            const int32_t x0 = (m.offset / 8) * 16;
            for (int32_t r = 0; r < 25; ++r) {
                // Bars grow from the bottom. With 16 rows filled, r 9-24 get the champion's
                // colour, and r 0-8 get 12, which paints over an earlier, taller bar.
                const uint8_t colour = (uint32_t)(24 - r) < filled ? kBarColours[c] : 12;
                uint8_t *row = work.get() + (size_t)(2 + r) * kScreenW;
                for (int bit = 0; bit < 16; ++bit) {
                    const uint16_t sel = (uint16_t)(0x8000u >> bit);
                    if ((m.first & sel) && m.offset < 160) row[x0 + bit] = colour;
                    if ((m.second & sel) && x0 + 16 < kScreenW) row[x0 + 16 + bit] = colour;
                }
            }
        }
    }
    std::memcpy(frame, work.get(), kFrameBytes);
    return 1;
}

// -- item 559

int rqz_v1_rqzwin_objdesc_022f_weapon_m066(const uint8_t *item, size_t length, int32_t weapon, uint32_t *out) {
    if (!item || length != RQZ_RQZWIN_OBJECTS_BYTES || weapon < 0 || weapon > 45 || !out) return 0;
    *out = item[1684 + 6 * (size_t)weapon] & 0x1Fu;
    return 1;
}

// -- graphic numbers

int rqz_v1_rqzwin_floor_ceiling_graphic_index(int32_t wall_set, int32_t ceiling, uint16_t *out) {
    if (!out || wall_set < 0 || wall_set > 15) return 0;
    *out = (uint16_t)(75 + 2 * wall_set + (ceiling ? 1 : 0));
    return 1;
}

// Thirteen pictures per wall set from 77. The wall pictures numbered from 84 elsewhere are
// elements 7-12 of the same run.
int rqz_v1_rqzwin_viewport_graphic_index(int32_t wall_set, int32_t element, uint16_t *out) {
    if (!out || wall_set < 0 || wall_set > 15 || element < 0 || element > 12) return 0;
    *out = (uint16_t)(77 + 13 * wall_set + element);
    return 1;
}

// Parts count downwards: set 0 has 110, 109 and 108 for parts 0, 1 and 2. The side is range
// checked but does not change the number.
int rqz_v1_rqzwin_door_panel_graphic_index(int32_t door_set, int32_t side, int32_t part, uint16_t *out) {
    if (!out || door_set < 0 || door_set > 15 || side < 0 || side > 1 || part < 0 || part > 2) return 0;
    *out = (uint16_t)(110 + 3 * door_set - part);
    return 1;
}

// Positions 0 and 4 share one picture, and position 4 shows it mirrored. That is the only flipped
// wall, and rqz_v1_rqzwin_viewport_build_wall_plan has to keep to the same rule.
int rqz_v1_rqzwin_viewport_wall_source(int32_t wall_set, int32_t position, uint16_t *out_graphic,
                                       uint32_t *out_flipped) {
    if (out_flipped) *out_flipped = 0;
    if (!out_graphic || !out_flipped || wall_set < 0 || wall_set > 15 || position < 0 || position > 13 ||
        position == 12)
        return 0;
    *out_graphic = (uint16_t)(84 + 13 * wall_set + kWallSourceSlot[position]);
    *out_flipped = position == 4 ? 1 : 0;
    return 1;
}

// Two pixels share a byte and an odd last pixel takes a whole one: width 7 needs 4 bytes.
int rqz_v1_rqzwin_packed_byte_width(uint32_t width, uint32_t *out) {
    if (!out || width == 0) return 0;
    *out = (width + 1) / 2;
    return 1;
}

// -- squares and frames

int rqz_v1_rqzwin_viewport_door_is_facing(uint8_t square, int32_t facing) {
    if (((square >> 5) & 7) != 4 || facing < 0 || facing > 3) return 0;
    return (facing & 1) != ((square >> 3) & 1) ? 1 : 0;
}

// True for type 0, which is any value below 32, and for type 6 with bit 2 clear: 0xC0 passes and
// 0xC4 does not.
int rqz_v1_rqzwin_viewport_square_uses_stone_material(uint8_t square) {
    return square < 32 || (square & 0xE4) == 0xC0 ? 1 : 0;
}

// Position 12 is accepted here, although rqz_v1_rqzwin_viewport_wall_source refuses it.
int rqz_v1_rqzwin_viewport_wall_projection_rectangle(int32_t position, uint8_t *out_rect_index) {
    if (!out_rect_index || position < 0 || position > 13) return 0;
    *out_rect_index = kWallRectIndex[position];
    return 1;
}

int rqz_v1_rqzwin_viewport_projection_rectangle_is_valid(const RqzV1RqzwinFrame *f) {
    if (!f || f->x1 > f->x2 || f->y1 > f->y2 || f->y2 > 199) return 0;
    // A frame with no picture is valid as long as its corners are in order. Drawing code must
    // therefore test for a zero width or height itself.
    if (f->byte_width == 0 && f->height == 0 && f->source_x == 0 && f->source_y == 0) return 1;
    // The width is in bytes of two pixels each, so source_x may go up to 2 * byte_width - 1.
    return f->byte_width != 0 && f->height != 0 && f->source_x < 2 * f->byte_width && f->source_y < f->height ? 1
                                                                                                             : 0;
}

// The result points into the layout and is good only while that layout lives and is not decoded
// again.
int rqz_v1_rqzwin_viewport_door_switch_projection(const RqzV1RqzwinViewportLayout *layout, int32_t sw,
                                                  const RqzV1RqzwinFrame **out) {
    if (out) *out = nullptr;
    if (!layout || !layout->valid || !out || sw < 0 || sw > 3 || !frame_ok(layout->door_switches[sw])) return 0;
    *out = &layout->door_switches[sw];
    return 1;
}

// Goes from the map's local ornament to a global number, then to one of three coordinate sets,
// then to the row for the view position. Global ornament 2 with a position offset of 3 gives
// graphic 247 + 12 + 3 = 262.
int rqz_v1_rqzwin_viewport_floor_decoration_draw(const RqzV1RqzwinViewportLayout *layout,
                                                 const RqzV1RqzwinFloorOrnamentTable *table, int32_t map,
                                                 uint16_t local_ornament, int32_t position,
                                                 RqzV1RqzwinFloorDecoration *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!layout || !layout->valid || !table || table->valid != 1 || map < 0 || (uint32_t)map >= table->map_count ||
        map >= 64 || position < 0 || position > 8 || local_ornament == 0 || (local_ornament & 0xC000) ||
        local_ornament > table->counts[map] || local_ornament > 16)
        return 0;
    // Local ornaments count from 1 and 0 means none, hence the subtraction after zero has been
    // refused.
    const uint8_t g = table->ornaments[map][local_ornament - 1];
    if (g > 9) return 0;
    const uint8_t set = layout->floor_ornament_sets[g];
    if (set > 2) return 0;
    const uint8_t *d = layout->floor_decorations[set * 9 + position];
    // The stored picture must cover its target: twice the byte width must reach the pixel width,
    // and the height must reach the number of rows.
    if (d[0] > d[1] || d[2] > d[3] || d[3] >= 200 || d[4] == 0 || d[5] == 0 || 2 * d[4] < d[1] - d[0] + 1 ||
        d[5] < d[3] - d[2] + 1)
        return 0;
    out->present = 1;
    out->graphic = 247 + 6 * g + layout->position_graphic_offsets[position];
    out->flipped = position == 2 || position == 5 || position == 8 ? 1 : 0;
    out->x1 = d[0];
    out->x2 = d[1];
    out->y1 = d[2];
    out->y2 = d[3];
    out->byte_width = d[4];
    out->height = d[5];
    return 1;
}

// Of a square's ten frames, 0 is the whole panel, 1-3 are the vertical steps, and 4-6 with 7-9 are
// the two halves of a sideways door. State 2 takes frame 2 if vertical, otherwise frames 5 and 8.
int rqz_v1_rqzwin_viewport_door_panel_projections(const RqzV1RqzwinViewportLayout *layout, int32_t view_square,
                                                  int32_t door_state, int32_t vertical,
                                                  const RqzV1RqzwinFrame **out_first,
                                                  const RqzV1RqzwinFrame **out_second) {
    if (out_first) *out_first = nullptr;
    if (out_second) *out_second = nullptr;
    if (!layout || !layout->valid || !out_first || !out_second || view_square < 0 || view_square > 8 ||
        door_state < 0 || door_state > 9)
        return 0;
    const RqzV1RqzwinFrame *frames = layout->door_panels + 10 * view_square;
    // State 0 succeeds with both pointers null: nothing is drawn, and that is not an error.
    if (door_state == 0) return 1;
    if (door_state >= 4) {
        *out_first = &frames[0];
    } else if (vertical) {
        *out_first = &frames[door_state];
    } else {
        *out_first = &frames[door_state + 3];
        *out_second = &frames[door_state + 6];
    }
    return 1;
}

// -- plans

int rqz_v1_rqzwin_viewport_build_wall_plan(int32_t wall_set, const RqzV1RqzwinViewportLayout *layout,
                                           RqzV1RqzwinWallPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!layout || !layout->valid || wall_set < 0 || wall_set > 15) return 0;
    for (int32_t i = 0; i < 14; ++i) {
        if (i == 12) continue;
        RqzV1RqzwinWallPlanEntry &e = out->entries[out->count++];
        e.position = (uint32_t)i;
        e.graphic = (uint16_t)(84 + 13 * wall_set + kWallSourceSlot[i]);
        e.flipped = i == 4 ? 1 : 0;
        e.frame = layout->wall_frames[kWallRectIndex[i]];
    }
    out->valid = 1;
    return 1;
}

// Adds floor and ceiling numbers to the wall plan and hashes the result, so plans can be compared
// by one number. The floor set and wall set are chosen separately.
int rqz_v1_rqzwin_viewport_build_f0128_material_plan(int32_t floor_set, int32_t wall_set,
                                                     const RqzV1RqzwinViewportLayout *layout,
                                                     RqzV1RqzwinMaterialPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (floor_set < 0 || floor_set > 15) return 0;
    RqzV1RqzwinWallPlan walls;
    if (!rqz_v1_rqzwin_viewport_build_wall_plan(wall_set, layout, &walls) || walls.count != 13) return 0;
    out->floor_graphic = (uint16_t)(75 + 2 * floor_set);
    out->ceiling_graphic = (uint16_t)(76 + 2 * floor_set);
    out->layout_graphic = RQZ_RQZWIN_ITEM_HUD;
    // The hash takes three 16-bit numbers, then twelve bytes per wall. Changing this order or a
    // field's width changes the hash of an unchanged plan.
    Fnv h;
    h.le16(out->floor_graphic);
    h.le16(out->ceiling_graphic);
    h.le16(out->layout_graphic);
    for (uint64_t i = 0; i < walls.count; ++i) {
        const RqzV1RqzwinWallPlanEntry &e = walls.entries[i];
        out->walls[i] = e;
        h.byte((uint8_t)e.position);
        h.le16(e.graphic);
        h.byte(e.flipped ? 1 : 0);
        const RqzV1RqzwinFrame &f = e.frame;
        const uint8_t fb[8] = {f.x1, f.x2, f.y1, f.y2, f.byte_width, f.height, f.source_x, f.source_y};
        h.bytes(fb, 8);
    }
    out->count = walls.count;
    out->hash = h.h;
    // Zero is refused as a hash, so a valid plan always has a nonzero one.
    if (out->hash == 0) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->valid = 1;
    return 1;
}

// Replaces each piece's frame index with a copy of the layout's frame, so the result can be drawn
// without the layout.
int rqz_v1_rqzwin_viewport_build_door_frame_plan(const RqzV1RqzwinViewportLayout *layout, int32_t view_square,
                                                 RqzV1RqzwinDoorFramePlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!layout || !layout->valid || view_square < 0 || view_square > 8) return 0;
    const DoorFrameSquare &sq = kDoorFramePieces[view_square];
    for (uint8_t i = 0; i < sq.count; ++i) {
        const DoorFramePiece &p = sq.pieces[i];
        out->pieces[i] = {p.kind, p.flipped, layout->door_frames[p.frame]};
    }
    out->count = sq.count;
    out->valid = 1;
    return 1;
}

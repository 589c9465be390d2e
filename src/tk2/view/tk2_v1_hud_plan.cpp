/*
 * Builds the list of draw commands for the HUD: each command carries an archive address, a screen
 * rectangle, a colour map, hashes and, unless it is a bare slot, decoded pixels that it owns. The
 * boot entry points pick a route by the profile's edition, turn numbered interface rectangles into
 * screen positions and pass them to the plan builders, which append commands and then seal the
 * plan with a hash. Any change to a hashed field has to be followed by a rehash, because later
 * steps compare or extend that hash. Builders free the plan they are given before filling it, so
 * callers must pass a zeroed or previously built one. The last functions work from a finished
 * plan: they issue receipts for one image, draw it scaled into an indexed buffer, or keep the plan
 * between calls while its inputs stay equal.
 */
#include "tk2/view/tk2_v1_hud_plan.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_asset_address.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

constexpr int k_max = TK2_HUD_PLAN_COMMANDS;

// Running hash over integers. Values are written out as little-endian bytes first, so the result
// does not depend on the host's byte order. Width matters: u8 and u16 drop the high bits, and
// hashing the same number through another width gives another result.
struct Fnv {
    uint32_t h = k_tk2_fnv_basis;
    void u8(uint32_t v) {
        const uint8_t b = (uint8_t)v;
        h = tk2_v1_plan_fnv(&b, 1, h);
    }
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

// The screen is 320x200 and edges may touch: a 17x17 rectangle at (303, 183) ends exactly at 320
// and 200 and passes. Empty rectangles are refused.
bool inside_screen(const Tk2HudRect &r) {
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= 320 &&
           r.y + r.height <= 200;
}

// Clearing the pointer lets a command be released again without a second free, which matters
// because freeing a plan visits each slot, including ones already released.
void release(Tk2HudCommand &c) {
    if (c.pixels) tk2_v1_asset_free_pixels(c.pixels);
    c.pixels = nullptr;
}

// Frees and zeroes; always 0 so failures can return through it.
int fail(Tk2HudPlan *p) {
    tk2_v1_gdat_hud_m11_command_plan_free(p);
    return 0;
}

// Seals the plan. The hash is 0 only for a null, empty or overfull plan, so a plan without
// commands cannot become valid here. Must run after the last change to any hashed field.
int rehash(Tk2HudPlan *p) {
    p->plan_hash = tk2_v1_gdat_hud_command_hash(p);
    if (!p->plan_hash) return 0;
    p->valid = 1;
    return 1;
}

// Detects hashed fields that changed since the last rehash. It compares the stored pixel hashes
// and does not read the pixels again.
bool hash_matches(const Tk2HudPlan *p) {
    return p->valid && p->plan_hash && p->plan_hash == tk2_v1_gdat_hud_command_hash(p);
}

// The archive item of a command whose address is derived.
bool derived_item(const Tk2GdatLoader *l, int kind, Tk2GraphicIndex graphic, int portrait,
                  int *c, int *i, int *s) {
    // A portrait uses its own item, 22/portrait/0, when the archive holds one with data; otherwise
    // the shared item 21/254/254 stands in, so this branch succeeds for any portrait number.
    if (kind == TK2_HUD_PORTRAIT) {
        uint64_t size = 0;
        if (tk2_v1_asset_load_typed_sized(l, 22, portrait, 1, 0, &size) && size) {
            *c = 22, *i = portrait, *s = 0;
        } else {
            *c = 21, *i = 254, *s = 254;
        }
        return true;
    }
    // Graphic indices are negative here: -0x8100A gives core 10. Widening to 64 bits before
    // negating keeps the smallest 32-bit value from overflowing. Results outside 0 to 255 have no
    // address.
    const int64_t core = -(int64_t)graphic - 0x81000;
    if (core < 0 || core > 255) return false;
    // Version 4 archives keep four of the core images elsewhere, for example core 10 at 1/5/11.
    // The remaining cores fall through to the common lookup.
    if (l->version == 4) {
        switch (core) {
        case 10: *c = 1, *i = 5, *s = 11; return true;
        case 9: *c = 1, *i = 2, *s = 0; return true;
        case 7: *c = 1, *i = 4, *s = 1; return true;
        case 2: *c = 1, *i = 6, *s = 0; return true;
        default: break;
        }
    }
    return tk2_v1_boot_hud_core_asset_address((int)core, c, i, s) == 1;
}

// The colour map of an image by its archive's rules; false when it has none.
bool palette_map(const Tk2GdatLoader *l, int c, int i, int s, uint8_t map[16], uint32_t *hash) {
    // Category 1 images of a big-endian archive share one interface palette. If it cannot be
    // loaded, the image's own format decides below instead of the call failing.
    if (c == 1 && l->big_endian) {
        Tk2Palette pal;
        if (tk2_v1_asset_load_interface_palette(l, 1, 0, 254, &pal)) {
            memcpy(map, pal.colour_map, 16);
            *hash = tk2_v1_plan_palette_map_hash(map);
            return true;
        }
    }
    Tk2ImageMetadata meta;
    if (!tk2_v1_asset_load_image_metadata(l, c, i, s, &meta)) return false;
    // The map comes from the image itself for format 4, while format 8 gets an identity map in
    // which index k stays k, with its constant hash. Any other format has no map, and that makes
    // the add of the command fail.
    if (meta.format == 4) return tk2_v1_asset_load_image_local_palette(l, c, i, s, map, hash) == 1;
    if (meta.format == 8) {
        for (int k = 0; k < 16; ++k) map[k] = (uint8_t)k;
        *hash = k_tk2_identity_map_hash;
        return true;
    }
    return false;
}

// A command without an image (the FM Towns squad slot).
int add_slot(Tk2HudPlan *p, int kind, Tk2GraphicIndex graphic, const Tk2HudRect &r,
             int rect_number, uint32_t check) {
    // Unlike tk2_v1_gdat_hud_add_command, this loads nothing: pixels stay null and the image
    // hashes stay 0. The slot still counts in the plan hash through its kind, rectangle and check.
    if (p->command_count >= (uint32_t)k_max) return 0;
    Tk2HudCommand &cmd = p->commands[p->command_count];
    cmd = Tk2HudCommand{};
    cmd.kind = (uint32_t)kind;
    cmd.graphic = graphic;
    cmd.x = r.x, cmd.y = r.y, cmd.width = r.width, cmd.height = r.height;
    cmd.category = 1;
    cmd.rect_number = (uint16_t)rect_number;
    cmd.rect_check = check;
    cmd.draw_flags = 8;
    ++p->command_count;
    return 1;
}

// Needs at least one command, since a count of 0 would wrap the index. The pointer refers into the
// plan's own array, so it stays usable when more commands are appended, but then it no longer
// names the last one.
Tk2HudCommand *last(Tk2HudPlan *p) { return &p->commands[p->command_count - 1]; }

// Cuts a size x size cell at (column, row) of the last command's image into
// a new image of its own, rehashing its pixels.
bool cut_last(Tk2HudPlan *p, int column, int row, int size) {
    // With 17-pixel cells in a 136x17 strip, column 5 starts at x = 85 and column 7 ends exactly
    // at 136, while column 8 is refused. A refused cell or a failed allocation leaves the command
    // and its old image as they were.
    Tk2HudCommand *c = last(p);
    const int x0 = column * size, y0 = row * size;
    if (column < 0 || row < 0 || x0 + size > c->image_width || y0 + size > c->image_height)
        return false;
    uint8_t *cell = (uint8_t *)malloc((size_t)size * (size_t)size);
    if (!cell) return false;
    // Rows are copied one at a time because the source advances by the full image width and the
    // cell by its own size.
    for (int y = 0; y < size; ++y)
        memcpy(cell + (size_t)y * size, c->pixels + (size_t)(y0 + y) * c->image_width + x0,
               (size_t)size);
    // The old image may go only now, as the copy above still read from it.
    tk2_v1_asset_free_pixels(c->pixels);
    c->pixels = cell;
    // The new size has to be set before hashing, because the pixel hash covers width times height
    // bytes: 289 for a 17x17 cell. The raw hash keeps describing the whole archive item.
    c->image_width = c->image_height = size;
    c->pixel_hash = tk2_v1_gdat_hud_m11_command_pixel_hash(c);
    return c->pixel_hash != 0;
}

// Being unlit wins over being leader: an unlit leader gets 1, a lit leader 9 and any other lit
// champion 0.
int pane_sub(int j, int leader, bool lit) {
    if (!lit) return 1;
    return j == leader ? 9 : 0;
}

// A figure strip is 136 pixels wide because it holds eight 17-pixel cells: four directions, then
// the same four again for the flagged figure. Checking the metadata first avoids decoding an image
// that could not be cut that way.
bool strip_metadata(const Tk2GdatLoader *l, int champion) {
    Tk2ImageMetadata m;
    return tk2_v1_asset_load_image_metadata(l, 1, 6, champion, &m) && m.width == 136 &&
           m.height == 17 && m.format == 4;
}

// Each number is halved by itself and rounded toward zero. x = 5 with width 33 becomes 2 and 16,
// so the right edge is 18, although half of the old edge 38 is 19.
Tk2HudRect halved(int x, int y, int w, int h) { return Tk2HudRect{x / 2, y / 2, w / 2, h / 2}; }

// Keeps one failure only, so a later call overwrites an earlier one. A null profile is ignored.
void record(Tk2BootProfile *profile, int stage, int detail) {
    if (!profile) return;
    profile->hud_failure_stage = stage;
    profile->hud_failure_detail = detail;
}

// A rectangle counts only when the query succeeds and the receipt it filled is marked valid as
// well.
bool expanded(const Tk2BootProfile *profile, int rect, Tk2ExpandedRectReceipt *r) {
    return tk2_v1_boot_query_expanded_rect_receipt(profile, rect, r) == 1 && r->valid;
}

// Placement has to keep the full square. A result of another size is refused, since the cell drawn
// there is cut to exactly size x size, and the caller's rectangle is then left untouched.
bool placed17(const Tk2BootProfile *profile, int rect, int size, Tk2HudRect *out) {
    Tk2BlitRect b;
    if (!tk2_v1_boot_query_blit_rect_for_dimensions(profile, rect, size, size, &b)) return false;
    if (b.width != size || b.height != size) return false;
    *out = Tk2HudRect{b.x, b.y, b.width, b.height};
    return true;
}

// Builds arrows first, then portraits, then panes, in a local plan that is handed over only when
// complete. The arrows therefore occupy commands 0 to 5, and the caller's plan stays zeroed on
// failure.
int build_native(const Tk2GdatLoader *l, const Tk2HudRect arrows[6], const Tk2HudPartyState *st,
                 const Tk2HudRect portraits[4], uint32_t portrait_check, const Tk2HudRect panes[4],
                 uint32_t pane_check, Tk2HudPlan *plan, bool mac) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    // Panes are required on this route: a party state that does not show them yields no plan at
    // all.
    if (!l || !arrows || !st || !portraits || !panes || !st->panes_shown ||
        st->champion_count < 0 || st->champion_count > 4)
        return 0;
    Tk2HudPlan p{};
    const int built = mac ? tk2_v1_gdat_hud_m11_command_plan_build_mac_move_arrows(l, arrows, &p)
                          : tk2_v1_gdat_hud_m11_command_plan_build_source_move_arrows(l, arrows, &p);
    if (!built) return 0;
    for (int slot = 0; slot < st->champion_count; ++slot) {
        const Tk2HudChampion &c = st->champions[slot];
        // Absent champions add no command, but the others keep their slot's rectangle number. With
        // champions in slots 0 and 2 the portraits carry 173 and 175.
        if (!c.present) continue;
        if (!c.portrait_shown || !inside_screen(portraits[slot])) return fail(&p);
        // The three -1 values ask for the address to be derived from the portrait number.
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_PORTRAIT, c.portrait, &portraits[slot], -1,
                                         -1, -1))
            return fail(&p);
        // Adding a command does not set the rectangle's number or check, so they are filled in
        // afterwards. Both are hashed, which is why the rehash waits until the end.
        last(&p)->rect_number = (uint16_t)(173 + slot);
        last(&p)->rect_check = portrait_check;
    }
    for (int j = 0; j < st->champion_count; ++j) {
        const Tk2HudChampion &c = st->champions[j];
        if (!c.present) continue;
        if (!c.pane_shown) return fail(&p);
        const int sub = pane_sub(j, st->pane_leader, c.pane_lit != 0);
        // The address 1/2/sub is given in full, so the graphic value 0x6500 + j only labels the
        // command and is not used to find the image.
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_PANE, 0x6500 + j, &panes[j], 1, 2, sub))
            return fail(&p);
        last(&p)->rect_number = (uint16_t)(161 + j);
        last(&p)->rect_check = pane_check;
        last(&p)->draw_flags = (uint8_t)sub;
    }
    // Assigning the plan afterwards copies the pixel pointers, and with them their ownership, so
    // the local plan must not be freed on the success path.
    if (!rehash(&p)) return fail(&p);
    *plan = p;
    return 1;
}

}  // namespace

// Pixels take one byte each, so width times height is the byte count. A result of 0 marks a
// command with nothing to hash, and the add treats it as failure.
uint32_t tk2_v1_gdat_hud_m11_command_pixel_hash(const Tk2HudCommand *c) {
    if (!c || !c->pixels || c->image_width <= 0 || c->image_height <= 0) return 0;
    return tk2_v1_plan_fnv(c->pixels, (size_t)c->image_width * (size_t)c->image_height);
}

// The order and width of the fields below are part of the result. Left out are the graphic, the
// image size and format, the raw size and pointer, the pixels and the map bytes; the pixels, map
// and raw data are represented by the hashes stored in the command, so those must be kept current.
uint32_t tk2_v1_gdat_hud_command_hash(const Tk2HudPlan *p) {
    if (!p || p->command_count == 0 || p->command_count > (uint32_t)k_max) return 0;
    Fnv f;
    f.u32(p->source_arrows);
    f.u32(p->macintosh);
    f.u32(p->amiga);
    for (uint32_t k = 0; k < p->command_count; ++k) {
        const Tk2HudCommand &c = p->commands[k];
        f.u32(c.kind);
        f.u32(c.raw_hash);
        f.u32(c.pixel_hash);
        f.u32(c.palette_map_hash);
        // Cast to 16 bits, so an entry of -1 is hashed as 0xFFFF.
        f.u16((uint16_t)c.raw_entry);
        f.u32(c.raw_receipt_check);
        f.u32((uint32_t)c.x);
        f.u32((uint32_t)c.y);
        f.u32((uint32_t)c.width);
        f.u32((uint32_t)c.height);
        f.u16(c.rect_number);
        f.u32(c.rect_check);
        f.u32(c.category);
        f.u32(c.image_class);
        f.u32(c.sub);
        f.u8(c.draw_flags);
        f.u8(c.colour_key);
        f.u8(c.variant[0]);
        f.u8(c.variant[1]);
    }
    // Zero is reserved for "no hash", so a sum that happens to be 0 is reported as 1.
    return f.h ? f.h : 1u;
}

uint32_t tk2_v1_gdat_hud_m11_command_plan_hash(const Tk2HudPlan *plan) {
    return tk2_v1_gdat_hud_command_hash(plan);
}

// Walks the whole command array and not just the first command_count entries. Unused slots must
// therefore hold null pixels: an uninitialised plan would hand stray pointers to the free, and a
// stale copy of a pointer would be freed twice.
void tk2_v1_gdat_hud_m11_command_plan_free(Tk2HudPlan *plan) {
    if (!plan) return;
    for (Tk2HudCommand &c : plan->commands) release(c);
    memset(plan, 0, sizeof *plan);
}

// Resolves the archive address, loads the raw item, its colour map and its decoded pixels, and
// appends the command only if all of them are present. On failure the plan keeps its count and
// commands. It does not rehash, so the caller has to do that after its last change.
int tk2_v1_gdat_hud_add_command(const Tk2GdatLoader *l, Tk2HudPlan *p, int kind,
                                Tk2GraphicIndex graphic, const Tk2HudRect *rect, int category,
                                int image_class, int sub) {
    if (!l || !p || !rect || p->command_count >= (uint32_t)k_max) return 0;
    Tk2HudCommand cmd{};
    cmd.kind = (uint32_t)kind;
    // For a portrait the graphic argument is the portrait number. It is kept for finding the item
    // and then replaced by the graphic index that the command stores.
    const int portrait = kind == TK2_HUD_PORTRAIT ? (int)graphic : -1;
    if (kind == TK2_HUD_PORTRAIT) {
        graphic = tk2_v1_viewport_hud_portrait_graphic_index(portrait);
        if (!graphic) return 0;
    }
    cmd.graphic = graphic;
    cmd.x = rect->x, cmd.y = rect->y, cmd.width = rect->width, cmd.height = rect->height;
    int c = category, i = image_class, s = sub;
    // One negative part is enough to have all three derived; the parts that were given are then
    // overwritten too.
    if (c < 0 || i < 0 || s < 0) {
        if (!derived_item(l, kind, graphic, portrait, &c, &i, &s)) return 0;
    }
    if (c > 255 || i > 255 || s > 255) return 0;
    cmd.category = (uint32_t)c, cmd.image_class = (uint32_t)i, cmd.sub = (uint32_t)s;
    uint64_t raw_size = 0;
    const uint8_t *raw = tk2_v1_asset_load_typed_sized(l, c, i, 1, s, &raw_size);
    // The upper limit exists because the size is also stored in a 32-bit field, where a larger one
    // would be cut.
    if (!raw || raw_size < 1 || raw_size > 0xFFFFFFFFull) return 0;
    if (!palette_map(l, c, i, s, cmd.palette_map, &cmd.palette_map_hash)) return 0;
    int entry = -1;
    if (!tk2_v1_plan_raw_material(l, raw, raw_size, &entry, &cmd.raw_receipt_check)) return 0;
    int w = 0, h = 0, format = 0;
    // From here on the command owns memory, so a failure has to release it. The returns above this
    // line had nothing to free.
    cmd.pixels = tk2_v1_asset_load_image_field(l, c, i, s, &w, &h, &format);
    cmd.image_width = w, cmd.image_height = h, cmd.image_format = (uint32_t)format;
    cmd.raw_entry = (int16_t)entry;
    // Only the pointer to the raw bytes is stored. Releasing a command frees its pixels and leaves
    // this data alone.
    cmd.raw = raw;
    cmd.raw_size = raw_size;
    cmd.raw_size32 = (uint32_t)raw_size;
    cmd.raw_hash = tk2_v1_plan_fnv(raw, (size_t)raw_size);
    cmd.pixel_hash = tk2_v1_gdat_hud_m11_command_pixel_hash(&cmd);
    // One test covers every part, with 0 meaning missing throughout. It also runs when decoding
    // returned nothing, which release tolerates.
    if (!cmd.pixels || w <= 0 || h <= 0 || !format || !cmd.palette_map_hash ||
        !cmd.raw_receipt_check || !cmd.raw_hash || !cmd.pixel_hash) {
        release(cmd);
        return 0;
    }
    // The copy takes over the pixels, so the local command must not be released after this.
    p->commands[p->command_count++] = cmd;
    return 1;
}

// Fixed order: top bar 0, bottom bar 1, box 2 and, unless the layout is compact, side panel 3.
// Later steps rely on these positions: portraits start at 4, and edition 6 drops the first three.
int tk2_v1_gdat_hud_m11_command_plan_build(const Tk2GdatLoader *l, int outdoor, Tk2HudPlan *plan) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    if (!l || tk2_v1_asset_loader_verify(l) != 1) return 0;
    Tk2HudChromePlan chrome;
    if (!tk2_v1_viewport_build_hud_chrome_plan(outdoor, &chrome)) return 0;
    Tk2HudPlan p{};
    const Tk2HudRect top = chrome.top_bar, bottom = chrome.bottom_bar, box = chrome.box;
    if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_TOP_BAR, chrome.top_bar_image, &top, -1, -1, -1) ||
        !tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_BOTTOM_BAR, chrome.bottom_bar_image, &bottom, -1,
                                     -1, -1) ||
        !tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_BOX, chrome.box_image, &box, -1, -1, -1))
        return fail(&p);
    if (!chrome.compact && !tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_SIDE_PANEL,
                                                        chrome.side_panel_image, &chrome.column[2],
                                                        -1, -1, -1))
        return fail(&p);
    // Checks the count against the layout, 3 when compact and 4 otherwise, before sealing.
    if (p.command_count != (chrome.compact ? 3u : 4u) || !rehash(&p)) return fail(&p);
    *plan = p;
    return 1;
}

// Takes the indoor base plan and appends one portrait for each present panel. The portrait
// rectangles are those of the chrome layout; the boot route later replaces them through
// tk2_v1_gdat_hud_m11_command_plan_bind_portrait_destinations.
int tk2_v1_gdat_hud_m11_command_plan_build_for_party(const Tk2GdatLoader *l,
                                                     const Tk2HudPartyState *st, Tk2HudPlan *plan) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    Tk2HudPlan p{};
    if (!st || !tk2_v1_gdat_hud_m11_command_plan_build(l, 0, &p)) return 0;
    Tk2HudChromePlan chrome;
    tk2_v1_viewport_build_hud_chrome_plan_for_party(0, st, &chrome);
    uint32_t portraits = 0;
    for (int i = 0; i < chrome.panel_count; ++i) {
        const Tk2HudChromePanel &panel = chrome.panels[i];
        if (!panel.present) continue;
        // A present champion whose portrait is not shown fails the whole plan instead of leaving a
        // gap.
        if (!panel.portrait_shown) return fail(&p);
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_PORTRAIT, panel.portrait,
                                         &panel.portrait_rect, -1, -1, -1))
            return fail(&p);
        ++portraits;
    }
    // Also demands the side panel: two portraits must give 6 commands, and a compact base with
    // only 3 would end at 5 and be refused. The base plan's hash is stale by now, hence the
    // rehash.
    if (p.command_count != 4 + portraits || !rehash(&p)) return fail(&p);
    *plan = p;
    return 1;
}

// Adds six arrows from 1/3/2 to 1/3/12 in steps of two, with rectangle numbers 40 to 45. Command i
// belongs to rectangle i, an order the callers use to patch the arrows by index.
int tk2_v1_gdat_hud_m11_command_plan_build_source_move_arrows(const Tk2GdatLoader *l,
                                                              const Tk2HudRect rects[6],
                                                              Tk2HudPlan *plan) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    if (!l || !rects) return 0;
    Tk2HudPlan p{};
    for (int i = 0; i < 6; ++i) {
        if (!inside_screen(rects[i])) return fail(&p);
        Tk2ImageMetadata meta;
        // The metadata test comes before the add so that an arrow in another format is refused
        // without being decoded.
        if (!tk2_v1_asset_load_image_metadata(l, 1, 3, 2 + 2 * i, &meta) || meta.format != 4)
            return fail(&p);
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_ARROW, -1000 - i, &rects[i], 1, 3, 2 + 2 * i))
            return fail(&p);
        Tk2HudCommand *c = last(&p);
        c->rect_number = (uint16_t)(40 + i);
        // Computed again from the 16 map bytes, replacing whatever hash came with the palette, so
        // that map and hash agree by the same function the draw step checks with.
        c->palette_map_hash = tk2_v1_plan_palette_map_hash(c->palette_map);
    }
    // This flag is part of the plan hash and has to be set before sealing.
    p.source_arrows = 1;
    if (!rehash(&p)) return fail(&p);
    *plan = p;
    return 1;
}

// Starts from the finished source plan and swaps each arrow's colour map for the one stored with
// its image. The pixels stay as they are.
int tk2_v1_gdat_hud_m11_command_plan_build_mac_move_arrows(const Tk2GdatLoader *l,
                                                           const Tk2HudRect rects[6],
                                                           Tk2HudPlan *plan) {
    if (!tk2_v1_gdat_hud_m11_command_plan_build_source_move_arrows(l, rects, plan)) return 0;
    for (int i = 0; i < 6; ++i) {
        Tk2HudCommand &c = plan->commands[i];
        if (!tk2_v1_asset_load_image_local_palette(l, 1, 3, 2 + 2 * i, c.palette_map,
                                                   &c.palette_map_hash))
            return fail(plan);
    }
    // The new maps and this flag both make the earlier hash stale, so the plan is sealed a second
    // time. If that fails the caller's plan is emptied.
    plan->macintosh = 1;
    return rehash(plan) ? 1 : fail(plan);
}

// Arrows keep the maps chosen when their commands were added. That is the difference from the Mac
// variant, which reloads them; portraits and panes are built alike in both.
int tk2_v1_gdat_hud_m11_command_plan_build_source_native(
    const Tk2GdatLoader *l, const Tk2HudRect arrows[6], const Tk2HudPartyState *st,
    const Tk2HudRect portraits[4], uint32_t portrait_check, const Tk2HudRect panes[4],
    uint32_t pane_check, Tk2HudPlan *plan) {
    return build_native(l, arrows, st, portraits, portrait_check, panes, pane_check, plan, false);
}

int tk2_v1_gdat_hud_m11_command_plan_build_mac_native(
    const Tk2GdatLoader *l, const Tk2HudRect arrows[6], const Tk2HudPartyState *st,
    const Tk2HudRect portraits[4], uint32_t portrait_check, const Tk2HudRect panes[4],
    uint32_t pane_check, Tk2HudPlan *plan) {
    if (!build_native(l, arrows, st, portraits, portrait_check, panes, pane_check, plan, true))
        return 0;
    plan->macintosh = 1;
    return rehash(plan) ? 1 : fail(plan);
}

// Moves the portraits of a finished plan to new rectangles. It steps through the commands from
// index 4 and the present champions together, so both must be in slot order. With champions 0 and
// 2 present, command 4 gets rectangle 173 and command 5 gets 175. Any mismatch frees the plan.
int tk2_v1_gdat_hud_m11_command_plan_bind_portrait_destinations(Tk2HudPlan *p,
                                                                const Tk2HudPartyState *st,
                                                                const Tk2HudRect rects[4],
                                                                uint32_t check) {
    if (!p) return 0;
    if (!st || !rects || !p->valid || p->command_count < 4 || p->command_count > (uint32_t)k_max ||
        !check)
        return fail(p);
    uint32_t next = 4;
    for (int slot = 0; slot < 4 && next < p->command_count; ++slot) {
        if (slot >= st->champion_count) continue;
        const Tk2HudChampion &ch = st->champions[slot];
        if (!ch.present) continue;
        if (!ch.portrait_shown) return fail(p);
        Tk2HudCommand &c = p->commands[next++];
        // The item must be this champion's own portrait or the shared fallback that derived_item
        // can choose. Another champion's portrait shows that plan and party state do not belong
        // together.
        const bool own = c.category == 22 && c.image_class == ch.portrait && c.sub == 0;
        const bool fallback = c.category == 21 && c.image_class == 254 && c.sub == 254;
        if (c.kind != TK2_HUD_PORTRAIT || (!own && !fallback) || !inside_screen(rects[slot]))
            return fail(p);
        c.x = rects[slot].x, c.y = rects[slot].y;
        c.width = rects[slot].width, c.height = rects[slot].height;
        c.rect_number = (uint16_t)(173 + slot);
        c.rect_check = check;
    }
    // Commands left over after the last present champion mean the plan holds something other than
    // expected portraits.
    if (next != p->command_count || !rehash(p)) return fail(p);
    return 1;
}

// Appends a pane for each present champion to a sealed plan, for big-endian version 5 archives
// only. The hash is checked first, so the plan must have been rehashed after its last change. A
// failure frees the whole plan, including the commands that were there before.
int tk2_v1_gdat_hud_m11_command_plan_append_amiga_status_panes(const Tk2GdatLoader *l,
                                                               Tk2HudPlan *p,
                                                               const Tk2HudPartyState *st,
                                                               const Tk2HudRect rects[4],
                                                               uint32_t check) {
    if (!p) return 0;
    if (!l || l->version != 5 || !l->big_endian || !st || !rects || !hash_matches(p) ||
        !st->panes_shown || st->champion_count < 0 || st->champion_count > 4)
        return fail(p);
    for (int j = 0; j < st->champion_count; ++j) {
        const Tk2HudChampion &c = st->champions[j];
        if (!c.present) continue;
        if (!c.pane_shown || !inside_screen(rects[j]) || p->command_count >= (uint32_t)k_max)
            return fail(p);
        const int sub = pane_sub(j, st->pane_leader, c.pane_lit != 0);
        if (!tk2_v1_gdat_hud_add_command(l, p, TK2_HUD_PANE, 0x6500 + j, &rects[j], 1, 2, sub))
            return fail(p);
        last(p)->rect_number = (uint16_t)(161 + j);
        last(p)->rect_check = check;
        last(p)->draw_flags = (uint8_t)sub;
    }
    return rehash(p) ? 1 : fail(p);
}

// Appends one champion's figure, cut from its strip, and seals the plan again. As with the panes,
// any failure frees everything, so the caller must not use or free the old commands afterwards.
// Limits of 303 and 183 keep the 17-pixel square within the right and bottom screen edges.
int tk2_v1_gdat_hud_m11_command_plan_append_amiga_squad_figure(const Tk2GdatLoader *l,
                                                               Tk2HudPlan *p, int champion,
                                                               int position, int direction,
                                                               int figure_flag,
                                                               const Tk2HudRect *rect,
                                                               uint32_t check) {
    if (!p) return 0;
    if (!l || l->version != 5 || !l->big_endian ||
        !tk2_v1_asset_loader_uses_physical_16_color_palette(l) || !p->valid || champion < 0 ||
        champion > 3 || position < 0 || position > 3 || direction < 0 || direction > 3 || !rect ||
        rect->width != 17 || rect->height != 17 || rect->x > 303 || rect->y > 183 || !check ||
        p->command_count >= (uint32_t)k_max || !strip_metadata(l, champion))
        return fail(p);
    if (!tk2_v1_gdat_hud_add_command(l, p, TK2_HUD_AMIGA_FIGURE, -(0x7100 + champion), rect, 1, 6,
                                     champion))
        return fail(p);
    Tk2HudCommand *c = last(p);
    c->rect_number = (uint16_t)(83 + position);
    c->rect_check = check;
    // The metadata was checked earlier; this looks at the decoded image, which must report format
    // 3 and the full strip size before a cell can be cut.
    if (c->image_format != 3 || c->image_width != 136 || c->image_height != 17) return fail(p);
    // The flag selects the second half of the strip: direction 2 with the flag is column 6, which
    // starts at x = 102.
    if (!cut_last(p, direction + (figure_flag ? 4 : 0), 0, 17)) return fail(p);
    // Direction goes into bits 5 and 6 and the flag into bit 0, so direction 3 with the flag gives
    // 97. The fields set here are hashed, so they precede the rehash.
    c->draw_flags = (uint8_t)(direction * 32 + (figure_flag ? 1 : 0));
    c->colour_key = 12;
    c->variant[0] = (uint8_t)direction;
    c->variant[1] = (uint8_t)(figure_flag ? 1 : 0);
    return rehash(p) ? 1 : fail(p);
}

// Works in three passes over the champions: slot, hands and figure first, then the acting champion
// with the hand item, then the panes. All panes thus follow all figures in the plan. The slots are
// expected from tk2_v1_boot_gdat_hud_fmtowns_slots; a slot that is not present is skipped.
int tk2_v1_gdat_hud_m11_command_plan_build_fmtowns_squad(const Tk2GdatLoader *l,
                                                         const Tk2HudPartyState *st,
                                                         const Tk2HudFmtownsSlot slots[4],
                                                         Tk2HudPlan *plan) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    if (!l || l->version != 4 || !st || !slots || !st->fmtowns_squad_present ||
        !st->fmtowns_squad_shown || st->champion_count < 1 || st->champion_count > 4 ||
        st->fmtowns_party_facing > 3)
        return 0;
    Tk2HudPlan p{};
    for (int k = 0; k < st->champion_count; ++k) {
        const Tk2HudFmtownsSlot &s = slots[k];
        if (!s.present) continue;
        const Tk2HudChampion &c = st->champions[k];
        if (!add_slot(&p, TK2_HUD_FMTOWNS_SLOT, 0x6200 + k, s.slot_rect, 79 + s.position,
                      s.slot_check))
            return fail(&p);
        // A champion who is not alive keeps the slot but gets neither hands nor figure.
        if (c.alive && s.hands) {
            const int subs[2] = {s.first_hand_sub, s.second_hand_sub};
            const Tk2HudRect rects[2] = {s.first_hand_rect, s.second_hand_rect};
            for (int h = 0; h < 2; ++h) {
                const int sub = subs[h];
                // The accepted ranges match what the slot builder computes: 6 or 8 for the first
                // hand and 10 to 13 for the second.
                if (h == 0 ? (sub != 6 && sub != 8) : (sub < 10 || sub > 13)) return fail(&p);
                const int kind = h == 0 ? TK2_HUD_FMTOWNS_FIRST_HAND : TK2_HUD_FMTOWNS_SECOND_HAND;
                if (!tk2_v1_gdat_hud_add_command(l, &p, kind, (h == 0 ? 0x6000 : 0x6100) + k,
                                                 &rects[h], 1, 4, sub))
                    return fail(&p);
                Tk2HudCommand *cmd = last(&p);
                cmd->rect_number = (uint16_t)((h == 0 ? 87 : 83) + s.position);
                cmd->rect_check = s.hand_check;
                // Flags start at 16; 4 marks the right side, 1 a grey hand and 2 the leader, the
                // last only on the second hand. A leader's second hand on the right side that is
                // not grey gets 22.
                int flags = 16 + (s.right_side ? 4 : 0);
                if (st->hands_gray || (h == 0 && c.first_hand_gray)) flags |= 1;
                if (h == 1 && c.leader) flags |= 2;
                cmd->draw_flags = (uint8_t)flags;
            }
        }
        if (c.alive && s.figure) {
            if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_FMTOWNS_FIGURE, 0x6600 + k,
                                             &s.figure_rect, 1, 6, k))
                return fail(&p);
            Tk2HudCommand *cmd = last(&p);
            cmd->rect_number = (uint16_t)(83 + s.position);
            cmd->rect_check = s.slot_check;
            // Cutting changes the command in place, so cmd still points at the same entry
            // afterwards.
            if (!cut_last(&p, s.figure_direction + (st->fmtowns_figure_flag ? 4 : 0), 0, 17))
                return fail(&p);
            // Direction 3 with a flag of 1 gives 97. The mask keeps bit 7 clear.
            cmd->draw_flags = (uint8_t)((s.figure_direction * 32 + st->fmtowns_figure_flag) & 0x7F);
            cmd->colour_key = 2;
        }
    }
    for (int k = 0; k < st->champion_count; ++k) {
        const Tk2HudFmtownsSlot &s = slots[k];
        if (!s.present || !s.acting) continue;
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_FMTOWNS_ACTING, 0x6300 + k, &s.acting_rect,
                                         1, 6, k))
            return fail(&p);
        Tk2HudCommand *cmd = last(&p);
        cmd->rect_number = 94;
        cmd->rect_check = s.acting_check;
        if (!cut_last(&p, s.acting_direction + (s.acting_flag ? 4 : 0), 0, 17)) return fail(&p);
        // Here bit 4 is set as well and the flag moves to bit 7: direction 3 gives 112, and 240
        // with the flag.
        cmd->draw_flags = (uint8_t)(((s.acting_direction * 32 + 16) & 0x7F) + (s.acting_flag ? 128 : 0));
        cmd->colour_key = 2;
        if (s.hand_item) {
            if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_FMTOWNS_HAND_ITEM, 0x6400 + k,
                                             &s.hand_item_rect, 1, 7, s.hand_item_sub))
                return fail(&p);
            Tk2HudCommand *item = last(&p);
            item->rect_number = 94;
            item->rect_check = s.acting_check;
            // The sheet is a 4x4 grid of 21-pixel cells, so column 3 and row 3 end exactly at 84.
            // The size is checked before cutting, because another sheet could still contain the
            // cell's area and yield the wrong picture.
            if (item->image_width != 84 || item->image_height != 84 ||
                !cut_last(&p, s.hand_item_column, s.hand_item_row, 21))
                return fail(&p);
            item->draw_flags = 16;
            item->variant[0] = (uint8_t)s.hand_item_column;
            item->variant[1] = (uint8_t)s.hand_item_row;
        }
    }
    for (int k = 0; k < st->champion_count; ++k) {
        const Tk2HudFmtownsSlot &s = slots[k];
        if (!s.present || !s.pane) continue;
        if (!tk2_v1_gdat_hud_add_command(l, &p, TK2_HUD_FMTOWNS_PANE, 0x6500 + k, &s.pane_rect, 1,
                                         2, s.pane_sub))
            return fail(&p);
        last(&p)->rect_number = (uint16_t)(161 + k);
        last(&p)->rect_check = s.pane_check;
        last(&p)->draw_flags = (uint8_t)s.pane_sub;
    }
    // If no slot was present nothing was added, and that counts as failure rather than as an empty
    // plan.
    if (p.command_count == 0 || !rehash(&p)) return fail(&p);
    *plan = p;
    return 1;
}

// Swaps the image and rectangle of the first command of a given kind. Failures before the swap
// return 0 and leave the plan unchanged, unlike the append functions, which free it.
int tk2_v1_gdat_hud_m11_command_plan_replace_asset(const Tk2GdatLoader *l, Tk2HudPlan *p, int kind,
                                                   int category, int image_class, int sub,
                                                   const Tk2HudRect *rect, int rect_number,
                                                   uint32_t rect_check) {
    if (!l || !p || !rect || !hash_matches(p) || rect->width <= 0 || rect->height <= 0 ||
        !rect_number || !rect_check)
        return 0;
    for (uint32_t k = 0; k < p->command_count; ++k) {
        Tk2HudCommand &old = p->commands[k];
        if (old.kind != (uint32_t)kind) continue;
        // The replacement is built in a scratch plan so the old command survives until the new one
        // is complete. The scratch plan is not freed, because its pixels move into the real plan.
        Tk2HudPlan one{};
        if (!tk2_v1_gdat_hud_add_command(l, &one, kind, old.graphic, rect, category, image_class,
                                         sub))
            return 0;
        Tk2HudCommand fresh = one.commands[0];
        // The new command starts from zero and inherits just the kind and graphic. Draw flags and
        // variant of the old one are lost.
        fresh.rect_number = (uint16_t)rect_number;
        fresh.rect_check = rect_check;
        if (category == 8 && sub == 245) fresh.colour_key = 255;
        // The old pixels must be released before the entry is overwritten, or their only pointer
        // would be gone.
        release(old);
        old = fresh;
        return rehash(p);
    }
    return 0;
}

// Expands rectangles 173 to 176. The outputs are cleared first and again if one expansion fails,
// so a caller sees either all four or zeros. The sizes are as the table gives them; callers in
// this code halve them.
int tk2_v1_boot_interface_hud_portrait_destinations(const Tk2BootProfile *profile,
                                                    Tk2HudRect out[4], uint32_t *out_check) {
    if (out) memset(out, 0, 4 * sizeof *out);
    if (out_check) *out_check = 0;
    if (!out || !out_check) return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!table) return 0;
    for (int i = 0; i < 4; ++i) {
        int x, y, w, h;
        if (!tk2_v1_boot_expand_hud_rect(table, size, 173 + i, &x, &y, &w, &h)) {
            memset(out, 0, 4 * sizeof *out);
            return 0;
        }
        out[i] = Tk2HudRect{x, y, w, h};
    }
    // The check covers the whole table, so a change to any of its rectangles changes it. A sum of
    // 0 becomes 1, since the bind step refuses a zero check.
    const uint32_t check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, table, (size_t)size);
    *out_check = check ? check : 1u;
    return 1;
}

// Places rectangles 40 to 45 for 29x23 images and builds the arrows there. Failures are recorded
// in the profile although the parameter is const. Stage 1 carries the arrow number, stage 2 stands
// for a failed build and stage 3 for the extra check of edition 3.
int tk2_v1_boot_gdat_hud_source_move_arrow_plan(const Tk2BootProfile *cprofile, Tk2HudPlan *plan) {
    Tk2BootProfile *profile = const_cast<Tk2BootProfile *>(cprofile);
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(profile);
    if (!l) return 0;
    Tk2HudRect rects[6];
    for (int n = 0; n < 6; ++n) {
        Tk2BlitRect b;
        if (!tk2_v1_boot_query_blit_rect_for_dimensions(profile, 40 + n, 29, 23, &b)) {
            record(profile, 1, n);
            return 0;
        }
        rects[n] = Tk2HudRect{b.x, b.y, b.width, b.height};
    }
    const bool mac = profile->edition == 4 || profile->edition == 5;
    const int built = mac ? tk2_v1_gdat_hud_m11_command_plan_build_mac_move_arrows(l, rects, plan)
                          : tk2_v1_gdat_hud_m11_command_plan_build_source_move_arrows(l, rects, plan);
    if (!built) {
        record(profile, 2, -1);
        return 0;
    }
    // For this edition the arrows take their check from the receipt of rectangle 161. The loop
    // stops at the first command out of order, so the count also tells how many arrows matched and
    // is recorded as the detail.
    if (profile->edition == 3) {
        Tk2ExpandedRectReceipt r;
        if (!expanded(profile, 161, &r)) {
            record(profile, 3, -1);
            return fail(plan);
        }
        int matched = 0;
        for (uint32_t i = 0; i < plan->command_count && i < 6; ++i) {
            Tk2HudCommand &c = plan->commands[i];
            c.rect_check = r.receipt_check;
            if (c.kind == TK2_HUD_ARROW && c.rect_number == 40 + i) ++matched;
            else break;
        }
        if (plan->command_count != 6 || matched != 6) {
            record(profile, 3, matched);
            return fail(plan);
        }
        // The rectangle checks were part of the earlier hash, so the plan has to be sealed again.
        if (!rehash(plan)) return fail(plan);
    }
    return 1;
}

// Works out, for each champion, which images and rectangles the squad display needs; the images
// are only inspected here and decoded later by the plan builder. Champions without complete
// display data leave a zeroed slot. On a return of 0 the array may be partly filled and should not
// be used.
int tk2_v1_boot_gdat_hud_fmtowns_slots(const Tk2BootProfile *profile, const Tk2HudPartyState *st,
                                       Tk2HudFmtownsSlot out[4]) {
    if (out) memset(out, 0, 4 * sizeof *out);
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(profile);
    if (!l || !st || !out || !st->fmtowns_squad_present || st->champion_count < 1 ||
        st->champion_count > 4 || st->fmtowns_party_facing > 3)
        return 0;
    const int facing = st->fmtowns_party_facing;
    for (int k = 0; k < st->champion_count; ++k) {
        const Tk2HudChampion &c = st->champions[k];
        if (!c.present || !c.fmtowns_display1 || !c.fmtowns_display2 || !c.fmtowns_display3 ||
            c.fmtowns_position > 3)
            continue;
        Tk2HudFmtownsSlot &s = out[k];
        s.present = 1;
        // Position relative to the party's facing: position 0 with facing 1 gives -1, which the
        // mask turns into 3.
        s.position = (c.fmtowns_position - facing) & 3;
        Tk2ExpandedRectReceipt r;
        if (!expanded(profile, 79 + s.position, &r)) return 0;
        s.slot_rect = halved(r.x, r.y, r.width, r.height);
        s.slot_check = r.receipt_check;
        const int relative = (c.fmtowns_figure_direction - facing) & 3;
        uint64_t strip_size = 0;
        const uint8_t *strip = tk2_v1_asset_load_typed_sized(l, 1, 6, 1, k, &strip_size);
        // A missing strip only means that no figure is shown, but a strip that exists and is
        // empty, wrongly sized or cannot be placed fails the call.
        if (c.alive && strip) {
            if (!strip_size || !c.fmtowns_figure_present || c.fmtowns_figure_direction > 3 ||
                !strip_metadata(l, k) || !placed17(profile, 83 + s.position, 17, &s.figure_rect))
                return 0;
            s.figure = 1;
            s.figure_direction = relative;
        }
        if (!st->fmtowns_panes_shown) return 0;
        Tk2ExpandedRectReceipt pane;
        if (!expanded(profile, 161 + k, &pane)) return 0;
        s.pane = 1;
        s.pane_rect = Tk2HudRect{pane.x, pane.y, pane.width, pane.height};
        s.pane_check = pane.receipt_check;
        // Same choice as pane_sub, with being alive in place of being lit: 1 when not alive, 9 for
        // the leader, 0 for the others.
        s.pane_sub = !c.alive ? 1 : k == st->fmtowns_leader ? 9 : 0;
        s.right_side = s.position == 1 || s.position == 2;
        // At most one champion can match, so the plan holds one acting figure at most. It uses the
        // same relative direction as the squad figure.
        if (st->acting_shown && k == st->acting_champion) {
            Tk2ExpandedRectReceipt acting;
            if (!c.fmtowns_figure_present || !st->fmtowns_squad_shown ||
                !expanded(profile, 94, &acting) || !placed17(profile, 94, 17, &s.acting_rect))
                return 0;
            s.acting = 1;
            s.acting_check = acting.receipt_check;
            s.acting_direction = relative;
            s.acting_flag = st->fmtowns_figure_flag ? 1 : 0;
            if (st->hand_item_shown && c.hand_present) {
                Tk2ImageMetadata m;
                uint8_t map[16];
                uint32_t check;
                // The loaded map and its check are dropped. The call is made to learn early that
                // the palette can be read.
                if (!tk2_v1_asset_load_image_metadata(l, 1, 7, c.hand_item_sub, &m) ||
                    m.width != 84 || m.height != 84 || m.format != 4 ||
                    !tk2_v1_asset_load_image_local_palette(l, 1, 7, c.hand_item_sub, map, &check))
                    return 0;
                s.hand_item = 1;
                s.hand_item_sub = c.hand_item_sub;
                s.hand_item_column = relative;
                s.hand_item_row = st->hand_variant & 3;
                // The item starts at the acting figure's corner and is larger, 21x21 against
                // 17x17.
                s.hand_item_rect = Tk2HudRect{s.acting_rect.x, s.acting_rect.y, 21, 21};
            }
        }
        if (c.alive) {
            s.hands = 1;
            s.first_hand_sub = s.position < 2 ? 6 : 8;
            // Gives 13 for the leader and 12 for others at positions 2 and 3, and 11 and 10 at
            // positions 0 and 1.
            s.second_hand_sub = 13 - (c.leader ? 0 : 1) - (s.position < 2 ? 2 : 0);
            Tk2ImageMetadata m1, m2;
            Tk2BlitRect b1, b2;
            // The metadata must come first, because the hand rectangles are placed according to
            // the images' own width and height.
            if (!tk2_v1_asset_load_image_metadata(l, 1, 4, s.first_hand_sub, &m1) ||
                !tk2_v1_asset_load_image_metadata(l, 1, 4, s.second_hand_sub, &m2) ||
                !tk2_v1_boot_query_blit_rect_for_dimensions(profile, 87 + s.position, m1.width,
                                                            m1.height, &b1) ||
                !tk2_v1_boot_query_blit_rect_for_dimensions(profile, 83 + s.position, m2.width,
                                                            m2.height, &b2))
                return 0;
            s.first_hand_rect = Tk2HudRect{b1.x, b1.y, b1.width, b1.height};
            s.second_hand_rect = Tk2HudRect{b2.x, b2.y, b2.width, b2.height};
            s.hand_check = s.slot_check;
        }
    }
    return 1;
}

// Chooses among three routes: editions 0, 1, 4 and 5 build arrows, portraits and panes from the
// source layout; edition 3 with squad data builds the squad and adds arrows; the rest start from
// the chrome plan and bind portraits to it, with further steps for edition 6.
int tk2_v1_boot_gdat_hud_m11_command_plan(Tk2BootProfile *profile, const Tk2HudPartyState *st,
                                          Tk2HudPlan *plan) {
    if (!plan) return 0;
    tk2_v1_gdat_hud_m11_command_plan_free(plan);
    // Clears the failure of an earlier call, so a recorded stage belongs to this one.
    record(profile, 0, -1);
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(profile);
    if (!l || !st) return 0;
    const int edition = profile->edition;
    if (edition == 0 || edition == 1 || edition == 4 || edition == 5) {
        // This plan is built only to learn the arrow rectangles, and it is freed as soon as they
        // are copied. The native builder below makes its own arrows.
        Tk2HudPlan arrows{};
        if (!tk2_v1_boot_gdat_hud_source_move_arrow_plan(profile, &arrows)) return 0;
        Tk2HudRect arrow_rects[6];
        for (int i = 0; i < 6; ++i) {
            const Tk2HudCommand &c = arrows.commands[i];
            arrow_rects[i] = Tk2HudRect{c.x, c.y, c.width, c.height};
        }
        tk2_v1_gdat_hud_m11_command_plan_free(&arrows);
        Tk2HudRect portraits[4];
        uint32_t portrait_check;
        if (!tk2_v1_boot_interface_hud_portrait_destinations(profile, portraits, &portrait_check))
            return 0;
        for (Tk2HudRect &r : portraits) r = halved(r.x, r.y, r.width, r.height);
        Tk2HudRect panes[4];
        uint32_t pane_check = 0;
        for (int j = 0; j < 4; ++j) {
            Tk2ExpandedRectReceipt r;
            // All four panes must come from one table, because a single check is stored for them.
            if (!expanded(profile, 161 + j, &r) || r.x < 0 || r.y < 0 || r.width <= 0 ||
                r.height <= 0 || (j && r.table_check != pane_check))
                return 0;
            pane_check = r.table_check;
            panes[j] = Tk2HudRect{r.x, r.y, r.width, r.height};
        }
        return edition == 4
                   ? tk2_v1_gdat_hud_m11_command_plan_build_mac_native(
                         l, arrow_rects, st, portraits, portrait_check, panes, pane_check, plan)
                   : tk2_v1_gdat_hud_m11_command_plan_build_source_native(
                         l, arrow_rects, st, portraits, portrait_check, panes, pane_check, plan);
    }
    if (edition == 3 && st->fmtowns_squad_present) {
        Tk2HudFmtownsSlot slots[4];
        if (!tk2_v1_boot_gdat_hud_fmtowns_slots(profile, st, slots) ||
            !tk2_v1_gdat_hud_m11_command_plan_build_fmtowns_squad(l, st, slots, plan)) {
            record(profile, 4, -1);
            return fail(plan);
        }
        Tk2HudPlan arrows{};
        // The result is judged by the count: a failed build leaves 0 commands. The stage that the
        // arrow builder recorded is then replaced by stage 5 with that count.
        tk2_v1_boot_gdat_hud_source_move_arrow_plan(profile, &arrows);
        // The limit leaves room for the arrows, as 18 commands plus 6 make 24.
        if (arrows.command_count != 6 || plan->command_count >= 19) {
            record(profile, 5, (int)arrows.command_count);
            tk2_v1_gdat_hud_m11_command_plan_free(&arrows);
            return fail(plan);
        }
        for (int i = 0; i < 6; ++i) {
            plan->commands[plan->command_count++] = arrows.commands[i];
            // The pixels now belong to the plan. Without this the free below would release them
            // while the plan still points at them.
            arrows.commands[i].pixels = nullptr;  // moved
        }
        tk2_v1_gdat_hud_m11_command_plan_free(&arrows);
        if (!rehash(plan)) {
            record(profile, 6, -1);
            return fail(plan);
        }
        return 1;
    }
    Tk2HudPlan p{};
    if (!tk2_v1_gdat_hud_m11_command_plan_build_for_party(l, st, &p)) return 0;
    Tk2HudRect portraits[4];
    uint32_t portrait_check;
    if (!tk2_v1_boot_interface_hud_portrait_destinations(profile, portraits, &portrait_check))
        return fail(&p);
    for (Tk2HudRect &r : portraits) r = halved(r.x, r.y, r.width, r.height);
    // On failure the bind step has already freed the local plan, so a plain return is enough. The
    // same holds for the two append calls below.
    if (!tk2_v1_gdat_hud_m11_command_plan_bind_portrait_destinations(&p, st, portraits,
                                                                     portrait_check))
        return 0;
    if (edition == 6) {
        if (p.command_count < 4 || p.commands[3].kind != TK2_HUD_SIDE_PANEL) return fail(&p);
        Tk2HudPlan arrows{};
        if (!tk2_v1_boot_gdat_hud_source_move_arrow_plan(profile, &arrows)) return fail(&p);
        // Three commands leave and the arrows come in, so the capacity test uses the count after
        // both.
        if (p.command_count - 3 + arrows.command_count > (uint32_t)k_max) {
            tk2_v1_gdat_hud_m11_command_plan_free(&arrows);
            return fail(&p);
        }
        // Drops top bar, bottom bar and box, whose pixels must be freed before the move overwrites
        // their pointers. The side panel becomes command 0, followed by the portraits.
        for (int k = 0; k < 3; ++k) release(p.commands[k]);
        memmove(&p.commands[0], &p.commands[3], (p.command_count - 3) * sizeof(Tk2HudCommand));
        p.command_count -= 3;
        // The move leaves old copies behind the new end. With 6 commands, entries 3 to 5 move to 0
        // to 2 and entries 3 to 5 are cleared. Otherwise freeing the plan, which visits each slot,
        // would free those pixels twice.
        memset(&p.commands[p.command_count], 0, 3 * sizeof(Tk2HudCommand));
        for (uint32_t i = 0; i < arrows.command_count; ++i) {
            p.commands[p.command_count++] = arrows.commands[i];
            arrows.commands[i].pixels = nullptr;
        }
        tk2_v1_gdat_hud_m11_command_plan_free(&arrows);
        p.amiga = 1;
        // Needed before going on, because appending the panes first checks that the stored hash is
        // current.
        if (!rehash(&p)) return fail(&p);
        if (st->panes_shown) {
            // The first champion must be present, as its pane supplies the table check that the
            // other panes are compared with.
            if (st->champion_count < 1 || !st->champions[0].present) return fail(&p);
            Tk2HudRect panes[4] = {};
            Tk2ExpandedRectReceipt first;
            if (!expanded(profile, 161, &first)) return fail(&p);
            panes[0] = Tk2HudRect{first.x, first.y, first.width, first.height};
            for (int j = 1; j < st->champion_count && j < 4; ++j) {
                if (!st->champions[j].present) continue;
                Tk2ExpandedRectReceipt r;
                // Every pane rect comes from the same table.
                if (!expanded(profile, 161 + j, &r) || r.table_check != first.table_check)
                    return fail(&p);
                panes[j] = Tk2HudRect{r.x, r.y, r.width, r.height};
            }
            if (!tk2_v1_gdat_hud_m11_command_plan_append_amiga_status_panes(l, &p, st, panes,
                                                                            first.table_check))
                return 0;
        }
        if (st->amiga_figures_shown) {
            if (!st->amiga_figures_enabled || st->amiga_party_facing > 3) return fail(&p);
            const int facing = st->amiga_party_facing;
            for (int k = 0; k < st->champion_count && k < 4; ++k) {
                const Tk2HudChampion &c = st->champions[k];
                // Champions lacking pane, light or figure data are passed over, whereas a failed
                // rectangle or cut below gives up the whole plan.
                if (!c.present || !c.pane_shown || !c.pane_lit || !c.amiga_figure_shown ||
                    !c.amiga_direction_valid || c.amiga_position > 3 ||
                    c.amiga_figure_direction > 3)
                    continue;
                uint64_t size = 0;
                // No strip in the archive skips the figure; a strip that exists but is empty is an
                // error.
                if (!tk2_v1_asset_load_typed_sized(l, 1, 6, 1, k, &size)) continue;
                if (!size) return fail(&p);
                // Position 1 with facing 3 gives -2, masked to 2. Rectangle 79 + u then supplies
                // the check and 83 + u the place for the 17x17 figure.
                const int u = (c.amiga_position - facing) & 3;
                Tk2ExpandedRectReceipt r;
                Tk2HudRect at;
                if (!expanded(profile, 79 + u, &r) || !placed17(profile, 83 + u, 17, &at))
                    return fail(&p);
                if (!tk2_v1_gdat_hud_m11_command_plan_append_amiga_squad_figure(
                        l, &p, k, u, (c.amiga_figure_direction - facing) & 3,
                        st->amiga_figure_flag, &at, r.receipt_check))
                    return 0;
            }
        }
    }
    *plan = p;
    return 1;
}

// Needs no party state. For the four editions tested here the plan holds only the arrows and
// outdoor has no effect; the others get the bars, the box and, if not compact, the side panel.
int tk2_v1_boot_gdat_hud_static_m11_command_plan(Tk2BootProfile *profile, int outdoor,
                                                 Tk2HudPlan *plan) {
    if (!plan) return 0;
    if (profile && (profile->edition == 0 || profile->edition == 1 || profile->edition == 4 ||
                    profile->edition == 5))
        return tk2_v1_boot_gdat_hud_source_move_arrow_plan(profile, plan);
    return tk2_v1_gdat_hud_m11_command_plan_build(tk2_v1_boot_asset_loader(profile), outdoor, plan);
}

// A null profile reads the same as no failure. Stage 0 does not prove success either, since
// several failing returns record nothing; the return value of the build decides.
Tk2HudPlanFailure tk2_v1_boot_gdat_hud_last_failure(const Tk2BootProfile *profile) {
    if (!profile) return Tk2HudPlanFailure{0, -1};
    return Tk2HudPlanFailure{profile->hud_failure_stage, profile->hud_failure_detail};
}

namespace {

// Returns the first category 1 match even if it is incomplete, so the caller has to check pixels
// and hashes itself.
const Tk2HudCommand *interface_item(const Tk2HudPlan *p, int image_class, int sub) {
    if (!p || p->command_count > (uint32_t)k_max) return nullptr;
    for (uint32_t k = 0; k < p->command_count; ++k) {
        const Tk2HudCommand &c = p->commands[k];
        if (c.category == 1 && c.image_class == (uint32_t)image_class && c.sub == (uint32_t)sub)
            return &c;
    }
    return nullptr;
}

}  // namespace

// Finds the first complete command for the image, passing over ones that lack pixels, hashes, a
// rectangle number or a check. Bare slots and commands whose rectangle was not recorded therefore
// give no receipt.
int tk2_v1_gdat_hud_summary_m11_receipt(const Tk2HudPlan *plan, int image_class, int sub,
                                        Tk2HudSummaryReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!plan || plan->command_count > (uint32_t)k_max) return 0;
    for (uint32_t k = 0; k < plan->command_count; ++k) {
        const Tk2HudCommand &c = plan->commands[k];
        if (c.category != 1 || c.image_class != (uint32_t)image_class || c.sub != (uint32_t)sub ||
            !c.pixels || c.image_width <= 0 || c.image_height <= 0 || !c.pixel_hash ||
            !c.palette_map_hash || !c.rect_number || !c.rect_check)
            continue;
        out->valid = out->found = 1;
        out->category = 1;
        out->image_class = (uint8_t)image_class;
        out->sub = (uint8_t)sub;
        out->pixel_hash = c.pixel_hash;
        out->palette_map_hash = c.palette_map_hash;
        out->rect_number = c.rect_number;
        out->rect_check = c.rect_check;
        // Binds image, colours and placement into one value. The draw step compares it with the
        // transform's copy to see that both receipts belong together.
        Fnv f;
        f.u32(c.pixel_hash);
        f.u32(c.palette_map_hash);
        for (int32_t v : {c.x, c.y, c.width, c.height}) f.u32((uint32_t)v);
        f.u32(c.rect_check);
        out->check = f.h ? f.h : 1u;
        return 1;
    }
    return 0;
}

// Picks the horizontal scale, in 64ths, for an index from 0 to 40: 31 up to index 15 and 47 from
// 16 on. The vertical scale is 53. The summary's checks are copied so that the transform fits that
// one image only.
int tk2_v1_gdat_hud_picst_transform_receipt(const Tk2HudSummaryReceipt *summary, int index,
                                            Tk2HudPicstTransformReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!summary || !summary->valid || !summary->found || index < 0 || index > 40) return 0;
    out->first = index < 16 ? 31 : 47;
    out->second = 53;
    out->rect_number = summary->rect_number;
    out->summary_check = summary->check;
    out->rect_check = summary->rect_check;
    Fnv f;
    f.u32(summary->check);
    f.u16(out->first);
    f.u16(out->second);
    out->check = f.h ? f.h : 1u;
    out->valid = 1;
    return 1;
}

// Draws one plan image, scaled, into a buffer with one byte per pixel and hands back its colour
// map. Tests come before the first pixel is written, so a refused call leaves the buffer alone and
// the map and receipt zeroed.
int tk2_v1_gdat_hud_picst_draw_indexed(const Tk2HudPlan *plan, const Tk2HudSummaryReceipt *summary,
                                       const Tk2HudPicstTransformReceipt *transform,
                                       int image_class, int sub, uint8_t *buffer, int32_t stride,
                                       int32_t buffer_height, uint8_t palette_map[16],
                                       Tk2HudPicstDrawReceipt *out) {
    if (out) memset(out, 0, sizeof *out);
    if (palette_map) memset(palette_map, 0, 16);
    if (!out || !palette_map || !buffer || stride < 1 || buffer_height < 1 || !summary ||
        !summary->valid || !transform || !transform->valid)
        return 0;
    const Tk2HudCommand *c = interface_item(plan, image_class, sub);
    // Ties plan, summary and transform together field by field. The pixel and map hashes are also
    // computed afresh, which catches changed bytes that the plan hash, built on stored values,
    // would miss.
    if (!c || c->image_format != 4 || !c->pixels || c->image_width <= 0 || c->image_height <= 0 ||
        c->pixel_hash != summary->pixel_hash || c->palette_map_hash != summary->palette_map_hash ||
        c->rect_number != summary->rect_number || c->rect_number != transform->rect_number ||
        c->rect_check != summary->rect_check || c->rect_check != transform->rect_check ||
        transform->summary_check != summary->check ||
        c->pixel_hash != tk2_v1_gdat_hud_m11_command_pixel_hash(c) ||
        c->palette_map_hash != tk2_v1_plan_palette_map_hash(c->palette_map))
        return 0;
    const int64_t first = transform->first;
    // Scales in 64ths with a rounding term: a width of 100 at 47 gives (4700 + 23) / 64 = 73, and
    // a height of 100 gives (5300 + 26) / 64 = 83.
    const int64_t sw = ((int64_t)c->image_width * first + first / 2) / 64;
    const int64_t sh = ((int64_t)c->image_height * 53 + 26) / 64;
    // The scaled size must equal the command's rectangle, which is not stretched to fit, and has
    // to lie fully inside the buffer because the loop does no clipping.
    if (sw < 1 || sw > 65535 || sh < 1 || sh > 65535 || sw != c->width || sh != c->height ||
        c->x < 0 || c->y < 0 || c->x + sw > stride || c->y + sh > buffer_height)
        return 0;
    for (int64_t j = 0; j < sh; ++j) {
        // Samples at pixel centres. For 100 rows drawn as 83, the first line reads row 0 and the
        // last reads 165 * 100 / 166 = 99, so the index stays inside the image. Columns work the
        // same way.
        const int64_t row = (2 * j + 1) * c->image_height / (2 * sh);
        uint8_t *to = buffer + (c->y + j) * (int64_t)stride + c->x;
        for (int64_t k = 0; k < sw; ++k)
            to[k] = c->pixels[row * c->image_width + (2 * k + 1) * c->image_width / (2 * sw)];
    }
    memcpy(palette_map, c->palette_map, 16);
    out->valid = 1;
    out->rect_number = c->rect_number;
    out->width = (int32_t)sw, out->height = (int32_t)sh;
    out->pixel_hash = c->pixel_hash;
    out->palette_map_hash = c->palette_map_hash;
    out->summary_check = summary->check;
    out->transform_check = transform->check;
    out->rect_check = c->rect_check;
    Fnv f;
    f.u16(out->rect_number);
    f.u32((uint32_t)sw);
    f.u32((uint32_t)sh);
    for (uint32_t v : {out->pixel_hash, out->palette_map_hash, out->summary_check,
                       out->transform_check, out->rect_check})
        f.u32(v);
    out->check = f.h ? f.h : 1u;
    return 1;
}

// Returns the kept plan when profile, graphics owner, edition and state are all unchanged, and
// rebuilds it otherwise. The profile and the owner are compared by identity, so changes inside
// them go unnoticed. The state is compared byte by byte, padding included, which can at worst
// cause a needless rebuild.
int tk2_v1_boot_gdat_hud_m11_command_plan_kept(Tk2BootProfile *profile,
                                               const Tk2HudPartyState *state,
                                               Tk2HudPlanKeeper *keeper, int *reused) {
    if (reused) *reused = 0;
    if (!keeper) return 0;
    if (keeper->kept && profile && state && keeper->profile == profile &&
        keeper->graphics == profile->graphics_owner && keeper->edition == profile->edition &&
        std::memcmp(&keeper->state, state, sizeof *state) == 0) {
        if (reused) *reused = 1;
        return 1;
    }
    // Cleared before building, because the build frees the old plan at once. After a failure the
    // next call then builds again instead of returning an emptied plan.
    keeper->kept = 0;
    if (!tk2_v1_boot_gdat_hud_m11_command_plan(profile, state, &keeper->plan)) return 0;
    keeper->kept = 1;
    // The key is stored only after success. A null state does not reach the copy, as the build
    // refuses it.
    keeper->profile = profile;
    keeper->graphics = profile->graphics_owner;
    keeper->edition = profile->edition;
    std::memcpy(&keeper->state, state, sizeof *state);
    return 1;
}

// Zeroing the whole keeper also drops the kept mark, so it can be used again and will start with a
// fresh build.
void tk2_v1_hud_plan_keeper_free(Tk2HudPlanKeeper *keeper) {
    if (!keeper) return;
    tk2_v1_gdat_hud_m11_command_plan_free(&keeper->plan);
    std::memset(keeper, 0, sizeof *keeper);
}

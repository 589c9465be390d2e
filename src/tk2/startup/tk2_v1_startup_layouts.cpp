/*
 * Finds the start menu's pointer rectangles, checks its pictures, palette and HUD plan, and draws
 * its command list into a 320 x 200 buffer to get a check value for the result. The functions fill
 * receipts: outputs are cleared first, then facts and flags are set, and a final check folds
 * selected values together. The largest one runs a chain of start menu stages for one tick,
 * compares what the stages report, captures the composite, and repeats the chain for other ticks
 * and selected rows. The last functions pass calls on to the start menu code, some with a little
 * work around the call.
 */
#include "tk2/startup/tk2_v1_startup_layouts.h"

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

constexpr int k_screen_w = 320, k_screen_h = 200;
constexpr uint64_t k_screen_bytes = 64000;
constexpr int32_t k_mac_english = 4;
constexpr int32_t k_fmtowns_japanese = 3;
constexpr uint32_t k_receipt_seed = 0x32475643u;
constexpr uint32_t k_interface_seed = 0x4C303041u;
constexpr int k_title_ticks[3] = {0, 12, 42};
constexpr int k_selected_rows[3] = {0, 1, 2};

// Turns a four-letter tag into the starting value of a check, first letter in the lowest byte.
// Different tags start different checks, so the same pixels folded under TIT2 and NEM2 are not
// meant to compare equal.
uint32_t seed(const char letters[5]) { return gk_le32(reinterpret_cast<const uint8_t *>(letters)); }

bool positive(const Tk2StartRect &r) { return r.width > 0 && r.height > 0; }

// The right and bottom edges are outside: x = 10 with width 5 covers 10 to 14. The sums are made
// in 64 bits so a rectangle near the int limit does not overflow, and an empty one contains no
// point.
bool contains(const Tk2StartRect &r, int x, int y) {
    return positive(r) && r.x <= x && x < (int64_t)r.x + r.width && r.y <= y &&
           y < (int64_t)r.y + r.height;
}

// The graphics owner of a profile, or a temporary one built from the
// profile's GRAPHICS.DAT bytes or path; freed with the holder.
struct GraphicsHolder {
    Tk2Graphics *graphics = nullptr;
    bool owned = false;
    explicit GraphicsHolder(const Tk2BootProfile *p) {
        if (!p) return;
        // The sources are tried in this order, and a failed load does not fall through to the next
        // one. A graphics owner taken from the profile is borrowed; only one loaded here is marked
        // as owned. With no source at all, graphics stays null.
        if (p->graphics_owner) {
            graphics = p->graphics_owner;
        } else if (p->graphics_bytes && p->graphics_bytes_size) {
            graphics = tk2_v1_boot_graphics_load_from_buffer(p->graphics_bytes,
                                                             (size_t)p->graphics_bytes_size);
            owned = graphics != nullptr;
        } else if (p->graphics_path[0]) {
            graphics = tk2_v1_boot_graphics_load(p->graphics_path);
            owned = graphics != nullptr;
        }
    }
    ~GraphicsHolder() {
        if (owned) tk2_v1_boot_graphics_free(graphics);
    }
    // A copy would carry the same pointer and owned flag, and both destructors would then free it.
    GraphicsHolder(const GraphicsHolder &) = delete;
    GraphicsHolder &operator=(const GraphicsHolder &) = delete;
};

// The interface rect table of a graphics owner and its check value.
const uint8_t *rect_table(const Tk2Graphics *g, uint64_t *size, uint32_t *check) {
    *size = 0;
    *check = 0;
    if (!g) return nullptr;
    uint64_t n = 0;
    // The table comes from the owner's loader and is not freed here. Callers keep their
    // GraphicsHolder alive until they have finished reading it, because the holder may free a
    // temporary owner.
    const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(&g->loader, 1, 0, 4, 0, &n);
    if (!t || n <= 3) return nullptr;
    *size = n;
    *check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, t, (size_t)n);
    return t;
}

// The raw full-screen picture (5, 0, type 7, sub 4) when it holds exactly
// one 320 x 200 screen.
const uint8_t *full_screen_picture(const Tk2BootProfile *p) {
    // Only a graphics owner already in the profile counts here. Unlike GraphicsHolder, this does
    // not load from the profile's bytes or path, so such a profile answers null.
    if (!p || !p->graphics_owner) return nullptr;
    uint64_t n = 0;
    const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(&p->graphics_owner->loader, 5, 0, 7, 4, &n);
    return (raw && n == k_screen_bytes) ? raw : nullptr;
}

// Maps a command's role to the colour index written into the screen. A role outside 0 to 5 is
// drawn like role 3.
int role_colour(int role) {
    switch (role) {
        case 0: return 8;
        case 1: return 15;
        case 2: return 14;
        case 3: return 12;
        case 4: return 4;
        case 5: return 15;
        default: return 12;
    }
}

// Commands come from the caller: positions and sizes may be any 32-bit
// values, so the clipping works in 64 bits.
void fill(uint8_t *screen, int64_t x0, int64_t y0, int64_t w, int64_t h, uint8_t colour) {
    // The loops start at 0 when the origin is negative, but the end is still counted from the real
    // origin: x0 = -3 with w = 5 paints columns 0 and 1. A zero or negative size paints nothing.
    const int64_t x1 = x0 + w, y1 = y0 + h;
    for (int64_t y = y0 < 0 ? 0 : y0; y < y1 && y < k_screen_h; ++y)
        for (int64_t x = x0 < 0 ? 0 : x0; x < x1 && x < k_screen_w; ++x)
            screen[y * k_screen_w + x] = colour;
}

// Decoded pixels of a start picture folded row by row; 0 when it is not a
// 320 x 200 picture.
uint32_t decoded_check(const Tk2BootProfile *p, int category, int index, int sub,
                       const char letters[5]) {
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, pitch = 0;
    uint32_t check = 0;
    if (tk2_v1_boot_gdat_image_asset_fetch(p, category, index, sub, &pixels, &w, &h, &pitch) == 0 &&
        pixels && w == k_screen_w && h == k_screen_h && pitch >= k_screen_w) {
        // Folding each row by its width leaves out the padding bytes that a pitch above 320 adds,
        // so the check depends on the picture alone. The pixels are released below whether or not
        // they were accepted.
        check = seed(letters);
        for (int y = 0; y < h; ++y)
            check = tk2_v1_plan_mix_bytes(check, pixels + (size_t)y * (size_t)pitch, (size_t)w);
    }
    tk2_v1_boot_gdat_image_asset_free(pixels);
    return check;
}

// Keeps up to three distinct values; answers how many there are.
int keep_distinct(uint32_t kept[3], int *n, uint32_t value) {
    // Zero stands for a missing check and is not kept. Adding 7, 7 and 9 in turn answers 1, 1 and
    // 2; once three values are held, further ones are ignored.
    if (!value) return *n;
    for (int i = 0; i < *n; ++i)
        if (kept[i] == value) return *n;
    if (*n < 3) kept[(*n)++] = value;
    return *n;
}

}  // namespace

int tk2_v1_boot_startup_image_receipt(const Tk2Graphics *g, int sub, int32_t *width,
                                      int32_t *height, int32_t *format, uint32_t *raw_check,
                                      uint32_t *pixel_check) {
    // Each output pointer may be null. Those given are zeroed before the first test, so a refused
    // picture leaves no old values behind.
    for (int32_t *o : {width, height, format})
        if (o) *o = 0;
    for (uint32_t *o : {raw_check, pixel_check})
        if (o) *o = 0;
    if (!g) return 0;
    uint64_t size = 0;
    const uint8_t *raw = nullptr;
    // Takes the bytes of the first type that has an entry for this picture and sub, skipping 11
    // and 12. This raw form gives raw_check, while the decoded pixels below give pixel_check.
    for (int type = 0; type < 256 && !raw; ++type)
        if (type != 11 && type != 12)
            raw = tk2_v1_query_gdat_entry_data_ptr(&g->loader, 5, 0, type, sub, &size);
    if (!raw || size == 0) return 0;
    int w = 0, h = 0, f = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(&g->loader, 5, 0, sub, &w, &h, &f);
    if (!pixels || w != k_screen_w || h != k_screen_h || f == 0) {
        tk2_v1_asset_free_pixels(pixels);
        return 0;
    }
    const uint32_t rc = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, raw, (size_t)size);
    // The size test above has fixed the picture at 320 x 200, so k_screen_bytes covers the decoded
    // pixels exactly. Both checks are taken before the pixels are freed.
    const uint32_t pc = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, pixels, (size_t)k_screen_bytes);
    tk2_v1_asset_free_pixels(pixels);
    if (width) *width = w;
    if (height) *height = h;
    if (format) *format = f;
    if (raw_check) *raw_check = rc;
    if (pixel_check) *pixel_check = pc;
    return (rc && pc) ? 1 : 0;
}

int tk2_v1_boot_startup_menu_event_rect(const uint8_t *table, uint64_t size, int rect,
                                        Tk2StartRect *out) {
    if (!out) return 0;
    *out = Tk2StartRect{};
    if (!table) return 0;
    Tk2RectRow row{}, parent{};
    if (tk2_v1_boot_query_compressed_rect(table, size, rect, &row)) {
        // First choice: a row of type 1 to 8 is an anchor whose parent must be of type 9. The
        // parent's x and y fields serve as the width and height, and the position is worked out
        // from both rows. If any step fails, the next reading is tried.
        if (row.type >= 1 && row.type <= 8 &&
            tk2_v1_boot_query_compressed_rect(table, size, row.parent, &parent) &&
            parent.type == 9) {
            int x = 0, y = 0;
            if (tk2_v1_decode_anchor(row.type, row.x, row.y, parent.x, parent.y, &x, &y)) {
                *out = Tk2StartRect{x, y, parent.x, parent.y};
                return 1;
            }
        }
        // Kept as the original reads it: the row's four fields taken as a
        // rectangle in their stored order.
        if (row.x > 0 && row.y > 0) {
            *out = Tk2StartRect{row.type, row.parent, row.x, row.y};
            return 1;
        }
    }
    int x = 0, y = 0, w = 0, h = 0;
    // Last choice, reached when the row is missing or neither reading above gave a rectangle. If
    // this fails too, out stays cleared.
    if (tk2_v1_boot_expand_hud_rect(table, size, rect, &x, &y, &w, &h) && w > 0 && h > 0) {
        *out = Tk2StartRect{x, y, w, h};
        return 1;
    }
    return 0;
}

int tk2_v1_boot_startup_menu_pointer_layout(const Tk2BootProfile *profile,
                                            Tk2StartPointerLayout *out) {
    if (!out) return 0;
    *out = Tk2StartPointerLayout{};
    // The holder must live to the end of the function, since table points into graphics data that
    // it may own.
    GraphicsHolder g(profile);
    uint64_t size = 0;
    uint32_t check = 0;
    const uint8_t *table = rect_table(g.graphics, &size, &check);
    if (!table) return 0;
    Tk2StartPointerLayout l{};
    l.table_check = check;
    // Both rectangles must be found. They are collected in l and copied to out only at the end, so
    // a failure on the second does not leave a half-filled layout.
    if (!tk2_v1_boot_startup_menu_event_rect(table, size, 407, &l.first) ||
        !tk2_v1_boot_startup_menu_event_rect(table, size, 409, &l.second))
        return 0;
    l.valid = 1;
    *out = l;
    return 1;
}

int tk2_v1_boot_startup_menu_aux_pointer_layout(const Tk2BootProfile *profile,
                                                Tk2StartAuxPointerLayout *out) {
    if (!out) return 0;
    *out = Tk2StartAuxPointerLayout{};
    GraphicsHolder g(profile);
    uint64_t size = 0;
    uint32_t check = 0;
    const uint8_t *table = rect_table(g.graphics, &size, &check);
    if (!table) return 0;
    Tk2StartAuxPointerLayout l{};
    l.table_check = check;
    if (!tk2_v1_boot_startup_menu_event_rect(table, size, 411, &l.rects[0]) ||
        !tk2_v1_boot_startup_menu_event_rect(table, size, 434, &l.rects[1]))
        return 0;
    // The Macintosh English table has no rect 2.
    if (!tk2_v1_boot_startup_menu_event_rect(table, size, 2, &l.rects[2]) &&
        profile->edition != k_mac_english)
        return 0;
    l.valid = 1;
    *out = l;
    return 1;
}

int tk2_v1_boot_startup_menu_pointer_hit_from_layout(const Tk2StartPointerLayout *layout, int x,
                                                     int y, Tk2StartPointerHit *out) {
    if (!out) return 0;
    *out = Tk2StartPointerHit{};
    if (!layout || !layout->valid || !layout->table_check) return 0;
    // valid says that the layout could be tested, not that something was hit. A miss returns 0 but
    // leaves valid and table_check set, so a caller can tell it from an unusable layout.
    out->valid = 1;
    out->table_check = layout->table_check;
    // Where the two rectangles overlap, the first one wins.
    if (contains(layout->first, x, y)) {
        out->hit = 1;
        out->rect = layout->first;
    } else if (contains(layout->second, x, y)) {
        out->hit = 2;
        out->rect = layout->second;
    }
    return out->hit ? 1 : 0;
}

int tk2_v1_boot_startup_menu_hud_gdat_receipt(const Tk2BootProfile *profile,
                                              Tk2StartMenuHudReceipt *out) {
    if (!out) return 0;
    *out = Tk2StartMenuHudReceipt{};
    if (!profile) return 0;
    Tk2StartMenuHudReceipt &r = *out;
    // The pictures and the HUD plan need the profile's own graphics owner, while the pointer
    // layout can load a temporary one. A profile with only bytes or a path may thus get layout_ok,
    // but graphics_present stays 0 and so does valid.
    const Tk2Graphics *g = profile->graphics_owner;
    r.graphics_present = g ? 1 : 0;
    r.menu_picture_ok = tk2_v1_boot_startup_image_receipt(g, 1, &r.menu_width, &r.menu_height,
                                                          &r.menu_format, &r.menu_raw_check,
                                                          &r.menu_pixel_check);
    r.title_picture_ok = tk2_v1_boot_startup_image_receipt(g, 4, &r.title_width, &r.title_height,
                                                           &r.title_format, &r.title_raw_check,
                                                           &r.title_pixel_check);
    Tk2StartPointerLayout layout;
    if (tk2_v1_boot_startup_menu_pointer_layout(profile, &layout) && layout.valid &&
        layout.table_check && positive(layout.first) && positive(layout.second)) {
        r.layout_ok = 1;
        r.layout_present = 1;
        r.table_check = layout.table_check;
        const int cx = (int)((int64_t)layout.second.x + layout.second.width / 2);
        const int cy = (int)((int64_t)layout.second.y + layout.second.height / 2);
        // The rectangles count as apart when the centre of the second is outside the first, so a
        // partial overlap can pass. If the first covers columns 40 to 119 and the second 100 to
        // 139, the centre is at 120 and they are apart.
        r.rects_apart = contains(layout.first, cx, cy) ? 0 : 1;
    }
    auto palette = std::make_unique<Tk2Palette>();
    if (tk2_v1_boot_interface_palette(profile, palette.get()) && palette->check) {
        r.palette_ok = 1;
        r.palette_check = palette->check;
    }
    if (g) {
        auto plan = std::make_unique<Tk2HudPlan>();
        std::memset(plan.get(), 0, sizeof *plan);
        // Editions 0, 1, 4 and 5 use the move arrow plan, the others the m11 plan built straight
        // from the loader. Both must yield exactly four commands to pass the test below.
        const int e = profile->edition;
        const int built = (e == 0 || e == 1 || e == 4 || e == 5)
                              ? tk2_v1_boot_gdat_hud_source_move_arrow_plan(profile, plan.get())
                              : tk2_v1_gdat_hud_m11_command_plan_build(&g->loader, 0, plan.get());
        r.hud_command_count = (int32_t)plan->command_count;
        r.hud_header_word = plan->plan_hash;
        r.hud_plan_ok = (built && plan->valid && plan->command_count == 4 && plan->plan_hash) ? 1 : 0;
        r.hud_commands_ok = r.hud_plan_ok;
        // Starts from hud_plan_ok, so a rejected plan is not searched; one command without a kind
        // is enough to fail. This has to run before the plan is freed below.
        for (uint32_t i = 0; r.hud_commands_ok && i < plan->command_count; ++i)
            if (!plan->commands[i].kind) r.hud_commands_ok = 0;
        tk2_v1_gdat_hud_m11_command_plan_free(plan.get());
    }
    uint32_t h = k_tk2_fnv_basis;
    for (uint32_t v : {r.menu_raw_check, r.menu_pixel_check, r.title_raw_check,
                       r.title_pixel_check, r.table_check, r.palette_check, r.hud_header_word})
        h = tk2_v1_plan_mix(h, v);
    // The stored check is never 0, which leaves 0 to mean that no check was made. It is set even
    // when the receipt turns out not to be valid, so look at valid first.
    r.check = h <= 1 ? 1 : h;
    r.valid = (r.graphics_present && r.menu_picture_ok && r.title_picture_ok && r.layout_ok &&
               r.layout_present && r.rects_apart && r.palette_ok && r.hud_plan_ok &&
               r.hud_commands_ok)
                  ? 1
                  : 0;
    return r.valid;
}

int tk2_v1_boot_startup_fmtowns_picture_menu_ready(const Tk2BootProfile *profile,
                                                   const Tk2StartMenuHudReceipt *r) {
    if (!profile || !r || profile->edition != k_fmtowns_japanese || !profile->fmtowns_media_ready)
        return 0;
    // The receipt's valid flag is not asked for, nor are its picture and HUD flags. The raw bytes
    // of picture (5, 0, 4) are proved below instead, so this edition can be ready while valid is
    // 0.
    if (!r->graphics_present || !r->layout_ok || !r->layout_present || !r->rects_apart ||
        !r->palette_ok)
        return 0;
    uint32_t check = 0, size = 0;
    return (tk2_v1_boot_gdat_raw_asset_proof(profile, 5, 0, 4, k_tk2_fnv_basis, &check, &size) &&
            check && size)
               ? 1
               : 0;
}

int tk2_v1_boot_startup_composite_capture(const Tk2BootProfile *profile,
                                          const Tk2StartDrawCommand *commands, int count,
                                          Tk2StartCompositeReceipt *r) {
    if (!r) return 0;
    // The receipt is both input and output. These four fields are set by the caller and must
    // survive the clearing; the counts and results start from zero.
    const Tk2StartCompositeReceipt in = *r;
    *r = Tk2StartCompositeReceipt{};
    r->raw_full_screen = in.raw_full_screen;
    r->expected_kind = in.expected_kind;
    r->host_frame_third_flag = in.host_frame_third_flag;
    r->ownership_next_word = in.ownership_next_word;
    if (count < 0 || (count > 0 && !commands)) return 0;
    std::vector<uint8_t> screen(k_screen_bytes, 0);
    const uint8_t *full = r->raw_full_screen ? full_screen_picture(profile) : nullptr;
    for (int i = 0; i < count; ++i) {
        const Tk2StartDrawCommand &c = commands[i];
        const bool drawing = c.kind == TK2_START_CMD_FILL || c.kind == TK2_START_CMD_OUTLINE ||
                             c.kind == TK2_START_CMD_TEXT;
        // With a raw full screen the drawn primitives are left out and only counted as skipped.
        // That keeps rects_drawn and texts_drawn at zero, as ok requires below.
        if (r->raw_full_screen && drawing) {
            ++r->skipped;
            continue;
        }
        const uint8_t colour = (uint8_t)role_colour(c.role);
        switch (c.kind) {
            case TK2_START_CMD_FILL:
                fill(screen.data(), c.x, c.y, c.width, c.height, colour);
                ++r->rects_drawn;
                break;
            case TK2_START_CMD_OUTLINE:
                // The edges are one pixel thick and lie inside the rectangle: x = 10 with width 5
                // puts the right edge at column 14. The command is counted below even when it is
                // empty or entirely off the screen.
                if (c.width > 0 && c.height > 0) {
                    const int64_t right = (int64_t)c.x + c.width - 1;
                    const int64_t bottom = (int64_t)c.y + c.height - 1;
                    fill(screen.data(), c.x, c.y, c.width, 1, colour);
                    fill(screen.data(), c.x, bottom, c.width, 1, colour);
                    fill(screen.data(), c.x, c.y, 1, c.height, colour);
                    fill(screen.data(), right, c.y, 1, c.height, colour);
                }
                ++r->rects_drawn;
                break;
            case TK2_START_CMD_TEXT:
                // Text is drawn as solid blocks, not as letters: 5 x 7 pixels each, 6 apart, with
                // spaces left blank. "A B" at text_x 10 fills columns 10 to 14 and 22 to 26. The
                // index limit covers text that fills its array without a terminating zero.
                for (int k = 0; k < TK2_START_TEXT_SIZE && c.text[k]; ++k)
                    if (c.text[k] != ' ')
                        fill(screen.data(), (int64_t)c.text_x + 6 * k, c.text_y, 5, 7, colour);
                ++r->texts_drawn;
                break;
            case TK2_START_CMD_IMAGE: {
                // The raw title picture replaces the whole screen, whatever position and size the
                // command gives, so it also covers what earlier commands drew. Other images, or
                // this one when no raw screen was found, go through the decoder.
                if (full && c.gdat_class == 5 && c.gdat_id == 0 && c.gdat_kind == 4) {
                    std::memcpy(screen.data(), full, (size_t)k_screen_bytes);
                    ++r->raw_copied;
                    ++r->images_drawn;
                    break;
                }
                uint8_t *pixels = nullptr;
                int32_t w = 0, h = 0, pitch = 0;
                if (tk2_v1_boot_gdat_image_asset_fetch(profile, c.gdat_class, c.gdat_id,
                                                       c.gdat_kind, &pixels, &w, &h, &pitch) == 0 &&
                    pixels && w > 0 && h > 0 && pitch >= w) {
                    // The picture is cut to the smaller of its own size and the command's, not
                    // scaled, and then clipped to the screen. Source rows advance by pitch, which
                    // may be larger than the width.
                    for (int y = 0; y < h && y < c.height; ++y) {
                        const int64_t sy = (int64_t)c.y + y;
                        if (sy < 0 || sy >= k_screen_h) continue;
                        for (int x = 0; x < w && x < c.width; ++x) {
                            const int64_t sx = (int64_t)c.x + x;
                            if (sx >= 0 && sx < k_screen_w)
                                screen[(size_t)sy * k_screen_w + (size_t)sx] =
                                    pixels[(size_t)y * (size_t)pitch + (size_t)x];
                        }
                    }
                    ++r->images_drawn;
                }
                tk2_v1_boot_gdat_image_asset_free(pixels);
                break;
            }
            default:
                break;
        }
    }
    // Covers the complete screen buffer, including pixels that no command touched, which are still
    // 0.
    r->check = tk2_v1_plan_mix_bytes(seed("FCF2"), screen.data(), screen.size());
    r->valid = 1;
    // valid says that the commands were run; ok asks for exactly two images with no rectangle or
    // text. One fill in a list that is not skipped is therefore enough to make the result 0.
    r->ok = (r->rects_drawn == 0 && r->texts_drawn == 0 && r->images_drawn == 2 && r->check &&
             r->expected_kind && r->host_frame_third_flag && r->ownership_next_word == 0)
                ? 1
                : 0;
    return r->ok;
}

void tk2_v1_boot_startup_real_visual_capture_receipt_init(Tk2StartRealVisualReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

namespace {

// The view model at a tick and the chain after it; false when a stage fails.
struct Chain {
    Tk2StartViewModel model;
    Tk2StartPackagedFullStart packaged;
    Tk2StartConsumerReceipt consumer;
    Tk2StartHostFrameReceipt host_frame;
    Tk2StartRenderOwnership ownership;
};

// Runs five stages, each fed by earlier results, and stops calling them after the first failure.
// Each finished stage sets its bit, so a failure in the third gives a mask of 3 and a full run
// gives 31. The clearing at the start keeps results of an earlier run out when the same Chain is
// used again.
bool build_chain(const Tk2StartupSnapshot &s, uint32_t tick, Chain *c, int *stage_mask) {
    std::memset(c, 0, sizeof *c);
    int mask = 0;
    bool ok = tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(&s, tick, &c->model) != 0;
    if (ok) mask |= 1;
    ok = ok && tk2_v1_boot_startup_packaged_full_start_receipt_from_host_view(&c->model.host_view,
                                                                              &c->packaged);
    if (ok) mask |= 2;
    ok = ok && tk2_v1_boot_startup_packaged_consumer_receipt_from_full_start(&c->packaged, tick,
                                                                             &c->consumer);
    if (ok) mask |= 4;
    ok = ok && tk2_v1_boot_startup_host_frame_receipt_from_consumer(&c->consumer, &c->host_frame);
    if (ok) mask |= 8;
    ok = ok && tk2_v1_boot_startup_render_ownership_from_view_model(s.profile, &c->model,
                                                                   &c->ownership);
    if (ok) mask |= 16;
    if (stage_mask) *stage_mask = mask;
    return ok;
}

}  // namespace

int tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartRealVisualReceipt *out) {
    tk2_v1_boot_startup_real_visual_capture_receipt_init(out);
    if (!out || !profile) return 0;
    const Tk2StartupSnapshot s{profile, active ? 1 : 0, save_folder, has_last_session,
                                 slot_mask, selected};
    auto c = std::make_unique<Chain>();
    // Without a complete chain there is nothing to compare, and the receipt stays all zero.
    if (!build_chain(s, tick, c.get(), nullptr)) return 0;
    Tk2StartRealVisualReceipt &r = *out;
    // m and f refer into *c, which the probes further down fill again. Whatever the receipt should
    // say about the first chain must be read before those calls.
    const Tk2StartViewModel &m = c->model;
    const Tk2StartFullStartReceipt &f = m.full_start;
    r.tick = tick;
    r.full_start_valid = f.valid;
    r.consumer_ok = c->consumer.ok;
    r.host_frame_ok = c->host_frame.ok;
    r.ownership_built = 1;
    r.ticks_agree = (c->consumer.tick == tick && c->host_frame.consumer.tick == tick) ? 1 : 0;
    const Tk2StartProofFacts &pf = c->packaged.facts;
    // The packaged facts must name the same expected and menu pictures as the view, and the
    // consumer's pictures must match, byte for byte, the copy carried by the host frame.
    r.pictures_agree =
        (pf.expected_class == m.view.render.expected_class &&
         pf.expected_id == m.view.render.expected_id &&
         pf.expected_kind == m.view.render.expected_kind &&
         pf.menu_class == m.view.render.menu_class && pf.menu_id == m.view.render.menu_id &&
         pf.menu_kind == m.view.render.menu_kind &&
         std::memcmp(&c->consumer.pictures, &c->host_frame.consumer.pictures,
                     sizeof c->consumer.pictures) == 0)
            ? 1
            : 0;
    r.phases_agree = (std::strcmp(c->consumer.phase, "tk2-startup-menu") == 0 &&
                      std::strcmp(c->host_frame.consumer.phase, "tk2-startup-menu") == 0)
                         ? 1
                         : 0;

    const uint8_t *full = full_screen_picture(profile);
    if (full) {
        r.raw_full_screen = 1;
        r.raw_full_screen_check = tk2_v1_plan_mix(
            tk2_v1_plan_mix_bytes(seed("SRM2"), full, (size_t)k_screen_bytes),
            (uint32_t)k_screen_bytes);
    }
    if (full) {
        uint64_t n = 0;
        const uint8_t *raw = nullptr;
        // The full screen is itself a type 7 entry with sub 4, so this scan finds something by
        // type 7 at the latest. A lower type with an entry wins, so these bytes need not be the
        // same as full.
        for (int type = 0; type < 256 && !raw; ++type)
            if (type != 11 && type != 12)
                raw = tk2_v1_query_gdat_entry_data_ptr(&profile->graphics_owner->loader, 5, 0,
                                                       type, 4, &n);
        if (raw && n) {
            r.title_raw_present = 1;
            r.title_raw_check = tk2_v1_plan_mix_bytes(seed("WRT2"), raw, (size_t)n);
        }
    } else {
        uint32_t check = 0, size = 0;
        if (tk2_v1_boot_gdat_raw_asset_proof(profile, 5, 0, 4, seed("WRM2"), &check, &size) &&
            check && size) {
            r.title_raw_present = 1;
            r.title_raw_check = check;
        }
    }
    r.title_check = decoded_check(profile, 5, 0, 4, "TIT2");
    r.title_decoded = r.title_check ? 1 : 0;
    // With a raw full screen the menu check is taken from those bytes; otherwise the menu picture
    // named by the view is decoded. Exactly one of the two flags is set, and real_visual_ok tests
    // that it fits the route.
    if (full) {
        r.menu_from_full_screen = 1;
        r.menu_check = tk2_v1_plan_mix_bytes(seed("NEM2"), full, (size_t)k_screen_bytes);
    } else {
        r.menu_decoded_used = 1;
        r.menu_check = decoded_check(profile, m.view.render.menu_class, m.view.render.menu_id,
                                     m.view.render.menu_kind, "NEM2");
    }
    r.menu_in_place = r.menu_check ? 1 : 0;
    r.expected_id = f.expected_id;
    for (int i = 0; i < m.command_count && i < TK2_START_VIEW_COMMANDS; ++i)
        if (m.commands[i].kind == TK2_START_CMD_IMAGE) ++r.image_commands;
    r.view_words[0] = m.view.valid;
    r.view_words[1] = m.view.command_count;
    r.view_words[2] = m.view.render.complete;
    r.view_words[3] = m.view.handoff.valid;

    // These four fields are the inputs that the capture keeps, so they must be set before the
    // call; it clears the rest of r.composite.
    r.composite.raw_full_screen = r.raw_full_screen;
    r.composite.expected_kind = f.expected_kind;
    r.composite.host_frame_third_flag = c->ownership.menu_pictures_ok;
    r.composite.ownership_next_word = c->ownership.zero;
    tk2_v1_boot_startup_composite_capture(profile, m.commands, m.command_count, &r.composite);

    // The expected picture must be named: its kind, as in the composite.
    // Its id is the title picture's, 0, so an id test would never pass and
    // the menu would never be drawn.
    r.real_visual_ok =
        (r.title_decoded && r.menu_in_place && f.expected_kind != 0 && r.image_commands >= 1 &&
         r.composite.ok && r.view_words[1] && r.view_words[2] &&
         (r.raw_full_screen ? (r.menu_from_full_screen && !r.menu_decoded_used &&
                               r.composite.rects_drawn == 0 && r.composite.texts_drawn == 0)
                            : r.menu_decoded_used))
            ? 1
            : 0;
    r.ownership_clean = c->ownership.zero == 0 ? 1 : 0;
    r.command_count = m.command_count;

    // Breadth probes: the same start screen at the title's ticks and rows.
    uint32_t kept[3] = {0, 0, 0};
    int distinct = 0;
    uint32_t probe = seed("HST2");
    for (int t : k_title_ticks) {
        int mask = 0;
        if (build_chain(s, (uint32_t)t, c.get(), &mask)) ++r.tick_views;
        // The stage bits of all ticks are joined, so one complete run gives 31 even if another
        // tick failed. tick_views tells how many runs were complete.
        r.tick_stage_mask |= mask & 0x7FFFFFFF;
        // The title picture is the same at every tick: its check above.
        const uint32_t title = r.title_check;
        probe = tk2_v1_plan_mix(probe, title);
        // The same title check is offered each time, so tick_distinct ends at 1, or at 0 when the
        // title could not be decoded. probes_ok asks for at least 1.
        r.tick_distinct = keep_distinct(kept, &distinct, title);
    }
    r.tick_probe_check = probe;
    uint32_t row_kept[3] = {0, 0, 0};
    int row_distinct = 0, seen = 0;
    probe = seed("HSM2");
    for (int row : k_selected_rows) {
        // Only the selected row differs from the caller's snapshot. The copy leaves s as it was
        // for the next round.
        Tk2StartupSnapshot rs = s;
        rs.selected = row;
        if (!build_chain(rs, tick, c.get(), nullptr)) continue;
        // Every presentation holds exactly two commands (both pictures), so
        // a view counts from two commands on.
        if (c->model.command_count >= 2 && c->model.view.menu_state.selected == row) {
            ++r.row_views;
            seen |= 1 << row;
            Tk2StartCompositeReceipt comp{};
            comp.raw_full_screen = r.raw_full_screen;
            comp.expected_kind = c->model.full_start.expected_kind;
            comp.host_frame_third_flag = c->ownership.menu_pictures_ok;
            comp.ownership_next_word = c->ownership.zero;
            // A new receipt is used for each row so that r.composite, captured for the caller's
            // own selection, is not overwritten.
            if (tk2_v1_boot_startup_composite_capture(profile, c->model.commands,
                                                      c->model.command_count, &comp)) {
                ++r.row_clean;
                probe = tk2_v1_plan_mix(probe, comp.check);
                r.row_distinct = keep_distinct(row_kept, &row_distinct, comp.check);
            }
        }
    }
    // Rows 0, 1 and 2 set bits 1, 2 and 4, so 7 means that each row was seen. The result is 3 or
    // 0, with no partial count.
    r.rows_seen = seen == 7 ? 3 : 0;
    r.row_probe_check = probe;
    // There are three ticks and three rows, so the limits of 3 let none of them fail.
    r.probes_ok = (r.tick_views >= 3 && r.row_views >= 3 && r.row_clean >= 3 &&
                   r.tick_distinct >= 1 && r.row_distinct >= 1 && r.tick_probe_check &&
                   r.row_probe_check && r.rows_seen == 3 && m.host_view.valid &&
                   m.host_view.proof_ok)
                      ? 1
                      : 0;

    uint32_t h = k_receipt_seed;
    for (uint32_t v :
         {tick, (uint32_t)c->consumer.tick, (uint32_t)c->host_frame.consumer.tick,
          r.raw_full_screen_check, r.title_raw_check, r.title_check, r.menu_check,
          (uint32_t)r.composite.rects_drawn, (uint32_t)r.composite.texts_drawn,
          (uint32_t)r.composite.images_drawn, r.composite.check, (uint32_t)r.tick_views,
          (uint32_t)r.tick_stage_mask, r.tick_probe_check, (uint32_t)r.row_views,
          (uint32_t)r.row_clean, r.row_probe_check, (uint32_t)r.probes_ok,
          (uint32_t)r.real_visual_ok, (uint32_t)r.ownership_clean})
        h = tk2_v1_plan_mix(h, v);
    r.check = h;
    r.valid = (r.full_start_valid && r.consumer_ok && r.host_frame_ok && r.ownership_built &&
               r.ticks_agree && r.pictures_agree && r.phases_agree && r.title_decoded &&
               r.menu_in_place && r.composite.ok && r.probes_ok)
                  ? 1
                  : 0;
    // The answer 1 means that the receipt was filled in, not that its tests passed. Callers must
    // read valid, and real_visual_ok as well, since valid does not include it.
    return 1;
}

int tk2_v1_boot_load_gdat_interface_00_0a_receipt(const Tk2BootProfile *profile,
                                                  Tk2Interface000aReceipt *out) {
    if (!out) return 0;
    *out = Tk2Interface000aReceipt{};
    Tk2InterfaceRect14Receipt r;
    // There must be at least as many placements as entries, and none of the checks, counts, mask
    // or size may be zero. On refusal out stays cleared.
    if (!tk2_v1_boot_interface_rect14_host_receipt(profile, &r) || !r.ok || !r.check ||
        !r.entry_count || !r.placement_check || r.placement_count < r.entry_count ||
        !r.square_mask || !r.largest_size)
        return 0;
    Tk2Interface000aReceipt &o = *out;
    o.ok = 1;
    o.present = 1;
    o.table_check = r.check;
    o.count = r.entry_count;
    o.record_size = 14;
    // Derived from the count, not measured: 10 entries of 14 bytes give 140.
    o.total_bytes = r.entry_count * 14;
    o.placement_check = r.placement_check;
    o.placement_count = r.placement_count;
    o.square_mask = r.square_mask;
    o.largest_size = r.largest_size;
    uint32_t h = k_interface_seed;
    for (uint32_t v : {r.check, (uint32_t)r.entry_count, r.placement_check,
                       (uint32_t)r.placement_count, r.square_mask, (uint32_t)r.largest_size})
        h = tk2_v1_plan_mix(h, v);
    // As in the menu receipt, 0 is replaced by 1 so that a filled receipt never has a check of 0.
    o.check = h <= 1 ? 1 : h;
    return 1;
}

// --- Forwards to the start menu ---------------------------------------------

int tk2_v1_boot_startup_execute_draw_commands(const Tk2StartDrawCommand *commands, int count,
                                              const Tk2StartDrawOps *ops) {
    return tk2_v1_startup_execute_draw_commands(commands, count, ops);
}

int tk2_v1_boot_startup_presentation_receipt_from_runtime_state(
    const Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartViewReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    Tk2StartMenuHostFacts facts;
    if (!out || !tk2_v1_boot_startup_host_facts_from_runtime_state(
                    profile, active, save_folder, has_last_session, slot_mask, selected, &facts))
        return 0;
    // The command list is scratch space that ends with this call; the caller receives the view
    // receipt alone.
    Tk2StartDrawCommand commands[TK2_START_VIEW_COMMANDS];
    return tk2_v1_startup_presentation_view_receipt_from_host_facts(&facts, 1, commands,
                                                                    TK2_START_VIEW_COMMANDS, out);
}

int tk2_v1_boot_startup_execute_save_path_with_host_receipt(const char *path,
                                                            Tk2StartApplySession apply,
                                                            void *context,
                                                            Tk2StartMenuOutcome *outcome,
                                                            Tk2StartSavePathReceipt *out) {
    return tk2_v1_startup_execute_save_path_with_host_receipt(path, apply, context, outcome, out);
}

int tk2_v1_boot_startup_execute_launch_save_path_with_host_receipt(
    Tk2BootProfile **profile, const char *path, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartSavePathReceipt *out) {
    // Clearing comes first, so a call refused for a missing profile does not leave the result of
    // an earlier resume in the receipt.
    tk2_v1_startup_direct_resume_receipt_clear(out);
    if (!profile || !*profile || !out) return 0;
    if (!tk2_v1_startup_execute_save_path_with_host_receipt(path, apply, context, outcome, out))
        return 0;
    // The save root changes only after the save path has been executed successfully and the
    // receipt names a folder. On failure the profile keeps its old root.
    if (out->folder_present) tk2_v1_boot_set_save_root(*profile, out->folder);
    return 1;
}

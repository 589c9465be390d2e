/*
 * Draws wall ornaments for the view squares, including shops with their images, coin rows and
 * text, and builds checked receipts of ornament materials. The render pass looks each ornamented
 * square up in the viewport's plan, draws a shop or a plain ornament, and records the square in an
 * expected mask and, on success, in a drawn mask. Drawing from the graphics data installs the
 * image's 16-entry colour map in the viewport just before the blit, so that state changes from
 * draw to draw. The receipt functions draw nothing; they read the graphics data, validate it and
 * hash it.
 */
#include "tk2/view/tk2_v1_wall_ornaments.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

int view_width(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
}
int view_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}

void miss(Tk2Viewport *v) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= TK2_PASS_WALL_ORNAMENTS;
}

// A plan key of 0 means no key of its own, so colour 0 cannot be requested this way. The scene's
// key is used instead, or 10 when the scene control is not valid.
int scene_key(const Tk2Viewport *v, int key) {
    if (key) return key;
    return v->scene_control_valid ? v->scene_words[1] : 10;
}

bool good_format(int f) { return f == 3 || f == 4 || f == 8 || f == 9; }

// An image of the graphics data with its own colour map; freed on scope end.
struct Loaded {
    uint8_t *pixels = nullptr;
    int w = 0, h = 0, format = 0;
    uint8_t map[16] = {};
    uint32_t check = 0;
    // A failed colour map load forces the check to 0, which makes usable() refuse the image
    // although its pixels were loaded. The destructor still frees them.
    Loaded(const Tk2GdatLoader *l, int category, int index, int entry) {
        pixels = tk2_v1_asset_load_image_field(l, category, index, entry, &w, &h, &format);
        if (pixels && !tk2_v1_asset_load_image_local_palette(l, category, index, entry, map, &check))
            check = 0;
    }
    ~Loaded() {
        if (pixels) tk2_v1_asset_free_pixels(pixels);
    }
    // A copy would free the same pixels a second time.
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
    bool usable() const { return pixels && w > 0 && h > 0 && check && good_format(format); }
};

void install(Tk2Viewport *v, const uint8_t map[16], uint32_t check) {
    std::memcpy(v->local_palette, map, 16);
    v->local_palette_check = check;
    v->local_palette_active = 1;
}

// Rectangles are x, y, width, height. The sums are made in 64 bits so a large x cannot wrap, and a
// rectangle may end exactly on the view's edge.
bool dst_inside(const Tk2Viewport *v, const int32_t d[4]) {
    return d[2] > 0 && d[3] > 0 && d[0] >= 0 && d[1] >= 0 && (int64_t)d[0] + d[2] <= view_width(v) &&
           (int64_t)d[1] + d[3] <= view_height(v);
}
// For an image 16 wide, x 8 with width 8 passes and width 9 fails.
bool src_inside(const int32_t s[4], int w, int h) {
    return s[0] >= 0 && s[1] >= 0 && s[2] > 0 && s[3] > 0 && (int64_t)s[0] + s[2] <= w &&
           (int64_t)s[1] + s[3] <= h;
}

// Does no bounds checks itself; callers run dst_inside and check the source rectangle first. Pixel
// counts go to wall_ornament_pixels.
void blit(Tk2Viewport *v, const uint8_t *pixels, int w, int h, int stride, const int32_t d[4],
          const int32_t s[4], int key, int flip) {
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, d[0], d[1], d[2], d[3],
                                                 pixels, s[0], s[1], s[2], s[3], stride, h, key,
                                                 flip, &v->wall_ornament_pixels);
    (void)w;
}

// One layer of an ornament from the graphics data.
bool draw_loaded(Tk2Viewport *v, int n, int image, int key, const int32_t d[4], const int32_t s[4],
                 int flip) {
    Loaded im(v->loader, 9, n, image);
    if (!im.usable() || !dst_inside(v, d) || !src_inside(s, im.w, im.h)) return false;
    // Installed only after the checks, so a rejected image leaves the earlier map in place, and
    // before the blit, which receives the map only through the viewport.
    install(v, im.map, im.check);
    blit(v, im.pixels, im.w, im.h, im.w, d, s, scene_key(v, key), flip);
    return true;
}

// With a loader present the graphics data is the only source: a layer that fails there is not
// retried through the local material fetch below.
bool draw_ornament(Tk2Viewport *v, const Tk2WallOrnamentEntry &e, int n) {
    if (v->loader) {
        if (!draw_loaded(v, n, e.image, e.colour_key, e.dst, e.src, e.flip)) return false;
        if (e.second_present &&
            !draw_loaded(v, n, e.second_image, e.second_colour_key, e.second_dst, e.second_src,
                         e.second_flip))
            return false;  // the first layer stays drawn
        return true;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // Zero means success for this fetch. The stride may exceed the width, so it is kept apart from
    // w and handed to the blit.
    if (tk2_v1_fetch_viewport_local_material(v, e.graphic, &pixels, &w, &h, &stride) != 0 ||
        !v->local_palette_active || !pixels || w < 1 || h < 1 || stride < w ||
        !dst_inside(v, e.dst) || !src_inside(e.src, w, h))
        return false;
    blit(v, pixels, w, h, stride, e.dst, e.src, scene_key(v, e.colour_key), e.flip);
    // A second layer is only ever in the graphics data.
    return !e.second_present;
}

bool draw_shop_text(Tk2Viewport *v, const Tk2WallOrnamentEntry &e) {
    if (!v->font || v->font_size <= 0 || !v->interface_palette_valid) return false;
    char codes[128];
    const int n = tk2_v1_shop_text_font_codes(e.text, codes);
    if (n < 0) return false;
    if (!v->light_match || !v->light_check || !v->text_palette_valid || !v->text_palette_id)
        return false;
    // Glyphs are 3 pixels wide, so this centres the text on text_x: 10 glyphs at text_x 100 give x
    // 85 and width 30.
    const int32_t rect[4] = {e.text_x - (3 * n) / 2, e.text_y, 3 * n, 6};
    // Setting bit 0x40 puts the paper colour outside 0 to 15, so the font renderer writes it as it
    // is instead of mapping it through a palette again.
    if (!tk2_v1_render_hud_source_font(v, rect, codes, v->text_palette[15], v->text_palette[0] | 0x40,
                                       0))
        return false;
    ++v->text_counter;
    v->glyph_counter += n;
    ++v->ornament_draws;
    return true;
}

}  // namespace

void tk2_v1_viewport_set_wall_ornament_material_plan(Tk2Viewport *v, const Tk2WallOrnamentPlan *plan) {
    if (v) v->wall_ornament_plan = plan;
}

int tk2_v1_shop_text_font_codes(const char *text, char out[128]) {
    if (!text || !out) return -1;
    const size_t n = strnlen(text, 128);
    // The longest accepted text is 127 characters, which leaves room for the terminator in the
    // 128-byte output.
    if (n >= 128) return -1;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = (uint8_t)text[i];
        // Capitals become 1 to 26 ('A' is 1, 'Z' is 26) and codes above 122 drop by 96, so 123
        // becomes 27. Other characters, such as a space or a small letter, keep their code.
        out[i] = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 1 : c > 122 ? c - 96 : c);
    }
    out[n] = 0;
    return (int)n;
}

int tk2_v1_render_hud_source_font(Tk2Viewport *v, const int32_t rect[4], const char *text, int ink,
                                  int paper, int transparent_paper) {
    if (!v || !rect || !text || !v->target || !v->font || v->font_size <= 0) return 0;
    // At most 80 characters are laid out; anything after that is ignored. Empty text counts as
    // success.
    const size_t length = strnlen(text, 80);
    if (length == 0) return 1;
    // The font holds 128 glyphs per row. One code of 128 or more suppresses the whole string,
    // still with a result of 1, before any pixel is written.
    for (size_t j = 0; j < length; ++j)
        if ((uint8_t)text[j] >= 128) return 1;
    const int w = view_width(v), h = view_height(v);
    // Values outside 0 to 15 are final pixel values. Others go through the text palette if it is
    // valid, else the interface palette, else unchanged. The counter of the palette used rises
    // once per written pixel.
    auto colour = [&](int c) -> uint8_t {
        if (c < 0 || c > 15) return (uint8_t)c;
        if (v->text_palette_valid) {
            ++v->text_counter;
            return v->text_palette[c];
        }
        if (v->interface_palette_valid) {
            ++v->interface_pixels;
            return v->interface_palette[c];
        }
        return (uint8_t)c;
    };
    int laid_out = 0;
    for (size_t j = 0; j < length; ++j) {
        ++laid_out;
        const int64_t x0 = (int64_t)rect[0] + 3 * (int64_t)j;
        // A glyph starting at -2 still has its third column at x 0, so only positions further left
        // are skipped whole.
        if (x0 < -2 || x0 >= w) continue;  // clipped
        const int c = (uint8_t)text[j];
        for (int k = 0; k < 6; ++k) {
            // The font stores row 0 of the 128 glyphs, then row 1, and so on: row 2 of glyph 1 is
            // byte 257. Bytes beyond the font's size read as blank.
            const int64_t index = (int64_t)k * 128 + c;
            const uint8_t bits = index < v->font_size ? v->font[index] : 0;
            const int64_t y = (int64_t)rect[1] + k;
            for (int i = 0; i < 3; ++i) {
                // The three columns sit in bits 4, 2 and 0, left to right, so 0x11 sets the outer
                // two and leaves the middle clear.
                const bool set = (bits >> (4 - 2 * i)) & 1;
                const int64_t x = x0 + i;
                if (!set && transparent_paper) continue;
                if (x < 0 || x >= w || y < 0 || y >= h) continue;
                v->target[y * v->stride + x] = colour(set ? ink : paper);
            }
        }
    }
    // Counts glyphs that were laid out, including those clipped away entirely.
    v->glyph_counter += laid_out;
    return laid_out > 0 ? 1 : 0;
}

int tk2_v1_draw_shop_image(Tk2Viewport *v, const Tk2ShopImage *r) {
    if (!v || !r || !r->present || !v->loader || !v->target) return 0;
    Loaded im(v->loader, r->category, r->index, r->entry);
    // The image must still have the size and colour map check recorded in the plan; otherwise
    // nothing is drawn and the viewport's map stays as it was.
    if (!im.usable() || im.w != r->width || im.h != r->height || im.check != r->palette_check ||
        !dst_inside(v, r->dst) || !src_inside(r->src, im.w, im.h))
        return 0;
    install(v, im.map, im.check);
    blit(v, im.pixels, im.w, im.h, im.w, r->dst, r->src, scene_key(v, r->colour_key), r->flip);
    return 1;
}

int tk2_v1_draw_shop_coin_row(Tk2Viewport *v, const Tk2ShopCoinRow *r) {
    // An absent row is a success, tested before the viewport, so a caller can chain rows without
    // asking which exist.
    if (!r || !r->present) return 1;
    if (!v || !v->loader || !v->target || r->glyph_count < 1 || r->glyph_count > 6) return 0;
    Loaded sheet(v->loader, r->category, r->index, r->entry);
    if (!sheet.pixels || sheet.w != r->sheet_width || sheet.h <= 6 || sheet.h != r->sheet_height ||
        !good_format(sheet.format) || !sheet.check || sheet.check != r->palette_check)
        return 0;
    // The row is assembled in a temporary strip of 8 by 7 cells, one per glyph, then drawn with a
    // single blit. Six glyphs give a strip 48 wide.
    const int strip_w = 8 * r->glyph_count;
    const int32_t *s = r->src, *d = r->dst;
    // The source rectangle is relative to the strip, not the sheet. Source and destination sizes
    // must be equal, so coins are never scaled.
    if (s[0] < 0 || s[1] < 0 || s[2] <= 0 || s[3] <= 0 || s[0] + s[2] > strip_w || s[1] + s[3] > 7 ||
        s[2] != d[2] || s[3] != d[3] || !dst_inside(v, d))
        return 0;
    std::vector<uint8_t> strip((size_t)strip_w * 7);
    for (int j = 0; j < r->glyph_count; ++j) {
        const int column = 8 * r->glyphs[j];
        // Glyph 3 occupies columns 24 to 31 and needs a sheet at least 32 wide. Leaving here is
        // still before the map is installed, so nothing visible has changed.
        if (column + 8 > sheet.w) return 0;
        for (int y = 0; y < 7; ++y)
            std::memcpy(&strip[(size_t)y * strip_w + 8 * j], sheet.pixels + (size_t)y * sheet.w + column, 8);
    }
    install(v, sheet.map, sheet.check);
    blit(v, strip.data(), strip_w, 7, strip_w, d, s, scene_key(v, r->colour_key), 0);
    return 1;
}

void tk2_v1_render_wall_ornaments(Tk2Viewport *v) {
    if (!v || !v->target || v->outdoor) return;
    v->ornament_expected = v->ornament_drawn = 0;
    v->ornament_receipt = Tk2PassReceipt{};
    const bool source_mode = v->source_materials_required != 0;
    const Tk2WallOrnamentPlan *plan = v->wall_ornament_plan;
    const bool plan_usable = plan && plan->valid && plan->count > 0;
    // At most the first 12 plan entries are looked at, whatever count says. Without a usable plan
    // this is 0, so the lookups below find nothing.
    const uint32_t entries = plan_usable ? (plan->count < 12 ? plan->count : 12) : 0;
    for (int i = 0; i < TK2_VIEW_SQUARES; ++i) {
        const Tk2ViewSquare &q = v->squares[i];
        const int n = q.ornament_class;
        if (q.kind != 1 || !n || q.ornament_missing) continue;
        const uint16_t bit = (uint16_t)(1u << i);
        // Plan entries identify an ornament by this negative number: ornament 5 gives -19922949.
        // It is compared below to catch a plan made for a different ornament.
        const int32_t graphic = -(0x1300000 + n);
        if (!source_mode) {
            // No rectangle comes with a provider image here, so nothing is
            // drawn and nothing is counted as drawn (the original counted it).
            v->ornament_expected |= bit;
            continue;
        }
        const Tk2WallOrnamentEntry *shop = nullptr;
        // A shop entry needs both flags set, and the first match wins. Once one is found the
        // square is handled here completely, with no fallback to the plain ornament if drawing
        // fails.
        for (uint32_t k = 0; k < entries && !shop; ++k)
            if (plan->entries[k].square == (uint32_t)i && plan->entries[k].shop_flags[0] &&
                plan->entries[k].shop_flags[1])
                shop = &plan->entries[k];
        if (shop) {
            // Text is drawn for square 6 only, and its result does not affect whether the square
            // counts as drawn.
            if (i == 6 && shop->text_present) draw_shop_text(v, *shop);
            v->ornament_expected |= bit;
            // The chain stops at the first failure, so images drawn before it stay on the target.
            // The middle image is optional; the first and third are required.
            bool ok = tk2_v1_draw_shop_image(v, &shop->shop_images[0]) &&
                      (!shop->second_shop_image || tk2_v1_draw_shop_image(v, &shop->shop_images[1])) &&
                      tk2_v1_draw_shop_image(v, &shop->shop_images[2]);
            if (ok && i == 6) {
                const int version = v->loader ? v->loader->version : 0;
                // Coin rows come in pairs by data version: rows 0 and 1 for version 4, rows 2 and
                // 3 for version 5. Any other version, or no loader, fails the square.
                const int pair = version == 4 ? 0 : version == 5 ? 2 : -1;
                ok = pair >= 0 && tk2_v1_draw_shop_coin_row(v, &shop->coin_rows[pair]) &&
                     tk2_v1_draw_shop_coin_row(v, &shop->coin_rows[pair + 1]);
            }
            if (ok) {
                ++v->ornament_draws;
                v->ornament_drawn |= bit;
            } else {
                miss(v);
            }
            continue;
        }
        v->ornament_expected |= bit;
        const Tk2WallOrnamentEntry *e = nullptr;
        // Takes the first entry for the square with a nonzero graphic. If that entry names another
        // ornament the square is a miss; later entries are not tried.
        for (uint32_t k = 0; k < entries && !e; ++k)
            if (plan->entries[k].square == (uint32_t)i && plan->entries[k].graphic) e = &plan->entries[k];
        if (!e || e->graphic != graphic || !draw_ornament(v, *e, n)) {
            miss(v);
            continue;
        }
        ++v->ornament_draws;
        v->ornament_drawn |= bit;
    }
    // Adds one miss for the pass on top of those per square, so two failed squares raise the count
    // by three.
    if (source_mode && v->ornament_drawn != v->ornament_expected) miss(v);
    v->ornament_receipt = Tk2PassReceipt{1, v->ornament_expected, v->ornament_drawn};
}

// Each position owns 25 consecutive numbers, one per frame. Position 3, frame 4 gives 3100 + 75 +
// 4 = 3179 from the front, and position 1, frame 24 gives 4449 from the side. On failure the
// output is 0.
int tk2_v1_wall_ornament_rect_number(int position, int side, int frame, uint16_t *out) {
    static const uint16_t side_rect_base[16] = {0xFFFF, 4425, 4450, 0xFFFF, 4500, 4525,
                                                0xFFFF, 4575, 4600, 4625, 4650, 0xFFFF,
                                                4700, 4725, 4750, 4775};
    if (out) *out = 0;
    if (!out || position < 0 || position > 15 || frame < 0 || frame > 24) return 0;
    // 0xFFFF marks the positions 0, 3, 6 and 11, which have no side rectangles.
    if (side && side_rect_base[position] == 0xFFFF) return 0;
    const int32_t number = (side ? side_rect_base[position] : 3100 + 25 * position) + frame;
    if (number > 0xFFFF) return 0;
    *out = (uint16_t)number;
    return 1;
}

namespace {

// The fixed seed both check values start from.
constexpr uint32_t k_receipt_seed = 0x5EA1C0DEu;

// The ornament number takes the place of the running hash and the constants are folded into it, so
// each check value is tied to its ornament.
uint32_t seed_for(int ornament) {
    return gk_fnv1a32_word(gk_fnv1a32_word((uint32_t)ornament, k_receipt_seed), 10u);
}

// A missing word and a stored zero look the same to callers.
uint16_t word_or_zero(const Tk2GdatLoader *l, int ornament, int sub) {
    int16_t v = 0;
    return tk2_v1_asset_load_word_value(l, 9, ornament, sub, &v) ? (uint16_t)v : 0;
}

bool loader_has_data(const Tk2GdatLoader *l) { return l && l->data && l->size > 0 && l->records; }

}  // namespace

// An ornament without the word gets type 0 and a valid result. Types above 3 are refused, leaving
// the output in its default state.
int tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(const Tk2GdatLoader *l, int ornament,
                                       Tk2WallOrnamentAlcove *out) {
    if (!out) return 0;
    *out = Tk2WallOrnamentAlcove{};
    if (!loader_has_data(l) || ornament < 0 || ornament > 255) return 0;
    const uint16_t v = word_or_zero(l, ornament, 10);
    if (v > 3) return 0;
    *out = Tk2WallOrnamentAlcove{1, (uint8_t)ornament, v, gk_fnv1a32_word(v, seed_for(ornament))};
    return 1;
}

// Returns 0 when the decoded image agrees with its metadata. Width is judged before height: 32
// expected and 30 decoded gives 822, whatever the height. The format is looked at last.
uint32_t tk2_v1_wall_ornament_decode_code(int mw, int mh, int w, int h, int format) {
    if (w <= 0 || h <= 0) return 821;
    if (w != mw) return w < mw ? 822 : 823;
    if (h != mh) return h < mh ? 824 : 825;
    if (!good_format(format)) return 83;
    return 0;
}

// Gathers an ornament's words, metadata, colour map and pixels, and fills the receipt only after
// every test has passed. On failure the receipt is zero except for a code telling which step
// refused it.
int tk2_v1_wall_ornament_material_receipt(const Tk2GdatLoader *l, int n, int i,
                                          Tk2WallOrnamentReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    auto fail = [&](uint32_t code) {
        std::memset(out, 0, sizeof *out);
        out->failure = code;
        return 0;
    };
    if (!l) return fail(1);
    if (!loader_has_data(l) || n < 0 || n > 255 || i < 0 || i > 255) return fail(2);
    const uint16_t alcove = word_or_zero(l, n, 10);
    if (alcove > 3) return fail(2);
    Tk2ImageMetadata meta;
    if (!tk2_v1_asset_load_image_metadata(l, 9, n, i, &meta)) return fail(3);
    // Narrower than good_format: formats 3 and 9 are refused here although the drawing code
    // accepts them.
    if (meta.format != 8 && meta.format != 4) return fail(4);
    uint8_t map[16];
    uint32_t palette_check = 0;
    if (!tk2_v1_asset_load_image_local_palette(l, 9, n, i, map, &palette_check)) return fail(5);
    if (!palette_check) return fail(6);
    const uint16_t w4 = word_or_zero(l, n, 4), w5 = word_or_zero(l, n, 5), w7 = word_or_zero(l, n, 7);
    int16_t front = 0;
    if (!tk2_v1_asset_load_image_offset(l, 9, n, 0xFD, &front)) front = 0;
    // Zero means the word is unset and passes. Otherwise its low byte must be 1 to 25, so 0x0100
    // fails because its low byte is 0.
    if (w5 && ((w5 & 0xFF) - 1 < 0 || (w5 & 0xFF) - 1 > 24)) return fail(7);
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(l, 9, n, i, &w, &h, &format);
    // The decoder's stage is added to 8100, so stage 3 is reported as 8103.
    if (!pixels) return fail(8100 + (uint32_t)tk2_v1_asset_last_image_decode_failure_stage());
    const uint32_t code = tk2_v1_wall_ornament_decode_code(meta.width, meta.height, w, h, format);
    uint32_t hash = 0x811C9DC5u, before_last = hash;
    uint8_t last = 0;
    if (!code) {
        const size_t count = (size_t)w * (size_t)h;
        for (size_t k = 0; k < count; ++k) {
            before_last = hash;
            last = pixels[k];
            hash = gk_fnv1a32_byte(hash, pixels[k]);
        }
    }
    // Released before the returns below, so neither a mismatch nor a later failure leaks the
    // pixels. Only the hash and sizes are used from here on.
    tk2_v1_asset_free_pixels(pixels);
    if (code) return fail(code);
    // An FNV-1a step XORs the byte into the hash and then multiplies, so equality here means the
    // pixel hash ended as 0.
    if (before_last == last) return fail(10);
    out->valid = 1;
    out->ornament = (uint8_t)n;
    out->word4 = w4, out->word5 = w5, out->word7 = w7;
    out->alcove_type = alcove;
    out->front_offset = (uint16_t)front;
    out->image = (uint8_t)i;
    out->metadata = meta;
    std::memcpy(out->palette_map, map, 16);
    out->palette_check = palette_check;
    out->width = (int16_t)w, out->height = (int16_t)h;
    out->format = (uint32_t)format;
    out->pixel_count = w * h;
    out->pixel_hash = hash;
    uint32_t b = hash;
    // The order of these words is part of the check value. The front offset goes through uint16_t
    // first, so -1 is hashed as 0xFFFF rather than sign-extended.
    for (uint32_t v : {meta.check, palette_check, (uint32_t)w4, (uint32_t)w5, (uint32_t)w7,
                       (uint32_t)alcove, (uint32_t)(uint16_t)front})
        b = gk_fnv1a32_word(b, v);
    b ^= (uint32_t)i;
    const uint32_t e = seed_for(n);
    if (b == (alcove ^ e)) return fail(11);
    out->check = gk_fnv1a32_word(gk_fnv1a32_word(b, 0), gk_fnv1a32_word(alcove, e));
    return 1;
}

// Shorthand for the receipt of image 1 of the ornament.
int tk2_v1_wall_ornament_receipt(const Tk2GdatLoader *l, int n, Tk2WallOrnamentReceipt *out) {
    return tk2_v1_wall_ornament_material_receipt(l, n, 1, out);
}

// Flattens a decoded rectangle row to type, parent, x, y. The output is cleared first, so a failed
// lookup leaves four zeros. Rectangle numbers start at 1.
int tk2_wall_rect_query(const uint8_t *table, uint64_t size, int rect, int big_endian,
                        int32_t out[4]) {
    if (out) std::memset(out, 0, 4 * sizeof(int32_t));
    Tk2RectRow row;
    if (!out || !table || size <= 3 || rect <= 0 ||
        !tk2_v1_decode_raw4_rect(table, size, rect, big_endian, &row))
        return 0;
    out[0] = row.type, out[1] = row.parent, out[2] = row.x, out[3] = row.y;
    return 1;
}

int tk2_v1_wall_ornament_rect_table_query(const uint8_t *table, uint64_t size, int rect,
                                          Tk2WallRectRow *out) {
    if (out) *out = Tk2WallRectRow{};
    int32_t row[4];
    // Passes 0 for big_endian and narrows the four values to 16 bits for the row struct.
    if (!out || !tk2_wall_rect_query(table, size, rect, 0, row)) return 0;
    *out = Tk2WallRectRow{(uint16_t)rect, (int16_t)row[0], (int16_t)row[1], (int16_t)row[2],
                          (int16_t)row[3]};
    return 1;
}

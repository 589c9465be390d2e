// The VDP1 capture replays.
#include "zorva/tools/zorva_vdp1_replay.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"

namespace {

// Replays captured VDP1 sprite commands in software, into a framebuffer of palette indices or a
// picture of packed 32-bit colours. A runtime capture yields a frame and its VRAM, the command
// list found there is turned into entries, and the mode-1 compositor checks those against
// reference bytes before it draws. Textured quads are split into two triangles that share one
// rasteriser, with a callback per colour mode deciding the fate of a covered pixel; the mode-0
// preview places texels one to one instead. The sequences and the picture decoders draw into a
// private copy and hand it over at the end, so a refusal on the way leaves the caller's pixels
// alone.
constexpr int kWidth = ZORVA_FB_WIDTH, kHeight = ZORVA_FB_HEIGHT;
// Depth of a scratch pixel that nothing has drawn on. The test against it is an exact float
// comparison, so it has to equal what zorva_fb_clear leaves in the depth plane; a drawn pixel gets
// 0.0 instead.
constexpr float kNothing = 1.0e30f;

struct Vec {
    float x, y;
};

// Far corner of the system clip, inclusive. The near corner is implied to be 0,0, so a negative x
// or y leaves nothing to draw. Without `present` the coordinates are ignored and the screen edges
// are the limit.
struct Clip {
    bool present;
    int32_t x, y;
};

// One triangle of a textured quad: its corners on screen and in the
// texture (in units of the texture's width and height). `visit` gets each
// covered pixel with its texel column and row.
template <typename Visit>
void raster_triangle(const Vec p[3], const Vec t[3], uint32_t width, uint32_t height,
                     const Clip &clip, Visit &&visit) {
    const float ex = p[1].x - p[0].x, ey = p[1].y - p[0].y;
    const float fx = p[2].x - p[0].x, fy = p[2].y - p[0].y;
    // Twice the signed area. The weights below are divided by it, so the sign cancels and both
    // winding orders draw, which mirrored quads need. Zero means the corners lie on one line, and
    // the division would have no meaning.
    const float area = std::fma(ex, fy, -(ey * fx));
    if (area == 0.0f) return;
    float lo_x = std::fmin(p[0].x, std::fmin(p[1].x, p[2].x));
    float hi_x = std::fmax(p[0].x, std::fmax(p[1].x, p[2].x));
    float lo_y = std::fmin(p[0].y, std::fmin(p[1].y, p[2].y));
    float hi_y = std::fmax(p[0].y, std::fmax(p[1].y, p[2].y));
    // The box is rounded outwards and inclusive; the surplus border pixels fail the weight test
    // later.
    int32_t x0 = (int32_t)std::floor(lo_x), x1 = (int32_t)std::ceil(hi_x);
    int32_t y0 = (int32_t)std::floor(lo_y), y1 = (int32_t)std::ceil(hi_y);
    if (clip.present) {
        if (x1 > clip.x) x1 = clip.x;
        if (y1 > clip.y) y1 = clip.y;
    }
    // These limits are what lets the callbacks index their buffers with x and y unchecked, so they
    // must hold whether or not a clip is present.
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > kWidth - 1) x1 = kWidth - 1;
    if (y1 > kHeight - 1) y1 = kHeight - 1;
    if (x0 > x1 || y0 > y1) return;
    for (int32_t y = y0; y <= y1; ++y) {
        const float py = (float)y + 0.5f - p[0].y;
        for (int32_t x = x0; x <= x1; ++x) {
            const float px = (float)x + 0.5f - p[0].x;
            // Barycentric weights of the pixel centre. With corners 0,0 then 8,0 then 8,8 the area
            // is 64; pixel 2,1 has its centre at 2.5,1.5, so w1 is 8/64, w2 is 12/64 and w0 is
            // 0.6875. For texture corners 0,0 then 1,0 then 1,1 that gives u 0.3125 and v 0.1875,
            // and in an 8 by 8 texture column 2, row 1.
            const float w1 = std::fma(px, fy, -(py * fx)) / area;
            const float w2 = std::fma(ex, py, -(ey * px)) / area;
            const float w0 = 1.0f - w1 - w2;
            // Zero weights pass, so edges belong to the triangle. A centre exactly on the diagonal
            // shared by a quad's halves is visited by both, and the counters of the callbacks
            // count it for each visit.
            if (w1 < 0.0f || w2 < 0.0f || w0 < 0.0f) continue;
            const float u = w0 * t[0].x + w1 * t[1].x + w2 * t[2].x;
            const float v = w0 * t[0].y + w1 * t[1].y + w2 * t[2].y;
            // On the far edge u or v can reach 1, which would be one texel past the end, and
            // rounding can push them slightly out of range. The clamps keep the texture reads
            // inside the texture.
            int64_t col = (int64_t)(u * (float)width), row = (int64_t)(v * (float)height);
            if (col < 0) col = 0;
            if (col > (int64_t)width - 1) col = (int64_t)width - 1;
            if (row < 0) row = 0;
            if (row > (int64_t)height - 1) row = (int64_t)height - 1;
            visit(x, y, (uint32_t)col, (uint32_t)row);
        }
    }
}

// The quad A-B-C-D as the triangles A-B-C and A-C-D, on screen and in the
// texture.
struct QuadTriangles {
    // The first index picks the triangle. p[k] and t[k] must stay in the same corner order,
    // because weights computed from p are applied to t.
    Vec p[2][3], t[2][3];
};

// Vertices are x,y pairs relative to the local origin. The origin is added in integers before the
// conversion to float.
QuadTriangles quad_triangles(const ZorvaVdp1Command &c, int32_t ox, int32_t oy) {
    Vec q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = Vec{(float)(ox + c.vertices[2 * i]), (float)(oy + c.vertices[2 * i + 1])};
    // Texture corners in the order of the vertices A to D: top left, top right, bottom right,
    // bottom left.
    const Vec corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return QuadTriangles{{{q[0], q[1], q[2]}, {q[0], q[2], q[3]}},
                         {{corners[0], corners[1], corners[2]}, {corners[0], corners[2], corners[3]}}};
}

// Two texels share a byte, the left one in the high half: byte 0x3A holds 3 at an even index and
// 10 at the odd one after it.
uint8_t nibble_at(const uint8_t *texture, size_t i) {
    const uint8_t b = texture[i / 2];
    return (uint8_t)(i % 2 == 0 ? b >> 4 : b & 15);
}

// Compares just A with B. Other collapsed shapes are left to the rasteriser, which skips triangles
// of zero area.
bool degenerate(const ZorvaVdp1Command &c) {
    return c.vertices[0] == c.vertices[2] && c.vertices[1] == c.vertices[3];
}

// Both corners are inclusive, so equal coordinates describe a window one pixel wide and are
// accepted.
bool user_clip_valid(const ZorvaV1Vdp1CaptureEntry *e) {
    return e->user_clip_x1 <= e->user_clip_x2 && e->user_clip_y1 <= e->user_clip_y2 &&
           e->user_clip_x2 < 8192 && e->user_clip_y2 < 8192;
}

// Tests the local origin, not the sprite: an origin off the frame is refused even if the vertices
// would bring the quad back into view.
bool offsets_on_screen(int32_t x, int32_t y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// The chosen reference set of an entry, checked against its data.
struct References {
    bool texture_ok, lookup_ok;
};

bool check_references(const ZorvaV1Vdp1CaptureEntry *e, References *r) {
    // Exactly one of the two sets must be flagged. With both or neither the function leaves before
    // touching `r`, so the caller has to pass it zeroed.
    if ((e->references != 0) == (e->alternative_references != 0)) return false;
    const uint8_t *texture = e->references ? e->reference_texture : e->alternative_texture;
    const size_t texture_size =
        e->references ? e->reference_texture_size : e->alternative_texture_size;
    const uint8_t *lookup = e->references ? e->reference_lookup : e->alternative_lookup;
    const size_t lookup_size = e->references ? e->reference_lookup_size : e->alternative_lookup_size;
    // The reference bytes are stored with each 16-bit word exchanged relative to the entry's own
    // data, hence the swapped comparison. A lookup is 16 colours of two bytes, 32 in all.
    r->texture_ok = swapped_words_equal(e->texture, e->texture_size, texture, texture_size);
    r->lookup_ok = lookup_size == 32 && swapped_words_equal(e->lookup, e->lookup_size, lookup,
                                                            lookup_size);
    return r->texture_ok && r->lookup_ok;
}

// What one mode-1 triangle draws into and counts.
struct CompositeTarget {
    ZorvaFramebuffer *fb;
    const ZorvaV1Vdp1CaptureEntry *e;
    const ZorvaVdp1Command *c;
    const uint32_t *cut;  // per texture row: the column of its second end code
    // The first two are the inverted draw mode bits: true means that code 0, or code 15, is
    // skipped. `outside` matters just when `user` is set.
    bool transparency, end_codes, user, outside;
    ZorvaV1Vdp1CompositeResult *r;
};

void composite_triangle(const Vec p[3], const Vec t[3], const Clip &clip, CompositeTarget &k) {
    const ZorvaV1Vdp1CaptureEntry *e = k.e;
    ZorvaV1Vdp1CompositeResult &r = *k.r;
    raster_triangle(p, t, k.c->width, k.c->height, clip,
                    [&](int32_t x, int32_t y, uint32_t col, uint32_t row) {
        if (k.user) {
            // The window is inclusive on all four sides. The next test drops the pixel when
            // `inside` equals `outside`: a pixel in the window is dropped in outside mode, one
            // beyond it in inside mode.
            const bool inside = (uint32_t)x >= e->user_clip_x1 && (uint32_t)x <= e->user_clip_x2 &&
                                (uint32_t)y >= e->user_clip_y1 && (uint32_t)y <= e->user_clip_y2;
            if (inside == k.outside) return;
        }
        // The column of the second end code is itself cut. With end codes off the cut equals the
        // width, which a clamped column cannot reach.
        if (col >= k.cut[row]) {
            ++r.end_code_pixels;
            return;
        }
        const uint8_t code = nibble_at(e->texture, (size_t)row * k.c->width + col);
        if (code == 0 && k.transparency) {
            ++r.transparent_pixels;
            return;
        }
        // Catches the first end code of a row, which lies before the cut and is skipped on its own
        // while the texels after it still draw.
        if (code == 15 && k.end_codes) {
            ++r.end_code_pixels;
            return;
        }
        const size_t at = (size_t)y * kWidth + x;
        // The bank is at most 240 by the caller's check, so adding a code of up to 15 stays within
        // a byte. The zero depth is how the RGBA sequence later recognises a drawn pixel, so both
        // writes belong together.
        k.fb->colour[at] = (uint8_t)(e->bank + code);
        k.fb->depth[at] = 0.0f;
        ++r.drawn_pixels;
    });
}

// What one mode-5 triangle draws into and counts.
struct DirectTarget {
    uint32_t *picture;
    const uint8_t *texture;
    const ZorvaVdp1Command *c;
    ZorvaV1Vdp1CompositeResult *r;
};

// Mode 5 texels carry their colour themselves, two bytes each, so no palette is involved. An end
// code here hides just its own pixel; there is no cut of the rest of the row as in mode 1.
void direct_color_triangle(const Vec p[3], const Vec t[3], const Clip &clip, DirectTarget &k) {
    const uint16_t mode = k.c->draw_mode;
    ZorvaV1Vdp1CompositeResult &r = *k.r;
    raster_triangle(p, t, k.c->width, k.c->height, clip,
                    [&](int32_t x, int32_t y, uint32_t col, uint32_t row) {
        const uint16_t texel = gk_le16(k.texture + 2 * ((size_t)row * k.c->width + col));
        // This test has to come before the transparency test: 0x7FFF has bit 15 clear and would
        // otherwise be counted as transparent. If end codes are disabled it falls through and is
        // judged by bit 15 like other texels.
        if (texel == 0x7FFF && !(mode & 0x80)) {
            ++r.end_code_pixels;
            return;
        }
        if (!(texel & 0x8000) && !(mode & 0x40)) {
            ++r.transparent_pixels;
            return;
        }
        k.picture[(size_t)y * kWidth + x] = bgr555_to_rgba(texel);
        ++r.drawn_pixels;
    });
}

// The mode-1 composite straight into `fb`. It checks everything before
// writing; a refusal after the palette was stored puts those 16 entries
// back, so a failure leaves `fb` as it was.
int composite_mode1_into(ZorvaFramebuffer *fb, const ZorvaV1Vdp1CaptureEntry *e,
                         ZorvaV1Vdp1CompositeResult *out) {
    ZorvaV1Vdp1CompositeResult r{};
    r.one = 1;
    *out = r;
    if (!fb || !e || !e->command || e->command_size != ZORVA_VDP1_COMMAND_SIZE || !e->texture)
        return 0;
    ZorvaVdp1Command c;
    if (zorva_v1_vdp1_texture_command_parse(e->command, e->command_size, &c) != 0) return 0;
    // The entry's facts are recorded before the mode is checked, so a caller can see from a
    // refused result that the command was mode 0.
    r.mode0 = c.colour_mode == 0;
    r.bank = e->bank;
    r.offset_x = e->offset_x;
    r.offset_y = e->offset_y;
    r.copies = e->result_copies != 0;
    References refs{};
    // A blank entry needs neither lookup nor references, because it has to prove below that it
    // draws nothing.
    if (!e->blank_texture) {
        if (!e->lookup || e->lookup_size != 32) return 0;
        const bool ok = check_references(e, &refs);
        r.texture_reference_checked = refs.texture_ok;
        r.lookup_reference_checked = refs.lookup_ok;
        r.alternative_checked = e->alternative_references && ok;
        if (!ok) {
            *out = r;
            return 0;
        }
    }
    // A bank occupies 16 palette entries, so 240 is the last start that fits in 256. The texture
    // size must match the command's exactly, since the texel reads rely on the command's width and
    // height.
    if (!offsets_on_screen(e->offset_x, e->offset_y) || e->bank > 240 ||
        (e->user_clip_present && !user_clip_valid(e)) || !c.sprite_command ||
        c.colour_mode != 1 || !c.fits_vram || !c.byte_size || c.byte_size != e->texture_size) {
        *out = r;
        return 0;
    }
    const uint16_t mode = c.draw_mode;
    const bool transparency = !(mode & 0x40), end_codes = !(mode & 0x80);
    const size_t pixels = (size_t)c.width * c.height;
    r.computed = r.computed_again = 1;
    // A blank entry is accepted only if all its bytes are zero and code 0 is transparent. The
    // framebuffer and its palette are then left untouched, and the transparent count is the
    // texture's area, not a count of screen pixels.
    if (e->blank_texture) {
        bool zero = true;
        for (size_t i = 0; i < e->texture_size && zero; ++i) zero = e->texture[i] == 0;
        r.blank_mode = 1;
        if (!transparency || !zero) {
            r.computed = r.computed_again = 0;
            *out = r;
            return 0;
        }
        r.transparent_pixels = (uint32_t)pixels;
        r.no_end_code_cut = 1;
        *out = r;
        return 1;
    }
    // Texels of a row from its second end code on are not drawn.
    uint32_t cut[512];
    // Rows are scanned in texture space before drawing, as the triangles visit texels in screen
    // order and could not count end codes along a row. `cut` has one slot per texture row, so its
    // size limits the height that can be handled.
    bool any_cut = false;
    for (uint32_t row = 0; row < c.height; ++row) {
        cut[row] = c.width;
        if (!end_codes) continue;
        int seen = 0;
        for (uint32_t col = 0; col < c.width; ++col) {
            // For a row of codes 3, 15, 4, 15, 7 the cut is column 3: column 0 draws, column 1 is
            // skipped as a lone end code, column 2 draws, and columns 3 and 4 are gone.
            if (nibble_at(e->texture, (size_t)row * c.width + col) == 15 && ++seen == 2) {
                cut[row] = col;
                any_cut = true;
                break;
            }
        }
    }
    r.no_end_code_cut = !any_cut;
    // A quad with A on B draws no pixels. Where that is allowed it still stores its 16 colours and
    // succeeds, with `drawn` left at zero; otherwise it is refused before the palette is touched.
    if (degenerate(c)) {
        *out = r;
        if (!e->degenerate_allowed) return 0;
        for (uint32_t i = 0; i < 16; ++i)
            fb->palette[e->bank + i] = bgr555_to_rgba(gk_le16(e->lookup + 2 * i));
        return 1;
    }
    // Kept because drawing comes after the palette write, and whether a pixel is covered is known
    // only once both triangles have run.
    uint32_t saved[16];
    std::memcpy(saved, fb->palette + e->bank, sizeof saved);
    for (uint32_t i = 0; i < 16; ++i)
        fb->palette[e->bank + i] = bgr555_to_rgba(gk_le16(e->lookup + 2 * i));
    const Clip clip{e->system_clip_present != 0, (int32_t)e->system_clip_x,
                    (int32_t)e->system_clip_y};
    // The window applies only if the command asks for it with bit 0x400 and the entry supplies
    // one.
    const bool user = (mode & 0x400) && e->user_clip_present;
    const bool outside = (mode & 0x200) != 0;
    CompositeTarget target{fb, e, &c, cut, transparency, end_codes, user, outside, &r};
    const QuadTriangles quad = quad_triangles(c, e->offset_x, e->offset_y);
    for (int k = 0; k < 2; ++k) composite_triangle(quad.p[k], quad.t[k], clip, target);
    r.drawn = r.drawn_pixels > 0;
    *out = r;
    // No pixel was drawn, so colour and depth are unchanged and putting back the palette undoes
    // the whole call.
    if (!r.drawn && !e->degenerate_allowed) {
        std::memcpy(fb->palette + e->bank, saved, sizeof saved);
        return 0;
    }
    return 1;
}

// The copy is byte for byte, so the structure has to stay plain data without owning members. Null
// means that the allocation failed, and callers must test for it.
std::unique_ptr<ZorvaFramebuffer> framebuffer_copy(const ZorvaFramebuffer *fb) {
    std::unique_ptr<ZorvaFramebuffer> copy(new (std::nothrow) ZorvaFramebuffer);
    if (copy) std::memcpy(copy.get(), fb, sizeof *fb);
    return copy;
}

// `count` is in 32-bit words, not bytes. Null reports a failed allocation.
std::unique_ptr<uint32_t[]> words_copy(const uint32_t *words, size_t count) {
    std::unique_ptr<uint32_t[]> copy(new (std::nothrow) uint32_t[count]);
    if (copy) std::memcpy(copy.get(), words, count * sizeof *words);
    return copy;
}

}  // namespace

// Red sits in the low five bits of the input but in bits 16 to 23 of the output, below an opaque
// alpha. Bit 15 is ignored: 0x001F and 0x801F both give 0xFFFF0000.
uint32_t bgr555_to_rgba(uint16_t colour) {
    // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255 and 16
    // becomes 132, where a plain shift would stop at 248.
    auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    const uint32_t r = widen(colour & 31), g = widen((colour >> 5) & 31),
                   b = widen((colour >> 10) & 31);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Bytes 12 34 match 34 12. Null pointers, different sizes and odd sizes are unequal, while two
// empty non-null buffers are equal.
int swapped_words_equal(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size) {
    if (!a || !b || a_size != b_size || a_size % 2) return 0;
    for (size_t i = 0; i < a_size; i += 2) {
        if (a[i] != b[i + 1] || a[i + 1] != b[i]) return 0;
    }
    return 1;
}

// Takes a colour as bgr555_to_rgba makes it and a gouraud value with the same five-bit layout as
// its input. The result is opaque whatever alpha came in.
uint32_t apply_uniform_gouraud_rgba(uint32_t rgba, uint16_t gouraud) {
    auto channel = [](uint32_t colour8, uint32_t add) {
        // A shade of 16 is neutral, lower darkens and higher brightens. Channel 165 is 20 in five
        // bits; with shade 20 the sum is 40, minus 16 is 24, which widens to 198. Clamping to
        // 16..47 before the subtraction keeps the result in 0..31.
        int32_t v = (int32_t)(colour8 >> 3) + (int32_t)add;
        if (v < 16) v = 16;
        if (v > 47) v = 47;
        v -= 16;
        return ((uint32_t)v << 3) | ((uint32_t)v >> 2);
    };
    const uint32_t r = channel((rgba >> 16) & 0xFF, gouraud & 31);
    const uint32_t g = channel((rgba >> 8) & 0xFF, (gouraud >> 5) & 31);
    const uint32_t b = channel(rgba & 0xFF, (gouraud >> 10) & 31);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The compositor writes its result without a check, so a local one stands in when the caller
// passes none.
int zorva_v1_vdp1_capture_composite_mode1(ZorvaFramebuffer *fb,
                                          const ZorvaV1Vdp1CaptureEntry *entry,
                                          ZorvaV1Vdp1CompositeResult *result) {
    ZorvaV1Vdp1CompositeResult local;
    ZorvaV1Vdp1CompositeResult *r = result ? result : &local;
    return composite_mode1_into(fb, entry, r);
}

// All or nothing for a list of entries, which are drawn in order so that later ones cover earlier
// ones. `result` is mandatory and zeroed first; all five enable fields must be set.
int zorva_v1_vdp1_capture_composite_mode1_sequence(
    ZorvaFramebuffer *fb, const ZorvaV1Vdp1CompositeSequenceRequest *q,
    ZorvaV1Vdp1CompositeSequenceResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!fb || !q || !q->entries || q->count < 1 || q->count > ZORVA_CAPTURE_MAX_COMMANDS ||
        !q->enable_a || !q->enable_b || !q->enable_c || !q->enable_d || !q->enable_e)
        return 0;
    // Placement is checked either against one position for the whole list or against arrays with
    // one element per entry. A partial set of arrays is refused.
    const bool arrays = q->expected_xs || q->expected_ys || q->use_flags;
    if (arrays && !(q->expected_xs && q->expected_ys && q->use_flags)) return 0;
    std::unique_ptr<ZorvaFramebuffer> work = framebuffer_copy(fb);
    if (!work) return 0;
    ZorvaV1Vdp1CompositeSequenceResult s{};
    s.one_a = s.one_b = s.one_c = s.one_d = 1;
    s.count = q->count;
    s.expected_x = q->expected_x;
    s.expected_y = q->expected_y;
    s.first_enable = q->enable_a;
    s.screen_x = q->screen_x;
    s.screen_y = q->screen_y;
    bool clean = true;
    for (uint32_t i = 0; i < q->count; ++i) {
        const ZorvaV1Vdp1CaptureEntry &e = q->entries[i];
        bool placed;
        if (arrays)
            placed = q->use_flags[i] && e.offset_x == q->expected_xs[i] &&
                     e.offset_y == q->expected_ys[i];
        else
            placed = e.offset_x == q->expected_x && e.offset_y == q->expected_y;
        ZorvaV1Vdp1CompositeResult r{};
        // A misplaced entry is not drawn at all, and a failed one leaves the work copy as it was,
        // so the loop can go on after a tolerated entry.
        const bool ok = placed && composite_mode1_into(work.get(), &e, &r) == 1;
        if (ok) {
            // Only accepted entries count: a tolerated one stands in for
            // its checks in the sums below.
            s.computed += r.computed;
            s.texture_checked += r.texture_reference_checked;
            s.lookup_checked += r.lookup_reference_checked;
            s.copies += r.copies;
            s.blank += r.blank_mode;
            s.drawn_pixels += r.drawn_pixels;
            s.transparent_pixels += r.transparent_pixels;
            s.end_code_pixels += r.end_code_pixels;
            // An entry that drew pixels but lost part of a row to a second end code still counts,
            // yet it keeps the whole sequence from being reported as `clean`.
            if (r.drawn && !r.no_end_code_cut) clean = false;
            continue;
        }
        if (!e.degenerate_allowed) {
            s.verdict = 0;
            *result = s;
            return 0;
        }
        ++s.tolerated;
    }
    // Each entry must be accounted for once. With 10 entries, 2 tolerated, 1 blank and 7 checked,
    // 8 are computed: 8 + 2 = 10 and 2 + 1 + 7 = 10. A blank entry has no reference flags, which
    // is why it is added separately.
    const bool counts = s.computed + s.tolerated == q->count &&
                        s.tolerated + s.blank + s.texture_checked == q->count &&
                        s.tolerated + s.blank + s.lookup_checked == q->count;
    s.verdict = counts && (s.drawn_pixels > 0 || s.tolerated > 0);
    s.clean = s.verdict && q->screen_x < 320 && q->screen_y < 224 && s.drawn_pixels > 0 && clean;
    *result = s;
    if (!counts) return 0;
    // The hand-over depends on the counts; the return value is the verdict, which also wants a
    // drawn pixel or a tolerated entry.
    std::memcpy(fb, work.get(), sizeof *fb);
    return (int)s.verdict;
}

// Draws each entry alone in a scratch framebuffer, resolves its indices to colours at once and
// lays them over the work picture. That gives each entry its own palette and shade, which a single
// indexed framebuffer could not hold for a long list.
int zorva_v1_vdp1_capture_composite_mode1_rgba_sequence(
    uint32_t *picture, const ZorvaV1Vdp1RgbaSequenceRequest *q,
    ZorvaV1Vdp1CompositeSequenceResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!picture || !q || !q->entries || !q->order_keys || q->count < 1 ||
        q->count > ZORVA_CAPTURE_MAX_COMMANDS)
        return 0;
    // Keys must rise strictly and stay below the bound, so duplicates and entries out of order are
    // refused before anything is allocated.
    for (uint32_t i = 0; i < q->count; ++i) {
        if (q->order_keys[i] >= q->order_bound || (i && q->order_keys[i] <= q->order_keys[i - 1]))
            return 0;
    }
    std::unique_ptr<uint32_t[]> work = words_copy(picture, ZORVA_CAPTURE_PICTURE_PIXELS);
    std::unique_ptr<ZorvaFramebuffer> scratch(new (std::nothrow) ZorvaFramebuffer);
    if (!work || !scratch) return 0;
    ZorvaV1Vdp1CompositeSequenceResult s{};
    uint32_t taken = 0;
    s.one_a = s.one_b = s.one_c = s.one_d = 1;
    s.count = q->count;
    s.expected_x = q->offset_x;
    s.expected_y = q->offset_y;
    for (uint32_t i = 0; i < q->count; ++i) {
        // A copy, because the bank is overwritten below and the request's entries are not to
        // change.
        ZorvaV1Vdp1CaptureEntry e = q->entries[i];
        ZorvaVdp1Command c;
        // All entries must share the request's origin and system clip. A failure here or later in
        // the loop ends it, and `taken` then falls short of the count.
        if (zorva_v1_vdp1_texture_command_parse(e.command, e.command_size, &c) != 0 ||
            c.command_number != 2 || c.colour_mode != 1 || e.offset_x != q->offset_x ||
            e.offset_y != q->offset_y || (e.system_clip_present != 0) != (q->system_clip_present != 0) ||
            (q->system_clip_present &&
             (e.system_clip_x != q->system_clip_x || e.system_clip_y != q->system_clip_y)))
            break;
        if ((e.user_clip_present && !user_clip_valid(&e)) ||
            ((c.draw_mode & 0x200) && !(c.draw_mode & 0x400)))
            break;
        bool shaded = (c.draw_mode & 4) != 0;
        uint16_t gouraud = 0;
        if (shaded) {
            // The address is in units of 8 bytes, the size of four corner colours. The remaining
            // size is compared by subtraction, after `at` is known not to exceed the table, so
            // nothing can wrap.
            const size_t at = (size_t)c.gradation_address * 8;
            if (!q->gouraud_table || at > q->gouraud_table_size ||
                q->gouraud_table_size - at < 8)
                break;
            const uint8_t *g = q->gouraud_table + at;
            gouraud = gk_le16(g);
            // Shading is applied as one value for the whole sprite, so a table whose four corners
            // differ cannot be reproduced and is refused.
            if (gk_le16(g + 2) != gouraud || gk_le16(g + 4) != gouraud || gk_le16(g + 6) != gouraud)
                break;
        }
        // Clearing for each entry resets the depth, so the marks found below belong to this entry
        // alone.
        zorva_fb_init(scratch.get());
        zorva_fb_clear(scratch.get());
        // The scratch palette serves one entry at a time, so bank 0 fits them all, whatever bank
        // the entry names.
        e.bank = 0;
        ZorvaV1Vdp1CompositeResult r{};
        if (composite_mode1_into(scratch.get(), &e, &r) != 1) break;
        s.computed += r.computed;
        s.texture_checked += r.texture_reference_checked;
        s.lookup_checked += r.lookup_reference_checked;
        s.blank += r.blank_mode;
        s.drawn_pixels += r.drawn_pixels;
        s.transparent_pixels += r.transparent_pixels;
        s.end_code_pixels += r.end_code_pixels;
        // One index is used for both buffers, so the picture must have the framebuffer's row
        // length.
        for (uint32_t p = 0; p < ZORVA_CAPTURE_PICTURE_PIXELS; ++p) {
            if (scratch->depth[p] == kNothing) continue;
            const uint32_t colour = scratch->palette[scratch->colour[p]];
            work[p] = shaded ? apply_uniform_gouraud_rgba(colour, gouraud) : colour;
        }
        ++taken;
    }
    // A partial run still reports the sums of the entries taken so far, but the picture stays as
    // it was.
    const bool all = taken == q->count;
    s.verdict = all;
    s.clean = all && s.drawn_pixels > 0;
    *result = s;
    if (!all) return 0;
    std::memcpy(picture, work.get(), sizeof(uint32_t) * ZORVA_CAPTURE_PICTURE_PIXELS);
    return 1;
}

// Decodes one mode-5 sprite. Returns 1 only if a pixel was drawn; `result` is mandatory and the
// user clip is not consulted.
int zorva_v1_vdp1_capture_decode_direct_color(uint32_t *picture,
                                              const ZorvaV1Vdp1CaptureEntry *e,
                                              ZorvaV1Vdp1CompositeResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    result->one = 1;
    if (!picture || !e || !e->texture) return 0;
    ZorvaVdp1Command c;
    if (zorva_v1_vdp1_texture_command_parse(e->command, e->command_size, &c) != 0) return 0;
    if (!c.sprite_command || c.colour_mode != 5 || !c.fits_vram || !c.byte_size ||
        c.byte_size != e->texture_size || c.byte_size % 2 ||
        !offsets_on_screen(e->offset_x, e->offset_y))
        return 0;
    // References are optional here, and only the first set is looked at; there is no lookup to
    // compare, as the colours are in the texture.
    if (e->references) {
        if (!swapped_words_equal(e->texture, e->texture_size, e->reference_texture,
                                 e->reference_texture_size))
            return 0;
        result->texture_reference_checked = 1;
    }
    std::unique_ptr<uint32_t[]> work = words_copy(picture, ZORVA_CAPTURE_DIRECT_PICTURE_WORDS);
    if (!work) return 0;
    ZorvaV1Vdp1CompositeResult &r = *result;
    r.offset_x = e->offset_x;
    r.offset_y = e->offset_y;
    r.computed = r.computed_again = 1;
    const Clip clip{e->system_clip_present != 0, (int32_t)e->system_clip_x,
                    (int32_t)e->system_clip_y};
    DirectTarget target{work.get(), e->texture, &c, &r};
    const QuadTriangles quad = quad_triangles(c, e->offset_x, e->offset_y);
    for (int k = 0; k < 2; ++k) direct_color_triangle(quad.p[k], quad.t[k], clip, target);
    r.drawn = r.drawn_pixels > 0;
    r.no_end_code_cut = r.end_code_pixels == 0;
    std::memcpy(picture, work.get(), sizeof(uint32_t) * ZORVA_CAPTURE_DIRECT_PICTURE_WORDS);
    return (int)r.drawn;
}

namespace {

// Draws a mode-0 sprite without scaling, one texel to one pixel, from vertex A. Success means that
// the command was handled, even if clipping left `drawn` at zero.
int preview_mode0_normal(uint32_t *picture, const uint8_t *command, size_t command_size,
                         const uint8_t *vram, size_t vram_size, const ZorvaVdp2Capture *context,
                         int32_t x_offset, int32_t y_offset, int32_t clip_x, int32_t clip_y,
                         uint32_t *drawn, bool blend) {
    if (drawn) *drawn = 0;
    if (!picture || !context) return 0;
    ZorvaVdp1Command c;
    if (zorva_v1_vdp1_texture_command_parse(command, command_size, &c) != 0) return 0;
    // Only the two bits for transparency and end codes may be set in the draw mode; other drawing
    // effects are refused rather than ignored.
    if (c.command_number != 0 || !c.sprite_command || (c.draw_mode & ~0xC0u) ||
        x_offset < -8192 || x_offset > 8191 || y_offset < -8192 || y_offset > 8191)
        return 0;
    const uint8_t *regs = context->registers;
    if (blend) {
        // 264 bytes cover the highest register read below, 0x103. The refusals confine blending to
        // sprite type 6, the type the resolver is for, and to the three comparisons implemented
        // further down.
        if (!regs || context->register_size < 264) return 0;
        const uint16_t spctl = gk_le16(regs + 0xE0), ccctl = gk_le16(regs + 0xEC);
        if ((spctl & 15) != 6 || ((spctl >> 12) & 3) == 3 || (ccctl & 0x700)) return 0;
    }
    const size_t count = (size_t)c.width * c.height;
    if (!count) return 0;
    std::unique_ptr<ZorvaVdp1CapturePixel[]> texels(new (std::nothrow) ZorvaVdp1CapturePixel[count]);
    if (!texels) return 0;
    if (zorva_v1_vdp1_resolve_mode0_type6_capture(command, command_size, vram, vram_size, context,
                                                  texels.get(), count) != 1)
        return 0;
    std::unique_ptr<uint32_t[]> work = words_copy(picture, ZORVA_CAPTURE_PICTURE_PIXELS);
    if (!work) return 0;
    const bool mix = blend && (gk_le16(regs + 0xEC) & 0x40);
    const uint16_t spctl = blend ? gk_le16(regs + 0xE0) : 0;
    const uint32_t number = (spctl >> 8) & 7, condition = (spctl >> 12) & 3;
    uint32_t n = 0;
    for (uint32_t j = 0; j < c.height; ++j) {
        for (uint32_t k = 0; k < c.width; ++k) {
            const ZorvaVdp1CapturePixel &t = texels[(size_t)j * c.width + k];
            if (t.status == ZORVA_VDP1_PIXEL_TRANSPARENT) continue;
            // Flips move the target, not the source: in a sprite 8 wide, texel 0 lands on column 7
            // when bit 0x10 is set.
            const uint32_t kk = (c.control & 0x10) ? c.width - 1 - k : k;
            const uint32_t jj = (c.control & 0x20) ? c.height - 1 - j : j;
            const int32_t x = x_offset + c.vertices[0] + (int32_t)kk;
            const int32_t y = y_offset + c.vertices[1] + (int32_t)jj;
            if (x < 0 || x > 319 || x > clip_x || y < 0 || y >= 224 || y > clip_y) continue;
            uint32_t colour = 0xFF000000u | (uint32_t)t.red << 16 | (uint32_t)t.green << 8 | t.blue;
            // Each texel has a target of its own, so with blending this still holds the picture's
            // original pixel.
            uint32_t &dst = work[(size_t)y * kWidth + x];
            if (mix) {
                // Bits 12 to 14 of the sprite code choose a priority register. Its value is
                // compared with the number from the control register: condition 0 wants at most, 1
                // equal, 2 at least. If it fails, the sprite pixel is drawn opaque.
                const uint32_t priority = regs[0xF0 + ((t.code >> 12) & 7)] & 7;
                const bool holds = condition == 1   ? priority == number
                                   : condition == 0 ? priority <= number
                                                    : priority >= number;
                if (holds) {
                    // Bits 10 and 11 of the code choose the ratio register. A value of 15 gives
                    // the sprite 16 of 32 parts, so 200 over 100 becomes 150. Value 0 still leaves
                    // the picture 1 part, and 31 leaves it everything.
                    const uint32_t ratio = 31 - (regs[0x100 + ((t.code >> 10) & 3)] & 31);
                    uint32_t mixed = 0xFF000000u;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const uint32_t a = (colour >> shift) & 0xFF, b = (dst >> shift) & 0xFF;
                        mixed |= ((ratio * a + (32 - ratio) * b) / 32) << shift;
                    }
                    colour = mixed;
                }
            }
            dst = colour;
            ++n;
        }
    }
    std::memcpy(picture, work.get(), sizeof(uint32_t) * ZORVA_CAPTURE_PICTURE_PIXELS);
    if (drawn) *drawn = n;
    return 1;
}

}  // namespace

// Overwrites the picture with the sprite's opaque pixels; no demands are made here on the colour
// calculation registers.
int zorva_v1_vdp1_capture_preview_mode0_normal(uint32_t *picture, const uint8_t *command,
                                               size_t command_size, const uint8_t *vram,
                                               size_t vram_size, const ZorvaVdp2Capture *context,
                                               int32_t x_offset, int32_t y_offset,
                                               int32_t clip_x, int32_t clip_y, uint32_t *drawn) {
    return preview_mode0_normal(picture, command, command_size, vram, vram_size, context, x_offset,
                                y_offset, clip_x, clip_y, drawn, false);
}

// Same drawing as the preview, but the registers must be present and suitable. If bit 0x40 of the
// colour calculation register is clear, pixels are still written unblended.
int zorva_v1_vdp1_capture_blend_mode0_normal(uint32_t *picture, const uint8_t *command,
                                             size_t command_size, const uint8_t *vram,
                                             size_t vram_size, const ZorvaVdp2Capture *context,
                                             int32_t x_offset, int32_t y_offset, int32_t clip_x,
                                             int32_t clip_y, uint32_t *drawn) {
    return preview_mode0_normal(picture, command, command_size, vram, vram_size, context, x_offset,
                                y_offset, clip_x, clip_y, drawn, true);
}

// Turns a command list in VRAM into mode-1 entries and composites them as one sequence. Refusals
// while the list is sorted happen before `fb` is touched, and `result` keeps the counts reached.
int zorva_v1_vdp1_capture_replay_vram_sequence(ZorvaFramebuffer *fb,
                                               const ZorvaV1Vdp1ReplayRequest *q,
                                               ZorvaV1Vdp1ReplayResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!fb || !q || !q->vram || q->vram_size != ZORVA_CAPTURE_VDP1_VRAM_SIZE || !q->resolver)
        return 0;
    ZorvaV1Vdp1CommandSequence &s = result->sequence;
    // Given addresses are traced as they stand; otherwise the list is searched for in VRAM. Both
    // ways fill the same sequence inside the result.
    if (q->addresses) {
        zorva_v1_vdp1_command_sequence_trace(q->vram, q->vram_size, q->addresses,
                                             q->address_count, &s);
    } else {
        const ZorvaV1Vdp1CommandSequenceRequest find{q->vram, q->vram_size, q->copr,
                                                     q->clip_override, q->clip_x, q->clip_y};
        zorva_v1_vdp1_command_sequence_frame(&find, &s);
    }
    if (!s.found || !s.end || !s.local_seen || s.command_count < 1 ||
        s.command_count > ZORVA_CAPTURE_MAX_COMMANDS)
        return 0;
    std::unique_ptr<ZorvaV1Vdp1CaptureEntry[]> entries(
        new (std::nothrow) ZorvaV1Vdp1CaptureEntry[ZORVA_CAPTURE_MAX_COMMANDS]);
    std::unique_ptr<int32_t[]> xs(new (std::nothrow) int32_t[ZORVA_CAPTURE_MAX_COMMANDS]);
    std::unique_ptr<int32_t[]> ys(new (std::nothrow) int32_t[ZORVA_CAPTURE_MAX_COMMANDS]);
    std::unique_ptr<uint32_t[]> uses(new (std::nothrow) uint32_t[ZORVA_CAPTURE_MAX_COMMANDS]);
    if (!entries || !xs || !ys || !uses) return 0;
    const bool user_clip = s.user_clip_count > 0;
    uint32_t texture_commands = 0;
    for (uint32_t i = 0; i < s.command_count; ++i) {
        const uint32_t address = s.addresses[i];
        const uint8_t *command = q->vram + address;
        ZorvaVdp1Command c;
        if (zorva_v1_vdp1_texture_command_parse(command, ZORVA_VDP1_COMMAND_SIZE, &c) != 0 ||
            !c.sprite_command || c.end_bit) {
            // Clipping, local coordinates, jumps and END pass; a drawing
            // command that is no texture only under the accept flag.
            const uint16_t control = gk_le16(command);
            // Commands with either of the two top control bits set, or with a code above 7, do not
            // count as drawing and are skipped without needing the flag.
            const bool drawing = !(control & 0xC000) && (control & 15) <= 7;
            if (drawing && !q->accept_other) return 0;
            ++result->skipped;
            continue;
        }
        if (++texture_commands > ZORVA_CAPTURE_MAX_COMMANDS) return 0;
        if (!c.fits_vram || !c.byte_size) {
            ++result->outside;
            continue;
        }
        if (c.colour_mode != 1) {
            ++result->other;
            continue;
        }
        ZorvaV1Vdp1CaptureEntry e{};
        // The resolver runs before the fields below are set, so what it writes to command,
        // texture, lookup, offsets or system clip is replaced. Its bank and reference fields
        // survive.
        if (!q->resolver(q->vram, q->vram_size, command, ZORVA_VDP1_COMMAND_SIZE, &c, address, &e,
                         q->resolver_data)) {
            ++result->other;
            continue;
        }
        // An accepted texture without a local origin cannot be placed, so the whole replay is
        // refused instead of guessing 0,0.
        if (!s.local_flag[i]) return 0;
        // The colour word addresses the table in units of 8 bytes and its two low bits are
        // dropped, which aligns the table to 32 bytes: 0x1235 gives 0x1234 * 8 = 0x91A0.
        const uint32_t lookup = (uint32_t)(c.colour & ~3u) * 8;
        if (lookup > ZORVA_CAPTURE_VDP1_VRAM_SIZE - 32) {
            ++result->outside;
            continue;
        }
        e.command = command;
        e.command_size = ZORVA_VDP1_COMMAND_SIZE;
        e.texture = q->vram + c.source_offset;
        e.texture_size = c.byte_size;
        e.lookup = q->vram + lookup;
        e.lookup_size = 32;
        e.enable = 1;
        // The same flag that lets other drawing commands pass also lets the compositor tolerate an
        // entry that fails or draws nothing.
        e.degenerate_allowed = q->accept_other;
        e.offset_x = s.local_x[i];
        e.offset_y = s.local_y[i];
        e.system_clip_present = q->clip_override;
        e.system_clip_x = q->clip_x;
        e.system_clip_y = q->clip_y;
        if (user_clip) {
            e.user_clip_present = 1;
            e.user_clip_x1 = s.user_clip_x1;
            e.user_clip_y1 = s.user_clip_y1;
            e.user_clip_x2 = s.user_clip_x2;
            e.user_clip_y2 = s.user_clip_y2;
        }
        // Taken entries are packed without gaps and keep the list's order, on which overlapping
        // sprites depend.
        const uint32_t n = result->taken++;
        entries[n] = e;
        // The expected positions are the entry's own, so the placement check of the sequence is
        // met by construction.
        xs[n] = e.offset_x;
        ys[n] = e.offset_y;
        uses[n] = 1;
    }
    // Cross-checks before drawing. Strictly, the textures must be all the drawing commands the
    // sequence counted; with the flag, textures and skipped commands together must make up the
    // whole list.
    if (result->taken + result->other + result->outside != texture_commands) return 0;
    if (!q->accept_other && texture_commands != s.drawing_count) return 0;
    if (q->accept_other && s.command_count != texture_commands + result->skipped) return 0;
    if (!result->taken) return 0;
    ZorvaV1Vdp1CompositeSequenceRequest list{};
    list.entries = entries.get();
    list.count = result->taken;
    list.enable_a = list.enable_b = list.enable_c = list.enable_d = list.enable_e = 1;
    list.expected_xs = xs.get();
    list.expected_ys = ys.get();
    list.use_flags = uses.get();
    // The entries point into the request's VRAM and the arrays live in this function, so the list
    // is valid just for the duration of this call.
    const int ok = zorva_v1_vdp1_capture_composite_mode1_sequence(fb, &list, &result->composite);
    result->success = ok == 1;
    return result->success;
}

namespace {

// The frame and, for the other emulator's container, its VDP1 VRAM with
// every word's bytes exchanged back into the hardware's order.
struct RuntimeVram {
    // `vram` either points into `swapped` or borrows the frame's own buffer, so this object must
    // outlive the entries built from it.
    std::unique_ptr<uint8_t[]> swapped;
    const uint8_t *vram = nullptr;
};

// False covers a frame that is not found or not parsed, a wrong VRAM size and a failed allocation.
// `vram` is set only on success.
bool runtime_frame(const uint8_t *capture, size_t length, uint32_t ordinal,
                   ZorvaV1SaturnRuntimeCaptureFrame *frame, RuntimeVram *v) {
    if (!zorva_v1_saturn_runtime_capture_frame(capture, length, ordinal, frame)) return false;
    if (!frame->state_parsed || frame->vdp1_vram_size != ZORVA_CAPTURE_VDP1_VRAM_SIZE) return false;
    if (!frame->mednafen) {
        v->vram = frame->vdp1_vram;
        return true;
    }
    v->swapped.reset(new (std::nothrow) uint8_t[ZORVA_CAPTURE_VDP1_VRAM_SIZE]);
    if (!v->swapped) return false;
    for (size_t i = 0; i < ZORVA_CAPTURE_VDP1_VRAM_SIZE; i += 2) {
        v->swapped[i] = frame->vdp1_vram[i + 1];
        v->swapped[i + 1] = frame->vdp1_vram[i];
    }
    v->vram = v->swapped.get();
    return true;
}

// Shared body of the two runtime replays. Frame and result are optional and are written even on
// failure, zeroed as far as nothing was reached.
int replay_runtime(ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
                   ZorvaV1Vdp1MaterialResolver resolver, void *data,
                   ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp1ReplayResult *result,
                   bool accept_other) {
    ZorvaV1SaturnRuntimeCaptureFrame f{};
    f.one = 1;
    ZorvaV1Vdp1ReplayResult r{};
    RuntimeVram v;
    int ok = 0;
    if (runtime_frame(capture, length, ordinal, &f, &v)) {
        ZorvaV1Vdp1ReplayRequest q{};
        q.vram = v.vram;
        q.vram_size = ZORVA_CAPTURE_VDP1_VRAM_SIZE;
        q.copr = f.copr;
        q.resolver = resolver;
        q.resolver_data = data;
        q.accept_other = accept_other;
        q.clip_override = f.clip_present;
        q.clip_x = f.sysclipx;
        q.clip_y = f.sysclipy;
        ok = zorva_v1_vdp1_capture_replay_vram_sequence(fb, &q, &r);
    }
    if (frame) *frame = f;
    if (result) *result = r;
    return ok;
}

// The clip from the frame is passed along as an override. Callers test `found` before they walk
// the addresses.
ZorvaV1Vdp1CommandSequence find_list(const ZorvaV1SaturnRuntimeCaptureFrame &f, const uint8_t *vram) {
    const ZorvaV1Vdp1CommandSequenceRequest q{vram, ZORVA_CAPTURE_VDP1_VRAM_SIZE, f.copr,
                                              f.clip_present, f.sysclipx, f.sysclipy};
    ZorvaV1Vdp1CommandSequence s;
    zorva_v1_vdp1_command_sequence_frame(&q, &s);
    return s;
}

}  // namespace

int zorva_v1_vdp1_capture_replay_runtime_frame(ZorvaFramebuffer *fb, const uint8_t *capture,
                                               size_t length, uint32_t ordinal,
                                               ZorvaV1Vdp1MaterialResolver resolver, void *data,
                                               ZorvaV1SaturnRuntimeCaptureFrame *frame,
                                               ZorvaV1Vdp1ReplayResult *result) {
    // Strict: a drawing command that is no texture refuses the frame, and so does an entry that
    // fails.
    return replay_runtime(fb, capture, length, ordinal, resolver, data, frame, result, false);
}

int zorva_v1_vdp1_capture_replay_runtime_frame_mode1_sequence(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1Vdp1MaterialResolver resolver, void *data, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp1ReplayResult *result) {
    // Lenient: such commands are skipped and failing entries tolerated.
    return replay_runtime(fb, capture, length, ordinal, resolver, data, frame, result, true);
}

// Decodes the first mode-5 sprite of a frame that fits in VRAM and has a local origin. No
// references are supplied, so its texture is drawn unchecked.
int zorva_v1_vdp1_capture_decode_direct_color_runtime_frame(
    uint32_t *picture, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp1CommandSequence *sequence,
    ZorvaV1Vdp1CompositeResult *result) {
    ZorvaV1SaturnRuntimeCaptureFrame f{};
    f.one = 1;
    ZorvaV1Vdp1CommandSequence s{};
    ZorvaV1Vdp1CompositeResult r{};
    RuntimeVram v;
    int ok = 0;
    if (picture && runtime_frame(capture, length, ordinal, &f, &v)) {
        s = find_list(f, v.vram);
        for (uint32_t i = 0; s.found && i < s.command_count; ++i) {
            ZorvaVdp1Command c;
            const uint8_t *command = v.vram + s.addresses[i];
            if (zorva_v1_vdp1_texture_command_parse(command, ZORVA_VDP1_COMMAND_SIZE, &c) != 0 ||
                !c.sprite_command || c.colour_mode != 5 || !c.fits_vram || !s.local_flag[i])
                continue;
            ZorvaV1Vdp1CaptureEntry e{};
            e.command = command;
            e.command_size = ZORVA_VDP1_COMMAND_SIZE;
            e.texture = v.vram + c.source_offset;
            e.texture_size = c.byte_size;
            e.enable = 1;
            e.offset_x = s.local_x[i];
            e.offset_y = s.local_y[i];
            e.system_clip_present = f.clip_present;
            e.system_clip_x = f.sysclipx;
            e.system_clip_y = f.sysclipy;
            ok = zorva_v1_vdp1_capture_decode_direct_color(picture, &e, &r);
            // Ends the search whether or not the decode succeeded; later mode-5 sprites are not
            // tried.
            break;
        }
    }
    if (frame) *frame = f;
    if (sequence) *sequence = s;
    if (result) *result = r;
    return ok;
}

// Finds the first mode-1 sprite that the resolver knows and the compositor accepts, and draws that
// one alone. `address` receives 0 if there is none, so the return value has to be tested first.
int zorva_v1_vdp1_capture_replay_runtime_frame_mode1_material(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1Vdp1MaterialResolver resolver, void *data, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp1CommandSequence *sequence, ZorvaV1Vdp1CompositeResult *result,
    uint32_t *address) {
    ZorvaV1SaturnRuntimeCaptureFrame f{};
    f.one = 1;
    ZorvaV1Vdp1CommandSequence s{};
    ZorvaV1Vdp1CompositeResult r{};
    RuntimeVram v;
    int ok = 0;
    uint32_t at = 0;
    if (fb && resolver && runtime_frame(capture, length, ordinal, &f, &v)) {
        s = find_list(f, v.vram);
        for (uint32_t i = 0; s.found && i < s.command_count && !ok; ++i) {
            ZorvaVdp1Command c;
            const uint8_t *command = v.vram + s.addresses[i];
            if (zorva_v1_vdp1_texture_command_parse(command, ZORVA_VDP1_COMMAND_SIZE, &c) != 0 ||
                !c.sprite_command || c.end_bit || c.colour_mode != 1 || !c.fits_vram ||
                !c.byte_size)
                continue;
            const uint32_t lookup = (uint32_t)(c.colour & ~3u) * 8;
            if (lookup > ZORVA_CAPTURE_VDP1_VRAM_SIZE - 32) continue;
            ZorvaV1Vdp1CaptureEntry e{};
            if (!resolver(v.vram, ZORVA_CAPTURE_VDP1_VRAM_SIZE, command, ZORVA_VDP1_COMMAND_SIZE,
                          &c, s.addresses[i], &e, data) ||
                !s.local_flag[i])
                continue;
            e.command = command;
            e.command_size = ZORVA_VDP1_COMMAND_SIZE;
            e.texture = v.vram + c.source_offset;
            e.texture_size = c.byte_size;
            e.lookup = v.vram + lookup;
            e.lookup_size = 32;
            e.enable = 1;
            e.offset_x = s.local_x[i];
            e.offset_y = s.local_y[i];
            e.system_clip_present = f.clip_present;
            e.system_clip_x = f.sysclipx;
            e.system_clip_y = f.sysclipy;
            // A refused entry leaves `fb` unchanged, so the search can go on with the next
            // command. The result then describes the last entry tried, not necessarily a drawn
            // one.
            if (zorva_v1_vdp1_capture_composite_mode1(fb, &e, &r) == 1) {
                ok = 1;
                at = s.addresses[i];
            }
        }
    }
    if (frame) *frame = f;
    if (sequence) *sequence = s;
    if (result) *result = r;
    if (address) *address = at;
    return ok;
}

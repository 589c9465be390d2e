/*
 * Packs indexed pixels into four-plane bitmaps and draws such bitmaps back onto surfaces of one
 * byte per pixel. Sixteen pixels form a group of four big-endian words, one per plane, with the
 * colour's low bit in the first word and the leftmost pixel in the high bit. The blits check the
 * bitmap first and then read through one pixel routine, which checks nothing. They clip at the
 * destination's edges and return 1 only if at least one pixel was written, so 0 means either a
 * refusal or nothing visible.
 */
#include "rqz/view/rqz_v1_rqzwin_planar.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Wall projections leave pixels of this colour unpainted. The other blits get their transparent
// colour from their arguments.
constexpr uint8_t kWallTransparent = 10;

// The colour at (x, y) of a bitmap already checked valid, x and y inside.
uint8_t colour_at(const RqzV1PlanarBitmap &b, uint32_t x, uint32_t y) {
    // x / 16 picks the eight-byte group and x % 16 the bit within it. Pixel 21 is in the second
    // group, at mask 0x0400.
    const uint8_t *group = b.pixels + (size_t)y * b.bytes_per_row + (size_t)(x / 16) * 8;
    const uint16_t bit = (uint16_t)(0x8000u >> (x % 16));
    uint8_t c = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (gk_be16(group + 2 * plane) & bit) c |= (uint8_t)(1u << plane);
    return c;
}

}  // namespace

// Computed in 32 bits: the 16-bit sum of the original wraps for widths
// from 65,521 up and would pass rows too short for their pixels.
uint32_t rqz_v1_rqzwin_planar_min_row_size(uint32_t width) { return ((width + 15) / 2) & ~7u; }

int rqz_v1_rqzwin_planar_bitmap_valid(const RqzV1PlanarBitmap *b) {
    return b && b->pixels && b->width && b->height && b->bytes_per_row >= rqz_v1_rqzwin_planar_min_row_size(b->width)
               ? 1
               : 0;
}

// On success the caller owns the buffer and must release it with free. On failure both outputs
// stay null and zero. Colour 5 in the first pixel sets 0x8000 in planes 0 and 2.
int rqz_v1_rqzwin_planar_bitmap_pack_indexed(const uint8_t *pixels, uint32_t width, uint32_t height,
                                             uint8_t **out_buffer, size_t *out_size) {
    if (out_buffer) *out_buffer = nullptr;
    if (out_size) *out_size = 0;
    if (!pixels || !out_buffer || !out_size || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    const uint32_t row = rqz_v1_rqzwin_planar_min_row_size(width);
    if (row == 0) return 0;
    const size_t size = (size_t)row * height;
    uint8_t *buffer = static_cast<uint8_t *>(std::calloc(size, 1));
    if (!buffer) return 0;
    // A group of sixteen pixels is gathered into its four plane words and
    // written once: the view packs its pictures again for every frame.
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t *line = pixels + (size_t)y * width;
        for (uint32_t x0 = 0; x0 < width; x0 += 16) {
            // The last group of a row may be partial; its missing pixels stay 0 in all planes.
            const uint32_t count = width - x0 < 16 ? width - x0 : 16;
            uint16_t planes[4] = {0, 0, 0, 0};
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t c = line[x0 + i];
                // Four planes can hold only 0-15, so one larger value rejects the whole picture.
                if (c > 15) {
                    std::free(buffer);
                    return 0;
                }
                const uint16_t bit = (uint16_t)(0x8000u >> i);
                if (c & 1u) planes[0] |= bit;
                if (c & 2u) planes[1] |= bit;
                if (c & 4u) planes[2] |= bit;
                if (c & 8u) planes[3] |= bit;
            }
            uint8_t *group = buffer + (size_t)y * row + (size_t)(x0 / 16) * 8;
            for (int plane = 0; plane < 4; ++plane) gk_put_be16(group + 2 * plane, planes[plane]);
        }
    }
    *out_buffer = buffer;
    *out_size = size;
    return 1;
}

int rqz_v1_rqzwin_planar_bitmap_pixel_at(const RqzV1PlanarBitmap *b, int32_t x, int32_t y, uint8_t *out_colour) {
    if (out_colour) *out_colour = 0;
    if (!out_colour || !rqz_v1_rqzwin_planar_bitmap_valid(b) || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return 0;
    *out_colour = colour_at(*b, (uint32_t)x, (uint32_t)y);
    return 1;
}

// The source rectangle must lie wholly inside the bitmap, while the destination is clipped and may
// start at negative coordinates.
int rqz_v1_rqzwin_planar_bitmap_blit_indexed(const RqzV1PlanarBitmap *b, int32_t source_x, int32_t source_y,
                                             int32_t width, int32_t height, uint8_t *destination,
                                             int32_t destination_width, int32_t destination_height,
                                             uint64_t row_and_x, uint64_t y_and_transparent) {
    // Each 64-bit argument carries two 32-bit values. The low halves are the row length and the
    // top edge, the high halves the left edge and the transparent colour. A row length of 320 with
    // x 5 is (5 << 32) + 320.
    const uint32_t row = (uint32_t)row_and_x;
    const int32_t dx = (int32_t)(uint32_t)(row_and_x >> 32);
    const int32_t dy = (int32_t)(uint32_t)y_and_transparent;
    const int32_t transparent = (int32_t)(uint32_t)(y_and_transparent >> 32);
    if (!rqz_v1_rqzwin_planar_bitmap_valid(b) || !destination || width <= 0 || height <= 0 ||
        destination_width <= 0 || destination_height <= 0 || source_x < 0 || source_y < 0 ||
        row < (uint32_t)destination_width || transparent < -1 || transparent > 15 ||
        (int64_t)source_x + width > b->width || (int64_t)source_y + height > b->height)
        return 0;
    int written = 0;
    for (int32_t i = 0; i < height; ++i) {
        // Added in 64 bits, so a large offset cannot wrap back into the visible range.
        const int64_t ty = (int64_t)dy + i;
        if (ty < 0 || ty >= destination_height) continue;
        for (int32_t k = 0; k < width; ++k) {
            const int64_t tx = (int64_t)dx + k;
            if (tx < 0 || tx >= destination_width) continue;
            const uint8_t c = colour_at(*b, (uint32_t)(source_x + k), (uint32_t)(source_y + i));
            if ((int32_t)c == transparent) continue;
            destination[(size_t)ty * row + (size_t)tx] = c;
            written = 1;
        }
    }
    return written;
}

int rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(const RqzV1PlanarBitmap *b, const RqzV1RqzwinFrame *f,
                                                     int32_t flip, uint8_t *destination, int32_t destination_width,
                                                     int32_t destination_height, int32_t destination_row) {
    // The rectangle test also passes a frame without a picture, so zero width and height are
    // refused separately here.
    if (!rqz_v1_rqzwin_planar_bitmap_valid(b) || !rqz_v1_rqzwin_viewport_projection_rectangle_is_valid(f) ||
        !destination || destination_width <= 0 || destination_height <= 0 || destination_row < destination_width ||
        f->byte_width == 0 || f->height == 0 || (flip != 0 && flip != 1))
        return 0;
    // Both are one less than the real size because the corners are inclusive, hence the <= in the
    // loops and the + 1 in the test below.
    const int32_t w = f->x2 - f->x1, h = f->y2 - f->y1;
    if (2 * f->byte_width < w + f->source_x + 1 || f->height < h + f->source_y + 1 || b->width < 2 * f->byte_width ||
        b->height < f->height)
        return 0;
    int written = 0;
    for (int32_t i = 0; i <= h; ++i) {
        const int32_t ty = f->y1 + i;
        // Coordinates only rise and cannot be negative, so the first row or column past the edge
        // ends its loop.
        if (ty >= destination_height) break;
        for (int32_t k = 0; k <= w; ++k) {
            const int32_t tx = f->x1 + k;
            if (tx >= destination_width) break;
            // Flipping mirrors the drawn part, not the whole picture. With w 7 and source_x 4, the
            // first column reads 11 when flipped and 4 when not.
            const uint8_t c = colour_at(*b, (uint32_t)((flip ? w - k : k) + f->source_x), (uint32_t)(i + f->source_y));
            if (c == kWallTransparent) continue;
            destination[(size_t)ty * (size_t)destination_row + (size_t)tx] = c;
            written = 1;
        }
    }
    return written;
}

// Fills a rectangle by repeating a 16-pixel-wide pattern, optionally cut out by a mask.
int rqz_v1_rqzwin_planar_bitmap_blit_teleporter(const RqzV1PlanarBitmap *pattern, const RqzV1PlanarBitmap *mask,
                                                const uint8_t *aspect, const RqzV1RqzwinFrame *f,
                                                uint32_t animation_step, uint8_t start_row, uint8_t *destination,
                                                int32_t destination_width, uint64_t height_and_row) {
    if (!aspect) return 0;
    const int32_t destination_height = (int32_t)(uint32_t)height_and_row;
    const uint32_t row = (uint32_t)(height_and_row >> 32);
    // The number of pattern rows in use is 1 larger on odd animation steps, which changes how the
    // pattern repeats from step to step. It must not be zero, as it is the divisor below.
    const uint32_t g = (uint32_t)aspect[1] + (animation_step & 1);
    const uint8_t transparent = aspect[2] & 0x7F;
    // 255 means no mask. In other values the top bit asks for the mask to be mirrored.
    const bool use_mask = aspect[3] != 255, mirrored = (aspect[3] & 0x80) != 0;
    if (!rqz_v1_rqzwin_planar_bitmap_valid(pattern) || pattern->width != 16 || g == 0 || pattern->height < g ||
        start_row >= g || transparent > 15 || !rqz_v1_rqzwin_viewport_projection_rectangle_is_valid(f) ||
        !destination || destination_height <= 0 || destination_width <= 0 || row < (uint32_t)destination_width)
        return 0;
    const uint32_t fw = (uint32_t)(f->x2 - f->x1) + 1, fh = (uint32_t)(f->y2 - f->y1) + 1;
    // The mask must be exactly as wide as the rectangle rounded up to whole groups: a width of 40
    // needs 48 mask pixels in 24 bytes.
    const uint32_t rounded = (fw + 15) & ~15u, groups = rounded / 16;
    if (use_mask && (!rqz_v1_rqzwin_planar_bitmap_valid(mask) || mask->bytes_per_row != aspect[4] ||
                     mask->height != aspect[5] || mask->height != fh || mask->width != 2u * aspect[4] ||
                     mask->width != rounded))
        return 0;
    int written = 0;
    for (uint32_t i = 0; i < fh; ++i) {
        const uint32_t ty = f->y1 + i;
        if (ty >= (uint32_t)destination_height) continue;
        for (uint32_t c = 0; c < fw; ++c) {
            const uint32_t tx = f->x1 + c;
            if (tx >= (uint32_t)destination_width) continue;
            // Only the mask's lowest plane counts, so odd colours show the pattern. Mirroring runs
            // over the rounded width: at 48, column 0 reads 47.
            if (use_mask && (colour_at(*mask, mirrored ? rounded - 1 - c : c, i) & 1) == 0) continue;
            const uint32_t pattern_row = (start_row + i * groups + c / 16) % g;
            const uint8_t colour = colour_at(*pattern, c % 16, pattern_row);
            if (colour == transparent) continue;
            destination[(size_t)ty * row + tx] = colour;
            written = 1;
        }
    }
    return written;
}

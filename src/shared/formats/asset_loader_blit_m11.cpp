/*
 * Draws pictures of one byte per pixel into a framebuffer of the same kind, whose rows lie
 * fb_width bytes apart with no gap. The one-to-one calls settle a source rectangle inside the
 * picture and pass it to copy_region, which clips it against the framebuffer. The scaled calls
 * share the scaled template and differ in source rectangle, mirroring and the treatment given to
 * each drawn pixel. In both paths a negative `transparent` means that no colour is skipped, and
 * arguments that cannot be drawn simply draw nothing.
 */
#include "shared/formats/asset_loader_blit_m11.h"

#include <algorithm>
#include <cstring>

namespace {

bool usable(const M11Picture *picture, const uint8_t *fb, int32_t fb_width, int32_t fb_height) {
    return picture && picture->valid && picture->pixels && picture->width > 0 && picture->height > 0 && fb &&
           fb_width > 0 && fb_height > 0;
}

// One-to-one copy of the picture's rectangle (sx, sy, w, h), already inside
// the picture, to (x, y).
void copy_region(const M11Picture *picture, int64_t sx, int64_t sy, int64_t w, int64_t h, uint8_t *fb,
                 int64_t fb_width, int64_t fb_height, int64_t x, int64_t y, int32_t transparent) {
    // Clips against both edges at once. With w = 10 and fb_width = 320, x = -3 leaves min(7, 320)
    // = 7 columns and x = 315 leaves min(10, 5) = 5; x = -10 leaves 0, so nothing is drawn.
    int64_t vis_w = std::min(w + std::min<int64_t>(x, 0), fb_width - std::max<int64_t>(x, 0));
    int64_t vis_h = std::min(h + std::min<int64_t>(y, 0), fb_height - std::max<int64_t>(y, 0));
    if (vis_w < 1 || vis_h < 1) return;
    // Columns cut off at the left are skipped in the source too; otherwise the picture would slide
    // instead of being clipped.
    sx += x < 0 ? -x : 0;
    sy += y < 0 ? -y : 0;
    int64_t dx = std::max<int64_t>(x, 0);
    int64_t dy = std::max<int64_t>(y, 0);
    const int64_t pw = picture->width;
    for (int64_t i = 0; i < vis_h; ++i) {
        const uint8_t *src = picture->pixels + (sy + i) * pw + sx;
        uint8_t *dst = fb + (dy + i) * fb_width + dx;
        if (transparent < 0) {
            std::memcpy(dst, src, (size_t)vis_w);
            continue;
        }
        const uint8_t key = (uint8_t)transparent;
        for (int64_t j = 0; j < vis_w; ++j) {
            if (src[j] != key) dst[j] = src[j];
        }
    }
}

// Swaps up to two colours. A negative `from` switches its pair off, and a pixel changed by the
// first pair is not looked at again by the second, so 3 to 5 and 5 to 3 exchange the two colours.
struct Recolour {
    int32_t from1, to1, from2, to2;
    uint8_t operator()(uint8_t p) const {
        if (from1 >= 0 && p == (uint8_t)from1) return (uint8_t)to1;
        if (from2 >= 0 && p == (uint8_t)from2) return (uint8_t)to2;
        return p;
    }
};

struct Plain {
    uint8_t operator()(uint8_t p) const { return p; }
};

// The scaled family: destination (x + j, y + i) takes source pixel
// (src_x + j * src_w / width, src_y + i * src_h / height), or mirrored
// (max(pw - 1 - j * pw / width, 0), ...). Only the destination columns and
// rows inside the framebuffer are visited, so a huge size costs nothing.
template <typename Treat>
void scaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x, int32_t y,
            int32_t width, int32_t height, int64_t src_x, int64_t src_y, int64_t src_w, int64_t src_h, bool mirror,
            int32_t transparent, Treat treat) {
    if (!usable(picture, fb, fb_width, fb_height) || width <= 0 || height <= 0 || src_w <= 0 || src_h <= 0) return;
    const int64_t pw = picture->width, ph = picture->height;
    // The loops start and end at the visible part while i and j still count from the unclipped
    // corner, so clipping does not shift the sampling. With x = -5, width = 20 and fb_width = 10,
    // j runs from 5 to 14.
    const int64_t i0 = std::max<int64_t>(0, -(int64_t)y);
    const int64_t i1 = std::min<int64_t>(height, (int64_t)fb_height - y);
    const int64_t j0 = std::max<int64_t>(0, -(int64_t)x);
    const int64_t j1 = std::min<int64_t>(width, (int64_t)fb_width - x);
    for (int64_t i = i0; i < i1; ++i) {
        const int64_t sy = src_y + i * src_h / height;
        if (sy < 0 || sy >= ph) continue;
        const uint8_t *row = picture->pixels + sy * pw;
        uint8_t *dst = fb + ((int64_t)y + i) * fb_width;
        for (int64_t j = j0; j < j1; ++j) {
            // Mirroring takes the whole picture width and ignores src_x and src_w. With pw = 4 and
            // width = 8, j = 0 reads column 3 and j = 7 reads 3 - 28 / 8 = 0.
            int64_t sx = mirror ? std::max<int64_t>(pw - 1 - j * pw / width, 0) : src_x + j * src_w / width;
            if (sx < 0 || sx >= pw) continue;
            uint8_t p = row[sx];
            // The test sees the source colour before `treat` does, so a recoloured pixel is never
            // skipped for its new colour.
            if (transparent >= 0 && p == (uint8_t)transparent) continue;
            dst[x + j] = treat(p);
        }
    }
}

}  // namespace

void M11_AssetLoader_Blit(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                          int32_t y, int32_t transparent) {
    if (!usable(picture, fb, fb_width, fb_height)) return;
    copy_region(picture, 0, 0, picture->width, picture->height, fb, fb_width, fb_height, x, y, transparent);
}

void M11_AssetLoader_BlitRegion(const M11Picture *picture, int32_t src_x, int32_t src_y, int32_t width,
                                int32_t height, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                                int32_t y, int32_t transparent) {
    if (!usable(picture, fb, fb_width, fb_height)) return;
    int64_t sx = src_x, sy = src_y, w = width, h = height;
    // A negative source start shortens the rectangle: src_x = -2 with width 10 becomes 8 columns
    // from column 0, still drawn at x.
    if (sx < 0) {
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        sy = 0;
    }
    w = std::min<int64_t>(w, (int64_t)picture->width - sx);
    h = std::min<int64_t>(h, (int64_t)picture->height - sy);
    if (w < 1 || h < 1) return;
    copy_region(picture, sx, sy, w, h, fb, fb_width, fb_height, x, y, transparent);
}

void M11_AssetLoader_BlitScaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent) {
    // The picture's size is read for the call below, before `usable` can test the pointer.
    if (!picture) return;
    scaled(picture, fb, fb_width, fb_height, x, y, width, height, 0, 0, picture->width, picture->height, false,
           transparent, Plain{});
}

void M11_AssetLoader_BlitScaledMirror(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                      int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent) {
    if (!picture) return;
    scaled(picture, fb, fb_width, fb_height, x, y, width, height, 0, 0, picture->width, picture->height, true,
           transparent, Plain{});
}

void M11_AssetLoader_BlitScaledReplace(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                       int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent,
                                       int32_t from1, int32_t to1, int32_t from2, int32_t to2) {
    if (!picture) return;
    scaled(picture, fb, fb_width, fb_height, x, y, width, height, 0, 0, picture->width, picture->height, false,
           transparent, Recolour{from1, to1, from2, to2});
}

void M11_AssetLoader_BlitScaledMirrorReplace(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                             int32_t fb_height, int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t transparent, int32_t from1, int32_t to1, int32_t from2,
                                             int32_t to2) {
    if (!picture) return;
    scaled(picture, fb, fb_width, fb_height, x, y, width, height, 0, 0, picture->width, picture->height, true,
           transparent, Recolour{from1, to1, from2, to2});
}

void M11_AssetLoader_BlitSubRectScaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                       int32_t x, int32_t y, int32_t width, int32_t height, int32_t src_x,
                                       int32_t src_y, int32_t src_width, int32_t src_height, int32_t transparent) {
    // The source rectangle goes in unclamped: parts outside the picture are skipped pixel by
    // pixel, and the scale stays that of the rectangle asked for.
    scaled(picture, fb, fb_width, fb_height, x, y, width, height, src_x, src_y, src_width, src_height, false,
           transparent, Plain{});
}

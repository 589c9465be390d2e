/*
 * Paints expected frames from synthetic pictures and compares stored goldens with them, pixel
 * index by pixel index. Frames are 320 x 200 with one byte a pixel, and the functions rely on that
 * size without asking for it.
 */
#include "support/build_paths.h"
#include "shared/core/gk_fnv.h"
#include "support/view_painter.h"

#include <gtest/gtest.h>

#include "support/pc34_graphics_items.h"
#include "support/synthetic_graphics.h"

namespace gktest {

PainterPicture painter_pc_picture(int item) {
    PainterPicture p;
    // An unknown item or one that is not a picture gives an empty 0 x 0 picture, from which copy()
    // paints nothing.
    if (item < 0 || item >= kPc34ItemCount) return p;
    const Pc34Item &e = pc34_graphics_items()[(size_t)item];
    if (e.kind != Pc34ItemKind::Picture) return p;
    p.width = e.width;
    p.height = e.height;
    p.pixels = synthetic_picture_pixels(e);
    return p;
}

void ViewPainter::copy(const PainterPicture &p, int sx, int sy, int w, int h, int x, int y, bool mirrored,
                       int transparent) {
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) {
            // Mirrors within the rectangle, not the whole picture: with sx = 0 and w = 224, k = 0
            // reads column 223.
            const int col = sx + (mirrored ? w - 1 - k : k);
            const int row = sy + j;
            if (col < 0 || row < 0 || col >= p.width || row >= p.height) continue;
            const int fx = x + k, fy = y + j;
            if (fx < 0 || fy < 0 || fx >= 320 || fy >= 200) continue;
            const uint8_t v = p.pixels[(size_t)row * (size_t)p.width + (size_t)col];
            if (transparent >= 0 && v == transparent) continue;
            frame_[(size_t)fy * 320u + (size_t)fx] = v;
        }
    }
}

void ViewPainter::background(const PainterPicture &ceiling, const PainterPicture &floor, bool mirrored) {
    copy(ceiling, 0, 0, 224, 39, 0, 33, mirrored);
    copy(floor, 0, 0, 224, 97, 0, 72, mirrored);
}

// Does no clipping, so the rectangle must lie inside the frame. An empty one returns the FNV
// starting value.
uint32_t painter_rect_fnv1a(const std::vector<uint8_t> &frame, int x, int y, int w, int h) {
    uint32_t hash = 0x811C9DC5u;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i)
            hash = gk_fnv1a32_byte(hash, frame[(size_t)j * 320u + (size_t)i]);
    }
    return hash;
}

Image view_frame_image(const std::vector<uint8_t> &frame) {
    static const auto palette = tk1_brightest_palette();
    return Image::indexed(320, 200, frame.data(), palette.data(), 256);
}

void expect_golden_is_painted(const std::string &name, const std::vector<uint8_t> &painted) {
    Image golden;
    std::string error;
    const std::string path = std::string(GK_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
    ASSERT_TRUE(read_png(path, &golden, &error)) << error;
    ASSERT_EQ(golden.width, 320);
    ASSERT_EQ(golden.height, 200);
    // Must come before the loop, which indexes both buffers by the painted size. A failed ASSERT
    // leaves just this function; the calling test goes on.
    ASSERT_EQ(golden.pixels.size(), painted.size());
    size_t differing = 0;
    for (size_t i = 0; i < painted.size(); ++i) differing += golden.pixels[i] != painted[i];
    EXPECT_EQ(differing, 0u) << name;
}

}  // namespace gktest

#include "view_painter.h"

#include "pc34_graphics_items.h"
#include "synthetic_graphics.h"

namespace gktest {

PainterPicture painter_pc_picture(int item) {
    PainterPicture p;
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

uint32_t painter_rect_fnv1a(const std::vector<uint8_t> &frame, int x, int y, int w, int h) {
    uint32_t hash = 0x811C9DC5u;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            hash ^= frame[(size_t)j * 320u + (size_t)i];
            hash *= 0x01000193u;
        }
    }
    return hash;
}

}  // namespace gktest

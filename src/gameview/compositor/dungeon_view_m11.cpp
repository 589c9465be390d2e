#include "dungeon_view_m11.h"

#include <cstddef>

namespace {

constexpr int32_t kViewTop = 33;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;

void clear_view(uint8_t *fb, int32_t width, int32_t height) {
    if (!fb) return;
    for (int32_t y = kViewTop; y < kViewTop + kViewHeight && y < height; ++y)
        for (int32_t x = 0; x < kViewWidth && x < width; ++x) fb[(size_t)y * (size_t)width + (size_t)x] = 0;
}

}  // namespace

void m11_draw_viewport(M11GameView *, uint8_t *fb, int32_t width, int32_t height) {
    clear_view(fb, width, height);
}

#include "dungeon_view_m11.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DungeonView, ClearsOnlyTheViewRectangleAndClipsToSmallFrames) {
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{320, 200}, Case{100, 50}, Case{224, 34}}) {
        std::vector<uint8_t> fb((size_t)c.width * (size_t)c.height, 7);
        m11_draw_viewport(nullptr, fb.data(), c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const bool inside = x < 224 && y >= 33 && y < 169;
                ASSERT_EQ(fb[(size_t)y * (size_t)c.width + (size_t)x], inside ? 0 : 7)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
    m11_draw_viewport(nullptr, nullptr, 320, 200);
}

}  // namespace

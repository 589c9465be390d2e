// Title C's inventory panel copy: the region through the colour map, the
// placements refused before anything is copied, and a pixel above 15
// stopping the copy where it stands.
#include "tk2_runtime_frame_m11.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t IW = 40, IH = 30, W = 320, H = 200;

std::vector<uint8_t> image() {
    std::vector<uint8_t> p((size_t)IW * IH);
    for (int32_t y = 0; y < IH; ++y)
        for (int32_t x = 0; x < IW; ++x) p[(size_t)y * IW + x] = (uint8_t)((x + y) % 16);
    return p;
}

uint8_t g_map[16] = {100, 101, 102, 103, 104, 105, 106, 107,
                     108, 109, 110, 111, 112, 113, 114, 115};

TEST(Tk2InventoryPanel, RegionCopiedThroughTheColourMap) {
    const std::vector<uint8_t> img = image();
    const M11Tk2PanelPlacement p = {5, 4, 80, 53, 20, 10};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H),
              1);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const bool in = x >= 80 && x < 100 && y >= 53 && y < 63;
            const uint8_t want = in ? g_map[img[(size_t)(y - 53 + 4) * IW + (x - 80 + 5)]] : 0;
            ASSERT_EQ(fb[(size_t)y * W + x], want) << x << "," << y;
        }
    }
}

TEST(Tk2InventoryPanel, BadPlacementsCopyNothing) {
    const std::vector<uint8_t> img = image();
    const M11Tk2PanelPlacement bad[] = {
        {-1, 0, 0, 0, 4, 4},  {0, 0, -1, 0, 4, 4},  {0, 0, 0, 0, 0, 4},
        {0, 0, 0, 0, 4, 0},   {37, 0, 0, 0, 4, 4},  {0, 27, 0, 0, 4, 4},
        {0, 0, 317, 0, 4, 4}, {0, 0, 0, 197, 4, 4}, {0, 0, 0, 0, 0x7FFFFFFF, 1},
    };
    for (const M11Tk2PanelPlacement &p : bad) {
        std::vector<uint8_t> fb((size_t)W * H, 0);
        EXPECT_EQ(
            m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H), 0)
            << p.source_x << "," << p.source_y << " " << p.target_x << "," << p.target_y;
        EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 0));
    }
    // The region flush with the picture's and the frame's edges is accepted.
    const M11Tk2PanelPlacement edge = {36, 26, 316, 196, 4, 4};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    EXPECT_EQ(
        m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &edge, g_map, fb.data(), W, H), 1);
}

TEST(Tk2InventoryPanel, APixelOfSixteenStopsTheCopy) {
    std::vector<uint8_t> img = image();
    img[(size_t)2 * IW + 3] = 16;
    const M11Tk2PanelPlacement p = {0, 0, 10, 10, 8, 5};
    std::vector<uint8_t> fb((size_t)W * H, 0);
    EXPECT_EQ(m11_tk2_copy_inventory_panel_region(img.data(), IW, IH, &p, g_map, fb.data(), W, H),
              0);
    EXPECT_EQ(fb[(size_t)11 * W + 17], g_map[img[(size_t)1 * IW + 7]]);  // rows before it copied
    EXPECT_EQ(fb[(size_t)12 * W + 12], g_map[img[(size_t)2 * IW + 2]]);  // pixels before it too
    EXPECT_EQ(fb[(size_t)12 * W + 13], 0);  // it and what follows are not
    EXPECT_EQ(fb[(size_t)13 * W + 10], 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/object_icon_m11.h"

namespace {

// A game view whose graphics hold icon strip 43 (icons 32-63): each pixel
// holds (cell column + row) mod 16 under a high nibble of 15, so a wrong
// cell, a wrong row or a lost mask shows.
class ObjectIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "icons"), 1);
        std::vector<uint8_t> strip(256 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 256; ++x) strip[y * 256 + x] = (uint8_t)(0xF0 | ((x / 16 + y) & 15));
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 43, strip.data(), 256, 32),
                  1);
    }
    void TearDown() override { M11_AssetLoader_Shutdown(&view_->asset_loader); }
    std::unique_ptr<M11GameView> view_;
};

}  // namespace

TEST_F(ObjectIconTest, CopiesTheCellsLowNibbleClipped) {
    std::vector<uint8_t> frame(40 * 30, 0xEE);
    // Icon 32 + 16 + 3: the second row of cells of strip 43, column 3.
    ASSERT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 40, 30, 51, 30, -4, 0), 1);
    EXPECT_EQ(frame[0 * 40 + 30], (3 + 16 + 4) & 15) << "cell row 4 lands on frame row 0";
    EXPECT_EQ(frame[11 * 40 + 39], (3 + 16 + 15) & 15);
    EXPECT_EQ(frame[12 * 40 + 30], 0xEE) << "nothing below the icon";
    EXPECT_EQ(frame[0 * 40 + 29], 0xEE) << "nothing left of it";

    // Highlighted: colour 12 is drawn as 4. Icon 32, row 12 of the cell.
    std::fill(frame.begin(), frame.end(), 0xEE);
    ASSERT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 40, 30, 32, 0, 0, 1), 1);
    EXPECT_EQ(frame[12 * 40 + 0], 4);
    EXPECT_EQ(frame[11 * 40 + 0], 11);
}

TEST_F(ObjectIconTest, RefusesWhatItCannotDraw) {
    std::vector<uint8_t> frame(32 * 32, 0);
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, -1, 0, 0, 0), 0);
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, 0, 0, 0, 0), 0)
        << "strip 42 is missing";
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, 224, 0, 0, 0), 0);
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), nullptr, 32, 32, 40, 0, 0, 0), 0);
    // A strip too narrow for the cell is not read past its end.
    std::vector<uint8_t> narrow(100 * 32, 1);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 44, narrow.data(), 100, 32), 1);
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, 64 + 7, 0, 0, 0), 0);
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, 64 + 5, 0, 0, 0), 1);
    view_->kind = M11_GAME_KIND_RQZ;
    EXPECT_EQ(m11_draw_tk_object_icon_index(view_.get(), frame.data(), 32, 32, 40, 0, 0, 0), 0);
    for (uint8_t px : frame) EXPECT_LE(px, 1);
}

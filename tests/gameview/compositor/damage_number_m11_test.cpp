/*
 * Checks the drawing of short digit strings into a 320 x 200 buffer of palette bytes, and two
 * functions that report whether a view can supply the pictures. The fixture sets up a started view
 * over an in-memory graphics file and a buffer filled with one marker byte, so drawn pixels are
 * found by counting the bytes that changed. The text drawing and the viewport check read global
 * pointers, which the tests set by hand and TearDown clears.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/damage_number_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "tk1/view/tk1_material_receipts.h"
#include "support/view_scene.h"

namespace {

// The drawing tested here yields 8 and 15, so a byte that still has this value was not written.
constexpr uint8_t kUntouched = 0xEE;

// Digits whose only ink is their top-left pixel: a drawn cell shows one
// pixel of ink in a 6 x 6 block of background.
std::vector<uint8_t> corner_digit_font() {
    std::vector<uint8_t> bits(768, 0);
    for (int code = '0'; code <= '9'; ++code) {
        // A bitmap row is 128 bytes with one byte per character code, and a glyph's first column
        // sits at bit 3 of its byte. For '0', code 48, x is 387: byte 48, mask 0x10.
        const int x = 8 * code + 3;
        bits[(size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
    }
    return bits;
}

class DamageNumber : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_TK1;
        const std::vector<uint8_t> &file = gktest::synthetic_graphics_dat_cached();
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&view_->asset_loader, file.data(), file.size()), 1);
        M11_Font_Init(&view_->font);
        fb_.assign(320 * 200, kUntouched);
    }
    // The active font is a local of its test and the view dies with the fixture, so pointers left
    // set here would dangle into the next test.
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        g_drawState = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    uint8_t at(int x, int y) const { return fb_.at((size_t)y * 320 + x); }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

}  // namespace

TEST_F(DamageNumber, OnlyThreeCellsOfColourEightWithTheGlyphIn15) {
    M11Font font;
    M11_Font_Init(&font);
    const std::vector<uint8_t> bits = corner_digit_font();
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, bits.data(), bits.size()), 1);

    m11_draw_v1_damage_number_text(fb_.data(), 320, 200, 104, 75, "1000");
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200) << "no active font: nothing";

    g_activeOriginalFont = &font;
    // The y passed lies four rows below the top of the cells: 75 gives rows 71 to 76.
    m11_draw_v1_damage_number_text(fb_.data(), 320, 200, 104, 75, "1000");
    for (int cell = 0; cell < 3; ++cell)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                ASSERT_EQ(at(104 + 6 * cell + c, 71 + r), r == 0 && c == 0 ? 15 : 8) << cell << " " << c << "," << r;
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200 - 3 * 36) << "\"1000\" shows \"100\"";

    fb_.assign(fb_.size(), kUntouched);
    m11_draw_v1_damage_number_text(fb_.data(), 320, 200, 104, 75, "");
    m11_draw_v1_damage_number_text(fb_.data(), 320, 200, 104, 75, nullptr);
    // The cell covers rows -3 to 2 and columns 316 to 321, which leaves 4 x 3 visible pixels. Its
    // inked corner is at row -3, so background 8 is what shows. The two calls before share this
    // buffer, so the count of 12 also proves that they drew nothing.
    m11_draw_v1_damage_number_text(fb_.data(), 320, 200, 316, 1, "9");  // clipped at the corner
    EXPECT_EQ(at(316, 0), 8);
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200 - 4 * 3) << "rows 0-2 of columns 316-319";
}

TEST_F(DamageNumber, AuthenticatedViewportNeedsATitleAFrameOnAnOpenGraphicsFile) {
    EXPECT_EQ(m11_tk1_authenticated_viewport_source_active(), 0) << "no frame being drawn";
    g_drawState = view_.get();
    EXPECT_EQ(m11_tk1_authenticated_viewport_source_active(), 1);
    view_->kind = M11_GAME_KIND_RQZ;
    EXPECT_EQ(m11_tk1_authenticated_viewport_source_active(), 0);
    view_->kind = M11_GAME_KIND_TK1_VARIANT;
    M11_AssetLoader_Shutdown(&view_->asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "installed only"), 1);
    EXPECT_EQ(m11_tk1_authenticated_viewport_source_active(), 0) << "no graphics file behind the pictures";
}

TEST_F(DamageNumber, MaterialReadyWithTheSplashAndTheTitleFont) {
    Tk1V1MaterialReceipt receipt;
    // The view's font is not loaded: the check reads the file's own.
    ASSERT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), &receipt), 1);
    EXPECT_EQ(receipt.valid, 1);
    EXPECT_EQ(receipt.values[0], 14);
    EXPECT_TRUE(receipt.font_graphic == 557 || receipt.font_graphic == 695);
    EXPECT_NE(receipt.combined, 0u);
    EXPECT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), nullptr), 0);

    // The view's loaded font is used as it is: another graphic is refused.
    const std::vector<uint8_t> bits = corner_digit_font();
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 558, bits.data(), bits.size()), 1);
    view_->font_loaded = 1;
    // The receipt still holds valid = 1 from the accepted call above, so the 0 checked next must
    // have been written by the refusal.
    EXPECT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), &receipt), 0);
    EXPECT_EQ(receipt.valid, 0) << "a refusal leaves the receipt cleared";
    // Puts back an accepted font, so that the refusal further down has to come from the splash and
    // not from the font.
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 695, bits.data(), bits.size()), 1);
    ASSERT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), &receipt), 1);
    EXPECT_EQ(receipt.font_graphic, 695);

    // A splash of another size is refused.
    std::vector<uint8_t> px(87 * 45, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 14, px.data(), 87, 45), 1);
    EXPECT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), &receipt), 0);

    M11_AssetLoader_Shutdown(&view_->asset_loader);
    EXPECT_EQ(m11_tk1_v1_f0661_damage_material_ready(view_.get(), &receipt), 0) << "assets not ready";
}

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "action_spell_frame_m11.h"
#include "asset_loader_m11.h"
#include "font_m11.h"
#include "game_view_m11.h"
#include "indexed_draw_m11.h"

namespace {

class ActionSpellMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "materials"), 1);
        install(14, 88, 45);
        install(10, 87, 45);
        install(9, 87, 25);
        std::vector<uint8_t> bits(768);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 13 + 5);
        M11_Font_Init(&view_->font);
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 695, bits.data(), bits.size()), 1);
        view_->font_loaded = 1;
        g_activeOriginalFont = &view_->font;
    }
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    void install(int graphic, int w, int h, uint8_t salt = 0) {
        std::vector<uint8_t> px((size_t)w * h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i + graphic + salt) % 15);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, graphic, px.data(), w, h), 1);
    }
    std::unique_ptr<M11GameView> view_;
    Tk1V1ActionHudMaterial slots_[M11_ACTION_SPELL_MATERIALS];
    Tk1V1ActionHudMaterials list_{};
};

}  // namespace

TEST_F(ActionSpellMaterials, FourSlotsAndTheirCombinedHash) {
    ASSERT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 1);
    EXPECT_EQ(list_.count, 4);
    EXPECT_EQ(list_.entries, slots_);
    const int want[4][4] = {{14, 88, 45, 88 * 45}, {10, 87, 45, 87 * 45}, {9, 87, 25, 87 * 25}, {695, 1024, 6, 768}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slots_[i].graphic, want[i][0]) << i;
        EXPECT_EQ(slots_[i].width, want[i][1]) << i;
        EXPECT_EQ(slots_[i].height, want[i][2]) << i;
        EXPECT_EQ(slots_[i].pixel_count, want[i][3]) << i;
        EXPECT_EQ(slots_[i].valid, 1) << i;
    }
    const uint32_t h = m11_tk1_v1_action_spell_material_fnv1a(&list_);
    EXPECT_NE(h, 0u);

    // Any changed pixel, or a slot that is not what it claims, changes or
    // refuses the hash.
    install(9, 87, 25, 1);
    ASSERT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 1);
    EXPECT_NE(m11_tk1_v1_action_spell_material_fnv1a(&list_), h);
    slots_[1].pixel_count -= 1;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u);
    slots_[1].pixel_count += 1;
    slots_[3].height = 7;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u) << "a font slot is 1,024 x 6";
    slots_[3].height = 6;
    list_.count = 3;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u);
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(nullptr), 0u);
}

TEST_F(ActionSpellMaterials, RefusalsClearTheSlots) {
    struct Case {
        const char *what;
        void (*change)(M11GameView *);
    };
    const Case cases[] = {
        {"damage graphic missing",
         [](M11GameView *v) {
             M11_AssetLoader_Shutdown(&v->asset_loader);
             M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "materials");
             std::vector<uint8_t> px(87 * 45, 3);
             M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 10, px.data(), 87, 45);
             M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 9, px.data(), 87, 25);
         }},
        {"another font active", [](M11GameView *) { g_activeOriginalFont = nullptr; }},
        {"font flag off", [](M11GameView *v) { v->font_loaded = 0; }},
        {"font of another graphic", [](M11GameView *v) { v->font.graphic = 558; }},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        c.change(view_.get());
        std::fill(reinterpret_cast<uint8_t *>(slots_), reinterpret_cast<uint8_t *>(slots_) + sizeof slots_, 0x77);
        EXPECT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 0) << c.what;
        EXPECT_EQ(slots_[0].valid, 0) << c.what;
        EXPECT_EQ(slots_[3].pixels, nullptr) << c.what;
        EXPECT_EQ(list_.count, 0) << c.what;
    }
}

TEST(ActionSpellRegion, StateFourClearsTheActionAreaAnyOtherTheSpellArea) {
    for (int state : {4, 5, 0}) {
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        m11_clear_tk1_v1_action_spell_receipt_region(state, fb.data(), 320, 200);
        const int y0 = state == 4 ? 77 : 42, h = state == 4 ? 45 : 33;
        EXPECT_EQ(std::count(fb.begin(), fb.end(), 0), 96 * h) << state;
        EXPECT_EQ(fb[(size_t)y0 * 320 + 224], 0) << state;
        EXPECT_EQ(fb[(size_t)(y0 + h - 1) * 320 + 319], 0) << state;
        EXPECT_EQ(fb[(size_t)(y0 - 1) * 320 + 224], 0xEE) << state;
    }
}

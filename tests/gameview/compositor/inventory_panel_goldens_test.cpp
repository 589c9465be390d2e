// Goldens of title A's inventory view over the fixture start with its
// mirror champion as leader, drawn from the synthetic graphics file: an open
// chest, the food and water panel, the statistics panel, and the hall's
// rename panel with a typed name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/inventory_panel_m11.h"
#include "support/png_image.h"
#include "tk1/startup/tk1_resurrection.h"

namespace {

class InventoryGolden : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(f_.started, 1);
        M11GameView &v = f_.view();
        ASSERT_EQ(v.font_loaded, 1);
        v.inventory_open = 1;
        v.inventory_champion_ordinal = 1;
        g_activeOriginalFont = &v.font;
        fb_.assign(320 * 200, 0);
    }
    void TearDown() override { g_activeOriginalFont = nullptr; }
    void check(const char *name) {
        ASSERT_EQ(m11_draw_inventory_panel(&f_.view(), fb_.data(), 320, 200), 1) << name;
        static const auto palette = gktest::tk1_brightest_palette();
        const gktest::Image picture = gktest::Image::indexed(320, 200, fb_.data(), palette.data(), 256);
        EXPECT_TRUE(gktest::matches_golden(std::string("tk1_hud/") + name, picture));
    }
    gktest::FixtureGameView f_{{.champion = true}};
    std::vector<uint8_t> fb_;
};

TEST_F(InventoryGolden, OpenChest) {
    M11GameView &v = f_.view();
    // The fixture holds no container: the open chest is a container value
    // without a record, so its panel shows with its eight boxes empty.
    v.open_chest_thing = (uint16_t)(9 << 10);
    check("inventory-open-chest");
}

TEST_F(InventoryGolden, FoodAndWater) {
    M11GameView &v = f_.view();
    v.food_water_panel = 1;
    check("inventory-food-water");
}

TEST_F(InventoryGolden, Statistics) {
    M11GameView &v = f_.view();
    v.statistics_view = 1;
    v.leader_hand_present = 0;
    check("inventory-statistics");
}

TEST_F(InventoryGolden, RenamePanelWithATypedName) {
    M11GameView &v = f_.view();
    v.champion_candidate_panel = 1;
    v.mirror_rename_active = 1;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&v.mirror_rename_gate, 161);
    for (char ch : std::string("TORVIN\rTHE BOLD")) tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&v.mirror_rename_gate, ch);
    check("inventory-rename");
}

}  // namespace

/*
 * Checks the V1 HUD's inventory slot masks, its action icon and menu rectangles and its hand-slot
 * graphic numbers against fixed values, with out-of-range indices and dead or absent champions
 * among the cases.
 */
#include "gameview/v1_hud_geometry_m11.h"

#include <gtest/gtest.h>

#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"

namespace {

TEST(V1HudGeometry, SlotBoxMasks) {
    struct Case {
        int box;
        uint16_t mask;
    } cases[] = {{0, 0xFFFF}, {1, 0xFFFF}, {2, 0},     {7, 0},      {8, 0xFFFF}, {9, 0xFFFF}, {10, 2},
                 {11, 8},     {12, 16},    {13, 32},   {14, 256},   {19, 256},   {15, 128},   {17, 128},
                 {18, 4},     {20, 64},    {21, 0xFFFF}, {37, 0xFFFF}, {38, 0x400}, {45, 0x400}, {46, 0},
                 {-1, 0}};
    // The boxes sit on both sides of changes in the answer: 1 gives 0xFFFF and 2 gives 0, 20 gives
    // 64 and 21 gives 0xFFFF, 45 gives 0x400 and 46 gives 0.
    for (const Case &c : cases) EXPECT_EQ(m11_v1_inventory_source_slot_box_mask(c.box), c.mask) << c.box;
}

TEST(V1HudGeometry, ActionCellsAndMenuRows) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(M11_GameView_GetV1ActionIconCellZone(3, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 299);
    EXPECT_EQ(y, 86);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 35);
    ASSERT_EQ(M11_GameView_GetV1ActionMenuRowZone(2, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 234);
    EXPECT_EQ(y, 110);
    EXPECT_EQ(w, 85);
    EXPECT_EQ(h, 11);
    // A refused call must leave its outputs alone, so x gets a value that no zone returned and is
    // read once after three refusals.
    x = -7;
    EXPECT_EQ(M11_GameView_GetV1ActionIconCellZone(4, &x, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(M11_GameView_GetV1ActionMenuRowZone(3, &x, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(M11_GameView_GetV1ActionIconCellZone(-1, &x, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(M11_GameView_GetV1SlotBoxNormalGraphicId(), 33);
    EXPECT_EQ(M11_GameView_GetV1SlotBoxActingHandGraphicId(), 35);
}

TEST(V1HudGeometry, HandSlotGraphicNeedsALivingChampion) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAN", 0);
    EXPECT_EQ(M11_GameView_GetV1StatusHandSlotGraphic(v.get(), 0, 0), 33);
    // Champion 0 now acts, so its hand slot changes from graphic 33 to 35.
    v->acting_champion = 0;
    EXPECT_EQ(M11_GameView_GetV1StatusHandSlotGraphic(v.get(), 0, 1), 35);
    EXPECT_EQ(M11_GameView_GetV1StatusHandSlotGraphic(v.get(), 1, 0), 0);  // dead
    EXPECT_EQ(M11_GameView_GetV1StatusHandSlotGraphic(v.get(), 2, 0), 0);  // beyond the party
    EXPECT_EQ(M11_GameView_GetV1StatusHandSlotGraphic(nullptr, 0, 0), 0);
}

}  // namespace

/*
 * Pins down small lookups and counters of the game view with fixed expected values. The front
 * slot, palette and wall graphic queries are pure functions fed from tables of arguments. The
 * animation, camera and action icon tests write fields of a hand-built view, make one call and
 * read back the result. Several calls also pass null for the view or an output, which the
 * functions must accept.
 */
#include "gameview/view_queries_m11.h"

#include <gtest/gtest.h>

#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"

namespace {

// Each row gives set, depth, creature count and slot, then the wanted point. The count alone can
// move a creature: set 0 at depth 2, slot 2 is (129, 75) among three but (111, 72) when alone. An
// unknown set such as 3 gets the default point of its depth, and depth 3 shares the default of
// depth 2.
TEST(ViewQueries, CreatureFrontSlotPoints) {
    struct Case {
        int set, depth, count, slot, x, y;
    } cases[] = {
        {1, 0, 1, 0, 111, 119},  // a lone creature of set 1 takes the middle slot
        {1, 0, 2, 0, 81, 119},
        {1, 1, 2, 2, 111, 90},  // set 1 keeps slots 2 and 3 in the middle
        {0, 2, 3, 2, 129, 75},
        {0, 2, 1, 2, 111, 72},  // sets 0 and 2: alone means the middle
        {2, 1, 4, 3, 91, 78},
        {0, 0, 2, 4, 111, 111},  // slot 4 is never asked for: defaults
        {0, 1, 2, 4, 111, 85},
        {0, 2, 2, 4, 111, 72},
        {3, 1, 2, 0, 111, 85},
        {0, 3, 2, 0, 111, 72},
    };
    for (const Case &c : cases) {
        // Both outputs start at -1, which no row expects, so a point that was not written fails
        // the check.
        int32_t x = -1, y = -1;
        M11_GameView_GetCreatureFrontSlotPoint(c.set, c.depth, c.count, c.slot, &x, &y);
        EXPECT_EQ(x, c.x) << c.set << c.depth << c.count << c.slot;
        EXPECT_EQ(y, c.y) << c.set << c.depth << c.count << c.slot;
    }
    int32_t y = 0;
    // A null x must not keep y from being written.
    M11_GameView_GetCreatureFrontSlotPoint(0, 2, 3, 2, nullptr, &y);
    EXPECT_EQ(y, 75);
}

TEST(ViewQueries, PaletteChangesAndWallSetGraphics) {
    EXPECT_EQ(M11_GameView_GetCreaturePaletteChange(0, 20), 13);
    EXPECT_EQ(M11_GameView_GetCreaturePaletteChange(1, -3), 0);
    EXPECT_EQ(M11_GameView_GetCreaturePaletteChange(0, 1), 12);
    EXPECT_EQ(M11_GameView_GetCreaturePaletteChange(7, 8), 5);
    struct Case {
        int set, graphic, want;
    } cases[] = {{1, 86, 126}, {1, 85, 85}, {1, 126, 126}, {2, 125, 205}, {-4, 90, 90}};
    // The rows fit a shift of 40 per set for graphics 86 to 125: 86 + 40 = 126 for set 1 and 125 +
    // 80 = 205 for set 2. Graphics 85 and 126 stay as they are, and so does 90 under a negative
    // set.
    for (const Case &c : cases) EXPECT_EQ(M11_GameView_GetWallSetGraphicIndex(c.set, c.graphic), c.want) << c.graphic;
    // The fields are left, right, top, bottom, and both ends belong to the box: (10, 40) is a
    // corner and inside, while x = 21 and y = 29 are one step out.
    M11SourceBox box{10, 20, 30, 40};
    EXPECT_TRUE(m11_point_in_source_box(10, 40, &box));
    EXPECT_FALSE(m11_point_in_source_box(21, 35, &box));
    EXPECT_FALSE(m11_point_in_source_box(15, 29, &box));
    EXPECT_FALSE(m11_point_in_source_box(15, 35, nullptr));
}

TEST(ViewQueries, AnimationTickCountsTheHudTimersDown) {
    gktest::HandGameView v;
    v->movement_arrow_mask = 4;
    v->movement_arrow_countdown = 1;
    v->damage_flash_timer = 2;
    v->champion_damage_timer[3] = 1;
    // Already at 0, so the tick must leave it there instead of counting on to -1.
    v->creature_hit_timer = 0;
    M11_GameView_TickAnimation(v.get());
    EXPECT_EQ(v->animation_tick, 1u);
    // The mask is cleared by the tick that takes its countdown from 1 to 0.
    EXPECT_EQ(v->movement_arrow_mask, 0);
    EXPECT_EQ(v->damage_flash_timer, 1);
    EXPECT_EQ(v->champion_damage_timer[3], 0);
    EXPECT_EQ(v->creature_hit_timer, 0);
    // A timer already at 0 leaves the arrow mask standing.
    v->movement_arrow_mask = 2;
    M11_GameView_TickAnimation(v.get());
    EXPECT_EQ(v->movement_arrow_mask, 2);
    EXPECT_EQ(v->animation_tick, 2u);
    M11_GameView_TickAnimation(nullptr);
}

TEST(ViewQueries, CameraOffsetAndHatchedActionCells) {
    gktest::HandGameView v;
    M11_GameView_SetCameraOffset(v.get(), 384, -128, 3);
    int32_t x = 0, y = 0;
    int16_t flag = 0;
    M11_GameView_GetCameraOffset(v.get(), &x, &y, &flag);
    EXPECT_EQ(x, 384);
    EXPECT_EQ(y, -128);
    EXPECT_EQ(flag, 3);
    M11_GameView_GetCameraOffset(nullptr, &x, &y, &flag);
    // The outputs still held 384, -128 and 3, which add up to 259, so a sum of 0 shows that a null
    // view resets them.
    EXPECT_EQ(x + y + flag, 0);

    v.add_champion(0, "ALDA");
    // The third argument of 0 makes this the dead champion used further down.
    v.add_champion(1, "BRAN", 0);
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 0), 0);
    v->action_disabled_ticks[0] = 3;
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 0), 1);
    // Cleared before resting is set, so that each of the two reasons for hatching is seen to work
    // alone.
    v->action_disabled_ticks[0] = 0;
    v->world.party_resting = 1;
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 0), 1);
    // A dead or missing champion shows no action icon to hatch.
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 1), 0);
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 2), 0);
    EXPECT_EQ(M11_GameView_ShouldHatchV1ActionIconCell(v.get(), 4), 0);
}

}  // namespace

// Title A's V1 layout as the game view answers it: picture numbers, the
// rectangles of the arrows, the object description and the end screen,
// and the slot mapping both ways.
#include "gameview/compositor/tk1/v1_zone_queries_m11.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The queries run while the table is built, so a wrong number fails only its own row and the rest
// are still compared; the label names that row. Some numbers are shared: both backdrops are 17 and
// both panels 20. The eye and arrow share one query, where 1 gives 19 and 0 gives 18.
TEST(V1ZoneQueries, GraphicNumbers) {
    struct Case {
        const char *what;
        int32_t got, want;
    };
    for (const Case &c : {Case{"action area", M11_GameView_GetV1ActionAreaGraphicId(), 10},
                          Case{"arrows", M11_GameView_GetV1MovementArrowsGraphicId(), 13},
                          Case{"inventory backdrop", M11_GameView_GetV1InventoryBackdropGraphicId(), 17},
                          Case{"dialog backdrop", M11_GameView_GetV1DialogBackdropGraphicId(), 17},
                          Case{"eye", M11_GameView_GetV1ArrowOrEyeGraphicId(1), 19},
                          Case{"arrow", M11_GameView_GetV1ArrowOrEyeGraphicId(0), 18},
                          Case{"inventory panel", M11_GameView_GetV1InventoryPanelGraphicId(), 20},
                          Case{"description panel", M11_GameView_GetV1ObjectDescriptionPanelGraphicId(), 20},
                          Case{"champion icons", M11_GameView_GetV1ChampionIconGraphicId(), 28},
                          Case{"circle", M11_GameView_GetV1ObjectDescriptionCircleGraphicId(), 29},
                          Case{"food", M11_GameView_GetV1FoodLabelGraphicId(), 30},
                          Case{"water", M11_GameView_GetV1WaterLabelGraphicId(), 31},
                          Case{"poison", M11_GameView_GetV1PoisonLabelGraphicId(), 32},
                          Case{"wounded box", M11_GameView_GetV1SlotBoxWoundedGraphicId(), 34},
                          Case{"the end", M11_GameView_GetV1EndgameTheEndGraphicId(), 6},
                          Case{"mirror", M11_GameView_GetV1EndgameChampionMirrorGraphicId(), 346}}) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(V1ZoneQueries, ArrowAndDescriptionRectangles) {
    // Each row is x, y, width, height, and the index is the arrow number, which does not run left
    // to right: 0, 2, 1 make up the top row and 5, 4, 3 the bottom one. The top row covers y 125
    // to 145 and the bottom starts at 147, leaving row 146 free.
    const int32_t arrows[6][4] = {{234, 125, 19, 21}, {291, 125, 19, 21}, {263, 125, 27, 21},
                                  {291, 147, 28, 21}, {263, 147, 27, 21}, {234, 147, 28, 21}};
    for (int32_t a = 0; a < 6; ++a) {
        // No expected value is negative, so an output the query failed to write shows up as -1.
        int32_t r[4] = {-1, -1, -1, -1};
        ASSERT_EQ(M11_GameView_GetV1MovementArrowZone(a, &r[0], &r[1], &r[2], &r[3]), 1) << a;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], arrows[a][i]) << a << " " << i;
    }
    int32_t x = -7, y = -7, w = -7, h = -7;
    // 6 is the first index past the table. It and -1 must be refused, and x keeping its -7 shows
    // that a refused call writes nothing there.
    EXPECT_EQ(M11_GameView_GetV1MovementArrowZone(6, &x, &y, &w, &h), 0);
    EXPECT_EQ(M11_GameView_GetV1MovementArrowZone(-1, &x, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(x, -7);

    ASSERT_EQ(M11_GameView_GetV1ObjectDescriptionCircleZone(&x, &y, &w, &h), 1);
    // Joined into one string so a failure shows the whole rectangle at once.
    EXPECT_EQ((std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h)),
              "103,53,32,27");
    ASSERT_EQ(M11_GameView_GetV1ObjectDescriptionIconZone(nullptr, &y, nullptr, &h), 1);  // nulls skipped
    EXPECT_EQ(y, 59);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(M11_GameView_GetV1ObjectDescriptionCircleZoneId(), 504);
    EXPECT_EQ(M11_GameView_GetV1ObjectDescriptionIconZoneId(), 505);
    EXPECT_EQ(M11_GameView_GetV1ObjectDescriptionNameZoneId(), 506);

    // A text 5 high is centred on row 68.
    ASSERT_EQ(M11_GameView_GetV1ObjectDescriptionNameZoneForText(40, 5, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 134);
    EXPECT_EQ(y, 65);
    // Width and height come back as the size of the text passed in.
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 5);
    // Reset so that the two refused sizes, a zero width and a negative height, can be seen to
    // leave the outputs alone: four times -7 is -28.
    x = y = w = h = -7;
    EXPECT_EQ(M11_GameView_GetV1ObjectDescriptionNameZoneForText(0, 5, &x, &y, &w, &h), 0);
    EXPECT_EQ(M11_GameView_GetV1ObjectDescriptionNameZoneForText(40, -1, &x, &y, &w, &h), 0);
    EXPECT_EQ(x + y + w + h, -28);
    ASSERT_EQ(M11_GameView_GetV1ObjectDescriptionContinuationOrigin(&x, &y), 1);
    EXPECT_EQ(x, 108);
    EXPECT_EQ(y, 59);
    // Must stop the test on null, since the next line reads the first character.
    ASSERT_NE(M11_GameView_GetV1ObjectDescriptionLayoutEvidence(), nullptr);
    EXPECT_NE(*M11_GameView_GetV1ObjectDescriptionLayoutEvidence(), '\0');
}

TEST(V1ZoneQueries, EndScreenBoxesNeedEveryOutput) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(M11_GameView_GetV1EndgameTheEndZone(&x, &y, &w, &h), 1);
    // Packs the box into one number, 120958014. The digits stay apart because y, width and height
    // are all below 100.
    EXPECT_EQ(x * 1000000 + y * 10000 + w * 100 + h, 120 * 1000000 + 95 * 10000 + 80 * 100 + 14);
    struct Case {
        // A function pointer lets both boxes go through the same checks. The inner box lies 2
        // pixels inside the outer on every side: restart has x 103 + 2 = 105 and width 115 - 4 =
        // 111.
        int (*query)(int32_t, int32_t *, int32_t *, int32_t *, int32_t *);
        int32_t inner, want[4];
    };
    for (const Case &c : {Case{M11_GameView_GetV1EndgameRestartBox, 1, {105, 142, 111, 11}},
                          Case{M11_GameView_GetV1EndgameRestartBox, 0, {103, 140, 115, 15}},
                          Case{M11_GameView_GetV1EndgameQuitBox, 1, {129, 167, 63, 11}},
                          Case{M11_GameView_GetV1EndgameQuitBox, 0, {127, 165, 67, 15}}}) {
        ASSERT_EQ(c.query(c.inner, &x, &y, &w, &h), 1);
        EXPECT_EQ(x, c.want[0]);
        EXPECT_EQ(y, c.want[1]);
        EXPECT_EQ(w, c.want[2]);
        EXPECT_EQ(h, c.want[3]);
        // Unlike the description icon query, which skips null outputs, these refuse the call when
        // one is missing.
        EXPECT_EQ(c.query(c.inner, &x, &y, &w, nullptr), 0);
    }
    EXPECT_EQ(M11_GameView_GetV1EndgameTheEndZone(nullptr, &y, &w, &h), 0);
}

TEST(V1ZoneQueries, ViewportBaseGraphics) {
    int32_t g = -1, x = -1, y = -1, w = -1, h = -1;
    ASSERT_EQ(M11_GameView_GetV1ViewportBaseGraphic(0, &g, &x, &y, &w, &h), 1);
    EXPECT_EQ(g, 79);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 224);
    EXPECT_EQ(h, 39);
    ASSERT_EQ(M11_GameView_GetV1ViewportBaseGraphic(1, &g, &x, &y, &w, &h), 1);
    EXPECT_EQ(g, 78);
    EXPECT_EQ(x, 0);
    // The second picture starts where the first ends, at row 39, and together they fill 39 + 97 =
    // 136 rows.
    EXPECT_EQ(y, 39);
    EXPECT_EQ(h, 97);
    g = x = y = w = h = -5;
    EXPECT_EQ(M11_GameView_GetV1ViewportBaseGraphic(2, &g, &x, &y, &w, &h), 0);
    EXPECT_EQ(g + x + y + w + h, -25);
}

TEST(V1ZoneQueries, SlotBoxesAndChampionSlotsMapBothWays) {
    // Indexed by champion slot, holding the box number. Slots 0 to 11 take boxes 10 to 21 out of
    // order; the lines below fill the rest, so slot 12 gives 22, slot 18 gives 28 and slot 29
    // gives 37. Boxes 8 to 37 are each used once, which is what makes the reverse lookup possible.
    int32_t box_of[30] = {10, 18, 11, 12, 13, 19, 14, 20, 16, 15, 17, 21};
    for (int32_t s = 12; s <= 18; ++s) box_of[s] = 22 + (s - 12);
    box_of[19] = 8;
    box_of[20] = 9;
    for (int32_t s = 21; s <= 29; ++s) box_of[s] = 29 + (s - 21);
    for (int32_t s = 0; s < 30; ++s) {
        EXPECT_EQ(M11_GameView_GetV1InventorySourceSlotBoxForChampionSlot(s), box_of[s]) << s;
        EXPECT_EQ(M11_GameView_GetV1ChampionSlotForInventorySourceSlotBox(box_of[s]), s) << s;
    }
    // 7 and 38 lie just outside the used boxes. The answer is -1 because 0 is a real slot.
    for (int32_t box : {7, 38, -1}) EXPECT_EQ(M11_GameView_GetV1ChampionSlotForInventorySourceSlotBox(box), -1);
    // Here 0 can mean no box, since the lowest box used is 8.
    for (int32_t slot : {-1, 30}) EXPECT_EQ(M11_GameView_GetV1InventorySourceSlotBoxForChampionSlot(slot), 0);
}

}  // namespace

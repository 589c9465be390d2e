/*
 * Checks how raw log lines become the lines drawn for the player. One function cuts a leading tick
 * stamp, one decides whether a line may be shown, and the render plan must show the effect of
 * both: stamped lines arrive stripped, while internal, empty and null ones take up no entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "tk1/rules/tk1_message_log.h"

// The stamp is a capital T at the very start, then digits, a colon and a blank. If one of these is
// missing the text comes back unchanged, and a line that is nothing but a stamp becomes empty.
TEST(Tk1MessageLog, TickPrefix) {
    struct Case {
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"T12: THE DOOR OPENS", "THE DOOR OPENS"}, {"T0: X", "X"},
        {"T: X", "T: X"},   {"T12:X", "T12:X"},   {"T12 X", "T12 X"},
        {"t12: X", "t12: X"}, {"XT12: X", "XT12: X"}, {"T12: ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(TK1_V1_TextMessage_StripTickPrefixPc34Compat(c.text)), c.shown) << c.text;
    EXPECT_EQ(TK1_V1_TextMessage_StripTickPrefixPc34Compat(nullptr), nullptr);
}

TEST(Tk1MessageLog, PlayerFacing) {
    EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat("ALEX GAINED A LEVEL"), 1);
    EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat(""), 0);
    EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat(nullptr), 0);
    for (const char *internal :
         {"DOOR STATE CHANGED AT 3,4", "PARTY MOVED", "RUNE 2", "THE WORM FADES", "CAST SPELL #4",
          "TARKANETH II LOADED", "A GOLEM HIT BY FIREBALL", "ALEX: TURN IGNORED"})
        EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat(internal), 0) << internal;
    // The host's own status lines of blows and inventory clicks are kept out
    // of the message area too.
    for (const char *status : {"ALEX - NOTHING STRUCK", "HAND SLOT - EMPTY", "INVENTORY SLOT - TAKEN",
                               "CHEST SLOT - PLACED", "INVENTORY PANEL - OPENED"})
        EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat(status), 0) << status;
    // Markers are matched as written, spaces included.
    EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat("RUNES GLOW"), 1);
    EXPECT_EQ(TK1_V1_TextMessage_IsPlayerFacingPc34Compat("FADES AWAY"), 1);
}

TEST(Tk1MessageLog, RenderPlanFillsFromTheBottom) {
    // In order, the lines that survive are YOU FEEL HUNGRY, HELLO, ONE and TWO. They take entries
    // 3 down to 0, so THREE finds no entry left. Colours follow the source index: TWO is texts[8]
    // and gets colour 9.
    const char *texts[] = {"T5: DOOR STATE CHANGED", "T5: YOU FEEL HUNGRY", nullptr, "", "T6: ",
                           "HELLO", "IDLE TICK", "ONE", "TWO", "THREE"};
    const int32_t colours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Tk1V1LogRenderPlan plan;
    ASSERT_EQ(TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, colours, 10, &plan), 1);
    EXPECT_EQ(plan.used, 4);
    EXPECT_EQ(plan.line_height, 7);
    EXPECT_EQ(plan.glyph_width, 6);
    EXPECT_EQ(std::string(plan.entries[3].text), "YOU FEEL HUNGRY");
    EXPECT_EQ(plan.entries[3].colour, 2);
    EXPECT_EQ(std::string(plan.entries[2].text), "HELLO");
    EXPECT_EQ(std::string(plan.entries[1].text), "ONE");
    EXPECT_EQ(std::string(plan.entries[0].text), "TWO");
    EXPECT_EQ(plan.entries[0].colour, 9);

    // Only texts[1] survives among the first two, and entry 0, filled by the previous call, must
    // be null again.
    ASSERT_EQ(TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, colours, 2, &plan), 1);
    EXPECT_EQ(plan.used, 1);
    EXPECT_EQ(plan.entries[0].text, nullptr);
    ASSERT_EQ(TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(nullptr, nullptr, 0, &plan), 1);
    EXPECT_EQ(plan.used, 0);
    // A null colour array is refused when there are lines to colour, although it was accepted
    // above with a count of 0.
    EXPECT_EQ(TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, nullptr, 2, &plan), 0);
    EXPECT_EQ(TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, colours, 2, nullptr), 0);
}

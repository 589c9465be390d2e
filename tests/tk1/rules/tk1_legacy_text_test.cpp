/*
 * Checks a short list of timed screen messages: showing, centring, ageing by ticks, and what gives
 * way once eight are active. Each test starts from a list set up by the Init call. Messages are
 * read by position, and positions shift when an earlier message expires, so they are looked up
 * again after a tick.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tk1/rules/tk1_legacy_text.h"

namespace {

// Returned by value, so a test can start over in mid-course by assigning a new list.
Tk1V1LegacyText fresh() {
    Tk1V1LegacyText list;
    TK1_V1_LegacyText_InitPc34Compat(&list);
    return list;
}

std::string text_of(const Tk1V1LegacyText &list, int32_t i) {
    // i must name an active message: past the last one the lookup returns null, and this reads
    // through it unchecked.
    return TK1_V1_LegacyText_GetMessagePc34Compat(&list, i)->text;
}

}  // namespace

TEST(Tk1LegacyText, ShowAndExpire) {
    Tk1V1LegacyText list = fresh();
    EXPECT_EQ(list.glyph_width, 8);
    EXPECT_EQ(list.line_height, 8);
    ASSERT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, "FIRST", 10, 20, 3, 5), 1);
    ASSERT_EQ(TK1_V1_LegacyText_TickPc34Compat(&list, 100), 1);
    ASSERT_EQ(TK1_V1_LegacyText_ShowCenteredPc34Compat(&list, "CENTRE", 40, 4), 1);
    const Tk1V1LegacyTextMessage *m = TK1_V1_LegacyText_GetMessagePc34Compat(&list, 1);
    ASSERT_NE(m, nullptr);
    // Six characters of 8 pixels take 48 of the 224, leaving 88 on the left.
    EXPECT_EQ(m->x, (224 - 8 * 6) / 2);
    EXPECT_EQ(m->remaining_ticks, 150);
    // The first message runs out first; the second moves up.
    ASSERT_EQ(TK1_V1_LegacyText_TickPc34Compat(&list, 50), 1);
    EXPECT_EQ(TK1_V1_LegacyText_GetActiveCountPc34Compat(&list), 1);
    EXPECT_EQ(text_of(list, 0), "CENTRE");
    EXPECT_EQ(TK1_V1_LegacyText_GetMessagePc34Compat(&list, 0)->remaining_ticks, 100);
    EXPECT_EQ(TK1_V1_LegacyText_GetMessagePc34Compat(&list, 1), nullptr);
    EXPECT_EQ(TK1_V1_LegacyText_TickPc34Compat(&list, -1), 0);
    ASSERT_EQ(TK1_V1_LegacyText_TickPc34Compat(&list, 100), 1);
    EXPECT_EQ(TK1_V1_LegacyText_GetActiveCountPc34Compat(&list), 0);

    // Texts are cut to 63 characters.
    ASSERT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, std::string(100, 'L').c_str(), 0, 0, 1, 1), 1);
    EXPECT_EQ(text_of(list, 0), std::string(63, 'L'));
    EXPECT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, nullptr, 0, 0, 1, 1), 0);
}

TEST(Tk1LegacyText, FullListReplacesTheSmallestKey) {
    Tk1V1LegacyText list = fresh();
    // The smallest key, 3, sits in slots 1 and 3. NEW takes slot 1 with key 6, which leaves slot 3
    // as the smallest for MID.
    const int32_t keys[8] = {7, 3, 9, 3, 8, 12, 5, 4};
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, std::to_string(i).c_str(), 0, 0, 1, keys[i]), 1);
    ASSERT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, "NEW", 0, 0, 1, 6), 1);
    EXPECT_EQ(TK1_V1_LegacyText_GetActiveCountPc34Compat(&list), 8);
    EXPECT_EQ(text_of(list, 1), "NEW");  // the first of the two smallest keys
    EXPECT_EQ(text_of(list, 3), "3");
    // A centred message keeps the key of the slot it takes.
    ASSERT_EQ(TK1_V1_LegacyText_ShowCenteredPc34Compat(&list, "MID", 0, 1), 1);
    EXPECT_EQ(text_of(list, 3), "MID");
    EXPECT_EQ(TK1_V1_LegacyText_GetMessagePc34Compat(&list, 3)->key, 3);

    // Nothing replaces a message whose key is the largest value.
    list = fresh();
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, "KEEP", 0, 0, 1, INT32_MAX), 1);
    // Even key 0 is turned away, and the refused calls must leave the eight texts as they were.
    EXPECT_EQ(TK1_V1_LegacyText_ShowPc34Compat(&list, "LOST", 0, 0, 1, 0), 0);
    EXPECT_EQ(TK1_V1_LegacyText_ShowCenteredPc34Compat(&list, "LOST", 0, 1), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(text_of(list, i), "KEEP");
}

// The classic picture's composite pieces: card flow layouts, rows, icons,
// group headers and hash summaries.
#include <gtest/gtest.h>

#include <cstring>

#include "launcher/classic/classic_fixture.h"
#include "launcher/classic/classic_pieces_m12.h"

namespace {

using classic_test::DrawState;
using classic_test::Picture;

class Pieces : public classic_test::Launcher {};

TEST(ClassicPieces, HashSummariesAndGroupHeaders) {
    char buffer[M12_HASH_SUMMARY_SIZE];
    const struct {
        int complete;
        unsigned long known, verified, required;
        const char *text;
    } counts[] = {
        {1, 3, 0, 2, "3 VERSIONS / 2 FILES"},
        {1, 1, 0, 1, "1 VERSION / 1 FILE"},
        {0, 5, 2, 2, "2 OF 2 FILES HASHED"},
    };
    for (const auto &c : counts) {
        m12_format_hash_counts(buffer, c.complete, c.known, c.verified, c.required);
        EXPECT_STREQ(buffer, c.text);
    }
    M12LauncherEntry oracle{"HINTS", "rqz", M12_ENTRY_HINT_ORACLE, 2, 1, 0};
    M12LauncherEntry settings{"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0};
    m12_format_hash_summary(&oracle, buffer);
    EXPECT_STREQ(buffer, "HRQZ.HTC + HRQZ.DAT + MINI.DAT");
    m12_format_hash_summary(&settings, buffer);
    EXPECT_STREQ(buffer, "PROFILE AND DATA PATH");
    m12_format_hash_summary(nullptr, buffer);
    EXPECT_STREQ(buffer, "PROFILE AND DATA PATH");
    EXPECT_EQ(m12_format_hash_summary(&settings, nullptr), 0);

    const struct {
        int32_t row;
        const char *label;
    } groups[] = {{-3, "GENERAL"}, {0, "GENERAL"}, {1, "GRAPHICS"}, {9, "RENDERER"}, {14, "INPUT"},
                  {16, "DATA"},    {17, "DEBUG"},  {19, "AUDIO"},    {51, "AUDIO"}};
    for (const auto &g : groups) EXPECT_STREQ(m12_settings_group_label(nullptr, g.row), g.label) << g.row;
}

TEST(ClassicPieces, StatusIconTickAndCross) {
    DrawState state;
    Picture tick(20, 20), cross(20, 20);
    m12_draw_status_icon(tick.data(), 20, 20, 4, 4, 1);
    m12_draw_status_icon(cross.data(), 20, 20, 4, 4, 0);
    EXPECT_EQ(tick.count(10), 36);
    EXPECT_EQ(tick.at(14, 3), 10);  // the top block reaches one row above y
    EXPECT_EQ(cross.count(12), 45);
    EXPECT_EQ(cross.at(9, 9), 12);
    DrawState contrast(1, 1);
    Picture white(20, 20);
    m12_draw_status_icon(white.data(), 20, 20, 4, 4, 1);
    EXPECT_EQ(white.count(15), 36);
}

TEST(ClassicPieces, LockedOptionRowHidesItsValueInTheChip) {
    DrawState state;
    Picture p(300, 40, 0);
    m12_draw_game_opt_row(p.data(), 300, 40, 0, 0, 200, "PATCH", "UNAVAILABLE", 0, 1, 0, 0);
    // Chip at (108, 7) 82 x 14, all grey inside: the value is grey on grey.
    EXPECT_EQ(p.count_in(109, 8, 80, 12, 8), 80 * 12);
    EXPECT_EQ(p.at(10, 10), 7);  // label muted
    Picture focused(300, 40, 0);
    m12_draw_game_opt_row(focused.data(), 300, 40, 0, 0, 200, "SPEED", "NORMAL", 1, 0, 0, 0);
    EXPECT_EQ(focused.at(0, 0), 14);
    EXPECT_EQ(focused.at(5, 5), 1);
    EXPECT_GT(focused.count_in(114, 10, 60, 7, 0), 0);  // value in black on yellow
}

TEST(ClassicPieces, MainRowChipsByEntryState) {
    DrawState state;
    M12LauncherEntry ready{"ONE", "tk1", M12_ENTRY_TITLE, 0, 1, 0};
    M12LauncherEntry settings{"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0};
    Picture a(320, 40, 0), b(320, 40, 0);
    m12_draw_main_row(a.data(), 320, 40, 10, &ready, 0);
    m12_draw_main_row(b.data(), 320, 40, 10, &settings, 1);
    EXPECT_EQ(a.at(126, 14), 2);   // marker of an available entry
    EXPECT_EQ(a.at(237, 16), 2);   // chip fill
    EXPECT_EQ(b.at(126, 14), 14);  // selected marker
    EXPECT_EQ(b.at(237, 16), 3);   // selected settings chip
    EXPECT_EQ(b.at(122, 10), 14);
}

TEST_F(Pieces, CardFlowForTitleAInThePlatformStage) {
    const M12LauncherEntry *tk1 = &menu_.entries[m12_entry_index_for_game_id(&menu_, "tk1")];
    ASSERT_TRUE(tk1->available);
    menu_.options_flow = 0;
    int32_t cards[11];
    const int32_t n = M12_StartupMenu_GetPlatformCardArchitectures("tk1", cards);
    menu_.options_card = -1;
    for (int32_t k = 0; k < n; ++k) {
        if (M12_AssetStatus_GameHasMatchedArchitecture(&menu_.asset_status, "tk1", cards[k])) menu_.options_card = k;
    }
    ASSERT_GE(menu_.options_card, 0);
    Picture p(480, 270, 0);
    m12_draw_game_card_flow_view(&menu_, p.data(), 480, 270, tk1);
    EXPECT_EQ(p.at(92, 65), 14);
    EXPECT_EQ(p.at(387, 204), 14);
    EXPECT_EQ(p.at(91, 65), 0);
    EXPECT_EQ(p.at(388, 204), 0);
    EXPECT_EQ(p.at(100, 70), 4);
    // "READY" (accent style) on row 185 and the hint on row 258.
    EXPECT_GT(p.count_in(92, 185, 296, 7, 11), 0);
    EXPECT_EQ(p.count_in(92, 178, 296, 7, 11), 0);
    EXPECT_GT(p.count_in(0, 258, 480, 7, 7), 0);

    // The presentation stage with a card beyond the last shows the third.
    menu_.options_flow = 1;
    menu_.options_card = 7;
    Picture q(320, 200, 0), r(320, 200, 0);
    m12_draw_game_card_flow_view(&menu_, q.data(), 320, 200, tk1);
    menu_.options_card = 2;
    m12_draw_game_card_flow_view(&menu_, r.data(), 320, 200, tk1);
    EXPECT_EQ(q.px, r.px);

    // Compact: a 164 x 56 box and no hint.
    Picture c(180, 100, 0);
    m12_draw_game_card_flow_view(&menu_, c.data(), 180, 100, tk1);
    EXPECT_EQ(c.at(8, 22), 8);
    EXPECT_EQ(c.at(171, 77), 8);
    EXPECT_EQ(c.at(172, 77), 0);
    EXPECT_EQ(c.count_in(0, 88, 180, 12, 7), 0);
    // The card layout shows the hint however narrow the picture is.
    Picture d(220, 200, 0);
    m12_draw_game_card_flow_view(&menu_, d.data(), 220, 200, tk1);
    EXPECT_GT(d.count_in(0, 188, 220, 7, 7), 0);
}

TEST_F(Pieces, CardFlowOfAMissingTitleIsRedOnBlack) {
    const int32_t i = m12_entry_index_for_game_id(&menu_, "tk2");
    ASSERT_GE(i, 0);
    menu_.options_flow = 0;
    Picture p(480, 270, 0);
    m12_draw_game_card_flow_view(&menu_, p.data(), 480, 270, &menu_.entries[i]);
    EXPECT_EQ(p.at(92, 65), 12);
    EXPECT_EQ(p.at(100, 70), 0);
    M12LauncherEntry no_id{"X", nullptr, M12_ENTRY_TITLE, 0, 1, 0};
    Picture none(100, 100, 0xEE);
    m12_draw_game_card_flow_view(&menu_, none.data(), 100, 100, &no_id);
    EXPECT_EQ(none.count(0xEE), 100 * 100);
}

// From 640 pixels wide the logo is drawn at double size (448 x 224) and
// the texts move right with it.
TEST_F(Pieces, WideHeroDoublesItsLogo) {
    menu_.presentation_mode = 1;
    Picture p(640, 300, 0);
    m12_draw_modern_hero(&menu_, p.data(), 640, 300, 16, 16, 608, 240, "SETTINGS");
    EXPECT_TRUE(classic_test::shows(
        p, [](Picture &q) { m12_draw_branding_logo(q.data(), q.w, q.h, 32, 16 + (240 - 224) / 2, 1); }));
    EXPECT_TRUE(classic_test::shows_text(p, 16 + 16 + 448 + 18, 16 + 18, "FRONTEND PREVIEW", 1, 15));
    EXPECT_TRUE(classic_test::shows_text(p, 16 + 16 + 448 + 18, 16 + 56, "READY TO LAUNCH", 1, 11));
}

TEST_F(Pieces, HeroShowsLogoTextsAndChips) {
    menu_.presentation_mode = 1;
    Picture p(480, 270, 0);
    m12_draw_modern_hero(&menu_, p.data(), 480, 270, 16, 16, 448, 90, "SETTINGS");
    EXPECT_EQ(p.at(16, 16), 15);   // theme 1 border
    EXPECT_EQ(p.at(20, 20), 11);   // inner accent
    EXPECT_EQ(p.at(30, 24), 11);   // accent band
    // The chips at a + 18 = 274 on row y + h - 22 = 84.
    EXPECT_EQ(p.at(274, 84), 11);
    EXPECT_EQ(p.at(275, 85), 8);
    EXPECT_GT(p.count_in(258, 52, 150, 20, 15), 0);  // the message
}

}  // namespace

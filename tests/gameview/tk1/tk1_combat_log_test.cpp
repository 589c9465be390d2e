// The combat log: the ring's overwrite and cut rules, the message formats,
// and what the overlay draws (band, line positions, colours, built-in font
// or the game's own).
#include "gameview/tk1/tk1_combat_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CombatLog : public ::testing::Test {
protected:
    void SetUp() override {
        TK1_CombatLog_Reset();
        M11_QolRuntime_SetCombatLogEnabled(1);
        M11_QolRuntime_SetCombatLogMaxLines(200);
    }
};

TEST_F(CombatLog, MessagesAndTheirDefaults) {
    EXPECT_EQ(TK1_CombatLog_OnChampionHit(12, "ALEX", "SCREAMER", 7), (int)std::string("T12: ALEX hits SCREAMER for 7").size());
    TK1_CombatLog_OnChampionHit(13, "ALEX", nullptr, 3);
    TK1_CombatLog_OnCreatureAttack(14, nullptr, nullptr);
    TK1_CombatLog_OnSpellCast(15, "MIRA", nullptr);
    EXPECT_EQ(TK1_CombatLog_Pushf(16, 4, nullptr), 0);  // nothing appended
    ASSERT_EQ(TK1_CombatLog_Count(), 4);
    struct Case {
        int back;
        const char *text;
        uint8_t kind;
        uint32_t tick;
    } cases[] = {{3, "T12: ALEX hits SCREAMER for 7", 1, 12},
                 {2, "T13: ALEX hits creature for 3", 1, 13},
                 {1, "T14: creature attacks party", 2, 14},
                 {0, "T15: MIRA casts spell", 3, 15}};
    for (const Case &c : cases) {
        const Tk1CombatLogEntry *e = TK1_CombatLog_Recent(c.back);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->text, c.text);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->tick, c.tick);
    }
    EXPECT_EQ(TK1_CombatLog_Recent(4), nullptr);
}

TEST_F(CombatLog, RingOverwritesTheOldestAndCutsLongTexts) {
    for (int i = 0; i < 513; ++i) TK1_CombatLog_Pushf((uint32_t)i, 0, "message %d", i);
    EXPECT_EQ(TK1_CombatLog_Count(), 512);
    EXPECT_STREQ(TK1_CombatLog_Recent(0)->text, "message 512");
    EXPECT_STREQ(TK1_CombatLog_Recent(511)->text, "message 1");  // the first is gone

    const std::string long_text(200, 'x');
    EXPECT_EQ(TK1_CombatLog_Pushf(1, 0, "%s", long_text.c_str()), 200);
    EXPECT_EQ(std::string(TK1_CombatLog_Recent(0)->text), long_text.substr(0, 127));
}

class CombatLogDrawing : public CombatLog {
protected:
    void SetUp() override {
        CombatLog::SetUp();
        frame_.assign(320 * 200, 5);
    }
    uint8_t at(int x, int y) const { return frame_[(size_t)y * 320 + x]; }
    std::vector<uint8_t> frame_;
};

TEST_F(CombatLogDrawing, OneLineWithTheBuiltInFont) {
    TK1_CombatLog_Pushf(1, 1, "T");
    TK1_CombatLog_Render(nullptr, frame_.data(), 320, 200);
    // Panel 6 + 4 = 10 rows, top 190; rows 182-191 are darkened in a
    // checkerboard; the line is at y = 184 in the hit colour.
    EXPECT_EQ(at(0, 181), 5);
    EXPECT_EQ(at(0, 182), 0);
    EXPECT_EQ(at(1, 182), 5);
    EXPECT_EQ(at(1, 183), 0);
    EXPECT_EQ(at(0, 191), 5);
    EXPECT_EQ(at(1, 191), 0);
    EXPECT_EQ(at(0, 192), 5);
    // "T": top row 7 (three pixels), then the middle column.
    EXPECT_EQ(at(2, 184), 14);
    EXPECT_EQ(at(3, 184), 14);
    EXPECT_EQ(at(4, 184), 14);
    EXPECT_EQ(at(3, 188), 14);
    EXPECT_EQ(at(4, 188), 0);  // the band shows through where the glyph is empty
}

TEST_F(CombatLogDrawing, AtMostFiveLinesNewestLast) {
    const uint8_t kinds[] = {0, 1, 2, 3, 4, 7};
    for (uint8_t k : kinds) TK1_CombatLog_Pushf(1, k, "I");
    TK1_CombatLog_Render(nullptr, frame_.data(), 320, 200);
    // Five lines: panel 34 rows, top 166; line i at 160 + 6i; "I" starts
    // with a full top row. The oldest of the six is not shown.
    const uint8_t colours[] = {14, 12, 11, 8, 15};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(2, 160 + 6 * i), colours[i]) << i;

    // The line count setting limits the lines too.
    frame_.assign(320 * 200, 5);
    M11_QolRuntime_SetCombatLogMaxLines(50);
    TK1_CombatLog_Render(nullptr, frame_.data(), 320, 200);
    EXPECT_EQ(at(2, 160), 14);
}

TEST_F(CombatLogDrawing, ShortFramesDarkenFromTheTop) {
    TK1_CombatLog_Pushf(1, 0, "A");
    std::vector<uint8_t> small(40 * 24, 5);
    TK1_CombatLog_Render(nullptr, small.data(), 40, 24);
    // Panel min(10, 8) = 8 rows; top 16 >= 9: rows 8-15 darkened.
    EXPECT_EQ(small[7 * 40], 5);
    EXPECT_EQ(small[8 * 40], 0);
    std::vector<uint8_t> tiny(40 * 12, 5);
    TK1_CombatLog_Render(nullptr, tiny.data(), 40, 12);
    // Panel 4 rows, top 8 < 9: rows 0-3 darkened, the line drawn at y 2.
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(tiny[3 * 40 + 1], 0);
    EXPECT_EQ(tiny[4 * 40], 5);
    EXPECT_EQ(tiny[2 * 40 + 3], 15);  // "A" row 0 is 2: the middle pixel
}

int s_font_calls = 0;
int s_font_y = -1;
int s_font_style = 0;
int fake_font(const void *, uint8_t *, int, int, int, int y, const char *, int, int style) {
    ++s_font_calls;
    s_font_y = y;
    s_font_style = style;
    return 0;
}

TEST_F(CombatLogDrawing, OverTheGameOnlyForLaterKindsAndWithItsFont) {
    TK1_CombatLog_Pushf(1, 0, "A");
    M11QolViewFacts f{};
    f.active = 1;
    f.kind = M11_GAME_KIND_TK1;
    tk1_combat_log_render_facts(&f, frame_.data(), 320, 200);
    EXPECT_EQ(frame_, std::vector<uint8_t>(320 * 200, 5));

    int font = 0;
    f.kind = M11_GAME_KIND_RQZ;
    f.font = &font;
    f.font_loaded = 1;
    f.draw_font_string = fake_font;
    tk1_combat_log_render_facts(&f, frame_.data(), 320, 200);
    EXPECT_EQ(s_font_calls, 1);
    EXPECT_EQ(s_font_y, 200 - 11 - 6);  // line height 7: panel 11 rows
    EXPECT_EQ(s_font_style, 1 << 16);

    // Off, or nothing logged: nothing drawn.
    frame_.assign(320 * 200, 5);
    M11_QolRuntime_SetCombatLogEnabled(0);
    TK1_CombatLog_Render(nullptr, frame_.data(), 320, 200);
    M11_QolRuntime_SetCombatLogEnabled(1);
    TK1_CombatLog_Reset();
    TK1_CombatLog_Render(nullptr, frame_.data(), 320, 200);
    EXPECT_EQ(frame_, std::vector<uint8_t>(320 * 200, 5));
}

TEST(MiniFont, LowerCaseAndUnknownCharacters) {
    std::vector<uint8_t> a(8 * 6, 0), b(8 * 6, 0);
    EXPECT_EQ(tk1_minifont_draw_char(a.data(), 8, 6, 0, 0, 'q', 1), 4);
    tk1_minifont_draw_char(b.data(), 8, 6, 0, 0, 'Q', 1);
    EXPECT_EQ(a, b);
    std::vector<uint8_t> c(8 * 6, 0), d(8 * 6, 0);
    tk1_minifont_draw_char(c.data(), 8, 6, 0, 0, '{', 1);
    tk1_minifont_draw_char(d.data(), 8, 6, 0, 0, '?', 1);
    EXPECT_EQ(c, d);
    // Clipped at every edge.
    tk1_minifont_draw_char(c.data(), 8, 6, -2, -3, 'W', 1);
    tk1_minifont_draw_char(c.data(), 8, 6, 7, 5, 'W', 1);
}

}  // namespace

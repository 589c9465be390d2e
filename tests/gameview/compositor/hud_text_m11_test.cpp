/*
 * Runs the HUD's text, prompt, portrait, action-cell and panel helpers on plain byte buffers and
 * reads single pixels or colour totals back. The buffers start filled with 0xEE, so a pixel still
 * holding that value was not touched. The fixture loads a synthetic font into a view and points
 * the global active font at that same object, the state the title-font path asks for. A derived
 * fixture adds a small dungeon that the view borrows by pointer. Where a colour total follows an
 * earlier draw, the buffer is refilled first, because totals cover the whole frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/loaded_dungeon.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "support/test_support.h"
#include "gameview/viewport_cell_m11.h"

namespace {

// A font whose 'A' and '?' are full 6 x 6 blocks, whose 'b' is a
// checkerboard (ink where column + row is even) and whose other cells are
// empty.
std::vector<uint8_t> test_font_bitmap() {
    // 768 bytes are 6 rows of 128 bytes, so one row holds 1024 pixels: 128 codes of 8 pixels each.
    std::vector<uint8_t> bits(768, 0);
    auto set = [&](int code, int col, int row) {
        // The six glyph columns start at pixel 3 of the 8-pixel cell, so the last one falls in the
        // next byte. For 'A' (65) the columns are x 523-528: the low five bits of byte 65 and the
        // top bit of byte 66. That is why the bits are merged with |= and not assigned.
        const int x = 8 * code + 3 + col;
        bits[(size_t)row * 128 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            set('A', c, r);
            set('?', c, r);
            // The gaps in this glyph let the tests tell a painted background pixel from one left
            // alone, which a solid block cannot show.
            if ((c + r) % 2 == 0) set('b', c, r);
        }
    return bits;
}

// Owns the view and a 320 x 200 framebuffer. One test also calls TearDown and SetUp by hand to get
// a fresh state in the middle of its loop, so the two must stay repeatable.
class HudText : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "hud"), 1);
        M11_Font_Init(&view_->font);
        const std::vector<uint8_t> bits = test_font_bitmap();
        // The graphic number 557 is part of what binds the font: a test below changes it to 558
        // and the binding is gone.
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 557, bits.data(), bits.size()), 1);
        view_->font_loaded = 1;
        // The global must point at this view's own font object, so it is set again whenever SetUp
        // builds a new view.
        g_activeOriginalFont = &view_->font;
        fb_.assign(320 * 200, 0xEE);
    }
    void TearDown() override {
        // The pointer leads into view_, which is destroyed or replaced after this, so it is
        // cleared first to keep it from dangling.
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    // There is no bounds check, so callers must keep x in 0-319 and y in 0-199.
    uint8_t at(int x, int y) const { return fb_[(size_t)y * 320 + x]; }
    // Counts over the whole frame, so an expected total also catches pixels drawn in the wrong
    // place.
    int count(uint8_t colour) const {
        int n = 0;
        for (uint8_t b : fb_) n += b == colour;
        return n;
    }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

// The fields are x, y, width and height, so this one cuts nothing from a 320 x 200 frame.
const M11ClipRect kWholeFrame{0, 0, 320, 200};

}  // namespace

TEST_F(HudText, TrailingSpaceCellsOverwriteWithBackground) {
    // Checked first because an unbound font takes another path that paints plain blocks, and the
    // glyph checks below would then fail for a misleading reason.
    ASSERT_EQ(m11_tk1_pc34_hud_font_is_source_bound(view_.get()), 1);
    // "Abb" in 8 cells at baseline 20: the glyph rows are 16-21.
    m11_draw_tk1_ui_text_trailing_spaces(view_.get(), fb_.data(), 320, 200, 10, 20, "Abb", 8, {3, 9}, &kWholeFrame);
    EXPECT_EQ(at(10, 16), 3);
    EXPECT_EQ(at(15, 21), 3);
    EXPECT_EQ(at(16, 16), 3) << "checkerboard: column 0 row 0 is ink";
    // Column 1 of row 0 is a gap in the checkerboard, and it takes the background colour 9 instead
    // of keeping 0xEE.
    EXPECT_EQ(at(17, 16), 9);
    // Cells 3 to 7 lie past the end of the three-letter text and span x 28 to 57.
    for (int cell = 3; cell < 8; ++cell)
        for (int r = 16; r <= 21; ++r)
            for (int c = 0; c < 6; ++c) ASSERT_EQ(at(10 + 6 * cell + c, r), 9) << "cell " << cell;
    EXPECT_EQ(at(58, 16), 0xEE) << "exactly 8 cells";
    EXPECT_EQ(at(10, 15), 0xEE);
    EXPECT_EQ(at(10, 22), 0xEE);
    // Each cell is 6 x 6, so 8 cells are 288 pixels: 36 + 18 + 18 = 72 of ink and 216 of
    // background. A larger or smaller sum means a spill or a hole.
    EXPECT_EQ(count(3) + count(9), 8 * 36);

    // A null text is 8 space cells.
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk1_ui_text_trailing_spaces(view_.get(), fb_.data(), 320, 200, 10, 20, nullptr, 8, {3, 9}, &kWholeFrame);
    EXPECT_EQ(count(9), 8 * 36);

    // The clip rectangle cuts the cells; an empty one draws nothing.
    fb_.assign(fb_.size(), 0xEE);
    // Covers x 12-14 and y 17-18, which lies wholly inside the solid 'A' at x 10-15, so 3 x 2 = 6
    // ink pixels are left.
    const M11ClipRect clip{12, 17, 3, 2};
    m11_draw_tk1_ui_text_trailing_spaces(view_.get(), fb_.data(), 320, 200, 10, 20, "A", 2, {3, 9}, &clip);
    EXPECT_EQ(count(3), 6);
    const M11ClipRect empty{0, 0, 0, 200};
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk1_ui_text_trailing_spaces(view_.get(), fb_.data(), 320, 200, 10, 20, "A", 2, {3, 9}, &empty);
    EXPECT_EQ(count(0xEE), 320 * 200);
}

TEST_F(HudText, WithoutTheTitleFontCellsAreBackgroundBlocks) {
    struct Case {
        const char *what;
        void (*unbind)(M11GameView *);
    };
    // Each row breaks one of the conditions for a bound title font and leaves the others as SetUp
    // made them.
    const Case cases[] = {
        {"another active font", [](M11GameView *) { g_activeOriginalFont = nullptr; }},
        {"font from another graphic", [](M11GameView *v) { v->font.graphic = 558; }},
        {"font flag off", [](M11GameView *v) { v->font_loaded = 0; }},
    };
    for (const Case &c : cases) {
        c.unbind(view_.get());
        EXPECT_EQ(m11_tk1_pc34_hud_font_is_source_bound(view_.get()), 0) << c.what;
        const M11ClipRect clip{12, 17, 3, 2};
        m11_draw_tk1_ui_text_trailing_spaces(view_.get(), fb_.data(), 320, 200, 10, 20, "AA", 2, {3, 9}, &clip);
        // Two cells of 36 pixels give 72, although the clip rectangle would let through just 6.
        EXPECT_EQ(count(9), 2 * 36) << c.what << ": blocks ignore the clip rectangle";
        EXPECT_EQ(count(3), 0) << c.what;
        // Rebuilds the view, the global font pointer and the framebuffer, so the next case starts
        // with one broken condition and not with the sum of the earlier ones.
        TearDown();
        SetUp();
    }
    EXPECT_EQ(m11_tk1_pc34_hud_font_is_source_bound(nullptr), 0);
}

TEST_F(HudText, BaselineCellClipsToTheFramebuffer) {
    // A cell covers baseline - 4 to baseline + 1, so baseline 3 gives rows -1 to 4 and five rows
    // remain.
    m11_draw_tk1_m653_cell_clipped_at_baseline(&view_->font, fb_.data(), 320, 200, 100, 3, 'A', 5, 6, &kWholeFrame);
    EXPECT_EQ(count(5), 5 * 6) << "row -1 is lost";
    EXPECT_EQ(at(100, 0), 5);
    EXPECT_EQ(at(105, 4), 5);
    EXPECT_EQ(at(100, 5), 0xEE);
    fb_.assign(fb_.size(), 0xEE);
    // Glyph columns 3-5 land on x 0-2. Without the left cut, a negative x would write into the end
    // of the row above.
    m11_draw_tk1_m653_cell_clipped_at_baseline(&view_->font, fb_.data(), 320, 200, -3, 50, 'A', 5, 6, &kWholeFrame);
    EXPECT_EQ(count(5), 3 * 6) << "three columns stay";
    EXPECT_EQ(at(2, 46), 5);
    EXPECT_EQ(at(3, 46), 0xEE);
    M11Font unloaded;
    // An initialised font with no bitmap loaded must leave the frame alone.
    M11_Font_Init(&unloaded);
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk1_m653_cell_clipped_at_baseline(&unloaded, fb_.data(), 320, 200, 10, 10, 'A', 5, 6, &kWholeFrame);
    EXPECT_EQ(count(0xEE), 320 * 200);
}

TEST_F(HudText, Utf8PresentationStepsByCharacter) {
    // "É" is a 5-wide built-in glyph with a 6-pixel advance; the "A" after
    // it starts at x + 6.
    EXPECT_EQ(m11_draw_original_font_utf8_presentation(&view_->font, fb_.data(), 320, 200, 10, 30, "\xC3\x89" "A", 7), 8);
    // Stays -1 if no pixel of the accented glyph is found, so a missing glyph fails the width
    // check too.
    int maxx = -1;
    for (int y = 30; y < 37; ++y)
        for (int x = 10; x < 16; ++x)
            if (at(x, y) == 7) maxx = std::max(maxx, x);
    EXPECT_EQ(maxx, 14) << "the accented glyph is 5 wide";
    for (int c = 0; c < 6; ++c) EXPECT_EQ(at(16 + c, 30), 7) << "A after a 6-pixel advance";
    EXPECT_EQ(at(15, 30), 0xEE);

    // A 3-byte sequence without a glyph shows one "?" and skips its bytes.
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_original_font_utf8_presentation(&view_->font, fb_.data(), 320, 200, 0, 0, "\xE2\x82\xAC" "A", 7);
    // Both glyphs are solid 36-pixel blocks, so 72 means exactly two were drawn. One "?" for each
    // of the three bytes would give 144.
    EXPECT_EQ(count(7), 2 * 36) << "one ? and one A";
    EXPECT_EQ(at(8, 0), 7) << "A after the 8-pixel advance of ?";
    // A lead byte announcing more bytes than the text holds stops at its end.
    fb_.assign(fb_.size(), 0xEE);
    // 0xF0 opens a four-byte sequence, but the terminator follows at once. The result is the A and
    // one "?", again 72 pixels.
    m11_draw_original_font_utf8_presentation(&view_->font, fb_.data(), 320, 200, 0, 0, "A\xF0", 7);
    EXPECT_EQ(count(7), 2 * 36);
    EXPECT_EQ(m11_draw_original_font_utf8_presentation(nullptr, fb_.data(), 320, 200, 0, 0, "A", 7), 0);
}

TEST_F(HudText, TextTopDrawsInkOnly) {
    // At (316, 198) four columns and two rows of the 'b' fit in the frame, and the whole 'A' lies
    // past the right edge. The call still returns 1.
    ASSERT_EQ(m11_draw_v1_m653_text_top(&view_->font, fb_.data(), 320, 200, 316, 198, "bA", 2), 1);
    EXPECT_EQ(at(316, 198), 2);
    // A checkerboard gap keeps 0xEE, unlike in the cell functions above, which would paint it with
    // the background.
    EXPECT_EQ(at(317, 198), 0xEE);
    EXPECT_EQ(at(317, 199), 2);
    EXPECT_EQ(m11_draw_v1_m653_text_top(&view_->font, fb_.data(), 320, 200, 0, 0, nullptr, 2), 0);
}

TEST(HudTextFormats, SkillLevelNames) {
    struct Case {
        int level;
        const char *name;
    };
    // The rows cover both ends of the range: levels above 16 keep the top name, and levels below 1
    // keep the lowest.
    const Case cases[] = {{17, "ARCHMASTER"}, {16, "ARCHMASTER"}, {15, "e MASTER"}, {10, "` MASTER"},
                          {9, "EXPERT"},      {2, "NEOPHYTE"},    {1, "NOVICE"},    {0, "NOVICE"},
                          {-4, "NOVICE"}};
    for (const Case &c : cases) EXPECT_STREQ(m11_tk1_v1_skill_level_name_pc34(c.level), c.name) << c.level;
    // Title B's option names level 0 apart from level 1.
    rqz_v1_neophyte_skills_mode_set(1);
    EXPECT_STREQ(m11_tk1_v1_skill_level_name_pc34(0), "NEOPHYTE");
    EXPECT_STREQ(m11_tk1_v1_skill_level_name_pc34(1), "NOVICE");
    EXPECT_STREQ(m11_tk1_v1_skill_level_name_pc34(-1), "NOVICE");
    // The mode is global state and would leak into later tests. The checks above are EXPECT and
    // not ASSERT, so this line is reached even when one of them fails.
    rqz_v1_neophyte_skills_mode_set(0);
}

TEST(HudTextFormats, AppendStopsAtTheBuffer) {
    char buffer[M11_APPEND_BUFFER_SIZE] = "HP ";
    m11_appendf_pc34(buffer, "%d/%d", 12, 40);
    EXPECT_STREQ(buffer, "HP 12/40");
    m11_appendf_pc34(buffer, nullptr);
    EXPECT_STREQ(buffer, "HP 12/40");
    // 600 characters are meant to overrun what is left of the buffer. The text must be cut to one
    // less than the size, which leaves room for the terminator.
    const std::string wide(600, 'x');
    m11_appendf_pc34(buffer, "%s", wide.c_str());
    EXPECT_EQ(std::strlen(buffer), (size_t)M11_APPEND_BUFFER_SIZE - 1);
    // Appending to a full buffer must neither write past it nor shorten what it holds.
    m11_appendf_pc34(buffer, "more");
    EXPECT_EQ(std::strlen(buffer), (size_t)M11_APPEND_BUFFER_SIZE - 1);
}

TEST(HudTextFormats, FoodAndWaterAverages) {
    Tk1Champion party[4] = {};
    party[0].present = 1;
    party[0].food = 100;
    party[0].water = -7;
    party[2].present = 1;
    party[2].food = 51;
    party[2].water = 2;
    party[3].food = 2000;  // absent: not counted
    int32_t food = -1, water = -1;
    ASSERT_EQ(m11_get_food_water_average(party, &food, &water), 1);
    // (100 + 51) / 2 is 75.5, cut to 75. Counting the absent champion's 2000 would give 717.
    EXPECT_EQ(food, 75);
    // (-7 + 2) / 2 is -2.5. Integer division gives -2, while a right shift or rounding down would
    // give -3.
    EXPECT_EQ(water, -2) << "toward zero";
    // Either output pointer may be null; the result still tells whether a champion was counted.
    EXPECT_EQ(m11_get_food_water_average(party, nullptr, &water), 1);
    Tk1Champion none[4] = {};
    EXPECT_EQ(m11_get_food_water_average(none, &food, &water), 0);
    // An empty party resets the output to 0, so the 75 from the earlier call does not survive.
    EXPECT_EQ(food, 0);
    EXPECT_EQ(m11_get_food_water_average(nullptr, &food, nullptr), 0);
}

TEST(HudTextFormats, FrontCellPromptTable) {
    auto view = std::make_unique<M11GameView>();
    std::memset(view.get(), 0, sizeof *view);
    view->started = 1;
    view->world.party.leader = 1;
    view->world.party.champions[1].present = 1;
    // Copies exactly eight bytes, with no terminator among them. The prompt below reads "ALDA", so
    // the control byte and the padding spaces must be dropped.
    std::memcpy(view->world.party.champions[1].name, "ALDA\x01   ", 8);

    struct Case {
        uint8_t square;
        int foes, effects, items;
        const char *title;
        const char *hint;
    };
    // The rows also fix the precedence: foes win over effects, effects over the square, and a pit
    // over the items on it. Items do win over a clear passage, as the two 0x40 rows with 2 and 0
    // items show.
    const Case cases[] = {
        {0x20, 1, 1, 1, "ATTACK WITH ALDA",
         "SPACE OR CLICK CENTER STRIKES, A/D OR LOWER CORNERS STRAFE, TAB SWAPS CHAMPION"},
        {0x20, 0, 1, 1, "FOCUS ACTIVE EFFECT", "SPACE WAITS, ENTER INSPECTS, TURN IF THE CELL STAYS HOT"},
        {0x48, 0, 0, 1, "FOCUS PIT", "UP RISKS A DROP, ENTER INSPECTS BEFORE COMMITTING"},
        {0x60, 0, 0, 0, "FOCUS STAIRS", "UP CLIMBS, ENTER INSPECTS, SPACE WAITS"},
        {0x80, 0, 0, 0, "FOCUS OPEN DOOR",
         "UP OR CLICK CENTER CROSSES, A/D STRAFES, ENTER INSPECTS, SPACE CLOSES THE DOOR"},
        {0x84, 0, 0, 0, "FOCUS CLOSED DOOR", "SPACE OPENS THE DOOR, ENTER INSPECTS, A/D STRAFES, TURN TO SEARCH"},
        {0xA0, 0, 0, 0, "FOCUS TELEPORTER", "UP TESTS THE RIFT, ENTER INSPECTS FIRST"},
        {0x40, 0, 0, 2, "FOCUS INTERACTABLE", "ENTER INSPECTS, G GRABS FLOOR ITEMS, A/D STRAFES, SPACE WAITS"},
        {0x40, 0, 0, 0, "FOCUS CLEAR PASSAGE",
         "UP ADVANCES, A/D OR LOWER CORNERS STRAFE, ENTER INSPECTS, TAB SWAPS CHAMPION"},
        {0x00, 0, 0, 0, "FOCUS BLOCKED", "ENTER INSPECTS, SPACE WAITS, TURN TO SEARCH"},
    };
    for (const Case &c : cases) {
        M11ViewportCell cell{};
        cell.sampled = 1;
        cell.square_byte = c.square;
        // The top three bits hold the element and the low bits its state. 0x80 and 0x84 are both
        // element 4 and differ in the door state; 0x48 and 0x40 are both element 2, one shown as a
        // pit and the other as a passage.
        cell.element = c.square >> 5;
        cell.summary.creature_groups = c.foes;
        cell.summary.explosions = c.effects;
        cell.summary.floor_items = c.items;
        char title[M11_FRONT_PROMPT_TITLE_SIZE], hint[M11_FRONT_PROMPT_HINT_SIZE];
        m11_format_front_cell_prompt(view.get(), &cell, title, hint);
        EXPECT_STREQ(title, c.title) << (int)c.square;
        EXPECT_STREQ(hint, c.hint) << (int)c.square;
    }
    char title[M11_FRONT_PROMPT_TITLE_SIZE], hint[M11_FRONT_PROMPT_HINT_SIZE];
    m11_format_front_cell_prompt(view.get(), nullptr, title, hint);
    EXPECT_STREQ(title, "FOCUS VOID");
    EXPECT_STREQ(hint, "TURN TO RE-ENTER THE MAP");
    M11ViewportCell foe{};
    foe.sampled = 1;
    foe.summary.creature_groups = 2;
    // The leader index points at a slot with no champion, so the title falls back to the word
    // LEADER. The cell's square byte is 0, which alone reads as blocked, yet the foes decide.
    view->world.party.leader = 3;  // not present
    m11_format_front_cell_prompt(view.get(), &foe, title, hint);
    EXPECT_STREQ(title, "ATTACK WITH LEADER");
}

TEST(HudTextPortrait, CopiesNibblesAndRefusesPositionsOutsideTheFrame) {
    Tk1Champion ch{};
    ch.portrait_present = 1;
    // Each byte holds two pixels, the left one in the high nibble. The high nibble is the byte's
    // column and the low nibble its row modulo 16, so a swapped nibble or a wrong row length shows
    // up.
    for (int i = 0; i < TK1_CHAMPION_PORTRAIT_SIZE; ++i) ch.portrait[i] = (uint8_t)((i % 16) << 4 | (i / 16) % 16);
    std::vector<uint8_t> fb(64 * 40, 0xEE);
    // The picture is 32 x 29, so this is the furthest position that fits: 32 + 32 = 64 and 11 + 29
    // = 40.
    ASSERT_EQ(m11_draw_saved_champion_portrait_pc34(&ch, fb.data(), 64, 40, 32, 11), 1);
    EXPECT_EQ(fb[11 * 64 + 32], 0);
    EXPECT_EQ(fb[11 * 64 + 33], 0);
    // The last pixel is the low nibble of byte 28 * 16 + 15, which is 28 % 16 = 12. Its left
    // neighbour is the high nibble, 15.
    EXPECT_EQ(fb[(11 + 28) * 64 + 32 + 31], 28 % 16);
    EXPECT_EQ(fb[(11 + 28) * 64 + 32 + 30], 15);

    // Positions that put any pixel outside the frame are refused untouched,
    // to the left and above as well as to the right and below.
    struct Case {
        int x, y;
    };
    // One pixel too far on each side: 33 + 32 = 65 is over 64 and 12 + 29 = 41 is over 40. The
    // last case is a far negative x, which a check of the right edge alone would let pass.
    for (const Case c : {Case{-1, 0}, Case{0, -1}, Case{33, 0}, Case{0, 12}, Case{-2147483647, 0}}) {
        std::vector<uint8_t> frame(64 * 40, 0xEE);
        EXPECT_EQ(m11_draw_saved_champion_portrait_pc34(&ch, frame.data(), 64, 40, c.x, c.y), 0) << c.x << "," << c.y;
        for (uint8_t b : frame) ASSERT_EQ(b, 0xEE);
    }
    ch.portrait_present = 0;
    EXPECT_EQ(m11_draw_saved_champion_portrait_pc34(&ch, fb.data(), 64, 40, 0, 0), 0);
}

TEST_F(HudText, ActionCellsDeadBlackRestingHatched) {
    Tk1Party &party = view_->world.party;
    party.champion_count = 3;
    for (int s = 0; s < 3; ++s) {
        party.champions[s].present = 1;
        // Zero health is what makes the champion in slot 1 dead; the flag for being present stays
        // on.
        party.champions[s].health[0] = s == 1 ? 0 : 10;
        for (uint16_t &slot : party.champions[s].slots) slot = 0xFFFF;
    }
    m11_draw_tk_action_icon_cells(view_.get(), fb_.data(), 320, 200);
    // Slot 1 is dead: its whole 20 x 35 cell is 0 and nothing else.
    for (int y = 86; y < 121; ++y)
        for (int x = 255; x < 275; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
    EXPECT_EQ(at(233, 86), 4);
    EXPECT_EQ(at(233 + 2, 95), 4) << "icon square";
    EXPECT_EQ(at(299, 86), 0xEE) << "slot 3 is outside the party";

    // Resting: the living cells are hatched where x + y is even.
    view_->world.party_resting = 1;
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk_action_icon_cells(view_.get(), fb_.data(), 320, 200);
    // 233 + 87 = 320 is even and hatched with 0; the next pixel, 321, is odd and keeps colour 4.
    EXPECT_EQ(at(233, 87), 0);
    EXPECT_EQ(at(234, 87), 4);
    EXPECT_EQ(at(233, 86), 4);
}

TEST_F(HudText, ActionCellLayoutRows) {
    // With no edition set, the icons start at row 95; the edition cases below move them.
    EXPECT_EQ(m11_action_icon_cell_layout(view_.get()).icon_top, 95);
    view_->fmtowns_edition = 1;
    view_->fmtowns_receipt.valid = 1;
    view_->fmtowns_receipt.native_kind = 1;
    EXPECT_EQ(m11_action_icon_cell_layout(view_.get()).icon_top, 96);
    view_->fmtowns_receipt.native_kind = 2;
    const M11ActionCellLayout j = m11_action_icon_cell_layout(view_.get());
    EXPECT_EQ(j.top, 94);
    EXPECT_EQ(j.height, 62);
    EXPECT_EQ(j.icon_top, 117);

    // Title B's rows follow its running game's edition.
    view_->fmtowns_edition = 0;
    view_->fmtowns_receipt = {};
    view_->kind = M11_GAME_KIND_RQZ;
    auto profile = std::make_unique<RqzV1BootProfile>();
    struct Case {
        int32_t variant;
        bool running;
        M11ActionCellLayout want;
    };
    // Variants 9 and 10 give the same rows as native kinds 1 and 2 above. The last row repeats
    // variant 10 without a running game and gets the default rows.
    const Case cases[] = {
        {9, true, {86, 35, 96}}, {10, true, {94, 62, 117}}, {3, true, {86, 35, 95}}, {10, false, {86, 35, 95}}};
    for (const Case &c : cases) {
        view_->rqz.variant = c.variant;
        // The profile pointer is what marks a game as running; its contents are not filled in
        // here.
        view_->rqz.boot_profile = c.running ? profile.get() : nullptr;
        const M11ActionCellLayout l = m11_action_icon_cell_layout(view_.get());
        EXPECT_EQ(l.top, c.want.top) << c.variant << " running " << c.running;
        EXPECT_EQ(l.height, c.want.height) << c.variant << " running " << c.running;
        EXPECT_EQ(l.icon_top, c.want.icon_top) << c.variant << " running " << c.running;
    }
    // The profile is a local that dies with this test body, before TearDown uses the view, so the
    // view must not keep its address.
    view_->rqz.boot_profile = nullptr;
}

TEST_F(HudText, PanelBlitsNeedTheExactSize) {
    std::vector<uint8_t> pic(6 * 4);
    // Each pixel holds 6 * row + column, so one value tells which source pixel was copied.
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = (uint8_t)i;
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 20, pic.data(), 6, 4), 1);
    int32_t w = 0, h = 0;
    EXPECT_EQ(m11_panel_asset_source_loaded(view_.get(), 20, 6, 4, &w, &h), 1);
    EXPECT_EQ(m11_panel_asset_source_loaded(view_.get(), 20, 6, 5, &w, &h), 0);
    // A picture of the wrong size still reports its real width; a missing picture, two lines down,
    // reports 0.
    EXPECT_EQ(w, 6);
    EXPECT_EQ(m11_panel_asset_source_loaded(view_.get(), 21, 6, 4, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(m11_blit_panel_asset_native(view_.get(), fb_.data(), 320, 200, 20, 6, 5, 0, 0), 0);
    // From x 317 three of the six columns fit, so x 319 shows source column 2, and in row 3 that
    // is 20.
    ASSERT_EQ(m11_blit_panel_asset_native(view_.get(), fb_.data(), 320, 200, 20, 6, 4, 317, 0), 1);
    EXPECT_EQ(at(319, 3), 3 * 6 + 2) << "clipped at the right edge";
    // A region from column 4, 3 wide, would end at 7 in a picture 6 wide, and it is refused, not
    // cut. From column 3 it ends at 6 exactly and is drawn.
    EXPECT_EQ(m11_blit_panel_asset_region_native(view_.get(), fb_.data(), 320, 200, 20, 6, 4, 4, 1, 3, 2, 0, 0), 0);
    ASSERT_EQ(m11_blit_panel_asset_region_native(view_.get(), fb_.data(), 320, 200, 20, 6, 4, 3, 1, 3, 2, 0, 0), 1);
    EXPECT_EQ(at(0, 0), 6 + 3);
    EXPECT_EQ(at(2, 1), 12 + 5);
    EXPECT_EQ(at(3, 0), 0xEE);
}

namespace {

// A view over a small dungeon holding one weapon and one potion, with
// object names for their icons.
struct ThingsView : HudText {
    void SetUp() override {
        // The base must run first because the lines below fill in the view it creates.
        HudText::SetUp();
        gktest::DungeonBuilder b;
        const int m = b.add_map(4, 4);
        b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
        b.set_party(1, 1, 0);
        weapon_ = b.add_weapon({.type = 8});
        potion_ = b.add_potion({.type = 6});
        dungeon_ = std::make_unique<gktest::LoadedDungeon>(b);
        ASSERT_EQ(dungeon_->ok, 1);
        // The view borrows the tables inside dungeon_, which must outlive each use through the
        // view.
        view_->world.dungeon_things = &dungeon_->t;
        view_->object_names_loaded = 1;
        // The names are 15 letters long, one more than the leader hand shows, so the cut is
        // visible.
        for (int i = 0; i < M11_OBJECT_NAME_ROWS; ++i)
            std::snprintf(view_->object_names[i], sizeof view_->object_names[i], "AAAAAAAAAAAAAAA");
        // The strip of the potion's icon.
        std::vector<uint8_t> strip(256 * 32, 5);
        // Seven sheets are installed, so whichever one the potion's icon selects is present.
        for (int g = 42; g <= 48; ++g)
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, g, strip.data(), 256, 32), 1);
    }
    void TearDown() override {
        // dungeon_ is a member of this derived fixture and is destroyed before the view in the
        // base, so the view must let go of it first.
        view_->world.dungeon_things = nullptr;
        HudText::TearDown();
    }
    std::unique_ptr<gktest::LoadedDungeon> dungeon_;
    uint16_t weapon_ = 0, potion_ = 0;
};

}  // namespace

TEST_F(ThingsView, LeaderHandNameShowsItsFirstFourteenCharacters) {
    view_->leader_hand_present = 1;
    view_->leader_hand_thing = weapon_;
    // The frame is wider than the screen because 14 letters of 8 pixels from x 233 reach x 345. In
    // a frame of 320 the edge would hide where the name ends.
    std::vector<uint8_t> wide(400 * 60, 0xEE);
    m11_draw_v1_leader_hand_object_name(view_.get(), wide.data(), 400, 60);
    int blocks = 0;
    // Samples the left pixel of 20 letter positions. The 'A' is solid, so a drawn letter always
    // shows there.
    for (int k = 0; k < 20; ++k) blocks += wide[(size_t)33 * 400 + 233 + 8 * k] == 4;
    EXPECT_EQ(blocks, 14);
    EXPECT_EQ(wide[(size_t)33 * 400 + 233 + 8 * 14], 0xEE);
    // The name zone is cleared first; an empty hand leaves it cleared.
    view_->leader_hand_present = 0;
    m11_draw_v1_leader_hand_object_name(view_.get(), wide.data(), 400, 60);
    // This pixel held the first letter's colour after the earlier call, so 0 shows that the old
    // name was wiped.
    EXPECT_EQ(wide[(size_t)33 * 400 + 233], 0);
    EXPECT_EQ(wide[(size_t)38 * 400 + 319], 0);
    EXPECT_EQ(wide[(size_t)39 * 400 + 233], 0xEE);
}

TEST_F(ThingsView, ObjectPanelMaterialNeedsItsFormatter) {
    char name[M11_OBJECT_PANEL_NAME_SIZE], description[M11_OBJECT_PANEL_DESCRIPTION_SIZE];
    int32_t icon = -1, sheet = -1;
    // A weapon's description formatter is not available: no material at
    // all, not a name without its line.
    EXPECT_EQ(m11_build_v1_object_panel_source_material(view_.get(), weapon_, name, description, &icon, &sheet), 0);
    EXPECT_STREQ(name, "");
    ASSERT_EQ(m11_build_v1_object_panel_source_material(view_.get(), potion_, name, description, &icon, &sheet), 1);
    EXPECT_STREQ(name, "AAAAAAAAAAAAAAA");
    EXPECT_STREQ(description, "");
    // Each sheet holds 32 icons, so icon 40, for example, would be on sheet 43.
    EXPECT_EQ(sheet, 42 + icon / 32);
    // The dungeon holds one potion, so adding 5 to its reference keeps the type but points past
    // the table.
    EXPECT_EQ(m11_build_v1_object_panel_source_material(view_.get(), (uint16_t)(potion_ + 5), name, description,
                                                        &icon, &sheet),
              0)
        << "beyond the potion table";
    EXPECT_EQ(m11_build_v1_object_panel_source_material(view_.get(), 0xFFFE, name, description, &icon, &sheet), 0);
}

TEST_F(ThingsView, SetThingNextEndsTheList) {
    m11_v1_set_state_thing_next(view_.get(), potion_);
    // The low ten bits of a thing are its index in the table, and a new link of 0xFFFE marks the
    // end of the list.
    EXPECT_EQ(dungeon_->t.potions[potion_ & 0x3FF].link, 0xFFFE);
    m11_v1_set_state_thing_next(view_.get(), 0xFFFF);  // ignored
}

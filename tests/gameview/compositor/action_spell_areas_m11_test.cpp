/*
 * Draws the spell area and the action menu into a 320 x 200 frame of palette indices and checks
 * chosen pixels against values worked out by hand. The pictures and the font are synthetic, so an
 * expected pixel follows from its graphic number and position. A test first installs pictures and
 * adds champions, then sets the caster or the acting champion, and only then draws. The view, its
 * font and the frame belong to the fixture, while the active font is a global pointer into that
 * view, so set-up and tear-down have to stay paired. A frame drawn into more than once is refilled
 * wherever a later check must not see older pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_fmtowns_tables.h"

namespace {

// Lies outside the 1 to 14 of pattern() and differs from the 0 and 4 of the cells, so it marks
// pixels that no draw has reached.
constexpr uint8_t kUntouched = 0xEE;

// Digits and the rune glyphs (96-119) are full 6 x 6 blocks; letters are
// empty, so a name shows as background cells and a tab stays whole.
std::vector<uint8_t> rune_font_bitmap() {
    // Six rows of 128 bytes, one bit per pixel: 128 glyphs side by side, each in a cell 8 pixels
    // wide.
    std::vector<uint8_t> bits(768, 0);
    auto block = [&](int code) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                // The block starts at bit 3 of its cell, so its sixth column falls into the next
                // byte. For '0' (48) x runs from 387 to 392: five bits in byte 48 and one in byte
                // 49. The last code used is 119; code 127 would run over the end of its row.
                const int x = 8 * code + 3 + c;
                bits[(size_t)r * 128 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
    };
    for (int code = '0'; code <= '9'; ++code) block(code);
    for (int code = 96; code < 120; ++code) block(code);
    return bits;
}

// Gives 1 to 14, never the black of cleared areas, and shifts with the graphic number so that a
// wrong picture shows. pattern(9, 12, 4) is 1 + 47 % 14 = 6. The value can also be 4, the cell
// colour, so a probe meant to tell the two apart needs a spot where it is not.
uint8_t pattern(int graphic, int x, int y) { return (uint8_t)(1 + (graphic * 3 + x + 2 * y) % 14); }

class ActionSpellAreas : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_TK1;
        // Slot 0 is a real champion, so "nobody" has to be -1 for both the acting champion and the
        // caster.
        view_->acting_champion = -1;
        view_->spell.caster = -1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "areas"), 1);
        M11_Font_Init(&view_->font);
        const std::vector<uint8_t> bits = rune_font_bitmap();
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 557, bits.data(), bits.size()), 1);
        view_->font_loaded = 1;
        // The global points into view_. It has to be set again whenever view_ is replaced, and
        // cleared before the old view goes away.
        g_activeOriginalFont = &view_->font;
        fb_.assign(320 * 200, kUntouched);
    }
    // Also called by hand, followed by SetUp, where a test needs a fresh view in the middle. The
    // pointer is dropped first because the next SetUp destroys the view it refers to.
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    // Fills a w x h picture from pattern(). Installing the same number again replaces the picture,
    // which tests use to switch to another size.
    void install(int graphic, int w, int h) {
        std::vector<uint8_t> px((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = pattern(graphic, x, y);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, graphic, px.data(), w, h), 1);
    }
    // The name is padded with spaces and cut to the field, without a terminator. A health of 0
    // makes the champion dead. The count grows to slot + 1, so slots should be filled from 0
    // upwards or the gaps count as party members.
    void add_champion(int slot, const char *name, int health = 50) {
        Tk1Champion &c = view_->world.party.champions[slot];
        F0600_CHAMPION_InitEmpty_Compat(&c);
        c.present = 1;
        std::memset(c.name, ' ', sizeof c.name);
        std::memcpy(c.name, name, std::min(std::strlen(name), sizeof c.name));
        c.health[0] = (uint16_t)health;
        c.health[1] = 60;
        view_->world.party.champion_count = std::max(view_->world.party.champion_count, slot + 1);
    }
    // The sizes matter as much as the numbers: these belong to the PC layout, while the Amiga test
    // installs strips 96 pixels wide under the same two numbers.
    void pc_spell_pictures() {
        install(9, 87, 25);
        install(11, 14, 39);
    }
    // An index past the frame throws, but an x of 320 or more within it reads the next row.
    uint8_t at(int x, int y) const { return fb_.at((size_t)y * 320 + x); }
    void reset() { fb_.assign(fb_.size(), kUntouched); }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

}  // namespace

TEST_F(ActionSpellAreas, CasterTabsFollowTheLivingChampions) {
    pc_spell_pictures();
    add_champion(0, "ALDA");
    add_champion(1, "BREN", 0);  // dead
    add_champion(2, "CORA");
    add_champion(3, "DUNN");
    view_->spell_panel_open = 1;
    view_->spell.caster = 2;
    ASSERT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 1);
    for (int x = 233; x < 320; ++x) {
        // A tab is 12 columns wide, the caster's 45, with 2 black columns between them. From 233
        // the starts are 247 for the dead champion, 261 for the caster and 261 + 47 = 308 for the
        // last. The dead champion keeps the place but gets no fill.
        const bool tab = (x >= 233 && x <= 244) || (x >= 261 && x <= 305) || (x >= 308 && x <= 319);
        ASSERT_EQ(at(x, 42), tab ? 4 : 0) << "column " << x;
        ASSERT_EQ(at(x, 43), tab ? 4 : 0) << "column " << x;
    }
    for (int x = 247; x <= 258; ++x) ASSERT_EQ(at(x, 49), 0) << "the dead champion's tab stays black";
    EXPECT_EQ(at(233, 49), 0) << "the other tabs end at row 48";
    EXPECT_EQ(at(233, 48), 4);
    EXPECT_EQ(at(261, 49), 4) << "the caster's tab reaches row 49";
    EXPECT_EQ(at(224, 42), 0) << "the box left of the tabs is cleared";
    // The background picture below the tab row, then the six rune cells.
    EXPECT_EQ(at(233, 50), pattern(9, 0, 0));
    // The rune cells are 6 wide and 14 apart, so the first covers columns 239 to 244 and column
    // 245 already shows the picture, at its column 12 and row 4.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(at(239 + 14 * j, 54), 4) << "rune " << j;
    EXPECT_EQ(at(245, 54), pattern(9, 12, 4)) << "between rune cells the picture shows";
    // No rune entered: the PC blanks the entered line with space cells.
    EXPECT_EQ(at(241, 66), 0);
}

TEST_F(ActionSpellAreas, EnteredRunesAndTheRuneSetThatFollows) {
    pc_spell_pictures();
    add_champion(0, "ALDA");
    view_->spell_panel_open = 1;
    view_->spell.caster = 0;
    view_->spell.lines[0].count = 2;
    view_->spell.lines[0].runes[0] = 97;
    view_->spell.lines[0].runes[1] = 104;
    M11SpellAreaPlan plan;
    ASSERT_EQ(m11_build_tk1_spell_area_overlay_plan(view_.get(), &plan), 1);
    // Each set has six glyphs and each entered rune moves on by one set: 96 + 2 * 6 = 108.
    EXPECT_EQ(plan.symbols[0].glyph, 96 + 12) << "two runes entered: the third set";
    EXPECT_EQ(plan.entered_count, 2);
    EXPECT_EQ(plan.entered[1].glyph, 104);
    EXPECT_EQ(plan.entered[2].glyph, ' ');
    ASSERT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 1);
    // Entered cells are 9 columns apart from 241, on rows 66 to 71. The probes take the first
    // cell's top left corner, the inside of the second and the blank third.
    EXPECT_EQ(at(241, 66), 4);
    EXPECT_EQ(at(250, 71), 4);
    EXPECT_EQ(at(259, 66), 0) << "the third cell is a space";

    // Plans only exist for a living caster of the party.
    view_->spell.caster = 1;
    // Slot 1 lies beyond a party of one. The caster goes back to 0 before the next refusal, so
    // that one is due to the health alone.
    EXPECT_EQ(m11_build_tk1_spell_area_overlay_plan(view_.get(), &plan), 0);
    view_->spell.caster = 0;
    view_->world.party.champions[0].health[0] = 0;
    EXPECT_EQ(m11_build_tk1_spell_area_overlay_plan(view_.get(), &plan), 0);
    view_->spell.caster = -1;
    EXPECT_EQ(m11_build_tk1_spell_area_overlay_plan(view_.get(), &plan), 0);
    EXPECT_EQ(m11_build_tk1_spell_area_overlay_plan(view_.get(), nullptr), 0);
}

TEST_F(ActionSpellAreas, SpellAreaClearsAndRefusals) {
    add_champion(0, "ALDA");
    view_->spell.caster = 0;
    struct Case {
        const char *what;
        bool open;
        bool japanese;
        bool pictures;
        int result;
        int first_row;  // of the cleared rows, -1 for none
        int cleared_rows;
    };
    // An inactive panel clears its box and counts as drawn, while missing pictures clear the same
    // box but return 0. The rows run from 42 to 42 + 33 - 1 = 74, or from 50 to 82 in the Japanese
    // program.
    const Case cases[] = {
        {"inactive", false, false, true, 1, 42, 33},
        {"inactive, Japanese program", false, true, true, 1, 50, 33},
        {"missing pictures", true, false, false, 0, 42, 33},
    };
    for (const Case &c : cases) {
        // Every case starts from a new view and frame, otherwise the edition fields and pictures
        // of one case would carry over into the next.
        TearDown();
        SetUp();
        add_champion(0, "ALDA");
        view_->spell.caster = 0;
        view_->spell_panel_open = c.open;
        if (c.japanese) {
            // The edition flag, a valid receipt and native kind 2 are set together to select the
            // Japanese program; kind 1 is the English one.
            view_->fmtowns_edition = 1;
            view_->fmtowns_receipt.valid = 1;
            view_->fmtowns_receipt.native_kind = 2;
        }
        if (c.pictures) pc_spell_pictures();
        EXPECT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), c.result) << c.what;
        EXPECT_EQ(at(224, c.first_row - 1), kUntouched) << c.what;
        EXPECT_EQ(at(224, c.first_row), 0) << c.what;
        EXPECT_EQ(at(319, c.first_row + c.cleared_rows - 1), 0) << c.what;
        EXPECT_EQ(at(319, c.first_row + c.cleared_rows), kUntouched) << c.what;
        EXPECT_EQ(at(223, c.first_row), kUntouched) << c.what;
    }

    // The Japanese program draws the whole area 8 rows lower.
    TearDown();
    SetUp();
    pc_spell_pictures();
    add_champion(0, "ALDA");
    view_->spell.caster = 0;
    view_->spell_panel_open = 1;
    view_->fmtowns_edition = 1;
    view_->fmtowns_receipt.valid = 1;
    view_->fmtowns_receipt.native_kind = 2;
    ASSERT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 1);
    EXPECT_EQ(at(233, 50), 4) << "tab row";
    EXPECT_EQ(at(239, 62), 4) << "first rune cell";

    // Switches: the debug card and the classic chrome turned off draw nothing.
    reset();
    view_->debug_hud = 1;
    EXPECT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 0);
    view_->debug_hud = 0;
    // The debug flag is off again by now, so this refusal comes from the chrome switch. The frame
    // was refilled before the first refusal, so the count below covers both draws.
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    EXPECT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 0);
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200);
}

TEST_F(ActionSpellAreas, LegacyAmigaDrawsOnlyEnteredRunes) {
    install(9, 96, 33);
    install(11, 96, 36);
    // With these two flags the 96-pixel strips are used instead of the PC pictures.
    view_->asset_loader.legacy = 1;
    view_->asset_loader.legacy_big_endian = 1;
    add_champion(0, "ALDA");
    view_->spell_panel_open = 1;
    view_->spell.caster = 0;
    ASSERT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 1);
    // The Amiga strips: graphic 11 rows 12-23 at row 50, rows 24-35 at 62.
    EXPECT_EQ(at(224, 62), pattern(11, 0, 24));
    // With no rune entered the strip stays visible where the cells would be. The PC layout paints
    // blank cells over the same spot.
    for (int y = 66; y < 72; ++y)
        for (int x = 241; x < 277; ++x) ASSERT_EQ(at(x, y), pattern(11, x - 224, y - 62 + 24)) << x << "," << y;
    EXPECT_EQ(at(239, 54), 4) << "the rune cells are drawn";

    // A wrong-size picture clears the box.
    install(9, 96, 32);
    reset();
    EXPECT_EQ(m11_draw_v1_spell_area_overlay(view_.get(), fb_.data(), 320, 200), 0);
    EXPECT_EQ(at(224, 42), 0);
    EXPECT_EQ(at(319, 74), 0);
}

TEST_F(ActionSpellAreas, LabelCellOnlyFromAFourteenByThirtyNinePicture) {
    install(11, 14, 40);
    EXPECT_EQ(m11_blit_spell_label_cell(view_.get(), fb_.data(), 320, 200, 10, 10, 0), 0);
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200);
    install(11, 14, 39);
    // The last argument picks a 13-row cell after the first one: 0 starts at picture row 13, 1 at
    // row 26. Twelve of the 13 rows are copied, so (23, 21) is picture row 26 + 11 = 37.
    ASSERT_EQ(m11_blit_spell_label_cell(view_.get(), fb_.data(), 320, 200, 10, 10, 1), 1);
    EXPECT_EQ(at(10, 10), pattern(11, 0, 26));
    EXPECT_EQ(at(23, 21), pattern(11, 13, 37));
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200 - 14 * 12);
    ASSERT_EQ(m11_blit_spell_label_cell(view_.get(), fb_.data(), 320, 200, 10, 10, 0), 1);
    EXPECT_EQ(at(10, 10), pattern(11, 0, 13));
}

TEST_F(ActionSpellAreas, OneActionMenu) {
    install(10, 87, 45);
    add_champion(0, "ALDA");
    add_champion(1, "BREN");
    view_->acting_champion = 1;
    // 255 stands for no action. The picture height follows the number of real ones: 21 rows for
    // one, 33 for two, 45 for three.
    const uint8_t one[3] = {13, 255, 255};
    ASSERT_EQ(m11_draw_tk_action_menu_for(view_.get(), one, fb_.data(), 320, 200), 1);
    // The top 21 rows of graphic 10 at (233, 77); the name row and the
    // first action row draw cells over them.
    EXPECT_EQ(at(233, 77), pattern(10, 0, 0));
    EXPECT_EQ(at(319, 85), pattern(10, 86, 8));
    EXPECT_EQ(at(224, 77), 0) << "the box left of the picture is cleared";
    for (int x = 224; x < 320; ++x) ASSERT_EQ(at(x, 98), 0) << "below the 21 rows the box stays black";
    // "BREN" in 7 cells at baseline 83: empty letter glyphs, background 4.
    for (int x = 235; x < 235 + 42; ++x) ASSERT_EQ(at(x, 79), 4) << x;
    // The name cells end at column 276, so the picture is back at 277, its column 277 - 233 = 44.
    EXPECT_EQ(at(277, 79), pattern(10, 44, 2));
    // Rows two and three: 12 blank cells, background 0.
    for (int y = 101; y <= 118; ++y)
        for (int x = 241; x < 241 + 72; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;

    // The acting champion's own offer: an empty hand has three actions.
    reset();
    ASSERT_EQ(m11_draw_tk_action_menu(view_.get(), fb_.data(), 320, 200), 1);
    EXPECT_EQ(at(233, 121), pattern(10, 0, 44)) << "three actions: all 45 rows";
    const uint8_t none[3] = {255, 255, 255};
    EXPECT_EQ(m11_draw_tk_action_menu_for(view_.get(), none, fb_.data(), 320, 200), 0);
}

TEST_F(ActionSpellAreas, NoMenuForAnOrdinalBeyondTheParty) {
    install(10, 87, 45);
    add_champion(0, "ALDA");
    add_champion(1, "BREN");
    view_->acting_champion = 2;  // ordinal 3
    EXPECT_EQ(m11_draw_tk_action_menu(view_.get(), fb_.data(), 320, 200), 0);
    m11_draw_v1_action_area_overlay(view_.get(), fb_.data(), 320, 200);
    // The expected frame is built from the fill and the icon cells, then compared as a whole, so a
    // stray pixel anywhere fails. The icon cells come from the same function the area uses, which
    // is why one cell is also probed on its own below.
    std::vector<uint8_t> want(320 * 200, kUntouched);
    m11_fill_rect(want.data(), 320, 200, 233, 77, 87, 45, 0);
    m11_draw_tk_action_icon_cells(view_.get(), want.data(), 320, 200);
    EXPECT_EQ(fb_, want) << "the cleared area with the champions' icon cells";
    EXPECT_EQ(at(233, 86), 4) << "champion 0's cell";

    // A missing menu picture leaves the black box and still counts as drawn.
    M11_AssetLoader_Shutdown(&view_->asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "areas"), 1);
    view_->acting_champion = 0;
    reset();
    EXPECT_EQ(m11_draw_tk_action_menu(view_.get(), fb_.data(), 320, 200), 1);
    EXPECT_EQ(at(224, 77), 0);
    EXPECT_EQ(at(319, 121), 0);
}

TEST_F(ActionSpellAreas, FmtownsMenus) {
    add_champion(0, "ALDA");
    view_->acting_champion = 0;
    view_->fmtowns_edition = 1;
    view_->fmtowns_receipt.valid = 1;
    view_->fmtowns_receipt.native_kind = 2;
    install(10, 96, 72);
    const uint8_t three[3] = {13, 20, 23};
    // Action 20 must have a Japanese label, or the refusals below could come from the missing name
    // instead of the symbols.
    ASSERT_NE(tk1_v1_fmtowns_dyna_button_label_ja_pc34(20), nullptr);
    EXPECT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), three, fb_.data(), 320, 200), 0)
        << "the program's menu symbols are not where the layout expects them";
    // One of the two where the program's tables put it is not enough.
    view_->fmtowns_receipt.symbol_values[TK1_FMTOWNS_SYM_DRAW_DMENU] = tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("DRAW_DMENU");
    EXPECT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), three, fb_.data(), 320, 200), 0);
    view_->fmtowns_receipt.symbol_values[TK1_FMTOWNS_SYM_DYNAMENU] = tk1_v1_fmtowns_jtk_bss_vaddr_pc34("DYNAMENU");
    reset();
    ASSERT_EQ(m11_draw_tk_action_menu_for(view_.get(), three, fb_.data(), 320, 200), 1);
    EXPECT_EQ(at(233, 84), kUntouched);
    // The picture starts at column 224, so column 233 shows its column 9. Its 72 rows reach from
    // 85 to 156.
    EXPECT_EQ(at(233, 85), pattern(10, 9, 0));
    EXPECT_EQ(at(319, 156), pattern(10, 95, 71));
    EXPECT_EQ(at(233, 157), kUntouched);
    // One action number out of range refuses the whole menu, even though the first entry is good.
    const uint8_t bad[3] = {13, 44, 255};
    EXPECT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), bad, fb_.data(), 320, 200), 0);

    // The English program names the actions from its own table.
    view_->fmtowns_receipt.native_kind = 1;
    view_->fmtowns_receipt.action_name_count = 44;
    // Digits are used as names because they are the filled glyphs of the test font; letters would
    // leave nothing to probe.
    std::strcpy(view_->fmtowns_receipt.action_names[13], "11");
    std::strcpy(view_->fmtowns_receipt.action_names[20], "2");
    install(10, 87, 45);
    reset();
    const uint8_t two[3] = {13, 20, 255};
    ASSERT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), two, fb_.data(), 320, 200), 1);
    // The menu starts at row 77, so 33 rows end at 109.
    EXPECT_EQ(at(233, 109), pattern(10, 0, 32)) << "two actions: 33 rows";
    EXPECT_EQ(at(233, 110), 0);
    EXPECT_EQ(at(241, 89), 4) << "\"11\" in the first row";
    EXPECT_EQ(at(247, 89), 4);
    EXPECT_EQ(at(253, 89), 0);
    EXPECT_EQ(at(241, 101), 4) << "\"2\" in the second";
    EXPECT_EQ(at(247, 101), 0);
    std::strcpy(view_->fmtowns_receipt.action_names[20], "");
    EXPECT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), two, fb_.data(), 320, 200), 0)
        << "an action without a name in the table";
    EXPECT_EQ(m11_draw_tk1_fmtowns_dmenu_backdrop(view_.get(), nullptr, fb_.data(), 320, 200), 0);
}

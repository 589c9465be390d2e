/*
 * Draws the party's top row into an indexed frame and checks it by colour. The installed pictures
 * are flat, so counting one colour inside a layout zone tells which picture landed there; the
 * portraits carry a pattern instead, and their corners are probed. The fixture builds the view and
 * the global font pointer, a test changes some champion fields, draw() refills the frame and
 * renders, and the zone helpers read the result back. Those helpers take their rectangles from the
 * layout of the view's current variant, so the receipt fields must be set before they are called.
 */
#include "gameview/compositor/tk1/fmtowns_top_row_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "support/png_image.h"
#include "support/synthetic_graphics.h"
#include "tk1/view/tk1_fmtowns_hud.h"
#include "gameview/compositor/top_row_m11.h"

namespace {

// A title A FM Towns view with four living champions, the dead box (8), the
// hand boxes (33-35) and the icon strip (28), the start-up record found
// with its dungeon palettes, and the title's font bound for the names.
class FmtownsTopRow : public ::testing::Test {
protected:
    // Builds the view from nothing, because one test calls this again between its cases and must
    // not inherit their changes.
    void SetUp() override {
        view_.reset(new M11GameView{});
        std::snprintf(view_->game_id, sizeof view_->game_id, "tk1");
        view_->acting_champion = -1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "fm towns top row"), 1);
        view_->asset_loader.fmtowns = 1;
        view_->tk1_fmtowns_receipt_found = 1;
        view_->tk1_fmtowns_dungeon_palettes = 1;
        view_->fmtowns_receipt.native_kind = 1;
        install(28, 76, 14, 3);
        install(8, 67, 29, 6);
        // The colour is the graphic's own number, so finding 33 in a hand zone means graphic 33
        // was drawn there.
        for (int g = 33; g <= 35; ++g) install(g, 18, 18, (uint8_t)g);
        const auto font = gktest::synthetic_font_bitmap();
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 557, font.data(), font.size()), 1);
        view_->font_loaded = 1;
        // This global points into view_, so TearDown clears it before the view can be replaced or
        // destroyed.
        g_activeOriginalFont = &view_->font;
        Tk1Party &party = view_->world.party;
        party.champion_count = 4;
        party.leader = 0;
        // Names are eight bytes padded with spaces; the copy below takes exactly those eight and
        // no terminator.
        const char *names[4] = {"ALEX    ", "BO      ", "CY      ", "DEE     "};
        for (int s = 0; s < 4; ++s) {
            Tk1Champion &c = party.champions[s];
            c.present = 1;
            c.health[0] = 50;
            c.health[1] = 100;
            c.stamina[0] = c.stamina[1] = 80;
            c.mana[0] = c.mana[1] = 10;
            std::memcpy(c.name, names[s], 8);
            for (uint16_t &slot : c.slots) slot = 0xFFFF;
            c.portrait_present = 1;
            // Two pixels to a byte, 16 bytes to a row of 32. The high nibble is the slot plus one
            // and the low nibble the byte's column: slot 2 starts with 0x30, giving pixels 3 and
            // 0, and its last byte, 463, ends in 15.
            for (int i = 0; i < 16 * 29; ++i) c.portrait[i] = (uint8_t)(0x10 * (s + 1) + (i & 15));
        }
        fb_.assign(320 * 200, 0xEE);
    }
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    void install(int g, int w, int h, uint8_t colour) {
        const std::vector<uint8_t> px((size_t)w * h, colour);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, g, px.data(), w, h), 1);
    }
    // Pixels the drawer leaves alone stay 0xEE, a colour none of the checks look for. The width is
    // kept because at() needs it as the row stride.
    int draw(int32_t width = 320, int32_t height = 200) {
        fb_.assign((size_t)width * height, 0xEE);
        width_ = width;
        return m11_draw_tk1_fmtowns_top_row_zones(view_.get(), fb_.data(), width, height);
    }
    // w and h are the size of the item being placed in the zone. EXPECT is used since ASSERT
    // cannot stand in a function that returns a value.
    Tk1FmtownsHudRect rect(int32_t zone, int32_t w, int32_t h) const {
        Tk1FmtownsHudRect r{};
        EXPECT_EQ(tk1_v1_fmtowns_hud_layout_rect(m11_tk1_fmtowns_layout_variant(view_.get()), zone, w, h, &r), 1);
        return r;
    }
    // The caller keeps x and y inside the frame last drawn; there is no bounds check.
    uint8_t at(int32_t x, int32_t y) const { return fb_[(size_t)y * width_ + x]; }
    // How many pixels of the rectangle hold the colour.
    int count(const Tk1FmtownsHudRect &r, uint8_t colour) const {
        int n = 0;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) n += at(x, y) == colour;
        return n;
    }
    // The name area's top row is its fill alone (the text starts a row lower).
    bool name_drawn(int32_t slot) const {
        const Tk1FmtownsHudRect r = rect(159 + slot, 43, 7);
        for (int32_t x = r.x; x < r.x + 43; ++x)
            if (at(x, r.y) != 1) return false;
        return true;
    }
    bool portrait_drawn(int32_t slot) const {
        // The three probes match the pattern made in SetUp: the two pixels of the first byte and
        // the low nibble of the last one.
        const Tk1FmtownsHudRect r = rect(175 + slot, 32, 29);
        return at(r.x, r.y) == slot + 1 && at(r.x + 1, r.y) == 0 && at(r.x + 31, r.y + 28) == 15;
    }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
    int32_t width_ = 320;
};

TEST_F(FmtownsTopRow, InventoryPortraitTakesThePlaceOfTheName) {
    struct Case {
        const char *what;
        int32_t ordinal, leader, health, portrait;
        int32_t shown;      // whose name is not drawn, -1 none
        bool portrait_drawn;
    };
    // A dead champion and one without a portrait still lose their name, though no portrait
    // replaces it.
    const Case cases[] = {
        {"leader, no ordinal", 0, 1, 50, 1, 1, true},
        {"ordinal 3", 3, 0, 50, 1, 2, true},
        {"dead champion", 3, 0, 0, 1, 2, false},
        {"no portrait", 3, 0, 50, 0, 2, false},
        {"ordinal 5 shows nobody", 5, 0, 50, 1, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        view_->inventory_open = 1;
        view_->inventory_champion_ordinal = c.ordinal;
        view_->world.party.leader = c.leader;
        // The ordinal counts from one and zero falls back to the leader: ordinal 3 is champion 2,
        // while ordinal 0 with leader 1 is champion 1. Ordinal 5 gives 4, which the range check
        // below keeps from being written.
        const int32_t target = c.ordinal ? c.ordinal - 1 : c.leader;
        if (target >= 0 && target < 4) {
            view_->world.party.champions[target].health[0] = (uint16_t)c.health;
            view_->world.party.champions[target].portrait_present = c.portrait;
        }
        ASSERT_EQ(draw(), 1);
        // With shown at -1 the comparison holds for all four slots, so every name must be there.
        for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(name_drawn(s), s != c.shown) << s;
        if (c.shown >= 0) {
            EXPECT_EQ(portrait_drawn(c.shown), c.portrait_drawn);
        }
    }
}

TEST_F(FmtownsTopRow, BlankAndEmptyNamesAreNotDrawnAndTheLeaderIsColourNine) {
    std::memcpy(view_->world.party.champions[1].name, "        ", 8);
    std::memcpy(view_->world.party.champions[2].name, "EMPTY\0\0\0", 8);
    view_->world.party.leader = 3;
    ASSERT_EQ(draw(), 1);
    EXPECT_FALSE(name_drawn(1));
    EXPECT_FALSE(name_drawn(2));
    ASSERT_TRUE(name_drawn(0));
    // Champion 0 does not lead, so the text is colour 13 with no 9; the leader in slot 3 has it
    // the other way round.
    EXPECT_GT(count(rect(159, 43, 7), 13), 0);
    EXPECT_EQ(count(rect(159, 43, 7), 9), 0);
    EXPECT_GT(count(rect(159 + 3, 43, 7), 9), 0);
    EXPECT_EQ(count(rect(159 + 3, 43, 7), 13), 0);
}

TEST_F(FmtownsTopRow, DeadChampionGetsTheDeadBoxEmptyBarsAndNoHands) {
    view_->world.party.leader = 1;
    // Dead as the world leaves a champion: nothing left of any bar.
    Tk1Champion &dead = view_->world.party.champions[1];
    dead.health[0] = dead.stamina[0] = dead.mana[0] = 0;
    ASSERT_EQ(draw(), 1);
    const Tk1FmtownsHudRect box = rect(152, 67, 29);
    EXPECT_GT(count(box, 6), 0) << "the dead box";
    EXPECT_GT(count(rect(159 + 1, 43, 7), 13), 0) << "a dead leader's name is colour 13";
    EXPECT_EQ(count(rect(159 + 1, 43, 7), 9), 0);
    // These are champion 1's three bars; with nothing left, the whole bar area is colour 12.
    for (int32_t zone : {196, 200, 204}) {
        const Tk1FmtownsHudRect bar = rect(zone, 4, 25);
        EXPECT_EQ(count(bar, 12), bar.width * bar.height) << zone;
    }
    EXPECT_GT(count(rect(195, 4, 25), 7), 0) << "a living champion's bar in its colour";
    // Hand zones run two to a champion from 211, so 213 is the first of champion 1 and 211 the
    // first of champion 0.
    EXPECT_EQ(count(rect(213, 16, 16), 33), 0) << "no hand cell for the dead";
    EXPECT_GT(count(rect(211, 16, 16), 33), 0);
}

TEST(FmtownsHandCell, CellsAtTheFramesEdgesAreSkipped) {
    struct Case {
        int32_t x, y, width, height;
        bool fits;
    };
    // The hand box is 18 by 18 around a 16 by 16 cell, so one pixel is needed on each side. At x
    // 303 the box covers columns 302 to 319 and fits; at 304 it would need column 320.
    const Case cases[] = {
        {1, 1, 320, 200, true},     {0, 10, 320, 200, false},   {10, 0, 320, 200, false},
        {303, 10, 320, 200, true},  {304, 10, 320, 200, false}, {10, 183, 320, 200, true},
        {10, 184, 320, 200, false}, {-5, 10, 320, 200, false},
    };
    for (const Case &c : cases) {
        const Tk1FmtownsHudRect r{c.x, c.y, 16, 16, 0, 0};
        EXPECT_EQ(m11_tk1_fmtowns_hand_cell_fits(&r, c.width, c.height), c.fits ? 1 : 0) << c.x << "," << c.y;
    }
    EXPECT_EQ(m11_tk1_fmtowns_hand_cell_fits(nullptr, 320, 200), 0);
}

TEST_F(FmtownsTopRow, HandCellsInTheShortestFrameTheBarsAllow) {
    // The bars end a row below the hand cells, so the shortest frame that
    // keeps the row still shows every living champion's hands.
    const Tk1FmtownsHudRect bar = rect(195, 4, 25), hand = rect(212, 16, 16);
    // The box around the hand cell ends on this same row, so a frame cut here holds both exactly.
    ASSERT_EQ(bar.y + bar.height, hand.y + 16 + 1);
    ASSERT_EQ(draw(320, bar.y + bar.height), 1);
    EXPECT_GT(count(hand, 33), 0);
    EXPECT_EQ(draw(320, bar.y + bar.height - 1), 0);
}

TEST_F(FmtownsTopRow, LanguageChoosesTheLayoutVariant) {
    for (uint32_t kind : {1u, 2u}) {
        view_->fmtowns_receipt.native_kind = kind;
        EXPECT_EQ(m11_tk1_fmtowns_layout_variant(view_.get()), (int32_t)kind);
    }
    // The kind is still 2 from the loop, so a result of 1 shows the fallback and not the record's
    // value.
    view_->tk1_fmtowns_receipt_found = 0;
    EXPECT_EQ(m11_tk1_fmtowns_layout_variant(view_.get()), 1);
}

TEST_F(FmtownsTopRow, ReportsPresentedAndClearsWithoutStartUpData) {
    view_->debug = 1;
    // Reading the captured text also ends the capture, so the second draw has to start its own.
    testing::internal::CaptureStderr();
    ASSERT_EQ(draw(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("reason=fmtowns-top-row-presented"), std::string::npos);
    // A frame that would cut the bars refuses the row.
    testing::internal::CaptureStderr();
    EXPECT_EQ(draw(320, 20), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("reason=fmtowns-top-row-rejected"), std::string::npos);
    view_->debug = 0;

    // Without the start-up record's palettes only the cleared row stands.
    view_->tk1_fmtowns_dungeon_palettes = 0;
    // Clearing alone still counts as success, unlike the frame too short for the bars.
    ASSERT_EQ(draw(), 1);
    EXPECT_FALSE(name_drawn(0));
    EXPECT_EQ(count(rect(151, 67, 29), 12), 67 * 29);
}

TEST_F(FmtownsTopRow, GoldenRowWithAnOpenInventoryAndADeadChampion) {
    view_->world.party.leader = 3;
    view_->inventory_open = 1;
    view_->inventory_champion_ordinal = 3;
    view_->acting_champion = 0;
    Tk1Champion &dead = view_->world.party.champions[1];
    dead.health[0] = dead.stamina[0] = dead.mana[0] = 0;
    view_->world.party.champions[0].stamina[0] = 30;
    // Filled with 0 here, not 0xEE, so pixels left undrawn enter the golden picture as index 0.
    fb_.assign(320 * 200, 0);
    ASSERT_EQ(m11_draw_tk1_fmtowns_top_row_zones(view_.get(), fb_.data(), 320, 200), 1);
    static const auto palette = gktest::tk1_brightest_palette();
    // Rows are stored one after another, so the first 320 * 29 bytes are the top row and the rest
    // of the frame is not compared.
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/fmtowns-top-row",
                                       gktest::Image::indexed(320, 29, fb_.data(), palette.data(), 256)));
}

TEST_F(FmtownsTopRow, PartyPanelDrawsTheFmtownsRow) {
    view_->world.party.leader = 0;
    // This goes through the party panel instead of draw(), so the frame is refilled by hand;
    // width_ keeps its initial 320.
    fb_.assign(320 * 200, 0xEE);
    m11_draw_party_panel(view_.get(), fb_.data(), 320, 200);
    EXPECT_TRUE(name_drawn(1));
    EXPECT_GT(count(rect(195, 4, 25), 7), 0);
}

}  // namespace

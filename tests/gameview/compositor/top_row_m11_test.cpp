/*
 * Draws the top row of a 320 x 200 indexed screen and checks it pixel by pixel: champion icons,
 * name text, hand slots, shield borders and cleared zones, along with the gate that turns the
 * route on. The fixture gives each test a fresh view with four living champions and small made-up
 * graphics in its asset loader, whose pixel values tell which graphic or frame was read. The frame
 * buffer starts as 0xEE, so an untouched pixel stands apart from one drawn as 0, and tests refill
 * it where an earlier draw would hide the next result. Some tests also read stderr, where the
 * drawing code reports its state and refusals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/test_support.h"
#include "gameview/compositor/top_row_m11.h"

namespace {

using gktest::ScopedEnv;

// The icon strip: frame f (19 columns each) holds colour 12 (transparent)
// in its first column, then 3, 5, 10 and f + 1 in turn, so the frame read
// and the recolouring both show.
std::vector<uint8_t> icon_strip(int width = 76) {
    std::vector<uint8_t> p((size_t)width * 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < width; ++x) {
            const int f = x / 19, c = x % 19;
            static const uint8_t kCycle[4] = {3, 5, 10, 0};
            // Columns 1, 2 and 4 of a frame give 5, 10 and 3. Column 3 gives 0, which the next
            // line replaces with the frame's number plus one, so strip column 60 (frame 3, column
            // 3) holds 4.
            uint8_t v = c == 0 ? 12 : kCycle[c % 4];
            if (v == 0) v = (uint8_t)(f + 1);
            p[(size_t)y * width + x] = v;
        }
    return p;
}

class TopRow : public ::testing::Test {
protected:
    void SetUp() override {
        // The braces value-initialise the view, so a test needs to set only the fields it depends
        // on.
        view_.reset(new M11GameView{});
        std::snprintf(view_->game_id, sizeof view_->game_id, "tk1");
        // No champion is acting; 0 would name the first slot, which changes the box its action
        // hand gets.
        view_->acting_champion = -1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "top row"), 1);
        install(28, 76, 14, icon_strip());
        // Graphics 33 to 35 are the hand slot boxes, each filled with its own number so that one
        // pixel tells which box was drawn.
        for (int g = 33; g <= 35; ++g) install(g, 18, 18, std::vector<uint8_t>(18 * 18, (uint8_t)g));
        fb_.assign(320 * 200, 0xEE);
        Tk1Party &party = view_->world.party;
        party.champion_count = 4;
        for (int s = 0; s < 4; ++s) {
            Tk1Champion &c = party.champions[s];
            c.present = 1;
            c.health[0] = 50;
            c.health[1] = 100;
            for (uint16_t &slot : c.slots) slot = 0xFFFF;
        }
    }
    // The loader is a member of the view, so it is shut down here, while view_ still owns it.
    void TearDown() override { M11_AssetLoader_Shutdown(&view_->asset_loader); }
    // A failed ASSERT_EQ returns from this helper only: the calling test is marked as failed but
    // carries on.
    void install(int g, int w, int h, const std::vector<uint8_t> &px) {
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, g, px.data(), w, h), 1);
    }
    uint8_t at(int x, int y) const { return fb_[(size_t)y * 320 + x]; }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

// Top left corners of the 19 x 14 icon boxes, clockwise from the upper left, so slot 2 is lower
// right and slot 3 lower left. One blank column (300) and one blank row (14) separate them.
const int kBoxX[4] = {281, 301, 301, 281};
const int kBoxY[4] = {0, 0, 15, 15};

}  // namespace

TEST_F(TopRow, GateSwitchTable) {
    struct Case {
        const char *what;
        const char *chrome;
        const char *slice;
        int kind, mode, debug_hud;
        int want;
    };
    // Chrome is turned off by the exact string 0, as the 00 row shows, while the slice variable
    // leaves the gate open when it is empty or 0 and closes it at 1. The kind 1 and kind 2 rows
    // also carry modes 1 and 2, so modes 0 to 2 are seen to pass.
    const Case cases[] = {
        {"defaults kind 0", nullptr, nullptr, 0, 0, 0, 1},
        {"kind 1", nullptr, nullptr, 1, 1, 0, 1},
        {"kind 2", nullptr, nullptr, 2, 2, 0, 1},
        {"chrome 0", "0", nullptr, 0, 0, 0, 0},
        {"chrome 00", "00", nullptr, 0, 0, 0, 1},
        {"slice 0", nullptr, "0", 0, 0, 0, 1},
        {"slice empty", nullptr, "", 0, 0, 0, 1},
        {"slice 1", nullptr, "1", 0, 0, 0, 0},
        {"mode 3", nullptr, nullptr, 0, 3, 0, 0},
        {"debug hud", nullptr, nullptr, 0, 0, 1, 0},
        {"kind 5", nullptr, nullptr, 5, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ScopedEnv chrome("GLIMMERAK_V1_CHROME", c.chrome);
        ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", c.slice);
        view_->kind = c.kind;
        view_->presentation_mode = c.mode;
        view_->debug_hud = c.debug_hud;
        EXPECT_EQ(m11_tk1_v1_top_row_receipt_required(view_.get()), c.want) << c.what;
    }
    EXPECT_EQ(m11_tk1_v1_top_row_receipt_required(nullptr), 0);
}

TEST_F(TopRow, ChromeOffDisablesTheIconRouteWithItsReason) {
    ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    view_->debug = 1;
    ::testing::internal::CaptureStderr();
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    const std::string err = ::testing::internal::GetCapturedStderr();
    for (uint8_t b : fb_) ASSERT_EQ(b, 0xEE);
    EXPECT_NE(err.find("reason=v1-icon-route-disabled"), std::string::npos) << err;
}

TEST_F(TopRow, IconsTurnWithTheChampionAndClearEmptyBoxes) {
    Tk1Party &party = view_->world.party;
    party.champion_count = 2;
    party.champions[2].present = party.champions[3].present = 0;
    // The frame follows the champion's facing relative to the party, modulo 4. Champion 0 gives 1
    // - 1 = 0 and champion 1 gives 0 - 1 = -1, which wraps to 3.
    party.direction = 1;
    party.champions[0].facing = 1;  // relative 0
    party.champions[1].facing = 0;  // one step left of the party: relative 3
    party.champions[1].health[0] = 0;  // dead: keeps its icon on this route
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    EXPECT_EQ(at(281, 0), 7) << "transparent column shows the slot colour";
    EXPECT_EQ(at(281 + 1, 0), 5);
    EXPECT_EQ(at(281 + 3, 0), 1) << "frame 0";
    EXPECT_EQ(at(301, 0), 11);
    EXPECT_EQ(at(301 + 3, 5), 4) << "frame 3: source x 57";
    for (int i = 2; i < 4; ++i)
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 19; ++x) ASSERT_EQ(at(kBoxX[i] + x, kBoxY[i] + y), 0) << "box " << i;
}

TEST_F(TopRow, InvisibilityFillsColourOneAndBlanksThreeFiveTen) {
    // A non-zero count is enough to switch the recolouring on. The recoloured 0 then replaces the
    // fill of 1, so it is drawn as a colour, whereas the strip's 12 lets the fill show.
    view_->world.magic.status71_count = 1;
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(kBoxX[i], kBoxY[i]), 1) << i;
        EXPECT_EQ(at(kBoxX[i] + 1, kBoxY[i]), 0) << "colour 5 turns 0";
        EXPECT_EQ(at(kBoxX[i] + 2, kBoxY[i]), 0) << "colour 10 turns 0";
        EXPECT_EQ(at(kBoxX[i] + 4, kBoxY[i]), 0) << "colour 3 turns 0";
        EXPECT_EQ(at(kBoxX[i] + 3, kBoxY[i]), 1) << "frame 0 pixel 1 stays";
    }
}

TEST_F(TopRow, WrongStripSizeDrawsNothingForTitleA) {
    // One column short of four 19 pixel frames. The strip is refused as a whole, not clipped, so
    // even the complete frames 0 to 2 are not drawn.
    install(28, 75, 14, icon_strip(75));
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    for (uint8_t b : fb_) ASSERT_EQ(b, 0xEE);
    // Title B clears its four boxes instead.
    view_->kind = M11_GAME_KIND_RQZ;
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    EXPECT_EQ(at(281, 0), 0);
    // The last pixel of the lower right box: 301 + 18 and 15 + 13.
    EXPECT_EQ(at(319, 28), 0);
}

TEST_F(TopRow, FmtownsRouteBlacksOutDeadChampions) {
    // The FM Towns icon route needs these three flags together; dropping the palettes alone,
    // further down, switches it to clearing.
    view_->asset_loader.fmtowns = 1;
    view_->tk1_fmtowns_receipt_found = 1;
    view_->tk1_fmtowns_dungeon_palettes = 1;
    view_->world.party.champions[2].health[0] = 0;
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    EXPECT_EQ(at(281, 0), 7);
    EXPECT_EQ(at(301, 0), 11);
    for (int y = 15; y < 29; ++y)
        for (int x = 301; x < 320; ++x) ASSERT_EQ(at(x, y), 0);
    EXPECT_EQ(at(281, 15), 14);

    // Without the receipt's palettes the FM Towns zones are cleared instead.
    view_->tk1_fmtowns_dungeon_palettes = 0;
    // The first half left icon pixels and a black box behind, so the buffer is refilled to show
    // what the clearing itself writes.
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    // This clearing uses two colours: 12 for the status box and hand zones, 0 for the icon zones.
    EXPECT_EQ(at(0, 0), 12) << "status box 151";
    EXPECT_EQ(at(281, 0), 0) << "icon 113";
    EXPECT_EQ(at(4, 10), 12) << "hand 211";
}

TEST_F(TopRow, ZoneClearingPcLayout) {
    // A null view is accepted and selects the PC layout. The status boxes start 69 pixels apart
    // and are 67 wide, so box 3 runs from 207 to 273.
    m11_clear_tk1_v1_top_row_receipt_zones(nullptr, fb_.data(), 320, 200);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(273, 28), 0);
    EXPECT_EQ(at(274, 0), 0xEE) << "the gap between box 3 and the icons";
    EXPECT_EQ(at(319, 28), 0);
    EXPECT_EQ(at(300, 28), 0xEE) << "between the icon columns";
    EXPECT_EQ(at(0, 29), 0xEE);
    fb_.assign(fb_.size(), 0xEE);
    m11_clear_tk1_v1_status_bar_receipt_zones(fb_.data(), 320, 200);
    int cleared = 0;
    for (uint8_t b : fb_) cleared += b == 0;
    // Three bars for each of four champions, 4 pixels wide and 25 high. The exact count also shows
    // that no bars overlap and nothing else is cleared.
    EXPECT_EQ(cleared, 12 * 4 * 25);
    EXPECT_EQ(at(46, 2), 0);
    // The last pixel of the last bar: it starts at 60 within the box at 207, is 4 wide and covers
    // rows 2 to 26.
    EXPECT_EQ(at(60 + 207 + 3, 26), 0);
}

TEST_F(TopRow, NameTextCentresAtMostSevenCharacters) {
    M11Font font;
    M11_Font_Init(&font);
    std::vector<uint8_t> bits(768, 0);
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, bits.data(), bits.size()), 1);
    // The global borrows a font that lives on this stack frame, so it must be null again before
    // the test returns. Only EXPECT checks stand in between, since a failing ASSERT would return
    // early and leave the pointer dangling.
    g_activeOriginalFont = &font;
    // A blank font shows only the background cells.
    m11_draw_tk1_status_name_text(fb_.data(), 320, 200, 100, 10, "A", 15, 1);
    // Cells are six pixels wide and n characters start at 120 - 3n here: one covers 117 to 122,
    // seven cover 99 to 140.
    EXPECT_EQ(at(117, 6), 1);
    EXPECT_EQ(at(116, 6), 0xEE);
    EXPECT_EQ(at(122, 11), 1);
    EXPECT_EQ(at(123, 11), 0xEE);
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk1_status_name_text(fb_.data(), 320, 200, 100, 10, "ABCDEFGH", 15, 1);
    EXPECT_EQ(at(99, 6), 1);
    // The name is cut to seven characters before it is centred; eight would start at 96 and cover
    // this pixel.
    EXPECT_EQ(at(98, 6), 0xEE);
    EXPECT_EQ(at(99 + 41, 6), 1) << "seven cells";
    EXPECT_EQ(at(99 + 42, 6), 0xEE) << "the eighth character is not drawn";
    fb_.assign(fb_.size(), 0xEE);
    // The empty name and the missing font share one refilled buffer, and the closing loop checks
    // that neither call drew anything.
    m11_draw_tk1_status_name_text(fb_.data(), 320, 200, 100, 10, "", 15, 1);
    g_activeOriginalFont = nullptr;
    m11_draw_tk1_status_name_text(fb_.data(), 320, 200, 100, 10, "A", 15, 1);
    for (uint8_t b : fb_) ASSERT_EQ(b, 0xEE);
}

TEST_F(TopRow, HandSlotBoxesAndEmptyHandIcons) {
    // Icon strip 48 holds icons 192-223; each pixel is its cell number.
    std::vector<uint8_t> strip(256 * 32);
    // The mask removes the row term, so both rows of cells hold 0 to 15. Icon 213 is cell 21 of
    // the strip, in the second row, and its pixels are 5, the same as 213 & 15.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) strip[(size_t)y * 256 + x] = (uint8_t)((x / 16 + (y / 16) * 16) & 15);
    install(48, 256, 32, strip);
    Tk1Champion &c = view_->world.party.champions[1];
    c.wounds = 3;  // both hands wounded
    // Acting overrides the wounded look of the action hand's box but not of its icon, which stays
    // 215 instead of 214.
    view_->acting_champion = 1;
    struct Case {
        int hand;
        uint8_t box;
        uint8_t icon;  // low nibble of the empty-hand icon's cell
    };
    // Ready hand: wounded box 34, icon 213; action hand of the acting
    // champion: box 35 even when wounded, icon 215.
    for (const Case k : {Case{0, 34, 213 & 15}, Case{1, 35, 215 & 15}}) {
        fb_.assign(fb_.size(), 0xEE);
        m11_draw_v1_status_hand_slot(view_.get(), &c, fb_.data(), 320, 200, 1, k.hand, 73 + 20 * k.hand, 10);
        // The box covers 18 x 18 pixels from the given corner, and the 16 x 16 icon sits one pixel
        // inside it, so the corners show the box and the pixel at +1, +1 the icon.
        EXPECT_EQ(at(73 + 20 * k.hand, 10), k.box) << k.hand;
        EXPECT_EQ(at(73 + 20 * k.hand + 17, 27), k.box) << k.hand;
        EXPECT_EQ(at(74 + 20 * k.hand, 11), k.icon) << k.hand;
    }
    // Not acting: the wounded action hand shows 34; an unwounded one 33 and
    // icon 214.
    view_->acting_champion = -1;
    m11_draw_v1_status_hand_slot(view_.get(), &c, fb_.data(), 320, 200, 1, 1, 93, 10);
    EXPECT_EQ(at(93, 10), 34);
    c.wounds = 0;
    m11_draw_v1_status_hand_slot(view_.get(), &c, fb_.data(), 320, 200, 1, 1, 93, 10);
    EXPECT_EQ(at(93, 10), 33);
    EXPECT_EQ(at(94, 11), 214 & 15);
    // A dead champion keeps the box without an icon.
    c.health[0] = 0;
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_v1_status_hand_slot(view_.get(), &c, fb_.data(), 320, 200, 1, 1, 93, 10);
    // The pixel where the icon would begin shows the box graphic instead.
    EXPECT_EQ(at(94, 11), 33);
}

TEST_F(TopRow, AtariStSlotBoxIsRejectedWithItsLine) {
    view_->kind = M11_GAME_KIND_RQZ;
    view_->rqz_atari_st_handoff_complete = 1;
    view_->debug = 1;
    ::testing::internal::CaptureStderr();
    m11_draw_v1_status_hand_slot(view_.get(), &view_->world.party.champions[0], fb_.data(), 320, 200, 0, 0, 4, 10);
    // The fixture's 18 x 18 box is refused on this route, which takes a 32 x 18 surface and draws
    // only part of its width. The whole line is compared, so its wording and the size it reports
    // are fixed by this test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "glimmerak: rqz-atari-f0291 rejected stage=slot-surface graphic=33 size=18x18\n");
    EXPECT_EQ(at(4, 10), 0xEE);
    std::vector<uint8_t> wide(32 * 18, 7);
    for (int y = 0; y < 18; ++y) wide[(size_t)y * 32 + 1] = 12;
    install(33, 32, 18, wide);
    m11_draw_v1_status_hand_slot(view_.get(), &view_->world.party.champions[0], fb_.data(), 320, 200, 0, 0, 4, 10);
    EXPECT_EQ(at(4, 10), 7);
    EXPECT_EQ(at(5, 10), 0xEE) << "colour 12 is transparent";
    // The lower right corner of the drawn part: 4 + 17 and 10 + 17.
    EXPECT_EQ(at(21, 27), 7);
    EXPECT_EQ(at(22, 10), 0xEE) << "only the left 18 columns";
}

TEST_F(TopRow, ShieldBordersDrawPartySpellFireInOrder) {
    // Each border writes its own number on its own row and on a shared
    // pixel; 10 is transparent elsewhere.
    for (int g = 37; g <= 39; ++g) {
        std::vector<uint8_t> px(67 * 29, 10);
        // Graphic 37 marks row 0, 38 row 1 and 39 row 2, so each mark shows whether its border was
        // drawn, while the shared pixel at 20, 20 keeps the number of the last one.
        px[(size_t)(g - 37) * 67 + 5] = (uint8_t)g;
        px[20 * 67 + 20] = (uint8_t)g;
        install(g, 67, 29, px);
    }
    M11ShieldMaterial m{1, 1, 37, 38, 39, 67, 29, 10, 557, 1};
    view_->world.magic.fire_shield = view_->world.magic.spell_shield = view_->world.magic.party_shield = 5;
    // Slot 2 starts at x 2 * 69 = 138. The drawing order is 37 for the party, 39 for the spell and
    // 38 for the fire shield, which is not the order of the numbers.
    m11_draw_tk1_v1_f0659_shield_borders(view_.get(), &m, fb_.data(), 320, 200, 2);
    EXPECT_EQ(at(138 + 5, 0), 37);
    EXPECT_EQ(at(138 + 5, 1), 38);
    EXPECT_EQ(at(138 + 5, 2), 39);
    EXPECT_EQ(at(138 + 20, 20), 38) << "the fire shield is drawn last";
    EXPECT_EQ(at(138, 0), 0xEE);

    // Without 39 only 37 is drawn: the first failure ends the list.
    install(39, 67, 28, std::vector<uint8_t>(67 * 28, 39));
    fb_.assign(fb_.size(), 0xEE);
    m11_draw_tk1_v1_f0659_shield_borders(view_.get(), &m, fb_.data(), 320, 200, 2);
    EXPECT_EQ(at(138 + 5, 0), 37);
    // Graphic 39 is now one row too short and comes second, so 38 is never reached although it is
    // intact, and the shared pixel stays 37.
    EXPECT_EQ(at(138 + 5, 1), 0xEE);
    EXPECT_EQ(at(138 + 20, 20), 37);

    // No borders for a dead champion or without a ready material.
    fb_.assign(fb_.size(), 0xEE);
    view_->world.party.champions[2].health[0] = 0;
    m11_draw_tk1_v1_f0659_shield_borders(view_.get(), &m, fb_.data(), 320, 200, 2);
    // Health is restored before ready is cleared, so each of the two calls has a single reason to
    // draw nothing.
    view_->world.party.champions[2].health[0] = 5;
    m.ready = 0;
    m11_draw_tk1_v1_f0659_shield_borders(view_.get(), &m, fb_.data(), 320, 200, 2);
    for (uint8_t b : fb_) ASSERT_EQ(b, 0xEE);
}

TEST_F(TopRow, HudStateLinesPrintOncePerState) {
    view_->debug = 1;
    // The other three champions keep present set, yet the masks below read 0x1: slots at or past
    // the count are left out.
    view_->world.party.champion_count = 1;
    view_->world.party.champions[0].facing = 2;
    ::testing::internal::CaptureStderr();
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    // Nothing changed since the first call, so this one must add no text; the exact comparison
    // below would fail on a repeated line.
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "glimmerak: tk1-hud-state source-kind=0 platform={iigs:0 fmtowns:0} mode=0 v1-chrome=1 v2-slice=0 "
              "inventory=0 reason=source-icon-strip-loaded fallback-icon-strip={loaded:1 size:76x14} champions=1 "
              "present-mask=0x1 alive-mask=0x1 icon-eligible-mask=0x1\n"
              "glimmerak: tk1-hud-champion slot=0 present=1 hp=50/100 portrait=0 direction=2 eligible=1\n");
    // A changed state prints again.
    view_->world.party.champions[0].health[0] = 49;
    ::testing::internal::CaptureStderr();
    m11_draw_v1_champion_icons(view_.get(), fb_.data(), 320, 200);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hp=49/100"), std::string::npos);
}

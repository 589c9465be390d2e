#include "gameview/compositor/party_panel_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/fixture_game_view.h"
#include "support/golden.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "tk1/view/tk1_top_row.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/view_scene.h"

namespace {

const gktest::ViewScene kScene{{"#####", "#...#", "#...#", "#####"}, 2, 2, 0};

// The four champions of the fixture's helper over the synthetic PC
// graphics and the font of the graphics file.
void fill_party(M11GameView *v) {
    ASSERT_EQ(M11_Font_LoadFromGraphicsDat(&v->font, v->asset_loader.stream, v->asset_loader.index), 1);
    v->font_loaded = 1;
    gktest::put_four_champions(*v);
}

std::string reasons_of(const std::string &err) {
    std::string out;
    for (size_t at = err.find("reason="); at != std::string::npos; at = err.find("reason=", at + 1))
        out += err.substr(at + 7, err.find(' ', at) - at - 7) + ";";
    return out;
}

uint8_t px(gktest::SceneGameView &v, int x, int y) { return v.frame()[(size_t)y * 320 + x]; }

}  // namespace

// The whole title A frame of the fixture game, started as the program
// starts a dungeon file, with four champions put into its party: rows 0-28
// are the top row. The program's own screenshot of the same party is held
// against the same golden (top_row_program_test).
TEST(PartyPanel, TopRowGoldenThroughTheFrame) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(v.font_loaded, 1);
    ASSERT_EQ(v.font.graphic, 557);
    gktest::put_four_champions(v);
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    v.debug = 1;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_Draw(&v, fb.data(), 320, 200), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reasons_of(err).find("pc34-top-row-presented"), std::string::npos) << err;

    auto at = [&](int x, int y) { return fb[(size_t)y * 320 + x]; };
    const uint8_t kColour[4] = {7, 11, 8, 14};
    for (int s = 0; s < 4; ++s) {
        const int x = 69 * s;
        EXPECT_EQ(at(x + 45, 20), 12) << "status box fill";
        EXPECT_EQ(at(x + 42, 6), 1) << "name area";
        for (int y = 2; y <= 14; ++y) ASSERT_EQ(at(x + 46, y), 12) << s << " health blank row " << y;
        for (int y = 15; y <= 26; ++y) ASSERT_EQ(at(x + 46, y), kColour[s]) << s << " health row " << y;
        for (int y = 2; y <= 26; ++y) ASSERT_EQ(at(x + 60, y), 12) << s << " mana row " << y;
    }
    static const auto palette = gktest::tk1_brightest_palette();
    const gktest::Image rows = gktest::Image::indexed(320, 29, fb.data(), palette.data(), 256);
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/top-row-four-champions", rows));
}

TEST(PartyPanel, RejectionsLeaveTheRowCleared) {
    struct Case {
        const char *reason;
        void (*spoil)(gktest::SceneGameView &);
    };
    const Case cases[] = {
        {"pc34-top-row-inventory-handoff-rejected",
         [](gktest::SceneGameView &v) {
             v->world.party.champion_count = 0;
             for (Tk1Champion &c : v->world.party.champions) c.present = 0;
         }},
        {"pc34-top-row-panel-material-load-rejected",
         [](gktest::SceneGameView &v) { v.install(17, 223, 136, std::vector<uint8_t>(223 * 136, 3)); }},
        {"pc34-top-row-conditional-status-material-rejected",
         [](gktest::SceneGameView &v) {
             v->world.magic.fire_shield = 4;
             v.install(38, 67, 28, std::vector<uint8_t>(67 * 28, 3));
         }},
        // A top-row picture of the wrong size fails the panel material
        // already (after another reason: the debug line is printed
        // only when it changes).
        {"pc34-top-row-panel-material-load-rejected",
         [](gktest::SceneGameView &v) { v.install(33, 17, 18, std::vector<uint8_t>(17 * 18, 3)); }},
    };
    for (const Case &c : cases) {
        gktest::SceneGameView v(kScene);
        ASSERT_TRUE(v.ok());
        fill_party(v.get());
        c.spoil(v);
        v->debug = 1;
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
        m11_tk1_runtime_capture_routes_open(v.get());
        ::testing::internal::CaptureStderr();
        m11_draw_party_panel(v.get(), v.frame(), 320, 200);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(reasons_of(err).find(c.reason), std::string::npos) << c.reason << ": " << err;
        // The row's route is seen unproven: no capture of this frame.
        EXPECT_EQ(m11_tk1_runtime_capture_publish(v.get(), v.frame(), 320, 200), 0) << c.reason;
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(px(v, 69 * s, 0), 0) << c.reason;
            EXPECT_EQ(px(v, 69 * s + 66, 28), 0) << c.reason;
            EXPECT_EQ(px(v, 69 * s + 46 + 14, 26), 0) << c.reason;
        }
        EXPECT_EQ(px(v, 319, 28), 0) << c.reason;
        EXPECT_EQ(px(v, 0, 29), 0xEE) << c.reason << ": nothing below the top row";
    }
    // A drawn row proves its route, and the frame is captured.
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    m11_tk1_hall_frame_records_reset();
    m11_tk1_runtime_capture_routes_open(v.get());
    m11_draw_party_panel(v.get(), v.frame(), 320, 200);
    EXPECT_EQ(m11_tk1_runtime_capture_publish(v.get(), v.frame(), 320, 200), 1);
    EXPECT_EQ(m11_tk1_runtime_capture_receipt()->mask, M11_CAPTURE_ROUTE_TOP_ROW);
    m11_tk1_hall_frame_records_reset();
}

// A hand-slot command names its hand by its zone (211 + 2 * slot, one more
// for the action hand). One whose zone belongs to another slot still draws
// its box, but no object icon.
TEST(PartyPanel, HandSlotZoneOfAnotherSlotDrawsTheBoxWithoutAnIcon) {
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    auto assets = std::make_unique<Tk1V1TopRowAssets>();
    auto frame = std::make_unique<Tk1V1TopRowFrame>();
    auto presentation = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_EQ(tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&v->asset_loader, assets.get()), 1);
    ASSERT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(&v->world.party, 0, 0, assets.get(), frame.get()), 1);
    ASSERT_EQ(tk1_v1_champion_top_row_presentation_from_frame_pc34(frame.get(), assets.get(), presentation.get()), 1);
    const Tk1V1TopRowCommand *ready = nullptr;
    for (int32_t i = 0; i < presentation->command_count && !ready; ++i) {
        const Tk1V1TopRowCommand &c = presentation->commands[i];
        if (c.kind == TK1_TOP_ROW_BLIT_HAND_BOX && c.slot == 1) ready = &c;
    }
    ASSERT_NE(ready, nullptr);
    ASSERT_EQ(ready->zone_id, 213) << "slot 1's ready hand";
    Tk1V1Rect icon{};
    ASSERT_EQ(tk1_v1_champion_status_hand_icon_rect_pc34(1, 0, &icon), 1);

    auto draw = [&](const Tk1V1TopRowCommand &c) {
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        m11_draw_tk1_v1_top_row_hand_slot(v.get(), &c, fb.data(), 320, 200);
        return fb;
    };
    const std::vector<uint8_t> with_icon = draw(*ready);
    const M11Picture *box = M11_AssetLoader_Load(&v->asset_loader, ready->graphic);
    ASSERT_NE(box, nullptr);
    // Zones of slot 0's ready hand and of slot 2's action hand, and one
    // beyond every hand.
    for (int32_t zone : {211, 216, 219}) {
        Tk1V1TopRowCommand other = *ready;
        other.zone_id = zone;
        const std::vector<uint8_t> fb = draw(other);
        for (int y = 0; y < ready->height; ++y)
            for (int x = 0; x < ready->width; ++x)
                ASSERT_EQ(fb[(size_t)(ready->y + y) * 320 + ready->x + x], box->pixels[(size_t)y * box->width + x])
                    << "zone " << zone << " at " << x << "," << y;
        EXPECT_EQ(fb[(size_t)(ready->y + ready->height) * 320 + ready->x], 0xEE) << "nothing outside the box";
    }
    int differing = 0;
    const std::vector<uint8_t> bare = [&] {
        Tk1V1TopRowCommand other = *ready;
        other.zone_id = 211;
        return draw(other);
    }();
    for (int y = icon.y; y < icon.y + icon.height; ++y)
        for (int x = icon.x; x < icon.x + icon.width; ++x)
            differing += with_icon[(size_t)y * 320 + x] != bare[(size_t)y * 320 + x];
    EXPECT_GT(differing, 0) << "its own zone shows the hand's icon";
}

TEST(PartyPanel, MissingViewOrFramebufferDrawsNothing) {
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
    m11_draw_party_panel(nullptr, v.frame(), 320, 200);
    m11_draw_party_panel(v.get(), nullptr, 320, 200);
    v->debug_hud = 1;
    m11_draw_party_panel(v.get(), nullptr, 320, 200);
    for (uint8_t b : v.frame_bytes()) ASSERT_EQ(b, 0xEE);
}

TEST(PartyPanelFallback, SliceArtBoxesAndHorizontalBars) {
    gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", "1");
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    Tk1Party &party = v->world.party;
    party.champions[2].health[0] = 0;    // dead
    party.champions[3].health[0] = 200;  // above its maximum
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
    m11_draw_party_panel(v.get(), v.frame(), 320, 200);
    for (int s = 0; s < 4; ++s) {
        const int x = 12 + 77 * s;
        EXPECT_NE(px(v, x, 27), 0xEE) << "box " << s << " starts at " << x;
        EXPECT_NE(px(v, x + 70, 27), 0xEE) << s;
        if (s < 3) { EXPECT_EQ(px(v, x + 71, 27), 0xEE) << "gap after box " << s; }
    }
    EXPECT_NE(px(v, 313, 27), 0xEE);
    EXPECT_EQ(px(v, 314, 27), 0xEE) << "the base picture ends at 313";
    // Health 50 of 100: 29 of the 59 track pixels filled in colour 9.
    EXPECT_EQ(px(v, 12 + 4, 20), 9);
    EXPECT_EQ(px(v, 12 + 4 + 28, 21), 9);
    EXPECT_EQ(px(v, 12 + 4 + 29, 20), 12);
    // The dead champion's bars are empty tracks.
    EXPECT_EQ(px(v, 166 + 4, 20), 12);
    EXPECT_EQ(px(v, 166 + 62, 20), 12);
    // Above the maximum the fill runs past the 59-pixel track.
    EXPECT_EQ(px(v, 243 + 4 + 70, 20), 9);
    EXPECT_EQ(px(v, 243 + 4, 25), 12) << "mana 0 of 10: track only";
}

TEST(PartyPanelFallback, PcLayoutWithTheDebugHud) {
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    v->debug_hud = 1;
    Tk1Party &party = v->world.party;
    party.champion_count = 3;
    party.champions[3].present = 0;
    party.champions[1].health[0] = 0;
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
    m11_draw_party_panel(v.get(), v.frame(), 320, 200);
    // Living slot 0: box fill 12, vertical health bar half full.
    EXPECT_EQ(px(v, 46, 26), 7);
    EXPECT_EQ(px(v, 46, 2), 12);
    // Dead slot 1: the dead box (graphic 8) and nothing of the bars or hands.
    const M11Picture *dead = M11_AssetLoader_Load(&v->asset_loader, 8);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(px(v, 69 + 46, 26), dead->pixels[26 * 67 + 46]);
    EXPECT_EQ(px(v, 69 + 4 + 9, 19), dead->pixels[19 * 67 + 13]) << "no hand slot";
    // Empty slot 3 under the debug HUD: the double outline in colour 12.
    EXPECT_EQ(px(v, 207 + 70, 27), 12);
    EXPECT_EQ(px(v, 207 + 69, 26), 12);
    EXPECT_EQ(px(v, 207 + 68, 25), 0);
}

TEST(PartyPanelFallback, BarGraphSwitchOnlyChangesTitleB) {
    gktest::ScopedEnv bars("GLIMMERAK_V1_BAR_GRAPHS", "0");
    for (int kind : {0, (int)M11_GAME_KIND_RQZ}) {
        gktest::SceneGameView v(kScene);
        ASSERT_TRUE(v.ok());
        fill_party(v.get());
        v->kind = kind;
        v->debug_hud = 1;
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
        m11_draw_party_panel(v.get(), v.frame(), 320, 200);
        if (kind == 0) {
            EXPECT_EQ(px(v, 46, 26), 7) << "title A keeps its vertical bars";
        } else {
            // Past the hand slots: full stamina, mana 0 of 10.
            EXPECT_EQ(px(v, 50, 23), 7) << "title B's horizontal stamina bar";
            EXPECT_EQ(px(v, 50, 25), 12);
            EXPECT_EQ(px(v, 50, 26), 12) << "the status box fill below the bars";
        }
    }
}

namespace {

struct ActiveFont {
    explicit ActiveFont(const M11Font *font) { g_activeOriginalFont = font; }
    ~ActiveFont() { g_activeOriginalFont = nullptr; }
};

// The frame of the scene's party panel, from a framebuffer of 0xEE.
std::vector<uint8_t> panel(gktest::SceneGameView &v) {
    std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 0xEE);
    m11_draw_party_panel(v.get(), v.frame(), 320, 200);
    return v.frame_bytes();
}

struct Box {
    int x, y, w, h;
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Holds the hit frame against the one without the hit: every changed pixel
// lies in the splash or in the number's cells, the splash shows its
// picture's visible pixels, and the number's cells are the damage font's
// colour 8 blocks with colour 15 glyphs.
void expect_indicator(gktest::SceneGameView &v, const std::vector<uint8_t> &plain, const std::vector<uint8_t> &hit,
                      int graphic, const Box &splash, uint8_t transparent, const Box &digits, const char *what) {
    const M11Picture *p = M11_AssetLoader_Load(&v->asset_loader, graphic);
    ASSERT_NE(p, nullptr) << what;
    ASSERT_EQ(p->width, splash.w) << what;
    int glyph = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = (size_t)y * 320 + x;
            if (digits.holds(x, y)) {
                ASSERT_TRUE(hit[i] == 8 || hit[i] == 15) << what << " digit cell " << x << "," << y;
                glyph += hit[i] == 15;
            } else if (splash.holds(x, y)) {
                const uint8_t s = p->pixels[(size_t)(y - splash.y) * p->width + (x - splash.x)];
                ASSERT_EQ(hit[i], s == transparent ? plain[i] : s) << what << " splash " << x << "," << y;
            } else {
                ASSERT_EQ(hit[i], plain[i]) << what << " outside the indicator " << x << "," << y;
            }
        }
    EXPECT_GT(glyph, 0) << what << ": no digit drawn";
}

}  // namespace

// A champion just hit shows the top-row splash (graphic 15) with the amount
// over it, or, while its inventory is open, the larger one (graphic 16)
// with the number placed for it. A hit of 0 shows nothing and keeps the row.
TEST(PartyPanel, DamageIndicatorWithItsNumber) {
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    ActiveFont font(&v->font);
    const std::vector<uint8_t> plain = panel(v);
    ASSERT_EQ(plain[(size_t)26 * 320 + 69 + 46], 11) << "the row is drawn";

    v->champion_damage_timer[1] = 3;
    v->champion_damage_amount[1] = 27;
    int ox = 0, oy = 0;
    Tk1V1Rect r{};
    ASSERT_EQ(tk1_v1_champion_damage_indicator_rect_pc34(1, 45, 7, &r), 1);
    ASSERT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(1, 27, 0, &ox, &oy), 1);
    expect_indicator(v, plain, panel(v), 15, {r.x, r.y, r.width, r.height}, 0, {ox, oy - 4, 12, 6}, "top row");

    // Slot 1's inventory: the larger splash and its number.
    v->inventory_open = 1;
    v->inventory_champion_ordinal = 2;
    const std::vector<uint8_t> inventory_plain = [&] {
        v->champion_damage_timer[1] = 0;
        return panel(v);
    }();
    v->champion_damage_timer[1] = 3;
    ASSERT_EQ(tk1_v1_champion_inventory_damage_indicator_rect_pc34(1, 32, 29, &r), 1);
    ASSERT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(1, 27, 1, &ox, &oy), 1);
    expect_indicator(v, inventory_plain, panel(v), 16, {r.x, r.y, r.width, r.height}, 0, {ox, oy - 4, 12, 6},
                     "inventory");

    v->champion_damage_amount[1] = 0;
    EXPECT_EQ(panel(v), inventory_plain) << "a hit of 0";
}

// The fallback row (here the PC layout under the debug HUD) draws the
// splash with colour 10 transparent and the number only over a drawn
// splash; slice art always shows the number, centred in the box.
TEST(PartyPanelFallback, DamageSplashThenItsNumber) {
    gktest::SceneGameView v(kScene);
    gktest::stop_sound(*v.get());  // the switches change while the view lives
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    ActiveFont font(&v->font);
    v->font_loaded = 1;
    v->debug_hud = 1;
    const std::vector<uint8_t> plain = panel(v);
    v->champion_damage_timer[2] = 4;
    v->champion_damage_amount[2] = 5;
    int ox = 0, oy = 0;
    Tk1V1Rect r{};
    ASSERT_EQ(tk1_v1_champion_damage_indicator_rect_pc34(2, 45, 7, &r), 1);
    ASSERT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(2, 5, 0, &ox, &oy), 1);
    expect_indicator(v, plain, panel(v), 15, {r.x, r.y, r.width, r.height}, 10, {ox, oy - 4, 6, 6}, "PC layout");

    // With the inventory open only the leader's slot takes the inventory's
    // splash: slot 2 keeps the top-row one.
    v->inventory_open = 1;
    v->champion_damage_timer[2] = 0;
    const std::vector<uint8_t> open_plain = panel(v);
    v->champion_damage_timer[2] = 4;
    expect_indicator(v, open_plain, panel(v), 15, {r.x, r.y, r.width, r.height}, 10, {ox, oy - 4, 6, 6},
                     "inventory open, not the leader");
    v->champion_damage_timer[2] = 0;
    v->champion_damage_timer[0] = 4;
    v->champion_damage_amount[0] = 5;
    ASSERT_EQ(tk1_v1_champion_inventory_damage_indicator_rect_pc34(0, 32, 29, &r), 1);
    ASSERT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(0, 5, 1, &ox, &oy), 1);
    expect_indicator(v, open_plain, panel(v), 16, {r.x, r.y, r.width, r.height}, 10, {ox, oy - 4, 6, 6},
                     "the leader's inventory");
    v->inventory_open = 0;
    v->champion_damage_timer[0] = 0;

    // Without a splash of its size no number either.
    v.install(15, 44, 7, std::vector<uint8_t>(44 * 7, 3));
    v->champion_damage_timer[2] = 4;
    EXPECT_EQ(panel(v), plain);

    // Slice art: no splash, yet the number at (x + 33 - width / 2, y + 11).
    gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", "1");
    v->champion_damage_timer[2] = 0;
    const std::vector<uint8_t> slice_plain = panel(v);
    v->champion_damage_timer[2] = 4;
    const std::vector<uint8_t> slice_hit = panel(v);
    const int x = 12 + 77 * 2 + 33 - M11_Font_MeasureString("5") / 2;
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int px = 0; px < 320; ++px) {
            const size_t i = (size_t)y * 320 + px;
            if (slice_hit[i] == slice_plain[i]) continue;
            ++changed;
            EXPECT_TRUE(px >= x && px < x + 8 && y >= 11 && y < 19) << px << "," << y;
        }
    EXPECT_GT(changed, 0);
}

// Which top row is drawn, chosen anew on every call: the source-graphics
// row (it draws champion 0's icon from the strip at (281, 0)) or the
// fallback (which leaves the icons to the compositor, or covers them with
// the slice art's row).
TEST(PartyPanel, PathChoiceTable) {
    struct Case {
        const char *what;
        const char *chrome, *slice;
        int mode, debug_hud, kind;
        bool source;
    };
    const Case cases[] = {
        {"defaults", nullptr, nullptr, 0, 0, 0, true},
        {"debug HUD", nullptr, nullptr, 0, 1, 0, false},
        {"chrome 0", "0", nullptr, 0, 0, 0, false},
        {"slice 1", nullptr, "1", 0, 0, 0, false},
        {"slice 00", nullptr, "00", 0, 0, 0, false},
        {"mode 3", nullptr, nullptr, 3, 0, 0, false},
        {"slice 0", nullptr, "0", 0, 0, 0, true},
        {"slice empty", nullptr, "", 0, 0, 0, true},
        {"mode 1", nullptr, nullptr, 1, 0, 0, true},
        {"mode 2", nullptr, nullptr, 2, 0, 0, true},
        {"title B", nullptr, nullptr, 0, 0, (int)M11_GAME_KIND_RQZ, false},
    };
    gktest::SceneGameView v(kScene);
    gktest::stop_sound(*v.get());  // the switches change while the view lives
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    ActiveFont font(&v->font);
    // Champion 0 faces the party's way: the strip's first frame.
    const M11Picture *strip = M11_AssetLoader_Load(&v->asset_loader, 28);
    ASSERT_NE(strip, nullptr);
    const uint8_t icon = strip->pixels[(size_t)5 * strip->width + 4];
    ASSERT_TRUE(icon != 1 && icon != 0xEE && icon != 12);
    for (const Case &c : cases) {
        gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", c.chrome);
        gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", c.slice);
        v->presentation_mode = c.mode;
        v->debug_hud = c.debug_hud;
        v->kind = c.kind;
        const std::vector<uint8_t> fb = panel(v);
        EXPECT_EQ(fb[(size_t)5 * 320 + 285] == icon, c.source) << c.what;
        EXPECT_NE(fb[(size_t)26 * 320 + 46], 0xEE) << c.what << ": a top row is drawn";
    }
}

// The HUD-state lines go to standard error only with the debug log on.
TEST(PartyPanel, ReasonLinesOnlyWithTheDebugLog) {
    gktest::SceneGameView v(kScene);
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    v->world.party.champion_count = 0;
    for (Tk1Champion &c : v->world.party.champions) c.present = 0;
    ::testing::internal::CaptureStderr();
    panel(v);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The PC layout's texts and dead boxes: an empty slot under the debug HUD
// is labelled "SLOT 4" and "EMPTY" in the title font (and not at all
// without it, as every title A text); a dead champion's box is the dead
// picture with its name in colour 13 and neither bars nor hand slots, and
// title B, without a dead picture of its size, leaves a box of colour 0.
// Slice art writes "DEAD" under the name.
TEST(PartyPanelFallback, EmptySlotLabelsAndDeadChampions) {
    gktest::SceneGameView v(kScene);
    gktest::stop_sound(*v.get());  // the switches change while the view lives
    ASSERT_TRUE(v.ok());
    fill_party(v.get());
    v->debug_hud = 1;
    Tk1Party &party = v->world.party;
    party.champion_count = 3;
    party.champions[3].present = 0;
    party.champions[1].health[0] = 0;
    auto ink = [](const std::vector<uint8_t> &fb, const Box &b, uint8_t colour) {
        int n = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) n += fb[(size_t)y * 320 + x] == colour;
        return n;
    };
    const Box slot_label{211, 6, 40, 6}, empty_label{211, 16, 40, 6};
    // Without the title font (a title A game being drawn) the box picture
    // alone shows there.
    M11GameView *const before = g_drawState;
    g_drawState = v.get();
    const std::vector<uint8_t> bare = panel(v);
    g_drawState = before;
    {
        ActiveFont font(&v->font);
        const std::vector<uint8_t> fb = panel(v);
        EXPECT_GE(ink(fb, slot_label, 15), ink(bare, slot_label, 15) + 10) << "SLOT 4";
        EXPECT_GE(ink(fb, empty_label, 15), ink(bare, empty_label, 15) + 10) << "EMPTY";
        // The dead champion: its name in 13 over the name area's colour 1.
        EXPECT_GT(ink(fb, {69, 0, 43, 7}, 13), 0);
        EXPECT_EQ(ink(fb, {69 + 46, 2, 18, 25}, 7) + ink(fb, {69 + 46, 2, 18, 25}, 11), 0) << "no bars";
    }

    // Title B without a usable dead picture.
    v->kind = M11_GAME_KIND_RQZ;
    v.install(8, 66, 29, std::vector<uint8_t>(66 * 29, 3));
    EXPECT_EQ(ink(panel(v), {69, 0, 67, 29}, 0), 67 * 29);

    // Slice art: "DEAD" at (x + 4, y + 12) in colour 8.
    v->kind = 0;
    gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", "1");
    ActiveFont font(&v->font);
    EXPECT_GT(ink(panel(v), {89 + 4, 12, 24, 6}, 8), 0);
}

// The modern launcher picture drawn in the test process: picture sizes,
// the backdrop cache, the layouts that depend on counts and sizes, the
// main view's animated parts, the game options' tiles and launch button,
// the footer texts, the distinct-colour count, and a long run of frames
// drawn through the caches and afresh that must agree pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "launcher/model/extras_m12.h"
#include "launcher/render/game_cards_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "support/test_support.h"

namespace {

struct Picture {
    int32_t w, h;
    std::vector<uint8_t> px;
    Picture(int32_t width, int32_t height) : w(width), h(height), px((size_t)width * height * 4, 0) {}
    std::string rgb(int x, int y) const {
        const uint8_t *p = px.data() + ((size_t)y * w + x) * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

std::string rgb(M12Color c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// (weight x target + (255 - weight) x old) / 255 per channel.
std::string blended(M12Color old, M12Color target, int weight) {
    auto ch = [&](int o, int t) { return (weight * t + (255 - weight) * o) / 255; };
    return std::to_string(ch(old.r, target.r)) + "," + std::to_string(ch(old.g, target.g)) + "," +
           std::to_string(ch(old.b, target.b));
}

class ModernMenu : public ::testing::Test {
protected:
    void SetUp() override {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
        menu_.view = M12_VIEW_MAIN;
        g_nav_level = 0;
        m12_modern_set_caching(1);
        m12_modern_reset_caches();
    }
    void TearDown() override {
        g_nav_level = 0;
        m12_modern_set_caching(1);
        M12_StartupMenu_Destroy(&menu_);
    }
    Picture render(int32_t w = 1920, int32_t h = 1080) {
        Picture p(w, h);
        M12_ModernMenu_Render(&menu_, p.px.data(), w, h);
        return p;
    }
    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(ModernMenu, SmallPicturesStayInsideAndTooSmallOnesAreUntouched) {
    for (int32_t view : {M12_VIEW_MAIN, M12_VIEW_SETTINGS, M12_VIEW_MESSAGE, M12_VIEW_GAME_OPTIONS, M12_VIEW_MUSEUM}) {
        menu_.view = view;
        menu_.activated_entry = 0;
        menu_.options_flow = 2;
        const size_t guard = 1 << 16;
        std::vector<uint8_t> buffer(16 * 16 * 4 + 2 * guard, 0x5A);
        M12_ModernMenu_Render(&menu_, buffer.data() + guard, 16, 16);
        for (size_t i = 0; i < guard; ++i) {
            ASSERT_EQ(buffer[i], 0x5A) << "view " << view;
            ASSERT_EQ(buffer[buffer.size() - 1 - i], 0x5A) << "view " << view;
        }
        for (size_t i = guard + 3; i < guard + 16 * 16 * 4; i += 4) ASSERT_EQ(buffer[i], 255);
    }
    std::vector<uint8_t> narrow(15 * 100 * 4, 0x5A);
    M12_ModernMenu_Render(&menu_, narrow.data(), 15, 100);
    M12_ModernMenu_Render(nullptr, narrow.data(), 15, 100);
    M12_ModernMenu_Render(&menu_, nullptr, 1920, 1080);
    for (uint8_t b : narrow) ASSERT_EQ(b, 0x5A);
    EXPECT_EQ(M12_ModernMenu_NativeWidth(), 1920);
    EXPECT_EQ(M12_ModernMenu_NativeHeight(), 1080);
}

TEST_F(ModernMenu, BackdropIsDrawnOncePerTwoFramesAndEachGrainLookOnce) {
    // Game options of a non-title entry: nothing but the backdrop above the footer.
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 8;
    const struct {
        uint32_t frame;
        uint32_t draws;
    } steps[] = {{10, 1}, {11, 1}, {12, 2}, {13, 2}, {26, 2}, {27, 2}, {31, 3}};
    for (const auto &s : steps) {
        menu_.animation_counter = s.frame;
        const Picture cached = render();
        EXPECT_EQ(m12_modern_background_draws(), s.draws) << s.frame;
        // The cached picture is the backdrop of the bucket's first frame.
        Picture direct(1920, 1080);
        draw_background(M12Canvas{direct.px.data(), 1920, 1080}, s.frame / 2 * 2);
        EXPECT_EQ(cached.rgb(20, 20), direct.rgb(20, 20)) << s.frame;
        EXPECT_EQ(cached.rgb(780, 440), direct.rgb(780, 440)) << s.frame << " (left torch)";
    }
    // Another size starts again.
    menu_.animation_counter = 10;
    render(800, 600);
    EXPECT_EQ(m12_modern_background_draws(), 4u);
}

// The message view darkens the backdrop to a third, every colour byte
// exactly (rounded down) and alpha untouched: compared over the top rows,
// where the game options of a non-title entry show the bare backdrop.
TEST_F(ModernMenu, MessageViewDarkensTheBackdropToAThird) {
    for (uint32_t frame : {10u, 27u}) {
        menu_.animation_counter = frame;
        menu_.view = M12_VIEW_GAME_OPTIONS;
        menu_.activated_entry = 8;
        const Picture bare = render();
        menu_.view = M12_VIEW_MESSAGE;
        for (int32_t art : {0, 1}) {
            menu_.message_card_art = art;
            const Picture dim = render();
            size_t wrong = 0;
            for (size_t i = 0; i < (size_t)1920 * 40 * 4; ++i) {
                const int want = i % 4 == 3 ? bare.px[i] : bare.px[i] / 3;
                if (dim.px[i] != want) ++wrong;
            }
            EXPECT_EQ(wrong, 0u) << "frame " << frame << " art " << art;
        }
    }
}

// Over the title's art, the message card lays a veil: each colour byte of
// the art becomes (61 x byte + 1552, 1552, 2716) / 255, rounded down. Checked
// on the strip above the logo, where nothing else is drawn, wherever the
// art (fitted to the card's box) lies.
TEST_F(ModernMenu, MessageCardVeilsTheTitleArt) {
    for (const char *game : {"tk1", "rqz"}) {
        const M12GeneratedCardArt *art = M12_GeneratedCardArt_Find(game);
        ASSERT_NE(art, nullptr) << game;
        menu_.view = M12_VIEW_MESSAGE;
        menu_.message_card_art = 1;
        std::snprintf(menu_.message_card_art_game_id, sizeof menu_.message_card_art_game_id, "%s",
                      game);
        const Picture shown = render();
        Picture bare(1920, 1080);
        const int32_t x = (1920 - 1060) / 2, y = (1080 - 500) / 2;
        draw_generated_card_art(M12Canvas{bare.px.data(), 1920, 1080}, art, x + 4, y + 4, 1052, 492,
                                0);
        const int add[3] = {1552, 1552, 2716};
        size_t wrong = 0, compared = 0;
        for (int32_t py = y + 6; py < y + 40; ++py) {
            for (int32_t px = x + 30; px < x + 1030; ++px) {
                const size_t at = ((size_t)py * 1920 + (size_t)px) * 4;
                if (bare.px[at + 3] != 255) continue;  // outside the art
                ++compared;
                for (int ch = 0; ch < 3; ++ch) {
                    if (shown.px[at + ch] != (61 * bare.px[at + ch] + add[ch]) / 255) ++wrong;
                }
                if (shown.px[at + 3] != 255) ++wrong;
            }
        }
        EXPECT_GT(compared, 1000u) << game;
        EXPECT_EQ(wrong, 0u) << game;
    }
}

// While a scan runs, a frame whose grain look is missing draws its
// backdrop afresh and keeps no look; a look built before the scan is used.
// Once the scan has ended the looks are built again as frames need them.
TEST_F(ModernMenu, AScanBuildsNoGrainLookAndUsesTheLooksBuilt) {
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 8;
    const struct {
        uint32_t frame;
        int32_t startup_scan, data_dir_scan;
        uint32_t draws;  // backdrop drawings so far
    } steps[] = {
        {12, 0, 0, 1},  // look of 12 built
        // No look built: the bucket's backdrop, drawn once per two frames.
        {14, 1, 0, 2}, {15, 1, 0, 2}, {16, 0, 1, 3},
        {12, 1, 0, 3}, {13, 0, 1, 3},                 // the look built before the scan
        {14, 0, 0, 4}, {15, 0, 0, 4}, {16, 0, 0, 5},  // scan over: looks built again
    };
    for (const auto &s : steps) {
        menu_.animation_counter = s.frame;
        menu_.startup_scan_running = s.startup_scan;
        menu_.data_dir_scan_active = s.data_dir_scan;
        const Picture cached = render();
        EXPECT_EQ(m12_modern_background_draws(), s.draws) << s.frame;
        Picture direct(1920, 1080);
        draw_background(M12Canvas{direct.px.data(), 1920, 1080}, s.frame / 2 * 2);
        EXPECT_EQ(cached.rgb(20, 20), direct.rgb(20, 20)) << s.frame;
        EXPECT_EQ(cached.rgb(1440, 440), direct.rgb(1440, 440)) << s.frame << " (right torch)";
    }
    menu_.startup_scan_running = menu_.data_dir_scan_active = 0;
}

TEST_F(ModernMenu, ViewsWithoutALayoutShowTheMainView) {
    const Picture main = render();
    EXPECT_STREQ(m12_modern_key_hint(&menu_), "UP DOWN MOVE    ENTER SELECT    ESC BACK");
    for (int32_t view : {7, 99}) {
        menu_.view = view;
        EXPECT_EQ(render().px, main.px) << view;
        EXPECT_STREQ(m12_modern_key_hint(&menu_), "UP DOWN MOVE    ENTER SELECT    ESC BACK");
    }
    const struct {
        int32_t view;
        int32_t level;
        const char *hint;
    } hints[] = {{M12_VIEW_MAIN, 4, "UP DOWN MOVE    ENTER OPEN    ESC BACK"},
                 {M12_VIEW_SETTINGS, 0, "UP DOWN MOVE    LEFT RIGHT CYCLE    ESC BACK"},
                 {M12_VIEW_MESSAGE, 0, "ENTER OR ESC RETURNS TO MENU"},
                 {M12_VIEW_GAME_OPTIONS, 0, "UP DOWN MOVE    LEFT RIGHT CYCLE    ENTER LAUNCH    ESC BACK"},
                 {M12_VIEW_MUSEUM, 0, "UP DOWN SECTIONS    LEFT RIGHT PAGE    ESC BACK"},
                 {M12_VIEW_MANUAL, 0, "ESC: BACK  ENTER: README URL IS LISTED ABOVE"},
                 {M12_VIEW_CHANGELOG, 0, "UP/DOWN SCROLL  LEFT/RIGHT PAGE  ESC BACK"},
                 {M12_VIEW_BESTIARY, 0, "UP/DOWN SCROLL  LEFT/RIGHT CATEGORY  ESC BACK"},
                 {M12_VIEW_ITEMS, 0, "UP/DOWN SCROLL  LEFT/RIGHT CATEGORY  ESC BACK"},
                 {M12_VIEW_SCREENSHOTS, 0, "ARROWS MOVE    ENTER OPENS    SPACE DELETES    ESC BACK"}};
    for (const auto &h : hints) {
        menu_.view = h.view;
        g_nav_level = h.level;
        EXPECT_STREQ(m12_modern_key_hint(&menu_), h.hint);
    }
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.options_flow = 2;
    EXPECT_STREQ(m12_modern_key_hint(&menu_), "UP DOWN MOVE    LEFT RIGHT CYCLE    ENTER LAUNCH    ESC BACK");
    menu_.options_flow = 0;
    menu_.view = M12_VIEW_MESSAGE;
    menu_.quit_question_open = 1;
    EXPECT_STREQ(m12_modern_key_hint(&menu_), "ENTER OR ESC QUITS    ANY OTHER KEY RETURNS TO MENU");
    menu_.quit_question_open = 0;
    menu_.data_dir_scan_active = 1;
    EXPECT_STREQ(m12_modern_key_hint(&menu_), "ENTER OR ESC CANCELS SCAN");
    menu_.data_dir_scan_active = 0;
}

TEST_F(ModernMenu, QuickResumeCardStandsOnTheRailLitWhenSelected) {
    const Picture without = render();
    menu_.quick_resume_available = 1;
    std::snprintf(menu_.launch_request.game_id, sizeof menu_.launch_request.game_id, "tk1");
    menu_.selected_entry = 0;
    const Picture unlit = render();
    EXPECT_NE(unlit.px, without.px);
    EXPECT_EQ(unlit.rgb(100, 1080 - 268), rgb(M12_BORDER_VIOLET));
    menu_.selected_entry = -1;
    const Picture lit = render();
    EXPECT_EQ(lit.rgb(100, 1080 - 268), rgb(M12_GOLD));
    EXPECT_EQ(lit.rgb(100, 1080 - 240), "45,39,77");
}

TEST_F(ModernMenu, SettingsRowsFormOneColumnUpToEightAndTwoFromNine) {
    menu_.view = M12_VIEW_SETTINGS;
    int32_t one = -1, two = -1;
    for (int32_t tab = 0; tab < M12_SETTINGS_TAB_COUNT; ++tab) {
        int32_t count = 0;
        M12_StartupMenu_GetSettingsRowsForTab(tab, &count);
        if (count <= 8 && one < 0) one = tab;
        if (count >= 9 && two < 0) two = tab;
    }
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    const std::string border = rgb(M12_BORDER_VIOLET), gold = rgb(M12_GOLD);
    auto edge = [&](const Picture &p, int x, int y) { return p.rgb(x, y) == border || p.rgb(x, y) == gold; };
    // The second row's left and right edges (the first may hold the language flag).
    menu_.settings_tab = one;
    const Picture single = render();
    EXPECT_TRUE(edge(single, 132, 366 + 25));
    EXPECT_TRUE(edge(single, 132 + 1656 - 1, 366 + 25));
    menu_.settings_tab = two;
    const Picture pair = render();
    EXPECT_TRUE(edge(pair, 132 + 816 - 1, 366 + 25));
    EXPECT_TRUE(edge(pair, 972, 366 + 25));
    EXPECT_FALSE(edge(pair, 960, 366 + 25));  // between the columns
}

TEST_F(ModernMenu, FooterShortensLongFoldersAndHidesThemForStreamers) {
    const std::string base = "/home/player/games/collection/";
    const std::string f62 = base + std::string(62 - base.size(), 'x');
    const std::string f63 = base + std::string(62 - base.size(), 'x') + "y";
    char line[160];
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s", f62.c_str());
    m12_modern_data_dir_line(&menu_, line, sizeof line);
    // The folder as written (names are case-sensitive), the label in capitals.
    EXPECT_EQ(std::string(line), "DATA DIR  " + f62);
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s", f63.c_str());
    m12_modern_data_dir_line(&menu_, line, sizeof line);
    const std::string cut = f63.substr(0, 28) + "..." + f63.substr(63 - 31);
    EXPECT_EQ(std::string(line), "DATA DIR  " + cut);
    menu_.streamer_mode = 1;
    m12_modern_data_dir_line(&menu_, line, sizeof line);
    EXPECT_STREQ(line, "DATA DIR  (HIDDEN)");
}

TEST_F(ModernMenu, MuseumPagesAreClampedToTheThird) {
    menu_.view = M12_VIEW_MUSEUM;
    menu_.museum_page = 2;
    const Picture third = render();
    menu_.museum_page = 5;
    EXPECT_EQ(render().px, third.px);
    menu_.museum_page = 0;
    EXPECT_NE(render().px, third.px);
    menu_.museum_category = 9;
    menu_.museum_page = 2;
    const Picture clamped = render();
    menu_.museum_category = 4;
    EXPECT_EQ(render().px, clamped.px);
    EXPECT_STREQ(g_modernMuseumCategories[3].texts[0], "GLIMMERAK PROJECT");
    EXPECT_EQ(g_modernMuseumCategories[3].page_count, 3);
}

TEST_F(ModernMenu, MainViewPlacesCardsAndAnimatesTheRail) {
    menu_.animation_counter = 0;
    menu_.selected_entry = 1;
    const Picture p = render();
    // Cards 450 x 444 at x 476, 948, 1420 and y 40, 506: their outlines.
    for (int x : {476, 1420}) {
        EXPECT_EQ(p.rgb(x, 140), rgb(M12_BORDER_VIOLET)) << x;
        EXPECT_EQ(p.rgb(x + 449, 140), rgb(M12_BORDER_VIOLET)) << x;
        EXPECT_EQ(p.rgb(x, 606), rgb(M12_BORDER_VIOLET)) << x;
    }
    EXPECT_EQ(p.rgb(948, 140), rgb(M12_GOLD));  // the selected card
    // The sixth card shows the last entry, the settings card.
    EXPECT_EQ(p.rgb(1430, 508), "40,50,110");

    // Ember 0 at (80, 216) over the rail picture, weight 34; its neighbour
    // weight 17. No glow reaches that far from the rail's middle.
    const uint8_t *src = g_m12GlimmerakRailRgb + ((size_t)((216 - 43) * 778 / 942) * 320 + (80 - 45) * 320 / 384) * 3;
    EXPECT_EQ(p.rgb(80, 216), blended(M12Color{src[0], src[1], src[2]}, M12Color{255, 148, 50}, 34));
    const uint8_t *next = g_m12GlimmerakRailRgb + ((size_t)((216 - 43) * 778 / 942) * 320 + (81 - 45) * 320 / 384) * 3;
    EXPECT_EQ(p.rgb(81, 216), blended(M12Color{next[0], next[1], next[2]}, M12Color{255, 210, 108}, 17));
}

// Texts of the main view stay readable: the project address is not under
// the museum button, and on the settings card the presentation mode stands
// apart from the language code, "AUTO" included.
TEST_F(ModernMenu, MainViewTextsAreNotDrawnOverEachOther) {
    auto count = [](const Picture &p, int x0, int y0, int x1, int y1, M12Color c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += p.rgb(x, y) == rgb(c);
        return n;
    };
    // Column groups of the colour in a band, split by gaps of 8 columns or more.
    auto groups = [](const Picture &p, int x0, int y0, int x1, int y1, M12Color c) {
        int n = 0, gap = 8;
        for (int x = x0; x < x1; ++x) {
            bool any = false;
            for (int y = y0; y < y1 && !any; ++y) any = p.rgb(x, y) == rgb(c);
            if (any && gap >= 8) ++n;
            gap = any ? 0 : gap + 1;
        }
        return n;
    };
    for (const bool explicit_language : {false, true}) {
        SCOPED_TRACE(explicit_language ? "language EN" : "language AUTO");
        menu_.language_explicit = explicit_language ? 1 : 0;
        menu_.language_index = 0;
        const Picture p = render();
        // The museum button spans x 66-407, y 882-939; the address is
        // lavender text centred on x 237 below it, inside the rail, whole:
        // not cut off where the button ends.
        EXPECT_EQ(count(p, 66, 882, 408, 944, M12_LAVENDER), 0);
        EXPECT_GT(count(p, 100, 944, 374, 988, M12_LAVENDER), 20);
        // The settings card at (1420, 506), 450 x 444: its code and mode
        // row near its foot, right of the flag.
        EXPECT_EQ(groups(p, 1476, 850, 1700, 880, M12_GOLD), 2);
    }
}

// The extras rows start below the menu's title and its line: the
// lavender "EXPLORE GLIMMERAK" stands whole above the first row's box.
TEST_F(ModernMenu, ExtrasRowsStandBelowTheSubtitle) {
    g_nav_level = 4;
    menu_.pointer_extras_row = 0;
    const Picture p = render();
    const int32_t N = 1920 / 20, M = 1080 / 5, top = m12_extras_row_top(0);
    int above = 0, inside = 0;
    for (int y = M + 8; y < top; ++y)
        for (int x = N + 28; x < N + 960; ++x) above += p.rgb(x, y) == rgb(M12_LAVENDER);
    for (int y = top; y < top + 26; ++y)
        for (int x = N + 20; x < N + 940; ++x) inside += p.rgb(x, y) == rgb(M12_LAVENDER);
    EXPECT_GT(above, 50);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(p.rgb(N + 20 + 100, top), rgb(M12_GOLD));  // the highlighted row's outline
}

// The creature picture tints the top right in the launcher's own 16
// colours: index 9 is (51, 136, 255), index 0 is see-through.
TEST_F(ModernMenu, CreaturePictureTintsInTheLauncherColours) {
    menu_.animation_counter = 0;
    const Picture plain = render();
    M12CreatureArtSlot &slot = menu_.creature_art.slots[0];
    std::memset(slot.pixels, 9, sizeof slot.pixels);
    slot.pixels[0][0] = 0;
    menu_.creature_art.selected = 0;
    menu_.creature_art.enabled = 1;
    const Picture tinted = render();
    auto tint = [&](int x, int y) {
        const uint8_t *o = plain.px.data() + ((size_t)y * 1920 + x) * 4;
        return std::to_string((37 * o[0] + 14 * ((51 + 48) / 2)) / 51) + "," +
               std::to_string((37 * o[1] + 14 * ((136 + 32) / 2)) / 51) + "," +
               std::to_string((37 * o[2] + 14 * ((255 + 72) / 2)) / 51);
    };
    EXPECT_EQ(tinted.rgb(1920 - 460 + 200, 10 + 60), tint(1920 - 460 + 200, 10 + 60));
    EXPECT_EQ(tinted.rgb(1920 - 460 + 419, 10 + 135), tint(1920 - 460 + 419, 10 + 135));
    EXPECT_EQ(tinted.rgb(1920 - 460, 10), plain.rgb(1920 - 460, 10));  // index 0
    EXPECT_EQ(tinted.rgb(1920 - 460 + 420, 10 + 60), plain.rgb(1920 - 460 + 420, 10 + 60));
}

TEST_F(ModernMenu, RailGlowNeedsRoomAndThePictureNeedsARow) {
    // With H = 180 the rail picture fills rows 43-84 and no glow is drawn
    // (its rows 64 to H - 117 = 63 are none); at H = 200 row 70 glows. (Row
    // 70 lies between the project address's rows at both heights.)
    auto rail_pixel = [](int x, int y, int h) {
        const uint8_t *s = g_m12GlimmerakRailRgb + ((size_t)((y - 43) * 778 / (h - 138)) * 320 + (x - 45) * 320 / 384) * 3;
        return std::to_string(s[0]) + "," + std::to_string(s[1]) + "," + std::to_string(s[2]);
    };
    EXPECT_EQ(render(1920, 180).rgb(237, 70), rail_pixel(237, 70, 180));
    EXPECT_NE(render(1920, 200).rgb(237, 70), rail_pixel(237, 70, 200));
    // With H = 138 nothing of the picture is drawn; one row more draws row 43.
    EXPECT_NE(render(1920, 138).rgb(237, 43), rail_pixel(237, 43, 139));
    EXPECT_EQ(render(1920, 139).rgb(237, 43), rail_pixel(237, 43, 139));
}

TEST_F(ModernMenu, GameOptionsTilesAndLaunchButton) {
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 0;
    menu_.options_flow = 2;
    menu_.options_row = 0;
    menu_.animation_counter = 45;
    const int x0 = (1920 - 432) / 2 + 96;
    Picture p = render();
    // Unfocused: fill (60, 42, 20), rings of weight 70, 60, ... 20 over the
    // panel's navy.
    EXPECT_EQ(p.rgb(x0 + 5, 919), "60,42,20");
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.rgb(x0 - k, 919), blended(M12_PANEL_NAVY, M12_GOLD, 80 - 10 * k)) << k;
    // Focused at frame 45: pulse 15, fill (105, 67, 24), rings 85 ... 35.
    menu_.options_row = 9;
    p = render();
    EXPECT_EQ(p.rgb(x0 + 5, 919), "105,67,24");
    EXPECT_EQ(p.rgb(x0 - 1, 919), blended(M12_PANEL_NAVY, M12_GOLD, 85));
    // Four tile columns 402 wide at x 132, 550, 968, 1386; PATCH is dimmed.
    EXPECT_EQ(p.rgb(132, 440), rgb(M12_BORDER_VIOLET));
    EXPECT_EQ(p.rgb(132 + 401, 440), rgb(M12_BORDER_VIOLET));
    EXPECT_EQ(p.rgb(550, 440), rgb(M12_BORDER_VIOLET));
    EXPECT_EQ(p.rgb(968, 440), "74,72,86");
    EXPECT_EQ(p.rgb(1386, 440), rgb(M12_BORDER_VIOLET));
    // Original mode: ASPECT and RESOLUTION dimmed; cheats off: SPEED dimmed.
    EXPECT_EQ(p.rgb(132, 600), "74,72,86");
    EXPECT_EQ(p.rgb(550, 600), "74,72,86");
    EXPECT_EQ(p.rgb(550, 520), "74,72,86");
    EXPECT_EQ(p.rgb(132, 520), rgb(M12_BORDER_VIOLET));
    // A focused tile is outlined in gold, a dimmed one too (the arrows
    // reach it).
    menu_.options_row = 5;
    EXPECT_EQ(render().rgb(132, 520), rgb(M12_GOLD));
    menu_.options_row = 6;
    EXPECT_EQ(render().rgb(550, 520), rgb(M12_GOLD));
}

// The RESOLUTION tile names the preset chosen, any of the ten: a table of
// the first five would show 1280X960 for every later one.
TEST_F(ModernMenu, ResolutionTileNamesEveryPreset) {
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 0;
    menu_.options_flow = 2;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk1");
    auto tile = [&](int32_t resolution) {
        menu_.game_options[slot].resolution = resolution;
        const Picture p = render();
        std::string pixels;
        for (int y = 570; y < 634; ++y)
            for (int x = 550; x < 952; ++x) pixels += p.rgb(x, y) + ";";
        return pixels;
    };
    const std::string fifth = tile(4);
    for (int32_t later = 5; later < M12_RESOLUTION_COUNT; ++later) EXPECT_NE(tile(later), fifth) << later;
}

TEST_F(ModernMenu, GameOptionsOfAnEntryThatIsNoTitleShowOnlyBackdropAndFooter) {
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 8;
    menu_.animation_counter = 4;
    const Picture p = render();
    Picture backdrop(1920, 1080);
    draw_background(M12Canvas{backdrop.px.data(), 1920, 1080}, 4);
    for (int y = 0; y < 980; y += 7) {
        for (int x = 0; x < 1920; x += 5) ASSERT_EQ(p.rgb(x, y), backdrop.rgb(x, y)) << x << "," << y;
    }
}

TEST_F(ModernMenu, ColourBlindFilterIsTheLastStep) {
    const Picture plain = render();
    menu_.colorblind_mode = 2;
    Picture filtered = render();
    std::vector<uint8_t> expected = plain.px;
    M11_Colorblind_ApplyRGBA(2, expected.data(), 1920, 1080);
    EXPECT_EQ(filtered.px, expected);
    EXPECT_NE(filtered.px, plain.px);
}

TEST(ModernMenuColours, DistinctColoursAreCountedUpToTheLimitAndTheTable) {
    std::vector<uint8_t> px = {1, 2, 3, 255, 1, 2, 3, 0, 9, 9, 9, 255, 1, 2, 4, 255};
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(px.data(), 2, 2, 0), 3);  // alpha ignored
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(px.data(), 2, 2, 2), 2);
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(px.data(), 0, 2, 0), 0);
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(nullptr, 2, 2, 0), 0);
    // 40,000 colours: the 32,768-slot table fills and the count stops.
    std::vector<uint8_t> many((size_t)40000 * 4);
    for (size_t i = 0; i < 40000; ++i) {
        many[i * 4] = (uint8_t)i, many[i * 4 + 1] = (uint8_t)(i >> 8), many[i * 4 + 2] = (uint8_t)(i >> 16);
    }
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(many.data(), 200, 200, 0), 32768);
    EXPECT_EQ(M12_ModernMenu_CountDistinctColors(many.data(), 200, 200, 1000), 1000);
}

// 240 frames with views, selections and hover changing, drawn through the
// caches and drawn afresh layer by layer, with and without a scan running:
// the same picture every time.
TEST_F(ModernMenu, CachedAndFreshPicturesAgreeFrameByFrame) {
    Picture cached(1920, 1080), fresh(1920, 1080);
    const int32_t views[] = {M12_VIEW_MAIN, M12_VIEW_SETTINGS, M12_VIEW_MAIN, M12_VIEW_MESSAGE,
                             M12_VIEW_GAME_OPTIONS, M12_VIEW_MUSEUM};
    menu_.activated_entry = 0;
    menu_.message_card_art = 1;
    std::snprintf(menu_.message_card_art_game_id, sizeof menu_.message_card_art_game_id, "rqz");
    for (uint32_t f = 0; f < 240; ++f) {
        menu_.animation_counter = 300 + f;
        menu_.view = views[(f / 20) % 6];
        menu_.options_flow = (int32_t)(f / 7) % 3;
        menu_.selected_entry = (int32_t)(f / 3) % 9;
        menu_.settings_tab = (int32_t)(f / 11) % 6;
        menu_.museum_category = (int32_t)(f / 5) % 5;
        // A scan beside the launcher: the backdrop drawn without the looks.
        menu_.startup_scan_running = (f / 13) % 3 == 1;
        menu_.data_dir_scan_active = (f / 13) % 3 == 2;
        // Hover: moving over the cards and rows changes highlights directly.
        M12_ModernMenu_HandlePointer(&menu_, 500 + (int)(f * 37) % 1400, 60 + (int)(f * 53) % 900, 0, nullptr);
        m12_modern_set_caching(1);
        M12_ModernMenu_Render(&menu_, cached.px.data(), 1920, 1080);
        m12_modern_set_caching(0);
        M12_ModernMenu_Render(&menu_, fresh.px.data(), 1920, 1080);
        ASSERT_EQ(cached.px, fresh.px) << "frame " << f << " view " << menu_.view;
    }
    menu_.startup_scan_running = menu_.data_dir_scan_active = 0;
}

// The home screen leaves the backdrop out under its panels and the panels'
// fills out under the rail picture and the cards: drawn through the caches
// over a picture of noise it must be the picture drawn afresh, layer by
// layer, over an empty one. Frames walk the grain looks, the selected card
// and its ring, the quick-resume card, each colour-blind mode, the extras
// menu (which shows no panels) and a scan (no look), at three sizes.
TEST_F(ModernMenu, HomeScreenOverAnyOldPictureIsTheFreshOne) {
    const struct {
        int32_t w, h;
    } sizes[] = {{1920, 1080}, {1280, 720}, {2560, 1440}};
    std::snprintf(menu_.launch_request.game_id, sizeof menu_.launch_request.game_id, "tk1");
    for (const auto &size : sizes) {
        Picture old(size.w, size.h), fresh(size.w, size.h);
        for (uint32_t f = 0; f < 40; ++f) {
            for (size_t i = 0; i < old.px.size(); ++i) old.px[i] = (uint8_t)(i * 151 + f * 29 + (i >> 11));
            std::fill(fresh.px.begin(), fresh.px.end(), 0);
            menu_.view = M12_VIEW_MAIN;
            menu_.animation_counter = 500 + 3 * f;
            menu_.selected_entry = (int32_t)(f % 10) - 1;
            menu_.quick_resume_available = f % 4 == 1;
            menu_.colorblind_mode = (int32_t)(f / 2) % 4;
            menu_.startup_scan_running = f % 9 == 8;
            g_nav_level = f % 11 == 10 ? 4 : 0;
            m12_modern_set_caching(1);
            M12_ModernMenu_Render(&menu_, old.px.data(), size.w, size.h);
            m12_modern_set_caching(0);
            M12_ModernMenu_Render(&menu_, fresh.px.data(), size.w, size.h);
            ASSERT_EQ(old.px, fresh.px) << size.w << "x" << size.h << " frame " << f;
        }
    }
    g_nav_level = 0;
    menu_.startup_scan_running = 0;
}

}  // namespace

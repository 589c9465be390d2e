// The graphics options popup as drawn: its panel, title and tabs, and the
// value every row shows for what the settings file holds.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared/settings/config_m12.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

constexpr int W = 320, H = 200;
constexpr M11TextStyle kPlain = {1, 1, 15, 0, 0, 0};
constexpr M11TextStyle kHighlight = {1, 1, 7, 0, 0, 0};
constexpr M11TextStyle kTitle = {2, 1, 11, 1, 1, 0};

struct Popup {
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::vector<uint8_t> fb = std::vector<uint8_t>((size_t)W * H, 5);

    Popup(int32_t kind, int32_t mode, int32_t tab) {
        std::memset(view.get(), 0, sizeof *view);
        view->kind = kind;
        view->presentation_mode = mode;
        view->graphics_popup_open = 1;
        view->graphics_popup_tab = tab;
        view->graphics_popup_row = 99;  // no row highlighted unless a test says so
    }
    void draw() {
        fb.assign((size_t)W * H, 5);
        M11_GameView_DrawGraphicsPopup(view.get(), fb.data(), W, H);
    }
    uint8_t at(int x, int y) const { return fb[(size_t)y * W + x]; }

    // Whether the box x0..x1, y0..y1 holds exactly `text` drawn at (x, y)
    // on the black panel and nothing else.
    ::testing::AssertionResult holds(int x0, int y0, int x1, int y1, int x, int y, const char *text,
                                     const M11TextStyle &style) const {
        std::vector<uint8_t> alone((size_t)W * H, 0);
        m11_draw_text(alone.data(), W, H, x, y, text, &style);
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                if (alone[(size_t)py * W + px] != at(px, py))
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" differs at (" << px << ", " << py << ")";
        return ::testing::AssertionSuccess();
    }
    // Row r's label and value, each alone in its column.
    ::testing::AssertionResult row(int r, const char *label, const char *value,
                                   const M11TextStyle &style = kPlain) const {
        const int y = 50 + 10 * r;
        ::testing::AssertionResult a = holds(136, y, 227, y + 6, 136, y, label, style);
        if (!a) return a;
        return holds(228, y, 314, y + 6, 228, y, value, style);
    }
};

void settings(void (*edit)(M12Config &)) {
    M12Config fresh;
    M12_Config_SetDefaults(&fresh);
    edit(fresh);
    ASSERT_EQ(M12_Config_Save(&fresh), 1);
}

TEST(GraphicsPopupDraw, ClosedMissingOrEmptyPicturesDrawNothing) {
    settings([](M12Config &) {});
    Popup p(M11_GAME_KIND_TK1, 1, 0);
    p.view->graphics_popup_open = 0;
    p.draw();
    EXPECT_EQ(std::count(p.fb.begin(), p.fb.end(), 5), W * H);
    p.view->graphics_popup_open = 1;
    M11_GameView_DrawGraphicsPopup(nullptr, p.fb.data(), W, H);
    M11_GameView_DrawGraphicsPopup(p.view.get(), nullptr, W, H);
    M11_GameView_DrawGraphicsPopup(p.view.get(), p.fb.data(), 0, H);
    M11_GameView_DrawGraphicsPopup(p.view.get(), p.fb.data(), W, -1);
    EXPECT_EQ(std::count(p.fb.begin(), p.fb.end(), 5), W * H);
}

// The panel covers x 128-315, y 8-157, outlined in colour 14, with
// everything it draws inside, its close mark too; the current tab sits in
// a filled box and its label is highlighted.
TEST(GraphicsPopupDraw, PanelTitleAndTabs) {
    settings([](M12Config &) {});
    Popup p(M11_GAME_KIND_TK1, 1, 2);
    p.draw();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= 128 && x <= 315 && y >= 8 && y <= 157;
            const bool edge = inside && (x == 128 || x == 315 || y == 8 || y == 157);
            if (!inside) {
                ASSERT_EQ(p.at(x, y), 5) << x << "," << y;
            } else if (edge) {
                ASSERT_EQ(p.at(x, y), 14) << x << "," << y;
            }
        }
    // The close mark stands inside the panel, on its click box (x 282-309).
    EXPECT_TRUE(p.holds(129, 9, 273, 29, 134, 13, "GRAPHICS", kTitle));
    EXPECT_TRUE(p.holds(274, 14, 314, 24, 275, 16, "F10  X", kPlain));
    EXPECT_EQ(p.at(316, 16), 5);
    // Tabs 0, 1 and 3 in the plain style; tab 2 in its box x 222-264.
    EXPECT_TRUE(p.holds(134, 31, 177, 42, 135, 33, "DISPLAY", kPlain));
    EXPECT_TRUE(p.holds(178, 31, 221, 42, 179, 33, "FILTERS", kPlain));
    EXPECT_TRUE(p.holds(266, 31, 309, 42, 267, 33, "CHEATS", kPlain));
    for (int y = 31; y <= 42; ++y) {
        EXPECT_EQ(p.at(222, y), 14) << y;
        EXPECT_EQ(p.at(264, y), 14) << y;
    }
    for (int x = 222; x <= 264; ++x) {
        EXPECT_EQ(p.at(x, 31), 14) << x;
        EXPECT_EQ(p.at(x, 42), 14) << x;
    }
    EXPECT_EQ(p.at(265, 36), 0);
    std::vector<uint8_t> label((size_t)W * H, 0);
    m11_draw_text(label.data(), W, H, 223, 33, "EFFECTS", &kHighlight);
    int text = 0, box = 0;
    for (int y = 32; y <= 41; ++y)
        for (int x = 223; x <= 263; ++x) {
            if (label[(size_t)y * W + x]) {
                ++text;
                EXPECT_EQ(p.at(x, y), 7) << x << "," << y;
            } else {
                box += p.at(x, y) == 12;
            }
        }
    EXPECT_GT(text, 20);
    EXPECT_GT(box, 200);
}

// Over a game that installed a palette of its own (title B's Atari ST
// view) the popup takes, for each of its colours, the installed entry
// nearest to it: here entry 14 is black and the box's colour lies only at
// entry 200, the text's at 201.
TEST(GraphicsPopupDraw, AnInstalledPaletteGivesTheNearestEntries) {
    settings([](M12Config &) {});
    uint8_t palette[768] = {};
    for (int c = 0; c < 3; ++c) {
        palette[200 * 3 + c] = (uint8_t)(G9010_auc_VgaPaletteAll_Compat[14 * 3 + c] >> 2);
        palette[201 * 3 + c] = (uint8_t)(G9010_auc_VgaPaletteAll_Compat[15 * 3 + c] >> 2);
    }
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(palette), M11_RENDER_OK);
    Popup p(M11_GAME_KIND_RQZ, 1, 0);
    p.draw();
    M11_Render_ClearIndexedPaletteRgb6();
    EXPECT_EQ(p.at(128, 8), 200);
    EXPECT_EQ(p.at(315, 157), 200);
    EXPECT_EQ(p.at(200, 150), 0);  // the panel, black as entry 0 is
    EXPECT_EQ(p.at(305, 16), 201);  // the close mark's text
}

// Over a picture whose palette holds only blues and pale yellows (title
// E's start-up screens) the highlight's nearest entry is black: the current
// tab's label and row take the nearest colour that stands apart from the
// panel, the plain text and the tab box instead, so they are seen.
TEST(GraphicsPopupDraw, TheHighlightStaysVisibleOverAnyPalette) {
    settings([](M12Config &) {});
    uint8_t palette[768] = {};
    for (int e = 1; e < 16; ++e) {  // blue to pale yellow, as title E's title screen
        palette[e * 3 + 0] = (uint8_t)(e * 4);
        palette[e * 3 + 1] = (uint8_t)(e * 4);
        palette[e * 3 + 2] = (uint8_t)(63 - e * 2);
    }
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(palette), M11_RENDER_OK);
    Popup p(M11_GAME_KIND_ZORVA, 0, 1);
    p.view->graphics_popup_row = 0;
    p.draw();
    M11_Render_ClearIndexedPaletteRgb6();
    const uint8_t panel = p.at(200, 150), box = p.at(180, 32);
    // The label's ink: what differs from the box inside the current tab.
    int label = -1;
    for (int y = 32; y <= 41 && label < 0; ++y)
        for (int x = 179; x <= 220; ++x)
            if (p.at(x, y) != box) label = p.at(x, y);
    ASSERT_GE(label, 0) << "the current tab's label is drawn";
    const auto far = [&](int a, int b) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += (palette[a * 3 + c] - palette[b * 3 + c]) * (palette[a * 3 + c] - palette[b * 3 + c]);
        return d >= 16 * 16;
    };
    EXPECT_TRUE(far(label, panel));
    EXPECT_TRUE(far(label, box));
    int plain = -1;  // the DISPLAY tab's ink
    for (int y = 33; y <= 39 && plain < 0; ++y)
        for (int x = 135; x <= 176; ++x)
            if (p.at(x, y) != panel) plain = p.at(x, y);
    ASSERT_GE(plain, 0);
    EXPECT_TRUE(far(label, plain)) << "the current tab reads apart from the others";
}

TEST(GraphicsPopupDraw, DisplayRowsShowTheSettingsValues) {
    struct Case {
        const char *what;
        void (*edit)(M12Config &);
        int32_t kind, mode, frame_w, frame_h, row;
        const char *label, *value;
    };
    const Case cases[] = {
        {"mode", [](M12Config &) {}, M11_GAME_KIND_TK1, 2, 0, 0, 0, "MODE", "UPSCALED (V2.1)"},
        {"mode 0", [](M12Config &) {}, M11_GAME_KIND_TK1, 0, 0, 0, 0, "MODE", "ORIGINAL (V1)"},
        {"scale 2", [](M12Config &c) { c.scale_mode_index = 2; }, M11_GAME_KIND_TK1, 1, 0, 0, 1, "SCALE", "3X"},
        {"scale 5", [](M12Config &c) { c.scale_mode_index = 5; }, M11_GAME_KIND_TK1, 1, 0, 0, 1, "SCALE",
         "FIT SMOOTH"},
        {"scale 7", [](M12Config &c) { c.scale_mode_index = 7; }, M11_GAME_KIND_TK1, 1, 0, 0, 1, "SCALE", "FIT"},
        {"nearest", [](M12Config &c) { c.scaling_filter_index = 0; }, M11_GAME_KIND_TK1, 1, 0, 0, 2, "FILTER",
         "NEAREST"},
        {"linear", [](M12Config &c) { c.scaling_filter_index = 1; }, M11_GAME_KIND_TK1, 1, 0, 0, 2, "FILTER",
         "LINEAR"},
        {"aspect 2", [](M12Config &c) { c.game_aspect_ratio[0] = 2; }, M11_GAME_KIND_TK1, 1, 0, 0, 3, "ASPECT",
         "16:9"},
        {"aspect 9", [](M12Config &c) { c.game_aspect_ratio[0] = 9; }, M11_GAME_KIND_TK1, 1, 0, 0, 3, "ASPECT",
         "ORIGINAL"},
        {"title B's aspect", [](M12Config &c) {
             c.game_aspect_ratio[0] = 2;
             c.game_aspect_ratio[1] = 1;
         }, M11_GAME_KIND_RQZ, 1, 0, 0, 3, "ASPECT", "4:3"},
        {"integer", [](M12Config &c) { c.integer_scaling = 1; }, M11_GAME_KIND_TK1, 1, 0, 0, 4, "INTEGER", "ON"},
        {"vsync", [](M12Config &c) { c.vsync_index = 0; }, M11_GAME_KIND_TK1, 1, 0, 0, 5, "VSYNC", "OFF"},
        {"output size", [](M12Config &c) { c.game_resolution[0] = 3; }, M11_GAME_KIND_TK1, 1, 640, 400, 7, "RES",
         "640X400"},
        {"no output size", [](M12Config &c) { c.game_resolution[0] = 0; }, M11_GAME_KIND_TK1, 1, 0, 0, 7, "RES",
         "320X200"},
        {"negative height", [](M12Config &c) { c.game_resolution[0] = 3; }, M11_GAME_KIND_TK1, 1, 800, -1, 7,
         "RES", "1024X768"},
        {"window 0", [](M12Config &c) { c.window_mode_index = 0; }, M11_GAME_KIND_TK1, 1, 0, 0, 8, "WINDOW",
         "WINDOW"},
        {"window 1", [](M12Config &c) { c.window_mode_index = 1; }, M11_GAME_KIND_TK1, 1, 0, 0, 8, "WINDOW",
         "MAXIMIZED"},
        {"window 2", [](M12Config &c) { c.window_mode_index = 2; }, M11_GAME_KIND_TK1, 1, 0, 0, 8, "WINDOW",
         "FULLSCREEN"},
        {"window 5", [](M12Config &c) { c.window_mode_index = 5; }, M11_GAME_KIND_TK1, 1, 0, 0, 8, "WINDOW",
         "FULLSCREEN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings(c.edit);
        Popup p(c.kind, c.mode, 0);
        p.view->frame_width = c.frame_w;
        p.view->frame_height = c.frame_h;
        p.draw();
        EXPECT_TRUE(p.row(c.row, c.label, c.value));
    }
}

// The FPS row tells whether the box is shown, which --fps does with the
// setting off; the setting alone says nothing of the box.
TEST(GraphicsPopupDraw, TheFpsRowTellsWhetherTheBoxIsShown) {
    const struct {
        int32_t setting, shown;
        const char *value;
    } cases[] = {{0, 1, "ON"}, {1, 1, "ON"}, {1, 0, "OFF"}, {0, 0, "OFF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.shown));
        static int32_t s_setting;
        s_setting = c.setting;
        settings([](M12Config &cfg) { cfg.show_fps_overlay = s_setting; });
        Popup p(M11_GAME_KIND_TK1, 1, 0);
        p.view->show_fps = c.shown;
        p.draw();
        EXPECT_TRUE(p.row(6, "FPS", c.value));
    }
}

// The selected row is highlighted; the others stay plain.
TEST(GraphicsPopupDraw, CurrentRowIsHighlighted) {
    settings([](M12Config &c) { c.integer_scaling = 0; });
    Popup p(M11_GAME_KIND_TK1, 1, 0);
    p.view->graphics_popup_row = 4;
    p.draw();
    EXPECT_TRUE(p.row(4, "INTEGER", "OFF", kHighlight));
    EXPECT_TRUE(p.row(3, "ASPECT", "ORIGINAL"));
}

// Only title A's first kind has the filter page, and titles B and D their
// six rows; every other page that a title lacks says so in one line inside
// the panel, in every presentation (no other one would unlock it).
TEST(GraphicsPopupDraw, PagesATitleLacksSaySoInsideThePanel) {
    settings([](M12Config &) {});
    struct Case {
        int32_t kind, tab, mode;
        const char *line;
    };
    for (const Case &c : {Case{M11_GAME_KIND_TK2, 1, 1, "NO FILTERS FOR THIS GAME"},
                          Case{M11_GAME_KIND_TK1_VARIANT, 1, 1, "NO FILTERS FOR THIS GAME"},
                          Case{M11_GAME_KIND_TK1_DUNGEON_FILE, 2, 1, "NO EFFECTS FOR THIS GAME"},
                          Case{M11_GAME_KIND_ZORVA, 1, 0, "NO FILTERS FOR THIS GAME"},
                          Case{M11_GAME_KIND_ZORVA, 2, 0, "NO EFFECTS FOR THIS GAME"},
                          Case{M11_GAME_KIND_TK2, 2, 0, "NO EFFECTS FOR THIS GAME"}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tab " << c.tab << " mode " << c.mode);
        Popup p(c.kind, c.mode, c.tab);
        p.view->graphics_popup_row = 0;
        p.draw();
        // The line whole, right of it and below it nothing but the panel,
        // and no note of a presentation that would unlock the page.
        EXPECT_TRUE(p.holds(129, 43, 314, 156, 136, 50, c.line, kPlain));
    }
}

TEST(GraphicsPopupDraw, FilterRowsOfTitlesABAndD) {
    settings([](M12Config &c) {
        c.tk1_v2_crt_scanline_strength = 55;
        c.tk1_v2_palette_correction_enabled = 1;
        c.tk1_v2_palette_gamma = 180;
        c.tk1_v2_palette_brightness = -15;
        c.tk1_v2_sharpening_strength = 30;
        c.tk1_v2_color_preset = 4;
        c.tk1_v2_smoothing_enabled = 1;
        c.rqz_v2_scale_percent = 400;
        c.rqz_v2_crt_scanline_strength = 70;
        c.veskar_v2_scale_percent = 200;
        c.veskar_v2_bilinear_enabled = 1;
        c.veskar_v2_palette_correction_enabled = 0;
    });
    Popup a(M11_GAME_KIND_TK1, 1, 1);
    a.draw();
    EXPECT_TRUE(a.row(1, "SCAN %", "55%"));
    EXPECT_TRUE(a.row(2, "PALETTE", "ON 100%"));
    EXPECT_TRUE(a.row(3, "GAMMA", "180"));
    EXPECT_TRUE(a.row(4, "BRIGHT", "-15"));
    EXPECT_TRUE(a.row(8, "SHARP %", "30%"));
    EXPECT_TRUE(a.row(9, "PRESET", "4"));
    EXPECT_TRUE(a.row(10, "SMOOTH", "ON"));

    Popup b(M11_GAME_KIND_RQZ, 1, 1);
    b.draw();
    EXPECT_TRUE(b.row(1, "SCAN %", "70%"));
    EXPECT_TRUE(b.row(4, "EPX", "4X"));
    EXPECT_TRUE(b.holds(129, 110, 314, 156, 0, 0, "", kPlain)) << "six rows only";

    Popup d(M11_GAME_KIND_VESKAR, 1, 1);
    d.draw();
    EXPECT_TRUE(d.row(2, "PALETTE", "OFF"));
    EXPECT_TRUE(d.row(4, "EPX", "2X"));
    EXPECT_TRUE(d.row(5, "BILINEAR", "ON"));
}

// In the original presentation the filter and effect pages are locked: a
// note under the tabs, and the unselected rows in the title's colour at the
// rows' own size, each alone in its place (drawn twice as large they lay
// one over the next and out of the panel).
TEST(GraphicsPopupDraw, OriginalPresentationLocksEffectsRowByRow) {
    settings([](M12Config &c) {
        c.tk1_v2_smooth_turn_pan_enabled = 1;
        c.tk1_v2_dynamic_lighting_enabled = 0;
        c.tk1_v2_phosphor_persistence_enabled = 1;
        c.veskar_v2_scale_percent = 300;
    });
    constexpr M11TextStyle kLocked = {1, 1, 11, 0, 0, 0};
    Popup a(M11_GAME_KIND_TK1, 0, 2);
    a.view->graphics_popup_row = 0;
    a.draw();
    EXPECT_TRUE(a.holds(134, 43, 240, 48, 134, 42, "V1: EFFECTS LOCKED", kPlain));
    // The current row keeps the plain highlight.
    EXPECT_TRUE(a.row(0, "PHOSPHOR", "ON", kHighlight));
    EXPECT_TRUE(a.row(6, "LIGHT", "OFF", kLocked));
    EXPECT_TRUE(a.row(7, "TURN PAN", "ON", kLocked));
    EXPECT_TRUE(a.holds(129, 130, 314, 156, 0, 0, "", kPlain)) << "nothing below the last row";

    // Title D's filter page in its original presentation, the same way.
    Popup d(M11_GAME_KIND_VESKAR, 0, 1);
    d.view->graphics_popup_row = 1;
    d.draw();
    EXPECT_TRUE(d.row(0, "SCANLINE", "OFF", kLocked));
    EXPECT_TRUE(d.row(1, "SCAN %", "35%", kHighlight));
    EXPECT_TRUE(d.row(4, "EPX", "3X", kLocked));
    EXPECT_TRUE(d.row(5, "BILINEAR", "OFF", kLocked));
    EXPECT_TRUE(d.holds(129, 110, 314, 156, 0, 0, "", kPlain)) << "six rows only";
}

TEST(GraphicsPopupDraw, CheatRowsLockWithoutCheats) {
    struct Case {
        const char *what;
        void (*edit)(M12Config &);
        const char *god, *speed;
    };
    const Case cases[] = {
        {"cheats off", [](M12Config &c) {
             c.game_cheats_enabled[0] = 0;
             c.game_god_mode[0] = 1;
             c.game_speed[0] = 2;
         }, "OFF", "LOCKED"},
        {"faster", [](M12Config &c) {
             c.game_cheats_enabled[0] = 1;
             c.game_god_mode[0] = 1;
             c.game_speed[0] = 2;
         }, "ON", "FASTER"},
        {"slower", [](M12Config &c) {
             c.game_cheats_enabled[0] = 1;
             c.game_speed[0] = 0;
         }, "OFF", "SLOWER"},
        {"out of range", [](M12Config &c) {
             c.game_cheats_enabled[0] = 1;
             c.game_speed[0] = 7;
         }, "OFF", "NORMAL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings(c.edit);
        Popup p(M11_GAME_KIND_TK1, 1, 3);
        p.draw();
        EXPECT_TRUE(p.row(1, "GOD MODE", c.god));
        EXPECT_TRUE(p.row(4, "SPEED", c.speed));
    }
    // Title E reads its own slot.
    settings([](M12Config &c) {
        c.game_cheats_enabled[3] = 1;
        c.game_infinite_mana[3] = 1;
    });
    Popup e(M11_GAME_KIND_ZORVA, 1, 3);
    e.draw();
    EXPECT_TRUE(e.row(0, "CHEATS", "ON"));
    EXPECT_TRUE(e.row(2, "INF MANA", "ON"));
}

}  // namespace

// The frame compositor: palettes by title and light, the frame-wide text
// state, the idle view, the per-title dispatch, title B's view block under
// its HUD, and the session timer's reminder banner and forced pause.
#include "gameview/compositor/frame_compositor_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/graphics_dat_builder.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/session_timer_m11.h"
#include "gameview/tk1/viewport_clicks_m11.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "gameview/compositor/veskar/veskar_frame_m11.h"

namespace {

// A picture here is W times H bytes, one palette index per pixel, row after row, so pixel (x, y)
// is byte y * W + x. Tests that need another size, such as the clipping ones, pass their own width
// and height to the draw call.
constexpr int32_t W = 320;
constexpr int32_t H = 200;

// The spies put into the frame services capture nothing, so they record what they saw, and read
// what they should answer, through these file-wide variables. The fixture clears just the call
// list between tests; the others keep their last value, so a test sets them before it relies on
// them.
std::vector<std::string> g_calls;
int32_t g_light = 0;
M11GameView *g_seen_state = nullptr;
const M11Font *g_seen_font = nullptr;
int32_t g_seen_override = -1;

std::vector<uint8_t> black() { return std::vector<uint8_t>((size_t)W * H, 0); }

// Copies the renderer's current palette to out and tells whether one is installed at all. Look at
// out only after a true result, which is why the callers assert on it first.
bool installed(uint8_t out[768]) { return M11_Render_CopyIndexedPaletteRgb6(out) == 1; }

// The services table and the installed palette outlive a test, so both are reset before and after
// each one. Without that, a spy or palette from one test would decide the picture of the next. The
// view is made anew as well, and tests lean on its zeroed fields: not started, no inventory, no
// session flags.
class FrameCompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m11_frame_services_reset();
        M11_Render_ClearIndexedPaletteRgb6();
        g_calls.clear();
        view_.reset(new M11GameView{});
    }
    void TearDown() override {
        // Runs while the view still exists, since the unique_ptr frees it only with the fixture.
        // Most tests never open the loader, so the shutdown also has to accept one that holds
        // nothing.
        M11_AssetLoader_Shutdown(&view_->asset_loader);
        m11_frame_services_reset();
        M11_Render_ClearIndexedPaletteRgb6();
    }
    M11GameView &view() { return *view_; }
    M11FrameServices &services() { return *m11_frame_services(); }
    std::unique_ptr<M11GameView> view_;
};

// During a frame these globals hold the view's address, its font and its scale. A pointer left
// behind would dangle once the view is freed, and a left-over scale would change text drawn
// outside the frame, so the tests call this after normal and early-ended frames alike.
void expect_globals_clear() {
    EXPECT_EQ(g_drawState, nullptr);
    EXPECT_EQ(g_activeOriginalFont, nullptr);
    EXPECT_EQ(g_m11_font_scale_override, 0);
}

// Zero width, zero height and a null buffer must each be turned away before the frame touches
// anything. Both the pixels and the installed palette are compared, because a check placed after
// the palette step would keep the pixels and still lose the colours.
TEST_F(FrameCompositorTest, UnusablePictureIsLeftAloneWithThePalette) {
    uint8_t known[768];
    // Keeps each component within 0 to 63, the range of a six-bit palette. The setter answers 0
    // for success, unlike the draw call, which answers 1.
    for (int i = 0; i < 768; ++i) known[i] = (uint8_t)(i % 64);
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(known), 0);
    // A started view with a reminder due has both a frame and a banner to draw, so an unchanged
    // buffer really comes from the refusal and not from having nothing to show.
    view().started = 1;
    view().session_reminder = 1;
    std::vector<uint8_t> fb((size_t)W * H, 0xAA);
    M11_GameView_Draw(&view(), fb.data(), 0, 200);
    M11_GameView_Draw(&view(), fb.data(), 320, 0);
    M11_GameView_Draw(&view(), nullptr, 320, 200);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 0xAA));
    uint8_t now[768];
    ASSERT_TRUE(installed(now));
    EXPECT_EQ(std::memcmp(now, known, 768), 0);
    EXPECT_EQ(M11_GameView_Draw(nullptr, fb.data(), W, H), 0);
}

// Titles B to E with only the services that exist today: none of their
// presenters has anything to draw from, so each frame comes out black.
TEST_F(FrameCompositorTest, TitlesBToEWithoutTheirEnginesDrawBlack) {
    for (const int32_t kind :
         {M11_GAME_KIND_RQZ, M11_GAME_KIND_TK2, M11_GAME_KIND_VESKAR, M11_GAME_KIND_ZORVA}) {
        // A new view for each title keeps what one title's frame stored from reaching the next.
        view_.reset(new M11GameView{});
        view().started = 1;
        view().kind = kind;
        // Filled with 4 and not with 0, so that a black result proves the frame was painted over.
        // The draw call still answers 1: having nothing to present is not a failure.
        std::vector<uint8_t> fb((size_t)W * H, 4);
        EXPECT_EQ(M11_GameView_Draw(&view(), fb.data(), W, H), 1) << kind;
        EXPECT_EQ(fb, black()) << kind;
    }
}

// The view is never marked as started, which makes this the idle path. The overlay service still
// runs there, but the reminder and the forced pause, both requested here, must leave no trace.
TEST_F(FrameCompositorTest, IdleViewShowsNoGameViewAndNoSessionOverlays) {
    services().draw_ra_overlay = [](M11GameView *, uint8_t *, int32_t, int32_t) {
        g_calls.push_back("ra");
        return 1;
    };
    view().session_reminder = 1;
    view().session_forced_pause = 1;
    SessionTimerRuntime_Init(&view().session_timer, 15);
    std::vector<uint8_t> fb((size_t)W * H, 0x33);
    M11_GameView_Draw(&view(), fb.data(), W, H);

    std::vector<uint8_t> want = black();
    // The expected picture comes from the same text routine, so the comparison fixes the place,
    // the wording and the style, not the shape of the letters.
    m11_draw_text(want.data(), W, H, 18, 18, "NO GAME VIEW", &kM11TextStyleLarge);
    EXPECT_EQ(fb, want);
    // Guards against a text routine that draws nothing: both pictures would then be black and the
    // comparison above would pass.
    EXPECT_GT(std::count(fb.begin(), fb.end(), 11), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"ra"});
    expect_globals_clear();
}

// The view's records of what it drew belong to one frame: a frame that
// draws no view leaves none, so a click cannot take a pile drawn before.
TEST_F(FrameCompositorTest, EveryFrameStartsWithoutTheViewsRecords) {
    // These records are globals outside the view, so a new view does not clear them. Two piles are
    // planted, and an idle frame, which draws no dungeon, must bring the count back to zero.
    s_m11_tk1_rendered_pile_target_count = 2;
    s_m11_tk1_rendered_pile_targets[0].valid = 1;
    std::vector<uint8_t> fb((size_t)W * H, 0);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(s_m11_tk1_rendered_pile_target_count, 0);
}

// The light service's answer is clamped to levels 0 to 5 before it picks the palette: 7 becomes 5,
// -1 becomes 0 and 3 stays 3. An open graphics source is needed for any palette, so a tiny file
// with a single 4 by 2 picture is loaded first.
TEST_F(FrameCompositorTest, TitleAPcPaletteFollowsTheClampedLight) {
    gktest::GraphicsDatBuilder b(4);
    b.set_picture(1, 4, 2, gktest::Bytes(8, 3));
    const gktest::Bytes file = b.build();
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&view().asset_loader, file.data(), file.size()), 1);
    view().started = 1;
    view().kind = M11_GAME_KIND_TK1;
    services().dungeon_light_level = [](const M11GameView *) { return g_light; };

    struct Case {
        int32_t light;
        int32_t level;
        uint8_t red24;  // colour 8 at the light level (entry 24)
    };
    for (const Case c : {Case{7, 5, 18}, Case{-1, 0, 63}, Case{3, 3, 36}}) {
        SCOPED_TRACE(c.light);
        g_light = c.light;
        std::vector<uint8_t> fb = black();
        M11_GameView_Draw(&view(), fb.data(), W, H);
        uint8_t now[768], want[768];
        ASSERT_TRUE(installed(now));
        ASSERT_EQ(tk1_viewport_3d_build_pc34_indexed_palette(c.level, want), 1);
        EXPECT_EQ(std::memcmp(now, want, 768), 0);
        // The literal value is a check of its own. The comparison above uses the shared palette
        // builder, so an error in that builder could hide on both sides; the red of entry 24
        // falling from 63 to 36 to 18 would not.
        EXPECT_EQ(now[24 * 3], c.red24);
        expect_globals_clear();
    }
}

// With no graphics file open, title A's frame must remove the palette that was installed before
// and not keep it. Otherwise the picture would be shown in the colours of whatever ran earlier.
TEST_F(FrameCompositorTest, NoPaletteWithoutAnOpenGraphicsSource) {
    uint8_t known[768] = {1, 2, 3};
    M11_Render_SetIndexedPaletteRgb6(known);
    view().started = 1;
    view().kind = M11_GAME_KIND_TK1;
    std::vector<uint8_t> fb((size_t)W * H, 9);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    uint8_t now[768];
    EXPECT_FALSE(installed(now));
    // Title A's frame is not drawn yet: the picture stays black.
    EXPECT_EQ(fb, black());
}

// The spy reads the globals while the title draws, which is the only time they are set. The font
// global follows font_loaded: null while the flag is 0, the address of the view's own font once it
// is 1. The scale is passed on in both cases.
TEST_F(FrameCompositorTest, FrameGlobalsAreSetForTheTitleAndClearedAfter) {
    services().draw_tk1_frame = [](M11GameView *v, uint8_t *, int32_t, int32_t) {
        g_seen_state = g_drawState;
        g_seen_font = g_activeOriginalFont;
        g_seen_override = g_m11_font_scale_override;
        (void)v;
        return 1;
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_TK1_VARIANT;
    view().font_scale_override = 2;
    std::vector<uint8_t> fb = black();

    view().font_loaded = 0;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_seen_state, &view());
    EXPECT_EQ(g_seen_font, nullptr);
    EXPECT_EQ(g_seen_override, 2);
    expect_globals_clear();

    view().font_loaded = 1;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_seen_font, &view().font);
    expect_globals_clear();
}

// A title's draw service can answer that the frame ended early, and the compositor then skips the
// overlay that normally follows. The globals must be cleared on this shorter way out too. The kind
// is left at zero, which leads to title A's service.
TEST_F(FrameCompositorTest, TitleAEndgameScreenLeavesTheOverlayOut) {
    services().draw_ra_overlay = [](M11GameView *, uint8_t *, int32_t, int32_t) {
        g_calls.push_back("ra");
        return 1;
    };
    services().draw_tk1_frame = [](M11GameView *, uint8_t *, int32_t, int32_t) {
        g_calls.push_back("tk1");
        return (int)M11_FRAME_ENDED_EARLY;
    };
    view().started = 1;
    std::vector<uint8_t> fb = black();
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, std::vector<std::string>{"tk1"});
    expect_globals_clear();
}

TEST_F(FrameCompositorTest, HintOracleRepeatsItsSixteenColours) {
    // This service answers 0 for success, the reverse of the draw services that answer 1. It fills
    // in only 48 palette bytes, sixteen colours of three components, and the compositor has to
    // spread them over the 256 entries.
    services().rqz_hint_oracle_render = [](M11GameView *, uint8_t *fb, int32_t size, uint8_t *pal) {
        std::memset(fb, 5, (size_t)size);
        for (int i = 0; i < 48; ++i) pal[i] = (uint8_t)(i % 16);
        pal[0] = 15, pal[1] = 0, pal[2] = 0;
        return 0;
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ_HINT_ORACLE;
    std::vector<uint8_t> fb = black();
    M11_GameView_Draw(&view(), fb.data(), W, H);
    uint8_t now[768];
    ASSERT_TRUE(installed(now));
    // Entries 0, 16 and 240 begin the first, second and last of the sixteen copies. The red of 15
    // comes out as 60, four times its value, which brings the service's components up to the
    // renderer's range.
    for (int entry : {0, 16, 240}) {
        EXPECT_EQ(now[entry * 3], 60);
        EXPECT_EQ(now[entry * 3 + 1], 0);
        EXPECT_EQ(now[entry * 3 + 2], 0);
    }
    EXPECT_EQ(now[17 * 3], now[1 * 3]);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 5));

    // Without a runtime the picture is black.
    m11_frame_services_reset();
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
}

// The map check stands between the reset of the diagnostics and the drawing. When it fails, the
// reset has already run but the picture keeps its old pixels, here 7, and is not blackened.
TEST_F(FrameCompositorTest, AppleIigsWithoutAValidMapDrawsNothing) {
    services().reset_view_diagnostics = [](M11GameView *) { g_calls.push_back("reset"); };
    services().draw_iigs_first_world = [](M11GameView *, uint8_t *, int32_t, int32_t) {
        g_calls.push_back("iigs");
        return 1;
    };
    view().started = 1;
    view().tk1_iigs.source = 1;
    std::vector<uint8_t> fb((size_t)W * H, 7);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 7));
    EXPECT_EQ(g_calls, std::vector<std::string>{"reset"});

    g_calls.clear();
    // With the map reported valid the same view goes on to draw, and the recorded order shows that
    // the reset comes first.
    services().iigs_current_map_valid = [](const M11GameView *) { return 1; };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset", "iigs"}));
}

// ---------------------------------------------------------------------------
// Title B.

#define RECORD(name, result)                                          \
    [](M11GameView *, uint8_t *, int32_t, int32_t) {                  \
        g_calls.push_back(name);                                      \
        return (int)(result);                                         \
    }

// A presenter's result says whether it drew the frame: 0 passes control to the next one, 1 ends
// the search. The order matters because several could apply at once, and the first to answer 1
// owns the picture.
TEST_F(FrameCompositorTest, TitleBPresentersRunInOrderUntilOneDraws) {
    M11FrameServices &s = services();
    s.rqz_present_fmtowns_utility = RECORD("utility", 0);
    s.rqz_present_fmtowns_switch = RECORD("switch", 0);
    s.rqz_present_fmtowns_title = RECORD("fmtowns-title", 0);
    s.rqz_present_amiga_titl_startup = RECORD("amiga-titl", 0);
    s.rqz_present_amiga_entrance_credits = RECORD("credits", 0);
    s.rqz_present_amiga_entrance = RECORD("entrance", 1);
    // Would draw as well, but it comes after the entrance, which has already answered 1, so its
    // name must be missing from the list.
    s.rqz_present_atari_st_startup = RECORD("atari-startup", 1);
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ;
    std::vector<uint8_t> fb = black();

    view().rqz.startup_active = 1;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"utility", "switch", "fmtowns-title", "amiga-titl",
                                                 "credits", "entrance"}));

    // Outside the start-up only the entrance presenters and the game remain.
    g_calls.clear();
    view().rqz.startup_active = 0;
    // The entrance now declines, so control reaches the running game. There the rule differs:
    // after the viewport has drawn, the HUD's 0 does not stop the champion panel from being
    // called.
    s.rqz_present_amiga_entrance = RECORD("entrance", 0);
    s.rqz_present_atari_st_runtime_viewport = RECORD("atari-view", 1);
    s.rqz_present_atari_st_runtime_hud = RECORD("atari-hud", 0);
    s.rqz_present_atari_st_runtime_champion_panel = RECORD("atari-panel", 0);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"credits", "entrance", "atari-view", "atari-hud",
                                                 "atari-panel"}));
}

TEST_F(FrameCompositorTest, TitleBWithoutALiveSessionIsBlack) {
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ;
    // Title B does not clear the picture first: its running path does.
    std::vector<uint8_t> fb((size_t)W * H, 7);
    // The 7s put in beforehand must be gone afterwards; a frame that merely returned early would
    // leave them.
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
}

// The view spy paints the frame's view area 3 where it may; the HUD spy
// paints the whole picture 7. Afterwards the view block shows again.
int paint_view(M11GameView *, uint8_t *fb, int32_t w, int32_t h) {
    // Fills exactly w times h bytes, so the same spy serves the small pictures of the clipping
    // test without writing past their end.
    std::memset(fb, 3, (size_t)w * h);
    return 1;
}
int paint_hud(M11GameView *, uint8_t *fb, int32_t w, int32_t h) {
    std::memset(fb, 7, (size_t)w * h);
    return 1;
}
// Read by the origin spy at each draw, so the loop can move the view block without installing a
// new service.
int32_t g_origin_x = 48, g_origin_y = 33;

// The HUD may paint over the view, so the compositor puts the 224 by 136 view block back
// afterwards. That copy has to be cut to the picture on all four sides, or it would read and write
// outside the buffer.
TEST_F(FrameCompositorTest, TitleBViewBlockIsClippedToThePicture) {
    M11FrameServices &s = services();
    s.rqz_live_hud_session_ready = [](const M11GameView *) { return 1; };
    s.rqz_runtime_clear_consumed = [](const M11GameView *) { return 1; };
    s.render_rqz_boot_viewport = paint_view;
    s.draw_rqz_v1_runtime_hud = paint_hud;
    s.rqz_viewport_origin = [](const M11GameView *, int32_t *x, int32_t *y) {
        *x = g_origin_x;
        *y = g_origin_y;
        return 1;
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ;
    struct Case {
        int32_t w, h, ox, oy;
    };
    // At 200 by 150 with origin (48, 33), columns 48 to 199 and rows 33 to 149 remain of the
    // block. Origin (-10, -5) leaves columns 0 to 213, cut again to 199, and rows 0 to 130. The
    // origins (300, 10) and (0, 140) lie wholly outside their pictures, so nothing but the HUD's 7
    // may show.
    const Case cases[] = {{200, 150, 48, 33}, {320, 200, 48, 33}, {200, 150, -10, -5},
                          {200, 150, 300, 10}, {16, 16, 0, 0},    {1, 1, 0, 140}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.ox << "," << c.oy);
        g_origin_x = c.ox;
        g_origin_y = c.oy;
        // Exactly the picture's bytes: AddressSanitizer sees any step outside.
        std::vector<uint8_t> fb((size_t)c.w * c.h, 0);
        M11_GameView_Draw(&view(), fb.data(), c.w, c.h);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                // The far edges are exclusive: with origin (48, 33) the last column of the block
                // is 271 and the last row 168.
                const bool in_block = x >= c.ox && x < c.ox + 224 && y >= c.oy && y < c.oy + 136;
                ASSERT_EQ(fb[(size_t)y * c.w + x], in_block ? 3 : 7) << x << "," << y;
            }
        }
    }
    // The default origin: column 48, row 33; the FM Towns editions' column 0.
    m11_frame_services_reset();
    // Starting from -1 shows that the default service writes both coordinates itself.
    int32_t x = -1, y = -1;
    ASSERT_EQ(m11_frame_services()->rqz_viewport_origin(&view(), &x, &y), 1);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 33);
    // After the reset this changes just the variant, while the default origin service stays in
    // place and asks for it. Variant 10 moves the row as well as the column: 31 where the others
    // have 33.
    m11_frame_services()->rqz_edition_variant = [](const M11GameView *) { return 10; };
    m11_frame_services()->rqz_viewport_origin(&view(), &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 31);
}

TEST_F(FrameCompositorTest, TitleBInventoryReplacesTheHud) {
    M11FrameServices &s = services();
    s.rqz_live_hud_session_ready = [](const M11GameView *) { return 1; };
    // The frame gets past the clear by the consuming call here, while the clipping test answers
    // the query for a clear already consumed. Either way leads on to drawing the view.
    s.rqz_consume_c040_clear_session = [](M11GameView *) { return 1; };
    s.render_rqz_boot_viewport = paint_view;
    s.draw_rqz_v1_runtime_hud = RECORD("hud", 1);
    // Answers 0, a surface that could not be drawn. The HUD must not step in for it, and the 3s
    // the view spy painted must not remain visible.
    s.draw_rqz_v1_inventory_surface = RECORD("inventory", 0);
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ;
    view().inventory_open = 1;
    std::vector<uint8_t> fb = black();
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, std::vector<std::string>{"inventory"});
    EXPECT_EQ(fb, black());  // the failed surface leaves black, not the view
}

// One view goes through several editions in turn, so each step also proves that the palette of the
// step before is replaced or removed. The v22 spies show the second output: a palette is handed
// over for the generic edition, and cleared for the FM Towns rows.
TEST_F(FrameCompositorTest, TitleBPalettesByEdition) {
    view().started = 1;
    view().kind = M11_GAME_KIND_RQZ;
    services().dungeon_light_level = [](const M11GameView *) { return 2; };
    services().rqz_v22_set_palette = [](const uint8_t *) { g_calls.push_back("v22-set"); };
    services().rqz_v22_clear_palette = [](int32_t) { g_calls.push_back("v22-clear"); };
    std::vector<uint8_t> fb = black();
    uint8_t now[768];

    // Without a boot profile: title A's FM Towns row, which needs its pictures.
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_FALSE(installed(now));
    EXPECT_EQ(g_calls, std::vector<std::string>{"v22-clear"});

    // A generic edition: the PC table's row at the light level.
    g_calls.clear();
    services().rqz_edition_variant = [](const M11GameView *) { return 5; };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    ASSERT_TRUE(installed(now));
    // The table holds eight-bit components and the renderer six-bit ones, so 182 is shifted right
    // by two and becomes 45. The next check finds the same colour sixteen entries later, because
    // the row of sixteen repeats.
    EXPECT_EQ(now[8 * 3], 182 >> 2);  // colour 8 at level 2 is (182, 0, 0), for every entry
    EXPECT_EQ(now[(16 + 8) * 3], now[8 * 3]);
    EXPECT_EQ(g_calls, std::vector<std::string>{"v22-set"});

    // FM Towns: the special palette wins over the level palettes.
    g_calls.clear();
    services().rqz_edition_variant = [](const M11GameView *) { return 9; };
    view().rqz_fmtowns_level_palettes_loaded = 1;
    // The first index is the light level, which the service above fixes at 2. The 21 is the red of
    // colour 0, so it turns up at entry 0 and, with the row repeated, at entry 16.
    view().rqz_fmtowns_level_palettes[2][0] = 21;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    ASSERT_TRUE(installed(now));
    EXPECT_EQ(now[0], 21);
    EXPECT_EQ(now[16 * 3], 21);
    // Both flags are set, one for a special palette being in use and one for it being there. The
    // level palettes stay loaded, so the 42 read back shows which of the two has priority.
    view().rqz_fmtowns_special_palette_active = 1;
    view().rqz_fmtowns_special_palette_present = 1;
    view().rqz_fmtowns_special_palette[0] = 42;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    ASSERT_TRUE(installed(now));
    EXPECT_EQ(now[0], 42);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"v22-clear", "v22-clear"}));

    // Atari ST: the runtime palette, else the start-up one, else none.
    services().rqz_edition_variant = [](const M11GameView *) { return 3; };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    // The special FM Towns palette of the previous frame must not survive the change of edition
    // when the new one supplies nothing.
    EXPECT_FALSE(installed(now));
    services().rqz_atari_st_initial_palette = [](const M11GameView *, uint8_t *p) {
        std::memset(p, 11, 768);
        return 1;
    };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    ASSERT_TRUE(installed(now));
    EXPECT_EQ(now[100], 11);
}

// ---------------------------------------------------------------------------
// Titles C, D and E.

TEST_F(FrameCompositorTest, TitleCRuntimeThatDoesNotRunIsTracedAndBlack) {
    // The trace service gets a status with each frame, also when nothing was shown: -1 for a frame
    // that did not reach the screen, 0 for one that did. The order in the call list shows that it
    // runs last, after the palette.
    services().tk2_trace_frame = [](M11GameView *, int32_t status) {
        g_calls.push_back("trace " + std::to_string(status));
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_TK2;
    std::vector<uint8_t> fb((size_t)W * H, 4);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
    EXPECT_EQ(g_calls, std::vector<std::string>{"trace -1"});

    // A rendered frame that is not presented is black too, and still traced.
    g_calls.clear();
    services().tk2_runtime_running = [](const M11GameView *) { return 1; };
    // Answers 0 for a successful render. Drawing into the buffer is not yet presenting it: until
    // the next service agrees, the compositor throws these pixels away and leaves black.
    services().tk2_render_frame = [](M11GameView *, uint8_t *fb2, int32_t w, int32_t h) {
        std::memset(fb2, 6, (size_t)w * h);
        return 0;
    };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
    EXPECT_EQ(view().tk2_frame_presented, 0);
    // The value written through arg is passed unchanged to the palette service, which is why the
    // list later holds "palette 9". A presented frame also sets the view's tk2_frame_presented,
    // which was 0 after the frame before.
    services().tk2_frame_should_present = [](M11GameView *, int32_t *arg) {
        *arg = 9;
        return 1;
    };
    services().tk2_apply_physical_palette = [](M11GameView *, int32_t arg) {
        g_calls.push_back("palette " + std::to_string(arg));
    };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 6));
    EXPECT_EQ(view().tk2_frame_presented, 1);
    // The list was cleared before the second draw, so the leading -1 belongs to the frame that was
    // rendered but held back.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"trace -1", "palette 9", "trace 0"}));
}

// The colour of a single panel pixel. The map has sixteen entries, so 15 is the highest colour
// that can be translated and 16 makes the copy fail.
uint8_t g_inventory_pixel = 0;

// The inventory panel's copy stops at a pixel above 15, part of it drawn:
// the compositor then shows a black frame, not half a panel.
TEST_F(FrameCompositorTest, TitleCInventoryThatFailsToCopyLeavesABlackFrame) {
    services().tk2_runtime_running = [](const M11GameView *) { return 1; };
    services().tk2_render_frame = [](M11GameView *, uint8_t *fb2, int32_t w, int32_t h) {
        std::memset(fb2, 6, (size_t)w * h);
        return 0;
    };
    services().tk2_frame_should_present = [](M11GameView *, int32_t *) { return 1; };
    services().draw_tk2_inventory_panel = [](M11GameView *, uint8_t *fb2, int32_t w, int32_t h) {
        std::vector<uint8_t> picture((size_t)40 * 30, 3);
        // Row 20 of 30, so twenty full rows are already in the frame when the copy gives up. That
        // half-drawn state is what the black frame has to hide.
        picture[(size_t)20 * 40 + 5] = g_inventory_pixel;  // 16: the copy stops here
        uint8_t map[16];
        // An offset of 100 separates panel pixels from the frame's 6: colour 3 arrives as 103, and
        // 15 as 115.
        for (int32_t i = 0; i < 16; ++i) map[i] = (uint8_t)(i + 100);
        const M11Tk2PanelPlacement placement{0, 0, 10, 10, 40, 30};
        return m11_tk2_copy_inventory_panel_region(picture.data(), 40, 30, &placement, map, fb2, w, h);
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_TK2;
    view().inventory_open = 1;
    std::vector<uint8_t> fb((size_t)W * H, 4);
    g_inventory_pixel = 16;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
    g_inventory_pixel = 15;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb[(size_t)10 * W + 10], 103);
    // The special pixel at column 5, row 20 of the panel lands at (15, 30), because the panel is
    // placed at (10, 10). Pixel 0 lies outside it and still shows the runtime's 6.
    EXPECT_EQ(fb[(size_t)30 * W + 15], 115);
    EXPECT_EQ(fb[0], 6);
}

// An edition whose frame has no panel picture keeps the runtime's frame
// while the panel is open.
TEST_F(FrameCompositorTest, TitleCInventoryOfAnEditionWithoutPanelKeepsTheFrame) {
    services().tk2_runtime_running = [](const M11GameView *) { return 1; };
    services().tk2_render_frame = [](M11GameView *, uint8_t *fb2, int32_t w, int32_t h) {
        std::memset(fb2, 6, (size_t)w * h);
        return 0;
    };
    services().tk2_frame_should_present = [](M11GameView *, int32_t *) { return 1; };
    // This result is kept apart from a plain failure: a failed panel blackens the frame, while an
    // edition that has none leaves the rendered picture as it is.
    services().draw_tk2_inventory_panel = [](M11GameView *, uint8_t *, int32_t, int32_t) {
        return M11_TK2_PANEL_NOT_IN_EDITION;
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_TK2;
    view().inventory_open = 1;
    std::vector<uint8_t> fb((size_t)W * H, 4);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 6));
}

// An open dialog covers title C's running game as it does title B's: the
// question before the launcher, one sentence a line (three lines), with
// Enter's first choice marked, and the Macintosh open-game page with the
// choice its keys moved to marked.
TEST_F(FrameCompositorTest, TitleCDialogsCoverTheGameWithTheirChoiceMarked) {
    services().tk2_runtime_running = [](const M11GameView *) { return 1; };
    services().tk2_render_frame = [](M11GameView *, uint8_t *fb2, int32_t w, int32_t h) {
        std::memset(fb2, 6, (size_t)w * h);
        return 0;
    };
    services().tk2_frame_should_present = [](M11GameView *, int32_t *) { return 1; };
    view().started = 1;
    view().kind = M11_GAME_KIND_TK2;
    std::vector<uint8_t> fb((size_t)W * H, 4);
    const auto at = [&fb](int32_t x, int32_t y) { return fb[(size_t)y * W + (size_t)x]; };
    // The box is 240 wide from x 40; a choice's mark is a frame of colour
    // 11 from x 80, two rows above its text.
    struct Case {
        const char *name;
        std::vector<const char *> choices;
        // The selection counts from 1 and has effect only with open_game set. Both cases select 2:
        // the question ignores it and marks its first choice at row 106, while the open-game page
        // marks the second at row 96.
        int32_t open_game, selected;
        // The box is centred on row 100 of the picture: 72 rows start at 64 and 76 rows at 62. A
        // mark starts two rows above its text, so the text at row 108 gives 106.
        int32_t box_top, marked_row, unmarked_row;
    } cases[] = {
        // 3 lines, 2 choices: 72 high from row 64, the choices' text at
        // rows 108 and 120.
        {"GAME NOT SAVED. QUICKSAVE NOT AVAILABLE. RETURN TO START MENU?", {"YES", "NO"}, 0, 2, 64, 106, 118},
        // 1 line, 4 choices: 76 high from row 62, the choices at rows 86,
        // 98, 110 and 122.
        {"OPEN GAME: ORIGINAL SAVE 1-2 OF 3", {"SAVE 1", "SAVE 2", "NEXT", "CANCEL"}, 1, 2, 62, 96, 84},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char *> choices = c.choices;
        // The overlay call takes four choices, so a shorter list is filled up with null pointers;
        // without this the indexing below would run past a two-entry list.
        choices.resize(4, nullptr);
        ASSERT_EQ(M11_GameView_ShowDialogOverlayChoices(&view(), c.name, choices[0], choices[1], choices[2],
                                                        choices[3]),
                  1);
        // Set after the overlay has been opened, so that nothing done while opening it can replace
        // the values under test.
        view().tk2.open_game = c.open_game;
        view().dialog_selected_choice = c.selected;
        M11_GameView_Draw(&view(), fb.data(), W, H);
        EXPECT_EQ(at(0, 0), 0) << "the game is covered";
        EXPECT_EQ(at(40, c.box_top), 11);
        EXPECT_EQ(at(40, c.box_top - 1), 0);
        EXPECT_EQ(at(80, c.marked_row), 11);
        // Column 239 is the far end of the mark: 80 to 239 is 160 columns, centred in the box that
        // runs from 40 to 279.
        EXPECT_EQ(at(239, c.marked_row), 11);
        EXPECT_EQ(at(80, c.unmarked_row), 0);
    }
}

TEST_F(FrameCompositorTest, TitleCPreselectionHoldKeepsThePreviousPicture) {
    view().started = 1;
    view().kind = M11_GAME_KIND_TK2;
    view().tk2.preselection = 1;
    services().draw_tk2_startup_menu = RECORD("menu", 0);
    std::vector<uint8_t> fb((size_t)W * H, 4);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
    EXPECT_EQ(g_calls, std::vector<std::string>{"menu"});

    // The frame before left black, so the buffer is filled again. Otherwise a hold and a blackened
    // frame would look the same.
    std::fill(fb.begin(), fb.end(), 4);
    services().tk2_preselection_awaits_world = [](const M11GameView *) { return 1; };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)W * H, 4));
}

// Walks one view through three branches: the start-up screen, which draws without the mouse
// controls, then the dungeon with a render that fails, then the missing capture. The last two
// still call the mouse controls at the end.
TEST_F(FrameCompositorTest, TitleDBranches) {
    services().veskar_draw_mouse_controls = RECORD("mouse", 1);
    services().veskar_draw_startup_screen = RECORD("startup", 1);
    services().veskar_render_frame = [](M11GameView *, int32_t v2, uint8_t *, int32_t, int32_t) {
        g_calls.push_back(v2 ? "render v2" : "render");
        return 0;
    };
    view().started = 1;
    view().kind = M11_GAME_KIND_VESKAR;
    std::vector<uint8_t> fb = black();

    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, std::vector<std::string>{"startup"});

    g_calls.clear();
    view().veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    view().veskar.has_runtime = 1;
    // Mode 2 is what makes the compositor ask for the second kind of render, seen by the spy as a
    // nonzero v2.
    view().presentation_mode = 2;
    // A refusal the last input left, with its answer line still due.
    std::snprintf(view().status_title, sizeof view().status_title, "SAVE");
    std::snprintf(view().status_message, sizeof view().status_message, "NO IN-DUNGEON SAVES");
    m11_show_status_answer(&view());
    // Makes sure an answer line is really due; without this the test could pass just because there
    // was nothing to leave out.
    ASSERT_NE(view().status_answer_ms, 0u);
    std::fill(fb.begin(), fb.end(), 4);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"render v2", "mouse"}));
    // A failed render leaves black, with the status and the party's square
    // left of the grid: the refusal is there once, with no answer line
    // over the picture.
    std::vector<uint8_t> facts = black();
    // The expected picture starts from black and is drawn by the facts routine from the same view.
    // The check that follows rules out an empty result, which would make the comparison worthless.
    ASSERT_EQ(m11_veskar_draw_dungeon_facts(&view(), facts.data(), W, H), 1);
    EXPECT_NE(facts, black());
    EXPECT_EQ(fb, facts);

    g_calls.clear();
    // The missing capture is checked before the runtime: the render spy is not called, and the
    // status text still stored in the view is not drawn either.
    view().veskar_track02_capture_missing = 1;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    std::vector<uint8_t> want = black();
    m11_draw_text(want.data(), W, H, 18, 18, "TRACK02 CAPTURE REQUIRED", &kM11TextStyleLarge);
    EXPECT_EQ(fb, want);
    EXPECT_EQ(g_calls, std::vector<std::string>{"mouse"});
}

// The level plan ends the frame early when the start-up screen asks for it, so the overlay must
// not follow. In the other two branches, with no start-up state and with the boot title, the
// overlay does run.
TEST_F(FrameCompositorTest, TitleEStartUpLevelPlanEndsTheFrameEarly) {
    services().draw_ra_overlay = RECORD("ra", 1);
    services().draw_zorva_dgn_host_plan = RECORD("plan", 1);
    view().started = 1;
    view().kind = M11_GAME_KIND_ZORVA;
    std::vector<uint8_t> fb((size_t)W * H, 4);

    // No start-up state and no level plan: the private framebuffer (black).
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());
    EXPECT_EQ(g_calls, std::vector<std::string>{"ra"});

    // A start-up screen whose snapshot asks for the plan: drawn, no overlay.
    g_calls.clear();
    services().zorva_startup_state = [](const M11GameView *) { return 1; };
    services().zorva_startup_ask = [](M11GameView *, M11ZorvaStartupAsk *ask) {
        ask->wants_level_plan = 1;
        ask->command_count = 2;
        return 1;
    };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, std::vector<std::string>{"plan"});
    expect_globals_clear();

    // The boot title without a command list draws its frame, counted from
    // the end of the warning frames.
    g_calls.clear();
    services().zorva_startup_state = [](const M11GameView *) { return 2; };
    // Reports success but leaves the request as it was handed in, so there is neither a plan nor a
    // command list and the boot title draws its own frame.
    services().zorva_startup_ask = [](M11GameView *, M11ZorvaStartupAsk *) { return 1; };
    // Frame 50 of the start-up less the 20 warning frames gives the "boot 30" expected below.
    services().zorva_startup_frame = [](const M11GameView *) { return 50; };
    services().zorva_title_boot_warning_frames = []() { return (int32_t)20; };
    services().zorva_boot_title_frame = [](M11GameView *, uint8_t *, int32_t, int32_t, int32_t f) {
        g_calls.push_back("boot " + std::to_string(f));
        return 1;
    };
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"boot 30", "ra"}));
}

// ---------------------------------------------------------------------------
// Session-timer overlays.

class SessionOverlayTest : public FrameCompositorTest {
protected:
    // The base version has to run first, because it creates the view that the following lines fill
    // in. Title B without a live session gives a plain black frame, so whatever else appears comes
    // from the session overlays.
    void SetUp() override {
        FrameCompositorTest::SetUp();
        view().started = 1;
        view().kind = M11_GAME_KIND_RQZ;  // black frame, built-in text
        SessionTimerRuntime_Init(&view().session_timer, 120);
    }
    // Writes the remaining time directly, so a test can pick the exact second at which a text
    // changes without letting a timer run.
    void set_remaining(int32_t seconds) { view().session_timer.remaining_seconds = seconds; }
};

TEST_F(SessionOverlayTest, BannerTextByScaleOverride) {
    struct Case {
        int32_t override_scale;
        int32_t remaining;
        const char *text;
    };
    // Larger text leaves less room, so the wording shrinks as the scale grows. At scale 3 the time
    // is rounded up to one unit: 61 seconds read 2M, 3600 exactly 1H, and 3601 already 2H. The
    // other scales write it out, 299 seconds being 00:04:59.
    const Case cases[] = {
        {3, 59, "59S LEFT"},
        {3, 61, "2M LEFT"},
        {3, 3600, "1H LEFT"},
        {3, 3601, "2H LEFT"},
        {2, 299, "00:04:59 LEFT"},
        {1, 299, "SESSION TIMER 00:04:59 REMAINING"},
        {0, 299, "SESSION TIMER 00:04:59 REMAINING"},
    };
    view().session_reminder = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        view().font_scale_override = c.override_scale;
        set_remaining(c.remaining);
        std::vector<uint8_t> fb = black();
        M11_GameView_Draw(&view(), fb.data(), W, H);

        std::vector<uint8_t> want = black();
        m11_fill_rect(want.data(), W, H, 4, 4, 312, 28, 0);
        m11_draw_rect(want.data(), W, H, 4, 4, 312, 28, 11);
        // The text routine reads this global, which the compositor has already cleared by now. It
        // is set by hand for the expected text and must go back to 0 before the check below and
        // the next round.
        g_m11_font_scale_override = c.override_scale;
        const M11TextStyle style = {1, 1, 11, 0, 0, 12};
        // The text is centred over 296 columns from column 12, which keeps eight columns free on
        // either side within the 312 wide box.
        m11_draw_text_centered_in_rect(want.data(), W, H, 12, 8, 296, c.text, &style);
        g_m11_font_scale_override = 0;
        EXPECT_EQ(fb, want);
        expect_globals_clear();
    }
}

TEST_F(SessionOverlayTest, BannerBoxAndClipping) {
    view().session_reminder = 1;
    set_remaining(299);
    std::vector<uint8_t> fb((size_t)W * H, 0);
    M11_GameView_Draw(&view(), fb.data(), W, H);
    auto px = [&](int32_t x, int32_t y) { return fb[(size_t)y * W + x]; };
    // The box starts at 4 and is 312 wide and 28 high, so its last column is 315 and its last row
    // 31. The pixels just outside are checked too, which would reveal a box one too large.
    for (int32_t x = 4; x <= 315; ++x) {
        ASSERT_EQ(px(x, 4), 11);
        ASSERT_EQ(px(x, 31), 11);
        ASSERT_EQ(px(x, 5), x == 4 || x == 315 ? 11 : 0);  // above the text
    }
    for (int32_t y = 4; y <= 31; ++y) {
        ASSERT_EQ(px(4, y), 11);
        ASSERT_EQ(px(315, y), 11);
        ASSERT_EQ(px(3, y), 0);
        ASSERT_EQ(px(316, y), 0);
    }
    EXPECT_EQ(px(4, 3), 0);
    EXPECT_EQ(px(4, 32), 0);

    // A 16x16 picture gets the top row and left side of the box only.
    std::vector<uint8_t> small(16 * 16, 0);
    M11_GameView_Draw(&view(), small.data(), 16, 16);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool edge = (y == 4 && x >= 4) || (x == 4 && y >= 4);
            ASSERT_EQ(small[(size_t)y * 16 + x], edge ? 11 : 0) << x << "," << y;
        }
    }
}

TEST_F(SessionOverlayTest, NoBannerUnderADialogOrTheForcedPause) {
    view().session_reminder = 1;
    set_remaining(299);
    // A dialog flag alone, with no text, is enough to hold the banner back, so the whole frame
    // stays black.
    view().dialog_overlay_open = 1;
    std::vector<uint8_t> fb = black();
    M11_GameView_Draw(&view(), fb.data(), W, H);
    EXPECT_EQ(fb, black());

    view().dialog_overlay_open = 0;
    view().session_forced_pause = 1;
    M11_GameView_Draw(&view(), fb.data(), W, H);
    // This pixel lies on the banner's top border. A banner drawn before the dimming would leave
    // 0x5B here, and one drawn after it 11.
    EXPECT_EQ(fb[4 * W + 10], 0x50);  // dimmed black, no banner border
}

int paint_pattern(M11GameView *, uint8_t *fb, int32_t w, int32_t h) {
    // The step of 7 runs through all sixteen low halves while the high half changes as well, so
    // the dimming test can see that the old high half has no influence on the result.
    for (int32_t i = 0; i < w * h; ++i) fb[i] = (uint8_t)(i * 7 + 0x1A);
    return 1;
}

// Box x, y, width and height, in that order, read by the layout spy at each draw.
int32_t g_box[4];

TEST_F(SessionOverlayTest, ForcedPauseDimsAndDrawsTheBox) {
    services().rqz_present_amiga_entrance = paint_pattern;
    view().session_forced_pause = 1;
    view().session_reminder = 1;
    struct Case {
        int32_t x, y, w, h;
        bool inner;
    };
    // The inner frame needs room inside the outer one, so a box just 3 wide or 3 high goes
    // without. At 3 by 8 the middle column 11 stays black between the borders. The last box hangs
    // over the corner: of its 40 by 40 only columns 300 to 319 and rows 190 to 199 are visible.
    const Case cases[] = {{40, 70, 240, 60, true}, {10, 10, 3, 8, false}, {10, 10, 8, 3, false},
                          {300, 190, 40, 40, true}};
    services().forced_pause_layout = [](const M11GameView *, int32_t, int32_t, M11ForcedPauseDialogLayout *out) {
        *out = M11ForcedPauseDialogLayout{};
        out->box_x = g_box[0], out->box_y = g_box[1], out->box_w = g_box[2], out->box_h = g_box[3];
        out->title_x = out->prompt_x = out->dismiss_x = -100;  // texts off the picture
        return 1;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        g_box[0] = c.x, g_box[1] = c.y, g_box[2] = c.w, g_box[3] = c.h;
        std::vector<uint8_t> fb((size_t)W * H, 0);
        M11_GameView_Draw(&view(), fb.data(), W, H);
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const int32_t i = y * W + x;
                const bool in_box = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const bool border = in_box && (x == c.x || y == c.y || x == c.x + c.w - 1 || y == c.y + c.h - 1);
                const bool inner = in_box && !border && c.inner &&
                                   (x == c.x + 1 || y == c.y + 1 || x == c.x + c.w - 2 || y == c.y + c.h - 2);
                // Dimming keeps the low four bits of a pixel and sets the high four to 5, so the
                // colour stays recognisable in a darker bank. The box is drawn after that and is
                // not dimmed: border 2, inner frame 12, inside 0.
                uint8_t want = (uint8_t)(0x50 | ((uint8_t)(i * 7 + 0x1A) & 15));
                if (in_box) want = border ? 2 : (inner ? 12 : 0);
                ASSERT_EQ(fb[(size_t)i], want) << x << "," << y;
            }
        }
        EXPECT_EQ(fb[0], 0x5A);  // 0x1A dims to 0x5A
    }
}

// Uses the default layout service. The expected picture asks the same layout for its positions, so
// the test pins the drawing order, the colours and the style, while of the texts only the title is
// compared with a literal.
TEST_F(SessionOverlayTest, ForcedPauseTextsFromTheLayout) {
    view().session_forced_pause = 1;
    set_remaining(0);
    std::vector<uint8_t> fb = black();
    M11_GameView_Draw(&view(), fb.data(), W, H);

    M11ForcedPauseDialogLayout layout{};
    ASSERT_EQ(m11_forced_pause_dialog_layout_for(&view(), W, H, &layout), 1);
    // Black dims to 0x50, so this is the whole picture before the box is drawn.
    std::vector<uint8_t> want((size_t)W * H, 0x50);
    m11_fill_rect(want.data(), W, H, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 0);
    m11_draw_rect(want.data(), W, H, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 2);
    // The inner frame sits one pixel inside the border, hence one added to each origin and two
    // taken from each size.
    m11_draw_rect(want.data(), W, H, layout.box_x + 1, layout.box_y + 1, layout.box_w - 2, layout.box_h - 2, 12);
    const M11TextStyle style = {1, 1, 15, 0, 0, 12};
    m11_draw_text(want.data(), W, H, layout.title_x, layout.title_y, layout.title, &style);
    m11_draw_text(want.data(), W, H, layout.prompt_x, layout.prompt_y, layout.prompt, &style);
    m11_draw_text(want.data(), W, H, layout.dismiss_x, layout.dismiss_y, layout.dismiss, &style);
    EXPECT_EQ(fb, want);
    EXPECT_STREQ(layout.title, "SESSION TIMER EXPIRED (00:00:00) -- RETURN TO MENU");
    expect_globals_clear();
}

}  // namespace

// Title A's frame: the order of its pieces (recording spies in place of the
// drawers), the side panel and the missing action and spell pictures, the
// game-over and resting boxes, the damage flash, the dialogs, the debug
// light meter and the endgame screen that ends the frame early.
#include "gameview/compositor/tk1/tk1_frame_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/test_support.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr int32_t W = 320;
constexpr int32_t H = 200;

// The spies capture nothing, so what they record goes through file-level variables. SetUp empties
// this list before each test.
std::vector<std::string> g_calls;
// Points at a vector local to the test that sets it, so the test puts it back to null once the
// frame is drawn.
std::vector<uint8_t> *g_seen = nullptr;  // the picture as the leader-hand spy saw it

// The name is pasted in as a literal, which lets the lambda do without a capture. The spy draws
// nothing and returns 0.
#define SPY(name)                                                        \
    [](M11GameView *, uint8_t *, int32_t, int32_t) -> int {              \
        g_calls.push_back(name);                                         \
        return 0;                                                        \
    }

class Tk1FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tables are shared by the whole test program, so they are reset before a test fills
        // them and again after it. Otherwise one test's spies would run in the next.
        m11_frame_services_reset();
        m11_tk1_frame_hud_reset();
        g_calls.clear();
        // Value-initialising zeroes the view, so a test sets just the fields it is about.
        view_.reset(new M11GameView{});
        view().started = 1;
        view().kind = 0;
        std::snprintf(view().game_id, sizeof view().game_id, "tk1");
        view().hall_candidate_ordinal = -1;
        fb_.assign((size_t)W * H, 0);
    }
    void TearDown() override {
        // This runs for tests that never set up a loader as well; the loader is then still in its
        // zeroed state. It must come while view_ is alive.
        M11_AssetLoader_Shutdown(&view_->asset_loader);
        m11_tk1_frame_hud_reset();
        m11_frame_services_reset();
    }
    M11GameView &view() { return *view_; }
    M11Tk1FrameHud &hud() { return *m11_tk1_frame_hud(); }
    uint8_t px(int32_t x, int32_t y) const { return fb_[(size_t)y * W + x]; }
    // Every drawer of the table records its name.
    void spy_everything() {
        M11Tk1FrameHud &s = hud();
        s.capture_begin = [](M11GameView *) { g_calls.push_back("capture_begin"); };
        s.capture_receipts = SPY("capture_receipts");
        s.capture_publish = SPY("publish");
        s.draw_viewport = [](M11GameView *, uint8_t *fb, int32_t w, int32_t h) -> int {
            g_calls.push_back("viewport");
            // Paint the whole picture so that later clears show.
            m11_fill_rect(fb, w, h, 0, 0, w, h, 5);
            // Unlike the plain spies this one paints, because a black clear could not be told from
            // the zeroed buffer of SetUp.
            return 1;
        };
        s.draw_ui_frame_assets = SPY("ui_frame");
        s.draw_leader_hand_name = [](M11GameView *, uint8_t *fb, int32_t w, int32_t h) -> int {
            g_calls.push_back("leader_hand");
            // Copies the picture at this moment, since pieces drawn later may paint over what the
            // test wants to see.
            if (g_seen) g_seen->assign(fb, fb + (size_t)w * h);
            return 1;
        };
        s.draw_map_panel = SPY("map_panel");
        s.draw_focus_card = SPY("focus_card");
        s.draw_feedback_strip = SPY("feedback");
        // Neither expected order lists this piece or the Amiga palette below; their spies are here
        // so that an unwanted call would make the comparison fail.
        s.draw_control_strip = SPY("control");
        s.draw_party_panel = SPY("party_panel");
        // Answering 0 lets the champion icons be drawn; the test that answers 1 expects them to be
        // missing.
        s.top_row_receipt_required = [](const M11GameView *) { return 0; };
        s.draw_champion_icons = SPY("champion_icons");
        s.draw_action_spell_frame = SPY("action_spell");
        s.draw_spell_area_overlay = SPY("spell_overlay");
        s.draw_action_area_overlay = SPY("action_overlay");
        s.draw_movement_arrows = SPY("arrows");
        s.draw_message_area = SPY("message_area");
        s.draw_fullscreen_map = SPY("map");
        s.draw_inventory_panel = SPY("inventory");
        s.amiga_palette = [](M11GameView *, uint8_t *, int32_t, int32_t, int32_t, int32_t) {
            g_calls.push_back("amiga");
        };
        s.screen_reader_update = [](M11GameView *, int32_t, int32_t) { g_calls.push_back("reader"); };
        // The achievement overlay belongs to the shared frame services. M11_GameView_Draw runs it
        // after the frame, while a direct call of m11_draw_tk1_frame ends without it.
        m11_frame_services()->draw_ra_overlay = SPY("achievements");
    }
    // The picture as the built-in font draws a text alone.
    static std::vector<uint8_t> text_alone(int32_t x, int32_t y, const char *text, const M11TextStyle *style) {
        // The background is 0, so comparing a region with this picture also demands black around
        // the letters and no other drawing there.
        std::vector<uint8_t> fb((size_t)W * H, 0);
        m11_draw_text(fb.data(), W, H, x, y, text, style);
        return fb;
    }
    // Both corners are included, here and in region_is: (224, 33) to (310, 168) means 87 columns
    // by 136 rows.
    bool region_equal(const std::vector<uint8_t> &other, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (px(x, y) != other[(size_t)y * W + x]) return false;
        return true;
    }
    bool region_is(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) const {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (px(x, y) != colour) return false;
        return true;
    }
    // Texts are copied and cut to the size of their fields. The number of choices is not checked
    // here, so a caller must stay within dialog_choices.
    void set_dialog(const char *message, std::vector<const char *> choices) {
        view().dialog_overlay_open = 1;
        std::snprintf(view().dialog_message, sizeof view().dialog_message, "%s", message);
        view().dialog_choice_count = (int32_t)choices.size();
        for (size_t i = 0; i < choices.size(); ++i) {
            std::snprintf(view().dialog_choices[i], sizeof view().dialog_choices[i], "%s", choices[i]);
        }
    }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

TEST_F(Tk1FrameTest, PiecesComeInTheirOrderAndTheGlobalsAreClearAfter) {
    spy_everything();
    std::vector<uint8_t> seen;
    g_seen = &seen;
    // The overlays are opened together, so that one frame passes through the map and the inventory
    // as well and their places in the order are fixed too.
    view().map_overlay_open = 1;
    view().debug_hud = 1;  // the map overlay is not blocked with the debug HUD
    view().inventory_open = 1;
    ASSERT_EQ(M11_GameView_Draw(&view(), fb_.data(), W, H), 1);
    g_seen = nullptr;
    const std::vector<std::string> want = {
        "capture_begin", "viewport", "capture_receipts", "ui_frame", "leader_hand", "map_panel",
        "focus_card", "feedback", "party_panel", "champion_icons", "action_spell", "spell_overlay",
        "action_overlay", "arrows", "message_area", "map", "inventory", "publish", "reader",
        "achievements"};
    EXPECT_EQ(g_calls, want);
    // The frame lends its state and font to the text drawing through these globals; left set, they
    // would leak into whatever draws next.
    EXPECT_EQ(g_drawState, nullptr);
    EXPECT_EQ(g_activeOriginalFont, nullptr);
    EXPECT_EQ(g_m11_font_scale_override, 0);
}

// The frame arms its runtime captures for the view at its tick, and once
// the view is drawn fills them from what it drew: the floor item with its
// loaded picture's hash, the flying things and explosions their draws
// folded. A later frame starts them afresh.
TEST_F(Tk1FrameTest, RuntimeCapturesTakeWhatTheViewDrewThisTick) {
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view().asset_loader, "test"), 1);
    // 16 x 12 makes 192 bytes, and the hash checked below is taken over exactly these pixels.
    const std::vector<uint8_t> picture(16 * 12, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 510, picture.data(), 16, 12), 1);
    view().world.tick = 40;
    // Static, so that the lambda can read it without a capture. It is assigned on its own line
    // because a static's initialiser would run once and not on a repeated test.
    static bool s_draw_things;
    s_draw_things = true;
    // Stands in for the view's drawer and reports what a real one would: one floor item and one
    // fold each for projectiles and explosions.
    hud().draw_viewport = [](M11GameView *v, uint8_t *, int32_t, int32_t) -> int {
        if (!s_draw_things) return 1;
        M11Tk1ItemHostReceipt item{};
        item.valid = item.floor = 1;
        item.graphic = 510;
        item.x = 20, item.y = 90, item.width = 16, item.height = 12;
        item.source_width = 16, item.source_height = 12;
        // An arbitrary value that must come back as the capture's target_hash.
        item.hash_after = 77;
        m11_record_tk1_item_host_receipt(&item);
        const int32_t words[2] = {454, 1};
        m11_tk1_f0115_capture_fold(M11_F0115_CAPTURE_PROJECTILES, v, nullptr, words, 2);
        m11_tk1_f0115_capture_fold(M11_F0115_CAPTURE_EXPLOSIONS, v, nullptr, words, 2);
        return 1;
    };
    m11_draw_tk1_frame(&view(), fb_.data(), W, H);
    M11Tk1F0115FloorItemCapture floor{};
    // The getter itself returns 1 here; whether anything was captured is told by the valid field.
    ASSERT_EQ(M11_GameView_GetTk1F0115FloorItemRuntimeCaptureReceipt(&floor), 1);
    EXPECT_EQ(floor.valid, 1);
    EXPECT_EQ(floor.view, &view());
    EXPECT_EQ(floor.tick, 40u);
    EXPECT_EQ(floor.graphic, 510);
    EXPECT_EQ(floor.picture_hash, gk_fnv1a32(picture.data(), picture.size()));
    EXPECT_EQ(floor.target_hash, 77u);
    M11Tk1F0115C15Capture c15{};
    M11_GameView_GetTk1F0115C15RuntimeCaptureReceipt(&c15);
    EXPECT_EQ(c15.valid, 1);
    EXPECT_EQ(c15.draws, 1);
    // The C2900 record is copied but for its last word.
    M11Tk1F0115C2900Capture c2900{};
    // The -7 is a mark: the getter fills the record but leaves this last field as the caller had
    // it.
    c2900.height = -7;
    M11_GameView_GetTk1F0115C2900RuntimeCaptureReceipt(&c2900);
    EXPECT_EQ(c2900.valid, 1);
    EXPECT_EQ(c2900.draws, 1);
    EXPECT_EQ(c2900.tick, 40u);
    EXPECT_EQ(c2900.height, -7);

    // The next tick's frame draws nothing of the kind: nothing is captured,
    // the floor item's receipt of the frame before included.
    view().world.tick = 41;
    s_draw_things = false;
    // The item's host receipt outlives a frame. It is cleared before the second draw, so the floor
    // capture has nothing to take.
    M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
    m11_draw_tk1_frame(&view(), fb_.data(), W, H);
    M11_GameView_GetTk1F0115FloorItemRuntimeCaptureReceipt(&floor);
    EXPECT_EQ(floor.valid, 0);
    // The frame did arm the capture for the new tick, so requested is 1 while valid stays 0.
    EXPECT_EQ(floor.requested, 1);
    M11_GameView_GetTk1F0115C15RuntimeCaptureReceipt(&c15);
    EXPECT_EQ(c15.valid, 0);
}

TEST_F(Tk1FrameTest, WithoutDebugTheSidePanelIsBlackBeforeTheHudAndItsPiecesAreLeftOut) {
    spy_everything();
    std::vector<uint8_t> seen;
    g_seen = &seen;
    hud().top_row_receipt_required = [](const M11GameView *) { return 1; };
    // Action picture 87x45 and spell picture 87x25: the panels are there.
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view().asset_loader, "test"), 1);
    std::vector<uint8_t> pixels(87 * 45, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 10, pixels.data(), 87, 45), 1);
    // Reuses the first 87 * 25 = 2175 bytes of the 87 * 45 = 3915 in the buffer.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 9, pixels.data(), 87, 25), 1);
    view().tk1_original_assets_loaded = 1;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    g_seen = nullptr;
    // With debug off the interface frame, map panel, focus card and feedback strip drop out. The
    // map and inventory are closed in this test, and the icons are held back by the top-row answer
    // above.
    const std::vector<std::string> want = {
        "capture_begin", "viewport", "capture_receipts", "leader_hand", "party_panel", "action_spell",
        "spell_overlay", "action_overlay", "arrows", "message_area", "publish", "reader"};
    EXPECT_EQ(g_calls, want);
    ASSERT_EQ(seen.size(), (size_t)W * H);
    // From here px and region_is look at the copy taken by the leader-hand spy, not at the
    // finished frame.
    fb_ = seen;
    // The black panel is 87 x 136: it starts right of the 224-column view and spans the view's
    // rows 33 to 168. The four pixels checked next show that it stops there.
    EXPECT_TRUE(region_is(224, 33, 310, 168, 0));
    EXPECT_EQ(px(311, 33), 5);
    EXPECT_EQ(px(223, 33), 5);   // the spy's view is left to it
    EXPECT_EQ(px(224, 32), 5);
    EXPECT_EQ(px(319, 100), 5);  // the action and spell pictures are present
}

TEST_F(Tk1FrameTest, ActionAndSpellPicturesOfAWrongSizeLeaveTheirAreaBlack) {
    spy_everything();
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view().asset_loader, "test"), 1);
    std::vector<uint8_t> pixels(88 * 45, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 10, pixels.data(), 87, 45), 1);
    // Picture 10 has its right size and picture 9 is one column too wide; one wrong picture is
    // enough to blacken the area of both.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 9, pixels.data(), 88, 25), 1);
    view().tk1_original_assets_loaded = 1;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    // 87 columns by 80 rows, ending at the frame's right edge. The spy's colour 5 must survive in
    // the rows just above and below.
    EXPECT_TRUE(region_is(233, 42, 319, 121, 0));
    EXPECT_EQ(px(319, 41), 5);
    EXPECT_EQ(px(319, 122), 5);
}

TEST_F(Tk1FrameTest, PartyDeadShowsGameOverAndRestingItsOwnBox) {
    view().world.party_dead = 1;
    // Both states are set at once to show that the game-over box wins.
    view().resting = 1;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    // The box is 200 x 60, from (60, 70) to (259, 129), with a border of colour 9 and black
    // inside.
    EXPECT_EQ(px(60, 70), 9);
    EXPECT_EQ(px(259, 129), 9);
    EXPECT_EQ(px(61, 71), 0);
    const auto over = text_alone(80, 80, "GAME OVER", &kM11TextStyleLarge);
    EXPECT_TRUE(region_equal(over, 80, 80, 200, 96));
    // The line is centred inside the box and leaves its right border whole.
    const char *line = "LOAD SAVE OR ESC TO MENU";
    const int32_t line_x = 60 + (int32_t)(200 - m11_text_width_for_centering(line, &kM11TextStyleShadowed)) / 2;
    const auto load = text_alone(line_x, 108, line, &kM11TextStyleShadowed);
    EXPECT_TRUE(region_equal(load, 61, 108, 258, 116));
    // A line that ran too far right would break this border column, so each of its rows is
    // checked.
    for (int y = 71; y < 129; ++y) EXPECT_EQ(px(259, y), 9) << y;
    EXPECT_NE(px(100, 70), 14);  // no resting box under game over

    // The buffer is cleared by hand because no view spy paints over it here; the game-over box
    // would otherwise still be there. Resting stays set from above.
    fb_.assign((size_t)W * H, 0);
    view().world.party_dead = 0;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    // The resting box is 120 x 30, from (100, 70) to (219, 99), with border colour 14.
    EXPECT_EQ(px(100, 70), 14);
    EXPECT_EQ(px(219, 99), 14);
    const auto resting = text_alone(112, 78, "RESTING...", &kM11TextStyleShadowed);
    const auto wake = text_alone(112, 88, "R TO WAKE", &kM11TextStylePlain);
    EXPECT_TRUE(region_equal(resting, 112, 78, 218, 86));
    EXPECT_TRUE(region_equal(wake, 112, 88, 218, 98));
}

TEST_F(Tk1FrameTest, DamageFlashFramesItsOwnRectangleUnlessTheTitlesViewDraws) {
    view().damage_flash_timer = 2;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    // The flash frame is two pixels thick, on rows 24, 25 and 140, 141 and columns 12, 13 and 206,
    // 207. The pixels just outside and just inside it must stay black.
    for (int32_t y : {24, 25, 140, 141}) {
        EXPECT_EQ(px(12, y), 9);
        EXPECT_EQ(px(207, y), 9);
        EXPECT_EQ(px(11, y), 0);
        EXPECT_EQ(px(208, y), 0);
    }
    for (int32_t x : {12, 13, 206, 207}) EXPECT_EQ(px(x, 80), 9);
    EXPECT_EQ(px(14, 80), 0);
    EXPECT_EQ(px(12, 23), 0);
    EXPECT_EQ(px(12, 142), 0);

    fb_.assign((size_t)W * H, 0);
    // When this hook answers 1 the timer is still running, but the frame must leave the rectangle
    // out.
    hud().authenticated_view_source = [](const M11GameView *) { return 1; };
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    EXPECT_EQ(px(12, 24), 0);
}

TEST_F(Tk1FrameTest, DialogWithoutBackdrop) {
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");  // choices show with the chrome off
    struct Case {
        const char *message;
        std::vector<const char *> choices;
        const char *first;
        const char *second;
    };
    // A line takes up to 40 characters. This text has 41, so it breaks at the last space that
    // fits, leaving 38 characters and then NO. The 45 letters without a space are cut hard into 40
    // and 5.
    const std::string long41 = "THE DOOR IS LOCKED AND THE KEY IS LOST NO";  // 41 characters
    const std::string nospace(45, 'X');
    const Case cases[] = {
        {"SHORT", {"YES", "NO", "MAYBE"}, "SHORT", nullptr},
        {long41.c_str(), {}, "THE DOOR IS LOCKED AND THE KEY IS LOST", "NO"},
        {nospace.c_str(), {}, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "XXXXX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fb_.assign((size_t)W * H, 0);
        set_dialog(c.message, c.choices);
        ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
        // The dialog box is 260 x 80, from (30, 50) to (289, 129).
        EXPECT_EQ(px(30, 50), 11);
        EXPECT_EQ(px(289, 129), 11);
        EXPECT_EQ(px(32, 52), 3);
        const auto first = text_alone(42, 78, c.first, &kM11TextStyleShadowed);
        EXPECT_TRUE(region_equal(first, 40, 78, 286, 91));
        if (c.second) {
            // The second line lies 14 rows below the first, at 92 instead of 78.
            const auto second = text_alone(42, 92, c.second, &kM11TextStyleShadowed);
            EXPECT_TRUE(region_equal(second, 40, 92, 286, 100));
        }
        if (c.choices.empty()) {
            // With no choices the dismissal line takes the place of the labels.
            const auto press = text_alone(80, 114, "PRESS ANY KEY TO DISMISS", &kM11TextStylePlain);
            EXPECT_TRUE(region_equal(press, 34, 101, 286, 126));
        } else {
            std::vector<uint8_t> labels((size_t)W * H, 0);
            for (size_t i = 0; i < c.choices.size(); ++i) {
                // Three choices share the 260 columns as 86 each, starting at 30, 116 and 202, and
                // each label is centred in its own column.
                const int32_t column_x = 30 + 86 * (int32_t)i;
                const int32_t tw = (int32_t)m11_text_width_for_centering(c.choices[i], &kM11TextStylePlain);
                m11_draw_text(labels.data(), W, H, column_x + (86 - tw) / 2, 112, c.choices[i],
                              &kM11TextStylePlain);
            }
            // The labels are compared as one picture, so the gaps between them must be empty as
            // well.
            EXPECT_TRUE(region_equal(labels, 34, 101, 286, 126));
        }
    }
}

TEST_F(Tk1FrameTest, DialogMessageMovesUpWithTheChromeAndWithoutDebugAndHidesTheChoices) {
    set_dialog("HELLO", {"OK"});
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    const auto hello = text_alone(42, 68, "HELLO", &kM11TextStyleShadowed);
    // The message sits at row 68, ten rows above its place with the chrome off. The region runs
    // down to row 126 and so covers row 112, where the label OK would otherwise stand.
    EXPECT_TRUE(region_equal(hello, 40, 60, 286, 126));
}

TEST_F(Tk1FrameTest, DebugLightMeter) {
    struct Case {
        int32_t amount;
        const char *word;
        uint8_t colour;
        int32_t bar;
    };
    // The bar is 80 pixels for an amount of 100 and is held between 0 and 80: 49 gives 49 * 80 /
    // 100 = 39, 130 stays at 80 and -5 at 0. The amounts 49 and 50 sit on either side of the step
    // from DARK to DIM.
    const Case cases[] = {{130, "LIT", 3, 80}, {50, "DIM", 12, 40}, {250, "BRIGHT", 11, 80},
                          {-5, "DARK", 0, 0}, {49, "DARK", 0, 39}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        fb_.assign((size_t)W * H, 0);
        m11_draw_tk1_light_meter(fb_.data(), W, H, c.amount);
        // Starts at a value no case expects, so the call must really write the colour.
        uint8_t colour = 99;
        EXPECT_STREQ(m11_tk1_light_word(c.amount, &colour), c.word);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(px(222, 67), 12);
        EXPECT_EQ(px(301, 71), 12);
        int32_t bar = 0;
        for (int32_t x = 222; x <= 301; ++x) bar += px(x, 69) == c.colour ? 1 : 0;
        // The unfilled part of the meter has colour 12, the same as DIM, so for that word the
        // bar's length cannot be counted by colour.
        if (c.colour != 12) { EXPECT_EQ(bar, c.bar); }
        if (c.bar > 0 && c.bar < 80) { EXPECT_EQ(px(222 + c.bar, 69), 12); }
        M11TextStyle style = kM11TextStylePlain;
        style.colour = c.colour;
        const auto word = text_alone(222, 73, c.word, &style);
        EXPECT_TRUE(region_equal(word, 222, 73, 300, 80));
    }
}

TEST_F(Tk1FrameTest, EndgameScreenEndsTheFrameWithoutTheOverlay) {
    spy_everything();
    // Replaces the spy installed just above, so it must come after spy_everything. It paints the
    // top 33 rows to show later whether the full-screen picture covered them.
    hud().draw_party_panel = [](M11GameView *, uint8_t *fb, int32_t w, int32_t h) -> int {
        g_calls.push_back("party_panel");
        m11_fill_rect(fb, w, h, 0, 0, 320, 33, 6);
        return 1;
    };
    // The hook hands out a bare pointer to these pixels, so they must live on after it returns;
    // being static also lets the lambda reach them.
    static std::vector<uint8_t> full;
    static int32_t full_height = 199;
    hud().endgame_pictures = [](M11GameView *, M11Tk1EndgamePictures *out) {
        *out = M11Tk1EndgamePictures{};
        full.assign((size_t)320 * full_height, 7);
        out->full_screen.pixels = full.data();
        out->full_screen.width = 320;
        out->full_screen.height = full_height;
        return 1;
    };
    view().tk1_original_assets_loaded = 1;
    view().endgame.active = 1;
    view().endgame.done = 1;
    view().endgame.phase = 3;
    // The public call reports 1 even though the frame stopped early; the inner function called
    // below returns the special value.
    ASSERT_EQ(M11_GameView_Draw(&view(), fb_.data(), W, H), 1);
    // The icons are the last piece drawn, so the spell, arrow and message pieces and the publish
    // step are skipped as well.
    EXPECT_EQ(g_calls.back(), "champion_icons");  // no achievement overlay
    EXPECT_EQ(g_drawState, nullptr);
    EXPECT_EQ(g_activeOriginalFont, nullptr);

    fb_.assign((size_t)W * H, 0);
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), M11_FRAME_ENDED_EARLY);
    // A picture of 199 rows is not copied, yet the frame still ends early, and what was already
    // drawn stays: colour 6 from the party panel and 5 from the view.
    EXPECT_EQ(px(5, 5), 6);
    EXPECT_EQ(px(5, 150), 5);  // nothing copied over the 320x199 picture's frame

    full_height = 200;
    fb_.assign((size_t)W * H, 0);
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), M11_FRAME_ENDED_EARLY);
    // At exactly 320 x 200 the picture replaces the whole frame, party panel included.
    EXPECT_TRUE(region_is(0, 0, 319, 199, 7));
}

}  // namespace

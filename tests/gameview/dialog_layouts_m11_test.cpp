// The reminder banner, the return confirmation and the forced pause's
// getter: texts by scale, the fit to small surfaces and the widest text.
#include "gameview/dialog_layouts_m11.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gameview/game_view_m11.h"

namespace {

// Only the kind, the font scale and the session timer are set here, so a layout test can choose
// its texts through these alone; zero minutes gives the banner that reads OFF.
std::unique_ptr<M11GameView> view_at_scale(int32_t scale, int32_t minutes = 15) {
    auto v = std::make_unique<M11GameView>();
    v->kind = M11_GAME_KIND_TK1;
    v->font_scale_override = scale;
    SessionTimerRuntime_Init(&v->session_timer, minutes);
    return v;
}

TEST(DialogLayouts, ForcedPauseGetter) {
    M11ForcedPauseDialogLayout l{};
    EXPECT_EQ(M11_GameView_GetForcedPauseDialogLayout(nullptr, 0, 0, nullptr), 0);
    // A null view and a 0 x 0 surface are accepted: the box checked below is centred as on 320 x
    // 200, with (320 - 240) / 2 = 40 and (200 - 60) / 2 = 70.
    EXPECT_EQ(M11_GameView_GetForcedPauseDialogLayout(nullptr, 0, 0, &l), 92);
    EXPECT_STREQ(l.title, "SESSION TIMER EXPIRED (Off) -- RETURN TO MENU");
    EXPECT_EQ(l.box_x, 40);
    EXPECT_EQ(l.box_y, 70);
    EXPECT_EQ(l.box_w, 240);
    EXPECT_EQ(l.box_h, 60);
    // On a surface 100 wide the box keeps 4 pixels free on either side, 100 - 8 = 92.
    M11_GameView_GetForcedPauseDialogLayout(nullptr, 100, 200, &l);
    EXPECT_EQ(l.box_w, 92);
    EXPECT_EQ(l.box_x, 4);
    // The 45 characters of the title come to 360 pixels, far more than the 92 of the box: the
    // getter measures the text itself, not the room it has.
    EXPECT_EQ(M11_GameView_ForcedPauseDialogLayoutMaxTextPixelWidth(&l), 8 * 45);
    EXPECT_EQ(M11_GameView_ForcedPauseDialogLayoutMaxTextPixelWidth(nullptr), 0);
}

TEST(DialogLayouts, ReminderBannerTexts) {
    struct Case {
        int32_t scale;
        int32_t remaining;
        const char *text;
    };
    // Scale 3 rounds a started hour or minute up, so 3601 seconds read 2H and 61 read 2M, while
    // 3600 and 60 stay at 1; below a minute the seconds are shown.
    const Case cases[] = {
        {1, 300, "SESSION TIMER 00:05:00 REMAINING"},
        {2, 300, "00:05:00 LEFT"},
        {3, 3601, "2H LEFT"},
        {3, 3600, "1H LEFT"},
        {3, 61, "2M LEFT"},
        {3, 60, "1M LEFT"},
        {3, 59, "59S LEFT"},
    };
    for (const Case &c : cases) {
        auto v = view_at_scale(c.scale, 120);
        // Set after the timer's init, whose 120 minutes (7200 seconds) lie above every row's
        // value.
        v->session_timer.remaining_seconds = c.remaining;
        M11ReminderBannerLayout l{};
        ASSERT_EQ(M11_GameView_GetReminderBannerLayout(v.get(), 320, 200, &l), 1);
        EXPECT_STREQ(l.text, c.text) << c.scale << " " << c.remaining;
        EXPECT_EQ(M11_GameView_ReminderBannerLayoutMaxTextPixelWidth(&l), c.scale * 8 * (int)std::string(c.text).size());
    }
    auto off = view_at_scale(3, 0);
    M11ReminderBannerLayout l{};
    M11_GameView_GetReminderBannerLayout(off.get(), 320, 200, &l);
    EXPECT_STREQ(l.text, "OFF");
    EXPECT_EQ(l.box_w, 312);
    // The banner narrows to a small surface.
    M11_GameView_GetReminderBannerLayout(off.get(), 72, 200, &l);
    EXPECT_EQ(l.box_w, 64);
    M11_GameView_GetReminderBannerLayout(off.get(), 200, 200, &l);
    EXPECT_EQ(l.box_w, 192);
    // The text area gives up 24 pixels at each end of the box: 4 + 24 = 28, and 192 - 48 = 144.
    // OFF is 72 wide at scale 3, so centring puts it at 28 + 36 = 64.
    EXPECT_EQ(l.area_x, 28);
    EXPECT_EQ(l.area_w, 192 - 48);
    EXPECT_EQ(l.text_x, 28 + (144 - 24 * 3) / 2);
}

TEST(DialogLayouts, ReturnConfirmation) {
    M11ReturnConfirmDialogLayout l{};
    ASSERT_EQ(M11_GameView_GetReturnConfirmDialogLayout(nullptr, 320, 200, &l), 1);
    EXPECT_STREQ(l.title, "RETURN TO START MENU?");
    EXPECT_STREQ(l.yes, "YES");
    EXPECT_STREQ(l.no, "NO");
    EXPECT_EQ(l.box_w, 200);
    EXPECT_EQ(l.box_h, 50);
    EXPECT_EQ(l.box_x, 60);
    EXPECT_EQ(l.box_y, 75);
    EXPECT_EQ(l.title_x, 60 + (200 - 21 * 8) / 2);
    EXPECT_EQ(l.title_y, 93);
    EXPECT_EQ(l.button_row_y, 75 + 50 - 16);
    EXPECT_EQ(l.half_width, 100);

    // A dialog overlay's own question and labels.
    auto v = view_at_scale(1);
    m11_return_confirm_dialog_layout_for(v.get(), 320, 200, "GAME NOT SAVED. SAVE AND QUIT?", "SAVE AND QUIT",
                                         "CANCEL", &l);
    EXPECT_STREQ(l.title, "GAME NOT SAVED. SAVE AND QUIT?");
    EXPECT_STREQ(l.yes, "SAVE AND QUIT");
    // The box grows with its question: 30 characters need 240 + 12 = 252, past the 200 of the
    // shorter question above.
    EXPECT_EQ(l.box_w, 30 * 8 + 12);
    // Too long for the frame: the short question.
    m11_return_confirm_dialog_layout_for(v.get(), 320, 200, "THIS QUESTION IS FAR TOO LONG FOR THE DIALOG BOX",
                                         nullptr, nullptr, &l);
    EXPECT_STREQ(l.title, "RETURN TO MENU?");
    EXPECT_EQ(l.title_x, l.box_x + (l.box_w - 15 * 8) / 2);
    EXPECT_EQ(M11_GameView_ReturnConfirmDialogLayoutMaxTextPixelWidth(&l), 8 * 15) << "the texts as laid out";

    auto big = view_at_scale(3);
    M11_GameView_GetReturnConfirmDialogLayout(big.get(), 320, 200, &l);
    // At 24 pixels a character even RETURN TO MENU? would take 360, while QUIT? takes 120.
    EXPECT_STREQ(l.title, "QUIT?");
    EXPECT_EQ(l.box_w, 312);
    EXPECT_EQ(l.box_h, 74);
    EXPECT_EQ(l.title_y, l.box_y + 27);
    EXPECT_EQ(M11_GameView_ReturnConfirmDialogLayoutMaxTextPixelWidth(nullptr), 0);
}

}  // namespace

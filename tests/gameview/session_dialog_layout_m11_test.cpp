// The session timer's forced-pause dialog layout: density variants, the
// fit to small surfaces, and translations that carry printf conversions.
#include "gameview/session_dialog_layout_m11.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "support/test_support.h"

namespace {

struct Box {
    int32_t x, y, w, h;
};

TEST(SessionDialogLayout, VariantsByTextScale) {
    auto view = std::make_unique<M11GameView>();
    view->kind = M11_GAME_KIND_TK1;
    SessionTimerRuntime_Init(&view->session_timer, 15);
    view->session_timer.remaining_seconds = 0;
    struct Case {
        int32_t override_scale;
        int32_t scale;
        Box box;
        const char *title;
        const char *prompt;
        int32_t prompt_y;
    };
    const Case cases[] = {
        {0, 1, {40, 70, 240, 60}, "SESSION TIMER EXPIRED (00:00:00) -- RETURN TO MENU",
         "PRESS ENTER TO RETURN TO MENU", 92},
        {2, 2, {4, 32, 312, 136}, "EXPIRED 00:00:00", "ENTER: MENU", 114},
        {7, 3, {4, 28, 312, 144}, "EXPIRED", "ENTER MENU", 136},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        view->font_scale_override = c.override_scale;
        M11ForcedPauseDialogLayout l{};
        ASSERT_EQ(m11_forced_pause_dialog_layout_for(view.get(), 320, 200, &l), 1);
        EXPECT_EQ(l.scale, c.scale);
        EXPECT_EQ(l.box_x, c.box.x);
        EXPECT_EQ(l.box_y, c.box.y);
        EXPECT_EQ(l.box_w, c.box.w);
        EXPECT_EQ(l.box_h, c.box.h);
        EXPECT_STREQ(l.title, c.title);
        EXPECT_STREQ(l.prompt, c.prompt);
        EXPECT_EQ(l.prompt_y, c.prompt_y);
    }
    // "ENTER: MENU" (11 characters, 176 pixels at scale 2) centred in the
    // 296-pixel inner width of the designed box from x 12.
    view->font_scale_override = 2;
    M11ForcedPauseDialogLayout l{};
    m11_forced_pause_dialog_layout_for(view.get(), 320, 200, &l);
    EXPECT_EQ(l.prompt_x, 12 + (296 - 176) / 2);
    // A title wider than the box starts at the inner left.
    view->font_scale_override = 0;
    m11_forced_pause_dialog_layout_for(view.get(), 320, 200, &l);
    EXPECT_EQ(l.title_x, 44);
}

TEST(SessionDialogLayout, WithoutAViewAndOnSmallSurfaces) {
    M11ForcedPauseDialogLayout l{};
    ASSERT_EQ(m11_forced_pause_dialog_layout_for(nullptr, 100, 200, &l), 1);
    EXPECT_EQ(l.scale, 1);
    EXPECT_STREQ(l.title, "SESSION TIMER EXPIRED (Off) -- RETURN TO MENU");
    EXPECT_EQ(l.box_w, 92);
    EXPECT_EQ(l.box_x, 4);
    // A surface shorter than the box: the box is pushed up to the inset.
    ASSERT_EQ(m11_forced_pause_dialog_layout_for(nullptr, 320, 50, &l), 1);
    EXPECT_EQ(l.box_y, 4);
    EXPECT_EQ(l.box_w, 240);
    EXPECT_EQ(m11_forced_pause_dialog_layout_for(nullptr, 320, 200, nullptr), 0);
    EXPECT_STREQ(m11_game_view_text_domain(nullptr), "glimmerak");
}

TEST(SessionDialogLayout, TranslationIsNeverUsedAsAFormat) {
    gktest::TempDir dir;
    const std::string path = dir.file("tk1.xx.po");
    ASSERT_TRUE(gktest::write_file(
        path,
        "msgid \"\"\nmsgstr \"\"\n\n"
        "msgid \"SESSION TIMER EXPIRED (%s) -- RETURN TO MENU\"\n"
        "msgstr \"FINI %n %s %s %d\"\n\n"
        "msgid \"ESC TO DISMISS\"\nmsgstr \"ECHAP\"\n"));
    ASSERT_GT(gk_po_load(path.c_str()), 0);
    auto view = std::make_unique<M11GameView>();
    view->kind = M11_GAME_KIND_TK1_VARIANT;
    M11ForcedPauseDialogLayout l{};
    ASSERT_EQ(m11_forced_pause_dialog_layout_for(view.get(), 320, 200, &l), 1);
    EXPECT_STREQ(l.title, "FINI %n Off %s %d");
    EXPECT_STREQ(l.dismiss, "ECHAP");
    // Another title's domain keeps the original texts.
    view->kind = M11_GAME_KIND_TK2;
    m11_forced_pause_dialog_layout_for(view.get(), 320, 200, &l);
    EXPECT_STREQ(l.dismiss, "ESC TO DISMISS");
}

}  // namespace

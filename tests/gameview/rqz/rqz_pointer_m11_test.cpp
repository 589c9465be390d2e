// Title B's pointer routes: the Amiga credits and entrance, and the top
// rows of the Atari ST, Amiga and FM Towns editions.
#include "rqz_pointer_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "fixture_game_view.h"
#include "game_view_m11.h"
#include "pointer_dispatch_m11.h"

namespace {

constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
constexpr int32_t kSecondary = M11_POINTER_SECONDARY;

void give_profile(M11GameView *view, int32_t variant) {
    view->kind = M11_GAME_KIND_RQZ;
    view->started = 1;
    view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    view->rqz.boot_profile->variant = variant;
    view->rqz.variant = variant;
}

struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    explicit View(int32_t variant) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        give_profile(view, variant);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

TEST(RqzTopRows, WhichPointsEachEditionsRowClaims) {
    struct Case {
        int32_t variant;
        int32_t x, y, buttons;
        int claimed;  // by the edition's own row
    };
    const Case cases[] = {
        {3, 300, 5, kPrimary, 1},   // between the icons: claimed without a box
        {3, 300, 14, kPrimary, 1},
        {3, 43, 5, kPrimary, 1},
        {3, 67, 5, kPrimary, 1},
        {3, 20, 29, kPrimary, 0},   // below the row
        {3, 20, 5, 0, 0},           // neither button
        {3, 67, 5, kSecondary, 1},
        {5, 300, 14, kPrimary, 1},
        {5, 67, 5, kPrimary, 0},
        {5, 136, 5, kPrimary, 0},
        {5, 206, 5, kPrimary, 0},
        {5, 67, 5, kSecondary, 0},
        {9, 277, 5, kPrimary, 0},   // the FM Towns icons begin at 281
        {9, 274, 5, kPrimary, 0},
        {9, 281, 5, kPrimary, 1},
        {9, 277, 5, kSecondary, 1},
        {4, 281, 5, kPrimary, 1},
        {10, 20, 5, kPrimary, 1},
        {0, 20, 5, kPrimary, 0},  // no edition known
    };
    for (const Case &c : cases) {
        View v(c.variant);
        int32_t value = -1;
        int claimed = 0;
        // Each row answers only for its own editions.
        claimed = m11_rqz_atari_st_top_row_pointer(v.view, c.x, c.y, c.buttons, &value) +
                  m11_rqz_amiga_top_row_pointer(v.view, c.x, c.y, c.buttons, &value) +
                  m11_rqz_fmtowns_top_row_pointer(v.view, c.x, c.y, c.buttons, &value);
        EXPECT_EQ(claimed, c.claimed) << c.variant << " at " << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(value, 0);
    }
}

TEST(RqzTopRows, TheDispatchEndsOnAClaimedPointAndGoesOnOtherwise) {
    View st(3);
    int decided = 0;
    EXPECT_EQ(m11_rqz_handle_gameplay_pointer(st.view, 300, 5, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(st.view, 300, 5, kPrimary), 0);
    View towns(9);
    EXPECT_EQ(m11_rqz_handle_gameplay_pointer(towns.view, 277, 5, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 0);
}

TEST(RqzTopRows, BoxesActOnTheParty) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    give_profile(&v, 4);
    int32_t value = 0;
    // Leader box 0 makes the champion lead; inventory box 0 opens its panel.
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 20, 5, kPrimary, &value), 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 50, 5, kPrimary, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(v.inventory_open, 1);
    // A secondary press anywhere over the champion's box toggles it shut.
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 10, 20, kSecondary, &value), 1);
    EXPECT_EQ(v.inventory_open, 0);
}

TEST(RqzAmigaEntrance, CreditsAndTheDoorByPointer) {
    View v(5);
    v.view->rqz.entrance_stage = 1;
    int decided = 0;
    // The credits zone shows the credits; any primary press closes them.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 260, 190, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.credits[0], 1);
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kSecondary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.credits[0], 0);
    // Outside every zone nothing happens, and nothing else takes the press.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    // The enter zone opens the door once; a second press does nothing.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 250, 50, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.entrance_running, 1);
    EXPECT_EQ(v.view->rqz.entrance_step, 1);
    v.view->rqz.entrance_step = 5;
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 250, 50, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(v.view->rqz.entrance_step, 5);
}

}  // namespace

// The fixed chrome layout and its champion panels: what outdoors leaves
// out, how the bars and the name's rectangle follow the party state.
#include <gtest/gtest.h>

#include <cstring>

#include "tk2/view/tk2_v1_hud_chrome.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Checks the layout plan that is computed from a party state before anything is drawn. This helper
// makes a state of equal champions, each test changes the few fields it is about, has the plan
// built and reads the rectangles, images and flags in it. The first argument of the builder is 1
// for outdoors and 0 for indoors. The zeroed state leaves champion 0 as the leader, and the count
// must fit the champions array.
Tk2HudPartyState party(int count) {
    Tk2HudPartyState s{};
    s.champion_count = count;
    for (int i = 0; i < count; ++i) {
        Tk2HudChampion &c = s.champions[i];
        c.present = 1;
        c.portrait = (uint8_t)(i + 1);
        c.portrait_shown = 1;
        c.bars_valid = 1;
        // One value inside the range, one above it and one empty bar: the bar test expects fills
        // of 17, 34 and 0 from them.
        c.bars[0] = 50, c.bars[1] = 150, c.bars[2] = 0;
        c.bar_colour = 9;
        c.bar_colour_valid = 1;
        // Five bytes take the terminating zero along; the name's length is later found by the
        // first zero byte.
        std::memcpy(c.name, "HERO", 5);
    }
    return s;
}

TEST(Tk2HudChrome, OutdoorsKeepsBarsBoxAndButtonsOnlyEvenWithAParty) {
    const Tk2HudPartyState s = party(4);
    Tk2HudChromePlan p;
    ASSERT_EQ(tk2_v1_viewport_build_hud_chrome_plan_for_party(1, &s, &p), 1);
    EXPECT_EQ(p.compact, 1);
    EXPECT_EQ(p.top_bar_image, tk2_v1_viewport_hud_core_graphic_index(2));
    EXPECT_EQ(p.bottom_bar_image, tk2_v1_viewport_hud_core_graphic_index(10));
    EXPECT_EQ(p.box_image, tk2_v1_viewport_hud_core_graphic_index(9));
    EXPECT_EQ(p.button_count, 5);
    EXPECT_EQ(p.button_frame[4].x, 220);
    EXPECT_EQ(p.side_panel_image, 0);
    EXPECT_EQ(p.panel_count, 0);
    EXPECT_EQ(p.column[2].width, 0);
    for (const Tk2HudChromePanel &panel : p.panels) EXPECT_EQ(panel.present, 0);

    // The same plan is built again for indoors, so the builder has to set every field read here
    // anew and not rely on a cleared plan.
    ASSERT_EQ(tk2_v1_viewport_build_hud_chrome_plan_for_party(0, &s, &p), 1);
    EXPECT_EQ(p.side_panel_image, tk2_v1_viewport_hud_core_graphic_index(7));
    EXPECT_EQ(p.panel_count, 4);
    EXPECT_EQ(p.column[2].x, 242);
    EXPECT_EQ(tk2_v1_viewport_build_hud_chrome_plan(0, nullptr), 0);
}

TEST(Tk2HudChrome, BarsAreLimitedToAHundredAndFillOfThirtyFour) {
    const Tk2HudPartyState s = party(1);
    Tk2HudChromePlan p;
    ASSERT_EQ(tk2_v1_viewport_build_hud_chrome_plan_for_party(0, &s, &p), 1);
    const Tk2HudChromePanel &panel = p.panels[0];
    // The stored value is limited as well as the drawn width. The fill is value * 34 / 100, so 50
    // gives 17 and the limited 150 gives 34.
    EXPECT_EQ(panel.bars[1], 100);
    EXPECT_EQ(panel.bar[0].filled.width, 17);
    EXPECT_EQ(panel.bar[1].filled.width, 34);
    EXPECT_EQ(panel.bar[2].filled.width, 0);
    EXPECT_EQ(panel.bar[1].outline.x, 244 + 26);
    EXPECT_EQ(panel.bar[1].outline.y, 30 + 14);
    EXPECT_EQ(panel.colour, 9);
    EXPECT_EQ(panel.colour_valid, 1);
}

TEST(Tk2HudChrome, StatusRectCountsLeadingNameBytes) {
    // Each byte before the first zero adds 3 to the width: two give 6, eight give 24. The 9s after
    // a zero do not count, and an empty name loses its height too.
    struct Case {
        uint8_t name[8];
        int width, height;
    } cases[] = {
        {{5, 7, 0, 9, 9, 9, 9, 9}, 6, 6},
        {{0, 7, 7, 7, 7, 7, 7, 7}, 0, 0},
        {{1, 1, 1, 1, 1, 1, 1, 1}, 24, 6},
    };
    for (const Case &c : cases) {
        Tk2HudPartyState s = party(1);
        std::memcpy(s.champions[0].name, c.name, 8);
        Tk2HudChromePlan p;
        ASSERT_EQ(tk2_v1_viewport_build_hud_chrome_plan_for_party(0, &s, &p), 1);
        EXPECT_EQ(p.panels[0].status_rect.width, c.width);
        EXPECT_EQ(p.panels[0].status_rect.height, c.height);
        EXPECT_EQ(p.panels[0].status_rect.x, 244 + 26);
        // A name may fill all eight bytes without a zero, so the copied status text needs a ninth
        // as its end.
        EXPECT_EQ(p.panels[0].status[8], 0);
    }
}

TEST(Tk2HudChrome, PanelsBeyondThePartyStayEmptyAndTheLeaderIsActive) {
    Tk2HudPartyState s = party(2);
    s.leader = 1;
    s.champions[2].present = 1;  // beyond the count: not read
    s.champions[0].bar_colour = 16;  // out of range: no colour
    Tk2HudChromePlan p;
    ASSERT_EQ(tk2_v1_viewport_build_hud_chrome_plan_for_party(0, &s, &p), 1);
    // The count stays at 4 with two champions, so present is what tells a filled panel. Empty ones
    // keep their place, 36 lines apart: panel 2 starts at 30 + 72.
    EXPECT_EQ(p.panel_count, 4);
    EXPECT_EQ(p.panels[2].present, 0);
    EXPECT_EQ(p.panels[2].frame.y, 30 + 72);
    EXPECT_EQ(p.panels[0].active, 0);
    EXPECT_EQ(p.panels[1].active, 1);
    EXPECT_EQ(p.panels[0].colour_valid, 0);
    EXPECT_EQ(p.panels[1].portrait_rect.x, 248);
    EXPECT_EQ(p.panels[1].portrait_rect.y, 30 + 36 + 4);
    EXPECT_EQ(p.panels[1].marker.width, 3);
}

}  // namespace

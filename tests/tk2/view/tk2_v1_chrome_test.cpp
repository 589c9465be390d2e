// The interface chrome pass per route: outdoors drawn as below ground, the bars
// a HUD layout sizes, the FM Towns squad frame with its exact counts, the
// source arrows that end the pass, the FM Towns status bars and the
// money-box image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_hud_screen.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_scene_plan.h"

namespace {

using gktest::hud_party;
using gktest::k_untouched;
using gktest::Screen;
using gktest::Tk2HudGraphics;

struct Plan {
    Tk2HudPlan p{};
    ~Plan() { tk2_v1_gdat_hud_m11_command_plan_free(&p); }
};

TEST(Tk2Chrome, OutdoorsThePartyStandsAsBelowGround) {
    const Tk2HudPartyState st = hud_party(4);
    Screen below(Tk2HudGraphics{}, 2), outdoors(Tk2HudGraphics{}, 2);
    tk2_v1_viewport_set_hud_party(below.v.get(), &st);
    tk2_v1_viewport_set_hud_party(outdoors.v.get(), &st);
    tk2_v1_viewport_set_outdoor(outdoors.v.get(), 1);
    tk2_v1_render_ui_chrome(below.v.get());
    tk2_v1_render_ui_chrome(outdoors.v.get());
    // The bars, the box, the side panel, the panels and the hands: every
    // image and pixel the same as below ground.
    EXPECT_EQ(outdoors.v->hud.chrome_images, below.v->hud.chrome_images);
    EXPECT_EQ(outdoors.v->hud.pixel_total, below.v->hud.pixel_total);
    EXPECT_EQ(outdoors.v->hud.figure_count, 4);  // four portraits
    EXPECT_EQ(below.v->hud.figure_count, 4);
    EXPECT_GT(outdoors.changed_in(0, 0, 320, 28), 0);
    EXPECT_GT(outdoors.changed_in(242, 28, 78, 144), 0);
    EXPECT_GT(outdoors.changed_in(280, 176, 36, 16), 0);
    EXPECT_TRUE(outdoors.target == below.target);
}

TEST(Tk2Chrome, LayoutBarsFillTheirHalvedOutline) {
    Tk2HudGraphics g;
    g.bar_layout_width = 34;  // halved: 17 x 2
    Screen s(g, 2);
    Tk2HudPartyState st = hud_party(1);
    st.champions[0].bars[0] = 50;
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    tk2_v1_render_ui_chrome(s.v.get());
    // Bar 0 of slot 0: rect 193 at (540, 82) in 640 x 400 units.
    const int x = 270, y = 41;
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 17; ++k)
            ASSERT_EQ(s.at(x + k, y + row), k < 8 ? s.interface_map[9] : s.interface_map[0]) << k;
        EXPECT_EQ(s.at(x + 17, y + row), s.at(x + 17, y + 2));  // nothing past the outline
    }
    // The name in the layout's name rect, ink 15 through the text palette.
    EXPECT_EQ(s.at(270, 32), s.text_map[15]);
}

TEST(Tk2Chrome, SourceArrowsMissingOneEndThePassBeforeThePanels) {
    Screen s(Tk2HudGraphics{}, 0);
    s.source_mode();
    const Tk2HudPartyState st = hud_party(2);
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    Plan plan;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &plan.p), 1);
    // Arrow 3 is not at position 3 any more (the plan still hashes).
    plan.p.commands[3].rect_number = 46;
    plan.p.plan_hash = tk2_v1_gdat_hud_m11_command_plan_hash(&plan.p);
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan.p);
    tk2_v1_render_ui_chrome(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 1u);
    EXPECT_EQ(s.v->pass_miss_mask, TK2_PASS_INTERFACE);
    EXPECT_EQ(s.v->hud.chrome_images, 3);
    EXPECT_EQ(s.v->hud.figure_count, 0);
    EXPECT_EQ(s.changed_in(242, 28, 78, 144), 0);

    // Whole, the plan draws arrows, panes and portraits without a miss.
    Screen whole(Tk2HudGraphics{}, 0);
    whole.source_mode();
    tk2_v1_viewport_set_hud_party(whole.v.get(), &st);
    Plan good;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&whole.owner->profile, &st, &good.p), 1);
    tk2_v1_viewport_set_gdat_hud_material_plan(whole.v.get(), &good.p);
    tk2_v1_render_ui_chrome(whole.v.get());
    EXPECT_EQ(whole.v->pass_miss_count, 0u);
    EXPECT_EQ(whole.v->hud.chrome_images, 6 + 2);
    EXPECT_EQ(whole.v->hud.figure_count, 2);
    EXPECT_EQ(whole.v->hud.command_count, 6 + 2 + 2);
}

TEST(Tk2Chrome, FmTownsStatusBarsKeepToEvenRects) {
    Screen s(Tk2HudGraphics{}, 3);
    Tk2HudPartyState st = hud_party(1);
    st.champions[0].bars[0] = 50;
    st.champions[0].bars[1] = 100;
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    Tk2InterfaceHudLayout layout{};
    layout.valid = 1;
    layout.portrait_mask = layout.name_mask = 1;
    layout.bar_masks[0] = 7;
    const int32_t bars[3][4] = {{0, 100, 640, 4}, {1, 120, 40, 4}, {10, 140, 4, 40}};
    std::memcpy(layout.bar[0], bars, sizeof bars);
    tk2_v1_viewport_set_gdat_interface_hud_layout(s.v.get(), &layout);
    ASSERT_EQ(tk2_v1_render_fmtowns_status_bars(s.v.get()), 1);
    // 640 wide at 0: 320 on screen, half of it filled.
    for (int x = 0; x < 320; ++x)
        ASSERT_EQ(s.at(x, 50), x < 160 ? s.interface_map[9] : s.interface_map[0]) << x;
    EXPECT_EQ(s.changed_in(0, 60, 320, 2), 0);  // odd x: not drawn
    // Upright: 2 x 20 filled 20 % from the top.
    for (int y = 70; y < 90; ++y) ASSERT_EQ(s.at(5, y), y < 74 ? s.interface_map[9] : s.interface_map[0]) << y;
    EXPECT_EQ(s.v->hud.pixel_total, 320 * 2 + 2 * 20);
    st.champion_count = 0;
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    EXPECT_EQ(tk2_v1_render_fmtowns_status_bars(s.v.get()), 0);
}

TEST(Tk2Chrome, MoneyBoxCopiesAndTheirHash) {
    Screen s(Tk2HudGraphics{}, 0);
    tk2_v1_viewport_set_asset_loader(s.v.get(), s.owner->loader());
    const Tk2HudRect clip{0, 0, 320, 200};
    auto draw = [&](const int8_t *offsets, int copies, const Tk2HudRect &c, uint32_t *hash) {
        *hash = 0x811C9DC5u;
        return tk2_v1_render_moneybox_image(s.v.get(), Tk2HudGraphics::k_coin_category,
                                            Tk2HudGraphics::k_coin_index,
                                            Tk2HudGraphics::k_coin_sub, 94, &c, -1, offsets,
                                            copies, hash);
    };
    uint32_t none2 = 0, zeros2 = 0, one = 0, moved = 0, outside = 0, refused = 7;
    const int8_t zeros[4] = {0, 0, 0, 0}, apart[4] = {0, 0, 8, 0};
    ASSERT_EQ(draw(nullptr, 2, clip, &none2), 1);
    ASSERT_EQ(draw(zeros, 2, clip, &zeros2), 1);
    ASSERT_EQ(draw(nullptr, 1, clip, &one), 1);
    ASSERT_EQ(draw(apart, 2, clip, &moved), 1);
    EXPECT_EQ(none2, zeros2);  // no offsets still folds (0, 0) per copy
    EXPECT_NE(none2, one);
    EXPECT_NE(none2, moved);
    // The coin at rect 94 (265, 108) and once more 8 to the right.
    EXPECT_EQ(s.changed_in(265, 108, 6, 5), 6 * 5);
    EXPECT_EQ(s.changed_in(273, 108, 6, 5), 6 * 5);
    EXPECT_EQ(s.changed_in(271, 108, 2, 5), 0);
    // A copy outside the clip draws and folds nothing.
    ASSERT_EQ(draw(nullptr, 1, Tk2HudRect{0, 0, 10, 10}, &outside), 1);
    uint32_t empty = 0;
    ASSERT_EQ(draw(nullptr, 0, clip, &empty), 1);
    EXPECT_EQ(outside, empty);
    EXPECT_EQ(draw(nullptr, 33, clip, &refused), 0);
    EXPECT_EQ(refused, 0x811C9DC5u);  // untouched
    EXPECT_EQ(s.v->moneybox_value, 2 + 2 + 1 + 2 + 1);
}

TEST(Tk2Chrome, FmTownsFrameDrawsItsSquadWithExactCounts) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::fmtowns;
    Screen s(g, 3);
    s.source_mode();
    Tk2HudPartyState st = hud_party(4);
    st.fmtowns_squad_present = st.fmtowns_squad_shown = 1;
    st.champions[3].alive = 0;
    st.champions[2].first_hand_gray = 1;
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    Plan plan;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &plan.p), 1);
    // Three living champions (slot, two hands, figure, pane), one dead (slot,
    // pane), six arrows.
    ASSERT_EQ(plan.p.command_count, 3u * 5 + 2 + 6);
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan.p);
    Tk2ScenePlan scene{};
    scene.valid = 1;
    scene.graphics_set = Tk2HudGraphics::k_graphics_set;
    s.v->scene_plan = &scene;
    tk2_v1_render_ui_chrome(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->hud.command_count, 23);
    // Side panel, four panes, six arrows.
    EXPECT_EQ(s.v->hud.chrome_images, 1 + 4 + 6);
    // Three figures and six hands.
    EXPECT_EQ(s.v->hud.figure_count, 3 + 6);
    EXPECT_GT(s.changed_in(242, 28, 78, 144), 0);
    EXPECT_EQ(s.changed_in(0, 172, 240, 4), 0);  // no bottom bar

    // A plan one command short of what the party calls for is a miss.
    Screen short_of(g, 3);
    short_of.source_mode();
    tk2_v1_viewport_set_hud_party(short_of.v.get(), &st);
    --plan.p.command_count;
    plan.p.plan_hash = tk2_v1_gdat_hud_m11_command_plan_hash(&plan.p);
    tk2_v1_viewport_set_gdat_hud_material_plan(short_of.v.get(), &plan.p);
    short_of.v->scene_plan = &scene;
    tk2_v1_render_ui_chrome(short_of.v.get());
    ++plan.p.command_count;
    EXPECT_EQ(short_of.v->pass_miss_count, 1u);
    EXPECT_EQ(short_of.v->hud.command_count, 0);
}

}  // namespace

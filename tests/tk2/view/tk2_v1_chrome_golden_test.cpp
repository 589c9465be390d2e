// The whole 320 x 200 screen around the dungeon view as each edition
// variant draws it from its HUD plan, compared pixel for pixel with the
// goldens: one sheet per variant with one and four champions (one with a
// grayed hand, one dead), indoors and outdoors (where the party's panels,
// hands and arrows stand as below ground); and the open save panel.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/tk2_hud_screen.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_scene_plan.h"

namespace {

using gktest::Screen;
using gktest::Tk2HudGraphics;

std::array<uint8_t, 768> gray_ramp() {
    std::array<uint8_t, 768> rgb{};
    for (int c = 0; c < 256; ++c) rgb[3 * c] = rgb[3 * c + 1] = rgb[3 * c + 2] = (uint8_t)c;
    return rgb;
}

std::vector<uint8_t> frame(Tk2HudGraphics::Variant variant, int edition, int champions,
                           bool outdoor) {
    Tk2HudGraphics g;
    g.variant = variant;
    Screen s(g, edition);
    std::fill(s.target.begin(), s.target.end(), 0);
    s.source_mode();
    Tk2HudPartyState st = gktest::hud_party(champions);
    st.pane_leader = 0;
    st.fmtowns_squad_present = st.fmtowns_squad_shown = edition == 3;
    st.amiga_figures_shown = st.amiga_figures_enabled = edition == 6;
    if (champions == 4) {
        st.champions[1].first_hand_gray = 1;
        st.champions[3].alive = 0;
        st.champions[3].pane_lit = 0;
        st.champions[3].bars[0] = 0;
    }
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    tk2_v1_viewport_set_outdoor(s.v.get(), outdoor);
    // The party's plan outdoors as below ground, as the running game builds it.
    Tk2HudPlan plan{};
    if (!tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &plan))
        tk2_v1_boot_gdat_hud_static_m11_command_plan(&s.owner->profile, 0, &plan);
    EXPECT_EQ(plan.valid, 1u) << edition << " " << champions << " " << outdoor;
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan);
    Tk2ScenePlan scene{};
    scene.valid = 1;
    scene.graphics_set = Tk2HudGraphics::k_graphics_set;
    s.v->scene_plan = &scene;
    tk2_v1_render_ui_chrome(s.v.get());
    tk2_v1_gdat_hud_m11_command_plan_free(&plan);
    return s.target;
}

TEST(Tk2ChromeGolden, EveryVariantWithOneAndFourChampionsIndoorsAndOutdoors) {
    const struct {
        const char *name;
        Tk2HudGraphics::Variant variant;
        int edition;
    } variants[] = {{"source", Tk2HudGraphics::source, 0},
                    {"macintosh", Tk2HudGraphics::macintosh, 4},
                    {"amiga", Tk2HudGraphics::amiga, 6},
                    {"fmtowns", Tk2HudGraphics::fmtowns, 3},
                    {"jewel-case", Tk2HudGraphics::source, 2}};
    const std::array<uint8_t, 768> palette = gray_ramp();
    for (const auto &v : variants) {
        std::vector<uint8_t> sheet;
        for (bool outdoor : {false, true})
            for (int champions : {1, 4}) {
                const std::vector<uint8_t> f = frame(v.variant, v.edition, champions, outdoor);
                sheet.insert(sheet.end(), f.begin(), f.end());
            }
        const gktest::Image image = gktest::Image::indexed(320, 800, sheet.data(), palette.data(), 256);
        EXPECT_TRUE(gktest::matches_golden(std::string("tk2/chrome-") + v.name + "-320x800", image));
    }
}

TEST(Tk2ChromeGolden, OpenSavePanel) {
    Screen s(Tk2HudGraphics{}, 0);
    std::fill(s.target.begin(), s.target.end(), 0);
    Tk2DialogueOpenPanelCommand c;
    ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&s.owner->profile, &c), 1);
    tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(s.v.get(), &c, 1);
    ASSERT_EQ(tk2_v1_render_dialogue_open_panel(s.v.get()), 1);
    const std::array<uint8_t, 768> palette = gray_ramp();
    EXPECT_TRUE(gktest::matches_golden("tk2/save-panel-320x200",
                                       gktest::Image::indexed(320, 200, s.target.data(),
                                                              palette.data(), 256)));
}

}  // namespace

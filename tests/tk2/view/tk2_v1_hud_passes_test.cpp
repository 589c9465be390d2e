// The HUD and dialogue passes and the interface chrome pass: what each
// draws from the plan and the archive, what a stale or inconsistent record
// stops, and the statistics and misses they leave in the viewport.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_hud_screen.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

using gktest::Tk2HudGraphics;
using gktest::Tk2HudOwner;
using gktest::Screen;
using gktest::k_untouched;
using gktest::hud_party;

// Draws the HUD, the hand pictures and the dialogue into a test screen and checks pixels, counters
// and refusals. A test builds a command plan from the screen's loader, hands it to the viewport
// and calls a render pass, which looks up the command and compares its stored hashes and rects
// before it draws. The viewport goes on reading the plan it was given, so the plan has to live as
// long as the drawing. This holder frees the plan's contents in its destructor, which also runs
// when a failed ASSERT leaves the test early.
struct Plan {
    Tk2HudPlan p{};
    ~Plan() { tk2_v1_gdat_hud_m11_command_plan_free(&p); }
};

TEST(Tk2HudPasses, StaleCommandsAreNotFoundAndDrawNothing) {
    Screen s(Tk2HudGraphics{}, 2);
    Plan plan;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(s.owner->loader(), 0, &plan.p), 1);
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan.p);
    const Tk2HudRect top{0, 0, 320, 28};
    const Tk2GraphicIndex bar = tk2_v1_viewport_hud_core_graphic_index(2);
    // The baseline: picture, rect and role together find the command. The next two lookups change
    // the role or move the rect down by one line, and either is enough to find nothing.
    ASSERT_NE(tk2_v1_hud_plan_command(s.v.get(), bar, &top, TK2_HUD_TOP_BAR), nullptr);
    EXPECT_EQ(tk2_v1_hud_plan_command(s.v.get(), bar, &top, TK2_HUD_BOTTOM_BAR), nullptr);
    const Tk2HudRect elsewhere{0, 1, 320, 28};
    EXPECT_EQ(tk2_v1_hud_plan_command(s.v.get(), bar, &elsewhere, TK2_HUD_TOP_BAR), nullptr);

    // Pixels changed after the plan was built.
    plan.p.commands[0].pixels[0] ^= 1;
    EXPECT_EQ(tk2_v1_hud_plan_command(s.v.get(), bar, &top, TK2_HUD_TOP_BAR), nullptr);
    EXPECT_EQ(tk2_v1_render_hud_plan_command(s.v.get(), bar, &top, TK2_HUD_TOP_BAR), 0);
    // Flipping the same bit again restores the pixel, so the next case fails because of the stored
    // hash alone.
    plan.p.commands[0].pixels[0] ^= 1;
    // A stored pixel hash that no longer matches the plan's hash.
    plan.p.commands[0].pixel_hash ^= 1;
    EXPECT_EQ(tk2_v1_render_hud_plan_command(s.v.get(), bar, &top, TK2_HUD_TOP_BAR), 0);
    // The refused draws must have left neither a pixel nor a count behind.
    EXPECT_EQ(s.changed_in(0, 0, 320, 200), 0);
    EXPECT_EQ(s.v->hud.command_count, 0);
}

TEST(Tk2HudPasses, AStretchedBarRepeatsColumnsAndLeavesColourTen) {
    Screen s(Tk2HudGraphics{}, 2);
    Plan plan;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(s.owner->loader(), 0, &plan.p), 1);
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan.p);
    const Tk2HudRect top{0, 0, 320, 28};
    ASSERT_EQ(tk2_v1_render_hud_plan_command(s.v.get(), tk2_v1_viewport_hud_core_graphic_index(2),
                                             &top, TK2_HUD_TOP_BAR),
              1);
    const std::vector<uint8_t> map = Tk2HudGraphics::hud_map();
    for (int y : {0, 27}) {
        for (int x = 0; x < 320; ++x) {
            // Eight source columns spread over 320 pixels are 40 pixels each, so x = 79 still
            // shows column 1 and x = 80 starts column 2. Colour 10 is see-through and leaves the
            // background; the others go through the HUD's palette map.
            const uint8_t c = Tk2HudGraphics::k_bar_columns[x / 40];
            ASSERT_EQ(s.at(x, y), c == 10 ? k_untouched : map[c]) << x << "," << y;
        }
    }
    EXPECT_EQ(s.at(0, 28), k_untouched);
    EXPECT_EQ(s.v->hud.command_count, 1);
    // The viewport keeps the hash of the palette map it drew with, which here is that of the one
    // command drawn.
    EXPECT_EQ(s.v->local_palette_check, plan.p.commands[0].palette_map_hash);
}

TEST(Tk2HudPasses, TwoAmigaFiguresOnOnePlaceFailAtTheSecond) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::amiga;
    Screen s(g, 6);
    s.source_mode();
    Tk2HudPartyState st = hud_party(2);
    st.amiga_figures_shown = st.amiga_figures_enabled = 1;
    st.champions[1].amiga_position = 0;  // both on place 0
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    Plan plan;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(s.owner->loader(), 0, &plan.p), 1);
    Tk2ExpandedRectReceipt r;
    ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&s.owner->profile, 79, &r), 1);
    const Tk2HudRect at{240, 120, 17, 17};
    // Both figures are given the same rect and receipt, in line with the two champions sharing
    // place 0.
    for (int champion : {0, 1})
        ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_append_amiga_squad_figure(
                      s.owner->loader(), &plan.p, champion, 0, champion, 0, &at, r.receipt_check),
                  1);
    // The pass does not take back what it has drawn: it returns 0 at the second figure, while the
    // first stays counted and visible.
    EXPECT_EQ(tk2_v1_render_amiga_squad_figures(s.v.get(), s.v->target, 320, &plan.p), 0);
    EXPECT_EQ(s.v->hud.figure_count, 1);
    EXPECT_GT(s.changed_in(240, 120, 17, 17), 0);

    // Apart, both are drawn.
    st.champions[1].amiga_position = 1;
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    // At 255 this rect still shares two columns with the first, which runs from 240 to 256. What
    // made the second figure fail was the shared place, not overlapping pixels.
    const Tk2HudRect second{255, 120, 17, 17};
    ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&s.owner->profile, 80, &r), 1);
    plan.p.commands[5].rect_number = 84;
    plan.p.commands[5].x = second.x;
    plan.p.commands[5].rect_check = r.receipt_check;
    // The plan's hash has to be worked out again after the edits, or the changed command would
    // count as stale.
    plan.p.plan_hash = tk2_v1_gdat_hud_m11_command_plan_hash(&plan.p);
    // Cleared so that the 2 expected below counts this call alone.
    s.v->hud.figure_count = 0;
    EXPECT_EQ(tk2_v1_render_amiga_squad_figures(s.v.get(), s.v->target, 320, &plan.p), 1);
    EXPECT_EQ(s.v->hud.figure_count, 2);
}

// Fills in a hand record that the pass accepts as current. The hand must be 0 or 1, and each has
// its own rect and place: 74 at x = 4 for hand 0, 70 at x = 24 for hand 1. Map token 5 and scene
// check 6 are fixed here, so a test has to put the same values into the viewport.
Tk2HandActionSource hand_source(const Screen &s, int hand, int empty) {
    Tk2HandActionSource h{};
    h.index = tk2_v1_viewport_hud_hand_action_graphic_index(hand, 0);
    h.champion = 0;
    h.hand = (uint8_t)hand;
    h.category = 1, h.image_class = 4, h.image_number = (uint8_t)(2 + 2 * hand);
    h.rect_number = (uint8_t)(hand == 1 ? 70 : 74);
    h.empty_hand = (uint8_t)empty;
    h.map_token = 5, h.scene_check = 6, h.interface_palette_id = 7;
    // The check is a hash over the whole rect table of the loaded profile, not a constant, so the
    // record agrees with whatever table the test graphics supply.
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(&s.owner->profile, &size);
    h.interface_rect_check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, table, (size_t)size);
    h.src_width = 16, h.src_height = 12;
    h.dst_x = hand == 1 ? 24 : 4, h.dst_y = 150, h.dst_width = 16, h.dst_height = 12;
    return h;
}

TEST(Tk2HudPasses, AnEmptyHandFillsItsRectWithInterfaceColourZero) {
    Screen s(Tk2HudGraphics{}, 0);
    tk2_v1_viewport_set_asset_loader(s.v.get(), s.owner->loader());
    // Token and scene check must equal those hand_source writes; the stale record further down
    // differs from the accepted one only in its scene check.
    s.v->map_load_token = 5;
    s.v->scene_check = 6;
    const Tk2HudPartyState st = hud_party(1);
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    const Tk2HandActionSource empty = hand_source(s, 0, 1);
    // Returns 1 although no picture is drawn: the fill counts as success, and hand.drawn stays 0
    // to tell the two apart.
    ASSERT_EQ(tk2_v1_render_hud_hand_action_asset(s.v.get(), &empty), 1);
    for (int y = 150; y < 162; ++y)
        for (int x = 4; x < 20; ++x) ASSERT_EQ(s.at(x, y), s.interface_map[0]);
    EXPECT_EQ(s.changed_in(0, 0, 320, 200), 16 * 12);
    EXPECT_EQ(s.v->hud.hand.drawn, 0);

    // A held hand draws its picture; one made for another scene is refused.
    const Tk2HandActionSource held = hand_source(s, 1, 0);
    ASSERT_EQ(tk2_v1_render_hud_hand_action_asset(s.v.get(), &held), 1);
    EXPECT_EQ(s.v->hud.hand.drawn, 1);
    EXPECT_EQ(s.at(24, 150), Tk2HudGraphics::hud_map()[Tk2HudGraphics::pixel(0, 0)]);
    Tk2HandActionSource stale = held;
    stale.scene_check = 99;
    EXPECT_EQ(tk2_v1_render_hud_hand_action_asset(s.v.get(), &stale), 0);
    // One pixel to the right is refused, so the place in the record has to be exactly that of its
    // rect and is not taken on trust.
    Tk2HandActionSource moved = held;
    moved.dst_x += 1;
    EXPECT_EQ(tk2_v1_render_hud_hand_action_asset(s.v.get(), &moved), 0);
}

TEST(Tk2HudPasses, TheDialogueBoxDrawsOnlyForItsOwnRect) {
    Screen s(Tk2HudGraphics{}, 0);
    s.source_mode();
    Tk2DialogueBoxCommand box;
    ASSERT_EQ(tk2_v1_boot_dialogue_box_host_command(&s.owner->profile, &box), 1);
    Tk2DialogueBoxCommand wrong = box;
    // The setter already turns the wrong rect number away and leaves box_present at 0, so the
    // render call after it has nothing to draw.
    wrong.plan.rect_number = 452;
    tk2_v1_viewport_set_gdat_dialogue_box_host_command(s.v.get(), &wrong, 1);
    EXPECT_EQ(s.v->hud.box_present, 0);
    EXPECT_EQ(tk2_v1_render_dialogue_box(s.v.get()), 0);
    EXPECT_EQ(s.changed_in(0, 0, 320, 200), 0);

    tk2_v1_viewport_set_gdat_dialogue_box_host_command(s.v.get(), &box, 1);
    ASSERT_EQ(s.v->hud.box_present, 1);
    ASSERT_EQ(tk2_v1_render_dialogue_box(s.v.get()), 1);
    EXPECT_EQ(s.v->hud.box_drawn, 1);
    EXPECT_EQ(s.v->hud.box_result, box.check);
    // Rect 453 halved: (40, 40, 80, 50).
    EXPECT_EQ(s.changed_in(40, 40, 80, 50), 80 * 50);
    // Equal counts for the box and for the whole screen, 4000 pixels each, show that nothing
    // outside the box was touched.
    EXPECT_EQ(s.changed_in(0, 0, 320, 200), 80 * 50);
}

TEST(Tk2HudPasses, TheOpenPanelDrawsBoxLabelAndTexts) {
    Screen s(Tk2HudGraphics{}, 0);
    Tk2DialogueOpenPanelCommand c;
    ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&s.owner->profile, &c), 1);
    // The command holds pointers into its own text buffers. A plain copy of the struct would still
    // point into c, so the setter has to aim them at the buffers of the viewport's copy.
    tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(s.v.get(), &c, 1);
    ASSERT_EQ(s.v->hud.panel_present, 1);
    // The copy reads its own texts.
    EXPECT_EQ((const void *)s.v->hud.panel.receipt.texts[0],
              (const void *)s.v->hud.panel.receipt.text_buffers[0]);
    ASSERT_EQ(tk2_v1_render_dialogue_open_panel(s.v.get()), 1);
    EXPECT_EQ(s.v->hud.panel_result_kind, 4);
    EXPECT_EQ(s.v->hud.panel_result_value, c.check);
    // Every pixel of the 240 by 100 box has changed, so the box is filled before the label and the
    // texts go on top.
    EXPECT_EQ(s.changed_in(40, 40, 240, 100), 240 * 100);
    // Label ink 12, text ink 11 through the text palette.
    EXPECT_EQ(s.at(60, 50), s.text_map[12]);
    EXPECT_EQ(s.at(60, 70), s.text_map[11]);
    EXPECT_EQ(s.at(60, 90), s.text_map[11]);

    // Without a font nothing is drawn and, in source-material mode, a miss.
    Screen bare(Tk2HudGraphics{}, 0);
    bare.source_mode();
    // A null font takes away the one that the panel above was drawn with; the command itself is
    // the same c.
    tk2_v1_viewport_set_gdat_interface_font(bare.v.get(), nullptr, 0);
    tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(bare.v.get(), &c, 1);
    EXPECT_EQ(tk2_v1_render_dialogue_open_panel(bare.v.get()), 0);
    // The kind stays 0 here, where a drawn panel reports 4, so it tells whether the result value
    // means anything.
    EXPECT_EQ(bare.v->hud.panel_result_kind, 0);
    EXPECT_EQ(bare.v->pass_miss_mask & TK2_PASS_INTERFACE, TK2_PASS_INTERFACE);
}

TEST(Tk2HudPasses, TheAmigaSidePanelIsCopiedOneToOne) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::amiga;
    Screen s(g, 6);
    s.source_mode();
    const Tk2HudPartyState st = hud_party(1);
    tk2_v1_viewport_set_hud_party(s.v.get(), &st);
    Plan plan;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &plan.p), 1);
    Tk2ExpandedRectReceipt r;
    ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&s.owner->profile, 47, &r), 1);
    // The corner is halved but the size is taken as it is, which fits a picture that is copied
    // without scaling.
    const Tk2HudRect at{r.x / 2, r.y / 2, r.width, r.height};
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_replace_asset(s.owner->loader(), &plan.p,
                                                             TK2_HUD_SIDE_PANEL, 8,
                                                             Tk2HudGraphics::k_graphics_set, 245,
                                                             &at, 47, r.receipt_check),
              1);
    ASSERT_EQ(plan.p.commands[0].colour_key, 255);
    tk2_v1_viewport_set_gdat_hud_material_plan(s.v.get(), &plan.p);
    const Tk2GraphicIndex side = tk2_v1_viewport_hud_core_graphic_index(7);
    // Without the scene plan of its graphics set it is not drawn.
    EXPECT_EQ(tk2_v1_render_hud_plan_command(s.v.get(), side, nullptr, TK2_HUD_SIDE_PANEL), 0);
    // Two fields matter here: the plan must be marked valid and name the graphics set that the
    // side panel was taken from.
    Tk2ScenePlan scene{};
    scene.valid = 1;
    scene.graphics_set = Tk2HudGraphics::k_graphics_set;
    s.v->scene_plan = &scene;
    // Found whatever rect the caller names; drawn through the core pass.
    const Tk2HudRect column{242, 28, 78, 144};
    ASSERT_EQ(tk2_v1_render_hud_core_asset(s.v.get(), &column, side), 1);
    // The steps end exactly on the last line and column, 13 * 11 = 143 and 7 * 11 = 77, so all
    // four edges are sampled. The values are raw picture pixels, without the palette map that the
    // top bar goes through.
    for (int y = 0; y < 144; y += 13)
        for (int x = 0; x < 78; x += 7)
            ASSERT_EQ(s.at(242 + x, 28 + y), Tk2HudGraphics::pixel(x, y)) << x << "," << y;
    EXPECT_EQ(s.v->hud.side_panel.drawn, 1);
    // The receipt repeats the colour key 255 of the command, and its first label number is the 8
    // given when the picture was replaced.
    EXPECT_EQ(s.v->hud.side_panel.colour_key, 255);
    EXPECT_EQ(s.v->hud.side_panel.label[0], 8);
}

}  // namespace

// The spell area's plan and the material it needs: which lines a caster
// change redraws, where the tabs, runes and symbols stand, and when the
// drawer may go on.
#include <gtest/gtest.h>

#include <string>

#include "tk1/view/tk1_spell_area_overlay.h"

namespace {

// Builds a baseline input with no previous caster (-1), so a living caster inside the party counts
// as a change. Slots at or past size get health 0; caster and symbol_step stay 0 until a test sets
// them.
Tk1V1SpellAreaOverlayInput party_of(int32_t size) {
    Tk1V1SpellAreaOverlayInput in{};
    in.previous_caster = -1;
    in.party_size = size;
    for (int32_t k = 0; k < 4; ++k) {
        in.champions[k].slot = k;
        in.champions[k].health = k < size ? 50 : 0;
    }
    return in;
}

TEST(SpellAreaOverlay, ACasterChangePlansEveryLine) {
    Tk1V1SpellAreaOverlayInput in = party_of(4);
    in.caster = 0;
    in.symbol_step = 2;
    in.champions[0].symbols[0] = 1;
    in.champions[0].symbols[1] = 2;
    in.champions[2].health = 0;  // a dead champion's tab is not shown
    Tk1V1SpellAreaOverlayPlan p;
    ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &p), 1);
    EXPECT_EQ(p.ok, 1);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.caster_shown, 0);
    EXPECT_EQ(p.caster_changed, 1);
    EXPECT_EQ(p.redraw_line1 + p.redraw_line2 + p.redraw_line3, 3);
    EXPECT_EQ(p.label_cells, 0);
    EXPECT_EQ(p.symbol_step, 2);

    ASSERT_EQ(p.rune_count, 6);
    // Step 2 starts the row at 108 and step 0 starts it at 96 further down, which fits six glyphs
    // per step: 96 + 6 * 2 = 108. The six runes stand 14 pixels apart, from x 239 to 309.
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(p.runes[k].glyph, 108 + k);
        EXPECT_EQ(p.runes[k].x, 239 + 14 * k);
        EXPECT_EQ(p.runes[k].y, 58);
    }

    EXPECT_EQ(p.entered_count, 2);
    // Reading entered as a C string also checks that a zero byte follows the two symbols, since
    // std::string copies up to the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p.entered)), "\x01\x02");
    const int shown[] = {1, 1, 0, 0};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p.cells[k].shown, shown[k]) << k;
        EXPECT_EQ(p.cells[k].x, 241 + 9 * k);
        EXPECT_EQ(p.cells[k].y, 70);
    }
    // A filled cell holds its symbol in both bytes checked here, while an empty cell holds 0 and
    // then a space.
    EXPECT_EQ(p.cells[1].text[0], 2);
    EXPECT_EQ(p.cells[1].text[1], 2);
    EXPECT_EQ(p.cells[2].text[0], 0);
    EXPECT_EQ(p.cells[2].text[1], ' ');

    struct Tab {
        int32_t left, right, kind, visible;
    };
    // Edges are inclusive. The caster's tab is 45 pixels wide (233 to 277), the others 12, with 2
    // pixels between neighbours: 45 + 2 + 12 + 2 + 12 + 2 + 12 = 87, which fills 233 to 319. The
    // dead champion's tab keeps its place in the row and only loses its visible flag.
    const Tab tabs[] = {{233, 277, 49, 1}, {280, 291, 48, 1}, {294, 305, 48, 0}, {308, 319, 48, 1}};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p.tabs[k].left_x, tabs[k].left) << k;
        EXPECT_EQ(p.tabs[k].right_x, tabs[k].right) << k;
        EXPECT_EQ(p.tabs[k].kind, tabs[k].kind) << k;
        EXPECT_EQ(p.tabs[k].visible, tabs[k].visible) << k;
        EXPECT_EQ(p.tabs[k].y, 42);
    }
    EXPECT_EQ(p.visible_tabs, 3);

    // The last caster's wide tab ends the line at 319.
    in.caster = 3;
    // Champion 3 has no symbols and the step is back at 0, so nothing counts as entered, although
    // champion 0 still has two symbols in the input.
    in.symbol_step = 0;
    ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &p), 1);
    EXPECT_EQ(p.tabs[3].left_x, 275);
    EXPECT_EQ(p.tabs[3].right_x, 319);
    EXPECT_EQ(p.tabs[2].left_x, 261);
    EXPECT_EQ(p.runes[0].glyph, 96);
    EXPECT_EQ(p.entered_count, 0);
}

// Two outcomes are kept apart: a return of 1 with a state that says why no line is redrawn, and a
// return of 0 for input out of range. Where the new caster is dead or outside the party,
// caster_shown stays at the previous caster.
TEST(SpellAreaOverlay, CastersThatCannotBeShown) {
    struct Case {
        const char *name;
        int32_t size, previous, caster, dead;
        int32_t result, state, shown, clear;
    };
    const Case cases[] = {
        {"outside a party of two", 2, 1, 3, -1, 1, 4, 1, 0},
        {"dead caster", 4, 0, 2, 2, 1, 2, 0, 0},
        {"unchanged caster", 4, 1, 1, -1, 1, 1, 1, 0},
        {"no caster", 4, 1, -1, -1, 1, 0, -1, 1},
        {"caster 4", 4, -1, 4, -1, 0, 0, 0, 0},
        {"previous caster -2", 4, -2, 1, -1, 0, 0, 0, 0},
        {"party of 5", 5, -1, 1, -1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk1V1SpellAreaOverlayInput in = party_of(c.size > 4 ? 4 : c.size);
        // The raw size goes in after the capped one, so the party of 5 reaches the planner as it
        // is.
        in.party_size = c.size;
        in.previous_caster = c.previous;
        in.caster = c.caster;
        if (c.dead >= 0) in.champions[c.dead].health = 0;
        Tk1V1SpellAreaOverlayPlan p;
        EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &p), c.result) << c.name;
        EXPECT_EQ(p.state, c.state) << c.name;
        EXPECT_EQ(p.caster_shown, c.shown) << c.name;
        EXPECT_EQ(p.clear_area, c.clear) << c.name;
        EXPECT_EQ(p.redraw_line1 + p.redraw_line2 + p.redraw_line3, 0) << c.name;
        EXPECT_EQ(p.caster_changed, 0) << c.name;
    }
    Tk1V1SpellAreaOverlayInput in = party_of(4);
    in.caster = 1;
    in.symbol_step = 4;
    Tk1V1SpellAreaOverlayPlan p;
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &p), 0);
    EXPECT_EQ(p.ok, 0);
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(nullptr, &p), 0);
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, nullptr), 0);
}

TEST(SpellAreaOverlay, MaterialReceiptSaysWhetherDrawingMayGoOn) {
    // Filled by position: background valid, graphic 9, 87x25; label cells valid, graphic 11,
    // 14x39; font valid, graphic 695. The 87 matches the width of the tab line from 233 to 319.
    const Tk1V1SpellAreaMaterial good = {1, 9, 87, 25, 1, 11, 14, 39, 1, 695};
    Tk1V1SpellAreaOverlayInput in = party_of(4);
    in.caster = 1;
    Tk1V1SpellAreaOverlayPlan changed;
    ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &changed), 1);

    struct Case {
        const char *name;
        void (*spoil)(Tk1V1SpellAreaMaterial &);
        int32_t ok, ready, reason;
    };
    // Reason 3 stands for the background, 4 for the label cells, 5 for the font and 0 for nothing
    // wrong. Fonts 695 and 557 are both accepted; 556 is not.
    const Case cases[] = {
        {"all there", [](Tk1V1SpellAreaMaterial &) {}, 1, 1, 0},
        {"font 557", [](Tk1V1SpellAreaMaterial &m) { m.font_graphic = 557; }, 1, 1, 0},
        {"background one row short", [](Tk1V1SpellAreaMaterial &m) { m.background_height = 24; }, 0, 0, 3},
        {"background of graphic 10", [](Tk1V1SpellAreaMaterial &m) { m.background_graphic = 10; }, 0, 0, 3},
        {"background not loaded", [](Tk1V1SpellAreaMaterial &m) { m.background_valid = 0; }, 0, 0, 3},
        // The planner never asks for the label cells.
        {"label cells missing", [](Tk1V1SpellAreaMaterial &m) { m.label_cells_valid = 0; }, 1, 1, 0},
        {"another font", [](Tk1V1SpellAreaMaterial &m) { m.font_graphic = 556; }, 0, 0, 5},
        {"font not loaded", [](Tk1V1SpellAreaMaterial &m) { m.font_valid = 0; }, 0, 0, 5},
    };
    for (const Case &c : cases) {
        Tk1V1SpellAreaMaterial m = good;
        c.spoil(m);
        Tk1V1SpellAreaMaterialReceipt r;
        // Unfit material still returns 1; the verdict is in ok, ready and reason. A return of 0 is
        // left for a missing or refused plan or missing material.
        ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&changed, &m, &r), 1) << c.name;
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.ready, c.ready) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        EXPECT_EQ(r.background_needed, 1) << c.name;
        EXPECT_EQ(r.text_needed, 1) << c.name;
        EXPECT_EQ(r.background_graphic, m.background_graphic) << c.name;
        EXPECT_EQ(r.complete, 1) << c.name;
    }

    // A plan that only clears the area draws nothing.
    in.previous_caster = 1;
    in.caster = -1;
    Tk1V1SpellAreaOverlayPlan clear;
    ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &clear), 1);
    ASSERT_EQ(clear.clear_area, 1);
    Tk1V1SpellAreaMaterialReceipt r;
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&clear, &good, &r), 1);
    EXPECT_EQ(r.reason, 2);
    // The receipt is ok without being ready: nothing is wrong, but there is nothing to draw, so a
    // drawer must look at ready before it goes on.
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.ready, 0);

    // A label-cell plan needs graphic 11 of 14x39.
    Tk1V1SpellAreaOverlayPlan labels = changed;
    // Set by hand, because the planner leaves label_cells at 0 and this path would not be reached
    // otherwise.
    labels.label_cells = 1;
    Tk1V1SpellAreaMaterial small = good;
    small.label_cells_height = 38;
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&labels, &small, &r), 1);
    EXPECT_EQ(r.reason, 4);
    // The parts are judged separately, so the background stays accepted while the label cells
    // fail.
    EXPECT_EQ(r.background_accepted, 1);
    EXPECT_EQ(r.label_cells_accepted, 0);

    // No plan, a refused plan or no material: reason 1.
    Tk1V1SpellAreaOverlayPlan refused{};
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&refused, &good, &r), 0);
    EXPECT_EQ(r.reason, 1);
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&changed, nullptr, &r), 0);
    EXPECT_EQ(r.reason, 1);
    EXPECT_EQ(tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(nullptr, &good, &r), 0);
}

TEST(SpellAreaOverlay, ContractAgreesWithThePlanner) {
    const Tk1V1SpellAreaContract *c = tk1_v1_champion_panel_spell_area_overlay_contract_pc34();
    ASSERT_NE(c, nullptr);
    Tk1V1SpellAreaOverlayInput in = party_of(4);
    in.caster = 0;
    Tk1V1SpellAreaOverlayPlan p;
    ASSERT_EQ(tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &p), 1);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(c->caster0_tabs[k][0], p.tabs[k].left_x);
        EXPECT_EQ(c->caster0_tabs[k][1], p.tabs[k].right_x);
    }
    EXPECT_EQ(c->area_x2 - c->area_x1 + 1, c->area_width);
    EXPECT_EQ(c->area_y2 - c->area_y1 + 1, c->area_height);
    for (const char *citation : c->citations) EXPECT_NE(citation, nullptr);
}

}  // namespace

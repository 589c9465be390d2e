/*
 * Plans the redraw of a spell area when the selected caster changes, and checks that the graphics
 * for it are at hand. The plan function validates its input, sorts the change into a repeat, a
 * clearing, a refusal or a real switch, and fills the tabs, runes and symbols only for a real
 * switch. The receipt function takes that plan with a description of the material and reports what
 * is needed and accepted. Nothing is drawn or remembered here, so the caller passes the previous
 * caster in.
 */
#include "tk1/view/tk1_spell_area_overlay.h"

namespace {

constexpr int32_t kTabY = 42;
// Distances from the left to the right edge, both inside the tab: a wide tab at 233 ends at 277, a
// narrow one at 308 ends at 319.
constexpr int32_t kSelectedTabWidth = 44;
constexpr int32_t kOtherTabWidth = 11;
constexpr int32_t kSelectedTabKind = 49;
constexpr int32_t kOtherTabKind = 48;
constexpr int32_t kFirstRuneGlyph = 96;
constexpr int32_t kFirstRuneX = 239;
constexpr int32_t kRuneSpacing = 14;
constexpr int32_t kRuneY = 58;
constexpr int32_t kFirstSymbolX = 241;
constexpr int32_t kSymbolSpacing = 9;
constexpr int32_t kSymbolY = 70;
constexpr int32_t kBackgroundGraphic = 9;
constexpr int32_t kLabelCellsGraphic = 11;

bool caster_index_valid(int32_t caster) { return caster >= -1 && caster <= 3; }

void fill_runes(int32_t step, Tk1V1SpellAreaOverlayPlan *plan) {
    plan->rune_count = TK1_SPELL_AREA_RUNES;
    for (int32_t k = 0; k < TK1_SPELL_AREA_RUNES; ++k) {
        Tk1V1SpellAreaRune &r = plan->runes[k];
        r.index = k;
        r.x = kFirstRuneX + kRuneSpacing * k;
        r.y = kRuneY;
        // The glyphs come in rows of six, one row per step: step 2, rune 3 gives 96 + 12 + 3 =
        // 111.
        r.glyph = kFirstRuneGlyph + 6 * step + k;
        r.trailing_a = 4;
        r.trailing_b = 0;
    }
}

}  // namespace

void fill_line1(const Tk1V1SpellAreaOverlayInput *input, Tk1V1SpellAreaOverlayPlan *plan) {
    // Left edges of the tabs, by selected caster (rows) and slot: the
    // selected caster's tab is wide and pushes the later ones right.
    static const int32_t tabX[4][4] = {
        {233, 280, 294, 308}, {233, 247, 294, 308}, {233, 247, 261, 308}, {233, 247, 261, 275}};
    if (!input || !plan || input->caster < 0 || input->caster > 3) return;
    plan->visible_tabs = 0;
    for (int32_t k = 0; k < TK1_SPELL_AREA_CHAMPIONS; ++k) {
        Tk1V1SpellAreaTab &t = plan->tabs[k];
        const bool selected = k == input->caster;
        t.slot = k;
        t.left_x = tabX[input->caster][k];
        t.right_x = t.left_x + (selected ? kSelectedTabWidth : kOtherTabWidth);
        t.y = kTabY;
        t.kind = selected ? kSelectedTabKind : kOtherTabKind;
        // The party test comes first, so the health of a champion beyond the party is not read.
        // Hidden tabs still get their position and kind.
        const bool shown = k < input->party_size && input->champions[k].health > 0;
        t.visible = t.enabled = shown ? 1 : 0;
        if (shown) ++plan->visible_tabs;
    }
}

void fill_line3(const Tk1V1SpellAreaOverlayInput *input, Tk1V1SpellAreaOverlayPlan *plan) {
    if (!input || !plan || input->caster < 0 || input->caster > 3) return;
    const uint8_t *symbols = input->champions[input->caster].symbols;
    // The first zero ends the entered symbols, and a nonzero value after it is ignored.
    int32_t count = 0;
    while (count < TK1_SPELL_AREA_SYMBOLS && symbols[count] != 0) ++count;
    plan->entered_count = count;
    plan->symbol_capacity = TK1_SPELL_AREA_SYMBOLS;
    // Runs one past the capacity, so entered ends with a zero even when the cells are full and
    // needs capacity + 1 elements.
    for (int32_t k = 0; k <= TK1_SPELL_AREA_SYMBOLS; ++k) plan->entered[k] = k < count ? symbols[k] : 0;
    for (int32_t k = 0; k < TK1_SPELL_AREA_SYMBOLS; ++k) {
        Tk1V1SpellAreaSymbolCell &c = plan->cells[k];
        c.index = k;
        c.x = kFirstSymbolX + kSymbolSpacing * k;
        c.y = kSymbolY;
        c.shown = k < count ? 1 : 0;
        c.text[0] = c.shown ? symbols[k] : 0;
        // The text can be read from two places: text[0] gives the symbol twice or, in an empty
        // cell, nothing, while text[1] gives the symbol once or a single space.
        c.text[1] = c.shown ? symbols[k] : ' ';
        c.text[2] = c.text[3] = 0;
    }
}

// Returns 0 for a null plan or bad input, the latter with a cleared plan. Refusals return 1 as
// well, so the caller has to read state: 1 is no change, 2 a caster without health, 4 one outside
// the party. State 0 is either a clearing or a switch, told apart by clear_area and
// caster_changed.
int tk1_v1_champion_panel_spell_area_overlay_plan_pc34(const Tk1V1SpellAreaOverlayInput *input,
                                                       Tk1V1SpellAreaOverlayPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1V1SpellAreaOverlayPlan{};
    if (!input || input->party_size < 0 || input->party_size > 4 || !caster_index_valid(input->caster) ||
        !caster_index_valid(input->previous_caster) || input->symbol_step < 0 || input->symbol_step > 3) {
        return 0;
    }
    plan->ok = 1;
    // Just the two caster numbers are compared, so a new symbol or step under the same caster
    // marks no line for redraw in this plan.
    if (input->caster == input->previous_caster) {
        plan->state = 1;
        plan->caster_shown = input->caster;
        return 1;
    }
    // Has to come before the next test, which would otherwise read champions[-1].
    if (input->caster == -1) {
        plan->state = 0;
        plan->caster_shown = -1;
        plan->clear_area = 1;
        return 1;
    }
    // With a party of 2, caster 3 gives state 4, and the short circuit keeps its health from being
    // read. The previous caster stays shown.
    if (input->caster >= input->party_size || input->champions[input->caster].health <= 0) {
        plan->state = input->caster >= input->party_size ? 4 : 2;
        plan->caster_shown = input->previous_caster;
        return 1;
    }
    plan->state = 0;
    plan->caster_shown = input->caster;
    plan->caster_changed = 1;
    plan->redraw_line1 = plan->redraw_line2 = plan->redraw_line3 = 1;
    plan->symbol_step = input->symbol_step;
    fill_line1(input, plan);
    fill_runes(input->symbol_step, plan);
    fill_line3(input, plan);
    return 1;
}

// The result tells whether the inputs could be judged, not whether the material fits: an unfit
// background still returns 1, with ok and ready at 0. Reason 1 is unusable input, 2 nothing
// needed, 3 the background, 4 the label cells, 5 the font, and 0 goes with ready.
int tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(const Tk1V1SpellAreaOverlayPlan *plan,
                                                                   const Tk1V1SpellAreaMaterial *material,
                                                                   Tk1V1SpellAreaMaterialReceipt *receipt) {
    if (!receipt) return 0;
    Tk1V1SpellAreaMaterialReceipt r{};
    r.complete = 1;
    if (!plan || !plan->ok || !material) {
        r.reason = 1;
        *receipt = r;
        return 0;
    }
    const Tk1V1SpellAreaMaterial &m = *material;
    r.background_needed = r.background_needed_again = plan->caster_changed ? 1 : 0;
    r.label_cells_needed = r.label_cells_needed_again = plan->label_cells ? 1 : 0;
    r.text_needed = r.text_needed_again =
        plan->redraw_line1 || plan->redraw_line2 || plan->redraw_line3 ? 1 : 0;
    r.background_graphic = m.background_graphic;
    r.background_width = m.background_width;
    r.background_height = m.background_height;
    r.label_cells_graphic = m.label_cells_graphic;
    r.label_cells_width = m.label_cells_width;
    r.label_cells_height = m.label_cells_height;
    r.font_graphic = m.font_graphic;
    // A repeat, a refusal or a clearing needs no material, so it is ok without a look at it, but
    // ready stays 0.
    if (!r.background_needed && !r.label_cells_needed && !r.text_needed) {
        r.ok = 1;
        r.reason = 2;
        *receipt = r;
        return 1;
    }
    const bool background = m.background_valid && m.background_graphic == kBackgroundGraphic &&
                            m.background_width == 87 && m.background_height == 25;
    const bool label_cells = m.label_cells_valid && m.label_cells_graphic == kLabelCellsGraphic &&
                             m.label_cells_width == 14 && m.label_cells_height == 39;
    const bool font = m.font_valid && (m.font_graphic == 557 || m.font_graphic == 695);
    // Only the first failure is reported, in the order background, label cells, font. A later
    // branch marks the earlier materials accepted even when they were not needed.
    if (r.background_needed && !background) {
        r.reason = 3;
    } else if (r.label_cells_needed && !label_cells) {
        r.background_accepted = 1;
        r.reason = 4;
    } else if (r.text_needed && !font) {
        r.background_accepted = r.label_cells_accepted = 1;
        r.reason = 5;
    } else {
        r.ok = r.ready = 1;
        r.background_accepted = r.label_cells_accepted = r.font_accepted = 1;
    }
    *receipt = r;
    return 1;
}

// Values match the fields by position, so their order must follow the struct. The first box shows
// the inclusive edges at work: 319 - 224 + 1 = 96 and 74 - 42 + 1 = 33. The tab edges are those
// with caster 0 selected.
const Tk1V1SpellAreaContract *tk1_v1_champion_panel_spell_area_overlay_contract_pc34() {
    static const Tk1V1SpellAreaContract contract = {
        1,
        4,
        224, 319, 42, 74, 96, 33,
        224, 319, 50, 61,
        224, 319, 62, 73,
        TK1_SPELL_AREA_RUNES, kFirstRuneGlyph, kRuneSpacing, kFirstRuneX, kRuneY,
        TK1_SPELL_AREA_SYMBOLS, kSymbolSpacing, kFirstSymbolX, kSymbolY,
        {{233, 277}, {280, 291}, {294, 305}, {308, 319}},
        kTabY,
        kSelectedTabKind, kOtherTabKind,
        4, 0,
        -1,
        kBackgroundGraphic, kLabelCellsGraphic, 13,
        {100, 109, 108, 107, 101, 106},
        {"caster tabs: the selected caster's tab wide, the others narrow",
         "rune line: six runes of the symbol step's row",
         "symbol line: the symbols entered so far",
         "caster change redraws all three lines",
         "a dead caster or one outside the party keeps the previous caster",
         "no caster clears the area",
         "background graphic 9 of 87x25 behind the area",
         "text in the interface font 557 or 695"},
    };
    return &contract;
}

const char *tk1_v1_champion_panel_spell_area_overlay_source_evidence_pc34() {
    return "Spell area: caster tabs, the rune row of the symbol step and the entered symbols, redrawn "
           "when the caster changes; material checked before the area is drawn";
}

// Title A's spell area, the 96x33 panel at x 224-319, y 42-74 right of the
// dungeon view: line 1 holds the caster tabs (the selected caster's tab
// wide), line 2 the six runes the caster may enter next, line 3 the symbols
// entered so far. The planner says what each line shows and which lines
// must be redrawn; the material receipt says whether the pictures and the
// font the plan needs are there, before anything is drawn.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_SPELL_AREA_CHAMPIONS = 4,
    TK1_SPELL_AREA_RUNES = 6,
    TK1_SPELL_AREA_SYMBOLS = 4,
    TK1_SPELL_AREA_CITATIONS = 8,
};

struct Tk1V1SpellAreaChampion {
    int32_t slot;
    int32_t health;  // 0 for an empty slot
    uint8_t symbols[TK1_SPELL_AREA_SYMBOLS];  // entered runes, 0 = none
    uint8_t extra;
};

struct Tk1V1SpellAreaOverlayInput {
    int32_t previous_caster;  // -1..3
    int32_t caster;           // -1..3, -1 none
    int32_t party_size;       // 0-4
    int32_t symbol_step;      // 0-3: symbols entered so far, selects the rune row
    Tk1V1SpellAreaChampion champions[TK1_SPELL_AREA_CHAMPIONS];
};

struct Tk1V1SpellAreaTab {
    int32_t slot;
    int32_t left_x;
    int32_t right_x;
    int32_t y;
    int32_t kind;  // 49 the selected caster, 48 the others
    int32_t visible;
    int32_t enabled;
};

struct Tk1V1SpellAreaRune {
    int32_t index;
    int32_t x;
    int32_t y;
    int32_t glyph;
    int32_t trailing_a;  // 4; nothing reads it
    int32_t trailing_b;  // 0; nothing reads it
};

struct Tk1V1SpellAreaSymbolCell {
    int32_t index;
    int32_t x;
    int32_t y;
    uint8_t text[4];  // the symbol twice, or 0 and a space; then two zero bytes
    int32_t shown;
};

// States: 0 planned, 1 caster unchanged, 2 caster dead, 4 caster not in the
// party.
struct Tk1V1SpellAreaOverlayPlan {
    int32_t ok;
    int32_t state;
    int32_t caster_shown;  // the new caster, the previous one when refused, -1 none
    int32_t clear_area;    // no caster
    int32_t caster_changed;
    int32_t label_cells;   // always 0 from this planner
    int32_t redraw_line1;
    int32_t redraw_line2;
    int32_t redraw_line3;
    int32_t symbol_step;
    int32_t entered_count;  // 0-4
    uint8_t entered[TK1_SPELL_AREA_SYMBOLS + 1];
    int32_t visible_tabs;
    int32_t rune_count;       // 6
    int32_t symbol_capacity;  // 4
    Tk1V1SpellAreaTab tabs[TK1_SPELL_AREA_CHAMPIONS];
    Tk1V1SpellAreaRune runes[TK1_SPELL_AREA_RUNES];
    Tk1V1SpellAreaSymbolCell cells[TK1_SPELL_AREA_SYMBOLS];
};

struct Tk1V1SpellAreaMaterial {
    int32_t background_valid;
    int32_t background_graphic;
    int32_t background_width;
    int32_t background_height;
    int32_t label_cells_valid;
    int32_t label_cells_graphic;
    int32_t label_cells_width;
    int32_t label_cells_height;
    int32_t font_valid;
    int32_t font_graphic;
};

// Reasons: 0 ready, 1 no plan, 2 nothing to redraw, 3 background missing or
// wrong, 4 label cells missing or wrong, 5 font missing or wrong. ok is 1
// when nothing is needed or everything needed is there; ready only then
// when something is to be drawn.
struct Tk1V1SpellAreaMaterialReceipt {
    int32_t ok;
    int32_t ready;
    int32_t reason;
    int32_t background_needed;
    int32_t background_accepted;
    int32_t background_graphic, background_width, background_height;  // as supplied
    int32_t label_cells_needed;
    int32_t label_cells_accepted;
    int32_t label_cells_graphic, label_cells_width, label_cells_height;  // as supplied
    int32_t text_needed;
    int32_t font_accepted;
    int32_t font_graphic;
    int32_t background_needed_again;
    int32_t label_cells_needed_again;
    int32_t text_needed_again;
    int32_t complete;  // 1
};

// The spell area's geometry restated in one constant record.
struct Tk1V1SpellAreaContract {
    int32_t version;
    int32_t champions;
    int32_t area_x1, area_x2, area_y1, area_y2, area_width, area_height;
    int32_t rune_line_x1, rune_line_x2, rune_line_y1, rune_line_y2;
    int32_t symbol_line_x1, symbol_line_x2, symbol_line_y1, symbol_line_y2;
    int32_t rune_count, first_rune_glyph, rune_spacing, first_rune_x, rune_y;
    int32_t symbol_count, symbol_spacing, first_symbol_x, symbol_y;
    int32_t caster0_tabs[TK1_SPELL_AREA_CHAMPIONS][2];  // left and right edges with caster 0 selected
    int32_t tab_y;
    int32_t selected_tab_kind, other_tab_kind;
    int32_t rune_trailing_a, rune_trailing_b;
    int32_t no_caster;
    int32_t background_graphic, label_cells_graphic, area_zone;
    int32_t further[6];  // nothing reads them
    const char *citations[TK1_SPELL_AREA_CITATIONS];
};

// 1 when the input is valid; the plan is then always filled. 0 (plan
// cleared) for a missing record, a party above 4, a caster outside -1..3 or
// a symbol step above 3.
int tk1_v1_champion_panel_spell_area_overlay_plan_pc34(const Tk1V1SpellAreaOverlayInput *input,
                                                       Tk1V1SpellAreaOverlayPlan *plan);
// 1 when an ok plan and the material are given (the receipt then says
// whether drawing may go on); 0 with reason 1 otherwise.
int tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(const Tk1V1SpellAreaOverlayPlan *plan,
                                                                   const Tk1V1SpellAreaMaterial *material,
                                                                   Tk1V1SpellAreaMaterialReceipt *receipt);
const Tk1V1SpellAreaContract *tk1_v1_champion_panel_spell_area_overlay_contract_pc34();
const char *tk1_v1_champion_panel_spell_area_overlay_source_evidence_pc34();

// The tab line and the symbol line of a planned caster change.
void fill_line1(const Tk1V1SpellAreaOverlayInput *input, Tk1V1SpellAreaOverlayPlan *plan);
void fill_line3(const Tk1V1SpellAreaOverlayInput *input, Tk1V1SpellAreaOverlayPlan *plan);

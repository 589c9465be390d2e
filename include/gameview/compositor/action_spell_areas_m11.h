// Title A's two HUD areas right of the dungeon view, drawn from the title's
// own pictures: the spell area (224, 42, 96 x 33: caster tabs, the six
// runes that can be entered next, the runes entered so far) and the action
// area (224, 77, 96 x 45: the acting champion's action menu, else the
// champions' action icon cells), for the PC, Atari ST, Amiga and FM Towns
// graphics (English and Japanese programs; the Japanese program draws the
// spell area 8 rows lower and its menu in rows 85-156).
//
// A missing or mis-sized picture never stretches: the area is cleared to
// colour 0 and the result tells the caller whether another route may try.
// Every write is clipped to the framebuffer. GLIMMERAK_V1_CHROME and
// GLIMMERAK_V2_VERTICAL_SLICE are read on every call. Main thread only.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_spell_area_overlay.h"

struct M11GameView;

enum : int32_t {
    M11_SPELL_AREA_X = 224,
    M11_SPELL_AREA_Y = 42,
    M11_SPELL_AREA_WIDTH = 96,
    M11_SPELL_AREA_HEIGHT = 33,
    M11_ACTION_AREA_X = 224,
    M11_ACTION_AREA_Y = 77,
    M11_ACTION_AREA_WIDTH = 96,
    M11_ACTION_AREA_HEIGHT = 45,
    M11_ACTION_NO_ACTION = 255,
};

// The spell area as the game view's spell state gives it.
struct M11SpellAreaTab {
    int32_t x0, x1, y0, y1;  // inclusive
    int32_t shown;           // the champion exists and lives
};

struct M11SpellAreaCell {
    int32_t x;
    int32_t baseline;
    uint8_t glyph;  // a space for an empty entered-rune cell
    uint8_t ink;
    uint8_t background;
    int32_t entered;  // entered-rune cells: a rune stands here
};

struct M11SpellAreaPlan {
    int32_t caster;  // party slot 0-3
    int32_t tab_count;
    M11SpellAreaTab tabs[TK1_SPELL_AREA_CHAMPIONS];
    int32_t symbol_count;
    M11SpellAreaCell symbols[TK1_SPELL_AREA_RUNES];
    int32_t entered_count;  // runes entered, 0-4
    M11SpellAreaCell entered[TK1_SPELL_AREA_SYMBOLS];
    Tk1V1SpellAreaOverlayPlan source;  // the planner's record, for its material receipt
};

// 1 with the plan of the view's caster (its rune set is the number of runes
// it entered, at most 3); 0 with the plan cleared when the caster slot is
// negative, not below 4 or not below the champion count.
int m11_build_tk1_spell_area_overlay_plan(const M11GameView *view, M11SpellAreaPlan *plan);

// The spell area. 1 when drawn, or cleared because no spell is being
// entered (the spell panel is closed); 0 when nothing or only a cleared box
// was drawn.
int m11_draw_v1_spell_area_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// What the spell area draws over its background, `offset` rows down: the
// champions' tabs, the caster's name (in the edition's own font only), the
// symbols to choose from and the runes entered (with `entered_only`, those
// entered up to the first empty one; else the whole line). 1 when drawn,
// 0 without a plan (no caster).
int m11_draw_v1_spell_area_cells(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                 int32_t offset, int32_t entered_only);

// One 14 x 12 label cell of graphic 11 (14 x 39): source row 26 when
// `second` is set, else 13, copied to (x, y). 1 when copied.
int m11_blit_spell_label_cell(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                              int32_t y, int32_t second);

// The action area: the acting champion's menu when it draws, else the
// cleared area with the champions' action icon cells.
void m11_draw_v1_action_area_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// The acting champion's menu with the actions the view offers it. 1 when
// handled (drawn, or left as a cleared box for want of its picture), 0
// when there is no menu to draw.
int m11_draw_tk_action_menu(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The same for three given action indices (255 none), or with null for
// three rows of empty texts.
int m11_draw_tk_action_menu_for(M11GameView *view, const uint8_t *indices, uint8_t *framebuffer, int32_t width,
                                int32_t height);

// The FM Towns menu of three action indices (255 none): the Japanese
// program's picture holds its labels; the English program draws the names
// of its own action table. 1 when drawn.
int m11_draw_tk1_fmtowns_dmenu_backdrop(M11GameView *view, const uint8_t *indices, uint8_t *framebuffer,
                                        int32_t width, int32_t height);

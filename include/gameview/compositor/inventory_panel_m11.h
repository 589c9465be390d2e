// Title A's inventory view over the dungeon-view area of the 320x200 frame:
// the backdrop, the 30 slot boxes with the icons of what they hold, the
// stored portrait, name, title and the health, stamina, mana and load lines,
// an open chest, and one lower sub-panel (food and water, the description of
// the object the eye looks at, the statistics, an open scroll) with the
// arrow or eye and the mouth frame. While a hall candidate is open it draws
// the resurrect/reincarnate panel or the rename panel instead; with the debug
// HUD on, a large labelled card.
//
// Every piece is drawn only from pictures of the expected size (and, where
// the title's routines check them, through a material receipt); a piece
// whose material is missing is left out and the rest is still drawn. Title
// A's panel as a whole needs its admission (the font and graphics 17 and 33
// through their receipt); without it nothing at all is drawn, not even the
// clear. Writes are clipped to the framebuffer; no game state changes.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1V1MaterialReceipt;

// The whole inventory view; 1 when something was drawn.
int m11_draw_inventory_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The rename panel's name and title fields, the typed text and the caret.
void m11_draw_tk1_hoc_rename_pc34_text(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// A food or water bar with its shadow (colour 0, `offset` down and right):
// width x (min(value, 2047) + 1024) / 3072 pixels filled, colour 8 below
// -512, 11 below 0, else `colour`; nothing for a value below -1023 or a
// fill shorter than a pixel. 1 when drawn.
int m11_draw_v1_food_water_bar(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                               int32_t bar_width, int32_t bar_height, int32_t offset, int32_t value,
                               int32_t colour);
// The object-description receipt of the loaded graphics 20 and 29 and the
// bound font; 1 when filled.
int m11_tk1_v1_f0342_receipt_from_loader(M11GameView *view, Tk1V1MaterialReceipt *out);
// The arrow (graphic 18) or, with `eye`, the eye (graphic 19) beside an open
// chest or a description; 1 when drawn.
int m11_draw_v1_inventory_panel_arrow_or_eye(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                             int32_t height, int32_t eye);
// The open-scroll sub-panel; 1 when drawn.
int m11_draw_v1_inventory_action_hand_scroll_panel(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                                   int32_t height);
// The mouth animation's current icon at (56, 46); 1 when drawn.
int m11_draw_v1_mouth_visual_frame(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The statistics sub-panel: skill levels above 1 and the six attributes.
int m11_draw_v1_inventory_champion_stats_panel(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                               int32_t height);

// The debug HUD's inventory card (the panel's clear and backdrop are
// drawn first by m11_draw_inventory_panel); 1 when it got past the
// portrait.
int m11_draw_inventory_debug_card(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// One slot of the champion on the debug card, box corner at (x, y).
int m11_draw_inv_slot(M11GameView *view, int32_t champion, uint8_t *framebuffer, int32_t width, int32_t height,
                      int32_t x, int32_t y, int32_t slot, const char *label);
// The champion whose inventory shows: the inventory ordinal's, else the
// leader; -1 for none (also while a hall candidate panel is open).
int32_t m11_inventory_panel_champion_index(const M11GameView *view);

// Game view: the spell panel: runes, casting and clearing.
// 
// Not built yet: the panel neither opens nor takes runes; every operation
// answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// Opens the spell panel; 1 when opened.
int M11_GameView_OpenSpellPanel(M11GameView *view);
// Enters rune 0-5 of the current row; 1 when entered.
int M11_GameView_EnterRune(M11GameView *view, int32_t rune);
// Casts the entered spell; 1 when cast.
int M11_GameView_CastSpell(M11GameView *view);
// Clears the entered runes.
int M11_GameView_ClearSpell(M11GameView *view);
// Closes the spell panel.
int M11_GameView_CloseSpellPanel(M11GameView *view);
// The number of runes entered for the caster.
int m11_spell_rune_count(const M11GameView *view);
// Run before every world tick of title A: ages the live action effects and
// releases the champions whose action ended. 1 when it ran (0 while not
// built).
int m11_decrement_action_disabled_ticks(M11GameView *view);

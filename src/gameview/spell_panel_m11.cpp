/*
 * Every function here returns 0 and leaves the view as it was: requests to open, fill, cast, clear
 * or close the spell panel change nothing, and the rune count reads as zero.
 */
#include "spell_panel_m11.h"

int M11_GameView_OpenSpellPanel(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_EnterRune(M11GameView *view, int32_t rune) {
    (void)view;
    (void)rune;
    return 0;
}

int M11_GameView_CastSpell(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ClearSpell(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_CloseSpellPanel(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_spell_rune_count(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_decrement_action_disabled_ticks(M11GameView *view) {
    (void)view;
    return 0;
}

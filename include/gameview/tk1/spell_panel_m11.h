// Game view: the spell panel (caster, rune line, casting) and the helpers
// every cast and several other actions share: the caster's symbol line, the
// spell-failure feedback, the empty-flask and magic-map checks, the skill
// experience award and the per-tick release of disabled actions.
//
// Title A pays mana rune by rune as each rune is entered and turns a cast
// into one world tick with the cast command. Titles D, E and the hint oracle
// take runes without mana and cast through the same checks, paying at the
// cast. Titles B and C keep caster, runes and mana in their own runtimes,
// which the game view does not hold yet: their opening, entering and casting
// are refused there, and title E's light spells answer that their runtime is
// not ready.
#pragma once
#include <cstdint>

struct M11GameView;

// Opens the spell panel (selecting the leader as caster when there is none);
// 1 when open.
int M11_GameView_OpenSpellPanel(M11GameView *view);
// Title A's spell area as the title shows it once a champion stands in the
// party: opened for the caster (the leader when none was chosen) while it
// is closed and that champion lives. 1 when it opened.
int m11_tk1_show_spell_panel_for_party(M11GameView *view);
// Enters symbol 0-5 of the current row; 1 when taken.
int M11_GameView_EnterRune(M11GameView *view, int32_t rune);
// Casts the entered runes; 1 when a cast or a definite failure was carried
// out, 0 when refused.
int M11_GameView_CastSpell(M11GameView *view);
// Clears the rune line (the panel stays as it is); 1 when cleared.
int M11_GameView_ClearSpell(M11GameView *view);
// Closes the spell panel; 1 (also without a view), 0 during a mirror
// candidate's preview.
int M11_GameView_CloseSpellPanel(M11GameView *view);
// The number of runes on the rune line.
int m11_spell_rune_count(const M11GameView *view);

// Makes a living party champion the caster, keeping the old caster's line
// and loading the new one's. 1 when selected; 0 for the current caster.
int m11_tk1_spell_select_caster(M11GameView *view, int32_t champion);
// The rune line written into the caster's symbol line (for title B also
// into its runtime's champion, the caster's or else the leader's), and
// back (title B's from its runtime when it can, else the symbol line).
void m11_tk1_spell_sync_legacy_to_caster(M11GameView *view);
void m11_tk1_spell_sync_caster_to_legacy(M11GameView *view);
// Title B: the rune line loaded from the runtime's champion (the caster,
// else the leader). 1 when loaded; 0 without a runtime party, for a
// champion outside it or a rune row above 3.
int m11_rqz_spell_sync_runtime_to_legacy(M11GameView *view);
// The failure message of codes 0, 1, 10 and 11 for the caster; 1 when it
// ran (0 for any other code).
int m11_apply_tk1_spell_failure_feedback_f0412(M11GameView *view, int32_t caster, int32_t code,
                                               int32_t skill, const char *champion_name);
// 20 (action hand) or 19 (ready hand) holding an empty flask, else -1.
int m11_find_empty_flask_in_hand_f0411(const M11GameView *view, int32_t champion);
// 1 when the action hand holds the magic map scroll.
int m11_action_hand_has_magic_map_f0802(const M11GameView *view, int32_t champion);
// Awards experience in skill 0-19 to a present champion 0-3 with the
// current map's difficulty, logging a level gained; the award's result.
int m11_award_magic_xp(M11GameView *view, int32_t champion, int32_t skill, int32_t amount);
// Run before every world tick of title A: ages the live action effects and
// releases the champions whose action ended. 1 when it ran.
int m11_decrement_action_disabled_ticks(M11GameView *view);

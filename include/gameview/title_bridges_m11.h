// Game view: the bridges of titles B to E: the questions the input
// dispatch asks about their runtimes.
// 
// Title B and D's questions answer 0 until their runtimes join the view;
// title C's game is prepared once committed to its runtime. Title E's
// engine is up once its start succeeded.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 while title C's new-game preselection screen takes the input.
int m11_tk2_preselection_input_active(const M11GameView *view);
// 1 while one of title C's intro movies plays or its FM Towns menu is not
// ready for input.
int m11_tk2_intro_blocks_input(const M11GameView *view);
// 1 when a title C game is prepared.
int m11_tk2_game_prepared(const M11GameView *view);
// 1 when title E's engine is up.
int m11_zorva_engine_ready(const M11GameView *view);
// 1 while title B's Atari ST title animation runs (until its hand-off).
int m11_rqz_atari_title_animation_active(const M11GameView *view);
// Title B's hint oracle: a click at a point; 0 when taken, with the
// oracle's screen state (4 finished), non-zero for an error or no oracle.
int m11_rqz_hint_oracle_click(M11GameView *view, int32_t x, int32_t y, int32_t *screen_state);
// Title B's hint oracle: a key, as the player of its screens expects it:
// Return presses the screen's main button (LOAD, the chosen hint, NEXT or,
// on a hint's last page, DONE; OK), up and down choose a hint of the list
// (marked from then on), left and right turn a hint's pages, and Escape or
// the way back go back a screen (EXIT on the first, which leaves). 1 when
// the screen changed, 2 when the oracle was left, 0 for a key it gives no
// meaning.
int m11_rqz_hint_oracle_key(M11GameView *view, uint32_t token);
// The oracle's screen into a 320x200 picture and its 16 colours (4-bit
// components); 0 when drawn. Frees the oracle (shutdown).
int m11_rqz_hint_oracle_render(M11GameView *view, uint8_t *framebuffer, int32_t size, uint8_t palette16[48]);
void m11_rqz_hint_oracle_release(M11GameView *view);
// 1 when title C's runtime reports that the party positions changed.
int m11_tk2_party_positions_changed(M11GameView *view);
// Brings the view up to date from title C's runtime; 1 when synced.
int m11_sync_tk2_state_from_runtime(M11GameView *view);
// Fills the view's world party record (title A's shape) from a title C
// session snapshot so that a reader of that record sees title C's party:
// at most four champions, name and title blank-padded with characters
// outside 32-126 as spaces, health as current, maximum (the current when
// no maximum) and twice the maximum, stamina and mana as the value, the
// value and twice it, cell and facing, no item in any slot (the snapshot's
// slots and each champion's 32-bit word kept in the view's title C mirror).
// The leader stays when still below the count, else becomes the
// snapshot's when below the count, -1 for an empty party. 1 when filled.
struct Tk2SessionRecord;
int m11_tk2_mirror_session_party(M11GameView *view, const Tk2SessionRecord *snapshot);

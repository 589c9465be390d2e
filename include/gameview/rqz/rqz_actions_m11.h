// Game view: title B's champion actions that strike nothing in melee,
// carried out by its runtime (throwing, shooting, the projectile spells and
// climbing down); the view logs each and mirrors the runtime's party
// afterwards. Every other action answers 0 here: title B's shields, light,
// healing and fright actions are not carried out yet.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1SpellEntry;

// The action set (1-43) of the object in the action hand of living
// champion 0-3 of a running title B game, read from the runtime's party and
// dungeon (2 for an empty hand); 0 when there is none to act with.
int m11_rqz_action_hand_action_set(const M11GameView *view, int32_t champion);
// The action of champion 0-3 of a running title B game: its result (0 when
// not performed, or not a title B game). `climb_failed` (when given) is 1
// after a climb down that did not happen.
int m11_perform_rqz_non_melee_action(M11GameView *view, int32_t champion, int32_t action, const char *name,
                                     int32_t *climb_failed);
// Throws the action hand's object: 1 with "T<tick>: <name> THROWS" logged;
// an empty hand logs "HAS NOTHING TO THROW" and answers 0.
int m11_perform_rqz_throw_action(M11GameView *view, int32_t champion, const char *name);
// Launches a spell's projectile from the champion: the runtime's projectile
// slot, or -1 when it refused. With --debug one "projectile-launch" line
// goes to standard error.
int m11_spawn_rqz_champion_projectile(M11GameView *view, int32_t champion, int32_t action, int32_t subtype,
                                      int32_t category, int32_t energy, int32_t attack, int32_t attack_type,
                                      int32_t step_energy, int32_t poison);
// A blow of champion 0-3 of a running title B game at the square in
// front, by its runtime: the creature struck plus one when the blow
// landed, else 0 (missed, nothing struck, or refused). A landed blow shows
// its damage (the creature-hit number and the action's live effect) and
// logs "T<tick>: <name> HITS FOR <damage>", a creature killed "<name>
// SLAYS A CREATURE".
int m11_perform_rqz_melee_action(M11GameView *view, int32_t champion, int32_t action);
// The action key of a running title B game, whose editions have none of
// their own: the leader strikes the creature group in front with the first
// blow its action hand offers, as a click on that row of the action menu
// would. 1 when the blow was struck (landed or not), 0 with no group in
// front or a leader who cannot act yet.
int m11_rqz_action_key(M11GameView *view);
// Title B's spell table as the edition holds it: the FM Towns game
// program's 29 records once its media are open; the other editions', which
// this program does not read from their programs, are the world core's 25
// spells that title B's engine took over. The count written (0 when there
// is no running title B game).
int m11_rqz_spell_table(const M11GameView *view, Tk1SpellEntry *entries, int32_t capacity);
// Casts the rune line (count 2-4, codes 96-119) of champion 0-3 of a
// running title B game, whose mana was paid rune by rune: -1 when the line
// names no spell of the edition's table (the caller answers it as
// meaningless); 0 when the spell cannot be cast now (its reason in the
// status line, the line kept); 1 when the cast was decided, cast or failed
// (the line to be cleared). A projectile spell flies from the champion's
// side of the party's square, a potion spell fills an empty flask in a hand;
// a failed practice test prints the title's own message.
int m11_rqz_cast_spell(M11GameView *view, int32_t champion, const int32_t *runes, int32_t count);
// After a runtime tick: the view's per-champion action wait and its
// creature-hit number count down by one tick, as title A's ticks do.
void m11_rqz_count_down_action_clocks(M11GameView *view);
// A primary press at (x, y) of the picture in the upper band of a running
// title B game's view (view rows 14-69) while the leader holds an object:
// the leader throws it, to the right half of the view's way for a point
// right of its middle. 1 with the hand emptied and "THROW" / "THROWN
// RIGHT" or "THROWN LEFT" as the status; 0 elsewhere or when the runtime
// refused.
int m11_rqz_throw_click(M11GameView *view, int32_t x, int32_t y);
// Title A's keys for the hand in a running title B game, for its living
// leader: G takes the last object of the party's own square (its front
// cells, left first) into the empty hand; P puts the hand's object down
// there, or with an empty hand the leader's last carried thing (backpack,
// then pouches, as title A's key); U eats or drinks what the action hand,
// else the ready hand, else the hand holds. Each sets the status (a
// refusal in its words) and answers 1; 0 without a game or a leader able
// to act.
int m11_rqz_pick_up_key(M11GameView *view);
int m11_rqz_drop_key(M11GameView *view);
int m11_rqz_use_key(M11GameView *view);

// Game view: title B's start in the game view and the bridges that keep the
// view and title B's runtime in step (its mirror receipt, its state).
//
#pragma once
#include <cstdint>

struct M11GameView;

// Takes the running game's mirror receipt and applies it to the view: the
// party's place always; the champions and leader when the party has any,
// closing the inventory of a champion that is gone; the leader hand, or
// none. 1 when a party with champions was applied, 0 without one (the
// champions the view held stay) or without a running game.
int m11_rqz_apply_boot_profile_mirror_receipt(M11GameView *view);
// Brings the view up to date from title B's boot profile (its mirror
// receipt, then the sounds its runtime completed); 1 when synced.
int m11_sync_rqz_state_from_boot_profile(M11GameView *view);
// Plays, in order, every sound the running game completed since the last
// call, with the edition's own player (Atari ST sound chip, Amiga or FM
// Towns samples) at the volume the game chose, and notes each in the audio
// record. Plays the runtime no longer holds are skipped with the status
// "AUDIO" / "SOURCE EVENT HISTORY EXPIRED". The number played.
int m11_rqz_replay_runtime_sounds(M11GameView *view);
// Fills the game view's title B query table (party, squares, thing lists)
// from the running profile's runtime; 1 when a game runs.
int m11_rqz_install_runtime_queries(M11GameView *view);
// Makes the runtime's leader the given champion (alive, in the party) and
// mirrors the party again: 1 done, 0 refused.
int m11_rqz_runtime_set_leader(M11GameView *view, int32_t champion);
// A click on one of the four native champion icons (0-3 from the party's
// facing): title B's formation rule over the runtime's champions, with the
// pointer state (the held icon + 1, 0 none) kept by the caller. Edition
// kind 1 Amiga, 2 FM Towns, any other Atari ST. 0 when the click is not for
// the running edition (or no party runs); otherwise 1 with *handled 1 when
// the formation changed (cells, facings, the icon-changed flags and the
// pointer state written back and the view mirrored), 0 when it did not.
int m11_rqz_native_champion_icon_pointer(M11GameView *view, int32_t icon, int32_t *pointer_state,
                                         int32_t edition_kind, int *handled);
// The object in the runtime's leader hand eaten or drunk by the champion
// (water, a waterskin, a potion, food, as the runtime's rules allow): 1
// with the view mirrored and the status set; 0 ("CANNOT EAT THIS") when
// the runtime refused, nothing changed.
int m11_rqz_mouth_consume(M11GameView *view, int32_t champion);
// A click on inventory box 8-37 of the champion (the slot the V1
// inventory shows there): the runtime's leader hand and that slot trade
// their objects, when the held object may go into it. 1 with the view
// mirrored, 0 with nothing changed.
int m11_rqz_inventory_slot_click(M11GameView *view, int32_t champion, int32_t box);
// A click on slot 0-7 of the open chest, carried by the champion whose
// inventory shows: the leader's hand and that slot trade their objects
// (when the held one may go into a chest), written into the runtime's
// chest. 1 with the view's copy of the chest's slots and the view
// mirrored; 0 with nothing changed.
int m11_rqz_chest_slot_click(M11GameView *view, int32_t champion, int32_t chest_slot);
// The running game's party death as the view presents it, once: the log's
// "ALL CHAMPIONS HAVE FALLEN", the status and the game-over readout; from
// then on the party is wiped for the view's routes (only the way out is
// left). A party alive again (a load) clears it. 1 while the party is dead.
int m11_rqz_note_party_death(M11GameView *view);
// The blows creatures on the party's map struck this tick (the runtime's
// dispatched creature attacks) start the attack cue of the striker's type,
// so the view draws it in its attack pose. 1 when a blow was noted.
int m11_rqz_note_creature_attacks(M11GameView *view);
// A blow the runtime shows on a champion's box stays there, its number
// and the shorter bar, this many runtime ticks (a little over a second of
// its 55 ms ticks) from the tick it landed: the runtime itself hides it
// after five, a quarter of a second, too short to read.
inline constexpr int32_t M11_RQZ_BLOW_HOLD_TICKS = 19;
// After a runtime tick: a blow that landed on a living champion this tick
// (the runtime shows a damage and the health fell, or it shows another
// damage) is held on its box for M11_RQZ_BLOW_HOLD_TICKS; the blows held
// before count down one tick. A dead champion holds none.
void m11_rqz_note_champion_blows(M11GameView *view);
// After a runtime tick: each blow a projectile or an explosion struck on a
// creature since the last call shows as a party's melee blow does, its
// damage over the view and, for a champion's throw, shot or spell, the
// champion's blow or kill on the message line (a creature that died of
// a blow nobody's said so).
void m11_rqz_note_creature_hits(M11GameView *view);
// The damage the champion's box shows now: the runtime's own while it
// shows one, else the blow still held; 0 for none.
int32_t m11_rqz_shown_champion_damage(const M11GameView *view, int32_t champion);

// Title C's running game in the game view: the new game built from the
// edition's dungeon and committed into title C's runtime, the runtime ticked
// and steered by the view's tokens, and the view's own party fields brought
// up to date from it. Main thread only: the runtime is one static record.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk2BootProfile;

// Builds the new game from a fresh copy of the dungeon. The editions that
// recruit nobody at a mirror (DOS editions 0-2 and Amiga 6) commit it at
// once with the first champion; the others keep the prepared world and show
// the start area, where a champion is chosen before the commit. 1 when the
// game was committed or the start area stands; 0 with the start-up kept, the
// status under "GAME_LOAD" and nothing of a half-built game left behind.
int m11_tk2_start_new_game(M11GameView *view);

// Chooses the champion behind mirror `mirror` of the prepared world and
// commits the game. 1 when committed; 0 changes nothing in the view.
int m11_tk2_commit_prepared_champion(M11GameView *view, int mirror);

// Resumes the title C save file at `path` (a file or a virtual path) and
// commits it. 1 when the saved game runs; 0 with the start-up as it was,
// one line on standard error and nothing of the save kept.
int m11_tk2_resume_from_save_path(M11GameView *view, const char *path);

// The start area's keys: turns and steps in the hall, and the action key
// on the mirror the party faces, which recruits its champion and commits
// the game. 1 when taken.
int m11_tk2_preselection_handle_input(M11GameView *view, uint32_t token);

// The start area's line while it waits for a champion.
inline constexpr char k_tk2_start_area_prompt[] = "CHOOSE A CHAMPION";

// Frees the prepared world and the candidate the profile holds (the boot
// profile's own clean-up cannot free their parts); null profile: nothing.
void m11_tk2_release_new_game(Tk2BootProfile *profile);

// 1 while a committed game runs in title C's runtime for this view.
int m11_tk2_runtime_game_running(const M11GameView *view);

// One game tick of the running game; 1 when ticked. The clock stops with
// the party's death.
int m11_tk2_runtime_idle_tick(M11GameView *view);

// The fight as the status line tells it: the runtime's combat notes since
// the view last read them, one line for the last death among them, else
// for the last blow ("ALMER HITS BOG HOUND FOR 12", "ALMER MISSES ...",
// "... IS SLAIN", "ALMER DIES"); and, when a blow woke the sleeping party,
// that it woke. No line is replaced by the fight in its first
// M11_TK2_REPLY_HOLD_TICKS (about a second), the fight's own lines as the
// answers to the player's keys, so each can be read in the middle of a
// fight: the newest line waits for its turn (a death before a blow), and
// one that waited a whole status line's time is dropped as old news. The
// answer form is for the blow a key of the player's struck: it takes the
// line at once.
inline constexpr uint32_t M11_TK2_REPLY_HOLD_TICKS = 18;
void m11_tk2_tell_the_fight(M11GameView *view);
void m11_tk2_answer_with_the_fight(M11GameView *view);

// How long the running game's status line stands, in game ticks (about
// three seconds at 55 ms a tick), and its ageing: each tick notes a newly
// set status and when it goes. 1 while the line is shown: a status set
// since the last tick, any status while the party sleeps, else one younger
// than its time. Only setting a status brings a line back.
inline constexpr uint32_t M11_TK2_STATUS_LINE_TICKS = 60;
void m11_tk2_age_status_line(M11GameView *view);
int m11_tk2_status_line_shown(const M11GameView *view);

// The running game's party death as the view presents it, once: the status
// and the game-over readout, the inventory closed; from then on only the
// way out is left (the view's routes refuse the rest). 1 while the party
// is dead.
int m11_tk2_note_party_death(M11GameView *view);

// The view's tokens on the running game: the inventory panel's keys first
// (tk2_inventory_keys_m11.h), then movement, the front-square action and
// the next acting champion. 1 when the token was one of them and the
// runtime took it, 0 otherwise.
int m11_tk2_runtime_handle_input(M11GameView *view, uint32_t token);

// What the boot probe reads of the running game.
struct M11Tk2RuntimeFacts {
    int32_t running;
    int32_t map, party_x, party_y, facing;
    int32_t champions;
    int32_t tick;
};
int m11_tk2_runtime_facts(const M11GameView *view, M11Tk2RuntimeFacts *out);

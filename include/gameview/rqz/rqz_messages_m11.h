// Title B's message area in the running game: what the game says to the
// player (a blow that lands, a kill, the answer to an action) goes to four
// lines under the view, the newest at the bottom, and shows until 70
// runtime ticks after the last one. A text is translated in the "rqz"
// domain and wrapped at its spaces to the area's width in the font's
// 6-pixel cells, so no line runs past the area. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/view/tk1_screen_zones.h"

struct M11GameView;

// The area: under the Atari ST view between the HUD's corner pieces (x 48,
// 224 wide) once that edition's own view runs, else the title's message
// area across the foot (0, 173, 320 x 27).
Tk1V1Rect m11_rqz_message_area_rect(const M11GameView *view);
// The 6-pixel cells a line of the area holds.
int32_t m11_rqz_message_columns(const M11GameView *view);

// Adds a message: its lines scroll the older ones up; a block that has
// expired is cleared first. Nothing for an empty text or a view that runs
// no title B game.
void m11_rqz_print_message(M11GameView *view, const char *text);

// The words a player reads in an answer of title B's game: the leading
// "RQZ" word the program's status texts begin with left out, and the
// program's own words for what happened put as a player says them (empty
// where the picture shows it already). Returns out.
const char *m11_rqz_player_text(const char *text, char *out, size_t size);

// Splits `text` at its spaces into lines of at most `columns` glyphs (a
// word longer than a line is cut); at most `max_lines` lines of `line_size`
// bytes. Returns the lines written.
int32_t m11_rqz_wrap_message(const char *text, int32_t columns, char (*lines)[128], int32_t max_lines);

// What a save of the running title B game holds that the player can change
// (the party record, its place and facing, the dungeon's bytes), as one
// digest: the leave question warns of unsaved changes when it differs
// from the digest taken at the last save or load, or at the game's first
// tick. 0 without a running game.
uint32_t m11_rqz_progress_digest(const M11GameView *view);
// Takes the digest as the saved state's (after a save or load, and at the
// game's first tick).
void m11_rqz_mark_progress_saved(M11GameView *view);
// 1 when the game changed since that mark.
int m11_rqz_changed_since_save(const M11GameView *view);

// Game view: the three text channels every operation reports through (the
// status line, the inspect readout and the six-line message log), and the
// formatters that build the names those texts quote.
//
// Texts are translated in the running title's text domain. With the
// classic chrome in effect the status line and the readout are also copied
// into the message log, because the classic screen has no status line of
// its own; internal notices (load notices, "MOVEMENT BLOCKED", readout hints
// and the like) and repeats are kept out of it.
//
// A null view makes every operation a no-op; the formatters still end their
// buffer with a terminator (when it has room). Texts that do not fit are
// cut to the field.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/game_view_m11.h"

struct M11ViewportCell;
struct Tk1DungeonThings;

// Colours of the lines the classic chrome copies into the log.
enum : int32_t {
    M11_LOG_COLOUR_STATUS = 11,
    M11_LOG_COLOUR_READOUT = 4,
};

// "tk1" for kinds 0-2 (and anything unknown), "zorva" 3, "veskar" 4, "rqz" 5
// and 6, "tk2" 7.
const char *m11_text_domain_for_kind(int32_t kind);
// The translation of a printf format in a text domain, or the format itself
// when the translation would convert other arguments or convert them
// otherwise (a catalogue must never make formatting read what it was not
// given). The empty text for a null format.
const char *m11_translated_format_in_domain(const char *domain, const char *format);

// 1 when the classic (V1) screen chrome is in effect: with
// GLIMMERAK_V2_VERTICAL_SLICE set to anything but "" or "0" only for title
// B; otherwise for title B, in presentation mode 0, and for title A in any
// mode but 3; never while GLIMMERAK_V1_CHROME is exactly "0".
int m11_v1_chrome_mode_enabled(const M11GameView *view);

// Sets the status line (a null title reads "NONE", a null message "") and,
// with the classic chrome, logs "<title> - <message>" in colour 11.
void m11_set_status(M11GameView *view, const char *title, const char *message);
// How long the game view's status line shows an answer, in milliseconds.
inline constexpr uint32_t M11_STATUS_ANSWER_MS = 3000;

// Shows the current status line to the player as the answer to an input:
// title C's game draws its status line anyway, and the other titles (and
// title C's start-up screens) show it in the game view's status line for
// M11_STATUS_ANSWER_MS. Title A answers its keys in its own words, the
// messages its rules write in its message area, so its status stays in
// the log (and --debug). A status without a message (a cleared one), one
// that is no player-facing text, or that of a step, turn or wait that went
// as asked, shows nothing.
void m11_show_status_answer(M11GameView *view);
// The answer to a key of the program's own, which the game has no words
// for (quick save and quick load), on title A's status line; the other
// titles answer it through m11_show_status_answer as any other key.
void m11_show_host_status_answer(M11GameView *view);
// The same with a text of the host's own (an answer the game view did not
// put into words).
void m11_show_status_answer_text(M11GameView *view, const char *text);
// Counts the status line's time down; 1 when the answer just went away
// or title C's start area put its prompt back (the picture must be drawn
// again).
int M11_GameView_AdvanceStatusAnswerMs(M11GameView *view, uint32_t ms);

// Sets the inspect readout (a null heading reads "NO FOCUS", a null detail
// "PRESS ENTER ON A REAL FRONT-CELL TARGET") and, with the classic chrome,
// logs "<heading>: <detail>" in colour 4.
void m11_set_inspect_readout(M11GameView *view, const char *heading, const char *detail);
// The detail formatted printf-style from the translated format. A
// translation whose conversions differ from the format's is not used.
void m11_set_inspect_readoutf(M11GameView *view, const char *heading, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Logs an event line (at most 79 characters) with its colour. A leading tick
// prefix ("T12: ") is not stored. Returns the length stored.
int m11_log_event(M11GameView *view, int32_t colour, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Logs a composed status or readout line unless it is empty, holds an
// internal marker, repeats a newest line (by its part after " - " or ": "),
// or equals the last pushed line (which may be absent). A pushed line
// becomes the last pushed line.
void m11_chrome_reroute_push_pass42(M11GameView *view, int32_t colour, const char *text,
                                    char *last_pushed, size_t last_pushed_size);
// Stores a text in a ring with no filtering.
void M11_MessageLog_Push(M11MessageLog *ring, const char *text, int32_t colour);
int M11_GameView_GetMessageLogCount(const M11GameView *view);
// Entry i back from the newest (0 the newest): its text, with the colour
// byte right behind the 80 text bytes; null outside 0 .. count - 1.
const char *M11_GameView_GetMessageLogEntry(const M11GameView *view, int32_t i);

// The display name of an object. Title A (kinds 0-2): the name of its icon
// in the object-name table the view read from the title's own data,
// translated; the empty text without that table or for another icon.
// Other kinds and no view: the built-in English names by thing type
// ("SCROLL", "DAGGER", "APPLE" ...), "WEAPON 12" and the like for a type
// outside the tables, "NOTHING" without object records or for 0xFFFE and
// 0xFFFF. Returns the buffer; with no buffer, the name itself where there is
// one (the empty text for the numbered forms).
const char *m11_get_source_item_name(const M11GameView *view, const Tk1DungeonThings *things,
                                     uint16_t thing, char *buffer, size_t size);
// At most 8 characters of the name, unprintable ones as spaces, trailing
// spaces dropped; "EMPTY" when nothing is left.
void m11_format_champion_name(const char *name, char *buffer, size_t size);
// The leader's formatted name while a game runs and the leader is present,
// else "LEADER".
void m11_get_active_champion_label(const M11GameView *view, char *buffer, size_t size);
// "<element>, SHUT, 2 FOES, 1 ITEM"-style summary of a sampled square; "VOID"
// for no cell or a failed sample.
void m11_format_square_summary(const M11ViewportCell *cell, char *buffer, size_t size);
// Appends "<count> <singular|plural>" to a ", "-separated list when the count
// is at least 1; the list never passes size - 1 characters and a separator
// is added only while it fits.
void m11_append_count_phrase(char *text, size_t size, int32_t count, const char *singular,
                             const char *plural);
// Prints the visible text strings lying on a title A square into the
// message area (colour 15), at the world's tick.
void m11_print_tk1_party_entry_textstrings(M11GameView *view, int32_t map, int32_t x, int32_t y);

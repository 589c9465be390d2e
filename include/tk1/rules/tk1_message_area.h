// Title A's four-row message area at the bottom of the screen. New text goes
// into the cursor row (the bottom row after init); a new line on the bottom
// row scrolls the rows up, and a row disappears 70 game ticks after it was
// last written. Words wrap at column 53 onto a new row indented by two
// glyphs. The record also holds the champion damage numbers and the text of
// the scroll shown in the inventory. The game view owns one record, sets its
// game time before printing and clears expired rows on each animation tick;
// the HUD draws the rows.
//
// Widths are counted in characters: a UTF-8 lead byte with all its
// continuation bytes (10xxxxxx) is one character, any other byte is one.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_TEXT_ROW_COUNT = 4,
    TK1_TEXT_ROW_BYTES = 128,       // at most 127 bytes of text and the zero
    TK1_TEXT_SCROLL_BYTES = 512,    // at most 511 bytes of text and the zero
    TK1_TEXT_DAMAGE_ENTRY_COUNT = 4,
    TK1_TEXT_ROW_TICKS = 70,        // a row lives this long after its last write
    TK1_TEXT_DAMAGE_TICKS = 30,
    TK1_TEXT_WRAP_COLUMN = 53,
    TK1_TEXT_WRAP_INDENT = 12,      // pixels: two glyphs
};

struct Tk1V1TextRow {
    char text[TK1_TEXT_ROW_BYTES];  // UTF-8, zero-terminated
    int32_t colour;                 // of the last text written into the row
    int64_t expiry;                 // game time at which the row is cleared; -1 for none
};

struct Tk1V1TextDamageEntry {
    int32_t active;
    int32_t value;
    int32_t champion;
    int32_t remaining_ticks;
    int32_t extra;
};

struct Tk1V1TextArea {
    Tk1V1TextRow rows[TK1_TEXT_ROW_COUNT];  // 0 at the top, 3 at the bottom
    int32_t cursor_row;
    int32_t cursor_x;   // pixels from the left edge
    int32_t line_flag;  // cleared at every new line
    int64_t game_time;
    char scroll_text[TK1_TEXT_SCROLL_BYTES];
    int32_t scroll_value_a;
    int32_t scroll_active;
    int32_t scroll_value_b;
    Tk1V1TextDamageEntry damage[TK1_TEXT_DAMAGE_ENTRY_COUNT];
    int32_t glyph_width;   // 6
    int32_t glyph_height;  // 6
    int32_t line_height;   // 7
    int32_t area_width;    // 320
};

// Every operation below does nothing (and answers 0 or null where it answers
// anything) without an area.

// Clears the record: no rows, expiries -1, cursor on row 3 at x 0.
void tk1_v1_text_init(Tk1V1TextArea *area);
void tk1_v1_text_set_game_time(Tk1V1TextArea *area, int64_t time);
// Clears every row whose expiry has come (expiry -1 never does).
void tk1_v1_text_clear_expired_rows(Tk1V1TextArea *area);

// Prints a zero-terminated text in a colour: a '\n' starts a new line, a
// space is written unless the cursor is past x 317, and a word that would
// pass column 53 first starts a new row at x 12. At most 127 bytes of a word
// are kept. A row never holds more than 127 bytes: what does not fit is
// dropped, never part of a character.
void tk1_v1_text_print_message(Tk1V1TextArea *area, int32_t colour, const char *text);

// Sets the time, starts a new line first when asked and prints the text.
// 0 for an empty or missing text.
int tk1_v1_text_print_localized_message(Tk1V1TextArea *area, int64_t time, int32_t colour,
                                        int32_t new_line, const char *text);

// The spell-failure message in up to four parts, all in one colour. Parts 1
// and 2 must be given and part 1 not empty; parts 2-4 are printed when not
// empty (a missing part 3 or 4 is empty). 1 when printed.
int tk1_v1_text_print_spell_failure_f0410(Tk1V1TextArea *area, int64_t time, int32_t colour,
                                          int32_t new_line, const char *part1,
                                          const char *part2, const char *part3,
                                          const char *part4);

// A template in which "@p" stands for the champion: the name is put in with a
// space after it and, unless it starts the text or a line, one before it.
// Printed after a new line, in colour 4. 0 and nothing printed for an at sign
// followed by anything else, a missing template, a missing or empty name, or
// a result longer than 127 bytes.
int tk1_v1_text_print_message_after_replacements_f0381(Tk1V1TextArea *area, int64_t time,
                                                       const char *template_text,
                                                       const char *champion_name);

// Expands the catalogue template's tokens "{champion}" and "{skill}" into the
// buffer. Any other opening brace fails, and so does an empty name; a token
// whose name is missing is left as it stands. 1 with the expansion, else 0
// with an empty buffer (when there is a buffer). The result must fit the
// buffer with its terminating zero.
int tk1_v1_text_expand_l10n_template(const char *template_text, const char *champion_name,
                                     const char *skill_name, char *buffer, int32_t size);

// Row 0-3 for drawing, or null.
const Tk1V1TextRow *tk1_v1_text_get_row(const Tk1V1TextArea *area, int32_t row);

// Offered for hosts that drive the area one character at a time.
void tk1_v1_text_print_character(Tk1V1TextArea *area, int32_t colour, char character);
void tk1_v1_text_print_linefeed(Tk1V1TextArea *area);
// Cursor to a character column (x = column x 6, at most width - 6) and a row
// (clamped to 0-3).
void tk1_v1_text_move_cursor(Tk1V1TextArea *area, int32_t column, int32_t row);
void tk1_v1_text_clear_all_rows(Tk1V1TextArea *area);
// Advances the game time, clears expired rows and counts the damage numbers
// down. Time never runs backwards: a negative count does nothing and gives 0.
int tk1_v1_text_tick(Tk1V1TextArea *area, int64_t ticks);
int tk1_v1_text_tick_damage(Tk1V1TextArea *area, int64_t ticks);

// A damage number for champion 0-3: the champion's shown entry is reused,
// else the first free one; nothing when all four show other champions.
// 1 when shown.
int tk1_v1_text_show_damage(Tk1V1TextArea *area, int32_t champion, int32_t value, int32_t extra);
int32_t tk1_v1_text_get_damage_count(const Tk1V1TextArea *area);
// Entry 0-3 while it is shown, else null.
const Tk1V1TextDamageEntry *tk1_v1_text_get_damage(const Tk1V1TextArea *area, int32_t index);

int tk1_v1_text_get_cursor(const Tk1V1TextArea *area, int32_t *x, int32_t *row);
// Rows holding text.
int32_t tk1_v1_text_get_active_row_count(const Tk1V1TextArea *area);

// The scroll shown in the inventory: at most 511 bytes of its text are kept.
int tk1_v1_text_show_scroll(Tk1V1TextArea *area, const char *text, int32_t value_a,
                            int32_t value_b);
void tk1_v1_text_clear_scroll(Tk1V1TextArea *area);
int32_t tk1_v1_text_scroll_active(const Tk1V1TextArea *area);

// Fixed text naming the routines the message area follows.
const char *tk1_v1_text_source_evidence_pc34();

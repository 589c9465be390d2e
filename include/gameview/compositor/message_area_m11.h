// The message area at the bottom of the frame: title A's four text rows,
// the program's own event log for the other titles, title B's area filled
// from its runtime's message block, and title C's status line.
//
// Every write is clipped to the framebuffer; a missing view or framebuffer
// draws nothing. GLIMMERAK_V1_CHROME and GLIMMERAK_V2_VERTICAL_SLICE are
// read on every call. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/view/tk1_screen_zones.h"

struct M11Font;
struct M11GameView;

enum : int32_t {
    M11_MESSAGE_AREA_ROWS = 4,
    M11_MESSAGE_AREA_ROW_HEIGHT = 7,
    M11_RQZ_MESSAGE_LINE_SIZE = 128,
    // A title B message block is shown from the block for this many ticks
    // after it started.
    M11_RQZ_MESSAGE_BLOCK_TICKS = 70,
};

// The zone of the kind of frame the view draws: (0, 173) 320 x 27, or
// (0, 167) 224 x 33 for title A's FM Towns Japanese program.
Tk1V1Rect m11_v1_message_area_zone(const M11GameView *view);

// Clears the zone and draws title A's rows (with the title's HUD font
// bound) or, for titles C to E, the newest player-facing log lines; title B
// goes to m11_clear_rqz_v1_message_area_source_owned. Nothing while the
// debug HUD is on.
void m11_draw_v1_message_area(M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height);

// Title C's status line: one row in the band between its viewport and its
// champion boxes. The frame is drawn afresh each time, so the line is drawn
// over it without a clear of its own.
Tk1V1Rect m11_tk2_status_line_zone(void);

// The words of title C's status line for a status: "TITLE - MESSAGE", or
// the message alone; the Macintosh statuses (title "TK2 MAC") in the
// player's words, never the program's label. Empty without a message.
void m11_tk2_status_line_text(const char *title, const char *message, char *out, std::size_t size);

// Draws title C's status line (m11_tk2_status_line_text), cut to the
// zone's width, over the picture in the status colour. A status without a
// message (a cleared one) draws nothing. It shows in every presentation
// mode and whether or not the line also went to the log.
void m11_draw_tk2_status_line(const M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height);

// The game view's status line (m11_show_status_answer): while an answer
// shows, one row across the picture (at the foot, where title B's message
// area is; at the top for titles D and E, whose controls and HUD are at the
// foot), the text centred in the palette's brightest colour on its darkest,
// cut to the width. While title E's own pause or title B's freeze holds and
// no answer shows, the line says so.
void m11_draw_status_answer(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// The rows of the picture the status line of m11_draw_status_answer takes
// for the view's title, from the top (the first row below it is the end).
void m11_status_answer_rows(const M11GameView *view, int32_t height, int32_t *top, int32_t *end);

// The palette's brightest and darkest entries (the installed indexed
// palette; 15 and 0 when none can be read).
void m11_palette_extremes(uint8_t *brightest, uint8_t *darkest);

// A refused save's line under a start-up screen's panel (titles D and E):
// centred at row 190 in the palette's brightest colour on a strip of its
// darkest. Nothing for an empty text or a picture under 320x200.
void m11_draw_foot_refusal(const char *text, uint8_t *framebuffer, int32_t width, int32_t height);

// What titles D and E show of their dungeons where the picture says
// nothing of it: the status the last input left and the party's square
// and facing, left of title D's control grid.
struct M11PartyFacts {
    const char *title, *message;  // the status line; either may be empty
    const char *extra[2];         // lines under the message; null or empty for none
    int32_t x, y, facing;         // facing 0 north to 3 west, else unknown
    uint8_t title_ink, ink;
    int32_t paper;  // a colour for a strip behind each line, or -1 for none
};

// Draws the facts from row 126 at x 6: the title, the message in at most
// three lines of 29 letters broken at a space, the extra lines while they
// fit above row 170, then
// "SQUARE X <x> Y <y>" at row 178 and "FACING <name>" at row 188. Nothing
// below 320 x 200; 1 when drawn.
int m11_draw_party_facts(const M11PartyFacts *facts, uint8_t *framebuffer, int32_t width, int32_t height);

// What title B's message area shows, as its runtime holds it.
struct M11RqzV1MessageSource {
    int32_t boot_profile;  // a title B boot profile is bound
    int32_t block_shown;
    int64_t block_start_tick;
    char block_lines[M11_MESSAGE_AREA_ROWS][M11_RQZ_MESSAGE_LINE_SIZE];
    int64_t runtime_tick;
    int32_t message_active;  // the current message is younger than 70 ticks
    char current_text[M11_RQZ_MESSAGE_LINE_SIZE];
};

// The view's title B message block (rqz_messages_m11.h), the runtime's
// clock and its staged room text; 0 with the record cleared when the view
// runs no title B game.
int m11_rqz_v1_message_source(const M11GameView *view, M11RqzV1MessageSource *out);

// The source's lines in the box: the block's non-empty lines while it is
// younger than 70 ticks, else the current message on the first line when
// one is active. Each text is translated in the "rqz" domain and drawn in
// colour 15 only when it has a drawable glyph and its 6-pixel cells fit
// the box width. Returns the lines drawn.
int32_t m11_draw_rqz_v1_message_lines(const M11RqzV1MessageSource *source, const M11Font *font,
                                      uint8_t *framebuffer, int32_t width, int32_t height,
                                      Tk1V1Rect box);

// Title B's message area (m11_rqz_message_area_rect): cleared (unless its
// zone id is 0) and filled from the message source when there is one.
void m11_clear_rqz_v1_message_area_source_owned(M11GameView *view, uint8_t *framebuffer,
                                                int32_t width, int32_t height);

// Title C's text routines, ported: bounded string operations, number
// formatting, the small interface font, string placement, the decoding of
// graphics-data text entries, hint-line wrapping, and two scans of
// graphics-data entries. Texts are 8-bit and zero-ended. Routines marked
// "receipt required" return 0 and change nothing without one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

inline constexpr int TK2_PORT_TEXT_LIMIT = 127;

struct Tk2PortStrlenReceipt {
    uint32_t ok;
    uint16_t length;
    uint8_t missing;
    uint32_t check;
};
// The length kept to 16 bits; fails without a text.
uint16_t tk2_v1_wmproject_wm_strlen(const char *text, Tk2PortStrlenReceipt *receipt);

struct Tk2PortStrstrReceipt {
    uint32_t ok;
    uint32_t length;    // of the searched text
    int32_t position;   // the first match, -1 for none
    uint8_t missing, empty_pattern;
    uint32_t check;
};
// 1 and the first position of the pattern in the receipt; an empty pattern
// answers 0 with ok set and its own flag.
int tk2_v1_wmproject_wm_strstr(const char *text, const char *pattern, Tk2PortStrstrReceipt *receipt);

struct Tk2PortStrcpyReceipt {
    uint32_t ok;
    uint32_t length;  // of the text
    uint32_t size;    // of the target
    uint8_t missing, too_long;
    uint32_t copied_check;  // of the bytes written, the end included
    uint32_t check;
};
// Copies the text with its end when it fits the target's size.
int tk2_v1_wmproject_wm_strcpy(char *target, size_t size, const char *text,
                               Tk2PortStrcpyReceipt *receipt);

struct Tk2PortStrcatReceipt {
    uint32_t ok;
    uint32_t target_length, length, size;
    uint8_t missing, too_long, unterminated_target;
    uint32_t result_check;  // of the whole result with its end
    uint32_t check;
};
// Appends when both texts and the end fit; a target without an end inside
// its size is refused.
int tk2_v1_wmproject_wm_strcat(char *target, size_t size, const char *text,
                               Tk2PortStrcatReceipt *receipt);

struct Tk2PortLtoaReceipt {
    uint32_t ok;
    int32_t value;
    uint32_t length, size;
    uint8_t missing, too_long;
    uint32_t text_check;  // of the text written with its end
    uint32_t check;
};
// The decimal text of a signed 32-bit value when it fits with its end.
int tk2_v1_wmproject_ltoa10(int32_t value, char *target, size_t size, Tk2PortLtoaReceipt *receipt);

struct Tk2PortNumberReceipt {
    uint32_t ok;
    uint32_t value;
    uint8_t pad;
    uint16_t width;
    uint8_t start;
    char text[8];
    uint32_t check;
};
// Four digit positions, the units last; values from 10,000 show their last
// four digits. Without pad the text starts at the first digit; with pad the
// positions in front are spaces and the text starts at 4 - width (0 for
// widths from 5). Returns 1.
int tk2_v1_wmproject_fmt_num(uint32_t value, int pad, uint16_t width, Tk2PortNumberReceipt *receipt);

struct Tk2PortCharReceipt {
    uint32_t ok;
    uint8_t character;
    uint8_t script;
    uint32_t check;
};
// A-Z give 0-25, the full stop 27, anything else 26.
int tk2_v1_wmproject_wmchr_to_scriptchr(uint8_t character, Tk2PortCharReceipt *receipt);

// The interface font: 6 planes of 128 bytes, plane r holding row r of every
// glyph; bit 4 is the leftmost of five pixels.
inline constexpr int TK2_PORT_FONT_SIZE = 6 * 128;
struct Tk2PortGlyphReceipt {
    uint8_t glyph, foreground, background;
    uint8_t rows[6][3];  // pixel pairs, high nibble first
    uint8_t background_row[6];
    uint8_t byte_count;  // 18
    uint8_t ok;
    uint8_t missing_font, bad_glyph;
    uint32_t check;
};
// Expands a glyph; fails without a font, and for glyphs above 127, which
// the font does not hold.
int tk2_v1_wmproject_query_font(const uint8_t *font, uint8_t glyph, uint8_t foreground,
                                uint8_t background, Tk2PortGlyphReceipt *receipt);

struct Tk2PortMetricsReceipt {
    uint32_t ok;
    uint16_t length;
    uint16_t width, height;
    uint8_t empty;
    uint32_t check;
};
// n characters (127 at most) are 6n - 1 pixels wide and 5 high; an empty
// text fails.
int tk2_v1_wmproject_query_str_metrics(const char *text, Tk2PortMetricsReceipt *receipt);

struct Tk2PortStringPlan {
    uint32_t ok;
    uint8_t mode;
    uint8_t box_kind;  // 2 for boxed modes (1, 3, 6, 7)
    uint8_t background_box, flag14, mode_2_or_3, boxed_mode_7, area_is_320;
    uint16_t area_width;
    int16_t x, y;
    int16_t text_x, text_top;
    int16_t box_x, box_y, box_width, box_height;
    uint8_t cell_width, cell_height;
    uint16_t width, height;
    int16_t first_char_x, last_char_x;
    uint16_t length;
    uint16_t colour;
    uint16_t flags;
    uint8_t empty;
    uint32_t check;
};
int tk2_v1_wmproject_plan_draw_string(uint8_t mode, uint16_t area_width, int16_t x, int16_t y,
                                      uint16_t colour, uint16_t flags, const char *text,
                                      Tk2PortStringPlan *receipt);

struct Tk2PortLiteralReceipt {
    uint32_t ok;
    uint32_t length;  // decoding: the entry bytes taken
    uint8_t scrambled;
    uint8_t stop;     // 1 when a stop marker ended the copy
    uint16_t copied;
    uint8_t missing;
    uint32_t check;
};
// Copies up to byte 0 (1), byte 1 or ".Z" (0, a stop), or until the target
// would have no room for its end (1); the target is always ended.
int tk2_v1_wmproject_format_wmstr_literal(const char *text, char *target, size_t size,
                                          Tk2PortLiteralReceipt *receipt);
// Takes the first min(length, 127) bytes of a text entry, unscrambles them
// when asked (byte i becomes 255 - byte - i) and copies them as above.
int tk2_v1_wmproject_decode_gdat_text_literal(const uint8_t *entry, size_t length, int scrambled,
                                              char *target, size_t size,
                                              Tk2PortLiteralReceipt *receipt);

struct Tk2PortHintReceipt {
    uint32_t ok;
    uint16_t start;
    uint16_t width;
    uint16_t next_start;
    uint16_t width_used;
    uint16_t taken;
    uint8_t line_feed;
    uint8_t missing, bad_start;
    uint32_t check;
};
// One wrapped line of a hint text, 6 pixels a character.
int tk2_v1_wmproject_split_hint_line(const char *text, uint16_t start, uint16_t width, char *target,
                                     size_t size, Tk2PortHintReceipt *receipt);

struct Tk2PortGdatEntry {
    uint16_t type;  // 2 for sound
    uint16_t sound_id;
    uint32_t size;
};
struct Tk2PortSoundScanReceipt {
    uint32_t ok;
    uint32_t count;
    uint32_t sounds;
    uint32_t largest;
    uint32_t distinct;
    uint8_t ids_overflow, missing;
    uint32_t ids_check;  // of the distinct ids, low byte first, in the order met
    uint32_t check;
};
// Receipt required.
int tk2_v1_wmproject_gdat_sound_allocation_scan(const Tk2PortGdatEntry *entries, uint32_t count,
                                                Tk2PortSoundScanReceipt *receipt);

struct Tk2PortZoneReceipt {
    uint32_t ok;
    int32_t a, b;
    uint16_t word;
    uint8_t zone, entry_zone, accepted;
    uint32_t check;
};
// Receipt required: true when bits 4-7 of the word are 0 or equal the zone.
int tk2_v1_wmproject_gdat_accepts_current_zone(int32_t a, int32_t b, uint16_t word, uint8_t zone,
                                               Tk2PortZoneReceipt *receipt);

struct Tk2PortDynLoaded {
    uint16_t id[3];
    int16_t sign;  // negative: an unload
};
struct Tk2PortDynRow {
    uint16_t id[3];
    uint16_t kind;  // 11 and 12 are never counted
    uint16_t slot;  // bit 15: not counted; bits 0-14: the reference byte's index
};
struct Tk2PortDynReceipt {
    uint32_t ok;
    uint32_t matches, increments, decrements;
    uint32_t skipped_kind, skipped_slot, skipped_zero;
    uint8_t missing, bad_slot;
    uint32_t references_check;
    uint32_t check;
};
// Receipt required. Updates the 5-bit reference counts of the rows matching
// each loaded entry; a slot beyond the reference bytes fails the whole call
// before any count changes.
int tk2_v1_wmproject_load_dyn4_receipt(const Tk2PortDynLoaded *loaded, uint32_t count,
                                       const Tk2PortDynRow *rows, uint32_t row_count,
                                       uint8_t *references, uint32_t reference_count,
                                       int count_all, Tk2PortDynReceipt *receipt);

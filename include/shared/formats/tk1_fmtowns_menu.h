// The drawing side of title A's FM Towns side menu, for an 8-bit indexed
// frame: rectangle clipping, filling and block drawing in the manner of the
// machine's graphics calls, the menu panel with up to three button labels,
// the 5x6 menu-font rasteriser and the renderer of mixed ASCII and
// Shift-JIS strings.
//
// Frame arguments: pixel buffer, width and height (above 0) and pitch (bytes
// from one row to the next, at least the width). Nothing is written outside
// the frame.
//
// Menu font (768 bytes, the picture library's item 557): glyph c (0-127)
// has six rows; row r is byte 128r + c, whose bits 4 to 0 are its pixels
// from left to right. Characters take cells 6 pixels wide.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_FMTOWNS_PANEL_X1 = 232,
    TK1_FMTOWNS_PANEL_Y1 = 77,
    TK1_FMTOWNS_PANEL_X2 = 318,
    TK1_FMTOWNS_PANEL_Y2 = 121,
    TK1_FMTOWNS_MENU_LABEL_STEP = 7,   // rows between slot labels
    TK1_FMTOWNS_GLYPH_ADVANCE = 6,
    TK1_FMTOWNS_DOUBLE_BYTE_ADVANCE = 12,
};

enum : uint32_t { TK1_FMTOWNS_LANGUAGE_JAPANESE = 1 };

// Draws a slot's label; positive when it drew.
typedef int (*Tk1FmtownsGlyphDrawFn)(void *data, uint8_t *frame, int width, int height, int pitch, int x, int y,
                                     uint8_t ink, uint8_t paper, uint32_t language, uint32_t slot,
                                     const char *label);
// Draws one Shift-JIS character; positive when it drew.
typedef int (*Tk1FmtownsSjisGlyphFn)(void *data, uint8_t *frame, int width, int height, int pitch, int x, int y,
                                     uint8_t ink, uint8_t paper, uint8_t lead, uint8_t trail);

struct Tk1FmtownsMenuConfig {
    uint32_t language;            // 1: Japanese labels
    const uint8_t *menu_record;   // the side-menu record (slots in bytes 1-3)
    const uint8_t *font;          // labels are drawn only with a font
    Tk1FmtownsGlyphDrawFn glyph_draw;
    void *glyph_data;
    uint8_t ink;
    uint8_t paper;
};

struct Tk1FmtownsMenuRenderReceipt {
    uint32_t panel_filled;
    uint64_t pixels_filled;
    uint8_t panel_colour;
    uint32_t x1, y1, x2, y2;  // the panel as filled (clipped to the frame)
    uint32_t slots_visited;
    uint32_t slots_drawn;
    int32_t slot_results[3];  // the callback's answer, 0 for a slot without a label
};

// Orders and clips the rectangle with the corners (x1, y1) and (x2, y2) to
// a width x height frame and writes it back (x1 <= x2, y1 <= y2); 0 and
// nothing written when it misses the frame or the size is not positive.
int tk1_v1_fmtowns_egb_clip_rect_pc34(int width, int height, int *x1, int *y1, int *x2, int *y2);
// Fills the rectangle between the corners (inclusive, either order),
// clipped, with the colour's low byte; the number of pixels filled.
uint64_t tk1_v1_fmtowns_egb_fill_rect_pc34(uint8_t *frame, int width, int height, int pitch, int x1, int y1, int x2,
                                           int y2, int colour);
// Draws the block with its top left at (x, y), clipped: every pixel with a
// negative colour, else the colour wherever the block pixel is not 0. The
// number of pixels written.
uint64_t tk1_v1_fmtowns_egb_put_block_pc34(uint8_t *frame, int width, int height, int pitch, int x, int y,
                                           const uint8_t *block, int block_width, int block_height,
                                           int block_pitch, int colour);
// Clears the panel to 0 and, with a record and paint set, fills it with the
// record's panel colour; the pixels cleared plus the pixels filled.
uint64_t tk1_v1_fmtowns_egb_draw_dmenu_backdrop_pc34(uint8_t *frame, int width, int height, int pitch,
                                                     const uint8_t *menu_record, int paint);

// Fills the panel in the record's colour (11 when no slot holds an action)
// and draws the slots' labels through the config's callback at x 232,
// y 77 + 7 x slot. 1 when the panel was filled; the receipt (optional) is
// zeroed first.
int tk1_v1_fmtowns_menu_render_pc34(uint8_t *frame, int width, int height, int pitch,
                                    const Tk1FmtownsMenuConfig *config, Tk1FmtownsMenuRenderReceipt *receipt);
// The game view's label callback, `font` as its data: Japanese labels go
// through the mixed renderer without a double-byte glyph source (so only
// their ASCII characters appear), others through the string rasteriser in
// the ink alone. 1 when anything was drawn.
int tk1_v1_fmtowns_menu_default_glyph_draw_pc34(void *font, uint8_t *frame, int width, int height, int pitch, int x,
                                                int y, uint8_t ink, uint8_t paper, uint32_t language, uint32_t slot,
                                                const char *text);

// One character below 128; set bits in the ink, clear ones in the paper
// when opaque. 1 when any pixel was written.
int tk1_v1_fmtowns_font_rasterise_glyph_pc34(const uint8_t *font, uint8_t *frame, int width, int height, int pitch,
                                             int x, int y, uint8_t ink, uint8_t paper, int opaque,
                                             uint32_t character);
// A zero-terminated text, 6 pixels a character, skipping bytes of 128 or
// more and stopping where a glyph would pass the frame's width. The number
// of characters that wrote pixels.
int tk1_v1_fmtowns_font_rasterise_string_pc34(const uint8_t *font, uint8_t *frame, int width, int height, int pitch,
                                              int x, int y, uint8_t ink, uint8_t paper, int opaque,
                                              const char *text);

// Lead byte 0x81-0x9F or 0xE0-0xFC; trail byte 0x40-0x7E or 0x80-0xFC.
int tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(uint8_t byte);
int tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(uint8_t lead, uint8_t trail);
// `length` bytes of mixed text: a lead and trail pair goes to the glyph
// callback (when there is one) and advances 12 pixels; a lead byte without
// its trail and other bytes of 128 or more are skipped; ASCII characters
// are drawn in the ink (stopping where one would pass the width) and
// advance 6. The number of characters drawn.
int tk1_v1_fmtowns_jtk_font_render_string_pc34(const uint8_t *font, Tk1FmtownsSjisGlyphFn glyph, void *glyph_data,
                                               uint8_t *frame, int width, int height, int pitch, int x, int y,
                                               uint8_t ink, uint8_t paper, const uint8_t *text, size_t length);

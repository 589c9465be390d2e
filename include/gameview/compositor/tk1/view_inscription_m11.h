// The inscription on the wall straight ahead of the party in title A's
// dungeon view: the strip of wall behind it repainted, then its text drawn
// in the view's 8x8 glyph font, either from the glyph codes the dungeon
// stores or, under a modern presentation mode, from a translation of the
// text in the "tk1" message domain. A receipt records what was drawn
// (diagnostics only).
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_TK1_INSCRIPTION_FONT = 258,
    M11_TK1_INSCRIPTION_FMTOWNS_FONT = 120,
    M11_TK1_INSCRIPTION_TRANSLATED_LINE_MAX = 28,
};

// 64 words. Cleared at every call whose probe answers, and filled only when
// text was drawn.
struct M11Tk1InscriptionPresentationReceipt {
    int32_t drawn;
    int32_t ordinal;  // the text string's index
    int32_t font_graphic;
    int32_t transparent;
    int32_t text_length;  // glyph codes before the end code
    int32_t line_count;
    int32_t reserved[32];
    int32_t text_offset;  // first word in the dungeon's text data
    int32_t word_count;
    uint32_t word_hash;
    uint32_t glyph_code_hash;
    uint32_t font_hash;     // FNV-1a of the font picture's pixels
    uint32_t capture_hash;  // of the glyph pixels the text reads
    int32_t glyph_width, glyph_height;
    int32_t captured_codes;
    int32_t ink_pixels;
    int32_t transparent_pixels;
    int32_t one_a, one_b, zero;
    int32_t line_x[4];
    int32_t line_y[4];  // frame rows
    int32_t line_codes[4];
};
static_assert(sizeof(M11Tk1InscriptionPresentationReceipt) == 64 * 4, "the receipt is 64 words");

// Repaints and writes the inscription of the wall ahead (depth 1, centre);
// does nothing when there is none, when it carries a champion mirror or
// when any of its checks fails. Every write is clipped to the frame.
void m11_draw_tk1_front_wall_inscription(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// Copies the receipt out; 1 when given somewhere to put it.
int M11_GameView_GetTk1InscriptionHostPresentationReceipt(M11Tk1InscriptionPresentationReceipt *out);
void M11_GameView_ClearTk1InscriptionHostPresentationReceipt();

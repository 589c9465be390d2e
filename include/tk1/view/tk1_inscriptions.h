// Title A's wall inscriptions: a text thing on a wall square shows on the
// front wall of the square ahead in the dungeon's glyph font. These decode
// the dungeon's packed 5-bit text store into glyph codes, lay the text out in
// up to four centred lines, check the layout and publish it as a material
// record, a compact presentation record and a receipt.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"

enum : int32_t {
    TK1_INSCRIPTION_MAX_GLYPHS = 127,
    TK1_INSCRIPTION_LINE_BREAK = 128,
    TK1_INSCRIPTION_END = 129,
    TK1_INSCRIPTION_ZONE = 258,
    TK1_INSCRIPTION_COLOUR = 10,
};

struct Tk1V1InscriptionLine {
    int32_t start;   // in the decoded buffer
    int32_t length;  // glyphs
    int32_t x, y;    // viewport
    int32_t width;
    int32_t next_start;
    int32_t last;
};

struct Tk1V1InscriptionMaterial {
    int32_t valid;
    int32_t text_index;
    int32_t first_word;
    int32_t word_count;     // up to and including the word holding the end code
    uint32_t raw_hash;      // FNV-1a of those words, low byte first
    int32_t zone;           // 258
    int32_t colour;         // 10
    int32_t end_position;   // of the end marker in the decoded buffer
    uint32_t decoded_hash;  // FNV-1a of the buffer up to and including the end marker
    int32_t line_count;     // non-empty lines
    char text[128];         // empty when a glyph has no character
    uint8_t decoded[128];   // glyphs 0-35, 128 line break, 129 end
    Tk1V1InscriptionLine lines[4];
};

struct Tk1V1InscriptionPresentation {
    int32_t one;
    int32_t text_index;
    int32_t line_count;
    int32_t first_word;
    int32_t word_count;
    uint32_t raw_hash;
    uint32_t decoded_hash;
    uint32_t line_bits;  // bit n: line n is not empty
};

struct Tk1V1InscriptionReceipt {
    int32_t one_a;
    int32_t one_b;
    int32_t built;  // 1 when a material was built
    Tk1V1InscriptionMaterial material;
};

int tk1_v1_inscription_get_visible_raw_text_offset_pc34(const Tk1DungeonThings *dungeon,
                                                        int32_t text_index, int32_t *out_first_word);
int tk1_v1_inscription_host_material_from_selected_offset_pc34(const Tk1DungeonThings *dungeon,
                                                               int32_t text_index, int32_t first_word,
                                                               Tk1V1InscriptionMaterial *out);
int tk1_v1_inscription_host_material_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                             int32_t text_index,
                                                             Tk1V1InscriptionMaterial *out);
int tk1_v1_inscription_host_material_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                     int32_t text_index, uint16_t first_thing,
                                                     Tk1V1InscriptionMaterial *out);
int TK1_V1_InscriptionSourceGlyphLayoutGatePc34(const Tk1V1InscriptionMaterial *material,
                                                uint32_t *out_line_bits);
int tk1_v1_wall_inscription_presentation_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                         int32_t text_index, uint16_t first_thing,
                                                         Tk1V1InscriptionPresentation *out);
int tk1_v1_wall_inscription_presentation_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                                 int32_t text_index,
                                                                 Tk1V1InscriptionPresentation *out);
// Only view position 1 (the front wall) without the suppress flag builds a
// material; 1 whenever out is given.
int tk1_v1_viewport_inscription_receipt_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                        int32_t text_index, uint16_t first_thing,
                                                        int32_t view_position, int32_t suppress,
                                                        Tk1V1InscriptionReceipt *out);
int tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                                int32_t text_index,
                                                                int32_t view_position,
                                                                int32_t suppress,
                                                                Tk1V1InscriptionReceipt *out);

// The bottom row of the front wall's inscription line 0-3 (48, 59, 75,
// 86; a line's top is 7 rows above); -1 for another line.
int32_t TK1_V1_InscriptionFrontWallLineTextYPc34(int32_t line);
// The box height of an unreadable inscription of 1-3 lines in position
// group 0-4 (depth 3 side, depth 3 front, depth 2 side, depth 2 front,
// depth 1 side); 0 otherwise.
int32_t TK1_V1_InscriptionUnreadableBoxHeightPc34(int32_t group, int32_t lines);

// The raster gate of a material before its glyphs are read from the font
// picture: the layout gate above holds and the font is 288x8 (36 glyphs of
// 8x8 side by side). 1 when the text layout is exact.
int TK1_V1_InscriptionHostMaterialRasterGatePc34(const Tk1V1InscriptionMaterial *material,
                                                 int32_t font_width, int32_t font_height);

struct Tk1V1InscriptionCapture {
    int32_t captured;
    const Tk1V1InscriptionMaterial *source;
    int32_t glyph_width, glyph_height;  // 8, 8
    int32_t characters;
    int32_t opaque_pixels;
    int32_t transparent_pixels;  // equal to the material's colour
    uint32_t hash;               // FNV-1a of the glyph pixels in reading order
};

// Reads the 8x8 glyph of every character of every line from the font
// picture (glyph c at column 8c, rows 0-7) and counts and hashes its
// pixels. `out` is cleared first; 1 when captured: the gate passes, at least
// one character and one opaque pixel were read and the hash is not 0.
int TK1_V1_InscriptionCaptureSourceRasterPc34(const Tk1V1InscriptionMaterial *material, const uint8_t *font,
                                              int32_t font_pitch, int32_t font_height,
                                              Tk1V1InscriptionCapture *out);

/*
 * Turns packed dungeon text into wall inscriptions: decoded glyphs, up to four centred lines,
 * hashes and plain text, gathered in one material. A text is found either by its index or by
 * walking the things on a square, and both ways end in the same builder. The gate then checks a
 * finished material by laying it out again and comparing, without going back to the dungeon.
 * Presentations and glyph captures are produced only from a material that passes, while a viewport
 * receipt carries the material as built. Outputs are cleared on entry, so a failed call leaves no
 * old data behind.
 */
#include "tk1/view/tk1_inscriptions.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"

// Fixes the receipt's size at build time, so a changed field in it or in the material it embeds
// stops the build.
static_assert(sizeof(Tk1V1InscriptionReceipt) == 420, "the receipt is 420 bytes");

namespace {

// Glyphs 0 to 25 are A to Z and 26 is the space, so these two spell THE and YOU, each followed by
// a space.
const uint8_t kThe[4] = {19, 7, 4, 26};
const uint8_t kYou[4] = {24, 14, 20, 26};

// Decodes from the first word into out (128 bytes): the glyphs, then the
// end marker and, when there is room, a zero. Returns the end position.
int32_t decode(const uint16_t *words, int32_t word_count, int32_t first, uint8_t *out) {
    int32_t n = 0;
    int32_t escape = 0;  // 29 or 30 while pending
    bool done = false;
    auto put = [&](uint8_t g) {
        // The limit sits here because one code can add four glyphs; an expansion that reaches it
        // is cut short in the middle.
        if (n < TK1_INSCRIPTION_MAX_GLYPHS) out[n++] = g;
    };
    for (int32_t w = first; w < word_count && !done && n < TK1_INSCRIPTION_MAX_GLYPHS; ++w) {
        for (int shift = 10; shift >= 0 && !done && n < TK1_INSCRIPTION_MAX_GLYPHS; shift -= 5) {
            const int32_t code = (words[w] >> shift) & 31;
            // The code after an escape is consumed whatever it is, even 28 or 31. 2 and 3 expand
            // to a word after either escape; after 29, codes 0 and 1 give glyphs 28 and 29, and 4
            // to 9 give 30 to 35. Other codes add nothing.
            if (escape) {
                const int32_t which = escape;
                escape = 0;
                const uint8_t *expansion = code == 2 ? kThe : code == 3 ? kYou : nullptr;
                if (expansion) {
                    for (int i = 0; i < 4; ++i) put(expansion[i]);
                } else if (which == 29 && code <= 1) {
                    put((uint8_t)(28 + code));
                } else if (which == 29 && code >= 4 && code <= 9) {
                    put((uint8_t)(30 + code - 4));
                }
                continue;
            }
            if (code <= 27) put((uint8_t)code);
            else if (code == 28) put(TK1_INSCRIPTION_LINE_BREAK);
            else if (code == 29 || code == 30) escape = code;
            else done = true;
        }
    }
    out[n] = TK1_INSCRIPTION_END;
    if (n + 1 < 128) out[n + 1] = 0;
    return n;
}

// Lays out line `index`, which starts at pos; a buffer without an end marker
// ends its line at the buffer's end.
void layout_line(const uint8_t *buf, int32_t pos, int32_t index, Tk1V1InscriptionLine *line) {
    int32_t end = pos;
    while (end < 128 && buf[end] != TK1_INSCRIPTION_LINE_BREAK && buf[end] != TK1_INSCRIPTION_END) ++end;
    const int32_t length = end - pos;
    line->start = pos;
    line->length = length;
    // Centres the line on column 112 at 8 pixels per glyph: 5 glyphs start at 92 and end before
    // 132.
    line->x = 112 - 4 * length;
    line->y = TK1_V1_InscriptionFrontWallLineTextYPc34(index) - 7;
    line->width = 8 * length;
    line->next_start = end + 1;
    line->last = (end >= 128 || buf[end] == TK1_INSCRIPTION_END) ? 1 : 0;
}

// Shared test for a usable text: the index fits the text store and the ten bits a thing reference
// has for it, the text is visible, and its first word lies inside the word store. first is written
// only on success.
bool text_first_word(const Tk1DungeonThings *d, int32_t text_index, int32_t *first) {
    if (!d || !d->text_words || d->text_word_count <= 0 || !d->text_strings) return false;
    if (text_index < 0 || text_index > 1023 || text_index >= d->text_string_count) return false;
    const Tk1ThingTextString &t = d->text_strings[text_index];
    if (!t.visible || (int32_t)t.text_offset >= d->text_word_count) return false;
    *first = t.text_offset;
    return true;
}

// Accepts a material only if its stored lines match a fresh layout of its decoded glyphs, so a
// hand-edited or half-filled one is turned away. bits gets one bit per line that has glyphs and is
// 0 on failure.
bool gate(const Tk1V1InscriptionMaterial *m, uint32_t *bits) {
    *bits = 0;
    if (!m->valid || (m->zone != 258 && m->zone != 120) || m->colour != 10) return false;
    if (m->end_position < 1 || m->end_position > 127) return false;
    if (m->decoded[m->end_position] != TK1_INSCRIPTION_END) return false;
    int32_t pos = 0;
    int32_t non_empty = 0;
    for (int32_t n = 0; n < 4; ++n) {
        Tk1V1InscriptionLine line{};
        layout_line(m->decoded, pos, n, &line);
        // Compares raw bytes, so both sides must start from zeroed storage, as the builder's do.
        if (std::memcmp(&line, &m->lines[n], sizeof line) != 0) return false;
        // 35 is the highest glyph the decoder can produce, and the last of the 36 in a 288-pixel
        // font strip.
        for (int32_t i = 0; i < line.length; ++i)
            if (m->decoded[line.start + i] > 35) return false;
        if (line.length > 0) {
            ++non_empty;
            *bits |= 1u << n;
        }
        if (line.last) {
            // Empty lines keep their place but are not counted. Glyphs on the first and third
            // lines with nothing between them give a count of 2 and bits 1 + 4 = 5.
            if (non_empty != m->line_count || non_empty == 0) {
                *bits = 0;
                return false;
            }
            return true;
        }
        pos = line.next_start;
    }
    // A fifth line.
    *bits = 0;
    return false;
}

}  // namespace

int tk1_v1_inscription_get_visible_raw_text_offset_pc34(const Tk1DungeonThings *dungeon,
                                                        int32_t text_index, int32_t *out_first_word) {
    int32_t first = 0;
    if (!out_first_word || !text_first_word(dungeon, text_index, &first)) return 0;
    *out_first_word = first;
    return 1;
}

// Works on a local material and copies it out at the end, so the caller gets either a complete one
// or zeros. It does not test visibility; callers that start from an index do that first.
int tk1_v1_inscription_host_material_from_selected_offset_pc34(const Tk1DungeonThings *dungeon,
                                                               int32_t text_index, int32_t first_word,
                                                               Tk1V1InscriptionMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!dungeon || !dungeon->text_words || first_word < 0 || first_word >= dungeon->text_word_count)
        return 0;
    const uint16_t *words = dungeon->text_words;
    // The words the text spans: up to the first that holds an end code.
    int32_t last = -1;
    for (int32_t w = first_word; w < dungeon->text_word_count; ++w) {
        // An end code may sit in any of the three positions of a word. A text without one before
        // the store ends is refused.
        const uint16_t v = words[w];
        if ((v & 31) == 31 || ((v >> 5) & 31) == 31 || ((v >> 10) & 31) == 31) {
            last = w;
            break;
        }
    }
    if (last < 0) return 0;
    Tk1V1InscriptionMaterial m{};
    m.text_index = text_index;
    m.first_word = first_word;
    m.word_count = last - first_word + 1;
    uint32_t h = GK_FNV32_BASIS;
    for (int32_t w = first_word; w <= last; ++w) {
        // Feeds the low byte first by hand, so the hash is the same on machines of either byte
        // order.
        const uint8_t b[2] = {(uint8_t)(words[w] & 0xFF), (uint8_t)(words[w] >> 8)};
        h = gk_fnv1a32_update(h, b, 2);
    }
    m.raw_hash = h;
    m.end_position = decode(words, dungeon->text_word_count, first_word, m.decoded);
    // The + 1 takes the end marker into the hash.
    m.decoded_hash = gk_fnv1a32(m.decoded, (size_t)m.end_position + 1);
    for (int32_t i = 0; i < m.end_position; ++i) {
        const uint8_t g = m.decoded[i];
        char c;
        if (g <= 25) c = (char)('A' + g);
        else if (g == 26) c = ' ';
        else if (g == 27) c = '.';
        else if (g == TK1_INSCRIPTION_LINE_BREAK) c = '\n';
        else {
            // A glyph without a letter (the special symbols) leaves no text.
            std::memset(m.text, 0, sizeof m.text);
            break;
        }
        m.text[i] = c;
    }
    int32_t pos = 0;
    // A text with more than four lines still yields a material made from its first four. The gate
    // is what rejects it, because the fourth line is then not marked as last.
    for (int32_t n = 0; n < 4; ++n) {
        layout_line(m.decoded, pos, n, &m.lines[n]);
        if (m.lines[n].length > 0) ++m.line_count;
        if (m.lines[n].last) break;
        pos = m.lines[n].next_start;
    }
    // A text of nothing but line breaks, or with no glyphs at all, makes no inscription.
    if (m.line_count == 0) return 0;
    m.zone = TK1_INSCRIPTION_ZONE;
    m.colour = TK1_INSCRIPTION_COLOUR;
    m.valid = 1;
    *out = m;
    return 1;
}

int tk1_v1_inscription_host_material_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                             int32_t text_index,
                                                             Tk1V1InscriptionMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    int32_t first = 0;
    if (!text_first_word(dungeon, text_index, &first)) return 0;
    return tk1_v1_inscription_host_material_from_selected_offset_pc34(dungeon, text_index, first, out);
}

// Tries the selected text first and falls back to the square's list of things when that text is
// unusable or does not build.
int tk1_v1_inscription_host_material_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                     int32_t text_index, uint16_t first_thing,
                                                     Tk1V1InscriptionMaterial *out) {
    if (tk1_v1_inscription_host_material_from_selected_wall_pc34(dungeon, text_index, out)) return 1;
    if (!out || !dungeon) return 0;
    uint16_t thing = first_thing;
    // 0xFFFE and 0xFFFF end the list, and the cap of 64 steps stops a list that loops back on
    // itself.
    for (int i = 0; i < 64 && thing != 0xFFFE && thing != 0xFFFF; ++i) {
        // The first visible text with a first word inside the store is the
        // square's inscription, whether or not it then decodes.
        int32_t first = 0;
        // A reference holds the index in its low ten bits and the type in the four above. The top
        // two bits play no part here.
        const int32_t index = thing & 0x3FF;
        if (((thing >> 10) & 15) == TK1_THING_TEXTSTRING && text_first_word(dungeon, index, &first))
            return tk1_v1_inscription_host_material_from_selected_offset_pc34(dungeon, index, first, out);
        thing = F0512_DUNGEON_GetThingNext_Compat(dungeon, thing);
    }
    std::memset(out, 0, sizeof *out);
    return 0;
}

int TK1_V1_InscriptionSourceGlyphLayoutGatePc34(const Tk1V1InscriptionMaterial *material,
                                                uint32_t *out_line_bits) {
    uint32_t bits = 0;
    const bool ok = material && gate(material, &bits);
    if (out_line_bits) *out_line_bits = ok ? bits : 0;
    return ok ? 1 : 0;
}

namespace {

// The initialiser is positional, so its values must stay in the order of the presentation's
// fields.
int present(const Tk1V1InscriptionMaterial &m, Tk1V1InscriptionPresentation *out) {
    uint32_t bits = 0;
    if (!TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, &bits)) return 0;
    *out = Tk1V1InscriptionPresentation{1,          m.text_index, m.line_count,   m.first_word,
                                        m.word_count, m.raw_hash, m.decoded_hash, bits};
    return 1;
}

}  // namespace

int tk1_v1_wall_inscription_presentation_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                         int32_t text_index, uint16_t first_thing,
                                                         Tk1V1InscriptionPresentation *out) {
    if (!out) return 0;
    *out = Tk1V1InscriptionPresentation{};
    // Needs no initialiser: the builder clears it before doing anything that can fail.
    Tk1V1InscriptionMaterial m;
    if (!tk1_v1_inscription_host_material_from_world_pc34(dungeon, text_index, first_thing, &m)) return 0;
    return present(m, out);
}

int tk1_v1_wall_inscription_presentation_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                                 int32_t text_index,
                                                                 Tk1V1InscriptionPresentation *out) {
    if (!out) return 0;
    *out = Tk1V1InscriptionPresentation{};
    Tk1V1InscriptionMaterial m;
    if (!tk1_v1_inscription_host_material_from_selected_wall_pc34(dungeon, text_index, &m)) return 0;
    return present(m, out);
}

// Returns 1 whenever out is given. Whether there is an inscription is in built, which stays 0
// unless view_position is 1 and nothing suppresses it.
int tk1_v1_viewport_inscription_receipt_from_world_pc34(const Tk1DungeonThings *dungeon,
                                                        int32_t text_index, uint16_t first_thing,
                                                        int32_t view_position, int32_t suppress,
                                                        Tk1V1InscriptionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->one_a = 1;
    out->one_b = 1;
    if (view_position == 1 && !suppress)
        out->built = tk1_v1_inscription_host_material_from_world_pc34(dungeon, text_index, first_thing,
                                                                      &out->material);
    return 1;
}

int tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(const Tk1DungeonThings *dungeon,
                                                                int32_t text_index,
                                                                int32_t view_position,
                                                                int32_t suppress,
                                                                Tk1V1InscriptionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->one_a = 1;
    out->one_b = 1;
    if (view_position == 1 && !suppress)
        out->built =
            tk1_v1_inscription_host_material_from_selected_wall_pc34(dungeon, text_index, &out->material);
    return 1;
}

int TK1_V1_InscriptionHostMaterialRasterGatePc34(const Tk1V1InscriptionMaterial *material,
                                                 int32_t font_width, int32_t font_height) {
    uint32_t bits = 0;
    // 288 is 36 glyphs of 8 columns, which matches the highest glyph the gate lets through.
    if (!material || font_width != 288 || font_height != 8) return 0;
    return gate(material, &bits) ? 1 : 0;
}

// Measures the glyph pixels an inscription would use and draws nothing. The font is a strip of one
// byte per pixel, with glyph g starting at column 8 * g.
int TK1_V1_InscriptionCaptureSourceRasterPc34(const Tk1V1InscriptionMaterial *material, const uint8_t *font,
                                              int32_t font_pitch, int32_t font_height,
                                              Tk1V1InscriptionCapture *out) {
    if (!out) return 0;
    *out = Tk1V1InscriptionCapture{};
    if (!material || !font || font_pitch < 288 ||
        !TK1_V1_InscriptionHostMaterialRasterGatePc34(material, 288, font_height))
        return 0;
    Tk1V1InscriptionCapture c{};
    uint32_t h = GK_FNV32_BASIS;
    for (int32_t n = 0; n < 4; ++n) {
        const Tk1V1InscriptionLine &line = material->lines[n];
        for (int32_t i = 0; i < line.length; ++i) {
            const int32_t glyph = material->decoded[line.start + i];
            for (int32_t r = 0; r < 8; ++r) {
                const uint8_t *row = font + (size_t)r * (size_t)font_pitch + (size_t)(8 * glyph);
                for (int32_t k = 0; k < 8; ++k) {
                    // The material's colour counts as transparent here. Five characters give 5 *
                    // 64 = 320 pixels shared between the two counters.
                    if (row[k] == (uint8_t)material->colour) ++c.transparent_pixels;
                    else ++c.opaque_pixels;
                }
                h = gk_fnv1a32_update(h, row, 8);
            }
            ++c.characters;
        }
        if (line.last) break;
    }
    // A text whose glyphs are entirely transparent counts as not captured.
    if (c.characters == 0 || c.opaque_pixels == 0 || h == 0) return 0;
    c.captured = 1;
    // The capture borrows the material, so the material must outlive it.
    c.source = material;
    c.glyph_width = 8;
    c.glyph_height = 8;
    c.hash = h;
    *out = c;
    return 1;
}

// Gives -1 for a line outside 0 to 3. The spacing is uneven, 11, 16 and 11 rows, so positions
// cannot be computed from a fixed line height.
int32_t TK1_V1_InscriptionFrontWallLineTextYPc34(int32_t line) {
    static constexpr int32_t kLineBottomY[4] = {48, 59, 75, 86};
    return line >= 0 && line < 4 ? kLineBottomY[line] : -1;
}

int32_t TK1_V1_InscriptionUnreadableBoxHeightPc34(int32_t group, int32_t lines) {
    // By position group (depth 3 side, depth 3 front, depth 2 side, depth 2
    // front, depth 1 side) and line count 1-3.
    static constexpr uint8_t kUnreadableBoxHeight[15] = {5, 8, 13, 7, 13, 20, 5, 12, 19, 10, 17, 27, 11, 22, 33};
    // Three entries per group: group 3 with two lines reads index 3 * 3 + 2 - 1 = 10, which is 17.
    // Arguments out of range give 0.
    return group >= 0 && group < 5 && lines >= 1 && lines <= 3 ? kUnreadableBoxHeight[3 * group + lines - 1] : 0;
}

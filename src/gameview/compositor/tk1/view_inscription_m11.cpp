/*
 * Draws the text carved on the wall directly in front of the party, and keeps a receipt of what
 * was drawn. The draw samples that square, builds the text's material, and checks codes, font and
 * layout before it touches the framebuffer. It then repaints a strip of wall and draws either a
 * translation or the stored glyph codes. The receipt is one static shared by the draw, the getter
 * and the clear call: a draw empties it after its opening probe and fills it only at the end.
 */
#include "gameview/compositor/tk1/view_inscription_m11.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/video/builtin_font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "shared/settings/gk_po.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_inscriptions.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

M11Tk1InscriptionPresentationReceipt s_m11_tk1_inscription_host_presentation_receipt;

constexpr int32_t kViewTop = 33;
constexpr int32_t kTransparent = 10;

// Legacy graphics in little-endian order are taken as FM Towns; this changes the font number, the
// wall numbering and the strip repaint.
bool fmtowns_graphics(const M11GameView *view) {
    return view->asset_loader.legacy && !view->asset_loader.legacy_big_endian;
}

uint32_t fnv(const uint8_t *bytes, size_t size) { return gk_fnv1a32(bytes, size); }

// Clips to the framebuffer, so built-in glyphs may run over an edge.
void put(uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) fb[(size_t)y * (size_t)width + (size_t)x] = c;
}

// The record's line entries as the code path draws them: each must read
// glyphs the font holds and stay inside the view.
bool lines_drawable(const Tk1V1InscriptionMaterial &m, const M11Picture &font) {
    // The font must be the one the material names, so the caller has to set the FM Towns font
    // number before this check.
    if (font.graphic != m.zone || m.colour != kTransparent) return false;
    for (int32_t n = 0; n < 4; ++n) {
        const Tk1V1InscriptionLine &line = m.lines[n];
        if (line.start < 0 || line.length < 0 || line.start + line.length > m.end_position) return false;
        for (int32_t k = 0; k < line.length; ++k) {
            // The font picture is 288 pixels wide, 36 glyphs of 8, so 35 is the last code that can
            // be read from it.
            if (m.decoded[line.start + k] >= 36) return false;
            // The last glyph may start at 216 and end at 224. A line at x 112 can hold 14 glyphs:
            // the last starts at 112 + 8 * 13 = 216.
            if (line.x + 8 * k > 216) return false;
        }
        if (line.y > 128) return false;
        if (line.last) return true;
    }
    return true;
}

// The wall picture behind the text, at the column strip the text box names.
// The strip is read from the wall picture's own columns 94-97 (62-65 when
// the walls are mirrored), not from where the wall stands in the view: the
// original repaints it so, and the shift is kept.
void repaint_wall_strip(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t wall_graphic,
                        bool flipped) {
    const int32_t x1 = tk1_v1_g0202_get_pc34(0), x2 = tk1_v1_g0202_get_pc34(1);
    const int32_t y1 = tk1_v1_g0202_get_pc34(2), y2 = tk1_v1_g0202_get_pc34(3);
    // The box edges are inclusive, so these differences mean a strip of exactly 4 by 26 pixels.
    // Any other box is left alone, as the loops below have those sizes built in.
    if (wall_graphic < 0 || x2 != x1 + 3 || y2 != y1 + 25 || x1 < 0 || y1 < 0) return;
    // The last row written is y1 + 33 + 25, so y1 + 59 rows are needed.
    if (width < x1 + 4 || height < y1 + 59) return;
    const M11Picture *wall = M11_AssetLoader_Load(&view->asset_loader, wall_graphic);
    if (!wall || !wall->pixels || wall->width != 160 || wall->height != 111) return;
    for (int32_t r = 0; r < 26; ++r)
        for (int32_t k = 0; k < 4; ++k) {
            // Column c of a 160-wide picture mirrors to 159 - c: 94 becomes 65 and 97 becomes 62,
            // hence the count downwards.
            const int32_t column = flipped ? 65 - k : 94 + k;
            fb[(size_t)(y1 + 33 + r) * (size_t)width + (size_t)(x1 + k)] =
                wall->pixels[(size_t)(28 + r) * wall->width + (size_t)column];
        }
}

// The glyph number of a character the view font holds, or -1.
int32_t font_glyph(uint8_t c) {
    // Letters take 0 to 25, space 26 and the full stop 27. Bytes 28 to 35 are already glyph
    // numbers and pass unchanged.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c == ' ') return 26;
    if (c == '.') return 27;
    if (c >= 28 && c <= 35) return c;
    return -1;
}

// A translation is drawn only when every character has a glyph and it
// fits the wall: at most four lines of 28 characters.
bool translation_fits(const char *text) {
    int32_t lines = 1, chars = 0;
    for (const char *p = text; *p;) {
        const uint8_t c = (uint8_t)*p;
        if (c == '\n') {
            if (++lines > 4) return false;
            chars = 0;
            ++p;
            continue;
        }
        if (font_glyph(c) >= 0) {
            ++p;
        } else if (c >= 0x80) {
            int32_t consumed = 0, extended = 0;
            uint8_t glyph[M11_GLYPH_ROWS];
            // Characters the font lacks may come from the built-in font, but only as multi-byte
            // UTF-8. Other ASCII, such as digits or lower case, rejects the whole text.
            if (!m11_find_glyph_utf8(p, &consumed, glyph, &extended) || consumed < 2) return false;
            p += consumed;
        } else {
            return false;
        }
        if (++chars > M11_TK1_INSCRIPTION_TRANSLATED_LINE_MAX) return false;
    }
    return true;
}

int32_t line_characters(const char *p) {
    int32_t n = 0;
    while (*p && *p != '\n') {
        int32_t consumed = 1;
        if ((uint8_t)*p >= 0x80) {
            int32_t extended = 0;
            uint8_t glyph[M11_GLYPH_ROWS];
            m11_find_glyph_utf8(p, &consumed, glyph, &extended);
            // A step of at least one byte keeps the loop from standing still on bytes that do not
            // decode.
            if (consumed < 1) consumed = 1;
        }
        p += consumed;
        ++n;
    }
    return n;
}

void draw_translation(const char *text, const M11Picture &font, uint8_t ink, uint8_t *fb, int32_t width,
                      int32_t height) {
    const char *p = text;
    for (int32_t line = 0; line < 4 && *p; ++line) {
        // Centres the line on x 112 at 8 pixels a character: nine characters start at 112 - 36 =
        // 76 and end at 148. The count must step through the text just as the loop below does.
        int32_t x = 112 - 4 * line_characters(p);
        const int32_t y = TK1_V1_InscriptionFrontWallLineTextYPc34(line) + 26;
        while (*p && *p != '\n') {
            const int32_t g = font_glyph((uint8_t)*p);
            if (g >= 0) {
                M11_AssetLoader_BlitRegion(&font, 8 * g, 0, 8, 8, fb, width, height, x, y, kTransparent);
                ++p;
            } else {
                int32_t consumed = 0, extended = 0;
                uint8_t glyph[M11_GLYPH_ROWS];
                m11_find_glyph_utf8(p, &consumed, glyph, &extended);
                // Each row byte holds five pixels with bit 4 leftmost, set one pixel into the
                // 8-pixel cell.
                for (int32_t r = 0; r < M11_GLYPH_ROWS; ++r)
                    for (int32_t b = 0; b < 5; ++b)
                        if ((glyph[r] >> (4 - b)) & 1) put(fb, width, height, x + 1 + b, y + r, ink);
                p += consumed > 0 ? consumed : 1;
            }
            x += 8;
        }
        if (*p == '\n') ++p;
    }
}

// The translation to draw instead of the stored codes, or null.
const char *translation(const M11GameView *view, const Tk1V1InscriptionMaterial &m) {
    // Mode 0 keeps the stored lettering, and a record without text has nothing to look up.
    if (view->presentation_mode == 0 || !m.text[0]) return nullptr;
    static const char kHall[] = "HALL OF\nCHAMPIONS";
    static const char kHallKey[] = "tk1.pc34.inscription.4:HALL OF\nCHAMPIONS";
    const char *answer = nullptr;
    if (m.text_index == 4 && std::strcmp(m.text, kHall) == 0) {
        const char *t = gk_po_gettext_in_domain("tk1", kHallKey);
        if (t && std::strcmp(t, kHallKey) != 0) answer = t;
    }
    if (!answer) {
        char key[384];
        // The index in the key lets equal texts on different walls be translated apart. An answer
        // equal to the key counts as missing, and the plain text is then tried as the key.
        std::snprintf(key, sizeof key, "tk1.pc34.inscription.%d:%s", (int)m.text_index, m.text);
        const char *t = gk_po_gettext_in_domain("tk1", key);
        if (t && std::strcmp(t, key) != 0) answer = t;
        else answer = gk_po_gettext_in_domain("tk1", m.text);
    }
    // A translation equal to the original gives null, so the wall's own codes are drawn.
    if (!answer || std::strcmp(answer, m.text) == 0) return nullptr;
    return answer;
}

// Does no range checks of its own and relies on lines_drawable having passed. Code 2 is read from
// font column 16.
void draw_codes(const Tk1V1InscriptionMaterial &m, const M11Picture &font, uint8_t *fb, int32_t width,
                int32_t height) {
    for (int32_t n = 0; n < 4; ++n) {
        const Tk1V1InscriptionLine &line = m.lines[n];
        for (int32_t k = 0; k < line.length; ++k)
            M11_AssetLoader_BlitRegion(&font, 8 * m.decoded[line.start + k], 0, 8, 8, fb, width, height,
                                       line.x + 8 * k, line.y + kViewTop, kTransparent);
        if (line.last) break;
    }
}

}  // namespace

void m11_draw_tk1_front_wall_inscription(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view) return;
    Tk1V1InscriptionReceipt probe;
    // A failed probe returns before the receipt is reset, so an earlier receipt stays readable.
    if (!tk1_v1_viewport_inscription_receipt_from_world_pc34(nullptr, -1, 0xFFFF, 0, 0, &probe) || !probe.one_b)
        return;
    M11Tk1InscriptionPresentationReceipt &receipt = s_m11_tk1_inscription_host_presentation_receipt;
    receipt = M11Tk1InscriptionPresentationReceipt{};

    M11ViewportCell cell;
    std::memset(&cell, 0, sizeof cell);
    if (m11_sample_viewport_cell(view, 1, 0, &cell) != 1 || !cell.sampled ||
        TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(cell.square_byte) != 0)
        return;
    // A wall that carries a champion mirror shows its champion, not text.
    const int32_t mirror = cell.mirror_champion_index >= 0 ? 1 : 0;
    Tk1V1InscriptionReceipt wall;
    if (!tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(view->world.dungeon_things, cell.inscription_text,
                                                                      1, mirror, &wall) ||
        !wall.built || !wall.material.valid)
        return;
    // A copy, so the font number can be replaced without altering the wall's receipt.
    Tk1V1InscriptionMaterial m = wall.material;
    const bool fmtowns = fmtowns_graphics(view);
    if (fmtowns) m.zone = M11_TK1_INSCRIPTION_FMTOWNS_FONT;

    if (!fb || m.end_position < 1 || !M11_AssetLoader_IsReady(&view->asset_loader)) return;
    const M11Picture *font = M11_AssetLoader_Load(&view->asset_loader, m.zone);
    if (!font || !font->pixels || font->width != 288 || font->height != 8) return;
    if (!TK1_V1_InscriptionHostMaterialRasterGatePc34(&m, 288, 8)) return;
    if (m.first_word < 0 || m.word_count < 1 || m.raw_hash == 0 || m.decoded_hash == 0) return;
    // The hash covers one code more than end_position counts, so the entry that closes the text is
    // included.
    if (fnv(m.decoded, (size_t)m.end_position + 1) != m.decoded_hash) return;
    const uint32_t font_hash = fnv(font->pixels, 288 * 8);
    if (font_hash == 0 || !lines_drawable(m, *font)) return;
    Tk1V1InscriptionCapture capture;
    if (!TK1_V1_InscriptionCaptureSourceRasterPc34(&m, font->pixels, 288, 8, &capture)) return;

    const bool flipped = tk1_viewport_3d_use_flipped_walls_pc34(view->world.party.direction, view->world.party.x,
                                                                view->world.party.y) != 0;
    // Set 2 gives wall 177, or 112 on FM Towns. A negative set gives -1 outside FM Towns, and
    // repaint_wall_strip then does nothing.
    const int32_t set = m11_tk1_current_wall_set(view);
    // FM Towns numbers its walls 13 to a set; every other edition 40.
    const int32_t wall_graphic = fmtowns ? (set < 0 ? 97 : 86 + 13 * set) : (set < 0 ? -1 : 97 + 40 * set);
    // The FM Towns walls are drawn whole with their text strip, so nothing
    // is repainted there.
    if (!fmtowns) repaint_wall_strip(view, fb, width, height, wall_graphic, flipped);

    const char *translated = translation(view, m);
    // The colour of the first font pixel that is not transparent, so built-in glyphs match the
    // wall lettering. If there is none, ink stays -1 and the codes are drawn instead.
    int32_t ink = -1;
    if (translated && translation_fits(translated))
        for (int32_t i = 0; i < 288 * 8 && ink < 0; ++i)
            if (font->pixels[i] != kTransparent) ink = font->pixels[i];
    if (translated && ink >= 0)
        draw_translation(translated, *font, (uint8_t)ink, fb, width, height);
    else
        draw_codes(m, *font, fb, width, height);

    // Reached only after a draw. The figures describe the stored codes and their captured raster,
    // even when a translation was put on the wall.
    receipt.drawn = 1;
    receipt.ordinal = m.text_index;
    receipt.font_graphic = m.zone;
    receipt.transparent = kTransparent;
    receipt.text_length = m.end_position;
    receipt.line_count = m.line_count;
    receipt.text_offset = m.first_word;
    receipt.word_count = m.word_count;
    receipt.word_hash = m.raw_hash;
    receipt.glyph_code_hash = m.decoded_hash;
    receipt.font_hash = font_hash;
    receipt.capture_hash = capture.hash;
    receipt.glyph_width = 8;
    receipt.glyph_height = 8;
    receipt.captured_codes = capture.characters;
    receipt.ink_pixels = capture.opaque_pixels;
    receipt.transparent_pixels = capture.transparent_pixels;
    receipt.one_a = 1;
    receipt.one_b = 1;
    for (int32_t n = 0; n < 4; ++n) {
        const Tk1V1InscriptionLine &line = m.lines[n];
        if (line.length >= 1) {
            receipt.line_x[n] = line.x;
            // Stored as framebuffer rows, with the view's top already added.
            receipt.line_y[n] = line.y + kViewTop;
            receipt.line_codes[n] = line.length;
        }
        if (line.last) break;
    }
}

// Returns 1 whenever out is given, even if nothing was drawn; callers tell the difference by the
// drawn field.
int M11_GameView_GetTk1InscriptionHostPresentationReceipt(M11Tk1InscriptionPresentationReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_inscription_host_presentation_receipt;
    return 1;
}

void M11_GameView_ClearTk1InscriptionHostPresentationReceipt() {
    s_m11_tk1_inscription_host_presentation_receipt = M11Tk1InscriptionPresentationReceipt{};
}

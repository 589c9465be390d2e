/*
 * Paints the action menu into an 8-bit frame, one byte per pixel: a filled panel first, then up to
 * three labels over it. The renderer takes the panel colour and labels from a menu record and
 * hands each label to a glyph callback from the config. The default callback picks the plain or
 * the Shift JIS string drawer, and both end in the same 5 by 6 glyph rasteriser. Drawing is
 * clipped to the frame, and the frame has no state beyond the caller's buffer.
 */
#include "shared/formats/tk1_fmtowns_menu.h"

#include <climits>
#include <cstring>

#include "shared/formats/tk1_fmtowns_tables.h"

namespace {

// The pitch may exceed the width; bytes between them are left alone.
bool frame_ok(const uint8_t *frame, int width, int height, int pitch) {
    return frame && width > 0 && height > 0 && pitch >= width;
}

// Expects coordinates already inside the frame, since a negative one would turn into a huge
// size_t. Widening before the multiplication keeps large frames from overflowing int.
uint8_t *pixel(uint8_t *frame, int pitch, int x, int y) { return frame + (size_t)y * (size_t)pitch + (size_t)x; }

bool in_frame(int width, int height, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < width && y < height; }

}  // namespace

// Corners may come in either order and are inclusive. On success they are rewritten sorted and
// clamped: with width 320, x1 = 330 and x2 = 300 become 300 and 319. A rectangle wholly outside
// returns 0 and leaves the caller's values as they were.
int tk1_v1_fmtowns_egb_clip_rect_pc34(int width, int height, int *x1, int *y1, int *x2, int *y2) {
    if (!x1 || !y1 || !x2 || !y2 || width <= 0 || height <= 0) return 0;
    int left = *x1 < *x2 ? *x1 : *x2, right = *x1 < *x2 ? *x2 : *x1;
    int top = *y1 < *y2 ? *y1 : *y2, bottom = *y1 < *y2 ? *y2 : *y1;
    if (right < 0 || bottom < 0 || left >= width || top >= height) return 0;
    *x1 = left < 0 ? 0 : left;
    *y1 = top < 0 ? 0 : top;
    *x2 = right >= width ? width - 1 : right;
    *y2 = bottom >= height ? height - 1 : bottom;
    return 1;
}

// Returns the number of pixels written, or 0 for a bad frame or a rectangle wholly outside it.
uint64_t tk1_v1_fmtowns_egb_fill_rect_pc34(uint8_t *frame, int width, int height, int pitch, int x1, int y1, int x2,
                                           int y2, int colour) {
    if (!frame_ok(frame, width, height, pitch)) return 0;
    if (!tk1_v1_fmtowns_egb_clip_rect_pc34(width, height, &x1, &y1, &x2, &y2)) return 0;
    // Both edges are included, hence the 1: columns 10 to 12 make 3 bytes.
    const size_t row = (size_t)(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) std::memset(pixel(frame, pitch, x1, y), (uint8_t)colour, row);
    return (uint64_t)row * (uint64_t)(y2 - y1 + 1);
}

// A negative colour copies the block as it is, zeros included. Any other colour uses the block as
// a stencil: nonzero bytes are painted in that colour and zeros leave the frame alone. The result
// counts only pixels actually written.
uint64_t tk1_v1_fmtowns_egb_put_block_pc34(uint8_t *frame, int width, int height, int pitch, int x, int y,
                                           const uint8_t *block, int block_width, int block_height,
                                           int block_pitch, int colour) {
    if (!frame_ok(frame, width, height, pitch) || !block || block_width <= 0 || block_height <= 0 ||
        block_pitch < block_width) {
        return 0;
    }
    uint64_t written = 0;
    for (int j = 0; j < block_height; ++j) {
        // Summed in 64 bits, as a position near the int limit would overflow before it could be
        // rejected.
        const int64_t fy = (int64_t)y + j;
        if (fy < 0 || fy >= height) continue;
        for (int i = 0; i < block_width; ++i) {
            const int64_t fx = (int64_t)x + i;
            if (fx < 0 || fx >= width) continue;
            const uint8_t v = block[(size_t)j * (size_t)block_pitch + (size_t)i];
            if (colour >= 0 && v == 0) continue;
            *pixel(frame, pitch, (int)fx, (int)fy) = colour < 0 ? v : (uint8_t)colour;
            ++written;
        }
    }
    return written;
}

// Blanks the panel to colour 0, then fills it again in the record's colour if asked. The result
// adds up both fills, so a painted panel counts each pixel twice.
uint64_t tk1_v1_fmtowns_egb_draw_dmenu_backdrop_pc34(uint8_t *frame, int width, int height, int pitch,
                                                     const uint8_t *menu_record, int paint) {
    uint64_t n = tk1_v1_fmtowns_egb_fill_rect_pc34(frame, width, height, pitch, TK1_FMTOWNS_PANEL_X1,
                                                   TK1_FMTOWNS_PANEL_Y1, TK1_FMTOWNS_PANEL_X2, TK1_FMTOWNS_PANEL_Y2, 0);
    if (menu_record && paint) {
        n += tk1_v1_fmtowns_egb_fill_rect_pc34(frame, width, height, pitch, TK1_FMTOWNS_PANEL_X1, TK1_FMTOWNS_PANEL_Y1,
                                               TK1_FMTOWNS_PANEL_X2, TK1_FMTOWNS_PANEL_Y2,
                                               tk1_v1_fmtowns_dynamenu_panel_colour_pc34(menu_record));
    }
    return n;
}

int tk1_v1_fmtowns_menu_render_pc34(uint8_t *frame, int width, int height, int pitch,
                                    const Tk1FmtownsMenuConfig *config, Tk1FmtownsMenuRenderReceipt *receipt) {
    Tk1FmtownsMenuRenderReceipt r;
    std::memset(&r, 0, sizeof r);
    // Cleared before the checks, so a refused call leaves a zeroed receipt rather than old values.
    if (receipt) *receipt = r;
    if (!frame_ok(frame, width, height, pitch) || !config || !config->menu_record) return 0;

    // A menu without any action is drawn in the three-action colour, as the
    // record's own rule (which looks at slots 1 and 2 only) would not.
    bool any_action = false;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        any_action |= tk1_v1_fmtowns_dynamenu_slot_label_pc34(config->menu_record, slot) != TK1_FMTOWNS_EMPTY_SLOT;
    }
    const uint8_t colour = any_action ? tk1_v1_fmtowns_dynamenu_panel_colour_pc34(config->menu_record)
                                      : (uint8_t)TK1_FMTOWNS_PANEL_THREE_ACTIONS;
    int x1 = TK1_FMTOWNS_PANEL_X1, y1 = TK1_FMTOWNS_PANEL_Y1, x2 = TK1_FMTOWNS_PANEL_X2, y2 = TK1_FMTOWNS_PANEL_Y2;
    const uint64_t filled = tk1_v1_fmtowns_egb_fill_rect_pc34(frame, width, height, pitch, x1, y1, x2, y2, colour);
    // A panel wholly outside the frame ends the call here, before any label is tried.
    if (filled == 0) return 0;
    // The fill clipped its own copies of the corners; clipping again gives the receipt the
    // rectangle that was really painted.
    tk1_v1_fmtowns_egb_clip_rect_pc34(width, height, &x1, &y1, &x2, &y2);
    r.panel_filled = 1;
    r.pixels_filled = filled;
    r.panel_colour = colour;
    r.x1 = (uint32_t)x1;
    r.y1 = (uint32_t)y1;
    r.x2 = (uint32_t)x2;
    r.y2 = (uint32_t)y2;

    for (uint32_t slot = 0; slot < 3; ++slot) {
        const uint32_t action = tk1_v1_fmtowns_dynamenu_slot_label_pc34(config->menu_record, slot);
        const char *label = config->language == TK1_FMTOWNS_LANGUAGE_JAPANESE
                                ? tk1_v1_fmtowns_dyna_button_label_ja_pc34(action)
                                : tk1_v1_fmtowns_dyna_button_label_pc34(action);
        ++r.slots_visited;
        // A slot without a label, callback or font still counts as visited, and its result stays
        // 0.
        if (!label || !label[0] || !config->glyph_draw || !config->font) continue;
        // Labels start from the unclipped panel corner, each slot one step lower, so clipping the
        // panel does not shift the text.
        const int result = config->glyph_draw(config->glyph_data, frame, width, height, pitch, TK1_FMTOWNS_PANEL_X1,
                                              TK1_FMTOWNS_PANEL_Y1 + TK1_FMTOWNS_MENU_LABEL_STEP * (int)slot,
                                              config->ink, config->paper, config->language, slot, label);
        // The raw result is kept, negative ones too, but only a positive one counts as drawn.
        r.slot_results[slot] = result;
        if (result > 0) ++r.slots_drawn;
    }
    if (receipt) *receipt = r;
    return 1;
}

// The font pointer here is what the renderer passes as glyph_data. A config using this callback
// must therefore put the font bytes in glyph_data; its font field is only tested for null.
int tk1_v1_fmtowns_menu_default_glyph_draw_pc34(void *font, uint8_t *frame, int width, int height, int pitch, int x,
                                                int y, uint8_t ink, uint8_t paper, uint32_t language, uint32_t slot,
                                                const char *text) {
    (void)slot;
    if (!text) return 0;
    const uint8_t *f = static_cast<const uint8_t *>(font);
    int drawn;
    if (language == TK1_FMTOWNS_LANGUAGE_JAPANESE) {
        // With no double-byte callback, Shift JIS pairs take up their width but draw nothing.
        drawn = tk1_v1_fmtowns_jtk_font_render_string_pc34(f, nullptr, nullptr, frame, width, height, pitch, x, y, ink,
                                                           paper, reinterpret_cast<const uint8_t *>(text),
                                                           std::strlen(text));
    } else {
        drawn = tk1_v1_fmtowns_font_rasterise_string_pc34(f, frame, width, height, pitch, x, y, ink, paper, 0, text);
    }
    return drawn > 0 ? 1 : 0;
}

// The font stores all 128 characters' first rows, then all second rows, and so on, so it must hold
// 768 bytes. Row 2 of character 65 is at 128 * 2 + 65 = 321. Returns 1 only if a pixel was
// written, so a blank glyph drawn without opaque gives 0.
int tk1_v1_fmtowns_font_rasterise_glyph_pc34(const uint8_t *font, uint8_t *frame, int width, int height, int pitch,
                                             int x, int y, uint8_t ink, uint8_t paper, int opaque,
                                             uint32_t character) {
    if (!font || !frame_ok(frame, width, height, pitch) || character >= 128) return 0;
    int wrote = 0;
    for (int row = 0; row < 6; ++row) {
        const uint8_t bits = font[128 * row + character];
        for (int col = 0; col < 5; ++col) {
            const int64_t px = (int64_t)x + col, py = (int64_t)y + row;
            if (!in_frame(width, height, px, py)) continue;
            // Bit 4 is the leftmost of the five columns; the top three bits are ignored.
            if (bits & (0x10 >> col)) {
                *pixel(frame, pitch, (int)px, (int)py) = ink;
                wrote = 1;
            } else if (opaque) {
                *pixel(frame, pitch, (int)px, (int)py) = paper;
                wrote = 1;
            }
        }
    }
    return wrote;
}

int tk1_v1_fmtowns_font_rasterise_string_pc34(const uint8_t *font, uint8_t *frame, int width, int height, int pitch,
                                              int x, int y, uint8_t ink, uint8_t paper, int opaque,
                                              const char *text) {
    if (!font || !text || !frame_ok(frame, width, height, pitch)) return 0;
    int count = 0;
    for (const char *p = text; *p; ++p) {
        const uint8_t c = (uint8_t)*p;
        // Bytes above ASCII are dropped without moving x.
        if (c >= 128) continue;
        // Text stops before a glyph that would cross the right edge: at width 320, x = 315 is
        // drawn and 316 is not. The left edge cuts pixel by pixel instead.
        if ((int64_t)x + 5 > width) break;
        // Adds glyphs that wrote a pixel, so spaces may advance x without being counted.
        count += tk1_v1_fmtowns_font_rasterise_glyph_pc34(font, frame, width, height, pitch, x, y, ink, paper, opaque, c);
        x += TK1_FMTOWNS_GLYPH_ADVANCE;
    }
    return count;
}

int tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A trail byte may also be an ASCII letter value, so it can be told apart only by following a
// lead. 0x7F is excluded.
int tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(uint8_t lead, uint8_t trail) {
    return tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(lead) &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

// Draws mixed ASCII and Shift JIS text and returns how many characters were drawn. Double-byte
// glyphs go to the callback even past the right edge, so clipping them is the callback's part.
int tk1_v1_fmtowns_jtk_font_render_string_pc34(const uint8_t *font, Tk1FmtownsSjisGlyphFn glyph, void *glyph_data,
                                               uint8_t *frame, int width, int height, int pitch, int x, int y,
                                               uint8_t ink, uint8_t paper, const uint8_t *text, size_t length) {
    if (!font || !frame || !text || length == 0) return 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[i];
        if (tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(c)) {
            if (i + 1 < length && tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(c, text[i + 1])) {
                if (glyph && glyph(glyph_data, frame, width, height, pitch, x, y, ink, paper, c, text[i + 1]) > 0) {
                    ++count;
                }
                // Double-byte characters never stop the text; past the end of
                // the coordinates nothing more can be drawn.
                if (x > INT_MAX - TK1_FMTOWNS_DOUBLE_BYTE_ADVANCE) break;
                x += TK1_FMTOWNS_DOUBLE_BYTE_ADVANCE;
                // Consumes the trail as well; otherwise a trail such as 0x41 would be drawn next
                // as the letter A.
                ++i;
            }
            // A lead byte without its trail is skipped alone, x unchanged.
            continue;
        }
        // Single bytes from 0x80 up that are not leads are skipped, x unchanged.
        if (c >= 128) continue;
        if ((int64_t)x + 5 > width) break;
        count += tk1_v1_fmtowns_font_rasterise_glyph_pc34(font, frame, width, height, pitch, x, y, ink, paper, 0, c);
        x += TK1_FMTOWNS_GLYPH_ADVANCE;
    }
    return count;
}

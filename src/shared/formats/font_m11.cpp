/*
 * Loads a six-row, one-bit font from a graphics file, indexed pixels or raw bytes, and draws its
 * characters into a framebuffer of one byte per pixel. The loaders all end in the same packed
 * bitmap, where each character is one byte wide, and mark the font loaded; the drawing calls
 * return 0 until then. Two drawing paths share that bitmap: a scalable one that reads single
 * pixels, and an unscaled one that takes a whole byte per glyph row and paints five or six
 * columns. Positions are computed in 64 bits and clipped to the frame, so text may start or run
 * outside it.
 */
#include "shared/formats/font_m11.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kCompressedWork = 3136;  // 4 size bytes, then 6 rows of 512 bytes and slack
// 1,024 pixels at four bits each.
constexpr size_t kCompressedRowBytes = 512;

int32_t saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, bit 5. Coordinates outside
// the bitmap read as blank, which M11_Font_DrawChar relies on for columns past the last cell.
bool bit(const M11Font *font, int64_t x, int64_t row) {
    if (x < 0 || x >= M11_FONT_WIDTH || row < 0 || row >= M11_FONT_HEIGHT) return false;
    return (font->bitmap[row * M11_FONT_ROW_BYTES + x / 8] >> (7 - x % 8)) & 1;
}

void put(uint8_t *fb, int64_t fb_width, int64_t fb_height, int64_t x, int64_t y, int32_t colour) {
    if (x < 0 || y < 0 || x >= fb_width || y >= fb_height) return;
    fb[y * fb_width + x] = (uint8_t)colour;
}

// Fills the part of a block that lies inside the framebuffer; a block is
// clipped first so that a huge scale costs no more than the frame.
void fill_block(uint8_t *fb, int64_t fb_width, int64_t fb_height, int64_t x, int64_t y, int64_t size,
                int32_t colour) {
    // With x = -2 and size = 3 the range is 0 to 1, a single column. A block wholly outside the
    // frame gives an empty range, so the loops do nothing.
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + size, fb_width);
    int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + size, fb_height);
    for (int64_t yy = y0; yy < y1; ++yy) {
        for (int64_t xx = x0; xx < x1; ++xx) fb[yy * fb_width + xx] = (uint8_t)colour;
    }
}

// The item a graphics index offers as its font (the later item first).
int32_t choose_item(const Tk1GraphicsDatIndex *index) {
    if (!index || !index->expanded_sizes) return -1;
    // The count is tested first because it guards the read from the size table. Only an expanded
    // size equal to the bitmap's qualifies an item.
    if (index->item_count >= M11_FONT_LATE_ITEM + 1 &&
        index->expanded_sizes[M11_FONT_LATE_ITEM] == M11_FONT_BITMAP_SIZE) {
        return M11_FONT_LATE_ITEM;
    }
    if (index->item_count >= M11_FONT_ITEM + 1 && index->expanded_sizes[M11_FONT_ITEM] == M11_FONT_BITMAP_SIZE) {
        return M11_FONT_ITEM;
    }
    return -1;
}

// A compressed 1,024 x 6 picture: every non-zero pixel becomes ink.
bool expand_compressed(const uint8_t *item, size_t stored, uint8_t bitmap[M11_FONT_BITMAP_SIZE]) {
    uint8_t *work = (uint8_t *)std::calloc(kCompressedWork, 1);
    if (!work) return false;
    Tk1GraphicsDatDimensions dims{(uint16_t)M11_FONT_WIDTH, (uint16_t)M11_FONT_HEIGHT};
    bool ok = F0488_MEMORY_ExpandGraphicToBitmap_Compat(item, stored, work + 4, kCompressedWork - 4, &dims) != 0;
    // The bitmap is written only when the expansion succeeds, so the caller must look at the
    // result before using it.
    if (ok) {
        std::memset(bitmap, 0, M11_FONT_BITMAP_SIZE);
        for (int32_t r = 0; r < M11_FONT_HEIGHT; ++r) {
            const uint8_t *row = work + 4 + (size_t)r * kCompressedRowBytes;
            for (int32_t x = 0; x < M11_FONT_WIDTH; ++x) {
                uint8_t b = row[x / 2];
                // The high nibble is the left pixel. A first byte of 0x0F leaves pixel 0 blank and
                // inks pixel 1, which sets 0x40 in the bitmap.
                uint8_t nibble = (x & 1) ? (b & 0x0F) : (b >> 4);
                if (nibble) bitmap[r * M11_FONT_ROW_BYTES + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
        }
    }
    std::free(work);
    return ok;
}

// One Apple IIGS glyph (or one glyph of a font starting at character 32):
// five columns from bits 0x10 down to 0x01 of the cell's byte in each row,
// rows y - 4 to y + 1; the sixth column takes the background when asked.
void draw_five_column_glyph(const M11Font *font, uint8_t *fb, int64_t fb_width, int64_t fb_height, int64_t x,
                            int64_t y, uint32_t cell, int32_t ink, int32_t background, bool blank_sixth) {
    for (int64_t r = 0; r < M11_FONT_HEIGHT; ++r) {
        // A cell is eight pixels wide, so the character's number is also its byte offset in the
        // row. Callers must keep it below M11_FONT_ROW_BYTES, as nothing is checked here.
        uint8_t b = font->bitmap[r * M11_FONT_ROW_BYTES + cell];
        for (int64_t c = 0; c < 5; ++c) put(fb, fb_width, fb_height, x + c, y - 4 + r, (b & (0x10 >> c)) ? ink : background);
        if (blank_sixth) put(fb, fb_width, fb_height, x + 5, y - 4 + r, background);
    }
}

// The iigs flag is set only by M11_Font_LoadIigsFromRawBitmap, so fonts from the other loaders are
// refused. Both colours must lie in 0-15.
bool iigs_usable(const M11Font *font, const uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t ink,
                 int32_t background) {
    return font && font->loaded && font->iigs && fb && fb_width >= 1 && fb_height >= 1 && ink >= 0 && ink <= 15 &&
           background >= 0 && background <= 15;
}

}  // namespace

void M11_Font_Init(M11Font *font) {
    if (!font) return;
    std::memset(font, 0, sizeof *font);
    // Zero could be taken for a real graphic number, so -1 stands for none.
    font->graphic = -1;
}

int M11_Font_IsLoaded(const M11Font *font) { return font && font->loaded ? 1 : 0; }

int32_t M11_Font_ResolvedGraphicIndex(const M11Font *font) { return font && font->loaded ? font->graphic : -1; }

int32_t M11_Font_FindGraphicIndex(const Tk1GraphicsDatIndex *index) { return choose_item(index); }

int M11_Font_LoadFromGraphicsDat(M11Font *font, Tk1GraphicsDatStream *stream, const Tk1GraphicsDatIndex *index) {
    if (!font || !stream || !index) return 0;
    // Cleared before the steps that can fail. After a failed load, an earlier font keeps its
    // bitmap and still works with M11_Font_DrawChar, but no longer with the IIGS calls.
    font->iigs = 0;
    int32_t item = choose_item(index);
    if (item < 0) return 0;
    // The selection call takes a header, so one is assembled from the index. The size tables are
    // borrowed from the index, not copied.
    Tk1GraphicsDatHeader view{};
    view.form = index->form;
    view.item_count = index->item_count;
    view.stored_sizes = index->stored_sizes;
    view.expanded_sizes = index->expanded_sizes;
    view.dimensions = index->dimensions;
    view.data_end = index->data_end;
    Tk1GraphicsDatSelection sel{};
    if (!F0490_MEMORY_SelectGraphicFromHeader_Compat(&view, item, &sel)) return 0;
    size_t stored = sel.stored_size;
    if (stored < 1 || stored > (size_t)M11_FONT_MAX_STORED) return 0;
    // The zeroed slack lets the four dimension bytes below be read even when the item is shorter
    // than that.
    uint8_t *bytes = (uint8_t *)std::calloc(stored + 16, 1);
    if (!bytes) return 0;
    bool ok = F0474_MEMORY_LoadGraphic_CPSDF_Compat(sel.offset, (int64_t)stored, stream, bytes) != 0;
    uint8_t bitmap[M11_FONT_BITMAP_SIZE];
    if (ok) {
        // Width and height are little-endian: 00 04 06 00 reads as 1,024 by 6.
        uint16_t w = (uint16_t)(bytes[0] | bytes[1] << 8);
        uint16_t h = (uint16_t)(bytes[2] | bytes[3] << 8);
        // The order of these tests matters. An item of exactly the bitmap's size is taken as raw
        // even if its first bytes resemble dimensions, and matching dimensions are tried before
        // the item is treated as a bitmap with a short prefix.
        if (stored == (size_t)M11_FONT_BITMAP_SIZE) {
            std::memcpy(bitmap, bytes, sizeof bitmap);
        } else if (stored >= 8 && w == M11_FONT_WIDTH && h == M11_FONT_HEIGHT) {
            ok = expand_compressed(bytes, stored, bitmap);
        } else if (stored > (size_t)M11_FONT_BITMAP_SIZE && stored <= (size_t)M11_FONT_BITMAP_SIZE + 8) {
            // Up to eight leading bytes are skipped, since the bitmap sits at the end: with four
            // extra bytes the copy starts at byte 4.
            std::memcpy(bitmap, bytes + stored - M11_FONT_BITMAP_SIZE, sizeof bitmap);
        } else {
            ok = false;
        }
    }
    std::free(bytes);
    if (!ok) return 0;
    // The font's bitmap, loaded flag and graphic number change only from here on, once nothing can
    // fail.
    std::memcpy(font->bitmap, bitmap, sizeof bitmap);
    font->loaded = 1;
    font->graphic = item;
    return 1;
}

int M11_Font_LoadFromIndexedPixels(M11Font *font, int32_t graphic, const uint8_t *pixels, int32_t width,
                                   int32_t height) {
    if (!font || !pixels || width != M11_FONT_WIDTH || height != M11_FONT_HEIGHT) return 0;
    // Clears the bitmap, which the loop below needs because it only sets bits. Arguments refused
    // above leave the font as it was.
    M11_Font_Init(font);
    for (int32_t r = 0; r < M11_FONT_HEIGHT; ++r) {
        for (int32_t x = 0; x < M11_FONT_WIDTH; ++x) {
            if (pixels[r * M11_FONT_WIDTH + x]) font->bitmap[r * M11_FONT_ROW_BYTES + x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
    }
    font->loaded = 1;
    font->graphic = graphic;
    return 1;
}

int M11_Font_LoadFromRawBitmap(M11Font *font, int32_t graphic, const uint8_t *bytes, size_t length) {
    if (!font || !bytes || length != (size_t)M11_FONT_BITMAP_SIZE) return 0;
    // This wipes the font before the copy, so the source bytes must not lie inside the same font.
    M11_Font_Init(font);
    std::memcpy(font->bitmap, bytes, M11_FONT_BITMAP_SIZE);
    font->loaded = 1;
    font->graphic = graphic;
    return 1;
}

int M11_Font_LoadIigsFromRawBitmap(M11Font *font, const uint8_t *bytes, size_t length) {
    if (!M11_Font_LoadFromRawBitmap(font, M11_FONT_ITEM, bytes, length)) return 0;
    // Set after the raw load, which resets the whole structure and would clear the flag.
    font->iigs = 1;
    return 1;
}

int M11_Font_GetPixel(const M11Font *font, int32_t x, int32_t row) {
    return font && font->loaded && bit(font, x, row) ? 1 : 0;
}

// Paints six columns by six rows of scaled blocks but returns an advance of eight columns: at
// scale 2 it covers 12 pixels and returns 16. The advance is returned even when the frame has no
// area.
int32_t M11_Font_DrawChar(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                          int32_t y, int32_t code, int32_t ink, int32_t background, int32_t scale) {
    if (!font || scale < 1 || !fb || !font->loaded) return 0;
    if (fb_width > 0 && fb_height > 0) {
        // The sixth column is column 0 of the next cell; past the last cell
        // (codes of 128 and above) everything is blank.
        int64_t first_column = 8 * (int64_t)code + 3;
        for (int64_t i = 0; i < M11_FONT_HEIGHT; ++i) {
            for (int64_t j = 0; j < 6; ++j) {
                bool ink_pixel = bit(font, first_column + j, i);
                // A negative background means transparent, so blank pixels leave the frame as it
                // is.
                if (!ink_pixel && background < 0) continue;
                fill_block(fb, fb_width, fb_height, x + j * (int64_t)scale, y + i * (int64_t)scale, scale,
                           ink_pixel ? ink : background);
            }
        }
    }
    return saturate(8 * (int64_t)scale);
}

// Returns the width of the last line only, since each newline resets the count: "AB\nC" at scale 1
// draws C seven pixels lower and returns 8.
int32_t M11_Font_DrawString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                            int32_t y, const char *text, int32_t ink, int32_t background, int32_t scale) {
    if (!font || !font->loaded || !text) return 0;
    if (scale < 2) scale = 1;
    const int64_t advance = fb ? 8 * (int64_t)scale : 0;  // what a refused character adds: nothing
    int64_t pen_x = x, pen_y = y, line = 0;
    // Read as unsigned so that bytes from 0x80 up become codes 128-255 rather than negative ones.
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        if (*p == '\n') {
            pen_y += 7 * (int64_t)scale;
            pen_x = x;
            line = 0;
            continue;
        }
        // A pen that has run past the 32-bit range is far off any frame.
        if (pen_x >= INT32_MIN && pen_x <= INT32_MAX && pen_y >= INT32_MIN && pen_y <= INT32_MAX) {
            M11_Font_DrawChar(font, fb, fb_width, fb_height, (int32_t)pen_x, (int32_t)pen_y, *p, ink, background,
                              scale);
        }
        pen_x += advance;
        line += advance;
    }
    return saturate(line);
}

// Counts 8 per character at scale 1 over the whole text, newlines excepted, so "AB\nC" measures
// 24.
int32_t M11_Font_MeasureString(const char *text) {
    if (!text) return 0;
    int64_t width = 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '\n') width += 8;
    }
    return saturate(width);
}

int32_t M11_Font_DrawIigsChar(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                              int32_t y, int32_t code, int32_t ink, int32_t background) {
    if (!iigs_usable(font, fb, fb_width, fb_height, ink, background) || code < 0 || code > 127) return 0;
    draw_five_column_glyph(font, fb, fb_width, fb_height, x, y, (uint32_t)code, ink, background, true);
    return 6;
}

int32_t M11_Font_DrawIigsString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                                int32_t y, const char *text, int32_t ink, int32_t background) {
    if (!iigs_usable(font, fb, fb_width, fb_height, ink, background) || !text) return 0;
    size_t n = 0;
    // The whole text is checked before the first glyph is drawn, so a refused string leaves the
    // frame untouched. A length of exactly M11_FONT_IIGS_MAX_TEXT is still accepted.
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p, ++n) {
        if (*p >= 128 || n >= (size_t)M11_FONT_IIGS_MAX_TEXT) return 0;
    }
    for (size_t k = 0; k < n; ++k) {
        draw_five_column_glyph(font, fb, fb_width, fb_height, x + 6 * (int64_t)k, y, (unsigned char)text[k], ink,
                               background, true);
    }
    return (int32_t)(6 * n);
}

// Works with any loaded font, without the iigs flag, and treats cell 0 as the space character. The
// sixth column of each character keeps what the frame held.
int32_t M11_Font_DrawF31CEDTAsciiString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                        int32_t x, int32_t y, const char *text, int32_t ink, int32_t background) {
    if (!font || !font->loaded || !fb || !text || fb_width < 1 || fb_height < 1 || background < 0 ||
        background > 255) {
        return 0;
    }
    int64_t k = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p, ++k) {
        // Codes 32-101 map to cells 0-69, so 'A' uses cell 33. Characters are checked as they are
        // drawn: a refused one returns 0, while the glyphs before it stay in the frame.
        if (*p < 32 || *p > 101) return 0;
        draw_five_column_glyph(font, fb, fb_width, fb_height, x + 6 * k, y, (uint32_t)(*p - 32), ink, background,
                               false);
    }
    return saturate(6 * k);
}

/*
 * Loads bitmap fonts through the different loaders and checks the pixels the drawing calls leave
 * in a small frame. The font is a one-bit sheet of 1024 by 6 pixels, 768 bytes: 128 cells side by
 * side, with byte 128 * row + code holding one row of a cell. The tests build such a sheet by hand
 * or from a pattern, load it, draw into a frame filled with a marker colour, then compare the
 * pixels and the returned advance. A font must be loaded before it can draw, and the IIGS calls
 * also need the IIGS loader.
 */
#include "shared/formats/font_m11.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "support/asset_loader_test_files.h"

namespace {

using gfxtest::Bytes;
using loadertest::PcItem;

// No test draws with this colour, so a pixel that still holds it was not written, even where the
// background drawn is 0 or 1.
constexpr uint8_t kPaper = 0xEE;

// A raw bitmap with a few glyphs set: character c's cell byte in row r.
struct Glyphs {
    Bytes bitmap = Bytes(768, 0);
    // Bits 4 to 0 are the glyph's five columns from left to right, so 0x10 is the first and 0x01
    // the fifth. For 'A' (65) in row 2 the byte is 128 * 2 + 65 = 321.
    void set(int code, int row, uint8_t bits) { bitmap[128 * row + code] = bits; }
};

// A bitmap where every byte differs, so any misplaced row or cell shows.
Bytes patterned_bitmap() {
    Bytes b(768);
    // i * 37 alone repeats after 256 bytes, which is two rows. The row term breaks that: byte 0 is
    // 5 and byte 256 is 27.
    for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 37 + (i >> 7) * 11 + 5);
    return b;
}

Bytes bitmap_as_pixels(const Bytes &bitmap, uint8_t ink) {
    Bytes pixels(1024 * 6, 0);
    for (int r = 0; r < 6; ++r) {
        for (int x = 0; x < 1024; ++x) {
            // The highest bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
            if ((bitmap[128 * r + x / 8] >> (7 - x % 8)) & 1) pixels[r * 1024 + x] = ink;
        }
    }
    return pixels;
}

struct Fb {
    int w, h;
    std::vector<uint8_t> px;
    Fb(int width, int height) : w(width), h(height), px((size_t)width * height, kPaper) {}
    uint8_t at(int x, int y) const { return px[(size_t)y * w + x]; }
    // Counts pixels that differ from the paper, so background pixels count as well as ink.
    int changed() const {
        int n = 0;
        for (uint8_t b : px) n += b != kPaper;
        return n;
    }
};

// A PC graphics file whose font item is stored as given.
struct FontFile {
    // The buffer is a member so that it lives as long as the stream opened on it; the destructor
    // body closes the stream before the members go.
    Bytes file;
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatIndex index{};
    FontFile(int count, int item, const Bytes &stored, uint16_t expanded = 768) {
        PcItem font;
        font.bytes = stored;
        font.expanded = expanded;
        font.width = 1024;
        font.height = 6;
        file = loadertest::pc_file(count, {{item, font}});
        // A constructor cannot use ASSERT, which returns from the function, so a failure here is
        // recorded and the test goes on.
        EXPECT_EQ(F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream, &index), 1);
        EXPECT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream), 1);
    }
    ~FontFile() {
        F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
        F0479_MEMORY_FreeGraphicsDatState_Compat(&index);
    }
};

TEST(Font, LoadsTheFontItemInEveryStoredForm) {
    const Bytes bitmap = patterned_bitmap();
    // The filler goes in front, so a loader that took the first 768 bytes would bring 0xAB into
    // the bitmap.
    Bytes padded772(4, 0xAB);
    padded772.insert(padded772.end(), bitmap.begin(), bitmap.end());
    Bytes padded777(9, 0xAB);
    padded777.insert(padded777.end(), bitmap.begin(), bitmap.end());
    const Bytes compressed = loadertest::img3_item(1024, 6, bitmap_as_pixels(bitmap, 9));
    // A compressed item of exactly 768 bytes would have the size of a raw bitmap, and the case
    // would no longer tell the two forms apart.
    ASSERT_NE(compressed.size(), 768u);

    struct Case {
        const char *name;
        int count, item;
        Bytes stored;
        uint16_t expanded;
        int32_t found;  // the item the index offers
        int ok;
        int32_t graphic;
    } cases[] = {
        {"raw 768", 558, 557, bitmap, 768, 557, 1, 557},
        {"compressed picture", 558, 557, compressed, 768, 557, 1, 557},
        {"772 bytes: the last 768", 558, 557, padded772, 768, 557, 1, 557},
        {"777 bytes", 558, 557, padded777, 768, 557, 0, -1},
        {"later item preferred", 696, 695, bitmap, 768, 695, 1, 695},
        {"expanded size not a font", 558, 557, bitmap, 767, -1, 0, -1},
        {"too few items", 557, 556, bitmap, 768, -1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FontFile f(c.count, c.item, c.stored, c.expanded);
        // The index goes by the expanded size and not the stored one: the 777-byte item is found
        // as 557, yet loading it fails and the font keeps -1.
        EXPECT_EQ(M11_Font_FindGraphicIndex(&f.index), c.found);
        M11Font font;
        M11_Font_Init(&font);
        ASSERT_EQ(M11_Font_LoadFromGraphicsDat(&font, &f.stream, &f.index), c.ok);
        EXPECT_EQ(M11_Font_ResolvedGraphicIndex(&font), c.graphic);
        EXPECT_EQ(M11_Font_IsLoaded(&font), c.ok);
        if (c.ok) {
            EXPECT_EQ(Bytes(font.bitmap, font.bitmap + 768), bitmap);
        }
    }
}

TEST(Font, BitmapLoadersCheckTheirSize) {
    const Bytes bitmap = patterned_bitmap();
    M11Font font;
    M11_Font_Init(&font);
    EXPECT_EQ(M11_Font_ResolvedGraphicIndex(&font), -1);
    EXPECT_EQ(M11_Font_LoadFromRawBitmap(&font, 21, bitmap.data(), 767), 0);
    EXPECT_EQ(M11_Font_LoadFromRawBitmap(&font, 21, bitmap.data(), 769), 0);
    Bytes pixels = bitmap_as_pixels(bitmap, 3);
    // The buffer really holds seven rows, so the refusal is about the height. The later load with
    // height 6 reads the first six rows of the same buffer.
    pixels.resize(1024 * 7, 0);
    EXPECT_EQ(M11_Font_LoadFromIndexedPixels(&font, 557, pixels.data(), 1024, 7), 0);
    EXPECT_EQ(M11_Font_LoadFromIndexedPixels(&font, 557, pixels.data(), 1023, 6), 0);
    EXPECT_EQ(M11_Font_IsLoaded(&font), 0);

    ASSERT_EQ(M11_Font_LoadFromIndexedPixels(&font, 557, pixels.data(), 1024, 6), 1);
    EXPECT_EQ(Bytes(font.bitmap, font.bitmap + 768), bitmap) << "every non-zero pixel is ink";
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 21, bitmap.data(), 768), 1);
    EXPECT_EQ(M11_Font_ResolvedGraphicIndex(&font), 21);
    EXPECT_EQ(font.iigs, 0u);
    EXPECT_EQ(M11_Font_GetPixel(&font, 0, 0), (bitmap[0] >> 7) & 1);
    // The last pixel of the sheet is the lowest bit of byte 128 * 5 + 127 = 767. One step further
    // in either direction reads as 0.
    EXPECT_EQ(M11_Font_GetPixel(&font, 1023, 5), bitmap[767] & 1);
    EXPECT_EQ(M11_Font_GetPixel(&font, 1024, 0), 0);
    EXPECT_EQ(M11_Font_GetPixel(&font, 0, 6), 0);
    EXPECT_EQ(M11_Font_GetPixel(&font, -1, 0), 0);
}

TEST(Font, StringExampleDrawsAndMeasures) {
    Glyphs g;
    g.set('A', 0, 0x10);  // column 3: the glyph's first column, top row
    g.set('B', 0, 0x10);
    g.set('C', 0, 0x10);
    M11Font font;
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, g.bitmap.data(), 768), 1);
    Fb fb(64, 40);
    // The result is the width of the last line, one character of 8. The newline goes back to x =
    // 10 and moves down 7 rows, from 20 to 27.
    EXPECT_EQ(M11_Font_DrawString(&font, fb.px.data(), fb.w, fb.h, 10, 20, "AB\nC", 4, -1, 1), 8);
    EXPECT_EQ(fb.at(10, 20), 4);
    EXPECT_EQ(fb.at(18, 20), 4);
    EXPECT_EQ(fb.at(10, 27), 4);
    EXPECT_EQ(fb.changed(), 3);
    // Measuring adds up the characters of both lines, 3 * 8 = 24, where drawing the same text
    // returns 8.
    EXPECT_EQ(M11_Font_MeasureString("AB\nC"), 24);
    EXPECT_EQ(M11_Font_MeasureString(""), 0);
    EXPECT_EQ(M11_Font_MeasureString(nullptr), 0);

    // Scale 0 counts as 1; the last line's width is the result.
    Fb again(64, 40);
    EXPECT_EQ(M11_Font_DrawString(&font, again.px.data(), again.w, again.h, 10, 20, "A\nBCD", 4, -1, 0), 24);
    EXPECT_EQ(M11_Font_DrawString(&font, again.px.data(), again.w, again.h, 0, 0, nullptr, 4, -1, 1), 0);
    M11Font empty;
    M11_Font_Init(&empty);
    EXPECT_EQ(M11_Font_DrawString(&empty, again.px.data(), again.w, again.h, 0, 0, "A", 4, -1, 1), 0);
}

TEST(Font, CharacterBlocksBackgroundAndSixthColumn) {
    Glyphs g;
    // 'A': an outline; its sixth column comes from 'B''s first column.
    for (int r = 0; r < 6; ++r) g.set('A', r, (r == 0 || r == 5) ? 0x1F : 0x11);
    // The sixth column is the highest bit of the next cell, so this one bit of 'B' appears at the
    // right edge of 'A'.
    g.set('B', 2, 0x80);
    M11Font font;
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, g.bitmap.data(), 768), 1);

    Fb fb(32, 32);
    // At scale 2 the six columns and rows fill 12 by 12 pixels, from 4 to 15, but the advance is 8
    // * 2 = 16. The gap of 4 pixels gets no background.
    EXPECT_EQ(M11_Font_DrawChar(&font, fb.px.data(), fb.w, fb.h, 4, 4, 'A', 7, 1, 2), 16);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 4 && x < 16 && y >= 4 && y < 16;
            if (!inside) {
                EXPECT_EQ(fb.at(x, y), kPaper) << x << "," << y;
                continue;
            }
            int j = (x - 4) / 2, i = (y - 4) / 2;
            // Pixel (14, 8) gives j = 5 and i = 2, the bit borrowed from 'B'.
            bool ink = j < 5 ? ((g.bitmap[128 * i + 'A'] >> (4 - j)) & 1) : (i == 2);
            EXPECT_EQ(fb.at(x, y), ink ? 7 : 1) << x << "," << y;
        }
    }

    Fb only_ink(32, 32);
    M11_Font_DrawChar(&font, only_ink.px.data(), only_ink.w, only_ink.h, 4, 4, 'A', 7, -1, 2);
    // The outline has 5 + 5 + 8 blocks and the borrowed bit adds one: 19 blocks of 2 by 2 are 76
    // pixels.
    EXPECT_EQ(only_ink.changed(), (5 + 5 + 4 * 2 + 1) * 4) << "ink blocks only";

    // A single character refuses scale 0, whereas DrawString takes it as 1.
    struct Refused {
        const M11Font *font;
        uint8_t *fb;
        int32_t scale;
    } refused[] = {{nullptr, fb.px.data(), 1}, {&font, nullptr, 1}, {&font, fb.px.data(), 0}, {&font, fb.px.data(), -3}};
    for (const Refused &r : refused) EXPECT_EQ(M11_Font_DrawChar(r.font, r.fb, 32, 32, 0, 0, 'A', 7, 1, r.scale), 0);

    // Past the last cell everything is blank; the advance stays.
    Glyphs full;
    std::memset(full.bitmap.data(), 0xFF, 768);
    M11Font solid;
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&solid, 557, full.bitmap.data(), 768), 1);
    for (int32_t code : {128, 200}) {
        Fb blank(8, 8);
        EXPECT_EQ(M11_Font_DrawChar(&solid, blank.px.data(), 8, 8, 0, 0, code, 7, -1, 1), 8);
        EXPECT_EQ(blank.changed(), 0) << code;
    }
    // The byte after cell 127 is cell 0 of the next row, or past the bitmap in the last row, so it
    // must not supply a sixth column. All bits are set here, so such a read would show.
    Fb last(8, 8);
    M11_Font_DrawChar(&solid, last.px.data(), 8, 8, 0, 0, 127, 7, -1, 1);
    EXPECT_EQ(last.changed(), 5 * 6) << "character 127 has no sixth column";
}

TEST(Font, HugeScaleIsClippedNotLooped) {
    Glyphs g;
    g.set('A', 0, 0x10);
    M11Font font;
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, g.bitmap.data(), 768), 1);
    Fb fb(16, 16);
    // One block is 16777216 pixels wide, so the loops must be cut to the 16 by 16 frame. The
    // blocks after the first start far outside it and leave its ink alone.
    EXPECT_EQ(M11_Font_DrawChar(&font, fb.px.data(), fb.w, fb.h, 0, 0, 'A', 3, 9, 1 << 24), 8 << 24);
    EXPECT_EQ(fb.at(15, 15), 3) << "the first block covers the frame";
    // Eight times this scale does not fit in 32 bits, so the advance stops at INT32_MAX.
    EXPECT_EQ(M11_Font_DrawChar(&font, fb.px.data(), fb.w, fb.h, INT32_MIN, INT32_MIN, 'A', 4, -1, INT32_MAX), INT32_MAX);
    // The third character would start at INT32_MAX + 8. The position must not wrap round into the
    // frame, and the width is still 4 * 8.
    EXPECT_EQ(M11_Font_DrawString(&font, fb.px.data(), fb.w, fb.h, INT32_MAX - 8, 0, "AAAA", 4, -1, 1), 32);
}

TEST(Font, IigsGlyphs) {
    Glyphs g;
    for (int r = 0; r < 6; ++r) g.set('A', r, 0x15);  // columns 0, 2 and 4
    g.set('B', 0, 0x1F);
    M11Font font;
    ASSERT_EQ(M11_Font_LoadIigsFromRawBitmap(&font, g.bitmap.data(), 768), 1);
    EXPECT_EQ(M11_Font_ResolvedGraphicIndex(&font), 557);
    EXPECT_EQ(font.iigs, 1u);

    Fb fb(20, 12);
    // The y given is the fifth of the six rows, so y = 5 covers rows 1 to 6. Each character
    // advances 6, and its sixth column is painted 0.
    EXPECT_EQ(M11_Font_DrawIigsString(&font, fb.px.data(), fb.w, fb.h, 2, 5, "AB", 15, 0), 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            int want = kPaper;
            if (y >= 1 && y <= 6 && x >= 2 && x < 14) {
                int k = (x - 2) / 6, c = (x - 2) % 6, r = y - 1;
                uint8_t bits = g.bitmap[128 * r + (k ? 'B' : 'A')];
                want = (c < 5 && ((bits >> (4 - c)) & 1)) ? 15 : 0;
            }
            EXPECT_EQ(fb.at(x, y), want) << x << "," << y;
        }
    }

    Fb untouched(20, 12);
    // The whole string is checked before drawing: the byte 0xC8 is above 127, so not even the 'A'
    // appears. Colour 16 is refused while 15 is accepted.
    EXPECT_EQ(M11_Font_DrawIigsString(&font, untouched.px.data(), 20, 12, 2, 5, "A\xC8", 15, 0), 0);
    EXPECT_EQ(M11_Font_DrawIigsString(&font, untouched.px.data(), 20, 12, 2, 5, "A", 16, 0), 0);
    EXPECT_EQ(M11_Font_DrawIigsChar(&font, untouched.px.data(), 20, 12, 2, 5, 128, 15, 0), 0);
    EXPECT_EQ(M11_Font_DrawIigsString(&font, untouched.px.data(), 20, 12, 2, 5, "", 15, 0), 0);
    EXPECT_EQ(untouched.changed(), 0);
    // The same font, frame and position do draw, so the zeros above come from the arguments under
    // test.
    EXPECT_EQ(M11_Font_DrawIigsChar(&font, untouched.px.data(), 20, 12, 2, 5, 'A', 15, 0), 6);

    M11Font plain;
    // The bitmap is the same; the other loader leaves the iigs mark at 0, and the IIGS call then
    // refuses the font.
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&plain, 557, g.bitmap.data(), 768), 1);
    EXPECT_EQ(M11_Font_DrawIigsString(&plain, fb.px.data(), 20, 12, 2, 5, "A", 15, 0), 0) << "not the IIGS font";
}

TEST(Font, GlyphsStartingAtCharacter32) {
    Glyphs g;
    // Cell 0 stands for character 32 here, so 'A' (65) is read from cell 33 and 'b' (98) from cell
    // 66.
    g.set('A' - 32, 0, 0x10);
    g.set('b' - 32, 0, 0x01);
    M11Font font;
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 0, g.bitmap.data(), 768), 1);

    Fb fb(20, 12);
    // With y = 4 the top row lands on 0. 'b' starts at x = 6, which puts its fifth column at 10.
    EXPECT_EQ(M11_Font_DrawF31CEDTAsciiString(&font, fb.px.data(), fb.w, fb.h, 0, 4, "Ab", 9, 1), 12);
    EXPECT_EQ(fb.at(0, 0), 9) << "A's first column, top row";
    EXPECT_EQ(fb.at(10, 0), 9) << "b's fifth column";
    EXPECT_EQ(fb.at(5, 0), kPaper) << "the sixth column is not written";
    // Two characters of 5 by 6 pixels count in full because the background is painted too.
    EXPECT_EQ(fb.changed(), 2 * 5 * 6);

    Fb partial(20, 12);
    // Characters are checked one at a time, unlike in the IIGS string, so a refused one returns 0
    // after earlier ones are already in the frame.
    EXPECT_EQ(M11_Font_DrawF31CEDTAsciiString(&font, partial.px.data(), 20, 12, 0, 4, "Az", 9, 1), 0);
    EXPECT_EQ(partial.at(0, 0), 9) << "A stays drawn";
    EXPECT_EQ(partial.changed(), 5 * 6);
    // A colour has to fit in one byte; 256 and -1 fall just outside that range.
    EXPECT_EQ(M11_Font_DrawF31CEDTAsciiString(&font, partial.px.data(), 20, 12, 0, 4, "A", 9, 256), 0);
    EXPECT_EQ(M11_Font_DrawF31CEDTAsciiString(&font, partial.px.data(), 20, 12, 0, 4, "A", 9, -1), 0);
}

}  // namespace

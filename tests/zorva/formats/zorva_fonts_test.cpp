// Fonts: RLOWFIX.BIN's three FONT resources and FONT256.S2D as the disc
// reader gives them, glyph rows decoded bit for bit, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/byte_builders.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_fonts.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Checks two font formats against synthetic disc files: the numbered FONT resources, parsed and
// decoded from raw bytes and a font number, and the S2D font, decoded once into a description that
// its accessors then need beside the same bytes. Mind the return values: parsing, decoding and
// retaining the source words give 1 for success and 0 for refusal, while the S2D accessors give 0
// for success and -1 for failure.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaFonts, RlowfixFontsParseAtTheirOffsets) {
    const std::string &b = gktest::zorva_disc_file("RLOWFIX.BIN");
    auto dir = std::make_unique<ZorvaResDirectory>();
    ASSERT_EQ(zorva_v1_res_decode(u8(b), b.size(), dir.get()), 1);
    struct Case {
        uint32_t number, offset, count, width;
    };
    // The offsets follow from the glyph sizes. A 6-pixel row at two bits a pixel takes 2 bytes, so
    // a glyph of 12 rows takes 24, and 192 + 36 + 291 * 24 = 7212. A 12-pixel row takes 3 bytes, a
    // glyph 36, and 7212 + 36 + 250 * 36 = 16248.
    for (const Case c : {Case{0, 192, 291, 6}, Case{1, 7212, 250, 12}, Case{2, 16248, 710, 12}}) {
        const ZorvaResEntry *e = zorva_v1_res_find(dir.get(), "FONT", c.number);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->offset, c.offset);
        ZorvaFont012 f;
        ASSERT_EQ(zorva_v1_font012_parse(u8(b) + e->offset, e->size, c.number, &f), 1) << c.number;
        EXPECT_EQ(f.glyph_count, c.count);
        EXPECT_EQ(f.glyph_width, c.width);
        EXPECT_EQ(f.glyph_height, 12);
        // The number has to belong to the resource. Fonts 1 and 2 are both 12 pixels wide, so the
        // width alone could not tell them apart.
        EXPECT_EQ(zorva_v1_font012_parse(u8(b) + e->offset, e->size, c.number + 1, &f), 0);
        // One byte per pixel: 12 * 12 = 144 holds the largest glyph here, and the 6-pixel font
        // uses 72 of them.
        uint8_t px[144];
        EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(b) + e->offset, e->size, c.number, c.count - 1,
                                                px, sizeof px),
                  1);
        EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(b) + e->offset, e->size, c.number, c.count, px,
                                                sizeof px),
                  0);
    }
}

TEST(ZorvaFonts, GlyphRowsAndRefusals) {
    std::string font = gktest::zorva_font_resource(0, 2, 6);
    // Glyph data begins at byte 36, two bytes to a row. A stored pair of bits comes out as 3 minus
    // its value: zero bits give 3, and 0x1B gives 3, 2, 1, 0. The low four bits of a row's second
    // byte lie beyond the sixth pixel.
    font[36] = 0;
    font[37] = 0;
    font[38] = (char)0xFF;
    font[39] = (char)0xF0;
    font[40] = (char)0x1B;  // 00 01 10 11 ...
    font[41] = 0;
    uint8_t px[72];
    ASSERT_EQ(zorva_v1_font012_decode_glyph(u8(font), font.size(), 0, 0, px, sizeof px), 1);
    EXPECT_EQ(std::string((const char *)px, 6), std::string(6, 3));
    EXPECT_EQ(std::string((const char *)px + 6, 6), std::string(6, 0));
    EXPECT_EQ(std::string((const char *)px + 12, 4), std::string("\3\2\1\0", 4));
    EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(font), font.size(), 0, 0, px, 71), 0);
    // The last glyph must be whole inside the resource, not only begin there.
    EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(font), font.size() - 1, 0, 1, px, sizeof px), 0);
    // With two glyphs of 24 bytes after the 36, the last one fills bytes 60 to 83, so it needs the
    // full 84 bytes.
    EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(font), font.size(), 0, 1, px, sizeof px), 1);
    std::string wide = font;
    // Eight pixels still fit in 2 bytes a row, so the glyphs would lie where they did; it is the
    // width that is refused. The parse has filled its fields by then, so the return value must be
    // read first.
    wide[23] = 8;
    ZorvaFont012 f;
    EXPECT_EQ(zorva_v1_font012_parse(u8(wide), wide.size(), 0, &f), 0);
    EXPECT_EQ(f.glyph_width, 8);
    EXPECT_EQ(f.glyph_count, 2);
    EXPECT_EQ(zorva_v1_font012_decode_glyph(u8(wide), wide.size(), 0, 0, px, sizeof px), 0);
}

TEST(ZorvaFonts, Font256RegionsAndAccessors) {
    const std::string &s2d = gktest::zorva_disc_file("FONT256.S2D");
    ZorvaS2dFont f;
    ASSERT_EQ(zorva_v1_font_s2d_decode(u8(s2d), s2d.size(), &f), 1);
    EXPECT_EQ(f.region_count, 5u);
    EXPECT_EQ(f.words_per_row, 64u);
    EXPECT_EQ(f.rows, 64u);
    EXPECT_EQ(f.tilemap_words, 4096u);
    // Tilemap words advance by 2 per character, so the largest, 482, belongs to character 241, the
    // last of 242.
    EXPECT_EQ(f.largest_tilemap_word, 2 * 241);
    EXPECT_EQ(f.characters_in_use, 242u);
    EXPECT_EQ(f.character_tiles, 242u);
    EXPECT_EQ(f.palette_words, 256u);
    uint8_t tile[64];
    ASSERT_EQ(zorva_v1_font_s2d_copy_character_generator_tile(u8(s2d), s2d.size(), &f, 241, tile),
              0);
    // A tile takes 64 bytes, and region offsets count from byte 16 of the file.
    EXPECT_EQ(std::string((const char *)tile, 64),
              s2d.substr(f.regions[2].offset + 16 + 64 * 241, 64));
    EXPECT_EQ(zorva_v1_font_s2d_copy_character_generator_tile(u8(s2d), s2d.size(), &f, 242, tile),
              -1);
    uint16_t w = 0;
    // The map starts again after 242 characters: word 243 belongs to character 243 - 242 = 1,
    // hence 2.
    ASSERT_EQ(zorva_v1_font_s2d_page_tilemap_word(u8(s2d), s2d.size(), &f, 243, &w), 0);
    EXPECT_EQ(w, 2);
    ASSERT_EQ(zorva_v1_font_s2d_palette_word(u8(s2d), s2d.size(), &f, 3, &w), 0);
    EXPECT_EQ(w, (3 * 0x0842u) & 0x7FFF);
    ASSERT_EQ(zorva_v1_font_s2d_attribute_word(u8(s2d), s2d.size(), &f, 17, &w), 0);
    EXPECT_EQ(w, 1);
    auto words = std::make_unique<ZorvaS2dSourceWords>();
    ASSERT_EQ(zorva_v1_font_s2d_retain_source_words(u8(s2d), s2d.size(), &f, words.get()), 1);
    EXPECT_EQ(words->attributes[241], 241 % 16);

    // Three regions: decoded, yet every accessor fails.
    std::string three = s2d;
    // Region entries are 16 bytes long from byte 16, so this is entry 3. Clearing it also hides
    // entry 4, because counting stops at the first empty entry.
    gktest::put_be32(three, 16 + 48, 0);
    gktest::put_be32(three, 16 + 48 + 4, 0);
    ZorvaS2dFont t;
    ASSERT_EQ(zorva_v1_font_s2d_decode(u8(three), three.size(), &t), 1);
    EXPECT_EQ(t.region_count, 3u);
    EXPECT_EQ(zorva_v1_font_s2d_copy_character_generator_tile(u8(three), three.size(), &t, 0, tile),
              -1);
    EXPECT_EQ(zorva_v1_font_s2d_page_tilemap_word(u8(three), three.size(), &t, 0, &w), -1);
    EXPECT_EQ(zorva_v1_font_s2d_palette_word(u8(three), three.size(), &t, 0, &w), -1);
    EXPECT_EQ(zorva_v1_font_s2d_attribute_word(u8(three), three.size(), &t, 0, &w), -1);
    EXPECT_EQ(zorva_v1_font_s2d_retain_source_words(u8(three), three.size(), &t, words.get()), 0);
    // The same object was filled from the whole file before; the refused call has to clear its
    // mark so that the old words do not pass for new ones.
    EXPECT_EQ(words->valid, 0u);
    // Two regions, or no signature, are refused.
    std::string two = s2d;
    gktest::put_be32(two, 16 + 32, 0);
    gktest::put_be32(two, 16 + 32 + 4, 0);
    EXPECT_EQ(zorva_v1_font_s2d_decode(u8(two), two.size(), &t), 0);
    std::string unsigned_ = s2d;
    unsigned_[0] = 'X';
    EXPECT_EQ(zorva_v1_font_s2d_decode(u8(unsigned_), unsigned_.size(), &t), 0);
}

}  // namespace

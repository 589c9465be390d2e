/*
 * Checks the expansion of Amiga picture commands, first on single pictures and then on items
 * inside whole graphics files, stored plainly or as packed codes. The picture tests write commands
 * as hexadecimal text and compare the result with one digit per pixel. The file tests build the
 * big-endian layout and pass it to the probe, decode and receipt calls. The edition in a receipt
 * depends on the digests in the catalogue, which one test replaces inside a block of its own.
 */
#include "shared/formats/tk1_amiga_graphics.h"

#include <gtest/gtest.h>

#include "support/catalogue_digests.h"

#include <map>
#include <string>
#include <vector>

#include "deps/deps_md5.h"
#include "support/graphics_test_files.h"

namespace {

using gfxtest::Bytes;

// The prefix goes in front of the width and height, so an expander has to step over it before it
// can read the size.
Bytes amiga_picture(uint16_t width, uint16_t height, const std::string &commands, const Bytes &prefix = {}) {
    Bytes out = prefix;
    gfxtest::put16(&out, width, true);
    gfxtest::put16(&out, height, true);
    Bytes cmd = gfxtest::hex(commands);
    out.insert(out.end(), cmd.begin(), cmd.end());
    return out;
}

struct Case {
    const char *name;
    uint16_t width;
    uint16_t height;
    std::string commands;  // bytes as hexadecimal digits
    std::string expected;  // one digit per pixel; empty: must fail
};

TEST(AmigaPicture, CommandTable) {
    // The high digit of a command is its kind and the low digit its colour or, for skips, part of
    // the count. A count t stands for t + 1 pixels: 82 04 draws five of colour 2. B5 02 on a
    // picture two pixels wide copies three pixels from one row up, the third of which the same
    // copy has just written, then adds one of colour 5. EE 01 skips 1 + 257 = 258 pixels.
    const Case cases[] = {
        {"short runs; bytes after the last pixel are ignored", 5, 1, "35 0A FF FF", "5555A"},
        {"byte run", 5, 1, "82 04", "22222"},
        {"16-bit run", 10, 1, "C7 0009", "7777777777"},
        {"odd literal: the colour first", 3, 1, "91 02 AB", "1AB"},
        {"even literal: all from bytes", 4, 1, "93 03 1234", "1234"},
        {"16-bit literal", 3, 1, "D1 0002 AB", "1AB"},
        {"copy, then the colour", 2, 2, "12 B5 00", "2225"},
        {"16-bit copy", 2, 2, "12 F5 0000", "2225"},
        {"a copy runs forward over what it wrote", 2, 3, "12 B5 02", "2222" "25"},
        {"short skip leaves four pixels at 0", 6, 1, "06 A3 06", "600006"},
        {"skip of m + 1 (m up to 28)", 18, 1, "E0 06", std::string(17, '0') + "6"},
        {"skip of byte + 1", 4, 1, "ED 02 06", "0006"},
        {"skip of byte + 257", 259, 1, "EE 01 06", std::string(258, '0') + "6"},
        {"skip of 16-bit + 1", 4, 1, "EF 0002 06", "0006"},
        {"a copy in the first row", 2, 2, "B2 00 33", ""},
        {"a run past the end", 2, 1, "25", ""},
        {"a copy whose closing pixel passes the end", 2, 2, "12 B5 01", ""},
        {"the input ends first", 3, 1, "15", ""},
        {"literal bytes missing", 4, 1, "93 03 12", ""},
        {"a count byte missing", 4, 1, "82", ""},
    };
    for (const Case &c : cases) {
        Bytes item = amiga_picture(c.width, c.height, c.commands);
        // Skipped pixels are expected to be 0, so with this filler the expander has to clear them
        // itself.
        Bytes out((size_t)c.width * c.height, 0xEE);
        // Starting values other than 0 show that a refusal resets both sizes.
        uint16_t w = 9, h = 9;
        int ok = corvex_amiga_graphic_expand(item.data(), item.size(), out.data(), out.size(), &w, &h);
        if (c.expected.empty()) {
            EXPECT_EQ(ok, 0) << c.name;
            EXPECT_EQ(w, 0) << c.name;
            EXPECT_EQ(h, 0) << c.name;
            continue;
        }
        ASSERT_EQ(ok, 1) << c.name;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(out, gfxtest::pixels(c.expected)) << c.name;
    }
}

TEST(AmigaPicture, LeadingPairsAndRefusals) {
    Bytes plain = amiga_picture(5, 1, "35 0A");
    // The same picture behind two FF 81 pairs. Both calls must give the same pixels, and the sizes
    // may be left out by passing null.
    Bytes prefixed = amiga_picture(5, 1, "35 0A", {0xFF, 0x81, 0xFF, 0x81});
    Bytes a(5), b(5);
    ASSERT_EQ(corvex_amiga_graphic_expand(plain.data(), plain.size(), a.data(), a.size(), nullptr, nullptr), 1);
    ASSERT_EQ(tk1_v1_amiga36_graphic_expand(prefixed.data(), prefixed.size(), b.data(), b.size(), nullptr, nullptr), 1);
    EXPECT_EQ(a, b);

    Bytes out(64);
    // Only two bytes follow the pairs, enough for a width but not for a height.
    Bytes only_pairs = {0xFF, 0x81, 0xFF, 0x81, 0x00, 0x05};
    Bytes zero_width = amiga_picture(0, 4, "00");
    Bytes zero_height = amiga_picture(4, 0, "00");
    EXPECT_EQ(corvex_amiga_graphic_expand(only_pairs.data(), only_pairs.size(), out.data(), out.size(), nullptr, nullptr), 0);
    EXPECT_EQ(corvex_amiga_graphic_expand(zero_width.data(), zero_width.size(), out.data(), out.size(), nullptr, nullptr), 0);
    EXPECT_EQ(corvex_amiga_graphic_expand(zero_height.data(), zero_height.size(), out.data(), out.size(), nullptr, nullptr), 0);
    // The picture has five pixels and the buffer room for four.
    EXPECT_EQ(corvex_amiga_graphic_expand(plain.data(), plain.size(), out.data(), 4, nullptr, nullptr), 0) << "capacity";
    EXPECT_EQ(corvex_amiga_graphic_expand(nullptr, 8, out.data(), out.size(), nullptr, nullptr), 0);
}

// An older Amiga file: big-endian legacy layout whose second table holds
// expanded sizes.
Bytes old_amiga_file(const std::map<int, Bytes> &stored, const std::map<int, uint16_t> &expanded) {
    return gfxtest::legacy_file(stored, true, expanded);
}

TEST(AmigaGraphicsFile, DecodesPlainAndCompressedItems) {
    // 15 draws two pixels of colour 5, then B3 00 copies one from above and adds one of colour 3,
    // giving 5553.
    Bytes picture = gfxtest::picture_item(2, 2, gfxtest::hex("15 B300"), true);
    // Each byte of the picture becomes a code of its own. They are held as int because the 257
    // added at the end does not fit in a byte.
    std::vector<int> codes(picture.begin(), picture.end());
    codes.push_back(257);
    Bytes coded = gfxtest::pack_codes(codes, 9);
    // Three bytes cannot even hold a width and a height of two bytes each.
    Bytes tiny = {0, 1, 0};
    // Items 1 and 2 hold the same packed codes and differ only in the expanded size in the table.
    // That size must match what the codes give, so item 1 decodes and item 2 is refused.
    Bytes file = old_amiga_file({{0, picture}, {1, coded}, {2, coded}, {3, tiny}},
                                {{1, (uint16_t)picture.size()}, {2, (uint16_t)(picture.size() + 1)}});
    ASSERT_EQ(tk1_v1_amiga_graphics_probe(file.data(), file.size()), 1);
    for (uint32_t item : {0u, 1u}) {
        Bytes out(4, 0xEE);
        uint16_t w = 0, h = 0;
        ASSERT_EQ(tk1_v1_amiga_graphics_decode(file.data(), file.size(), item, out.data(), out.size(), &w, &h), 1) << item;
        EXPECT_EQ(out, gfxtest::pixels("5553"));
        EXPECT_EQ(w, 2);
    }
    Bytes out(16);
    EXPECT_EQ(tk1_v1_amiga_graphics_decode(file.data(), file.size(), 2, out.data(), out.size(), nullptr, nullptr), 0)
        << "the code gives one byte less than the table says";
    EXPECT_EQ(tk1_v1_amiga_graphics_decode(file.data(), file.size(), 3, out.data(), out.size(), nullptr, nullptr), 0)
        << "expanded size 3";
    // The file has 575 items, so this is the first index past the end.
    EXPECT_EQ(tk1_v1_amiga_graphics_decode(file.data(), file.size(), 575, out.data(), out.size(), nullptr, nullptr), 0);
}

TEST(AmigaGraphicsFile, ProbeAndReceipt) {
    Bytes older = old_amiga_file({{7, Bytes(100, 3)}}, {});
    Tk1AmigaGraphicsReceipt r{};
    ASSERT_EQ(tk1_v1_amiga_graphics_receipt(older.data(), older.size(), &r), 0);
    EXPECT_EQ(r.valid, 1u);
    EXPECT_EQ(r.item_count, 575);
    EXPECT_EQ(r.file_size, older.size());
    EXPECT_EQ(r.variant, 0u) << "unknown digest";
    EXPECT_EQ(r.edition, 0u);
    uint8_t digest[16];
    ASSERT_EQ(deps_md5_buffer(older.data(), older.size(), digest), 1);
    EXPECT_EQ(Bytes(r.md5, r.md5 + 16), Bytes(digest, digest + 16));
    {
        // The editions are the catalogue's: the same file named as the
        // French 2.0 one is that edition.
        gktest::ScopedCatalogueDigests cat;
        // Entry 1 of this group is reported as edition 1 and variant 2, as variant 0 already means
        // an unknown file.
        cat.game_view.md5[M12_GVD_TK1_AMIGA + 1] = cat.md5(older);
        ASSERT_TRUE(cat.install());
        // The bytes are the same as before and only the catalogue has changed, so the edition is
        // looked up anew at each call.
        ASSERT_EQ(tk1_v1_amiga_graphics_receipt(older.data(), older.size(), &r), 0);
        EXPECT_EQ(r.variant, 2u);
        EXPECT_EQ(r.edition, 1u);
    }

    // The right size and opening word are not enough for this form. Without a known digest it is
    // refused, whereas the older layout is accepted with variant 0.
    Bytes form36(TK1_AMIGA36_GRAPHICS_SIZE, 0);
    form36[0] = 0x80;
    form36[1] = 0x01;
    r.valid = 7;
    EXPECT_EQ(tk1_v1_amiga_graphics_receipt(form36.data(), form36.size(), &r), -1) << "not the known 3.6 file";
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(r.file_size, 0u);

    Bytes empty_items = old_amiga_file({}, {});
    EXPECT_EQ(tk1_v1_amiga_graphics_probe(empty_items.data(), empty_items.size()), 0) << "no item bytes at all";
    // The same items as in the accepted file, but with the byte order reversed.
    Bytes little = gfxtest::legacy_file({{7, Bytes(100, 3)}}, false);
    EXPECT_EQ(tk1_v1_amiga_graphics_receipt(little.data(), little.size(), &r), -1);
    EXPECT_EQ(tk1_v1_amiga_graphics_receipt(older.data(), older.size(), nullptr), -1);
    // Each item stays below 65,536 to fit its 16-bit size. Together they hold 6 * 60,000 + 55,000
    // = 415,000 bytes, and the tables in front take the file over that.
    Bytes too_big = old_amiga_file({{1, Bytes(60000, 1)}, {2, Bytes(60000, 1)}, {3, Bytes(60000, 1)},
                                    {4, Bytes(60000, 1)}, {5, Bytes(60000, 1)}, {6, Bytes(60000, 1)},
                                    {8, Bytes(55000, 1)}},
                                   {});
    ASSERT_GT(too_big.size(), 415000u);
    EXPECT_EQ(tk1_v1_amiga_graphics_probe(too_big.data(), too_big.size()), 0);
}

TEST(AmigaGraphicsFile, KnownTableHoldsTheSixEditions) {
    int per_edition[6] = {0};
    for (const auto &row : tk1_amiga_known) {
        // Must stop the test before the next line, which uses the edition as an index into six
        // counters.
        ASSERT_LT(row.edition, 6u);
        ++per_edition[row.edition];
    }
    // The four counts add up to six: 3 + 1 + 1 + 1.
    EXPECT_EQ(per_edition[1], 3);  // 2.0 in three languages
    EXPECT_EQ(per_edition[2], 1);
    EXPECT_EQ(per_edition[4], 1);
    EXPECT_EQ(per_edition[5], 1);
}

}  // namespace

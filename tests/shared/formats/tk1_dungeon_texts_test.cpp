/*
 * Tests the unpacking of dungeon texts, stored as five-bit codes, three to a 16-bit word.
 * Hand-packed words go straight to the offset decoder through at_offset, while record and scroll
 * decoding run on a dungeon that DungeonBuilder assembles and TextDungeon loads, so record numbers
 * follow the order of the add calls. The decoders return a character count or -1, and the tests
 * check it together with the text and its cut at small output sizes. The table decoder fills a
 * table that is freed before its next use.
 */
#include "shared/formats/tk1_dungeon_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

using gktest::DungeonBuilder;

// The first code lands in bits 10 to 14, the second in 5 to 9 and the third in 0 to 4, leaving bit
// 15 clear; word(31, 31, 31) is therefore 0x7FFF. Codes must be 0 to 31, or they spill into their
// neighbours.
uint16_t word(int a, int b, int c) { return (uint16_t)((a << 10) | (b << 5) | c); }

std::string at_offset(const std::vector<uint16_t> &words, int offset = 0, int size = 128) {
    // The buffer has at least one byte even when size is not positive, but the decoder is told the
    // real size. A byte that is counted but not written shows as Z.
    std::vector<char> out((size_t)(size > 0 ? size : 1), 'Z');
    int n = F0507_DUNGEON_DecodeTextAtOffset_Compat(words.data(), (int)words.size(), offset, out.data(), size);
    if (n < 0) return "<error " + std::to_string(-n) + ">";
    return std::string(out.data(), (size_t)n);
}

// A loaded dungeon whose text-string records are the given texts.
struct TextDungeon : gktest::LoadedDungeon {
    explicit TextDungeon(DungeonBuilder &b) : LoadedDungeon(with_a_map(b)) {}
    static const DungeonBuilder &with_a_map(DungeonBuilder &b) {
        if (b.map_count() == 0) b.add_map(1, 1);
        return b;
    }
    std::string decode(int index, int flags, int size = 128, int *rc = nullptr) {
        std::vector<char> out((size_t)size, 'Z');
        int n = F0508_DUNGEON_DecodeTextStringThing_Compat(&t, index, flags, out.data(), size);
        if (rc) *rc = n;
        // The terminator must stand at the returned length, or at the start after a failure, so
        // size has to be at least 1. Failure and an empty text both come back as an empty string;
        // pass rc to tell them apart.
        EXPECT_EQ(out[(size_t)(n < 0 ? 0 : n)], '\0');
        return n < 0 ? "" : std::string(out.data(), (size_t)n);
    }
};

TEST(DungeonTexts, CodesAndEscapes) {
    struct Case {
        const char *name;
        std::vector<uint16_t> words;
        std::string text;
    };
    // Codes 0 to 25 are letters, 26 a space, 27 a stop, 28 the separator and 31 the end; 29 and 30
    // take the next code as a table index. That index may sit in the next word: in 29, 24, 29 and
    // 31, 31, 31 the first pair gives 0, the second pair crosses the boundary and gives 7, and the
    // following 31 ends the text. An escape with nothing after it adds nothing.
    const Case cases[] = {
        {"three end codes", {0x7FFF}, ""},
        {"letters, space and stop", {word(7, 8, 26), word(0, 25, 27), word(31, 31, 31)}, "HI AZ."},
        {"separator of a scroll", {word(1, 28, 2), word(31, 0, 0)}, "B\nC"},
        {"symbol escape: digits", {word(29, 24, 29), word(31, 31, 31)}, "07"},
        {"symbol escape: lower case", {word(29, 0, 29), word(23, 31, 0)}, "ax"},
        {"word escape: THE and YOU", {word(30, 2, 30), word(3, 31, 0)}, "THE YOU "},
        {"word escape: rare symbols", {word(30, 0, 30), word(9, 30, 10), word(31, 0, 0)}, "x\x7F"},
        {"runs to the end without an end code", {word(0, 1, 2), word(3, 4, 5)}, "ABCDEF"},
        {"escape as the last code", {word(0, 1, 30)}, "AB"},
    };
    for (const Case &c : cases) EXPECT_EQ(at_offset(c.words), c.text) << c.name;
    // An escaped 31 selects a table entry instead of ending the text.
    EXPECT_EQ(at_offset({word(29, 31, 0), word(31, 0, 0)}), "7A");
    EXPECT_EQ(at_offset({0x7FFF, word(2, 31, 0)}, 1), "C");
}

TEST(DungeonTexts, AtOffsetRefusesBadInput) {
    std::vector<uint16_t> words = {word(0, 31, 0)};
    char out[8] = "xxxxxxx";
    EXPECT_EQ(F0507_DUNGEON_DecodeTextAtOffset_Compat(nullptr, 1, 0, out, 8), -1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(at_offset(words, 1), "<error 1>");
    EXPECT_EQ(at_offset(words, -1), "<error 1>");
    EXPECT_EQ(at_offset(words, 0, 1), "<error 1>");
    EXPECT_EQ(F0507_DUNGEON_DecodeTextAtOffset_Compat(words.data(), 1, 0, nullptr, 8), -1);
    // The output is never overrun: room for one character.
    EXPECT_EQ(at_offset({word(0, 1, 2)}, 0, 2), "A");
}

TEST(DungeonTexts, KindsDecideSeparatorsAndFrames) {
    DungeonBuilder b;
    int plain = b.add_text_codes({7, 28, 8, 31});           // H sep I
    int the = b.add_text_codes({30, 2, 0, 31});              // word escape 2, then A
    int empty = b.add_text_words({0x7FFF});
    b.add_text_string(plain);
    b.add_text_string(the);
    b.add_text_string(empty);
    TextDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // The separator code becomes 0x80 in an inscription, a space in a message and a line feed in a
    // scroll. An inscription also gets 0x81 at its end and a message a line feed at its start,
    // even when the text is empty.
    EXPECT_EQ(d.decode(0, TK1_TEXT_INSCRIPTION), "H\x80I\x81");
    EXPECT_EQ(d.decode(0, TK1_TEXT_MESSAGE), "\nH I");
    EXPECT_EQ(d.decode(0, TK1_TEXT_SCROLL), "H\nI");
    EXPECT_EQ(d.decode(0, 7), "H\nI") << "any other kind reads as a scroll";
    EXPECT_EQ(d.decode(1, TK1_TEXT_MESSAGE), "\nTHE A");
    EXPECT_EQ(d.decode(1, TK1_TEXT_SCROLL), "THE A");
    // Code 30 in an inscription uses the inscription table.
    EXPECT_EQ(d.decode(1, TK1_TEXT_INSCRIPTION), std::string("\x13\x07\x04\x1A" "A\x81"));
    EXPECT_EQ(d.decode(2, TK1_TEXT_INSCRIPTION), "\x81");
    EXPECT_EQ(d.decode(2, TK1_TEXT_MESSAGE), "\n");
    // Small outputs: a message of out size 2 is its line feed alone; the
    // inscription's closing byte needs room like any other.
    EXPECT_EQ(d.decode(0, TK1_TEXT_MESSAGE, 2), "\n");
    // Three characters and the terminator fill the four bytes, so 0x81 is dropped. On the next
    // line the cut falls inside the expanded word THE.
    EXPECT_EQ(d.decode(0, TK1_TEXT_INSCRIPTION, 4), "H\x80I");
    EXPECT_EQ(d.decode(1, TK1_TEXT_SCROLL, 3), "TH");
}

TEST(DungeonTexts, InscriptionTable) {
    // Entries 2 and 3 expand to four bytes, the others to one. Arguments 10 and 11 lie past the
    // table and add nothing, leaving just the closing 0x81.
    const std::string expected[10] = {"\x1C", "\x1D", "\x13\x07\x04\x1A", "\x18\x0E\x14\x1A", "\x1E",
                                      "\x1F", "\x20", "\x21",             "\x22",             "\x23"};
    DungeonBuilder b;
    for (int n = 0; n < 12; ++n) b.add_text_string(b.add_text_codes({30, n, 31}));
    TextDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(d.decode(n, TK1_TEXT_INSCRIPTION), (n < 10 ? expected[n] : "") + "\x81") << n;
}

TEST(DungeonTexts, HiddenRecordsAndBadIndexes) {
    DungeonBuilder b;
    b.add_text("SECRET", false);
    b.add_text_string(999, true);  // beyond the text data
    TextDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    int rc = 9;
    // A hidden record is no failure: the result is 0 with an empty text until the force flag is
    // set.
    EXPECT_EQ(d.decode(0, TK1_TEXT_SCROLL, 128, &rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(d.decode(0, TK1_TEXT_SCROLL | TK1_TEXT_FORCE_VISIBLE, 128, &rc), "SECRET");
    EXPECT_EQ(rc, 6);
    for (int index : {1, 2, -1}) {
        d.decode(index, TK1_TEXT_FORCE_VISIBLE, 128, &rc);
        EXPECT_EQ(rc, -1) << index;
    }
    d.decode(0, TK1_TEXT_FORCE_VISIBLE, 1, &rc);
    EXPECT_EQ(rc, -1);
    char out[4] = "abc";
    EXPECT_EQ(F0508_DUNGEON_DecodeTextStringThing_Compat(nullptr, 0, 0, out, 4), -1);
    EXPECT_EQ(out[0], '\0');
}

TEST(DungeonTexts, ScrollsNameTheirTextRecord) {
    DungeonBuilder b;
    b.add_text("FIRST", true);
    b.add_text("HIDDEN\nLINE", false);
    b.add_scroll({.text_string_index = 1});
    b.add_scroll({.text_string_index = 5});
    TextDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    char out[64];
    // Scroll 0 names the hidden record 1 and still reads it in full: 6 + 1 + 4 = 11 characters.
    // Scroll 1 names a text record that does not exist, and there is no scroll 2.
    ASSERT_EQ(F0509_DUNGEON_DecodeScrollText_Compat(&d.t, 0, out, sizeof out), 11);
    EXPECT_STREQ(out, "HIDDEN\nLINE");
    EXPECT_EQ(F0509_DUNGEON_DecodeScrollText_Compat(&d.t, 1, out, sizeof out), -1);
    EXPECT_EQ(F0509_DUNGEON_DecodeScrollText_Compat(&d.t, 2, out, sizeof out), -1);
    EXPECT_STREQ(out, "");
}

TEST(DungeonTexts, StandardMirrorTextRoundTrips) {
    gktest::StandardDungeon sd = gktest::make_standard_dungeon();
    std::vector<uint8_t> bytes = sd.builder.with_checksum();
    Tk1DungeonHeader h{};
    Tk1DungeonThings t{};
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &h, &t), 1);
    char out[128];
    int index = tk1_thing_index(sd.mirror_text);
    EXPECT_GT(F0507_DUNGEON_DecodeTextAtOffset_Compat(t.text_words, t.text_word_count, t.text_strings[index].text_offset,
                                                      out, sizeof out), 0);
    EXPECT_STREQ(out, gktest::StandardDungeon::kMirrorText);
    F0500_DUNGEON_FreeDatHeader_Compat(&h);
    F0504_DUNGEON_FreeThingData_Compat(&t);
}

TEST(DungeonTexts, TableUnpacksEveryText) {
    // Read as one stream these are 0 28 1 31, then 30 2 31, then 29 25 31, then 31 and a lone 7.
    // The fourth text is empty because two end codes meet, and the 7 has no end code, so it makes
    // no fifth text.
    std::vector<uint16_t> words = {word(0, 28, 1), word(31, 30, 2), word(31, 29, 25), word(31, 31, 7)};
    Tk1TextTable table{};
    ASSERT_EQ(F0506_DUNGEON_DecodeTextTable_Compat(words.data(), (int)words.size(), &table), 1);
    ASSERT_EQ(table.count, 4);
    EXPECT_STREQ(table.texts[0], "A\nB");
    EXPECT_STREQ(table.texts[1], "THE ");
    EXPECT_STREQ(table.texts[2], "1");
    EXPECT_STREQ(table.texts[3], "");
    F0506_DUNGEON_FreeTextTable_Compat(&table);
    EXPECT_EQ(table.texts, nullptr);
    EXPECT_EQ(table.count, 0);
    F0506_DUNGEON_FreeTextTable_Compat(&table);

    // Long texts are cut at 127 characters.
    std::vector<uint16_t> longer(60, word(0, 1, 2));
    longer.push_back(0x7FFF);
    ASSERT_EQ(F0506_DUNGEON_DecodeTextTable_Compat(longer.data(), (int)longer.size(), &table), 1);
    // The 180 characters end at the first code of 0x7FFF and its other two codes each end an empty
    // text, so the count is 3. The characters past 127 are dropped, not moved into a new entry.
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(std::strlen(table.texts[0]), 127u);
    F0506_DUNGEON_FreeTextTable_Compat(&table);

    std::vector<uint16_t> no_end = {word(0, 1, 2)};
    EXPECT_EQ(F0506_DUNGEON_DecodeTextTable_Compat(no_end.data(), 1, &table), 0);
    EXPECT_EQ(F0506_DUNGEON_DecodeTextTable_Compat(no_end.data(), 0, &table), 0);
    EXPECT_EQ(F0506_DUNGEON_DecodeTextTable_Compat(nullptr, 3, &table), 0);
    EXPECT_EQ(table.texts, nullptr);
}

}  // namespace

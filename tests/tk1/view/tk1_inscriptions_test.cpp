/*
 * Checks how packed wall texts become laid out lines of glyphs. A text is a run of 5-bit codes,
 * three to a word, which is unpacked up to its end code, expanded where escapes occur, and split
 * into centred lines. The resulting material then goes through a gate that works the layout out
 * again and answers with one bit per line that shows glyphs. Receipts and presentations wrap the
 * same material for a chosen text or for the list of things on a square. A small store builds the
 * packed input for the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "tk1/view/tk1_inscriptions.h"

namespace {

// A text store and one text thing per text, each visible, built from
// streams of 5-bit codes (padded with 31 to whole words).
struct TextStore {
    // One shared run of words for all texts; a text knows only where its first word lies.
    std::vector<uint16_t> words;
    std::vector<Tk1ThingTextString> texts;
    Tk1DungeonThings things{};

    // Returns the index of the new text. Codes are packed from the high bits down, so 19, 7, 4
    // becomes (19 << 10) | (7 << 5) | 4. The padding with 31 is the end code, so a text given
    // without one still ends if its count is not a multiple of three.
    int add(std::initializer_list<int> codes, bool visible = true) {
        const int first = (int)words.size();
        std::vector<int> c(codes);
        while (c.size() % 3) c.push_back(31);
        for (size_t i = 0; i < c.size(); i += 3)
            words.push_back((uint16_t)((c[i] << 10) | (c[i + 1] << 5) | c[i + 2]));
        texts.push_back(Tk1ThingTextString{0xFFFE, (uint8_t)(visible ? 1 : 0), (uint16_t)first});
        return (int)texts.size() - 1;
    }
    // The record points into the vectors, and a later add() may move their memory. Call this again
    // after each add(), before the record is used.
    const Tk1DungeonThings *get() {
        things.text_words = words.data();
        things.text_word_count = (int32_t)words.size();
        things.text_strings = texts.data();
        things.text_string_count = (int32_t)texts.size();
        return &things;
    }
};

TEST(Inscriptions, OneWordLaysOutOneCentredLine) {
    TextStore s;
    const int t = s.add({19, 7, 4, 26, 31, 0});
    Tk1V1InscriptionMaterial m{};
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), t, &m), 1);
    // Codes 19, 7, 4 and 26 give four glyphs, so the end stands at position 4. The two words are
    // all that the six codes fill.
    EXPECT_EQ(m.end_position, 4);
    EXPECT_EQ(m.word_count, 2);
    EXPECT_STREQ(m.text, "THE ");
    EXPECT_EQ(m.line_count, 1);
    // A glyph is 8 wide, so four make 32, and the line starts half of that left of 112: 112 - 16 =
    // 96.
    EXPECT_EQ(m.lines[0].x, 96);
    EXPECT_EQ(m.lines[0].y, 41);
    EXPECT_EQ(m.lines[0].width, 32);
    EXPECT_EQ(m.lines[0].last, 1);
    uint32_t bits = 0;
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, &bits), 1);
    EXPECT_EQ(bits, 1u);
    // A hidden text, an index past the texts and a text with no end code in
    // the store give nothing.
    const int hidden = s.add({0, 31}, false);
    EXPECT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), hidden, &m), 0);
    // The material held a good result before, so a refusal must also withdraw the old one.
    EXPECT_EQ(m.valid, 0);
    EXPECT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), 9, &m), 0);
    TextStore open;
    // A single word with three letters and no 31: decoding has to stop at the end of the store
    // instead of reading on.
    open.words = {(uint16_t)((1 << 10) | (2 << 5) | 3)};
    open.texts.push_back({0xFFFE, 1, 0});
    EXPECT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(open.get(), 0, &m), 0);
}

TEST(Inscriptions, EscapesExpandAndSpecialGlyphsLeaveNoText) {
    TextStore s;
    const int first = s.add({29, 2, 31});
    const int second = s.add({30, 2, 31});
    const int symbol = s.add({0, 29, 4, 1, 31});
    const int dropped = s.add({29, 12, 30, 5, 0, 31});  // codes that give nothing
    Tk1V1InscriptionMaterial a{}, b{};
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), first, &a), 1);
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), second, &b), 1);
    // Codes 29 and 30 both open an escape, and with 2 behind them both expand to the same word.
    EXPECT_EQ(std::memcmp(a.decoded, b.decoded, 6), 0);
    EXPECT_STREQ(a.text, "THE ");
    EXPECT_EQ(a.decoded_hash, b.decoded_hash);

    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), symbol, &a), 1);
    // The pair 29, 4 becomes the single glyph 30, and the end code is stored as 129. One glyph
    // without a letter empties the whole text, though the glyphs and the line length of 3 remain.
    const uint8_t glyphs[] = {0, 30, 1, 129};
    EXPECT_EQ(std::memcmp(a.decoded, glyphs, 4), 0);
    EXPECT_EQ(a.text[0], 0);
    EXPECT_EQ(a.lines[0].length, 3);
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&a, nullptr), 1);

    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), dropped, &a), 1);
    EXPECT_STREQ(a.text, "A");
}

TEST(Inscriptions, LinesAndTheGate) {
    TextStore s;
    const int leading = s.add({28, 1, 1, 31});
    const int five = s.add({0, 28, 1, 28, 2, 28, 3, 28, 4, 31});
    const int only_break = s.add({28, 31});
    Tk1V1InscriptionMaterial m{};
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), leading, &m), 1);
    // Code 28 breaks the line. A break at the start leaves an empty first line, which sits at the
    // centre, 112, because it has no width.
    EXPECT_EQ(m.lines[0].length, 0);
    EXPECT_EQ(m.lines[0].x, 112);
    EXPECT_EQ(m.lines[1].length, 2);
    EXPECT_EQ(m.lines[1].y, 52);
    EXPECT_STREQ(m.text, "\nBB");
    uint32_t bits = 0;
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, &bits), 1);
    // Only the second line has glyphs, so only bit 1 is set.
    EXPECT_EQ(bits, 2u);

    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), five, &m), 1);
    // Five lines were given but only four are kept. The fourth is not marked as last, and the gate
    // turns down such a cut text.
    EXPECT_EQ(m.line_count, 4);
    EXPECT_EQ(m.lines[3].y, 79);
    EXPECT_EQ(m.lines[3].last, 0);
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, &bits), 0);
    EXPECT_EQ(bits, 0u);

    EXPECT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), only_break, &m), 0);

    // The gate recomputes every line: a material changed after layout fails.
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), leading, &m), 1);
    struct Tamper {
        const char *what;
        void (*apply)(Tk1V1InscriptionMaterial &);
    };
    // Each entry changes one field. The count entry matters because the text has two lines, one of
    // them empty, and a count of 2 must still fail.
    const Tamper tampers[] = {
        {"x", [](Tk1V1InscriptionMaterial &t) { t.lines[1].x += 1; }},
        {"count", [](Tk1V1InscriptionMaterial &t) { t.line_count = 2; }},
        {"zone", [](Tk1V1InscriptionMaterial &t) { t.zone = 259; }},
        {"colour", [](Tk1V1InscriptionMaterial &t) { t.colour = 11; }},
        {"end", [](Tk1V1InscriptionMaterial &t) { t.end_position = 2; }},
        {"glyph", [](Tk1V1InscriptionMaterial &t) { t.decoded[1] = 36; }},
    };
    for (const Tamper &tp : tampers) {
        // A fresh copy each time, so one change cannot hide behind an earlier one.
        Tk1V1InscriptionMaterial copy = m;
        tp.apply(copy);
        EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&copy, &bits), 0) << tp.what;
    }
    Tk1V1InscriptionMaterial alt = m;
    // Zone 120 passes where 259 failed above, so the gate accepts more than one zone but not any
    // zone.
    alt.zone = 120;
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&alt, &bits), 1);
}

TEST(Inscriptions, LongTextsStopAt127Glyphs) {
    TextStore s;
    std::vector<uint16_t> words(60, (uint16_t)((1 << 10) | (2 << 5) | 3));  // 180 letters, no end
    words.push_back((uint16_t)((31 << 10) | (31 << 5) | 31));
    s.words = words;
    s.texts.push_back({0xFFFE, 1, 0});
    Tk1V1InscriptionMaterial m{};
    ASSERT_EQ(tk1_v1_inscription_host_material_from_selected_wall_pc34(s.get(), 0, &m), 1);
    EXPECT_EQ(m.end_position, 127);
    EXPECT_EQ(m.decoded[127], 129);
    // Decoding stops at 127 glyphs, but the words are still counted up to the one with the end
    // code: 60 + 1.
    EXPECT_EQ(m.word_count, 61);
    // The start is 112 - 508 = -396, left of the view. It is not clamped, and the gate expects
    // exactly this value.
    EXPECT_EQ(m.lines[0].x, 112 - 4 * 127);  // as the original computes it
    EXPECT_EQ(TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, nullptr), 1);
}

TEST(Inscriptions, ReceiptsAndTheSquareList) {
    TextStore s;
    // Takes index 0, so the shown text has index 1 and a result left at zero cannot pass for it.
    const int hidden = s.add({0, 31}, false);
    const int shown = s.add({1, 31});
    (void)hidden;
    // Thing 0x0800 | index: a text thing; its link ends the list.
    Tk1V1InscriptionReceipt r{};
    // The call answers 1 even when no inscription is made; built tells the two apart, and the
    // material stays invalid then. Of the three argument pairs tried here, only 1, 0 builds one.
    ASSERT_EQ(tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(s.get(), shown, 2, 0, &r), 1);
    EXPECT_EQ(r.one_a, 1);
    EXPECT_EQ(r.one_b, 1);
    EXPECT_EQ(r.built, 0);
    EXPECT_EQ(r.material.valid, 0);
    ASSERT_EQ(tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(s.get(), shown, 1, 1, &r), 1);
    EXPECT_EQ(r.built, 0);
    ASSERT_EQ(tk1_v1_viewport_inscription_receipt_from_selected_wall_pc34(s.get(), shown, 1, 0, &r), 1);
    EXPECT_EQ(r.built, 1);
    EXPECT_STREQ(r.material.text, "B");

    Tk1V1InscriptionPresentation p{};
    ASSERT_EQ(tk1_v1_wall_inscription_presentation_from_world_pc34(s.get(), 1023, (uint16_t)(0x0800 | shown),
                                                                   &p),
              1);
    EXPECT_EQ(p.text_index, shown);
    EXPECT_EQ(p.line_bits, 1u);
    EXPECT_EQ(tk1_v1_wall_inscription_presentation_from_world_pc34(s.get(), 1023, 0xFFFE, &p), 0);
}

// The square's list decides which text it shows: the first visible text
// whose first word lies in the store, even when that one shows no line.
TEST(Inscriptions, TheFirstVisibleTextOfTheSquareIsItsInscription) {
    struct Case {
        bool first_visible;
        int want_built;
    };
    // With the blank text visible, the search stops there and gives nothing, although a readable
    // text follows. Hidden, it is passed over and the B is found.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.first_visible);
        TextStore s;
        const int blank = s.add({28, 31}, c.first_visible);  // a line break only: no line to show
        const int shown = s.add({1, 31});
        // The raw text records carry the list's links: blank -> shown -> end.
        std::vector<uint8_t> raw(4 * s.texts.size(), 0);
        const uint16_t links[2] = {(uint16_t)(0x0800 | shown), 0xFFFE};
        for (int i = 0; i < 2; ++i) {
            // A record takes four bytes and starts with its link, low byte first: 0x0801 is stored
            // as 0x01, 0x08.
            raw[4 * i] = (uint8_t)(links[i] & 0xFF);
            raw[4 * i + 1] = (uint8_t)(links[i] >> 8);
        }
        const Tk1DungeonThings *d = s.get();
        s.things.loaded = 1;
        // Slot 2 matches the thing value, since 0x0800 >> 10 is 2. It is set after get(), which
        // fills only the text fields.
        s.things.raw[2] = raw.data();
        s.things.thing_counts[2] = (int32_t)s.texts.size();
        Tk1V1InscriptionMaterial m{};
        EXPECT_EQ(tk1_v1_inscription_host_material_from_world_pc34(d, 1023, (uint16_t)(0x0800 | blank), &m),
                  c.want_built);
        if (c.want_built) EXPECT_STREQ(m.text, "B");
    }
}

}  // namespace

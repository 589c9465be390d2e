/*
 * Checks the string, number, font, hint-line and resource-scan routines of the port against
 * hand-worked results. The pure text tests pass literals and small buffers, often sized exactly to
 * the limit or one byte short of it. Tests that need resource data build a graphics file in
 * memory, open it through the loader and feed the loaded entries to the routines. Receipts carry
 * the reason for a refusal and a check value over the output. Return values differ by routine:
 * some give a success flag, others a length, a script number or whether the text ran on without a
 * stop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_port_fixture.h"
#include "tk2/unwired/tk2_port_text.h"
#include "tk2/data/tk2_v1_gdat.h"

namespace {

// Builds the graphics file in memory and opens a loader on it. The bytes are declared before the
// loader because members are constructed in that order, and the destructor frees the loader while
// the bytes still exist. The init call returns 0 on success, unlike the routines under test.
// EXPECT is used since ASSERT returns from its function, which a constructor does not allow.
struct TextFixture {
    std::vector<uint8_t> file = tk2port::fixture_graphics();
    Tk2GdatLoader loader{};
    TextFixture() { EXPECT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0); }
    ~TextFixture() { tk2_v1_asset_loader_free(&loader); }
};

// Splits off one line and returns it, expecting success. The position of the next line is in the
// receipt's next_start, so callers feed that back as start. A small size tests cutting by the
// target instead of by the width.
std::string text_hint(const char *text, uint16_t start, uint16_t width, Tk2PortHintReceipt *r,
                      size_t size = 64) {
    std::vector<char> target(size);
    EXPECT_EQ(tk2_v1_wmproject_split_hint_line(text, start, width, target.data(), size, r), 1);
    return target.data();
}

}  // namespace

TEST(Tk2PortText, BoundedStringOperations) {
    Tk2PortStrlenReceipt len{};
    EXPECT_EQ(tk2_v1_wmproject_wm_strlen("SWORD", &len), 5);
    EXPECT_EQ(tk2_v1_wmproject_wm_strlen(nullptr, &len), 0);
    EXPECT_EQ(len.missing, 1);

    Tk2PortStrstrReceipt find{};
    EXPECT_EQ(tk2_v1_wmproject_wm_strstr("A RED KEY", "KEY", &find), 1);
    // Positions count from 0: the K follows A, a space, RED and another space, which is index 6.
    EXPECT_EQ(find.position, 6);
    EXPECT_EQ(tk2_v1_wmproject_wm_strstr("A RED KEY", "GEM", &find), 0);
    EXPECT_EQ(find.position, -1);
    // An empty pattern counts as not found, unlike in the C library, where strstr returns the
    // start of the text. The receipt still has ok set, so this is no error.
    EXPECT_EQ(tk2_v1_wmproject_wm_strstr("A RED KEY", "", &find), 0);
    EXPECT_EQ(find.empty_pattern, 1);
    EXPECT_EQ(find.ok, 1u);

    char buf[8];
    Tk2PortStrcpyReceipt cpy{};
    // Seven characters and the end fill all eight bytes; one character more is refused and leaves
    // the earlier text in place. The check value includes the end byte.
    EXPECT_EQ(tk2_v1_wmproject_wm_strcpy(buf, 8, "1234567", &cpy), 1);
    EXPECT_EQ(cpy.copied_check, tk2port::hand_check({'1', '2', '3', '4', '5', '6', '7', 0}));
    EXPECT_EQ(tk2_v1_wmproject_wm_strcpy(buf, 8, "12345678", &cpy), 0);
    EXPECT_EQ(cpy.too_long, 1);
    EXPECT_STREQ(buf, "1234567");
    std::strcpy(buf, "AB");
    Tk2PortStrcatReceipt cat{};
    EXPECT_EQ(tk2_v1_wmproject_wm_strcat(buf, 8, "CDEF", &cat), 1);
    EXPECT_STREQ(buf, "ABCDEF");
    EXPECT_EQ(cat.result_check, tk2port::hand_check({'A', 'B', 'C', 'D', 'E', 'F', 0}));
    // ABCDEF and GH make eight characters, which with the end need nine bytes. The refusal must
    // leave the target as it was and not append a part.
    EXPECT_EQ(tk2_v1_wmproject_wm_strcat(buf, 8, "GH", &cat), 0);
    EXPECT_STREQ(buf, "ABCDEF");
    // A target with no end inside its size is refused, not read past.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(tk2_v1_wmproject_wm_strcat(buf, 8, "", &cat), 0);
    EXPECT_EQ(cat.unterminated_target, 1);

    struct Number {
        int32_t value;
        size_t size;
        int ok;
        const char *text;
    };
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int, so a minus in front of it would apply to a wider type. Its text has 11 characters and
    // needs 12 bytes with the end; size 11 is refused and out stays empty.
    for (const Number &n : std::vector<Number>{{0, 2, 1, "0"}, {-2147483647 - 1, 12, 1, "-2147483648"},
                                               {-2147483647 - 1, 11, 0, ""}, {905, 4, 1, "905"}}) {
        char out[16] = "";
        Tk2PortLtoaReceipt r{};
        EXPECT_EQ(tk2_v1_wmproject_ltoa10(n.value, out, n.size, &r), n.ok) << n.value;
        EXPECT_STREQ(out, n.text);
        EXPECT_EQ(r.too_long, !n.ok) << n.value;
    }
}

TEST(Tk2PortText, FourDigitNumbersAndScriptCharacters) {
    struct Case {
        uint32_t value;
        int pad;
        uint16_t width;
        const char *text;
    };
    // Only the last four decimal digits are kept: 12345 gives 2345, and 100000 gives 0000 with its
    // zeros, whereas 7 gets none in front. Width counts only when pad is set. It then sets the
    // columns, up to four: 1000 at width 9 gains no spaces, and width 0 gives an empty text.
    for (const Case &c : std::vector<Case>{{7, 1, 3, "  7"},
                                           {12345, 0, 0, "2345"},
                                           {7, 0, 3, "7"},
                                           {305, 0, 0, "305"},
                                           {10, 1, 4, "  10"},
                                           {1000, 1, 9, "1000"},
                                           {3, 1, 0, ""},
                                           {100000, 0, 0, "0000"}}) {
        Tk2PortNumberReceipt r{};
        EXPECT_EQ(tk2_v1_wmproject_fmt_num(c.value, c.pad, c.width, &r), 1);
        EXPECT_STREQ(r.text, c.text) << c.value << " pad " << c.pad << " width " << c.width;
    }
    struct Char {
        uint8_t c;
        int script;
    };
    // Capitals map to 0 to 25 and the full stop to 27; the small letter and the space both give
    // 26. The null receipt is allowed here and the number is still returned.
    for (const Char &c : std::vector<Char>{{'A', 0}, {'Z', 25}, {'.', 27}, {'a', 26}, {' ', 26}}) {
        EXPECT_EQ(tk2_v1_wmproject_wmchr_to_scriptchr(c.c, nullptr), c.script) << c.c;
    }
}

TEST(Tk2PortText, FontMetricsAndPlacement) {
    std::vector<uint8_t> font(TK2_PORT_FONT_SIZE, 0);
    // Glyph 65: rows 10001, 01110, 11111, 00000, 10101, 00100.
    const uint8_t rows[6] = {0x11, 0x0E, 0x1F, 0x00, 0x15, 0x04};
    // The font is stored row by row across all 128 glyphs, so row 1 of glyph 65 lies at 128 + 65 =
    // 193.
    for (int r = 0; r < 6; ++r) font[r * 128 + 65] = rows[r];
    Tk2PortGlyphReceipt g{};
    ASSERT_EQ(tk2_v1_wmproject_query_font(font.data(), 65, 0xC, 0x3, &g), 1);
    // Two pixels share a byte, the left one in the high nibble, with 0xC for set and 0x3 for
    // clear. Row 10001 gives C3 33 C3: the sixth pixel is a background column after the glyph. Six
    // rows of three bytes make the 18 below.
    EXPECT_EQ(g.rows[0][0], 0xC3);
    EXPECT_EQ(g.rows[0][1], 0x33);
    EXPECT_EQ(g.rows[0][2], 0xC3);
    EXPECT_EQ(g.rows[1][0], 0x3C);
    EXPECT_EQ(g.rows[2][2], 0xC3);
    EXPECT_EQ(g.rows[4][1], 0xC3);
    EXPECT_EQ(g.background_row[5], 0x3);
    EXPECT_EQ(g.byte_count, 18);
    EXPECT_EQ(tk2_v1_wmproject_query_font(nullptr, 65, 1, 0, &g), 0);
    EXPECT_EQ(tk2_v1_wmproject_query_font(font.data(), 200, 1, 0, &g), 0);
    EXPECT_EQ(g.bad_glyph, 1);

    Tk2PortMetricsReceipt m{};
    ASSERT_EQ(tk2_v1_wmproject_query_str_metrics("KEY", &m), 1);
    // Characters advance by six pixels and the gap after the last is dropped: 3 * 6 - 1 = 17.
    EXPECT_EQ(m.width, 17);
    EXPECT_EQ(m.height, 5);
    const std::string long_text(200, 'W');
    ASSERT_EQ(tk2_v1_wmproject_query_str_metrics(long_text.c_str(), &m), 1);
    // Length stops at 127 however long the text is, so the width is 127 * 6 - 1 = 761.
    EXPECT_EQ(m.length, 127);
    EXPECT_EQ(m.width, 761);
    EXPECT_EQ(tk2_v1_wmproject_query_str_metrics("", &m), 0);

    struct Mode {
        uint8_t mode;
        uint16_t flags;
        uint8_t box_kind, background;
        int16_t text_x;
    };
    // Modes 1, 3 and 7 get a box and modes 2 and 9 do not. Mode 7 moves text_x two pixels left,
    // but last_char_x and the box stay where they are in the other modes.
    for (const Mode &c : std::vector<Mode>{{1, 0, 2, 1, 50}, {3, 0x4000, 2, 0, 50}, {7, 0, 2, 1, 48},
                                           {2, 0, 0, 0, 50}, {9, 0, 0, 0, 50}}) {
        Tk2PortStringPlan p{};
        ASSERT_EQ(tk2_v1_wmproject_plan_draw_string(c.mode, 320, 50, 30, 4, c.flags, "OPEN", &p), 1);
        EXPECT_EQ(p.box_kind, c.box_kind) << (int)c.mode;
        EXPECT_EQ(p.background_box, c.background) << (int)c.mode;
        EXPECT_EQ(p.text_x, c.text_x) << (int)c.mode;
        EXPECT_EQ(p.width, 23);
        EXPECT_EQ(p.text_top, 25);
        // The fourth character starts at 50 + 3 * 6 = 68. The box adds one pixel on every side of
        // the 23 by 5 text, hence x 49, width 25 and height 7.
        EXPECT_EQ(p.last_char_x, 68);
        if (c.box_kind) {
            EXPECT_EQ(p.box_x, 49);
            EXPECT_EQ(p.box_width, 25);
            EXPECT_EQ(p.box_height, 7);
        }
    }
    Tk2PortStringPlan p{};
    EXPECT_EQ(tk2_v1_wmproject_plan_draw_string(1, 320, 0, 0, 0, 0, "", &p), 0);
}

TEST(Tk2PortText, LiteralCopiesStopAtTheirMarkers) {
    struct Case {
        const char *text;
        size_t size;
        int result;
        const char *copied;
        uint8_t stop;
    };
    // A full stop followed by Z ends the text, and so does byte 1, with result 0 and stop set. A
    // full stop before another letter or at the very end is copied. Running out of target is no
    // stop: size 4 keeps ABC and returns 1. The escape in the third text ends at R, which is no
    // hex digit.
    for (const Case &c : std::vector<Case>{{"TORCH.ZSPARE", 32, 0, "TORCH", 1},
                                           {"DR.ADE", 32, 1, "DR.ADE", 0},
                                           {"GEM\x01RED", 32, 0, "GEM", 1},
                                           {"ABCDEF", 4, 1, "ABC", 0},
                                           {"END.", 32, 1, "END.", 0},
                                           {"", 1, 1, "", 0}}) {
        char out[32];
        Tk2PortLiteralReceipt r{};
        EXPECT_EQ(tk2_v1_wmproject_format_wmstr_literal(c.text, out, c.size, &r), c.result) << c.text;
        EXPECT_STREQ(out, c.copied);
        EXPECT_EQ(r.stop, c.stop) << c.text;
    }
    char out[4];
    EXPECT_EQ(tk2_v1_wmproject_format_wmstr_literal("A", out, 0, nullptr), 0);

    // A scrambled entry whose first byte is 0xFF is an empty text.
    const uint8_t empty[3] = {0xFF, 0x12, 0x34};
    // The buffer starts with other text so that an empty result proves the routine wrote the end
    // itself.
    char text[16] = "junk";
    Tk2PortLiteralReceipt r{};
    EXPECT_EQ(tk2_v1_wmproject_decode_gdat_text_literal(empty, 3, 1, text, sizeof text, &r), 1);
    EXPECT_STREQ(text, "");
    // Only the first 127 bytes of an entry count.
    const std::vector<uint8_t> long_entry(300, 'Q');
    std::vector<char> big(300);
    EXPECT_EQ(tk2_v1_wmproject_decode_gdat_text_literal(long_entry.data(), long_entry.size(), 0,
                                                        big.data(), big.size(), &r), 1);
    EXPECT_EQ(std::strlen(big.data()), 127u);
}

TEST(Tk2PortText, FixtureTextEntriesDecodeToTheWrittenTexts) {
    TextFixture f;
    for (const tk2port::FixtureText &t : tk2port::fixture_texts()) {
        uint64_t size = 0;
        const uint8_t *entry = tk2_v1_asset_load_typed_sized(&f.loader, tk2port::kTextCategory, t.index, 5, 0, &size);
        // A missing entry must end the test here, before its pointer is decoded.
        ASSERT_NE(entry, nullptr) << (int)t.index;
        char out[128];
        Tk2PortLiteralReceipt r{};
        tk2_v1_wmproject_decode_gdat_text_literal(entry, (size_t)size, t.scrambled, out, sizeof out, &r);
        // The decoded text is the written one, up to its first stop.
        std::string want = t.text;
        const size_t z = want.find(".Z"), one = want.find('\x01');
        // A search that finds nothing gives npos, the largest value, so min picks whichever marker
        // comes first, and with neither present the whole text is kept.
        want = want.substr(0, std::min(z, one));
        EXPECT_EQ(std::string(out), want) << (int)t.index;
        EXPECT_EQ(r.stop, z != std::string::npos || one != std::string::npos) << (int)t.index;
    }
}

TEST(Tk2PortText, HintLinesWrapAtSpacesAndCutLongWords) {
    Tk2PortHintReceipt r{};
    // 60 pixels hold ten characters.
    EXPECT_EQ(text_hint("THE DOOR IS LOCKED", 0, 60, &r), "THE DOOR");
    EXPECT_EQ(r.next_start, 9);
    EXPECT_EQ(r.width_used, 48);
    EXPECT_EQ(text_hint("THE DOOR IS LOCKED", 9, 60, &r), "IS LOCKED");
    EXPECT_EQ(r.next_start, 18);
    // A word wider than the line is cut at the width.
    EXPECT_EQ(text_hint("ABCDEFGHIJKLMNOP", 0, 30, &r), "ABCDE");
    EXPECT_EQ(r.next_start, 5);
    EXPECT_EQ(text_hint("ONE\nTWO", 0, 60, &r), "ONE");
    EXPECT_EQ(r.line_feed, 1);
    // The line feed at index 3 is used up and not shown, so the next line starts at 4.
    EXPECT_EQ(r.next_start, 4);
    // The width would take all eight characters, but four bytes hold three and the end. Continuing
    // from 3 loses nothing.
    EXPECT_EQ(text_hint("ABCDEFGH", 0, 60, &r, 4), "ABC");
    EXPECT_EQ(r.next_start, 3);

    // Past source position 128 a line without a space comes out empty and
    // the next begins at 129: the character at 128 is never shown.
    const std::string word(140, 'M');
    // The width holds 28 characters, positions 100 to 127, so the one that does not fit is exactly
    // 128.
    EXPECT_EQ(text_hint(word.c_str(), 100, 6 * 28, &r, 200), "");
    EXPECT_EQ(r.next_start, 129);
    // Overflowing past 129, the next line starts after the character that
    // did not fit, so taking line after line always ends.
    EXPECT_EQ(text_hint(word.c_str(), 129, 6 * 5, &r, 200), "");
    EXPECT_EQ(r.next_start, 135);
    uint16_t start = 0;
    int lines = 0;
    while (word[start] && lines < 200) {
        text_hint(word.c_str(), start, 6 * 5, &r, 200);
        // A start that did not advance would repeat the same line, so this stops the test at once;
        // the limit of 200 lines is a second guard. Reading word at its own length is allowed and
        // gives the zero that ends the loop.
        ASSERT_GT(r.next_start, start);
        start = r.next_start;
        ++lines;
    }
    EXPECT_LT(lines, 200);
    std::vector<char> target(8);
    EXPECT_EQ(tk2_v1_wmproject_split_hint_line("AB", 3, 60, target.data(), target.size(), &r), 0);
    EXPECT_EQ(r.bad_start, 1);
}

TEST(Tk2PortText, FixtureSoundScanAndZones) {
    TextFixture f;
    std::vector<Tk2PortGdatEntry> entries;
    for (int i = 0; i < f.loader.record_count; ++i) {
        const Tk2GdatTypedRecord &rec = f.loader.records[i];
        uint64_t size = 0;
        // The load is made for its size alone; the returned bytes are not needed by the scan.
        tk2_v1_asset_load_typed_sized(&f.loader, rec.category, rec.index, rec.type, rec.sub, &size);
        entries.push_back({rec.type, rec.index, (uint32_t)size});
    }
    EXPECT_EQ(tk2_v1_wmproject_gdat_sound_allocation_scan(entries.data(), (uint32_t)entries.size(), nullptr), 0);
    Tk2PortSoundScanReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_gdat_sound_allocation_scan(entries.data(), (uint32_t)entries.size(), &r), 1);
    EXPECT_EQ(r.sounds, 5u);
    EXPECT_EQ(r.largest, 40u);
    EXPECT_EQ(r.distinct, 3u);
    // The distinct ids 2, 5 and 9 are checked as 16-bit numbers with the low byte first.
    EXPECT_EQ(r.ids_check, tk2port::hand_check({2, 0, 5, 0, 9, 0}));

    struct Zone {
        uint16_t word;
        uint8_t zone;
        int accepted;
    };
    // Bits 4 to 7 hold 3 in 0x0030 and 0xFF3F, which matches zone 3, and 4 in 0x0040, which is
    // refused. The set high byte of 0xFF3F does not hinder a match.
    for (const Zone &z : std::vector<Zone>{{0x000F, 3, 1}, {0x0030, 3, 1}, {0x0040, 3, 0}, {0xFF3F, 3, 1}}) {
        Tk2PortZoneReceipt zr{};
        EXPECT_EQ(tk2_v1_wmproject_gdat_accepts_current_zone(1, 2, z.word, z.zone, &zr), z.accepted) << z.word;
    }
    EXPECT_EQ(tk2_v1_wmproject_gdat_accepts_current_zone(1, 2, 0, 0, nullptr), 0);
}

TEST(Tk2PortText, FixtureReferenceCounts) {
    TextFixture f;
    uint64_t size = 0;
    const uint8_t *bytes = tk2_v1_asset_load_typed_sized(&f.loader, tk2port::kDynCategory, 0, 8, 0, &size);
    ASSERT_NE(bytes, nullptr);
    std::vector<Tk2PortDynRow> rows;
    // A row is five 16-bit words, low byte first: three key words, then the kind and the slot. The
    // condition admits complete rows of ten bytes only, so the read cannot pass the end.
    for (uint64_t at = 0; at + 10 <= size; at += 10) {
        const uint8_t *p = bytes + at;
        auto w = [&](int k) { return (uint16_t)(p[2 * k] | p[2 * k + 1] << 8); };
        rows.push_back({{w(0), w(1), w(2)}, w(3), w(4)});
    }
    ASSERT_EQ(rows.size(), tk2port::fixture_dyn_rows().size());

    const std::vector<Tk2PortDynLoaded> loads{{{1, 2, 3}, 0}, {{4, 5, 6}, 0}, {{7, 8, 9}, 0}};
    // These counts carry on through the next two calls, so their order matters: slot 4 goes 0, 1,
    // 2, 1 and slot 1 goes 0, 0, 1, 0.
    uint8_t refs[5] = {31, 0, 0, 0, 0};
    Tk2PortDynReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_load_dyn4_receipt(loads.data(), 3, rows.data(), (uint32_t)rows.size(), refs, 5, 0, &r), 1);
    EXPECT_EQ(refs[0], 31);  // saturated
    EXPECT_EQ(refs[4], 1);   // kind 3 counts from 0
    EXPECT_EQ(refs[1], 0);   // kind 2 from 0 only when every load counts
    // Six rows match the loads, yet only one count rises: four matches are skipped for the reasons
    // counted below, and slot 0 stays at its ceiling of 31.
    EXPECT_EQ(r.matches, 6u);
    EXPECT_EQ(r.increments, 1u);
    EXPECT_EQ(r.skipped_kind, 2u);
    EXPECT_EQ(r.skipped_slot, 1u);
    EXPECT_EQ(r.skipped_zero, 1u);
    EXPECT_EQ(r.references_check, tk2port::hand_check({31, 0, 0, 0, 1}));

    // Passes only the third load, key 7 8 9, and sets the flag that makes every load count, so
    // slot 1 now rises from 0 too.
    ASSERT_EQ(tk2_v1_wmproject_load_dyn4_receipt(loads.data() + 2, 1, rows.data(), (uint32_t)rows.size(), refs, 5, 1, &r), 1);
    EXPECT_EQ(refs[4], 2);
    EXPECT_EQ(refs[1], 1);
    // A negative second value marks an unload. It lowers both slots by one even though the flag is
    // 0 again.
    const Tk2PortDynLoaded unload{{7, 8, 9}, -1};
    ASSERT_EQ(tk2_v1_wmproject_load_dyn4_receipt(&unload, 1, rows.data(), (uint32_t)rows.size(), refs, 5, 0, &r), 1);
    EXPECT_EQ(refs[4], 1);
    EXPECT_EQ(refs[1], 0);
    EXPECT_EQ(r.decrements, 2u);
    // A zero count does not drop below zero; a saturated one is never released.
    uint8_t edge[2] = {0, 31};
    const std::vector<Tk2PortDynRow> edge_rows{{{1, 1, 1}, 3, 0}, {{1, 1, 1}, 3, 1}};
    const Tk2PortDynLoaded edge_unload{{1, 1, 1}, -5};
    ASSERT_EQ(tk2_v1_wmproject_load_dyn4_receipt(&edge_unload, 1, edge_rows.data(), 2, edge, 2, 0, &r), 1);
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[1], 31);

    // A slot beyond the bytes fails the whole call and changes nothing.
    uint8_t few[4] = {1, 1, 1, 1};
    EXPECT_EQ(tk2_v1_wmproject_load_dyn4_receipt(loads.data(), 3, rows.data(), (uint32_t)rows.size(), few, 4, 1, &r), 0);
    EXPECT_EQ(r.bad_slot, 1);
    EXPECT_EQ(few[0], 1);
    EXPECT_EQ(tk2_v1_wmproject_load_dyn4_receipt(loads.data(), 3, rows.data(), (uint32_t)rows.size(), refs, 5, 1, nullptr), 0);
}

TEST(Tk2PortTextReceipts, TextCheckMatchesHandComputedValue) {
    // The script receipt of 'C': ok 1, character 0x43, script 2, two pad bytes.
    Tk2PortCharReceipt r{};
    EXPECT_EQ(tk2_v1_wmproject_wmchr_to_scriptchr('C', &r), 2);
    // Eight bytes are checked, padding included: ok as four bytes with the low one first, then the
    // character, the script number and the two pad bytes.
    EXPECT_EQ(r.check, tk2port::hand_check({1, 0, 0, 0, 0x43, 2, 0, 0}));
}

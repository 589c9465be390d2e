/*
 * Drives a four-row text area through its C functions and checks both their return values and the
 * struct fields they leave behind. Tests build their area with fresh() and read the rows from top
 * (0) to bottom (3) through row_text() and rows(). Game time is a value held in the area, and a
 * written row expires 70 ticks after the time set at that moment, so clock calls come before the
 * prints whose expiry is checked. Damage numbers and scroll text live in the same struct, and one
 * tick call ages both rows and damage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tk1/rules/tk1_message_area.h"

namespace {

// The struct is filled with 0x5A before the init call, so a field that init fails to set shows up
// as garbage instead of passing by luck as zero.
Tk1V1TextArea fresh() {
    Tk1V1TextArea a;
    std::memset(&a, 0x5A, sizeof a);
    tk1_v1_text_init(&a);
    return a;
}

// The row pointer is used without a null check, so r must lie in 0 to 3; other indices give null,
// as InitState checks.
std::string row_text(const Tk1V1TextArea &a, int r) { return tk1_v1_text_get_row(&a, r)->text; }

std::vector<std::string> rows(const Tk1V1TextArea &a) {
    return {row_text(a, 0), row_text(a, 1), row_text(a, 2), row_text(a, 3)};
}

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// True when the bytes are well-formed UTF-8: printed from well-formed texts,
// a row is only ill-formed when a character was cut.
bool well_formed(const std::string &s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the character, and 0 marks a byte that cannot start
        // one, such as a stray continuation byte. For E2 82 AC the length is 3; with the last byte
        // cut off, 0 + 3 exceeds the size 2 and the text is rejected.
        const size_t want = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (want == 0 || i + want > s.size()) return false;
        for (size_t k = 1; k < want; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += want;
    }
    return true;
}

const char kEuro[] = "\xE2\x82\xAC";           // three bytes, one character
const char kSmile[] = "\xF0\x9F\x98\x80";      // four bytes, one character

}  // namespace

TEST(Tk1MessageArea, InitState) {
    const Tk1V1TextArea a = fresh();
    // Printing starts on the bottom row, which is why a single message shows up in row 3 and older
    // lines move upwards.
    EXPECT_EQ(a.cursor_row, 3);
    EXPECT_EQ(a.cursor_x, 0);
    EXPECT_EQ(a.game_time, 0);
    EXPECT_EQ(a.glyph_width, 6);
    EXPECT_EQ(a.glyph_height, 6);
    EXPECT_EQ(a.line_height, 7);
    EXPECT_EQ(a.area_width, 320);
    for (const Tk1V1TextRow &r : a.rows) {
        // -1 means no expiry; 0 could not serve, since it is also the starting game time.
        EXPECT_EQ(r.expiry, -1);
        EXPECT_EQ(r.text[0], 0);
    }
    EXPECT_EQ(tk1_v1_text_get_active_row_count(&a), 0);
    EXPECT_EQ(tk1_v1_text_get_row(&a, 4), nullptr);
    EXPECT_EQ(tk1_v1_text_get_row(&a, -1), nullptr);
}

TEST(Tk1MessageArea, NewLinesScrollTheBottomRow) {
    Tk1V1TextArea a = fresh();
    tk1_v1_text_set_game_time(&a, 5);
    tk1_v1_text_print_message(&a, 1, "ONE");
    EXPECT_EQ(rows(a), (std::vector<std::string>{"", "", "", "ONE"}));
    int32_t x = 0, row = 0;
    ASSERT_EQ(tk1_v1_text_get_cursor(&a, &x, &row), 1);
    // Three glyphs of width 6 put the cursor at x 18.
    EXPECT_EQ(x, 18);
    EXPECT_EQ(row, 3);

    tk1_v1_text_set_game_time(&a, 6);
    // The leading line feed moves ONE up before TWO is written. Two more feeds follow, so ONE ends
    // in row 0 and nothing has been lost yet.
    tk1_v1_text_print_message(&a, 2, "\nTWO\nTHREE\nFOUR");
    EXPECT_EQ(rows(a), (std::vector<std::string>{"ONE", "TWO", "THREE", "FOUR"}));
    // Colours and expiries travel with their rows.
    EXPECT_EQ(a.rows[0].colour, 1);
    // Scrolling does not renew a row: ONE keeps 5 + 70 = 75, while TWO, written at time 6, gets
    // 76.
    EXPECT_EQ(a.rows[0].expiry, 75);
    EXPECT_EQ(a.rows[1].colour, 2);
    EXPECT_EQ(a.rows[1].expiry, 76);

    tk1_v1_text_print_message(&a, 3, "\nFIVE");
    // The fifth line pushes ONE off the top.
    EXPECT_EQ(rows(a), (std::vector<std::string>{"TWO", "THREE", "FOUR", "FIVE"}));
    EXPECT_EQ(a.rows[3].colour, 3);

    // A new line into an empty bottom row leaves it empty with no expiry.
    tk1_v1_text_print_linefeed(&a);
    EXPECT_EQ(rows(a), (std::vector<std::string>{"THREE", "FOUR", "FIVE", ""}));
    EXPECT_EQ(a.rows[3].expiry, -1);
    EXPECT_EQ(a.line_flag, 0);
}

TEST(Tk1MessageArea, WordWrapAtColumn53) {
    // 50 glyphs and a space bring the cursor to column 51; a four-letter word
    // would end past 53, so it starts a new row two glyphs in.
    Tk1V1TextArea a = fresh();
    tk1_v1_text_print_message(&a, 7, (repeat("X", 50) + " ABCD").c_str());
    // The space was printed before the wrap was decided, so it stays at the end of the old row.
    EXPECT_EQ(row_text(a, 2), repeat("X", 50) + " ");
    EXPECT_EQ(row_text(a, 3), "ABCD");
    // The two-glyph indent exists only in the cursor: 2 * 6 plus four letters * 6 gives 36, while
    // the stored text has no leading spaces.
    EXPECT_EQ(a.cursor_x, 12 + 24);

    // A word ending exactly on column 53 stays.
    a = fresh();
    tk1_v1_text_print_message(&a, 7, (repeat("X", 49) + " ABC").c_str());
    EXPECT_EQ(rows(a), (std::vector<std::string>{"", "", "", repeat("X", 49) + " ABC"}));

    // Widths are characters, not bytes.
    a = fresh();
    // 49 two-byte characters, a space and three letters take 102 bytes but only 53 columns, so
    // counting bytes would wrap here by mistake.
    tk1_v1_text_print_message(&a, 7, (repeat("\xC3\xA9", 49) + " ABC").c_str());
    EXPECT_EQ(row_text(a, 2), "");
    EXPECT_EQ(a.cursor_x, 53 * 6);

    // A space past x 317 is dropped.
    a = fresh();
    // After 53 glyphs the cursor is at 53 * 6 = 318, past 317, so the space is not stored. Y would
    // then end on column 54 and wraps.
    tk1_v1_text_print_message(&a, 7, (repeat("X", 53) + " Y").c_str());
    EXPECT_EQ(row_text(a, 2), repeat("X", 53));
    EXPECT_EQ(row_text(a, 3), "Y");
}

TEST(Tk1MessageArea, RowsExpireSeventyTicksAfterTheLastWrite) {
    Tk1V1TextArea a = fresh();
    tk1_v1_text_set_game_time(&a, 100);
    tk1_v1_text_print_message(&a, 2, "HELLO");
    EXPECT_EQ(a.rows[3].expiry, 170);
    // Expiry is inclusive: at 169 the row still stands, and at exactly 170 it is cleared.
    tk1_v1_text_set_game_time(&a, 169);
    tk1_v1_text_clear_expired_rows(&a);
    EXPECT_EQ(row_text(a, 3), "HELLO");
    tk1_v1_text_set_game_time(&a, 170);
    tk1_v1_text_clear_expired_rows(&a);
    EXPECT_EQ(row_text(a, 3), "");
    EXPECT_EQ(a.rows[3].expiry, -1);
    EXPECT_EQ(a.rows[3].colour, 0);

    // A later write renews the row; the tick does the same clearing.
    a = fresh();
    tk1_v1_text_set_game_time(&a, 100);
    tk1_v1_text_print_message(&a, 2, "A");
    tk1_v1_text_set_game_time(&a, 150);
    tk1_v1_text_print_message(&a, 5, "B");
    EXPECT_EQ(row_text(a, 3), "AB");
    // Colour belongs to the row, not to the character, so appending B recolours the A before it as
    // well.
    EXPECT_EQ(a.rows[3].colour, 5);
    // The write at 150 moved the expiry to 220. This tick stops at 219 and the next one reaches
    // it.
    ASSERT_EQ(tk1_v1_text_tick(&a, 69), 1);
    EXPECT_EQ(row_text(a, 3), "AB");
    ASSERT_EQ(tk1_v1_text_tick(&a, 1), 1);
    EXPECT_EQ(row_text(a, 3), "");
    EXPECT_EQ(a.game_time, 220);
    // A negative tick is refused and must leave the clock where it was.
    EXPECT_EQ(tk1_v1_text_tick(&a, -1), 0);
    EXPECT_EQ(a.game_time, 220);
}

TEST(Tk1MessageArea, RowsNeverOverflow) {
    // 42 three-byte characters fill 126 bytes of a row on column 42: a
    // four-byte character no longer fits and is not cut; one byte still does.
    Tk1V1TextArea a = fresh();
    tk1_v1_text_print_message(&a, 1, repeat(kEuro, 42).c_str());
    tk1_v1_text_print_message(&a, 1, kSmile);
    EXPECT_EQ(row_text(a, 3), repeat(kEuro, 42));
    // The cursor moves on by one column even though the character was not stored, so x is 43 * 6
    // and not 42 * 6.
    EXPECT_EQ(a.cursor_x, 43 * 6);
    tk1_v1_text_print_message(&a, 1, "AB");
    // A takes the 127th and last usable byte, and B is dropped.
    EXPECT_EQ(row_text(a, 3), repeat(kEuro, 42) + "A");
    EXPECT_EQ(a.rows[3].colour, 1);

    // Long words of every width: each row stays within 127 bytes of whole
    // characters, and the fields behind the text keep their values.
    a = fresh();
    std::string text;
    for (const char *unit : {"W", "\xC3\xA9", kEuro, kSmile})
        for (int i = 0; i < 3; ++i) text += repeat(unit, 200) + " " + repeat(unit, 40) + " ";
    text += repeat("A", 50) + " " + repeat(kSmile, 40);
    tk1_v1_text_set_game_time(&a, 9);
    tk1_v1_text_print_message(&a, 6, text.c_str());
    for (const Tk1V1TextRow &r : a.rows) {
        // strnlen stops at the end of the array, so a row without its terminating zero fails the
        // next check instead of being read past its end.
        const size_t n = strnlen(r.text, sizeof r.text);
        ASSERT_LT(n, sizeof r.text);
        EXPECT_TRUE(well_formed(std::string(r.text, n)));
        // Empty rows are skipped because they carry no colour or expiry of this print. Written
        // ones expire at 9 + 70 = 79.
        if (n) {
            EXPECT_EQ(r.colour, 6);
            EXPECT_EQ(r.expiry, 79);
        }
    }
    // A 127-byte word is kept whole; the rest of a longer word is dropped.
    a = fresh();
    tk1_v1_text_print_message(&a, 1, repeat("W", 300).c_str());
    EXPECT_EQ(row_text(a, 3), repeat("W", 127));
}

TEST(Tk1MessageArea, ChampionNameReplacement) {
    Tk1V1TextArea a = fresh();
    ASSERT_EQ(tk1_v1_text_print_message_after_replacements_f0381(&a, 40, "@p DIES", "ALEX"), 1);
    // The name opens the line, so no space goes before it. The one added after it meets the
    // template's own space, which gives two.
    EXPECT_EQ(row_text(a, 3), "ALEX  DIES");
    EXPECT_EQ(a.rows[3].colour, 4);
    EXPECT_EQ(a.game_time, 40);

    // Inside a line the name gets a space on both sides; after a new line not.
    a = fresh();
    ASSERT_EQ(tk1_v1_text_print_message_after_replacements_f0381(&a, 1, "SEE @p\n@p!", "ALEX"), 1);
    EXPECT_EQ(row_text(a, 2), "SEE  ALEX ");
    EXPECT_EQ(row_text(a, 3), "ALEX !");

    struct Refused {
        const char *template_text;
        const char *name;
    };
    const std::string long_template = repeat("A", 117) + "@p";
    const Refused refused[] = {
        {"@x", "ALEX"}, {"HI @", "ALEX"}, {"@p", ""}, {"@p", nullptr}, {nullptr, "ALEX"},
        {long_template.c_str(), "ALEXANDER"},  // 117 + 1 + 9 + 1 bytes
    };
    // A refused call must leave the area untouched, clock included: 77 is passed in, yet game_time
    // stays 0.
    for (const Refused &r : refused) {
        a = fresh();
        EXPECT_EQ(tk1_v1_text_print_message_after_replacements_f0381(&a, 77, r.template_text, r.name), 0);
        EXPECT_EQ(tk1_v1_text_get_active_row_count(&a), 0);
        EXPECT_EQ(a.game_time, 0);
        EXPECT_EQ(a.cursor_x, 0);
    }
    // The longest result that fits: 127 bytes.
    a = fresh();
    // 116 + 1 + 9 + 1 makes 127 bytes, one fewer than the refused template above.
    const std::string fits = repeat("A", 116) + "@p";
    EXPECT_EQ(tk1_v1_text_print_message_after_replacements_f0381(&a, 1, fits.c_str(), "ALEXANDER"), 1);
}

TEST(Tk1MessageArea, LocalizedAndSpellFailurePrinters) {
    Tk1V1TextArea a = fresh();
    EXPECT_EQ(tk1_v1_text_print_localized_message(&a, 3, 9, 0, ""), 0);
    EXPECT_EQ(tk1_v1_text_print_localized_message(&a, 3, 9, 0, nullptr), 0);
    EXPECT_EQ(tk1_v1_text_print_localized_message(nullptr, 3, 9, 0, "X"), 0);
    // The refused calls passed time 3, but the clock is set only when a message is accepted.
    EXPECT_EQ(a.game_time, 0);
    ASSERT_EQ(tk1_v1_text_print_localized_message(&a, 3, 9, 0, "FIRST"), 1);
    // The argument 1 asks for a new line first, which moves FIRST up to row 2. With 0 the text
    // would carry on in the current row.
    ASSERT_EQ(tk1_v1_text_print_localized_message(&a, 4, 10, 1, "SECOND"), 1);
    EXPECT_EQ(rows(a), (std::vector<std::string>{"", "", "FIRST", "SECOND"}));
    EXPECT_EQ(a.rows[3].colour, 10);
    EXPECT_EQ(a.rows[3].expiry, 74);

    a = fresh();
    EXPECT_EQ(tk1_v1_text_print_spell_failure_f0410(&a, 1, 4, 0, "", "X", nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_text_print_spell_failure_f0410(&a, 1, 4, 0, "X", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_text_print_spell_failure_f0410(&a, 1, 4, 0, nullptr, "X", nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_text_get_active_row_count(&a), 0);
    // Only the first part must be non-empty. The second may be empty but not null, and the last
    // two may be null. The parts are joined without separators, so " MORE MANA" brings its own
    // space.
    ASSERT_EQ(tk1_v1_text_print_spell_failure_f0410(&a, 8, 4, 1, "NEEDS", "", nullptr, " MORE MANA"), 1);
    EXPECT_EQ(row_text(a, 3), "NEEDS MORE MANA");
    EXPECT_EQ(a.rows[3].colour, 4);
    EXPECT_EQ(a.game_time, 8);
}

TEST(Tk1MessageArea, L10nTemplateExpansion) {
    struct Case {
        const char *template_text;
        const char *champion;
        const char *skill;
        int32_t size;
        int ok;
        const char *expected;
    };
    // The size counts the terminating zero, so ABAB needs 5 bytes and is refused with 4. A failed
    // expansion leaves an empty string, never a partial result.
    const Case cases[] = {
        {"{champion} JUST GAINED A {skill} LEVEL!", "ALEX", "FIGHTER", 64, 1, "ALEX JUST GAINED A FIGHTER LEVEL!"},
        {"{champion}{champion}", "AB", nullptr, 5, 1, "ABAB"},
        {"{champion}{champion}", "AB", nullptr, 4, 0, ""},        // no room for the zero
        {"{skill} UP", "ALEX", nullptr, 64, 1, "{skill} UP"},     // a missing name leaves the token
        {"{champion}", "", "X", 64, 0, ""},                       // an empty name fails
        {"{name} HERE", "ALEX", "X", 64, 0, ""},                  // an unknown token fails
        {"OPEN {", "ALEX", "X", 64, 0, ""},
        {"PLAIN } TEXT", nullptr, nullptr, 64, 1, "PLAIN } TEXT"},
        {"", "ALEX", "X", 1, 1, ""},
        {"A", "ALEX", "X", 1, 0, ""},
    };
    for (const Case &c : cases) {
        char buffer[64];
        // Filling with Q shows that the function writes the zero itself, on success and on
        // failure.
        std::memset(buffer, 'Q', sizeof buffer);
        EXPECT_EQ(tk1_v1_text_expand_l10n_template(c.template_text, c.champion, c.skill, buffer, c.size), c.ok)
            << c.template_text << " size " << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.template_text << " size " << c.size;
    }
    char buffer[8] = "QQQ";
    EXPECT_EQ(tk1_v1_text_expand_l10n_template(nullptr, "A", "B", buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    // With size 0 or no buffer there is nowhere to put even an empty string, so the call only
    // reports failure.
    EXPECT_EQ(tk1_v1_text_expand_l10n_template("A", "A", "B", buffer, 0), 0);
    EXPECT_EQ(tk1_v1_text_expand_l10n_template("A", "A", "B", nullptr, 8), 0);
}

TEST(Tk1MessageArea, CursorAndRows) {
    Tk1V1TextArea a = fresh();
    struct Case {
        int32_t column, row, x, cursor_row;
    };
    // Out-of-range positions are clamped, not refused: column 100 stops at 320 - 6 = 314, the last
    // x with room for a full glyph, and row 9 stops at 3.
    const Case cases[] = {{0, 0, 0, 0}, {10, 2, 60, 2}, {100, 9, 314, 3}, {-3, -1, 0, 0}};
    for (const Case &c : cases) {
        // The flag is raised before each move so that its reset to 0 can be seen.
        a.line_flag = 1;
        tk1_v1_text_move_cursor(&a, c.column, c.row);
        EXPECT_EQ(a.cursor_x, c.x);
        EXPECT_EQ(a.cursor_row, c.cursor_row);
        EXPECT_EQ(a.line_flag, 0);
    }
    // At the top-left corner a new line has nowhere to go from and is ignored.
    tk1_v1_text_move_cursor(&a, 0, 0);
    tk1_v1_text_print_message(&a, 1, "\nTOP");
    EXPECT_EQ(row_text(a, 0), "TOP");
    // TOP has left the cursor on row 0 past the left edge, so this line feed counts. It steps down
    // to row 1 without scrolling, because the cursor is not yet on the bottom row.
    tk1_v1_text_print_message(&a, 1, "\nNEXT");
    EXPECT_EQ(row_text(a, 1), "NEXT");
    tk1_v1_text_print_character(&a, 2, '!');
    EXPECT_EQ(row_text(a, 1), "NEXT!");
    EXPECT_EQ(tk1_v1_text_get_active_row_count(&a), 2);

    tk1_v1_text_clear_all_rows(&a);
    EXPECT_EQ(tk1_v1_text_get_active_row_count(&a), 0);
    EXPECT_EQ(a.cursor_row, 3);
    EXPECT_EQ(a.cursor_x, 0);
    for (const Tk1V1TextRow &r : a.rows) EXPECT_EQ(r.expiry, -1);

    // A cursor row spoiled by hand is brought back into the area.
    a.cursor_row = 17;
    tk1_v1_text_print_message(&a, 1, "SAFE");
    EXPECT_EQ(row_text(a, 3), "SAFE");
}

TEST(Tk1MessageArea, DamageNumbers) {
    Tk1V1TextArea a = fresh();
    // Champions are numbered 0 to 3; values on either side are refused.
    EXPECT_EQ(tk1_v1_text_show_damage(&a, 4, 10, 0), 0);
    EXPECT_EQ(tk1_v1_text_show_damage(&a, -1, 10, 0), 0);
    ASSERT_EQ(tk1_v1_text_show_damage(&a, 2, 5, 1), 1);
    // This leaves 20 of the entry's 30 ticks, so the 30 found after the second call proves a
    // restart.
    ASSERT_EQ(tk1_v1_text_tick_damage(&a, 10), 1);
    // The champion's entry is reused and its time starts again.
    ASSERT_EQ(tk1_v1_text_show_damage(&a, 2, 9, 3), 1);
    EXPECT_EQ(tk1_v1_text_get_damage_count(&a), 1);
    const Tk1V1TextDamageEntry *e = tk1_v1_text_get_damage(&a, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, 9);
    EXPECT_EQ(e->extra, 3);
    EXPECT_EQ(e->champion, 2);
    EXPECT_EQ(e->remaining_ticks, 30);

    for (int32_t c : {0, 1, 3}) ASSERT_EQ(tk1_v1_text_show_damage(&a, c, 1, 0), 1);
    EXPECT_EQ(tk1_v1_text_get_damage_count(&a), 4);
    // The general tick ages damage entries too: 30 - 29 leaves 1, and the entries are still
    // counted until they reach 0.
    ASSERT_EQ(tk1_v1_text_tick(&a, 29), 1);
    EXPECT_EQ(tk1_v1_text_get_damage_count(&a), 4);
    EXPECT_EQ(tk1_v1_text_get_damage(&a, 3)->remaining_ticks, 1);
    ASSERT_EQ(tk1_v1_text_tick_damage(&a, 1), 1);
    EXPECT_EQ(tk1_v1_text_get_damage_count(&a), 0);
    EXPECT_EQ(tk1_v1_text_get_damage(&a, 0), nullptr);
    EXPECT_EQ(tk1_v1_text_get_damage(&a, 4), nullptr);
    EXPECT_EQ(tk1_v1_text_tick_damage(&a, -1), 0);
}

TEST(Tk1MessageArea, ScrollText) {
    Tk1V1TextArea a = fresh();
    EXPECT_EQ(tk1_v1_text_scroll_active(&a), 0);
    const std::string text = repeat("S", 600);
    ASSERT_EQ(tk1_v1_text_show_scroll(&a, text.c_str(), 3, 4), 1);
    EXPECT_EQ(tk1_v1_text_scroll_active(&a), 1);
    // The scroll text is cut to 511 characters, and the call still reports success.
    EXPECT_EQ(std::string(a.scroll_text), repeat("S", 511));
    EXPECT_EQ(a.scroll_value_a, 3);
    EXPECT_EQ(a.scroll_value_b, 4);
    EXPECT_EQ(tk1_v1_text_show_scroll(&a, nullptr, 0, 0), 0);
    tk1_v1_text_clear_scroll(&a);
    EXPECT_EQ(tk1_v1_text_scroll_active(&a), 0);
    EXPECT_EQ(a.scroll_text[0], 0);
    EXPECT_EQ(tk1_v1_text_scroll_active(nullptr), 0);
}

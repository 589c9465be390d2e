/*
 * Messages, damage numbers and one scroll text are kept in a record the caller owns. Printed text
 * is split into words by print, which places them through write_into_row and new_line at a cursor
 * shared by the message functions. A write stamps its row with an expiry counted from game_time,
 * so the clock has to be set before printing, and rows disappear when a later tick or clear call
 * finds them due. Init must come first, because cursor clamping reads the area width it stores.
 * Damage entries count down their own remaining ticks and do not depend on the clock.
 */
#include "tk1/rules/tk1_message_area.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

constexpr int32_t kGlyphWidth = 6;
constexpr int32_t kGlyphHeight = 6;
constexpr int32_t kLineHeight = 7;
constexpr int32_t kAreaWidth = 320;
// Highest valid cursor_row, and the row where text appears once the area scrolls.
constexpr int32_t kBottomRow = TK1_TEXT_ROW_COUNT - 1;
// A space that would start past this x is not written.
constexpr int32_t kSpaceLimitX = 317;
// One byte of each row buffer is reserved for the terminating zero.
constexpr size_t kRowTextMax = TK1_TEXT_ROW_BYTES - 1;
// Longest part of a word that print keeps, in bytes.
constexpr size_t kWordMax = 127;
constexpr size_t kScrollTextMax = TK1_TEXT_SCROLL_BYTES - 1;
constexpr int32_t kReplacementColour = 4;

// UTF-8 bytes after the first in a character have the bit pattern 10xxxxxx.
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes of the character that starts at p, with `avail` bytes left: a lead
// byte followed by all its continuation bytes, else the byte alone.
size_t char_length(const char *p, size_t avail) {
    const auto b = static_cast<unsigned char>(p[0]);
    size_t want = 1;
    if ((b & 0xE0) == 0xC0) {
        want = 2;
    } else if ((b & 0xF0) == 0xE0) {
        want = 3;
    } else if ((b & 0xF8) == 0xF0) {
        want = 4;
    }
    // A lead byte whose character would run past the end counts as a single byte, so the loop
    // below stays inside `avail`.
    if (want > avail) return 1;
    for (size_t i = 1; i < want; ++i)
        if (!continuation(static_cast<unsigned char>(p[i]))) return 1;
    return want;
}

// Counts characters rather than bytes, because each takes one glyph of width on screen. The bytes
// C3 A9 form one character and count as 1; a stray continuation byte also counts as 1.
int32_t char_count(const char *s, size_t n) {
    int32_t count = 0;
    for (size_t i = 0; i < n; i += char_length(s + i, n - i)) ++count;
    return count;
}

// The longest prefix of at most `limit` bytes that ends on a character
// boundary, so a cut never leaves half a character behind.
size_t whole_chars_prefix(const char *s, size_t n, size_t limit) {
    size_t i = 0;
    while (i < n) {
        const size_t step = char_length(s + i, n - i);
        // With two-byte characters and a limit of 3, i stops at 2, since the next character would
        // end at byte 4.
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

// Both tests are arranged so that they cannot overflow themselves, because signed overflow is
// undefined. A result out of range sticks at the nearest limit.
int64_t add_saturating(int64_t a, int64_t b) {
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
    return a + b;
}

void clear_row(Tk1V1TextRow *row) {
    std::memset(row->text, 0, sizeof row->text);
    row->colour = 0;
    // -1 means no expiry; tk1_v1_text_clear_expired_rows skips such rows.
    row->expiry = -1;
}

// A record changed by hand must still never index outside the rows.
void keep_cursor_in_area(Tk1V1TextArea *a) {
    if (a->cursor_row < 0) a->cursor_row = 0;
    if (a->cursor_row > kBottomRow) a->cursor_row = kBottomRow;
}

// Moves to the next row, or scrolls when the cursor is already on the bottom one. `indent` is in
// pixels, like cursor_x.
void new_line(Tk1V1TextArea *a, int32_t indent) {
    keep_cursor_in_area(a);
    // At the very top left there is nothing to leave, so the cursor stays and no blank row is
    // made. A cursor at x 0 on a lower row still advances.
    if (a->cursor_x != 0 || a->cursor_row != 0) {
        if (a->cursor_row == kBottomRow) {
            // Going upwards from row 0 reads each row before it is overwritten. Colour and expiry
            // travel with the text, and the old top row is lost.
            for (int r = 0; r < kBottomRow; ++r) a->rows[r] = a->rows[r + 1];
            clear_row(&a->rows[kBottomRow]);
        } else {
            a->cursor_row += 1;
        }
        a->cursor_x = indent;
    }
    a->line_flag = 0;
}

// Appends to the text already in the cursor's row; cursor_x plays no part in where the bytes go.
// Bytes that do not fit are dropped at a character boundary.
void write_into_row(Tk1V1TextArea *a, int32_t colour, const char *bytes, size_t n) {
    keep_cursor_in_area(a);
    Tk1V1TextRow *row = &a->rows[a->cursor_row];
    // The bounded scan copes with a row that has no terminating zero; the next step then cuts it
    // to make space for one.
    size_t len = strnlen(row->text, sizeof row->text);
    if (len > kRowTextMax) {
        len = kRowTextMax;
        row->text[len] = 0;
    }
    const size_t take = whole_chars_prefix(bytes, n, kRowTextMax - len);
    std::memcpy(row->text + len, bytes, take);
    row->text[len + take] = 0;
    // Colour and expiry belong to the whole row, so the latest write decides them for earlier text
    // too.
    row->colour = colour;
    row->expiry = add_saturating(a->game_time, TK1_TEXT_ROW_TICKS);
    // The cursor moves by what was printed, kept or not, so wrapping does not
    // depend on how full the row's buffer is.
    const int64_t x = static_cast<int64_t>(a->cursor_x) + int64_t{kGlyphWidth} * char_count(bytes, n);
    a->cursor_x = x > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(x);
}

// Handles newlines, single spaces and words in turn. Spaces are written one by one, so runs of
// them are kept, and only words can cause a wrap.
void print(Tk1V1TextArea *a, int32_t colour, const char *text) {
    const char *p = text;
    while (*p) {
        if (*p == '\n') {
            new_line(a, 0);
            ++p;
            continue;
        }
        if (*p == ' ') {
            // With 6-pixel steps from the left edge, a space at x 312 is written and one at 318 is
            // dropped.
            if (a->cursor_x <= kSpaceLimitX) write_into_row(a, colour, " ", 1);
            ++p;
            continue;
        }
        size_t word = 0;
        while (p[word] && p[word] != '\n' && p[word] != ' ') ++word;
        const size_t kept = whole_chars_prefix(p, word, kWordMax);
        // The cursor is turned into a column first: x 300 is column 50, so a five-character word
        // needs 55. A sum equal to the limit still fits. The test runs once per word, so a word
        // wider than a row is written without being split.
        if (char_count(p, kept) + a->cursor_x / kGlyphWidth > TK1_TEXT_WRAP_COLUMN)
            new_line(a, TK1_TEXT_WRAP_INDENT);
        write_into_row(a, colour, p, kept);
        // Skips the full word, including a tail cut off by kWordMax.
        p += word;
    }
}

bool empty(const char *s) { return !s || !*s; }

}  // namespace

void tk1_v1_text_init(Tk1V1TextArea *area) {
    if (!area) return;
    std::memset(area, 0, sizeof *area);
    // The zero left by memset would read as a due time, so unused rows get the no-expiry mark.
    for (Tk1V1TextRow &row : area->rows) row.expiry = -1;
    // Starting at the bottom means the first new_line call already scrolls, even with empty rows.
    area->cursor_row = kBottomRow;
    area->glyph_width = kGlyphWidth;
    area->glyph_height = kGlyphHeight;
    area->line_height = kLineHeight;
    area->area_width = kAreaWidth;
}

void tk1_v1_text_set_game_time(Tk1V1TextArea *area, int64_t time) {
    if (area) area->game_time = time;
}

// A row is due as soon as its expiry equals the clock. Clearing leaves the other rows and the
// cursor in place.
void tk1_v1_text_clear_expired_rows(Tk1V1TextArea *area) {
    if (!area) return;
    for (Tk1V1TextRow &row : area->rows)
        if (row.expiry != -1 && row.expiry <= area->game_time) clear_row(&row);
}

// Uses the stored game_time for expiry; the variants that take a time set it first.
void tk1_v1_text_print_message(Tk1V1TextArea *area, int32_t colour, const char *text) {
    if (!area || !text) return;
    print(area, colour, text);
}

// Null or empty text returns 0 before the clock, cursor or rows change.
int tk1_v1_text_print_localized_message(Tk1V1TextArea *area, int64_t time, int32_t colour,
                                        int32_t new_line_first, const char *text) {
    if (!area || empty(text)) return 0;
    // Must precede print, which derives row expiry from this value.
    area->game_time = time;
    if (new_line_first) new_line(area, 0);
    print(area, colour, text);
    return 1;
}

int tk1_v1_text_print_spell_failure_f0410(Tk1V1TextArea *area, int64_t time, int32_t colour,
                                          int32_t new_line_first, const char *part1,
                                          const char *part2, const char *part3,
                                          const char *part4) {
    // part1 needs text, part2 may be empty but not null, and the last two may be either.
    if (!area || !part1 || !part2 || !*part1) return 0;
    area->game_time = time;
    if (new_line_first) new_line(area, 0);
    print(area, colour, part1);
    for (const char *part : {part2, part3, part4})
        if (!empty(part)) print(area, colour, part);
    return 1;
}

// Replaces each "@p" with the champion's name. The result is built completely in `out` first, so
// an unknown code or a text that is too long returns 0 with the area unchanged.
int tk1_v1_text_print_message_after_replacements_f0381(Tk1V1TextArea *area, int64_t time,
                                                       const char *template_text,
                                                       const char *champion_name) {
    if (!area || !template_text || empty(champion_name)) return 0;
    char out[TK1_TEXT_ROW_BYTES];
    size_t n = 0;
    const size_t name_len = std::strlen(champion_name);
    for (const char *p = template_text; *p;) {
        if (*p != '@') {
            if (n + 1 > kRowTextMax) return 0;
            out[n++] = *p++;
            continue;
        }
        // An '@' at the very end is refused here too, as p[1] is then the terminating zero.
        if (p[1] != 'p') return 0;
        // A space goes before the name unless it starts the text or a line, and one always
        // follows. "HI@p" with ANNA gives "HI ANNA ", while "HI @p" gets two spaces before the
        // name.
        const bool space_before = n > 0 && out[n - 1] != '\n';
        const size_t need = (space_before ? 1 : 0) + name_len + 1;
        // n never exceeds kRowTextMax, so the unsigned subtraction cannot wrap.
        if (need > kRowTextMax - n) return 0;
        if (space_before) out[n++] = ' ';
        std::memcpy(out + n, champion_name, name_len);
        n += name_len;
        out[n++] = ' ';
        p += 2;
    }
    out[n] = 0;
    area->game_time = time;
    new_line(area, 0);
    print(area, kReplacementColour, out);
    return 1;
}

// Fills in {champion} and {skill}, all or nothing: any failure leaves an empty string. An unknown
// brace, an empty name or lack of room fails, but a null name leaves its token in the text as
// written.
int tk1_v1_text_expand_l10n_template(const char *template_text, const char *champion_name,
                                     const char *skill_name, char *buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (!template_text) return 0;
    const size_t capacity = static_cast<size_t>(size);
    size_t n = 0;
    // Keeps room for the terminating zero.
    auto put = [&](const char *s, size_t len) {
        // n stays below capacity, so the difference is at least 1. With size 5, four characters
        // fit and a fifth is refused.
        if (len >= capacity - n) return false;
        std::memcpy(buffer + n, s, len);
        n += len;
        return true;
    };
    static constexpr char kChampion[] = "{champion}";
    static constexpr char kSkill[] = "{skill}";
    bool ok = true;
    for (const char *p = template_text; *p && ok;) {
        if (*p != '{') {
            ok = put(p++, 1);
            continue;
        }
        const char *name = nullptr;
        size_t token = 0;
        if (std::strncmp(p, kChampion, sizeof kChampion - 1) == 0) {
            name = champion_name;
            token = sizeof kChampion - 1;
        } else if (std::strncmp(p, kSkill, sizeof kSkill - 1) == 0) {
            name = skill_name;
            token = sizeof kSkill - 1;
        } else {
            ok = false;
            break;
        }
        if (!name) {
            // Only the brace is copied now; the rest of the token follows as ordinary characters.
            ok = put(p++, 1);
            continue;
        }
        ok = *name && put(name, std::strlen(name));
        p += token;
    }
    if (!ok) {
        buffer[0] = 0;
        return 0;
    }
    buffer[n] = 0;
    return 1;
}

// The pointer leads into the area itself, so later printing, scrolling or clearing changes what it
// shows.
const Tk1V1TextRow *tk1_v1_text_get_row(const Tk1V1TextArea *area, int32_t row) {
    if (!area || row < 0 || row >= TK1_TEXT_ROW_COUNT) return nullptr;
    return &area->rows[row];
}

void tk1_v1_text_print_character(Tk1V1TextArea *area, int32_t colour, char character) {
    const char text[2] = {character, 0};
    tk1_v1_text_print_message(area, colour, text);
}

// The colour is unused, since a newline writes no characters.
void tk1_v1_text_print_linefeed(Tk1V1TextArea *area) { tk1_v1_text_print_message(area, 0, "\n"); }

// Column and row are clamped, not refused. With width 320 the limit is 314: column 52 gives x 312,
// while column 53 would give 318 and is held at 314.
void tk1_v1_text_move_cursor(Tk1V1TextArea *area, int32_t column, int32_t row) {
    if (!area) return;
    const int64_t x = int64_t{kGlyphWidth} * (column < 0 ? 0 : column);
    const int64_t limit = static_cast<int64_t>(area->area_width) - kGlyphWidth;
    area->cursor_x = static_cast<int32_t>(x < limit ? x : limit);
    area->cursor_row = row < 0 ? 0 : row > kBottomRow ? kBottomRow : row;
    area->line_flag = 0;
}

// Resets rows and cursor only; the clock, damage entries and scroll text stay.
void tk1_v1_text_clear_all_rows(Tk1V1TextArea *area) {
    if (!area) return;
    for (Tk1V1TextRow &row : area->rows) clear_row(&row);
    area->cursor_x = 0;
    area->cursor_row = kBottomRow;
}

int tk1_v1_text_tick(Tk1V1TextArea *area, int64_t ticks) {
    if (!area || ticks < 0) return 0;
    // The clock moves before rows are checked, so a row falling due within this step is cleared
    // now.
    area->game_time = add_saturating(area->game_time, ticks);
    tk1_v1_text_clear_expired_rows(area);
    return tk1_v1_text_tick_damage(area, ticks);
}

// Leaves game_time alone. An entry with 30 ticks left holds 20 after a step of 10 and turns
// inactive after a further 20.
int tk1_v1_text_tick_damage(Tk1V1TextArea *area, int64_t ticks) {
    if (!area || ticks < 0) return 0;
    for (Tk1V1TextDamageEntry &e : area->damage) {
        if (!e.active) continue;
        if (ticks >= e.remaining_ticks) {
            e.active = 0;
            e.remaining_ticks = 0;
        } else {
            // The cast loses nothing, because ticks is smaller than an int32_t here.
            e.remaining_ticks -= static_cast<int32_t>(ticks);
        }
    }
    return 1;
}

// A champion's active entry is overwritten and its countdown restarted, so repeated hits do not
// use up entries. Otherwise the first inactive entry is taken; with none left the result is 0.
int tk1_v1_text_show_damage(Tk1V1TextArea *area, int32_t champion, int32_t value, int32_t extra) {
    if (!area || champion < 0 || champion > 3) return 0;
    Tk1V1TextDamageEntry *slot = nullptr;
    for (Tk1V1TextDamageEntry &e : area->damage)
        if (e.active && e.champion == champion) {
            slot = &e;
            break;
        }
    if (!slot)
        for (Tk1V1TextDamageEntry &e : area->damage)
            if (!e.active) {
                slot = &e;
                break;
            }
    if (!slot) return 0;
    *slot = {1, value, champion, TK1_TEXT_DAMAGE_TICKS, extra};
    return 1;
}

int32_t tk1_v1_text_get_damage_count(const Tk1V1TextArea *area) {
    if (!area) return 0;
    int32_t n = 0;
    for (const Tk1V1TextDamageEntry &e : area->damage) n += e.active ? 1 : 0;
    return n;
}

// The index is a position in the array, not a rank among active entries. Entries may have gaps, so
// a caller must try all positions rather than stop at the damage count.
const Tk1V1TextDamageEntry *tk1_v1_text_get_damage(const Tk1V1TextArea *area, int32_t index) {
    if (!area || index < 0 || index >= TK1_TEXT_DAMAGE_ENTRY_COUNT) return nullptr;
    return area->damage[index].active ? &area->damage[index] : nullptr;
}

int tk1_v1_text_get_cursor(const Tk1V1TextArea *area, int32_t *x, int32_t *row) {
    if (!area || !x || !row) return 0;
    *x = area->cursor_x;
    *row = area->cursor_row;
    return 1;
}

// Counts rows holding text; they need not be next to each other.
int32_t tk1_v1_text_get_active_row_count(const Tk1V1TextArea *area) {
    if (!area) return 0;
    int32_t n = 0;
    for (const Tk1V1TextRow &row : area->rows) n += row.text[0] ? 1 : 0;
    return n;
}

int tk1_v1_text_show_scroll(Tk1V1TextArea *area, const char *text, int32_t value_a,
                            int32_t value_b) {
    if (!area || !text) return 0;
    // Scroll texts are single-byte codes of the scroll font, so a byte cut is safe.
    const size_t n = strnlen(text, kScrollTextMax);
    // Zeroing the buffer first removes the old text and supplies the terminating zero.
    std::memset(area->scroll_text, 0, sizeof area->scroll_text);
    std::memcpy(area->scroll_text, text, n);
    area->scroll_value_a = value_a;
    area->scroll_value_b = value_b;
    area->scroll_active = 1;
    return 1;
}

void tk1_v1_text_clear_scroll(Tk1V1TextArea *area) {
    if (!area) return;
    std::memset(area->scroll_text, 0, sizeof area->scroll_text);
    area->scroll_value_a = 0;
    area->scroll_value_b = 0;
    area->scroll_active = 0;
}

int32_t tk1_v1_text_scroll_active(const Tk1V1TextArea *area) {
    return area ? area->scroll_active : 0;
}

const char *tk1_v1_text_source_evidence_pc34() {
    return "PC 3.4 message area: four rows of 53 columns with 6x6 glyphs and 7-pixel lines, "
           "cursor on the bottom row, new line scrolls rows up, word wrap with a two-glyph "
           "indent, rows cleared 70 ticks after their last write; F0381 prints a message after "
           "its champion-name replacements in colour 4, F0410 the spell-failure message in up "
           "to four parts; damage numbers shown for 30 ticks.";
}

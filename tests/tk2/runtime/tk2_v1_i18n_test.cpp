/*
 * Loads text overlays from the built-in English table and from generated graphics data, then
 * queries them by category, index and entry. English goes in first, a further language is added
 * beside it, and the selected locale decides which one answers. A key the locale lacks falls back
 * to English, and a load that fails must leave the earlier texts in place.
 */
#include "tk2/runtime/tk2_v1_i18n.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/runtime/tk2_v1_i18n_builtin.h"

using gktest::Tk2GraphicsWriter;

namespace {

// Ties an overlay's init and destroy to a scope, so that a test leaving early on a failed
// assertion still releases it.
struct Overlay {
    Tk2I18nOverlay o{};
    Overlay() { tk2_v1_i18n_init(&o); }
    ~Overlay() { tk2_v1_i18n_destroy(&o); }
    std::string text(int category, int index, int entry) const {
        uint32_t n = 0;
        const uint8_t *p = tk2_v1_i18n_query_text(&o, category, index, entry, &n);
        if (!p) return "<none>";
        EXPECT_GT(n, 0u);
        // The reported length counts the closing zero, so strnlen drops it, and it also keeps the
        // read within n bytes should no zero be there.
        return std::string(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), n));
    }
};

}  // namespace

TEST(Tk2I18n, LocaleCodes) {
    // Case does not matter, and an empty, unknown or null code falls back to 1, English.
    const struct {
        const char *code;
        int locale;
    } cases[] = {{"en", 1}, {"EN", 1}, {"zh", 19}, {"ja", 0}, {"sk", 17}, {"", 1}, {"xx", 1}, {nullptr, 1}};
    for (const auto &c : cases) EXPECT_EQ(tk2_v1_i18n_parse_locale(c.code), c.locale) << (c.code ? c.code : "null");
    EXPECT_STREQ(tk2_v1_i18n_locale_code(2), "de");
    EXPECT_STREQ(tk2_v1_i18n_locale_code(20), "en");
    Overlay ov;
    // Locale 20 is refused and the overlay keeps its earlier locale.
    EXPECT_EQ(tk2_v1_i18n_set_locale(&ov.o, 20), 0);
    EXPECT_EQ(ov.o.locale, 1);
}

TEST(Tk2I18n, BuiltinEnglish) {
    // Categories run up to 26, so 27 counters cover them.
    int per_category[27] = {};
    size_t longest = 0;
    for (const Tk2BuiltinText &t : g_builtin_english_text) {
        per_category[t.category] += 1;
        longest = std::max(longest, std::strlen(t.text));
    }
    EXPECT_EQ(longest, 89u);
    const int rows[][2] = {{1, 10},  {3, 10},  {7, 31},  {15, 76}, {16, 46}, {17, 57},
                           {18, 1},  {19, 13}, {20, 9},  {21, 64}, {26, 22}};
    int listed = 0;
    for (const auto &r : rows) {
        EXPECT_EQ(per_category[r[0]], r[1]) << "category " << r[0];
        listed += r[1];
    }
    // The listed counts add up to 339, the size of the whole table, so a row in a category not
    // listed here would break the sum.
    EXPECT_EQ(listed, TK2_BUILTIN_ENGLISH_ROWS);

    Overlay ov;
    EXPECT_EQ(ov.text(1, 0, 0), "<none>");  // nothing loaded yet
    ASSERT_EQ(tk2_v1_i18n_load_builtin_english_overlay(&ov.o), 1);
    EXPECT_EQ(ov.o.count, 339);
    EXPECT_EQ(ov.text(1, 0, 0), "GAME PAUSED");
    EXPECT_EQ(ov.text(15, 0, 0), "TOMBSTONE");
    uint32_t n = 0;
    tk2_v1_i18n_query_text(&ov.o, 26, 0, 0, &n);
    EXPECT_EQ(n, 3u);  // "OK" with its zero
    tk2_v1_i18n_set_locale(&ov.o, 2);
    EXPECT_EQ(ov.text(26, 1, 0), "SAVE");  // English fallback
    EXPECT_EQ(ov.text(99, 0, 0), "<none>");
}

TEST(Tk2I18n, EnglishFromGraphicsDataPlainAndScrambled) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        Tk2GraphicsWriter g(5, false);
        if (scrambled) g.set_global_flags(0x0008);
        g.add_text(1, 0, 0, "RESTING", true);
        g.add_text(7, 3, 2, "X`Y", true);  // '`' 0x60 at position 1 is stored as 0x9E
        g.add_text(7, 3, 2, "SECOND OF A KEY", true);
        const std::vector<uint8_t> file = g.bytes();
        if (scrambled) {
            // A scrambled byte is 255 minus its position minus the character. At position 1 the
            // 0x60 becomes 254 - 96 = 158, which is 0x9E, and the closing zero at position 3
            // becomes 252.
            const uint8_t stored[] = {(uint8_t)(255 - 'X'), 0x9E, (uint8_t)(253 - 'Y'), 252};
            EXPECT_NE(std::search(file.begin(), file.end(), stored, stored + 4), file.end());
        }
        Overlay ov;
        tk2_v1_i18n_set_locale(&ov.o, 3);
        ASSERT_EQ(tk2_v1_i18n_load_english_overlay(&ov.o, file.data(), file.size()), 1);
        EXPECT_EQ(ov.o.locale, 3);  // kept
        // Three texts went in, but the last two share a key: the first one is kept and the other
        // is dropped.
        EXPECT_EQ(ov.o.count, 2);
        EXPECT_EQ(ov.text(1, 0, 0), "RESTING");
        EXPECT_EQ(ov.text(7, 3, 2), "X`Y");
    }
    Overlay ov;
    ASSERT_EQ(tk2_v1_i18n_load_builtin_english_overlay(&ov.o), 1);
    const uint8_t junk[64] = {1, 2, 3};
    // Neither junk nor a well-formed file without texts may replace what is loaded, so the 339
    // built-in rows must survive both attempts.
    EXPECT_EQ(tk2_v1_i18n_load_english_overlay(&ov.o, junk, sizeof junk), 0);
    EXPECT_EQ(ov.o.count, 339);  // unchanged
    Tk2GraphicsWriter empty(5, false);
    const std::vector<uint8_t> none = empty.bytes();
    EXPECT_EQ(tk2_v1_i18n_load_english_overlay(&ov.o, none.data(), none.size()), 0);
    EXPECT_EQ(ov.text(1, 0, 0), "GAME PAUSED");
}

// A text whose record names no stored entry is not stored: the key answers
// English instead of a length past the buffer.
TEST(Tk2I18n, FurtherLanguageWithAMissingText) {
    Tk2GraphicsWriter en(5, false);
    en.add_text(16, 0, 0, "IRON DAGGER");
    en.add_text(16, 1, 0, "IRON SWORD");
    en.add_text(16, 2, 0, "IRON AXE");
    const std::vector<uint8_t> en_file = en.bytes();
    Tk2GraphicsWriter de(5, false);
    de.add_text(16, 0, 0, "EISENDOLCH");
    de.add_record({16, 1, 5, 0}, 0x7FF0);  // past the entries
    de.add_text(16, 2, 0, "EISENAXT");
    const std::vector<uint8_t> de_file = de.bytes();

    Overlay ov;
    ASSERT_EQ(tk2_v1_i18n_load_english_overlay(&ov.o, en_file.data(), en_file.size()), 1);
    EXPECT_EQ(tk2_v1_i18n_load_locale_overlay(&ov.o, 20, de_file.data(), de_file.size()), 0);
    ASSERT_EQ(tk2_v1_i18n_load_locale_overlay(&ov.o, 2, de_file.data(), de_file.size()), 1);
    // Three English texts and two German ones. The record naming no stored entry adds nothing,
    // which is why index 1 later answers IRON SWORD under locale 2.
    EXPECT_EQ(ov.o.count, 5);
    // Every entry has to lie within the used part of the buffer; a length taken from the bad
    // record would show up here.
    for (uint32_t i = 0; i < ov.o.count; ++i)
        EXPECT_LE(ov.o.entries[i].offset + ov.o.entries[i].length, ov.o.used) << i;
    tk2_v1_i18n_set_locale(&ov.o, 2);
    EXPECT_EQ(ov.text(16, 0, 0), "EISENDOLCH");
    EXPECT_EQ(ov.text(16, 1, 0), "IRON SWORD");
    EXPECT_EQ(ov.text(16, 2, 0), "EISENAXT");
    tk2_v1_i18n_set_locale(&ov.o, 1);
    EXPECT_EQ(ov.text(16, 0, 0), "IRON DAGGER");
}

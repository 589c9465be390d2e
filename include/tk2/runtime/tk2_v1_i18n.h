// Title C's text overlay: interface and item texts keyed like graphics-data
// text entries (category, index, entry number), per locale, filled from an
// English edition's graphics data, from our built-in English table, or from
// a further language's graphics data, and asked for a text by key with
// English as the fallback.
//
// The graphics data is untrusted: a text that cannot be stored is left
// out, never answered with a length past the stored bytes.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_LOCALE_COUNT = 20;
inline constexpr int TK2_LOCALE_ENGLISH = 1;

struct Tk2I18nEntry {
    uint8_t category, index, entry, locale;
    uint16_t length;  // the stored bytes (with the terminating zero for built-in texts)
    uint32_t offset;
};

struct Tk2I18nOverlay {
    int32_t valid;
    int32_t locale;
    Tk2I18nEntry *entries;  // owned
    uint16_t count;
    uint8_t *buffer;        // owned; every stored text is followed by a zero
    uint32_t used;
    uint32_t capacity;
};

// Clears the overlay and sets locale 1 (English); 1, or 0 without one.
int tk2_v1_i18n_init(Tk2I18nOverlay *overlay);
void tk2_v1_i18n_destroy(Tk2I18nOverlay *overlay);
// Taken only for 0-19; 1 when taken.
int tk2_v1_i18n_set_locale(Tk2I18nOverlay *overlay, int locale);
int tk2_v1_i18n_load_builtin_english_overlay(Tk2I18nOverlay *overlay);
// Replaces the tables with the English texts of a graphics data file; 1, or
// 0 with the overlay unchanged.
int tk2_v1_i18n_load_english_overlay(Tk2I18nOverlay *overlay, const uint8_t *bytes, size_t size);
// Appends a further language's texts; 1, or 0 with the overlay unchanged.
int tk2_v1_i18n_load_locale_overlay(Tk2I18nOverlay *overlay, int locale, const uint8_t *bytes, size_t size);
// The text in the current locale, else in English; null (length 0) when
// neither holds the key.
const uint8_t *tk2_v1_i18n_query_text(const Tk2I18nOverlay *overlay, int category, int index, int entry,
                                      uint32_t *out_length);
const char *tk2_v1_i18n_locale_code(int locale);  // "en" for 20 and above
int tk2_v1_i18n_parse_locale(const char *code);   // 1 for an unknown or missing code

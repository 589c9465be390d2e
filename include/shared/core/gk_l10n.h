// Built-in interface strings: the launcher's fixed words in every interface
// language, available without any catalogue file, and the choice of the
// interface language from a locale text or the user's system settings.
//
// Languages here use this table's own numbering, which differs from the
// launcher's and the command line's: 0 English, 1 Swedish, 2 German,
// 3 French, 4 Spanish, 5 Italian, 6 Portuguese, 7 Dutch, 8 Polish, 9 Czech,
// 10 Russian, 11 Japanese, 12 Korean, 13 Simplified Chinese, 14 Danish,
// 15 Norwegian, 16 Finnish, 17 Hungarian, 18 Turkish, 19 Indonesian.
// Convert a launcher language by passing its two-letter code through
// gk_l10n_language_from_locale.
#pragma once
#include <cstdint>

enum : int32_t {
    GK_L10N_LANGUAGE_COUNT = 20,
    GK_L10N_KEY_COUNT = 28,
};

// Sets the current language when index is 0-19 (negative values ignored);
// returns the argument either way.
int32_t gk_l10n_set_language(int32_t index);
int32_t gk_l10n_get_language(void);

// Text of the key (0-27) in the current language, English when the slot is
// empty, "???" for any other key. The text is static UTF-8.
const char *gk_l10n_get(int32_t key);

// Native name of a language, "???" outside 0-19.
const char *gk_l10n_language_name(int32_t index);

// Language of the first two characters of a locale text ("de_DE.UTF-8",
// "pt-BR", "nn"), ASCII case ignored; 0 (English) for anything unknown,
// empty or NULL.
int32_t gk_l10n_language_from_locale(const char *locale);

// Language of the user's first preferred system language: the first usable
// entry of LANGUAGE (colon-separated), else LC_ALL, LC_MESSAGES, LANG;
// empty entries and the "C"/"POSIX" locales are skipped. 0 when none.
int32_t gk_l10n_detect_system_language(void);

// Language code of the original titles' multi-language media: 1 German,
// 2 French, 0 for everything else.
int32_t gk_l10n_to_asset_language(int32_t index);

// Sets the current language from the system and returns it.
int32_t gk_l10n_init_from_system(void);

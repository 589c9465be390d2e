// Launcher text translation. Every launcher text is written in English and
// translated when shown, by looking it up in the launcher's own catalogue
// of the chosen launcher language: "startup-menu.<code>.po", searched in
// GLIMMERAK_LOCALE_DIR, /usr/share/glimmerak/po, the "po" folder beside the
// program's folder and "po/" in the working folder. A catalogue is read on
// the first translation into its language and kept for the run (never read
// again, never freed).
//
// Launcher languages 0-19 are EN SV FR DE JA ZH CS DA ES FI HU IT KO NL NO
// PL PT RU TR ID; 20 is automatic (the system's language). They map to the
// host's interface languages (gk_l10n.h), which are numbered differently.
//
// Main thread only: the store is not locked, and translations are pointers
// into it (or the caller's text) that stay valid for the run.
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;

enum : int32_t {
    M12_RUNTIME_CATALOG_COUNT = 21,
    M12_RUNTIME_CATALOG_ENTRIES = 512,
    M12_CATALOG_ENGLISH_SIZE = 128,
    M12_CATALOG_TRANSLATION_SIZE = 256,
};

struct M12RuntimeCatalogEntry {
    char english[M12_CATALOG_ENGLISH_SIZE];
    char translation[M12_CATALOG_TRANSLATION_SIZE];
};

struct M12RuntimeCatalog {
    int32_t loaded;       // a load was attempted
    int32_t has_entries;
    int32_t count;        // at most 512
    M12RuntimeCatalogEntry entries[M12_RUNTIME_CATALOG_ENTRIES];
};

// One catalogue per launcher language, made by the first translation into
// it that finds its file (null before, and for a language without one); 0
// (English) is never loaded. Each is 200 KiB, so a run that stays in English
// never maps them.
extern M12RuntimeCatalog *g_runtimeCatalogs[M12_RUNTIME_CATALOG_COUNT];
// Forgets every catalogue, so the next translation reads its file again
// (tests, between cases).
void m12_runtime_catalogs_clear(void);

// Languages.
// The interface language of a launcher language (20: the system's).
int32_t m12_interface_language_for_locale(int32_t locale_index);
// The first launcher language (0-20) whose interface language is the given
// one; 0 when none.
int32_t m12_locale_for_interface_language(int32_t interface_language);
// The launcher language of the system's language.
int32_t m12_system_locale_index(void);
// The launcher's effective language: its stored index when explicit and
// not 20, else the system's; 0 for a null record.
int32_t m12_locale_index(const M12StartupMenu *menu);
// Sets the host's interface language from the launcher's language.
void m12_sync_l10n_language(const M12StartupMenu *menu);

// The translation of an English text into a launcher language (20 and
// values out of range resolved as above), or the text itself when the
// catalogue has none; "" for a null or empty text.
const char *m12_translate_for_locale(int32_t locale_index, const char *english);
const char *M12_StartupMenu_TranslateForLocale(int32_t locale_index, const char *english);
// The same in the record's effective language.
const char *M12_StartupMenu_Translate(const M12StartupMenu *menu, const char *english);
// Whether the launcher's texts can be shown in that language: English, or
// a language whose catalogue was found with entries (read now when it was
// not yet). 0 for a language that stays English for want of one.
int m12_locale_has_texts(int32_t locale_index);
// The catalogue's file name for that language ("startup-menu.de.po").
void m12_locale_catalogue_name(int32_t locale_index, char *out, size_t size);

// Fills `out` with the translation of an English text that holds
// placeholders, substituting the arguments itself, in order: %d and %i
// (int), %u (unsigned), %zu (size_t), %s (text), and %% for "%". Every
// other character is copied as it is. A translation whose placeholders
// differ in kind or order from the English text's, or that holds any other
// "%" sequence, is not used: the English text is. The arguments must match
// the English text (the compiler checks them). 1 when the whole text fitted.
int m12_format_for_locale(char *out, size_t size, int32_t locale_index, const char *english, ...)
    __attribute__((format(printf, 4, 5)));
int M12_StartupMenu_FormatTranslated(const M12StartupMenu *menu, char *out, size_t size,
                                     const char *english, ...) __attribute__((format(printf, 4, 5)));

// Display name of a title ("Tarkaneth" ... "Veskariad"; "GAME" for any
// other id), translated; the language clamped to 0-20.
const char *m12_game_display_title_for_locale(int32_t locale_index, const char *game_id);
const char *M12_StartupMenu_GameDisplayTitleForLocale(int32_t locale_index, const char *game_id);
// Display text of a scan task name, translated; a name not in the table is
// returned as it is, untranslated; "" for a null or empty name.
const char *m12_scan_task_for_locale(int32_t locale_index, const char *task);
const char *M12_StartupMenu_ScanTaskDisplayForLocale(int32_t locale_index, const char *task);

// Catalogue syntax: one quoted string after white space, escapes \n \r \t
// and backslash-anything decoded, at most 255 characters, the closing quote
// optional. 1 when a string was read.
int m12_parse_po_quoted(char out[M12_CATALOG_TRANSLATION_SIZE], const char *line);
// Appends the text while the buffer holds fewer than capacity - 1
// characters, cut to fit.
void m12_append_string(char *buffer, size_t capacity, const char *text);

// The host's built-in interface strings of the pointer path's main rows
// (0-3), settings tabs (0-4) and extras rows (0-7); "???" otherwise.
const char *m12_localized_main_label(int32_t index);
const char *m12_localized_tab_label(int32_t index);
const char *m12_localized_extras_label(int32_t index);

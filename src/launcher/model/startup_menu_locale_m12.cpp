/*
 * Supplies the launcher's texts in the player's language: it turns a locale number into a message
 * catalogue, reads that catalogue from disk on first use and looks English texts up in it. Locale
 * 0 is English itself, and a missing file, entry or translation falls back to the English text.
 * Titles, scan tasks and formatted messages pass through the same lookup, while the fixed labels
 * at the end come from gk_l10n by number. The loaded catalogues and the flags for languages
 * already tried are shared state that lasts until they are cleared together.
 */
#include "launcher/model/startup_menu_locale_m12.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_l10n.h"
#include "platform/platform_core.h"
#include "shared/settings/po_domains_m11.h"
#include "launcher/model/startup_menu_m12.h"

// Indexed by resolved locale, 0 to 19. A slot stays null until load_catalog fills it;
// m12_runtime_catalogs_clear frees it, and with it the translations handed out from it.
M12RuntimeCatalog *g_runtimeCatalogs[M12_RUNTIME_CATALOG_COUNT];

namespace {

// Languages whose file was looked for, found or not: it is looked for once.
bool s_catalog_tried[M12_RUNTIME_CATALOG_COUNT];

// One past the last launcher language: it means "follow the system" and must be resolved before it
// is used as an index into the tables here.
constexpr int32_t k_auto = 20;

// Interface language (gk_l10n numbering) of each launcher language 0-19.
const int32_t k_interface_of_locale[20] = {0, 1, 3, 2, 11, 13, 9, 14, 4, 16,
                                           17, 5, 12, 7, 15, 8, 6, 10, 18, 19};

// Table row: key is compared exactly, case included, and text is the English wording that is then
// looked up in the catalogue. Rewording text therefore also needs the matching msgid changed in
// the catalogues.
struct Pair {
    const char *key;
    const char *text;
};

const Pair k_titles[] = {
    {"tk1", "Tarkaneth"},
    {"rqz", "Rekzaal"},
    {"tk2", "Tarkaneth II: The Legend of Wendmoore"},
    {"zorva", "Tarkaneth Zorva"},
    {"veskar", "Veskariad"},
};

// The scan's task names and what the player reads for them: several inner
// steps of one stage read as that stage.
const Pair k_tasks[] = {
    {"starting", "STARTING"},
    {"checking cached resume paths", "CHECKING CACHED RESUME PATHS"},
    {"checking direct launch path", "CHECKING DIRECT LAUNCH PATH"},
    {"checking explicit file request", "CHECKING EXPLICIT FILE REQUEST"},
    {"building search roots", "BUILDING SEARCH ROOTS"},
    {"checking original file candidates", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"search root", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"enumerating ZIP candidates", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"reading original TK2 disc image", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"matching editions", "MATCHING GAME VERSIONS"},
    {"matching game versions", "MATCHING GAME VERSIONS"},
    {"authenticating ZIP candidate", "MATCHING GAME VERSIONS"},
    {"authenticating Atari ZIP", "MATCHING GAME VERSIONS"},
    {"authenticating RQZ FM Towns image", "MATCHING GAME VERSIONS"},
    {"reusing verified FM Towns media receipt", "MATCHING GAME VERSIONS"},
    {"matching required files", "MATCHING REQUIRED FILES"},
    {"preparing runtime media", "SCANNING GAME DATA"},
    {"ZIP directory incomplete", "SCANNING GAME DATA"},
    {"ZIP inventory incomplete", "SCANNING GAME DATA"},
    {"refreshing media metadata", "REFRESHING MEDIA METADATA"},
};

// Out-of-range numbers are folded in: -3 becomes 0 (English) and 25 becomes 20 (follow the
// system). The result can still be k_auto, so it is no array index yet.
int32_t clamp_locale(int32_t index) { return index < 0 ? 0 : (index > k_auto ? k_auto : index); }

// Gives a real language from 0 to 19, which makes the result fit for indexing the catalogue table.
int32_t resolve_locale(int32_t index) {
    const int32_t clamped = clamp_locale(index);
    return clamped == k_auto ? m12_system_locale_index() : clamped;
}

const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    return p;
}

bool starts_with(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// ------------------------------------------------------------ reading

enum ReadState { kNone, kInEnglish, kInTranslation };

// Line-by-line state machine over a .po file. A pair is gathered in the two buffers and is copied
// to the catalogue once the next msgid, or the end of the file, shows that it is complete.
struct Reader {
    M12RuntimeCatalog *catalog;
    char english[M12_CATALOG_ENGLISH_SIZE];
    char translation[M12_CATALOG_TRANSLATION_SIZE];
    ReadState state;

    void store_pending() {
        // An empty msgid, as in the usual .po header, and an empty msgstr are dropped, so
        // untranslated texts stay English. Once the catalogue is full, further pairs are ignored.
        if (!english[0] || !translation[0] || catalog->count >= M12_RUNTIME_CATALOG_ENTRIES) return;
        M12RuntimeCatalogEntry &e = catalog->entries[catalog->count++];
        // Copies the whole array, not just the string, so the reader's buffers must be no smaller
        // than those of the entry.
        std::memcpy(e.english, english, sizeof e.english);
        std::memcpy(e.translation, translation, sizeof e.translation);
        catalog->has_entries = 1;
    }

    void line(const char *raw) {
        const char *text = skip_blanks(raw);
        char quoted[M12_CATALOG_TRANSLATION_SIZE];
        if (starts_with(text, "msgid ")) {
            // Must come before the buffers are cleared: this is where the previous pair is saved.
            store_pending();
            // Cleared even if the new msgid turns out unreadable; otherwise the old pair would
            // still be pending and be stored a second time.
            english[0] = translation[0] = '\0';
            // The offset 5 points at the blank after "msgid", which the parser skips.
            if (m12_parse_po_quoted(quoted, text + 5)) {
                std::snprintf(english, sizeof english, "%.127s", quoted);
                state = kInEnglish;
            } else {
                // With no state set, quoted lines that follow an unreadable msgid are attached to
                // nothing.
                state = kNone;
            }
        } else if (starts_with(text, "msgstr ")) {
            translation[0] = '\0';
            if (m12_parse_po_quoted(quoted, text + 6)) {
                std::snprintf(translation, sizeof translation, "%s", quoted);
                state = kInTranslation;
            } else {
                state = kNone;
            }
        } else if (text[0] == '"') {
            // A line that starts with a quote continues the text last begun: msgstr "" followed by
            // "Hello " and "world" gives "Hello world".
            if (!m12_parse_po_quoted(quoted, text)) return;
            if (state == kInEnglish) m12_append_string(english, sizeof english, quoted);
            if (state == kInTranslation) m12_append_string(translation, sizeof translation, quoted);
        }
    }
};

// The caller owns the returned file and must close it. Null covers both a catalogue that was not
// found and one that could not be opened.
std::FILE *open_catalog_file(const char *name) {
    char path[1024];
    if (!m11_find_po_catalogue(name, nullptr, path, sizeof path)) return nullptr;
    // A folder of that name is no catalogue; a FIFO or a device in its
    // place must not hang the launcher.
    std::FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "message catalogue", FSP_USER_FILE_LIMIT_CATALOGUE, &f) == FSP_USER_FILE_OPENED) return f;
    return nullptr;
}

// Needs a resolved locale, since it indexes g_languages directly. An entry "DE" would give the
// code "de" and the name "startup-menu.de.po".
void catalogue_name(int32_t locale, char *code, size_t code_size, char *name, size_t name_size) {
    std::snprintf(code, code_size, "%s", g_languages[locale]);
    for (char *c = code; *c; ++c) *c = (char)gk_ascii_lower((unsigned char)*c);
    std::snprintf(name, name_size, "startup-menu.%s.po", code);
}

void load_catalog(int32_t locale) {
    // Set before anything can fail, so a missing file or failed allocation is not retried, nor the
    // message repeated, on each lookup. Clearing the catalogues allows a new attempt.
    s_catalog_tried[locale] = true;
    char name[64];
    char code[8];
    catalogue_name(locale, code, sizeof code, name, sizeof name);
    std::FILE *f = open_catalog_file(name);
    if (!f) {
        // English is the texts' own language; any other chosen language
        // without its catalogue is said once, where a player or packager
        // reads why the launcher stays English.
        if (locale != 0) {
            char where[2048];
            m11_po_catalogue_folders(nullptr, where, sizeof where);
            std::fprintf(stderr, "glimmerak: no launcher texts in %s: %s was not found in %s\n", code, name, where);
        }
        return;
    }
    M12RuntimeCatalog *catalog =
        static_cast<M12RuntimeCatalog *>(std::calloc(1, sizeof(M12RuntimeCatalog)));
    if (!catalog) {
        std::fclose(f);
        return;
    }
    catalog->loaded = 1;
    g_runtimeCatalogs[locale] = catalog;
    // Zero initialisation matters: both buffers start empty, so the first msgid finds no pending
    // pair to store.
    Reader reader{};
    reader.catalog = catalog;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        const size_t n = std::strlen(line);
        // A missing newline means that fgets filled its buffer or that the file ended without one.
        // In the second case the loop below meets EOF at once.
        const bool whole = n > 0 && line[n - 1] == '\n';
        reader.line(line);
        // The rest of an over-long line is no line of its own.
        if (!whole) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
    }
    // No msgid follows the last pair, so without this call it would be lost.
    reader.store_pending();
    std::fclose(f);
}

// ------------------------------------------------------------ formatting

enum ArgKind : char { kInt = 'd', kUnsigned = 'u', kSize = 'z', kText = 's' };

// The placeholder kinds of a template in order; false for any "%"
// sequence other than the supported ones.
bool placeholder_kinds(const char *text, char *kinds, size_t capacity, size_t *count) {
    *count = 0;
    // "%d of %s, 100%%" yields 'd' and 's'; "%%" takes no argument and is not recorded. Widths
    // such as "%5d", a lone "%" at the end and more placeholders than capacity make the check
    // fail.
    for (const char *p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        char kind;
        if (*p == '%') {
            continue;
        } else if (*p == 'd' || *p == 'i') {
            kind = kInt;
        } else if (*p == 'u') {
            kind = kUnsigned;
        } else if (*p == 's') {
            kind = kText;
        } else if (p[0] == 'z' && p[1] == 'u') {
            kind = kSize;
            ++p;
        } else {
            return false;
        }
        if (*count >= capacity) return false;
        kinds[(*count)++] = kind;
    }
    return true;
}

// Bounded output that remembers whether something was cut. The caller adds the terminator after
// the last put.
struct Writer {
    char *out;
    size_t size;
    size_t used;
    bool fitted;

    void put(const char *text, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // Keeps one byte for the terminator: with size 4, "abcd" stores "abc" and clears
            // fitted. As used then stays put, later pieces are dropped too and the result remains
            // an unbroken prefix.
            if (used + 1 >= size) {
                fitted = false;
                return;
            }
            out[used++] = text[i];
        }
    }
};

// Returns 1 if the whole text fitted and 0 if it was cut or there is no buffer. A null template
// counts as an empty text that fits.
int format_with(char *out, size_t size, int32_t locale, const char *english, va_list args) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!english) return 1;
    char english_kinds[16];
    size_t english_count = 0;
    if (!placeholder_kinds(english, english_kinds, sizeof english_kinds, &english_count)) {
        // Nothing this helper can substitute: shown as written.
        std::snprintf(out, size, "%s", english);
        return std::strlen(english) < size ? 1 : 0;
    }
    const char *chosen = english;
    const char *translated = m12_translate_for_locale(locale, english);
    // The lookup returns the very same pointer when it has no translation, so comparing addresses
    // is enough here.
    if (translated != english) {
        char kinds[16];
        size_t count = 0;
        // The arguments were passed for the English template, so a translation must take the same
        // kinds in the same order. "%s: %d" for "%d %s" would make va_arg read the wrong types;
        // such a translation is passed over for the English text. "%i" may stand for "%d", as both
        // are recorded as kInt.
        if (placeholder_kinds(translated, kinds, sizeof kinds, &count) && count == english_count &&
            std::memcmp(kinds, english_kinds, count) == 0) {
            chosen = translated;
        }
    }
    Writer w{out, size, 0, true};
    char number[32];
    for (const char *p = chosen; *p; ++p) {
        if (*p != '%') {
            w.put(p, 1);
            continue;
        }
        ++p;
        switch (*p) {
        case '%': w.put("%", 1); break;
        case 'd':
        case 'i': {
            const int n = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            w.put(number, (size_t)n);
            break;
        }
        case 'u': {
            const int n = std::snprintf(number, sizeof number, "%u", va_arg(args, unsigned));
            w.put(number, (size_t)n);
            break;
        }
        case 'z': {
            ++p;  // "zu"
            const int n = std::snprintf(number, sizeof number, "%zu", va_arg(args, size_t));
            w.put(number, (size_t)n);
            break;
        }
        case 's': {
            const char *s = va_arg(args, const char *);
            if (!s) s = "(null)";
            w.put(s, std::strlen(s));
            break;
        }
        default: break;  // cannot happen: the template was checked
        }
    }
    // The writer leaves used at size - 1 at most, so the terminator lands inside the buffer even
    // with size 1.
    out[w.used < size ? w.used : size - 1] = '\0';
    return w.fitted ? 1 : 0;
}

}  // namespace

// ------------------------------------------------------------ languages

int32_t m12_interface_language_for_locale(int32_t locale_index) {
    // For k_auto the system's interface language is returned directly, without passing through the
    // table.
    const int32_t i = clamp_locale(locale_index);
    return i == k_auto ? gk_l10n_detect_system_language() : k_interface_of_locale[i];
}

int32_t m12_locale_for_interface_language(int32_t interface_language) {
    for (int32_t i = 0; i < k_auto; ++i) {
        if (k_interface_of_locale[i] == interface_language) return i;
    }
    // An interface language with no launcher counterpart falls back to English.
    return 0;
}

int32_t m12_system_locale_index(void) {
    return m12_locale_for_interface_language(gk_l10n_detect_system_language());
}

// A language number in the menu counts only if it was chosen explicitly; otherwise the system's
// language decides. Without a menu the answer is English.
int32_t m12_locale_index(const M12StartupMenu *menu) {
    if (!menu) return 0;
    if (menu->language_explicit && menu->language_index != k_auto) {
        return clamp_locale(menu->language_index);
    }
    return m12_system_locale_index();
}

// Brings gk_l10n in line with the menu's choice. Call it again after that choice changes, or texts
// fetched by number keep the earlier language.
void m12_sync_l10n_language(const M12StartupMenu *menu) {
    if (!menu) return;
    const int32_t index = menu->language_explicit ? menu->language_index : k_auto;
    gk_l10n_set_language(m12_interface_language_for_locale(index));
}

// ------------------------------------------------------------ translation

const char *m12_translate_for_locale(int32_t locale_index, const char *english) {
    if (!english || !*english) return "";
    const int32_t locale = resolve_locale(locale_index);
    if (locale == 0) return english;
    if (!s_catalog_tried[locale]) load_catalog(locale);
    const M12RuntimeCatalog *catalog = g_runtimeCatalogs[locale];
    if (!catalog || !catalog->has_entries) return english;
    // The match is exact and the first one wins, so of duplicate msgids in a file the earlier is
    // used.
    for (int32_t i = 0; i < catalog->count && i < M12_RUNTIME_CATALOG_ENTRIES; ++i) {
        if (std::strcmp(catalog->entries[i].english, english) == 0)
            return catalog->entries[i].translation;
    }
    return english;
}

// Pointers and flags are reset together: a flag left set beside a null slot would keep that
// language in English. The next lookup reads the file afresh.
void m12_runtime_catalogs_clear(void) {
    for (int32_t i = 0; i < M12_RUNTIME_CATALOG_COUNT; ++i) {
        std::free(g_runtimeCatalogs[i]);
        g_runtimeCatalogs[i] = nullptr;
        s_catalog_tried[i] = false;
    }
}

// May load the catalogue as a side effect. A file that opened but gave no usable pair counts as
// having no texts.
int m12_locale_has_texts(int32_t locale_index) {
    const int32_t locale = resolve_locale(locale_index);
    if (locale == 0) return 1;
    if (!s_catalog_tried[locale]) load_catalog(locale);
    const M12RuntimeCatalog *catalog = g_runtimeCatalogs[locale];
    return catalog && catalog->has_entries ? 1 : 0;
}

void m12_locale_catalogue_name(int32_t locale_index, char *out, size_t size) {
    if (!out || size == 0) return;
    char code[8];
    catalogue_name(resolve_locale(locale_index), code, sizeof code, out, size);
}

const char *M12_StartupMenu_TranslateForLocale(int32_t locale_index, const char *english) {
    return m12_translate_for_locale(locale_index, english);
}

const char *M12_StartupMenu_Translate(const M12StartupMenu *menu, const char *english) {
    return m12_translate_for_locale(m12_locale_index(menu), english);
}

// The variable arguments must match the placeholders of the English template, whichever
// translation ends up being used.
int m12_format_for_locale(char *out, size_t size, int32_t locale_index, const char *english, ...) {
    va_list args;
    va_start(args, english);
    const int fitted = format_with(out, size, locale_index, english, args);
    va_end(args);
    return fitted;
}

int M12_StartupMenu_FormatTranslated(const M12StartupMenu *menu, char *out, size_t size,
                                     const char *english, ...) {
    va_list args;
    va_start(args, english);
    const int fitted = format_with(out, size, m12_locale_index(menu), english, args);
    va_end(args);
    return fitted;
}

const char *m12_game_display_title_for_locale(int32_t locale_index, const char *game_id) {
    const int32_t locale = clamp_locale(locale_index);
    for (const Pair &p : k_titles) {
        if (game_id && std::strcmp(game_id, p.key) == 0) return m12_translate_for_locale(locale, p.text);
    }
    // Reached for a null id as well as for one that is not in the table.
    return m12_translate_for_locale(locale, "GAME");
}

const char *M12_StartupMenu_GameDisplayTitleForLocale(int32_t locale_index, const char *game_id) {
    return m12_game_display_title_for_locale(locale_index, game_id);
}

const char *m12_scan_task_for_locale(int32_t locale_index, const char *task) {
    if (!task || !*task) return "";
    for (const Pair &p : k_tasks) {
        if (std::strcmp(task, p.key) == 0) return m12_translate_for_locale(locale_index, p.text);
    }
    // A task name missing from the table is shown unchanged and untranslated, through the caller's
    // own pointer.
    return task;
}

const char *M12_StartupMenu_ScanTaskDisplayForLocale(int32_t locale_index, const char *task) {
    return m12_scan_task_for_locale(locale_index, task);
}

// ------------------------------------------------------------ syntax

int m12_parse_po_quoted(char out[M12_CATALOG_TRANSLATION_SIZE], const char *line) {
    if (!out || !line) return 0;
    const char *p = skip_blanks(line);
    if (*p != '"') return 0;
    ++p;
    size_t n = 0;
    while (*p && *p != '"' && *p != '\n' && n < M12_CATALOG_TRANSLATION_SIZE - 1) {
        char c = *p++;
        if (c == '\\') {
            // A backslash with nothing after it is kept as itself, which also stops the reader
            // from stepping past the terminator.
            if (!*p || *p == '\n') {
                c = '\\';
            } else {
                const char e = *p++;
                // Other escaped characters stand for themselves. An escaped quote is consumed
                // here, so the loop condition does not take it for the end of the string.
                c = e == 'n' ? '\n' : (e == 'r' ? '\r' : (e == 't' ? '\t' : e));
            }
        }
        out[n++] = c;
    }
    out[n] = '\0';
    return 1;
}

void m12_append_string(char *buffer, size_t capacity, const char *text) {
    if (!buffer || !text || capacity == 0) return;
    const size_t have = std::strlen(buffer);
    // Also keeps the unsigned subtraction below from wrapping round when the buffer is already
    // full.
    if (have + 1 >= capacity) return;
    // Cut to the room left on purpose; a copy says so to the optimiser,
    // whose format check would otherwise warn about it in release builds.
    size_t n = std::strlen(text);
    // With capacity 8 and "abcde" in the buffer, 2 bytes are free: adding "wxyz" gives "abcdewx".
    if (n > capacity - have - 1) n = capacity - have - 1;
    std::memcpy(buffer + have, text, n);
    buffer[have + n] = '\0';
}

// The three label functions bypass the .po catalogues and fetch gk_l10n texts by number: main
// labels use 0 to 3, tabs 11 to 15, extras 16 to 23. The upper bounds keep one group from running
// into the next; tab 5 would otherwise show the first extras label.
const char *m12_localized_main_label(int32_t index) {
    return index >= 0 && index <= 3 ? gk_l10n_get(index) : "???";
}

const char *m12_localized_tab_label(int32_t index) {
    return index >= 0 && index <= 4 ? gk_l10n_get(11 + index) : "???";
}

const char *m12_localized_extras_label(int32_t index) {
    return index >= 0 && index <= 7 ? gk_l10n_get(16 + index) : "???";
}

/*
 * Finds a font file for a language number and remembers its path. glimmerak_font_cache_init must
 * run first; after that a lookup returns the remembered path or searches the data folder and then
 * the system's font folders. Returned pointers refer to the cache's own static storage, which
 * shutdown wipes, and no lock guards it. Only file presence is tested here; the font itself is not
 * parsed.
 */
#include "shared/video/glimmerak_font_cache.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "platform/platform_core.h"

// Rows are reached by position, not by searching the first column, so each row must stand at the
// index equal to its language number.
const GlimmerakLangFont kLangFontTable[GLIMMERAK_FONT_TABLE_ROWS] = {
    {0, "en", "NotoSans-Regular.ttf", "Latin"},
    {1, "sv", "NotoSans-sv.ttf", "Latin"},
    {2, "de", "NotoSans-de.ttf", "Latin"},
    {3, "fr", "NotoSans-fr.ttf", "Latin"},
    {4, "es", "NotoSans-es.ttf", "Latin"},
    {5, "it", "NotoSans-it.ttf", "Latin"},
    {6, "pt", "NotoSans-pt.ttf", "Latin"},
    {7, "nl", "NotoSans-nl.ttf", "Latin"},
    {8, "pl", "NotoSans-pl.ttf", "Latin"},
    {9, "cs", "NotoSans-cs.ttf", "Latin"},
    {10, "ru", "NotoSans-ru.ttf", "Cyrillic"},
    {11, "ja", "NotoSansCJKjp-Regular.otf", "CJK"},
    {12, "ko", "NotoSansCJKkr-Regular.otf", "CJK"},
    {13, "zh", "NotoSansCJKsc-Regular.otf", "CJK"},
    {14, "da", "NotoSans-da.ttf", "Latin"},
    {15, "no", "NotoSans-no.ttf", "Latin"},
    {16, "fi", "NotoSans-fi.ttf", "Latin"},
    {17, "hu", "NotoSans-hu.ttf", "Latin"},
    {18, "tr", "NotoSans-tr.ttf", "Latin"},
};

namespace {

bool s_initialized = false;
// An empty string marks a language with no remembered path, which is why init and shutdown fill
// the table with zeros.
char g_resolved_paths[GLIMMERAK_FONT_LANGUAGE_SLOTS][GLIMMERAK_FONT_PATH_SIZE];

// Fonts the operating systems keep. The Linux folders sit beside the macOS
// ones so one list serves both; DejaVu Sans (Debian's fonts-dejavu-core)
// is the last resort on Linux.
const char *const kKoreanSystemFonts[] = {"/System/Library/Fonts/AppleSDGothicNeo.ttc"};
const char *const kJapaneseSystemFonts[] = {"/System/Library/Fonts/Hiragino Sans GB.ttc"};
const char *const kCjkSystemFonts[] = {
    "/System/Library/Fonts/STHeiti Medium.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};
// Tried for every language once the more specific lists have failed. The first file present wins,
// so the order is the preference.
const char *const kEverySystemFonts[] = {
    "/Library/Fonts/Arial Unicode.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "C:/Windows/Fonts/arial.ttf",
};

const GlimmerakLangFont *font_row(int32_t language) {
    if (language < 0 || language >= GLIMMERAK_FONT_TABLE_ROWS) return nullptr;
    return &kLangFontTable[language];
}

// A font counts when it is a regular file that opens for reading; a folder
// with a font's name would only fail later, in the font library.
bool font_file_present(const char *path) {
    if (!path || !path[0] || !FSP_FileExists(path)) return false;
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

const char *env_text(const char *name) {
    const char *v = PLAT_getenv(name);
    // A variable that is set but empty counts as unset, so the search moves on to the next source.
    return (v && v[0]) ? v : nullptr;
}

// GLIMMERAK_ASSET_DIR, else GLIMMERAK_DATA, else ~/.glimmerak/data; 0 when
// none is known or it does not fit.
int font_data_dir(char *out, size_t size) {
    out[0] = '\0';
    const char *dir = env_text("GLIMMERAK_ASSET_DIR");
    if (!dir) dir = env_text("GLIMMERAK_DATA");
    int n;
    if (dir) {
        n = std::snprintf(out, size, "%s", dir);
    } else {
        return FSP_GetUserHiddenDataDir(out, size);
    }
    // snprintf reports the length it needed, so a result of size or more means the path was cut.
    // It is dropped, because a shortened path could name a different folder.
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// "<folder>/fonts/<file>" when it fits and is present.
bool try_data_font(char *out, const char *folder, const char *file) {
    // out is overwritten even if the file turns out to be absent, so its content counts only when
    // the result is true.
    int n = std::snprintf(out, GLIMMERAK_FONT_PATH_SIZE, "%s/fonts/%s", folder, file);
    if (n < 0 || n >= GLIMMERAK_FONT_PATH_SIZE) return false;
    return font_file_present(out);
}

template <size_t N>
const char *first_present(const char *const (&list)[N]) {
    for (const char *p : list) {
        if (font_file_present(p)) return p;
    }
    return nullptr;
}

bool resolve(int32_t language, char *out) {
    const GlimmerakLangFont *row = font_row(language);
    if (!row) return false;
    const bool latin = std::strcmp(row->script, "Latin") == 0;
    const bool cjk = std::strcmp(row->script, "CJK") == 0;

    char data_dir[GLIMMERAK_FONT_PATH_SIZE];
    if (font_data_dir(data_dir, sizeof data_dir)) {
        if (try_data_font(out, data_dir, row->font_file)) return true;
        if (latin && try_data_font(out, data_dir, "NotoSans-Regular.ttf")) return true;
        if (cjk && try_data_font(out, data_dir, "NotoSansCJK-Regular.otf")) return true;
    }

    const char *found = nullptr;
    // 12 and 11 are the table rows for ko and ja. Their own lists come before the shared CJK list,
    // which still serves them if those files are absent.
    if (language == 12) found = first_present(kKoreanSystemFonts);
    if (!found && language == 11) found = first_present(kJapaneseSystemFonts);
    if (!found && cjk) found = first_present(kCjkSystemFonts);
    if (!found) found = first_present(kEverySystemFonts);
    if (!found) return false;
    std::snprintf(out, GLIMMERAK_FONT_PATH_SIZE, "%s", found);
    return true;
}

}  // namespace

int glimmerak_font_cache_init(void) {
    // A repeated call keeps the paths found so far; only the first call, or the first after a
    // shutdown, clears them.
    if (!s_initialized) {
        s_initialized = true;
        std::memset(g_resolved_paths, 0, sizeof g_resolved_paths);
    }
    return 1;
}

void glimmerak_font_cache_shutdown(void) {
    s_initialized = false;
    std::memset(g_resolved_paths, 0, sizeof g_resolved_paths);
}

const char *glimmerak_font_cache_get_path(int32_t language) {
    if (!s_initialized || language < 0 || language >= GLIMMERAK_FONT_LANGUAGE_SLOTS) return nullptr;
    char *slot = g_resolved_paths[language];
    // A remembered path is returned without looking at the disk again, so a font removed later is
    // noticed only after a shutdown and a new init.
    if (slot[0]) return slot;
    char found[GLIMMERAK_FONT_PATH_SIZE];
    found[0] = '\0';
    // The search works in a local buffer, since a failed one can leave an unusable path behind
    // that would pass for a hit in the slot. Failures are not remembered, so each further call
    // searches again and can find a font installed meanwhile.
    if (!resolve(language, found)) return nullptr;
    std::snprintf(slot, GLIMMERAK_FONT_PATH_SIZE, "%s", found);
    return slot;
}

// Performs the full lookup and fills the cache on success, so a first call may touch the disk.
// Before init the answer is 0 for every language.
int glimmerak_font_cache_has(int32_t language) {
    return glimmerak_font_cache_get_path(language) ? 1 : 0;
}

int32_t glimmerak_font_cache_get_script(int32_t language) {
    const GlimmerakLangFont *row = font_row(language);
    if (!row) return 0;
    if (std::strcmp(row->script, "CJK") == 0) return GLIMMERAK_FONT_SCRIPT_CJK;
    if (std::strcmp(row->script, "Cyrillic") == 0) return GLIMMERAK_FONT_SCRIPT_CYRILLIC;
    return language;
}

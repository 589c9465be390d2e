// Where the TrueType font of each interface language lives, remembered per
// language for the run. Languages are the built-in strings' numbering
// (gk_l10n.h): 0 English ... 18 Turkish, 19 Indonesian. Main thread only.
//
// A language's font is looked for under the data folder's "fonts" folder
// first (its own file, then the shared Latin or CJK file), then among the
// operating system's fonts, ending with DejaVu Sans, the last resort.
#pragma once
#include <cstdint>

enum : int32_t {
    GLIMMERAK_FONT_LANGUAGE_SLOTS = 20,
    GLIMMERAK_FONT_TABLE_ROWS = 19,  // Indonesian has no row and no font
    GLIMMERAK_FONT_PATH_SIZE = 1024,
    GLIMMERAK_FONT_SCRIPT_CYRILLIC = 10,
    GLIMMERAK_FONT_SCRIPT_CJK = 11,
};

struct GlimmerakLangFont {
    int32_t language;
    const char *code;
    const char *font_file;
    const char *script;  // "Latin", "Cyrillic" or "CJK"
};

extern const GlimmerakLangFont kLangFontTable[GLIMMERAK_FONT_TABLE_ROWS];

// Marks the cache started and empties every slot on the first call; 1.
int glimmerak_font_cache_init(void);
// Marks the cache stopped and empties every slot.
void glimmerak_font_cache_shutdown(void);

// The font file of the language, or NULL (cache not started, language
// outside 0-19, Indonesian, or no usable file). A found path stays cached
// for the run; a miss is searched again on the next request. The text is
// owned by the cache.
const char *glimmerak_font_cache_get_path(int32_t language);
// 1 when glimmerak_font_cache_get_path finds a file.
int glimmerak_font_cache_has(int32_t language);
// GLIMMERAK_FONT_SCRIPT_CJK or _CYRILLIC for those scripts, the language
// itself for a Latin one, 0 above 18 or below 0.
int32_t glimmerak_font_cache_get_script(int32_t language);

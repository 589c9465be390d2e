#include "startup_menu_locale_m12.h"

#include <cstring>

#include "gk_po.h"

namespace {

const char k_domain[] = "startup-menu";

const char *const k_language_codes[20] = {"en", "sv", "fr", "de", "ja", "zh", "cs",
                                          "da", "es", "fi", "hu", "it", "ko", "nl",
                                          "no", "pl", "pt", "ru", "tr", "id"};

struct Pair {
    const char *key;
    const char *text;
};

const Pair k_titles[] = {
    {"tk1", "TARKANETH"},      {"rqz", "REKZAAL"},      {"tk2", "TARKANETH II"},
    {"zorva", "TARKANETH ZORVA"}, {"veskar", "VESKARIAD"},
};

// The scan's task names and what the player reads for them. Reading title
// C's disc image is one of the candidate checks as far as the player is
// concerned.
const Pair k_tasks[] = {
    {"starting", "STARTING"},
    {"complete", "COMPLETE"},
    {"cancelled", "CANCELLED"},
    {"building search roots", "BUILDING SEARCH ROOTS"},
    {"search root", "SEARCH ROOT"},
    {"checking original file candidates", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"reading original TK2 disc image", "CHECKING ORIGINAL FILE CANDIDATES"},
    {"checking cached resume paths", "CHECKING CACHED RESUME PATHS"},
    {"checking direct launch path", "CHECKING DIRECT LAUNCH PATH"},
    {"checking explicit file request", "CHECKING EXPLICIT FILE REQUEST"},
    {"matching editions", "MATCHING EDITIONS"},
    {"matching game versions", "MATCHING GAME VERSIONS"},
    {"matching required files", "MATCHING REQUIRED FILES"},
    {"preparing runtime media", "PREPARING RUNTIME MEDIA"},
    {"refreshing media metadata", "REFRESHING MEDIA METADATA"},
};

// The catalogue holds one language at a time: it serves only that one.
bool catalogue_serves(int32_t language_index) {
    for (const GkPoCatalog &c : g_catalogs) {
        if (!c.loaded || std::strcmp(c.domain, k_domain) != 0) continue;
        if (language_index < 0 || language_index >= 20) return true;  // the system language
        return std::strcmp(c.language, k_language_codes[language_index]) == 0;
    }
    return false;
}

}  // namespace

const char *M12_StartupMenu_TranslateForLocale(int32_t language_index, const char *english) {
    if (!english) return "";
    if (!*english || !catalogue_serves(language_index)) return english;
    return gk_po_gettext_in_domain(k_domain, english);
}

const char *M12_StartupMenu_GameDisplayTitleForLocale(int32_t language_index, const char *game_id) {
    for (const Pair &p : k_titles) {
        if (game_id && std::strcmp(game_id, p.key) == 0) {
            return M12_StartupMenu_TranslateForLocale(language_index, p.text);
        }
    }
    return M12_StartupMenu_TranslateForLocale(language_index, "GAME");
}

const char *M12_StartupMenu_ScanTaskDisplayForLocale(int32_t language_index, const char *task) {
    if (!task || !*task) return "";
    for (const Pair &p : k_tasks) {
        if (std::strcmp(task, p.key) == 0) {
            return M12_StartupMenu_TranslateForLocale(language_index, p.text);
        }
    }
    return task;
}

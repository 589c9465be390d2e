/*
 * Looks for ".po" translation catalogues in an ordered list of folders and hands them to
 * gk_po_load. The list is rebuilt on each call, so the lookup, the loader and the printable list
 * agree on the order as long as the environment and data_dir stay the same. The lookup stops at
 * the first file that exists, while the loader goes on until one yields entries, so the two can
 * settle on different files.
 */
#include "shared/settings/po_domains_m11.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/settings/gk_po.h"
#include "platform/platform_core.h"

namespace {

// The folders in the order they are searched.
std::vector<std::string> folders(const char *data_dir) {
    std::vector<std::string> list;
    if (const char *env = PLAT_getenv("GLIMMERAK_LOCALE_DIR"); env && env[0]) list.emplace_back(env);
    // The executable's folder, with its separator at the end.
    if (const char *base = PLAT_GetBasePath(); base && base[0]) {
        const std::string b = base[std::strlen(base) - 1] == '/' ? base : std::string(base) + "/";
        list.push_back(b + "po");
        list.push_back(b + "../po");
        list.push_back(b + "../share/glimmerak/po");
    }
    list.emplace_back("/usr/share/glimmerak/po");
    // A relative folder, so it is resolved against the current working directory.
    list.emplace_back("po");
    if (data_dir && data_dir[0]) list.push_back(std::string(data_dir) + "/po");
    return list;
}

}  // namespace

int m11_find_po_catalogue(const char *file_name, const char *data_dir, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!file_name || !file_name[0]) return 0;
    for (const std::string &folder : folders(data_dir)) {
        const int n = std::snprintf(out, size, "%s/%s", folder.c_str(), file_name);
        // snprintf returns the length it needed, so n equal to size already means a cut path;
        // testing that could find the wrong file.
        if (n < 0 || (size_t)n >= size) continue;
        if (FSP_FileExists(out)) return 1;
    }
    // The last path tried is still in the buffer here; callers get an empty string with the 0.
    out[0] = '\0';
    return 0;
}

void m11_po_catalogue_folders(const char *data_dir, char *out, size_t size) {
    if (!out || size == 0) return;
    std::string text;
    for (const std::string &folder : folders(data_dir)) {
        if (!text.empty()) text += ", ";
        text += folder;
    }
    std::snprintf(out, size, "%s", text.c_str());
}

int32_t m11_load_po_domain(const char *domain, const char *language, const char *data_dir) {
    if (!domain || !domain[0] || !language || !language[0]) return 0;
    char name[128];
    // Domain "menu" and language "de" give "menu.de.po".
    const int n = std::snprintf(name, sizeof name, "%s.%s.po", domain, language);
    if (n < 0 || (size_t)n >= sizeof name) return 0;
    // The first file that holds entries: an empty or broken one in an
    // earlier folder does not hide a good one further on.
    for (const std::string &folder : folders(data_dir)) {
        char path[512];
        const int m = std::snprintf(path, sizeof path, "%s/%s", folder.c_str(), name);
        if (m < 0 || (size_t)m >= sizeof path || !FSP_FileExists(path)) continue;
        const int32_t entries = gk_po_load(path);
        if (entries > 0) return entries;
    }
    return 0;
}

/*
 * Answers whether the two companion files of an English Amiga release lie next to its graphics
 * file and carry the catalogued digests. The release string selects a row of digests, each
 * companion's path is built from the graphics path, and the file there is checked by MD5. An
 * unknown release, a missing catalogue or one failed file gives 0.
 */
#include "rqz/startup/rqz_v1_amiga_programs.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/core/fsp_paths.h"

namespace {

// The file `name` beside `owner`: in the same folder of the same container
// for a container path, else the single file of that name in any case.
bool beside(const char *owner, const char *name, char *out, size_t size) {
    out[0] = '\0';
    const char *last = nullptr;
    // The last "::" counts, so nested containers stay whole: for "a.zip::b.adf::DATA/G" the kept
    // prefix is "a.zip::b.adf::DATA/", and without a slash it ends right after the "::".
    for (const char *p = std::strstr(owner, "::"); p; p = std::strstr(p + 2, "::")) last = p;
    if (last) {
        const char *member = last + 2;
        if (!*member || last == owner) return false;
        const char *slash = std::strrchr(member, '/');
        const size_t keep = slash ? (size_t)(slash + 1 - owner) : (size_t)(member - owner);
        const int n = std::snprintf(out, size, "%.*s%s", (int)keep, owner, name);
        // snprintf reports the length it wanted, so a path cut short by the buffer is refused.
        return n > 0 && (size_t)n < size;
    }
    char folder[FSP_PATH_MAX];
    return FSP_ParentDir(folder, sizeof folder, owner) && FSP_FindUniqueFileIgnoreCase(folder, name, out, size) == 1;
}

}  // namespace

int rqz_v1_amiga_english_programs_ready(const char *graphics_path, const char *release) {
    if (!graphics_path || !*graphics_path || !release) return 0;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!d) return 0;
    int which = -1;
    if (std::strcmp(release, "amiga31-en") == 0) which = 0;
    else if (std::strcmp(release, "amiga35-en") == 0) which = 1;
    if (which < 0) return 0;
    static const char *const kNames[2] = {"APPB.HMX", "BJELoad_R"};
    for (int i = 0; i < 2; ++i) {
        char path[FSP_PATH_MAX];
        if (!beside(graphics_path, kNames[i], path, sizeof path) ||
            asset_file_matches_md5(path, d->rqz_amiga_english_md5[which][i]) != 1)
            return 0;
    }
    return 1;
}

/*
 * Locates start-up media on disk: the swoosh logo file, the title file, and companion files lying
 * beside an already matched asset. The logo and title searches begin with an override from the
 * environment, widen step by step, and stop at the first candidate whose content passes a check,
 * so a file name alone is not enough there. The companion lookups start from a matched version and
 * derive a path next to it, for Amiga media also inside an archive. Paths are copied into the
 * caller's buffer whole or not at all, and the public functions return 1 for success and 0 for
 * failure.
 */
#include "host/intro_media_finders_m11.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "platform/platform_core.h"
#include "host/run_driver_m11.h"
#include "tk1/startup/swsh_compat.h"
#include "tk1/startup/tk1_title_sequence.h"

namespace {

// Title A's folders below the data folder, in search order ("" is the data
// folder itself); title B's list starts with its own three, then the first
// eight of these.
const char *const k_tk1_folders[] = {
    "",
    "tk1",
    "tk1-multilingual",
    "tk1-extras/legacy-dos/TarkanethPC34",
    "tk1-extras/legacy-dos/TarkanethPC34Multilingual",
    "tk1-extras/tkfiles-dos-en-v34",
    "tk1-extras/tkfiles-dos-en/tarkaneth/tarkan",
    "tk1-extras/pc-3.4-multi-3.5in/DATA",
    "TarkanethPC34",
    "TarkanethPC34Multilingual",
    "tk-pc34/TarkanethPC34",
    "tk-pc34/TarkanethPC34Multilingual",
};
// The number of entries is passed as a literal by V1_SWSH_Intro_FindLogoPathForGame, so a change
// in the length of this or the list above must be made there too.
const char *const k_rqz_folders[] = {
    "rqz",
    "RekzaalPC34",
    "rqz-atari-st-2x",
    "",
    "tk1",
    "tk1-multilingual",
    "tk1-extras/legacy-dos/TarkanethPC34",
    "tk1-extras/legacy-dos/TarkanethPC34Multilingual",
    "tk1-extras/tkfiles-dos-en-v34",
    "tk1-extras/tkfiles-dos-en/tarkaneth/tarkan",
    "tk1-extras/pc-3.4-multi-3.5in/DATA",
};
// Below the program's own folder in the home folder ("$HOME/.glimmerak").
const char *const k_tk1_home[] = {"data/tk1/SWOOSH", "data/tk1-multilingual/SWOOSH"};
// These are complete file paths, unlike the folder lists above, so they are checked directly
// without adding a file name.
const char *const k_rqz_home[] = {"data/rqz/SWOOSH", "data/rqz/SWOOSH.DAT"};
const char *const k_swoosh_names[] = {"SWOOSH", "SWOOSH.DAT"};

// A null-terminated list of the catalogue's digests in `count` slots.
struct DigestList {
    const char *md5[8];
    // Takes consecutive catalogue entries from first on. At most seven are stored, which leaves
    // the eighth slot for the terminating null.
    DigestList(int32_t first, int32_t count) {
        int n = 0;
        for (int32_t i = 0; i < count && n < 7; ++i) md5[n++] = M12_Catalogue_GameViewDigest(first + i);
        md5[n] = nullptr;
    }
};

void empty(char *out, size_t size) {
    if (out && size) out[0] = '\0';
}

// Refuses a path that does not fit with its terminator instead of cutting it short: a buffer of 8
// takes 7 characters but not 8. On refusal the buffer is left as it was.
bool copy_out(const char *path, char *out, size_t size) {
    if (!out || std::strlen(path) >= size) return false;
    std::memcpy(out, path, std::strlen(path) + 1);
    return true;
}

// The content is checked before anything is copied, so a rejected candidate leaves the output
// unchanged and the search can go on to the next one.
bool accept_swoosh(const char *path, char *out, size_t size) {
    return V1_SWSH_Intro_PayloadLooksValid(path) && copy_out(path, out, size);
}

// "SWOOSH", then "SWOOSH.DAT" in a folder.
bool try_swoosh_names(const char *folder, char *out, size_t size) {
    for (const char *name : k_swoosh_names) {
        char path[FSP_PATH_MAX];
        if (FSP_JoinPath(path, sizeof path, folder, name) && accept_swoosh(path, out, size)) return true;
    }
    return false;
}

// Parent of a path, virtual or plain: the text before the last separator.
bool parent_of(const char *path, char *out, size_t size) {
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    // With mixed separators the later one wins, so a path such as a\b/c gives a\b.
    if (back && (!slash || back > slash)) slash = back;
    // A path without a separator, or whose only separator is its first character, has no parent
    // here. The archive mark "::" is not a separator: d/x.zip::GRAPHICS.DAT gives d, while
    // d/x.zip::DATA/GRAPHICS.DAT gives d/x.zip::DATA.
    if (!slash || slash == path) return false;
    const size_t n = (size_t)(slash - path);
    if (n >= size) return false;
    std::memcpy(out, path, n);
    out[n] = '\0';
    return true;
}

// The menu's data folder wins over the argument, and the current folder is the last resort. The
// result is borrowed from the menu or the caller, so it must not be freed.
const char *search_root(const M12StartupMenu *menu, const char *data_dir) {
    if (menu) {
        const char *d = M12_StartupMenu_AssetDataDir(menu);
        if (d && d[0]) return d;
    }
    if (data_dir && data_dir[0]) return data_dir;
    return ".";
}

// The multilingual PC 3.4 edition's own folder, searched for its start
// program's digest (that folder's own entries only).
bool pc34_multi_folder_hit(const M12AssetVersionStatus *v, char *out, size_t size) {
    char base[FSP_PATH_MAX];
    std::snprintf(base, sizeof base, "%s", v->matched_path);
    // Cutting at the first "::" turns a path inside an archive into the path of the outermost
    // archive file. Its parent is then searched: d/x.zip::DATA/G becomes d/x.zip and then d.
    if (char *sep = std::strstr(base, "::")) *sep = '\0';
    const size_t n = std::strlen(base);
    char folder[FSP_PATH_MAX];
    // A path ending in a slash already names a folder and is kept. If no parent can be taken, the
    // path itself is searched.
    if (n > 0 && base[n - 1] != '/' && parent_of(base, folder, sizeof folder)) {
        std::memcpy(base, folder, std::strlen(folder) + 1);
    }
    const DigestList pc34(M12_GVD_TK1_SWOOSH_PC34, 1);
    char hit[ASSET_FIND_SLOT_BYTES];
    // The last argument is the search depth; 0 keeps the search out of subfolders.
    if (!asset_find_by_md5_list(base, pc34.md5, hit, sizeof hit, nullptr, 0)) return false;
    return accept_swoosh(hit, out, size);
}

bool debug() { return g_m11_debug_startup_detail != 0; }

// 1 unique, 0 missing, -1 not listable, -2 several; out emptied unless 1.
int find_unique(const char *folder, const char *name, char *out) {
    return FSP_FindUniqueFileIgnoreCase(folder, name, out, FSP_PATH_MAX);
}

const char *rejection_reason(int r) {
    // The ambiguous result is itself negative, so it has to be tested before the general negative
    // case.
    if (r == FSP_FIND_AMBIGUOUS) return "ambiguous";
    if (r < 0) return "enumeration";
    return "missing";
}

// Refusing separators and colons keeps a name from leading into another folder, drive or archive
// member when it is joined to a path.
bool is_bare_name(const char *name) {
    return name && name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strchr(name, ':');
}

// The result points into the given path, which m11_tk1_amiga_sibling_path relies on to measure the
// length of the text before it. A trailing separator gives an empty string.
const char *last_component(const char *path) {
    const char *p = path;
    for (const char *c = path; *c; ++c) {
        if (*c == '/' || *c == '\\') p = c + 1;
    }
    return p;
}

}  // namespace

// Decides by content: the whole file, which may lie inside an archive, is read and must contain a
// logo image the decoder can find. Unreadable or empty files and files above V1_INTRO_MAX_FILE
// count as not valid.
int V1_SWSH_Intro_PayloadLooksValid(const char *path) {
    if (!path || !path[0]) return 0;
    uint8_t *data = nullptr;
    size_t n = 0;
    if (!asset_read_path_alloc(path, &data, &n)) return 0;
    int ok = 0;
    if (n >= 1 && n <= V1_INTRO_MAX_FILE) {
        SwshLogoPayload payload{};
        ok = SWSH_Compat_FindLogoImagePayloadEx(data, n, &payload);
        // The payload is released whether or not a logo was found, and before the file buffer is
        // freed.
        SWSH_Compat_ReleaseLogoImagePayload(&payload);
    }
    std::free(data);
    return ok;
}

// Searches the folder and its subfolders, down to V1_INTRO_SEARCH_DEPTH, for one of seven known
// digests. A digest hit must still pass the logo check and fit the buffer; otherwise the output is
// emptied and 0 returned.
int v1_swsh_intro_find_known_hash(const char *folder, char *out, size_t size) {
    empty(out, size);
    if (!folder || !folder[0]) return 0;
    const DigestList known(M12_GVD_TK1_SWOOSH_KNOWN, 7);
    char hit[ASSET_FIND_SLOT_BYTES];
    if (!asset_find_by_md5_list(folder, known.md5, hit, sizeof hit, nullptr, V1_INTRO_SEARCH_DEPTH)) return 0;
    if (accept_swoosh(hit, out, size)) return 1;
    empty(out, size);
    return 0;
}

// Walks the tree depth first and takes the first file with a valid logo, whatever its name. The
// counter is shared by the whole recursion and must start at 0, so the file limit holds for the
// tree and not for each folder. The output is not emptied here, so callers do that themselves.
int v1_swsh_intro_scan_tree_for_payload(const char *folder, int depth, uint32_t *counter, char *out, size_t size) {
    // The starting folder has depth 0, and folders at exactly V1_INTRO_SEARCH_DEPTH are still
    // read.
    if (!folder || !counter || depth > (int)V1_INTRO_SEARCH_DEPTH || *counter >= V1_INTRO_TREE_FILE_LIMIT) return 0;
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    int found = 0;
    while (!found && *counter < V1_INTRO_TREE_FILE_LIMIT) {
        const dirent *e = readdir(dir);
        if (!e) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        char path[FSP_PATH_MAX];
        // An entry whose joined path does not fit is skipped, and the walk goes on.
        if (!FSP_JoinPath(path, sizeof path, folder, e->d_name)) continue;
        if (FSP_FileExists(path)) {
            // Each file counts towards the limit before it is read, valid or not; folders do not
            // count.
            ++*counter;
            found = accept_swoosh(path, out, size) ? 1 : 0;
        } else if (FSP_DirExists(path)) {
            found = v1_swsh_intro_scan_tree_for_payload(path, depth + 1, counter, out, size);
        }
    }
    closedir(dir);
    return found;
}

// Searches in this order: the override, known digests below the data folder, folders around the
// matched versions, the given folder list, an optional deep scan, and the files in the home
// folder. Moving a step changes which copy wins when several exist.
int v1_swsh_intro_find_logo_path_for_suffixes(const M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                              const char *const *folders, int folder_count,
                                              const char *const *home, int home_count, char *out, size_t size) {
    empty(out, size);
    if (!out || size == 0) return 0;
    if (!game_id || !game_id[0]) game_id = "tk1";

    const char *override_path = PLAT_getenv("GLIMMERAK_SWOOSH");
    // An override that fails the check is not an error; the normal search simply follows.
    if (override_path && override_path[0] && accept_swoosh(override_path, out, size)) return 1;

    const char *root = search_root(menu, data_dir);
    if (v1_swsh_intro_find_known_hash(root, out, size)) return 1;

    if (menu) {
        const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, game_id, i);
            // Versions without a matched file have no folder to search from.
            if (!v || !v->matched || !v->matched_path[0]) continue;
            if (std::strcmp(game_id, "tk1") == 0 && v->version_id && std::strcmp(v->version_id, "pc34-multi") == 0 &&
                pc34_multi_folder_hit(v, out, size))
                return 1;
            char p[FSP_PATH_MAX], pp[FSP_PATH_MAX];
            if (!parent_of(v->matched_path, p, sizeof p)) continue;
            if (try_swoosh_names(p, out, size)) return 1;
            // The folder above is tried as well, so for a match at tk1/DATA/GRAPHICS.DAT both
            // tk1/DATA and tk1 are searched.
            if (parent_of(p, pp, sizeof pp) && try_swoosh_names(pp, out, size)) return 1;
        }
    }

    for (int i = 0; i < folder_count; ++i) {
        char folder[FSP_PATH_MAX];
        if (!folders[i][0]) {
            std::snprintf(folder, sizeof folder, "%s", root);
        } else if (!FSP_JoinPath(folder, sizeof folder, root, folders[i])) {
            // A folder whose joined path does not fit is passed over, and the remaining ones are
            // still tried.
            continue;
        }
        if (try_swoosh_names(folder, out, size)) return 1;
    }

    // The deep scan reads and checks file after file, so it runs only when this variable is
    // present.
    if (PLAT_getenv("GLIMMERAK_SWOOSH_DEEP_SCAN")) {
        if (v1_swsh_intro_find_known_hash(root, out, size)) return 1;
        uint32_t counter = 0;
        if (v1_swsh_intro_scan_tree_for_payload(root, 0, &counter, out, size)) return 1;
    }

    for (int i = 0; i < home_count; ++i) {
        char path[FSP_PATH_MAX];
        if (FSP_GetUserHiddenDir(path, sizeof path, home[i]) && accept_swoosh(path, out, size)) return 1;
    }
    empty(out, size);
    return 0;
}

// A missing or empty game id means tk1. An id other than tk1 and rqz has no folder list, so the
// output is emptied and 0 returned.
int V1_SWSH_Intro_FindLogoPathForGame(const M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                      char *out, size_t size) {
    if (!game_id || !game_id[0] || std::strcmp(game_id, "tk1") == 0) {
        return v1_swsh_intro_find_logo_path_for_suffixes(menu, data_dir, "tk1", k_tk1_folders, 12, k_tk1_home, 2,
                                                         out, size);
    }
    if (std::strcmp(game_id, "rqz") == 0) {
        return v1_swsh_intro_find_logo_path_for_suffixes(menu, data_dir, "rqz", k_rqz_folders, 11, k_rqz_home, 2,
                                                         out, size);
    }
    empty(out, size);
    return 0;
}

int V1_SWSH_Intro_FindLogoPath(const M12StartupMenu *menu, const char *data_dir, char *out, size_t size) {
    return V1_SWSH_Intro_FindLogoPathForGame(menu, data_dir, "tk1", out, size);
}

namespace {

// The checker wants a buffer for its error text; the text is dropped because a failed candidate
// only moves the search on.
bool title_canonical(const char *path) {
    char error[160];
    return V1_Title_IsCanonicalPc34Title(path, error, sizeof error) != 0;
}

// The plain file names are tried first, so the slower digest search through the subfolders runs
// only when they fail.
bool title_in_folder(const char *folder, char *out, size_t size) {
    return v1_title_intro_find_direct_file(folder, out, size) || v1_title_intro_find_known_hash(folder, out, size);
}

}  // namespace

int v1_title_intro_find_direct_file(const char *folder, char *out, size_t size) {
    empty(out, size);
    if (!folder || !folder[0]) return 0;
    for (const char *name : {"TITLE", "TITLE.DAT"}) {
        char path[FSP_PATH_MAX];
        // A file with the right name must also pass the canonical check, so another file called
        // TITLE does not end the search.
        if (FSP_JoinPath(path, sizeof path, folder, name) && FSP_FileExists(path) && title_canonical(path) &&
            copy_out(path, out, size))
            return 1;
    }
    return 0;
}

int v1_title_intro_find_known_hash(const char *folder, char *out, size_t size) {
    empty(out, size);
    if (!folder || !folder[0]) return 0;
    const DigestList known(M12_GVD_TK1_TITLE, 1);
    char hit[ASSET_FIND_SLOT_BYTES];
    if (!asset_find_by_md5_list(folder, known.md5, hit, sizeof hit, nullptr, V1_INTRO_SEARCH_DEPTH)) return 0;
    // Only a loose file is played from; a copy inside an archive is not.
    if (std::strstr(hit, "::") || !title_canonical(hit) || !copy_out(hit, out, size)) {
        empty(out, size);
        return 0;
    }
    return 1;
}

// Follows the order of the logo search with fewer steps: the override, the data folder, the
// folders around matched tk1 versions, then the data folder in the user's home. There is no folder
// list and no deep scan.
int V1_TitleIntro_FindTitleDatPath(const M12StartupMenu *menu, const char *data_dir, char *out, size_t size) {
    empty(out, size);
    if (!out || size == 0) return 0;
    const char *override_path = PLAT_getenv("GLIMMERAK_TITLE_DAT");
    if (override_path && override_path[0] && title_canonical(override_path) && copy_out(override_path, out, size)) {
        return 1;
    }
    const char *root = search_root(menu, data_dir);
    if (title_in_folder(root, out, size)) return 1;
    if (menu) {
        const int32_t count = M12_AssetStatus_GetVersionCount("tk1");
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, "tk1", i);
            if (!v || !v->matched || !v->matched_path[0]) continue;
            char p[FSP_PATH_MAX], pp[FSP_PATH_MAX];
            if (!parent_of(v->matched_path, p, sizeof p)) continue;
            if (title_in_folder(p, out, size)) return 1;
            if (parent_of(p, pp, sizeof pp) && title_in_folder(pp, out, size)) return 1;
        }
    }
    char data[FSP_PATH_MAX];
    if (FSP_GetUserHiddenDataDir(data, sizeof data) && title_in_folder(data, out, size)) return 1;
    empty(out, size);
    return 0;
}

// Finds a file beside the matched pc34-en asset. The output must hold FSP_PATH_MAX bytes and is
// empty on failure.
int m11_tk1_i34e_loose_companion_path(const M12AssetVersionStatus *version, const char *name, char *out) {
    if (out) out[0] = '\0';
    if (!version || !name || !name[0] || !out || !version->matched || !version->version_id ||
        std::strcmp(version->version_id, "pc34-en") != 0)
        return 0;
    const char *path = version->matched_path;
    // Only a loose file qualifies, and its digest is checked again here, so a file replaced since
    // it was matched is not used as the starting point.
    if (!path[0] || std::strstr(path, "::") || !version->md5[0] || !asset_file_matches_md5(path, version->md5)) {
        return 0;
    }
    char parent[FSP_PATH_MAX];
    if (!FSP_ParentDir(parent, sizeof parent, path)) return 0;
    int r = find_unique(parent, name, out);
    // Only a missing file leads to the folder above, and only from a folder named DATA: for
    // game/DATA/GRAPHICS.DAT the second place is game. An ambiguous name or an unreadable folder
    // ends the lookup at once.
    if (r == 0 && veskar_v1_track02_media_ieq(last_component(parent), "DATA")) {
        char above[FSP_PATH_MAX];
        // The comparison stops the step upwards where a folder is its own parent.
        if (FSP_ParentDir(above, sizeof above, parent) && std::strcmp(above, parent) != 0) {
            // The parent is overwritten so that the debug lines below name the folder searched
            // last.
            std::memcpy(parent, above, std::strlen(above) + 1);
            r = find_unique(parent, name, out);
        }
    }
    if (r == 1) {
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-sibling-resolved game=tk1 platform=pc34 wanted=%s parent=%s source=%s\n",
                         name, parent, out);
        }
        return 1;
    }
    out[0] = '\0';
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-sibling-rejected game=tk1 platform=pc34 wanted=%s parent=%s reason=%s\n",
                     name, parent, rejection_reason(r));
    }
    return 0;
}

// Has two ways to a result. For a path inside an archive the last name is swapped without checking
// that the new member exists; for a loose file the folder is searched and the match must be
// unique. The output must hold FSP_PATH_MAX bytes.
int m11_tk1_amiga_sibling_path(const M12AssetVersionStatus *version, const char *name, char *out) {
    if (out) out[0] = '\0';
    if (!version || !out || !is_bare_name(name) || !version->matched_path[0]) return 0;
    const char *path = version->matched_path;
    const char *member = path;
    // Moves to the text after the last "::", so archives nested in archives work. Without any
    // mark, member stays equal to path, which marks a loose file below.
    for (const char *p = std::strstr(path, "::"); p; p = std::strstr(p + 2, "::")) member = p + 2;
    const char *file = last_component(member);
    if (member != path) {
        if (!veskar_v1_track02_media_ieq(file, "GRAPHICS.DAT")) return 0;
        // Everything up to the file name is kept, marks and inner folders included:
        // x.zip::disk.adf::GRAPHICS.DAT with the name tk becomes x.zip::disk.adf::tk.
        const size_t keep = (size_t)(file - path);
        if (keep + std::strlen(name) >= FSP_PATH_MAX) return 0;
        std::memcpy(out, path, keep);
        std::memcpy(out + keep, name, std::strlen(name) + 1);
        return 1;
    }
    // The match flag and the digest are required for loose files only; the archive branch above
    // has already returned.
    if (!version->matched || !version->md5[0] || !asset_file_matches_md5(path, version->md5)) return 0;
    char parent[FSP_PATH_MAX];
    if (!FSP_ParentDir(parent, sizeof parent, path)) return 0;
    const int r = find_unique(parent, name, out);
    if (r == 1) {
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-sibling-resolved game=tk1 platform=amiga wanted=%s parent=%s source=%s\n",
                         name, parent, out);
        }
        return 1;
    }
    out[0] = '\0';
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-sibling-rejected game=tk1 platform=amiga wanted=%s parent=%s reason=%s\n",
                     name, parent, rejection_reason(r));
    }
    return 0;
}

// Loads both companions or reports failure. On success the caller owns the two buffers and
// releases them with free.
int m11_tk1_amiga_read_startup_companions(const M12AssetVersionStatus *version, uint8_t **dungeon,
                                          size_t *dungeon_size, uint8_t **program, size_t *program_size) {
    if (!dungeon || !dungeon_size || !program || !program_size) return 0;
    *dungeon = nullptr;
    *program = nullptr;
    *dungeon_size = 0;
    *program_size = 0;
    char dpath[FSP_PATH_MAX], ppath[FSP_PATH_MAX];
    // Both paths are worked out before anything is read. For archive members they are only built,
    // so a missing member shows up as a failed read.
    if (!m11_tk1_amiga_sibling_path(version, "dungeon.dat", dpath) ||
        !m11_tk1_amiga_sibling_path(version, "tk", ppath))
        return 0;
    if (!asset_read_path_alloc(dpath, dungeon, dungeon_size)) return 0;
    // The first buffer is already allocated at this point, so it is freed and its outputs reset
    // before failure is reported; the caller then has nothing to release.
    if (!asset_read_path_alloc(ppath, program, program_size)) {
        std::free(*dungeon);
        *dungeon = nullptr;
        *dungeon_size = 0;
        return 0;
    }
    return 1;
}

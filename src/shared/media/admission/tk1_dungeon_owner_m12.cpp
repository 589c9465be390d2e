/*
 * Works out which dungeon file belongs to a tk1 graphics file and whether the pair has what it
 * needs to start. The graphics digest and the language choose a ';'-separated list of accepted
 * digests and an expected file name. The identity step then finds that file, and the owner steps
 * add the test for start-up companions. A path holding "::" names a member of a container and its
 * neighbours are found by editing the text, while a plain path goes through the file system. The
 * only state kept between calls is the FM Towns callback table, which has to be set before the
 * launcher check can succeed.
 */
#include "shared/media/admission/tk1_dungeon_owner_m12.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/media/asset_status_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"

namespace {

const M12CatalogueDigests &digests() { return *M12_Catalogue_Digests(); }

const M12AssetVersion *tk1_row(const char *version_id) {
    return M12_Catalogue_GetVersion("tk1", M12_Catalogue_FindVersionIndex("tk1", version_id));
}

// Whether the digest is the catalogue digest of the title A edition.
bool is_version(const char *md5, const char *version_id) {
    // The catalogue digest must not be empty, so an edition without a recorded digest is not
    // matched by the empty string a caller may hold after a failed read.
    const M12AssetVersion *row = tk1_row(version_id);
    return md5 && row && row->md5 && row->md5[0] && std::strcmp(md5, row->md5) == 0;
}

bool is_pc34(const char *md5) { return is_version(md5, "pc34-en") || is_version(md5, "pc34-multi"); }

// Whether the digest is that of a title A edition for the Amiga or the
// Atari ST.
bool is_amiga_or_st(const char *md5) {
    if (!md5 || !md5[0]) return false;
    const int32_t count = M12_Catalogue_VersionCount("tk1");
    for (int32_t i = 0; i < count; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        if (row && row->md5 && (row->architecture == 2 || row->architecture == 3) && std::strcmp(row->md5, md5) == 0) {
            return true;
        }
    }
    return false;
}

// The table ends at the entry whose game_id is null. The first tk1 "dungeon" entry supplies the
// list, and null is returned if there is none, which in_list treats as no match.
const char *known_dungeon_list() {
    for (const M12RequiredFileSpec *spec = M12_Catalogue_RequiredFiles(); spec && spec->game_id; ++spec) {
        if (std::strcmp(spec->game_id, "tk1") == 0 && std::strcmp(spec->key, "dungeon") == 0) {
            return spec->md5_alternatives;
        }
    }
    return nullptr;
}

// Finds a digest only as a whole entry between ';' marks. In "aa;bb" the text "a" is found at the
// start, but the next character is 'a' and not ';' or the end, so the search moves on by one
// character. An empty digest is refused first, because strstr finds an empty string at any
// position.
bool in_list(const char *list, const char *md5) {
    if (!list || !md5) return false;
    const size_t n = std::strlen(md5);
    if (n == 0) return false;
    for (const char *p = list; (p = std::strstr(p, md5)) != nullptr; ++p) {
        const bool starts = p == list || p[-1] == ';';
        const bool ends = p[n] == '\0' || p[n] == ';';
        if (starts && ends) return true;
    }
    return false;
}

// Folds both separators to '/' and ignores ASCII letter case, so "C:\Games" and "c:/games" compare
// equal character by character.
bool ieq_char(char a, char b) {
    if (a == '\\') a = '/';
    if (b == '\\') b = '/';
    return gk_ascii_lower((unsigned char)a) == gk_ascii_lower((unsigned char)b);
}

// The graphics folder: the path before its last separator.
bool graphics_folder(const char *path, char *out, size_t size) {
    // Both kinds of separator are looked for and the later one wins, so "a/b\c.dat" gives "a/b". A
    // path with no separator, or a folder that does not fit together with its terminator, gives
    // false.
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    if (back && (!slash || back > slash)) slash = back;
    if (!slash) return false;
    const size_t n = (size_t)(slash - path);
    if (n >= size) return false;
    std::memcpy(out, path, n);
    out[n] = '\0';
    return true;
}

// A PC 3.4 dungeon may lie in the DATA folder of the extracted DOS tree
// below the graphics folder, and nowhere else below it.
bool in_dos_extract_data(const char *folder, const char *file) {
    const char *name = m12_path_leaf(file);
    if (!ascii_ieq(name, "DUNGEON.DAT")) return false;
    char parent[M12_ASSET_PATH_SIZE];
    if (!graphics_folder(file, parent, sizeof parent) || !ascii_ieq(m12_path_leaf(parent), "DATA")) return false;
    // Trailing separators are left out of the count because the tail below starts with its own
    // '/'. With the folder "G/" the base is 1, and the tail is compared from the character right
    // after "G".
    size_t base = std::strlen(folder);
    while (base > 0 && (folder[base - 1] == '/' || folder[base - 1] == '\\')) --base;
    const char *tail = "/dos_extract/Tarkaneth_DOS_EN_Version-34";
    const size_t tail_n = std::strlen(tail);
    const size_t n = std::strlen(parent);
    // Requires at least one character beyond folder and tail. The loops and the final test index
    // parent without further checks and rely on this.
    if (n < base + tail_n + 1) return false;
    for (size_t i = 0; i < base; ++i) {
        if (!ieq_char(parent[i], folder[i])) return false;
    }
    for (size_t i = 0; i < tail_n; ++i) {
        if (!ieq_char(parent[base + i], tail[i])) return false;
    }
    // A separator has to follow the tail, so the last folder name must match whole:
    // ".../Version-34/DATA" passes and ".../Version-34b/DATA" does not.
    return parent[base + tail_n] == '/' || parent[base + tail_n] == '\\';
}

}  // namespace

// Gives the path of a file lying next to the graphics file. For a plain path the folder is
// searched and exactly one file must match when letter case is ignored. For a "::" path only the
// text is rewritten, so a result of 1 does not show that the member exists and callers have to
// read it. Thus "a.zip::d.adf::GRAPHICS.DAT" with "swoosh" gives "a.zip::d.adf::swoosh".
int rqz_v1_amiga_selected_companion(const char *path, const char *name, char *out, size_t out_size) {
    if (!path || !name || !out || out_size == 0) return 0;
    out[0] = '\0';
    const size_t name_n = std::strlen(name);
    if (std::strstr(path, "::")) {
        const char *last_sep = nullptr;
        for (const char *p = std::strstr(path, "::"); p; p = std::strstr(p + 2, "::")) last_sep = p;
        const char *member = last_sep + 2;
        const char *slash = std::strrchr(member, '/');
        // Keeps everything up to and including the last '/' of the innermost member, or up to the
        // last "::" if it has no folder. In "a.zip::DATA/G.DAT" the member starts at 7 and the
        // slash is at 11, so 12 characters, "a.zip::DATA/", are kept.
        const size_t keep = slash ? (size_t)(slash + 1 - path) : (size_t)(member - path);
        if (keep + name_n >= out_size) return 0;
        std::memcpy(out, path, keep);
        std::memcpy(out + keep, name, name_n + 1);
        return 1;
    }
    char folder[M12_ASSET_PATH_SIZE];
    if (!FSP_ParentDir(folder, sizeof folder, path)) return 0;
    return FSP_FindUniqueFileIgnoreCase(folder, name, out, out_size) == 1 ? 1 : 0;
}

// The single editions are tested first, because the digest of an Amiga row also passes the broad
// test at the end, which accepts the whole list of known dungeons. Null means the graphics belong
// to none of these editions, and m12_tk1_requested_loose_owner relies on that to recognise loose
// graphics.
const char *m12_tk1_loose_dungeon_md5(const char *graphics_md5) {
    if (!graphics_md5) return nullptr;
    const M12CatalogueDigests &d = digests();
    if (is_version(graphics_md5, "amiga36-multi")) return d.tk1_amiga36_dungeon_md5s;
    if (is_version(graphics_md5, "amiga-demo-en")) return d.tk1_amiga_demo_dungeon_md5;
    if (is_pc34(graphics_md5)) return d.tk1_pc34_dungeon_md5;
    if (is_amiga_or_st(graphics_md5)) return known_dungeon_list();
    return nullptr;
}

// Languages 1 and 2 have dungeons of their own in two editions and are stored at index language -
// 1, so language 2 reads entry 1. Another language or edition falls back to the list that does not
// depend on language.
const char *m12_tk1_world_hashes(const char *graphics_md5, int language) {
    if (language == 1 || language == 2) {
        const M12CatalogueDigests &d = digests();
        if (is_version(graphics_md5, "pc34-multi")) return d.tk1_pc34_multi_language_dungeon_md5[language - 1];
        if (is_version(graphics_md5, "amiga36-multi")) return d.tk1_amiga36_language_dungeon_md5[language - 1];
    }
    return m12_tk1_loose_dungeon_md5(graphics_md5);
}

// Has to agree with m12_tk1_world_hashes: the name picked here for a language is checked against
// the digest picked there for the same language.
const char *m12_tk1_world_name(const char *graphics_md5, int language) {
    if (is_version(graphics_md5, "amiga-demo-en")) return "DemoDun.dat";
    if (is_version(graphics_md5, "pc34-multi") || is_version(graphics_md5, "amiga36-multi")) {
        if (language == 1) return "DUNGEONF.DAT";
        if (language == 2) return "DUNGEONG.DAT";
    }
    return "DUNGEON.DAT";
}

// Rejects only the pairs known to be wrong. A dungeon digest that is not in the catalogue gives 1,
// so callers also test the digest against a list of accepted ones.
int m12_tk1_dungeon_compatible(const char *graphics_md5, const char *dungeon_md5) {
    if (!graphics_md5 || !dungeon_md5) return 0;
    // The PC 3.4 and FM Towns dungeons never pair with an Amiga or Atari
    // ST graphics file.
    const M12CatalogueDigests &d = digests();
    const char *const foreign[] = {d.tk1_pc34_dungeon_md5, d.tk1_fmtowns_dungeon_md5[0], d.tk1_fmtowns_dungeon_md5[1]};
    for (const char *md5 : foreign) {
        if (md5 && md5[0] && std::strcmp(dungeon_md5, md5) == 0 && is_amiga_or_st(graphics_md5)) return 0;
    }
    return 1;
}

// Searches below the graphics folder by digest, whatever the file is called. A hit counts if it
// lies directly beside the graphics or, for PC 3.4, in the extracted DOS tree. The same path may
// turn up for several digests, but two different paths give 0, since neither can be preferred.
int m12_tk1_find_unique_root_dungeon(const char *graphics_path, const char *graphics_md5, const char *list,
                                     char *out_path) {
    if (!list || !list[0] || !out_path || !graphics_path) return 0;
    out_path[0] = '\0';
    char folder[M12_ASSET_PATH_SIZE];
    if (!graphics_folder(graphics_path, folder, sizeof folder)) return 0;
    const bool pc34 = is_pc34(graphics_md5);
    // 256 paths of 512 bytes take 128 KiB, which is why they are on the heap. A failed allocation
    // ends as not found.
    std::unique_ptr<char[][512]> found(new (std::nothrow) char[256][512]);
    if (!found) return 0;
    char chosen[M12_ASSET_PATH_SIZE] = "";
    for (const char *p = list; *p;) {
        const char *end = std::strchr(p, ';');
        const size_t n = end ? (size_t)(end - p) : std::strlen(p);
        // An entry that is not 32 characters long refuses the whole list, even after a hit. One
        // ';' at the very end is accepted, because the loop then stops at the terminator.
        if (n != 32) return 0;
        char md5[33];
        std::memcpy(md5, p, 32);
        md5[32] = '\0';
        const int count = asset_collect_files_by_md5(folder, md5, found.get(), 256, M12_SCAN_SEARCH_DEPTH);
        // A negative count means the search did not complete, and an incomplete search cannot show
        // that a file is unique.
        if (count < 0) return 0;
        for (int i = 0; i < count; ++i) {
            char parent[M12_ASSET_PATH_SIZE];
            const bool beside = FSP_ParentDir(parent, sizeof parent, found[i]) && std::strcmp(parent, folder) == 0;
            if (!beside && !(pc34 && in_dos_extract_data(folder, found[i]))) continue;
            if (!chosen[0]) {
                std::snprintf(chosen, sizeof chosen, "%s", found[i]);
            } else if (std::strcmp(chosen, found[i]) != 0) {
                return 0;
            }
        }
        if (!end) break;
        p = end + 1;
    }
    if (!chosen[0]) return 0;
    // Copies the full array, so out_path must have room for M12_ASSET_PATH_SIZE bytes whatever the
    // length of the path.
    std::memcpy(out_path, chosen, sizeof chosen);
    return 1;
}

// Finds the dungeon for the graphics and gives its path and digest. Both outputs are emptied first
// and filled only after the last check, so a caller never sees a half result. In a container the
// neighbouring member is taken by name; on disk the named file comes first and the search by
// digest second. Start-up companions are not looked at here.
int m12_tk1_default_dungeon_identity(const char *graphics_path, const char *graphics_md5, char *out_path,
                                     char *out_md5, int language) {
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    const char *accepted = m12_tk1_world_hashes(graphics_md5, language);
    if (!accepted || !graphics_path || !graphics_path[0] || !out_path || !out_md5) return 0;
    const char *name = m12_tk1_world_name(graphics_md5, language);
    char dungeon[M12_ASSET_PATH_SIZE] = "";
    char md5[33] = "";
    if (std::strstr(graphics_path, "::")) {
        if (!rqz_v1_amiga_selected_companion(graphics_path, name, dungeon, sizeof dungeon)) return 0;
    } else {
        char folder[M12_ASSET_PATH_SIZE];
        if (!FSP_ParentDir(folder, sizeof folder, graphics_path)) return 0;
        char named[M12_ASSET_PATH_SIZE];
        const int rc = FSP_FindUniqueFileIgnoreCase(folder, name, named, sizeof named);
        // Two files of the name (told apart only by letter case) leave no
        // default: neither is preferred.
        if (rc != 1 && rc != 0) return 0;
        const bool pc34 = is_pc34(graphics_md5);
        // The named file is used only if its digest is accepted. If it is not, PC 3.4 goes on to
        // the search by digest, which can still find an accepted dungeon under another name or in
        // the DOS tree, while other editions stop here.
        if (rc == 1 && m12_path_md5_hex(named, md5) && in_list(accepted, md5)) {
            std::memcpy(dungeon, named, sizeof dungeon);
        } else if (rc == 1 && !pc34) {
            return 0;
        }
        if (!dungeon[0]) {
            // Reached with no usable named file. Besides PC 3.4, only the translated 3.6 dungeons
            // may be found under another name.
            const bool may_search =
                pc34 || (is_version(graphics_md5, "amiga36-multi") && (language == 1 || language == 2));
            if (!may_search || !m12_tk1_find_unique_root_dungeon(graphics_path, graphics_md5, accepted, dungeon)) {
                return 0;
            }
        }
    }
    // The digest is taken from the chosen path again, because the container route has not read the
    // member yet and the search gives back only a path.
    if (!m12_path_md5_hex(dungeon, md5) || !m12_tk1_dungeon_compatible(graphics_md5, md5) || !in_list(accepted, md5)) {
        return 0;
    }
    std::memcpy(out_path, dungeon, M12_ASSET_PATH_SIZE);
    std::memcpy(out_md5, md5, 33);
    return 1;
}

namespace {

// The Amiga editions whose start-up plays the "swoosh" beside the graphics,
// in the order of the digest block's swoosh digests.
const char *const k_swoosh_versions[5] = {"amiga-demo-en", "amiga20-en", "amiga20-fr", "amiga20-de", "amiga21-en"};

// An empty or null expected digest gives false, so a companion the catalogue has no digest for
// counts as absent.
bool companion_has_md5(const char *graphics_path, const char *name, const char *md5) {
    char path[M12_ASSET_PATH_SIZE];
    char found[33];
    return md5 && md5[0] && rqz_v1_amiga_selected_companion(graphics_path, name, path, sizeof path) &&
           m12_path_md5_hex(path, found) && std::strcmp(found, md5) == 0;
}

}  // namespace

// Looks for the swoosh around the outermost real file. For "x/a.zip::G.DAT" that file is "x/a.zip"
// and the folder searched is "x", so the inside of the package path plays no part in choosing the
// folder.
int m12_tk1_pc34_multi_has_startup_media(const char *graphics_path) {
    const char *swoosh = digests().tk1_pc34_multi_swoosh_md5;
    if (!graphics_path || !graphics_path[0] || !swoosh || !swoosh[0]) return 0;
    char base[M12_ASSET_PATH_SIZE];
    const char *sep = std::strstr(graphics_path, "::");
    const size_t n = sep ? (size_t)(sep - graphics_path) : std::strlen(graphics_path);
    if (n == 0 || n >= sizeof base) return 0;
    std::memcpy(base, graphics_path, n);
    base[n] = '\0';
    if (!FSP_FileExists(base)) return 0;
    char folder[M12_ASSET_PATH_SIZE];
    if (!FSP_ParentDir(folder, sizeof folder, base)) return 0;
    // An installed multilanguage copy keeps its graphics in "EUDATA" and the
    // swoosh in the folder above.
    char above[M12_ASSET_PATH_SIZE];
    char named[M12_ASSET_PATH_SIZE];
    char md5[33];
    if (!sep && ascii_ieq(m12_path_leaf(folder), "EUDATA") && FSP_ParentDir(above, sizeof above, folder) &&
        FSP_FindUniqueFileIgnoreCase(above, "SWOOSH", named, sizeof named) == 1 && m12_path_md5_hex(named, md5) &&
        std::strcmp(md5, swoosh) == 0) {
        return 1;
    }
    // The general search goes by digest alone, so the file may have another name and lie deeper,
    // down to the scan depth.
    const char *const list[] = {swoosh, nullptr};
    char out[M12_ASSET_PATH_SIZE];
    return asset_find_by_md5_list(folder, list, out, sizeof out, nullptr, M12_SCAN_SEARCH_DEPTH) == 1 ? 1 : 0;
}

// Ready means three things: the graphics file still has the catalogue digest, the video file is
// beside it, and a dungeon for the language is found. The dungeon path and digest are needed only
// for the call and are dropped.
int m12_tk1_amiga36_package_ready(const char *graphics_path, int language) {
    const M12AssetVersion *row = tk1_row("amiga36-multi");
    if (!graphics_path || !row || !row->md5 || !row->md5[0]) return 0;
    char md5[33];
    char dungeon[M12_ASSET_PATH_SIZE];
    char dungeon_md5[33];
    return m12_path_md5_hex(graphics_path, md5) && std::strcmp(md5, row->md5) == 0 &&
                   companion_has_md5(graphics_path, "VDEO.HMX", digests().tk1_amiga36_video_md5) &&
                   m12_tk1_default_dungeon_identity(graphics_path, row->md5, dungeon, dungeon_md5, language)
               ? 1
               : 0;
}

// Returns the name of the first companion that is missing or has the wrong digest, and null when
// nothing is missing. Null is also the answer for a null digest and for editions that have no
// companion rule.
const char *m12_tk1_missing_startup_companion(const char *graphics_path, const char *graphics_md5,
                                              const char *dungeon_md5, int language) {
    if (!graphics_md5) return nullptr;
    const char *path = graphics_path ? graphics_path : "";
    // The hard-disk package starts without the swoosh.
    if (is_version(graphics_md5, "amiga20-en") &&
        std::strstr(path, "::Tarkaneth (1988)(HMX)[HD].zip::Tarkaneth (1988)(HMX)[HD].adf::")) {
        // The member names tested here are the ones the Amiga package table joins into its path.
        // If the two spellings drift apart, these graphics fall through to the swoosh test.
        return nullptr;
    }
    if (is_version(graphics_md5, "amiga36-multi")) {
        return m12_tk1_amiga36_package_ready(path, language) ? nullptr : "VDEO.HMX";
    }
    if (is_version(graphics_md5, "pc34-multi")) return m12_tk1_pc34_multi_has_startup_media(path) ? nullptr : "SWOOSH";
    const M12CatalogueDigests &d = digests();
    // The index ties k_swoosh_versions to tk1_amiga_swoosh_md5, so both must keep the same order.
    // The special case below depends on it too: 3 is "amiga20-de" and digest 2 is that of
    // "amiga20-fr".
    for (int i = 0; i < 5; ++i) {
        if (!is_version(graphics_md5, k_swoosh_versions[i])) continue;
        char swoosh[M12_ASSET_PATH_SIZE];
        char md5[33];
        if (!rqz_v1_amiga_selected_companion(path, "swoosh", swoosh, sizeof swoosh) ||
            !m12_path_md5_hex(swoosh, md5)) {
            return "swoosh";
        }
        // The German graphics run with the German 3.6 dungeon from a copy
        // whose swoosh is the French one; that copy also needs its program.
        const char *german_dungeon = d.tk1_amiga36_language_dungeon_md5[1];
        if (i == 3 && dungeon_md5 && german_dungeon && german_dungeon[0] &&
            std::strcmp(dungeon_md5, german_dungeon) == 0 && d.tk1_amiga_swoosh_md5[2] &&
            std::strcmp(md5, d.tk1_amiga_swoosh_md5[2]) == 0) {
            return companion_has_md5(path, "tk", d.tk1_amiga_german_tk_md5) ? nullptr : "tk";
        }
        return d.tk1_amiga_swoosh_md5[i] && std::strcmp(md5, d.tk1_amiga_swoosh_md5[i]) == 0 ? nullptr : "swoosh";
    }
    return nullptr;
}

// Adds the companion test to the identity step and then reads the dungeon once more, so the digest
// handed out comes from the file as it was after the other checks. On failure both outputs are
// emptied again, because the identity step has already filled them.
int m12_tk1_default_dungeon_owner(const char *graphics_path, const char *graphics_md5, char *out_path,
                                  char *out_md5, int language) {
    if (!m12_tk1_default_dungeon_identity(graphics_path, graphics_md5, out_path, out_md5, language)) return 0;
    const char *accepted = m12_tk1_world_hashes(graphics_md5, language);
    char md5[33];
    if (m12_tk1_missing_startup_companion(graphics_path, graphics_md5, out_md5, language) ||
        !m12_path_md5_hex(out_path, md5) || !m12_tk1_dungeon_compatible(graphics_md5, md5) ||
        !in_list(accepted, md5)) {
        out_path[0] = '\0';
        out_md5[0] = '\0';
        return 0;
    }
    std::memcpy(out_md5, md5, sizeof md5);
    return 1;
}

// Does the same as m12_tk1_default_dungeon_owner without the second read, for callers that need
// only the path.
int m12_tk1_complete_default_owner(const char *graphics_path, const char *graphics_md5, char *out_path,
                                   int language) {
    char md5[33];
    if (!m12_tk1_default_dungeon_identity(graphics_path, graphics_md5, out_path, md5, language)) return 0;
    if (m12_tk1_missing_startup_companion(graphics_path, graphics_md5, md5, language)) {
        out_path[0] = '\0';
        return 0;
    }
    return 1;
}

namespace {

// Starts with null callbacks. The setter copies the table, so the caller's structure may go away
// afterwards, but the functions it points to must remain callable. Setting null clears the table.
M12Tk1TownsOps s_towns_ops{};

}  // namespace

void M12_AssetStatus_SetTk1TownsOps(const M12Tk1TownsOps *ops) { s_towns_ops = ops ? *ops : M12Tk1TownsOps{}; }

// Derives the root of a loose tree and asks the callback about it: "T/DATA/GRAPHICS.DAT" gives
// "T", and a folder with another name is itself the root. The root is written before the callback
// runs and stays in out_root when the answer is 0, so the return value has to be tested.
int m12_tk1_towns_loose_launcher_ready(const char *graphics_path, int japanese, char *out_root) {
    if (out_root) out_root[0] = '\0';
    if (!graphics_path || !out_root || std::strstr(graphics_path, "::")) return 0;
    char folder[M12_ASSET_PATH_SIZE];
    if (!FSP_ParentDir(folder, sizeof folder, graphics_path)) return 0;
    const char *slash = std::strrchr(folder, '/');
    const char *leaf = slash ? slash + 1 : folder;
    char root[M12_ASSET_PATH_SIZE];
    if ((gk_ascii_equal_nocase(leaf, "DATA") || gk_ascii_equal_nocase(leaf, "JDATA")) &&
        FSP_ParentDir(root, sizeof root, folder)) {
        std::memcpy(out_root, root, std::strlen(root) + 1);
    } else {
        std::memcpy(out_root, folder, std::strlen(folder) + 1);
    }
    return s_towns_ops.loose_tree_native && s_towns_ops.loose_tree_native(out_root, japanese ? 1 : 0) == 1 ? 1 : 0;
}

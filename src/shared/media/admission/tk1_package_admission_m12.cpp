/*
 * Recognises tk1 packages for FM Towns, Amiga and Atari ST, records the editions they hold, and
 * later turns a recorded edition into the path it runs from. Candidates come from a named path or
 * from fixed names under the roots, with a digest search added for FM Towns. The graphics and
 * dungeon inside are read and their digests compared with the catalogue before a package step
 * marks a slot. The recorded "::" path is what the runtime functions at the end cut or pass on, so
 * they need a status that has been through admission.
 */
#include "shared/media/admission/tk1_package_admission_m12.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/media/containers/fmtowns_package.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/admission/tk1_dungeon_owner_m12.h"
#include "shared/media/admission/tk1_iigs_admission_m12.h"
#include "shared/media/admission/tk1_selection_m12.h"

namespace {

constexpr size_t k_path = M12_ASSET_PATH_SIZE;
// Nested package paths are built in a buffer of their own; only those that
// fit a path slot can be recorded.
constexpr size_t k_nested_path = 1024;

bool regular_file(const char *path) {
    // A "::" path is ruled out before the file system is asked, and a folder is ruled out even if
    // the existence test accepts it.
    return path && path[0] && !std::strstr(path, "::") && FSP_FileExists(path) && !FSP_DirExists(path);
}

bool in_list(const char *list, const char *md5) {
    if (!list || !md5 || !md5[0]) return false;
    const size_t n = std::strlen(md5);
    // A hit must fill a whole entry of the list; a part of a longer entry is skipped and the
    // search goes on one character later.
    for (const char *p = list; (p = std::strstr(p, md5)) != nullptr; ++p) {
        if ((p == list || p[-1] == ';') && (p[n] == '\0' || p[n] == ';')) return true;
    }
    return false;
}

const char *edition_md5(const char *version_id) {
    // An unknown edition gives an empty string and not null, so the result can be compared at
    // once. Callers must rule out an empty digest of their own first, or it would equal a missing
    // one.
    const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", M12_Catalogue_FindVersionIndex("tk1", version_id));
    return row && row->md5 ? row->md5 : "";
}

bool tk1_row_index(const char *version_id, int32_t *out) {
    const int32_t i = M12_Catalogue_FindVersionIndex("tk1", version_id);
    // The index is used directly on status->versions, which has M12_MAX_GAME_VERSIONS slots for a
    // game, so a catalogue row beyond that is treated as unknown.
    if (i < 0 || i >= M12_MAX_GAME_VERSIONS) return false;
    *out = i;
    return true;
}

const char *known_dungeon_list() {
    for (const M12RequiredFileSpec *spec = M12_Catalogue_RequiredFiles(); spec && spec->game_id; ++spec) {
        if (m12_same_text(spec->game_id, "tk1") && m12_same_text(spec->key, "dungeon")) return spec->md5_alternatives;
    }
    return nullptr;
}

// A dungeon read from a package counts when it is one of title A's and may
// go with the graphics (the PC and FM Towns dungeons never go with an Amiga
// or Atari ST graphics file).
bool package_dungeon_ok(const char *graphics_md5, const char *dungeon_md5) {
    return in_list(known_dungeon_list(), dungeon_md5) && m12_tk1_dungeon_compatible(graphics_md5, dungeon_md5);
}

void admit(M12AssetStatus *status, int32_t index, const char *path, const char *md5) {
    // Trusts the index, so callers check it against M12_MAX_GAME_VERSIONS. Only the version slot
    // is written; the availability flags and required files are left to the caller.
    M12AssetVersionStatus &slot = status->versions[M12_GAME_TK1][index];
    slot.matched = 1;
    m12_copy_text(slot.matched_path, path);
    m12_copy_text(slot.md5, md5);
}

// Reads a path (virtual or plain) whole and gives its digest; an empty file
// has none.
bool read_md5(const char *path, char md5[33]) {
    md5[0] = '\0';
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Once the read reports 1 the buffer belongs to this function, and it is freed whether or not
    // a digest results.
    if (asset_read_path_alloc(path, &bytes, &size) != 1) return false;
    const bool ok = size > 0 && asset_memory_md5_hex(bytes, size, md5) == 1;
    std::free(bytes);
    if (!ok) md5[0] = '\0';
    return ok;
}

// A fixed-size list of candidate paths, each examined once.
struct Candidates {
    // Owns the array, hence no copying: two copies would delete it twice. If the allocation fails
    // the capacity is 0, so add does nothing and callers recognise the failure by the null paths.
    char (*paths)[k_path] = nullptr;
    int count = 0;
    int capacity = 0;
    explicit Candidates(int n) : paths(new (std::nothrow) char[(size_t)n][k_path]), capacity(paths ? n : 0) {}
    ~Candidates() { delete[] paths; }
    Candidates(const Candidates &) = delete;
    Candidates &operator=(const Candidates &) = delete;
    void add(const char *path) {
        // An empty path, one too long for a slot, or one that arrives when the list is full is
        // dropped without notice.
        if (!path || !path[0] || count >= capacity || std::strlen(path) >= k_path) return;
        // Duplicates are recognised by exact text, so one file reached under two spellings is kept
        // twice.
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(paths[i], path) == 0) return;
        }
        std::memcpy(paths[count++], path, std::strlen(path) + 1);
    }
};

// root + "/" + name and root + "/tk1/" + name.
void add_named(Candidates *list, const char *root, const char *name) {
    char path[k_path];
    // snprintf returns the length it needed, so a value of sizeof path or more means the path was
    // cut short, and it is left out.
    int n = std::snprintf(path, sizeof path, "%s/%s", root, name);
    if (n > 0 && (size_t)n < sizeof path) list->add(path);
    n = std::snprintf(path, sizeof path, "%s/tk1/%s", root, name);
    if (n > 0 && (size_t)n < sizeof path) list->add(path);
}

// ------------------------------------------------------------ FM Towns

// The digest of one file of the disc; false for a file that is missing, a
// folder or empty.
bool towns_file_md5(const uint8_t *image, uint64_t size, int sector_mode, const char *file, char md5[33]) {
    md5[0] = '\0';
    uint8_t *bytes = nullptr;
    size_t n = 0;
    if (!fmtowns_image_extract(image, size, sector_mode, file, &bytes, &n)) return false;
    const bool ok = n > 0 && asset_memory_md5_hex(bytes, n, md5) == 1;
    std::free(bytes);
    if (!ok) md5[0] = '\0';
    return ok;
}

// What a package's image holds, kept in the scan cache with the package's
// identity so that a rescan of an unchanged package reads no CD image: one
// receipt per file and language, the file's digest, or the digest of no
// bytes for a file that is missing or empty (which never matches).
constexpr char k_no_bytes_md5[] = "d41d8cd98f00b204e9800998ecf8427e";

// The key is shaped like a member path of the package, for example
// "p.zip::@glimmerak-tk1-towns/DATA/GRAPHICS.DAT", but it serves only as a name in the cache. A
// key that does not fit gives false; the digests are then read from the image and not stored.
bool towns_receipt_key(const char *package, const char *folder, const char *file, char *out) {
    const int n = std::snprintf(out, k_path, "%s::@glimmerak-tk1-towns/%s/%s", package, folder, file);
    return n > 0 && (size_t)n < k_path;
}

// Admits each language whose graphics and dungeon the package's image
// holds; true when one was admitted.
bool admit_towns_package(M12AssetStatus *status, const char *package) {
    static const struct {
        const char *version_id, *folder;
        int dungeon;
    } k_languages[] = {{"fmtowns-en", "DATA", 0}, {"fmtowns-ja", "JDATA", 1}};
    // The first index is the language, 0 for "fmtowns-en" and 1 for "fmtowns-ja"; the second is 0
    // for the graphics and 1 for the dungeon.
    char md5s[2][2][33];
    bool cached = true;
    // All four receipts must be present. The first one missing ends both loops, and everything is
    // then read again from the image.
    for (int l = 0; l < 2 && cached; ++l) {
        for (int f = 0; f < 2 && cached; ++f) {
            char key[k_path];
            cached = towns_receipt_key(package, k_languages[l].folder, f ? "DUNGEON.DAT" : "GRAPHICS.DAT", key) &&
                     asset_scan_cache_lookup_virtual_md5(key, md5s[l][f]) == 1;
        }
    }
    if (!cached) {
        // The order matters: the digest of language l and file f is taken from entry 2 * l + f, so
        // the dungeon in JDATA is entry 2 * 1 + 1 = 3.
        const char *const files[4] = {"DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT", "JDATA/GRAPHICS.DAT",
                                      "JDATA/DUNGEON.DAT"};
        char found[4][33];
        if (!m12_fmtowns_package_file_md5s(package, files, 4, found)) return false;
        for (int l = 0; l < 2; ++l) {
            for (int f = 0; f < 2; ++f) {
                const char *file = f ? "DUNGEON.DAT" : "GRAPHICS.DAT";
                char key[k_path];
                m12_copy_text(md5s[l][f], found[2 * l + f][0] ? found[2 * l + f] : k_no_bytes_md5);
                if (towns_receipt_key(package, k_languages[l].folder, file, key)) {
                    asset_scan_cache_store_virtual_md5(key, md5s[l][f]);
                }
            }
        }
    }
    bool admitted = false;
    for (int l = 0; l < 2; ++l) {
        const auto &language = k_languages[l];
        const char *graphics_md5 = md5s[l][0], *dungeon_md5 = md5s[l][1];
        // The dungeon must be the one of the same language; a package that pairs English graphics
        // with the Japanese dungeon is not admitted for English.
        const char *expected_dungeon = M12_Catalogue_Digests()->tk1_fmtowns_dungeon_md5[language.dungeon];
        int32_t index = 0;
        if (m12_same_text(graphics_md5, k_no_bytes_md5) || m12_same_text(dungeon_md5, k_no_bytes_md5) ||
            !tk1_row_index(language.version_id, &index) || !m12_same_text(graphics_md5, edition_md5(language.version_id)) ||
            !expected_dungeon || !m12_same_text(dungeon_md5, expected_dungeon)) {
            continue;
        }
        char path[k_path];
        const int n = std::snprintf(path, sizeof path, "%s::%s/GRAPHICS.DAT", package, language.folder);
        // A language whose path does not fit a slot is passed over, since a shortened path could
        // not be opened later.
        if (n < 0 || (size_t)n >= sizeof path) continue;
        admit(status, index, path, graphics_md5);
        admitted = true;
    }
    return admitted;
}

// ------------------------------------------------------------ Amiga

struct AmigaPackage {
    // A null member means that level is absent from the path. If inner_zip is set, inner_image
    // must be set as well, because both are then printed.
    const char *archive, *inner_zip, *inner_image, *graphics;
};
const AmigaPackage k_amiga_packages[] = {
    {"Tarkaneth_Amiga_EN_Version-20.zip", "Tarkaneth v2.0 (1988)(HMX).zip", "Tarkaneth v2.0 (1988)(HMX).adf",
     "GRAPHICS.DAT"},
    {"Tarkaneth_Amiga_EN.zip", "Tarkaneth (1988)(HMX)[HD].zip", "Tarkaneth (1988)(HMX)[HD].adf", "GRAPHICS.DAT"},
    {"Tarkaneth_Amiga_36.zip", nullptr, "Tarkaneth Amiga 3.6.adf", "GRAPHICS.DAT"},
    {"tk-amiga-demo-en.zip", nullptr, nullptr, "graphics.dat"},
};

// Explicit path and roots as the Amiga and Atari ST package steps use them:
// false when the step does nothing (a loose graphics file was named).
bool package_candidates(Candidates *list, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                        const char *explicit_path, const char *const *names, int name_count) {
    // Named loose graphics end the step, so a package does not compete with the file the user
    // chose. A named archive or disk image becomes the only candidate. Another named file is put
    // before the fixed names under the first root, and the search of the roots goes on.
    if (m12_tk1_requested_loose_owner(explicit_path)) return false;
    const bool named = regular_file(explicit_path);
    if (named && (m12_explicit_path_is_archive(explicit_path) || m12_tk1_explicit_disk(explicit_path))) {
        list->add(explicit_path);
        return true;
    }
    for (int r = 0; roots && r < root_count; ++r) {
        if (!roots[r][0]) continue;
        if (r == 0 && named) list->add(explicit_path);
        for (int i = 0; i < name_count; ++i) add_named(list, roots[r], names[i]);
    }
    return true;
}

// The Amiga package at `candidate`: true when it admitted an edition.
bool admit_amiga_package(M12AssetStatus *status, const char *candidate) {
    char graphics[k_nested_path] = "";
    char graphics_md5[33] = "";
    for (const AmigaPackage &row : k_amiga_packages) {
        // The row is chosen by finding the archive name anywhere in the candidate path, and that
        // row gives the path inside. An archive under a different name matches no row.
        if (!std::strstr(candidate, row.archive)) continue;
        int n;
        if (row.inner_zip) {
            n = std::snprintf(graphics, sizeof graphics, "%s::%s::%s::%s", candidate, row.inner_zip, row.inner_image,
                              row.graphics);
        } else if (row.inner_image) {
            n = std::snprintf(graphics, sizeof graphics, "%s::%s::%s", candidate, row.inner_image, row.graphics);
        } else {
            n = std::snprintf(graphics, sizeof graphics, "%s::%s", candidate, row.graphics);
        }
        if (n < 0 || (size_t)n >= sizeof graphics) continue;
        // The first row whose graphics can be read ends the search. Whether the digest belongs to
        // a known edition is decided further down.
        if (read_md5(graphics, graphics_md5)) break;
        graphics_md5[0] = '\0';
    }
    // A path longer than a slot could not be recorded whole.
    if (!graphics_md5[0] || std::strlen(graphics) >= k_path) return false;

    const int language = status->tk1_dungeon_language;
    const char *name = m12_tk1_world_name(graphics_md5, language);
    char dungeon[k_path], dungeon_md5[33];
    // The dungeon is taken from the same folder of the same image as the graphics, under the name
    // that goes with the language, and it must be a known tk1 dungeon.
    if (!rqz_v1_amiga_selected_companion(graphics, name, dungeon, sizeof dungeon) || !read_md5(dungeon, dungeon_md5) ||
        !package_dungeon_ok(graphics_md5, dungeon_md5)) {
        return false;
    }
    const int32_t count = M12_Catalogue_VersionCount("tk1");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        if (!row || row->architecture != M12_ARCH_AMIGA || !m12_same_text(row->md5, graphics_md5)) continue;
        char owner[k_path], owner_md5[33];
        // Packaged graphics have to pass the same identity and companion tests as loose ones, so a
        // package lacking a required swoosh or video file is not offered as available.
        if (m12_tk1_default_dungeon_identity(graphics, graphics_md5, owner, owner_md5, language) != 1 ||
            m12_tk1_missing_startup_companion(graphics, graphics_md5, owner_md5, language)) {
            continue;
        }
        // Only the first matching Amiga row is marked, and the result of true makes the caller
        // stop at this package.
        admit(status, i, graphics, graphics_md5);
        m12_fill_tk1_required_file(status, "graphics", graphics, graphics_md5);
        m12_fill_tk1_required_file(status, "dungeon", dungeon, dungeon_md5);
        status->available_tk1 = 1;
        status->has_original_file_candidate = 1;
        return true;
    }
    return false;
}

// ------------------------------------------------------------ Atari ST

const char *const k_atari_packages[] = {
    "Tarkaneth_Atari-ST_EN.zip",
    "Tarkaneth_Atari-ST_EN_Version-12.zip",
    "Game,Tarkaneth,Atari_ST,Software.7z",
};
const char k_atari_inner_zip[] = "Tarkaneth (1987)(HMX)[!].zip";

// Reads one Atari ST package's graphics and dungeon through `graphics`;
// admits every Atari ST edition of the graphics digest.
bool admit_atari_graphics(M12AssetStatus *status, const char *graphics) {
    char graphics_md5[33];
    if (std::strlen(graphics) >= k_path || !read_md5(graphics, graphics_md5)) return false;
    char dungeon[k_nested_path];
    const char *last = nullptr;
    // Takes the last occurrence, because the archive or a folder in front could carry the same
    // text. The name is swapped and the rest kept: "a.zip::d.stx::GRAPHICS.DAT" becomes
    // "a.zip::d.stx::DUNGEON.DAT".
    for (const char *p = std::strstr(graphics, "GRAPHICS.DAT"); p; p = std::strstr(p + 1, "GRAPHICS.DAT")) last = p;
    if (!last) return false;
    const int n = std::snprintf(dungeon, sizeof dungeon, "%.*sDUNGEON.DAT%s", (int)(last - graphics), graphics,
                                last + std::strlen("GRAPHICS.DAT"));
    char dungeon_md5[33];
    // The length is held to k_path although the buffer is larger, because the path has to fit a
    // slot of the status.
    if (n < 0 || (size_t)n >= k_path || !read_md5(dungeon, dungeon_md5) ||
        !package_dungeon_ok(graphics_md5, dungeon_md5)) {
        return false;
    }
    bool admitted = false;
    const int32_t count = M12_Catalogue_VersionCount("tk1");
    // There is no stop at the first match, so editions sharing one graphics digest are all marked.
    // The required files are written again with the same values.
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        if (!row || row->architecture != M12_ARCH_ATARI_ST || !m12_same_text(row->md5, graphics_md5)) continue;
        admit(status, i, graphics, graphics_md5);
        m12_fill_tk1_required_file(status, "graphics", graphics, graphics_md5);
        m12_fill_tk1_required_file(status, "dungeon", dungeon, dungeon_md5);
        status->available_tk1 = 1;
        status->has_original_file_candidate = 1;
        admitted = true;
    }
    return admitted;
}

void admit_atari_package(M12AssetStatus *status, const char *candidate) {
    if (!regular_file(candidate)) return;
    const bool seven = has_case_suffix(candidate, ".7z");
    const bool version12 = std::strcmp(m12_path_leaf(candidate), "Tarkaneth_Atari-ST_EN_Version-12.zip") == 0;
    // The image name inside depends on the package: the 1.2 zip and the 7z each have their own,
    // and the remaining zip uses the third.
    const char *stx = version12 ? "Floppy Disks STX/Tarkaneth for Atati ST v1.2 (English).stx"
                      : seven   ? "Floppy Disks STX/Tarkaneth for Atati ST v1.1 (English).stx"
                                : "Tarkaneth (1987)(HMX)[!].stx";
    char graphics[k_nested_path];
    int n;
    if (seven) {
        n = std::snprintf(graphics, sizeof graphics, "%s::%s::GRAPHICS.DAT", candidate, stx);
        if (n > 0 && (size_t)n < sizeof graphics) admit_atari_graphics(status, graphics);
        return;
    }
    // The 1.2 package names its image like the 7z package does, yet its
    // graphics sit behind the inner zip like the others': the inner form is
    // tried first, then the image read directly; the first that reads wins.
    n = std::snprintf(graphics, sizeof graphics, "%s::%s::%s::GRAPHICS.DAT", candidate, k_atari_inner_zip, stx);
    // Succeeds only if the graphics were admitted. An inner image that can be read but has an
    // unknown digest therefore still leads to the direct form, which is tried for the 1.2 package
    // alone.
    if (n > 0 && (size_t)n < sizeof graphics && admit_atari_graphics(status, graphics)) return;
    if (!version12) return;
    n = std::snprintf(graphics, sizeof graphics, "%s::%s::GRAPHICS.DAT", candidate, stx);
    if (n > 0 && (size_t)n < sizeof graphics) admit_atari_graphics(status, graphics);
}

}  // namespace

int m12_fmtowns_package_file_md5s(const char *package, const char *const *files, int count, char (*md5s)[33]) {
    return m12_fmtowns_package_file_md5s_with_progress(package, files, count, md5s, nullptr, nullptr);
}

int m12_fmtowns_package_file_md5s_with_progress(const char *package, const char *const *files, int count,
                                                char (*md5s)[33], GlimmerakZipProgress progress, void *user) {
    // The digests are emptied before the arguments are checked, so after a refusal the caller
    // finds empty strings and no leftovers.
    for (int i = 0; md5s && i < count; ++i) md5s[i][0] = '\0';
    if (!package || !files || !md5s || count < 0) return 0;
    uint8_t *image = nullptr;
    uint64_t size = 0;
    const int rc = m12_fmtowns_package_image(package, &image, &size, progress, user);
    // Passes the code on unchanged, which lets a caller tell an opening that was stopped, -2, from
    // one that failed, 0.
    if (rc != 1) return rc;
    const int opened = m12_fmtowns_image_file_md5s(image, size, files, count, md5s);
    glimmerak_zip_free_mapped(image, size);
    return opened;
}

// Opens the package and hands its disc image to the caller, who must release it with
// glimmerak_zip_free_mapped and the same size, as the digest function above does. The outputs are
// null and 0 unless 1 is returned.
int m12_fmtowns_package_image(const char *package, uint8_t **image, uint64_t *size, GlimmerakZipProgress progress,
                              void *user) {
    if (image) *image = nullptr;
    if (size) *size = 0;
    if (!package || !image || !size) return 0;
    FmtownsPackage opened;
    if (!fmtowns_package_open_image(&opened, package, progress, user)) return opened.stopped ? -2 : 0;
    // The caller keeps the image; the sheet goes with the record.
    *image = opened.image;
    *size = opened.image_size;
    // The record must let go of the image before it is closed, or closing it would also release
    // the memory just handed over.
    opened.image = nullptr;
    opened.image_size = 0;
    fmtowns_package_close(&opened);
    return 1;
}

// A result of 1 says only that the sector layout was recognised. A missing or empty file shows up
// as an empty digest in its own entry, so callers test each one.
int m12_fmtowns_image_file_md5s(const uint8_t *image, uint64_t size, const char *const *files, int count,
                                char (*md5s)[33]) {
    for (int i = 0; md5s && i < count; ++i) md5s[i][0] = '\0';
    if (!image || !files || !md5s || count < 0) return 0;
    const int mode = fmtowns_image_sector_mode(image, size, nullptr);
    if (mode < 0) return 0;
    for (int i = 0; i < count; ++i) {
        if (!files[i] || !towns_file_md5(image, size, mode, files[i], md5s[i])) md5s[i][0] = '\0';
    }
    return 1;
}

// Decides by content and not by name: the file counts as loose graphics if its digest belongs to
// an edition with a dungeon list or to one of the two FM Towns editions. Archives are excluded
// before the digest is taken.
int m12_tk1_requested_loose_owner(const char *path) {
    if (!regular_file(path) || m12_explicit_path_is_archive(path)) return 0;
    char md5[33];
    if (!asset_file_md5_hex(path, md5)) return 0;
    return m12_tk1_loose_dungeon_md5(md5) || m12_tk1_towns_graphics_language(md5) >= 0 ? 1 : 0;
}

int m12_tk1_towns_graphics_language(const char *md5) {
    // An empty digest must be refused here, because edition_md5 also gives an empty string for an
    // edition without one and the two would compare equal.
    if (!md5 || !md5[0]) return -1;
    if (m12_same_text(md5, edition_md5("fmtowns-en"))) return 0;
    if (m12_same_text(md5, edition_md5("fmtowns-ja"))) return 1;
    return -1;
}

// Returns 1 at the first package that admits a language, so later candidates and roots are not
// opened. Roots must be given even when a file is named.
int m12_admit_tk1_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                  int root_count, const char *explicit_path) {
    if (!status || game != M12_GAME_TK1 || !roots || root_count <= 0) return 0;
    constexpr int k_collect = 256;
    // 2 * 256 + 2 makes 514 slots: two for the fixed name in its two places and the rest for
    // digest hits.
    Candidates list(2 * k_collect + 2);
    std::unique_ptr<char[][512]> found(new (std::nothrow) char[k_collect][512]);
    if (!list.paths || !found) return 0;
    const bool named = regular_file(explicit_path);
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    for (int r = 0; r < root_count; ++r) {
        // A named file takes the place of the search, so one turn of the loop is enough.
        if (named && r > 0) break;
        if (!roots[r][0]) continue;
        list.count = 0;
        if (named) {
            list.add(explicit_path);
        } else {
            add_named(&list, roots[r], "Tarkaneth_FM-Towns_JA-EN.zip");
            for (const char *md5 : d.tk1_fmtowns_package_md5) {
                if (!md5 || !md5[0]) continue;
                const int count = asset_collect_files_by_md5(roots[r], md5, found.get(), k_collect,
                                                             M12_SCAN_SEARCH_DEPTH);
                // An incomplete search ends the step before this root's candidates are opened, and
                // the message names the root and the reason.
                if (count < 0) {
                    std::fprintf(stderr,
                                 "glimmerak: media-discovery-incomplete game=tk1 platform=fm-towns path=%s "
                                 "reason=%s\n",
                                 roots[r], count == -2 ? "candidate-limit" : "allocation-or-path");
                    return 0;
                }
                for (int i = 0; i < count; ++i) list.add(found[i]);
            }
        }
        for (int c = 0; c < list.count; ++c) {
            if (admit_towns_package(status, list.paths[c])) return 1;
        }
    }
    return 0;
}

void m12_admit_tk1_amiga_archive_packages(M12AssetStatus *status, int game,
                                          const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                          const char *explicit_path) {
    if (!status || game != M12_GAME_TK1) return;
    const char *names[sizeof k_amiga_packages / sizeof k_amiga_packages[0]];
    int name_count = 0;
    for (const AmigaPackage &row : k_amiga_packages) names[name_count++] = row.archive;
    // Four names in two places under two roots, plus a named file, make 4 * 2 * 2 + 1 = 17 slots.
    // Candidates::add ignores a path that finds no free slot.
    Candidates list(2 * name_count * 2 + 1);
    if (!list.paths || !package_candidates(&list, roots, root_count, explicit_path, names, name_count)) return;
    for (int c = 0; c < list.count; ++c) {
        if (admit_amiga_package(status, list.paths[c])) return;
    }
}

// Searches the named image or zip for the graphics digest of each Atari ST edition in catalogue
// order and admits the first one found. The path recorded is the one the search gives back, while
// the runtime entry keeps the named file itself.
void m12_admit_explicit_tk1_atari_image(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_TK1 || !regular_file(explicit_path)) return;
    if (!has_case_suffix(explicit_path, ".st") && !has_case_suffix(explicit_path, ".stx") &&
        !has_case_suffix(explicit_path, ".msa") && !has_case_suffix(explicit_path, ".zip")) {
        return;
    }
    const int32_t count = M12_Catalogue_VersionCount("tk1");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        if (!row || row->architecture != M12_ARCH_ATARI_ST || !row->md5 || !row->md5[0]) continue;
        char found[k_path];
        if (asset_find_by_md5(explicit_path, row->md5, found, sizeof found, 0) != 1) continue;
        admit(status, i, found, row->md5);
        m12_copy_text(status->runtime_data_dir[M12_GAME_TK1], explicit_path);
        // Only an existing "graphics" row is filled in. The other required rows stay as they were,
        // since this step reads nothing but the graphics.
        for (uint64_t r = 0; r < status->required_file_count[M12_GAME_TK1] && r < M12_MAX_REQUIRED_FILES; ++r) {
            M12RequiredFileStatus &required = status->required_files[M12_GAME_TK1][r];
            if (!m12_same_text(required.key, "graphics")) continue;
            required.found = 1;
            m12_copy_text(required.path, found);
            m12_copy_text(required.detail_path, found);
            m12_copy_text(required.md5, row->md5);
            break;
        }
        status->available_tk1 = 1;
        return;
    }
}

void m12_admit_tk1_atari_st_nested_archive(M12AssetStatus *status, int game,
                                           const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                           const char *explicit_path) {
    if (!status || game != M12_GAME_TK1) return;
    const int name_count = (int)(sizeof k_atari_packages / sizeof k_atari_packages[0]);
    Candidates list(2 * name_count * 2 + 1);
    if (!list.paths || !package_candidates(&list, roots, root_count, explicit_path, k_atari_packages, name_count)) {
        return;
    }
    // Every candidate is tried, unlike in the Amiga step, because the packages hold different
    // editions that can be available side by side.
    for (int c = 0; c < list.count; ++c) admit_atari_package(status, list.paths[c]);
}

// Extracts nothing: it takes the path recorded at admission and asks for the runtime root that
// belongs to it. The output is emptied first, so a refused edition or an unmatched slot leaves an
// empty string.
int M12_AssetStatus_MaterializeTK1FmtownsRuntimeVersion(const M12AssetStatus *status, const char *version_id,
                                                         char *out, size_t out_size) {
    if (out && out_size) out[0] = '\0';
    if (!status || !version_id || !out || out_size == 0) return 0;
    if (!m12_same_text(version_id, "fmtowns-en") && !m12_same_text(version_id, "fmtowns-ja")) return 0;
    int32_t index = 0;
    if (!tk1_row_index(version_id, &index)) return 0;
    const M12AssetVersionStatus &slot = status->versions[M12_GAME_TK1][index];
    if (!slot.matched || !slot.matched_path[0]) return 0;
    return m12_source_runtime_root(slot.matched_path, out, out_size) ? 1 : 0;
}

// Gives the path a matched edition starts from. Depending on the edition this is a graphics file,
// a disk image, a package root or a data folder, so the result must not be taken for a folder in
// general. Some editions are checked again first, because files may have changed since the scan.
int M12_AssetStatus_PrepareTK1RuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                             size_t size) {
    if (out && size) out[0] = '\0';
    if (!status || !version_id || !out || size == 0) return 0;
    int32_t index = 0;
    if (!tk1_row_index(version_id, &index)) return 0;
    const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", index);
    const M12AssetVersionStatus &slot = status->versions[M12_GAME_TK1][index];
    if (!row || !slot.matched || !slot.matched_path[0]) return 0;
    const char *p = slot.matched_path;
    // Writes the whole text or nothing. A length equal to size is refused, because the terminator
    // needs a byte too.
    auto put = [&](const char *text, size_t length) {
        if (length >= size) return 0;
        std::memcpy(out, text, length);
        out[length] = '\0';
        return 1;
    };
    if (m12_same_text(version_id, "iigs20-en") || m12_same_text(version_id, "iigs21-en")) {
        M12Tk1IigsPaths paths{};
        const uint32_t version = m12_same_text(version_id, "iigs20-en") ? 20 : 21;
        // The installation is looked up again from the recorded path and must lead back to exactly
        // that graphics file; otherwise the scan result no longer holds.
        if (m12_tk1_iigs_find_installation(p, version, &paths) != 1 || !m12_same_text(paths.graphics, p)) return 0;
        return put(p, std::strlen(p));
    }
    // This only refuses an incomplete package; one that passes continues to the disk image rule
    // below.
    if (m12_same_text(version_id, "amiga36-multi") && !m12_tk1_amiga36_package_ready(p, status->tk1_dungeon_language)) {
        return 0;
    }
    if (m12_same_text(version_id, "fmtowns-en") || m12_same_text(version_id, "fmtowns-ja")) {
        return M12_AssetStatus_MaterializeTK1FmtownsRuntimeVersion(status, version_id, out, size);
    }
    const char *last = nullptr;
    // Finds the innermost "::" so that only the graphics member is cut off:
    // "a.zip::b.adf::GRAPHICS.DAT" gives "a.zip::b.adf", with the outer archive kept.
    for (const char *s = std::strstr(p, "::"); s; s = std::strstr(s + 2, "::")) last = s;
    const bool disk_edition = row->architecture == M12_ARCH_AMIGA || row->architecture == M12_ARCH_ATARI_ST;
    // An edition read from a disk image (or an archive) runs from the image
    // that holds its graphics file.
    if (disk_edition && last) return put(p, (size_t)(last - p));
    // Without a "::" an Atari ST edition passes on its plain file as it stands, while other plain
    // paths go to the general lookup of the data folder.
    if (row->architecture == M12_ARCH_ATARI_ST && regular_file(p)) return put(p, std::strlen(p));
    if (!last) return M12_AssetStatus_ResolveRuntimeDataDirForVersion(status, "tk1", version_id, out, size);
    // What remains is a "::" path of an edition that does not run from a disk image, and it is
    // passed on whole.
    return put(p, std::strlen(p));
}

/*
 * Recognises TK2 media by the MD5 digests of its graphics and dungeon files and records what it
 * finds in the shared M12AssetStatus. Discovery functions read a zip or a CUE sheet into an
 * M12Tk2MediaProfile; admission functions copy a profile's path and digest into the edition's
 * version slot and often set the launch path in runtime_data_dir. The publish functions then fill
 * the required-file rows from the first matched slot, so they need admission to have run. Digests
 * go through the scan cache, which spares unchanged zips a second extraction. Paths inside a
 * container are written "container::member".
 */
#include "shared/media/admission/tk2_admission_m12.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/containers/fmtowns_package.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/admission/tk1_package_admission_m12.h"
#include "shared/media/containers/tk2_amiga_lzx.h"
#include "shared/media/containers/tk2_mac_media.h"

namespace {

// Bounds each walk over the catalogue's tk2_pairs table, and sizes k_pair_kind to match.
constexpr int k_pairs = 8;
// The edition kind of each known pair, in pair order.
constexpr int32_t k_pair_kind[k_pairs] = {0, 1, 2, 3, 4, 4, 6, 7};
// Indexed by edition kind, not by pair. Pairs 4 and 5 both have kind 4, so either Macintosh pair
// is reported as "mac-en-retail"; no pair leads to kind 5.
const char *const k_kind_version[8] = {"pc-en",         "pc-fr",  "pc-jewel", "fmtowns-ja",
                                       "mac-en-retail", "mac-fr", "amiga-en", "megacd-ja"};
// These are pair indexes for pair_md5, not edition kinds. The second Macintosh pair is k_pair_mac
// + 1.
constexpr int k_pair_fmtowns = 3, k_pair_mac = 4, k_pair_amiga = 6;
constexpr char k_pc9821_package[] = "Tarkaneth-II-Wendmoore_PC-9821_JA.zip";

// File 0 is the graphics file and file 1 the dungeon file. A digest the catalogue lacks becomes an
// empty text, which md5_matches refuses, so a gap in the table matches nothing.
const char *pair_md5(int pair, int file) {
    const char *md5 = M12_Catalogue_Digests()->tk2_pairs[pair][file];
    return md5 ? md5 : "";
}

// Two digest texts of 32 characters, equal without regard to letter case.
bool md5_matches(const char *a, const char *b) {
    // The length test also keeps two empty texts from being equal. Callers rely on this: an empty
    // digest means "not read" and must not pair with an empty catalogue entry.
    if (!a || !b || std::strlen(a) != 32 || std::strlen(b) != 32) return false;
    for (int i = 0; i < 32; ++i) {
        char x = a[i], y = b[i];
        // Only the hexadecimal letters A to F need folding; any other character has to be
        // identical.
        if (x >= 'A' && x <= 'F') x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'F') y = (char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The first known pair whose graphics digest this is, -1 when none.
int graphics_pair(const char *graphics_md5) {
    // Pairs are tried in table order, so where two share a graphics digest the lower index is
    // returned. Callers still have to check the dungeon digest.
    for (int p = 0; p < k_pairs; ++p) {
        if (md5_matches(graphics_md5, pair_md5(p, 0))) return p;
    }
    return -1;
}

// The text before the first "::" (1 to 511 bytes); false without one.
bool archive_part(const char *path, char *out) {
    // The first separator counts, so "a.zip::b::c" gives "a.zip". A null path is handled as one
    // without a separator.
    const char *sep = path ? std::strstr(path, "::") : nullptr;
    // The size test leaves room for the terminator, so out must hold M12_ASSET_PATH_SIZE bytes.
    if (!sep || sep == path || sep - path >= (ptrdiff_t)M12_ASSET_PATH_SIZE) return false;
    std::memcpy(out, path, (size_t)(sep - path));
    out[sep - path] = '\0';
    return true;
}

// Null and empty paths are refused before the file system is asked, so callers may pass an
// optional path straight in.
bool regular_file(const char *path) { return path && path[0] && FSP_FileExists(path) && !FSP_DirExists(path); }

bool zip_name(const char *path) { return path && has_case_suffix(path, ".zip"); }

bool sheet_name(const char *path) { return path && has_case_suffix(path, ".cue"); }

// Only the match is wiped. The slot's version_id stays, since packaged_owner and the owner check
// still identify the edition by it.
void clear_version(M12AssetVersionStatus &slot) {
    slot.matched = 0;
    slot.matched_path[0] = slot.md5[0] = '\0';
}

void clear_title(M12AssetStatus *status) {
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK2]) clear_version(slot);
}

// The catalogue index of a version is also its index in the status array. Null comes back for an
// id the catalogue does not know or an index beyond the array, so callers test the result before
// they write.
M12AssetVersionStatus *tk2_slot(M12AssetStatus *status, const char *id) {
    const int32_t index = M12_Catalogue_FindVersionIndex("tk2", id);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS || !M12_Catalogue_GetVersion("tk2", index)) return nullptr;
    return &status->versions[M12_GAME_TK2][index];
}

// For packages and discs the path and the digest are those of the graphics file; the dungeon file
// is not kept in the slot. The publish functions later recover the package from this path.
void admit(M12AssetVersionStatus *slot, const char *path, const char *md5) {
    slot->matched = 1;
    m12_copy_text(slot->matched_path, path);
    m12_copy_text(slot->md5, md5);
}

// snprintf returns the length it wanted to write, so a result of M12_ASSET_PATH_SIZE or more means
// the text was cut. Such a path is reported as a failure, because a shortened one could name
// another file.
bool format_path(char *out, const char *fmt, const char *a, const char *b = "") {
    const int n = std::snprintf(out, M12_ASSET_PATH_SIZE, fmt, a, b);
    return n > 0 && n < (int)M12_ASSET_PATH_SIZE;
}

// The pair selects the kind, and the kind selects the version id: pair 5 gives kind 4 and
// "mac-en-retail". found_pair is worked out afresh from both digests, so it is 1 only when they
// belong to one and the same known pair.
void fill_profile(M12Tk2MediaProfile *profile, int pair, const char *graphics, const char *dungeon,
                  const char *graphics_md5, const char *dungeon_md5) {
    profile->found_pair = tk2_v1_boot_asset_hash_pair_supported(graphics_md5, dungeon_md5);
    profile->edition_kind = k_pair_kind[pair];
    m12_copy_text(profile->version_id, k_kind_version[k_pair_kind[pair]]);
    m12_copy_text(profile->graphics_path, graphics);
    m12_copy_text(profile->dungeon_path, dungeon);
    m12_copy_text(profile->graphics_md5, graphics_md5);
    m12_copy_text(profile->dungeon_md5, dungeon_md5);
}

// A zip member's digest, remembered in the scan cache with the zip's
// identity so that an unchanged zip is not inflated again.
bool member_md5(const char *path, char md5[33]) {
    if (asset_scan_cache_lookup_virtual_md5(path, md5) == 1) return true;
    // A member that cannot be read is not recorded, so the next scan tries it again.
    if (!asset_file_md5_hex(path, md5)) return false;
    asset_scan_cache_store_virtual_md5(path, md5);
    return true;
}

// Stored in place of a digest for a file that is absent. The receipt then still counts as
// recorded, and lookup_receipt can answer for a zip that holds nothing of interest.
constexpr char k_no_file[] = "00000000000000000000000000000000";
// Graphics first, dungeon second: the same order as the file index of pair_md5 and the digest
// arrays filled from these lists.
const char *const k_towns_files[2] = {"DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT"};
const char *const k_mac_files[2] = {"Graphics.dat", "Dungeon.dat"};

// Looks up a receipt of two files of a zip in the scan cache (keys out):
// true with both digests when both are recorded.
bool lookup_receipt(const char *zip, const char *tag, const char *const files[2], char (*md5s)[33],
                    char (*keys)[M12_ASSET_PATH_SIZE]) {
    // The loop goes on after a miss, because store_receipt needs both keys later. A key reads like
    // "a.zip::glimmerak-tk2-mac-v1::Graphics.dat"; the tag keeps the receipts of different readers
    // of one zip apart.
    bool cached = true;
    for (int i = 0; i < 2; ++i) {
        const int n = std::snprintf(keys[i], M12_ASSET_PATH_SIZE, "%s::%s::%s", zip, tag, files[i]);
        // The running flag stands last in the condition so that the second lookup still takes
        // place when the first has failed.
        cached = n > 0 && n < (int)M12_ASSET_PATH_SIZE && asset_scan_cache_lookup_virtual_md5(keys[i], md5s[i]) == 1 &&
                 cached;
    }
    return cached;
}

// The keys must come from lookup_receipt for the same zip. An empty digest is replaced in the
// caller's array too, so the caller sees the same text now as from the cache on a later scan.
void store_receipt(char (*keys)[M12_ASSET_PATH_SIZE], char (*md5s)[33]) {
    for (int i = 0; i < 2; ++i) {
        if (!md5s[i][0]) m12_copy_text(md5s[i], k_no_file);
        asset_scan_cache_store_virtual_md5(keys[i], md5s[i]);
    }
}

// The digests of the graphics and dungeon files of the Macintosh volume
// and of the FM Towns disc a zip may hold (32 zeros for a file not there),
// each with a receipt in the scan cache: every zip of the collection is
// tried, and an unchanged one (a disc of another title included) is not
// inflated on every scan. The CD image the zip's sheet names is read once
// for both. 1 done, -2 when the progress callback stopped the extraction.
int disc_md5s(const char *zip, char (*mac)[33], char (*towns)[33], GlimmerakZipProgress progress, void *user) {
    char mac_keys[2][M12_ASSET_PATH_SIZE], towns_keys[2][M12_ASSET_PATH_SIZE];
    const bool mac_cached = lookup_receipt(zip, "glimmerak-tk2-mac-v1", k_mac_files, mac, mac_keys);
    const bool towns_cached = lookup_receipt(zip, "glimmerak-tk2-fmtowns-v1", k_towns_files, towns, towns_keys);
    // Both receipts are needed to skip the extraction. With only one, the image is read again, but
    // only the missing half is worked out and stored.
    if (mac_cached && towns_cached) return 1;
    uint8_t *image = nullptr;
    uint64_t size = 0;
    // A stop by the user leaves before a receipt is written; otherwise an interrupted read would
    // be remembered as a zip without these files. Other failures go on with no image.
    if (m12_fmtowns_package_image(zip, &image, &size, progress, user) == -2) return -2;
    if (!mac_cached) {
        // The lookup may have filled one of the two digests, so both start empty before the volume
        // is read.
        mac[0][0] = mac[1][0] = '\0';
        Tk2MacMedia media;
        // Without a CD image from a sheet, the Macintosh reader is given the zip itself, so a
        // package that holds its volume in another form can still be recognised.
        const int read = image ? tk2_v1_mac_media_read_image(image, (size_t)size, &media)
                               : tk2_v1_mac_media_read_zip(zip, &media);
        // The digests count as a pair. If either fails, both are emptied and the receipt says that
        // neither file is there.
        if (read == 0 && (asset_memory_md5_hex(media.graphics, (size_t)media.graphics_size, mac[0]) != 1 ||
                          asset_memory_md5_hex(media.dungeon, (size_t)media.dungeon_size, mac[1]) != 1)) {
            mac[0][0] = mac[1][0] = '\0';
        }
        tk2_v1_mac_media_free(&media);
        store_receipt(mac_keys, mac);
    }
    if (!towns_cached) {
        // The FM Towns files can only come from the CD image. With no image, or when the read
        // fails, both digests are emptied and that outcome is stored as well.
        if (!image || m12_fmtowns_image_file_md5s(image, size, k_towns_files, 2, towns) != 1) {
            towns[0][0] = towns[1][0] = '\0';
        }
        store_receipt(towns_keys, towns);
    }
    // The image goes back through the zip library's own release function, which needs the size; it
    // is not to be passed to std::free.
    if (image) glimmerak_zip_free_mapped(image, size);
    return 1;
}

// The Amiga installer: six disks, each a zip inside the zip holding one
// disk image with one part of the LZX archive ("tk2_arcsplit1" to "6").
struct AmigaParts {
    // Owns the six malloc blocks, with disk n at index n - 1. The null start matters twice:
    // capture_part takes null as "not found yet", and the destructor can free an installer that
    // was only partly read.
    uint8_t *bytes[6] = {};
    size_t sizes[6] = {};
    ~AmigaParts() {
        for (uint8_t *b : bytes) std::free(b);
    }
};

// The context handed through the disk walk to capture_part. It owns nothing: bytes and size point
// at one slot of AmigaParts, and name at a buffer that has to outlive the walk.
struct PartCapture {
    const char *name;
    uint8_t **bytes;
    size_t *size;
};

// Called for the files of a disk image. It returns 0 to pass a file over, 1 once the part is
// copied and -1 when memory runs out.
int capture_part(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    PartCapture *c = static_cast<PartCapture *>(ctx);
    const char *slash = std::strrchr(name, '/');
    // The name after the last slash must match exactly, letter case included. A part already taken
    // is never replaced, which would leak the first block, and empty files are passed over.
    if (*c->bytes || std::strcmp(slash ? slash + 1 : name, c->name) != 0 || size == 0) return 0;
    *c->bytes = static_cast<uint8_t *>(std::malloc(size));
    if (!*c->bytes) return -1;
    // The part needs a copy of its own because read_installer_disk frees the disk image as soon as
    // the walk ends.
    std::memcpy(*c->bytes, bytes, size);
    *c->size = size;
    return 1;
}

// Goes through two layers: the outer zip gives the inner zip whose name ends in this disk's
// suffix, and that gives the ".adf" image, whose files are walked for the part. For n = 3 it looks
// for "(Disk 3 of 6)" and "tk2_arcsplit3". On success the part belongs to the caller.
bool read_installer_disk(const char *zip, unsigned n, uint8_t **part, size_t *part_size) {
    char suffix[64], name[32];
    std::snprintf(suffix, sizeof suffix, "(AGA)(M3)(Disk %u of 6)[HD].zip", n);
    std::snprintf(name, sizeof name, "tk2_arcsplit%u", n);
    uint8_t *inner = nullptr, *disk = nullptr;
    uint64_t inner_size = 0, disk_size = 0;
    if (glimmerak_zip_extract_by_suffix(zip, suffix, &inner, &inner_size) != GLIMMERAK_ZIP_OK) {
        std::free(inner);
        return false;
    }
    const int rc = glimmerak_zip_extract_memory_by_suffix(inner, (size_t)inner_size, ".adf", &disk, &disk_size);
    // The inner zip is released before the result is tested, so success and failure share one
    // free.
    std::free(inner);
    if (rc != GLIMMERAK_ZIP_OK) {
        std::free(disk);
        return false;
    }
    PartCapture capture{name, part, part_size};
    const int walked = glimmerak_amiga_adf_visit_ofs_files(disk, (size_t)disk_size, capture_part, &capture);
    std::free(disk);
    // A walk that ends well without meeting the part is still a failure, hence the test of the
    // pointer.
    return walked >= 0 && *part;
}

// The digests of the graphics and dungeon files the installer's archive
// holds (32 zeros when it holds none), with a receipt in the scan cache.
void amiga_installer_md5s(const char *zip, char (*md5s)[33]) {
    static const char *const k_files[2] = {"GRAPHICS.DAT", "DUNGEON.DAT"};
    char keys[2][M12_ASSET_PATH_SIZE];
    // The receipt covers zips that are no installer too, so a cached answer may be the marker for
    // absent files and not a digest.
    if (lookup_receipt(zip, "glimmerak-tk2-amiga-v1", k_files, md5s, keys)) return;
    md5s[0][0] = md5s[1][0] = '\0';
    // Both allocations may give null without throwing; read is then false and the steps below are
    // skipped.
    std::unique_ptr<AmigaParts> parts(new (std::nothrow) AmigaParts);
    std::unique_ptr<Tk2AmigaLzxArchive> archive(new (std::nothrow) Tk2AmigaLzxArchive);
    bool read = parts && archive;
    // Stops at the first disk that is missing, so a zip of another kind costs one failed search
    // and not six. Disk n lands at index n - 1, which keeps the parts in joining order.
    for (unsigned n = 1; read && n <= 6; ++n) read = read_installer_disk(zip, n, &parts->bytes[n - 1], &parts->sizes[n - 1]);
    uint8_t *joined = nullptr;
    size_t joined_size = 0;
    Tk2AmigaLzxParts list{};
    // The list only borrows the pointers. AmigaParts still owns them and frees them when the
    // function returns.
    for (int i = 0; read && i < 6; ++i) {
        list.bytes[i] = parts->bytes[i];
        list.sizes[i] = parts->sizes[i];
    }
    // The order is fixed: the parts are joined, the joined bytes parsed, and the parsed archive
    // asked for its payload. The files are looked up only when all three steps succeed.
    if (read && tk2_v1_amiga_lzx_join_parts(&list, &joined, &joined_size) == 1 &&
        tk2_v1_amiga_lzx_parse(archive.get(), joined, joined_size) == 1 &&
        tk2_v1_amiga_lzx_has_install_payload(archive.get())) {
        for (int i = 0; i < 2; ++i) {
            uint8_t *file = nullptr;
            size_t size = 0;
            const Tk2AmigaLzxEntry *entry = tk2_v1_amiga_lzx_find(archive.get(), k_files[i]);
            // Each file stands alone: if one cannot be extracted, its digest is emptied and the
            // other is kept. The caller compares both, so half a pair is not admitted.
            if (tk2_v1_amiga_lzx_extract_entry(archive.get(), joined, entry, &file, &size) != 1 ||
                asset_memory_md5_hex(file, size, md5s[i]) != 1) {
                md5s[i][0] = '\0';
            }
            tk2_v1_amiga_lzx_free(file);
        }
    }
    // The joined bytes must stay until here, since each extraction above reads from them.
    tk2_v1_amiga_lzx_free(joined);
    store_receipt(keys, md5s);
}

// The three packages under their fixed names: the player's named path when
// it holds the name, then the root's and its "tk2" folder's copy.
int package_candidates(const char *root, const char *package, const char *explicit_path,
                       char (*out)[M12_ASSET_PATH_SIZE]) {
    // Fills at most three entries, so out needs room for that many. A path that does not fit
    // leaves count as it was, and the next one takes over its entry.
    int count = 0;
    // The player's path counts when the package name occurs anywhere in it, and it comes first so
    // that it wins over the copies below the root.
    if (explicit_path && explicit_path[0] && std::strstr(explicit_path, package) &&
        std::strlen(explicit_path) < M12_ASSET_PATH_SIZE) {
        m12_copy_text(out[count++], explicit_path);
    }
    if (format_path(out[count], "%s/%s", root, package)) ++count;
    if (format_path(out[count], "%s/tk2/%s", root, package)) ++count;
    return count;
}

// The package in the root's own folders (not "tk2", which the candidates
// above name), in name order, at most k_child_packages of them: those that
// hold it as a regular file.
constexpr int k_child_packages = 32;

// Returns how many paths were written; out must hold k_child_packages entries. A root that is
// null, empty, absent or cannot be listed gives 0.
int child_package_candidates(const char *root, const char *package, char (*out)[M12_ASSET_PATH_SIZE]) {
    if (!root || !root[0] || !FSP_DirExists(root)) return 0;
    FspFolderNames names{};
    if (!FSP_FolderNamesOpen(&names, root)) return 0;
    std::vector<std::string> found;
    // Every folder is asked before the cut, so which ones are taken follows
    // their names, not the order the file system lists them in.
    while (const char *name = FSP_FolderNamesNext(&names)) {
        // The leading dot rules out "." and "..", and hidden folders with them.
        if (name[0] == '.' || std::strcmp(name, "tk2") == 0) continue;
        char path[M12_ASSET_PATH_SIZE];
        const int n = std::snprintf(path, sizeof path, "%s/%s/%s", root, name, package);
        if (n <= 0 || n >= (int)sizeof path || !regular_file(path)) continue;
        found.emplace_back(path);
    }
    FSP_FolderNamesClose(&names);
    std::sort(found.begin(), found.end());
    // The cut has to follow the sort: with 40 folders that hold the package, the first 32 in
    // sorted order are kept on each run.
    if (found.size() > (size_t)k_child_packages) found.resize(k_child_packages);
    for (size_t i = 0; i < found.size(); ++i) m12_copy_text(out[i], found[i].c_str());
    return (int)found.size();
}

// The slot to keep is recognised by its address, so it must point into this same status.
void reset_others(M12AssetStatus *status, const M12AssetVersionStatus *keep) {
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK2]) {
        if (&slot != keep) clear_version(slot);
    }
}

// Catalogue order decides which edition speaks for the title when several are matched, not the
// order in which they were admitted.
const M12AssetVersionStatus *first_matched(const M12AssetStatus *status) {
    const int32_t count = M12_Catalogue_VersionCount("tk2");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        if (status->versions[M12_GAME_TK2][i].matched) return &status->versions[M12_GAME_TK2][i];
    }
    return nullptr;
}

// Sets the graphics and dungeon rows to the members of the package `base`.
void publish_members(M12AssetStatus *status, const char *base, const char *graphics_member,
                     const char *dungeon_member, const char *graphics_md5, const char *dungeon_md5) {
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE];
    // Both paths are built before a row is touched. If either is too long, the rows stay as they
    // were and never name half a package.
    if (!format_path(graphics, "%s::%s", base, graphics_member) || !format_path(dungeon, "%s::%s", base, dungeon_member)) {
        return;
    }
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK2] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[M12_GAME_TK2][i];
        if (!row.key) continue;
        const bool is_graphics = std::strcmp(row.key, "graphics") == 0;
        // Rows with other keys are left alone, whatever the scan put there.
        if (!is_graphics && std::strcmp(row.key, "dungeon") != 0) continue;
        row.found = 1;
        m12_copy_text(row.path, is_graphics ? graphics : dungeon);
        m12_copy_text(row.md5, is_graphics ? graphics_md5 : dungeon_md5);
    }
}

// The first matched edition when it is one of the family's and lies in a
// package: its package in out.
const M12AssetVersionStatus *packaged_owner(const M12AssetStatus *status, const char *const *family, int members,
                                            char *out) {
    // Only the first match is looked at: a package of the family that stands behind another
    // matched edition does not count. A loose file has no "::" in its path and gives null, so the
    // publish functions leave its rows alone. The text in out is meaningful only when a slot is
    // returned.
    const M12AssetVersionStatus *first = first_matched(status);
    if (!first || !first->version_id || !archive_part(first->matched_path, out)) return nullptr;
    for (int i = 0; i < members; ++i) {
        if (std::strcmp(first->version_id, family[i]) == 0) return first;
    }
    return nullptr;
}

}  // namespace

// Both digests must belong to the same pair; a graphics file of one edition with a dungeon file
// known only from another gives 0. A null dungeon digest asks about the graphics file alone, while
// an empty one is a digest that fails.
int tk2_v1_boot_asset_hash_pair_supported(const char *graphics_md5, const char *dungeon_md5) {
    for (int p = 0; p < k_pairs; ++p) {
        if (md5_matches(graphics_md5, pair_md5(p, 0)) && (!dungeon_md5 || md5_matches(dungeon_md5, pair_md5(p, 1)))) {
            return 1;
        }
    }
    return 0;
}

int tk2_v1_boot_find_loose_pair(const char *folder, const char *graphics_md5, int depth, char *graphics_out,
                                char *dungeon_out) {
    // The outputs are emptied before the arguments are judged, so a caller never reads an old path
    // after a failure.
    if (graphics_out) graphics_out[0] = '\0';
    if (dungeon_out) dungeon_out[0] = '\0';
    if (!folder || !graphics_md5 || !graphics_out || !dungeon_out) return -1;
    // An unknown digest can have no partner, so the folder tree is not searched at all.
    if (graphics_pair(graphics_md5) < 0) return 0;
    constexpr int k_collect = 256;
    // With paths of 512 bytes this takes 256 * 512 = 131,072 bytes, which is why it lives on the
    // heap.
    std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> found(new (std::nothrow) char[k_collect][M12_ASSET_PATH_SIZE]);
    if (!found) return -1;
    const int count = asset_collect_files_by_md5(folder, graphics_md5, found.get(), k_collect, depth);
    if (count < 0) return count;
    for (int i = 0; i < count; ++i) {
        const char *graphics = found[i];
        // Members of archives are passed over: a loose pair needs two real files in one folder.
        if (std::strstr(graphics, "::")) continue;
        char home[M12_ASSET_PATH_SIZE];
        // A bare file name has no folder part, so the current folder stands for it.
        if (!std::strchr(graphics, '/') && !std::strchr(graphics, '\\')) {
            m12_copy_text(home, ".");
        } else if (!FSP_ParentDir(home, sizeof home, graphics)) {
            continue;
        }
        // Goes on past the first pair with this graphics digest, because another pair may share it
        // and differ in the dungeon file.
        for (int p = 0; p < k_pairs; ++p) {
            if (!md5_matches(graphics_md5, pair_md5(p, 0))) continue;
            const char *list[2] = {pair_md5(p, 1), nullptr};
            char dungeon[1][M12_ASSET_PATH_SIZE];
            int hit[1] = {0};
            char beside[M12_ASSET_PATH_SIZE];
            // The dungeon file must lie directly beside the graphics file. The search starts in
            // that folder with depth 0, and the parent of the hit is compared with the folder
            // again. The null entry in list ends the digest list.
            if (asset_find_all_files_by_md5_list(home, list, dungeon, hit, 1, 0) <= 0 || !hit[0] ||
                !FSP_ParentDir(beside, sizeof beside, dungeon[0]) || std::strcmp(beside, home) != 0) {
                continue;
            }
            // Both outputs are written together, only once the pair is complete.
            std::snprintf(graphics_out, M12_ASSET_PATH_SIZE, "%s", graphics);
            std::snprintf(dungeon_out, M12_ASSET_PATH_SIZE, "%s", dungeon[0]);
            return 1;
        }
    }
    return 0;
}

// Returns 0 with a filled profile, -1 when the zip holds no known pair and -2 when the callback
// stopped it. The tests run in turn: PC members by name, then the disc formats, then the Amiga
// installer, whose disks have to be unpacked from zips inside the zip.
int m12_tk2_discover_zip_media(const char *zip, M12Tk2MediaProfile *profile, GlimmerakZipProgress progress,
                               void *user) {
    if (!profile) return -1;
    *profile = M12Tk2MediaProfile{};
    // The named PC-9821 package is turned away here, before a member is read. The name is looked
    // for in the whole path, so a folder of that name has the same effect.
    if (!regular_file(zip) || !zip_name(zip) || std::strstr(zip, k_pc9821_package)) return -1;
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE], g[33], d[33];
    // The PC editions keep both files in the installation's "data" folder.
    if (format_path(graphics, "%s::%s", zip, "data/graphics.dat") &&
        format_path(dungeon, "%s::%s", zip, "data/dungeon.dat") && member_md5(graphics, g) && member_md5(dungeon, d)) {
        const int pair = graphics_pair(g);
        // Pairs 0 to 2 are the PC editions, told apart by the graphics file; all are held to the
        // dungeon digest of pair 0.
        if (pair >= 0 && pair <= 2 && md5_matches(d, pair_md5(0, 1))) {
            fill_profile(profile, pair, graphics, dungeon, g, d);
            return 0;
        }
    }
    char mac[2][33], towns[2][33];
    // The stop is passed on as -2 so that the caller can end its scan and not take the zip for an
    // unknown one.
    if (disc_md5s(zip, mac, towns, progress, user) == -2) return -2;
    // The Macintosh volume counts with either of its editions' pairs.
    const int mac_pair = graphics_pair(mac[0]);
    // The dungeon digest must be that of the very pair the graphics file named, so files of the
    // two Macintosh editions cannot be mixed. The "HFS/TKFiles/" path is only the published name:
    // the digests came from the volume reader.
    if ((mac_pair == k_pair_mac || mac_pair == k_pair_mac + 1) && md5_matches(mac[1], pair_md5(mac_pair, 1)) &&
        format_path(graphics, "%s::%s", zip, "HFS/TKFiles/Graphics.dat") &&
        format_path(dungeon, "%s::%s", zip, "HFS/TKFiles/Dungeon.dat")) {
        fill_profile(profile, mac_pair, graphics, dungeon, mac[0], mac[1]);
        return 0;
    }
    if (md5_matches(towns[0], pair_md5(k_pair_fmtowns, 0)) && md5_matches(towns[1], pair_md5(k_pair_fmtowns, 1)) &&
        format_path(graphics, "%s::%s", zip, k_towns_files[0]) && format_path(dungeon, "%s::%s", zip, k_towns_files[1])) {
        fill_profile(profile, k_pair_fmtowns, graphics, dungeon, towns[0], towns[1]);
        return 0;
    }
    char amiga[2][33];
    // Reached only when no other format matched, as it needs up to six disks unpacked when there
    // is no receipt.
    amiga_installer_md5s(zip, amiga);
    // The paths name a member of the archive joined from the six disks. No single entry of the zip
    // has that name.
    if (md5_matches(amiga[0], pair_md5(k_pair_amiga, 0)) && md5_matches(amiga[1], pair_md5(k_pair_amiga, 1)) &&
        format_path(graphics, "%s::%s", zip, "TK2_archive.LZX/GRAPHICS.DAT") &&
        format_path(dungeon, "%s::%s", zip, "TK2_archive.LZX/DUNGEON.DAT")) {
        fill_profile(profile, k_pair_amiga, graphics, dungeon, amiga[0], amiga[1]);
        return 0;
    }
    return -1;
}

// Confirms that a profile is complete and that both of its files come from this one container. The
// zip argument may also be a CUE sheet, as in m12_tk2_virtual_path_has_native_owner.
int m12_tk2_profile_has_exact_zip_owner(const M12Tk2MediaProfile *profile, const char *zip) {
    if (!profile || !zip || !zip[0] || !profile->found_pair) return 0;
    const int32_t kind = profile->edition_kind;
    // Leaves kinds 0 to 4 and 6. Kinds 5 and 7 have no branch in the discovery functions that
    // would yield them.
    if (kind < 0 || kind > 6 || kind == 5) return 0;
    if (!tk2_v1_boot_asset_hash_pair_supported(profile->graphics_md5, profile->dungeon_md5)) return 0;
    const size_t n = std::strlen(zip);
    for (const char *path : {profile->graphics_path, profile->dungeon_path}) {
        // The separator has to follow the container's name at once. For "a/tk.zip", 8 bytes long,
        // "a/tk.zip::DATA/GRAPHICS.DAT" passes and "a/tk.zip2::DATA/GRAPHICS.DAT" does not.
        if (std::strncmp(path, zip, n) != 0 || std::strncmp(path + n, "::", 2) != 0) return 0;
    }
    return 1;
}

// Checks a slot against the disk by running discovery on its container again. The slot holds only
// if the edition, the graphics digest and the graphics path all come out exactly as recorded, so a
// container that was replaced or removed since gives 0.
int m12_tk2_virtual_path_has_native_owner(const M12AssetVersionStatus *version) {
    if (!version || !version->version_id) return 0;
    char zip[M12_ASSET_PATH_SIZE];
    if (!archive_part(version->matched_path, zip) || !regular_file(zip)) return 0;
    const bool sheet = sheet_name(zip);
    if (!sheet && !zip_name(zip)) return 0;
    std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
    if (!profile) return 0;
    // No progress callback is passed for a zip, so this check cannot be cancelled from here.
    const int rc = sheet ? m12_tk2_discover_sheet_media(zip, profile.get())
                         : m12_tk2_discover_zip_media(zip, profile.get(), nullptr, nullptr);
    if (rc != 0) return 0;
    return m12_tk2_profile_has_exact_zip_owner(profile.get(), zip) &&
                   std::strcmp(profile->version_id, version->version_id) == 0 &&
                   std::strcmp(profile->graphics_md5, version->md5) == 0 &&
                   std::strcmp(profile->graphics_path, version->matched_path) == 0
               ? 1
               : 0;
}

// The counterpart of the zip discovery for a disc on disk: it accepts the FM Towns pair only, and
// publishes paths that start with the sheet, not with the image the sheet names.
int m12_tk2_discover_sheet_media(const char *sheet, M12Tk2MediaProfile *profile) {
    if (!profile) return -1;
    *profile = M12Tk2MediaProfile{};
    if (!regular_file(sheet) || !sheet_name(sheet)) return -1;
    FmtownsPackage disc;
    if (!fmtowns_package_open_sheet(&disc, sheet)) return -1;
    char towns[2][33] = {};
    // The digests are taken before the package is closed, because the image belongs to it.
    const bool read = m12_fmtowns_image_file_md5s(disc.image, disc.image_size, k_towns_files, 2, towns) == 1;
    fmtowns_package_close(&disc);
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE];
    if (!read || !md5_matches(towns[0], pair_md5(k_pair_fmtowns, 0)) ||
        !md5_matches(towns[1], pair_md5(k_pair_fmtowns, 1)) ||
        !format_path(graphics, "%s::%s", sheet, k_towns_files[0]) ||
        !format_path(dungeon, "%s::%s", sheet, k_towns_files[1])) {
        return -1;
    }
    fill_profile(profile, k_pair_fmtowns, graphics, dungeon, towns[0], towns[1]);
    return 0;
}

int m12_admit_tk2_fmtowns_sheet(M12AssetStatus *status, int game, const char *hint,
                                const char roots[][M12_ASSET_PATH_SIZE], int root_count) {
    if (!status || game != M12_GAME_TK2) return 0;
    M12AssetVersionStatus *slot = tk2_slot(status, "fmtowns-ja");
    if (!slot) return 0;
    // The sheet first: a match found inside the image names the folder
    // whose sheet reads it; then each root's own sheet.
    constexpr int k_most = 1 + 2 * 8;
    // Holds 17 sheets: one from the hint and two for each of eight roots.
    char sheets[k_most][M12_ASSET_PATH_SIZE];
    int count = 0;
    char image[M12_ASSET_PATH_SIZE], folder[M12_ASSET_PATH_SIZE];
    if (hint && archive_part(hint, image)) {
        // A hint inside a sheet names it directly. A hint inside an image leads to the sheet in
        // the image's folder, if there is one.
        if (sheet_name(image)) {
            m12_copy_text(sheets[count++], image);
        } else if (FSP_ParentDir(folder, sizeof folder, image) &&
                   fmtowns_sheet_find(folder, sheets[count], M12_ASSET_PATH_SIZE)) {
            ++count;
        }
    }
    // A root may add two sheets, so two free entries are required before it is tried. With 1 entry
    // used, eight roots fill all 17; roots without a sheet use none and leave room for later ones.
    for (int r = 0; roots && r < root_count && count + 2 <= k_most; ++r) {
        if (fmtowns_sheet_find(roots[r], sheets[count], M12_ASSET_PATH_SIZE)) ++count;
        if (FSP_JoinPath(folder, sizeof folder, roots[r], "tk2") &&
            fmtowns_sheet_find(folder, sheets[count], M12_ASSET_PATH_SIZE)) {
            ++count;
        }
    }
    std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
    if (!profile) return 0;
    for (int c = 0; c < count; ++c) {
        // Each discovery resets the profile, so one object serves all the sheets. The first sheet
        // that reads as the known disc wins.
        if (m12_tk2_discover_sheet_media(sheets[c], profile.get()) != 0) continue;
        admit(slot, profile->graphics_path, profile->graphics_md5);
        // The launch path is the sheet itself, not its folder.
        m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], sheets[c]);
        return 1;
    }
    return 0;
}

// Tells the extraction whether to go on: 1 continues and 0 stops it. A stop comes back from the
// discovery as -2 and from m12_admit_tk2_zip_profile as -1.
int m12_tk2_archive_extract_progress(uint64_t done, uint64_t total, void *context) {
    M12Tk2ExtractProgress *ctx = static_cast<M12Tk2ExtractProgress *>(context);
    // A total of 0 also ends the extraction, and the division below never sees it.
    if (!ctx || total == 0) return 0;
    // The step is announced on the first call only, so a zip answered from receipts shows no
    // extraction step.
    if (!ctx->started) {
        if (!m12_scan_progress_update(ctx->progress, "reading original TK2 disc image", "tk2", ctx->zip, 0)) return 0;
        ctx->started = 1;
    }
    if (!ctx->progress || !ctx->progress->status) return 1;
    M12ScanProgress &p = ctx->progress->status->progress;
    // Whole percent, rounded down: 50 of 200 gives 25. At or past the total it is 100, so the
    // value never goes above that.
    const uint64_t percent = done >= total ? 100 : done * 100 / total;
    // Only a rise of a whole percent goes further. The cancel flag and the user's callback are
    // therefore looked at on such rises and not for each block of data.
    if (percent <= p.step_percent) return 1;
    p.step_percent = (uint32_t)percent;
    const M12ScanOptions *o = ctx->progress->options;
    // The flag is asked first; when it is set, the callback is not called any more.
    if (o && ((o->cancel_flag && *o->cancel_flag) || (o->progress_callback && !o->progress_callback(&p, o->user_data)))) {
        p.cancel_requested = 1;
    }
    if (!p.cancel_requested) return 1;
    // A cancelled scan is neither active nor complete, so all three flags are set together.
    p.active = 0;
    p.cancelled = 1;
    p.complete = 0;
    return 0;
}

// Returns 1 when an edition was admitted, 0 when none was and -1 when the user stopped the scan.
int m12_admit_tk2_zip_profile(M12AssetStatus *status, int game, const char *zip, int explicit_zip,
                              const M12ScanProgressContext *progress) {
    if (!status || game != M12_GAME_TK2 || !regular_file(zip) || !zip_name(zip)) return 0;
    // A zip the player named replaces what the scan found. The title is cleared before the zip is
    // read, so one that turns out to be unknown leaves no match behind.
    if (explicit_zip) {
        clear_title(status);
        status->runtime_data_dir[M12_GAME_TK2][0] = '\0';
    }
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE];
    const bool towns_paths = format_path(graphics, "%s::%s", zip, "DATA/GRAPHICS.DAT") &&
                             format_path(dungeon, "%s::%s", zip, "DATA/DUNGEON.DAT");
    const char *towns_g = pair_md5(k_pair_fmtowns, 0), *towns_d = pair_md5(k_pair_fmtowns, 1);
    // The shortcut is for the collection's zips only. It does not set the launch path, which a
    // named zip needs.
    if (!explicit_zip && towns_paths) {
        // An unchanged FM Towns package answers from the scan cache: its
        // disc image is not inflated again.
        char g[33], d[33];
        M12AssetVersionStatus *slot = tk2_slot(status, "fmtowns-ja");
        // Both cached digests must still equal the known FM Towns pair; anything else falls
        // through to the full discovery.
        if (slot && asset_scan_cache_lookup_virtual_md5(graphics, g) == 1 &&
            asset_scan_cache_lookup_virtual_md5(dungeon, d) == 1 && md5_matches(g, towns_g) && md5_matches(d, towns_d) &&
            tk2_v1_boot_asset_hash_pair_supported(g, d)) {
            admit(slot, graphics, g);
            return 1;
        }
    }
    std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
    if (!profile) return 0;
    M12Tk2ExtractProgress extract{progress, zip, 0};
    const int rc = m12_tk2_discover_zip_media(zip, profile.get(), progress ? m12_tk2_archive_extract_progress : nullptr,
                                              progress ? &extract : nullptr);
    if (rc == -2) return -1;
    if (rc != 0 || !m12_tk2_profile_has_exact_zip_owner(profile.get(), zip)) return 0;
    // The slot follows from the version id found in the contents, not from the file's name.
    M12AssetVersionStatus *slot = tk2_slot(status, profile->version_id);
    if (!slot) return 0;
    admit(slot, profile->graphics_path, profile->graphics_md5);
    if (explicit_zip) m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], zip);
    // Stores the digests under the plain member paths, which are the keys the shortcut above looks
    // up. The receipts of disc_md5s carry a tag in their keys and do not serve it.
    if (!explicit_zip && towns_paths && std::strcmp(profile->version_id, "fmtowns-ja") == 0 &&
        md5_matches(profile->graphics_md5, towns_g) && md5_matches(profile->dungeon_md5, towns_d) &&
        std::strcmp(profile->graphics_path, graphics) == 0 && std::strcmp(profile->dungeon_path, dungeon) == 0) {
        asset_scan_cache_store_virtual_md5(graphics, profile->graphics_md5);
        asset_scan_cache_store_virtual_md5(dungeon, profile->dungeon_md5);
    }
    return 1;
}

void m12_admit_tk2_amiga_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                 int root_count, const char *explicit_path) {
    if (!status || game != M12_GAME_TK2) return;
    M12AssetVersionStatus *slot = tk2_slot(status, "amiga-en");
    // An edition the scan has already matched is left as it is, launch path included.
    if (!slot || slot->matched || !roots || root_count <= 0) return;
    static const char k_package[] = "Tarkaneth-II-Wendmoore_Amiga_EN.zip";
    std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
    if (!profile) return;
    for (int r = 0; r < root_count; ++r) {
        // Room for 35 paths: the three fixed places and up to 32 child folders.
        char candidates[3 + k_child_packages][M12_ASSET_PATH_SIZE];
        int count = package_candidates(roots[r], k_package, explicit_path, candidates);
        // A collection keeps each edition in a folder of its own: the
        // installer's six disks are found there too, as no digest of a
        // file the scan reads names them.
        count += child_package_candidates(roots[r], k_package, candidates + count);
        for (int c = 0; c < count; ++c) {
            char path[M12_ASSET_PATH_SIZE];
            // The file name only proposes a package; its contents decide. Both digests have to be
            // those of the Amiga pair before the slot is touched.
            if (!regular_file(candidates[c]) ||
                m12_tk2_discover_zip_media(candidates[c], profile.get(), nullptr, nullptr) != 0 ||
                !profile->found_pair || profile->edition_kind != 6 ||
                !md5_matches(profile->graphics_md5, pair_md5(k_pair_amiga, 0)) ||
                !md5_matches(profile->dungeon_md5, pair_md5(k_pair_amiga, 1)) ||
                !format_path(path, "%s::%s", candidates[c], "TK2_archive.LZX/GRAPHICS.DAT")) {
                continue;
            }
            // When the package is the one the player named, the other editions are cleared so that
            // it becomes the first match. A package found through a root leaves them in place.
            if (explicit_path && std::strcmp(candidates[c], explicit_path) == 0) reset_others(status, slot);
            admit(slot, path, profile->graphics_md5);
            m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], candidates[c]);
            // The first good package ends the search through all the roots.
            return;
        }
    }
}

void m12_admit_tk2_mac_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                               int root_count, const char *explicit_path) {
    if (!status || game != M12_GAME_TK2) return;
    M12AssetVersionStatus *slot = tk2_slot(status, "mac-en-retail");
    if (!slot) return;
    char archive[M12_ASSET_PATH_SIZE];
    // A match that already lies in a package only needs its launch path set. A loose match does
    // not stop here, and a package found below replaces it.
    if (slot->matched && archive_part(slot->matched_path, archive)) {
        m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], archive);
        return;
    }
    std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
    if (!profile || !roots) return;
    // The name is compared without its ending, so a numbered copy the player names is accepted
    // too.
    const bool named = explicit_path && explicit_path[0] && std::strstr(explicit_path, "Tarkaneth-II-Wendmoore_Mac_EN") &&
                       std::strlen(explicit_path) < M12_ASSET_PATH_SIZE;
    for (int r = 0; r < root_count; ++r) {
        char folders[2][M12_ASSET_PATH_SIZE];
        int folder_count = 0;
        m12_copy_text(folders[folder_count++], roots[r]);
        if (FSP_DirExists(roots[r]) && FSP_JoinPath(folders[1], M12_ASSET_PATH_SIZE, roots[r], "tk2") &&
            FSP_DirExists(folders[1])) {
            ++folder_count;
        }
        for (int f = 0; f < folder_count; ++f) {
            char candidates[2][M12_ASSET_PATH_SIZE];
            int count = 0;
            // A path the player named stands in for both fixed names, so those are not looked for.
            if (named) {
                m12_copy_text(candidates[count++], explicit_path);
            } else {
                for (const char *name : {"Tarkaneth-II-Wendmoore_Mac_EN.zip", "Tarkaneth-II-Wendmoore_Mac_EN (1).zip"}) {
                    if (format_path(candidates[count], "%s/%s", folders[f], name)) ++count;
                }
            }
            // Every candidate is tried: a later package replaces an earlier.
            for (int c = 0; c < count; ++c) {
                char path[M12_ASSET_PATH_SIZE];
                // Kind 4 covers both Macintosh pairs, so either one fills the "mac-en-retail"
                // slot.
                if (!regular_file(candidates[c]) ||
                    m12_tk2_discover_zip_media(candidates[c], profile.get(), nullptr, nullptr) != 0 ||
                    !profile->found_pair || profile->edition_kind != 4 ||
                    !format_path(path, "%s::%s", candidates[c], "HFS/TKFiles/Graphics.dat")) {
                    continue;
                }
                admit(slot, path, profile->graphics_md5);
                m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], candidates[c]);
            }
        }
    }
}

// Makes a single file the player named the choice for the title. Archives are left to the zip
// functions.
void m12_select_tk2_loose_file(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_TK2 || !regular_file(explicit_path) || m12_explicit_path_is_archive(explicit_path) ||
        std::strlen(explicit_path) >= M12_ASSET_PATH_SIZE) {
        return;
    }
    if (sheet_name(explicit_path)) {
        // A named CUE sheet stands for its disc: only the edition it reads
        // as is kept.
        clear_title(status);
        status->runtime_data_dir[M12_GAME_TK2][0] = '\0';
        std::unique_ptr<M12Tk2MediaProfile> profile(new (std::nothrow) M12Tk2MediaProfile);
        M12AssetVersionStatus *slot = tk2_slot(status, "fmtowns-ja");
        if (profile && slot && m12_tk2_discover_sheet_media(explicit_path, profile.get()) == 0) {
            admit(slot, profile->graphics_path, profile->graphics_md5);
            m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], explicit_path);
        }
        // The sheet branch ends here whether or not the disc was read; the digest of the sheet's
        // own text says nothing about the edition.
        return;
    }
    char md5[33];
    if (!asset_file_md5_hex(explicit_path, md5)) md5[0] = '\0';
    const int32_t count = M12_Catalogue_VersionCount("tk2");
    // Each slot is cleared first, so earlier matches of the scan go away even when the named file
    // matches nothing. Rows that share a digest are all admitted.
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk2", i);
        M12AssetVersionStatus &slot = status->versions[M12_GAME_TK2][i];
        clear_version(slot);
        // An unreadable file has no digest, and a row without one matches
        // nothing: neither may pair with the other.
        if (row && row->md5 && md5[0] && std::strcmp(row->md5, md5) == 0) admit(&slot, explicit_path, md5);
    }
}

// The graphics digest comes from the matched slot because it differs between the three editions;
// the dungeon digest is that of pair 0, the one discovery demanded of them all.
void m12_publish_tk2_pc_dos_required_files(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    static const char *const family[] = {"pc-en", "pc-fr", "pc-jewel"};
    char base[M12_ASSET_PATH_SIZE];
    if (const M12AssetVersionStatus *owner = packaged_owner(status, family, 3, base)) {
        publish_members(status, base, "data/graphics.dat", "data/dungeon.dat", owner->md5, pair_md5(0, 1));
    }
}

// One pair makes up this family, so both digests can be taken from the table.
void m12_publish_tk2_fmtowns_required_files(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    static const char *const family[] = {"fmtowns-ja"};
    char base[M12_ASSET_PATH_SIZE];
    if (packaged_owner(status, family, 1, base)) {
        publish_members(status, base, "DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT", pair_md5(k_pair_fmtowns, 0),
                        pair_md5(k_pair_fmtowns, 1));
    }
}

void m12_publish_tk2_mac_required_files(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    static const char *const family[] = {"mac-en-retail"};
    char base[M12_ASSET_PATH_SIZE];
    // The owner's own graphics digest is used because two pairs are admitted under this one id.
    if (const M12AssetVersionStatus *owner = packaged_owner(status, family, 1, base)) {
        publish_members(status, base, "HFS/TKFiles/Graphics.dat", "HFS/TKFiles/Dungeon.dat", owner->md5,
                        pair_md5(k_pair_mac, 1));
    }
}

void m12_publish_tk2_amiga_required_files(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    static const char *const family[] = {"amiga-en"};
    char base[M12_ASSET_PATH_SIZE];
    // The files lie in the package the match names, as for the other
    // families: the launch folder is not the package when the collection's
    // zips admitted it before the package step ran.
    if (packaged_owner(status, family, 1, base)) {
        publish_members(status, base, "TK2_archive.LZX/GRAPHICS.DAT", "TK2_archive.LZX/DUNGEON.DAT",
                        pair_md5(k_pair_amiga, 0), pair_md5(k_pair_amiga, 1));
    }
}

namespace {

// The digest of a loose file: the one the scan published for it as a
// required file when it did, else read from the file. The preference runs
// twice in a scan, over the files the scan has just read whole.
bool loose_md5(const M12AssetStatus *status, const char *path, char *out) {
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK2] && i < M12_MAX_REQUIRED_FILES; ++i) {
        const M12RequiredFileStatus &row = status->required_files[M12_GAME_TK2][i];
        // The path must be spelled exactly as the scan recorded it, and the row needs a full
        // digest. Otherwise the file is read, which costs time but gives the same kind of answer.
        if (!row.found || std::strlen(row.md5) != 32 || std::strcmp(row.path, path) != 0) continue;
        // Copies 33 bytes: the 32 characters tested above and the terminator.
        std::memcpy(out, row.md5, 33);
        return true;
    }
    return asset_file_md5_hex(path, out) != 0;
}

}  // namespace

// Picks the launch folder for loose files. A complete pair 0 in one of four fixed folders comes
// first; failing that, the folder of the first loose graphics row the scan found.
void m12_prefer_tk2_loose_graphics_runtime_dir(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    const char *data_dir = status->data_dir;
    // One entry for the data folder itself and three for the subfolders below.
    char folders[4][M12_ASSET_PATH_SIZE];
    int count = 0;
    m12_copy_text(folders[count++], data_dir);
    for (const char *sub : {"dos_extract/data", "data", "tk2/dos_extract/data"}) {
        // An empty data folder adds no subfolders, which would otherwise be looked for relative to
        // nothing.
        if (data_dir[0] && FSP_JoinPath(folders[count], M12_ASSET_PATH_SIZE, data_dir, sub)) ++count;
    }
    for (int f = 0; f < count; ++f) {
        char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE], g[33], d[33];
        // Existence is tested before the digests, so folders without a graphics file cost no read.
        if (FSP_JoinPath(graphics, sizeof graphics, folders[f], "graphics.dat") &&
            FSP_JoinPath(dungeon, sizeof dungeon, folders[f], "dungeon.dat") && FSP_FileExists(graphics) &&
            loose_md5(status, graphics, g) && loose_md5(status, dungeon, d) && md5_matches(g, pair_md5(0, 0)) &&
            md5_matches(d, pair_md5(0, 1))) {
            m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], folders[f]);
            return;
        }
    }
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK2] && i < M12_MAX_REQUIRED_FILES; ++i) {
        const M12RequiredFileStatus &row = status->required_files[M12_GAME_TK2][i];
        // Rows inside a package are passed over: their folder part would name no real folder.
        if (!row.found || !row.path[0] || std::strstr(row.path, "::") || !row.key ||
            std::strcmp(row.key, "graphics") != 0) {
            continue;
        }
        char parent[M12_ASSET_PATH_SIZE];
        if ((std::strchr(row.path, '/') || std::strchr(row.path, '\\')) && FSP_ParentDir(parent, sizeof parent, row.path)) {
            m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], parent);
            return;
        }
        // The row is a bare file name or its parent could not be named, so there is no folder to
        // launch from. The slots with this digest take the loose path instead, and
        // runtime_data_dir stays as it was.
        for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK2]) {
            if (slot.matched && m12_same_text(slot.md5, row.md5) && row.md5[0]) m12_copy_text(slot.matched_path, row.path);
        }
        // Only the first loose graphics row is considered, whether or not it gave a folder.
        return;
    }
}

void m12_normalize_tk2_runtime_owner(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK2) return;
    char *dir = status->runtime_data_dir[M12_GAME_TK2];
    // A path inside a container does not exist on the disk as such and cannot be resolved, so it
    // is kept as text.
    if (std::strstr(dir, "::")) return;
    char physical[FSP_PATH_MAX];
    // The result goes to a separate buffer first. If the path cannot be resolved, or its physical
    // form is too long for the status field, the old value stays whole.
    if (FSP_ResolvePhysicalPath(physical, sizeof physical, dir) && std::strlen(physical) < M12_ASSET_PATH_SIZE) {
        m12_copy_text(status->runtime_data_dir[M12_GAME_TK2], physical);
    }
}

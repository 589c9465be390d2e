// Title E's media facts that the scan records beside its editions.
#include "shared/media/admission/zorva_media_m12.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_bpk.h"
#include "shared/media/containers/zorva_iso.h"

// Recognises one title's media in folders, disc images, CUE sheets and archives, chiefly by
// comparing MD5 digests with the catalogue, and writes what it finds into M12AssetStatus. A direct
// request passes through a disc resolver or examine_folder into a DirectFind, from which
// publish_direct rebuilds a cleared status; the directory admitters instead add to the status they
// are given. Folder and disc checks share the region digest table and the version indexes, which
// serve as subscripts into the status's version slots. Separate checks put into words why a file
// or disc is damaged or unreadable, and the trailer refresh takes its facts from MENU.BPK.
void m12_refresh_zorva_bpk_trailer_metadata(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                            int root_count) {
    if (!status) return;
    M12ZorvaBpkTrailer &t = status->zorva_bpk_trailer;
    // The old record is dropped before anything is looked up, so an early return leaves zeros
    // rather than facts from an earlier refresh. refreshed is set even when no file turns up,
    // which tells "looked and found nothing" from "not looked yet".
    t = M12ZorvaBpkTrailer{};
    t.refreshed = 1;
    char path[M12_ASSET_PATH_SIZE] = "";
    // The first root that has the file wins, since the loop ends once path is filled. Within a
    // root, MENU.BPK directly inside is taken before zorva/MENU.BPK.
    for (int r = 0; roots && r < root_count && !path[0]; ++r) {
        if (!roots[r][0]) continue;
        char candidate[M12_ASSET_PATH_SIZE];
        char zorva[M12_ASSET_PATH_SIZE];
        if (FSP_JoinPath(candidate, sizeof candidate, roots[r], "MENU.BPK") && FSP_FileExists(candidate)) {
            std::memcpy(path, candidate, sizeof path);
        } else if (FSP_JoinPath(zorva, sizeof zorva, roots[r], "zorva") &&
                   FSP_JoinPath(candidate, sizeof candidate, zorva, "MENU.BPK") && FSP_FileExists(candidate)) {
            std::memcpy(path, candidate, sizeof path);
        }
    }
    if (!path[0]) return;
    // Set before the file is read, so found 1 with parsed 0 means the archive exists but could not
    // be read or parsed.
    t.found = 1;
    std::memcpy(t.path, path, sizeof t.path);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(path, &bytes, &size)) return;
    ZorvaBpkInfo info;
    ZorvaBpkModeDistribution modes;
    // Both passes must succeed before a count is copied; if either fails, parsed and the counts
    // stay 0.
    if (zorva_v1_bpk_archive_parse(bytes, size, &info) == 0 &&
        zorva_v1_bpk_archive_mode_distribution(bytes, size, &modes) == 0) {
        t.parsed = 1;
        t.entry_count = info.entry_count;
        t.prs3_count = info.compressed_entries;
        t.stored_count = info.stored_entries;
        t.trailer_index = modes.last_trailer_index;
        t.has_trailer = modes.has_trailer;
        t.mode6_count = modes.mode_counts[6];
        t.mode14_count = modes.mode_counts[14];
        t.mode22_count = modes.mode_counts[22];
        t.mode30_count = modes.mode_counts[30];
        t.mode10_count = modes.mode_counts[ZORVA_BPK_MODE_TRAILER];
        ZorvaBpkEntryPrefix prefix;
        // The trailer index is used only when has_trailer is set, and both words stay 0 unless the
        // prefix came back complete.
        if (t.has_trailer && zorva_v1_bpk_archive_get_entry_prefix(bytes, size, t.trailer_index, &prefix) == 0 &&
            prefix.complete) {
            // The words are big-endian: the bytes 00 00 01 2C give 300.
            t.trailer_word0 = gk_be32(prefix.bytes);
            t.trailer_word1 = gk_be32(prefix.bytes + 4);
        }
    }
    std::free(bytes);
}

// ================================================================ editions

namespace {

constexpr size_t k_path = M12_ASSET_PATH_SIZE;
constexpr int k_zorva = M12_GAME_ZORVA;

// This is the column order of zorva_region_md5: slot 0 decides the region by its digest, slots 1
// to 3 must back it up. Reordering the names without the catalogue's columns would compare a file
// with another file's digest.
const char *const k_region_files[4] = {"RLOWFIX.BIN", "TITLE.BIN", "MENU.BPK", "FONT256.S2D"};
// Indexed by the row that region_of returns, as is k_cue_versions below, so both lists must keep
// the row order of zorva_region_md5.
const char *const k_region_versions[M12_ZORVA_REGION_COUNT] = {"zorva-saturn-jp", "zorva-saturn-en-extracted",
                                                               "zorva-saturn-fr-extracted"};
const char *const k_cue_versions[M12_ZORVA_REGION_COUNT] = {"zorva-saturn-jp-cue", "zorva-saturn-en-cue",
                                                            "zorva-saturn-fr-cue"};
const char k_7z_package[] = "Tarkaneth Zorva for Sega Saturn Japanese, English and French.7z";
const char k_7z_english_iso[] = "Tarkaneth Zorva (English).iso";

// Cuts the text to size - 1 bytes and ends it with a zero; null text gives an empty string. A
// 32-digit MD5 therefore needs a size of 33.
void put(char *out, size_t size, const char *text) {
    if (!out || size == 0) return;
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
}

const M12CatalogueDigests &digests() { return *M12_Catalogue_Digests(); }

bool regular_file(const char *path) { return path && path[0] && FSP_FileExists(path) && !FSP_DirExists(path); }

// The one file of the name in a folder, in any letter case.
bool file_in(const char *folder, const char *name, char *out) {
    return FSP_FindUniqueFileIgnoreCase(folder, name, out, k_path) == 1;
}

// The region row whose RLOWFIX.BIN digest this is, -1 for none.
int region_of(const char *rlowfix_md5) {
    for (int r = 0; r < M12_ZORVA_REGION_COUNT; ++r) {
        // Column 0 holds the RLOWFIX.BIN digest. A row without one is skipped, so an unfilled
        // catalogue entry matches nothing.
        const char *md5 = digests().zorva_region_md5[r][0];
        if (md5 && md5[0] && m12_same_text(md5, rlowfix_md5)) return r;
    }
    return -1;
}

// A folder holding the title's files as copied from the disc.
bool extracted_tree(const char *folder) {
    char tk[k_path], lev[k_path], md5[33];
    const char *expected = digests().zorva_tk_bin_md5;
    // Both names are looked up before the hash, so a folder lacking either costs no read of
    // TK.BIN. LEV01.DGN need only exist; TK.BIN alone is compared by digest, and without a
    // catalogue digest no folder counts as a tree.
    return folder && FSP_DirExists(folder) && file_in(folder, "TK.BIN", tk) && file_in(folder, "LEV01.DGN", lev) &&
           expected && expected[0] && asset_file_md5_hex(tk, md5) && m12_same_text(md5, expected);
}

bool leaf_is(const char *path, const char *name) { return ascii_ieq(m12_path_leaf(path), name) != 0; }

bool parent_of(const char *path, char *out) { return FSP_ParentDir(out, k_path, path) != 0; }

}  // namespace

// Compares from the last dot in any letter case: "DISC.CUE" gives 1, "disc.cue.bak" gives 0. Only
// the name is looked at, not whether the file exists.
int m12_zorva_path_has_cue_extension(const char *path) {
    if (!path) return 0;
    const char *dot = std::strrchr(path, '.');
    return dot && ascii_ieq(dot, ".cue") ? 1 : 0;
}

int m12_zorva_extracted_profile_index(const char *version_id) {
    // The position in this list is the version index used as a subscript into versions[k_zorva],
    // and examine_folder uses a catalogue row number for the same purpose. The order must
    // therefore agree with the catalogue's rows, and the loop bound of 10 with the number of ids.
    // "zorva" gives 1 and "zorva-saturn-fr-cue" gives 9.
    static const char *const ids[] = {"zorva-saturn-jp",           "zorva",
                                      "zorva2",                    "zorva-saturn-en-fan-v2",
                                      "zorva-saturn-fr-fan",       "zorva-saturn-en-extracted",
                                      "zorva-saturn-fr-extracted", "zorva-saturn-jp-cue",
                                      "zorva-saturn-en-cue",       "zorva-saturn-fr-cue"};
    for (int i = 0; version_id && i < 10; ++i) {
        if (m12_same_text(version_id, ids[i])) return i;
    }
    return -1;
}

int m12_zorva_version_index_for_md5(const char *md5) {
    if (!md5 || !md5[0]) return -1;
    // Only these three editions are looked for by the digest of a single file, so the result is 1,
    // 3, 4 or -1. A row without a digest is passed over.
    for (const char *id : {"zorva", "zorva-saturn-en-fan-v2", "zorva-saturn-fr-fan"}) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("zorva", M12_Catalogue_FindVersionIndex("zorva", id));
        if (row && row->md5 && row->md5[0] && m12_same_text(row->md5, md5)) return m12_zorva_extracted_profile_index(id);
    }
    return -1;
}

// Region 1 stands for "zorva-saturn-en-cue" and gives 8. A region out of range, including the -1
// of region_of, gives -1 without touching the table.
int m12_zorva_cue_version_index_for_region(int region) {
    if (region < 0 || region >= M12_ZORVA_REGION_COUNT) return -1;
    return m12_zorva_extracted_profile_index(k_cue_versions[region]);
}

// Reads one file of an open image whole into memory and hashes it there; out needs room for 33
// bytes. A 0 does not tell a missing file from one that could not be read, so callers that care
// look the name up first with zorva_iso_find.
int m12_zorva_iso_member_md5(const ZorvaIso *iso, const char *name, char *out) {
    if (out) out[0] = '\0';
    if (!iso || !name || !out) return 0;
    const ZorvaIsoEntry *entry = zorva_iso_find(iso, name);
    // The size is checked before it is used for the allocation, so a directory entry claiming a
    // huge file costs no memory. Folders and empty files have no digest here.
    if (!entry || entry->is_directory || entry->size == 0 || entry->size > M12_ZORVA_MEMBER_LIMIT) return 0;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[entry->size]);
    // A short read counts as failure, so no digest is taken over part of a file.
    if (!bytes || zorva_iso_read_file(iso, entry, bytes.get(), entry->size) != (int64_t)entry->size) return 0;
    return asset_memory_md5_hex(bytes.get(), entry->size, out) == 1 ? 1 : 0;
}

int m12_zorva_cue_has_game_tree(const char *path) {
    if (!m12_zorva_path_has_cue_extension(path)) return 0;
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso);
    if (!iso) return 0;
    // Worked out before the close below, because the tree check needs the image open.
    const int ok = zorva_iso_open_cue(iso.get(), path) > 0 && zorva_iso_is_zorva(iso.get());
    zorva_iso_close(iso.get());
    return ok ? 1 : 0;
}

// The version of an open disc whose TK.BIN and region files are the
// catalogue's: -1 when they are not.
static int disc_version_index(const ZorvaIso *iso) {
    if (!zorva_iso_is_zorva(iso)) return -1;
    char md5[33];
    const char *tk = digests().zorva_tk_bin_md5;
    // md5 serves for both files, which works because && finishes the TK.BIN comparison before
    // RLOWFIX.BIN overwrites the buffer. region_of reads it only when both steps succeeded.
    const int region = m12_zorva_iso_member_md5(iso, "TK.BIN", md5) && tk && tk[0] && m12_same_text(md5, tk) &&
                               m12_zorva_iso_member_md5(iso, "RLOWFIX.BIN", md5)
                           ? region_of(md5)
                           : -1;
    int present = 0;
    bool agree = region >= 0;
    // An absent file is passed over, but one that is present and differs from the region's digest
    // ends the check. At least two of the three must be there: TITLE.BIN and MENU.BPK matching
    // without FONT256.S2D give present = 2 and the disc is accepted, while MENU.BPK alone gives 1
    // and it is not.
    for (int f = 1; agree && f < 4; ++f) {
        if (!zorva_iso_find(iso, k_region_files[f])) continue;
        agree = m12_zorva_iso_member_md5(iso, k_region_files[f], md5) &&
                m12_same_text(md5, digests().zorva_region_md5[region][f]);
        ++present;
    }
    return agree && present >= 2 ? m12_zorva_cue_version_index_for_region(region) : -1;
}

int m12_zorva_resolve_cue_profile(const char *cue_path, int *out_index, char *out_md5) {
    if (out_index) *out_index = -1;
    if (out_md5) out_md5[0] = '\0';
    if (!out_index || !out_md5 || !m12_zorva_path_has_cue_extension(cue_path) || !regular_file(cue_path)) return 0;
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso);
    if (!iso) return 0;
    int index = -1;
    ZorvaCueMediaReceipt receipt{};
    // The media receipt must be obtained before the disc is judged, but its contents are not used
    // here.
    if (zorva_iso_open_cue(iso.get(), cue_path) > 0 && zorva_iso_cue_media_receipt(cue_path, &receipt) == 0)
        index = disc_version_index(iso.get());
    zorva_iso_close(iso.get());
    char sheet_md5[33];
    // The digest handed out is that of the sheet's own text, not of the disc data it describes. It
    // goes into a local first, so the outputs are filled only when the whole check has succeeded.
    if (index < 0 || !asset_file_md5_hex(cue_path, sheet_md5)) return 0;
    *out_index = index;
    std::memcpy(out_md5, sheet_md5, sizeof sheet_md5);
    return 1;
}

// The folder counterpart of disc_version_index, without its TK.BIN test: RLOWFIX.BIN gives the
// region, and at least two of the other three files must exist and agree with it. Code that needs
// TK.BIN checked as well has to call extracted_tree first.
int m12_zorva_resolve_extracted_profile(const char *folder, int *out_index, char *out_path, char *out_md5) {
    if (out_index) *out_index = -1;
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    if (!folder || !FSP_DirExists(folder)) return 0;
    char rlowfix[k_path], md5[33];
    if (!file_in(folder, k_region_files[0], rlowfix) || !asset_file_md5_hex(rlowfix, md5)) return 0;
    const int region = region_of(md5);
    if (region < 0) return 0;
    int present = 0;
    for (int f = 1; f < 4; ++f) {
        char path[k_path], other[33];
        if (!file_in(folder, k_region_files[f], path)) continue;
        // One file that cannot be hashed or belongs to another region rejects the folder, even
        // when the other two agree, so a mix of two editions is not taken for either.
        if (!asset_file_md5_hex(path, other) || !m12_same_text(other, digests().zorva_region_md5[region][f])) return 0;
        ++present;
    }
    if (present < 2) return 0;
    // Region 2 stands for "zorva-saturn-fr-extracted" and gives 6. The path and digest handed out
    // are those of RLOWFIX.BIN, the file that decided the region.
    if (out_index) *out_index = m12_zorva_extracted_profile_index(k_region_versions[region]);
    put(out_path, k_path, rlowfix);
    put(out_md5, 33, md5);
    return 1;
}

namespace {

// The folder's files with the extension (".cue", ".zip"), sorted; see
// m12_zorva_collect_cue_paths.
int collect_paths_with_extension(const char *folder, const char *extension, char (*paths)[M12_ASSET_PATH_SIZE],
                                 int *out_count) {
    // The count stays 0 until the list is complete and sorted, so after a return of 0 the rows
    // already written to paths must be ignored. A folder without such files is a success with a
    // count of 0.
    if (out_count) *out_count = 0;
    if (!folder || !paths || !out_count) return 0;
    FspFolderNames dir;
    if (!FSP_FolderNamesOpen(&dir, folder)) return 0;
    int count = 0;
    bool failed = false;
    while (const char *name = FSP_FolderNamesNext(&dir)) {
        const char *dot = std::strrchr(name, '.');
        if (!dot || !ascii_ieq(dot, extension)) continue;
        char path[k_path];
        // A folder too full to judge, or a sheet that is no file, leaves
        // the folder unused rather than half read.
        if (count >= M12_ZORVA_CUE_SHEET_LIMIT || !FSP_JoinPath(path, sizeof path, folder, name) ||
            FSP_DirExists(path) || !FSP_FileExists(path)) {
            failed = true;
            break;
        }
        std::memcpy(paths[count++], path, sizeof path);
    }
    // The result of the close counts too, so it has to be tested before the list is accepted.
    if (FSP_FolderNamesClose(&dir) != 0) failed = true;
    if (failed) return 0;
    // An insertion sort of whole path rows by byte value, so the result does not depend on the
    // order the folder lists. "b.cue" read before "a.cue" is swapped once, at i = 1.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && std::strcmp(paths[j - 1], paths[j]) > 0; --j) {
            char swap[k_path];
            std::memcpy(swap, paths[j], k_path);
            std::memcpy(paths[j], paths[j - 1], k_path);
            std::memcpy(paths[j - 1], swap, k_path);
        }
    }
    *out_count = count;
    return 1;
}

// The version of the disc a zip holds with its sheet, and the zip's MD5;
// -1 when it holds none of the catalogue's.
int zip_disc_version_index(const char *zip, char *out_md5) {
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso());
    if (!iso) return -1;
    int index = zorva_iso_open_zip(iso.get(), zip) > 0 ? disc_version_index(iso.get()) : -1;
    zorva_iso_close(iso.get());
    // The zip is hashed only after the disc inside was recognised. The digest is that of the
    // archive file itself, and failing to get it turns the match into -1, so no index is returned
    // without its MD5.
    if (index >= 0 && !asset_file_md5_hex(zip, out_md5)) index = -1;
    return index;
}

}  // namespace

int m12_zorva_collect_cue_paths(const char *folder, char (*paths)[M12_ASSET_PATH_SIZE], int *out_count) {
    return collect_paths_with_extension(folder, ".cue", paths, out_count);
}

int m12_zorva_unique_cue_source_in_directory(const char *folder, char *out_path, char *out_md5, int *out_index) {
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    if (out_index) *out_index = -1;
    if (!out_path || !out_md5 || !out_index) return 0;
    std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> sheets(new (std::nothrow) char[M12_ZORVA_CUE_SHEET_LIMIT][k_path]);
    int count = 0;
    if (!sheets || !m12_zorva_collect_cue_paths(folder, sheets.get(), &count) || count == 0) return 0;
    int first = -1;
    for (int i = 0; i < count; ++i) {
        int index = -1;
        char md5[33];
        // Sheets that do not resolve are passed over, so other discs in the folder do not disturb
        // the result. Two that do resolve end the search, even when they are different editions.
        if (!m12_zorva_resolve_cue_profile(sheets[i], &index, md5)) continue;
        if (first >= 0) return 0;  // two disc images: neither is preferred
        first = i;
        *out_index = index;
        std::memcpy(out_md5, md5, sizeof md5);
    }
    if (first < 0) return 0;
    put(out_path, k_path, sheets[first]);
    return 1;
}

int m12_zorva_find_extracted_owner_root(const char *folder, char *out) {
    if (out) out[0] = '\0';
    if (!folder || !out) return 0;
    // The folder itself is tried before its zorva child, so both the tree and the folder that
    // holds it can be given.
    if (extracted_tree(folder)) {
        put(out, k_path, folder);
        return out[0] ? 1 : 0;
    }
    char child[k_path];
    if (FSP_JoinPath(child, sizeof child, folder, "zorva") && extracted_tree(child)) {
        put(out, k_path, child);
        return 1;
    }
    return 0;
}

namespace {

// One match on its way to publish_direct. index is a subscript into versions[k_zorva], with -1 for
// none; path and md5 describe the matched file, and runtime is what goes into runtime_data_dir: a
// folder, or the sheet or zip itself for a disc image.
struct DirectFind {
    int index = -1;
    char path[k_path] = "";
    char md5[33] = "";
    char runtime[k_path] = "";
};

// Rebuilds the whole status around one match. found.index must not be negative, which the callers
// check beforehand, and source must not point into status, because it is read after the clearing.
void publish_direct(M12AssetStatus *status, const DirectFind &found, const char *source) {
    // The one value carried over from the old status, so it must be saved before the memset and
    // put back after it.
    const int32_t language = status->tk1_dungeon_language;
    std::memset(status, 0, sizeof *status);
    status->tk1_dungeon_language = language;
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    m12_copy_text(status->data_dir, source && source[0] ? source : found.runtime);
    char resolved[FSP_PATH_MAX];
    if (FSP_ResolveDataDir(resolved, sizeof resolved, nullptr)) m12_copy_text(status->legacy_fallback_dir, resolved);
    // All entries first point at data_dir. The title's own is replaced by found.runtime further
    // down, so this loop must come before that.
    for (char(&runtime)[M12_ASSET_PATH_SIZE] : status->runtime_data_dir) m12_copy_text(runtime, status->data_dir);
    m12_init_version_metadata(status);
    // The memset left the file counts at 0, so the loop over the "data" rows below finds nothing
    // unless the skeleton is built first.
    m12_init_required_file_skeleton(status);
    M12AssetVersionStatus &slot = status->versions[k_zorva][found.index];
    slot.matched = 1;
    m12_copy_text(slot.matched_path, found.path);
    m12_copy_text(slot.md5, found.md5);
    m12_copy_text(status->runtime_data_dir[k_zorva], found.runtime);
    status->has_original_file_candidate = 1;
    for (uint64_t i = 0; i < status->required_file_count[k_zorva] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[k_zorva][i];
        if (!m12_same_text(row.key, "data")) continue;
        row.found = 1;
        m12_copy_text(row.path, found.path);
        m12_copy_text(row.detail_path, found.path);
        m12_copy_text(row.md5, found.md5);
    }
    m12_apply_required_game_availability(status, k_zorva, 1);
    // MENU.BPK is not read for a direct request; the trailer is recorded here as refreshed with
    // nothing found.
    status->zorva_bpk_trailer = M12ZorvaBpkTrailer{};
    status->zorva_bpk_trailer.refreshed = 1;
    m12_refresh_v22_modern_asset_status(status);
}

// The edition a folder holds, in the order of preference.
bool examine_folder(const char *folder, DirectFind *found) {
    m12_copy_text(found->runtime, folder);
    // A tree known by its TK.BIN is judged by its region files alone. If they do not settle the
    // region the answer is false, and the searches below are not tried.
    if (extracted_tree(folder)) {
        return m12_zorva_resolve_extracted_profile(folder, &found->index, found->path, found->md5) == 1;
    }
    char roots[1][M12_ASSET_PATH_SIZE];
    m12_copy_text(roots[0], folder);
    // The two fan editions go before the general lookups, first through the fast candidate match,
    // then by a digest search down to M12_SCAN_SEARCH_DEPTH. A folder holding a fan image beside
    // loose region files is thus reported as the fan edition.
    for (const char *id : {"zorva-saturn-en-fan-v2", "zorva-saturn-fr-fan"}) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("zorva", M12_Catalogue_FindVersionIndex("zorva", id));
        int root_index = 0;
        if (row && m12_try_match_version_fast_candidates(roots, 1, row, found->path, found->md5, &root_index)) {
            found->index = m12_zorva_extracted_profile_index(id);
            return true;
        }
    }
    for (const char *id : {"zorva-saturn-en-fan-v2", "zorva-saturn-fr-fan"}) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("zorva", M12_Catalogue_FindVersionIndex("zorva", id));
        if (row && row->md5 && row->md5[0] &&
            asset_find_by_md5(folder, row->md5, found->path, sizeof found->path, M12_SCAN_SEARCH_DEPTH) == 1) {
            found->index = m12_zorva_extracted_profile_index(id);
            m12_copy_text(found->md5, row->md5);
            return true;
        }
    }
    // Reached only when the folder is not a full tree, so here the region files suffice without
    // TK.BIN.
    if (m12_zorva_resolve_extracted_profile(folder, &found->index, found->path, found->md5)) return true;
    const int32_t count = M12_Catalogue_VersionCount("zorva");
    // The catalogue's row number becomes the index directly, which is why the id list in
    // m12_zorva_extracted_profile_index must follow the same order; the bound of 10 is that list's
    // length.
    for (int32_t i = 0; i < count && i < 10; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("zorva", i);
        if (!row || !row->md5 || !row->md5[0]) continue;
        if (asset_find_by_md5(folder, row->md5, found->path, sizeof found->path, M12_SCAN_SEARCH_DEPTH) == 1) {
            found->index = i;
            m12_copy_text(found->md5, row->md5);
            return true;
        }
    }
    // Sheets come last. The runtime path becomes the sheet instead of the folder, because the
    // title's files lie inside the image it describes.
    if (m12_zorva_unique_cue_source_in_directory(folder, found->path, found->md5, &found->index)) {
        m12_copy_text(found->runtime, found->path);
        return true;
    }
    // The sheet search may have set the index before it met a second disc, so it is put back to -1
    // here.
    found->index = -1;
    return false;
}

}  // namespace

// Returns 1 after rewriting status, or 0 with status untouched, so a caller can go on to something
// else after a 0. A request too long for a path buffer is refused rather than cut, since a cut
// path would name another file.
int m12_scan_direct_zorva_request(M12AssetStatus *status, const char *request, const char *source) {
    if (!status || !request || !request[0] || std::strlen(request) >= k_path) return 0;
    std::unique_ptr<DirectFind> found(new (std::nothrow) DirectFind);
    if (!found) return 0;
    char folder[k_path] = "";
    if (regular_file(request)) {
        if (m12_zorva_path_has_cue_extension(request)) {
            // A sheet is judged alone: when it does not resolve, its folder is not searched for
            // another edition.
            if (!m12_zorva_resolve_cue_profile(request, &found->index, found->md5)) return 0;
            m12_copy_text(found->path, request);
            m12_copy_text(found->runtime, request);
            publish_direct(status, *found, source);
            return 1;
        }
        char md5[33];
        if (asset_file_md5_hex(request, md5)) {
            // The digest of the whole file is tried before its extension matters. On a match a zip
            // stays the runtime path itself; another file gives its parent folder, or "." when it
            // has none.
            const int index = m12_zorva_version_index_for_md5(md5);
            if (index >= 0) {
                found->index = index;
                m12_copy_text(found->path, request);
                m12_copy_text(found->md5, md5);
                const char *dot = std::strrchr(request, '.');
                if (dot && ascii_ieq(dot, ".zip")) {
                    m12_copy_text(found->runtime, request);
                } else if (!parent_of(request, found->runtime)) {
                    m12_copy_text(found->runtime, ".");
                }
                publish_direct(status, *found, source);
                return 1;
            }
            const char *dot = std::strrchr(request, '.');
            // An unknown .iso ends here, and an unknown zip is judged by the disc inside it. Other
            // files fall through to a search of the folder they lie in, so a request for TK.BIN
            // leads to the tree around it.
            if (dot && ascii_ieq(dot, ".iso")) return 0;
            // A zip holding the sheet and its tracks is known by the disc
            // inside, as the sheet itself is.
            if (dot && ascii_ieq(dot, ".zip")) {
                found->index = zip_disc_version_index(request, found->md5);
                if (found->index < 0) return 0;
                m12_copy_text(found->path, request);
                m12_copy_text(found->runtime, request);
                publish_direct(status, *found, source);
                return 1;
            }
        }
        if (!parent_of(request, folder)) m12_copy_text(folder, ".");
    } else {
        if (!FSP_DirExists(request)) return 0;
        char parent[k_path];
        // A folder is accepted by name before its contents are looked at: "zorva", or "saturn-ja"
        // or "saturn-jp" inside "zorva-extras", in any letter case. Other folders give 0.
        if (leaf_is(request, "zorva")) {
            m12_copy_text(folder, request);
        } else if (parent_of(request, parent) && (FSP_DirExists(parent) || FSP_FileExists(parent)) &&
                   (leaf_is(request, "saturn-ja") || leaf_is(request, "saturn-jp")) &&
                   leaf_is(parent, "zorva-extras")) {
            m12_copy_text(folder, request);
        } else {
            return 0;
        }
    }
    if (!examine_folder(folder, found.get()) || found->index < 0) return 0;
    publish_direct(status, *found, source);
    return 1;
}

// Records a scan that ended without a match: the status is cleared except for the language,
// data_dir and the runtime entries hold the rejected path, and the progress is begun and finished
// in one go. path must not point into status, since it is read after the clearing.
void m12_publish_rejected_direct_zorva_cue(M12AssetStatus *status, const char *path) {
    if (!status) return;
    const int32_t language = status->tk1_dungeon_language;
    std::memset(status, 0, sizeof *status);
    status->tk1_dungeon_language = language;
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    status->progress.active = 1;
    status->progress.total_steps = M12_SCAN_TOTAL_STEPS;
    m12_copy_text(status->progress.task, "starting");
    m12_copy_text(status->data_dir, path ? path : "");
    for (char(&runtime)[M12_ASSET_PATH_SIZE] : status->runtime_data_dir) m12_copy_text(runtime, status->data_dir);
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);
    status->available_zorva = 0;
    m12_scan_progress_finish(status, 1, 0);
}

int m12_admit_zorva_cue_directory_sources(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                          int root_count) {
    if (!status || game != k_zorva || !roots) return 0;
    const int32_t editions = std::min<int32_t>(M12_Catalogue_VersionCount("zorva"), M12_MAX_GAME_VERSIONS);
    // This is a fallback: one edition already matched is enough to leave sheets and zips alone.
    for (int32_t i = 0; i < editions; ++i) {
        if (status->versions[k_zorva][i].matched) return 0;
    }
    char folders[6][M12_ASSET_PATH_SIZE];
    int folder_count = 0;
    // Gathers at most six folders and leaves out verified trees. The same path reached from two
    // roots is taken once, because counting its sheets twice would make one copy look like two.
    auto take = [&](const char *folder) {
        if (folder_count >= 6 || !FSP_DirExists(folder) || extracted_tree(folder)) return;
        for (int i = 0; i < folder_count; ++i) {
            if (std::strcmp(folders[i], folder) == 0) return;
        }
        m12_copy_text(folders[folder_count++], folder);
    };
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        take(roots[r]);
        char child[k_path];
        if (FSP_JoinPath(child, sizeof child, roots[r], "zorva")) take(child);
    }
    std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> sheets(new (std::nothrow) char[M12_ZORVA_CUE_SHEET_LIMIT][k_path]);
    std::unique_ptr<DirectFind[]> first(new (std::nothrow) DirectFind[M12_MAX_GAME_VERSIONS]);
    if (!sheets || !first) return 0;
    // Counts the sheets and zips that gave each edition over all the folders together, so it can
    // be judged only after the last folder is done.
    int seen[M12_MAX_GAME_VERSIONS] = {};
    for (int f = 0; f < folder_count; ++f) {
        // A zip holding a sheet and its tracks counts as that sheet would:
        // players keep discs packed that way.
        for (const char *extension : {".cue", ".zip"}) {
            int count = 0;
            if (!collect_paths_with_extension(folders[f], extension, sheets.get(), &count)) continue;
            for (int i = 0; i < count; ++i) {
                int index = -1;
                char md5[33] = "";
                // The second character tells ".cue" from ".zip". A zip without a known disc leaves
                // index at -1, which the range check below drops.
                if (extension[1] == 'c') {
                    if (!m12_zorva_resolve_cue_profile(sheets[i], &index, md5)) continue;
                } else {
                    index = zip_disc_version_index(sheets[i], md5);
                }
                if (index < 0 || index >= editions) continue;
                if (seen[index]++ == 0) {
                    m12_copy_text(first[index].path, sheets[i]);
                    m12_copy_text(first[index].md5, md5);
                }
            }
        }
    }
    bool any = false;
    // With a count of 1 for index 7 and 2 for index 8, only 7 is admitted. A sheet and a zip of
    // the same edition also make 2.
    for (int32_t i = 0; i < editions; ++i) {
        // An edition seen in two sheets is two copies of one disc: neither
        // is preferred.
        if (seen[i] != 1) continue;
        M12AssetVersionStatus &slot = status->versions[k_zorva][i];
        slot.matched = 1;
        m12_copy_text(slot.matched_path, first[i].path);
        m12_copy_text(slot.md5, first[i].md5);
        m12_copy_text(status->runtime_data_dir[k_zorva], first[i].path);
        status->has_original_file_candidate = 1;
        // The "data" row names a single file, so the lowest admitted index fills it and later
        // editions leave it as it is.
        if (!any) {
            for (uint64_t r = 0; r < status->required_file_count[k_zorva] && r < M12_MAX_REQUIRED_FILES; ++r) {
                M12RequiredFileStatus &row = status->required_files[k_zorva][r];
                if (!m12_same_text(row.key, "data")) continue;
                row.found = 1;
                m12_copy_text(row.path, first[i].path);
                m12_copy_text(row.detail_path, first[i].path);
                m12_copy_text(row.md5, first[i].md5);
            }
        }
        any = true;
    }
    return any ? 1 : 0;
}

// Looks in each root for the package by its exact name and opens the edition's image as a member,
// written "package::member". status is changed only once the image has opened and shown the
// title's tree, so a 0 leaves it as it was.
int m12_admit_zorva_7z_directory_source(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                        int root_count) {
    if (!status || game != k_zorva || !roots) return 0;
    const int32_t index = M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-fan-v2");
    const M12AssetVersion *row = M12_Catalogue_GetVersion("zorva", index);
    if (!row || !row->md5 || !row->md5[0] || index >= M12_MAX_GAME_VERSIONS) return 0;
    for (int r = 0; r < root_count; ++r) {
        char package[k_path], member[k_path];
        int n = std::snprintf(package, sizeof package, "%s/%s", roots[r], k_7z_package);
        // An empty root would turn into a path from the top of the file system, and a cut path
        // would name another file, so both are skipped.
        if (!roots[r][0] || n < 0 || (size_t)n >= sizeof package || !regular_file(package)) continue;
        n = std::snprintf(member, sizeof member, "%s::%s", package, k_7z_english_iso);
        if (n < 0 || (size_t)n >= sizeof member) continue;
        // The image is read whole within the readers' limits; a larger one
        // is not opened here.
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (asset_read_path_alloc(member, &bytes, &size) != 1) continue;
        std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso);
        if (!iso) {
            std::free(bytes);
            return 0;
        }
        const bool tree = zorva_iso_open_memory(iso.get(), bytes, size, member) > 0 && zorva_iso_is_zorva(iso.get());
        zorva_iso_close(iso.get());
        if (!tree) continue;
        M12AssetVersionStatus &slot = status->versions[k_zorva][index];
        slot.matched = 1;
        m12_copy_text(slot.matched_path, member);
        // The digest is copied from the catalogue row; nothing is hashed here. matched_path names
        // the member, while runtime_data_dir below names the package around it.
        m12_copy_text(slot.md5, row->md5);
        m12_copy_text(status->runtime_data_dir[k_zorva], package);
        return 1;
    }
    return 0;
}

namespace {

// A disc image of the title opened for its files: a CUE sheet, a zip of
// the sheet and tracks, an image on disk or one inside an archive
// ("package::member", read whole).
bool open_disc(ZorvaIso *iso, const char *path) {
    // Tested first, because regular_file would look for a file with the whole "package::member"
    // text as its name.
    if (std::strstr(path, "::")) {
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (asset_read_path_alloc(path, &bytes, &size) != 1) return false;
        return zorva_iso_open_memory(iso, bytes, size, path) > 0;
    }
    if (!regular_file(path)) return false;
    if (m12_zorva_path_has_cue_extension(path)) return zorva_iso_open_cue(iso, path) > 0;
    const size_t n = std::strlen(path);
    // The length test keeps the suffix pointer inside the string and asks for at least one
    // character before ".zip". What is neither sheet nor zip is opened as a plain image.
    if (n > 4 && ascii_ieq(path + n - 4, ".zip")) return zorva_iso_open_zip(iso, path) > 0;
    return zorva_iso_open(iso, path) > 0;
}

// The levels on a disc image, as the folder check below reads a folder's
// files: the first level file (in name order) whose digest is none the
// catalogue knows for its name. The game loads its levels by digest, so
// one that changed is one it cannot start.
int damaged_disc_level(const char *path, const M12ZorvaKnownFile *table, char *out, size_t size) {
    // Value-initialised: a reader that refuses the path early leaves the
    // record as it found it, and it is closed all the same.
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso());
    if (!iso || !open_disc(iso.get(), path)) {
        if (iso) zorva_iso_close(iso.get());
        return 0;
    }
    int found = 0;
    for (int level = 0; level <= 15 && !found; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "LEV%02d.DGN", level);
        // The first digest listed for the name, kept for the message. A name may have several
        // rows, and the file passes if it equals any of them: with rows A and B for LEV03.DGN, a
        // file hashing to B is known, while one hashing to C is reported as expecting A.
        const char *expected = nullptr;
        for (const M12ZorvaKnownFile *row = table; row->name; ++row)
            if (row->md5 && row->md5[0] && ascii_ieq(row->name, name) && !expected) expected = row->md5;
        char md5[33];
        // A level that the table does not list, the disc lacks or the reader cannot hash is passed
        // over, so a report concerns only a file that was read and differed.
        if (!expected || !zorva_iso_find(iso.get(), name) || !m12_zorva_iso_member_md5(iso.get(), name, md5)) continue;
        bool known = false;
        for (const M12ZorvaKnownFile *row = table; row->name; ++row)
            known = known || (row->md5 && ascii_ieq(row->name, name) && ascii_ieq(row->md5, md5));
        if (known) continue;
        std::snprintf(out, size, "%s::%s: damaged or of another edition (MD5 %s, expected %s)", path, name, md5,
                      expected);
        found = 1;
    }
    zorva_iso_close(iso.get());
    return found;
}

}  // namespace

int m12_zorva_damaged_known_file_text(const char *folder, char *out, size_t size) {
    if (out && size) out[0] = '\0';
    const M12ZorvaKnownFile *table = digests().zorva_known_files;
    if (!folder || !out || size == 0 || !table) return 0;
    // What is not a folder is taken for the path of a disc image, which includes the
    // "package::member" form.
    if (!FSP_DirExists(folder)) return damaged_disc_level(folder, table, out, size);
    FspFolderNames dir;
    if (!FSP_FolderNamesOpen(&dir, folder)) return 0;
    // The first damaged name in byte order, so the line is the same on
    // every run whatever order the folder lists.
    char first[k_path] = "";
    while (const char *name = FSP_FolderNamesNext(&dir)) {
        const M12ZorvaKnownFile *row = table;
        bool named = false;
        for (; row->name; ++row) named = named || (row->md5 && row->md5[0] && ascii_ieq(row->name, name));
        // Only a name sorting before the damaged one found so far is worth hashing. With LEV05.DGN
        // found damaged, LEV07.DGN is skipped but LEV02.DGN is still checked and, if damaged too,
        // replaces both first and the text in out.
        if (!named || (first[0] && std::strcmp(name, first) >= 0)) continue;
        char path[k_path], md5[33];
        if (!FSP_JoinPath(path, sizeof path, folder, name) || !regular_file(path) || !asset_file_md5_hex(path, md5))
            continue;
        bool known = false;
        const char *expected = nullptr;
        for (row = table; row->name; ++row) {
            if (!row->md5 || !row->md5[0] || !ascii_ieq(row->name, name)) continue;
            if (!expected) expected = row->md5;
            known = known || ascii_ieq(row->md5, md5);
        }
        if (known) continue;
        // Set for damaged files only; recording an intact one would hide the damaged names that
        // sort after it.
        put(first, k_path, name);
        std::snprintf(out, size, "%s: damaged or of another edition (MD5 %s, expected %s)", path, md5, expected);
    }
    FSP_FolderNamesClose(&dir);
    return first[0] ? 1 : 0;
}

namespace {

// Why an image of the title cannot be read, or false when it can (or is
// no image of the title at all).
bool image_cut_short(const char *path, char *why, size_t why_size) {
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso());
    if (!iso) return false;
    bool cut = false;
    if (zorva_iso_open(iso.get(), path) > 0 && zorva_iso_is_zorva(iso.get())) {
        for (const char *name : {"TK.BIN", "LEV01.DGN"}) {
            const ZorvaIsoEntry *entry = zorva_iso_find(iso.get(), name);
            if (!entry || entry->size == 0) continue;
            uint8_t byte = 0;
            // Reading the last byte shows whether the image reaches the file's end: a size of 1000
            // asks for offset 999. Empty files are skipped above, as they would ask for offset -1.
            if (zorva_iso_read_file_chunk(iso.get(), entry, (int64_t)entry->size - 1, &byte, 1) == 1) continue;
            std::snprintf(why, why_size, "cut short: its file %s lies past the image's end", name);
            cut = true;
            break;
        }
    }
    zorva_iso_close(iso.get());
    return cut;
}

// The first file a sheet names that is not beside it, for a sheet whose
// first track is data (a console disc's).
bool sheet_lacks_tracks(const char *path, char *why, size_t why_size) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, 64 * 1024, &bytes, &size)) return false;
    const char *text = reinterpret_cast<const char *>(bytes);
    char data_track[256];
    bool lacks = false;
    if (zorva_iso_cue_data_track_name(text, size, data_track)) {
        char folder[k_path];
        const bool has_folder = parent_of(path, folder);
        size_t at = 0;
        while (at < size && !lacks) {
            size_t end = at;
            while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
            std::string line(text + at, end - at);
            // Steps over one line-end character. With CR LF the LF then yields an empty line,
            // which has no FILE word and is passed over, so both line styles work.
            at = end + 1;
            size_t lead = 0;
            while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
            char name[256];
            // lead is at most the line's length, so compare stays in range on a blank line and
            // simply does not match. The word must be in capitals and followed by a space.
            if (line.compare(lead, 5, "FILE ") != 0 || !zorva_iso_cue_file_name(line.c_str() + lead, name)) continue;
            char track[k_path];
            // Without a parent folder to look in, the first FILE line already counts as missing.
            // One missing track is enough: the loop ends and why names it.
            if (!has_folder || !FSP_JoinPath(track, sizeof track, folder, name) || !FSP_FileExists(track)) {
                std::snprintf(why, why_size, "its track file \"%s\" is not beside it", name);
                lacks = true;
            }
        }
    }
    std::free(bytes);
    return lacks;
}

bool unreadable(const char *path, char *why, size_t why_size) {
    const char *dot = std::strrchr(path, '.');
    if (!dot) return false;
    if (ascii_ieq(dot, ".cue")) return sheet_lacks_tracks(path, why, why_size);
    // A .bin is opened as an image just like an .iso; one that does not open, or holds another
    // title, is not reported.
    if (ascii_ieq(dot, ".iso") || ascii_ieq(dot, ".bin")) return image_cut_short(path, why, why_size);
    return false;
}

// The folder's files in name order, then its folders', `depth` levels down.
bool first_unreadable(const char *folder, int depth, char *path, size_t path_size, char *why, size_t why_size) {
    FspFolderNames dir;
    if (!FSP_FolderNamesOpen(&dir, folder)) return false;
    // The names are gathered and the listing closed before a file is examined or a folder entered,
    // so the recursion does not hold its parents' listings open. Sorting both lists makes the
    // first result independent of the listing order.
    std::vector<std::string> files, folders;
    while (const char *name = FSP_FolderNamesNext(&dir)) {
        // Passes over hidden names, and also "." and ".." should the listing give them, which
        // would send the search back over the same folders.
        if (name[0] == '.') continue;
        char child[k_path];
        if (!FSP_JoinPath(child, sizeof child, folder, name)) continue;
        if (FSP_DirExists(child)) {
            folders.push_back(child);
        } else if (regular_file(child)) {
            files.push_back(child);
        }
    }
    FSP_FolderNamesClose(&dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string &file : files) {
        if (!unreadable(file.c_str(), why, why_size)) continue;
        put(path, path_size, file.c_str());
        return true;
    }
    // A folder's own files come before its subfolders. At depth 0 the files have been checked, but
    // the search goes no deeper.
    if (depth <= 0) return false;
    for (const std::string &child : folders)
        if (first_unreadable(child.c_str(), depth - 1, path, path_size, why, why_size)) return true;
    return false;
}

}  // namespace

// Returns 1 with the path of the first unreadable disc and the reason. A 0 means that nothing was
// reported, that where does not exist or that an argument was missing; the outputs given are then
// empty strings.
int m12_zorva_unreadable_disc(const char *where, char *path, size_t path_size, char *why, size_t why_size) {
    if (path && path_size) path[0] = '\0';
    if (why && why_size) why[0] = '\0';
    if (!where || !where[0] || !path || !path_size || !why || !why_size) return 0;
    if (regular_file(where)) {
        if (!unreadable(where, why, why_size)) return 0;
        put(path, path_size, where);
        return 1;
    }
    if (!FSP_DirExists(where)) return 0;
    // Depth 2 covers where, its folders and theirs: where/a/b/disc.cue is checked,
    // where/a/b/c/disc.cue is not.
    return first_unreadable(where, 2, path, path_size, why, why_size) ? 1 : 0;
}

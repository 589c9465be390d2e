/*
 * Finds a Track 02 from a named file, a folder or a set of roots, matches it by MD5 to an edition
 * of the catalogue and writes the match into the shared asset status. The direct scans settle
 * track path, digest, edition and runtime root first and then publish, which rebuilds the whole
 * status; the cue package scan adds to a status instead. The loader receipt and the launch path
 * are derived afterwards from the matched slots and the disc record kept in the status, so they
 * need a finished scan.
 */
#include "shared/media/admission/veskar_direct_m12.h"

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
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

constexpr size_t k_path = M12_ASSET_PATH_SIZE;
constexpr int k_veskar = M12_GAME_VESKAR;
constexpr int k_editions = 6;
// Limit of cue sheets gathered per root; the buffer in the package scan is sized by it.
constexpr int k_package_sheets = 64;

bool leaf_is(const char *path, const char *name) { return ascii_ieq(m12_path_leaf(path), name) != 0; }

// out has to hold k_path bytes, since the caller's real size is not passed.
bool parent_of(const char *path, char *out) { return FSP_ParentDir(out, k_path, path) != 0; }

const M12AssetVersion *edition(int index) { return M12_Catalogue_GetVersion("veskar", index); }

// The Track 02 of a path named directly: the raw intake first (not for a
// zip, whose sheet the classifier reads below), then the classifier's data
// path, or the file itself, hashed. Only a Track 02 of a known edition
// counts.
bool known_track02(const char *path, char *track02, char *md5, int *index) {
    const size_t n = std::strlen(path);
    const bool zip = n >= 4 && (std::strcmp(path + n - 4, ".zip") == 0 || std::strcmp(path + n - 4, ".ZIP") == 0);
    std::unique_ptr<VeskarV1Track02Intake> intake(new (std::nothrow) VeskarV1Track02Intake);
    std::unique_ptr<GlimmerakVeskarMedia> media(new (std::nothrow) GlimmerakVeskarMedia);
    // Both records are allocated without throwing, so running out of memory reads as no match.
    if (!intake || !media) return false;
    *intake = VeskarV1Track02Intake{};
    if (!zip) {
        veskar_v1_track02_raw_media_intake_discover(path, intake.get());
        if (intake->status == VESKAR_TRACK02_INTAKE_VERIFIED) {
            *index = m12_veskar_version_index_for_md5(intake->track02_md5);
            // 33 bytes are the 32 hex digits and the terminator.
            std::memcpy(md5, intake->track02_md5, 33);
            std::memcpy(track02, intake->track02_path, k_path);
            // A verified intake decides alone: if its digest belongs to no edition the answer is
            // false and the classifier below is not tried.
            return *index >= 0;
        }
    }
    const char *data = path;
    // The classifier's data path replaces the named one only if the disc has a single data track
    // and that path holds "::" or exists as a file; otherwise the named path itself is hashed.
    if (GlimmerakVeskarMedia_ClassifyPath(path, media.get()) == 0 && media->single_data_track && media->data_path[0] &&
        (std::strstr(media->data_path, "::") || FSP_FileExists(media->data_path))) {
        data = media->data_path;
    }
    // The intake already hashed this very file and found no edition.
    if (m12_same_text(data, intake->track02_path)) return false;
    if (!asset_file_md5_hex(data, md5)) return false;
    *index = m12_veskar_version_index_for_md5(md5);
    if (*index < 0) return false;
    std::snprintf(track02, k_path, "%s", data);
    // snprintf cuts an overlong path, so the length is checked afterwards and a cut path is not
    // reported as a match.
    return std::strlen(data) < k_path;
}

}  // namespace

// Walks the editions in catalogue order and returns the first with this digest, 0 to 5, or -1.
// Rows without a digest are passed over.
int m12_veskar_version_index_for_md5(const char *md5) {
    if (!md5 || !md5[0]) return -1;
    for (int i = 0; i < k_editions; ++i) {
        const M12AssetVersion *row = edition(i);
        if (row && row->md5 && row->md5[0] && m12_same_text(row->md5, md5)) return i;
    }
    return -1;
}

int m12_derive_veskar_runtime_root_for_file(const char *path, char *out) {
    if (out) out[0] = '\0';
    if (!path || !out) return 0;
    char file[k_path];
    if (const char *sep = std::strstr(path, "::")) {
        const size_t n = (size_t)(sep - path);
        if (n == 0 || n >= k_path) return 0;
        std::memcpy(file, path, n);
        file[n] = '\0';
    } else {
        m12_copy_text(file, path);
    }
    char folder[k_path], parent[k_path], grand[k_path];
    if (!parent_of(file, folder)) return 0;
    // A folder without a parent has no outer names to examine and serves as the root itself.
    if (!parent_of(folder, parent)) {
        std::memcpy(out, folder, k_path);
        return 1;
    }
    if (leaf_is(folder, "veskar")) {
        std::memcpy(out, parent, k_path);
    } else if ((leaf_is(folder, "jp") || leaf_is(folder, "us")) && leaf_is(parent, "veskar") &&
               parent_of(parent, grand)) {
        std::memcpy(out, grand, k_path);
    } else {
        std::memcpy(out, folder, k_path);
    }
    return 1;
}

// Accepts an existing folder named veskar, its jp or us child, or japan or usa inside
// veskar-extras. veskar-extras by itself is refused.
int m12_path_is_veskar_specific_dir(const char *path) {
    if (!path || !path[0] || !FSP_DirExists(path)) return 0;
    if (leaf_is(path, "veskar")) return 1;
    char parent[k_path];
    if (!parent_of(path, parent)) return 0;
    if ((leaf_is(path, "jp") || leaf_is(path, "us")) && leaf_is(parent, "veskar")) return 1;
    return (leaf_is(path, "japan") || leaf_is(path, "usa")) && leaf_is(parent, "veskar-extras") ? 1 : 0;
}

// Rebuilds the status around one match. The text arguments must not point into *status, because it
// is wiped before they are copied. Bad arguments return 0 with the status untouched, but a 0 from
// the media owner step comes after the wipe.
int m12_publish_direct_veskar_match(M12AssetStatus *status, const char *track02, const char *md5, const char *root,
                                    int index, const char *source) {
    if (!status || !track02 || !track02[0] || !md5 || !md5[0] || !root || !root[0] || index < 0 ||
        index >= k_editions) {
        return 0;
    }
    // The language is the one value carried across the wipe.
    const int32_t language = status->tk1_dungeon_language;
    std::memset(status, 0, sizeof *status);
    status->tk1_dungeon_language = language;
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    // m12_reuse_verified_veskar_refresh later compares its path with data_dir, so the source that
    // was scanned is stored when it is given, and the runtime root otherwise.
    m12_copy_text(status->data_dir, source && source[0] ? source : root);
    char resolved[FSP_PATH_MAX];
    if (FSP_ResolveDataDir(resolved, sizeof resolved, nullptr)) m12_copy_text(status->legacy_fallback_dir, resolved);
    // The runtime folders all start as data_dir; the Veskar entry is replaced by the given root
    // further down.
    for (char(&runtime)[M12_ASSET_PATH_SIZE] : status->runtime_data_dir) m12_copy_text(runtime, status->data_dir);
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);
    M12AssetVersionStatus &slot = status->versions[k_veskar][index];
    slot.matched = 1;
    m12_copy_text(slot.matched_path, track02);
    m12_copy_text(slot.md5, md5);
    m12_copy_text(status->runtime_data_dir[k_veskar], root);
    status->has_original_file_candidate = 1;
    // The loop stops at M12_MAX_REQUIRED_FILES even if the count is larger. Every track02 row it
    // reaches gets the match, not just the first.
    for (uint64_t i = 0; i < status->required_file_count[k_veskar] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[k_veskar][i];
        if (!m12_same_text(row.key, "track02")) continue;
        row.found = 1;
        m12_copy_text(row.path, track02);
        m12_copy_text(row.md5, md5);
    }
    m12_apply_required_game_availability(status, k_veskar, 1);
    // Availability is set before the media owner is prepared and taken back if that fails. The
    // matched slot and the file rows stay filled in that case.
    if (!m12_prepare_runtime_media_owner(status, k_veskar)) {
        m12_apply_required_game_availability(status, k_veskar, 0);
        return 0;
    }
    // The owner is the folder the request derived, not the image's own.
    m12_copy_text(status->runtime_data_dir[k_veskar], root);
    status->zorva_bpk_trailer = M12ZorvaBpkTrailer{};
    status->zorva_bpk_trailer.refreshed = 1;

    std::unique_ptr<GlimmerakVeskarMedia> media(new (std::nothrow) GlimmerakVeskarMedia);
    if (media) {
        GlimmerakVeskarMedia_Init(media.get());
        char folder[k_path];
        // Four ways to get the disc record, tried until one succeeds: the source itself if it
        // names this same Track 02, a sheet in the track's own folder, a sheet found from the
        // source, then the track alone. A track path with "::" skips the second and the last. If
        // none succeeds, the record initialised above stays and the match is still published.
        bool kept = source && source[0] && GlimmerakVeskarMedia_ClassifyPath(source, media.get()) == 0 &&
                    m12_same_text(media->track02_path, track02);
        if (!kept) {
            kept = parent_of(track02, folder) && !std::strstr(track02, "::") &&
                   GlimmerakVeskarMedia_FindCuePairForTrack02(folder, track02, media.get()) == 0;
        }
        if (!kept && source && source[0]) {
            kept = GlimmerakVeskarMedia_FindCuePairForTrack02(source, track02, media.get()) == 0;
        }
        if (!kept && !std::strstr(track02, "::")) {
            kept = GlimmerakVeskarMedia_ClassifyPath(track02, media.get()) == 0;
        }
        if (kept) status->veskar_media = *media;
    }
    m12_refresh_v22_modern_asset_status(status);
    return 1;
}

// Returns 1 when the last result can stand without a new scan. The path has to equal the stored
// data_dir, and the first matched edition has to hold a path and a digest. On 0 the status has not
// been changed, so the caller can go on to scan.
int m12_reuse_verified_veskar_refresh(M12AssetStatus *status, const char *path) {
    if (!status || !path || !path[0] || !m12_same_text(path, status->data_dir) || !status->available_veskar) return 0;
    const M12AssetVersionStatus *first = nullptr;
    for (int i = 0; i < k_editions && !first; ++i) {
        if (status->versions[k_veskar][i].matched) first = &status->versions[k_veskar][i];
    }
    if (!first || !first->matched_path[0] || !first->md5[0] || !status->runtime_data_dir[k_veskar][0]) return 0;
    // A track path with "::" has no plain file of its own to check, so it is not reused.
    if (std::strstr(first->matched_path, "::") || !FSP_FileExists(first->matched_path) ||
        FSP_DirExists(first->matched_path)) {
        return 0;
    }
    bool verified = false;
    for (uint64_t i = 0; i < status->required_file_count[k_veskar] && i < M12_MAX_REQUIRED_FILES; ++i) {
        const M12RequiredFileStatus &row = status->required_files[k_veskar][i];
        // The version slot and the required file row hold the path and digest separately, and both
        // have to agree before the file is hashed.
        if (m12_same_text(row.key, "track02") && row.found && m12_same_text(row.path, first->matched_path) &&
            m12_same_text(row.md5, first->md5)) {
            verified = true;
        }
    }
    // The file must also still be the Track 02 it was: a copy replaced
    // under the same name is scanned again rather than reported as
    // verified (an unchanged file answers from the scan cache).
    if (!verified || !asset_file_matches_md5(first->matched_path, first->md5)) return 0;
    m12_refresh_v22_modern_asset_status(status);
    return 1;
}

int m12_scan_direct_veskar_request(M12AssetStatus *status, const char *request, const char *source) {
    if (!status || !request || !request[0] || std::strlen(request) >= k_path) return 0;
    char track02[k_path], md5[33], root[k_path];
    int index = -1;
    // A request with "::" or one naming a plain file is settled by that file alone; the folder
    // searches below are not tried when it fails.
    const bool file = std::strstr(request, "::") || (FSP_FileExists(request) && !FSP_DirExists(request));
    if (file) {
        if (!known_track02(request, track02, md5, &index) || !m12_derive_veskar_runtime_root_for_file(request, root)) {
            return 0;
        }
        return m12_publish_direct_veskar_match(status, track02, md5, root, index, source);
    }
    if (!m12_path_is_veskar_specific_dir(request)) return 0;
    char roots[1][M12_ASSET_PATH_SIZE];
    m12_copy_text(roots[0], request);
    // The quick candidates are tried for all editions before the deep search. An edition with
    // index 4 found here therefore wins over index 0 that only the deep search would find; within
    // one pass the lowest index wins.
    for (int i = 0; i < k_editions && index < 0; ++i) {
        const M12AssetVersion *row = edition(i);
        int root_index = 0;
        if (row && row->md5 && row->md5[0] &&
            m12_try_match_version_fast_candidates(roots, 1, row, track02, md5, &root_index)) {
            index = i;
        }
    }
    for (int i = 0; i < k_editions && index < 0; ++i) {
        const M12AssetVersion *row = edition(i);
        if (row && row->md5 && row->md5[0] &&
            asset_find_by_md5(request, row->md5, track02, sizeof track02, M12_SCAN_SEARCH_DEPTH) == 1) {
            index = i;
            // The search hands back only a path, so the digest is taken from the catalogue row it
            // was asked for.
            m12_copy_text(md5, row->md5);
        }
    }
    if (index < 0) return 0;
    // A folder request is itself the runtime root; only file requests go through the derivation.
    return m12_publish_direct_veskar_match(status, track02, md5, request, index, source);
}

int m12_scan_veskar_child_dir(M12AssetStatus *status, const char *folder, const char *child, const char *grandchild) {
    if (!status || !folder || !child) return 0;
    char path[k_path];
    const int n = grandchild ? std::snprintf(path, sizeof path, "%s/%s/%s", folder, child, grandchild)
                             : std::snprintf(path, sizeof path, "%s/%s", folder, child);
    // snprintf returns the length it needed, so a value of sizeof path or more means the path was
    // cut, and a cut path could name another folder.
    if (n < 0 || (size_t)n >= sizeof path || !FSP_DirExists(path)) return 0;
    // folder goes along as the source, so data_dir becomes the folder while a match found in the
    // child gets the child path as its runtime root.
    return m12_scan_direct_veskar_request(status, path, folder);
}

int m12_scan_veskar_arbitrary_direct_launch_root(M12AssetStatus *status, const char *folder) {
    // Folders of the known layout are refused here; m12_scan_direct_veskar_request handles those
    // and tries the quick candidates first.
    if (!status || !folder || !FSP_DirExists(folder) || m12_path_is_veskar_specific_dir(folder)) return 0;
    for (int i = 0; i < k_editions; ++i) {
        const M12AssetVersion *row = edition(i);
        char found[k_path], root[k_path];
        if (!row || !row->md5 || !row->md5[0] ||
            asset_find_by_md5(folder, row->md5, found, sizeof found, M12_SCAN_SEARCH_DEPTH) != 1 ||
            !m12_derive_veskar_runtime_root_for_file(found, root)) {
            continue;
        }
        // The first edition that is found and has a root ends the search, even if publishing it
        // returns 0.
        return m12_publish_direct_veskar_match(status, found, row->md5, root, i, folder);
    }
    return 0;
}

// Adds matches from cue sheets to a status that may already hold some. A slot already matched is
// kept, so earlier roots and earlier sheets win. walked, when given, needs one entry per root in
// the same order, counting the empty roots that are skipped.
void m12_scan_veskar_cue_packages(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                  const GlimmerakVeskarWalkedFiles *walked) {
    if (!status || !roots) return;
    std::unique_ptr<char[][VESKAR_MEDIA_PATH_SIZE]> sheets(new (std::nothrow) char[k_package_sheets][VESKAR_MEDIA_PATH_SIZE]);
    std::unique_ptr<VeskarV1Track02Intake> intake(new (std::nothrow) VeskarV1Track02Intake);
    if (!sheets || !intake) return;
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        const int count = walked ? GlimmerakVeskarMedia_CollectWalkedCuePaths(&walked[r], sheets.get(), k_package_sheets)
                                 : GlimmerakVeskarMedia_CollectCuePaths(roots[r], sheets.get(), k_package_sheets);
        for (int s = 0; s < count; ++s) {
            veskar_v1_track02_raw_media_intake_discover(sheets[s], intake.get());
            if (intake->status != VESKAR_TRACK02_INTAKE_VERIFIED) continue;
            const int index = m12_veskar_version_index_for_md5(intake->track02_md5);
            if (index < 0) continue;
            const char *track02 = intake->track02_path, *md5 = intake->track02_md5;
            M12AssetVersionStatus &slot = status->versions[k_veskar][index];
            if (slot.matched) continue;
            slot.matched = 1;
            m12_copy_text(slot.matched_path, track02);
            m12_copy_text(slot.md5, md5);
            for (uint64_t i = 0; i < status->required_file_count[k_veskar] && i < M12_MAX_REQUIRED_FILES; ++i) {
                M12RequiredFileStatus &row = status->required_files[k_veskar][i];
                // One disc fills one free track02 row: a row already found is passed over and the
                // loop stops after the first fill. A second edition still gets its version slot
                // when no row is free.
                if (!m12_same_text(row.key, "track02") || row.found) continue;
                row.found = 1;
                m12_copy_text(row.path, track02);
                // The row keeps the sheet as well, since the track path alone would not tell which
                // sheet led to it.
                m12_copy_text(row.detail_path, sheets[s]);
                m12_copy_text(row.md5, md5);
                break;
            }
            status->has_original_file_candidate = 1;
            m12_prepare_runtime_media_owner(status, k_veskar);
            status->available_veskar = 1;
        }
    }
}

// ================================================================ loader receipt

namespace {

// Shared by the whole process and empty until set; without find_ipl_loader the receipt stays
// empty.
M12VeskarLoaderOps s_loader_ops{};

// Raw sectors of Track 02 the loader search reads, by edition: the
// Japanese and English BIN editions and the English CloneCD image. The ISO
// editions hold no raw sectors to search.
struct LoaderReach {
    const char *version_id;
    size_t sectors;
};
// For pce-jp the reach is 1240 * 2352 = 2916480 bytes. An edition missing here gets length 0 and
// so no receipt.
constexpr LoaderReach k_loader_reach[] = {{"pce-jp", 1240}, {"pce-en", 1241}, {"pce-en-clonecd", 1016}};
constexpr size_t k_raw_sector = 2352;

// The lowest edition index wins when several are matched. The status must not be null.
const M12AssetVersionStatus *first_matched(const M12AssetStatus *status) {
    for (int i = 0; i < k_editions; ++i) {
        if (status->versions[k_veskar][i].matched) return &status->versions[k_veskar][i];
    }
    return nullptr;
}

// The first `length` bytes of a Track 02 path, read as a slice so that a
// track far above the whole-file limit is still read only as far as the
// search looks. A path that is already a slice is narrowed, not nested.
bool read_track_prefix(const char *path, size_t length, uint8_t **out, size_t *size) {
    char slice[k_path];
    size_t base = 0;
    uint64_t offset = 0, have = 0;
    const int parsed = asset_vpath_parse_slice(path, &base, &offset, &have);
    int n = -1;
    if (parsed < 0) return false;
    // With a length of 2916480, t.bin::slice@4704:9000000 becomes t.bin::slice@4704:2916480, and a
    // plain t.bin becomes t.bin::slice@0:2916480. A slice that holds fewer bytes than asked for is
    // refused.
    if (parsed > 0) {
        if (have < length) return false;
        n = std::snprintf(slice, sizeof slice, "%.*s::slice@%llu:%zu", (int)base, path, (unsigned long long)offset,
                          length);
    } else {
        n = std::snprintf(slice, sizeof slice, "%s::slice@0:%zu", path, length);
    }
    if (n < 0 || (size_t)n >= sizeof slice) return false;
    // A read of another size than asked for fails too, but can leave a buffer in *out, so the
    // caller has to free it on either result.
    return asset_read_path_alloc(slice, out, size) == 1 && *size == length;
}

}  // namespace

// The table is copied, so the caller's struct need not outlive the call; null empties it.
void M12_AssetStatus_SetVeskarLoaderOps(const M12VeskarLoaderOps *ops) { s_loader_ops = ops ? *ops : M12VeskarLoaderOps{}; }
const M12VeskarLoaderOps *M12_AssetStatus_GetVeskarLoaderOps(void) { return &s_loader_ops; }

// Returns 0 for a digest of no edition or an edition without a reach entry, which the receipt
// takes as nothing to search.
size_t m12_veskar_track02_loader_read_length(const char *md5) {
    const M12AssetVersion *row = edition(m12_veskar_version_index_for_md5(md5));
    if (!row || !row->version_id) return 0;
    for (const LoaderReach &reach : k_loader_reach) {
        if (std::strcmp(reach.version_id, row->version_id) == 0) return reach.sectors * k_raw_sector;
    }
    return 0;
}

// The receipt is cleared first, so each early return leaves it empty instead of describing an
// earlier disc. The disc record in the status has to be settled before this runs, because it must
// name the same Track 02 as the first match.
void m12_refresh_veskar_track02_loader_receipt(M12AssetStatus *status) {
    if (!status) return;
    VeskarV1Track02LoaderReceipt &receipt = status->veskar_track02_loader_receipt;
    receipt = VeskarV1Track02LoaderReceipt{};
    const M12AssetVersionStatus *first = first_matched(status);
    const GlimmerakVeskarMedia &media = status->veskar_media;
    // Only a complete pair with 2352-byte data sectors is searched, because the read length is
    // counted in raw sectors.
    if (!first || !media.pair_complete || media.data_sector_size != (int32_t)k_raw_sector || !media.cue_path[0] ||
        !media.track02_path[0] || !m12_same_text(media.track02_path, first->matched_path)) {
        return;
    }
    const size_t length = m12_veskar_track02_loader_read_length(first->md5);
    if (length == 0 || !s_loader_ops.find_ipl_loader) return;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    VeskarV1Track02IplLoader loader{};
    // The finder sees only a full prefix, and the receipt is written only when it returns 1, so
    // the flags are not set without the paths, digest and loader that go with them.
    if (read_track_prefix(first->matched_path, length, &bytes, &size) &&
        s_loader_ops.find_ipl_loader(bytes, size, first->md5, &loader) == 1) {
        for (uint32_t &flag : receipt.flags) flag = 1;
        m12_copy_text(receipt.cue_path, media.cue_path);
        m12_copy_text(receipt.track02_path, first->matched_path);
        m12_copy_text(receipt.md5, first->md5);
        receipt.ipl_loader = loader;
    }
    // Reached whether or not the search succeeded; bytes is still null if no buffer was handed
    // over, which free accepts.
    std::free(bytes);
}

const VeskarV1Track02LoaderReceipt *M12_AssetStatus_GetVeskarTrack02LoaderReceipt(const M12AssetStatus *status) {
    return status ? &status->veskar_track02_loader_receipt : nullptr;
}

// ================================================================ launch media

const char *M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(const M12AssetStatus *status, int32_t index) {
    // Prefers a sheet over the bare track: first the campaign's, then the one the scan kept, then
    // one in the track's own folder. The matched track itself is the last resort. The caller does
    // not own the returned text and must not free it.
    if (!status || index < 0 || index >= k_editions) return nullptr;
    const M12AssetVersionStatus &slot = status->versions[k_veskar][index];
    if (!slot.matched || !slot.matched_path[0]) return nullptr;
    // The player's own sheet of a campaign of this very edition.
    const VeskarV1Track02Campaign &campaign = status->veskar_campaign;
    // A campaign whose media is a bare image is passed over, since only a .cue path is taken from
    // it.
    if (campaign.status == VESKAR_CAMPAIGN_STATUS_READY && campaign.media_path[0] &&
        has_case_suffix(campaign.media_path, ".cue") &&
        m12_same_text(campaign.track02_md5, slot.md5)) {
        return campaign.media_path;
    }
    const GlimmerakVeskarMedia &media = status->veskar_media;
    if (media.pair_complete && media.cue_path[0] && media.track02_path[0] &&
        m12_same_text(media.track02_path, slot.matched_path)) {
        return media.cue_path;
    }
    // The scan keeps the sheet of the first disc it matched only: another
    // disc found beside it (the Japanese one beside the US one) is started
    // from its own sheet in its own folder, which names where its Track 02
    // begins.
    if (!std::strstr(slot.matched_path, "::")) {
        char folder[M12_ASSET_PATH_SIZE];
        // The answer lives as long as the next call, as the status's own
        // paths do until the next scan.
        thread_local std::unique_ptr<GlimmerakVeskarMedia> pair;
        // Allocated once per thread and reused. If the allocation fails, the track path is
        // returned and the next call tries again.
        if (!pair) pair.reset(new (std::nothrow) GlimmerakVeskarMedia);
        if (pair && FSP_ParentDir(folder, sizeof folder, slot.matched_path) &&
            GlimmerakVeskarMedia_FindCuePairForTrack02(folder, slot.matched_path, pair.get()) == 0 &&
            pair->cue_path[0])
            return pair->cue_path;
    }
    return slot.matched_path;
}

const char *M12_AssetStatus_GetVeskarLaunchMediaPath(const M12AssetStatus *status) {
    if (!status) return nullptr;
    for (int i = 0; i < k_editions; ++i) {
        // The lowest matched index is taken, as in first_matched, so the launch path and the
        // loader receipt refer to the same edition.
        if (status->versions[k_veskar][i].matched) return M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(status, i);
    }
    return nullptr;
}

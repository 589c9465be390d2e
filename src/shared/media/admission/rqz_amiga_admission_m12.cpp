/*
 * Decides which Amiga editions in the rqz slots of an M12AssetStatus count as present, by finding
 * files by MD5 and requiring their companion files beside them. Both admit functions search the
 * roots for a file with a known digest, resolve its neighbours through m12_rqz_file_beside_owner,
 * and write path and digest into the edition's slot. The require function searches nothing: it
 * tests paths already recorded and clears slots that fail. The shared state is the caller's
 * status, which is changed in place.
 */
#include "shared/media/admission/rqz_amiga_admission_m12.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/admission/zip_candidates_m12.h"

namespace {

constexpr int k_table = 256;

int32_t rqz_index(const char *id) { return M12_Catalogue_FindVersionIndex("rqz", id); }

const char *rqz_edition_md5(const char *id) {
    const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", rqz_index(id));
    return row && row->md5 ? row->md5 : "";
}

// Points into the caller's status, so writes through it take effect there. The index is checked
// against the fixed width of the versions row, and an id without a usable index gives null, which
// callers must test.
M12AssetVersionStatus *rqz_slot(M12AssetStatus *status, const char *id) {
    const int32_t index = rqz_index(id);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS) return nullptr;
    return &status->versions[M12_GAME_RQZ][index];
}

void clear_slot(M12AssetVersionStatus *slot) {
    if (!slot) return;
    slot->matched = 0;
    slot->matched_path[0] = slot->md5[0] = '\0';
}

void admit_slot(M12AssetVersionStatus *slot, const char *path, const char *md5) {
    slot->matched = 1;
    m12_copy_text(slot->matched_path, path);
    m12_copy_text(slot->md5, md5);
}

// The first of the spellings that lies beside the owner with the digest.
bool beside_with_md5(const char *owner, const char *const *names, int count, const char *md5) {
    // An absent catalogue digest fails here, so an edition whose digest is unknown cannot be
    // confirmed by its files.
    if (!md5 || !md5[0]) return false;
    for (int i = 0; i < count; ++i) {
        char path[M12_ASSET_PATH_SIZE], found[33];
        // A spelling that resolves but has the wrong digest does not end the search; the next
        // spelling is tried.
        if (m12_rqz_file_beside_owner(owner, names[i], path, sizeof path) && asset_file_md5_hex(path, found) &&
            std::strcmp(found, md5) == 0) {
            return true;
        }
    }
    return false;
}

// For amiga31-en the package check and the startup media must both pass. For amiga35-en the
// package check alone decides, since m12_rqz_amiga31_startup_media_ready returns 0 for that id.
bool english_copy_ready(const char *path, const char *id) {
    const bool needs_startup = std::strcmp(id, "amiga31-en") == 0;
    return rqz_v1_amiga_english_package_ready(path, id) &&
           (!needs_startup || m12_rqz_amiga31_startup_media_ready(path, id));
}

const char *reason_of(int rc) { return rc == -2 ? "candidate-limit" : "allocation"; }

}  // namespace

// Builds the path of a neighbour of owner, either in the same folder or in the same container.
// With owner "a.zip::d.adf::graphics.dat" and name "TITL.DAT" the result is
// "a.zip::d.adf::TITL.DAT". In that case 1 means just that the path was composed, not that the
// member exists; callers learn that by reading its digest.
int m12_rqz_file_beside_owner(const char *owner, const char *name, char *out, size_t out_size) {
    if (out && out_size) out[0] = '\0';
    if (!owner || !owner[0] || !name || !out || out_size == 0) return 0;
    const char *last = nullptr;
    // Stops at the innermost "::", so a file in a nested container gets its neighbour from that
    // same inner container. Stepping by one character also handles a run of three colons, where
    // the later pair wins.
    for (const char *p = std::strstr(owner, "::"); p; p = std::strstr(p + 1, "::")) last = p;
    if (last) {
        // Refuses an owner with no container before the separator or no member after it.
        if (last == owner || last[2] == '\0') return 0;
        const int n = std::snprintf(out, out_size, "%.*s%s", (int)(last + 2 - owner), owner, name);
        // A cut path could name a different file, so truncation counts as failure. The
        // M12_ASSET_PATH_SIZE limit holds even when the caller's buffer is larger, because slots
        // and local buffers have that size.
        if (n < 0 || (size_t)n >= out_size || n >= (int)M12_ASSET_PATH_SIZE) {
            out[0] = '\0';
            return 0;
        }
        return 1;
    }
    char folder[M12_ASSET_PATH_SIZE];
    if (!FSP_ParentDir(folder, sizeof folder, owner)) return 0;
    // On disk the name is matched without regard to case, whereas the container branch above uses
    // the spelling as given.
    if (FSP_FindUniqueFileIgnoreCase(folder, name, out, out_size) == 1) return 1;
    out[0] = '\0';
    return 0;
}

int m12_rqz_amiga31_startup_media_ready(const char *path, const char *version_id) {
    if (!path || !path[0] || !version_id) return 0;
    const bool english = std::strcmp(version_id, "amiga31-en") == 0;
    if (!english && std::strcmp(version_id, "amiga31-multi") != 0) return 0;
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    static const char *const dungeons[] = {"Dungeon.DAT", "DUNGEON.DAT", "dungeon.dat"};
    if (!beside_with_md5(path, dungeons, 3, d.rqz_amiga_dungeon_md5)) return 0;
    if (english) {
        static const char *const appb[] = {"APPB.HMX"}, *const bje[] = {"BJELoad_R"};
        return beside_with_md5(path, appb, 1, d.rqz_amiga_english_md5[0][0]) &&
                       beside_with_md5(path, bje, 1, d.rqz_amiga_english_md5[0][1])
                   ? 1
                   : 0;
    }
    // The order matters: name i is compared with digest i of rqz_amiga31_multi_md5, and entries 3
    // and 4 belong to VRAG.HMX below.
    static const char *const names[3] = {"APPA.HMX", "ANIM.HMX", "APPB.HMX"};
    for (int i = 0; i < 3; ++i) {
        if (!beside_with_md5(path, &names[i], 1, d.rqz_amiga31_multi_md5[i])) return 0;
    }
    // Two releases of the video module are known; either starts the game.
    char vrag[M12_ASSET_PATH_SIZE], md5[33];
    return m12_rqz_file_beside_owner(path, "VRAG.HMX", vrag, sizeof vrag) && asset_file_md5_hex(vrag, md5) &&
                   (m12_same_text(md5, d.rqz_amiga31_multi_md5[3]) || m12_same_text(md5, d.rqz_amiga31_multi_md5[4]))
               ? 1
               : 0;
}

// Handles each English edition separately: a slot that still holds up is kept, otherwise the first
// ready copy found replaces it, and if there is none the slot is cleared.
void m12_admit_rqz_amiga31_english_program_package(M12AssetStatus *status, int game,
                                                   const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                                   const char *explicit_path) {
    if (!status || game != M12_GAME_RQZ) return;
    // A usable explicit path replaces the roots altogether. One that is missing or too long is
    // ignored and the roots are searched as usual.
    const bool named = explicit_path && explicit_path[0] && FSP_FileExists(explicit_path) &&
                       std::strlen(explicit_path) < M12_ASSET_PATH_SIZE;
    const char *first_root = roots && root_count > 0 ? roots[0] : status->data_dir;
    std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> table(new (std::nothrow) char[k_table][M12_ASSET_PATH_SIZE]);
    // Without the table no search can run, so both slots are cleared, even if an earlier match was
    // recorded, and the report says the discovery was incomplete.
    if (!table) {
        m12_report_discovery_incomplete("rqz", first_root, "allocation");
        clear_slot(rqz_slot(status, "amiga31-en"));
        clear_slot(rqz_slot(status, "amiga35-en"));
        return;
    }
    for (const char *id : {"amiga31-en", "amiga35-en"}) {
        M12AssetVersionStatus *slot = rqz_slot(status, id);
        if (!slot) continue;
        const char *md5 = rqz_edition_md5(id);
        // The recorded match is tested again rather than trusted, because its neighbours may have
        // gone since it was made.
        if (slot->matched && md5[0] && std::strcmp(slot->md5, md5) == 0 && english_copy_ready(slot->matched_path, id)) {
            continue;
        }
        char winner[M12_ASSET_PATH_SIZE] = "";
        const int locations = named ? 1 : (roots ? root_count : 0);
        // An empty catalogue digest skips the search entirely, which leaves winner empty and
        // clears the slot below.
        for (int l = 0; md5[0] && !winner[0] && l < locations; ++l) {
            const char *where = named ? explicit_path : roots[l];
            if (!where[0]) continue;
            const int n = asset_collect_files_by_md5(where, md5, table.get(), k_table, M12_SCAN_SEARCH_DEPTH);
            // A negative count fails this location alone: it is reported, its container lookup is
            // skipped too, and the next location is tried.
            if (n < 0) {
                m12_report_discovery_incomplete("rqz", where, reason_of(n));
                continue;
            }
            for (int i = 0; i < n && !winner[0]; ++i) {
                if (english_copy_ready(table[i], id)) m12_copy_text(winner, table[i]);
            }
            // A copy inside a disk image or archive is not a plain file the
            // collection lists; one such copy is looked at as well.
            char found[M12_ASSET_PATH_SIZE];
            if (!winner[0] && asset_find_by_md5(where, md5, found, sizeof found, M12_SCAN_SEARCH_DEPTH) == 1 &&
                std::strstr(found, "::") && english_copy_ready(found, id)) {
                m12_copy_text(winner, found);
            }
        }
        if (winner[0]) {
            admit_slot(slot, winner, md5);
        } else {
            clear_slot(slot);
        }
    }
}

// Works from the title file to the graphics file: for each title copy it wants graphics data with
// the edition's digest beside it, plus the startup media. If no root yields such a set, the slot
// is left as it was, not cleared.
void m12_admit_rqz_amiga31_title_package(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                         int root_count) {
    if (!status || game != M12_GAME_RQZ || !roots) return;
    const char *title_md5 = M12_Catalogue_Digests()->rqz_amiga31_title_md5;
    const char *graphics_md5 = rqz_edition_md5("amiga31-multi");
    M12AssetVersionStatus *slot = rqz_slot(status, "amiga31-multi");
    if (!slot || !title_md5 || !title_md5[0] || !graphics_md5[0]) return;
    // One slot more than the limit serves as the overflow mark: 256 title copies fill slots 0 to
    // 255 and are accepted, while a 257th fills slot 256 and the root is skipped. The list needs
    // one further entry for its closing null.
    constexpr int k_slots = k_table + 1;
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> found(new (std::nothrow) char[k_slots][M12_ASSET_PATH_SIZE]);
        std::unique_ptr<int[]> flags(new (std::nothrow) int[k_slots]);
        std::unique_ptr<const char *[]> list(new (std::nothrow) const char *[k_slots + 1]);
        if (!found || !flags || !list) {
            m12_report_discovery_incomplete("rqz", roots[r], "allocation");
            continue;
        }
        // One copy of the digest per slot: each title file found takes the
        // next free slot, and a filled last slot means there were too many.
        for (int i = 0; i < k_slots; ++i) list[i] = title_md5;
        list[k_slots] = nullptr;
        asset_find_all_by_md5_list(roots[r], list.get(), found.get(), flags.get(), k_slots, M12_SCAN_SEARCH_DEPTH);
        if (flags[k_slots - 1]) {
            m12_report_discovery_incomplete("rqz", roots[r], "candidate-limit");
            continue;
        }
        for (int i = 0; i < k_slots && flags[i]; ++i) {
            for (const char *name : {"graphics.dat", "Graphics.DAT"}) {
                char graphics[M12_ASSET_PATH_SIZE], md5[33];
                if (!m12_rqz_file_beside_owner(found[i], name, graphics, sizeof graphics) ||
                    !asset_file_md5_hex(graphics, md5) || std::strcmp(md5, graphics_md5) != 0 ||
                    !m12_rqz_amiga31_startup_media_ready(graphics, "amiga31-multi")) {
                    continue;
                }
                // Records the graphics file, not the title file that led to it;
                // m12_require_rqz_amiga31_package_identity later looks for the title beside this
                // path. The first complete set ends the search over all roots.
                admit_slot(slot, graphics, md5);
                return;
            }
        }
    }
}

// Withdraws matches whose package is incomplete, whichever code recorded them, and admits nothing
// itself. The English slots are held to the package check here, without the startup media test
// that admission adds for amiga31-en.
void m12_require_rqz_amiga31_package_identity(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_RQZ) return;
    for (const char *id : {"amiga31-en", "amiga35-en"}) {
        M12AssetVersionStatus *slot = rqz_slot(status, id);
        if (slot && slot->matched && !rqz_v1_amiga_english_package_ready(slot->matched_path, id)) clear_slot(slot);
    }
    M12AssetVersionStatus *multi = rqz_slot(status, "amiga31-multi");
    if (!multi || !multi->matched) return;
    static const char *const titles[] = {"TITL.DAT", "titl.dat"};
    // The title file is what ties the graphics data to this edition's package, so a graphics match
    // without it beside is dropped.
    if (!multi->matched_path[0] || !beside_with_md5(multi->matched_path, titles, 2, M12_Catalogue_Digests()->rqz_amiga31_title_md5) ||
        !m12_rqz_amiga31_startup_media_ready(multi->matched_path, "amiga31-multi")) {
        clear_slot(multi);
    }
}

int M12_AssetStatus_MaterializeRQZRuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                                 size_t size) {
    // Every title B edition runs from where it lies: nothing is extracted.
    return M12_AssetStatus_PrepareRQZRuntimeVersion(status, version_id, out, size);
}

/*
 * Narrows the matched "tk1" editions to the one file a user picked, then fills the required-file
 * rows for its graphics and dungeon data. The state shared between the steps is M12AssetStatus:
 * the selection functions clear or set its version slots, and publishing reads the first slot
 * still matched, so selection has to run before publishing to have an effect on it. Files are
 * recognised by MD5 digest against the catalogue, and a "::" in a path separates a container from
 * a member inside it. When the game is still not available, a separate reporting path fills the
 * rows from the picked file without touching the version slots.
 */
#include "shared/media/admission/tk1_selection_m12.h"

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
#include "shared/media/admission/tk1_dungeon_owner_m12.h"

namespace {

// Callers of m12_tk1_selected_report_graphics must pass an out_path of at least this size, because
// its length checks are made against this constant.
constexpr size_t k_path = M12_ASSET_PATH_SIZE;

// The catalogue digest of one of title A's editions ("" when unknown).
const char *edition_md5(const char *version_id) {
    const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", M12_Catalogue_FindVersionIndex("tk1", version_id));
    return row && row->md5 ? row->md5 : "";
}

bool fmtowns_graphics_md5(const char *md5) {
    // The empty-digest test comes first because edition_md5 gives "" for an unknown edition, and
    // an unset digest must not be compared with that.
    return md5 && md5[0] && (m12_same_text(md5, edition_md5("fmtowns-en")) || m12_same_text(md5, edition_md5("fmtowns-ja")));
}

bool multilanguage_graphics_md5(const char *md5) {
    return md5 && md5[0] && (m12_same_text(md5, edition_md5("pc34-multi")) || m12_same_text(md5, edition_md5("amiga36-multi")));
}

bool regular_file(const char *path) {
    // Members inside a container are refused here, so callers can treat the path as one real file
    // on disk and append "::" to it themselves.
    return path && path[0] && !std::strstr(path, "::") && FSP_FileExists(path) && !FSP_DirExists(path);
}

void clear_version(M12AssetVersionStatus *slot) {
    slot->matched = 0;
    slot->matched_path[0] = '\0';
    slot->md5[0] = '\0';
}

// Admits every edition whose catalogue digest is md5 with path, clears the rest.
void admit_only(M12AssetStatus *status, const char *path, const char *md5) {
    // Slot i belongs to catalogue row i, so the loop is bounded by both the catalogue and the slot
    // array. Editions that share a digest are all admitted with the same path.
    const int32_t count = M12_Catalogue_VersionCount("tk1");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        M12AssetVersionStatus &slot = status->versions[M12_GAME_TK1][i];
        if (row && m12_same_text(row->md5, md5)) {
            slot.matched = 1;
            m12_copy_text(slot.matched_path, path);
            m12_copy_text(slot.md5, md5);
        } else {
            clear_version(&slot);
        }
    }
}

void clear_all(M12AssetStatus *status) {
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK1]) clear_version(&slot);
}

}  // namespace

int m12_tk1_explicit_disk(const char *path) {
    if (!path || std::strstr(path, "::")) return 0;
    if (!has_case_suffix(path, ".adf") && !has_case_suffix(path, ".po")) return 0;
    return FSP_FileExists(path) ? 1 : 0;
}

// Keeps just the matches that lie inside the picked archive or disk image. A match found
// elsewhere, or one whose path is the container itself without a member, is cleared.
void m12_select_tk1_archive_owner(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_TK1 || !regular_file(explicit_path)) return;
    if (!m12_explicit_path_is_archive(explicit_path) && !m12_tk1_explicit_disk(explicit_path)) return;
    const size_t n = std::strlen(explicit_path);
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK1]) {
        // The "::" test after the prefix stops sibling names from passing. With "/a/tk.zip" n is
        // 9: "/a/tk.zip::X" has colons at 9 and 10 and stays, while "/a/tk.zip2::X" has '2' at 9
        // and is cleared. The prefix comparison runs first, which also guarantees that index n is
        // within the string.
        const bool inside = slot.matched && std::strncmp(slot.matched_path, explicit_path, n) == 0 &&
                            slot.matched_path[n] == ':' && slot.matched_path[n + 1] == ':';
        if (!inside) clear_version(&slot);
    }
}

// Has three outcomes: a recognised and complete file becomes the sole match, a recognised one
// lacking its dungeon or a startup companion clears every slot, and a file with an unrecognised
// digest leaves the status as it was.
void m12_select_tk1_loose_file(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_TK1 || !regular_file(explicit_path)) return;
    char md5[33];
    if (!asset_file_md5_hex(explicit_path, md5)) return;
    if (fmtowns_graphics_md5(md5)) {
        admit_only(status, explicit_path, md5);
        return;
    }
    if (!m12_tk1_loose_dungeon_md5(md5)) return;
    const int language = status->tk1_dungeon_language;
    char dungeon[k_path], dungeon_md5[33];
    // The identity call must come first, since it supplies the dungeon_md5 that the companion
    // check needs. Any result other than 1 counts as no usable dungeon.
    if (m12_tk1_default_dungeon_identity(explicit_path, md5, dungeon, dungeon_md5, language) == 1 &&
        !m12_tk1_missing_startup_companion(explicit_path, md5, dungeon_md5, language)) {
        admit_only(status, explicit_path, md5);
    } else {
        clear_all(status);
    }
}

void m12_publish_tk1_required_owner(M12AssetStatus *status, int game, int clear) {
    if (!status || game != M12_GAME_TK1) return;
    const int32_t index = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, "tk1", M12_ARCH_AUTO);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS) return;
    const M12AssetVersionStatus &owner = status->versions[M12_GAME_TK1][index];
    // Filled ahead of the edition checks below, so the graphics row is published even when no
    // dungeon can be settled and the function returns early.
    m12_fill_tk1_required_file(status, "graphics", owner.matched_path, owner.md5);

    const char *list = m12_tk1_loose_dungeon_md5(owner.md5);
    const bool fmtowns_en = m12_same_text(owner.version_id, "fmtowns-en");
    const bool fmtowns = fmtowns_en || m12_same_text(owner.version_id, "fmtowns-ja");
    // An owner listed under these editions but carrying a different digest gets no dungeon row
    // update.
    if (m12_same_text(owner.version_id, "pc34-en") && !m12_same_text(owner.md5, edition_md5("pc34-en"))) return;
    if (m12_same_text(owner.version_id, "pc34-multi") && !m12_same_text(owner.md5, edition_md5("pc34-multi"))) return;
    if (!list && !fmtowns) return;

    const int language = status->tk1_dungeon_language;
    M12RequiredFileStatus *rows = status->required_files[M12_GAME_TK1];
    const uint64_t count = status->required_file_count[M12_GAME_TK1];
    for (uint64_t i = 0; i < count && i < M12_MAX_REQUIRED_FILES; ++i) {
        if (!m12_same_text(rows[i].key, "dungeon")) continue;
        if (list && language && multilanguage_graphics_md5(owner.md5)) {
            const char *name = m12_tk1_world_name(owner.md5, language);
            if (name) rows[i].label = name;
        }
        // Wiping the dungeon row before the lookup means that a failed lookup leaves it as not
        // found instead of showing an earlier owner's path.
        if (clear) {
            rows[i].found = 0;
            rows[i].path[0] = rows[i].detail_path[0] = rows[i].md5[0] = '\0';
        }
    }

    char dungeon[k_path], dungeon_md5[33];
    if (list) {
        if (m12_tk1_default_dungeon_owner(owner.matched_path, owner.md5, dungeon, dungeon_md5, language) != 1) return;
    } else {
        const char *expected = M12_Catalogue_Digests()->tk1_fmtowns_dungeon_md5[fmtowns_en ? 0 : 1];
        if (!expected || !expected[0]) return;
        // For a member path the dungeon path is built from the container part. An English owner
        // "/a/t.zip::DATA/G.DAT" gives "/a/t.zip::DATA/DUNGEON.DAT"; the Japanese edition uses
        // JDATA instead.
        if (const char *sep = std::strstr(owner.matched_path, "::")) {
            const int n = std::snprintf(dungeon, sizeof dungeon, "%.*s::%s/DUNGEON.DAT",
                                        (int)(sep - owner.matched_path), owner.matched_path,
                                        fmtowns_en ? "DATA" : "JDATA");
            // snprintf returns the length it wanted to write, so a value at or above the buffer
            // size means the path was cut and must not be published.
            if (n < 0 || (size_t)n >= sizeof dungeon) return;
        } else {
            char folder[k_path];
            // A loose owner needs exactly one DUNGEON.DAT beside it, in any letter case, and its
            // digest must match; two candidates differing in case are refused.
            if (!FSP_ParentDir(folder, sizeof folder, owner.matched_path) ||
                FSP_FindUniqueFileIgnoreCase(folder, "DUNGEON.DAT", dungeon, sizeof dungeon) != 1 ||
                !asset_file_matches_md5(dungeon, expected)) {
                return;
            }
        }
        m12_copy_text(dungeon_md5, expected);
    }
    m12_fill_tk1_required_file(status, "dungeon", dungeon, dungeon_md5);
}

// Moves the runtime directory up to data_dir when it is a direct child of it. With data_dir
// "/g/tk", "/g/tk/DATA" has its last separator at 5, equal to the length of data_dir, and becomes
// "/g/tk"; "/g/tk/DATA/x" has it at 10 and stays.
void m12_preserve_tk1_game_data_root(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_TK1 || !status->data_dir[0]) return;
    const char *runtime = status->runtime_data_dir[M12_GAME_TK1];
    if (std::strstr(runtime, "::") || !FSP_DirExists(runtime)) return;
    const char *slash = std::strrchr(runtime, '/');
    const char *back = std::strrchr(runtime, '\\');
    // Takes whichever separator comes last, so paths mixing both kinds are split at the right
    // place.
    if (back && (!slash || back > slash)) slash = back;
    if (!slash) return;
    const size_t n = (size_t)(slash - runtime);
    if (std::strlen(status->data_dir) == n && std::strncmp(runtime, status->data_dir, n) == 0) {
        m12_copy_text(status->runtime_data_dir[M12_GAME_TK1], status->data_dir);
    }
}

// Returns 1 with both outputs set, or 0 with whichever outputs were given left empty. A loose file
// is hashed directly; an archive or disk image is searched for the catalogue digests that have a
// loose dungeon list.
int m12_tk1_selected_report_graphics(const char *path, char *out_path, char *out_md5) {
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    if (!path || !out_path || !out_md5 || std::strlen(path) >= k_path) return 0;
    if (!m12_explicit_path_is_archive(path) && !m12_tk1_explicit_disk(path)) {
        char md5[33];
        if (!asset_file_md5_hex(path, md5)) return 0;
        if (!fmtowns_graphics_md5(md5) && !m12_tk1_loose_dungeon_md5(md5)) return 0;
        std::memcpy(out_path, path, std::strlen(path) + 1);
        std::memcpy(out_md5, md5, sizeof md5);
        return 1;
    }
    const char *md5s[M12_MAX_GAME_VERSIONS];
    int count = 0;
    for (int32_t i = 0; i < M12_Catalogue_VersionCount("tk1") && count < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", i);
        if (row && row->md5 && row->md5[0] && m12_tk1_loose_dungeon_md5(row->md5)) md5s[count++] = row->md5;
    }
    if (count == 0) return 0;
    // Allocated on the heap to keep this table off the stack; nothrow turns a failed allocation
    // into an ordinary "not found" result.
    std::unique_ptr<char[][512]> found_paths(new (std::nothrow) char[M12_MAX_GAME_VERSIONS][512]);
    if (!found_paths) return 0;
    int found[M12_MAX_GAME_VERSIONS] = {};
    if (asset_find_all_by_md5_list(path, md5s, found_paths.get(), found, count, 0) <= 0) return 0;
    const size_t n = std::strlen(path);
    for (int i = 0; i < count; ++i) {
        if (!found[i]) continue;
        const char *hit = found_paths[i];
        // Accepts the picked file itself or a member of it, by the same prefix rule as the archive
        // selection.
        if (std::strncmp(hit, path, n) != 0 || (hit[n] && !(hit[n] == ':' && hit[n + 1] == ':'))) continue;
        // The hit is read again: its own digest must be the listed one.
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (asset_read_path_alloc(hit, &bytes, &size) != 1) continue;
        char md5[33];
        asset_memory_md5_hex(bytes, size, md5);
        // Freed before the digest comparison so that the continue below cannot leak the buffer.
        std::free(bytes);
        if (!m12_same_text(md5, md5s[i])) continue;
        const size_t length = strnlen(hit, k_path - 1);
        std::memcpy(out_path, hit, length);
        out_path[length] = '\0';
        std::memcpy(out_md5, md5, sizeof md5);
        return 1;
    }
    return 0;
}

void m12_report_tk1_selected_files(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_TK1 || status->available_tk1 || !regular_file(explicit_path)) return;
    char graphics[k_path], md5[33];
    if (!m12_tk1_selected_report_graphics(explicit_path, graphics, md5)) return;
    M12RequiredFileStatus *rows = status->required_files[M12_GAME_TK1];
    // A reference, so the increment further down changes the count held in the status.
    uint64_t &count = status->required_file_count[M12_GAME_TK1];
    M12RequiredFileStatus *graphics_row = nullptr, *dungeon_row = nullptr;
    for (uint64_t i = 0; i < count && i < M12_MAX_REQUIRED_FILES; ++i) {
        if (!graphics_row && m12_same_text(rows[i].key, "graphics")) graphics_row = &rows[i];
        if (!dungeon_row && m12_same_text(rows[i].key, "dungeon")) dungeon_row = &rows[i];
    }
    if (graphics_row) {
        graphics_row->found = 1;
        m12_copy_text(graphics_row->path, graphics);
        m12_copy_text(graphics_row->detail_path, graphics);
        m12_copy_text(graphics_row->md5, md5);
    }
    status->has_original_file_candidate = 1;
    // Digests without a loose dungeon list stop here, leaving the dungeon row untouched.
    if (!m12_tk1_loose_dungeon_md5(md5)) return;

    const int language = status->tk1_dungeon_language;
    char dungeon[k_path], dungeon_md5[33];
    const int found = m12_tk1_default_dungeon_identity(graphics, md5, dungeon, dungeon_md5, language) == 1;
    if (dungeon_row) {
        if (language && multilanguage_graphics_md5(md5)) {
            const char *name = m12_tk1_world_name(md5, language);
            if (name) dungeon_row->label = name;
        }
        dungeon_row->found = found ? 1 : 0;
        // Emptied in both cases, so a dungeon that is not found shows no leftover path or digest.
        dungeon_row->path[0] = dungeon_row->detail_path[0] = dungeon_row->md5[0] = '\0';
        if (found) {
            m12_copy_text(dungeon_row->path, dungeon);
            m12_copy_text(dungeon_row->detail_path, dungeon);
            m12_copy_text(dungeon_row->md5, dungeon_md5);
        }
    }
    if (!found) return;
    const char *missing = m12_tk1_missing_startup_companion(graphics, md5, dungeon_md5, language);
    // The companion row is added only if a slot is free. With a count of 2 it goes into rows[2]
    // and the count becomes 3.
    if (!missing || count >= M12_MAX_REQUIRED_FILES) return;
    M12RequiredFileStatus &row = rows[count++];
    row = M12RequiredFileStatus{};
    row.game_id = "tk1";
    row.key = "startup-companion";
    row.label = missing;
    row.required = 1;
    row.found = 0;
    // The missing file has no path of its own, so the detail points at the graphics file that
    // needs it.
    m12_copy_text(row.detail_path, graphics);
}

// Updates each row with this key and adds none if the key is absent. It marks the row found
// unconditionally and does not test status for null, so callers check both beforehand.
void m12_fill_tk1_required_file(M12AssetStatus *status, const char *key, const char *path, const char *md5) {
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK1] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[M12_GAME_TK1][i];
        if (!m12_same_text(row.key, key)) continue;
        row.found = 1;
        m12_copy_text(row.path, path);
        m12_copy_text(row.detail_path, path);
        m12_copy_text(row.md5, md5);
    }
}

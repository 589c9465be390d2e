/*
 * Looks for Apple IIGS installations of tk1 through a callback and records them in the asset
 * status. Admission first searches for versions 20 and 21 and writes nothing until both searches
 * are over; then it marks the versions found. The table of required files is replaced only if the
 * edition selected from all matched ones is one of these. The callbacks are shared state and must
 * be set beforehand, since without a search function neither the lookup nor the admission does
 * anything.
 */
#include "shared/media/admission/tk1_iigs_admission_m12.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/asset_catalogue_m12.h"

namespace {

M12Tk1IigsOps s_ops{};

// A request in the status, a finished cancellation and the caller's flag all count. The flag is
// read anew on each call, so it can be raised while the search runs.
bool cancelled(const M12AssetStatus *status, const M12ScanOptions *options) {
    return status->progress.cancel_requested || status->progress.cancelled ||
           (options && options->cancel_flag && *options->cancel_flag);
}

M12AssetVersionStatus *version_slot(M12AssetStatus *status, const char *version_id) {
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_TK1]) {
        if (slot.version_id && std::strcmp(slot.version_id, version_id) == 0) return &slot;
    }
    return nullptr;
}

// The result of searching for one version; paths has meaning only when found is true.
struct Look {
    uint32_t version;
    const char *version_id;
    bool found;
    M12Tk1IigsPaths paths;
};

}  // namespace

void M12_AssetStatus_SetTk1IigsOps(const M12Tk1IigsOps *ops) { s_ops = ops ? *ops : M12Tk1IigsOps{}; }

int m12_tk1_iigs_find_installation(const char *root, uint32_t version, M12Tk1IigsPaths *out) {
    if (!root || !root[0] || !out || !s_ops.find_installation) return 0;
    return s_ops.find_installation(root, version, out);
}

void m12_admit_tk1_iigs(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                        const char *explicit_path, const M12ScanOptions *options) {
    if (!status || !s_ops.find_installation) return;
    std::unique_ptr<Look[]> looks(new (std::nothrow) Look[2]);
    if (!looks) return;
    looks[0] = Look{20, "iigs20-en", false, {}};
    looks[1] = Look{21, "iigs21-en", false, {}};

    const bool named = explicit_path && explicit_path[0];
    // A named path replaces the roots altogether, and null roots without a named path give no
    // locations.
    const int locations = named ? 1 : (roots ? root_count : 0);
    for (int v = 0; v < 2; ++v) {
        Look &look = looks[v];
        for (int l = 0; l < locations && !look.found; ++l) {
            const char *where = named ? explicit_path : roots[l];
            if (!where[0]) continue;
            if (cancelled(status, options)) return;
            const int r = s_ops.find_installation(where, look.version, &look.paths);
            // A failed search abandons the admission, including a version that was already found,
            // because nothing has been written yet.
            if (r < 0) {
                std::fprintf(stderr,
                             "glimmerak: media-discovery-incomplete game=tk1 platform=apple-iigs path=%s reason=%s\n",
                             where, r == -2 ? "candidate-limit" : "invalid-or-allocation");
                return;
            }
            look.found = r == 1;
        }
    }
    // This is the last point at which cancelling has an effect. The writes below run to the end,
    // so the status is not left half filled.
    if (cancelled(status, options) || (!looks[0].found && !looks[1].found)) return;

    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    for (int v = 0; v < 2; ++v) {
        if (!looks[v].found) continue;
        M12AssetVersionStatus *slot = version_slot(status, looks[v].version_id);
        if (!slot) continue;
        slot->matched = 1;
        m12_copy_text(slot->matched_path, looks[v].paths.graphics);
        m12_copy_text(slot->md5, d->tk1_iigs_graphics_md5);
    }
    status->has_original_file_candidate = 1;
    status->available_tk1 = 1;

    // An edition of another platform, when matched, keeps its own files.
    const int32_t chosen = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, "tk1", M12_ARCH_AUTO);
    if (chosen < 0 || chosen >= M12_MAX_GAME_VERSIONS) return;
    const M12AssetVersionStatus &owner = status->versions[M12_GAME_TK1][chosen];
    // The rows below describe a single edition, so the selected slot is traced back to its search
    // result by id. With no match another platform owns the rows and they stay untouched.
    const Look *look = nullptr;
    for (int v = 0; v < 2; ++v) {
        if (looks[v].found && owner.version_id && std::strcmp(owner.version_id, looks[v].version_id) == 0) {
            look = &looks[v];
        }
    }
    if (!look) return;
    const struct {
        const char *key;
        const char *label;
        const char *path;
        const char *md5;
    } files[] = {
        {"graphics", "GRAPHICS.GAME", look->paths.graphics, d->tk1_iigs_graphics_md5},
        {"dungeon", "DUNGEON.GAME", look->paths.dungeon, d->tk1_iigs_dungeon_md5},
        {"program", "TARKANETH", look->paths.program,
         look->version == 20 ? d->tk1_iigs_program_20_md5 : d->tk1_iigs_program_21_md5},
        {"startup", "SYSTEM/START", look->paths.start, d->tk1_iigs_start_md5},
    };
    static_assert(M12_MAX_REQUIRED_FILES >= 4, "an Apple IIGS installation has four required files");
    M12RequiredFileStatus *rows = status->required_files[M12_GAME_TK1];
    // Clears the whole table first, so rows of an earlier edition do not remain after the four
    // written here.
    for (int i = 0; i < M12_MAX_REQUIRED_FILES; ++i) rows[i] = M12RequiredFileStatus{};
    int i = 0;
    for (const auto &f : files) {
        M12RequiredFileStatus &row = rows[i++];
        row.game_id = "tk1";
        row.key = f.key;
        row.label = f.label;
        row.required = 1;
        row.found = 1;
        m12_copy_text(row.path, f.path);
        m12_copy_text(row.detail_path, f.path);
        m12_copy_text(row.md5, f.md5);
    }
    status->required_file_count[M12_GAME_TK1] = 4;
    // Holds the path of the graphics file and not a folder, the same text as matched_path.
    m12_copy_text(status->runtime_data_dir[M12_GAME_TK1], look->paths.graphics);
}

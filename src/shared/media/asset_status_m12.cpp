/*
 * Finds known editions of the catalogue's titles by digest and records in one M12AssetStatus which
 * were found, which required files go with them and where each title runs from. A full scan first
 * tries the path as a direct request, then clears the record, builds search roots, hashes ahead
 * and takes each title through matching, package admission, required files, availability and
 * runtime folder; a single-title scan runs similar stages for one title. Later stages rewrite what
 * earlier ones filled, so their order matters. Progress and cancelling share the record.
 * Availability and version questions are answered from it afterwards.
 */
#include "shared/media/asset_status_m12.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/admission/admission_text_m12.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/admission/rqz_amiga_admission_m12.h"
#include "shared/media/admission/tk1_dungeon_owner_m12.h"
#include "shared/media/admission/tk1_iigs_admission_m12.h"
#include "shared/media/admission/tk1_package_admission_m12.h"
#include "shared/media/admission/tk1_selection_m12.h"
#include "shared/media/admission/tk2_admission_m12.h"
#include "shared/media/admission/veskar_direct_m12.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "shared/media/admission/zip_candidates_m12.h"
#include "shared/media/admission/zorva_media_m12.h"

namespace {

constexpr int k_max_match_roots = 3;  // the matching supports three; a scan supplies one or two
constexpr int k_veskar = 4;

// Architectures tried for the automatic choice, per title index; 0 ends.
const int32_t k_auto_priority[M12_GAME_COUNT][9] = {
    {4, 1, 2, 3, 5, 8, 9, 10, 0},  // title A: FM Towns first
    {4, 2, 3, 0},
    {4, 5, 1, 2, 3, 8, 9, 10, 0},
    {1, 5, 2, 3, 4, 8, 9, 10, 0},  // titles E and D: PC first
    {1, 5, 2, 3, 4, 8, 9, 10, 0},
};

// The folders a collection keeps its titles in: a scan pointed at one of
// them covers the whole collection around it.
const char *const k_game_subdirs[] = {"tk1", "tk1-multilingual", "tk2", "rqz", "zorva", "veskar"};

// Compared with the text from the last dot of the name, case ignored. A full scan of such a file
// searches the folder around it, while a single-title scan, one package apart, takes the file
// itself as its root.
const char *const k_archive_extensions[] = {".st", ".stx", ".msa", ".7z", ".rar", ".zip", ".iso"};

// The two fan-translated disc images of title E: a Japanese edition found
// inside one of them is the disc's untranslated leftovers, not a copy of the
// Japanese disc.
const char *const k_zorva_translated_disc_md5s[] = {"cf158b32f342c168fc570d36a0f1c637",
                                                    "2efb0e8c41f01dea3faa41328ce87f46"};

// Title C's dungeon digest differs from the table's for some editions:
// theirs is their known pair's (FM Towns, Macintosh, Amiga), read from the
// catalogue so that a catalogue that replaces the pairs is followed.
struct Tk2DungeonOverride {
    // An edition matched under version_id takes its dungeon digest from the second entry of
    // tk2_pairs[pair], which replaces the required-file table's list in m12_fill_required_files.
    const char *version_id;
    int pair;
};
const Tk2DungeonOverride k_tk2_dungeon_overrides[] = {
    {"fmtowns-ja", 3},
    {"amiga-en", 6},
    {"mac-en-retail", 4},
};

// ------------------------------------------------------------ small helpers

void copy_text(char *out, size_t size, const char *text) {
    // A text too long for the buffer is cut and a null one becomes empty, so the result is
    // terminated either way. Use put_path where a cut path would name another file.
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", text ? text : "");
}

// Copies only a text that fits whole: a path is never kept cut short.
bool put_path(char *out, size_t size, const char *text) {
    if (!out || size == 0) return false;
    // A text that does not fit leaves out exactly as it was, so a caller that needs an empty
    // result on failure must clear it first. With size 4, abc is copied with its terminator and
    // abcd is refused.
    size_t n = text ? std::strlen(text) : 0;
    if (n >= size) return false;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

// A path with :: names a member inside an archive, as in set.7z::disk.st. Its parent folder is no
// folder on disk, which is why later steps branch on this test.
bool is_virtual(const char *path) { return path && std::strstr(path, "::") != nullptr; }

// Editions for these two machines can be matched and listed, but they do not make a title
// available and are not picked for launching.
bool launchable_architecture(int32_t architecture) {
    return architecture != M12_ARCH_X68000 && architecture != M12_ARCH_PC9801;
}

int32_t row_count(int game) {
    const M12GameEntry *entry = M12_Catalogue_GetGame(game);
    if (!entry) return 0;
    // Capped so that an index below row_count is also a valid index into status->versions[game],
    // however many editions the catalogue lists.
    return entry->version_count > (uint64_t)M12_MAX_GAME_VERSIONS ? M12_MAX_GAME_VERSIONS
                                                                   : (int32_t)entry->version_count;
}

const M12AssetVersion *row_at(int game, int32_t index) {
    const M12GameEntry *entry = M12_Catalogue_GetGame(game);
    // A catalogue row and its status slot share one index, which is what lets the loops below read
    // the two side by side.
    if (!entry || index < 0 || index >= row_count(game)) return nullptr;
    return &entry->versions[index];
}

bool row_has_md5(const M12AssetVersion *row) { return row && row->md5 && row->md5[0]; }

int32_t *available_flag(M12AssetStatus *status, int game) {
    switch (game) {
    case 0: return &status->available_tk1;
    case 1: return &status->available_rqz;
    case 2: return &status->available_tk2;
    case 3: return &status->available_zorva;
    case 4: return &status->available_veskar;
    default: return nullptr;
    }
}

const int32_t *available_flag(const M12AssetStatus *status, int game) {
    return available_flag(const_cast<M12AssetStatus *>(status), game);
}

// Values other than 1 and 2 become 0 before they are stored in the status.
int32_t clean_language(int32_t language) { return (language == 1 || language == 2) ? language : 0; }

// The path's parent folder into out (512 bytes); "." when it has none.
void parent_or_dot(char *out, const char *path) {
    if (!FSP_ParentDir(out, M12_ASSET_PATH_SIZE, path)) copy_text(out, M12_ASSET_PATH_SIZE, ".");
}

// The text before the first "::", 1 to size-1 bytes.
bool archive_part(const char *path, char *out, size_t size) {
    // The first separator counts, so a nested path yields the outermost file: a.7z::b.zip::c gives
    // a.7z. A path that begins with the separator, or an archive part that does not fit, fails and
    // leaves out alone.
    const char *sep = std::strstr(path, "::");
    if (!sep || sep == path || (size_t)(sep - path) >= size) return false;
    std::memcpy(out, path, (size_t)(sep - path));
    out[sep - path] = '\0';
    return true;
}

void reset_slot(M12AssetVersionStatus *slot) {
    slot->matched = 0;
    slot->matched_path[0] = '\0';
    slot->md5[0] = '\0';
}

void reinit_game_slots(M12AssetStatus *status, int game) {
    // Runs over the whole array, not just the catalogue's rows, so no slot keeps a match from an
    // earlier pass. Slots past the last row stay blank with a null version_id.
    for (int32_t i = 0; i < M12_MAX_GAME_VERSIONS; ++i) {
        M12AssetVersionStatus &slot = status->versions[game][i];
        slot = M12AssetVersionStatus{};
        if (const M12AssetVersion *row = row_at(game, i)) {
            slot.game_id = row->game_id;
            slot.version_id = row->version_id;
            slot.label = row->label;
            slot.short_label = row->short_label;
        }
    }
}

void build_required_rows(M12AssetStatus *status, int game) {
    // Rebuilding forgets what was found: the rows start blank, and whatever had been published
    // into them must be published again. Ids, keys and labels point into the catalogue's table and
    // are not copied.
    const char *game_id = M12_Catalogue_GameId(game);
    uint64_t count = 0;
    for (int i = 0; i < M12_MAX_REQUIRED_FILES; ++i) status->required_files[game][i] = M12RequiredFileStatus{};
    for (const M12RequiredFileSpec *spec = M12_Catalogue_RequiredFiles(); spec && spec->game_id; ++spec) {
        if (count >= (uint64_t)M12_MAX_REQUIRED_FILES) break;
        if (std::strcmp(spec->game_id, game_id) != 0) continue;
        M12RequiredFileStatus &row = status->required_files[game][count++];
        row.game_id = spec->game_id;
        row.key = spec->key;
        row.label = spec->label;
        row.required = 1;
    }
    status->required_file_count[game] = count;
}

const M12RequiredFileSpec *required_spec_for(int game, const M12RequiredFileStatus *row) {
    const char *game_id = M12_Catalogue_GameId(game);
    for (const M12RequiredFileSpec *spec = M12_Catalogue_RequiredFiles(); spec && spec->game_id; ++spec) {
        // The key is compared as a pointer, not as text. That works because build_required_rows
        // took the row's key from this same table.
        if (std::strcmp(spec->game_id, game_id) == 0 && spec->key == row->key) return spec;
    }
    return nullptr;
}

bool all_required_found(const M12AssetStatus *status, int game) {
    const uint64_t count = status->required_file_count[game];
    // A title without required rows counts as not satisfied, so an empty table cannot make it
    // available.
    if (count == 0) return false;
    for (uint64_t i = 0; i < count && i < (uint64_t)M12_MAX_REQUIRED_FILES; ++i) {
        const M12RequiredFileStatus &row = status->required_files[game][i];
        if (row.required && !row.found) return false;
    }
    return true;
}

bool any_required_found(const M12AssetStatus *status, int game) {
    for (uint64_t i = 0; i < status->required_file_count[game] && i < (uint64_t)M12_MAX_REQUIRED_FILES; ++i) {
        if (status->required_files[game][i].found) return true;
    }
    return false;
}

const M12AssetVersionStatus *first_matched_slot(const M12AssetStatus *status, int game) {
    // Catalogue row order decides which matched edition speaks for the title, not the order in
    // which files were found.
    for (int32_t i = 0; i < row_count(game); ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        if (slot.matched) return &slot;
    }
    return nullptr;
}

// Title A's explicit disk: a loose ".adf" or ".po" image named by the player.
bool tk1_explicit_disk(const char *path) { return m12_tk1_explicit_disk(path) == 1; }

// Whether a path may be read now: a member of an archive that only an
// external program opens is read only when the player allows such programs
// (the 7z reader is built in).
bool readable_without_forbidden_tools(const char *path) {
    char archive[M12_ASSET_PATH_SIZE];
    if (!is_virtual(path) || !archive_part(path, archive, sizeof archive)) return true;
    // Hashing or reading a member has to open its archive, so callers ask this first. A member of
    // a .7z always passes; one of another external archive needs the player's permission.
    if (!is_external_archive_path(archive) || has_case_suffix(archive, ".7z")) return true;
    return external_archive_tools_allowed() != 0;
}

// ------------------------------------------------------------ progress

void progress_reset(M12ScanProgress *p) {
    *p = M12ScanProgress{};
    p->active = 1;
    p->total_steps = M12_SCAN_TOTAL_STEPS;
    copy_text(p->task, sizeof p->task, "starting");
}

// True for a record that was zeroed and never started. The update and finish functions use it to
// start a record on demand without disturbing one that is running or has ended.
bool progress_idle(const M12ScanProgress *p) { return !p->active && !p->complete && !p->cancelled; }

// A fresh scan's record; a cancel request already made by another thread
// is kept, so it is never lost between two resets.
void progress_restart(M12ScanProgress *p) {
    const int32_t requested = p->cancel_requested;
    progress_reset(p);
    p->cancel_requested = requested;
}

// Asks the options and the callback; 1 to go on.
int progress_poll(const M12ScanProgressContext *ctx) {
    // Both the flag and the callback can raise cancel_requested and nothing here lowers it, so
    // after a cancel each later poll answers 0 as well. The callback is still called when the flag
    // is already set, and so gets to see the request.
    M12ScanProgress *p = &ctx->status->progress;
    const M12ScanOptions *o = ctx->options;
    if (o && o->cancel_flag && *o->cancel_flag) p->cancel_requested = 1;
    if (o && o->progress_callback && !o->progress_callback(p, o->user_data)) p->cancel_requested = 1;
    if (p->cancel_requested) {
        p->active = 0;
        p->cancelled = 1;
        p->complete = 0;
        return 0;
    }
    return 1;
}

bool cancel_seen(const M12AssetStatus *status) {
    return status->progress.cancel_requested || status->progress.cancelled;
}

// The hashing ahead of the finds reports inside the step of building the
// search roots: while it walks, only the cancel request is asked for.
int prehash_progress(uint64_t done, uint64_t total, void *user) {
    const M12ScanProgressContext *ctx = static_cast<const M12ScanProgressContext *>(user);
    // With a total of 0, m12_scan_progress_step_percent would put the step at 100 at once and hold
    // it there, since the percentage does not go back within a step.
    if (total == 0) return progress_poll(ctx);
    return m12_scan_progress_step_percent(ctx, done, total);
}

// ------------------------------------------------------------ scan pieces

struct Roots {
    char paths[M12_MAX_SEARCH_ROOTS][M12_ASSET_PATH_SIZE];
    int count;
};

// Prints the lists gathered during a scan to stderr. It is called at the end of a full scan that
// was not cancelled; four of the lists are emptied when a full scan starts, so their entries
// belong to this run.
void scan_diagnostics(const Roots &roots) {
    const int skipped = asset_scan_missing_extractor_count();
    for (int i = 0; i < skipped; ++i) {
        const char *path = asset_scan_missing_extractor_path(i);
        if (!path) continue;
        // An archive whose tool is present but not permitted calls for a restart with the option,
        // not for an installation, so the two cases get different advice.
        if (asset_external_archive_tool_available(path) && !external_archive_tools_allowed()) {
            std::fprintf(stderr,
                         "asset scan: external archive skipped (restart with --enable-external-archive-tools to "
                         "scan): %s\n",
                         path);
        } else {
            const char *tools = asset_scan_missing_extractor_tools(i);
            std::fprintf(stderr, "asset scan: external archive skipped (install one of %s): %s\n", tools ? tools : "",
                         path);
        }
    }
    const int damaged = asset_scan_damaged_archive_count();
    for (int i = 0; i < damaged; ++i) {
        std::fprintf(stderr, "asset scan: damaged archive skipped (%s): %s\n", asset_scan_damaged_archive_reason(i),
                     asset_scan_damaged_archive_path(i));
    }
    const int special = asset_scan_special_file_count();
    for (int i = 0; i < special; ++i) {
        std::fprintf(stderr, "asset scan: special file skipped (not a regular file): %s\n",
                     asset_scan_special_file_path(i));
    }
    const char *root_list[M12_MAX_SEARCH_ROOTS];
    for (int i = 0; i < roots.count; ++i) root_list[i] = roots.paths[i];
    // Has to run before the count is read, since it works on the same list and is given this
    // scan's roots to filter by.
    asset_scan_filter_access_denied_directories(root_list, roots.count);
    const int unreadable = asset_scan_access_denied_directory_count();
    for (int i = 0; i < unreadable; ++i) {
        const char *dir = asset_scan_access_denied_directory_path(i);
        std::fprintf(stderr, "asset scan: directory could not be read (check folder access permissions and rescan): %s\n",
                     dir ? dir : "(unknown path)");
    }
    const int locked = asset_scan_unreadable_file_count();
    for (int i = 0; i < locked; ++i) {
        std::fprintf(stderr, "asset scan: file could not be read (check file access permissions and rescan): %s\n",
                     asset_scan_unreadable_file_path(i));
    }
}

// Rows of a ";"-separated digest list: entries of 1 to 32 characters.
struct Md5List {
    // Up to sixteen digests of 32 characters plus terminator. The pointer array has one more place
    // for the closing null, which asset_find_by_md5_list depends on because it is given no count.
    char text[16][33];
    const char *ptrs[17];
    int count;
};

void split_md5_list(const char *list, Md5List *out) {
    out->count = 0;
    const char *p = list ? list : "";
    while (*p && out->count < 16) {
        const char *end = std::strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : std::strlen(p);
        // Empty entries and entries longer than 32 characters are skipped rather than cut, and
        // what follows the sixteenth kept entry is ignored. The list a;;b yields two entries, a
        // null list none.
        if (n >= 1 && n <= 32) {
            std::memcpy(out->text[out->count], p, n);
            out->text[out->count][n] = '\0';
            // The pointers refer to the text array of this same struct, so an Md5List must not be
            // copied or moved once it is filled.
            out->ptrs[out->count] = out->text[out->count];
            ++out->count;
        }
        if (!end) break;
        p = end + 1;
    }
    out->ptrs[out->count] = nullptr;
}

void apply_title_e_translated_discs(M12AssetStatus *status, int game) {
    if (game != M12_GAME_ZORVA) return;
    for (int32_t i = 0; i < row_count(game); ++i) {
        M12AssetVersionStatus &slot = status->versions[game][i];
        if (!slot.matched || !is_virtual(slot.matched_path) || !slot.version_id) continue;
        if (std::strcmp(slot.version_id, "zorva-saturn-jp") != 0 && std::strcmp(slot.version_id, "zorva") != 0) {
            continue;
        }
        char container[M12_ASSET_PATH_SIZE];
        char md5[33];
        // The digest is that of the whole container, not of the matched member. If the container
        // cannot be hashed, the match is left standing.
        if (!archive_part(slot.matched_path, container, sizeof container) || !asset_file_md5_hex(container, md5)) {
            continue;
        }
        for (const char *translated : k_zorva_translated_disc_md5s) {
            if (std::strcmp(md5, translated) == 0) {
                reset_slot(&slot);
                break;
            }
        }
    }
}

// The hits of one title's editions under each root, as the finds report
// them.
struct MatchHits {
    // Indexed first by root, then by catalogue row. With a full path for each pair of root and
    // edition the block is large, so m12_fill_game_versions keeps it on the heap.
    char path[k_max_match_roots][M12_MAX_GAME_VERSIONS][M12_ASSET_PATH_SIZE];
    int found[k_max_match_roots][M12_MAX_GAME_VERSIONS];
};

void find_title_hits(int game, const char roots[][M12_ASSET_PATH_SIZE], int root_count, MatchHits *hits) {
    const int32_t count = row_count(game);
    // The extra zeroed place ends the list with a null. Each digest sits at its row's index, so
    // hit i belongs to catalogue row i.
    const char *md5s[M12_MAX_GAME_VERSIONS + 1] = {};
    for (int32_t i = 0; i < count; ++i) {
        const M12AssetVersion *row = row_at(game, i);
        // A row without a digest takes part with an empty text, which the
        // finds leave out while keeping its position.
        md5s[i] = row_has_md5(row) ? row->md5 : "";
    }
    for (int r = 0; r < root_count; ++r) {
        if (count > 0) {
            asset_find_all_by_md5_list(roots[r], md5s, hits->path[r], hits->found[r], count, M12_SCAN_SEARCH_DEPTH);
        }
    }
    if (game != M12_GAME_TK2) return;
    // Title C: a loose graphics file is preferred beside its own dungeon.
    for (int r = 0; r < root_count; ++r) {
        for (int32_t i = 0; i < count; ++i) {
            if (!hits->found[r][i]) continue;
            char graphics[M12_ASSET_PATH_SIZE];
            char dungeon[M12_ASSET_PATH_SIZE];
            // A result of 1 replaces the hit with the graphics file that has its dungeon beside
            // it. A negative result withdraws the hit and reports the search as incomplete. With 0
            // the hit stays as first found.
            const int rc = tk2_v1_boot_find_loose_pair(roots[r], md5s[i], M12_SCAN_SEARCH_DEPTH, graphics, dungeon);
            if (rc == 1) {
                put_path(hits->path[r][i], M12_ASSET_PATH_SIZE, graphics);
            } else if (rc < 0) {
                hits->found[r][i] = 0;
                m12_report_discovery_incomplete("tk2", roots[r], rc == -2 ? "candidate-limit" : "allocation");
            }
        }
    }
}

// An extracted title E tree under a root was copied from one disc: the
// other discs' hits under that root are its leftovers, not copies.
void keep_extracted_trees_disc(const char roots[][M12_ASSET_PATH_SIZE], int root_count, MatchHits *hits) {
    static const char *const discs[] = {"zorva", "zorva-saturn-en-fan-v2", "zorva-saturn-fr-fan"};
    for (int r = 0; r < root_count; ++r) {
        char owner[M12_ASSET_PATH_SIZE];
        int profile = -1;
        if (!m12_zorva_find_extracted_owner_root(roots[r], owner) ||
            !m12_zorva_resolve_extracted_profile(owner, &profile, nullptr, nullptr)) {
            continue;
        }
        // A profile other than the two named here is taken as the French disc. With a tree from
        // the Japanese disc, the hits for the English and French discs under that root are cleared
        // and the Japanese one stays.
        const char *mapped = profile == m12_zorva_extracted_profile_index("zorva-saturn-jp")             ? discs[0]
                             : profile == m12_zorva_extracted_profile_index("zorva-saturn-en-extracted") ? discs[1]
                                                                                                          : discs[2];
        for (const char *disc : discs) {
            const int32_t i = M12_Catalogue_FindVersionIndex("zorva", disc);
            if (i >= 0 && i < M12_MAX_GAME_VERSIONS && std::strcmp(disc, mapped) != 0) hits->found[r][i] = 0;
        }
    }
}

// The first root holding an extracted title E tree of an edition not yet
// matched matches it, run from the tree's folder.
bool match_extracted_tree(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                          int32_t *data_dir_chosen, int explicit_path) {
    for (int r = 0; r < root_count; ++r) {
        char owner[M12_ASSET_PATH_SIZE], path[M12_ASSET_PATH_SIZE], md5[33];
        // The resolved profile number is used directly as title E's catalogue row below, so the
        // order of the profiles and the order of the rows must agree.
        int index = -1;
        if (!m12_zorva_find_extracted_owner_root(roots[r], owner) ||
            !m12_zorva_resolve_extracted_profile(owner, &index, path, md5) || index < 0 ||
            index >= row_count(M12_GAME_ZORVA) || index >= M12_MAX_GAME_VERSIONS) {
            continue;
        }
        M12AssetVersionStatus &slot = status->versions[M12_GAME_ZORVA][index];
        // An edition already matched by digest keeps its path, and the next root gets its turn.
        if (slot.matched) continue;
        slot.matched = 1;
        put_path(slot.matched_path, sizeof slot.matched_path, path);
        put_path(slot.md5, sizeof slot.md5, md5);
        // Replaces the runtime folder that the digest matches may have set, because the tree runs
        // from its own folder and not from the search root.
        copy_text(status->runtime_data_dir[M12_GAME_ZORVA], M12_ASSET_PATH_SIZE, owner);
        // data_dir moves to the first root that gave a match, once per scan, and not when the
        // player named a path. A null data_dir_chosen, as in a single-title scan, leaves data_dir
        // alone.
        if (data_dir_chosen && !*data_dir_chosen && !explicit_path) {
            copy_text(status->data_dir, sizeof status->data_dir, roots[r]);
            *data_dir_chosen = 1;
        }
        return true;
    }
    return false;
}

}  // namespace

// ================================================================ catalogue

int m12_game_index_from_id(const char *game_id) { return M12_Catalogue_GameIndex(game_id); }

const char *M12_Architecture_Label(uint32_t architecture) { return M12_Catalogue_ArchitectureLabel(architecture); }

const char *M12_Architecture_ShortLabel(uint32_t architecture) {
    return M12_Catalogue_ArchitectureShortLabel(architecture);
}

int32_t M12_AssetStatus_GetVersionCount(const char *game_id) { return M12_Catalogue_VersionCount(game_id); }

int32_t M12_AssetStatus_FindVersionIndex(const char *game_id, const char *version_id) {
    return M12_Catalogue_FindVersionIndex(game_id, version_id);
}

const char *M12_AssetStatus_GetVersionId(const char *game_id, int32_t index) {
    const M12AssetVersion *row = M12_Catalogue_GetVersion(game_id, index);
    return row ? row->version_id : nullptr;
}

int32_t M12_AssetStatus_GetVersionArchitecture(const char *game_id, int32_t index) {
    const M12AssetVersion *row = M12_Catalogue_GetVersion(game_id, index);
    return row ? row->architecture : 0;
}

const char *const *M12_AssetStatus_GetVersionCandidateNames(const char *game_id, int32_t index) {
    const M12AssetVersion *row = M12_Catalogue_GetVersion(game_id, index);
    return row ? row->candidate_names : nullptr;
}

int M12_AssetStatus_GameSupportsArchitecture(const char *game_id, int32_t architecture) {
    const int game = M12_Catalogue_GameIndex(game_id);
    // The automatic choice is no machine of its own, so asking for it gives 0, as an unknown title
    // does.
    if (game < 0 || architecture == M12_ARCH_AUTO || !launchable_architecture(architecture)) return 0;
    for (int32_t i = 0; i < row_count(game); ++i) {
        if (row_at(game, i)->architecture == architecture) return 1;
    }
    return 0;
}

int M12_AssetStatus_GameHasCompleteHashSet(const char *game_id) {
    // Judged by the first catalogue row alone. M12_AssetStatus_GameKnownHashCount looks at each
    // row.
    return row_has_md5(M12_Catalogue_GetVersion(game_id, 0)) ? 1 : 0;
}

int32_t M12_AssetStatus_GameKnownHashCount(const char *game_id) {
    const int game = M12_Catalogue_GameIndex(game_id);
    int32_t n = 0;
    for (int32_t i = 0; game >= 0 && i < row_count(game); ++i) n += row_has_md5(row_at(game, i)) ? 1 : 0;
    return n;
}

int32_t m12_required_file_count_for_game(const char *game_id) {
    // Fixed numbers by title index. They are independent of status->required_file_count, which
    // follows the required-file table and can grow by one row when title A lacks its launcher
    // files.
    switch (M12_Catalogue_GameIndex(game_id)) {
    case 0:
    case 1:
    case 2: return 2;
    case 3:
    case 4: return 1;
    default: return 0;
    }
}

int32_t M12_AssetStatus_GameRequiredFileCount(const char *game_id) {
    return m12_required_file_count_for_game(game_id);
}

int32_t M12_AssetStatus_GameVerifiedFileCount(const char *game_id) {
    return m12_required_file_count_for_game(game_id);
}

// ================================================================ progress

int m12_scan_progress_update(const M12ScanProgressContext *ctx, const char *task, const char *game_id,
                             const char *path, int counted) {
    // Without a record there is nothing to report to or to cancel, so the caller is told to go on.
    if (!ctx || !ctx->status) return 1;
    M12ScanProgress *p = &ctx->status->progress;
    if (progress_idle(p)) progress_reset(p);
    // A counted update opens a new step: the step number rises, capped at the total, and the
    // percentage within the step starts again from 0. An uncounted one changes just the texts.
    // Both end with a poll, so each update is also a point where the scan can be stopped.
    if (counted && p->completed_steps < p->total_steps) {
        ++p->completed_steps;
        p->step_percent = 0;
    }
    copy_text(p->task, sizeof p->task, task);
    copy_text(p->game_id, sizeof p->game_id, game_id);
    copy_text(p->current_path, sizeof p->current_path, path);
    return progress_poll(ctx);
}

int m12_scan_progress_step_percent(const M12ScanProgressContext *ctx, uint64_t done, uint64_t total) {
    if (!ctx || !ctx->status) return 1;
    M12ScanProgress *p = &ctx->status->progress;
    uint64_t percent = 100;
    if (total > 0) percent = done >= total ? 100 : done * 100 / total;
    // The callback is asked just when the whole percentage rises. With a total of 200, both 2 and
    // 3 done give 1, so the second makes no call, and 4 gives 2. In between, a request already in
    // the record still stops the work, without a callback for each file.
    if (percent > p->step_percent) {
        p->step_percent = (uint32_t)percent;
        return progress_poll(ctx);
    }
    return (p->cancel_requested || p->cancelled) ? 0 : 1;
}

void m12_scan_progress_finish(M12AssetStatus *status, int finished, int cancelled) {
    if (!status) return;
    M12ScanProgress *p = &status->progress;
    if (progress_idle(p)) progress_reset(p);
    p->active = 0;
    p->cancelled = cancelled ? 1 : 0;
    p->complete = finished ? 1 : 0;
    p->step_percent = 0;
    // A scan that ends early, for example on a direct request, has skipped steps. Filling up the
    // count lets the progress end full.
    if (finished && p->completed_steps < p->total_steps) p->completed_steps = p->total_steps;
    copy_text(p->task, sizeof p->task, cancelled ? "cancelled" : "complete");
    p->game_id[0] = '\0';
    p->current_path[0] = '\0';
}

void m12_scan_publish_cancelled_status(M12AssetStatus *status, const char *data_dir, const char *fallback_dir) {
    if (!status) return;
    // Progress and language are carried over the memset. data_dir and fallback_dir are read after
    // it, so they must not point into the status.
    const M12ScanProgress progress = status->progress;
    const int32_t language = status->tk1_dungeon_language;
    std::memset(status, 0, sizeof *status);
    status->progress = progress;
    status->tk1_dungeon_language = language;
    // The media record gets its own initialiser after the memset, as it does after each clearing
    // of the status in this code.
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    if (data_dir && data_dir[0]) put_path(status->data_dir, sizeof status->data_dir, data_dir);
    if (fallback_dir && fallback_dir[0]) {
        put_path(status->legacy_fallback_dir, sizeof status->legacy_fallback_dir, fallback_dir);
    }
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);
    M12ScanProgress *p = &status->progress;
    if (progress_idle(p)) progress_reset(p);
    p->active = 0;
    // The request is used up here, while cancelled stays set. cancel_seen therefore goes on
    // answering true, and callers can still tell how the scan ended.
    p->cancel_requested = 0;
    p->cancelled = 1;
    p->complete = 0;
    p->step_percent = 0;
    copy_text(p->task, sizeof p->task, "cancelled");
    p->game_id[0] = '\0';
    p->current_path[0] = '\0';
}

// ================================================================ roots and candidates

int m12_build_search_roots(char roots[M12_MAX_SEARCH_ROOTS][M12_ASSET_PATH_SIZE], const char *start_path,
                           char *fallback_out) {
    if (fallback_out) fallback_out[0] = '\0';
    if (!roots) return 0;
    for (int i = 0; i < M12_MAX_SEARCH_ROOTS; ++i) roots[i][0] = '\0';
    // A given path is the sole root. One that does not fit gives 0 roots rather than a cut path or
    // the default folders.
    if (start_path && start_path[0]) return put_path(roots[0], M12_ASSET_PATH_SIZE, start_path) ? 1 : 0;
    int count = 0;
    char resolved[FSP_PATH_MAX];
    if (FSP_ResolveDataDir(resolved, sizeof resolved, nullptr)) {
        if (fallback_out) put_path(fallback_out, M12_ASSET_PATH_SIZE, resolved);
        // The data folder comes first, then the originals folder, which is skipped when it is the
        // same text. If neither is usable the current folder is searched, so a call without a
        // start path returns at least one root.
        if (resolved[0] && put_path(roots[count], M12_ASSET_PATH_SIZE, resolved)) ++count;
    }
    char originals[FSP_PATH_MAX];
    if (FSP_GetDefaultOriginalsDir(originals, sizeof originals) && originals[0] &&
        (count == 0 || std::strcmp(roots[0], originals) != 0) &&
        put_path(roots[count], M12_ASSET_PATH_SIZE, originals)) {
        ++count;
    }
    if (count == 0) {
        copy_text(roots[0], M12_ASSET_PATH_SIZE, ".");
        count = 1;
    }
    return count;
}

// Answers whether the scan may go on, not whether something was found: 0 means cancelled, and 1
// stands both for a hit and for a search without one. A hit is told through
// has_original_file_candidate and ends the search at once.
int m12_scan_original_candidates(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                 const M12ScanProgressContext *ctx) {
    if (!status || !roots) return 1;
    const char *const *subdirs = M12_Catalogue_AssetCandidateSubdirs();
    const char *const *names = M12_Catalogue_OriginalCandidateNames();
    uint64_t subdir_count = 0;
    uint64_t name_count = 0;
    while (subdirs[subdir_count]) ++subdir_count;
    while (names[name_count]) ++name_count;
    // With 2 roots, 3 folders and 10 names the total is 60. A folder that is skipped adds its 10
    // names in one go, so the percentage still runs to the end.
    const uint64_t total = (uint64_t)(root_count > 0 ? root_count : 0) * subdir_count * name_count;
    uint64_t probes = 0;
    for (int r = 0; r < root_count; ++r) {
        if (!m12_scan_progress_update(ctx, "checking original file candidates", "", roots[r], 0)) return 0;
        for (uint64_t s = 0; s < subdir_count; ++s) {
            char folder[M12_ASSET_PATH_SIZE];
            const bool usable = subdirs[s][0] ? FSP_JoinPath(folder, sizeof folder, roots[r], subdirs[s])
                                              : put_path(folder, sizeof folder, roots[r]);
            // A folder that is not there holds none of the names: its probes
            // all fail without asking the file system for each one. Neither
            // is asked for what the scan's listings already say is not there.
            if (!usable || asset_find_listed_absent(folder) || !FSP_DirExists(folder)) {
                probes += name_count;
                if (!m12_scan_progress_step_percent(ctx, probes, total)) return 0;
                continue;
            }
            for (uint64_t n = 0; n < name_count; ++n) {
                char path[M12_ASSET_PATH_SIZE];
                if (FSP_JoinPath(path, sizeof path, folder, names[n]) && !asset_find_listed_absent(path)) {
                    // Opening the file shows that a regular, readable file has a known name. Its
                    // contents are not judged here; that is left to the digests.
                    if (FILE *fp = asset_open_regular_file(path)) {
                        std::fclose(fp);
                        status->has_original_file_candidate = 1;
                        m12_scan_progress_step_percent(ctx, 1, 1);
                        return 1;
                    }
                }
                ++probes;
                if (!m12_scan_progress_step_percent(ctx, probes, total)) return 0;
            }
        }
    }
    m12_scan_progress_step_percent(ctx, 1, 1);
    return cancel_seen(status) ? 0 : 1;
}

// Turns /games/TK1 into /games. The folder name is compared with case ignored, and both folders
// must exist. out is cleared before path is read, so the two must be different buffers.
int m12_promote_game_subdir_scan_root(const char *path, char *out) {
    if (out) out[0] = '\0';
    if (!path || !out || !FSP_DirExists(path)) return 0;
    const char *leaf = m12_path_leaf(path);
    bool named = false;
    for (const char *name : k_game_subdirs) named = named || ascii_ieq(leaf, name);
    if (!named || !FSP_ParentDir(out, M12_ASSET_PATH_SIZE, path) || !FSP_DirExists(out)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int m12_explicit_path_is_archive(const char *path) {
    if (!path) return 0;
    // Goes by the name alone, from its last dot: set.tar.ZIP qualifies and a name without a dot
    // does not. Whether the path is a regular file is for the caller to test.
    const char *dot = std::strrchr(path, '.');
    if (!dot) return 0;
    for (const char *ext : k_archive_extensions) {
        if (ascii_ieq(dot, ext)) return 1;
    }
    return 0;
}

int m12_try_match_version_fast_candidates(const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                          const M12AssetVersion *row, char *out_path, char *out_md5,
                                          int *out_root_index) {
    // root_count stands for no root and is what remains after a failure. Roots, then folders, then
    // names are tried in order and the first file with the row's digest wins; a file with a right
    // name but another digest is passed over.
    if (out_root_index) *out_root_index = root_count;
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    if (!roots || !row || !row->candidate_names || !row_has_md5(row) || !out_path || !out_md5) return 0;
    const char *const *subdirs = m12_fast_candidate_subdirs_for_game(row->game_id);
    if (!subdirs) return 0;
    for (int r = 0; r < root_count; ++r) {
        for (const char *const *sub = subdirs; *sub; ++sub) {
            char folder[M12_ASSET_PATH_SIZE];
            const bool usable = (*sub)[0] ? FSP_JoinPath(folder, sizeof folder, roots[r], *sub)
                                          : put_path(folder, sizeof folder, roots[r]);
            if (!usable) continue;
            for (const char *const *name = row->candidate_names; *name; ++name) {
                char path[M12_ASSET_PATH_SIZE];
                if (!FSP_JoinPath(path, sizeof path, folder, *name) || !FSP_FileExists(path)) continue;
                if (asset_file_matches_md5(path, row->md5)) {
                    put_path(out_path, M12_ASSET_PATH_SIZE, path);
                    put_path(out_md5, M12_ASSET_MD5_SIZE, row->md5);
                    if (out_root_index) *out_root_index = r;
                    return 1;
                }
            }
        }
    }
    return 0;
}

// ================================================================ matching

void m12_init_version_metadata(M12AssetStatus *status) {
    if (!status) return;
    for (int game = 0; game < M12_GAME_COUNT; ++game) reinit_game_slots(status, game);
}

void m12_init_required_file_skeleton(M12AssetStatus *status) {
    if (!status) return;
    for (int game = 0; game < M12_GAME_COUNT; ++game) build_required_rows(status, game);
}

void m12_fill_game_versions(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                            int root_count, int32_t *data_dir_chosen, int explicit_path, int keep_fmtowns) {
    // Rewrites the title's slots and its available flag from a digest search over the roots. The
    // flag is provisional: m12_apply_required_game_availability sets it again once the required
    // files are known.
    if (!status || game < 0 || game >= M12_GAME_COUNT) return;
    if (!roots || root_count < 0) root_count = 0;
    if (root_count > k_max_match_roots) root_count = k_max_match_roots;
    // Title B's FM Towns matches come from its own admission; keep them
    // across the re-initialisation below.
    std::unique_ptr<M12AssetVersionStatus[]> kept;
    if (keep_fmtowns && game == M12_GAME_RQZ) {
        kept.reset(new (std::nothrow) M12AssetVersionStatus[M12_MAX_GAME_VERSIONS]);
        if (kept) std::memcpy(kept.get(), status->versions[game], sizeof status->versions[game]);
    }
    reinit_game_slots(status, game);
    std::unique_ptr<MatchHits> hits(new (std::nothrow) MatchHits());
    if (!hits) {
        *available_flag(status, game) = 0;
        return;
    }
    // The editions' own known places are not probed first: the search below
    // decides every hit, and the probe would only warm the scan cache.
    find_title_hits(game, roots, root_count, hits.get());
    if (game == M12_GAME_ZORVA) keep_extracted_trees_disc(roots, root_count, hits.get());

    bool available = false;
    const int32_t count = row_count(game);
    for (int32_t i = 0; i < count && root_count > 0; ++i) {
        const M12AssetVersion *row = row_at(game, i);
        if (!row_has_md5(row)) continue;
        // Title A's Apple IIGS rows share one digest and are told apart by
        // their own admission; title D's Rev 1 ISO only ever comes from its
        // disc requests.
        if (game == M12_GAME_TK1 && row->architecture == M12_ARCH_APPLE_IIGS) continue;
        if (game == k_veskar && std::strcmp(row->version_id, "pce-jp-rev1-iso") == 0) continue;
        // The lowest root number wins, so the order of the roots is an order of preference: a hit
        // in a title's own subfolder beats one in the folder around it.
        int root = -1;
        for (int r = 0; r < root_count && root < 0; ++r) {
            if (hits->found[r][i]) root = r;
        }
        if (root < 0) continue;
        M12AssetVersionStatus &slot = status->versions[game][i];
        slot.matched = 1;
        put_path(slot.matched_path, sizeof slot.matched_path, hits->path[root][i]);
        put_path(slot.md5, sizeof slot.md5, row->md5);
        if (!launchable_architecture(row->architecture)) continue;
        available = true;
        // Each launchable match writes this folder again, so for now the last one in row order
        // stands. m12_prepare_runtime_media_owner later puts in the place of the first matched
        // edition.
        char *runtime = status->runtime_data_dir[game];
        // A loose file of title C runs from the folder it lies in, with the root as fallback. An
        // archive member has no such folder on disk, so it gets the root.
        if (game == M12_GAME_TK2 && !is_virtual(slot.matched_path)) {
            if (!FSP_ParentDir(runtime, M12_ASSET_PATH_SIZE, slot.matched_path)) {
                copy_text(runtime, M12_ASSET_PATH_SIZE, roots[root]);
            }
        } else {
            copy_text(runtime, M12_ASSET_PATH_SIZE, roots[root]);
        }
        if (data_dir_chosen && !*data_dir_chosen && !explicit_path) {
            copy_text(status->data_dir, sizeof status->data_dir, roots[root]);
            *data_dir_chosen = 1;
        }
    }

    if (game == M12_GAME_ZORVA && match_extracted_tree(status, roots, root_count, data_dir_chosen, explicit_path)) {
        available = true;
    }
    if (kept) {
        // Slots are laid out by catalogue row, so one index means the same edition before and
        // after the reset. Just the two FM Towns editions are put back; other old matches stay
        // cleared.
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersionStatus &old = kept[i];
            if (old.matched && old.version_id &&
                (std::strcmp(old.version_id, "fmtowns-en") == 0 || std::strcmp(old.version_id, "fmtowns-ja") == 0)) {
                status->versions[game][i] = old;
                available = true;
            }
        }
    }
    apply_title_e_translated_discs(status, game);
    *available_flag(status, game) = available ? 1 : 0;
}

const M12AssetVersionStatus *m12_first_matched_required_version(const M12AssetStatus *status, int game,
                                                                const M12RequiredFileStatus *row) {
    if (!status || game < 0 || game >= M12_GAME_COUNT) return nullptr;
    // Title C's PC-9801 demo never stands for the title's graphics file.
    const bool skip_demo = game == M12_GAME_TK2 && row && row->key && std::strcmp(row->key, "graphics") == 0;
    // The row makes a difference only for title C's graphics. For other rows, and for a null one,
    // the first match in catalogue order is returned, the demo included.
    for (int32_t i = 0; i < row_count(game); ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        if (!slot.matched) continue;
        if (skip_demo && slot.version_id && std::strcmp(slot.version_id, "pc98-ja-demo") == 0) continue;
        return &slot;
    }
    return nullptr;
}

int m12_required_hash_matches_alternatives(const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                           const M12RequiredFileStatus *row, const char *md5_alternatives,
                                           char *out_path, char *out_md5, int plain_files_only) {
    // Two sources are gathered, files at known places and one search hit per root, and then the
    // digest list is walked once. An earlier digest beats a later one whatever its source, and for
    // the same digest a known place beats a search hit. With the list A;B, B at a known place and
    // A found by the search, the file for A is returned.
    if (out_path) out_path[0] = '\0';
    if (out_md5) out_md5[0] = '\0';
    if (!roots || !row || !out_path || !out_md5 || root_count <= 0) return 0;
    if (root_count > k_max_match_roots) root_count = k_max_match_roots;
    Md5List list;
    split_md5_list(md5_alternatives, &list);
    if (list.count == 0) return 0;

    // The known places: the file named by the row's label in each of the
    // title's fast-candidate folders. Each is hashed once for all digests.
    struct KnownPlace {
        char path[M12_ASSET_PATH_SIZE];
        char md5[33];
    };
    std::unique_ptr<KnownPlace[]> known;
    int known_count = 0;
    const char *const *subdirs = m12_fast_candidate_subdirs_for_game(row->game_id);
    if (subdirs && row->label && row->label[0]) {
        int n = 0;
        while (subdirs[n]) ++n;
        // One entry per folder and root, so 4 folders and 2 roots need 8. If the memory cannot be
        // had, the known places are left out and the search alone decides.
        known.reset(new (std::nothrow) KnownPlace[(size_t)(n * root_count)]);
        for (int r = 0; known && r < root_count; ++r) {
            for (const char *const *sub = subdirs; *sub; ++sub) {
                char folder[M12_ASSET_PATH_SIZE];
                // The next free entry serves as scratch space and is overwritten until a file
                // there has been hashed; only then is it counted.
                KnownPlace &place = known[known_count];
                const bool usable = (*sub)[0] ? FSP_JoinPath(folder, sizeof folder, roots[r], *sub)
                                              : put_path(folder, sizeof folder, roots[r]);
                if (!usable || !FSP_JoinPath(place.path, sizeof place.path, folder, row->label) ||
                    !FSP_FileExists(place.path) || !asset_file_md5_hex(place.path, place.md5)) {
                    continue;
                }
                ++known_count;
            }
        }
    }

    // One search of each root for the whole list: the first digest in list
    // order found under a root is the one a search per digest would give.
    char searched[k_max_match_roots][M12_ASSET_PATH_SIZE] = {};
    // -1 marks a root without a hit. There must be one initialiser for each possible root: a place
    // left at 0 would read as a hit for the first digest.
    int searched_index[k_max_match_roots] = {-1, -1, -1};
    std::unique_ptr<char[][M12_ASSET_PATH_SIZE]> all;
    int all_found[16] = {};
    for (int r = 0; r < root_count; ++r) {
        if (plain_files_only) {
            if (!all) all.reset(new (std::nothrow) char[16][M12_ASSET_PATH_SIZE]);
            if (!all) break;
            if (asset_find_all_files_by_md5_list(roots[r], list.ptrs, all.get(), all_found, list.count,
                                                 M12_SCAN_SEARCH_DEPTH) > 0) {
                // This search reports a result for each digest, so the first one in list order is
                // picked here. The search in the other branch returns a single index itself.
                for (int j = 0; j < list.count; ++j) {
                    if (!all_found[j]) continue;
                    put_path(searched[r], M12_ASSET_PATH_SIZE, all[j]);
                    searched_index[r] = j;
                    break;
                }
            }
        } else {
            int index = -1;
            if (asset_find_by_md5_list(roots[r], list.ptrs, searched[r], M12_ASSET_PATH_SIZE, &index,
                                       M12_SCAN_SEARCH_DEPTH)) {
                searched_index[r] = index;
            }
        }
    }

    for (int j = 0; j < list.count; ++j) {
        for (int k = 0; k < known_count; ++k) {
            if (std::strcmp(known[k].md5, list.text[j]) == 0) {
                put_path(out_path, M12_ASSET_PATH_SIZE, known[k].path);
                put_path(out_md5, M12_ASSET_MD5_SIZE, list.text[j]);
                return 1;
            }
        }
        for (int r = 0; r < root_count; ++r) {
            if (searched_index[r] == j) {
                put_path(out_path, M12_ASSET_PATH_SIZE, searched[r]);
                put_path(out_md5, M12_ASSET_MD5_SIZE, list.text[j]);
                return 1;
            }
        }
    }
    return 0;
}

int m12_fill_required_files(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                            int root_count, int plain_files_only) {
    if (!status || game < 0 || game >= M12_GAME_COUNT) return 0;
    // Starts from blank rows, so what earlier admissions published is forgotten and the publishing
    // steps must run again afterwards. Each row then takes the first rule that fits: the matched
    // edition itself, the Amiga companion, a dungeon beside title C's graphics, and last the
    // general digest search. Title C's override has already replaced the digest list by then.
    build_required_rows(status, game);
    const uint64_t count = status->required_file_count[game];
    for (uint64_t i = 0; i < count; ++i) {
        M12RequiredFileStatus &row = status->required_files[game][i];
        const M12RequiredFileSpec *spec = required_spec_for(game, &row);
        const char *alternatives = spec ? spec->md5_alternatives : nullptr;
        const M12AssetVersionStatus *first = m12_first_matched_required_version(status, game, &row);
        const bool dungeon = row.key && std::strcmp(row.key, "dungeon") == 0;
        if (game == M12_GAME_TK2 && dungeon && first && first->version_id) {
            for (const Tk2DungeonOverride &o : k_tk2_dungeon_overrides) {
                if (std::strcmp(first->version_id, o.version_id) == 0) {
                    alternatives = M12_Catalogue_Digests()->tk2_pairs[o.pair][1];
                }
            }
        }
        // Such a row is the matched edition's own file. Without a match it stays unfound, and no
        // search is made for it.
        if (spec && spec->satisfied_by_version) {
            if (first && first->matched_path[0]) {
                row.found = 1;
                put_path(row.path, sizeof row.path, first->matched_path);
                put_path(row.md5, sizeof row.md5, first->md5);
            }
            continue;
        }
        // Title B's Amiga 3.1 and 3.5 English editions keep their dungeon
        // beside the graphics file.
        if (game == M12_GAME_RQZ && dungeon && first && first->version_id &&
            (std::strcmp(first->version_id, "amiga31-en") == 0 || std::strcmp(first->version_id, "amiga35-en") == 0)) {
            char companion[M12_ASSET_PATH_SIZE];
            char md5[33];
            // The tool check stands before the hashing, because hashing a member has to open its
            // archive. The digest must also be the known one; a file with the right name is not
            // enough.
            if (rqz_v1_amiga_selected_companion(first->matched_path, "DUNGEON.DAT", companion, sizeof companion) &&
                readable_without_forbidden_tools(companion) && asset_file_md5_hex(companion, md5) && m12_same_text(md5, M12_Catalogue_Digests()->rqz_amiga_dungeon_md5)) {
                row.found = 1;
                put_path(row.path, sizeof row.path, companion);
                put_path(row.md5, sizeof row.md5, md5);
            }
            // No general search follows, even when the companion is missing. Otherwise a dungeon
            // from another folder or edition could stand in for the one these editions keep beside
            // their graphics.
            continue;
        }
        // A loose graphics file takes the dungeon from its own folder first, searched at depth 0,
        // so that the pair comes from one copy. If none of the listed digests is there, the
        // general search below still runs.
        if (game == M12_GAME_TK2 && dungeon && first && !is_virtual(first->matched_path)) {
            char folder[M12_ASSET_PATH_SIZE];
            if (FSP_ParentDir(folder, sizeof folder, first->matched_path)) {
                Md5List list;
                split_md5_list(alternatives, &list);
                char found_paths[16][M12_ASSET_PATH_SIZE];
                int found[16] = {};
                if (list.count > 0 &&
                    asset_find_all_files_by_md5_list(folder, list.ptrs, found_paths, found, list.count, 0) > 0) {
                    for (int j = 0; j < list.count; ++j) {
                        if (!found[j]) continue;
                        row.found = 1;
                        put_path(row.path, sizeof row.path, found_paths[j]);
                        put_path(row.md5, sizeof row.md5, list.text[j]);
                        break;
                    }
                }
                if (row.found) continue;
            }
        }
        char path[M12_ASSET_PATH_SIZE];
        char md5[33];
        if (m12_required_hash_matches_alternatives(roots, root_count, &row, alternatives, path, md5,
                                                   plain_files_only)) {
            row.found = 1;
            put_path(row.path, sizeof row.path, path);
            put_path(row.md5, sizeof row.md5, md5);
        }
    }
    return all_required_found(status, game) ? 1 : 0;
}

namespace {

// A plain FM Towns graphics file stands for its edition only beside the one
// dungeon of the edition's digest.
bool tk1_towns_dungeon_beside(const char *graphics_path, bool english) {
    // Entry 0 is the English dungeon's digest and entry 1 the Japanese one. The name is looked up
    // with case ignored and has to be unique in the folder before it is hashed.
    const char *expected = M12_Catalogue_Digests()->tk1_fmtowns_dungeon_md5[english ? 0 : 1];
    char folder[M12_ASSET_PATH_SIZE];
    char dungeon[M12_ASSET_PATH_SIZE];
    return expected && expected[0] && FSP_ParentDir(folder, sizeof folder, graphics_path) &&
           FSP_FindUniqueFileIgnoreCase(folder, "DUNGEON.DAT", dungeon, sizeof dungeon) == 1 &&
           asset_file_matches_md5(dungeon, expected);
}

// Title A's matched editions are checked once more after its required
// files: an edition whose owner cannot give it a dungeon, or a loose FM
// Towns tree that cannot start, is dropped. 0 when editions were dropped
// and none is left (the title is then unavailable), else 1.
int tk1_recheck_matched_editions(M12AssetStatus *status) {
    const int language = status->tk1_dungeon_language;
    bool dropped = false;
    bool dungeon_problem = false;
    const char *missing_files = nullptr;
    char detail[M12_ASSET_PATH_SIZE] = "";
    for (int32_t i = 0; i < row_count(M12_GAME_TK1); ++i) {
        M12AssetVersionStatus &slot = status->versions[M12_GAME_TK1][i];
        if (!slot.matched) continue;
        const char *id = slot.version_id ? slot.version_id : "";
        const bool towns_en = std::strcmp(id, "fmtowns-en") == 0;
        const bool towns_ja = std::strcmp(id, "fmtowns-ja") == 0;
        // Three kinds of match are put to a test: an archive member with a known dungeon digest
        // must yield a dungeon for the chosen language, a loose FM Towns file needs its launcher
        // files and its dungeon, and amiga36-multi has a package test of its own. Other matches
        // are left as they are.
        if (is_virtual(slot.matched_path) && m12_tk1_loose_dungeon_md5(slot.md5)) {
            char dungeon[M12_ASSET_PATH_SIZE];
            char dungeon_md5[33];
            if (m12_tk1_default_dungeon_owner(slot.matched_path, slot.md5, dungeon, dungeon_md5, language) == 1) {
                continue;
            }
            std::fprintf(stderr, "glimmerak: TK1 %s virtual dungeon owner rejected: %s\n", id, slot.matched_path);
            dungeon_problem = true;
        } else if ((towns_en || towns_ja) && !is_virtual(slot.matched_path)) {
            char root[M12_ASSET_PATH_SIZE];
            // Both tests are made even when the first one fails, so that the required-file rows
            // can name both causes.
            const bool ready = m12_tk1_towns_loose_launcher_ready(slot.matched_path, towns_ja ? 1 : 0, root) == 1;
            const bool dungeon = tk1_towns_dungeon_beside(slot.matched_path, towns_en);
            if (ready && dungeon) continue;
            if (!dungeon) dungeon_problem = true;
            if (!ready) {
                missing_files = towns_en ? "AUTOEXEC.BAT / TMENU.EXP / TMENU.ICN / TMENU.INF / ETK.EXP"
                                         : "AUTOEXEC.BAT / TMENU.EXP / TMENU.ICN / TMENU.INF / JTK.EXP";
            }
            put_path(detail, sizeof detail, slot.matched_path);
            std::fprintf(stderr, "glimmerak: TK1 %s loose native owner incomplete: %s\n", id, detail);
        } else if (std::strcmp(id, "amiga36-multi") == 0) {
            if (m12_tk1_amiga36_package_ready(slot.matched_path, language) == 1) continue;
        } else {
            continue;
        }
        reset_slot(&slot);
        dropped = true;
    }
    if (!dropped || first_matched_slot(status, M12_GAME_TK1)) return 1;
    M12RequiredFileStatus *rows = status->required_files[M12_GAME_TK1];
    uint64_t &count = status->required_file_count[M12_GAME_TK1];
    for (uint64_t i = 0; dungeon_problem && i < count && i < (uint64_t)M12_MAX_REQUIRED_FILES; ++i) {
        if (!rows[i].key || std::strcmp(rows[i].key, "dungeon") != 0) continue;
        // The row may have been filled by a file that does not serve a dropped edition, so it goes
        // back to unfound. Its detail names the last loose tree that was rejected and is empty
        // when there was none.
        rows[i].found = 0;
        rows[i].path[0] = rows[i].md5[0] = '\0';
        put_path(rows[i].detail_path, sizeof rows[i].detail_path, detail);
    }
    // The added row names the launcher files that are wanted. It is required and unfound, so
    // all_required_found fails while it is there. count is a reference, so the status's own count
    // grows with it; the next build_required_rows removes the row again.
    if (missing_files && count < (uint64_t)M12_MAX_REQUIRED_FILES) {
        M12RequiredFileStatus &row = rows[count++];
        row = M12RequiredFileStatus{};
        row.game_id = "tk1";
        row.key = "native-launcher";
        row.label = missing_files;
        row.required = 1;
        put_path(row.detail_path, sizeof row.detail_path, detail);
    }
    return 0;
}

}  // namespace

void m12_apply_required_game_availability(M12AssetStatus *status, int game, int satisfied) {
    if (!status || game < 0 || game >= M12_GAME_COUNT) return;
    // For title A the order matters: the recheck may drop editions, then the owner's files are
    // published for what is left, and last the rows are checked again. Other titles take satisfied
    // as given.
    int32_t flag = satisfied ? 1 : 0;
    if (game == M12_GAME_TK1 && !tk1_recheck_matched_editions(status)) flag = 0;
    // Only the owner edition's own dungeon counts for title A.
    if (game == M12_GAME_TK1) m12_publish_tk1_required_owner(status, game, 1);
    if (game == M12_GAME_TK1 && !all_required_found(status, M12_GAME_TK1)) flag = 0;
    *available_flag(status, game) = flag;
}

// Gives what an edition is launched from: /g/set.zip::A.DAT gives /g/set.zip, /g/disc.cue gives
// itself, and /g/A.DAT gives /g. out is cleared before path is read, so the two must not share a
// buffer.
int m12_source_runtime_root(const char *path, char *out, size_t size) {
    if (out && size > 0) out[0] = '\0';
    if (!path || !path[0] || !out || size == 0) return 0;
    if (is_virtual(path)) return archive_part(path, out, size) ? 1 : 0;
    if (has_case_suffix(path, ".cue")) return put_path(out, size, path) ? 1 : 0;
    return FSP_ParentDir(out, size, path);
}

int m12_prepare_runtime_media_owner(M12AssetStatus *status, int game) {
    if (!status || game < 0 || game >= M12_GAME_COUNT) return 0;
    // The first matched edition in catalogue order owns the title's runtime folder. On a 0 from
    // here the scans withdraw the title's availability, as there is nothing to start it from.
    const M12AssetVersionStatus *first = first_matched_slot(status, game);
    if (!first || !first->matched_path[0]) return 0;
    // Title C launches from a package only while discovery still finds the
    // matched edition in it.
    if (game == M12_GAME_TK2 && is_virtual(first->matched_path) && !m12_tk2_virtual_path_has_native_owner(first)) {
        return 0;
    }
    char root[M12_ASSET_PATH_SIZE];
    if (!m12_source_runtime_root(first->matched_path, root, sizeof root)) return 0;
    copy_text(status->runtime_data_dir[game], M12_ASSET_PATH_SIZE, root);
    return 1;
}

void m12_refresh_veskar_media_status(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                     int root_count, const GlimmerakVeskarWalkedFiles *walked) {
    if (!status) return;
    GlimmerakVeskarMedia *media = &status->veskar_media;
    GlimmerakVeskarMedia_Init(media);
    // Candidates are classified into this scratch record and copied over on success, so a
    // half-filled attempt does not show in the status.
    std::unique_ptr<GlimmerakVeskarMedia> found(new (std::nothrow) GlimmerakVeskarMedia);
    if (!found) return;
    const M12AssetVersionStatus *first = nullptr;
    for (int32_t i = 0; i < row_count(k_veskar) && i < 6 && !first; ++i) {
        if (status->versions[k_veskar][i].matched) first = &status->versions[k_veskar][i];
    }
    if (first && first->matched_path[0]) {
        const char *track02 = first->matched_path;
        // A Track 02 matched through a CUE package: the sheet it came from
        // is its pair, even where the track is a slice of a one-file image
        // that no search for a sheet naming the file would find.
        const M12RequiredFileStatus *entry = nullptr;
        for (uint64_t i = 0; i < status->required_file_count[k_veskar] && i < M12_MAX_REQUIRED_FILES && !entry; ++i) {
            const M12RequiredFileStatus &row = status->required_files[k_veskar][i];
            if (row.key && std::strcmp(row.key, "track02") == 0 && row.found && row.detail_path[0]) entry = &row;
        }
        if (entry && has_case_suffix(entry->detail_path, ".cue")) {
            std::unique_ptr<VeskarV1Track02Intake> intake(new (std::nothrow) VeskarV1Track02Intake);
            // The sheet counts when its track verifies, the track's digest is that of the matched
            // edition, and the sheet describes a complete pair with a single data track. The
            // digest test keeps a sheet of another edition from being paired with this match.
            if (intake && veskar_v1_track02_raw_media_intake_discover(entry->detail_path, intake.get()) &&
                intake->status == VESKAR_TRACK02_INTAKE_VERIFIED && std::strcmp(intake->track02_md5, first->md5) == 0 &&
                GlimmerakVeskarMedia_ClassifyPath(entry->detail_path, found.get()) == 0 && found->pair_complete &&
                found->single_data_track) {
                *media = *found;
                // These two lines have to follow the copy of the whole record, which would
                // otherwise put the classification's own paths back.
                copy_text(media->track02_path, sizeof media->track02_path, intake->track02_path);
                copy_text(media->data_path, sizeof media->data_path, intake->track02_path);
                return;
            }
        }
        char folder[M12_ASSET_PATH_SIZE];
        bool paired = FSP_ParentDir(folder, sizeof folder, track02) &&
                      GlimmerakVeskarMedia_FindCuePairForTrack02(folder, track02, found.get()) == 0;
        // The folder of the Track 02 is asked first, so a sheet beside it wins over one elsewhere.
        // The roots then follow in order until one gives a pair.
        for (int r = 0; !paired && roots && r < root_count; ++r) {
            paired = GlimmerakVeskarMedia_FindCuePairForTrack02(roots[r], track02, found.get()) == 0;
        }
        if (paired) {
            *media = *found;
            return;
        }
        // Without a sheet the track is classified alone, which needs a loose file. If the layout
        // is still unknown after that, the roots are classified next, just as when no edition was
        // matched.
        if (!is_virtual(track02) && GlimmerakVeskarMedia_ClassifyPath(track02, found.get()) == 0) *media = *found;
        if (media->layout != VESKAR_MEDIA_LAYOUT_UNKNOWN) return;
    }
    // Ends at the first root that yields a known layout. When walked is given it must hold one
    // listing per root, at the root's own index.
    for (int r = 0; roots && r < root_count && media->layout == VESKAR_MEDIA_LAYOUT_UNKNOWN; ++r) {
        if (!roots[r][0]) continue;
        const int classified = walked ? GlimmerakVeskarMedia_ClassifyWalkedFiles(&walked[r], found.get())
                                      : GlimmerakVeskarMedia_ClassifyDirectory(roots[r], found.get());
        if (classified == 0) {
            *media = *found;
            // Media recognised by its layout counts as an original file even when no edition's
            // digest was matched.
            status->has_original_file_candidate = 1;
        }
    }
}

namespace {
// Empty until M12_AssetStatus_SetModernAssetOps fills it. Each pointer is tested before it is
// called, so without operations the pack is simply reported as not installed.
M12ModernAssetOps s_modern_asset_ops{};
}  // namespace

void M12_AssetStatus_SetModernAssetOps(const M12ModernAssetOps *ops) {
    // The table is copied, so the caller's own need not live on. A null takes the operations away
    // again.
    s_modern_asset_ops = ops ? *ops : M12ModernAssetOps{};
}

void m12_refresh_v22_modern_asset_status(M12AssetStatus *status) {
    if (!status) return;
    const M12ModernAssetOps &ops = s_modern_asset_ops;
    // The data folder is handed over before the manifest path is asked for, so that the path can
    // follow the folder of this scan.
    if (ops.set_manifest_path) ops.set_manifest_path(status->data_dir);
    const char *manifest = ops.get_manifest_path ? ops.get_manifest_path() : nullptr;
    // Installed means usable for V2.2: the manifest opens, the pack is
    // finished and its reviewer receipt promotes it.
    int installed = 0;
    if (manifest && manifest[0]) {
        if (FILE *fp = asset_open_regular_file(manifest)) {
            std::fclose(fp);
            installed = ops.assets_available && ops.assets_available() ? 1 : 0;
        }
    }
    status->v22_modern_assets_installed = installed;
    if (ops.set_installed) ops.set_installed(installed);
}

// ================================================================ scans

namespace {

// Title D alone: its verified result, the path named directly, then the
// places a collection keeps it, then any known Track 02 below the folder.
bool veskar_direct_requests(M12AssetStatus *status, const char *p) {
    // The first attempt that answers true ends the chain, so the order of the attempts is an order
    // of preference. The places below the folder are tried only when p is a folder.
    if (m12_reuse_verified_veskar_refresh(status, p) || m12_scan_direct_veskar_request(status, p, p)) return true;
    if (!FSP_DirExists(p)) return false;
    for (const char *region : {"japan", "usa"}) {
        char extras[M12_ASSET_PATH_SIZE];
        const int n = std::snprintf(extras, sizeof extras, "%s/veskar-extras/%s", p, region);
        if (n > 0 && (size_t)n < sizeof extras && FSP_DirExists(extras) &&
            m12_scan_direct_veskar_request(status, extras, p)) {
            return true;
        }
    }
    return m12_scan_veskar_child_dir(status, p, "veskar", nullptr) ||
           m12_scan_veskar_child_dir(status, p, "veskar", "jp") ||
           m12_scan_veskar_child_dir(status, p, "veskar", "us") ||
           m12_scan_veskar_arbitrary_direct_launch_root(status, p);
}

// Title E named directly: its disc, sheet or folder publishes title E
// alone. A sheet of the title's disc that cannot be used still ends the scan,
// naming the sheet and offering no title. 1 when the scan is over.
int zorva_direct_request(M12AssetStatus *status, const char *request, const char *data_source, bool tree_test) {
    if (m12_scan_direct_zorva_request(status, request, data_source)) {
        m12_scan_progress_finish(status, 1, 0);
        return 1;
    }
    // A full scan asks whether the sheet holds the title's tree, so a sheet of some other disc
    // falls through to the general search. In a single-title scan the title is already known, and
    // an existing .cue file is enough.
    const bool sheet = tree_test ? m12_zorva_cue_has_game_tree(request) != 0
                                 : (m12_zorva_path_has_cue_extension(request) && FSP_FileExists(request) &&
                                    !FSP_DirExists(request));
    if (!sheet) return 0;
    // Publishing the rejection settles the request. Returning 1 keeps a following search from
    // replacing it with matches from around the sheet.
    m12_publish_rejected_direct_zorva_cue(status, request);
    return 1;
}

// Title E's 7z package and CUE sheets of the collection, after its required
// files: either found satisfies them.
int admit_zorva_sources(M12AssetStatus *status, int game, const Roots &roots, int satisfied) {
    if (game != M12_GAME_ZORVA) return satisfied;
    // The 7z source is asked first, and when it is admitted the CUE sheets are not looked at. The
    // package then fills the data row, with its matched path both as path and as detail.
    if (m12_admit_zorva_7z_directory_source(status, game, roots.paths, roots.count)) {
        const int32_t index = M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-fan-v2");
        const M12AssetVersionStatus &slot = status->versions[game][index];
        for (uint64_t i = 0; i < status->required_file_count[game] && i < M12_MAX_REQUIRED_FILES; ++i) {
            M12RequiredFileStatus &row = status->required_files[game][i];
            if (!row.key || std::strcmp(row.key, "data") != 0) continue;
            row.found = 1;
            put_path(row.path, sizeof row.path, slot.matched_path);
            put_path(row.detail_path, sizeof row.detail_path, slot.matched_path);
            put_path(row.md5, sizeof row.md5, slot.md5);
        }
        return 1;
    }
    return m12_admit_zorva_cue_directory_sources(status, game, roots.paths, roots.count) ? 1 : satisfied;
}

// Title B's FM Towns CD copy, loose or packaged, ahead of its matching: 1
// when either admitted an edition, which the matching then keeps.
int admit_rqz_towns(M12AssetStatus *status, int game, const Roots &roots, const M12ScanProgressContext *ctx) {
    if (game != M12_GAME_RQZ) return 0;
    // Both are run into variables instead of being joined by a short-circuit, so finding a loose
    // tree does not keep the archives from being read.
    const int loose = m12_admit_rqz_fmtowns_loose_tree(status, game, roots.paths, roots.count);
    const int packaged = m12_admit_rqz_fmtowns_archive(status, game, roots.paths, roots.count, ctx);
    return loose || packaged ? 1 : 0;
}

// Title B's Amiga editions, kept only with the program files that start
// them beside their graphics.
void admit_rqz_amiga_packages(M12AssetStatus *status, int game, const Roots &roots, const char *named) {
    if (game != M12_GAME_RQZ) return;
    // The identity check comes last, since it judges the editions that the two admissions before
    // it may have put in place.
    m12_admit_rqz_amiga31_english_program_package(status, game, roots.paths, roots.count, named);
    m12_admit_rqz_amiga31_title_package(status, game, roots.paths, roots.count);
    m12_require_rqz_amiga31_package_identity(status, game);
}

// Title C's fixed packages, then the loose file the player named.
void admit_tk2_packages(M12AssetStatus *status, int game, const Roots &roots, const char *named) {
    if (game != M12_GAME_TK2) return;
    m12_admit_tk2_fmtowns_archive(status, game, roots.paths, roots.count, named);
    m12_admit_tk2_amiga_archive(status, game, roots.paths, roots.count, named);
    m12_admit_tk2_mac_archive(status, game, roots.paths, roots.count, named);
}

// Title C's graphics and dungeon inside the chosen edition's package, and
// the loose PC files it prefers to launch from. Answers whether every
// required file is now found.
int publish_tk2_packages(M12AssetStatus *status, int game, int satisfied) {
    if (game != M12_GAME_TK2) return satisfied;
    // The publishing steps work on the required rows, so the answer passed in may be out of date
    // and the rows are checked afresh at the end.
    m12_publish_tk2_pc_dos_required_files(status, game);
    m12_publish_tk2_fmtowns_required_files(status, game);
    m12_publish_tk2_mac_required_files(status, game);
    m12_publish_tk2_amiga_required_files(status, game);
    m12_prefer_tk2_loose_graphics_runtime_dir(status, game);
    return all_required_found(status, game) ? 1 : 0;
}

// Title A's packages, read for what the digest matching cannot see; 1 when
// an FM Towns package was admitted.
int admit_tk1_packages(M12AssetStatus *status, int game, const Roots &roots, const char *named) {
    if (game != M12_GAME_TK1) return 0;
    // The FM Towns answer makes a single-title scan look for the required files among plain files.
    // A full scan does not use it.
    const int towns = m12_admit_tk1_fmtowns_archive(status, game, roots.paths, roots.count, named);
    m12_admit_tk1_amiga_archive_packages(status, game, roots.paths, roots.count, named);
    m12_admit_explicit_tk1_atari_image(status, game, named);
    m12_admit_tk1_atari_st_nested_archive(status, game, roots.paths, roots.count, named);
    return towns;
}

// The packages again after the owner's files are published: a package's own
// graphics and dungeon stand until the availability step publishes the
// owner's. Answers whether every required file is now found.
int readmit_tk1_packages(M12AssetStatus *status, const Roots &roots, const char *named) {
    m12_admit_tk1_atari_st_nested_archive(status, M12_GAME_TK1, roots.paths, roots.count, named);
    m12_admit_tk1_amiga_archive_packages(status, M12_GAME_TK1, roots.paths, roots.count, named);
    return all_required_found(status, M12_GAME_TK1) ? 1 : 0;
}

// A title's matching inside a full scan: editions, required files,
// availability and runtime folder. 0 when cancelled.
int scan_one_title(M12AssetStatus *status, int game, const Roots &roots, int32_t *data_dir_chosen,
                   const char *named, bool explicit_regular, const M12ScanProgressContext *ctx) {
    // With a named path, data_dir stays with what the player chose. Without one, the first match
    // that counts may move it to the root it was found in.
    const int explicit_path = named && named[0] ? 1 : 0;
    const char *game_id = M12_Catalogue_GameId(game);
    // Runs ahead of the matching so that its answer can tell m12_fill_game_versions to keep the
    // admitted slots through its reset.
    const int rqz_towns = admit_rqz_towns(status, game, roots, ctx);
    // The archive admission is given the progress context and can be stopped inside. Its answer
    // does not tell that apart from finding nothing, so the record is asked.
    if (game == M12_GAME_RQZ && cancel_seen(status)) return 0;
    if (!m12_scan_progress_update(ctx, "matching game versions", game_id, status->data_dir, 1)) return 0;
    m12_fill_game_versions(status, game, roots.paths, roots.count, data_dir_chosen, explicit_path, rqz_towns);
    if (game == M12_GAME_RQZ) m12_admit_rqz_atari_directory_zips(status, game, roots.paths, roots.count, ctx);
    if (game == M12_GAME_RQZ && cancel_seen(status)) return 0;
    admit_rqz_amiga_packages(status, game, roots, named);
    admit_tk1_packages(status, game, roots, named);
    m12_select_tk1_archive_owner(status, game, named);
    m12_select_tk1_loose_file(status, game, named);
    m12_select_rqz_english_loose_file(status, game, named);
    // A named regular file is no folder to go through, so this step is left out for it. A 0 from
    // it stops the title and, through the caller, the whole scan.
    if (game == M12_GAME_TK2 && !explicit_regular &&
        !m12_admit_tk2_directory_zips(status, roots.paths, roots.count, ctx)) {
        return 0;
    }
    admit_tk2_packages(status, game, roots, named);
    m12_select_tk2_loose_file(status, game, named);
    bool plain_only = false;
    if (game == M12_GAME_RQZ) {
        const M12AssetVersionStatus *first = first_matched_slot(status, game);
        plain_only = first && first->version_id &&
                     (std::strcmp(first->version_id, "fmtowns-en") == 0 ||
                      std::strcmp(first->version_id, "fmtowns-ja") == 0);
    }
    // satisfied is handed from step to step; a step meant for another title returns it unchanged,
    // and the title's own step may replace it. The fill has to come first, because it blanks the
    // rows that the later steps write to.
    int satisfied = m12_fill_required_files(status, game, roots.paths, roots.count, plain_only ? 1 : 0);
    satisfied = admit_zorva_sources(status, game, roots, satisfied);
    satisfied = publish_tk2_packages(status, game, satisfied);
    m12_publish_tk1_required_owner(status, game, 0);
    if (game == M12_GAME_TK1) satisfied = readmit_tk1_packages(status, roots, named);
    if (game == M12_GAME_RQZ) {
        m12_publish_rqz_fmtowns_required_files(status, game, 0);
        m12_publish_rqz_atari_required_files(status, game);
        satisfied = all_required_found(status, game) ? 1 : 0;
    }
    // Each title counts three steps: matching, required files and runtime media. A new counted
    // call needs a matching change to M12_SCAN_TOTAL_STEPS, or the count reaches its cap before
    // the work is done.
    if (!m12_scan_progress_update(ctx, "matching required files", game_id, status->data_dir, 1)) return 0;
    m12_apply_required_game_availability(status, game, satisfied);
    // A required file can turn up by its digest under a name or in a folder that the candidate
    // check did not try, so finding one raises this flag too.
    if (!status->has_original_file_candidate && any_required_found(status, game)) {
        status->has_original_file_candidate = 1;
    }
    if (!m12_scan_progress_update(ctx, "preparing runtime media", game_id, status->runtime_data_dir[game], 1)) {
        return 0;
    }
    // A title with complete files but no place to launch from must not be offered, so its
    // availability is withdrawn again.
    if (!m12_prepare_runtime_media_owner(status, game)) m12_apply_required_game_availability(status, game, 0);
    m12_prefer_tk2_loose_graphics_runtime_dir(status, game);
    m12_normalize_tk2_runtime_owner(status, game);
    m12_preserve_tk1_game_data_root(status, game);
    m12_report_tk1_selected_files(status, game, named);
    return 1;
}

}  // namespace

// The path is tried as a direct request before anything is searched: a verified title D result,
// media of title D or E, then a ZIP or a title A disk. Each of these can end the scan. Otherwise a
// root is chosen, the record is cleared and the search takes the titles in turn. 1 means the scan
// came to its end; 0 means it was cancelled, or had no status or a path too long to hold.
int M12_AssetStatus_ScanWithOptionsImpl(M12AssetStatus *status, const char *path, const M12ScanOptions *options) {
    if (!status) return 0;
    const M12ScanProgressContext ctx{status, options};
    // Stored before the first point where the scan can be cancelled, since
    // m12_scan_publish_cancelled_status carries the language over from the record.
    status->tk1_dungeon_language = clean_language(options ? options->tk1_dungeon_language : 0);
    asset_scan_clear_missing_extractor_diagnostics();
    asset_scan_clear_access_denied_directories();
    asset_scan_clear_damaged_archives();
    asset_scan_clear_special_files();
    progress_reset(&status->progress);
    // The record still holds the previous scan's result until the roots are
    // built; a cancellation before then publishes the empty catalogue. The
    // path may point into the record itself (a rescan of its data folder),
    // so it is copied before the record is cleared.
    char p_copy[M12_ASSET_PATH_SIZE];
    if (!put_path(p_copy, sizeof p_copy, path ? path : "")) {
        m12_scan_publish_cancelled_status(status, "", "");
        return 0;
    }
    const char *p = p_copy;
    if (!m12_scan_progress_update(&ctx, "checking cached resume paths", "", p, 0)) {
        m12_scan_publish_cancelled_status(status, p, "");
        return 0;
    }
    // Title D's verified result for this very path, or title D named
    // directly, ends the scan.
    if (m12_reuse_verified_veskar_refresh(status, p)) {
        m12_scan_progress_finish(status, 1, 0);
        return 1;
    }
    if (!m12_scan_progress_update(&ctx, "checking direct launch path", "veskar", p, 0)) {
        m12_scan_publish_cancelled_status(status, p, "");
        return 0;
    }
    if (m12_scan_direct_veskar_request(status, p, p)) {
        m12_scan_progress_finish(status, 1, 0);
        return 1;
    }
    if (!m12_scan_progress_update(&ctx, "checking direct launch path", "zorva", p, 0)) {
        m12_scan_publish_cancelled_status(status, p, "");
        return 0;
    }
    if (zorva_direct_request(status, p, nullptr, true)) return 1;

    // For an existing file of this kind the request answers 1 with or without a title inside, so
    // the scan ends here. It goes on to the general search when p is not an existing file.
    if (has_case_suffix(p, ".zip") || tk1_explicit_disk(p)) {
        if (m12_scan_explicit_file_request(status, p, options)) {
            // The request also answers 1 when it was stopped part way, so the record has to tell
            // the two apart.
            if (cancel_seen(status)) {
                m12_scan_publish_cancelled_status(status, p, "");
                return 0;
            }
            m12_scan_progress_finish(status, 1, 0);
            return 1;
        }
    }

    // The scan root.
    char root[M12_ASSET_PATH_SIZE];
    // These two decide the root. A file such as /g/set.7z is searched through its folder /g. A
    // folder is its own root, or gives way to its parent when it is one of the collection's title
    // folders and exact_root is not set.
    const bool regular = p[0] && FSP_FileExists(p);
    char parent[M12_ASSET_PATH_SIZE];
    const bool has_parent = p[0] && FSP_ParentDir(parent, sizeof parent, p);
    if (regular && m12_explicit_path_is_archive(p)) {
        if (!m12_scan_progress_update(&ctx, "checking explicit file request", "", p, 0)) {
            m12_scan_publish_cancelled_status(status, p, "");
            return 0;
        }
        copy_text(root, sizeof root, has_parent ? parent : p);
    } else {
        if (!regular || !has_parent) {
            copy_text(root, sizeof root, p);
            char promoted[M12_ASSET_PATH_SIZE];
            if (!(options && options->exact_root) && m12_promote_game_subdir_scan_root(p, promoted)) {
                copy_text(root, sizeof root, promoted);
            }
        } else {
            copy_text(root, sizeof root, parent);
        }
        if (!m12_scan_progress_update(&ctx, "checking explicit file request", "", p, 0)) {
            m12_scan_publish_cancelled_status(status, p, "");
            return 0;
        }
        if (regular && !has_parent && m12_scan_explicit_file_request(status, p, options)) {
            if (cancel_seen(status)) {
                m12_scan_publish_cancelled_status(status, p, "");
                return 0;
            }
            m12_scan_progress_finish(status, 1, 0);
            return 1;
        }
    }

    // A fresh record from here on.
    const M12ScanProgress progress = status->progress;
    const int32_t language = status->tk1_dungeon_language;
    std::memset(status, 0, sizeof *status);
    status->tk1_dungeon_language = language;
    // A cancel request made by another thread since the last update is
    // kept across this reset, so it is never lost.
    status->progress.cancel_requested = progress.cancel_requested;
    progress_restart(&status->progress);
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);

    Roots roots{};
    char fallback[M12_ASSET_PATH_SIZE];
    // An empty root makes this choose the default folders, and fallback then receives the resolved
    // data folder. With a root given, fallback stays empty.
    roots.count = m12_build_search_roots(roots.paths, root, fallback);
    copy_text(status->legacy_fallback_dir, sizeof status->legacy_fallback_dir, fallback);
    if (!m12_scan_progress_update(&ctx, "building search roots", "", roots.count > 0 ? roots.paths[0] : root, 1)) {
        m12_scan_publish_cancelled_status(status, root, fallback);
        return 0;
    }
    // Every file the finds below may hash is hashed first, on every core;
    // the finds then answer from the scan cache.
    if (!asset_find_prehash_roots(roots.paths, roots.count, M12_SCAN_SEARCH_DEPTH, prehash_progress, (void *)&ctx)) {
        m12_scan_publish_cancelled_status(status, root, fallback);
        return 0;
    }
    copy_text(status->data_dir, sizeof status->data_dir, root[0] ? root : roots.paths[0]);
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        copy_text(status->runtime_data_dir[g], M12_ASSET_PATH_SIZE, status->data_dir);
    }

    // p and fallback are local buffers. That is needed here, because the cancelled record is
    // cleared before they are copied into it.
    auto cancelled = [&]() {
        m12_scan_publish_cancelled_status(status, p, fallback);
        return 0;
    };
    if (!m12_scan_progress_update(&ctx, "checking original file candidates", "", status->data_dir, 1) ||
        !m12_scan_original_candidates(status, roots.paths, roots.count, &ctx)) {
        return cancelled();
    }

    int32_t data_dir_chosen = 0;
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        if (!scan_one_title(status, g, roots, &data_dir_chosen, p, regular, &ctx)) return cancelled();
        // Title A's Apple IIGS rows are left out of the digest matching and are admitted here,
        // after the title's other editions have been settled.
        if (g == M12_GAME_TK1) m12_admit_tk1_iigs(status, roots.paths, roots.count, regular ? p : "", options);
    }

    if (!m12_scan_progress_update(&ctx, "refreshing media metadata", "", status->data_dir, 1)) return cancelled();
    {
        // Title D's sheet collection and folder classification walk the
        // same files below each root: they are listed once for both.
        std::unique_ptr<GlimmerakVeskarWalkedFiles[]> walked(new (std::nothrow)
                                                                 GlimmerakVeskarWalkedFiles[M12_MAX_SEARCH_ROOTS]);
        // The count of -1 marks a root that was not listed. If the listings cannot be allocated,
        // walked stays null and the classification goes through the folders itself.
        for (int r = 0; walked && r < roots.count && r < M12_MAX_SEARCH_ROOTS; ++r) {
            walked[r].count = -1;
            if (roots.paths[r][0]) GlimmerakVeskarMedia_WalkFiles(roots.paths[r], &walked[r]);
        }
        // Runs first, because the classification after it reads title D's matched slot and the
        // sheet noted in the track02 row.
        m12_scan_veskar_cue_packages(status, roots.paths, roots.count, walked.get());
        m12_refresh_veskar_media_status(status, roots.paths, roots.count, walked.get());
    }
    m12_refresh_veskar_track02_loader_receipt(status);
    m12_refresh_zorva_bpk_trailer_metadata(status, roots.paths, roots.count);
    // Left until after the titles, because it works from data_dir, which the matching may have
    // moved to the root of the first match.
    m12_refresh_v22_modern_asset_status(status);

    scan_diagnostics(roots);
    // Only a scan that ran to its end may tell the cache which files are
    // gone: a stopped one has not looked at everything.
    for (int r = 0; r < roots.count && r < M12_MAX_SEARCH_ROOTS; ++r) asset_scan_cache_note_complete_root(roots.paths[r]);
    m12_scan_progress_finish(status, 1, 0);
    return 1;
}

namespace {

// Scans of the whole collection running on this thread. Their walks are
// covered by the hashing ahead, which asks for the cancel request itself.
thread_local int t_collection_scans = 0;

int walk_poll(void *user) { return progress_poll(static_cast<const M12ScanProgressContext *>(user)); }

void scan_game(M12AssetStatus *status, const char *path, const char *game_id, const M12ScanOptions *options);

}  // namespace

int M12_AssetStatus_ScanWithOptions(M12AssetStatus *status, const char *path, const M12ScanOptions *options) {
    if (!status) return 0;
    // The begin and end calls have to pair up while the scan itself returns from many places, so
    // the scan is a function of its own between them. The counter tells title scans started from
    // inside, as for a named ZIP, to leave the walk poll alone.
    asset_find_batch_begin(0);
    ++t_collection_scans;
    const int done = M12_AssetStatus_ScanWithOptionsImpl(status, path, options);
    --t_collection_scans;
    return asset_find_batch_end(done);
}

int M12_AssetStatus_Scan(M12AssetStatus *status, const char *path) {
    return M12_AssetStatus_ScanWithOptions(status, path, nullptr);
}

void M12_AssetStatus_ScanGame(M12AssetStatus *status, const char *path, const char *game_id) {
    M12_AssetStatus_ScanGameWithOptions(status, path, game_id, nullptr);
}

void M12_AssetStatus_ScanGameWithOptions(M12AssetStatus *status, const char *path, const char *game_id,
                                         const M12ScanOptions *options) {
    if (!status) return;
    const bool asks = options && (options->progress_callback || options->cancel_flag);
    // No walk poll is set when there is nothing to ask, when a collection scan on this thread
    // already asks, or when the id is unknown, which scan_game turns into a full scan.
    if (!asks || t_collection_scans > 0 || M12_Catalogue_GameIndex(game_id) < 0) {
        scan_game(status, path, game_id, options);
        return;
    }
    // Nothing hashes ahead of one title's finds: over a folder as large as a
    // whole system tree they walk for minutes, so the walks themselves ask
    // for the cancel request (and the progress callback, which hears the
    // player quit). A scan stopped there keeps nothing it found.
    const M12ScanProgressContext ctx{status, options};
    // The poll holds a pointer to ctx in this stack frame, so it has to be taken back before the
    // function returns.
    asset_find_set_walk_poll(walk_poll, (void *)&ctx);
    scan_game(status, path, game_id, options);
    if (asset_find_walk_poll_stopped()) {
        char data_dir[M12_ASSET_PATH_SIZE];
        // Copied out first, because publishing clears the status before it reads its data_dir
        // argument.
        copy_text(data_dir, sizeof data_dir, status->data_dir);
        m12_scan_publish_cancelled_status(status, data_dir, "");
    }
    asset_find_set_walk_poll(nullptr, nullptr);
}

namespace {

// Scans for one title, and for the whole collection when the id is unknown. Titles D and E are
// first tried as direct requests, which may end the scan. Otherwise the record is cleared and
// stages like those of scan_one_title run, without hashing ahead and without counted steps. The
// other titles' slots stay empty.
void scan_game(M12AssetStatus *status, const char *path, const char *game_id, const M12ScanOptions *options) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (game < 0) {
        M12_AssetStatus_ScanWithOptions(status, path, options);
        return;
    }
    char p_copy[M12_ASSET_PATH_SIZE];
    // The path may point into the status, which is cleared further down, so a copy is used from
    // here on. A path that does not fit returns with the status untouched.
    if (!put_path(p_copy, sizeof p_copy, path ? path : "")) return;
    const char *p = p_copy;
    const M12ScanProgressContext ctx{status, options};
    const int32_t language = clean_language(options ? options->tk1_dungeon_language : 0);
    if (game == k_veskar) {
        status->tk1_dungeon_language = language;
        if (veskar_direct_requests(status, p)) {
            m12_scan_progress_finish(status, 1, 0);
            return;
        }
    }
    if (game == M12_GAME_ZORVA) {
        // The collection's title E folder, when there is one, is the request.
        char request[M12_ASSET_PATH_SIZE];
        // For the collection folder /g the request becomes /g/zorva when that folder exists;
        // otherwise p is the request as it stands. p itself is still passed on as the data source.
        if (!(FSP_DirExists(p) && FSP_JoinPath(request, sizeof request, p, "zorva") && FSP_DirExists(request))) {
            copy_text(request, sizeof request, p);
        }
        status->tk1_dungeon_language = language;
        if (zorva_direct_request(status, request, p, false)) return;
    }

    const bool regular = p[0] && FSP_FileExists(p);
    const bool archive = m12_explicit_path_is_archive(p) || (game == M12_GAME_TK1 && tk1_explicit_disk(p));
    // Title A's Amiga 2.0 package is read from the folder around it.
    const bool package_beside = game == M12_GAME_TK1 && std::strstr(p, "Tarkaneth_Amiga_EN_Version-20.zip") != nullptr;
    char root[M12_ASSET_PATH_SIZE];
    // A folder or an archive is its own root, and a loose file is searched through the folder
    // around it. A full scan differs here, as it searches the folder around an archive.
    if (!regular || FSP_DirExists(p) || (archive && !package_beside)) {
        copy_text(root, sizeof root, p);
    } else if (!FSP_ParentDir(root, sizeof root, p)) {
        copy_text(root, sizeof root, p);
    }

    std::memset(status, 0, sizeof *status);
    status->tk1_dungeon_language = language;
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    progress_reset(&status->progress);
    Roots roots{};
    roots.count = m12_build_search_roots(roots.paths, root, status->legacy_fallback_dir);
    // For the first three titles a subfolder named by the title's id, such as /g/tk2 in /g,
    // becomes root 0 and /g moves to root 1. The move has to come before root 0 is overwritten.
    // The first root with a hit wins in the matching, so the order is a preference.
    if (roots.count == 1 && root[0] && game <= 2) {
        char sub[M12_ASSET_PATH_SIZE];
        if (FSP_JoinPath(sub, sizeof sub, root, game_id) && FSP_DirExists(sub)) {
            // The title's own subfolder is searched first, and the folder
            // itself after it: a subfolder may hold only some of the
            // title's files (title B's rqzwin graphics beside an edition
            // whose disk images lie in the folder).
            copy_text(roots.paths[1], M12_ASSET_PATH_SIZE, roots.paths[0]);
            copy_text(roots.paths[0], M12_ASSET_PATH_SIZE, sub);
            roots.count = 2;
        }
    }
    copy_text(status->data_dir, sizeof status->data_dir, root[0] ? root : roots.paths[0]);
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        copy_text(status->runtime_data_dir[g], M12_ASSET_PATH_SIZE, status->data_dir);
    }
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);

    // Title C's PC-9821 package is opened by title C's own launch code.
    const bool tk2_pc9821 = game == M12_GAME_TK2 && regular && std::strstr(p, "Tarkaneth-II-Wendmoore_PC-9821_JA.zip");
    // These reports are made for a progress callback. Without one, a cancel flag is noticed by the
    // walk poll and by the steps that are given ctx.
    if (options && options->progress_callback) {
        for (int r = 0; r < roots.count; ++r) {
            if (!m12_scan_progress_update(&ctx, "search root", game_id, roots.paths[r], 0)) return;
        }
        if (!tk2_pc9821 && !m12_scan_progress_update(&ctx, "matching editions", game_id, p, 0)) return;
    }
    // The package becomes the data folder and the runtime source of each title, and the scan ends
    // as finished with its edition slots still empty.
    if (tk2_pc9821) {
        copy_text(status->data_dir, sizeof status->data_dir, p);
        for (int g = 0; g < M12_GAME_COUNT; ++g) copy_text(status->runtime_data_dir[g], M12_ASSET_PATH_SIZE, p);
        m12_scan_progress_finish(status, 1, 0);
        return;
    }

    const int rqz_towns = admit_rqz_towns(status, game, roots, &ctx);
    if (game == M12_GAME_RQZ && cancel_seen(status)) return;
    // Set by the admission just made or by the caller's option. Besides asking the matching to
    // keep the FM Towns slots, it limits the search for required files below to plain files.
    const int keep_fmtowns = (game == M12_GAME_RQZ && ((options && options->rqz_fmtowns_admitted) || rqz_towns)) ? 1 : 0;
    m12_fill_game_versions(status, game, roots.paths, roots.count, nullptr, p[0] ? 1 : 0, keep_fmtowns);
    if (game == M12_GAME_RQZ) m12_admit_explicit_rqz_atari_image(status, game, p);
    admit_rqz_amiga_packages(status, game, roots, p);
    const int tk1_towns = admit_tk1_packages(status, game, roots, p);
    // A named ZIP is read by itself for title C's editions, while a folder is gone through for
    // ZIPs and then for the fixed packages. A named file of another kind takes neither way and is
    // left to the digest matching and the selection after it.
    if (game == M12_GAME_TK2 && regular && has_case_suffix(p, ".zip")) {
        if (m12_admit_tk2_zip_profile(status, game, p, 1, &ctx) < 0) return;
    } else if (game == M12_GAME_TK2 && !regular) {
        if (!m12_admit_tk2_directory_zips(status, roots.paths, roots.count, &ctx)) return;
        admit_tk2_packages(status, game, roots, p);
    }
    m12_select_tk2_loose_file(status, game, p);
    m12_select_tk1_archive_owner(status, game, p);
    m12_select_tk1_loose_file(status, game, p);
    m12_select_rqz_english_loose_file(status, game, p);
    int satisfied = m12_fill_required_files(status, game, roots.paths, roots.count, keep_fmtowns || tk1_towns);
    satisfied = admit_zorva_sources(status, game, roots, satisfied);
    satisfied = publish_tk2_packages(status, game, satisfied);
    if (game == M12_GAME_RQZ) {
        m12_publish_rqz_fmtowns_required_files(status, game, rqz_towns);
        m12_publish_rqz_atari_required_files(status, game);
        satisfied = all_required_found(status, game) ? 1 : 0;
    }
    // m12_fill_required_files has just rebuilt the rows, so the packages get another turn before
    // the owner's files are published.
    if (game == M12_GAME_TK1) m12_admit_tk1_amiga_archive_packages(status, game, roots.paths, roots.count, p);
    m12_publish_tk1_required_owner(status, game, 0);
    if (game == M12_GAME_TK1) satisfied = readmit_tk1_packages(status, roots, p);
    // Availability is settled before the runtime owner is chosen, because title A's recheck may
    // drop the very edition that m12_prepare_runtime_media_owner would otherwise take.
    m12_apply_required_game_availability(status, game, satisfied);
    if (satisfied) status->has_original_file_candidate = 1;
    if (!m12_prepare_runtime_media_owner(status, game)) m12_apply_required_game_availability(status, game, 0);
    m12_prefer_tk2_loose_graphics_runtime_dir(status, game);
    m12_preserve_tk1_game_data_root(status, game);
    m12_report_tk1_selected_files(status, game, p);
    if (game == M12_GAME_TK1) m12_admit_tk1_iigs(status, roots.paths, roots.count, regular ? p : "", options);
    m12_normalize_tk2_runtime_owner(status, game);
    if (game == k_veskar) {
        m12_refresh_veskar_media_status(status, roots.paths, roots.count);
        m12_refresh_veskar_track02_loader_receipt(status);
    }
    if (game == M12_GAME_ZORVA) m12_refresh_zorva_bpk_trailer_metadata(status, roots.paths, roots.count);
    if (game == M12_GAME_TK1) m12_refresh_v22_modern_asset_status(status);
    m12_scan_progress_finish(status, 1, 0);
}

}  // namespace

int m12_scan_explicit_file_request(M12AssetStatus *status, const char *given, const M12ScanOptions *options) {
    char path[M12_ASSET_PATH_SIZE];
    // The one way to a 0: no status, or a path that is empty, too long or names no existing file.
    // After this line the status holds a title, a stopped scan or an empty catalogue, and the
    // answer is 1.
    if (!status || !given || !given[0] || !put_path(path, sizeof path, given) || !FSP_FileExists(path)) return 0;
    if (has_case_suffix(path, ".zip") || tk1_explicit_disk(path)) {
        // Room for the longest path, the two colons and the terminator: path holds at most one
        // character less than M12_ASSET_PATH_SIZE.
        char prefix[M12_ASSET_PATH_SIZE + 2];
        std::snprintf(prefix, sizeof prefix, "%s::", path);
        const size_t prefix_len = std::strlen(prefix);
        // The order decides when a file holds more than one title: the first one that is available
        // from inside the file ends the search. Each title's scan clears the record, so nothing of
        // a failed attempt is carried into the next.
        static const char *const k_order[] = {"tk2", "tk1", "rqz"};
        for (const char *game_id : k_order) {
            M12_AssetStatus_ScanGameWithOptions(status, path, game_id, options);
            if (cancel_seen(status)) return 1;
            const int game = M12_Catalogue_GameIndex(game_id);
            bool kept = false;
            for (int32_t i = 0; i < row_count(game); ++i) {
                // The prefix must be followed by a member name, so the bare archive path does not
                // count. Matches outside the file are reset, so that M12_AssetStatus_GameAvailable
                // then judges by what lies inside it.
                M12AssetVersionStatus &slot = status->versions[game][i];
                // Only editions inside the named file count.
                if (slot.matched && std::strncmp(slot.matched_path, prefix, prefix_len) == 0 &&
                    slot.matched_path[prefix_len]) {
                    kept = true;
                } else {
                    reset_slot(&slot);
                }
            }
            if (kept && M12_AssetStatus_GameAvailable(status, game_id)) {
                // The named file itself is the runtime source, also for an edition that lies in an
                // archive nested inside it.
                copy_text(status->runtime_data_dir[game], M12_ASSET_PATH_SIZE, path);
                return 1;
            }
        }
    }
    // Nothing of any title in the file: an empty catalogue around it.
    const int32_t language = clean_language(status->tk1_dungeon_language);
    // Progress is kept so that the caller can finish the scan it has running. Apart from the
    // language, the rest of the last attempted title is dropped.
    const M12ScanProgress progress = status->progress;
    std::memset(status, 0, sizeof *status);
    status->progress = progress;
    status->tk1_dungeon_language = language;
    parent_or_dot(status->data_dir, path);
    char resolved[FSP_PATH_MAX];
    if (FSP_ResolveDataDir(resolved, sizeof resolved, nullptr)) {
        put_path(status->legacy_fallback_dir, sizeof status->legacy_fallback_dir, resolved);
    }
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        copy_text(status->runtime_data_dir[g], M12_ASSET_PATH_SIZE, status->data_dir);
    }
    m12_init_version_metadata(status);
    m12_init_required_file_skeleton(status);
    // The file exists and was named outright, so it counts as a candidate although no title was
    // recognised in it.
    status->has_original_file_candidate = 1;
    GlimmerakVeskarMedia_Init(&status->veskar_media);
    if (!is_virtual(path)) {
        std::unique_ptr<GlimmerakVeskarMedia> media(new (std::nothrow) GlimmerakVeskarMedia);
        if (media && GlimmerakVeskarMedia_ClassifyPath(path, media.get()) == 0) status->veskar_media = *media;
    }
    m12_refresh_v22_modern_asset_status(status);
    return 1;
}

// ================================================================ result questions

namespace {

// A slot qualifies for an architecture when the scan matched it and its
// catalogue row is launchable on that architecture.
bool slot_qualifies(const M12AssetStatus *status, int game, int32_t index, int32_t architecture) {
    const M12AssetVersion *row = row_at(game, index);
    if (!row) return false;
    const M12AssetVersionStatus &slot = status->versions[game][index];
    return slot.matched && slot.version_id && row->architecture == architecture &&
           launchable_architecture(architecture);
}

int32_t first_qualifying(const M12AssetStatus *status, int game, int32_t architecture) {
    for (int32_t i = 0; i < row_count(game); ++i) {
        if (slot_qualifies(status, game, i, architecture)) return i;
    }
    return -1;
}

// Title A's Atari ST reference edition: version 1.1 from one particular
// disk collection is preferred over the other Atari ST rows. (The
// collection's own misspelt file name is kept.)
int32_t tk1_atari_st_reference_index(const M12AssetStatus *status, int game) {
    if (game != M12_GAME_TK1) return -1;
    // Finds the st11-en row and accepts it only when its match lies in that collection's archive,
    // which takes both texts in the matched path. Otherwise -1 sends first_for_architecture back
    // to plain row order.
    int32_t index = -1;
    for (int32_t i = 0; i < row_count(game); ++i) {
        if (std::strcmp(row_at(game, i)->version_id, "st11-en") == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) return -1;
    const M12AssetVersionStatus &slot = status->versions[game][index];
    if (!slot.matched) return -1;
    if (!std::strstr(slot.matched_path, "Game,Tarkaneth,Atari_ST,Software.7z::Floppy Disks STX/") ||
        !std::strstr(slot.matched_path, "Tarkaneth for Atati ST v1.1 (English).stx::GRAPHICS.DAT")) {
        return -1;
    }
    return index;
}

int32_t first_for_architecture(const M12AssetStatus *status, int game, int32_t architecture) {
    if (architecture == M12_ARCH_ATARI_ST) {
        int32_t reference = tk1_atari_st_reference_index(status, game);
        if (reference >= 0) return reference;
    }
    return first_qualifying(status, game, architecture);
}

}  // namespace

M12ScanProgress *M12_AssetStatus_GetScanProgress(M12AssetStatus *status) {
    return status ? &status->progress : nullptr;
}

M12AssetStatus *M12_AssetStatus_RequestCancel(M12AssetStatus *status) {
    if (status) status->progress.cancel_requested = 1;
    return status;
}

int32_t M12_AssetStatus_GameAvailable(const M12AssetStatus *status, const char *game_id) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (!status || game < 0) return 0;
    // The stored flag is needed but does not settle the answer. With the flag set, one launchable
    // match gives 1, matches for X68000 or PC-9801 alone give 0, and a title without any matched
    // slot gives the flag itself.
    const int32_t flag = *available_flag(status, game);
    if (!flag) return 0;
    bool any_matched = false;
    for (int32_t i = 0; i < row_count(game); ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        if (!slot.matched) continue;
        any_matched = true;
        // Editions found only for machines the program cannot run (X68000,
        // PC-9801) do not make the title available.
        if (slot.version_id && launchable_architecture(row_at(game, i)->architecture)) return 1;
    }
    return any_matched ? 0 : flag;
}

const char *M12_AssetStatus_GetRQZLaunchBlockReason(const M12AssetStatus *status) {
    return status ? status->rqz_launch_block_reason : "";
}

int32_t M12_AssetStatus_HasOriginalFileCandidate(const M12AssetStatus *status) {
    return status ? status->has_original_file_candidate : 0;
}

int32_t M12_AssetStatus_V22ModernAssetsInstalled(const M12AssetStatus *status) {
    return status ? status->v22_modern_assets_installed : 0;
}

const char *M12_AssetStatus_GetDataDir(const M12AssetStatus *status) {
    return status && status->data_dir[0] ? status->data_dir : ".";
}

const char *M12_AssetStatus_GetLegacyFallbackDir(const M12AssetStatus *status) {
    return status ? status->legacy_fallback_dir : "";
}

const char *M12_AssetStatus_GetRuntimeDataDir(const M12AssetStatus *status, const char *game_id) {
    if (!status) return ".";
    // Falls back from the title's folder to the data folder and then to the current folder, so the
    // result is neither null nor empty. An unknown id gets the data folder.
    const int game = M12_Catalogue_GameIndex(game_id);
    if (game >= 0 && status->runtime_data_dir[game][0]) return status->runtime_data_dir[game];
    return status->data_dir[0] ? status->data_dir : ".";
}

int M12_AssetStatus_ResolveRuntimeDataDirForVersion(const M12AssetStatus *status, const char *game_id,
                                                    const char *version_id, char *out, size_t out_size) {
    // Goes by the named edition's own path and not by the title's owner, so two editions of one
    // title can give different places. An archive member gives its archive. A CUE sheet gives its
    // folder here, while m12_source_runtime_root gives the sheet itself.
    if (out && out_size > 0) out[0] = '\0';
    if (!status || !game_id || !version_id || !out || out_size == 0) return 0;
    const int game = M12_Catalogue_GameIndex(game_id);
    const int32_t index = M12_Catalogue_FindVersionIndex(game_id, version_id);
    if (game < 0 || index < 0 || index >= M12_MAX_GAME_VERSIONS) return 0;
    const M12AssetVersionStatus &slot = status->versions[game][index];
    if (!slot.matched || !slot.matched_path[0]) return 0;
    if (is_virtual(slot.matched_path)) return archive_part(slot.matched_path, out, out_size) ? 1 : 0;
    return FSP_ParentDir(out, out_size, slot.matched_path);
}

const M12AssetVersionStatus *M12_AssetStatus_GetVersion(const M12AssetStatus *status, const char *game_id,
                                                        int32_t index) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (!status || game < 0 || index < 0 || index >= row_count(game)) return nullptr;
    return &status->versions[game][index];
}

const M12AssetVersionStatus *M12_AssetStatus_GetFirstMatchedVersion(const M12AssetStatus *status,
                                                                   const char *game_id) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (!status || game < 0) return nullptr;
    for (int32_t i = 0; i < row_count(game); ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        // A match can have an empty path when the path was too long for the slot. It is passed
        // over here, so the caller gets a slot that names a file.
        if (slot.matched && slot.matched_path[0]) return &slot;
    }
    return nullptr;
}

uint64_t M12_AssetStatus_GetRequiredFileCount(const M12AssetStatus *status, const char *game_id) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (!status || game < 0) return 0;
    const uint64_t count = status->required_file_count[game];
    return count > (uint64_t)M12_MAX_REQUIRED_FILES ? (uint64_t)M12_MAX_REQUIRED_FILES : count;
}

const M12RequiredFileStatus *M12_AssetStatus_GetRequiredFile(const M12AssetStatus *status, const char *game_id,
                                                            uint64_t index) {
    // The count is 0 for a null status and for an unknown title, so this one test covers both, and
    // the lookup after it runs with a known title index.
    if (index >= M12_AssetStatus_GetRequiredFileCount(status, game_id)) return nullptr;
    return &status->required_files[M12_Catalogue_GameIndex(game_id)][index];
}

int32_t M12_AssetStatus_FindFirstMatchedVersionForArchitecture(const M12AssetStatus *status, const char *game_id,
                                                               int32_t architecture) {
    const int game = M12_Catalogue_GameIndex(game_id);
    if (!status || game < 0) return -1;
    // A machine asked for by number is looked up directly. The automatic choice walks the title's
    // row of k_auto_priority up to its closing 0: with the row 4, 2, 3 and matches for 2 and 3,
    // the edition for 2 is returned. -1 means that none of the listed machines has a match.
    if (architecture != M12_ARCH_AUTO) return first_for_architecture(status, game, architecture);
    for (const int32_t *arch = k_auto_priority[game]; *arch; ++arch) {
        int32_t index = first_for_architecture(status, game, *arch);
        if (index >= 0) return index;
    }
    return -1;
}

int M12_AssetStatus_GameHasMatchedArchitecture(const M12AssetStatus *status, const char *game_id,
                                               int32_t architecture) {
    return M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, game_id, architecture) >= 0 ? 1 : 0;
}

const VeskarV1Track02Campaign *M12_AssetStatus_GetVeskarCampaignMedia(const M12AssetStatus *status) {
    return status ? &status->veskar_campaign : nullptr;
}

const VeskarV1Track02CaptureTargetPlan *M12_AssetStatus_GetVeskarCaptureTargetPlan(const M12AssetStatus *status) {
    return status ? &status->veskar_capture_plan : nullptr;
}

int M12_AssetStatus_VeskarCampaignMediaLaunchReady(const M12AssetStatus *status) {
    return status ? veskar_v1_track02_campaign_ready(&status->veskar_campaign) : 0;
}

// The plan stays only while the rediscovered media still binds to it, so
// two rescans of unchanged media keep what was bound to that plan; a plan
// that no longer fits (or media that went away) is dropped with it.
int M12_AssetStatus_ScanVeskarCampaignMedia(M12AssetStatus *status, const char *path, const char *track02_md5,
                                            const M12ScanOptions *) {
    if (!status) return 0;
    veskar_v1_track02_campaign_media_discover(path, track02_md5, -1, &status->veskar_campaign);
    if (!veskar_v1_track02_campaign_media_bind_capture_plan(&status->veskar_campaign, &status->veskar_capture_plan)) {
        status->veskar_capture_plan = VeskarV1Track02CaptureTargetPlan{};
    }
    return status->veskar_campaign.status == VESKAR_CAMPAIGN_STATUS_READY ? 1 : 0;
}

const M12ZorvaBpkTrailer *M12_AssetStatus_GetZorvaBpkTrailerMetadata(const M12AssetStatus *status) {
    return status ? &status->zorva_bpk_trailer : nullptr;
}

const GlimmerakVeskarMedia *M12_AssetStatus_GetVeskarMediaStatus(const M12AssetStatus *status) {
    return status ? &status->veskar_media : nullptr;
}

// ================================================================ paths

const char *m12_path_leaf(const char *path) {
    if (!path) return "";
    const char *leaf = path;
    // Both kinds of slash count on each platform, so a/b\c gives c on any of them. A path that
    // ends in a slash gives an empty leaf.
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') leaf = p + 1;
    }
    return leaf;
}

int m12_path_tail_equals(const char *path, const char *name) {
    return ascii_ieq(m12_path_leaf(path ? path : ""), name);
}

int ascii_ieq(const char *a, const char *b) {
    // A null on either side counts as unequal, even against another null, so a missing name can be
    // passed without a test.
    return a && b && gk_ascii_equal_nocase(a, b) ? 1 : 0;
}

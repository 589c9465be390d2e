#include "host/scan_report_m11.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_status_m12.h"
#include "deps/deps_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/glimmerak_version.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "host/required_file_state_m11.h"
#include "shared/media/admission/zorva_media_m12.h"

namespace {

struct ScanTitle {
    const char *game_id;
    const char *title;
};

const ScanTitle kScanTitles[] = {
    {"tk1", "Tarkaneth"},
    {"rqz", "Rekzaal"},
    {"tk2", "Tarkaneth II: The Legend of Wendmoore"},
    {"zorva", "Tarkaneth Zorva"},
    {"veskar", "Veskariad"},
};

// Title B's fingerprint records that are neither its graphics file nor its
// dungeon: programs, music and the like that prove the source media.
constexpr uint32_t k_role_graphics = 1;
constexpr uint32_t k_role_dungeon = 11;
constexpr int k_max_source_records = 128;  // the fingerprint table holds 113
constexpr int k_source_search_depth = 32;

const char *title_for_game(const char *game_id) {
    if (!game_id || !game_id[0]) return nullptr;
    for (const ScanTitle &t : kScanTitles) {
        if (std::strcmp(t.game_id, game_id) == 0) return t.title;
    }
    return nullptr;
}

bool is_game(const char *game_id, const char *name) { return game_id && std::strcmp(game_id, name) == 0; }

struct ReportContext {
    FILE *out;
};

// Never stops the scan: the report is for watching, not steering.
int verbose_scan_progress(const M12ScanProgress *progress, void *user_data) {
    const ReportContext *ctx = static_cast<const ReportContext *>(user_data);
    if (!progress || !ctx || !ctx->out) return 1;
    size_t percent = 0;
    if (progress->total_steps > 0) {
        const uint64_t done = progress->completed_steps * 100u + progress->step_percent;
        percent = (size_t)(done / progress->total_steps);
        if (percent > 100) percent = 100;
    }
    const char *title = title_for_game(progress->game_id);
    std::fprintf(ctx->out, "  [%s] %s %zu%%", title ? title : "All games", progress->task, percent);
    if (progress->current_path[0]) std::fprintf(ctx->out, ": %s", progress->current_path);
    std::fprintf(ctx->out, "\n");
    return 1;
}

// Every path of the report is written one way: absolute, its data folder
// as the system names it, however the player spelled it ("media",
// "./media/", a link), so a file the scan found and one the judgement below
// looked at read alike.
class ReportPaths {
public:
    explicit ReportPaths(const M12AssetStatus *status) {
        given_ = status ? status->data_dir : "";
        char resolved[FSP_PATH_MAX];
        if (!given_.empty() && FSP_ResolvePhysicalPath(resolved, sizeof resolved, given_.c_str())) resolved_ = resolved;
    }
    std::string shown(const char *path) const {
        if (!path || !path[0]) return std::string();
        std::string text = path;
        const size_t member = text.find("::");
        std::string file = member == std::string::npos ? text : text.substr(0, member);
        const std::string rest = member == std::string::npos ? std::string() : text.substr(member);
        if (!resolved_.empty() && !given_.empty() && file.compare(0, resolved_.size(), resolved_) != 0 &&
            file.compare(0, given_.size(), given_) == 0 &&
            (file.size() == given_.size() || file[given_.size()] == '/' || given_.back() == '/')) {
            file = resolved_ + "/" + file.substr(given_.size());
        }
        // "a//b" and "a/./b" name "a/b".
        std::string squeezed;
        for (size_t i = 0; i < file.size(); ++i) {
            if (file[i] == '/' && !squeezed.empty() && squeezed.back() == '/') continue;
            if (file[i] == '.' && !squeezed.empty() && squeezed.back() == '/' &&
                (i + 1 == file.size() || file[i + 1] == '/')) {
                ++i;
                continue;
            }
            squeezed += file[i];
        }
        if (squeezed.size() > 1 && squeezed.back() == '/') squeezed.pop_back();
        return squeezed + rest;
    }
    const std::string &folder() const { return resolved_.empty() ? given_ : resolved_; }

private:
    std::string given_, resolved_;
};

// What the report says of one launch requirement: found, or the state of
// the file of its name, with the path shown.
struct Verdict {
    const M12RequiredFileStatus *row;
    bool found;
    M11RequiredFileState state;  // for a requirement not found
    std::string path;            // empty when nothing is there
    int digest_title;            // title A (0) or B (1) whose known files hold its digest, else -1
};

// The title, A (0) or B (1), whose catalogued files include one with the
// file's digest; -1 for none.
int digest_title_of(const std::string &path) {
    char md5[33];
    if (path.empty() || !m12_file_md5_hex(path.c_str(), md5)) return -1;
    const GlimmerakGameDataMatch match = glimmerak_game_data_classify_hex(md5);
    if (!match.found || !match.file) return -1;
    if (match.file->game == GLIMMERAK_GAME_TK1) return 0;
    if (match.file->game == GLIMMERAK_GAME_RQZ) return 1;
    return -1;
}

std::vector<Verdict> judged_requirements(const M12AssetStatus *status, const char *game_id) {
    std::vector<Verdict> verdicts;
    const ReportPaths paths(status);
    const uint64_t count = M12_AssetStatus_GetRequiredFileCount(status, game_id);
    for (uint64_t i = 0; i < count; ++i) {
        const M12RequiredFileStatus *row = M12_AssetStatus_GetRequiredFile(status, game_id, i);
        if (!row) continue;
        if (row->found) {
            verdicts.push_back({row, true, M11_REQUIRED_FILE_KNOWN,
                                paths.shown(row->detail_path[0] ? row->detail_path : row->path), -1});
            continue;
        }
        // A file of the name that no edition's digest names is there but
        // damaged or unknown, which is not the same as missing.
        char where[FSP_PATH_MAX];
        const M11RequiredFileState state =
            m11_required_file_state(game_id, row->key, row->label, status ? status->data_dir : "", where, sizeof where);
        const std::string path = state == M11_REQUIRED_FILE_MISSING ? std::string() : paths.shown(where);
        verdicts.push_back({row, false, state, path, digest_title_of(path)});
    }
    return verdicts;
}

std::string parent_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Titles A and B name their files alike (GRAPHICS.DAT, DUNGEON.DAT), so a
// file in a folder of one would be judged for both. Each file gets one
// verdict, under the title it belongs to: the one that found it by its
// digest, else the one whose edition or catalogued files know it, else the
// one that found a file beside it, else the one that knows a file beside
// it, else the first of the two. The other title's requirement reads
// MISSING, as nothing of its own is there.
std::vector<Verdict> settled_requirements(const M12AssetStatus *status, const char *game_id) {
    std::vector<Verdict> own = judged_requirements(status, game_id);
    const char *const pair[2] = {"tk1", "rqz"};
    const bool shared = is_game(game_id, pair[0]) || is_game(game_id, pair[1]);
    if (!shared || !status) return own;
    const std::vector<Verdict> first = is_game(game_id, pair[0]) ? own : judged_requirements(status, pair[0]);
    const std::vector<Verdict> second = is_game(game_id, pair[1]) ? own : judged_requirements(status, pair[1]);
    const std::vector<Verdict> *titles[2] = {&first, &second};
    auto found_in = [&](const std::vector<Verdict> &v, const std::string &path, bool folder) {
        for (const Verdict &x : v) {
            if (x.found && (folder ? parent_of(x.path) == path : x.path == path)) return true;
        }
        return false;
    };
    auto judged_in = [&](const std::vector<Verdict> &v, const std::string &path) {
        for (const Verdict &x : v) {
            if (!x.found && x.state != M11_REQUIRED_FILE_MISSING && x.path == path) return true;
        }
        return false;
    };
    // Known to title t: its edition's own file, or a file whose digest its
    // catalogued files hold (whichever title judged it).
    auto known_in = [&](int t, const std::string &path, bool folder) {
        for (int judge = 0; judge < 2; ++judge) {
            for (const Verdict &x : *titles[judge]) {
                if (x.found || x.path.empty() || (folder ? parent_of(x.path) != path : x.path != path)) continue;
                if ((judge == t && x.state == M11_REQUIRED_FILE_KNOWN) || x.digest_title == t) return true;
            }
        }
        return false;
    };
    auto claimant = [&](const std::string &path) {
        const std::string folder = parent_of(path);
        for (int t = 0; t < 2; ++t)
            if (known_in(t, path, false)) return t;
        for (int t = 0; t < 2; ++t)
            if (found_in(*titles[t], folder, true)) return t;
        for (int t = 0; t < 2; ++t)
            if (known_in(t, folder, true)) return t;
        return 0;
    };
    const int self = is_game(game_id, pair[0]) ? 0 : 1;
    for (Verdict &v : own) {
        if (v.found || v.state == M11_REQUIRED_FILE_MISSING) continue;
        bool other_title = false;
        if (found_in(first, v.path, false) || found_in(second, v.path, false)) {
            other_title = true;
        } else if (judged_in(*titles[1 - self], v.path)) {
            other_title = claimant(v.path) != self;
        }
        if (other_title) {
            v.state = M11_REQUIRED_FILE_MISSING;
            v.path.clear();
        }
    }
    return own;
}

void print_required_files(FILE *out, const std::vector<Verdict> &verdicts, int verbose) {
    std::fprintf(out, "  Launch requirements:\n");
    for (const Verdict &v : verdicts) {
        const char *label = v.row->label ? v.row->label : "";
        if (v.found) {
            std::fprintf(out, "  %-28s FOUND  %s", label, v.path.c_str());
        } else {
            std::fprintf(out, "  %-28s %s", label, m11_required_file_state_word(v.state));
            if (!v.path.empty()) std::fprintf(out, "  %s", v.path.c_str());
        }
        if (verbose && v.row->md5[0]) std::fprintf(out, "\n    md5: %s", v.row->md5);
        std::fprintf(out, "\n");
    }
}

// A title that is not ready reads DAMAGED when one of its required files
// is there but damaged, as that file's own line says, else MISSING.
const char *title_state_word(const std::vector<Verdict> &verdicts, int available) {
    if (available) return "READY";
    for (const Verdict &v : verdicts) {
        if (!v.found && v.state == M11_REQUIRED_FILE_DAMAGED)
            return m11_required_file_state_word(M11_REQUIRED_FILE_DAMAGED);
    }
    return "MISSING";
}

// Matched catalogue editions of a title under their heading.
void print_verified_editions(FILE *out, const M12AssetStatus *status, const char *game_id,
                             const char *heading) {
    int printed = 0;
    const ReportPaths shown(status);
    const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < count; ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, game_id, i);
        if (!v || !v->matched || !v->version_id || !v->label || !v->matched_path[0]) continue;
        if (!printed++) std::fprintf(out, "%s\n", heading);
        std::fprintf(out, "    %-26s FOUND  %s\n", v->label, shown.shown(v->matched_path).c_str());
    }
}

bool digest_known(const uint8_t md5[16]) {
    for (int i = 0; i < 16; ++i) {
        if (md5[i]) return true;
    }
    return false;
}

// Title B's other files found under the data folder, in one search.
void print_rqz_source_media(FILE *out, const M12AssetStatus *status) {
    // The record's own folder: an unscanned record has none, and the
    // working folder is never searched in its place.
    if (!status || !status->data_dir[0]) return;
    const M12CatalogueProvider *catalogue = M12_Catalogue_Get();
    struct Wanted {
        char hex[33];
    };
    std::unique_ptr<Wanted[]> wanted(new (std::nothrow) Wanted[k_max_source_records]);
    std::unique_ptr<char[][512]> paths(new (std::nothrow) char[k_max_source_records][512]);
    const char *list[k_max_source_records + 1] = {};
    int found[k_max_source_records] = {};
    if (!wanted || !paths) return;
    int count = 0;
    for (uint64_t i = 0; i < catalogue->known_file_count && count < k_max_source_records; ++i) {
        const M12KnownFile &file = catalogue->known_files[i];
        if (file.game != GLIMMERAK_GAME_RQZ || file.kind == k_role_graphics || file.kind == k_role_dungeon ||
            !digest_known(file.md5)) {
            continue;
        }
        deps_md5_hex(file.md5, wanted[count].hex);
        list[count] = wanted[count].hex;
        ++count;
    }
    if (count == 0) return;
    if (asset_find_all_by_md5_list(status->data_dir, list, paths.get(), found, count, k_source_search_depth) <= 0) {
        return;
    }
    int printed = 0;
    for (int i = 0; i < count; ++i) {
        if (!found[i]) continue;
        const GlimmerakGameDataMatch match = glimmerak_game_data_classify_hex(list[i]);
        if (!match.found || !match.file || match.file->game != GLIMMERAK_GAME_RQZ) continue;
        if (!printed++) std::fprintf(out, "  Verified RQZ source media (does not block start):\n");
        std::fprintf(out, "    %-26s FOUND  %s\n", match.file->description ? match.file->description : "",
                     ReportPaths(status).shown(paths[i]).c_str());
    }
}

void print_skipped_archives(FILE *out) {
    const int count = asset_scan_missing_extractor_count();
    if (count <= 0) return;
    std::fprintf(out, "\nExternal archive candidates skipped:\n");
    for (int i = 0; i < count; ++i) {
        const char *path = asset_scan_missing_extractor_path(i);
        if (!path) continue;
        if (asset_external_archive_tool_available(path) && !external_archive_tools_allowed()) {
            std::fprintf(out, "  %s\n    restart with --enable-external-archive-tools to scan\n", path);
        } else {
            const char *tools = asset_scan_missing_extractor_tools(i);
            std::fprintf(out, "  %s\n    install one of: %s\n", path, tools ? tools : "");
        }
    }
}

void print_damaged_archives(FILE *out) {
    const int count = asset_scan_damaged_archive_count();
    if (count <= 0) return;
    std::fprintf(out, "\nDamaged archives skipped:\n");
    for (int i = 0; i < count; ++i) {
        std::fprintf(out, "  %s\n    %s\n", asset_scan_damaged_archive_path(i), asset_scan_damaged_archive_reason(i));
    }
}

void print_special_files(FILE *out) {
    const int count = asset_scan_special_file_count();
    if (count <= 0) return;
    std::fprintf(out, "\nSpecial files skipped (not regular files):\n");
    for (int i = 0; i < count; ++i) std::fprintf(out, "  %s\n", asset_scan_special_file_path(i));
}

// Once, when the scan cache could not keep every digest the scan learned:
// the files past its limit are hashed again by every scan, which a player
// with a very large tree should know is where the time goes.
void print_scan_cache_full(FILE *out) {
    if (!asset_scan_cache_was_full()) return;
    std::fprintf(out, "\nScan cache full: it keeps %d entries; files past them are hashed again on every scan.\n",
                 (int)asset_scan_cache_entry_limit());
}

// Title D's disc layout, when the scan classified a usable one.
void print_veskar_media(FILE *out, const M12AssetStatus *status) {
    const GlimmerakVeskarMedia *media = M12_AssetStatus_GetVeskarMediaStatus(status);
    if (!media || media->layout == VESKAR_MEDIA_LAYOUT_UNKNOWN || !media->track02_candidate) return;
    std::fprintf(out, "  %-28s %s", "Media layout", GlimmerakVeskarMedia_LayoutLabel(media->layout));
    std::fprintf(out, "  %s", "TRACK02-CANDIDATE");
    if (media->iso9660_verified) std::fprintf(out, "  ISO9660");
    if (media->data_path[0]) std::fprintf(out, "  %s", ReportPaths(status).shown(media->data_path).c_str());
    std::fprintf(out, "\n");
}

// Title E's menu archive, when the scan read one with entries.
void print_zorva_bpk_trailer(FILE *out, const M12AssetStatus *status) {
    const M12ZorvaBpkTrailer *t = M12_AssetStatus_GetZorvaBpkTrailerMetadata(status);
    if (!t || !t->found || !t->entry_count || !t->prs3_count) return;
    std::fprintf(out, "  %-28s FOUND  entries=%u prs3=%u trailer[%u]=0x%08x,0x%08x  %s\n", "MENU.BPK trailer",
                 t->entry_count, t->prs3_count, t->trailer_index, t->trailer_word0, t->trailer_word1,
                 ReportPaths(status).shown(t->path).c_str());
}

// The archive part of a virtual path ("" for a plain path).
std::string archive_of(const char *path) {
    const char *sep = path ? std::strstr(path, "::") : nullptr;
    return sep ? std::string(path, (size_t)(sep - path)) : std::string();
}

int listed_index(int count, const char *(*path_at)(int), const std::string &path) {
    for (int i = 0; i < count; ++i) {
        if (path_at(i) && path == path_at(i)) return i;
    }
    return -1;
}

// Containers whose members the searches hash but the reads never open: an
// edition found inside one has no file beside it that can be read.
const char *unread_container_name(int kind) {
    switch (kind) {
    case ASSET_CONTAINER_TAR: return "a tar archive";
    case ASSET_CONTAINER_TGZ: return "a gzip-compressed tar archive";
    case ASSET_CONTAINER_GZIP: return "a gzip stream";
    case ASSET_CONTAINER_LHA: return "an LHA archive";
    case ASSET_CONTAINER_CUE: return "a CUE sheet";
    default: return nullptr;
    }
}

// Title E's first damaged level (or other known file) where its runtime
// data stands: the extracted folder or disc image the game would start
// from, else the disc the scan matched.
void zorva_damaged_file(const M12AssetStatus *status, char *out, size_t size) {
    out[0] = '\0';
    if (!status) return;
    if (m12_zorva_damaged_known_file_text(status->runtime_data_dir[M12_GAME_ZORVA], out, size)) return;
    for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount("zorva"); ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, "zorva", i);
        if (v && v->matched && v->matched_path[0] &&
            std::strcmp(v->matched_path, status->runtime_data_dir[M12_GAME_ZORVA]) != 0 &&
            m12_zorva_damaged_known_file_text(v->matched_path, out, size))
            return;
    }
}

// Why a title whose identifying file was found is not ready, in one line:
// the first required file it lacks and what the scan's lists and the
// container of the file found say kept it.
void print_not_ready_reason(FILE *out, const M12AssetStatus *status, const char *game_id) {
    // The identifying file: a matched edition's, else the found row that
    // stands for it (a matched edition may have been dropped since).
    const char *found = nullptr;
    for (int32_t i = 0; !found && i < M12_AssetStatus_GetVersionCount(game_id); ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, game_id, i);
        if (v && v->matched && v->matched_path[0]) found = v->matched_path;
    }
    const M12RequiredFileStatus *missing = nullptr;
    const uint64_t count = M12_AssetStatus_GetRequiredFileCount(status, game_id);
    for (uint64_t i = 0; i < count; ++i) {
        const M12RequiredFileStatus *row = M12_AssetStatus_GetRequiredFile(status, game_id, i);
        if (!row) continue;
        const bool identifying = row->key && (std::strcmp(row->key, "graphics") == 0 ||
                                              std::strcmp(row->key, "data") == 0 ||
                                              std::strcmp(row->key, "track02") == 0);
        if (row->found && identifying && !found) found = row->detail_path[0] ? row->detail_path : row->path;
        if (row->required && !row->found && !missing) missing = row;
    }
    if (!found || !found[0]) return;
    const char *what = missing && missing->label && missing->label[0] ? missing->label : nullptr;
    const std::string archive = archive_of(found);
    const std::string shown = ReportPaths(status).shown(found);
    std::fprintf(out, "  Not ready: ");
    if (what) {
        std::fprintf(out, "%s could not be read beside %s", what, shown.c_str());
    } else {
        std::fprintf(out, "the edition found at %s cannot be started from there", shown.c_str());
    }
    const int skipped = archive.empty() ? -1
                                        : listed_index(asset_scan_missing_extractor_count(),
                                                       asset_scan_missing_extractor_path, archive);
    const int damaged = archive.empty() ? -1
                                        : listed_index(asset_scan_damaged_archive_count(),
                                                       asset_scan_damaged_archive_path, archive);
    const char *unread = archive.empty() ? nullptr : unread_container_name(asset_container_kind_for_path(archive.c_str()));
    if (damaged >= 0) {
        std::fprintf(out, " (the archive is damaged: %s)", asset_scan_damaged_archive_reason(damaged));
    } else if (skipped >= 0) {
        std::fprintf(out, " (the archive needs an external program: %s)",
                     external_archive_tools_allowed() ? "install one of its programs"
                                                      : "restart with --enable-external-archive-tools");
    } else if (unread) {
        std::fprintf(out, " (files inside %s are found by their digest but not read; unpack it)", unread);
    } else if (asset_scan_access_denied_directory_count() > 0) {
        std::fprintf(out, " (a folder could not be read: %s)", asset_scan_access_denied_directory_path(0));
    } else if (what) {
        std::fprintf(out, " (no file of an accepted digest is there)");
    }
    std::fprintf(out, "\n");
}

}  // namespace

int print_scan_game(FILE *out, const M12AssetStatus *status, const char *game_id, const char *title,
                    int verbose) {
    if (!out) out = stdout;
    const int available = status && M12_AssetStatus_GameAvailable(status, game_id);
    const std::vector<Verdict> verdicts = settled_requirements(status, game_id);
    // Title E loads its levels by their digests: a folder or disc chosen by
    // a few other files' digests, with a level changed, cannot start a game.
    char zorva_damaged[M12_ASSET_PATH_SIZE + 160] = "";
    if (available && is_game(game_id, "zorva")) zorva_damaged_file(status, zorva_damaged, sizeof zorva_damaged);
    const char *word = zorva_damaged[0] ? "DAMAGED" : title_state_word(verdicts, available);
    int rc = std::fprintf(out, "%-22s %s\n", title ? title : "", word);
    print_required_files(out, verdicts, verbose);
    if (verbose && status && !available) print_not_ready_reason(out, status, game_id);
    if (is_game(game_id, "rqz")) {
        const char *reason = M12_AssetStatus_GetRQZLaunchBlockReason(status);
        if (!available && reason && reason[0]) std::fprintf(out, "  Launch blocked: %s\n", reason);
        print_verified_editions(out, status, game_id, "  Verified RQZ editions:");
        print_rqz_source_media(out, status);
    } else if (is_game(game_id, "tk2")) {
        print_verified_editions(out, status, game_id, "  Verified TK2 editions:");
    } else if (is_game(game_id, "zorva")) {
        print_zorva_bpk_trailer(out, status);
        // A damaged file stops the start, which says the same.
        if (zorva_damaged[0]) std::fprintf(out, "  Damaged file: %s\n", zorva_damaged);
        // A disc that is there but cannot be read says why it is damaged.
        char unreadable[M12_ASSET_PATH_SIZE], why[160];
        const char *dir = status ? M12_AssetStatus_GetDataDir(status) : nullptr;
        if (!available && dir && m12_zorva_unreadable_disc(dir, unreadable, sizeof unreadable, why, sizeof why))
            std::fprintf(out, "  Damaged file: %s: %s\n", ReportPaths(status).shown(unreadable).c_str(), why);
        // The sheets, zips and copied folders are looked for only there;
        // the player must be told, or a copy one folder down is simply
        // missing.
        if (!available) {
            // The folder by its real path: the same line whatever spelling
            // the player gave.
            const char *dir = status ? M12_AssetStatus_GetDataDir(status) : nullptr;
            char real[FSP_PATH_MAX];
            if (dir && dir[0] && FSP_ResolvePhysicalPath(real, sizeof real, dir) == 1) dir = real;
            std::fprintf(out, "  Where it is looked for: a CUE sheet with its tracks, a zip of them or the copied "
                              "disc files in %s or its folder \"zorva\"; an ISO image or the 7z package in any "
                              "folder below it\n",
                         dir && dir[0] ? dir : "the data folder");
        }
    } else if (is_game(game_id, "veskar")) {
        print_verified_editions(out, status, game_id, "  Verified Veskar editions:");
        print_veskar_media(out, status);
    }
    return rc;
}

int run_data_scan(FILE *out, const char *data_dir, int verbose) {
    if (!out) out = stdout;
    asset_scan_clear_missing_extractor_diagnostics();
    asset_scan_clear_damaged_archives();
    asset_scan_clear_special_files();
    std::unique_ptr<M12AssetStatus> status(new (std::nothrow) M12AssetStatus());
    const int have_folder = data_dir && data_dir[0];
    ReportContext ctx{out};

    std::fprintf(out, verbose ? "Glimmerak game-data scan (verbose)\nScanning...\n"
                              : "Glimmerak game-data scan\nScanning...\n");
    std::fflush(out);
    // The report looks each title's files up by name in the data folder and
    // two levels below it. Within the scan's batch those folders' names
    // come from the listings the scan read, instead of every folder being
    // read again for every name: with 100,000 files in a few thousand
    // folders that was half of the run.
    asset_find_batch_begin(0);
    if (status) {
        if (verbose || have_folder) {
            M12ScanOptions options{};
            options.progress_callback = verbose ? verbose_scan_progress : nullptr;
            options.user_data = verbose ? &ctx : nullptr;
            options.exact_root = have_folder;
            M12_AssetStatus_ScanWithOptions(status.get(), have_folder ? data_dir : "", &options);
        } else {
            M12_AssetStatus_Scan(status.get(), nullptr);
        }
    }

    // Without a record (no memory) the report still names the folder and
    // lists every title as missing rather than printing nothing.
    const char *shown_dir = status ? M12_AssetStatus_GetDataDir(status.get()) : (have_folder ? data_dir : ".");
    const ReportPaths paths(status.get());
    std::fprintf(out, "Data dir: %s\n", status && !paths.folder().empty() ? paths.folder().c_str() : shown_dir);
    if (verbose) std::fprintf(out, "Version: %s\n", GLIMMERAK_VERSION_STRING);
    std::fprintf(out, "\n");

    for (const ScanTitle &t : kScanTitles) print_scan_game(out, status.get(), t.game_id, t.title, verbose);
    asset_find_batch_end(0);

    std::fprintf(out, "\n");
    int rc = std::fprintf(out, "Non-essential intro/title files are optional and do not block launch.\n");
    print_skipped_archives(out);
    print_damaged_archives(out);
    print_special_files(out);
    if (verbose) print_scan_cache_full(out);
    std::fflush(out);
    return rc;
}

int M11_ScanReport_Print(const M11PhaseAOptions *options) {
    return run_data_scan(stdout, options ? options->data_dir : nullptr, options ? options->verbose : 0);
}

namespace {

// Title D's track 02 digests, read from the catalogue's rows: the raw track
// of each region, the United States ISO image, and the Japanese disc's
// whole CUE set projected into one image.
const char *veskar_row_md5(const char *version_id) {
    const M12AssetVersion *row =
        M12_Catalogue_GetVersion("veskar", M12_Catalogue_FindVersionIndex("veskar", version_id));
    return row && row->md5 && row->md5[0] ? row->md5 : nullptr;
}

bool has_rar_extension(const char *path) {
    const size_t n = std::strlen(path);
    return n >= 4 && gk_ascii_equal_nocase(path + n - 4, ".rar");
}

bool copy_result(char *out, size_t out_size, const char *path) {
    if (!path || !path[0]) return false;
    const size_t n = std::strlen(path);
    if (n >= out_size || n >= FSP_PATH_MAX) return false;
    std::memcpy(out, path, n + 1);
    return true;
}

const char *classified_track(const GlimmerakVeskarMedia &media) {
    return media.track02_path[0] ? media.track02_path : media.data_path;
}

}  // namespace

int resolve_veskar_native_track02(const char *data_dir, const char *region, char *out,
                                  size_t out_size) {
    if (out && out_size > 0) out[0] = '\0';
    if (!out || out_size == 0 || !region) return 0;
    const bool jp = std::strcmp(region, "jp") == 0;
    if (!jp && std::strcmp(region, "us") != 0) return 0;
    char resolved[FSP_PATH_MAX];
    if (!FSP_ResolveDataDir(resolved, sizeof resolved, data_dir)) return 0;
    const char *expected = veskar_row_md5(jp ? "pce-jp" : "pce-en");
    const char *second = veskar_row_md5(jp ? "pce-jp-cue-iso" : "pce-en-iso");
    if (!expected) return 0;

    const bool option_is_file = data_dir && data_dir[0] && FSP_FileExists(data_dir);
    // A rar package is accepted only through its classified track.
    if (option_is_file && has_rar_extension(data_dir)) {
        GlimmerakVeskarMedia media;
        GlimmerakVeskarMedia_Init(&media);
        if (second && GlimmerakVeskarMedia_ClassifyPathForTrack02(data_dir, second, &media) == 0 &&
            copy_result(out, out_size, classified_track(media))) {
            return 1;
        }
        out[0] = '\0';
        return 0;
    }
    // The option names the track itself.
    if (option_is_file || (data_dir && std::strstr(data_dir, "::"))) {
        char md5[33];
        if (m12_file_md5_hex(data_dir, md5) &&
            (std::strcmp(md5, expected) == 0 || (jp && second && std::strcmp(md5, second) == 0)) &&
            copy_result(out, out_size, data_dir)) {
            return 1;
        }
    }
    if (FSP_DirExists(resolved)) {
        GlimmerakVeskarMedia media;
        GlimmerakVeskarMedia_Init(&media);
        if (GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(resolved, expected, &media) == 0 &&
            copy_result(out, out_size, classified_track(media))) {
            return 1;
        }
        char found[FSP_PATH_MAX];
        if (asset_find_by_md5(resolved, expected, found, sizeof found, 3) && copy_result(out, out_size, found)) {
            return 1;
        }
    }
    out[0] = '\0';
    return 0;
}

int m11_data_file_is_media(const char *path) {
    if (!path || !path[0] || !FSP_FileExists(path)) return 0;
    if (asset_container_kind_for_path(path) != ASSET_CONTAINER_NONE) return 1;
    char md5[33];
    return m12_file_md5_hex(path, md5) && glimmerak_game_data_classify_hex(md5).found ? 1 : 0;
}

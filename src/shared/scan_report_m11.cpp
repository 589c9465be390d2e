#include "scan_report_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "asset_status_m12.h"
#include "fsp_paths.h"
#include "glimmerak_version.h"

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

const char *title_for_game(const char *game_id) {
    if (!game_id || !game_id[0]) return nullptr;
    for (const ScanTitle &t : kScanTitles) {
        if (std::strcmp(t.game_id, game_id) == 0) return t.title;
    }
    return nullptr;
}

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

// Matched catalogue editions of a title under their heading.
void print_verified_editions(FILE *out, const M12AssetStatus *status, const char *game_id,
                             const char *heading) {
    int printed = 0;
    const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < count; ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, game_id, i);
        if (!v || !v->matched || !v->version_id || !v->label || !v->matched_path[0]) continue;
        if (!printed++) std::fprintf(out, "%s\n", heading);
        std::fprintf(out, "    %-26s FOUND  %s\n", v->label, v->matched_path);
    }
}

}  // namespace

// The per-file requirement lines, title B's other verified files, title E's
// menu archive trailer and title D's media layout join the report once the
// scan reports them; until then a title's block is its status line and its
// verified editions.
int print_scan_game(FILE *out, const M12AssetStatus *status, const char *game_id, const char *title,
                    int verbose) {
    (void)verbose;
    if (!out) out = stdout;
    const int available = status && M12_AssetStatus_GameAvailable(status, game_id);
    std::fprintf(out, "%-22s %s\n", title ? title : "", available ? "READY" : "MISSING");
    int rc = std::fprintf(out, "  Launch requirements:\n");
    if (game_id && std::strcmp(game_id, "rqz") == 0) {
        const char *reason = M12_AssetStatus_GetRQZLaunchBlockReason(status);
        if (!available && reason && reason[0]) std::fprintf(out, "  Launch blocked: %s\n", reason);
        print_verified_editions(out, status, game_id, "  Verified RQZ editions:");
    } else if (game_id && std::strcmp(game_id, "veskar") == 0) {
        print_verified_editions(out, status, game_id, "  Verified Veskar editions:");
    }
    return rc;
}

int run_data_scan(FILE *out, const char *data_dir, int verbose) {
    if (!out) out = stdout;
    std::unique_ptr<M12AssetStatus> status(new (std::nothrow) M12AssetStatus());
    const int have_folder = data_dir && data_dir[0];
    ReportContext ctx{out};

    std::fprintf(out, verbose ? "Glimmerak game-data scan (verbose)\nScanning...\n"
                              : "Glimmerak game-data scan\nScanning...\n");
    std::fflush(out);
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
    std::fprintf(out, "Data dir: %s\n", shown_dir);
    if (verbose) std::fprintf(out, "Version: %s\n", GLIMMERAK_VERSION_STRING);
    std::fprintf(out, "\n");

    for (const ScanTitle &t : kScanTitles) print_scan_game(out, status.get(), t.game_id, t.title, verbose);

    std::fprintf(out, "\n");
    const int rc = std::fprintf(out, "Non-essential intro/title files are optional and do not block launch.\n");
    std::fflush(out);
    return rc;
}

int M11_ScanReport_Print(const M11PhaseAOptions *options) {
    return run_data_scan(stdout, options ? options->data_dir : nullptr, options ? options->verbose : 0);
}

int resolve_veskar_native_track02(const char *data_dir, const char *region, char *out,
                                  size_t out_size) {
    if (out && out_size > 0) out[0] = '\0';
    if (!out || out_size == 0 || !region) return 0;
    if (std::strcmp(region, "us") != 0 && std::strcmp(region, "jp") != 0) return 0;
    char resolved[FSP_PATH_MAX];
    if (!FSP_ResolveDataDir(resolved, sizeof resolved, data_dir)) return 0;
    // Title D's track hashes and CD classification are not in the catalogue
    // yet, so no track can be proven, and an unproven track is never handed
    // to the engine.
    return 0;
}

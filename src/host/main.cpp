// Process entry: command line in, one run (or a report) out.
#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "host/phase_a_options_m11.h"
#include "platform/platform_core.h"
#include "host/run_driver_m11.h"
#include "host/scan_report_m11.h"
#include "host/title_services_m11.h"

namespace {

// Exports happen here, before the run driver starts any worker thread, and
// stay set for the whole process.
int set_env_overwrite(const char *name, const char *value) { return PLAT_setenv(name, value, 1); }

const char *architecture_label(int32_t architecture) {
    return M12_Architecture_Label((uint32_t)architecture);
}

}  // namespace

int main(int argc, char **argv) {
    M11_InstallTitleServices();
    // Lives for the whole run: the options may point at its track path.
    static M11PhaseACli cli;
    std::memset(&cli, 0, sizeof cli);
    cli.err = stderr;
    cli.ops.game_supports_architecture = M12_AssetStatus_GameSupportsArchitecture;
    cli.ops.architecture_label = architecture_label;
    cli.ops.resolve_veskar_native_track02 = resolve_veskar_native_track02;
    cli.ops.set_env = set_env_overwrite;
    cli.ops.data_file_is_media = m11_data_file_is_media;

    M11PhaseAOptions options;
    M11_PhaseA_SetDefaultOptions(&options);

    switch (M11_PhaseA_ParseCommandLine(&cli, argc, argv, &options)) {
    case M11_PHASEA_CLI_RUN: {
        const int rc = M11_PhaseA_Run(&options);
        if (rc != 0) {
            std::fprintf(stderr, "glimmerak: phase-a run failed (rc=%d)\n", rc);
            return 1;
        }
        return 0;
    }
    case M11_PHASEA_CLI_SCAN_REPORT:
        M11_ScanReport_Print(&options);
        return 0;
    default:
        return cli.exit_code;
    }
}

#include "launch_gate_m12.h"

#include <cstring>

#include "asset_status_m12.h"
#include "startup_menu_m12.h"

namespace {

const char k_offline[] = "OFFLINE";

}  // namespace

int m12_architecture_launchable(const char *game_id, int32_t architecture) {
    const bool in_range = (architecture >= M12_ARCH_PC && architecture <= M12_ARCH_MACINTOSH) ||
                          (architecture >= M12_ARCH_PC_ENGINE && architecture <= M12_ARCH_APPLE_IIGS);
    if (!in_range) return 0;
    return architecture == M12_ARCH_PC && game_id && std::strcmp(game_id, "rqz") == 0 ? 0 : 1;
}

int m12_version_architecture_launchable(const char *game_id, int32_t version_index) {
    return m12_architecture_launchable(game_id,
                                       M12_AssetStatus_GetVersionArchitecture(game_id, version_index));
}

int M12_StartupMenu_GetBootReadiness(const M12StartupMenu *menu, int32_t entry, M12BootReadiness *out) {
    if (!out) return 0;
    *out = M12BootReadiness{};
    out->stage_label = out->stage_detail = out->status = out->detail = k_offline;
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, entry);
    if (!e || e->kind != M12_ENTRY_TITLE || M12_StartupMenu_GetGameOptionsSlot(e->game_id) < 0) return 1;
    out->valid = 1;
    out->game_id = e->game_id;
    out->runtime_supported = 1;
    out->data_verified = M12_AssetStatus_GameAvailable(&menu->asset_status, e->game_id) ? 1 : 0;
    if (!out->data_verified) out->status = "DATA MISSING";
    return 1;
}

int M12_StartupMenu_GetLaunchGate(const M12StartupMenu *menu, int32_t entry, M12LaunchGate *out) {
    if (!out) return 0;
    *out = M12LaunchGate{};
    out->matched_edition = -1;
    out->entry_index = entry;
    out->status = out->detail = k_offline;
    M12_StartupMenu_GetBootReadiness(menu, entry, &out->readiness);
    if (!out->readiness.valid) return 1;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(out->readiness.game_id);
    out->valid = 1;
    out->renderer_backend_available = menu->renderer_backend < 3 ? 1 : 0;
    out->presentation_launchable = 1;
    int32_t mode = menu->game_options[slot].presentation_mode;
    mode = mode < 0 ? 0 : (mode > 3 ? 3 : mode);
    out->requested_presentation = out->effective_presentation = mode;
    out->data_ready = out->readiness.data_verified;
    out->status = out->readiness.status;
    return 1;
}

const char *M12_StartupMenu_GetEntryLaunchStatusLabel(const M12StartupMenu *menu, int32_t entry) {
    M12LaunchGate gate;
    M12_StartupMenu_GetLaunchGate(menu, entry, &gate);
    return gate.valid && gate.status ? gate.status : k_offline;
}

const char *M12_StartupMenu_GetEntryLaunchDetailLabel(const M12StartupMenu *menu, int32_t entry) {
    M12LaunchGate gate;
    M12_StartupMenu_GetLaunchGate(menu, entry, &gate);
    return gate.valid && gate.detail ? gate.detail : k_offline;
}

int M12_StartupMenu_ScanVeskarCampaignMedia(M12StartupMenu *, const char *, const char *) { return 0; }

// Boot readiness and the launch gate: for one launcher entry, whether its
// title may be started and why not, as a status and a detail text.
//
// The decision is not built yet. The gate answers for a title entry with an
// option slot (valid), takes the data readiness from the catalogue and the
// renderer backend's availability from the launcher, and refuses every
// launch: "DATA MISSING" without data, "OFFLINE" otherwise. Both records are
// filled by value on each call; nothing is stored.
#pragma once
#include <cstdint>

struct M12StartupMenu;

// The title A hall-of-champions capture receipt the host hands over when
// the running title has presented it.
struct M12Tk1HocCaptureReceipt {
    int32_t present;
    int32_t flags[4];
    uint8_t identity[16];
    uint64_t flag_word;
    int32_t extra;
};

struct M12BootReadiness {
    int32_t valid;  // a title entry with an option slot
    const char *game_id;
    int32_t runtime_supported;
    int32_t data_verified;
    int32_t edition_verified;
    int32_t runtime_wired;
    int32_t runtime_ready;
    int32_t source_data_ready;
    int32_t steps_total;
    int32_t steps_done;
    int32_t startup_path_available;
    int32_t startup_path_ready;
    int32_t capture_receipt_available;
    int32_t capture_ready;
    int32_t required_stages;
    int32_t done_stages;
    int32_t missing_stages;
    const char *stage_label;
    const char *stage_detail;
    const char *startup_path_label;
    const char *startup_receipt_label;
    const char *capture_proof_label;
    const char *status;
    const char *detail;
};

struct M12LaunchGate {
    int32_t valid;
    int32_t entry_index;
    int32_t may_launch;
    int32_t renderer_backend_available;
    int32_t presentation_launchable;
    int32_t requested_presentation;
    int32_t effective_presentation;
    int32_t presentation_fell_back;
    int32_t data_ready;
    int32_t edition_ready;
    int32_t runtime_ready;
    int32_t startup_path_ready;
    int32_t capture_ready;
    int32_t matched_edition;  // -1 none
    const char *status;
    const char *detail;
    M12BootReadiness readiness;
};

// 0 only for a null output; otherwise the record is filled (valid 0 for a
// null launcher or an entry that is not a title with a slot) and 1.
int M12_StartupMenu_GetBootReadiness(const M12StartupMenu *menu, int32_t entry, M12BootReadiness *out);
int M12_StartupMenu_GetLaunchGate(const M12StartupMenu *menu, int32_t entry, M12LaunchGate *out);
// The gate's status and detail for the entry; "OFFLINE" when not filled.
const char *M12_StartupMenu_GetEntryLaunchStatusLabel(const M12StartupMenu *menu, int32_t entry);
const char *M12_StartupMenu_GetEntryLaunchDetailLabel(const M12StartupMenu *menu, int32_t entry);
// Binds title D's campaign media found at the launch media path with the
// Track 02 digest to the launcher. Not built yet: nothing is bound (0).
int M12_StartupMenu_ScanVeskarCampaignMedia(M12StartupMenu *menu, const char *path, const char *track02_md5);

// 1 for architectures 1-5 and 8-10, except PC (1) for "rqz"; a null id only
// tests the range.
int m12_version_architecture_launchable(const char *game_id, int32_t version_index);
int m12_architecture_launchable(const char *game_id, int32_t architecture);

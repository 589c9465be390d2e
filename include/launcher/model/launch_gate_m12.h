// Boot readiness and the launch gate: for one launcher entry, whether its
// title may be started and why not.
//
// The readiness is a chain of six stages (game data verified, edition
// verified, verified source data handed over, runtime ready, start-up path
// ready, start-up capture proven) with step counts and labels for the game
// cards; the gate adds the scan state, the presentation mode, the renderer
// backend and a matched edition and yields a may-launch flag with one
// status and one detail text. Both are recomputed from the launcher on
// every call on stack records, without allocating: the renderers ask once
// per visible card and frame. The only stored state is title A's
// presented-capture receipt.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_hoc_capture.h"

struct M12AssetVersionStatus;

struct M12StartupMenu;

// The title A hall-of-champions capture the host hands over when the
// running title has presented the hall: what it published, the ownership
// receipt of that capture, and the launcher's import of it.
struct M12Tk1HocCaptureReceipt {
    int32_t present;
    Tk1V1HocCapturePublish publish;
    Tk1V1HocCaptureOwnership ownership;
    Tk1V1HocCaptureImport import;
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
    Tk1HocCaptureFields capture_facts;  // title A only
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

enum : int32_t {
    M12_STAGE_DATA = 1,
    M12_STAGE_EDITION = 2,
    M12_STAGE_SOURCE = 4,
    M12_STAGE_RUNTIME = 8,
    M12_STAGE_STARTUP_PATH = 16,
    M12_STAGE_CAPTURE = 32,
    M12_STAGES_ALL = 63,
};

// One title's full start: its labels and the number of start-up stages.
struct M12FullStartManifest {
    const char *game_id;
    const char *ready_label;
    const char *sequence_label;
    const char *startup_path_label;
    const char *startup_receipt_label;
    const char *capture_proof_label;
    int32_t startup_stage_count;
};
extern const M12FullStartManifest kM12FullStartManifests[5];
// The title's manifest, null for any other id.
const M12FullStartManifest *m12_full_start_manifest(const char *game_id);

// 0 only for a null output; otherwise the record is filled (valid 0 for a
// null launcher or an entry that is not a title with a slot) and 1.
int M12_StartupMenu_GetBootReadiness(const M12StartupMenu *menu, int32_t entry, M12BootReadiness *out);
int M12_StartupMenu_GetLaunchGate(const M12StartupMenu *menu, int32_t entry, M12LaunchGate *out);
// The readiness's status, detail and capture proof label ("OFFLINE", the
// last "PACKAGED CAPTURE PROOF", when not filled).
const char *M12_StartupMenu_GetEntryBootStatusLabel(const M12StartupMenu *menu, int32_t entry);
const char *M12_StartupMenu_GetEntryBootDetailLabel(const M12StartupMenu *menu, int32_t entry);
const char *M12_StartupMenu_GetEntryCaptureProofLabel(const M12StartupMenu *menu, int32_t entry);
// The gate's status and detail for the entry; "OFFLINE" when not filled.
const char *M12_StartupMenu_GetEntryLaunchStatusLabel(const M12StartupMenu *menu, int32_t entry);
const char *M12_StartupMenu_GetEntryLaunchDetailLabel(const M12StartupMenu *menu, int32_t entry);
// 1 for backend indexes below 3 (automatic, software, SDL).
int M12_StartupMenu_RendererBackendAvailable(int32_t backend);
// "AUTO", "SOFTWARE", "SDL", "OPENGL" or "VULKAN" for the launcher's choice
// (clamped); "AUTO" without launcher.
const char *M12_StartupMenu_GetRendererBackendLabel(const M12StartupMenu *menu);
// Stores the receipt the running title A handed over when its start-up
// module accepts it (1); a null or absent receipt clears it (1); a refused
// one leaves it cleared (0). 0 without launcher.
int M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(M12StartupMenu *menu, const M12Tk1HocCaptureReceipt *receipt);

// 1 for architectures 1-5 and 8-10, except PC (1) for "rqz"; a null id only
// tests the range.
int m12_version_architecture_launchable(const char *game_id, int32_t version_index);
int m12_architecture_launchable(const char *game_id, int32_t architecture);
// The scan result of the slot's edition when it is launchable and fits the
// slot's architecture (a fixed one equal, an automatic one the first
// matched edition); null otherwise.
const M12AssetVersionStatus *m12_selected_version_status(const M12StartupMenu *menu, int32_t slot);
void m12_boot_readiness_mark_version_ready(M12BootReadiness *readiness);
void m12_apply_tk1_hoc_startup_capture_package(const M12StartupMenu *menu, M12BootReadiness *readiness);
void m12_boot_readiness_use_m11_title_handoff(const M12StartupMenu *menu, M12BootReadiness *readiness);

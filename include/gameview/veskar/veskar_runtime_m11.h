// Title D's runtime held by the game view: the four allocations its launch
// hands over (boot profile, world, viewport, asset record), the start-up
// receipts that came with them, and the start that builds it all.
#pragma once
#include <cstdint>

#include "gameview/veskar/veskar_campaign_admission_m11.h"
#include "gameview/veskar/veskar_capture_m11.h"
#include "shared/media/veskar_campaign_media.h"
#include "veskar/veskar_g8_fifo_binding.h"
#include "veskar/trace/veskar_v1_loader_output_admission.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"

struct M11GameView;
struct M11LaunchRequest;
struct M12Config;
struct VeskarV1BootProfile;
struct VeskarV1World;
struct VeskarVp;
struct VskAsset;
struct VeskarV1DetachedRuntime;
struct VeskarV1BootStartupFullStartReceipt;

enum : int32_t { M11_VESKAR_RESUME_PATH_SIZE = 1024, M11_VESKAR_DATA_DIR_SIZE = 512 };

struct M11VeskarRuntime {
    // Owned from the hand-off until shutdown.
    VeskarV1BootProfile *profile;
    VeskarV1World *world;
    VeskarVp *viewport;
    VskAsset *asset;
    // The last start-up state applied: its phase is the input block's
    // startup_state, its stage (the chosen dungeon, 1-7) the sub-stage.
    VeskarV1StartupStateReceipt state;
    int32_t sub_stage;
    VeskarV1StartupMediaReceipt media;
    VeskarV1Track02Campaign campaign;
    uint32_t campaign_bound;
    uint32_t serial;
    char edition_label[33];
    char display_name[64];
    char data_dir[M11_VESKAR_DATA_DIR_SIZE];
    // A usable Backup RAM image the start was given.
    char resume_path[M11_VESKAR_RESUME_PATH_SIZE];
    // What the launch adopted of that save for the continue row: kind 2 (a
    // Backup RAM claim) with its first decoded slot, and the image Continue
    // reads; kind 0 offers no continue.
    int32_t resume_state, resume_srm_slot, resume_srm_present;
    char resume_record[M11_VESKAR_RESUME_PATH_SIZE];
    int32_t loader_receipt_present;
    // The Track 02 hand-off loader capture and the loader output it admitted
    // (M11_GameView_VeskarBindTrack02HandoffLoaderCapture).
    uint32_t loader_capture_bound;
    VeskarV1Track02HandoffLoaderCapture loader_capture;
    VeskarV1LoaderOutputAdmission loader_output;
    // The hand-off artifact that loader capture was admitted with: a later
    // admission of the same run must name this very artifact.
    VeskarV1Track02HandoffArtifact handoff_artifact;
    // The G8 FIFO sidecar capture bound to that artifact and this launch's
    // serial as its lifecycle (recording only).
    uint32_t g8_bound;
    VeskarV1G8FifoSidecarCapture g8_capture;
    VeskarV1G8FifoCaptureBinding g8_binding;
    // In the dungeon: the party as the runtime last reported it, and the
    // carried item the player selected (0-29, -1 none).
    int32_t party_x, party_y, facing;
    int32_t selected_slot;
    // The save-RAM receipts of the launch and the capture admissions.
    M11VeskarSrmAdmission srm;
    M11VeskarCaptureAdmissions capture;
    // The capture campaign admitted last (recording only).
    M11VeskarCampaignAdmission campaign_admission;
    // The heroes chosen in the Soul Room the player left for the stage
    // select, for its stage: they stand chosen again when the player comes
    // back to that stage's Soul Room (count 0: none kept).
    int32_t kept_stage;
    uint8_t kept_mask, kept_count;
    int32_t kept_mirrors[3];
    // The player asked to resume a save (the save browser, the resume card,
    // --save) and the launch adopted it: the stage select opens with the
    // cursor on its continue row, once.
    int32_t continue_first;
    // A --save the start refused, in one line for the title and the stage
    // select ("SAVE <file> <why>"); empty when none was.
    char save_refusal[96];
};

// Binds a detached runtime: the view runs title D (kind 4) and owns the four
// allocations, whose slots in `detached` are cleared. 0 (nothing taken)
// unless all four are present.
int m11_veskar_apply_boot_runtime_receipt(M11GameView *view, VeskarV1DetachedRuntime *detached,
                                          const char *data_dir);
// Hands a start-up host receipt to the title's applier with the view's three
// host callbacks; `request` (may be null) gets 1 redraw or 2 back to the
// launcher. 1 applied.
int m11_veskar_apply_startup_host_receipt(M11GameView *view, const VeskarV1StartupHostReceipt *receipt,
                                          int *request);
// Copies a valid state receipt's stage and field groups into the view.
void m11_veskar_apply_startup_state_receipt(M11GameView *view, const VeskarV1StartupStateReceipt *state);
// The host callbacks the start-up receipts call, with the view as user
// data: a state receipt applied as above, and the Track 01 life cycle.
void m11_veskar_boot_action_apply_state_receipt(void *user, const VeskarV1StartupStateReceipt *state);
void m11_veskar_boot_action_update_track01_cdda_lifecycle(void *user);
// Fills the full-start receipt of the running title D's start-up state; the
// graphics operations (a VeskarV1StartupGraphicsOps, may be null) draw the
// plan while it is built. 1 built.
int m11_veskar_boot_runtime_startup_full_start_receipt(M11GameView *view, const void *graphics_ops,
                                                       VeskarV1BootStartupFullStartReceipt *receipt);
// Applies a start-up action receipt with the view's host callbacks: 1 redraw,
// 2 back to the launcher, 0 otherwise or when it cannot be applied.
int m11_veskar_apply_startup_action_host_receipt(M11GameView *view, const VeskarV1StartupActionReceipt *receipt);
// A key token on title D's start-up screens runs through its start-up flow
// and the outcome is applied (the same results).
int m11_veskar_startup_handle_input(M11GameView *view, uint32_t token);
// A primary press on title D's start-up screens (source coordinates) runs
// through its start-up flow: 0, 1 redraw or 2 back to the launcher; 0 in
// the dungeon.
int m11_veskar_startup_handle_pointer(M11GameView *view, int32_t x, int32_t y);
// F5 for title D: the hero written into the backup-memory image the game
// was started from ("saves/veskar/veskar-original.bram" in the per-user data
// folder, updated in place once written), only on the stage select after a
// cleared stage. 1 saved; the status says why not otherwise.
int m11_veskar_quicksave(M11GameView *view);
// Title D's start from the launch request (receipts admitted first, the view
// unchanged when they are not). 1 running.
int m11_game_view_start_veskar_route(M11GameView *view, const M11LaunchRequest *request);
// Frees the runtime and clears the block; harmless when nothing is held.
void m11_veskar_release_runtime(M11GameView *view);
// Title D's V2 presentation at its start: the art pack's manifest beside the
// disc, the requested presentation mode (the view takes the resolved one),
// the HUD launch mode and the saved V2 settings.
void m11_veskar_start_v2_presentation(M11GameView *view, const M11LaunchRequest *request);
// The six V2 settings of the record (the defaults for null), clamped, into
// the upscaler and the filter record.
void m11_veskar_apply_v2_settings(const M12Config *config);

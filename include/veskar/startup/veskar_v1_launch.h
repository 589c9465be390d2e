// Title D's launch record: the game view's start builds it from the data
// folder (or a Track 02 the caller verified), which allocates and prepares
// the boot profile, the world, the viewport and the asset record and builds
// the start-up receipts; the game view then detaches the four allocations
// and releases them when it shuts title D down.
#pragma once
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"
#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"

struct VeskarVp;
struct VskAsset;
struct VeskarV1World;

struct VeskarV1Launch {
    VeskarV1BootProfile *profile;
    VeskarV1World *world;
    VeskarVp *viewport;
    VskAsset *asset;
    VeskarV1SaveResume save_resume;
    int32_t save_resume_evaluated;
    VeskarV1StartupFlow initial_title;
    VeskarV1StartupStateReceipt initial_title_receipt;
    VeskarV1StartupStateReceipt save_resume_receipt;
    VeskarV1StartupMediaReceipt media_receipt;
    VeskarV1StartupHostReceipt host_receipt;
    VeskarV1Track02Campaign campaign;
    uint32_t campaign_bound;
    VeskarV1Irq2PreflightLauncherReceipt irq2_preflight;
    int32_t error;
};

struct VeskarV1DetachedRuntime {
    VeskarV1BootProfile *profile;
    VeskarV1World *world;
    VeskarVp *viewport;
    VskAsset *asset;
    VeskarV1StartupStateReceipt initial_title_receipt;
    VeskarV1StartupStateReceipt save_resume_receipt;
    VeskarV1StartupMediaReceipt media_receipt;
    VeskarV1StartupHostReceipt host_receipt;
    VeskarV1Track02Campaign campaign;
    uint32_t campaign_bound;
    char graphics_md5[33];
    char display_name[64];
    char title_id[32];
    char track02_path[512];
};

// 1 started (ready host receipt), 0 failed: the record is then zeroed but
// for the error (VESKAR_BOOT_*) and the failure host receipt.
int veskar_v1_boot_startup_launch_alloc(const char *data_dir, const char *verified_path,
                                        const char *verified_md5, const char *explicit_save_path,
                                        VeskarV1Launch *launch);
int veskar_v1_boot_startup_launch_bind_campaign_media(
    VeskarV1Launch *launch, const VeskarV1Track02Campaign *campaign,
    const VeskarV1Track02CaptureTargetPlan *plan);
int veskar_v1_boot_startup_launch_alloc_from_campaign_media(
    const char *data_dir, const char *media_path, const char *md5, const char *explicit_save_path,
    const VeskarV1Track02CaptureTargetPlan *plan, VeskarV1Launch *launch);
// 1 when all four allocations moved into the detached record; the launch
// then owns nothing.
int veskar_v1_boot_startup_launch_detach_runtime(VeskarV1Launch *launch,
                                                 VeskarV1DetachedRuntime *detached);
void veskar_v1_boot_startup_launch_cleanup(VeskarV1Launch *launch);
// Frees whichever slots are given and sets them to null.
void veskar_v1_boot_runtime_release(VeskarV1BootProfile **owner, VeskarV1World **world,
                                    VeskarVp **viewport, VskAsset **asset);
void veskar_v1_boot_cleanup(void);

void veskar_v1_boot_startup_launch_build_failure_host_receipt(int code,
                                                              VeskarV1StartupHostReceipt *receipt);
int veskar_v1_boot_startup_launch_build_host_receipt(VeskarV1Launch *launch);
// "BAD_INPUT", "VESKAR TRACK 02 VERIFY FAILED", ...; "UNKNOWN" outside -5..0.
const char *veskar_v1_boot_startup_launch_failure_text(int code);
// Seeds the party and the campaign sources (retrieval texts, campaign mask)
// from the profile's verified Track 02: 1 or 0.
int veskar_v1_boot_init_source_veskar_party(const VeskarV1BootProfile *profile,
                                            VeskarV1World *world);

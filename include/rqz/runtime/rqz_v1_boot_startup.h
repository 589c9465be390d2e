// Title B's start-up layer as the game view's start uses it: a launch made
// from the player's media, and the runtime receipt detached from it that
// carries the boot profile. The layer itself (the title's boot, runtime and
// start-up sequences) is not built yet: its entry points here answer that
// title B is not available, and never pretend a launch succeeded.
#pragma once
#include <cstddef>
#include <cstdint>

// The boot profile's facts that the game view reads. Owned by whoever holds
// the detached receipt, then by the game view; freed with
// rqz_v1_boot_profile_free.
struct RqzV1BootProfile {
    int32_t variant;  // 3-12, the edition variant; 0 unknown
    uint32_t startup_handoff_hash;  // the Atari ST and Amiga start-up packages'
    uint32_t tick_ms;               // the runtime's tick length
    char graphics_path[512];
    char dungeon_path[512];
};

struct RqzV1BootStartupRequest {
    const char *data_dir;
    const char *second_root;
    const char *resume_save_path;
    const char *extra_path;
    const char *second_save_path;
    int32_t variant;
    const char *source_path;  // the verified graphics route only
    const char *md5;          // the verified graphics route only
};

struct RqzV1BootRuntimeReceipt {
    RqzV1BootProfile *profile;  // handed over with the receipt
    char media_md5[33];
    char edition[64];
    char title[64];
    char game_id[32];
    char data_path[512];
};

struct RqzV1BootStartupLaunch;

// Null with the reason when no launch could be made.
RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_variant_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size);
RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_verified_graphics_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size);
// 1 with the receipt (the profile now belongs to the caller).
int rqz_v1_boot_startup_launch_detach_runtime(RqzV1BootStartupLaunch *launch,
                                              RqzV1BootRuntimeReceipt *out);
void rqz_v1_boot_startup_launch_free(RqzV1BootStartupLaunch *launch);
void rqz_v1_boot_profile_free(RqzV1BootProfile *profile);

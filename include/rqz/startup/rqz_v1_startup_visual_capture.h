// The game view's boot receipt of title B's start-up: whether the whole
// start-up sequence (four title frames, the entrance with its menu, an
// imported party's entrance, the pre-open wait, the doors opening and the
// credits) can be captured consistently from a boot profile. Each sample is
// a fresh start-up state turned into its render plan and sealed, with the
// profile's media receipt, into a proof hash; the sequence hash folds the
// nine proof hashes in order.
#pragma once
#include <cstdint>

#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/startup/rqz_v1_startup_assets.h"

enum : int32_t {
    RQZ_VISUAL_TITLE_SAMPLES = 4,
    // Title frames 0, 60, 79, 101; then entrance, imported party, pre-open,
    // doors opening and credits.
    RQZ_VISUAL_SAMPLES = 9,
    RQZ_VISUAL_SAMPLE_ENTRANCE = 4,
    RQZ_VISUAL_SAMPLE_IMPORTED_PARTY = 5,
    RQZ_VISUAL_SAMPLE_PRE_OPEN = 6,
    RQZ_VISUAL_SAMPLE_DOORS = 7,
    RQZ_VISUAL_SAMPLE_CREDITS = 8,
};

struct RqzV1StartupVisualSample {
    uint32_t ok;
    uint32_t skipped;   // the imported-party sample of a plain new game
    int32_t plan_kind;  // of the sample's render plan; 0 none
    int32_t title_stage;
    uint32_t proof_hash;  // 0 when the sample could not be sealed
};

struct RqzV1StartupVisualSequenceReceipt {
    uint32_t ready;
    uint32_t real_receipt_complete;
    // The schedule the samples were taken on.
    int32_t presents_ticks, zoom_ticks, hold_ticks, subtitle_ticks, pre_open_delay, door_steps;
    RqzV1StartupVisualSample samples[RQZ_VISUAL_SAMPLES];
    int32_t unique_title_hashes;
    uint32_t title_ok;
    uint32_t entrance_ok;
    uint32_t imported_party_ok;
    uint32_t imported_party_skipped;
    uint32_t pre_open_ok;
    uint32_t door_ok;
    uint32_t credits_ok;
    uint32_t door_and_credits_ok;  // only once the imported-party and pre-open samples pass
    uint32_t samples_ok;
    uint32_t sequence_hash;  // FNV-1a-32 of the nine proof hashes; 0 and 1 stored as 1
};

struct RqzV1StartupRealReceipt;
// The media receipt of the graphics and dungeon files the profile found,
// which seals every start-up proof: 1 when complete with a hash.
int rqz_v1_boot_startup_real_receipt_from_profile_pc34(const RqzV1BootProfile *profile,
                                                       RqzV1StartupRealReceipt *real);

// Scans a data folder with a fresh profile and fills the media receipt:
// 0 (only the mode and the folder when no pair is ready); -1 without a
// receipt; -2 no such folder; -3 a pair found but not complete.
int rqz_v1_startup_real_scan_and_receipt(const char *data_folder, uint32_t mode, RqzV1StartupRealReceipt *receipt);
// Rebuilds a profile from a stored, complete and unchanged receipt: its
// data folder scanned again must give the same graphics and dungeon. 1
// when it does; 0 otherwise (the profile cleaned up when it was scanned).
int rqz_v1_boot_profile_from_startup_real_receipt_pc34(const RqzV1StartupRealReceipt *receipt,
                                                       RqzV1BootProfile *profile);

void rqz_v1_boot_startup_visual_sequence_capture_receipt_init_pc34(RqzV1StartupVisualSequenceReceipt *receipt);
// Takes the nine samples from the profile: 1 when the receipt is ready.
// A profile without a usable media pair gives an unready receipt and 0.
// A plain new game (no imported party waiting) counts its imported-party
// sample as passed, recorded as skipped; an imported party of 1-4
// champions is sampled and checked.
int rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(const RqzV1BootProfile *profile,
                                                                          RqzV1StartupVisualSequenceReceipt *receipt);
// The verdict over samples already taken (the receipt's `samples`): every
// flag, the distinct title hashes and the sequence hash. 1 when ready.
int rqz_v1_boot_startup_visual_sequence_judge_pc34(RqzV1StartupVisualSequenceReceipt *receipt);

// What the start-up consumed of the media: a complete, unchanged media
// receipt of the reference fixture's edition (variant 1, a graphics file of
// another name) tied to the session's decoded start-up surfaces by one
// digest. Nothing reads it yet; it serves diagnostics.
struct RqzV1StartupPackageConsumptionReceipt {
    uint32_t valid;
    uint32_t checks[16];   // each 1 once its check passed
    uint32_t panel_present;  // the optional HUD panel surface was digested
    int32_t session_generation, runtime_generation;
    uint64_t real_hash;
    uint64_t digest;  // 0 and 1 stored as 1
};
// One 64-bit value into a running FNV-1a 64 state, least significant byte first.
uint64_t rqz_v1_startup_real_hash_u64(uint64_t state, uint64_t value);
// A surface's width, height and graphic (each as 8 bytes), then its pixels.
uint64_t rqz_v1_startup_real_hash_surface_pc34(uint64_t state, const RqzV1StartupSurface *surface);
// 1 when the consumption record was filled; 0 (record zeroed) when an
// argument is null, the receipt is not complete and unchanged or not the
// reference edition's, or a surface is missing or of another size.
int rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(
    const RqzV1StartupRealReceipt *receipt, const RqzV1StartupAssetSession *session,
    RqzV1StartupPackageConsumptionReceipt *out);

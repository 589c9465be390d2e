// What title D's launch knows of the player's disc before the start-up
// screens run: where the verified data track (Track 02) is, which known
// edition it belongs to, where saves go and which region texts to show.
// A Track 02 is accepted only by its MD5; a file name never verifies it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/trace/veskar_v1_initial_level_handoff.h"
#include "veskar/trace/veskar_v1_irq2_preflight.h"

struct VskAsset;
struct VeskarV1SaveResume;

struct VeskarV1BootProfile {
    char title_id[8];
    uint32_t region_code;  // 1 US (English), 0 Japan
    char platform[32];
    char region_tag[16];
    char asset_root[512];
    char graphics_path[512];
    char dungeon_path[512];  // the same Track 02: it serves both roles
    char cue_path[512];
    uint32_t cue_pair_found;
    uint32_t hash_verified;
    char save_root[512];
    uint32_t in_dungeon_save_allowed;
    uint64_t graphics_size, dungeon_size;
    char graphics_md5[33];  // lower-case hex of the verified Track 02, or empty
    char dungeon_md5[33];
    uint32_t tick_hz, tick_tenths, tick_ms;
    uint32_t dungeon_move_step;  // Q8
    uint32_t second_q8_step;
    uint32_t max_champions, max_party;
    uint32_t dungeon_count;
    uint32_t max_levels;
    uint32_t dungeon_seed, quest_items;
    uint64_t game_entry[2];
    uint32_t runtime_trace_admitted;
    char trace_md5[2][33];
    // What an admitted runtime trace showed of the disc's IRQ2 live branch.
    VeskarV1Irq2LiveBranchReceipt irq2;
    VeskarV1InitialLevelHandoff handoff;
};

enum : int {
    VESKAR_BOOT_OK = 0,
    VESKAR_BOOT_BAD_INPUT = -1,
    VESKAR_BOOT_VERIFY_FAILED = -2,
    VESKAR_BOOT_MISSING_TRACK02 = -3,
    VESKAR_BOOT_ASSET_LOAD_FAILED = -4,
    VESKAR_BOOT_STATE_FAILED = -5,
};

// The six known Track 02 MD5 texts, null-terminated, in the order JP BIN,
// US BIN, US CloneCD raw, JP revision-1 ISO, JP CUE/ISO set, US ISO. Taken
// from the identity table of the disc intake at each call.
const char *const *veskar_v1_boot_known_md5s(void);
// The thirteen Track 02 file names tried in a folder, null-terminated.
extern const char *const g_veskar_track02_candidates[];

void veskar_v1_boot_profile_init(VeskarV1BootProfile *profile);
// The first step of every start: 1 ready, 0 failed with *error one of the
// codes above; *evaluated is 1 when the save resume ran or an explicit save
// path was adopted.
int veskar_v1_boot_prepare_startup_profile(VeskarV1BootProfile *profile, const char *data_dir,
                                           const char *verified_path, const char *verified_md5,
                                           const char *explicit_save_path, VskAsset *asset,
                                           VeskarV1SaveResume *resume, int32_t *evaluated,
                                           int32_t *error);
// 0 when a graphics and a dungeon path were found (hash_verified says whether
// the file was accepted), -1 otherwise.
int veskar_v1_boot_scan_assets(VeskarV1BootProfile *profile, const char *data_dir);
int veskar_v1_boot_apply_verified_track02_path(VeskarV1BootProfile *profile, const char *path);
void veskar_v1_boot_apply_known_md5_identity(VeskarV1BootProfile *profile, const char *md5);
int veskar_v1_boot_load_verified_path(VeskarV1BootProfile *profile, const char *path,
                                      const char *md5);
// The first of the thirteen names under root[/sub] that exists: 1 with the
// path (and its size when size is given), else 0.
int resolve_asset(const char *root, const char *sub, char *out, uint64_t *size);
// 1 for a plain file above 0 bytes or a readable, non-empty virtual path.
int file_exists(const char *path);
int veskar_v1_boot_verified_path_is_stale(const char *path, const char *md5);
int veskar_v1_boot_probe_available(const char *data_dir);
void veskar_v1_boot_set_save_root(VeskarV1BootProfile *profile, const char *root);
int veskar_v1_boot_startup_save_resume(const VeskarV1BootProfile *profile,
                                       VeskarV1SaveResume *resume);
uint64_t veskar_v1_boot_rescan_call_count(void);
void veskar_v1_boot_rescan_call_count_reset(void);
void veskar_v1_boot_build_deterministic_config(VeskarV1BootProfile *profile, const uint8_t *block,
                                               size_t length);
int veskar_v1_boot_enter_game(VeskarV1BootProfile *profile);
size_t veskar_v1_diagnostic_report(const VeskarV1BootProfile *profile, char *out, size_t size);
int veskar_v1_boot_print_summary(const VeskarV1BootProfile *profile);
const char *veskar_v1_boot_source_evidence(void);
// "OK", "BAD_INPUT", ... "STATE_FAILED"; "UNKNOWN" outside -5..0.
const char *veskar_v1_boot_startup_prepare_result_name(int code);

// Whether a launch-time capture admits the initial level for a stage. No
// capture is ever admitted: the forcefield's trial load decides instead.
int veskar_v1_boot_track02_capture_admission_allows_initial_level(
    const VeskarV1BootProfile *profile, const uint8_t *track02, uint64_t length, int stage,
    int flags);

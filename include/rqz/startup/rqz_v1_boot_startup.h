// Title B's boot: the profile that names one edition's media and carries
// the game's runtime, the folder scan that identifies the edition by the
// digests of its files, and the launch the game view's start makes from
// the player's media and detaches the running profile from.
//
// The Amiga companions are not carried yet: a launch asked for them
// answers with its message rather than starting something else. Nor is
// the rqzwin graphics file: the start-up's HUD pictures are bound to the
// edition's own graphics file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_startup_handoff.h"

enum : int32_t {
    RQZ_BOOT_STATE_ZEROED = 0,
    RQZ_BOOT_STATE_INITIALISED = 1,
    RQZ_BOOT_STATE_ASSETS_READY = 2,
    RQZ_BOOT_STATE_IN_GAME = 3,
};

enum : int32_t {
    RQZ_STARTUP_BINDINGS = 9,
    RQZ_STARTUP_SOURCE_GRAPHICS = 1,    // the edition's graphics file
    RQZ_STARTUP_SOURCE_RQZGRAPHICS = 2, // the rqzwin graphics file
};

// The FM Towns files a launch read out of a container, in this order.
enum : int32_t {
    RQZ_BOOT_FMTOWNS_GRAPHICS = 0,
    RQZ_BOOT_FMTOWNS_DUNGEON = 1,
    RQZ_BOOT_FMTOWNS_PROGRAM = 2,  // VRTWE.EXP or VRTWJ.EXP
    RQZ_BOOT_FMTOWNS_MINI = 3,     // the start-up save image
    RQZ_BOOT_FMTOWNS_TITLE_ANM = 4,
    RQZ_BOOT_FMTOWNS_STORY_ANM = 5,
    RQZ_BOOT_FMTOWNS_ENDING_ANM = 6,
    RQZ_BOOT_FMTOWNS_SWITCH = 7,   // SWITCHTW.EXP
    RQZ_BOOT_FMTOWNS_UTILITY = 8,  // UTILE.EXP or UTILJ.EXP
    RQZ_BOOT_FMTOWNS_MEDIA = 9,
    RQZ_BOOT_FMTOWNS_PORTRAITS = 24,  // the champion portraits of its PORTRAIT folder
    RQZ_BOOT_FMTOWNS_PORTRAIT_BYTES = 508,
    RQZ_BOOT_FMTOWNS_PORTRAIT_NAME = 16,  // bytes of a portrait's file name, with its end
};

struct RqzV1BootMedia {
    uint8_t *bytes;  // owned (malloc); null when not read
    uint64_t size;
};

// Where one start-up picture comes from.
struct RqzV1StartupAssetBinding {
    int32_t binding_id;  // 1-9
    int32_t source_kind;  // RQZ_STARTUP_SOURCE_*; 0 none
    int32_t graphic_number;
    int32_t available;
    int32_t required;
    char source_path[512];
};

// The rectangles of an edition's inventory slots (0-29 the champion's,
// 30-37 an open chest's), x from the screen's left and y from the view's
// top (33 rows down); a rectangle of width or height below 1 ends the list.
enum : int32_t { RQZ_BOOT_INVENTORY_SLOTS = 38 };
struct RqzV1BootInventorySlotLayout {
    uint32_t valid;
    int16_t x[RQZ_BOOT_INVENTORY_SLOTS], y[RQZ_BOOT_INVENTORY_SLOTS];
    int16_t width[RQZ_BOOT_INVENTORY_SLOTS], height[RQZ_BOOT_INVENTORY_SLOTS];
};

// One edition's media and its game. Heap-allocated (the runtime is large);
// released with rqz_v1_boot_profile_free.
struct RqzV1BootProfile {
    int32_t variant;  // a row of the variant table; 0 unknown
    uint32_t startup_handoff_hash;  // identity of the started package; 0 before entering
    uint32_t tick_ms;               // 55
    char graphics_path[512];        // plain or virtual ("container::member")
    char dungeon_path[512];
    char game_id[8];  // "rqz"
    int32_t state;    // RQZ_BOOT_STATE_*
    char data_dir[512];
    char save_root[512];
    char graphics_md5[33];
    char dungeon_md5[33];
    // The graphics and dungeon files read whole when their paths are
    // virtual (inside an archive or a disk image), so the game is entered
    // without opening the container again; null and 0 for plain files.
    // Owned (malloc), freed by the cleanup and by the next scan.
    uint8_t *graphics_bytes;
    uint64_t graphics_size;
    uint8_t *dungeon_bytes;
    uint64_t dungeon_size;
    int32_t assets_ready;
    int32_t graphics_found;
    int32_t dungeon_found;
    int32_t graphics_kind;  // 1 "RQZ.DAT", 2 "RQZGRAPH.DAT", 3 any other name; 0 none
    int32_t entrance_map_index;  // 255
    int32_t start_map_index;     // 0
    int32_t party_x, party_y;    // 5, 5 until the game is entered
    int32_t party_dir;
    char swoosh_source_path[512];
    uint8_t swoosh_sound[9078];
    uint32_t swoosh_hash;  // FNV-1a-32 of the sound; 0 and 1 stored as 1
    int32_t swoosh_loaded;
    int32_t startup_assets_resolved;  // the edition's graphics file is known
    int32_t startup_rqz_entries;      // the rqzwin plan holds graphic 17 or 40
    int32_t startup_assets_required;
    RqzV1StartupAssetBinding startup_bindings[RQZ_STARTUP_BINDINGS];
    int32_t imported_party_ready;     // a title A party of 1-4 champions waits to start
    int32_t imported_champion_count;
    // The FM Towns edition's files when it came out of a container; freed
    // by the cleanup.
    RqzV1BootMedia fmtowns_media[RQZ_BOOT_FMTOWNS_MEDIA];
    // Its 24 champion portraits and their file names: from a folder in the
    // edition's order, from a disc image in the disc's. Freed by the
    // cleanup.
    RqzV1BootMedia fmtowns_portraits[RQZ_BOOT_FMTOWNS_PORTRAITS];
    char fmtowns_portrait_names[RQZ_BOOT_FMTOWNS_PORTRAITS][RQZ_BOOT_FMTOWNS_PORTRAIT_NAME];
    int32_t fmtowns_portrait_count;
    RqzV1PartyState imported_party;  // the party to start with; the default party at init
    // The FM Towns inventory's slots; not valid until an edition gives them.
    RqzV1BootInventorySlotLayout inventory_slots;
    RqzV1Runtime runtime;  // last: the game the profile runs
};

// Zeroes and initialises: state 1, tick 55, the party at (5, 5), the
// runtime initialised on the data folder. 0 without a profile.
int rqz_v1_boot_profile_init(RqzV1BootProfile *profile, const char *data_dir);
// Frees what the profile owns; the process's current dungeon is unloaded
// only when it is this profile's. Leaves the profile zeroed.
void rqz_v1_boot_cleanup(RqzV1BootProfile *profile);
// rqz_v1_boot_cleanup, then frees the record. Null is fine.
void rqz_v1_boot_profile_free(RqzV1BootProfile *profile);
// From the text after the path's last "/" (or "::"), compared exactly.
int32_t rqz_v1_boot_graphics_kind(const char *path);
// 1 when `text` ends in `suffix`, ignoring ASCII case.
int rqz_v1_boot_has_suffix_pc34(const char *text, const char *suffix);
// Finds the graphics and dungeon pair in or below the data folder: both
// must be known and the dungeon must be the one the graphics' variant row
// names. 0 and state 2 when found, -1 otherwise.
int rqz_v1_boot_scan_assets(RqzV1BootProfile *profile);
// Holds the identified pair's bytes: 1 when both paths are plain (nothing
// read) or every virtual one was read whole with a non-zero size; 0 when
// a path or digest is missing or a read fails, with nothing held.
int rqz_v1_boot_load_native_runtime_pair_pc34(RqzV1BootProfile *profile);
// An explicit save folder for the runtime's saves; 0, -1 when refused.
int rqz_v1_boot_set_save_root(RqzV1BootProfile *profile, const char *folder);
// Loads the dungeon into the runtime and puts the party on its start
// square: 0 and state 3, -1 otherwise (state 2, no dungeon held).
int rqz_v1_boot_enter_game(RqzV1BootProfile *profile);
// TITL.DAT beside a graphics file: inside the same container (the text up
// to the last "::"), or the single entry of that name, in any letter case,
// in the graphics file's folder. 1 when it could be formed.
int rqz_v1_boot_selected_amiga31_title_path(const char *graphics_path, char out[512]);
// DUNGEON.DAT beside an Atari ST graphics file, inside its container, or
// at the root of the disk image the graphics file is in; 1 when it fits.
int rqz_v1_boot_selected_atari_dungeon_path_pc34(const char *graphics_path, char out[512]);
// The start-up's swoosh sound from a plain sound file of exactly 9,078
// bytes in the data folder or its "DATA" or "data" folder; 1 when loaded.
// (The sound inside the start program is not read yet.)
int rqz_v1_boot_load_swoosh_source_pc34(RqzV1BootProfile *profile);
// Checks that the profile is title B's and not title A's defaults: 0, or
// -1 with the reason kept for rqz_v1_boot_last_assumption_reason.
int rqz_v1_boot_assume_no_tk1_runtime(const RqzV1BootProfile *profile);
const char *rqz_v1_boot_last_assumption_reason(void);
// Takes a party of 1-4 champions to start with: 0, and the party ready;
// -1 (nothing changed) for a null argument or another champion count.
int rqz_v1_boot_set_imported_party(RqzV1BootProfile *profile, const RqzV1PartyState *party);
// Formats into the caller's buffer, always terminated; nothing for a null
// buffer or size 0.
void rqz_v1_boot_gate_set_reason(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Whether both digests name a known edition's graphics and dungeon files:
// 1 accepted, 0 refused; the reason is written either way.
int rqz_v1_boot_graphics_dungeon_m11_entry_gate(const char *graphics_md5, const char *dungeon_md5, char *reason,
                                                size_t reason_size);
// Whether the game view may enter title B with this profile: it is title
// B's, its scan found both files, their bytes are still the ones scanned
// (files read again unless held in memory) and both digests are known.
// 1 accepted, 0 refused; the reason is written either way.
int rqz_v1_boot_profile_m11_entry_gate(const RqzV1BootProfile *profile, char *reason, size_t reason_size);
// The profile as text for a diagnostic report: the number of characters
// written (cut to size - 1), 0 for bad arguments.
int rqz_v1_boot_diagnostic_report(const RqzV1BootProfile *profile, char *buffer, size_t size);
// The start-up decision of an entered game: without a resume path the
// runtime's own hand-off (an imported title A party or a plain start);
// with one the runtime loads it when it can, else the receipt says "RQZ
// ORIGINAL SAVE REQUIRED". 1 on success; 0 otherwise or without a profile.
int rqz_v1_boot_apply_startup_handoff_pc34(RqzV1BootProfile *profile, const char *resume_path,
                                           const char *import_path, RqzV1StartupHandoffReceipt *receipt);
// Binds the start-up pictures: 1-3 graphic 1 (title), 4-7 graphics 2-5
// (door leaves, entrance, credits), 8 and 9 graphics 17 and 40 (the first
// HUD frame), all from the graphics file the scan found; none available
// before it found one. Run by init, the scan and the launch.
void rqz_v1_boot_startup_assets_resolve_pc34(RqzV1BootProfile *profile);
// Binding n (1-9); null for other numbers or a null profile.
const RqzV1StartupAssetBinding *rqz_v1_boot_startup_asset_binding_pc34(const RqzV1BootProfile *profile, int n);
// "graphics.dat", "rqzgraphics.dat" or "none".
const char *rqz_v1_boot_startup_asset_source_name_pc34(int32_t kind);
// Whether the rqzwin palette receipt is ready: always 0, as the profile
// holds no rqzwin graphics file yet.
int rqz_v1_boot_rqzgraphics_palette_receipt_ready(const RqzV1BootProfile *profile);
// Reads the FM Towns media of variant 9 (English, "CDATA") or 10
// (Japanese, "CJDATA") found below `path` (a folder or a disc image) into
// the profile, whose graphics and dungeon become that edition's: 1 when
// the graphics, dungeon, game program, start-up image, TITLE.ANM and
// SWITCHTW.EXP were all read; 0 otherwise, holding no FM Towns media.
int rqz_v1_boot_reselect_fmtowns_variant_pc34(RqzV1BootProfile *profile, const char *path, int32_t variant);
// 1 when the folder holds a title B edition a launch would start.
int rqz_v1_boot_probe_available(const char *folder);

struct RqzV1BootStartupRequest {
    const char *data_dir;
    const char *second_root;
    const char *resume_save_path;
    const char *extra_path;  // a title A party to import
    const char *second_save_path;
    int32_t variant;          // the edition hint
    const char *source_path;  // the verified graphics route only
    const char *md5;          // the verified graphics route only
};

struct RqzV1StartupHostReceipt {
    int32_t result;  // 1 ready, 0 failed
    const char *status;   // "BOOT"
    const char *message;  // static text
    uint8_t log_code;     // 8 failure, 11 success
};

struct RqzV1BootRuntimeReceipt {
    RqzV1BootProfile *profile;  // handed over with the receipt
    char media_md5[33];
    char edition[64];
    char title[64];
    char game_id[32];
    char data_path[512];
};

struct RqzV1BootStartupLaunch {
    RqzV1BootProfile *profile;  // null after detach or a failed build
    RqzV1StartupHandoffReceipt handoff;
    RqzV1StartupHostReceipt host;
};

// The launch builder: 1 with the launch ready (profile in game), else 0
// with only the host receipt's message meaningful. 0 for a null launch.
int rqz_v1_boot_startup_launch_alloc_internal_pc34(const RqzV1BootStartupRequest *request,
                                                   RqzV1BootStartupLaunch *launch);
// The game view's entry points: a heap launch, or null with the message.
RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_variant_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size);
RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_verified_graphics_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size);
// 1 with the receipt (the profile now belongs to the caller and the launch
// holds none).
int rqz_v1_boot_startup_launch_detach_runtime_pc34(RqzV1BootStartupLaunch *launch,
                                              RqzV1BootRuntimeReceipt *out);
// Frees a profile the launch still owns and zeroes the launch.
void rqz_v1_boot_startup_launch_cleanup_pc34(RqzV1BootStartupLaunch *launch);
void rqz_v1_boot_startup_launch_free(RqzV1BootStartupLaunch *launch);

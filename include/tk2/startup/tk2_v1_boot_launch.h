// Title C's launch: a boot profile made for a data folder (discovery, save
// folder, the game entered, the runtime bound, the FM Towns English texts),
// the graphics owner it builds, the fresh dungeon of a new game and the
// profile's diagnostic report.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

// The graphics owner of a launch: GRAPHICS.DAT's bytes and their loader.
struct Tk2GraphicsCache;  // the viewport's image caches, tk2_v1_asset_fetch.h
// A HUD probe's answer, kept with the graphics it was computed from.
struct Tk2HudProbeResult {
    int32_t computed, edition, result;
    uint32_t out[6];
};
// What the start screen reads of the graphics alone (its pictures and spell
// table), kept with them: tk2_v1_boot_startup_bridge.cpp.
struct Tk2StartGraphicsFacts;
struct Tk2Graphics {
    uint8_t *bytes;  // owned
    uint64_t size;
    Tk2GdatLoader loader;
    Tk2GdatStructureReceipt structure;
    Tk2ChampionMirrorList mirrors;
    int32_t ccm_programs;  // 0: the creature programs are not available yet
    Tk2GraphicsCache *cache;  // owned; made on the first fetch
    Tk2HudProbeResult hud_probes[2];  // raw, decoded
    Tk2StartGraphicsFacts *start_facts;  // owned, plain memory; made by the first start screen
};

// 0 OK, 1 BAD_INPUT, 2 OOM, 3 SCAN_FAILED, 4 UNVERIFIED_ASSETS,
// 5 ENTER_GAME_FAILED, 6 RUNTIME_BIND_FAILED.
struct Tk2Launch {
    Tk2BootProfile *profile;  // owned until detached
    int32_t result;
    const char *phase;    // "BOOT" after a failure
    const char *message;  // always null
    int32_t ready;
};

struct Tk2BootRuntimeReceipt {
    Tk2BootProfile *profile;  // now the caller's
    Tk2PartyPosition *game_record;
    char graphics_md5[33];
    char dungeon_name[512];
    char title[64];
    char game_id[19];
};

// What a start-screen operation returns to the game view.
struct Tk2StartHostReceipt {
    int32_t apply_active, active;
    int32_t request;  // 0 none, 1 redraw and stay, 2 return to the launcher
    int32_t load_failed;
    const char *phase;
    const char *message;
    const void *inspect;
    const char *inspect_text;
    const char *log;
};

struct Tk2NewDungeonReceipt {
    int32_t ok[6];
    int32_t zero;
    int32_t map_count;
    int32_t first_word;  // -1 for a one-byte image
    int32_t image_size;
    uint32_t digest;
};

const char *tk2_v1_boot_startup_prepare_result_name(int result);

// 1 on success; 0 with the result code in the launch record. Language is the
// launcher's index (4 Japanese, -1 none).
int tk2_v1_boot_startup_launch_alloc_with_language(const char *data_folder,
                                                   const char *english_companion, int language,
                                                   Tk2Launch *out);
int tk2_v1_boot_startup_launch_alloc(const char *data_folder, Tk2Launch *out);
int tk2_v1_boot_startup_launch_detach_runtime(Tk2Launch *launch, Tk2BootRuntimeReceipt *out);
void tk2_v1_boot_startup_launch_cleanup(Tk2Launch *launch);
int tk2_v1_boot_startup_prepare_failure_host_receipt(const Tk2Launch *launch,
                                                     Tk2StartHostReceipt *out);

// The save folder of a launch whose data folder is `data_folder`: the
// folder "saves/tk2" beside it (beside the file for an archive, disc image
// or sheet), replaced by the first of GLIMMERAK_TK2_SAVE_ROOT, the
// program's per-user "saves/tk2" and the downloads' "tk2" that holds a
// title C save. 1 with the folder written, 0 when it does not fit.
int tk2_v1_boot_save_root_for_data_folder(const char *data_folder, char *out, size_t size);
// The profile's save folder: `folder` when given, else the folder above
// for the profile's data folder.
void tk2_v1_boot_set_save_root(Tk2BootProfile *profile, const char *folder);
// 0 entered, -1 not.
int tk2_v1_boot_enter_game(Tk2BootProfile *profile);

Tk2Graphics *tk2_v1_boot_graphics_load_from_buffer(const uint8_t *bytes, size_t size);
Tk2Graphics *tk2_v1_boot_graphics_load(const char *path);
void tk2_v1_boot_graphics_free(Tk2Graphics *graphics);

// 1 when mirrors were copied into the owner.
int tk2_v1_boot_collect_champion_mirrors(Tk2Graphics *graphics, const Tk2Dungeon *dungeon);
// 1 with the dungeon's per-map indoor flags replaced; 0 leaves it unchanged.
int tk2_v1_boot_bind_map_outdoor_flags(const Tk2Graphics *graphics, Tk2Dungeon *dungeon);
int tk2_v1_boot_load_new_dungeon(Tk2BootProfile *profile, Tk2NewDungeonReceipt *out);
void tk2_v1_boot_build_deterministic_config(Tk2BootProfile *profile, const uint8_t *header,
                                            size_t size);
// 1 with the PC English GRAPHICS.DAT in a new buffer (freed with free).
int tk2_v1_boot_read_english_companion(const char *path, uint8_t **bytes, size_t *size);
int tk2_v1_boot_fmtowns_english_text_overlay_complete(const Tk2BootProfile *profile);
// Characters written, at most the capacity; 0 for a missing argument.
int tk2_v1_diagnostic_report(const Tk2BootProfile *profile, char *out, size_t capacity);
const char *tk2_v1_boot_source_evidence(void);

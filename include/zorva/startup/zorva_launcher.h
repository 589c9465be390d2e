// Title E's one engine in the process and the operations through which the
// host brings it up and down: initialisation per data folder, the level-0
// start-up that leads to the title screen, a retail new game, resume from
// a save file, level loads with a validated pose on a standable square,
// and the start-up assets receipt. Messages go to standard output only
// while the engine's debug flag is set.
#pragma once
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_startup_receipts.h"

struct ZorvaTitle;
struct ZorvaLightRuntime;

// The proof that one MENU.BPK surface can be presented by the host
// without drawing it: the plan row's stream and its PRS3 descriptor.
struct ZorvaV1MenuBpkNoDrawPresentationReceipt {
    int32_t valid, no_draw;
    int32_t entry_index;
    uint32_t stream_offset, stream_size;
    uint64_t digest;
    int32_t presentable;
    uint32_t decoded_size;
    uint64_t stream_plan;  // the row's two stream-plan words
    uint32_t descriptor_kind;
    ZorvaBpkPrs3Descriptor descriptor;
};

struct ZorvaV1StartupAssetsReceipt {
    int32_t title_surface, warning_surface, gameover_surface, stabg_surface;
    int32_t title_loaded;
    uint32_t surfaces_loaded, surfaces_expected, surfaces_fallback;
    uint32_t faces_loaded, faces_expected, faces_fallback;
    int32_t plan_present, plan_valid;
    uint32_t plan_entries, rows_planned;
    uint64_t planned_bytes;
    int32_t presentation_built;  // the first usable PRS3 row is presentable without drawing
    ZorvaV1MenuBpkNoDrawPresentationReceipt presentation;
    uint32_t plan_route, plan_surfaces, palette_present;
    int32_t menu_capture_blocked;
    uint32_t plan_closing;  // the upload plan's closing word: its hold
    int32_t sound_status, sound_level, sound_cd_track, sound_blocked;
    int32_t title_surfaces_faces_ready, level_sound_ready, full_start_ready, title_ready,
        menu_ready, menu_not_ready, menu_text_consumer, save_select_ready, champion_select_ready;
    const char *blocker;
    const char *blocker_status;
};

struct ZorvaV1LauncherBootReceipt {
    ZorvaEngine *engine;
    int32_t level_loaded, x, y, facing, tick_count, title_loaded;
    char level_source_path[512];
    ZorvaV1StartupLaunchReceipt launch;
    ZorvaV1StartupAssetsReceipt assets;
};

struct ZorvaV1LauncherRuntimeReceipt {
    ZorvaEngine *engine;
    ZorvaTitle *title;
    int32_t title_ready, level_loaded, x, y, facing, tick_count, title_loaded;
    char game_label[64];
    char game_id[32];
    char level_source_path[512];
    ZorvaV1StartupLaunchReceipt launch;
    ZorvaV1StartupHostReceipt host;
    ZorvaV1StartupAssetsReceipt assets;
    const char *log_text;
};

struct ZorvaV1LauncherResumeReceipt {
    ZorvaEngine *engine;
    ZorvaV1StartupHostReceipt host;
    int32_t resumed, level_loaded, x, y, facing;
    uint32_t tick_count;
    char level_source_path[512];
    int32_t light_restored;
    char failure[256];
    const char *log_text;
};

struct ZorvaV1SaturnCardStartupRoute {
    int32_t bound, route;
    uint64_t first, second;
    const void *data;
};

int zorva_v1_launcher_init(const char *data_folder);
// 0, or -1 (null folder or a failed engine start, the engine then down).
int zorva_v1_launcher_init_with_debug(const char *data_folder, int debug);
void zorva_v1_launcher_shutdown(void);
ZorvaEngine *zorva_v1_launcher_get_engine(void);
// A level 1-15 at the engine's pose: 0, or -1 (not initialised, invalid
// level or pose, a failed load, or a square the party cannot stand on).
int zorva_v1_launcher_load_level(int level);
void zorva_v1_launcher_clear_failed_level_state(ZorvaEngine *engine);
int zorva_v1_launcher_start_retail_new_game(ZorvaDungeonStart *result);
int zorva_v1_launcher_boot_level0_startup(const char *data_folder, ZorvaTitle *title,
                                          ZorvaV1LauncherBootReceipt *receipt);
int zorva_v1_launcher_boot_level0_startup_with_debug(const char *data_folder, ZorvaTitle *title,
                                                     ZorvaV1LauncherBootReceipt *receipt,
                                                     int debug);
int zorva_v1_launcher_boot_level0_runtime_startup(const char *data_folder, ZorvaTitle *title,
                                                  ZorvaV1LauncherRuntimeReceipt *receipt);
int zorva_v1_launcher_boot_level0_runtime_startup_with_debug(const char *data_folder,
                                                             ZorvaTitle *title,
                                                             ZorvaV1LauncherRuntimeReceipt *receipt,
                                                             int debug);
int zorva_v1_launcher_resume_from_save_path(const char *path, ZorvaLightRuntime *light,
                                            ZorvaV1LauncherResumeReceipt *receipt);
void zorva_v1_launcher_fill_startup_assets_receipt(const ZorvaEngine *engine, int title_loaded,
                                                   ZorvaV1StartupAssetsReceipt *receipt);
// The same with the given level-sound receipt in place of the current
// level's (null: the current level's). The level sound can only come
// ready from a loaded level 0 whose bank this program decodes, so the
// readiness beyond the title is otherwise out of reach.
struct ZorvaSoundLevelReceipt;
void zorva_v1_launcher_fill_startup_assets_receipt_with_sound(const ZorvaEngine *engine, int title_loaded,
                                                              const ZorvaSoundLevelReceipt *level_sound,
                                                              ZorvaV1StartupAssetsReceipt *receipt);
int zorva_v1_startup_boot_status_host_receipt(int32_t code, ZorvaV1StartupHostReceipt *receipt);
int zorva_v1_startup_resume_status_host_receipt(int32_t code, ZorvaV1StartupHostReceipt *receipt);
int zorva_v1_launcher_select_saturn_card_startup(const ZorvaEngine *engine, const void *data,
                                                 uint64_t size, ZorvaV1SaturnCardStartupRoute *route);
int zorva_v1_launcher_bind_saturn_card_boot_route(const ZorvaEngine *engine, const void *data,
                                                  uint64_t size, uint64_t host_value, int enable,
                                                  ZorvaV1SaturnCardStartupRoute *route);
// 1 when the plan row is presentable without drawing (receipt filled), else
// 0 with the receipt zeroed.
int zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(
    const ZorvaBpkUploadPlan *plan, const ZorvaBpkUploadRow *row,
    ZorvaV1MenuBpkNoDrawPresentationReceipt *receipt);

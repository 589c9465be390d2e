// The launcher's side of title E's start-up screens: the game view copies
// its start-up state into a snapshot, and these wrappers turn it into the
// screens' host facts behind the start-up asset gate, build the screens'
// drawing commands, and decide how far the start-up got (launch gate and
// asset hand-off). Each operation comes as a _from_runtime_state form that
// does the work and a _from_snapshot form that first refuses a missing
// snapshot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_startup_screens.h"
#include "zorva/world/zorva_startup_assets.h"

// A copy of the game view's start-up state that the wrappers below take as const. None of them
// moves a cursor or frame counter through it: what an input or idle step changes comes back in the
// out receipts, and the caller has to carry it into its own state before taking the next snapshot.
// The current screen is spread over title, save_select and champion_select, not one enum, so
// whoever fills the struct has to keep the three consistent.
struct ZorvaV1LauncherStartupSnapshot {
    int32_t title, title_frame, save_select, champion_select;
    // Borrowed text: copying the snapshot copies this pointer, not the characters, so the folder
    // string has to outlive the snapshot and its copies.
    const char *save_folder;
    uint32_t slot_mask;
    int32_t save_row, save_row_count;
    // The const on a snapshot does not reach through this pointer, so a wrapper given a const
    // snapshot can still change the engine.
    ZorvaEngine *engine;
    int32_t champion_cursor, champion_frame;
    // The admit and consume calls near the end of the file take no snapshot, so a host passes its
    // token and surface to them directly.
    uint64_t host_token;       // left zero by the game view
    const void *host_surface;  // left zero by the game view
    // A size without its data: no pointer to the card's bytes is kept here, and the card binding
    // at the end of the file takes both bytes and size as arguments.
    uint64_t card_size;
    int32_t card_start;
};

// A local snapshot declared without an initialiser holds indeterminate pointers, so clear it
// before setting fields one by one; a field that is then forgotten does not carry a stray address
// into the wrappers.
ZorvaV1LauncherStartupSnapshot *zorva_v1_launcher_startup_runtime_state_clear(
    ZorvaV1LauncherStartupSnapshot *snapshot);
ZorvaV1LauncherStartupSnapshot *zorva_v1_launcher_runtime_startup_snapshot_clear(
    ZorvaV1LauncherStartupSnapshot *snapshot);
// The facts depend on asset readiness as well as on the snapshot, so a screen marked in the
// snapshot can still be held back in them.
int zorva_v1_launcher_startup_host_facts_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupHostFacts *facts);
int zorva_v1_launcher_startup_host_facts_from_snapshot(const ZorvaV1LauncherStartupSnapshot *snapshot,
                                                       ZorvaV1StartupHostFacts *facts);
// Readiness is kept per screen: the title can be ready while the menu, save select and champion
// select are not, because those also wait for the level sound. Test the field of the screen in
// question, not title_ready.
int zorva_v1_launcher_startup_assets_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupAssetsReceipt *receipt);
int zorva_v1_launcher_startup_assets_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupAssetsReceipt *receipt);
// The snapshot is const, so its frame counters stay as they are; repeating the call without
// storing the receipt's outcome starts again from the same frames.
int zorva_v1_launcher_startup_advance_idle_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupIdleReceipt *receipt);
int zorva_v1_launcher_startup_advance_idle_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupIdleReceipt *receipt);

// load is the callback through which a save gets read, and user is its untyped context: the
// compiler cannot check that the pointer is the kind load expects, so the two have to be passed as
// a pair.
int zorva_v1_launcher_startup_execute_save_glimmerak_input_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
// Coordinates take the place of the token, but load and user remain, since a click can also end in
// loading a save.
int zorva_v1_launcher_startup_execute_save_pointer_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupSaveActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_save_pointer_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupSaveActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
// Unlike the save-screen calls this takes no load callback, so champion input has no
// caller-supplied way to read a save.
int zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_champion_pointer_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_champion_pointer_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);

// The bridge from the snapshot to the launch gate and the asset hand-off below, which read a
// runtime receipt and not a snapshot; build this first. The receipt also has level, pose and tick
// fields, for which the snapshot has no counterpart.
int zorva_v1_launcher_build_runtime_receipt_from_startup_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1LauncherRuntimeReceipt *receipt);

// capacity counts commands, not bytes: an array of 32 commands is passed as 32, not as its sizeof.
int zorva_v1_launcher_startup_presentation_build_save_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
int zorva_v1_launcher_startup_presentation_build_save_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
int zorva_v1_launcher_startup_presentation_build_champion_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
int zorva_v1_launcher_startup_presentation_build_champion_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
// Both text buffers come with their own size in bytes, so pass the size of the array itself, not
// of a pointer to it.
int zorva_v1_launcher_startup_presentation_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, char *phase, size_t phase_size, int32_t *active,
    int32_t *frame, char *route, size_t route_size, int32_t *route_active, int32_t *route_frame,
    int32_t *ready_frames, int32_t *ready);
int zorva_v1_launcher_startup_presentation_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, char *phase, size_t phase_size, int32_t *active,
    int32_t *frame, char *route, size_t route_size, int32_t *route_active, int32_t *route_frame,
    int32_t *ready_frames, int32_t *ready);
// count is the number of commands built, not the array's capacity, as entries beyond it may never
// have been written. No snapshot is taken here, so the commands show the state they were built
// from and have to be rebuilt when it changes.
int zorva_v1_launcher_startup_presentation_execute(const ZorvaV1StartupPresentationCommand *commands,
                                                   int32_t count,
                                                   const ZorvaV1StartupPresentationOps *ops);
// Boot and resume codes are both plain int32_t and fill the same receipt type, so passing a resume
// code here compiles without complaint; pick the function by where the code came from.
int zorva_v1_launcher_startup_boot_status_host_receipt(int32_t code,
                                                       ZorvaV1StartupHostReceipt *receipt);
int zorva_v1_launcher_startup_resume_status_host_receipt(int32_t code,
                                                         ZorvaV1StartupHostReceipt *receipt);
void zorva_v1_launcher_boot_receipt_clear(ZorvaV1LauncherBootReceipt *receipt);
// The receipt refers to the engine and title by plain pointer and has no destructor, so letting
// one go out of scope does not shut the engine down; that is zorva_v1_launcher_shutdown's work.
ZorvaV1LauncherRuntimeReceipt *zorva_v1_launcher_runtime_receipt_clear(
    ZorvaV1LauncherRuntimeReceipt *receipt);

// ---- title hand-off and the title and save routes ----

struct ZorvaV1LauncherTitleHandoffReceipt {
    // Route, assets and host are held by value, so they outlast the receipts they were copied
    // from. The texts further down are bare pointers, and their characters have to live elsewhere.
    ZorvaV1StartupTitleRouteReceipt route;
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1StartupHostReceipt host;
    // Two fields, not one and its negation: a zeroed receipt has both at 0, so "not allowed" alone
    // does not mean "blocked".
    int32_t allowed, blocked;
    int32_t title_ready, save_select_ready, champion_select_ready;
    const char *blocker_status, *blocker;
    const char *status_name, *status_message;
};

int zorva_v1_launcher_startup_title_route_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupTitleRouteReceipt *route);
int zorva_v1_launcher_startup_title_route_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupTitleRouteReceipt *route);
// No coordinates are passed, unlike on the save and champion screens, so the title route cannot
// depend on where the pointer was.
int zorva_v1_launcher_startup_title_pointer_route_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupTitleRouteReceipt *route);
int zorva_v1_launcher_startup_title_pointer_route_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupTitleRouteReceipt *route);
void zorva_v1_launcher_startup_title_handoff_receipt_clear(ZorvaV1LauncherTitleHandoffReceipt *h);
int zorva_v1_launcher_startup_title_handoff_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1LauncherTitleHandoffReceipt *handoff);
int zorva_v1_launcher_startup_title_handoff_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1LauncherTitleHandoffReceipt *handoff);
int zorva_v1_launcher_startup_title_pointer_handoff_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1LauncherTitleHandoffReceipt *handoff);
int zorva_v1_launcher_startup_title_pointer_handoff_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1LauncherTitleHandoffReceipt *handoff);
// Joins a route and an assets receipt the caller already holds, without a snapshot or an engine.
// Take both from the same moment, or the result pairs an input with readiness that did not apply
// to it.
int zorva_v1_launcher_fill_title_handoff_receipt(ZorvaV1LauncherTitleHandoffReceipt *handoff,
                                                 const ZorvaV1StartupTitleRouteReceipt *route,
                                                 const ZorvaV1StartupAssetsReceipt *assets);
int zorva_v1_launcher_startup_execute_title_glimmerak_input_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupTitleActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_title_glimmerak_input_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token,
    ZorvaV1StartupTitleActionResult *result, ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_title_pointer_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
int zorva_v1_launcher_startup_execute_title_pointer_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt);
// Takes the load callback just as the execute form does, so do not treat this as a mere query that
// can be repeated at no cost.
int zorva_v1_launcher_startup_save_route_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveRouteReceipt *route);
int zorva_v1_launcher_startup_save_route_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveRouteReceipt *route);
int zorva_v1_launcher_startup_save_pointer_route_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupSaveRouteReceipt *route);
int zorva_v1_launcher_startup_save_pointer_route_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupSaveRouteReceipt *route);
// Has neither an input token nor a load callback: a blocked route is described from the facts and
// the assets receipt, with no save loader handed in.
int zorva_v1_launcher_fill_save_asset_blocked_route(const ZorvaV1StartupHostFacts *facts,
                                                    const ZorvaV1StartupAssetsReceipt *assets,
                                                    ZorvaV1StartupSaveRouteReceipt *route);

// ---- launch gate and asset hand-off ----

struct ZorvaV1LauncherLaunchGateReceipt {
    // A zeroed gate reads as invalid. Route 3 differs from 1 in that the data is not at fault: the
    // menu was asked for but its assets hold it back.
    int32_t route;  // 0 invalid, 1 data error, 2 title ready, 3 menu asset-blocked, 4 menu ready
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1StartupHostReceipt host;
    // A number, not a pointer, unlike the runtime receipt's field of the same name; the engine
    // cannot be reached through the gate.
    int32_t engine;
    int32_t level_loaded, title_loaded, title_ready, menu_ready, save_select_ready,
        champion_select_ready, plan_hold;
    const char *blocker_status, *blocker;
    const char *status_name, *status_message;
    const char *log_text;
};

struct ZorvaV1LauncherAssetHandoffReceipt {
    // Numbered like the launch gate's routes but a separate set: 4 is "menu ready" there and "main
    // menu ready" here. Both are plain int32_t, so use the name function that belongs to the
    // receipt.
    int32_t route;  // 0 invalid, 1 data error, 2 title ready, 3 menu blocked, 4 main menu ready
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1MenuBpkRendererHandoffReceipt renderer;
    int32_t title_assets_ready, menu_ready, level_sound_ready, menu_reached, menu_with_sound,
        main_menu_allowed;
    int32_t renderer_ready, prs3_capture;
    int32_t title_only, hold;
    const char *title_assets_text, *blocker_status, *level_sound_text;
    const char *status_name, *status_message;
};

void zorva_v1_launcher_startup_launch_gate_receipt_clear(ZorvaV1LauncherLaunchGateReceipt *gate);
void zorva_v1_launcher_startup_asset_handoff_receipt_clear(ZorvaV1LauncherAssetHandoffReceipt *h);
const char *zorva_v1_launcher_startup_launch_gate_route_name(int32_t route);
const char *zorva_v1_launcher_startup_asset_handoff_route_name(int32_t route);
int zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(
    const ZorvaV1LauncherRuntimeReceipt *runtime, ZorvaV1LauncherLaunchGateReceipt *gate);
int zorva_v1_launcher_startup_asset_handoff_from_runtime_receipt(
    const ZorvaV1LauncherRuntimeReceipt *runtime, ZorvaV1LauncherAssetHandoffReceipt *handoff);
// For callers without a runtime receipt: the pieces otherwise read from one are passed singly. The
// hand-off stores its texts as pointers, so keep data_error_message alive as long as the result is
// in use.
int zorva_v1_launcher_startup_asset_handoff_from_parts(const ZorvaEngine *engine, int start,
                                                       int title_ready,
                                                       const ZorvaV1StartupAssetsReceipt *assets,
                                                       const char *data_error_message,
                                                       ZorvaV1LauncherAssetHandoffReceipt *handoff);

// ---- MENU.BPK no-draw presentation by the host ----

struct ZorvaV1MenuBpkNoDrawHostReceipt {
    // Admission and consumption are separate steps with separate marks, so an admitted picture is
    // not yet a consumed one.
    int32_t admitted, no_draw, consumed;
    uint64_t host_token;
    const void *host_surface;
    ZorvaV1MenuBpkNoDrawPresentationReceipt presentation;
};

struct ZorvaV1SaturnCardStartupBinding {
    int32_t bound, constant[3];
    // The bound_ fields stand apart from the requested_ fields below, so what was asked for can be
    // compared with what was bound. Both sets hold addresses, not copies, so the card's bytes have
    // to outlive the binding.
    uint64_t bound_size;
    const void *bound_surface;
    const void *bound_data;
    int32_t capture_ready, attempted;
    uint64_t requested_size;
    const void *requested_surface;
    const void *requested_data;
    ZorvaV1MenuBpkNoDrawHostReceipt host;
};

// The surface a host names when it presents the engine's MENU.BPK picture.
const void *zorva_v1_launcher_menu_bpk_surface(const ZorvaEngine *engine);
// The first of two steps, and the one that takes the engine writable. The request is the
// presentation receipt made for a MENU.BPK plan row, and host_surface is the address
// zorva_v1_launcher_menu_bpk_surface gives for this engine.
int zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(
    ZorvaEngine *engine, uint64_t host_token, const void *host_surface,
    const ZorvaV1MenuBpkNoDrawPresentationReceipt *request, ZorvaV1MenuBpkNoDrawHostReceipt *receipt);
// The second step: it takes no request, so the token and surface are what tie it to an earlier
// admission and have to be the same values.
int zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(const ZorvaEngine *engine,
                                                        uint64_t host_token,
                                                        const void *host_surface,
                                                        ZorvaV1MenuBpkNoDrawHostReceipt *receipt);
// Takes a surface but no host token, unlike the two calls above, and reports its host receipt
// inside the binding.
int zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(const ZorvaEngine *engine,
                                                           const void *card, uint64_t card_size,
                                                           const void *host_surface, int start,
                                                           ZorvaV1SaturnCardStartupBinding *binding);

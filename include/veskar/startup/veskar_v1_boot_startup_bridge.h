// The game view's road into title D's start-up screens. For every key,
// click, layout query and redraw the game view hands over a snapshot of its
// start-up state and the start-up media receipt; the bridge rebuilds a view
// model from them, turns the event into a start-up action, runs it through
// the flow and answers with receipts that the host applies through its
// operation table. Nothing is kept between calls and nothing is allocated.
#pragma once
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_layout.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/startup/veskar_v1_startup_render.h"

struct VeskarV1BootProfile;
struct VeskarV1World;
struct VskAsset;

enum : int { VESKAR_BRIDGE_ROWS = 16, VESKAR_BRIDGE_EVENT_KIND = 11 };

// Which runtime route the screen stands on, with the words a caller that
// knows the route passes through. The game view leaves all of it zero.
struct VeskarV1BootStartupRuntimeRoute {
    int32_t route;  // 0 none, 1 a loaded level, 2 a verified level, 3 blocked, 4 ...
    int32_t semantic, fallback_blocked, structured, text_route;
    int32_t flag_a;
    int64_t word64_a;
    int32_t flag_b, flag_c;
    int32_t word32_a;
    // [1] forces complete Track 02 bitmap routes, [2] a no-fallback route.
    int32_t forcing[4];
    int32_t word32_b[2];
    int32_t flag_d;
    uint8_t bytes[16];
    int64_t word64_b;
};

struct VeskarV1BootStartupSnapshot {
    uint32_t phase;
    int32_t stage;
    const VeskarV1BootProfile *profile;
    // The forcefield and Continue enter this world; may be null.
    VeskarV1World *world;
    const VskAsset *asset;
    int32_t soul_cursor;
    int32_t continue_selected;
    int32_t resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present;
    const char *resume_record;
    VeskarV1BootStartupRuntimeRoute runtime_route;
    const char *soul_room_text;
    const char *roster_names;   // up to eight of 16 characters
    const char *roster_titles;  // up to eight of 32 characters
    int32_t roster_count;
    uint32_t resurrected_mask;
    int32_t resurrected_count;
    const int32_t *selection;
    int32_t selection_length;
};

struct VeskarV1BootStartupViewModel {
    VeskarV1StartupRow layout[VESKAR_BRIDGE_ROWS];
    int32_t layout_count;
    VeskarV1StartupTextRow rows[VESKAR_BRIDGE_ROWS];
    int32_t row_count;
    VeskarV1StartupRenderPlan plan;
    int32_t plan_built;
    char presentation_label[32];
    int32_t presentation_startup;
    char presentation_second[32];
    int32_t presentation_words[4];
    uint32_t phase;
    int32_t stage;
    const VeskarV1BootProfile *profile;
    VeskarV1World *world;
    const VskAsset *asset;
    int32_t soul_cursor;
    uint32_t resurrected_mask;
    int32_t resurrected_count;
    int32_t selection[3];
    int32_t selection_length;
    const char *resume_record;
    int32_t current_level;
    int32_t party_size;
    VeskarV1BootStartupRuntimeRoute runtime_route;
    int32_t continue_selected;
    int32_t resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present;
    int32_t media_present;
    VeskarV1StartupMediaReceipt media;
};

struct VeskarV1BootStartupHostOps {
    void *user;
    void (*set_status)(void *user, const char *label, const char *message);
    void (*set_inspect)(void *user, const char *label, const char *text);
    void (*log_event)(void *user, int kind, const char *text);
    void (*apply_state_receipt)(void *user, const VeskarV1StartupStateReceipt *state);
    void (*update_cd_audio)(void *user);
};

// ------------------------------------------------------------ view model
int veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupViewModel *model);
int veskar_v1_boot_startup_view_model_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                    VeskarV1BootStartupViewModel *model);
// The loose forms: the snapshot's fields in its order, the runtime route
// as a block.
int veskar_v1_boot_startup_view_model_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupViewModel *model, const VeskarV1StartupMediaReceipt *media, uint32_t phase,
    int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world, const VskAsset *asset,
    int32_t soul_cursor, int32_t continue_selected, int32_t resume_state, int32_t resume_vksv_slot,
    int32_t resume_srm_slot, int32_t resume_srm_present, const char *resume_record,
    const VeskarV1BootStartupRuntimeRoute *route, const char *soul_room_text,
    const char *roster_names, const char *roster_titles, int32_t roster_count,
    uint32_t resurrected_mask, int32_t resurrected_count, const int32_t *selection,
    int32_t selection_length);
int veskar_v1_boot_startup_view_model_from_runtime_state(
    VeskarV1BootStartupViewModel *model, uint32_t phase, int32_t stage,
    const VeskarV1BootProfile *profile, VeskarV1World *world, const VskAsset *asset,
    int32_t soul_cursor, int32_t continue_selected, int32_t resume_state, int32_t resume_vksv_slot,
    int32_t resume_srm_slot, int32_t resume_srm_present, const char *resume_record,
    const VeskarV1BootStartupRuntimeRoute *route, const char *soul_room_text,
    const char *roster_names, const char *roster_titles, int32_t roster_count,
    uint32_t resurrected_mask, int32_t resurrected_count, const int32_t *selection,
    int32_t selection_length);
// The start-up facts of loose values, through the layout's own builder
// (the Track 02 image and size from the asset record when one is given).
// The profile is the chapter profile the layout reads; the boot profile and
// world are where the forcefield and Continue go, and the asset's proof
// vouches for its Track 02 bytes. The roster count is held to 0-8 and the
// selection length to 0-3. 0 without a facts record.
int veskar_v1_boot_startup_session_facts_from_runtime_state(
    VeskarV1StartupFacts *facts, uint32_t phase, int32_t stage,
    const VeskarV1ChapterProfile *profile, const VeskarV1BootProfile *boot_profile,
    VeskarV1World *world, const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);
void veskar_v1_boot_startup_view_model_clear(VeskarV1BootStartupViewModel *model);
int veskar_v1_boot_startup_layout_build_from_view_model(const VeskarV1BootStartupViewModel *model,
                                                        VeskarV1StartupRow *rows, int capacity);
int veskar_v1_boot_startup_render_rows_from_view_model(const VeskarV1BootStartupViewModel *model,
                                                       VeskarV1StartupTextRow *rows, int capacity);
int veskar_v1_boot_startup_render_plan_from_view_model(const VeskarV1BootStartupViewModel *model,
                                                       VeskarV1StartupRenderPlan *plan);

// ------------------------------------------------------------ input and pointer
// 1 understood (perhaps with no action); 0 for a missing model or action
// (receipt: -1, request 1, "STARTUP" / "null") or a point that hits nothing
// that can be chosen. The receipt's handled field is the host request.
int veskar_v1_boot_startup_execute_input_from_view_model(const VeskarV1BootStartupViewModel *model,
                                                         int input, VeskarV1StartupAction *action,
                                                         VeskarV1StartupInputReceipt *receipt);
int veskar_v1_boot_startup_execute_pointer_from_view_model(
    const VeskarV1BootStartupViewModel *model, int x, int y, VeskarV1StartupAction *action,
    VeskarV1StartupInputReceipt *receipt);
// The mirror or forcefield row that takes the Soul Room focus from `current`
// (direction < 0 backwards); the current row when none is enabled, null
// when the layout has neither.
const VeskarV1StartupRow *vkr_boot_startup_view_model_move_soul_focus(const VeskarV1StartupRow *rows,
                                                                      int row_count,
                                                                      const VeskarV1StartupRow *current,
                                                                      int direction);
int veskar_v1_boot_startup_execute_action_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *model, const VeskarV1StartupAction *action,
    VeskarV1StartupActionReceipt *receipt);

int veskar_v1_boot_startup_execute_input_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *model, int input, VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_input_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                       int menu_code,
                                                       VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_input_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    int menu_code, VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_pointer_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *model, int x, int y, VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_pointer_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                         int x, int y,
                                                         VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_pointer_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media, int x,
    int y, VeskarV1StartupActionReceipt *receipt);

// ------------------------------------------------------------ after a dungeon
int veskar_v1_boot_startup_return_to_stage_select_after_exit_host_receipt(
    VeskarV1StartupActionReceipt *receipt, VeskarV1World *world);
// As above, with the chapter readout as the inspect text.
int veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1BootProfile *profile,
    VeskarV1World *world);

// ------------------------------------------------------------ host
// 1 applied, 0 without a receipt or table; *request (may be null) is 0, 1
// redraw or 2 return to the launcher.
int veskar_v1_boot_apply_startup_host_receipt(const VeskarV1StartupHostReceipt *receipt,
                                              const char *extra_log,
                                              const VeskarV1BootStartupHostOps *ops, int *request);
int veskar_v1_boot_apply_startup_action_host_receipt(const VeskarV1StartupActionReceipt *receipt,
                                                     const VeskarV1BootStartupHostOps *ops,
                                                     int *request);

// The execute forms from loose values: the snapshot's fields in its order,
// with the runtime-route block left zero as the game view leaves it.
int veskar_v1_boot_startup_execute_input_from_runtime_state(
    VeskarV1StartupActionReceipt *receipt, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int menu_code);
int veskar_v1_boot_startup_execute_pointer_from_runtime_state(
    VeskarV1StartupActionReceipt *receipt, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int x, int y);
// The snapshot of those values.
VeskarV1BootStartupSnapshot veskar_v1_boot_startup_snapshot_from_runtime_state(
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);

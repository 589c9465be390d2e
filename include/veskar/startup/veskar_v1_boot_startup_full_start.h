// What a title D start-up screen may draw and why: the render route, the
// screen as a host view, the Track 02 bitmap routes drawn through the host's
// plot callback, and the full-start receipt that packs all of it with the
// view model. The game view builds one full-start receipt per key, click,
// layout query and redraw; its input and pointer forms are the ones the game
// view calls. Every record here is large and fixed-size: callers keep them
// off the stack or in one place per view.
#pragma once
#include <cstdint>

#include "veskar/startup/veskar_v1_boot_startup_bridge.h"
#include "veskar/view/veskar_v2_presentation.h"

struct VeskarV1BootStartupRenderRouteReceipt {
    int32_t plan_present;
    int32_t media_ready;
    int32_t v2_media_ready;
    int32_t resume_present;
    int32_t v2_resume;
    int32_t all_ready;
    int32_t resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present;
    int32_t v2_runtime;
    int32_t route_active;  // route neither 0 nor 3
    int32_t first_level_route;
    int32_t hud_seeded;
    int32_t seed_answer;
    int32_t fallback_suppressed;
    int32_t fallback_allowed;
    int32_t plan_copied;
    VeskarV1StartupRenderPlan plan;
    int32_t state_built;
    VeskarV1StartupStateReceipt state;
    VeskarV1BootStartupRuntimeRoute route_block;
    int32_t state_route;
    int32_t complete_bitmap_routes;
    int32_t no_fallback_route;
    const char *label;
    const char *message;
};

struct VeskarV1BootStartupHostViewReceipt {
    int32_t valid;
    int32_t model_present;
    VeskarV1BootStartupViewModel model;
    int32_t layout_count, row_count, plan_built, constant_one;
    char presentation_label[32];
    int32_t presentation_startup;
    char presentation_second[32];
    int32_t presentation_words[4];
    int32_t render_route_built;
    VeskarV1BootStartupRenderRouteReceipt render_route;
    int32_t v2_runtime, route_active, v2_media_ready, v2_resume, all_ready;
    int32_t fallback_suppressed, fallback_allowed;
    int32_t handoff_any, handoff_track02, handoff_save_resume;
    int32_t route;
    VeskarV1BootStartupRuntimeRoute route_block;
    int32_t state_route, complete_bitmap_routes, no_fallback_route;
    int32_t hud_seeded;
    int32_t state_built;
    VeskarV1StartupStateReceipt state;
    int32_t media_ready_for_host;
    int32_t host_fallback;
    int32_t reserved;
    const char *label;
    const char *message;
};

struct VeskarV1BootStartupGraphicsRouteReceipt {
    int32_t executed;
    int32_t render_route_built;
    VeskarV1BootStartupRenderRouteReceipt render_route;
    int32_t plan_present, executor_ran, blocked, media_ready;
    int32_t atlas_routes_ok, atlas_routes_usable, atlas_executed;
    int32_t executed_bits, executed_count;
    int64_t pixel_total;
    uint32_t route_hash;
    int32_t atlas_drawn;
    int32_t first_recorded;
    VeskarV1StartupShape first_command;
    int32_t plan_bits, plan_count, plan_covered;
    int32_t marked_bits, marked_count;
    uint32_t raw_mask;
    uint64_t raw_tiles;
    uint32_t iso_mask;
    uint64_t iso_tiles;
    int32_t variant_covers_plan;
    int32_t marks[4];  // bits 1, 2, 4, 8
    int32_t fallback_needed, graphics_blocked, fallback_executed;
    int32_t v2_runtime, fallback_suppressed, fallback_allowed;
    int32_t handoff_any, handoff_track02, handoff_save_resume;
    int32_t route;
    VeskarV1BootStartupRuntimeRoute route_block;
    const char *label;
    const char *message;
};

// The graphics words as the full-start and host-render summaries carry them.
struct VeskarV1BootStartupGraphicsWords {
    int32_t graphics_present, graphics_acted, graphics_ready, executor_ran, blocked;
    int32_t marked_bits, marked_count;
    uint32_t raw_mask;
    uint64_t raw_tiles;
    uint32_t iso_mask;
    uint64_t iso_tiles;
    int32_t variant_covers_plan;
    int32_t marks[4];
    int32_t media_ready, atlas_routes_ok, atlas_routes_usable, atlas_executed;
    int32_t executed_bits, executed_count;
    int64_t pixel_total;
    uint32_t route_hash;
    int32_t atlas_drawn;
    int32_t first_recorded;
    VeskarV1StartupShape first_command;
    int32_t plan_bits, plan_count, plan_covered;
    int32_t graphics_blocked;
    int32_t fallback_suppressed, fallback_allowed;
    int32_t host_fallback, reserved;
    int32_t fallback_needed;
};

struct VeskarV1BootStartupFullStartReceipt {
    int32_t valid;
    int32_t model_present;
    VeskarV1BootStartupViewModel model;
    int32_t host_view_built;
    VeskarV1BootStartupHostViewReceipt host_view;
    int32_t graphics_present;
    VeskarV1BootStartupGraphicsRouteReceipt graphics;
    int32_t media_ready, past_title, soul_room_or_ready, resume_present, v2_resume, ready_phase;
    int32_t forcefield_runtime_route, graphics_ready;
    VeskarV1BootStartupGraphicsWords words;
    int32_t v2_runtime, route_active, current_level, party_size;
    VeskarV1BootStartupRuntimeRoute route_block;
    int32_t hud_seeded, handoff_any, handoff_track02, handoff_save_resume;
    const char *label;
    const char *message;
};

void veskar_v1_boot_startup_render_route_receipt_init(VeskarV1BootStartupRenderRouteReceipt *r);
void veskar_v1_boot_startup_host_view_receipt_init(VeskarV1BootStartupHostViewReceipt *r);
void veskar_v1_boot_startup_graphics_route_receipt_init(VeskarV1BootStartupGraphicsRouteReceipt *r);
void veskar_v1_boot_startup_full_start_receipt_init(VeskarV1BootStartupFullStartReceipt *r);

// The render route seeds the V2 HUD from the view model's world and takes
// its answer (seed_answer): V2 ready with an active route makes the screen
// a V2 runtime, which opens the runtime graphics hand-offs. The seed is
// veskar_v2_hud_seed_from_v1_world unless another is put in (a null puts
// that one back); the previous one is returned.
typedef int (*VeskarV1BootStartupHudSeed)(VeskarV2HudRecord *hud, const VeskarV1World *world,
                                          int route_active);
VeskarV1BootStartupHudSeed veskar_v1_boot_startup_set_hud_seed(VeskarV1BootStartupHudSeed seed);
int veskar_v1_boot_startup_render_route_receipt_from_view_model(
    const VeskarV1BootStartupViewModel *model, VeskarV1BootStartupRenderRouteReceipt *receipt);
int veskar_v1_boot_startup_render_route_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupRenderRouteReceipt *receipt);
// Never applied to the host: the render route and host view read it.
int veskar_v1_boot_startup_state_receipt_from_view_model(const VeskarV1BootStartupViewModel *model,
                                                         VeskarV1StartupStateReceipt *state);
int veskar_v1_boot_startup_host_view_receipt_from_view_model(
    const VeskarV1BootStartupViewModel *model, VeskarV1BootStartupHostViewReceipt *receipt);
int veskar_v1_boot_startup_host_view_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1BootStartupHostViewReceipt *receipt);

// 1 only when the Track 02 atlas routes were drawn.
int veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(
    const VeskarV1BootStartupViewModel *model, const VeskarV1StartupGraphicsOps *ops,
    VeskarV1BootStartupGraphicsRouteReceipt *receipt);
int veskar_v1_boot_startup_execute_graphics_plan_from_view_model(
    const VeskarV1BootStartupViewModel *model, const VeskarV1StartupGraphicsOps *ops);
int veskar_v1_boot_startup_execute_graphics_plan_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, VeskarV1BootStartupGraphicsRouteReceipt *receipt);
int veskar_v1_boot_startup_execute_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                                 const VeskarV1StartupGraphicsOps *ops);
int veskar_v1_boot_startup_media_has_required_atlas_routes(const VeskarV1StartupMediaReceipt *media,
                                                           uint32_t bits);
void veskar_v1_boot_startup_mark_bitmap_routes(const VeskarV1BootStartupViewModel *model,
                                               const VeskarV1StartupRenderPlan *plan,
                                               VeskarV1BootStartupGraphicsRouteReceipt *receipt);
// Plots each route command's bitmap, nearest-neighbour scaled, with colour
// indices 0-15; 1 when at least one command found its route.
int veskar_v1_boot_startup_execute_atlas_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                                       const VeskarV1StartupMediaReceipt *media,
                                                       const VeskarV1StartupGraphicsOps *ops,
                                                       VeskarV1BootStartupGraphicsRouteReceipt *receipt);

// Graphics operations null: nothing is drawn, the route words are derived.
int veskar_v1_boot_startup_full_start_receipt_from_view_model(
    const VeskarV1BootStartupViewModel *model, const VeskarV1StartupGraphicsOps *ops,
    VeskarV1BootStartupFullStartReceipt *receipt);
int veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, VeskarV1BootStartupFullStartReceipt *receipt);

// The game view's input and pointer: "FULL START RECEIPT MISSING" without a
// receipt that holds a view model.
int veskar_v1_boot_startup_execute_input_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int input,
    VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int x, int y,
    VeskarV1StartupActionReceipt *receipt);
int veskar_v1_boot_startup_layout_build_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1StartupRow *rows, int capacity);
int veskar_v1_boot_startup_render_rows_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1StartupTextRow *rows, int capacity);

// The full start from loose values; the runtime-route form is the only road
// that fills the runtime-route block.
int veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupFullStartReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);
int veskar_v1_boot_startup_full_start_receipt_from_runtime_route_with_media_receipt(
    VeskarV1BootStartupFullStartReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    const VeskarV1BootStartupRuntimeRoute *route);
int veskar_v1_boot_startup_host_view_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupHostViewReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);
int veskar_v1_boot_startup_state_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1StartupStateReceipt *state);
int veskar_v1_boot_startup_host_view_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupHostViewReceipt *receipt);
// "FULL START RECEIPT MISSING" when no full start can be built.
int veskar_v1_boot_startup_execute_input_from_runtime_state_with_media_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length, int menu_code);
int veskar_v1_boot_startup_execute_pointer_from_runtime_state_with_media_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length, int x, int y);
